// The wizard's first step: what the diagnosis does, and whether every unit
// is at hand. Message thread only.
#pragma once

#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"

class WirelessDiagnosticsComponent::PromptPanel final : public juce::Component
{
public:
    static constexpr const char* introText =
        "This process will help you diagnose any issues with your devices quickly and easily.\n\n"
        "Please follow the steps below to perform a series of tests to ensure your device is functioning properly.";

    explicit PromptPanel(Property_Base<std::recursive_mutex, ModeType>& mode);

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::TextButton& readyButton() { return ready; }
    juce::TextButton& notReadyButton() { return notReady; }

private:
    juce::TextButton ready { "I have all my devices ready" };
    juce::TextButton notReady { "I don't have all of my devices" };
};
