#include "audio/KelmAudioFormats.h"

namespace kelm {

PlaceholderAudioFormat::PlaceholderAudioFormat(juce::StringRef name, juce::StringRef extensions)
    : juce::AudioFormat(name, extensions)
{
}

juce::Array<int> PlaceholderAudioFormat::getPossibleSampleRates()
{
    return { 44100, 48000 };
}

juce::Array<int> PlaceholderAudioFormat::getPossibleBitDepths()
{
    return { 16, 24 };
}

juce::AudioFormatReader* PlaceholderAudioFormat::createReaderFor(juce::InputStream* source, bool deleteStreamIfOpeningFails)
{
    // Not decoded yet: the file counts as unreadable, and the stream goes
    // back to the caller or away, as the framework's rule says.
    if (deleteStreamIfOpeningFails)
        delete source;
    return nullptr;
}

juce::AudioFormatWriter* PlaceholderAudioFormat::createWriterFor(juce::OutputStream*, double, unsigned int, int,
                                                                 const juce::StringPairArray&, int)
{
    // The framework leaves the stream with the caller when no writer is made.
    return nullptr;
}

} // namespace kelm
