// The waveform panel and the transport: layout, zoom limits, scrubbing by
// drag and wheel through the peer, the companion files, the labels, the
// timer that runs only while shown, and the transport's jumps, selection
// around dropouts and announcements.
#include "tests/app/recordings/WaveformTestSupport.h"

#include "app/recordings/TransportPanel.h"
#include "app/recordings/WaveformOverview.h"
#include "app/recordings/WaveformSelection.h"
#include "app/recordings/WaveformTimeline.h"
#include "library/WaveformThumbnail.h"
#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScreenGrab.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/WidgetAnnouncer.h"

namespace {

using namespace waveform_tests;
using testing_support::near;
using testing_support::sendMouse;
using UID = BaseSessionInfo::UID;

// Fixture for the whole panel. Members keep their order: the announcer and the current device
// stand before the panel that uses them, so they are built first and destroyed last.
class WavePanelTest : public LayerTest
{
protected:
    WavePanelTest()
    {
        panel = std::make_unique<WaveformPanel>(*player, lengthFormats, currentDevice, nextMarker, previousMarker,
                                                markerSearch, *contents, clock);
        // The expected bounds, pixel columns and scrub distances below rest on this size: 889 wide
        // puts the play position at x 444, and the scale is 889 pixels to the visible span.
        panel->setSize(889, 255);
        setWidgetAnnouncer(&announcer);
    }
    // The panel goes first, while the announcer it may speak through is still set. Then the global
    // pointer is cleared, before the announcer member it points to is destroyed.
    ~WavePanelTest() override
    {
        panel.reset();
        setWidgetAnnouncer(nullptr);
    }

    // The handles of an empty range sit at its place: put them at the end,
    // out of the way of the play head.
    [[nodiscard]] juce::ComponentPeer* showPanel()
    {
        // The length is read at the call, so a recording should be open already. One opened later
        // needs its handles moved again, as the two hundred recordings test does in its loop.
        contents->selectionStart.set(player->GetTotalLength());
        contents->selectionEnd.set(player->GetTotalLength());
        panel->shown.set(true);
        return testing_support::showOnDesktop(*panel, { 40, 40 });
    }
    std::uint64_t position() const { return player->position.load(); }
    // The waveform's seconds a pixel at the current zoom.
    double secondsPerPixel() const { return 1.0 / (panel->GetThumbnail().pixelsPerMs.get() * 1000.0); }

    // The first number is the device's kind, and 6 is one of TransportPanel::dropoutKinds.
    Property_Base<UID> currentDevice { UID(6, 5) };
    FakeAccessibilityAnnouncer announcer;
    std::unique_ptr<WaveformPanel> panel;
};

TEST_F(WavePanelTest, ChildrenTakeTheirPlacesAt889By255)
{
    open(60.0);
    ASSERT_NE(showPanel(), nullptr) << "the panel on the desktop";
    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> places {
        { &panel->GetTransport(), { 0, 190, 889, 65 } },     { &panel->GetOverview(), { 5, 5, 879, 15 } },
        { &panel->GetRuler(), { 0, 150, 889, 40 } },         { &panel->GetMarkers(), { 0, 25, 889, 125 } },
        { &panel->GetPlayHead(), { 436, 25, 17, 125 } },     { &panel->GetThumbnail(), { 0, 42, 889, 108 } },
        { &panel->GetSelection(), { 0, 42, 889, 108 } },     { &panel->GetNotAvailableLabel(), { 0, 42, 889, 108 } },
        { &panel->GetZoomInButton(), { 852, 214, 27, 22 } }, { &panel->GetZoomOutButton(), { 821, 214, 27, 22 } },
    };
    for (const auto& [child, bounds] : places)
        EXPECT_EQ(child->getBounds(), bounds) << child->getName();
    // Half of 889 rounded down. The play head agrees: 17 pixels from x 436 have their middle at
    // 444.
    EXPECT_EQ(panel->GetRuler().centreX.get(), 444);
    EXPECT_EQ(panel->GetSelection().centreX.get(), 444);

    // Painting still pending is done before the snapshot, so that the pixels below show the
    // finished layout.
    testing_support::paintPendingNow();
    const auto image = panel->createComponentSnapshot(panel->getLocalBounds(), false);
    testing_support::keepScreenshot(image, "waveform-panel.png");
    // The play head's line at x 443 and 444, fading in from the top.
    for (const int x : { 443, 444 })
    {
        EXPECT_TRUE(near(image.getPixelAt(x, 148), 0xff0085ff, 6)) << x;
        EXPECT_TRUE(near(image.getPixelAt(x, 26), 0xff000000, 6)) << x;
        // Row 87 is (87 - 25) / 125, about half way down the play head, so an even fade gives a
        // blue near 126. The wide bounds leave room for how the gradient is rounded.
        const auto middle = image.getPixelAt(x, 87);
        EXPECT_GT(middle.getBlue(), 60);
        EXPECT_LT(middle.getBlue(), 200);
    }
    // These columns lie inside the play head's component, x 436 to 452, but beside its line: the
    // component must leave them as they were.
    EXPECT_TRUE(near(image.getPixelAt(441, 100), 0xff000000, 1));
    EXPECT_TRUE(near(image.getPixelAt(446, 100), 0xff000000, 1));
    EXPECT_TRUE(panel->isOpaque());
}

// One recording length with the zoom behaviour expected of it. The zoom multiplies the base span,
// so a smaller value shows less time: zooming in goes down towards zoomMin, zooming out up towards
// zoomMax.
struct ZoomCase
{
    double seconds;
    double zoomMin, zoomMax, initial;
    // The buttons' state before the first click; the pair at the end is the state after the last
    // one.
    bool inEnabled, outEnabled;
    bool zoomIn;                // the clicks' direction
    std::vector<double> clicks; // zoom after each click
    bool inEnabledAfter, outEnabledAfter;
};

// A click halves or doubles the zoom and stops at the limit: 0.125 goes to 0.1 and not 0.0625, and
// 16 goes to 24 and not 32. Up to 5 s the maximum is a tenth of the length, so at 1 s it meets the
// minimum of 0.1. At 0.5 s it would be 0.05, below the minimum, and the zoom stays at 0.1.
const std::vector<ZoomCase> zoomCases {
    { 5.0, 0.1, 0.5, 0.5, true, false, true, { 0.25, 0.125, 0.1, 0.1 }, false, true },
    { 3 * 3600.0, 1.0 / 300.0, 24.0, 1.0, true, true, false, { 2, 4, 8, 16, 24, 24 }, true, false },
    { 1.0, 0.1, 0.1, 0.1, false, false, false, { 0.1 }, false, false },
    { 0.5, 0.1, 0.05, 0.1, false, true, false, { 0.1 }, false, true },
    { 10 * 3600.0, 1.0 / 300.0, 24.0, 1.0, true, true, false, { 2 }, true, true },
};

// Each row runs with a fixture of its own, so no zoom is carried over from the row before.
class ZoomLimits : public WavePanelTest, public testing::WithParamInterface<ZoomCase>
{
};

TEST_P(ZoomLimits, FollowTheRecordingsLength)
{
    const auto& c = GetParam();
    open(c.seconds);
    ASSERT_NE(showPanel(), nullptr) << "the panel on the desktop";
    EXPECT_DOUBLE_EQ(panel->GetZoomMin(), c.zoomMin);
    EXPECT_DOUBLE_EQ(panel->GetZoomMax(), c.zoomMax);
    EXPECT_DOUBLE_EQ(panel->zoom.get(), c.initial);
    EXPECT_EQ(panel->GetZoomInButton().isEnabled(), c.inEnabled);
    EXPECT_EQ(panel->GetZoomOutButton().isEnabled(), c.outEnabled);
    // The overview, the ruler and the thumbnail must agree on one span. For 60 s at zoom 1 that
    // would be 50 s: a tick each 5 s and 889 / 50000 pixels a millisecond.
    const double span = WaveformPanel::BaseSpanSeconds(c.seconds) * c.initial;
    EXPECT_FLOAT_EQ(panel->GetOverview().visibleSpan.get(), float(span));
    EXPECT_DOUBLE_EQ(panel->GetRuler().tickSeconds.get(), span / 10.0);
    EXPECT_DOUBLE_EQ(panel->GetThumbnail().pixelsPerMs.get(), 889.0 / (span * 1000.0));
    auto& button = c.zoomIn ? panel->GetZoomInButton() : panel->GetZoomOutButton();
    for (const double after : c.clicks)
    {
        // Calling the handler directly gets past the button's disabled state, so the extra click
        // at a limit shows that the handler itself holds the zoom there.
        panel->buttonClicked(&button);
        EXPECT_DOUBLE_EQ(panel->zoom.get(), after);
    }
    EXPECT_EQ(panel->GetZoomInButton().isEnabled(), c.inEnabledAfter);
    EXPECT_EQ(panel->GetZoomOutButton().isEnabled(), c.outEnabledAfter);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ZoomLimits, testing::ValuesIn(zoomCases));

TEST_F(WavePanelTest, AZoomButtonClickedThroughThePeerHalvesTheSpan)
{
    open(60.0);
    auto* peer = showPanel();
    // About the middle of the 27 by 22 zoom-in button, in the panel's coordinates, as the panel
    // itself is on the desktop.
    const juce::Point<float> in(852 + 13, 214 + 11);
    testing_support::clickThroughPeer(*peer, in);
    EXPECT_DOUBLE_EQ(panel->zoom.get(), 0.5);
    // The 50 s base span of a 60 s recording, times 0.5.
    EXPECT_FLOAT_EQ(panel->GetOverview().visibleSpan.get(), 25.0f);
}

TEST_F(WavePanelTest, AScrubPausesPastFourPixelsAndResumesOnlyWhatPlayed)
{
    open(60.0);
    auto* peer = showPanel();
    // The middle of the recording leaves room to scrub both ways without meeting an end.
    ASSERT_TRUE(player->SetPosition(30 * 48000));
    player->Play();
    ASSERT_TRUE(player->playing.get());
    const float y = 90.0f;
    // A move with no button held brings the pointer over the waveform before the press.
    sendMouse(*peer, { 444.0f, y }, 0);
    sendMouse(*peer, { 444.0f, y }, left);
    sendMouse(*peer, { 448.0f, y }, left); // 4 pixels: nothing yet
    EXPECT_TRUE(player->playing.get());
    // Exact equality: neither playing nor the drag up to here may have moved the position.
    EXPECT_EQ(position(), 30u * 48000);
    sendMouse(*peer, { 449.0f, y }, left); // 5 pixels right: paused, and back in time
    EXPECT_FALSE(player->playing.get());
    // Once past the threshold the whole distance from the press counts, not just the fifth pixel:
    // 5 * 50 / 889 is about 0.28 s, which gives 29.72 s.
    EXPECT_NEAR(double(position()) / 48000.0, 30.0 - 5 * secondsPerPixel(), 1e-3);
    sendMouse(*peer, { 344.0f, y }, left); // 100 pixels left of the press: forward
    // Measured from the press at 444 and the 30 s held then, not from the last event at 449: 100
    // pixels are about 5.62 s, so 35.62 s.
    EXPECT_NEAR(double(position()) / 48000.0, 30.0 + 100 * secondsPerPixel(), 1e-3);
    sendMouse(*peer, { 344.0f, y }, 0);
    EXPECT_TRUE(player->playing.get()); // it played before

    player->Pause();
    // The second scrub starts where the first one ended, near 35.62 s, and must return to about 30
    // s.
    const auto before = position();
    sendMouse(*peer, { 444.0f, y }, left);
    sendMouse(*peer, { 544.0f, y }, left);
    sendMouse(*peer, { 544.0f, y }, 0);
    EXPECT_FALSE(player->playing.get()); // it did not
    EXPECT_NEAR(double(position()) / 48000.0, double(before) / 48000.0 - 100 * secondsPerPixel(), 1e-3);
    player->Stop();
}

TEST_F(WavePanelTest, TheWheelScrubsThirtyPixelsAUnitEitherWay)
{
    open(60.0);
    auto* peer = showPanel();
    ASSERT_TRUE(player->SetPosition(30 * 48000));
    const auto wheel = [&](float dx, float dy) {
        // The braces set the remaining fields to zero and false, so the wheel is neither reversed
        // nor inertial and only the two deltas have an effect.
        juce::MouseWheelDetails details {};
        details.deltaX = dx;
        details.deltaY = dy;
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, { 444.0f, 90.0f },
                               juce::Time::currentTimeMillis(), details);
    };
    wheel(0.0f, 0.5f);
    // Half a unit is 15 pixels, about 0.84 s, and a positive delta goes back in time.
    EXPECT_NEAR(double(position()) / 48000.0, 30.0 - 15 * secondsPerPixel(), 1e-3);
    wheel(-1.0f, 0.2f); // the larger delta counts
    // This starts from the place the last turn left, 15 pixels before 30 s. One whole negative
    // unit goes 30 pixels forward, so it ends 15 pixels after.
    EXPECT_NEAR(double(position()) / 48000.0, 30.0 + 15 * secondsPerPixel(), 1e-3);
    // 100 units are 3000 pixels, about 169 s, far more than the 29 to 31 s there are to go back.
    wheel(0.0f, 100.0f); // far before the start: at the start
    EXPECT_EQ(position(), 0u);

    // Over a trim handle, which hands the wheel to its layer twice over: once.
    ASSERT_TRUE(player->SetPosition(30 * 48000));
    // The tick brings the layers to the new position, so that the handles set next at 30 s come to
    // lie at the play head in the centre.
    panel->timerCallback();
    contents->selectionStart.set(30 * 48000);
    contents->selectionEnd.set(30 * 48000);
    const auto wheelAt = [&](float x) {
        juce::MouseWheelDetails details {};
        details.deltaY = 0.5f;
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, { x, 90.0f },
                               juce::Time::currentTimeMillis(), details);
    };
    // The move makes the handle the component under the pointer before the wheel turns.
    sendMouse(*peer, { 441.0f, 90.0f }, 0);
    wheelAt(441.0f);
    // One delivery moves 15 pixels. If both the handle and its layer acted on it, the position
    // would be 30 pixels back, about 28.31 s.
    EXPECT_NEAR(double(position()) / 48000.0, 30.0 - 15 * secondsPerPixel(), 1e-3);
}

TEST_F(WavePanelTest, TheThumbnailDrawsTheCompanionAndThePlayerTheRecording)
{
    auto path = open(60.0);
    ASSERT_NE(showPanel(), nullptr) << "the panel on the desktop";
    // The companion has the recording's name without its extension, plus .EGG, in the folder PEA.
    // Plain text is enough for its content, as only the choice of the file is checked.
    const auto companion = folder("PEA").getChildFile(juce::File(path).getFileNameWithoutExtension() + ".EGG");
    ASSERT_TRUE(companion.replaceWithText("companion"));
    // The companion was written after the recording was opened. The path is the same as before, so
    // setAlways is used to have the change followed again.
    player->files.setAlways({ path });
    EXPECT_EQ(panel->GetThumbnail().files.get(), juce::StringArray(companion.getFullPathName()));
    EXPECT_EQ(player->files.get(), juce::StringArray(path));
    EXPECT_TRUE(panel->GetThumbnail().isVisible());
    EXPECT_FALSE(panel->GetNotAvailableLabel().isVisible());

    // A folder in the companion's place: the recording's own file.
    path = open(60.0);
    // This opening must have given a new file name: at the first companion's path a file stands,
    // and no directory could be made there. The choice must ask for an existing file, as a path
    // that merely exists could be this directory.
    ASSERT_TRUE(folder("PEA").getChildFile(juce::File(path).getFileNameWithoutExtension() + ".EGG").createDirectory());
    player->files.setAlways({ path });
    EXPECT_EQ(panel->GetThumbnail().files.get(), juce::StringArray(path));
    EXPECT_TRUE(panel->GetThumbnail().isVisible());
}

TEST_F(WavePanelTest, AMissingOrEmptyFileShowsNotAvailableAndKeepsTheRuler)
{
    ASSERT_NE(showPanel(), nullptr) << "the panel on the desktop";
    for (const bool empty : { false, true })
    {
        // The trace names the case in a failure, since both run through the same checks. The
        // missing file comes first, so for the empty one the panel must stay in the state it
        // already has.
        SCOPED_TRACE(empty ? "empty" : "missing");
        const auto file = folder("REC").getChildFile(empty ? "empty.WAV" : "gone.WAV");
        if (empty)
        {
            // No bytes at all: the file exists but has no header to read, so a check for existence
            // alone would not find this case.
            ASSERT_TRUE(file.replaceWithText(""));
        }
        player->files.setAlways({ file.getFullPathName() });
        EXPECT_TRUE(panel->GetNotAvailableLabel().isVisible());
        EXPECT_EQ(panel->GetNotAvailableLabel().getText(), "Waveform not available");
        EXPECT_TRUE(panel->GetRuler().isVisible());
        // Everything that needs a waveform goes, the zoom buttons included. Visibility is each
        // component's own flag here, so every one must be hidden by itself.
        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 &panel->GetThumbnail(), &panel->GetPlayHead(), &panel->GetSelection(), &panel->GetOverview(),
                 &panel->GetZoomInButton(), &panel->GetZoomOutButton() })
            EXPECT_FALSE(c->isVisible());
    }
    testing_support::paintPendingNow();
    testing_support::keepScreenshot(panel->createComponentSnapshot(panel->getLocalBounds(), false),
                                    "waveform-not-available.png");
    // Nothing loaded: no label, no ruler.
    player->files.setAlways({});
    // With no files there are no times to show either, so this state differs from a file that
    // could not be read, which keeps the ruler.
    EXPECT_FALSE(panel->GetNotAvailableLabel().isVisible());
    EXPECT_FALSE(panel->GetRuler().isVisible());
}

TEST_F(WavePanelTest, AFloatRecordingIsDrawnLightBlueAndItsStartSetsTheClock)
{
    const auto card = folder("REC");
    // Two recordings of one second that differ in their sample format, 32 and 16 bits, and by a
    // minute in their creation time.
    ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00001.WAV"), 48000, 48000.0, 1, 32));
    ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00002.WAV"), 48000, 48000.0, 1, 16));
    // The times are keyed by full path and must be there before the scan, which makes the records.
    times.set(card.getChildFile("REC00001.WAV").getFullPathName().toStdString(), testing_support::may6);
    times.set(card.getChildFile("REC00002.WAV").getFullPathName().toStdString(), testing_support::may6 + 60000);
    ASSERT_EQ(scan(*contents, card), 2);
    ASSERT_NE(showPanel(), nullptr) << "the panel on the desktop";
    for (int i = 0; i < 2; ++i)
    {
        const auto& record = contents->GetRecording(i);
        // The index goes first, so that the record is already the selected one when the change of
        // files is followed.
        contents->selectedIndex.set(i);
        player->files.setAlways(record.files);
        // The colour is expected from the record itself and not from the loop's index, so the
        // order in which the scan lists the files does not matter.
        EXPECT_EQ(panel->GetThumbnail().waveformColour.get(), juce::Colour(record.isFloat32 ? 0xff40baff : 0xff9f9f9f));
        EXPECT_EQ(panel->recordingStart.get().toMilliseconds(), record.creationTime);
    }
    // Guards the loop above: if both records had the same format, it would pass with one colour
    // never tried.
    EXPECT_TRUE(contents->GetRecording(0).isFloat32 != contents->GetRecording(1).isFloat32);
}

TEST_F(WavePanelTest, TheTimerAndTheFollowingRunOnlyWhileShown)
{
    EXPECT_FALSE(panel->IsTimerRunning());
    const auto path = open(60.0);
    EXPECT_TRUE(panel->GetThumbnail().files.get().isEmpty()); // hidden: not followed
    panel->shown.set(true);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->IsTimerRunning());
    // Showing the panel catches up with the recording that was opened while it was hidden.
    EXPECT_EQ(panel->GetThumbnail().files.get(), juce::StringArray(path));
    // A tick brings the labels to the play position.
    player->position = 90 * 48000 / 2; // 45 s
    // One period of the fake clock gives one tick. The position was written directly to the
    // player, so only the tick can have brought it to the ruler, in milliseconds, and to the
    // markers, in samples.
    clock.advance(WaveformPanel::timerMs);
    EXPECT_EQ(panel->GetRuler().positionMs.get(), 45000u);
    EXPECT_EQ(panel->GetMarkers().position.get(), 45u * 48000);
    panel->shown.set(false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->IsTimerRunning());
    // The player's files are emptied while the panel is hidden, and the thumbnail keeps the old
    // path: hiding ends the following as well as the timer.
    player->files.set({});
    EXPECT_EQ(panel->GetThumbnail().files.get(), juce::StringArray(path));
}

TEST_F(WavePanelTest, TheLabelsShowTheElapsedTimeAndTheTimeOfDay)
{
    open(10 * 3600.0);
    ASSERT_NE(showPanel(), nullptr) << "the panel on the desktop";
    panel->recordingStart.set(juce::Time(testing_support::may6 + 999)); // counted from the whole second
    // 3723.4 s is 1:02:03.4, far enough in to need all three places of the label.
    ASSERT_TRUE(player->SetPosition(std::uint64_t(3723.4 * 48000)));
    panel->timerCallback();
    // The expected text is built from the player's progress times the 36000 s of the recording, so
    // it has the same float rounding as the progress. The next check is independent of that, and
    // leaves the last digit of the seconds open.
    EXPECT_EQ(panel->GetPositionLabel().getText(), FormatDuration(player->progress.get() * 36000.0f, true, true));
    EXPECT_TRUE(panel->GetPositionLabel().getText().startsWith("1:02:0")) << panel->GetPositionLabel().getText();
    // The 999 ms of the start are left out. Counted in, 3723.4 s and 0.999 s would make 3724.399
    // s, and the clock would show one second more.
    const juce::Time expected(testing_support::may6 + juce::int64(player->progress.get() * 36000.0f * 1000.0f));
    EXPECT_EQ(panel->GetClockLabel().getText(), expected.toString(false, true, true, false));
}

TEST_F(WavePanelTest, ARightDragBeyondTheEdgeAutoScrollsAndSwapsHandlesWhenTheRangeCollapses)
{
    open(600.0);
    ASSERT_NE(showPanel(), nullptr) << "the panel on the desktop"; // 100 s base span: 8.89 px a second
    ASSERT_TRUE(player->SetPosition(300 * 48000));
    panel->timerCallback();
    auto& selection = panel->GetSelection();
    auto& start = contents->selectionStart;
    auto& end = contents->selectionEnd;
    // Both handles at one place make an empty range, so the start has no room to go forward.
    start.set(290 * 48000);
    end.set(290 * 48000);
    selection.autoScrollMode.set(AutoScrollMode::StartForward);
    selection.autoScrollSpeed.set(2);
    // Taken before the tick that cannot move the handle: the later comparison thus shows that this
    // tick did not move the play position either.
    const auto position0 = position();
    panel->timerCallback();
    // 30 pixels' worth of time, bounded by the end handle.
    EXPECT_EQ(start.get(), 290u * 48000);
    // 30 / 0.00889 is 3374.58 ms, cut to the whole 3374. At 48 samples a millisecond a tick is
    // worth 161952 samples.
    const auto stepMs = static_cast<long long>(30 / selection.pixelsPerMs.get());
    selection.autoScrollMode.set(AutoScrollMode::EndForward);
    panel->timerCallback();
    EXPECT_EQ(end.get(), 290u * 48000 + std::uint64_t(stepMs * 48));
    EXPECT_NEAR(double(position()), double(position0 + std::uint64_t(stepMs * 48)), 1.0); // the handle stays put
    selection.autoScrollMode.set(AutoScrollMode::StartBackward);
    panel->timerCallback();
    EXPECT_EQ(start.get(), 290u * 48000 - std::uint64_t(stepMs * 48));
    // At the recording's start a backward scroll stops at 0.
    start.set(100);
    // Only 100 samples are left of the start while a step is 161952. The values are unsigned, so
    // subtracting without a limit would wrap to a huge position.
    panel->timerCallback();
    EXPECT_EQ(start.get(), 0u);

    // A right-button drag whose start handle met the end at the anchor:
    // the end handle goes on forward from the next tick, the range grows.
    start.set(200 * 48000);
    end.set(200 * 48000);
    selection.autoScrollMode.set(AutoScrollMode::StartForward);
    // The modifiers are JUCE's global state, which outlives the test. They are saved and put back
    // so that no later tick or test sees a right button still held.
    const auto held = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    panel->timerCallback();
    juce::ModifierKeys::currentModifiers = held;
    EXPECT_EQ(selection.autoScrollMode.get(), AutoScrollMode::EndForward);
    EXPECT_TRUE(selection.GetEndHandle().getToggleState());
    // The place where the handles met stays as the fixed side of the range. The one tick both
    // changes the mode and moves the end by a full step.
    EXPECT_EQ(start.get(), 200u * 48000);
    EXPECT_EQ(end.get(), 200u * 48000 + std::uint64_t(stepMs * 48));
    // Without the right button held nothing swaps: the start stays at the end.
    end.set(start.get());
    selection.autoScrollMode.set(AutoScrollMode::StartForward);
    panel->timerCallback();
    EXPECT_EQ(selection.autoScrollMode.get(), AutoScrollMode::StartForward);
    EXPECT_EQ(end.get(), 200u * 48000);
}

// ---- Transport -----------------------------------------------------------

class TransportTest : public LayerTest
{
protected:
    TransportTest()
    {
        transport = std::make_unique<TransportPanel>(*player, *contents, currentDevice, nextMarker, previousMarker,
                                                     markerSearch);
        transport->setSize(600, 65);
        setWidgetAnnouncer(&announcer);
    }
    ~TransportTest() override
    {
        transport.reset();
        setWidgetAnnouncer(nullptr);
    }
    // Positions are counted in samples of the output's rate, so that rate and not the file's turns
    // them into seconds. It must not be 0 here.
    double seconds() const { return double(player->position.load()) / player->sampleRate.get(); }

    // Kind 0 is not among the dropout kinds, so tests that want the dropout search set it
    // themselves.
    Property_Base<UID> currentDevice { UID(0, 0) };
    FakeAccessibilityAnnouncer announcer;
    std::unique_ptr<TransportPanel> transport;
};

TEST_F(TransportTest, ButtonsTakeTheirPlacesIn600By65)
{
    // The buttons stand in a row with gaps of 15 pixels, the play button in the middle: 277 + 45 +
    // 15 gives the forward button's 337, and 337 + 33 + 15 the next marker's 385.
    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> places {
        { &transport->GetPlayPauseButton(), { 277, 10, 45, 45 } },
        { &transport->GetForwardButton(), { 337, 14, 33, 36 } },
        { &transport->GetNextMarkerButton(), { 385, 20, 24, 24 } },
        { &transport->GetBackButton(), { 229, 14, 33, 36 } },
        { &transport->GetPreviousMarkerButton(), { 190, 20, 24, 24 } },
        { &transport->GetMarkerSearchButton(), { 143, 16, 32, 32 } },
    };
    for (const auto& [child, bounds] : places)
        EXPECT_EQ(child->getBounds(), bounds) << child->getName();
    // At the panel's edges the outer buttons keep their size.
    transport->setSize(200, 65);
    // From x 143 to 409 the row needs 266 pixels, more than the 200 there are now.
    EXPECT_EQ(transport->GetMarkerSearchButton().getWidth(), 32);
    EXPECT_EQ(transport->GetNextMarkerButton().getWidth(), 24);
}

TEST_F(TransportTest, PlayAnnouncesAndPaintsBarsThenPauseATriangle)
{
    open(60.0);
    ASSERT_NE(testing_support::showOnDesktop(*transport, { 40, 40 }), nullptr) << "the transport on the desktop";
    auto& button = transport->GetPlayPauseButton();
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.getDescription(), "Play recording");
    const auto paintButton = [&] {
        juce::Image image(juce::Image::ARGB, 45, 45, true);
        juce::Graphics g(image);
        // The red ground shows through wherever the button paints nothing, which tells its
        // transparent corners from its white disc.
        g.fillAll(juce::Colours::red);
        button.paintEntireComponent(g, false);
        return image;
    };
    auto image = paintButton();
    testing_support::keepScreenshot(image, "play-button.png");
    EXPECT_TRUE(near(image.getPixelAt(22, 3), 0xffffffff, 3));  // the disc
    EXPECT_TRUE(near(image.getPixelAt(20, 22), 0xff000000, 3)); // the triangle
    EXPECT_TRUE(near(image.getPixelAt(12, 22), 0xffffffff, 3)); // left of it
    EXPECT_TRUE(near(image.getPixelAt(1, 1), 0xffff0000, 3));   // outside the disc

    testing_support::clickThroughPeer(*transport->getPeer(), button.getBounds().getCentre().toFloat());
    // The messages the click left behind are handled before the checks on the player, the
    // announcement and the description.
    testing_support::pumpFor(50);
    EXPECT_TRUE(player->playing.get());
    // An assertion that ends the test, since back() on an empty list is undefined.
    ASSERT_FALSE(announcer.made.empty());
    EXPECT_EQ(announcer.made.back().text, "Recording playing");
    EXPECT_EQ(announcer.made.back().priority, AccessibilityAnnouncer::Priority::medium);
    EXPECT_EQ(button.getDescription(), "Pause recording");
    image = paintButton();
    testing_support::keepScreenshot(image, "pause-button.png");
    // Bars of 25 / 3.5 pixels with gaps of half that: black, white, black.
    EXPECT_TRUE(near(image.getPixelAt(17, 22), 0xff000000, 3));
    // In the middle of 45 pixels the bars run from about 13.6 to 20.7 and from 24.3 to 31.4, so
    // columns 17, 22 and 28 fall well inside the first bar, the gap and the second bar.
    EXPECT_TRUE(near(image.getPixelAt(22, 22), 0xffffffff, 3));
    EXPECT_TRUE(near(image.getPixelAt(28, 22), 0xff000000, 3));

    testing_support::clickThroughPeer(*transport->getPeer(), button.getBounds().getCentre().toFloat());
    testing_support::pumpFor(50);
    EXPECT_FALSE(player->playing.get());
    EXPECT_EQ(announcer.made.back().text, "Recording Paused");
    EXPECT_EQ(button.getDescription(), "Play recording");
}

TEST_F(TransportTest, PlayWithoutASoundOutputSaysSoUntilAnOutputOrAnotherRecordingComes)
{
    // A rate of 0 stands for no sound output. It is set before the recording is opened, so that
    // the recording opens without one.
    player->sampleRate.set(0.0);
    open(60.0);
    auto* peer = testing_support::showOnDesktop(*transport, { 40, 40 });
    ASSERT_NE(peer, nullptr);
    auto& notice = transport->GetNoOutputLabel();
    const auto play = transport->GetPlayPauseButton().getBounds().getCentre().toFloat();
    EXPECT_FALSE(notice.isVisible());
    testing_support::clickThroughPeer(*peer, play);
    EXPECT_TRUE(notice.isVisible());
    EXPECT_FALSE(player->playing.get());
    EXPECT_EQ(announcer.made.back().text, TransportPanel::noOutputText);
    // 409 is the right edge of the next marker button. With the gap of 15 the label starts at 424,
    // and with 10 left free at the panel's edge it is 166 wide.
    EXPECT_EQ(notice.getBounds(), juce::Rectangle<int>(409 + 15, 0, 600 - 10 - 424, 65)) << "beside the buttons";

    open(30.0);
    EXPECT_FALSE(notice.isVisible()) << "another recording";
    // A second click brings the notice back, so that the coming of an output has something to
    // hide.
    testing_support::clickThroughPeer(*peer, play);
    ASSERT_TRUE(notice.isVisible());
    player->sampleRate.set(48000.0);
    EXPECT_FALSE(notice.isVisible()) << "an output";
    // The new output only takes the notice away; playing needs this further click.
    testing_support::clickThroughPeer(*peer, play);
    testing_support::pumpFor(50);
    EXPECT_TRUE(player->playing.get());
    EXPECT_FALSE(notice.isVisible());
}

TEST_F(TransportTest, RelativeJumpsStopAtTheEndsAndCountOutputSeconds)
{
    struct Case
    {
        double fileRate, length, at;
        bool back;
        double expected;
    };
    // Back is 15 s and forward 30 s: 40 goes to 25 or, bounded by the length, to 60 and not 70.
    // With a file of 8000 Hz, a jump counted in the file's rate would be 120000 samples, just 2.5
    // s of output.
    for (const auto& c :
         { Case { 48000, 60, 5, true, 0 }, Case { 48000, 60, 40, true, 25 }, Case { 48000, 60, 40, false, 60 },
           Case { 48000, 60, 10, false, 40 }, Case { 8000, 60, 40, true, 25 }, Case { 8000, 60, 10, false, 40 } })
    {
        open(c.length, c.fileRate);
        ASSERT_TRUE(player->SetPosition(std::uint64_t(c.at * 48000)));
        c.back ? transport->JumpBack() : transport->JumpForward();
        EXPECT_NEAR(seconds(), c.expected, 1e-3) << c.fileRate << " " << c.at << (c.back ? " back" : " forward");
    }
    // The last case left the position at 40 s. Forward comes before back, so jumps that did move
    // would leave 15 s and not the 0 expected.
    player->files.set({}); // nothing open: nothing moves
    transport->JumpForward();
    transport->JumpBack();
    EXPECT_EQ(player->position.load(), 0u);
}

TEST_F(TransportTest, ADropoutJumpSelectsTheStretchAroundItButNeverTheWhole)
{
    // 80 s with dropouts at 60 s and 61 s: one range, 60 s to 61 s.
    const auto card = folder("CARD");
    juce::StringPairArray cues;
    cues.set("NumCuePoints", "2");
    // Identifiers with the highest bit set come out as dropouts here, while the plain 1 used in
    // the marker button test is an ordinary cue.
    cues.set("Cue0Identifier", juce::String(0x80000001u));
    cues.set("Cue0Offset", juce::String(60 * 48000));
    cues.set("Cue1Identifier", juce::String(0x80000002u));
    cues.set("Cue1Offset", juce::String(61 * 48000));
    const auto file = card.getChildFile("REC00001.WAV");
    ASSERT_TRUE(testing_support::writeSilentWav(file, 80 * 48000, 48000.0, 1, 16, cues));
    times.set(file.getFullPathName().toStdString(), testing_support::may6);
    ASSERT_EQ(scan(*contents, card), 1);
    ASSERT_EQ(contents->GetRecording(0).cueInfo.dropouts.size(), 1u);
    contents->selectedIndex.set(0);
    player->files.set(contents->GetRecording(0).files);
    // Set by hand, with the device left alone afterwards: a change to a device kind without
    // dropouts puts the search back to cues.
    markerSearch.set(MarkerSearch::Dropouts);

    struct Case
    {
        double at, start, end; // seconds
    };
    // The margin is 10 s on either side. At 60 the range there counts as a whole, so the end is 61
    // + 10. At 30 there is no range, just the place itself. At 75 the end of 85 is cut to the
    // length of 80.
    for (const auto& c : { Case { 60, 50, 71 }, Case { 30, 20, 40 }, Case { 75, 65, 80 } })
    {
        transport->SelectAroundMarker(std::uint64_t(c.at * 48000));
        EXPECT_EQ(contents->selectionStart.get(), std::uint64_t(c.start * 48000)) << c.at;
        EXPECT_EQ(contents->selectionEnd.get(), std::uint64_t(c.end * 48000)) << c.at;
    }
    // The jump button moves there and selects.
    nextMarker.set(60 * 48000);
    // The last case left its own selection, so both ends are cleared to show that the button makes
    // a new one.
    contents->selectionStart.set(0);
    contents->selectionEnd.set(0);
    transport->buttonClicked(&transport->GetNextMarkerButton());
    EXPECT_EQ(player->position.load(), 60u * 48000);
    EXPECT_EQ(contents->selectionEnd.get(), 71u * 48000);

    // 5 s into 12 s without a range there: everything but the last sample.
    contents->selectedIndex.set(-1);
    open(12.0);
    transport->SelectAroundMarker(5 * 48000);
    EXPECT_EQ(contents->selectionStart.get(), 0u);
    // 5 - 10 and 5 + 10 both pass the ends, which would select all 576000 samples. The end is
    // therefore held at 575999.
    EXPECT_EQ(contents->selectionEnd.get(), player->GetTotalLength() - 1);
    // At the start or the end, or with nothing open: nothing.
    contents->selectionEnd.set(7);
    transport->SelectAroundMarker(0);
    transport->SelectAroundMarker(player->GetTotalLength());
    player->files.set({});
    transport->SelectAroundMarker(5 * 48000);
    EXPECT_EQ(contents->selectionEnd.get(), 7u);
}

TEST_F(TransportTest, TheMarkerSearchToggleShowsOnlyForKindsWithDropouts)
{
    for (std::uint32_t kind = 0; kind <= 24; ++kind)
    {
        // The search is put back to dropouts for each kind, so that its fall back to cues is seen
        // every time and not just once.
        markerSearch.set(MarkerSearch::Dropouts);
        // The second number differs from the fixture's 0, so that kind 0 is a real change of
        // device too.
        currentDevice.set(UID(kind, 1));
        const bool listed = std::count(std::begin(TransportPanel::dropoutKinds), std::end(TransportPanel::dropoutKinds),
                                       kind)
                            > 0;
        EXPECT_EQ(transport->GetMarkerSearchButton().isVisible(), listed) << kind;
        EXPECT_EQ(markerSearch.get(), listed ? MarkerSearch::Dropouts : MarkerSearch::Cues) << kind;
    }
    // The loop takes its expectation from the panel's own list and would follow any edit to it.
    // This comparison fixes the list's contents and order.
    EXPECT_EQ(
        std::vector<std::uint32_t>(std::begin(TransportPanel::dropoutKinds), std::end(TransportPanel::dropoutKinds)),
        (std::vector<std::uint32_t> { 6, 8, 11, 12, 14, 16, 20, 21 }));
    // Its click alternates the two searches.
    markerSearch.set(MarkerSearch::Cues);
    // The loop ended on kind 24, so the button is hidden now. The handler is called directly and
    // does not depend on that.
    transport->buttonClicked(&transport->GetMarkerSearchButton());
    EXPECT_EQ(markerSearch.get(), MarkerSearch::Dropouts);
    transport->buttonClicked(&transport->GetMarkerSearchButton());
    EXPECT_EQ(markerSearch.get(), MarkerSearch::Cues);
}

TEST_F(TransportTest, PlayAndMarkerButtonsNeedFilesAndTargets)
{
    const auto shown = [&] {
        return std::vector<bool> { transport->GetPlayPauseButton().isVisible(),
                                   transport->GetNextMarkerButton().isVisible(),
                                   transport->GetPreviousMarkerButton().isVisible() };
    };
    EXPECT_EQ(shown(), std::vector<bool>(3, false));
    open(60.0);
    EXPECT_EQ(shown(), std::vector<bool>(3, true));
    // The first name decides: it is empty, so the buttons go although a second name follows.
    player->files.set({ juce::String(), "/x.WAV" });
    EXPECT_EQ(shown(), std::vector<bool>(3, false));
    EXPECT_TRUE(transport->GetBackButton().isVisible());
    EXPECT_TRUE(transport->GetForwardButton().isVisible());

    // Targets need a cue list, read with the selection.
    const auto card = folder("CARD");
    juce::StringPairArray cues;
    cues.set("NumCuePoints", "1");
    // One ordinary cue, 48000 samples or one second into a file of four seconds.
    cues.set("Cue0Identifier", "1");
    cues.set("Cue0Offset", "48000");
    ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00001.WAV"), 4 * 48000, 48000.0, 1, 16, cues));
    times.set(card.getChildFile("REC00001.WAV").getFullPathName().toStdString(), testing_support::may6);
    ASSERT_EQ(scan(*contents, card), 1);
    contents->selectedIndex.set(0);
    player->files.set(contents->GetRecording(0).files);
    nextMarker.set(48000);
    previousMarker.set(none);
    EXPECT_TRUE(transport->GetNextMarkerButton().isEnabled());
    EXPECT_FALSE(transport->GetPreviousMarkerButton().isEnabled());
    transport->buttonClicked(&transport->GetNextMarkerButton());
    EXPECT_EQ(player->position.load(), 48000u);
    // The handler is called although the button is disabled, so it must check for the missing
    // target itself and not take it for a position.
    transport->buttonClicked(&transport->GetPreviousMarkerButton()); // none: no jump
    EXPECT_EQ(player->position.load(), 48000u);
    // The scan found one record, so index 5 is out of range and must be treated as no selection.
    // The next marker is still set, so it is the missing cue list that turns the button off.
    contents->selectedIndex.set(5); // no such record: no cues, both off
    EXPECT_FALSE(transport->GetNextMarkerButton().isEnabled());
}

// Files gone while playing: opening them again fails, the player stops, the
// waveform says so, and the timer goes on harmlessly.
TEST_F(WavePanelTest, FilesRemovedWhilePlayingLeaveTheWaveformNotAvailable)
{
    const auto path = open(60.0);
    ASSERT_NE(showPanel(), nullptr) << "the panel on the desktop";
    player->Play();
    ASSERT_TRUE(juce::File(path).deleteFile());
    // The same path again, forced through, makes the player open the deleted file anew.
    player->files.setAlways({ path });
    EXPECT_FALSE(player->playing.get());
    EXPECT_TRUE(panel->GetNotAvailableLabel().isVisible());
    clock.advance(5 * WaveformPanel::timerMs);
    // With nothing open there is no length to seek in, so the position must stay at 0.
    panel->SeekToSeconds(10.0f);
    EXPECT_EQ(player->position.load(), 0u);
    // No output: the recording's own rate gives the duration and the seeks.
    player->sampleRate.set(0.0);
    open(60.0, 44100.0);
    EXPECT_EQ(panel->GetThumbnail().sampleRate.get(), 44100.0);
    EXPECT_FLOAT_EQ(panel->Duration(), 60.0f);
    panel->SeekToSeconds(10.0f);
    clock.advance(WaveformPanel::timerMs);
    // 10 s at the file's 44100 Hz. At 48000 it would be 480000.
    EXPECT_EQ(player->position.load(), 441000u);
    player->sampleRate.set(48000.0);
}

} // namespace

namespace {

// For the sanitizer runs: two hundred recordings opened one after another
// while playing, each scrubbed and ticked, and the panel destroyed with its
// thumbnails still at work. The loop takes what each opening posted, as the
// program's does between the user's clicks: left for the end, some 17,000
// messages waited.
TEST_F(WavePanelTest, TwoHundredRecordingsOpenedWhilePlayingEndOnTheLast)
{
    // Nothing is open yet, so the handles' place set here is of no use later. The loop sets it
    // again after each opening.
    auto* peer = showPanel();
    juce::String last;
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_TRUE(testing_support::pumpPosted());
        // The remainder is taken before the product, so the lengths run through 5, 45, 85 and so
        // on to 245 s. The last, with i at 199, is 125 s.
        last = open(5.0 + i % 7 * 40.0);
        contents->selectionStart.set(player->GetTotalLength()); // the handles out of the way
        contents->selectionEnd.set(player->GetTotalLength());
        player->Play();
        sendMouse(*peer, { 444.0f, 90.0f }, 0);
        sendMouse(*peer, { 444.0f, 90.0f }, left);
        // 24 pixels to the left is past the four that start a scrub, so it pauses the player and
        // goes forward. The release then lets it play on, which the check after the loop relies
        // on.
        sendMouse(*peer, { 420.0f, 90.0f }, left);
        sendMouse(*peer, { 420.0f, 90.0f }, 0);
        clock.advance(WaveformPanel::timerMs);
    }
    EXPECT_EQ(panel->GetThumbnail().files.get(), juce::StringArray(last));
    // The overview has a thumbnail of its own, which must have followed to the last file as well.
    EXPECT_EQ(panel->GetOverview().GetThumbnail().files.get(), juce::StringArray(last));
    EXPECT_TRUE(player->playing.get());
    EXPECT_GT(position(), 0u); // scrubbed forward
    // The panel is destroyed while the player still plays, and its peer goes with it. Stopping the
    // player afterwards changes its state with no panel left to hear of it.
    panel.reset();
    player->Stop();
}

} // namespace
