// The console pages' combo boxes, their pop-up menus and plain linear
// sliders: grey gradients, a small grey arrow, a thin white-to-grey track
// with a round thumb. Everything else is JUCE's V4 look. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MXSLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MXSLookAndFeel();
    ~MXSLookAndFeel() override;

    // As the show-select button and the title bar make theirs.
    static std::unique_ptr<MXSLookAndFeel> makeForShowSelect();

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawResizableFrame(juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border) override;

    // The arrow of the combo box painted last: up while its list is open.
    std::unique_ptr<juce::Drawable> comboArrowIcon;
    juce::Colour comboTopColour, comboBottomColour;
    juce::Colour menuTopColour, menuBottomColour;

private:
    bool comboArrowUp = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MXSLookAndFeel)
};
