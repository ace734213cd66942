// The show document the console sends whole in answer to "/show": its show
// part is applied through the bridges (never sent back), its settings part
// through the show-state loader. The link refuses every send meanwhile, so
// no change made here, by a bridge or by anyone listening, reaches the
// console.
#include "lumara/remote/LumaraOscRemoteControl.h"

#include "common/ThreadChecks.h"
#include "lumara/show/LmrShow.h"
#include "lumara/model/LumaraNameTables.h"
#include "lumara/osc/OscMediaBridges.h"
#include "lumara/osc/OscSceneBridges.h"
#include "lumara/osc/OscSettingsBridges.h"
#include "lumara/show/ShowMessage.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// Turns the link's sending off for its lifetime and back on at every way
// out of the handler.
class SendingPause
{
public:
    explicit SendingPause(Osc::Connection& c) : connection(c) { connection.sendingEnabled = false; }
    ~SendingPause() { connection.sendingEnabled = true; }

    SendingPause(const SendingPause&) = delete;
    SendingPause& operator=(const SendingPause&) = delete;

private:
    Osc::Connection& connection;
};

// The decimal integer at the start of a text: leading white space and one
// sign allowed, reading stops at the first other character, 0 without a
// digit. Held at the int range, as the state messages read it.
int integerOfText(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (!p.isEmpty() && juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), static_cast<long long>(INT_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

const std::vector<LmrFile>* mediaFilesOf(const LmrShow& show)
{
    for (const auto& [group, files] : show.fileGroups)
        if (group == "MediaFiles")
            return &files;
    return nullptr;
}

} // namespace

void LumaraOscRemoteControl::HandleShowDocument(const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const SendingPause pause(connection);

    // No document at all ("/show" without a text): the empty show's values.
    if (text.isEmpty())
    {
        ApplyShowDocument(LmrShow());
        return;
    }

    // A leading byte-order mark is no part of the document.
    const auto body = text[0] == 0xFEFF ? text.substring(1) : text;

    // A text with a markup declaration, over the bounds or not well-formed is
    // refused whole by the reader (with its line on standard error): nothing
    // is applied. Under another root the show part counts as empty and the
    // settings part still loads.
    ShowMessage message;
    if (readShowMessage(body, message).failed())
        return;

    ApplyShowDocument(message.show);
    // The loader catches every exception of the archive per value and section
    // and keeps what it loaded before a failure; nothing is reported.
    LoadShowMessage(message, *this);
}

void LumaraOscRemoteControl::ApplyShowDocument(const LmrShow& show)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    using E = LumaraEnums;

    showNameBridge->SetFromRemote(show.GetProperty("name", "Default"));

    const auto& sceneKeys = SceneAttributeKeys();
    const auto& layerKeys = LayerAttributeKeys();
    const std::size_t sceneEntries = show.scenes.size();
    const std::size_t applied = std::min(sceneEntries, scenes.size());
    for (std::size_t k = 0; k < scenes.size(); ++k)
    {
        auto& bridge = *sceneBridges[k];
        for (const auto& key : sceneKeys)
            bridge.ApplyReceived(key, k < sceneEntries ? show.scenes[k].GetProperty(key, {}) : juce::String());

        auto& layers = scenes[k].layers;
        if (k >= applied)
        {
            for (auto& layer : layers)
                layer.id.set(-1);
            continue;
        }
        const auto& entries = show.scenes[k].layers;
        for (std::size_t j = 0; j < layers.size(); ++j)
        {
            const bool present = j < entries.size();
            for (const auto& key : layerKeys)
                bridge.ApplyLayerReceived(int(j), key, present ? entries[j].GetProperty(key, {}) : juce::String(),
                                          lastLayerSourceText);
            layers[j].id.set(present ? int(j) : -1);
        }
    }

    // Media scenes beyond the document's entries keep their values.
    if (const auto* files = mediaFilesOf(show))
        for (std::size_t i = 0; i < std::min(files->size(), mediaSceneBridges.size()); ++i)
            for (const auto& key : MediaSceneAttributeKeys())
                mediaSceneBridges[i]->ApplyReceived(key, (*files)[i].GetProperty(key, {}));

    const auto transitionText = show.GetProperty("transition", {});
    transitionBridge->SetFromRemote(transitionText.isEmpty() || transitionText == "none" ? DefaultTransitionName()
                                                                                         : transitionText);
    const auto transitionData = show.GetProperty("transition_data", {});
    transitionDataBridge->SetFromRemote(transitionData.isEmpty() ? juce::String("none") : transitionData);
    invertWipeBridge->SetFromRemote(show.GetProperty("invert_wipe", {}) == "true");
    transitionTimeBridge->SetFromRemote(integerOfText(show.GetProperty("transition_time", "500")));

    if (const auto mode = show.GetProperty("switching_mode", {}); mode.isNotEmpty())
        switchingModeBridge->SetFromRemote(mode);
    frameRateBridge->SetFromRemote(integerOfText(show.GetProperty("frameRate", "60")));
    ftbEnableBridge->SetFromRemote(show.GetProperty("FtbEnable", "true") == "true");

    const std::pair<const char*, OSCPropertyBridge<E::VideoOutputType, juce::String>*> outputs[] = {
        { "hdmi1_out", hdmiOut1Bridge.get() },
        { "hdmi2_out", hdmiOut2Bridge.get() },
        { "usb1_uvc_out", usbOut1Bridge.get() },
    };
    for (const auto& [key, output] : outputs)
        if (const auto value = show.GetProperty(key, {}); value.isNotEmpty())
            output->SetFromRemote(value);

    if (const auto level = show.GetProperty("monitor_level", {}); level.isNotEmpty())
        audioSettingsControl->fixedLevelBridge->SetFromRemote(level == "fixed");

    streams.profilesLoading.set(true);
    juce::String firstBitRate;
    for (std::size_t k = 0; k < streams.profiles.size(); ++k)
    {
        const bool present = k < show.streams.size();
        const auto valueOf = [&](const char* key) {
            return present ? show.streams[k].GetProperty(key, {}) : juce::String();
        };
        const auto bitRate = valueOf("bit_rate");
        if (k == 0)
            firstBitRate = bitRate;
        auto& bridges = *streamProfileBridges[k];
        bridges.enabled->SetFromRemote(valueOf("enabled") == "true");
        bridges.name->SetFromRemote(valueOf("name"));
        bridges.server->SetFromRemote(valueOf("server"));
        bridges.streamKey->SetFromRemote(valueOf("stream_key"));
        if (bitRate.isNotEmpty())
            bridges.bitRate->SetFromRemote(bitRate);
        streams.profiles[k].id.set(present ? int(k) : -1);
    }
    streams.profilesLoading.set(false);
    streams.streamQuality.set(StreamQualityNames().valueOf(firstBitRate, E::StreamQuality::medium));

    logoBridge->ApplyFile(show.GetProperty("logoFile", {}));
    logoBridge->ApplyEnable(show.GetProperty("logoEnable", {}) == "true");
    logoBridge->ApplyPosition(
        LogoJustificationNames().valueOf(show.GetProperty("logoPosition", {}), E::LogoJustification::topLeft));
}
