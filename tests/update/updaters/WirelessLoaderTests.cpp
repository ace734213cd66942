// The wireless loader channel on a simulated unit, image segments and their
// checksum. Every wait runs on the stepping clock, so a 15 s credit wait
// takes no real time; the elapsed clock time is asserted instead.
#include "update/firmware/ImageSegment.h"
#include "update/firmware/IntelHexDecoder.h"
#include "update/manifest/UpdateConstants.h"
#include "update/updaters/WirelessLoaderChannel.h"

#include "tests/update/firmware/IntelHexLineCases.h"
#include "tests/update/updaters/UpdaterTestSupport.h"
#include "tools/WirelessLoaderUnit.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace wireless_loader_tests {

namespace {

using namespace updater_test;
using Unit = hidsim::WirelessLoaderUnit;
using Flash = Unit::Flash;

constexpr std::uint16_t receiverProduct = 31;
constexpr std::uint32_t flashBytes = 256 * 1024;

Bytes textBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

std::uint32_t le32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
           | std::uint32_t(b[at + 3]) << 24;
}

void putLe32(Bytes& b, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b.push_back(std::uint8_t(v >> (8 * k)));
}

// Intel HEX data records of 16 bytes at address (extended linear records
// where the upper half changes), and an end record unless told otherwise.
std::string hexText(const std::vector<std::pair<std::uint32_t, Bytes>>& blobs, bool endRecord = true)
{
    std::string out;
    auto record = [&out](std::uint8_t type, std::uint16_t address, const std::uint8_t* data, std::size_t n) {
        char buf[16];
        unsigned sum = unsigned(n) + (address >> 8) + (address & 0xFF) + type;
        std::snprintf(buf, sizeof buf, ":%02X%04X%02X", unsigned(n), unsigned(address), unsigned(type));
        out += buf;
        for (std::size_t i = 0; i < n; ++i)
        {
            std::snprintf(buf, sizeof buf, "%02X", unsigned(data[i]));
            out += buf;
            sum += data[i];
        }
        std::snprintf(buf, sizeof buf, "%02X\n", unsigned((0x100 - (sum & 0xFF)) & 0xFF));
        out += buf;
    };
    std::uint32_t upper = 0;
    for (const auto& [address, bytes] : blobs)
        for (std::size_t i = 0; i < bytes.size(); i += 16)
        {
            const std::uint32_t at = address + std::uint32_t(i);
            if ((at >> 16) != upper)
            {
                upper = at >> 16;
                const std::uint8_t u[2] = { std::uint8_t(upper >> 8), std::uint8_t(upper) };
                record(4, 0, u, 2);
            }
            record(0, std::uint16_t(at), bytes.data() + i, std::min<std::size_t>(16, bytes.size() - i));
        }
    if (endRecord)
        record(1, 0, nullptr, 0);
    return out;
}

// A stream that says it is longer than it is, as an entry cut short does.
class ShortStream final : public juce::InputStream
{
public:
    ShortStream(Bytes data, juce::int64 claimed) : inner(std::move(data)), claimedLength(claimed) {}
    juce::int64 getTotalLength() override { return claimedLength; }
    bool isExhausted() override { return inner.isExhausted(); }
    int read(void* d, int n) override { return inner.read(d, n); }
    juce::int64 getPosition() override { return inner.getPosition(); }
    bool setPosition(juce::int64 p) override { return inner.setPosition(p); }

private:
    PartialStream inner;
    juce::int64 claimedLength;
};

AddressByteMap mapOf(const std::vector<std::pair<std::uint64_t, Bytes>>& blobs)
{
    AddressByteMap m;
    for (const auto& [address, bytes] : blobs)
        for (std::size_t i = 0; i < bytes.size(); ++i)
            m.insert(address + i, bytes[i]);
    return m;
}

} // namespace

// --- CRC-32 ----------------------------------------------------------------

TEST(WirelessImageCrc, StandardCheckValueAndEmptyInput)
{
    const Bytes check = textBytes("123456789");
    EXPECT_EQ(crc32Of(check), 0xCBF43926u);
    EXPECT_EQ(crc32Of({}), 0u);
    EXPECT_EQ(crc32Of(Bytes(32, 0)), 0x190A55ADu);
    EXPECT_EQ(crc32Of(Bytes(32, 0xFF)), 0xFF6CAB0Bu);
}

TEST(WirelessImageCrc, ContinuesAnEarlierChecksum)
{
    const Bytes all = noise(1000, 3);
    for (const std::size_t cut : { std::size_t(0), std::size_t(1), std::size_t(511), std::size_t(1000) })
    {
        const std::span<const std::uint8_t> whole(all);
        EXPECT_EQ(crc32Of(whole.subspan(cut), crc32Of(whole.first(cut))), crc32Of(whole)) << cut;
    }
}

// --- segments -----------------------------------------------------------------

TEST(WirelessImageSegments, RunsBecomeSegmentsWithTheirPageFields)
{
    const Bytes a = noise(300, 1), b = noise(16, 2), c = noise(0x100, 3);
    const auto cut = cutIntoSegments(mapOf({ { 0x0, a }, { 0x20010, b }, { 0x30000, c } }));
    ASSERT_TRUE(cut) << cut.reason;
    ASSERT_EQ(cut.segments.size(), 3u);

    EXPECT_EQ(cut.segments[0].startPage, 0u);
    EXPECT_EQ(cut.segments[0].endPage, 1u);
    EXPECT_EQ(cut.segments[0].pageStart, 0u);
    EXPECT_EQ(cut.segments[0].endAddress, 300u);
    EXPECT_EQ(cut.segments[0].bytes, a);

    // A run off a page boundary: the page's bytes below it are erased flash,
    // not zeros, and the run's own bytes are all there.
    EXPECT_EQ(cut.segments[1].startPage, 0x200u);
    EXPECT_EQ(cut.segments[1].endPage, 0x200u);
    EXPECT_EQ(cut.segments[1].pageStart, 0x20000u);
    EXPECT_EQ(cut.segments[1].endAddress, 0x20020u);
    Bytes expected(16 + b.size(), 0xFF);
    std::copy(b.begin(), b.end(), expected.begin() + 16);
    EXPECT_EQ(cut.segments[1].bytes, expected);

    EXPECT_EQ(cut.segments[2].startPage, 0x300u);
    EXPECT_EQ(cut.segments[2].endPage, 0x301u);
    EXPECT_EQ(cut.segments[2].endAddress, 0x30100u);
    EXPECT_EQ(cut.segments[2].bytes, c);
}

TEST(WirelessImageSegments, RunsSharingAPageAreOneSegmentSoNeitherOverwritesTheOther)
{
    const Bytes a = noise(0x10, 1), b = noise(0x90, 2);
    const auto cut = cutIntoSegments(mapOf({ { 0x100, a }, { 0x180, b } }));
    ASSERT_TRUE(cut) << cut.reason;
    ASSERT_EQ(cut.segments.size(), 1u);
    const auto& s = cut.segments[0];
    EXPECT_EQ(s.pageStart, 0x100u);
    EXPECT_EQ(s.endAddress, 0x210u);
    EXPECT_EQ(s.endPage, 2u);
    Bytes expected = a;
    expected.resize(0x80, 0xFF);
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(s.bytes, expected);

    // Runs on neighbouring pages stay apart.
    const auto apart = cutIntoSegments(mapOf({ { 0x0, a }, { 0x100, a } }));
    ASSERT_TRUE(apart);
    EXPECT_EQ(apart.segments.size(), 2u);
}

TEST(WirelessImageSegments, EmptyImageHasNoSegments)
{
    const auto cut = cutIntoSegments(AddressByteMap {});
    EXPECT_TRUE(cut);
    EXPECT_TRUE(cut.segments.empty());
}

TEST(WirelessImageSegments, TopPageOfTheAddressSpaceIsRefused)
{
    // Its page-rounded end would be 2^32, which no 32-bit field holds.
    const auto below = cutIntoSegments(mapOf({ { 0xFFFFFE00u, Bytes(0x100, 1) } }));
    ASSERT_TRUE(below) << below.reason;
    EXPECT_EQ(below.segments[0].endAddress, 0xFFFFFF00u);
    for (const std::uint64_t address : { std::uint64_t { 0xFFFFFF00u }, std::uint64_t { 0xFFFFFFFFu } })
    {
        const auto top = cutIntoSegments(mapOf({ { 0x0, Bytes(4, 1) }, { address, Bytes(1, 2) } }));
        EXPECT_FALSE(top) << address;
        EXPECT_FALSE(top.reason.empty());
        EXPECT_TRUE(top.segments.empty());
    }
}

TEST(WirelessImageSegments, SparseImageCoveringTooMuchIsRefusedBeforeAllocating)
{
    // One byte at the end of each page: each costs a whole page of segment.
    AddressByteMap sparse;
    const std::size_t pages = maxImageSegmentBytes / imagePageBytes + 1;
    for (std::size_t p = 0; p < pages; ++p)
        sparse.insert(p * imagePageBytes + 255, 0x42);
    const auto cut = cutIntoSegments(sparse);
    EXPECT_FALSE(cut);
    EXPECT_NE(cut.reason.find("covers more than"), std::string::npos) << cut.reason;
}

TEST(WirelessImageSegments, ReadsAHexEntryIntoSegments)
{
    const Bytes a = noise(1000, 4), b = noise(777, 5);
    const std::string text = hexText({ { 0x0, a }, { 0x20000, b } });
    PartialStream entry(textBytes(text), 333);
    const auto read = readImageSegments(entry);
    ASSERT_TRUE(read) << read.reason;
    ASSERT_EQ(read.segments.size(), 2u);
    EXPECT_EQ(read.segments[0].bytes, a);
    EXPECT_EQ(read.segments[1].pageStart, 0x20000u);
    EXPECT_EQ(read.segments[1].bytes, b);
}

TEST(WirelessImageSegments, ReadsAnEntryOfAnInMemoryZip)
{
    const Bytes a = noise(5000, 6);
    const std::string text = hexText({ { 0x1000, a } });
    juce::MemoryOutputStream zipped;
    {
        juce::ZipFile::Builder builder;
        builder.addEntry(new juce::MemoryInputStream(text.data(), text.size(), false), 9, "x_nordic_rx.hex",
                         juce::Time());
        ASSERT_TRUE(builder.writeToStream(zipped, nullptr));
    }
    juce::MemoryInputStream archiveStream(zipped.getData(), zipped.getDataSize(), false);
    juce::ZipFile archive(archiveStream);
    ASSERT_EQ(archive.getNumEntries(), 1);
    std::unique_ptr<juce::InputStream> entry(archive.createStreamForEntry(0));
    ASSERT_NE(entry, nullptr);
    const auto read = readImageSegments(*entry);
    ASSERT_TRUE(read) << read.reason;
    ASSERT_EQ(read.segments.size(), 1u);
    EXPECT_EQ(read.segments[0].pageStart, 0x1000u);
    EXPECT_EQ(read.segments[0].bytes, a);
}

TEST(WirelessImageSegments, DamagedOrOversizedTextIsRefusedWithAReason)
{
    const Bytes a = noise(64, 7);
    const std::string good = hexText({ { 0x0, a } });
    std::string badChecksum = good;
    badChecksum[good.find('\n') - 1] ^= 1; // the first record's checksum
    std::string badDigit = good;
    badDigit[12] = 'G';

    struct Case
    {
        const char* name;
        std::string text;
        std::size_t cap;
    };
    const Case cases[] = {
        { "no end-of-file record", hexText({ { 0x0, a } }, false), maxImageTextBytes },
        { "checksum error", badChecksum, maxImageTextBytes },
        { "bad hexadecimal digit", badDigit, maxImageTextBytes },
        { "first line without ':'", "00000001FF\n" + good, maxImageTextBytes },
        { "empty text", "", maxImageTextBytes },
        { "record cut short", good.substr(0, 20) + "\n:00000001FF\n", maxImageTextBytes },
        { "one byte over the cap", good, good.size() - 1 },
    };
    for (const auto& c : cases)
    {
        PartialStream entry(textBytes(c.text));
        const auto read = readImageSegments(entry, c.cap);
        EXPECT_FALSE(read) << c.name;
        EXPECT_TRUE(read.segments.empty()) << c.name;
        EXPECT_FALSE(read.reason.empty()) << c.name;
    }
    PartialStream exact(textBytes(good));
    EXPECT_TRUE(readImageSegments(exact, good.size()));
}

TEST(WirelessImageSegments, LineThatIsNotARecordRefusesTheTextNamingTheLine)
{
    const Bytes a = noise(40, 9), b = noise(20, 10);
    for (const auto& c : intelhex_cases::lineCases(hexText({ { 0x0, a }, { 0x20000, b } })))
    {
        SCOPED_TRACE(c.name);
        PartialStream entry(textBytes(c.text), 333);
        const auto read = readImageSegments(entry);
        if (c.refusedLine == 0)
        {
            ASSERT_TRUE(read) << read.reason;
            ASSERT_EQ(read.segments.size(), 2u);
            EXPECT_EQ(read.segments[0].bytes, a);
            EXPECT_EQ(read.segments[1].bytes, b);
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_TRUE(read.segments.empty());
        EXPECT_NE(read.reason.find("found @ line " + std::to_string(c.refusedLine)), std::string::npos) << read.reason;
    }
}

TEST(WirelessImageSegments, CapCountsInflatedBytesNotTheDeclaredLength)
{
    // An entry that declares no length, or too small a one, is still stopped at the cap.
    const std::string good = hexText({ { 0x0, noise(4096, 8) } });
    const std::size_t cap = 1000;
    for (const juce::int64 claimed : { juce::int64 { -1 }, juce::int64 { 10 } })
    {
        ShortStream entry(textBytes(good), claimed);
        const auto read = readImageSegments(entry, cap);
        EXPECT_FALSE(read) << claimed;
        EXPECT_NE(read.reason.find("over"), std::string::npos) << read.reason;
        EXPECT_LE(std::size_t(entry.getPosition()), cap + 1) << claimed;
    }
}

TEST(WirelessImageSegments, EntryEndingBeforeItsDeclaredLengthIsRefused)
{
    // A damaged archive's entry stops early; what was read may even be a whole image.
    const std::string good = hexText({ { 0x0, noise(64, 9) } });
    ShortStream entry(textBytes(good), juce::int64(good.size() + 100));
    const auto read = readImageSegments(entry);
    EXPECT_FALSE(read);
    EXPECT_NE(read.reason.find("ended after"), std::string::npos) << read.reason;
}

// --- the channel on a unit ------------------------------------------------------

class LoaderChannelTest : public UpdaterBench
{
protected:
    LoaderChannelTest()
    {
        deviceId = plug(receiverProduct, unit, "LDR-1");
        held = std::make_unique<HidDeviceHandle>(*table, deviceId);
        channel.setTarget(deviceId);
        // The table notices a departure at its refresh, which the stepping
        // clock runs only on advance: refresh on every step once the unit left.
        hook = clock.addStepHook([this] {
            if (!backend.isPlugged(handle) && table->Contains(deviceId))
                table->Refresh();
        });
    }
    ~LoaderChannelTest() override { clock.removeStepHook(hook); }

    std::vector<Bytes> written(std::uint8_t reportId) const
    {
        std::vector<Bytes> out;
        for (const auto& r : backend.outputLog())
            if (r.reportId == reportId && r.unit == handle)
                out.push_back(r.bytes);
        return out;
    }

    static ImageSegment segmentAt(std::uint32_t address, const Bytes& bytes)
    {
        const auto cut = cutIntoSegments(mapOf({ { address, bytes } }));
        EXPECT_TRUE(cut);
        EXPECT_EQ(cut.segments.size(), 1u);
        return cut.segments.empty() ? ImageSegment {} : cut.segments[0];
    }

    // Report counts of bursts of these sizes, each cut into reports of at most 1070.
    static std::vector<std::size_t> countsOf(std::initializer_list<std::size_t> bursts)
    {
        std::vector<std::size_t> out;
        for (std::size_t burst : bursts)
            for (std::size_t left = burst; left > 0; left -= std::min<std::size_t>(left, 1070))
                out.push_back(std::min<std::size_t>(left, 1070));
        return out;
    }

    bool writeRadio(ImageSegment& s) { return channel.WriteSegment(s, true, 1, false, 0); }

    std::shared_ptr<Unit> unit = std::make_shared<Unit>(flashBytes, flashBytes);
    int deviceId = -1;
    std::unique_ptr<HidDeviceHandle> held;
    WirelessLoaderChannel channel { *table };
    int hook = 0;
};

TEST_F(LoaderChannelTest, CommandIsA16ByteReport3AndItsReplyIsKept)
{
    const std::uint8_t data[] = { 'S' };
    EXPECT_TRUE(channel.sendLoaderCommand('U', data, 1));
    const auto sent = written(wirelessloader::commandReport);
    ASSERT_EQ(sent.size(), 1u);
    Bytes expected(16, 0);
    expected[0] = 'U';
    expected[1] = 'S';
    EXPECT_EQ(sent[0], expected);
    EXPECT_EQ(channel.loaderReply()[0], 'U');
    EXPECT_EQ(channel.loaderReply()[1], 'A');

    unit->setReadyAfterPolls(0);
    EXPECT_TRUE(channel.sendLoaderCommand('F', nullptr, 0));
    EXPECT_EQ(channel.loaderReply()[2], 1);
}

TEST_F(LoaderChannelTest, RefusedSilentOrOversizedCommandFails)
{
    unit->setLoaderRefuses('F');
    EXPECT_FALSE(channel.sendLoaderCommand('F', nullptr, 0));
    EXPECT_EQ(channel.loaderReply()[1], 'N');

    unit->setLoaderSilent('F');
    const auto before = now();
    EXPECT_FALSE(channel.sendLoaderCommand('F', nullptr, 0));
    EXPECT_GE(now() - before, 2000);
    EXPECT_LT(now() - before, 2100);

    // Nothing past the 15 bytes after the command fits; nothing is sent.
    const Bytes long16(16, 1);
    const auto commands = written(wirelessloader::commandReport).size();
    EXPECT_FALSE(channel.sendLoaderCommand('A', long16.data(), 16));
    EXPECT_FALSE(channel.sendLoaderCommand('A', nullptr, 4));
    EXPECT_EQ(written(wirelessloader::commandReport).size(), commands);
}

TEST_F(LoaderChannelTest, VerifyComparesTheUnitsChecksumOfTheRange)
{
    const Bytes image = noise(512, 11);
    unit->setFlash(Flash::radio, 0x4000, image);
    Bytes bytes = image;
    bool matches = false;
    ASSERT_TRUE(channel.VerifySegment(0x4000, bytes, matches, true));
    EXPECT_TRUE(matches);
    const Bytes last = written(wirelessloader::commandReport).back();
    EXPECT_EQ(last[0], 'A');
    EXPECT_EQ(le32(last, 1), 0x4000u);
    EXPECT_EQ(le32(last, 5), 512u);

    bytes[100] ^= 0x01;
    ASSERT_TRUE(channel.VerifySegment(0x4000, bytes, matches, true));
    EXPECT_FALSE(matches);

    // A range outside the unit's flash is refused: the check fails.
    matches = true;
    EXPECT_FALSE(channel.VerifySegment(flashBytes - 256, bytes, matches, true));
    EXPECT_TRUE(matches);
}

TEST_F(LoaderChannelTest, OddDspSegmentIsCheckedWithOneMoreErasedByte)
{
    const Bytes image = noise(301, 12);
    unit->setFlash(Flash::dsp, 0x2000, image);
    Bytes bytes = image;
    bool matches = false;
    ASSERT_TRUE(channel.VerifySegment(0x2000, bytes, matches, false));
    EXPECT_TRUE(matches);
    EXPECT_EQ(bytes, image); // the pad was for the call only
    const Bytes last = written(wirelessloader::commandReport).back();
    EXPECT_EQ(last[0], 'V');
    EXPECT_EQ(le32(last, 5), 302u);

    // The extra byte is 0xFF: flash holding anything else there does not match.
    unit->setFlash(Flash::dsp, 0x2000 + 301, { 0x00 });
    ASSERT_TRUE(channel.VerifySegment(0x2000, bytes, matches, false));
    EXPECT_FALSE(matches);
    // A radio segment of odd length is checked as it is.
    unit->setFlash(Flash::radio, 0x2000, image);
    ASSERT_TRUE(channel.VerifySegment(0x2000, bytes, matches, true));
    EXPECT_TRUE(matches);
    EXPECT_EQ(le32(written(wirelessloader::commandReport).back(), 5), 301u);
}

TEST_F(LoaderChannelTest, ReplyWithoutAChecksumIsAFailedCheck)
{
    // An acknowledgement cut after 'A' must not read as checksum 0.
    unit->setLoaderSilent('A');
    ASSERT_TRUE(backend.inject(handle, 3, { 'A', 'A' }));
    backend.flush();
    Bytes empty;
    bool matches = false;
    EXPECT_FALSE(channel.VerifySegment(0x0, empty, matches, true));
    EXPECT_FALSE(matches);
}

TEST_F(LoaderChannelTest, WrittenSegmentIsPaddedToWholePagesAndChecksOverThePaddedRange)
{
    const Bytes image = noise(300, 13);
    ImageSegment s = segmentAt(0x1000, image);
    ASSERT_TRUE(writeRadio(s));

    Bytes padded = image;
    padded.resize(512, 0xFF);
    EXPECT_EQ(s.bytes, padded);
    EXPECT_EQ(s.endAddress, 0x1000u + 300u); // the field stays
    EXPECT_EQ(unit->flashRange(Flash::radio, 0x1000, 512), padded);

    const auto commands = unit->loaderCommands();
    ASSERT_FALSE(commands.empty());
    Bytes announce { 'N' };
    putLe32(announce, 0x1000);
    putLe32(announce, 512);
    announce.insert(announce.end(), { 1, 0, 0 });
    announce.resize(16, 0);
    EXPECT_EQ(commands.back(), announce);

    bool matches = false;
    ASSERT_TRUE(channel.VerifySegment(s.pageStart, s.bytes, matches, true));
    EXPECT_TRUE(matches);
    EXPECT_EQ(le32(written(wirelessloader::commandReport).back(), 5), 512u);
    EXPECT_TRUE(unit->protocolFaults().empty());
}

TEST_F(LoaderChannelTest, DspSegmentIsAnnouncedWithPAndItsFlags)
{
    const Bytes image = noise(1000, 14);
    ImageSegment s = segmentAt(0x800, image);
    ASSERT_TRUE(channel.WriteSegment(s, false, 0, false, 1));
    const auto commands = unit->loaderCommands();
    EXPECT_EQ(commands.back()[0], 'P');
    EXPECT_EQ(commands.back()[9], 0);
    EXPECT_EQ(commands.back()[10], 0);
    EXPECT_EQ(commands.back()[11], 1);
    Bytes padded = image;
    padded.resize(1024, 0xFF);
    EXPECT_EQ(unit->flashRange(Flash::dsp, 0x800, 1024), padded);
    EXPECT_EQ(unit->flashRange(Flash::radio, 0x800, 1024), Bytes(1024, 0xFF));
}

TEST_F(LoaderChannelTest, DataGoesInBurstsOfTheWindowLessTheReserve)
{
    const Bytes image = noise(157 * 256, 15); // 40192 bytes
    ImageSegment s = segmentAt(0x0, image);
    ASSERT_TRUE(writeRadio(s));
    EXPECT_EQ(unit->flashRange(Flash::radio, 0, std::uint32_t(image.size())), image);

    const auto writes = unit->segmentWrites();
    ASSERT_EQ(writes.size(), 1u);
    // The first credit allows 15000: 14000 go; each later one 15000 again.
    EXPECT_EQ(writes[0].reportCounts, countsOf({ 14000, 14000, 12192 }));
    for (const auto& report : written(wirelessloader::dataReport))
    {
        ASSERT_EQ(report.size(), wirelessloader::dataReportBytes);
        const std::size_t count = std::size_t(report[0]) | std::size_t(report[1]) << 8;
        EXPECT_LE(count, 1070u);
        EXPECT_TRUE(std::all_of(report.begin() + 2 + std::ptrdiff_t(count), report.end(),
                                [](std::uint8_t b) { return b == 0; }));
    }
    EXPECT_TRUE(unit->protocolFaults().empty());
}

TEST_F(LoaderChannelTest, SmallerWindowGivesSmallerBursts)
{
    unit->setCreditWindow(5000);
    const Bytes image = noise(100 * 256, 16); // 25600 bytes
    ImageSegment s = segmentAt(0x0, image);
    ASSERT_TRUE(writeRadio(s));
    EXPECT_EQ(unit->flashRange(Flash::radio, 0, std::uint32_t(image.size())), image);
    EXPECT_EQ(unit->segmentWrites()[0].reportCounts, countsOf({ 14000, 4000, 4000, 3600 }));
    EXPECT_TRUE(unit->protocolFaults().empty());
}

TEST_F(LoaderChannelTest, CreditAfterEveryReportStillPacesWithinTheBuffer)
{
    // Stale credits queue up behind each burst; each is taken as the smaller
    // window it allows, and the unit's buffer never overflows.
    unit->setCreditInterval(1070);
    const Bytes image = noise(120 * 256, 17);
    ImageSegment s = segmentAt(0x0, image);
    ASSERT_TRUE(writeRadio(s));
    EXPECT_EQ(unit->flashRange(Flash::radio, 0, std::uint32_t(image.size())), image);
    EXPECT_TRUE(unit->protocolFaults().empty());
}

TEST_F(LoaderChannelTest, CreditReportsThatMustNotCount)
{
    using CF = Unit::CreditFault;
    using Mode = Unit::CreditFaultMode;
    struct Case
    {
        const char* name;
        CF fault;
        Mode mode;
        bool writes;
    };
    const Case cases[] = {
        { "another segment's credit before each true one", CF::foreignAddress, Mode::before, true },
        { "only another segment's credits", CF::foreignAddress, Mode::instead, false },
        { "address 0 stands for any segment", CF::zeroAddress, Mode::instead, true },
        { "written beyond sent + 15000", CF::writtenPastSent, Mode::instead, false },
        { "received below written", CF::receivedBelowWritten, Mode::instead, false },
        // The unsigned window of these wraps to 10904: it must not count.
        { "counters near 2^32", CF::wrappedCounters, Mode::instead, false },
        { "1-byte credit report", CF::oneByte, Mode::instead, false },
        { "1-byte credit report before each true one", CF::oneByte, Mode::before, true },
        { "no credit at all", CF::silence, Mode::instead, false },
    };
    std::uint32_t address = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit->setCreditFault(c.fault, c.mode);
        const Bytes image = noise(64 * 256, unsigned(address));
        ImageSegment s = segmentAt(address, image);
        const auto before = now();
        EXPECT_EQ(writeRadio(s), c.writes);
        const auto w = unit->segmentWrites().back();
        if (c.writes)
        {
            EXPECT_TRUE(w.complete);
            EXPECT_EQ(unit->flashRange(Flash::radio, address, std::uint32_t(image.size())), image);
        }
        else
        {
            // Not one byte went out on a credit that did not count.
            EXPECT_EQ(w.received, 0u);
            EXPECT_GE(now() - before, wirelessloader::creditWaitMs);
            EXPECT_LT(now() - before, wirelessloader::creditWaitMs + 100);
        }
        EXPECT_TRUE(unit->protocolFaults().empty());
        address += 64 * 256;
    }
}

TEST_F(LoaderChannelTest, CreditReportLengths)
{
    struct Case
    {
        std::size_t bytes;
        bool writes;
    };
    // 0: padded to the unit's 64-byte input; 13 lacks the last address byte.
    for (const Case c : { Case { 0, true }, Case { 64, true }, Case { 14, true }, Case { 13, false } })
    {
        SCOPED_TRACE(c.bytes);
        unit->setCreditReportBytes(c.bytes);
        ImageSegment s = segmentAt(0x0, noise(4096, 18));
        EXPECT_EQ(writeRadio(s), c.writes);
    }
}

TEST_F(LoaderChannelTest, AcknowledgementMustNameTheCommandAndTheSegmentStart)
{
    using AF = Unit::AcknowledgeFault;
    struct Case
    {
        const char* name;
        AF fault;
        bool ok;
    };
    const Case cases[] = {
        { "true", AF::none, true },
        { "another address", AF::foreignAddress, false },
        { "another command", AF::otherCommand, false },
        { "without the address", AF::shortReport, false },
        { "none", AF::silence, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit->setAcknowledgeFault(c.fault);
        ImageSegment s = segmentAt(0x3000, noise(2048, 19));
        const auto before = now();
        EXPECT_EQ(writeRadio(s), c.ok);
        EXPECT_TRUE(unit->segmentWrites().back().complete);
        if (!c.ok)
        {
            EXPECT_GE(now() - before, wirelessloader::acknowledgeWaitMs);
            EXPECT_LT(now() - before, wirelessloader::acknowledgeWaitMs + 100);
        }
    }
}

TEST_F(LoaderChannelTest, EraseAnnouncesAddressZeroLengthZeroAndSendsNoData)
{
    unit->setFlash(Flash::radio, 0, noise(4096, 20));
    ImageSegment empty;
    ASSERT_TRUE(channel.WriteSegment(empty, true, 0, true, 0));
    Bytes announce(16, 0);
    announce[0] = 'N';
    announce[10] = 1;
    EXPECT_EQ(unit->loaderCommands().back(), announce);
    EXPECT_EQ(unit->eraseCount(), 1);
    EXPECT_EQ(unit->flashContents(Flash::radio), Bytes(flashBytes, 0xFF));
    EXPECT_TRUE(written(wirelessloader::dataReport).empty());
    EXPECT_TRUE(empty.bytes.empty());

    // The erase's acknowledgement must carry address 0 too.
    unit->setAcknowledgeFault(Unit::AcknowledgeFault::foreignAddress);
    EXPECT_FALSE(channel.WriteSegment(empty, true, 0, true, 0));
}

TEST_F(LoaderChannelTest, RefusedAnnouncementSendsNoData)
{
    unit->setLoaderRefuses('N');
    ImageSegment s = segmentAt(0x0, noise(1024, 21));
    EXPECT_FALSE(writeRadio(s));
    EXPECT_TRUE(written(wirelessloader::dataReport).empty());
}

TEST_F(LoaderChannelTest, UnitLeavingMidWriteEndsTheWriteAtOnce)
{
    // It leaves after the first burst, while the channel awaits its credit.
    unit->setUnplugAfterDataReports(14);
    ImageSegment s = segmentAt(0x0, noise(64 * 256, 22));
    const auto before = now();
    EXPECT_FALSE(writeRadio(s));
    EXPECT_LT(now() - before, 100);
}

TEST_F(LoaderChannelTest, ReadReportWithinTakesTheNextReportOrEndsAtItsLimit)
{
    ASSERT_TRUE(backend.inject(handle, 5, { 'x', 'y', 'z' }));
    backend.flush();
    std::uint8_t buffer[8];
    std::memset(buffer, 0xEE, sizeof buffer);
    std::size_t length = 0;
    EXPECT_TRUE(readReportWithin(buffer, 8, deviceId, *table, 10, &length));
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(buffer[2], 'z');
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(length, 3u);

    auto before = now();
    buffer[0] = 0xEE;
    EXPECT_FALSE(readReportWithin(buffer, 8, deviceId, *table, 250));
    EXPECT_EQ(buffer[0], 0); // zeroed before each try
    EXPECT_GE(now() - before, 250);
    EXPECT_LT(now() - before, 260);

    // A report that arrives during the wait is taken.
    ASSERT_TRUE(backend.inject(handle, 5, { 'l', 'a', 't', 'e' }, 40));
    before = now();
    EXPECT_TRUE(readReportWithin(buffer, 8, deviceId, *table, 250));
    EXPECT_EQ(buffer[0], 'l');
    EXPECT_GE(now() - before, 40);
    EXPECT_LT(now() - before, 45);
}

TEST_F(LoaderChannelTest, ReadReportWithinEndsAtOnceForAUnitThatIsNotListed)
{
    std::uint8_t buffer[8] {};
    auto before = now();
    EXPECT_FALSE(readReportWithin(buffer, 8, idOf(receiverProduct, "NOT-THERE"), *table, 5000));
    EXPECT_EQ(now(), before);

    // Gone during the wait: the wait ends when the table drops it.
    backend.replier(handle).unplug(30);
    before = now();
    EXPECT_FALSE(readReportWithin(buffer, 8, deviceId, *table, 5000));
    EXPECT_LT(now() - before, 40);
}

TEST_F(LoaderChannelTest, AwaitAcknowledgeMatchesCommandAndValue)
{
    struct Case
    {
        const char* name;
        Bytes report;
        std::uint16_t expect;
        std::optional<std::uint32_t> value;
        bool accepted;
    };
    const Case cases[] = {
        { "any command below 256", { 'Q', 'A' }, 0, std::nullopt, true },
        { "no 'A'", { 'Q', 'N' }, 0, std::nullopt, false },
        { "empty report", {}, 0, std::nullopt, false },
        { "the command", { 'N', 'A', 0x00, 0x10, 0, 0 }, 0x100 | 'N', 0x1000u, true },
        { "another command", { 'P', 'A', 0x00, 0x10, 0, 0 }, 0x100 | 'N', 0x1000u, false },
        { "another value", { 'N', 'A', 0x00, 0x20, 0, 0 }, 0x100 | 'N', 0x1000u, false },
        { "value cut off", { 'N', 'A', 0x00, 0x10 }, 0x100 | 'N', 0x1000u, false },
        { "value 0 cut off", { 'N', 'A' }, 0x100 | 'N', 0u, false },
        { "no value asked", { 'N', 'A' }, 0x100 | 'N', std::nullopt, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(backend.inject(handle, 5, c.report));
        backend.flush();
        const auto before = now();
        EXPECT_EQ(awaitAcknowledge(*table, deviceId, c.expect, c.value), c.accepted);
        if (!c.accepted)
        {
            EXPECT_GE(now() - before, wirelessloader::acknowledgeWaitMs);
        }
    }
}

TEST_F(LoaderChannelTest, AwaitAcknowledgeEndsAtOnceWhenTheUnitLeaves)
{
    backend.replier(handle).unplug(20);
    const auto before = now();
    EXPECT_FALSE(awaitAcknowledge(*table, deviceId, 0));
    EXPECT_LT(now() - before, 30);
}

// --- RAM programs ---------------------------------------------------------------

class LoaderBlobTest : public LoaderChannelTest
{
protected:
    LoaderBlobTest()
    {
        const std::uint8_t start[] = { 'S' };
        EXPECT_TRUE(channel.sendLoaderCommand('U', start, 1));
    }
    bool send(std::unique_ptr<juce::InputStream> program) { return sendLoaderBlob(program, *table, deviceId); }
};

TEST_F(LoaderBlobTest, ProgramIsItsLengthItsBytesAndTheirXorInWholeReports)
{
    for (const std::size_t n : { std::size_t(76), std::size_t(9872), std::size_t(1069), std::size_t(65535) })
    {
        SCOPED_TRACE(n);
        backend.clearOutputLog();
        const Bytes program = noise(n, unsigned(n));
        ASSERT_TRUE(send(imageStream(program)));
        EXPECT_EQ(unit->ramPrograms().back(), program);

        Bytes packet { std::uint8_t(n & 0xFF), std::uint8_t(n >> 8) };
        packet.insert(packet.end(), program.begin(), program.end());
        packet.push_back(std::accumulate(program.begin(), program.end(), std::uint8_t(0),
                                         [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a ^ b); }));
        const auto reports = written(wirelessloader::dataReport);
        ASSERT_EQ(reports.size(), (packet.size() + 1071) / 1072);
        Bytes joined;
        for (const auto& r : reports)
        {
            ASSERT_EQ(r.size(), 1072u);
            joined.insert(joined.end(), r.begin(), r.end());
        }
        EXPECT_TRUE(std::equal(packet.begin(), packet.end(), joined.begin()));
        EXPECT_TRUE(std::all_of(joined.begin() + std::ptrdiff_t(packet.size()), joined.end(),
                                [](std::uint8_t b) { return b == 0; }));
    }
    EXPECT_TRUE(unit->protocolFaults().empty());
}

TEST_F(LoaderBlobTest, NothingIsSentForAMissingEmptyOversizedOrUnreadableProgram)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<juce::InputStream> stream;
    };
    std::vector<Case> cases;
    cases.push_back({ "no program", nullptr });
    cases.push_back({ "empty program", imageStream({}) });
    // Its length would be announced as 0 in 16 bits.
    cases.push_back({ "65536 bytes", imageStream(noise(65536, 1)) });
    cases.push_back({ "unknown length", std::make_unique<ShortStream>(noise(76, 2), -1) });
    cases.push_back({ "shorter than it says", std::make_unique<ShortStream>(noise(76, 3), 80) });
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto before = now();
        EXPECT_FALSE(sendLoaderBlob(c.stream, *table, deviceId));
        EXPECT_EQ(now(), before);
    }
    EXPECT_TRUE(written(wirelessloader::dataReport).empty());
}

TEST_F(LoaderChannelTest, ProgramWithoutAcknowledgementFailsAfterFiveSeconds)
{
    // Before 'U' 'S' the unit takes no program and answers nothing.
    std::unique_ptr<juce::InputStream> program = imageStream(noise(76, 5));
    const auto before = now();
    EXPECT_FALSE(sendLoaderBlob(program, *table, deviceId));
    EXPECT_GE(now() - before, wirelessloader::acknowledgeWaitMs);
    EXPECT_LT(now() - before, wirelessloader::acknowledgeWaitMs + 100);
    EXPECT_EQ(written(wirelessloader::dataReport).size(), 1u);
    EXPECT_TRUE(unit->ramPrograms().empty());
}

TEST_F(LoaderBlobTest, BuildWithoutTheRamProgramsHasNothingToSend)
{
    auto stub = downloader().OpenBuiltInImage(wirelessStartStubName);
    auto loader = downloader().OpenBuiltInImage(wirelessDspFlashLoaderName);
    EXPECT_EQ(stub, nullptr);
    EXPECT_EQ(loader, nullptr);
    std::unique_ptr<juce::InputStream> none;
    EXPECT_FALSE(sendLoaderBlob(none, *table, deviceId));
    EXPECT_TRUE(written(wirelessloader::dataReport).empty());
}

TEST_F(LoaderBlobTest, BuiltInProgramsOfTheirListedSizesAreSentWhole)
{
    const Bytes& stub = addBuiltIn(wirelessStartStubName, 76, 30);
    const Bytes& loader = addBuiltIn(wirelessDspFlashLoaderName, 9872, 31);
    for (const char* name : { wirelessStartStubName, wirelessDspFlashLoaderName })
    {
        std::unique_ptr<juce::InputStream> program = downloader().OpenBuiltInImage(name);
        ASSERT_NE(program, nullptr) << name;
        EXPECT_TRUE(sendLoaderBlob(program, *table, deviceId)) << name;
    }
    EXPECT_EQ(unit->ramPrograms(), (std::vector<Bytes> { stub, loader }));
}

} // namespace wireless_loader_tests
