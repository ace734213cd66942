// The page of the Vesper, Sedge and third-generation Airlet receivers and
// transmitters. A receiver shows its routing, gain mode and output level,
// dim, button mode, plug-in detect, Levelmate, mic gain and high-pass (the
// Vesper receiver also its timecode block); a transmitter its Levelmate, mic
// gain, button mode, mute lock (Sedge), LEDs, recording mode, high-pass,
// time-out, on-board storage and drop-out markers. "Apply" sends a
// transmitter's pending settings after a warning that may be cancelled.
// The page sets its own height (width 1). Message thread only.
//
// A receiver page embeds one sub-page per Vesper, Airlet or Sedge
// transmitter behind it. Every link to the unit's record ends when the page
// moves on or the session releases the record.
#pragma once

#include "common/Clock.h"
#include "records/ZarnexParams.h"
#include "ui/common/FillComponent.h"
#include "ui/mics/controls/HpfControl.h"
#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/wireless/Airlet2SettingsBase.h"
#include "ui/mics/wireless/WirelessFineGainButton.h"
#include "ui/mics/wireless/WirelessPresetGainButton.h"
#include "ui/mics/wireless/WirelessVolumeButton.h"
#include "ui/mics/wireless/WirelessWarningLookAndFeel.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class Confirmation;
class VesperRoutingPopup;
class WirelessButtonModePopOver;

class VesperSettings final : public Airlet2SettingsBase
{
public:
    // Its warnings' and confirmations' look.
    using LookAndFeel = WirelessWarningLookAndFeel;
    // The receiver's output gain modes in a call-out.
    class GainModePopover;
    // The Vesper receiver's timecode block.
    class TimeCodePanel;

    static constexpr int pageHeaderHeight = 223, applyHoldMs = 4000, dropoutBandHeight = 70;

    VesperSettings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& reselectDevice,
                   Airlet2DiskFormatter& diskFormatter, Property_Base<bool>& pageHidden, Clock& clock = systemClock());
    ~VesperSettings() override;

    // How Apply is confirmed (a JUCE alert by default).
    Confirmation* confirmation;
    // The help host ("HelpHost"), which the settings page keeps equal to the setting.
    Property_Base<juce::String> helpHost;

    void mouseDown(const juce::MouseEvent& e) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // --- for the page's tests ------------------------------------------------------
    juce::TextButton& getApplyButton() { return applyButton; }
    juce::TextButton& getDiscardButton() { return discardButton; }
    SettingsButton& getRoutingButton() { return routingButton; }
    SettingsButton& getGainModeButton() { return gainModeButton; }
    WirelessFineGainButton& getOutputGainButton() { return outputGainButton; }
    WirelessPresetGainButton& getPresetButton() { return presetButton; }
    WirelessVolumeButton& getHeadsetVolume() { return headsetVolume; }
    WirelessVolumeButton& getHeadphoneVolume() { return headphoneVolume; }
    SettingsButton& getDimButton() { return dimButton; }
    SettingsButton& getButtonModeButton() { return buttonModeButton; }
    SettingsButton& getMuteButton() { return muteButton; }
    SettingsButton& getPlugInButton() { return plugInButton; }
    SettingsButton& getLevelmateButton() { return levelmateButton; }
    WirelessVolumeButton& getMicGain() { return micGain; }
    SettingsButton& getRecButton() { return recButton; }
    HpfControl& getHighPassButton() { return highPassButton; }
    SettingsButton& getTimeoutButton() { return timeoutButton; }
    juce::ToggleButton& getDropoutToggle() { return dropoutToggle; }
    FillComponent& getDropoutBackground() { return dropoutBackground; }
    juce::Label& getDropoutLabel() { return dropoutLabel; }
    juce::Label& getDropoutExplanation() { return dropoutExplanation; }
    juce::Drawable& getInfoIcon() { return *infoIcon; }
    TimeCodePanel& getTimeCodePanel() { return *timecodePanel; }
    GainModePopover& getGainModePopover() { return *gainModePopover; }
    WirelessButtonModePopOver& getButtonModePopOver() { return *buttonModePopOver; }
    VesperRoutingPopup& getRoutingPopup() { return *routingPopup; }
    const juce::String& getBadge() const { return badge; }
    const std::vector<HeaderItem>& getHeaderItems() const { return headerItems; }
    bool isHoldingApply() const { return applyTimer.isRunning(); }
    VesperSettings* getTransmitterPage(int i) const { return subPages[size_t(i & 1)].get(); }
    int getRebuilds() const { return rebuilds; }
    size_t getBindingLinks() const { return binding.size(); }

private:
    void buttonClicked(juce::Button* b) override;
    void OnTargetChanging();
    void OnTargetChanged(UID uid);
    void bindReceiver(SessionInfo& rec);
    void bindTransmitter(SessionInfo& rec, bool direct);
    void bindEveryKind(SessionInfo& rec);
    void OnDeviceChanged(UID changed);
    // force: also when the transmitters are those shown (a new binding).
    void UpdateTransmitterPages(bool force);
    void dropTransmitterPages();
    void UpdateControls();
    void showMicGain(int v);
    void OnMicGainMoved(int v);
    void OnLevelmateModeChanged(WirelessDeviceTypes::LevelmateMode m);
    void OnRoutingChanged(VesperRxTypes::RoutingType r);
    void OnOutputGainModeChanged(WirelessDeviceTypes::OutputGainMode m);
    void OnTimecodeEnabledChanged(bool on);
    void OnTimecodeModesRequested();
    void OnGainModeChosen(WirelessDeviceTypes::OutputGainMode m);
    void OnDimChanged(unsigned char v);
    void OnHighPassChanged(HighPassFiltrable v);
    void OnRecordingModeChanged(WirelessTxDeviceTypes::RecordingModeType m);
    void OnButtonModeChanged(WirelessDeviceTypes::ButtonModeType m);
    void OnMuteLockChanged(bool locked);
    void OnChargeCaseChanged(bool inCase);
    void OnStorageBusyChanged(bool busy);
    void OnPendingTransmittersChanged(const std::vector<UID>& pending);
    void OnApplyHoldEnded();
    void askToApply();
    void closeApplyWarning();
    void applyHeight();
    // The transmitter drawn as a Sedge: kind 14, or a paired one with product 99.
    bool isSedgeLike() const;

    sigslot::signal<>& diagnosticsRequested;
    Airlet2DiskFormatter& diskFormatter;
    Clock& clock;
    ClockTimer applyTimer;

    std::unique_ptr<juce::Drawable> receiverRowDrawing, headsetDrawing;
    juce::TextButton applyButton, discardButton;
    SettingsButton routingButton;
    WrappedTextLabel routingCaption;
    SettingsButton gainModeButton;
    WrappedTextLabel gainModeCaption;
    WirelessFineGainButton outputGainButton { clock };
    WrappedTextLabel outputGainCaption;
    WirelessPresetGainButton presetButton;
    WrappedTextLabel presetCaption;
    WirelessVolumeButton headsetVolume { {}, 10, clock };
    WrappedTextLabel headsetVolumeCaption;
    WirelessVolumeButton headphoneVolume { {}, 10, clock };
    WrappedTextLabel headphoneVolumeCaption;
    SettingsButton dimButton;
    WrappedTextLabel dimCaption;
    SettingsButton buttonModeButton;
    WrappedTextLabel buttonModeCaption;
    SettingsButton muteButton;
    WrappedTextLabel muteCaption;
    SettingsButton plugInButton;
    WrappedTextLabel plugInCaption;
    SettingsButton levelmateButton;
    WrappedTextLabel levelmateCaption;
    std::unique_ptr<juce::Drawable> infoIcon;
    WirelessVolumeButton micGain { "dB", 30, clock };
    WrappedTextLabel micGainCaption;
    SettingsButton recButton;
    WrappedTextLabel recCaption;
    HpfControl highPassButton { 0 };
    WrappedTextLabel highPassCaption;
    SettingsButton timeoutButton;
    WrappedTextLabel timeoutCaption;
    std::unique_ptr<TimeCodePanel> timecodePanel;
    juce::String badge;
    FillComponent dropoutBackground { juce::Colour(0xff444548), 0, 3.0f };
    juce::Label dropoutLabel;
    juce::ToggleButton dropoutToggle;
    juce::Label dropoutExplanation;
    std::unique_ptr<VesperRoutingPopup> routingPopup;
    std::unique_ptr<GainModePopover> gainModePopover;
    std::unique_ptr<WirelessButtonModePopOver> buttonModePopOver;
    std::array<std::unique_ptr<VesperSettings>, 2> subPages;
    std::unique_ptr<LookAndFeel> pageLookAndFeel;
    bool storageBusy = false;

    // The Apply warning this page opened, while it is open, and its number.
    juce::Component::SafePointer<juce::Component> openWarning;
    int question = 0;
    bool askingToApply = false;
    bool showingMicGain = false;
    // The transmitters the sub-pages were built for: (UID, product).
    std::vector<std::pair<UID, unsigned short>> shownTransmitters;
    int rebuilds = 0;
    std::vector<sigslot::scoped_connection> pageLinks;
    // The links to the shown unit's record, its followers and chains.
    std::vector<sigslot::scoped_connection> binding;
};
