// The console widgets' numbered gradient stop lists and the vertical
// gradient made from one. Any thread once the lists are built.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct GradientStop
{
    juce::Colour colour;
    float position = 0.0f; // 0 at the gradient's start, 1 at its end
};

// List number (0 to 25), built on first use and kept to the end; any other
// number gives one shared empty list.
const std::vector<GradientStop>& GetGradientStops(int number);

// A vertical gradient down the middle of area from the stops, the first at
// the top (the last when reversed); one stop fills flat. The ends always sit
// at 0 and 1. An empty list gives a transparent fill.
juce::ColourGradient MakeColourGradient(const std::vector<GradientStop>& stops, bool reversed,
                                        juce::Rectangle<float> area);
