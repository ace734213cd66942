// The device object of one video console and its parts: layouts, meters,
// the SFTP client and the OSC remote control, which is also its device-side
// model.
#pragma once

#include "common/Clock.h"
#include "engine/CommsTargeteable.h"
#include "lumara/link/LumaraDevices.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraLayouts.h"
#include "lumara/link/LumaraMeters.h"
#include "lumara/remote/LumaraOscRemoteControl.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/osc/OscConnection.h"
#include "platform/system/MessageThreadPoster.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The device object of one video console. Built and destroyed on the
// message thread; every member function is message thread only.
class Lumara : public CommsTargeteable,
               public LumaraLayouts,
               public LumaraSFTPClient,
               public LumaraOscRemoteControl,
               public LumaraOscMetersClient
{
public:
    static constexpr int linkTimeoutMs = 5000; // connected to the first console message

    // clock runs the link timer; linkClock times the link's own connect,
    // stalls and keep-alives.
    Lumara(HidDevices& hidDevices, LumaraDevices& devices, Clock& clock = systemClock(),
           Clock& linkClock = systemClock());
    ~Lumara() override;

    sigslot::signal_st<> connectRequest;
    sigslot::signal_st<> disconnectRequest;
    sigslot::signal_st<> connectedNotice;
    sigslot::signal_st<juce::String> disconnectedNotice;
    Property_Base<bool> online { false };

    bool linkPending = false; // the requests went out, the console has not answered yet

    void OnTargetChanged(int index);

    LumaraDevices& lumaraDevices;

private:
    void OnConnectRequest();
    void OnDisconnectRequest();
    void OnConnected();
    void OnDisconnected(juce::String why);

    void OnPipLayouts(const juce::String& text);
    void OnLinkOpened(bool opened);
    void OnLinkMessage();
    void OnLinkStatus();
    void OnLinkTimeout();
    void SendRequests();
    void CloseLink(const juce::String& why);
    void JoinOpener();

    ClockTimer linkTimer;
    // Connect blocks up to its time-out: it runs here, never on the message thread.
    std::thread opener;
    bool opening = false;
    MessageThreadPoster poster;
    std::vector<sigslot::scoped_connection> links;
};
