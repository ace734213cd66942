/*
 * Draws a slider in three passes, each over the last: the full-width track, the value part, then
 * one or two thumbs. A single value is marked from the left edge to its thumb, two values by the
 * stretch between their thumbs. The colours are looked up on each call, and no state is kept.
 */
#include "ui/console/kit/looks/BrightnessConfigLookAndFeel.h"

#include "ui/common/UIColours.h"

void BrightnessConfigLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                                   float sliderPos, float minSliderPos, float maxSliderPos,
                                                   juce::Slider::SliderStyle style, juce::Slider&)
{
    using S = juce::Slider::SliderStyle;
    if (style != S::LinearHorizontal && style != S::TwoValueHorizontal)
        return;
    const bool twoValues = style == S::TwoValueHorizontal;
    const float cy = float(y) + float(height) / 2.0f;
    const juce::PathStrokeType stroke(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // The round caps reach 2 pixels past both end points.
    const auto line = [&](juce::Point<float> a, juce::Point<float> b, juce::Colour c) {
        juce::Path p;
        p.startNewSubPath(a);
        p.lineTo(b);
        g.setColour(c);
        g.strokePath(p, stroke);
    };
    line({ float(x), cy }, { float(x + width), cy }, GetUIColour(166));
    // Two values sit on the component's own middle, as JUCE places them.
    const float twoY = float(height) / 2.0f;
    if (twoValues)
        line({ minSliderPos, twoY }, { maxSliderPos, twoY }, GetUIColour(1));
    else
        line({ float(x), cy }, { sliderPos, cy }, GetUIColour(1));

    // The 22-pixel disc under the 20-pixel one shows as a rim 1 pixel wide.
    const auto thumb = [&](juce::Point<float> centre) {
        g.setColour(GetUIColour(170));
        g.fillEllipse(juce::Rectangle<float>(22.0f, 22.0f).withCentre(centre));
        const auto disc = juce::Rectangle<float>(20.0f, 20.0f).withCentre(centre);
        // The same colour sits at both edges with another halfway; as both y values are 0, the
        // shading varies along x only.
        juce::ColourGradient shine(GetUIColour(1), disc.getX(), 0.0f, GetUIColour(1), disc.getRight(), 0.0f, false);
        shine.addColour(0.5, GetUIColour(169));
        g.setGradientFill(shine);
        g.fillEllipse(disc);
    };
    if (twoValues)
    {
        thumb({ minSliderPos, twoY });
        thumb({ maxSliderPos, twoY });
    }
    else
        thumb({ sliderPos, cy });
}
