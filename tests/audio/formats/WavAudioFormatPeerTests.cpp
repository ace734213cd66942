// The WAV format against programs nobody here wrote: ffmpeg and sox make
// the files we read, Python's struct adds cue, label and iXML chunks, and
// ffprobe, sndfile-info, mediainfo and sox read what we write.
#include "audio/formats/WavAudioFormat.h"
#include "audio/formats/WavChunks.h"
#include "tests/support/TempFolder.h"
#include "tests/audio/formats/SndfileCues.h"
#include "tests/support/TestProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

namespace {

using Reader = std::unique_ptr<juce::AudioFormatReader>;

// What a program printed; empty (and the test failed) when it did not end well.
std::string outputOf(const std::vector<std::string>& argv)
{
    // The wait is bounded at a nominal 120 seconds, so a tool that hangs fails the test rather
    // than blocking the run.
    const auto run = testing_support::runCapturing(argv, {}, testing_support::boundedWaitMs(120000));
    // EXPECT and not ASSERT, because a fatal assertion can only return from a void function. The
    // caller carries on with an empty string, and its own checks then fail too.
    EXPECT_EQ(run.status, std::optional<int>(0)) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "");
    return run.status == std::optional<int>(0) ? run.output : std::string();
}

// The helper takes a subcommand first: add-cues and add-ixml write a changed copy of a WAV file,
// and ixml prints that chunk as hex digits.
std::string script()
{
    return testing_support::sourceRoot() + "/tests/audio/wav_chunks.py";
}

// The reader takes over the stream, and the second argument has the stream deleted when opening
// fails, so releasing it here leaks nothing in either case. The format object dies on return while
// the reader lives on, so the reader must not depend on it.
Reader openFile(const std::string& path)
{
    kelm::WavAudioFormat wav;
    return Reader(wav.createReaderFor(juce::File(path).createInputStream().release(), true));
}

// The fallback text tells a key that is missing from one whose value is empty; the cue tests rely
// on it to prove that an entry was not listed.
juce::String value(const Reader& reader, const std::string& key)
{
    return reader->metadataValues.getValue(juce::String(key), "<absent>");
}

// The samples as the reader gives them, interleaved 32-bit words (integers
// left-aligned, floats as their bits), as ffmpeg's s32le and f32le give them.
std::vector<std::int32_t> interleaved(juce::AudioFormatReader& reader)
{
    const int channels = int(reader.numChannels);
    const int frames = int(reader.lengthInSamples);
    std::vector<std::vector<int>> planes(std::size_t(channels), std::vector<int>(std::size_t(frames), 0));
    std::vector<int*> p;
    for (auto& plane : planes)
        p.push_back(plane.data());
    // A null pointer closes the channel list, after the framework's convention for arrays of
    // channel pointers.
    p.push_back(nullptr);
    // The integer form of read() is used because it hands over the stored bits without conversion
    // to float, which lets the comparison with ffmpeg be exact.
    reader.read(p.data(), channels, 0, frames, false);
    std::vector<std::int32_t> out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(planes[std::size_t(c)][std::size_t(i)]);
    return out;
}

// Takes the bytes as 32-bit words in the machine's own order, which matches ffmpeg's little-endian
// output on a little-endian machine. One to three bytes left over at the end are dropped. The copy
// goes through memcpy because a string's bytes need not be aligned for an int.
std::vector<std::int32_t> words(const std::string& bytes)
{
    std::vector<std::int32_t> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

// The lone dash sends the raw samples to standard output, so they arrive as the captured text. If
// ffmpeg fails the result is an empty vector, which cannot equal the samples of a file that has
// any.
std::vector<std::int32_t> decodedByFfmpeg(const std::string& path, const char* rawFormat)
{
    return words(outputOf({ "/usr/bin/ffmpeg", "-v", "error", "-i", path, "-f", rawFormat, "-" }));
}

// The start is held against cue offsets without any conversion, so it counts sample frames and not
// seconds. The id is wide enough to keep an identifier with bit 31 set as a positive number.
struct Chapter
{
    std::uint64_t id = 0;
    std::int64_t start = 0;
    std::string title;
};

// ffprobe lists cue points with their labels as chapters.
std::vector<Chapter> chaptersOf(const std::string& path)
{
    std::vector<Chapter> out;
    // With p=0 the csv output leaves out the section name, so each line is just id, start and
    // title, for example "1,0,User".
    std::istringstream lines(outputOf({ "/usr/bin/ffprobe", "-v", "error", "-show_chapters", "-show_entries",
                                        "chapter=id,start:chapter_tags=title", "-of", "csv=p=0", path }));
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        std::string id, start, title;
        std::getline(fields, id, ',');
        std::getline(fields, start, ',');
        // The title is read without a delimiter, up to the end of the line, so a comma inside a
        // label does not cut it short.
        std::getline(fields, title);
        out.push_back({ std::stoull(id), std::stoll(start), title });
    }
    return out;
}

using testing_support::sndfileCues;

// "Name : value" of a tool's report; empty when absent.
std::string field(const std::string& report, const std::string& name)
{
    std::smatch m;
    // The name goes into the pattern as it is, so it must hold no characters special to a regex.
    // After it only white space may come before the colon: "Delay" therefore does not match the
    // line "Delay, origin". The first matching line wins, which matters when a report repeats a
    // name with the value written in several ways.
    const std::regex line("(^|\n)" + name + R"(\s*: ([^\n]*))");
    return std::regex_search(report, m, line) ? std::string(m[2]) : std::string();
}

// A new fixture object is made for each test, so the fixed file names below do not collide between
// tests.
class WavPeers : public ::testing::Test
{
protected:
    std::string file(const std::string& name) const { return temp.file(name); }

    // One second of a stereo sine at 48 kHz, 16 bits, from sox; then ffmpeg's
    // 24-bit Broadcast Wave copy with a ten-hour time reference.
    std::string ffmpegBroadcastWave()
    {
        // The -n stands for no input file; synth makes one second, with 440 Hz on the first
        // channel and 660 Hz on the second, so swapped channels would show up in the sample
        // comparison.
        outputOf({ "/usr/bin/sox", "-n", "-r", "48000", "-c", "2", "-b", "16", file("s.wav"), "synth", "1", "sine",
                   "440", "sine", "660", "vol", "0.5" });
        // The time reference counts samples since midnight: 10 h * 3600 s * 48000 = 1728000000.
        outputOf({ "/usr/bin/ffmpeg", "-v", "error", "-y", "-i", file("s.wav"), "-c:a", "pcm_s24le", "-write_bext", "1",
                   "-metadata", "time_reference=1728000000", "-metadata", "description=d", file("o.wav") });
        return file("o.wav");
    }

    testing_support::TempFolder temp;
};

TEST_F(WavPeers, ReadsFfmpegsBroadcastWaveFieldsAndSamples)
{
    const auto path = ffmpegBroadcastWave();
    const auto reader = openFile(path);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(value(reader, "bwav time reference"), "1728000000");
    EXPECT_EQ(value(reader, "bwav description"), "d");
    EXPECT_EQ(reader->bitsPerSample, 24u);
    EXPECT_EQ(reader->sampleRate, 48000.0);
    EXPECT_EQ(reader->lengthInSamples, 48000);
    // Both sides widen the 24-bit samples to 32 bits by filling the low byte with zero, so
    // equality is exact and needs no tolerance.
    EXPECT_EQ(interleaved(*reader), decodedByFfmpeg(path, "s32le"));
}

// Python adds N cue points with labels after the data; sndfile-info and
// ffprobe confirm the chunks, and our keys follow the chunk rule.
TEST_F(WavPeers, ListsCuePointsAsSndfileAndFfprobeSeeThem)
{
    const auto source = ffmpegBroadcastWave();
    // The chunk body is a 4-byte count and 24 bytes per point: 4 + 24 * 3 = 76, 4 + 24 * 833 =
    // 19996 and 4 + 24 * 834 = 20020. The last two lie on either side of the 20000 bytes at which
    // the reader changes to the constant form.
    for (const auto& [points, bytes, constant] :
         std::vector<std::tuple<int, int, bool>> { { 3, 76, false }, { 833, 19996, false }, { 834, 20020, true } })
    {
        const auto what = std::to_string(points) + " points";
        const auto path = file("cues" + std::to_string(points) + ".wav");
        outputOf({ "/usr/bin/python3", script(), "add-cues", source, path, std::to_string(points) });

        const auto sndfile = sndfileCues(path);
        EXPECT_NE(sndfile.text.find("cue  : " + std::to_string(bytes)), std::string::npos) << what;
        EXPECT_EQ(sndfile.count, std::to_string(points)) << what;
        const auto chapters = chaptersOf(path);
        // Fatal, since the code below takes the last chapter and indexes the second one.
        ASSERT_EQ(chapters.size(), std::size_t(points)) << what;

        const auto reader = openFile(path);
        ASSERT_NE(reader, nullptr) << what;
        EXPECT_EQ(value(reader, "NumCuePoints"), juce::String(points)) << what;
        EXPECT_EQ(value(reader, "ConstantDropCues"), constant ? "1" : "0") << what;
        // In the constant form only the last point is listed, and under index 1. With 834 points
        // Cue1 must show what ffprobe gives as the last chapter, while Cue0 and Cue833 must be
        // absent.
        if (constant)
        {
            EXPECT_EQ(value(reader, "Cue1Identifier"), juce::String(chapters.back().id)) << what;
            EXPECT_EQ(value(reader, "Cue1Offset"), juce::String(chapters.back().start)) << what;
            EXPECT_EQ(value(reader, "Cue0Identifier"), "<absent>") << what;
            EXPECT_EQ(value(reader, "Cue" + std::to_string(points - 1) + "Identifier"), "<absent>") << what;
            continue;
        }
        // The first points as sndfile-info prints them (bit 31 as the sign).
        ASSERT_FALSE(sndfile.identifiers.empty()) << what;
        // The loop runs over as many points as sndfile-info printed, which may be fewer than the
        // file has; the check above keeps it from passing with nothing compared.
        for (std::size_t i = 0; i < sndfile.identifiers.size(); ++i)
        {
            EXPECT_EQ(value(reader, "Cue" + std::to_string(i) + "Identifier"), juce::String(sndfile.identifiers[i]))
                << what << " " << i;
            EXPECT_EQ(value(reader, "Cue" + std::to_string(i) + "Offset"), juce::String(sndfile.offsets[i]))
                << what << " " << i;
        }
        // Every point and label in file order, as ffprobe's chapters.
        for (std::size_t i = 0; i < chapters.size(); ++i)
        {
            const auto n = std::to_string(i);
            // Fatal checks stop at the first point that differs; otherwise one shift in the list
            // could print thousands of failures for 833 points.
            ASSERT_EQ(value(reader, "Cue" + n + "Identifier"), juce::String(chapters[i].id)) << what << " " << i;
            ASSERT_EQ(value(reader, "Cue" + n + "Offset"), juce::String(chapters[i].start)) << what << " " << i;
            ASSERT_EQ(value(reader, "CueLabel" + n + "Identifier"), juce::String(chapters[i].id)) << what << " " << i;
            ASSERT_EQ(value(reader, "CueLabel" + n + "Text"), juce::String(chapters[i].title)) << what << " " << i;
        }
        // Proves that the file really holds an identifier with bit 31 set, without which the
        // comparisons above would say nothing about signed and unsigned handling.
        EXPECT_EQ(chapters[1].id, 0x80000002u) << what;
    }
}

TEST_F(WavPeers, KeepsIxmlByteForByte)
{
    // Odd length, multi-byte UTF-8, line ends as a recorder writes them.
    const std::string ixml = "<?xml version=\"1.0\"?>\r\n<BWFXML><PROJECT>Caf\xc3\xa9 \xe2\x99\xaa</PROJECT>"
                             "<NOTE>a&amp;b</NOTE></BWFXML>\n";
    // An odd chunk is followed by a pad byte that does not belong to its text. The check keeps
    // that case covered if someone edits the string.
    ASSERT_EQ(ixml.size() % 2, 1u);
    testing_support::writeWhole(file("ixml.txt"), ixml);
    outputOf({ "/usr/bin/python3", script(), "add-ixml", ffmpegBroadcastWave(), file("x.wav"), file("ixml.txt") });
    const auto reader = openFile(file("x.wav"));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(value(reader, "IXML").toStdString(), ixml);

    // Written back from the reader's keys, the chunk holds the same bytes.
    {
        kelm::WavAudioFormat wav;
        auto stream = juce::File(file("copy.wav")).createOutputStream();
        ASSERT_NE(stream, nullptr);
        // The writer gets the plain pointer first and the unique_ptr lets go only once the writer
        // exists, because a refused format leaves the stream with the caller.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), reader->sampleRate, reader->numChannels, 24, reader->metadataValues, 0));
        ASSERT_NE(writer, nullptr);
        stream.release();
        // A length of -1 copies up to the end of the reader. The writer is destroyed at the end of
        // this block, which completes the file before the script opens it.
        ASSERT_TRUE(writer->writeFromAudioReader(*reader, 0, -1));
    }
    auto hex = outputOf({ "/usr/bin/python3", script(), "ixml", file("copy.wav") });
    std::string bytes;
    // Two hex digits make one byte, so "c3a9" becomes the two bytes of an e with an acute accent.
    // Hex keeps the carriage returns and the final line feed of the text apart from the line end
    // that the script prints.
    for (std::size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    EXPECT_EQ(bytes, ixml);
}

// The generator starts from the same seed on each call, so a failure can be repeated.
juce::AudioBuffer<float> noiseSignal(int channels, int frames)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> level(-0.9f, 0.9f);
    juce::AudioBuffer<float> b(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample(c, i, level(random));
    return b;
}

TEST_F(WavPeers, WritesFilesThePeersRead)
{
    // One row per encoding: the names under which ffprobe and sox report it, and the raw format in
    // which ffmpeg can output it without changing a bit.
    struct Case
    {
        int bits, rate;
        const char* codec;
        const char* rawFormat;
        const char* precision;
    };
    for (const auto& c :
         { Case { 24, 48000, "pcm_s24le", "s32le", "24-bit" }, Case { 32, 44100, "pcm_f32le", "f32le", "25-bit" } })
    {
        const auto what = std::string(c.codec);
        const auto path = file(what + ".wav");
        const int frames = 2 * c.rate;
        const auto timeReference = juce::String(juce::int64(10) * 3600 * c.rate); // 10 h
        juce::StringPairArray metadata;
        metadata.set("bwav description", "Interview");
        metadata.set("bwav originator", "Mixara");
        metadata.set("bwav time reference", timeReference);
        metadata.set("NumCuePoints", "3");
        metadata.set("NumCueLabels", "3");
        // The middle identifier has bit 31 set. sndfile-info prints it as -2147483646, which
        // sndfileCues turns back into 2147483650 by the conversion to unsigned.
        const std::uint32_t identifiers[] = { 1, 0x80000002u, 3 };
        const std::uint32_t offsets[] = { 0, std::uint32_t(c.rate / 2), std::uint32_t(c.rate) };
        for (int i = 0; i < 3; ++i)
        {
            const auto n = juce::String(i);
            metadata.set("Cue" + n + "Identifier", juce::String(identifiers[i]));
            metadata.set("Cue" + n + "Offset", juce::String(offsets[i]));
            metadata.set("CueLabel" + n + "Identifier", juce::String(identifiers[i]));
            metadata.set("CueLabel" + n + "Text", i == 1 ? "Dropout" : "User");
        }
        {
            kelm::WavAudioFormat wav;
            auto stream = juce::File(path).createOutputStream();
            ASSERT_NE(stream, nullptr);
            std::unique_ptr<juce::AudioFormatWriter> writer(
                wav.createWriterFor(stream.get(), c.rate, 2, c.bits, metadata, 0));
            ASSERT_NE(writer, nullptr) << what;
            stream.release();
            const auto signal = noiseSignal(2, frames);
            ASSERT_TRUE(writer->writeFromAudioSampleBuffer(signal, 0, frames)) << what;
        }

        // Each stream property is printed as key=value on a line of its own. The searched texts
        // end in a line feed so that "channels=2" cannot match the start of a longer number.
        const auto probe = outputOf(
            { "/usr/bin/ffprobe", "-v", "error", "-show_streams", "-of", "default=nw=1", path });
        EXPECT_NE(probe.find(std::string("codec_name=") + c.codec + "\n"), std::string::npos) << what << probe;
        EXPECT_NE(probe.find("sample_rate=" + std::to_string(c.rate) + "\n"), std::string::npos) << what;
        EXPECT_NE(probe.find("channels=2\n"), std::string::npos) << what;
        // The duration is in units of one sample frame here, so it must be exactly 96000 for the
        // first case and 88200 for the second.
        EXPECT_NE(probe.find("duration_ts=" + std::to_string(frames) + "\n"), std::string::npos) << what;
        const auto reader = openFile(path);
        ASSERT_NE(reader, nullptr) << what;
        EXPECT_EQ(interleaved(*reader), decodedByFfmpeg(path, c.rawFormat)) << what;

        const auto sndfile = sndfileCues(path);
        EXPECT_EQ(sndfile.count, "3") << what;
        EXPECT_EQ(sndfile.identifiers, std::vector<std::uint32_t>(std::begin(identifiers), std::end(identifiers)))
            << what;
        EXPECT_EQ(sndfile.offsets, std::vector<std::uint32_t>(std::begin(offsets), std::end(offsets))) << what;
        EXPECT_NE(sndfile.text.find("labl : 2147483650 : Dropout"), std::string::npos) << what;

        const auto media = outputOf({ "/usr/bin/mediainfo", "-f", path });
        // Delay is in milliseconds: 10 * 3600 * 1000 = 36000000. The "-1" stands in for a missing
        // field because std::stod throws on an empty string, which would hide the message.
        EXPECT_EQ(std::stod(field(media, "Delay").empty() ? "-1" : field(media, "Delay")), 36000000.0) << what;
        EXPECT_EQ(field(media, "Delay, origin"), "Container (bext)") << what;

        const auto sox = outputOf({ "/usr/bin/sox", "--i", path });
        EXPECT_EQ(field(sox, "Channels"), "2") << what;
        EXPECT_EQ(field(sox, "Sample Rate"), std::to_string(c.rate)) << what;
        EXPECT_EQ(field(sox, "Precision"), c.precision) << what;
        EXPECT_NE(field(sox, "Duration").find("= " + std::to_string(frames) + " samples"), std::string::npos) << what;
    }
}

// The RF64 form past 4 GiB, on a sparse file: our header with zeros after it.
TEST_F(WavPeers, Rf64HeaderPastFourGibibytesReadsInFfprobe)
{
    const wavchunks::Format format { 2, 48000, 24 };
    wavchunks::HeaderParts parts;
    parts.hasBext = true;
    parts.bext.timeReference = 1728000000;
    // 9 * 2^29 = 4831838208 bytes, at 6 bytes per frame, give exactly 805306368 frames. The byte
    // count is past 2^32 = 4294967296, so it does not fit a plain RIFF size field.
    const std::uint64_t frames = (std::uint64_t(9) << 29) / 6; // 4.5 GiB of samples
    const std::uint64_t dataBytes = frames * 6;
    const auto head = wavchunks::header(format, parts, dataBytes, frames);
    ASSERT_EQ(std::string(head.begin(), head.begin() + 4), "RF64");
    const auto path = file("big.wav");
    {
        // The block closes the stream, so that the header has left its buffer before the file is
        // made longer.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    }
    // Growing the file fills it with zeros; where the file system supports holes, the 4.5 GiB take
    // up hardly any disk space.
    std::filesystem::resize_file(path, head.size() + dataBytes);

    const auto probe = outputOf({ "/usr/bin/ffprobe", "-v", "error", "-show_streams", "-of", "default=nw=1", path });
    EXPECT_NE(probe.find("codec_name=pcm_s24le\n"), std::string::npos) << probe;
    EXPECT_NE(probe.find("duration_ts=" + std::to_string(frames) + "\n"), std::string::npos) << probe;
    const auto reader = openFile(path);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, juce::int64(frames));
    EXPECT_EQ(value(reader, "bwav time reference"), "1728000000");
}

} // namespace
