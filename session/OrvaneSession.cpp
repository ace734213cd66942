#include "session/OrvaneSession.h"

#include "devices/TransmitterJobs.h"

OrvaneSession::OrvaneSession(HidDevices& hid, FirmwareUpdater& updater, Property_Base<bool>& sleepFlag,
                             Airlet2DiskFormatter& formatter, SessionEnvironment environment)
    : Session(hid, updater, sleepFlag, environment),
      diskFormatter(formatter),
      firstRun(environment.clock != nullptr ? *environment.clock : systemClock(), [this] {
          firstRun.stop();
          RunForEveryKnownDevice();
      })
{
    // The formatter outlives the session only inside the engine's order, so
    // the links end with the session all the same.
    links.emplace_back(diskFormatter.state.changed.connect(
        [this](Airlet2DiskFormatter::State) { formattingDeviceId = diskFormatter.target.get(); }));
    links.emplace_back(
        diskFormatter.state.changing.connect([this](Airlet2DiskFormatter::State) { formattingDeviceId = -1; }));
    links.emplace_back(deviceChanged.connect(&OrvaneSession::OnDeviceChanged, this));
    firstRun.start(firstRunDelayMs);
}

OrvaneSession::~OrvaneSession()
{
    firstRun.stop();
    links.clear();
}

void OrvaneSession::OnDeviceChanged(BaseSessionInfo::UID)
{
    ++deviceChangesSeen;
}

void OrvaneSession::RunForEveryKnownDevice()
{
    for (auto& record : devices())
        if (!record.info.uid.isNone())
            OnDeviceChanged(record.info.uid);
}
