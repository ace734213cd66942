/*
 * Delivers any range of frames from one Ogg logical stream of PCM or ADPCM pages. open() parses
 * the header packets, finds the last granule and bounds the length; after that read() serves
 * frames from one cached page and calls locate() for a frame outside it. locate() bisects the file
 * unless the frame is a short way ahead, and walk() then caches the page that covers it. Positions
 * count from the file's start, a page's granule minus base. Scanner, cursor and cache are shared
 * state that reads move, so calls on one stream must not overlap.
 */
#include "audio/formats/OggRecordingStream.h"

#include "audio/formats/ImaAdpcm.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

namespace oggrec {

namespace {

// Reads while walking the audio; opening reads little (a scan opens many files).
constexpr std::size_t readChunk = 64 * 1024;
constexpr std::size_t openChunk = 8 * 1024;
// A page header of 27 bytes, up to 255 lacing values and the body: 65307 bytes.
constexpr std::int64_t maxPageBytes = 27 + 255 + std::int64_t(maxPageBody);
constexpr std::uint32_t maxSampleRate = 768000;
// Bounds the loop in open() that reads the packets after the identification header.
constexpr std::uint32_t maxExtraHeaders = 16;

// Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would
// overflow into the sign bit.
std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint32_t be16(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 8) | p[1];
}

// Pages from an offset on, each checked against its CRC by libogg; bytes
// that form no valid page are skipped.
class PageScanner
{
public:
    explicit PageScanner(ByteSource& s) : source(s) { ogg_sync_init(&sync); }
    ~PageScanner() { ogg_sync_clear(&sync); }
    // A copy would free libogg's buffer a second time.
    PageScanner(const PageScanner&) = delete;
    PageScanner& operator=(const PageScanner&) = delete;

    // Scans [offset, end), reading chunk bytes at a time.
    void start(std::int64_t offset, std::int64_t end, std::size_t chunk = readChunk)
    {
        ogg_sync_reset(&sync);
        // position is the file offset of libogg's next unread byte and fed the end of what it was
        // given; the bytes between them are buffered.
        fed = position = offset;
        limit = end;
        chunkBytes = chunk;
    }

    // The next valid page and where it starts; false at the end.
    bool next(ogg_page& page, std::int64_t& offset)
    {
        for (;;)
        {
            // Gives the page's length, minus the number of bytes skipped, or 0 when more data is
            // needed. The page points into libogg's buffer, so it holds only until the scanner
            // moves again.
            const long n = ogg_sync_pageseek(&sync, &page);
            if (n > 0)
            {
                offset = position;
                position += n;
                return true;
            }
            if (n < 0)
            {
                // n is negative here, so this moves forward: -10 takes position from 100 to 110.
                position -= n;
                continue;
            }
            if (fed >= limit)
            {
                // Everything buffered has been consumed, so the range is done.
                if (sync.fill <= sync.returned)
                    return false;
                // A candidate page that would end past the source's end can
                // never complete, and libogg would wait for it: drop its first
                // byte as libogg's own resync does after a CRC mismatch, so the
                // pages inside its claimed length are still found.
                ++sync.returned;
                // Makes libogg parse a new header at the next byte instead of keeping the sizes of
                // the dropped candidate.
                sync.headerbytes = 0;
                sync.bodybytes = 0;
                ++position;
                continue;
            }
            // Never feeds bytes from past limit, so a page that crosses it is not completed.
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(chunkBytes, limit - fed));
            char* buffer = ogg_sync_buffer(&sync, static_cast<long>(want));
            if (buffer == nullptr)
                return false;
            const std::size_t got = source.readAt(fed, buffer, want);
            if (got == 0)
            {
                limit = fed; // a short source ends the scan
                return false;
            }
            ogg_sync_wrote(&sync, static_cast<long>(got));
            fed += static_cast<std::int64_t>(got);
        }
    }

    // Just past the last page returned (or the bytes skipped after it).
    std::int64_t after() const { return position; }

private:
    ByteSource& source;
    ogg_sync_state sync;
    std::int64_t fed = 0;
    std::int64_t position = 0;
    std::int64_t limit = 0;
    std::size_t chunkBytes = readChunk;
};

// Frees libogg's packet state on every way out of open().
class PacketStream
{
public:
    explicit PacketStream(int serial) { ogg_stream_init(&state, serial); }
    ~PacketStream() { ogg_stream_clear(&state); }
    PacketStream(const PacketStream&) = delete;
    PacketStream& operator=(const PacketStream&) = delete;
    ogg_stream_state state;
};

} // namespace

// The state behind the public class. open() fills the format fields once; the cursor and cache
// fields change with each page the walk reaches.
struct OggRecordingStream::Impl
{
    Impl(ByteSource& s, SeekTuning t) : source(s), pages(s), tuning(t) {}

    OpenResult open(StreamInfo& info);
    bool parseIdHeader(const ogg_packet& op, StreamInfo& info, OpenResult& result);
    static void parseMarkerTable(const ogg_packet& op, StreamInfo& info);
    void read(std::int32_t* const* dest, int numDest, int destOffset, std::int64_t start, int count);

    int contentFrames(const ogg_page& page) const;
    void decode(const ogg_page& page, int frames);
    void locate(std::int64_t t);
    void bisect(std::int64_t t);
    void walk(std::int64_t t);

    ByteSource& source;
    PageScanner pages;
    SeekTuning tuning;
    std::int64_t fileSize = 0;
    int serial = 0;
    std::int64_t base = 0; // granule of the file's start
    // Byte offset just past the last header page; bisect() and the search for the last granule go
    // no further back.
    std::int64_t dataStart = 0;
    // Frames in this file. Page ends are clamped to it, so nothing is served beyond it.
    std::int64_t length = 0;

    Codec codec = Codec::pcm;
    int channels = 0;
    int bytesPerSample = 0; // PCM
    int unitBytes = 0;      // a PCM frame or an ADPCM block
    // 1 for PCM, the frames of one block for ADPCM.
    int unitFrames = 0;
    // How far ahead of the cursor locate() walks page by page before it bisects instead.
    std::int64_t walkFrames = 0;

    // One decoded page per channel: frames [contentStart, contentEnd) come
    // from cache, the rest of [gapStart, end) is silence.
    std::vector<std::int32_t> cache;
    // The most frames one page body can hold, and the distance between two channels in cache.
    int cacheFrames = 0;
    bool cacheValid = false;
    // The four bounds never decrease in this order. After a lost page they may be 1000, 2000,
    // 3000, 3000: silence for 1000 frames, then content.
    std::int64_t cacheGapStart = 0;
    std::int64_t cacheContentStart = 0;
    std::int64_t cacheContentEnd = 0;
    std::int64_t cacheEnd = 0;
    // Where each channel of the current ADPCM block goes; sized once in open().
    std::vector<std::int32_t*> blockDest;

    // The end (in frames) and sequence number of the last page the scanner
    // has passed; the next page directly follows it when its number is one
    // more.
    std::int64_t cursorEnd = 0;
    long cursorPage = -1;
    // Number of the last header page, the predecessor of the first audio page at frame 0.
    long headerPage = -1;
    // Set only at the end of a successful open(); the public read() does nothing before that.
    bool ready = false;
};

// Sets result for every false return. On success result still says malformed, so the caller must
// go by the return value.
bool OggRecordingStream::Impl::parseIdHeader(const ogg_packet& op, StreamInfo& info, OpenResult& result)
{
    result = OpenResult::malformed;
    if (op.bytes < static_cast<long>(codecIdBytes))
        return false;
    const auto* p = op.packet;
    const std::string_view id(reinterpret_cast<const char*>(p), codecIdBytes);
    const bool pcm = id.substr(0, pcmPrefix.size()) == pcmPrefix;
    const bool adpcm = std::find(compressedCodecIds.begin(), compressedCodecIds.end(), id) != compressedCodecIds.end();
    if (!pcm && !adpcm)
    {
        result = OpenResult::unsupportedCodec;
        return false;
    }
    // Checked after the identifier, so a short packet with an unknown codec reports
    // unsupportedCodec rather than malformed.
    if (op.bytes < static_cast<long>(idHeaderBytes))
        return false;
    if (be16(p + 8) != 0)
    {
        result = OpenResult::unsupportedCodec;
        return false;
    }
    const std::uint32_t format = be32(p + 12);
    const std::uint32_t rate = be32(p + 16);
    channels = p[21];
    const std::uint32_t framesField = be16(p + 22);
    // A zero channel count would make unitBytes 0 for PCM, and later code divides by it.
    if (channels == 0 || rate == 0 || rate > maxSampleRate || be32(p + 24) > maxExtraHeaders)
        return false;
    if (pcm)
    {
        if (format != pcmS16le && format != pcmS24le)
            return false;
        codec = Codec::pcm;
        bytesPerSample = format == pcmS16le ? 2 : 3;
        unitBytes = channels * bytesPerSample;
        unitFrames = 1;
        info.bitsPerSample = 8 * bytesPerSample;
    }
    else
    {
        // A block has to fit in one page body; the limit also keeps the casts to int in range.
        if (format > maxPageBody)
            return false;
        const int frames = imaadpcm::framesPerBlock(static_cast<int>(format), channels);
        // The header's count must match the one derived from the block size, because positions and
        // cache sizes are computed from it. In the WAV layout a stereo block of 1024 bytes holds
        // 1017 frames.
        if (frames == 0 || static_cast<std::uint32_t>(frames) != framesField)
            return false;
        codec = Codec::imaAdpcm;
        unitBytes = static_cast<int>(format);
        unitFrames = frames;
        info.bitsPerSample = 16;
        info.blockBytes = unitBytes;
        info.framesPerBlock = unitFrames;
    }
    info.codec = codec;
    info.channels = channels;
    info.sampleRate = static_cast<int>(rate);
    return true;
}

// A packet without the table's magic, such as the empty one in a UGG file, leaves the markers
// empty and is no error.
void OggRecordingStream::Impl::parseMarkerTable(const ogg_packet& op, StreamInfo& info)
{
    const auto bytes = static_cast<std::size_t>(op.bytes);
    const auto* p = op.packet;
    if (bytes < markerTableHeaderBytes || std::memcmp(p, markerTableId.data(), markerTableId.size()) != 0)
        return;
    // The claimed count is held to what the packet contains: 60 bytes hold (60 - 12) / 16 = 3
    // entries even if the header says 1000.
    const std::size_t n = std::min<std::size_t>(be32(p + 8), (bytes - markerTableHeaderBytes) / markerEntryBytes);
    info.markers.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto* e = p + markerTableHeaderBytes + i * markerEntryBytes;
        info.markers.push_back({ be32(e), be32(e + 4), be32(e + 8), e[12] == markerDropout });
    }
}

OpenResult OggRecordingStream::Impl::open(StreamInfo& info)
{
    fileSize = source.size();
    unsigned char magic[4];
    // 27 bytes is the fixed part of a page header, so nothing shorter can hold a page.
    if (fileSize < 27 || source.readAt(0, magic, 4) != 4 || std::memcmp(magic, "OggS", 4) != 0)
        return OpenResult::notOgg;

    // The headers lie within the first maxHeaderBytes, so no garbage beyond is scanned for them.
    pages.start(0, std::min(fileSize, maxHeaderBytes + maxPageBytes), openChunk);
    ogg_page page;
    std::int64_t offset = 0;
    if (!pages.next(page, offset) || offset != 0 || !ogg_page_bos(&page))
        return OpenResult::malformed; // the first page is missing or refused
    serial = ogg_page_serialno(&page);
    const std::int64_t bos = ogg_page_granulepos(&page);
    info.bosGranule = bos == -1 ? 0 : bos;
    // A first page without a granule counts as the start of a recording.
    base = std::max<std::int64_t>(bos, 0);

    PacketStream stream(serial);
    if (ogg_stream_pagein(&stream.state, &page) != 0)
        return OpenResult::malformed;
    // These three follow the last page handed to the packet stream. They tell later whether the
    // headers already ended the stream, and which page number audio continues from.
    bool lastPageEos = ogg_page_eos(&page) != 0;
    std::int64_t lastPageGranule = bos;
    headerPage = ogg_page_pageno(&page);

    // Header packets in order; a gap (a refused page) or too many bytes ends the open.
    auto nextPacket = [&](ogg_packet& op) {
        for (;;)
        {
            // 1 is a packet, 0 asks for another page, and a negative result reports a gap in the
            // page sequence.
            const int r = ogg_stream_packetout(&stream.state, &op);
            if (r == 1)
                return true;
            if (r < 0)
                return false;
            do
            {
                // Pages of other logical streams are passed over, but still count against the
                // header limit by their offset.
                if (!pages.next(page, offset) || offset > maxHeaderBytes)
                    return false;
            } while (ogg_page_serialno(&page) != serial);
            if (ogg_stream_pagein(&stream.state, &page) != 0)
                return false;
            lastPageEos = ogg_page_eos(&page) != 0;
            lastPageGranule = ogg_page_granulepos(&page);
            headerPage = ogg_page_pageno(&page);
        }
    };

    ogg_packet op;
    if (!nextPacket(op))
        return OpenResult::malformed;
    OpenResult result = OpenResult::malformed;
    if (!parseIdHeader(op, info, result))
        return result;
    // Within the packet, as parseIdHeader has checked its 28 bytes. It is read now because the
    // next packet overwrites op.
    const std::uint32_t extras = be32(op.packet + 24);
    // Packet h = 0 is the comment header and h = 1 the marker table; further extra headers are
    // read and ignored.
    for (std::uint32_t h = 0; h < 1 + extras; ++h)
    {
        if (!nextPacket(op))
            return OpenResult::malformed;
        if (h == 1)
            parseMarkerTable(op, info);
    }
    // Audio begins on a page of its own.
    if (ogg_stream_packetpeek(&stream.state, nullptr) != 0)
        return OpenResult::malformed;
    dataStart = pages.after();

    // The last page with a granule: the last window at the end that holds one.
    std::int64_t last = -1;
    // When the last header page carries the EOS flag, its own granule ends the file and no search
    // is made.
    if (lastPageEos)
    {
        last = lastPageGranule;
        if (last != -1)
            info.eosGranule = last;
    }
    else
    {
        // Windows of 8 KiB, 16 KiB, 32 KiB and so on, each reaching to the file's end, because a
        // large page can start before a small window. The search stops at the first window with a
        // granule or once it has covered all bytes from dataStart.
        for (std::int64_t window = openChunk, from = fileSize; from > dataStart && last == -1; window *= 2)
        {
            from = std::max(dataStart, fileSize - window);
            pages.start(from, fileSize, static_cast<std::size_t>(std::min<std::int64_t>(window, readChunk)));
            while (pages.next(page, offset))
                if (ogg_page_serialno(&page) == serial && ogg_page_granulepos(&page) >= 0)
                {
                    last = ogg_page_granulepos(&page);
                    // Overwritten by each later page, so an EOS flag counts only on the last page
                    // that has a granule.
                    info.eosGranule = ogg_page_eos(&page) ? last : 0;
                }
        }
    }
    // No more frames than the audio bytes can hold, whatever a granule claims.
    const std::int64_t capacity = (fileSize - dataStart) / unitBytes * unitFrames;
    // With base 48000 and a last granule of 144000 the file has 96000 frames. A last of -1, no
    // granule found, clamps to 0.
    length = std::clamp<std::int64_t>(last - base, 0, capacity);
    info.lengthInFrames = length;

    // A page body is at most maxPageBody and never more than the audio bytes.
    const auto body = std::min<std::int64_t>(maxPageBody, fileSize - dataStart);
    // Divides first so that only whole units count: 16-bit stereo gives 65025 / 4 = 16256 frames.
    cacheFrames = static_cast<int>(body / unitBytes * unitFrames);
    blockDest.resize(static_cast<std::size_t>(channels));
    walkFrames = std::max<std::int64_t>(tuning.walkBytes, 0) / unitBytes * unitFrames;
    // Leaves scanner and cursor together at frame 0, so reading from the start needs no bisection.
    pages.start(dataStart, fileSize);
    cursorEnd = 0;
    cursorPage = headerPage;
    cacheValid = false;
    ready = true;
    return OpenResult::ok;
}

// Returns -1 for a page that breaks the packet rules. walk() treats that like 0 frames, so the
// page's span reads as silence.
int OggRecordingStream::Impl::contentFrames(const ogg_page& page) const
{
    // Only whole packets of whole frames or blocks are audio.
    if (ogg_page_continued(&page))
        return -1;
    // Byte 26 of a page header counts the lacing values, which start at byte 27.
    const int segments = page.header[26];
    if (segments == 0)
        return 0;
    const unsigned char* lacing = page.header + 27;
    // A final value of 255 means that the packet goes on in the next page.
    if (lacing[segments - 1] == 255)
        return -1;
    long packet = 0;
    for (int i = 0; i < segments; ++i)
    {
        // A packet's size is the sum of its values up to the first below 255: 255, 255, 2 make 512
        // bytes, or 128 frames of 16-bit stereo.
        packet += lacing[i];
        if (lacing[i] < 255)
        {
            if (packet % unitBytes != 0)
                return -1;
            packet = 0;
        }
    }
    return static_cast<int>(page.body_len / unitBytes) * unitFrames;
}

// Writes to the start of each channel's part of cache. frames must not exceed what contentFrames()
// gave for this page, or the loops would read past its body.
void OggRecordingStream::Impl::decode(const ogg_page& page, int frames)
{
    const auto* body = page.body;
    const auto stride = static_cast<std::size_t>(cacheFrames);
    if (codec == Codec::pcm)
    {
        for (int c = 0; c < channels; ++c)
        {
            std::int32_t* out = cache.data() + static_cast<std::size_t>(c) * stride;
            const unsigned char* in = body + c * bytesPerSample;
            // Samples are moved to the top of the 32 bits: bytes 34 12 become 0x12340000, and
            // bytes 56 34 12 become 0x12345600.
            if (bytesPerSample == 2)
                for (int f = 0; f < frames; ++f, in += unitBytes)
                    out[f] = static_cast<std::int32_t>((std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 24));
            else
                for (int f = 0; f < frames; ++f, in += unitBytes)
                    out[f] = static_cast<std::int32_t>((std::uint32_t(in[0]) << 8) | (std::uint32_t(in[1]) << 16)
                                                       | (std::uint32_t(in[2]) << 24));
        }
        return;
    }
    // Rounded up, since a block decodes only as a whole: 1500 frames at 1017 per block take 2
    // blocks. The surplus still fits, as cacheFrames covers every block of a full page.
    const int blocks = (frames + unitFrames - 1) / unitFrames;
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < channels; ++c)
            blockDest[static_cast<std::size_t>(c)] = cache.data() + static_cast<std::size_t>(c) * stride
                                                     + static_cast<std::size_t>(b * unitFrames);
        // A block the decoder refuses becomes silence; otherwise samples of an earlier page could
        // remain in the cache.
        if (!imaadpcm::decodeBlock(body + b * unitBytes, unitBytes, channels, blockDest.data(), 16))
            for (int c = 0; c < channels; ++c)
                std::fill_n(blockDest[static_cast<std::size_t>(c)], unitFrames, 0);
    }
}

// Narrows the byte range [lo, hi) around the first page that ends after t, then sets scanner and
// cursor as if walk() had passed everything before lo.
void OggRecordingStream::Impl::bisect(std::int64_t t)
{
    std::int64_t lo = dataStart;
    std::int64_t loEnd = 0;
    long loPage = headerPage;
    std::int64_t hi = fileSize;
    ogg_page page;
    std::int64_t offset = 0;
    // The lower bound of 1 guarantees progress: with two or more bytes left, mid lies strictly
    // between lo and hi, so either outcome shrinks the range.
    while (hi - lo > std::max<std::int64_t>(tuning.bisectBytes, 1))
    {
        const std::int64_t mid = lo + (hi - lo) / 2;
        // A page that starts just before hi may end after it, hence the extra room.
        pages.start(mid, std::min(fileSize, hi + maxPageBytes));
        bool found = false;
        // Pages of other streams or with granule -1 tell no position, so the scan goes on to one
        // that does.
        while (pages.next(page, offset) && offset < hi)
            if (ogg_page_serialno(&page) == serial && ogg_page_granulepos(&page) >= 0)
            {
                found = true;
                break;
            }
        if (!found)
        {
            hi = mid;
            continue;
        }
        // t is below length, so a page clamped to length still counts as ending after t.
        const std::int64_t end = std::min(ogg_page_granulepos(&page) - base, length);
        if (end <= t)
        {
            lo = pages.after();
            // As the walk does: a page that ends no later than the last one counted is passed over.
            if (end > loEnd)
            {
                loEnd = end;
                loPage = ogg_page_pageno(&page);
            }
        }
        else
            hi = mid;
    }
    // Scans to the end of the file, not to hi: hi is a probe point and may lie before the start of
    // the page that covers t.
    pages.start(lo, fileSize);
    cursorEnd = loEnd;
    cursorPage = loPage;
}

// Needs cursorEnd <= t, which locate() ensures. Moves over pages until one ends after t, caches
// that one and leaves the cursor at its end.
void OggRecordingStream::Impl::walk(std::int64_t t)
{
    ogg_page page;
    std::int64_t offset = 0;
    while (pages.next(page, offset))
    {
        if (ogg_page_serialno(&page) != serial || ogg_page_granulepos(&page) < 0)
            continue;
        const std::int64_t end = std::min(ogg_page_granulepos(&page) - base, length);
        // Adds no frames, as with a repeated page; cursorPage stays, so the real successor is
        // still recognised.
        if (end <= cursorEnd)
            continue;
        const int frames = std::max(contentFrames(page), 0);
        // A page that follows the last one goes on from it; after a lost
        // page the content is placed to end at the granule, silence before.
        const long number = ogg_page_pageno(&page);
        const bool follows = cursorPage >= 0 && number == cursorPage + 1;
        // With the cursor at page 7 and frame 1000, page 8 starts at 1000. If page 9 comes
        // instead, with 1000 frames and its end at 3000, it starts at 2000 and frames 1000 to 1999
        // are silent.
        const std::int64_t begin = follows ? cursorEnd : std::max(cursorEnd, end - frames);
        // Cuts block padding: content of 1017 frames from 2000 with an end of 2500 stops at 2500.
        const std::int64_t contentEnd = std::min(end, begin + frames);
        cursorPage = number;
        // Pages wholly before t only move the cursor; they are not decoded.
        if (end <= t)
        {
            cursorEnd = end;
            continue;
        }
        if (contentEnd > begin)
        {
            // Made at the first read: opening alone (a scan) never needs it.
            if (cache.empty())
                cache.resize(static_cast<std::size_t>(channels) * static_cast<std::size_t>(cacheFrames));
            decode(page, static_cast<int>(contentEnd - begin));
        }
        // Must be taken before cursorEnd moves below, while it is still the end of the previous
        // page.
        cacheGapStart = cursorEnd;
        cacheContentStart = begin;
        cacheContentEnd = contentEnd;
        cacheEnd = end;
        cacheValid = true;
        cursorEnd = end;
        return;
    }
    // No page after this: silence to the end.
    cacheGapStart = cursorEnd;
    // Puts the content start at the very end, so the whole range counts as gap.
    cacheContentStart = cacheContentEnd = cacheEnd = length;
    cacheValid = true;
    cursorEnd = length;
}

void OggRecordingStream::Impl::locate(std::int64_t t)
{
    // The scanner only runs forward, so a frame behind the cursor needs a bisection, as does one
    // beyond the walking distance.
    if (t < cursorEnd || t - cursorEnd > walkFrames)
        bisect(t);
    walk(t);
}

// Fills the request in stretches, each silence outside the file or a part of one cached page. Null
// destination channels are skipped.
void OggRecordingStream::Impl::read(std::int32_t* const* dest, int numDest, int destOffset, std::int64_t start,
                                    int count)
{
    auto silence = [&](int from, int n) {
        for (int c = 0; c < std::min(numDest, channels); ++c)
            if (dest[c] != nullptr)
                std::fill_n(dest[c] + destOffset + from, n, 0);
    };
    // Destination channels the file does not have are cleared once for the whole request.
    for (int c = channels; c < numDest; ++c)
        if (dest[c] != nullptr)
            std::fill_n(dest[c] + destOffset, count, 0);

    int done = 0;
    while (done < count)
    {
        const std::int64_t t = start + done;
        if (t < 0)
        {
            // A start of -100 gives 100 silent frames, and the next pass begins at frame 0.
            const int n = static_cast<int>(std::min<std::int64_t>(count - done, -t));
            silence(done, n);
            done += n;
            continue;
        }
        if (t >= length)
        {
            silence(done, count - done);
            return;
        }
        if (!cacheValid || t < cacheGapStart || t >= cacheEnd)
        {
            locate(t);
            if (!cacheValid || t < cacheGapStart || t >= cacheEnd)
            {
                silence(done, count - done); // cannot happen: walk always covers t
                return;
            }
        }
        // Splits the stretch into gap, content and silent tail. For t = 1800, content 2000 to
        // 2500, cacheEnd 2600 and 1000 frames wanted: n is 800, gap 200, copied 500, and 100
        // frames of silence follow.
        const int n = static_cast<int>(std::min<std::int64_t>(count - done, cacheEnd - t));
        const int gap = static_cast<int>(std::clamp<std::int64_t>(cacheContentStart - t, 0, n));
        const int copied = static_cast<int>(std::clamp<std::int64_t>(cacheContentEnd - t - gap, 0, n - gap));
        if (gap > 0)
            silence(done, gap);
        if (copied > 0)
        {
            // Index of the first copied frame within the cached content; 0 whenever a gap came
            // first.
            const auto from = static_cast<std::size_t>(t + gap - cacheContentStart);
            for (int c = 0; c < std::min(numDest, channels); ++c)
                if (dest[c] != nullptr)
                    std::copy_n(cache.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(cacheFrames)
                                    + from,
                                copied, dest[c] + destOffset + done + gap);
        }
        if (n > gap + copied)
            silence(done + gap + copied, n - gap - copied);
        done += n;
    }
}

OggRecordingStream::OggRecordingStream(ByteSource& source, SeekTuning tuning)
    : impl(std::make_unique<Impl>(source, tuning))
{
}

OggRecordingStream::~OggRecordingStream() = default;

OpenResult OggRecordingStream::open()
{
    // A second call after success keeps the scanner and cache as they are.
    if (impl->ready)
        return OpenResult::ok;
    streamInfo = {};
    const auto result = impl->open(streamInfo);
    // The parsers fill the info as they go, so a late failure would otherwise leave half of it
    // behind.
    if (result != OpenResult::ok)
        streamInfo = {};
    return result;
}

void OggRecordingStream::read(std::int32_t* const* dest, int numDest, int destOffset, std::int64_t start, int count)
{
    // Leaves dest untouched here, unlike a read outside the file, which writes silence.
    if (!impl->ready || count <= 0)
        return;
    impl->read(dest, numDest, destOffset, start, count);
}

} // namespace oggrec
