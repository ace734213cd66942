// What every effect knob draws in: the largest square centred in the area
// JUCE passes, and the knob's angle for the value.
#pragma once

#include <juce_graphics/juce_graphics.h>

struct KnobSquare
{
    KnobSquare(int x, int y, int width, int height, float proportion, float startAngle, float endAngle)
        : side(float(juce::jmin(width, height))),
          centre(float(x) + float(width) / 2.0f, float(y) + float(height) / 2.0f),
          area(juce::Rectangle<float>(side, side).withCentre(centre)),
          angle(startAngle + proportion * (endAngle - startAngle))
    {
    }

    // Turns what is drawn next by angle about pivot.
    void rotate(juce::Graphics& g, juce::Point<float> pivot) const
    {
        g.addTransform(juce::AffineTransform::rotation(angle, pivot.x, pivot.y));
    }

    float side;
    juce::Point<float> centre;
    juce::Rectangle<float> area;
    float angle;
};
