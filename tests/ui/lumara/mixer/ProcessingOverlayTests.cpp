// The mixer's processing view: the veil and frame with their pages switched
// by mode, the ways it closes, and the levelling, delay and navigation pages
// bound to the fake video console's model.
#include "ui/lumara/mixer/LumaraAudioProcessingOverlay.h"
#include "ui/lumara/mixer/MixSelectors.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/Strip.h"

#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraMixColours.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/kit/LumaraLookAndFeelWithTitlebar.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/processing/ZarnexBasePanel.h"
#include "ui/processing/CurveGraphs.h"
#include "ui/processing/ParameterRotary.h"
#include "ui/processing/ToggleWithHold.h"

#include <gtest/gtest.h>

#include <memory>

using testing_support::pumpFor;
using testing_support::pumpUntil;

namespace {
using OverlayMode = LumaraAudioProcessingOverlay::ModeType;
using Source = LumaraEnums::AudioSourceType;
} // namespace

// Fixture with the overlay bound to the fake console and filling a plain host component. It writes
// mode, page and source changes into one list, so a test can check their order as well as the end
// state.
class ProcessingView : public lumara_ui_test::LumaraConsoleRig
{
protected:
    static constexpr int width = 1145, height = 518;

    void SetUp() override
    {
        // As a fatal failure in the rig's SetUp only returns from there, the next line has to ask
        // for it before the session is used.
        lumara_ui_test::LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        bind();
        overlay = std::make_unique<LumaraAudioProcessingOverlay>(*session, target, currentMix, dialogues);
        overlay->setLookAndFeel(&look);
        host.setSize(width, height);
        host.addAndMakeVisible(*overlay);
        overlay->setBounds(host.getLocalBounds());
        // The connections are made last, so nothing from construction gets into the list. All four
        // write to the same vector, which keeps the order across different signals.
        log.push_back(frame().delayPanel->active.changed.connect(
            [this](bool on) { events.push_back(on ? "delay on" : "delay off"); }));
        log.push_back(frame().levelonPanel->active.changed.connect(
            [this](bool on) { events.push_back(on ? "levelon on" : "levelon off"); }));
        log.push_back(
            overlay->mode.changed.connect([this](OverlayMode m) { events.push_back("mode " + std::to_string(int(m))); }));
        log.push_back(overlay->selectedSource.changed.connect(
            [this](Source s) { events.push_back("source " + std::to_string(int(s))); }));
    }
    void TearDown() override
    {
        // Disconnected first, because the handlers write to this fixture and the overlay may still
        // change its mode or pages on the way out.
        log.clear();
        if (host.isOnDesktop())
            host.removeFromDesktop();
        // The look and feel is not owned by the component, so it is detached while both exist. The
        // overlay is null if SetUp stopped early.
        if (overlay != nullptr)
            overlay->setLookAndFeel(nullptr);
        overlay.reset();
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }
    LumaraAudioProcessingComponent& frame() { return *overlay->component; }
    void place(std::initializer_list<std::pair<int, int>> sources)
    {
        // Everything is switched off first, so the list given is the complete set of enabled
        // sources and an empty list leaves none.
        for (auto& s : model().audioSources)
            s.enabled.set(false);
        for (auto [t, p] : sources)
        {
            // The place is set before the source is enabled, so no listener sees it enabled at its
            // old place.
            model().audioSources[std::size_t(t)].position.set(p);
            model().audioSources[std::size_t(t)].enabled.set(true);
        }
    }

    Property_Base<LumaraEnums::MixType> currentMix { LumaraEnums::MixType::stream };
    LumaraLookAndFeel look;
    LumaraDialogues dialogues;
    juce::Component host;
    std::unique_ptr<LumaraAudioProcessingOverlay> overlay;
    std::vector<std::string> events;
    // Declared after events, so the connections would also be cut before the vector they write to
    // is destroyed.
    std::vector<sigslot::scoped_connection> log;
};

TEST_F(ProcessingView, EachModeShowsItsPageAndSwitchingDeactivatesTheOldPageFirst)
{
    struct Row
    {
        int mode;
        bool overlay, levelon, delay, navigation, source;
    };
    // Mode 3 is the closed state. Mode 7 is no known mode: the view stays open but shows no page.
    // A page must be active exactly when it is visible, since being active is what ties it to the
    // console.
    const Row rows[] = { { 0, true, true, false, false, false },
                         { 1, true, false, true, false, false },
                         { 2, true, false, false, true, true },
                         { 3, false, false, false, false, false },
                         { 7, true, false, false, false, false } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mode);
        overlay->mode.set(OverlayMode(row.mode));
        EXPECT_EQ(overlay->isVisible(), row.overlay);
        EXPECT_EQ(frame().levelonPanel->isVisible(), row.levelon);
        EXPECT_EQ(frame().levelonPanel->active.get(), row.levelon);
        EXPECT_EQ(frame().delayPanel->isVisible(), row.delay);
        EXPECT_EQ(frame().delayPanel->active.get(), row.delay);
        EXPECT_EQ(frame().navigation->isVisible(), row.navigation);
        EXPECT_EQ(frame().sourcePanel->active.get(), row.source);
    }
    overlay->mode.set(OverlayMode::Delay);
    // Cleared once the delay page is open, so only the switch itself is listed: the old page goes
    // off before the new one comes on, and the mode is reported after both.
    events.clear();
    overlay->mode.set(OverlayMode::MasterLevelon);
    EXPECT_EQ(events, (std::vector<std::string> { "delay off", "levelon on", "mode 0" }));
}

TEST_F(ProcessingView, FrameVeilAndHeaderSitAtTheirPlaces)
{
    overlay->mode.set(OverlayMode::Delay);
    // (1145 - 859) / 2 = 143, so the frame is centred across and starts 8 from the top.
    EXPECT_EQ(frame().getBounds(), juce::Rectangle<int>((width - 859) / 2, 8, 859, 431));
    EXPECT_EQ(frame().closeButton->getBounds(), juce::Rectangle<int>(12, 14, 16, 16));
    EXPECT_EQ(frame().navigation->getBounds(), juce::Rectangle<int>((859 - 156) / 2, 11, 156, 69));
    // 89 + 342 = 431: the page fills the frame from below the header to its bottom edge.
    EXPECT_EQ(frame().delayPanel->getBounds(), juce::Rectangle<int>(0, 89, 859, 342));
    const auto image = drawing::snapshot(*overlay);
    testing_support::keepScreenshot(image, "processing-view-delay.png");
    // x = 5 is left of the frame's edge at 143, so only the veil is drawn there.
    EXPECT_EQ(image.getPixelAt(5, 300).getAlpha(), 0x80) << "the veil";
    const int fx = frame().getX();
    EXPECT_TRUE(drawing::near(image.getPixelAt(fx + 100, 8), 0xFF2E2E2E, 2))
        << drawing::hex(image.getPixelAt(fx + 100, 8));
    // Row 88 is the last one above the page, which starts at 89, and row 200 is well inside the
    // page; together with the frame's top row that samples three different colours.
    EXPECT_TRUE(drawing::near(image.getPixelAt(fx + 100, 8 + 88), 0xFF101010, 2));
    EXPECT_TRUE(drawing::near(image.getPixelAt(fx + 100, 8 + 200), 0xFF171717));

    // In a view only 300 high the frame keeps its size and moves up. From -61 it ends at 370,
    // which is 70 below the view's bottom edge.
    overlay->setBounds(0, 0, width, 300);
    EXPECT_EQ(frame().getBounds(), juce::Rectangle<int>((width - 859) / 2, -61, 859, 431));
}

TEST_F(ProcessingView, CloseButtonVeilClickAndFocusLossCloseUnlessHeldOpen)
{
    auto* peer = testing_support::showOnDesktop(host, { 20, 20 });
    ASSERT_NE(peer, nullptr);
    // The list is cleared after opening, so each part of the test sees only what its own action
    // causes.
    const auto open = [&] {
        overlay->selectedSource.set(Source(3));
        overlay->mode.set(OverlayMode::Source);
        pumpFor(50);
        events.clear();
    };
    // Closing reports the mode first and then gives up the selected source, in that order,
    // whichever way it was brought about.
    const std::vector<std::string> closed { "mode 3", "source -1" };

    open();
    // The button's middle is (20, 22) in the frame, and the frame is at (143, 8), so the click
    // lands on (163, 30) in the host.
    const auto close = frame().closeButton->getBounds().getCentre() + frame().getPosition();
    testing_support::clickThroughPeer(*peer, close.toFloat());
    EXPECT_EQ(events, closed) << "the close button";
    EXPECT_FALSE(overlay->isVisible());

    open();
    // (543, 300) lies within the frame, which covers 143 to 1002 across and 8 to 439 down. The
    // veil click below, at (20, 470), lies outside it both ways.
    testing_support::clickThroughPeer(*peer, { float(frame().getX() + 400), 300.0f });
    EXPECT_TRUE(events.empty()) << "a click inside the frame";
    testing_support::clickThroughPeer(*peer, { 20.0f, 470.0f });
    EXPECT_EQ(events, closed) << "a click on the veil";

    // Something else in the same window that can take the focus, so the view loses it while the
    // window stays active.
    juce::TextButton outside("elsewhere");
    host.addAndMakeVisible(outside);
    outside.setBounds(0, 500, 10, 10);
    outside.setWantsKeyboardFocus(true);
    open();
    // Without the focus inside the view first, there would be no loss for the next steps to react
    // to.
    ASSERT_TRUE(pumpUntil([&] { return overlay->hasKeyboardFocus(true); }, testing_support::boundedWaitMs(3000)));
    overlay->keepOpen.set(true);
    outside.grabKeyboardFocus();
    pumpFor(50);
    EXPECT_TRUE(events.empty()) << "held open";
    EXPECT_TRUE(overlay->isVisible());
    // Releasing the hold does not close the view by itself. The focus is brought back first, so
    // that the next change is a new loss.
    overlay->keepOpen.set(false);
    overlay->grabKeyboardFocus();
    pumpFor(50);
    outside.grabKeyboardFocus();
    ASSERT_TRUE(pumpUntil([&] { return !overlay->isVisible(); }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(events, closed) << "the focus left";
    host.removeChildComponent(&outside);
}

// A window told late that it is active again hands itself the focus a page
// control took meanwhile, as JUCE does when it no longer knows which child
// had it: the view stays open with the focus; the window going inactive
// still closes it.
TEST_F(ProcessingView, TheWindowActivatedAgainLeavesTheViewOpenAndItsDeactivationClosesIt)
{
    host.setWantsKeyboardFocus(true); // as a top-level window does
    auto* peer = testing_support::showOnDesktop(host, { 20, 20 });
    ASSERT_NE(peer, nullptr);
    overlay->selectedSource.set(Source(3));
    overlay->mode.set(OverlayMode::Source);
    ASSERT_TRUE(pumpUntil([&] { return overlay->hasKeyboardFocus(true); }, testing_support::boundedWaitMs(3000)));
    events.clear();

    // The peer's handler is called directly, in place of the message the system would send when
    // the window is activated.
    peer->handleFocusGain();
    pumpFor(50);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->hasKeyboardFocus(true));

    // Checked without pumping: the view must have closed by the time the handler returns.
    peer->handleFocusLoss();
    EXPECT_EQ(events, (std::vector<std::string> { "mode 3", "source -1" })) << "the window went inactive";
}

TEST_F(ProcessingView, LevellingPageIsChainedWithTheConsoleOnlyWhileActive)
{
    auto& master = model().masterLevelon;
    // Set before the page is opened, so the values read afterwards must have been fetched when it
    // became active.
    master.threshold.set(-35.0f);
    master.gain.set(4.0f);
    auto& page = *frame().levelonPanel;
    auto& z = *page.zarnexPanel;
    // Counted before the page is active. The lambda below lists the same signals in the same
    // order, so the two can be compared directly.
    const std::vector<std::size_t> baseline {
        master.on.changed.slot_count(),     master.threshold.changed.slot_count(), master.ratio.changed.slot_count(),
        master.attack.changed.slot_count(), master.release.changed.slot_count(),   master.gain.changed.slot_count()
    };
    const auto slots = [&] {
        return std::vector<std::size_t> { master.on.changed.slot_count(),      master.threshold.changed.slot_count(),
                                          master.ratio.changed.slot_count(),   master.attack.changed.slot_count(),
                                          master.release.changed.slot_count(), master.gain.changed.slot_count() };
    };
    overlay->mode.set(OverlayMode::MasterLevelon);
    EXPECT_FLOAT_EQ(z.threshold.get(), -35.0f);
    EXPECT_FLOAT_EQ(z.gain.get(), 4.0f);
    EXPECT_FLOAT_EQ(z.thresholdRotary->value.get(), -35.0f);
    EXPECT_FLOAT_EQ(z.graph->ratio.get(), 3.0f);
    master.ratio.set(6.0f);
    EXPECT_FLOAT_EQ(z.graph->ratio.get(), 3.0f) << "the curve is always drawn at 3:1";

    // A turned rotary reaches the console with the next tick.
    osc.clearLog();
    // Turning the control changes only the page; the overlay's tick is what carries the value on
    // to the model and so to the console.
    z.thresholdRotary->value.set(-12.0f);
    overlay->tick();
    EXPECT_FLOAT_EQ(master.threshold.get(), -12.0f);
    EXPECT_TRUE(awaitSent("/masterAudioProcessing/comp/threshold", 1));

    page.activeToggle->onTap();
    EXPECT_TRUE(master.on.get());
    master.on.set(false);
    EXPECT_FALSE(page.activeToggle->getToggleState());

    // Switched on first, since the defaults include "off" and the change would not show otherwise.
    master.on.set(true);
    page.SetToDefault();
    EXPECT_FALSE(master.on.get());
    EXPECT_FLOAT_EQ(master.threshold.get(), -20.0f);
    EXPECT_FLOAT_EQ(master.ratio.get(), 2.0f);
    EXPECT_FLOAT_EQ(master.attack.get(), 1.0f);
    EXPECT_FLOAT_EQ(master.release.get(), 20.0f);
    EXPECT_FLOAT_EQ(master.gain.get(), 2.0f);

    // A target change while active unlinks the old console first.
    target.set(BaseSessionInfo::UID());
    EXPECT_EQ(slots(), baseline);
    // The page stayed active without a target, so it has to link up again as soon as it gets one.
    target.set(uid);
    EXPECT_NE(slots(), baseline);
    overlay->mode.set(OverlayMode::Closed);
    EXPECT_EQ(slots(), baseline);
    // After closing, a change on the page must not reach the console, which keeps the default of
    // -20.
    z.threshold.set(-50.0f);
    EXPECT_FLOAT_EQ(master.threshold.get(), -20.0f) << "no longer follows";

    // (859 - 609) / 2 = 125 from the left. The height equals the page's, so the top is at 0.
    EXPECT_EQ(page.zarnexPanel->getBounds(), juce::Rectangle<int>((859 - 609) / 2, (342 - 342) / 2, 609, 342));
    EXPECT_EQ(page.title.getBounds(), juce::Rectangle<int>(370, 12, 356, 29));
    EXPECT_EQ(page.defaultButton.getBounds(), juce::Rectangle<int>(180, 342 - 49, 115, 34));
    EXPECT_EQ(page.activeToggle->getBounds(), juce::Rectangle<int>(859 - 13 - 28, 342 - 46, 28, 28));
    // Counted from the right edge: the toggle starts at 859 - 13 - 28 = 818, and the label ends 5
    // before it, so it starts at 740.
    EXPECT_EQ(page.activeLabel.getBounds(), juce::Rectangle<int>(859 - 13 - 28 - 5 - 73, 342 - 46, 73, 28));
    EXPECT_TRUE(page.activeLabel.isVisible());
    overlay->mode.set(OverlayMode::MasterLevelon);
    const auto image = drawing::snapshot(page);
    testing_support::keepScreenshot(image, "processing-levelon.png");
    EXPECT_TRUE(drawing::near(image.getPixelAt(142 + 4, 10 + 17), 0xff262813, 2))
        << drawing::hex(image.getPixelAt(146, 27));
    // "ACTIVE" is drawn beside its toggle (white on the page's clear ground).
    const auto label = page.activeLabel.getBounds();
    // Counting bright pixels shows that text was drawn without depending on the exact shapes of
    // the font.
    int lit = 0;
    for (int y = label.getY(); y < label.getBottom(); ++y)
        for (int x = label.getX(); x < label.getRight(); ++x)
            lit += image.getPixelAt(x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT(lit, 20);
}

TEST_F(ProcessingView, DelayPageStepsAndTypesInFramesOrMillisecondsWithinRange)
{
    auto& delay = model().audioDelay;
    auto& page = *frame().delayPanel;
    // Typing reaches the page through the editor's posted change message.
    const auto type = [&](const juce::String& text) {
        page.valueField.setText(text, true);
        pumpFor(30);
    };
    // At 30 frames a second 100 ms are 3 frames, and one more is 133.3 ms, stored as 133 and shown
    // as 4. 15 frames are 500 ms, the upper limit, where plus is switched off.
    model().frameRate.set(30);
    delay.displayUnit.set(LumaraEnums::AudioDelayUnit(0));
    delay.valueMs.set(100);
    overlay->mode.set(OverlayMode::Delay);
    EXPECT_EQ(page.valueField.getText(), "3");
    EXPECT_TRUE(page.framesToggle->getToggleState());
    page.buttonClicked(page.plusButton.get());
    EXPECT_EQ(delay.valueMs.get(), 133);
    EXPECT_EQ(page.valueField.getText(), "4");
    type("15");
    EXPECT_EQ(delay.valueMs.get(), 500);
    EXPECT_FALSE(page.plusButton->isEnabled());
    // 16 frames would be 533 ms. The stored value stays at 500, and the field is written back to
    // match it.
    type("16");
    EXPECT_EQ(delay.valueMs.get(), 500);
    EXPECT_EQ(page.valueField.getText(), "15") << "the field shows what is stored";
    // An emptied field counts as 0, the lower limit, where minus is switched off.
    type("");
    EXPECT_EQ(delay.valueMs.get(), 0);
    EXPECT_FALSE(page.minusButton->isEnabled());

    struct Row
    {
        int rate, step;
    };
    // 29 and 23 step like 29.97 and 23.976: 1000 / 29.97 is 33, while 1000 / 29 would be 34. The
    // step is added to the milliseconds, not to whole frames: at 25 a second, 100 ms are 2.5
    // frames and become 140. 31 is not a listed rate and has no step.
    for (const auto& row : { Row { 29, 33 }, Row { 23, 42 }, Row { 60, 17 }, Row { 25, 40 }, Row { 31, 0 } })
    {
        model().frameRate.set(row.rate);
        delay.valueMs.set(100);
        page.buttonClicked(page.plusButton.get());
        EXPECT_EQ(delay.valueMs.get(), 100 + row.step) << row.rate;
    }
    EXPECT_EQ(page.valueField.getText(), "0") << "an unlisted rate";
    // The delay itself is untouched by the rate; only its display in frames is worked out again.
    model().frameRate.set(30);
    EXPECT_EQ(page.valueField.getText(), "3") << "a rate change rewrites the field";
    delay.displayUnit.set(LumaraEnums::AudioDelayUnit(1));
    EXPECT_EQ(page.valueField.getText(), "100");
    EXPECT_TRUE(page.msToggle->getToggleState());
    type("250");
    EXPECT_EQ(delay.valueMs.get(), 250);
    // A value from the console is shown as it is, even below the range that typing and the buttons
    // keep to.
    delay.valueMs.set(-5);
    EXPECT_EQ(page.valueField.getText(), "-5") << "as the console sent it";
    EXPECT_FALSE(page.minusButton->isEnabled());
    page.framesToggle->onTap();
    EXPECT_EQ(int(delay.displayUnit.get()), 0);

    // A held plus repeats up to 500.
    delay.displayUnit.set(LumaraEnums::AudioDelayUnit(1));
    delay.valueMs.set(495);
    auto* peer = testing_support::showOnDesktop(host, { 20, 20 });
    ASSERT_NE(peer, nullptr);
    // The events go to the host's peer, so the button's middle is converted to the host's
    // coordinates.
    const auto at = host.getLocalPoint(page.plusButton.get(), page.plusButton->getLocalBounds().getCentre()).toFloat();
    testing_support::sendMouse(*peer, at, 0);
    testing_support::sendMouse(*peer, at, juce::ModifierKeys::leftButtonModifier);
    // Each repeat is a posted click: wait for each before the next step. On
    // the shared display another test's pointer can end the hold; press again.
    for (int i = 0; i < 40 && delay.valueMs.get() < 500; ++i)
    {
        // Repeats are driven by the rig's clock. The value is noted first so that each step can be
        // seen to arrive before the clock moves on; the limit of 40 ends the loop if the value
        // never reaches 500.
        const auto before = delay.valueMs.get();
        clock.advance(ColouredDrawableButton::slowRepeatMs);
        if (!testing_support::pumpUntil([&] { return delay.valueMs.get() != before; }, 1000))
        {
            testing_support::sendMouse(*peer, at, 0);
            testing_support::sendMouse(*peer, at, juce::ModifierKeys::leftButtonModifier);
            pumpFor(20);
        }
    }
    // Held at the top: further repeats change nothing.
    for (int i = 0; i < 5; ++i)
    {
        clock.advance(ColouredDrawableButton::slowRepeatMs);
        pumpFor(5);
    }
    // An event with no button held is the release, which ends the repeating.
    testing_support::sendMouse(*peer, at, 0);
    pumpFor(20);
    EXPECT_EQ(delay.valueMs.get(), 500);
    testing_support::keepScreenshot(drawing::snapshot(page), "processing-delay.png");
}

TEST_F(ProcessingView, NavigationStepsToTheNearestEnabledSourceEachWay)
{
    auto& nav = *frame().navigation;
    struct Row
    {
        const char* what;
        std::vector<std::pair<int, int>> sources; // (type, position), enabled
        int selected;
        bool previous, next;
        int afterNext; // the source next selects; -1: none
    };
    // The nearest place wins, however large the gap. Where two sources share a place the lower
    // type comes first, so from 0 the next is 4 and not 21. Selections of -1, 33 and 40 have no
    // neighbours either way.
    const Row rows[] = {
        { "three in a row", { { 0, 0 }, { 3, 1 }, { 20, 2 } }, 3, true, true, 20 },
        { "at the end", { { 0, 0 }, { 3, 1 }, { 20, 2 } }, 20, true, false, -1 },
        { "with a gap", { { 0, 0 }, { 20, 2 } }, 0, false, true, 20 },
        { "equal places", { { 0, 0 }, { 21, 1 }, { 4, 1 } }, 0, false, true, 4 },
        { "far place", { { 5, 0 }, { 6, 99 } }, 5, false, true, 6 },
        { "no source", { { 0, 0 }, { 3, 1 } }, -1, false, false, -1 },
        { "none either", { { 0, 0 }, { 3, 1 } }, 33, false, false, -1 },
        { "out of range", { { 0, 0 }, { 3, 1 } }, 40, false, false, -1 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The source is selected while nothing is enabled. The arrows must then follow the model
        // as sources appear, not only a new selection.
        place({});
        overlay->selectedSource.set(Source(row.selected));
        for (auto [t, p] : row.sources)
        {
            model().audioSources[std::size_t(t)].position.set(p);
            model().audioSources[std::size_t(t)].enabled.set(true);
        }
        EXPECT_EQ(nav.previousButton.isEnabled(), row.previous);
        EXPECT_EQ(nav.nextButton.isEnabled(), row.next);
        // The handler is called even when the arrow is switched off, and the selection must then
        // stay where it was.
        nav.buttonClicked(&nav.nextButton);
        EXPECT_EQ(int(overlay->selectedSource.get()), row.afterNext >= 0 ? row.afterNext : row.selected);
    }
    place({ { 0, 0 }, { 3, 1 }, { 20, 2 } });
    overlay->selectedSource.set(Source(3));
    model().audioSources[20].enabled.set(false);
    EXPECT_FALSE(nav.nextButton.isEnabled()) << "disabling the next one";
    // Source 1 would be a neighbour by its place, but it is switched off, so the arrow owes its
    // state to source 0.
    model().audioSources[1].position.set(-5);
    model().audioSources[1].enabled.set(false);
    EXPECT_TRUE(nav.previousButton.isEnabled()) << "a disabled source counts for nothing";

    // The name goes both ways: from the model into the editor, then from the editor into the
    // model.
    model().audioSources[3].name.set("Guest");
    EXPECT_EQ(nav.nameEditor->name.get(), "Guest");
    nav.nameEditor->name.set("Host");
    EXPECT_EQ(model().audioSources[3].name.get(), "Host");

    currentMix.set(LumaraEnums::MixType::phones1);
    EXPECT_EQ(nav.arrowColour.getARGB(), 0xFF5FF3A5u);
    EXPECT_EQ(nav.sourceButton.colour.get(), mixColour(1));

    overlay->mode.set(OverlayMode::Source);
    // Closing clears the selected source, which switches both arrows off, but leaves the last name
    // in the editor.
    overlay->closeRequested();
    EXPECT_EQ(nav.nameEditor->name.get(), "Host") << "the name stays";
    EXPECT_FALSE(nav.previousButton.isEnabled());
    EXPECT_FALSE(nav.nextButton.isEnabled());
}

TEST_F(ProcessingView, TheMixersButtonsAndGearOpenTheirPages)
{
    // This panel has a processing view of its own; the fixture's overlay plays no part here.
    MixerPanel panel(*session, target, dialogues);
    panel.setSize(width, height);
    // Set before the view, buttons and strips are used below.
    panel.built.set(true);
    auto& view = *panel.processingOverlay;
    panel.levelonButton->onTap();
    EXPECT_EQ(view.mode.get(), OverlayMode::MasterLevelon);
    panel.delayButton->onTap();
    EXPECT_EQ(view.mode.get(), OverlayMode::Delay);
    // Closed first, because the mode is already Delay and the press could not be seen to do
    // anything.
    view.mode.set(OverlayMode::Closed);
    // The press goes to the panel's own handler with the label as the place it happened, so the
    // panel has to recognise the label.
    panel.mouseDown(testing_support::pressAt(panel.delayLabel, { 2.0f, 2.0f }));
    EXPECT_EQ(view.mode.get(), OverlayMode::Delay) << "a press on the delay value";
    // The strip's place in the list is also its source type, so strip 3 selects source 3 and opens
    // the source page.
    panel.strips[3]->sourceClicked();
    EXPECT_EQ(int(view.selectedSource.get()), 3);
    EXPECT_EQ(view.mode.get(), OverlayMode::Source);
    EXPECT_EQ(view.getBounds(), panel.getLocalBounds());
}
