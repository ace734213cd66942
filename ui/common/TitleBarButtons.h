// The title bar's close and minimise buttons: a dark rounded face with a
// white glyph, both dimmed while pressed or disabled (hover changes nothing).
// The document window wires their clicks.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CloseButton : public juce::Button
{
public:
    explicit CloseButton(const juce::String& name);

    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

class MinimiseButton : public juce::Button
{
public:
    explicit MinimiseButton(const juce::String& name);

    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
