#include "lumara/model/LumaraSystemRecords.h"

#include "common/ThreadChecks.h"

namespace {

using Records = LumaraSystemRecords;

// Output mixes 0 to 12 of a fresh console.
constexpr std::array<int, Records::MixerSettingsInfo::outputMixCount> outputMixDefaults { 0, 0, 0, 0, 1, 0, 1,
                                                                                          1, 0, 0, 0, 0, 0 };

template <typename T, std::size_t N>
void setEach(std::array<BasicProperty<sigslot::detail::null_mutex, T>, N>& target,
             const std::array<BasicProperty<sigslot::detail::null_mutex, T>, N>& source)
{
    for (std::size_t i = 0; i < N; ++i)
        target[i].set(source[i].get());
}

} // namespace

// --- moves: values only, the signals of the new record start empty ---

LumaraSystemRecords::DeviceSettings::DeviceSettings(DeviceSettings&& o)
    : name(std::move(o.name)),
      language(std::move(o.language)),
      timeDateTime(std::move(o.timeDateTime)),
      time24H(std::move(o.time24H)),
      time_zone(std::move(o.time_zone)),
      brightness(std::move(o.brightness)),
      pipLayoutType(std::move(o.pipLayoutType)),
      pipLayoutValue(std::move(o.pipLayoutValue)),
      pipLayoutElements(std::move(o.pipLayoutElements)),
      fan(std::move(o.fan)),
      updateMode(std::move(o.updateMode)),
      usb1Role(std::move(o.usb1Role))
{
}

LumaraSystemRecords::LogsInfo::LogsInfo(LogsInfo&& o)
    : state(std::move(o.state)), crashlogs_present(std::move(o.crashlogs_present))
{
}

LumaraSystemRecords::DiskInfo::DiskInfo(DiskInfo&& o)
    : present(std::move(o.present)), name(std::move(o.name)), size1(std::move(o.size1)), size2(std::move(o.size2))
{
}

LumaraSystemRecords::NetworkInfo::NetworkInfo(NetworkInfo&& o)
    : wiredStatus(std::move(o.wiredStatus)),
      wiredAddress(std::move(o.wiredAddress)),
      wiredSubnetMask(std::move(o.wiredSubnetMask)),
      wiredGateway(std::move(o.wiredGateway)),
      wiredDhcp(std::move(o.wiredDhcp)),
      wifiEnabled(std::move(o.wifiEnabled)),
      wifiStatus(std::move(o.wifiStatus)),
      wifiReportText(std::move(o.wifiReportText)),
      wifiAddress(std::move(o.wifiAddress)),
      wifiText(std::move(o.wifiText)),
      accessPoints(std::move(o.accessPoints)),
      hotspotEnabled(std::move(o.hotspotEnabled)),
      hotspot(std::move(o.hotspot)),
      wifiOpMode(std::move(o.wifiOpMode)),
      usbTetherStatus(std::move(o.usbTetherStatus)),
      usb2Status(std::move(o.usb2Status)),
      networkText1(std::move(o.networkText1)),
      networkText2(std::move(o.networkText2)),
      networkFlag(std::move(o.networkFlag))
{
}

LumaraSystemRecords::BluetoothInfo::BluetoothInfo(BluetoothInfo&& o)
    : discover(std::move(o.discover)),
      btText1(std::move(o.btText1)),
      btText2(std::move(o.btText2)),
      btFlag(std::move(o.btFlag))
{
}

LumaraSystemRecords::StreamsInfo::StreamsInfo(StreamsInfo&& o)
    : streamQuality(std::move(o.streamQuality)),
      profilesLoading(std::move(o.profilesLoading)),
      profiles(std::move(o.profiles))
{
}

LumaraSystemRecords::NDIGeneralInfo::NDIGeneralInfo(NDIGeneralInfo&& o)
    : version(o.version),
      discoveryEnable(std::move(o.discoveryEnable)),
      discoveryIP(std::move(o.discoveryIP)),
      bridgeEnable(std::move(o.bridgeEnable)),
      bridgeName(std::move(o.bridgeName)),
      bridgeIP(std::move(o.bridgeIP)),
      bridgePort(std::move(o.bridgePort)),
      bridgeEncryptionKey(std::move(o.bridgeEncryptionKey))
{
}

LumaraSystemRecords::ShowStatusMembers::ShowStatusMembers(ShowStatusMembers&& o)
    : selectedScene(std::move(o.selectedScene)),
      pvwcurrent(std::move(o.pvwcurrent)),
      mediaPath(std::move(o.mediaPath)),
      showFlag(std::move(o.showFlag)),
      sceneTransitionStatus(std::move(o.sceneTransitionStatus)),
      showList(std::move(o.showList)),
      columnInfo(std::move(o.columnInfo)),
      showName(std::move(o.showName)),
      showfile(std::move(o.showfile)),
      pipLayouts(std::move(o.pipLayouts)),
      showValue(std::move(o.showValue))
{
}

// --- resets ---

void LumaraSystemRecords::DiskInfo::Reset()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    present.set(false);
    name.set(juce::String());
    size1.set(0);
    size2.set(0);
}

void LumaraSystemRecords::NDIReceiverInfo::Reset()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    connection.set(LumaraEnums::NDIConnectionType::tcp);
    groupNames.set(juce::String());
}

void LumaraSystemRecords::NDIGeneralInfo::Reset()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const NDIGeneralInfo defaults;
    discoveryEnable.set(defaults.discoveryEnable);
    discoveryIP.set(defaults.discoveryIP);
    bridgeEnable.set(defaults.bridgeEnable);
    bridgeName.set(defaults.bridgeName);
    bridgeIP.set(defaults.bridgeIP);
    bridgePort.set(defaults.bridgePort);
    bridgeEncryptionKey.set(defaults.bridgeEncryptionKey);
}

// --- audio settings ---

LumaraSystemRecords::MixerSettingsInfo::MixerSettingsInfo()
{
    // Nothing is connected yet, so these sets notify no one.
    for (std::size_t i = 0; i < outputMixCount; ++i)
        outputmix_selection[i].set(LumaraEnums::OutputMixSelection { outputMixDefaults[i] });
}

LumaraSystemRecords::MixerSettingsInfo::MixerSettingsInfo(MixerSettingsInfo&& o) : MixerSettingsInfo()
{
    Assign(o);
}

LumaraSystemRecords::MixerSettingsInfo& LumaraSystemRecords::MixerSettingsInfo::Assign(const MixerSettingsInfo& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    phones1type.set(other.phones1type);
    phones2type.set(other.phones2type);
    rec_multi.set(other.rec_multi);
    usb_multi.set(other.usb_multi);
    rec_bypass_proc.set(other.rec_bypass_proc);
    usb_bypass_proc.set(other.usb_bypass_proc);
    hdmi_out_enabled.set(other.hdmi_out_enabled);
    fixed_level.set(other.fixed_level);
    pgm_record_mode.set(other.pgm_record_mode);
    setEach(outputmix_selection, other.outputmix_selection);
    setEach(scene_audio_mask, other.scene_audio_mask);
    setEach(media_audio_mask, other.media_audio_mask);
    setEach(input_audio_mask, other.input_audio_mask);
    return *this;
}

// --- NDI sender ---

LumaraSystemRecords::NDISenderInfo::NDISenderInfo() : multicast_notifier(std::make_shared<HoldableOnChange>())
{
    multicast_notifier->subscribe(connection);
    multicast_notifier->subscribe(multicastIP);
    multicast_notifier->subscribe(multicastNetmask);
    multicast_notifier->subscribe(multicastTTL);
}

LumaraSystemRecords::NDISenderInfo::NDISenderInfo(NDISenderInfo&& o) : NDISenderInfo()
{
    Assign(o);
}

LumaraSystemRecords::NDISenderInfo& LumaraSystemRecords::NDISenderInfo::Assign(const NDISenderInfo& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    outputType.set(other.outputType);
    const HoldableOnChange::Hold hold(*multicast_notifier, true);
    connection.set(other.connection);
    multicastIP.set(other.multicastIP);
    multicastNetmask.set(other.multicastNetmask);
    multicastTTL.set(other.multicastTTL);
    hx.set(other.hx);
    videoCodec.set(other.videoCodec);
    bitrate.set(other.bitrate);
    audioCodec.set(other.audioCodec);
    groupNames.set(other.groupNames);
    return *this;
}

void LumaraSystemRecords::NDISenderInfo::Reset()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    Assign(NDISenderInfo());
}

// --- top-level members ---

LumaraSystemRecords::OutputMembers::OutputMembers()
{
    // Nothing is connected yet, so these sets notify no one.
    masterLevelon.on.set(false);
    masterLevelon.threshold.set(-20.0f);
    masterLevelon.ratio.set(2.0f);
    masterLevelon.attack.set(1.0f);
    masterLevelon.release.set(20.0f);
    masterLevelon.gain.set(2.0f);
}
