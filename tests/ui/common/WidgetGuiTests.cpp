// The widgets in windows of their own on the virtual display, pressed through
// the window's peer as the window system delivers mouse events.
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "ui/common/BusyBar.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/ProgressOverlay.h"

#include "common/Clock.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/common/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpPosted;
using testing_support::pumpUntil;

using testing_support::showOnDesktop;

using testing_support::sendMouse;

using testing_support::clickThroughPeer;

void save(const juce::Image& image, const char* name)
{
    testing_support::keepScreenshot(image, name);
}

// One press and the clicks it must give. The press comes before the clock is first moved, so the
// times listed here can be compared directly with the clock readings that onClick records.
struct HoldCase
{
    std::string name;
    bool repeat;
    int holdMs;
    std::vector<std::int64_t> clicks; // ms after the press; the last one is the release's
};

// Lists the click times of a long hold: the first repeat at 440 ms, then steps of 140 until eleven
// times are in, then steps of 60. The size is read after the push, so for 2100 the eleventh entry,
// 440 + 10 * 140 = 1840, is followed by 1900, 1960, 2020 and 2080, while 2140 is past the end. The
// release's own click is added last, even if it falls on a repeat's time.
std::vector<std::int64_t> slowThenFast(int holdMs)
{
    std::vector<std::int64_t> at;
    for (int t = 440; t <= holdMs; t += at.size() < 11 ? 140 : 60)
        at.push_back(t);
    at.push_back(holdMs);
    return at;
}

TEST(ColouredDrawableButtonOnScreen, HeldButtonRepeatsItsClick)
{
    const std::vector<HoldCase> cases = {
        { "held 0.9 s", true, 900, { 440, 580, 720, 860, 900 } },
        { "held 2.1 s: from the eleventh repeat 60 ms apart", true, 2100, slowThenFast(2100) },
        { "released before the first repeat", true, 400, { 400 } },
        { "without repeat only the release clicks", false, 900, { 900 } },
    };
    // Checks the helper before the cases lean on it: index 11 is the twelfth entry, the first that
    // comes 60 ms after its predecessor.
    ASSERT_EQ(cases[1].clicks.size(), 16u); // 11 slow, 4 fast, the release
    ASSERT_EQ(cases[1].clicks[11], 1900);
    int window = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        ColouredDrawableButton button(0, clock);
        button.repeatWhileHeld.set(c.repeat);
        button.setColours(juce::Colour(0xff787c7c), juce::Colour(0xff3d8ae4), juce::Colour(0),
                          juce::Colour(0xff000000));
        button.setSize(40, 40);
        std::vector<std::int64_t> clicks;
        button.onClick = [&] { clicks.push_back(clock.nowMs()); };
        // A window of its own place each time: the mouse enters it afresh.
        auto* peer = showOnDesktop(button, { 200 + 60 * window++, 200 });
        ASSERT_NE(peer, nullptr);
        const juce::Point<float> centre(20.0f, 20.0f);

        // Two moves with no button held come first, so the pointer is already over the button when
        // the press arrives.
        sendMouse(*peer, { 2.0f, 2.0f }, 0);
        sendMouse(*peer, centre, 0);
        sendMouse(*peer, centre, juce::ModifierKeys::leftButtonModifier);
        // The expected times are multiples of 10, so steps of 10 ms land on them exactly. The
        // queue is pumped after each step because onClick reads the clock when it runs: a click
        // left waiting would be recorded with a later time.
        for (int t = 0; t < c.holdMs; t += 10)
        {
            clock.advance(10);
            ASSERT_TRUE(pumpPosted()); // a repeat's click is posted
        }
        sendMouse(*peer, centre, 0);
        ASSERT_TRUE(pumpPosted());
        EXPECT_EQ(clicks, c.clicks);
        // A repeat timer that outlived the release would go on clicking, so none may be left
        // running on the clock.
        EXPECT_EQ(clock.runningTimers(), 0u);
    }
}

TEST(ColouredDrawableButtonOnScreen, ANewPressRestartsTheCycle)
{
    ManualClock clock;
    ColouredDrawableButton button(0, clock);
    button.repeatWhileHeld.set(true);
    button.setSize(40, 40);
    std::vector<std::int64_t> clicks;
    button.onClick = [&] { clicks.push_back(clock.nowMs()); };
    auto* peer = showOnDesktop(button, { 200, 200 });
    ASSERT_NE(peer, nullptr);
    const juce::Point<float> centre(20.0f, 20.0f);
    sendMouse(*peer, centre, 0);
    // Presses, lets ms pass on the clock in steps of 10 and releases. The clock is not reset
    // between calls, so the second hold's times continue from the first's. A failed ASSERT leaves
    // just the lambda; the expectations after the call still run.
    const auto hold = [&](int ms) {
        sendMouse(*peer, centre, juce::ModifierKeys::leftButtonModifier);
        for (int t = 0; t < ms; t += 10)
        {
            clock.advance(10);
            ASSERT_TRUE(pumpPosted()) << "what the clock's step posted";
        }
        sendMouse(*peer, centre, 0);
        ASSERT_TRUE(pumpPosted()) << "what the mouse events posted";
    };
    hold(500); // one repeat at 440, the release at 500
    EXPECT_EQ(button.getRepeatCount(), 1);
    // The first hold's next repeat would have been due at 580. A fresh cycle gives 500 + 440 = 940
    // instead, and a count of 1 rather than 2.
    hold(500); // the count starts again: 940, 1000
    EXPECT_EQ(button.getRepeatCount(), 1);
    EXPECT_EQ(clicks, (std::vector<std::int64_t> { 440, 500, 940, 1000 }));
}

struct OverlayClickCase
{
    std::string name;
    juce::Point<float> at; // in the overlay
    int buttonClicks, panelClicks;
};

TEST(ProgressOverlayOnScreen, ClicksReachTheButtonOrThePanelNeverThroughTheVeil)
{
    juce::Component mainView;
    mainView.setSize(600, 300);
    // Counts clicks on a button that fills the whole view behind the overlay, so a click let
    // through at any of the tested points shows up here.
    int beneath = 0;
    juce::TextButton underneath("beneath");
    underneath.setBounds(0, 0, 600, 300);
    underneath.onClick = [&] { ++beneath; };
    mainView.addAndMakeVisible(underneath);

    ProgressOverlay overlay;
    mainView.addChildComponent(overlay);
    overlay.setBounds(mainView.getLocalBounds());
    int buttonClicks = 0, panelClicks = 0;
    ProgressLookAndFeel value;
    value.title = "Exporting";
    value.titleColour = juce::Colour(0xffffffff);
    value.titleFont = juce::Font(18.0f, juce::Font::bold);
    value.backgroundColour = juce::Colour(0xff1e1e1e);
    value.cornerSize = 8.0f;
    value.barBackgroundColour = juce::Colour(0xff000000);
    value.barColour = juce::Colour(0xff0066ff);
    value.showButton = true;
    value.buttonText = "Cancel";
    value.buttonColour = juce::Colour(0xff3d8ae4);
    value.buttonTextColour = juce::Colour(0xffffffff);
    value.onButtonClicked = [&] { ++buttonClicks; };
    value.onClicked = [&] { ++panelClicks; };
    overlay.lookAndFeel.set(value);
    overlay.barVisible.set(true);
    overlay.progress.set(0.4);
    overlay.setVisible(true);
    // A panel of 400 by 126 centred in 600 by 300 starts at ((600 - 400) / 2, (300 - 126) / 2) =
    // (100, 87). The click points below are built on that corner, so a different panel must stop
    // the test.
    overlay.panelBounds.set(ProgressOverlay::centredPanelBounds(overlay.getBounds()));
    overlay.toFront(false);
    ASSERT_EQ(overlay.getPanel().getBounds(), juce::Rectangle<int>(100, 87, 400, 126));

    auto* peer = showOnDesktop(mainView, { 100, 100 });
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return mainView.isShowing(); }, testing_support::boundedWaitMs(10000)));
    pumpFor(200);

    // The button's bounds are relative to the panel. Adding the panel's corner gives overlay
    // coordinates, which are the window's too because the overlay fills the main view from its
    // origin.
    const auto buttonCentre = overlay.getPanel().getButton().getBounds().getCentre().toFloat()
                              + juce::Point<float>(100, 87);
    const std::vector<OverlayClickCase> cases = {
        { "the button", buttonCentre, 1, 0 },
        { "the panel", { 110.0f, 95.0f }, 0, 1 },
        { "the title line", { 300.0f, 87.0f + 20.0f }, 0, 1 },
        { "the bar", { 300.0f, 87.0f + 55.0f }, 0, 1 },
        { "the veil", { 10.0f, 10.0f }, 0, 0 },
        { "the veil beside the panel", { 95.0f, 150.0f }, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the expected counts stand for a single click. The last case
        // also leaves beneath at 0, which the click after hiding the overlay relies on.
        buttonClicks = panelClicks = beneath = 0;
        clickThroughPeer(*peer, c.at);
        ASSERT_TRUE(pumpPosted());
        EXPECT_EQ(buttonClicks, c.buttonClicks);
        EXPECT_EQ(panelClicks, c.panelClicks);
        EXPECT_EQ(beneath, 0);
    }

    overlay.setVisible(false);
    clickThroughPeer(*peer, { 10.0f, 10.0f });
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(beneath, 1) << "a hidden overlay blocks nothing";

    overlay.setVisible(true);
    pumpFor(200);
    save(mainView.createComponentSnapshot(mainView.getLocalBounds()), "progress-overlay.png");
}

// What JUCE's timer does for a juce::ProgressBar the bar does from its
// window's refresh, which runs anyway: shown, it moves with no timer of its
// own; hidden, it asks for no frame.
TEST(BusyBarOnScreen, MovesOnItsWindowsRefreshWithoutATimerOfItsOwn)
{
    // A C-style cast reaches the private base that holds JUCE's timer.
    const auto timerRuns = [](juce::ProgressBar& bar) { return ((juce::Timer&) bar).isTimerRunning(); };
    juce::Component window;
    window.setSize(120, 40);
    // A value outside 0 to 1 puts a JUCE progress bar into its endless animation.
    // juce::ProgressBar keeps a reference to the variable, so it is declared before the bars and
    // outlives them.
    double value = -1.0;
    BusyBar bar(value);
    juce::ProgressBar juces(value);
    bar.setBounds(10, 10, 60, 10);
    juces.setBounds(10, 25, 60, 10);
    window.addAndMakeVisible(bar);
    window.addAndMakeVisible(juces);
    ASSERT_NE(showOnDesktop(window, { 300, 300 }), nullptr);
    EXPECT_TRUE(timerRuns(juces)) << "the one it stands in for runs a timer as soon as it shows";
    EXPECT_FALSE(timerRuns(bar));

    // Counted from the present figure, as frames may have gone by since the window was shown.
    // Waiting for three more shows a movement that goes on.
    const int before = bar.frames();
    EXPECT_TRUE(pumpUntil([&] { return bar.frames() >= before + 3; }, testing_support::boundedWaitMs(5000)))
        << "it moves";
    EXPECT_FALSE(timerRuns(bar));

    bar.setVisible(false);
    // Read straight after hiding, with no messages pumped in between, so a frame delivered during
    // the 200 ms that follow would raise the count.
    const int hidden = bar.frames();
    pumpFor(200);
    EXPECT_EQ(bar.frames(), hidden);
    bar.setVisible(true);
    EXPECT_TRUE(pumpUntil([&] { return bar.frames() > hidden; }, testing_support::boundedWaitMs(5000)))
        << "shown again";
    EXPECT_FALSE(timerRuns(bar));
}

// A click's press paints before its release, and on a loaded machine that
// paint can outlast the 300 ms after which JUCE takes a release for the end
// of a long press, on which a label opens no editor: the click is still one.
TEST(ClickThroughPeer, AClickWhosePressPaintsSlowlyIsStillAClick)
{
    struct SlowToPaint : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            g.fillAll(juce::Colours::black);
            if (slow)
                juce::Thread::sleep(400);
        }
        bool slow = false;
    } window;
    window.setSize(120, 40);
    juce::Label label;
    label.setEditable(true);
    label.setBounds(10, 10, 100, 20);
    window.addAndMakeVisible(label);
    auto* peer = showOnDesktop(window, { 320, 320 });
    ASSERT_NE(peer, nullptr);

    // Slow just for the click, so that showing the window is not held up. The repaint marks the
    // window dirty, which makes a paint with its 400 ms sleep due while the click is delivered.
    window.slow = true;
    window.repaint();
    clickThroughPeer(*peer, label.getBounds().getCentre().toFloat());
    window.slow = false;
    // The label was made editable on a single click, so an open editor is the proof that it took
    // press and release as one.
    EXPECT_NE(label.getCurrentTextEditor(), nullptr);
}

} // namespace
