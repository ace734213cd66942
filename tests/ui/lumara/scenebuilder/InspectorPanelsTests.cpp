// The inspector's message panels and its fade-to-black panel on a fake video
// console: where each panel draws in its colours, down to sizes shorter or
// narrower than its fixed bands; TEMPLATE and CUSTOM asking the console for
// the previewed scene and re-announcing it; the switch following the console's
// fade-to-black setting only while shown.
#include "ui/lumara/scenebuilder/ControlPanelMessages.h"
#include "ui/lumara/scenebuilder/FadeToBlackPanel.h"

#include "ui/lumara/editors/CompositionPanel.h"
#include "ui/lumara/editors/KeyingPanel.h"
#include "ui/lumara/editors/MediaPanel.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/scenebuilder/CameraPanels.h"
#include "ui/lumara/scenebuilder/OverlayPanel.h"
#include "ui/lumara/scenebuilder/SceneAudioPanel.h"
#include "ui/lumara/scenebuilder/VideoSourcePanel.h"

#include "lumara/model/LumaraInfo.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/FillComponent.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/TextToggle.h"

#include <gtest/gtest.h>

namespace {

using drawing::argbAt;
using R = juce::Rectangle<int>;

// Opaque ARGB values. countColour matches them bit for bit, so it counts only fully covered
// pixels, while rowsNear takes a tolerance per channel and also picks up blended text edges.
// Changing a colour in a panel means changing it here too.
constexpr juce::uint32 green = 0xff1fef81, red = 0xffff0055, cyan = 0xff1fd6ef, grey = 0xff6c6c6c;

// Pixels of exactly that colour inside box (clipped to the image), and outside it.
std::pair<int, int> countColour(const juce::Image& image, juce::uint32 argb, R box)
{
    // The image bounds are the loop bounds, so a box reaching past the image, or lying partly at
    // negative coordinates, needs no clipping first: its missing pixels are never visited. An icon
    // box starting at x -7, for example, is counted from column 0.
    int inside = 0, outside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (argbAt(image, x, y) == argb)
                ++(box.contains(x, y) ? inside : outside);
    return { inside, outside };
}

// Rows holding any pixel near that colour (text is antialiased).
std::pair<int, int> rowsNear(const juce::Image& image, juce::uint32 argb, int tolerance = 40)
{
    // Stays { -1, -1 } when no row matches, which the tests use to say that nothing was drawn in
    // that colour. A comparison such as "last row < limit" therefore also holds for a missing
    // text, so a test relying on one needs a check on first as well.
    int first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (drawing::near(image.getPixelAt(x, y), argb, tolerance))
            {
                if (first < 0)
                    first = y;
                // Rows are visited top to bottom, so the last overwrite is the lowest matching
                // row. Rows between first and last may hold no match at all.
                last = y;
                break;
            }
    return { first, last };
}

// Each size is worked out from the bands above and around the circle: t = min(h, 183) rows come
// first, then b = min(h - t, 103) rows for the circle, which keeps its full 103 px and is centred
// on b. At h 200, t is 183 and b is 17, so the circle starts at 183 - 86 / 2 = 140. The text
// starts 19 below the band, at 305, which leaves it nothing at h 300.
TEST(InspectorMessages, ConfirmationsCentreTheirCircleOnTheBandLeftAndDropTheTextWhenShort)
{
    const struct
    {
        bool saved;
        int w, h;
        int circleTop; // t - (103 - b) / 2
        bool textShown;
    } cases[] = {
        { true, 232, 340, 183, true },   { false, 232, 340, 183, true },
        { true, 232, 300, 183, false },                                  // the text's band gets 0 of its 30
        { true, 232, 200, 140, false },                                  // t 183, b 17
        { false, 232, 200, 140, false }, { true, 232, 183, 132, false }, // b 0: the circle hangs above the panel's end
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<juce::Component> panel;
        if (c.saved)
            panel = std::make_unique<ControlPanel::SavedPanel>();
        else
            panel = std::make_unique<ControlPanel::DeletedPanel>();
        panel->setSize(c.w, c.h);
        const auto image = drawing::snapshot(*panel);
        if (c.h == 340)
            testing_support::keepScreenshot(image, c.saved ? "inspector-saved.png" : "inspector-deleted.png");
        // Centred with integer division: (232 - 103) / 2 gives 64, and the expectations below
        // count from that left edge.
        const int x = (c.w - 103) / 2;
        const auto ring = c.saved ? green : red;
        const auto what = std::string(c.saved ? "saved " : "deleted ") + std::to_string(c.h);
        // The ring's leftmost and topmost points, 4 px thick, inside the panel.
        EXPECT_EQ(argbAt(image, x + 51, c.circleTop + 1), ring) << what;
        EXPECT_EQ(argbAt(image, x + 51, c.circleTop - 4), 0xff000000u) << what;
        // The circle's middle row is tested only when it is inside the image. At h 183 the circle
        // starts at 132, so its middle would be row 183, one past the last row.
        if (c.circleTop + 51 < c.h)
        {
            EXPECT_EQ(argbAt(image, x + 1, c.circleTop + 51), ring) << what;
            EXPECT_EQ(argbAt(image, x - 4, c.circleTop + 51), 0xff000000u) << what;
        }
        EXPECT_EQ(argbAt(image, 0, 0), 0xff000000u) << what;
        // Tick or bin: its own colour within its box only (beyond the ring).
        const R symbol = c.saved ? R(x + 29, c.circleTop + 37, 44, 28) : R(x + 33, c.circleTop + 29, 37, 44);
        // At least ten rows of the symbol must be visible for its pixel count to mean anything. At
        // h 183 the tick starts at 132 + 37 = 169, which leaves 14 rows, so even that case is
        // checked.
        if (symbol.getY() + 10 < c.h)
        {
            const auto [inside, outside] = countColour(image, ring, symbol.expanded(1));
            EXPECT_GT(inside, 40) << what;
            // The box is the 103 px circle with a 2 px margin on each side. Nothing in the ring's
            // colour may lie beyond it, and it must hold more such pixels than the symbol's box
            // alone, which shows that the ring was drawn as well as the symbol.
            const auto [inRing, beyond] = countColour(image, ring, R(x - 2, c.circleTop - 2, 107, 107));
            EXPECT_EQ(beyond, 0) << what;
            EXPECT_GT(inRing, inside) << what;
        }
        // "SAVED" / "DELETED" in white 19 below the circle, or nowhere.
        const auto [top, bottom] = rowsNear(image, 0xffffffff, 60);
        if (c.textShown)
        {
            EXPECT_GE(top, 183 + 103 + 19) << what;
            EXPECT_LT(bottom, c.h) << what;
        }
        else
            EXPECT_EQ(top, -1) << what;
    }
}

// Checks the two prompt panels through the rows and boxes their colours reach. The inspect panel
// stacks a title within the first 35 rows and a prompt in the 91 rows from 48; the move panel
// centres its icon on what is left of a band, as the message circles do, but keeps its text at a
// fixed baseline.
TEST(InspectorMessages, PromptsDrawAtTheirBandsAndKeepTheMoveTextAtItsBaseline)
{
    ControlPanel::InspectPanel inspect;
    inspect.setSize(232, 200);
    auto image = drawing::snapshot(inspect);
    testing_support::keepScreenshot(image, "inspector-inspect.png");
    // No background: where nothing is drawn the snapshot stays clear.
    EXPECT_EQ(argbAt(image, 0, 199), 0u);
    auto title = rowsNear(image, green);
    EXPECT_GE(title.first, 0);
    EXPECT_LT(title.second, 35);
    auto prompt = rowsNear(image, grey, 10);
    EXPECT_GE(prompt.first, 48);
    EXPECT_LT(prompt.second, 48 + 91);
    // 30 high: the title fills it, the prompt's box is empty.
    inspect.setSize(232, 30);
    image = drawing::snapshot(inspect);
    EXPECT_GE(rowsNear(image, green).first, 0);
    EXPECT_EQ(rowsNear(image, grey, 10).first, -1);

    ControlPanel::MovePanel move;
    move.text.set("SELECT AN OVERLAY BUTTON\n TO MOVE AND SWAP.");
    // Both widths run against both heights because the two axes act independently: 60 is narrower
    // than the 74 px icon and 150 cuts its band, yet neither may move the other coordinate.
    for (const int w : { 232, 60 })
        for (const int h : { 300, 150 })
        {
            move.setSize(w, h);
            image = drawing::snapshot(move);
            if (w == 232 && h == 300)
                testing_support::keepScreenshot(image, "inspector-move.png");
            const auto what = std::to_string(w) + " x " + std::to_string(h);
            // The icon's yellow within its box: x (w - 74) / 2, y t - (75 - b) / 2.
            const int t = std::min(h, 117), b = std::min(h - t, 75);
            const R icon((w - 74) / 2, t - (75 - b) / 2, 74, 75);
            const auto [inside, outside] = countColour(image, 0xffffdf37, icon);
            EXPECT_GT(inside, 100) << what;
            EXPECT_EQ(outside, 0) << what;
            // Two lines from baseline 236, wherever the icon is.
            if (h == 300)
            {
                const auto rows = rowsNear(image, cyan);
                // The first line's glyphs rise at most 15 rows above the baseline, and the second
                // line must reach more than 5 rows below it. At h 150 the baseline lies outside
                // the panel, so no cyan row is expected at all.
                EXPECT_GT(rows.first, 236 - 15) << what;
                EXPECT_LT(rows.first, 236) << what;
                EXPECT_GT(rows.second, 236 + 5) << what;
            }
            else
                EXPECT_EQ(rowsNear(image, cyan).first, -1) << what;
        }
    // Narrower than the icon: clipped on both sides, drawn up to both edges.
    move.setSize(60, 300);
    image = drawing::snapshot(move);
    EXPECT_EQ(countColour(image, 0xffffdf37, R(0, 0, 3, 300)).first > 0
                  || countColour(image, 0xffffdf37, R(57, 0, 3, 300)).first > 0,
              true);
    // A new text repaints the same panel: the second line is gone.
    move.setSize(232, 300);
    // The bound is the same row 241 that the two-line text had to pass, now used as an upper
    // limit, so a stale second line left in the picture would fail it.
    move.text.set("MOVE");
    image = drawing::snapshot(move);
    EXPECT_LT(rowsNear(image, cyan).second, 236 + 5);
}

TEST(InspectorMessages, NewSceneMessageIsGreenThenCyanCentredWithoutBackground)
{
    ControlPanel::NewSceneMessage message;
    // The line break takes the first run's look, so the two merge.
    ASSERT_EQ(message.message.getNumAttributes(), 2);
    EXPECT_EQ(message.message.getText(), "SCENE CREATED.\nPRESS AND HOLD EMPTY\nSCENE BUTTON TO SAVE");
    EXPECT_EQ(message.message.getAttribute(0).colour, juce::Colour(green));
    // "SCENE CREATED." is 14 characters and the line break is the fifteenth, so the green run
    // covers 0 up to but not including 15 and the cyan run starts at the next line's first letter.
    EXPECT_EQ(message.message.getAttribute(0).range, juce::Range<int>(0, 15));
    EXPECT_EQ(message.message.getAttribute(1).colour, juce::Colour(cyan));
    EXPECT_EQ(message.message.getJustification(), juce::Justification::centred);
    message.setSize(232, 90);
    const auto image = drawing::snapshot(message);
    testing_support::keepScreenshot(image, "inspector-new-scene.png");
    const auto g = rowsNear(image, green), c = rowsNear(image, cyan);
    // Both colours must be found before their order is compared: a missing green text gives -1,
    // which would pass as lying above the cyan one.
    ASSERT_GE(g.first, 0);
    ASSERT_GE(c.first, 0);
    EXPECT_LT(g.second, c.first);
    EXPECT_EQ(argbAt(image, 0, 0), 0u);
}

// Holds the scene description that the EmptyScenePanel is built on. Tests change its sceneIndex
// after construction, and the panel is expected to act on the value at the time of the click.
class EmptyScene : public lumara_ui_test::LumaraConsoleRig
{
protected:
    // A fixture member, so it outlives the panels, which are locals of the test bodies.
    SceneWithLayer scene;
};

// Bands are taken from the top and each gets only what is left: 54 of gap, 62 for TEMPLATE, 6 of
// gap, 62 for CUSTOM, with 9 px margins at the sides. At h 100 TEMPLATE keeps 46 rows and CUSTOM
// sits at y 100 with height 0. At 10 x 40 the gap alone uses up the height and the margins the
// width, and no size goes negative.
TEST_F(EmptyScene, ButtonsTakeTheirBandsBelowA54PixelGap)
{
    ControlPanel::EmptyScenePanel panel(*session, target, scene);
    const struct
    {
        int w, h;
        R templateBox, customBox;
    } cases[] = {
        { 232, 300, R(9, 54, 214, 62), R(9, 122, 214, 62) },
        { 232, 100, R(9, 54, 214, 46), R(9, 100, 214, 0) },
        { 10, 40, R(9, 40, 0, 0), R(9, 40, 0, 0) },
    };
    for (const auto& c : cases)
    {
        panel.setSize(c.w, c.h);
        EXPECT_EQ(panel.templateButton.getBounds(), c.templateBox) << c.w << " x " << c.h;
        EXPECT_EQ(panel.customButton.getBounds(), c.customBox) << c.w << " x " << c.h;
    }
    EXPECT_EQ(panel.templateButton.getButtonText(), "TEMPLATE");
    EXPECT_EQ(double(panel.customButton.getProperties()["fontSizeKey"]), 16.0);
    EXPECT_EQ(panel.customButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xff383838));
}

// Follows a click from the button through the model's signal to the messages the console receives.
// Two local slots record which signal asked for which scene, and a third counts announcements of
// the selected scene; the console's log is then checked once for the whole run.
TEST_F(EmptyScene, TemplateAndCustomAskForTheSceneThenReannounceItAndANewSceneAsksNothing)
{
    ControlPanel::EmptyScenePanel panel(*session, target, scene);
    bind();
    auto& m = model();
    std::vector<int> asked[2];
    int announced = 0;
    // Declared after the vectors and the counter that the slots capture by reference, so the
    // connections are cut before those locals are destroyed.
    sigslot::scoped_connection links[] = {
        m.createSceneA.connect([&](int n) { asked[0].push_back(n); }),
        m.createSceneB.connect([&](int n) { asked[1].push_back(n); }),
        m.selectedScene.changed.connect([&](int) { ++announced; }),
    };
    const struct
    {
        bool custom;
        int index;
        bool blocked;
        bool asks;
    } cases[] = {
        { false, 3, false, true },   { true, 3, false, true },   { true, 0, true, false },
        { false, -1, false, false }, { true, -1, false, false }, { true, 7, false, false },
    };
    // Three reasons for asking nothing are covered: an index below the range (-1), one above it
    // (7), and a valid index whose signal is blocked. The counters are cleared for each case, so
    // scene 3 appearing twice shows that the second button asks again.
    for (const auto& c : cases)
    {
        auto& signal = c.custom ? m.createSceneB : m.createSceneA;
        asked[0].clear();
        asked[1].clear();
        announced = 0;
        scene.sceneIndex.set(c.index);
        if (c.blocked)
            signal.block();
        (c.custom ? panel.customButton : panel.templateButton).triggerClick();
        // triggerClick only posts a message, so the click happens while the message loop runs. The
        // signal must stay blocked until this has returned, and the counters can be read only
        // afterwards.
        testing_support::pumpFor(10);
        signal.unblock();
        const auto what = std::string(c.custom ? "custom " : "template ") + std::to_string(c.index);
        EXPECT_EQ(asked[c.custom ? 1 : 0], c.asks ? std::vector<int> { c.index } : std::vector<int> {}) << what;
        EXPECT_TRUE(asked[c.custom ? 0 : 1].empty()) << what;
        // One announcement per click in every case, including those that asked for nothing and
        // those where the same scene was already selected.
        EXPECT_EQ(announced, 1) << what;
    }
    // The console hears scene 4 only: two layers for the template, one for
    // the custom scene, each then made current.
    ASSERT_TRUE(awaitSent("/show/current", 2));
    // The counts below are exact, so this waits a little longer to let any surplus message arrive
    // and be counted.
    testing_support::pumpFor(100);
    const auto layers = sent("/show/addSceneLayer");
    EXPECT_EQ(layers.size(), 3u);
    // On the wire scenes count from 1: index 3 goes out as "4". A "1" here would mean that the
    // blocked request for index 0 had got through.
    for (const auto& m : layers)
        EXPECT_EQ(m.arguments[0].text, "4");
    for (const auto& m : sent("/show/current"))
        EXPECT_EQ(m.arguments[1].text, "4");
    EXPECT_EQ(sent("/show/current").size(), 2u);
}

// Builds a FadeToBlackPanel that starts hidden and without a target. A test sets both shown and
// target itself, since the panel links to the console's setting only when it has both.
class FadeToBlack : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        // The rig comes up first because the panel is built on its session; TearDown goes the
        // other way round and drops the panel before the rig.
        LumaraConsoleRig::SetUp();
        panel = std::make_unique<FadeToBlackPanel>(*session);
        panel->setSize(232, 200);
    }
    void TearDown() override
    {
        panel.reset();
        LumaraConsoleRig::TearDown();
    }
    // Number of slots on the console's setting. Others may be connected too, so tests take a count
    // while the panel is unlinked and compare against that instead of expecting zero.
    std::size_t links() { return model().FtbEnable.changed.slot_count(); }
    std::unique_ptr<FadeToBlackPanel> panel;
};

// The two sides are set to opposite values before each step, so that a copy in either direction
// shows. Linking must copy from the console to the switch; only a flip made while linked may go
// the other way.
TEST_F(FadeToBlack, ShownItTakesTheConsolesSettingAndAFlipReachesTheConsole)
{
    const auto unlinked = links();
    ASSERT_FALSE(panel->isVisible());
    model().FtbEnable.set(false);
    panel->ftbToggle->state.set(true);
    // Hidden: a target changes nothing.
    panel->target.set(uid);
    EXPECT_EQ(links(), unlinked);
    EXPECT_TRUE(panel->ftbToggle->state.get());
    panel->shown.set(true);
    EXPECT_TRUE(panel->isVisible());
    // The switch gave up its own true for the console's false. Had the link pushed the switch's
    // state instead, showing the panel would have faded a running show to black.
    EXPECT_FALSE(panel->ftbToggle->state.get());
    EXPECT_GT(links(), unlinked);

    panel->ftbToggle->state.set(true);
    EXPECT_TRUE(model().FtbEnable.get());
    ASSERT_TRUE(awaitSent("/show/FtbEnable", 1));
    EXPECT_EQ(sent("/show/FtbEnable").back().arguments[0].text, "1");
    // From the console: the switch follows.
    ASSERT_TRUE(tell({ "/show/FtbEnable", { std::int32_t(0) } }, [&] { return !model().FtbEnable.get(); }));
    EXPECT_FALSE(panel->ftbToggle->state.get());

    // Another target (no such console): relinked there, this console untouched.
    panel->target.set(BaseSessionInfo::UID(BaseSessionInfo::Lumara, 77));
    EXPECT_EQ(links(), unlinked);
    // Emptied here so that the final check covers everything from this point on: the flip made on
    // the other target, the relinking and the flip made while hidden must all leave the console
    // without a message.
    osc.clearLog();
    panel->ftbToggle->state.set(!panel->ftbToggle->state.get());
    EXPECT_FALSE(model().FtbEnable.get());
    panel->target.set(uid);
    EXPECT_GT(links(), unlinked);

    // Hidden again: both links dropped.
    panel->shown.set(false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(links(), unlinked);
    panel->ftbToggle->state.set(true);
    // Nothing can be awaited when no message is expected, so time is given for a wrongly sent one
    // to arrive before the log is read.
    testing_support::pumpFor(100);
    EXPECT_FALSE(model().FtbEnable.get());
    EXPECT_TRUE(sent("/show/FtbEnable").empty());
}

// From the top: 26 for the heading, 1 for the rule, 10 of gap, 18 for the switch, then 27 down to
// the icon at 82. When the height runs out the later parts end up empty at the bottom edge, as the
// switch does at (0, 20) with height 0.
TEST_F(FadeToBlack, LayoutStacksHeadingRuleAndSwitchAndTheNoteFitsWhatIsLeft)
{
    EXPECT_EQ(panel->settingsLabel.getBounds(), R(0, 0, 232, 26));
    EXPECT_EQ(panel->separator->getBounds(), R(0, 26, 232, 1));
    EXPECT_EQ(panel->ftbToggle->getBounds(), R(0, 37, 232, 18));
    EXPECT_EQ(panel->ftbToggle->text.get(), "FTB BUTTON");
    EXPECT_EQ(panel->settingsLabel.findColour(juce::Label::textColourId), juce::Colour(grey));
    auto image = drawing::snapshot(*panel);
    testing_support::keepScreenshot(image, "inspector-fade-to-black.png");
    // The icon within (0, 82, 17, 17), the note's two lines from 103.
    const auto [icon, elsewhere] = countColour(image, grey, R(0, 82, 17, 17));
    EXPECT_GT(icon, 50);
    const auto note = rowsNear(image, grey, 10);
    EXPECT_LE(note.first, 82 + 2);
    EXPECT_GT(note.second, 103);
    EXPECT_LT(note.second, 163);

    // 90 high: the icon's box is 8 high, the note's empty.
    panel->setSize(232, 90);
    image = drawing::snapshot(*panel);
    EXPECT_GT(countColour(image, grey, R(0, 82, 17, 8)).first, 0);
    // This box starts right of the icon and just below the switch, which ends at 55, because icon
    // and heading share the note's grey and would be counted otherwise.
    EXPECT_EQ(countColour(image, grey, R(17, 56, 215, 34)).first, 0);
    // 20 high: heading clipped, rule and switch get nothing.
    panel->setSize(232, 20);
    EXPECT_EQ(panel->settingsLabel.getBounds(), R(0, 0, 232, 20));
    EXPECT_EQ(panel->separator->getHeight(), 0);
    EXPECT_EQ(panel->ftbToggle->getBounds(), R(0, 20, 232, 0));
}

// Owns the selection, move mode, drop signal and dialogues that a ControlPanel is constructed
// with, so they outlive an inspector that is local to a test.
class Inspector : public lumara_ui_test::LumaraConsoleRig
{
protected:
    SceneEditSelection e;
    Property_Base<bool> moveMode { false };
    PadDroppedSignal dropped;
    LumaraDialogues dialogues;
};

// The inspector is built before any console is bound, so its fade panel starts with no target.
// Binding and clearing the rig's target afterwards must both reach it without the inspector being
// rebuilt.
TEST_F(Inspector, BuildsItsPanelsHiddenAndTheFadePanelFollowsItsTarget)
{
    ControlPanel inspector(*session, target, e.sceneWithLayer, e.videoSourceWithTransform, e.mediaSceneWithIndex,
                           e.overlaySceneWithIndex, e.ndiSource, e.uiVideoMode, moveMode, e.inspect, dropped,
                           dialogues);
    const juce::Component* panels[] = { inspector.inspectPanel.get(),    inspector.movePanel.get(),
                                        inspector.savedPanel.get(),      inspector.deletedPanel.get(),
                                        inspector.newSceneMessage.get(), inspector.emptyScenePanel.get(),
                                        inspector.fadeToBlackPanel.get() };
    for (const auto* p : panels)
    {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParentComponent(), &inspector);
        EXPECT_FALSE(p->isVisible());
    }
    EXPECT_TRUE(inspector.fadeToBlackPanel->target.get().isNone());
    bind();
    EXPECT_EQ(inspector.fadeToBlackPanel->target.get(), uid);
    inspector.fadeToBlackPanel->shown.set(true);
    EXPECT_EQ(inspector.fadeToBlackPanel->ftbToggle->state.get(), model().FtbEnable.get());
    target.set(BaseSessionInfo::UID());
    EXPECT_TRUE(inspector.fadeToBlackPanel->target.get().isNone());
}

} // namespace

namespace {

// Adds a ready inspector of 232 x 544 to the Inspector fixture. It is released before the base's
// TearDown, while the session and the objects it was built on still exist.
class InspectorLayout : public Inspector
{
protected:
    void SetUp() override
    {
        Inspector::SetUp();
        inspector = std::make_unique<ControlPanel>(*session, target, e.sceneWithLayer, e.videoSourceWithTransform,
                                                   e.mediaSceneWithIndex, e.overlaySceneWithIndex, e.ndiSource,
                                                   e.uiVideoMode, moveMode, e.inspect, dropped, dialogues);
        inspector->setSize(232, 544);
    }
    void TearDown() override
    {
        inspector.reset();
        Inspector::TearDown();
    }
    std::unique_ptr<ControlPanel> inspector;
};

// The headers act as one group whose value is toggleGroup: setting a header's state opens its
// section and closes the previous one. The states are set directly, so this works although the
// headers are still hidden.
TEST_F(InspectorLayout, StartsClosedAndOneHeaderOpensItsSectionSwitchingWithoutPassingThroughNone)
{
    auto& i = *inspector;
    TextToggle* headers[] = { i.inputSourceHeader.get(), i.multisourceHeader.get(), i.keyHeader.get(),
                              i.mediaHeader.get(),       i.overlayHeader.get(),     i.ptzHeader.get(),
                              i.cameraHeader.get(),      i.sceneAudioHeader.get() };
    for (auto* h : headers)
    {
        EXPECT_FALSE(h->state.get());
        EXPECT_FALSE(h->isVisible());
    }
    EXPECT_EQ(i.toggleGroup.get(), ToggleGroup::None);
    EXPECT_FALSE(i.videoSourcePanel->isVisible());
    EXPECT_FALSE(i.compositionPanel->isVisible());
    EXPECT_FALSE(i.keyingPanel->isVisible());
    EXPECT_FALSE(i.titleLabel.isVisible());
    EXPECT_FALSE(i.deleteButton.isVisible());
    EXPECT_EQ(i.mediaHeader->text.get(), "MEDIA");
    EXPECT_EQ(i.multisourceHeader->justification.get(), juce::Justification::centred);
    EXPECT_EQ(i.ptzHeader->justification.get(), juce::Justification::centredLeft);

    std::vector<ToggleGroup> seen;
    sigslot::scoped_connection log = i.toggleGroup.changed.connect([&](ToggleGroup g) { seen.push_back(g); });
    i.keyHeader->state.set(true);
    EXPECT_TRUE(i.keyingPanel->isVisible());
    EXPECT_TRUE(i.keyingPanel->shown.get());
    i.overlayHeader->state.set(true);
    EXPECT_FALSE(i.keyHeader->state.get());
    EXPECT_FALSE(i.keyingPanel->isVisible());
    EXPECT_TRUE(i.overlayPanel->shown.get());
    EXPECT_TRUE(i.overlayPanel->content.isVisible()) << "the overlay editor follows the open section";
    i.overlayHeader->state.set(false);
    EXPECT_FALSE(i.overlayPanel->shown.get());
    // Opening OVERLAY over KEY must be announced as one change. Closing KEY first would add a None
    // in between, and whoever listens would tear down and rebuild for nothing.
    EXPECT_EQ(seen, (std::vector<ToggleGroup> { ToggleGroup::Key, ToggleGroup::Overlay, ToggleGroup::None }));
    // The sub-panels follow the inspector's console.
    bind();
    EXPECT_EQ(i.mediaPanel->target.get(), uid);
    EXPECT_EQ(i.sceneAudioPanel->target.get(), uid);
    EXPECT_EQ(i.compositionPanel->target.get(), uid);
}

// Walks down the column with 9 px margins, so 214 of the 232 are usable. The expectations are
// written as sums of the bands, which lets a changed band be found by the term that no longer
// fits.
TEST_F(InspectorLayout, TheColumnStacksTitleSectionsAndBottomItems)
{
    auto& i = *inspector;
    const int B = 544 - 9; // the section bottom without bottom items
    // Showing or hiding a child does not lay out its parent, so the test calls resized() itself
    // after changing the bottom items.
    i.resized();
    EXPECT_EQ(i.titleLabel.getBounds(), R(9, 3, 214, 35));
    EXPECT_EQ(i.nameEditor->getBounds(), i.titleLabel.getBounds());
    EXPECT_EQ(i.movePanel->getBounds(), R(9, 38, 214, B - 38));
    EXPECT_EQ(i.savedPanel->getBounds(), R(0, 0, 232, 544));

    // The bottom items: DELETE and CANCEL on one row, REASSIGN above, the message above that.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &i.deleteButton, &i.cancelButton,
                                                                        &i.reassignButton, i.newSceneMessage.get() })
        c->setVisible(true);
    i.resized();
    EXPECT_EQ(i.deleteButton.getBounds(), R(9, 544 - 9 - 34, 214, 34));
    EXPECT_EQ(i.cancelButton.getBounds(), i.deleteButton.getBounds());
    EXPECT_EQ(i.reassignButton.getBounds(), R(9, 544 - 9 - 34 - 9 - 34, 214, 34));
    EXPECT_EQ(i.newSceneMessage->getBounds(), R(9, i.reassignButton.getY() - 90, 214, 90));
    for (juce::Component* c : std::initializer_list<juce::Component*> { &i.deleteButton, &i.cancelButton,
                                                                        &i.reassignButton, i.newSceneMessage.get() })
        c->setVisible(false);

    // INPUT SOURCE open, PTZ closed and pinned, SCENE AUDIO below.
    for (auto* h : { i.inputSourceHeader.get(), i.ptzHeader.get(), i.sceneAudioHeader.get() })
        h->setVisible(true);
    // Opening the section also lays out the column again, which takes in the headers shown and the
    // bottom items hidden just before.
    i.inputSourceHeader->state.set(true);
    const int y0 = 38 + 12;
    EXPECT_EQ(i.inputSourceHeader->getBounds(), R(9, y0, 214, 29));
    EXPECT_EQ(i.sectionViewport.getY(), y0 + 29);
    const int afterInput = y0 + 29 + 167;
    // A closed PTZ header follows the open section after a 9 px gap but never goes lower than B -
    // 67, which is 29 + 9 + 29: itself, a gap and the SCENE AUDIO header. With B 535 the section
    // ends at 246, so PTZ sits at 255 and SCENE AUDIO at 293, both above their limits of 468 and
    // 506.
    EXPECT_EQ(i.ptzHeader->getBounds(), R(9, std::min(afterInput + 9, B - 67), 214, 29));
    EXPECT_EQ(i.sceneAudioHeader->getY(), std::min(afterInput + 9 + 29 + 9, B - 29));
    EXPECT_EQ(i.sectionViewport.getBottom(), i.ptzHeader->getY()) << "ends at the pinned PTZ header";
    // The column's width plus the 5 px scroll bar and 3 px between, so the bar lies in the right
    // margin and takes nothing from the content.
    EXPECT_EQ(i.sectionViewport.getWidth(), 214 + 5 + 3);
    EXPECT_EQ(i.sectionViewport.getScrollBarThickness(), 5);
    // SCENE AUDIO open: the viewport runs under its header to the bottom.
    i.sceneAudioHeader->state.set(true);
    EXPECT_EQ(i.sectionViewport.getY(), i.sceneAudioHeader->getBottom());
    EXPECT_EQ(i.sectionViewport.getBottom(), B);

    // Too small: nothing negative.
    i.setSize(10, 2);
    EXPECT_EQ(i.titleLabel.getBounds(), R(9, 2, 0, 0));
    EXPECT_GE(i.sectionViewport.getHeight(), 0);

    i.setSize(232, 544);
    const auto shot = drawing::snapshot(i);
    // The corner pixel: the grey, with the black arc's edge barely over it.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(0, 0), 0xff383838, 3)) << drawing::hex(shot.getPixelAt(0, 0));
    // Three pixels along the top row the background is already black, so the grey is confined to
    // the corner itself.
    EXPECT_EQ(argbAt(shot, 3, 0), 0xff000000u);
    EXPECT_EQ(argbAt(shot, 116, 300), 0xff000000u);
}

// With 300 rows B is 291, so the limit of 224 wins over the 255 that PTZ would take after the
// section. The viewport then runs from 79 to 224, 145 rows. The 67 rows are kept free although the
// SCENE AUDIO header is hidden here.
TEST_F(InspectorLayout, AShortColumnPinsThePtzHeaderAndKeepsTheScrollPositionWhileTheContentAllows)
{
    auto& i = *inspector;
    i.setSize(232, 300);
    const int B = 300 - 9;
    for (auto* h : { i.inputSourceHeader.get(), i.ptzHeader.get() })
        h->setVisible(true);
    i.inputSourceHeader->state.set(true);
    // The section runs past the bottom: PTZ stays 67 above it, the viewport ends there.
    EXPECT_EQ(i.ptzHeader->getBounds(), R(9, B - 67, 214, 29));
    EXPECT_EQ(i.sectionViewport.getBounds(), R(9, 79, 222, B - 67 - 79));
    const int shown = i.sectionViewport.getHeight();

    // Content of 240 in 145 visible rows can scroll by up to 95, so position 40 is reachable; the
    // fatal check makes sure the cases start from there.
    i.videoSourcePanel->contentHeight.set(240);
    i.sectionViewport.setViewPosition(0, 40);
    ASSERT_EQ(i.sectionViewport.getViewPositionY(), 40);
    const struct
    {
        int contentHeight, position;
    } cases[] = {
        { 300, 40 },        // taller: kept
        { shown + 10, 10 }, // shorter: clamped to what it can show
        { 240, 10 },        // taller again: stays where it was put
        { shown - 20, 0 },  // fits: no scrolling
    };
    // The cases build on each other and must stay in this order. With 145 rows shown, a height of
    // 155 allows 10 and pulls the position from 40 to 10; growing back to 240 does not restore the
    // 40; 125 fits entirely and gives 0.
    for (const auto& c : cases)
    {
        i.videoSourcePanel->contentHeight.set(c.contentHeight);
        EXPECT_EQ(i.sectionContent.getHeight(), c.contentHeight);
        EXPECT_EQ(i.sectionViewport.getViewPositionY(), c.position) << c.contentHeight;
    }
}

} // namespace
