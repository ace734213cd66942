// The show's senders and commands. Every message goes out at once; what the
// link does with it while closed or while a show is applied is its own.
#include "lumara/remote/LumaraOscRemoteControl.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraNameTables.h"
#include "lumara/model/LumaraTables.h"
#include "lumara/osc/OscMediaBridges.h"
#include "lumara/osc/OscPacket.h"
#include "lumara/osc/OscSceneBridges.h"

#include <juce_osc/juce_osc.h>

#include <cstddef>
#include <exception>
#include <initializer_list>

namespace {

constexpr int newSceneBorderSize = 3;
const juce::Colour newSceneBorderColour { 0xFF2C2C2Cu };

void sendText(Osc::Connection& connection, const juce::String& address, const juce::String& text)
{
    Osc::sendValues(connection, address, { text });
}

void sendInt(Osc::Connection& connection, const juce::String& address, int value)
{
    Osc::sendValues(connection, address, { value });
}

// A move: both positions, each counted from 1.
void sendMove(Osc::Connection& connection, const char* address, const std::pair<int, int>& fromTo)
{
    Osc::sendValues(connection, address, { fromTo.first + 1, fromTo.second + 1 });
}

juce::String streamAddress(int profile, const char* leaf)
{
    return juce::String::formatted("/show/stream/%d/", profile + 1) + leaf;
}

// The file text without its last extension; a file name without any "."
// has no name. A "." of a folder is no extension: "shows.v2/README" would
// otherwise be named after its folder.
juce::String displayNameOf(const juce::String& file)
{
    const int dot = file.lastIndexOfChar('.');
    const int folderEnd = juce::jmax(file.lastIndexOfChar('/'), file.lastIndexOfChar('\\'));
    return dot < 0 || dot < folderEnd ? juce::String() : file.substring(0, dot);
}

template <typename Container>
bool holds(const Container& records, int k)
{
    return k >= 0 && static_cast<std::size_t>(k) < records.size();
}

} // namespace

void LumaraOscRemoteControl::SendShowName(const juce::String& name)
{
    sendText(connection, "/show/name", name);
}

void LumaraOscRemoteControl::SendSwitchingMode(LumaraInfo::SwitchingModeType mode)
{
    sendText(connection, "/show/switchingMode", SwitchingModeTypeNames().textOf(mode));
}

void LumaraOscRemoteControl::SendHdmiOut(int output, LumaraInfo::VideoOutputType type)
{
    sendText(connection, juce::String::formatted("/show/hdmiOut/%d", output), VideoOutputTypeToText(type));
}

void LumaraOscRemoteControl::SendUsbOut(int output, LumaraInfo::VideoOutputType type)
{
    sendText(connection, juce::String::formatted("/show/usbOut/%d", output), VideoOutputTypeToText(type));
}

void LumaraOscRemoteControl::SendFrameRate(int frameRate)
{
    sendInt(connection, "/show/frameRate", frameRate);
}

void LumaraOscRemoteControl::SendVideoInRec(bool on)
{
    sendInt(connection, "/show/videoInRec", on ? 1 : 0);
}

void LumaraOscRemoteControl::SendFtbEnable(bool on)
{
    sendInt(connection, "/show/FtbEnable", on ? 1 : 0);
}

void LumaraOscRemoteControl::SendRecord(bool on)
{
    sendInt(connection, "/show/record", on ? 1 : 0);
}

void LumaraOscRemoteControl::SendLive(bool on)
{
    sendInt(connection, "/show/live", on ? 1 : 0);
}

void LumaraOscRemoteControl::SendOnAirMode(LumaraInfo::OnAirModeType mode)
{
    sendText(connection, "/show/onAirMode", OnAirModeTypeNames().textOf(mode));
}

void LumaraOscRemoteControl::SendTransition(LumaraInfo::TransitionType type)
{
    sendText(connection, "/show/transition", TransitionTypeNames().textOf(type));
}

void LumaraOscRemoteControl::SendTransitionData(LumaraInfo::TransitionSubType subType)
{
    sendText(connection, "/show/transition_data", TransitionSubTypeNames().textOf(subType));
}

void LumaraOscRemoteControl::SendInvertWipe(bool on)
{
    sendInt(connection, "/show/invert_wipe", on ? 1 : 0);
}

// The console takes the time as text, unlike the other numbers.
void LumaraOscRemoteControl::SendTransitionTime(int ms)
{
    sendText(connection, "/show/transition_time", juce::String(ms));
}

// The console takes a stream's switch as text, unlike the other switches.
void LumaraOscRemoteControl::SendStreamEnabled(int profile, bool on)
{
    sendText(connection, streamAddress(profile, "enabled"), on ? "true" : "false");
}

void LumaraOscRemoteControl::SendStreamName(int profile, const juce::String& name)
{
    sendText(connection, streamAddress(profile, "name"), name);
}

void LumaraOscRemoteControl::SendStreamServer(int profile, const juce::String& server)
{
    sendText(connection, streamAddress(profile, "server"), server);
}

// The key is a secret: it leaves only as this message's value, which the
// link's logger masks.
void LumaraOscRemoteControl::SendStreamKey(int profile, const juce::String& key)
{
    sendText(connection, streamAddress(profile, "stream_key"), key);
}

// Every profile hears each change of the show's quality; only the ones in
// the console's list pass it on.
void LumaraOscRemoteControl::SendStreamBitRate(int profile, LumaraInfo::StreamQuality quality)
{
    if (!holds(streams.profiles, profile) || streams.profiles[std::size_t(profile)].id.get() == -1)
        return;
    sendText(connection, streamAddress(profile, "bit_rate"), StreamQualityNames().textOf(quality));
}

// Position 7 is the record outside the seven (editScene); its number goes
// out as position + 1 like the others'. The layers' ids have no bridge:
// setting one marks the layer as used and sends nothing. Each value leaves
// once through its bridge: the session's copy, chained to this one, would
// otherwise announce it here a second time.
SceneBridge* LumaraOscRemoteControl::SceneBridgeAt(int scene)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (scene < 0 || scene > int(scenes.size()))
        return nullptr;
    return scene == int(scenes.size()) ? extraSceneBridge.get() : sceneBridges[std::size_t(scene)].get();
}

// The template: the first preset layout, two picture-in-picture layers.
void LumaraOscRemoteControl::OnCreateSceneA(int scene)
{
    auto* bridge = SceneBridgeAt(scene);
    if (bridge == nullptr)
        return;
    auto& record = scene == int(scenes.size()) ? editScene : scenes[std::size_t(scene)];

    bridge->name->SetSendingOnce(SceneLabel(scene));
    Osc::sendValues(connection, "/show/addSceneLayer", { scene + 1, juce::String() });
    record.layers[0].id.set(0);
    Osc::sendValues(connection, "/show/addSceneLayer", { scene + 1, juce::String() });
    record.layers[1].id.set(1);
    bridge->layout->SetSendingOnce(0, true);

    LumaraValues::TransformInfo pip;
    pip.placement = { defaultPipPosition.x, defaultPipPosition.y, static_cast<int>(1920.0f * defaultPipScale),
                      static_cast<int>(1080.0f * defaultPipScale) };
    bridge->layers[0].transform->SetSendingOnce(pip);
    bridge->border.enable->SetSendingOnce(true, true);
    bridge->border.size->SetSendingOnce(newSceneBorderSize, true);
    bridge->border.colour->SetSendingOnce(newSceneBorderColour, true);
    Osc::sendValues(connection, "/show/current", { juce::String("scene"), scene + 1 });
}

// A custom scene: no preset layout, one full-frame layer.
void LumaraOscRemoteControl::OnCreateSceneB(int scene)
{
    auto* bridge = SceneBridgeAt(scene);
    if (bridge == nullptr)
        return;
    auto& record = scene == int(scenes.size()) ? editScene : scenes[std::size_t(scene)];

    bridge->name->SetSendingOnce(SceneLabel(scene));
    bridge->layout->SetSendingOnce(-1, true);
    bridge->border.enable->SetSendingOnce(false, true);
    bridge->border.size->SetSendingOnce(newSceneBorderSize, true);
    bridge->border.colour->SetSendingOnce(newSceneBorderColour, true);

    Osc::sendValues(connection, "/show/addSceneLayer", { scene + 1, juce::String() });
    record.layers[0].id.set(0);
    Osc::sendValues(connection, "/show/current", { juce::String("scene"), scene + 1 });
}

void LumaraOscRemoteControl::OnClearScene(int scene)
{
    sendInt(connection, "/show/clearScene", scene + 1);
}

void LumaraOscRemoteControl::OnMoveScene(const std::pair<int, int>& fromTo)
{
    sendMove(connection, "/show/moveScene", fromTo);
}

// The points were held back while an editor held them; a sound file's fade
// points go too.
void LumaraOscRemoteControl::OnEnvelopeHold(int mediaScene, bool held)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (held || !holds(mediaScenes, mediaScene))
        return;
    const auto& record = mediaScenes[std::size_t(mediaScene)];
    const auto prefix = juce::String::formatted("/show/MediaFiles/%d/", mediaScene + 1);
    sendText(connection, prefix + "media_in_start", oscFloatText(record.media_in_start.get()));
    sendText(connection, prefix + "media_out_end", oscFloatText(record.media_out_end.get()));
    if (record.file_path.get().endsWithIgnoreCase(".wav"))
    {
        sendText(connection, prefix + "media_in_end", oscFloatText(record.media_in_end.get()));
        sendText(connection, prefix + "media_out_start", oscFloatText(record.media_out_start.get()));
    }
}

// The console takes the file and resets the scene's settings itself, so the
// model follows without sending them again.
void LumaraOscRemoteControl::OnMediaSceneFileRequest(const std::pair<int, juce::String>& sceneAndPath)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& [mediaScene, path] = sceneAndPath;
    if (!holds(mediaSceneBridges, mediaScene) || mediaSceneBridges[std::size_t(mediaScene)] == nullptr)
        return;
    const auto name = displayNameOf(path);

    Osc::sendValues(connection, juce::String::formatted("/show/MediaFiles/%d", mediaScene + 1), { path, name });

    auto& bridge = *mediaSceneBridges[std::size_t(mediaScene)];
    bridge.name->SetFromRemote(name);
    bridge.filePath->SetFromRemote(path);
    bridge.mediaInStart->SetFromRemote(0.0f);
    bridge.mediaInEnd->SetFromRemote(0.0f);
    bridge.mediaOutStart->SetFromRemote(1.0f);
    bridge.mediaOutEnd->SetFromRemote(1.0f);
    bridge.pressMode->SetFromRemote("toggle");
    bridge.replay->SetFromRemote(false);
    bridge.nextSceneType->SetFromRemote(MediaPlayMode {});
}

void LumaraOscRemoteControl::OnMediaSceneRequest(int mediaScene)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!holds(mediaSceneBridges, mediaScene) || mediaSceneBridges[std::size_t(mediaScene)] == nullptr)
        return;
    Osc::sendValues(connection, juce::String::formatted("/show/MediaFiles/%d", mediaScene + 1),
               { juce::String(), juce::String() });

    auto& bridge = *mediaSceneBridges[std::size_t(mediaScene)];
    bridge.name->SetFromRemote({});
    bridge.filePath->SetFromRemote({});
}

void LumaraOscRemoteControl::OnMoveMediaFile(const std::pair<int, int>& fromTo)
{
    sendMove(connection, "/show/moveMediaFile", fromTo);
}

// A kind without a text goes with an empty one, as does the name of a video
// input the model does not have.
void LumaraOscRemoteControl::OnOverlaySourceRequest(const std::pair<int, MultiLayerSource>& overlayAndSource)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& [overlay, source] = overlayAndSource;
    if (!holds(overlaySceneBridges, overlay) || overlaySceneBridges[std::size_t(overlay)] == nullptr)
        return;
    const auto file = MultiLayerSourceText(source);
    juce::String name;
    if (source.kind == 1 && holds(videoSources, source.id))
        name = videoSources[std::size_t(source.id)].name.get();
    else if (source.kind == 3)
        name = displayNameOf(file);

    Osc::sendValues(connection, juce::String::formatted("/show/OverlayFiles/%d", overlay + 1),
               { file, name, sourceKindName(source.kind) });

    auto& bridge = *overlaySceneBridges[std::size_t(overlay)];
    bridge.name->SetFromRemote(name);
    bridge.source->SetFromRemote(source);
    bridge.transform->SetFromRemote(LumaraValues::TransformInfo {});
}

void LumaraOscRemoteControl::OnOverlayRequest(int overlay)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!holds(overlaySceneBridges, overlay) || overlaySceneBridges[std::size_t(overlay)] == nullptr)
        return;
    Osc::sendValues(connection, juce::String::formatted("/show/OverlayFiles/%d", overlay + 1),
               { juce::String(), juce::String() });

    auto& bridge = *overlaySceneBridges[std::size_t(overlay)];
    bridge.name->SetFromRemote({});
    bridge.source->SetFromRemote(MultiLayerSource {});
}

void LumaraOscRemoteControl::OnMoveOverlayFile(const std::pair<int, int>& fromTo)
{
    sendMove(connection, "/show/moveOverlayFile", fromTo);
}

// The console appends the profile after the ones in use, so the new one's
// number is their count plus one.
void LumaraOscRemoteControl::OnAddStreamProfile()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    int used = 0;
    for (const auto& profile : streams.profiles)
        if (profile.id.get() != -1)
            ++used;
    sendText(connection, "/show/stream/add", "New Profile");
    sendText(connection, streamAddress(used, "bit_rate"), StreamQualityNames().textOf(streams.streamQuality.get()));
}

void LumaraOscRemoteControl::OnDeleteStreamProfile(int profile)
{
    sendInt(connection, "/show/stream/delete", profile + 1);
}
