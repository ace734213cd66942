// Records of console state that several pages share: each is a plain group
// of synced properties on one node type, bound to the client's tree.
#pragma once

#include "records/ConsoleTypes.h"
#include "sync/records/ChannelProcessingPreset.h"
#include "sync/tree/SyncArray.h"
#include "sync/tree/SyncColour.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/Vocabulary.h"

#include <array>
#include <optional>
#include <variant>

namespace MxSyncTypes {

// SYSTEM: switches and modes the pages and the device object use together.
struct MiscSystem : MiscSystemTypes
{
    explicit MiscSystem(SyncMultiClient& client);

    SyncProperty<TransferModeType> transferModeType;
    SyncProperty<bool> disableAllPhysicalButtons;
    SyncProperty<bool> usb1Connected;
    SyncProperty<RecButtonMode> systemRecButtonSetting;
    SyncProperty<MxBoardConfig::HostType> boardType;
    SyncProperty<bool> quorumMode;
    SyncProperty<bool> presenterMode;
    SyncProperty<PresenterSoftwareType> presenterSoftware;
    SyncProperty<bool> usbHostUnspportedFirmware;
};

// One HEADPHONE node.
struct Headphone
{
    Headphone(SyncMultiClient& client, int index);

    SyncProperty<HeadphonesType> headphoneType;
    SyncProperty<juce::Colour> headphoneColour;
};

// OUTPUT, with the four headphone outputs and the thirteen mix-minus routes.
struct Output
{
    explicit Output(SyncMultiClient& client);
    ~Output();

    std::array<std::optional<Headphone>, 4> headphones;
    std::array<std::optional<SyncProperty<MixMinusType>>, 13> mixMinuses;
    SyncProperty<bool> outputMonAutoMute;
    SyncProperty<bool> outputMonAutoMuteActive;
    SyncProperty<bool> outputMonMute;
    SyncProperty<bool> outputMonFixed;
    SyncProperty<float> outputMonLevel;
    SyncProperty<bool> outputBTAutoMute;
    SyncProperty<bool> outputBTAutoMuteActive;
    SyncProperty<bool> outputBTMute;
    SyncProperty<float> outputBTLevel;
    SyncProperty<OutputMultiModeType> outputMultiMode;
    SyncProperty<bool> outputMultiBypass;
    SyncProperty<OutputMultiModeType> recordingMultitrackMode;
    SyncProperty<bool> recordingProcessingBypass;
    SyncProperty<bool> outputPrefader;
    SyncProperty<CompressionQualityType> recordingCompressionQuality;
};

// GUI brightness settings.
struct Brightness
{
    explicit Brightness(SyncMultiClient& client);

    SyncProperty<bool> autoBrightness;
    SyncProperty<int> screenBrightness;
    SyncProperty<int> inactiveButtonsBrightness;
    SyncProperty<int> activeButtonsBrightness;
    SyncProperty<int> screenDimAfterSeconds;
    SyncProperty<bool> screenTouched;
};

// One SHOW node of SHOWS, keyed by showUID.
struct Show
{
    Show(SyncMultiClient& client, const std::vector<juce::Identifier>& path, int ordinal, int key);

    SyncProperty<juce::String> showName;
    SyncProperty<juce::String> showUUID;
    SyncProperty<int> showIcon;
    SyncProperty<int> showSnapshotIndex;
    SyncProperty<int> showStorageType;
    SyncProperty<long long> showLastModification;
    SyncProperty<int> showUID;
};

struct Shows : SyncArray::Indexed<Show>
{
    explicit Shows(SyncMultiClient& client);
};

struct CurrentShow
{
    explicit CurrentShow(SyncMultiClient& client);

    SyncProperty<juce::String> currentShowName;
    SyncProperty<int> currentShowIcon;
    SyncProperty<juce::String> currentShowUUID;
};

// SHOWCONTROL: the console's show import, export, creation and deletion
// state, and its lock-out of the program while it moves a show.
struct ShowControl
{
    explicit ShowControl(SyncMultiClient& client);

    SyncProperty<int> showControlImport;
    SyncProperty<int> showControlDelete;
    SyncProperty<int> showControlExportImport;
    SyncProperty<bool> showControlExport;
    SyncProperty<bool> showControlNewFromDefault;
    SyncProperty<bool> showControlNewFromDefaultMuted;
    SyncProperty<bool> showControlUpdating;
    SyncProperty<bool> showControlLockoutOrvane;
    SyncProperty<double> showControlProgress;
    SyncProperty<int> showControlLastError;
};

struct SoundPadsRecorder
{
    explicit SoundPadsRecorder(SyncMultiClient& client);

    SyncProperty<int> padRecordState;
    SyncProperty<int> padRecordIdx;
    SyncSignal<int> padRecordStateRequest;
    SyncProperty<float> padRecordSeconds;
    SyncSignal<int> padRecordClear;
    SyncSignal<bool> padRecordMemoryFull;
};

// One SYSTEM/STORAGEVOLUME node.
struct StorageVolume
{
    // The volume's facts in one text: capacity|free|inserted|mounted|formatted.
    struct State_t
    {
        using Field = std::variant<bool, double, juce::String, long long>;

        Field capacity { 0LL };
        Field free { 0LL };
        Field inserted { false };
        Field mounted { false };
        Field formatted { false };

        juce::String toTreeText() const;
        // Pieces parse by the kind each field holds; a missing piece parses as
        // empty text; a text without "|" gives the default state.
        static State_t fromTreeText(const juce::String& text);

        bool operator==(const State_t&) const = default;
    };

    StorageVolume(SyncMultiClient& client, int index);

    int index;
    SyncProperty<juce::String> storageVolumeName;
    SyncProperty<State_t> storageVolumeState;
    SyncProperty<long long> storageVolumeCapacity;
    SyncProperty<long long> storageVolumeFree;
    SyncProperty<bool> storageVolumeInserted;
    SyncProperty<bool> storageVolumeMounted;
    SyncProperty<bool> storageVolumeFormatted;
    SyncProperty<bool> storageVolumeRecDestination;
    SyncProperty<bool> storageVolumeErase;
    SyncProperty<bool> storageVolumeEject;
};

struct StorageVolumes
{
    explicit StorageVolumes(SyncMultiClient& client);

    std::array<std::optional<StorageVolume>, 3> volumes;
};

StorageVolume::State_t GetStorageVolumeState(const StorageVolume& volume);

// SYSTEM: update, reset and power requests.
struct SystemUpdate
{
    explicit SystemUpdate(SyncMultiClient& client);

    SyncProperty<bool> appUpdateAvailable;
    SyncProperty<bool> osUpdateAvailable;
    SyncProperty<bool> updateDownloaded;
    SyncProperty<int> updateDownloadProgress;
    SyncProperty<int> updateInstalledProgress;
    SyncProperty<bool> downloadInitiateRequested;
    SyncProperty<bool> downloadCancelRequested;
    SyncProperty<bool> updateCheckRequested;
    SyncProperty<bool> updateChecking;
    SyncProperty<bool> updateNoInternet;
    SyncProperty<bool> updateInitiateRequested;
    SyncProperty<bool> updateComplete;
    SyncProperty<bool> updateRebootRequested;
    SyncProperty<bool> updateResetDeviceRequested;
    SyncProperty<bool> updateResetAppRequested;
    SyncProperty<bool> updateResetAfterFWURequested;
    SyncProperty<juce::String> updateVersion;
    SyncProperty<bool> updateViaUSB;
    SyncProperty<bool> powerOffRequest;
    SyncProperty<bool> systemBetaMode;
    SyncProperty<bool> disableAllHeadphoneOutputs;
    SyncProperty<bool> disableAllLineoutOutputs;
    SyncProperty<bool> disableAllPhysicalButtons;
};

struct DateTime
{
    explicit DateTime(SyncMultiClient& client);

    SyncProperty<bool> systemDateTime24h;
    SyncProperty<int> systemDateTimezone;
    SyncProperty<bool> systemDateTimeOnHome;
    SyncProperty<bool> systemDateTimeDaylightSavings;
};

struct Recorder
{
    explicit Recorder(SyncMultiClient& client);

    SyncProperty<int> recordState;
    SyncProperty<long long> recordTimeMs;
    SyncProperty<int> requestRecordState;
    SyncProperty<long long> requestDropMarker;
    SyncProperty<int> recordBytesPerSecond;
};

// One FXPRESET node of FXPRESETS, keyed by fxPresetIdx.
struct FxPreset
{
    FxPreset(SyncMultiClient& client, const std::vector<juce::Identifier>& path, int ordinal, int key);

    SyncProperty<MxSyncEffects::ChannelProcessingPreset> fxPresetContents;
    SyncProperty<int> fxPresetIdx;
};

struct FxPresets : SyncArray::Indexed<FxPreset>
{
    explicit FxPresets(SyncMultiClient& client);
};

// The level of one of the streaming console's stream mixes.
struct TidelStreamMix
{
    TidelStreamMix(SyncMultiClient& client, int index);

    SyncProperty<float> streammixmixLevel;
};

} // namespace MxSyncTypes

// NETWORK addresses and link state.
struct Mx2NetworkData
{
    explicit Mx2NetworkData(SyncMultiClient& client);

    SyncProperty<juce::String> ipAddress;
    SyncProperty<juce::String> subnetMask;
    SyncProperty<juce::String> gateway;
    SyncProperty<juce::String> primaryDns;
    SyncProperty<juce::String> secondaryDns;
    SyncProperty<juce::String> wifiIpAddress;
    SyncProperty<juce::String> wifiSubnetMask;
    SyncProperty<juce::String> wifiGateway;
    SyncProperty<bool> wifiDHCP;
    SyncProperty<bool> cellUSBFound;
    SyncProperty<juce::String> cellIpAddress;
    SyncProperty<juce::String> cellSubnetMask;
    SyncProperty<juce::String> cellGateway;
    SyncProperty<juce::String> btConnectedAddress;
};
