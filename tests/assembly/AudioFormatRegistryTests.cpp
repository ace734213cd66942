/*
 * Checks which audio formats registerOrvaneAudioFormats puts into a juce::AudioFormatManager and
 * how the manager then chooses among them. Each test fills a manager of its own, so none relies on
 * another's registrations. Order is part of what is tested, because the manager goes through its
 * formats in the order they were added. Files and streams made on the spot then show which format
 * really answers: a recording format turns down a bare mark, and WAV data reaches the program's
 * own reader, known by the cue metadata it reports.
 */
#include "assembly/AudioFormatRegistry.h"
#include "audio/formats/WavAudioFormat.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

// The expected table goes by position, so adding or moving a format changes this table and also
// the fixed indices 3 (WAV, here) and 1 (UGG, in the next test).
TEST(AudioFormatRegistry, HoldsTheProgramsFormatsFirstAndWavAsDefault)
{
    juce::AudioFormatManager formats;
    registerOrvaneAudioFormats(formats);
    const std::vector<std::pair<const char*, juce::StringArray>> expected {
        { "MP3 file", { ".mp3" } },        { "UGG file", { ".UGG" } },  { "EGG file", { ".EGG" } },
        { "WAV file", { ".wav", ".bwf" } }, { "AIFF file", { ".aiff", ".aif" } }, { "FLAC file", { ".flac" } },
        { "Ogg-Vorbis file", { ".ogg" } },
    };
    // The count must hold before the loop, which indexes the expected table by the manager's own
    // count.
    ASSERT_EQ(formats.getNumKnownFormats(), static_cast<int>(expected.size()));
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        EXPECT_EQ(formats.getKnownFormat(i)->getFormatName(), expected[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(formats.getKnownFormat(i)->getFileExtensions(), expected[static_cast<std::size_t>(i)].second) << i;
    }
    ASSERT_NE(formats.getDefaultFormat(), nullptr);
    EXPECT_EQ(formats.getDefaultFormat()->getFormatName(), "WAV file");
    // The program's own WAV format, in the framework's place.
    EXPECT_EQ(formats.getDefaultFormat(), formats.getKnownFormat(3));
    // The framework's WAV format bears the name "WAV file" too, so only the type tells the two
    // apart.
    EXPECT_NE(dynamic_cast<kelm::WavAudioFormat*>(formats.getDefaultFormat()), nullptr);
    EXPECT_EQ(formats.findFormatForFileExtension(".wav"), formats.getDefaultFormat());

    // Look-ups by extension ignore case and find the first claimant.
    for (const auto& [extension, name] : std::vector<std::pair<const char*, const char*>> {
             { ".UGG", "UGG file" }, { ".ugg", "UGG file" }, { "EGG", "EGG file" }, { ".mp3", "MP3 file" },
             { ".WAV", "WAV file" }, { ".bwf", "WAV file" }, { ".ogg", "Ogg-Vorbis file" } })
    {
        auto* format = formats.findFormatForFileExtension(extension);
        ASSERT_NE(format, nullptr) << extension;
        EXPECT_EQ(format->getFormatName(), name) << extension;
    }
    EXPECT_EQ(formats.findFormatForFileExtension(".txt"), nullptr);
}

// A recording format opens only what its pages hold, and the program writes
// no device recordings.
TEST(AudioFormatRegistry, DeviceRecordingFormatsRefuseWhatIsNoRecordingAndWriteNone)
{
    juce::AudioFormatManager formats;
    registerOrvaneAudioFormats(formats);
    const auto file = juce::File::createTempFile(".UGG");
    // These four bytes are the mark that opens an Ogg page, with no page behind them, so a format
    // that looked no further than the mark would accept the file.
    file.replaceWithText("OggS");
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    EXPECT_EQ(reader, nullptr);
    juce::MemoryOutputStream out;
    // With no writer made, the stream stays the caller's, so one on the stack will do.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        formats.getKnownFormat(1)->createWriterFor(&out, 48000, 2, 16, {}, 0));
    EXPECT_EQ(writer, nullptr);
    file.deleteFile();
}

// A "cue " chunk of 834 points (20020 bytes) read through the registry shows
// our reader's rule, which the framework's reader does not know.
TEST(AudioFormatRegistry, OpensWavFilesWithTheProgramsOwnReader)
{
    juce::AudioFormatManager formats;
    registerOrvaneAudioFormats(formats);
    juce::StringPairArray cues;
    cues.set("NumCuePoints", "834");
    // Point i has identifier i + 1 and offset 10 * i, so an offset read back tells which point it
    // came from.
    for (int i = 0; i < 834; ++i)
    {
        cues.set("Cue" + juce::String(i) + "Identifier", juce::String(i + 1));
        cues.set("Cue" + juce::String(i) + "Offset", juce::String(10 * i));
    }
    juce::MemoryBlock bytes;
    {
        // The writer owns the stream, and both go at the end of this block. The memory block gets
        // its final size when the stream goes, so the bytes may be used only after that.
        std::unique_ptr<juce::AudioFormatWriter> writer(formats.getDefaultFormat()->createWriterFor(
            new juce::MemoryOutputStream(bytes, false), 48000, 2, 24, cues, 0));
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> silence(2, 9000);
        silence.clear();
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(silence, 0, 9000));
    }
    testing_support::TempFolder temp;
    for (const char* name : { "r.wav", "R.WAV", "r.bwf" })
    {
        const juce::File file(temp.file(name));
        ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
        ASSERT_NE(reader, nullptr) << name;
        EXPECT_EQ(reader->lengthInSamples, 9000) << name;
        EXPECT_EQ(reader->metadataValues["NumCuePoints"], "834") << name;
        EXPECT_EQ(reader->metadataValues["ConstantDropCues"], "1") << name;
        // 8330 is 10 * 833, the offset of the last point, here under the key of index 1. The count
        // still says 834 although index 0 has no offset, so a loop up to NumCuePoints cannot
        // expect a key for each index.
        EXPECT_EQ(reader->metadataValues["Cue1Offset"], "8330") << name;
        EXPECT_FALSE(reader->metadataValues.containsKey("Cue0Offset")) << name;
    }

    // A WAV named ".mp3" goes to the MP3 format by its name and is not read
    // as MP3; given as a stream, the formats are tried in turn and ours reads it.
    const juce::File misnamed(temp.file("r.mp3"));
    ASSERT_TRUE(misnamed.replaceWithData(bytes.getData(), bytes.getSize()));
    std::unique_ptr<juce::AudioFormatReader> byName(formats.createReaderFor(misnamed));
    EXPECT_EQ(byName, nullptr);
    // MP3, UGG and EGG are registered ahead of WAV and see the stream first, so this also shows
    // that they refuse WAV data.
    std::unique_ptr<juce::AudioFormatReader> byStream(formats.createReaderFor(misnamed.createInputStream()));
    ASSERT_NE(byStream, nullptr);
    EXPECT_EQ(byStream->getFormatName(), "WAV file");
    EXPECT_EQ(byStream->lengthInSamples, 9000);

    // Nothing at all opens as nothing.
    const juce::File empty(temp.file("empty.wav"));
    ASSERT_TRUE(empty.create());
    EXPECT_EQ(std::unique_ptr<juce::AudioFormatReader>(formats.createReaderFor(empty)), nullptr);
}
