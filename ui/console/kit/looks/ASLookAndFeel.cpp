/*
 * Paints a knob in layers, each over the last: soft shadow, dark disc, value pie, then a smaller
 * shaded face that hides the pie's middle so that only a ring of it shows.
 */
#include "ui/console/kit/looks/ASLookAndFeel.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

ASLookAndFeel::ASLookAndFeel() : valueArcColour(GetUIColour(1)) {}

juce::Font ASLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return getAppFont(0, 1.0f).withPointHeight(buttonFontHeight);
}

void ASLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float p, float startAngle,
                                     float endAngle, juce::Slider&)
{
    const float d = 0.75f * float(juce::jmin(width, height));
    const float r = d / 2.0f;
    const juce::Rectangle<float> knob(float(x) + float(width) / 2.0f - r, float(y) + float(height) / 2.0f - r, d, d);

    juce::Path shadowed;
    // The inset stops at half the diameter, so a knob under 24 pixels across shrinks the shape to
    // nothing rather than inverting it.
    shadowed.addEllipse(knob.reduced(juce::jmin(12.0f, d / 2.0f)));
    juce::DropShadow(GetUIColour(166), static_cast<int>(r), { 0, 10 }).drawForPath(g, shadowed);
    g.setColour(GetUIColour(166));
    g.fillEllipse(knob);

    if (showValueArc)
    {
        const float angle = startAngle + p * (endAngle - startAngle);
        juce::Path pie;
        pie.addPieSegment(knob, startAngle, angle, 0.0f);
        juce::DropShadow(valueArcColour.withAlpha(juce::uint8(0x53)), juce::jmax(0, static_cast<int>(r) - 4), {})
            .drawForPath(g, pie);
        g.setColour(valueArcColour);
        g.fillPath(pie);
    }

    // For d = 100 the face is 90 across, leaving 5 pixels of the pie and disc visible all round.
    const auto face = knob.reduced(0.05f * d);
    g.setGradientFill(
        juce::ColourGradient(GetUIColour(167), 0.0f, face.getY(), GetUIColour(168), 0.0f, face.getBottom(), false));
    g.fillEllipse(face);
}
