// Snapping of a frame's points and bounds to the candidates, and the guide
// shapes published meanwhile, probed with JUCE's own path hit test; the
// frame's body and edge strips dragged through the peer on a half-size
// canvas.
#include "ui/lumara/editors/TransformPositioner.h"

#include "lumara/model/LumaraValues.h"

#include "common/Clock.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/lumara/editors/TransformCropper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Runs the snapping functions on plain numbers first, then a whole positioner under real mouse
// events. Snapper owns the three properties that a constrainer works with: the rectangles and the
// suppression flag go in, the guide path comes out, and move() passes a copy of the target bounds
// through checkBounds, which edits it in place. Both inputs therefore have to be set before
// move(), and the guides read after it. The Body fixture does the same for a TransformPositioner:
// a test fills the shared properties, calls make(), sends a drag through the window's peer and
// reads the result back from those properties.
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

// The distance is inclusive, 945 to 960 being 15, and order in the list counts for more than
// nearness. For the rectangle from x 100 to 120, the point 103 is 3 from the left edge and 7 from
// the centre, yet goes to 110. With two rectangles, 189 goes to 200, 11 away, and not to 190, 1
// away.
TEST(SnapPoint, FirstCandidatePointWithinFifteenWinsPerAxis)
{
    // An empty list still yields the canvas centre, so 960 and 540 are candidates in every row
    // built on it.
    const SnapRectangles centreOnly = SnapCandidates({});
    const struct
    {
        const char* what;
        SnapRectangles candidates;
        juce::Point<int> point;
        // The x axis as an earlier call would have left it. When it holds a value, the point's x
        // must not be touched: with 7 preset, x stays at 950 although 960 is only 10 away, while y
        // still goes from 530 to 540.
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
        // SnapPoint edits the point and both axes in place, so each row works on copies. The axes
        // are checked apart from the point because a point lying exactly on a candidate would not
        // move, yet still has snapped.
        auto p = c.point;
        SnapAxis x = c.presetX, y;
        SnapPoint(c.candidates, p, x, y);
        EXPECT_EQ(p, c.expected) << c.what;
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

// The canvas limit comes first and the snap second, so a snap can carry the frame over the limit
// again. At x 1700 a frame 400 wide is held at 1520 with its right edge on 1920; a candidate at
// 1930 then pulls that edge 10 further, to x 1530.
TEST(SnapConstrainer, KeepsTheFrameOnTheCanvasThenSnapsItsAnchors)
{
    // In the first two rows it is the right edge that meets x 960: 545 + 400 = 945 is 15 away and
    // moves the frame to 560, while 544 + 400 = 944 is 16 away and leaves it alone. A frame 2400
    // wide must keep covering the canvas, so its x is held between 1920 - 2400 = -480 and 0.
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
        // A new Snapper for each row, so that guides published by the row before cannot pass for
        // this row's.
        Snapper s;
        s.rectangles.set(c.rectangles);
        EXPECT_EQ(s.move(c.to), c.expected) << c.what;
        EXPECT_EQ(!s.guides.get().isEmpty(), c.guides) << c.what;
    }
}

// Suppression changes the returned bounds alone. The guides are still built for the snap that
// would have been made, and the canvas limit is no snap, so x 1700 still comes back as 1520.
TEST(SnapConstrainer, CommandKeyGivesTheUnsnappedBoundsButStillPublishesTheGuides)
{
    Snapper s;
    s.suppressed.set(true);
    EXPECT_EQ(s.move({ 545, 100, 400, 300 }), juce::Rectangle<int>(545, 100, 400, 300));
    EXPECT_TRUE(s.guides.get().contains(960.5f, 500.0f)) << "the centre line snapping would show";
    EXPECT_EQ(s.move({ 1700, 100, 400, 300 }), juce::Rectangle<int>(1520, 100, 400, 300)) << "the canvas still holds";
}

// The frame's left edge and the canvas centre share x 960, and each adds its own strip. One is
// centred on the line and the other lies to its right, so together they cover 959.25 to 961.5; the
// sample points sit just inside and just outside those two limits.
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
    // Five to the right of the mark's centre and level with it: a filled square or a plus sign
    // would contain this point, a diagonal cross does not.
    EXPECT_FALSE(path.contains(965.0f, 0.0f)) << "between the arms";
    const auto b = path.getBounds();
    // The mark reaches 8 out from x 960. Its arms run at 45 degrees, so half the stroke, 0.75,
    // adds 0.75 / 1.414 = 0.53 along each axis.
    EXPECT_NEAR(b.getX(), 952.0f - 0.53f, 0.02f);
    EXPECT_NEAR(b.getRight(), 968.0f + 0.53f, 0.02f);
    EXPECT_NEAR(b.getY(), -8.0f - 0.53f, 0.02f);
    EXPECT_NEAR(b.getBottom(), 1088.0f + 0.53f, 0.02f);
    // The point would lie on a line along y 540 if one were drawn, as such a line would begin at
    // 539.25. The empty y axis passed in above must keep it away.
    EXPECT_FALSE(path.contains(700.0f, 539.5f)) << "y did not snap: no horizontal line";
}

// A guide spans the candidate and the frame and lies on the right or lower side of the shared
// line, from 100 to 101.5 in the first row, which is why 99.6 and 101.6 are outside. Samples 4 off
// the line and 4 off an edge hit an arm of a cross: (104, 54) belongs to the mark at (100, 50).
TEST(SnapGuides, GuidesAlongCandidateLinesRunToTheFrameWithMarksOnTheEdgesTheyCross)
{
    const struct
    {
        const char* what;
        // The candidate k and the frame are given as they stand after the snap, so the edges or
        // centres that met are already equal. In the second row 100 + 200 / 2 and 50 + 300 / 2 are
        // both 200, and the guide ends at the frame's centre, y 500, so that y 560 is outside.
        juce::Rectangle<int> k, frame;
        // The axes say which coordinate snapped. Geometry alone draws nothing: in the last row the
        // left edges meet at 100, but both axes are empty and the path must be too.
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
        // Only the row where neither axis snapped has to give an empty path. The skipVertical row
        // has a snapped x and is judged by its outside points.
        if (c.inside.empty() && !c.x && !c.y)
        {
            EXPECT_TRUE(path.isEmpty()) << c.what;
        }
    }
}

// Runs the limit and the snap together over many mixed inputs and checks bounds that hold for any
// of them, rather than exact results. The ASSERT forms end the test at the first failing round, so
// that one fault does not print thousands of lines.
TEST(SnapConstrainer, RandomConsoleFramesStayOnTheCanvasWithinTheSnapDistance)
{
    // The fixed seed gives the same sequence on each run, so a failing round can be reached again
    // by its index.
    std::mt19937 random(29);
    const char* const odd[] = { "0", "-5", "nan", "inf", "1e40", "2147483647", "-2147483648", "99999999999", "" };
    // One number in four is taken from the odd strings; the others run from -1500 to 3499, which
    // puts frames on both sides of the canvas and over its edges. The empty string leaves a gap in
    // the text where a number would be.
    const auto number = [&]() -> juce::String {
        if (random() % 4 == 0)
            return odd[random() % std::size(odd)];
        return juce::String((int) (random() % 5000) - 1500);
    };
    // The rectangles pass through the parser, so the constrainer is tested with what the parser
    // makes of such text and not with raw integers it could not receive that way.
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
        // Both inputs are set before the move, since the constrainer reads them while it checks
        // the bounds. About one round in five runs with snapping suppressed, and has to keep to
        // the same limits.
        s.rectangles.set(rectangles);
        s.suppressed.set(random() % 5 == 0);
        const auto from = consoleRect();
        const auto to = consoleRect();
        const auto r = s.move(to, from);
        // Extreme candidates must not turn into infinite or undefined path coordinates, whether or
        // not the frame itself has a size; hence this check stands before the skip below.
        const auto g = s.guides.get().getBounds();
        ASSERT_TRUE(std::isfinite(g.getX()) && std::isfinite(g.getY()) && std::isfinite(g.getWidth())
                    && std::isfinite(g.getHeight()));
        if (r.isEmpty())
            continue; // a frame of no size is left where it is put
        // The size is compared with that of the target after WorkingRange, not with the raw one,
        // as a parsed rectangle can be larger than the range the constrainer works in.
        ASSERT_EQ(r.getWidth(), WorkingRange(to).getWidth()) << "the size never changes";
        ASSERT_EQ(r.getHeight(), WorkingRange(to).getHeight());
        // Each axis may be off by one snap, 15 units. A frame 400 wide may start between -15 and
        // 1535; one 2400 wide has to cover the canvas instead, and may start between -495 and 15.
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

namespace {

using Transform = LumaraValues::TransformInfo;

// The canvas-sized editor drawn at half size in a window, with the frame's
// body on it: a window pixel is two canvas units.
class Body : public testing::Test
{
protected:
    // The window has to be on the display before a drag, because the mouse events go in through
    // its peer, and a component has one only while it is on the desktop. The ASSERT keeps the test
    // body from running without it.
    void SetUp() override
    {
        ASSERT_TRUE(host.showOnDisplay());
        host.addAndMakeVisible(canvas);
        canvas.setBounds(0, 0, 1920, 1080);
        // Halves 1920 x 1080 to fill the 960 x 540 window exactly. A drag that mixed up window
        // pixels and canvas units would be wrong by a factor of two, so the tests notice it.
        canvas.setTransform(juce::AffineTransform::scale(0.5f));
    }
    // The positioner goes first, while its parent and the properties it was built on still exist.
    // The modifier state is a global of JUCE: a test that stopped with the button or Ctrl held
    // would hand it on to the next one.
    void TearDown() override
    {
        positioner.reset();
        host.removeAllChildren();
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }
    // Can be called repeatedly in a test: the assignment destroys the positioner before, so
    // references to that one end here. Only the transform is set anew; edit mode, crop type and
    // snap rectangles keep what earlier steps gave them.
    TransformPositioner& make(Transform t, TransformEditSourceType source = TransformEditSourceType::Layer)
    {
        // Set before the constructor runs, so that the positioner finds its frame already there.
        transform.set(t);
        positioner = std::make_unique<TransformPositioner>(transform, isEditing, editMode, cropType, snapRectangles,
                                                           snapGuides, snapSuppressed, activeHandle, source, clock);
        canvas.addAndMakeVisible(*positioner);
        return *positioner;
    }
    // A point of the canvas as the window has it.
    juce::Point<float> inWindow(juce::Point<int> canvasPoint)
    {
        // The conversion is done on whole numbers, so an odd canvas coordinate such as 305 lands
        // on a whole window pixel. Drag results do not suffer, because they depend on the distance
        // moved since the press.
        return host.getLocalPoint(&canvas, canvasPoint).toFloat();
    }
    // Press at a canvas point, move by window pixels, release unless told.
    void drag(juce::Point<int> from, std::vector<juce::Point<int>> moves, bool release = true, int mods = 0)
    {
        // The mouse is first moved to the spot with no button down, so that the press arrives at a
        // component the pointer is already over. Moves add up, each starting where the last one
        // ended, and count window pixels: { 50, 20 } is 100 by 40 canvas units.
        auto& peer = *host.getPeer();
        auto at = inWindow(from);
        // Keyboard modifiers are taken from this global state, so Ctrl has to be put here as well
        // as into the events.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(mods);
        testing_support::sendMouse(peer, at, 0);
        testing_support::sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier | mods);
        for (auto m : moves)
        {
            at += m.toFloat();
            testing_support::sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier | mods);
        }
        // Remembered for up(), which has to release where the pointer is: a release elsewhere
        // could count as one more step of the drag.
        last = at;
        if (release)
            up();
    }
    // Ends a drag that was held open so the test could look at the state in the middle. The
    // modifiers are cleared after the release, which still happens under those of the drag.
    void up()
    {
        testing_support::sendMouse(*host.getPeer(), last, 0);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    window_testing::HostWindow host { 0xff101820, 960, 540 };
    juce::Component canvas;
    ManualClock clock;
    Property_Base<Transform> transform;
    Property_Base<bool> isEditing { false };
    Property_Base<TransformEditModeType> editMode { TransformEditModeType::Move };
    Property_Base<TransformEditCropType> cropType { TransformEditCropType::Crop };
    Property_Base<SnapRectangles> snapRectangles;
    Property_Base<juce::Path> snapGuides;
    Property_Base<bool> snapSuppressed { false };
    Property_Base<juce::Justification> activeHandle { juce::Justification(0) };
    // Declared after the window, the clock and the properties, so it is destroyed before them even
    // without TearDown.
    std::unique_ptr<TransformPositioner> positioner;
    juce::Point<float> last;
};

// The placement is in canvas units and the crop in source pixels. Their ratio is the scale: a crop
// 800 wide in a placement 400 wide shows two source pixels for each canvas unit.
Transform layerAt(juce::Rectangle<int> placement, juce::Rectangle<float> crop,
                  juce::Rectangle<int> source = kFullFrame())
{
    Transform t;
    t.placement = placement;
    t.crop = crop;
    t.frame = source;
    return t;
}

// 800 x 450 at (300, 100) showing the source from (200, 0) 1:1: the whole
// source lies on the canvas from x 100.
Transform croppedLayer()
{
    return layerAt({ 300, 100, 800, 450 }, { 200, 0, 800, 450 });
}

// The top strip takes its 12 units first, the bottom one gets up to 12 of what is left, and the
// side strips fill the height between them. At 450 high the sides have 450 - 24 = 426; at 20 the
// bottom has 8 and the sides none. The numbers passed to cropper() are JUCE's flags: 8 top, 16
// bottom, 1 left, 2 right.
TEST_F(Body, EdgeStripsAreTwelveUnitsAndALowFrameHasOnlyTopAndBottom)
{
    const struct
    {
        juce::Rectangle<int> frame;
        juce::Rectangle<int> top, bottom, left, right;
    } cases[] = {
        { { 100, 100, 800, 450 }, { 0, 0, 800, 12 }, { 0, 438, 800, 12 }, { 0, 12, 12, 426 }, { 788, 12, 12, 426 } },
        { { 100, 100, 300, 24 }, { 0, 0, 300, 12 }, { 0, 12, 300, 12 }, { 0, 12, 12, 0 }, { 288, 12, 12, 0 } },
        { { 100, 100, 300, 20 }, { 0, 0, 300, 12 }, { 0, 12, 300, 8 }, { 0, 12, 12, 0 }, { 288, 12, 12, 0 } },
        { { 100, 100, 5, 5 }, { 0, 0, 5, 5 }, { 0, 5, 5, 0 }, { 0, 5, 5, 0 }, { 5, 5, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        auto& p = make(layerAt(c.frame, { 0, 0, 1920, 1080 }));
        EXPECT_EQ(p.getBounds(), c.frame);
        EXPECT_EQ(p.cropper(8).getBounds(), c.top) << c.frame.toString();
        EXPECT_EQ(p.cropper(16).getBounds(), c.bottom) << c.frame.toString();
        EXPECT_EQ(p.cropper(1).getBounds(), c.left) << c.frame.toString();
        EXPECT_EQ(p.cropper(2).getBounds(), c.right) << c.frame.toString();
    }
}

// Crop changes the frame and the crop together, and the source's own edges limit it; Stretch
// changes the frame and leaves the crop. Pulling the left edge 600 units out from x 300 ends at
// 100 in Crop, where the source begins, and at 0 in Stretch, the edge of the canvas.
TEST_F(Body, EdgeDragsStopAtTheSourceTheCanvasAndTenUnits)
{
    // The snap comes after the least width: the right edge is held at 300 + 10 = 310, then a
    // candidate at 305 takes it to a width of 5. In the row with the candidate at 85, the edge
    // lands at 300 - 206 = 94 and stays there although 85 is 9 away, since the source begins at x
    // 100.
    const struct
    {
        const char* what;
        TransformEditCropType type;
        int edge;
        juce::Point<int> press; // canvas units
        int move;               // window pixels along the edge's axis
        SnapRectangles rectangles;
        juce::Rectangle<int> frame;
        juce::Rectangle<float> crop;
    } cases[] = {
        { "Crop: the left edge stops at the source's left edge",
          TransformEditCropType::Crop,
          1,
          { 305, 300 },
          -300,
          {},
          { 100, 100, 1000, 450 },
          { 0, 0, 1000, 450 } },
        { "Stretch: only at x 0",
          TransformEditCropType::Stretch,
          1,
          { 305, 300 },
          -300,
          {},
          { 0, 100, 1100, 450 },
          { 200, 0, 800, 450 } },
        { "inward the frame stays 10 wide",
          TransformEditCropType::Crop,
          1,
          { 305, 300 },
          1000,
          {},
          { 1090, 100, 10, 450 },
          { 990, 0, 10, 450 } },
        { "a snap within 15 may go below 10",
          TransformEditCropType::Crop,
          2,
          { 1095, 300 },
          -1000,
          { { 305, 700, 0, 0 } },
          { 300, 100, 5, 450 },
          { 200, 0, 5, 450 } },
        { "a snap outside the source's extent is ignored",
          TransformEditCropType::Stretch,
          1,
          { 305, 300 },
          -103,
          { { 85, 700, 0, 0 } },
          { 94, 100, 1006, 450 },
          { 200, 0, 800, 450 } },
        { "Crop: the bottom edge stops at the canvas",
          TransformEditCropType::Crop,
          16,
          { 600, 545 },
          600,
          {},
          { 300, 100, 800, 980 },
          { 200, 0, 800, 980 } },
        { "Crop: the top edge snaps to the canvas centre line",
          TransformEditCropType::Crop,
          8,
          { 600, 105 },
          215,
          {},
          { 300, 540, 800, 10 },
          { 200, 440, 800, 10 } },
    };
    for (const auto& c : cases)
    {
        make(croppedLayer());
        cropType.set(c.type);
        snapRectangles.set(c.rectangles);
        const bool across = c.edge == 1 || c.edge == 2;
        // The button stays down, because the release clears the editing flag, the active handle
        // and the guides, and the flag and handle are to be seen while set.
        drag(c.press, { across ? juce::Point<int>(c.move, 0) : juce::Point<int>(0, c.move) }, false);
        EXPECT_TRUE(isEditing.get()) << c.what;
        EXPECT_EQ(activeHandle.get(), juce::Justification(c.edge)) << c.what;
        EXPECT_EQ(transform.get().placement, c.frame) << c.what;
        EXPECT_EQ(transform.get().crop, c.crop) << c.what;
        up();
        EXPECT_FALSE(isEditing.get());
        EXPECT_EQ(activeHandle.get(), juce::Justification(0));
        EXPECT_TRUE(snapGuides.get().isEmpty());
    }
}

// A crop 0 wide gives no ratio of source pixels to canvas units; dividing by it would spread
// infinities into the limits and the crop. The outward drag must change nothing, while 200 units
// inward still take the frame from 300 to 500.
TEST_F(Body, ACropOfNoWidthFromTheConsoleGivesNoInfiniteExtentOrCrop)
{
    const Transform start = layerAt({ 300, 100, 800, 450 }, { 200, 0, 0, 450 });
    make(start);
    drag({ 305, 300 }, { { -300, 0 } }, false);
    EXPECT_EQ(transform.get(), start) << "without a scale the frame stands for the source: no room to grow";
    up();
    drag({ 305, 300 }, { { 100, 0 } });
    EXPECT_EQ(transform.get().placement, juce::Rectangle<int>(500, 100, 600, 450));
    EXPECT_EQ(transform.get().crop, start.crop) << "and the crop is left alone";
}

// The right edge goes from 1100 to 970, so the frame is 670 wide while Ctrl holds off the snap and
// 660 once the edge may go to 960.
TEST_F(Body, CtrlReleasedDuringAnEdgeDragTakesTheSnappedFrameAtOnce)
{
    make(croppedLayer());
    // The right edge ends 10 past the canvas centre: held off by Ctrl.
    drag({ 1095, 300 }, { { -65, 0 } }, false, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE(snapSuppressed.get());
    EXPECT_EQ(transform.get().placement, juce::Rectangle<int>(300, 100, 670, 450));
    EXPECT_FALSE(snapGuides.get().isEmpty()) << "the guides show all the same";
    // The left button stays in the state because the drag is still on. The state is changed first,
    // as the peer's call below only announces it. No mouse event follows: the key change alone has
    // to rewrite the frame.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    host.getPeer()->handleModifierKeysChange();
    EXPECT_FALSE(snapSuppressed.get());
    EXPECT_EQ(transform.get().placement, juce::Rectangle<int>(300, 100, 660, 450));
    up();
}

// The active handle during a move names the quarter of the frame that was pressed. A press at
// (450, 300) is 350 by 200 into a frame of 400 x 300, so right and bottom, 2 + 16 = 18; one
// exactly on the middle, 200 into a width of 400, counts as right.
TEST_F(Body, MoveDragsTheFrameOnTheCanvasWithSnappingAndCtrlReleasesTheSnap)
{
    // In the second row 323 pixels are 646 units: the frame would stand at 746 with its centre at
    // 946, 14 short of 960, and so goes to 760. In the last row the limits are 1920 - 2200 = -280
    // and 1080 - 1200 = -120.
    const struct
    {
        const char* what;
        juce::Rectangle<int> frame;
        juce::Point<int> press;
        juce::Point<int> move;
        juce::Justification quadrant;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "a plain move",
          { 100, 100, 400, 300 },
          { 200, 200 },
          { 50, 20 },
          juce::Justification(9),
          { 200, 140, 400, 300 } },
        { "its centre 15 from the canvas centre snaps",
          { 100, 100, 400, 300 },
          { 450, 300 },
          { 323, 0 },
          juce::Justification(18),
          { 760, 100, 400, 300 } },
        { "past the right edge it stops there",
          { 100, 100, 400, 300 },
          { 300, 150 },
          { 1000, 0 },
          juce::Justification(10),
          { 1520, 100, 400, 300 } },
        { "a frame larger than the canvas keeps covering it",
          { -100, -50, 2200, 1200 },
          { 1500, 900 },
          { -400, -300 },
          juce::Justification(18),
          { -280, -120, 2200, 1200 } },
    };
    for (const auto& c : cases)
    {
        make(layerAt(c.frame, { 0, 0, 1920, 1080 }));
        drag(c.press, { c.move }, false);
        EXPECT_TRUE(isEditing.get()) << c.what;
        EXPECT_EQ(activeHandle.get(), c.quadrant) << c.what;
        EXPECT_EQ(transform.get().placement, c.expected) << c.what;
        up();
        EXPECT_FALSE(isEditing.get());
        EXPECT_EQ(activeHandle.get(), juce::Justification(0));
        EXPECT_TRUE(snapGuides.get().isEmpty());
    }

    // Ctrl pressed mid-move: the snap lets go at once; released, it takes hold.
    make(layerAt({ 100, 100, 400, 300 }, { 0, 0, 1920, 1080 }));
    drag({ 450, 300 }, { { 323, 0 } }, false);
    EXPECT_EQ(transform.get().placement.getX(), 760);
    // Only the flag changes here and no mouse event follows, so the frame keeps the snapped 760
    // that the last step wrote for x 746.
    snapSuppressed.set(true);
    EXPECT_EQ(transform.get().placement.getX(), 760) << "snapping is applied to where the pointer is, not undone";
    up();
}

// The picture follows the pointer, so the crop goes the other way: 100 units right and 40 down at
// 1:1 take it from (400, 200) to (300, 160).
TEST_F(Body, PanMovesThePictureAgainstThePointerInsideTheFixedFrame)
{
    make(layerAt({ 100, 100, 800, 450 }, { 400, 200, 800, 450 }));
    editMode.set(TransformEditModeType::Pan);
    drag({ 500, 300 }, { { 50, 20 } }, false);
    EXPECT_FALSE(isEditing.get()) << "a press in Pan leaves the editing flag alone";
    EXPECT_EQ(activeHandle.get(), juce::Justification(0));
    EXPECT_EQ(transform.get().placement, juce::Rectangle<int>(100, 100, 800, 450));
    EXPECT_EQ(transform.get().crop, juce::Rectangle<float>(300, 160, 800, 450));
    // Set by hand, since the press left it false; without this the check after the release would
    // pass even if nothing cleared it.
    isEditing.set(true);
    up();
    EXPECT_FALSE(isEditing.get()) << "the release clears it";

    // At half scale a canvas unit is two source pixels; the source holds the crop.
    make(layerAt({ 100, 100, 400, 225 }, { 400, 200, 800, 450 }));
    // 2000 canvas units to the left would be 4000 source pixels, but the crop stops at 1920 - 800
    // = 1120. The mode is still Pan, as make() does not reset it.
    drag({ 300, 200 }, { { -1000, 0 } });
    EXPECT_EQ(transform.get().crop, juce::Rectangle<float>(1120, 200, 800, 450));
}

TEST_F(Body, ADragRebindMidwayDoesNothingAndTheNextPressWorks)
{
    make(layerAt({ 100, 100, 400, 300 }, { 0, 0, 1920, 1080 }));
    drag({ 200, 200 }, { { 10, 0 } }, false);
    EXPECT_EQ(transform.get().placement.getX(), 120);
    // Cancels the running drag from outside. The next move must be ignored, so x stays at 100 + 20
    // = 120, and the flag must not outlast the drag: the press after it moves the frame on to 140.
    positioner->dragCancelled = true;
    testing_support::sendMouse(*host.getPeer(), last + juce::Point<float>(100, 0),
                               juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(transform.get().placement.getX(), 120);
    up();
    drag({ 200, 200 }, { { 10, 0 } });
    EXPECT_EQ(transform.get().placement.getX(), 140);
}

// The size is spoilt by hand so that the second taking of the frame can be seen. The manual clock
// puts it between 49 and 50 ms exactly, with no waiting.
TEST_F(Body, TheFrameIsTakenOnceMore50MsAfterBuildingAndNeverAfterDestruction)
{
    auto& p = make(layerAt({ 100, 100, 400, 300 }, { 0, 0, 1920, 1080 }));
    p.setSize(10, 10);
    clock.advance(49);
    EXPECT_EQ(p.getBounds(), juce::Rectangle<int>(100, 100, 10, 10));
    clock.advance(1);
    EXPECT_EQ(p.getBounds(), juce::Rectangle<int>(100, 100, 400, 300));
    EXPECT_EQ(clock.runningTimers(), 0u) << "one shot";
    make(layerAt({ 0, 0, 100, 100 }, { 0, 0, 1920, 1080 }));
    // Destroyed with its timer still pending; advancing past 50 ms would then run a callback into
    // a deleted object if the timer were not stopped with it.
    positioner.reset();
    clock.advance(100);
    EXPECT_EQ(clock.runningTimers(), 0u);
}

TEST_F(Body, StripsAndTheOverlayOutlineAreDrawnInTranslucentCyan)
{
    auto& layer = make(layerAt({ 100, 100, 800, 450 }, { 0, 0, 1920, 1080 }));
    const auto shot = drawing::snapshot(layer);
    EXPECT_TRUE(drawing::near(shot.getPixelAt(400, 5), 0x991fd6ef, 3)) << drawing::hex(shot.getPixelAt(400, 5));
    // The middle of the frame, far from the strips: clear in Move and painted in Pan, which shows
    // that the drawing follows the mode.
    EXPECT_EQ(shot.getPixelAt(400, 225).getAlpha(), 0) << "Move mode draws nothing inside";
    editMode.set(TransformEditModeType::Pan);
    EXPECT_GT(drawing::snapshot(layer).getPixelAt(400, 225).getAlpha(), 0) << "the move glyph in Pan";

    editMode.set(TransformEditModeType::Move);
    // The dashed outline of the overlay and key editors shows only 15 units
    // inside the frame: at strongly rounded corners.
    const auto insideCorner = [&](TransformEditSourceType source, float corners) {
        auto t = layerAt({ 100, 100, 800, 450 }, { 0, 0, 1920, 1080 });
        t.corners = corners;
        // make() replaces the positioner, so the reference named layer above is no longer valid
        // from the first call on.
        const auto shot = drawing::snapshot(make(t, source));
        int painted = 0;
        for (int y = 15; y < 100; ++y)
            for (int x = 15; x < 100; ++x)
                painted += shot.getPixelAt(x, y).getAlpha() > 0;
        return painted;
    };
    EXPECT_EQ(insideCorner(TransformEditSourceType::Overlay, 0.0f), 0);
    EXPECT_GT(insideCorner(TransformEditSourceType::Overlay, 200.0f), 50);
    EXPECT_EQ(insideCorner(TransformEditSourceType::Layer, 200.0f), 0) << "layers have no outline";
    EXPECT_GT(insideCorner(TransformEditSourceType::Key, 200.0f), 50);
    // The window paints later, from the message loop; pumping it and then forcing the pending
    // paint puts the last positioner into the saved picture.
    testing_support::pumpFor(100);
    testing_support::paintPendingNow();
    host.save(host.grab(), "positioner-overlay.png");
}

} // namespace
