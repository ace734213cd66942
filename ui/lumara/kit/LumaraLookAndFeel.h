// The video console's windows' look: JUCE's V4 dark scheme with a small
// colour table over it, flat shapes without gradients (the call-out's shadow
// aside), the console's own typeface, and variants chosen by style keys
// (StyleKeys.h: "outlinedStyle", "noBgStyle", "fontSizeKey", "cornerSizeKey",
// "symbolsKey"), read at every paint.
//
// Each window or panel owns its instance and outlives the components it is
// given to. Keeps no state. Message thread, like all drawing.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class LumaraLookAndFeel : public juce::LookAndFeel_V4
{
public:
    LumaraLookAndFeel();

    // "fontSizeKey" whatever its value; "cornerSizeKey" only when its value
    // is true as a var (a non-zero number or such a text).
    static std::optional<float> fontSizeOf(const juce::Component&);
    static std::optional<float> cornerSizeOf(const juce::Component&);

    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                       int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    // Plain: filled, corner "cornerSizeKey" or 4, darkened while down.
    // "outlinedStyle": a 1-px border in the text colour around the fill.
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    // "fontSizeKey" points, else 0.7 of the height in pixels; "symbolsKey"
    // takes the bold application font.
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                     bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    // No ticks, sub-menu arrows or shortcut texts.
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    // What a menu window covered is repainted as it closes (ClosingWindowWatch).
    void preparePopupMenuWindow(juce::Component& window) override;
    // Separators 50 x 2; items 36 high and the text's width plus 72.
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;

    // Flat box with a solid arrow; "outlinedStyle" V4's.
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    // The box's text is cut, never squeezed.
    juce::Label* createComboBoxTextBox(juce::ComboBox&) override;

    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                    juce::Slider&) override;
    // A 17-px square on the position: along x, or along y for a vertical bar.
    void drawLinearSliderThumb(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                               juce::Slider&) override;
    int getSliderThumbRadius(juce::Slider&) override;

    void drawResizableFrame(juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;
    // The shadow goes into cachedImage once per outline; "noBgStyle" draws
    // nothing.
    void drawCallOutBoxBackground(juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                  juce::Image& cachedImage) override;
};

// The scene inspector's drop-down menus: black with a light outline whose
// bottom corners are rounded, green text for the ticked item.
class OutlinedPopupMenuLookAndFeel : public LumaraLookAndFeel
{
public:
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
};
