// The registry against files from the reference encoders: flac's and
// oggenc's copies of a sox WAV read through the framework's formats, the
// WAV through ours.
#include "assembly/AudioFormatRegistry.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace {

// The encoders work from the very WAV that sox wrote, so the samples read back from that WAV are
// the reference for both decoded copies.
TEST(AudioFormatRegistryPeers, ReadsFlacAndOggVorbisFromTheirEncoders)
{
    testing_support::TempFolder temp;
    const auto wav = temp.file("s.wav");
    using testing_support::runToEnd;
    // Both encoders take this file as input, so sox has to end with exit code 0 before they start.
    // The channels carry different tones, 440 and 660 Hz, so a decoder that swapped them would
    // fail the sample comparison.
    ASSERT_EQ(runToEnd({ "/usr/bin/sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "1", "sine", "440",
                         "sine", "660", "vol", "0.5" }),
              std::optional<int>(0));
    ASSERT_EQ(runToEnd({ "/usr/bin/flac", "-s", "-o", temp.file("s.flac"), wav }), std::optional<int>(0));
    ASSERT_EQ(runToEnd({ "/usr/bin/oggenc", "-Q", "-o", temp.file("s.ogg"), wav }), std::optional<int>(0));

    juce::AudioFormatManager formats;
    registerOrvaneAudioFormats(formats);
    const auto read = [&](const std::string& path) {
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(path)));
        return reader;
    };
    const auto source = read(wav);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->getFormatName(), "WAV file");
    // One second at 44100 Hz is 44100 frames, the whole of the file.
    juce::AudioBuffer<float> expected(2, 44100);
    source->read(&expected, 0, 44100, 0, true, true);

    for (const auto& [name, format, lossless] :
         { std::tuple { "s.flac", "FLAC file", true }, std::tuple { "s.ogg", "Ogg-Vorbis file", false } })
    {
        const auto reader = read(temp.file(name));
        ASSERT_NE(reader, nullptr) << name;
        EXPECT_EQ(reader->getFormatName(), format);
        EXPECT_EQ(reader->sampleRate, 44100.0) << name;
        EXPECT_EQ(reader->numChannels, 2u) << name;
        EXPECT_EQ(reader->lengthInSamples, 44100) << name;
        juce::AudioBuffer<float> decoded(2, 44100);
        reader->read(&decoded, 0, 44100, 0, true, true);
        for (int c = 0; c < 2; ++c)
        {
            // FLAC gives back the same 16-bit values, so the floats must be equal, and the
            // assertion stops at the first difference instead of reporting up to 88200 of them.
            // Vorbis changes the samples, so only the level is compared: a sine at half scale has
            // an RMS near 0.354, of which 0.01 is about 3 percent.
            if (lossless)
            {
                for (int i = 0; i < 44100; ++i)
                    ASSERT_EQ(decoded.getSample(c, i), expected.getSample(c, i)) << name << " " << c << " " << i;
            }
            else // the same tone, within Vorbis's loss
                EXPECT_NEAR(decoded.getRMSLevel(c, 0, 44100), expected.getRMSLevel(c, 0, 44100), 0.01) << name;
        }
    }
}

} // namespace
