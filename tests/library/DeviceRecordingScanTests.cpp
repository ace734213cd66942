// The scan of a device recording folder: which files are listed, their
// companions, time references, chapters and the bounds of a pass.
#include "library/OrvaneContents.h"

#include "tests/library/LengthOnlyWavFormat.h"
#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include <sys/stat.h>

using testing_support::LengthOnlyWavFormat;
using testing_support::LibraryTest;
using testing_support::may6;
using Chapter = OrvaneContents::ChapterInfo;

void PrintTo(const Chapter& c, std::ostream* os)
{
    *os << "{" << c.kind << ", " << c.start << ", " << c.end << "}";
}

namespace {

class DeviceScan : public LibraryTest
{
protected:
    DeviceScan()
    {
        formats.clearFormats();
        formats.registerFormat(new LengthOnlyWavFormat, false);
        registerOrvaneAudioFormats(formats);
    }
};

constexpr std::int64_t minute = 48000 * 60;

} // namespace

TEST_F(DeviceScan, ChaptersAreThirtyMinutePartsAndTheMarkersInThem)
{
    struct Case
    {
        const char* what;
        std::int64_t frames;
        std::vector<std::int64_t> cues; // frames; negative: a dropout
        std::vector<Chapter> chapters;
    };
    const auto m = [](std::int64_t minutes) { return static_cast<std::uint64_t>(minutes * minute); };
    const Case cases[] = {
        { "20 minutes, a marker at 5", 20 * minute, { 5 * minute }, { { 2, 0, m(5) }, { 1, m(5), m(20) } } },
        { "70 minutes without cues", 70 * minute, {}, { { 0, 0, m(30) }, { 0, m(30), m(60) }, { 0, m(60), m(70) } } },
        { "70 minutes, a marker at 40",
          70 * minute,
          { 40 * minute },
          { { 0, 0, 0 }, { 2, 0, m(30) }, { 0, m(30), m(40) }, { 1, m(40), m(60) }, { 0, m(60), m(70) } } },
        { "exactly 60 minutes", 60 * minute, {}, { { 0, 0, m(30) }, { 0, m(30), m(60) } } },
        { "30 minutes without cues", 30 * minute, {}, {} },
        { "a dropout begins nothing",
          20 * minute,
          { 5 * minute, -(10 * minute) },
          { { 2, 0, m(5) }, { 1, m(5), m(20) } } },
        { "only dropouts", 20 * minute, { -(10 * minute) }, {} },
        { "two markers in one part",
          20 * minute,
          { 5 * minute, 8 * minute },
          { { 2, 0, m(5) }, { 1, m(5), m(8) }, { 1, m(8), m(20) } } },
        { "no frames", 0, {}, {} },
    };
    for (const auto& c : cases)
    {
        const auto card = folder("card");
        ASSERT_TRUE(LengthOnlyWavFormat::write(card.getChildFile("REC00001.WAV"), 48000, c.frames, c.cues));
        auto contents = make();
        ASSERT_EQ(scan(*contents, card), 1) << c.what;
        EXPECT_EQ(contents->GetRecording(0).chapters, c.chapters) << c.what;
        EXPECT_EQ(contents->GetRecording(0).totalSamples, static_cast<std::uint64_t>(c.frames)) << c.what;
        card.deleteRecursively();
    }
}

TEST_F(DeviceScan, AFileInLowerCaseIsListedWithItsOwnCues)
{
    const auto card = folder("card");
    ASSERT_TRUE(LengthOnlyWavFormat::write(card.getChildFile("rec00001.wav"), 48000, minute, { 48000, -96000 }));
    // A companion in capitals is not this file's.
    ASSERT_TRUE(LengthOnlyWavFormat::write(card.getChildFile("PEA00001.EGG"), 48000, minute, { 1000 }));
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 1);
    const auto& r = contents->GetRecording(0);
    EXPECT_EQ(r.name, "rec00001");
    EXPECT_TRUE(r.uncompressed);
    EXPECT_EQ(r.firstGranule, 0);
    EXPECT_EQ(r.cueInfo.cues, (std::vector<RecordingCue> {
                                  { true, false, 0.0 }, { false, false, 48000.0 }, { false, true, 96000.0 } }));
    EXPECT_EQ(r.cueInfo.dropouts, (std::vector<DropoutRange> { { 96000.0, 96000.0 } }));
}

TEST_F(DeviceScan, OnlyRecordingExtensionsAndRegularFilesAreListed)
{
    const auto card = folder("card");
    ASSERT_TRUE(LengthOnlyWavFormat::write(card.getChildFile("REC00001.WAV"), 48000, 480));
    ASSERT_TRUE(LengthOnlyWavFormat::write(card.getChildFile("REC00002.WAVE"), 48000, 480));
    ASSERT_TRUE(LengthOnlyWavFormat::write(card.getChildFile("REC00003.txt"), 48000, 480));
    ASSERT_TRUE(card.getChildFile("REC00004.WAV").createDirectory());
    ASSERT_EQ(::mkfifo(card.getChildFile("REC00005.WAV").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE(card.getChildFile("REC00006.WAV").replaceWithText("not audio"));
    ASSERT_TRUE(LengthOnlyWavFormat::write(card.getChildFile("REC00007.WAV"), 0, 480));
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 1);
    EXPECT_EQ(contents->GetRecording(0).name, "REC00001");
}

TEST_F(DeviceScan, ATenHourTimeReferenceIsTenHoursInMilliseconds)
{
    const auto card = folder("card");
    juce::StringPairArray bext;
    bext.set("bwav time reference", "1728000000");
    bext.set("bwav description", "d");
    ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00001.WAV"), 480, 48000.0, 1, 24, bext));
    bext.set("bwav time reference", "1587600000"); // 10 h at 44.1 kHz
    ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00002.WAV"), 441, 44100.0, 1, 24, bext));
    ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00003.WAV"), 480));
    auto contents = make();
    contents->sortType.set(OrvaneContents::SortType::Longest);
    ASSERT_EQ(scan(*contents, card), 3);
    for (int i = 0; i < 3; ++i)
    {
        const auto& r = contents->GetRecording(i);
        EXPECT_EQ(r.timeReference, r.name == "REC00003" ? -1 : 36000000) << r.name;
    }
}

TEST_F(DeviceScan, ThirtyTwoBitFloatPcmIsFlagged)
{
    const auto card = folder("card");
    ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00001.WAV"), 480, 48000.0, 2, 32));
    ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00002.WAV"), 480, 48000.0, 2, 24));
    auto contents = make();
    contents->sortType.set(OrvaneContents::SortType::Longest);
    ASSERT_EQ(scan(*contents, card), 2);
    EXPECT_TRUE(contents->GetRecording(1).isFloat32); // names descending: REC00002 first
    EXPECT_FALSE(contents->GetRecording(0).isFloat32);
}

TEST_F(DeviceScan, AHundredThousandFilesAreWalkedAndAStopEndsThePassBetweenThem)
{
    const auto many = folder("many");
    for (int i = 0; i < 100000; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "REC%06d.WAV", i);
        ASSERT_TRUE(juce::File(many.getChildFile(name)).create());
    }
    ASSERT_TRUE(LengthOnlyWavFormat::write(many.getChildFile("REC999999.WAV"), 48000, 480));
    auto contents = make();
    ASSERT_EQ(scan(*contents, many), 1);

    // Stopped a moment after it started, the pass ends at the next file and
    // the other folder's list is the one installed.
    const auto other = folder("other");
    ASSERT_TRUE(LengthOnlyWavFormat::write(other.getChildFile("REC00001.WAV"), 48000, 480));
    changes.clear();
    contents->rootPath.setAlways(many.getFullPathName());
    testing_support::pumpFor(50);
    contents->rootPath.set(other.getFullPathName());
    ASSERT_EQ(waitForList(), 1);
    testing_support::pumpFor(100);
    EXPECT_EQ(changes, (std::vector<int> { -1, -1, 1 }));
    EXPECT_EQ(contents->GetRecording(0).files[0], other.getChildFile("REC00001.WAV").getFullPathName());
}
