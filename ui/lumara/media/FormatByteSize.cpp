#include "ui/lumara/media/FormatByteSize.h"

juce::String FormatByteSize(unsigned long long bytes)
{
    constexpr unsigned long long kb = 1024, mb = kb * 1024, gb = mb * 1024, tb = gb * 1024;
    // Single precision throughout, as the console's own displays round.
    const auto scaled = [bytes](unsigned long long unit) {
        return static_cast<double>(static_cast<float>(bytes) * (1.0f / static_cast<float>(unit)));
    };
    if (bytes >= tb)
        return juce::String::formatted("%.1f TB", scaled(tb));
    if (bytes >= gb)
        return juce::String::formatted("%.1f GB", scaled(gb));
    if (bytes >= mb)
        return juce::String::formatted("%.1f MB", scaled(mb));
    // Below 2^20 both fit an int, which the variadic formatter needs.
    if (bytes >= kb)
        return juce::String::formatted("%d KB", static_cast<int>(bytes / kb));
    return juce::String::formatted("%d bytes", static_cast<int>(bytes));
}
