// The right-hand area that shows the settings of one device: one page per
// device family, each built the first time it is shown (or asked for) and
// from then on only shown, hidden and re-targeted, the one for the current
// device's kind visible; above the microphone, interface
// and wireless pages a title line with the device's name and role badge,
// below them the firmware section with its update offer. Its right-hand
// panel builds it and keeps currentDevice equal to the settings-page device.
// Message thread only.
#pragma once

#include "common/MadeOnFirstUse.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "ui/common/FillComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class Airlet2DiskFormatter;
class Airlet2Settings;
class ApplicationSettings;
class BrambleUsbSettings;
class FilePlayer;
class FirmwareDataOTA;
class HidDevices;
class KarstMiniSettings;
class LumaraSettings;
class MinnowSettings;
class MXSSettings;
class OrvaneSession;
class PadAssigner;
class PipitSettings;
class QuillonPlusSettings;
class Sable2Settings;
class SyncMultiClient;
class VesperSettings;
class WirelessTxPairing;
enum class MXSUIMode : int;
namespace juce {
class AudioFormatManager;
}

class SettingsPage final : public juce::Component, private juce::ComponentListener
{
public:
    using UID = BaseSessionInfo::UID;

    static constexpr juce::uint32 backgroundColour = 0xff212121;
    static constexpr juce::uint32 bandColour = 0xff444548;
    static constexpr juce::uint32 updateColour = 0xff65c979;
    static constexpr int headerHeight = 90;
    static constexpr int titleX = 32, titleY = 24;
    static constexpr int pairingX = 471, pairingWidth = 208;
    static constexpr int badgeBoxWidth = 41, badgeBoxHeight = 25;

    // The references go to the pages that use them; firmwareUpdateRequest is
    // raised by "Update Now", shows is used by none.
    SettingsPage(OrvaneSession& session, HidDevices& hid, Airlet2DiskFormatter& diskFormatter,
                 sigslot::signal<>& firmwareUpdateRequest, sigslot::signal<>& wirelessDiagnosticsRequest,
                 sigslot::signal_st<>& backRequest, sigslot::signal_st<int>& channelConfigRequest,
                 SyncMultiClient& client, juce::AudioFormatManager& formats, Property_Base<MXSUIMode>& uiMode,
                 MxSyncTypes::Brightness& brightness, MxSyncTypes::SoundPads& pads, MxSyncTypes::Shows& shows,
                 MxSyncTypes::CurrentShow& currentShow, MxSyncTypes::SoundPadsRecorder& padRecorder,
                 Property_Base<UID>& engineCurrentDevice, PadAssigner& padAssigner, Mx2NetworkData& networkData,
                 MxSyncTypes::MiscSystem& miscSystem, MxSyncTypes::StorageVolumes& volumes, MxSyncTypes::Output& output,
                 MxSyncTypes::MasterChannel<false>& masterChannel, MxSyncTypes::Recorder& recorder,
                 sigslot::signal_st<>& clearSelection, Property_Base<int>& editedPad,
                 Property_Base<EffectType>& editedEffect, FilePlayer& player, Property_Base<bool>& interactionEnabled,
                 Property_Base<bool>& audioSetupShown, Property_Base<std::pair<UID, bool>>& reselectRequest,
                 Property_Base<ConfigTabType>& configTab, Property_Base<ConfigButtonType>& configButton,
                 Property_Base<UID>& pendingDevice, SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& streamMixes,
                 sigslot::signal<bool>& presentInfoRequest, Property_Base<MixType>& mixType,
                 sigslot::signal<bool>& resetTreeRequest, Property_Base<unsigned char>& licencesRequest,
                 sigslot::signal<bool>& tidelInfoRequest, FirmwareDataOTA& firmwareData,
                 SyncProperty<int>& selectedBank, sigslot::signal<bool>& chanConfigShow,
                 Property_Base<int>& tidelSelectedChannel, Property_Base<LumaraUIMode>& lumaraUIMode,
                 Property_Base<juce::String>& lumaraText, ApplicationSettings& settings,
                 Property_Base<bool>& consoleChannelBound);
    // Shows no device first, so that no page stays bound to one.
    ~SettingsPage() override;

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // 1. The device whose settings are shown; no device: unit -1, kind 0.
    Property_Base<UID> currentDevice;

    // The new current device's page, texts, firmware state and name link.
    void showPageForDevice(UID uid);
    // Drops the previous device's name link.
    void OnCurrentDeviceChanging();
    void OnDeviceNameChanged(const juce::String& name);
    // The TX or RX badge of the shown record's kind, or none.
    void updateKindBadge();
    // The Quillon Plus page changed a setting: it may be stored again.
    void OnSettingsChanged();

    // --- for the owner's tests: a page asked for is built ---------------------
    const juce::String& getDeviceName() const { return deviceName; }
    const juce::Drawable* getKindBadge() const { return kindBadge.get(); }
    juce::Label& getFirmwareLabel() { return firmwareLabel; }
    juce::Label& getVersionLabel() { return versionLabel; }
    juce::Label& getUpToDateLabel() { return upToDateLabel; }
    juce::Label& getUpdateAvailableLabel() { return updateAvailableLabel; }
    juce::TextButton& getUpdateNowButton() { return updateNowButton; }
    juce::TextButton& getSaveToMicrophoneButton() { return saveToMicrophoneButton; }
    FillComponent& getFirmwareBand() { return firmwareBand; }
    KarstMiniSettings& getKarstMiniSettings();
    MXSSettings& getConsoleSettings();
    Sable2Settings& getSable2Settings();
    QuillonPlusSettings& getQuillonPlusSettings();
    Airlet2Settings& getAirlet2Settings();
    MinnowSettings& getMinnowSettings();
    PipitSettings& getPipitSettings();
    VesperSettings& getVesperSettings();
    WirelessTxPairing& getPairingRow(int index) { return *pairingRows[size_t(index & 1)]; }
    BrambleUsbSettings& getBrambleUsbSettings();
    BrambleUsbSettings& getLinnetSettings();
    LumaraSettings& getLumaraSettings();
    juce::Viewport& getViewport() { return pageViewport; }
    juce::Component& getPageContent() { return pageContent; }

private:
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    // firmwareLabel's description: its text, the version and the status shown.
    void describeFirmware();
    // The shown record's kind, 0 beyond the kinds the program knows.
    int shownKind();

    // 2-3.
    OrvaneSession& session;
    HidDevices& hid;
    // 4-5.
    juce::String deviceName;
    std::unique_ptr<juce::Drawable> kindBadge;
    // 6-12.
    FirmwareDataOTA& firmwareData;
    juce::Label firmwareLabel;
    juce::Label versionLabel;
    juce::Label upToDateLabel;
    juce::Label updateAvailableLabel;
    juce::TextButton updateNowButton;
    FillComponent firmwareBand { juce::Colour(bandColour), FillComponent::rectangle, 3.0f };
    // True while the wireless page showing is hidden; the wireless pages
    // write it (not the interaction flag, which means the opposite).
    Property_Base<bool> wirelessPageHidden { true };
    // 13-18: every page, built once, when first shown.
    MadeOnFirstUse<KarstMiniSettings> karstMiniSettings;
    MadeOnFirstUse<MXSSettings> consoleSettings;
    MadeOnFirstUse<Sable2Settings> sable2Settings;
    MadeOnFirstUse<QuillonPlusSettings> quillonPlusSettings;
    juce::TextButton saveToMicrophoneButton;
    MadeOnFirstUse<Airlet2Settings> airlet2Settings;
    MadeOnFirstUse<MinnowSettings> minnowSettings;
    MadeOnFirstUse<PipitSettings> pipitSettings;
    MadeOnFirstUse<VesperSettings> vesperSettings;
    std::array<std::unique_ptr<WirelessTxPairing>, 2> pairingRows;
    MadeOnFirstUse<BrambleUsbSettings> brambleUsbSettings;
    MadeOnFirstUse<BrambleUsbSettings> linnetSettings;
    MadeOnFirstUse<LumaraSettings> lumaraSettings;
    // 19-20: the viewport shows the content, which is destroyed first.
    juce::Viewport pageViewport;
    juce::Component pageContent;
    FillComponent contentBackground { juce::Colour(backgroundColour), FillComponent::rectangle, 3.0f };
    // 21.
    sigslot::scoped_connection deviceNameConnection;
    std::array<sigslot::scoped_connection, 4> ownConnections;

    // The pages in the viewport, and those covering the whole page, that
    // have been built.
    std::vector<juce::Component*> madeContentPages() const;
    std::vector<juce::Component*> madeFullPages() const;
    // A page just built: a hidden child, behind the page's own parts.
    void adoptContentPage(juce::Component& page);
    void adoptFullPage(juce::Component& page);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsPage)
};
