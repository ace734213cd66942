#include "update/firmware/IntelHexDecoder.h"

#include <algorithm>
#include <array>
#include <istream>
#include <locale>

// ByteRun ------------------------------------------------------------------

bool ByteRun::operator==(const ByteRun& other) const
{
    return std::ranges::equal(bytes(), other.bytes());
}

void ByteRun::append(std::span<const std::uint8_t> more)
{
    storage.insert(storage.end(), more.begin(), more.end());
}

void ByteRun::prepend(std::span<const std::uint8_t> more)
{
    if (head < more.size())
    {
        // At least as much room again as the run holds, so repeated
        // prepending copies each byte a bounded number of times.
        const std::size_t room = std::max(more.size(), size());
        std::vector<std::uint8_t> grown(room + size());
        std::copy(storage.begin() + std::ptrdiff_t(head), storage.end(), grown.begin() + std::ptrdiff_t(room));
        storage.swap(grown);
        head = room;
    }
    head -= more.size();
    std::copy(more.begin(), more.end(), storage.begin() + std::ptrdiff_t(head));
}

// AddressByteMap -----------------------------------------------------------

AddressByteMap::const_iterator::const_iterator(const Runs* runs_, Runs::const_iterator run_, std::size_t offset_)
    : runs(runs_), run(run_), offset(offset_)
{
    load();
}

void AddressByteMap::const_iterator::load()
{
    if (run != runs->end())
        current = { run->first + offset, run->second[offset] };
}

AddressByteMap::const_iterator& AddressByteMap::const_iterator::operator++()
{
    if (++offset == run->second.size())
    {
        ++run;
        offset = 0;
    }
    load();
    return *this;
}

// The hint points into the map it was taken from, so it never travels.
AddressByteMap::AddressByteMap(AddressByteMap&& other) noexcept
    : byRun(std::move(other.byRun)), byteCount(std::exchange(other.byteCount, 0))
{
    other.clear();
}

AddressByteMap& AddressByteMap::operator=(const AddressByteMap& other)
{
    if (this != &other)
    {
        byRun = other.byRun;
        byteCount = other.byteCount;
        lastRun = byRun.end();
    }
    return *this;
}

AddressByteMap& AddressByteMap::operator=(AddressByteMap&& other) noexcept
{
    if (this != &other)
    {
        byRun = std::move(other.byRun);
        byteCount = std::exchange(other.byteCount, 0);
        lastRun = byRun.end();
        other.clear();
    }
    return *this;
}

AddressByteMap::const_iterator AddressByteMap::find(std::uint64_t address) const
{
    auto after = byRun.upper_bound(address);
    if (after == byRun.begin())
        return end();
    const auto run = std::prev(after);
    const std::uint64_t offset = address - run->first;
    if (offset >= run->second.size())
        return end();
    return { &byRun, run, std::size_t(offset) };
}

std::pair<AddressByteMap::const_iterator, bool> AddressByteMap::insert(std::uint64_t address, std::uint8_t byte)
{
    // Runs never touch, so the address right after a run is free and only
    // the next run's start can make it join that run too.
    auto joinsNext = [&](Runs::iterator run) {
        const auto next = std::next(run);
        return next != byRun.end() && next->first == address + 1 ? next : byRun.end();
    };
    auto stored = [&](Runs::iterator run) {
        lastRun = run;
        ++byteCount;
        return std::pair { const_iterator { &byRun, run, std::size_t(address - run->first) }, true };
    };

    if (lastRun != byRun.end() && address - lastRun->first == lastRun->second.size()
        && joinsNext(lastRun) == byRun.end())
    {
        lastRun->second.append(byte);
        return stored(lastRun);
    }

    auto next = byRun.upper_bound(address);
    const auto before = next == byRun.begin() ? byRun.end() : std::prev(next);
    if (before != byRun.end())
    {
        const std::uint64_t offset = address - before->first;
        if (offset < before->second.size())
            return { const_iterator { &byRun, before, std::size_t(offset) }, false };
        if (offset == before->second.size())
        {
            const auto after = joinsNext(before);
            if (after == byRun.end())
            {
                before->second.append(byte);
                return stored(before);
            }
            // The byte closes the gap between two runs: the smaller one is
            // copied into the larger, which keeps the first run's address.
            if (before->second.size() >= after->second.size())
            {
                before->second.append(byte);
                before->second.append(after->second.bytes());
            }
            else
            {
                const std::uint8_t one[] = { byte };
                after->second.prepend(one);
                after->second.prepend(before->second.bytes());
                before->second = std::move(after->second);
            }
            byRun.erase(after);
            return stored(before);
        }
    }
    if (next != byRun.end() && next->first == address + 1)
    {
        const std::uint8_t one[] = { byte };
        next->second.prepend(one);
        const auto moved = byRun.emplace_hint(next, address, std::move(next->second));
        byRun.erase(next);
        return stored(moved);
    }
    const auto fresh = byRun.emplace_hint(next, address, ByteRun {});
    fresh->second.append(byte);
    return stored(fresh);
}

bool AddressByteMap::insertIfFree(std::uint64_t address, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return true;
    const std::uint64_t end = address + bytes.size();
    auto stored = [&](Runs::iterator run) {
        lastRun = run;
        byteCount += bytes.size();
        return true;
    };

    if (lastRun != byRun.end() && address - lastRun->first == lastRun->second.size())
    {
        const auto after = std::next(lastRun);
        if (after == byRun.end() || after->first > end)
        {
            lastRun->second.append(bytes);
            return stored(lastRun);
        }
    }

    const auto next = byRun.upper_bound(address);
    const auto before = next == byRun.begin() ? byRun.end() : std::prev(next);
    const bool joinsBefore = before != byRun.end() && address - before->first == before->second.size();
    if (before != byRun.end() && address - before->first < before->second.size())
        return false;
    if (next != byRun.end() && next->first < end)
        return false;
    const bool joinsNext = next != byRun.end() && next->first == end;
    // Closing the gap between two runs: the smaller one is copied into the
    // larger, as insert does.
    if (joinsBefore && (!joinsNext || before->second.size() >= next->second.size()))
    {
        before->second.append(bytes);
        if (joinsNext)
        {
            before->second.append(next->second.bytes());
            byRun.erase(next);
        }
        return stored(before);
    }
    if (joinsNext)
    {
        // The run moves down to its new first address; its node is kept.
        auto node = byRun.extract(next);
        node.key() = address;
        node.mapped().prepend(bytes);
        if (joinsBefore)
        {
            node.key() = before->first;
            node.mapped().prepend(before->second.bytes());
            byRun.erase(before);
        }
        return stored(byRun.insert(std::move(node)).position);
    }
    const auto fresh = byRun.emplace_hint(next, address, ByteRun {});
    fresh->second.append(bytes);
    return stored(fresh);
}

void AddressByteMap::clear()
{
    byRun.clear();
    byteCount = 0;
    lastRun = byRun.end();
}

// IntelHexDecoder ----------------------------------------------------------

namespace {

constexpr std::size_t maxRecordBytes = 5 + 255;

// Value of a hexadecimal digit, -1 for any other character.
constexpr std::array<std::int8_t, 256> hexDigits = [] {
    std::array<std::int8_t, 256> table {};
    table.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        table[std::size_t(c)] = std::int8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        table[std::size_t(c)] = std::int8_t(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        table[std::size_t(c)] = std::int8_t(c - 'a' + 10);
    return table;
}();

int hexDigit(char c)
{
    return hexDigits[static_cast<unsigned char>(c)];
}

// Upper-case hexadecimal, at least `digits` digits.
std::string hex(std::uint64_t value, int digits)
{
    static constexpr char symbols[] = "0123456789ABCDEF";
    char text[16];
    int n = 0;
    do
    {
        text[n++] = symbols[value & 0xF];
        value >>= 4;
    } while (value != 0 || n < digits);
    std::string result(text, std::size_t(n));
    std::reverse(result.begin(), result.end());
    return result;
}

// Sets state bits without the ios_base::failure an exception mask asks for:
// the stream's state is what reports the outcome.
void raise(std::istream& in, std::ios::iostate bits)
{
    try
    {
        in.setstate(bits);
    }
    catch (...)
    {
    }
}

class Reader
{
public:
    Reader(std::istream& in_, IntelHexDecoder& image_) : in(in_), image(image_) {}

    void run();

private:
    bool isSpace(char c) const { return spaces[static_cast<unsigned char>(c)]; }
    // The first token, a character at a time: without its mark the rest of
    // the stream stays unread. False when decoding ends there.
    bool firstTokenMarked();
    // Every further token, from the window.
    void decodeRest();
    // Keeps the window from keep on at its front and reads more behind it;
    // false when the stream had nothing more.
    bool refill(std::size_t keep);
    void token(const char* first, std::size_t size, bool tooLong);
    void decodeRecord();
    void dataRecord(std::uint16_t address, std::size_t count);
    void startSegmentRecord(std::size_t count);
    void startLinearRecord(std::size_t count);
    // False, with an error, when the record holds fewer data bytes than count.
    bool holdsData(std::size_t count);
    void noteSurplusData(std::size_t count);

    template <typename MakeText>
    void warn(MakeText&& makeText)
    {
        if (++image.warningCount <= IntelHexDecoder::maxStoredMessages)
            image.warnings.push_back(std::to_string(image.warningCount) + " Warning: " + makeText());
    }
    template <typename MakeText>
    void fail(MakeText&& makeText)
    {
        if (++image.errorCount <= IntelHexDecoder::maxStoredMessages)
            image.errors.push_back(std::to_string(image.errorCount) + " Error: " + makeText());
    }
    std::string atLine() const { return " @ line " + std::to_string(line); }
    // The two characters of byte i as written.
    std::string written(std::size_t i) const { return std::string(digits + 2 * i, 2); }
    void unmarked()
    {
        fail([&] { return "Line without record mark ':' found" + atLine(); });
    }
    void tooLongRecord()
    {
        fail([&] {
            return "Record" + atLine() + " longer than " + std::to_string(IntelHexDecoder::maxRecordChars)
                   + " characters; record ignored.";
        });
    }

    std::istream& in;
    IntelHexDecoder& image;
    std::streambuf* buffer = nullptr;
    // White space as the stream's locale classifies it.
    std::array<bool, 256> spaces {};

    // The window over the stream: [position, filled) is not yet read.
    std::vector<char> window;
    std::size_t position = 0;
    std::size_t filled = 0;

    std::uint64_t line = 1; // of the token at hand: one more than the line breaks before it
    const char* digits = nullptr;
    std::size_t digitCount = 0;
    std::array<std::uint8_t, maxRecordBytes> bytes {};
    std::size_t byteCount = 0;

    bool segmentAddressing = false;
    std::uint64_t linearBase = 0;
    std::uint64_t segmentBase = 0;
};

constexpr std::size_t windowBytes = std::size_t(1) << 16;

void Reader::run()
{
    buffer = in.rdbuf();
    if (!in.good() || buffer == nullptr)
    {
        raise(in, std::ios::failbit);
        return;
    }
    try
    {
        const auto& ctype = std::use_facet<std::ctype<char>>(in.getloc());
        for (std::size_t c = 0; c < spaces.size(); ++c)
            spaces[c] = ctype.is(std::ctype_base::space, static_cast<char>(c));
        if (firstTokenMarked())
        {
            decodeRest();
            raise(in, std::ios::eofbit);
        }
    }
    catch (...)
    {
        // Only the stream's buffer (or the allocator) throws; what was decoded
        // up to here stays.
        raise(in, std::ios::badbit);
    }
}

bool Reader::firstTokenMarked()
{
    using Traits = std::char_traits<char>;
    auto c = buffer->sgetc();
    while (c != Traits::eof() && isSpace(Traits::to_char_type(c)))
    {
        if (c == '\n')
            ++line;
        c = buffer->snextc();
    }
    if (c == Traits::eof())
        return false;
    if (c == ':')
        return true;
    while (c != Traits::eof() && !isSpace(Traits::to_char_type(c)))
        c = buffer->snextc();
    unmarked();
    fail([] { return std::string("Intel HEX File decode aborted; ':' missing in first line."); });
    raise(in, std::ios::failbit | (c == Traits::eof() ? std::ios::eofbit : std::ios::goodbit));
    return false;
}

bool Reader::refill(std::size_t keep)
{
    if (window.empty())
        window.resize(windowBytes);
    std::copy(window.data() + keep, window.data() + filled, window.data());
    filled -= keep;
    position -= keep;
    // What the buffer holds already comes in a read of its own, which cannot
    // fail: a read error of the next one then loses nothing before it.
    const auto room = std::streamsize(window.size() - filled);
    const auto held = buffer->in_avail();
    const auto got = buffer->sgetn(window.data() + filled, held > 0 ? std::min(held, room) : room);
    filled += std::size_t(std::max<std::streamsize>(got, 0));
    return got > 0;
}

// Tokens are cut from the window where they lie; only one that runs past its
// end is moved to the front first. Of a token longer than any record only
// the first character is kept.
void Reader::decodeRest()
{
    for (;;)
    {
        for (;;)
        {
            const char* p = window.data() + position;
            const char* const end = window.data() + filled;
            while (p != end && isSpace(*p))
                line += *p++ == '\n' ? 1 : 0;
            position = std::size_t(p - window.data());
            if (p != end)
                break;
            if (!refill(position))
                return;
        }

        std::size_t start = position;
        std::size_t scanned = position;
        bool tooLong = false;
        bool ended = false;
        for (;;)
        {
            const char* p = window.data() + scanned;
            const char* const end = window.data() + filled;
            while (p != end && !isSpace(*p))
                ++p;
            scanned = std::size_t(p - window.data());
            if (p != end || ended)
                break;
            if (scanned - start > IntelHexDecoder::maxRecordChars)
            {
                // The first character still says whether it is a record at all.
                tooLong = true;
                filled = scanned = start + 1;
            }
            ended = !refill(start);
            scanned -= start;
            start = 0;
        }
        position = scanned;
        const std::size_t size = scanned - start;
        token(window.data() + start, size, tooLong || size > IntelHexDecoder::maxRecordChars);
    }
}

void Reader::token(const char* first, std::size_t size, bool tooLong)
{
    // Anything but a record makes the image unusable, and is never decoded.
    if (*first != ':')
    {
        unmarked();
        return;
    }
    if (tooLong)
    {
        tooLongRecord();
        return;
    }
    digits = first + 1;
    digitCount = size - 1;
    byteCount = digitCount / 2;
    decodeRecord();
}

void Reader::decodeRecord()
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < byteCount; ++i)
    {
        const int high = hexDigit(digits[2 * i]);
        const int low = hexDigit(digits[2 * i + 1]);
        if ((high | low) < 0) [[unlikely]]
        {
            auto cannotConvert = [&] {
                return "Can't convert byte 0x" + written(i) + " @ 0x" + hex(image.currentAddress, 8) + " to hex.";
            };
            if (high < 0)
                fail(cannotConvert);
            if (low < 0)
                fail(cannotConvert);
        }
        bytes[i] = low < 0 ? 0 : std::uint8_t((high < 0 ? 0 : high) << 4 | low);
        sum += bytes[i];
    }
    if (digitCount % 2 != 0)
        fail([&] { return "Odd number of characters in line " + std::to_string(line); });

    // Byte count, address, type and checksum: without them there is no record
    // to check, and nothing may be read past the token.
    if (byteCount < 5)
    {
        fail([&] {
            return "Record" + atLine() + " too short; " + std::to_string(byteCount)
                   + " bytes where at least 5 are required.";
        });
        return;
    }
    if ((sum & 0xFF) != 0)
    {
        const std::uint8_t expected = bytes[byteCount - 1];
        fail([&] {
            return "Checksum error" + atLine() + "; calculated 0x" + hex((sum - expected) & 0xFF, 2) + " expected 0x"
                   + hex(expected, 2);
        });
        return;
    }

    const std::size_t count = bytes[0];
    const std::uint16_t address = std::uint16_t(bytes[1] << 8 | bytes[2]);
    switch (bytes[3])
    {
        case 0x00: dataRecord(address, count); break;
        case 0x01:
            // Its byte count and data play no part.
            if (!image.endOfFileSeen)
                image.endOfFileSeen = true;
            else
                fail([&] { return "Additional End Of File record" + atLine() + " found."; });
            break;
        case 0x02:
        case 0x04:
        {
            const bool segment = bytes[3] == 0x02;
            if (count != 2)
            {
                fail([&] {
                    return (segment ? "Extended Segment Address" : "Extended Linear Address") + atLine()
                           + " not 2 bytes as required.";
                });
                break;
            }
            if (!holdsData(count))
                break;
            const std::uint64_t value = std::uint64_t(bytes[4]) << 8 | bytes[5];
            segmentAddressing = segment;
            if (segment)
                image.currentAddress = segmentBase = value * 16;
            else
                image.currentAddress = linearBase = value * 65536;
            noteSurplusData(count);
            break;
        }
        case 0x03: startSegmentRecord(count); break;
        case 0x05: startLinearRecord(count); break;
        default: fail([&] { return "Unknown Intel HEX record" + atLine(); }); break;
    }
}

bool Reader::holdsData(std::size_t count)
{
    const std::size_t held = byteCount - 5;
    if (held >= count)
        return true;
    fail([&] {
        return "Record" + atLine() + " holds " + std::to_string(held) + " data bytes but its byte count is "
               + std::to_string(count) + "; record ignored.";
    });
    return false;
}

// Bytes between the counted data and the checksum would otherwise vanish
// without a word; they are reported, and the counted data is used.
void Reader::noteSurplusData(std::size_t count)
{
    const std::size_t held = byteCount - 5;
    if (held > count)
        fail([&] {
            return "Record" + atLine() + " holds " + std::to_string(held) + " data bytes but its byte count is "
                   + std::to_string(count) + ".";
        });
}

void Reader::dataRecord(std::uint16_t address, std::size_t count)
{
    if (!holdsData(count))
        return;
    // A record that does not wrap, onto addresses that hold nothing yet (every
    // record of a sound image), is stored in one step.
    const std::uint64_t first = segmentAddressing ? segmentBase + address : (linearBase + address) & 0xFFFFFFFF;
    const bool wraps = segmentAddressing ? address + count > 0x10000 : first + count > 0x100000000;
    if (count > 0 && !wraps && image.data.insertIfFree(first, { bytes.data() + 4, count }))
    {
        image.currentAddress = first + count;
        noteSurplusData(count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        // Linear addresses run on across 64 KiB blocks; segment offsets wrap
        // within their segment.
        image.currentAddress = segmentAddressing ? segmentBase + ((address + i) & 0xFFFF)
                                                 : (linearBase + address + i) & 0xFFFFFFFF;
        const std::uint8_t byte = bytes[4 + i];
        const auto [held, stored] = image.data.insert(image.currentAddress, byte);
        if (!stored)
        {
            if (held->second == byte)
                warn([&] {
                    return "Location 0x" + hex(image.currentAddress, 8) + " already contains data 0x" + written(4 + i);
                });
            else
                fail([&, held = held] {
                    return "Couldn't add 0x" + written(4 + i) + " @ 0x" + hex(image.currentAddress, 8)
                           + "; already contains 0x" + hex(held->second, 2);
                });
        }
        ++image.currentAddress;
    }
    noteSurplusData(count);
}

void Reader::startSegmentRecord(std::size_t count)
{
    if (count == 4 && !holdsData(count))
        return;
    if (count == 4 && !image.hasStartSegment)
    {
        image.startSegmentCs = std::uint16_t(bytes[4] << 8 | bytes[5]);
        image.startSegmentIp = std::uint16_t(bytes[6] << 8 | bytes[7]);
        image.hasStartSegment = true;
    }
    else if (image.hasStartSegment)
        fail([&] { return "Start Segment Address record appears again" + atLine() + "; repeated record ignored."; });
    if (image.hasStartLinear)
        fail([&] {
            return "Start Segment Address record found" + atLine() + " but Start Linear Address already exists.";
        });
    if (count != 4)
        fail([&] { return "Start Segment Address" + atLine() + " not 4 bytes as required."; });
    else
        noteSurplusData(count);
}

void Reader::startLinearRecord(std::size_t count)
{
    if (count == 4 && !holdsData(count))
        return;
    if (count == 4 && !image.hasStartLinear)
    {
        image.startLinearEip = std::uint64_t(bytes[4]) << 24 | std::uint64_t(bytes[5]) << 16
                               | std::uint64_t(bytes[6]) << 8 | bytes[7];
        image.hasStartLinear = true;
    }
    else if (image.hasStartLinear)
        fail([&] { return "Start Linear Address record appears again" + atLine() + "; repeated record ignored."; });
    if (image.hasStartSegment)
        fail([&] {
            return "Start Linear Address record found" + atLine() + " but Start Segment Address already exists.";
        });
    if (count != 4)
        fail([&] { return "Start Linear Address" + atLine() + " not 4 bytes as required."; });
    else
        noteSurplusData(count);
}

} // namespace

std::istream& operator>>(std::istream& in, IntelHexDecoder& image)
{
    Reader(in, image).run();
    return in;
}
