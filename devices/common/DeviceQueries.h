// Short firmware queries of a wireless unit over its update channel (report
// 1, 16 bytes). Each holds the unit open for its own duration and succeeds
// only on an acknowledged reply; on failure the out value is left as it was.
#pragma once

class HidDevices;

inline constexpr int deviceQueryTimeoutMs = 2000;

// Command '6': otaRunning = reply byte 2 is not 0 (an over-the-air transfer runs).
bool QueryOtaRunning(int id, bool& otaRunning, HidDevices& devices);

// Command '8': flagSet = reply byte 2 is 0 (the unit's firmware update flag is set).
bool QueryFirmwareUpdateFlag(int id, bool& flagSet, HidDevices& devices);

// Command 'w'; true when acknowledged with reply byte 2 = 0 (the battery
// profile is valid), otherwise the result of command 'v' with value 0.
bool CheckBatteryProfile(int id, HidDevices& devices);
