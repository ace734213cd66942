// The bridges of the show's media scenes and of the console's media metadata
// table. They send only through the connection they were given and keep no
// reference to the remote control that builds them.
//
// Message thread only, except the free text function.
#pragma once

#include "common/RefusedTextNotices.h"
#include "lumara/model/LumaraSceneRecords.h"
#include "lumara/osc/OscBridges.h"
#include "lumara/osc/OscTexts.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace juce {
class OSCMessage;
}

namespace Osc {
class Connection;
}

// The text a source travels with: for a media file (kind 3) the file name,
// the part after the last "/" once every backslash is read as a "/" (empty
// when the text ends with one); for every other kind the text unchanged.
// Any thread.
juce::String MultiLayerSourceText(const MultiLayerSource& source);

// One media scene, index 0 to 6: every change of a bridged member leaves as
// "/show/MediaFiles/<index + 1>/<leaf>" with one string. The four envelope
// points are not sent while the scene's envelope_hold is set; the remote
// control sends them when it is released.
class MediaSceneBridge
{
public:
    MediaSceneBridge(LumaraSceneRecords::MediaScene& mediaScene, int index, Osc::Connection& connection);
    ~MediaSceneBridge();

    MediaSceneBridge(const MediaSceneBridge&) = delete;
    MediaSceneBridge& operator=(const MediaSceneBridge&) = delete;

    // A value received under "/show/MediaFiles/<index + 1>/" with the first
    // argument's text (a non-string argument counts as empty), decoded by the
    // leaf and applied without being sent back: the envelope points read the
    // number at the start of the text (none: 0, an empty text for an out
    // point: 1), "press_mode" its exact text (else toggle), "replay" true
    // only for "true", "next_scene_type" "kind@index". False, and nothing
    // applied, for a leaf that is not one of the nine.
    bool ApplyReceived(const juce::String& leaf, const juce::String& text);

    const int index;

    std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> name;
    std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> filePath;
    std::unique_ptr<OSCPropertyBridge<float, float>> mediaInStart;
    std::unique_ptr<OSCPropertyBridge<float, float>> mediaInEnd;
    std::unique_ptr<OSCPropertyBridge<float, float>> mediaOutStart;
    std::unique_ptr<OSCPropertyBridge<float, float>> mediaOutEnd;
    std::unique_ptr<OSCPropertyBridge<FlexPad::PressModeType, juce::String>> pressMode;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> replay;
    std::unique_ptr<OSCPropertyBridge<MediaPlayMode, MediaPlayMode>> nextSceneType;

private:
    void Send(const char* leaf, const juce::String& text);
    void SendEnvelopePoint(const char* leaf, float point);

    LumaraSceneRecords::MediaScene& mediaScene;
    Osc::Connection& connection;
};

// The console's metadata of its media files, per file path a JSON value:
// every change of the table is sent whole, and a received table is stored
// without being sent back.
class MediaMetaDataBridge
{
public:
    using Table = std::unordered_map<juce::String, juce::var>;

    // Console-fed sizes: more pairs than this are dropped. A value text is
    // read as JSON (any value) within maxValueBytes and maxValueNesting; an
    // empty one, or one refused, is kept as a void value under its key, the
    // refusal told to the notices.
    static constexpr std::size_t maxEntries = 4096;
    static constexpr std::size_t maxValueBytes = 64 * 1024;
    static constexpr int maxValueNesting = 64;

    MediaMetaDataBridge(Property_Base<Table>& table, Osc::Connection& connection,
                        RefusedTextNotices& notices = refusedTextNotices());

    MediaMetaDataBridge(const MediaMetaDataBridge&) = delete;
    MediaMetaDataBridge& operator=(const MediaMetaDataBridge&) = delete;

    // Sends the table as "/mediameta": per entry its key and its value as
    // one-line JSON text, alternating; an empty table sends no arguments.
    void OnMetaDataChanged(Table newTable);

    // A received "/mediameta" replaces the whole table (keys at even
    // positions, JSON texts after them; a last key without a value is
    // dropped, a later key replaces an earlier one) and sends nothing back.
    // True when it was applied.
    bool HandleOscMessage(const juce::OSCMessage& message);

private:
    Property_Base<Table>& table;
    Osc::Connection& connection;
    RefusedTextNotices& notices;
    sigslot::scoped_connection sending;
};
