// The console's gradient stop lists and the gradients made from them,
// checked against the lists as written down for the widgets.
#include "ui/console/kit/looks/ConsoleGradients.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Stops = std::vector<std::pair<juce::uint32, double>>;

// Flattens a gradient into plain numbers in stop order, so a failure prints readable values and
// literals can stand as the expected list.
Stops stopsOf(const juce::ColourGradient& g)
{
    Stops out;
    for (int i = 0; i < g.getNumColours(); ++i)
        out.emplace_back(g.getColour(i).getARGB(), g.getColourPosition(i));
    return out;
}

// The size assert leaves only this helper, not the calling test, and keeps the loop from indexing
// past the shorter list. Positions get a tolerance because they start as floats: 0.69f widened to
// double is not exactly 0.69. Colours must match exactly.
void expectStops(const juce::ColourGradient& g, const Stops& expected)
{
    const auto actual = stopsOf(g);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ(actual[i].first, expected[i].first) << "stop " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-6) << "stop " << i;
    }
}

} // namespace

TEST(ConsoleGradients, EveryListHoldsItsColoursTopToBottom)
{
    // Colours at 0 and (where there are two) at 1, as the widgets name them.
    const std::vector<std::vector<juce::uint32>> lists = {
        { 0xFF000000 },
        { 0xFF1A1A1A },
        { 0xFF414141 },
        { 0xFF1F1F1F, 0xFF4B4B4B },
        { 0xFF565656, 0xFF292929 },
        { 0xFFE64185, 0xFFC1287B },
        { 0xFF86DD51, 0xFF42BD2B },
        { 0xFF00C0E0, 0xFF0098C3 },
        { 0xFFFFC839, 0xFFFF9533 },
        { 0xFF2B55EA, 0xFF002ED2 },
        { 0xFFCF3232, 0xFF941717 },
        { 0xFF404040, 0xFF0B0B0B },
        { 0xFFFF0000, 0xFFBC0000 },
        { 0xFFFF8A00, 0xFFB96400 },
        { 0xFFFFC700, 0xFFC29800 },
        { 0xFFFFE600, 0xFFDDC700 },
        { 0xFF9EFF00, 0xFF76BE00 },
        { 0xFF24FF00, 0xFF1ABD00 },
        { 0xFF00FFC2, 0xFF00C294 },
        { 0xFF00D1FF, 0xFF009ABC },
        { 0xFF000AFF, 0xFF0008BF },
        { 0xFF7000FF, 0xFF4F00B5 },
        { 0xFFAD00FF, 0xFF7C00B7 },
        { 0xFFFF00F5, 0xFFB700AF },
        { 0xFF151515 },
    };
    // A row's index in the table is the list number asked for, so the order of the rows matters: a
    // row put in the middle would shift every number after it.
    for (std::size_t n = 0; n < lists.size(); ++n)
    {
        SCOPED_TRACE(n);
        const auto& stops = GetGradientStops(int(n));
        ASSERT_EQ(stops.size(), lists[n].size());
        for (std::size_t i = 0; i < stops.size(); ++i)
        {
            EXPECT_EQ(stops[i].colour.getARGB(), lists[n][i]);
            // The positions 0 and 1 have exact float values, so plain equality works here. A list
            // with one colour holds it at 0.
            EXPECT_EQ(stops[i].position, i == 0 ? 0.0f : 1.0f);
        }
    }
    // List 25 is checked apart because its five stops are not just at 0 and 1. Green holds up to
    // 0.69, blends into yellow by 0.77, yellow holds up to 0.91 and then blends into red at the
    // end.
    const std::vector<std::pair<juce::uint32, float>> meter = {
        { 0xFF24FF00, 0.0f }, { 0xFF24FF00, 0.69f }, { 0xFFFFE600, 0.77f }, { 0xFFFFE600, 0.91f }, { 0xFFFF0000, 1.0f }
    };
    const auto& scale = GetGradientStops(25);
    ASSERT_EQ(scale.size(), meter.size());
    for (std::size_t i = 0; i < meter.size(); ++i)
        EXPECT_EQ(std::make_pair(scale[i].colour.getARGB(), scale[i].position), meter[i]);
}

TEST(ConsoleGradients, OtherNumbersShareOneEmptyListAndListsAreNotCopied)
{
    EXPECT_TRUE(GetGradientStops(26).empty());
    // The addresses are compared, not the contents: a number above the range and one below it must
    // yield the very same object. This also relies on the lists being returned by reference, as a
    // returned copy would have no lasting address.
    EXPECT_EQ(&GetGradientStops(26), &GetGradientStops(-5));
    EXPECT_EQ(&GetGradientStops(3), &GetGradientStops(3));
    EXPECT_NE(&GetGradientStops(3), &GetGradientStops(4));
}

TEST(ConsoleGradients, ManyStopsRunDownTheMiddleAndReverseAroundTheEnds)
{
    const juce::uint32 green = 0xFF24FF00, yellow = 0xFFFFE600, red = 0xFFFF0000;
    // The line runs from top to bottom at half the width, 40 / 2 = 20, and the stops keep their
    // order and positions.
    const auto down = MakeColourGradient(GetGradientStops(25), false, { 0.0f, 0.0f, 40.0f, 100.0f });
    EXPECT_FALSE(down.isRadial);
    EXPECT_EQ(down.point1, juce::Point<float>(20.0f, 0.0f));
    EXPECT_EQ(down.point2, juce::Point<float>(20.0f, 100.0f));
    expectStops(down, { { green, 0.0 }, { green, 0.69 }, { yellow, 0.77 }, { yellow, 0.91 }, { red, 1.0 } });

    // Reversing turns the order round and moves each stop from p to 1 - p: yellow at 0.91 goes to
    // 0.09, yellow at 0.77 to 0.23 and green at 0.69 to 0.31.
    const auto up = MakeColourGradient(GetGradientStops(25), true, { 0.0f, 0.0f, 40.0f, 100.0f });
    expectStops(up, { { red, 0.0 }, { yellow, 0.09 }, { yellow, 0.23 }, { green, 0.31 }, { green, 1.0 } });
}

TEST(ConsoleGradients, OneStopFillsFlatCornerToCorner)
{
    // The rectangle is given as x, y, width and height, so its far corner is (10 + 30, 20 + 40) =
    // (40, 60). The single stop comes back twice, at 0 and at 1, which makes the fill flat.
    const auto flat = MakeColourGradient(GetGradientStops(2), false, { 10.0f, 20.0f, 30.0f, 40.0f });
    EXPECT_EQ(flat.point1, juce::Point<float>(10.0f, 20.0f));
    EXPECT_EQ(flat.point2, juce::Point<float>(40.0f, 60.0f));
    expectStops(flat, { { 0xFF414141, 0.0 }, { 0xFF414141, 1.0 } });
}

TEST(ConsoleGradients, AnEmptyListGivesATransparentFill)
{
    // Even with no stops the result has two, because JUCE expects a gradient it draws to have a
    // colour at both ends.
    expectStops(MakeColourGradient(GetGradientStops(99), false, { 0.0f, 0.0f, 10.0f, 10.0f }),
                { { 0x00000000, 0.0 }, { 0x00000000, 1.0 } });
}
