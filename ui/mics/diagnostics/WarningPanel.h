// The step for a user without every unit at hand: units on older firmware
// may misbehave; back to the start or out. Message thread only.
#pragma once

#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"

class WirelessDiagnosticsComponent::WarningPanel final : public juce::Component
{
public:
    static constexpr const char* titleText = "This may cause compatibility problems";
    static constexpr const char* bodyText = "Wireless devices that are not all updated to the latest firmware version "
                                            "may cause unexpected behaviour.";

    WarningPanel(Property_Base<std::recursive_mutex, ModeType>& mode, sigslot::signal_st<>& exitRequested);
    ~WarningPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::TextButton& goBackButton() { return goBack; }
    juce::TextButton& exitButton() { return exitDiagnostics; }

private:
    std::unique_ptr<juce::Drawable> warningIcon;
    juce::TextButton goBack { "Go Back" };
    juce::TextButton exitDiagnostics { "Exit Diagnostics" };
};
