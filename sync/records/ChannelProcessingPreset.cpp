/*
 * Turns a channel-processing preset into the console's joined text and back. The table of defaults
 * supplies the starting values and, by holding a bool or a float in each slot, also decides how
 * that slot is written and parsed. Writer and reader walk the same array, so slot order is the
 * format.
 */
#include "sync/records/ChannelProcessingPreset.h"

#include "sync/tree/SyncValue.h"

#include <cstdlib>

namespace MxSyncEffects {

namespace {

using V = ChannelProcessingPreset::Value;

const std::array<V, ChannelProcessingPreset::numValues>& defaults()
{
    // The literal sets a slot's kind: false makes a switch, 0.0f a position.
    static const std::array<V, ChannelProcessingPreset::numValues> d { {
        0.75f, 0.8f, 0.7f, 0.7f, 0.75f, 0.7f,                // macros, two sets
        false, true, 0.81184417f, 0.55f, 0.34503278f, 0.55f, // advanced, Zarnex
        true, 0.6666667f, 0.4082483f, 0.422549f, 0.38902995f, 0.22222222f, // compressor
        true, 0.75592893f, 0.6666667f, 0.47140452f, 0.422549f, 0.38902995f, 0.0f, // de-esser
        true, 0.25f, 0.61928034f, 0.0f, 0.37580368f, 0.3f, 0.2f, // noise gate
        true, true, 0.6666667f, 0.020202022f, 0.5f,          // eq, low
        true, 0.33333334f, 0.040404044f, 0.5f,               // mid
        true, 0.8944272f, 0.020202022f, 0.5f,                // high
        true, 0.52704626f, 0.33333334f,                      // high-pass
        true, 0.5f, 0.0f, 1.0f,                              // pan
    } };
    return d;
}

} // namespace

ChannelProcessingPreset::ChannelProcessingPreset() : values(defaults()) {}

juce::String ChannelProcessingPreset::toTreeText() const
{
    // This changes a copy; a preset named "A|B" keeps its name but reads back as "A/B".
    juce::String text = name.replaceCharacter('|', '/');
    for (const auto& v : values)
    {
        text << "|";
        if (const auto* f = std::get_if<float>(&v))
            text << syncvalue::formatNumber(static_cast<double>(*f));
        else
            text << (std::get<bool>(v) ? "1" : "0");
    }
    return text;
}

ChannelProcessingPreset ChannelProcessingPreset::fromTreeText(const juce::String& text)
{
    ChannelProcessingPreset preset;
    if (!text.containsChar('|'))
        return preset;

    juce::StringArray pieces;
    pieces.addTokens(text, "|", "");
    preset.name = pieces[0];
    // Piece 0 is the name, so slot n reads piece n + 1. "Vox|0.5" sets slot 0 and leaves the other
    // 51; pieces beyond the last slot are ignored.
    for (size_t slot = 0; slot < numValues && static_cast<int>(slot) + 1 < pieces.size(); ++slot)
    {
        const auto& piece = pieces.getReference(static_cast<int>(slot) + 1);
        if (std::holds_alternative<float>(preset.values[slot]))
            preset.values[slot] = syncvalue::toFloat(juce::var(piece.getDoubleValue()));
        else
            preset.values[slot] = syncvalue::parseLeadingInteger(piece) != 0;
    }
    return preset;
}

} // namespace MxSyncEffects
