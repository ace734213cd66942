// The program's session: the device session with what the property engine
// and the disk formatter add to it.
//
// Placeholder for the property engine's part: it holds its list of devices,
// its link to the disk formatter (remembering which transmitter a format is
// for) and a handler of every device change, run once for each known device
// half a second after construction; what the handler does with a device
// comes with the property engine. The formatter's start and end do not yet
// hold the device or re-add it.
#pragma once

#include "common/Clock.h"
#include "session/Session.h"

#include <vector>

class Airlet2DiskFormatter;

class OrvaneSession : public Session
{
public:
    static constexpr int firstRunDelayMs = 500;

    OrvaneSession(HidDevices& hidDevices, FirmwareUpdater& firmwareUpdater, Property_Base<bool>& sleepFlag,
                  Airlet2DiskFormatter& diskFormatter, SessionEnvironment environment = {});
    ~OrvaneSession() override;

    Property_Base<std::vector<BaseSessionInfo::UID>> knownDevices;
    // The transmitter whose disk is being formatted; -1: none.
    int formattingDeviceId = -1;
    // How often the device handler ran (until it has work of its own).
    int deviceChangesSeen = 0;

private:
    void OnDeviceChanged(BaseSessionInfo::UID uid);
    void RunForEveryKnownDevice();

    Airlet2DiskFormatter& diskFormatter;
    // A timer of its own, not a posted call: it ends with the session, so
    // a session rebuilt within half a second is never called after its end.
    ClockTimer firstRun;
    std::vector<sigslot::scoped_connection> links;
};
