/*
 * Paints the base button first, then the text over it, and overrides where the image goes.
 */
#include "ui/mics/wireless/WirelessPresetGainButton.h"

#include "ui/mics/controls/SettingsButton.h"

WirelessPresetGainButton::WirelessPresetGainButton() : ColouredDrawableButton(insetRoundedRectangle) {}

void WirelessPresetGainButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    ColouredDrawableButton::paintButton(g, highlighted, down);
    drawSettingsButtonText(g, *this, 15);
}

juce::Rectangle<float> WirelessPresetGainButton::getImageBounds() const
{
    // At width 56 the image spans x 22 to 32, one pixel left of centre.
    return { static_cast<float>(getWidth() - 12) * 0.5f, 33.0f, 10.0f, 10.0f };
}
