// The bridges of the show's scenes and overlays: one bridge per member that
// travels to the console, each sending through the connection it was given.
// They keep no reference to the remote control that builds them.
//
// Every value travels as one OSC string under "/show/scene/<n>/…" or
// "/show/OverlayFiles/<n>/…" (n from 1), in the form the Apply operations
// read back to the same value: numbers in decimal, floats as oscFloatText,
// switches as "true"/"false", a colour as eight hex digits AARRGGBB, a
// transform as transformInfoText. A source leaves as two messages, "source"
// with its kind's name and then "source_file" with MultiLayerSourceText.
//
// Message thread only.
#pragma once

#include "lumara/model/LumaraSceneRecords.h"
#include "lumara/osc/OscBridges.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <memory>

namespace Osc {
class Connection;
}

// The source a "source" text (its kind's name) and a "source_file" text make:
// for a video input (kind 1) or a media button (kind 2) the file text is the
// console's 1-based number, and a number outside 1-6 or 1-7 gives kind 0 and
// index 0; the text is kept as received. Any thread.
MultiLayerSource sourceFromReceivedTexts(const juce::String& kindName, const juce::String& fileText);

// One scene and its ten layers, under the scene's index (0 to 6; 999 for the
// scene outside the seven, addressed as number 1000).
//
// Held values: nothing of a layer whose id is -1 is sent except its
// ptz_preset; while a layer's transform_hold is set its transform is neither
// sent nor overwritten by a received one, and on release the transform is
// sent once; while the scene's border_colour_hold is set a received border
// colour is ignored.
class SceneBridge
{
public:
    struct BorderBridges
    {
        std::unique_ptr<OSCPropertyBridge<bool, bool>> enable;
        std::unique_ptr<OSCPropertyBridge<int, int>> size;
        std::unique_ptr<OSCPropertyBridge<juce::Colour, juce::Colour>> colour;
    };

    // No bridge for the layer's id: the console numbers its layers itself.
    struct LayerBridges
    {
        std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> name;
        std::unique_ptr<OSCPropertyBridge<MultiLayerSource, MultiLayerSource>> source;
        std::unique_ptr<OSCPropertyBridge<LumaraValues::TransformInfo, LumaraValues::TransformInfo>> transform;
        std::unique_ptr<OSCPropertyBridge<int, int>> ptzPreset;
    };

    SceneBridge(LumaraSceneRecords::Scene& scene, int index, Osc::Connection& connection);
    ~SceneBridge();

    SceneBridge(const SceneBridge&) = delete;
    SceneBridge& operator=(const SceneBridge&) = delete;

    // A value the console reported under "/show/scene/<n>/<key>", text being
    // the first argument's text. Keys: "name", "layout" (the console's number
    // from 1, so "0" is custom, -1; empty is 0), "border_enable" ("true" is on),
    // "border_size", "border_colour" (hex digits as ARGB, other characters
    // skipped; ignored while border_colour_hold is set), "cornerRadius" (no
    // number, or one beyond float: 0). Applied through SetFromRemote: nothing is sent back.
    // False, and nothing applied, for any other key.
    bool ApplyReceived(const juce::String& key, const juce::String& text);

    // A value the console reported under "/show/scene/<n>/layer/<m>/<key>",
    // for layer m - 1 (from 0). Keys: "name"; "source", which only stores the
    // text in lastSourceText; "source_file", which sets the source from
    // lastSourceText and the text (sourceFromReceivedTexts); "transform"
    // (ignored while the layer's transform_hold is set); "ptzPreset" (empty
    // is -1). lastSourceText is the caller's, one per remote control, so the
    // "source" of one layer decides the "source_file" that follows it.
    // Applied through SetFromRemote: nothing is sent back. The layer's id is
    // left to the caller. False, and nothing applied, for a layer outside
    // 0-9 or any other key.
    bool ApplyLayerReceived(int layer, const juce::String& key, const juce::String& text, juce::String& lastSourceText);

    const int index;

    std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> name;
    std::unique_ptr<OSCPropertyBridge<int, int>> layout;
    BorderBridges border;
    std::unique_ptr<OSCPropertyBridge<float, float>> cornerRadius;
    std::array<LayerBridges, std::size_t(LumaraSceneRecords::layerCount)> layers;

private:
    void SendName(const juce::String& text);
    void SendLayout(int value);
    void SendBorderEnable(bool on);
    void SendBorderSize(int value);
    void SendBorderColour(juce::Colour colour);
    void SendCornerRadius(float value);
    // layer: from 0
    void SendLayerName(int layer, const juce::String& text);
    void SendLayerSource(int layer, const MultiLayerSource& source);
    void SendLayerTransform(int layer, const LumaraValues::TransformInfo& transform);
    void SendLayerPtzPreset(int layer, int preset);
    void OnLayerTransformHold(int layer, bool held);
    // The scene's layer requests: "/show/addSceneLayer" unless every slot is
    // used; a delete empties the slot at once (the console reports adds and
    // moves itself); a slot outside 0-9 sends nothing.
    void OnLayerAdded();
    void OnLayerDeleted(int layer);
    void OnLayerMoved(const std::pair<int, int>& fromTo);

    // "/show/scene/<n>/" and the leaf, with one string.
    void SendSceneValue(const juce::String& leaf, const juce::String& text);
    // "/show/scene/<n>/layer/<m>/" and the leaf, with one string.
    void SendLayerValue(int layer, const juce::String& leaf, const juce::String& text);

    LumaraSceneRecords::Scene& scene;
    Osc::Connection& connection;
    // Last: they go first.
    std::array<sigslot::scoped_connection, std::size_t(LumaraSceneRecords::layerCount)> holdLinks;
    sigslot::scoped_connection addedLink, deletedLink, movedLink;
};

// One overlay, index 0 to 6. While its transform_hold is set the transform
// is neither sent nor overwritten by a received one; on release it is sent
// once.
class OverlaySceneBridge
{
public:
    OverlaySceneBridge(LumaraSceneRecords::OverlayScene& overlay, int index, Osc::Connection& connection);
    ~OverlaySceneBridge();

    OverlaySceneBridge(const OverlaySceneBridge&) = delete;
    OverlaySceneBridge& operator=(const OverlaySceneBridge&) = delete;

    // A value the console reported under "/show/OverlayFiles/<n>/<key>", text
    // being the first argument's text. Keys: "name"; "source", which only
    // stores the text in lastSourceText; "source_file", the source from
    // lastSourceText and the text (sourceFromReceivedTexts); "file_path", a
    // media file (kind 3) with the text; "transform" (ignored while
    // transform_hold is set); "transition" ("fade" fades, anything else cuts);
    // "transition_time" (empty is 500). Applied through SetFromRemote: nothing
    // is sent back. False, and nothing applied, for any other key.
    bool ApplyReceived(const juce::String& key, const juce::String& text);

    const int index;

    std::unique_ptr<OSCPropertyBridge<juce::String, juce::String>> name;
    std::unique_ptr<OSCPropertyBridge<MultiLayerSource, MultiLayerSource>> source;
    std::unique_ptr<OSCPropertyBridge<LumaraValues::TransformInfo, LumaraValues::TransformInfo>> transform;
    std::unique_ptr<OSCPropertyBridge<bool, bool>> fadeEnable;
    std::unique_ptr<OSCPropertyBridge<int, int>> fadeMs;
    juce::String lastSourceText; // of the last "source" received, read with the "source_file" after it

private:
    void SendName(const juce::String& text);
    void SendSource(const MultiLayerSource& value);
    void SendTransform(const LumaraValues::TransformInfo& value);
    void SendFadeEnable(bool on);
    void SendFadeMs(int ms);
    void OnTransformHold(bool held);

    // "/show/OverlayFiles/<n>/" and the leaf, with one string.
    void SendValue(const juce::String& leaf, const juce::String& text);

    LumaraSceneRecords::OverlayScene& overlay;
    Osc::Connection& connection;
    sigslot::scoped_connection holdLink; // last: it goes first
};
