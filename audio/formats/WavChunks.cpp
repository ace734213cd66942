/*
 * Turns the chunks of a WAV file into a Layout and flat key/value metadata, and turns such
 * metadata back into the bytes of a header. Reading goes through walk(): a Walker steps from chunk
 * to chunk by bounded reads, hands known ids to a handler, and judges the sample format at the
 * end, since chunks may come in varying order. Writing takes two steps: partsFromMetadata() parses
 * the keys into typed parts, then header() lays these out for a given data size. Both sides share
 * the key names, the chunk ids and the little-endian helpers, so a change to a key or field offset
 * on one side has to be matched on the other. Nothing is kept between calls.
 */
#include "audio/formats/WavChunks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace wavchunks {

namespace {

// Packs the id with its first character in the lowest byte, which is how le32() reads four bytes
// of a file. "data" becomes 0x61746164, so ids compare as plain integers and put32() writes them
// back in reading order.
constexpr std::uint32_t fourcc(const char (&id)[5])
{
    return std::uint32_t(std::uint8_t(id[0])) | std::uint32_t(std::uint8_t(id[1])) << 8
           | std::uint32_t(std::uint8_t(id[2])) << 16 | std::uint32_t(std::uint8_t(id[3])) << 24;
}

std::uint16_t le16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t le64(const std::uint8_t* p)
{
    return std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32;
}

// A chunk id as writers make them: four printable ASCII characters.
bool plausibleId(const std::uint8_t* p)
{
    return std::all_of(p, p + 4, [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

// The text ends at the first NUL, or takes the whole field when there is none, as a fixed field
// filled to its width has no terminator.
std::string textUpToNul(const std::uint8_t* p, std::size_t n)
{
    // An empty vector's data() may be null, which memchr must not be given even for a length of 0.
    if (n == 0)
        return {};
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(p, 0, n));
    return std::string(reinterpret_cast<const char*>(p), end != nullptr ? std::size_t(end - p) : n);
}

// The subformat GUIDs' tail after the leading format code: the standard one
// and the ambisonic one, which the framework also reads.
constexpr std::array<std::uint8_t, 12> standardGuidTail { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                          0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };
constexpr std::array<std::uint8_t, 12> ambisonicGuidTail { 0x21, 0x07, 0xD3, 0x11, 0x86, 0x44,
                                                           0xC8, 0xC1, 0xCA, 0x00, 0x00, 0x00 };

// Also the chunk id that partsFromMetadata() gives a cue point whose metadata names none.
constexpr std::uint32_t dataId = fourcc("data");

// Where the chunk after one of odd length starts: after its pad byte, unless
// the writer left the pad out (the id is then found one byte earlier).
template <typename IdAt>
std::uint64_t afterOddChunk(std::uint64_t unpadded, std::uint64_t end, IdAt idAt)
{
    const std::uint64_t padded = unpadded + 1;
    // With fewer than 8 bytes left no chunk head fits, so there is nothing to peek at and the
    // caller's loop ends. This check also keeps both peeks below inside the caller's bounds.
    if (padded > end || end - padded < 8)
        return padded;
    std::uint8_t withPad[4], withoutPad[4];
    // The padded place wins whenever it looks like an id. Take an odd chunk ending at 23 with
    // "LIST" written right there and a size of 26: the bytes at 24 are "IST" and 0x1A, which is
    // not printable, so 23 is tried and taken.
    if (!idAt(padded, withPad) || plausibleId(withPad))
        return padded;
    if (idAt(unpadded, withoutPad) && plausibleId(withoutPad))
        return unpadded;
    // Neither place holds a plausible id, so the position the format prescribes stands.
    return padded;
}

// One pass over one source. It holds references to the source and the Layout, so both must outlive
// it, and its counters and flags start fresh with the object: run() is meant to be called once.
class Walker
{
public:
    Walker(ByteSource& s, Layout& l) : source(s), out(l), fileSize(s.size()) {}

    void run();

private:
    bool readAt(std::uint64_t offset, void* into, std::size_t count)
    {
        // Written as a subtraction after the offset check, because offset + count could wrap for a
        // huge offset. A short read counts as a failure, so handlers do not see half-filled
        // buffers.
        return offset <= fileSize && count <= fileSize - offset && source.read(offset, into, count) == count;
    }
    bool readBytes(std::uint64_t offset, std::uint64_t count, std::vector<std::uint8_t>& into)
    {
        // The range is checked before the resize, so a chunk length from the file cannot ask for
        // more memory than the file has bytes.
        if (offset > fileSize || count > fileSize - offset)
            return false;
        into.resize(std::size_t(count));
        return count == 0 || source.read(offset, into.data(), into.size()) == into.size();
    }
    void add(std::string key, std::string value) { out.metadata.emplace_back(std::move(key), std::move(value)); }

    void chunk(std::uint32_t id, std::uint64_t body, std::uint64_t present);
    void format(std::uint64_t body, std::uint64_t present);
    void cue(std::uint64_t body, std::uint64_t present);
    void listCuePoint(std::size_t index, const std::uint8_t* p);
    void bext(std::uint64_t body, std::uint64_t present);
    void list(std::uint64_t body, std::uint64_t present);
    void finish();

    ByteSource& source;
    Layout& out;
    const std::uint64_t fileSize;
    // The first usable chunk of a kind counts and later ones are ignored. Handlers set their flag
    // after a successful read, so a "fmt " chunk that is too short leaves the place open for a
    // later one.
    bool haveFormat = false, haveData = false, haveCue = false, haveBext = false, haveIxml = false;
    // Kept as bytes until finish(), because "fmt " may come after "data" and the frame size is
    // unknown before it.
    std::uint64_t dataBytes = 0;
    // labels and notes serve both as the next index in a key and as the final count. All three run
    // on across several LIST chunks, so indices do not restart and the entry limit holds for the
    // file as a whole.
    std::size_t listEntries = 0, labels = 0, notes = 0;
};

// Checks the form, finds where the chunks end, walks them and lets finish() decide the status. The
// early returns leave the status the Layout started with.
void Walker::run()
{
    std::uint8_t head[12];
    if (!readAt(0, head, sizeof head) || le32(head + 8) != fourcc("WAVE"))
        return;
    const std::uint32_t form = le32(head);
    if (form != fourcc("RIFF") && form != fourcc("RF64") && form != fourcc("BW64"))
        return;
    out.rf64 = form != fourcc("RIFF");

    // New chunks are looked for up to the RIFF size; a size past the end of
    // the file (or a streaming writer's placeholder) means the whole file.
    std::uint64_t end = fileSize;
    std::uint64_t position = 12;
    std::uint64_t ds64DataBytes = 0;
    bool haveDs64 = false;
    if (!out.rf64)
    {
        const std::uint64_t riffSize = le32(head + 4);
        // The 12 bytes read above prove fileSize is at least 12, so the subtraction cannot wrap.
        // In a file of 1044 bytes a size of 1036 gives an end of 1044, while 0 or 0xFFFFFFFF
        // leaves the end at the file's end.
        if (riffSize >= 4 && riffSize <= fileSize - 8)
            end = riffSize + 8;
    }
    else
    {
        std::uint8_t ds64[8 + 28];
        // The ds64 chunk is looked for directly after the form's 12 bytes. Of its 28 body bytes
        // the RIFF size and the data size are used; the frame count is not, as finish() derives
        // frames from the bytes present.
        if (readAt(12, ds64, sizeof ds64) && le32(ds64) == fourcc("ds64") && le32(ds64 + 4) >= 28)
        {
            const std::uint64_t riffSize = le64(ds64 + 8);
            if (riffSize >= 4 && riffSize <= fileSize - 8)
                end = riffSize + 8;
            ds64DataBytes = le64(ds64 + 16);
            haveDs64 = true;
        }
    }

    const auto idAt = [this](std::uint64_t at, std::uint8_t* id) { return readAt(at, id, 4); };
    // A body is bounded by the file, not by end, so position can pass end; testing that first
    // keeps end - position from wrapping. maxChunks bounds the work on a file made of many tiny
    // chunks.
    for (std::size_t count = 0; count < maxChunks && position <= end && end - position >= 8; ++count)
    {
        std::uint8_t chunkHead[8];
        if (!readAt(position, chunkHead, sizeof chunkHead))
            break;
        const std::uint32_t id = le32(chunkHead);
        // For "data" in a 64-bit file, all ones means that the real size is in ds64. Without a
        // ds64 the value stays and is cut to the rest of the file below.
        std::uint64_t declared = le32(chunkHead + 4);
        if (out.rf64 && haveDs64 && id == dataId && declared == 0xFFFFFFFFu)
            declared = ds64DataBytes;
        const std::uint64_t body = position + 8;
        // The 8 bytes of the head were just read, so body is at most fileSize and this cannot
        // wrap.
        const std::uint64_t left = fileSize - body;
        // Handlers get the bytes that are really there, while the step to the next chunk uses the
        // declared length. A data chunk declaring 5000 bytes with 3000 left is taken as 3000.
        chunk(id, body, std::min(declared, left));
        // A chunk that runs past the end of the file has nothing after it.
        if (declared > left)
            break;
        position = body + declared;
        if (declared & 1)
            position = afterOddChunk(position, end, idAt);
    }
    // Reached after a break too, so a file cut off in the middle of a chunk still gets a status
    // and its frames.
    finish();
}

// Picks the handler by id. The size limit is on the chunks that are loaded whole; "data" is just
// located, and cue() bounds its own reads. LIST has no flag, because INFO and adtl lists stand
// side by side in one file.
void Walker::chunk(std::uint32_t id, std::uint64_t body, std::uint64_t present)
{
    if (id == fourcc("fmt ") && !haveFormat)
        format(body, present);
    else if (id == dataId && !haveData)
    {
        haveData = true;
        out.dataOffset = body;
        dataBytes = present;
    }
    else if (id == fourcc("cue ") && !haveCue)
        cue(body, present);
    else if (id == fourcc("bext") && !haveBext && present <= maxMetadataChunkBytes)
        bext(body, present);
    else if (id == fourcc("iXML") && !haveIxml && present <= maxMetadataChunkBytes)
    {
        std::vector<std::uint8_t> bytes;
        if (readBytes(body, present, bytes))
        {
            haveIxml = true;
            add("IXML", textUpToNul(bytes.data(), bytes.size()));
        }
    }
    else if (id == fourcc("LIST") && present >= 4 && present <= maxMetadataChunkBytes)
        list(body, present);
}

void Walker::format(std::uint64_t body, std::uint64_t present)
{
    if (present < 16)
        return;
    // Zeroed first, since a chunk of 16 to 39 bytes fills just the front of it.
    std::uint8_t f[40] {};
    if (!readAt(body, f, std::size_t(std::min<std::uint64_t>(present, sizeof f))))
        return;
    haveFormat = true;
    out.formatTag = le16(f);
    out.channels = le16(f + 2);
    out.sampleRate = le32(f + 4);
    out.bitsPerSample = le16(f + 14);
    std::uint32_t code = out.formatTag;
    if (out.formatTag == 0xFFFE)
    {
        // An extensible header counts as unknown until its GUID tail is recognised. With fewer
        // than 40 bytes or another GUID the code stays 0, the encoding becomes none, and finish()
        // reports an unsupported format.
        code = 0;
        if (present >= 40)
        {
            out.extensible = true;
            out.channelMask = le32(f + 20);
            // The mask is written as a signed number: a mask with the top bit alone reads
            // "-2147483648".
            add("ChannelMask", std::to_string(std::int32_t(out.channelMask)));
            const auto* tail = f + 28;
            if (std::equal(tail, tail + 12, standardGuidTail.begin())
                || std::equal(tail, tail + 12, ambisonicGuidTail.begin()))
                code = le32(f + 24);
        }
    }
    out.encoding = code == 1 ? Encoding::integer : code == 3 ? Encoding::ieeeFloat : Encoding::none;
}

// Splits the 24 bytes of a point into six decimal values. ChunkID is a number too, so "data"
// becomes "1635017060", which partsFromMetadata() parses back into the same id.
void Walker::listCuePoint(std::size_t index, const std::uint8_t* p)
{
    static constexpr const char* fields[] = { "Identifier", "Order", "ChunkID", "ChunkStart", "BlockStart", "Offset" };
    const std::string prefix = "Cue" + std::to_string(index);
    for (std::size_t f = 0; f < std::size(fields); ++f)
        add(prefix + fields[f], std::to_string(le32(p + 4 * f)));
}

void Walker::cue(std::uint64_t body, std::uint64_t present)
{
    std::uint8_t countField[4];
    if (present < 4 || !readAt(body, countField, 4))
        return;
    haveCue = true;
    // The stored count is capped by what the bytes can hold: a chunk of 52 bytes has room for (52
    // - 4) / 24 = 2 points, even if it claims 1000.
    const std::uint64_t points = std::min<std::uint64_t>(le32(countField), (present - 4) / cuePointBytes);
    // Decided by the chunk's size, not by its count. With the limit at 20000 bytes, the longest
    // list given in full has (19999 - 4) / 24 = 833 points.
    const bool constant = present >= constantCueChunkBytes;
    add("NumCuePoints", std::to_string(points));
    add("ConstantDropCues", constant ? "1" : "0");
    if (points == 0)
        return;
    if (constant)
    {
        // Only the last point, under index 1: nothing in proportion to the
        // count is read or kept.
        std::uint8_t last[cuePointBytes];
        // For 1000 points this reads the 24 bytes at 4 + 999 * 24 = 23980 into the body.
        if (readAt(body + 4 + (points - 1) * cuePointBytes, last, sizeof last))
            listCuePoint(1, last);
        return;
    }
    // Below constantCueChunkBytes, so the read is small.
    std::vector<std::uint8_t> bytes;
    if (!readBytes(body + 4, points * cuePointBytes, bytes))
        return;
    for (std::size_t i = 0; i < points; ++i)
        listCuePoint(i, bytes.data() + i * cuePointBytes);
}

void Walker::bext(std::uint64_t body, std::uint64_t present)
{
    // 256 + 32 + 32 + 10 + 8 for the texts, 8 for the time reference, 2 for the version, 64 for
    // the UMID and 190 reserved. header() writes the same sum, and the offsets below follow from
    // it.
    constexpr std::size_t fixedBytes = 602; // the fields before the coding history
    std::vector<std::uint8_t> b;
    if (!readBytes(body, present, b))
        return;
    haveBext = true;
    const std::size_t history = b.size() > fixedBytes ? b.size() - fixedBytes : 0;
    b.resize(fixedBytes + history); // a short chunk reads as zeros
    add("bwav description", textUpToNul(b.data(), 256));
    add("bwav originator", textUpToNul(b.data() + 256, 32));
    add("bwav originator ref", textUpToNul(b.data() + 288, 32));
    add("bwav origination date", textUpToNul(b.data() + 320, 10));
    add("bwav origination time", textUpToNul(b.data() + 330, 8));
    add("bwav time reference", std::to_string(le64(b.data() + 338)));
    add("bwav coding history", textUpToNul(b.data() + fixedBytes, history));
}

void Walker::list(std::uint64_t body, std::uint64_t present)
{
    std::vector<std::uint8_t> b;
    if (!readBytes(body, present, b))
        return;
    // chunk() passes lists of at least 4 bytes, so the type can be read without a check here.
    const std::uint32_t type = le32(b.data());
    const bool adtl = type == fourcc("adtl");
    if (!adtl && type != fourcc("INFO") && type != fourcc("info"))
        return;
    const std::uint64_t size = b.size();
    // Needs no range check: afterOddChunk() asks for an id after making sure that 8 bytes follow
    // the later of its two places.
    const auto idAt = [&b](std::uint64_t at, std::uint8_t* id) {
        std::memcpy(id, b.data() + at, 4);
        return true;
    };
    std::uint64_t p = 4;
    while (p <= size && size - p >= 8 && listEntries < maxListEntries)
    {
        const std::uint32_t id = le32(b.data() + p);
        const std::uint64_t declared = le32(b.data() + p + 4);
        const std::uint64_t start = p + 8;
        // An entry that runs past the list is cut to what is there; the loop then ends after it,
        // as nothing can follow.
        const std::size_t n = std::size_t(std::min(declared, size - start));
        const std::uint8_t* s = b.data() + start;
        if (adtl && (id == fourcc("labl") || id == fourcc("note")) && n >= 4)
        {
            const bool label = id == fourcc("labl");
            // The index is the count before this entry, so the first label is "CueLabel0" and the
            // total in finish() is one more than the last index.
            const std::string prefix = (label ? "CueLabel" : "CueNote") + std::to_string(label ? labels++ : notes++);
            add(prefix + "Identifier", std::to_string(le32(s)));
            add(prefix + "Text", textUpToNul(s + 4, n - 4));
            ++listEntries;
        }
        else if (!adtl && std::all_of(b.data() + p, b.data() + p + 4, [](std::uint8_t c) { return std::isalnum(c); }))
        {
            // Upper case makes "inam" and "INAM" the same key.
            std::string key(reinterpret_cast<const char*>(b.data() + p), 4);
            for (auto& c : key)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            // An INFO text never stands in for the iXML chunk's key.
            if (key != "IXML")
            {
                add(std::move(key), textUpToNul(s, n));
                ++listEntries;
            }
        }
        if (declared > size - start)
            break;
        p = start + declared;
        if (declared & 1)
            p = afterOddChunk(p, size, idAt);
    }
}

void Walker::finish()
{
    if (labels > 0)
        add("NumCueLabels", std::to_string(labels));
    if (notes > 0)
        add("NumCueNotes", std::to_string(notes));
    if (!out.metadata.empty())
        add("MetaDataSource", "WAV");

    if (!haveFormat)
    {
        out.status = Status::noFormat;
        return;
    }
    const unsigned bits = out.bitsPerSample;
    // Passing this also means a frame of at least one byte once the channel count is checked,
    // which the division below relies on.
    const bool sizeOk = out.encoding == Encoding::integer ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                                          : (out.encoding == Encoding::ieeeFloat && bits == 32);
    if (!sizeOk || out.channels == 0 || out.channels > maxChannels || out.sampleRate == 0)
    {
        out.status = Status::unsupportedFormat;
        return;
    }
    out.status = Status::ok;
    out.bytesPerFrame = std::uint32_t(out.channels) * bits / 8;
    // Rounds down, so a trailing partial frame is left out: 1001 bytes of 16-bit stereo are 250
    // frames. A file without a data chunk passes with 0 frames.
    out.frames = dataBytes / out.bytesPerFrame;
}

// --- writing ---------------------------------------------------------------

void put16(std::vector<std::uint8_t>& b, std::uint16_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

void put64(std::vector<std::uint8_t>& b, std::uint64_t v)
{
    put32(b, std::uint32_t(v));
    put32(b, std::uint32_t(v >> 32));
}

// Overwrites four bytes already in the buffer, for sizes known after the rest is laid out; at + 4
// must not exceed the buffer's size.
void set32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

void set64(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v)
{
    set32(b, at, std::uint32_t(v));
    set32(b, at + 4, std::uint32_t(v >> 32));
}

// The size field leaves out the pad byte: a body of 5 bytes is stored as size 5 and takes 8 + 5 +
// 1 = 14 bytes. The pad keeps the next chunk at an even offset.
void putChunk(std::vector<std::uint8_t>& b, std::uint32_t id, const std::vector<std::uint8_t>& body)
{
    put32(b, id);
    put32(b, std::uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1)
        b.push_back(0);
}

// A text into a fixed field, cut at a character boundary when it is longer.
void putField(std::vector<std::uint8_t>& b, const std::string& text, std::size_t width)
{
    std::size_t n = std::min(text.size(), width);
    // Steps back while the first byte left out is a UTF-8 continuation byte. With a width of 10,
    // nine letters and a two-byte "é" start at n = 10, which is inside the "é", so n becomes 9 and
    // one zero fills the field.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    b.insert(b.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
    b.insert(b.end(), width - n, 0);
}

// The framework's reading of a number: leading blanks, then the longest
// decimal prefix; fallback when there is none.
std::int64_t number(const std::string* text, std::int64_t fallback)
{
    if (text == nullptr)
        return fallback;
    const char* p = text->data();
    const char* end = p + text->size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    // from_chars takes a minus sign but no plus, so the plus is skipped here.
    if (p < end && *p == '+')
        ++p;
    // Parsed in 64 bits so that 32-bit identifiers with bit 31 set, such as 2147483649, come
    // through. "12abc" gives 12; a number too large for 64 bits gives the fallback.
    std::int64_t value = 0;
    const auto result = std::from_chars(p, end, value);
    return result.ec == std::errc() ? value : fallback;
}

// For counts and the time reference, which use the full unsigned range. Text that begins with a
// sign, has no digits or overflows gives 0.
std::uint64_t unsignedNumber(const std::string* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text->data();
    const char* end = p + text->size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    std::uint64_t value = 0;
    const auto result = std::from_chars(p, end, value);
    return result.ec == std::errc() ? value : 0;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Keys compared ignoring ASCII case, as the framework's metadata lists do.
struct NoCaseHash
{
    // Folds letters just as NoCaseEqual does. The map needs keys it calls equal to have equal
    // hashes, so the two must change together.
    std::size_t operator()(std::string_view s) const
    {
        std::uint64_t h = 1469598103934665603ull;
        for (const char c : s)
            h = (h ^ std::uint8_t(lowerAscii(c))) * 1099511628211ull;
        return std::size_t(h);
    }
};

struct NoCaseEqual
{
    bool operator()(std::string_view a, std::string_view b) const
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return lowerAscii(x) == lowerAscii(y);
               });
    }
};

} // namespace

// Gives fewer bytes than asked for near the end and 0 from the end on; the Walker takes a short
// count as a failed read.
std::size_t MemorySource::read(std::uint64_t offset, void* into, std::size_t count)
{
    if (offset >= length)
        return 0;
    const std::size_t n = std::min<std::size_t>(count, std::size_t(length - offset));
    std::memcpy(into, bytes + offset, n);
    return n;
}

Layout walk(ByteSource& source)
{
    Layout layout;
    Walker(source, layout).run();
    return layout;
}

// The map holds views and pointers into metadata and lives within this call, while the parts get
// copies, so the result does not depend on metadata afterwards.
HeaderParts partsFromMetadata(const Metadata& metadata)
{
    // The first entry of a key counts.
    std::unordered_map<std::string_view, const std::string*, NoCaseHash, NoCaseEqual> byKey;
    byKey.reserve(metadata.size());
    for (const auto& [key, value] : metadata)
        byKey.emplace(key, &value);
    const auto get = [&byKey](std::string_view key) -> const std::string* {
        const auto it = byKey.find(key);
        return it != byKey.end() ? it->second : nullptr;
    };
    const auto text = [&get](std::string_view key) {
        const auto* v = get(key);
        return v != nullptr ? *v : std::string();
    };
    // "Cue" i "Offset" and the like, built in one buffer.
    std::string name;
    // The view points into the shared name buffer and is overwritten by the next call, so look it
    // up before building another key.
    const auto indexed = [&name](const char* prefix, std::size_t i, const char* field) -> std::string_view {
        name.assign(prefix);
        name += std::to_string(i);
        name += field;
        return name;
    };
    // A point or label takes at least one entry, so no count can ask for
    // more than there are entries.
    const auto count = [&](const char* key) {
        return std::size_t(std::min<std::uint64_t>(unsignedNumber(get(key)), metadata.size()));
    };

    HeaderParts parts;
    auto& b = parts.bext;
    b.description = text("bwav description");
    b.originator = text("bwav originator");
    b.originatorRef = text("bwav originator ref");
    b.originationDate = text("bwav origination date");
    b.originationTime = text("bwav origination time");
    b.timeReference = unsignedNumber(get("bwav time reference"));
    b.codingHistory = text("bwav coding history");
    parts.hasBext = !b.description.empty() || !b.originator.empty() || !b.originatorRef.empty()
                    || !b.originationDate.empty() || !b.originationTime.empty() || b.timeReference != 0
                    || !b.codingHistory.empty();
    parts.ixml = text("IXML");

    const std::size_t points = count("NumCuePoints");
    parts.cues.reserve(points);
    // The order given to the next point that has none: one above the highest so far. Orders of 10,
    // none and none become 10, 11 and 12, so a filled-in order does not repeat an earlier one.
    std::int64_t nextOrder = 0;
    for (std::size_t i = 0; i < points; ++i)
    {
        CuePoint c;
        // A point without an identifier is numbered from 1 by its place, so "Cue0" gets 1.
        c.identifier = std::uint32_t(number(get(indexed("Cue", i, "Identifier")), std::int64_t(i) + 1));
        const std::int64_t order = number(get(indexed("Cue", i, "Order")), nextOrder);
        nextOrder = std::max(nextOrder, order) + 1;
        c.order = std::uint32_t(order);
        c.chunkId = std::uint32_t(number(get(indexed("Cue", i, "ChunkID")), dataId));
        c.chunkStart = std::uint32_t(number(get(indexed("Cue", i, "ChunkStart")), 0));
        c.blockStart = std::uint32_t(number(get(indexed("Cue", i, "BlockStart")), 0));
        c.offset = std::uint32_t(number(get(indexed("Cue", i, "Offset")), 0));
        parts.cues.push_back(c);
    }
    for (auto [list, countKey, prefix] : { std::tuple { &parts.labels, "NumCueLabels", "CueLabel" },
                                           std::tuple { &parts.notes, "NumCueNotes", "CueNote" } })
    {
        const std::size_t n = count(countKey);
        list->reserve(n);
        for (std::size_t i = 0; i < n; ++i)
        {
            const auto identifier = std::uint32_t(number(get(indexed(prefix, i, "Identifier")), 0));
            list->push_back({ identifier, text(indexed(prefix, i, "Text")) });
        }
    }
    return parts;
}

bool canWrite(const Format& f)
{
    const unsigned bits = f.bitsPerSample;
    if (!(bits == 8 || bits == 16 || bits == 24 || bits == 32) || f.channels == 0 || f.channels > maxChannels
        || f.sampleRate == 0)
        return false;
    // The "fmt " chunk stores bytes per second in 32 bits and header() multiplies in that width,
    // so a faster format is refused here. 48000 Hz, 24-bit stereo needs 288000.
    const std::uint64_t bytesPerFrame = std::uint64_t(f.channels) * bits / 8;
    return std::uint64_t(f.sampleRate) * bytesPerFrame <= 0xFFFFFFFFu;
}

// The length of the result depends on the format and parts but not on dataBytes or frames. Writer
// relies on this: it writes a header with zero sizes first and later puts one with the real sizes
// over it, directly before the samples.
std::vector<std::uint8_t> header(const Format& f, const HeaderParts& parts, std::uint64_t dataBytes,
                                 std::uint64_t frames)
{
    const std::uint16_t bytesPerFrame = std::uint16_t(f.channels * f.bitsPerSample / 8);
    // The extensible form where a reader could not tell the samples from
    // the plain one: beyond 16 bits, and beyond stereo.
    const bool extensible = f.bitsPerSample > 16 || f.channels > 2;
    const bool floating = f.bitsPerSample == 32;

    std::vector<std::uint8_t> b;
    b.reserve(512 + parts.ixml.size() + parts.cues.size() * cuePointBytes);
    put32(b, fourcc("RIFF"));
    put32(b, 0); // patched below
    put32(b, fourcc("WAVE"));
    // Room for a ds64 chunk, held by a JUNK chunk of the same 28 bytes until a file needs 64-bit
    // sizes. It stands at offset 12, where run() looks for it.
    const std::size_t ds64At = b.size();
    put32(b, fourcc("JUNK"));
    put32(b, 28);
    b.insert(b.end(), 28, 0);

    std::vector<std::uint8_t> body;
    put16(body, extensible ? 0xFFFE : floating ? 3 : 1);
    put16(body, f.channels);
    put32(body, f.sampleRate);
    put32(body, f.sampleRate * bytesPerFrame);
    put16(body, bytesPerFrame);
    put16(body, f.bitsPerSample);
    if (extensible)
    {
        // The bytes that follow this field: 2 for the valid bits, 4 for the channel mask and 16
        // for the GUID, whose first 4 are the format code. The body comes to 40 bytes, the least
        // format() accepts for this form.
        put16(body, 22);
        put16(body, f.bitsPerSample);
        // Front centre for mono, front left and right for stereo; 0 assigns no speakers to the
        // channels.
        put32(body, f.channels == 1 ? 0x4 : f.channels == 2 ? 0x3 : 0);
        put32(body, floating ? 3 : 1);
        body.insert(body.end(), standardGuidTail.begin(), standardGuidTail.end());
    }
    putChunk(b, fourcc("fmt "), body);

    if (parts.hasBext)
    {
        const auto& x = parts.bext;
        body.clear();
        putField(body, x.description, 256);
        putField(body, x.originator, 32);
        putField(body, x.originatorRef, 32);
        putField(body, x.originationDate, 10);
        putField(body, x.originationTime, 8);
        put64(body, x.timeReference);
        put16(body, 1);                       // version 1: a UMID field, no loudness values
        body.insert(body.end(), 64 + 190, 0); // UMID, reserved
        body.insert(body.end(), x.codingHistory.begin(), x.codingHistory.end());
        putChunk(b, fourcc("bext"), body);
    }
    if (!parts.ixml.empty())
    {
        body.assign(parts.ixml.begin(), parts.ixml.end());
        putChunk(b, fourcc("iXML"), body);
    }
    if (!parts.cues.empty())
    {
        body.clear();
        put32(body, std::uint32_t(parts.cues.size()));
        for (const auto& c : parts.cues)
            for (const auto v : { c.identifier, c.order, c.chunkId, c.chunkStart, c.blockStart, c.offset })
                put32(body, v);
        putChunk(b, fourcc("cue "), body);
    }
    if (!parts.labels.empty() || !parts.notes.empty())
    {
        body.clear();
        put32(body, fourcc("adtl"));
        std::vector<std::uint8_t> entry;
        for (auto [list, id] :
             { std::pair { &parts.labels, fourcc("labl") }, std::pair { &parts.notes, fourcc("note") } })
            for (const auto& label : *list)
            {
                entry.clear();
                put32(entry, label.identifier);
                // Cut at the first NUL, where reading would stop as well. A label "Dropout" takes
                // 4 + 7 + 1 = 12 bytes after its 8-byte head, and putChunk() pads odd entries
                // inside the list.
                const auto text = textUpToNul(reinterpret_cast<const std::uint8_t*>(label.text.data()),
                                              label.text.size());
                entry.insert(entry.end(), text.begin(), text.end());
                entry.push_back(0);
                putChunk(body, id, entry);
            }
        putChunk(b, fourcc("LIST"), body);
    }
    // Must stay last: the samples follow the size field directly.
    put32(b, dataId);
    const std::size_t dataSizeAt = b.size();
    put32(b, 0);

    // Counts what follows the first 8 bytes, including the pad after odd data, which the data size
    // itself leaves out. Plain 16-bit stereo without metadata has an 80-byte header, so 1000 data
    // bytes give 72 + 1000 = 1072.
    const std::uint64_t riffSize = b.size() - 8 + dataBytes + (dataBytes & 1);
    if (riffSize <= 0xFFFFFFFFu)
    {
        set32(b, 4, std::uint32_t(riffSize));
        set32(b, dataSizeAt, std::uint32_t(dataBytes));
        return b;
    }
    // The JUNK chunk is renamed in place and keeps its size of 28, so no byte after it moves. All
    // ones in both 32-bit fields send a reader to the ds64 values.
    set32(b, 0, fourcc("RF64"));
    set32(b, 4, 0xFFFFFFFFu);
    set32(b, ds64At, fourcc("ds64"));
    set64(b, ds64At + 8, riffSize);
    set64(b, ds64At + 16, dataBytes);
    set64(b, ds64At + 24, frames);
    set32(b, ds64At + 32, 0); // no table
    set32(b, dataSizeAt, 0xFFFFFFFFu);
    return b;
}

} // namespace wavchunks
