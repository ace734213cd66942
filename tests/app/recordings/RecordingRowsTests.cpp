// The rows of the recordings list built from records made here: layout,
// texts, the chapter list's animation on the manual clock, bad records.
#include "tests/app/recordings/RecordingsTestSupport.h"
#include "ui/common/UIColours.h"

#include <string>
#include <vector>

namespace {

using namespace recordings_tests;
using Item = Recordings::RecordingItem;
using Kind = OrvaneContents::ChapterInfo;

// A record with a path that need not exist, for tests that look at layout and text and do not load
// audio. Its time is three days before may6 (86400000 ms is one day), so its date does not read as
// today.
OrvaneContents::RecordingInfo record(const juce::String& name = "REC00001")
{
    OrvaneContents::RecordingInfo r;
    r.name = name;
    r.files.add("/nowhere/" + name + ".WAV");
    r.duration = 125.0;
    r.creationTime = testing_support::may6 - 86400000LL * 3;
    r.sampleRate = 48000.0;
    r.key = name.toStdString();
    return r;
}

class RowTest : public RecordingsTest
{
protected:
    // Builds a row outside the list's own items and hands ownership to the caller. The height of 0
    // is replaced by the row's own once settle() has run, so tests can read the final layout.
    std::unique_ptr<Item> item(const OrvaneContents::RecordingInfo& r, int width = 450)
    {
        auto i = std::make_unique<Item>(list(), r, *contents, *player);
        i->setBounds(0, 0, width, 0);
        settle();
        return i;
    }
};

TEST_F(RowTest, RowsLayOutTheirPartsWithAndWithoutShowAndChapters)
{
    struct Case
    {
        const char* what;
        bool show, chapters;
        int indent, nameX;
    };
    // A show moves the parts 46 px right and chapters move the name 8 px more: 44, 44 + 8 = 52, 44
    // + 46 = 90, and 98 with both.
    const Case cases[] = {
        { "device recording", false, false, 0, 44 },
        { "with chapters", false, true, 0, 52 },
        { "show recording", true, false, 46, 90 },
        { "show recording with chapters", true, true, 46, 98 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto r = record();
        if (c.show)
            r.showName = "Morning";
        if (c.chapters)
            r.chapters = { { 2, 0, 100 } };
        // A time reference other than 0 gives the row its icon, which is checked for null before
        // its position is read.
        r.timeReference = 1000;
        const auto i = item(r);
        EXPECT_EQ(i->getHeight(), 64);
        EXPECT_EQ(i->GetCheckBox().getBounds(), juce::Rectangle<int>(12 + c.indent, 12, 19, 19));
        EXPECT_EQ(i->GetExpandButton().getBounds(), juce::Rectangle<int>(34 + c.indent, 5, 28, 28));
        EXPECT_EQ(i->GetExpandButton().isVisible(), c.chapters);
        // The width shrinks as the label moves right, so its right edge stays at 300 in each case.
        EXPECT_EQ(i->GetNameLabel().getBounds(), juce::Rectangle<int>(c.nameX, 12, 300 - c.nameX, 18));
        EXPECT_EQ(i->GetDateLabel().getBounds(), juce::Rectangle<int>(44 + c.indent, 36, 160, 18));
        EXPECT_EQ(i->GetStrip(), juce::Rectangle<int>(4, 4, 6, 56));
        EXPECT_EQ(i->GetFormatLabel().getBounds(), juce::Rectangle<int>(240, 12, 200, 14));
        EXPECT_EQ(i->GetDurationLabel().getBounds(), juce::Rectangle<int>(240, 36, 200, 14));
        ASSERT_NE(i->GetTimeReferenceIcon(), nullptr);
        // The drawable is placed by a transform, so its own bounds are transformed before
        // comparing. Only the centre is compared, so the drawn shape need not fill the 19 px
        // square.
        EXPECT_EQ(i->GetTimeReferenceIcon()
                      ->getDrawableBounds()
                      .transformedBy(i->GetTimeReferenceIcon()->getTransform())
                      .getSmallestIntegerContainer()
                      .getCentre(),
                  juce::Rectangle<int>(362, 26, 19, 19).getCentre());
    }
    // The strip starts at x 4, beyond a width of 3, so it and the format label must come out at
    // width 0, not negative.
    auto narrow = item(record(), 3);
    EXPECT_EQ(narrow->GetStrip().getWidth(), 0);
    EXPECT_EQ(narrow->GetFormatLabel().getWidth(), 0);
}

TEST_F(RowTest, TextsOfChaptersLengthsFormatsAndDates)
{
    auto r = record();
    // Kind, first sample and end sample. The start counts as the first chapter, so the next one is
    // "Chapter 2", while markers have a count of their own. At 48000 Hz the starts are exactly one
    // second apart.
    r.chapters = {
        { 2, 0, 48000 }, { 0, 48000, 96000 }, { 0, 96000, 144000 }, { 1, 144000, 192000 }, { 7, 192000, 240000 }
    };
    const auto i = item(r);
    std::vector<std::string> texts, times;
    for (auto* c : i->GetChapterRows())
    {
        texts.push_back(c->GetText().toStdString());
        times.push_back(c->GetTimeText().toStdString());
    }
    // An unknown kind reads as a marker and has no icon.
    EXPECT_EQ(texts, (std::vector<std::string> { "Start", "Chapter 2", "Chapter 3", "Marker 1", "Marker 2" }));
    EXPECT_EQ(times, (std::vector<std::string> { "00:00", "00:01", "00:02", "00:03", "00:04" }));
    EXPECT_TRUE(i->GetChapterRows()[0]->HasIcon());
    EXPECT_FALSE(i->GetChapterRows()[4]->HasIcon());

    // A sample rate of 0 cannot be divided by, so the time must read "00:00" for a chapter that
    // starts at 144000.
    r.sampleRate = 0.0;
    EXPECT_EQ(item(r)->GetChapterRows()[3]->GetTimeText(), "00:00");

    struct Length
    {
        double seconds;
        const char* text;
    };
    // 3725 s is 1 h, 2 min and 5 s. The hour appears without a leading zero, and below one hour it
    // is left out.
    for (const auto& l : { Length { 3725.0, "1:02:05" }, Length { 125.0, "02:05" } })
    {
        auto d = record();
        d.duration = l.seconds;
        EXPECT_EQ(item(d)->GetDurationLabel().getText(), l.text);
    }

    struct Format
    {
        bool show, multichannel, float32, uncompressed;
        const char* text;
    };
    // For show recordings multichannel alone decides the text. For the others 32-bit float wins
    // over uncompressed, as the third case with both flags shows.
    const Format formats[] = { { true, true, false, false, "Multitrack" },
                               { true, false, false, false, "Stereo" },
                               { false, false, true, true, "32-bit" },
                               { false, false, false, true, "Uncompressed" },
                               { false, false, false, false, "Compressed" } };
    for (const auto& f : formats)
    {
        auto d = record();
        d.isShowRecording = f.show;
        d.multichannel = f.multichannel;
        d.isFloat32 = f.float32;
        d.uncompressed = f.uncompressed;
        EXPECT_EQ(item(d)->GetFormatLabel().getText(), f.text);
    }

    auto today = record();
    // The manual clock's own time makes this record fall on the current day, whatever the real
    // date is.
    today.creationTime = clock.wallMs();
    const auto date = item(today)->GetDateLabel().getText();
    EXPECT_TRUE(date.contains("TODAY")) << date;
    EXPECT_TRUE(date.contains("AM") || date.contains("PM")) << date;
    // contains() is case-sensitive, so this proves the text was put in capitals.
    EXPECT_FALSE(date.contains("am") || date.contains("pm")) << date;
    const auto earlier = item(record())->GetDateLabel().getText();
    EXPECT_FALSE(earlier.contains("TODAY")) << earlier;
}

TEST_F(RowTest, FourChaptersOpenFrom64To199In33MsStepsAndCloseAgain)
{
    auto r = record();
    r.chapters = { { 0, 0, 10 }, { 0, 10, 20 }, { 0, 20, 30 }, { 1, 30, 40 } };
    const auto i = item(r);
    ASSERT_EQ(i->getHeight(), 64);
    EXPECT_FALSE(i->IsAnimating());
    i->GetExpandButton().triggerClick();
    testing_support::pumpFor(20);
    ASSERT_TRUE(i->isExpanded.get());
    std::vector<int> heights;
    int elapsed = 0;
    // The manual clock drives the animation. The limit of 1000 ms stops a row that does not settle
    // from hanging the test.
    while (i->IsAnimating() && elapsed < 1000)
    {
        clock.advance(33);
        elapsed += 33;
        heights.push_back(i->getHeight());
    }
    EXPECT_EQ(heights.back(), 199);
    // 132 and 198 ms are 4 and 6 steps of 33 ms, so the opening may take 4, 5 or 6 steps.
    EXPECT_GE(elapsed, 132);
    EXPECT_LE(elapsed, 198);
    // Heights must grow at each step: no pause, no overshoot past 199 and back.
    for (std::size_t k = 1; k < heights.size(); ++k)
        EXPECT_GT(heights[k], heights[k - 1]);
    // The fourth chapter starts at 64 + 3 * 30 = 154 and ends at 184, which leaves 15 px below it
    // in the 199 px row.
    EXPECT_EQ(i->GetChapterRows()[3]->getBounds(), juce::Rectangle<int>(44, 64 + 90, 450 - 44, 30));

    // Settled, the row runs no timer.
    EXPECT_EQ(clock.runningTimers(), 0u);

    i->isExpanded.set(false);
    settle();
    EXPECT_EQ(i->getHeight(), 64);
    EXPECT_FALSE(i->IsAnimating());
    EXPECT_EQ(clock.runningTimers(), 0u);
}

TEST_F(RowTest, BadRecordsDrawTheNearestColourAndShowNamesAsOneLine)
{
    struct Case
    {
        int colour, drawn;
    };
    // Colours run from 0 to 11, and a value outside goes to the nearer end: -5 to 0, 99 to 11.
    for (const auto& c : { Case { -5, 0 }, Case { 99, 11 }, Case { 3, 3 } })
    {
        auto r = record();
        r.isShowRecording = true; // the record's own colour is the one shown
        r.colour = c.colour;
        const auto i = item(r);
        EXPECT_EQ(i->GetColour(), c.drawn) << c.colour;
        auto image = i->createComponentSnapshot(i->getLocalBounds(), false);
        // The pixel lies inside the colour strip, which starts at (4, 4) and is 6 px wide. The
        // palette's entries for recordings start at index 4, so colour 3 is entry 7.
        EXPECT_TRUE(
            testing_support::near(image.getPixelAt(6, 5), SelectableColours[std::size_t(4 + c.drawn)].getARGB(), 8))
            << c.colour;
    }

    const juce::String longName = juce::String::repeatedString("n", 300) + "\nsecond\x1b line";
    auto r = record(longName);
    const auto i = item(r);
    // Sets the name again through the property, so the text is checked after a change as well as
    // after construction.
    i->name.set(longName);
    const auto shown = i->GetNameLabel().getText();
    EXPECT_FALSE(shown.containsAnyOf("\n\x1b")) << shown;
    // Control characters are replaced by U+FFFD and not dropped. Finding one after 300 letters
    // also shows the label's text is not cut before that point.
    EXPECT_TRUE(shown.containsChar(juce::juce_wchar(0xfffd)));
    EXPECT_FALSE(i->getDescription().containsAnyOf("\n\x1b"));

    // Icon numbers of 36 and -1 have no picture. The header is still built, just without one.
    EXPECT_FALSE(Recordings::ShowItem("Morning", 36).HasPicture());
    EXPECT_FALSE(Recordings::ShowItem("Morning", -1).HasPicture());
    EXPECT_TRUE(Recordings::ShowItem("Morning", 0).HasPicture());
}

} // namespace
