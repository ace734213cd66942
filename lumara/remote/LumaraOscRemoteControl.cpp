/*
 * Joins the console's model, inherited from LumaraInfo, to its link. The constructor gives each
 * bridge a property together with either a sender lambda or the link itself, connects the model's
 * command signals to the On... slots, and routes incoming messages to HandleOscMessage. A local
 * change then runs from property to bridge to sender, while a received value enters through the
 * bridge's SetFromRemote and is not sent back. The bridges refer to this object's model and link,
 * so the destructor takes them down in a fixed order before either goes.
 */
#include "lumara/remote/LumaraOscRemoteControl.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraNameTables.h"
#include "lumara/model/LumaraParameterNames.h"
#include "lumara/osc/OscMediaBridges.h"
#include "lumara/osc/OscNdiBridges.h"
#include "lumara/osc/OscSceneBridges.h"
#include "lumara/osc/OscSettingsBridges.h"
#include "lumara/osc/OscVideoInputBridges.h"
#include "lumara/mixer/AudioMixerOscRemoteControl.h"

#include <map>

namespace {

// The first type is the property's, the second the one SetFromRemote takes from the console's
// side. Here both are the same, so a received value needs no conversion.
template <typename T>
using Bridge = OSCPropertyBridge<T, T>;
// For enumerations the console names by text: SetFromRemote takes the text, while the sender still
// gets the enumeration value.
template <typename T>
using TextBridge = OSCPropertyBridge<T, juce::String>;

// A name table keyed by its enumeration, the form the text bridges read.
// Built on first use and never changed, so every bridge may keep a pointer.
template <typename E, const LumaraNameTable<E>& (*table)()>
const std::map<E, juce::String>* textsOf()
{
    // One map exists per pair of enumeration and table, since each instantiation has its own
    // static. C++ runs the initialiser once even when several threads arrive together.
    static const std::map<E, juce::String> texts = [] {
        std::map<E, juce::String> byValue;
        // emplace keeps the first text when a value occurs twice: rows (1, "a") and (1, "b") leave
        // 1 as "a", so the order of a table's rows matters.
        for (const auto& [value, text] : table().rows())
            byValue.emplace(static_cast<E>(value), text);
        return byValue;
    }();
    // The same address comes back on each call and stays valid until the statics are destroyed at
    // program exit.
    return &texts;
}

// Last entry first, as the members are.
template <typename T>
void destroyBackwards(std::vector<std::unique_ptr<T>>& entries)
{
    // The order in which a vector destroys its own elements is not specified by the standard, so
    // the entries are popped one at a time. The list ends empty, which leaves nothing for its own
    // destructor to do.
    while (!entries.empty())
        entries.pop_back();
}

} // namespace

// The link is declared before the bridges, so it is complete when the first of them is built and
// would outlive them even under automatic member destruction.
LumaraOscRemoteControl::LumaraOscRemoteControl(Clock& linkClock) : connection(linkClock)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    using E = LumaraEnums;
    // This must be a reference: with a copy, the bridges below would be bound to a local that ends
    // with the constructor.
    auto& device = deviceSettings;

    // The pattern for the plain properties: the property to watch, then what to do with a locally
    // changed value. The lambda calls a virtual function through this, so once construction is
    // over an override in a derived class receives the change.
    showNameBridge = std::make_unique<Bridge<juce::String>>(showName, [this](juce::String v) { SendShowName(v); });
    deviceNameBridge = std::make_unique<Bridge<juce::String>>(device.name,
                                                              [this](juce::String v) { SendDeviceName(v); });
    timeDateTimeBridge = std::make_unique<Bridge<juce::Time>>(device.timeDateTime,
                                                              [this](juce::Time v) { SendTimeDateTime(v); });
    time24HBridge = std::make_unique<Bridge<bool>>(device.time24H, [this](bool v) { SendTime24H(v); });
    timeZoneBridge = std::make_unique<Bridge<int>>(device.time_zone, [this](int v) { SendTimeZone(v); });
    brightnessBridge = std::make_unique<Bridge<float>>(device.brightness, [this](float v) { SendBrightness(v); });
    // The console reports its fan; nothing is ever sent for it.
    fanBridge = std::make_unique<Bridge<int>>(device.fan, [](int) {});
    usb1RoleBridge = std::make_unique<Bridge<E::UsbRoleType>>(device.usb1Role,
                                                              [this](E::UsbRoleType v) { SendUsb1Role(v); });
    pipLayoutTypeBridge = std::make_unique<Bridge<int>>(device.pipLayoutType, [this](int v) { SendPipLayoutType(v); });
    updateModeBridge = std::make_unique<Bridge<E::LmrUpdateMode>>(device.updateMode,
                                                                  [this](E::LmrUpdateMode v) { SendUpdateMode(v); });
    device.sendPipLayoutElement.connect(&LumaraOscRemoteControl::OnSendPipLayoutElement, this);

    for (std::size_t k = 0; k < videoSources.size(); ++k)
        videoSourceBridges.push_back(std::make_unique<VideoSourceBridge>(videoSources[k], int(k), connection));

    // sceneBridges[k] has to remain the bridge of scenes[k], because ApplyShowDocument walks both
    // lists with one index.
    for (std::size_t k = 0; k < scenes.size(); ++k)
        sceneBridges.push_back(std::make_unique<SceneBridge>(scenes[k], int(k), connection));
    // Kept apart from sceneBridges, so ApplyShowDocument, which walks the regular scenes, does not
    // reach it.
    extraSceneBridge = std::make_unique<SceneBridge>(editScene, extraSceneIndex, connection);

    // Commands hold no value that could be bridged, so their signals go straight to slots. The
    // argument names the scene by its position in the model.
    createSceneB.connect(&LumaraOscRemoteControl::OnCreateSceneB, this);
    createSceneA.connect(&LumaraOscRemoteControl::OnCreateSceneA, this);
    clearScene.connect(&LumaraOscRemoteControl::OnClearScene, this);
    moveScene.connect(&LumaraOscRemoteControl::OnMoveScene, this);

    for (std::size_t k = 0; k < mediaScenes.size(); ++k)
    {
        mediaSceneBridges.push_back(std::make_unique<MediaSceneBridge>(mediaScenes[k], int(k), connection));
        // The index is copied into the lambda as an int. A reference to the loop variable would
        // dangle as soon as the loop ends.
        mediaScenes[k].envelope_hold.changed.connect([this, k = int(k)](bool held) { OnEnvelopeHold(k, held); });
    }

    mediaSceneFileRequest.connect(&LumaraOscRemoteControl::OnMediaSceneFileRequest, this);
    mediaSceneRequest.connect(&LumaraOscRemoteControl::OnMediaSceneRequest, this);
    moveMediaFile.connect(&LumaraOscRemoteControl::OnMoveMediaFile, this);

    for (std::size_t k = 0; k < overlays.size(); ++k)
        overlaySceneBridges.push_back(std::make_unique<OverlaySceneBridge>(overlays[k], int(k), connection));

    overlaySourceRequest.connect(&LumaraOscRemoteControl::OnOverlaySourceRequest, this);
    overlayRequest.connect(&LumaraOscRemoteControl::OnOverlayRequest, this);
    moveOverlayFile.connect(&LumaraOscRemoteControl::OnMoveOverlayFile, this);

    switchingModeBridge = std::make_unique<TextBridge<E::SwitchingModeType>>(
        switchingMode, [this](E::SwitchingModeType v) { SendSwitchingMode(v); },
        textsOf<E::SwitchingModeType, SwitchingModeTypeNames>());
    // The three outputs share one enumeration and therefore one table of texts.
    const auto* outputTexts = textsOf<E::VideoOutputType, VideoOutputTypeNames>();
    // The number is fixed in each lambda because one sender serves both HDMI outputs, counted from
    // 1.
    hdmiOut1Bridge = std::make_unique<TextBridge<E::VideoOutputType>>(
        hdmiOut1, [this](E::VideoOutputType v) { SendHdmiOut(1, v); }, outputTexts);
    hdmiOut2Bridge = std::make_unique<TextBridge<E::VideoOutputType>>(
        hdmiOut2, [this](E::VideoOutputType v) { SendHdmiOut(2, v); }, outputTexts);
    usbOut1Bridge = std::make_unique<TextBridge<E::VideoOutputType>>(
        usbOut1, [this](E::VideoOutputType v) { SendUsbOut(1, v); }, outputTexts);
    // Numbers and booleans cross as themselves, so the show document's text is converted before it
    // reaches such a bridge: "60" becomes 60 through integerOfText, "true" becomes true through a
    // comparison.
    frameRateBridge = std::make_unique<Bridge<int>>(frameRate, [this](int v) { SendFrameRate(v); });
    videoInRecBridge = std::make_unique<Bridge<bool>>(videoInRec, [this](bool v) { SendVideoInRec(v); });
    ftbEnableBridge = std::make_unique<Bridge<bool>>(FtbEnable, [this](bool v) { SendFtbEnable(v); });
    recordBridge = std::make_unique<Bridge<bool>>(record, [this](bool v) { SendRecord(v); });
    liveBridge = std::make_unique<Bridge<bool>>(live, [this](bool v) { SendLive(v); });
    onAirModeBridge = std::make_unique<TextBridge<E::OnAirModeType>>(
        onAirMode, [this](E::OnAirModeType v) { SendOnAirMode(v); }, textsOf<E::OnAirModeType, OnAirModeTypeNames>());
    transitionBridge = std::make_unique<TextBridge<E::TransitionType>>(
        transition.type, [this](E::TransitionType v) { SendTransition(v); },
        textsOf<E::TransitionType, TransitionTypeNames>());
    transitionDataBridge = std::make_unique<TextBridge<E::TransitionSubType>>(
        transition.transition_data, [this](E::TransitionSubType v) { SendTransitionData(v); },
        textsOf<E::TransitionSubType, TransitionSubTypeNames>());
    invertWipeBridge = std::make_unique<Bridge<bool>>(transition.invert_wipe, [this](bool v) { SendInvertWipe(v); });
    transitionTimeBridge = std::make_unique<Bridge<int>>(transition.transition_time,
                                                         [this](int v) { SendTransitionTime(v); });

    // These four are given the link instead of a sender lambda, so none of this class's virtual
    // Send functions is handed to them.
    mixerControl = std::make_unique<AudioMixerOscRemoteControl>(audioSources, masterLevelon, audioDelay, connection);
    audioSettingsControl = std::make_unique<AudioSettingsOscRemoteControl>(mixerSettings, connection);
    autoSwitchingControl = std::make_unique<AutoSwitchingOscRemoteControl>(autoSwitching, connection);
    logsControl = std::make_unique<LumaraLogsOsc>(logs, connection);

    const auto* qualityTexts = textsOf<E::StreamQuality, StreamQualityNames>();
    for (std::size_t k = 0; k < streams.profiles.size(); ++k)
    {
        // The address of this profile's bit_rate is handed to a signal below, so the profile must
        // keep its place in memory for as long as that connection lasts.
        auto& profile = streams.profiles[k];
        const int n = int(k);
        // The empty record goes into the list first and is filled through a reference. It lives on
        // the heap, so later growth of the list does not move it.
        streamProfileBridges.push_back(std::make_unique<StreamProfileBridges>());
        auto& bridges = *streamProfileBridges.back();
        bridges.enabled = std::make_unique<Bridge<bool>>(profile.enabled,
                                                         [this, n](bool v) { SendStreamEnabled(n, v); });
        bridges.name = std::make_unique<Bridge<juce::String>>(profile.name,
                                                              [this, n](juce::String v) { SendStreamName(n, v); });
        bridges.server = std::make_unique<Bridge<juce::String>>(profile.server,
                                                                [this, n](juce::String v) { SendStreamServer(n, v); });
        bridges.streamKey = std::make_unique<Bridge<juce::String>>(profile.stream_key,
                                                                   [this, n](juce::String v) { SendStreamKey(n, v); });
        bridges.bitRate = std::make_unique<TextBridge<E::StreamQuality>>(
            profile.bit_rate, [this, n](E::StreamQuality v) { SendStreamBitRate(n, v); }, qualityTexts);

        // Every change of the show's quality reaches every profile, also one
        // that holds it already, so each profile's sender decides for itself.
        profile.bit_rate.set(streams.streamQuality.get());
        // The slot belongs to the profile's property, not to this object, and nothing here runs
        // the other way: a rate set on one profile leaves streamQuality alone. ApplyShowDocument
        // sets streamQuality last, from the first profile's rate. If that changes it, say from
        // medium to the first profile's rate, the rates just read for the other profiles are
        // replaced by it too.
        streams.streamQuality.changed.connect(&Property_Base<E::StreamQuality>::setAlways, &profile.bit_rate);
    }

    streams.addStreamProfile.connect(&LumaraOscRemoteControl::OnAddStreamProfile, this);
    streams.deleteStreamProfile.connect(&LumaraOscRemoteControl::OnDeleteStreamProfile, this);

    // The result of HandleOscMessage is dropped, so a message no handler takes passes here without
    // a trace.
    connection.onMessage.connect([this](const juce::OSCMessage& message) { HandleOscMessage(message); });

    device.timeGet.connect(&LumaraOscRemoteControl::OnTimeGet, this);
    device.refresh.connect(&LumaraOscRemoteControl::OnRefresh, this);

    wifiEnabledBridge = std::make_unique<Bridge<bool>>(network.wifiEnabled, [this](bool v) { SendWifiEnabled(v); });
    // The console's own link states: received, never sent.
    wifiStatusBridge = std::make_unique<Bridge<E::ConnectionStatus>>(network.wifiStatus, [](E::ConnectionStatus) {});
    wiredStatusBridge = std::make_unique<Bridge<E::ConnectionStatus>>(network.wiredStatus, [](E::ConnectionStatus) {});
    btDiscoverBridge = std::make_unique<Bridge<bool>>(bluetooth.discover, [this](bool v) { SendBtDiscover(v); });

    bluetooth.unpair.connect(&LumaraOscRemoteControl::OnBtUnpair, this);
    network.scan.connect(&LumaraOscRemoteControl::OnWifiScan, this);
    network.connect.connect(&LumaraOscRemoteControl::OnWifiConnect, this);
    network.deleteNetwork.connect(&LumaraOscRemoteControl::OnWifiDelete, this);

    mediaMetaDataBridge = std::make_unique<MediaMetaDataBridge>(valueMap, connection);
    logoBridge = std::make_unique<LogoBridge>(logo, connection);

    // The position alone decides which commands a disk gives: 0 is wired to the media slots, 1 to
    // the recordings slots. With the two swapped, a request to erase one disk would go out as the
    // erase of the other.
    auto& mediaDisk = disks[0];
    auto& recordingsDisk = disks[1];
    mediaDisk.erase.connect(&LumaraOscRemoteControl::OnEraseMedia, this);
    mediaDisk.eject.connect(&LumaraOscRemoteControl::OnEjectMedia, this);
    recordingsDisk.erase.connect(&LumaraOscRemoteControl::OnEraseRecordings, this);
    recordingsDisk.eject.connect(&LumaraOscRemoteControl::OnEjectRecordings, this);

    ndiStreamMapBridge = std::make_unique<NDIStreamMapBridge>(ndiStreams, connection);
    for (std::size_t k = 0; k < ndiSources.size(); ++k)
        ndiSourceBridges.push_back(std::make_unique<NDISourceBridge>(ndiSources[k], int(k), connection));
    ndiSenderBridge = std::make_unique<NDISenderBridge>(ndiSender, connection);
    ndiReceiverBridge = std::make_unique<NDIReceiverBridge>(ndiReceiver, connection);
    ndiGeneralBridge = std::make_unique<NDIGeneralBridge>(ndiGeneral, connection);

    // The prefix ends in a slash because the leaf, "dhcp" or "static", follows it directly, as in
    // "/device/wired/dhcp".
    wiredAddressBridge = std::make_unique<DHCPBridge>(network.wiredDhcp, connection, "/device/wired/");

    // These slots return nothing and wait for no reply. The show document comes back later as a
    // message of its own.
    requestShow.connect(&LumaraOscRemoteControl::OnRequestShow, this);
    requestPipLayouts.connect(&LumaraOscRemoteControl::OnRequestPipLayouts, this);
    loadShow.connect(&LumaraOscRemoteControl::OnLoadShow, this);
    factoryReset.connect(&LumaraOscRemoteControl::OnFactoryReset, this);
}

// The bridges go from the last declared to the first, each list from its
// last entry, while the link is still there; then the link closes; the
// model's own signals take the command slots and quality links with them.
LumaraOscRemoteControl::~LumaraOscRemoteControl()
{
    // Any derived part is already gone, so a virtual call from here on ends in this class.
    // Handlers such as ApplyShowDocument use the bridges without a null check, so no message may
    // be dispatched once the resets begin.
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A new bridge member needs its reset at the matching place in this list. One left out would
    // still go before the link, but after all those named here.
    wiredAddressBridge.reset();
    ndiGeneralBridge.reset();
    ndiReceiverBridge.reset();
    ndiSenderBridge.reset();
    destroyBackwards(ndiSourceBridges);
    ndiStreamMapBridge.reset();
    logoBridge.reset();
    mediaMetaDataBridge.reset();
    // Within each record the members go in reverse too, bitRate first. The quality links lead to
    // the profiles' properties rather than to these bridges, so they are still connected
    // afterwards.
    destroyBackwards(streamProfileBridges);
    logsControl.reset();
    autoSwitchingControl.reset();
    audioSettingsControl.reset();
    mixerControl.reset();

    btDiscoverBridge.reset();
    wiredStatusBridge.reset();
    wifiStatusBridge.reset();
    wifiEnabledBridge.reset();

    transitionTimeBridge.reset();
    invertWipeBridge.reset();
    transitionDataBridge.reset();
    transitionBridge.reset();
    onAirModeBridge.reset();
    liveBridge.reset();
    recordBridge.reset();
    ftbEnableBridge.reset();
    videoInRecBridge.reset();
    frameRateBridge.reset();
    usbOut1Bridge.reset();
    hdmiOut2Bridge.reset();
    hdmiOut1Bridge.reset();
    switchingModeBridge.reset();

    destroyBackwards(overlaySceneBridges);
    destroyBackwards(mediaSceneBridges);
    extraSceneBridge.reset();
    destroyBackwards(sceneBridges);
    destroyBackwards(videoSourceBridges);

    // The order follows the declarations in the header, not the constructor: usb1RoleBridge is
    // built before updateModeBridge but declared after it, so it goes first.
    usb1RoleBridge.reset();
    updateModeBridge.reset();
    pipLayoutTypeBridge.reset();
    fanBridge.reset();
    brightnessBridge.reset();
    timeZoneBridge.reset();
    time24HBridge.reset();
    timeDateTimeBridge.reset();
    deviceNameBridge.reset();
    showNameBridge.reset();
}
