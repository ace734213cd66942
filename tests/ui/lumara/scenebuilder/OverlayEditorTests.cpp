// The overlay editor on a fake video console: RESET against an image's size
// and a keyed input's box, the transition time's steps, typing and limits,
// FADE and CUT, the rows of either source state, the drop area's filter and
// hover, and the ADJUST frame on a 0.4 preview with a frame dragged through
// the peer reaching the console once, at release.
#include "ui/lumara/scenebuilder/OverlayPanel.h"
#include "ui/lumara/scenebuilder/PreviewDisplays.h"

#include "common/Chain.h"
#include "common/Clock.h"
#include "lumara/model/LumaraInfo.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/HandlesHostWindow.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/FillComponent.h"
#include "ui/lumara/editors/TransformEditor.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <gtest/gtest.h>

namespace {

using R = juce::Rectangle<int>;

// The window as drawn, once its pending paints have run.
juce::Image grabDrawn(window_testing::HostWindow& host)
{
    juce::Image shot;
    testing_support::pumpFor(100);
    // This is EXPECT because gtest's ASSERT macros work only in functions returning void. If the
    // wait runs out, the test fails but carries on, and the caller gets an invalid image.
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        testing_support::paintPendingNow();
        shot = host.grab();
        return shot.isValid();
    })) << "a grab of the window from the X server";
    return shot;
}
using KeyMode = LumaraInfo::KeyModeType;
using testing_support::pumpFor;
using testing_support::sendMouse;

// Hosts the panel in a real window, since the tests send mouse and key events through its peer.
// The overlay model here is the fixture's own selection and is not chained to the console's
// overlays, so the tests set and read it directly.
class OverlayEditor : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        // The base comes first because the panel's constructor dereferences the session that it
        // provides.
        LumaraConsoleRig::SetUp();
        panel = std::make_unique<OverlayPanel>(*session, target, selection, group, dropped);
        host.setLookAndFeel(&look);
        // A fatal failure here skips the test body, but gtest still runs TearDown, which therefore
        // copes with a panel that was never added to the host.
        ASSERT_TRUE(host.showOnDisplay());
        host.addAndMakeVisible(*panel);
        panel->setBounds(0, 0, 232, 220);
        bind();
        panel->target.set(uid);
        // The drop test expects this 2 back as the first half of the signalled pair.
        selection.index.set(2);
        // Shown comes last, once an index is chosen; while hidden or without an index the panel
        // keeps to its empty state whatever the source is.
        panel->shown.set(true);
    }
    void TearDown() override
    {
        // A combo box menu left open is dismissed through the message loop, so the short pump lets
        // it close before the box it belongs to is destroyed.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor(20);
        // The panel goes while the selection, group and signal it was built on are still alive.
        // The look and feel is detached from the host further down, as JUCE expects before one is
        // destroyed.
        panel.reset();
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
        LumaraConsoleRig::TearDown();
    }
    // A kind of 1 is an input and 3 an image. For an input the id counts from zero and the text
    // from one, so input 2 is { 1, 1, "2" }. The panel reacts inside set, which is why the row
    // checks follow without pumping.
    void source(int kind, int id, const juce::String& text) { selection.overlay.source.set({ kind, id, text }); }
    // Goes through the window's peer, so JUCE hands the key to whichever component has the focus,
    // as with real typing.
    void key(const juce::KeyPress& k) { host.getPeer()->handleKeyPress(k); }

    LumaraLookAndFeel look;
    window_testing::HostWindow host { 0xff101820, 300, 260 };

    // These three are declared before the panel so that they outlive it even when TearDown does
    // not get to reset it.
    OverlaySceneWithIndex selection;
    Property_Base<ToggleGroup> group { ToggleGroup::Overlay };
    OverlayDropSignal dropped;
    std::unique_ptr<OverlayPanel> panel;
};

TEST_F(OverlayEditor, ResetFitsAnImageToItsSizeAndAnInputToItsKeyBox)
{
    // Index 1 is the input that the rows with id 1 refer to; the box values below are set on it
    // alone.
    auto& input = model().videoSources[1];
    const struct
    {
        const char* what;
        MultiLayerSource source;
        KeyMode mode;
        // The frame is given before the reset and must come through it unchanged; the three fields
        // after it are what the reset should leave.
        R frame;
        juce::Rectangle<float> crop;
        // For the image the placement is its own size centred in 1920 x 1080: x is (1920 - 640) /
        // 2 = 640 and y is (1080 - 360) / 2 = 360.
        R placement;
        float corners;
    } cases[] = {
        { "image",
          { 3, 0, "logo.png" },
          KeyMode::none,
          R(0, 0, 640, 360),
          { 0, 0, 640, 360 },
          R(640, 360, 640, 360),
          0.0f },
        { "luma-keyed input",
          { 1, 1, "2" },
          KeyMode::luma,
          R(0, 0, 1920, 1080),
          { 480, 270, 960, 540 },
          R(480, 270, 960, 540),
          54.0f },
        { "chroma-keyed input",
          { 1, 1, "2" },
          KeyMode::chroma,
          R(0, 0, 1920, 1080),
          { 192, 108, 960, 540 },
          R(192, 108, 960, 540),
          0.0f },
        // Not keyed, another input, no input or no source: rectangles kept.
        { "unkeyed input", { 1, 1, "2" }, KeyMode::none, R(0, 0, 1920, 1080), { 1, 2, 3, 4 }, R(5, 6, 70, 80), 0.0f },
        { "input 7", { 1, 6, "7" }, KeyMode::luma, R(0, 0, 1920, 1080), { 1, 2, 3, 4 }, R(5, 6, 70, 80), 0.0f },
        { "input -1", { 1, -1, "0" }, KeyMode::luma, R(0, 0, 1920, 1080), { 1, 2, 3, 4 }, R(5, 6, 70, 80), 0.0f },
        { "no source", { 0, 0, "" }, KeyMode::luma, R(0, 0, 1920, 1080), { 1, 2, 3, 4 }, R(5, 6, 70, 80), 0.0f },
    };
    // Box edges are fractions of the frame: 0.25 x 1920 = 480 and 0.25 x 1080 = 270, with 0.5 of
    // each side giving 960 x 540. The radius of 0.2 applies to half the box's height, 0.2 x 270 =
    // 54.
    input.luma_box_edge_x.set(0.25f);
    input.luma_box_edge_y.set(0.25f);
    input.luma_box_edge_width.set(0.5f);
    input.luma_box_edge_height.set(0.5f);
    input.luma_box_edge_corner_radius.set(0.2f);
    // The chroma box differs from the luma box in its origin, 0.1 x 1920 = 192 and 0.1 x 1080 =
    // 108, so a reset that read the wrong box would show. No chroma radius is set and the corners
    // are expected to be 0.
    input.chroma_box_edge_x.set(0.1f);
    input.chroma_box_edge_y.set(0.1f);
    input.chroma_box_edge_width.set(0.5f);
    input.chroma_box_edge_height.set(0.5f);
    int resets = 0;
    // The connection is declared after the counter it captures, so it is cut before the counter
    // goes out of scope.
    sigslot::scoped_connection counting = selection.transformReset.connect([&] { ++resets; });
    for (const auto& c : cases)
    {
        input.key_mode.set(c.mode);
        source(c.source.kind, c.source.id, c.source.text);
        LumaraValues::TransformInfo t;
        t.frame = c.frame;
        // Values that no reset would compute, so a kept rectangle can be told from a newly fitted
        // one.
        t.crop = { 1, 2, 3, 4 };
        t.placement = R(5, 6, 70, 80);
        // The 9 must go in each row, even where both rectangles are kept: corners become 0 except
        // for the luma box's 54.
        t.corners = 9.0f;
        selection.overlay.transform.set(t);
        resets = 0;
        // triggerClick only posts the click, so nothing has changed until the pump below has run.
        panel->resetButton.triggerClick();
        pumpFor(10);
        const auto after = selection.overlay.transform.get();
        EXPECT_EQ(after.crop, c.crop) << c.what;
        EXPECT_EQ(after.placement, c.placement) << c.what;
        EXPECT_EQ(after.corners, c.corners) << c.what;
        EXPECT_EQ(after.frame, c.frame) << c.what;
        // The signal fires once per click, also when the source gives no rectangle to fit.
        EXPECT_EQ(resets, 1) << c.what;
    }
}

TEST_F(OverlayEditor, TransitionTimeStepsTypesAndClampsInSeconds)
{
    source(3, 0, "logo.png"); // an empty source leaves the time no height
    auto& ms = selection.overlay.fade_ms;
    auto& spinner = *panel->transitionSpinner;
    // The model holds milliseconds while the field shows seconds with one decimal, so 500 reads
    // 0.5.
    EXPECT_EQ(ms.get(), 500);
    EXPECT_EQ(spinner.value().getText(), "0.5");
    EXPECT_EQ(spinner.pixelsPerStep, 8);

    // 16 pixels to the right on the caption through the peer: two steps.
    auto& peer = *host.getPeer();
    // The peer takes window coordinates, so the caption's centre is converted to the host's space
    // first.
    auto at = host.getLocalPoint(&spinner.caption(), spinner.caption().getLocalBounds().getCentre()).toFloat();
    const int left = juce::ModifierKeys::leftButtonModifier;
    // A move without a button comes before the press, so that JUCE already has the mouse over the
    // caption when the drag starts.
    sendMouse(peer, at, 0);
    sendMouse(peer, at, left);
    // Four moves of 4 pixels make 16, which at 8 pixels a step is two steps of 100 ms: 500 becomes
    // 700.
    for (int i = 0; i < 4; ++i)
    {
        at += juce::Point<float>(4.0f, 0.0f);
        sendMouse(peer, at, left);
    }
    sendMouse(peer, at, 0);
    pumpFor(20);
    EXPECT_EQ(ms.get(), 700);
    EXPECT_EQ(spinner.value().getText(), "0.7");

    const struct
    {
        const char* typed;
        // The filter works while typing: the second 5 of 2.55 is refused, and so is the x. Dots
        // alone pass the filter, but are read as 0 on return.
        const char* kept; // after the editor's filter
        // Clamping happens on return, not while typing: 12 stays in the field as 12000 ms until it
        // is committed, then becomes 10000 and is shown as 10.0.
        int value;
        const char* shown;
    } cases[] = {
        { "2.5", "2.5", 2500, "2.5" }, { "2.55", "2.5", 2500, "2.5" }, { "12", "12", 10000, "10.0" },
        { "x", "", 0, "0.0" },         { "0.05", "0.0", 0, "0.0" },    { "...", "...", 0, "0.0" },
    };
    for (const auto& c : cases)
    {
        // Each row starts from 500, so that a result of 0 is a change made by this row and not
        // left over from the one before.
        ms.set(500);
        auto& field = spinner.value();
        host.click(host.getLocalPoint(&field, field.getLocalBounds().getCentre()));
        // The editor exists only once the click has opened the field for typing; without it the
        // lines below would dereference null.
        auto* editor = field.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr) << c.typed;
        // With the old text selected, the first character that is typed replaces it.
        editor->selectAll();
        for (auto ch : juce::String(c.typed))
            key(juce::KeyPress(static_cast<int>(ch), 0, ch));
        EXPECT_EQ(editor->getText(), c.kept) << c.typed;
        key(juce::KeyPress(juce::KeyPress::returnKey));
        pumpFor(20);
        EXPECT_EQ(ms.get(), c.value) << c.typed;
        EXPECT_EQ(field.getText(), c.shown) << c.typed;
    }
}

TEST_F(OverlayEditor, CutDisablesTheTimeFadeEnablesItAndAConsoleChangeOnlyMovesTheBox)
{
    source(3, 0, "logo.png");
    auto& box = panel->transitionTypeBox;
    auto& spinner = *panel->transitionSpinner;
    EXPECT_EQ(box.getSelectedId(), 1);
    EXPECT_TRUE(spinner.isEnabled());
    // Notifying synchronously runs the panel's handler inside this call, so the model and the
    // spinner can be checked at once. Id 1 is FADE and id 2 is CUT.
    box.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_FALSE(selection.overlay.fade_enable.get());
    EXPECT_FALSE(spinner.isEnabled());
    EXPECT_FALSE(spinner.value().isVisible());
    EXPECT_FALSE(spinner.caption().isVisible());
    // Icon and outline still drawn.
    const auto cut = drawing::snapshot(spinner);
    testing_support::keepScreenshot(cut, "overlay-cut-spinner.png");
    // Counts pixels close to the dark grey instead of probing fixed spots, because antialiasing
    // softens thin lines; more than 20 hits show that something is still painted with both texts
    // hidden.
    int dark = 0;
    for (int y = 0; y < cut.getHeight(); ++y)
        for (int x = 0; x < cut.getWidth(); ++x)
            dark += drawing::near(cut.getPixelAt(x, y), 0xff363636, 20) ? 1 : 0;
    EXPECT_GT(dark, 20);
    box.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_TRUE(selection.overlay.fade_enable.get());
    EXPECT_TRUE(spinner.isEnabled());
    EXPECT_TRUE(spinner.value().isVisible());

    struct Listener : juce::ComboBox::Listener
    {
        int changes = 0;
        void comboBoxChanged(juce::ComboBox*) override { ++changes; }
    } listener;
    box.addListener(&listener);
    // Now the change comes from the model. The box has to follow it without notifying, or its
    // handler would write the model's own change back.
    selection.overlay.fade_enable.set(false);
    // Combo box notifications can also be asynchronous, so the pump gives a stray one time to
    // arrive before the count is checked.
    pumpFor(20);
    EXPECT_EQ(box.getSelectedId(), 2);
    EXPECT_FALSE(spinner.isEnabled());
    EXPECT_EQ(listener.changes, 0);
    // The listener lives on this function's stack while the box lasts until TearDown, so it must
    // be taken off here.
    box.removeListener(&listener);
}

TEST_F(OverlayEditor, RowsOfEitherSourceStateAndTheSourceName)
{
    // The tab in the name is a control character that the label must not show as such; the first
    // row expects the replacement character U+FFFD in its place.
    model().videoSources[1].name.set("CAM\t2");
    const struct
    {
        const char* what;
        MultiLayerSource source;
        // A source counts as empty when no file name is left after the last separator, as with
        // "media/". Input 9 has no name to show, yet it is still a set source.
        bool empty;
        // The first row's literal is split before the 2 because a hex escape takes in every hex
        // digit that follows, and \xbd2 would be a single escape.
        const char* name;
    } cases[] = {
        { "input 2",
          { 1, 1, "2" },
          false,
          "CAM\xef\xbf\xbd"
          "2" },
        { "input 9", { 1, 8, "9" }, false, "" },
        { "image under a Windows path", { 3, 0, "C:\\media\\logo.png" }, false, "logo.png" },
        { "a folder only", { 3, 0, "media/" }, true, "" },
        { "nothing", { 0, 0, "" }, true, "" },
    };
    for (const auto& c : cases)
    {
        source(c.source.kind, c.source.id, c.source.text);
        // The height asked for is the same in either state, so changing the source does not resize
        // the panel.
        EXPECT_EQ(panel->contentHeight.get(), 220) << c.what;
        EXPECT_EQ(panel->selectSourceButton->isVisible(), c.empty) << c.what;
        EXPECT_EQ(panel->dropTarget->isVisible(), c.empty) << c.what;
        EXPECT_EQ(panel->adjustButton.isVisible(), !c.empty) << c.what;
        if (!c.empty)
        {
            // The juce::String constructor for plain char text expects ASCII, so the UTF-8 bytes
            // are decoded explicitly.
            EXPECT_EQ(panel->sourceLabel.getText(), juce::String::fromUTF8(c.name)) << c.what;
        }
    }

    // Set: name row, SIZE AND POSITION, ADJUST | RESET, TRANSITION, FADE | time:
    // 179 of 220 with the two 9-pixel margins.
    source(3, 0, "logo.png");
    testing_support::keepScreenshot(grabDrawn(host), "overlay-panel-image.png");
    EXPECT_EQ(panel->sourceLabel.getBounds(), R(26, 9, 206, 27));
    EXPECT_EQ(panel->sizeLabel.getBounds(), R(0, 43, 232, 20));
    EXPECT_EQ(panel->sizeSeparator->getBounds(), R(0, 63, 232, 1));
    // The 5-pixel gap leaves 227 for two buttons; ADJUST gets 113 and RESET takes the odd pixel
    // with 114.
    EXPECT_EQ(panel->adjustButton.getBounds(), R(0, 71, 113, 27));
    EXPECT_EQ(panel->resetButton.getBounds(), R(118, 71, 114, 27));
    EXPECT_EQ(panel->transitionLabel.getBounds(), R(0, 109, 232, 20));
    EXPECT_EQ(panel->transitionTypeBox.getBounds(), R(0, 141, 127, 29));
    EXPECT_EQ(panel->transitionSpinner->getBounds(), R(147, 141, 85, 29));
    // The last row ends at 141 + 29 = 170. Less the top margin that is 161 pixels of rows, and
    // with both margins the 179 named above.
    EXPECT_EQ(panel->transitionSpinner->getBottom() - 9, 161);

    // Empty: 29 + 40 + 125 = 194 of 202; the transition rows get nothing.
    source(0, 0, "");
    EXPECT_EQ(panel->selectSourceButton->getBounds(), R(0, 9, 232, 29));
    EXPECT_EQ(panel->orLabel.getBounds(), R(0, 38, 232, 40));
    // The rows follow without gaps: 9 + 29 = 38, then 38 + 40 = 78. The 202 is the panel's 220
    // less its two margins.
    EXPECT_EQ(panel->dropTarget->getBounds(), R(0, 78, 232, 125));
    EXPECT_EQ(panel->transitionLabel.getHeight(), 0);
    EXPECT_EQ(panel->transitionTypeBox.getHeight(), 0);
    EXPECT_EQ(panel->transitionSpinner->getHeight(), 0);
    testing_support::keepScreenshot(grabDrawn(host), "overlay-panel-empty.png");

    // Hidden, or no overlay: the empty state, the model left alone.
    source(3, 0, "logo.png");
    selection.index.set(-1);
    EXPECT_TRUE(panel->dropTarget->isVisible());
    // The index is restored first, so that the next empty state can only come from hiding the
    // panel.
    selection.index.set(2);
    panel->shown.set(false);
    EXPECT_FALSE(panel->isVisible());
    // isVisible reports a component's own flag and not that of its parents, so this can be true
    // inside a hidden panel.
    EXPECT_TRUE(panel->dropTarget->isVisible());
    EXPECT_EQ(selection.overlay.source.get().text, "logo.png");
}

TEST_F(OverlayEditor, TheDropAreaTakesLibraryImagesOnlyAndDrawsItsHover)
{
    std::vector<std::pair<int, juce::String>> asked;
    sigslot::scoped_connection log = dropped.connect(
        [&](const std::pair<int, juce::String>& p) { asked.push_back(p); });
    auto& drop = *panel->dropTarget;
    // Serves as the drag's source component, so that the details carry a live one.
    juce::Component elsewhere;
    const auto details = [&](const juce::var& description) {
        return juce::DragAndDropTarget::SourceDetails(description, &elsewhere, {});
    };
    const struct
    {
        juce::var description;
        // The prefix must match in case and the extension need not: logo.PNG is taken, lmrmedia#
        // is not. Other media types, plain names and descriptions that are not text are refused.
        bool taken;
    } cases[] = {
        { "LMRMEDIA#logo.PNG", true },  { "LMRMEDIA#a.jpeg", true },    { "LMRMEDIA#clip.mp4", false },
        { "LMRMEDIA#song.wav", false }, { "lmrmedia#logo.png", false }, { "logo.png", false },
        { juce::var(7), false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(drop.isInterestedInDragSource(details(c.description)), c.taken) << c.description.toString();
        // JUCE calls this only for items the target has shown interest in. Calling it for refused
        // ones too checks that the area tests the item again for itself.
        drop.itemDragEnter(details(c.description));
        EXPECT_EQ(drop.getHoverName().isNotEmpty(), c.taken) << c.description.toString();
        drop.itemDragExit(details(c.description));
    }
    // A refused item that is dropped all the same must not reach the signal.
    drop.itemDropped(details("LMRMEDIA#clip.mp4"));
    EXPECT_TRUE(asked.empty());
    drop.itemDragEnter(details("LMRMEDIA#logo.PNG"));
    EXPECT_EQ(drop.getHoverName(), "logo.PNG");
    const auto hover = drawing::snapshot(drop);
    testing_support::keepScreenshot(hover, "overlay-drop-hover.png");
    EXPECT_EQ(drawing::argbAt(hover, 10, 10), 0xff6c6c6cu);
    // The dashed outline's top edge: 2 on, 2 off, in the text's colour.
    int on = 0, off = 0;
    // The 32 pixels from 8 to 39 hold about 16 of each kind in a pattern of 2 on and 2 off; asking
    // for more than 10 leaves room for blurred dash ends. The conditional yields the chosen
    // counter itself, so the increment applies to it.
    for (int x = 8; x < 40; ++x)
        (drawing::near(hover.getPixelAt(x, 0), 0xffb7b7b7, 40) ? on : off)++;
    EXPECT_GT(on, 10);
    EXPECT_GT(off, 10);
    drop.itemDropped(details("LMRMEDIA#logo.PNG"));
    EXPECT_EQ(asked, (std::vector<std::pair<int, juce::String>> { { 2, "logo.PNG" } }));
    // The drop ends the hover by itself; no drag exit is sent after it.
    EXPECT_TRUE(drop.getHoverName().isEmpty());
}

// Puts the display on a scaled preview and links the selection to the console's first overlay, so
// an edit made with the mouse travels from the frame through the selection and the model to the
// fake console.
class OverlayAdjust : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        LumaraConsoleRig::SetUp();
        host.setLookAndFeel(&look);
        ASSERT_TRUE(host.showOnDisplay());
        host.addAndMakeVisible(preview);
        preview.setBounds(0, 0, 1920, 1080);
        // Scaling comes before the shift, so the 20 pixels are window pixels: 1920 x 1080 becomes
        // 768 x 432 at 20, 20.
        preview.setTransform(juce::AffineTransform::scale(0.4f).translated(20.0f, 20.0f));
        display = std::make_unique<OverlayDisplay>(selection, clock);
        preview.addAndMakeVisible(*display);
        bind();
        // As the Scene Builder binds a selected overlay.
        auto& from = model().overlays[0];
        // The links carry changes of the selection to the model, which the drag test relies on.
        // They need the bound model and so come after bind.
        chain(from.transform, selection.overlay.transform, &links);
        chain(from.transform_hold, selection.overlay.transform_hold, &links);
        selection.index.set(0);
        display->shown.set(true);
    }
    void TearDown() override
    {
        // The links go first, so that nothing changed while the rest is taken down reaches the
        // model through them.
        links.clear();
        display.reset();
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
        LumaraConsoleRig::TearDown();
    }

    LumaraLookAndFeel look;
    lumara_ui_test::HandlesHostWindow host { 0xff101820, 808, 470 };
    juce::Component preview;
    ManualClock clock;
    OverlaySceneWithIndex selection;
    std::unique_ptr<OverlayDisplay> display;
    std::vector<sigslot::scoped_connection> links;
};

TEST_F(OverlayAdjust, AdjustShowsTheEditorAndTheSafeAreaAndOffRemovesBothAtOnce)
{
    EXPECT_FALSE(display->transformEditor->isShown.get());
    selection.editing.set(true);
    EXPECT_TRUE(display->transformEditor->isShown.get());
    // The snapshot is in the display's own 1920 x 1080 coordinates, so the probes are not affected
    // by the 0.4 scale.
    const auto on = drawing::snapshot(*display);
    const juce::uint32 yellow = 0xffffdf37;
    const struct
    {
        // Opposite sides mirror each other: 1919 - 98 = 1821 and 1079 - 56 = 1023. The misses at
        // 70 and 130 bound the left tick, which covers 76 to 122, and the one at 130, 300 shows
        // that the tick sits only at the side's middle.
        int x, y;
        bool yellowThere;
    } probes[] = {
        { 98, 300, true },   { 300, 56, true },    { 1821, 300, true }, { 300, 1023, true }, // the frame's sides
        { 76, 540, true },   { 1844, 540, true },  { 960, 34, true },   { 960, 1046, true }, // ticks outside
        { 122, 540, true },  { 960, 80, true },                                              // ticks inside
        { 70, 540, false },  { 960, 28, false },   { 130, 540, false }, { 960, 88, false },
        { 130, 300, false }, { 1850, 540, false },
    };
    for (const auto& p : probes)
        EXPECT_EQ(drawing::near(on.getPixelAt(p.x, p.y), yellow, 2), p.yellowThere) << p.x << ", " << p.y;
    testing_support::keepScreenshot(grabDrawn(host), "overlay-adjust.png");

    // Snap guides in red while the editor has them.
    juce::Path guide;
    // The guide covers x from 400 to 404 over the full height, so the probe at 401, 700 lies
    // inside it and away from the yellow lines.
    guide.addRectangle(400.0f, 0.0f, 4.0f, 1080.0f);
    display->transformEditor->snapGuides.set(guide);
    EXPECT_EQ(drawing::argbAt(drawing::snapshot(*display), 401, 700), 0xffff0000u);

    selection.editing.set(false);
    EXPECT_FALSE(display->transformEditor->isShown.get());
    const auto off = drawing::snapshot(*display);
    EXPECT_EQ(off.getPixelAt(96, 540).getAlpha(), 0);
    EXPECT_EQ(drawing::argbAt(off, 401, 700), 0xffff0000u) << "the guide stays while the editor has it";
    // A reset brings the editor back to cropping.
    display->transformEditor->cropType.set(TransformEditCropType::Stretch);
    selection.transformReset();
    EXPECT_EQ(display->transformEditor->cropType.get(), TransformEditCropType::Crop);
}

TEST_F(OverlayAdjust, AFrameDraggedThroughThePeerReachesTheConsoleOnceAtRelease)
{
    // Only the placement is replaced in a copy of the current transform; the other fields keep
    // their values.
    auto t = selection.overlay.transform.get();
    t.placement = R(480, 270, 960, 540);
    selection.overlay.transform.set(t);
    // Setting the placement sends a message of its own. It has to arrive before the log is
    // cleared, or it would be counted as part of the drag.
    ASSERT_TRUE(awaitSent("/show/OverlayFiles/1/transform", 1));
    osc.clearLog();
    selection.editing.set(true);
    pumpFor(100); // the frame body's delayed build
    // The display runs on the test's own clock, which is moved on by hand here, separately from
    // the real time spent pumping.
    clock.advance(100);
    pumpFor(50);
    auto& body = *display->transformEditor->positioner;
    auto& peer = *host.getPeer();
    // The conversion includes the preview's transform: a frame centred at 960, 540 is grabbed at
    // 960 x 0.4 + 20 = 404 and 540 x 0.4 + 20 = 236 in the window.
    auto at = host.getLocalPoint(&body, body.getLocalBounds().getCentre()).toFloat();
    const int left = juce::ModifierKeys::leftButtonModifier;
    sendMouse(peer, at, 0);
    sendMouse(peer, at, left);
    // Five moves add up to 40, 20 in the window, which is 100, 50 in the preview at 0.4. The test
    // asks only that the placement has changed, not for an exact value.
    for (int i = 0; i < 5; ++i)
    {
        at += juce::Point<float>(8.0f, 4.0f);
        sendMouse(peer, at, left);
        pumpFor(10);
    }
    EXPECT_TRUE(model().overlays[0].transform_hold.get()) << "held while dragged";
    // The model already follows the mouse during the drag; it is the hold that keeps the transform
    // from being sent.
    EXPECT_NE(model().overlays[0].transform.get().placement, R(480, 270, 960, 540));
    pumpFor(100);
    EXPECT_TRUE(sent("/show/OverlayFiles/1/transform").empty()) << "nothing sent during the drag";
    sendMouse(peer, at, 0);
    ASSERT_TRUE(awaitSent("/show/OverlayFiles/1/transform", 1));
    // Waiting on after the first message gives a second one time to appear, so that the count of
    // exactly one means something.
    pumpFor(100);
    EXPECT_EQ(sent("/show/OverlayFiles/1/transform").size(), 1u);
    EXPECT_FALSE(model().overlays[0].transform_hold.get());
    testing_support::keepScreenshot(grabDrawn(host), "overlay-dragged.png");
}

} // namespace
