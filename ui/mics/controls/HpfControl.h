// A microphone input's high-pass filter button: the state face with the
// filter icon, a microphone glyph in the band below the first 32 pixels and
// the button's text in the last 10. It holds no device value; its page shows
// the setting and listens to clicks. Message thread only.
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

    // A high-pass setting (0 off, 1 75 Hz, 2 150 Hz): its filter icon for
    // every state and the icon's margin; no icon for any other value.
    void showSetting(int setting);

    // The filter icon of a setting in its shown colour: the slope alone in
    // grey for off, with the frequency in blue for 75 and 150 Hz; none for
    // any other value.
    static std::unique_ptr<juce::Drawable> createFilterIcon(int setting);

    const int input;

private:
    std::unique_ptr<juce::Drawable> glyph;
};
