/*
 * Checks the WAV reader, writer and header-only read in memory, with the framework's own WAV
 * format as reference for the samples. Small helpers write a buffer to a byte string and open such
 * a string as a reader; hand-built RIFF bytes stand in where a writer would not produce the shape
 * needed. Further tests go below the format classes to the chunk walk and the header builder,
 * whose layouts also show the format tag and the RF64 form. Malformed files are opened from disk
 * while allocations and time are measured. Writers own their streams once created, and finished
 * bytes are taken only after the writer is gone.
 */
#include "audio/formats/WavAudioFormat.h"
#include "audio/formats/WavChunks.h"
#include "tests/audio/formats/WavTestBytes.h"
#include "tests/support/CountingNew.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>

namespace {

using namespace wav_test_bytes;
using Reader = std::unique_ptr<juce::AudioFormatReader>;

// The stream keeps its own copy of the bytes, so the reader may outlive the string it was made
// from, which is often a temporary. The reader owns the stream, and the last argument has it
// deleted if opening fails.
Reader openBytes(juce::AudioFormat& format, const std::string& bytes)
{
    return Reader(format.createReaderFor(new juce::MemoryInputStream(bytes.data(), bytes.size(), true), true));
}

// The format is gone when this returns, so callers also prove that a reader works without the
// format that made it.
Reader openBytes(const std::string& bytes)
{
    kelm::WavAudioFormat wav;
    return openBytes(wav, bytes);
}

// A missing key gives "<absent>", which no test file uses as a value, so it cannot be mistaken for
// an empty text.
juce::String value(const Reader& reader, const char* key)
{
    return reader->metadataValues.getValue(key, "<absent>");
}

// The seed comes from the caller: the same seed and size give the same signal again, while
// different cases can have different noise.
juce::AudioBuffer<float> noiseSignal(int channels, int frames, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    juce::AudioBuffer<float> b(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample(c, i, level(random));
    return b;
}

// The file a format writes for the buffer; empty when it makes no writer.
std::string writeWith(juce::AudioFormat& format, const juce::AudioBuffer<float>& signal, double rate, int bits,
                      const juce::StringPairArray& metadata = {})
{
    juce::MemoryBlock block;
    auto stream = std::make_unique<juce::MemoryOutputStream>(block, false);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), rate, unsigned(signal.getNumChannels()), bits, metadata, 0));
    if (writer == nullptr)
        return {};
    // From here the writer deletes the stream. Releasing it before the null check would leak it
    // when the format is refused, and not releasing it at all would delete it twice.
    stream.release();
    if (!writer->writeFromAudioSampleBuffer(signal, 0, signal.getNumSamples()))
        return {};
    // Destroying the writer completes the file and destroys the stream, which trims the block to
    // the bytes really written. Copying the block any earlier could pick up unfinished sizes or
    // spare capacity.
    writer.reset();
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// Integer samples come out converted to float, so files of all depths can be compared in one form.
// The length is cast to int and allocated whole, which suits only short files.
juce::AudioBuffer<float> readAll(juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> b(int(reader.numChannels), int(reader.lengthInSamples));
    reader.read(&b, 0, b.getNumSamples(), 0, true, true);
    return b;
}

// Equality is exact, with no tolerance, and stops at the first sample that differs. The fatal
// checks leave only this helper; the calling test goes on with its next combination.
void expectSameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const std::string& what)
{
    ASSERT_EQ(a.getNumChannels(), b.getNumChannels()) << what;
    ASSERT_EQ(a.getNumSamples(), b.getNumSamples()) << what;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << what << " channel " << c << " frame " << i;
}

// Gives the tests what a reader does not show, such as the format tag found in the file. The
// source only lives for this call, and the layout is returned by value.
wavchunks::Layout walkBytes(const std::string& bytes)
{
    wavchunks::MemorySource source(bytes.data(), bytes.size());
    return wavchunks::walk(source);
}

// The framework's reader and writer are the reference: its files read the
// same through ours, ours read the same through it.
TEST(WavAudioFormat, ReadsAndWritesEverySampleEncodingAsTheFrameworkDoes)
{
    // The tag column is what our writer is expected to store: 1 for 8 and 16 bits with up to two
    // channels, and the extensible tag 0xFFFE for six channels and for 24 and 32 bits.
    struct Case
    {
        int bits, channels;
        double rate;
        std::uint16_t ourFormatTag;
        wavchunks::Encoding encoding;
    };
    const Case cases[] = {
        { 8, 1, 8000, 1, wavchunks::Encoding::integer },
        { 16, 2, 44100, 1, wavchunks::Encoding::integer },
        { 16, 6, 48000, 0xFFFE, wavchunks::Encoding::integer },
        { 24, 2, 48000, 0xFFFE, wavchunks::Encoding::integer },
        { 24, 1, 96000, 0xFFFE, wavchunks::Encoding::integer },
        { 32, 2, 48000, 0xFFFE, wavchunks::Encoding::ieeeFloat },
    };
    for (const auto& c : cases)
    {
        const std::string what = std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " channels";
        // 3001 frames are odd on purpose of the layout: 24-bit mono takes 9003 bytes, so the data
        // chunk needs a pad byte. The seed differs from case to case, for example 16 * 10 + 2 =
        // 162.
        const auto signal = noiseSignal(c.channels, 3001, unsigned(c.bits * 10 + c.channels));
        juce::WavAudioFormat theirs;
        kelm::WavAudioFormat ours;
        const auto theirFile = writeWith(theirs, signal, c.rate, c.bits);
        const auto ourFile = writeWith(ours, signal, c.rate, c.bits);
        ASSERT_FALSE(theirFile.empty()) << what;
        ASSERT_FALSE(ourFile.empty()) << what;

        // The expected samples are what the framework reads from its own file and not the noise
        // itself, because writing to 8, 16 or 24 bits has already rounded the values.
        const auto reference = openBytes(theirs, theirFile);
        ASSERT_NE(reference, nullptr) << what;
        const auto expected = readAll(*reference);
        // The tuples hold references, since a format cannot be copied and the files need not be.
        // Three pairings are enough: a fault on the reading side shows in the first, one on the
        // writing side in the second.
        for (const auto& [file, format, name] :
             { std::tuple<const std::string&, juce::AudioFormat&, const char*> { theirFile, ours, "ours on theirs" },
               { ourFile, theirs, "theirs on ours" },
               { ourFile, ours, "ours on ours" } })
        {
            const auto reader = openBytes(format, file);
            ASSERT_NE(reader, nullptr) << what << ", " << name;
            EXPECT_EQ(reader->sampleRate, c.rate) << what << ", " << name;
            EXPECT_EQ(reader->bitsPerSample, unsigned(c.bits)) << what << ", " << name;
            EXPECT_EQ(reader->usesFloatingPointData, c.bits == 32) << what << ", " << name;
            expectSameSamples(readAll(*reader), expected, what + ", " + name);
        }
        // A reader opens either tag the same way, so the tag our writer chose has to be looked up
        // in the chunks.
        const auto layout = walkBytes(ourFile);
        EXPECT_EQ(layout.formatTag, c.ourFormatTag) << what;
        EXPECT_EQ(layout.encoding, c.encoding) << what;
    }
}

TEST(WavAudioFormat, WritesMetadataThatReadsBackUnderTheSameKeys)
{
    juce::StringPairArray in;
    in.set("bwav description", juce::String::fromUTF8("Probe \xc3\xa9t\xc3\xa9"));
    in.set("bwav originator", "Mixara");
    in.set("bwav originator ref", "REF-1");
    in.set("bwav origination date", "2024-05-06");
    in.set("bwav origination time", "10:00:00");
    in.set("bwav time reference", "10000000000"); // beyond 32 bits
    in.set("bwav coding history", "A=PCM,F=48000,W=24,M=stereo\r\n");
    // The text is 33 bytes long in UTF-8, an odd number, so it is stored with a pad byte that must
    // not come back as part of the value.
    in.set("IXML", juce::String::fromUTF8("<BWFXML><NOTE>\xc3\xbc</NOTE></BWFXML>!"));
    in.set("NumCuePoints", "3");
    const juce::String identifiers[] = { "1", "2147483650", "3" }; // bit 31 marks the second
    for (int i = 0; i < 3; ++i)
    {
        in.set("Cue" + juce::String(i) + "Identifier", identifiers[i]);
        // The offsets are 4800, 9600 and 14400 while the file holds only 480 frames: points beyond
        // the end are kept as given and not clipped.
        in.set("Cue" + juce::String(i) + "Offset", juce::String(4800 * (i + 1)));
        in.set("CueLabel" + juce::String(i) + "Identifier", identifiers[i]);
        in.set("CueLabel" + juce::String(i) + "Text", i == 1 ? "Dropout" : "User");
    }
    in.set("NumCueLabels", "3");
    in.set("NumCueNotes", "1");
    // The note names its point by identifier and not by index, so note 0 belongs to the third
    // point here.
    in.set("CueNote0Identifier", "3");
    in.set("CueNote0Text", "a note");

    kelm::WavAudioFormat wav;
    const auto file = writeWith(wav, noiseSignal(2, 480, 7), 48000, 24, in);
    const auto reader = openBytes(file);
    ASSERT_NE(reader, nullptr);
    const auto& out = reader->metadataValues;
    // Walks over what was put in, so a key added above is checked without further work. Keys that
    // the reader adds by itself do not disturb this loop.
    for (const auto& key : in.getAllKeys())
        EXPECT_EQ(out.getValue(key, "<absent>"), in[key]) << key;
    // What the framework's writer fills in and the reader lists with it.
    for (const auto& [key, expected] :
         std::vector<std::pair<const char*, const char*>> { { "ConstantDropCues", "0" },
                                                            { "Cue1Order", "1" },
                                                            { "Cue2ChunkID", "1635017060" }, // "data"
                                                            { "Cue2ChunkStart", "0" },
                                                            { "Cue2BlockStart", "0" },
                                                            { "MetaDataSource", "WAV" } })
        EXPECT_EQ(out.getValue(key, "<absent>"), expected) << key;
}

// The "cue " rule: from 20000 bytes on only the last point is listed (under
// index 1); the count never exceeds what the bytes hold.
TEST(WavAudioFormat, ListsCuePointsByTheChunkRule)
{
    // The count stored in the chunk and the number of points really there are separate columns, so
    // that a chunk can claim more than it holds. The padding only makes the chunk longer, without
    // adding a whole point.
    struct Case
    {
        const char* name;
        std::uint32_t countField, points, padding;
        const char* numCuePoints;
        const char* constant;
        std::vector<std::pair<int, std::uint32_t>> listed; // index, the point it shows
    };
    // 833 points take 4 + 24 * 833 = 19996 bytes and are listed one by one. Four more bytes reach
    // 20000 exactly and switch to the constant form, although the point count stays (20000 - 4) /
    // 24 = 833, rounded down. So the length of the chunk decides the form, not the number of
    // points.
    const Case cases[] = {
        { "833 points, 19996 bytes", 833, 833, 0, "833", "0", { { 0, 0 }, { 1, 1 }, { 832, 832 } } },
        { "834 points, 20020 bytes", 834, 834, 0, "834", "1", { { 1, 833 } } },
        { "833 points in 20000 bytes", 833, 833, 4, "833", "1", { { 1, 832 } } },
        { "a count of 2^31 in 76 bytes", 0x80000000u, 3, 0, "3", "0", { { 0, 0 }, { 2, 2 } } },
        { "a count beyond the bytes, constant form", 0xFFFFFFFFu, 900, 0, "900", "1", { { 1, 899 } } },
        { "no points", 0, 0, 0, "0", "0", {} },
    };
    for (const auto& c : cases)
    {
        const auto file = riff(pcmFormat() + chunk("data", std::string(400, '\0'))
                               + chunk("cue ", cueBody(c.countField, c.points) + std::string(c.padding, '\0')));
        const auto reader = openBytes(file);
        ASSERT_NE(reader, nullptr) << c.name;
        EXPECT_EQ(value(reader, "NumCuePoints"), c.numCuePoints) << c.name;
        EXPECT_EQ(value(reader, "ConstantDropCues"), c.constant) << c.name;
        // Point p carries identifier p + 1, with bit 31 set when p is odd, and offset 100 * p.
        // Point 833 therefore shows 834 + 2147483648 = 2147484482 and offset 83300.
        for (const auto& [index, point] : c.listed)
        {
            const auto prefix = "Cue" + std::to_string(index);
            EXPECT_EQ(value(reader, (prefix + "Identifier").c_str()),
                      juce::String((point + 1) | ((point & 1) ? 0x80000000u : 0)))
                << c.name << " " << index;
            EXPECT_EQ(value(reader, (prefix + "Order").c_str()), juce::String(point)) << c.name << " " << index;
            EXPECT_EQ(value(reader, (prefix + "Offset").c_str()), juce::String(100 * point)) << c.name << " " << index;
        }
        // Compared as std::string, because == on two plain char pointers would compare addresses.
        // The neighbours of index 1 must be missing in this form.
        if (std::string(c.constant) == "1")
        {
            EXPECT_EQ(value(reader, "Cue0Offset"), "<absent>") << c.name;
            EXPECT_EQ(value(reader, "Cue2Offset"), "<absent>") << c.name;
        }
    }
    // Under 4 bytes there is not even a count.
    const auto reader = openBytes(riff(pcmFormat() + chunk("data", "") + chunk("cue ", "abc")));
    ASSERT_NE(reader, nullptr);
    // The key is absent altogether, unlike the "no points" case above, where a stored count of
    // zero is listed as "0".
    EXPECT_EQ(value(reader, "NumCuePoints"), "<absent>");
}

TEST(WavAudioFormat, ReadsBextIxmlAndLabelsAsTheyStandInTheFile)
{
    // 602 bytes is the fixed part of the chunk. The description starts at 0, the originator at 256
    // and the time reference at 338; whatever follows byte 602 is the coding history.
    std::string bext(602, '\0');
    bext.replace(0, 3, "abc");
    bext.replace(256, std::string(32, 'o').size(), std::string(32, 'o')); // fills the field: no terminator
    // The time reference is 64 bits in little-endian order, so its low half comes first.
    bext.replace(338, 8, le64(1728000000));
    bext += "history";
    const std::string ixml = "<BWFXML>\xc3\xa4</BWFXML>";
    // Labels and notes are numbered apart from each other: the note between the two labels does
    // not use up a label index, and the ltxt entry counts as neither. That is why the second label
    // is expected as CueLabel1.
    const std::string adtl = "adtl" + chunk("labl", le32(0x80000001u) + "Dropout" + std::string(1, '\0'))
                             + chunk("note", le32(2) + "n") // no terminator, odd, padded
                             + chunk("labl", le32(2) + "User" + std::string(1, '\0'))
                             + chunk("ltxt", std::string(20, '\0'));
    // The iXML chunk ends in a zero byte that must not appear in the value. Two LIST chunks follow
    // each other, and their first four bytes, adtl or INFO, tell how to read them.
    const auto reader = openBytes(riff(pcmFormat() + chunk("bext", bext) + chunk("iXML", ixml + std::string(1, '\0'))
                                       + chunk("LIST", adtl) + chunk("LIST", "INFO" + chunk("ISFT", "Lavf"))
                                       + chunk("data", std::string(8, '\0'))));
    ASSERT_NE(reader, nullptr);
    for (const auto& [key, expected] :
         std::vector<std::pair<const char*, juce::String>> { { "bwav description", "abc" },
                                                             { "bwav originator", juce::String(std::string(32, 'o')) },
                                                             { "bwav originator ref", "" },
                                                             { "bwav time reference", "1728000000" },
                                                             { "bwav coding history", "history" },
                                                             { "IXML", juce::String::fromUTF8(ixml.c_str()) },
                                                             { "CueLabel0Identifier", "2147483649" },
                                                             { "CueLabel0Text", "Dropout" },
                                                             { "CueLabel1Identifier", "2" },
                                                             { "CueLabel1Text", "User" },
                                                             { "NumCueLabels", "2" },
                                                             { "CueNote0Text", "n" },
                                                             { "ISFT", "Lavf" } })
        EXPECT_EQ(value(reader, key), expected) << key;
    // Eight data bytes at two channels of 16 bits are two frames.
    EXPECT_EQ(reader->lengthInSamples, 2);
}

// A library lists WAV files from their header alone: what it gives must be
// what the reader gives, field for field and key for key, in the reader's
// order (by key), for files of every shape the reader takes.
TEST(WavAudioFormat, TheHeaderReadAloneGivesWhatTheReaderGives)
{
    juce::StringPairArray metadata;
    metadata.set("bwav description", juce::String::fromUTF8("Probe \xc3\xa9t\xc3\xa9"));
    metadata.set("bwav time reference", "10000000000");
    metadata.set("IXML", "<BWFXML/>");
    metadata.set("NumCuePoints", "3");
    for (int i = 0; i < 3; ++i)
    {
        // Only the second identifier has bit 31 set, giving 2147483650. The labels further down
        // use plain 1, 2 and 3, so label and point identifiers differ there; the test compares two
        // readings and does not need them to match.
        metadata.set("Cue" + juce::String(i) + "Identifier", juce::String((i + 1) | (i == 1 ? 0x80000000u : 0u)));
        metadata.set("Cue" + juce::String(i) + "Offset", juce::String(4800 * (i + 1)));
        metadata.set("CueLabel" + juce::String(i) + "Identifier", juce::String(i + 1));
        metadata.set("CueLabel" + juce::String(i) + "Text", i == 1 ? "Dropout" : "User");
    }
    metadata.set("NumCueLabels", "3");
    kelm::WavAudioFormat wav;
    std::string bext(602, '\0');
    bext.replace(0, 4, "caf\xe9"); // Latin-1, which the reader turns into UTF-8
    bext.replace(338, 8, le64(1728000000));
    const auto data = chunk("data", std::string(400, '\x11'));
    // The cases mix files from our writer with hand-built ones, because the writer would not
    // produce a repeated INFO text, Latin-1 bytes or a cut RF64 file.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "our writer, 24-bit stereo with every kind of metadata",
          writeWith(wav, noiseSignal(2, 480, 3), 48000, 24, metadata) },
        { "our writer, 32-bit float mono", writeWith(wav, noiseSignal(1, 100, 4), 44100, 32) },
        { "no metadata at all", riff(pcmFormat(1, 8000, 8) + data) },
        { "Latin-1 bext text", riff(pcmFormat() + chunk("bext", bext) + data) },
        { "an INFO text twice (the last stays) and one in lower case",
          riff(pcmFormat() + data
               + chunk("LIST", "INFO" + chunk("ISFT", "first") + chunk("ISFT", "second") + chunk("inam", "n"))) },
        { "the constant cue form", riff(pcmFormat() + data + chunk("cue ", cueBody(900, 900))) },
        { "RF64 cut after its header", "RF64" + le32(0xFFFFFFFFu) + "WAVE"
                                           + chunk("ds64", le64(1 << 30) + le64(1 << 29) + le64(0) + le32(0))
                                           + pcmFormat() + chunkDeclaring("data", 0xFFFFFFFFu, std::string(40, '\0')) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // writeWith returns an empty string when writing failed; without this check such a case
        // would only show up later as a reader that did not open.
        ASSERT_FALSE(c.bytes.empty());
        const auto reader = openBytes(c.bytes);
        ASSERT_NE(reader, nullptr);
        // No copy is made of the bytes, as the case outlives the stream.
        juce::MemoryInputStream in(c.bytes.data(), c.bytes.size(), false);
        const auto header = kelm::readWavHeader(in);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->sampleRate, reader->sampleRate);
        EXPECT_EQ(header->lengthInSamples, reader->lengthInSamples);
        EXPECT_EQ(header->bitsPerSample, reader->bitsPerSample);
        EXPECT_EQ(header->usesFloatingPointData, reader->usesFloatingPointData);
        const auto& list = reader->metadataValues;
        // The sizes must agree before the loop, which indexes both lists with the same number.
        // Comparing by position also checks the order, which a lookup by key would not.
        ASSERT_EQ(header->metadata.size(), std::size_t(list.size()));
        for (int i = 0; i < list.size(); ++i)
        {
            const auto& [key, value] = header->metadata[std::size_t(i)];
            EXPECT_EQ(juce::String(key), list.getAllKeys()[i]);
            // The header read gives plain UTF-8 strings, converted here with their length. For the
            // bext case that means the Latin-1 byte 0xE9 must already have become the two bytes C3
            // A9.
            EXPECT_EQ(juce::String::fromUTF8(value.data(), int(value.size())), list.getAllValues()[i]) << key;
        }
        // The reader's list still looks keys up ignoring case.
        EXPECT_TRUE(list.getIgnoresCase());
    }
    // What the reader refuses, the header read refuses.
    for (const std::string& bytes : { std::string("RIFF\x04\0\0\0WAVE", 12), riff(data), std::string(100, 'x') })
    {
        // The first input is built with an explicit length of 12, since its zero bytes would
        // otherwise end the string early. The others are a file without a format chunk and one
        // that is not RIFF at all.
        juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
        EXPECT_FALSE(kelm::readWavHeader(in).has_value());
        EXPECT_EQ(openBytes(bytes), nullptr);
    }
}

// Each bad file opens or is refused at once; opening and reading it sizes
// nothing from a length the file does not hold: no allocation, and not all
// of them together, go much beyond the file's size (the framework's reader
// callocs 4 GiB for the first file).
TEST(WavAudioFormat, BadFilesAreBoundedAndNeverHang)
{
    const auto data = chunk("data", std::string(400, '\x11')); // 100 frames
    // The chunk declares nearly 4 GiB and 2^32 - 1 points but brings 20. The file is then filled
    // with zeros up to 1024 bytes, and those 88 bytes read as three more points, hence the 23
    // expected below.
    std::string oneKiB = riff(pcmFormat() + data + chunkDeclaring("cue ", 0xFFFFFFF0u, cueBody(0xFFFFFFFFu, 20)));
    oneKiB += std::string(1024 - oneKiB.size(), '\0');
    // Each empty chunk is just its 8-byte header, so this makes 8 MB of chunks to step over.
    std::string chunksGalore;
    for (int i = 0; i < 1'000'000; ++i)
        chunksGalore += chunk("JUNK", "");
    // Writes the form whose 32-bit RIFF size is all ones, with the real sizes in the ds64 chunk
    // that must come first. The data size is a parameter so that a case can claim far more than it
    // holds.
    const auto rf64 = [&](const std::string& chunks, std::uint64_t dataSize) {
        return "RF64" + le32(0xFFFFFFFFu) + "WAVE" + chunk("ds64", le64(1 << 30) + le64(dataSize) + le64(0) + le32(0))
               + chunks;
    };
    // Builds formats that pcmFormat is not meant for, such as zero channels or a rate of zero.
    const auto fmt = [](std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
        return chunk("fmt ", fmtBody(tag, channels, rate, bits));
    };

    // A case without a key checks only the length, or the refusal. Where a key is given, its value
    // must follow from the bytes present and not from the declared lengths.
    struct Case
    {
        const char* name;
        std::string bytes;
        std::int64_t frames; // -1: refused
        const char* key = nullptr;
        const char* expected = nullptr;
    };
    // Frames are counted from the bytes that exist, four to a frame: 1001 bytes give 250 frames
    // with one byte left over, and 40 bytes give 10, even where the chunk or ds64 declares far
    // more. The million empty chunks are expected to be refused although a valid format follows
    // them, so the walk has to give up at some point.
    const Case cases[] = {
        // The chunk's 572 bytes hold (572 - 4) / 24 points.
        { "cue length 0xFFFFFFF0 in a 1 KiB file", oneKiB, 100, "NumCuePoints", "23" },
        { "RIFF size past the end", riffDeclaring(0x7FFFFFF0u, pcmFormat() + data), 100 },
        { "RIFF size 0, as a streaming writer leaves it", riffDeclaring(0, pcmFormat() + data), 100 },
        { "missing pad byte after an odd chunk", riff(chunk("JUNK", "abc", false) + pcmFormat() + data), 100 },
        { "missing pad byte after iXML", riff(pcmFormat() + chunk("iXML", "<x/>a", false) + data), 100, "IXML",
          "<x/>a" },
        { "truncated data", riff(pcmFormat() + chunkDeclaring("data", 4000, std::string(1001, '\0'))), 250 },
        { "data size 0xFFFFFFFF", riff(pcmFormat() + chunkDeclaring("data", 0xFFFFFFFFu, std::string(40, '\0'))), 10 },
        { "2^31 cue points", riff(pcmFormat() + data + chunk("cue ", cueBody(0x80000000u, 3))), 100, "NumCuePoints",
          "3" },
        { "0 bytes", "", -1 },
        { "RIFF header only", riff(""), -1 },
        { "not RIFF", "ID3\x04" + std::string(100, '\0'), -1 },
        { "no format", riff(data), -1 },
        { "format after data", riff(data + pcmFormat()), 100 },
        { "format of 12 bytes", riff(chunk("fmt ", fmtBody(1, 2, 48000, 16).substr(0, 12)) + data), -1 },
        { "12-bit samples", riff(fmt(1, 2, 48000, 12) + data), -1 },
        { "0 channels", riff(fmt(1, 0, 48000, 16) + data), -1 },
        { "65535 channels", riff(fmt(1, 65535, 48000, 16) + data), -1 },
        { "rate 0", riff(fmt(1, 2, 0, 16) + data), -1 },
        { "MPEG audio in WAV", riff(fmt(0x55, 2, 48000, 16) + data), -1 },
        { "extensible format without its extension", riff(fmt(0xFFFE, 2, 48000, 16) + data), -1 },
        { "a million empty chunks before the format", riff(chunksGalore + pcmFormat() + data), -1 },
        { "label running past the end",
          riff(pcmFormat() + data + chunkDeclaring("LIST", 1000, "adtl" + chunkDeclaring("labl", 900, le32(1) + "Us"))),
          100, "CueLabel0Text", "Us" },
        { "label shorter than its identifier", riff(pcmFormat() + data + chunk("LIST", "adtl" + chunk("labl", "ab"))),
          100, "NumCueLabels", "<absent>" },
        { "bext of 10 bytes", riff(pcmFormat() + chunk("bext", "0123456789") + data), 100, "bwav time reference", "0" },
        { "bext length past the end", riff(pcmFormat() + data + chunkDeclaring("bext", 0xFFFFFF00u, "d")), 100,
          "bwav description", "d" },
        { "RF64 with its data size past the end",
          rf64(pcmFormat() + chunkDeclaring("data", 0xFFFFFFFFu, std::string(40, '\0')), 1ull << 40), 10 },
        { "RF64 without ds64",
          "RF64" + le32(0xFFFFFFFFu) + "WAVE" + pcmFormat()
              + chunkDeclaring("data", 0xFFFFFFFFu, std::string(40, '\0')),
          10 },
    };

    testing_support::TempFolder temp;
    kelm::WavAudioFormat wav;
    for (const auto& c : cases)
    {
        const juce::File file(temp.file("bad.wav"));
        ASSERT_TRUE(file.replaceWithData(c.bytes.data(), c.bytes.size())) << c.name;
        // The clock and the counters start after the file has been written, so the test's own
        // preparation is not counted against the reader.
        const auto started = std::chrono::steady_clock::now();
        const auto allocatedBefore = testing_support::allocatedBytes();
        testing_support::resetLargestAllocation();
        Reader reader(wav.createReaderFor(file.createInputStream().release(), true));
        // Reading is part of the measurement, because a wrong length might only turn into a large
        // buffer at this point. The buffer that readAll makes is counted as well.
        if (reader != nullptr)
            readAll(*reader);
        // The margins cover stream buffers and small objects. For the 1 KiB file no single
        // allocation may exceed 1024 + 32768 = 33792 bytes, and the sum may not exceed 1024 +
        // 131072 = 132096. The sum catches many small allocations that the first limit would let
        // through.
        EXPECT_LE(testing_support::largestAllocation(), c.bytes.size() + (32u << 10)) << c.name;
        EXPECT_LE(testing_support::allocatedBytes() - allocatedBefore, c.bytes.size() + (128u << 10)) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.name;
        // The limits above apply to refused files too; only the checks that need a reader are
        // skipped for them.
        if (c.frames < 0)
        {
            EXPECT_EQ(reader, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(reader, nullptr) << c.name;
        EXPECT_EQ(reader->lengthInSamples, c.frames) << c.name;
        if (c.key != nullptr)
        {
            EXPECT_EQ(value(reader, c.key), c.expected) << c.name;
        }
    }
}

TEST(WavAudioFormat, SamplesOfDataCutShortAfterOpeningReadAsSilence)
{
    // Mono at 16 bits, so each sample is two bytes and the data chunk six.
    const auto file = riff(pcmFormat(1, 48000, 16) + chunk("data", le16(1000) + le16(2000) + le16(3000)));
    // The stream shrinks under the reader: a file truncated while open.
    struct Shrinking : juce::MemoryInputStream
    {
        using juce::MemoryInputStream::MemoryInputStream;
        // Caps what a single call may return, while the stream still reports its full length, so
        // the reader's idea of the length stays at three frames.
        int read(void* dest, int n) override { return juce::MemoryInputStream::read(dest, std::min(n, cut)); }
        // Large enough to leave reading untouched while the file is being opened.
        int cut = 1 << 30;
    };
    // The plain pointer is kept beside the reader, which owns the stream, so that the cap can be
    // lowered later. It is valid only as long as the reader lives.
    auto* stream = new Shrinking(file.data(), file.size(), true);
    kelm::WavAudioFormat wav;
    Reader reader(wav.createReaderFor(stream, true));
    ASSERT_NE(reader, nullptr);
    // Set after opening, since the header must be read whole first. Two bytes are exactly one
    // sample.
    stream->cut = 2;
    // Filled with -1 so that a sample the reader leaves untouched can be told from one it has set
    // to silence.
    int samples[3] = { -1, -1, -1 };
    int* channels[] = { samples, nullptr };
    // The read is expected to succeed although two samples are missing: they come back as zeros
    // and not as an error.
    ASSERT_TRUE(reader->read(channels, 1, 0, 3, false));
    // 16-bit samples sit in the upper half of the word, so 1000 reads as 1000 * 65536 = 65536000.
    EXPECT_EQ(samples[0], 1000 << 16);
    EXPECT_EQ(samples[1], 0);
    EXPECT_EQ(samples[2], 0);
}

// A source with the header's bytes followed by zeros, as large as needed.
class HeaderThenZeros final : public wavchunks::ByteSource
{
public:
    HeaderThenZeros(std::vector<std::uint8_t> h, std::uint64_t dataBytes)
        : head(std::move(h)), total(head.size() + dataBytes)
    {
    }
    std::uint64_t size() override { return total; }
    // Follows the contract of a short read: nothing at or past the end, and fewer bytes than asked
    // when the end is near.
    std::size_t read(std::uint64_t offset, void* into, std::size_t count) override
    {
        if (offset >= total)
            return 0;
        // The minimum is taken in 64 bits before narrowing, since the bytes left can be more than
        // 32 bits can count.
        count = std::size_t(std::min<std::uint64_t>(count, total - offset));
        auto* out = static_cast<std::uint8_t*>(into);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = offset + i < head.size() ? head[std::size_t(offset + i)] : 0;
        return count;
    }

private:
    // Must stay declared before the total. Members are initialised in this order, and the total is
    // computed from the size of this vector after the bytes have been moved into it.
    std::vector<std::uint8_t> head;
    std::uint64_t total;
};

TEST(WavChunks, HeaderTurnsRf64WhereTheRiffSizePassesThirtyTwoBits)
{
    const wavchunks::Format format { 2, 48000, 24 };
    wavchunks::HeaderParts parts;
    parts.hasBext = true;
    parts.bext.timeReference = 1728000000;
    parts.cues.push_back({ 1, 0, 0x61746164, 0, 0, 4800 });
    // The header's length depends on the format and the metadata but not on the data size, so it
    // can be measured with no data at all. The loop checks that this holds for the RF64 form too.
    const auto headerBytes = wavchunks::header(format, parts, 0, 0).size();
    // The RIFF size counts everything after its own 8 bytes, so this is the most data whose size
    // still fits 32 bits. With a header of 1000 bytes it would be 4294967295 - 992 = 4294966303.
    const std::uint64_t largestRiff = 0xFFFFFFFFu - (headerBytes - 8);
    // An odd data length would need a pad byte and so pass the limit, which is why the last RIFF
    // case is rounded down to an even number: 4294966302 in that example, with 4294966304 the
    // first to need RF64.
    for (const auto& [dataBytes, rf64] :
         std::vector<std::pair<std::uint64_t, bool>> { { 0, false },
                                                       { largestRiff - (largestRiff & 1), false },
                                                       { largestRiff + 1, true },
                                                       { 6ull << 30, true } })
    {
        // Rounded down: the limit cases need not be a multiple of the 6 bytes a frame takes, and
        // the walk must round in the same way.
        const std::uint64_t frames = dataBytes / 6;
        auto h = wavchunks::header(format, parts, dataBytes, frames);
        // Equal length in both forms is what lets a header be replaced in place once the final
        // size is known, without moving the samples.
        ASSERT_EQ(h.size(), headerBytes) << dataBytes;
        EXPECT_EQ(std::string(h.begin(), h.begin() + 4), rf64 ? "RF64" : "RIFF") << dataBytes;
        // Takes the header's bytes away, so the checks on them have to come before this line.
        HeaderThenZeros source(std::move(h), dataBytes);
        const auto layout = wavchunks::walk(source);
        EXPECT_EQ(layout.status, wavchunks::Status::ok) << dataBytes;
        EXPECT_EQ(layout.rf64, rf64) << dataBytes;
        EXPECT_EQ(layout.frames, frames) << dataBytes;
        EXPECT_EQ(layout.dataOffset, headerBytes) << dataBytes;
        // Looks for the exact pair of key and value in the walk's list, where the spelling of the
        // key counts.
        const auto has = [&](const char* key, const char* v) {
            return std::find(layout.metadata.begin(), layout.metadata.end(),
                             std::pair<std::string, std::string>(key, v))
                   != layout.metadata.end();
        };
        EXPECT_TRUE(has("bwav time reference", "1728000000")) << dataBytes;
        EXPECT_TRUE(has("Cue0Offset", "4800")) << dataBytes;
    }
}

// A flush rewrites the header with the sizes so far and leaves the samples
// where they are, also after an odd number of bytes.
TEST(WavAudioFormat, FlushMidwayKeepsTheSamplesInPlace)
{
    juce::MemoryBlock block;
    kelm::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::MemoryOutputStream(block, false), 48000, 1, 24, {}, 0));
    ASSERT_NE(writer, nullptr);
    // The low bytes are zero, so the values pass through 24 bits unchanged and can be compared
    // exactly.
    const int first[] = { 0x10000000 };
    const int rest[] = { 0x20000000, 0x30000000 };
    const int* p1[] = { first, nullptr };
    const int* p2[] = { rest, nullptr };
    ASSERT_TRUE(writer->write(p1, 1));
    // One mono frame of 24 bits is 3 bytes, so the flush happens at an odd length. If a pad byte
    // stayed between this frame and the next, all later samples would be read one byte off.
    ASSERT_TRUE(writer->flush());
    // Copied at once, because the block goes on changing with the writes that follow.
    const std::string flushed(static_cast<const char*>(block.getData()), block.getSize());
    ASSERT_TRUE(writer->write(p2, 2));
    writer.reset();
    const std::string closed(static_cast<const char*>(block.getData()), block.getSize());
    // Three frames are 9 bytes of data, so the finished file needs a pad byte to come out even.
    EXPECT_EQ(closed.size() % 2, 0u);

    // The flushed copy must already be a valid file of one frame, and the closed one must hold all
    // three in order.
    for (const auto& [file, frames] : { std::pair { flushed, 1 }, std::pair { closed, 3 } })
    {
        const auto reader = openBytes(file);
        ASSERT_NE(reader, nullptr);
        ASSERT_EQ(reader->lengthInSamples, frames);
        int samples[3] = {};
        int* channels[] = { samples, nullptr };
        ASSERT_TRUE(reader->read(channels, 1, 0, frames, false));
        const int expected[] = { 0x10000000, 0x20000000, 0x30000000 };
        for (int i = 0; i < frames; ++i)
            EXPECT_EQ(samples[i], expected[i]) << frames << " " << i;
    }
}

TEST(WavAudioFormat, RefusesFormatsItCannotWriteAndLeavesTheStreamWithTheCaller)
{
    kelm::WavAudioFormat wav;
    // The last rate, 5e9, is more than the 4294967295 that the header's 32-bit rate field can
    // hold. The other rows are a depth of 12 bits, zero and 300 channels, and rates of zero and
    // below.
    for (const auto& [rate, channels, bits] : std::vector<std::tuple<double, unsigned, int>> {
             { 48000, 2, 12 }, { 48000, 0, 16 }, { 48000, 300, 16 }, { 0, 2, 16 }, { -1, 2, 16 }, { 5e9, 2, 16 } })
    {
        // The stream lives on the stack, so a refusal that deleted it would crash here. This is
        // the rule the other tests build on when they release their stream only after the writer
        // exists.
        juce::MemoryOutputStream stream;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(&stream, rate, channels, bits, {}, 0));
        EXPECT_EQ(writer, nullptr) << rate << " " << channels << " " << bits;
        if (writer != nullptr)
            writer.release(); // it would delete the stream on the stack
    }
}

// Counts from the metadata are bounded by the entries there: a writer never
// sizes a chunk from a number alone.
TEST(WavChunks, MetadataCountsAreBoundedByTheEntries)
{
    // Three metadata entries allow at most three points and three labels, whatever the counts say.
    // The first key is in lower case, so the lookup has to ignore case for the count to be seen at
    // all.
    const auto parts = wavchunks::partsFromMetadata(
        { { "numcuepoints", "2147483648" }, { "Cue0Offset", "7" }, { "NumCueLabels", "4000000000" } });
    EXPECT_EQ(parts.cues.size(), 3u);
    // The entry that does exist still reaches its point; the others were not given and exist only
    // because of the count.
    EXPECT_EQ(parts.cues[0].offset, 7u);
    EXPECT_EQ(parts.labels.size(), 3u);
}

} // namespace
