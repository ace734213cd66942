// Image segments and the loader channel against outside tools: Intel HEX
// written by srec_cat and objcopy, archives made by zip and checked by unzip,
// flash contents laid beside objcopy's own binary, and the checksum beside
// Python's zlib.crc32.
#include "update/firmware/ImageSegment.h"
#include "update/updaters/WirelessLoaderChannel.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/update/updaters/UpdaterTestSupport.h"
#include "tools/WirelessLoaderUnit.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace updater_test;
using Unit = hidsim::WirelessLoaderUnit;
using Flash = Unit::Flash;

// Writes one decimal CRC per line, in the order of the offset:length arguments, so the test can
// read the answers back beside its own list. An argument of 5:3 covers the bytes at 5, 6 and 7.
constexpr const char* crcScript = R"(import sys, zlib
data = open(sys.argv[1], 'rb').read()
with open(sys.argv[2], 'w') as out:
    for r in sys.argv[3:]:
        offset, length = (int(x) for x in r.split(':'))
        out.write('%d\n' % zlib.crc32(data[offset:offset + length]))
)";

// Puts a simulated unit on the bench's device table and points a real channel at it, so what the
// channel writes can be read back from the unit's flash. Files for the outside tools go through
// one temporary folder per fixture.
class LoaderPeers : public UpdaterBench
{
protected:
    // The id exists only once plug has returned, so the channel is built without a target and gets
    // it here, after the handle.
    LoaderPeers()
    {
        deviceId = plug(31, unit, "PEER-1");
        held = std::make_unique<HidDeviceHandle>(*table, deviceId);
        channel.setTarget(deviceId);
    }

    std::string path(const std::string& name) const { return folder.file(name); }
    void writeFile(const std::string& name, const Bytes& bytes) const { writeBytes(path(name), bytes); }
    Bytes readFile(const std::string& name) const { return readBytes(path(name)); }
    // True only for a result of 0. One test relies on the false case too, where unzip has to
    // reject an archive.
    static bool run(const std::vector<std::string>& argv)
    {
        return testing_support::runToEnd(argv, testing_support::boundedWaitMs(120000)) == 0;
    }

    // The segments of the archive's one entry, read as the updater reads them.
    ImageSegments segmentsOfArchive(const std::string& name) const
    {
        juce::ZipFile archive(juce::File(path(name)));
        // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(archive.getNumEntries(), 1);
        std::unique_ptr<juce::InputStream> entry(archive.createStreamForEntry(0));
        if (entry == nullptr)
            return {};
        return readImageSegments(*entry);
    }

    testing_support::TempFolder folder;
    // The first size equals the 512 KiB of noise that the radio test lays over the whole radio
    // flash; change the two together.
    std::shared_ptr<Unit> unit = std::make_shared<Unit>(512 * 1024, 64 * 1024);
    int deviceId = -1;
    std::unique_ptr<HidDeviceHandle> held;
    // Built from the base class's table, which is constructed before any member here.
    WirelessLoaderChannel channel { *table };
};

} // namespace

TEST_F(LoaderPeers, ChecksumEqualsPythonZlibOnRandomRanges)
{
    const Bytes data = noise(70000, 41);
    writeFile("data.bin", data);
    std::mt19937 random(42);
    // Fixed edge cases ahead of the random ones: an empty range, a single byte, a short inner
    // range and the whole buffer.
    std::vector<std::pair<std::size_t, std::size_t>> ranges { { 0, 0 }, { 0, 1 }, { 5, 3 }, { 0, data.size() } };
    for (int i = 0; i < 40; ++i)
    {
        const std::size_t offset = random() % data.size();
        // The modulus keeps each range inside the data and lets it reach the end: offset 69999 of
        // 70000 gives a modulus of 2, so a length of 0 or 1.
        ranges.emplace_back(offset, random() % (data.size() - offset + 1));
    }
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before Python starts.
    std::ofstream(path("crc.py")) << crcScript;
    std::vector<std::string> argv { "/usr/bin/python3", path("crc.py"), path("data.bin"), path("crc.txt") };
    for (const auto& [offset, length] : ranges)
        argv.push_back(std::to_string(offset) + ":" + std::to_string(length));
    ASSERT_TRUE(run(argv));

    const Bytes answer = readFile("crc.txt");
    std::istringstream expected(std::string(answer.begin(), answer.end()));
    for (const auto& [offset, length] : ranges)
    {
        unsigned long python = 0;
        // Also fails when the script wrote fewer lines than there are ranges.
        ASSERT_TRUE(expected >> python);
        EXPECT_EQ(crc32Of(std::span<const std::uint8_t>(data).subspan(offset, length)), python)
            << offset << ":" << length;
    }
}

TEST_F(LoaderPeers, TwoBlobsFromSrecCatAreTwoSegmentsThatLandInFlashAsObjcopyFillsThem)
{
    const Bytes a = noise(1000, 43), b = noise(777, 44);
    writeFile("a.bin", a);
    writeFile("b.bin", b);
    ASSERT_TRUE(run({ "/usr/bin/srec_cat", path("a.bin"), "-binary", path("b.bin"), "-binary", "-offset", "0x20000",
                      "-o", path("x.hex"), "-intel" }));
    ASSERT_TRUE(run({ "/usr/bin/zip", "-q", "-j", path("x.zip"), path("x.hex") }));

    const auto read = segmentsOfArchive("x.zip");
    ASSERT_TRUE(read) << read.reason;
    ASSERT_EQ(read.segments.size(), 2u);
    // A copy that can be changed, since the write and check loop below leaves the byte vectors
    // longer than they were read.
    auto segments = read.segments;
    EXPECT_EQ(segments[0].startPage, 0u);
    // endAddress is one past the last byte and endPage is that address divided by 256: 1000 / 256
    // gives 3, and 0x20000 + 777 = 0x20309 gives 0x203.
    EXPECT_EQ(segments[0].endPage, 3u);
    EXPECT_EQ(segments[0].pageStart, 0u);
    EXPECT_EQ(segments[0].endAddress, 1000u);
    EXPECT_EQ(segments[0].bytes, a);
    EXPECT_EQ(segments[1].startPage, 0x200u);
    EXPECT_EQ(segments[1].endPage, 0x203u);
    EXPECT_EQ(segments[1].pageStart, 0x20000u);
    EXPECT_EQ(segments[1].endAddress, 0x20309u);
    EXPECT_EQ(segments[1].bytes, b);

    // As the updater writes a radio image: erase, then each segment and its check.
    unit->setFlash(Flash::radio, 0, noise(512 * 1024, 45));
    // The flash holds noise at this point, so the later comparisons with 0xFF in the gap and after
    // the data pass only if this erase took effect.
    ImageSegment erase;
    ASSERT_TRUE(channel.WriteSegment(erase, true, 0, true, 0));
    for (auto& s : segments)
    {
        ASSERT_TRUE(channel.WriteSegment(s, true, 1, false, 0));
        bool matches = false;
        ASSERT_TRUE(channel.VerifySegment(s.pageStart, s.bytes, matches, true));
        EXPECT_TRUE(matches);
    }
    // Both lengths end up at four whole 256-byte pages: 1000 and 777 each lie above 768 and below
    // 1024.
    EXPECT_EQ(segments[0].bytes.size(), 1024u);
    EXPECT_EQ(segments[1].bytes.size(), 1024u);

    // objcopy's binary of the same file, gaps filled as erased flash.
    ASSERT_TRUE(
        run({ "/usr/bin/objcopy", "-I", "ihex", "-O", "binary", "--gap-fill", "0xff", path("x.hex"), path("x.bin") }));
    // The first blob loads at 0, so offsets in objcopy's binary equal flash addresses, and the
    // file stops at the last data byte. The 247 bytes left in the final page are compared
    // separately.
    const Bytes objcopyImage = readFile("x.bin");
    ASSERT_EQ(objcopyImage.size(), 0x20309u);
    EXPECT_EQ(unit->flashRange(Flash::radio, 0, std::uint32_t(objcopyImage.size())), objcopyImage);
    EXPECT_EQ(unit->flashRange(Flash::radio, 0x20309, 0x20400 - 0x20309), Bytes(0x20400 - 0x20309, 0xFF));
    EXPECT_TRUE(unit->protocolFaults().empty());
}

TEST_F(LoaderPeers, OddDspSegmentIsCheckedWithOneErasedByteMore)
{
    const Bytes dsp = noise(301, 46);
    writeFile("d.bin", dsp);
    ASSERT_TRUE(
        run({ "/usr/bin/srec_cat", path("d.bin"), "-binary", "-offset", "0x400", "-o", path("d.hex"), "-intel" }));
    ASSERT_TRUE(run({ "/usr/bin/zip", "-q", "-j", path("d.zip"), path("d.hex") }));
    // objcopy starts its binary at the lowest loaded address, so the file holds just the 301 data
    // bytes and has to be placed at 0x400 by hand.
    ASSERT_TRUE(run({ "/usr/bin/objcopy", "-I", "ihex", "-O", "binary", path("d.hex"), path("d.bin.out") }));
    // The image already in place, as objcopy reads it back.
    unit->setFlash(Flash::dsp, 0x400, readFile("d.bin.out"));

    const auto read = segmentsOfArchive("d.zip");
    ASSERT_TRUE(read) << read.reason;
    ASSERT_EQ(read.segments.size(), 1u);
    auto s = read.segments[0];
    bool matches = false;
    ASSERT_TRUE(channel.VerifySegment(s.pageStart, s.bytes, matches, false));
    EXPECT_TRUE(matches);
    // The extra byte appears only in the command's length; the caller's segment keeps its odd
    // size.
    EXPECT_EQ(s.bytes.size(), 301u);
    const auto last = unit->loaderCommands().back();
    EXPECT_EQ(last[0], 'V');
    // The length is little-endian in bytes 5 and 6: 302 is 0x012E, sent as 0x2E then 0x01.
    EXPECT_EQ(std::uint32_t(last[5]) | std::uint32_t(last[6]) << 8, 302u);
}

TEST_F(LoaderPeers, RandomImageFromObjcopyInStoredAndDeflatedArchives)
{
    ASSERT_EQ(testing_support::runToFile({ "/usr/bin/head", "-c", "1048576", "/dev/urandom" }, path("r.bin"),
                                         testing_support::boundedWaitMs(120000)),
              0);
    ASSERT_TRUE(run({ "/usr/bin/objcopy", "-I", "binary", "-O", "ihex", path("r.bin"), path("r.hex") }));
    const Bytes image = readFile("r.bin");
    ASSERT_EQ(image.size(), 1048576u);
    // zip stores the entry at -0 and deflates it at -9; both must yield the same segment.
    for (const char* level : { "-0", "-9" })
    {
        SCOPED_TRACE(level);
        const std::string archive = std::string("r") + level + ".zip";
        ASSERT_TRUE(run({ "/usr/bin/zip", "-q", "-j", level, path(archive), path("r.hex") }));
        const auto read = segmentsOfArchive(archive);
        ASSERT_TRUE(read) << read.reason;
        // Intel HEX data records carry 16-bit offsets, so 1 MiB crosses many 64 KiB boundaries,
        // and none of them may split the segment.
        ASSERT_EQ(read.segments.size(), 1u);
        EXPECT_EQ(read.segments[0].endAddress, 1048576u);
        // The image ends exactly on a page boundary, so endPage is 1048576 / 256 = 4096, one past
        // the last page that holds data.
        EXPECT_EQ(read.segments[0].endPage, 4096u);
        EXPECT_TRUE(read.segments[0].bytes == image);
    }
}

TEST_F(LoaderPeers, DamagedArchiveEntryIsRefusedBeforeAnythingIsSent)
{
    writeFile("r.bin", noise(200000, 47));
    ASSERT_TRUE(run({ "/usr/bin/objcopy", "-I", "binary", "-O", "ihex", path("r.bin"), path("r.hex") }));
    ASSERT_TRUE(run({ "/usr/bin/zip", "-q", "-j", "-9", path("r.zip"), path("r.hex") }));
    // With a single entry, the middle of the file is compressed data. The directory at the end
    // stays intact, so the entry is still found and the failure comes from reading it.
    Bytes zipped = readFile("r.zip");
    // Damage the middle of the compressed data; unzip's own test must see it.
    for (std::size_t k = 0; k < 16; ++k)
        zipped[zipped.size() / 2 + k] ^= 0xA5;
    writeFile("bad.zip", zipped);
    ASSERT_FALSE(run({ "/usr/bin/unzip", "-tqq", path("bad.zip") }));

    const auto read = segmentsOfArchive("bad.zip");
    EXPECT_FALSE(read);
    EXPECT_FALSE(read.reason.empty());
    // Nothing decoded ahead of the damage may be handed out as a partial image.
    EXPECT_TRUE(read.segments.empty());
}
