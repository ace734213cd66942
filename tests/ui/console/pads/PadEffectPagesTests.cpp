// The effect pad page and the fade page in a window on the virtual
// display, on pad records over a simulated console: trigger modes, input and
// effect buttons, the draggable number field, fade times and the exclusion
// switch, the models' layouts and colours; clicks, drags, wheel and keys
// through the peer.
#include "tests/session/PadConsoleFixture.h"

#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/pads/DraggableValueLabel.h"
#include "ui/console/pads/MixerFadePage.h"
#include "ui/console/pads/PadsFXPage.h"

#include <gtest/gtest.h>

namespace pad_pages_test {
namespace {

using namespace SyncIds;
using drawing::near;
using testing_support::pumpFor;
using R = juce::Rectangle<int>;

// Effect pads 2 (momentary, input 1, echo on), 3 (latching, active) and 4
// (no effect settings); pad 6 a fade pad.
juce::ValueTree effectPadsTree()
{
    auto t = hidsim::FakeConsole::makeConsoleTree(7);
    auto pads = t.getChildWithName(SOUNDPADS);
    pads.removeAllChildren(nullptr);
    const struct
    {
        int pad, type, trigger, input;
        bool active;
    } rows[] = { { 2, 2, 0, 1, false }, { 3, 2, 1, 0, true }, { 4, 2, 0, 2, false }, { 6, 3, 0, 0, false } };
    for (const auto& r : rows)
    {
        juce::ValueTree pad(PAD);
        pad.setProperty(padIdx, r.pad, nullptr)
            .setProperty(padType, r.type, nullptr)
            .setProperty(padName, "Pad_" + juce::String(r.pad), nullptr)
            .setProperty(padEffectTriggerMode, r.trigger, nullptr)
            .setProperty(padEffectInput, r.input, nullptr)
            .setProperty(padActive, r.active, nullptr)
            .setProperty(padMixerMode, 2, nullptr)
            .setProperty(padMixerFadeOutSeconds, 1.0, nullptr)
            .setProperty(padMixerFadeInSeconds, 2.0, nullptr)
            .setProperty(padMixerFadeExcludeHost, false, nullptr);
        pads.appendChild(pad, nullptr);
    }
    auto fx = t.getChildWithName(PADEFFECTS);
    const auto model = fx.getChild(0).createCopy();
    fx.removeAllChildren(nullptr);
    for (const int pad : { 2, 3 })
    {
        auto node = model.createCopy();
        node.setProperty("effectsIdx", pad, nullptr);
        for (const char* on : { "reverbOn", "echoOn", "distortionOn", "robotOn", "voiceDisguiseOn", "pitchShiftOn" })
            node.setProperty(on, pad == 2 && juce::String(on) == "echoOn", nullptr);
        fx.appendChild(node, nullptr);
    }
    return t;
}

enum class Model
{
    flagship,
    compact,
    streaming
};

class PadPages : public pad_test::PadConsoleFixture
{
protected:
    PadPages() : PadConsoleFixture(effectPadsTree()) {}

    void SetUp() override
    {
        plugConsole("MXS-E");
        if (HasFatalFailure())
            return;
        pads = std::make_unique<MxSyncTypes::SoundPads>(session->GetSyncClient());
        ASSERT_TRUE(until([&] { return pads->size() == 4; }));
    }
    void TearDown() override
    {
        window.removeAllChildren();
        fx.reset();
        pads.reset();
    }

    juce::ValueTree consolePad(int n)
    {
        for (const auto& c : console->tree().getChildWithName(SOUNDPADS))
            if (int(c.getProperty(padIdx, -1)) == n)
                return c;
        return {};
    }
    juce::ValueTree consoleEffects(int n)
    {
        for (const auto& c : console->tree().getChildWithName(PADEFFECTS))
            if (int(c.getProperty("effectsIdx", -1)) == n)
                return c;
        return {};
    }
    PadsFXPage& makeFx(Model m, int width = 616, int height = 516)
    {
        auto& client = session->GetSyncClient();
        if (m == Model::streaming)
            fx = std::make_unique<PadsFXPageTidel>(*pads, selectedPad, effect, client);
        else
        {
            std::unique_ptr<PadsFXPageMx> mx;
            if (m == Model::flagship)
                mx = std::make_unique<PadsFXPageMXS>(*pads, selectedPad, effect, client);
            else
                mx = std::make_unique<PadsFXPageCompact>(*pads, selectedPad, effect, client);
            mx->AddInputButtons(m == Model::flagship ? 4 : 2);
            fx = std::move(mx);
        }
        fx->setBounds(0, 0, width, height);
        return *fx;
    }
    void show(juce::Component& c)
    {
        ASSERT_TRUE(window.showOnDisplay());
        window.addAndMakeVisible(c);
        pumpFor(50);
    }
    void click(juce::Component& c) { window.click(window.grabPoint(c, c.getLocalBounds().getCentre())); }
    // A left-button drag of dy pixels from the middle of c, in four moves.
    void drag(juce::Component& c, float dy)
    {
        auto* peer = window.getPeer();
        const auto from = window.grabPoint(c, c.getLocalBounds().getCentre()).toFloat();
        testing_support::sendMouse(*peer, from, 0);
        testing_support::sendMouse(*peer, from, left);
        for (int step = 1; step <= 4; ++step)
            testing_support::sendMouse(*peer, from + juce::Point<float>(0.0f, dy * float(step) / 4.0f), left);
        testing_support::sendMouse(*peer, from + juce::Point<float>(0.0f, dy), 0);
    }
    void wheel(juce::Component& c, juce::Point<int> inC, float dy)
    {
        auto* peer = window.getPeer();
        const auto at = window.grabPoint(c, inC).toFloat();
        testing_support::sendMouse(*peer, at, 0);
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, at, juce::Time::currentTimeMillis(),
                               { 0.0f, dy, false, false, false });
    }
    // Double-click, the keys as typed; Return unless told otherwise. Gives
    // the editor's text before Return.
    juce::String type(juce::Label& field, const juce::String& text, bool commit = true)
    {
        auto* peer = window.getPeer();
        const auto at = window.grabPoint(field, field.getLocalBounds().getCentre()).toFloat();
        for (int i = 0; i < 2; ++i)
        {
            testing_support::sendMouse(*peer, at, left);
            testing_support::sendMouse(*peer, at, 0);
        }
        if (!testing_support::pumpUntil([&] { return field.getCurrentTextEditor() != nullptr; }))
            return "no editor";
        auto* editor = field.getCurrentTextEditor();
        editor->selectAll();
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::deleteKey));
        for (const auto c : text)
            peer->handleKeyPress(juce::KeyPress(int(c), {}, c));
        const auto typed = editor->getText();
        if (commit)
            peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        pumpFor(20);
        return typed;
    }
    static constexpr int left = juce::ModifierKeys::leftButtonModifier;

    std::unique_ptr<MxSyncTypes::SoundPads> pads;
    Property_Base<int> selectedPad { -1 };
    Property_Base<EffectType> effect { noEffectEdited };
    std::unique_ptr<PadsFXPage> fx;
    window_testing::HostWindow window { 0xFF212121, 616, 516 };
};

std::vector<bool> litOf(const std::vector<std::unique_ptr<DeviceConfigButton>>& buttons)
{
    std::vector<bool> v;
    for (const auto& b : buttons)
        v.push_back(b->isOn);
    return v;
}

std::vector<bool> litOf(const PadsFXPage& p)
{
    std::vector<bool> v;
    for (const auto& b : p.effectButtons)
        v.push_back(b->isOn);
    return v;
}

} // namespace

// The trigger row at three widths and the three models' grids at 616 x 516.
TEST_F(PadPages, EffectPageLayouts)
{
    struct Row
    {
        int width;
        R momentary, latching;
    };
    for (const auto& r :
         { Row { 596, { 298, 28, 280, 46 }, { 18, 28, 280, 46 } },
           Row { 400, { 102, 28, 280, 46 }, { 18, 28, 84, 46 } },
           Row { 616, { 318, 28, 280, 46 }, { 18, 28, 280, 46 } }, Row { 20, { 18, 28, 0, 46 }, { 18, 28, 0, 46 } } })
    {
        SCOPED_TRACE(r.width);
        auto& p = makeFx(Model::flagship, r.width, 516);
        EXPECT_EQ(p.momentaryButton->getBounds(), r.momentary);
        EXPECT_EQ(p.latchingButton->getBounds(), r.latching);
    }

    struct Grid
    {
        Model model;
        std::vector<R> inputs;
        R separator, group;
        R reverb, reverbCaption, pitch, pitchCaption;
    };
    const Grid grids[] = {
        { Model::flagship,
          { { 95, 115, 62, 62 }, { 216, 115, 62, 62 }, { 337, 115, 62, 62 }, { 458, 115, 62, 62 } },
          { 98, 219, 420, 2 },
          { 126, 371, 364, 75 },
          { 126, 277, 121, 62 },
          { 126, 339, 121, 17 },
          { 368, 356, 122, 60 },
          { 368, 416, 122, 20 } },
        { Model::compact,
          { { 216, 115, 62, 62 }, { 337, 115, 62, 62 } },
          { 98, 219, 420, 2 },
          { 126, 371, 364, 75 },
          { 126, 277, 121, 62 },
          { 126, 339, 121, 17 },
          { 368, 356, 122, 60 },
          { 368, 416, 122, 20 } },
        { Model::streaming,
          {},
          {},
          { 108, 297, 400, 114 },
          { 108, 163, 133, 82 },
          { 108, 245, 133, 20 },
          { 374, 299, 134, 82 },
          { 374, 381, 134, 20 } },
    };
    for (const auto& g : grids)
    {
        SCOPED_TRACE(int(g.model));
        auto& p = makeFx(g.model);
        ASSERT_EQ(p.inputButtons.size(), g.inputs.size());
        for (size_t i = 0; i < g.inputs.size(); ++i)
        {
            EXPECT_EQ(p.inputButtons[i]->getBounds(), g.inputs[i]) << i;
            EXPECT_TRUE(p.inputButtons[i]->isVisible());
            EXPECT_EQ(p.inputButtons[i]->getDescription(), "Input " + juce::String(i + 1) + " effects");
        }
        EXPECT_EQ(p.separatorArea, g.separator);
        EXPECT_EQ(p.groupArea, g.group);
        EXPECT_EQ(p.effectButtons[0]->getBounds(), g.reverb);
        EXPECT_EQ(p.captions[0].getBounds(), g.reverbCaption);
        EXPECT_EQ(p.effectButtons[5]->getBounds(), g.pitch);
        EXPECT_EQ(p.captions[5].getBounds(), g.pitchCaption);
        // The middle column starts a third of the grid in.
        EXPECT_EQ(p.effectButtons[1]->getX() - p.effectButtons[0]->getX(), g.model == Model::streaming ? 133 : 121);
    }
}

// The selected pad's trigger mode and effects as drawn: Momentary light
// with a dark caption, Latching dark with a white one, Echo lit green,
// the plate and separator in 0xFF2B2B2B.
TEST_F(PadPages, EffectPageDrawsTheModeAndTheLitEffects)
{
    selectedPad.set(2);
    auto& p = makeFx(Model::flagship);
    ASSERT_TRUE(until([&] { return p.effectButtons[1]->isOn; }));
    EXPECT_TRUE(p.momentaryButton->selected);
    EXPECT_FALSE(p.latchingButton->selected);
    EXPECT_EQ(p.momentaryButton->label.findColour(juce::Label::textColourId).getARGB(), 0xFF131313u);
    EXPECT_EQ(p.latchingButton->label.findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(p.momentaryButton->getDescription(), "Momentary");
    EXPECT_EQ(p.latchingButton->getDescription(), "Latching");
    EXPECT_EQ(p.momentaryButton->label.getAccessibilityHandler(), nullptr);
    EXPECT_EQ(p.captions[2].getText(), "Megaphone");
    EXPECT_EQ(p.effectButtons[4]->getDescription(), "Disguise");
    EXPECT_EQ(litOf(p.inputButtons), (std::vector<bool> { false, true, false, false }));

    auto shot = drawing::snapshot(p);
    testing_support::keepScreenshot(shot, "fx-page-mxs.png");
    struct Probe
    {
        int x, y;
        juce::uint32 argb;
        int tolerance;
    };
    const Probe probes[] = {
        { 330, 28, 0xFFDDDDDD, 3 },  { 330, 73, 0xFF9D9D9D, 3 }, // Momentary, selected
        { 30, 28, 0xFF2D2D2D, 3 },   { 30, 73, 0xFF696969, 3 },  // Latching
        { 307, 279, 0xFF24FF00, 4 },                             // Echo's rim, lit
        { 186, 279, 0x00000000, 0 },                             // Reverb's, unlit: transparent
        { 100, 219, 0xFF2B2B2B, 0 },                             // separator
        { 130, 380, 0x802B2B2B, 2 },                             // the group's plate
    };
    for (const auto& pr : probes)
        EXPECT_TRUE(near(shot.getPixelAt(pr.x, pr.y), pr.argb, pr.tolerance))
            << pr.x << "," << pr.y << " " << drawing::hex(shot.getPixelAt(pr.x, pr.y));

    show(p);
    window.save(window.grab(), "fx-page-mxs-window.png");
    window.removeAllChildren();

    // The streaming form: no separator, the plate alone.
    auto& tidel = makeFx(Model::streaming);
    auto tshot = drawing::snapshot(tidel);
    testing_support::keepScreenshot(tshot, "fx-page-tidel.png");
    EXPECT_TRUE(near(tshot.getPixelAt(112, 380), 0x802B2B2B, 2)) << drawing::hex(tshot.getPixelAt(112, 380));
    EXPECT_EQ(tshot.getPixelAt(100, 221).getAlpha(), 0);
}

// Effect buttons follow the console's switches alone: a click asks for the
// editor (once for two presses) and lights nothing.
TEST_F(PadPages, EffectButtonsLightFromTheirSwitchesAndAskForTheEditor)
{
    selectedPad.set(2);
    auto& p = makeFx(Model::flagship);
    show(p);
    ASSERT_TRUE(until([&] { return p.effectButtons[1]->isOn; }));
    int emitted = 0;
    sigslot::scoped_connection c = effect.changed.connect([&](EffectType) { ++emitted; });
    click(*p.effectButtons[1]);
    click(*p.effectButtons[1]);
    EXPECT_EQ(int(effect.get()), 1);
    EXPECT_EQ(emitted, 1);
    click(*p.effectButtons[3]);
    EXPECT_EQ(int(effect.get()), 3);
    pumpFor(50);
    EXPECT_EQ(litOf(p), (std::vector<bool> { false, true, false, false, false, false }));

    consoleEffects(2).setProperty("robotOn", true, nullptr).setProperty("echoOn", false, nullptr);
    ASSERT_TRUE(until([&] { return litOf(p) == std::vector<bool> { false, false, false, true, false, false }; }));
    // Another pad's switches do not reach this page.
    consoleEffects(3).setProperty("reverbOn", true, nullptr);
    pumpFor(100);
    EXPECT_FALSE(p.effectButtons[0]->isOn);
}

// Latching on a latching pad writes nothing; on a momentary one it writes
// 1, and the echo makes the pad active. Momentary writes 0 back.
TEST_F(PadPages, TriggerModeClicksWriteOnlyChanges)
{
    selectedPad.set(3);
    auto& p = makeFx(Model::flagship);
    show(p);
    settle();
    console->clearReceivedMessages();
    click(*p.latchingButton);
    // No write of the same value pending either (the tree would drop it).
    EXPECT_FALSE(pads->GetPad(3)->padEffectTriggerMode.isUpdatePending());
    pumpFor(150);
    EXPECT_TRUE(console->receivedMessages().empty());
    EXPECT_TRUE(p.latchingButton->selected);

    selectedPad.set(2);
    ASSERT_TRUE(p.momentaryButton->selected);
    click(*p.latchingButton);
    ASSERT_TRUE(until([&] { return int(consolePad(2)[padEffectTriggerMode]) == 1; }));
    ASSERT_TRUE(until([&] { return bool(consolePad(2)[padActive]); }));
    EXPECT_TRUE(p.latchingButton->selected);
    EXPECT_FALSE(p.momentaryButton->selected);
    click(*p.momentaryButton);
    ASSERT_TRUE(until([&] { return int(consolePad(2)[padEffectTriggerMode]) == 0; }));
    ASSERT_TRUE(until([&] { return p.momentaryButton->selected; }));
}

// An input button writes its input even when the pad holds it (the tree
// then sends nothing on: the write shows as one pending); the fifth and
// later positions all mean input 3.
TEST_F(PadPages, InputButtonsWriteTheirInputEveryTime)
{
    selectedPad.set(2);
    auto& p = dynamic_cast<PadsFXPageMx&>(makeFx(Model::compact));
    show(p);
    pumpFor(100);
    ASSERT_EQ(litOf(p.inputButtons), (std::vector<bool> { false, true }));
    auto& input = pads->GetPad(2)->padEffectInput;
    ASSERT_FALSE(input.isUpdatePending());
    click(*p.inputButtons[1]);
    EXPECT_TRUE(input.isUpdatePending());
    EXPECT_EQ(input.Get(), 1);

    click(*p.inputButtons[0]);
    ASSERT_TRUE(until([&] { return int(consolePad(2)[padEffectInput]) == 0; }));
    ASSERT_TRUE(until([&] { return litOf(p.inputButtons) == std::vector<bool> { true, false }; }));

    // Five buttons: the last two both choose, and light for, input 3.
    p.AddInputButtons(3);
    consolePad(2).setProperty(padEffectInput, 3, nullptr);
    ASSERT_TRUE(until([&] { return litOf(p.inputButtons) == std::vector<bool> { false, false, false, true, true }; }));
}

// Selecting no pad leaves the buttons as they were and makes clicks do
// nothing; a pad without effect settings leaves the six as they were.
TEST_F(PadPages, WithoutAPadOrEffectSettingsButtonsStayAsTheyWere)
{
    selectedPad.set(2);
    auto& p = dynamic_cast<PadsFXPageMx&>(makeFx(Model::flagship));
    show(p);
    ASSERT_TRUE(until([&] { return p.effectButtons[1]->isOn; }));
    selectedPad.set(-1);
    EXPECT_TRUE(p.momentaryButton->selected);
    EXPECT_EQ(litOf(p.inputButtons), (std::vector<bool> { false, true, false, false }));
    EXPECT_EQ(litOf(p), (std::vector<bool> { false, true, false, false, false, false }));
    console->clearReceivedMessages();
    click(*p.latchingButton);
    click(*p.inputButtons[2]);
    click(*p.effectButtons[0]);
    pumpFor(150);
    EXPECT_TRUE(console->receivedMessages().empty());
    EXPECT_EQ(effect.get(), noEffectEdited);

    selectedPad.set(4);
    EXPECT_EQ(litOf(p.inputButtons), (std::vector<bool> { false, false, true, false }));
    EXPECT_EQ(litOf(p), (std::vector<bool> { false, true, false, false, false, false }));
    // Pad 2's switches no longer reach it.
    consoleEffects(2).setProperty("echoOn", false, nullptr);
    pumpFor(100);
    EXPECT_TRUE(p.effectButtons[1]->isOn);
}

// Trigger modes and inputs the console should not send light nothing and
// write nothing back.
TEST_F(PadPages, UnknownTriggerModesAndInputsSelectNothing)
{
    selectedPad.set(2);
    auto& p = dynamic_cast<PadsFXPageMx&>(makeFx(Model::flagship));
    show(p);
    settle();
    console->clearReceivedMessages();
    consolePad(2).setProperty(padEffectTriggerMode, 7, nullptr).setProperty(padEffectInput, 9, nullptr);
    ASSERT_TRUE(until([&] { return !p.momentaryButton->selected; }));
    EXPECT_FALSE(p.latchingButton->selected);
    ASSERT_TRUE(until([&] { return litOf(p.inputButtons) == std::vector<bool>(4, false); }));
    consolePad(2).setProperty(padEffectInput, -1, nullptr);
    pumpFor(150);
    EXPECT_EQ(litOf(p.inputButtons), std::vector<bool>(4, false));
    EXPECT_TRUE(console->receivedMessages().empty());
    EXPECT_FALSE(bool(consolePad(2)[padActive]));
}

TEST(NumberText, OnlyPlainDecimalsAreValid)
{
    const std::pair<const char*, bool> cases[] = {
        { "2.5", true },    { "10", true },   { "0", true },   { ".5", true },   { "3.", true },  { "", false },
        { "1.2.3", false }, { "1,5", false }, { "-1", false }, { "1e3", false }, { " 1", false }, { "..", false },
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidNumberText(text), valid) << text;
    // An Arabic-Indic three is a digit, but not one of ours.
    EXPECT_FALSE(IsValidNumberText(juce::String::fromUTF8("\xD9\xA3")));
    EXPECT_FALSE(IsValidNumberText(juce::String::fromUTF8("1\xD9\xA3")));
}

// Drags through the peer: a 4-px dead zone, then the whole distance at
// 22 px a unit, clamped; the wheel steps 0.1 over the label only; one
// decimal shown; an equal set emits nothing, setAlways shows again.
TEST_F(PadPages, TheValueLabelDragsWheelsAndShowsOneDecimal)
{
    DraggableValueLabel label("Fade Out", 0.0f, 5.0f);
    label.setBounds(100, 100, 80, 40);
    show(label);
    struct Case
    {
        float from, dy, expected;
        const char* shown;
    };
    const Case drags[] = {
        { 1.0f, -4.0f, 1.0f, "1.0" }, { 1.0f, 4.0f, 1.0f, "1.0" },   { 1.0f, -5.0f, 1.2272727f, "1.2" },
        { 1.0f, 44.0f, 0.0f, "0.0" }, { 4.5f, -44.0f, 5.0f, "5.0" }, { 2.0f, 22.0f, 1.0f, "1.0" },
    };
    for (const auto& c : drags)
    {
        SCOPED_TRACE(c.dy);
        label.value.set(c.from);
        drag(label, c.dy);
        EXPECT_NEAR(label.value.get(), c.expected, 1e-5);
        EXPECT_EQ(label.getText(), c.shown);
    }

    label.value.set(1.0f);
    wheel(label, { 40, 20 }, 0.5f);
    EXPECT_NEAR(label.value.get(), 1.1f, 1e-5);
    wheel(label, { 40, 20 }, -0.5f);
    wheel(label, { 40, 20 }, -0.5f);
    EXPECT_NEAR(label.value.get(), 0.9f, 1e-5);
    wheel(label, { 40, 20 }, 0.0f);
    EXPECT_NEAR(label.value.get(), 0.9f, 1e-5);
    wheel(label, { 120, 20 }, 0.5f); // beside it
    EXPECT_NEAR(label.value.get(), 0.9f, 1e-5);
    label.value.set(4.95f);
    wheel(label, { 40, 20 }, 0.5f);
    EXPECT_EQ(label.value.get(), 5.0f);
    label.value.set(0.05f);
    wheel(label, { 40, 20 }, -0.5f);
    EXPECT_EQ(label.value.get(), 0.0f);

    int emitted = 0;
    sigslot::scoped_connection c = label.value.changed.connect([&](float) { ++emitted; });
    label.value.set(3.0f);
    EXPECT_EQ(label.getText(), "3.0");
    label.value.set(3.0f);
    EXPECT_EQ(emitted, 1);
    label.setText("x", juce::dontSendNotification);
    label.value.setAlways(3.0f);
    EXPECT_EQ(emitted, 2);
    EXPECT_EQ(label.getText(), "3.0");
    // The owner's values are shown as they are, beyond the range too.
    label.value.set(-12.0f);
    EXPECT_EQ(label.getText(), "-12.0");
}

// What the editor takes: three of the digits and "." as built; five with
// "-" as the depth field sets it.
TEST_F(PadPages, TheValueLabelsEditorRestrictsTheKeys)
{
    DraggableValueLabel label("Fade Out", 0.0f, 5.0f);
    label.setEditable(false, true, false);
    label.setBounds(100, 100, 80, 40);
    show(label);
    const std::pair<const char*, const char*> fade[] = {
        { "1.25", "1.2" }, { "-6", "6" }, { "1,5", "15" }, { "a2b", "2" }, { "9.9", "9.9" }
    };
    for (const auto& [keys, shown] : fade)
        EXPECT_EQ(type(label, keys, false), shown) << keys;
    label.hideEditor(true);
    label.typedLengthLimit = 5;
    label.allowedTypedCharacters = "-1234567890.";
    EXPECT_EQ(type(label, "-6.5", false), "-6.5");
    EXPECT_EQ(type(label, "-12.55", false), "-12.5");
    label.hideEditor(true);
}

class FadePage : public PadPages
{
protected:
    void SetUp() override
    {
        PadPages::SetUp();
        if (HasFatalFailure())
            return;
        setWidgetAnnouncer(&announcer);
        selectedPad.set(6);
    }
    void TearDown() override
    {
        window.removeAllChildren();
        fade.reset();
        setWidgetAnnouncer(nullptr);
        PadPages::TearDown();
    }
    MixerFadePage& make(bool streaming = false, int width = 616, int height = 313)
    {
        if (streaming)
            fade = std::make_unique<MixerFadePageTidel>(*pads, selectedPad);
        else
            fade = std::make_unique<MixerFadePageMXSCompact>(*pads, selectedPad);
        fade->setBounds(0, 0, width, height);
        return *fade;
    }
    double stored(const juce::Identifier& id) { return double(consolePad(6)[id]); }

    FakeAccessibilityAnnouncer announcer;
    std::unique_ptr<MixerFadePage> fade;
};

// Typed through the peer: clamped to 3 and shown so; "1.5" as it is; text
// that is not a number, or none, shows the stored value again.
TEST_F(FadePage, TypedTimesAreClampedOrRefused)
{
    auto& p = make();
    show(p);
    ASSERT_EQ(p.fadeOutField->getText(), "1.0");
    EXPECT_EQ(p.fadeInField->getText(), "2.0");
    type(*p.fadeOutField, "4");
    ASSERT_TRUE(until([&] { return stored(padMixerFadeOutSeconds) == 3.0; }));
    EXPECT_EQ(p.fadeOutField->getText(), "3.0");
    // Again, with the field at 3 already: still shown corrected.
    type(*p.fadeOutField, "5");
    EXPECT_EQ(p.fadeOutField->getText(), "3.0");
    type(*p.fadeInField, "1.5");
    ASSERT_TRUE(until([&] { return stored(padMixerFadeInSeconds) == 1.5; }));
    EXPECT_EQ(p.fadeInField->getText(), "1.5");
    type(*p.fadeInField, "2");
    ASSERT_TRUE(until([&] { return stored(padMixerFadeInSeconds) == 2.0; }));
    EXPECT_EQ(p.fadeInField->getText(), "2.0");

    settle();
    console->clearReceivedMessages();
    type(*p.fadeInField, "");
    EXPECT_EQ(p.fadeInField->getText(), "2.0");
    // Five characters get past no editor of this page; a listener hears them all the same.
    p.fadeInField->setText("1.2.3", juce::sendNotificationSync);
    EXPECT_EQ(p.fadeInField->getText(), "2.0");
    p.fadeInField->setText("-1", juce::sendNotificationSync);
    EXPECT_EQ(p.fadeInField->getText(), "2.0");
    pumpFor(150);
    EXPECT_TRUE(console->receivedMessages().empty());
}

// The console's times beyond 0..3 are written back clamped (NaN as 0);
// a drag past 3 shows 3 at once and writes it.
TEST_F(FadePage, OutOfRangeTimesAreWrittenBackClamped)
{
    auto& p = make();
    show(p);
    const std::pair<double, double> reports[] = { { 4.5, 3.0 }, { -1.0, 0.0 }, { 2.5, 2.5 }, { std::nan(""), 0.0 } };
    for (const auto& [reported, written] : reports)
    {
        SCOPED_TRACE(reported);
        consolePad(6).setProperty(padMixerFadeInSeconds, reported, nullptr);
        ASSERT_TRUE(until([&, written = written] { return stored(padMixerFadeInSeconds) == written; }));
        ASSERT_TRUE(until([&, written = written] { return p.fadeInField->getText() == juce::String(written, 1); }));
    }
    drag(*p.fadeOutField, -66.0f); // 1.0 + 3
    EXPECT_EQ(p.fadeOutField->getText(), "3.0");
    ASSERT_TRUE(until([&] { return stored(padMixerFadeOutSeconds) == 3.0; }));
}

// The switch writes the opposite of the pad's flag; the look and the words
// follow the echo, speaking of the host on both models.
TEST_F(FadePage, TheSwitchTogglesExcludeHost)
{
    for (const bool streaming : { false, true })
    {
        SCOPED_TRACE(streaming);
        consolePad(6).setProperty(padMixerFadeExcludeHost, false, nullptr);
        ASSERT_TRUE(until([&] { return !pads->GetPad(6)->padMixerFadeExcludeHost.Get(); }));
        auto& p = make(streaming);
        show(p);
        EXPECT_EQ(p.switchCaption.getText(), streaming ? "Exclude Microphone" : "Exclude Host");
        EXPECT_FALSE(p.excludeSwitch->isOn);
        EXPECT_EQ(p.excludeSwitch->getDescription(), "Exclude Host off. Click to turn on.");
        announcer.made.clear();
        click(*p.excludeSwitch);
        ASSERT_TRUE(until([&] { return bool(consolePad(6)[padMixerFadeExcludeHost]); }));
        ASSERT_TRUE(until([&] { return p.excludeSwitch->isOn; }));
        EXPECT_EQ(p.excludeSwitch->getDescription(), "Exclude Host on. Click to turn off.");
        ASSERT_FALSE(announcer.made.empty());
        EXPECT_EQ(announcer.made.back().text, "Exclude Host on. Click to turn off.");
        window.removeAllChildren();
    }
}

// No pad selected keeps the page on the last one; a pad number without a
// record binds none, and then nothing is written.
TEST_F(FadePage, SelectionMinusOneKeepsTheBinding)
{
    auto& p = make();
    show(p);
    selectedPad.set(-1);
    consolePad(6).setProperty(padMixerFadeOutSeconds, 2.5, nullptr);
    ASSERT_TRUE(until([&] { return p.fadeOutField->getText() == "2.5"; }));
    click(*p.excludeSwitch);
    ASSERT_TRUE(until([&] { return bool(consolePad(6)[padMixerFadeExcludeHost]); }));

    selectedPad.set(9);
    settle();
    console->clearReceivedMessages();
    p.fadeOutField->value.set(1.0f);
    click(*p.excludeSwitch);
    pumpFor(150);
    EXPECT_TRUE(console->receivedMessages().empty());
}

// The layout at 481 (columns at the edges) and 616 wide, and as drawn:
// outlines in 0xFF5F5F5F, the fade icons' blue.
TEST_F(FadePage, TheLayoutAndItsDrawing)
{
    struct Case
    {
        int width;
        R outTitle, inTitle, outline, inOutline, toggle, caption;
        int outIconX, inIconX;
    };
    const Case cases[] = {
        { 481,
          { 0, 76, 169, 39 },
          { 312, 76, 169, 39 },
          { 4, 80, 161, 81 },
          { 316, 80, 161, 81 },
          { 207, 218, 67, 66 },
          { 0, 294, 481, 19 },
          179,
          249 },
        { 616,
          { 67, 76, 169, 39 },
          { 380, 76, 169, 39 },
          { 71, 80, 161, 81 },
          { 384, 80, 161, 81 },
          { 275, 218, 66, 66 },
          { 0, 294, 616, 19 },
          246,
          318 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        auto& p = make(false, c.width);
        EXPECT_EQ(p.descriptionArea, R(0, 0, c.width, 76));
        EXPECT_EQ(p.fadeOutTitle.getBounds(), c.outTitle);
        EXPECT_EQ(p.fadeInTitle.getBounds(), c.inTitle);
        EXPECT_EQ(p.fadeOutOutline.getBounds().toNearestInt(), c.outline);
        EXPECT_EQ(p.fadeInOutline.getBounds().toNearestInt(), c.inOutline);
        EXPECT_EQ(p.excludeSwitch->getBounds(), c.toggle);
        EXPECT_EQ(p.switchCaption.getBounds(), c.caption);
        EXPECT_EQ(p.fadeOutIconArea, R(c.outIconX, 106, 52, 28));
        EXPECT_EQ(p.fadeInIconArea, R(c.inIconX, 106, 52, 28));
        EXPECT_EQ(p.fadeOutUnit.getBounds(), R(c.outTitle.getX(), 165, 169, 23));
        const auto field = p.fadeOutField->getBounds();
        EXPECT_EQ(field.getY(), 115);
        EXPECT_EQ(field.getHeight(), 40);
        EXPECT_NEAR(field.getCentreX(), c.outTitle.getCentreX(), 1);
        EXPECT_EQ(field.getWidth(), int(std::ceil(p.fadeOutField->getFont().getStringWidthFloat("000"))));
    }

    auto& p = make();
    auto shot = drawing::snapshot(p);
    testing_support::keepScreenshot(shot, "fade-page.png");
    show(p);
    window.save(window.grab(), "fade-page-window.png");
    struct Probe
    {
        int x, y;
        juce::uint32 argb;
    };
    const Probe probes[] = {
        { 70, 120, 0xFF5F5F5F },  { 71, 120, 0xFF5F5F5F },  { 383, 120, 0xFF5F5F5F }, // outline edges
        { 150, 80, 0xFF5F5F5F },                                                      // its top
        { 249, 120, 0xFF45CCEA }, { 366, 120, 0xFF45CCEA },                           // the tallest bars
    };
    for (const auto& pr : probes)
        EXPECT_TRUE(near(shot.getPixelAt(pr.x, pr.y), pr.argb, 3))
            << pr.x << "," << pr.y << " " << drawing::hex(shot.getPixelAt(pr.x, pr.y));
}

} // namespace pad_pages_test
