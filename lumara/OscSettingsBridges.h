// The bridges of the console's settings: audio settings, automatic
// switching, logs, the show's logo and a network interface's addresses. They
// send only through the connection they were given and keep no reference to
// the remote control that builds them.
//
// Message thread only.
#pragma once

#include "common/Property.h"
#include "lumara/LumaraSystemRecords.h"
#include "lumara/OscBridges.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace juce {
class OSCMessage;
}

namespace Osc {
class Connection;
}

// The audio settings. It holds no bridges, sends nothing and applies nothing
// yet; it claims every address of its family.
class AudioSettingsOscRemoteControl
{
public:
    AudioSettingsOscRemoteControl(LumaraSystemRecords::MixerSettingsInfo& settings, Osc::Connection& connection);
    virtual ~AudioSettingsOscRemoteControl() = default;

    AudioSettingsOscRemoteControl(const AudioSettingsOscRemoteControl&) = delete;
    AudioSettingsOscRemoteControl& operator=(const AudioSettingsOscRemoteControl&) = delete;

    // True for "/audio_settings" and the addresses under "/audio_settings/".
    // Virtual so that tests can see when the dispatch offers a message.
    virtual bool HandleMessage(const juce::String& address, const juce::OSCMessage& message);

private:
    LumaraSystemRecords::MixerSettingsInfo& settings;
    Osc::Connection& connection;
};

// The automatic switching settings, sent only. It holds no bridges and sends
// nothing yet.
class AutoSwitchingOscRemoteControl
{
public:
    AutoSwitchingOscRemoteControl(LumaraSystemRecords::AutoSwitchingInfo& switching, Osc::Connection& connection);

    AutoSwitchingOscRemoteControl(const AutoSwitchingOscRemoteControl&) = delete;
    AutoSwitchingOscRemoteControl& operator=(const AutoSwitchingOscRemoteControl&) = delete;

private:
    LumaraSystemRecords::AutoSwitchingInfo& switching;
    Osc::Connection& connection;
};

// The console's logs. It holds no bridges, sends nothing and applies nothing
// yet; it claims every address of its family.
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

private:
    LumaraSystemRecords::LogsInfo& logs;
    Osc::Connection& connection;
};

// The show's logo. It holds no bridges and sends nothing yet.
class LogoBridge
{
public:
    LogoBridge(LumaraSystemRecords::LogoInfo& logo, Osc::Connection& connection);

    LogoBridge(const LogoBridge&) = delete;
    LogoBridge& operator=(const LogoBridge&) = delete;

private:
    LumaraSystemRecords::LogoInfo& logo;
    Osc::Connection& connection;
};

// One network interface's address settings under its prefix ("/device/wired/"
// for the wired one). The dispatch applies a received "dhcp" or "static"
// through bridge. Its sender sends nothing yet.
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
