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
    enum class Token
    {
        none,
        fits,
        tooLong
    };
    Token nextToken();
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

    std::istream& in;
    IntelHexDecoder& image;
    std::streambuf* buffer = nullptr;
    const std::ctype<char>* ctype = nullptr;

    std::string token;
    bool atEnd = false; // the last token ended at the end of the stream
    std::uint64_t line = 0;
    const char* digits = nullptr;
    std::array<std::uint8_t, maxRecordBytes> bytes {};
    std::size_t byteCount = 0;

    bool segmentAddressing = false;
    std::uint64_t linearBase = 0;
    std::uint64_t segmentBase = 0;
};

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
        ctype = &std::use_facet<std::ctype<char>>(in.getloc());
        token.reserve(IntelHexDecoder::maxRecordChars);
        for (;;)
        {
            const auto read = nextToken();
            if (read == Token::none)
                break;
            ++line;
            const bool marked = token.front() == ':';
            if (!marked)
            {
                warn([&] { return "Line without record mark ':' found" + atLine(); });
                if (line == 1)
                {
                    fail([] { return std::string("Intel HEX File decode aborted; ':' missing in first line."); });
                    raise(in, std::ios::failbit | (atEnd ? std::ios::eofbit : std::ios::goodbit));
                    return;
                }
            }
            if (read == Token::tooLong)
            {
                fail([&] {
                    return "Record" + atLine() + " longer than " + std::to_string(IntelHexDecoder::maxRecordChars)
                           + " characters; record ignored.";
                });
                continue;
            }
            digits = token.data() + (marked ? 1 : 0);
            byteCount = (token.size() - (marked ? 1 : 0)) / 2;
            decodeRecord();
        }
        raise(in, std::ios::eofbit);
    }
    catch (...)
    {
        // Only the stream's buffer (or the allocator) throws; what was decoded
        // up to here stays.
        raise(in, std::ios::badbit);
    }
}

// Reads up to the next white space like string extraction, keeping at most
// maxRecordChars characters; the rest of a longer token is passed over.
Reader::Token Reader::nextToken()
{
    token.clear();
    using Traits = std::char_traits<char>;
    auto c = buffer->sgetc();
    while (c != Traits::eof() && ctype->is(std::ctype_base::space, Traits::to_char_type(c)))
        c = buffer->snextc();
    if (c == Traits::eof())
        return Token::none;
    bool tooLong = false;
    while (c != Traits::eof() && !ctype->is(std::ctype_base::space, Traits::to_char_type(c)))
    {
        if (token.size() < IntelHexDecoder::maxRecordChars)
            token.push_back(Traits::to_char_type(c));
        else
            tooLong = true;
        c = buffer->snextc();
    }
    atEnd = c == Traits::eof();
    return tooLong ? Token::tooLong : Token::fits;
}

void Reader::decodeRecord()
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < byteCount; ++i)
    {
        const int high = hexDigit(digits[2 * i]);
        const int low = hexDigit(digits[2 * i + 1]);
        auto cannotConvert = [&] {
            return "Can't convert byte 0x" + written(i) + " @ 0x" + hex(image.currentAddress, 8) + " to hex.";
        };
        if (high < 0)
            fail(cannotConvert);
        if (low < 0)
            fail(cannotConvert);
        bytes[i] = low < 0 ? 0 : std::uint8_t((high < 0 ? 0 : high) << 4 | low);
        sum += bytes[i];
    }
    if ((token.size() - std::size_t(digits - token.data())) % 2 != 0)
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
                fail([&] {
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
