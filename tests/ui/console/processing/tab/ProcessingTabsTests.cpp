// The processing tab's buttons on software-rendered snapshots: the tab
// backgrounds per corner style, selected, unselected and pressed; which
// sources the processing tab can select; the presets tab's way back; the
// advanced lamp; the processing switch's colours, layout and clicks.
#include "ui/console/processing/tab/ProcessingTabs.h"

#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/WidgetAnnouncer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using drawing::argbAt;
using drawing::hex;
using drawing::near;
using drawing::snapshot;

// At 46 rows the unselected gradient falls 44 levels, about one per row, so a sample one row
// inside the edge stays within the tolerance of 3 used below.
constexpr int tabW = 120, tabH = 46;

// The corner order here is the order of Case::square in the corner test, so the two arrays are
// compared index by index.
struct Probe
{
    juce::Colour top, bottom;
    bool corner[4]; // top-left, top-right, bottom-left, bottom-right painted
};

// Takes a single snapshot and reads every sample from it. A corner counts as painted only above
// alpha 0xC0, so a pixel that a rounded edge covers partly still counts as unpainted.
Probe probe(juce::Button& tab)
{
    const auto image = snapshot(tab);
    const auto at = [&](int x, int y) { return image.getPixelAt(x, y); };
    const auto painted = [&](int x, int y) { return at(x, y).getAlpha() > 0xC0; };
    const int w = tab.getWidth(), h = tab.getHeight();
    // Rows 1 and h - 2 lie one row inside the edges, which keeps the colour samples off the
    // outermost rows.
    return { at(w / 2, 1),
             at(w / 2, h - 2),
             { painted(0, 0), painted(w - 1, 0), painted(0, h - 1), painted(w - 1, h - 1) } };
}

// The tab's text would cover the middle column: probe one without.
struct BareTab : BasicTabBase
{
    // With an empty text and an Update that does nothing, selected and cornerStyle keep whatever a
    // test writes into them, and only the background reaches the snapshot.
    BareTab() : BasicTabBase({}) {}
    void Update() override {}
};

TEST(ProcessingTabs, EachCornerStyleRoundsItsCornersAndOthersDrawNothing)
{
    struct Case
    {
        int style;
        bool square[4]; // which corners stay square (painted to the edge)
    };
    // Style 0 rounds both top corners, 1 the top-left, 2 the top-right, 3 both bottom corners, 4
    // the bottom-left and 5 the bottom-right.
    const Case cases[] = {
        { 0, { false, false, true, true } }, { 1, { false, true, true, true } }, { 2, { true, false, true, true } },
        { 3, { true, true, false, false } }, { 4, { true, true, false, true } }, { 5, { true, true, true, false } },
    };
    BareTab tab;
    tab.setSize(tabW, tabH);
    for (const auto& c : cases)
    {
        tab.cornerStyle = c.style;
        const auto p = probe(tab);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(p.corner[k], c.square[k]) << "style " << c.style << " corner " << k;
        EXPECT_TRUE(near(p.top, 0xFF363636, 3)) << c.style << " " << hex(p.top);
    }
    // One value below the range, the first one past it and one far beyond. The centre pixel must
    // be fully transparent, which also relies on BareTab having no text there.
    for (int style : { -1, 6, 40 })
    {
        tab.cornerStyle = style;
        const auto image = snapshot(tab);
        EXPECT_EQ(image.getPixelAt(tabW / 2, tabH / 2).getAlpha(), 0) << style;
    }
}

TEST(ProcessingTabs, SelectedUnselectedAndPressedGradients)
{
    struct Case
    {
        bool selected, down;
        juce::uint32 top, bottom;
    };
    // Pressed scales red, green and blue by 5/7: 0xDD → 0x9D, 0xFF → 0xB6,
    // 0x36 → 0x26, 0x0A → 0x07.
    const Case cases[] = {
        { true, false, 0xFFDDDDDD, 0xFFFFFFFF },
        { false, false, 0xFF363636, 0xFF0A0A0A },
        { true, true, 0xFF9D9D9D, 0xFFB6B6B6 },
        { false, true, 0xFF262626, 0xFF070707 },
    };
    BareTab tab;
    tab.setSize(tabW, tabH);
    for (const auto& c : cases)
    {
        tab.selected = c.selected;
        // Sets the button state directly, so no mouse event or message loop is needed before the
        // snapshot.
        tab.setState(c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto p = probe(tab);
        EXPECT_TRUE(near(p.top, c.top, 3)) << c.selected << c.down << " " << hex(p.top);
        EXPECT_TRUE(near(p.bottom, c.bottom, 3)) << c.selected << c.down << " " << hex(p.bottom);
    }
    // Hover is not drawn.
    tab.selected = false;
    // Replaces the pressed state left by the last case. The top must return to 0x36; the pressed
    // 0x26 is 16 levels away, well outside the tolerance of 3.
    tab.setState(juce::Button::buttonOver);
    EXPECT_TRUE(near(probe(tab).top, 0xFF363636, 3));
}

TEST(ProcessingTabs, ATabIsSelectedWhileTheModeIsItsTypeAndHasItsText)
{
    // Declared before the tabs, so it is destroyed after them; they react to each later change of
    // it.
    Property_Base<SrcProcMode> mode { SrcProcMode::Processing };
    BasicTab effects(SrcProcMode::Effects, mode);
    ParloTab parlo(mode);
    // A mode value without a text still builds a tab, only with an empty label.
    BasicTab unknown(static_cast<SrcProcMode>(7), mode);
    EXPECT_EQ(effects.label.getText(), juce::String("Effects"));
    EXPECT_EQ(effects.getDescription(), juce::String("Effects"));
    EXPECT_EQ(parlo.label.getText(), juce::String("Parlo"));
    EXPECT_TRUE(unknown.label.getText().isEmpty());
    // The effects tab picks style 2 itself: rounded at the top-right, square elsewhere.
    EXPECT_EQ(effects.cornerStyle, 2);
    EXPECT_FALSE(effects.selected);
    EXPECT_EQ(effects.label.findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);

    // No Update call follows the set: the change of the property alone must refresh the selection
    // and the text colour, white on the dark background and 0x131313 on the light one.
    mode.set(SrcProcMode::Effects);
    EXPECT_TRUE(effects.selected);
    EXPECT_FALSE(parlo.selected);
    EXPECT_EQ(effects.label.findColour(juce::Label::textColourId).getARGB(), 0xFF131313u);
    mode.set(SrcProcMode::Parlo);
    EXPECT_FALSE(effects.selected);
    EXPECT_TRUE(parlo.selected);
}

TEST(ProcessingTabs, TheProcessingTabFollowsTheSource)
{
    struct Case
    {
        int source, corner;
        bool selectedInMode0;
    };
    // Sources 7, 8, 10, 12 and 15 give style 0 and cannot be selected, while 11 among them stays
    // selectable with style 1. Sources 16 to 18 give style 2, and values outside the others, such
    // as -1, 19 and 200, fall back to style 1.
    const Case cases[] = {
        { -1, 1, true },  { 0, 1, true },  { 6, 1, true },   { 7, 0, false },  { 8, 0, false },
        { 10, 0, false }, { 11, 1, true }, { 12, 0, false }, { 15, 0, false }, { 16, 2, true },
        { 17, 2, true },  { 18, 2, true }, { 19, 1, true },  { 200, 1, true },
    };
    Property_Base<SrcProcMode> mode { SrcProcMode::Processing };
    Property_Base<InputSourceType> source { InputSourceType(0) };
    ProcessingTab tab(mode, source);
    tab.setSize(tabW, tabH);
    for (const auto& c : cases)
    {
        // Each pass ends in the effects mode, so the mode goes back first and the source changes
        // after it. Going from source 6 to 7, the tab is selected again by the mode and must then
        // lose the selection through the source alone, so it has to listen to both properties.
        mode.set(SrcProcMode::Processing);
        source.set(InputSourceType(c.source));
        EXPECT_EQ(tab.cornerStyle, c.corner) << c.source;
        EXPECT_EQ(tab.selected, c.selectedInMode0) << c.source;
        EXPECT_EQ(tab.label.findColour(juce::Label::textColourId).getARGB(),
                  c.selectedInMode0 ? 0xFF131313u : 0xFFFFFFFFu)
            << c.source;
        mode.set(SrcProcMode::Effects);
        EXPECT_FALSE(tab.selected) << c.source;
    }
    // Built on an unselectable source, it starts unselected.
    Property_Base<InputSourceType> usb { InputSourceType(8) };
    mode.set(SrcProcMode::Processing);
    // Neither property changes after this construction, so the constructor itself must work out
    // the corner style and the selection from their current values.
    ProcessingTab onUsb(mode, usb);
    EXPECT_EQ(onUsb.cornerStyle, 0);
    EXPECT_FALSE(onUsb.selected);
}

TEST(ProcessingTabs, ThePresetsTabShowsTheWayBackInThePresetsMode)
{
    Property_Base<SrcProcMode> mode { SrcProcMode::Processing };
    PresetsTab tab(mode);
    // A style from 0 to 5 is needed for the background to be painted, and the colour check further
    // down samples that background.
    tab.cornerStyle = 4;
    tab.setSize(200, tabH);
    EXPECT_TRUE(tab.label.isVisible());
    EXPECT_EQ(tab.getDescription(), juce::String("Presets"));
    // Counts bright pixels instead of comparing exact ones, so the edge smoothing of the icon does
    // not matter. The dark background reaches a brightness of at most 0x36 / 255, about 0.21, and
    // never counts. The area is read at each call, so it follows a new layout.
    const auto chevronColumn = [&] {
        const auto image = snapshot(tab);
        int white = 0;
        for (int y = tab.iconArea.getY(); y < tab.iconArea.getBottom(); ++y)
            for (int x = tab.iconArea.getX(); x < tab.iconArea.getRight(); ++x)
                white += image.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
        return white;
    };
    tab.label.setVisible(false); // the text alone would be white in the middle
    EXPECT_EQ(chevronColumn(), 0);

    mode.set(SrcProcMode::Presets);
    EXPECT_FALSE(tab.label.isVisible());
    EXPECT_FALSE(tab.selected);
    EXPECT_EQ(tab.getDescription(), juce::String("Back to processing"));
    // The icon is a square of half the height, 46 / 2 = 23, centred with truncation: (200 - 23) /
    // 2 gives 88 and (46 - 23) / 2 gives 11.
    EXPECT_EQ(tab.iconArea, juce::Rectangle<int>(88, 11, 23, 23));
    EXPECT_GT(chevronColumn(), 20);
    EXPECT_TRUE(near(probe(tab).top, 0xFF363636, 3)); // never the selected look
    EXPECT_EQ(tab.label.findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);

    mode.set(SrcProcMode::Processing);
    // The label was hidden by hand and then by the presets mode; leaving that mode has to show it
    // again.
    EXPECT_TRUE(tab.label.isVisible());
    EXPECT_EQ(tab.getDescription(), juce::String("Presets"));
}

TEST(ProcessingTabs, AGoToTabIsNeverSelected)
{
    GoToTab tab(juce::String("Parlo Configuration"));
    tab.cornerStyle = 3;
    // This tab is given no mode property, so Update is called by hand. It must leave the label
    // without a text colour of its own.
    tab.Update();
    EXPECT_FALSE(tab.selected);
    EXPECT_EQ(tab.getDescription(), juce::String("Parlo Configuration"));
    EXPECT_FALSE(tab.label.isColourSpecified(juce::Label::textColourId));
}

TEST(AdvancedToggle, TheLampAndTheDescriptionFollowTheFlag)
{
    Property_Base<bool> advanced { false };
    AdvancedToggleButton toggle(advanced);
    toggle.setSize(170, 46);
    EXPECT_EQ(toggle.indicatorArea, juce::Rectangle<int>(128, 18, 10, 10));
    // The text ends at 52 + 66 = 118, ten pixels before the lamp.
    EXPECT_EQ(toggle.textArea, juce::Rectangle<int>(52, 0, 66, 46));
    // Takes a new snapshot at each call, so it shows the flag as it is at that moment.
    const auto lamp = [&] {
        const auto c = toggle.indicatorArea.getCentre();
        return snapshot(toggle).getPixelAt(c.x, c.y);
    };
    EXPECT_TRUE(near(lamp(), 0xFF000000, 2)) << hex(lamp());
    EXPECT_EQ(toggle.getDescription(), juce::String("Advanced Processing Toggle: Basic Processing Mode Active"));
    advanced.set(true);
    EXPECT_TRUE(near(lamp(), 0xFF24FF00, 2)) << hex(lamp());
    EXPECT_EQ(toggle.getDescription(), juce::String("Advanced Processing Toggle: Advanced Processing Mode Active"));

    // An odd height leaves the lamp 11 tall; the bottom-right corner is
    // rounded on both, the bottom-left only on the base.
    toggle.setSize(170, 45);
    // The margin is truncated and applied on both sides: (45 - 10) / 2 is 17, which leaves 45 - 34
    // = 11 rows for the lamp.
    EXPECT_EQ(toggle.indicatorArea, juce::Rectangle<int>(128, 17, 10, 11));
    AdvancedToggleButtonMx mx(advanced);
    mx.setSize(170, 46);
    // The two buttons differ in height, 45 and 46, so their bottom rows are 44 and 45 in the
    // checks below.
    const auto base = snapshot(toggle), right = snapshot(mx);
    EXPECT_LT(base.getPixelAt(0, 44).getAlpha(), 0x80);
    EXPECT_EQ(right.getPixelAt(0, 45).getAlpha(), 0xFF);
    EXPECT_LT(right.getPixelAt(169, 45).getAlpha(), 0x80);
    EXPECT_EQ(right.getPixelAt(0, 0).getAlpha(), 0xFF);
}

TEST(ProcessingSwitch, ColoursLayoutAndClicks)
{
    // Registered through a raw pointer, so it must outlive the button and be unregistered at the
    // end, before it goes out of scope.
    FakeAccessibilityAnnouncer announcer;
    setWidgetAnnouncer(&announcer);
    sigslot::signal_st<> interaction;
    int pressed = 0;
    interaction.connect([&] { ++pressed; });
    {
        ProcessingBypassButtonMx button(interaction);
        button.setSize(150, 40);
        EXPECT_EQ(button.switchButton.getBounds(), juce::Rectangle<int>(0, 0, 26, 40));
        EXPECT_EQ(button.label.getBounds(), juce::Rectangle<int>(26, 0, 124, 40));
        button.setSize(20, 40);
        // The switch is normally 26 wide and is cut to the button's width when that is smaller.
        EXPECT_EQ(button.switchButton.getBounds(), juce::Rectangle<int>(0, 0, 20, 40));
        EXPECT_EQ(button.switchButton.getDescription(), juce::String("Bypass Processing"));
        EXPECT_EQ(button.label.getText(), juce::String("Processing"));

        EXPECT_FALSE(button.switchButton.isOn);
        EXPECT_EQ(button.switchButton.offColour.getARGB(), 0xFF851111u);
        EXPECT_EQ(button.switchButton.onColour.getARGB(), 0xFF24FF00u);
        // The handler compares the pointer it is given, so a click from anything but the switch
        // changes nothing.
        button.buttonClicked(nullptr); // not the switch
        EXPECT_FALSE(button.bypassed.get());
        button.buttonClicked(&button.switchButton);
        EXPECT_TRUE(button.bypassed.get());
        EXPECT_TRUE(button.switchButton.isOn);
        // The link works both ways: a click sets the property, and setting the property from
        // outside moves the switch.
        button.bypassed.set(false);
        EXPECT_FALSE(button.switchButton.isOn);
        // Nothing on screen: nothing announced.
        EXPECT_TRUE(announcer.made.empty());
        // Neither the direct clicks nor the property change may fire the interaction signal.
        EXPECT_EQ(pressed, 0);
    }
    setWidgetAnnouncer(nullptr);
}

TEST(BubbleTags, ContentSizeByTheTextsWidthAndTheWordmark)
{
    for (const char* text :
         { " EQ ", "Panning", "Compressor", "High-pass Filter", "Airglow", "A much longer hint text" })
    {
        for (bool icon : { false, true })
        {
            BubbleTag tag(juce::String(text), icon);
            // The expected sizes come from the label's own font, so they hold for whichever font
            // is installed. The width is rounded up, so a fraction of a pixel is not cut off.
            const int tw = static_cast<int>(std::ceil(tag.label.getFont().getStringWidthFloat(text)));
            // Font height plus 2, and 7 more for the height of the wordmark.
            const int th = static_cast<int>(tag.label.getFont().getHeight()) + 2 + (icon ? 7 : 0);
            int w = 0, h = 0;
            tag.getContentSize(w, h);
            // 77 wide up to 64 px of text (so 65 still fits: 65 + 12), then
            // the text plus 12; 30 high up to 19 px.
            EXPECT_EQ(w, tw <= 64 ? 77 : tw + 12) << text;
            // The height has no step at the limit: 19 gives the minimum of 30, and 20 gives 20 +
            // 10 = 30 too.
            EXPECT_EQ(h, th <= 19 ? 30 : th + 10) << text << icon;
            EXPECT_EQ(tag.textImage.getWidth(), tw) << text;
            EXPECT_EQ(tag.icon != nullptr, icon);
        }
    }
    // The widths around the bend, whatever the installed font draws.
    struct Case
    {
        int tw, w;
    };
    for (const auto& c : { Case { 64, 77 }, Case { 65, 77 }, Case { 70, 82 } })
        EXPECT_EQ(c.tw <= 64 ? 77 : c.tw + 12, c.w);
}

TEST(BubbleTags, TheWordmarkAboveTheTextBelowAndTheColours)
{
    BubbleTag tag(juce::String("Deepwell"), true);
    tag.setSize(120, 60);
    int cw = 0, ch = 0;
    // The areas checked below are derived from this content size, not from the 120 by 60 of the
    // component.
    tag.getContentSize(cw, ch);
    // 61 wide starting 30 left of the centre, and 7 high starting 3 above the first quarter, so
    // both are centred on a pixel.
    EXPECT_EQ(tag.iconArea, juce::Rectangle<int>(cw / 2 - 30, ch / 4 - 3, 61, 7));
    // The text centred in the lower half less 6 px, clear of the wordmark.
    const int f = ch / 2, e = ch - f - std::min(ch - f, 6);
    const int lw = tag.label.getWidth(), lh = tag.label.getHeight();
    EXPECT_EQ(tag.textArea, juce::Rectangle<int>(cw / 2 - lw / 2, f + e / 2 - lh / 2, lw, lh));
    EXPECT_GT(tag.textArea.getY(), tag.iconArea.getBottom());
    EXPECT_EQ(tag.findColour(juce::BubbleComponent::backgroundColourId).getARGB(), 0xFF000000u);
    EXPECT_EQ(tag.findColour(juce::BubbleComponent::outlineColourId).getARGB(), 0xFFFFFFFFu);
    BubbleTag plain(juce::String("Compressor"), false);
    plain.setSize(120, 60);
    plain.getContentSize(cw, ch);
    // Without a wordmark the text is centred on the full height.
    EXPECT_EQ(plain.textArea.getY(), ch / 2 - plain.label.getHeight() / 2);
    // The text's picture, drawn in white.
    const auto& image = plain.textImage;
    int white = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            white += image.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT(white, 30);
}

} // namespace
