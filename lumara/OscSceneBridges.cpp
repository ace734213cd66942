/*
 * Builds the property bridges of a scene with its layers and of an overlay. Each bridge is given
 * one model property and a lambda that leads to the matching Send method of the owning object,
 * where the value would be turned into a message. The Send methods have empty bodies, so a value
 * that gets there goes no further. The owner holds its bridges through unique_ptr, and they end
 * with it.
 */
#include "lumara/OscSceneBridges.h"

#include "common/ThreadChecks.h"

// Names the case where both type parameters of the bridge are the same, which holds for all the
// properties here.
template <typename T>
using Bridge = OSCPropertyBridge<T, T>;

SceneBridge::SceneBridge(LumaraSceneRecords::Scene& scene, int i, Osc::Connection& c) : index(i), connection(c)
{
    // Checked before the first bridge is made, so a build on a wrong thread shows up before any
    // property is tied.
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The lambda keeps this, so the object has to stay at its address while the bridge exists. The
    // deleted copy operations see to that, as they also rule out moving.
    name = std::make_unique<Bridge<juce::String>>(scene.name, [this](const juce::String& v) { SendName(v); });
    layout = std::make_unique<Bridge<int>>(scene.layout, [this](int v) { SendLayout(v); });
    border.enable = std::make_unique<Bridge<bool>>(scene.border_enable, [this](bool v) { SendBorderEnable(v); });
    border.size = std::make_unique<Bridge<int>>(scene.border_size, [this](int v) { SendBorderSize(v); });
    border.colour = std::make_unique<Bridge<juce::Colour>>(scene.border_colour,
                                                           [this](juce::Colour v) { SendBorderColour(v); });
    cornerRadius = std::make_unique<Bridge<float>>(scene.corner_radius, [this](float v) { SendCornerRadius(v); });
    for (int k = 0; k < LumaraSceneRecords::layerCount; ++k)
    {
        // The same k picks the model's layer and its set of bridges, so the two arrays must stay
        // in the same order.
        auto& layer = scene.layers[std::size_t(k)];
        auto& bridges = layers[std::size_t(k)];
        // k is captured by value because the lambda outlives the loop. The third layer's bridges
        // therefore go on passing 2 to the senders.
        bridges.name = std::make_unique<Bridge<juce::String>>(
            layer.name, [this, k](const juce::String& v) { SendLayerName(k, v); });
        bridges.source = std::make_unique<Bridge<MultiLayerSource>>(
            layer.source, [this, k](const MultiLayerSource& v) { SendLayerSource(k, v); });
        bridges.transform = std::make_unique<Bridge<LumaraValues::TransformInfo>>(
            layer.transform, [this, k](const LumaraValues::TransformInfo& v) { SendLayerTransform(k, v); });
        bridges.ptzPreset = std::make_unique<Bridge<int>>(layer.ptz_preset,
                                                          [this, k](int v) { SendLayerPtzPreset(k, v); });
    }
}

SceneBridge::~SceneBridge() = default;

void SceneBridge::SendName(const juce::String&) {}
void SceneBridge::SendLayout(int) {}
void SceneBridge::SendBorderEnable(bool) {}
void SceneBridge::SendBorderSize(int) {}
void SceneBridge::SendBorderColour(juce::Colour) {}
void SceneBridge::SendCornerRadius(float) {}
void SceneBridge::SendLayerName(int, const juce::String&) {}
void SceneBridge::SendLayerSource(int, const MultiLayerSource&) {}
void SceneBridge::SendLayerTransform(int, const LumaraValues::TransformInfo&) {}
void SceneBridge::SendLayerPtzPreset(int, int) {}

OverlaySceneBridge::OverlaySceneBridge(LumaraSceneRecords::OverlayScene& overlay, int i, Osc::Connection& c)
    : index(i), connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    name = std::make_unique<Bridge<juce::String>>(overlay.name, [this](const juce::String& v) { SendName(v); });
    source = std::make_unique<Bridge<MultiLayerSource>>(overlay.source,
                                                        [this](const MultiLayerSource& v) { SendSource(v); });
    transform = std::make_unique<Bridge<LumaraValues::TransformInfo>>(
        overlay.transform, [this](const LumaraValues::TransformInfo& v) { SendTransform(v); });
    fadeEnable = std::make_unique<Bridge<bool>>(overlay.fade_enable, [this](bool v) { SendFadeEnable(v); });
    fadeMs = std::make_unique<Bridge<int>>(overlay.fade_ms, [this](int v) { SendFadeMs(v); });
    // The hold flag has no bridge: its change signal is connected directly. The lambda passes on
    // both true and false, so telling a hold from a release is left to OnTransformHold.
    holdLink = overlay.transform_hold.changed.connect([this](bool held) { OnTransformHold(held); });
}

OverlaySceneBridge::~OverlaySceneBridge() = default;

void OverlaySceneBridge::SendName(const juce::String&) {}
void OverlaySceneBridge::SendSource(const MultiLayerSource&) {}
void OverlaySceneBridge::SendTransform(const LumaraValues::TransformInfo&) {}
void OverlaySceneBridge::SendFadeEnable(bool) {}
void OverlaySceneBridge::SendFadeMs(int) {}
void OverlaySceneBridge::OnTransformHold(bool) {}
