// The step that runs the unit's two automatic checks, firmware integrity and
// then memory and settings, one self-check run each: the running check's icon
// in blue, its progress, a status line and "Stop". Each run's messages go
// into the unit's results before the wizard moves on; a unit gone at the end
// of a run ends the checks (Report). Hidden during a run, the panel stops it
// and records nothing. Message thread only.
#pragma once

#include "devices/wireless/Airlet2Checker.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"

class WirelessDiagnosticsComponent::IntegrityCheckPanel final : public juce::Component
{
public:
    static constexpr const char* titleText = "Testing in Progress";
    static constexpr const char* firmwareText = "Checking firmware integrity...";
    static constexpr const char* settingsText = "Checking memory and settings...";
    static constexpr const char* massStorageText = "Checking mass storage...";
    static constexpr juce::uint32 idleIconColour = 0xff505050;
    static constexpr juce::uint32 runningIconColour = 0xff5394f6;

    Property_Base<bool> shown { false };

    IntegrityCheckPanel(HidDevices& hid, Airlet2Checker& checker, Property_Base<int>& deviceId,
                        Property_Base<std::recursive_mutex, ModeType>& mode, std::map<int, Info>& results);
    ~IntegrityCheckPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // For tests.
    const juce::String& status() const { return statusText; }
    double progressValue() const { return progress; }
    juce::ProgressBar& progressBar() { return bar; }
    juce::TextButton& stopButton() { return stop; }
    bool isRunning() const { return running; }
    static juce::Rectangle<int> firmwareIconBox() { return { 173, 53, 33, 40 }; }
    static juce::Rectangle<int> settingsIconBox() { return { 232, 53, 40, 40 }; }

private:
    void OnShownChanged(bool isShown);
    void OnModeChanged(ModeType step);
    void OnCheckerStarted();
    void OnCheckerFinished(Airlet2Checker::State state);
    void OnProgressChanged(double value);
    void StopRun();

    HidDevices& hid;
    Airlet2Checker& checker;
    Property_Base<int>& deviceId;
    Property_Base<std::recursive_mutex, ModeType>& mode;
    std::map<int, Info>& results;
    std::unique_ptr<juce::Drawable> firmwareIcon;
    std::unique_ptr<juce::Drawable> settingsIcon;
    juce::String statusText;
    juce::TextButton stop { "Stop" };
    double progress = 0.0; // before the bar, which reads it
    // Hidden but while a run goes: JUCE's bar ticks whenever it is visible.
    juce::ProgressBar bar { progress };
    bool running = false; // a run this panel started has not ended yet
    sigslot::scoped_connection modeLink, startedLink, finishedLink, progressLink;
    sigslot::scoped_connection shownLink;
};
