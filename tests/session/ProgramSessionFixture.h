// The program's own session (with its transmitter disk formatter) over the
// virtual HID backend, for tests of what the program builds on it.
#pragma once

#include "tests/session/SessionTestSupport.h"

#include "devices/wireless/Airlet2DiskJobs.h"
#include "session/OrvaneSession.h"

#include <memory>

namespace session_test {

class ProgramSessionFixture : public SessionFixture
{
protected:
    void SetUp() override
    {
        table = std::make_unique<HidDevices>(backend, clock, firmwareTables.recognisedProducts);
        firmwareData = std::make_unique<FirmwareDataOTA>(false, devicesManifest, flagshipManifest, compactManifest);
        updater = std::make_unique<GenericFirmwareUpdater>(*firmwareData, *table);
        formatter = std::make_unique<Airlet2DiskFormatter>(*table, thread);
        SessionEnvironment env;
        env.clock = &clock;
        env.inputGain = &gains;
        program = new OrvaneSession(*table, *updater, firmwareTables, sleepFlag, *formatter, env);
        session.reset(program);
    }

    void TearDown() override
    {
        session.reset();
        formatter.reset();
    }

    // A record made to look connected, as the arrival would leave it.
    SessionInfo& connect(size_t slot, BaseSessionInfo::UID uid)
    {
        auto& r = session->devices()[slot].info;
        r.uid = uid;
        r.connected.set(true);
        return r;
    }

    juce::TimeSliceThread thread { "test jobs" };
    std::unique_ptr<Airlet2DiskFormatter> formatter;
    OrvaneSession* program = nullptr;
};

} // namespace session_test
