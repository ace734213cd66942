/*
 * Paints a vertical fader from JUCE's cap position and the current values of two properties held
 * by reference, so a change to either shows at the next paint.
 */
#include "ui/console/kit/looks/MixStripLookAndFeel.h"

#include "ui/common/UIColours.h"

#include <cmath>

MixStripLookAndFeel::MixStripLookAndFeel(Property_Base<float>& a, Property_Base<bool>& l) : anchor(a), linked(l) {}

int MixStripLookAndFeel::getSliderThumbRadius(juce::Slider&)
{
    return 6;
}

void MixStripLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float pos, float,
                                           float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float cx = float(x) + float(width) / 2.0f;
    const float fy = float(y), fh = float(height);
    g.setColour(GetUIColour(129));
    g.fillRoundedRectangle(cx - 7.0f, fy, 14.0f, fh, 6.0f);

    // Turns the anchor into a y that grows downwards: with y 10, height 200 and anchor 0.75 the
    // mark is at 60. The cap may be on either side of it, hence jmin and abs below.
    const float mark = fy + fh - fh * anchor.get();
    if (linked.get())
    {
        g.setColour(juce::Colour(0xFF00A3FF));
        g.fillRect(juce::Rectangle<float>(cx - 7.0f, juce::jmin(mark, pos), 14.0f, std::abs(pos - mark)));
    }
    g.setColour(juce::Colour(0xFF949494));
    g.fillRoundedRectangle(cx - 10.0f, mark - 1.0f, 20.0f, 2.0f, 3.0f);

    const float t = float(getSliderThumbRadius(slider));
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    g.fillRoundedRectangle(cx - 13.5f, pos - t / 2.0f, 27.0f, t, 3.0f);
}
