/*
 * Feeds hand-built Intel HEX text to the decoder and compares the resulting image, its messages
 * and the stream's final state with exact expectations. The record builders compute checksums, so
 * a test can spoil one property of a line and leave the rest valid. Most decoder tests go from
 * builders through decode() to asMap(), while those that examine the stream itself keep their own
 * stream. The last part drives the byte store directly and checks it against a plain std::map, fed
 * the same insertions, as the model. Random data comes from fixed seeds, so a failure repeats.
 */
#include "update/firmware/IntelHexDecoder.h"

#include "tests/update/firmware/IntelHexLineCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using ByteMap = std::map<std::uint64_t, std::uint8_t>;

std::string hexByte(unsigned value)
{
    // Upper case digits matter beyond looks: several expectations quote bytes from messages, and
    // one test lowers a whole text to compare both spellings. The masks keep the low eight bits,
    // so callers may pass an address without cutting it first.
    static constexpr char digits[] = "0123456789ABCDEF";
    return { digits[(value >> 4) & 0xF], digits[value & 0xF] };
}

// A record with the given byte count (the data's size unless told) and a
// correct checksum.
std::string record(std::uint8_t type, std::uint16_t address, const Bytes& data, int count = -1)
{
    // A negative count means "use the data's size"; any other value goes into the text as it is,
    // even where it contradicts the data. The sum below starts from this same n, so a record with
    // a false count still has a correct checksum and reaches the checks behind the checksum.
    const unsigned n = count < 0 ? unsigned(data.size()) : unsigned(count);
    unsigned sum = n + (address >> 8) + (address & 0xFF) + type;
    std::string text = ":" + hexByte(n) + hexByte(address >> 8) + hexByte(address & 0xFF) + hexByte(type);
    for (auto b : data)
    {
        text += hexByte(b);
        sum += b;
    }
    // The checksum is the two's complement of the byte sum: data 01 at address 0 sums to 01 + 01 =
    // 0x02 and ends in FE. The outer mask turns 0x100 into 00 when the sum is a multiple of 256.
    return text + hexByte((0x100 - (sum & 0xFF)) & 0xFF);
}

std::string dataRecord(std::uint16_t address, const Bytes& data)
{
    return record(0x00, address, data);
}
// The segment counts in units of 16 bytes, so 0x1234 puts the base at 0x12340. High byte first, as
// in the other multi-byte fields here.
std::string segmentRecord(std::uint16_t segment)
{
    return record(0x02, 0, { std::uint8_t(segment >> 8), std::uint8_t(segment) });
}
// Gives the upper 16 bits of the address, so 0x0800 puts the base at 0x08000000.
std::string linearRecord(std::uint16_t upper)
{
    return record(0x04, 0, { std::uint8_t(upper >> 8), std::uint8_t(upper) });
}
const std::string endOfFile = ":00000001FF";

std::string lines(const std::vector<std::string>& records)
{
    std::string text;
    for (const auto& r : records)
        text += r + "\n";
    return text;
}

// The stream ends with this call, so a test that asks about eof, fail or unread text has to build
// its own. The text may lack a final line break.
IntelHexDecoder decode(const std::string& text)
{
    std::istringstream in(text);
    IntelHexDecoder image;
    in >> image;
    return image;
}

// Flattens the store to single bytes, which hides how they are grouped into runs. Tests that care
// about the grouping look at runs() as well.
ByteMap asMap(const AddressByteMap& data)
{
    return ByteMap(data.begin(), data.end());
}

// Addresses count up in 64 bits and do not wrap, so an expectation for data that wraps has to be
// put together from two calls.
ByteMap bytesAt(std::uint64_t address, const Bytes& bytes)
{
    ByteMap map;
    for (auto b : bytes)
        map[address++] = b;
    return map;
}

using Texts = std::vector<std::string>;

TEST(IntelHexDecoder, EmptyOrBlankStreamGivesAnEmptyImageWithoutMessages)
{
    for (const std::string text : { "", " \r\n\t\n  " })
    {
        const auto image = decode(text);
        EXPECT_TRUE(image.data.empty());
        EXPECT_EQ(image.warningCount + image.errorCount, 0u);
        EXPECT_TRUE(image.warnings.empty() && image.errors.empty());
        EXPECT_FALSE(image.endOfFileSeen || image.hasStartSegment || image.hasStartLinear);
    }
}

TEST(IntelHexDecoder, NumbersEachKindOfMessageFromOne)
{
    const auto unknown = record(0x06, 0, {});
    const auto image = decode(lines({
        dataRecord(0x0000, { 1, 2 }),
        unknown,
        dataRecord(0x0010, { 3 }).substr(1),
        unknown,
        dataRecord(0x0000, { 1 }),
        dataRecord(0x0030, { 5 }).substr(1),
        ":04000000"
        "10100C00"
        "D1", // bytes sum to 0x30; the right checksum would be 0xD0
        dataRecord(0x0001, { 2 }),
    }));
    EXPECT_EQ(
        image.errors,
        (Texts { "1 Error: Unknown Intel HEX record @ line 2", "2 Error: Line without record mark ':' found @ line 3",
                 "3 Error: Unknown Intel HEX record @ line 4", "4 Error: Line without record mark ':' found @ line 6",
                 "5 Error: Checksum error @ line 7; calculated 0x30 expected 0xD1" }));
    EXPECT_EQ(image.warnings, (Texts { "1 Warning: Location 0x00000000 already contains data 0x01",
                                       "2 Warning: Location 0x00000001 already contains data 0x02" }));
    EXPECT_EQ(image.errorCount, 5u);
    EXPECT_EQ(image.warningCount, 2u);
    // Neither the lines without the mark nor the record with the wrong
    // checksum contribute anything.
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0x00, 1 }, { 0x01, 2 } }));
}

TEST(IntelHexDecoder, FirstTokenWithoutRecordMarkAbortsAndLeavesTheRestUnread)
{
    // Text whose first token has no mark is taken not to be Intel HEX at all, hence a second error
    // and failbit. The stream stays just behind the refused token, so after clear() the next
    // extraction yields the second record whole.
    std::istringstream in(lines({ dataRecord(0x0000, { 1 }).substr(1), dataRecord(0x0010, { 2 }) }));
    IntelHexDecoder image;
    in >> image;
    EXPECT_TRUE(image.warnings.empty());
    EXPECT_EQ(image.errors, (Texts { "1 Error: Line without record mark ':' found @ line 1",
                                     "2 Error: Intel HEX File decode aborted; ':' missing in first line." }));
    EXPECT_TRUE(image.data.empty());
    EXPECT_TRUE(in.fail());
    in.clear();
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, dataRecord(0x0010, { 2 }));

    // These are the digits of an end of file record without its mark. The token is refused before
    // its type counts, so endOfFileSeen stays false, and as it is also the last text, eofbit joins
    // failbit.
    std::istringstream alone("00000001FF");
    IntelHexDecoder aloneImage;
    alone >> aloneImage;
    EXPECT_TRUE(alone.fail() && alone.eof());
    EXPECT_FALSE(aloneImage.endOfFileSeen);
}

TEST(IntelHexDecoder, LaterTokenWithoutRecordMarkIsAnErrorAndNotDecoded)
{
    std::istringstream in(lines({ dataRecord(0x0000, { 1 }), dataRecord(0x0010, { 2, 3 }).substr(1), endOfFile }));
    IntelHexDecoder image;
    in >> image;
    EXPECT_EQ(image.errors, Texts { "1 Error: Line without record mark ':' found @ line 2" });
    EXPECT_TRUE(image.warnings.empty());
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0x00, 1 } }));
    EXPECT_TRUE(image.endOfFileSeen);
    // A decode that reaches the end of the text leaves eofbit without failbit, even with errors
    // recorded. Success of the stream therefore says nothing about the image; callers have to look
    // at the error count.
    EXPECT_TRUE(in.eof());
    EXPECT_FALSE(in.fail());
}

TEST(IntelHexDecoder, LinesAreCountedByLineBreaksBlankOnesIncluded)
{
    const auto image = decode("\n\r\n" + dataRecord(0, { 1 }) + "\n\n  \t\n" + record(0x06, 0, {}) + " stray\r\n\n"
                              + endOfFile + "\n\n");
    EXPECT_EQ(image.errors, (Texts { "1 Error: Unknown Intel HEX record @ line 6",
                                     "2 Error: Line without record mark ':' found @ line 6" }));
    EXPECT_TRUE(image.endOfFileSeen);
}

using intelhex_cases::LineCase;

class IntelHexLines : public testing::TestWithParam<LineCase>
{
public:
    // One list serves both the text that is decoded and the map that is expected, so the two can't
    // drift apart. The first two blocks touch and the third lies apart, and no address occurs
    // twice, which the merge in the test relies on.
    static const std::vector<std::pair<std::uint16_t, Bytes>>& blocks()
    {
        static const std::vector<std::pair<std::uint16_t, Bytes>> them { { 0x0000, { 1, 2, 3, 4 } },
                                                                         { 0x0004, { 5, 6, 7, 8 } },
                                                                         { 0x0100, { 9 } } };
        return them;
    }
    static std::vector<LineCase> cases()
    {
        std::vector<std::string> records;
        for (const auto& [address, data] : blocks())
            records.push_back(dataRecord(address, data));
        records.push_back(endOfFile);
        return intelhex_cases::lineCases(lines(records));
    }
};

TEST_P(IntelHexLines, EveryLineThatIsNotARecordIsAnErrorNamingIt)
{
    const auto& c = GetParam();
    const auto image = decode(c.text);
    // Zero marks a text in which no line is to be refused; it must then decode to the full blocks
    // without any message. Other values are the line number the first error has to name.
    if (c.refusedLine == 0)
    {
        EXPECT_TRUE(image.errors.empty() && image.warnings.empty());
        EXPECT_TRUE(image.endOfFileSeen);
        ByteMap expected;
        for (const auto& [address, data] : blocks())
            expected.merge(bytesAt(address, data));
        EXPECT_EQ(asMap(image.data), expected);
        return;
    }
    // Has to be an ASSERT, since front() on an empty vector is undefined. Only the first error is
    // compared, which leaves room for others after it.
    ASSERT_FALSE(image.errors.empty());
    EXPECT_EQ(image.errors.front(),
              "1 Error: Line without record mark ':' found @ line " + std::to_string(c.refusedLine));
    EXPECT_TRUE(image.warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, IntelHexLines, testing::ValuesIn(IntelHexLines::cases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(IntelHexDecoder, SameByteAgainWarnsQuotingItAsWritten)
{
    // The warning quotes the digits of the repeating record, not those of the stored one: the byte
    // was stored from "ab", the second line repeats it as "AB" and the third as "ab". The third
    // also shows that a repeated byte does not stop its neighbour at 0x0F from being stored.
    const auto image = decode(":01001000ab44\n:01001000AB44\n:02000F0011ab33\n");
    EXPECT_EQ(image.warnings, (Texts { "1 Warning: Location 0x00000010 already contains data 0xAB",
                                       "2 Warning: Location 0x00000010 already contains data 0xab" }));
    EXPECT_TRUE(image.errors.empty());
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0x0F, 0x11 }, { 0x10, 0xAB } }));
}

TEST(IntelHexDecoder, OtherByteAtAHeldAddressKeepsTheFirst)
{
    // A conflict costs just the byte concerned: 0x11 and 0x13 around it are stored, and 0xAB at
    // 0x10 stays. Unlike the warning for a repeat, this error prints values in upper case, though
    // the held byte was written "ab".
    const auto image = decode(lines({ ":01001000ab44", dataRecord(0x000F, { 0x11, 0x12, 0x13 }) }));
    EXPECT_EQ(image.errors, Texts { "1 Error: Couldn't add 0x12 @ 0x00000010; already contains 0xAB" });
    EXPECT_TRUE(image.warnings.empty());
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0x0F, 0x11 }, { 0x10, 0xAB }, { 0x11, 0x13 } }));
}

struct PlacementCase
{
    // Also becomes part of the test's name, for which GoogleTest accepts letters, digits and
    // underscores.
    const char* name;
    std::string extended; // empty: no extended address record
    std::uint16_t address;
    // Address of the first of the two data bytes; the second is expected right behind it.
    std::uint64_t expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be shown as a dump of the object's raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class IntelHexPlacement : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(IntelHexPlacement, PlacesDataByTheLastExtendedAddressRecord)
{
    const auto& c = GetParam();
    const auto image = decode(c.extended + "\n" + dataRecord(c.address, { 0x5A, 0xA5 }));
    EXPECT_TRUE(image.errors.empty());
    EXPECT_EQ(asMap(image.data), (ByteMap { { c.expected, 0x5A }, { c.expected + 1, 0xA5 } }));
    // The current address is left one past the last byte stored, here two past the start.
    // Conversion errors quote it, so its value is visible to users.
    EXPECT_EQ(image.currentAddress, c.expected + 2);
}

// A segment base is the value times 16: 0x1234 gives 0x12340, plus 0x0010 is 0x12350. The highest,
// 0xFFFF0 + 0xFFF0 = 0x10FFE0, passes 1 MiB without being cut to 20 bits. In the last two cases
// the later record replaces the earlier base and nothing is added up: 0x0001 * 16 + 0x10 = 0x20,
// with no trace of the linear 0x0002.
INSTANTIATE_TEST_SUITE_P(
    Records, IntelHexPlacement,
    testing::Values(
        PlacementCase { "none", "", 0x0010, 0x0010 },
        PlacementCase { "linear0001", linearRecord(0x0001), 0x0010, 0x10010 },
        PlacementCase { "linearFFFF", linearRecord(0xFFFF), 0x0010, 0xFFFF0010 },
        PlacementCase { "segment1000", segmentRecord(0x1000), 0x0010, 0x10010 },
        PlacementCase { "segment1234", segmentRecord(0x1234), 0x0010, 0x12350 },
        PlacementCase { "segmentFFFF", segmentRecord(0xFFFF), 0xFFF0, 0x10FFE0 },
        PlacementCase { "segmentThenLinear", segmentRecord(0x1000) + "\n" + linearRecord(0x0002), 0x0010, 0x20010 },
        PlacementCase { "linearThenSegment", linearRecord(0x0002) + "\n" + segmentRecord(0x0001), 0x0010, 0x0020 }),
    [](const auto& info) { return std::string(info.param.name); });

// The base takes effect at once, before any data record. In the last line the end of file record,
// whose address field is 0, leaves the 0x0104 reached by the data untouched.
TEST(IntelHexDecoder, ExtendedAddressRecordSetsCurrentAddressToItsBase)
{
    EXPECT_EQ(decode(linearRecord(0x0800)).currentAddress, 0x08000000u);
    EXPECT_EQ(decode(segmentRecord(0x1234)).currentAddress, 0x12340u);
    EXPECT_EQ(decode(lines({ dataRecord(0x0100, { 1, 2, 3, 4 }), endOfFile })).currentAddress, 0x0104u);
}

TEST(IntelHexDecoder, DataPastA64KiBlockRunsOnLinearlyAndWrapsInItsSegment)
{
    Bytes sixteen(16);
    for (std::size_t i = 0; i < sixteen.size(); ++i)
        sixteen[i] = std::uint8_t(0x80 + i);
    const Bytes low(sixteen.begin(), sixteen.begin() + 8), high(sixteen.begin() + 8, sixteen.end());

    // Sixteen bytes from 0xFFF8 cross the 64 KiB border and go on to 0x10007. The record after
    // them is placed at 0x0000 again, so running over the border must not move the base.
    auto linear = decode(lines({ dataRecord(0xFFF8, sixteen), dataRecord(0x0000, { 0x01 }) }));
    auto expected = bytesAt(0xFFF8, sixteen);
    expected[0x0000] = 0x01;
    EXPECT_EQ(asMap(linear.data), expected);
    EXPECT_TRUE(linear.errors.empty() && linear.warnings.empty());

    // With a segment base the 16-bit offset wraps instead: the first eight bytes fill 0xFFF8 to
    // 0xFFFF and the other eight land at 0x0000. The record has to be split at that point, which
    // is why the halves are expected separately.
    auto segment = decode(lines({ segmentRecord(0x0000), dataRecord(0xFFF8, sixteen) }));
    auto wrapped = bytesAt(0xFFF8, low);
    wrapped.merge(bytesAt(0x0000, high));
    EXPECT_EQ(asMap(segment.data), wrapped);

    // Linear addresses are taken modulo 2^32.
    auto top = decode(lines({ linearRecord(0xFFFF), dataRecord(0xFFF8, sixteen) }));
    auto topExpected = bytesAt(0xFFFFFFF8, low);
    topExpected.merge(bytesAt(0x0000, high));
    EXPECT_EQ(asMap(top.data), topExpected);
}

TEST(IntelHexDecoder, UnknownRecordTypeIsAnError)
{
    // The unknown record carries data for address 0, where 7 is held. Had its bytes been stored, a
    // conflict error and a byte at address 1 would show up.
    const auto image = decode(lines({ dataRecord(0, { 7 }), record(0x06, 0x0000, { 1, 2 }) }));
    EXPECT_EQ(image.errors, Texts { "1 Error: Unknown Intel HEX record @ line 2" });
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0, 7 } }));
}

TEST(IntelHexDecoder, DecodesOnPastEndOfFileAndReportsAnotherOne)
{
    // An end of file record does not end the reading, so the byte at address 1 after it still
    // counts. The last two tokens claim one data byte, one of them without supplying it, and are
    // still taken as end of file records rather than refused for their count.
    const auto image = decode(lines({ dataRecord(0, { 1 }), endOfFile, dataRecord(1, { 2 }), endOfFile,
                                      // Byte count and data of an end of file record play no part.
                                      ":01000001FE", ":0100000100FE" }));
    EXPECT_TRUE(image.endOfFileSeen);
    EXPECT_EQ(image.errors, (Texts { "1 Error: Additional End Of File record @ line 4 found.",
                                     "2 Error: Additional End Of File record @ line 5 found.",
                                     "3 Error: Additional End Of File record @ line 6 found." }));
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0, 1 }, { 1, 2 } }));

    EXPECT_TRUE(decode(":01000001FE").endOfFileSeen);
    EXPECT_FALSE(decode(dataRecord(0, { 1 })).endOfFileSeen);
}

TEST(IntelHexDecoder, AcceptsLowerCaseDigits)
{
    // Lowering the text leaves the colons and line breaks alone and the checksums valid, since
    // those depend on values and not on spelling.
    std::string upper = lines({ linearRecord(0xABCD), dataRecord(0xEF00, { 0xAB, 0xCD, 0xEF, 0xFA }), endOfFile });
    std::string lower = upper;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
    const auto a = decode(upper), b = decode(lower);
    EXPECT_TRUE(b.errors.empty() && b.warnings.empty());
    EXPECT_EQ(asMap(b.data), bytesAt(0xABCDEF00, { 0xAB, 0xCD, 0xEF, 0xFA }));
    EXPECT_EQ(a.data, b.data);
}

struct BadDigitsCase
{
    const char* pair;
    // The two positions differ. A bad first digit counts as zero and the second is kept, so "G1"
    // becomes 0x01; a bad second digit makes the whole byte zero, so "1G" becomes 0x00 and not
    // 0x10. The checksum in the test is built over this value, or the record would be dropped.
    std::uint8_t stored; // the substitute value, which the checksum covers
    // One error per bad character, so "gg" reports the same text twice under two numbers.
    int errors;
};
void PrintTo(const BadDigitsCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.pair));
}

class IntelHexBadDigits : public testing::TestWithParam<BadDigitsCase>
{
};

TEST_P(IntelHexBadDigits, AreErrorsAndTheRecordIsAppliedWithTheSubstitute)
{
    const auto& c = GetParam();
    // The first record leaves the current address at 0x20.
    const unsigned sum = 0x01 + 0x00 + 0x30 + 0x00 + c.stored;
    const std::string bad = ":01003000" + std::string(c.pair) + hexByte((0x100 - (sum & 0xFF)) & 0xFF);
    const auto image = decode(lines({ dataRecord(0x001F, { 9 }), bad }));
    // The message names the current address, 0x20, where the previous record ended, and not 0x30,
    // the address of the record with the bad digits. Conversion happens before the record's own
    // address is applied.
    const std::string text = "Error: Can't convert byte 0x" + std::string(c.pair) + " @ 0x00000020 to hex.";
    Texts expected;
    for (int i = 1; i <= c.errors; ++i)
        expected.push_back(std::to_string(i) + " " + text);
    EXPECT_EQ(image.errors, expected);
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0x1F, 9 }, { 0x30, c.stored } }));
}

INSTANTIATE_TEST_SUITE_P(Pairs, IntelHexBadDigits,
                         testing::Values(BadDigitsCase { "G1", 0x01, 1 }, BadDigitsCase { "1G", 0x00, 1 },
                                         BadDigitsCase { "gg", 0x00, 2 }, BadDigitsCase { "-7", 0x07, 1 },
                                         BadDigitsCase { "\x01"
                                                         "A",
                                                         0x0A, 1 }));

TEST(IntelHexDecoder, BadDigitsInTheChecksumFailTheChecksum)
{
    // Both digits of the checksum are bad, so it is read as 00. The bytes before it sum to 01 + 42
    // = 0x43, which 00 does not match, and the data byte 0x42 is not stored.
    const auto image = decode(":0100000042ZZ");
    EXPECT_EQ(image.errors, (Texts { "1 Error: Can't convert byte 0xZZ @ 0x00000000 to hex.",
                                     "2 Error: Can't convert byte 0xZZ @ 0x00000000 to hex.",
                                     "3 Error: Checksum error @ line 1; calculated 0x43 expected 0x00" }));
    EXPECT_TRUE(image.data.empty());
}

TEST(IntelHexDecoder, OddLengthIsAnErrorAndTheLeftoverCharacterIsNotUsed)
{
    // In the first token the extra character is reported and the record, complete without it, is
    // applied. In the second, dropping the 5 makes AA the last whole byte and so the checksum,
    // against a sum of 01 + 01 = 0x02. That record also lacks its data byte, but only the checksum
    // is reported, so the checksum is judged before the byte count.
    const auto image = decode(lines({ dataRecord(0x0000, { 0xAA }) + "7", ":01000100AA5" }));
    EXPECT_EQ(image.errors,
              (Texts { "1 Error: Odd number of characters in line 1", "2 Error: Odd number of characters in line 2",
                       "3 Error: Checksum error @ line 2; calculated 0x02 expected 0xAA" }));
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0, 0xAA } }));
}

TEST(IntelHexDecoder, ExtendedAddressOfAnotherSizeChangesNothing)
{
    const auto image = decode(lines({ linearRecord(0x0001), record(0x02, 0, { 0x10 }),
                                      record(0x04, 0, { 0x00, 0x02, 0x00 }), dataRecord(0x0010, { 1 }) }));
    EXPECT_EQ(image.errors, (Texts { "1 Error: Extended Segment Address @ line 2 not 2 bytes as required.",
                                     "2 Error: Extended Linear Address @ line 3 not 2 bytes as required." }));
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0x10010, 1 } }));
}

// Each kind has a flag beside its value, because zero is a possible address. A case lists both
// kinds in full, so it also shows that a record of one kind leaves the other alone.
struct StartCase
{
    const char* name;
    std::vector<std::string> records;
    bool hasSegment;
    std::uint16_t cs, ip;
    bool hasLinear;
    std::uint64_t eip;
    Texts errors;
};
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class IntelHexStart : public testing::TestWithParam<StartCase>
{
};

TEST_P(IntelHexStart, KeepsTheFirstWellFormedStartAddressOfEachKind)
{
    const auto& c = GetParam();
    const auto image = decode(lines(c.records));
    EXPECT_EQ(image.hasStartSegment, c.hasSegment);
    EXPECT_EQ(image.startSegmentCs, c.cs);
    EXPECT_EQ(image.startSegmentIp, c.ip);
    EXPECT_EQ(image.hasStartLinear, c.hasLinear);
    EXPECT_EQ(image.startLinearEip, c.eip);
    EXPECT_EQ(image.errors, c.errors);
}

// The first two bytes are CS and the last two IP, giving 0x1234 and 0x5678. The linear record
// below holds a single 32-bit value, 0x08000123.
const std::string segmentStart = record(0x03, 0, { 0x12, 0x34, 0x56, 0x78 });
const std::string otherSegmentStart = record(0x03, 0, { 0xFF, 0xFF, 0xFF, 0xFF });
const std::string linearStart = record(0x05, 0, { 0x08, 0x00, 0x01, 0x23 });
const std::string otherLinearStart = record(0x05, 0, { 0x01, 0x02, 0x03, 0x04 });

// Three complaints can come from one record, in this order: the kind was seen before, the other
// kind exists, the size is wrong. A repeat or a wrong size keeps the value out. The presence of
// the other kind is reported but does not: in "segmentThenLinear" both addresses end up set. A
// short record alone leaves its flag false.
INSTANTIATE_TEST_SUITE_P(
    Records, IntelHexStart,
    testing::Values(
        StartCase { "segment", { segmentStart }, true, 0x1234, 0x5678, false, 0, {} },
        StartCase { "segmentTwice",
                    { segmentStart, otherSegmentStart },
                    true,
                    0x1234,
                    0x5678,
                    false,
                    0,
                    { "1 Error: Start Segment Address record appears again @ line 2; repeated record ignored." } },
        StartCase { "segmentShort",
                    { record(0x03, 0, { 0x12, 0x34 }) },
                    false,
                    0,
                    0,
                    false,
                    0,
                    { "1 Error: Start Segment Address @ line 1 not 4 bytes as required." } },
        StartCase { "segmentThenShort",
                    { segmentStart, record(0x03, 0, { 0x12, 0x34 }) },
                    true,
                    0x1234,
                    0x5678,
                    false,
                    0,
                    { "1 Error: Start Segment Address record appears again @ line 2; repeated record ignored.",
                      "2 Error: Start Segment Address @ line 2 not 4 bytes as required." } },
        StartCase {
            "linearThenSegment",
            { linearStart, segmentStart },
            true,
            0x1234,
            0x5678,
            true,
            0x08000123,
            { "1 Error: Start Segment Address record found @ line 2 but Start Linear Address already exists." } },
        StartCase { "linearThenLongSegment",
                    { linearStart, record(0x03, 0, { 1, 2, 3, 4, 5 }) },
                    false,
                    0,
                    0,
                    true,
                    0x08000123,
                    { "1 Error: Start Segment Address record found @ line 2 but Start Linear Address already exists.",
                      "2 Error: Start Segment Address @ line 2 not 4 bytes as required." } },
        StartCase { "linear", { linearStart }, false, 0, 0, true, 0x08000123, {} },
        StartCase { "linearTwice",
                    { linearStart, otherLinearStart },
                    false,
                    0,
                    0,
                    true,
                    0x08000123,
                    { "1 Error: Start Linear Address record appears again @ line 2; repeated record ignored." } },
        StartCase { "linearShort",
                    { record(0x05, 0, { 1, 2, 3 }) },
                    false,
                    0,
                    0,
                    false,
                    0,
                    { "1 Error: Start Linear Address @ line 1 not 4 bytes as required." } },
        StartCase {
            "segmentThenLinear",
            { segmentStart, linearStart },
            true,
            0x1234,
            0x5678,
            true,
            0x08000123,
            { "1 Error: Start Linear Address record found @ line 2 but Start Segment Address already exists." } },
        StartCase {
            "segmentThenLinearTwice",
            { segmentStart, linearStart, otherLinearStart },
            true,
            0x1234,
            0x5678,
            true,
            0x08000123,
            { "1 Error: Start Linear Address record found @ line 2 but Start Segment Address already exists.",
              "2 Error: Start Linear Address record appears again @ line 3; repeated record ignored.",
              "3 Error: Start Linear Address record found @ line 3 but Start Segment Address already exists." } },
        StartCase {
            "highestLinear", { record(0x05, 0, { 0xFF, 0xFF, 0xFF, 0xFF }) }, false, 0, 0, true, 0xFFFFFFFF, {} }),
    [](const auto& info) { return std::string(info.param.name); });

// What the decoder does with tokens that cannot hold what their fields say.

struct ShortCase
{
    const char* name;
    std::string token;
    Texts errors;
};
void PrintTo(const ShortCase& c, std::ostream* os)
{
    *os << c.name;
}

class IntelHexShortRecord : public testing::TestWithParam<ShortCase>
{
};

TEST_P(IntelHexShortRecord, IsAnErrorAndDecodingGoesOnWithTheNextToken)
{
    const auto& c = GetParam();
    // The good record writes to 0x0040, where the "data" case's short record would also have
    // begun. If that one had stored its first bytes, 0x77 would meet a held 0x01 and give a
    // further error.
    const auto image = decode(lines({ c.token, dataRecord(0x0040, { 0x77 }) }));
    EXPECT_EQ(image.errors, c.errors);
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0x40, 0x77 } }));
    // Matters for "noChecksum", which has the type of an end of file record, and for the two start
    // address cases: a refused record must not leave its flag set.
    EXPECT_FALSE(image.endOfFileSeen || image.hasStartSegment || image.hasStartLinear);
}

// The number counts whole pairs of digits after the mark. Five are needed even without data: the
// count, two for the address, the type and the checksum.
std::string tooShort(int bytes)
{
    return "1 Error: Record @ line 1 too short; " + std::to_string(bytes) + " bytes where at least 5 are required.";
}
std::string missingData(int held, int count)
{
    return "1 Error: Record @ line 1 holds " + std::to_string(held) + " data bytes but its byte count is "
           + std::to_string(count) + "; record ignored.";
}

// ":0" has one leftover character, which is reported first, and then no whole byte, so the second
// expected message is tooShort(0) with its leading number 1 replaced by 2.
INSTANTIATE_TEST_SUITE_P(
    Tokens, IntelHexShortRecord,
    testing::Values(
        ShortCase { "markOnly", ":", { tooShort(0) } },
        ShortCase { "oneDigit", ":0", { "1 Error: Odd number of characters in line 1", "2" + tooShort(0).substr(1) } },
        ShortCase { "countOnly", ":00", { tooShort(1) } }, ShortCase { "noType", ":000000", { tooShort(3) } },
        ShortCase { "noChecksum", ":00000001", { tooShort(4) } },
        // Correct checksums over fewer data bytes than counted.
        ShortCase { "data", record(0x00, 0x0040, { 1, 2, 3, 4 }, 16), { missingData(4, 16) } },
        ShortCase { "dataNone", record(0x00, 0x0040, {}, 255), { missingData(0, 255) } },
        ShortCase { "segment", record(0x02, 0, { 0x10 }, 2), { missingData(1, 2) } },
        ShortCase { "linear", record(0x04, 0, {}, 2), { missingData(0, 2) } },
        ShortCase { "segmentStart", record(0x03, 0, { 1, 2 }, 4), { missingData(2, 4) } },
        ShortCase { "linearStart", record(0x05, 0, { 1, 2, 3 }, 4), { missingData(3, 4) } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntelHexDecoder, DataBeyondTheByteCountIsReportedAndTheCountedBytesUsed)
{
    // Surplus data is an error but not a reason to drop the record. The checksum still covers the
    // surplus bytes. The linear record's first two bytes 00 01 set the base to 0x10000, which is
    // where the last line's byte lands, and 0xEE is not used in either record.
    const auto image = decode(lines({ record(0x00, 0x0010, { 1, 2, 3, 4 }, 2), record(0x04, 0, { 0, 1, 0xEE }, 2),
                                      record(0x05, 0, { 0, 0, 0, 9, 0xEE }, 4), dataRecord(0x0000, { 5 }) }));
    EXPECT_EQ(image.errors, (Texts { "1 Error: Record @ line 1 holds 4 data bytes but its byte count is 2.",
                                     "2 Error: Record @ line 2 holds 3 data bytes but its byte count is 2.",
                                     "3 Error: Record @ line 3 holds 5 data bytes but its byte count is 4." }));
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0x10, 1 }, { 0x11, 2 }, { 0x10000, 5 } }));
    EXPECT_EQ(image.startLinearEip, 9u);
}

TEST(IntelHexDecoder, LongestRecordDecodesAndOneCharacterMoreIsSkipped)
{
    Bytes full(255);
    for (std::size_t i = 0; i < full.size(); ++i)
        full[i] = std::uint8_t(i * 7);
    const auto longest = dataRecord(0x0100, full);
    // One mark plus two digits for each of 260 bytes (count, two of address, type, 255 of data,
    // checksum) makes 521 characters.
    ASSERT_EQ(longest.size(), IntelHexDecoder::maxRecordChars);

    const auto fits = decode(longest);
    EXPECT_TRUE(fits.errors.empty());
    EXPECT_EQ(asMap(fits.data), bytesAt(0x0100, full));

    // The extra character makes the whole record void. It is not cut to the limit and decoded, and
    // no odd length is reported for it.
    const auto over = decode(lines({ longest + "0", dataRecord(0x0000, { 1 }) }));
    EXPECT_EQ(over.errors, Texts { "1 Error: Record @ line 1 longer than 521 characters; record ignored." });
    EXPECT_EQ(asMap(over.data), (ByteMap { { 0, 1 } }));
}

TEST(IntelHexDecoder, MegabytesWithoutWhiteSpaceAreOneSkippedToken)
{
    const std::string run(2 << 20, 'A');
    const auto image = decode(lines({ ":" + run, run, dataRecord(0x0000, { 1 }), ":" + run + "\r\n" }));
    EXPECT_EQ(image.errors, (Texts { "1 Error: Record @ line 1 longer than 521 characters; record ignored.",
                                     "2 Error: Line without record mark ':' found @ line 2",
                                     "3 Error: Record @ line 4 longer than 521 characters; record ignored." }));
    EXPECT_TRUE(image.warnings.empty());
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0, 1 } }));

    // Without the mark in the first token it is still the aborted decode.
    const auto first = decode(run);
    EXPECT_EQ(first.errors, (Texts { "1 Error: Line without record mark ':' found @ line 1",
                                     "2 Error: Intel HEX File decode aborted; ':' missing in first line." }));
}

TEST(IntelHexDecoder, StoresAtMostTheCapOfTextsButCountsOn)
{
    constexpr std::uint64_t records = 1'000'000;
    std::string text;
    text.reserve(records * 2);
    for (std::uint64_t i = 0; i < records; ++i)
        text += ":\n";
    const auto errors = decode(text);
    // A bare mark is the shortest token that gives exactly one error. The count has to reach the
    // full million while the stored texts stop at the cap, so memory does not grow with the number
    // of bad lines.
    EXPECT_EQ(errors.errorCount, records);
    ASSERT_EQ(errors.errors.size(), IntelHexDecoder::maxStoredMessages);
    EXPECT_EQ(errors.errors.back(), "1000 Error: Record @ line 1000 too short; 0 bytes where at least 5 are required.");

    // 62 500 bytes written 17 times over: a million repeats of a held byte.
    const Bytes block(250, 0x3C);
    std::string copyOfThem;
    // The highest address is 249 * 250 + 249 = 62 499, below 64 KiB, so the records neither wrap
    // nor overlap. The first copy is stored silently and the other 16 give 16 * 62 500 = 1 000 000
    // warnings.
    for (std::uint16_t r = 0; r < 250; ++r)
        copyOfThem += record(0x00, std::uint16_t(r * 250), block) + "\n";
    std::string same;
    for (int copy = 0; copy < 17; ++copy)
        same += copyOfThem;
    const auto warned = decode(same);
    EXPECT_EQ(warned.warningCount, 1'000'000u);
    ASSERT_EQ(warned.warnings.size(), IntelHexDecoder::maxStoredMessages);
    EXPECT_EQ(warned.warnings.front(), "1 Warning: Location 0x00000000 already contains data 0x3C");
    // Warnings are given per byte in address order, so the thousandth is for address 999, which is
    // 0x3E7.
    EXPECT_EQ(warned.warnings.back(), "1000 Warning: Location 0x000003E7 already contains data 0x3C");
    EXPECT_EQ(warned.data.size(), 62'500u);
    EXPECT_TRUE(warned.errors.empty());
}

TEST(IntelHexDecoder, EndsAtTheStreamsEndWithEofAndNeverThrows)
{
    std::istringstream in(lines({ dataRecord(0, { 1 }), ":", endOfFile }));
    // With this mask the stream would throw as soon as one of these bits is set in the ordinary
    // way. The extraction has to set eofbit at the end of the text without letting that exception
    // out.
    in.exceptions(std::ios::failbit | std::ios::badbit | std::ios::eofbit);
    IntelHexDecoder image;
    EXPECT_NO_THROW(in >> image);
    EXPECT_TRUE(in.eof());
    EXPECT_FALSE(in.fail());
    EXPECT_TRUE(image.endOfFileSeen);
    EXPECT_EQ(image.errorCount, 1u);
}

TEST(IntelHexDecoder, StreamNotGoodToBeginWithIsLeftUnread)
{
    std::istringstream in(dataRecord(0, { 1 }));
    // A formatted or guarded extraction refuses a stream that is not good and adds failbit.
    // Nothing is read, so the image gets neither data nor a message about an empty text.
    in.setstate(std::ios::eofbit);
    IntelHexDecoder image;
    in >> image;
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(image.data.empty());
    EXPECT_EQ(image.errorCount + image.warningCount, 0u);
}

// Serves text, then throws from underflow, as a failing device read would.
class FailingBuffer : public std::streambuf
{
public:
    explicit FailingBuffer(std::string text_) : text(std::move(text_))
    {
        // The get area points into the member, not the parameter, which has been moved from. The
        // text must keep its size and place for as long as the buffer is in use.
        setg(text.data(), text.data(), text.data() + text.size());
    }

protected:
    // Called when the get area is used up, so the text is served in full before the failure.
    int_type underflow() override { throw std::runtime_error("read failed"); }

private:
    std::string text;
};

TEST(IntelHexDecoder, ReadErrorOfTheBufferSetsBadbitAndKeepsWhatWasDecoded)
{
    // The failure strikes in the middle of a third record. The two complete ones before it must
    // survive, and that fragment must not become data.
    FailingBuffer buffer(lines({ dataRecord(0, { 1, 2 }), dataRecord(0x10, { 3 }) }) + ":0100");
    std::istream in(&buffer);
    IntelHexDecoder image;
    EXPECT_NO_THROW(in >> image);
    EXPECT_TRUE(in.bad());
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0, 1 }, { 1, 2 }, { 0x10, 3 } }));
}

TEST(IntelHexDecoder, SecondReadingAddsToTheImageAndCountsLinesAfresh)
{
    IntelHexDecoder image;
    std::istringstream first(lines({ linearRecord(0x0001), dataRecord(0, { 1 }), endOfFile }));
    first >> image;
    // What belongs to a reading starts anew: the byte goes to 0x0000 rather than 0x10000, and
    // lines count from 1. What belongs to the image carries over: the end of file seen in the
    // first text makes the one here an additional one.
    std::istringstream second(lines({ dataRecord(0, { 2 }), record(0x06, 0, {}), endOfFile }));
    second >> image;
    // Addressing starts linear at base 0 again.
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0, 2 }, { 0x10000, 1 } }));
    EXPECT_EQ(image.errors, (Texts { "1 Error: Unknown Intel HEX record @ line 2",
                                     "2 Error: Additional End Of File record @ line 3 found." }));
}

TEST(IntelHexDecoder, TokensAreSeparatedByAnyWhiteSpace)
{
    const auto image = decode("\t" + dataRecord(0, { 1 }) + "\r\n\v" + dataRecord(1, { 2 }) + "\f " + endOfFile);
    EXPECT_TRUE(image.errors.empty() && image.warnings.empty());
    EXPECT_EQ(asMap(image.data), (ByteMap { { 0, 1 }, { 1, 2 } }));
}

TEST(IntelHexDecoder, ImageWrittenTopDownIsOneRun)
{
    std::mt19937 random(7);
    // The length is a multiple of 16, so the unsigned offset below comes down to exactly zero and
    // cannot wrap. From 0x20000 the image reaches past 0x30000, so the descent crosses a 64 KiB
    // border.
    Bytes bytes(64 * 1024 + 16 * 100);
    for (auto& b : bytes)
        b = std::uint8_t(random());
    std::vector<std::string> records;
    for (std::size_t offset = bytes.size(); offset > 0; offset -= 16)
    {
        const std::uint64_t address = 0x20000 + offset - 16;
        records.push_back(linearRecord(std::uint16_t(address >> 16)));
        records.push_back(dataRecord(std::uint16_t(address), Bytes(bytes.begin() + std::ptrdiff_t(offset - 16),
                                                                   bytes.begin() + std::ptrdiff_t(offset))));
    }
    const auto image = decode(lines(records));
    EXPECT_TRUE(image.errors.empty());
    ASSERT_EQ(image.data.runs().size(), 1u);
    EXPECT_EQ(image.data.runs().begin()->first, 0x20000u);
    const auto run = image.data.runs().begin()->second.bytes();
    EXPECT_TRUE(std::equal(run.begin(), run.end(), bytes.begin(), bytes.end()));
}

// The image's own store.

TEST(AddressByteMap, AnyInsertionOrderGivesTheSameMapInMaximalRuns)
{
    std::mt19937_64 random(11);
    std::vector<std::uint64_t> addresses;
    // The third and fourth ranges overlap, as do the last two, so many addresses occur twice and
    // exercise the refused insertion. The fifth range crosses 2^32, above which the store must
    // still tell addresses apart.
    for (std::uint64_t start : { 0ull, 5000ull, 0xFFFFull, 0x10000ull, 0xFFFFFFF0ull, 0x100000005ull })
        for (std::uint64_t i = 0; i < 700; ++i)
            if (random() % 8 != 0) // holes
                addresses.push_back(start + i);
    for (int round = 0; round < 5; ++round)
    {
        std::shuffle(addresses.begin(), addresses.end(), random);
        AddressByteMap map;
        ByteMap expected;
        for (auto a : addresses)
        {
            const auto byte = std::uint8_t(random());
            // emplace keeps the byte already held, which is the rule the store must follow. On a
            // refusal its iterator has to point at the held byte with the old value, as checked
            // below.
            const bool fresh = expected.emplace(a, byte).second;
            const auto [it, stored] = map.insert(a, byte);
            ASSERT_EQ(stored, fresh);
            EXPECT_EQ(it->first, a);
            EXPECT_EQ(it->second, expected[a]);
        }
        EXPECT_EQ(asMap(map), expected);
        EXPECT_EQ(map.size(), expected.size());

        std::uint64_t previousEnd = 0, total = 0;
        for (const auto& [first, run] : map.runs())
        {
            ASSERT_GT(run.size(), 0u);
            // The comparison is strict, so two runs with no free address between them fail: they
            // should have been one. The total of 0 exempts the first run, which may start at
            // address 0.
            EXPECT_TRUE(total == 0 || first > previousEnd) << "runs at " << first << " touch or overlap";
            previousEnd = first + run.size();
            total += run.size();
        }
        EXPECT_EQ(total, map.size());

        // Chosen at the edges: 4999 and 5700 lie just outside the second range, 5699 is its last
        // address, and the final two lie on either side of 2^32. Whether an inner address is held
        // depends on the random holes, so the model decides.
        for (std::uint64_t probe : { 0ull, 4999ull, 5699ull, 5700ull, 0x1FFFFull, 0xFFFFFFFFull, 0x100000004ull })
        {
            EXPECT_EQ(map.contains(probe), expected.count(probe) == 1) << probe;
            EXPECT_EQ(map.count(probe), expected.count(probe)) << probe;
            const auto it = map.find(probe);
            EXPECT_TRUE(it == map.end() || it->second == expected.at(probe)) << probe;
        }
    }
}

TEST(AddressByteMap, RunsGrowAtBothEndsAndCloseGaps)
{
    AddressByteMap map;
    // The decrement comes with the test, so the body sees 999 down to 500 and the run grows at its
    // front. The loop after it adds 1000 to 1499 at the back.
    for (std::uint64_t a = 1000; a-- > 500;)
        map.insert(a, std::uint8_t(a));
    for (std::uint64_t a = 1000; a < 1500; ++a)
        map.insert(a, std::uint8_t(a));
    map.insert(1501, 1);
    ASSERT_EQ(map.runs().size(), 2u);
    // Joins the large run and the one-byte run behind it.
    map.insert(1500, 2);
    ASSERT_EQ(map.runs().size(), 1u);
    EXPECT_EQ(map.runs().begin()->first, 500u);
    // From 500 to 1501 inclusive is 1002 bytes.
    EXPECT_EQ(map.runs().begin()->second.size(), 1002u);
    for (std::uint64_t a = 500; a < 1500; ++a)
        ASSERT_EQ(map.find(a)->second, std::uint8_t(a));
    EXPECT_EQ(map.find(1501)->second, 1);

    // A small run in front of a large one: the large one takes it.
    map.insert(100, 3);
    map.insert(101, 4);
    for (std::uint64_t a = 103; a < 500; ++a)
        map.insert(a, 5);
    // The loop above ran from 103 to 499 and joined the run at 500, so just address 102 keeps the
    // pair 100 and 101 apart. Filling it gives 100 to 1501, or 1402 bytes, and the values on both
    // sides of the seam are then checked for displacement.
    ASSERT_EQ(map.runs().size(), 2u);
    map.insert(102, 6);
    ASSERT_EQ(map.runs().size(), 1u);
    EXPECT_EQ(map.runs().begin()->first, 100u);
    EXPECT_EQ(map.size(), 1402u);
    EXPECT_EQ(asMap(map).at(100), 3);
    EXPECT_EQ(asMap(map).at(101), 4);
    EXPECT_EQ(asMap(map).at(102), 6);
    EXPECT_EQ(asMap(map).at(103), 5);
    EXPECT_EQ(asMap(map).at(500), std::uint8_t(500));
}

TEST(AddressByteMap, SpansOnFreeAddressesMakeTheMapOfTheirBytesAndOthersStoreNothing)
{
    // Spans of 1 to 40 bytes in shuffled order, each either on free
    // addresses or on one held byte at least; the per-byte map is the model.
    std::mt19937_64 random(12);
    std::vector<std::pair<std::uint64_t, Bytes>> spans;
    for (std::uint64_t start : { 0ull, 0xFFF0ull, 0xFFFFFFC0ull })
        for (std::uint64_t at = start; at < start + 3000;)
        {
            Bytes data(1 + random() % 40);
            for (auto& b : data)
                b = std::uint8_t(random());
            spans.emplace_back(at, data);
            // Three times out of four the next span starts right where this one ends, so that
            // neighbours have to be joined; otherwise up to 19 free addresses follow.
            at += data.size() + (random() % 4 == 0 ? random() % 20 : 0);
        }
    for (int round = 0; round < 5; ++round)
    {
        std::shuffle(spans.begin(), spans.end(), random);
        AddressByteMap map;
        ByteMap model;
        for (auto [at, data] : spans)
        {
            // Works on a copy of the span, so the list stays unchanged for the next round. The
            // shift is at most 10, and the guard keeps the address from falling below zero.
            if (at >= 10 && random() % 8 == 0)
                at -= 1 + random() % 10; // onto some held addresses, perhaps
            bool free = true;
            for (std::size_t i = 0; i < data.size(); ++i)
                free = free && model.count(at + i) == 0;
            // All or nothing: one held byte must refuse the whole span, and the size check below
            // shows that no part of it was left behind. A shifted span that finds room may take
            // addresses of a later one, so unshifted spans can be refused too.
            ASSERT_EQ(map.insertIfFree(at, data), free);
            if (free)
                model.merge(bytesAt(at, data));
            ASSERT_EQ(map.size(), model.size());
        }
        EXPECT_EQ(asMap(map), model);
        std::uint64_t previousEnd = 0;
        bool firstRun = true;
        for (const auto& [first, run] : map.runs())
        {
            EXPECT_TRUE(firstRun || first > previousEnd) << "runs at " << first << " touch or overlap";
            previousEnd = first + run.size();
            firstRun = false;
        }
        // The hint follows the spans: one per byte after them still joins.
        const auto end = map.runs().rbegin()->first + map.runs().rbegin()->second.size();
        EXPECT_TRUE(map.insert(end, 1).second);
        EXPECT_EQ(map.runs().rbegin()->first + map.runs().rbegin()->second.size(), end + 1);
    }
}

TEST(AddressByteMap, IteratesAndCopiesLikeAStdMap)
{
    AddressByteMap map;
    map.insert(7, 70);
    map.insert(3, 30);
    map.insert(4, 40);
    std::vector<std::pair<std::uint64_t, int>> seen;
    for (auto& [address, byte] : map)
        seen.emplace_back(address, byte);
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint64_t, int>> { { 3, 30 }, { 4, 40 }, { 7, 70 } }));

    AddressByteMap copy = map;
    copy.insert(5, 50); // through the copy's own hint, not the original's
    copy.insert(6, 60);
    // Adding 5 and 6 closes the gap in the copy, which becomes the single run 3 to 7, while the
    // original keeps its three bytes.
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(copy.runs().size(), 1u);
    EXPECT_FALSE(copy == map);

    AddressByteMap moved = std::move(copy);
    EXPECT_EQ(moved.size(), 5u);
    EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): moved-from is empty and usable
    copy.insert(1, 10);
    moved.insert(8, 80);
    EXPECT_EQ(asMap(copy), (ByteMap { { 1, 10 } }));
    EXPECT_EQ(moved.runs().size(), 1u);
    // Assignment has to replace the old bytes 3 to 8 and whatever position was remembered for
    // them. Address 8 then joins 7, leaving the runs 3 to 4 and 7 to 8.
    moved = map;
    moved.insert(8, 80);
    EXPECT_EQ(asMap(moved), (ByteMap { { 3, 30 }, { 4, 40 }, { 7, 70 }, { 8, 80 } }));
    EXPECT_EQ(moved.runs().size(), 2u);
}

} // namespace
