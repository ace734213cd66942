/*
 * Builds the checker on the shared job base and calls stopJob on destruction; useTimeSlice asks
 * for 500 ms between slices.
 */
#include "devices/Airlet2Checker.h"

Airlet2Checker::Airlet2Checker(HidDevices& devices, juce::TimeSliceThread& t) : Airlet2Job(devices, t) {}
Airlet2Checker::~Airlet2Checker() { stopJob(); }
void Airlet2Checker::Start(int, int) {}
void Airlet2Checker::Cancel() {}
juce::StringArray Airlet2Checker::messages() const { return results; }
int Airlet2Checker::useTimeSlice() { return 500; }
