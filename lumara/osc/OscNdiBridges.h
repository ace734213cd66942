// The bridges of the console's NDI settings: the stream map, the four NDI
// sources, the sender, the receiver and the general settings. They send only
// through the connection they were given and keep no reference to the
// remote control that builds them.
//
// Each member travels under its leaf ("/show/ndisource/<k>/<leaf>" with k
// from 0, "/show/ndisender/<leaf>", "/show/ndireceiver/<leaf>",
// "/show/ndigeneral/<leaf>") as one string that ApplyReceived reads back to
// the same value: switches "true"/"false", floats as oscFloatText, numbers in
// decimal, enumerations as their name-table text (a text without a row reads
// as the value 0). A source's name and address travel as two strings. A
// command leaves without arguments, or with its number as a string.
//
// Message thread only.
#pragma once

#include "lumara/model/LumaraSceneRecords.h"
#include "lumara/model/LumaraSystemRecords.h"
#include "lumara/osc/OscBridges.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Osc {
class Connection;
}

// The NDI streams the console sees, a list of texts per key, exchanged as one
// "/ndistreams" message: every change of the map is sent whole, and a
// received map is stored without being sent back.
class NDIStreamMapBridge
{
public:
    using StreamMap = std::map<juce::String, std::vector<juce::String>>;

    NDIStreamMapBridge(Property_Base<StreamMap>& streams, Osc::Connection& connection);

    NDIStreamMapBridge(const NDIStreamMapBridge&) = delete;
    NDIStreamMapBridge& operator=(const NDIStreamMapBridge&) = delete;

    // The whole map the console reported: keys it did not name are gone.
    // Nothing is sent back.
    void ApplyReceived(StreamMap received);

    // "/ndistreams" with, per key in key order, the key, the number of its
    // texts and the texts, each text a string.
    void SendMap();

private:
    Property_Base<StreamMap>& streams;
    Osc::Connection& connection;
    sigslot::scoped_connection sending;
};

// One NDI source, index 0 to 3, with its camera controls. "ptzSupported"
// and "ptzLastKnownPreset" describe the camera as the console sees it: they
// are received, never sent.
class NDISourceBridge
{
public:
    template <typename T>
    using Owned = std::unique_ptr<OSCPropertyBridge<T, T>>;
    using WBModeType = LumaraSceneRecords::NDIPtzInfo::WBModeType;

    NDISourceBridge(LumaraSceneRecords::NDISource& source, int index, Osc::Connection& connection);
    ~NDISourceBridge();

    NDISourceBridge(const NDISourceBridge&) = delete;
    NDISourceBridge& operator=(const NDISourceBridge&) = delete;

    // A value received under "/show/ndisource/" and the source's number; leaf
    // is what follows the number and its slash, text1 and text2 the first two
    // arguments' texts ("nameAndAddress" takes both). Applied through
    // SetFromRemote: nothing is sent back. A leaf without a member, or a
    // command's, changes nothing.
    void ApplyReceived(const juce::String& leaf, const juce::String& text1, const juce::String& text2);

    const int index;

    Owned<std::pair<juce::String, juce::String>> nameAndAddress;
    Owned<bool> ptzEnabled;
    Owned<bool> ptzSupported; // received only
    std::array<Owned<bool>, std::size_t(LumaraSceneRecords::ptzDirectionCount)> directions;
    Owned<bool> autoFocus;
    Owned<float> focus;
    Owned<bool> zoomIn;
    Owned<bool> zoomOut;
    Owned<float> zoomSpeed;
    std::unique_ptr<OSCPropertyBridge<WBModeType, juce::String>> wbMode;
    Owned<float> wbRed;
    Owned<float> wbBlue;
    std::unique_ptr<OSCSignalBridge> wbOneShot;
    Owned<bool> exposureAuto;
    Owned<float> exposureIris;
    Owned<float> exposureGain;
    Owned<float> exposureShutterSpeed;
    Owned<float> panTiltSpeed;
    Owned<int> lastKnownPreset; // received only
    std::unique_ptr<OSCSignalBridgeT<int>> savePreset;
    std::unique_ptr<OSCSignalBridgeT<int>> loadPreset;

private:
    // "/show/ndisource/<k>/" and the leaf, with the texts as strings.
    void SendValue(const juce::String& leaf, const juce::StringArray& texts);

    Osc::Connection& connection;
};

// The NDI sender settings.
class NDISenderBridge
{
public:
    template <typename E>
    using TextBridge = std::unique_ptr<OSCPropertyBridge<E, juce::String>>;
    using StringBridge = std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>>;

    NDISenderBridge(LumaraSystemRecords::NDISenderInfo& sender, Osc::Connection& connection);
    ~NDISenderBridge();

    NDISenderBridge(const NDISenderBridge&) = delete;
    NDISenderBridge& operator=(const NDISenderBridge&) = delete;

    // A value received under "/show/ndisender/"; text is the first argument's.
    // Applied through SetFromRemote: nothing is sent back. A leaf without a
    // member changes nothing.
    void ApplyReceived(const juce::String& leaf, const juce::String& text);

    TextBridge<LumaraEnums::VideoOutputType> outputType;
    TextBridge<LumaraEnums::NDIConnectionType> connectionType; // "connection"
    StringBridge multicastIP;
    StringBridge multicastNetmask;
    StringBridge multicastTTL;
    TextBridge<LumaraEnums::NDISenderHxType> hx;
    TextBridge<LumaraEnums::NDISenderVideoCodecType> videoCodec;
    TextBridge<LumaraEnums::NDISenderBitrateType> bitrate;
    TextBridge<LumaraEnums::NDISenderAudioCodecType> audioCodec;
    StringBridge groupNames;

private:
    Osc::Connection& connection;
};

// The NDI receiver settings.
class NDIReceiverBridge
{
public:
    NDIReceiverBridge(LumaraSystemRecords::NDIReceiverInfo& receiver, Osc::Connection& connection);
    ~NDIReceiverBridge();

    NDIReceiverBridge(const NDIReceiverBridge&) = delete;
    NDIReceiverBridge& operator=(const NDIReceiverBridge&) = delete;

    // A value received under "/show/ndireceiver/"; text is the first
    // argument's. Applied through SetFromRemote: nothing is sent back. A leaf
    // without a member changes nothing.
    void ApplyReceived(const juce::String& leaf, const juce::String& text);

    std::unique_ptr<OSCPropertyBridge<LumaraEnums::NDIConnectionType, juce::String>> connectionType; // "connection"
    std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> groupNames;

private:
    Osc::Connection& connection;
};

// The general NDI settings (discovery server and bridge), and the request to
// apply the bridge settings. The encryption key is sent like any text: only
// the link's logger, which masks it, ever writes it down.
class NDIGeneralBridge
{
public:
    using BoolBridge = std::unique_ptr<OSCPropertyBridge<bool, bool>>;
    using StringBridge = std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>>;

    NDIGeneralBridge(LumaraSystemRecords::NDIGeneralInfo& general, Osc::Connection& connection);
    ~NDIGeneralBridge();

    NDIGeneralBridge(const NDIGeneralBridge&) = delete;
    NDIGeneralBridge& operator=(const NDIGeneralBridge&) = delete;

    // A value received under "/show/ndigeneral/"; text is the first
    // argument's. Applied through SetFromRemote: nothing is sent back. A leaf
    // without a member, or "bridgeApply", changes nothing.
    void ApplyReceived(const juce::String& leaf, const juce::String& text);

    BoolBridge discoveryEnable;
    StringBridge discoveryIP;
    BoolBridge bridgeEnable;
    StringBridge bridgeName;
    StringBridge bridgeIP;
    StringBridge bridgePort;
    StringBridge bridgeEncryptionKey;
    std::unique_ptr<OSCSignalBridge> bridgeApply;

private:
    Osc::Connection& connection;
};
