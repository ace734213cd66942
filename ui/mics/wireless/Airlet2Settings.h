// The second-generation Airlet system's page, receiver and transmitter: one
// centred band of captioned 56-pixel controls chosen by the unit's kind and
// gain mode, the transmitter's storage and the button-mode chooser, every
// control bound both ways to the unit's record. Message thread only.
#pragma once

#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/wireless/Airlet2SettingsBase.h"
#include "ui/mics/wireless/WirelessButtonModePopOver.h"
#include "ui/mics/wireless/WirelessFineGainButton.h"
#include "ui/mics/wireless/WirelessPresetGainButton.h"

#include <array>
#include <memory>

// The Levelmate mode on a button: 0 "Auto", 1 "Dynamic", anything else
// "Off", each with its icon (blue below 2, grey for Off).
void ShowLevelmateMode(int mode, juce::DrawableButton& button);
// A switch shown as "Off" (toggle off) or "On".
void ShowOnOff(bool off, juce::Button& button);

class Airlet2Settings final : public Airlet2SettingsBase
{
public:
    Airlet2Settings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& reselectDevice,
                    Airlet2DiskFormatter& diskFormatter, Property_Base<bool>& pageHidden);
    ~Airlet2Settings() override;

    void resized() override;
    void lookAndFeelChanged() override;

    // --- for the page's tests ------------------------------------------------------
    SettingsButton& getAutoRecordButton() { return autoRecordButton; }
    SettingsButton& getPadButton() { return padButton; }
    SettingsButton& getBacklightButton() { return backlightButton; }
    SettingsButton& getGainModeButton() { return gainModeButton; }
    SettingsButton& getLevelmateButton() { return levelmateButton; }
    WirelessFineGainButton& getFineGainButton() { return fineGainButton; }
    WirelessPresetGainButton& getPresetGainButton() { return presetGainButton; }
    SettingsButton& getSafetyChannelButton() { return safetyChannelButton; }
    SettingsButton& getButtonModeButton() { return buttonModeButton; }
    WirelessButtonModePopOver& getButtonModePopOver() { return *buttonModePopOver; }
    const std::vector<HeaderItem>& getHeaderItems() const { return headerItems; }

private:
    void buttonClicked(juce::Button* b) override;
    void OnTargetChanging();
    void OnTargetChanged(UID uid);
    void OnRecordingModeChanged(int v);
    void OnPadChanged(bool padOff);
    void OnBacklightChanged(bool on);
    void OnGainModeChanged(int m);
    void UpdateSafetyChannel();
    void OnButtonModeChanged(int v);
    void OnStorageBusyChanged(bool busy);

    WrappedTextLabel autoRecordCaption;
    SettingsButton autoRecordButton;
    WrappedTextLabel padCaption;
    SettingsButton padButton;
    WrappedTextLabel backlightCaption;
    SettingsButton backlightButton;
    WrappedTextLabel gainModeCaption;
    SettingsButton gainModeButton;
    WrappedTextLabel levelmateCaption;
    SettingsButton levelmateButton;
    WrappedTextLabel fineGainCaption;
    WirelessFineGainButton fineGainButton;
    WrappedTextLabel presetGainCaption;
    WirelessPresetGainButton presetGainButton;
    WrappedTextLabel safetyChannelCaption;
    SettingsButton safetyChannelButton;
    WrappedTextLabel buttonModeCaption;
    SettingsButton buttonModeButton;
    std::unique_ptr<WirelessButtonModePopOver> buttonModePopOver;

    std::array<sigslot::scoped_connection, 9> deviceLinks;
    std::array<sigslot::scoped_connection, 5> pageLinks;
};
