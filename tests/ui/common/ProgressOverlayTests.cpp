/*
 * Drives a ProgressOverlay through its observable values (lookAndFeel, barVisible, progress and
 * panelBounds) and reads the outcome from the panel inside it. Setting a value is expected to
 * reach the panel at once, so layout, text and colour are checked straight after the call. Button
 * clicks and the bar's own repainting go through the message loop, so those tests pump it before
 * checking. Painting is checked on snapshots, by exact pixel colour or by counting bright pixels.
 */
#include "ui/common/ProgressOverlay.h"

#include "tests/support/MessagePump.h"
#include "tests/ui/common/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using widget_tests::snapshot;

// Expected visibility of the panel's four parts. The layout table fills it by position, so the
// order of the fields matters.
struct Shown
{
    bool title, message, bar, button;
};

// One row of the layout table: the two texts that go in, and the bar bounds and visibility that
// should come out.
struct LayoutCase
{
    std::string name;
    juce::String title, message;
    juce::Rectangle<int> bar;
    Shown shown;
};

// Builds a value with the button shown and all other fields at their defaults, so each test sets
// only what it is about.
ProgressLookAndFeel described(const juce::String& title, const juce::String& message)
{
    ProgressLookAndFeel value;
    value.title = title;
    value.message = message;
    value.showButton = true;
    value.buttonText = "OK";
    return value;
}

TEST(ProgressComponent, LaysOutOnTheDesignGridOfItsDefaultSize)
{
    // Only the message decides where the bar goes: with one it sits at y 69 with margins of 7 (400
    // - 14 = 386), without one at y 44 with margins of 10 (400 - 20 = 380). The button keeps its
    // place in all four cases.
    const std::vector<LayoutCase> cases = {
        { "title and message", "Exporting", "3 of 7", { 7, 69, 386, 28 }, { true, true, true, true } },
        { "message only", "", "3 of 7", { 7, 69, 386, 28 }, { false, true, true, true } },
        { "title only", "Exporting", "", { 10, 44, 380, 28 }, { true, false, true, true } },
        { "neither: the title line does not move the bar", "", "", { 10, 44, 380, 28 }, { false, false, true, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new overlay for each case, so no layout carries over from the one before.
        ProgressOverlay overlay;
        overlay.lookAndFeel.set(described(c.title, c.message));
        overlay.barVisible.set(true);
        auto& panel = overlay.getPanel();
        // The rectangles below are all relative to this size, so a different one ends the test
        // here.
        ASSERT_EQ(panel.getLocalBounds(), juce::Rectangle<int>(0, 0, 400, 126));
        EXPECT_EQ(panel.getProgressBar().getBounds(), c.bar);
        EXPECT_EQ(panel.getButton().getBounds(), juce::Rectangle<int>(130, 88, 139, 26));
        EXPECT_EQ(panel.getTitleLabel().isVisible(), c.shown.title);
        EXPECT_EQ(panel.getMessageLabel().isVisible(), c.shown.message);
        EXPECT_EQ(panel.getProgressBar().isVisible(), c.shown.bar);
        EXPECT_EQ(panel.getButton().isVisible(), c.shown.button);
        // Bounds are checked only for a label that is shown; where a hidden one lies is left open.
        if (c.shown.title)
        {
            EXPECT_EQ(panel.getTitleLabel().getBounds(), juce::Rectangle<int>(0, 16, 400, 14)); // default font: 14
        }
        if (c.shown.message)
        {
            EXPECT_EQ(panel.getMessageLabel().getBounds(), juce::Rectangle<int>(0, 44, 400, 20));
        }
    }
}

TEST(ProgressComponent, TitleHeightIsItsFontsRounded)
{
    ProgressOverlay overlay;
    auto value = described("Exporting", "");
    // A half on purpose: it must round up to 23, where rounding halves to even would give 22.
    value.titleFont = juce::Font(22.5f);
    overlay.lookAndFeel.set(value);
    EXPECT_EQ(overlay.getPanel().getTitleLabel().getBounds(), juce::Rectangle<int>(0, 16, 400, 23));
}

TEST(ProgressComponent, AClearedMessageMovesTheBarBackUp)
{
    ProgressOverlay overlay;
    overlay.lookAndFeel.set(described("Exporting", "3 of 7"));
    ASSERT_EQ(overlay.getPanel().getProgressBar().getY(), 69);
    // The same overlay is reused because the second value has to undo the first one's layout: the
    // label hides, and the bar gets back both its higher position and its narrower width.
    overlay.lookAndFeel.set(described("Exporting", ""));
    EXPECT_FALSE(overlay.getPanel().getMessageLabel().isVisible());
    EXPECT_EQ(overlay.getPanel().getProgressBar().getBounds(), juce::Rectangle<int>(10, 44, 380, 28));
}

TEST(ProgressComponent, ShowsTheValuesTextsAndColours)
{
    ProgressOverlay overlay;
    auto value = described("Exporting", "3 of 7");
    // The colours all differ from one another, so two that were swapped on the way to the widgets
    // would show up.
    value.titleColour = juce::Colour(0xff112233);
    value.messageColour = juce::Colour(0xff445566);
    value.barBackgroundColour = juce::Colour(0xff000000);
    value.barColour = juce::Colour(0xff0066ff);
    value.buttonColour = juce::Colour(0xff3d8ae4);
    value.buttonTextColour = juce::Colour(0xffeeeeee);
    overlay.lookAndFeel.set(value);
    auto& panel = overlay.getPanel();
    EXPECT_EQ(panel.getTitleLabel().getText(), "Exporting");
    EXPECT_EQ(panel.getTitleLabel().findColour(juce::Label::textColourId), value.titleColour);
    EXPECT_EQ(panel.getMessageLabel().getText(), "3 of 7");
    EXPECT_EQ(panel.getMessageLabel().findColour(juce::Label::textColourId), value.messageColour);
    EXPECT_EQ(panel.getProgressBar().findColour(juce::ProgressBar::backgroundColourId), value.barBackgroundColour);
    EXPECT_EQ(panel.getProgressBar().findColour(juce::ProgressBar::foregroundColourId), value.barColour);
    auto& button = panel.getButton();
    EXPECT_EQ(button.getButtonText(), "OK");
    // A TextButton takes its colours from the "on" ids while its toggle state is on, so both sets
    // must match for it to look the same in either state.
    for (const int id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId })
        EXPECT_EQ(button.findColour(id), value.buttonColour);
    for (const int id : { juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        EXPECT_EQ(button.findColour(id), value.buttonTextColour);
    // A JUCE label has a border by default, which would inset the text within the bounds checked
    // above.
    EXPECT_EQ(panel.getTitleLabel().getBorderSize(), juce::BorderSize<int>(0));
    // True if the component or its children take clicks. Both must be off for a click on the texts
    // or the bar to fall through to what lies behind; the starting values are overwritten by the
    // call.
    const auto intercepts = [](const juce::Component& c) {
        bool self = true, children = true;
        c.getInterceptsMouseClicks(self, children);
        return self || children;
    };
    EXPECT_FALSE(intercepts(panel.getTitleLabel()));
    EXPECT_FALSE(intercepts(panel.getMessageLabel()));
    EXPECT_FALSE(intercepts(panel.getProgressBar()));
}

TEST(ProgressLookAndFeel, EqualityIgnoresOnlyTheCallbacks)
{
    const auto base = described("Exporting", "3 of 7");
    auto callbacksOnly = base;
    // Callbacks are std::function objects, which can't be compared with each other, so equality
    // has to leave them out.
    callbacksOnly.onButtonClicked = [] {};
    callbacksOnly.onClicked = [] {};
    EXPECT_EQ(base, callbacksOnly);

    // One change for each compared field, each to a value that differs from the base. A field
    // added to the comparison needs an entry here, or leaving it out of operator== would go
    // unnoticed.
    const std::vector<std::pair<std::string, std::function<void(ProgressLookAndFeel&)>>> changes = {
        { "title", [](auto& v) { v.title = "x"; } },
        { "titleFont", [](auto& v) { v.titleFont = juce::Font(30.0f); } },
        { "titleColour", [](auto& v) { v.titleColour = juce::Colour(0x01000000); } },
        { "message", [](auto& v) { v.message = "x"; } },
        { "messageFont", [](auto& v) { v.messageFont = juce::Font(30.0f, juce::Font::bold); } },
        { "messageColour", [](auto& v) { v.messageColour = juce::Colour(0x00000001); } },
        { "barBackgroundColour", [](auto& v) { v.barBackgroundColour = juce::Colour(0xff000000); } },
        { "barColour", [](auto& v) { v.barColour = juce::Colour(0xff000000); } },
        { "backgroundColour", [](auto& v) { v.backgroundColour = juce::Colour(0xff000000); } },
        { "cornerSize", [](auto& v) { v.cornerSize = 0.5f; } },
        { "showButton", [](auto& v) { v.showButton = false; } },
        { "buttonText", [](auto& v) { v.buttonText = "Cancel"; } },
        { "buttonTextColour", [](auto& v) { v.buttonTextColour = juce::Colour(0xff000000); } },
        { "buttonColour", [](auto& v) { v.buttonColour = juce::Colour(0xff000000); } },
    };
    for (const auto& [field, change] : changes)
    {
        SCOPED_TRACE(field);
        auto other = base;
        change(other);
        EXPECT_NE(base, other);
    }
}

TEST(ProgressOverlay, AValueDifferingOnlyInCallbacksKeepsTheOldOnes)
{
    ProgressOverlay overlay;
    int oldCalls = 0, newCalls = 0, notifications = 0;
    auto value = described("Exporting", "");
    value.onButtonClicked = [&] { ++oldCalls; };
    overlay.lookAndFeel.set(value);
    // Connected after the first set, so only the second could be counted. Being declared after the
    // overlay, it also disconnects before the overlay is destroyed.
    sigslot::scoped_connection watch = overlay.lookAndFeel.changed.connect([&](const auto&) { ++notifications; });
    value.onButtonClicked = [&] { ++newCalls; };
    // This value equals the stored one, so it is dropped whole, new callback included. To replace
    // a callback, a compared field has to change with it.
    overlay.lookAndFeel.set(value);
    EXPECT_EQ(notifications, 0);

    overlay.getPanel().getButton().triggerClick();
    // triggerClick only posts the click; the callback runs once the message loop does.
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(oldCalls, 1);
    EXPECT_EQ(newCalls, 0);
}

TEST(ProgressOverlay, ACallbackMayReplaceTheValueThatHoldsIt)
{
    ProgressOverlay overlay;
    int calls = 0;
    auto value = described("Exporting", "");
    value.onButtonClicked = [&overlay, &calls, text = juce::String("a capture that must outlive the call")] {
        ++calls;
        auto next = overlay.lookAndFeel.get();
        // The changed text makes the new value unequal to the stored one. Clearing the callback
        // alone would be ignored, and nothing would be destroyed during the call.
        next.buttonText = "Done";
        next.onButtonClicked = nullptr;
        overlay.lookAndFeel.set(next); // destroys this callback's stored original
        // Reads a capture after the stored callback is gone, which works only if the caller runs a
        // copy of it.
        EXPECT_EQ(text, "a capture that must outlive the call");
    };
    overlay.lookAndFeel.set(value);
    overlay.getPanel().getButton().triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(overlay.getPanel().getButton().getButtonText(), "Done");
}

TEST(ProgressOverlay, SwitchingTheBarOnRefreshesTheDisplayedValue)
{
    ProgressOverlay overlay;
    auto& panel = overlay.getPanel();
    EXPECT_EQ(panel.getProgressValue(), 0.0); // the panel starts at 0, the overlay at -1
    // Nothing sets the progress here, so the -1 read next shows that switching the bar on hands
    // over the overlay's current value.
    overlay.barVisible.set(true);
    EXPECT_EQ(panel.getProgressValue(), -1.0);
    EXPECT_TRUE(panel.getProgressBar().isVisible());
    overlay.progress.set(0.25);
    EXPECT_EQ(panel.getProgressValue(), 0.25);
    overlay.barVisible.set(false);
    EXPECT_FALSE(panel.getProgressBar().isVisible());
}

// Pixels of the bar showing its blue foreground (the indeterminate stripes
// draw it at 85 %), after the bar's own refresh has run.
int foregroundPixels(ProgressOverlay& overlay, double progress)
{
    auto value = described("", "");
    // Black has no blue and the bar colour has full blue, so the blue channel alone tells them
    // apart. At 85 % the stripes still reach about 217, well over the limit of 0x80 (128).
    value.barBackgroundColour = juce::Colour(0xff000000);
    value.barColour = juce::Colour(0xff0066ff);
    overlay.lookAndFeel.set(value);
    overlay.barVisible.set(true);
    overlay.progress.set(progress);
    // The JUCE bar picks up its value on a timer, so a snapshot taken without running the message
    // loop could show the earlier state.
    testing_support::pumpFor(150);
    // Removing const is allowed because the bar belongs to an overlay that isn't const.
    auto& bar = const_cast<juce::ProgressBar&>(overlay.getPanel().getProgressBar());
    const auto image = snapshot(bar);
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt(x, y).getBlue() >= 0x80 ? 1 : 0;
    return n;
}

TEST(ProgressOverlay, ProgressOutsideZeroToOneShowsTheIndeterminateBar)
{
    for (const double outside : { -1.0, 1.5 })
    {
        SCOPED_TRACE(outside);
        ProgressOverlay overlay;
        EXPECT_GT(foregroundPixels(overlay, outside), 0);
    }
    // The counterpart: 0.0 is inside the range and draws an empty bar. A -1 that was merely
    // clamped to 0 would look just like this, with no blue pixels.
    ProgressOverlay overlay;
    EXPECT_EQ(foregroundPixels(overlay, 0.0), 0);
}

TEST(ProgressOverlay, PanelBoundsMoveThePanelAtOnce)
{
    ProgressOverlay overlay;
    overlay.setSize(800, 600);
    overlay.panelBounds.set(ProgressOverlay::centredPanelBounds(overlay.getLocalBounds()));
    // (800 - 400) / 2 = 200 and (600 - 126) / 2 = 237.
    EXPECT_EQ(overlay.getPanel().getBounds(), juce::Rectangle<int>(200, 237, 400, 126));
    overlay.panelBounds.set({ 10, 20, 400, 126 });
    EXPECT_EQ(overlay.getPanel().getBounds(), juce::Rectangle<int>(10, 20, 400, 126));
    // An odd pixel left over goes to the right and bottom: half of 1 becomes 0.
    EXPECT_EQ(ProgressOverlay::centredPanelBounds({ 0, 0, 401, 127 }), juce::Rectangle<int>(0, 0, 400, 126));
    // The panel keeps its size in an area too small for it and sticks out evenly: (300 - 400) / 2
    // = -50 and (100 - 126) / 2 = -13.
    EXPECT_EQ(ProgressOverlay::centredPanelBounds({ 0, 0, 300, 100 }), juce::Rectangle<int>(-50, -13, 400, 126));
}

// A corner size and the colour it should leave in the panel's top-left pixel.
struct CornerCase
{
    float cornerSize;
    juce::Colour corner;
};

TEST(ProgressOverlay, VeilAndPanelFill)
{
    const juce::Colour panelColour(0xff1e1e1e);
    const std::vector<CornerCase> cases = {
        { 0.0f, panelColour },              // plain rectangle: the corner pixel is panel
        { 8.0f, juce::Colour(0xcc000000) }, // rounded: the veil shows in the corner
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cornerSize);
        ProgressOverlay overlay;
        overlay.setSize(600, 300);
        // Puts the panel at (100, 87), since (600 - 400) / 2 = 100 and (300 - 126) / 2 = 87. The
        // pixels read below depend on this position.
        overlay.panelBounds.set(ProgressOverlay::centredPanelBounds(overlay.getLocalBounds()));
        auto value = described("", "");
        value.showButton = false;
        value.backgroundColour = panelColour;
        value.cornerSize = c.cornerSize;
        overlay.lookAndFeel.set(value);
        const auto image = snapshot(overlay);
        // Well outside the panel, so only the veil is here. Reading back its exact alpha requires
        // a snapshot that starts out transparent.
        EXPECT_EQ(image.getPixelAt(5, 5), juce::Colour(0xcc000000));
        // This is (200, 63) within the panel, where the bar would lie if shown (y 44 to 72), so
        // the test leaves the bar off.
        EXPECT_EQ(image.getPixelAt(300, 150), panelColour);
        EXPECT_EQ(image.getPixelAt(100, 87), c.corner); // the panel's top-left pixel
    }
}

} // namespace
