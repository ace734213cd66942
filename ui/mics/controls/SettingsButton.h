// The pages' switch button: a state face behind the icon, its icon margin
// the button's drawing value.
//
// Stand-in: it carries no icons of its own and its colours are plain
// greys and green on the page's background.
#pragma once

#include "ui/common/ColouredDrawableButton.h"

class SettingsButton final : public ColouredDrawableButton
{
public:
    SettingsButton() : ColouredDrawableButton(insetRoundedRectangle)
    {
        setClickingTogglesState(true);
        setColours(juce::Colour(0xff444548), juce::Colour(0xff65c979), juce::Colour(0x00000000),
                   juce::Colour(0xff212121));
    }

    // The share of the larger side the icon keeps clear of the edge.
    Property_Base<float>& drawingValue = edgeIndentProportion;
};
