/*
 * Feeds linear levels and peaks to MeterComponent and checks the proportions it stores, the pixels
 * it paints, the layout of its bars and the areas it asks to repaint. A typical test builds its
 * own meter, sets size and options, feeds it and then examines a snapshot, where a column of
 * pixels is turned into lit and unlit rows by comparison with the track colour. The repaint tests
 * install a recorder as the meter's cached image instead and paint by hand. Options that affect
 * how values are stored, such as stereo, are set before the feed.
 */
#include "ui/common/MeterComponent.h"

#include "tests/ui/common/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using widget_tests::near;
using widget_tests::snapshot;

// The tests never set these three on a meter, so they are the colours it is expected to have by
// default.
const juce::Colour track(0xff282828);
const juce::Colour low(0xff24ff00);
const juce::Colour high(0xffff0000);

// An exact match: any other colour counts as lit, even a transparent gap. Columns passed to
// litRows therefore have to lie inside a bar.
bool isTrack(juce::Colour c)
{
    return c == track;
}

// Rows of a vertical bar at column x that show the gradient, from the top.
std::vector<bool> litRows(const juce::Image& image, int x)
{
    std::vector<bool> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        rows.push_back(!isTrack(image.getPixelAt(x, y)));
    return rows;
}

// Gives only the number of lit rows; a test that cares where they are has to look at the vector
// too.
int litCount(const std::vector<bool>& rows)
{
    int n = 0;
    for (bool lit : rows)
        n += lit ? 1 : 0;
    return n;
}

struct LevelCase
{
    std::string name;
    // Linear gain, not decibels: 0.1 is -20 dB and 1.0 is 0 dB.
    float level;
    bool reversed;
    int litRows;
    bool litFromTop;
};

TEST(MeterComponent, LevelsFillTheBarByTheirDecibels)
{
    // 90 rows over -60..0 dB: 1.5 rows per dB.
    const std::vector<LevelCase> cases = {
        { "1e-6 is -100 dB: empty", 1e-6f, false, 0, false },
        { "full scale fills the bar", 1.0f, false, 90, false },
        { "-20 dB fills two thirds", 0.1f, false, 60, false },
        { "above full scale is clamped", 4.0f, false, 90, false },
        { "NaN counts as silence", std::nanf(""), false, 0, false },
        { "reversed fills from the top", 0.1f, true, 60, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeterComponent meter(MeterComponent::vertical);
        meter.setSize(10, 90);
        meter.isReversed.set(c.reversed);
        meter.setLevels({ c.level, 0.0f });
        // Column 5 is inside the single bar, which takes the meter's whole width of 10. For 0.1
        // the count is (-20 + 60) x 1.5 = 60 rows.
        const auto rows = litRows(snapshot(meter), 5);
        EXPECT_EQ(litCount(rows), c.litRows);
        // An empty or a full bar has no boundary to locate, so the count is enough.
        if (c.litRows > 0 && c.litRows < 90)
        {
            // One contiguous run at the quiet end (or the far end when reversed).
            const int first = c.litFromTop ? 0 : 90 - c.litRows;
            // With 60 lit rows, the normal bar has rows 30 to 89 lit and the reversed one rows 0
            // to 59.
            for (int y = 0; y < 90; ++y)
                EXPECT_EQ(rows[static_cast<size_t>(y)], y >= first && y < first + c.litRows) << "row " << y;
        }
    }
}

TEST(MeterComponent, PeaksAboveFullScaleAreClampedToTheTop)
{
    MeterComponent meter(MeterComponent::vertical);
    meter.setSize(10, 90);
    // 8.0 is about +18 dB, which unclamped would be a proportion of about 1.3 and a mark above the
    // image.
    meter.setPeaks({ 8.0f, 0.0f });
    EXPECT_FLOAT_EQ(meter.getPeakProportions().first, 1.0f);
    // The marker sits at the top edge, the rest stays track.
    const auto rows = litRows(snapshot(meter), 5);
    EXPECT_TRUE(rows[0] && rows[1]);
    // The default mark is two rows thick, and no level was fed, so nothing else may be lit.
    EXPECT_EQ(litCount(rows), 2);
}

TEST(MeterComponent, PeaksBelowTheRangeAreNotDrawn)
{
    MeterComponent meter(MeterComponent::vertical);
    meter.setSize(10, 90);
    meter.setPeaks({ 1e-4f, 0.0f }); // -80 dB: a negative proportion
    // (-80 + 60) / 60 is about -0.33. The stored peak is not clamped from below, and the paint
    // must not put a mark at the bottom edge for it.
    EXPECT_LT(meter.getPeakProportions().first, 0.0f);
    EXPECT_EQ(litCount(litRows(snapshot(meter), 5)), 0);
}

TEST(MeterComponent, FullScalePeakStaysVisibleOnAHorizontalMeter)
{
    MeterComponent meter(MeterComponent::horizontal);
    meter.setSize(90, 10);
    meter.setPeaks({ 1.0f, 0.0f });
    const auto image = snapshot(meter);
    // Full scale falls on x 90, just outside the image, so the two-pixel mark has to be moved back
    // to columns 88 and 89.
    EXPECT_FALSE(isTrack(image.getPixelAt(89, 5)));
    EXPECT_FALSE(isTrack(image.getPixelAt(88, 5)));
    EXPECT_TRUE(isTrack(image.getPixelAt(87, 5)));
}

TEST(MeterComponent, MonoShowsTheLouderChannelOnlyWhenAsked)
{
    // Two meters fed on the first channel alone supply the expected proportions for 0.5 and 0.1,
    // so the decibel formula is not repeated here.
    MeterComponent reference(MeterComponent::vertical);
    reference.setSize(10, 90);
    reference.setLevels({ 0.5f, 0.0f });
    MeterComponent quiet(MeterComponent::vertical);
    quiet.setSize(10, 90);
    quiet.setLevels({ 0.1f, 0.0f });

    MeterComponent louder(MeterComponent::vertical);
    louder.setSize(10, 90);
    // Set before the feed, since the choice between the channels shows in the stored proportion
    // and not only in the painting.
    louder.monoShowsLouder.set(true);
    louder.setLevels({ 0.1f, 0.5f });
    EXPECT_FLOAT_EQ(louder.getLevelProportions().first, reference.getLevelProportions().first);

    MeterComponent plain(MeterComponent::vertical);
    plain.setSize(10, 90);
    plain.setLevels({ 0.1f, 0.5f });
    EXPECT_FLOAT_EQ(plain.getLevelProportions().first, quiet.getLevelProportions().first);
}

TEST(MeterComponent, AMoveOfLessThanAPixelKeepsTheStoredValues)
{
    MeterComponent meter(MeterComponent::vertical);
    meter.setSize(10, 90);
    meter.setLevels({ 0.1f, 0.0f });
    const float before = meter.getLevelProportions().first;
    // +0.5 dB is 0.75 rows.
    meter.setLevels({ 0.1f * std::pow(10.0f, 0.5f / 20.0f), 0.0f });
    // The ignored value must not become the new base. The next feed is +1 dB from the original,
    // 1.5 rows; measured from a stored +0.5 dB it would be only 0.75 rows and would be ignored
    // too.
    EXPECT_FLOAT_EQ(meter.getLevelProportions().first, before);
    // +1 dB is 1.5 rows.
    meter.setLevels({ 0.1f * std::pow(10.0f, 1.0f / 20.0f), 0.0f });
    EXPECT_GT(meter.getLevelProportions().first, before);
}

TEST(MeterComponent, TheSecondChannelMovesOnlyInStereo)
{
    MeterComponent meter(MeterComponent::vertical);
    meter.setSize(20, 90);
    meter.setLevels({ 0.0f, 1.0f });
    // In mono the second channel's full scale is not stored. The same values are fed again once
    // the meter is stereo.
    EXPECT_FLOAT_EQ(meter.getLevelProportions().second, 0.0f);
    meter.isStereo.set(true);
    meter.setLevels({ 0.0f, 1.0f });
    EXPECT_FLOAT_EQ(meter.getLevelProportions().second, 1.0f);
}

// Records the areas a component asks to repaint, as its cached image is told.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // A repaint of the whole component is recorded as a rectangle of negative size, which no
        // partial area can equal, so a test expecting exact rows fails on it.
        areas.push_back({ 0, 0, -1, -1 });
        // True lets JUCE carry on with the repaint; the recorder only listens.
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.push_back(area);
        return true;
    }
    void releaseResources() override {}
    std::vector<juce::Rectangle<int>> areas;
};

TEST(MeterComponent, RepaintsOnlyTheRowsThatChangedInTheBarsThatMoved)
{
    MeterComponent meter(MeterComponent::vertical);
    meter.isStereo.set(true);
    meter.setSize(40, 200);
    // JUCE drops the repaints of a hidden component before they reach its cached image, and a
    // component starts hidden.
    meter.setVisible(true);
    auto* recorder = new RepaintRecorder;
    // Installed after the size is set, so the resize is not among the recorded areas. The pointer
    // is valid only as long as the meter keeps the recorder.
    meter.setCachedComponentImage(recorder); // the meter owns it
    const auto first = meter.getBarBounds(0), second = meter.getBarBounds(1);
    // Forgets earlier areas, runs one feed and returns a copy of what that feed alone caused.
    const auto areasAfter = [&](auto feed) {
        recorder->areas.clear();
        feed();
        return recorder->areas;
    };
    // The rows of a bar from the top of a fill of proportion p down to the
    // top of one of proportion q (p above q), and a peak mark's two rows;
    // what one call changes comes as one rectangle.
    const auto rows = [](juce::Rectangle<int> bar, float p, float q) {
        // Truncates to whole rows. For p of two thirds and q of 0 on 200 rows, int(133.3) is 133,
        // so the area runs from row 67 to the bottom.
        return bar.withTop(bar.getBottom() - int(p * 200.0f)).withBottom(bar.getBottom() - int(q * 200.0f));
    };
    // For a peak of 0.5 the proportion is about 0.8997, or 179 rows, so the mark covers rows 21
    // and 22.
    const auto mark = [](juce::Rectangle<int> bar, float p) {
        return bar.withTop(200 - int(p * 200.0f)).withHeight(2);
    };
    // The proportions of 0.1, 0.5 and 0.9 on the -60 to 0 dB range, about 0.667, 0.900 and 0.985.
    const float tenth = (-20.0f + 60.0f) / 60.0f, half = (20.0f * std::log10(0.5f) + 60.0f) / 60.0f,
                most = (20.0f * std::log10(0.9f) + 60.0f) / 60.0f;
    using Areas = std::vector<juce::Rectangle<int>>;
    // Both bars rise from empty in one call, so the expected rectangle also spans the gap between
    // them.
    EXPECT_EQ(areasAfter([&] {
                  meter.setLevels({ 0.1f, 0.1f });
              }),
              Areas { rows(first, tenth, 0.0f).getUnion(rows(second, tenth, 0.0f)) });
    EXPECT_EQ(areasAfter([&] { meter.setLevels({ 0.1f, 0.1f }); }), Areas {}) << "the same values again";
    // 0.101 is about 0.09 dB above 0.1, or 0.3 of a row at 200 rows over 60 dB.
    EXPECT_EQ(areasAfter([&] { meter.setLevels({ 0.101f, 0.1f }); }), Areas {}) << "less than a pixel";
    EXPECT_EQ(areasAfter([&] { meter.setLevels({ 0.1f, 0.5f }); }), Areas { rows(second, half, tenth) });
    EXPECT_EQ(areasAfter([&] { meter.setLevels({ 0.5f, 0.5f }); }), Areas { rows(first, half, tenth) });
    // A fall uncovers the same rows that the rise filled, so the area equals that of the line
    // before.
    EXPECT_EQ(areasAfter([&] { meter.setLevels({ 0.1f, 0.5f }); }), Areas { rows(first, half, tenth) }) << "falling";
    // Silence is a peak below the range: the second mark moves, but neither
    // place shows one.
    EXPECT_EQ(areasAfter([&] { meter.setPeaks({ 0.5f, 0.0f }); }), Areas { mark(first, half) });
    // The old mark has to be erased as well as the new one drawn: rows 4 and 5 joined with rows 21
    // and 22 give one area from row 4 to row 22.
    EXPECT_EQ(areasAfter([&] {
                  meter.setPeaks({ 0.9f, 0.0f });
              }),
              Areas { mark(first, most).getUnion(mark(first, half)) });
}

// What the finer repaints leave on a kept image equals a whole paint.
TEST(MeterComponent, RepaintedAreasAddUpToTheWholePicture)
{
    struct Case
    {
        const char* name;
        int orientation;
        bool reversed;
    };
    for (const auto& c : { Case { "vertical", MeterComponent::vertical, false },
                           Case { "horizontal", MeterComponent::horizontal, false },
                           Case { "vertical reversed", MeterComponent::vertical, true },
                           Case { "horizontal reversed", MeterComponent::horizontal, true } })
    {
        MeterComponent meter(c.orientation);
        meter.isStereo.set(true);
        meter.isReversed.set(c.reversed);
        // With 6 dB above full scale, a level of 1.0 ends at 60/66 of the bar, about 181 of 200
        // pixels, and only values near 2.0 reach the end.
        meter.dbRange.set({ -60.0f, 6.0f });
        meter.setSize(c.orientation == MeterComponent::vertical ? 10 : 200,
                      c.orientation == MeterComponent::vertical ? 200 : 10);
        meter.setVisible(true);
        auto* recorder = new RepaintRecorder;
        meter.setCachedComponentImage(recorder);
        // Starts from one full paint and is then changed only inside recorded areas. It is carried
        // from feed to feed, so a pixel left stale by one feed can still be caught after a later
        // one.
        juce::Image kept(juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
        {
            juce::Graphics g(kept);
            meter.paint(g);
        }
        // Each row is first level, first peak, second level, second peak. The values rise and
        // fall, drop to silence, go past full scale and, in the last row, put a peak below its
        // level.
        const float feeds[][4] = { { 0.5f, 0.9f, 0.1f, 0.2f },
                                   { 0.9f, 1.2f, 0.05f, 0.3f },
                                   { 0.2f, 0.9f, 0.6f, 0.6f },
                                   { 0.0f, 0.0f, 1.0f, 2.0f },
                                   { 0.3f, 0.4f, 0.3f, 0.01f } };
        for (const auto& f : feeds)
        {
            // Levels and peaks are recorded together, as two calls between two paints of a window
            // would be.
            recorder->areas.clear();
            meter.setLevels({ f[0], f[2] });
            meter.setPeaks({ f[1], f[3] });
            for (const auto& area : recorder->areas)
            {
                // As a window repaints a region: cleared, then painted clipped.
                kept.clear(area);
                juce::Graphics g(kept);
                g.reduceClipRegion(area);
                meter.paint(g);
            }
            juce::Image whole(juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
            {
                juce::Graphics g(whole);
                meter.paint(g);
            }
            // Counts all differing pixels with no tolerance, so one missed row or column at the
            // edge of an area fails the case.
            int differing = 0;
            for (int y = 0; y < whole.getHeight(); ++y)
                for (int x = 0; x < whole.getWidth(); ++x)
                    differing += kept.getPixelAt(x, y) != whole.getPixelAt(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << c.name << " after levels " << f[0] << ", " << f[2];
        }
    }
}

TEST(MeterComponent, AMeterOfZeroSizeNeverRepaints)
{
    MeterComponent meter(MeterComponent::horizontal);
    meter.isStereo.set(true);
    // Visible, so that an empty record cannot be put down to the meter being hidden. No size is
    // ever set, and full scale on both channels is the largest move there is.
    meter.setVisible(true);
    auto* recorder = new RepaintRecorder;
    meter.setCachedComponentImage(recorder);
    recorder->areas.clear();
    meter.setLevels({ 1.0f, 1.0f });
    meter.setPeaks({ 1.0f, 1.0f });
    EXPECT_TRUE(recorder->areas.empty());
}

struct LayoutCase
{
    std::string name;
    int orientation;
    bool stereo;
    int gap;
    int width, height;
    // In a mono case the second rectangle stays empty and is not compared.
    juce::Rectangle<int> first, second;
};

// Each bar gets (size - gap) / 2 rounded down, and the second is placed against the far edge. For
// 20 with a gap of 5 that is 7, with the second bar at 13, so the real gap is 6. For 21 without a
// gap the bars are 10 each and row 10 belongs to neither. A gap of 30 on 20 rows gives bars of
// height 0, not negative ones.
TEST(MeterComponent, LaysOutOneOrTwoBars)
{
    const std::vector<LayoutCase> cases = {
        { "mono", MeterComponent::horizontal, false, 5, 100, 20, { 0, 0, 100, 20 }, {} },
        { "stereo horizontal, 20 high",
          MeterComponent::horizontal,
          true,
          5,
          100,
          20,
          { 0, 0, 100, 7 },
          { 0, 13, 100, 7 } },
        { "stereo vertical, 20 wide", MeterComponent::vertical, true, 5, 20, 100, { 0, 0, 7, 100 }, { 13, 0, 7, 100 } },
        { "no gap, odd height", MeterComponent::horizontal, true, 0, 100, 21, { 0, 0, 100, 10 }, { 0, 11, 100, 10 } },
        { "any other orientation is vertical", 7, true, 5, 20, 100, { 0, 0, 7, 100 }, { 13, 0, 7, 100 } },
        { "gap wider than the meter",
          MeterComponent::horizontal,
          true,
          30,
          100,
          20,
          { 0, 0, 100, 0 },
          { 0, 20, 100, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeterComponent meter(c.orientation);
        meter.channelGap.set(c.gap);
        meter.isStereo.set(c.stereo);
        meter.setSize(c.width, c.height);
        EXPECT_EQ(meter.getChannelCount(), c.stereo ? 2 : 1);
        EXPECT_EQ(meter.getBarBounds(0), c.first);
        if (c.stereo)
        {
            EXPECT_EQ(meter.getBarBounds(1), c.second);
        }
    }
}

TEST(MeterComponent, GradientRunsFromTheQuietEnd)
{
    for (const int orientation : { int(MeterComponent::vertical), int(MeterComponent::horizontal) })
    {
        SCOPED_TRACE(orientation);
        MeterComponent meter(orientation);
        const bool horizontal = orientation == MeterComponent::horizontal;
        meter.setSize(horizontal ? 200 : 10, horizontal ? 10 : 200);
        // Full scale lights the whole bar, so the gradient can be read at any position.
        meter.setLevels({ 1.0f, 0.0f });
        const auto image = snapshot(meter);
        const auto quiet = horizontal ? image.getPixelAt(0, 5) : image.getPixelAt(5, 199);
        const auto loud = horizontal ? image.getPixelAt(199, 5) : image.getPixelAt(5, 0);
        // The end pixels sample the gradient half a pixel in.
        EXPECT_PRED3(near, quiet, low, 12);
        EXPECT_PRED3(near, loud, high, 12);
        // The yellow stretch between 0.76 and 0.90.
        const auto yellow = horizontal ? image.getPixelAt(166, 5) : image.getPixelAt(5, 33);
        // Away from the ends the colour is level, so the tolerance is tighter than for the end
        // pixels.
        EXPECT_PRED3(near, yellow, juce::Colour(0xffffe600), 3);
    }
}

TEST(MeterComponent, VerticalStereoPeaksAreMeasuredFromTheLowerEdge)
{
    MeterComponent meter(MeterComponent::vertical);
    meter.isStereo.set(true);
    meter.setSize(20, 100);
    // (-29.7 + 60) / 60 x 100 is 50.5. The half row keeps float rounding from tipping the
    // truncated 50 to a neighbouring row.
    const float halfWay = std::pow(10.0f, -29.7f / 20.0f); // 50.5 rows of 100
    meter.setPeaks({ halfWay, halfWay });
    const auto image = snapshot(meter);
    // One column in each of the two bars.
    for (const int x : { 3, 16 })
    {
        SCOPED_TRACE(x);
        const auto rows = litRows(image, x);
        EXPECT_EQ(litCount(rows), 2);
        // 50 rows up from the lower edge of 100 is row 50, where the two-row mark begins.
        EXPECT_TRUE(rows[50] && rows[51]);
    }
}

TEST(MeterComponent, PeakThicknessIsUsedFromTheNextPaint)
{
    MeterComponent meter(MeterComponent::vertical);
    meter.setSize(10, 100);
    meter.setPeaks({ std::pow(10.0f, -29.7f / 20.0f), 0.0f });
    // Changed after the peak was fed and with no further feed, so the paint itself has to read the
    // thickness.
    meter.peakLineThickness.set(5);
    EXPECT_EQ(litCount(litRows(snapshot(meter), 5)), 5);
}

TEST(MeterComponent, OpaqueOnlyWithAnOpaqueBackground)
{
    MeterComponent meter(MeterComponent::vertical);
    meter.isStereo.set(true);
    meter.setSize(20, 50);
    EXPECT_FALSE(meter.isOpaque());
    // With two bars on a width of 20, column 10 falls between them, where only the background
    // could show.
    EXPECT_EQ(snapshot(meter).getPixelAt(10, 25).getAlpha(), 0); // the gap is see-through

    // The colours are read, changed and set as one value, so the track and gradient colours stay
    // as they were.
    auto colours = meter.colours.get();
    colours.background = juce::Colour(0xff101060);
    meter.colours.set(colours);
    EXPECT_TRUE(meter.isOpaque());
    EXPECT_EQ(snapshot(meter).getPixelAt(10, 25), juce::Colour(0xff101060));
    // The bar is still drawn over the new background.
    EXPECT_EQ(snapshot(meter).getPixelAt(3, 25), track);
}

TEST(MeterComponent, ZeroSizeMakesNoImagesAndPaintsNothing)
{
    MeterComponent meter(MeterComponent::vertical);
    meter.isStereo.set(true);
    EXPECT_FALSE(meter.hasCachedImages());
    meter.setLevels({ 1.0f, 1.0f });
    meter.setPeaks({ 1.0f, 1.0f });
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(image);
    // Painted directly at 0 x 0 with both channels at full scale; the 4 x 4 image is there to show
    // any stray pixel.
    meter.paint(g);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0);

    meter.setSize(10, 10);
    // The images exist as soon as the size is set, before any paint.
    EXPECT_TRUE(meter.hasCachedImages());
    // One side of zero is enough for them to be dropped again.
    meter.setSize(0, 10);
    EXPECT_FALSE(meter.hasCachedImages());
}

TEST(MeterComponent, AnEmptyRangeDoesNotDivideByZero)
{
    MeterComponent meter(MeterComponent::vertical);
    meter.setSize(10, 90);
    // Both ends are equal, so the usual division by the width of the range would be by 0. The
    // meter then acts as a switch at -20 dB: 0.01 is -40 dB and gives 0, while 1.0 is 0 dB and
    // gives 1.
    meter.dbRange.set({ -20.0f, -20.0f });
    meter.setLevels({ 0.01f, 0.0f });
    EXPECT_FLOAT_EQ(meter.getLevelProportions().first, 0.0f);
    meter.setLevels({ 1.0f, 0.0f });
    EXPECT_FLOAT_EQ(meter.getLevelProportions().first, 1.0f);
}

} // namespace
