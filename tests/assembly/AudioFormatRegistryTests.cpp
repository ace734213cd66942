#include "assembly/AudioFormatRegistry.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

TEST(AudioFormatRegistry, HoldsTheProgramsFormatsFirstAndWavAsDefault)
{
    juce::AudioFormatManager formats;
    registerOrvaneAudioFormats(formats);
    const std::vector<std::pair<const char*, juce::StringArray>> expected {
        { "MP3 file", { ".mp3" } },        { "UGG file", { ".UGG" } },  { "EGG file", { ".EGG" } },
        { "WAV file", { ".wav", ".bwf" } }, { "AIFF file", { ".aiff", ".aif" } }, { "FLAC file", { ".flac" } },
        { "Ogg-Vorbis file", { ".ogg" } },
    };
    ASSERT_EQ(formats.getNumKnownFormats(), static_cast<int>(expected.size()));
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        EXPECT_EQ(formats.getKnownFormat(i)->getFormatName(), expected[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(formats.getKnownFormat(i)->getFileExtensions(), expected[static_cast<std::size_t>(i)].second) << i;
    }
    ASSERT_NE(formats.getDefaultFormat(), nullptr);
    EXPECT_EQ(formats.getDefaultFormat()->getFormatName(), "WAV file");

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

TEST(AudioFormatRegistry, TheProgramsOwnFormatsDoNotPretendToDecode)
{
    juce::AudioFormatManager formats;
    registerOrvaneAudioFormats(formats);
    const auto file = juce::File::createTempFile(".UGG");
    file.replaceWithText("OggS");
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    EXPECT_EQ(reader, nullptr);
    juce::MemoryOutputStream out;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        formats.getKnownFormat(1)->createWriterFor(&out, 48000, 2, 16, {}, 0));
    EXPECT_EQ(writer, nullptr);
    file.deleteFile();
}
