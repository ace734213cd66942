// The voice-effects popup through the running program on a simulated
// flagship console: the console picked, its pads opened, an effect pad's
// tile clicked, the Robot button of its effect pad page, then the
// popup's tabs, a knob drag and Done and Escape through the window's peer;
// what the console received read from its own tree in order.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/PadsOnDesk.h"

#include "app/main/MainComponent.h"
#include "app/popups/EffectsPopup.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "ui/common/ProgressOverlay.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/PadBankPanel.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/pads/PadsFXPage.h"
#include "ui/console/voicefx/PitchShiftInterface.h"
#include "ui/console/voicefx/ReverbInterface.h"

#include "tests/support/Threads.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

using namespace SyncIds;
using testing_support::pumpFlushingUntil;

// The console's pad-effect writes, "name=value" in the order applied.
struct EffectWrites : juce::ValueTree::Listener
{
    explicit EffectWrites(juce::ValueTree t) : root(std::move(t)) { root.addListener(this); }
    ~EffectWrites() override { root.removeListener(this); }
    void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& name) override
    {
        if (node.hasType(EFFECTS_PARAMETERS) && node.getParent().hasType(PADEFFECTS))
            writes.push_back(name.toString().toStdString() + "=" + node[name].toString().toStdString());
    }
    juce::ValueTree root;
    std::vector<std::string> writes;
};

class VoiceEffectsInProgram : public app_test::PadsOnDesk
{
protected:
    VoiceEffectsInProgram() : PadsOnDesk("MXS-VFX") {}

    // Pad 5 an effect pad with pitch shift on, in transfer mode already.
    static juce::ValueTree consoleTree()
    {
        auto tree = restingPadsTree(true);
        auto pads = tree.getChildWithName(SOUNDPADS);
        for (int i = 0; i < pads.getNumChildren(); ++i)
            pads.getChild(i).setProperty(padIdx, i, nullptr).setProperty(padType, i == 5 ? 2 : 0, nullptr);
        auto effects = tree.getChildWithName(PADEFFECTS);
        for (int i = 0; i < effects.getNumChildren(); ++i)
        {
            auto e = effects.getChild(i);
            e.setProperty(effectsIdx, i, nullptr);
            for (const auto* id : { &reverbOn, &echoOn, &distortionOn, &robotOn, &voiceDisguiseOn, &pitchShiftOn })
                e.setProperty(*id, i == 5 && id == &pitchShiftOn, nullptr);
            e.setProperty(robotMix, 0.0, nullptr).setProperty(pitchShiftSemitones, 7.0, nullptr);
            e.setProperty(reverbModel, 0.6, nullptr);
        }
        return tree;
    }
    void settle() { testing_support::pumpFlushing(backend, 6, 20); }
    juce::ValueTree effectsNode(int n)
    {
        for (const auto& c : console->tree().getChildWithName(PADEFFECTS))
            if (int(c[effectsIdx]) == n)
                return c;
        return {};
    }
    // The console picked, its pads view open and pad n selected by its tile.
    testing::AssertionResult openPadsOn(int n)
    {
        if (openPadsView() == nullptr)
            return testing::AssertionFailure() << "no pad editor";
        if (!selectPadTile(n))
            return testing::AssertionFailure() << "pad " << n << " not selected";
        return testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(VoiceEffectsInProgram, TheRobotAndPitchTabsTheCoarseKnobTheReverbAndDoneReachTheConsole)
{
    plugConsole(consoleTree());
    ASSERT_TRUE(openPadsOn(5));

    // The effect pad page's Robot button asks for the robot's editor.
    auto& fxPage = *page().padEditorPage->fxPage;
    ASSERT_TRUE(until([&] { return fxPage.isShowing(); }));
    clickCentre(*fxPage.effectButtons[3]);
    ASSERT_TRUE(until([&] { return main->editedEffect.get() == EffectType(3); }));
    auto& popup = *main->effectsPopup;
    auto& panel = *popup.content;
    ASSERT_TRUE(until([&] { return popup.isShowing() && panel.editors[3]->isShowing(); }));
    EXPECT_FALSE(engine->interactionEnabled.get());
    const auto shot = grab("voice-effects-robot.png");
    const auto veilAt = at(popup, popup.getContentBounds().getTopLeft() + juce::Point<int>(-4, 40));
    const auto panelAt = at(panel, { 20, 2 });
    ASSERT_TRUE(shot.isValid());
    EXPECT_LT(shot.getPixelAt(veilAt.x, veilAt.y).getBrightness(), 0.6f) << "the veil darkens the page";
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(panelAt.x, panelAt.y), 0xFF3A3A3A, 3))
        << shot.getPixelAt(panelAt.x, panelAt.y).toString();

    // The Robot tab: pitch off at once, then the robot on.
    settle();
    EffectWrites log(console->tree());
    clickCentre(*panel.tabs[3]);
    ASSERT_TRUE(until([&] { return bool(effectsNode(5)[robotOn]); }));
    EXPECT_EQ(log.writes, (std::vector<std::string> { "pitchShiftOn=0", "robotOn=1" }));

    // The Pitch tab, then 40 px up on the coarse knob: a whole semitone.
    clickCentre(*panel.tabs[5]);
    ASSERT_TRUE(until([&] { return int(main->editedEffect.get()) == 5 && panel.editors[5]->isShowing(); }));
    auto& pitch = dynamic_cast<PitchShiftInterface&>(*panel.editors[5]);
    const auto from = at(pitch.coarse, pitch.coarse.getLocalBounds().getCentre()).toFloat();
    testing_support::sendMouse(peer(), from, 0);
    testing_support::sendMouse(peer(), from, juce::ModifierKeys::leftButtonModifier);
    for (int dy = 4; dy <= 40; dy += 4)
        testing_support::sendMouse(peer(), from - juce::Point<float>(0.0f, float(dy)),
                                   juce::ModifierKeys::leftButtonModifier);
    testing_support::sendMouse(peer(), from - juce::Point<float>(0.0f, 40.0f), 0);
    ASSERT_TRUE(until([&] { return double(effectsNode(5)[pitchShiftSemitones]) != 7.0; }));
    settle();
    const double semitones = effectsNode(5)[pitchShiftSemitones];
    EXPECT_EQ(semitones, std::round(semitones));
    EXPECT_GT(semitones, 7.0);
    EXPECT_EQ(pitch.valueLabel.getText(), PitchShiftInterface::readoutText(float(semitones)));
    grab("voice-effects-pitch.png");

    // The console's 0.8: the Reverb tab shows the large hall, nothing back.
    effectsNode(5).setProperty(reverbModel, 0.8, nullptr);
    ASSERT_TRUE(settleWith(*console));
    console->clearReceivedMessages();
    clickCentre(*panel.tabs[0]);
    ASSERT_TRUE(until([&] { return panel.editors[0]->isShowing(); }));
    auto& reverb = dynamic_cast<ReverbInterface&>(*panel.editors[0]);
    EXPECT_EQ(reverb.modelName().getText(), "LARGE HALL");
    EXPECT_EQ(reverb.knob(ChannelReverb::size).getValue(), 4.0);
    settle();
    EXPECT_TRUE(console->receivedMessages().empty());

    // Done, then Escape after reopening: hidden, the page usable again.
    clickCentre(*panel.done);
    ASSERT_TRUE(until([&] { return !popup.isVisible(); }));
    EXPECT_EQ(main->editedEffect.get(), noEffectEdited);
    EXPECT_TRUE(engine->interactionEnabled.get());
    main->editedEffect.set(EffectType(3));
    ASSERT_TRUE(until([&] { return popup.isShowing() && popup.hasKeyboardFocus(true); }));
    peer().handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(until([&] { return !popup.isVisible(); }));
    EXPECT_EQ(main->editedEffect.get(), noEffectEdited);
    EXPECT_TRUE(engine->interactionEnabled.get());
    main->editedEffect.set(EffectType(3));
    EXPECT_TRUE(until([&] { return popup.isShowing() && panel.editors[3]->isShowing(); })) << "reopens on it";
    main->editedEffect.set(noEffectEdited);
}

// The popup open on an effect pad and nothing changing: no timer of the
// panel or its editors wakes the message thread, beside the pads view with
// the popup closed. Counted as scripts/wakeups counts, side by side.
TEST_F(VoiceEffectsInProgram, TheOpenPopupAtRestWakesTheMessageThreadNoMoreThanThePadsView)
{
    plugConsole(consoleTree());
    ASSERT_TRUE(openPadsOn(5));
    auto& popup = *main->effectsPopup;
    constexpr int seconds = 4;
    testing_support::pumpFlushing(backend, 4, 250);
    const auto closed = testing_support::idleWakeups(seconds);
    main->editedEffect.set(EffectType(3));
    ASSERT_TRUE(until([&] { return popup.isShowing(); }));
    testing_support::pumpFlushing(backend, 4, 250);
    const auto open = testing_support::idleWakeups(seconds);
    for (const auto& [key, r] : { std::pair { "popup_closed", closed }, std::pair { "popup_open", open } })
    {
        RecordProperty(std::string(key) + "_message_thread", std::to_string(r.messageThread));
        std::cout << key << ": " << r.process << " wake-ups/s in the process, " << r.messageThread
                  << " on the message thread\n";
    }
    EXPECT_LE(open.messageThread, closed.messageThread + testing_support::idleWakeupNoise);
    main->editedEffect.set(noEffectEdited);
}

// Two hundred rounds of opening, switching pads and effects and console
// changes, then the main window closed with the popup open: under the
// address sanitizer, no editor, look-and-feel or record outlives another.
TEST_F(VoiceEffectsInProgram, TwoHundredRoundsOfPadsEffectsAndConsoleChangesThenTheWindowClosedWithThePopupOpen)
{
    auto tree = consoleTree();
    // Pad 6 a second effect pad.
    for (auto pad : tree.getChildWithName(SOUNDPADS))
        if (int(pad[padIdx]) == 6)
            pad.setProperty(padType, 2, nullptr);
    plugConsole(tree);
    ASSERT_TRUE(openPadsOn(5));
    auto& popup = *main->effectsPopup;
    auto& panel = *popup.content;
    const juce::Identifier* switches[] = { &reverbOn, &echoOn, &robotOn, &voiceDisguiseOn, &pitchShiftOn };
    for (int round = 0; round < 200; ++round)
    {
        const int pad = round % 2 == 0 ? 6 : 5;
        if (!popup.isVisible())
            main->editedEffect.set(EffectType(round % 6));
        main->editedPad.set(pad);
        clickCentre(*panel.tabs[size_t((round * 7) % 6)]);
        effectsNode(pad).setProperty(*switches[round % 5], round % 3 == 0, nullptr);
        effectsNode(pad).setProperty(robotMix, double(round % 4) / 3.0, nullptr);
        testing_support::pumpFlushing(backend, 1, 5);
        if (round % 25 == 24)
            clickCentre(*panel.done);
    }
    EXPECT_EQ(console->counters().changesRefused, 0u);
    main->editedEffect.set(EffectType(2));
    ASSERT_TRUE(until([&] { return popup.isShowing(); }));
    app->mainWindowObject()->closeButtonPressed();
    settle();
}
