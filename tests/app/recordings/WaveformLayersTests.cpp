// The waveform's layers on their own: the selection with its trim handles,
// the markers with their jump targets, the ruler and the overview strip,
// over a player of recordings of any length (length-only WAV files) and a
// library over temporary folders; mouse input through the peers.
#include "tests/app/recordings/WaveformTestSupport.h"

#include "app/recordings/WaveformOverview.h"
#include "app/recordings/WaveformSelection.h"
#include "app/recordings/WaveformTimeline.h"

namespace {

using namespace waveform_tests;
using testing_support::near;
using testing_support::sendMouse;

// ---- Markers -------------------------------------------------------------

struct JumpCase
{
    // Also the test's suffix once characters other than letters and digits are made underscores,
    // so two names must differ by more than punctuation.
    const char* name;
    // MarkerSearch(2) in the table takes cues and dropouts together.
    MarkerSearch search;
    RecordingCueInfo cues;
    unsigned long long position;
    // none means there is no target on that side.
    unsigned long long previous, next; // length: ~1ull
};

// The table is built before any recording is open, so it cannot hold the real length; the test
// puts player->GetTotalLength() in its place.
constexpr unsigned long long lengthOf = ~1ull; // stands for the recording's length
// 240000 samples, the length of the recording that open(5.0) gives at 48 kHz; the two must change
// together.
constexpr unsigned long long length5s = 5 * 48000;

// A marker under the position is not its own target: at 48000 with cues at 48000 and 96000,
// previous is 0 and next 96000. The recording's start and end stand in where no marker lies on
// that side, except when the position is already there, which gives none. A cue beyond the end,
// such as 9.0e9 in 240000 samples, is passed over for the end.
const std::vector<JumpCase> jumpCases {
    { "between cues", MarkerSearch::Cues, cuesAt({ 48000, 96000 }), 48000, 0, 96000 },
    { "at the start", MarkerSearch::Cues, cuesAt({ 48000, 96000 }), 0, none, 48000 },
    { "at the last cue", MarkerSearch::Cues, cuesAt({ 48000, 96000 }), 96000, 48000, lengthOf },
    { "at the end", MarkerSearch::Cues, cuesAt({ 48000, 96000 }), length5s, 96000, none },
    { "dropouts without any", MarkerSearch::Dropouts, cuesAt({ 48000, 96000 }), 48000, 0, lengthOf },
    { "dropouts without any at 0", MarkerSearch::Dropouts, cuesAt({ 48000, 96000 }), 0, none, lengthOf },
    { "dropout starts only", MarkerSearch::Dropouts, cuesAt({ 48000 }, { { 120000, 130000 } }), 0, none, 120000 },
    { "both kinds", MarkerSearch(2), cuesAt({ 48000 }, { { 120000, 130000 } }), 50000, 48000, 120000 },
    { "no cue list at all", MarkerSearch::Cues, RecordingCueInfo {}, 0, none, lengthOf },
    { "no cue list, later on", MarkerSearch::Cues, RecordingCueInfo {}, 1000, 0, lengthOf },
    { "a cue past the end", MarkerSearch::Cues, cuesAt({ 9.0e9 }), 1000, 0, lengthOf },
    { "cues out of order", MarkerSearch::Cues, cuesAt({ 96000, 48000 }), 50000, 48000, 96000 },
    { "a reversed dropout", MarkerSearch::Dropouts, cuesAt({}, { { 130000, 120000 } }), 0, none, 120000 },
};

class JumpTargets : public LayerTest, public testing::WithParamInterface<JumpCase>
{
};

// Sets the search, the cues and then the position, and reads the two target properties that the
// markers write; nothing is painted, so a failure here is in the search and not in the drawing.
TEST_P(JumpTargets, FollowThePositionAndTheSearch)
{
    const auto& c = GetParam();
    open(5.0);
    WaveformPanel::Markers markers(*player, *contents, nextMarker, previousMarker, markerSearch, false);
    markers.setBounds(0, 0, 889, 125);
    markers.centreX.set(444);
    markers.pixelsPerMs.set(0.1);
    markerSearch.set(c.search);
    markers.SetCueInfo(c.cues);
    markers.position.set(c.position);
    const auto expect = [&](unsigned long long v) { return v == lengthOf ? player->GetTotalLength() : v; };
    EXPECT_EQ(previousMarker.get(), expect(c.previous));
    EXPECT_EQ(nextMarker.get(), expect(c.next));
}

// GoogleTest takes only letters, digits and underscores in a case name, and each name once per
// suite: "at the last cue" becomes at_the_last_cue.
INSTANTIATE_TEST_SUITE_P(Cases, JumpTargets, testing::ValuesIn(jumpCases), [](const auto& info) {
    auto n = std::string(info.param.name);
    for (auto& ch : n)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    // The cast above to unsigned char matters because std::isalnum is undefined for a negative
    // char.
    return n;
});

// The strip's copy stays at position 0: were it to write the targets, a
// change of the search would leave the main view's targets at the start.
TEST_F(LayerTest, OnlyTheMainViewsMarkersSetTheJumpTargets)
{
    open(5.0);
    WaveformPanel::Markers main(*player, *contents, nextMarker, previousMarker, markerSearch, false);
    WaveformPanel::Markers strip(*player, *contents, nextMarker, previousMarker, markerSearch, true);
    // Both copies get the same cues and write to the same two properties, so a stray write from
    // the strip would show in the values checked below.
    for (auto* m : { &main, &strip })
    {
        m->setBounds(0, 0, 889, 125);
        m->pixelsPerMs.set(0.1);
        m->SetCueInfo(cuesAt({ 48000, 96000 }));
    }
    main.position.set(60000);
    // Away and back, so that each copy sees a change of search after the main view has moved. From
    // position 0 the strip would have left none and 48000, as in the table's case "at the start".
    markerSearch.set(MarkerSearch::Dropouts);
    markerSearch.set(MarkerSearch::Cues);
    EXPECT_EQ(previousMarker.get(), 48000u);
    EXPECT_EQ(nextMarker.get(), 96000u);
}

// The library's selection brings the record's cues in, read from the file.
TEST_F(LayerTest, ASelectedRecordingsCuesComeFromTheLibrary)
{
    const auto card = folder("REC");
    juce::StringPairArray cues;
    // JUCE's WAV writer takes cue points from metadata: the count here says how many numbered Cue
    // entries it reads, so it must match those set below.
    cues.set("NumCuePoints", "2");
    cues.set("Cue0Identifier", "1");
    cues.set("Cue0Offset", "48000");
    cues.set("Cue1Identifier", "2");
    cues.set("Cue1Offset", "96000");
    // Four seconds long, so that the cues at 1 s and 2 s both lie inside the recording.
    ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00001.WAV"), 4 * 48000, 48000.0, 1, 16, cues));
    times.set(card.getChildFile("REC00001.WAV").getFullPathName().toStdString(), testing_support::may6);
    // Stops the test here if the scan did not find exactly one recording, since index 0 is used
    // from here on.
    ASSERT_EQ(scan(*contents, card), 1);
    player->files.set(contents->GetRecording(0).files);
    WaveformPanel::Markers markers(*player, *contents, nextMarker, previousMarker, markerSearch, false);
    markers.setBounds(0, 0, 889, 125);
    markers.pixelsPerMs.set(0.1);
    // SetCueInfo is not called in this test: the cue list has to arrive through contents when the
    // selection changes, after the markers were made.
    contents->selectedIndex.set(0);
    EXPECT_EQ(markers.GetCueInfo().cues.size(), 3u); // the start entry and two cues
    // The position is still 0, so the start entry is no target and the first real cue comes next.
    EXPECT_EQ(nextMarker.get(), 48000u);
    EXPECT_EQ(previousMarker.get(), none);
}

TEST_F(LayerTest, CuesDrawFlagsAndDropoutsBandsWithoutFlagsInTheStrip)
{
    // By the formula below, the cue at 96000 falls at x 544, the empty dropout at 144000 at x 644,
    // and the dropout from 192000 to 240000 spans x 744 to 844.
    open(10.0);
    // Play position 1 s under x 444 at 100 px/s: a sample s is drawn at 444 + (s / 48000 - 1) * 100.
    const auto info = cuesAt({ 96000 }, { { 144000, 144000 }, { 192000, 240000 } });
    // The same cues go through both modes, so that what differs between the two images comes from
    // the overview flag alone.
    for (const bool overview : { false, true })
    {
        SCOPED_TRACE(overview ? "strip" : "main view");
        WaveformPanel::Markers markers(*player, *contents, nextMarker, previousMarker, markerSearch, overview);
        markers.setBounds(0, 0, 889, 125);
        markers.centreX.set(444);
        markers.pixelsPerMs.set(0.1);
        markers.SetCueInfo(info);
        markers.position.set(48000);
        const auto image = onBlack(markers);
        testing_support::keepScreenshot(image, overview ? "markers-strip.png" : "markers-main.png");
        // The expected value is the marker colour laid over black, because the image is painted on
        // a black ground; a translucent colour would not match its raw value.
        const auto cue = overBlack(juce::Colour(WaveformPanel::Markers::cueColour));
        const auto dropout = overBlack(juce::Colour(WaveformPanel::Markers::dropoutColour));
        // The cue at 2 s: a 2-pixel line, and in the main view a flag to its right.
        EXPECT_TRUE(near(image.getPixelAt(544, 60), cue, 3));
        // The line runs down to y 120 and covers x 544 and 545; x 550 at mid-height must stay
        // black, which shows that the flag is confined to the top.
        EXPECT_TRUE(near(image.getPixelAt(545, 120), cue, 3));
        EXPECT_TRUE(near(image.getPixelAt(550, 60), 0xff000000));
        EXPECT_TRUE(near(image.getPixelAt(555, 5), overview ? 0xff000000 : cue, 3));
        EXPECT_TRUE(near(image.getPixelAt(555, 9), 0xff000000)); // below the flag's slope
        // The start entry (at 0 s, x 344) is not drawn.
        EXPECT_TRUE(near(image.getPixelAt(344, 60), 0xff000000));
        // The zero-length dropout at 3 s: a 2-pixel band, a flag only in the main view.
        EXPECT_TRUE(near(image.getPixelAt(644, 60), dropout, 3));
        EXPECT_TRUE(near(image.getPixelAt(645, 120), dropout, 3));
        // Drawn to scale a dropout of no length would have no width at all; it gets x 644 and 645,
        // and x 647 is clear again.
        EXPECT_TRUE(near(image.getPixelAt(647, 60), 0xff000000));
        EXPECT_TRUE(near(image.getPixelAt(652, 5), overview ? 0xff000000 : dropout, 3));
        // The range 4 s to 5 s: a band from x 744 to 844.
        EXPECT_TRUE(near(image.getPixelAt(790, 100), dropout, 3));
        EXPECT_TRUE(near(image.getPixelAt(850, 100), 0xff000000));
    }
}

TEST_F(LayerTest, OfAHundredThousandCuesOnlyTheVisibleOnesAreDrawn)
{
    // 10000 s at 48 kHz is 480000000 samples, and the last of the cues, at 479995200, still lies
    // inside.
    open(10000.0);
    std::vector<double> positions;
    for (int i = 0; i < 100000; ++i)
        positions.push_back(4800.0 * i); // every 100 ms
    WaveformPanel::Markers markers(*player, *contents, nextMarker, previousMarker, markerSearch, false);
    markers.setBounds(0, 0, 889, 125);
    markers.centreX.set(444);
    markers.pixelsPerMs.set(0.1); // 8.89 s visible
    // The list holds just these positions, with no start entry before them, so index i is the cue
    // at i times 100 ms. The indices expected below depend on that.
    markers.SetCueInfo(cuesAt(positions, {}, false));
    markers.position.set(4800000); // 100 s: 95.56 s to 104.45 s visible
    // 444 pixels left of the centre are 4.44 s, so the view begins at 95.56 s and the first cue in
    // it is number 956, at 95.6 s. The right edge is at 104.45 s, between cues 1044 and 1045.
    EXPECT_EQ(markers.GetFirstVisible(), 956);
    EXPECT_EQ(markers.GetLastVisible(), 1045); // one past the right edge
    // The position is exactly on cue 1000, which is skipped: the targets are its neighbours 999
    // and 1001, 4800 samples to either side.
    EXPECT_EQ(previousMarker.get(), 4795200u);
    EXPECT_EQ(nextMarker.get(), 4804800u);
    const auto image = onBlack(markers);
    EXPECT_TRUE(near(image.getPixelAt(444, 60), overBlack(juce::Colour(WaveformPanel::Markers::cueColour)), 3));
}

// The jump targets are found in samples, so they must not depend on a scale or a width that only
// drawing needs.
TEST_F(LayerTest, MarkersWithoutScaleOrWidthDrawNothingAndStillJump)
{
    struct Case
    {
        const char* name;
        double pixelsPerMs;
        double rate;
        int width;
    };
    // (Without an output an open recording's own rate counts: a rate is
    // there whenever a recording is.)
    for (const auto& c : { Case { "no scale", 0.0, 48000.0, 889 }, Case { "no width", 0.1, 48000.0, 0 } })
    {
        SCOPED_TRACE(c.name);
        open(5.0);
        player->sampleRate.set(c.rate);
        WaveformPanel::Markers markers(*player, *contents, nextMarker, previousMarker, markerSearch, false);
        markers.setBounds(0, 0, c.width, 125);
        markers.centreX.set(444);
        markers.pixelsPerMs.set(c.pixelsPerMs);
        markers.SetCueInfo(cuesAt({ 48000, 96000 }));
        markers.position.set(60000);
        EXPECT_EQ(previousMarker.get(), 48000u);
        EXPECT_EQ(nextMarker.get(), 96000u);
        // With a width of 0 there is no image to examine; that case checks the targets only.
        if (c.width > 0)
        {
            // A tolerance of 0 and a count equal to the whole area mean that every single pixel
            // has to be pure black.
            const auto image = onBlack(markers);
            EXPECT_EQ(testing_support::countNear(image, image.getBounds(), 0xff000000, 0),
                      image.getWidth() * image.getHeight());
        }
        player->sampleRate.set(48000.0);
    }
}

// ---- Timeline ------------------------------------------------------------

TEST_F(LayerTest, RulerTicksStartAtTheRecordingAndLabelTenthsOnlyBelowASecond)
{
    // The ruler refers to this property for the recording's start time, so it is declared before
    // the ruler and outlives it.
    Property_Base<juce::Time> start { juce::Time(testing_support::may6) };
    WaveformPanel::Timeline ruler(start);
    ruler.setBounds(0, 0, 889, 40);
    ruler.centreX.set(444);
    // 125 px a second, a tick a second, the play position at 0.4 s: the
    // first tick is the start at x 394, none left of it.
    ruler.pixelsPerMs.set(0.125);
    ruler.tickSeconds.set(1.0);
    ruler.positionMs.set(400);
    auto ticks = ruler.Ticks();
    // An assertion and not an expectation, because front() on an empty list is undefined.
    ASSERT_FALSE(ticks.empty());
    // 0.4 s at 125 px a second is 50 px left of the centre at 444.
    EXPECT_FLOAT_EQ(ticks.front().x, 394.0f);
    EXPECT_NEAR(ticks.front().ms, 0.0, 1e-6);
    // The right edge is 445 px from the centre, 3.56 s after 0.4 s, thus at 3.96 s; a tick at 4 s
    // would fall just outside.
    EXPECT_EQ(ticks.size(), 4u); // 0 s to 3 s
    auto image = onBlack(ruler);
    testing_support::keepScreenshot(image, "ruler-seconds.png");
    const int x0 = static_cast<int>(ticks.front().x);
    EXPECT_TRUE(near(image.getPixelAt(x0, 14), WaveformPanel::Timeline::tickColour, 3));
    EXPECT_TRUE(near(image.getPixelAt(x0 + 1, 14), 0xff000000));
    EXPECT_TRUE(near(image.getPixelAt(x0, 32), 0xff000000)); // 28 pixels high
    // Neither the tick a second before the start nor its texts.
    EXPECT_EQ(testing_support::countNear(image, { 0, 0, x0, 40 }, 0xff000000, 0), x0 * 40);
    // Text edges are blended and fonts differ between systems, so a wide tolerance and a low count
    // only show that some text is there.
    EXPECT_GT(testing_support::countNear(image, { x0 + 4, 1, 80, 39 }, WaveformPanel::Timeline::textColour, 30), 10);

    // 1 s visible, a tick every tenth: 12.3 s is labelled with its tenth.
    ruler.pixelsPerMs.set(889.0 / 1000.0);
    // Ticks are now 88.9 px apart.
    ruler.tickSeconds.set(0.1);
    ruler.positionMs.set(12300);
    ticks = ruler.Ticks();
    // The tick is looked up with tolerances, as 0.1 has no exact binary form and its multiples may
    // miss 12300 ms by a hair.
    EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(), [](const auto& t) {
        return std::abs(t.x - 444.0f) < 0.01f && std::abs(t.ms - 12300.0) < 1e-6;
    }));
    // The second argument is the tick spacing in seconds, and it decides on the tenth: the same
    // 12300 ms lose it at a spacing of 1 s. Hours appear once there are some: 3723400 ms is 1 h 2
    // min 3.4 s.
    EXPECT_EQ(WaveformPanel::Timeline::ElapsedText(12300.0, 0.1), "00:12.3");
    EXPECT_EQ(WaveformPanel::Timeline::ElapsedText(12300.0, 1.0), "00:12");
    EXPECT_EQ(WaveformPanel::Timeline::ElapsedText(3723400.0, 30.0), "1:02:03");
    testing_support::keepScreenshot(onBlack(ruler), "ruler-tenths.png");
}

TEST_F(LayerTest, RulerWithoutScaleOrWithBadTicksDrawsOnlyBlack)
{
    Property_Base<juce::Time> start;
    WaveformPanel::Timeline ruler(start);
    ruler.setBounds(0, 0, 889, 40);
    ruler.centreX.set(444);
    // Each pair spoils one input. At 1e-12 px a millisecond, ticks a second apart would be 1e-9 px
    // apart, hundreds of billions of them across the ruler, so a scale above zero is not enough.
    // NaN fails every ordered comparison, so a plain test for zero or less would let it through.
    for (const auto& [ppm, tick] : std::vector<std::pair<double, double>> {
             { 0.0, 1.0 }, { 0.1, 0.0 }, { 0.1, -1.0 }, { 1e-12, 1.0 }, { 0.1, std::nan("") } })
    {
        ruler.pixelsPerMs.set(ppm);
        ruler.tickSeconds.set(tick);
        EXPECT_TRUE(ruler.Ticks().empty()) << ppm << " " << tick;
        const auto image = onBlack(ruler);
        EXPECT_EQ(testing_support::countNear(image, image.getBounds(), 0xff000000, 0), 889 * 40);
    }
}

// ---- Selection -----------------------------------------------------------

TEST(SelectionSpeed, GrowsAStepEveryFourteenthOfTheWidthBeyondAnEdge)
{
    struct Case
    {
        // e is the mouse's coordinate and w the width; below 0 or above w is outside.
        int e, w, speed;
    };
    // 889 / 14 = 63 pixels a step.
    for (const auto& c :
         { Case { -1, 889, 1 }, Case { -125, 889, 1 }, Case { -126, 889, 2 }, Case { -188, 889, 2 },
           Case { -189, 889, 3 }, Case { -252, 889, 4 }, Case { -5000, 889, 4 }, Case { 890, 889, 1 },
           Case { 889 + 126, 889, 2 }, Case { 889 + 189, 889, 3 }, Case { 889 + 400, 889, 4 }, Case { 400, 889, 1 },
           Case { -50, 13, 1 }, Case { -50, 0, 1 }, Case { -2, 14, 2 }, Case { -28, 14, 4 } })
        EXPECT_EQ(WaveformPanel::Selection::scrollSpeed(c.e, c.w), c.speed) << c.e << " of " << c.w;
}

// A selection layer in a window of its own over a 60 s recording, with the play position at 10 s
// under x 444. Mouse events enter through the window's peer, so JUCE decides which component,
// layer or handle, receives them.
class SelectionTest : public LayerTest
{
protected:
    SelectionTest()
    {
        open(60.0);
        selection = std::make_unique<WaveformPanel::Selection>(*player, contents->selectionStart,
                                                               contents->selectionEnd);
        selection->setSize(889, 108);
        selection->centreX.set(444);
        selection->pixelsPerMs.set(0.1); // 100 px a second
        selection->positionMs.set(10000);
        peer = testing_support::showOnDesktop(*selection, { 60, 60 });
    }
    ~SelectionTest() override { selection.reset(); }

    // The sample shown at x: 10 s + (x - 444) / 100 s.
    static unsigned long long at(int x) { return static_cast<unsigned long long>((10000 + (x - 444) * 10) * 48); }

    // One event per x with the button held: the first is the press if no button was down, the
    // others are drags. The button stays down afterwards, so a second call goes on with the same
    // drag until release().
    void drag(std::initializer_list<int> xs, int button, int y = 50)
    {
        for (const int x : xs)
            sendMouse(*peer, { float(x), float(y) }, button);
    }
    // An event without buttons ends the drag, at the given point.
    void release(int x, int y = 50) { sendMouse(*peer, { float(x), float(y) }, 0); }

    std::unique_ptr<WaveformPanel::Selection> selection;
    // Owned by the component on the desktop, not by the test; it is gone once selection is reset.
    juce::ComponentPeer* peer = nullptr;
};

TEST_F(SelectionTest, ARightClickCollapsesTheRangeToThePointAndDrawsNoBand)
{
    // A wide range to begin with, so that the collapse to a point can be seen.
    contents->selectionStart.set(at(100));
    contents->selectionEnd.set(at(300));
    selection->hasSelection.set(true);
    // Moves the mouse there with no button first, so that the press that follows starts at a known
    // place over the component.
    sendMouse(*peer, { 544.0f, 50.0f }, 0);
    drag({ 544 }, right);
    release(544);
    EXPECT_EQ(contents->selectionStart.get(), at(544));
    EXPECT_EQ(contents->selectionEnd.get(), at(544));
    selection->hasSelection.set(false); // as the panel finds start = end
    const auto image = onBlack(*selection);
    // Counts the half-transparent band colour over the upper 50 rows; not one pixel may have it.
    EXPECT_EQ(testing_support::countNear(image, { 0, 0, 889, 50 }, overBlack(juce::Colour(0x80add8e6)), 3), 0);
}

// The press at 544 is the anchor. Whichever side of it the mouse is on, the range runs between the
// two, and the lit handle is the one under the mouse.
TEST_F(SelectionTest, ARightDragAcrossItsAnchorSwapsTheLitHandleAndMouseUpClearsBoth)
{
    sendMouse(*peer, { 544.0f, 50.0f }, 0);
    drag({ 544, 600, 644 }, right);
    EXPECT_EQ(contents->selectionStart.get(), at(544));
    EXPECT_EQ(contents->selectionEnd.get(), at(644));
    EXPECT_FALSE(selection->GetStartHandle().getToggleState());
    EXPECT_TRUE(selection->GetEndHandle().getToggleState());
    selection->hasSelection.set(true);
    auto image = onBlack(*selection);
    testing_support::keepScreenshot(image, "selection-end-dragged.png");
    // x 594 is halfway between the handles, on the band itself.
    EXPECT_TRUE(near(image.getPixelAt(594, 20), overBlack(juce::Colour(0x80add8e6)), 3));
    // The handles lie outside the range: the end handle right of x 644, the start handle left of x
    // 544.
    EXPECT_TRUE(near(image.getPixelAt(646, 20), overBlack(juce::Colour(0xe682baee)), 4)); // end handle, lit
    EXPECT_TRUE(near(image.getPixelAt(540, 20), 0xffcfcfcf, 3));                          // start handle, grey

    // Still the same drag. Left of the anchor, 544 turns from the range's start into its end, and
    // the lit state changes handles with it.
    drag({ 500, 444 }, right); // across the anchor
    EXPECT_EQ(contents->selectionStart.get(), at(444));
    EXPECT_EQ(contents->selectionEnd.get(), at(544));
    EXPECT_TRUE(selection->GetStartHandle().getToggleState());
    EXPECT_FALSE(selection->GetEndHandle().getToggleState());

    release(444);
    EXPECT_FALSE(selection->GetStartHandle().getToggleState());
    EXPECT_FALSE(selection->GetEndHandle().getToggleState());
    EXPECT_EQ(selection->autoScrollMode.get(), AutoScrollMode::None);
    image = onBlack(*selection);
    testing_support::keepScreenshot(image, "selection-released.png");
    // The handles have followed the range to 444 and 544, both grey again.
    EXPECT_TRUE(near(image.getPixelAt(441, 20), 0xffcfcfcf, 3));
    EXPECT_TRUE(near(image.getPixelAt(546, 20), 0xffcfcfcf, 3));
}

// Unlike a right drag, a handle dragged with the left button does not change places with the other
// one: it stops there and stays lit.
TEST_F(SelectionTest, AHandleStopsAtTheOtherAndPublishesAutoScrollOutside)
{
    contents->selectionStart.set(at(400));
    contents->selectionEnd.set(at(500));
    // The start handle's right edge is at 400: press at 397.
    sendMouse(*peer, { 397.0f, 50.0f }, 0);
    drag({ 397, 450, 700 }, left);
    EXPECT_EQ(contents->selectionStart.get(), at(500)); // stopped at the end handle
    EXPECT_EQ(contents->selectionEnd.get(), at(500));
    EXPECT_TRUE(selection->GetStartHandle().getToggleState());

    struct Case
    {
        int x, y;
        AutoScrollMode mode;
        int speed;
    };
    // The button is still down from the press above. Speeds follow the 63 px step: 200 px out
    // gives 3, 300 px gives 4. Leaving over the top, at y -20 with x inside the width, scrolls as
    // well, at speed 1.
    for (const auto& c :
         { Case { -10, 50, AutoScrollMode::StartBackward, 1 }, Case { -200, 50, AutoScrollMode::StartBackward, 3 },
           Case { 889 + 300, 50, AutoScrollMode::StartForward, 4 },
           Case { 300, -20, AutoScrollMode::StartForward, 1 } })
    {
        drag({ c.x }, left, c.y);
        EXPECT_EQ(selection->autoScrollMode.get(), c.mode) << c.x << "," << c.y;
        EXPECT_EQ(selection->autoScrollSpeed.get(), c.speed) << c.x << "," << c.y;
    }
    // The drag is not over: back inside, the handle takes up the mouse again and leaves the end at
    // 500 for the next part.
    drag({ 300 }, left); // back inside: no scrolling
    EXPECT_EQ(selection->autoScrollMode.get(), AutoScrollMode::None);
    EXPECT_EQ(contents->selectionStart.get(), at(300));
    release(300);
    EXPECT_FALSE(selection->GetStartHandle().getToggleState());

    // The end handle (left edge at 500) cannot pass the start either.
    sendMouse(*peer, { 502.0f, 50.0f }, 0);
    // The start is at 300 by now, so a drag to 100 has to stop there.
    drag({ 502, 100 }, left);
    EXPECT_EQ(contents->selectionEnd.get(), at(300));
    release(100);
}

TEST_F(SelectionTest, WithoutAScaleEveryPointIsThePlayPositionAndNothingIsDrawn)
{
    // Turning x into time divides by the scale; at 0 each x has to give the play position, 10 s or
    // 480000 samples, which is at(444).
    selection->pixelsPerMs.set(0.0);
    selection->hasSelection.set(true);
    sendMouse(*peer, { 700.0f, 50.0f }, 0);
    drag({ 700, 800 }, right);
    release(800);
    EXPECT_EQ(contents->selectionStart.get(), at(444));
    EXPECT_EQ(contents->selectionEnd.get(), at(444));
    // Without a recording there is no position to fall back on, even though the scale is valid
    // again.
    player->files.set({}); // nothing open: every point is sample 0
    selection->pixelsPerMs.set(0.1);
    drag({ 700 }, right);
    release(700);
    EXPECT_EQ(contents->selectionStart.get(), 0u);
}

// ---- Overview ------------------------------------------------------------

class OverviewTest : public LayerTest
{
protected:
    // Opens no recording, unlike the selection's fixture: each test opens the length it needs, or
    // none.
    OverviewTest()
    {
        strip = std::make_unique<WaveformPanel::Overview>(*player, *contents, lengthFormats, nextMarker, previousMarker,
                                                          markerSearch, contents->selectionStart,
                                                          contents->selectionEnd, clock);
        strip->setSize(879, 15);
        // Keeps every seek in order, in seconds, so that tests can check how many there were as
        // well as where they went.
        seekConnection = strip->seek.connect([this](float t) { seeks.push_back(t); });
        peer = testing_support::showOnDesktop(*strip, { 60, 60 });
    }
    ~OverviewTest() override
    {
        // seeks is declared after the strip and so would be destroyed before it; disconnecting
        // first and then removing the strip keeps a late signal from writing to a dead vector.
        seekConnection.disconnect();
        strip.reset();
    }

    // Moves to x without a button, then presses there, at mid-height of the 15 px strip. The
    // button stays down, so the caller has to send the release.
    void press(int x, int button)
    {
        sendMouse(*peer, { float(x), 7.0f }, 0);
        sendMouse(*peer, { float(x), 7.0f }, button);
    }

    std::unique_ptr<WaveformPanel::Overview> strip;
    sigslot::scoped_connection seekConnection;
    std::vector<float> seeks;
    juce::ComponentPeer* peer = nullptr;
};

TEST_F(OverviewTest, ALeftClickAtTheMiddleSeeksHalfTheDuration)
{
    open(60.0);
    press(440, left); // 879 / 2, to the nearest pixel
    sendMouse(*peer, { 440.0f, 7.0f }, 0);
    // Exactly one seek for the whole click: neither the move before it nor the release may add
    // another.
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_NEAR(seeks[0], 440.0 / 879.0 * 60.0, 1e-4);
    EXPECT_EQ(contents->selectionStart.get(), contents->selectionEnd.get()); // untouched
}

TEST_F(OverviewTest, ARightDragSelectsFromTheMiddleEitherWay)
{
    open(60.0);
    // Compared for equality below, so the order and the types matter: float up to the seconds,
    // then double for the rate, then cut to a whole sample. The same sum all in double could end a
    // sample off.
    const auto sample = [](int x) { return static_cast<unsigned long long>(float(x) / 879.0f * 60.0f * 48000.0); };
    press(440, right);
    sendMouse(*peer, { 300.0f, 7.0f }, right);
    sendMouse(*peer, { 200.0f, 7.0f }, right);
    sendMouse(*peer, { 200.0f, 7.0f }, 0);
    EXPECT_EQ(contents->selectionStart.get(), sample(200));
    EXPECT_EQ(contents->selectionEnd.get(), sample(440));
    // Dragged to the left, the mouse marks the start of the range, and the last seek is to that
    // start.
    ASSERT_FALSE(seeks.empty());
    EXPECT_NEAR(seeks.back(), 200.0 / 879.0 * 60.0, 1e-4); // play at the mouse

    seeks.clear();
    press(440, right);
    sendMouse(*peer, { 600.0f, 7.0f }, right);
    sendMouse(*peer, { 700.0f, 7.0f }, right);
    sendMouse(*peer, { 700.0f, 7.0f }, 0);
    EXPECT_EQ(contents->selectionStart.get(), sample(440));
    EXPECT_EQ(contents->selectionEnd.get(), sample(700));
    // Dragged to the right, the start stays at the press, so the moves cause no further seek.
    ASSERT_EQ(seeks.size(), 1u); // the press, at the middle
    EXPECT_NEAR(seeks[0], 440.0 / 879.0 * 60.0, 1e-4);
}

TEST_F(OverviewTest, TheWindowCoversWhatTheMainViewShows)
{
    open(60.0);
    // Half of the recording, so the window lies symmetrically about the strip's middle.
    player->SetPosition(30 * 48000);
    strip->visibleSpan.set(60.0f); // the whole recording
    auto window = strip->GetVisibleWindow();
    // The scale leaves 2 px free at each end: 879 px less 4 is 875 px for the whole recording.
    EXPECT_FLOAT_EQ(window.getX(), 2.0f);
    EXPECT_FLOAT_EQ(window.getRight(), 877.0f);
    // Around 30 s this would reach from -30 s to 90 s.
    strip->visibleSpan.set(120.0f); // more than all: clipped at the ends
    EXPECT_EQ(strip->GetVisibleWindow(), window);

    // 6 s of 60 are 87.5 px, about 44 to either side of the gold line: 20 px from it is inside the
    // window and 60 px outside.
    strip->visibleSpan.set(6.0f);
    strip->showTrim.set(true);
    contents->selectionStart.set(0);
    // 15 s end at x 220.75, so the pixel tested at x 100 is in the selection and far from the
    // window.
    contents->selectionEnd.set(15 * 48000);
    const auto image = onBlack(*strip);
    testing_support::keepScreenshot(image, "overview.png");
    const float xp = 2.0f + 875.0f * 0.5f;
    // The window's veil lies over the gold line.
    EXPECT_TRUE(near(image.getPixelAt(int(xp), 5),
                     juce::Colour(WaveformPanel::Overview::playLineColour)
                         .overlaidWith(juce::Colour(WaveformPanel::Overview::windowColour))
                         .getARGB(),
                     3));
    EXPECT_TRUE(near(image.getPixelAt(int(xp) + 20, 0), WaveformPanel::Overview::windowLineColour, 3));
    EXPECT_TRUE(
        near(image.getPixelAt(int(xp) + 20, 5), overBlack(juce::Colour(WaveformPanel::Overview::windowColour)), 3));
    EXPECT_TRUE(near(image.getPixelAt(int(xp) + 60, 5), 0xff000000, 3)); // outside the 6 s window
    EXPECT_TRUE(near(image.getPixelAt(100, 5), overBlack(juce::Colour(0x80add8e6)), 3));

    // Two hours at one second: narrower than a pixel around the gold line.
    open(7200.0);
    player->SetPosition(3600 * 48000);
    strip->visibleSpan.set(1.0f);
    window = strip->GetVisibleWindow();
    // One second of 7200 is 875 / 7200, about 0.12 px. The window keeps this true width, and its
    // centre stays on the play position.
    EXPECT_LT(window.getWidth(), 1.0f);
    EXPECT_NEAR(window.getCentreX(), xp, 0.01);
}

TEST_F(OverviewTest, WithNothingOpenClicksSeekZeroAndNoWindowIsDrawn)
{
    strip->visibleSpan.set(10.0f);
    press(440, left);
    sendMouse(*peer, { 440.0f, 7.0f }, 0);
    press(440, right);
    sendMouse(*peer, { 600.0f, 7.0f }, right);
    sendMouse(*peer, { 600.0f, 7.0f }, 0);
    // Without this the loop below would pass on an empty list, having checked nothing.
    ASSERT_FALSE(seeks.empty());
    for (const float t : seeks)
        EXPECT_EQ(t, 0.0f);
    EXPECT_TRUE(strip->GetVisibleWindow().isEmpty());
    // A recording of no length would make the scale 875 / 0; it has to be 0 instead, the value at
    // which the layers draw nothing.
    EXPECT_EQ(strip->GetThumbnail().pixelsPerMs.get(), 0.0);
    EXPECT_EQ(strip->GetMarkers().pixelsPerMs.get(), 0.0);
    EXPECT_FALSE(strip->GetThumbnail().isVisible());
}

TEST_F(OverviewTest, TheThumbnailDrawsTheCompanionAndScalesToTheWholeRecording)
{
    const auto path = open(60.0);
    // With no companion file on disk the thumbnail falls back to the recording itself.
    EXPECT_EQ(strip->GetThumbnail().files.get(), juce::StringArray(path)); // no companion yet
    EXPECT_NEAR(strip->GetThumbnail().pixelsPerMs.get(), 875.0 / 60000.0, 1e-9);
    const auto companion = folder("PEA").getChildFile(juce::File(path).getFileNameWithoutExtension() + ".EGG");
    // The content does not matter here: only the choice of path is checked, not the drawn bins.
    ASSERT_TRUE(companion.replaceWithText("x"));
    // The companion appeared after the strip had chosen its file, so the player's list is emptied
    // and set again to make it choose afresh.
    player->files.set({});
    player->files.set({ path });
    EXPECT_EQ(strip->GetThumbnail().files.get(), juce::StringArray(companion.getFullPathName()));
    EXPECT_TRUE(strip->GetThumbnail().isVisible());
    EXPECT_EQ(strip->GetThumbnail().waveformColour.get(), juce::Colour(0xff9f9f9f));
}

} // namespace
