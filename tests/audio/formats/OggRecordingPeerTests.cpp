// The device recordings against programs we did not write: liboggz's
// oggz-validate and oggz-info on the framing the writer and reader share,
// and ffmpeg's adpcm_ima_wav decoder on the same ADPCM blocks our reader
// decodes (ffmpeg's own blocks, and our encoder's in a WAV file).
#include "audio/formats/ImaAdpcm.h"
#include "audio/formats/OggRecordingFormats.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/audio/RecordingTestSignals.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/OggRecordingWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using sim::RecordingCodec;
using sim::RecordingSpec;
using testing_support::Channels;
using testing_support::readWhole;
using testing_support::testSignal;

// An empty status means the program did not start or gave no exit code in time. It equals neither
// 0 nor 1, so a check for either code fails then.
struct Run
{
    std::optional<int> status;
    std::string output; // standard output and error
};

// Sends no input, collects up to 256 MiB of output and then waits for the exit. Reading comes
// before waiting because a child that fills its pipe would block and not exit. A failed exchange
// leaves the output empty, while the status is still taken.
Run run(const std::vector<std::string>& argv)
{
    Run r;
    auto process = testing_support::TestProcess::start(argv, {}, testing_support::TestProcess::Stderr::intoOutput);
    if (process == nullptr)
        return r;
    r.output = process->exchange({}, 120000, std::size_t(256) << 20).value_or("");
    r.status = process->wait(testing_support::boundedWaitMs(10000));
    return r;
}

class OggRecordingPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager takes ownership of the raw pointers. The false says that neither format is
        // the default one.
        formats.registerFormat(new kelm::UGGEncoderAudioFormat(), false);
        formats.registerFormat(new kelm::EGGEncoderAudioFormat(), false);
    }
    std::string path(const std::string& name) const { return temp.file(name); }
    std::unique_ptr<juce::AudioFormatReader> open(const std::string& file)
    {
        // createReaderFor hands over a raw pointer that the caller owns, and null when no
        // registered format can open the file, so the tests check the result before using it.
        return std::unique_ptr<juce::AudioFormatReader>(formats.createReaderFor(juce::File(file)));
    }

    testing_support::TempFolder temp;
    juce::AudioFormatManager formats;
};

TEST_F(OggRecordingPeerTest, OggzValidateAcceptsEveryLayout)
{
    struct Case
    {
        const char* name;
        RecordingCodec codec;
        int channels;
        int rate;
        std::int64_t frames;
        std::size_t markers;
    };
    for (const auto& c : { Case { "pcm16.UGG", RecordingCodec::pcm16, 2, 48000, 100000, 0 },
                           Case { "pcm24.UGG", RecordingCodec::pcm24, 1, 44100, 44100, 0 },
                           Case { "adpcm-mono.UGG", RecordingCodec::imaAdpcm, 1, 48000, 100000, 0 },
                           Case { "adpcm-stereo.UGG", RecordingCodec::imaAdpcm, 2, 44100, 100000, 0 },
                           // A marker table over several pages.
                           Case { "markers.EGG", RecordingCodec::imaAdpcm, 2, 48000, 100000, 20000 },
                           Case { "empty.EGG", RecordingCodec::pcm16, 2, 48000, 0, 3 } })
    {
        RecordingSpec spec;
        spec.codec = c.codec;
        spec.channels = c.channels;
        spec.sampleRate = c.rate;
        // The first value of marker i is i * 5, so 20000 markers reach 99995, just below that
        // case's 100000 frames. The empty case gets 0, 5 and 10 with no audio at all.
        for (std::size_t i = 0; i < c.markers; ++i)
            spec.markers.push_back({ std::uint32_t(i * 5), i % 2 == 0, std::uint32_t(i + 1), std::uint32_t(i) });
        ASSERT_TRUE(sim::writeOggRecording(path(c.name), spec, testSignal(c.channels, c.frames, 16, c.rate)));
        const auto result = run({ "/usr/bin/oggz-validate", path(c.name) });
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.output;
    }

    // A recording in three files: the later ones continue the stream, as
    // its suffix. Plain, oggz-validate only minds that their header pages
    // carry the granule they start at.
    RecordingSpec spec;
    const std::vector<std::string> parts { path("REC00001.UGG"), path("REC00002.UGG"), path("REC00003.UGG") };
    // Three times 30000 frames use up the 90000 of the signal, so each part carries audio.
    ASSERT_TRUE(sim::writeOggRecordingParts(parts, spec, testSignal(2, 90000, 16, 48000), { 30000, 30000, 30000 }));
    EXPECT_EQ(run({ "/usr/bin/oggz-validate", parts[0] }).status, 0);
    for (std::size_t i = 1; i < parts.size(); ++i)
    {
        const auto plain = run({ "/usr/bin/oggz-validate", parts[i] });
        EXPECT_EQ(plain.status, 1);
        EXPECT_NE(plain.output.find("Terminal header page has non-zero granulepos"), std::string::npos) << plain.output;
        // The text alone would not show that it is the sole complaint. With at most two lines of
        // output there is little room for others beside it.
        const auto plainLines = std::count(plain.output.begin(), plain.output.end(), '\n');
        EXPECT_LE(plainLines, 2) << plain.output;
        // The same file has to pass once the tool is told that it is a suffix, which ties the
        // failure above to the place in the stream and not to broken pages.
        const auto suffix = run({ "/usr/bin/oggz-validate", "--suffix", parts[i] });
        EXPECT_EQ(suffix.status, 0) << suffix.output;
    }

    // And it does check: without the EOS page a file fails.
    const auto bytes = readWhole(parts[0]);
    // Cutting at the offset of the last page keeps the pages before it whole, so the end of the
    // stream is what the file lacks.
    testing_support::writeWhole(path("cut.UGG"), bytes.substr(0, sim::oggPages(bytes).back().offset));
    EXPECT_EQ(run({ "/usr/bin/oggz-validate", path("cut.UGG") }).status, 1);
}

TEST_F(OggRecordingPeerTest, OggzInfoGivesPcmDurationsAsFramesOverRate)
{
    struct Case
    {
        RecordingCodec codec;
        int channels;
        int rate;
        std::int64_t frames;
        const char* duration;
    };
    // Each duration is frames over rate: 120000 / 48000 is 2.5 s and 55125 / 44100 is 1.25 s. The
    // last case is 61 s and 441 frames, which are 10 ms at 44100 Hz, so it also crosses a minute.
    for (const auto& c : { Case { RecordingCodec::pcm16, 2, 48000, 120000, "00:00:02.500" },
                           Case { RecordingCodec::pcm24, 1, 44100, 55125, "00:00:01.250" },
                           Case { RecordingCodec::pcm16, 1, 44100, 44100 * 61 + 441, "00:01:01.010" } })
    {
        RecordingSpec spec;
        spec.codec = c.codec;
        spec.channels = c.channels;
        spec.sampleRate = c.rate;
        ASSERT_TRUE(sim::writeOggRecording(path("x.UGG"), spec, testSignal(c.channels, c.frames, 16, c.rate)));
        const auto info = run({ "/usr/bin/oggz-info", path("x.UGG") });
        ASSERT_EQ(info.status, 0) << info.output;
        EXPECT_NE(info.output.find(std::string("Content-Duration: ") + c.duration), std::string::npos) << info.output;
        EXPECT_NE(info.output.find("Audio-Samplerate: " + std::to_string(c.rate) + " Hz"), std::string::npos);
        EXPECT_NE(info.output.find("Audio-Channels: " + std::to_string(c.channels)), std::string::npos);
        // Our reader has to find the same length that the duration above was worked out from, so
        // both sides agree on one file.
        auto reader = open(path("x.UGG"));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->lengthInSamples, c.frames);
    }
}

// A WAV file's format tag, layout and data chunk.
struct Wav
{
    // Stays 0 when the file has no usable fmt chunk. parseWav still succeeds then, so callers have
    // to check the tag themselves.
    int tag = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    std::string data;
};

// Goes from the highest byte down, so 11 00 02 00 gives 0x00020011. The cast to unsigned char
// keeps bytes from 0x80 up from being sign-extended into the higher ones. The caller makes sure
// that four bytes are there.
std::uint32_t le32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}

// Walks the chunks in file order and skips unknown ones. A wrong RIFF or WAVE mark, or a chunk
// that claims more bytes than remain, gives nullopt. Of several data chunks the last one counts.
std::optional<Wav> parseWav(const std::string& b)
{
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    Wav wav;
    for (std::size_t at = 12; at + 8 <= b.size();)
    {
        const std::string id = b.substr(at, 4);
        const std::size_t size = le32(b, at + 4);
        // The loop condition guarantees that at + 8 is within the file, so this subtraction cannot
        // wrap below zero.
        if (size > b.size() - at - 8)
            return std::nullopt;
        if (id == "fmt " && size >= 16)
        {
            // One 32-bit read covers two 16-bit fields: 0x00020011 is tag 0x11 in the low half and
            // 2 channels in the high half. The byte rate at offset 16 is passed over.
            wav.tag = static_cast<int>(le32(b, at + 8) & 0xFFFF);
            wav.channels = static_cast<int>(le32(b, at + 8) >> 16);
            wav.rate = static_cast<int>(le32(b, at + 12));
            wav.blockAlign = static_cast<int>(le32(b, at + 20) & 0xFFFF);
        }
        else if (id == "data")
            wav.data = b.substr(at + 8, size);
        // Chunks start at even offsets, so an odd size has a pad byte after it that the size
        // leaves out: a chunk of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return wav;
}

// IMA ADPCM blocks as a WAV file, the way such files carry them (format tag
// 0x11, samples per block in the extension, a fact chunk).
std::string adpcmWav(const std::string& blocks, int channels, int rate, int blockAlign, std::uint32_t frames)
{
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    const int perBlock = imaadpcm::framesPerBlock(blockAlign, channels);
    out += "RIFF";
    // The RIFF size counts what follows it: 4 for WAVE, 28 for the fmt chunk with its header, 12
    // for fact, 8 for the data header, then the blocks. Change it along with any chunk. No pad
    // byte is written, so the blocks must add up to an even size.
    u32(static_cast<std::uint32_t>(4 + 28 + 12 + 8 + blocks.size()));
    out += "WAVEfmt ";
    // 16 bytes of common fields, 2 for the size of the extension and 2 for the extension itself,
    // the frames per block.
    u32(20);
    u16(0x11);
    u16(static_cast<std::uint32_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, rounded down: a block of blockAlign bytes lasts perBlock frames.
    u32(static_cast<std::uint32_t>(static_cast<std::int64_t>(rate) * blockAlign / perBlock));
    u16(static_cast<std::uint32_t>(blockAlign));
    // Bits per sample, followed by the extension's size in bytes.
    u16(4);
    u16(2);
    u16(static_cast<std::uint32_t>(perBlock));
    out += "fact";
    u32(4);
    u32(frames);
    out += "data";
    u32(static_cast<std::uint32_t>(blocks.size()));
    out += blocks;
    return out;
}

// What ffmpeg decodes a WAV file to, per channel.
Channels ffmpegDecode(const std::string& wav, int channels)
{
    // Raw interleaved 16-bit samples come back on standard output, with no header to skip. If
    // ffmpeg fails, the result still has one vector per channel, but they are empty, so reading
    // element 0 stays valid.
    const auto result = testing_support::runCapturing(
        { "/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-i", wav, "-f", "s16le", "-" }, {},
        testing_support::boundedWaitMs(120000));
    Channels out(static_cast<std::size_t>(channels));
    if (result.status != 0)
        return out;
    const auto frames = result.output.size() / 2 / static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
        {
            // Byte offset of a sample in the interleaved output: frame 3 of channel 1 in stereo is
            // 2 * (3 * 2 + 1) = 14.
            const auto at = 2 * (f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c));
            // The low byte comes first. FF FF makes 65535, which the cast turns into -1.
            out[std::size_t(c)].push_back(
                static_cast<std::int16_t>(static_cast<unsigned char>(result.output[at])
                                          | (static_cast<unsigned char>(result.output[at + 1]) << 8)));
        }
    return out;
}

TEST_F(OggRecordingPeerTest, AdpcmDecodesAsFfmpegDecodesTheSameBlocks)
{
    struct Case
    {
        int channels;
        int rate;
    };
    for (const auto& [channels, rate] : { Case { 1, 44100 }, Case { 1, 48000 }, Case { 2, 44100 }, Case { 2, 48000 } })
    {
        SCOPED_TRACE(std::to_string(channels) + " channels at " + std::to_string(rate));
        // ffmpeg's own blocks of 1024 bytes, whole ones only.
        const int perBlock = imaadpcm::framesPerBlock(1024, channels);
        // Forty blocks' worth of frames, so the length is a whole number of ffmpeg's blocks.
        const auto signal = testSignal(channels, 40 * perBlock, 16, rate, 3);
        ASSERT_TRUE(
            testing_support::writeWav(juce::File(path("s.wav")), channels, 40 * perBlock, rate, 16, [&](int c, int i) {
                return static_cast<float>(signal[std::size_t(c)][std::size_t(i)]) / 32768.0f;
            }));
        ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path("s.wav"),
                                              "-c:a", "adpcm_ima_wav", path("ima.wav") },
                                            testing_support::boundedWaitMs(120000)),
                  0);
        const auto wav = parseWav(readWhole(path("ima.wav")));
        ASSERT_TRUE(wav.has_value());
        ASSERT_EQ(wav->tag, 0x11);
        // perBlock was worked out for 1024 bytes, so another block size would make the counts
        // below meaningless.
        ASSERT_EQ(wav->blockAlign, 1024);
        const auto reference = ffmpegDecode(path("ima.wav"), channels);
        // Ties our frames per block to what ffmpeg got out of each block, before the count goes
        // into the recording.
        ASSERT_EQ(reference[0].size(), wav->data.size() / 1024 * std::size_t(perBlock));

        RecordingSpec spec;
        spec.codec = RecordingCodec::imaAdpcm;
        spec.channels = channels;
        spec.sampleRate = rate;
        spec.adpcmBlockBytes = wav->blockAlign;
        ASSERT_TRUE(sim::writeOggAdpcmBlocks(path("ffmpeg.UGG"), spec, wav->data,
                                             static_cast<std::int64_t>(reference[0].size())));
        auto reader = open(path("ffmpeg.UGG"));
        ASSERT_NE(reader, nullptr);
        // Compared sample for sample with no tolerance: both decoders get identical blocks, and
        // decoding them is integer arithmetic.
        EXPECT_EQ(testing_support::readAllFrames(*reader, 16), reference);

        // Our encoder's blocks, of another size, as ffmpeg decodes them from a WAV.
        spec.adpcmBlockBytes = channels == 1 ? 2048 : 512;
        const int ours = imaadpcm::framesPerBlock(spec.adpcmBlockBytes, channels);
        const auto blocks = sim::encodeImaAdpcm(signal, spec.adpcmBlockBytes);
        // Counted from the encoder's blocks and not from the signal, whose length need not divide
        // evenly into this block size. The two lengths can therefore differ, which is why both are
        // trimmed before the noise is measured.
        const auto frames = static_cast<std::int64_t>(blocks.size() / std::size_t(spec.adpcmBlockBytes)) * ours;
        testing_support::writeWhole(path("ours.wav"), adpcmWav(blocks, channels, rate, spec.adpcmBlockBytes,
                                                               static_cast<std::uint32_t>(frames)));
        ASSERT_TRUE(sim::writeOggAdpcmBlocks(path("ours.UGG"), spec, blocks, frames));
        reader = open(path("ours.UGG"));
        ASSERT_NE(reader, nullptr);
        const auto decoded = testing_support::readAllFrames(*reader, 16);
        // The same blocks in two containers, read by two decoders, have to give equal samples.
        EXPECT_EQ(decoded, ffmpegDecode(path("ours.wav"), channels));
        Channels source;
        for (const auto& c : signal)
            source.emplace_back(
                c.begin(),
                c.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(c.size(), std::size_t(frames))));
        Channels head;
        for (const auto& c : decoded)
            head.emplace_back(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(source[0].size()));
        // Agreement with ffmpeg shows only that the blocks are decoded alike, whatever they hold.
        // This checks that the encoder kept the signal, and since ADPCM is lossy it asks for a
        // ratio and not for equality.
        EXPECT_GT(testing_support::snrDb(source, head), 25.0);
    }
}

} // namespace
