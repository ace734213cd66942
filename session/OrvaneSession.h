// The program's session: the device session, plus what the transmitters'
// disk format job needs of it (the unit being formatted is held and left
// alone until the job ends) and the list of connected second-generation
// transmitters that are idle (neither on their disk nor waiting for it).
#pragma once

#include "common/Clock.h"
#include "session/Session.h"

#include <vector>

class Airlet2DiskFormatter;

class OrvaneSession : public Session
{
public:
    static constexpr int firstRunDelayMs = 500;

    OrvaneSession(HidDevices& hidDevices, FirmwareUpdater& firmwareUpdater, FirmwareTables& firmwareTables,
                  Property_Base<bool>& sleepFlag, Airlet2DiskFormatter& formatter, SessionEnvironment environment = {});
    ~OrvaneSession() override;

    // Connected transmitters of kinds VesperTx and Airlet3Tx whose storage flag is clear
    // and whose volume state is 0, in the order of the connected devices.
    Property_Base<std::vector<BaseSessionInfo::UID>> idleTransmitters;
    // The HID id of the unit being formatted; -1: none.
    int formattingDevice = -1;
    // How often the device-record handler ran.
    int deviceChangesSeen = 0;

    void OnFormatStarted(int state);
    void OnFormatFinished(int state);
    void OnDeviceRecordChanged(BaseSessionInfo::UID uid);

private:
    Airlet2DiskFormatter& formatter;
    // A timer of its own, not a posted call: it ends with the session, so
    // a session rebuilt within half a second is never called after its end.
    ClockTimer firstRun;
    std::vector<sigslot::scoped_connection> links;
};
