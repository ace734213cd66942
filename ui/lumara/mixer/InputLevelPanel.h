// The gain stepper of a source's settings page: a caption, the gain in dB in
// a dark box, and minus and plus buttons stepping it by 1 dB within a range.
// It owns its gain, range and display offset; the owner copies the source's
// gain in and writes the stepped gain back, so the stepper knows nothing of
// the console. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "ui/common/ColouredDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

class InputLevelPanel final : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int buttonSize = 27;
    static constexpr int boxWidth = 94, boxHeight = 45;

    // keepOpen is held true while the buttons' enabled states change, so the
    // focus moving off a button that becomes disabled does not close the
    // page's overlay.
    explicit InputLevelPanel(Property_Base<bool>& keepOpen, Clock& clock = systemClock());
    ~InputLevelPanel() override;

    Property_Base<int> gain { 0 };
    // Added to the gain where it is shown; the stored and stepped value is gain.
    Property_Base<int> displayOffset { 0 };
    // Lowest and highest gain.
    Property_Base<std::pair<int, int>> range { std::pair { 0, 0 } };
    Property_Base<bool>& keepOpen;
    ColouredDrawableButton minusButton;
    ColouredDrawableButton plusButton;

    // The rectangle of the value box for the current size.
    juce::Rectangle<int> valueBox() const;

    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void enablementChanged() override;

private:
    void UpdateButtons();
    std::vector<sigslot::scoped_connection> own;
};
