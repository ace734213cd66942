// The pages' switch button: a state face behind the icon, its icon margin
// the button's drawing value.
//
// Stand-in: it carries no icons of its own; the page gives it none yet.
#pragma once

#include "ui/common/ColouredDrawableButton.h"

class SettingsButton final : public ColouredDrawableButton
{
public:
    SettingsButton() : ColouredDrawableButton(insetRoundedRectangle) { setClickingTogglesState(true); }

    // The share of the larger side the icon keeps clear of the edge.
    Property_Base<float>& drawingValue = edgeIndentProportion;
};
