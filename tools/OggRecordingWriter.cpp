/*
 * Builds whole Ogg recordings in memory with libogg and writes each to its file in one go. Samples
 * become packets of PCM or of ADPCM blocks, idHeader describes them, and writeStream lays the
 * header packets and the data out in pages. A recording in parts takes the same path once per
 * part, with sliced samples and a shifted first granule. oggPages and editOggPage work on finished
 * bytes instead: the first finds the pages, the second uses it to reach one page and change it.
 */
#include "tools/OggRecordingWriter.h"

#include "audio/formats/ImaAdpcm.h"
#include "audio/formats/OggRecordingLayout.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace sim {

namespace {

// The identification header and the marker table are big-endian; the comment header and the
// samples are little-endian.
void putBe16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

void putBe32(std::string& out, std::uint32_t v)
{
    putBe16(out, v >> 16);
    putBe16(out, v & 0xFFFF);
}

void putLe32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Frees libogg's buffers on each way out of writeStream. Pass its state by reference, since a copy
// would share those buffers.
struct Stream
{
    explicit Stream(std::uint32_t serial) { ogg_stream_init(&state, static_cast<int>(serial)); }
    ~Stream() { ogg_stream_clear(&state); }
    ogg_stream_state state;
};

// One audio packet and the frames of the file up to its end.
struct Packet
{
    std::string bytes;
    // Counts from this file's start; writeStream adds spec.firstGranule to get the granule.
    std::int64_t framesAtEnd = 0;
};

// For ADPCM, format carries the block size and framesField the frames of a block; for PCM they are
// the sample format and the frames of a packet.
std::string idHeader(const RecordingSpec& spec, std::uint32_t format, int significantBits, int framesField)
{
    std::string h;
    std::string id = spec.codecId;
    if (id.empty())
        id = std::string(spec.codec == RecordingCodec::imaAdpcm ? oggrec::compressedCodecIds[0] : oggrec::pcmCodecId);
    // Pads a short identifier with spaces and cuts a long one, so the fields after it keep their
    // offsets.
    id.resize(oggrec::codecIdBytes, ' ');
    h += id;
    putBe16(h, spec.majorVersion);
    putBe16(h, 0);
    putBe32(h, format);
    putBe32(h, static_cast<std::uint32_t>(spec.sampleRate));
    h += static_cast<char>(significantBits);
    // The channel count has one byte here, which is why usable() stops at 255.
    h += static_cast<char>(spec.channels);
    putBe16(h, static_cast<std::uint32_t>(framesField));
    putBe32(h, oggrec::extraHeaders);
    return h;
}

std::string commentHeader()
{
    const std::string vendor = "Orvane recording writer";
    std::string h;
    putLe32(h, static_cast<std::uint32_t>(vendor.size()));
    h += vendor;
    putLe32(h, 0);
    return h;
}

// After the identifier and the count, each marker takes 16 bytes: three 32-bit fields, the type
// byte and three zeros. Two markers thus add 32 bytes.
std::string markerTable(const std::vector<RecordingMarker>& markers)
{
    std::string t(oggrec::markerTableId);
    putBe32(t, static_cast<std::uint32_t>(markers.size()));
    for (const auto& m : markers)
    {
        putBe32(t, m.identifier);
        putBe32(t, m.order);
        putBe32(t, m.offset);
        t += static_cast<char>(m.dropout ? oggrec::markerDropout : oggrec::markerUser);
        t.append(3, '\0');
    }
    return t;
}

// Only queues the packet; flushPages makes the pages. libogg copies the bytes and does not write
// to them, so the const_cast is sound and a temporary string may be passed.
void putPacket(ogg_stream_state& s, const std::string& bytes, std::int64_t granule, std::int64_t number, bool bos,
               bool eos)
{
    ogg_packet op {};
    op.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    op.bytes = static_cast<long>(bytes.size());
    op.b_o_s = bos ? 1 : 0;
    op.e_o_s = eos ? 1 : 0;
    op.granulepos = granule;
    op.packetno = number;
    ogg_stream_packetin(&s, &op);
}

void flushPages(ogg_stream_state& s, std::string& out, std::int64_t bosGranule)
{
    ogg_page page;
    // A flush also forces out pages that are not full, so the caller's flushes set where pages
    // must end. One call may still give several pages, hence the loop.
    while (ogg_stream_flush(&s, &page) != 0)
    {
        // libogg gives the first page granule 0; a continuing file's starts where the one before ended.
        if (ogg_page_bos(&page) && bosGranule != 0)
        {
            // The granule is bytes 6 to 13 of the page header, little-endian: 48000 is 80 BB and
            // six zeros. The checksum covers these bytes, so it has to be set after them.
            for (int i = 0; i < 8; ++i)
                page.header[6 + i] = static_cast<unsigned char>((static_cast<std::uint64_t>(bosGranule) >> (8 * i))
                                                                & 0xFF);
            ogg_page_checksum_set(&page);
        }
        // The page points into the stream's own buffers, which the next flush reuses, so it is
        // copied out at once.
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    }
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The whole file: headers, then the packets grouped into pages of whole packets.
bool writeStream(const std::string& path, const RecordingSpec& spec, const std::string& id,
                 const std::vector<Packet>& packets)
{
    // A page has at most 255 segments of up to 255 bytes, and a packet ends with a segment shorter
    // than 255. So 65024 bytes fit one page, while 65025 would need a 256th, empty segment.
    // Checking before anything is written means a refused recording leaves no file behind.
    const std::size_t maxPacket = oggrec::maxPageBody - 1;
    for (const auto& p : packets)
        if (p.bytes.size() > maxPacket)
            return false;
    Stream stream(spec.serial);
    std::string out;
    const std::int64_t base = spec.firstGranule;
    std::int64_t number = 0;
    // The identification header gets a page of its own, as Ogg requires of a first packet. The
    // other two headers follow, and audio starts on a fresh page.
    putPacket(stream.state, id, base, number++, true, false);
    flushPages(stream.state, out, base);
    putPacket(stream.state, commentHeader(), base, number++, false, false);
    // Without audio packets the marker table is the last packet and must carry the end-of-stream
    // flag.
    putPacket(stream.state, markerTable(spec.markers), base, number++, false, packets.empty());
    flushPages(stream.state, out, base);

    int segments = 0;
    int inPage = 0;
    for (std::size_t i = 0; i < packets.size(); ++i)
    {
        // Segments the packet takes: 4096 bytes give 4096 / 255 + 1 = 17, so 15 such packets fill
        // the 255 of a page. The flush comes before the packet that would not fit, which keeps
        // that packet from running over two pages.
        const int need = static_cast<int>(packets[i].bytes.size() / 255 + 1);
        if (inPage > 0 && (segments + need > 255 || inPage >= std::max(1, spec.packetsPerPage)))
        {
            flushPages(stream.state, out, base);
            segments = inPage = 0;
        }
        // The granule is the recording's position after this packet: with base 48000 and 1024
        // frames, 49024.
        putPacket(stream.state, packets[i].bytes, base + packets[i].framesAtEnd, number++, false,
                  i + 1 == packets.size());
        segments += need;
        ++inPage;
    }
    flushPages(stream.state, out, base);
    return writeFile(path, out);
}

// Once this holds, samples[0] exists and its length is that of every channel, which the callers
// rely on. Zero frames pass and give a file of headers only.
bool usable(const RecordingSpec& spec, const std::vector<std::vector<int>>& samples)
{
    if (spec.channels < 1 || spec.channels > 255 || spec.sampleRate < 1
        || samples.size() != static_cast<std::size_t>(spec.channels))
        return false;
    for (const auto& c : samples)
        if (c.size() != samples[0].size())
            return false;
    return true;
}

// Packs eight samples of one channel into four bytes, the earlier sample in the low nibble. The
// state moves on by the nibble chosen, not by the true sample, so it stays where a decoder will be
// and errors do not add up.
void encodeChannelGroup(imaadpcm::ChannelState& state, const int* in, std::string& out)
{
    for (int k = 0; k < 8; k += 2)
    {
        unsigned byte = 0;
        for (int half = 0; half < 2; ++half)
        {
            // The nearest of the eight steps, as ffmpeg's encoder picks it.
            const int step = imaadpcm::stepTable[static_cast<std::size_t>(state.stepIndex)];
            const int diff = in[k + half] - state.predictor;
            // The low three bits are the size in quarter steps, at most 7, and bit 3 is the sign.
            // With step 7, a difference of 10 gives 40 / 7 = 5, and -10 gives 13.
            const unsigned nibble = static_cast<unsigned>(std::min(7, std::abs(diff) * 4 / step))
                                    | (diff < 0 ? 8u : 0u);
            imaadpcm::expandNibble(state, nibble);
            byte |= nibble << (4 * half);
        }
        out += static_cast<char>(byte);
    }
}

} // namespace

// Each block starts with four bytes per channel (first sample, step index, zero), then holds
// groups of four bytes, the channels taking turns. In stereo, 1024 bytes are 8 of headers and 127
// groups per channel, which makes 1 + 127 * 8 = 1017 frames.
std::string encodeImaAdpcm(const std::vector<std::vector<int>>& samples, int blockBytes)
{
    const int channels = static_cast<int>(samples.size());
    const int perBlock = imaadpcm::framesPerBlock(blockBytes, channels);
    if (perBlock == 0)
        return {};
    const auto frames = static_cast<std::int64_t>(samples[0].size());
    // Frames past the end read as 0, which pads the last block. The clamp keeps the predictor
    // within the 16 bits its header field has.
    auto at = [&](int c, std::int64_t f) {
        const int v = f < frames ? samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(f)] : 0;
        return std::clamp(v, -32768, 32767);
    };
    std::vector<imaadpcm::ChannelState> states(static_cast<std::size_t>(channels));
    std::string out;
    for (std::int64_t start = 0; start < frames; start += perBlock)
    {
        for (int c = 0; c < channels; ++c)
        {
            auto& s = states[static_cast<std::size_t>(c)];
            // The predictor restarts from the exact sample in each block, while the step index
            // carries over from the block before. That is why states lives outside the loop.
            s.predictor = at(c, start);
            const auto first = static_cast<std::uint16_t>(static_cast<std::int16_t>(s.predictor));
            out += static_cast<char>(first & 0xFF);
            out += static_cast<char>(first >> 8);
            out += static_cast<char>(s.stepIndex);
            out += '\0';
        }
        int group[8];
        for (std::int64_t g = 0; g < (perBlock - 1) / 8; ++g)
            for (int c = 0; c < channels; ++c)
            {
                for (int k = 0; k < 8; ++k)
                    group[k] = at(c, start + 1 + 8 * g + k);
                encodeChannelGroup(states[static_cast<std::size_t>(c)], group, out);
            }
    }
    return out;
}

// perBlock must fit the 16-bit frames field of the identification header, and frames may not
// exceed what the blocks hold.
bool writeOggAdpcmBlocks(const std::string& path, const RecordingSpec& spec, const std::string& blocks,
                         std::int64_t frames)
{
    const int perBlock = imaadpcm::framesPerBlock(spec.adpcmBlockBytes, spec.channels);
    const auto blockBytes = static_cast<std::size_t>(spec.adpcmBlockBytes);
    if (perBlock == 0 || perBlock > 0xFFFF || blocks.size() % blockBytes != 0 || frames < 0
        || frames > static_cast<std::int64_t>(blocks.size() / blockBytes) * perBlock)
        return false;
    // Blocks past the recording's end are left out.
    const std::int64_t used = (frames + perBlock - 1) / perBlock;
    std::vector<Packet> packets;
    // One packet per block, with used rounded up: 2000 frames at 1017 a block take two, ending at
    // 1017 and 2000. The last granule is the true length, so the padding in the last block is not
    // counted as recording.
    for (std::int64_t b = 0; b < used; ++b)
        packets.push_back({ blocks.substr(static_cast<std::size_t>(b) * blockBytes, blockBytes),
                            std::min<std::int64_t>(frames, (b + 1) * perBlock) });
    const auto id = idHeader(spec, static_cast<std::uint32_t>(spec.adpcmBlockBytes), 4, perBlock);
    return writeStream(path, spec, id, packets);
}

bool writeOggRecording(const std::string& path, const RecordingSpec& spec, const std::vector<std::vector<int>>& samples)
{
    if (!usable(spec, samples))
        return false;
    const auto frames = static_cast<std::int64_t>(samples[0].size());
    // If the block size fits no block, the encoder returns an empty string and writeOggAdpcmBlocks
    // returns false on the same test.
    if (spec.codec == RecordingCodec::imaAdpcm)
        return writeOggAdpcmBlocks(path, spec, encodeImaAdpcm(samples, spec.adpcmBlockBytes), frames);

    const int bytesPerSample = spec.codec == RecordingCodec::pcm16 ? 2 : 3;
    const int perPacket = std::max(1, spec.framesPerPacket);
    std::vector<Packet> packets;
    for (std::int64_t start = 0; start < frames; start += perPacket)
    {
        // The last packet may be shorter: 2500 frames at 1024 a packet end at 1024, 2048 and 2500.
        const std::int64_t end = std::min<std::int64_t>(frames, start + perPacket);
        Packet p;
        p.framesAtEnd = end;
        p.bytes.reserve(static_cast<std::size_t>((end - start) * spec.channels * bytesPerSample));
        for (std::int64_t f = start; f < end; ++f)
            for (int c = 0; c < spec.channels; ++c)
            {
                // Samples are interleaved by frame, low byte first. The unsigned cast keeps the
                // two's complement bits, so -2 in 16 bits is FE FF; nothing is clamped here, and a
                // value out of range loses its high bits.
                const auto v = static_cast<std::uint32_t>(
                    samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(f)]);
                for (int b = 0; b < bytesPerSample; ++b)
                    p.bytes += static_cast<char>((v >> (8 * b)) & 0xFF);
            }
        packets.push_back(std::move(p));
    }
    const auto id = idHeader(spec, bytesPerSample == 2 ? oggrec::pcmS16le : oggrec::pcmS24le, 8 * bytesPerSample,
                             std::min(perPacket, 0xFFFF));
    return writeStream(path, spec, id, packets);
}

// Each part is a complete file with its own headers and the same serial. Files already written
// stay when a later part fails, and frames beyond the sum of partFrames are not written.
bool writeOggRecordingParts(const std::vector<std::string>& paths, const RecordingSpec& spec,
                            const std::vector<std::vector<int>>& samples, const std::vector<std::int64_t>& partFrames)
{
    if (!usable(spec, samples) || paths.size() != partFrames.size())
        return false;
    std::int64_t start = 0;
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        const std::int64_t end = start + partFrames[i];
        if (partFrames[i] < 0 || end > static_cast<std::int64_t>(samples[0].size()))
            return false;
        RecordingSpec part = spec;
        part.firstGranule = spec.firstGranule + start;
        part.markers.clear();
        for (const auto& m : spec.markers)
            if (m.offset >= start && m.offset < end)
            {
                part.markers.push_back(m);
                part.markers.back().offset = static_cast<std::uint32_t>(m.offset - start);
            }
        std::vector<std::vector<int>> slice;
        for (const auto& c : samples)
            slice.emplace_back(c.begin() + start, c.begin() + end);
        if (!writeOggRecording(paths[i], part, slice))
            return false;
        start = end;
    }
    return true;
}

// position follows libogg's own read position, so each span's offset is an index into bytes. If
// the buffer cannot be allocated, the result is empty.
std::vector<OggPageSpan> oggPages(const std::string& bytes)
{
    std::vector<OggPageSpan> spans;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    if (buffer != nullptr)
    {
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
        ogg_page page;
        for (std::size_t position = 0; position < bytes.size();)
        {
            // A positive result is the length of a page, a negative one the count of bytes
            // skipped, and 0 asks for more data. All the data is already in, so 0 means a page
            // that never completes.
            const long n = ogg_sync_pageseek(&sync, &page);
            if (n == 0)
            {
                // A page cut off by the end is none; look on after its first byte.
                ++sync.returned;
                // Forgets the half-read header, so the next search parses afresh from the byte
                // after it.
                sync.headerbytes = sync.bodybytes = 0;
                ++position;
                continue;
            }
            if (n > 0)
                spans.push_back({ position, static_cast<std::size_t>(n), ogg_page_granulepos(&page),
                                  ogg_page_bos(&page) != 0, ogg_page_eos(&page) != 0 });
            position += static_cast<std::size_t>(n > 0 ? n : -n);
        }
    }
    ogg_sync_clear(&sync);
    return spans;
}

// pageIndex counts valid pages only, so a page with a broken checksum shifts the numbers of those
// after it. The edit cannot change the page's length.
bool editOggPage(std::string& bytes, std::size_t pageIndex,
                 const std::function<void(unsigned char*, long, unsigned char*, long)>& edit)
{
    const auto spans = oggPages(bytes);
    if (pageIndex >= spans.size())
        return false;
    auto* start = reinterpret_cast<unsigned char*>(bytes.data()) + spans[pageIndex].offset;
    ogg_page page;
    page.header = start;
    // The header is 27 bytes and one more per segment, whose count is byte 26: ten segments make
    // 37. Both lengths are taken before the edit, so the checksum covers the same bytes whatever
    // it changes.
    page.header_len = 27 + start[26];
    page.body = start + page.header_len;
    page.body_len = static_cast<long>(spans[pageIndex].bytes) - page.header_len;
    edit(page.header, page.header_len, page.body, page.body_len);
    ogg_page_checksum_set(&page);
    return true;
}

} // namespace sim
