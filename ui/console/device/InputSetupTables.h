// What the input setup knows of the console's nineteen sources, in one
// table: each source's item label, its drag name, the default colour of the
// four combo inputs and which sources share a physical input with it; and
// the types the setup's pieces hand each other. Constants; any thread.
#pragma once

#include "records/ConsoleTypes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class SyncMultiClient;
namespace MxSyncTypes {
struct Channel;
struct InputSource;
} // namespace MxSyncTypes

// A linked pair's mode: 0 not linked, 1 linked.
enum ChannelLinkModes : int
{
};

// The setup's records: the nine channels, the nineteen sources by type.
using ChannelList = std::vector<std::unique_ptr<MxSyncTypes::Channel>>;
using InputSourceList = std::vector<std::unique_ptr<MxSyncTypes::InputSource>>;

// A change that waits for the user's confirmation.
struct ReassignDialogVals
{
    juce::String message;
    std::vector<InputSourceType> sources;
    int linkIndex = -1;
    int channel = -1;
    std::vector<ChannelLinkModes> linkModes;
};

namespace InputSetup {

inline constexpr int sourceCount = 19;
inline constexpr int channelCount = 9;
inline constexpr int pairCount = 3;

// The item's label: "COMBO1" ... "Parlo 3"; empty for any other type.
juce::String labelName(int type);
// The drag text: "COMBO1" ... "Cloud3"; empty for any other type.
juce::String dragName(int type);
// The type of a drag name; none for any other text.
std::optional<int> typeOfDragName(const juce::String& name);
// The colours a source without one is given, the first free one first.
inline constexpr std::array<juce::uint32, 12> autoColours { 0xffdd1919, 0xffff7a00, 0xffffb800, 0xffffe600,
                                                            0xff7ecc00, 0xff00b800, 0xff00daa6, 0xff00cbf8,
                                                            0xff0047ff, 0xff7000ff, 0xffad00ff, 0xffff00e5 };

// Combo inputs 1 to 4 only.
std::optional<juce::uint32> defaultColour(int type);
// Whether two sources use a common physical input; symmetric, never itself,
// false for anything outside 0 to 18.
bool overlap(int a, int b);

} // namespace InputSetup

// The sources of the channels 0 to 8 that use t or a source overlapping it,
// in channel order; empty for -1 without reading the tree.
std::vector<int> CollectChannelSourceTypes(SyncMultiClient& client, int t);

// Sets every channel (0 to 8) whose source is one of these to no source;
// exactly these: a pair listed takes no other channel with it.
void unassignChannelsUsing(SyncMultiClient& client, const std::vector<int>& sourceTypes);
