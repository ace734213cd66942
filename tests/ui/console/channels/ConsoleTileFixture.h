// A flagship console simulated on the virtual HID backend, synced into a
// session, with the property engine, the radio record and a microphone tile
// over them; channel 3 on source 1 (colour 0xFF59DD20, a dynamic
// microphone) selected once the tile exists. The tile's clock is a manual
// one. Inputs come from the console's tree; edits are checked there.
#pragma once

#include "tests/session/SessionTestSupport.h"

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
    for (int i = 0; i < 9; ++i)
        child(t, CHANNEL, i).setProperty(channelInputSource, i % 4, nullptr);
    child(t, CHANNEL, 3).setProperty(channelInputSource, 1, nullptr);
    for (int s = 0; s < 4; ++s)
        child(t, INPUTSOURCE, s)
            .setProperty(inputMicrophoneType, 2, nullptr)
            .setProperty(inputType, 0, nullptr)
            .setProperty(inputMicrophoneGain, 10, nullptr)
            .setProperty(inputPower, 0, nullptr)
            .setProperty(inputWirelessSN, "", nullptr);
    child(t, INPUTSOURCE, 1).setProperty(inputColour, "ff59dd20", nullptr);
    auto radio = t.getChildWithName(RADIO);
    radio.setProperty(radioPair, -1, nullptr).setProperty(radioUnpair, "", nullptr);
    for (int i = 0; i < 2; ++i)
        child(radio, RADIOTX, i)
            .setProperty(txConnected, false, nullptr)
            .setProperty(txDeviceSN, "", nullptr)
            .setProperty(txRecord, false, nullptr)
            .setProperty(txRemoteMute, false, nullptr)
            .setProperty(txPad, false, nullptr);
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
    bool until(const std::function<bool()>& c) { return testing_support::pumpFlushingUntil(backend, c, 30000); }
    void settle() { testing_support::pumpFlushing(backend, 4, 15); }

    void consoleSelects(int channel)
    {
        console->tree().getChildWithName(SYSTEM).setProperty(systemChannelSelected, channel, nullptr);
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
