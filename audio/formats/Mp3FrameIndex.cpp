/*
 * Reads the framing of a Layer III stream without decoding any audio, and builds and reads the
 * ID3v2 tags in front of it. readStreamStart runs first: it collects the user texts of the leading
 * tags, looks for a frame that its successors confirm, and steps over an Info frame if there is
 * one. FrameIndex then walks on from that audio start, one step per frame, and only as far as its
 * callers ask. Both read through a ByteWindow, whose pointers hold only until a later at() refills
 * the buffer, so a header is parsed into a FrameHeader before the next request. The stream's
 * format, fixed by the first confirmed frame, decides which later headers count as frames.
 */
#include "audio/formats/Mp3FrameIndex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace mp3 {

namespace {

std::uint32_t bigEndian32(const std::uint8_t* b)
{
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

// ID3v2's 28-bit sizes: seven bits a byte; nullopt when a high bit is set.
std::optional<std::uint32_t> syncSafe32(const std::uint8_t* b)
{
    if (((b[0] | b[1] | b[2] | b[3]) & 0x80) != 0)
        return std::nullopt;
    // The bytes 00 00 02 01 give (2 << 7) | 1 = 257.
    return (std::uint32_t(b[0]) << 21) | (std::uint32_t(b[1]) << 14) | (std::uint32_t(b[2]) << 7) | b[3];
}

void putSyncSafe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Bits above the 28th are dropped silently, so makeId3v2Tag checks its sizes before it calls
    // this.
    for (int shift : { 21, 14, 7, 0 })
        out.push_back(std::uint8_t((v >> shift) & 0x7f));
}

// Indexes 0 and 15 hold 0 in both tables; parseFrameHeader refuses them before the lookup, so no
// frame size is computed from a zero rate.
constexpr std::array<int, 16> mpeg1BitRates { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 };
constexpr std::array<int, 16> lsfBitRates { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 };
// By version bits (0: MPEG-2.5, 2: MPEG-2, 3: MPEG-1) and rate index.
constexpr std::array<std::array<int, 3>, 4> sampleRates {
    { { 11025, 12000, 8000 }, { 0, 0, 0 }, { 22050, 24000, 16000 }, { 44100, 48000, 32000 } }
};

// Encoders whose Xing frames carry LAME's extension with the gapless fields.
constexpr std::array<const char*, 5> lameExtensionWriters { "LAME", "L3.9", "Lavf", "Lavc", "GOGO" };

// Does not check its input: a surrogate would be encoded as it stands, so callers replace those
// first. U+00E9 takes the two-byte branch and becomes C3 A9.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
    else
    {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

constexpr char32_t replacement = 0xfffd;

std::string fromLatin1(std::span<const std::uint8_t> bytes)
{
    std::string out;
    // Latin-1 byte values equal their code points, so bytes from 0x80 up become two bytes of
    // UTF-8.
    for (auto b : bytes)
        appendUtf8(out, b);
    return out;
}

std::string fromUtf16(std::span<const std::uint8_t> bytes, bool bigEndian)
{
    std::string out;
    if (bytes.size() >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
    {
        // A byte order mark overrides the caller's choice and is not part of the text.
        bigEndian = bytes[0] == 0xfe;
        bytes = bytes.subspan(2);
    }
    // Reads bytes i and i + 1, so the caller checks that both exist.
    const auto unit = [&](std::size_t i) {
        return bigEndian ? char32_t((bytes[i] << 8) | bytes[i + 1]) : char32_t((bytes[i + 1] << 8) | bytes[i]);
    };
    // An odd byte at the end is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        const char32_t u = unit(i);
        if (u >= 0xd800 && u < 0xdc00 && i + 3 < bytes.size())
        {
            const char32_t low = unit(i + 2);
            if (low >= 0xdc00 && low < 0xe000)
            {
                // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra
                // step below skips the low half, in addition to the loop's own step.
                appendUtf8(out, 0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00));
                i += 2;
                continue;
            }
        }
        // Half of a pair on its own becomes U+FFFD, and the unit after it is still read for
        // itself.
        appendUtf8(out, u >= 0xd800 && u < 0xe000 ? replacement : u);
    }
    return out;
}

// Splits a TXXX field list at its first terminator: one zero byte, or two at
// an even offset for UTF-16.
std::pair<std::span<const std::uint8_t>, std::span<const std::uint8_t>>
splitAtTerminator(std::span<const std::uint8_t> bytes, bool wide)
{
    // Stepping by two keeps zeros of neighbouring units apart: in big-endian 01 00 00 41 the two
    // zeros in the middle belong to different characters and do not end the text.
    const std::size_t step = wide ? 2 : 1;
    for (std::size_t i = 0; i + step <= bytes.size(); i += step)
        if (bytes[i] == 0 && (!wide || bytes[i + 1] == 0))
            return { bytes.first(i), bytes.subspan(i + step) };
    // Without a terminator everything is the first part, so such a TXXX frame yields a description
    // and an empty value.
    return { bytes, {} };
}

std::string decodeText(std::span<const std::uint8_t> bytes, std::uint8_t encoding)
{
    switch (encoding)
    {
        case 0: return fromLatin1(bytes);
        case 1: // with a byte order mark; big-endian without one
        case 2: return fromUtf16(bytes, true);
        default: return validUtf8({ reinterpret_cast<const char*>(bytes.data()), bytes.size() });
    }
}

// Undoes ID3v2 unsynchronisation: every 0xFF 0x00 loses its 0x00.
std::vector<std::uint8_t> resynchronised(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        out.push_back(bytes[i]);
        // Only one zero goes for each 0xFF: FF 00 00 becomes FF 00.
        if (bytes[i] == 0xff && i + 1 < bytes.size() && bytes[i + 1] == 0)
            ++i;
    }
    return out;
}

std::optional<UserText> parseUserText(std::span<const std::uint8_t> data)
{
    if (data.empty())
        return std::nullopt;
    const std::uint8_t encoding = data[0];
    if (encoding > 3)
        return std::nullopt;
    const bool wide = encoding == 1 || encoding == 2;
    const auto [description, rest] = splitAtTerminator(data.subspan(1), wide);
    // The value ends at its own terminator, if it has one; further strings in the frame are
    // ignored.
    const auto value = splitAtTerminator(rest, wide).first;
    return UserText { decodeText(description, encoding), decodeText(value, encoding) };
}

bool isFrameIdByte(std::uint8_t b)
{
    return (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
}

} // namespace

// Needs four readable bytes at b. It judges those alone, and audio data can pass by chance, so
// callers confirm a hit by the frames that follow or by its place in the stream.
std::optional<FrameHeader> parseFrameHeader(const std::uint8_t* b)
{
    const std::uint32_t h = bigEndian32(b);
    if ((h >> 21) != 0x7ff)
        return std::nullopt;
    const unsigned versionBits = (h >> 19) & 3;
    const unsigned layerBits = (h >> 17) & 3;
    const unsigned bitRateIndex = (h >> 12) & 15;
    const unsigned rateIndex = (h >> 10) & 3;
    const unsigned mode = (h >> 6) & 3;
    // Refuses the reserved version, layers other than III, free-format and invalid bit rates, and
    // the reserved sample rate and emphasis. This also keeps the zero entries of the tables out of
    // the division below.
    if (versionBits == 1 || layerBits != 1 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3 || (h & 3) == 2)
        return std::nullopt;

    FrameHeader f;
    f.mpeg1 = versionBits == 3;
    f.sampleRate = sampleRates[versionBits][rateIndex];
    f.bitRate = (f.mpeg1 ? mpeg1BitRates : lsfBitRates)[bitRateIndex];
    f.channels = mode == 3 ? 1 : 2;
    // The division must round down before the padding byte is added: 128 kbit/s at 44100 Hz gives
    // 18432000 / 44100 = 417, or 418 with padding.
    f.frameBytes = (f.mpeg1 ? 144000 : 72000) * f.bitRate / f.sampleRate + int((h >> 9) & 1);
    f.samplesPerFrame = f.mpeg1 ? 1152 : 576;
    f.sideInfoBytes = f.mpeg1 ? (f.channels == 1 ? 17 : 32) : (f.channels == 1 ? 9 : 17);
    // The header bit is inverted: 0 means that a 16-bit CRC follows the header.
    f.crc = ((h >> 16) & 1) == 0;
    // Keeps the sync, version, layer and sample rate bits, and of the mode only whether it is
    // mono. Bit rate, padding, CRC and the kind of stereo may change from frame to frame within
    // one stream, so they are left out.
    f.streamBits = (h & 0xfffe0c00) | (mode == 3 ? 0xc0 : 0);
    return f;
}

// How many bytes before this frame its main data starts, in the bit reservoir. It is the first
// field of the side information, after the CRC if there is one: nine bits in MPEG-1 (80 80 gives
// 257), eight in the lower rates. A frame too short to hold it gives 0.
int mainDataBegin(std::span<const std::uint8_t> frame, const FrameHeader& header)
{
    const std::size_t at = header.crc ? 6 : 4;
    if (frame.size() < at + 2)
        return 0;
    return header.mpeg1 ? (frame[at] << 1) | (frame[at + 1] >> 7) : frame[at];
}

std::optional<InfoTag> parseInfoTag(std::span<const std::uint8_t> frame, const FrameHeader& header)
{
    // LAME puts the tag right after the side information and ignores the
    // CRC; a protected frame may also carry it two bytes later.
    for (const int crcBytes : { 0, 2 })
    {
        if (crcBytes == 2 && !header.crc)
            break;
        std::size_t p = std::size_t(4 + crcBytes + header.sideInfoBytes);
        if (frame.size() < p + 8
            || (std::memcmp(frame.data() + p, "Xing", 4) != 0 && std::memcmp(frame.data() + p, "Info", 4) != 0))
            continue;
        InfoTag tag;
        const std::uint32_t flags = bigEndian32(frame.data() + p + 4);
        p += 8;
        // The flags say which fields are present, and an absent one takes no bytes, so p moves
        // only over those that are. False means that the frame ends inside a field.
        const auto field = [&](std::uint32_t bit, std::size_t bytes, std::optional<std::uint32_t>* into) {
            if ((flags & bit) == 0)
                return true;
            if (frame.size() < p + bytes)
                return false;
            if (into != nullptr)
                *into = bigEndian32(frame.data() + p);
            p += bytes;
            return true;
        };
        // The calls must keep the order of the fields in the frame: frame count, byte count,
        // 100-byte seek table, quality. A truncated tag is still returned, with the fields read so
        // far.
        if (!field(1, 4, &tag.frames) || !field(2, 4, &tag.bytes) || !field(4, 100, nullptr) || !field(8, 4, nullptr))
            return tag;
        // LAME's extension: encoder name (9 bytes), then the delay and
        // padding as two 12-bit numbers at byte 21.
        if (frame.size() >= p + 24)
        {
            const bool known = std::any_of(lameExtensionWriters.begin(), lameExtensionWriters.end(),
                                           [&](const char* w) { return std::memcmp(frame.data() + p, w, 4) == 0; });
            if (known)
            {
                const auto* d = frame.data() + p + 21;
                tag.gapless = true;
                // The two numbers share the middle byte: 24 04 5C gives a delay of 0x240 = 576 and
                // a padding of 0x45C = 1116.
                tag.encoderDelay = (d[0] << 4) | (d[1] >> 4);
                tag.encoderPadding = ((d[1] & 0x0f) << 8) | d[2];
            }
        }
        return tag;
    }
    return std::nullopt;
}

std::optional<Id3v2Header> parseId3v2Header(std::span<const std::uint8_t> b)
{
    if (b.size() < 10 || std::memcmp(b.data(), "ID3", 3) != 0 || b[3] == 0xff || b[4] == 0xff)
        return std::nullopt;
    const auto size = syncSafe32(b.data() + 6);
    if (!size)
        return std::nullopt;
    Id3v2Header h;
    h.majorVersion = b[3];
    h.flags = b[5];
    // The stored size leaves out the 10-byte header and, from version 4 on, the optional 10-byte
    // footer: a size of 1000 means 1010 bytes in the file, or 1020 with a footer.
    h.totalBytes = 10 + std::uint64_t(*size) + (h.majorVersion >= 4 && (h.flags & 0x10) != 0 ? 10 : 0);
    return h;
}

std::vector<UserText> readUserTexts(std::span<const std::uint8_t> tag)
{
    std::vector<UserText> texts;
    const auto header = parseId3v2Header(tag);
    // Version 2.2 has shorter frame headers, which the loop below could not read.
    if (!header || (header->majorVersion != 3 && header->majorVersion != 4))
        return texts;
    const bool v4 = header->majorVersion == 4;
    const bool tagUnsynchronised = (header->flags & 0x80) != 0;
    // Clipped to the bytes given. A footer stays in the view, but its "3DI" and version byte fail
    // the frame id test and end the loop.
    auto body = tag.subspan(10, std::min<std::uint64_t>(header->totalBytes - 10, tag.size() - 10));
    std::vector<std::uint8_t> whole;
    // Version 2.3 applies unsynchronisation to the tag as a whole, so it is undone before any size
    // is used; version 2.4 does it frame by frame, below. The vector must live as long as body,
    // which then points into it.
    if (!v4 && tagUnsynchronised)
    {
        whole = resynchronised(body);
        body = whole;
    }

    std::size_t pos = 0;
    if ((header->flags & 0x40) != 0)
    {
        if (body.size() < 4)
            return texts;
        if (v4)
        {
            // The 2.4 size counts its own four bytes and the whole extended header, which has at
            // least 6 bytes. The 2.3 size leaves its own four bytes out, hence the 4 added below,
            // in 64 bits so that the sum cannot wrap.
            const auto size = syncSafe32(body.data());
            if (!size || *size < 6 || *size > body.size())
                return texts;
            pos = *size;
        }
        else
        {
            const std::uint64_t size = 4 + std::uint64_t(bigEndian32(body.data()));
            if (size > body.size())
                return texts;
            pos = std::size_t(size);
        }
    }

    // pos never passes body.size(), so the subtraction cannot wrap; the size checks before each
    // advance keep it so.
    while (body.size() - pos >= 10)
    {
        const auto* h = body.data() + pos;
        if (!std::all_of(h, h + 4, isFrameIdByte))
            break; // padding or damage: nothing more to read
        std::uint32_t size = 0;
        if (v4)
        {
            const auto safe = syncSafe32(h + 4);
            if (!safe)
                break;
            size = *safe;
        }
        else
            size = bigEndian32(h + 4);
        const std::uint8_t format = h[9];
        pos += 10;
        if (size > body.size() - pos)
            break;
        auto data = body.subspan(pos, size);
        // Moves past the frame before its content is judged, so that each continue below lands on
        // the next frame.
        pos += size;
        if (std::memcmp(h, "TXXX", 4) != 0)
            continue;

        // Holds the bytes data may point to, so it has to outlive the call of parseUserText, which
        // copies the text out.
        std::vector<std::uint8_t> frameBytes;
        if (v4)
        {
            if ((format & 0x0c) != 0) // compressed or encrypted
                continue;
            if ((format & 0x40) != 0 && !data.empty()) // group id
                data = data.subspan(1);
            if ((format & 0x01) != 0) // data length indicator
            {
                if (data.size() < 4)
                    continue;
                // The length is only skipped; the frame's own size decides how much is read.
                data = data.subspan(4);
            }
            if ((format & 0x02) != 0 || tagUnsynchronised)
            {
                frameBytes = resynchronised(data);
                data = frameBytes;
            }
        }
        else
        {
            // Version 2.3 has the same kinds of flags at other bits than 2.4, and no data length
            // indicator.
            if ((format & 0xc0) != 0) // compressed or encrypted
                continue;
            if ((format & 0x20) != 0 && !data.empty()) // group id
                data = data.subspan(1);
        }
        // A frame that is empty or has an unknown encoding is left out and reading goes on. Equal
        // descriptions are all kept here, in file order.
        if (auto text = parseUserText(data))
            texts.push_back(std::move(*text));
    }
    return texts;
}

std::optional<std::vector<std::uint8_t>> makeId3v2Tag(const std::vector<UserText>& texts, std::string_view encoder)
{
    // The largest number that 28 bits hold.
    constexpr std::uint64_t largest = 0x0fffffff;
    std::vector<std::uint8_t> body;
    const auto frame = [&](const char* id, std::initializer_list<std::string_view> fields) {
        // One encoding byte, plus a zero between fields: TXXX with "a" and "bc" takes 1 + 1 + 3 =
        // 5 bytes.
        std::uint64_t size = 1 + fields.size() - 1;
        for (auto f : fields)
            size += f.size();
        // Checked before anything is appended, with the 10-byte frame header counted, so the body
        // always fits the tag's size field too.
        if (size > largest || body.size() + 10 + size > largest)
            return false;
        body.insert(body.end(), id, id + 4);
        putSyncSafe32(body, std::uint32_t(size));
        body.insert(body.end(), { 0, 0, 3 }); // no flags; UTF-8
        bool first = true;
        for (auto f : fields)
        {
            // Puts the zero between fields only, not before the first or after the last.
            if (!std::exchange(first, false))
                body.push_back(0);
            body.insert(body.end(), f.begin(), f.end());
        }
        return true;
    };
    if (!frame("TSSE", { encoder }))
        return std::nullopt;
    for (const auto& t : texts)
        if (!frame("TXXX", { t.description, t.value }))
            return std::nullopt;
    // Version 2.4.0 without flags; the size that follows counts the body alone, as
    // parseId3v2Header expects.
    std::vector<std::uint8_t> tag { 'I', 'D', '3', 4, 0, 0 };
    putSyncSafe32(tag, std::uint32_t(body.size()));
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

// Copies well-formed sequences unchanged and turns every byte that starts none into one U+FFFD. A
// text cut off after E2 82 therefore ends in two of them.
std::string validUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size())
    {
        const auto b = std::uint8_t(bytes[i]);
        int length = 0;
        char32_t c = 0;
        if (b < 0x80)
        {
            out += char(b);
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong forms, so they count as invalid lead bytes; length
        // then stays 0, as it does for a stray continuation byte.
        if (b >= 0xc2 && b <= 0xdf)
        {
            length = 2;
            c = b & 0x1f;
        }
        else if (b >= 0xe0 && b <= 0xef)
        {
            length = 3;
            c = b & 0x0f;
        }
        else if (b >= 0xf0 && b <= 0xf4)
        {
            length = 4;
            c = b & 0x07;
        }
        bool ok = length > 0 && i + std::size_t(length) <= bytes.size();
        for (int k = 1; ok && k < length; ++k)
        {
            const auto next = std::uint8_t(bytes[i + std::size_t(k)]);
            ok = (next & 0xc0) == 0x80;
            c = (c << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        ok = ok && !(length == 3 && c < 0x800) && !(length == 4 && (c < 0x10000 || c > 0x10ffff))
             && !(c >= 0xd800 && c < 0xe000);
        if (ok)
        {
            out.append(bytes.substr(i, std::size_t(length)));
            i += std::size_t(length);
        }
        else
        {
            appendUtf8(out, replacement);
            // Only one byte is given up, so a valid character right after the damage survives.
            ++i;
        }
    }
    return out;
}

// Gives fewer bytes than asked for near the end, and 0 at or past it, which ByteWindow takes as
// the end of the data.
std::size_t MemoryByteSource::readAt(std::uint64_t pos, std::uint8_t* dest, std::size_t n)
{
    if (pos >= bytes.size())
        return 0;
    n = std::min<std::size_t>(n, bytes.size() - std::size_t(pos));
    std::memcpy(dest, bytes.data() + pos, n);
    return n;
}

ByteWindow::ByteWindow(ByteSource& s) : source(s), sourceSize(s.size()) {}

// Returns n contiguous bytes at pos, or nullptr when they pass the end, exceed half the capacity
// or cannot be read. A refill overwrites the buffer, so earlier pointers must not be used after
// another call.
const std::uint8_t* ByteWindow::at(std::uint64_t pos, std::size_t n)
{
    // Compares with what is left after pos, because pos + n could wrap for a large pos.
    if (n > capacity / 2 || pos > sourceSize || n > sourceSize - pos)
        return nullptr;
    if (length > 0 && pos >= start && pos + n <= start + length)
        return buffer.data() + (pos - start);
    if (buffer.empty())
        buffer.resize(std::size_t(std::min<std::uint64_t>(capacity, sourceSize)));
    // Some bytes before pos stay in the window, so that a resync looking one
    // frame ahead and then back does not refill it at every byte.
    const std::uint64_t from = pos - std::min<std::uint64_t>(pos, capacity / 16);
    // At most a sixteenth of the capacity lies before pos and n is at most half of it, so the
    // request fits behind the kept bytes.
    const std::size_t want = std::size_t(std::min<std::uint64_t>(buffer.size(), sourceSize - from));
    std::size_t got = 0;
    while (got < want)
    {
        const std::size_t k = source.readAt(from + got, buffer.data() + got, want - got);
        // Short reads are continued; only a read of 0 bytes ends the filling. If the source ends
        // before its stated size, the check below refuses the request.
        if (k == 0)
            break;
        got += k;
    }
    start = from;
    length = got;
    if (pos + n > start + length)
        return nullptr;
    return buffer.data() + (pos - start);
}

namespace {

// Needs four readable bytes. Such files are refused at once, since the frame search could
// otherwise find Layer III data, or bytes that look like it, inside them.
bool isOtherContainer(const std::uint8_t* b)
{
    for (const char* magic : { "RIFF", "RF64", "FORM", "OggS", "fLaC" })
        if (std::memcmp(b, magic, 4) == 0)
            return true;
    return false;
}

// A frame at pos that the two frames after it confirm (or the file's end,
// or an ID3v1 tag that ends it).
bool confirmedFrame(ByteWindow& window, std::uint64_t pos, const FrameHeader& first)
{
    const std::uint64_t size = window.size();
    // Each step jumps by the length the header claims, so a chance sync pattern would have to
    // point at two more matching headers in turn. A file of a single frame passes when that frame
    // ends exactly at the file's end.
    std::uint64_t q = pos + std::uint64_t(first.frameBytes);
    for (int k = 0; k < 2; ++k)
    {
        if (q == size)
            return true;
        if (size > 128 && q == size - 128)
            if (const auto* t = window.at(q, 3); t != nullptr && std::memcmp(t, "TAG", 3) == 0)
                return true;
        const auto* b = window.at(q, 4);
        if (b == nullptr)
            return false;
        const auto next = parseFrameHeader(b);
        if (!next || !next->sameStream(first))
            return false;
        q += std::uint64_t(next->frameBytes);
    }
    return true;
}

} // namespace

std::optional<StreamStart> readStreamStart(ByteWindow& window)
{
    const std::uint64_t size = window.size();
    const auto* head = window.at(0, 4);
    if (head == nullptr || isOtherContainer(head))
        return std::nullopt;

    StreamStart s;
    std::uint64_t pos = 0;
    // Several tags may follow one another; each has at least 10 bytes, so pos always advances.
    while (const auto* b = window.at(pos, 10))
    {
        const auto tag = parseId3v2Header({ b, 10 });
        if (!tag)
            break;
        // Checked before the allocation, so that a damaged size cannot ask for more memory than
        // the file has bytes.
        if (tag->totalBytes > size - pos)
            return std::nullopt;
        std::vector<std::uint8_t> bytes(std::size_t(tag->totalBytes));
        // The window gives at most half its capacity at a time, while the tag parser needs the tag
        // in one piece, so it is copied together in chunks.
        for (std::size_t done = 0; done < bytes.size();)
        {
            const std::size_t n = std::min(bytes.size() - done, ByteWindow::capacity / 2);
            const auto* chunk = window.at(pos + done, n);
            if (chunk == nullptr)
                return std::nullopt;
            std::memcpy(bytes.data() + done, chunk, n);
            done += n;
        }
        for (auto& t : readUserTexts(bytes))
            s.userTexts.push_back(std::move(t));
        pos += tag->totalBytes;
    }

    // The limit counts from the end of the tags, so a large tag does not use up the search, and a
    // file without frames is not read to its end.
    const std::uint64_t limit = std::min(size, pos + searchBytes);
    for (std::uint64_t p = pos; p < limit; ++p)
    {
        const auto* b = window.at(p, 4);
        if (b == nullptr)
            break;
        if (b[0] != 0xff)
            continue;
        const auto header = parseFrameHeader(b);
        if (!header || !confirmedFrame(window, p, *header))
            continue;
        s.format = *header;
        s.firstFrame = p;
        s.audioStart = p;
        // Asks the window again, because confirmedFrame may have moved it and left b pointing at
        // other bytes.
        if (const auto* frame = window.at(p, std::size_t(header->frameBytes)))
            s.info = parseInfoTag({ frame, std::size_t(header->frameBytes) }, *header);
        // An Info frame holds no sound, so the audio starts behind it, while firstFrame still
        // names the Info frame itself.
        if (s.info)
            s.audioStart = p + std::uint64_t(header->frameBytes);
        return s;
    }
    return std::nullopt;
}

FrameIndex::FrameIndex(ByteWindow& w, const FrameHeader& f, std::uint64_t audioStart)
    : window(w), format(f), next(audioStart)
{
}

// n counts from 0, so frame n needs n + 1 offsets. Frames found earlier are not walked again;
// false means that the stream ends before frame n.
bool FrameIndex::reach(std::uint64_t n)
{
    while (offsets.size() <= n && !ended)
        step();
    return offsets.size() > n;
}

void FrameIndex::walkToEnd()
{
    // Each step moves next forward or sets ended, so the loop finishes.
    while (!ended)
        step();
}

// Checks the header only: the frame may still run past the end of the file, which callers test
// themselves. On failure, header is left as it was.
bool FrameIndex::frameAt(std::uint64_t pos, FrameHeader& header)
{
    const auto* b = window.at(pos, 4);
    if (b == nullptr)
        return false;
    const auto h = parseFrameHeader(b);
    if (!h || !h->sameStream(format))
        return false;
    header = *h;
    return true;
}

// Adds one frame, moves next to where the stream resumes, or ends the walk. A step after damage
// adds no offset, which is why callers loop on their own condition and do not count steps.
void FrameIndex::step()
{
    FrameHeader h;
    if (frameAt(next, h))
    {
        if (std::uint64_t(h.frameBytes) > window.size() - next)
        {
            ended = true; // the last frame is cut short
            return;
        }
        offsets.push_back(next);
        // The largest frame the tables allow is 144000 * 320 / 32000 + 1 = 1441 bytes, so 16 bits
        // are enough.
        sizes.push_back(std::uint16_t(h.frameBytes));
        next += std::uint64_t(h.frameBytes);
        return;
    }
    // Also reached after the last frame: with next at the end of the file the search finds nothing
    // and the walk ends. A trailing tag is scanned the same way.
    const auto found = resync(next + 1);
    if (!found)
        ended = true;
    else
        next = *found;
}

std::optional<std::uint64_t> FrameIndex::resync(std::uint64_t from)
{
    const std::uint64_t size = window.size();
    FrameHeader h, after;
    for (std::uint64_t p = from; p + 4 <= size; ++p)
    {
        if (!frameAt(p, h) || std::uint64_t(h.frameBytes) > size - p)
            continue;
        const std::uint64_t q = p + std::uint64_t(h.frameBytes);
        // One matching frame behind it is enough here, because the format is already known; a
        // frame that ends exactly with the file needs none.
        if (q == size || frameAt(q, after))
            return p;
    }
    return std::nullopt;
}

} // namespace mp3
