// Feeds bytes to the device recording reader as a whole file: the Ogg page
// walk and its CRC checks, the headers and the marker table, the search for
// the last page, and reads in order and by seeking, which must give the
// same frames. An input that does not begin with "OggS" (which the reader
// would refuse at once) is a recipe instead: packets that libogg frames
// into valid pages (so mutations get past the CRCs), then optionally one
// byte changed and the end cut off.
#include "audio/formats/OggRecordingStream.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

class MemorySource final : public oggrec::ByteSource
{
public:
    explicit MemorySource(const std::string& b) : bytes(b) {}
    std::int64_t size() override { return static_cast<std::int64_t>(bytes.size()); }
    std::size_t readAt(std::int64_t offset, void* dest, std::size_t n) override
    {
        if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size())
            return 0;
        n = std::min(n, bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(dest, bytes.data() + offset, n);
        return n;
    }

private:
    const std::string& bytes;
};

// Recipe: u8 mode (bit 1 change a byte, bit 2 cut), u32
// serial, u16 where, u8 xor, u16 cut; then packets, each u8 flags (bit 0
// flush after, bit 1 end of stream), u16 length, 8-byte granule, payload.
std::string build(const std::uint8_t* d, std::size_t n)
{
    if (n < 10)
        return {};
    const unsigned mode = d[0];
    const int serial = static_cast<int>(d[1] | (d[2] << 8) | (d[3] << 16) | (unsigned(d[4]) << 24));
    const std::size_t where = d[5] | (d[6] << 8);
    const std::uint8_t xorWith = d[7];
    const std::size_t cut = d[8] | (d[9] << 8);
    d += 10;
    n -= 10;

    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    std::string out;
    auto flush = [&] {
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0)
        {
            out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
        }
    };
    std::int64_t number = 0;
    while (n >= 11)
    {
        const unsigned flags = d[0];
        const std::size_t length = std::min<std::size_t>(d[1] | (d[2] << 8), n - 11);
        std::int64_t granule = 0;
        std::memcpy(&granule, d + 3, 8);
        ogg_packet op {};
        op.packet = const_cast<unsigned char*>(d + 11);
        op.bytes = static_cast<long>(length);
        op.b_o_s = number == 0;
        op.e_o_s = (flags & 2) != 0;
        op.granulepos = granule;
        op.packetno = number++;
        ogg_stream_packetin(&stream, &op);
        if (flags & 1)
            flush();
        d += 11 + length;
        n -= 11 + length;
    }
    flush();
    ogg_stream_clear(&stream);
    if ((mode & 2) && !out.empty())
        out[where % out.size()] = static_cast<char>(out[where % out.size()] ^ xorWith);
    if (mode & 4)
        out.resize(out.size() - std::min(cut, out.size()));
    return out;
}

// Whether a valid page starts at offset (whatever comes before it).
bool pageAt(const std::string& file, std::size_t offset)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    const std::size_t n = file.size() - offset;
    std::memcpy(ogg_sync_buffer(&sync, static_cast<long>(n)), file.data() + offset, n);
    ogg_sync_wrote(&sync, static_cast<long>(n));
    ogg_page page;
    const bool found = ogg_sync_pageseek(&sync, &page) > 0;
    ogg_sync_clear(&sync);
    return found;
}

// Whether a seek must land exactly where reading in order does: the audio
// pages' granules rise strictly up to the length (where they go back or
// stand still, either placement is fair), and no valid page hides inside
// another's bytes (a seek starting within a page finds the inner one, as
// any Ogg bisection would).
bool wellOrdered(const std::string& file, std::int64_t length)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::memcpy(ogg_sync_buffer(&sync, static_cast<long>(file.size())), file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    ogg_page page;
    bool first = true, ordered = true;
    int serial = 0;
    std::int64_t base = 0, last = 0;
    std::size_t position = 0;
    for (long n; position < file.size(); position += static_cast<std::size_t>(n < 0 ? -n : n))
    {
        n = ogg_sync_pageseek(&sync, &page);
        if (n == 0)
        {
            // As the reader does: a page that cannot complete is no page.
            ++sync.returned;
            sync.headerbytes = sync.bodybytes = 0;
            n = -1;
        }
        if (n < 0)
            continue;
        for (std::size_t at = position + 1; ordered && at + 4 <= position + static_cast<std::size_t>(n); ++at)
            if (std::memcmp(file.data() + at, "OggS", 4) == 0 && pageAt(file, at))
                ordered = false;
        if (first)
        {
            serial = ogg_page_serialno(&page);
            base = last = std::max<std::int64_t>(ogg_page_granulepos(&page), 0);
            first = false;
            continue;
        }
        const std::int64_t g = ogg_page_granulepos(&page);
        if (ogg_page_serialno(&page) != serial || g < 0 || (g <= base && last == base))
            continue;
        ordered = ordered && g > last;
        last = g;
    }
    ogg_sync_clear(&sync);
    return ordered && last - base == length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool raw = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
    const std::string file = raw ? std::string(reinterpret_cast<const char*>(data), size) : build(data, size);
    MemorySource source(file);
    // Seeks bisect even in a file this small.
    oggrec::OggRecordingStream stream(source, { 64, 0 });
    if (stream.open() != oggrec::OpenResult::ok)
        return 0;
    const auto& info = stream.info();
    check(info.channels >= 1 && info.channels <= 255 && info.sampleRate > 0);
    // Never more frames than the bytes can hold (ADPCM: at most about two a byte).
    check(info.lengthInFrames >= 0 && info.lengthInFrames <= 2 * static_cast<std::int64_t>(file.size()) + 1);
    check(info.markers.size() <= file.size() / 16);

    const auto channels = static_cast<std::size_t>(info.channels);
    const std::int64_t frames = std::min<std::int64_t>(info.lengthInFrames, (std::int64_t(1) << 21) / info.channels);
    std::vector<std::vector<std::int32_t>> whole(channels, std::vector<std::int32_t>(static_cast<std::size_t>(frames)));
    std::vector<std::int32_t*> dest(channels);
    for (std::int64_t at = 0; at < frames; at += 4096)
    {
        for (std::size_t c = 0; c < channels; ++c)
            dest[c] = whole[c].data() + at;
        stream.read(dest.data(), info.channels, 0, at, static_cast<int>(std::min<std::int64_t>(4096, frames - at)));
    }
    // Stretches picked from the input, read again by seeking, one channel more than there are.
    std::vector<std::vector<std::int32_t>> part(channels + 1, std::vector<std::int32_t>(5000));
    std::vector<std::int32_t*> partDest(channels + 1);
    for (std::size_t c = 0; c <= channels; ++c)
        partDest[c] = part[c].data();
    const bool exact = wellOrdered(file, info.lengthInFrames);
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 64); ++i)
        h = (h ^ data[i]) * 16777619u;
    for (int k = 0; k < 8; ++k)
    {
        h = h * 1664525u + 1013904223u;
        const std::int64_t start = static_cast<std::int64_t>(h % static_cast<std::uint32_t>(frames + 200)) - 100;
        const int count = 1 + static_cast<int>((h >> 8) % 5000);
        stream.read(partDest.data(), info.channels + 1, 0, start, count);
        for (int i = 0; i < count; ++i)
        {
            const std::int64_t f = start + i;
            check(part[channels][static_cast<std::size_t>(i)] == 0);
            if (exact && f < frames)
                for (std::size_t c = 0; c < channels; ++c)
                    check(part[c][static_cast<std::size_t>(i)] == (f >= 0 ? whole[c][static_cast<std::size_t>(f)] : 0));
        }
    }
    return 0;
}
