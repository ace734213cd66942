// Audio files for tests, written with the framework's own WAV writer.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace testing_support {

// Writes channels x frames samples of f(channel, frame) as a WAV file.
inline bool writeWav(const juce::File& file, int channels, int frames, double rate, int bits,
                     const std::function<float(int, int)>& f)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), rate, static_cast<unsigned>(channels), bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    juce::AudioBuffer<float> buffer(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(c, i, f(c, i));
    return writer->writeFromAudioSampleBuffer(buffer, 0, frames);
}

} // namespace testing_support
