#include "lumara/model/LumaraMixColours.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {
// The ARGB of juce::Colours::black. That constant is built by this file's own
// static initialisation, which a first use of the table from another file's
// initialiser may precede; the number is whole from the start.
constexpr juce::uint32 blackArgb = 0xFF000000;
} // namespace

const std::map<int, juce::Colour>& MixColours()
{
    static const std::map<int, juce::Colour> colours {
        { 0, juce::Colour(0xFFEC78FF) },  { 1, juce::Colour(0xFF1FEF81) },  { 2, juce::Colour(0xFFFFDF37) },
        { 3, juce::Colour(0xFFFB4C41) },  { 4, juce::Colour(0xFFFF0055) },  { 5, juce::Colour(0xFF1FD6EF) },
        { 6, juce::Colour(0xFF2F6FD0) },  { 7, juce::Colour(0xFF2F6FD0) },  { 8, juce::Colour(0xFF2F6FD0) },
        { 9, juce::Colour(0xFF1FD6EF) },  { 10, juce::Colour(0xFF1FD6EF) }, { 11, juce::Colour(0xFF1FEF81) },
        { 12, juce::Colour(0xFF1FEF81) }, { 13, juce::Colour(0xFF1FEF81) }, { 14, juce::Colour(blackArgb) },
    };
    return colours;
}

juce::Colour mixColour(int mix)
{
    const auto& colours = MixColours();
    const auto entry = colours.find(mix);
    return entry != colours.end() ? entry->second : juce::Colour(blackArgb);
}

const juce::String& MediaDragPrefix()
{
    static const juce::String prefix { "LMRMEDIA#" };
    return prefix;
}

std::optional<juce::String> mediaDragItem(const juce::var& description)
{
    if (!description.isString())
        return std::nullopt;
    const auto text = description.toString();
    if (!text.startsWith(MediaDragPrefix()))
        return std::nullopt;
    return text.substring(MediaDragPrefix().length());
}

const std::vector<std::pair<float, float>>& StripLevelScale()
{
    static const std::vector<std::pair<float, float>> points {
        { -60.0f, 0.0f }, { -48.0f, 0.1f }, { -24.0f, 0.2f }, { -18.0f, 0.3f }, { -12.0f, 0.4f }, { -6.0f, 0.5f },
        { -3.0f, 0.6f },  { 0.0f, 0.66f },  { 0.0f, 0.74f },  { 1.5f, 0.8f },   { 3.0f, 0.9f },   { 6.0f, 1.0f },
    };
    return points;
}

float stripLevelDecibels(float position)
{
    // A NaN would pass the clamp and miss every pair of points, which would
    // show the top of the scale for a level that is no number at all.
    const float p = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
    const auto& points = StripLevelScale();
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto [db, at] = points[i];
        const auto [nextDb, nextAt] = points[i + 1];
        if (p >= at && p < nextAt)
            return db + (p - at) * (nextDb - db) / (nextAt - at);
    }
    return points.back().first;
}

juce::String stripLevelText(float position)
{
    // to_chars never follows the locale, unlike printf's "%.1f".
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof(digits), stripLevelDecibels(position),
                                       std::chars_format::fixed, 1);
    if (written.ec != std::errc())
        return "dB";
    return juce::String(digits, static_cast<size_t>(written.ptr - digits)) + "dB";
}
