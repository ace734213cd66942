// The exporter against programs nobody here wrote: sox, ffmpeg, lame, flac
// and oggenc make the sources, Python's struct adds their cue points, and
// ffprobe, ffmpeg's ebur128 filter, mediainfo, sndfile-info, soxi and
// Python's json read what we export.
#include "audio/export/AudioExporter.h"
#include "tests/audio/export/ExportTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/audio/formats/SndfileCues.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

using testing_support::exportSettings;
using testing_support::jobFor;

std::string outputOf(const std::vector<std::string>& argv, const std::string& input = {})
{
    const auto run = testing_support::runCapturing(argv, input, testing_support::boundedWaitMs(120000));
    EXPECT_EQ(run.status, std::optional<int>(0)) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "");
    return run.status == std::optional<int>(0) ? run.output : std::string();
}

// "name=value" of ffprobe's default writer, "Name : value" of mediainfo and
// soxi; empty when absent.
std::string field(const std::string& report, const std::string& name, const char* separator)
{
    std::smatch m;
    const std::regex line("(^|\n)" + name + separator + R"(([^\n]*))");
    return std::regex_search(report, m, line) ? std::string(m[2]) : std::string();
}

std::string probe(const std::string& path)
{
    return outputOf({ "/usr/bin/ffprobe", "-v", "error", "-show_entries",
                      "stream=codec_name,sample_rate,channels,bits_per_sample,bit_rate", "-of", "default=nw=1", path });
}

// The integrated loudness ffmpeg's ebur128 filter reports; NaN when none.
double ebur128(const std::string& path)
{
    // The filter reports on standard error.
    const auto run = testing_support::runCapturing(
        { "/bin/sh", "-c", "exec /usr/bin/ffmpeg -nostats -i \"$1\" -af ebur128 -f null - 2>&1", "sh", path }, {},
        testing_support::boundedWaitMs(120000));
    EXPECT_EQ(run.status, std::optional<int>(0));
    // The summary comes last; its "I:" is the integrated loudness.
    std::smatch m;
    const std::regex integrated(R"(\n\s+I:\s+(-?[0-9.]+) LUFS)");
    double lufs = std::nan("");
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), integrated); it != std::sregex_iterator();
         ++it)
        lufs = std::stod((*it)[1]);
    return lufs;
}

using testing_support::sndfileCues;

class ExportPeers : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        pinkFolder = new testing_support::TempFolder;
        // 30 s of pink noise at about -30 LUFS.
        outputOf({ "/usr/bin/sox", "-n", "-r", "48000", "-c", "2", "-b", "24", pinkFolder->file("p.wav"), "synth", "30",
                   "pinknoise", "gain", "-n", "-20" });
    }
    static void TearDownTestSuite()
    {
        delete pinkFolder;
        pinkFolder = nullptr;
    }
    static std::string pink() { return pinkFolder->file("p.wav"); }

    std::string file(const std::string& name) const { return temp.file(name); }

    // 10 s of a stereo sine at 48 kHz, 24 bits, with ten cue points one
    // second apart; every third from the second is a dropout (bit 31).
    std::string cuedSource()
    {
        outputOf({ "/usr/bin/sox", "-n", "-r", "48000", "-c", "2", "-b", "24", file("sine.wav"), "synth", "10", "sine",
                   "440", "gain", "-6" });
        outputOf({ "/usr/bin/python3", testing_support::sourceRoot() + "/tests/audio/wav_chunks.py", "add-cues",
                   file("sine.wav"), file("cued.wav"), "10", "48000" });
        return file("cued.wav");
    }

    static testing_support::TempFolder* pinkFolder;
    testing_support::TempFolder temp;
    testing_support::ExportHarness harness;
};

testing_support::TempFolder* ExportPeers::pinkFolder = nullptr;

TEST_F(ExportPeers, EverySettingGivesItsCodecRateDepthBitRateAndLoudness)
{
    const double source = ebur128(pink());
    ASSERT_NEAR(source, -30.4, 1.0);
    struct Case : testing_support::ExportSettingCase
    {
        bool primary;
        double tolerance; // LU around the target, or around the source without one
    };
    std::vector<Case> cases;
    for (const auto& setting : testing_support::everyExportSetting())
        cases.push_back({ setting, true,
                          setting.settings.loudness == 0 ? 0.1 : setting.settings.extension == ".mp3" ? 1.0 : 0.5 });
    // A target leaves jobs that are not primary as they were.
    cases.push_back({ { "not primary", exportSettings(".wav", 48000, 0, 24, -14), "pcm_s24le", "24", "" }, false, 0.1 });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        harness.set(c.settings);
        ASSERT_EQ(harness.run({ jobFor({ juce::String(pink()) }, juce::String(file("out")), c.primary) }),
                  std::optional(AudioExporter::finished));
        const auto out = file("out") + c.settings.extension.toStdString();
        const auto streams = probe(out);
        EXPECT_EQ(field(streams, "codec_name", "="), c.codec) << streams;
        EXPECT_EQ(field(streams, "sample_rate", "="), std::to_string(int(c.settings.sampleRate)));
        EXPECT_EQ(field(streams, "channels", "="), "2");
        if (*c.bits != 0)
        {
            EXPECT_EQ(field(streams, "bits_per_sample", "="), c.bits);
        }
        if (*c.bitRate != 0)
        {
            EXPECT_EQ(field(streams, "bit_rate", "="), c.bitRate);
        }
        const double expected = c.settings.loudness != 0 && c.primary ? double(c.settings.loudness) : source;
        EXPECT_NEAR(ebur128(out), expected, c.tolerance);
        ASSERT_TRUE(juce::File(out).deleteFile());
    }
}

TEST_F(ExportPeers, RangeAndMovedTimeReferenceAsSoxiAndMediainfoRead)
{
    // 8 s from ffmpeg with a bext chunk one second before midnight.
    const auto src = file("bwf.wav");
    outputOf({ "/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=8",
               "-ac", "2", "-c:a", "pcm_s24le", "-write_bext", "1", "-metadata", "time_reference=4147152000",
               "-metadata", "description=Interview", src });
    struct Case
    {
        double rate;
        std::uint64_t start, end;
        const char* samples;
        const char* delayMs;   // mediainfo's Delay: the time reference in ms
        const char* reference; // ffprobe's: in samples at the output's rate
    };
    for (const auto& c :
         { Case { 48000, 1000, 5999, "240000", "0.000000", "0" }, Case { 44100, 1000, 5999, "220500", "0.000000", "0" },
           Case { 48000, 2000, 5999, "192000", "1000.000000", "48000" },
           Case { 44100, 2000, 7999, "264600", "1000.000000", "44100" } })
    {
        SCOPED_TRACE(testing::Message() << c.rate << " from " << c.start);
        harness.set(exportSettings(".wav", c.rate, 0, 24));
        auto job = jobFor({ juce::String(src) }, juce::String(file("Range")));
        job.start = c.start;
        job.end = c.end;
        job.writeTimeReference = true;
        ASSERT_EQ(harness.run({ job }), std::optional(AudioExporter::finished));
        const auto out = file("Range.wav");
        EXPECT_EQ(outputOf({ "/usr/bin/soxi", "-s", out }), std::string(c.samples) + "\n");
        EXPECT_EQ(outputOf({ "/usr/bin/soxi", "-r", out }), std::to_string(int(c.rate)) + "\n");
        const auto media = outputOf({ "/usr/bin/mediainfo", "-f", out });
        // 86399 s and the start wrap past midnight (1 s: 0 ms from a 1 s start).
        EXPECT_EQ(field(media, "Delay", R"(\s*: )"), c.delayMs) << media;
        EXPECT_EQ(field(media, "Delay, origin", R"(\s*: )"), "Container (bext)");
        const auto tags = outputOf(
            { "/usr/bin/ffprobe", "-v", "error", "-show_entries", "format_tags", "-of", "default=nw=1", out });
        EXPECT_EQ(field(tags, "TAG:comment", "="), "Interview") << tags;
        EXPECT_EQ(field(tags, "TAG:time_reference", "="), c.reference);
        ASSERT_TRUE(juce::File(out).deleteFile());
    }
}

TEST_F(ExportPeers, IxmlGoesOverByteForByteAsPythonReadsIt)
{
    const auto script = testing_support::sourceRoot() + "/tests/audio/wav_chunks.py";
    outputOf(
        { "/usr/bin/sox", "-n", "-r", "48000", "-c", "2", "-b", "24", file("plain.wav"), "synth", "2", "sine", "440" });
    // Odd length, a multi-byte character and a line break: nothing is trimmed or re-encoded.
    testing_support::writeWhole(file("ixml.xml"),
                                "<?xml version=\"1.0\"?>\n<BWFXML><PROJECT>Caf\xc3\xa9</PROJECT></BWFXML>\n ");
    outputOf({ "/usr/bin/python3", script, "add-ixml", file("plain.wav"), file("src.wav"), file("ixml.xml") });
    const auto original = outputOf({ "/usr/bin/python3", script, "ixml", file("src.wav") });
    ASSERT_FALSE(original.empty());
    for (const auto& settings : { exportSettings(".wav", 48000, 0, 24), exportSettings(".wav", 44100, 0, 32) })
    {
        harness.set(settings);
        ASSERT_EQ(harness.run({ jobFor({ juce::String(file("src.wav")) }, juce::String(file("out"))) }),
                  std::optional(AudioExporter::finished));
        EXPECT_EQ(outputOf({ "/usr/bin/python3", script, "ixml", file("out.wav") }), original);
        ASSERT_TRUE(juce::File(file("out.wav")).deleteFile());
    }
}

TEST_F(ExportPeers, CuesInTheRangeAreShiftedWithoutAStartCueAndKeepBit31)
{
    const auto src = cuedSource();
    struct Case
    {
        double rate;
        std::optional<std::uint64_t> start, end;
        std::vector<std::uint32_t> offsets;
        std::vector<bool> dropouts;
    };
    const std::vector<Case> cases {
        // The whole source: its ten points and no start entry before them.
        { 48000,
          std::nullopt,
          std::nullopt,
          { 0, 48000, 96000, 144000, 192000, 240000, 288000, 336000, 384000, 432000 },
          { false, true, false, false, true, false, false, true, false, false } },
        // 2.5 s to 7.5 s: the points at 3 to 7 s, half a second in.
        { 48000, 2500, 7499, { 24000, 72000, 120000, 168000, 216000 }, { false, true, false, false, true } },
        { 44100, 2500, 7499, { 22050, 66150, 110250, 154350, 198450 }, { false, true, false, false, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " from " << c.start.value_or(0));
        harness.set(exportSettings(".wav", c.rate, 0, 24));
        auto job = jobFor({ juce::String(src) }, juce::String(file("Cued")));
        job.start = c.start;
        job.end = c.end;
        ASSERT_EQ(harness.run({ job }), std::optional(AudioExporter::finished));
        const auto cues = sndfileCues(file("Cued.wav"));
        EXPECT_EQ(cues.count, std::to_string(c.offsets.size())) << cues.text;
        EXPECT_EQ(cues.offsets, c.offsets);
        ASSERT_EQ(cues.identifiers.size(), c.dropouts.size());
        for (std::size_t i = 0; i < c.dropouts.size(); ++i)
            EXPECT_EQ((cues.identifiers[i] & 0x80000000u) != 0, c.dropouts[i]) << i;
        EXPECT_NE(cues.text.find(": Dropout"), std::string::npos);
        EXPECT_NE(cues.text.find(": User"), std::string::npos);
        ASSERT_TRUE(juce::File(file("Cued.wav")).deleteFile());
    }
}

TEST_F(ExportPeers, Mp3MarkersReadByFfprobeAndPythonJson)
{
    const auto src = cuedSource();
    harness.set(exportSettings(".mp3", 44100, 192, 0));
    auto job = jobFor({ juce::String(src) }, juce::String(file("Markers")));
    job.start = 2500;
    job.end = 7499;
    ASSERT_EQ(harness.run({ job }), std::optional(AudioExporter::finished));
    const auto tags = outputOf(
        { "/usr/bin/ffprobe", "-v", "error", "-show_entries", "format_tags", "-of", "json", file("Markers.mp3") });
    // ffprobe's JSON, then the frame's own JSON, each through Python's json.
    const auto listed = outputOf({ "/usr/bin/python3", "-c",
                                   "import json, sys\n"
                                   "m = json.loads(json.load(sys.stdin)['format']['tags']['Markers'])\n"
                                   "print(m['sampleRate'])\n"
                                   "for x in m['markers']: print(x['position'], x['dropout'])\n" },
                                 tags);
    EXPECT_EQ(listed, "44100\n22050 False\n66150 True\n110250 False\n154350 False\n198450 True\n") << tags;
}

TEST_F(ExportPeers, FilesOfOtherProgramsExportAsPadSoundWavs)
{
    // What the pad assigner is handed: MP3, FLAC, Ogg Vorbis and AIFF at
    // 44.1 kHz; it writes 48 kHz 24-bit WAVs.
    outputOf({ "/usr/bin/sox", "-n", "-r", "44100", "-c", "2", "-b", "16", file("tone.wav"), "synth", "2", "sine",
               "1000", "gain", "-6" });
    outputOf({ "/usr/bin/lame", "--silent", "-b", "192", file("tone.wav"), file("a.mp3") });
    outputOf({ "/usr/bin/flac", "--silent", "-o", file("b.flac"), file("tone.wav") });
    outputOf({ "/usr/bin/oggenc", "--quiet", "-o", file("c.ogg"), file("tone.wav") });
    outputOf({ "/usr/bin/sox", file("tone.wav"), file("d.aiff") });
    harness.set(exportSettings(".wav", 48000, 0, 24));
    std::vector<ExportJob> jobs;
    for (const char* name : { "a.mp3", "b.flac", "c.ogg", "d.aiff" })
    {
        ExportJob job; // the pad assigner's jobs: files and destination only
        job.files = { juce::String(file(name)) };
        job.destination = juce::String(file(std::string("pad-") + name));
        jobs.push_back(job);
    }
    ASSERT_EQ(harness.run(jobs), std::optional(AudioExporter::finished));
    for (const char* name : { "pad-a.wav", "pad-b.wav", "pad-c.wav", "pad-d.wav" })
    {
        SCOPED_TRACE(name);
        const auto info = outputOf({ "/usr/bin/soxi", file(name) });
        EXPECT_EQ(field(info, "Sample Rate", R"(\s*: )"), "48000") << info;
        EXPECT_EQ(field(info, "Precision", R"(\s*: )"), "24-bit");
        EXPECT_EQ(field(info, "Channels", R"(\s*: )"), "2");
        // 2 s, the MP3 too: lame's delay and padding are not audio.
        EXPECT_EQ(outputOf({ "/usr/bin/soxi", "-s", file(name) }), "96000\n");
    }
}

} // namespace
