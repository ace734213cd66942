/*
 * Encodes synthetic signals to MP3 in memory with our writer and reads them back with our reader,
 * without any outside program. Most tests take one path: music() makes the bytes, mp3Reader opens
 * them, and readAll or readFrames gives samples to set against the source or against an earlier
 * full decode. Others hand the format parameters it must refuse, or the reader damaged bytes, and
 * watch what is opened, returned and allocated. A writer has to be destroyed before its memory
 * block is read, since the stream it owns settles the block's size then.
 */
#include "audio/formats/LameAudioFormat.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/audio/formats/Mp3TestSupport.h"
#include "tests/support/CountingNew.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

using kelm::LAMEEncoderAudioFormat;
using testing_support::differenceDb;
using testing_support::encodeMp3;
using testing_support::mp3Reader;
using testing_support::musicSample;
using testing_support::readAll;
using testing_support::readFrames;

// The reference for a round trip: the same musicSample values that music() feeds to the encoder,
// so any difference after decoding comes from the codec or from a shift.
std::vector<std::vector<float>> signal(int channels, int frames, double rate)
{
    std::vector<std::vector<float>> s(std::size_t(channels), std::vector<float>(static_cast<std::size_t>(frames)));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            s[std::size_t(c)][std::size_t(i)] = musicSample(c, i, rate);
    return s;
}

// The bits argument chooses the sample type given to the writer and has no bearing on the bit rate
// of the MP3, which is kbps.
juce::MemoryBlock music(double rate, int channels, int kbps, int frames, int bits = 24,
                        const juce::StringPairArray& metadata = {})
{
    return encodeMp3(
        rate, channels, kbps, bits, frames, [rate](int c, int i) { return musicSample(c, i, rate); }, metadata);
}

// The quality index that createWriterFor takes is a position in this list, so the order is part of
// the contract: a rate inserted in front would shift the index of those behind it.
TEST(LameAudioFormat, OffersTheConstantBitRatesAsQualityOptions)
{
    LAMEEncoderAudioFormat format;
    EXPECT_EQ(format.getFormatName(), "MP3 file");
    EXPECT_EQ(format.getFileExtensions(), juce::StringArray({ ".mp3" }));
    EXPECT_EQ(format.getQualityOptions(), juce::StringArray({ "128 kbit/s", "160 kbit/s", "192 kbit/s", "224 kbit/s",
                                                              "256 kbit/s", "320 kbit/s" }));
    EXPECT_EQ(LAMEEncoderAudioFormat::qualityOptionIndexForBitRate(128), 0);
    EXPECT_EQ(LAMEEncoderAudioFormat::qualityOptionIndexForBitRate(192), 2);
    EXPECT_EQ(LAMEEncoderAudioFormat::qualityOptionIndexForBitRate(256), 4);
    EXPECT_EQ(LAMEEncoderAudioFormat::qualityOptionIndexForBitRate(320), 5);
    // A bit rate that isn't offered gives -1, which createWriterFor in turn refuses as a quality
    // index.
    EXPECT_EQ(LAMEEncoderAudioFormat::qualityOptionIndexForBitRate(96), -1);
    EXPECT_EQ(format.getPossibleSampleRates(), juce::Array<int>({ 44100, 48000 }));
}

// Every rate, channel count and sample type: the exact length, and the
// signal back in place (a shift by one sample would cost far more than the
// codec's loss at the best lag).
TEST(LameAudioFormat, RoundTripKeepsTheExactLengthAndTheSignalInPlace)
{
    struct Case
    {
        double rate;
        int channels, kbps, bits, frames;
    };
    // Lengths at the edges stand beside ordinary ones: no samples at all, a single one, and 1152 *
    // 3, which fills three MPEG-1 frames exactly.
    for (const auto& c : std::vector<Case> { { 48000, 2, 192, 24, 96000 + 123 },
                                             { 44100, 1, 128, 16, 44100 },
                                             { 48000, 1, 320, 32, 1 },
                                             { 44100, 2, 256, 32, 50000 },
                                             { 48000, 2, 160, 16, 1152 * 3 },
                                             { 44100, 2, 128, 16, 0 } })
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.kbps << " kbit/s");
        const auto bytes = music(c.rate, c.channels, c.kbps, c.frames, c.bits);
        // Holds for the case of 0 frames too: an empty recording still gives a file that opens,
        // with length 0.
        ASSERT_GT(bytes.getSize(), 0u);
        auto reader = mp3Reader(bytes);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->getFormatName(), "MP3 file");
        EXPECT_EQ(reader->sampleRate, c.rate);
        EXPECT_EQ(reader->numChannels, unsigned(c.channels));
        // The reader reports 16 bits whichever sample type the writer was given.
        EXPECT_EQ(reader->bitsPerSample, 16u);
        ASSERT_EQ(reader->lengthInSamples, c.frames);
        // The cases of 0, 1 and 3456 frames end here, with their header values and length checked;
        // the signal is compared for the longer ones.
        if (c.frames < 10000)
            continue;
        const auto decoded = readAll(*reader);
        const auto original = signal(c.channels, c.frames, c.rate);
        const double inPlace = differenceDb(original, decoded);
        EXPECT_LT(inPlace, -35.0);
        // The decode must fit at least 6 dB better in place than moved by one or two samples,
        // which is about half the amplitude of the error. If it differs by -40 dB in place, each
        // lag has to give more than -34 dB.
        for (int lag : { -2, -1, 1, 2 })
            EXPECT_GT(differenceDb(original, decoded, lag), inPlace + 6.0) << "lag " << lag;
    }
}

// An MP3 frame can draw on data stored in the frames before it, and its output overlaps with its
// neighbour's. A reader that began decoding right at the target would give wrong samples there,
// which this test shows by asking for exact equality.
TEST(LameAudioFormat, SeeksGiveTheSamplesOfAReadFromTheStart)
{
    for (const auto& [rate, channels, kbps] :
         std::vector<std::tuple<double, int, int>> { { 48000, 2, 128 }, { 44100, 1, 320 }, { 48000, 2, 256 } })
    {
        SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " ch, " << kbps << " kbit/s");
        // Four seconds and 321 samples, 192321 at 48000 Hz, so the last MP3 frame is partly
        // filled.
        const int frames = int(rate) * 4 + 321;
        const auto bytes = encodeMp3(rate, channels, kbps, 24, frames, testing_support::noiseSample);
        auto reader = mp3Reader(bytes);
        ASSERT_NE(reader, nullptr);
        ASSERT_EQ(reader->lengthInSamples, frames);
        const auto whole = readAll(*reader);

        std::mt19937 random(7);
        // The first sample and its neighbour, then places around multiples of the 1152-sample
        // frame: 1152 - 1105 = 47, 1152 * 7 - 1105 = 6959 and 1152 * 40 = 46080. After those come
        // two starts close to the end, and 5000 last, which makes the reader go back from the
        // final sample.
        std::vector<int> starts { 0, 1, 1152 - 1105, 1152 * 7 - 1105, 1152 * 40, frames - 1500, frames - 1, 5000 };
        for (int i = 0; i < 12; ++i)
            starts.push_back(std::uniform_int_distribution<int>(0, frames - 1)(random));
        for (int start : starts)
        {
            // Keeps the read inside the file: a start at frames - 1500 reads 1500 samples and one
            // at frames - 1 reads a single sample, so the index into the full decode stays valid.
            const int count = std::min(3000, frames - start);
            // One reader serves all the starts, so each read begins from whatever state the last
            // one left, both forwards and backwards.
            const auto part = readFrames(*reader, start, count);
            for (int c = 0; c < channels; ++c)
                for (int k = 0; k < count; ++k)
                    ASSERT_EQ(part[std::size_t(c)][std::size_t(k)], whole[std::size_t(c)][std::size_t(start + k)])
                        << "start " << start << ", channel " << c << ", frame " << k;
        }
    }
}

TEST(LameAudioFormat, ReadsPastTheEndGiveSilence)
{
    const auto bytes = music(48000, 2, 192, 20000);
    auto reader = mp3Reader(bytes);
    ASSERT_NE(reader, nullptr);
    // Spans the end of the file: of the frames 19000 to 21999, the first 1000 exist and the other
    // 2000 lie past the length of 20000.
    const auto tail = readFrames(*reader, 19000, 3000);
    for (const auto& channel : tail)
    {
        // A few zeros may occur in real audio, so the check is just that the 1000 samples aren't
        // all zero.
        EXPECT_NE(std::count(channel.begin(), channel.begin() + 1000, 0.0f), 1000);
        EXPECT_EQ(std::count(channel.begin() + 1000, channel.end(), 0.0f), 2000);
    }
    // Starts well behind the end, where no part of the request can be filled from the file.
    const auto beyond = readFrames(*reader, 50000, 100);
    for (const auto& channel : beyond)
        EXPECT_EQ(std::count(channel.begin(), channel.end(), 0.0f), 100);
}

TEST(LameAudioFormat, UserTextFramesGoIntoTheTagAndComeBackAsMetadata)
{
    juce::StringPairArray metadata;
    // Built with fromUTF8 because a plain juce::String from a char pointer expects ASCII, and the
    // text has letters outside it on purpose: they must survive the tag's text encoding.
    const auto markers = juce::String::fromUTF8(R"({"value0": [{"name": "Drücken ✓", "offset": 48000}]})");
    // A million characters. That is more than two of the tag's 7-bit size bytes can count (16383),
    // so the higher size bytes have to be written and read correctly as well.
    const juce::String large = juce::String::repeatedString("0123456789", 100000);
    metadata.set("TXXX:markers", markers);
    metadata.set("TXXX:empty", "");
    metadata.set("TXXX:large", large);
    // A key without the "TXXX:" prefix is left out of the tag, so four values go in and three come
    // back.
    metadata.set("bwav description", "not an ID3 frame");
    const auto bytes = music(48000, 2, 192, 48000, 24, metadata);
    // One second at 192 kbit/s is about 24000 bytes, so a size above a million shows that the long
    // text is in the file.
    ASSERT_GT(bytes.getSize(), 1000000u);
    auto reader = mp3Reader(bytes);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 48000);
    const auto& read = reader->metadataValues;
    EXPECT_EQ(read.size(), 3);
    EXPECT_EQ(read["TXXX:markers"], markers);
    // Indexing a missing key also gives an empty string; the key has to be looked up to tell an
    // empty value from a lost one.
    EXPECT_TRUE(read.containsKey("TXXX:empty"));
    EXPECT_EQ(read["TXXX:empty"], "");
    EXPECT_EQ(read["TXXX:large"], large);
    EXPECT_FALSE(read.containsKey("bwav description"));
}

// Each case spoils one argument of an otherwise valid set: the sample rate, the channel count, the
// sample size or the quality index, whose valid range is 0 to 5.
TEST(LameAudioFormat, RefusesWhatItCannotWriteAndLeavesTheStream)
{
    struct Case
    {
        double rate;
        int channels, bits, quality;
    };
    LAMEEncoderAudioFormat format;
    for (const auto& c : std::vector<Case> { { 32000, 2, 24, 2 },
                                             { 96000, 2, 24, 2 },
                                             { 44100.5, 2, 24, 2 },
                                             { 48000, 0, 24, 2 },
                                             { 48000, 3, 24, 2 },
                                             { 48000, 2, 8, 2 },
                                             { 48000, 2, 24, -1 },
                                             { 48000, 2, 24, 6 } })
    {
        // The test keeps ownership and passes a bare pointer: a refusal must leave the stream
        // undeleted and unwritten, and its size is read afterwards.
        auto out = std::make_unique<juce::MemoryOutputStream>();
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(out.get(), c.rate, unsigned(c.channels), c.bits, {}, c.quality));
        EXPECT_EQ(writer, nullptr) << c.rate << " " << c.channels << " " << c.bits << " " << c.quality;
        EXPECT_EQ(out->getDataSize(), 0u);
    }
}

TEST(LameAudioFormat, FinishReportsTheWriteAndLaterWritesFail)
{
    juce::MemoryBlock block;
    auto* out = new juce::MemoryOutputStream(block, false);
    LAMEEncoderAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(out, 48000, 1, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    // finish() belongs to our Writer and isn't in the framework's base class, so it is reached
    // through a cast.
    auto* mp3 = dynamic_cast<LAMEEncoderAudioFormat::Writer*>(writer.get());
    ASSERT_NE(mp3, nullptr);
    juce::AudioBuffer<float> buffer(1, 4800);
    buffer.clear();
    EXPECT_TRUE(writer->writeFromAudioSampleBuffer(buffer, 0, 4800));
    EXPECT_TRUE(mp3->finish());
    // Once finished, the file accepts no more samples. The refused write must not spoil the result
    // either: a second finish() still reports success, and the length read below is 4800 and not
    // 9600.
    EXPECT_FALSE(writer->writeFromAudioSampleBuffer(buffer, 0, 4800));
    EXPECT_TRUE(mp3->finish());
    // Deletes the writer and with it the stream, which trims the block to what was written; the
    // reader below needs the final bytes.
    writer.reset();
    auto reader = mp3Reader(block);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 4800);
}

// Files that are no MP3 or are damaged: refused, or read as far as they go,
// and never more memory than a small multiple of the bytes there are.
TEST(LameAudioFormat, BadInputIsRefusedOrReadWithinItsBytes)
{
    const auto good = music(48000, 2, 192, 48000);
    const auto goodLength = mp3Reader(good)->lengthInSamples;
    // Our ID3v2 tag, then the Info frame (576 bytes at 192 kbit/s and 48 kHz).
    const auto* g = static_cast<const std::uint8_t*>(good.getData());
    const std::size_t tagBytes = 10 + std::size_t((g[6] << 21) | (g[7] << 14) | (g[8] << 7) | g[9]);

    juce::MemoryBlock wav;
    {
        // The scope ends the writer, and so the stream, before the block is used as input further
        // down.
        auto* out = new juce::MemoryOutputStream(wav, false);
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(out, 48000, 2, 16, {}, 0));
        juce::AudioBuffer<float> buffer(2, 48000);
        for (int i = 0; i < 48000; ++i)
            buffer.setSample(0, i, musicSample(0, i, 48000)), buffer.setSample(1, i, musicSample(1, i, 48000));
        writer->writeFromAudioSampleBuffer(buffer, 0, 48000);
    }
    const auto bytesOf = [](std::initializer_list<int> list) {
        juce::MemoryBlock b;
        // Appends the first byte of the int, which on a little-endian machine is its lowest: 0xfb
        // goes in as the one byte 0xfb.
        for (int v : list)
            b.append(&v, 1);
        return b;
    };
    // An ID3v2 tag of 256 MiB in front of a kilobyte.
    auto hugeTag = bytesOf({ 'I', 'D', '3', 4, 0, 0, 0x7f, 0x7f, 0x7f, 0x7f });
    // Makes 1024 bytes in all, while the tag's four size bytes of 0x7f claim 268435455. A reader
    // that allocated what the tag claims would break the memory limit below.
    hugeTag.append(good.getData(), 1014);
    // A tag of exactly the bytes there are, and nothing after it.
    auto tagOnly = bytesOf({ 'I', 'D', '3', 3, 0, 0, 0, 0, 0x07, 0x76 });
    // The size bytes 0x07 and 0x76 stand for 7 * 128 + 118 = 1014, and with the 10-byte header the
    // tag takes up all 1024 bytes. The added bytes are zeroed.
    tagOnly.setSize(1024, true);
    // Random bytes; and the good file as the only audio after
    // 100 kB of them, past the search for a first frame.
    juce::MemoryBlock noise(300000);
    // The fixed seed keeps the bytes the same on each run; whether random data looks like an MP3
    // frame would otherwise change from run to run.
    std::mt19937 random(3);
    for (std::size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = char(random());
    juce::MemoryBlock lateAudio(noise.getData(), 100000);
    lateAudio.append(good.getData(), good.getSize());

    // lengthAtMost is an upper bound and not an exact length, since a damaged file may give less;
    // it is checked just for the cases that open.
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool opens;
        juce::int64 lengthAtMost;
    };
    // For half the file the bound is half the length and one frame more: 48000 / 2 + 1152 = 25152
    // samples. The Info frame alone holds no audio, so it opens with length 0.
    const std::vector<Case> cases {
        { "0 bytes", {}, false, 0 },
        { "3 bytes", bytesOf({ 0xff, 0xfb, 0x90 }), false, 0 },
        { "a WAV file", wav, false, 0 },
        { "ID3v2 size past the end", hugeTag, false, 0 },
        { "ID3v2 only", tagOnly, false, 0 },
        { "random bytes", noise, false, 0 },
        { "audio after 100 kB of random bytes", lateAudio, false, 0 },
        { "last frame cut short", juce::MemoryBlock(good.getData(), good.getSize() - 100), true, goodLength },
        { "half the file", juce::MemoryBlock(good.getData(), good.getSize() / 2), true, goodLength / 2 + 1152 },
        { "the Info frame alone", juce::MemoryBlock(good.getData(), tagBytes + 576), true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Taken right before opening, so the limit covers what mp3Reader allocates and not the
        // test data or the reads further down. For the 1024-byte inputs it is 128 KiB + 2048 =
        // 133120 bytes.
        const auto allocatedBefore = testing_support::allocatedBytes();
        auto reader = mp3Reader(c.bytes);
        EXPECT_LT(testing_support::allocatedBytes() - allocatedBefore, 128u * 1024 + 2 * c.bytes.getSize());
        EXPECT_EQ(reader != nullptr, c.opens);
        if (reader != nullptr)
        {
            EXPECT_LE(reader->lengthInSamples, c.lengthAtMost);
            // Asks for 5000 frames beyond the reported length, which must be silent even where the
            // data breaks off early. For the Info frame alone the whole request is silence.
            const auto all = readFrames(*reader, 0, int(reader->lengthInSamples) + 5000);
            EXPECT_EQ(std::count(all[0].end() - 5000, all[0].end(), 0.0f), 5000);
        }
    }
}

// A manager picks the format by the extension: another file named ".mp3"
// is refused, not read as noise.
TEST(LameAudioFormat, AWavFileNamedMp3IsRefused)
{
    testing_support::TempFolder temp;
    juce::AudioFormatManager formats;
    // The manager owns the format from here on. Registered first, it is the first one asked about
    // an ".mp3" file.
    formats.registerFormat(new LAMEEncoderAudioFormat(), false);
    formats.registerBasicFormats();
    const juce::File wav(temp.file("take.mp3"));
    ASSERT_TRUE(
        testing_support::writeWav(wav, 2, 48000, 48000, 16, [](int c, int i) { return musicSample(c, i, 48000); }));
    EXPECT_EQ(std::unique_ptr<juce::AudioFormatReader>(formats.createReaderFor(wav)), nullptr);
    // A real MP3 through the same manager, as a counter-check: the null above comes from the
    // file's content, not from its extension or the registration.
    const auto bytes = music(48000, 2, 128, 48000);
    const juce::File mp3(temp.file("real.mp3"));
    ASSERT_TRUE(mp3.replaceWithData(bytes.getData(), bytes.getSize()));
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(mp3));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getFormatName(), "MP3 file");
    EXPECT_EQ(reader->lengthInSamples, 48000);
}

// Decoders and encoders set up and run in several threads at once (the
// library's shared tables).
TEST(LameAudioFormat, EncodesAndDecodesInSeveralThreadsAtOnce)
{
    // The bytes and the expected decode are made before any thread starts, and the threads just
    // read them, so they need no lock.
    const auto bytes = music(44100, 2, 192, 30000);
    const auto expected = readAll(*mp3Reader(bytes));
    std::vector<std::thread> threads;
    // One int for each thread. A vector of bool packs several flags into one byte, and threads
    // that set neighbouring flags would race.
    std::vector<int> matches(6, 0);
    for (std::size_t t = 0; t < matches.size(); ++t)
        threads.emplace_back([&, t] {
            // Threads 0, 2 and 4 decode and compare samples; 1, 3 and 5 encode the same music and
            // compare the size, so both kinds of work overlap.
            if (t % 2 == 0)
            {
                auto reader = mp3Reader(bytes);
                matches[t] = reader != nullptr && readAll(*reader) == expected;
            }
            else
                matches[t] = music(44100, 2, 192, 30000).getSize() == bytes.getSize();
        });
    // The results may be read only after the joins. They are checked on the main thread, in one
    // comparison.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(matches, std::vector<int>(matches.size(), 1));
}

} // namespace
