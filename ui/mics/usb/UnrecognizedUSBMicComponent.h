// The card of the notice that a microphone on a console's USB port runs
// firmware the console does not fully support: a warning sign, two lines of
// text and "Dismiss", which asks its popup to close. Message thread only.
#pragma once

#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class UnrecognizedUSBMicComponent final : public juce::Component
{
public:
    explicit UnrecognizedUSBMicComponent(sigslot::signal<bool>& show);
    ~UnrecognizedUSBMicComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton dismissButton;
    juce::Rectangle<int> pictureArea, textArea;

private:
    std::unique_ptr<juce::Drawable> picture;
};
