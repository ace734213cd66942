/*
 * Ties the settings bridges to their records and decides by address alone which messages the audio
 * settings and the logs claim. A claim says that the address belongs to the family, not that a
 * value was applied. Only the DHCP part builds a property bridge.
 */
#include "lumara/OscSettingsBridges.h"

#include "common/ThreadChecks.h"

AudioSettingsOscRemoteControl::AudioSettingsOscRemoteControl(LumaraSystemRecords::MixerSettingsInfo& s,
                                                             Osc::Connection& c)
    : settings(s), connection(c)
{
}

bool AudioSettingsOscRemoteControl::HandleMessage(const juce::String& address, const juce::OSCMessage&)
{
    // The slash keeps out longer names: "/audio_settings/x" is claimed, "/audio_settings2" is not.
    return address == "/audio_settings" || address.startsWith("/audio_settings/");
}

AutoSwitchingOscRemoteControl::AutoSwitchingOscRemoteControl(LumaraSystemRecords::AutoSwitchingInfo& s,
                                                             Osc::Connection& c)
    : switching(s), connection(c)
{
}

LumaraLogsOsc::LumaraLogsOsc(LumaraSystemRecords::LogsInfo& l, Osc::Connection& c) : logs(l), connection(c) {}

bool LumaraLogsOsc::HandleMessage(const juce::String& address, const juce::OSCMessage&)
{
    // No slash is needed here, so "/logs2" is claimed as well.
    return address.startsWith("/logs");
}

LogoBridge::LogoBridge(LumaraSystemRecords::LogoInfo& l, Osc::Connection& c) : logo(l), connection(c) {}

DHCPBridge::DHCPBridge(Property_Base<sigslot::detail::null_mutex, Info>& p, Osc::Connection& c,
                       const juce::String& addressPrefix)
    : property(p), prefix(addressPrefix), connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Made in the body, once the members are set, because the lambda keeps this and the bridge is
    // given the property member.
    bridge = std::make_unique<OSCPropertyBridge<Info, Info>>(property, [this](const Info& info) { Send(info); });
}

void DHCPBridge::Send(const Info&) {}
