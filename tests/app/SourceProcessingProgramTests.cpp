// A channel's processing tab in the running program: a fake console on the
// virtual HID backend selects channel 2 (source 2, a condenser) with five
// presets stored; through the window's peer a preset is applied and one
// added, the echo opened and its level dragged, the console's echo switch
// comes back to the tab, and leaving advanced mode saves a preset and
// resets from preset 1, each read back from the console's own tree. Nothing
// ticks while the tab rests.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "sync/records/ChannelProcessingPreset.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/console/channels/ConsoleSources.h"
#include "tools/FakeConsole.h"
#include "ui/console/kit/buttons/BackArrowButton.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/processing/effects/ChannelEffects.h"
#include "ui/console/processing/tab/EffectsBasicControls.h"
#include "ui/console/processing/tab/ProcessingTabs.h"
#include "ui/console/processing/tab/SourceProcessingMx.h"

#include <gtest/gtest.h>

namespace source_processing_story {

using namespace SyncIds;
using drawing::near;
using Preset = MxSyncEffects::ChannelProcessingPreset;
using app_test::child;
using testing_support::pumpFlushingUntil;

// Both stories act on the program by mouse and key events sent through the window's peer, and read
// results from the fake console's own tree, so a passing check covers the route from component to
// console. Results that arrive later are awaited with until() or consoleHolds(); the plain EXPECTs
// after such a wait read state that must already be there.
class SourceProcessingInProgram : public app_test::ProgramOnDesk
{
protected:
    // Channel 2 selected on source 2, a condenser; presets 0 to 4, preset 4
    // with the first macro set 0.2/0.3/0.4 and the second 0.7/0.8/0.9,
    // preset 1 all 0.5 in basic mode.
    static juce::ValueTree consoleTree()
    {
        // Built before SetUp runs, because the console member is initialised from this tree when
        // the fixture is constructed.
        auto tree = hidsim::FakeConsole::makeConsoleTree(3);
        app_test::putConsoleAtRest(tree);
        tile_test::setQuietSources(tree);
        tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, 2, nullptr);
        child(tree, CHANNEL, 2)
            .setProperty(channelInputSource, 2, nullptr)
            .setProperty(channelAdvancedProcessing, false, nullptr)
            .setProperty(channelBypassProcessing, false, nullptr)
            .setProperty(channelCurrentFxPreset, 0, nullptr);
        child(tree, INPUTSOURCE, 2).setProperty(inputMicrophoneType, 3, nullptr);
        auto list = tree.getChildWithName(FXPRESETS);
        // The list is emptied first so that the stored presets are exactly indices 0 to 4; later
        // checks rely on the next added preset getting index 5 and on exact counts.
        list.removeAllChildren(nullptr);
        for (int i = 0; i < 5; ++i)
        {
            Preset p;
            p.name = "Preset " + juce::String(i);
            // For preset 4 the second set skips ahead by two steps: s = 0, 1, 2 gives 0.2, 0.3,
            // 0.4, while s = 3, 4, 5 counts as 5, 6, 7 and gives 0.7, 0.8, 0.9. No value occurs in
            // both sets, so a check can tell which set was applied.
            for (size_t s = 0; s < 6; ++s)
                p.values[s] = i == 4 ? 0.2f + 0.1f * float(s < 3 ? s : s + 2) : 0.5f;
            // The seventh slot holds a bool, unlike the six floats before it.
            p.values[6] = false;
            // The preset's name travels inside the serialized contents; the node itself carries
            // only the index and that text.
            list.appendChild(juce::ValueTree(FXPRESET)
                                 .setProperty(fxPresetIdx, i, nullptr)
                                 .setProperty(fxPresetContents, p.toTreeText(), nullptr),
                             nullptr);
        }
        return tree;
    }

    // The ASSERTs here return from this helper alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the story too.
    void openOnConsole()
    {
        unit = backend.plug({ hidsim::FakeConsole::consoleDescription("MXS-PROC"), console });
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate, 30000));
        // The popup is awaited before tab() is first used, as tab() dereferences the popup's page
        // and its processing tab.
        ASSERT_TRUE(until([&] { return console->counters().fullSyncsSent > 0 && popup().isVisible(); }));
        ASSERT_TRUE(until([&] { return tab().isShowing(); }));
    }

    ChanConfigPopup& popup() { return *main->chanConfigPopup; }
    // A cast to a reference throws std::bad_cast if the page holds another kind of tab, so no null
    // check is needed by callers.
    SourceProcessingMx& tab() { return dynamic_cast<SourceProcessingMx&>(*popup().flagshipPage->processingTab); }
    juce::ComponentPeer& peer() { return *app->mainWindowObject()->getPeer(); }
    juce::Point<int> at(juce::Component& c, juce::Point<int> p)
    {
        // Converts from the component's own coordinates to the main window's, the space in which
        // its peer takes mouse positions and in which screenshot pixels are sampled.
        return app->mainWindowObject()->getLocalPoint(&c, p);
    }
    void click(juce::Component& c, juce::Point<int> p)
    {
        testing_support::clickThroughPeer(peer(), at(c, p).toFloat());
    }
    void clickCentre(juce::Component& c) { click(c, c.getLocalBounds().getCentre()); }
    [[nodiscard]] bool until(const std::function<bool()>& c)
    {
        // Pumps messages and flushes the virtual backend between tries, so traffic to and from the
        // console moves on while waiting. The result must be checked, since a wait that runs out
        // only returns false.
        return pumpFlushingUntil(backend, c, testing_support::boundedWaitMs(30000));
    }
    bool consoleHolds(const std::function<bool()>& c) { return untilConsoleHolds(*console, c); }
    juce::Image shot(const char* name, const std::function<bool(const juce::Image&)>& ready)
    {
        return grabWindowUntil(name, ready);
    }
    // Once the X server has caught up with what the components show.
    void still(const char* name)
    {
        for (int i = 0; i < 5; ++i)
            testing_support::pumpFlushing(backend, 4, 15);
        // The predicate accepts whatever was grabbed, so this keeps a picture without checking any
        // pixel.
        shot(name, [](const juce::Image&) { return true; });
    }
    juce::ValueTree channel(int c) { return child(console->tree(), CHANNEL, c); }
    juce::ValueTree presetNode(int index)
    {
        // Looks up by the stored index, not by position in the list, so preset 4 is still found as
        // 4 after preset 3 has been removed. An unknown index gives an invalid tree, which callers
        // test with isValid().
        return console->tree().getChildWithName(FXPRESETS).getChildWithProperty(fxPresetIdx, index);
    }
    int presetCount() { return console->tree().getChildWithName(FXPRESETS).getNumChildren(); }

    // Shared with the backend once plugged in, so the tree read by the stories is the one the
    // program syncs with.
    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>(consoleTree());
    hidsim::UnitHandle unit {};
};

TEST_F(SourceProcessingInProgram, PresetsEchoAndLeavingAdvancedThroughTheTab)
{
    ASSERT_NO_FATAL_FAILURE(openOnConsole());
    auto& t = tab();
    EXPECT_EQ(main->getLocalArea(&t, t.getLocalBounds()), juce::Rectangle<int>(764, 194, 344, 317));
    // Taken with the tab already open, as the baseline for the last check; the story must
    // therefore end with the tab showing again.
    const auto idleTimers = fake->manualClock.runningTimers();

    // Presets: preset 4's row takes the condenser's set to channel 2.
    clickCentre(*t.presetsTabButton);
    ASSERT_TRUE(until([&] { return t.presetList->isShowing(); }));
    auto* row = t.presetList->RowOf(4);
    ASSERT_NE(row, nullptr);
    click(*row, { 20, row->getHeight() / 2 });
    // The channel starts on preset 0, so this cannot pass before the click takes effect. The
    // macros below are read without another wait and must have arrived by then.
    ASSERT_TRUE(consoleHolds([&] { return int(channel(2)[channelCurrentFxPreset]) == 4; }));
    EXPECT_FLOAT_EQ(float(channel(2)[channelDepth]), 0.7f);
    EXPECT_FLOAT_EQ(float(channel(2)[channelSparkle]), 0.8f);
    EXPECT_FLOAT_EQ(float(channel(2)[channelPunch]), 0.9f);
    // Applying the preset also writes this property beside the three macros; 0.9 * 0.8 makes the
    // expected value 0.72.
    EXPECT_FLOAT_EQ(float(channel(2)[zarnexAGMix]), 0.9f * 0.8f);
    // Looked up afresh instead of reusing the earlier pointer, which would dangle if the list had
    // rebuilt its rows.
    row = t.presetList->RowOf(4);
    ASSERT_NE(row, nullptr);
    const auto lit = at(*row, { 20, row->getHeight() / 2 });
    auto image = shot("processing-tab-preset-applied.png",
                      [&](const juce::Image& s) { return near(s.getPixelAt(lit.x, lit.y), 0xFFDDDDDD, 2); });
    // Repeats the condition of the wait on the returned image, so that a mismatch prints the
    // colour actually drawn.
    EXPECT_TRUE(near(image.getPixelAt(lit.x, lit.y), 0xFFDDDDDD, 2)) << drawing::hex(image.getPixelAt(lit.x, lit.y));

    // Add: a new preset "Custom" under index 5, as the console reads it.
    clickCentre(*t.addPresetButton);
    // The node and its contents are awaited before the text is parsed, since the properties of a
    // new node need not arrive together.
    ASSERT_TRUE(consoleHolds([&] { return presetNode(5).isValid() && presetNode(5).hasProperty(fxPresetContents); }));
    ASSERT_TRUE(consoleHolds(
        [&] { return Preset::fromTreeText(presetNode(5)[fxPresetContents].toString()).name == "Custom"; }));
    const auto added = Preset::fromTreeText(presetNode(5)[fxPresetContents].toString());
    EXPECT_EQ(Preset::fromTreeText(added.toTreeText()), added);
    // Both sets start with the channel's current depth: preset 4 itself holds 0.2 in slot 0 and
    // 0.7 in slot 3, but the added preset has 0.7 in both.
    EXPECT_NEAR(std::get<float>(added.values[0]), 0.7f, 1e-5);
    EXPECT_NEAR(std::get<float>(added.values[3]), 0.7f, 1e-5);
    ASSERT_TRUE(until([&] { return t.presetList->items.size() == 6; }));

    // Effects: the Echo switch opens the echo; LEVEL dragged up writes
    // EFFECTS_PARAMETERS[2].
    clickCentre(*t.presetsTabButton);
    // A second click on the presets button leaves the list and brings the other tab buttons back.
    ASSERT_TRUE(until([&] { return t.effectsTabButton->isShowing(); }));
    clickCentre(*t.effectsTabButton);
    ASSERT_TRUE(until([&] { return t.effectsControls->isShowing(); }));
    clickCentre(t.effectsControls->echoSwitch);
    auto& effects = dynamic_cast<ChannelEffects&>(*popup().flagshipPage->effectsView);
    ASSERT_TRUE(until([&] { return effects.echo->isShowing(); }));
    auto& level = effects.echo->knobs[ChannelEcho::level];
    const double before = level.getValue();
    // Computed once before the drag; each later position is an offset from this fixed point.
    const auto knob = at(level, level.getLocalBounds().getCentre()).toFloat();
    testing_support::sendMouse(peer(), knob, 0);
    testing_support::sendMouse(peer(), knob, juce::ModifierKeys::leftButtonModifier);
    // Ten moves of 6 pixels, from 6 to 60, subtracted because y grows downwards. The release
    // repeats the last position, so it adds no movement of its own.
    for (int dy = 6; dy <= 60; dy += 6)
        testing_support::sendMouse(peer(), knob - juce::Point<float>(0.0f, float(dy)),
                                   juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(peer(), knob - juce::Point<float>(0.0f, 60.0f), 0);
    // Without a real change the comparison with the console below could hold on the starting
    // value.
    ASSERT_GT(level.getValue(), before);
    ASSERT_TRUE(consoleHolds([&] {
        return std::abs(double(child(console->tree(), EFFECTS_PARAMETERS, 2)[echoMix]) - level.getValue()) < 1e-6;
    }));
    // The console switches the echo on: the lever and, back on the tab, the switch.
    child(console->tree(), EFFECTS_PARAMETERS, 2).setProperty(echoOn, true, nullptr);
    // The property was set in the console's tree, not through the program, so this waits for the
    // change to travel the other way.
    ASSERT_TRUE(until([&] { return effects.echo->powerSwitch.IsOn(); }));
    still("processing-tab-echo-on.png");
    clickCentre(*popup().flagshipPage->backButton);
    ASSERT_TRUE(until([&] { return t.isShowing() && t.effectsControls->isShowing(); }));
    EXPECT_TRUE(t.effectsControls->echoSwitch.isOn);
    still("processing-tab-effects.png");

    // Advanced on, then the toggle: the save-preset dialog; "Save Preset"
    // stores one more preset, then resets from preset 1.
    clickCentre(*t.processingTabButton);
    ASSERT_TRUE(until([&] { return t.advancedToggle->isShowing(); }));
    clickCentre(*t.advancedToggle);
    ASSERT_TRUE(consoleHolds([&] { return bool(channel(2)[channelAdvancedProcessing]); }));
    ASSERT_TRUE(until([&] { return t.advancedControls->isShowing(); }));
    // Counted after the earlier addition, so it includes "Custom"; the check below depends only on
    // the difference.
    const int presetsBefore = presetCount();
    // Switching on took effect at once, but switching off has to go through the dialog first.
    clickCentre(*t.advancedToggle);
    ASSERT_TRUE(until([&] { return main->savePresetPopup->isVisible(); }));
    still("processing-tab-leave-advanced.png");
    clickCentre(*main->savePresetPopup->content->button2);
    ASSERT_TRUE(consoleHolds([&] { return presetCount() == presetsBefore + 1; }));
    ASSERT_TRUE(consoleHolds([&] { return int(channel(2)[channelCurrentFxPreset]) == 1; }));
    EXPECT_FALSE(bool(channel(2)[channelAdvancedProcessing]));
    EXPECT_FALSE(bool(channel(2)[channelBypassProcessing]));
    // The reset reaches the equaliser as well as the macros: with preset 1's floats all at 0.5,
    // the mid gain is expected at 0.46875.
    EXPECT_FLOAT_EQ(float(channel(2)[eqMidGain]), 0.46875f);
    ASSERT_TRUE(until([&] { return popup().isVisible() && t.isShowing(); }));

    // At rest with the tab shown: no timer of its own.
    EXPECT_EQ(fake->manualClock.runningTimers(), idleTimers);
}

// A user preset renamed to another user preset's name: the page itself
// asks, over the window. "Cancel" keeps both presets and the old name,
// "Overwrite" replaces the other preset on the console.
TEST_F(SourceProcessingInProgram, ARenameToAnotherPresetsNameIsAskedOnThePage)
{
    ASSERT_NO_FATAL_FAILURE(openOnConsole());
    auto& t = tab();
    auto& prompt = *popup().flagshipPage->overwriteDialog;
    auto& question = prompt.getContent();
    clickCentre(*t.presetsTabButton);
    ASSERT_TRUE(until([&] { return t.presetList->isShowing(); }));
    // An ASSERT in this lambda leaves only the lambda; the wait for the prompt after each call is
    // what then stops the story.
    const auto renameFourTo = [&](const juce::String& typed) {
        auto* row = t.presetList->RowOf(4);
        ASSERT_NE(row, nullptr);
        testing_support::doubleClickThroughPeer(windowPeer(),
                                                at(row->label, row->label.getLocalBounds().getCentre()).toFloat());
        ASSERT_TRUE(until([&] { return row->label.getCurrentTextEditor() != nullptr; }));
        auto* editor = row->label.getCurrentTextEditor();
        // Selecting everything first makes the inserted text replace the old name instead of being
        // added to it.
        editor->selectAll();
        editor->insertTextAtCaret(typed);
        peer().handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    };
    const auto nameOf = [&](int index) {
        return Preset::fromTreeText(presetNode(index)[fxPresetContents].toString()).name;
    };

    renameFourTo("Preset 3");
    ASSERT_TRUE(until([&] { return prompt.isShowing(); }));
    EXPECT_EQ(question.text, "Preset name already exists.\nOverwrite?");
    EXPECT_TRUE(popup().isVisible());
    EXPECT_FALSE(engine->interactionEnabled.get());
    const auto amber = at(*question.button1, question.button1->getLocalBounds().getCentre().withY(4));
    const auto image = shot("processing-tab-rename-asked.png",
                            [&](const juce::Image& s) { return near(s.getPixelAt(amber.x, amber.y), 0xFFC69B02, 24); });
    EXPECT_TRUE(near(image.getPixelAt(amber.x, amber.y), 0xFFC69B02, 24))
        << drawing::hex(image.getPixelAt(amber.x, amber.y));
    // In this dialog button2 is "Cancel" and button1 "Overwrite". The prompt must be gone right
    // after the click, as no wait follows.
    clickCentre(*question.button2);
    EXPECT_FALSE(prompt.isVisible());
    // Interaction stays disabled as long as the configuration window is open, whatever happens to
    // the prompt; it returns only when that window closes below.
    EXPECT_FALSE(engine->interactionEnabled.get()) << "the window is still open";
    ASSERT_TRUE(until([&] { return t.presetList->RowOf(4) != nullptr; }));
    EXPECT_EQ(t.presetList->RowOf(4)->label.getText(), "Preset 4");
    EXPECT_EQ(nameOf(3), "Preset 3");
    EXPECT_EQ(nameOf(4), "Preset 4");

    renameFourTo("Preset 3");
    ASSERT_TRUE(until([&] { return prompt.isShowing(); }));
    clickCentre(*question.button1);
    EXPECT_FALSE(prompt.isVisible());
    // The renamed preset keeps index 4 and takes the name, while the node of index 3 is removed,
    // leaving 0, 1, 2 and 4.
    ASSERT_TRUE(consoleHolds([&] { return !presetNode(3).isValid() && nameOf(4) == "Preset 3"; }));
    EXPECT_TRUE(popup().isVisible());

    // Asked again and the window closed over the question: answered as
    // cancelled, nothing left holding the pages.
    clickCentre(*t.addPresetButton);
    // The new preset goes to index 5, past the highest in use, and does not fill the gap at 3.
    ASSERT_TRUE(consoleHolds([&] { return presetNode(5).isValid() && nameOf(5) == "Custom"; }));
    ASSERT_TRUE(until([&] { return t.presetList->RowOf(5) != nullptr; }));
    renameFourTo("Custom");
    ASSERT_TRUE(until([&] { return prompt.isShowing(); }));
    // Hides the window from code while the question is still unanswered, so neither button is
    // pressed.
    popup().show(false);
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_TRUE(engine->interactionEnabled.get());
    EXPECT_EQ(nameOf(4), "Preset 3");
    EXPECT_EQ(nameOf(5), "Custom");
}

} // namespace source_processing_story
