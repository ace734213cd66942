/*
 * Builds the resetter on the shared job base, calls stopJob on destruction and spaces slices 500
 * ms apart.
 */
#include "devices/Airlet2FactoryResetter.h"

Airlet2FactoryResetter::Airlet2FactoryResetter(HidDevices& devices, juce::TimeSliceThread& t) : Airlet2Job(devices, t) {}
Airlet2FactoryResetter::~Airlet2FactoryResetter() { stopJob(); }
void Airlet2FactoryResetter::Start() {}
int Airlet2FactoryResetter::useTimeSlice() { return 500; }
