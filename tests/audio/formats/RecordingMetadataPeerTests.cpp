// The metadata readers over the framework's WAV reader, on files written by
// ffmpeg (Broadcast Wave extension) and by sox with cue and label chunks
// added by Python's struct module.
#include "audio/formats/RecordingMetadata.h"
#include "common/Clock.h"
#include "platform/system/SpawnProgram.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// RecordingCue and not in the unnamed one below. Failures then read like "dropout@480000". A cue
// with both flags set prints as a start.
void PrintTo(const RecordingCue& cue, std::ostream* os)
{
    *os << (cue.isStart ? "start" : cue.isDropout ? "dropout" : "marker") << "@" << cue.position;
}

namespace {

// True for exit code 0 alone; an empty result compares unequal, just like any other code.
bool run(const std::string& program, const std::vector<std::string>& arguments)
{
    return platform::runProgram(program, arguments, systemClock(), 60000) == std::optional<int>(0);
}

bool ffmpeg(std::vector<std::string> arguments)
{
    // The fixed part goes in front, so the caller's metadata options follow the input and the
    // output file stays last, where ffmpeg expects it. The bitexact flag keeps ffmpeg from adding
    // its own encoder tag, as the test counts the values it finds.
    arguments.insert(arguments.begin(), { "-v", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo", "-t",
                                          "0.1", "-c:a", "pcm_s24le", "-write_bext", "1", "-fflags", "+bitexact" });
    return run("/usr/bin/ffmpeg", arguments);
}

// Appends a "cue " chunk and a LIST/adtl chunk with one "labl" a point to a
// WAV file. Arguments: the file, then identifier, offset and label per point.
const char* const addCues = R"(
import struct, sys
path, args = sys.argv[1], sys.argv[2:]
points = [(int(args[i]), int(args[i + 1]), args[i + 2].encode()) for i in range(0, len(args), 3)]
data = open(path, 'rb').read()
assert data[:4] == b'RIFF' and data[8:12] == b'WAVE'
cue = struct.pack('<I', len(points)) + b''.join(
    struct.pack('<II4sIII', ident, n, b'data', 0, 0, offset) for n, (ident, offset, _) in enumerate(points))
adtl = b'adtl'
for ident, _, label in points:
    text = label + b'\0'
    adtl += b'labl' + struct.pack('<II', 4 + len(text), ident) + text + (b'\0' if len(text) % 2 else b'')
body = data[12:] + b'cue ' + struct.pack('<I', len(cue)) + cue + b'LIST' + struct.pack('<I', len(adtl)) + adtl
open(path, 'wb').write(b'RIFF' + struct.pack('<I', 4 + len(body)) + b'WAVE' + body)
)";

// Each test gets its own folder and a manager with JUCE's basic formats, WAV among them, which the
// metadata readers take as an argument.
class RecordingMetadataPeer : public ::testing::Test
{
protected:
    RecordingMetadataPeer() { formats.registerBasicFormats(); }

    std::string file(const std::string& name) const { return folder.file(name); }

    testing_support::TempFolder folder;
    juce::AudioFormatManager formats;
};

TEST_F(RecordingMetadataPeer, BroadcastWaveFromFfmpeg)
{
    struct Case
    {
        std::vector<std::string> metadata;
        std::vector<std::pair<const char*, const char*>> values;
    };
    // Ten hours are 36000 s * 48000 = 1728000000 samples. The second case has to report a time
    // reference of 0 as a value, while the description that was not given must not appear.
    const Case cases[] = {
        // 10 h at 48 kHz.
        { { "-metadata", "time_reference=1728000000", "-metadata", "description=d" },
          { { "bwav description", "d" }, { "bwav time reference", "1728000000" } } },
        { { "-metadata", "time_reference=0" }, { { "bwav time reference", "0" } } },
    };
    for (const auto& c : cases)
    {
        auto arguments = c.metadata;
        arguments.push_back(file("o.wav"));
        ASSERT_TRUE(ffmpeg(arguments));
        juce::StringPairArray values;
        EXPECT_TRUE(ReadBroadcastWaveInfo(file("o.wav"), values, formats));
        // Stops the test on a wrong count, so the indexes below stay in range. Keys and values are
        // compared by position, which makes their order part of the check.
        ASSERT_EQ(values.size(), static_cast<int>(c.values.size())) << values.getDescription();
        for (std::size_t i = 0; i < c.values.size(); ++i)
        {
            EXPECT_EQ(values.getAllKeys()[static_cast<int>(i)], c.values[i].first);
            EXPECT_EQ(values.getAllValues()[static_cast<int>(i)], c.values[i].second);
        }
    }

    // sox writes no Broadcast Wave extension here, so the reader has to return false and leave the
    // values empty.
    ASSERT_TRUE(
        run("/usr/bin/sox", { "-n", "-r", "48000", "-c", "1", "-b", "16", file("plain.wav"), "trim", "0", "0.1" }));
    juce::StringPairArray values;
    EXPECT_FALSE(ReadBroadcastWaveInfo(file("plain.wav"), values, formats));
    EXPECT_EQ(values.size(), 0);
}

TEST_F(RecordingMetadataPeer, CuesFromSoxAndStruct)
{
    // 26 s at 48 kHz: a marker at 1 s labelled "Dropout" (in a WAV file only
    // bit 31 counts), dropouts at 10, 15 and 25 s.
    const auto path = file("REC00001.wav");
    ASSERT_TRUE(run("/usr/bin/sox", { "-D", "-n", "-r", "48000", "-c", "1", "-b", "16", path, "synth", "26", "sine",
                                      "440", "vol", "0.5" }));
    // The identifiers from 2147483650 on are 2^31 + 2 and up, so bit 31 is set in them and clear
    // in identifier 1. The labels contradict this on purpose at both ends: the marker is called
    // "Dropout" and the last dropout "User", so going by labels would fail.
    ASSERT_TRUE(
        run("/usr/bin/python3", { "-c", addCues, path, "1", "48000", "Dropout", "2147483650", "480000", "Dropout",
                                  "2147483651", "720000", "Dropout", "2147483652", "1200000", "User" }));
    // ffprobe lists a cue point with its label as a chapter: the file is as meant.
    auto probe = testing_support::TestProcess::start({ "/usr/bin/ffprobe", "-v", "error", "-show_entries",
                                                       "chapter=id,start:chapter_tags=title", "-of", "csv", path });
    ASSERT_NE(probe, nullptr);
    std::vector<std::string> chapters;
    // Reads until no line comes, and only then asks for the exit code, so the program is not held
    // up by unread output.
    while (auto line = probe->readLine(testing_support::boundedWaitMs(30000)))
        chapters.push_back(*line);
    EXPECT_EQ(probe->wait(testing_support::boundedWaitMs(30000)), std::optional<int>(0));
    const std::vector<std::string> expectedChapters { "chapter,1,48000,Dropout", "chapter,2147483650,480000,Dropout",
                                                      "chapter,2147483651,720000,Dropout",
                                                      "chapter,2147483652,1200000,User" };
    EXPECT_EQ(chapters, expectedChapters);

    RecordingCueInfo info;
    info.sampleRate = 48000;
    // With true as the last argument the list opens with a start cue at 0. The call for two files
    // below passes false and expects none.
    ReadRecordingCues(juce::StringArray(juce::String(path)), info, formats, true);
    const std::vector<RecordingCue> cues { { true, false, 0 },
                                           { false, false, 48000 },
                                           { false, true, 480000 },
                                           { false, true, 720000 },
                                           { false, true, 1200000 } };
    EXPECT_EQ(info.cues, cues);
    // The dropouts at 10, 15 and 25 s become one range from the first to the last, 480000 to
    // 1200000. The gap from 15 to 25 s is exactly 10 s and still joins.
    ASSERT_EQ(info.dropouts.size(), 1u);
    EXPECT_EQ(info.dropouts[0].start, 480000);
    EXPECT_EQ(info.dropouts[0].end, 1200000);
    EXPECT_FALSE(info.constantDropCues);

    // Two parts: the second one's cues follow the first one's 26 s, as the
    // reader measures them.
    const auto second = file("REC00002.wav");
    ASSERT_TRUE(juce::File(path).copyFileTo(juce::File(second)));
    RecordingCueInfo parts;
    // Differs from the files' 48000 Hz, so the positions have to be converted to the rate asked
    // for.
    parts.sampleRate = 44100;
    ReadRecordingCues(juce::StringArray(juce::String(path), juce::String(second)), parts, formats, false);
    const double to441 = 44100.0 / 48000.0;
    std::vector<double> positions;
    for (const auto& cue : parts.cues)
        positions.push_back(cue.position);
    // Written as frames at 48 kHz times the ratio: 48000 becomes 44100. The second file's cues are
    // moved by 26 * 48000 = 1248000, so its marker is at 48000 + 1248000 = 1296000. The vectors
    // are compared without tolerance.
    const std::vector<double> expected { to441 * 48000,   to441 * 480000,  to441 * 720000,  to441 * 1200000,
                                         to441 * 1296000, to441 * 1728000, to441 * 1968000, to441 * 2448000 };
    EXPECT_EQ(positions, expected);
    // One range per file, 10 to 25 s and 36 to 51 s. The second file's marker at 27 s lies between
    // them and, being no dropout, does not join them.
    EXPECT_EQ(parts.dropouts.size(), 2u) << "25 s and 36 s are more than 10 s apart";
}

} // namespace
