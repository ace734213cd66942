// The wireless firmware updater on archives and images made by outside
// tools: radio images written by objcopy and srec_cat, main images cut by
// head, archives made by zip (sized to the built-in table by a stored
// padding entry) and Python's zipfile; the flash is laid beside objcopy's
// binary of the same HEX and the running image compared by cmp.
#include "update/updaters/WirelessFirmwareUpdater.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/update/updaters/UpdaterTestSupport.h"
#include "tools/WirelessUpdateUnit.h"
#include "update/updaters/GenericFirmwareUpdater.h"
#include "update/manifest/UpdateConstants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace wireless_update_peer_tests {

namespace {

using namespace updater_test;
using State = FirmwareUpdater::State;
using Unit = hidsim::WirelessUpdateUnit;
using Flash = Unit::Flash;

constexpr const char* archiveName = "Minnow_1.47_ee7582e.zip";
constexpr const char* radioName = "airlet2.5_nordic_rx_0.26_a0a1f06.hex";
constexpr const char* mainName = "minnow_rx_1.47_ee7582e_ota.bin";

// Raises the size the central directory declares for one entry.
constexpr const char* declareMoreScript = R"(import struct, sys
path, name, extra = sys.argv[1], sys.argv[2].encode(), int(sys.argv[3])
data = bytearray(open(path, 'rb').read())
at = data.find(b'PK\x01\x02')
while at >= 0:
    length = struct.unpack_from('<H', data, at + 28)[0]
    if data[at + 46:at + 46 + length].endswith(name):
        struct.pack_into('<I', data, at + 24, struct.unpack_from('<I', data, at + 24)[0] + extra)
    at = data.find(b'PK\x01\x02', at + 4)
open(path, 'wb').write(data)
)";

constexpr const char* zipfileScript = R"(import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for name in sys.argv[2:]:
        z.write(name, compress_type=zipfile.ZIP_STORED if name.endswith('.pad') else zipfile.ZIP_DEFLATED)
)";

// One program run in the test's folder: argv[0] its absolute path, other
// names of that folder, "{files}" standing for the files of the run and
// "{pad}" for the padding entry. Its standard output, through a pipe (never
// a file it could seek in), goes into the file output when one is named.
struct Step
{
    std::vector<std::string> argv;
    std::string output;
};
using Steps = std::vector<Step>;

Step step(std::vector<std::string> argv, std::string output = {})
{
    return { std::move(argv), std::move(output) };
}

// bytes of /dev/urandom written by head.
Step urandom(std::size_t bytes, std::string file)
{
    return step({ "/usr/bin/head", "-c", std::to_string(bytes), "/dev/urandom" }, std::move(file));
}

// A radio HEX of bytes of /dev/urandom at 0x1000, written by objcopy.
Steps randomRadioHex(std::size_t bytes, const std::string& hex)
{
    return { urandom(bytes, "r.bin"),
             step({ "/usr/bin/objcopy", "-I", "binary", "-O", "ihex", "--change-addresses", "0x1000", "r.bin", hex }) };
}

// The files, the stored padding entry last (-n .pad: not compressed).
const Steps zipStoringPad { step({ "/usr/bin/zip", "-q", "-X", "-n", ".pad", "a.zip", "{files}", "{pad}" }) };

// The steps as one line, for a failure's message.
std::string spelled(const Steps& steps)
{
    std::string line;
    for (const auto& s : steps)
    {
        line += line.empty() ? "" : "; ";
        for (const auto& a : s.argv)
            line += (&a == &s.argv.front() ? "" : " ") + a;
        line += s.output.empty() ? "" : " > " + s.output;
    }
    return line;
}

class WirelessPeers : public UpdaterBench
{
protected:
    ~WirelessPeers() override { updater.reset(); }

    std::string path(const std::string& name) const { return folder.file(name); }
    void writeFile(const std::string& name, const Bytes& bytes) const { writeBytes(path(name), bytes); }
    Bytes readFile(const std::string& name) const { return readBytes(path(name)); }
    // The steps in order; whether each exited 0.
    bool runSteps(const Steps& steps, const std::vector<std::string>& files = {}) const
    {
        for (const auto& s : steps)
        {
            std::vector<std::string> argv;
            for (const auto& a : s.argv)
            {
                if (a == "{files}")
                    argv.insert(argv.end(), files.begin(), files.end());
                else
                    argv.push_back(a == "{pad}" ? "padding.pad" : a);
            }
            const auto run = testing_support::runCapturing(argv, {}, testing_support::boundedWaitMs(120000),
                                                           folder.path());
            if (run.status != 0)
                return false;
            if (!s.output.empty())
                writeFile(s.output, Bytes(run.output.begin(), run.output.end()));
        }
        return true;
    }

    // The archive the command makes of the files, with a stored "padding.pad"
    // last that sizes it as the built-in table lists it. The command writes
    // a.zip of "{files}" and "{pad}".
    void addArchive(const Steps& command, const std::vector<std::string>& files)
    {
        const auto* row = findBuiltInImage(archiveName);
        ASSERT_NE(row, nullptr);
        const auto make = [&](std::size_t padding) {
            std::error_code ignored;
            std::filesystem::remove(path("a.zip"), ignored);
            writeFile("padding.pad", Bytes(padding, 0));
            return runSteps(command, files);
        };
        ASSERT_TRUE(make(0)) << spelled(command);
        const auto probe = std::filesystem::file_size(path("a.zip"));
        ASSERT_LE(probe, row->bytes);
        ASSERT_TRUE(make(row->bytes - probe)) << spelled(command);
        ASSERT_TRUE(runSteps({ step({ "/usr/bin/unzip", "-tq", "a.zip" }) })) << spelled(command);
        archive = readFile("a.zip");
        ASSERT_EQ(archive.size(), row->bytes) << spelled(command);
    }
    void listArchive() { ASSERT_TRUE(images.add(archiveName, archive.data(), archive.size())); }

    // A Minnow receiver running oldImage that expects mainBytes; its whole
    // job, as the front object starts it, slice by slice.
    std::vector<State> update(std::size_t mainBytes)
    {
        listArchive();
        unit = std::make_shared<Unit>(Unit::Config {});
        unit->setActiveImage(oldImage);
        unit->expectImage(std::uint32_t(mainBytes));
        deviceId = plug(70, unit, "PEER-W1");
        const auto record = table->GetDeviceInfo(deviceId);
        EXPECT_TRUE(record.has_value());
        if (!record)
            return {};
        updater = makeFirmwareUpdaterFor(record->vendorId, record->productId, *table, thread, downloader());
        auto* wireless = dynamic_cast<WirelessFirmwareUpdater*>(updater.get());
        EXPECT_NE(wireless, nullptr);
        if (!wireless)
            return {};
        ends.follow(*updater);
        auto start = updater->imageReady.connect([this] { updater->FlashTarget(); });
        updater->targetId.set(deviceId);
        updater->PrepareFirmware(deviceId);
        EXPECT_TRUE(testing_support::pumpPosted()) << "what starting the update posted";
        // Each pause in steps of the table's refresh, as the thread would see it.
        for (int i = 0; i < 1000 && thread.contains(wireless); ++i)
        {
            const int ms = wireless->useTimeSlice();
            EXPECT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
            for (int left = std::max(ms, 0); left > 0; left -= 250)
            {
                clock.advance(std::min(left, 250));
                EXPECT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
            }
        }
        EXPECT_TRUE(testing_support::pumpPosted()) << "the updater's end notices";
        return ends.states;
    }

    // The radio flash from `from` on, as long as objcopy's binary of the HEX
    // (gaps 0xFF), is that binary, and everything below `from` is erased.
    void expectFlashAsObjcopyReads(const std::string& hex, std::uint32_t from)
    {
        ASSERT_TRUE(runSteps(
            { step({ "/usr/bin/objcopy", "-I", "ihex", "-O", "binary", "--gap-fill", "0xff", hex, "expected.bin" }) }));
        const auto size = std::uint32_t(std::filesystem::file_size(path("expected.bin")));
        writeFile("flash.bin", unit->flashRange(Flash::radio, from, size));
        EXPECT_TRUE(runSteps({ step({ "/usr/bin/cmp", "flash.bin", "expected.bin" }) })) << hex;
        EXPECT_EQ(unit->flashRange(Flash::radio, 0, from), Bytes(from, 0xFF));
    }
    void expectRunning(const std::string& image)
    {
        writeFile("running.bin", unit->activeImage());
        EXPECT_TRUE(runSteps({ step({ "/usr/bin/cmp", "running.bin", image }) })) << image;
    }
    std::size_t chunksSent() const
    {
        std::size_t n = 0;
        for (const auto& r : backend.outputLog())
            n += r.reportId == Unit::imageReport ? 1 : 0;
        return n;
    }

    testing_support::TempFolder folder;
    const Bytes oldImage = noise(4000, 3);
    Bytes archive;
    std::shared_ptr<Unit> unit;
    int deviceId = -1;
    std::unique_ptr<FirmwareUpdater> updater;
    Ends ends;
};

} // namespace

TEST_F(WirelessPeers, RadioImagesFromObjcopyAndSrecCatFlashAsObjcopyReadsThemBack)
{
    struct Case
    {
        const char* name;
        Steps makeHex; // writes the radio HEX
        std::uint32_t lowest;
    };
    const std::string hex = radioName;
    const Case cases[] = {
        { "objcopy, one run", randomRadioHex(5003, hex), 0x1000 },
        // Two runs, the second across two 64 KiB bounds, 32-byte records.
        { "srec_cat, two runs",
          { urandom(3000, "low.bin"), urandom(70000, "high.bin"),
            step({ "/usr/bin/srec_cat", "low.bin", "-binary", "-offset", "0x1000", "high.bin", "-binary", "-offset",
                   "0x8000", "-o", hex, "-intel", "-output_block_size=32" }) },
          0x1000 },
        { "srec_cat, CRLF lines",
          { urandom(2000, "r.bin"), step({ "/usr/bin/srec_cat", "r.bin", "-binary", "-offset", "0x20100", "-o", hex,
                                           "-intel", "-line-termination=crlf" }) },
          0x20100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(runSteps(c.makeHex));
        ASSERT_TRUE(runSteps({ urandom(4700, mainName) }));
        addArchive(zipStoringPad, { hex, mainName });

        EXPECT_EQ(update(4700), std::vector<State> { State::Succeeded });
        expectFlashAsObjcopyReads(hex, c.lowest);
        expectRunning(mainName);
        EXPECT_EQ(unit->eraseCount(), 1);
        EXPECT_TRUE(unit->protocolFaults().empty());

        updater.reset();
        ends = {};
        backend.unplug(handle);
        table->Refresh();
        backend.clearOutputLog();
    }
}

TEST_F(WirelessPeers, MainImagesOfAnyLengthArriveWholeInChunks)
{
    ASSERT_TRUE(runSteps(randomRadioHex(600, radioName)));
    for (const std::size_t bytes : { 1536u * 4, 1536u * 4 + 1, 1536u * 3 - 1, 1536u + 700, 1536u })
    {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(runSteps({ urandom(bytes, mainName) }));
        addArchive(zipStoringPad, { radioName, mainName });

        EXPECT_EQ(update(bytes), std::vector<State> { State::Succeeded });
        expectRunning(mainName);
        EXPECT_EQ(chunksSent(), (bytes + 1535) / 1536);
        EXPECT_EQ(unit->chunkOffsets().back(), bytes - 1536);
        EXPECT_TRUE(unit->imageFaults().empty());

        updater.reset();
        ends = {};
        backend.unplug(handle);
        table->Refresh();
        backend.clearOutputLog();
    }
}

TEST_F(WirelessPeers, ArchivesOfEveryFormZipAndPythonWriteAreRead)
{
    struct Case
    {
        const char* name;
        Steps command;
        std::vector<std::string> files;
        // The first local header's method (-1: not looked at) and whether
        // its sizes follow the data.
        int method;
        bool descriptor;
    };
    const std::string hex = radioName;
    const std::vector<std::string> files { hex, mainName };
    const std::vector<std::string> inFolder { "Minnow_1.47/" + hex, "Minnow_1.47/" + std::string(mainName) };
    const std::string zip = "/usr/bin/zip";
    const Case cases[] = {
        { "stored", { step({ zip, "-q", "-X", "-0", "a.zip", "{files}", "{pad}" }) }, files, 0, false },
        { "deflated at most",
          { step({ zip, "-q", "-X", "-9", "a.zip", "{files}" }), step({ zip, "-q", "-X", "-0", "a.zip", "{pad}" }) },
          files,
          8,
          false },
        // To standard output, which is a pipe: zip cannot seek back.
        { "streamed to a pipe",
          { step({ zip, "-q", "-X", "-n", ".pad", "-", "{files}", "{pad}" }, "a.zip") },
          files,
          8,
          true },
        // Entries under a folder, the folder an entry of its own.
        { "in a folder",
          { step({ zip, "-q", "-X", "-r", "-n", ".pad", "a.zip", "{files}", "{pad}" }) },
          { "Minnow_1.47" },
          -1,
          false },
        { "Python's zipfile",
          { step({ "/usr/bin/python3", "zip.py", "a.zip", "{files}", "{pad}" }) },
          inFolder,
          8,
          false },
    };
    std::ofstream(path("zip.py")) << zipfileScript;
    ASSERT_TRUE(std::filesystem::create_directory(path("Minnow_1.47")));
    ASSERT_TRUE(runSteps(randomRadioHex(900, hex)));
    ASSERT_TRUE(runSteps({ urandom(5000, mainName), step({ "/usr/bin/cp", hex, mainName, "Minnow_1.47/" }) }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        addArchive(c.command, c.files);
        ASSERT_GT(archive.size(), 10u);
        if (c.method >= 0)
        {
            EXPECT_EQ(archive[8] | archive[9] << 8, c.method);
        }
        EXPECT_EQ((archive[6] & 8) != 0, c.descriptor);

        EXPECT_EQ(update(5000), std::vector<State> { State::Succeeded });
        expectFlashAsObjcopyReads(hex, 0x1000);
        expectRunning(mainName);

        updater.reset();
        ends = {};
        backend.unplug(handle);
        table->Refresh();
        backend.clearOutputLog();
    }
}

TEST_F(WirelessPeers, DamagedImagesAreRefusedBeforeTheyAreWritten)
{
    struct Case
    {
        const char* name;
        Steps damage; // run on the files, or on a.zip once made
        bool onArchive;
        int erases;
    };
    const std::string hex = radioName;
    std::ofstream(path("declare.py")) << declareMoreScript;
    writeFile("old.bin", oldImage);
    const Case cases[] = {
        { "HEX without its end record",
          { step({ "/usr/bin/head", "-n", "-1", hex }, "cut.hex"), step({ "/usr/bin/mv", "cut.hex", hex }) },
          false,
          0 },
        // The second record's last checksum digit made 0 (1 where it was 0);
        // objcopy ends its lines with CR LF.
        { "HEX with a wrong checksum",
          { step({ "/usr/bin/sed", "-i", "2{s/0\\r$/1\\r/;t;s/.\\r$/0\\r/}", hex }) },
          false,
          0 },
        // The central directory claims a longer main image than its data.
        { "main entry declared longer",
          { step({ "/usr/bin/python3", "declare.py", "a.zip", mainName, "1536" }) },
          true,
          1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(runSteps(randomRadioHex(900, hex)));
        ASSERT_TRUE(runSteps({ urandom(4608, mainName) }));
        if (!c.onArchive)
        {
            ASSERT_TRUE(runSteps(c.damage)) << spelled(c.damage);
        }
        addArchive(zipStoringPad, { hex, mainName });
        if (c.onArchive)
        {
            ASSERT_TRUE(runSteps(c.damage)) << spelled(c.damage);
            archive = readFile("a.zip");
        }

        EXPECT_EQ(update(4608), std::vector<State> { State::Failed });
        EXPECT_EQ(unit->eraseCount(), c.erases);
        EXPECT_EQ(chunksSent(), 0u);
        expectRunning("old.bin");

        updater.reset();
        ends = {};
        backend.unplug(handle);
        table->Refresh();
        backend.clearOutputLog();
    }
}

} // namespace wireless_update_peer_tests
