// A flagship console simulated on the virtual HID backend, synced into a
// session, with the property engine, the radio record and a microphone tile
// over them; channel 3 on source 1 (colour 0xFF59DD20, a dynamic
// microphone) selected once the tile exists. The tile's clock is a manual
// one. Inputs come from the console's tree; edits are checked there.
#pragma once

#include "tests/session/SessionTestSupport.h"
#include "tests/ui/console/channels/ConsoleSources.h"

#include "session/OrvanePropertyEngine.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/devices/Tidel.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tools/FakeConsole.h"
#include "ui/console/channels/SourceBlockMic.h"
#include "update/manifest/RequiredFirmwareVersions.h"

namespace tile_test {

using namespace session_test;
using namespace SyncIds;
using UID = BaseSessionInfo::UID;

inline juce::ValueTree child(juce::ValueTree root, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(root, type, index);
}

inline juce::ValueTree consoleTree()
{
    auto t = hidsim::FakeConsole::makeConsoleTree(3);
    setQuietSources(t);
    t.getChildWithName(SYSTEM).setProperty(systemChannelSelected, 0, nullptr);
    return t;
}

class MicTile : public SessionFixture
{
protected:
    void SetUp() override
    {
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        unit = plug(hidsim::FakeConsole::consoleDescription("MXS-T"), console);
        start();
        tick();
        uid = UID(BaseSessionInfo::MixaraStudio, idOf(P::mixaraStudio, "MXS-T"));
        auto* record = session->FindDevice(uid);
        ASSERT_NE(record, nullptr);
        auto* mixara = dynamic_cast<MixaraStudio*>(record->device.get());
        ASSERT_NE(mixara, nullptr);
        record->info.console.consoleFlag.set(true);
        ASSERT_TRUE(until([&] { return mixara->commsActive.get(); }));
        auto& client = session->GetSyncClient();
        engine = std::make_unique<OrvanePropertyEngine>(currentDevice, *session, client, channelSelected);
        currentDevice.set(uid);
        radio = std::make_unique<MxSyncTypes::Radio>(client);
        auto& e = *engine;
        tile = std::make_unique<SourceBlockMicMXS>(client, e.channelProcessing, e.usb2HostedProcessing,
                                                   e.usb2MainSelected, e.hostedGain, e.hostedOffset, e.sourceColour,
                                                   *radio, e.currentSource, e.currentInputMode, e.sourceColour.changed,
                                                   e.channelProcessing.microphoneType, clock2);
        tile->setBounds(0, 0, 344, 317);
        consoleSelects(3);
        settle();
    }

    void TearDown() override
    {
        tile.reset();
        radio.reset();
        engine.reset();
    }

    // Generous: under the thread sanitizer on a busy machine a round trip
    // through the simulated console takes seconds.
    [[nodiscard]] bool until(const std::function<bool()>& c) { return testing_support::pumpFlushingUntil(backend, c); }
    // Before the console's log is cleared: what was sent so far is in.
    void settle() { EXPECT_TRUE(settleWith(*console)); }

    void consoleSelects(int channel)
    {
        // A selection the program sent (a step to the next channel) may still
        // be on its way: landing after the console's own it would replace it.
        auto system = console->tree().getChildWithName(SYSTEM);
        ASSERT_TRUE(until([&] {
            return int(system.getProperty(systemChannelSelected, -1)) == engine->currentChannel->selectedChannel.Get();
        }));
        system.setProperty(systemChannelSelected, channel, nullptr);
        ASSERT_TRUE(until([&] { return engine->currentChannel->selectedChannel.Get() == channel; }));
    }

    juce::ValueTree consoleSource(int s) { return child(console->tree(), INPUTSOURCE, s); }
    juce::ValueTree consoleTx(int i) { return child(console->tree().getChildWithName(RADIO), RADIOTX, i); }
    juce::ValueTree consoleRadio() { return console->tree().getChildWithName(RADIO); }

    // The console makes the input wireless and waits for the tile to follow.
    void makeWireless()
    {
        consoleSource(1).setProperty(inputMicrophoneType, 11, nullptr);
        ASSERT_TRUE(until([&] { return tile->wireless; }));
    }

    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>(consoleTree());
    hidsim::UnitHandle unit;
    UID uid;
    Property_Base<UID> currentDevice;
    OrvanePropertyEngine::ChannelSignal channelSelected;
    std::unique_ptr<OrvanePropertyEngine> engine;
    std::unique_ptr<MxSyncTypes::Radio> radio;
    ManualClock clock2;
    std::unique_ptr<SourceBlockMicMXS> tile;
};

} // namespace tile_test
