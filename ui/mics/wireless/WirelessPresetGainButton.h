// The wireless pages' preset output gain button: a setting button with its
// text above a small 10 x 10 image. Message thread only.
#pragma once

#include "ui/common/ColouredDrawableButton.h"

class WirelessPresetGainButton final : public ColouredDrawableButton
{
public:
    WirelessPresetGainButton();

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    juce::Rectangle<float> getImageBounds() const override;
};
