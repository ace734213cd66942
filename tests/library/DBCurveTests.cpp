#include "library/DBCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct LevelCase
{
    float dB;
    float level;
};

TEST(DBCurve, WaveformCurveMapsLevelsBetweenItsPoints)
{
    const auto curve = makeWaveformCurve();
    ASSERT_EQ(curve->points.size(), 7u);
    const LevelCase cases[] = {
        { -100.0f, 0.0f },                     // below the first point
        { -60.0f, 0.0f },                      // on it
        { -50.0f, 0.02f },                     // halfway to (-40, 0.04)
        { -24.0f, 0.232f },                    // on a point: its own level
        { -18.0f, 0.328f },                    // halfway between -24 and -12
        { 20.0f * std::log10(0.5f), 0.6153f }, // a half-scale sample
        { -3.0f, 0.808f },
        { 0.0f, 1.0f }, // the last point
        { 6.0f, 1.0f }, // above it
    };
    for (const auto& c : cases)
        EXPECT_NEAR(curve->levelAt(c.dB), c.level, 5e-5f) << c.dB << " dB";
}

TEST(DBCurve, EdgesOfTheTable)
{
    EXPECT_EQ(DBCurve().levelAt(0.0f), 0.0f); // no points
    const DBCurve one({ { -10.0f, 0.5f } });
    EXPECT_EQ(one.levelAt(-11.0f), 0.0f);
    EXPECT_EQ(one.levelAt(-10.0f), 1.0f); // at or above the last point
    // Two points at one dB: a step, with no division by zero.
    const DBCurve step({ { -20.0f, 0.0f }, { -10.0f, 0.2f }, { -10.0f, 0.8f }, { 0.0f, 1.0f } });
    EXPECT_NEAR(step.levelAt(-15.0f), 0.1f, 1e-6f);
    EXPECT_NEAR(step.levelAt(-10.0f), 0.8f, 1e-6f);
    EXPECT_NEAR(step.levelAt(-5.0f), 0.9f, 1e-6f);
}

} // namespace
