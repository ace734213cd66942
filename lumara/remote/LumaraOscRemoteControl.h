// The OSC side of one video console: it is the console's device-side model
// (the LumaraInfo base), owns the link to the console, and builds every
// bridge and command slot between the two. A change of a bridged property or
// a command signal of the model leaves as a message; a message from the
// console reaches HandleOscMessage, which hands it to one handler.
//
// Built, used and destroyed on the message thread; every member function is
// message thread only.
//
// The class spans several files:
//  - LumaraOscRemoteControl.cpp: construction and teardown;
//  - LumaraOscDispatch.cpp: HandleOscMessage, which handler takes an address;
//  - LumaraOscShowDocument.cpp: the show document;
//  - LumaraOscShowReceive.cpp: the show's state messages;
//  - LumaraOscReceive.cpp: the device, disk, network and video-input
//    messages and the wired address;
//  - LumaraOscShowSends.cpp: the show's senders and commands;
//  - LumaraOscDeviceSends.cpp: the device, network and service senders and
//    commands, and SendButton.
//
// The handlers, senders and commands are virtual so that tests can see which
// one a change or a message reaches. The audio mixer has bridges and a
// handler of its own (mixer/AudioMixerOscRemoteControl.h), which is offered
// what the forms before it do not take.
#pragma once

#include "lumara/model/LumaraInfo.h"
#include "lumara/osc/OscBridges.h"
#include "lumara/osc/OscConnection.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

class VideoSourceBridge;
class SceneBridge;
class MediaSceneBridge;
class OverlaySceneBridge;
class AudioMixerOscRemoteControl;
class AudioSettingsOscRemoteControl;
class AutoSwitchingOscRemoteControl;
class LumaraLogsOsc;
class MediaMetaDataBridge;
class LogoBridge;
class NDIStreamMapBridge;
class NDISourceBridge;
class NDISenderBridge;
class NDIReceiverBridge;
class NDIGeneralBridge;
class DHCPBridge;

class LumaraOscRemoteControl : public LumaraInfo
{
public:
    // The bridges of one stream profile; a record being filled may hold
    // empty ones.
    struct StreamProfileBridges
    {
        std::unique_ptr<OSCPropertyBridge<bool, bool>> enabled;
        std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> name;
        std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> server;
        std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> streamKey;
        std::unique_ptr<OSCPropertyBridge<LumaraInfo::StreamQuality, juce::String>> bitRate;
    };

    static constexpr int extraSceneIndex = 999; // the console's number of the scene outside the seven

    // Sends nothing: no property has changed yet. linkClock times the link's
    // connect, stalls and keep-alives.
    explicit LumaraOscRemoteControl(Clock& linkClock = systemClock());
    // Every bridge goes before the link, so nothing is sent on the way out.
    virtual ~LumaraOscRemoteControl();

    LumaraOscRemoteControl(const LumaraOscRemoteControl&) = delete;
    LumaraOscRemoteControl& operator=(const LumaraOscRemoteControl&) = delete;
    LumaraOscRemoteControl(LumaraOscRemoteControl&&) = delete;
    LumaraOscRemoteControl& operator=(LumaraOscRemoteControl&&) = delete;

    // Sends "/device/button" with the button's number (from 0) and 1 or 0.
    bool SendButton(int index, bool value);

    // A message from the console: true when a handler took it.
    bool HandleOscMessage(const juce::OSCMessage& message);

    Osc::TcpConnection connection;

    std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> showNameBridge;
    std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> deviceNameBridge;
    std::unique_ptr<OSCPropertyBridge<juce::Time, juce::Time>> timeDateTimeBridge;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> time24HBridge;
    std::unique_ptr<OSCPropertyBridge<int, int>> timeZoneBridge;
    std::unique_ptr<OSCPropertyBridge<float, float>> brightnessBridge;
    std::unique_ptr<OSCPropertyBridge<int, int>> fanBridge; // receives only
    std::unique_ptr<OSCPropertyBridge<int, int>> pipLayoutTypeBridge;
    std::unique_ptr<OSCPropertyBridge<LumaraInfo::LmrUpdateMode, LumaraInfo::LmrUpdateMode>> updateModeBridge;
    std::unique_ptr<OSCPropertyBridge<LumaraInfo::UsbRoleType, LumaraInfo::UsbRoleType>> usb1RoleBridge;

    std::vector<std::unique_ptr<VideoSourceBridge>> videoSourceBridges;
    std::vector<std::unique_ptr<SceneBridge>> sceneBridges;
    std::unique_ptr<SceneBridge> extraSceneBridge; // editScene, as scene 999
    std::vector<std::unique_ptr<MediaSceneBridge>> mediaSceneBridges;
    std::vector<std::unique_ptr<OverlaySceneBridge>> overlaySceneBridges;

    std::unique_ptr<OSCPropertyBridge<LumaraInfo::SwitchingModeType, juce::String>> switchingModeBridge;
    std::unique_ptr<OSCPropertyBridge<LumaraInfo::VideoOutputType, juce::String>> hdmiOut1Bridge;
    std::unique_ptr<OSCPropertyBridge<LumaraInfo::VideoOutputType, juce::String>> hdmiOut2Bridge;
    std::unique_ptr<OSCPropertyBridge<LumaraInfo::VideoOutputType, juce::String>> usbOut1Bridge;
    std::unique_ptr<OSCPropertyBridge<int, int>> frameRateBridge;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> videoInRecBridge;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> ftbEnableBridge;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> recordBridge;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> liveBridge;
    std::unique_ptr<OSCPropertyBridge<LumaraInfo::OnAirModeType, juce::String>> onAirModeBridge;
    std::unique_ptr<OSCPropertyBridge<LumaraInfo::TransitionType, juce::String>> transitionBridge;
    std::unique_ptr<OSCPropertyBridge<LumaraInfo::TransitionSubType, juce::String>> transitionDataBridge;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> invertWipeBridge;
    std::unique_ptr<OSCPropertyBridge<int, int>> transitionTimeBridge;

    std::unique_ptr<OSCPropertyBridge<bool, bool>> wifiEnabledBridge;
    // The console's own network links as it reports them: received only.
    std::unique_ptr<OSCPropertyBridge<LumaraInfo::ConnectionStatus, LumaraInfo::ConnectionStatus>> wifiStatusBridge;
    std::unique_ptr<OSCPropertyBridge<LumaraInfo::ConnectionStatus, LumaraInfo::ConnectionStatus>> wiredStatusBridge;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> btDiscoverBridge;

    std::unique_ptr<AudioMixerOscRemoteControl> mixerControl;
    std::unique_ptr<AudioSettingsOscRemoteControl> audioSettingsControl;
    std::unique_ptr<AutoSwitchingOscRemoteControl> autoSwitchingControl;
    std::unique_ptr<LumaraLogsOsc> logsControl;
    std::vector<std::unique_ptr<StreamProfileBridges>> streamProfileBridges;
    std::unique_ptr<MediaMetaDataBridge> mediaMetaDataBridge;
    std::unique_ptr<LogoBridge> logoBridge;
    std::unique_ptr<NDIStreamMapBridge> ndiStreamMapBridge;
    std::vector<std::unique_ptr<NDISourceBridge>> ndiSourceBridges;
    std::unique_ptr<NDISenderBridge> ndiSenderBridge;
    std::unique_ptr<NDIReceiverBridge> ndiReceiverBridge;
    std::unique_ptr<NDIGeneralBridge> ndiGeneralBridge;
    std::unique_ptr<DHCPBridge> wiredAddressBridge;

    juce::String hostAddress; // the console's address from discovery; empty: nowhere

    // Where a new picture-in-picture layer goes (a fraction of the full frame
    // at a corner in its pixels) until the console's first layout says
    // otherwise.
    float defaultPipScale = 0.25f;
    juce::Point<int> defaultPipPosition { 96, 756 };

protected:
    // --- the show document (LumaraOscShowDocument.cpp) ---

    // The show document, the first argument's text.
    virtual void HandleShowDocument(const juce::String& text);
    // Brings the show's values into the model without sending them; an empty
    // document gives the empty show's values.
    void ApplyShowDocument(const class LmrShow& show);

    // --- show state received (LumaraOscShowReceive.cpp) ---

    // The address is the handler's to consume while it reads it.
    virtual bool HandleShowMessage(juce::String address, const juce::OSCMessage& message);
    // Each takes the address after its family's prefix ("stream/", "scene/",
    // "MediaFiles/", "OverlayFiles/"). The stream profiles answer false for
    // "add", "delete" and a profile number of 0 or less.
    bool HandleStreamProfileMessage(juce::String leaf, const juce::OSCMessage& message);
    void HandleSceneMessage(juce::String leaf, const juce::OSCMessage& message);
    void HandleMediaFileMessage(juce::String leaf, const juce::OSCMessage& message);
    void HandleOverlayFileMessage(juce::String leaf, const juce::OSCMessage& message);

    // The last "source" reported for any layer of this console's scenes: the
    // console names a layer's source kind and its number in two messages.
    juce::String lastLayerSourceText;

    // --- video inputs received (OscVideoInputBridges.cpp) ---

    virtual bool HandleVideoInMessage(juce::String address, const juce::OSCMessage& message);

    // --- device, disk and network received (LumaraOscReceive.cpp) ---

    virtual bool HandleDiskStatusMessage(juce::String address, const juce::OSCMessage& message);
    virtual bool HandleDeviceMessage(juce::String address, const juce::OSCMessage& message);
    virtual void ApplyTargetLocked(const juce::OSCMessage& message);
    virtual void ApplyNdiStreams(const juce::String& address, const juce::OSCMessage& message);
    virtual void ApplyPipLayouts(const juce::OSCMessage& message);
    virtual void ApplyShowList(const juce::String& address, const juce::OSCMessage& message);
    virtual void ApplyWifiAccessPoints(const juce::String& address, const juce::OSCMessage& message);
    virtual void ApplyMenuSelected(const juce::OSCMessage& message);
    virtual void ApplyUiButtonMode(const juce::OSCMessage& message);

    // --- the wired address (OscSettingsBridges.cpp) ---

    // "dhcp" or "static" under the wired bridge's prefix, into wiredDhcp.
    virtual void ApplyWiredAddress(const juce::String& address, const juce::OSCMessage& message);

    // --- show senders and commands (LumaraOscShowSends.cpp) ---

    virtual void SendShowName(const juce::String& name);
    virtual void SendSwitchingMode(LumaraInfo::SwitchingModeType mode);
    virtual void SendHdmiOut(int output, LumaraInfo::VideoOutputType type); // output from 1
    virtual void SendUsbOut(int output, LumaraInfo::VideoOutputType type);  // output from 1
    virtual void SendFrameRate(int frameRate);
    virtual void SendVideoInRec(bool on);
    virtual void SendFtbEnable(bool on);
    virtual void SendRecord(bool on);
    virtual void SendLive(bool on);
    virtual void SendOnAirMode(LumaraInfo::OnAirModeType mode);
    virtual void SendTransition(LumaraInfo::TransitionType type);
    virtual void SendTransitionData(LumaraInfo::TransitionSubType subType);
    virtual void SendInvertWipe(bool on);
    virtual void SendTransitionTime(int ms);
    // profile: the stream profile's position, from 0
    virtual void SendStreamEnabled(int profile, bool on);
    virtual void SendStreamName(int profile, const juce::String& name);
    virtual void SendStreamServer(int profile, const juce::String& server);
    virtual void SendStreamKey(int profile, const juce::String& key);
    virtual void SendStreamBitRate(int profile, LumaraInfo::StreamQuality quality);

    virtual void OnCreateSceneB(int scene); // a custom scene, one full-frame layer
    virtual void OnCreateSceneA(int scene); // the template: two picture-in-picture layers
    // The bridge of scene position n (7: editScene); none outside 0-7.
    SceneBridge* SceneBridgeAt(int scene);
    virtual void OnClearScene(int scene);
    virtual void OnMoveScene(const std::pair<int, int>& fromTo);
    virtual void OnEnvelopeHold(int mediaScene, bool held);
    virtual void OnMediaSceneFileRequest(const std::pair<int, juce::String>& sceneAndPath);
    virtual void OnMediaSceneRequest(int mediaScene); // clears the media scene's file
    virtual void OnMoveMediaFile(const std::pair<int, int>& fromTo);
    virtual void OnOverlaySourceRequest(const std::pair<int, MultiLayerSource>& overlayAndSource);
    virtual void OnOverlayRequest(int overlay); // clears the overlay's file
    virtual void OnMoveOverlayFile(const std::pair<int, int>& fromTo);
    virtual void OnAddStreamProfile();
    virtual void OnDeleteStreamProfile(int profile);

    // --- device, network and service senders and commands (LumaraOscDeviceSends.cpp) ---

    virtual void SendDeviceName(const juce::String& name);
    virtual void SendTimeDateTime(const juce::Time& time);
    virtual void SendTime24H(bool on);
    virtual void SendTimeZone(int zone);
    virtual void SendBrightness(float brightness);
    virtual void SendUsb1Role(LumaraInfo::UsbRoleType role);
    virtual void SendPipLayoutType(int type);
    virtual void SendUpdateMode(LumaraInfo::LmrUpdateMode mode);
    virtual void SendWifiEnabled(bool on);
    virtual void SendBtDiscover(bool on);

    // Any thread: its signal locks.
    virtual void OnSendPipLayoutElement(const std::pair<int, LumaraInfo::PipLayoutElement>& element);
    virtual void OnTimeGet();
    virtual void OnRefresh();
    virtual void OnBtUnpair();
    virtual void OnWifiScan();
    virtual void OnWifiConnect(const std::pair<juce::String, juce::String>& networkAndKey);
    virtual void OnWifiDelete();
    virtual void OnEraseMedia();
    virtual void OnEjectMedia();
    virtual void OnEraseRecordings();
    virtual void OnEjectRecordings();
    virtual void OnRequestShow();
    virtual void OnRequestPipLayouts();
    virtual void OnLoadShow(const juce::String& name);
    virtual void OnFactoryReset();

public:
    // The console's confirmation code of "/factoryReset" is a setting of the
    // installation (key "LumaraFactoryResetCode", a decimal int32), never
    // part of the program; the application installs where it is read. No
    // source, or a text that is not such a number: nothing is sent. Any
    // thread.
    static void SetFactoryResetCodeSource(std::function<juce::String()> source);
    // Whether "/factoryReset" would be sent: the source gives a valid code.
    // Any thread.
    static bool HasFactoryResetCode();

    // What the lists the console fills message by message may hold
    // (LumaraOscReceive.cpp); an entry beyond them is dropped and logged.
    static constexpr int maxShowListLines = 1000;
    static constexpr int maxShowListBytes = 128 * 1024; // UTF-8, newlines included
    static constexpr std::size_t maxWifiNetworks = 256;
    static constexpr int maxWifiNameBytes = 1024;
    static constexpr std::size_t maxNdiStreamKeys = 256;
    static constexpr std::size_t maxNdiStreamTexts = 256; // per key
    static constexpr int maxPipLayoutPosition = 256;      // the console's element number, from 1
};
