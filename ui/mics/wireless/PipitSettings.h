// The Pipit system's page: for the receiver its routing, LEDs and output
// gain with a sub-page under the header for each Pipit transmitter it
// reaches; for such a transmitter its battery, LEDs and noise reduction and,
// while the session holds settings not yet on it, "Apply" (after a warning
// that may be cancelled) and "Discard". It sets its own height (width 1).
// Message thread only.
#pragma once

#include "common/Clock.h"
#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/wireless/Airlet2SettingsBase.h"
#include "ui/mics/wireless/WirelessWarningLookAndFeel.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class Confirmation;

// The display name of a routing value; empty beyond the table.
juce::String GetRoutingTypeName(int routing);

class PipitSettings final : public Airlet2SettingsBase
{
public:
    // Its warnings' and confirmations' look.
    using LookAndFeel = WirelessWarningLookAndFeel;

    static constexpr int applyHoldMs = 4000;
    static constexpr int subPageHeight = 130, subPagePitch = 137;

    PipitSettings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& reselectDevice,
                  Airlet2DiskFormatter& diskFormatter, Property_Base<bool>& pageHidden, Clock& clock = systemClock());
    ~PipitSettings() override;

    // How Apply is confirmed (a JUCE alert by default); sub-pages take it over.
    Confirmation* confirmation;

    void mouseDown(const juce::MouseEvent&) override {}
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // --- for the page's tests ------------------------------------------------------
    juce::TextButton& getApplyButton() { return applyButton; }
    juce::TextButton& getDiscardButton() { return discardButton; }
    SettingsButton& getRoutingButton() { return routingButton; }
    SettingsButton& getNoiseReductionButton() { return noiseReductionButton; }
    SettingsButton& getOutputGainButton() { return outputGainButton; }
    PipitSettings* getTransmitterPage(int i) const { return (i == 0 ? transmitterPage1 : transmitterPage2).get(); }
    const juce::String& getTitle() const { return title; }
    int getRebuilds() const { return rebuilds; }
    bool isHoldingApply() const { return holdTimer.isRunning(); }

private:
    void buttonClicked(juce::Button* b) override;
    void OnTargetChanging();
    void OnTargetChanged(UID uid);
    void OnRoutingChanged(int v);
    void OnOutputGainChanged(int v);
    void OnNoiseReductionChanged(int v);
    void OnPendingTransmittersChanged(const std::vector<UID>& pending);
    // force: also when the transmitters are those shown (a new binding).
    void RebuildTransmitterPages(bool force);
    void applyHeight();
    void askToApply();

    sigslot::signal<>& diagnosticsRequested;
    Airlet2DiskFormatter& diskFormatter;
    Clock& clock;
    juce::TextButton applyButton, discardButton;
    SettingsButton routingButton;
    WrappedTextLabel routingCaption;
    WrappedTextLabel pipitLedsCaption;
    SettingsButton noiseReductionButton;
    WrappedTextLabel noiseReductionCaption;
    SettingsButton outputGainButton;
    WrappedTextLabel outputGainCaption;
    juce::String title;
    std::unique_ptr<juce::Drawable> devicePicture;
    std::unique_ptr<PipitSettings> transmitterPage1, transmitterPage2;
    // The Pipit transmitters the sub-pages were built for: (UID, product).
    std::vector<std::pair<UID, unsigned short>> shownTransmitters;
    int rebuilds = 0;
    LookAndFeel warningLookAndFeel;
    ClockTimer holdTimer;
    // The warning this page opened, while it is open, and its question's number.
    juce::Component::SafePointer<juce::Component> openWarning;
    int question = 0;
    sigslot::scoped_connection pendingLink, deviceUpdatedLink, routingLink, noiseReductionLink, outputGainLink;
    sigslot::scoped_connection targetChanging, targetChanged, storageLinks[2];
};
