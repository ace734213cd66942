// Feeds arbitrary bytes to the WAV chunk walk, the path every WAV file's
// bytes take before the reader trusts them. Checks that what it finds lies
// inside the input and that it reads no chunk twice, and that the header our
// writer makes from what was found reads back to the same parts and audio
// layout; ASan/UBSan catch the rest.
#include "audio/formats/WavChunks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Memory that counts what is read of it.
class CountingSource final : public wavchunks::ByteSource
{
public:
    CountingSource(const std::uint8_t* d, std::size_t n) : data(d), length(n) {}
    std::uint64_t size() override { return length; }
    std::size_t read(std::uint64_t offset, void* into, std::size_t count) override
    {
        ++reads;
        check(count <= length);
        if (offset >= length)
            return 0;
        const std::size_t n = std::min<std::size_t>(count, std::size_t(length - offset));
        std::memcpy(into, data + offset, n);
        bytes += n;
        return n;
    }
    std::size_t reads = 0;
    std::uint64_t bytes = 0;

private:
    const std::uint8_t* data;
    std::size_t length;
};

const std::string* find(const wavchunks::Metadata& m, const char* key)
{
    for (const auto& [k, v] : m)
        if (k == key)
            return &v;
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CountingSource source(data, size);
    const auto layout = wavchunks::walk(source);

    // Chunk bodies do not overlap and are read at most once each; besides
    // them only headers of at most maxChunks chunks (and a probe for a
    // missing pad byte after each) are read.
    check(source.reads <= 4 * wavchunks::maxChunks + 16);
    check(source.bytes <= size + 32 * wavchunks::maxChunks + 64);
    check(layout.dataOffset <= size);
    for (const auto& [key, value] : layout.metadata)
        check(value.size() <= size);
    if (const auto* points = find(layout.metadata, "NumCuePoints"))
        check(std::strtoull(points->c_str(), nullptr, 10) <= size / wavchunks::cuePointBytes);

    if (layout.status != wavchunks::Status::ok)
    {
        check(layout.frames == 0);
        return 0;
    }
    check(layout.bytesPerFrame == std::uint32_t(layout.channels) * layout.bitsPerSample / 8);
    check(layout.bytesPerFrame > 0 && layout.channels <= wavchunks::maxChannels);
    check(layout.frames <= (size - layout.dataOffset) / layout.bytesPerFrame);

    // Rewritten as our writer would, with the same samples after the header.
    // Files of hundreds of cue points take the same paths as files of a few,
    // only slower: they are walked, not rewritten.
    const wavchunks::Format format { layout.channels, layout.sampleRate, layout.bitsPerSample };
    if (!wavchunks::canWrite(format) || layout.metadata.size() > 1000)
        return 0;
    const auto* constant = find(layout.metadata, "ConstantDropCues");
    const bool constantForm = constant != nullptr && *constant == "1";
    const auto parts = wavchunks::partsFromMetadata(layout.metadata);
    const std::uint64_t dataBytes = layout.frames * layout.bytesPerFrame;
    auto file = wavchunks::header(format, parts, dataBytes, layout.frames);
    const std::size_t headerBytes = file.size();
    file.insert(file.end(), data + layout.dataOffset, data + layout.dataOffset + dataBytes);
    wavchunks::MemorySource again(file.data(), file.size());
    const auto back = wavchunks::walk(again);
    check(back.status == wavchunks::Status::ok);
    check(back.channels == layout.channels && back.sampleRate == layout.sampleRate);
    check(back.bitsPerSample == layout.bitsPerSample && back.frames == layout.frames);
    check(back.dataOffset == headerBytes);
    // 32 bits are written as float; every other size keeps its encoding.
    check(back.encoding == layout.encoding || layout.bitsPerSample == 32);
    check(std::memcmp(file.data() + back.dataOffset, data + layout.dataOffset, dataBytes) == 0);
    // The constant form lists one point of many, which no writer takes back.
    if (!constantForm)
        check(wavchunks::partsFromMetadata(back.metadata) == parts);
    return 0;
}
