// Snapping of a frame's points and bounds to the candidates, and the guide
// shapes published meanwhile, probed with JUCE's own path hit test.
#include "ui/lumara/editors/TransformPositioner.h"

#include "lumara/model/LumaraValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct Snapper
{
    Snapper()
    {
        // As the positioner sets them for its 1920 x 1080 parent.
        constrainer.setMinimumOnscreenAmounts(1080, 1920, 1080, 1920);
    }
    juce::Rectangle<int> move(juce::Rectangle<int> to, juce::Rectangle<int> from = { 0, 0, 100, 100 })
    {
        constrainer.checkBounds(to, from, kFullFrame(), false, false, false, false);
        return to;
    }
    Property_Base<SnapRectangles> rectangles;
    Property_Base<juce::Path> guides;
    Property_Base<bool> suppressed { false };
    TransformPositioner::SnapConstrainer constrainer { rectangles, guides, suppressed };
};

TEST(SnapPoint, FirstCandidatePointWithinFifteenWinsPerAxis)
{
    const SnapRectangles centreOnly = SnapCandidates({});
    const struct
    {
        const char* what;
        SnapRectangles candidates;
        juce::Point<int> point;
        SnapAxis presetX;
        juce::Point<int> expected;
        SnapAxis x, y;
    } cases[] = {
        { "15 from the canvas centre snaps", centreOnly, { 945, 525 }, {}, { 960, 540 }, 960, 540 },
        { "16 does not", centreOnly, { 944, 556 }, {}, { 944, 556 }, {}, {} },
        { "one axis alone", centreOnly, { 975, 100 }, {}, { 960, 100 }, 960, {} },
        { "a candidate's centre beats its nearer left edge",
          SnapCandidates({ { 100, 0, 20, 1080 } }),
          { 103, 300 },
          {},
          { 110, 300 },
          110,
          {} },
        { "the first rectangle beats a nearer later one",
          SnapCandidates({ { 200, 700, 0, 0 }, { 190, 705, 0, 0 } }),
          { 189, 704 },
          {},
          { 200, 700 },
          200,
          700 },
        { "an axis found earlier keeps its value", centreOnly, { 950, 530 }, 7, { 950, 540 }, 7, 540 },
        { "huge candidates from the console do not overflow",
          SnapCandidates({ { 2147483000, -2147483000, 2147483000, 5 } }),
          { 0, 0 },
          {},
          { 0, 0 },
          {},
          {} },
    };
    for (const auto& c : cases)
    {
        auto p = c.point;
        SnapAxis x = c.presetX, y;
        SnapPoint(c.candidates, p, x, y);
        EXPECT_EQ(p, c.expected) << c.what;
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

TEST(SnapConstrainer, KeepsTheFrameOnTheCanvasThenSnapsItsAnchors)
{
    const struct
    {
        const char* what;
        SnapRectangles rectangles;
        juce::Rectangle<int> to;
        juce::Rectangle<int> expected;
        bool guides;
    } cases[] = {
        { "centre 15 left of the canvas centre snaps", {}, { 545, 100, 400, 300 }, { 560, 100, 400, 300 }, true },
        { "centre 16 left does not", {}, { 544, 100, 400, 300 }, { 544, 100, 400, 300 }, false },
        { "right edge 10 past the centre snaps back", {}, { 570, 700, 400, 300 }, { 560, 700, 400, 300 }, true },
        { "a frame as large as the canvas stays at the origin", {}, { 30, 20, 1920, 1080 }, kFullFrame(), true },
        { "past the right edge it stops on 1920", {}, { 1700, 100, 400, 300 }, { 1520, 100, 400, 300 }, false },
        { "then a snap may take it up to 15 further",
          { { 1930, 100, 100, 100 } },
          { 1700, 100, 400, 300 },
          { 1530, 100, 400, 300 },
          true },
        { "a frame wider than the canvas covers it", {}, { 200, 100, 2400, 300 }, { 0, 100, 2400, 300 }, false },
        { "from either side", {}, { -700, 100, 2400, 300 }, { -480, 100, 2400, 300 }, false },
    };
    for (const auto& c : cases)
    {
        Snapper s;
        s.rectangles.set(c.rectangles);
        EXPECT_EQ(s.move(c.to), c.expected) << c.what;
        EXPECT_EQ(!s.guides.get().isEmpty(), c.guides) << c.what;
    }
}

TEST(SnapConstrainer, CommandKeyGivesTheUnsnappedBoundsButStillPublishesTheGuides)
{
    Snapper s;
    s.suppressed.set(true);
    EXPECT_EQ(s.move({ 545, 100, 400, 300 }), juce::Rectangle<int>(545, 100, 400, 300));
    EXPECT_TRUE(s.guides.get().contains(960.5f, 500.0f)) << "the centre line snapping would show";
    EXPECT_EQ(s.move({ 1700, 100, 400, 300 }), juce::Rectangle<int>(1520, 100, 400, 300)) << "the canvas still holds";
}

TEST(SnapGuides, CentreLineWithMarksAtItsEndsWhenTheLeftEdgeSnaps)
{
    const auto candidates = SnapCandidates({});
    const juce::Rectangle<int> frame { 960, 100, 300, 200 };
    const auto path = BuildSnapGuides(frame, candidates, 960, {}, false, false);
    // The union of (959.25, 0, 1.5, 1080) and (960, 0, 1.5, 1080).
    for (float x : { 959.3f, 960.0f, 961.4f })
        EXPECT_TRUE(path.contains(x, 540.0f)) << x;
    for (float x : { 959.1f, 961.6f })
        EXPECT_FALSE(path.contains(x, 540.0f)) << x;
    // X marks of 16 x 16 at (960, 0) and (960, 1080), strokes 1.5 thick.
    for (auto p : { juce::Point<float>(955.0f, -5.0f), juce::Point<float>(965.0f, -5.0f),
                    juce::Point<float>(955.0f, 1085.0f), juce::Point<float>(965.0f, 1075.0f) })
        EXPECT_TRUE(path.contains(p)) << p.toString();
    EXPECT_FALSE(path.contains(965.0f, 0.0f)) << "between the arms";
    const auto b = path.getBounds();
    EXPECT_NEAR(b.getX(), 952.0f - 0.53f, 0.02f);
    EXPECT_NEAR(b.getRight(), 968.0f + 0.53f, 0.02f);
    EXPECT_NEAR(b.getY(), -8.0f - 0.53f, 0.02f);
    EXPECT_NEAR(b.getBottom(), 1088.0f + 0.53f, 0.02f);
    EXPECT_FALSE(path.contains(700.0f, 539.5f)) << "y did not snap: no horizontal line";
}

TEST(SnapGuides, GuidesAlongCandidateLinesRunToTheFrameWithMarksOnTheEdgesTheyCross)
{
    const struct
    {
        const char* what;
        juce::Rectangle<int> k, frame;
        SnapAxis x, y;
        bool skipVertical, skipHorizontal;
        std::vector<juce::Point<float>> inside, outside;
    } cases[] = {
        { "left edges aligned below a candidate: K's top to the frame's bottom, left side on the line",
          { 100, 50, 200, 100 },
          { 100, 400, 300, 200 },
          100,
          {},
          false,
          false,
          { { 100.7f, 60.0f },
            { 100.7f, 590.0f },
            { 104.0f, 54.0f },
            { 104.0f, 146.0f },
            { 104.0f, 404.0f },
            { 104.0f, 596.0f } },
          { { 99.6f, 300.0f }, { 101.6f, 300.0f }, { 100.7f, 620.0f }, { 300.5f, 300.0f } } },
        { "centres aligned below a candidate: K's top to the frame's centre, marked there",
          { 100, 50, 200, 100 },
          { 50, 400, 300, 200 },
          200,
          {},
          false,
          false,
          { { 200.7f, 60.0f },
            { 200.7f, 300.0f },
            { 204.0f, 504.0f },
            { 204.0f, 54.0f },
            { 204.0f, 154.0f },
            { 204.0f, 404.0f } },
          { { 200.7f, 40.0f }, { 200.7f, 560.0f }, { 204.0f, 596.0f } } },
        { "a candidate not above the frame: from K's bottom to the frame's top",
          { 600, 300, 200, 400 },
          { 600, 100, 300, 100 },
          600,
          {},
          false,
          false,
          { { 600.7f, 150.0f },
            { 600.7f, 650.0f },
            { 604.0f, 104.0f },
            { 604.0f, 204.0f },
            { 604.0f, 296.0f },
            { 604.0f, 704.0f } },
          { { 600.7f, 720.0f }, { 600.7f, 90.0f } } },
        { "a candidate left of the frame: K's left to the frame's right",
          { 50, 100, 100, 200 },
          { 400, 100, 300, 200 },
          {},
          100,
          false,
          false,
          { { 300.0f, 100.7f }, { 60.0f, 100.7f }, { 690.0f, 100.7f } },
          { { 300.0f, 99.6f }, { 720.0f, 100.7f }, { 40.0f, 100.7f } } },
        { "skipVertical drops the vertical guides",
          { 100, 50, 200, 100 },
          { 100, 400, 300, 200 },
          100,
          {},
          true,
          false,
          {},
          { { 100.7f, 300.0f }, { 104.0f, 54.0f } } },
        { "nothing snapped: no guides although K's left meets the frame's",
          { 100, 50, 200, 100 },
          { 100, 400, 300, 200 },
          {},
          {},
          false,
          false,
          {},
          { { 100.7f, 300.0f } } },
    };
    for (const auto& c : cases)
    {
        const auto path = BuildSnapGuides(c.frame, SnapCandidates({ c.k }), c.x, c.y, c.skipVertical, c.skipHorizontal);
        for (auto p : c.inside)
            EXPECT_TRUE(path.contains(p)) << c.what << " at " << p.toString();
        for (auto p : c.outside)
            EXPECT_FALSE(path.contains(p)) << c.what << " at " << p.toString();
        if (c.inside.empty() && !c.x && !c.y)
        {
            EXPECT_TRUE(path.isEmpty()) << c.what;
        }
    }
}

TEST(SnapConstrainer, RandomConsoleFramesStayOnTheCanvasWithinTheSnapDistance)
{
    std::mt19937 random(29);
    const char* const odd[] = { "0", "-5", "nan", "inf", "1e40", "2147483647", "-2147483648", "99999999999", "" };
    const auto number = [&]() -> juce::String {
        if (random() % 4 == 0)
            return odd[random() % std::size(odd)];
        return juce::String((int) (random() % 5000) - 1500);
    };
    const auto consoleRect = [&] {
        const juce::String text = number() + " " + number() + " " + number() + " " + number();
        return ParseTransformInfo("0 0 1920 1080 | 0 0 1920 1080 | " + text + " | 0").placement;
    };
    for (int i = 0; i < 100000; ++i)
    {
        Snapper s;
        SnapRectangles rectangles;
        for (int n = (int) (random() % 10); --n >= 0;)
            rectangles.push_back(consoleRect());
        s.rectangles.set(rectangles);
        s.suppressed.set(random() % 5 == 0);
        const auto from = consoleRect();
        const auto to = consoleRect();
        const auto r = s.move(to, from);
        const auto g = s.guides.get().getBounds();
        ASSERT_TRUE(std::isfinite(g.getX()) && std::isfinite(g.getY()) && std::isfinite(g.getWidth())
                    && std::isfinite(g.getHeight()));
        if (r.isEmpty())
            continue; // a frame of no size is left where it is put
        ASSERT_EQ(r.getWidth(), WorkingRange(to).getWidth()) << "the size never changes";
        ASSERT_EQ(r.getHeight(), WorkingRange(to).getHeight());
        const auto checkAxis = [&](int start, int size, int canvas) {
            if (size <= canvas)
                return start >= -15 && start + size <= canvas + 15;
            return start <= 15 && start + size >= canvas - 15;
        };
        ASSERT_TRUE(checkAxis(r.getX(), r.getWidth(), 1920) && checkAxis(r.getY(), r.getHeight(), 1080))
            << i << ": " << to.toString() << " -> " << r.toString();
    }
}

} // namespace
