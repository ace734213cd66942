// The multitrack page in the running program: a fake console on the virtual
// HID backend, its tile and "Device Configuration" clicked through the
// window's peer; Output → Multitrack → USB 1 Input, the expanded inputs
// confirmed in the panel's dialog and read back from the console's own tree,
// the way back to standard inputs, whose channels on the extra inputs go
// before the mode changes; and the console unplugged and plugged back (as
// after a USB audio change) made current again on this page by the marker,
// then asked for its tree. The routing page: the Bluetooth output, a custom
// mix with a strip dragged and its link cycled, the compact console, bad
// values from the console, and many changes from both sides.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tools/FakeConsole.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/kit/buttons/TextButtonWithGradient.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/settings/DeviceConfigPanel.h"
#include "ui/console/settings/output/MixStrip.h"
#include "ui/console/settings/output/MultitrackConfig.h"
#include "ui/console/settings/output/RoutingConfig.h"
#include "ui/console/settings/output/USBPanelBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace SyncIds;
using Level = MxSyncTypes::Mix::LevelWithAnchorT;

class MultitrackInProgram : public app_test::ProgramWatchingTree
{
protected:
    static juce::ValueTree consoleTree()
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree(5);
        app_test::putConsoleAtRest(tree);
        tree.getChildWithName(SYSTEM).setProperty(systemFirmwareVersion, "1.6.0", nullptr);
        tree.getChildWithName(OUTPUT).setProperty(outputMultiMode, 0, nullptr);
        // Channel 0 on Bluetooth, 1 on the game input, 2 on the second virtual input.
        const int sources[] = { 10, 12, 15, 0, 1, 2, 3, 4, 5 };
        int ch = 0;
        for (auto child : tree)
            if (child.hasType(CHANNEL) && ch < 9)
                child.setProperty(channelInputSource, sources[ch++], nullptr);
        // Every output on its main mix; Bluetooth's send to output 6 linked at 0.5.
        int mix = 0;
        for (auto child : tree)
        {
            if (child.hasType(MIXMINUSES))
                child.setProperty(outputMixMinus, 0, nullptr);
            if (child.hasType(MIX) && mix++ == MxSyncTypes::Mix::nodeIndex(10, 6))
            {
                child.setProperty(mixLevelWithAnchor, "0.5|0.25", nullptr);
                child.setProperty(mixLink, true, nullptr);
                child.setProperty(mixDisabled, false, nullptr);
                child.setProperty(mixMute, false, nullptr);
            }
        }
        return tree;
    }

    void plugConsole(juce::ValueTree tree)
    {
        watch({});
        console = std::make_shared<hidsim::FakeConsole>(tree);
        auto desc = hidsim::FakeConsole::consoleDescription("MXS-MULTI");
        desc.productId = productId;
        desc.releaseNumber = 0x0160;
        unit = backend.plug({ desc, console });
        watch(console->tree());
    }

    void selectConsole()
    {
        plugConsole(consoleTree());
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate));
        ASSERT_TRUE(until([&] { return console->counters().fullSyncsSent > 0 && !main->syncingOverlay->isVisible(); }));
        ASSERT_TRUE(until([&] { return page().homePage != nullptr && page().homePage->isShowing(); }));
        clickCentre(*page().homePage->deviceConfigTile);
        ASSERT_TRUE(until([&] { return engine->uiMode.get() == MXSUIMode::DeviceConfig; }));
        ASSERT_TRUE(until([&] { return panel().isShowing(); }));
    }

    // The console as the program's messages change it, in the order applied.
    void valueTreePropertyChanged(juce::ValueTree& t, const juce::Identifier& p) override
    {
        // The console links or unlinks a send when asked, as a scripted console would.
        if (answerLinks && t.hasType(MIX) && (p == mixLinkRequest || p == mixUnlinkRequest))
        {
            juce::ValueTree node = t;
            const bool link = p == mixLinkRequest;
            juce::MessageManager::callAsync([node, link]() mutable { node.setProperty(mixLink, link, nullptr); });
        }
        if ((t.hasType(CHANNEL) && p == channelInputSource) || (t.hasType(OUTPUT) && p == outputMultiMode))
            applied.push_back(t.getType().toString().toStdString() + "." + p.toString().toStdString() + "="
                              + t[p].toString().toStdString());
    }

    MXSSettings& page() { return main->rightPanel->getSettingsPage().getConsoleSettings(); }
    DeviceConfigPanel& panel() { return *page().configPanel; }
    MultitrackConfig& multitrack() { return *panel().multitrackPage; }

    // Each click given a few rounds to go through.
    void clickCentre(juce::Component& c)
    {
        ProgramOnDesk::clickCentre(c);
        settle();
    }
    [[nodiscard]] bool consoleHolds(const std::function<bool()>& c)
    {
        return until([&] {
            console->processPending();
            return c();
        });
    }
    int consoleMode() { return console->tree().getChildWithName(OUTPUT)[outputMultiMode]; }

    // "Apply" in the panel's confirmation dialog.
    void apply()
    {
        ASSERT_TRUE(until([&] { return panel().confirmDialog->isVisible(); }));
        clickCentre(*panel().confirmDialog->getContent().button1);
        ASSERT_TRUE(until([&] { return !panel().confirmDialog->isVisible(); }));
    }

    static bool selected(const MultiButton& b) { return b.upperColour == b.colour; }

    // The n-th child of a type in the console's own tree.
    juce::ValueTree consoleNode(const juce::Identifier& type, int n)
    {
        for (auto child : console->tree())
            if (child.hasType(type) && n-- == 0)
                return child;
        return {};
    }
    // The console changes a value itself; the program hears of it.
    void consoleSets(const juce::Identifier& type, int n, const juce::Identifier& p, const juce::var& v)
    {
        consoleNode(type, n).setProperty(p, v, nullptr);
        settle();
    }

    RoutingConfig& routing() { return *panel().routingPage; }
    void openRouting()
    {
        clickCentre(*panel().outputTab);
        clickCentre(*panel().pageList->entryFor(ConfigPages::routing));
        ASSERT_TRUE(until([&] { return routing().isShowing(); }));
    }
    // Pixels near a colour inside a component, on a grab of the main window.
    int countIn(const juce::Image& shot, juce::Component& c, juce::uint32 colour)
    {
        const auto area = app->mainWindowObject()->getLocalArea(&c, c.getLocalBounds());
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += drawing::near(shot.getPixelAt(x, y), colour, 8) ? 1 : 0;
        return n;
    }

    std::uint16_t productId = 48;
    bool answerLinks = false;
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
    std::vector<std::string> applied;
};

} // namespace

TEST_F(MultitrackInProgram, ExpandedInputsConfirmedAndStandardUnassignsTheExtraInputsFirst)
{
    ASSERT_NO_FATAL_FAILURE(selectConsole());
    const auto uid = engine->currentDevice.get();

    clickCentre(*panel().outputTab);
    clickCentre(*panel().pageList->entryFor(ConfigPages::multitrack));
    ASSERT_TRUE(until([&] { return multitrack().isShowing(); }));
    ASSERT_TRUE(multitrack().usbInputTab->isVisible()) << "firmware 1.6.0 offers it";
    clickCentre(*multitrack().usbInputTab);
    ASSERT_TRUE(multitrack().usbInPanel->isShowing());

    const auto expand = [&] {
        clickCentre(*multitrack().usbInPanel->expandedButton);
        ASSERT_NO_FATAL_FAILURE(apply());
        ASSERT_TRUE(consoleHolds([&] { return consoleMode() == 3; }));
        EXPECT_EQ(main->reselectRequest.get(), std::make_pair(uid, true)) << "armed before the console goes";
    };
    ASSERT_NO_FATAL_FAILURE(expand());
    testing_support::keepScreenshot(testing_support::grabPeer(windowPeer()), "multitrack-program-expanded.png");

    // Back to standard: the channels on the extra inputs first, then the mode.
    applied.clear();
    clickCentre(*multitrack().usbInPanel->standardButton);
    ASSERT_NO_FATAL_FAILURE(apply());
    ASSERT_TRUE(consoleHolds([&] { return consoleMode() == 0; }));
    const std::vector<std::string> order { "CHANNEL.channelInputSource=-1", "CHANNEL.channelInputSource=-1",
                                           "OUTPUT.outputMultiMode=0" };
    EXPECT_EQ(applied, order);
    EXPECT_EQ(main->reselectRequest.get(), std::make_pair(uid, true));
    ASSERT_TRUE(until([&] { return selected(*multitrack().usbInPanel->standardButton); }));
    testing_support::keepScreenshot(testing_support::grabPeer(windowPeer()), "multitrack-program-standard.png");
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

TEST_F(MultitrackInProgram, AfterTheConfirmedChangeTheRepluggedConsoleIsCurrentAgainOnThisPage)
{
    ASSERT_NO_FATAL_FAILURE(selectConsole());
    const auto uid = engine->currentDevice.get();
    clickCentre(*panel().outputTab);
    clickCentre(*panel().pageList->entryFor(ConfigPages::multitrack));
    ASSERT_TRUE(until([&] { return multitrack().isShowing(); }));
    clickCentre(*multitrack().usbInputTab);
    clickCentre(*multitrack().usbInPanel->expandedButton);
    ASSERT_NO_FATAL_FAILURE(apply());
    ASSERT_TRUE(consoleHolds([&] { return consoleMode() == 3; }));
    ASSERT_EQ(main->reselectRequest.get(), std::make_pair(uid, true));

    // The console restarts its USB audio: gone, then back with its serial.
    const auto kept = console->tree().createCopy();
    backend.unplug(unit);
    auto& tiles = main->sidebar->getDeviceList().getTiles();
    ASSERT_TRUE(until([&] { return tiles.size() == 0; }));
    plugConsole(kept);
    ASSERT_TRUE(until([&] { return tiles.size() == 1 && !main->reselectRequest.get().second; }));
    ASSERT_TRUE(until([&] {
        return engine->currentDevice.get() == tiles[0]->uid && panel().configTab.get() == ConfigTabType(0)
               && panel().configButton.get() == ConfigPages::multitrack && multitrack().isShowing();
    }));
    EXPECT_TRUE(until([&] { return !main->noDevicesOverlay->isVisible(); }));
    // The console that came back is asked for its tree, and the page's next
    // change reaches it.
    ASSERT_TRUE(until([&] { return console->counters().fullSyncsSent > 0 && !main->syncingOverlay->isVisible(); }));
    clickCentre(*multitrack().usbInPanel->standardButton);
    ASSERT_NO_FATAL_FAILURE(apply());
    EXPECT_TRUE(consoleHolds([&] { return consoleMode() == 0; }));
    settle();
    EXPECT_EQ(console->counters().changesRefused, 0u);
    testing_support::keepScreenshot(testing_support::grabPeer(windowPeer()), "multitrack-program-reconnected.png");
}

TEST_F(MultitrackInProgram, BluetoothOutputCustomMixStripDragAndLinkCycleReachTheConsole)
{
    ASSERT_NO_FATAL_FAILURE(selectConsole());
    ASSERT_NO_FATAL_FAILURE(openRouting());
    auto& mixes = *routing().mixesPanel;

    // The Bluetooth output: its text with the echo warning, drawn in amber.
    clickCentre(*routing().outputButtons[6]);
    ASSERT_EQ(routing().selectedMix.get(), MixType(6));
    EXPECT_TRUE(mixes.getDescription().endsWith(mixes.echoWarning)) << mixes.getDescription();
    const auto warned = [&](const juce::Image& i) { return i.isValid() && countIn(i, mixes, 0xFFF4C10D) > 50; };
    auto shot = testing_support::grabPeer(windowPeer());
    for (int i = 0; i < 20 && !warned(shot); ++i)
    {
        settle();
        shot = testing_support::grabPeer(windowPeer());
    }
    testing_support::keepScreenshot(shot, "routing-program-bluetooth.png");
    EXPECT_TRUE(warned(shot)) << "the amber icon and warning text";

    // Custom: the console's own tree holds mode 2, the nine strips come.
    clickCentre(*mixes.customButton);
    ASSERT_TRUE(consoleHolds([&] { return int(consoleNode(MIXMINUSES, 6)[outputMixMinus]) == 2; }));
    ASSERT_TRUE(until(
        [&] { return std::all_of(mixes.strips.begin(), mixes.strips.end(), [](auto& s) { return s->isShowing(); }); }));

    // Strip 0 is channel 0's source (Bluetooth, 10): its send to output 6.
    const int send = MxSyncTypes::Mix::nodeIndex(10, 6);
    auto& strip = *mixes.strips[0];
    const auto storedAnchor = Level::fromTreeText(consoleNode(MIX, send)[mixLevelWithAnchor].toString()).anchor;
    auto& slider = strip.fader.slider;
    const auto from = app->mainWindowObject()->getLocalPoint(
        &slider, juce::Point<int>(slider.getWidth() / 2, int(slider.getPositionOfValue(strip.fader.level.get()))));
    const auto to = app->mainWindowObject()->getLocalPoint(
        &slider, juce::Point<int>(slider.getWidth() / 2, int(slider.getPositionOfValue(0.95))));
    testing_support::sendMouse(windowPeer(), from.toFloat(), 0);
    testing_support::sendMouse(windowPeer(), from.toFloat(), juce::ModifierKeys::leftButtonModifier);
    for (int step = 1; step <= 6; ++step)
        testing_support::sendMouse(windowPeer(), (from + (to - from) * step / 6).toFloat(),
                                   juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(windowPeer(), to.toFloat(), 0);
    settle();
    ASSERT_TRUE(consoleHolds([&] {
        const auto held = Level::fromTreeText(consoleNode(MIX, send)[mixLevelWithAnchor].toString());
        return std::abs(held.levelAsFloat() - strip.fader.level.get()) < 1e-6f && strip.fader.level.get() > 0.8f;
    }));
    EXPECT_EQ(Level::fromTreeText(consoleNode(MIX, send)[mixLevelWithAnchor].toString()).anchor, storedAnchor)
        << "the console's anchor kept";

    // The link cycle: linked → unlinked → disabled → linked again once the
    // console links it.
    const auto described = [&](const char* text) {
        return until([&] { return strip.linkButton.getDescription() == juce::String(text); });
    };
    ASSERT_TRUE(described("Bluetooth  Linked. Click to unlink."));
    answerLinks = true;
    clickCentre(strip.linkButton);
    EXPECT_TRUE(consoleHolds([&] { return !bool(consoleNode(MIX, send)[mixLink]); }));
    EXPECT_TRUE(described("Bluetooth  Unlinked. Click to disable."));
    clickCentre(strip.linkButton);
    EXPECT_TRUE(consoleHolds([&] { return bool(consoleNode(MIX, send)[mixDisabled]); }));
    EXPECT_TRUE(described("Bluetooth  Disabled. Click to enable linked."));
    EXPECT_TRUE(until([&] { return !strip.fader.isVisible(); }));
    answerLinks = false;
    clickCentre(strip.linkButton);
    EXPECT_TRUE(consoleHolds([&] { return !bool(consoleNode(MIX, send)[mixDisabled]); }));
    consoleSets(MIX, send, mixLink, true);
    EXPECT_TRUE(described("Bluetooth  Linked. Click to unlink."));
    EXPECT_TRUE(until([&] { return strip.fader.isVisible(); }));
    testing_support::keepScreenshot(testing_support::grabPeer(windowPeer()), "routing-program-custom.png");
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

TEST_F(MultitrackInProgram, TheCompactConsoleShowsTwoHeadphoneOutputsInRowOneAndTheSameMultitrackPage)
{
    productId = 79;
    ASSERT_NO_FATAL_FAILURE(selectConsole());
    ASSERT_NO_FATAL_FAILURE(openRouting());
    auto& buttons = routing().outputButtons;
    ASSERT_TRUE(until([&] { return buttons[0]->isShowing(); }));
    EXPECT_EQ(buttons[0]->getY(), buttons[1]->getY());
    EXPECT_EQ(buttons[1]->getY(), buttons[4]->getY());
    EXPECT_LT(buttons[0]->getX(), buttons[1]->getX());
    for (const int hidden : { 2, 3 })
        EXPECT_FALSE(buttons[size_t(hidden)]->isVisible()) << hidden;
    testing_support::keepScreenshot(testing_support::grabPeer(windowPeer()), "routing-program-compact.png");

    clickCentre(*panel().pageList->entryFor(ConfigPages::multitrack));
    ASSERT_TRUE(until([&] { return multitrack().isShowing(); }));
    clickCentre(*multitrack().usbInputTab);
    clickCentre(*multitrack().usbInPanel->expandedButton);
    ASSERT_NO_FATAL_FAILURE(apply());
    EXPECT_TRUE(consoleHolds([&] { return consoleMode() == 3; }));
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

TEST_F(MultitrackInProgram, BadRoutingValuesFromTheConsoleShowDefaultsAndOnlyADroppedLevelGetsItsDefaultBack)
{
    ASSERT_NO_FATAL_FAILURE(selectConsole());
    ASSERT_NO_FATAL_FAILURE(openRouting());
    auto& mixes = *routing().mixesPanel;
    clickCentre(*routing().outputButtons[6]);
    clickCentre(*mixes.customButton);
    ASSERT_TRUE(consoleHolds([&] { return int(consoleNode(MIXMINUSES, 6)[outputMixMinus]) == 2; }));
    const int send = MxSyncTypes::Mix::nodeIndex(10, 6);
    settle();

    drawing::AssertionWatch watch;
    const auto before = console->counters().changesApplied;
    consoleSets(MIX, send, mixLevelWithAnchor, "|");
    EXPECT_FLOAT_EQ(mixes.strips[0]->fader.level.get(), 0.0f);
    consoleSets(MIX, send, mixLevelWithAnchor, juce::String::repeatedString("9", 10000));
    EXPECT_EQ(console->counters().changesApplied, before);
    // A level the console drops is read as the default, which the sync layer
    // writes into the node and so back to the console: that one write only.
    consoleNode(MIX, send).removeProperty(mixLevelWithAnchor, nullptr);
    ASSERT_TRUE(consoleHolds([&] { return consoleNode(MIX, send)[mixLevelWithAnchor].toString() == "-1|-1"; }));
    settle();
    const auto afterDefault = console->counters().changesApplied;
    for (const int product : { -1, 70000 })
        consoleSets(SYSTEM, 0, usbHostOnUsb2, product);
    consoleSets(MIXMINUSES, 6, outputMixMinus, 9);
    EXPECT_TRUE(until([&] { return mixes.mode() == -1; }));
    EXPECT_TRUE(std::none_of(mixes.strips.begin(), mixes.strips.end(), [](auto& s) { return s->isVisible(); }))
        << "no strips for a mode the page does not know";
    EXPECT_TRUE(mixes.getDescription().isEmpty());
    // The console's own MIX and INPUTSOURCE nodes gone: the strips bind nothing.
    for (const auto& type : { MIX, INPUTSOURCE })
        for (auto child = console->tree().getChildWithName(type); child.isValid();
             child = console->tree().getChildWithName(type))
            console->tree().removeChild(child, nullptr);
    settle();
    consoleSets(MIXMINUSES, 6, outputMixMinus, 2);
    EXPECT_TRUE(until([&] { return mixes.mode() == 2; }));
    settle();
    EXPECT_EQ(console->counters().changesApplied, afterDefault) << "nothing else written back";
    EXPECT_FALSE(watch.assertionRaised());
}

// Many changes from both sides, then the window closed with the page open:
// run under the address sanitizer, it shows no listener outliving its strip.
TEST_F(MultitrackInProgram, TwoHundredOutputModeAndLinkChangesFromBothSidesThenTheWindowCloses)
{
    ASSERT_NO_FATAL_FAILURE(selectConsole());
    ASSERT_NO_FATAL_FAILURE(openRouting());
    auto& mixes = *routing().mixesPanel;
    answerLinks = true;
    const int outputs[] = { 6, 7, 10, 4 };
    for (int round = 0; round < 50; ++round)
    {
        const int output = outputs[round % 4];
        clickCentre(*routing().outputButtons[size_t(output)]);
        clickCentre(*(round % 2 == 0 ? mixes.customButton : mixes.mainMixButton));
        consoleSets(MIXMINUSES, output, outputMixMinus, round % 3 == 0 ? 2 : 0);
        if (mixes.strips[0]->linkButton.isShowing())
            clickCentre(mixes.strips[0]->linkButton);
        else
            consoleSets(MIX, MxSyncTypes::Mix::nodeIndex(10, output), mixLink, round % 2 == 0);
    }
    EXPECT_EQ(console->counters().changesRefused, 0u);
    app->mainWindowObject()->closeButtonPressed();
    settle();
}
