// The bridges of the show's media scenes and of the console's media metadata
// table. They send only through the connection they were given and keep no
// reference to the remote control that builds them.
//
// Message thread only.
#pragma once

#include "lumara/LumaraSceneRecords.h"

#include <juce_core/juce_core.h>

#include <unordered_map>

namespace juce {
class OSCMessage;
}

namespace Osc {
class Connection;
}

// One media scene, index 0 to 6. It holds no bridges and sends nothing yet.
class MediaSceneBridge
{
public:
    MediaSceneBridge(LumaraSceneRecords::MediaScene& mediaScene, int index, Osc::Connection& connection);

    MediaSceneBridge(const MediaSceneBridge&) = delete;
    MediaSceneBridge& operator=(const MediaSceneBridge&) = delete;

    const int index;

private:
    LumaraSceneRecords::MediaScene& mediaScene;
    Osc::Connection& connection;
};

// The console's metadata of its media files. It sends nothing and applies
// nothing yet.
class MediaMetaDataBridge
{
public:
    using Table = std::unordered_map<juce::String, juce::var>;

    MediaMetaDataBridge(Table& table, Osc::Connection& connection);

    MediaMetaDataBridge(const MediaMetaDataBridge&) = delete;
    MediaMetaDataBridge& operator=(const MediaMetaDataBridge&) = delete;

    // A received "/mediameta"; true when it was applied.
    bool HandleOscMessage(const juce::OSCMessage& message);

private:
    Table& table;
    Osc::Connection& connection;
};
