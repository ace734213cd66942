// The text button of the console's reset warning and notices viewer: a bold
// centred label over a rounded face of its own colour, darker while pressed.
// Its text is its accessible description. Message thread only.
#pragma once

#include "ui/common/AppFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DialogButton final : public juce::Button
{
public:
    static constexpr float cornerSize = 3.0f;

    DialogButton(const juce::String& text, juce::Colour face, juce::Colour textColour)
        : juce::Button(text), faceColour(face)
    {
        label.setText(text, juce::dontSendNotification);
        label.setFont(getAppFont(1, 16.0f));
        label.setJustificationType(juce::Justification::centred);
        label.setColour(juce::Label::textColourId, textColour);
        label.setEditable(false);
        label.setInterceptsMouseClicks(false, false);
        label.setAccessible(false);
        setDescription(text);
        addAndMakeVisible(label);
    }

    void resized() override { label.setBounds(getLocalBounds()); }

    void paintButton(juce::Graphics& g, bool, bool down) override
    {
        g.setColour(down ? faceColour.darker(0.4f) : faceColour);
        g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerSize);
    }

    juce::Label label;

private:
    juce::Colour faceColour;
};
