// The video-console model's device, network and system records and its show,
// audio-settings, streaming, switching and NDI records. LumaraInfo derives
// from LumaraSystemRecords, so each reads as LumaraInfo::X.
//
// Every record lives on the message thread: nothing in it locks, except the
// slot list of DeviceSettings::sendPipLayoutElement. Records are never
// copied: a record is moved (values only; the target's signals start empty,
// since sigslot would otherwise carry the source's slots along) or filled
// from another through its Assign.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/HoldableOnChange.h"
#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraValues.h"
#include "records/ProcessingRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace lumara_system {
template <typename T>
using Prop = Property_Base<sigslot::detail::null_mutex, T>;
template <typename... A>
using Signal = sigslot::signal_base<sigslot::detail::null_mutex, A...>;
} // namespace lumara_system

struct LumaraSystemRecords
{
    // --- value types ---

    // The address settings of one network interface.
    struct DHCPInfo
    {
        int mode = 0; // 0 "dhcp", any other value "static"
        juce::String ipAddress;
        juce::String subnetMask { "255.255.255.0" };
        juce::String gateway;
        juce::String primaryDns;
        juce::String secondaryDns;

        bool operator==(const DHCPInfo&) const = default;
    };

    // Holds a pass phrase: never print one.
    struct WifiHotspot
    {
        juce::String name;
        juce::String password;
        bool enabled = false;

        bool operator==(const WifiHotspot&) const = default;
    };

    // One wireless network as the console lists it.
    struct WifiAccessPoint
    {
        juce::String name;
        bool firstFlag = false;
        bool secondFlag = false;
        float level = 0.0f; // 0 to 1

        // NaN equals NaN: two linked lists holding one would otherwise hand
        // it back and forth without end.
        bool operator==(const WifiAccessPoint& o) const noexcept
        {
            return name == o.name && firstFlag == o.firstFlag && secondFlag == o.secondFlag
                   && ::detail::propertyValuesEqual(level, o.level);
        }
    };

    struct TransitionStatusInfo
    {
        int first = -1;
        int second = -1;
        int third = 0;
        int fourth = 0;

        bool operator==(const TransitionStatusInfo&) const = default;
    };

    struct ColumnInfo
    {
        int first = 0;
        int second = 0;
        int third = 0;

        bool operator==(const ColumnInfo&) const = default;
    };

    // --- device, network and system ---

    struct DeviceSettings
    {
        lumara_system::Prop<juce::String> name;
        lumara_system::Prop<LumaraEnums::LanguageType> language { LumaraEnums::LanguageType {} };
        lumara_system::Prop<juce::Time> timeDateTime { juce::Time(0) };
        lumara_system::Prop<bool> time24H { false };
        lumara_system::Prop<int> time_zone { 0 };
        lumara_system::Signal<> timeGet;
        lumara_system::Prop<float> brightness { 0.0f };
        lumara_system::Prop<int> pipLayoutType { 0 }; // from 0; the console counts from 1
        lumara_system::Prop<int> pipLayoutValue { 0 };
        lumara_system::Prop<std::map<int, LumaraValues::PipLayoutElement>> pipLayoutElements;
        // The model's one locking signal: its slot list is guarded against
        // connects and disconnects from other threads.
        sigslot::signal_base<std::recursive_mutex, std::pair<int, LumaraValues::PipLayoutElement>> sendPipLayoutElement;
        lumara_system::Signal<> refresh;
        lumara_system::Prop<int> fan { 127 }; // reported by the console only
        lumara_system::Prop<LumaraEnums::LmrUpdateMode> updateMode { LumaraEnums::LmrUpdateMode {} };
        lumara_system::Prop<LumaraEnums::UsbRoleType> usb1Role { LumaraEnums::UsbRoleType {} };

        DeviceSettings() = default;
        DeviceSettings(DeviceSettings&& other);
    };

    // The lit state of the console's status buttons: three (flag, value) pairs.
    struct StatusPairs
    {
        struct Pair
        {
            lumara_system::Prop<bool> flag { false };
            lumara_system::Prop<int> value { 0 };

            Pair() = default;
            Pair(Pair&&) noexcept = default;
        };

        std::array<Pair, 3> pairs;

        StatusPairs() = default;
        StatusPairs(StatusPairs&&) noexcept = default;
    };

    // One button of the control surface (112 of them in the model).
    struct ButtonState
    {
        lumara_system::Prop<int> colour { 0 };
        lumara_system::Prop<bool> lit { false };
        lumara_system::Prop<bool> flash { false };

        ButtonState() = default;
        ButtonState(ButtonState&&) noexcept = default;
    };

    struct LogsInfo
    {
        lumara_system::Signal<> prepare;
        lumara_system::Prop<LumaraEnums::LogsStateType> state { LumaraEnums::LogsStateType {} };
        lumara_system::Prop<bool> crashlogs_present { false };

        LogsInfo() = default;
        LogsInfo(LogsInfo&& other);
    };

    // One disk slot of the console (media or recordings).
    struct DiskInfo
    {
        lumara_system::Prop<bool> present { false };
        lumara_system::Prop<juce::String> name;
        lumara_system::Prop<std::uint64_t> size1 { 0 };
        lumara_system::Prop<std::uint64_t> size2 { 0 };
        lumara_system::Signal<> erase;
        lumara_system::Signal<> eject;

        DiskInfo() = default;
        DiskInfo(DiskInfo&& other);

        // Back to no disk; only members not already there notify. Message
        // thread only.
        void Reset();
    };

    struct NetworkInfo
    {
        lumara_system::Prop<LumaraEnums::ConnectionStatus> wiredStatus { LumaraEnums::ConnectionStatus::notConnected };
        lumara_system::Prop<juce::String> wiredAddress;
        lumara_system::Prop<juce::String> wiredSubnetMask;
        lumara_system::Prop<juce::String> wiredGateway;
        lumara_system::Prop<DHCPInfo> wiredDhcp;
        lumara_system::Signal<> wiredEvent;
        lumara_system::Prop<bool> wifiEnabled { false };
        lumara_system::Prop<LumaraEnums::ConnectionStatus> wifiStatus { LumaraEnums::ConnectionStatus::notConnected };
        lumara_system::Prop<juce::String> wifiReportText;
        lumara_system::Prop<juce::String> wifiAddress;
        lumara_system::Prop<juce::String> wifiText;
        lumara_system::Prop<std::vector<WifiAccessPoint>> accessPoints;
        lumara_system::Signal<> wifiEvent;
        lumara_system::Signal<> scan;
        lumara_system::Signal<> scanComplete;                                 // a notice of the console, not a request
        lumara_system::Signal<std::pair<juce::String, juce::String>> connect; // network name, pass phrase
        lumara_system::Signal<> deleteNetwork;
        lumara_system::Prop<bool> hotspotEnabled { false };
        lumara_system::Prop<WifiHotspot> hotspot;
        lumara_system::Prop<LumaraEnums::WifiOpMode> wifiOpMode { LumaraEnums::WifiOpMode { 1 } };
        lumara_system::Prop<LumaraEnums::ConnectionStatus> usbTetherStatus {
            LumaraEnums::ConnectionStatus::notConnected
        };
        lumara_system::Prop<LumaraEnums::ConnectionStatus> usb2Status { LumaraEnums::ConnectionStatus::notConnected };
        lumara_system::Prop<juce::String> networkText1;
        lumara_system::Prop<juce::String> networkText2;
        lumara_system::Prop<bool> networkFlag { false };

        NetworkInfo() = default;
        NetworkInfo(NetworkInfo&& other);
    };

    struct BluetoothInfo
    {
        lumara_system::Prop<bool> discover { false };
        lumara_system::Prop<juce::String> btText1;
        lumara_system::Prop<juce::String> btText2;
        lumara_system::Prop<bool> btFlag { false };
        lumara_system::Signal<> unpair;

        BluetoothInfo() = default;
        BluetoothInfo(BluetoothInfo&& other);
    };

    // --- show, audio settings, streaming, switching and NDI ---

    struct TransitionSettings
    {
        lumara_system::Prop<LumaraEnums::TransitionMode> mode { LumaraEnums::TransitionMode {} };
        lumara_system::Prop<LumaraEnums::TransitionType> type { LumaraEnums::TransitionType::fade };
        lumara_system::Prop<LumaraEnums::TransitionSubType> transition_data { LumaraEnums::TransitionSubType::none };
        lumara_system::Prop<bool> invert_wipe { false };
        lumara_system::Prop<int> transition_time { 100 };

        TransitionSettings() = default;
        TransitionSettings(TransitionSettings&&) noexcept = default;
    };

    struct AudioDelay
    {
        lumara_system::Prop<bool> on { false };
        lumara_system::Prop<LumaraEnums::AudioDelayUnit> displayUnit { LumaraEnums::AudioDelayUnit { 1 } };
        lumara_system::Prop<int> valueMs { 0 };

        AudioDelay() = default;
        AudioDelay(AudioDelay&&) noexcept = default;
    };

    // The console's audio settings.
    struct MixerSettingsInfo
    {
        static constexpr std::size_t outputMixCount = 13;
        static constexpr std::size_t audioMaskCount = 7;

        int version = 9;
        lumara_system::Prop<LumaraEnums::HeadphoneType> phones1type { LumaraEnums::HeadphoneType {} };
        lumara_system::Prop<LumaraEnums::HeadphoneType> phones2type { LumaraEnums::HeadphoneType {} };
        lumara_system::Prop<LumaraEnums::MultitrackType> rec_multi { LumaraEnums::MultitrackType {} };
        lumara_system::Prop<LumaraEnums::MultitrackType> usb_multi { LumaraEnums::MultitrackType {} };
        lumara_system::Prop<bool> rec_bypass_proc { false };
        lumara_system::Prop<bool> usb_bypass_proc { false };
        lumara_system::Prop<bool> hdmi_out_enabled { false };
        lumara_system::Prop<bool> fixed_level { false };
        lumara_system::Prop<LumaraEnums::PgmRecordQuality> pgm_record_mode { LumaraEnums::PgmRecordQuality {} };
        std::array<lumara_system::Prop<LumaraEnums::OutputMixSelection>, outputMixCount> outputmix_selection;
        // Fixed lists: bridges and links hold references into them, so their
        // elements never move.
        std::array<lumara_system::Prop<std::uint64_t>, audioMaskCount> scene_audio_mask;
        std::array<lumara_system::Prop<std::uint64_t>, audioMaskCount> media_audio_mask;
        std::array<lumara_system::Prop<std::uint64_t>, audioMaskCount> input_audio_mask;

        MixerSettingsInfo();
        // A default record filled by Assign; the version stays the default.
        MixerSettingsInfo(MixerSettingsInfo&& other);

        // Every property from other with set, so only changes notify; the
        // version is kept. Message thread only.
        MixerSettingsInfo& Assign(const MixerSettingsInfo& other);
    };

    struct StreamProfile
    {
        lumara_system::Prop<int> id { -1 }; // -1: a free slot
        lumara_system::Prop<bool> enabled { false };
        lumara_system::Prop<juce::String> name;
        lumara_system::Prop<juce::String> server;
        lumara_system::Prop<juce::String> stream_key; // a secret: never logged or printed
        lumara_system::Prop<LumaraEnums::StreamQuality> bit_rate { LumaraEnums::StreamQuality::medium };

        StreamProfile() = default;
        StreamProfile(StreamProfile&&) noexcept = default;
    };

    struct StreamsInfo
    {
        static constexpr std::size_t profileCount = 25;

        lumara_system::Prop<LumaraEnums::StreamQuality> streamQuality { LumaraEnums::StreamQuality::medium };
        lumara_system::Prop<bool> profilesLoading { false };
        lumara_system::Signal<> addStreamProfile;
        lumara_system::Signal<int> deleteStreamProfile;
        std::array<StreamProfile, profileCount> profiles;

        StreamsInfo() = default;
        StreamsInfo(StreamsInfo&& other);
    };

    struct AutoSwitchingInfo
    {
        static constexpr std::size_t itemCount = 13;

        struct Item
        {
            lumara_system::Prop<bool> enabled { false };
            lumara_system::Prop<LumaraEnums::AutoSwitchingPriority> priority { LumaraEnums::AutoSwitchingPriority {
                1 } };
            lumara_system::Prop<std::uint64_t> links_mask { 0 };

            Item() = default;
            Item(Item&&) noexcept = default;
        };

        int version = 1;
        lumara_system::Prop<bool> enabled { false };
        lumara_system::Prop<LumaraEnums::AutoSwitchingMinHold> min_hold { LumaraEnums::AutoSwitchingMinHold { 1 } };
        std::array<Item, itemCount> items;

        AutoSwitchingInfo() = default;
        AutoSwitchingInfo(AutoSwitchingInfo&&) noexcept = default;
    };

    struct LogoInfo
    {
        lumara_system::Prop<juce::String> logoFile;
        lumara_system::Prop<bool> logoEnable { false };
        lumara_system::Prop<LumaraEnums::LogoJustification> logoPosition { LumaraEnums::LogoJustification::topLeft };

        LogoInfo() = default;
        LogoInfo(LogoInfo&&) noexcept = default;
    };

    struct NDISenderInfo
    {
        int version = 1;
        lumara_system::Prop<LumaraEnums::VideoOutputType> outputType { LumaraEnums::VideoOutputType::off };
        lumara_system::Prop<LumaraEnums::NDIConnectionType> connection { LumaraEnums::NDIConnectionType::tcp };
        lumara_system::Prop<juce::String> multicastIP { juce::String("239.255.0.0") };
        lumara_system::Prop<juce::String> multicastNetmask { juce::String("255.255.0.0") };
        lumara_system::Prop<juce::String> multicastTTL { juce::String("64") };
        // One notice for connection and the three multicast texts.
        std::shared_ptr<HoldableOnChange> multicast_notifier;
        lumara_system::Prop<LumaraEnums::NDISenderHxType> hx { LumaraEnums::NDISenderHxType::hx2 };
        lumara_system::Prop<LumaraEnums::NDISenderVideoCodecType> videoCodec {
            LumaraEnums::NDISenderVideoCodecType::h264
        };
        lumara_system::Prop<LumaraEnums::NDISenderBitrateType> bitrate { LumaraEnums::NDISenderBitrateType::medium };
        lumara_system::Prop<LumaraEnums::NDISenderAudioCodecType> audioCodec {
            LumaraEnums::NDISenderAudioCodecType::aac
        };
        lumara_system::Prop<juce::String> groupNames;

        // Message thread only (subscribes its group).
        NDISenderInfo();
        // A default record with a group of its own, filled by Assign; the
        // version stays the default.
        NDISenderInfo(NDISenderInfo&& other);

        // outputType, then the rest under one hold of multicast_notifier,
        // which notifies once at the end. Message thread only.
        NDISenderInfo& Assign(const NDISenderInfo& other);

        // Back to a fresh sender's values through Assign; the version stays.
        // Message thread only.
        void Reset();
    };

    struct NDIReceiverInfo
    {
        lumara_system::Prop<LumaraEnums::NDIConnectionType> connection { LumaraEnums::NDIConnectionType::tcp };
        lumara_system::Prop<juce::String> groupNames;

        NDIReceiverInfo() = default;
        NDIReceiverInfo(NDIReceiverInfo&&) noexcept = default;

        // Message thread only.
        void Reset();
    };

    struct NDIGeneralInfo
    {
        int version = 1;
        lumara_system::Prop<bool> discoveryEnable { false };
        lumara_system::Prop<juce::String> discoveryIP;
        lumara_system::Prop<bool> bridgeEnable { false };
        lumara_system::Prop<juce::String> bridgeName;
        lumara_system::Prop<juce::String> bridgeIP;
        lumara_system::Prop<juce::String> bridgePort { juce::String("5990") };
        lumara_system::Prop<juce::String> bridgeEncryptionKey; // a secret: never logged or printed
        lumara_system::Signal<> bridgeApply;

        NDIGeneralInfo() = default;
        NDIGeneralInfo(NDIGeneralInfo&& other);

        // Every property back to its default; the version is kept. Message
        // thread only.
        void Reset();
    };

    // --- top-level members of the model ---
    //
    // Two runs of the model's own members, grouped so that the model can take
    // them as bases and keep their names (LumaraInfo::frameRate).

    // Outputs and on-air state, the transition, the master audio delay and
    // the master compressor.
    struct OutputMembers
    {
        lumara_system::Prop<LumaraEnums::SwitchingModeType> switchingMode { LumaraEnums::SwitchingModeType::instant };
        lumara_system::Prop<LumaraEnums::VideoOutputType> hdmiOut1 { LumaraEnums::VideoOutputType::program };
        lumara_system::Prop<LumaraEnums::VideoOutputType> hdmiOut2 { LumaraEnums::VideoOutputType::program };
        lumara_system::Prop<LumaraEnums::VideoOutputType> usbOut1 { LumaraEnums::VideoOutputType::program };
        lumara_system::Prop<int> frameRate { 30 };
        lumara_system::Prop<bool> videoInRec { false };
        lumara_system::Prop<bool> FtbEnable { false };
        lumara_system::Prop<LumaraEnums::OnAirModeType> onAirMode { LumaraEnums::OnAirModeType::stream };
        lumara_system::Prop<bool> record { false };
        lumara_system::Prop<bool> recordEnabled { false };
        lumara_system::Prop<bool> live { false };
        lumara_system::Prop<bool> liveEnabled { false };
        lumara_system::Prop<juce::String> outputsNote;
        lumara_system::Prop<std::pair<juce::String, juce::String>> activeTimes; // record time, live time
        TransitionSettings transition;
        AudioDelay audioDelay;
        LevelonInfo masterLevelon;

        // The master compressor takes the video console's values whatever
        // the shared record's own defaults are.
        OutputMembers();
        OutputMembers(OutputMembers&&) noexcept = default;
    };

    // What the Scene Builder follows of the show.
    struct ShowStatusMembers
    {
        lumara_system::Prop<int> selectedScene { -1 };
        lumara_system::Prop<int> pvwcurrent { -1 };
        lumara_system::Prop<juce::String> mediaPath;
        lumara_system::Prop<bool> showFlag { false };
        lumara_system::Prop<TransitionStatusInfo> sceneTransitionStatus;
        lumara_system::Prop<juce::String> showList;
        lumara_system::Prop<ColumnInfo> columnInfo;
        lumara_system::Prop<juce::String> showName;
        lumara_system::Prop<juce::String> showfile;
        lumara_system::Signal<> requestShow;
        lumara_system::Signal<> requestPipLayouts;
        lumara_system::Prop<juce::String> pipLayouts;
        lumara_system::Prop<int> showValue { -1 };

        ShowStatusMembers() = default;
        ShowStatusMembers(ShowStatusMembers&& other);
    };
};
