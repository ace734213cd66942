// The last step: "No Issues Found" with a green tick, or "Testing Complete"
// with the failures of every failing unit and advice; "Contact Support"
// opens the maker's support page through the desktop's document opener,
// "Close" ends the wizard. The report is a read-only wrapped label: an
// editor would keep Desktop's mouse poll running for the program's life.
// Message thread only.
#pragma once

#include "ui/common/WrappedTextLabel.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"

class WirelessDiagnosticsComponent::DonePanel final : public juce::Component
{
public:
    static constexpr const char* issuesTitle = "Testing Complete";
    static constexpr const char* noIssuesTitle = "No Issues Found";
    static constexpr const char* adviceText = "It is recommended to erase and reset your device and run diagnostics "
                                              "once more. If the issue persists, contact Kelm Support.";
    static constexpr const char* contactText = "If you are experiencing issues, please contact Kelm Support.";
    static constexpr const char* supportPath = "/support/contact";
    static constexpr juce::uint32 tickCircleColour = 0xff10cc00;

    Property_Base<bool> shown { false };

    DonePanel(std::map<int, Info>& results, sigslot::signal_st<>& exitRequested,
              Property_Base<juce::String>& supportHost);
    ~DonePanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // For tests.
    bool hasIssues() const { return issuesFound; }
    juce::Label& report() { return reportText; }
    juce::TextButton& contactSupportButton() { return contactSupport; }
    juce::TextButton& closeButton() { return close; }
    juce::Rectangle<int> tickCircle() const { return { (getWidth() - 72) / 2, 43, 72, 72 }; }

private:
    void OnShownChanged(bool isShown);
    void OpenSupportPage();

    std::map<int, Info>& results;
    Property_Base<juce::String>& supportHost;
    WrappedTextLabel reportText;
    juce::TextButton contactSupport { "Contact Support" };
    juce::TextButton close { "Close" };
    bool issuesFound = false;
    sigslot::scoped_connection shownLink;
};
