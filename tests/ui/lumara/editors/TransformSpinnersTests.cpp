// The scene editors' spinners: caption drags and typing on the display
// through the peer (also under a decimal-comma locale), the transform
// fields' limits on the canvas headless, the link button and the hover
// outline on snapshots.
#include "ui/lumara/editors/Spinner.h"
#include "ui/lumara/editors/TransformPositioner.h"
#include "ui/lumara/editors/TransformEditor.h"
#include "ui/lumara/editors/TransformSpinners.h"

#include "tests/support/CommaLocale.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;
using Transform = LumaraValues::TransformInfo;

// Passed to sendMouse as the buttons held down; 0 in its place means none, so a change from 0 to
// left is a press and from left to 0 a release.
constexpr int left = juce::ModifierKeys::leftButtonModifier;

// Sets placement, crop and source frame and leaves the other fields at their defaults. Placement
// is in canvas pixels and crop in source pixels, so placement size over crop size is the scale at
// which the layer is shown.
Transform transformOf(juce::Rectangle<int> placement, juce::Rectangle<float> crop,
                      juce::Rectangle<int> source = kFullFrame())
{
    Transform t;
    t.placement = placement;
    t.crop = crop;
    t.frame = source;
    return t;
}

// A layer of 800 x 450 at (100, 100) showing its source's top-left 1:1.
Transform smallLayer()
{
    // Both sizes are 800 x 450, so the scale is 1. At (100, 100) the layer has 1020 px of canvas
    // free on its right and 530 px below, enough for a 20 px change in any direction.
    return transformOf({ 100, 100, 800, 450 }, { 0, 0, 800, 450 });
}

// Relies on the order in which a spinner adds its children: the caption is child 0 and the value
// label child 1. A new child put in front of them would send every drag and click here to the
// wrong part.
juce::Component& caption(juce::Component& spinner)
{
    return *spinner.getChildComponent(0);
}
juce::Label& value(juce::Component& spinner)
{
    return *dynamic_cast<juce::Label*>(spinner.getChildComponent(1));
}

// Gives each test a real window, so that mouse and key events pass through the peer and the usual
// hit testing and focus handling. Helpers take points in a component's own space and turn them
// into the host's.
class SpinnersOnDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        host.setLookAndFeel(&look);
        // A fatal failure here makes gtest skip the test body, which would otherwise dereference a
        // null peer.
        ASSERT_TRUE(host.showOnDisplay());
        // Lies clear of all bounds the tests give their spinners. It is where the pointer rests
        // after a drag and what gets clicked to take the focus from an open editor.
        host.addAndMakeVisible(elsewhere);
        elsewhere.setBounds(600, 300, 60, 30);
    }
    void TearDown() override
    {
        // Children leave first, then the look is unset, so that nothing in the window still refers
        // to it when the fixture's members are destroyed.
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
    }

    void add(juce::Component& c, juce::Rectangle<int> bounds = { 40, 40, 120, 24 })
    {
        host.addAndMakeVisible(c);
        c.setBounds(bounds);
    }
    // Mouse events for the peer are given relative to the host window, not to the component under
    // the pointer.
    juce::Point<float> inPeer(juce::Component& c, juce::Point<int> p) { return host.getLocalPoint(&c, p).toFloat(); }
    // Press at from in c, move by each step with the button held, release.
    void drag(juce::Component& c, juce::Point<int> from, const std::vector<juce::Point<int>>& moves,
              const std::function<void()>& whilePressed = {})
    {
        // The first event has no button: it brings the pointer over c before the press. Moves are
        // relative and add up, so { 7, 0 } then { 1, 0 } ends 8 px right of the start. The release
        // comes at the last point reached, and the final event takes the pointer off c so that no
        // hover state is left for what follows.
        auto& peer = *host.getPeer();
        auto at = inPeer(c, from);
        testing_support::sendMouse(peer, at, 0);
        testing_support::sendMouse(peer, at, left);
        for (auto m : moves)
        {
            at += m.toFloat();
            testing_support::sendMouse(peer, at, left);
        }
        // Runs after the last move with the button still down, the one moment when a spinner's
        // dragging state can be seen as true. The default is an empty function, and calling that
        // would throw.
        if (whilePressed)
            whilePressed();
        testing_support::sendMouse(peer, at, 0);
        testing_support::sendMouse(peer, inPeer(elsewhere, { 5, 5 }), 0);
    }
    void dragCaption(juce::Component& spinner, const std::vector<juce::Point<int>>& moves)
    {
        drag(caption(spinner), caption(spinner).getLocalBounds().getCentre(), moves);
    }
    void click(juce::Component& c) { host.click(host.getLocalPoint(&c, c.getLocalBounds().getCentre())); }
    // Goes to the peer, which hands the key to whatever has the focus, so an editor must be open
    // before a test types.
    void key(const juce::KeyPress& k) { host.getPeer()->handleKeyPress(k); }
    void type(const juce::String& text)
    {
        // Each character serves both as key code and as text character; the text editor inserts
        // the latter.
        for (auto c : text)
            key(juce::KeyPress(static_cast<int>(c), 0, c));
    }

    // Declared before host and so destroyed after it: a look and feel must outlive the components
    // that use it.
    LumaraLookAndFeel look;
    window_testing::HostWindow host { 0xff101820, 800, 400 };
    juce::TextButton elsewhere { "elsewhere" };
};

// A move is divided by the pixels per step and truncated towards zero: 7 / 2 gives 3 and -5 / 2
// gives -2. Movement too small for a step is kept until it makes one, so 1 px twice steps once.
// Once a step is applied the count starts again from the pointer, so the odd pixel of 7 does not
// join the next one.
TEST_F(SpinnersOnDisplay, CaptionDragAppliesWholeStepsAndDropsTheRest)
{
    const struct
    {
        const char* what;
        std::vector<juce::Point<int>> moves;
        // Every value the changed signal reports, in order, not just the last. { 3 } therefore
        // also shows that three steps arrive as one change and not as 1, 2, 3; an empty list means
        // that no change was signalled.
        std::vector<int> values;
    } cases[] = {
        { "7 px at 2 px a step: three steps at once", { { 7, 0 } }, { 3 } },
        { "1 px: nothing", { { 1, 0 } }, {} },
        { "1 px twice: one step", { { 1, 0 }, { 1, 0 } }, { 1 } },
        { "the seventh pixel is dropped, not carried", { { 7, 0 }, { 1, 0 } }, { 3 } },
        { "leftwards steps down", { { -5, 0 } }, { -2 } },
        { "vertical movement is ignored", { { 0, 30 } }, {} },
    };
    for (const auto& c : cases)
    {
        Property_Base<int> v { 0 };
        IntSpinner spinner(v, "VAL", -100, 100);
        spinner.pixelsPerStep = 2;
        add(spinner);
        std::vector<int> seen;
        // Declared after seen, so the connection is cut before the vector it writes to is
        // destroyed.
        sigslot::scoped_connection watch = v.changed.connect([&](int x) { seen.push_back(x); });
        // A vector and not a bool, so that comparing it with one true also proves the callback ran
        // exactly once.
        std::vector<bool> draggingSeen;
        drag(caption(spinner), caption(spinner).getLocalBounds().getCentre(), c.moves,
             [&] { draggingSeen.push_back(spinner.dragging.get()); });
        EXPECT_EQ(seen, c.values) << c.what;
        EXPECT_EQ(draggingSeen, std::vector<bool> { true }) << c.what;
        EXPECT_FALSE(spinner.dragging.get()) << c.what << ": the release ends the drag";
        host.removeChildComponent(&spinner);
    }
}

TEST_F(SpinnersOnDisplay, DragFromTheValueDoesNotStepAndAClickThereOpensTheEditor)
{
    Property_Base<int> v { 7 };
    IntSpinner spinner(v, "VAL", 0, 100);
    add(spinner);
    // The label opens its editor on mouse up unless the mouse was dragged. 40 px of travel counts
    // as a drag, while the click further down has none, so the same label answers the two
    // differently.
    drag(value(spinner), { 10, 5 }, { { 20, 0 }, { 20, 0 } });
    EXPECT_EQ(v.get(), 7);
    EXPECT_FALSE(spinner.dragging.get());
    EXPECT_FALSE(value(spinner).isBeingEdited()) << "a drag is no click";
    click(value(spinner));
    EXPECT_TRUE(value(spinner).isBeingEdited());

    spinner.setEnabled(false);
    drag(caption(spinner), caption(spinner).getLocalBounds().getCentre(), { { 20, 0 } });
    EXPECT_EQ(v.get(), 7) << "disabled, the caption does not step";
    EXPECT_FALSE(spinner.dragging.get());
}

// The change expected is the distance times the field's step: 20 px at 0.005 gives 0.1 for a float
// field, 20 px at 0.5 gives 10 for corners, and the whole-pixel fields move by 20. Y and H are
// dragged sideways too, since vertical movement does not step.
TEST_F(SpinnersOnDisplay, EachFieldStepsItsOwnAmountPerPixel)
{
    // Each field is dragged 20 px right from a small layer with room on all sides.
    struct Fields
    {
        // Made anew for each case, so one field's drag cannot use up the room another needs. The
        // spinner is declared after it and is destroyed first, while the properties it was given
        // still exist.
        Property_Base<Transform> transform { smallLayer() };
        Property_Base<float> level { 1.0f };
        Property_Base<float> corners { 0.0f };
        Property_Base<bool> locked { false };
        Property_Base<int> x, y, w, h;
    };
    const struct
    {
        const char* what;
        std::function<std::unique_ptr<juce::Component>(Fields&)> make;
        // Reads the shared transform where the field edits one, not the field's own property, so
        // the test proves that the drag reached the layer.
        std::function<double(Fields&)> read;
        double change;
    } cases[] = {
        { "FloatSpinner 0.005", [](Fields& f) { return std::make_unique<FloatSpinner>(f.level, "L", 540.0f); },
          [](Fields& f) { return (double) f.level.get(); }, 0.1 },
        { "X 1", [](Fields& f) { return std::make_unique<XSpinner>(f.transform, f.x); },
          [](Fields& f) { return (double) f.transform.get().placement.getX(); }, 20 },
        { "Y 1", [](Fields& f) { return std::make_unique<YSpinner>(f.transform, f.y); },
          [](Fields& f) { return (double) f.transform.get().placement.getY(); }, 20 },
        { "W 1", [](Fields& f) { return std::make_unique<WSpinner>(f.transform, f.locked, f.w); },
          [](Fields& f) { return (double) f.transform.get().placement.getWidth(); }, 20 },
        { "H 1", [](Fields& f) { return std::make_unique<HSpinner>(f.transform, f.locked, f.h); },
          [](Fields& f) { return (double) f.transform.get().placement.getHeight(); }, 20 },
        { "corners 0.5",
          [](Fields& f) { return std::make_unique<TransformFloatingEditor::CornersSpinner>(f.transform, f.corners); },
          [](Fields& f) { return (double) f.transform.get().corners; }, 10 },
    };
    for (const auto& c : cases)
    {
        Fields fields;
        auto spinner = c.make(fields);
        add(*spinner);
        // Starting values differ, 100 for X and 1.0 for the level, so the difference is compared
        // and not the final value.
        const double before = c.read(fields);
        dragCaption(*spinner, { { 20, 0 } });
        EXPECT_NEAR(c.read(fields) - before, c.change, 1e-4) << c.what;
        host.removeChildComponent(spinner.get());
    }
}

// Runs every case twice, first in the locale as it is and then with a comma as the decimal sign.
// The expected texts keep the point in both passes: 125.00 must not turn into 125,00. Typed
// numbers are read as decimal despite a leading zero, so 0125 is 125 and not the octal 85.
TEST_F(SpinnersOnDisplay, TypedValuesAreReadAndLimitedAlsoUnderACommaLocale)
{
    struct Fields
    {
        Property_Base<Transform> transform { smallLayer() };
        Property_Base<float> level { 3.5f };
        Property_Base<float> corners { 0.0f };
        Property_Base<bool> locked { false };
        Property_Base<int> number { 50 }, x, w;
    };
    // The ways an edit ends. Return takes the typed text; a click elsewhere drops it, so 77 typed
    // over 3.50 leaves 3.5.
    enum Close
    {
        returnKey,
        escapeKey,
        clickElsewhere
    };
    const struct
    {
        const char* what;
        // Each case fills one of the two makers and leaves the other empty. Spinner<int> and
        // Spinner<float> are unrelated types, and allowedCharacters has to be set before the
        // pointer is reduced to a plain Component.
        std::function<std::unique_ptr<Spinner<int>>(Fields&)> makeInt;
        std::function<std::unique_ptr<Spinner<float>>(Fields&)> makeFloat;
        // Runs once the spinner is in the window and before the editor opens, so the spinner has
        // to pick the change up from the transform.
        std::function<void(Fields&)> before;
        const char* typed;
        Close close;
        std::function<double(Fields&)> read;
        double expected;
        // Checked apart from the value, because the two can differ: corners of 12.5 are shown as
        // 12, and only after the editor has been opened and closed does the transform hold 12 as
        // well.
        const char* shown;
    } cases[] = {
        { "0125 and Return into a float field of maximum 540",
          {},
          [](Fields& f) { return std::make_unique<FloatSpinner>(f.level, "L", 540.0f); },
          {},
          "0125",
          returnKey,
          [](Fields& f) { return (double) f.level.get(); },
          125.0,
          "125.00" },
        { "typing then a click elsewhere restores the text",
          {},
          [](Fields& f) { return std::make_unique<FloatSpinner>(f.level, "L", 540.0f); },
          {},
          "77",
          clickElsewhere,
          [](Fields& f) { return (double) f.level.get(); },
          3.5,
          "3.50" },
        { "a float field beyond its maximum stops there",
          {},
          [](Fields& f) { return std::make_unique<FloatSpinner>(f.level, "L", 540.0f); },
          {},
          "9999",
          returnKey,
          [](Fields& f) { return (double) f.level.get(); },
          540.0,
          "540.00" },
        { "zero shows two decimals",
          {},
          [](Fields& f) { return std::make_unique<FloatSpinner>(f.level, "L", 540.0f); },
          {},
          "0",
          returnKey,
          [](Fields& f) { return (double) f.level.get(); },
          0.0,
          "0.00" },
        { "corners 12.5 show 12; opening and Escape set 12",
          {},
          [](Fields& f) { return std::make_unique<TransformFloatingEditor::CornersSpinner>(f.transform, f.corners); },
          [](Fields& f) {
              auto t = f.transform.get();
              t.corners = 12.5f;
              f.transform.set(t);
          },
          "",
          escapeKey,
          [](Fields& f) { return (double) f.transform.get().corners; },
          12.0,
          "12" },
        { "5 into W gives the least width, 10",
          [](Fields& f) { return std::make_unique<WSpinner>(f.transform, f.locked, f.w); },
          {},
          {},
          "5",
          returnKey,
          [](Fields& f) { return (double) f.transform.get().placement.getWidth(); },
          10.0,
          "10" },
        { "a non-number into W: 0, then the least width",
          [](Fields& f) { return std::make_unique<WSpinner>(f.transform, f.locked, f.w); },
          {},
          {},
          "abc",
          returnKey,
          [](Fields& f) { return (double) f.transform.get().placement.getWidth(); },
          10.0,
          "10" },
        { "a non-number into X: 0 on the canvas",
          [](Fields& f) { return std::make_unique<XSpinner>(f.transform, f.x); },
          {},
          {},
          "abc",
          returnKey,
          [](Fields& f) { return (double) f.transform.get().placement.getX(); },
          0.0,
          "0" },
        { "a non-number into a clamped int: its minimum",
          [](Fields& f) { return std::make_unique<IntSpinner>(f.number, "N", 5, 100); },
          {},
          {},
          "abc",
          returnKey,
          [](Fields& f) { return (double) f.number.get(); },
          5.0,
          "5" },
        { "a clamped int above its maximum",
          [](Fields& f) { return std::make_unique<IntSpinner>(f.number, "N", 5, 100); },
          {},
          {},
          "0250",
          returnKey,
          [](Fields& f) { return (double) f.number.get(); },
          100.0,
          "100" },
    };

    // Declared outside the loop so that the folder outlives the locale object that was given a
    // directory in it.
    const testing_support::TempFolder temp;
    const juce::File locales = juce::File(temp.path()).getChildFile("locales");
    locales.createDirectory();
    for (bool comma : { false, true })
    {
        std::unique_ptr<testing_support::CommaLocale> locale;
        if (comma)
        {
            // Held by a pointer local to the loop body, so it lasts for this pass and is set up
            // before any of the pass's spinners. An inactive locale is reported without stopping
            // the test, and the cases still run.
            locale = std::make_unique<testing_support::CommaLocale>(locales);
            EXPECT_TRUE(locale->isActive()) << "no comma locale: typing was checked in the C locale only";
        }
        for (const auto& c : cases)
        {
            const auto what = std::string(c.what) + (comma ? " (comma locale)" : "");
            Fields fields;
            std::unique_ptr<juce::Component> spinner;
            if (c.makeInt)
            {
                auto s = c.makeInt(fields);
                // Letters are let in so that "abc" reaches the parser; otherwise the non-number
                // cases would have nothing to type. Such text reads as 0, and the field's limit
                // then applies: 10 for W, 5 for the int field, 0 for X.
                s->allowedCharacters = "0123456789abc";
                spinner = std::move(s);
            }
            else
            {
                auto s = c.makeFloat(fields);
                s->allowedCharacters = "0123456789abc";
                spinner = std::move(s);
            }
            add(*spinner);
            if (c.before)
                c.before(fields);
            click(value(*spinner));
            // Fatal, since there is no text editor to fetch from the label when it is not being
            // edited.
            ASSERT_TRUE(value(*spinner).isBeingEdited()) << what;
            auto* editor = value(*spinner).getCurrentTextEditor();
            ASSERT_NE(editor, nullptr);
            // Typing has to replace the old text. Without the selection, 5 would be added to the
            // width already shown.
            editor->selectAll();
            type(c.typed);
            if (c.close == returnKey)
                key(juce::KeyPress(juce::KeyPress::returnKey));
            else if (c.close == escapeKey)
                key(juce::KeyPress(juce::KeyPress::escapeKey));
            else
                click(elsewhere);
            // A closing text editor tells its label through posted messages, so the loop has to
            // run before the value and the text are read.
            pumpFor(50);
            EXPECT_FALSE(value(*spinner).isBeingEdited()) << what;
            EXPECT_NEAR(c.read(fields), c.expected, 1e-4) << what;
            EXPECT_EQ(value(*spinner).getText(), juce::String(c.shown)) << what;
            host.removeChildComponent(spinner.get());
        }
    }
}

// With the lock on, the other side is worked out from the size asked for, and each side is then
// cut at the canvas. 800 x 450 at x 1000 set to 1200 wide gives 1200 * 450 / 800 = 675 high, while
// the width stops at 1920 - 1000 = 920. Without the lock the scale stays and the crop changes: 400
// x 225 showing 800 x 450 is half scale, so a height of 300 shows 600 of the source.
TEST(TransformSpinners, WidthAndHeightFollowTheLockTheSourceAndTheCanvas)
{
    const juce::Rectangle<float> fullCrop { 0, 0, 1920, 1080 };
    const struct
    {
        const char* what;
        Transform start;
        bool locked;
        // Chooses the field that gets the new value: true for the width, false for the height.
        bool width;
        int set;
        juce::Rectangle<int> placement;
        juce::Rectangle<float> crop;
    } cases[] = {
        { "locked full frame to width 960",
          transformOf(kFullFrame(), fullCrop),
          true,
          true,
          960,
          { 0, 0, 960, 540 },
          fullCrop },
        { "locked at x 1000 widened to 1200: cut at the right edge, height kept",
          transformOf({ 1000, 100, 800, 450 }, fullCrop),
          true,
          true,
          1200,
          { 1000, 100, 920, 675 },
          fullCrop },
        { "locked low on the canvas: the height is cut where it leaves it",
          transformOf({ 1000, 700, 800, 450 }, fullCrop),
          true,
          true,
          1200,
          { 1000, 700, 920, 380 },
          fullCrop },
        { "locked full frame to height 540",
          transformOf(kFullFrame(), fullCrop),
          true,
          false,
          540,
          { 0, 0, 960, 540 },
          fullCrop },
        { "locked below the least width: 10 wide",
          transformOf(kFullFrame(), fullCrop),
          true,
          true,
          5,
          { 0, 0, 10, 6 },
          fullCrop },
        { "unlocked full frame 1:1 cannot widen", transformOf(kFullFrame(), fullCrop), false, true, 2000, kFullFrame(),
          fullCrop },
        { "unlocked widening reveals more source at the same scale",
          smallLayer(),
          false,
          true,
          1000,
          { 100, 100, 1000, 450 },
          { 0, 0, 1000, 450 } },
        { "unlocked widening stops at the source's right edge",
          smallLayer(),
          false,
          true,
          3000,
          { 100, 100, 1820, 450 },
          { 0, 0, 1820, 450 } },
        { "unlocked narrowing crops", smallLayer(), false, true, 400, { 100, 100, 400, 450 }, { 0, 0, 400, 450 } },
        { "unlocked at half scale: the crop grows twice the frame",
          transformOf({ 100, 100, 400, 225 }, { 0, 0, 800, 450 }),
          false,
          false,
          300,
          { 100, 100, 400, 300 },
          { 0, 0, 800, 600 } },
        { "unlocked height stops at the canvas bottom",
          smallLayer(),
          false,
          false,
          2000,
          { 100, 100, 800, 980 },
          { 0, 0, 800, 980 } },
        // A frame of no size from the console: nothing to scale by, nothing stored.
        { "locked, zero-wide frame",
          transformOf({ 10, 10, 0, 100 }, fullCrop),
          true,
          true,
          500,
          { 10, 10, 0, 100 },
          fullCrop },
        { "locked, zero-high frame",
          transformOf({ 10, 10, 100, 0 }, fullCrop),
          true,
          false,
          500,
          { 10, 10, 100, 0 },
          fullCrop },
        { "unlocked, zero-wide frame",
          transformOf({ 10, 10, 0, 100 }, fullCrop),
          false,
          false,
          500,
          { 10, 10, 0, 100 },
          fullCrop },
        { "unlocked, zero-wide crop",
          transformOf({ 10, 10, 100, 100 }, { 0, 0, 0, 100 }),
          false,
          true,
          500,
          { 10, 10, 100, 100 },
          { 0, 0, 0, 100 } },
    };
    for (const auto& c : cases)
    {
        Property_Base<Transform> transform { c.start };
        Property_Base<bool> locked { c.locked };
        Property_Base<int> w, h;
        // Both fields share one transform, though a case sets just one of them. The checks on w
        // and h below show that the field left alone follows as well.
        WSpinner width(transform, locked, w);
        HSpinner height(transform, locked, h);
        if (c.width)
            width.SetValue(c.set);
        else
            height.SetValue(c.set);
        EXPECT_EQ(transform.get().placement, c.placement) << c.what;
        EXPECT_EQ(transform.get().crop, c.crop) << c.what;
        // The source's size is an input to the limits, so a resize must leave it as it was.
        EXPECT_EQ(transform.get().frame, c.start.frame) << c.what;
        EXPECT_EQ(w.get(), c.placement.getWidth()) << c.what << ": the field follows the transform";
        EXPECT_EQ(h.get(), c.placement.getHeight()) << c.what;
    }
}

// The allowed range depends on whether the frame fits. A side of 800 may start anywhere from 0 to
// 1920 - 800 = 1120. A side of 2000 is wider than the canvas and must keep covering it, so it may
// start from 1920 - 2000 = -80 to 0. One that fits exactly can only be at 0.
TEST(TransformSpinners, PositionKeepsTheFrameOnTheCanvas)
{
    const struct
    {
        juce::Rectangle<int> placement;
        bool horizontal;
        int set;
        int expected;
    } cases[] = {
        { kFullFrame(), true, 100, 0 },
        { kFullFrame(), true, -50, 0 },
        { { 0, 0, 2000, 1080 }, true, -200, -80 },
        { { 0, 0, 2000, 1080 }, true, 10, 0 },
        { { 0, 0, 2000, 1080 }, true, -40, -40 },
        { { 0, 0, 800, 450 }, true, 1500, 1120 },
        { { 0, 0, 800, 450 }, true, -5, 0 },
        { { 0, 0, 800, 450 }, false, 900, 630 },
        { kFullFrame(), false, 5, 0 },
        { { 0, 0, 800, 1200 }, false, -500, -120 },
        // No size: the constrainer leaves such a frame where it is put.
        { { 0, 0, 0, 450 }, true, 5000, 5000 },
    };
    for (const auto& c : cases)
    {
        // Crop, source size and corners get values of their own, so that comparing the whole
        // transform shows any field a move changed by mistake.
        auto start = transformOf(c.placement, { 3, 4, 5, 6 }, { 0, 0, 640, 480 });
        start.corners = 7;
        Property_Base<Transform> transform { start };
        Property_Base<int> x, y;
        // Both fields are made for every case. They are different classes, so the choice between
        // them below needs the cast to their common base, Spinner<int>.
        XSpinner xs(transform, x);
        YSpinner ys(transform, y);
        (c.horizontal ? static_cast<Spinner<int>&>(xs) : ys).SetValue(c.set);
        auto expected = start;
        if (c.horizontal)
            expected.placement.setX(c.expected);
        else
            expected.placement.setY(c.expected);
        EXPECT_EQ(transform.get(), expected) << c.placement.toString() << " set to " << c.set;
        EXPECT_EQ((c.horizontal ? x : y).get(), c.expected);
    }
}

// Feeds the two size fields transforms that no user could set by hand and checks what they store.
// The seed is fixed, so a failing index names the same input on every run.
TEST(TransformSpinners, RandomConsoleTransformsNeverStoreANonFiniteOrOffCanvasField)
{
    std::mt19937 random(73);
    // Edges of the valid range and extremes at which sums such as x + width leave the range of
    // int.
    const int specials[] = {
        0, -1, 1, 10, 1920, 1080, -100000, 100000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()
    };
    const float floats[] = { 0.0f,
                             -5.0f,
                             1.0f,
                             1e30f,
                             -1e30f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity() };
    const auto anInt = [&] {
        // One draw in three is a special value; the others lie from -1000 to 2999. The cast comes
        // before the subtraction because the generator's result is unsigned: a draw of 250 has to
        // give -750 and not wrap round.
        return random() % 3 == 0 ? specials[random() % std::size(specials)] : (int) (random() % 4000) - 1000;
    };
    const auto aFloat = [&] {
        return random() % 3 == 0 ? floats[random() % std::size(floats)] : (float) (random() % 4000) - 1000.0f;
    };
    // One pair of fields, each transform reaching them as the console's
    // reports do. Fields made anew for each would leave every label's change
    // note queued for the message loop: two a field, 200,000 in all.
    Property_Base<Transform> transform;
    Property_Base<bool> locked;
    Property_Base<int> w, h;
    WSpinner widthField(transform, locked, w);
    HSpinner heightField(transform, locked, h);
    for (int i = 0; i < 100000; ++i)
    {
        Transform t;
        // A braced list is evaluated from left to right, which keeps the order of the draws, and
        // so the inputs, the same everywhere.
        t.placement = { anInt(), anInt(), anInt(), anInt() };
        t.frame = { anInt(), anInt(), anInt(), anInt() };
        t.crop = { aFloat(), aFloat(), aFloat(), aFloat() };
        // Taken from the input: a crop that arrives as NaN or infinity is not held against the
        // field, but a finite one must never become non-finite.
        const bool finiteCrop = std::isfinite(t.crop.getX()) && std::isfinite(t.crop.getY())
                                && std::isfinite(t.crop.getWidth()) && std::isfinite(t.crop.getHeight());
        transform.set(t);
        locked.set(random() % 2 == 0);
        const int side = anInt();
        const bool width = random() % 2 == 0;
        if (width)
            widthField.SetValue(side);
        else
            heightField.SetValue(side);
        const auto& r = transform.get();
        // Nothing was stored, so the placement is still the one that was fed in and may well lie
        // off the canvas. The limits below hold for what a field writes.
        if (r == t)
            continue;
        const auto crop = r.crop;
        if (finiteCrop)
        {
            ASSERT_TRUE(std::isfinite(crop.getX()) && std::isfinite(crop.getY()) && std::isfinite(crop.getWidth())
                        && std::isfinite(crop.getHeight()))
                << i << ": " << t.placement.toString() << " " << t.crop.toString();
        }
        ASSERT_TRUE(kFullFrame().contains(r.placement)) << i << ": " << r.placement.toString();
        // A side that touches a canvas edge may have been cut there, which changes the aspect, and
        // sides of 0 or 1 px are too small to compare. Just frames strictly inside the canvas are
        // judged.
        if (locked.get() && r.placement.getWidth() > 1 && r.placement.getHeight() > 1 && r.placement.getX() > 0
            && r.placement.getY() > 0 && r.placement.getRight() < 1920 && r.placement.getBottom() < 1080)
        {
            // The aspect is kept within a pixel while the canvas did not cut.
            const auto before = WorkingRange(t.placement);
            // Height over width, as a double: in integers 450 / 800 would be 0. For 800 x 450 it
            // is 0.5625, so a width of 400 should give a height of 225, and dividing 225 by it
            // gives the width back.
            const double aspect = (double) before.getHeight() / before.getWidth();
            const double side2 = width ? r.placement.getWidth() * aspect : r.placement.getHeight() / aspect;
            ASSERT_NEAR(width ? r.placement.getHeight() : r.placement.getWidth(), side2, 1.0) << i;
        }
    }
}

TEST_F(SpinnersOnDisplay, LinkButtonShowsTheLockInCyanAndChangesNoValue)
{
    Property_Base<Transform> transform { smallLayer() };
    WHSpinner wh(transform);
    add(wh, { 40, 40, 150, 26 });
    // Counts the glyph's pixels in each of its two colours on a fresh snapshot, so each call shows
    // the button's state at that moment.
    const auto glyphColours = [&] {
        const auto shot = drawing::snapshot(wh.linkButton);
        int cyan = 0, darkGrey = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
            {
                const auto p = shot.getPixelAt(x, y);
                // Anti-aliased glyph edges: the colour of the mostly covered pixels.
                if (p.getAlpha() < 128)
                    continue;
                // Alpha is set to full before comparing, so that a partly covered edge pixel is
                // judged by its colour alone.
                cyan += drawing::near(p.withAlpha((juce::uint8) 255), 0xff1fd6ef, 8);
                darkGrey += drawing::near(p.withAlpha((juce::uint8) 255), 0xff383838, 8);
            }
        return std::pair { cyan, darkGrey };
    };
    EXPECT_EQ(wh.linkButton.getX(), (150 - 20) / 2);
    EXPECT_EQ(wh.linkButton.getWidth(), 20);
    const auto [offCyan, offGrey] = glyphColours();
    EXPECT_EQ(offCyan, 0);
    // A low bound and not an exact count, since the number of covered pixels depends on how the
    // glyph is rasterised.
    EXPECT_GT(offGrey, 5);

    click(wh.linkButton);
    EXPECT_TRUE(wh.aspectLocked.get());
    EXPECT_EQ(transform.get(), smallLayer()) << "locking changes no value by itself";
    const auto [onCyan, onGrey] = glyphColours();
    EXPECT_GT(onCyan, 5);
    EXPECT_EQ(onGrey, 0);
    // Kept outside the lambda so that the grab that passed the test is the one saved.
    juce::Image shot;
    // Polls because painting is asynchronous. The pixel at (41, 45) lies just inside the left edge
    // of wh at (40, 40); once it is no longer the host's background colour, the spinners have been
    // painted.
    EXPECT_TRUE(pumpUntil([&] {
        testing_support::paintPendingNow();
        shot = host.grab();
        return shot.isValid() && shot.getPixelAt(41, 45) != juce::Colour(0xff101820);
    })) << "the spinners drawn";
    host.save(shot, "wh-spinner-locked.png");

    // 400 * 450 / 800 = 225. The lock set by the click reaches the width field through wh's own
    // property.
    wh.widthSpinner.SetValue(400);
    EXPECT_EQ(transform.get().placement, juce::Rectangle<int>(100, 100, 400, 225)) << "locked, the height follows";
    click(wh.linkButton);
    EXPECT_FALSE(wh.aspectLocked.get());
    EXPECT_EQ(glyphColours().first, 0);
}

// A caption is its text's width, rounded up, plus 10; text under 6 px wide, such as the empty
// string, gets a fixed 15. The value starts 3 px inside the caption and is 120 - c wide, so in a
// spinner of 120 it ends at 117 whatever the caption.
TEST_F(SpinnersOnDisplay, CaptionTakesItsTextPlusTenAndTheValueOverlapsItByThree)
{
    const auto font = GetLumaraFont(16.0f);
    for (const juce::String text : { "X", "W", "    ", "", "TRANSITION" })
    {
        Property_Base<int> v { 0 };
        IntSpinner spinner(v, text, 0, 10);
        spinner.setBounds(0, 0, 120, 24);
        const int t = (int) std::ceil(font.getStringWidthFloat(text));
        const int c = t < 6 ? 15 : t + 10;
        EXPECT_EQ(caption(spinner).getBounds(), juce::Rectangle<int>(0, 0, c, 24)) << text;
        EXPECT_EQ(value(spinner).getBounds(), juce::Rectangle<int>(c - 3, 2, 120 - c, 20)) << text;
    }
    Property_Base<int> v { 0 };
    IntSpinner narrow(v, "TRANSITION", 0, 10);
    narrow.setBounds(0, 0, 12, 3);
    EXPECT_EQ(caption(narrow).getBounds(), juce::Rectangle<int>(0, 0, 12, 3)) << "never wider than the spinner";
    // The caption takes all 12 px, so the value starts at 12 - 3 = 9 with no width left. Its
    // height would be 3 - 4, and is held at 0 instead of going negative.
    EXPECT_EQ(value(narrow).getBounds(), juce::Rectangle<int>(9, 2, 0, 0));
}

TEST_F(SpinnersOnDisplay, HoverOutlinesTheValueInGrey)
{
    Property_Base<float> level { 2.0f };
    Property_Base<int> number { 3 };
    Property_Base<Transform> transform { smallLayer() };
    FloatSpinner floatSpinner(level, "LEVEL", 540.0f);
    IntSpinner intSpinner(number, "N", 0, 10);
    XYSpinner xy(transform);
    TransformFloatingEditor::CornersSpinner corners(transform, level);
    add(floatSpinner, { 40, 40, 120, 26 });
    add(intSpinner, { 40, 100, 120, 26 });
    add(xy, { 200, 40, 150, 26 });
    add(corners, { 200, 100, 75, 26 });
    // Hover is read from the pointer itself: it is put there, and the move
    // handed to the peer for the enter and exit callbacks.
    auto& peer = *host.getPeer();
    // The real pointer is moved first and the wait lasts until the system reports it there; the
    // synthetic move then triggers the callbacks. The fatal check leaves just this lambda, so the
    // test itself goes on after a failure.
    const auto pointTo = [&](juce::Component& c) {
        const auto p = c.getScreenBounds().getCentre();
        juce::Desktop::setMousePosition(p);
        ASSERT_TRUE(pumpUntil([&] { return juce::Desktop::getMousePosition() == p; })) << "the pointer moved";
        testing_support::sendMouse(peer, inPeer(c, c.getLocalBounds().getCentre()), 0);
    };
    // Samples the leftmost column of the value at mid-height, where an outline would run. The
    // snapshot is of the spinner alone, so 0 means fully transparent: nothing was drawn there.
    const auto outlined = [&] {
        const auto shot = drawing::snapshot(intSpinner);
        const auto b = value(intSpinner).getBounds();
        return drawing::argbAt(shot, b.getX(), b.getCentreY());
    };
    // Sets a known start, as the pointer may rest anywhere when the test begins.
    pointTo(elsewhere);
    EXPECT_EQ(outlined(), 0u) << "no outline while the mouse is away";
    pointTo(value(intSpinner));
    EXPECT_TRUE(drawing::near(juce::Colour(outlined()), 0xff6c6c6c, 2)) << drawing::hex(juce::Colour(outlined()));
    // Moves onto another spinner's value, so the saved picture shows one outline while intSpinner
    // has to have lost its own.
    pointTo(value(xy.xSpinner));
    pumpFor(200);
    testing_support::paintPendingNow();
    host.save(host.grab(), "spinners-hover.png");
    EXPECT_EQ(outlined(), 0u) << "the outline goes with the mouse";
    intSpinner.setEnabled(false);
    pointTo(value(intSpinner));
    EXPECT_EQ(outlined(), 0u) << "none while disabled";

    // The float fields' grey rim on black.
    const auto field = drawing::snapshot(floatSpinner);
    // Unlike the int field's outline this rim is there without hover, the pointer being over
    // intSpinner. (60, 0) is the middle of the top edge of 120 x 26, and (2, 13) lies just inside
    // the left edge.
    EXPECT_TRUE(drawing::near(field.getPixelAt(60, 0), 0xff6c6c6c, 2));
    EXPECT_TRUE(drawing::near(field.getPixelAt(2, 13), 0xff000000, 2));
}

} // namespace
