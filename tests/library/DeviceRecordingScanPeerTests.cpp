// The device scan over recordings that other programs made: ffmpeg's
// Broadcast Wave files, sox's audio with cue chunks added by Python's struct
// module, and lame's MP3 files; the kernel's inotify counts what it opens.
#include "library/OrvaneContents.h"

#include "tests/library/LibraryFixture.h"
#include "tests/support/TestProcess.h"
#include "tools/OggRecordingWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using testing_support::LibraryTest;
using testing_support::runCapturing;
using Chapter = OrvaneContents::ChapterInfo;

void PrintTo(const Chapter& c, std::ostream* os)
{
    *os << "{" << c.kind << ", " << c.start << ", " << c.end << "}";
}

namespace {

// Appends a "cue " chunk and LIST/adtl labels to a WAV file. Arguments: the
// file, then identifier and offset per point.
const char* const addCues = R"(
import struct, sys
path, args = sys.argv[1], sys.argv[2:]
points = [(int(args[i]), int(args[i + 1])) for i in range(0, len(args), 2)]
data = open(path, 'rb').read()
assert data[:4] == b'RIFF' and data[8:12] == b'WAVE'
cue = struct.pack('<I', len(points)) + b''.join(
    struct.pack('<II4sIII', ident, n, b'data', 0, 0, offset) for n, (ident, offset) in enumerate(points))
adtl = b'adtl'
for ident, _ in points:
    text = b'Marker\0'
    adtl += b'labl' + struct.pack('<II', 4 + len(text), ident) + text + (b'\0' if len(text) % 2 else b'')
body = data[12:] + (b'\0' if len(data) % 2 else b'') + b'cue ' + struct.pack('<I', len(cue)) + cue
body += b'LIST' + struct.pack('<I', len(adtl)) + adtl
open(path, 'wb').write(b'RIFF' + struct.pack('<I', 4 + len(body)) + b'WAVE' + body)
)";

class DeviceScanPeer : public LibraryTest
{
protected:
    static bool run(const std::vector<std::string>& argv)
    {
        const auto result = runCapturing(argv, {}, testing_support::boundedWaitMs(120000));
        EXPECT_EQ(result.status, 0) << argv[0] << ": " << result.output;
        return result.status == 0;
    }

    std::string path(const juce::File& folder, const char* name)
    {
        const auto file = folder.getChildFile(name);
        times.set(file.getFullPathName().toStdString(), testing_support::may6);
        return file.getFullPathName().toStdString();
    }
};

} // namespace

TEST_F(DeviceScanPeer, FfmpegsTenHourTimeReferenceSoxsCuesAndLamesLength)
{
    const auto card = folder("card");
    // 10 h at 48 kHz, as ffmpeg writes it into "bext".
    ASSERT_TRUE(run({ "/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-t",
                      "1", "-c:a", "pcm_s24le", "-write_bext", "1", "-metadata", "time_reference=1728000000",
                      path(card, "REC00001.WAV") }));
    // 40 minutes of sox's silence, marked at 35 minutes, a dropout at 36.
    const auto marked = path(card, "REC00002.WAV");
    ASSERT_TRUE(run({ "/usr/bin/sox", "-n", "-r", "1000", "-c", "1", "-b", "16", marked, "trim", "0", "2400" }));
    ASSERT_TRUE(run({ "/usr/bin/python3", "-c", addCues, marked, "1", std::to_string(1000 * 60 * 35),
                      std::to_string(0x80000002u), std::to_string(1000 * 60 * 36) }));
    // 10 s of a sine, in lame's MP3.
    const auto source = temp.file("sine.wav");
    ASSERT_TRUE(run({ "/usr/bin/sox", "-n", "-r", "48000", "-c", "2", "-b", "16", source, "synth", "10", "sine", "440",
                      "gain", "-3" }));
    ASSERT_TRUE(run({ "/usr/bin/lame", "--silent", "-b", "192", source, path(card, "REC00003.MP3") }));

    auto contents = make();
    contents->deviceTag.set("5type6");
    contents->sortType.set(OrvaneContents::SortType::Oldest); // equal births: by name
    ASSERT_EQ(scan(*contents, card), 3);

    const auto& bwf = contents->GetRecording(0);
    EXPECT_EQ(bwf.name, "REC00001");
    EXPECT_EQ(bwf.timeReference, 36000000);
    EXPECT_EQ(bwf.totalSamples, 48000u);
    EXPECT_TRUE(bwf.uncompressed);

    const auto& cued = contents->GetRecording(1);
    EXPECT_EQ(cued.timeReference, -1);
    EXPECT_EQ(cued.cueInfo.cues,
              (std::vector<RecordingCue> {
                  { true, false, 0.0 }, { false, false, 1000.0 * 60 * 35 }, { false, true, 1000.0 * 60 * 36 } }));
    const std::uint64_t m = 1000 * 60;
    EXPECT_EQ(cued.chapters,
              (std::vector<Chapter> { { 0, 0, 0 }, { 2, 0, 30 * m }, { 0, 30 * m, 35 * m }, { 1, 35 * m, 40 * m } }));

    const auto& mp3 = contents->GetRecording(2);
    EXPECT_EQ(mp3.totalSamples, 480000u);
    EXPECT_DOUBLE_EQ(mp3.duration, 10.0);
    EXPECT_FALSE(mp3.uncompressed);
    EXPECT_EQ(mp3.timeReference, -1);
    EXPECT_EQ(mp3.key, "REC00003 : 5/6/24, 10:00\u202FAM : 00:10 : Compressed : TotalFrames: 4800005type6");
}

// Each file the list shows something of is opened once: a recording's
// reader (or a WAV file's header) gives its length, format, time reference
// and cues, a companion's its granules, markers and dropouts. inotify sees
// every open of a file in the folder.
TEST_F(DeviceScanPeer, ARecordingAndEachOfItsCompanionsAreOpenedOnce)
{
    const auto card = folder("card");
    std::vector<std::vector<int>> silence(2, std::vector<int>(4800, 0));
    sim::RecordingSpec spec;
    ASSERT_TRUE(sim::writeOggRecording(path(card, "REC00001.UGG"), spec, silence));
    spec.markers = { { 1000, false, 1, 0 }, { 2000, true, 2, 1 } };
    for (const char* companion : { "PEA00001.EGG", "PEA00002.EGG" })
        ASSERT_TRUE(sim::writeOggRecording(path(card, companion), spec, silence));
    juce::StringPairArray bext;
    bext.set("bwav time reference", "48000");
    for (const char* name : { "REC00002.WAV", "REC00003.WAV" })
        ASSERT_TRUE(testing_support::writeSilentWav(juce::File(path(card, name)), 4800, 48000.0, 2, 24, bext));
    const auto source = temp.file("sine.wav");
    ASSERT_TRUE(
        run({ "/usr/bin/sox", "-n", "-r", "48000", "-c", "2", "-b", "16", source, "synth", "1", "sine", "440" }));
    ASSERT_TRUE(run({ "/usr/bin/lame", "--silent", "-b", "192", source, path(card, "REC00004.MP3") }));

    testing_support::FileOpens opens(card);
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 4);
    EXPECT_EQ(opens.counts(), (std::map<std::string, int> { { "PEA00001.EGG", 1 },
                                                            { "PEA00002.EGG", 1 },
                                                            { "REC00001.UGG", 1 },
                                                            { "REC00002.WAV", 1 },
                                                            { "REC00003.WAV", 1 },
                                                            { "REC00004.MP3", 1 } }));
    // What was read of them.
    for (int i = 0; i < contents->GetNumRecordings(); ++i)
    {
        const auto& r = contents->GetRecording(i);
        EXPECT_EQ(r.totalSamples, r.name == "REC00004" ? 48000u : 4800u) << r.name;
        const bool hasCompanion = r.name == "REC00001" || r.name == "REC00002";
        EXPECT_EQ(r.cueInfo.dropouts.size(), hasCompanion ? 1u : 0u) << r.name;
        EXPECT_EQ(r.timeReference, r.name == "REC00002" || r.name == "REC00003" ? 1000 : -1) << r.name;
    }
}
