/*
 * Checks the reading of cue points, dropout ranges and Broadcast Wave values from recordings, and
 * the formatting of dates, durations, plain text and call peer names. Most of the file-reading
 * tests share a fixture that writes small text files into a temporary folder and registers a fake
 * audio format, whose reader turns those lines into metadata; the functions under test then see
 * that metadata through the format manager as with real audio. Another test writes real WAV files
 * instead and compares a read by path with a read from the header. The larger tests are tables of
 * cases run by a loop at their end, which adds the case's label or input to a failure message.
 */
#include "audio/formats/RecordingMetadata.h"
#include "audio/formats/WavAudioFormat.h"
#include "platform/desktop/DateFormat.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload and the next stand in
// the global namespace beside the record types; inside the anonymous namespace below they would
// not be found. The start flag is tested first and wins if both flags are set.
void PrintTo(const RecordingCue& cue, std::ostream* os)
{
    *os << (cue.isStart ? "start" : cue.isDropout ? "dropout" : "marker") << "@" << cue.position;
}

// Both ends are printed as inclusive positions: a range made by a single dropout at 5000 shows as
// [5000, 5000], not as an empty range.
void PrintTo(const DropoutRange& range, std::ostream* os)
{
    *os << "[" << range.start << ", " << range.end << "]";
}

namespace {

using Metadata = std::vector<std::pair<std::string, std::string>>;

// A stand-in for the recording formats: a "file" is text, "rate length" on
// its first line and then one "key<TAB>value" a line, which the reader hands
// out as its metadata, as the real readers hand out what they parse.
class MetadataReader : public juce::AudioFormatReader
{
public:
    // The base class takes ownership of the stream and deletes it with the reader. The text has
    // already been read from that stream by the format, so the constructor parses the string and
    // leaves the stream alone.
    MetadataReader(juce::InputStream* in, const juce::String& text) : juce::AudioFormatReader(in, "metadata text")
    {
        auto lines = juce::StringArray::fromLines(text);
        // The first line "48000 96000" gives a rate of 48000 and a length of 96000. Zero and
        // negative numbers are kept as they are, since some cases depend on them.
        const auto head = juce::StringArray::fromTokens(lines[0], " ", "");
        sampleRate = head[0].getDoubleValue();
        lengthInSamples = head[1].getLargeIntValue();
        numChannels = 1;
        bitsPerSample = 16;
        // Starts after the head line. Lines without a tab are skipped, so the space padding of a
        // sized file adds no keys. The split is at the first tab, and a later line with the same
        // key replaces the earlier value.
        for (int i = 1; i < lines.size(); ++i)
            if (lines[i].containsChar('\t'))
                metadataValues.set(lines[i].upToFirstOccurrenceOf("\t", false, false),
                                   lines[i].fromFirstOccurrenceOf("\t", false, false));
    }

    // Delivers silence. A null channel pointer means that the caller does not want that channel,
    // so it has to be skipped before the fill.
    bool readSamples(int* const* dest, int channels, int offset, juce::int64, int samples) override
    {
        for (int c = 0; c < channels; ++c)
            if (dest[c] != nullptr)
                std::fill(dest[c] + offset, dest[c] + offset + samples, 0);
        return true;
    }
};

// Claims several extensions at once so that the code under test has to tell the recording types
// apart by file name: every one of them opens with the same reader.
class MetadataFormat : public juce::AudioFormat
{
public:
    MetadataFormat() : juce::AudioFormat("metadata text", ".wav .ugg .egg .mp3") {}
    juce::Array<int> getPossibleSampleRates() override { return { 48000 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 16 }; }
    bool canDoStereo() override { return false; }
    bool canDoMono() override { return true; }
    // Follows JUCE's ownership contract. On success the new reader owns the stream; on failure the
    // stream is deleted here if the caller asked for it, and otherwise stays with the caller.
    juce::AudioFormatReader* createReaderFor(juce::InputStream* in, bool deleteIfFails) override
    {
        const auto text = in->readEntireStreamAsString();
        // The word that the fixture puts in front of the head line makes opening fail, which gives
        // a file that exists but has no reader.
        if (!text.startsWith("unreadable"))
            return new MetadataReader(in, text);
        if (deleteIfFails)
            delete in;
        return nullptr;
    }
    // Writing is not supported: the fixture makes its files as plain text, without a writer.
    juce::AudioFormatWriter* createWriterFor(juce::OutputStream*, double, unsigned int, int,
                                             const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
    using juce::AudioFormat::createWriterFor;
};

// Filled by position in the case tables, so the order of the fields matters: { "b.WAV", s48, 0,
// {}, 0, true } is an unreadable file with no metadata and no padding. New fields belong at the
// end.
struct FakeFile
{
    // Left empty, the name stands for the temporary folder itself, which gives the tests a path
    // that exists but is no file.
    std::string name;
    double rate = 48000;
    juce::int64 length = 0;
    Metadata metadata;
    // Matters for the constant form of cue lists, whose count is limited by the bytes of the file
    // at 24 a point: 72 bytes allow 3 points.
    juce::int64 size = 0; // padded to at least this many bytes
    bool unreadable = false;
};

// Metadata of WAV cue points: (offset, identifier) each.
Metadata wavCues(const std::vector<std::pair<juce::int64, juce::int64>>& points)
{
    // The count is written even for an empty list, so wavCues({}) tests a count of 0, while empty
    // metadata tests a count that is absent.
    Metadata m { { "NumCuePoints", std::to_string(points.size()) }, { "ConstantDropCues", "0" } };
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // The point { 2000, dropoutBit | 2 } in second place becomes Cue1Identifier 2147483650,
        // Cue1Order 1 and Cue1Offset 2000.
        const auto prefix = "Cue" + std::to_string(i);
        m.push_back({ prefix + "Identifier", std::to_string(points[i].second) });
        m.push_back({ prefix + "Order", std::to_string(i) });
        m.push_back({ prefix + "Offset", std::to_string(points[i].first) });
    }
    return m;
}

// Metadata of an EGG marker table: (offset, label) each.
Metadata eggCues(const std::vector<std::pair<juce::int64, std::string>>& points)
{
    // Unlike the WAV helper, this writes no ConstantDropCues key, and the identifiers carry no
    // dropout bit: the kind of a point is in its label alone.
    Metadata m { { "NumCuePoints", std::to_string(points.size()) } };
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto prefix = "Cue" + std::to_string(i);
        m.push_back({ prefix + "Identifier", std::to_string(i + 1) });
        m.push_back({ prefix + "Order", std::to_string(i) });
        m.push_back({ prefix + "Offset", std::to_string(points[i].first) });
    }
    m.push_back({ "NumCueLabels", std::to_string(points.size()) });
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // A label refers to its point by identifier, counted from 1, while the key names count
        // from 0. The second point { 200, "Dropout" } has Cue1Identifier 2, CueLabel1Identifier 2
        // and CueLabel1Text "Dropout".
        m.push_back({ "CueLabel" + std::to_string(i) + "Identifier", std::to_string(i + 1) });
        m.push_back({ "CueLabel" + std::to_string(i) + "Text", points[i].second });
    }
    return m;
}

// Bit 31 of a WAV cue identifier marks a dropout. Held in 64 bits it stays positive, so it is
// written to the metadata as 2147483648 rather than as a negative number.
constexpr juce::int64 dropoutBit = 0x80000000;
constexpr double s48 = 48000.0;

// The entry for the beginning of the whole recording. It is neither marker nor dropout and sits at
// position 0, however many parts are read.
RecordingCue start()
{
    return { true, false, 0.0 };
}
RecordingCue marker(double position)
{
    return { false, false, position };
}
RecordingCue dropout(double position)
{
    return { false, true, position };
}

class RecordingCuesTest : public ::testing::Test
{
protected:
    // The manager takes ownership of the format, so it is not deleted here. The second argument
    // makes it the default format.
    RecordingCuesTest() { formats.registerFormat(new MetadataFormat(), true); }

    // Turns a description into the text that MetadataReader parses and returns the path of the
    // written file. Keys and values must hold no line breaks, as each pair takes one line.
    juce::String write(const FakeFile& f)
    {
        std::string text = (f.unreadable ? "unreadable " : "") + juce::String(f.rate).toStdString() + " "
                           + std::to_string(f.length) + "\n";
        for (const auto& [key, value] : f.metadata)
            text += key + "\t" + value + "\n";
        // Padding goes behind the last line break and contains no tab, so it changes the size of
        // the file without changing its metadata. Text that is already long enough is left as it
        // is.
        if (static_cast<juce::int64>(text.size()) < f.size)
            text.append(static_cast<std::size_t>(f.size) - text.size(), ' ');
        testing_support::writeWhole(folder.file(f.name), text);
        return folder.file(f.name);
    }

    // Writes the files in the given order and reads them as the parts of one recording. That order
    // decides the positions, because a part's cues are placed after the lengths of the parts
    // before it.
    RecordingCueInfo read(const std::vector<FakeFile>& files, double rate, bool addStartCue)
    {
        juce::StringArray paths;
        for (const auto& f : files)
            paths.add(f.name.empty() ? juce::String(folder.path()) : write(f));
        RecordingCueInfo info;
        // The rate is an input that has to be set before the call: positions are given at this
        // rate, and 0 asks for the rate of the first file.
        info.sampleRate = rate;
        ReadRecordingCues(paths, info, formats, addStartCue);
        return info;
    }

    // GoogleTest builds a new fixture for every test, so files do not carry over from one test to
    // another. Cases within one test do share the folder.
    testing_support::TempFolder folder;
    juce::AudioFormatManager formats;
};

TEST_F(RecordingCuesTest, CasesOfOneRecording)
{
    // The constant form: only the last of 5000 points is listed, as entry 1.
    std::vector<RecordingCue> constant5000(5000);
    // The other 4999 entries stay default cues at position 0. No start entry is expected in this
    // list, although the case asks for one.
    constant5000[1] = dropout(2400000);
    // The identifier is the dropout bit plus 4999, 2147483648 + 4999, so it belongs to the last of
    // the 5000 points even though its keys say Cue1.
    Metadata constantMetadata { { "NumCuePoints", "5000" },
                                { "ConstantDropCues", "1" },
                                { "Cue1Identifier", "2147488647" },
                                { "Cue1Order", "4999" },
                                { "Cue1Offset", "2400000" } };
    // The factor is 0.91875, which takes 48000 to about 44100 and 480000 to about 441000. The
    // expected positions are products with this factor rather than rounded literals, since the
    // results are compared for equality.
    const double to441 = 44100.0 / 48000.0;
    // A good first part for the cases whose second part ends the read. Its dropout at 2000 would
    // give the range [2000, 2000] if the read reached its end, so the empty ranges expected there
    // show that ranges are left out after an early end.
    const FakeFile firstPart { "first.WAV", s48, 480000, wavCues({ { 1000, 1 }, { 2000, dropoutBit | 2 } }) };

    struct Case
    {
        const char* what;
        // Each part shifts the next by its length: after a first part of 1000 frames, a marker at
        // 20 in the second is expected at 1020. A part with rate 0 or a negative length shifts
        // nothing.
        std::vector<FakeFile> files;
        // With 0 the first file's rate applies. In that case the first part has 44100 frames at
        // 44100, so the marker at 20 in the second part lands at 44120 without rescaling.
        double rate;
        // Asking for the start entry is not enough to get one: a recording whose cues are all
        // dropouts, or that has no cues, is expected without it.
        bool addStartCue;
        std::vector<RecordingCue> cues;
        // Dropouts up to 10 s apart form one range, and the gap is measured from the previous
        // dropout, not from the start of the range. At 48000, the positions 480000, 720000 and
        // 1200000 merge, although the last is 15 s after the first. A gap of 480000 frames still
        // merges, while 480005 starts a new range.
        std::vector<DropoutRange> dropouts;
        // Stays false unless a case sets it, so the ordinary cases also check that the flag is not
        // raised by accident.
        bool constant = false;
    };
    // Some expected numbers come from the limits of their types. An offset of -1 is read as
    // unsigned 32-bit and becomes 4294967295. Two lengths of the largest 64-bit value add up to
    // that value instead of wrapping to a negative one, and the 10 added to it is lost in
    // rounding, as doubles near 2^63 are more than 10 apart. In the last case "cue1offset" is not
    // matched, so the second marker is at 0.
    const Case cases[] = {
        { "no cue points", { { "a.WAV", s48, 48000, wavCues({}) } }, s48, true, {}, {} },
        { "no cue keys at all", { { "a.WAV", s48, 48000, {} } }, s48, false, {}, {} },
        { "only dropouts: no start entry",
          { { "a.WAV", s48, 48000, wavCues({ { 100, dropoutBit }, { 200, dropoutBit | 7 } }) } },
          s48,
          true,
          { dropout(100), dropout(200) },
          { { 100, 200 } } },
        { "one marker with the start entry",
          { { "a.WAV", s48, 96000, wavCues({ { 48000, 1 } }) } },
          s48,
          true,
          { start(), marker(48000) },
          {} },
        { "one marker without the start entry",
          { { "a.WAV", s48, 96000, wavCues({ { 48000, 1 } }) } },
          s48,
          false,
          { marker(48000) },
          {} },
        { "dropouts at 10, 15, 25 s merge",
          { { "a.WAV", s48, 0, wavCues({ { 480000, dropoutBit }, { 720000, dropoutBit }, { 1200000, dropoutBit } }) } },
          s48,
          false,
          { dropout(480000), dropout(720000), dropout(1200000) },
          { { 480000, 1200000 } } },
        { "dropouts exactly 10 s apart merge",
          { { "a.WAV", s48, 0, wavCues({ { 480000, dropoutBit }, { 960000, dropoutBit } }) } },
          s48,
          false,
          { dropout(480000), dropout(960000) },
          { { 480000, 960000 } } },
        { "dropouts at 10 s and 20.0001 s stay apart",
          { { "a.WAV", s48, 0, wavCues({ { 480000, dropoutBit }, { 960005, dropoutBit } }) } },
          s48,
          false,
          { dropout(480000), dropout(960005) },
          { { 480000, 480000 }, { 960005, 960005 } } },
        { "a single dropout",
          { { "a.WAV", s48, 0, wavCues({ { 5000, dropoutBit } }) } },
          s48,
          true,
          { dropout(5000) },
          { { 5000, 5000 } } },
        { "EGG: the label decides, not bit 31",
          { { "PEA00001.EGG", s48, 0,
              eggCues({ { 100, "User" }, { 200, "Dropout" }, { 300, "dropout" }, { 400, "Other" } }) } },
          s48,
          false,
          { marker(100), dropout(200), dropout(300), marker(400) },
          { { 200, 300 } } },
        { "EGG: bit 31 of an identifier is no dropout",
          { { "PEA00001.EGG",
              s48,
              0,
              { { "NumCuePoints", "1" }, { "Cue0Identifier", "2147483649" }, { "Cue0Offset", "100" } } } },
          s48,
          false,
          { marker(100) },
          {} },
        { "UGG: no cue keys", { { "REC00001.UGG", s48, 480000, {} } }, s48, true, {}, {} },
        { "rescaled to 44100",
          { { "a.WAV", s48, 0, wavCues({ { 48000, 1 }, { 480000, dropoutBit }, { 720000, dropoutBit } }) } },
          44100,
          true,
          { start(), marker(to441 * 48000), dropout(to441 * 480000), dropout(to441 * 720000) },
          { { to441 * 480000, to441 * 720000 } } },
        { "offsets are unsigned 32-bit",
          { { "a.WAV", s48, 0, { { "NumCuePoints", "2" }, { "Cue0Offset", "4294967295" }, { "Cue1Offset", "-1" } } } },
          s48,
          false,
          { marker(4294967295.0), marker(4294967295.0) },
          {} },
        { "constant form of 5000",
          { { "a.WAV", s48, 0, constantMetadata, 5000 * 24 } },
          s48,
          true,
          constant5000,
          { { 0, 2400000 } },
          true },
        { ".wav and .Wav read like .WAV",
          { { "a.wav", s48, 1000, wavCues({ { 10, 1 } }) }, { "b.Wav", s48, 1000, wavCues({ { 20, 1 } }) } },
          s48,
          false,
          { marker(10), marker(1020) },
          {} },
        { ".ugg ends the read: earlier cues stay, no ranges",
          { firstPart, { "b.ugg", s48, 1000, wavCues({ { 20, 1 } }) } },
          s48,
          false,
          { marker(1000), dropout(2000) },
          {} },
        { ".egg ends the read",
          { firstPart, { "b.egg", s48, 1000, eggCues({ { 20, "User" } }) } },
          s48,
          false,
          { marker(1000), dropout(2000) },
          {} },
        { ".MP3 ends the read",
          { firstPart, { "b.MP3", s48, 1000, {} } },
          s48,
          false,
          { marker(1000), dropout(2000) },
          {} },
        { "a folder ends the read",
          { firstPart, { "", s48, 0, {} } },
          s48,
          false,
          { marker(1000), dropout(2000) },
          {} },
        { "an unreadable file ends the read",
          { firstPart, { "b.WAV", s48, 0, {}, 0, true } },
          s48,
          false,
          { marker(1000), dropout(2000) },
          {} },
        { "a file at rate 0 adds nothing, not even its length",
          { { "a.WAV", 0, 480000, wavCues({ { 10, 1 } }) }, { "b.WAV", s48, 1000, wavCues({ { 20, 1 } }) } },
          s48,
          false,
          { marker(20) },
          {} },
        { "target rate 0 takes the first file's",
          { { "a.WAV", 44100, 44100, wavCues({ { 100, 1 } }) }, { "b.WAV", 44100, 1000, wavCues({ { 20, 1 } }) } },
          0,
          false,
          { marker(100), marker(44120) },
          {} },
        { "a negative length counts as 0",
          { { "a.WAV", s48, -480000, wavCues({ { 10, 1 } }) }, { "b.WAV", s48, 1000, wavCues({ { 20, 1 } }) } },
          s48,
          false,
          { marker(10), marker(20) },
          {} },
        { "lengths beyond 63 bits saturate",
          { { "a.WAV", s48, std::numeric_limits<juce::int64>::max(), {} },
            { "b.WAV", s48, std::numeric_limits<juce::int64>::max(), {} },
            { "c.WAV", s48, 0, wavCues({ { 10, 1 } }) } },
          s48,
          false,
          { marker(static_cast<double>(std::numeric_limits<juce::int64>::max()) + 10) },
          {} },
        { "counts are read ignoring case, points exactly",
          { { "a.WAV",
              s48,
              0,
              { { "numcuepoints", "2" }, { "Cue0Offset", "10" }, { "cue1offset", "20" }, { "Cue1Order", "1" } } } },
          s48,
          false,
          { marker(10), marker(0) },
          {} },
    };
    for (const auto& c : cases)
    {
        // The files of a case are written just before they are read. This order is needed because
        // many cases reuse the name a.WAV in the one folder.
        const auto info = read(c.files, c.rate, c.addStartCue);
        EXPECT_EQ(info.cues, c.cues) << c.what;
        EXPECT_EQ(info.dropouts, c.dropouts) << c.what;
        EXPECT_EQ(info.constantDropCues, c.constant) << c.what;
    }
}

// Guards the state that is carried from part to part: the running offset, the last dropout and
// whether a marker has been seen.
TEST_F(RecordingCuesTest, PartsFollowEachOtherWithOneStartEntry)
{
    // Three parts of 10 s: only dropouts, then a marker, then both.
    const auto info = read({ { "REC00001.WAV", s48, 480000, wavCues({ { 1000, dropoutBit } }) },
                             { "REC00002.WAV", s48, 480000, wavCues({ { 500, 1 }, { 470000, dropoutBit } }) },
                             { "REC00003.WAV", s48, 480000, wavCues({ { 2000, dropoutBit }, { 3000, 2 } }) } },
                           s48, true);
    // The second part begins at 480000 and the third at 960000, so 500 becomes 480500, 470000
    // becomes 950000 and 3000 becomes 963000. The start entry comes first even though the first
    // part holds just a dropout: a marker in a later part is enough to bring it in.
    const std::vector<RecordingCue> cues { start(),         dropout(1000),   marker(480500),
                                           dropout(950000), dropout(962000), marker(963000) };
    EXPECT_EQ(info.cues, cues);
    // From 1000 to 950000 is far more than 10 s, so the first dropout stays alone. From 950000 to
    // 962000 is 0.25 s, so a range may run across the border between two parts.
    const std::vector<DropoutRange> dropouts { { 1000, 1000 }, { 950000, 962000 } };
    EXPECT_EQ(info.dropouts, dropouts);

    // The same parts as device recordings: the companions' labels.
    const auto device = read({ { "PEA00001.EGG", s48, 480000, eggCues({ { 1000, "Dropout" } }) },
                               { "PEA00002.EGG", s48, 480000, eggCues({ { 500, "User" }, { 470000, "Dropout" } }) } },
                             s48, true);
    // The same positions as in the WAV parts, now with the kinds taken from the labels: "User"
    // gives the marker at 480500 and "Dropout" the entries at 1000 and 950000.
    const std::vector<RecordingCue> deviceCues { start(), dropout(1000), marker(480500), dropout(950000) };
    EXPECT_EQ(device.cues, deviceCues);
}

TEST_F(RecordingCuesTest, ConstantFormPartsSpanFromTheirStart)
{
    // A constant-form part spans from its own start to its last point; a
    // later dropout within 10 s of that joins the span.
    const Metadata constant { { "NumCuePoints", "3" }, { "ConstantDropCues", "1" }, { "Cue1Offset", "470000" } };
    // The second file is padded to 72 bytes, which is just enough for its 3 points; a smaller file
    // would shorten the expected list.
    const auto info = read({ { "REC00001.WAV", s48, 480000, wavCues({ { 100, 1 } }) },
                             { "REC00002.WAV", s48, 480000, constant, 3 * 24 },
                             { "REC00003.WAV", s48, 480000, wavCues({ { 1000, dropoutBit } }) } },
                           s48, true);
    // The constant part starts at 480000. Its entry 1 is the dropout at 480000 + 470000 = 950000,
    // and entries 0 and 2, which have no keys, become markers at the start of the part.
    const std::vector<RecordingCue> cues { start(),         marker(100),    marker(480000),
                                           dropout(950000), marker(480000), dropout(961000) };
    EXPECT_EQ(info.cues, cues);
    // The span runs from 480000 to 950000. The third part's dropout is at 960000 + 1000 = 961000,
    // or 11000 frames later, and extends the span instead of opening a range of its own.
    const std::vector<DropoutRange> dropouts { { 480000, 961000 } };
    EXPECT_EQ(info.dropouts, dropouts);
    EXPECT_FALSE(info.constantDropCues) << "the last part is an ordinary list";
}

// A file may claim any number of points. The list built from it has to be limited by what the file
// really holds, or a few bytes of metadata could ask for billions of entries.
TEST_F(RecordingCuesTest, CountsFromTheFileAreBounded)
{
    // Appending a digit to the largest signed 64-bit value makes it ten times as large,
    // 92233720368547758070, which fits no 64-bit integer.
    const auto huge = std::to_string(std::numeric_limits<std::int64_t>::max()) + "0";
    struct Case
    {
        const char* what;
        FakeFile file;
        std::vector<RecordingCue> cues;
        std::vector<DropoutRange> dropouts;
        bool constant = false;
    };
    // Two limits are at work. The constant form takes the smaller of the count and the file size
    // divided by 24: 72 bytes give 3 cues and 96 give 4, whatever the count claims. The ordinary
    // form is limited by its keys: with the far index the file has two keys, so two cues at 0 are
    // expected and index 2000000000 is not reached.
    const Case cases[] = {
        { "constant form with 1 point has no entry 1: skipped",
          { "a.WAV", s48, 0, { { "NumCuePoints", "1" }, { "ConstantDropCues", "1" }, { "Cue1Offset", "100" } }, 1000 },
          {},
          {} },
        { "constant form with 0 points",
          { "a.WAV", s48, 0, { { "NumCuePoints", "0" }, { "ConstantDropCues", "1" } }, 1000 },
          {},
          {} },
        { "constant form with a negative count",
          { "a.WAV",
            s48,
            0,
            { { "NumCuePoints", "-5000" }, { "ConstantDropCues", "1" }, { "Cue1Offset", "100" } },
            1000 },
          {},
          {} },
        { "constant form: no more points than the file's bytes hold",
          { "a.WAV",
            s48,
            0,
            { { "NumCuePoints", "2147483648" }, { "ConstantDropCues", "1" }, { "Cue1Offset", "100" } },
            72 },
          { marker(0), dropout(100), marker(0) },
          { { 0, 100 } },
          true },
        { "constant form with a count past 64 bits",
          { "a.WAV", s48, 0, { { "NumCuePoints", huge }, { "ConstantDropCues", "1" }, { "Cue1Offset", "100" } }, 96 },
          { marker(0), dropout(100), marker(0), marker(0) },
          { { 0, 100 } },
          true },
        { "a negative count lists nothing",
          { "a.WAV", s48, 0, { { "NumCuePoints", "-1" }, { "Cue0Offset", "10" } } },
          {},
          {} },
        { "2^31 points with one listed",
          { "a.WAV", s48, 0, { { "NumCuePoints", "2147483648" }, { "Cue0Offset", "10" } } },
          { marker(10) },
          {} },
        { "a count past 64 bits",
          { "a.WAV", s48, 0, { { "NumCuePoints", huge }, { "Cue0Offset", "10" }, { "Cue1Identifier", "2147483648" } } },
          { marker(10), dropout(0) },
          { { 0, 0 } } },
        { "a far index lists no more points than keys",
          { "a.WAV", s48, 0, { { "NumCuePoints", "2147483647" }, { "Cue2000000000Offset", "10" } } },
          { marker(0), marker(0) },
          {} },
    };
    for (const auto& c : cases)
    {
        const auto info = read({ c.file }, s48, false);
        EXPECT_EQ(info.cues, c.cues) << c.what;
        EXPECT_EQ(info.dropouts, c.dropouts) << c.what;
        EXPECT_EQ(info.constantDropCues, c.constant) << c.what;
    }
}

// A caller may reuse a record, so a read has to replace the old cues, ranges and flag instead of
// adding to them. The sample rate is the exception: it is input and stays.
TEST_F(RecordingCuesTest, ReplacesWhatTheRecordHeld)
{
    RecordingCueInfo info;
    info.sampleRate = s48;
    info.cues = { marker(1), marker(2) };
    info.dropouts = { { 1, 2 } };
    info.constantDropCues = true;
    const juce::String path = write({ "a.WAV", s48, 0, wavCues({ { 7, 1 } }) });
    // Uses the overload that takes a pointer and a count, here with a single path.
    ReadRecordingCues(&path, 1, info, formats, false);
    EXPECT_EQ(info.cues, std::vector<RecordingCue> { marker(7) });
    EXPECT_TRUE(info.dropouts.empty());
    EXPECT_FALSE(info.constantDropCues);
    EXPECT_EQ(info.sampleRate, s48);

    // A null pointer is accepted with a count of 0. The cues of the previous read are still
    // cleared, and no start entry appears although it is asked for.
    ReadRecordingCues(nullptr, 0, info, formats, true);
    EXPECT_TRUE(info.cues.empty());
}

TEST_F(RecordingCuesTest, BroadcastWaveValues)
{
    // Mixes what has to be kept with what has to be dropped: a key in other capitals, an empty
    // originator reference, and a cue count that is no Broadcast Wave value.
    const Metadata all { { "IXML", "<BWFXML><PROJECT>p</PROJECT></BWFXML>" },
                         { "bwav description", "d" },
                         { "BWAV Originator", "o" },
                         { "bwav originator ref", "" },
                         { "bwav time reference", "1728000000" },
                         { "bwav coding history", "A=PCM" },
                         { "NumCuePoints", "0" } };
    struct Case
    {
        const char* what;
        FakeFile file;
        bool found;
        // The expected pairs are in output order, because the loop compares them by index.
        Metadata values;
    };
    // "BWAV Originator" is expected back as "bwav originator", so values are found ignoring case
    // but returned under fixed keys. A time reference of "0" counts as a value, while an empty
    // string does not. The name, the rate and the opening of the file are each enough to refuse
    // it, even when all the values are there.
    const Case cases[] = {
        { "every non-empty value, under the reader's keys",
          { "a.WAV", s48, 0, all },
          true,
          { { "IXML", "<BWFXML><PROJECT>p</PROJECT></BWFXML>" },
            { "bwav description", "d" },
            { "bwav originator", "o" },
            { "bwav time reference", "1728000000" },
            { "bwav coding history", "A=PCM" } } },
        { "an empty description and a time reference of 0",
          { "a.wav", s48, 0, { { "bwav description", "" }, { "bwav time reference", "0" } } },
          true,
          { { "bwav time reference", "0" } } },
        { "no bext or iXML values", { "a.Wav", s48, 0, wavCues({ { 1, 1 } }) }, false, {} },
        { "not a WAV name", { "a.mp3", s48, 0, all }, false, {} },
        { "rate 0", { "a.WAV", 0, 0, all }, false, {} },
        { "unreadable", { "a.WAV", s48, 0, all, 0, true }, false, {} },
        { "a folder", { "", 0, 0, {} }, false, {} },
    };
    for (const auto& c : cases)
    {
        juce::StringPairArray values;
        // A leftover entry that has to be gone after every call, also after one that returns
        // false.
        values.set("left", "over");
        const auto path = c.file.name.empty() ? juce::String(folder.path()) : write(c.file);
        EXPECT_EQ(ReadBroadcastWaveInfo(path, values, formats), c.found) << c.what;
        // An assertion rather than an expectation: with a different number of values, the loop
        // below would index past the end of the expected list.
        ASSERT_EQ(values.size(), static_cast<int>(c.values.size())) << c.what;
        for (int i = 0; i < values.size(); ++i)
        {
            EXPECT_EQ(values.getAllKeys()[i], juce::String(c.values[static_cast<std::size_t>(i)].first)) << c.what;
            EXPECT_EQ(values.getAllValues()[i], juce::String(c.values[static_cast<std::size_t>(i)].second)) << c.what;
        }
    }
    juce::StringPairArray values;
    values.set("left", "over");
    // An empty path and a missing file both give false, and the leftover entry is gone when the
    // size is checked after them.
    EXPECT_FALSE(ReadBroadcastWaveInfo({}, values, formats));
    EXPECT_FALSE(ReadBroadcastWaveInfo(folder.file("missing.WAV"), values, formats));
    EXPECT_EQ(values.size(), 0);
}

// A scan that has a file's reader (or, for a WAV file of the program's
// format, its header alone) reads from that what the path's own read gives.
TEST_F(RecordingCuesTest, OneFileReadsTheSameFromItsReader)
{
    // The count key is in lower case and the first point has no identifier, so this covers both
    // the matching of keys and the default for an absent one. Identifier 2147483649 is the dropout
    // bit plus 1.
    const Metadata mixedCase {
        { "numcuepoints", "2" }, { "Cue0Offset", "5" }, { "Cue1Offset", "9" }, { "Cue1Identifier", "2147483649" }
    };
    // Covers every kind of result: ordinary lists, labels, no cues, the constant form, a far
    // index, and files that open but are refused for their name or rate. c.WAV claims 5000 points,
    // but its 2400 bytes allow 100, so a read from the reader has to apply the limit by size as
    // well.
    const FakeFile files[] = {
        { "a.WAV", s48, 96000, wavCues({ { 48000, 1 }, { 60000, dropoutBit }, { 70000, dropoutBit | 3 } }) },
        { "a.wav", 44100, 96000, mixedCase },
        { "PEA00001.EGG", s48, 96000, eggCues({ { 100, "User" }, { 200, "dropout" }, { 300, "Dropout" } }) },
        { "REC00001.UGG", s48, 96000, {} },
        { "c.WAV", s48, 0, { { "NumCuePoints", "5000" }, { "ConstantDropCues", "1" }, { "Cue1Offset", "90" } }, 2400 },
        { "far.WAV", s48, 0, { { "NumCuePoints", "2147483647" }, { "Cue2000000000Offset", "10" } } },
        { "a.mp3", s48, 96000, wavCues({ { 1, 1 } }) },
        { "zero.WAV", 0, 96000, wavCues({ { 1, 1 } }) },
    };
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.name);
        const auto path = write(f);
        const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(path)));
        ASSERT_NE(reader, nullptr);
        // Rate 0 takes over the file's own rate, while 32000 forces a rescale, which turns 48000
        // at 48000 into 32000. One reader serves both rounds, so the first read must not use up
        // its metadata.
        for (const double rate : { 0.0, 32000.0 })
        {
            RecordingCueInfo byPath, byReader;
            byPath.sampleRate = byReader.sampleRate = rate;
            ReadRecordingCues(juce::StringArray(path), byPath, formats, true);
            // The file is passed along with its reader because the metadata alone does not tell
            // the type: a.mp3 opens with cue keys here and must still match the read by path.
            ReadRecordingCues(juce::File(path), *reader, byReader, true);
            EXPECT_EQ(byReader, byPath) << rate;
        }
    }
}

// Runs without the fixture, because its fake format also claims .wav files. Here the real WAV
// format writes and reads the files, so the metadata passes through actual chunks.
TEST(RecordingMetadata, AWavFileReadsTheSameFromItsHeader)
{
    testing_support::TempFolder folder;
    juce::AudioFormatManager formats;
    formats.registerFormat(new kelm::WavAudioFormat(), true);
    const auto wavFile = [&](const std::string& name, const juce::StringPairArray& metadata) {
        const juce::File file(folder.file(name));
        auto stream = file.createOutputStream();
        kelm::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), 48000, 1, 16, metadata, 0));
        // The writer has owned the stream since it was created, so the unique_ptr must let go of
        // it; otherwise the stream would be deleted twice.
        stream.release();
        juce::AudioBuffer<float> silence(1, 9600);
        silence.clear();
        // The writer is destroyed when the lambda returns, which closes the stream before the
        // caller opens the file to read its header.
        writer->writeFromAudioSampleBuffer(silence, 0, silence.getNumSamples());
        return file;
    };
    // Points with every other one a dropout; 900 make the constant form.
    const auto points = [](int count) {
        juce::StringPairArray list;
        list.set("NumCuePoints", juce::String(count));
        for (int i = 0; i < count; ++i)
        {
            // Odd indexes get bit 31: index 0 has identifier 1 and index 1 has 2147483650. The
            // unsigned constant makes the whole expression unsigned, so the text has no minus
            // sign.
            list.set("Cue" + juce::String(i) + "Identifier", juce::String((i + 1) | (i % 2 == 1 ? 0x80000000u : 0u)));
            list.set("Cue" + juce::String(i) + "Offset", juce::String(1000 * (i + 1)));
        }
        return list;
    };
    const auto cues = points(3), constant = points(900);
    juce::StringPairArray bext;
    bext.set("bwav description", "d");
    bext.set("bwav time reference", "4800000");
    bext.set("IXML", "<BWFXML/>");
    // The last two files have no cue points and two of the others no Broadcast Wave values, so
    // both functions are also compared where there is nothing to find.
    for (const auto& [name, metadata] : std::vector<std::pair<std::string, juce::StringPairArray>> {
             { "cues.WAV", cues }, { "constant.wav", constant }, { "bext.WAV", bext }, { "none.WAV", {} } })
    {
        SCOPED_TRACE(name);
        const auto file = wavFile(name, metadata);
        juce::FileInputStream in(file);
        const auto header = kelm::readWavHeader(in);
        // Must stop the test on failure, as the header is dereferenced below.
        ASSERT_TRUE(header.has_value());
        RecordingCueInfo byPath, byHeader;
        // Differs from the 48000 of the files, so the read from the header has to rescale in the
        // same way as the read by path.
        byPath.sampleRate = byHeader.sampleRate = 44100;
        ReadRecordingCues(juce::StringArray(file.getFullPathName()), byPath, formats, true);
        ReadRecordingCues(file, *header, byHeader, true);
        EXPECT_EQ(byHeader, byPath);
        juce::StringPairArray valuesByPath, valuesByHeader;
        EXPECT_EQ(ReadBroadcastWaveInfo(file, *header, valuesByHeader),
                  ReadBroadcastWaveInfo(file.getFullPathName(), valuesByPath, formats));
        EXPECT_EQ(valuesByHeader, valuesByPath);
        // Equality of two StringPairArrays does not depend on the order of their entries, so the
        // order of the keys is checked separately.
        EXPECT_EQ(valuesByHeader.getAllKeys(), valuesByPath.getAllKeys());
    }
}

TEST_F(RecordingCuesTest, BroadcastWaveValuesFromAReader)
{
    const Metadata values { { "IXML", "<x/>" }, { "BWAV Description", "d" }, { "bwav time reference", "7" } };
    // One file that gives values and two that are refused, the first for its name and the second
    // for its rate of 0. For those two, the leftover entry set below has to be cleared to match
    // the empty result by path.
    for (const auto& f : { FakeFile { "a.WAV", s48, 0, values }, FakeFile { "a.mp3", s48, 0, values },
                           FakeFile { "a.wav", 0, 0, values } })
    {
        SCOPED_TRACE(f.name);
        const auto path = write(f);
        const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(path)));
        ASSERT_NE(reader, nullptr);
        juce::StringPairArray byPath, byReader;
        byReader.set("left", "over");
        EXPECT_EQ(ReadBroadcastWaveInfo(juce::File(path), *reader, byReader),
                  ReadBroadcastWaveInfo(path, byPath, formats));
        EXPECT_EQ(byReader, byPath);
        EXPECT_EQ(byReader.getAllKeys(), byPath.getAllKeys());
    }
}

// The juce::String constructor for char pointers is meant for ASCII, so literals with other
// characters have to be converted from UTF-8 explicitly.
juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}

TEST(RecordingDate, FixedLocaleAndZone)
{
    // 2024-05-06 10:00:59.999 UTC: seconds and milliseconds are not shown.
    const juce::Time time(2024, 4, 6, 10, 0, 59, 999, false);
    struct Case
    {
        bool withTime, fullDate;
        const char* locale;
        const char* text;
    };
    // The English texts with a time have a narrow no-break space, U+202F, before AM, not an
    // ordinary one. At 10:00:59.999 they still show 10:00, so the time is cut to the minute and
    // not rounded.
    const Case cases[] = {
        { true, false, "en_US", "5/6/24, 10:00\u202FAM" },
        { true, true, "en_US", "Monday, May 6, 2024 at 10:00\u202FAM" },
        { false, false, "en_US", "5/6/24" },
        { true, false, "de_DE", "06.05.24, 10:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatRecordingDate(time, c.withTime, c.fullDate, c.locale, "UTC"), utf8(c.text)) << c.locale;
}

TEST(RecordingDate, UserLocaleAndSystemZone)
{
    // The variable has to be named: it holds the setting until the end of the test, whereas a
    // temporary would be gone before the date is formatted.
    const testing_support::ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
    const juce::Time time(1714989600000);
    // The system zone differs between machines, so no fixed text can be expected. The result is
    // compared with the platform function, given the locale by name and an empty zone.
    EXPECT_EQ(FormatRecordingDate(time, true, false),
              utf8(platform::formatDate(1714989600000, true, false, "de_DE", {}).c_str()));
}

// A scan formats one date a recording through a formatter it keeps; each
// text is FormatRecordingDate's for that time, locale and zone, also in a
// run of times in one second, across a minute's end and either side of
// 1970.
TEST(RecordingDate, AKeptFormatterGivesEachTextAsFormattedAlone)
{
    // The first two times share a second, and the next two lie on either side of 10:01:00 UTC.
    // 1711846800000 is 01:00 UTC on 31 March 2024, when Europe/Berlin moves to summer time. The
    // values -1 and -999 belong to the second before 1970, which a division rounding toward zero
    // would put into second 0. The repeats and the jump back at the end catch a kept text that is
    // reused wrongly.
    const std::int64_t times[] = { 1714989600000, 1714989600999, 1714989659999, 1714989660000, 1711846799000,
                                   1711846800000, -86400001,     0,             -1,            -999,
                                   0,             4102444800123, 4102444800123, -1 };
    struct Case
    {
        bool withTime, fullDate;
        const char* locale;
        const char* zone;
    };
    // America/St_Johns has an offset that is not a whole number of hours. For the unknown locale
    // and zone no particular text is demanded, just the same one from both ways.
    const Case cases[] = {
        { true, false, "en_US", "UTC" },
        { true, true, "en_US", "UTC" },
        { false, false, "de_DE", "Europe/Berlin" },
        { true, false, "ja_JP", "Asia/Tokyo" },
        { true, false, "en_US", "America/St_Johns" },
        { true, false, "no_such_LOCALE", "Not/AZone" },
    };
    for (const auto& c : cases)
    {
        // Built once per case and kept for all the times, since the test is about state left over
        // from one call to the next.
        const RecordingDateFormatter formatter(c.withTime, c.fullDate, c.locale, c.zone);
        for (const auto ms : times)
            EXPECT_EQ(formatter.format(juce::Time(ms)),
                      FormatRecordingDate(juce::Time(ms), c.withTime, c.fullDate, c.locale, c.zone))
                << c.locale << " " << c.zone << " " << ms;
    }
    // Set before the formatter is built and kept through the loop, so both ways see the same user
    // locale.
    const testing_support::ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
    const RecordingDateFormatter user(true, false);
    for (const auto ms : times)
        EXPECT_EQ(user.format(juce::Time(ms)), FormatRecordingDate(juce::Time(ms), true, false)) << ms;
}

TEST(RecordingDuration, Texts)
{
    struct Case
    {
        // Single precision is part of what is tested: 3599.999f stays below the hour, while
        // 3599.9999f is already 3600 when it reaches the function.
        float seconds;
        bool withTenths, alwaysHours;
        const char* text;
    };
    // Values are cut, not rounded: 75.25 gives 15.2 and 59.99 gives 59.9. Hours appear once there
    // is one, as in 3725 = 3600 + 2 * 60 + 5, or when asked for. Negative values and NaN count as
    // 0. Infinity is held at a limit: its text amounts to 18446744073709551 seconds, the largest
    // unsigned 64-bit number read as milliseconds.
    const Case cases[] = {
        { 75.25f, false, false, "01:15" },
        { 75.25f, true, false, "01:15.2" },
        { 3725.0f, false, false, "1:02:05" },
        { 0.0f, false, true, "0:00:00" },
        { 0.0f, true, false, "00:00.0" },
        { 3599.999f, false, false, "59:59" },
        // In single precision 3599.9999 is 3600 itself.
        { 3599.9999f, false, false, "1:00:00" },
        { 59.99f, true, false, "00:59.9" },
        { 36000.0f, true, true, "10:00:00.0" },
        { -5.0f, true, false, "00:00.0" },
        { std::nanf(""), false, false, "00:00" },
        { std::numeric_limits<float>::infinity(), false, false, "5124095576030:25:51" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDuration(c.seconds, c.withTenths, c.alwaysHours), juce::String(c.text)) << c.seconds;
}

TEST(NonAsciiText, Replaced)
{
    struct Case
    {
        const char* text;
        const char* replacement;
        const char* result;
    };
    // One replacement stands for one character, not for one UTF-8 byte: U+1F3A4 takes four bytes
    // and becomes a single "?". The replacement may be empty or longer than one character. \x7F is
    // the last ASCII code and stays.
    const Case cases[] = {
        { "5/6/24, 10:00\u202FAM", "", "5/6/24, 10:00AM" }, { "5/6/24, 10:00\u202FAM", " ", "5/6/24, 10:00 AM" },
        { "M\u00FCller \U0001F3A4", "?", "M?ller ?" },      { "caf\u00E9", "__", "caf__" },
        { "plain \x7F text", "-", "plain \x7F text" },      { "", "x", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceNonAscii(utf8(c.text), utf8(c.replacement)), utf8(c.result)) << c.text;
}

TEST(CallPeer, ShownName)
{
    struct Case
    {
        const char* json;
        const char* name;
    };
    // A non-empty peername wins; otherwise the URI is shown without its kelm: prefix. The prefix
    // is removed once and in lower case alone, so "kelm:kelm:x" gives "kelm:x" and "KELM:studio"
    // stays whole. JSON that is no object gives an empty name.
    const Case cases[] = {
        { R"({"peername": "", "peeruri": "kelm:studio"})", "studio" },
        { R"({"peeruri": "sip:a"})", "sip:a" },
        { R"({})", "" },
        { R"({"peername": "Anna", "peeruri": "kelm:x"})", "Anna" },
        { R"({"peeruri": "KELM:studio"})", "KELM:studio" },
        { R"({"peeruri": "kelm:kelm:x"})", "kelm:x" },
        { R"({"peeruri": "kelm:"})", "" },
        { R"(["peername"])", "" },
        { R"("kelm:x")", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadCallPeerInfo(juce::JSON::parse(c.json)), juce::String(c.name)) << c.json;
}

} // namespace
