// A session with a simulated flagship console plugged and talking, for the
// tests of its pads; the derived fixture gives the console's first tree.
#pragma once

#include "tests/session/SessionTestSupport.h"

#include "assembly/AudioFormatRegistry.h"
#include "sync/devices/SyncTreeDevice.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tools/FakeConsole.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace pad_test {

class PadConsoleFixture : public session_test::SessionFixture
{
protected:
    using UID = BaseSessionInfo::UID;

    explicit PadConsoleFixture(juce::ValueTree tree) : console(std::make_shared<hidsim::FakeConsole>(std::move(tree)))
    {
    }

    // Plugs the console under this serial, starts the session and waits
    // until the device talks; the session's other set-up is given before.
    void plugConsole(const std::string& serial)
    {
        namespace P = session_test::P;
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        registerOrvaneAudioFormats(formats);
        unit = plug(hidsim::FakeConsole::consoleDescription(serial), console);
        start();
        tick();
        uid = UID(BaseSessionInfo::MixaraStudio, idOf(P::mixaraStudio, serial));
        auto* record = session->FindDevice(uid);
        ASSERT_NE(record, nullptr);
        device = dynamic_cast<SyncTreeDevice*>(record->device.get());
        ASSERT_NE(device, nullptr);
        record->info.console.consoleFlag.set(true);
        ASSERT_TRUE(until([&] { return device->commsActive.get(); }));
    }

    [[nodiscard]] bool until(const std::function<bool()>& c, int ms = testing_support::boundedWaitMs(20000))
    {
        return testing_support::pumpFlushingUntil(backend, c, ms);
    }
    // Before the console's log is cleared: what was sent so far is in.
    void settle() { EXPECT_TRUE(settleWith(*console)); }

    juce::AudioFormatManager formats;
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit;
    UID uid;
    SyncTreeDevice* device = nullptr;
};

} // namespace pad_test
