/*
 * Checks the UGG and EGG readers against recordings that the sim writer makes in a temporary
 * folder. A test writes a known signal, opens the file through the format manager as a program
 * would, and compares what it reads with the signal or, for ADPCM, with a separate decoding of the
 * same blocks. Damaged files are made from a good one by cutting it or editing single pages, with
 * sim::oggPages telling where each page starts and which granule it carries.
 */
#include "audio/formats/OggRecordingFormats.h"
#include "audio/formats/OggRecordingLayout.h"
#include "tests/audio/RecordingTestSignals.h"
#include "tests/support/CountingNew.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBytes.h"
#include "tools/OggRecordingWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

using sim::RecordingCodec;
using sim::RecordingSpec;
using testing_support::Channels;
using testing_support::readAllFrames;
using testing_support::readFrames;
using testing_support::readWhole;
using testing_support::testSignal;
using testing_support::writeWhole;

// IMA ADPCM counts as 16 bits, the width of the samples it decodes to.
int bitsOf(RecordingCodec codec)
{
    return codec == RecordingCodec::pcm24 ? 24 : 16;
}

// gtest builds a new fixture for each test, so file names can repeat between tests and no format
// list is shared.
class OggRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order counts: TheProgramWritesNoDeviceRecordings fetches these two as known formats
        // 0 and 1.
        formats.registerFormat(new kelm::UGGEncoderAudioFormat(), false);
        formats.registerFormat(new kelm::EGGEncoderAudioFormat(), false);
        formats.registerBasicFormats();
    }

    std::string path(const std::string& name) const { return temp.file(name); }

    // Gives null when no registered format accepts the file. The caller owns the reader, which
    // must go before a file it has open is written again on systems that lock open files.
    std::unique_ptr<juce::AudioFormatReader> open(const std::string& file)
    {
        return std::unique_ptr<juce::AudioFormatReader>(formats.createReaderFor(juce::File(file)));
    }

    testing_support::TempFolder temp;
    juce::AudioFormatManager formats;
};

struct RoundTrip
{
    RecordingCodec codec;
    int channels;
    int rate;
};

class OggRecordingRoundTrip : public OggRecordingTest, public ::testing::WithParamInterface<RoundTrip>
{
};

TEST_P(OggRecordingRoundTrip, ReadsBackWhatWasWritten)
{
    const auto [codec, channels, rate] = GetParam();
    const int bits = bitsOf(codec);
    // Not a whole number of packets or ADPCM blocks.
    const std::int64_t frames = rate + 1234;
    // The signal is made at the codec's own bit depth, so PCM must come back without the slightest
    // difference.
    const auto signal = testSignal(channels, frames, bits, rate);
    RecordingSpec spec;
    spec.codec = codec;
    spec.channels = channels;
    spec.sampleRate = rate;
    ASSERT_TRUE(sim::writeOggRecording(path("REC00001.UGG"), spec, signal));
    // The fields are position, dropout flag, identifier and order. They are set after the UGG file
    // is written, so only the EGG file gets markers.
    spec.markers = { { 100, false, 1, 0 }, { 2000, true, 2, 1 } };
    ASSERT_TRUE(sim::writeOggRecording(path("PEA00001.EGG"), spec, signal));

    Channels expected = signal;
    // ADPCM loses detail, so the reader is held to what decoding the same encoded blocks gives.
    // That keeps the comparison exact for this codec as well.
    if (codec == RecordingCodec::imaAdpcm)
        expected = testing_support::decodeAdpcm(sim::encodeImaAdpcm(signal, spec.adpcmBlockBytes), spec.adpcmBlockBytes,
                                                channels, frames);
    for (const auto* name : { "REC00001.UGG", "PEA00001.EGG" })
    {
        auto reader = open(path(name));
        ASSERT_NE(reader, nullptr) << name;
        EXPECT_EQ(reader->getFormatName(), name[0] == 'R' ? "UGG file" : "EGG file");
        EXPECT_EQ(reader->sampleRate, rate);
        EXPECT_EQ(reader->numChannels, static_cast<unsigned>(channels));
        EXPECT_EQ(reader->bitsPerSample, static_cast<unsigned>(bits));
        EXPECT_FALSE(reader->usesFloatingPointData);
        EXPECT_EQ(reader->lengthInSamples, frames);
        // Both readers derive from this class, which is where isPCM can be asked.
        auto* ogg = dynamic_cast<kelm::OggRecordingReader*>(reader.get());
        ASSERT_NE(ogg, nullptr);
        EXPECT_EQ(ogg->isPCM, codec != RecordingCodec::imaAdpcm);
        EXPECT_EQ(readAllFrames(*reader, bits), expected) << name;
    }
    if (codec == RecordingCodec::imaAdpcm)
    {
        // The comparison above would also pass if encoder and decoder were wrong in the same way.
        // This one ties the decoded sound to the original signal.
        EXPECT_GT(testing_support::snrDb(signal, expected), 25.0);
    }
}

// Each codec runs in mono and in stereo, and at both sample rates.
INSTANTIATE_TEST_SUITE_P(CodecsLayoutsRates, OggRecordingRoundTrip,
                         ::testing::Values(RoundTrip { RecordingCodec::pcm16, 1, 44100 },
                                           RoundTrip { RecordingCodec::pcm16, 2, 48000 },
                                           RoundTrip { RecordingCodec::pcm24, 1, 48000 },
                                           RoundTrip { RecordingCodec::pcm24, 2, 44100 },
                                           RoundTrip { RecordingCodec::imaAdpcm, 1, 48000 },
                                           RoundTrip { RecordingCodec::imaAdpcm, 2, 44100 },
                                           RoundTrip { RecordingCodec::imaAdpcm, 2, 48000 }));

TEST_F(OggRecordingTest, ReadsAnyStretchInAnyOrder)
{
    // Ten seconds, so positions far apart are found by bisection.
    for (const auto codec : { RecordingCodec::pcm24, RecordingCodec::imaAdpcm })
    {
        const std::int64_t frames = 480000;
        RecordingSpec spec;
        spec.codec = codec;
        ASSERT_TRUE(sim::writeOggRecording(path("long.UGG"), spec, testSignal(2, frames, 16, 48000)));
        auto reader = open(path("long.UGG"));
        ASSERT_NE(reader, nullptr);
        const int bits = bitsOf(codec);
        // One read from start to end is the reference for all the stretches below, so this test is
        // about positioning and leaves the sample values themselves to the round trip.
        const auto whole = readAllFrames(*reader, bits);
        // A fixed seed repeats the same stretches on each run with the same standard library, so a
        // failure can be reproduced.
        std::mt19937 random(7);
        for (int i = 0; i < 60; ++i)
        {
            // Starts reach 100 frames beyond either end, so some reads begin before the file or
            // wholly behind it.
            const std::int64_t start = std::uniform_int_distribution<std::int64_t>(-100, frames + 100)(random);
            const int count = std::uniform_int_distribution<int>(1, 20000)(random);
            const auto part = readFrames(*reader, bits, start, count);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < count; ++k)
                {
                    const std::int64_t f = start + k;
                    // Outside the file the reader must give zeros: a read from -100 over 200
                    // frames has 100 zeros, then frames 0 to 99.
                    const int want = f >= 0 && f < frames ? whole[std::size_t(c)][std::size_t(f)] : 0;
                    ASSERT_EQ(part[std::size_t(c)][std::size_t(k)], want) << start << " + " << k;
                }
        }
    }
}

TEST_F(OggRecordingTest, LowerCaseExtensionsOpenToo)
{
    ASSERT_TRUE(sim::writeOggRecording(path("rec00001.ugg"), {}, testSignal(2, 1000, 16, 48000)));
    ASSERT_TRUE(sim::writeOggRecording(path("pea00001.egg"), {}, testSignal(2, 1000, 16, 48000)));
    auto ugg = open(path("rec00001.ugg"));
    ASSERT_NE(ugg, nullptr);
    // A reader alone would not show which format opened the file. The cast fails if the extension
    // led to the wrong one.
    EXPECT_NE(dynamic_cast<kelm::UGGEncoderAudioFormat::Reader*>(ugg.get()), nullptr);
    auto egg = open(path("pea00001.egg"));
    ASSERT_NE(egg, nullptr);
    EXPECT_NE(dynamic_cast<kelm::EGGEncoderAudioFormat::Reader*>(egg.get()), nullptr);
}

TEST_F(OggRecordingTest, EggListsItsMarkerTableAndUggNoCues)
{
    RecordingSpec spec;
    // The identifier 0x80000002 and the position 4294967295 do not fit a signed 32-bit number.
    // They must appear as 2147483650 and 4294967295, not as negative values.
    spec.markers = { { 480, false, 7, 0 }, { 96000, true, 0x80000002u, 1 }, { 4294967295u, false, 9, 2 } };
    const auto signal = testSignal(2, 1000, 16, 48000);
    ASSERT_TRUE(sim::writeOggRecording(path("PEA00001.EGG"), spec, signal));
    ASSERT_TRUE(sim::writeOggRecording(path("REC00001.UGG"), spec, signal));

    auto egg = open(path("PEA00001.EGG"));
    ASSERT_NE(egg, nullptr);
    // Five entries for each of the three markers and the two counts make 17. The flag of a marker
    // shows only in its label, Dropout or User.
    const juce::StringPairArray expected = [] {
        juce::StringPairArray m;
        for (const auto& [k, v] :
             std::vector<std::pair<const char*, const char*>> { { "NumCuePoints", "3" },
                                                                { "NumCueLabels", "3" },
                                                                { "Cue0Identifier", "7" },
                                                                { "Cue0Order", "0" },
                                                                { "Cue0Offset", "480" },
                                                                { "CueLabel0Identifier", "7" },
                                                                { "CueLabel0Text", "User" },
                                                                { "Cue1Identifier", "2147483650" },
                                                                { "Cue1Order", "1" },
                                                                { "Cue1Offset", "96000" },
                                                                { "CueLabel1Identifier", "2147483650" },
                                                                { "CueLabel1Text", "Dropout" },
                                                                { "Cue2Identifier", "9" },
                                                                { "Cue2Order", "2" },
                                                                { "Cue2Offset", "4294967295" },
                                                                { "CueLabel2Identifier", "9" },
                                                                { "CueLabel2Text", "User" } })
            m.set(k, v);
        return m;
    }();
    // The loop below looks up only the expected keys, so extra ones would go unnoticed without
    // this count.
    EXPECT_EQ(egg->metadataValues.size(), expected.size());
    for (const auto& key : expected.getAllKeys())
        EXPECT_EQ(egg->metadataValues.getValue(key, "(missing)"), expected[key]) << key;

    auto ugg = open(path("REC00001.UGG"));
    ASSERT_NE(ugg, nullptr);
    // Written from the same spec with its three markers, yet the UGG reader lists nothing.
    EXPECT_EQ(ugg->metadataValues.size(), 0);

    // A table too big for one page reads whole.
    spec.markers.clear();
    // A marker takes 16 bytes, so the table needs 160,000, while an Ogg page holds at most 65,025.
    // Marker 9999 is divisible by 3 and so a dropout; 9998 is not.
    for (std::uint32_t i = 0; i < 10000; ++i)
        spec.markers.push_back({ i * 10, i % 3 == 0, i + 1, i });
    ASSERT_TRUE(sim::writeOggRecording(path("PEA00002.EGG"), spec, signal));
    egg = open(path("PEA00002.EGG"));
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->metadataValues["NumCuePoints"], "10000");
    EXPECT_EQ(egg->metadataValues["Cue9999Offset"], "99990");
    EXPECT_EQ(egg->metadataValues["CueLabel9999Text"], "Dropout");
    EXPECT_EQ(egg->metadataValues["CueLabel9998Text"], "User");
}

// -99 stands for a reader of another type. No test expects that value, so the comparison fails
// instead of crashing on a null pointer.
std::int64_t granuleOf(juce::AudioFormatReader& reader, bool bos)
{
    auto* egg = dynamic_cast<kelm::EGGEncoderAudioFormat::Reader*>(&reader);
    return egg == nullptr ? -99 : bos ? egg->bosGranule : egg->eosGranule;
}

TEST_F(OggRecordingTest, EggGivesTheGranulesOfItsFirstAndLastPages)
{
    RecordingSpec spec;
    spec.codec = RecordingCodec::imaAdpcm;
    const auto signal = testSignal(2, 30000, 16, 48000);
    // One signal of 30000 frames split over two files. Granules run on across the split, so the
    // second file goes from 10000 to 30000 and its length is the difference.
    ASSERT_TRUE(
        sim::writeOggRecordingParts({ path("PEA00001.EGG"), path("PEA00002.EGG") }, spec, signal, { 10000, 20000 }));
    auto first = open(path("PEA00001.EGG"));
    auto second = open(path("PEA00002.EGG"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(granuleOf(*first, true), 0);
    EXPECT_EQ(granuleOf(*first, false), 10000);
    EXPECT_EQ(granuleOf(*second, true), 10000);
    EXPECT_EQ(granuleOf(*second, false), 30000);
    EXPECT_EQ(second->lengthInSamples, 20000);

    // Without its last page the file has no EOS page, and ends a page earlier.
    auto bytes = readWhole(path("PEA00002.EGG"));
    const auto pages = sim::oggPages(bytes);
    // substr copies, so bytes still holds the whole file for the edit further down.
    writeWhole(path("cut.EGG"), bytes.substr(0, pages.back().offset));
    auto cut = open(path("cut.EGG"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(granuleOf(*cut, true), 10000);
    // 0 stands for no EOS page, even though the pages left do carry granules.
    EXPECT_EQ(granuleOf(*cut, false), 0);
    // The length then follows the last page still there, less the 10000 at which this file starts.
    EXPECT_EQ(cut->lengthInSamples, pages[pages.size() - 2].granule - 10000);

    // A BOS granule of -1 counts as none.
    ASSERT_TRUE(sim::editOggPage(
        bytes, 0, [](unsigned char* header, long, unsigned char*, long) { std::memset(header + 6, 0xFF, 8); }));
    writeWhole(path("nobos.EGG"), bytes);
    auto nobos = open(path("nobos.EGG"));
    ASSERT_NE(nobos, nullptr);
    // Only the first page was changed, so the EOS granule below stays 30000.
    EXPECT_EQ(granuleOf(*nobos, true), 0);
    EXPECT_EQ(granuleOf(*nobos, false), 30000);
}

TEST_F(OggRecordingTest, AnUnknownCodecIsReportedAndNotRead)
{
    const auto signal = testSignal(1, 100, 16, 48000);
    struct Case
    {
        const char* id;
        std::uint16_t major;
        bool readable;
    };
    // The name is matched with its case, and a major version above 0 is refused even for a known
    // name. The last case differs from plain PCM only in the characters behind the name, and it
    // opens.
    for (const auto& [id, major, readable] :
         { Case { "MP3 v1.0", 0, false }, Case { "pcm     ", 0, false }, Case { "PCM     ", 1, false },
           Case { "IMAADPCM", 2, false }, Case { "PCM 0002", 0, true } })
    {
        RecordingSpec spec;
        spec.codecId = id;
        spec.majorVersion = major;
        // The one channel is used twice to give the two the spec has by default.
        ASSERT_TRUE(sim::writeOggRecording(path("x.UGG"), spec, { signal[0], signal[0] }));
        ::testing::internal::CaptureStdout();
        // The message is printed while the file is being opened, so the capture has to surround
        // this call.
        auto reader = open(path("x.UGG"));
        // Ends the capture before the checks, so that their own failure messages reach the output.
        const auto printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(reader != nullptr, readable) << id;
        EXPECT_EQ(printed, readable ? "" : "error - unsupported codec version!\n") << id;
    }
}

// Each damaged file either gives no reader or one that reads every frame
// (silence where pages are lost) without reading or allocating beyond it.
TEST_F(OggRecordingTest, DamagedFilesAreRefusedOrReadSafely)
{
    RecordingSpec spec;
    spec.markers = { { 5, false, 1, 0 } };
    const auto signal = testSignal(2, 20000, 16, 48000);
    ASSERT_TRUE(sim::writeOggRecording(path("good.EGG"), spec, signal));
    const auto good = readWhole(path("good.EGG"));
    const auto pages = sim::oggPages(good);
    // With more than five pages, the middle one and the third from the end are both audio pages
    // behind the two header pages, as the cases below need.
    ASSERT_GT(pages.size(), 5u);
    const std::size_t middle = pages.size() / 2;

    // Bytes 22 to 25 of an Ogg page header hold its checksum. Changing one bit pattern there makes
    // the page invalid while its content stays intact.
    auto flipCrc = [&](std::size_t page) {
        auto b = good;
        b[pages[page].offset + 22] ^= 0x5A;
        return b;
    };
    // Works on a copy of the good file, so the cases do not build on each other's damage.
    auto withPage = [&](std::size_t page, auto edit) {
        auto b = good;
        sim::editOggPage(b, page, edit);
        return b;
    };
    // Sets one byte in the body of the first page, the codec header. The cases use offset 15 for
    // the sample format, 21 for the channels and 24 for the number of extra headers.
    auto header = [&](std::size_t at, std::uint8_t value) {
        return withPage(0, [=](unsigned char*, long, unsigned char* body, long) { body[at] = value; });
    };
    std::string allOnes(8, '\xFF');

    struct Case
    {
        const char* name;
        std::string bytes;
        bool readable;
        // A lost page in the middle leaves the length at 20000, since the last page's granule sets
        // it. When the last page is lost, the length falls back to the granule of the page before.
        std::int64_t length; // -1: any
    };
    const std::vector<Case> cases {
        { "empty", "", false, 0 },
        { "signature only", "OggS", false, 0 },
        { "not Ogg", std::string(1000, 'x'), false, 0 },
        { "a WAV file's start", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20) + std::string(1000, '\0'), false,
          0 },
        { "headers, then no page", good.substr(0, pages[2].offset) + testing_support::noiseText(300000, 5), true, 0 },
        { "cut in the first page", good.substr(0, 40), false, 0 },
        { "cut in the headers", good.substr(0, pages[1].offset + 20), false, 0 },
        { "headers only", good.substr(0, pages[2].offset), true, 0 },
        { "cut in the audio", good.substr(0, pages[middle].offset + 100), true, pages[middle - 1].granule },
        { "cut in the last page", good.substr(0, good.size() - 10), true, pages[pages.size() - 2].granule },
        { "first page refused", flipCrc(0), false, 0 },
        { "header page refused", flipCrc(1), false, 0 },
        { "middle page refused", flipCrc(middle), true, 20000 },
        { "last page refused", flipCrc(pages.size() - 1), true, pages[pages.size() - 2].granule },
        // A damaged header near the end claims more bytes than are left; the pages within still count.
        { "a page claiming past the end",
          [&] {
              // Byte 26 is the number of segments and the 255 bytes behind it are their lengths.
              // All set to 0xFF they claim 255 * 255 = 65,025 bytes of content.
              auto b = good;
              std::memset(b.data() + pages[pages.size() - 3].offset + 26, 0xFF, 256);
              return b;
          }(),
          true, 20000 },
        { "no channels", header(21, 0), false, 0 },
        { "rate 0", withPage(0, [](unsigned char*, long, unsigned char* body, long) { std::memset(body + 16, 0, 4); }),
          false, 0 },
        { "unknown sample format", header(15, 9), false, 0 },
        { "many extra headers", header(24, 0x7F), false, 0 },
        { "marker count past the end",
          withPage(1,
                   [](unsigned char*, long, unsigned char* body, long bytes) {
                       // The table follows the comment header on this page.
                       std::memset(body + bytes - 16 - 4, 0xFF, 4);
                   }),
          true, 20000 },
        { "huge last granule",
          withPage(pages.size() - 1,
                   [](unsigned char* h, long, unsigned char*, long) {
                       // The granule is eight bytes from offset 6, lowest first. Seven of 0xFF and
                       // a top byte of 0x3F give a huge value that is still positive as a signed
                       // 64-bit number.
                       std::memset(h + 6, 0xFF, 7);
                       h[13] = 0x3F;
                   }),
          true, -1 },
        { "a page's granule going back",
          withPage(middle, [](unsigned char* h, long, unsigned char*, long) { std::memset(h + 6, 0, 8); }), true,
          20000 },
    };
    for (const auto& c : cases)
    {
        writeWhole(path("bad.EGG"), c.bytes);
        // Taken after the file is written, so the difference checked below covers opening alone.
        const auto before = testing_support::allocatedBytes();
        auto reader = open(path("bad.EGG"));
        // Stops the test on a mismatch, since the rest of the loop relies on readable and the
        // pointer agreeing.
        ASSERT_EQ(reader != nullptr, c.readable) << c.name;
        // What opening holds is bounded by a page of audio, whatever the file claims.
        EXPECT_LT(testing_support::allocatedBytes() - before, 4 * c.bytes.size() + 300000) << c.name;
        if (reader == nullptr)
            continue;
        if (c.length >= 0)
        {
            EXPECT_EQ(reader->lengthInSamples, c.length) << c.name;
        }
        // Never more frames than the bytes can hold (4 bytes a frame here).
        EXPECT_LE(reader->lengthInSamples, static_cast<std::int64_t>(c.bytes.size() / 4)) << c.name;
        // Reads to the end of the length the reader claims, so a wrong length shows up as wrong
        // frames below.
        const auto read = readFrames(*reader, 16, 0, static_cast<int>(reader->lengthInSamples));
        const std::string name = c.name;
        if (name == "marker count past the end")
        {
            // The file holds a single marker, and that is what remains when the count claims more
            // than the page can hold.
            EXPECT_EQ(reader->metadataValues["NumCuePoints"], "1");
        }
        // The frames of pages that arrived are the written ones; a refused page's are silence.
        for (std::size_t p = 2; p < pages.size(); ++p)
        {
            // A page's granule is the position at its end, so its frames run from the granule of
            // the page before. Header pages count as 0, even if their granule is negative.
            const std::int64_t from = pages[p - 1].granule > 0 ? pages[p - 1].granule : 0;
            // Cut files end before some of the good file's pages, so the range stops at the
            // reader's length and is empty for pages behind it.
            const std::int64_t to = std::min<std::int64_t>(pages[p].granule, reader->lengthInSamples);
            // For these three kinds of damage the page's frames must be silent, while the pages
            // around it keep their place and content. A granule that goes back costs the page its
            // frames, too.
            const bool lost = ((name == "middle page refused" || name == "a page's granule going back") && p == middle)
                              || (name == "a page claiming past the end" && p == pages.size() - 3);
            for (std::int64_t f = from; f < to; ++f)
                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_EQ(read[std::size_t(ch)][std::size_t(f)], lost ? 0 : signal[std::size_t(ch)][std::size_t(f)])
                        << c.name << " frame " << f;
        }
    }
}

TEST_F(OggRecordingTest, TheProgramWritesNoDeviceRecordings)
{
    // Formats 0 and 1 are UGG and EGG, in the order SetUp registers them.
    for (int i = 0; i < 2; ++i)
    {
        juce::MemoryOutputStream out;
        // Ownership of the stream passes only to a writer that is made, so with null it stays the
        // local variable it is.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            formats.getKnownFormat(i)->createWriterFor(&out, 48000, 2, 16, {}, 0));
        EXPECT_EQ(writer, nullptr);
    }
}

} // namespace
