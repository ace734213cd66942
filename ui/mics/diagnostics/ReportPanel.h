// The report step: one row per unit tested since the wizard was shown, in
// the order their last checks started, each with one symbol per check in the
// colour of its state (grey not run, green passed, orange failed); then
// another unit, or the summary. Message thread only.
#pragma once

#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"

#include <list>

// One unit's row of the report: its label and the three symbols. Draws only.
class Item final : public juce::Component
{
public:
    static constexpr juce::uint32 notRunColour = 0xff8d8d8d;
    static constexpr juce::uint32 passedColour = 0xff10cc00;
    static constexpr juce::uint32 failedColour = 0xffff9900;
    static constexpr int width = 391;
    static constexpr int height = 32;

    // The colour of a check's state.
    static juce::uint32 colourOf(const std::optional<juce::StringArray>& result);

    // number counts from 1 in the report's order.
    Item(int number, const WirelessDiagnosticsComponent::Info& info);
    ~Item() override;

    void paint(juce::Graphics&) override;

    static juce::Rectangle<int> labelBox() { return { 12, 0, 251, height }; }
    static juce::Rectangle<int> chipBox() { return { 263, (height - 21) / 2, 17, 21 }; }
    static juce::Rectangle<int> gearBox() { return { 304, (height - 21) / 2, 21, 21 }; }
    static juce::Rectangle<int> fingerBox() { return { 348, (height - 21) / 2, 19, 21 }; }

    juce::String text;
    std::unique_ptr<juce::Drawable> firmwareSymbol;
    std::unique_ptr<juce::Drawable> settingsSymbol;
    std::unique_ptr<juce::Drawable> buttonSymbol;
};

class WirelessDiagnosticsComponent::ReportPanel final : public juce::Component
{
public:
    static constexpr juce::uint32 backingColour = 0xff4a4a4a;

    Property_Base<bool> shown { false };

    ReportPanel(Property_Base<std::recursive_mutex, ModeType>& mode, std::map<int, Info>& results);
    ~ReportPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // For tests.
    const std::list<std::unique_ptr<Item>>& items() const { return rows; }
    juce::Viewport& list() { return viewport; }
    juce::Component& rowsHolder() { return rowContainer; }
    juce::TextButton& connectAnotherButton() { return connectAnother; }
    juce::TextButton& finishedButton() { return finished; }

private:
    void OnShownChanged(bool isShown);

    std::map<int, Info>& results;
    std::list<std::unique_ptr<Item>> rows;
    juce::Viewport viewport;
    juce::Component rowContainer;
    juce::TextButton connectAnother { "Connect another RX or TX unit to continue testing" };
    juce::TextButton finished { "I have finished connecting my devices" };
    sigslot::scoped_connection shownLink;
};

// The results as the report and the summary number them: copies, by the
// time their last check started.
std::vector<WirelessDiagnosticsComponent::Info>
orderedDiagnosticsResults(const std::map<int, WirelessDiagnosticsComponent::Info>& results);

// The summary's text: one line per unit with failures, "-Device N (name):"
// and each failed check's messages; no line break after the last.
juce::String diagnosticsReportText(const std::map<int, WirelessDiagnosticsComponent::Info>& results);
