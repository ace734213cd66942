// The video-console windows' palette, mix colours, media drag prefix and the
// level scale of the mixer strips.
#include "lumara/model/LumaraColours.h"
#include "lumara/model/LumaraMixColours.h"

#include "tests/support/CommaLocale.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Read by this file's own static initialisation, before main and in an order
// against the library's files that nothing fixes.
const juce::uint32 noMixAtStart = MixColours().at(14).getARGB();
const juce::uint32 streamAtStart = MixColours().at(0).getARGB();
const juce::uint32 panelAtStart = LumaraColours::panelBackground().getARGB();
const juce::String dragPrefixAtStart = MediaDragPrefix();
const juce::String levelAtStart = stripLevelText(0.25f);

TEST(Palette, HoldsTheListedColours)
{
    using Entry = const juce::Colour& (*) ();
// The macro turns one name into both the label and the function's address, so the text printed on
// a failure cannot name a different colour from the one that was read.
#define ENTRY(name, argb) \
    { \
#name, &LumaraColours::name, argb \
    }
    const std::tuple<const char*, Entry, juce::uint32> cases[] = {
        ENTRY(panelBackground, 0xFF383838),   ENTRY(surfaceBlack, 0xFF000000),     ENTRY(titleBar, 0xFF2C2C2C),
        ENTRY(calloutBackground, 0xFF383838), ENTRY(stripBackground, 0xFF171717),  ENTRY(dialogBackground, 0xFF343437),
        ENTRY(addButton, 0xFF375266),         ENTRY(alertRed, 0xFFFF0055),         ENTRY(accentCyan, 0xFF1FD6EF),
        ENTRY(keyBlue, 0xFF143FD6),           ENTRY(confirmGreen, 0xFF1FEF81),     ENTRY(keyGreen, 0xFF46D614),
        ENTRY(processingLime, 0xFFBDFF00),    ENTRY(outlineYellow, 0xFFFFDF37),    ENTRY(inactiveGrey, 0xFF575757),
        ENTRY(buttonSilver, 0xFFB9C1CF),      ENTRY(buttonRed, 0xFFFF005C),        ENTRY(buttonGreen, 0xFF1FEF81),
        ENTRY(buttonYellow, 0xFFFFDF37),      ENTRY(buttonCyan, 0xFF1FD6EF),       ENTRY(buttonPink, 0xFFEC78FF),
        ENTRY(textLightGrey, 0xFFB7B7B7),     ENTRY(buttonDarkGreen, 0xFF356846),  ENTRY(textGrey, 0xFF6C6C6C),
        ENTRY(buttonPurple, 0xFFB946FF),      ENTRY(buttonDarkPurple, 0xFF8932BF),
    };
#undef ENTRY
    EXPECT_EQ(std::size(cases), 26u);
    for (const auto& [name, entry, argb] : cases)
    {
        EXPECT_EQ(entry().getARGB(), argb) << name;
        EXPECT_TRUE(entry().isOpaque()) << name;
    }
}

TEST(Palette, SharedValuesCompareEqualAndNearRedsDoNot)
{
    using namespace LumaraColours;
    EXPECT_EQ(panelBackground(), calloutBackground());
    EXPECT_EQ(confirmGreen(), buttonGreen());
    EXPECT_EQ(accentCyan(), buttonCyan());
    EXPECT_EQ(outlineYellow(), buttonYellow());
    // The two reds are 0xFFFF0055 and 0xFFFF005C: red 255 and green 0 in both, blue 85 against 92.
    // They look alike but must not be merged into one constant.
    EXPECT_NE(alertRed(), buttonRed());
    EXPECT_EQ(alertRed().getRed(), buttonRed().getRed());
    EXPECT_EQ(alertRed().getGreen(), buttonRed().getGreen());
    EXPECT_NE(alertRed().getBlue(), buttonRed().getBlue());
}

TEST(MixColours, HoldTheFifteenMixesInAscendingOrder)
{
    const std::vector<std::pair<int, juce::uint32>> expected {
        { 0, 0xFFEC78FF },  { 1, 0xFF1FEF81 },  { 2, 0xFFFFDF37 },  { 3, 0xFFFB4C41 },  { 4, 0xFFFF0055 },
        { 5, 0xFF1FD6EF },  { 6, 0xFF2F6FD0 },  { 7, 0xFF2F6FD0 },  { 8, 0xFF2F6FD0 },  { 9, 0xFF1FD6EF },
        { 10, 0xFF1FD6EF }, { 11, 0xFF1FEF81 }, { 12, 0xFF1FEF81 }, { 13, 0xFF1FEF81 }, { 14, 0xFF000000 },
    };
    std::vector<std::pair<int, juce::uint32>> actual;
    for (const auto& [mix, colour] : MixColours())
        actual.emplace_back(mix, colour.getARGB());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(MixColours().at(14), juce::Colours::black);
}

TEST(MixColours, LookUpByMixAndGiveBlackOutsideTheMixes)
{
    // 14 is listed and black, while 15, -1 and the limits of int are not listed and give the same
    // black. A caller therefore cannot tell from the colour whether a mix exists.
    const std::pair<int, juce::uint32> cases[] = {
        { 0, 0xFFEC78FF },  { 6, 0xFF2F6FD0 },  { 7, 0xFF2F6FD0 },  { 8, 0xFF2F6FD0 },       { 13, 0xFF1FEF81 },
        { 14, 0xFF000000 }, { 15, 0xFF000000 }, { -1, 0xFF000000 }, { INT_MIN, 0xFF000000 }, { INT_MAX, 0xFF000000 },
    };
    for (const auto& [mix, argb] : cases)
        EXPECT_EQ(mixColour(mix).getARGB(), argb) << mix;
}

TEST(MediaDragPrefix, IsTheNineCharacterMarker)
{
    EXPECT_EQ(MediaDragPrefix(), juce::String("LMRMEDIA#"));
    EXPECT_EQ(MediaDragPrefix().length(), 9);
}

TEST(MediaDragPrefix, AcceptsOnlyTextsThatStartWithIt)
{
    // The one element would match by itself. The array is still refused: the description has to be
    // a text, and its elements are not searched.
    juce::Array<juce::var> list { juce::var("LMRMEDIA#clip.mp4") };
    // Only the first prefix is removed, so a doubled one leaves LMRMEDIA#x. The bare prefix gives
    // an empty text rather than nullopt, which keeps an accepted drag with no name apart from a
    // refused one. Case and leading spaces count.
    const std::pair<juce::var, std::optional<juce::String>> cases[] = {
        { juce::var("LMRMEDIA#clip.mp4"), juce::String("clip.mp4") },
        { juce::var("LMRMEDIA#/media/show/Intro 2.mp4"), juce::String("/media/show/Intro 2.mp4") },
        { juce::var("LMRMEDIA#LMRMEDIA#x"), juce::String("LMRMEDIA#x") },
        { juce::var("LMRMEDIA#"), juce::String() },
        { juce::var("lmrmedia#clip.mp4"), std::nullopt },
        { juce::var("LMRMEDIA clip.mp4"), std::nullopt },
        { juce::var("LMRMEDIA"), std::nullopt },
        { juce::var("clip.mp4"), std::nullopt },
        { juce::var(" LMRMEDIA#clip.mp4"), std::nullopt },
        { juce::var(), std::nullopt },
        { juce::var(42), std::nullopt },
        { juce::var(list), std::nullopt },
    };
    for (const auto& [description, item] : cases)
        EXPECT_EQ(mediaDragItem(description), item) << description.toString();
}

TEST(StripLevelScale, HoldsTheTwelvePointsInAscendingPosition)
{
    // Each pair is decibels, then position. Position rises from point to point, but 0 dB stands at
    // both 0.66 and 0.74, so the decibels cannot serve as a unique key.
    const std::vector<std::pair<float, float>> expected {
        { -60.0f, 0.0f }, { -48.0f, 0.1f }, { -24.0f, 0.2f }, { -18.0f, 0.3f }, { -12.0f, 0.4f }, { -6.0f, 0.5f },
        { -3.0f, 0.6f },  { 0.0f, 0.66f },  { 0.0f, 0.74f },  { 1.5f, 0.8f },   { 3.0f, 0.9f },   { 6.0f, 1.0f },
    };
    EXPECT_EQ(StripLevelScale(), expected);
}

TEST(StripLevelScale, ShowsTheLevelTextOfAPosition)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Between two points the level is interpolated linearly: 0.15 lies halfway from 0.1 to 0.2, so
    // the text is halfway from -48 to -24, which is -36.0dB. Positions beyond either end take the
    // end's level, infinities included, and NaN takes the bottom one.
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "-60.0dB" },
        { 0.05f, "-54.0dB" },
        { 0.1f, "-48.0dB" },
        { 0.15f, "-36.0dB" },
        { 0.25f, "-21.0dB" },
        { 0.5f, "-6.0dB" },
        { 0.55f, "-4.5dB" },
        { 0.66f, "0.0dB" },
        { 0.7f, "0.0dB" },
        { 0.74f, "0.0dB" },
        { 0.95f, "4.5dB" },
        { 1.0f, "6.0dB" },
        { 1.2f, "6.0dB" },
        { -0.1f, "-60.0dB" },
        { inf, "6.0dB" },
        { -inf, "-60.0dB" },
        { std::numeric_limits<float>::quiet_NaN(), "-60.0dB" },
    };
    for (const auto& [position, text] : cases)
        EXPECT_EQ(stripLevelText(position), juce::String(text)) << position;
}

TEST(StripLevelScale, IsFlatAtZeroDecibelsFrom066To074)
{
    for (int step = 0; step <= 80; ++step)
    {
        const float position = 0.66f + static_cast<float>(step) * 0.001f;
        // Rounding can put the last step a hair above 0.74, where the level already rises towards
        // 1.5 dB and the exact zero below would fail.
        if (position > 0.74f)
            break;
        EXPECT_EQ(stripLevelDecibels(position), 0.0f) << position;
        // Negative zero equals zero in the check above, so a stray minus sign would show only in
        // the text, as -0.0dB.
        EXPECT_EQ(stripLevelText(position), juce::String("0.0dB")) << position;
    }
}

// The C library's printf, which nobody here wrote, in the C locale.
TEST(StripLevelScale, LevelTextMatchesPrintfInTheCLocale)
{
    for (int step = -20; step <= 1020; ++step)
    {
        const float position = static_cast<float>(step) / 1000.0f;
        // Steps run from -0.02 to 1.02, so positions beyond both ends are covered. The expected
        // text is made from the same decibels, which leaves the rounding to one decimal as the
        // thing compared; at 0.659, for example, the level is about -0.05, on a rounding edge.
        const float db = stripLevelDecibels(position);
        EXPECT_EQ(stripLevelText(position), juce::String::formatted("%.1f", static_cast<double>(db)) + "dB")
            << position;
    }
}

TEST(StripLevelScale, LevelTextHasAFullStopInACommaLocale)
{
    const testing_support::TempFolder dir;
    const testing_support::CommaLocale comma(juce::File(dir.path()));
    // Without a comma locale the checks would pass in a full-stop locale and prove nothing, so the
    // test reports itself skipped and returns.
    if (!comma.isActive())
        GTEST_SKIP() << "no comma locale could be built";
    EXPECT_EQ(stripLevelText(0.25f), juce::String("-21.0dB"));
    EXPECT_EQ(stripLevelText(0.55f), juce::String("-4.5dB"));
    EXPECT_EQ(stripLevelText(0.95f), juce::String("4.5dB"));
}

TEST(Palettes, AreWholeWhenReadFromAnotherFilesStaticInitialiser)
{
    // Black must be opaque black, not the zeroes of a constant whose own
    // initialiser has not run yet.
    EXPECT_EQ(noMixAtStart, 0xFF000000u);
    EXPECT_EQ(streamAtStart, 0xFFEC78FFu);
    EXPECT_EQ(panelAtStart, 0xFF383838u);
    EXPECT_EQ(dragPrefixAtStart, juce::String("LMRMEDIA#"));
    // Needs the scale's points as well as the text code: 0.25 is halfway from 0.2 at -24 to 0.3 at
    // -18, so -21.0 shows that the points were in place before main.
    EXPECT_EQ(levelAtStart, juce::String("-21.0dB"));
}

} // namespace
