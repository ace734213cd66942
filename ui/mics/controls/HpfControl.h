// An input's high-pass filter switch.
//
// Stand-in: a switch button without icons; the page binds it to nothing yet.
#pragma once

#include "ui/common/ColouredDrawableButton.h"

class HpfControl final : public ColouredDrawableButton
{
public:
    // input: 0 for a unit's only input, else 1 or 2.
    explicit HpfControl(int input) : ColouredDrawableButton(insetRoundedRectangle), input(input)
    {
        setClickingTogglesState(true);
    }

    const int input;
};
