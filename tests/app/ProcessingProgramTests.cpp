// The processing controls in the running program: a fake console plugged on
// the virtual HID backend and selected through its tile; the control sets
// over the main component's property engine and the master processors page
// over the engine's master record, in windows of their own, used through
// their peers. What the user turns reaches the console as bytes; what the
// console changes comes back to the page.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tools/FakeConsole.h"
#include "tools/SimulatedDesk.h"
#include "ui/console/processing/controls/CompressorControls.h"
#include "ui/console/processing/controls/HighPassControls.h"
#include "ui/console/processing/master/MasterProcessors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace SyncIds;
using testing_support::pumpFlushingUntil;
using testing_support::sendMouse;

// A juce::ValueTree is a handle to shared data, so setProperty on the tree returned here changes
// the console's own tree although root is passed by value.
juce::ValueTree child(juce::ValueTree root, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(root, type, index);
}

// The program starts first, with no console on the desk; the console is then plugged, selected and
// synced, and channel 3 is made current. A test body therefore begins with a live property engine
// following channel 3.
class ProcessingInProgram : public app_test::ProgramOnDesk
{
protected:
    void SetUp() override
    {
        ProgramOnDesk::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the steps below would go on with main still null.
        if (HasFatalFailure())
            return;

        // The fake's random start values, then what the story needs.
        auto tree = hidsim::FakeConsole::makeConsoleTree();
        // Set before the console is plugged, so the first sync already carries these values.
        // usbHostOnUsb2 starts at 65535 so that the test's later 74 is a real change; setting a
        // ValueTree property to the value it already has notifies no listener.
        tree.getChildWithName(SYSTEM)
            .setProperty(updateResetDeviceRequested, false, nullptr)
            .setProperty(usbHostUnspportedFirmware, false, nullptr)
            .setProperty(systemChannelSelected, 0, nullptr)
            .setProperty(usbHostOnUsb2, 65535, nullptr);
        // Source 2 here, so that the test's later move of channel 3 to source 9 is a change too.
        child(tree, CHANNEL, 3).setProperty(channelInputSource, 2, nullptr);
        console = std::make_shared<hidsim::FakeConsole>(tree);
        unit = backend.plug({ hidsim::FakeConsole::consoleDescription("MXS-PRC"), console });

        // Order matters: the tile has to be the current device before a sync can be awaited, and
        // the property engine is checked only after that because select() dereferences it.
        ASSERT_TRUE(selectOnlyTile(app_test::listedAsMixara2));
        ASSERT_TRUE(syncedAndShown(*console));
        ASSERT_NE(main->propertyEngine, nullptr);
        // Needs no failure check after it: gtest does not run the test body once SetUp has failed
        // fatally.
        select(3);
    }

    [[nodiscard]] bool until(const std::function<bool()>& c, int ms = testing_support::boundedWaitMs(5000))
    {
        return pumpFlushingUntil(backend, c, ms);
    }

    // The selection is made on the console's side and awaited in the program, then given a few
    // more rounds for what follows from it. It returns void because ASSERT_TRUE can only be used
    // in a void function.
    void select(int channel)
    {
        console->tree().getChildWithName(SYSTEM).setProperty(systemChannelSelected, channel, nullptr);
        ASSERT_TRUE(until([&] { return main->propertyEngine->currentChannel->selectedChannel.Get() == channel; }));
        testing_support::pumpFlushing(backend, 3, 50);
    }

    // Reads the console's tree, not the program's, so a match shows that the change has crossed
    // over.
    double stored(int channel, const juce::Identifier& key)
    {
        return static_cast<double>(child(console->tree(), CHANNEL, channel).getProperty(key));
    }

    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
};

// One story whose steps build on each other: the threshold left by the drag, channel 3 moved to
// source 9, then the master page in a second window. Reordering the steps changes what the later
// ones start from.
TEST_F(ProcessingInProgram, KnobsSwitchesAndTheMasterPageReachTheConsoleAndFollowIt)
{
    auto& e = *main->propertyEngine;
    window_testing::HostWindow window(0xffd4d7d6, 320, 260);
    CompressorControlsMx compressor(e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected,
                                    e.usb2HostedSupported);
    compressor.setBounds(10, 0, 300, 250);
    window.addAndMakeVisible(compressor);
    ASSERT_TRUE(window.showOnDisplay());

    // The console's hundredths: 0.67 is −19.8 dB, the nearest it has to −20.
    child(console->tree(), CHANNEL, 3).setProperty(compressorThreshold, 0.67, nullptr);
    // The expected texts fit −60 + 60 × value: 0.67 gives −19.8 and, after the drag, 0.5 gives
    // −30.0. One hundredth is 0.6 dB.
    ASSERT_TRUE(until([&] { return compressor.threshold->valueLabel.getText() == "-19.8dB"; }))
        << compressor.threshold->valueLabel.getText() << " mode "
        << e.channelProcessing.channel.fx.compressor.get().mode << " threshold "
        << e.channelProcessing.channel.fx.compressor.get().threshold;

    // THRESHOLD dragged down to −30 dB through the peer.
    auto& peer = *window.getPeer();
    const auto knob = window.grabPoint(*compressor.threshold, { 29, 29 }).toFloat();
    // A move without a button comes first, then the press at the same point. Seven drags of 6
    // pixels follow, and the release is at the last one's position, so letting go adds no
    // movement.
    sendMouse(peer, knob, 0);
    sendMouse(peer, knob, juce::ModifierKeys::leftButtonModifier);
    for (int dy = 6; dy <= 42; dy += 6)
        sendMouse(peer, knob + juce::Point<float>(0.0f, static_cast<float>(dy)),
                  juce::ModifierKeys::leftButtonModifier);
    sendMouse(peer, knob + juce::Point<float>(0.0f, 42.0f), 0);
    // Checked without pumping: the label has to follow the mouse at once, while the stored value
    // needs time to reach the console.
    EXPECT_EQ(compressor.threshold->valueLabel.getText(), "-30.0dB");
    ASSERT_TRUE(until([&] { return std::abs(stored(3, compressorThreshold) - 0.5) < 1e-6; }));

    // The console moves the ratio: its text and, on the screen, its arc follow.
    const auto ratioArc = window.grabPoint(*compressor.ratio, { 3, 29 }); // nine o'clock on the ring
    // Waits for either state of one pixel. An invalid grab counts as neither, so a failed grab
    // cannot pass for a dark arc.
    const auto arcLit = [&](bool lit) {
        juce::Image shot;
        return until([&] {
            shot = window.grab();
            return shot.isValid() && drawing::near(shot.getPixelAt(ratioArc.x, ratioArc.y), 0xffbdff00, 8) == lit;
        });
    };
    // The low ratio comes first to prove the pixel dark; only then does finding it lit at 0.71
    // show that the arc has grown past nine o'clock.
    child(console->tree(), CHANNEL, 3).setProperty(compressorRatio, 0.0, nullptr);
    ASSERT_TRUE(until([&] { return compressor.ratio->valueLabel.getText() == "1.5:1"; }));
    ASSERT_TRUE(arcLit(false));
    child(console->tree(), CHANNEL, 3).setProperty(compressorRatio, 0.71, nullptr);
    ASSERT_TRUE(until([&] { return compressor.ratio->valueLabel.getText() == "3.0:1"; }));
    ASSERT_TRUE(arcLit(true));
    window.save(window.grab(), "processing-compressor.png");

    // A hosted device on USB 2, then channel 3 given its source: the sets
    // follow without a new selection.
    console->tree().getChildWithName(SYSTEM).setProperty(usbHostOnUsb2, 74, nullptr);
    // Each flag is awaited on its own, so a failure tells whether the hosted device or the
    // channel's source was not followed.
    ASSERT_TRUE(until([&] { return e.usb2HostedSupported.get(); }));
    child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, 9, nullptr);
    ASSERT_TRUE(until([&] { return e.usb2MainSelected.get(); }));
    ASSERT_EQ(main->propertyEngine->currentChannel->selectedChannel.Get(), 3);
    window.removeChildComponent(&compressor);
    HighPassControlsMx highPass(e.client, e.usb2HostedFlagA, e.channelProcessing, e.usb2HostedProcessing,
                                e.usb2MainSelected, e.usb2HostedSupported);
    highPass.setBounds(10, 0, 300, 250);
    window.addAndMakeVisible(highPass);
    // The flag decides which switch is shown and which property it drives: switch60 with hpfOn, or
    // switch75 with hpfLowerOn. The frequency control stays hidden in both cases.
    const bool single = e.usb2HostedFlagA.get();
    EXPECT_EQ(highPass.switch60.isVisible(), single);
    EXPECT_EQ(highPass.switch75.isVisible(), !single);
    EXPECT_FALSE(highPass.frequency->isVisible());
    auto& shown = single ? highPass.switch60 : highPass.switch75;
    const auto& key = single ? hpfOn : hpfLowerOn;
    // The click is expected to change the console's channel 9, although channel 3 is the selected
    // one. The start value may be either, so the test looks for a difference from it and not for
    // true.
    const bool was = static_cast<bool>(child(console->tree(), CHANNEL, 9).getProperty(key));
    if (!single)
        e.usb2HostedProcessing.channel.hpf.on.set(true);
    testing_support::pumpFlushing(backend, 3, 50);
    window.click(window.grabPoint(shown, shown.getLocalBounds().getCentre()));
    ASSERT_TRUE(until([&] { return static_cast<bool>(child(console->tree(), CHANNEL, 9).getProperty(key)) != was; }));
    window.save(window.grab(), "processing-highpass-hosted.png");

    // The master page: "+100" from 0 ms.
    window_testing::HostWindow masterWindow(0xff303030, 800, 462);
    MasterProcPopup popup(*engine->masterChannel);
    popup.setBounds(10, 10, 780, 442);
    masterWindow.addAndMakeVisible(popup);
    popup.selected.set(MasterProcType::OutputDelay);
    console->tree()
        .getChildWithName(MASTERCHANNEL)
        .setProperty(masterDelayOn, true, nullptr)
        .setProperty(masterDelaySeconds, 0.0, nullptr);
    ASSERT_TRUE(masterWindow.showOnDisplay());
    // The reference cast throws std::bad_cast if the popup's first child is another page, which
    // gtest reports as a failure.
    auto& page = dynamic_cast<MasterProcessors&>(*popup.getChildComponent(0));
    ASSERT_TRUE(until([&] { return page.delayVisuals.value.isVisible() && page.delayVisuals.value.getText() == "0"; }));
    masterWindow.click(masterWindow.grabPoint(page.delayControls.increase, { 82, 32 }));
    // The stored number is not plain seconds: 0.05 is shown as 100 milliseconds, where seconds
    // would give 50.
    ASSERT_TRUE(until([&] {
        return std::abs(
                   static_cast<double>(console->tree().getChildWithName(MASTERCHANNEL).getProperty(masterDelaySeconds))
                   - 0.05)
               < 1e-6;
    }));
    ASSERT_TRUE(until([&] { return page.delayVisuals.value.getText() == "100"; }));
    EXPECT_EQ(page.delayVisuals.unit.getText(), "milliseconds");
    juce::Image shot;
    int lime = 0;
    ASSERT_TRUE(until([&] {
        shot = masterWindow.grab();
        // Reset for each grab; otherwise pixels from earlier tries would add up and pass the
        // threshold. More than 100 of the 235 × 83 pixels looked at must be lime.
        lime = 0;
        if (!shot.isValid())
            return false;
        const auto d = masterWindow.grabPoint(page, page.display.getPosition());
        for (int y = 85; y < 168; ++y)
            for (int x = 0; x < 235; ++x)
                lime += drawing::near(shot.getPixelAt(d.x + x, d.y + y), 0xffbdff00, 8) ? 1 : 0;
        return lime > 100;
    }));
    masterWindow.save(shot, "processing-master-delay.png");
    console->tree().getChildWithName(MASTERCHANNEL).setProperty(masterDelayOn, false, nullptr);
    ASSERT_TRUE(until([&] { return page.delayVisuals.off.isVisible(); }));
    EXPECT_FALSE(page.delayVisuals.value.isVisible());
    EXPECT_EQ(page.delayVisuals.getDescription(), "OFF");
    // The lamp goes dark on the screen too.
    const auto lamp = masterWindow.grabPoint(page.power, page.power.lampArea.getCentre());
    // The dark lamp, 0xff262626, is only 10 per colour channel away from the window's 0xff303030,
    // hence a tolerance of 4 and not the 8 used for lime.
    ASSERT_TRUE(until([&] {
        shot = masterWindow.grab();
        return shot.isValid() && drawing::near(shot.getPixelAt(lamp.x, lamp.y), 0xff262626, 4);
    }));
    masterWindow.save(shot, "processing-master-off.png");
    // The controls hold on to parts of the property engine and the engine. As locals they are
    // destroyed before TearDown ends the program, and window, declared first, goes last.
    window.removeChildComponent(&highPass);
}

} // namespace
