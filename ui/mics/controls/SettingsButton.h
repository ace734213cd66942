// The wireless and USB pages' square setting button: a state face behind the
// icon and a short value text under it. A click flips the toggle state; the
// page gives the icon, colours and text and sets the state again from its
// device value. Message thread only.
#pragma once

#include "ui/common/ColouredDrawableButton.h"

class SettingsButton final : public ColouredDrawableButton
{
public:
    SettingsButton();

    // The share of the larger side the icon keeps clear of the edge.
    Property_Base<float>& drawingValue = edgeIndentProportion;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

// The value text of the setting buttons: white, half alpha while the button
// or a parent is disabled, 10 points, centred across the button at textY.
void drawSettingsButtonText(juce::Graphics& g, juce::Button& button, int textY);
// The height of that text's line.
int settingsButtonTextHeight();
