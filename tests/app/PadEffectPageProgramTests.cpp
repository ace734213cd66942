// The effect pad page through the running program: a fake console picked,
// its pads view opened from the home tile in transfer mode, an effect pad's
// tile clicked; its trigger mode, input and effect buttons clicked through
// the window's peer and read back from the console's tree, the console's
// switches shown; the window grabbed from the X server. The three models'
// forms of the page.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/PadsOnDesk.h"

#include "app/main/MainComponent.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "session/PadAssigner.h"
#include "sync/tree/Vocabulary.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/PadBankPanel.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/pads/PadsFXPage.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace SyncIds;

class EffectPadInProgram : public app_test::PadsOnDesk
{
protected:
    EffectPadInProgram() : PadsOnDesk("MXS-FX") {}

    // In transfer mode; pad n a momentary effect pad on input 0 with all
    // its effects off.
    static juce::ValueTree consoleTree(int n)
    {
        auto tree = restingPadsTree(true);
        auto pads = tree.getChildWithName(SOUNDPADS);
        pads.removeAllChildren(nullptr);
        juce::ValueTree pad(PAD);
        pad.setProperty(padIdx, n, nullptr)
            .setProperty(padType, 2, nullptr)
            .setProperty(padName, "Effect", nullptr)
            .setProperty(padEffectTriggerMode, 0, nullptr)
            .setProperty(padEffectInput, 0, nullptr)
            .setProperty(padActive, false, nullptr);
        pads.appendChild(pad, nullptr);
        auto fx = tree.getChildWithName(PADEFFECTS);
        auto node = fx.getChild(0).createCopy();
        fx.removeAllChildren(nullptr);
        node.setProperty("effectsIdx", n, nullptr);
        for (const char* on : { "reverbOn", "echoOn", "distortionOn", "robotOn", "voiceDisguiseOn", "pitchShiftOn" })
            node.setProperty(on, false, nullptr);
        fx.appendChild(node, nullptr);
        return tree;
    }


    // The console plugged and picked, its pads view opened, pad n's tile
    // clicked: the effect page, once it shows.
    PadsFXPage* openEffectPad(std::uint16_t productId, std::uint16_t release, int n)
    {
        plugConsole(consoleTree(n), productId, release);
        if (openPadsView() == nullptr)
            return nullptr;
        auto& editor = *page().padEditorPage;
        if (!selectPadTile(n))
            return nullptr;
        if (!until([&] { return editor.fxPage != nullptr && editor.fxPage->isShowing(); }))
            return nullptr;
        return editor.fxPage.get();
    }
};

} // namespace

// The flagship: Latching reaches the console and the pad is active; an
// input button writes its input; Echo asks for its editor; the console's
// echo switch lights the button.
TEST_F(EffectPadInProgram, TheFlagshipsEffectPadIsSetThroughItsPage)
{
    auto* fx = openEffectPad(48, 0x0160, 7);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(typeid(*fx), typeid(PadsFXPageMXS));
    ASSERT_EQ(fx->inputButtons.size(), 4u);
    for (auto& b : fx->inputButtons)
        EXPECT_TRUE(b->isShowing());
    EXPECT_EQ(main->editedPad.get(), 7);
    ASSERT_TRUE(until([&] { return fx->momentaryButton->selected; }));

    clickCentre(*fx->latchingButton);
    ASSERT_TRUE(until([&] { return int(consolePad(7)[padEffectTriggerMode]) == 1; }));
    ASSERT_TRUE(until([&] { return bool(consolePad(7)[padActive]); }));
    ASSERT_TRUE(until([&] { return fx->latchingButton->selected && !fx->momentaryButton->selected; }));

    clickCentre(*fx->inputButtons[2]);
    ASSERT_TRUE(until([&] { return int(consolePad(7)[padEffectInput]) == 2; }));
    ASSERT_TRUE(until([&] { return fx->inputButtons[2]->isOn && !fx->inputButtons[0]->isOn; }));

    grab("effect-pad-page.png");
    EXPECT_EQ(main->editedEffect.get(), noEffectEdited);
    clickCentre(*fx->effectButtons[1]);
    EXPECT_EQ(int(main->editedEffect.get()), 1);
    EXPECT_FALSE(fx->effectButtons[1]->isOn) << "lit by the console's switch alone";

    for (const auto& c : console->tree().getChildWithName(PADEFFECTS))
        if (int(c.getProperty("effectsIdx", -1)) == 7)
            juce::ValueTree(c).setProperty("echoOn", true, nullptr);
    ASSERT_TRUE(until([&] { return fx->effectButtons[1]->isOn; }));
    grab("effect-pad-page-editor-asked.png");
}

// The compact console's page has two inputs, the streaming console's none.
TEST_F(EffectPadInProgram, TheCompactPageHasTwoInputs)
{
    auto* fx = openEffectPad(79, 0x0160, 1);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(typeid(*fx), typeid(PadsFXPageCompact));
    ASSERT_EQ(fx->inputButtons.size(), 2u);
    clickCentre(*fx->inputButtons[1]);
    ASSERT_TRUE(until([&] { return int(consolePad(1)[padEffectInput]) == 1; }));
    grab("effect-pad-page-compact.png");
}

TEST_F(EffectPadInProgram, TheStreamingPageHasNoInputs)
{
    auto* fx = openEffectPad(56, 0x0115, 1);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(typeid(*fx), typeid(PadsFXPageTidel));
    EXPECT_TRUE(fx->inputButtons.empty());
    clickCentre(*fx->latchingButton);
    ASSERT_TRUE(until([&] { return int(consolePad(1)[padEffectTriggerMode]) == 1; }));
    grab("effect-pad-page-streaming.png");
}
