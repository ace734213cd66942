#include "lumara/osc/OscMediaBridges.h"

#include "common/JsonVar.h"
#include "common/ThreadChecks.h"
#include "lumara/osc/OscConnection.h"

#include <juce_osc/juce_osc.h>

#include <charconv>
#include <exception>
#include <map>
#include <string_view>
#include <system_error>

namespace {

template <typename T>
using Bridge = OSCPropertyBridge<T, T>;

const char* const mediaMetaAddress = "/mediameta";

// Built on first use and never changed, so the press-mode bridges may keep a
// pointer to it.
const std::map<FlexPad::PressModeType, juce::String>& pressModeTexts()
{
    static const std::map<FlexPad::PressModeType, juce::String> texts {
        { FlexPad::toggle, "toggle" },
        { FlexPad::hold, "hold" },
        { FlexPad::oneShot, "oneshot" },
    };
    return texts;
}

juce::String pressModeText(FlexPad::PressModeType mode)
{
    const auto& texts = pressModeTexts();
    const auto row = texts.find(mode);
    return row != texts.end() ? row->second : juce::String();
}

// The model's form for the five known kinds; a kind without a text is sent
// as an empty text rather than as "none".
juce::String nextSceneText(const MediaPlayMode& mode)
{
    return mode.kind >= 0 && mode.kind <= 4 ? mediaPlayModeText(mode) : juce::String();
}

// An envelope point as received: the number at the start of the text, the
// point's own default when the text is empty.
float envelopePointOf(const juce::String& text, float whenEmpty)
{
    return text.isEmpty() ? whenEmpty : oscFloatOf(text);
}

juce::String stringArgument(const juce::OSCMessage& message, int position)
{
    const auto& argument = message[position];
    return argument.isString() ? argument.getString() : juce::String();
}

// A value the console sent; void when it is empty or refused.
juce::var metaValueOf(const juce::String& text, RefusedTextNotices& notices)
{
    if (text.isEmpty())
        return {};
    static constexpr JsonLimits limits { MediaMetaDataBridge::maxValueBytes, MediaMetaDataBridge::maxValueNesting };
    static constexpr JsonSource from { "a media file's meta data from the video console", "the file has no meta data" };
    return readOutsideJson(text, limits, from, notices).value_or(juce::var());
}

} // namespace

juce::String MultiLayerSourceText(const MultiLayerSource& source)
{
    if (source.kind != 3)
        return source.text;
    return source.text.replaceCharacter('\\', '/').fromLastOccurrenceOf("/", false, false);
}

MediaSceneBridge::MediaSceneBridge(LumaraSceneRecords::MediaScene& m, int i, Osc::Connection& c)
    : index(i), mediaScene(m), connection(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    name = std::make_unique<Bridge<juce::String>>(m.name, [this](juce::String v) { Send("name", v); });
    filePath = std::make_unique<Bridge<juce::String>>(m.file_path, [this](juce::String v) { Send("file_path", v); });
    mediaInStart = std::make_unique<Bridge<float>>(m.media_in_start,
                                                   [this](float v) { SendEnvelopePoint("media_in_start", v); });
    mediaInEnd = std::make_unique<Bridge<float>>(m.media_in_end,
                                                 [this](float v) { SendEnvelopePoint("media_in_end", v); });
    mediaOutStart = std::make_unique<Bridge<float>>(m.media_out_start,
                                                    [this](float v) { SendEnvelopePoint("media_out_start", v); });
    mediaOutEnd = std::make_unique<Bridge<float>>(m.media_out_end,
                                                  [this](float v) { SendEnvelopePoint("media_out_end", v); });
    pressMode = std::make_unique<OSCPropertyBridge<FlexPad::PressModeType, juce::String>>(
        m.press_mode, [this](FlexPad::PressModeType v) { Send("press_mode", pressModeText(v)); }, &pressModeTexts());
    replay = std::make_unique<Bridge<bool>>(m.replay, [this](bool v) { Send("replay", v ? "true" : "false"); });
    nextSceneType = std::make_unique<Bridge<MediaPlayMode>>(
        m.next_scene_type, [this](MediaPlayMode v) { Send("next_scene_type", nextSceneText(v)); });
}

// Last built first, so no change reaches a sender of a member already gone.
MediaSceneBridge::~MediaSceneBridge()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    nextSceneType.reset();
    replay.reset();
    pressMode.reset();
    mediaOutEnd.reset();
    mediaOutStart.reset();
    mediaInEnd.reset();
    mediaInStart.reset();
    filePath.reset();
    name.reset();
}

bool MediaSceneBridge::ApplyReceived(const juce::String& leaf, const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (leaf == "name")
        name->SetFromRemote(text);
    else if (leaf == "file_path")
        filePath->SetFromRemote(text);
    else if (leaf == "media_in_start")
        mediaInStart->SetFromRemote(envelopePointOf(text, 0.0f));
    else if (leaf == "media_in_end")
        mediaInEnd->SetFromRemote(envelopePointOf(text, 0.0f));
    else if (leaf == "media_out_start")
        mediaOutStart->SetFromRemote(envelopePointOf(text, 1.0f));
    else if (leaf == "media_out_end")
        mediaOutEnd->SetFromRemote(envelopePointOf(text, 1.0f));
    else if (leaf == "press_mode")
        pressMode->SetFromRemote(text);
    else if (leaf == "replay")
        replay->SetFromRemote(text == "true");
    else if (leaf == "next_scene_type")
        nextSceneType->SetFromRemote(parseMediaPlayMode(text));
    else
        return false;
    return true;
}

// JUCE throws for a malformed address or when memory runs out; the message
// is then not sent.
void MediaSceneBridge::Send(const char* leaf, const juce::String& text)
{
    try
    {
        juce::OSCMessage message { juce::OSCAddressPattern(juce::String::formatted("/show/MediaFiles/%d/", index + 1)
                                                           + leaf) };
        message.addString(text);
        connection.Send(message);
    }
    catch (const std::exception&)
    {
    }
}

// While an editor holds the envelope its points are not sent one by one; the
// remote control sends them on release.
void MediaSceneBridge::SendEnvelopePoint(const char* leaf, float point)
{
    if (!mediaScene.envelope_hold.get())
        Send(leaf, oscFloatText(point));
}

MediaMetaDataBridge::MediaMetaDataBridge(Property_Base<Table>& t, Osc::Connection& c, RefusedTextNotices& n)
    : table(t), connection(c), notices(n)
{
    sending = table.changed.connect([this](const Table& newTable) { OnMetaDataChanged(newTable); });
}

void MediaMetaDataBridge::OnMetaDataChanged(Table newTable)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    try
    {
        juce::OSCMessage message { juce::OSCAddressPattern(mediaMetaAddress) };
        for (const auto& [key, value] : newTable)
        {
            message.addString(key);
            message.addString(juce::JSON::toString(value, true, 15));
        }
        connection.Send(message);
    }
    catch (const std::exception&)
    {
    }
}

bool MediaMetaDataBridge::HandleOscMessage(const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The packet reader bounds the argument count by the frame, the table
    // its own entries. Out of memory the table stays as it was.
    try
    {
        Table received;
        for (int position = 0; position + 1 < message.size(); position += 2)
        {
            auto key = stringArgument(message, position);
            if (received.size() >= maxEntries && received.find(key) == received.end())
                continue;
            received.insert_or_assign(std::move(key), metaValueOf(stringArgument(message, position + 1), notices));
        }
        sending.block();
        table.set(received);
        sending.unblock();
        return true;
    }
    catch (const std::exception&)
    {
        sending.unblock();
        return false;
    }
}
