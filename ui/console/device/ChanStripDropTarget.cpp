/*
 * Decides what may be dropped on a channel strip and carries out the drop. A drag arrives as text,
 * either a source's name or a strip's chan_ text, and the hover test, the announcement and the
 * drop each parse it anew. A strip drag exchanges two channels. A source drag first sees to the
 * source's colour, then assigns it directly, exchanges channels, or frees related sources and
 * assigns.
 */
#include "ui/console/device/ChanStripDropTarget.h"

#include "common/ThreadChecks.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/WidgetAnnouncer.h"

#include <array>
#include <functional>
#include <vector>

using Path = std::vector<juce::Identifier>;

// Holds two kinds of key. An underscore and the type counted from 0 serves strip drags; a bare
// number counted from 1 serves the last character of a COMBO name. So _4 and 5 both give Linked
// inputs 1 and 2.
const std::map<juce::String, juce::String> InputSourceDisplayNames = [] {
    static const char* const names[] = { "Input 1",
                                         "Input 2",
                                         "Input 3",
                                         "Input 4",
                                         "Linked inputs 1 and 2",
                                         "Linked inputs 2 and 3",
                                         "Linked inputs 3 and 4",
                                         "USB 1",
                                         "USB Chat",
                                         "USB 2",
                                         "Bluetooth",
                                         "Sounds",
                                         "Game",
                                         "Music",
                                         "Virtual A",
                                         "Virtual B",
                                         "Parlo 1",
                                         "Parlo 2",
                                         "Parlo 3" };
    std::map<juce::String, juce::String> m;
    // The bound must match the length of names, whose order is that of the source types.
    for (int t = 0; t < 19; ++t)
        m["_" + juce::String(t)] = names[t];
    for (int t = 0; t < 7; ++t)
        m[juce::String(t + 1)] = names[t];
    return m;
}();

namespace {

constexpr int faderChannels = 6;

// An unknown key comes back unchanged, so an announcement still has something to say.
juce::String displayName(const juce::String& key)
{
    const auto it = InputSourceDisplayNames.find(key);
    return it != InputSourceDisplayNames.end() ? it->second : key;
}

bool isChannel(int c)
{
    return c >= 0 && c < InputSetup::channelCount;
}

// The voice effects of one channel: the root EFFECTS_PARAMETERS node at
// its index, the switches as bool, the rest as float.
struct SwappedEffects
{
    // Both channels' instances fill their lists in this same order, and SwapChannels pairs them by
    // position.
    SwappedEffects(SyncMultiClient& client, int index)
    {
        using namespace SyncIds;
        for (const auto& id : { reverbOn, echoOn, pitchShiftOn, distortionOn, robotOn, voiceDisguiseOn })
            switches.push_back(
                std::make_unique<SyncProperty<bool>>(client, index, Path { EFFECTS_PARAMETERS }, id, false));
        for (const auto& id : { reverbMix, reverbLowCut, reverbHighCut, reverbModel, echoLowCut, echoHighCut, echoDelay,
                                echoMix, echoDecay, pitchShiftSemitones, distortionIntensity, robotMix, robotLevel })
            levels.push_back(
                std::make_unique<SyncProperty<float>>(client, index, Path { EFFECTS_PARAMETERS }, id, 0.0f));
    }

    std::vector<std::unique_ptr<SyncProperty<bool>>> switches;
    std::vector<std::unique_ptr<SyncProperty<float>>> levels;
};

// Every property of a channel record but its source, each with how to
// exchange it with its counterpart of the same position.
struct Exchangeable
{
    // The type is erased here; swap casts both pointers back to the type it was made for. Both
    // must therefore come from the same position of two lists built by exchangeables.
    void* property;
    void (*swap)(void*, void*);
};

// The entries point into channel, so the list is valid only while that record lives.
std::vector<Exchangeable> exchangeables(MxSyncTypes::Channel& channel)
{
    std::vector<Exchangeable> list;
    channel.forEach([&](auto& p) {
        using P = std::decay_t<decltype(p)>;
        // The source is left out because SwapChannels has already exchanged it; swapping it here
        // would undo that.
        if constexpr (!std::is_same_v<P, SyncProperty<InputSourceType>>)
            list.push_back(
                { &p, [](void* a, void* b) { SwapSyncedValues(*static_cast<P*>(a), *static_cast<P*>(b)); } });
    });
    return list;
}

} // namespace

std::optional<int> InputSourceTypeFromName(const juce::String& name)
{
    return InputSetup::typeOfDragName(name);
}

// Accepts chan_, one digit 0 to 8, an underscore and a source 0 to 18 without a leading zero.
// chan_2_12 gives channel 2 and source 12, while chan_9_1, chan_2_07 and chan_2_19 give nothing.
// The length test comes first, so the characters read by position exist.
std::optional<StripDrag> parseStripDrag(const juce::String& text)
{
    if (!text.startsWith("chan_") || text.length() < 8 || text.length() > 9)
        return std::nullopt;
    const auto digit = text[5];
    if (digit < '0' || digit > '8' || text[6] != '_')
        return std::nullopt;
    const auto number = text.substring(7);
    if (!number.containsOnly("0123456789") || (number.length() == 2 && number[0] == '0'))
        return std::nullopt;
    const int source = number.getIntValue();
    if (source < 0 || source > 18)
        return std::nullopt;
    return StripDrag { int(digit - '0'), source };
}

bool IsInputColourInUse(SyncMultiClient& client, juce::Colour colour)
{
    // One property is moved from source to source; it starts on 0, so only later rounds retarget
    // it.
    SyncProperty<juce::Colour> probe(client, 0, Path { SyncIds::INPUTSOURCE }, SyncIds::inputColour, juce::Colour());
    for (int s = 0; s < InputSetup::sourceCount; ++s)
    {
        if (s > 0)
            probe.Retarget(s, probe.getPath(), probe.getPropertyName());
        // Sources without a bound node are passed over. The comparison includes alpha.
        if (probe.isBound() && probe.Get() == colour)
            return true;
    }
    return false;
}

// Exchanges sources first, then the other channel properties, the effects and last the faders. An
// invalid index or a channel with itself does nothing. If one side has no source, its -1 moves
// across too, so the drop acts as a move of the source.
void SwapChannels(SyncMultiClient& client, int from, int to)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!isChannel(from) || !isChannel(to) || from == to)
        return;
    {
        MxSyncTypes::Channel a(client, from), b(client, to);
        SwappedEffects ea(client, from), eb(client, to);
        {
            // Both values are read before any write. With 3 on a and 7 on b, a goes from 3 through
            // -1 to 7, then b takes 3, and only after that are the updates flushed.
            const auto sa = a.channelInputSource.Get();
            const auto sb = b.channelInputSource.Get();
            a.channelInputSource.Set(InputSourceType { -1 });
            a.channelInputSource.Set(sb);
            b.channelInputSource.Set(sa);
            a.channelInputSource.handleUpdateNowIfNeeded();
            b.channelInputSource.handleUpdateNowIfNeeded();
        }
        // The lists point into a and b, which live to the end of this block.
        const auto la = exchangeables(a);
        const auto lb = exchangeables(b);
        for (size_t i = 0; i < la.size() && i < lb.size(); ++i)
            la[i].swap(la[i].property, lb[i].property);
        for (size_t i = 0; i < ea.switches.size(); ++i)
            SwapSyncedValues(*ea.switches[i], *eb.switches[i]);
        for (size_t i = 0; i < ea.levels.size(); ++i)
            SwapSyncedValues(*ea.levels[i], *eb.levels[i]);

        SyncProperty<float> fa(client, from, Path { SyncIds::PHYSICALINTERFACE, SyncIds::FADER }, SyncIds::faderLevel,
                               0.0f);
        SyncProperty<float> fb(client, to, Path { SyncIds::PHYSICALINTERFACE, SyncIds::FADER }, SyncIds::faderLevel,
                               0.0f);
        // Moves levels without ever writing to a channel below 6. Between 7 and 2, in either
        // direction, 7 takes the level of 2 and 2 keeps its own; two channels from 6 up exchange
        // levels; two below 6 are left alone.
        if (from >= faderChannels && to < faderChannels)
            fa.Set(fb.Get());
        else if (from < faderChannels && to >= faderChannels)
            fb.Set(fa.Get());
        else if (from >= faderChannels && to >= faderChannels)
            SwapSyncedValues(fa, fb);
    }
}

ChanStripDropTarget::ChanStripDropTarget(Property_Base<bool>& highlight, SyncMultiClient& c, MxSyncTypes::Channel& ch,
                                         ChannelList& list, InputSourceList& sourceList, int index)
    : dropHighlight(highlight), client(c), channel(ch), channels(list), sources(sourceList), channelIndex(index)
{
    setOpaque(false);
}

ChanStripDropTarget::~ChanStripDropTarget() = default;

// Refuses a drop that would change nothing: a source already on this channel, or the strip dragged
// onto itself. For a strip only the channel number counts, not the source in the text.
bool ChanStripDropTarget::isInterestedInDragSource(const SourceDetails& details)
{
    const auto text = details.description.toString();
    if (const auto source = InputSourceTypeFromName(text))
        return *source != int(channel.channelInputSource.Get());
    if (const auto strip = parseStripDrag(text))
        return strip->channel != channelIndex;
    return false;
}

// Dropping chan_2_7 on index 4 reads: Drop to reassign USB 1 from channel 3 to channel 5. The
// underscore is kept when cutting the text, as it is part of the name's key.
juce::String ChanStripDropTarget::announcementFor(const juce::String& text) const
{
    juce::String said = "Drop to ";
    if (const auto strip = parseStripDrag(text))
        said << "reassign " << displayName(text.fromLastOccurrenceOf("_", true, false)) << " from channel "
             << juce::String(strip->channel + 1);
    else if (text.startsWith("COMBO"))
        said << "assign " << displayName(text.getLastCharacters(1));
    else
        said << "assign " << text;
    said << " to channel " << juce::String(channelIndex + 1);
    return said;
}

void ChanStripDropTarget::itemDragEnter(const SourceDetails& details)
{
    dropHighlight.set(true);
    if (isShowing())
        widgetAnnouncer().announce(juce::translate(announcementFor(details.description.toString())).toStdString(),
                                   AccessibilityAnnouncer::Priority::medium);
}

void ChanStripDropTarget::itemDragExit(const SourceDetails&)
{
    dropHighlight.set(false);
}

void ChanStripDropTarget::itemDropped(const SourceDetails& details)
{
    // A drop does not bring an itemDragExit as well, so the highlight must be cleared here, ahead
    // of the early returns.
    dropHighlight.set(false);
    const auto text = details.description.toString();
    if (const auto strip = parseStripDrag(text))
    {
        // Works from the channel in the text; the source comes from the record as it is now.
        SwapChannels(client, strip->channel, channelIndex);
        return;
    }
    const auto source = InputSourceTypeFromName(text);
    if (!source)
        return;
    const int s = *source;
    if (size_t(s) < sources.size() && sources[size_t(s)] != nullptr)
    {
        auto& colour = sources[size_t(s)]->inputColour;
        // Black counts as no colour yet: the source gets the first automatic colour that no source
        // uses, or stays black if all are taken. This comes before the assignment, so the strip
        // finds the colour when it binds to the source.
        if (colour.Get() == juce::Colour(0xff000000))
            for (const auto argb : InputSetup::autoColours)
                if (!IsInputColourInUse(client, juce::Colour(argb)))
                {
                    colour.SetNow(juce::Colour(argb));
                    break;
                }
    }
    const auto related = CollectChannelSourceTypes(client, s);
    // Neither this source nor a related one is in use, so nothing has to be freed.
    if (related.empty())
    {
        channel.channelInputSource.SetNow(InputSourceType(s));
        return;
    }
    // Looks for a channel with exactly this source; if several hold it, the last one counts.
    int from = -1;
    for (size_t c = 0; c < channels.size(); ++c)
        if (channels[c] != nullptr && int(channels[c]->channelInputSource.Get()) == s)
            from = int(c);
    if (from >= 0)
    {
        // An exchange rather than a plain assignment, so this channel's former source and settings
        // move to the other channel instead of being lost.
        SwapChannels(client, from, channelIndex);
        return;
    }
    // Only a related pair or single input holds it: free those, then assign,
    // rather than exchange with a channel that does not exist.
    unassignChannelsUsing(client, related);
    channel.channelInputSource.SetNow(InputSourceType(s));
}
