/*
 * Carries scene and overlay values between the local records and the console, in both directions.
 * The constructors bind each record member to a bridge whose lambda calls a Send method, and that
 * method turns the value into text and passes it to one of the few helpers that build the address.
 * Received text takes the opposite path: the Apply methods pick the bridge by key, parse the text
 * and call SetFromRemote. Hold flags and empty slots are read from the record at the moment of
 * each call, so nothing is queued while a value is held. A "source" text has to be applied before
 * the "source_file" it belongs to.
 */
#include "lumara/osc/OscSceneBridges.h"

#include "common/ThreadChecks.h"
#include "lumara/osc/OscConnection.h"
#include "lumara/osc/OscMediaBridges.h"
#include "lumara/osc/OscPacket.h"
#include "lumara/osc/OscTexts.h"

#include <juce_osc/juce_osc.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The record and the remote side share one type here, so parsing and formatting are done in the
// Apply and Send methods, not in the bridge.
template <typename T>
using Bridge = OSCPropertyBridge<T, T>;

// The highest 1-based number accepted from the console for kind 1; the next constant does the same
// for kind 2.
constexpr int videoInputCount = 6;
constexpr int mediaButtonCount = 7;
constexpr int defaultOverlayFadeMs = 500; // an empty "transition_time"

// The colour as eight hex digits, alpha first, as getHexValue32 reads back.
juce::String colourText(juce::Colour colour)
{
    // The hex text drops leading zeros, so a colour with a small alpha would come out short
    // without the padding: 0x00ff8000 gives "ff8000", then "00ff8000". Widening from the unsigned
    // value keeps a high alpha from turning negative.
    return juce::String::toHexString(static_cast<juce::int64>(colour.getARGB())).paddedLeft('0', 8);
}

} // namespace

MultiLayerSource sourceFromReceivedTexts(const juce::String& kindName, const juce::String& fileText)
{
    // The id starts at 0 and stays there for kinds that have no number; for those only the text
    // identifies the source.
    MultiLayerSource source { sourceKindOf(kindName), 0, fileText };
    if (source.kind == 1 || source.kind == 2)
    {
        const int count = source.kind == 1 ? videoInputCount : mediaButtonCount;
        // The range is checked before 1 is taken off, so the id is a valid index from 0. For kind
        // 1, "3" gives id 2, while "9" falls back to kind 0 with id 0 and keeps the text "9".
        const int number = oscIntegerOf(fileText);
        if (number >= 1 && number <= count)
            source.id = number - 1;
        else
            source.kind = 0;
    }
    return source;
}

// --- SceneBridge ---

SceneBridge::SceneBridge(LumaraSceneRecords::Scene& s, int i, Osc::Connection& c) : index(i), scene(s), connection(c)
{
    // The lambdas below capture this, which works because the class cannot be copied or moved. The
    // scene and the connection are held by reference and must outlive the bridge.
    ORVANE_ASSERT_MESSAGE_THREAD();
    name = std::make_unique<Bridge<juce::String>>(scene.name, [this](const juce::String& v) { SendName(v); });
    layout = std::make_unique<Bridge<int>>(scene.layout, [this](int v) { SendLayout(v); });
    border.enable = std::make_unique<Bridge<bool>>(scene.border_enable, [this](bool v) { SendBorderEnable(v); });
    border.size = std::make_unique<Bridge<int>>(scene.border_size, [this](int v) { SendBorderSize(v); });
    border.colour = std::make_unique<Bridge<juce::Colour>>(scene.border_colour,
                                                           [this](juce::Colour v) { SendBorderColour(v); });
    cornerRadius = std::make_unique<Bridge<float>>(scene.corner_radius, [this](float v) { SendCornerRadius(v); });
    // k is captured by value, because the lambdas run long after the loop has ended; each then
    // looks its layer up again by index.
    for (int k = 0; k < LumaraSceneRecords::layerCount; ++k)
    {
        auto& layer = scene.layers[std::size_t(k)];
        auto& bridges = layers[std::size_t(k)];
        bridges.name = std::make_unique<Bridge<juce::String>>(
            layer.name, [this, k](const juce::String& v) { SendLayerName(k, v); });
        bridges.source = std::make_unique<Bridge<MultiLayerSource>>(
            layer.source, [this, k](const MultiLayerSource& v) { SendLayerSource(k, v); });
        bridges.transform = std::make_unique<Bridge<LumaraValues::TransformInfo>>(
            layer.transform, [this, k](const LumaraValues::TransformInfo& v) { SendLayerTransform(k, v); });
        bridges.ptzPreset = std::make_unique<Bridge<int>>(layer.ptz_preset,
                                                          [this, k](int v) { SendLayerPtzPreset(k, v); });
        // The hold flag has no bridge because it is never sent; only its change is watched, to
        // send the transform on release.
        holdLinks[std::size_t(k)] = layer.transform_hold.changed.connect(
            [this, k](bool held) { OnLayerTransformHold(k, held); });
    }
    // Adding, deleting and moving are requests rather than values, so they are plain signal
    // connections that send a message with integer arguments.
    addedLink = scene.layerAdded.connect([this] { OnLayerAdded(); });
    deletedLink = scene.layerDeleted.connect([this](int layer) { OnLayerDeleted(layer); });
    movedLink = scene.layerMoved.connect([this](const std::pair<int, int>& fromTo) { OnLayerMoved(fromTo); });
}

SceneBridge::~SceneBridge() = default;

namespace {

// Has to pass before a layer number is cast to std::size_t, where a negative one would become a
// huge index.
bool isLayerSlot(int layer)
{
    return layer >= 0 && layer < LumaraSceneRecords::layerCount;
}

} // namespace

void SceneBridge::OnLayerAdded()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // One slot with id -1 is enough for the request to go out. No slot is filled here.
    const bool full = std::all_of(scene.layers.begin(), scene.layers.end(),
                                  [](const LumaraSceneRecords::SceneLayer& l) { return l.id.get() != -1; });
    if (!full)
        Osc::sendValues(connection, "/show/addSceneLayer", { index + 1, juce::String() });
}

void SceneBridge::OnLayerDeleted(int layer)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!isLayerSlot(layer))
        return;
    // With the id at -1, later changes to this layer's name, source and transform are no longer
    // sent. Indexes count from 0 and the console's numbers from 1, so layer 2 of scene 0 leaves as
    // 1, 3.
    scene.layers[std::size_t(layer)].id.set(-1);
    Osc::sendValues(connection, "/show/deleteSceneLayer", { index + 1, layer + 1 });
}

void SceneBridge::OnLayerMoved(const std::pair<int, int>& fromTo)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Both ends must be real slots. The local layers are not reordered here; a move from 0 to 3 in
    // scene 1 only sends 2, 1, 4.
    if (!isLayerSlot(fromTo.first) || !isLayerSlot(fromTo.second))
        return;
    Osc::sendValues(connection, "/show/moveSceneLayer", { index + 1, fromTo.first + 1, fromTo.second + 1 });
}

void SceneBridge::SendSceneValue(const juce::String& leaf, const juce::String& text)
{
    // The scene outside the seven has no number of the console's; it goes
    // out as index + 1 like the others.
    oscSendStrings(connection, "/show/scene/" + juce::String(index + 1) + "/" + leaf, { text });
}

void SceneBridge::SendLayerValue(int layer, const juce::String& leaf, const juce::String& text)
{
    // For scene index 0, layer 2 and the leaf "name" the address is "/show/scene/1/layer/3/name".
    oscSendStrings(connection, "/show/scene/" + juce::String(index + 1) + "/layer/" + juce::String(layer + 1) + "/" + leaf,
                { text });
}

void SceneBridge::SendName(const juce::String& text)
{
    SendSceneValue("name", text);
}

// The addition runs in long long because adding 1 to the largest int would overflow. ApplyReceived
// does the reverse step.
void SceneBridge::SendLayout(int value)
{
    // The console counts its layouts from 1; custom (-1) goes out as 0.
    SendSceneValue("layout", juce::String(static_cast<long long>(value) + 1));
}

void SceneBridge::SendBorderEnable(bool on)
{
    SendSceneValue("border_enable", oscBoolText(on));
}

void SceneBridge::SendBorderSize(int value)
{
    SendSceneValue("border_size", juce::String(value));
}

// Sent even while border_colour_hold is set; that flag only keeps received colours out, unlike a
// transform hold, which stops both directions.
void SceneBridge::SendBorderColour(juce::Colour colour)
{
    SendSceneValue("border_colour", colourText(colour));
}

void SceneBridge::SendCornerRadius(float value)
{
    SendSceneValue("cornerRadius", oscFloatText(value));
}

// An empty slot (id -1) is the console's to fill: nothing of it goes out
// but its camera preset.
void SceneBridge::SendLayerName(int layer, const juce::String& text)
{
    if (scene.layers[std::size_t(layer)].id.get() != -1)
        SendLayerValue(layer, "name", text);
}

void SceneBridge::SendLayerSource(int layer, const MultiLayerSource& source)
{
    if (scene.layers[std::size_t(layer)].id.get() == -1)
        return;
    // The kind goes first, the same order the receiving side depends on, where it waits in
    // lastSourceText until the file text arrives.
    SendLayerValue(layer, "source", sourceKindName(source.kind));
    SendLayerValue(layer, "source_file", MultiLayerSourceText(source));
}

void SceneBridge::SendLayerTransform(int layer, const LumaraValues::TransformInfo& transform)
{
    // Both conditions are read at the time of the call. Changes made during a hold are dropped
    // here, not stored, and OnLayerTransformHold sends the final value.
    const auto& record = scene.layers[std::size_t(layer)];
    if (record.id.get() != -1 && !record.transform_hold.get())
        SendLayerValue(layer, "transform", transformInfoText(transform));
}

void SceneBridge::SendLayerPtzPreset(int layer, int preset)
{
    SendLayerValue(layer, "ptzPreset", juce::String(preset));
}

// Goes through SendLayerTransform, so an empty slot still sends nothing, and the record must
// already read as released when the signal arrives.
void SceneBridge::OnLayerTransformHold(int layer, bool held)
{
    // The drag is over: the console gets the transform it ended with.
    if (!held)
        SendLayerTransform(layer, scene.layers[std::size_t(layer)].transform.get());
}

bool SceneBridge::ApplyReceived(const juce::String& key, const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // For the layout, the console's number is lowered by one: "3" gives 2 and "0" gives -1. The
    // subtraction runs in long long and is held at the lowest int, so an extreme number cannot
    // wrap round to a large positive layout.
    if (key == "name")
        name->SetFromRemote(text);
    else if (key == "layout")
        layout->SetFromRemote(
            text.isEmpty() ? 0 : int(std::max<long long>(oscIntegerOf(text) - 1LL, std::numeric_limits<int>::min())));
    else if (key == "border_enable")
        border.enable->SetFromRemote(text == "true");
    else if (key == "border_size")
        border.size->SetFromRemote(oscIntegerOf(text));
    else if (key == "border_colour")
    {
        // getHexValue32 returns a signed int, so a colour with an alpha of 80 or more, such as
        // "ff000000", comes back negative; the cast restores its bits.
        if (!scene.border_colour_hold.get())
            border.colour->SetFromRemote(juce::Colour(static_cast<juce::uint32>(text.getHexValue32())));
    }
    else if (key == "cornerRadius")
        cornerRadius->SetFromRemote(oscFloatOf(text));
    else
        return false;
    // True means the key was known, even if a hold kept the value from being applied.
    return true;
}

bool SceneBridge::ApplyLayerReceived(int layer, const juce::String& key, const juce::String& text,
                                     juce::String& lastSourceText)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (layer < 0 || layer >= LumaraSceneRecords::layerCount)
        return false;
    // The layer's id is not consulted, so received values also reach a slot whose id is still -1.
    auto& bridges = layers[std::size_t(layer)];
    if (key == "name")
        bridges.name->SetFromRemote(text);
    else if (key == "source")
        lastSourceText = text;
    else if (key == "source_file")
        bridges.source->SetFromRemote(sourceFromReceivedTexts(lastSourceText, text));
    else if (key == "transform")
    {
        // A transform skipped here is not kept for later; on release the local one is sent to the
        // console instead.
        if (!scene.layers[std::size_t(layer)].transform_hold.get())
            bridges.transform->SetFromRemote(ParseTransformInfo(text));
    }
    else if (key == "ptzPreset")
        bridges.ptzPreset->SetFromRemote(text.isEmpty() ? -1 : oscIntegerOf(text));
    else
        return false;
    return true;
}

// --- OverlaySceneBridge ---

OverlaySceneBridge::OverlaySceneBridge(LumaraSceneRecords::OverlayScene& o, int i, Osc::Connection& c)
    : index(i), overlay(o), connection(c)
{
    // Follows the same pattern as SceneBridge, but an overlay has no id, so the hold on its
    // transform is the only condition that stops a send.
    ORVANE_ASSERT_MESSAGE_THREAD();
    name = std::make_unique<Bridge<juce::String>>(overlay.name, [this](const juce::String& v) { SendName(v); });
    source = std::make_unique<Bridge<MultiLayerSource>>(overlay.source,
                                                        [this](const MultiLayerSource& v) { SendSource(v); });
    transform = std::make_unique<Bridge<LumaraValues::TransformInfo>>(
        overlay.transform, [this](const LumaraValues::TransformInfo& v) { SendTransform(v); });
    fadeEnable = std::make_unique<Bridge<bool>>(overlay.fade_enable, [this](bool v) { SendFadeEnable(v); });
    fadeMs = std::make_unique<Bridge<int>>(overlay.fade_ms, [this](int v) { SendFadeMs(v); });
    holdLink = overlay.transform_hold.changed.connect([this](bool held) { OnTransformHold(held); });
}

OverlaySceneBridge::~OverlaySceneBridge() = default;

void OverlaySceneBridge::SendValue(const juce::String& leaf, const juce::String& text)
{
    oscSendStrings(connection, "/show/OverlayFiles/" + juce::String(index + 1) + "/" + leaf, { text });
}

void OverlaySceneBridge::SendName(const juce::String& text)
{
    SendValue("name", text);
}

// Sends the pair "source" and "source_file" for each kind, media files included; "file_path" is
// only understood on receipt.
void OverlaySceneBridge::SendSource(const MultiLayerSource& value)
{
    SendValue("source", sourceKindName(value.kind));
    SendValue("source_file", MultiLayerSourceText(value));
}

void OverlaySceneBridge::SendTransform(const LumaraValues::TransformInfo& value)
{
    if (!overlay.transform_hold.get())
        SendValue("transform", transformInfoText(value));
}

void OverlaySceneBridge::SendFadeEnable(bool on)
{
    SendValue("transition", on ? "fade" : "cut");
}

void OverlaySceneBridge::SendFadeMs(int ms)
{
    // A time of 0 leaves as "0", not as an empty text, which would be read back as the default of
    // 500.
    SendValue("transition_time", juce::String(ms));
}

void OverlaySceneBridge::OnTransformHold(bool held)
{
    if (!held)
        SendTransform(overlay.transform.get());
}

// Each overlay keeps its own lastSourceText, so "source" messages of different overlays may
// interleave. The text is not cleared after use: a second "source_file" without a new "source"
// takes the same kind again, and "file_path" leaves it untouched.
bool OverlaySceneBridge::ApplyReceived(const juce::String& key, const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (key == "name")
        name->SetFromRemote(text);
    else if (key == "source")
        lastSourceText = text;
    else if (key == "source_file")
        source->SetFromRemote(sourceFromReceivedTexts(lastSourceText, text));
    else if (key == "file_path")
        source->SetFromRemote(MultiLayerSource { 3, 0, text });
    else if (key == "transform")
    {
        if (!overlay.transform_hold.get())
            transform->SetFromRemote(ParseTransformInfo(text));
    }
    else if (key == "transition")
        fadeEnable->SetFromRemote(text == "fade");
    else if (key == "transition_time")
        fadeMs->SetFromRemote(text.isEmpty() ? defaultOverlayFadeMs : oscIntegerOf(text));
    else
        return false;
    return true;
}
