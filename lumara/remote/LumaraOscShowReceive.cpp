// Messages about the show's state. Each message is read once, in the order
// of the comparisons below, and applied through the bridge that sends the
// same member, so that a reported value is not sent back; members without a
// bridge are set plainly. Numbers in addresses count from 1 (NDI sources
// from 0); a number outside the counts changes nothing.
#include "lumara/remote/LumaraOscRemoteControl.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraNameTables.h"
#include "lumara/osc/OscMediaBridges.h"
#include "lumara/osc/OscNdiBridges.h"
#include "lumara/osc/OscPacket.h"
#include "lumara/osc/OscSceneBridges.h"
#include "lumara/osc/OscSettingsBridges.h"
#include "lumara/osc/OscTexts.h"

#include <juce_osc/juce_osc.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace {

// Arguments by position; a missing one or one of another type reads as the
// empty text, 0 or false.
juce::String textArgument(const juce::OSCMessage& message, int i)
{
    if (i >= message.size() || !message[i].isString())
        return {};
    return message[i].getString();
}

int intArgument(const juce::OSCMessage& message, int i)
{
    if (i >= message.size() || !message[i].isInt32())
        return 0;
    return message[i].getInt32();
}

bool flagArgument(const juce::OSCMessage& message, int i)
{
    return intArgument(message, i) != 0;
}

// A bridge may be missing while its record is being filled.
template <typename Bridge, typename Value>
void setFromRemote(const std::unique_ptr<Bridge>& bridge, const Value& value)
{
    if (bridge != nullptr)
        bridge->SetFromRemote(value);
}

// The console's 1-based number as a position below count, or -1.
int positionOf(int number, std::size_t count)
{
    return number >= 1 && std::size_t(number) <= count ? number - 1 : -1;
}

// The preview's source as one number: the console's number less 1 for a
// scene, 66 for a video input, 1066 for a media scene, 2066 for an overlay;
// -1 for any other kind. Worked out wide, so that no reported number
// overflows it.
int previewCode(const juce::String& kind, int number)
{
    std::int64_t offset = 0;
    if (kind == "scene")
        offset = 1;
    else if (kind == "videoIn")
        offset = 66;
    else if (kind == "media")
        offset = 1066;
    else if (kind == "overlay")
        offset = 2066;
    else
        return -1;
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t(number) - offset, INT_MIN, INT_MAX));
}

// Every layer back to an empty slot, id first. Plain sets: the scene's
// bridge sends what the clear changed, as for any local change.
void clearSceneLayers(LumaraSceneRecords::Scene& scene)
{
    for (auto& layer : scene.layers)
    {
        layer.id.set(-1);
        layer.name.set({});
        layer.transform.set(LumaraValues::TransformInfo {});
        layer.transform_hold.set(false);
        layer.source.set(MultiLayerSource {});
        layer.ptz_preset.set(-1);
    }
}

const juce::String& showFileExtension()
{
    static const juce::String extension(".lmrx");
    return extension;
}

} // namespace

bool LumaraOscRemoteControl::HandleShowMessage(juce::String address, const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto leaf = address.substring(6); // after "/show/"
    if (leaf.startsWith("stream/"))
        return HandleStreamProfileMessage(leaf.substring(7), message);

    if (leaf == "record")
        setFromRemote(recordBridge, flagArgument(message, 0));
    else if (leaf == "recordEnabled")
        recordEnabled.set(flagArgument(message, 0));
    else if (leaf == "live")
        setFromRemote(liveBridge, flagArgument(message, 0));
    else if (leaf == "liveEnabled")
        liveEnabled.set(flagArgument(message, 0));
    else if (leaf == "activeTimes")
    {
        // The console sends the live time first; the model keeps the record
        // time first.
        const auto liveTime = textArgument(message, 0);
        const auto recordTime = textArgument(message, 1);
        activeTimes.set({ recordTime, liveTime });
        setFromRemote(liveBridge, liveTime != "00:00:00");
        setFromRemote(recordBridge, recordTime != "00:00:00");
    }
    else if (leaf == "sceneTransitionStatus")
        sceneTransitionStatus.set(
            { intArgument(message, 0), intArgument(message, 1), intArgument(message, 2), intArgument(message, 3) });
    else if (leaf.startsWith("scene/"))
        HandleSceneMessage(leaf.substring(6), message);
    else if (leaf.startsWith("MediaFiles/"))
        HandleMediaFileMessage(leaf.substring(11), message);
    else if (leaf.startsWith("OverlayFiles/"))
        HandleOverlayFileMessage(leaf.substring(13), message);
    else if (leaf == "transition")
    {
        const auto text = textArgument(message, 0);
        setFromRemote(transitionBridge, text.isEmpty() || text == "none" ? DefaultTransitionName() : text);
    }
    else if (leaf == "transition_data")
    {
        const auto text = textArgument(message, 0);
        setFromRemote(transitionDataBridge, text.isEmpty() ? juce::String("none") : text);
    }
    else if (leaf == "invert_wipe")
        setFromRemote(invertWipeBridge, flagArgument(message, 0));
    else if (leaf == "transition_time")
        setFromRemote(transitionTimeBridge, oscIntegerOf(textArgument(message, 0)));
    else if (leaf == "hdmiOut/1")
        setFromRemote(hdmiOut1Bridge, textArgument(message, 0));
    else if (leaf == "hdmiOut/2")
        setFromRemote(hdmiOut2Bridge, textArgument(message, 0));
    else if (leaf == "usbOut/1")
        setFromRemote(usbOut1Bridge, textArgument(message, 0));
    else if (leaf == "switchingMode")
        setFromRemote(switchingModeBridge, textArgument(message, 0));
    else if (leaf == "videoInRec")
        setFromRemote(videoInRecBridge, flagArgument(message, 0));
    else if (leaf == "FtbEnable")
        setFromRemote(ftbEnableBridge, flagArgument(message, 0));
    else if (leaf == "onAirMode")
        setFromRemote(onAirModeBridge, textArgument(message, 0));
    else if (leaf == "pvwcurrent")
        pvwcurrent.set(previewCode(textArgument(message, 0), intArgument(message, 1)));
    else if (leaf == "frameRate")
        setFromRemote(frameRateBridge, intArgument(message, 0));
    else if (leaf == "showfile")
    {
        auto file = textArgument(message, 0);
        if (!file.endsWithIgnoreCase(showFileExtension()))
            file << showFileExtension();
        showfile.set(file);
    }
    else if (leaf == "unsavedScene")
        unsavedScene.set(intArgument(message, 0) == 1);
    else if (leaf == "mediaPath")
    {
        mediaPath.set(textArgument(message, 0));
        showFlag.set(intArgument(message, 1) == 1);
    }
    else if (leaf == "name")
    {
        const auto name = textArgument(message, 0);
        setFromRemote(showNameBridge, name.isEmpty() ? juce::String("Default") : name);
    }
    else if (leaf == "logoFile" || leaf == "logoEnable" || leaf == "logoPosition")
    {
        if (logoBridge != nullptr)
            logoBridge->ApplyMessage(leaf, message);
    }
    else if (leaf.startsWith("ndisource/"))
    {
        auto rest = leaf.substring(10);
        const int source = Osc::parseOscAddressIndex(rest);
        if (source < 0 || std::size_t(source) >= ndiSourceBridges.size())
            return false;
        if (auto& bridge = ndiSourceBridges[std::size_t(source)])
            bridge->ApplyReceived(rest, textArgument(message, 0), textArgument(message, 1));
    }
    else if (leaf.startsWith("ndisender/"))
    {
        if (ndiSenderBridge != nullptr)
            ndiSenderBridge->ApplyReceived(leaf.substring(10), textArgument(message, 0));
    }
    else if (leaf.startsWith("ndireceiver/"))
    {
        if (ndiReceiverBridge != nullptr)
            ndiReceiverBridge->ApplyReceived(leaf.substring(12), textArgument(message, 0));
    }
    else if (leaf.startsWith("ndigeneral/"))
    {
        if (ndiGeneralBridge != nullptr)
            ndiGeneralBridge->ApplyReceived(leaf.substring(11), textArgument(message, 0));
    }
    return true;
}

bool LumaraOscRemoteControl::HandleStreamProfileMessage(juce::String leaf, const juce::OSCMessage& message)
{
    if (leaf == "clear")
    {
        // Marked as one change for whoever follows the list of profiles.
        streams.profilesLoading.set(true);
        for (auto& profile : streams.profiles)
            if (profile.id.get() != -1)
                profile.id.set(-1);
        streams.profilesLoading.set(false);
        return true;
    }
    if (leaf == "add" || leaf == "delete")
        return false;

    const int number = Osc::parseOscAddressIndex(leaf);
    if (number <= 0)
        return false;
    const int k = positionOf(number, streamProfileBridges.size());
    if (k < 0 || std::size_t(k) >= streams.profiles.size())
        return true;

    const auto text = textArgument(message, 0);
    if (const auto& bridges = streamProfileBridges[std::size_t(k)]; bridges != nullptr)
    {
        if (leaf == "enabled")
            setFromRemote(bridges->enabled, text == "true");
        else if (leaf == "name")
            setFromRemote(bridges->name, text);
        else if (leaf == "server")
            setFromRemote(bridges->server, text);
        else if (leaf == "stream_key")
            setFromRemote(bridges->streamKey, text);
    }
    // Any report of a profile, also one whose value is not applied here,
    // puts the profile in use.
    streams.profiles[std::size_t(k)].id.set(k);
    return true;
}

void LumaraOscRemoteControl::HandleMediaFileMessage(juce::String leaf, const juce::OSCMessage& message)
{
    const int k = positionOf(Osc::parseOscAddressIndex(leaf), mediaSceneBridges.size());
    if (k < 0 || mediaSceneBridges[std::size_t(k)] == nullptr || !isAttributeKey(MediaSceneAttributeKeys(), leaf))
        return;
    mediaSceneBridges[std::size_t(k)]->ApplyReceived(leaf, textArgument(message, 0));
}

void LumaraOscRemoteControl::HandleSceneMessage(juce::String leaf, const juce::OSCMessage& message)
{
    // Scenes 1 to 7 only: the console never addresses the scene outside them.
    const int k = positionOf(Osc::parseOscAddressIndex(leaf), std::min(sceneBridges.size(), scenes.size()));
    if (k < 0 || sceneBridges[std::size_t(k)] == nullptr)
        return;
    auto& bridge = *sceneBridges[std::size_t(k)];
    if (isAttributeKey(SceneAttributeKeys(), leaf))
    {
        bridge.ApplyReceived(leaf, textArgument(message, 0));
        return;
    }
    // The scene's own transition and next scene are not the model's.
    if (!leaf.startsWith("layer/"))
        return;

    auto rest = leaf.substring(6);
    auto& scene = scenes[std::size_t(k)];
    if (rest.startsWith("clear"))
    {
        clearSceneLayers(scene);
        return;
    }
    const int j = positionOf(Osc::parseOscAddressIndex(rest), scene.layers.size());
    if (j < 0)
        return;
    bridge.ApplyLayerReceived(j, rest, textArgument(message, 0), lastLayerSourceText);
    // A layer the console reports on is in use, whatever the key.
    scene.layers[std::size_t(j)].id.set(j);
}

void LumaraOscRemoteControl::HandleOverlayFileMessage(juce::String leaf, const juce::OSCMessage& message)
{
    const int k = positionOf(Osc::parseOscAddressIndex(leaf), overlaySceneBridges.size());
    if (k < 0 || overlaySceneBridges[std::size_t(k)] == nullptr || !isAttributeKey(OverlaySceneAttributeKeys(), leaf))
        return;
    overlaySceneBridges[std::size_t(k)]->ApplyReceived(leaf, textArgument(message, 0));
}
