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
#include "lumara/LumaraLayouts.h"
#include "lumara/LumaraMeters.h"
#include "lumara/LumaraSFTPClient.h"
#include "lumara/OscConnection.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class LumaraOscRemoteControl
{
public:
    LumaraOscRemoteControl() = default;
    virtual ~LumaraOscRemoteControl() = default;

    // Sends "/device/button" with the entry's index and value.
    bool SendButton(int index, bool value);

    LumaraInfo model; // the device-side model
    Osc::TcpConnection connection;
    juce::String hostAddress; // where the link goes; empty: nowhere

    // Where a new picture-in-picture element goes until the console's first
    // layout says otherwise.
    float defaultPipScale = 0.25f;
    juce::Point<int> defaultPipPosition { 96, 756 };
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
