// Intel HEX written by independent writers (GNU objcopy, srec_cat,
// python3-intelhex) read back by the decoder, and objcopy's own reading of a
// file with gaps laid beside ours. Every file is also read in lower case
// (tr) and with CRLF line ends (sed).
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestProcess.h"
#include "tests/update/firmware/IntelHexLineCases.h"
#include "update/firmware/IntelHexDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using ByteMap = std::map<std::uint64_t, std::uint8_t>;

// Places the bytes of a binary file at the addresses that follow it
// ("address:length", consumed in order), sets the start address of the
// given kind and writes the Intel HEX file and the image as intelhex itself
// reads it back ("address value" per byte).
constexpr const char* intelhexWriter = R"(import sys
from intelhex import IntelHex
start, source, hex_path, dict_path = sys.argv[1:5]
data = open(source, 'rb').read()
image = IntelHex()
position = 0
for chunk in sys.argv[5:]:
    address, length = (int(x, 0) for x in chunk.split(':'))
    image.puts(address, data[position:position + length])
    position += length
if start == 'segment':
    image.start_addr = {'CS': 0x1234, 'IP': 0x5678}
elif start == 'linear':
    image.start_addr = {'EIP': 0x08000123}
image.write_hex_file(hex_path)
with open(dict_path, 'w') as out:
    for key, value in image.todict().items():
        if isinstance(key, int):
            out.write('%d %d\n' % (key, value))
)";

// Shared fixture: a test has an outside tool write a HEX file into the folder, decodes each
// spelling of it and compares the result with bytes known without the decoder. The derived
// fixtures only add parameters or a case table.
class IntelHexPeers : public testing::Test
{
protected:
    std::string path(const std::string& name) const { return folder.file(name); }

    static Bytes randomBytes(std::size_t size, unsigned seed) { return testing_support::noise(size, seed); }

    // Binary mode keeps "\n" and "\r\n" as given. The stream is a temporary, so the file is
    // flushed and closed when the statement ends, before a tool opens it.
    void writeFile(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    void writeFile(const std::string& name, const Bytes& bytes) const
    {
        writeFile(name, std::string(bytes.begin(), bytes.end()));
    }
    // A file that cannot be opened reads as empty text, so callers check for content before they
    // rely on it.
    std::string readText(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }
    Bytes readBytes(const std::string& name) const
    {
        const auto text = readText(name);
        return { text.begin(), text.end() };
    }

    // True only for exit status 0.
    static bool run(const std::vector<std::string>& argv) { return testing_support::runToEnd(argv) == 0; }

    // The file as written, in lower case and with CRLF line ends.
    std::vector<std::string> spellings(const std::string& name) const
    {
        // tr reads only standard input, so the file goes in as the last argument of runToFile,
        // while sed takes it on its command line. GNU sed turns \r into a carriage return before
        // each "\n".
        const auto file = path(name);
        EXPECT_EQ(testing_support::runToFile({ "/usr/bin/tr", "A-F", "a-f" }, file + ".lower",
                                             testing_support::boundedWaitMs(30000), file),
                  0);
        EXPECT_EQ(testing_support::runToFile({ "/usr/bin/sed", "-e", "s/$/\\r/", file }, file + ".crlf"), 0);
        // These two checks show that the variants really differ from the original. A file without
        // a hex letter A to F would fail here, because its lower case copy would test nothing new.
        EXPECT_NE(readText(name + ".lower").find_first_of("abcdef"), std::string::npos);
        EXPECT_NE(readText(name + ".crlf").find("\r\n"), std::string::npos);
        return { name, name + ".lower", name + ".crlf" };
    }

    // As the wireless updater reads an image: one string stream over the text.
    IntelHexDecoder decodeFile(const std::string& name) const
    {
        std::stringstream in(readText(name));
        IntelHexDecoder image;
        in >> image;
        return image;
    }

    // Record types present in a file, as their two digits.
    std::set<std::string> recordTypes(const std::string& name) const
    {
        // A record is ":LLAAAATT...", so the type sits at characters 7 and 8: ":020000040001F9"
        // gives "04". Reading with >> splits at white space, so a "\r" never ends up in a line.
        std::set<std::string> types;
        std::istringstream in(readText(name));
        for (std::string line; in >> line;)
            if (line.size() >= 9 && line[0] == ':')
                types.insert(line.substr(7, 2));
        return types;
    }

    // Gives the bytes consecutive addresses from the given one upwards, the result expected for a
    // source without gaps.
    static ByteMap placed(std::uint64_t address, const Bytes& bytes)
    {
        ByteMap map;
        for (auto b : bytes)
            map[address++] = b;
        return map;
    }
    // Copies into a plain std::map so that decoded data and expected data compare as the same
    // type, address by address.
    static ByteMap asMap(const AddressByteMap& data) { return ByteMap(data.begin(), data.end()); }

    // Clean means no errors, no warnings and the end record seen. The first message is printed on
    // failure, and the empty() test keeps front() off an empty list.
    static void expectClean(const IntelHexDecoder& image)
    {
        EXPECT_EQ(image.errorCount, 0u) << (image.errors.empty() ? "" : image.errors.front());
        EXPECT_EQ(image.warningCount, 0u) << (image.warnings.empty() ? "" : image.warnings.front());
        EXPECT_TRUE(image.endOfFileSeen);
    }

    // Writes the binary file and has python3-intelhex place it in chunks.
    ByteMap writeWithIntelhex(const std::string& start, const std::vector<std::string>& chunks, std::size_t size,
                              unsigned seed) const
    {
        // The order of argv must match what the script unpacks: start kind, source, HEX path,
        // listing path, then the chunks. The chunks consume in.bin from its beginning, so their
        // lengths should add up to size; a Python slice past the end is just shorter and raises
        // nothing.
        writeFile("writer.py", std::string(intelhexWriter));
        writeFile("in.bin", randomBytes(size, seed));
        std::vector<std::string> argv { "/usr/bin/python3", path("writer.py"), start,
                                        path("in.bin"),     path("image.hex"), path("image.txt") };
        argv.insert(argv.end(), chunks.begin(), chunks.end());
        // Not an ASSERT, because those need a function returning void. If the script fails before
        // writing its listing, the map comes back empty and a caller's size check stops the test.
        EXPECT_TRUE(run(argv));
        ByteMap expected;
        std::istringstream in(readText("image.txt"));
        // The value is read as a 64-bit number and then narrowed; extracting into a std::uint8_t
        // would take one character instead of the number.
        for (std::uint64_t address = 0, value = 0; in >> address >> value;)
            expected[address] = std::uint8_t(value);
        return expected;
    }

    // gtest builds a new fixture object for each test, so every test constructs its own folder
    // member and can use fixed names such as "out.hex".
    testing_support::TempFolder folder;
};

struct ObjcopyCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::uint64_t base;
    std::size_t size;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ObjcopyCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const ObjcopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class IntelHexFromObjcopy : public IntelHexPeers, public testing::WithParamInterface<ObjcopyCase>
{
};

TEST_P(IntelHexFromObjcopy, LinearRecordsGiveTheSourceBytesAndTheStartAddress)
{
    const auto& c = GetParam();
    const auto source = randomBytes(c.size, 1);
    writeFile("in.bin", source);
    // The raw input carries no address, so the base comes from --change-addresses. The start is
    // given relative to it: 0x123 with base 0x08000000 must come back as 0x08000123.
    ASSERT_TRUE(run({ "/usr/bin/objcopy", "-I", "binary", "-O", "ihex", "--change-addresses", std::to_string(c.base),
                      "--set-start", "0x123", path("in.bin"), path("out.hex") }));
    // Compares the exact set, so a missing type and an unexpected one both fail: 04 carries the
    // upper address half and 05 the linear start address. The extra parentheses keep the commas
    // inside one macro argument.
    EXPECT_EQ(recordTypes("out.hex"), (std::set<std::string> { "00", "01", "04", "05" }));
    for (const auto& name : spellings("out.hex"))
    {
        SCOPED_TRACE(name);
        const auto image = decodeFile(name);
        expectClean(image);
        EXPECT_EQ(asMap(image.data), placed(c.base, source));
        // One run is expected even where a new 04 record intervenes. In the second layout
        // 0x0800F800 + 2048 reaches 0x08010000, so 2048 bytes lie before the block boundary and
        // 3952 after it.
        EXPECT_EQ(image.data.runs().size(), 1u);
        // objcopy moves the start address with the sections.
        EXPECT_TRUE(image.hasStartLinear);
        EXPECT_EQ(image.startLinearEip, c.base + 0x123);
        EXPECT_FALSE(image.hasStartSegment);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, IntelHexFromObjcopy,
                         testing::Values(ObjcopyCase { "flashBase", 0x08000000, 5000 },
                                         ObjcopyCase { "acrossA64KiBlock", 0x0800F800, 6000 }),
                         [](const auto& info) { return std::string(info.param.name); });

struct SrecCatCase
{
    // Used in the test name, so it is bound to letters, digits and underscores too.
    const char* name;
    std::uint64_t offset;
    std::size_t size;
};
void PrintTo(const SrecCatCase& c, std::ostream* os)
{
    *os << c.name;
}

class IntelHexFromSrecCat : public IntelHexPeers, public testing::WithParamInterface<SrecCatCase>
{
};

TEST_P(IntelHexFromSrecCat, SegmentRecordsGiveTheSourceBytes)
{
    const auto& c = GetParam();
    const auto source = randomBytes(c.size, 2);
    writeFile("in.bin", source);
    // The three byte address length is there to get segment records (02) in place of linear ones
    // (04); the check of the types confirms it. Segment addressing reaches only about 1 MiB, so
    // the layouts must stay low: the second runs from 0x1F000 to 0x21000 and crosses 0x20000
    // halfway.
    ASSERT_TRUE(run({ "/usr/bin/srec_cat", path("in.bin"), "-binary", "-offset", std::to_string(c.offset), "-o",
                      path("out.hex"), "-intel", "-address-length=3" }));
    EXPECT_EQ(recordTypes("out.hex"), (std::set<std::string> { "00", "01", "02" }));
    for (const auto& name : spellings("out.hex"))
    {
        SCOPED_TRACE(name);
        const auto image = decodeFile(name);
        expectClean(image);
        EXPECT_EQ(asMap(image.data), placed(c.offset, source));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, IntelHexFromSrecCat,
                         testing::Values(SrecCatCase { "secondSegment", 0x10000, 4000 },
                                         SrecCatCase { "acrossSegments", 0x1F000, 8192 }),
                         [](const auto& info) { return std::string(info.param.name); });

// Chunks with gaps between them, one across a 64 KiB boundary.
const std::vector<std::string> gappedChunks { "0x100:700", "0x900:300", "0x1FFF0:600", "0x30000:1000" };
// Must equal the sum of the chunk lengths, here 2600, which are decimal while the addresses are
// hexadecimal. The tests also use it as the expected byte count, which holds only while the chunks
// do not overlap.
constexpr std::size_t gappedBytes = 700 + 300 + 600 + 1000;

TEST_F(IntelHexPeers, IntelhexWithStartSegmentGivesItsImage)
{
    const auto expected = writeWithIntelhex("segment", gappedChunks, gappedBytes, 3);
    ASSERT_EQ(expected.size(), gappedBytes);
    // Type 03 holds the CS:IP start address. The absence of 05 in the set goes with the check
    // below that no linear start is reported.
    EXPECT_EQ(recordTypes("image.hex"), (std::set<std::string> { "00", "01", "03", "04" }));
    for (const auto& name : spellings("image.hex"))
    {
        SCOPED_TRACE(name);
        const auto image = decodeFile(name);
        expectClean(image);
        EXPECT_EQ(asMap(image.data), expected);
        EXPECT_TRUE(image.hasStartSegment);
        EXPECT_EQ(image.startSegmentCs, 0x1234);
        EXPECT_EQ(image.startSegmentIp, 0x5678);
        EXPECT_FALSE(image.hasStartLinear);
    }
}

TEST_F(IntelHexPeers, IntelhexWithStartLinearGivesItsImage)
{
    // Same chunks as the segment test but another seed and an EIP start, so 05 takes the place of
    // 03.
    const auto expected = writeWithIntelhex("linear", gappedChunks, gappedBytes, 4);
    ASSERT_EQ(expected.size(), gappedBytes);
    EXPECT_EQ(recordTypes("image.hex"), (std::set<std::string> { "00", "01", "04", "05" }));
    for (const auto& name : spellings("image.hex"))
    {
        SCOPED_TRACE(name);
        const auto image = decodeFile(name);
        expectClean(image);
        EXPECT_EQ(asMap(image.data), expected);
        EXPECT_TRUE(image.hasStartLinear);
        EXPECT_EQ(image.startLinearEip, 0x08000123u);
        EXPECT_FALSE(image.hasStartSegment);
    }
}

TEST_F(IntelHexPeers, ImageWithGapsLaidOutAsObjcopyFillsThem)
{
    // "none" matches neither branch of the script, so no start address is set. The returned map is
    // not needed, since objcopy's output is the reference here.
    writeWithIntelhex("none", gappedChunks, gappedBytes, 5);
    ASSERT_TRUE(run({ "/usr/bin/objcopy", "-I", "ihex", "-O", "binary", "--gap-fill", "0xff", path("image.hex"),
                      path("filled.bin") }));
    const auto filled = readBytes("filled.bin");
    ASSERT_FALSE(filled.empty());
    for (const auto& name : spellings("image.hex"))
    {
        SCOPED_TRACE(name);
        const auto image = decodeFile(name);
        expectClean(image);
        ASSERT_FALSE(image.data.empty());
        const auto& runs = image.data.runs();
        // Relies on runs() being ordered by first address and on the last run reaching furthest.
        // The image starts at the lowest address and not at 0: from 0x100 to 0x303E8 makes 197352
        // bytes.
        const std::uint64_t lowest = runs.begin()->first;
        const std::uint64_t end = runs.rbegin()->first + runs.rbegin()->second.size();
        // Filled with the same 0xFF that objcopy gets as --gap-fill, so bytes no run covers
        // compare equal.
        Bytes laidOut(end - lowest, 0xFF);
        for (const auto& [first, run] : runs)
            std::copy(run.bytes().begin(), run.bytes().end(), laidOut.begin() + std::ptrdiff_t(first - lowest));
        // Each chunk must be exactly one run: the one at 0x1FFF0 is not split at 0x20000, and no
        // gap is bridged.
        EXPECT_EQ(runs.size(), gappedChunks.size());
        EXPECT_EQ(laidOut, filled);
    }
}

// Whether python3-intelhex reads a file: "read N" with its byte count, or
// "refused L" with the line it names.
constexpr const char* intelhexReader = R"(import sys
from intelhex import IntelHex, IntelHexError
try:
    image = IntelHex(sys.argv[1])
except IntelHexError as e:
    print('refused %d' % getattr(e, 'line', 0))
else:
    print('read %d' % len(image))
)";

// Runs each line case through the decoder, objcopy and python3-intelhex, and requires all three to
// agree on acceptance and, when refused, on the place.
class IntelHexLinesBesidePeers : public IntelHexPeers, public testing::WithParamInterface<intelhex_cases::LineCase>
{
public:
    // Two runs in two 64 KiB blocks, records of 16 bytes, the end record last.
    static std::vector<intelhex_cases::LineCase> cases()
    {
        std::string sound;
        const auto record = [&sound](unsigned type, unsigned address, const Bytes& data) {
            // The checksum covers count, both address bytes, type and data. The address must fit
            // 16 bits, or the sum and the four digit field would both be wrong.
            unsigned sum = unsigned(data.size()) + (address >> 8) + (address & 0xFF) + type;
            char text[8];
            std::snprintf(text, sizeof text, ":%02X", unsigned(data.size()));
            sound += text;
            std::snprintf(text, sizeof text, "%04X%02X", address, type);
            sound += text;
            for (auto b : data)
            {
                std::snprintf(text, sizeof text, "%02X", unsigned(b));
                sound += text;
                sum += b;
            }
            // Two's complement of the low byte: the 04 record below sums to 2 + 4 + 1 = 7 and ends
            // in F9. The outer mask matters when the low byte is 0, where 0x100 would otherwise
            // print three digits.
            std::snprintf(text, sizeof text, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
            sound += text;
        };
        const auto bytes = testing_support::noise(48, 6);
        for (std::size_t at = 0; at < bytes.size(); at += 16)
            record(0x00, unsigned(0x100 + at),
                   Bytes(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at) + 16));
        // Moves what follows up to 0x10000, so the next record lands at 0x10010, apart from the
        // run 0x100 to 0x12F. With the end record the text has six lines.
        record(0x04, 0, { 0x00, 0x01 });
        record(0x00, 0x0010, Bytes(bytes.begin(), bytes.begin() + 8));
        record(0x01, 0, {});
        return intelhex_cases::lineCases(sound);
    }
};

TEST_P(IntelHexLinesBesidePeers, RefusedByTheDecoderWhereObjcopyAndIntelhexRefuseItAtTheSameLine)
{
    const auto& c = GetParam();
    writeFile("case.hex", c.text);
    const auto image = decodeFile("case.hex");

    // Error output is merged in because the refusal text is checked below. The output is read to
    // its end before wait(), so the process cannot hang on a full pipe.
    auto objcopy = testing_support::TestProcess::start(
        { "/usr/bin/objcopy", "-I", "ihex", "-O", "binary", "--gap-fill", "0xff", path("case.hex"), path("case.bin") },
        {}, testing_support::TestProcess::Stderr::intoOutput);
    ASSERT_NE(objcopy, nullptr);
    std::string said;
    while (const auto line = objcopy->readLine(testing_support::boundedWaitMs(30000)))
        said += *line + "\n";
    const auto objcopyStatus = objcopy->wait(testing_support::boundedWaitMs(30000));
    ASSERT_TRUE(objcopyStatus.has_value());

    writeFile("reader.py", std::string(intelhexReader));
    // The script catches IntelHexError and prints its verdict, so a refusal arrives as ordinary
    // output.
    const auto intelhex = testing_support::outputOf({ "/usr/bin/python3", path("reader.py"), path("case.hex") },
                                                    testing_support::boundedWaitMs(30000));
    ASSERT_TRUE(intelhex.has_value());

    if (c.refusedLine == 0)
    {
        expectClean(image);
        EXPECT_EQ(*objcopyStatus, 0) << said;
        // Counts bytes present, without gaps: 48 + 8 gives "read 56".
        EXPECT_EQ(*intelhex, "read " + std::to_string(image.data.size()) + "\n");
        // objcopy lays the image out from its lowest address, gaps filled.
        const auto& runs = image.data.runs();
        ASSERT_FALSE(runs.empty());
        const std::uint64_t lowest = runs.begin()->first;
        Bytes laidOut(runs.rbegin()->first + runs.rbegin()->second.size() - lowest, 0xFF);
        for (const auto& [first, run] : runs)
            std::copy(run.bytes().begin(), run.bytes().end(), laidOut.begin() + std::ptrdiff_t(first - lowest));
        EXPECT_EQ(readBytes("case.bin"), laidOut);
        return;
    }
    const auto line = std::to_string(c.refusedLine);
    // Stops here if the decoder accepted the text, since front() on an empty list is undefined.
    ASSERT_FALSE(image.errors.empty());
    EXPECT_EQ(image.errors.front(), "1 Error: Line without record mark ':' found @ line " + line);
    EXPECT_NE(*objcopyStatus, 0);
    // objcopy names the line unless the first one already makes the file no Intel HEX to it.
    if (c.refusedLine > 1)
        EXPECT_NE(said.find(path("case.hex") + ":" + line + ": unexpected character"), std::string::npos) << said;
    else
        EXPECT_NE(said.find("file format not recognized"), std::string::npos) << said;
    // The script prints 0 if the exception names no line, which never matches, as refused lines
    // count from 1.
    EXPECT_EQ(*intelhex, "refused " + line + "\n");
}

// Tests are named by index because the case names hold spaces and punctuation that gtest does not
// allow. Reordering the table therefore renames them; PrintTo still shows the readable name.
INSTANTIATE_TEST_SUITE_P(Table, IntelHexLinesBesidePeers, testing::ValuesIn(IntelHexLinesBesidePeers::cases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
