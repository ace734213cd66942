// The control sets over the property engine of a session with a simulated
// console on the virtual HID backend: a knob turned on a set reaches the
// console as bytes, a change made on the console comes back to the set.
#include "ui/console/processing/controls/CompressorControls.h"
#include "ui/console/processing/controls/DeEssControls.h"
#include "ui/console/processing/controls/EQControls.h"
#include "ui/console/processing/controls/ExciterControls.h"
#include "ui/console/processing/controls/HighPassControls.h"

#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/support/BackendPump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/FakeConsole.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/widgets/ConfigRotarySlider.h"
#include "ui/console/processing/controls/NoiseGateControls.h"
#include "ui/console/processing/controls/PanningControls.h"
#include "ui/console/processing/master/MasterProcessors.h"
#include "ui/console/processing/tab/EffectsBasicControls.h"
#include "ui/console/processing/tab/ProcessingAdvancedControls.h"
#include "ui/console/processing/tab/ProcessingBasicControls.h"
#include "ui/console/processing/tab/ProcessingTabs.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace SyncIds;
using UID = BaseSessionInfo::UID;
using PB = ProcessingAdvancedControls;
using testing_support::sendMouse;

// A ValueTree is a handle to shared data, so setting a property on the returned node changes the
// tree that root belongs to. The tests rely on this to make changes on the console's side.
juce::ValueTree child(juce::ValueTree root, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(root, type, index);
}

// Reads the simulated console's own tree and not the engine's model, so a changed value here means
// the edit has really arrived. A property that is not there reads as 0.
double stored(hidsim::FakeConsole& console, int channel, const juce::Identifier& key)
{
    return static_cast<double>(child(console.tree(), CHANNEL, channel).getProperty(key));
}

// A session whose one device is a simulated flagship console, synced, and
// the property engine over it. hostedOnChannel3: channel 3 listens to USB 2,
// where a device with processing of its own is plugged.
class ProcessingOnConsole : public session_test::SessionFixture
{
protected:
    // Order matters here. The console's tree is complete before the device is plugged in and the
    // session started, the engine is built only once communication is active, and the device and
    // channel are chosen last so that the engine has to follow both as changes. On return channel
    // 3 is selected and the traffic has settled.
    void startWith(bool hostedOnChannel3)
    {
        auto t = hidsim::FakeConsole::makeConsoleTree(3);
        // The ten channels get sources 0 to 3 in turn, so channel 9 starts with 9 % 4 = 1. Channel
        // 3 is then overwritten with 9 for the hosted setup or 2 for the plain one.
        for (int i = 0; i < 10; ++i)
            child(t, CHANNEL, i).setProperty(channelInputSource, i % 4, nullptr);
        child(t, CHANNEL, 3).setProperty(channelInputSource, hostedOnChannel3 ? 9 : 2, nullptr);
        // The console starts on channel 0, so the later selection of channel 3 is a real change
        // that has to travel to the engine. Of the two values for the USB 2 host, 74 makes the
        // engine report a supported hosted device and 65535 makes it report none.
        t.getChildWithName(SYSTEM)
            .setProperty(systemChannelSelected, 0, nullptr)
            .setProperty(usbHostOnUsb2, hostedOnChannel3 ? 74 : 65535, nullptr);
        console = std::make_shared<hidsim::FakeConsole>(t);
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        unit = plug(hidsim::FakeConsole::consoleDescription("MXS-P"), console);
        start();
        tick();
        uid = UID(BaseSessionInfo::MixaraStudio, idOf(session_test::P::mixaraStudio, "MXS-P"));
        // The record is looked up by the id built from the plugged unit's serial. It exists only
        // after the session has started and ticked, hence the order above.
        auto* record = session->FindDevice(uid);
        ASSERT_NE(record, nullptr);
        auto* mixara = dynamic_cast<MixaraStudio*>(record->device.get());
        ASSERT_NE(mixara, nullptr);
        record->info.console.consoleFlag.set(true);
        ASSERT_TRUE(until([&] { return mixara->commsActive.get(); }));
        // Built while currentDevice is still empty. Setting the uid afterwards is what points the
        // engine at the console.
        engine = std::make_unique<OrvanePropertyEngine>(currentDevice, *session, session->GetSyncClient(),
                                                        channelSelected);
        currentDevice.set(uid);
        // The selection is made on the console and not in the engine, so waiting for 3 also shows
        // that changes travel from console to engine before a test begins.
        console->tree().getChildWithName(SYSTEM).setProperty(systemChannelSelected, 3, nullptr);
        ASSERT_TRUE(until([&] { return engine->currentChannel->selectedChannel.Get() == 3; }));
        settle();
    }

    // Destroys the engine while the session and sync client it was built from are still there. If
    // startWith stopped early the pointer is empty and this does nothing.
    void TearDown() override { engine.reset(); }

    // Keeps the backend running while it polls the condition. Changes cross between console and
    // engine only as messages are handled, so a plain check right after an edit could read the old
    // value.
    bool until(const std::function<bool()>& c) { return testing_support::pumpFlushingUntil(backend, c); }
    // Before the console's log is cleared: what was sent so far is in.
    void settle() { EXPECT_TRUE(settleWith(*console)); }

    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit;
    UID uid;
    Property_Base<UID> currentDevice;
    OrvanePropertyEngine::ChannelSignal channelSelected;
    // Declared after the property and the signal it is given. Members are destroyed in reverse
    // order, so even without TearDown the engine would go before them.
    std::unique_ptr<OrvanePropertyEngine> engine;
};

TEST_F(ProcessingOnConsole, KnobsReachTheSelectedChannelAndTheConsoleComesBack)
{
    startWith(false);
    auto& e = *engine;
    CompressorControlsMx compressor(e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected,
                                    e.usb2HostedSupported);
    DeEssControlsMx deesser(e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected, e.usb2HostedSupported);
    ExciterControlsMx exciter(e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected, e.usb2HostedSupported);
    ASSERT_EQ(e.channelProcessing.channel.fx.compressor.get().mode, 2);

    // Moves the threshold away from the value under test, and lets that traffic finish, so that
    // the next edit is a real change and the only one counted.
    compressor.threshold->value.set(-20.0f);
    settle();
    // Channel 9 is where edits go when a hosted device takes over. Its value is kept to show that
    // an ordinary edit does not leak there.
    const double channel9 = stored(*console, 9, compressorThreshold);
    console->clearReceivedMessages();
    // The knob's value is in the threshold's own unit, while setValue takes a position from 0 to
    // 1. Position 0.5 is the same setting as -30, which is why the repeat further down uses both
    // forms and expects no message from either.
    compressor.threshold->setValue(0.5, juce::sendNotificationSync);
    ASSERT_TRUE(until([&] { return std::abs(stored(*console, 3, compressorThreshold) - 0.5) < 1e-6; }));
    settle();
    EXPECT_EQ(console->receivedMessages().size(), 1u);
    EXPECT_EQ(stored(*console, 9, compressorThreshold), channel9);

    // The same value again sends nothing.
    console->clearReceivedMessages();
    compressor.threshold->value.set(-30.0f);
    compressor.threshold->setValue(0.5, juce::sendNotificationSync);
    settle();
    EXPECT_TRUE(console->receivedMessages().empty());

    // From the console: the ratio's text and knob follow.
    child(console->tree(), CHANNEL, 3).setProperty(compressorRatio, 0.71, nullptr);
    // The console stores a position, and the label shows what it converts to: 0.71 reads as 3.0:1.
    // Waiting on the text covers the whole way from the console's tree to the drawn control.
    ASSERT_TRUE(until([&] { return compressor.ratio->valueLabel.getText() == "3.0:1"; }));

    // Only a difference from the old value is checked, not a particular number. The old value
    // therefore has to be read before the knob is turned.
    const double before = stored(*console, 3, deesserThreshold);
    deesser.threshold->setValue(0.1, juce::sendNotificationSync);
    ASSERT_TRUE(until([&] { return stored(*console, 3, deesserThreshold) != before; }));

    // Airglow and Deepwell share the console's one switch.
    auto air = e.channelProcessing.channel.fx.airglow.get();
    // air is a local copy, so flipping it does nothing until it is set back on the model. The edit
    // starts at the model here and not at a knob, and the console and the exciter's controls must
    // both follow it.
    air.enabled = !air.enabled;
    e.channelProcessing.channel.fx.airglow.set(air);
    ASSERT_TRUE(until(
        [&] { return static_cast<bool>(child(console->tree(), CHANNEL, 3).getProperty(zarnexOn)) == air.enabled; }));
    ASSERT_TRUE(until([&] { return exciter.drive->isEnabled() == air.enabled; }));
    EXPECT_EQ(exciter.airglowTune->isEnabled(), air.enabled);
}

TEST_F(ProcessingOnConsole, EqualiserModesAreTheConsolesOwn)
{
    startWith(false);
    auto& e = *engine;
    e.channelProcessing.channel.eq.on.set(true);
    e.channelProcessing.channel.eq.midOn.set(true);
    window_testing::HostWindow window(0xffd4d7d6, 320, 260);
    EQControlsMx eq(e.gui, e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected, e.usb2HostedSupported);
    eq.setBounds(10, 0, 300, 250);
    window.addAndMakeVisible(eq);
    ASSERT_TRUE(window.showOnDisplay());

    auto gui = console->tree().getChildWithName(GUI);
    // The two bands get opposite modes: 0 shows the mid band's gain knob, while 1 shows the low
    // band's Q knob in place of its gain. The modes are set on the console's GUI node, so the
    // equaliser has to take them from there.
    gui.setProperty(eqParamModeMid, 0, nullptr);
    gui.setProperty(eqParamModeLow, 1, nullptr);
    ASSERT_TRUE(until([&] { return eq.bands[1].gain->isVisible(); }));
    // Both conditions sit in one wait, because the Q knob may already be visible before the gain
    // knob has been hidden.
    ASSERT_TRUE(until([&] { return eq.bands[0].q->isVisible() && !eq.bands[0].gain->isVisible(); }));

    // The point is given in the equaliser's coordinates and converted to the window's, since the
    // set sits 10 pixels in. The double click goes through the window's peer, as a real one would,
    // and must turn the mid band's mode from 0 to 1 on the console itself.
    const auto at = window.grabPoint(eq, { 179, 116 }).toFloat();
    testing_support::doubleClickThroughPeer(*window.getPeer(), at);
    ASSERT_TRUE(until([&] { return static_cast<int>(gui.getProperty(eqParamModeMid)) == 1; }));
    EXPECT_TRUE(eq.bands[1].q->isVisible());
    settle();
    window.save(window.grab(), "equaliser-on-console.png");
}

TEST_F(ProcessingOnConsole, AHostedDeviceOnUsbTwoTakesTheEditsAndShowsItsSwitches)
{
    startWith(true);
    auto& e = *engine;
    // Both flags must hold before the sets are built. With either one off the edits would go to
    // channel 3 and the checks below would test the wrong path.
    ASSERT_TRUE(e.usb2MainSelected.get());
    ASSERT_TRUE(e.usb2HostedSupported.get());
    CompressorControlsMx compressor(e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected,
                                    e.usb2HostedSupported);
    HighPassControlsMx highPass(session->GetSyncClient(), e.usb2HostedFlagA, e.channelProcessing,
                                e.usb2HostedProcessing, e.usb2MainSelected, e.usb2HostedSupported);
    window_testing::HostWindow window(0xffd4d7d6, 320, 260);
    compressor.setBounds(0, 0, 300, 250);
    window.addAndMakeVisible(compressor);
    ASSERT_TRUE(window.showOnDisplay());

    // Channel 3 is still the selected channel, yet the edit must land on channel 9. Its old value
    // is kept to show that it is left alone.
    const double channel3 = stored(*console, 3, compressorThreshold);
    compressor.threshold->setValue(0.25, juce::sendNotificationSync);
    ASSERT_TRUE(until([&] { return std::abs(stored(*console, 9, compressorThreshold) - 0.25) < 1e-6; }));
    EXPECT_EQ(stored(*console, 3, compressorThreshold), channel3);
    window.save(window.grab(), "compressor-hosted.png");

    // With a hosted device the frequency knob gives way to switches. Exactly one of the two is
    // shown, and usb2HostedFlagA decides which.
    EXPECT_FALSE(highPass.frequency->isVisible());
    EXPECT_EQ(highPass.switch75.isVisible(), !e.usb2HostedFlagA.get());
    EXPECT_EQ(highPass.switch60.isVisible(), e.usb2HostedFlagA.get());
    // Both channels are read before the click: channel 9 must flip from its old value whatever
    // that was, and channel 3 must keep its own.
    const bool lower = static_cast<bool>(child(console->tree(), CHANNEL, 9).getProperty(hpfLowerOn));
    const bool lower3 = static_cast<bool>(child(console->tree(), CHANNEL, 3).getProperty(hpfLowerOn));
    e.usb2HostedProcessing.channel.hpf.on.set(true);
    // The handler is called directly because this set was never added to a window, so no real
    // click could reach it.
    highPass.switch75.onClick();
    ASSERT_TRUE(
        until([&] { return static_cast<bool>(child(console->tree(), CHANNEL, 9).getProperty(hpfLowerOn)) != lower; }));
    EXPECT_EQ(static_cast<bool>(child(console->tree(), CHANNEL, 3).getProperty(hpfLowerOn)), lower3);

    // One flag alone: the channel's own model again.
    console->tree().getChildWithName(SYSTEM).setProperty(usbHostOnUsb2, 65535, nullptr);
    // Channel 3 still has source 9, so only the support flag falls. That is enough to send the
    // next edit, 0.75, to channel 3, while channel 9 keeps the 0.25 written earlier.
    ASSERT_TRUE(until([&] { return !e.usb2HostedSupported.get(); }));
    compressor.threshold->setValue(0.75, juce::sendNotificationSync);
    ASSERT_TRUE(until([&] { return std::abs(stored(*console, 3, compressorThreshold) - 0.75) < 1e-6; }));
    EXPECT_NEAR(stored(*console, 9, compressorThreshold), 0.25, 1e-6);
    EXPECT_TRUE(highPass.frequency->isVisible());
}

// The console gives the selected channel the hosted device's source: the
// sets follow without a new selection, edits land on the hosted channel and
// its values come back.
TEST_F(ProcessingOnConsole, ANewSourceOnTheSelectedChannelRebindsTheSets)
{
    startWith(false);
    auto& e = *engine;
    CompressorControlsMx compressor(e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected,
                                    e.usb2HostedSupported);
    HighPassControlsMx highPass(session->GetSyncClient(), e.usb2HostedFlagA, e.channelProcessing,
                                e.usb2HostedProcessing, e.usb2MainSelected, e.usb2HostedSupported);
    // The first of the two flags comes on alone. Channel 3 still has source 2, so nothing may
    // switch over yet and the frequency knob stays visible.
    console->tree().getChildWithName(SYSTEM).setProperty(usbHostOnUsb2, 74, nullptr);
    ASSERT_TRUE(until([&] { return e.usb2HostedSupported.get(); }));
    ASSERT_FALSE(e.usb2MainSelected.get());
    ASSERT_TRUE(highPass.frequency->isVisible());

    // The second flag follows from the channel's source alone. The selected channel is checked to
    // be 3 still, so the rebind cannot have come from a new selection.
    child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, 9, nullptr);
    ASSERT_TRUE(until([&] { return e.usb2MainSelected.get(); }));
    settle();
    EXPECT_EQ(engine->currentChannel->selectedChannel.Get(), 3);
    EXPECT_FALSE(highPass.frequency->isVisible());

    const double channel3 = stored(*console, 3, compressorThreshold);
    compressor.threshold->setValue(0.25, juce::sendNotificationSync);
    ASSERT_TRUE(until([&] { return std::abs(stored(*console, 9, compressorThreshold) - 0.25) < 1e-6; }));
    EXPECT_EQ(stored(*console, 3, compressorThreshold), channel3);

    // The other direction: a change on channel 9 shows in the set although channel 3 is selected,
    // which proves that the set listens to the hosted model as well as writing to it.
    child(console->tree(), CHANNEL, 9).setProperty(compressorRatio, 0.71, nullptr);
    ASSERT_TRUE(until([&] { return compressor.ratio->valueLabel.getText() == "3.0:1"; }));
}

// A thousand rebinds leave one link per knob; the sets and the page then go
// while the console keeps changing, and nothing asserts.
TEST_F(ProcessingOnConsole, AThousandRebindsThenTheSetsGoWhileTheConsoleChanges)
{
    startWith(true);
    auto& e = *engine;
    // Created before the sets and read after the inner block, so that it also covers assertions
    // raised while they are being destroyed.
    drawing::AssertionWatch watch;
    // Lives outside the block because the popup is built on it and must be gone first.
    MxSyncTypes::MasterChannel<false> master(session->GetSyncClient());
    {
        ManualClock clock;
        // The sets are held by pointer so that each can be destroyed at a chosen moment in the
        // middle of the traffic. The clock is declared before them and so outlives them even if an
        // assertion leaves the block early.
        auto compressor = std::make_unique<CompressorControlsMx>(e.channelProcessing, e.usb2HostedProcessing,
                                                                 e.usb2MainSelected, e.usb2HostedSupported);
        auto deesser = std::make_unique<DeEssControlsMx>(e.channelProcessing, e.usb2HostedProcessing,
                                                         e.usb2MainSelected, e.usb2HostedSupported);
        auto eq = std::make_unique<EQControlsMx>(e.gui, e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected,
                                                 e.usb2HostedSupported, clock);
        auto exciter = std::make_unique<ExciterControlsMx>(e.channelProcessing, e.usb2HostedProcessing,
                                                           e.usb2MainSelected, e.usb2HostedSupported);
        auto graph = std::make_unique<ExciterGraphNonAudioMx>(e.channelProcessing, e.usb2HostedProcessing,
                                                              e.usb2MainSelected, e.usb2HostedSupported);
        auto highPass = std::make_unique<HighPassControlsMx>(session->GetSyncClient(), e.usb2HostedFlagA,
                                                             e.channelProcessing, e.usb2HostedProcessing,
                                                             e.usb2MainSelected, e.usb2HostedSupported);
        auto gate = std::make_unique<NoiseGateControlsMx>(e.channelProcessing, e.usb2HostedProcessing,
                                                          e.usb2MainSelected, e.usb2HostedSupported);
        auto pan = std::make_unique<PanningControlsMx>(e.nonComboSource, e.channelProcessing, e.usb2MainSelected,
                                                       e.usb2HostedSupported);
        auto popup = std::make_unique<MasterProcPopup>(master);
        // The links are added up over both models, because a rebind moves them from one to the
        // other. The sum stays the same only if each move also removes the old link.
        const auto deessLinks = e.channelProcessing.channel.deesser.threshold.changed.slot_count()
                                + e.usb2HostedProcessing.channel.deesser.threshold.changed.slot_count();
        const auto eqLinks = e.channelProcessing.channel.eq.midGain.changed.slot_count()
                             + e.usb2HostedProcessing.channel.eq.midGain.changed.slot_count();
        // The flag starts true and i = 0 sets it false, so each of the thousand rounds is a real
        // change. The last round, i = 999, sets it true again, which ends the loop in the state in
        // which the links were counted.
        for (int i = 0; i < 1000; ++i)
            e.usb2MainSelected.set(i % 2 == 1);
        ASSERT_TRUE(e.usb2MainSelected.get());
        EXPECT_EQ(e.channelProcessing.channel.deesser.threshold.changed.slot_count()
                      + e.usb2HostedProcessing.channel.deesser.threshold.changed.slot_count(),
                  deessLinks);
        EXPECT_EQ(e.channelProcessing.channel.eq.midGain.changed.slot_count()
                      + e.usb2HostedProcessing.channel.eq.midGain.changed.slot_count(),
                  eqLinks);

        auto node = child(console->tree(), CHANNEL, 9);
        // The two thresholds move in opposite directions, one from 0 up to 0.95 and the other from
        // 1 down to 0.05, so both change in every round. Dividing by a floating point number keeps
        // the steps from being cut to 0.
        for (int i = 0; i < 20; ++i)
        {
            node.setProperty(compressorThreshold, i / 20.0, nullptr)
                .setProperty(deesserThreshold, 1.0 - i / 20.0, nullptr);
            console->tree().getChildWithName(MASTERCHANNEL).setProperty(masterDelaySeconds, i / 40.0, nullptr);
            // Pumped within each round, so the changes reach the sets one by one and not as a
            // single final state.
            testing_support::pumpFlushing(backend, 1, 5);
            // These three go halfway, after round 10 has been delivered. Rounds 11 to 19 then
            // still change the values they were showing, so a link that survived them would call
            // into a destroyed set.
            if (i == 10)
            {
                compressor.reset();
                eq.reset();
                popup.reset();
            }
        }
        deesser.reset();
        exciter.reset();
        graph.reset();
        highPass.reset();
        gate.reset();
        pan.reset();
        // Only the equaliser was given this clock, and it went in round 10. Any timer still
        // running here would belong to a set that no longer exists.
        EXPECT_EQ(clock.runningTimers(), 0u);
    }
    EXPECT_FALSE(watch.assertionRaised());
}

// Shown and left alone, the sets and the page start no timer and draw nothing.
TEST_F(ProcessingOnConsole, IdleSetsWakeNothing)
{
    startWith(false);
    auto& e = *engine;
    ManualClock clock;
    // Counts paints of the host and not of the sets. JUCE also paints a parent behind a child that
    // is not opaque, so a redraw asked for by such a set is noticed here too.
    struct CountingHost : window_testing::HostWindow
    {
        CountingHost() : HostWindow(0xffd4d7d6, 1000, 700) {}
        void paint(juce::Graphics& g) override
        {
            ++paints;
            HostWindow::paint(g);
        }
        int paints = 0;
    } host;
    // Taken before any set exists, so that a timer started by a constructor counts as a difference
    // as well.
    const auto timersBefore = clock.runningTimers();
    MxSyncTypes::MasterChannel<false> master(session->GetSyncClient());
    CompressorControlsMx compressor(e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected,
                                    e.usb2HostedSupported);
    EQControlsMx eq(e.gui, e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected, e.usb2HostedSupported,
                    clock);
    ExciterGraphNonAudioMx graph(e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected,
                                 e.usb2HostedSupported);
    MasterProcPopup popup(master);
    compressor.setBounds(0, 0, 300, 250);
    eq.setBounds(0, 260, 300, 250);
    graph.setBounds(320, 520, 300, 150);
    popup.setBounds(230, 0, 760, 422);
    popup.setVisible(true);
    for (juce::Component* c : { static_cast<juce::Component*>(&compressor), static_cast<juce::Component*>(&eq),
                                static_cast<juce::Component*>(&graph), static_cast<juce::Component*>(&popup) })
        host.addAndMakeVisible(*c);
    ASSERT_TRUE(host.showOnDisplay());
    settle();
    // Showing the window causes paints of its own. They are given time to finish before the
    // counter is reset.
    testing_support::pumpFor(300);
    EXPECT_EQ(clock.runningTimers(), timersBefore);
    host.paints = 0;
    // Fifty steps of 100 ms advance the manual clock by five seconds, so a periodic timer on it
    // would fire. The short pump in each step lets a repaint it asked for actually happen.
    for (int i = 0; i < 50; ++i)
    {
        clock.advance(100);
        testing_support::pumpFor(10);
    }
    EXPECT_EQ(host.paints, 0);
    EXPECT_EQ(clock.runningTimers(), timersBefore);
}

// Selections the console has no channel for, and values it should never
// send, break nothing and write at most one message back.
TEST_F(ProcessingOnConsole, BadSelectionsAndNonFiniteValuesWriteNothingMuch)
{
    startWith(false);
    auto& e = *engine;
    CompressorControlsMx compressor(e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected,
                                    e.usb2HostedSupported);
    DeEssControlsMx deesser(e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected, e.usb2HostedSupported);
    HighPassControlsMx highPass(session->GetSyncClient(), e.usb2HostedFlagA, e.channelProcessing,
                                e.usb2HostedProcessing, e.usb2MainSelected, e.usb2HostedSupported);
    settle();
    // The console has channels 0 to 9, so -1 and 42 lie on either side of the range, while 9 is a
    // real channel used for comparison.
    for (int bad : { -1, 9, 42 })
    {
        SCOPED_TRACE(bad);
        console->tree().getChildWithName(SYSTEM).setProperty(systemChannelSelected, bad, nullptr);
        ASSERT_TRUE(until([&] { return engine->currentChannel->selectedChannel.Get() == bad; }));
        settle();
        // This has to be a deep copy. A plain ValueTree assignment would share the data, and the
        // comparison below would then hold whatever had been written.
        const auto before = console->tree().createCopy();
        // Three different sets are edited, each through its knob. With no channel behind the
        // selection the whole console tree must stay the same, not just the three properties.
        compressor.threshold->setValue(0.1, juce::sendNotificationSync);
        deesser.ratio->setValue(0.9, juce::sendNotificationSync);
        highPass.frequency->setValue(0.3, juce::sendNotificationSync);
        settle();
        if (bad != 9) // channel 9 exists: its edits are the user's
        {
            EXPECT_TRUE(console->tree().isEquivalentTo(before));
        }
    }

    // Back on a real channel, since the values set next must reach the controls to test anything.
    console->tree().getChildWithName(SYSTEM).setProperty(systemChannelSelected, 3, nullptr);
    ASSERT_TRUE(until([&] { return engine->currentChannel->selectedChannel.Get() == 3; }));
    settle();
    for (double bad : { std::nan(""), HUGE_VAL, -HUGE_VAL })
    {
        console->clearReceivedMessages();
        child(console->tree(), CHANNEL, 3)
            .setProperty(compressorThreshold, bad, nullptr)
            .setProperty(deesserThreshold, bad, nullptr);
        settle();
        // A second round, so that an answer provoked by the first one is counted as well.
        settle();
        EXPECT_LE(console->receivedMessages().size(), 2u) << bad; // at most one per value
        // NaN reads as the stored default, infinities as the ends.
        const double p = compressor.threshold->getValue();
        // NaN is tested for first: it compares false with everything, so bad > 0 alone would treat
        // it like minus infinity. The ends are compared exactly, the default with a small
        // tolerance.
        EXPECT_TRUE(std::isnan(bad) ? std::abs(p - 0.67) < 1e-9 : p == (bad > 0 ? 1.0 : 0.0)) << bad << " " << p;
        EXPECT_FALSE(compressor.threshold->valueLabel.getText().containsIgnoreCase("nan"));
    }
}

// The macro knobs on the selected channel: a turn reaches the console's
// CHANNEL node as value / 100, and every value from 0 to 100 comes back as
// itself. The tab's switches and buttons beside them, on screen: the
// Processing switch clicked through the peer says what it now shows.
TEST_F(ProcessingOnConsole, MacroKnobsAndTheTabsButtonsOnTheConsole)
{
    startWith(false);
    auto& e = *engine;
    FakeAccessibilityAnnouncer announcer;
    // The announcer is registered by plain pointer and lives in this test. It has to be
    // unregistered before the test returns, and the inner block makes sure that the widgets are
    // gone by then.
    setWidgetAnnouncer(&announcer);
    sigslot::signal_st<> interaction;
    int presses = 0;
    // Declared after the counter and the signal, so it disconnects before either of them is
    // destroyed.
    sigslot::scoped_connection counted = interaction.connect([&] { ++presses; });
    Property_Base<SrcProcMode> mode { SrcProcMode::Processing };
    Property_Base<InputSourceType> source { InputSourceType(2) };
    Property_Base<bool> advanced { false };
    Property_Base<int> fxType { 2 };
    {
        // The host's corner stays bare: it tells when the window is drawn.
        window_testing::HostWindow window(0xff2d2d2d, 364, 562);
        // The two flags are passed in the opposite order from the compressor set's: support first,
        // then the selected source.
        ProcessingBasicControlsMx knobs(interaction, e.channelProcessing, e.usb2HostedProcessing, e.usb2HostedSupported,
                                        e.usb2MainSelected);
        EffectsBasicControls switches(session->GetSyncClient(), fxType, interaction);
        ProcessingTab processingTab(mode, source);
        BasicTab effectsTab(SrcProcMode::Effects, mode);
        PresetsTab presetsTab(mode);
        presetsTab.cornerStyle = 4;
        AdvancedToggleButtonMx toggle(advanced);
        ProcessingBypassButtonMx bypass(interaction);
        processingTab.setBounds(10, 10, 172, 46);
        effectsTab.setBounds(182, 10, 172, 46);
        knobs.setBounds(10, 56, 344, 225);
        bypass.setBounds(20, 236, 150, 40);
        presetsTab.setBounds(10, 281, 171, 46);
        toggle.setBounds(183, 281, 171, 46);
        switches.setBounds(10, 327, 344, 225);
        // The order of this list is also the stacking order, since JUCE puts later children in
        // front. The bypass button lies over the lower part of the knob area and must come after
        // it to receive its clicks.
        for (juce::Component* c : std::initializer_list<juce::Component*> { &processingTab, &effectsTab, &knobs,
                                                                            &bypass, &presetsTab, &toggle, &switches })
            window.addAndMakeVisible(*c);
        ASSERT_TRUE(window.showOnDisplay());

        console->clearReceivedMessages();
        knobs.knobs[0]->value.set(40);
        ASSERT_TRUE(until([&] { return std::abs(stored(*console, 3, channelDepth) - 0.4) < 1e-6; }));
        // Tries each whole step because the trip through value / 100 can lose one: in double
        // arithmetic 0.29 * 100 comes out just below 29, and cutting off the fraction would give
        // 28.
        for (int v = 0; v <= 100; ++v)
        {
            knobs.knobs[1]->value.set(static_cast<unsigned char>(v));
            ASSERT_TRUE(until([&] { return std::abs(stored(*console, 3, channelSparkle) - v / 100.0) < 1e-6; })) << v;
            // Lets the console's echo come back before the knob and the model are read. Without it
            // the checks could pass on the value just set.
            settle();
            EXPECT_EQ(knobs.knobs[1]->value.get(), v);
            EXPECT_EQ(e.channelProcessing.channel.dsp.sparkle.get(), v);
        }

        // Two clicks on the switch: two announcements, each of the new state.
        announcer.made.clear();
        const auto at = window.getLocalPoint(&bypass.switchButton, bypass.switchButton.getLocalBounds().getCentre());
        window.click(at);
        // Waits for the first click to take effect before sending the second, so that the two are
        // seen as two separate toggles.
        ASSERT_TRUE(until([&] { return bypass.bypassed.get(); }));
        window.click(at);
        ASSERT_TRUE(until([&] { return !bypass.bypassed.get(); }));
        ASSERT_EQ(announcer.made.size(), 2u);
        EXPECT_EQ(announcer.made[0].text, "Processing Active");
        EXPECT_EQ(announcer.made[1].text, "Processing Bypassed");
        // The count runs on through the test: two clicks on the switch, then one on a knob makes 3
        // and one on the Reverb switch makes 4. Turning the knobs through their values above added
        // nothing.
        EXPECT_EQ(presses, 2);

        // A press on a knob reports once.
        const auto knobAt = window.getLocalPoint(knobs.knobs[2].get(), knobs.knobs[2]->getLocalBounds().getCentre());
        window.click(knobAt);
        settle();
        EXPECT_EQ(presses, 3);

        // The Reverb switch clicked: its editor chosen, the press reported.
        window.click(window.getLocalPoint(&switches.reverbSwitch, switches.reverbSwitch.getLocalBounds().getCentre()));
        // The editor started at 2, so reaching 1 can only come from this click.
        ASSERT_TRUE(until([&] { return fxType.get() == 1; }));
        EXPECT_EQ(presses, 4);

        advanced.set(true);
        bypass.bypassed.set(true);
        settle();
        // Processing selected: light grey at its top; the Effects tab dark.
        const auto lamp = toggle.indicatorArea.getCentre() + toggle.getPosition();
        // One probe in the Processing tab, one in the Effects tab and one on the lamp, each with a
        // tolerance of 10. The same test serves as the condition to wait for, because the last
        // changes may not be drawn yet.
        const auto probesHold = [&](const juce::Image& i) {
            return drawing::near(i.getPixelAt(30, 12), 0xFFDDDDDD, 10)
                   && drawing::near(i.getPixelAt(200, 12), 0xFF363636, 10)
                   && drawing::near(i.getPixelAt(lamp.x, lamp.y), 0xFF24FF00, 10);
        };
        const auto shot = window.grabUntil(probesHold);
        ASSERT_TRUE(shot.isValid());
        window.save(shot, "processing-tab-buttons.png");
        // Checked again one at a time, so that a failure tells which of the three spots is wrong.
        EXPECT_TRUE(drawing::near(shot.getPixelAt(30, 12), 0xFFDDDDDD, 10)) << drawing::hex(shot.getPixelAt(30, 12));
        EXPECT_TRUE(drawing::near(shot.getPixelAt(200, 12), 0xFF363636, 10)) << drawing::hex(shot.getPixelAt(200, 12));
        EXPECT_TRUE(drawing::near(shot.getPixelAt(lamp.x, lamp.y), 0xFF24FF00, 10));
    }
    setWidgetAnnouncer(nullptr);
}

// A hosted device with a high boost: its switch and the hidden equaliser
// switch both show the hosted channel's equaliser, and a click on the boost
// writes the console once.
TEST_F(ProcessingOnConsole, AHighBoostClickWritesTheConsoleOnceThoughTwoSwitchesShowIt)
{
    startWith(true);
    auto& e = *engine;
    console->tree().getChildWithName(SYSTEM).setProperty(usbHostOnUsb2, 26, nullptr);
    // startWith plugged in a device with id 74. The controls are built only after the engine has
    // taken the new id, so the button is expected from the start.
    ASSERT_TRUE(until([&] { return e.usb2HostedProductId.get() == 26; }));
    ManualClock clock;
    sigslot::signal_st<> interaction;
    Property_Base<ChannelProcessorType> type { ChannelProcessorType::None };
    window_testing::HostWindow window(0xff2d2d2d, 364, 245);
    ProcessingAdvancedControlsMx controls(session->GetSyncClient(), type, interaction, e.usb2HostedProductId,
                                          e.usb2HostedSupported, e.channelProcessing, e.usb2HostedProcessing,
                                          e.usb2MainSelected, clock);
    controls.setBounds(10, 10, 344, 225);
    window.addAndMakeVisible(controls);
    ASSERT_TRUE(window.showOnDisplay());
    auto& boost = *controls.buttons[PB::highBoost];
    ASSERT_TRUE(boost.isVisible());
    // A reference into the hosted model, not the channel's own, because both flags are on. The
    // value before the click is kept, as the test makes no assumption about it.
    auto& on = e.usb2HostedProcessing.channel.eq.on;
    const bool was = on.get();
    // Settled first and cleared afterwards: traffic still under way from the setup would otherwise
    // be counted with the click.
    settle();
    console->clearReceivedMessages();
    window.click(window.getLocalPoint(&boost, boost.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return on.get() != was; }));
    settle();
    // Both buttons follow the same property. If the one not clicked wrote the value back when it
    // was updated, a second message would appear here.
    EXPECT_EQ(console->receivedMessages().size(), 1u);
    EXPECT_EQ(boost.selected.get(), !was);
    EXPECT_EQ(controls.buttons[PB::equaliser]->selected.get(), !was);
}

// Hovering the processor buttons through the peer: one bubble and one
// announcement per button reached, straight to the neighbour in one move;
// the 33 ms check runs only while a bubble shows and hides it once the
// program is no longer in front.
TEST_F(ProcessingOnConsole, ProcessorBubblesFollowTheMouseAndTheForeground)
{
    startWith(false);
    auto& e = *engine;
    FakeAccessibilityAnnouncer announcer;
    setWidgetAnnouncer(&announcer);
    ManualClock clock;
    // Read through a reference each time the controls ask whether the program is in front, so the
    // test can change the answer while they are running. It is declared outside the block in order
    // to outlive them.
    bool inFront = true;
    sigslot::signal_st<> interaction;
    Property_Base<ChannelProcessorType> type { ChannelProcessorType::None };
    {
        window_testing::HostWindow window(0xff2d2d2d, 364, 245);
        ProcessingAdvancedControlsMx controls(session->GetSyncClient(), type, interaction, e.usb2HostedProductId,
                                              e.usb2HostedSupported, e.channelProcessing, e.usb2HostedProcessing,
                                              e.usb2MainSelected, clock, [&] { return inFront; });
        controls.setBounds(10, 10, 344, 225);
        window.addAndMakeVisible(controls);
        ASSERT_TRUE(window.showOnDisplay());
        // Taken with the window shown and no bubble up. The check must add exactly one timer to
        // this and later give it back.
        const auto timers = clock.runningTimers();
        auto& peer = *window.getPeer();
        // Turns a button's centre into window coordinates, which is what the peer expects.
        const auto centre = [&](PB::Button b) {
            auto& button = *controls.buttons[size_t(b)];
            return window.getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat();
        };
        // Collects the index of each visible bubble. Comparing the list with a single entry shows
        // that the right bubble is up and that no other one is.
        const auto bubbles = [&] {
            std::vector<int> v;
            for (int i = 0; i < PB::buttonCount; ++i)
                if (controls.bubbles[size_t(i)]->isVisible())
                    v.push_back(i);
            return v;
        };
        sendMouse(peer, centre(PB::noiseGate), 0);
        settle();
        EXPECT_EQ(bubbles(), std::vector<int> { PB::noiseGate });
        ASSERT_EQ(announcer.made.size(), 1u);
        EXPECT_EQ(announcer.made[0].text, "Noise Gate");
        EXPECT_EQ(clock.runningTimers(), timers + 1);
        window.save(window.grab(), "processor-bubble.png");

        // Goes directly from one button to the next without crossing free space. The old bubble
        // must go and the new one appear in the same move, with just one more announcement.
        sendMouse(peer, centre(PB::compressor), 0);
        settle();
        EXPECT_EQ(bubbles(), std::vector<int> { PB::compressor });
        ASSERT_EQ(announcer.made.size(), 2u);
        EXPECT_EQ(announcer.made[1].text, "Compressor");

        clock.advance(33);
        EXPECT_EQ(bubbles(), std::vector<int> { PB::compressor }) << "still in front";
        // Changing the flag hides nothing by itself. The bubble goes at the next 33 ms check,
        // which then also stops its own timer.
        inFront = false;
        clock.advance(33);
        EXPECT_TRUE(bubbles().empty());
        EXPECT_EQ(clock.runningTimers(), timers);

        // Back on a button, then out of the set: the bubble goes, the
        // check stops, and leaving says nothing more than an empty name.
        inFront = true;
        sendMouse(peer, centre(PB::deepwell), 0);
        settle();
        EXPECT_EQ(bubbles(), std::vector<int> { PB::deepwell });
        EXPECT_EQ(clock.runningTimers(), timers + 1);
        // The controls start at 10, 10, so this point is outside them but still inside the window,
        // and the mouse leaves the set without leaving the program.
        sendMouse(peer, { 3.0f, 3.0f }, 0);
        settle();
        EXPECT_TRUE(bubbles().empty());
        EXPECT_EQ(clock.runningTimers(), timers);
        // One announcement for each button reached: noise gate, compressor, deepwell. Neither the
        // hiding nor the leaving has added a fourth.
        ASSERT_EQ(announcer.made.size(), 3u);
        EXPECT_EQ(announcer.made[2].text, "Zarnex Deepwell");
    }
    // Runs after the block has destroyed the controls and before the announcer itself goes out of
    // scope.
    setWidgetAnnouncer(nullptr);
}

} // namespace
