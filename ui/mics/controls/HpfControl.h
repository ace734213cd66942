// An input's high-pass filter switch.
//
// Stand-in: a switch button without icons, in plain greys and green; the
// page binds it to nothing yet.
#pragma once

#include "ui/common/ColouredDrawableButton.h"

class HpfControl final : public ColouredDrawableButton
{
public:
    // input: 0 for a unit's only input, else 1 or 2.
    explicit HpfControl(int input) : ColouredDrawableButton(insetRoundedRectangle), input(input)
    {
        setClickingTogglesState(true);
        setColours(juce::Colour(0xff444548), juce::Colour(0xff65c979), juce::Colour(0x00000000),
                   juce::Colour(0xff212121));
    }

    const int input;
};
