/*
 * Paints a strip of equal swatches and a thumb coloured from the same list by its position.
 * SetColourType rebuilds `colours` and `numColours` together for drawLinearSlider to read; it does
 * not repaint, so a slider already on screen needs a repaint from its owner.
 */
#include "ui/console/kit/looks/ColorsSliderLookAndFeel.h"

#include "ui/common/UIColours.h"

#include <cmath>

ColorsSliderLookAndFeel::ColorsSliderLookAndFeel()
{
    SetColourType(-1);
}

void ColorsSliderLookAndFeel::SetColourType(int type)
{
    colourType = type;
    colours.clear();
    // Types 4 to 6 wrap round: type 5 takes entry 1, as type 1 does. The common colours start at
    // entry 4.
    if (type >= 0 && type <= 6)
        colours.push_back(SelectableColours[static_cast<std::size_t>(type % 4)]);
    for (std::size_t i = 4; i < SelectableColours.size(); ++i)
        colours.push_back(SelectableColours[i]);
    numColours = int(colours.size());
}

void ColorsSliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                               float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    using S = juce::Slider::SliderStyle;
    if (slider.isBar() || slider.isTwoValue() || slider.isThreeValue() || style == S::Rotary)
        return;
    // Never past the list, never a division by zero.
    const int count = juce::jmin(numColours, int(colours.size()));
    if (count <= 0 || width <= 0)
        return;
    const float fx = float(x), fw = float(width);
    const float seg = fw / float(count);
    const float cy = float(y) + float(height) / 2.0f;
    const auto line = [&](float x1, float x2, juce::Colour c, const juce::PathStrokeType& stroke) {
        juce::Path p;
        p.startNewSubPath(x1, cy);
        p.lineTo(x2, cy);
        g.setColour(c);
        g.strokePath(p, stroke);
    };
    // Butt ends keep each swatch within its own segment; the strip's rounded ends come from the
    // two 1-pixel lines drawn afterwards.
    const juce::PathStrokeType swatch(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    for (int i = 0; i < count; ++i)
        line(fx + float(i) * seg, fx + float(i + 1) * seg, colours[std::size_t(i)], swatch);
    const juce::PathStrokeType cap(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    line(fx, fx + 1.0f, colours.front(), cap);
    if (count >= 2)
        line(fx + fw, fx + fw - 1.0f, colours[std::size_t(count - 1)], cap);

    juce::Point<float> centre;
    // Holds the thumb off the ends: with x 0 and width 260 its centre stays within 17 to 253,
    // while the colour below still follows the unlimited position.
    if (slider.isHorizontal())
        centre = { sliderPos < 17.0f ? 17.0f : juce::jmin(fx + fw - 7.0f, sliderPos), cy };
    else
        centre = { fx + fw / 2.0f, sliderPos };
    // With 13 colours over 260 pixels a segment is 20 wide, so position 115 gives 105 / 20 = 5.25,
    // index 5. The limit keeps the index inside the list at both ends.
    const int index = juce::jlimit(0, count - 1, static_cast<int>(std::trunc((sliderPos - 10.0f) / seg)));
    g.setColour(colours[std::size_t(index)]);
    g.fillEllipse(juce::Rectangle<float>(19.0f, 19.0f).withCentre(centre));
}
