// A mixer pad's action and the console's ducking depth through the running
// program: the fake flagship console picked, its pads view opened and put
// into transfer mode, a mixer pad's tile clicked; "Fade In/Out" and then
// "Ducking" clicked on the mode strip, which eases on the engine's clock;
// the depth typed into its field and read from the console's own tree; the
// console's own change shown and not sent back. The window grabbed.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/PadsOnDesk.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/main/MainComponent.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tools/FakeConsole.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/PadBankPanel.h"
#include "ui/console/pads/CensorPage.h"
#include "ui/console/pads/DraggableValueLabel.h"
#include "ui/console/pads/MixerFadePage.h"
#include "ui/console/pads/PadsMixerPage.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using testing_support::pumpFlushingUntil;

constexpr int mixerPad = 5;

class MixerPadInProgram : public app_test::PadsOnDesk
{
protected:
    MixerPadInProgram() : PadsOnDesk("MXS-MIXER") {}

    // Pad 5 a mixer pad (censoring unless told), the others empty; the
    // depth -1.5; in transfer mode when told.
    static juce::ValueTree consoleTree(int mode = 0, bool transferring = false, int n = mixerPad)
    {
        auto tree = restingPadsTree(transferring);
        tree.getOrCreateChildWithName(DUCKER, nullptr).setProperty(duckerDepth, -1.5, nullptr);
        auto pads = tree.getChildWithName(SOUNDPADS);
        pads.removeAllChildren(nullptr);
        juce::ValueTree pad(PAD);
        pad.setProperty(padIdx, n, nullptr)
            .setProperty(padType, 3, nullptr)
            .setProperty(padName, "Mixer6", nullptr)
            .setProperty(padMixerMode, mode, nullptr)
            .setProperty(padMixerTriggerMode, 0, nullptr)
            .setProperty(padMixerCensorCustom, false, nullptr)
            .setProperty(padActive, false, nullptr)
            .setProperty(padColourIndex, 2, nullptr);
        pads.appendChild(pad, nullptr);
        return tree;
    }

    juce::var consoleDepth() { return console->tree().getChildWithName(DUCKER)[duckerDepth]; }

    // The console plugged in transfer mode and picked, its pads view opened,
    // the mixer pad's tile clicked: the mixer page, once it shows.
    PadsMixerPage* openMixerPad(std::uint16_t productId, std::uint16_t release, int mode, int n = mixerPad)
    {
        plugConsole(consoleTree(mode, true, n), productId, release);
        if (openPadsView() == nullptr)
            return nullptr;
        auto& editor = *page().padEditorPage;
        if (!selectPadTile(n))
            return nullptr;
        if (!until([&] { return editor.mixerPage != nullptr && editor.mixerPage->isShowing(); }))
            return nullptr;
        return editor.mixerPage.get();
    }
};

} // namespace

TEST_F(MixerPadInProgram, TheDuckingItemAndTheDepthReachTheConsole)
{
    plugConsole(consoleTree());
    ASSERT_NE(openPadsView(), nullptr);
    auto& editor = *page().padEditorPage;
    ASSERT_TRUE(until([&] { return editor.modeOverlay.isShowing(); }));
    clickCentre(editor.modeOverlay.continueButton);
    ASSERT_TRUE(until([&] { return int(console->tree().getChildWithName(SYSTEM)[transferModeType]) == 2; }));
    ASSERT_TRUE(until([&] { return !editor.modeOverlay.isVisible(); }));

    auto& bank = *editor.bankView;
    ASSERT_TRUE(until([&] { return bank.tiles.size() == 8 && bank.tiles[mixerPad]->isShowing(); }));
    clickCentre(*bank.tiles[mixerPad]);
    ASSERT_NE(editor.mixerPage, nullptr);
    auto& mixer = *editor.mixerPage;
    ASSERT_TRUE(until([&] { return main->editedPad.get() == mixerPad && mixer.isShowing(); }));
    ASSERT_TRUE(until([&] { return mixer.censorPage->isShowing(); }));
    auto* strip = dynamic_cast<MixModeSelectorMXS*>(mixer.selector.get());
    ASSERT_NE(strip, nullptr);
    auto& items = strip->items;

    // The strip shows Censor in the middle: Fade In/Out at its right, only
    // its left end in view; the choice eases it to the middle.
    click(*items[2], { 20, 48 });
    ASSERT_TRUE(until([&] { return int(consolePad(mixerPad)[padMixerMode]) == 2; }));
    ASSERT_TRUE(until([&] { return mixer.fadePage->isShowing() && strip->isMoving(); }));
    ASSERT_TRUE(until([&] { return !strip->isMoving(); }, testing_support::boundedWaitMs(5000)))
        << "no easing left running";
    EXPECT_EQ(items[2]->getX() + 81 - strip->viewport.getViewPositionX(), strip->getWidth() / 2);

    // Ducking's left end now in view.
    click(*items[4], { 15, 48 });
    ASSERT_TRUE(until([&] { return int(consolePad(mixerPad)[padMixerMode]) == 4; }));
    auto& depth = *mixer.depthField;
    ASSERT_TRUE(until([&] { return depth.isShowing() && depth.getText() == "-1.5"; }));
    ASSERT_TRUE(until([&] { return !strip->isMoving(); }, testing_support::boundedWaitMs(5000)));

    // Typed: a double click, "-6.5", Return.
    const auto middle = at(depth, depth.getLocalBounds().getCentre()).toFloat();
    for (int i = 0; i < 2; ++i)
    {
        testing_support::sendMouse(peer(), middle, juce::ModifierKeys::leftButtonModifier);
        testing_support::sendMouse(peer(), middle, 0);
    }
    ASSERT_TRUE(until([&] { return depth.getCurrentTextEditor() != nullptr; }));
    depth.getCurrentTextEditor()->selectAll();
    peer().handleKeyPress(juce::KeyPress(juce::KeyPress::deleteKey));
    for (const auto c : juce::String("-6.5"))
        peer().handleKeyPress(juce::KeyPress(int(c), {}, c));
    peer().handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(until([&] { return double(consoleDepth()) == -6.5; })) << consoleDepth().toString();
    grab("mixer-pad-ducking.png");

    // The console's own change: shown, nothing sent back.
    idleFor(200);
    console->clearReceivedMessages();
    console->tree().getChildWithName(DUCKER).setProperty(duckerDepth, -3.0, nullptr);
    ASSERT_TRUE(until([&] { return depth.getText() == "-3.0"; }));
    idleFor(300);
    EXPECT_TRUE(console->receivedMessages().empty());
    EXPECT_EQ(double(consoleDepth()), -3.0);
}

// The Compact's back-channel page has channels 1 and 2; channel 2 clicked
// reaches the console and lights when it comes back.
TEST_F(MixerPadInProgram, TheCompactsBackChannelHasTwoChannels)
{
    auto* mixer = openMixerPad(79, 0x0160, 3);
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(typeid(*mixer), typeid(PadsMixerPageCompact));
    ASSERT_NE(mixer->backChannel, nullptr);
    ASSERT_TRUE(until([&] { return mixer->backChannel->isShowing(); }));
    auto& channels = mixer->backChannel->buttons;
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_TRUE(channels[0]->active);
    EXPECT_FALSE(channels[1]->active);
    clickCentre(*channels[1]);
    ASSERT_TRUE(until([&] { return bool(consolePad(mixerPad)[padMixerBackChannelMic2]); }));
    ASSERT_TRUE(until([&] { return channels[1]->active; }));
    // The strip eased Back Channel to its middle.
    auto* strip = dynamic_cast<MixModeSelectorMXS*>(mixer->selector.get());
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(until([&] { return !strip->isMoving(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(strip->items[3]->getX() + 81 - strip->viewport.getViewPositionX(), strip->getWidth() / 2);
    grab("mixer-pad-back-channel-compact.png");
}

// The streaming console: no back-channel page, three fixed items (censor,
// fade, ducking); Ducking clicked reaches the console.
TEST_F(MixerPadInProgram, TheStreamingConsoleHasThreeFixedModes)
{
    auto* mixer = openMixerPad(56, 0x0115, 0, 1);
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(typeid(*mixer), typeid(PadsMixerPageTidel));
    EXPECT_EQ(mixer->backChannel, nullptr);
    ASSERT_NE(dynamic_cast<MixModeSelectorTidel*>(mixer->selector.get()), nullptr);
    auto& items = mixer->selector->items;
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(items[i]->mode, int(2 * i));
        EXPECT_TRUE(items[i]->isShowing());
    }
    ASSERT_TRUE(until([&] { return items[0]->selected; }));
    clickCentre(*items[2]);
    ASSERT_TRUE(until([&] { return int(consolePad(1)[padMixerMode]) == 4; }));
    ASSERT_TRUE(until([&] { return items[2]->selected && mixer->depthField->isShowing(); }));
    grab("mixer-pad-streaming.png");
}
