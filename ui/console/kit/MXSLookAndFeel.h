// The console pages' look and feel: an optional picture, the button and text
// colours for the off and on states, and two text heights.
//
// Stand-in: it keeps what it is built with and draws only the show-select
// button's face from it; the console pages' sliders, combo boxes, dialogs
// and pictures drawn with its image are not here.
#pragma once

#include "ui/common/OrvaneLookAndFeel.h"

#include <memory>

class MXSLookAndFeel : public OrvaneLookAndFeel
{
public:
    MXSLookAndFeel(std::unique_ptr<juce::Drawable> image, juce::Colour backgroundOff, juce::Colour textOff,
                   juce::Colour backgroundOn, juce::Colour textOn, float titleHeight, float textHeight, bool centred);
    ~MXSLookAndFeel() override;

    // As the show-select button and the title bar make theirs: no image, one
    // colour pair for both states, heights 22 and 14, centred text.
    static std::unique_ptr<MXSLookAndFeel> makeForShowSelect();

    void setTextHeight(float height) { textHeight = height; }

    const juce::Drawable* getImage() const { return image.get(); }
    juce::Colour getBackgroundColour(bool on) const { return on ? backgroundOn : backgroundOff; }
    juce::Colour getTextColour(bool on) const { return on ? textOn : textOff; }
    float getTitleHeight() const { return titleHeight; }
    float getTextHeight() const { return textHeight; }
    bool isCentred() const { return centred; }

private:
    std::unique_ptr<juce::Drawable> image;
    juce::Colour backgroundOff, textOff, backgroundOn, textOn;
    float titleHeight, textHeight;
    bool centred;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MXSLookAndFeel)
};
