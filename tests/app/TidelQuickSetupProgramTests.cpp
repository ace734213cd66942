// The streaming console's quick setup and presentation window in the running
// program on the simulated console (product 56): preset and Custom clicks
// through the window's peer reach the console's tree, the console's preset
// and presentation mode come back to the page, a full sync during a custom
// mix writes nothing back, and the presentation window opened by the
// Presentation preset's information button follows the console's software.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/popups/PresentInfoPopup.h"
#include "app/settings/SettingsPage.h"
#include "assembly/OrvaneEngine.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScopedEnv.h"
#include "tools/FakeConsole.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/TidelPages.h"
#include "ui/console/tidel/MixProfileSelector.h"
#include "ui/console/tidel/TidelQuickSetup.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using app_test::child;
using testing_support::pumpFlushingUntil;

// The tests need different starting states, so the plugging is in plugAndShow() and not in
// SetUp(). Traffic is checked in both directions: a click goes through the window's peer and
// consoleHolds() waits for it in the console's tree, while a change made through audio() or
// system() comes from the console and until() waits for the page to follow.
class TidelQuickSetupInProgram : public app_test::ProgramOnDesk
{
protected:
    // Plugs the console with that preset and presentation mode and waits for
    // the home page's quick setup.
    void plugAndShow(int preset, bool presenting)
    {
        auto tree = hidsim::FakeConsole::makeStreamingConsoleTree();
        app_test::putConsoleAtRest(tree);
        // Preset and presentation mode are set before the fake console is made, so they arrive
        // with the first sync and not as later changes.
        tree.getChildWithName(AUDIO).setProperty(activeTidelMixPreset, preset, nullptr);
        tree.getChildWithName(SYSTEM).setProperty(presenterMode, presenting, nullptr);
        console = std::make_shared<hidsim::FakeConsole>(tree);
        auto desc = hidsim::FakeConsole::consoleDescription("TD-QUICK");
        desc.productId = 56;
        desc.releaseNumber = 0x0115;
        unit = backend.plug({ desc, console });
        // Each wait builds on the one before: the tile must be listed to be selected, the sync is
        // the selected console's, and quickSetup() stays null until the streaming console's home
        // page exists.
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate));
        ASSERT_TRUE(syncedAndShown(*console));
        ASSERT_TRUE(until([&] { return quickSetup() != nullptr && quickSetup()->isShowing(); },
                          testing_support::boundedWaitMs(10000)));
    }

    MXSSettings& page() { return main->rightPanel->getSettingsPage().getConsoleSettings(); }
    // Null while there is no home page, and also when the home page is another console's, as
    // dynamic_cast gives null for both. Tests may dereference the result once plugAndShow() has
    // succeeded.
    TidelQuickSetup* quickSetup()
    {
        auto* home = dynamic_cast<MXSHomePanelTidel*>(page().homePage.get());
        return home != nullptr ? home->quickSetup.get() : nullptr;
    }
    juce::ValueTree audio() { return console->tree().getChildWithName(AUDIO); }
    juce::ValueTree system() { return console->tree().getChildWithName(SYSTEM); }
    // Clicks the centre of c at its present place in the window. The click is aimed by position
    // and not by component, so c has to be showing and laid out.
    void click(juce::Component& c)
    {
        auto* window = app->mainWindowObject();
        testing_support::clickThroughPeer(windowPeer(),
                                          window->getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat());
    }
    // Marked nodiscard because a timeout is reported by the return value alone; a call that
    // dropped it would turn a missed condition into a pass.
    [[nodiscard]] bool until(const std::function<bool()>& c, int ms = testing_support::boundedWaitMs(5000))
    {
        return pumpFlushingUntil(backend, c, ms);
    }
    bool consoleHolds(const std::function<bool()>& c) { return untilConsoleHolds(*console, c); }
    // The one description shown, -2 for none or more than one.
    int shownDescription()
    {
        // The result starts at -2 because -1 is already a valid answer, the custom mix.
        int shown = -2, count = 0;
        // Maps a description's position to its preset, so the fifth one, index 4, stands for -1.
        // The table has five entries and must grow with the descriptions.
        const int presets[] = { 0, 1, 2, 3, -1 };
        for (size_t i = 0; i < quickSetup()->descriptors.size(); ++i)
            if (quickSetup()->descriptors[i]->isVisible())
                shown = presets[i], ++count;
        // With descriptions 1 and 3 both visible, shown would hold 3 but count would be 2, so the
        // answer is -2 and a leftover description fails the test.
        return count == 1 ? shown : -2;
    }

    // The folder is declared before the variable that points to it: it exists first and goes last.
    // Both are members, so they are in place before SetUp() starts the program, which then finds
    // its configuration home here and not in the user's own.
    testing_support::TempFolder configHome;
    testing_support::ScopedEnv env { "XDG_CONFIG_HOME", configHome.path().c_str() };
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit;
};

} // namespace

TEST_F(TidelQuickSetupInProgram, PresetClicksReachTheConsoleAndCustomOpensTheAudioSetup)
{
    plugAndShow(0, false);
    auto& quick = *quickSetup();
    EXPECT_EQ(shownDescription(), 0);

    // The click is followed in two steps, first to the console's tree and then back to the page's
    // description, so a failure tells which half of the way broke.
    click(*quick.presetButtons[3]);
    ASSERT_TRUE(consoleHolds([&] { return int(audio()[activeTidelMixPreset]) == 3; }));
    ASSERT_TRUE(until([&] { return shownDescription() == 3; }));
    EXPECT_TRUE(quick.presetButtons[3]->selected.get());

    // The opposite direction: the console changes its preset by itself, and both the description
    // and the button's selected state must follow with no click.
    audio().setProperty(activeTidelMixPreset, 2, nullptr);
    ASSERT_TRUE(until([&] { return shownDescription() == 2 && quick.presetButtons[2]->selected.get(); }));

    // Custom does two things: it sends -1 to the console and switches the view to the audio setup.
    // Both are checked, as either could work without the other.
    click(quick.customButton);
    ASSERT_TRUE(consoleHolds([&] { return int(audio()[activeTidelMixPreset]) == -1; }));
    ASSERT_TRUE(until([&] { return engine->uiMode.get() == MXSUIMode::AudioSetup; }));
    ASSERT_TRUE(until([&] { return page().tidelAudioPage != nullptr && page().tidelAudioPage->isShowing(); },
                      testing_support::boundedWaitMs(10000)));
    // The console counts the changes it turns down, so zero means that each change it was sent was
    // one it accepts.
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

// A custom mix is the console's own: its levels survive the page's start
// and a full sync sent while it is active, also levels the console changed
// meanwhile, and the program writes none of them back.
TEST_F(TidelQuickSetupInProgram, AFullSyncDuringACustomMixWritesNoLevelsBack)
{
    plugAndShow(-1, false);
    engine->uiMode.set(MXSUIMode::AudioSetup);
    ASSERT_TRUE(until([&] { return page().tidelAudioPage != nullptr && page().tidelAudioPage->isShowing(); },
                      testing_support::boundedWaitMs(10000)));
    // Lets the traffic of the page's start finish before the levels are read; a write still on its
    // way would otherwise be missed.
    ASSERT_TRUE(settleWith(*console));
    // A fresh tree serves as the reference for the seven levels. They are compared exactly, since
    // a level nobody wrote is the identical double.
    const auto started = hidsim::FakeConsole::makeStreamingConsoleTree();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(double(child(console->tree(), TIDELSTREAMMIX, i)[streammixmixLevel]),
                  double(child(started, TIDELSTREAMMIX, i)[streammixmixLevel]))
            << "the page's start wrote input " << i;

    // Moves one level away from its starting value, so the full sync below carries something that
    // a page clinging to old values would try to undo.
    child(console->tree(), TIDELSTREAMMIX, 2).setProperty(streammixmixLevel, 0.33, nullptr);
    ASSERT_TRUE(until([&] { return page().tidelAudioPage->strip(2).streamFader.slider.getValue() == 0.33; }));
    // Recorded after the change, so input 2 is expected to stay at 0.33 and not to return to its
    // starting level.
    std::vector<double> levels;
    for (int i = 0; i < 7; ++i)
        levels.push_back(double(child(console->tree(), TIDELSTREAMMIX, i)[streammixmixLevel]));
    // Settle first, then clear: messages still on their way would otherwise land in the emptied
    // list and be blamed on the full sync.
    ASSERT_TRUE(settleWith(*console));
    console->clearReceivedMessages();
    const auto fullSyncs = console->counters().fullSyncsSent;
    console->sendFullSync();
    // Compares against the count taken before the call, because earlier full syncs, such as the
    // one after plugging, are counted too.
    ASSERT_TRUE(until([&] { return console->counters().fullSyncsSent == fullSyncs + 1; }));
    testing_support::pumpFlushing(backend, 500, 15);
    // Work that waits on the manual clock does not run during the pumping above. This step lets
    // delayed writes fire, and the next pump carries them to the console.
    fake->manualClock.advance(100);
    testing_support::pumpFlushing(backend, 200, 15);
    // Has the console take in whatever has reached it, so that a write-back shows in the tree
    // before the levels are compared.
    console->processPending();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(double(child(console->tree(), TIDELSTREAMMIX, i)[streammixmixLevel]), levels[size_t(i)]) << i;
    EXPECT_EQ(int(audio()[activeTidelMixPreset]), -1);
    // Equal levels alone would not reveal a write of the same value, so the console must have
    // received no message at all.
    EXPECT_TRUE(console->receivedMessages().empty()) << console->receivedMessages().size() << " messages";
}

// The console's presentation mode reaches the page whether it was on at the
// first sync or switched afterwards, and nothing of the program turns it back.
TEST_F(TidelQuickSetupInProgram, TheConsolesPresentationModeReachesThePage)
{
    plugAndShow(1, true);
    auto& quick = *quickSetup();
    // The mode was on before the program first saw the console, so the page has to take it from
    // the first sync, without a change to react to.
    ASSERT_TRUE(until([&] { return quick.presentationOnButton.isShowing(); }));
    EXPECT_TRUE(quick.presentationOnButton.current.get());
    // Starts with false because the mode is on now; that makes each of the four steps a real
    // change.
    for (const bool on : { false, true, false, true })
    {
        system().setProperty(presenterMode, on, nullptr);
        ASSERT_TRUE(until([&] { return quick.presentationOnButton.current.get() == on; })) << on;
        // The page has followed by now. This gives the program time to send an answer, and the
        // console then processes it, so an echo of the old state would show in the check below.
        testing_support::pumpFlushing(backend, 100, 15);
        console->processPending();
        EXPECT_EQ(bool(system()[presenterMode]), on) << "turned back by the program";
    }
    // The console's whole tree again, as after a reconnect: still on.
    const auto fullSyncs = console->counters().fullSyncsSent;
    // The loop ended with the mode on, so neither the page nor the console may drop it when the
    // same state arrives once more.
    console->sendFullSync();
    ASSERT_TRUE(until([&] { return console->counters().fullSyncsSent == fullSyncs + 1; }));
    testing_support::pumpFlushing(backend, 200, 15);
    console->processPending();
    EXPECT_TRUE(quick.presentationOnButton.current.get());
    EXPECT_TRUE(bool(system()[presenterMode]));
    grabWindowUntil("tidel-quick-setup-presenting", [](const juce::Image&) { return true; });
}

TEST_F(TidelQuickSetupInProgram, ThePresentationWindowFollowsTheConsoleAndIgnoresEscape)
{
    plugAndShow(0, false);
    auto& quick = *quickSetup();
    // Preset 1 is the one with presentation controls, so its click has to come first; the wait
    // below is for those controls to show.
    click(*quick.presetButtons[1]);
    ASSERT_TRUE(consoleHolds([&] { return int(audio()[activeTidelMixPreset]) == 1; }));
    ASSERT_TRUE(until([&] { return quick.presentationOnButton.isShowing(); }));

    // On and Off are separate buttons that set the mode rather than toggle it, and each is
    // followed to the console before the next click.
    click(quick.presentationOnButton);
    ASSERT_TRUE(consoleHolds([&] { return bool(system()[presenterMode]); }));
    click(quick.presentationOffButton);
    ASSERT_TRUE(consoleHolds([&] { return !bool(system()[presenterMode]); }));

    click(quick.presentationInfoButton);
    auto& window = *main->presentInfoPopup;
    ASSERT_TRUE(until([&] { return window.isShowing(); }));
    auto& info = *window.content;
    system().setProperty(presenterSoftware, 2, nullptr);
    // The console's value 2 appears as item id 3: ids in a JUCE ComboBox start at 1, since 0 means
    // that nothing is selected.
    ASSERT_TRUE(until([&] { return info.softwareBox.getSelectedId() == 3; }));
    // Read without another wait, so the shortcut text must already match when the box has changed.
    EXPECT_EQ(info.startShortcut.getText(), "(Cmd+Enter)");

    // Focus goes to the window first; a key press that reached some other component would prove
    // nothing about this one.
    window.grabKeyboardFocus();
    windowPeer().handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    testing_support::pumpFlushing(backend, 200, 15);
    EXPECT_TRUE(window.isShowing()) << "Escape is inert";
    // Escape must not disturb the console's setting either, not just leave the window open.
    EXPECT_EQ(int(system()[presenterSoftware]), 2);
    EXPECT_EQ(console->counters().changesRefused, 0u);
}
