#include "audio/formats/WavAudioFormat.h"

#include "audio/formats/WavChunks.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace kelm {

namespace {

const char* const wavFormatName = "WAV file";

// The stream from where the reader was handed it. Small reads come from a
// block read ahead, so that the walk over a header's chunk heads and small
// chunks takes a read or two rather than one a field.
class StreamSource final : public wavchunks::ByteSource
{
public:
    StreamSource(juce::InputStream& s, juce::int64 b, std::uint64_t n) : stream(s), base(b), length(n) {}

    std::uint64_t size() override { return length; }
    std::size_t read(std::uint64_t offset, void* into, std::size_t count) override
    {
        if (offset >= length)
            return 0;
        count = std::min<std::uint64_t>({ count, length - offset, std::uint64_t(INT_MAX) });
        if (count > blockBytes)
            return readStream(offset, into, count);
        if (offset < blockStart || offset - blockStart + count > blockFill)
        {
            blockStart = offset;
            blockFill = readStream(offset, block.data(),
                                   std::size_t(std::min<std::uint64_t>(blockBytes, length - offset)));
        }
        const auto available = blockStart + blockFill > offset ? blockStart + blockFill - offset : 0;
        const auto n = std::size_t(std::min<std::uint64_t>(count, available));
        std::memcpy(into, block.data() + (offset - blockStart), n);
        return n;
    }

private:
    // A page: a recording's header fits in it, and a second read is a
    // better price than copying twice as much of every file.
    static constexpr std::size_t blockBytes = 4096;

    std::size_t readStream(std::uint64_t offset, void* into, std::size_t count)
    {
        if (!stream.setPosition(base + juce::int64(offset)))
            return 0;
        const int got = stream.read(into, int(count));
        return got > 0 ? std::size_t(got) : 0;
    }

    juce::InputStream& stream;
    const juce::int64 base;
    const std::uint64_t length;
    std::array<char, blockBytes> block;
    std::uint64_t blockStart = 0;
    std::size_t blockFill = 0;
};

// File texts are UTF-8 by our writers' and most others' convention; any
// other bytes are taken as Latin-1 rather than rejected.
bool isUtf8(const std::string& bytes)
{
    return bytes.size() <= std::size_t(INT_MAX)
           && juce::CharPointer_UTF8::isValidString(bytes.data(), int(bytes.size()));
}

std::string latin1ToUtf8(const std::string& bytes)
{
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const unsigned char c : bytes)
    {
        if (c < 0x80)
            utf8 += char(c);
        else
        {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

juce::String fromFile(const std::string& bytes)
{
    if (isUtf8(bytes))
        return juce::String::fromUTF8(bytes.data(), int(bytes.size()));
    const auto utf8 = latin1ToUtf8(bytes);
    return juce::String::fromUTF8(utf8.data(), int(utf8.size()));
}

// The walk from the stream's position; nothing when the reader would not
// read the file. The stream is left anywhere.
std::optional<wavchunks::Layout> walkFrom(juce::InputStream& source, juce::int64& base)
{
    base = source.getPosition();
    const auto total = source.getTotalLength();
    if (base < 0 || total < base)
        return std::nullopt;
    StreamSource bytes(source, base, std::uint64_t(total - base));
    auto layout = wavchunks::walk(bytes);
    if (layout.status != wavchunks::Status::ok)
        return std::nullopt;
    return layout;
}

// Whether no two of the keys are equal but for letter case (equal ones are
// one key), compared in ASCII; false for a key beyond ASCII. Keys are told
// apart by a hash first that ignores bit 5 of every byte (the case bit of
// letters), so only keys alike in all else are compared letter by letter.
bool keysDifferBeyondCase(const wavchunks::Metadata& metadata)
{
    std::vector<std::pair<std::uint64_t, const std::string*>> hashes;
    hashes.reserve(metadata.size());
    for (const auto& entry : metadata)
    {
        std::uint64_t h = 14695981039346656037ull;
        unsigned char any = 0;
        for (const char c : entry.first)
        {
            const auto byte = static_cast<unsigned char>(c);
            any |= byte;
            h = (h ^ (byte | 0x20u)) * 1099511628211ull;
        }
        if (any >= 0x80)
            return false;
        hashes.emplace_back(h, &entry.first);
    }
    std::sort(hashes.begin(), hashes.end());
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const auto sameFolded = [&fold](const std::string& a, const std::string& b) {
        return a.size() == b.size()
               && std::equal(a.begin(), a.end(), b.begin(), [&fold](char x, char y) { return fold(x) == fold(y); });
    };
    for (std::size_t i = 0; i < hashes.size(); ++i)
        for (std::size_t j = i + 1; j < hashes.size() && hashes[j].first == hashes[i].first; ++j)
            if (*hashes[i].second != *hashes[j].second && sameFolded(*hashes[i].second, *hashes[j].second))
                return false;
    return true;
}

class Reader final : public juce::AudioFormatReader
{
public:
    Reader(juce::InputStream* in, juce::int64 base, wavchunks::Layout&& layout)
        : juce::AudioFormatReader(in, wavFormatName),
          dataStart(base + juce::int64(layout.dataOffset)),
          bytesPerFrame(int(layout.bytesPerFrame)),
          // No more than the file holds.
          bufferFrames(int(std::clamp<std::uint64_t>(layout.frames, 1, std::uint64_t(bufferBytes / bytesPerFrame))))
    {
        sampleRate = layout.sampleRate;
        bitsPerSample = layout.bitsPerSample;
        numChannels = layout.channels;
        lengthInSamples = juce::int64(layout.frames);
        usesFloatingPointData = layout.encoding == wavchunks::Encoding::ieeeFloat;
        // One insertion for all: the list's own set() searches every key.
        // When no two keys differ in letter case only (none of the walk's
        // do), nothing is joined, and they go in without the case-blind
        // comparisons, which look every letter up in the locale's tables.
        std::map<juce::String, juce::String> values;
        for (const auto& [key, value] : layout.metadata)
            values[juce::String(key)] = fromFile(value);
        metadataValues.setIgnoresCase(!keysDifferBeyondCase(layout.metadata));
        metadataValues.addMap(values);
        metadataValues.setIgnoresCase(true);
    }

    bool readSamples(int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override
    {
        clearSamplesBeyondAvailableLength(destSamples, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                          numSamples, lengthInSamples);
        if (numSamples <= 0)
            return true;
        if (!input->setPosition(dataStart + startSampleInFile * bytesPerFrame))
            return false;
        // Made at the first read: a reader made only for its header (a
        // library scan) never needs it.
        if (buffer.empty())
            buffer.resize(std::size_t(bufferFrames) * std::size_t(bytesPerFrame));
        while (numSamples > 0)
        {
            const int frames = std::min(numSamples, bufferFrames);
            const int bytes = frames * bytesPerFrame;
            const int got = input->read(buffer.data(), bytes);
            // The walk counted only frames that are in the file; a file cut
            // short since then reads as silence.
            std::fill(buffer.begin() + std::max(got, 0), buffer.begin() + bytes, char(0));
            convert(destSamples, numDestChannels, startOffsetInDestBuffer, frames);
            startOffsetInDestBuffer += frames;
            numSamples -= frames;
        }
        return true;
    }

private:
    static constexpr int bufferBytes = 1 << 18;

    void convert(int* const* dest, int numDest, int offset, int frames) const
    {
        using namespace juce;
        const int channels = int(numChannels);
        switch (bitsPerSample)
        {
            case 8:
                ReadHelper<AudioData::Int32, AudioData::UInt8, AudioData::LittleEndian>::read(
                    dest, offset, numDest, buffer.data(), channels, frames);
                break;
            case 16:
                ReadHelper<AudioData::Int32, AudioData::Int16, AudioData::LittleEndian>::read(
                    dest, offset, numDest, buffer.data(), channels, frames);
                break;
            case 24:
                ReadHelper<AudioData::Int32, AudioData::Int24, AudioData::LittleEndian>::read(
                    dest, offset, numDest, buffer.data(), channels, frames);
                break;
            default:
                if (usesFloatingPointData)
                    ReadHelper<AudioData::Float32, AudioData::Float32, AudioData::LittleEndian>::read(
                        dest, offset, numDest, buffer.data(), channels, frames);
                else
                    ReadHelper<AudioData::Int32, AudioData::Int32, AudioData::LittleEndian>::read(
                        dest, offset, numDest, buffer.data(), channels, frames);
                break;
        }
    }

    const juce::int64 dataStart;
    const int bytesPerFrame;
    const int bufferFrames;
    std::vector<char> buffer;
};

class Writer final : public juce::AudioFormatWriter
{
public:
    Writer(juce::OutputStream* out, const wavchunks::Format& f, wavchunks::HeaderParts&& p)
        : juce::AudioFormatWriter(out, wavFormatName, f.sampleRate, f.channels, f.bitsPerSample),
          format(f),
          parts(std::move(p)),
          headerPosition(out->getPosition()),
          bytesPerFrame(std::size_t(f.channels) * f.bitsPerSample / 8)
    {
        usesFloatingPointData = f.bitsPerSample == 32;
        const auto head = wavchunks::header(format, parts, 0, 0);
        headerBytes = head.size();
        failed = !output->write(head.data(), head.size());
    }

    ~Writer() override { finish(); }

    bool startedWell() const { return !failed; }
    // Hands the stream back to the caller, who keeps it when no writer is made.
    void releaseStream() { output = nullptr; }

    bool write(const int** data, int numSamples) override
    {
        if (failed || output == nullptr)
            return false;
        if (numSamples <= 0)
            return true;
        const std::size_t bytes = std::size_t(numSamples) * bytesPerFrame;
        if (pendingBytes + bytes > pending.size())
        {
            if (!drain())
                return false;
            pending.resize(std::max(pending.size(), bytes));
        }
        char* out = pending.data() + pendingBytes;
        using namespace juce;
        const int channels = int(numChannels);
        switch (bitsPerSample)
        {
            case 8:
                WriteHelper<AudioData::UInt8, AudioData::Int32, AudioData::LittleEndian>::write(out, channels, data,
                                                                                                numSamples);
                break;
            case 16:
                WriteHelper<AudioData::Int16, AudioData::Int32, AudioData::LittleEndian>::write(out, channels, data,
                                                                                                numSamples);
                break;
            case 24:
                WriteHelper<AudioData::Int24, AudioData::Int32, AudioData::LittleEndian>::write(out, channels, data,
                                                                                                numSamples);
                break;
            default: // float samples arrive as their bits
                WriteHelper<AudioData::Int32, AudioData::Int32, AudioData::LittleEndian>::write(out, channels, data,
                                                                                                numSamples);
                break;
        }
        pendingBytes += bytes;
        return pendingBytes < writeBlock || drain();
    }

    // The header with the sizes so far; the samples go on after it.
    bool flush() override
    {
        if (failed || output == nullptr || !drain())
            return false;
        const auto end = output->getPosition();
        return writeHeader() && output->setPosition(end);
    }

private:
    // Samples go out in large blocks, past the stream's own buffer.
    static constexpr std::size_t writeBlock = std::size_t(1) << 20;

    bool drain()
    {
        if (failed || pendingBytes == 0)
            return !failed;
        failed = !output->write(pending.data(), pendingBytes);
        if (!failed)
            dataBytes += pendingBytes;
        pendingBytes = 0;
        return !failed;
    }

    // Whole frames only: what a failed write left of a frame does not count.
    bool writeHeader()
    {
        const std::uint64_t frames = dataBytes / bytesPerFrame;
        const auto head = wavchunks::header(format, parts, frames * bytesPerFrame, frames);
        jassert(head.size() == headerBytes);
        return output->setPosition(headerPosition) && output->write(head.data(), head.size());
    }

    void finish()
    {
        if (output == nullptr)
            return;
        drain();
        const auto end = juce::int64(headerPosition) + juce::int64(headerBytes + dataBytes);
        if (!failed && (dataBytes & 1) != 0)
            output->writeByte(0);
        // Also after a failed write: a header that matches what did get
        // written keeps the file readable.
        if (writeHeader())
            output->setPosition(end + juce::int64(dataBytes & 1));
        output->flush();
    }

    const wavchunks::Format format;
    const wavchunks::HeaderParts parts;
    const juce::int64 headerPosition;
    const std::size_t bytesPerFrame;
    std::size_t headerBytes = 0;
    std::uint64_t dataBytes = 0; // handed to the stream
    bool failed = false;
    std::vector<char> pending = std::vector<char>(writeBlock);
    std::size_t pendingBytes = 0;
};

wavchunks::Metadata toMetadata(const juce::StringPairArray& values)
{
    wavchunks::Metadata m;
    m.reserve(std::size_t(values.size()));
    const auto& keys = values.getAllKeys();
    const auto& texts = values.getAllValues();
    for (int i = 0; i < values.size(); ++i)
        m.emplace_back(keys[i].toStdString(), texts[i].toStdString());
    return m;
}

} // namespace

WavAudioFormat::WavAudioFormat() : juce::AudioFormat(wavFormatName, ".wav .bwf") {}

juce::Array<int> WavAudioFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000 };
}

juce::Array<int> WavAudioFormat::getPossibleBitDepths()
{
    return { 8, 16, 24, 32 };
}

bool WavAudioFormat::isChannelLayoutSupported(const juce::AudioChannelSet& channelSet)
{
    return channelSet.size() > 0 && channelSet.size() <= wavchunks::maxChannels;
}

juce::AudioFormatReader* WavAudioFormat::createReaderFor(juce::InputStream* source, bool deleteStreamIfOpeningFails)
{
    if (source == nullptr)
        return nullptr;
    juce::int64 base = 0;
    if (auto layout = walkFrom(*source, base))
        return new Reader(source, base, std::move(*layout));
    if (base >= 0)
        source->setPosition(base);
    if (deleteStreamIfOpeningFails)
        delete source;
    return nullptr;
}

std::optional<WavHeader> readWavHeader(juce::InputStream& source)
{
    juce::int64 base = 0;
    auto layout = walkFrom(source, base);
    if (!layout || !keysDifferBeyondCase(layout->metadata))
        return std::nullopt;
    WavHeader header;
    header.sampleRate = layout->sampleRate;
    header.lengthInSamples = juce::int64(layout->frames);
    header.bitsPerSample = layout->bitsPerSample;
    header.usesFloatingPointData = layout->encoding == wavchunks::Encoding::ieeeFloat;
    // As the reader's map has them: ASCII keys in byte order are in its
    // order, and of equal keys the last one's value stays.
    auto& metadata = layout->metadata;
    std::vector<std::pair<std::string, std::string>*> order;
    order.reserve(metadata.size());
    for (auto& entry : metadata)
        order.push_back(&entry);
    // Equal keys keep the file's order (the entries' own order in memory).
    std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        const int c = a->first.compare(b->first);
        return c != 0 ? c < 0 : a < b;
    });
    header.metadata.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        if (i + 1 < order.size() && order[i + 1]->first == order[i]->first)
            continue;
        auto& [key, value] = *order[i];
        header.metadata.emplace_back(std::move(key), isUtf8(value) ? std::move(value) : latin1ToUtf8(value));
    }
    return header;
}

juce::AudioFormatWriter* WavAudioFormat::createWriterFor(juce::OutputStream* destination, double sampleRate,
                                                         unsigned int numChannels, int bitsPerSample,
                                                         const juce::StringPairArray& metadata, int)
{
    if (destination == nullptr || !(sampleRate >= 1 && sampleRate <= double(0xFFFFFFFFu))
        || numChannels > wavchunks::maxChannels || bitsPerSample < 0 || bitsPerSample > 0xFFFF)
        return nullptr;
    const wavchunks::Format format { std::uint16_t(numChannels), std::uint32_t(std::lround(sampleRate)),
                                     std::uint16_t(bitsPerSample) };
    if (!wavchunks::canWrite(format))
        return nullptr;
    auto writer = std::make_unique<Writer>(destination, format, wavchunks::partsFromMetadata(toMetadata(metadata)));
    if (writer->startedWell())
        return writer.release();
    writer->releaseStream();
    return nullptr;
}

} // namespace kelm
