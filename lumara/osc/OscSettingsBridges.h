// The bridges of the console's settings: audio settings, automatic
// switching, logs, the show's logo and a network interface's addresses. They
// send only through the connection they were given and keep no reference to
// the remote control that builds them.
//
// Message thread only.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraSystemRecords.h"
#include "lumara/osc/OscBridges.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace juce {
class OSCArgument;
class OSCMessage;
} // namespace juce

namespace Osc {
class Connection;
}

// The audio settings under "/audio_settings/<name>": every change of the
// record is sent, and settings the console reports are applied without being
// sent back.
class AudioSettingsOscRemoteControl
{
public:
    using Settings = LumaraSystemRecords::MixerSettingsInfo;
    using MaskBridge = OSCPropertyBridge<std::uint64_t, std::uint64_t>;

    enum class SettingId : int
    {
        phones1type = 0,
        phones2type = 1,
        rec_multi = 2,
        usb_multi = 3,
        mics_disabled = 4, // received only; the record has no such setting
        fixed_level = 5,
        outputmix_selection = 6,
        rec_bypass_proc = 7,
        hdmi_out_enabled = 8,
        scene_audio_mask = 9,
        media_audio_mask = 10,
        input_audio_mask = 11,
        usb_bypass_proc = 12,
        pgm_record_mode = 13,
    };

    static constexpr std::size_t inputMaskCount = 6; // one per video input

    AudioSettingsOscRemoteControl(Settings& settings, Osc::Connection& connection);
    virtual ~AudioSettingsOscRemoteControl() = default;

    AudioSettingsOscRemoteControl(const AudioSettingsOscRemoteControl&) = delete;
    AudioSettingsOscRemoteControl& operator=(const AudioSettingsOscRemoteControl&) = delete;

    // True when the message named one of the settings (it is then used up):
    // "/audio_settings/<name>" with the values from the first argument, or
    // "/audio_settings" with the name as the first argument and the values
    // after it. Virtual so that tests can see when the dispatch offers a
    // message.
    virtual bool HandleMessage(const juce::String& address, const juce::OSCMessage& message);

    // Applies the values from position first on to the named setting; false
    // for a name without a setting. Missing or non-int32 values read as 0;
    // entry numbers are clamped to the lists.
    bool ApplySetting(const juce::String& name, const juce::OSCArgument* arguments, int count, int first);

    // "/audio_settings/<name>" with the value (an int or a bool).
    juce::OSCMessage MakeSettingMessage(SettingId id, const juce::var& value) const;
    // "/audio_settings/<name>" with the entry number, the mask's low and its
    // high 32 bits.
    juce::OSCMessage MakeMaskMessage(SettingId id, int entry, std::uint64_t mask) const;

    std::array<std::unique_ptr<OSCPropertyBridge<LumaraEnums::HeadphoneType, LumaraEnums::HeadphoneType>>, 2>
        phonesTypeBridges;
    std::array<std::unique_ptr<OSCPropertyBridge<LumaraEnums::MultitrackType, LumaraEnums::MultitrackType>>, 2>
        multitrackTypeBridges;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> recBypassProcBridge;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> usbBypassProcBridge;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> hdmiOutEnabledBridge;
    // Also applies the show document's "monitor_level".
    std::unique_ptr<OSCPropertyBridge<bool, bool>> fixedLevelBridge;
    std::array<std::unique_ptr<OSCPropertyBridge<LumaraEnums::OutputMixSelection, LumaraEnums::OutputMixSelection>>,
               Settings::outputMixCount>
        outputMixSelectionBridges;
    // Bound to the record's fixed mask arrays, whose elements never move.
    std::array<std::unique_ptr<MaskBridge>, Settings::audioMaskCount> sceneAudioMaskBridges;
    std::array<std::unique_ptr<MaskBridge>, Settings::audioMaskCount> mediaAudioMaskBridges;
    std::array<std::unique_ptr<MaskBridge>, inputMaskCount> inputAudioMaskBridges;
    std::unique_ptr<OSCPropertyBridge<LumaraEnums::PgmRecordQuality, LumaraEnums::PgmRecordQuality>>
        pgmRecordModeBridge;
    std::map<int, juce::String> settingNames;

private:
    void Send(const juce::OSCMessage& message);

    Settings& settings;
    Osc::Connection& connection;
};

// The automatic switching settings under "/auto_switching", sent only: the
// console reports them inside the show document.
class AutoSwitchingOscRemoteControl
{
public:
    using Info = LumaraSystemRecords::AutoSwitchingInfo;

    struct ItemBridges
    {
        std::unique_ptr<OSCPropertyBridge<bool, bool>> enabled;
        std::unique_ptr<OSCPropertyBridge<LumaraEnums::AutoSwitchingPriority, LumaraEnums::AutoSwitchingPriority>>
            priority;
        std::unique_ptr<OSCPropertyBridge<std::uint64_t, std::uint64_t>> linksMask;
    };

    AutoSwitchingOscRemoteControl(Info& switching, Osc::Connection& connection);

    AutoSwitchingOscRemoteControl(const AutoSwitchingOscRemoteControl&) = delete;
    AutoSwitchingOscRemoteControl& operator=(const AutoSwitchingOscRemoteControl&) = delete;

    std::array<std::unique_ptr<ItemBridges>, Info::itemCount> items;
    std::map<int, juce::String> itemLeaves; // 0 "enabled", 1 "priority", 2 "links_mask"
    std::unique_ptr<OSCPropertyBridge<bool, bool>> enabled;
    std::unique_ptr<OSCPropertyBridge<LumaraEnums::AutoSwitchingMinHold, LumaraEnums::AutoSwitchingMinHold>> minHold;

private:
    // "/auto_switching/<item + 1>/<leaf>" with the value.
    void SendItem(int item, int leaf, const juce::var& value);

    Info& switching;
    Osc::Connection& connection;
};

// The console's logs under "/logs": the gather request, its state and
// whether crash logs exist, in both directions.
class LumaraLogsOsc
{
public:
    LumaraLogsOsc(LumaraSystemRecords::LogsInfo& logs, Osc::Connection& connection);
    virtual ~LumaraLogsOsc() = default;

    LumaraLogsOsc(const LumaraLogsOsc&) = delete;
    LumaraLogsOsc& operator=(const LumaraLogsOsc&) = delete;

    // True for every address that begins with "/logs", acted on or not.
    // Virtual so that tests can see when the dispatch offers a message.
    virtual bool HandleMessage(const juce::String& address, const juce::OSCMessage& message);

    std::unique_ptr<OSCSignalBridge> prepareBridge;
    std::unique_ptr<OSCPropertyBridge<LumaraEnums::LogsStateType, int>> stateBridge;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> crashlogsPresentBridge;

private:
    LumaraSystemRecords::LogsInfo& logs;
    Osc::Connection& connection;
};

// The show's logo: each change of its file, switch or position leaves as
// "/show/logoFile", "/show/logoEnable" or "/show/logoPosition". Received
// values come in through the Apply operations, which set the model without
// sending the value back.
class LogoBridge
{
public:
    LogoBridge(LumaraSystemRecords::LogoInfo& logo, Osc::Connection& connection);

    LogoBridge(const LogoBridge&) = delete;
    LogoBridge& operator=(const LogoBridge&) = delete;

    // Values already converted (the show document's attributes).
    void ApplyFile(const juce::String& file);
    void ApplyEnable(bool on);
    void ApplyPosition(LumaraEnums::LogoJustification position); // no range test

    // A "/show/" state message, leaf being the address after "/show/":
    // "logoFile" takes a string first argument (else the empty text),
    // "logoEnable" is on for an int32 other than 0 (else off), "logoPosition"
    // takes an int32 (else 0). A message without a usable argument is still
    // applied. False, and nothing applied, for any other leaf.
    bool ApplyMessage(const juce::String& leaf, const juce::OSCMessage& message);

    std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> fileBridge;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> enableBridge;
    std::unique_ptr<OSCPropertyBridge<LumaraEnums::LogoJustification, LumaraEnums::LogoJustification>> positionBridge;

private:
    LumaraSystemRecords::LogoInfo& logo;
    Osc::Connection& connection;
};

// One network interface's address settings under its prefix ("/device/wired/"
// for the wired one): mode 0 leaves as "<prefix>dhcp" without arguments, any
// other mode as "<prefix>static" with the five texts. The dispatch applies a
// received "dhcp" or "static" through bridge.
class DHCPBridge
{
public:
    using Info = LumaraSystemRecords::DHCPInfo;

    DHCPBridge(Property_Base<sigslot::detail::null_mutex, Info>& property, Osc::Connection& connection,
               const juce::String& prefix);

    DHCPBridge(const DHCPBridge&) = delete;
    DHCPBridge& operator=(const DHCPBridge&) = delete;

    std::unique_ptr<OSCPropertyBridge<Info, Info>> bridge;
    Property_Base<sigslot::detail::null_mutex, Info>& property;
    const juce::String prefix;

private:
    void Send(const Info& info);

    Osc::Connection& connection;
};
