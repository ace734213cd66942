// A custom mix strip's vertical fader: the slider with the strips' look, a
// fixed grey mark at the console's nominal level 0.709 and two white
// pointers while the level sits on it. Message thread only.
#pragma once

#include "common/Property.h"
#include "ui/console/kit/looks/MixStripLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MixStripFader final : public juce::Component, private juce::Slider::Listener
{
public:
    MixStripFader();
    ~MixStripFader() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The fader position 0 to 1; the slider follows without notifying, a drag sets it.
    Property_Base<float> level { 0.0f };
    Property_Base<float> anchor { 0.5f };
    Property_Base<bool> linked { false };
    // Turns the thumb red.
    Property_Base<bool> muted { false };

    juce::Slider slider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };

    // The y of the nominal level's mark, from the slider's bounds.
    float markY() const;

private:
    void sliderValueChanged(juce::Slider* s) override;
    void OnLevelChanged(float v);
    void OnMutedChanged(bool b);

    MixStripLookAndFeel lookAndFeel { anchor, linked };
    sigslot::scoped_connection levelConnection, anchorConnection, linkedConnection, mutedConnection;
};
