// A channel-processing preset as the console stores it: a name and 52
// processing values, each a switch or a normalised position, kept in the tree
// as one "|"-joined text.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <variant>

namespace MxSyncEffects {

struct ChannelProcessingPreset
{
    static constexpr size_t numValues = 52;
    using Value = std::variant<bool, float>;

    ChannelProcessingPreset();

    juce::String name;
    std::array<Value, numValues> values;

    // The console's format has no escaping, so a "|" in the name would shift
    // every slot after it: it is written as "/" instead.
    juce::String toTreeText() const;
    // Slots whose piece is missing keep their defaults; each slot parses its
    // piece by its default kind. A text without "|" gives the default preset.
    static ChannelProcessingPreset fromTreeText(const juce::String& text);

    bool operator==(const ChannelProcessingPreset&) const = default;
};

} // namespace MxSyncEffects
