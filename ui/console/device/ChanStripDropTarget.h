// The drop area of a channel strip: it takes a source dragged from a source
// tile or another strip, lights the strip while a drag hovers, says what a
// drop would do, and on a drop writes the assignment to the console: a free
// source is assigned, a held one or another strip makes the two channels
// change places with all their settings. Message thread only.
#pragma once

#include "common/Property.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/device/InputSetupTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <optional>

// The spoken names of the sources: "_0" ... "_18" by type and "1" ... "7"
// for the combo inputs and their pairs.
extern const std::map<juce::String, juce::String> InputSourceDisplayNames;

// The source type of a drag name; none for any other text.
std::optional<int> InputSourceTypeFromName(const juce::String& name);

// A strip's drag text, read strictly: "chan_" + channel 0 to 8 + "_" +
// source 0 to 18, nothing else.
struct StripDrag
{
    int channel;
    int source;
};
std::optional<StripDrag> parseStripDrag(const juce::String& text);

// Exchanges two channels on the console: sources, every channel and voice
// effect setting, and the fader level a channel without a fader takes from
// its partner. Both indexes 0 to 8; others are refused.
void SwapChannels(SyncMultiClient& client, int from, int to);

template <typename T>
void SwapSyncedValues(SyncPropertyBase<T>& p, SyncPropertyBase<T>& q)
{
    const T a = p.Get();
    p.Set(q.Get());
    q.Set(a);
}

// Whether any of the console's nineteen sources has colour as its own.
bool IsInputColourInUse(SyncMultiClient& client, juce::Colour colour);

class ChanStripDropTarget final : public juce::Component, public juce::DragAndDropTarget
{
public:
    ChanStripDropTarget(Property_Base<bool>& dropHighlight, SyncMultiClient& client, MxSyncTypes::Channel& channel,
                        ChannelList& channels, InputSourceList& sources, int channelIndex);
    ~ChanStripDropTarget() override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // What entering with this drag text would announce.
    juce::String announcementFor(const juce::String& text) const;

    Property_Base<bool>& dropHighlight;
    SyncMultiClient& client;
    MxSyncTypes::Channel& channel;
    ChannelList& channels;
    InputSourceList& sources;
    const int channelIndex;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChanStripDropTarget)
};
