// The whole content of the main window: the device sidebar on the left, the
// right-hand panel with the selected device's settings page, and above them
// every overlay and in-window popup; it builds the four secondary windows.
// It holds the view state the pages and popups share (the engine holds the
// current and settings-page devices) and connects each request to the popup
// or window it opens.
//
// Every child exists from construction to destruction and is only shown and
// hidden. Message thread only. The nested overlays are in
// MainComponentOverlays.cpp, the jobs' progress box in
// MainComponentProgress.cpp, the console dialogs and the update prompt in
// MainComponentDialogs.cpp.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "devices/wireless/Airlet2DiskJobs.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "session/PadAssigner.h"
#include "sync/records/ConsoleRecordsFwd.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class AppSettings;
class ApplicationSettings;
class AudioSetupOverlay;
class ChanConfigPopup;
class EffectsPopup;
class FactoryResetWindow;
class FillComponent;
class FirmwareUpdateWindow;
class LicencesTreeDevicePop;
class LMRProgressOverlay;
class MxDialogPopup;
class OnboardRecordingsWindow;
class OrvaneAppUpdater;
class OrvaneEngine;
class OrvanePropertyEngine;
class OrvaneSession;
class OrvaneUpdateWindow;
class OutputDeviceWatcher;
class PresentInfoPopup;
class ProgressOverlay;
struct ProgressLookAndFeel;
class ResetDeviceLockout;
class ResetTreeDevicePop;
class RequestedPopup;
class RightPanel;
class SIPCallRatingPopup;
class SIPConfigPopup;
class SidebarPanel;
class SyncMultiClient;
class TidelConfigPopup;
class TidelInfoPop;
class UnrecognizedUSBMicPopup;
class WirelessDiagnosticsWindow;
enum class MXSUIMode : int;

class MainComponent final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;

    static constexpr int defaultWidth = 1200;
    static constexpr int defaultHeight = 649;
    static constexpr int sidebarWidth = 311;
    // Console user-interface colours 32 and 28: the title bar while no device
    // is listed, and while one is.
    static constexpr juce::uint32 noDeviceTitleColour = 0xff212121;
    static constexpr juce::uint32 deviceTitleColour = 0xff2d2d2d;
    static constexpr juce::uint32 dimmerColour = 0x99000000;
    static constexpr int readinessPeriodMs = 100;
    static constexpr int warningDelayMs = 10;

    // Shown while no device is listed: a picture and the request to connect one.
    class NoDevicesOverlay final : public juce::Component
    {
    public:
        static constexpr juce::uint32 backgroundColour = 0xff212121;
        static constexpr juce::uint32 pictureColour = 0xffeaeaea;
        static constexpr int pictureWidth = 202, pictureHeight = 201, pictureY = 188;
        static constexpr int textY = 431, textHeight = 21;

        NoDevicesOverlay();
        ~NoDevicesOverlay() override;
        void paint(juce::Graphics& g) override;

        std::unique_ptr<juce::Drawable> picture;
    };

    // Over the right-hand area while the selected console or video console
    // is not in sync; with a failure text it offers a retry.
    class SyncingOverlay final : public juce::Component
    {
    public:
        static constexpr juce::uint32 veilColour = 0xcc000000;

        SyncingOverlay();
        ~SyncingOverlay() override;
        void paint(juce::Graphics& g) override;
        void resized() override;

        Property_Base<bool> shown { false };
        // Empty while synchronising.
        Property_Base<juce::String> failureText;
        sigslot::signal<> retryRequest;
        juce::DrawableButton retryButton { "retry", juce::DrawableButton::ImageFitted };
        juce::Label messageLabel;

        // The title's area: below the first 200 pixels, at most 50 high.
        juce::Rectangle<int> titleBounds() const;

    private:
        void OnShownChanged(bool b);
        void OnFailureTextChanged(const juce::String& text);

        std::unique_ptr<juce::Drawable> image;
        sigslot::scoped_connection shownConnection, failureConnection;
    };

    // restartRequested: only passed on to the application settings page.
    MainComponent(OrvaneEngine& engine, OrvaneSession& session, ApplicationSettings& settings,
                  OutputDeviceWatcher& watcher, Property_Base<bool>& windowBusy, sigslot::signal_st<>& restartRequested,
                  SyncMultiClient& syncClient, MxSyncTypes::Brightness& brightness, MxSyncTypes::SoundPads& soundPads,
                  MxSyncTypes::CurrentShow& currentShow, MxSyncTypes::SoundPadsRecorder& padRecorder,
                  Property_Base<juce::Colour>& titleColour);
    ~MainComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // The space bar alone toggles playback of the one selected recording
    // while no window is busy; every other key is passed on.
    bool keyPressed(const juce::KeyPress& key) override;
    // The device-readiness check, every readinessPeriodMs while a device is
    // pending.
    void timerCallback();
    bool isReadinessTimerRunning() const { return readinessTimer.isRunning(); }

    // Lists the connected devices (and the local recordings entry), drops a
    // current or settings-page device that may no longer be shown, shows the
    // no-devices overlay and the title colour, and serves reselectRequest.
    void RefreshDeviceList();
    // Rebinds the selected console's or video console's flags to the syncing
    // overlay, opens the settings page that fits, and closes what belonged
    // to the previous device.
    void OnCurrentDeviceChanged(UID device);
    void OnSettingsDeviceChanged(UID device);
    // Leaves the open page: a console's or video console's sub-page first,
    // then the device.
    void OnBackRequested();
    // Open the window, or only bring it to the front when it is open.
    void OnFirmwareUpdateRequested();
    // Sets the wizard's first step from the device count, then opens it.
    void OnFactoryResetRequested();
    void OnWirelessDiagnosticsRequested();
    void OnWindowShownChanged();

    // --- shared view state and requests, in construction order ---------------
    Property_Base<UID> pendingDevice;
    sigslot::signal<> deviceListChanged;
    sigslot::signal<> firmwareUpdateRequest;
    // The name the firmware window's first callers used.
    sigslot::signal<>& showFirmwareWindowRequest = firmwareUpdateRequest;
    sigslot::signal<> appUpdateRequiredRequest;
    sigslot::signal<> factoryResetRequest;
    sigslot::signal<> wirelessDiagnosticsRequest;
    Property_Base<EffectType> editedEffect { noEffectEdited };
    Property_Base<int> editedPad { -1 };
    Property_Base<ConfigTabType> configTab { ConfigTabType(1) };
    Property_Base<ConfigButtonType> configButton { ConfigButtonType(7) };
    Property_Base<MixType> mixType { MixType(0) };
    Property_Base<std::pair<UID, bool>> reselectRequest { std::pair<UID, bool>(UID(), false) };
    Property_Base<LumaraUIMode> lumaraUIMode { LumaraUIMode(0) };
    Property_Base<SIPUtils::SIPNavigation> sipNavigation;
    Property_Base<int> callingSelection { -1 };
    // Unlocked, as the property engine that also hears it takes it.
    sigslot::signal_st<int> channelConfigRequest;
    sigslot::signal<bool> leaveAdvancedRequest;
    sigslot::signal<bool> deletePresetRequest;
    sigslot::signal<bool> presentInfoRequest;
    sigslot::signal<> resetAdvancedConfirmed;
    sigslot::signal<> deletePresetConfirmed;
    sigslot::signal<> savePresetConfirmed;
    sigslot::signal<bool> resetTreeRequest;
    // 1 or 2 opens the notices of that number; 0 no page.
    Property_Base<unsigned char> licencesRequest { 0 };
    sigslot::signal<bool> tidelInfoRequest;
    Property_Base<int> tidelSelectedChannel { -1 };

    OrvaneEngine& engine;
    OrvaneSession& session;
    Property_Base<bool>& windowBusy;
    Property_Base<juce::Colour>& titleColour;

    // --- children, in construction order; destroyed in reverse ---------------
    std::unique_ptr<OrvanePropertyEngine> propertyEngine;
    std::unique_ptr<AudioSetupOverlay> audioSetupOverlay;
    std::unique_ptr<SIPConfigPopup> sipConfigPopup;
    std::unique_ptr<SIPCallRatingPopup> sipCallRatingPopup;
    std::unique_ptr<ChanConfigPopup> chanConfigPopup;
    std::unique_ptr<TidelConfigPopup> tidelConfigPopup;
    std::unique_ptr<SidebarPanel> sidebar;
    std::unique_ptr<RightPanel> rightPanel;
    std::unique_ptr<ProgressOverlay> progressOverlay;
    std::unique_ptr<FirmwareUpdateWindow> firmwareUpdateWindow;
    std::unique_ptr<FactoryResetWindow> factoryResetWindow;
    std::unique_ptr<WirelessDiagnosticsWindow> wirelessDiagnosticsWindow;
    std::unique_ptr<NoDevicesOverlay> noDevicesOverlay;
    std::unique_ptr<FillComponent> dimmer;
    std::unique_ptr<AppSettings> appSettings;
    OrvaneAppUpdater& appUpdater;
    std::unique_ptr<MxDialogPopup> updatePrompt;
    std::unique_ptr<OrvaneUpdateWindow> updateWindow;
    std::unique_ptr<EffectsPopup> effectsPopup;
    std::unique_ptr<MxDialogPopup> savePresetPopup;
    std::unique_ptr<MxDialogPopup> deletePresetPopup;
    std::unique_ptr<MxDialogPopup> messagePopup;
    std::unique_ptr<PresentInfoPopup> presentInfoPopup;
    std::unique_ptr<ResetDeviceLockout> resetDeviceLockout;
    std::unique_ptr<ResetTreeDevicePop> resetTreeDevicePop;
    std::unique_ptr<LicencesTreeDevicePop> licencesTreeDevicePop;
    std::unique_ptr<TidelInfoPop> tidelInfoPop;
    std::unique_ptr<SyncingOverlay> syncingOverlay;
    std::unique_ptr<OnboardRecordingsWindow> onboardRecordingsWindow;
    std::unique_ptr<UnrecognizedUSBMicPopup> unrecognizedUSBMicPopup;
    std::unique_ptr<LMRProgressOverlay> lumaraProgressOverlay;

    ApplicationSettings& settings;

    // --- job progress (MainComponentProgress.cpp) ----------------------------
    // The exporter's, the pad assigner's and the transmitter disk formatter's
    // jobs fill the progress overlay's box while they run and may leave a
    // result box behind. Each handler runs on the message thread, where the
    // jobs raise their signals.

    // Stores look and restyles the box, unless look equals the stored value:
    // its callbacks are not compared, so an equal look keeps the stored ones.
    void SetProgressLook(const ProgressLookAndFeel& look);
    // The window busy, the bar on, the box shown centred at its own size, in
    // front and with the keyboard focus.
    void OpenProgressOverlay();
    // Every CLOSE and Dismiss button, and the end that leaves no result box:
    // hidden, the window no longer busy, the bar off. The busy flag is left
    // alone when the box was not shown, since then it is not the box's.
    void CloseProgressOverlay();
    void OnAudioExportStart(AudioExporter::State state);
    // A cancelled export closes the box; any other end shows its result.
    void OnAudioExportEnd(AudioExporter::State state);
    // An assigning start titles the box "Assigning Pad", any other "Exporting Pad".
    void OnPadAssignStart(PadAssigner::State state);
    // Only a finished job shows a result, by the pad assigner's error type.
    void OnPadAssignEnd(PadAssigner::State state);
    void OnDeleteRecordingsStart(Airlet2DiskFormatter::State state);
    // Closes the box whatever the end: the recordings view shows the disk.
    void OnDeleteRecordingsEnd(Airlet2DiskFormatter::State state);

    // The updater's devices manifest (taken after start-up when it had to be
    // fetched): the video-console limits of this program version, and the
    // prompt shown when an update is offered.
    void OnUpdateManifestRead();

private:
    // The three jobs' start, end and progress signals, into deviceConnections[7].
    void ConnectJobProgress();

    // Selects the channel on the console unless it is selected, then opens
    // its configuration; a number that is none of the nine channels does
    // nothing.
    void OnChannelConfigRequested(int channel);
    // Whether the current console's model has the channel.
    bool ConsoleHasChannel(int channel) const;
    // Closes the channel configuration; on a mixer console the save-preset
    // dialog follows savePreset, without a listed device it closes.
    void OnLeaveAdvancedRequested(bool savePreset);
    // Away from the audio set-up, the channel configuration and the calling
    // dialog close.
    void OnUIModeChanged(MXSUIMode mode);
    // An incoming call opens the calling dialog on its incoming-call page.
    void OnIncomingCall(const juce::String& details);
    // The delete-preset dialog takes the channel configuration's place; its
    // "Delete" confirms and brings the configuration back.
    void OnShowDeletePresetPop(bool shown);
    // The texts, buttons and answers of the save-preset, delete-preset and
    // message dialogs (MainComponentDialogs.cpp, as the three below).
    void SetUpPresetDialogs();
    // The update prompt's texts and answers, then OnUpdateManifestRead with
    // what the updater holds.
    void CheckForOrvaneUpdate();
    // A device needs a newer program: the prompt with its own message, the
    // updater ready to download.
    void OnAppUpdateRequired();
    // The interaction flag false exactly while a popup that owns it is open.
    void RecomputeInteraction();
    // More than one console on the synchronised tree: a warning box, 10 ms on.
    void OnMultipleSyncTreeDevices();
    void ShowPendingWarnings();
    void OnPendingDeviceChanged(UID uid);
    // Sets p to no device unless its device is listed and may be shown:
    // neither waiting for a firmware update nor a receiver whose attached
    // transmitter is outdated. Asks no device anything.
    void KeepIfListed(Property_Base<UID>& p, const std::vector<UID>& list);
    void OnDeviceSyncedChanged(bool synced);
    // Clears the recordings library's selection.
    void DeselectRecording();
    // Hides the program's settings page and lowers the flag that shows it.
    void HideAppSettings();
    // One of the device-list sources changed.
    void OnDeviceListSource();

    // The first three: the current device's, replaced at each change; the
    // others hold what the constructor connects.
    std::array<std::vector<sigslot::scoped_connection>, 8> deviceConnections;
    // Monotonic time at which pendingDevice last became a device.
    std::int64_t pendingSince = 0;
    ClockTimer readinessTimer;
    int pendingWarnings = 0;
    ClockTimer warningTimer;
    // The popups that clear the interaction flag while they are open.
    std::vector<RequestedPopup*> interactionOwners;
    std::vector<sigslot::scoped_connection> pagePromptConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
