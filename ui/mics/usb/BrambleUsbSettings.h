// The page of the two USB microphones whose settings all live in the audio
// set-up: a round badge, the microphone's name and one big picture button,
// "Audio Setup", that opens the set-up overlay. It follows no device: the
// settings page only shows and hides it. Message thread only.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BrambleUsbSettings final : public juce::Component
{
public:
    // The photograph above a band with the caption, darkened on hover.
    class Button final : public juce::Button
    {
    public:
        explicit Button(std::unique_ptr<juce::Drawable> picture);
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        const std::unique_ptr<juce::Drawable> picture;
    };

    BrambleUsbSettings(Property_Base<bool>& audioSetupRequest, juce::String title,
                       std::unique_ptr<juce::Drawable> picture);
    ~BrambleUsbSettings() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    Property_Base<bool>& audioSetupRequest;
    const juce::String title;
    Button& audioSetupButton() { return *button; }

private:
    std::unique_ptr<juce::Drawable> badge;
    std::unique_ptr<Button> button;
};
