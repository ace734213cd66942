// The scan of a device recording folder: which files are listed, their
// companions, time references, chapters and the bounds of a pass.
#include "library/OrvaneContents.h"

#include "tests/library/LengthOnlyWavFormat.h"
#include "tests/library/LibraryFixture.h"
#include "tools/OggRecordingWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include <sys/stat.h>

using testing_support::LengthOnlyWavFormat;
using testing_support::LibraryTest;
using testing_support::may6;
using Chapter = OrvaneContents::ChapterInfo;

// Declared outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, in the namespace of the printed type; without it a failed chapter comparison would print
// raw bytes.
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
        // The manager asks its formats in the order of registration, so the list is emptied to put
        // the length-only format ahead of the others for WAV files. The manager owns the object
        // passed to registerFormat.
        formats.clearFormats();
        formats.registerFormat(new LengthOnlyWavFormat, false);
        registerOrvaneAudioFormats(formats);
    }
};

// Counted in frames at 48 kHz: 2,880,000 to the minute.
constexpr std::int64_t minute = 48000 * 60;

// Silence of frames frames, stereo.
std::vector<std::vector<int>> silence(std::int64_t frames)
{
    // Every sample is really allocated, so this suits short recordings; the cases lasting many
    // minutes use LengthOnlyWavFormat instead.
    return std::vector<std::vector<int>>(2, std::vector<int>(static_cast<std::size_t>(frames), 0));
}

// A device recording in parts as the transmitters write it: REC<n>.UGG
// audio in folder, and the same audio with the marker table in its
// PEA<n>.EGG companion in companions.
void writeDeviceParts(const juce::File& folder, const juce::File& companions, int firstNumber,
                      const std::vector<std::int64_t>& partFrames, sim::RecordingSpec spec = {},
                      const std::vector<sim::RecordingMarker>& markers = {})
{
    std::int64_t total = 0;
    std::vector<std::string> audio, egg;
    for (std::size_t i = 0; i < partFrames.size(); ++i)
    {
        total += partFrames[i];
        // Padded to five digits, so that part 1 is REC00001.UGG with PEA00001.EGG; the shared
        // number is what pairs the two.
        const auto number = juce::String(firstNumber + static_cast<int>(i)).paddedLeft('0', 5);
        audio.push_back(folder.getChildFile("REC" + number + ".UGG").getFullPathName().toStdString());
        egg.push_back(companions.getChildFile("PEA" + number + ".EGG").getFullPathName().toStdString());
    }
    folder.createDirectory();
    companions.createDirectory();
    // The ASSERT macros return from the function they stand in, so this helper has to return void.
    ASSERT_TRUE(sim::writeOggRecordingParts(audio, spec, silence(total), partFrames));
    // Set only after the audio has been written, so that the markers are in the companions alone.
    spec.markers = markers;
    ASSERT_TRUE(sim::writeOggRecordingParts(egg, spec, silence(total), partFrames));
}

} // namespace

// The first number of a chapter tells what it begins at: 0 a thirty-minute boundary, 1 a marker, 2
// the start of the recording. Boundaries count only in recordings longer than thirty minutes, so
// exactly 30 minutes without cues gives no chapters, and exactly 60 gives two with no empty third.
// With a marker at 40 of 70 minutes, both a boundary and the start cue fall on 0, so the list
// opens with the empty chapter { 0, 0, 0 } before { 2, 0, 30 minutes }.
TEST_F(DeviceScan, ChaptersAreThirtyMinutePartsAndTheMarkersInThem)
{
    struct Case
    {
        const char* what;
        std::int64_t frames;
        std::vector<std::int64_t> cues; // frames; negative: a dropout
        std::vector<Chapter> chapters;
    };
    // Turns minutes into the unsigned frame positions that chapters hold: m(5) is 14,400,000.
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
        // The case without frames is listed as well, with a length of zero and no chapters.
        ASSERT_EQ(scan(*contents, card), 1) << c.what;
        EXPECT_EQ(contents->GetRecording(0).chapters, c.chapters) << c.what;
        EXPECT_EQ(contents->GetRecording(0).totalSamples, static_cast<std::uint64_t>(c.frames)) << c.what;
        // The next case uses the same folder and must find just its own file there.
        card.deleteRecursively();
    }
}

TEST_F(DeviceScan, AFileInLowerCaseIsListedWithItsOwnCues)
{
    const auto card = folder("card");
    // The negative value writes a dropout at 96000. The scan puts a start cue at 0 in front, so
    // two written cues are read back as three.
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
    // A cue marks a single point, so the dropout's range starts and ends at the same frame.
    EXPECT_EQ(r.cueInfo.dropouts, (std::vector<DropoutRange> { { 96000.0, 96000.0 } }));
}

TEST_F(DeviceScan, OnlyRecordingExtensionsAndRegularFilesAreListed)
{
    const auto card = folder("card");
    ASSERT_TRUE(LengthOnlyWavFormat::write(card.getChildFile("REC00001.WAV"), 48000, 480));
    ASSERT_TRUE(LengthOnlyWavFormat::write(card.getChildFile("REC00002.WAVE"), 48000, 480));
    ASSERT_TRUE(LengthOnlyWavFormat::write(card.getChildFile("REC00003.txt"), 48000, 480));
    ASSERT_TRUE(card.getChildFile("REC00004.WAV").createDirectory());
    // Opening a FIFO for reading waits until a writer opens it, so a scan that tried to read this
    // one would hang instead of skipping it.
    ASSERT_EQ(::mkfifo(card.getChildFile("REC00005.WAV").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE(card.getChildFile("REC00006.WAV").replaceWithText("not audio"));
    // The header is well formed but gives a sample rate of 0, with which no duration can be worked
    // out.
    ASSERT_TRUE(LengthOnlyWavFormat::write(card.getChildFile("REC00007.WAV"), 0, 480));
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 1);
    EXPECT_EQ(contents->GetRecording(0).name, "REC00001");
}

TEST_F(DeviceScan, ATenHourTimeReferenceIsTenHoursInMilliseconds)
{
    const auto card = folder("card");
    juce::StringPairArray bext;
    // 1,728,000,000 samples at 48,000 a second are 36,000 s, or 36,000,000 ms. The sample count
    // fits in 32 bits, but multiplied by 1000 it does not, so the conversion needs 64-bit
    // arithmetic.
    bext.set("bwav time reference", "1728000000");
    bext.set("bwav description", "d");
    ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00001.WAV"), 480, 48000.0, 1, 24, bext));
    bext.set("bwav time reference", "1587600000"); // 10 h at 44.1 kHz
    ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00002.WAV"), 441, 44100.0, 1, 24, bext));
    // No bext values are given here, and the missing time reference is reported as -1, distinct
    // from a real reference of 0.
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
    // The files are empty and so cannot be read as audio, but each has a listed extension and must
    // be visited. Their numbers end at 099999, which leaves REC999999 free for the one real
    // recording.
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
    // Long enough for the pass to start, far too short for it to get through the folder.
    testing_support::pumpFor(50);
    contents->rootPath.set(other.getFullPathName());
    ASSERT_EQ(waitForList(), 1);
    // Leaves time for a late result of the stopped pass to arrive, if there were one.
    testing_support::pumpFor(100);
    // The two -1 entries belong to the two passes that began, the 1 to the single recording in the
    // other folder. Had the first pass finished, its own count of 1 would stand between them.
    EXPECT_EQ(changes, (std::vector<int> { -1, -1, 1 }));
    EXPECT_EQ(contents->GetRecording(0).files[0], other.getChildFile("REC00001.WAV").getFullPathName());
}

TEST_F(DeviceScan, AUggFileIsListedOnlyWithItsCompanionBesideItOrInThePeaFolder)
{
    struct Case
    {
        const char* what;
        const char* folder;     // under the temporary folder
        const char* companions; // where PEA00001.EGG goes; nullptr: nowhere
        bool listed;
    };
    const Case cases[] = {
        { "companion beside it", "card", "card", true },
        { "no companion", "card", nullptr, false },
        { "companion in the PEA folder beside REC", "REC", "PEA", true },
        { "a folder above named RECORDINGS changes nothing", "RECORDINGS/card", "RECORDINGS/card", true },
    };
    for (const auto& c : cases)
    {
        const auto card = folder(c.folder);
        // The writer needs a folder for the companions in any case, so where none are wanted they
        // go to a separate one that is deleted before the scan.
        const auto companions = c.companions != nullptr ? folder(c.companions) : folder("elsewhere");
        writeDeviceParts(card, companions, 1, { 4800 });
        if (c.companions == nullptr)
        {
            ASSERT_TRUE(companions.deleteRecursively());
        }
        auto contents = make();
        ASSERT_EQ(scan(*contents, card), c.listed ? 1 : 0) << c.what;
        if (c.listed)
        {
            EXPECT_EQ(contents->GetRecording(0).name, "REC00001") << c.what;
            EXPECT_EQ(contents->GetRecording(0).totalSamples, 4800u) << c.what;
        }
        // A folder left by one case could supply the next with a recording or companion; deleting
        // RECORDINGS takes the card inside it along.
        juce::File(temp.file("card")).deleteRecursively();
        juce::File(temp.file("REC")).deleteRecursively();
        juce::File(temp.file("PEA")).deleteRecursively();
        juce::File(temp.file("RECORDINGS")).deleteRecursively();
    }
}

TEST_F(DeviceScan, AUggRecordingIsUncompressedWhenItsStreamIsPcm)
{
    const auto card = folder("card");
    // Only the codec differs from the default spec, whose stream is PCM; extension, length and
    // companions are alike, so the flag has to come from the stream itself.
    sim::RecordingSpec adpcm;
    adpcm.codec = sim::RecordingCodec::imaAdpcm;
    writeDeviceParts(card, card, 1, { 4800 });
    writeDeviceParts(card, card, 2, { 4800 }, adpcm);
    auto contents = make();
    contents->sortType.set(OrvaneContents::SortType::Longest); // ties: names descending
    ASSERT_EQ(scan(*contents, card), 2);
    EXPECT_EQ(namesOf(*contents), (std::vector<std::string> { "REC00002", "REC00001" }));
    EXPECT_FALSE(contents->GetRecording(0).uncompressed);
    EXPECT_TRUE(contents->GetRecording(1).uncompressed);
}

TEST_F(DeviceScan, PartsWhoseCompanionsContinueOneAnotherAreOneRecording)
{
    const auto card = folder("card");
    // A marker 1000 frames into the second part.
    writeDeviceParts(card, card, 1, { 48000, 24000, 12000 }, {}, { { 49000, false, 1, 1 } });
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 1);
    const auto& r = contents->GetRecording(0);
    EXPECT_EQ(r.name, "REC00001");
    EXPECT_EQ(r.files.size(), 3);
    EXPECT_TRUE(r.files[2].endsWith("REC00003.UGG"));
    // 48000 + 24000 + 12000 frames, which at 48 kHz last 1.75 s.
    EXPECT_EQ(r.totalSamples, 84000u);
    EXPECT_DOUBLE_EQ(r.duration, 1.75);
    EXPECT_EQ(r.firstGranule, 0);
    // The joined recording keeps the first part's last granule, as it does the key, while
    // totalSamples covers all three parts.
    EXPECT_EQ(r.lastGranule, 48000);
    EXPECT_NE(r.key.find("REC00001 : "), std::string::npos);
    // The key stays the first part's.
    EXPECT_NE(r.key.find("TotalFrames: 48000"), std::string::npos);
    std::vector<double> markers;
    // The start cue is left out along with dropouts, so only the marker taken from the second
    // part's companion remains.
    for (const auto& cue : r.cueInfo.cues)
        if (!cue.isStart && !cue.isDropout)
            markers.push_back(cue.position);
    EXPECT_EQ(markers, (std::vector<double> { 49000.0 }));
    // The first part has no marker of its own, yet the recording starts with
    // its start cue, so the time before the marker is a chapter.
    EXPECT_EQ(r.chapters, (std::vector<Chapter> { { 2, 0, 49000 }, { 1, 49000, 84000 } }));
}

TEST_F(DeviceScan, AMissingMiddleCompanionLeavesTheOtherPartsAlone)
{
    const auto card = folder("card");
    writeDeviceParts(card, card, 1, { 4800, 4800, 4800 });
    // Without its companion REC00002.UGG is not listed. REC00001 ends at frame 4800 and REC00003
    // begins at 9600, so the two do not continue one another and stay separate recordings.
    ASSERT_TRUE(card.getChildFile("PEA00002.EGG").deleteFile());
    auto contents = make();
    contents->sortType.set(OrvaneContents::SortType::Longest);
    ASSERT_EQ(scan(*contents, card), 2);
    // Both last 4800 frames, so the tie is settled by name, descending.
    EXPECT_EQ(namesOf(*contents), (std::vector<std::string> { "REC00003", "REC00001" }));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(contents->GetRecording(i).files.size(), 1);
}
