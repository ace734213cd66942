// The masking box on a 768 x 432 preview (the canvas at 0.4): the box values
// and the editor's frame converted both ways for either key mode, ADJUST
// on and off with the safe area, bad box values from the console, a handle
// dragged through the peer, and a destroyed display.
#include "ui/lumara/editors/KeyingDisplay.h"

#include "common/Clock.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/HandlesHostWindow.h"
#include "ui/lumara/editors/TransformEditor.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using KeyMode = LumaraInfo::KeyModeType;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using Source = LumaraInfo::VideoSource;
using Box = std::array<Property_Base<sigslot::detail::null_mutex, float> Source::*, 5>;

// The five members stand in the order x, y, width, height, corner radius, and the tests address
// them by that index, so value(box, 4) is the corner in either table. Both tables must keep the
// same order, because one loop runs the same checks over each.
const Box chroma { &Source::chroma_box_edge_x, &Source::chroma_box_edge_y, &Source::chroma_box_edge_width,
                   &Source::chroma_box_edge_height, &Source::chroma_box_edge_corner_radius };
const Box luma { &Source::luma_box_edge_x, &Source::luma_box_edge_y, &Source::luma_box_edge_width,
                 &Source::luma_box_edge_height, &Source::luma_box_edge_corner_radius };

// The preview is a 1920 x 1080 component that is only scaled by its transform, so the tests give
// frames in canvas pixels while the mouse works in window pixels. One window pixel is 2.5 canvas
// pixels here. Each test changes the selection's properties and reads back what the display made
// of them.
class MaskingBox : public testing::Test
{
protected:
    void SetUp() override
    {
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
        host.addAndMakeVisible(preview);
        preview.setBounds(0, 0, 1920, 1080);
        preview.setTransform(juce::AffineTransform::scale(0.4f).translated(20.0f, 20.0f));
        display = std::make_unique<KeyingDisplay>(selection, clock);
        preview.addAndMakeVisible(*display);
    }
    // The display goes first, while the selection and clock it was built on are still there. The
    // look and feel is taken off the host before it is destroyed, since JUCE requires that no
    // component still uses it then.
    void TearDown() override
    {
        display.reset();
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
    }
    Property_Base<sigslot::detail::null_mutex, float>& value(const Box& box, int i)
    {
        return selection.videoSource.*box[static_cast<std::size_t>(i)];
    }
    void setBox(const Box& box, std::array<float, 5> v)
    {
        for (int i = 0; i < 5; ++i)
            value(box, i).set(v[static_cast<std::size_t>(i)]);
    }
    // Starts from the current transform and replaces the placement and corners alone, so that the
    // other fields stay as they are and whole transforms can be compared.
    LumaraValues::TransformInfo frame(juce::Rectangle<int> placement, float corners)
    {
        auto t = selection.transform.get();
        t.placement = placement;
        t.corners = corners;
        return t;
    }
    // The adjusting flag is set last, when the mode and the showing are already in place. A test
    // that calls this again first sets adjusting to false, so that the flag really changes and the
    // frame is built from the new box values.
    void adjust(KeyMode mode)
    {
        selection.videoSource.key_mode.set(mode);
        display->shown.set(true);
        selection.adjusting.set(true);
    }
    juce::Image grab() { return host.grabSettled(); }

    LumaraLookAndFeel look;
    lumara_ui_test::HandlesHostWindow host { 0xff101820, 808, 520 };
    juce::Component preview;
    ManualClock clock;
    VideoSourceWithTransform selection;
    std::unique_ptr<KeyingDisplay> display;
};

TEST_F(MaskingBox, BoxValuesAndFrameFollowEachOtherInEitherMode)
{
    for (const auto* box : { &chroma, &luma })
    {
        SCOPED_TRACE(box == &chroma ? "chroma" : "luma");
        // The second round finds the flag still on from the first. Off, the frame and box values
        // prepared next do not run through the link to the display.
        selection.adjusting.set(false);
        // The corner is worked out from the shorter side of the frame that was there before, so
        // this frame fixes it: 540 / 2 * 0.5 = 135 pixels.
        selection.transform.set(frame({ 0, 0, 960, 540 }, 0.0f));
        setBox(*box, { 0.25f, 0.25f, 0.5f, 0.5f, 0.5f });
        adjust(box == &chroma ? KeyMode::chroma : KeyMode::luma);
        EXPECT_TRUE(display->editor->isShown.get());
        // The box values are fractions of the canvas: 0.25 * 1920 = 480, 0.25 * 1080 = 270, 0.5 *
        // 1920 = 960 and 0.5 * 1080 = 540.
        EXPECT_EQ(selection.transform.get().placement, juce::Rectangle<int>(480, 270, 960, 540));
        EXPECT_EQ(selection.transform.get().corners, 135.0f) << "half the previous shorter side times the corner";
        EXPECT_EQ(display->editor->transform.get(), selection.transform.get());

        // The editor's frame dragged.
        display->editor->transform.set(frame({ 100, 50, 600, 300 }, 60.0f));
        // The way back divides by the canvas: 100 / 1920, 50 / 1080, 600 / 1920 and 300 / 1080.
        // The corner is divided by half the shorter side, 60 / 150 = 0.4.
        EXPECT_NEAR(value(*box, 0).get(), 0.0521f, 1e-4f);
        EXPECT_NEAR(value(*box, 1).get(), 0.0463f, 1e-4f);
        EXPECT_EQ(value(*box, 2).get(), 0.3125f);
        EXPECT_NEAR(value(*box, 3).get(), 0.2778f, 1e-4f);
        EXPECT_FLOAT_EQ(value(*box, 4).get(), 0.4f);
        EXPECT_EQ(selection.transform.get().placement, juce::Rectangle<int>(100, 50, 600, 300));
        display->editor->transform.set(frame({ 100, 50, 600, 300 }, 200.0f));
        // 200 / 150 would be 1.33, so the stored corner is held at 1.
        EXPECT_EQ(value(*box, 4).get(), 1.0f) << "over half the shorter side";

        // A box value typed while adjusting keeps the radius in pixels.
        display->editor->transform.set(frame({ 480, 270, 960, 540 }, 135.0f));
        EXPECT_FLOAT_EQ(value(*box, 4).get(), 0.5f);
        // The box shrinks to 480 x 540 and its shorter side is now the width. The radius remains
        // 135 pixels, so its fraction has to be written afresh: 135 / 240 = 0.5625.
        value(*box, 2).set(0.25f);
        EXPECT_EQ(selection.transform.get().placement.getWidth(), 480);
        EXPECT_EQ(selection.transform.get().corners, 135.0f);
        EXPECT_FLOAT_EQ(value(*box, 4).get(), 0.5625f);
    }
}

TEST_F(MaskingBox, AdjustOffHidesTheEditorKeepsTheValuesAndDropsTheSafeArea)
{
    setBox(chroma, { 0.25f, 0.25f, 0.5f, 0.5f, 0.0f });
    adjust(KeyMode::chroma);
    const juce::uint32 yellow = 0xffffdf37;
    testing_support::keepScreenshot(grab(), "keying-display-adjusting.png");
    // The safe area's left side spans canvas x 93..99 (6 wide on x 96).
    const auto on = drawing::snapshot(*display);
    // The sides lie 5 % in from the canvas edge, 1920 * 0.05 = 96 and 1080 * 0.05 = 54. The pixel
    // at x 60 is further out than the side and its mark, and must be fully transparent.
    EXPECT_TRUE(drawing::near(on.getPixelAt(96, 540), yellow, 2)) << "the safe area's left side";
    EXPECT_TRUE(drawing::near(on.getPixelAt(960, 54), yellow, 2)) << "its top";
    EXPECT_TRUE(drawing::near(on.getPixelAt(80, 540), yellow, 2)) << "the mark crossing the left side";
    EXPECT_EQ(on.getPixelAt(60, 540).getAlpha(), 0);
    EXPECT_TRUE(display->editor->scalers[0]->isVisible());

    selection.adjusting.set(false);
    EXPECT_FALSE(display->editor->isShown.get());
    EXPECT_FALSE(display->editor->scalers[0]->isVisible());
    EXPECT_EQ(selection.transform.get().placement, juce::Rectangle<int>(480, 270, 960, 540));
    EXPECT_EQ(selection.videoSource.chroma_box_edge_x.get(), 0.25f);
    testing_support::keepScreenshot(grab(), "keying-display-off.png");
    EXPECT_EQ(drawing::snapshot(*display).getPixelAt(96, 540).getAlpha(), 0) << "gone at the next repaint";

    // No longer linked: neither side follows the other.
    selection.videoSource.chroma_box_edge_x.set(0.5f);
    // A linked frame would have moved to 0.5 * 1920 = 960.
    EXPECT_EQ(selection.transform.get().placement.getX(), 480);
    display->editor->transform.set(frame({ 0, 0, 100, 100 }, 0.0f));
    EXPECT_EQ(selection.videoSource.chroma_box_edge_x.get(), 0.5f);

    // Hidden, or another input, rebuilds without adjusting.
    selection.adjusting.set(true);
    EXPECT_TRUE(display->editor->isShown.get());
    // The test leaves adjusting alone from here on, so the editor coming back at the next showing
    // means that the flag outlived the hiding.
    display->shown.set(false);
    EXPECT_FALSE(display->editor->isShown.get());
    display->shown.set(true);
    EXPECT_TRUE(display->editor->isShown.get());
}

TEST_F(MaskingBox, NoKeyModeGivesAZeroFrameAndWritesNoBox)
{
    setBox(chroma, { 0.25f, 0.25f, 0.5f, 0.5f, 0.5f });
    adjust(KeyMode::none);
    EXPECT_EQ(selection.transform.get().placement, juce::Rectangle<int>());
    EXPECT_EQ(selection.transform.get().corners, 0.0f);
    // Had this frame been written through, the chroma x would read 100 / 1920 = 0.0521. Both
    // tables are checked, since without a mode neither box may be taken as the current one.
    display->editor->transform.set(frame({ 100, 50, 600, 300 }, 60.0f));
    EXPECT_EQ(selection.videoSource.chroma_box_edge_x.get(), 0.25f);
    EXPECT_EQ(selection.videoSource.luma_box_edge_x.get(), 0.0f);
}

TEST_F(MaskingBox, BadBoxValuesGiveAFiniteFrameInsideTheCanvas)
{
    // Values that are not finite count as 0, not as the nearest end, so an infinite width gives 0.
    // Finite ones are clamped to 0..1, then the size is cut to what is left of the canvas: x 0.5
    // with width 1 starts at 960 and keeps 960 of its 1920 pixels.
    const struct
    {
        const char* what;
        std::array<float, 5> box;
        juce::Rectangle<int> placement;
    } cases[] = {
        { "not a number", { NAN, NAN, NAN, NAN, NAN }, { 0, 0, 0, 0 } },
        { "seven", { 7.0f, 7.0f, 7.0f, 7.0f, 7.0f }, { 1920, 1080, 0, 0 } },
        { "too wide from the middle", { 0.5f, 0.5f, 1.0f, 1.0f, 0.0f }, { 960, 540, 960, 540 } },
        { "infinite", { -INFINITY, 0.0f, INFINITY, 1.0f, 0.0f }, { 0, 0, 0, 1080 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // With the link off, the five values go in as a set and the frame is built once they are
        // complete, not from a mix with the previous case.
        selection.adjusting.set(false);
        setBox(chroma, c.box);
        adjust(KeyMode::chroma);
        const auto t = selection.transform.get();
        EXPECT_EQ(t.placement, c.placement);
        EXPECT_TRUE(std::isfinite(t.corners));
        EXPECT_TRUE(kFullFrame().contains(t.placement) || t.placement.isEmpty());
    }
    // A zero frame leaves the corner as it was.
    selection.videoSource.chroma_box_edge_corner_radius.set(0.3f);
    display->editor->transform.set(frame({ 10, 10, 0, 50 }, 20.0f));
    // With a width of 0 the shorter side is 0 and there is nothing to divide the radius by, so the
    // corner keeps its 0.3. The position is still written.
    EXPECT_EQ(selection.videoSource.chroma_box_edge_corner_radius.get(), 0.3f);
    EXPECT_EQ(selection.videoSource.chroma_box_edge_x.get(), 10.0f / 1920.0f);
}

TEST_F(MaskingBox, ACornerHandleDraggedThroughThePeerWritesTheBoxStepByStep)
{
    setBox(chroma, { 0.25f, 0.25f, 0.5f, 0.5f, 0.0f });
    adjust(KeyMode::chroma);
    pumpFor(100); // the frame body's delayed build
    // The display runs on a ManualClock, which moves only when told to, so the real wait before it
    // does not count as time for the display.
    clock.advance(100);
    pumpFor(50);
    std::vector<float> widths;
    // Connected after the box is set up, so the list holds only what the drag writes.
    sigslot::scoped_connection log = selection.videoSource.chroma_box_edge_width.changed.connect(
        [&](float w) { widths.push_back(w); });
    auto& corner = *display->editor->scalers[7]; // bottom-right
    auto& peer = *host.getPeer();
    auto at = host.getLocalPoint(&corner, corner.getLocalBounds().getCentre()).toFloat();
    const int left = juce::ModifierKeys::leftButtonModifier;
    // A move without buttons puts the pointer over the handle before the press, as a real mouse
    // would.
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, left);
    // Ten window pixels are 25 canvas pixels at a scale of 0.4, so the four steps pull the corner
    // about 100 canvas pixels to the right.
    for (int i = 0; i < 4; ++i)
    {
        at += juce::Point<float>(10.0f, 0.0f);
        testing_support::sendMouse(peer, at, left);
    }
    testing_support::sendMouse(peer, at, 0);
    pumpFor(50);
    // A display that wrote the box only on release would log a single width here.
    EXPECT_GE(widths.size(), 2u) << "step by step";
    const auto placement = selection.transform.get().placement;
    EXPECT_GT(placement.getWidth(), 960);
    // Exact equality holds because the same division, whole pixels by the canvas width, gives the
    // stored value.
    EXPECT_EQ(selection.videoSource.chroma_box_edge_width.get(), placement.getWidth() / 1920.0f)
        << "the last value is the final frame over the canvas";
    EXPECT_EQ(selection.videoSource.chroma_box_edge_x.get(), placement.getX() / 1920.0f);
    testing_support::keepScreenshot(grab(), "keying-display-dragged.png");
}

// The console reports each box value back as its text rounds it. A frame
// dragged then writes only the values whose pixels it changes, each once
// and never an earlier one, and a reported value that moves the frame
// writes nothing back but what the frame's new radius needs.
TEST_F(MaskingBox, EachDragStepWritesItsChangedValuesOnceOverTheConsolesRoundedReports)
{
    setBox(chroma, { 0.25f, 0.25f, 0.5f, 0.5f, 0.0f });
    adjust(KeyMode::chroma);
    std::vector<std::pair<int, float>> writes;
    std::vector<sigslot::scoped_connection> logs;
    // Every write is logged with its box index, in the order it happens, so a missing, doubled or
    // stale write changes the list.
    for (int i = 0; i < 5; ++i)
        logs.push_back(value(chroma, i).changed.connect([&, i](float v) { writes.emplace_back(i, v); }));
    const auto report = [&](int i) {
        // Six decimals lose less than half a pixel. The first step's width 953 / 1920 = 0.49635417
        // comes back as 0.496354, which is 952.9997 pixels and rounds to 953 again, so the frame
        // need not move.
        const auto rounded = juce::String(value(chroma, i).get(), 6).getFloatValue();
        writes.clear();
        value(chroma, i).set(rounded);
        EXPECT_EQ(writes, (std::vector<std::pair<int, float>> { { i, rounded } })) << "box value " << i;
    };

    for (const int step : { 1, 2, 3 })
    {
        SCOPED_TRACE(step);
        writes.clear();
        const juce::Rectangle<int> dragged { 480, 270, 960 - 7 * step, 540 - 5 * step };
        display->editor->transform.set(frame(dragged, 0.0f));
        // The left and top edges stay at 480 and 270 and the radius at 0, so x, y and the corner
        // must not appear in the list although x and y are part of the frame.
        EXPECT_EQ(writes, (std::vector<std::pair<int, float>> { { 2, float(dragged.getWidth()) / 1920.0f },
                                                                { 3, float(dragged.getHeight()) / 1080.0f } }));
        EXPECT_EQ(selection.transform.get().placement, dragged);
        report(2);
        report(3);
        EXPECT_EQ(selection.transform.get().placement, dragged) << "the same pixels";
    }

    // The console moves the box's height: the frame follows, the rounded
    // width stays as reported.
    writes.clear();
    value(chroma, 3).set(0.25f);
    // The frame's height changes to 270 pixels, but a radius of 0 is 0 for any shorter side, so no
    // corner write follows the reported height.
    EXPECT_EQ(writes, (std::vector<std::pair<int, float>> { { 3, 0.25f } }));
    EXPECT_EQ(selection.transform.get().placement.getHeight(), 270);
}

TEST_F(MaskingBox, ADestroyedAdjustingDisplayLeavesNoSlotOnTheSelection)
{
    // The counts are first taken without any display, so the one from SetUp has to go.
    display.reset();
    const auto slots = [&] {
        return std::vector<std::size_t> { selection.adjusting.changed.slot_count(),
                                          selection.transform.changed.slot_count(),
                                          selection.videoSource.index.changed.slot_count(),
                                          selection.videoSource.chroma_box_edge_x.changed.slot_count() };
    };
    const auto before = slots();
    display = std::make_unique<KeyingDisplay>(selection, clock);
    preview.addAndMakeVisible(*display);
    adjust(KeyMode::chroma);
    // Shows that the adjusting display does connect. Without this, equal counts at the end would
    // prove nothing.
    EXPECT_NE(slots(), before);
    display.reset();
    EXPECT_EQ(slots(), before);
    // These changes would call into the destroyed display if one of its slots were still
    // connected.
    selection.adjusting.set(false);
    selection.videoSource.chroma_box_edge_x.set(0.5f);
    selection.videoSource.index.set(3);
}

} // namespace
