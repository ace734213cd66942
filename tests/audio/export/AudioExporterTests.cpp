// The exporter in process: outputs read back by our own readers.
#include "audio/export/AudioExporter.h"
#include "audio/export/ExportMetadata.h"
#include "audio/export/ExportOutputFile.h"
#include "audio/export/LoudnessMeter.h"
#include "tests/audio/export/ExportTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/OggRecordingWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::exportSettings;
using testing_support::jobFor;
using testing_support::openAudio;
using testing_support::writeOurWav;
using State = AudioExporter::State;

// A 24-bit pattern every sample of which survives the float path exactly.
float ramp(int channel, int frame)
{
    const int k = (frame * 7 + channel * 1000) % 200000 - 100000;
    return float(k) / float(1 << 23);
}

int rampValue(int channel, int frame)
{
    return (frame * 7 + channel * 1000) % 200000 - 100000;
}

class AudioExporterTest : public ::testing::Test
{
protected:
    juce::String path(const std::string& name) const { return juce::String(temp.file(name)); }

    // A stereo 48 kHz 24-bit ramp of some seconds, with metadata keys.
    juce::String source(const std::string& name, double seconds, const juce::StringPairArray& metadata = {},
                        double rate = 48000.0, int channels = 2)
    {
        const auto file = path(name);
        EXPECT_TRUE(writeOurWav(juce::File(file), channels, int(seconds * rate), rate, 24, metadata, ramp));
        return file;
    }

    std::set<std::string> names() const { return testing_support::namesIn(temp.path()); }

    std::unique_ptr<juce::AudioFormatReader> open(const juce::String& file) { return openAudio(harness.formats, file); }

    testing_support::TempFolder temp;
    testing_support::ExportHarness harness;
};

TEST(ExportOutputFileNames, CountOnAsTheFrameworksNonexistentSibling)
{
    testing_support::TempFolder temp;
    int folders = 0;
    for (const juce::String stem : { "Interview", "REC00001", "Mix (3)", "Mix (3) ", "Take 2", "(5)", "Mix ()", "a(b)",
                                     "x (007)", "Mix (99999999999)" })
    {
        SCOPED_TRACE(stem.toStdString());
        // A folder each: the names one stem takes must not be taken for another's.
        const auto folder = juce::File(temp.path()).getChildFile(juce::String(++folders));
        ASSERT_TRUE(folder.createDirectory());
        // Each step takes the name the framework chose, and the rule must
        // agree on the next one.
        ASSERT_TRUE(folder.getChildFile(stem + ".wav").create());
        for (int index = 1; index <= 3; ++index)
        {
            const auto framework = folder.getChildFile(stem + ".wav").getNonexistentSibling(false);
            if (stem.contains("99999999999"))
                break; // the framework's int overflows here; ours counts on
            EXPECT_EQ(ExportOutputFile::candidateName(stem, ".wav", index), framework.getFileName());
            ASSERT_TRUE(framework.create());
        }
    }
    EXPECT_EQ(ExportOutputFile::candidateName("Mix (99999999999)", ".wav", 1), "Mix (100000000000).wav");
}

TEST_F(AudioExporterTest, NamesAFreeSiblingAndNeverWritesThroughWhatHoldsAName)
{
    const auto src = source("src.wav", 0.1);
    // A file, a symbolic link to a file outside and a dangling link: each
    // holds its name, and none is written.
    testing_support::TempFolder outside;
    const auto victim = outside.file("victim.wav");
    testing_support::writeWhole(victim, "not audio");
    ASSERT_EQ(::symlink(victim.c_str(), temp.file("Linked.wav").c_str()), 0);
    ASSERT_EQ(::symlink(outside.file("nothing.wav").c_str(), temp.file("Dangling.wav").c_str()), 0);
    testing_support::writeWhole(temp.file("Interview.wav"), "keep");
    testing_support::writeWhole(temp.file("REC00001.wav"), "keep");
    testing_support::writeWhole(temp.file("Mix (3).wav"), "keep");

    struct Case
    {
        const char* destination;
        const char* output;
    };
    for (const auto& c : { Case { "Interview.UGG", "Interview2.wav" }, Case { "REC00001", "REC00001_2.wav" },
                           Case { "Mix (3)", "Mix (4).wav" }, Case { "Linked.mp3", "Linked2.wav" },
                           Case { "Dangling.wav", "Dangling2.wav" }, Case { "Fresh.wav", "Fresh.wav" } })
    {
        SCOPED_TRACE(c.destination);
        harness.set(exportSettings(".wav", 48000, 0, 24));
        ASSERT_EQ(harness.run({ jobFor({ src }, path(c.destination)) }), std::optional(AudioExporter::finished));
        ASSERT_EQ(harness.exporter->GetResults().size(), 1u);
        EXPECT_EQ(harness.exporter->GetResults()[0].output, path(c.output));
        EXPECT_NE(open(path(c.output)), nullptr);
    }
    for (const char* kept : { "Interview.wav", "REC00001.wav", "Mix (3).wav" })
        EXPECT_EQ(testing_support::readWhole(temp.file(kept)), "keep");
    EXPECT_EQ(testing_support::readWhole(victim), "not audio");
    EXPECT_EQ(fs::read_symlink(temp.file("Linked.wav")).string(), victim);
    EXPECT_FALSE(fs::exists(outside.file("nothing.wav")));
    // Only the outputs were added: no temporary file is left.
    EXPECT_EQ(names(), (std::set<std::string> { "src.wav", "Interview.wav", "Interview2.wav", "REC00001.wav",
                                                "REC00001_2.wav", "Mix (3).wav", "Mix (4).wav", "Linked.wav",
                                                "Linked2.wav", "Dangling.wav", "Dangling2.wav", "Fresh.wav" }));
}

TEST_F(AudioExporterTest, BadJobsFailAndCreateNothing)
{
    const auto stereo = source("stereo.wav", 0.1);
    const auto four = source("four.wav", 0.1, {}, 48000.0, 4);
    testing_support::writeWhole(temp.file("garbage.wav"), std::string(4096, 'x'));
    const auto missingFolder = path("missing/out.wav");

    struct Case
    {
        const char* name;
        AudioExporter::ExportSettings settings;
        ExportJob job;
    };
    const auto wav = exportSettings(".wav", 48000, 0, 24);
    const auto mp3 = exportSettings(".mp3", 48000, 256, 0);
    const std::vector<Case> cases {
        { "empty file list", wav, jobFor({}, path("out")) },
        { "missing folder", wav, jobFor({ stereo }, missingFolder) },
        { "empty destination", wav, jobFor({ stereo }, "") },
        { "relative destination", wav, jobFor({ stereo }, "out.wav") },
        { "folder as destination", wav, jobFor({ stereo }, path("")) },
        { "dot", wav, jobFor({ stereo }, path(".")) },
        { "dot dot", wav, jobFor({ stereo }, path("..")) },
        { "four channels to MP3", mp3, jobFor({ four }, path("out")) },
        { "rate 0", exportSettings(".wav", 0, 0, 24), jobFor({ stereo }, path("out")) },
        { "rate 0 MP3", exportSettings(".mp3", 0, 256, 0), jobFor({ stereo }, path("out")) },
        { "MP3 at 32 kHz", exportSettings(".mp3", 32000, 256, 0), jobFor({ stereo }, path("out")) },
        { "MP3 bit rate 0", exportSettings(".mp3", 48000, 0, 0), jobFor({ stereo }, path("out")) },
        { "WAV of 0 bits", exportSettings(".wav", 48000, 0, 0), jobFor({ stereo }, path("out")) },
        { "WAV of 8 bits", exportSettings(".wav", 48000, 0, 8), jobFor({ stereo }, path("out")) },
        { "WAV of 16 bits", exportSettings(".wav", 48000, 0, 16), jobFor({ stereo }, path("out")) },
        { "FLAC output", exportSettings(".flac", 48000, 0, 24), jobFor({ stereo }, path("out")) },
        { "missing source", wav, jobFor({ path("none.wav") }, path("out")) },
        { "unreadable source", wav, jobFor({ path("garbage.wav") }, path("out")) },
        { "a folder as source", wav, jobFor({ juce::String(temp.path()) }, path("out")) },
        { "parts of different channels", wav, jobFor({ stereo, four }, path("out")) },
        { "range past the end", wav,
          [&] {
              auto job = jobFor({ stereo }, path("out"));
              job.start = 5000;
              return job;
          }() },
    };
    const auto before = names();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        harness.set(c.settings);
        EXPECT_EQ(harness.run({ c.job }), std::optional(AudioExporter::failed));
        ASSERT_EQ(harness.exporter->GetResults().size(), 1u);
        EXPECT_TRUE(harness.exporter->GetResults()[0].output.isEmpty());
        EXPECT_FALSE(harness.exporter->GetResults()[0].error.isEmpty());
        EXPECT_EQ(names(), before);
    }
    EXPECT_FALSE(fs::exists(temp.file("missing")));
}

// 16-bit integer output would want dither; the job says which depths a WAV
// export has instead of writing one.
TEST_F(AudioExporterTest, ASixteenBitWavIsRefusedNamingTheDepthsItHas)
{
    const auto stereo = source("stereo.wav", 0.1);
    harness.set(exportSettings(".wav", 48000, 0, 16));
    EXPECT_EQ(harness.run({ jobFor({ stereo }, path("out")) }), std::optional(AudioExporter::failed));
    ASSERT_EQ(harness.exporter->GetResults().size(), 1u);
    const auto error = harness.exporter->GetResults()[0].error;
    EXPECT_TRUE(error.contains("16 bits") && error.contains("24-bit") && error.contains("32-bit float")) << error;
    EXPECT_FALSE(fs::exists(temp.file("out.wav")));
}

TEST_F(AudioExporterTest, CopiesTheRangeExactlyAtTheSameRateAndCountsItAtAnother)
{
    const auto src = source("src.wav", 10.0);
    struct Case
    {
        double rate;
        std::optional<std::uint64_t> start, end;
        juce::int64 frames;
        int firstSourceFrame; // at 48 kHz: the output's first sample
    };
    for (const auto& c :
         { Case { 48000, 1000, 5999, 240000, 48000 }, Case { 44100, 1000, 5999, 220500, -1 },
           Case { 48000, std::nullopt, 999, 48000, 0 }, Case { 48000, 9000, std::nullopt, 48000, 432000 },
           Case { 48000, 3000, 3000, 480000, 0 }, Case { 48000, 4000, 2000, 480000, 0 },
           Case { 48000, 9500, 20000, 24000, 456000 }, Case { 44100, std::nullopt, std::nullopt, 441000, -1 } })
    {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.start.value_or(-1) << " " << c.end.value_or(-1));
        harness.set(exportSettings(".wav", c.rate, 0, 24));
        auto job = jobFor({ src }, path("out.wav"));
        job.start = c.start;
        job.end = c.end;
        ASSERT_EQ(harness.run({ job }), std::optional(AudioExporter::finished));
        auto reader = open(path("out.wav"));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->sampleRate, c.rate);
        EXPECT_EQ(reader->bitsPerSample, 24u);
        EXPECT_EQ(reader->lengthInSamples, c.frames);
        if (c.firstSourceFrame >= 0)
        {
            const int n = int(reader->lengthInSamples);
            std::vector<int> left(static_cast<std::size_t>(n)), right(static_cast<std::size_t>(n));
            int* channels[] = { left.data(), right.data(), nullptr };
            ASSERT_TRUE(reader->read(channels, 2, 0, n, false));
            int wrong = 0;
            for (int i = 0; i < n; ++i)
                wrong += (left[std::size_t(i)] >> 8) != rampValue(0, c.firstSourceFrame + i)
                         || (right[std::size_t(i)] >> 8) != rampValue(1, c.firstSourceFrame + i);
            EXPECT_EQ(wrong, 0);
        }
        reader.reset();
        juce::File(path("out.wav")).deleteFile();
    }
}

TEST_F(AudioExporterTest, IntegerOutputRoundsClipsAndSilencesNaN)
{
    // A float source with what 24 bits cannot hold as it stands.
    const float step = 1.0f / float(1 << 23);
    const std::vector<std::pair<float, int>> cases {
        { 0.25f, 1 << 21 },        { -step, -1 },
        { 2.6f * step, 3 },        { -2.6f * step, -3 },
        { 1.0f, (1 << 23) - 1 },   { 1.5f, (1 << 23) - 1 },
        { -1.0f, -(1 << 23) },     { -7.0f, -(1 << 23) },
        { std::nanf(""), 0 },      { INFINITY, (1 << 23) - 1 },
        { -INFINITY, -(1 << 23) },
    };
    const auto src = path("float.wav");
    ASSERT_TRUE(writeOurWav(juce::File(src), 1, int(cases.size()), 48000, 32, {},
                            [&](int, int i) { return cases[std::size_t(i)].first; }));
    harness.set(exportSettings(".wav", 48000, 0, 24));
    ASSERT_EQ(harness.run({ jobFor({ src }, path("out")) }), std::optional(AudioExporter::finished));
    auto reader = open(path("out.wav"));
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->lengthInSamples, juce::int64(cases.size()));
    std::vector<int> samples(cases.size());
    int* channels[] = { samples.data(), nullptr };
    ASSERT_TRUE(reader->read(channels, 1, 0, int(cases.size()), false));
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(samples[i] / 256, cases[i].second) << cases[i].first;
}

TEST_F(AudioExporterTest, ResamplesWithoutShiftingTheSignal)
{
    // A click at 1 s stays at 1 s at 44.1 kHz.
    const auto src = path("click.wav");
    ASSERT_TRUE(
        writeOurWav(juce::File(src), 1, 96000, 48000, 24, {}, [](int, int i) { return i == 48000 ? 0.9f : 0.0f; }));
    harness.set(exportSettings(".wav", 44100, 0, 32));
    ASSERT_EQ(harness.run({ jobFor({ src }, path("out")) }), std::optional(AudioExporter::finished));
    auto reader = open(path("out.wav"));
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->lengthInSamples, 88200);
    juce::AudioBuffer<float> samples(1, 88200);
    ASSERT_TRUE(reader->read(&samples, 0, 88200, 0, true, false));
    int peak = 0;
    for (int i = 0; i < 88200; ++i)
        if (std::abs(samples.getSample(0, i)) > std::abs(samples.getSample(0, peak)))
            peak = i;
    EXPECT_EQ(peak, 44100);
}

TEST_F(AudioExporterTest, ALongRecordingResamplesToItsWholeLength)
{
    // Minutes, not seconds: what the resampler holds back must not grow
    // block after block.
    const auto src = source("long.wav", 90.0, {}, 44100.0, 2);
    harness.set(exportSettings(".wav", 48000, 0, 24));
    ASSERT_EQ(harness.run({ jobFor({ src }, path("out")) }), std::optional(AudioExporter::finished));
    auto reader = open(path("out.wav"));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 90 * 48000);
}

TEST_F(AudioExporterTest, ResamplingPassesTheBandAndRejectsWhatWouldFoldBack)
{
    struct Case
    {
        double hz;
        double minDb, maxDb; // output RMS over input RMS
    };
    for (const auto& c : { Case { 1000, -0.1, 0.1 }, Case { 18000, -0.5, 0.1 }, Case { 23000, -200, -50 } })
    {
        SCOPED_TRACE(c.hz);
        const auto src = path("tone.wav");
        ASSERT_TRUE(writeOurWav(juce::File(src), 1, 96000, 48000, 32, {}, [&](int, int i) {
            return float(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * c.hz * i / 48000.0));
        }));
        harness.set(exportSettings(".wav", 44100, 0, 32));
        ASSERT_EQ(harness.run({ jobFor({ src }, path("out")) }), std::optional(AudioExporter::finished));
        auto reader = open(path("out.wav"));
        ASSERT_NE(reader, nullptr);
        juce::AudioBuffer<float> samples(1, int(reader->lengthInSamples));
        ASSERT_TRUE(reader->read(&samples, 0, samples.getNumSamples(), 0, true, false));
        // Away from the ends, where the filter starts and stops.
        const double rms = samples.getRMSLevel(0, 4410, samples.getNumSamples() - 8820);
        const double db = 20.0 * std::log10(std::max(rms, 1e-10) / (0.5 / std::sqrt(2.0)));
        EXPECT_GE(db, c.minDb);
        EXPECT_LE(db, c.maxDb);
        reader.reset();
        juce::File(path("out.wav")).deleteFile();
    }
}

TEST_F(AudioExporterTest, PartsPlayAsOneAndTheirCuesFollowEachOther)
{
    // Two parts of 3 s; a marker 0.5 s into each, a dropout 2 s into the second.
    juce::StringPairArray first, second;
    first.set("NumCuePoints", "1");
    first.set("Cue0Identifier", "1");
    first.set("Cue0Offset", "24000");
    second.set("NumCuePoints", "2");
    second.set("Cue0Identifier", "1");
    second.set("Cue0Offset", "24000");
    second.set("Cue1Identifier", juce::String(0x80000002u));
    second.set("Cue1Offset", "96000");
    const auto a = source("REC00001.WAV", 3.0, first);
    const auto b = source("REC00002.WAV", 3.0, second);
    harness.set(exportSettings(".wav", 48000, 0, 24));
    auto job = jobFor({ a, b }, path("Joined"));
    job.start = 1000; // the first part's marker falls before the range
    ASSERT_EQ(harness.run({ job }), std::optional(AudioExporter::finished));
    auto reader = open(path("Joined.wav"));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 288000 - 48000);
    const auto& m = reader->metadataValues;
    EXPECT_EQ(m.getValue("NumCuePoints", ""), "2");
    // 3.5 s and 5 s of the whole, from 1 s.
    EXPECT_EQ(m.getValue("Cue0Offset", ""), "120000");
    EXPECT_EQ(m.getValue("Cue0Identifier", "").getLargeIntValue() & 0x80000000LL, 0);
    EXPECT_EQ(m.getValue("CueLabel0Text", ""), "User");
    EXPECT_EQ(m.getValue("Cue1Offset", ""), "192000");
    EXPECT_NE(m.getValue("Cue1Identifier", "").getLargeIntValue() & 0x80000000LL, 0);
    EXPECT_EQ(m.getValue("CueLabel1Text", ""), "Dropout");
    // The samples run on across the join.
    std::vector<int> left(200000);
    int* channels[] = { left.data(), nullptr };
    ASSERT_TRUE(reader->read(channels, 1, 0, 200000, false));
    int wrong = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const int whole = 48000 + i;
        wrong += (left[std::size_t(i)] >> 8) != rampValue(0, whole < 144000 ? whole : whole - 144000);
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(AudioExporterTest, DeviceRecordingPartsExportAsOneWithTheirMarkers)
{
    // Three EGG parts of one 24-bit recording (the same audio as UGG, with
    // the marker table); markers count from the recording's start.
    const std::vector<std::int64_t> partFrames { 48000, 30000, 50000 };
    std::vector<std::vector<int>> samples(2, std::vector<int>(128000));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 128000; ++i)
            samples[std::size_t(c)][std::size_t(i)] = rampValue(c, i);
    sim::RecordingSpec spec;
    spec.codec = sim::RecordingCodec::pcm24;
    spec.markers = { { 10000, false, 1, 0 }, { 60000, true, 2, 1 }, { 100000, false, 3, 2 } };
    const std::vector<std::string> parts { temp.file("PEA00001.EGG"), temp.file("PEA00002.EGG"),
                                           temp.file("PEA00003.EGG") };
    ASSERT_TRUE(sim::writeOggRecordingParts(parts, spec, samples, partFrames));
    harness.set(exportSettings(".wav", 48000, 0, 24));
    auto job = jobFor({ juce::String(parts[0]), juce::String(parts[1]), juce::String(parts[2]) }, path("Device"));
    job.start = 500; // the first marker falls before the range
    ASSERT_EQ(harness.run({ job }), std::optional(AudioExporter::finished));
    auto reader = open(path("Device.wav"));
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->lengthInSamples, 128000 - 24000);
    const auto& m = reader->metadataValues;
    EXPECT_EQ(m.getValue("NumCuePoints", ""), "2");
    EXPECT_EQ(m.getValue("Cue0Offset", ""), "36000");
    EXPECT_NE(m.getValue("Cue0Identifier", "").getLargeIntValue() & 0x80000000LL, 0);
    EXPECT_EQ(m.getValue("Cue1Offset", ""), "76000");
    EXPECT_EQ(m.getValue("Cue1Identifier", "").getLargeIntValue() & 0x80000000LL, 0);
    std::vector<int> left(104000), right(104000);
    int* channels[] = { left.data(), right.data(), nullptr };
    ASSERT_TRUE(reader->read(channels, 2, 0, 104000, false));
    int wrong = 0;
    for (int i = 0; i < 104000; ++i)
        wrong += (left[std::size_t(i)] >> 8) != rampValue(0, 24000 + i)
                 || (right[std::size_t(i)] >> 8) != rampValue(1, 24000 + i);
    EXPECT_EQ(wrong, 0);
}

TEST_F(AudioExporterTest, MovesTheTimeReferenceAndKeepsTheBroadcastWaveFields)
{
    juce::StringPairArray bwf;
    bwf.set("bwav description", "Interview");
    bwf.set("bwav originator", "Mixara");
    bwf.set("bwav time reference", juce::String(juce::int64(86399) * 48000));
    bwf.set("IXML", "<BWFXML><PROJECT>x</PROJECT></BWFXML>");
    const auto src = source("src.wav", 4.0, bwf);
    struct Case
    {
        double rate;
        bool write;
        const char* reference; // "" when absent
    };
    // 86399 s plus 2 s wraps to 1 s past midnight.
    for (const auto& c : { Case { 48000, true, "48000" }, Case { 44100, true, "44100" }, Case { 48000, false, "" } })
    {
        SCOPED_TRACE(c.rate);
        harness.set(exportSettings(".wav", c.rate, 0, 24));
        auto job = jobFor({ src }, path("out"));
        job.start = 2000;
        job.writeTimeReference = c.write;
        ASSERT_EQ(harness.run({ job }), std::optional(AudioExporter::finished));
        auto reader = open(path("out.wav"));
        ASSERT_NE(reader, nullptr);
        const auto& m = reader->metadataValues;
        EXPECT_EQ(m.getValue("bwav time reference", "0") == "0" ? juce::String()
                                                                : m.getValue("bwav time reference", ""),
                  c.reference);
        EXPECT_EQ(m.getValue("bwav description", ""), "Interview");
        EXPECT_EQ(m.getValue("bwav originator", ""), "Mixara");
        EXPECT_EQ(m.getValue("IXML", ""), "<BWFXML><PROJECT>x</PROJECT></BWFXML>");
        reader.reset();
        juce::File(path("out.wav")).deleteFile();
    }
    EXPECT_EQ(movedTimeReference(std::uint64_t(86399) * 48000, 48000, 48000, 96000), 48000u);
    EXPECT_EQ(movedTimeReference(std::uint64_t(36000) * 48000, 48000, 44100, 0), std::uint64_t(36000) * 44100);
    EXPECT_EQ(movedTimeReference(~std::uint64_t(0), 48000, 48000, ~std::uint64_t(0)),
              std::uint64_t(((unsigned __int128) ~std::uint64_t(0) * 2) % (std::uint64_t(86400) * 48000)));
}

TEST_F(AudioExporterTest, Mp3MarkersAreJsonInAUserTextFrame)
{
    juce::StringPairArray cues;
    cues.set("NumCuePoints", "3");
    cues.set("Cue0Identifier", "1");
    cues.set("Cue0Offset", "24000"); // before the range
    cues.set("Cue1Identifier", "2");
    cues.set("Cue1Offset", "96000");
    cues.set("Cue2Identifier", juce::String(0x80000003u));
    cues.set("Cue2Offset", "144000");
    const auto src = source("src.wav", 4.0, cues);
    harness.set(exportSettings(".mp3", 44100, 192, 0));
    auto job = jobFor({ src }, path("out"));
    job.start = 1000;
    ASSERT_EQ(harness.run({ job }), std::optional(AudioExporter::finished));
    auto reader = open(path("out.mp3"));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 3 * 44100);
    const auto text = reader->metadataValues.getValue("TXXX:Markers", "");
    const auto json = juce::JSON::parse(text);
    EXPECT_EQ(int(json["sampleRate"]), 44100) << text;
    const auto* markers = json["markers"].getArray();
    ASSERT_NE(markers, nullptr) << text;
    ASSERT_EQ(markers->size(), 2);
    EXPECT_EQ(juce::int64((*markers)[0]["position"]), 44100);
    EXPECT_FALSE(bool((*markers)[0]["dropout"]));
    EXPECT_EQ(juce::int64((*markers)[1]["position"]), 88200);
    EXPECT_TRUE(bool((*markers)[1]["dropout"]));
}

TEST_F(AudioExporterTest, ConstantFormDropoutsGiveOnlyTheListedPoint)
{
    // Only the last of 900 points is listed (the reader's constant form);
    // its placeholders are no markers at the part's start.
    juce::StringPairArray cues;
    cues.set("NumCuePoints", "900");
    cues.set("ConstantDropCues", "1");
    cues.set("Cue1Identifier", juce::String(0x80000384u));
    cues.set("Cue1Offset", "100000");
    const auto src = path("constant.wav");
    ASSERT_TRUE(writeOurWav(juce::File(src), 1, 144000, 48000, 24, {}, ramp));
    // Our writer lists every point it is given: write 900 of them.
    juce::StringPairArray all;
    all.set("NumCuePoints", "900");
    for (int i = 0; i < 900; ++i)
    {
        all.set("Cue" + juce::String(i) + "Identifier", juce::String(0x80000000u | unsigned(i + 1)));
        all.set("Cue" + juce::String(i) + "Offset", juce::String(100 * i + 10000));
    }
    ASSERT_TRUE(writeOurWav(juce::File(src), 1, 144000, 48000, 24, all, ramp));
    harness.set(exportSettings(".wav", 48000, 0, 24));
    ASSERT_EQ(harness.run({ jobFor({ src }, path("out")) }), std::optional(AudioExporter::finished));
    auto reader = open(path("out.wav"));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->metadataValues.getValue("NumCuePoints", ""), "1");
    EXPECT_EQ(reader->metadataValues.getValue("Cue0Offset", ""), juce::String(100 * 899 + 10000));
}

TEST_F(AudioExporterTest, FixedGainAppliesToEveryJobAndLoudnessOnlyToPrimaryOnes)
{
    const auto src = path("tone.wav");
    ASSERT_TRUE(writeOurWav(juce::File(src), 2, 48000 * 5, 48000, 32, {},
                            [](int, int i) { return 0.1f * std::sin(float(i) * 0.0628f); }));
    const auto peakOf = [this](const juce::String& file) {
        auto reader = open(file);
        if (reader == nullptr)
            return 0.0f;
        juce::AudioBuffer<float> samples(2, int(reader->lengthInSamples));
        reader->read(&samples, 0, samples.getNumSamples(), 0, true, true);
        return samples.getMagnitude(0, samples.getNumSamples());
    };
    const auto loudnessOf = [this](const juce::String& file) {
        auto reader = open(file);
        if (reader == nullptr)
            return 0.0;
        juce::AudioBuffer<float> samples(2, int(reader->lengthInSamples));
        reader->read(&samples, 0, samples.getNumSamples(), 0, true, true);
        auto meter = LoudnessMeter::make(2, reader->sampleRate);
        meter->add(samples, samples.getNumSamples());
        return meter->integrated();
    };
    harness.set(exportSettings(".wav", 48000, 0, 32, -16, 6));
    ASSERT_EQ(harness.run({ jobFor({ src }, path("track"), false), jobFor({ src }, path("mix"), true) }),
              std::optional(AudioExporter::finished));
    // 6 dB on the track; the mix meets its target whatever the fixed gain
    // (the stereo sine of peak 0.1 is -20.7 LUFS).
    EXPECT_NEAR(peakOf(path("track.wav")), 0.1f * 1.9953f, 1e-4f);
    EXPECT_NEAR(loudnessOf(path("mix.wav")), -16.0, 0.05);
    EXPECT_NEAR(peakOf(path("mix.wav")), 0.1f * std::pow(10.0f, (-16.0f + 20.69f) / 20.0f), 0.002f);
}

TEST_F(AudioExporterTest, CancelDropsTheJobUnderWayAndKeepsFinishedOutputs)
{
    const auto small = source("small.wav", 0.2);
    const auto large = source("large.wav", 120.0);
    harness.set(exportSettings(".wav", 44100, 0, 24, -16));
    bool cancelled = false;
    sigslot::scoped_connection c = harness.exporter->exportProgress.connect([&](double p) {
        // The first job is done at a half.
        if (p >= 0.5 && !cancelled)
        {
            harness.exporter->cancel = true;
            cancelled = true;
        }
    });
    const auto state = harness.run(
        { jobFor({ small }, path("first")), jobFor({ large }, path("second")), jobFor({ small }, path("third")) });
    EXPECT_EQ(state, std::optional(AudioExporter::cancelled));
    EXPECT_EQ(names(), (std::set<std::string> { "small.wav", "large.wav", "first.wav" }));
    const auto& results = harness.exporter->GetResults();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].output, path("first.wav"));
    EXPECT_TRUE(results[1].output.isEmpty());
    EXPECT_TRUE(results[2].output.isEmpty());
    EXPECT_EQ(harness.started.size(), 1u);
    EXPECT_EQ(harness.ended.size(), 1u);
}

TEST_F(AudioExporterTest, AFailedJobEndsTheExportAsFailedAfterTheOthersRan)
{
    const auto src = source("src.wav", 2.0);
    testing_support::writeWhole(temp.file("broken.wav"), "RIFF....WAVEjunk");
    harness.set(exportSettings(".mp3", 48000, 128, 0));
    const auto state = harness.run(
        { jobFor({ src }, path("a")), jobFor({ path("broken.wav") }, path("b")), jobFor({ src }, path("c")) });
    EXPECT_EQ(state, std::optional(AudioExporter::failed));
    EXPECT_EQ(names(), (std::set<std::string> { "src.wav", "broken.wav", "a.mp3", "c.mp3" }));
    // One start and one end; progress from 0 to 1, never back.
    EXPECT_EQ(harness.started, std::vector<State> { AudioExporter::exporting });
    EXPECT_EQ(harness.ended, std::vector<State> { AudioExporter::failed });
    ASSERT_GE(harness.progress.size(), 3u);
    EXPECT_EQ(harness.progress.front(), 0.0);
    EXPECT_EQ(harness.progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(harness.progress.begin(), harness.progress.end()));
    EXPECT_EQ(harness.exporter->GetProgress(), 1.0);
}

TEST_F(AudioExporterTest, ReportsProgressWhileAJobRuns)
{
    const auto src = source("src.wav", 60.0);
    harness.set(exportSettings(".wav", 44100, 0, 24, -16));
    ASSERT_EQ(harness.run({ jobFor({ src }, path("out")) }), std::optional(AudioExporter::finished));
    // Values strictly between 0 and 1, rising.
    const auto between = std::count_if(harness.progress.begin(), harness.progress.end(),
                                       [](double p) { return p > 0.0 && p < 1.0; });
    EXPECT_GE(between, 2);
    EXPECT_TRUE(std::is_sorted(harness.progress.begin(), harness.progress.end()));
}

TEST_F(AudioExporterTest, AnEmptyJobListFinishesAndASecondStartWaitsForTheEnd)
{
    EXPECT_EQ(harness.run({}), std::optional(AudioExporter::finished));
    EXPECT_EQ(harness.started.size(), 1u);
    EXPECT_EQ(harness.ended.size(), 1u);

    const auto src = source("src.wav", 20.0);
    harness.set(exportSettings(".wav", 44100, 0, 24));
    std::vector<ExportJob> first { jobFor({ src }, path("first")) };
    std::vector<ExportJob> second { jobFor({ src }, path("second")) };
    harness.ended.clear();
    harness.exporter->StartExport(first);
    EXPECT_TRUE(harness.exporter->IsExporting());
    harness.exporter->StartExport(second); // ignored: the first runs
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !harness.ended.empty(); }, 60000));
    EXPECT_FALSE(harness.exporter->IsExporting());
    EXPECT_EQ(names(), (std::set<std::string> { "src.wav", "first.wav" }));
}

TEST_F(AudioExporterTest, DestroyingTheExporterMidJobLeavesNothing)
{
    const auto src = source("src.wav", 60.0);
    {
        juce::TimeSliceThread thread("Export test");
        thread.startThread();
        AudioExporter exporter(thread, harness.formats);
        exporter.settings.set(exportSettings(".wav", 44100, 0, 24, -16));
        std::vector<ExportJob> jobs { jobFor({ src }, path("out")) };
        exporter.StartExport(jobs);
        // Some of it is written.
        ASSERT_TRUE(testing_support::pumpUntil([&] { return exporter.GetProgress() > 0.2; },
                                               testing_support::boundedWaitMs(30000)))
            << "a fifth of the export written";
    }
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the destroyed exporter's job posted";
    EXPECT_EQ(names(), std::set<std::string> { "src.wav" });
}

TEST(ExportSettingsValue, SetSignalsOnlyWhenAFieldDiffers)
{
    Property_Base<AudioExporter::ExportSettings> settings;
    int changes = 0;
    sigslot::scoped_connection c = settings.changed.connect([&](const AudioExporter::ExportSettings&) { ++changes; });
    auto s = exportSettings(".mp3", 44100, 192, 24);
    settings.set(s);
    settings.set(s);
    EXPECT_EQ(changes, 1);
    for (auto change : std::initializer_list<std::function<void(AudioExporter::ExportSettings&)>> {
             [](auto& v) { v.extension = ".wav"; }, [](auto& v) { v.sampleRate = 48000; },
             [](auto& v) { v.bitRate = 256; }, [](auto& v) { v.bitDepth = 32; }, [](auto& v) { v.loudness = -14; },
             [](auto& v) { v.autoGainMode = 2; }, [](auto& v) { v.fixedGain = 3; } })
    {
        change(s);
        settings.set(s);
    }
    EXPECT_EQ(changes, 8);
}

} // namespace
