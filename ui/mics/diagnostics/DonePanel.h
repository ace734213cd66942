// The last step: "No Issues Found" with a green tick, or "Testing Complete"
// with the failures of every failing unit and advice; "Contact Support"
// opens the maker's support page through the desktop's document opener,
// "Close" ends the wizard. The report is a read-only editor that scrolls
// under the wheel but takes no clicks, so its text cannot be selected; it
// exists only while the report shows, because every editor keeps Desktop's
// mouse poll running while it lives. Message thread only.
#pragma once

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
    // The editor takes no clicks: the wheel over it reaches the panel.
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // For tests.
    bool hasIssues() const { return issuesFound; }
    // Null while no report shows.
    juce::TextEditor* report() { return reportEditor.get(); }
    juce::TextButton& contactSupportButton() { return contactSupport; }
    juce::TextButton& closeButton() { return close; }
    juce::Rectangle<int> tickCircle() const { return { (getWidth() - 72) / 2, 43, 72, 72 }; }

private:
    void OnShownChanged(bool isShown);
    void OpenSupportPage();
    void ShowReport(const juce::String& text);

    std::map<int, Info>& results;
    Property_Base<juce::String>& supportHost;
    std::unique_ptr<juce::TextEditor> reportEditor;
    juce::TextButton contactSupport { "Contact Support" };
    juce::TextButton close { "Close" };
    bool issuesFound = false;
    sigslot::scoped_connection shownLink;
};
