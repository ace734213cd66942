// The device object of one video console and its parts: layouts, meters,
// the SFTP client and the OSC remote control.
//
// Stand-ins: each part holds what the session and the pages reach through
// it. Left out until the video-console subsystems arrive: the OSC bridges
// and the meters' requests, the layout reader, the default-show handler,
// the transition value, the 5000 ms link time-out and everything the SFTP
// client does (which also owns the per-installation key, 0600 in the user's
// configuration folder, and the host keys pinned per console serial).
#pragma once

#include "engine/CommsTargeteable.h"
#include "lumara/LumaraDevices.h"
#include "lumara/LumaraInfo.h"
#include "lumara/OscConnection.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// The console's layout groups; a default object holds none.
class LumaraLayouts
{
public:
    struct Group
    {
        juce::String name;
    };
    std::vector<Group> layoutGroups;
};

// The console's meter values, all zero at first.
class LumaraMetersClient
{
public:
    std::array<std::array<float, 4>, LumaraInfo::audioSourceCount> levels {};
    Property_Base<LumaraInfo::MixType> requestedMix { LumaraInfo::MixType(14) };
    Property_Base<unsigned long long> meteredSources { 0 };
    Property_Base<unsigned long long> meteredMixes { 0 };
};

class LumaraOscMetersClient : public LumaraMetersClient
{
public:
    explicit LumaraOscMetersClient(Osc::Connection& connection);

    Property_Base<bool> enabled { false };
    void OnEnabledChanged(bool on);

    Osc::Connection& oscConnection;

private:
    sigslot::scoped_connection enabledLink;
};

// The SFTP account of the console's file service: the user name is a setting
// (never part of the program), read through the source installed here.
class LumaraSftpAccount
{
public:
    static void setSource(std::function<juce::String()> source);
    static juce::String name();
};

class LumaraSFTPClient
{
public:
    LumaraSFTPClient() = default;
    virtual ~LumaraSFTPClient() = default;

    Property_Base<std::recursive_mutex, juce::String> accountName;
    Property_Base<bool> online { false };
    Property_Base<std::recursive_mutex, float> transferProgress { 0.0f };
    sigslot::signal_base<std::recursive_mutex, juce::String> taskStarted;
    sigslot::signal_base<std::recursive_mutex, juce::String> taskFinished;
};

class LumaraOscRemoteControl
{
public:
    LumaraOscRemoteControl() = default;
    virtual ~LumaraOscRemoteControl() = default;

    // Sends "/device/button" with the entry's index and value.
    bool SendButton(int index, bool value);

    LumaraInfo model; // the device-side model
    Osc::TcpConnection connection;
};

class Lumara : public CommsTargeteable,
               public LumaraLayouts,
               public LumaraSFTPClient,
               public LumaraOscRemoteControl,
               public LumaraOscMetersClient
{
public:
    Lumara(HidDevices& hidDevices, LumaraDevices& devices);
    ~Lumara() override;

    sigslot::signal_st<> connectRequest;
    sigslot::signal_st<> disconnectRequest;
    sigslot::signal_st<> connectedNotice;
    sigslot::signal_st<juce::String> disconnectedNotice;
    Property_Base<bool> online { false };

    // Kept by the device object, not the console's model.
    Property_Base<int> currentTransition { 0 };
    Property_Base<juce::String> defaultShowFolder;

    juce::String address; // where the remote-control link goes
    bool linkPending = false;

    void OnTargetChanged(int index);

    LumaraDevices& lumaraDevices;

private:
    void OnConnectRequest();
    void OnDisconnectRequest();
    void OnConnected();
    void OnDisconnected(juce::String why);

    std::vector<sigslot::scoped_connection> links;
};
