// One vertical level fader of the streaming console's strips (0..1 in steps
// of 0.01), drawn by its own TidelLookAndFeel; it tells whether a press is
// held and reports a Command-click. Message thread only.
#pragma once

#include "common/sigslot.h"
#include "ui/console/kit/looks/TidelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TidelFader final : public juce::Component
{
public:
    TidelFader();
    ~TidelFader() override;

    // A press on the slider released with Command (Ctrl) held.
    sigslot::signal<> commandClicked;
    // From a press on the slider until its release.
    bool held = false;

private:
    TidelLookAndFeel look;

public:
    juce::Slider slider;

    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TidelFader)
};
