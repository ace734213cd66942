// Console buttons on a rounded face shaded from `firstColour` (top) to
// `secondColour` (foot): `BasicMxButton` with a text, darkened while held;
// `DrawableMxButton` with an icon, faded while held or disabled. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BasicMxButton : public juce::Button
{
public:
    BasicMxButton(const juce::AttributedString& text, juce::Colour first, juce::Colour second);
    // text is UTF-8, in the bold or regular font at pointHeight.
    BasicMxButton(const char* text, bool bold, juce::Colour textColour, juce::Colour first, juce::Colour second,
                  float pointHeight);
    // White regular text at 16 points.
    BasicMxButton(const char* text, juce::Colour first, juce::Colour second);

    // The text becomes t (UTF-8), regular at 16 points in colour c.
    void SetText(const char* t, juce::Colour c);
    void SetTextColour(juce::Colour c);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    juce::Colour firstColour, secondColour;
    float cornerSize = 8.0f;
    juce::AttributedString text;

protected:
    void paintFace(juce::Graphics& g);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BasicMxButton)
};

class DrawableMxButton : public BasicMxButton
{
public:
    DrawableMxButton(std::unique_ptr<juce::Drawable> icon, juce::Colour first, juce::Colour second);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    std::unique_ptr<juce::Drawable> icon;
    float iconProportion = 0.5f; // the icon's square as a share of the shorter side

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DrawableMxButton)
};
