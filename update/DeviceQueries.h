// Short firmware queries of a unit over the request and reply convention.
// Each opens the unit for its own duration; a unit that does not answer
// within the time-out counts as not having answered.
#pragma once

#include "common/Clock.h"

class HidDevices;

inline constexpr int deviceQueryTimeoutMs = 2000;

// Command '6'. True when a reply came; otaRunning: its third byte is not 0
// (an over-the-air update is pending).
bool QueryOtaRunning(int id, bool& otaRunning, HidDevices& devices, Clock& clock = systemClock());

// Command '8'. True when a reply came; updateRequired: its third byte is 0.
bool QueryFirmwareUpdateFlag(int id, bool& updateRequired, HidDevices& devices, Clock& clock = systemClock());

// Command 'w'; when its reply asks for it (third byte not 0), command 'v'
// with value 0. True when every request sent was answered.
bool CheckBatteryProfile(int id, HidDevices& devices, Clock& clock = systemClock());
