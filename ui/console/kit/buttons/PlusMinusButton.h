// A plus (kind 0) or minus (kind 1) sign on an optional rounded face; any
// other kind draws the face alone. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PlusMinusButton : public juce::Button
{
public:
    explicit PlusMinusButton(int kind);

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    std::unique_ptr<juce::Drawable> icon;
    float iconProportion = 0.0f; // the margin round the icon, as a share of half the shorter side
    float cornerSize = 0.0f;
    juce::Colour colour;
    juce::Rectangle<float> iconArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlusMinusButton)
};
