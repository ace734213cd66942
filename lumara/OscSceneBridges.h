// The bridges of the show's scenes and overlays: one bridge per member that
// travels to the console, each sending through the connection it was given.
// They keep no reference to the remote control that builds them.
//
// Message thread only.
#pragma once

#include "lumara/LumaraSceneRecords.h"
#include "lumara/OscBridges.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <memory>

namespace Osc {
class Connection;
}

// One scene and its ten layers, under the scene's index (0 to 6; 999 for the
// scene outside the seven). Its senders send nothing yet.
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

    Osc::Connection& connection;
};

// One overlay, index 0 to 6. Its senders and its reaction to a released
// transform send nothing yet.
class OverlaySceneBridge
{
public:
    OverlaySceneBridge(LumaraSceneRecords::OverlayScene& overlay, int index, Osc::Connection& connection);
    ~OverlaySceneBridge();

    OverlaySceneBridge(const OverlaySceneBridge&) = delete;
    OverlaySceneBridge& operator=(const OverlaySceneBridge&) = delete;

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

    Osc::Connection& connection;
    sigslot::scoped_connection holdLink; // last: it goes first
};
