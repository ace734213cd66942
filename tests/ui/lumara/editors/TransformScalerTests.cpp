// The corner and midpoint handles: the diagonal scaling with its limits and
// snapping as a table, drags and the Ctrl key through the peer, and the
// handles' drawing on the display.
#include "ui/lumara/editors/TransformScaler.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the scaling arithmetic alone with a table, then the same arithmetic behind eight live
// handles in a window. In the Scalers fixture a mouse event goes through the peer to a handle,
// which works out the new frame from the body's bounds and writes the shared transform; a
// connection made in SetUp puts the body at the new placement and counts the write. The handles
// share the snap, guide and editing properties, so a test reads the state of a drag from there,
// and has to release the button before it expects them cleared.
TEST(ScaleCornerAlongDiagonal, CornerSlidesBetweenTheLeastFrameAndTheFirstCanvasEdge)
{
    const juce::Rectangle<float> layer { 100, 100, 800, 450 };
    // The opposite corner stays fixed and the drag is projected on the diagonal. For 100 to the
    // right the share is 100 * 800 / (800 * 800 + 450 * 450) = 0.09496, so the width is 800 *
    // 1.09496 = 875.96. Far out, the first canvas edge met decides: the bottom allows 1080 - 100 =
    // 980, hence a width of 980 * 800 / 450 = 1742.22.
    const struct
    {
        const char* what;
        juce::Rectangle<float> start;
        // JUCE's flags added up: 1 left, 2 right, 8 top, 16 bottom, so 18 is the bottom-right
        // corner and 9 the top-left.
        int justification, dx, dy;
        bool snap;
        juce::Rectangle<float> expected;
        // The axes report what came within reach, not what was used. In the last row the corner
        // comes to about (950, 546), near both 960 and 540: x sets the size, the bottom lands at
        // 552, and y still reports 540.
        SnapAxis x, y;
    } cases[] = {
        { "bottom-right far out stops on the bottom edge, aspect kept",
          layer,
          18,
          5000,
          5000,
          false,
          { 100, 100, 1742.222f, 980 },
          {},
          {} },
        { "sideways far out: the same stop", layer, 18, 5000, 0, false, { 100, 100, 1742.222f, 980 }, {}, {} },
        { "top-left far out stops on the left edge, nearer than the top",
          layer,
          9,
          -5000,
          -5000,
          false,
          { 0, 43.75f, 900, 506.25f },
          {},
          {} },
        { "top-right far out", { 1000, 500, 400, 400 }, 10, 5000, -5000, false, { 1000, 0, 900, 900 }, {}, {} },
        { "bottom-left far out stops on the bottom edge", { 1000, 100, 400, 400 }, 17, -5000, 5000, false,
          { 420, 100, 980, 980 }, {}, {} },
        { "the pointer off the diagonal: its projection",
          layer,
          18,
          100,
          0,
          false,
          { 100, 100, 875.964f, 492.730f },
          {},
          {} },
        // A frame shrunk to nothing could never be grown again: 10 units a side at least.
        { "past the opposite corner: the least frame",
          layer,
          18,
          -2000,
          -2000,
          false,
          { 100, 100, 17.778f, 10 },
          {},
          {} },
        { "top-left past the opposite corner", layer, 9, 3000, 3000, false, { 882.222f, 540, 17.778f, 10 }, {}, {} },
        { "a frame of no size stays as it is", { 100, 100, 0, 0 }, 18, 300, 300, true, { 100, 100, 0, 0 }, {}, {} },
        { "within 15 of x 960: x on 960, y on the diagonal",
          layer,
          18,
          100,
          0,
          true,
          { 100, 100, 860, 483.75f },
          960,
          {} },
        { "within 15 of y 540 only: y on 540, x on the diagonal",
          { 100, 100, 225, 400 },
          18,
          0,
          40,
          true,
          { 100, 100, 247.5f, 440 },
          {},
          540 },
        { "both within 15: x decides", { 0, 0, 800, 460 }, 18, 200, 0, true, { 0, 0, 960, 552 }, 960, 540 },
    };
    for (const auto& c : cases)
    {
        SnapAxis x, y;
        // The two empty-looking lists differ: SnapCandidates({}) holds the canvas centre, while a
        // bare SnapRectangles has nothing to snap to.
        const auto r = ScaleCornerAlongDiagonal(c.dx, c.dy, c.justification,
                                                c.snap ? SnapCandidates({}) : SnapRectangles {}, x, y, c.start);
        // The table rounds its values to three decimals, so an exact comparison would fail.
        EXPECT_NEAR(r.getX(), c.expected.getX(), 0.01f) << c.what;
        EXPECT_NEAR(r.getY(), c.expected.getY(), 0.01f) << c.what;
        EXPECT_NEAR(r.getWidth(), c.expected.getWidth(), 0.01f) << c.what;
        EXPECT_NEAR(r.getHeight(), c.expected.getHeight(), 0.01f) << c.what;
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
        // A snapped row is left to its expected numbers, and a frame of no size would give 0 / 0,
        // which no comparison accepts.
        if (!c.snap && c.start.getWidth() > 0)
        {
            EXPECT_NEAR(r.getWidth() / r.getHeight(), c.start.getWidth() / c.start.getHeight(), 0.01f) << c.what;
        }
    }
}

// Eight handles on a window, scaling a frame body of 800 x 450 at (100, 100)
// inside a canvas-sized parent.
class Scalers : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.showOnDisplay());
        // The canvas is not added to the window; it only gives the body a parent with the size of
        // the canvas. The handles sit in the window by themselves and do not follow the body, so a
        // pointer offset from the press stays a plain distance.
        canvas.setSize(1920, 1080);
        canvas.addAndMakeVisible(body);
        body.setBounds(100, 100, 800, 450);
        // Stands in for the positioner, which would move the frame when the transform changes.
        transformChanges = transform.changed.connect([this](const LumaraValues::TransformInfo& t) {
            body.setBounds(t.placement);
            ++writes;
        });
        // The order has to match the one in handle(), which finds a handle by its place in this
        // list.
        for (int j : { 9, 10, 12, 20, 33, 34, 17, 18 })
        {
            auto& s = handles.emplace_back(
                std::make_unique<TransformScaler>(transform, isEditing, snapRectangles, snapGuides, snapSuppressed,
                                                  cropType, activeHandle, body, juce::Justification(j)));
            host.addAndMakeVisible(*s);
            // size() already counts the new handle, so they stand at x 80, 120 and on to 360, all
            // inside the 480 wide window and clear of each other.
            s->setTopLeftPosition(40 + 40 * (int) handles.size(), 40);
        }
    }
    void TearDown() override { host.removeAllChildren(); }

    // j has to be one of the eight listed: for any other, find returns the end and the index 8
    // lies past the vector.
    TransformScaler& handle(int j)
    {
        const int order[] = { 9, 10, 12, 20, 33, 34, 17, 18 };
        return *handles[(std::size_t)(std::find(std::begin(order), std::end(order), j) - std::begin(order))];
    }
    juce::Point<float> centreOf(juce::Component& c) { return host.getLocalPoint(&c, juce::Point<int>(6, 6)).toFloat(); }
    juce::Image grab() { return host.grabSettled(); }

    window_testing::HostWindow host { 0xff101820, 480, 120 };
    juce::Component canvas, body;
    Property_Base<LumaraValues::TransformInfo> transform;
    Property_Base<bool> isEditing { false };
    Property_Base<SnapRectangles> snapRectangles;
    Property_Base<juce::Path> snapGuides;
    Property_Base<bool> snapSuppressed { false };
    Property_Base<TransformEditCropType> cropType { TransformEditCropType::Crop };
    Property_Base<juce::Justification> activeHandle { juce::Justification(0) };
    std::vector<std::unique_ptr<TransformScaler>> handles;
    // Declared after the properties and the body, so it disconnects before anything its callback
    // uses is destroyed.
    sigslot::scoped_connection transformChanges;
    int writes = 0;
};

// The second step brings the corner to x 975.96, which goes to 960: width 860, height 860 * 450 /
// 800 = 483.75, rounded to 484. Two moves give two writes, so neither the press nor the callback
// that moves the body may write the transform.
TEST_F(Scalers, CornerDragSnapsWritesEveryStepAndEndsCleanly)
{
    auto& peer = *host.getPeer();
    auto& corner = handle(18);
    const auto at = centreOf(corner);
    constexpr int left = juce::ModifierKeys::leftButtonModifier;
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, left);
    EXPECT_TRUE(isEditing.get());
    EXPECT_TRUE(corner.isDragging.get());
    EXPECT_EQ(activeHandle.get(), juce::Justification(18));
    // 100 window pixels taken as canvas units: the corner ends 15 from x 960.
    testing_support::sendMouse(peer, at + juce::Point<float>(50, 0), left);
    testing_support::sendMouse(peer, at + juce::Point<float>(100, 0), left);
    EXPECT_EQ(transform.get().placement, juce::Rectangle<int>(100, 100, 860, 484));
    EXPECT_EQ(writes, 2) << "one write a step";
    // The guide covers x 959.25 to 961.5, so 960.5 is on it.
    EXPECT_TRUE(snapGuides.get().contains(960.5f, 300.0f)) << "the centre line shows";
    EXPECT_EQ(transform.get().crop, LumaraValues::TransformInfo().crop) << "the crop scales with the frame";
    testing_support::sendMouse(peer, at + juce::Point<float>(100, 0), 0);
    EXPECT_FALSE(isEditing.get());
    EXPECT_FALSE(corner.isDragging.get());
    EXPECT_TRUE(snapGuides.get().isEmpty());
    EXPECT_EQ(activeHandle.get(), juce::Justification(0));
}

// Without the snap the projected 875.96 x 492.73 is rounded to 876 x 493. When Ctrl goes up, the
// same pointer position has to give 860 x 484 with no further mouse event.
TEST_F(Scalers, CtrlWritesTheUnsnappedFrameAndItsReleaseTheSnappedOneAtOnce)
{
    auto& peer = *host.getPeer();
    auto& corner = handle(18);
    const auto at = centreOf(corner);
    const int ctrlLeft = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
    // Keyboard modifiers reach mouse events from JUCE's current modifier state.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, ctrlLeft);
    EXPECT_TRUE(snapSuppressed.get());
    testing_support::sendMouse(peer, at + juce::Point<float>(100, 0), ctrlLeft);
    EXPECT_EQ(transform.get().placement, juce::Rectangle<int>(100, 100, 876, 493));
    EXPECT_FALSE(snapGuides.get().isEmpty()) << "the guides show all the same";

    // The left button is kept in the state, since the drag goes on. The global has to change
    // before the call below, which passes on whatever it holds.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    peer.handleModifierKeysChange();
    EXPECT_FALSE(snapSuppressed.get());
    EXPECT_EQ(transform.get().placement, juce::Rectangle<int>(100, 100, 860, 484));
    testing_support::sendMouse(peer, at + juce::Point<float>(100, 0), 0);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();

    // Outside a drag the key changes nothing.
    const auto before = transform.get();
    // The flag is switched both ways with no button down. A handle that still reacted after its
    // release would write the transform again from the finished drag.
    snapSuppressed.set(true);
    snapSuppressed.set(false);
    EXPECT_EQ(transform.get(), before);
}

TEST_F(Scalers, MidpointsAreEllipsesWhileStretchingSquaresWhileCroppingAndOnlyTopLeftHasTheCrosshair)
{
    // Takes a point inside a handle, 0 to 11 each way, and reads that pixel from the picture of
    // the whole window.
    const auto pixel = [&](const juce::Image& shot, int j, int x, int y) {
        return shot.getPixelAt(host.getLocalPoint(&handle(j), juce::Point<int>(x, y)).x,
                               host.getLocalPoint(&handle(j), juce::Point<int>(x, y)).y);
    };
    for (const auto& h : handles)
        EXPECT_EQ(h->getBounds().getWidth(), 12);
    auto crop = grab();
    // 9 is left out because the crosshair covers its middle.
    for (int j : { 12, 20, 33, 34, 10, 17, 18 })
        EXPECT_TRUE(drawing::near(pixel(crop, j, 6, 6), 0xff1fd6ef, 3)) << j << ": filled";
    // Counts how many of the 144 pixels differ from the handles' cyan: none for a square filled to
    // its edges, more than 20 where the crosshair is drawn.
    const auto notCyan = [&](const juce::Image& shot, int j) {
        int n = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                n += !drawing::near(pixel(shot, j, x, y), 0xff1fd6ef, 3);
        return n;
    };
    EXPECT_GT(notCyan(crop, 9), 20) << "the crosshair on the top-left";
    for (int j : { 10, 17, 18 })
        EXPECT_EQ(notCyan(crop, j), 0) << j;

    cropType.set(TransformEditCropType::Stretch);
    auto stretch = grab();
    host.save(stretch, "scalers-stretch.png");
    for (int j : { 12, 20, 33, 34 })
    {
        // The middle shows the window's own background, so the ellipse is not filled. The picture
        // was taken with no explicit repaint, so the change of crop type must have caused one.
        EXPECT_TRUE(drawing::near(pixel(stretch, j, 6, 6), 0xff101820, 3)) << j << ": hollow, repainted on the change";
        // One hit among three edge pixels is enough, and the tolerance is wide, because smoothing
        // blends a thin curve with the background and the exact pixel it falls on may vary.
        EXPECT_TRUE(drawing::near(pixel(stretch, j, 0, 6), 0xff1fd6ef, 40)
                    || drawing::near(pixel(stretch, j, 6, 1), 0xff1fd6ef, 40)
                    || drawing::near(pixel(stretch, j, 6, 0), 0xff1fd6ef, 40))
            << j << ": the outline";
    }
    for (int j : { 10, 17, 18 })
        EXPECT_TRUE(drawing::near(pixel(stretch, j, 6, 6), 0xff1fd6ef, 3)) << j << ": corners stay filled";
    cropType.set(TransformEditCropType::Crop);
    EXPECT_TRUE(drawing::near(pixel(grab(), 12, 6, 6), 0xff1fd6ef, 3)) << "filled again";
}

} // namespace
