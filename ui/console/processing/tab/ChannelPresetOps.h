// What a channel preset does to a console channel and back: the slot table
// (which CHANNEL property each of the 52 slots drives), the microphone
// group that picks one of the two Depth, Sparkle and Punch sets, the macro
// formulas of basic mode, the generated names and indices of new presets,
// and the rule for names the user types. Shared by the preset list and the
// processing tab's reset and save. Message thread.
#pragma once

#include "records/ConsoleTypes.h"
#include "sync/records/ChannelProcessingPreset.h"

#include <juce_core/juce_core.h>

#include <memory>

class SyncMultiClient;
namespace MxSyncTypes {
struct Channel;
struct FxPreset;
struct FxPresets;
} // namespace MxSyncTypes

namespace ChannelPresetOps {

using Preset = MxSyncEffects::ChannelProcessingPreset;

// Presets 0 to 2 are the console's own: never renamed or deleted.
inline constexpr bool isUserPreset(int index)
{
    return index > 2;
}
// The longest name the editor takes.
inline constexpr int maxNameLength = 32;

// True when a channel fed by source takes the second macro set (slots 3 to
// 5): a combo input or linked pair (0 to 6) whose microphone type is 3, 5,
// 7, 8 or anything outside 0 to 10.
bool usesSecondSet(InputSourceType source, InputComboType microphoneType);
// The same, reading the microphone type of the channel's own source from
// the console.
bool usesSecondSet(SyncMultiClient& client, MxSyncTypes::Channel& channel);

// Slot `slot` as a channel may take it: floats finite and within 0..1 (a
// NaN gives the slot's default), switches as they are.
Preset::Value checkedSlot(const Preset& preset, size_t slot);

enum class Kind
{
    apply, // a row of the list
    reset  // back to preset 1: the bypass goes off too
};

// Writes the preset into the channel's tree at once: the advanced flag, the
// ten macro-driven parameters (their slots in advanced mode, else the
// formulas), the other 35 slots in slot order, (for a reset the bypass
// off,) the macros and channelCurrentFxPreset := index.
void writeToChannel(MxSyncTypes::Channel& channel, const Preset& preset, bool secondSet, int index, Kind kind);

// The channel's current processing as a preset (both macro sets alike).
Preset fromChannel(MxSyncTypes::Channel& channel);

// The first of base, base1, base2, ... that no stored preset is named.
juce::String nextName(const MxSyncTypes::FxPresets& presets, const juce::String& base);
// One past the largest stored index; 0 with none.
int nextIndex(const MxSyncTypes::FxPresets& presets);
// Stores the channel's processing as a new preset under the next index and
// name; returns it, or nothing when no index is left.
std::shared_ptr<MxSyncTypes::FxPreset> saveAsNew(MxSyncTypes::FxPresets& presets, MxSyncTypes::Channel& channel,
                                                 const juce::String& base);

// A name typed by the user is taken only when the console's text form can
// keep it and a page can show it: no "|", no control or line-break
// character, no bidirectional mark, at most maxNameLength characters.
bool acceptableName(const juce::String& typed);
// What the name editor lets through of typed text.
juce::String filterTyped(const juce::String& typed);

} // namespace ChannelPresetOps
