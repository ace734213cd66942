// The bridges of the console's NDI settings: the stream map, the four NDI
// sources, the sender, the receiver and the general settings. They send only
// through the connection they were given and keep no reference to the
// remote control that builds them.
//
// Message thread only.
#pragma once

#include "lumara/LumaraSceneRecords.h"
#include "lumara/LumaraSystemRecords.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace Osc {
class Connection;
}

// The NDI streams the console sees, a list of texts per key, exchanged as one
// "/ndistreams" message. The model keeps the map as a plain value without a
// change signal: a received map is stored as it is, and a local change goes
// out when its writer calls SendMap.
class NDIStreamMapBridge
{
public:
    using StreamMap = std::map<juce::String, std::vector<juce::String>>;

    NDIStreamMapBridge(StreamMap& streams, Osc::Connection& connection);

    NDIStreamMapBridge(const NDIStreamMapBridge&) = delete;
    NDIStreamMapBridge& operator=(const NDIStreamMapBridge&) = delete;

    // The whole map the console reported: keys it did not name are gone.
    // Nothing is sent back.
    void ApplyReceived(StreamMap received);

    // "/ndistreams" with, per key in key order, the key, the number of its
    // texts and the texts, each text a string.
    void SendMap();

private:
    StreamMap& streams;
    Osc::Connection& connection;
};

// One NDI source, index 0 to 3. It holds no bridges, sends nothing and
// applies nothing yet.
class NDISourceBridge
{
public:
    NDISourceBridge(LumaraSceneRecords::NDISource& source, int index, Osc::Connection& connection);

    NDISourceBridge(const NDISourceBridge&) = delete;
    NDISourceBridge& operator=(const NDISourceBridge&) = delete;

    // A value received under "/show/ndisource/" and the source's number; leaf
    // is what follows the number and its slash.
    void ApplyReceived(const juce::String& leaf, const juce::String& text1, const juce::String& text2);

    const int index;

private:
    LumaraSceneRecords::NDISource& source;
    Osc::Connection& connection;
};

// The NDI sender settings. It holds no bridges, sends nothing and applies
// nothing yet.
class NDISenderBridge
{
public:
    NDISenderBridge(LumaraSystemRecords::NDISenderInfo& sender, Osc::Connection& connection);

    NDISenderBridge(const NDISenderBridge&) = delete;
    NDISenderBridge& operator=(const NDISenderBridge&) = delete;

    // A value received under "/show/ndisender/"; text is the first argument's.
    void ApplyReceived(const juce::String& leaf, const juce::String& text);

private:
    LumaraSystemRecords::NDISenderInfo& sender;
    Osc::Connection& connection;
};

// The NDI receiver settings. It holds no bridges, sends nothing and applies
// nothing yet.
class NDIReceiverBridge
{
public:
    NDIReceiverBridge(LumaraSystemRecords::NDIReceiverInfo& receiver, Osc::Connection& connection);

    NDIReceiverBridge(const NDIReceiverBridge&) = delete;
    NDIReceiverBridge& operator=(const NDIReceiverBridge&) = delete;

    // A value received under "/show/ndireceiver/"; text is the first argument's.
    void ApplyReceived(const juce::String& leaf, const juce::String& text);

private:
    LumaraSystemRecords::NDIReceiverInfo& receiver;
    Osc::Connection& connection;
};

// The general NDI settings (discovery server and bridge). It holds no
// bridges, sends nothing and applies nothing yet.
class NDIGeneralBridge
{
public:
    NDIGeneralBridge(LumaraSystemRecords::NDIGeneralInfo& general, Osc::Connection& connection);

    NDIGeneralBridge(const NDIGeneralBridge&) = delete;
    NDIGeneralBridge& operator=(const NDIGeneralBridge&) = delete;

    // A value received under "/show/ndigeneral/"; text is the first argument's.
    void ApplyReceived(const juce::String& leaf, const juce::String& text);

private:
    LumaraSystemRecords::NDIGeneralInfo& general;
    Osc::Connection& connection;
};
