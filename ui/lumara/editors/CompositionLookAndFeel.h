// The composition panel's look: popup-menu items of 119 x 41 with a 48 x 27
// icon column (the layout menu shows layout icons) and a slim slider on a
// dark track. Everything else is the video console's look.
#pragma once

#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <memory>

class CompositionLookAndFeel : public LumaraLookAndFeel
{
public:
    CompositionLookAndFeel();
    ~CompositionLookAndFeel() override;

    static constexpr int itemWidth = 119;
    static constexpr int itemHeight = 41;

    // Ticked text yellow, disabled at half alpha; a text-less item shows its
    // icon centred; separators solid 0xff383838.
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    void drawLinearSliderBackground(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                    juce::Slider&) override;
    // A white 8 x 18 bar on the position.
    void drawLinearSliderThumb(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                               juce::Slider&) override;
    int getSliderThumbRadius(juce::Slider&) override;

private:
    std::unique_ptr<juce::Drawable> subMenuArrow;
};
