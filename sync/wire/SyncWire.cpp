#include "sync/wire/SyncWire.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace syncwire {

bool isFullSyncRequest(const std::uint8_t* data, std::size_t size)
{
    return size == fullSyncRequest.size() && std::memcmp(data, fullSyncRequest.data(), size) == 0;
}

std::size_t chunkCount(std::size_t length)
{
    if (length == 0)
        return 0;
    if (length <= firstChunkPayload)
        return 1;
    return 1 + (length - firstChunkPayload + chunkSize - 1) / chunkSize;
}

bool cutMessage(const std::uint8_t* data, std::size_t size, const std::function<void(const std::uint8_t*)>& sink)
{
    if (size == 0 || size > UINT32_MAX)
        return false;

    std::array<std::uint8_t, chunkSize> chunk;
    std::size_t done = 0;
    bool first = true;
    while (done < size)
    {
        std::size_t at = 0;
        if (first)
        {
            const auto length = static_cast<std::uint32_t>(size);
            chunk[0] = static_cast<std::uint8_t>(length);
            chunk[1] = static_cast<std::uint8_t>(length >> 8);
            chunk[2] = static_cast<std::uint8_t>(length >> 16);
            chunk[3] = static_cast<std::uint8_t>(length >> 24);
            at = lengthFieldSize;
            first = false;
        }
        const std::size_t take = std::min(size - done, chunkSize - at);
        std::memcpy(chunk.data() + at, data + done, take);
        // The zero padding: only the last chunk has room left.
        std::memset(chunk.data() + at + take, 0, chunkSize - at - take);
        done += take;
        if (sink)
            sink(chunk.data());
    }
    return true;
}

std::uint32_t announcedLength(const std::uint8_t* chunk, std::size_t size)
{
    std::uint8_t field[lengthFieldSize] {};
    std::memcpy(field, chunk, std::min(size, lengthFieldSize));
    return static_cast<std::uint32_t>(field[0]) | (static_cast<std::uint32_t>(field[1]) << 8)
           | (static_cast<std::uint32_t>(field[2]) << 16) | (static_cast<std::uint32_t>(field[3]) << 24);
}

std::string_view verdictText(Verdict v)
{
    switch (v)
    {
        case Verdict::ok: return "ok";
        case Verdict::empty: return "empty message";
        case Verdict::unknownType: return "unknown change type";
        case Verdict::truncated: return "truncated";
        case Verdict::badInteger: return "bad compressed integer";
        case Verdict::countTooLarge: return "count beyond the message";
        case Verdict::tooDeep: return "nesting too deep";
        case Verdict::badVarMarker: return "unknown value marker";
        case Verdict::badVarSize: return "value size does not match its kind";
        case Verdict::badName: return "bad name";
        case Verdict::badText: return "bad text value";
        case Verdict::nullTree: return "null tree";
        case Verdict::trailingBytes: return "trailing bytes";
    }
    return "?";
}

namespace {

// The nul that ends a UTF-8 text starting at p, or nullptr when there is
// none before end or the bytes before it are not valid UTF-8 (overlong forms,
// surrogates and code points above U+10FFFF refused). One pass over the text;
// ASCII, which the console's names and most values are, eight bytes at a time.
const std::uint8_t* findTextEnd(const std::uint8_t* p, const std::uint8_t* end)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    while (p < end)
    {
        if (end - p >= 8)
        {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            // A zero byte borrows into its own top bit and a byte above 0x7F
            // has it set, so none of them goes unmarked; the scan goes on
            // bytewise from the first mark (a borrow may mark a plain byte,
            // which is then just read).
            const std::uint64_t marks = ((w - ones) | w) & highs;
            if (marks == 0)
            {
                p += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little)
                p += std::countr_zero(marks) / 8;
            else
                p += std::countl_zero(marks) / 8;
        }
        const std::uint8_t c = *p;
        if (c == 0)
            return p;
        ++p;
        if (c < 0x80)
            continue;
        // The lead byte gives the number of continuation bytes and the top bits.
        const int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        if (extra == 0)
            return nullptr;
        std::uint32_t cp = c & (0x3Fu >> extra);
        if (end - p < extra)
            return nullptr;
        for (int i = 0; i < extra; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                return nullptr;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        p += extra;
        const bool overlong = (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return nullptr;
    }
    return nullptr;
}

// Mirrors what JUCE's readers consume, refusing everything they would
// misread, so a message that passes is read by JUCE exactly to its end.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : pos(data), end(data + size) {}

    std::size_t consumedFrom(const std::uint8_t* start) const { return static_cast<std::size_t>(pos - start); }
    std::size_t remaining() const { return static_cast<std::size_t>(end - pos); }
    bool atEnd() const { return pos == end; }

    Verdict byte(std::uint8_t& out)
    {
        if (pos == end)
            return Verdict::truncated;
        out = *pos++;
        return Verdict::ok;
    }

    // OutputStream::writeCompressedInt: size byte (|0x80 when negative), then
    // that many magnitude bytes, little-endian.
    Verdict compressedInt(std::int32_t& out)
    {
        std::uint8_t sizeByte;
        if (auto v = byte(sizeByte); v != Verdict::ok)
            return v;
        const int n = sizeByte & 0x7F;
        if (n > 4)
            return Verdict::badInteger;
        if (remaining() < static_cast<std::size_t>(n))
            return Verdict::truncated;
        std::uint32_t magnitude = 0;
        for (int i = 0; i < n; ++i)
            magnitude |= static_cast<std::uint32_t>(pos[i]) << (8 * i);
        pos += n;
        auto value = static_cast<std::int32_t>(magnitude);
        if (sizeByte & 0x80)
        {
            if (value == INT32_MIN)
                return Verdict::badInteger;
            value = -value;
        }
        out = value;
        return Verdict::ok;
    }

    Verdict count(std::int32_t& out, std::size_t minBytesEach)
    {
        if (auto v = compressedInt(out); v != Verdict::ok)
            return v;
        if (out < 0)
            return Verdict::badInteger;
        if (static_cast<std::size_t>(out) > remaining() / minBytesEach)
            return Verdict::countTooLarge;
        return Verdict::ok;
    }

    Verdict index()
    {
        std::int32_t i;
        if (auto v = compressedInt(i); v != Verdict::ok)
            return v;
        return i < 0 ? Verdict::badInteger : Verdict::ok;
    }

    // A nul-terminated UTF-8 text; empty tells whether it had no characters.
    Verdict text(bool& empty)
    {
        const auto* nul = findTextEnd(pos, end);
        if (nul == nullptr)
            return std::memchr(pos, 0, remaining()) == nullptr ? Verdict::truncated : Verdict::badName;
        empty = nul == pos;
        pos = nul + 1;
        return Verdict::ok;
    }

    Verdict name()
    {
        bool empty = true;
        if (auto v = text(empty); v != Verdict::ok)
            return v;
        return empty ? Verdict::badName : Verdict::ok;
    }

    Verdict var(int depth)
    {
        if (depth > maxNestingDepth)
            return Verdict::tooDeep;
        std::int32_t numBytes;
        if (auto v = compressedInt(numBytes); v != Verdict::ok)
            return v;
        if (numBytes < 0)
            return Verdict::badInteger;
        if (numBytes == 0)
            return Verdict::ok; // void
        if (static_cast<std::size_t>(numBytes) > remaining())
            return Verdict::countTooLarge;

        const auto* start = pos;
        const auto size = static_cast<std::size_t>(numBytes);
        const std::uint8_t marker = *pos++;
        const std::size_t payload = size - 1;
        switch (marker)
        {
            case 1: // int
                if (payload != 4) return Verdict::badVarSize;
                break;
            case 2: // true
            case 3: // false
            case 9: // undefined
                if (payload != 0) return Verdict::badVarSize;
                break;
            case 4: // double
            case 6: // int64
                if (payload != 8) return Verdict::badVarSize;
                break;
            case 5: // text, nul included
            {
                if (payload == 0) return Verdict::badVarSize;
                // Its only nul is its last byte.
                if (findTextEnd(pos, pos + payload) != pos + payload - 1)
                    return Verdict::badText;
                break;
            }
            case 8: // binary
                break;
            case 7: // array: count, then the elements, filling the size exactly
            {
                Reader inner(pos, payload);
                std::int32_t n;
                if (auto v = inner.count(n, 1); v != Verdict::ok)
                    return v;
                for (std::int32_t i = 0; i < n; ++i)
                    if (auto v = inner.var(depth + 1); v != Verdict::ok)
                        return v;
                if (!inner.atEnd())
                    return Verdict::badVarSize;
                break;
            }
            default:
                return Verdict::badVarMarker;
        }
        pos = start + size;
        return Verdict::ok;
    }

    // ValueTree::writeToStream form. A null tree (empty type) is refused:
    // JUCE stops reading at it and would leave the rest misaligned.
    Verdict tree(int depth)
    {
        if (depth > maxNestingDepth)
            return Verdict::tooDeep;
        bool emptyType = true;
        if (auto v = text(emptyType); v != Verdict::ok)
            return v;
        if (emptyType)
            return Verdict::nullTree;

        std::int32_t numProps;
        if (auto v = count(numProps, 3); v != Verdict::ok) // name char, nul, var byte
            return v;
        for (std::int32_t i = 0; i < numProps; ++i)
        {
            if (auto v = name(); v != Verdict::ok)
                return v;
            if (auto v = var(depth + 1); v != Verdict::ok)
                return v;
        }

        std::int32_t numChildren;
        if (auto v = count(numChildren, 4); v != Verdict::ok) // type char, nul, two counts
            return v;
        for (std::int32_t i = 0; i < numChildren; ++i)
            if (auto v = tree(depth + 1); v != Verdict::ok)
                return v;
        return Verdict::ok;
    }

private:
    const std::uint8_t* pos;
    const std::uint8_t* end;
};

Verdict check(Reader& r, std::uint8_t type)
{
    if (type == static_cast<std::uint8_t>(ChangeType::fullSync))
        return r.tree(1);
    if (type < 1 || type > 6)
        return Verdict::unknownType;

    std::int32_t levels;
    if (auto v = r.compressedInt(levels); v != Verdict::ok)
        return v;
    if (levels < 0)
        return Verdict::badInteger;
    if (levels >= maxNestingDepth)
        return Verdict::tooDeep;
    for (std::int32_t i = 0; i < levels; ++i)
        if (auto v = r.index(); v != Verdict::ok)
            return v;

    switch (static_cast<ChangeType>(type))
    {
        case ChangeType::propertyChanged:
            if (auto v = r.name(); v != Verdict::ok)
                return v;
            return r.var(levels + 2);
        case ChangeType::propertyRemoved:
            return r.name();
        case ChangeType::childAdded:
            if (auto v = r.index(); v != Verdict::ok)
                return v;
            // The new child sits below the path: keep the whole tree within the limit.
            return r.tree(levels + 2);
        case ChangeType::childRemoved:
            return r.index();
        case ChangeType::childMoved:
            if (auto v = r.index(); v != Verdict::ok)
                return v;
            return r.index();
        case ChangeType::fullSync:
            break;
    }
    return Verdict::unknownType;
}

} // namespace

Verdict validateMessage(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || data == nullptr)
        return Verdict::empty;
    Reader r(data + 1, size - 1);
    if (auto v = check(r, data[0]); v != Verdict::ok)
        return v;
    return r.atEnd() ? Verdict::ok : Verdict::trailingBytes;
}

} // namespace syncwire

namespace syncwire {

Verdict validateVar(const std::uint8_t* data, std::size_t size, std::size_t& consumed)
{
    consumed = 0;
    if (size == 0 || data == nullptr)
        return Verdict::truncated;
    Reader r(data, size);
    if (auto v = r.var(1); v != Verdict::ok)
        return v;
    consumed = r.consumedFrom(data);
    return Verdict::ok;
}

} // namespace syncwire
