/*
 * Turns a number into a cached list of colour stops, and such a list into a vertical gradient for
 * a given area. buildList reads the constant tables once per number on the first request; from
 * then on GetGradientStops hands out references to the same lists. MakeColourGradient takes one of
 * them or a caller's own list and keeps nothing.
 */
#include "ui/console/kit/looks/ConsoleGradients.h"

#include <array>
#include <cstdint>

namespace {

struct StopRow
{
    std::uint32_t argb;
    float position;
};

// Two-stop lists top to bottom; list 3 and 25 are built apart.
constexpr std::array<std::array<std::uint32_t, 2>, 26> pairs { {
    { 0xFF000000, 0 },          { 0xFF1A1A1A, 0 },
    { 0xFF414141, 0 },          { 0, 0 },
    { 0xFF565656, 0xFF292929 }, { 0xFFE64185, 0xFFC1287B },
    { 0xFF86DD51, 0xFF42BD2B }, { 0xFF00C0E0, 0xFF0098C3 },
    { 0xFFFFC839, 0xFFFF9533 }, { 0xFF2B55EA, 0xFF002ED2 },
    { 0xFFCF3232, 0xFF941717 }, { 0xFF404040, 0xFF0B0B0B },
    { 0xFFFF0000, 0xFFBC0000 }, { 0xFFFF8A00, 0xFFB96400 },
    { 0xFFFFC700, 0xFFC29800 }, { 0xFFFFE600, 0xFFDDC700 },
    { 0xFF9EFF00, 0xFF76BE00 }, { 0xFF24FF00, 0xFF1ABD00 },
    { 0xFF00FFC2, 0xFF00C294 }, { 0xFF00D1FF, 0xFF009ABC },
    { 0xFF000AFF, 0xFF0008BF }, { 0xFF7000FF, 0xFF4F00B5 },
    { 0xFFAD00FF, 0xFF7C00B7 }, { 0xFFFF00F5, 0xFFB700AF },
    { 0xFF151515, 0 },          { 0, 0 },
} };

// Green, then yellow, then red: the level meters' scale.
constexpr std::array<StopRow, 5> meterScale { {
    { 0xFF24FF00, 0.0f },
    { 0xFF24FF00, 0.69f },
    { 0xFFFFE600, 0.77f },
    { 0xFFFFE600, 0.91f },
    { 0xFFFF0000, 1.0f },
} };

std::vector<GradientStop> buildList(int number)
{
    // Entries 3 and 25 of `pairs` are never read; they keep each entry's index equal to its list
    // number.
    if (number == 3)
        return { { juce::Colour(0xFF0F0F0F).brighter(0.075f), 0.0f },
                 { juce::Colour(0xFF393939).brighter(0.1f), 1.0f } };
    if (number == 25)
    {
        std::vector<GradientStop> stops;
        for (const auto& row : meterScale)
            stops.push_back({ juce::Colour(row.argb), row.position });
        return stops;
    }
    const auto& pair = pairs[static_cast<std::size_t>(number)];
    std::vector<GradientStop> stops { { juce::Colour(pair[0]), 0.0f } };
    // A second colour of 0 means a single stop, which MakeColourGradient paints flat: list 1 holds
    // one colour, list 4 two.
    if (pair[1] != 0)
        stops.push_back({ juce::Colour(pair[1]), 1.0f });
    return stops;
}

} // namespace

const std::vector<GradientStop>& GetGradientStops(int number)
{
    // Returned by reference, so it has to outlive the call.
    static const std::vector<GradientStop> empty;
    // Built together on the first request (thread-safe), never changed.
    static const auto lists = [] {
        std::array<std::vector<GradientStop>, pairs.size()> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = buildList(int(i));
        return all;
    }();
    return number >= 0 && number < int(lists.size()) ? lists[static_cast<std::size_t>(number)] : empty;
}

juce::ColourGradient MakeColourGradient(const std::vector<GradientStop>& stops, bool reversed,
                                        juce::Rectangle<float> area)
{
    if (stops.empty())
        return juce::ColourGradient(juce::Colours::transparentBlack, area.getTopLeft(), juce::Colours::transparentBlack,
                                    area.getBottomRight(), false);
    if (stops.size() == 1)
        return juce::ColourGradient(stops.front().colour, area.getTopLeft(), stops.front().colour,
                                    area.getBottomRight(), false);

    const float cx = area.getX() + area.getWidth() * 0.5f;
    // Unreversed, the meter scale (list 25) has green at the top and red at the foot; reversed,
    // red is at the top.
    const auto& top = reversed ? stops.back() : stops.front();
    const auto& bottom = reversed ? stops.front() : stops.back();
    juce::ColourGradient gradient(top.colour, cx, area.getY(), bottom.colour, cx, area.getBottom(), false);
    // Inner stops only, since the ends are already set. Reversed, a position is mirrored: 0.69
    // becomes 0.31 and 0.77 becomes 0.23. addColour inserts by position, so the stops may arrive
    // in descending order.
    for (std::size_t i = 1; i + 1 < stops.size(); ++i)
        gradient.addColour(reversed ? 1.0 - double(stops[i].position) : double(stops[i].position), stops[i].colour);
    return gradient;
}
