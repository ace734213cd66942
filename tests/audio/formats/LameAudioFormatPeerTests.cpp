// Our MP3 reader and writer against lame, mpg123, ffmpeg and ffprobe.
#include "audio/playback/FileInputAudioStream.h"
#include "audio/formats/LameAudioFormat.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/audio/formats/Mp3TestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using testing_support::differenceDb;
using testing_support::musicSample;
using testing_support::noiseSample;
using testing_support::readAll;
using testing_support::readFrames;
using testing_support::runCapturing;

// Adds noise at a fifth of its own level to the music, so an encoder gets broadband content beside
// what musicSample gives.
float testSample(int channel, int frame, double rate)
{
    return musicSample(channel, frame, rate) + 0.2f * noiseSample(channel, frame);
}

// What a program writes to its standard output; empty when it failed.
std::string outputOf(const std::vector<std::string>& argv)
{
    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function that returns void. A
    // failed program is thus recorded here while the test runs on with an empty string, which the
    // callers turn into zero frames.
    auto run = runCapturing(argv, {}, testing_support::boundedWaitMs(120000));
    EXPECT_EQ(run.status, 0) << argv[0] << " " << argv.back();
    return run.status == 0 ? run.output : std::string();
}

// mpg123's decode as 32-bit floats, one vector a channel.
std::vector<std::vector<float>> mpg123Floats(const std::string& path, int channels)
{
    // With "-s" mpg123 writes headerless samples to standard output, the channels interleaved:
    // sample c of frame i is float number i * channels + c. In stereo, frame 3 of channel 1 is
    // float 7, at byte 28. The channel count must be the file's own, or the samples land in the
    // wrong vectors.
    const auto raw = outputOf({ "/usr/bin/mpg123", "-q", "-e", "f32", "-s", path });
    std::vector<std::vector<float>> out(static_cast<std::size_t>(channels));
    const std::size_t frames = raw.size() / sizeof(float) / std::size_t(channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < std::size_t(channels); ++c)
        {
            float v;
            // Copied bytewise because a string's characters are not float objects and reading them
            // through a float pointer would be undefined behaviour.
            std::memcpy(&v, raw.data() + (i * std::size_t(channels) + c) * sizeof(float), sizeof v);
            out[c].push_back(v);
        }
    return out;
}

// The frames 16-bit decodes of mpg123 and ffmpeg give.
std::size_t mpg123Frames(const std::string& path, int channels)
{
    // Two bytes a sample, so 192000 bytes of stereo are 48000 frames.
    return outputOf({ "/usr/bin/mpg123", "-q", "-s", path }).size() / 2 / std::size_t(channels);
}

std::size_t ffmpegFrames(const std::string& path, int channels)
{
    return outputOf({ "/usr/bin/ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-" }).size() / 2
           / std::size_t(channels);
}

// Reads 4096 frames at seven places and wants them equal, float for float, to the same stretch of
// a full decode. The reader must hold at least 4096 frames, or the range of starts below is
// inverted. A failed ASSERT leaves this helper but not the test that called it.
void expectSeeksGiveTheFullDecode(juce::AudioFormatReader& reader, const std::vector<std::vector<float>>& whole)
{
    // The fixed seed gives the same starts on each run, so a failure can be repeated.
    std::mt19937 random(2024);
    for (int i = 0; i < 7; ++i)
    {
        // Both ends of the distribution are included: with 100000 frames the last possible start
        // is 95904, and that read ends exactly at the last frame.
        const int start = std::uniform_int_distribution<int>(0, int(reader.lengthInSamples) - 4096)(random);
        const auto part = readFrames(reader, start, 4096);
        for (std::size_t c = 0; c < part.size(); ++c)
            ASSERT_TRUE(std::equal(part[c].begin(), part[c].end(), whole[c].begin() + start)) << "seek to " << start;
    }
}

// One file to make: kbps is the constant bit rate in kbit/s and frames the samples in one channel.
struct Case
{
    double rate;
    int channels, kbps, frames;
};

// gtest builds a new fixture for each test, and with it a new TempFolder. The cases inside one
// test share that folder and write over each other's files, so a case must be done with its files
// before the next begins.
class LamePeer : public ::testing::Test
{
protected:
    std::string path(const std::string& name) const { return temp.file(name); }
    testing_support::TempFolder temp;
};

// Each case goes from a WAV file through the lame program to an MP3, which our reader, mpg123 and
// ffmpeg then decode. The three must agree on the length of the WAV, and our samples must match
// mpg123's.
TEST_F(LamePeer, LameFilesReadAtTheLengthMpg123AndFfmpegDecode)
{
    // None of these lengths fills its last MP3 frame: 44100 * 3 + 77 = 132377 is 114 frames of
    // 1152 samples and 1049 over, and 24000 * 3 + 5 = 72005 is 125 frames of 576 and 5 over. A
    // reader that counted whole frames would therefore report too much.
    for (const auto& c : std::vector<Case> { { 48000, 2, 192, 480000 },
                                             { 44100, 1, 128, 44100 * 3 + 77 },
                                             { 44100, 2, 320, 100000 },
                                             { 24000, 2, 64, 24000 * 3 + 5 } }) // MPEG-2: half the samples a frame
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.kbps << " kbit/s");
        const double rate = c.rate;
        ASSERT_TRUE(testing_support::writeWav(juce::File(path("in.wav")), c.channels, c.frames, rate, 16,
                                              [rate](int ch, int i) { return testSample(ch, i, rate); }));
        ASSERT_EQ(testing_support::runToEnd(
                      { "/usr/bin/lame", "--silent", "-b", std::to_string(c.kbps), path("in.wav"), path("lame.mp3") }),
                  0);
        const auto mp3 = path("lame.mp3");

        auto reader = testing_support::mp3Reader(juce::File(mp3));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->lengthInSamples, c.frames);
        EXPECT_EQ(mpg123Frames(mp3, c.channels), std::size_t(c.frames));
        EXPECT_EQ(ffmpegFrames(mp3, c.channels), std::size_t(c.frames));

        const auto ours = readAll(*reader);
        const auto reference = mpg123Floats(mp3, c.channels);
        // Stops here when mpg123 failed or gave another length, before the two decodes are
        // compared sample by sample.
        ASSERT_EQ(reference[0].size(), std::size_t(c.frames));
        // Two decoders may round differently, so the samples are compared within a limit and not
        // for equality. As an amplitude ratio, -90 dB is about 0.00003, near one step of a 16-bit
        // sample.
        EXPECT_LT(differenceDb(ours, reference), -90.0);
        // The same reader has just been read to its end, so the first of these reads already has
        // to go back or restart.
        expectSeeksGiveTheFullDecode(*reader, ours);
    }
}

// Asks for chosen fields of the first audio stream or of the container. With noprint_wrappers the
// answer is bare "key=value" lines without section headers; the last newline is cut so that a test
// can compare the whole text at once.
std::string ffprobe(const std::string& file, const std::string& entries)
{
    auto text = outputOf({ "/usr/bin/ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", entries, "-of",
                           "default=noprint_wrappers=1", file });
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The opposite direction: our writer makes the file, and mpg123 and ffprobe judge its length,
// stream header and tag before our own reader is held to the same values.
TEST_F(LamePeer, OurFilesPlayAtTheirExactLengthInMpg123AndFfprobe)
{
    const juce::String markers(R"({"value0": {"markers": [{"time": 1.5, "label": "Dropout"}]}})");
    juce::StringPairArray metadata;
    // The part after "TXXX:" becomes the description of a user text frame, which is why ffprobe
    // lists this value below under the plain name "markers".
    metadata.set("TXXX:markers", markers);
    // The last case, 1000 samples, is shorter than a single MPEG-1 frame of 1152, so its length
    // can come out right only if the padding is cut.
    for (const auto& c : std::vector<Case> { { 48000, 2, 192, 96000 + 5 },
                                             { 48000, 2, 256, 96000 },
                                             { 44100, 2, 256, 88200 + 77 },
                                             { 44100, 1, 128, 44100 },
                                             { 48000, 1, 320, 50000 },
                                             { 44100, 2, 192, 1000 } })
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.kbps << " kbit/s");
        const double rate = c.rate;
        const auto bytes = testing_support::encodeMp3(
            c.rate, c.channels, c.kbps, 24, c.frames, [rate](int ch, int i) { return testSample(ch, i, rate); },
            metadata);
        ASSERT_GT(bytes.getSize(), 0u);
        const auto mp3 = path("ours.mp3");
        ASSERT_TRUE(juce::File(mp3).replaceWithData(bytes.getData(), bytes.getSize()));

        EXPECT_EQ(mpg123Frames(mp3, c.channels), std::size_t(c.frames));
        // ffprobe gives the rate in bits a second: 192 kbit/s reads as 192000.
        EXPECT_EQ(ffprobe(mp3, "stream=codec_name,sample_rate,channels,bit_rate"),
                  "codec_name=mp3\nsample_rate=" + std::to_string(int(c.rate))
                      + "\nchannels=" + std::to_string(c.channels) + "\nbit_rate=" + std::to_string(c.kbps * 1000));
        EXPECT_EQ(ffprobe(mp3, "format_tags=markers"), "TAG:markers=" + markers.toStdString());

        auto reader = testing_support::mp3Reader(juce::File(mp3));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->lengthInSamples, c.frames);
        EXPECT_EQ(reader->metadataValues["TXXX:markers"], markers);
        EXPECT_LT(differenceDb(readAll(*reader), mpg123Floats(mp3, c.channels)), -90.0);
    }
}

// The file stream plays a lame file as our reader decodes it, and at
// another output rate for as long.
TEST_F(LamePeer, TheFileStreamPlaysALameFileWholeAndAtAnotherRate)
{
    ASSERT_TRUE(testing_support::writeWav(juce::File(path("in.wav")), 2, 44100 * 2, 44100, 16,
                                          [](int ch, int i) { return testSample(ch, i, 44100); }));
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/lame", "--silent", "-b", "192", path("in.wav"), path("p.mp3") }),
              0);
    // The temporary reader lives until the end of this statement, long enough for readAll to copy
    // the samples out.
    const auto expected = readAll(*testing_support::mp3Reader(juce::File(path("p.mp3"))));

    juce::AudioFormatManager formats;
    // The manager takes ownership of the format and asks its formats in the order they were
    // registered, so ours comes before any basic format that also handles ".mp3".
    formats.registerFormat(new kelm::LAMEEncoderAudioFormat(), false);
    formats.registerBasicFormats();
    // Declared outside the loop so that it outlives each stream, which holds on to it; the streams
    // are gone when the thread is stopped at the end.
    juce::TimeSliceThread thread("Orvane Background");
    thread.startThread();
    for (const double outputRate : { 44100.0, 48000.0 })
    {
        FileInputAudioStream stream(thread, formats, 0);
        stream.SetOutputSampleRate(outputRate);
        ASSERT_TRUE(stream.Open({ path("p.mp3") })) << stream.GetLastError();
        // The source length stays in the file's own frames, 88200, at both output rates.
        EXPECT_EQ(stream.GetSourceLength(), 44100 * 2);
        std::vector<std::vector<float>> all(2);
        std::vector<std::vector<float>> block(2, std::vector<float>(512));
        float* p[] = { block[0].data(), block[1].data() };
        // Read may give 0 frames just because nothing is decoded yet. The end is reached when a
        // read is empty, the file is at its end and nothing is left waiting; with one of these
        // alone the loop could stop early and lose the tail.
        ASSERT_TRUE(testing_support::pumpUntil([&] {
            const int n = stream.Read(p, 2, 512);
            for (std::size_t ch = 0; ch < 2; ++ch)
                all[ch].insert(all[ch].end(), block[ch].begin(), block[ch].begin() + n);
            return n == 0 && stream.IsEndOfFile() && stream.GetNumReady() == 0;
        })) << "the stream read to its end";
        // At the file's own rate the samples must pass through unchanged. At 48000 Hz the 88200
        // frames become 88200 * 48000 / 44100 = 96000, with 16 frames of leeway for the rate
        // conversion.
        if (outputRate == 44100.0)
            EXPECT_EQ(all, expected);
        else
            EXPECT_NEAR(double(all[0].size()), 96000.0, 16.0);
    }
    thread.stopThread(2000);
}

// Our writer's settings are lame's own at the same bit rate: from the same
// samples, the frames after the Info frame are lame's, byte for byte.
TEST_F(LamePeer, OurEncoderWritesTheFramesOfTheLameProgram)
{
    for (const auto& c : std::vector<Case> { { 48000, 2, 256, 48000 * 3 }, { 44100, 1, 128, 44100 * 2 + 5 } })
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.kbps << " kbit/s");
        const double rate = c.rate;
        const juce::File wavFile(path("in.wav"));
        ASSERT_TRUE(testing_support::writeWav(wavFile, c.channels, c.frames, rate, 16,
                                              [rate](int ch, int i) { return testSample(ch, i, rate); }));
        ASSERT_EQ(testing_support::runToEnd(
                      { "/usr/bin/lame", "--silent", "-b", std::to_string(c.kbps), path("in.wav"), path("lame.mp3") }),
                  0);
        juce::MemoryBlock lame;
        ASSERT_TRUE(juce::File(path("lame.mp3")).loadFileAsData(lame));

        // The WAV file's own integer samples into our writer.
        juce::WavAudioFormat wav;
        // The reader takes over the released stream, and "true" has it deleted also when the file
        // can't be opened.
        std::unique_ptr<juce::AudioFormatReader> source(
            wav.createReaderFor(wavFile.createInputStream().release(), true));
        ASSERT_NE(source, nullptr);
        juce::MemoryBlock ours;
        {
            kelm::LAMEEncoderAudioFormat mp3;
            // Owned by the writer once that is made. Its destructor trims the block to the bytes
            // written, so the block is read only after this scope has closed.
            auto* out = new juce::MemoryOutputStream(ours, false);
            std::unique_ptr<juce::AudioFormatWriter> writer(
                mp3.createWriterFor(out, rate, unsigned(c.channels), 16, {},
                                    kelm::LAMEEncoderAudioFormat::qualityOptionIndexForBitRate(c.kbps)));
            ASSERT_NE(writer, nullptr);
            ASSERT_TRUE(writer->writeFromAudioReader(*source, 0, -1));
        }
        // Ours has an ID3v2 tag in front; the Info frames are of one size.
        const auto* o = static_cast<const std::uint8_t*>(ours.getData());
        // The ID3v2 header is 10 bytes, and its last four hold the size of the rest with 7 bits in
        // each. Bytes 0, 0, 7, 0x76 would be 7 * 128 + 118 = 1014, so the audio would start at
        // byte 1024.
        const std::size_t tag = 10 + std::size_t((o[6] << 21) | (o[7] << 14) | (o[8] << 7) | o[9]);
        ASSERT_EQ(ours.getSize() - tag, lame.getSize());
        // Bytes of an MPEG-1 Layer III frame without padding: 144000 * 256 / 48000 = 768, and
        // 144000 * 128 / 44100 = 417 after the division drops the fraction. The comparison starts
        // behind this first frame in both files.
        const std::size_t info = 144000 * std::size_t(c.kbps) / std::size_t(c.rate);
        EXPECT_EQ(std::memcmp(o + tag + info, static_cast<const char*>(lame.getData()) + info, lame.getSize() - info),
                  0);
    }
}

} // namespace
