// The transform editor on a 768 x 432 preview (the canvas at 0.4) in a
// window standing in for the Scene Builder's component: the handles and the
// bar placed in window pixels, shown and hidden, the bar's buttons, the
// distance guides, and one real drag through the X server (xdotool).
#include "ui/lumara/editors/TransformEditor.h"

#include "common/Clock.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/HandlesHostWindow.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <gtest/gtest.h>

namespace {

using testing_support::pumpFor;

// The crop is the same rectangle as the placement, in floats, so both cover the same area in each
// test.
LumaraValues::TransformInfo placedAt(juce::Rectangle<int> placement)
{
    LumaraValues::TransformInfo t;
    t.placement = placement;
    t.crop = placement.toFloat();
    return t;
}

// The editor lives inside a scaled preview, while its handles and bar are children of the host
// window. A canvas point maps to the window as 20 + 0.4 * value, so canvas (100, 100) is window
// (60, 60) and the preview covers x 20 to 788 and y 20 to 452.
class Editor : public testing::Test
{
protected:
    void SetUp() override
    {
        host.setLookAndFeel(&look);
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(host.showOnDisplay());
        host.addAndMakeVisible(preview);
        preview.setBounds(0, 0, 1920, 1080);
        // The scale applies first and the shift second, so the 20 is in window pixels and isn't
        // scaled down to 8.
        preview.setTransform(juce::AffineTransform::scale(0.4f).translated(20.0f, 20.0f));
        preview.addAndMakeVisible(*editor);
        editor->setTopLeftPosition(0, 0);
    }
    void TearDown() override
    {
        // The editor goes first, while the host holding its handles and bar and the preview
        // holding the editor itself still exist.
        editor.reset();
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
    }
    void show(juce::Rectangle<int> placement)
    {
        // The placement is set before showing, so the handles first appear on the right frame.
        // Tests read bounds straight afterwards without pumping messages, so they rely on the
        // editor reacting inside set().
        editor->transform.set(placedAt(placement));
        editor->isShown.set(true);
    }
    juce::Image grab() { return host.grabSettled(); }

    LumaraLookAndFeel look;
    lumara_ui_test::HandlesHostWindow host { 0xff101820, 808, 520 };
    juce::Component preview;
    // Declared before the editor, whose constructor takes it, so it is built earlier and destroyed
    // later. No test here advances it.
    ManualClock clock;
    std::unique_ptr<TransformEditor> editor = std::make_unique<TransformEditor>(TransformEditSourceType::Layer, clock);
};

TEST_F(Editor, BarIsLaidOutPerSourceWithASeventyFivePixelCornerField)
{
    // Fields follow each other with gaps of 4: 90 + 120 + 4 = 214, 214 + 155 + 4 = 373, and 373 +
    // 75 gives the width 448. Without buttons everything moves left by 28 + 4 + 54 + 4 = 90, which
    // leaves 358.
    const struct
    {
        TransformEditSourceType source;
        int width;
        bool buttons;
        int xyX, whX, cornersX;
    } cases[] = {
        { TransformEditSourceType::Layer, 448, true, 90, 214, 373 },
        { TransformEditSourceType::Overlay, 448, true, 90, 214, 373 },
        { TransformEditSourceType::Key, 358, false, 0, 124, 283 },
    };
    for (const auto& c : cases)
    {
        // Fresh properties for each source, so editing starts false and no drag state carries
        // over. They are declared before the bar and so outlive it.
        Property_Base<LumaraValues::TransformInfo> transform;
        Property_Base<TransformEditModeType> mode { TransformEditModeType::Move };
        Property_Base<TransformEditCropType> crop { TransformEditCropType::Crop };
        Property_Base<bool> editing { false };
        TransformFloatingEditor bar(transform, mode, crop, editing, c.source);
        EXPECT_EQ(bar.getBounds().getWidth(), c.width);
        EXPECT_EQ(bar.getHeight(), 26);
        EXPECT_EQ(bar.moveButton.isVisible(), c.buttons);
        EXPECT_EQ(bar.cropModeSelector.isVisible(), c.buttons);
        if (c.buttons)
        {
            EXPECT_EQ(bar.moveButton.getBounds(), juce::Rectangle<int>(0, 0, 28, 26));
            EXPECT_EQ(bar.cropModeSelector.getBounds(), juce::Rectangle<int>(32, 0, 54, 26));
        }
        EXPECT_EQ(bar.xySpinner->getBounds(), juce::Rectangle<int>(c.xyX, 0, 120, 26));
        EXPECT_EQ(bar.whSpinner->getBounds(), juce::Rectangle<int>(c.whX, 0, 155, 26));
        EXPECT_EQ(bar.cornersSpinner->getBounds(), juce::Rectangle<int>(c.cornersX, 0, 75, 26));
        // Spinner drags count as editing, the corner field's only for overlays.
        bar.xySpinner->dragging.set(true);
        EXPECT_TRUE(editing.get());
        // The first drag has to end before the corner field is tried, or a true value could still
        // come from the position field.
        bar.xySpinner->dragging.set(false);
        bar.cornersSpinner->dragging.set(true);
        EXPECT_EQ(editing.get(), c.source == TransformEditSourceType::Overlay);
        bar.cornersSpinner->dragging.set(false);
    }
}

TEST_F(Editor, HandlesAndBarSitOnTheInsetFrameInWindowPixels)
{
    show({ 100, 100, 800, 450 });
    // On screen the frame is (60, 60, 320, 180); inset by 2: (62, 62, 316, 176).
    const juce::Point<int> expected[8] = { { 62, 62 },  { 378, 62 },  { 220, 62 }, { 220, 238 },
                                           { 62, 150 }, { 378, 150 }, { 62, 238 }, { 378, 238 } };
    // The order is top left, top right, top middle, bottom middle, left middle, right middle,
    // bottom left, bottom right. The drag test relies on index 7 being the bottom right corner.
    for (std::size_t i = 0; i < 8; ++i)
    {
        // Being children of the host keeps the handles at 12 by 12 window pixels, whatever the
        // preview's scale.
        EXPECT_EQ(editor->scalers[i]->getParentComponent(), &host);
        EXPECT_EQ(editor->scalers[i]->getBounds(), juce::Rectangle<int>(12, 12).withCentre(expected[i])) << i;
    }
    // The inset frame ends at 62 + 176 = 238, so the bar starts at 248. Centring on x = 220 would
    // put its left edge at 220 - 224 = -4, hence the hold at 20.
    EXPECT_EQ(editor->floatingEditor->getBounds(), juce::Rectangle<int>(20, 248, 448, 26))
        << "10 below the frame, held at the preview's left edge";

    // The frame now spans x 300 to 620 on screen. Its centre 460 less half the bar, 224, is 236,
    // which needs no clamping.
    editor->transform.set(placedAt({ 700, 100, 800, 450 }));
    EXPECT_EQ(editor->floatingEditor->getBounds(), juce::Rectangle<int>(236, 248, 448, 26))
        << "centred under the frame";
    // On screen this is (580, 380, 200, 60). A bar below would end at 438 + 10 + 26 = 474, past
    // the preview's bottom at 452, so it flips above the inset top of 382. Centred on 680 it would
    // reach 904, so its right edge stops at 788.
    editor->transform.set(placedAt({ 1400, 900, 500, 150 }));
    const auto bar = editor->floatingEditor->getBounds();
    EXPECT_EQ(bar.getBottom(), 20 + 360 + 2 - 10) << "near the preview's bottom: above the frame";
    EXPECT_EQ(bar.getRight(), 20 + 768) << "held at the preview's right edge";
    host.save(grab(), "transform-editor.png");
}

TEST_F(Editor, HidingRemovesTheHandlesAndBarShowingPutsThemBackOnTop)
{
    show({ 100, 100, 800, 450 });
    // The preview, the eight handles and the bar.
    EXPECT_EQ(host.getNumChildComponents(), 1 + 8 + 1);
    editor->isShown.set(false);
    EXPECT_EQ(host.getNumChildComponents(), 1);
    EXPECT_FALSE(editor->isVisible());
    // A sibling added while the editor is hidden shows whether the handles return at the end of
    // the child list, which JUCE draws on top, or at their old indices.
    juce::Component other;
    host.addAndMakeVisible(other);
    editor->isShown.set(true);
    EXPECT_EQ(host.getNumChildComponents(), 2 + 8 + 1);
    EXPECT_EQ(host.getIndexOfChildComponent(&other), 1) << "the handles come after it";
    EXPECT_EQ(host.getIndexOfChildComponent(editor->floatingEditor.get()), 10);
    EXPECT_TRUE(editor->scalers[7]->isVisible());
    host.removeChildComponent(&other);
}

TEST_F(Editor, MoveButtonTogglesPanAndTheSelectorLightsOnlyTheChosenMode)
{
    show({ 100, 100, 800, 450 });
    auto& bar = *editor->floatingEditor;
    // Counts the pixels close to the highlight cyan in a picture of one component, so 0 means it
    // is unlit.
    const auto cyanIn = [](juce::Component& c) {
        const auto shot = drawing::snapshot(c);
        int n = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                n += drawing::near(shot.getPixelAt(x, y), 0xff1fd6ef, 6);
        return n;
    };
    EXPECT_EQ(cyanIn(bar.moveButton), 0);
    // The middle of the 28 by 26 button, converted to host coordinates so the click lands wherever
    // the bar has been placed.
    host.click(host.getLocalPoint(&bar.moveButton, juce::Point<int>(14, 13)));
    EXPECT_EQ(editor->editMode.get(), TransformEditModeType::Pan);
    EXPECT_GT(cyanIn(bar.moveButton), 20) << "the cyan glyph in Pan";
    host.click(host.getLocalPoint(&bar.moveButton, juce::Point<int>(14, 13)));
    EXPECT_EQ(editor->editMode.get(), TransformEditModeType::Move);
    EXPECT_EQ(cyanIn(bar.moveButton), 0);

    EXPECT_TRUE(bar.cropModeSelector.cropButton.getToggleState());
    host.click(host.getLocalPoint(&bar.cropModeSelector.stretchButton, juce::Point<int>(13, 13)));
    EXPECT_EQ(editor->cropType.get(), TransformEditCropType::Stretch);
    EXPECT_TRUE(bar.cropModeSelector.stretchButton.getToggleState());
    EXPECT_FALSE(bar.cropModeSelector.cropButton.getToggleState());
    EXPECT_GT(cyanIn(bar.cropModeSelector.stretchButton), 0);
    EXPECT_EQ(cyanIn(bar.cropModeSelector.cropButton), 0);
    host.save(grab(), "transform-bar-stretch.png");
}

TEST_F(Editor, DistanceGuidesRunToTheTopAndLeftBordersAndCarryLabelsWhenLongEnough)
{
    // The snapshot is taken in the editor's own coordinates at scale 1, so probes are canvas units
    // and the preview's 0.4 plays no part. Justification 9 is JUCE's left (1) plus top (8).
    const auto guideAt = [&](juce::Rectangle<int> frame, juce::Point<int> probe) {
        editor->transform.set(placedAt(frame));
        editor->activeHandle.set(juce::Justification(9));
        editor->positioner->setVisible(false); // its strips would count
        const auto shot = editor->createComponentSnapshot({ 0, 0, 1920, 1080 }, false, 1.0f);
        return shot.getPixelAt(probe.x, probe.y);
    };
    // Counts every pixel drawn in the box, lines as well as text, for the frame and handle last
    // set. Call guideAt first to set them up.
    const auto labelled = [&](juce::Rectangle<int> box) {
        editor->positioner->setVisible(false);
        const auto shot = editor->createComponentSnapshot({ 0, 0, 1920, 1080 }, false, 1.0f);
        int n = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                n += shot.getPixelAt(x, y).getAlpha() > 0;
        return n;
    };
    // Frame at (300, 400, 400, 200): centre (500, 500).
    EXPECT_GT(guideAt({ 300, 400, 400, 200 }, { 500, 200 }).getAlpha(), 0) << "vertical to the top";
    EXPECT_GT(guideAt({ 300, 400, 400, 200 }, { 150, 500 }).getAlpha(), 0) << "horizontal to the left";
    // The box starts 5 to the right of the guide at x = 500, so the line itself isn't counted, and
    // it is centred on y = 200, halfway along the 400 units.
    EXPECT_GT(labelled({ 505, 125, 150, 150 }), 50) << "\"400px\" by the vertical guide";
    EXPECT_GT(labelled({ 75, 405, 150, 150 }), 50) << "\"300px\" by the horizontal guide";
    editor->activeHandle.set(juce::Justification(0));
    EXPECT_EQ(labelled({ 0, 0, 1920, 1080 }), 0) << "nothing without an active handle";
    // Short guides: 40 (vertical, under 50) and 60 (horizontal, under 90).
    guideAt({ 60, 40, 400, 200 }, { 0, 0 });
    EXPECT_NEAR(labelled({ 0, 0, 1920, 1080 }), 40 * 2 + 60 * 2, 20) << "the lines alone, 1.5 thick";
}

TEST_F(Editor, RealDragOfTheBottomRightHandleTakesWindowPixelsAsCanvasUnits)
{
    show({ 100, 100, 800, 450 });
    pumpFor(200);
    auto& corner = *editor->scalers[7];
    // xdotool works in screen coordinates, so the start point is taken from the screen bounds,
    // after the pump above.
    const auto from = corner.getScreenBounds().getCentre();
    const auto xdo = [](std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/xdotool");
        return testing_support::runToEnd(args, testing_support::boundedWaitMs(10000));
    };
    // With --sync xdotool returns only once the pointer has moved; the pump after it lets the
    // window handle that move before the press.
    ASSERT_EQ(xdo({ "mousemove", "--sync", std::to_string(from.x), std::to_string(from.y) }), 0);
    pumpFor(100);
    ASSERT_EQ(xdo({ "mousedown", "1" }), 0);
    pumpFor(100);
    // Ten steps of 20 make 200 pixels, purely horizontal. Pumping between them delivers the moves
    // as a continuing drag.
    for (int step = 1; step <= 10; ++step)
    {
        ASSERT_EQ(xdo({ "mousemove", "--sync", std::to_string(from.x + 20 * step), std::to_string(from.y) }), 0);
        pumpFor(30);
    }
    ASSERT_EQ(xdo({ "mouseup", "1" }), 0);
    pumpFor(200);
    // The pull (200, 0) projected on the diagonal (800, 450) widens the frame by about 151.9, so
    // the right edge ends near 1052 rather than 1100 or 1400.
    const auto frame = editor->transform.get().placement;
    // 200 pixels on screen are 500 canvas units at 0.4, but the handle takes
    // them as 200: the corner's projection on the diagonal.
    EXPECT_NEAR(frame.getRight(), 900 + 200 * 800.0 * 800 / (800 * 800 + 450 * 450), 1.0) << frame.toString();
    // The corner opposite the dragged handle stays fixed.
    EXPECT_EQ(frame.getPosition(), juce::Point<int>(100, 100));
    // The placement holds whole numbers, so the ratio can be slightly off after rounding.
    EXPECT_NEAR((double) frame.getWidth() / frame.getHeight(), 800.0 / 450, 0.01);
    EXPECT_FALSE(editor->isEditing.get());
    // A null source means screen coordinates. The 2 pixels are the inset at which handles sit
    // inside the frame.
    EXPECT_EQ(
        corner.getBounds().getCentre(),
        host.getLocalPoint(nullptr, editor->positioner->getScreenBounds().getBottomRight() - juce::Point<int>(2, 2)))
        << "the handle follows the frame";
    host.save(grab(), "transform-editor-dragged.png");
}

} // namespace
