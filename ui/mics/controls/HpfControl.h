// A microphone input's high-pass filter button: the state face with a
// microphone glyph in the band below the first 32 pixels. It holds no device
// value; its page sets the images, text and state and listens to clicks.
// Message thread only.
#pragma once

#include "ui/common/ColouredDrawableButton.h"

#include <memory>

class HpfControl final : public ColouredDrawableButton
{
public:
    // input: the glyph, 0 for a unit's only input, 1 or 2 for the numbered
    // ones (other values draw the plain microphone).
    explicit HpfControl(int input);
    ~HpfControl() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    const int input;

private:
    std::unique_ptr<juce::Drawable> glyph;
};
