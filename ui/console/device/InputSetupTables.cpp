/*
 * Answers questions about input sources from one constant table indexed by type, and applies the
 * answers to the channels in the sync tree. The InputSetup functions check the type through rowOf
 * or scan the table, so an unknown type or name gives an empty result. The two channel functions
 * share one property object that starts at channel 0 and is retargeted along the channels.
 */
#include "ui/console/device/InputSetupTables.h"

#include "sync/records/ChannelRecords.h"
#include "sync/tree/Vocabulary.h"

#include <algorithm>
#include <array>

namespace {

struct SourceRow
{
    const char* label;
    const char* drag;
    juce::uint32 colour; // 0: none of its own
    unsigned overlaps;   // bit n: overlaps type n
};

constexpr unsigned bit(int n)
{
    return 1u << n;
}

// The row position is the source type, so the order is fixed. An overlap is entered in both rows
// concerned: type 0 lists 4 and type 4 lists 0.
constexpr std::array<SourceRow, InputSetup::sourceCount> sources { {
    { "COMBO1", "COMBO1", 0xFFD43580, bit(4) },
    { "COMBO2", "COMBO2", 0xFF59DD20, bit(4) | bit(5) },
    { "COMBO3", "COMBO3", 0xFF00C0E0, bit(5) | bit(6) },
    { "COMBO4", "COMBO4", 0xFFFDBA0E, bit(6) },
    { "COMBO5", "COMBO5", 0, bit(0) | bit(1) | bit(5) },
    { "COMBO6", "COMBO6", 0, bit(1) | bit(2) | bit(4) | bit(6) },
    { "COMBO7", "COMBO7", 0, bit(2) | bit(3) | bit(5) },
    { "USB 1", "USB1Main", 0, 0 },
    { "Chat", "USB1Comm", 0, 0 },
    { "USB 2", "USB2Main", 0, 0 },
    { "Bluetooth", "Bluetooth", 0, 0 },
    { "FLEX Pads", "Sounds", 0, 0 },
    { "Game", "Game", 0, 0 },
    { "Music", "Music", 0, 0 },
    { "A", "VirtualA", 0, 0 },
    { "B", "VirtualB", 0, 0 },
    { "Parlo 1", "Cloud1", 0, 0 },
    { "Parlo 2", "Cloud2", 0, 0 },
    { "Parlo 3", "Cloud3", 0, 0 },
} };

const SourceRow* rowOf(int type)
{
    return type >= 0 && type < InputSetup::sourceCount ? &sources[size_t(type)] : nullptr;
}

} // namespace

namespace InputSetup {

juce::String labelName(int type)
{
    const auto* row = rowOf(type);
    return row != nullptr ? juce::String(row->label) : juce::String();
}

juce::String dragName(int type)
{
    const auto* row = rowOf(type);
    return row != nullptr ? juce::String(row->drag) : juce::String();
}

std::optional<int> typeOfDragName(const juce::String& name)
{
    // Compares the drag text, not the label: "USB1Comm" gives 8, while "Chat" gives none.
    for (int t = 0; t < sourceCount; ++t)
        if (name == sources[size_t(t)].drag)
            return t;
    return std::nullopt;
}

std::optional<juce::uint32> defaultColour(int type)
{
    const auto* row = rowOf(type);
    if (row == nullptr || row->colour == 0)
        return std::nullopt;
    return row->colour;
}

bool overlap(int a, int b)
{
    const auto* row = rowOf(a);
    // Type b is checked before the shift, so a negative b never reaches bit(). For a = 4 the mask
    // is 1 + 2 + 32 = 35: b = 1 tests 2 and is true, b = 2 tests 4 and is false.
    return row != nullptr && rowOf(b) != nullptr && (row->overlaps & bit(b)) != 0;
}

} // namespace InputSetup

namespace {

SyncProperty<InputSourceType> firstChannelSource(SyncMultiClient& client)
{
    return SyncProperty<InputSourceType>(client, 0, std::vector<juce::Identifier> { SyncIds::CHANNEL },
                                         SyncIds::channelInputSource, InputSourceType { -1 });
}

} // namespace

void unassignChannelsUsing(SyncMultiClient& client, const std::vector<int>& sourceTypes)
{
    auto source = firstChannelSource(client);
    for (int i = 0; i < InputSetup::channelCount; ++i)
    {
        if (std::find(sourceTypes.begin(), sourceTypes.end(), int(source.Get())) != sourceTypes.end())
            source.SetNow(InputSourceType { -1 });
        // The guard stops the walk at the last channel, so the property is never pointed at index
        // 9.
        if (i + 1 < InputSetup::channelCount)
            source.Retarget(i + 1, source.getPath(), source.getPropertyName());
    }
}

std::vector<int> CollectChannelSourceTypes(SyncMultiClient& client, int t)
{
    std::vector<int> found;
    // Without this return, -1 would equal the source of each unassigned channel and those would be
    // collected.
    if (t == -1)
        return found;
    auto source = firstChannelSource(client);
    for (int i = 0; i < InputSetup::channelCount; ++i)
    {
        const int f = source.Get();
        // Two channels with the same matching source add it twice. For t = 4, channel sources 0,
        // 4, 5 and 6 yield 0, 4 and 5.
        if (f == t || InputSetup::overlap(f, t))
            found.push_back(f);
        if (i + 1 < InputSetup::channelCount)
            source.Retarget(i + 1, source.getPath(), source.getPropertyName());
    }
    return found;
}
