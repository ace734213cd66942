// The keying editor in a window of its own on the fake video console: the
// keyed-input limit, KEYING and the colour selector, the heights and rows by
// key mode, ADVANCED and update mode 3, the parameter rows' links, typed
// values keyed through the peer, and a bound panel destroyed.
#include "ui/lumara/editors/KeyingDisplay.h"
#include "ui/lumara/editors/KeyingPanel.h"
#include "ui/lumara/editors/TransformEditor.h"

#include "common/Chain.h"
#include "lumara/model/LumaraRecordChains.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/HandlesHostWindow.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/FillComponent.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/kit/ParameterSlider.h"
#include "ui/lumara/kit/TextToggle.h"
#include "ui/lumara/media/KeyBgButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using KeyMode = LumaraInfo::KeyModeType;
using testing_support::pumpFor;
using testing_support::pumpUntil;

// Each case starts from -1, which no case expects, so a call that stores nothing fails too. Text
// without a number reads as 0 and is then raised to the minimum: "" with a minimum of 0.25 stores
// 0.25. The cut goes towards zero, so -0.0015 becomes -0.001. A limit is also stored with three
// decimals at most, so 7 against 6.2831855 gives 6.283.
TEST(KeyingValues, TypedTextIsCutAfterThreeDecimalsThenClamped)
{
    const struct
    {
        const char* text;
        float minimum, maximum, stored;
    } cases[] = {
        { "0.12345", 0, 1, 0.123f },
        { "7", 0, 1, 1.0f },
        { "", 0.25f, 5, 0.25f },
        { "abc", 0, 2, 0.0f },
        { "-0.0015", -0.5f, 0.5f, -0.001f },
        { "-9", -0.5f, 0.5f, -0.5f },
        { "0.251", 0, 60, 0.251f },
        { "9", 0, 0.7f, 0.7f },
        { "7", 0, 6.2831855f, 6.283f },
        { "1.5x", 0, 2, 1.5f },
        { "99999999999999", 0, 60, 60.0f },
        { ".5", 0, 1, 0.5f },
    };
    for (const auto& c : cases)
    {
        Property_Base<float> p { -1.0f };
        SetFromText(p, c.text, c.minimum, c.maximum);
        EXPECT_EQ(p.get(), c.stored) << c.text;
    }
}

// Guards the cut against binary fractions. Scaling a decimal can land just under the whole number,
// as 0.29 * 100 gives 28.999999999999996 in doubles, and cutting there would lose the last digit
// typed.
TEST(KeyingValues, EveryThreeDecimalValueUpToSixtyIsStoredAsTyped)
{
    int wrong = 0;
    for (int k = 0; k <= 60000; ++k)
    {
        // The text is put together from whole numbers, so no floating point formatting takes part:
        // k = 1005 gives "1.005".
        const auto text = juce::String(k / 1000) + "." + juce::String(k % 1000).paddedLeft('0', 3);
        Property_Base<float> p { -1.0f };
        SetFromText(p, text, 0.0f, 60.0f);
        // Counts failures, since an expectation for each of the 60001 values could flood the log.
        // The stored float must be the one nearest to the typed decimal, and its text must read
        // the same as what was typed.
        wrong += p.get() != static_cast<float>(k / 1000.0) ? 1 : 0;
        wrong += keyingValueText(p.get()) != text ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
}

// A value that is not a finite number has no text that could be typed back, so the field is left
// empty instead of showing "nan" or "inf".
TEST(KeyingValues, TextsHaveThreeDecimalsAndAPointAndNothingWhenNotFinite)
{
    const std::pair<float, const char*> cases[] = {
        { 0.123f, "0.123" },     { 1.0f, "1.000" },     { -0.001f, "-0.001" }, { 12.0f, "12.000" },
        { 6.2831855f, "6.283" }, { std::nanf(""), "" }, { INFINITY, "" },
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(keyingValueText(v), juce::String(text)) << v;
}

// The tests change the edit copy, selection.videoSource. The chain carries changes between it and
// the model's second input, which the rig connects to the fake console, so a click in the panel
// can be followed to a sent message and a console message back to a row.
class Keying : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        lumara_ui_test::LumaraConsoleRig::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before anything uses the session.
        if (HasFatalFailure())
            return;
        bind();
        // The Scene Builder chains the edit copy with the console's input 2.
        chain(model().videoSources[1], selection.videoSource, &editLinks);
        panel = std::make_unique<KeyingPanel>(*session, target, dialogues, selection);
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
        host.addAndMakeVisible(*panel);
        panel->setBounds(10, 10, 300, 700);
        // Added without being made visible, so that a visible dialogue later means the panel has
        // raised one.
        host.addChildComponent(dialogues);
        dialogues.setBounds(host.getLocalBounds());
        host.addAndMakeVisible(elsewhere);
        elsewhere.setBounds(400, 600, 100, 30);
    }
    void TearDown() override
    {
        // Taken down against the order of building: the panel that is bound to the session and
        // selection, then the links between the edit copy and the model, and the rig with its
        // session last.
        panel.reset();
        editLinks.clear();
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }

    LumaraInfo::VideoSource& source() { return selection.videoSource; }
    // A caption alone does not name a row. KEY GAIN exists as a chroma slider, a chroma value
    // field and a luma slider, so the key mode and the kind are needed too.
    KeyingPanel::Row& row(bool luma, const char* text, KeyingRowKind kind)
    {
        auto* r = panel->findRow(luma, text, kind);
        EXPECT_NE(r, nullptr) << text;
        return *r;
    }
    ParameterSlider& slider(bool luma, const char* text) { return *row(luma, text, KeyingRowKind::slider).slider; }
    TextToggle& toggle(bool luma, const char* text) { return *row(luma, text, KeyingRowKind::toggle).toggle; }
    // The editor is there only once the rows have been shown in update mode 3, so a test has to
    // turn that on before it calls this.
    juce::TextEditor& editor(bool luma, const char* text) { return *row(luma, text, KeyingRowKind::value).editor; }
    // A value row on screen: its caption and its editor.
    bool valueShown(bool luma, const char* text)
    {
        auto& r = row(luma, text, KeyingRowKind::value);
        // The null check comes before the visibility, because before update mode 3 a value row has
        // its caption but no editor.
        return r.label->isVisible() && r.editor != nullptr && r.editor->isVisible();
    }
    // Synchronous notification runs the slider's listeners inside the call, so the property can be
    // checked on the next line without pumping messages.
    void move(ParameterSlider& s, double v) { s.getSlider().setValue(v, juce::sendNotificationSync); }

    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }
    // Goes in at the window's peer like a real key, so it reaches whichever component has the
    // focus, and the editor's own input filter applies.
    void key(const juce::KeyPress& k) { host.getPeer()->handleKeyPress(k); }
    // Focuses the editor by a click, replaces its text by keys and ends with
    // Return or, without, by a click elsewhere.
    void typeInto(juce::TextEditor& e, const juce::String& text, bool pressReturn = true)
    {
        // The whole panel, scrolled so that the editor is inside the window.
        panel->setBounds(10, 10 - std::max(0, e.getY() - 500), 300, panel->contentHeight.get());
        // The shift puts editors far down the panel at window y 510: one at y 900 moves the panel
        // to 10 - 400 = -390. A click outside the 720 pixel window would give no focus.
        click(e);
        pumpFor(30); // the editor left commits first
        // The old text is selected and deleted first, so typing "" commits an empty field and not
        // the former value.
        key(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 'a'));
        key(juce::KeyPress(juce::KeyPress::backspaceKey));
        for (auto c : text)
            key(juce::KeyPress(static_cast<int>(c), 0, c));
        // Either way has to commit the text: Return directly, the click by taking the focus away
        // from the editor.
        if (pressReturn)
            key(juce::KeyPress(juce::KeyPress::returnKey));
        else
            click(elsewhere);
        // The editor tells its listeners by a posted message.
        pumpFor(30);
    }
    juce::Image grab() { return host.grabSettled(); }
    void developerMode(bool on)
    {
        model().deviceSettings.updateMode.set(on ? LumaraInfo::LmrUpdateMode::developer : LumaraInfo::LmrUpdateMode {});
    }

    LumaraLookAndFeel look;
    lumara_ui_test::HandlesHostWindow host { 0xff101820, 800, 720 };
    LumaraDialogues dialogues;
    juce::TextButton elsewhere { "elsewhere" };
    VideoSourceWithTransform selection;
    std::vector<sigslot::scoped_connection> editLinks;
    std::unique_ptr<KeyingPanel> panel;
};

TEST_F(Keying, ATwoInputLimitRefusesAThirdUnlessInUpdateModeThree)
{
    // The edited input is number 2, and inputs 1 and 4 are the other two. Another input counts
    // towards the limit only with a key mode, no bypass, and a standard that is neither empty nor
    // "disconnected". One that drops out leaves room for this one.
    const struct
    {
        const char* what;
        const char* secondStandard;
        bool secondBypassed, developer, refused;
    } cases[] = {
        { "two connected keyed inputs", "1080p30", false, false, true },
        { "update mode 3", "1080p30", false, true, false },
        { "one disconnected", "disconnected", false, false, false },
        { "one without a standard", "", false, false, false },
        { "one bypassed", "1080p30", true, false, false },
    };
    panel->shown.set(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both inputs are set up in full for every case, because the previous case may have left
        // the bypass or standard changed.
        for (int i : { 0, 3 })
        {
            auto& other = model().videoSources[static_cast<std::size_t>(i)];
            other.key_mode.set(KeyMode::chroma);
            other.key_bypass.set(false);
            other.standard.set("1080p30");
        }
        model().videoSources[3].standard.set(c.secondStandard);
        model().videoSources[3].key_bypass.set(c.secondBypassed);
        developerMode(c.developer);
        // Keying off and the dialogue hidden, so that the click is an attempt to turn keying on
        // and only this click can bring up the message.
        source().key_mode.set(KeyMode::none);
        dialogues.setVisible(false);
        click(*panel->keyingToggle);
        EXPECT_EQ(dialogues.isVisible(), c.refused);
        // The toggle must not stay lit after a refusal. It follows the input's state, which the
        // refused click leaves at no key mode.
        EXPECT_EQ(panel->keyingToggle->state.get(), !c.refused);
        EXPECT_EQ(source().key_mode.get(), c.refused ? KeyMode::none : KeyMode::chroma);
        if (c.refused)
        {
            EXPECT_EQ(dialogues.getMessage(), "KEYING LIMIT REACHED.\nMAXIMUM OF 2 KEYED INPUTS");
            EXPECT_EQ(dialogues.getOkButton().getButtonText(), "DISMISS");
            EXPECT_EQ(dialogues.getOkButton().findColour(juce::TextButton::textColourOffId), juce::Colour(0xff1fd6ef));
            EXPECT_FALSE(dialogues.getCancelButton().isVisible());
            testing_support::keepScreenshot(grab(), "keying-limit.png");
            // The keyhole's red fill, drawn by the layer itself.
            const auto shot = drawing::snapshot(dialogues);
            // Counts exactly red pixels inside the message box. More than half the icon's 54 x 35
            // area, 945 pixels, has to be red, which leaves room for the keyhole and the smoothed
            // edges.
            int red = 0;
            const auto box = dialogues.getBoxBounds();
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    red += drawing::near(shot.getPixelAt(x, y), 0xffff0055, 2) ? 1 : 0;
            EXPECT_GT(red, 54 * 35 / 2) << "the keyhole icon, 54 x 35";
        }
    }
    // On, a click turns keying off without a count.
    developerMode(false);
    // Both other inputs count again and update mode 3 is off, so a limit check on this click would
    // bring up the dialogue.
    model().videoSources[3].key_bypass.set(false);
    model().videoSources[3].standard.set("1080p30");
    source().key_mode.set(KeyMode::luma);
    dialogues.setVisible(false);
    click(*panel->keyingToggle);
    EXPECT_FALSE(dialogues.isVisible());
    EXPECT_EQ(source().key_mode.get(), KeyMode::none);
}

TEST_F(Keying, KeyingOnWritesTheNearerKeyColourThenTheLastMode)
{
    panel->shown.set(true);
    // Both connections write to one list, so it shows the order of the two properties as well as
    // their values.
    std::vector<juce::String> writes;
    sigslot::scoped_connection c1 = source().key_colour.changed.connect(
        [&](unsigned int c) { writes.push_back("colour " + juce::String::toHexString(static_cast<int>(c))); });
    sigslot::scoped_connection c2 = source().key_mode.changed.connect(
        [&](KeyMode m) { writes.push_back("mode " + juce::String(static_cast<int>(m))); });
    // The larger of the green and blue parts decides: 0x2040A0 has green 40 and blue A0, so the
    // key colour becomes 0000ff, while 0x40A020 becomes 00ff00. The hex text drops the leading
    // zeros. The colour has to come before the mode, so that keying does not start on the old
    // colour.
    const struct
    {
        unsigned int colour;
        KeyMode last;
        std::vector<juce::String> expected;
    } cases[] = {
        { 0x2040A0u, KeyMode::chroma, { "colour ff", "mode 1" } },
        { 0x40A020u, KeyMode::chroma, { "colour ff00", "mode 1" } },
        { 0x40A020u, KeyMode::luma, { "colour ff00", "mode 2" } },
    };
    for (const auto& c : cases)
    {
        // Going through the mode and then to none makes it the last mode in use, which the next
        // click has to bring back.
        source().key_mode.set(c.last);
        source().key_mode.set(KeyMode::none);
        source().key_colour.set(c.colour);
        writes.clear();
        click(*panel->keyingToggle);
        EXPECT_EQ(writes, c.expected) << juce::String::toHexString(static_cast<int>(c.colour));
    }
    // With ADVANCED only the bypass is written and followed.
    source().key_advanced.set(true);
    // While ADVANCED is on, the toggle shows the opposite of the bypass: no bypass means keying is
    // on.
    EXPECT_TRUE(panel->keyingToggle->state.get());
    writes.clear();
    click(*panel->keyingToggle);
    EXPECT_TRUE(source().key_bypass.get());
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(panel->keyingToggle->state.get());
    source().key_mode.set(KeyMode::chroma);
    EXPECT_FALSE(panel->keyingToggle->state.get()) << "the mode does not count while advanced";
    source().key_bypass.set(false);
    EXPECT_TRUE(panel->keyingToggle->state.get());
}

TEST_F(Keying, ColourSelectorShowsAndWritesTheModeAlways)
{
    panel->shown.set(true);
    auto& selector = *panel->colourSelector;
    // The colour only decides between GREEN and BLUE in chroma mode. In luma mode the stored blue
    // must not light its button, and without a mode none of the three is lit.
    const struct
    {
        unsigned int colour;
        KeyMode mode;
        bool green, blue, luma;
    } states[] = {
        { 0x00FF00u, KeyMode::chroma, true, false, false },
        { 0x0000FFu, KeyMode::chroma, false, true, false },
        { 0x0000FFu, KeyMode::luma, false, false, true },
        { 0x0000FFu, KeyMode::none, false, false, false },
    };
    for (const auto& s : states)
    {
        source().key_colour.set(s.colour);
        source().key_mode.set(s.mode);
        EXPECT_EQ(selector.greenButton.getToggleState(), s.green);
        EXPECT_EQ(selector.blueButton.getToggleState(), s.blue);
        EXPECT_EQ(selector.lumaButton.getToggleState(), s.luma);
    }
    source().key_mode.set(KeyMode::chroma);
    source().key_colour.set(0x00FF00u);
    // Counts notifications, not changes: pressing GREEN on a green chroma key leaves the value the
    // same, and listeners still have to hear of it.
    int modeNotices = 0;
    sigslot::scoped_connection count = source().key_mode.changed.connect([&](KeyMode) { ++modeNotices; });
    click(selector.greenButton);
    EXPECT_EQ(modeNotices, 1) << "GREEN on green chroma still notifies";
    click(selector.blueButton);
    EXPECT_EQ(source().key_colour.get(), 0x0000FFu);
    click(selector.lumaButton);
    EXPECT_EQ(source().key_mode.get(), KeyMode::luma);
    EXPECT_EQ(source().key_colour.get(), 0x0000FFu) << "LUMA keeps the colour";
    const auto on = drawing::snapshot(selector);
    testing_support::keepScreenshot(on, "keying-colour-selector.png");

    // Keying off: every button disabled, on colour light grey, text grey.
    source().key_mode.set(KeyMode::none);
    for (auto* b : { &selector.greenButton, &selector.blueButton, &selector.lumaButton })
    {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xffb7b7b7));
        EXPECT_EQ(b->findColour(juce::TextButton::textColourOnId), juce::Colour(0xff6c6c6c));
    }
    EXPECT_FALSE(panel->resetButton.isEnabled());
    // The tolerance is needed because JUCE keeps a component's alpha in eight bits, so 0.5 does
    // not come back exactly.
    EXPECT_NEAR(panel->advancedToggle->getAlpha(), 0.5f, 0.01f);
}

TEST_F(Keying, ResetSetsNoneThenTheLastMode)
{
    panel->shown.set(true);
    source().key_mode.set(KeyMode::luma);
    std::vector<KeyMode> modes;
    // Listeners must see both steps. Writing luma over luma in one go would not take the input out
    // of keying in between.
    sigslot::scoped_connection c = source().key_mode.changed.connect([&](KeyMode m) { modes.push_back(m); });
    click(panel->resetButton);
    EXPECT_EQ(modes, (std::vector<KeyMode> { KeyMode::none, KeyMode::luma }));
}

TEST_F(Keying, AdjustIsEndedByEveryKeyChangeRebindAndRetarget)
{
    // The box on the preview belongs to one input in one key state, so whatever changes either has
    // to end the adjusting. Two cases use setAlways to notify with an unchanged value, which is
    // how a rebind for the same input looks.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        { "key mode", [&] { source().key_mode.set(KeyMode::luma); } },
        { "bypass", [&] { source().key_bypass.set(true); } },
        { "advanced", [&] { source().key_advanced.set(true); } },
        { "shown again", [&] { panel->shown.setAlways(true); } },
        { "hidden", [&] { panel->shown.set(false); } },
        { "retargeted", [&] { target.setAlways(uid); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Undoes what the case before left behind, such as a bypass or a hidden panel, so that
        // ADJUST can be clicked and each change is really a change.
        panel->shown.set(true);
        source().key_bypass.set(false);
        source().key_advanced.set(false);
        source().key_mode.set(KeyMode::chroma);
        click(panel->chromaMasking.adjust);
        EXPECT_TRUE(selection.adjusting.get());
        EXPECT_TRUE(panel->chromaMasking.adjust.getToggleState());
        // The two buttons show one shared flag, so a click on the chroma one lights the luma one
        // as well.
        EXPECT_TRUE(panel->lumaMasking.adjust.getToggleState());
        c.change();
        EXPECT_FALSE(selection.adjusting.get());
        EXPECT_FALSE(panel->chromaMasking.adjust.getToggleState());
    }
}

TEST_F(Keying, HeightAndRowsFollowModeAdvancedAndUpdateMode)
{
    // Update mode 3 adds the value rows at 28 pixels each: simple chroma grows by 196, which is 7
    // * 28, and advanced chroma by 504, which is 18 * 28. Without a key mode there are no rows to
    // add and the height stays 225.
    const struct
    {
        KeyMode mode;
        bool advanced;
        int height, developerHeight;
    } cases[] = {
        { KeyMode::chroma, false, 434, 630 }, { KeyMode::chroma, true, 867, 1371 }, { KeyMode::luma, false, 523, 719 },
        { KeyMode::luma, true, 845, 1178 },   { KeyMode::none, false, 225, 225 },   { KeyMode::none, true, 225, 225 },
    };
    EXPECT_EQ(panel->contentHeight.get(), 0) << "nothing before the first showing";
    panel->shown.set(true);
    // No text editor, and so no desktop mouse poll, before update mode 3.
    source().key_advanced.set(true);
    source().key_mode.set(KeyMode::chroma);
    // Has to run before the loop below, since that turns update mode 3 on and the editors are made
    // then.
    for (const auto& r : panel->rows)
        EXPECT_EQ(r.editor, nullptr) << r.spec->text;
    // Update mode 3 is switched off and on again within every case, so the rows are also checked
    // for going away, not only for appearing.
    for (const auto& c : cases)
        for (bool developer : { false, true })
        {
            developerMode(developer);
            source().key_advanced.set(c.advanced);
            source().key_mode.set(c.mode);
            EXPECT_EQ(panel->contentHeight.get(), developer ? c.developerHeight : c.height)
                << static_cast<int>(c.mode) << " " << c.advanced << " " << developer;
            const bool chroma = c.mode == KeyMode::chroma, luma = c.mode == KeyMode::luma;
            // A row needs its key mode in any case. Advanced rows need ADVANCED as well, value
            // rows need update mode 3, and HUE or YCBCR GAIN YZ need all three.
            EXPECT_EQ(slider(false, "SOFTNESS").isVisible(), chroma);
            EXPECT_EQ(slider(false, "SIMILARITY").isVisible(), chroma && c.advanced);
            EXPECT_EQ(valueShown(false, "BOX EDGE X"), chroma && developer);
            EXPECT_EQ(valueShown(false, "HUE"), chroma && developer && c.advanced);
            EXPECT_EQ(slider(true, "LIGHT").isVisible(), luma);
            EXPECT_EQ(panel->lumaMasking.adjust.isVisible(), luma);
            EXPECT_EQ(toggle(true, "MATTE").isVisible(), luma && c.advanced);
            EXPECT_EQ(valueShown(true, "YCBCR GAIN YZ"), luma && developer && c.advanced);
        }

    // Fixed rows at t = 4, the first chroma value row under the header.
    developerMode(true);
    source().key_advanced.set(false);
    source().key_mode.set(KeyMode::chroma);
    EXPECT_EQ(panel->keyingToggle->getBounds(), juce::Rectangle<int>(0, 4, 298, 29));
    EXPECT_EQ(panel->keyingSeparator->getBounds(), juce::Rectangle<int>(0, 33, 298, 1));
    EXPECT_EQ(panel->colourSelector->getBounds(), juce::Rectangle<int>(0, 38, 298, 29));
    EXPECT_EQ(panel->resetButton.getBounds(), juce::Rectangle<int>(0, 71, 298, 29));
    EXPECT_EQ(panel->backgroundButton->getBounds().getY(), 112 + 33);
    EXPECT_EQ(panel->chromaMasking.adjust.getBounds(), juce::Rectangle<int>(0, 112 + 116, 298, 27));
    const auto& first = row(false, "BOX EDGE X", KeyingRowKind::value);
    EXPECT_EQ(first.label->getBounds(), juce::Rectangle<int>(0, 262, 125, 21));
    // The field begins at x 121, four pixels inside its caption's 125, so the two overlap on
    // purpose in the expected layout.
    EXPECT_EQ(first.editor->getBounds(), juce::Rectangle<int>(121, 262, 86, 21));
    EXPECT_EQ(row(false, "BOX EDGE Y", KeyingRowKind::value).label->getY(), 290);
    // The first slider comes after the five box value rows, 262 + 140 = 402, so leaving out or
    // adding a value row above moves it.
    EXPECT_EQ(slider(false, "SOFTNESS").getBounds(), juce::Rectangle<int>(0, 262 + 5 * 28, 298, 42));
    panel->setSize(300, 640);
    testing_support::keepScreenshot(grab(), "keying-chroma-developer.png");
    source().key_mode.set(KeyMode::luma);
    source().key_advanced.set(true);
    testing_support::keepScreenshot(grab(), "keying-luma-advanced.png");
}

TEST_F(Keying, RowsStartAtTheInputsValuesAndWriteTheirProperties)
{
    panel->shown.set(true);
    source().key_mode.set(KeyMode::chroma);
    EXPECT_EQ(slider(false, "SIMILARITY").getSlider().getValue(), 0.25);
    EXPECT_EQ(slider(false, "KEY GAIN").getSlider().getValue(), 12.0);
    // The step is the slider's range over its width in pixels: 60 / 400 = 0.15 for KEY GAIN, and
    // 0.25 to 5 over 200 = 0.02375 for SIMILARITY.
    EXPECT_EQ(slider(false, "KEY GAIN").getSlider().getInterval(), 60.0 / 400);
    EXPECT_EQ(slider(false, "SIMILARITY").getSlider().getInterval(), 4.75 / 200);
    EXPECT_TRUE(toggle(false, "MASK INVERT").state.get());

    // LIFT is negating both ways.
    move(slider(false, "LIFT"), 0.5);
    // The slider shows the opposite sign of the stored lift, so both directions have to negate. If
    // only one did, the value would flip each time it went round.
    EXPECT_EQ(source().chroma_lift.get(), -0.5f);
    source().chroma_lift.set(0.25f);
    EXPECT_EQ(slider(false, "LIFT").getSlider().getValue(), -0.25);

    move(slider(false, "CHROMA SATURATION"), 1.5);
    // One slider writes two properties but follows only the first. When gain y alone changes to
    // 0.4 the slider moves there, and that move must not be written on to gain z, which keeps 1.5.
    EXPECT_EQ(source().chroma_ycbcr_gain_y.get(), 1.5f);
    EXPECT_EQ(source().chroma_ycbcr_gain_z.get(), 1.5f);
    source().chroma_ycbcr_gain_y.set(0.4f);
    EXPECT_FLOAT_EQ(slider(false, "CHROMA SATURATION").value.get(), 0.4f);
    EXPECT_EQ(source().chroma_ycbcr_gain_z.get(), 1.5f);

    // GREYSCALE and the luma saturation.
    source().key_mode.set(KeyMode::luma);
    // Turning GREYSCALE on sets both luma gains to 0, and the SATURATION slider follows them down.
    toggle(true, "GREYSCALE").state.set(true);
    EXPECT_EQ(source().luma_ycbcr_gain_y.get(), 0.0f);
    EXPECT_EQ(source().luma_ycbcr_gain_z.get(), 0.0f);
    EXPECT_EQ(slider(true, "SATURATION").getSlider().getValue(), 0.0);
    move(slider(true, "SATURATION"), 0.8);
    EXPECT_FLOAT_EQ(source().luma_ycbcr_gain_y.get(), 0.8f);
    EXPECT_FLOAT_EQ(source().luma_ycbcr_gain_z.get(), 0.8f);
    // Some saturation is not enough to end greyscale: at 0.8 the toggle stays on, and it goes off
    // when the gains are back at 1.
    EXPECT_TRUE(toggle(true, "GREYSCALE").state.get());
    move(slider(true, "SATURATION"), 1.0);
    EXPECT_EQ(source().luma_ycbcr_gain_y.get(), 1.0f);
    EXPECT_EQ(source().luma_ycbcr_gain_z.get(), 1.0f);
    EXPECT_FALSE(toggle(true, "GREYSCALE").state.get());

    // The simple controls share their properties with the advanced sliders.
    move(slider(true, "LIGHT"), 2.5);
    // LIGHT and KEY GAIN are two sliders on one property, as are DARK and KEY LIFT, so moving
    // either has to move its partner.
    EXPECT_EQ(slider(true, "KEY GAIN").getSlider().getValue(), 2.5);
    move(slider(true, "DARK"), 0.35);
    // The slider holds a double that went through a float property, so 0.35 is compared as a
    // float.
    EXPECT_FLOAT_EQ(static_cast<float>(slider(true, "KEY LIFT").getSlider().getValue()), 0.35f);
    // And are off while ADVANCED is on.
    source().key_advanced.set(true);
    EXPECT_FALSE(slider(true, "LIGHT").isEnabled());
    EXPECT_TRUE(slider(true, "KEY GAIN").isEnabled());
}

TEST_F(Keying, TypedValuesAreStoredCutAndShownAgain)
{
    panel->shown.set(true);
    developerMode(true);
    source().key_advanced.set(true);
    // The row "A" has a minimum of 0.25, which is what an empty text ends up as. In "B" the minus
    // sign is not accepted as a key, so "-1" arrives as 1. The LIFT field, unlike the LIFT slider,
    // shows the stored sign. Rows committed by the click elsewhere check that losing the focus
    // stores the value too.
    const struct
    {
        bool luma;
        const char* row;
        const char* typed;
        bool pressReturn;
        float stored;
        const char* shown;
    } cases[] = {
        { false, "BOX EDGE X", "0.12345", true, 0.123f, "0.123" },
        { false, "BOX EDGE W", "7", true, 1.0f, "1.000" },
        { false, "A", "", true, 0.25f, "0.250" },
        { false, "LIFT", "-0.0015", true, -0.001f, "-0.001" },
        { false, "LIFT", "-9", false, -0.5f, "-0.500" },
        { false, "KEY GAIN", "0.251", true, 0.251f, "0.251" },
        { false, "B", "-1", true, 1.0f, "1.000" }, // no "-" outside LIFT
        { false, "HUE", "12345678901234", true, 6.283f, "6.283" },
        { true, "YCBCR GAIN YZ", "0.4", false, 0.4f, "0.400" },
    };
    // The second round runs under a locale with a decimal comma. Typed and shown texts keep the
    // point there, and a conversion that followed the locale would stop reading "0.4" at the
    // point.
    for (bool comma : { false, true })
    {
        testing_support::TempFolder folder;
        // Declared after the folder it is made from, so at the end of each round the locale is
        // undone before the folder is deleted.
        std::optional<testing_support::CommaLocale> locale;
        if (comma)
        {
            locale.emplace(juce::File(juce::String(folder.path())));
            ASSERT_TRUE(locale->isActive());
        }
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.row) + " " + c.typed + (comma ? " comma" : ""));
            // Only the rows of the current key mode are on screen, and a field has to be showing
            // to take the focus and keys.
            source().key_mode.set(c.luma ? KeyMode::luma : KeyMode::chroma);
            source().chroma_ycbcr_gain_x.set(0.0f); // a value the B row can be told from
            auto& r = row(c.luma, c.row, KeyingRowKind::value);
            auto& field = *r.editor;
            ASSERT_TRUE(field.isShowing());
            typeInto(field, c.typed, c.pressReturn);
            // The row's spec holds member pointers, so the test reads the very property that the
            // row is bound to.
            EXPECT_EQ((source().*r.spec->first).get(), c.stored);
            // Most rows here have one property. A row with two, such as YCBCR GAIN YZ, must store
            // the typed value in both.
            if (r.spec->second != nullptr)
            {
                EXPECT_EQ((source().*r.spec->second).get(), c.stored);
            }
            EXPECT_EQ(field.getText(), juce::String(c.shown));
            // A stored value shows at once.
            (source().*r.spec->first).set(0.5f);
            // No case stores 0.5, so leaving it in the property also means that the round with the
            // comma locale cannot pass on a value from the first round.
            EXPECT_EQ(field.getText(), "0.500");
        }
    }
}

TEST_F(Keying, ADestroyedBoundPanelLeavesNoSlotOnTheSelection)
{
    // The panel made in SetUp is removed first, so that the baseline counts contain the fixture's
    // own links and nothing from a panel.
    panel.reset();
    const auto slots = [&] {
        return std::vector<std::size_t> { source().key_mode.changed.slot_count(),
                                          source().key_colour.changed.slot_count(),
                                          source().chroma_box_softness.changed.slot_count(),
                                          source().luma_ycbcr_gain_y.changed.slot_count(),
                                          source().luma_matte_mode.changed.slot_count(),
                                          selection.adjusting.changed.slot_count(),
                                          target.changed.slot_count(),
                                          model().deviceSettings.updateMode.changed.slot_count() };
    };
    const auto before = slots();
    panel = std::make_unique<KeyingPanel>(*session, target, dialogues, selection);
    // Showing, hiding and showing again must replace the connections of the earlier binding.
    // Connections that only piled up, or were dropped just in part, would leave the counts too
    // high after the panel is gone.
    panel->shown.set(true);
    panel->shown.set(true);
    panel->shown.set(false);
    panel->shown.set(true);
    // Index 2 is the box softness. The higher count shows that the panel was bound, without which
    // the equal counts below would say nothing.
    EXPECT_GT(source().chroma_box_softness.changed.slot_count(), before[2]);
    panel.reset();
    EXPECT_EQ(slots(), before);
    // Nothing runs on the freed panel.
    source().chroma_box_softness.set(0.2f);
    // Each of these properties had a slot of the panel on it, so a leftover connection would run
    // on freed memory here.
    source().key_mode.set(KeyMode::luma);
    selection.adjusting.set(true);
    target.set({});
}

TEST_F(Keying, KeyingOnReachesTheConsoleAndItsSoftnessComesBack)
{
    // "Stage" reports input 2's standard.
    ASSERT_TRUE(tell({ "/videoIn/2/standard", { std::string("1080p30") } },
                     [&] { return source().standard.get() == "1080p30"; }));
    panel->shown.set(true);
    osc.clearLog();
    click(*panel->keyingToggle);
    ASSERT_TRUE(awaitSent("/videoIn/2/key_mode", 1));
    ASSERT_TRUE(awaitSent("/videoIn/2/chroma_key_colour", 1));
    EXPECT_EQ(sent("/videoIn/2/key_mode").back().arguments.at(0).text, "chroma");
    // The colour is sent as hex text without leading zeros, so 0x00FF00 arrives as "ff00".
    EXPECT_EQ(sent("/videoIn/2/chroma_key_colour").back().arguments.at(0).text, "ff00");

    // Lets the messages caused by the click go out before the log is cleared, so they are not
    // taken for an echo of the next step.
    pumpFor(100);
    osc.clearLog();
    ASSERT_TRUE(tell({ "/videoIn/2/eng_chroma_box_softness", { std::string("0.2") } },
                     [&] { return slider(false, "SOFTNESS").value.get() == 0.2f; }))
        << model().videoSources[1].chroma_box_softness.get() << " " << source().chroma_box_softness.get();
    EXPECT_NEAR(slider(false, "SOFTNESS").getSlider().getValue(), 0.2, 1e-6);
    // An echo could be sent with a delay, so the check waits before it looks. A value that came
    // from the console must not be sent back, or the two sides could keep answering each other.
    pumpFor(200);
    EXPECT_TRUE(sent("/videoIn/2/eng_chroma_box_softness").empty()) << "nothing echoed";
    panel->setSize(300, 460);
    testing_support::keepScreenshot(grab(), "keying-chroma-from-console.png");
}

TEST_F(Keying, AMaskingBoxDraggedOnThePreviewReachesTheConsoleStepByStep)
{
    // A small preview (the canvas at 0.2) beside the panel.
    juce::Component preview;
    host.addAndMakeVisible(preview);
    preview.setBounds(0, 0, 1920, 1080);
    preview.setTransform(juce::AffineTransform::scale(0.2f).translated(360.0f, 20.0f));
    // The preview itself lets clicks pass and only its children take them, so the handles can be
    // dragged and the bare preview does not catch the mouse.
    preview.setInterceptsMouseClicks(false, true);
    // A local that is declared after the preview and so is destroyed before it, and before
    // TearDown takes down the selection's links and the session whose clock it uses.
    KeyingDisplay display(selection, session->clock());
    preview.addAndMakeVisible(display);
    display.shown.set(true);
    ASSERT_TRUE(tell({ "/videoIn/2/standard", { std::string("1080p30") } },
                     [&] { return source().standard.get() == "1080p30"; }));
    panel->shown.set(true);
    source().key_mode.set(KeyMode::chroma);
    // Half the canvas each way, 960 x 540, leaves the bottom-right corner room to be pulled
    // outwards.
    source().chroma_box_edge_width.set(0.5f);
    source().chroma_box_edge_height.set(0.5f);
    pumpFor(200);
    // Cleared once the mode and size writes have gone out, so the widths found later come from
    // ADJUST and the drag.
    osc.clearLog();
    click(panel->chromaMasking.adjust);
    ASSERT_TRUE(selection.adjusting.get());
    ASSERT_TRUE(display.editor->isShown.get());
    pumpFor(100);

    auto& corner = *display.editor->scalers[7]; // bottom-right
    auto& peer = *host.getPeer();
    auto at = host.getLocalPoint(&corner, corner.getLocalBounds().getCentre()).toFloat();
    const int left = juce::ModifierKeys::leftButtonModifier;
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, left);
    // At a scale of 0.2 each step of 12 x 6 window pixels is 60 x 30 on the canvas. The messages
    // are pumped between steps, so that a step can be sent before the next one replaces it.
    for (int i = 0; i < 4; ++i)
    {
        at += juce::Point<float>(12.0f, 6.0f);
        testing_support::sendMouse(peer, at, left);
        pumpFor(30);
    }
    testing_support::sendMouse(peer, at, 0);
    const std::string widthAddress = "/videoIn/2/eng_chroma_box_edge_W";
    ASSERT_TRUE(awaitSent(widthAddress, 2)) << "step by step";
    pumpFor(300);
    const auto final = selection.transform.get().placement;
    EXPECT_GT(final.getWidth(), 960);
    const auto widths = sent(widthAddress);
    // The console receives text with a limited number of decimals, hence the tolerance. It is far
    // below one pixel, which is 1 / 1920 = 0.0005.
    EXPECT_NEAR(std::stod(widths.back().arguments.at(0).text), final.getWidth() / 1920.0, 1e-5)
        << "the last equal to the final frame over the canvas";
    const auto heights = sent("/videoIn/2/eng_chroma_box_edge_H");
    ASSERT_FALSE(heights.empty());
    EXPECT_NEAR(std::stod(heights.back().arguments.at(0).text), final.getHeight() / 1080.0, 1e-5);
    testing_support::keepScreenshot(grab(), "keying-adjust-story.png");
}

TEST_F(Keying, BadValuesFromTheConsoleShowEmptyOrClampedAndNothingBreaks)
{
    panel->shown.set(true);
    developerMode(true);
    source().key_advanced.set(true);
    source().key_mode.set(KeyMode::chroma);
    source().chroma_key_gain.set(NAN);
    EXPECT_EQ(editor(false, "KEY GAIN").getText(), "");
    source().chroma_key_gain.set(1e9f);
    // The property keeps the huge value and only the slider stops at its maximum of 60.
    EXPECT_EQ(slider(false, "KEY GAIN").getSlider().getValue(), 60.0) << "the slider at its end";
    source().chroma_lift.set(-INFINITY);
    EXPECT_EQ(editor(false, "LIFT").getText(), "");
    // A number outside the enumeration, as a newer or faulty console might cause. It has to fall
    // through to the layout without rows, the same 225 pixels as no key mode.
    source().key_mode.set(static_cast<KeyMode>(9));
    EXPECT_EQ(panel->contentHeight.get(), 225) << "an unknown mode shows no rows";
    EXPECT_FALSE(slider(false, "SOFTNESS").isVisible());
    EXPECT_FALSE(panel->colourSelector->greenButton.getToggleState());
    // A long text with line breaks and format marks as the standard. It must be handled as plain
    // text and not cause a message. With ADVANCED still on, the click only switches the bypass.
    source().standard.set(juce::String::repeatedString("\n%s", 75));
    click(*panel->keyingToggle);
    EXPECT_FALSE(dialogues.isVisible());
}

} // namespace
