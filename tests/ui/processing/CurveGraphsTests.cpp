// The processors' curve views: filter responses against sox's own filters,
// geometry of the curves, the gate's trace on a manual clock, the pan bars
// probed on snapshots, and values no owner should pass on.
#include "ui/processing/CurveGraphs.h"

#include "tests/support/Screenshots.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <tuple>

namespace {

// Fully opaque, so a comparison with this value fails on a transparent pixel too.
constexpr juce::uint32 lime = 0xffbdff00;
const juce::Colour limeColour { lime };

// The level in dB, over the dry sine's, of the last second of a 48 kHz sine
// of f Hz through sox's effect.
std::optional<double> soxGainDb(double f, const std::string& effect)
{
    // Empty when the command gives no output or prints no RMS line, so a missing sox shows up as
    // an empty result rather than as a number.
    const auto rms = [&](const std::string& fx) -> std::optional<double> {
        // Two seconds are made and trim drops the first, so the filter's settling is not measured.
        // The volume leaves headroom for the largest boost tested: 12 dB is a factor of 3.98, and
        // 0.25 * 3.98 peaks at 0.995, just under full scale. The stat effect reports on stderr,
        // hence the redirect, which in turn needs the shell.
        const auto command = "sox -n -r 48000 -c 1 -b 32 -e floating-point -n synth 2 sine " + std::to_string(f)
                             + " vol 0.25 " + fx + " trim 1 stat 2>&1";
        const auto out = testing_support::outputOf({ "/bin/sh", "-c", command });
        std::smatch m;
        // The word "amplitude" matters: stat also prints an RMS delta line, which must not match.
        if (!out || !std::regex_search(*out, m, std::regex(R"(RMS\s+amplitude:\s+([0-9.eE+-]+))")))
            return std::nullopt;
        return std::stod(m[1]);
    };
    // The dry run has the same sine and volume, so both cancel in the ratio and only the effect's
    // gain is left.
    const auto wet = rms(effect), dry = rms("");
    if (!wet || !dry)
        return std::nullopt;
    return 20.0 * std::log10(*wet / *dry);
}

double db(float m)
{
    return 20.0 * std::log10(static_cast<double>(m));
}

TEST(CurveGraphs, EqualiserBandsMatchSoxsPeakingFilter)
{
    struct Case
    {
        float f0, q, gain;
        double at;
    };
    // At the centre frequency the response is simply the gain, whatever the Q. The off-centre
    // cases (3000, 100 and 2500 Hz) are the ones that notice a wrong bandwidth.
    for (const auto& c : { Case { 1000, 0.7f, 6, 1000 }, Case { 1000, 0.7f, 6, 3000 }, Case { 120, 2.0f, -9, 100 },
                           Case { 8000, 1.0f, 12, 8000 }, Case { 8000, 1.0f, 12, 2500 } })
    {
        SCOPED_TRACE(testing::Message() << c.f0 << " Hz q " << c.q << " " << c.gain << " dB at " << c.at);
        // A new graph for each case, with only the mid band switched on, so the other bands add
        // nothing.
        EqGraph eq(limeColour);
        eq.midFrequency.set(c.f0);
        eq.midQ.set(c.q);
        eq.midGain.set(c.gain);
        eq.midOn.set(true);
        // The q suffix makes sox read the width as a Q factor; without it the number would be
        // taken as a bandwidth in Hz.
        const auto sox = soxGainDb(c.at, "equalizer " + std::to_string(c.f0) + " " + std::to_string(c.q) + "q "
                                             + std::to_string(c.gain));
        // An assertion rather than an expectation, because the next check dereferences the
        // optional.
        ASSERT_TRUE(sox.has_value());
        EXPECT_NEAR(db(eq.GetMagnitude(static_cast<float>(c.at))), *sox, 0.1);
    }
}

TEST(CurveGraphs, DeesserDipMatchesSoxAtQ17)
{
    DeesserGraph deesser(limeColour);
    // The magnitudes need no size, but the path and the dot checked further down do.
    deesser.setSize(235, 237);
    deesser.frequency.set(1000);
    deesser.ratio.set(10);
    deesser.enabled.set(true);
    // The first element names the pair type and the others are deduced from it. The second number
    // is the gain in dB expected at that frequency.
    for (const auto& [at, expected] : { std::pair { 1000.0, -10.00 }, { 3000.0, -0.54 }, { 300.0, -0.44 } })
    {
        SCOPED_TRACE(at);
        const auto sox = soxGainDb(at, "equalizer 1000 1.7q -10");
        ASSERT_TRUE(sox.has_value());
        EXPECT_NEAR(db(deesser.GetMagnitude(static_cast<float>(at))), *sox, 0.1);
        // This checks sox against the written numbers, not the graph. If it fails while the line
        // above holds, the reference has moved, not the curve.
        EXPECT_NEAR(*sox, expected, 0.02);
    }
    // The dip reaches 10/24 of the height below the flat line, at the dot.
    const float flat = deesser.curvePath().getCurrentPosition().y; // 22 kHz: flat
    // y grows downwards, so a dip is a positive difference: 237 * 10 / 24 = 98.75 px for the 10 dB
    // set by the ratio.
    EXPECT_NEAR(deesser.dotCentre().y - flat, 237.0f * 10.0f / 24.0f, 1.0f);
    EXPECT_NEAR(deesser.dotCentre().x, curvegraph::xOfFrequency(1000, 235), 1e-3);
    // A resize alone redraws for the new size.
    deesser.setSize(300, 237);
    EXPECT_NEAR(deesser.curvePath().getBounds().getRight(), 300.0f, 3.0f);
    EXPECT_NEAR(deesser.dotCentre().x, curvegraph::xOfFrequency(1000, 300), 1e-3);
}

TEST(CurveGraphs, HighPassIsSoxsButterworthRaisedToSlopeOverSix)
{
    HighPassGraph highPass(limeColour);
    highPass.frequency.set(100);
    // The expected values belong to slope 12. At the 100 Hz corner one Butterworth pass gives -3
    // dB, so the doubled response gives -6 dB; at 20 Hz, -27.97 becomes -55.9.
    for (const auto& [at, expected] : { std::pair { 20.0, -55.9 }, { 100.0, -6.0 }, { 1000.0, 0.0 } })
    {
        SCOPED_TRACE(at);
        // The option -2 asks for the two-pole filter, and a Q of 0.7071 makes it Butterworth.
        const auto sox = soxGainDb(at, "highpass -2 100 0.7071q");
        ASSERT_TRUE(sox.has_value());
        highPass.slope.set(6);
        EXPECT_NEAR(db(highPass.shownMagnitude(static_cast<float>(at))), *sox, 0.1);
        highPass.slope.set(12);
        // Raising a magnitude to the power 12 / 6 = 2 doubles its dB value. The tolerance doubles
        // as well, since any error against sox is multiplied by the same factor.
        EXPECT_NEAR(db(highPass.shownMagnitude(static_cast<float>(at))), 2.0 * *sox, 0.2);
        EXPECT_NEAR(db(highPass.shownMagnitude(static_cast<float>(at))), expected, 0.1);
    }
}

TEST(CurveGraphs, EqualiserPicture)
{
    // The axis runs from 20 Hz at the left edge to 22 kHz at the full width, and frequencyAt is
    // its inverse.
    EXPECT_DOUBLE_EQ(curvegraph::xOfFrequency(20, 235), 0.0);
    EXPECT_NEAR(curvegraph::xOfFrequency(22000, 235), 235.0, 1e-3);
    EXPECT_NEAR(curvegraph::frequencyAt(235, 235), 22000.0, 0.1);

    EqGraph eq(limeColour);
    eq.setSize(235, 237);
    // All off: the curve lies on the dashed 0 dB line, no dots.
    auto shot = drawing::snapshot(eq);
    testing_support::keepScreenshot(shot, "eq-graph-flat.png");
    // With 8 px dashes and gaps, x 4 lies in a dash and x 12 in a gap. Both must be lime, which
    // shows that the solid curve covers the dashed line.
    for (int x : { 4, 12, 100, 200 })
        EXPECT_TRUE(drawing::near(shot.getPixelAt(x, 118), lime, 8)) << x;
    // Away from the centre row, 237 / 2 = 118.5, the column must stay transparent: the graph
    // paints no background.
    for (int y = 0; y < 237; ++y)
    {
        if (std::abs(y - 118) > 4)
        {
            ASSERT_EQ(shot.getPixelAt(60, y).getAlpha(), 0) << y;
        }
    }

    // A band switched on before its numbers change draws from them: flat.
    eq.lowOn.set(true);
    EXPECT_FLOAT_EQ(eq.GetMagnitude(100), 1.0f);
    eq.lowFrequency.set(100);
    eq.midFrequency.set(1000);
    eq.midQ.set(1);
    // 12 dB is the top of the scale, so the peak lands on pixel row 0.
    eq.midGain.set(12);
    eq.midOn.set(true);
    shot = drawing::snapshot(eq);
    testing_support::keepScreenshot(shot, "eq-graph-mid-12db.png");
    const int x = juce::roundToInt(curvegraph::xOfFrequency(1000, 235));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(x, 0), lime, 8)) << drawing::hex(shot.getPixelAt(x, 0));
    // Two dots: the mid band's at the top, the low band's on the 0 dB line.
    // The 0 dB line where the curve has left it: 8 px dashes, 8 px gaps.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(164, 118), 0x805f5f5f, 2)) << drawing::hex(shot.getPixelAt(164, 118));
    // Dash and gap repeat every 16 px. 164 leaves a remainder of 4, inside a dash, while 172
    // leaves 12, inside a gap.
    EXPECT_EQ(shot.getPixelAt(172, 118).getAlpha(), 0);
    const int low = juce::roundToInt(curvegraph::xOfFrequency(100, 235));
    // The height comes from the magnitude at 100 Hz instead of being assumed to be 0 dB, as the
    // mid band's skirt can lift the curve a little there. At exactly 0 dB, u would be 0.5 and the
    // row 118.5.
    const float u = curvegraph::fractionOf(curvegraph::toDb(eq.GetMagnitude(100)), { { -12, 0 }, { 12, 1 } });
    const int below = juce::roundToInt(237.0f - u * 237.0f) + 5; // under the stroke, inside the dot
    EXPECT_TRUE(drawing::near(shot.getPixelAt(low, below), lime)) << drawing::hex(shot.getPixelAt(low, below));
    // The same row 40 px further on is not lime, so the pixel above belongs to the dot and not to
    // a stroke running along that row.
    EXPECT_FALSE(drawing::near(shot.getPixelAt(low + 40, below), lime));
}

TEST(CurveGraphs, CompressorCurveAndDot)
{
    CompressorGraph compressor(limeColour);
    compressor.setSize(235, 237);
    compressor.ratio.set(1);
    // Ratio 1, gain 0: the diagonal, the knee's rounding on it.
    const auto& curve = compressor.curvePath();
    // Flattening turns any curved part, such as the knee, into short straight lines whose ends can
    // be checked one by one.
    juce::PathFlatteningIterator it(curve, {}, 0.6f);
    bool first = true;
    while (it.next())
    {
        if (first)
        {
            // The plot is inset by 10 px: x runs from 10 to 225 and y from 227 up to 10, that is
            // 215 by 217 px. The curve has to start at the lower left corner.
            EXPECT_FLOAT_EQ(it.x1, 10.0f);
            EXPECT_FLOAT_EQ(it.y1, 227.0f);
            first = false;
        }
        // The slope is 217 / 215 because the plot is not square. Halfway, at x 117.5, the line is
        // at y 227 - 108.5 = 118.5.
        EXPECT_NEAR(it.y2 - 227.0f, -(it.x2 - 10.0f) * 217.0f / 215.0f, 0.5f);
    }
    EXPECT_NEAR(curve.getCurrentPosition().x, 225.0f, 1e-3f);
    EXPECT_NEAR(curve.getCurrentPosition().y, 10.0f, 1e-3f);
    // Level 0 (-100 dB): the dot on the first point.
    EXPECT_EQ(compressor.dotCentre(), juce::Point<float>(10.0f, 227.0f));

    // A level of -20 dB over a 3:1 knee at -30: the dot on the drawn curve.
    compressor.threshold.set(-30);
    compressor.ratio.set(3);
    compressor.level.set(0.1f);
    juce::Point<float> onCurve;
    // A copy, because it is compared with the dot again once the ratio is 0.
    const auto dot = compressor.dotCentre();
    float nearest = 1e9f;
    juce::PathFlatteningIterator again(compressor.curvePath(), {}, 0.6f);
    while (again.next())
        nearest = std::min(
            nearest, juce::Line<float>(again.x1, again.y1, again.x2, again.y2).getDistanceFromPoint(dot, onCurve));
    EXPECT_LT(nearest, 1e-3f);
    // The axis spans 66 dB over 215 px, so the threshold, 30 dB from the left end, is at x 107.7.
    // A level of -20 dB must lie to the right of it, at about 140.
    EXPECT_GT(dot.x, 10.0f + 30.0f * 215.0f / 66.0f);

    // Ratio 0: no curve, the dot stays.
    compressor.ratio.set(0);
    EXPECT_TRUE(compressor.curvePath().isEmpty());
    EXPECT_EQ(compressor.dotCentre(), dot);
    testing_support::keepScreenshot(drawing::snapshot(compressor), "compressor-graph-no-ratio.png");
    // The ratio is restored so that the second picture shows the curve again.
    compressor.ratio.set(3);
    testing_support::keepScreenshot(drawing::snapshot(compressor), "compressor-graph.png");
}

TEST(CurveGraphs, ExciterBarsAndLevel)
{
    ZarnexExciterGraph exciter(limeColour, 7);
    exciter.setSize(235, 237);
    // Both off: a line at half height.
    EXPECT_FLOAT_EQ(exciter.curvePath().getBounds().getHeight(), 0.0f);
    EXPECT_FLOAT_EQ(exciter.curvePath().getBounds().getY(), 118.5f);

    exciter.airglowOn.set(true);
    exciter.airglowHarmonics.set(1);
    exciter.deepwellOn.set(true);
    exciter.deepwellDrive.set(1);
    exciter.deepwellTune.set(0.5f);
    const auto shape = exciter.curvePath().getBounds();
    // A smaller y is higher on screen: the bars have risen above the resting line at half height.
    EXPECT_LT(shape.getY(), 118.5f);
    testing_support::keepScreenshot(drawing::snapshot(exciter), "exciter-graph.png");

    // Under 0.1 dB the bars stay.
    exciter.level.set(0.5f);
    const int rebuilds = exciter.rebuilds();
    // A factor of 1.01 is 0.086 dB, just under the limit. The step to 0.6 below is about 1.5 dB
    // and must cause exactly one rebuild.
    exciter.level.set(0.5f * 1.01f);
    EXPECT_EQ(exciter.rebuilds(), rebuilds);
    exciter.level.set(0.6f);
    EXPECT_EQ(exciter.rebuilds(), rebuilds + 1);

    // Wider than a hundred bars: the curve still reaches the right edge.
    exciter.setSize(1200, 237);
    EXPECT_NEAR(exciter.curvePath().getBounds().getRight(), 1200.0f, 1.0f);
}

TEST(CurveGraphs, NoiseGateTraceOnAManualClock)
{
    // Declared before the gate, so it is destroyed after the gate that was given it.
    ManualClock clock;
    NoiseGateGraph gate(limeColour, clock);
    gate.setSize(300, 70);
    gate.threshold.set(-40);
    gate.hysteresis.set(0.5f);
    gate.shown.set(true);
    // One sample for each 3 px of width: 300 / 3 = 100. At 50 ms each, they span 5 seconds.
    EXPECT_EQ(gate.samples().size(), 100u);
    EXPECT_EQ(gate.periodMs(), 50);
    EXPECT_FLOAT_EQ(gate.thresholdLine(), 46.0f);
    EXPECT_FLOAT_EQ(gate.closeLine(), 61.0f);
    // The trace starts out filled with samples on the lower edge, before any tick.
    EXPECT_EQ(gate.samples().back().y, 70.0f);

    // Silence: the lower edge, closed.
    clock.advance(50);
    EXPECT_FLOAT_EQ(gate.samples().back().y, 70.0f);
    EXPECT_FALSE(gate.samples().back().open);
    // Above the threshold opens; between the lines stays open; below closes.
    for (const auto& [level, open] :
         { std::pair { 0.1f, true }, { 0.003f, true }, { 0.0005f, false }, { 0.003f, false } })
    {
        gate.level.set(level);
        clock.advance(50);
        EXPECT_EQ(gate.samples().back().open, open) << level;
    }
    testing_support::keepScreenshot(drawing::snapshot(gate), "gate-graph.png");
    // Open in the colour, closed in white.
    const float loud = 0.1f, loudY = 70.0f - curvegraph::fractionOf(-20.0f, { { -60, 0 }, { 6, 1 } }) * 70.0f;
    for (const auto& [level, y, colour] : { std::tuple { loud, loudY, lime }, { 0.0f, 69.0f, 0xffffffffu } })
    {
        gate.level.set(level);
        // A hundred ticks replace all 100 samples, so the pixel at x 150 shows this level alone
        // and nothing of the earlier trace.
        clock.advance(50 * 100);
        const auto shot = drawing::snapshot(gate);
        EXPECT_TRUE(drawing::near(shot.getPixelAt(150, juce::roundToInt(y)), colour, 8))
            << drawing::hex(shot.getPixelAt(150, juce::roundToInt(y)));
    }

    // Off: the timer stops, the picture stays.
    const auto kept = gate.samples().size();
    gate.shown.set(false);
    EXPECT_FALSE(gate.running());
    EXPECT_EQ(clock.runningTimers(), 0u);
    clock.advance(500);
    EXPECT_EQ(gate.samples().size(), kept);

    gate.setSize(100, 70);
    gate.shown.set(true);
    EXPECT_EQ(gate.samples().size(), 33u);
    // The span of 5 seconds is kept with fewer samples: 5000 / 33 = 151.5, cut to whole
    // milliseconds.
    EXPECT_EQ(gate.periodMs(), 151);
    gate.shown.set(false);

    // Under 3 px: nothing to sample, no timer.
    for (int w : { 0, 2 })
    {
        gate.setSize(w, 70);
        gate.shown.set(true);
        EXPECT_TRUE(gate.samples().empty());
        EXPECT_FALSE(gate.running());
        clock.advance(100);
        // Switched off again so that the next width begins with a real change of the value.
        gate.shown.set(false);
    }
}

TEST(CurveGraphs, PanBars)
{
    PanningGraph pan(limeColour);
    EXPECT_EQ(pan.panValue, -100);
    pan.setSize(200, 100);
    // Inner 170 wide: left area 15..98, right area 101..184, centre line 98, 99.
    struct Case
    {
        float pan;
        // The last case gives -100 for 0, the same as the untouched graph above. For 0.125 the
        // test pins -74, where a plain -100 + 200 * 0.125 would be -75, so a change in the
        // conversion shows up here.
        int value;
        std::vector<int> lit, dark;
    };
    // Bars grow outwards from the centre. At -74 the left one covers about 74% of its 83 px, from
    // x 98 down to about 37, so 40 is lit and 20 is dark.
    for (const auto& c :
         { Case { 0.5f, 0, {}, { 20, 90, 110, 180 } }, Case { 0.125f, -74, { 90, 40 }, { 20, 110 } },
           Case { 1.0f, 100, { 101, 184 }, { 90, 185 } }, Case { 0.0f, -100, { 15, 97 }, { 14, 110 } } })
    {
        SCOPED_TRACE(c.pan);
        pan.pan.set(c.pan);
        EXPECT_EQ(pan.panValue, c.value);
        const auto shot = drawing::snapshot(pan);
        for (int x : c.lit)
            EXPECT_TRUE(drawing::near(shot.getPixelAt(x, 50), lime)) << x;
        for (int x : c.dark)
            EXPECT_FALSE(drawing::near(shot.getPixelAt(x, 50), lime)) << x;
    }

    pan.stereo.set(true);
    pan.leftPan.set(0.0f);
    pan.rightPan.set(1.0f);
    auto shot = drawing::snapshot(pan);
    testing_support::keepScreenshot(shot, "pan-graph-stereo.png");
    // In stereo the two bars share the height: the left channel's begins at row 15 and ends before
    // row 50, and the right channel's begins at row 50.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(40, 15), lime));
    EXPECT_FALSE(drawing::near(shot.getPixelAt(40, 14), lime));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(150, 50), lime));
    EXPECT_FALSE(drawing::near(shot.getPixelAt(150, 49), lime));
    EXPECT_FALSE(drawing::near(shot.getPixelAt(40, 50), lime));

    // Insets of 15 px on each side use up all 30 px, leaving no room for bars; only the centre
    // line is still drawn.
    pan.setSize(30, 100);
    shot = drawing::snapshot(pan);
    EXPECT_TRUE(drawing::near(shot.getPixelAt(14, 50), 0xff414141));
    for (int x = 0; x < 30; ++x)
        EXPECT_FALSE(drawing::near(shot.getPixelAt(x, 50), lime)) << x;
}

// Judged by the bounds. An empty path has zero bounds and passes, which covers a compressor
// without a curve at ratio 0.
bool finite(const juce::Path& p)
{
    const auto b = p.getBounds();
    return std::isfinite(b.getX()) && std::isfinite(b.getY()) && std::isfinite(b.getWidth())
           && std::isfinite(b.getHeight());
}

// Non-finite values, frequencies at and past Nyquist, ratio 0 and negative
// levels, at widths of nothing to more than a hundred bars.
TEST(CurveGraphs, BadInputPutsNoNaNIntoAPath)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    ManualClock clock;
    // 2 and 3 lie on either side of the smallest width for which the gate takes a sample.
    for (int w : { 0, 2, 3, 1200 })
        for (float bad : { nan, inf, -inf, 0.0f, 30000.0f, -1.0f, 24000.0f })
        {
            SCOPED_TRACE(testing::Message() << w << " " << bad);
            // New graphs in each round, so no bad value carries over from the one before.
            CompressorGraph compressor(limeColour);
            DeesserGraph deesser(limeColour);
            EqGraph eq(limeColour);
            ZarnexExciterGraph exciter(limeColour);
            HighPassGraph highPass(limeColour);
            NoiseGateGraph gate(limeColour, clock);
            PanningGraph pan(limeColour);
            juce::Component* all[] = { &compressor, &deesser, &eq, &exciter, &highPass, &gate, &pan };
            for (auto* c : all)
                c->setSize(w, 100);
            // Everything that can be switched off is switched on first, so that the bad values
            // reach the calculations.
            deesser.enabled.set(true);
            exciter.deepwellOn.set(true);
            exciter.airglowOn.set(true);
            eq.lowOn.set(true);
            eq.midOn.set(true);
            eq.highOn.set(true);
            gate.shown.set(true);
            // NaN compares false, so it goes through the single pan along with zero and the
            // negative values; the positive ones go through left and right.
            pan.stereo.set(bad > 0);
            // Every number gets the same bad value one after another, so the setters also run
            // while good and bad values are mixed.
            for (auto* p : { &compressor.threshold,
                             &compressor.ratio,
                             &compressor.gain,
                             &compressor.level,
                             &deesser.threshold,
                             &deesser.ratio,
                             &deesser.frequency,
                             &eq.lowFrequency,
                             &eq.lowQ,
                             &eq.lowGain,
                             &eq.midFrequency,
                             &eq.midQ,
                             &eq.midGain,
                             &eq.highFrequency,
                             &eq.highQ,
                             &eq.highGain,
                             &exciter.deepwellDrive,
                             &exciter.deepwellTune,
                             &exciter.airglowHarmonics,
                             &exciter.airglowTune,
                             &exciter.level,
                             &highPass.frequency,
                             &highPass.slope,
                             &gate.threshold,
                             &gate.hysteresis,
                             &gate.level,
                             &pan.pan,
                             &pan.leftPan,
                             &pan.rightPan })
                p->set(bad);
            clock.advance(200);
            EXPECT_TRUE(finite(compressor.curvePath()));
            EXPECT_TRUE(finite(deesser.curvePath()));
            EXPECT_TRUE(std::isfinite(deesser.dotCentre().x) && std::isfinite(deesser.dotCentre().y));
            EXPECT_TRUE(std::isfinite(compressor.dotCentre().x) && std::isfinite(compressor.dotCentre().y));
            EXPECT_TRUE(finite(exciter.curvePath()));
            // The two ends of the drawn axis and a point between them.
            for (float f : { 20.0f, 1000.0f, 22000.0f })
            {
                EXPECT_TRUE(std::isfinite(eq.GetMagnitude(f)));
                EXPECT_TRUE(std::isfinite(highPass.shownMagnitude(f)));
            }
            for (const auto& s : gate.samples())
                ASSERT_TRUE(std::isfinite(s.y));
            EXPECT_TRUE(std::isfinite(gate.thresholdLine()) && std::isfinite(gate.closeLine()));
            // The value is an integer and cannot hold NaN, so staying in range is what shows that
            // bad input was handled.
            EXPECT_GE(pan.panValue, -100);
            EXPECT_LE(pan.panValue, 100);
            // The images are dropped: painting only has to get through. A width of 0 has no pixels
            // to paint.
            if (w > 0)
                for (auto* c : all)
                    drawing::snapshot(*c);
        }
}

} // namespace
