/*
 * Puts JUCE's reader and format classes in front of oggrec::OggRecordingStream. createReaderFor
 * builds a Reader, whose base constructor wraps the input as a byte source, opens the stream over
 * it and copies the stream's facts into the reader's fields; handOver then releases the reader or
 * settles who keeps the input. A set stream member is what marks a reader as opened, and
 * readSamples decodes through it. The two formats differ in name, extension and whether the marker
 * table becomes metadata.
 */
#include "audio/formats/OggRecordingFormats.h"

#include "audio/formats/OggRecordingStream.h"

#include <cstdio>
#include <map>

namespace kelm {

namespace {

// Only borrows the input: AudioFormatReader owns it and deletes it in its destructor, which runs
// after the derived reader's members, this source among them, are gone.
class InputStreamSource final : public oggrec::ByteSource
{
public:
    explicit InputStreamSource(juce::InputStream& s) : stream(s) {}

    // JUCE gives -1 for an unknown length, which open() refuses as shorter than a page header.
    std::int64_t size() override { return stream.getTotalLength(); }

    std::size_t readAt(std::int64_t offset, void* dest, std::size_t n) override
    {
        if (!stream.setPosition(offset))
            return 0;
        // The cap keeps the count within int. A short read is allowed, as the page scanner asks
        // again from where it stopped; 0 ends its scan.
        const int got = stream.read(dest, static_cast<int>(std::min<std::size_t>(n, 1 << 30)));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }

private:
    juce::InputStream& stream;
};

// An empty table still gives both counts, as "0". The map sorts its keys as text, so Cue10 comes
// before Cue2.
juce::StringPairArray markerMetadata(const std::vector<oggrec::Marker>& markers)
{
    // One map, not set() per key: set() searches every key before it.
    std::map<juce::String, juce::String> keys;
    const juce::String count(static_cast<juce::int64>(markers.size()));
    keys.emplace("NumCuePoints", count);
    keys.emplace("NumCueLabels", count);
    for (std::size_t i = 0; i < markers.size(); ++i)
    {
        const auto& m = markers[i];
        const juce::String n(static_cast<juce::int64>(i));
        keys.emplace("Cue" + n + "Identifier", juce::String(m.identifier));
        keys.emplace("Cue" + n + "Order", juce::String(m.order));
        keys.emplace("Cue" + n + "Offset", juce::String(m.offset));
        keys.emplace("CueLabel" + n + "Identifier", juce::String(m.identifier));
        keys.emplace("CueLabel" + n + "Text", m.dropout ? "Dropout" : "User");
    }
    juce::StringPairArray metadata;
    metadata.addMap(keys);
    return metadata;
}

} // namespace

OggRecordingReader::OggRecordingReader(juce::InputStream* source, const juce::String& formatName, bool withMarkers)
    : juce::AudioFormatReader(source, formatName)
{
    if (source == nullptr)
        return;
    bytes = std::make_unique<InputStreamSource>(*source);
    auto candidate = std::make_unique<oggrec::OggRecordingStream>(*bytes);
    const auto result = candidate->open();
    // Prints and then leaves through the return below, like the other failures.
    if (result == oggrec::OpenResult::unsupportedCodec)
    {
        std::fputs("error - unsupported codec version!\n", stdout);
        std::fflush(stdout);
    }
    if (result != oggrec::OpenResult::ok)
        return;
    const auto& info = candidate->info();
    sampleRate = info.sampleRate;
    numChannels = static_cast<unsigned int>(info.channels);
    bitsPerSample = static_cast<unsigned int>(info.bitsPerSample);
    lengthInSamples = info.lengthInFrames;
    // readSamples fills 32-bit integers whatever bitsPerSample says.
    usesFloatingPointData = false;
    isPCM = info.codec == oggrec::Codec::pcm;
    bosGranule = info.bosGranule;
    eosGranule = info.eosGranule;
    if (withMarkers)
        metadataValues = markerMetadata(info.markers);
    stream = std::move(candidate);
}

// Defined here because the header only declares the two types that the unique_ptr members delete.
OggRecordingReader::~OggRecordingReader() = default;

// Frames the stream cannot supply arrive as silence, so the result is false only for a reader that
// never opened.
bool OggRecordingReader::readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                     juce::int64 startSampleInFile, int numSamples)
{
    if (stream == nullptr)
        return false;
    static_assert(sizeof(int) == sizeof(std::int32_t));
    stream->read(reinterpret_cast<std::int32_t* const*>(destChannels), numDestChannels, startOffsetInDestBuffer,
                 startSampleInFile, numSamples);
    return true;
}

juce::Array<int> OggRecordingFormat::getPossibleSampleRates()
{
    return { 44100, 48000 };
}

juce::Array<int> OggRecordingFormat::getPossibleBitDepths()
{
    return { 16, 24 };
}

juce::AudioFormatWriter* OggRecordingFormat::createWriterFor(juce::OutputStream*, double, unsigned int, int,
                                                             const juce::StringPairArray&, int)
{
    // Only the devices write these; the framework leaves the stream with the caller.
    return nullptr;
}

juce::AudioFormatReader* OggRecordingFormat::handOver(std::unique_ptr<OggRecordingReader> reader, bool opened,
                                                      bool deleteStreamIfOpeningFails)
{
    if (opened)
        return reader.release();
    // The reader's destructor deletes its input, so clearing the pointer first is what leaves the
    // stream with the caller.
    if (!deleteStreamIfOpeningFails)
        reader->input = nullptr;
    return nullptr;
}

UGGEncoderAudioFormat::Reader::Reader(juce::InputStream* source) : OggRecordingReader(source, "UGG file", false) {}

UGGEncoderAudioFormat::UGGEncoderAudioFormat() : OggRecordingFormat("UGG file", ".UGG") {}

juce::AudioFormatReader* UGGEncoderAudioFormat::createReaderFor(juce::InputStream* source,
                                                                bool deleteStreamIfOpeningFails)
{
    auto reader = std::make_unique<Reader>(source);
    // Asked before the call: the order in which arguments are evaluated is unspecified, and the
    // move could empty reader first.
    const bool ok = reader->opened();
    return handOver(std::move(reader), ok, deleteStreamIfOpeningFails);
}

EGGEncoderAudioFormat::Reader::Reader(juce::InputStream* source) : OggRecordingReader(source, "EGG file", true) {}

EGGEncoderAudioFormat::EGGEncoderAudioFormat() : OggRecordingFormat("EGG file", ".EGG") {}

juce::AudioFormatReader* EGGEncoderAudioFormat::createReaderFor(juce::InputStream* source,
                                                                bool deleteStreamIfOpeningFails)
{
    auto reader = std::make_unique<Reader>(source);
    const bool ok = reader->opened();
    return handOver(std::move(reader), ok, deleteStreamIfOpeningFails);
}

} // namespace kelm
