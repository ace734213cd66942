// The wireless firmware updater on archives and images made by outside
// tools: radio images written by objcopy and srec_cat, main images cut by
// head, archives made by zip (sized to the built-in table by a stored
// padding entry) and Python's zipfile; the flash is laid beside objcopy's
// binary of the same HEX and the running image compared by cmp.
#include "update/WirelessFirmwareUpdater.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/update/UpdaterTestSupport.h"
#include "tools/WirelessUpdateUnit.h"
#include "update/GenericFirmwareUpdater.h"
#include "update/UpdateConstants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

class WirelessPeers : public UpdaterBench
{
protected:
    ~WirelessPeers() override { updater.reset(); }

    std::string path(const std::string& name) const { return folder.file(name); }
    void writeFile(const std::string& name, const Bytes& bytes) const { writeBytes(path(name), bytes); }
    Bytes readFile(const std::string& name) const { return readBytes(path(name)); }
    // A shell line run in the test's folder; whether it exited 0.
    bool sh(const std::string& line) const
    {
        return testing_support::runToEnd({ "/bin/sh", "-c", "cd '" + folder.path() + "' && " + line }, 120000) == 0;
    }

    // The archive the command makes of the files, with a stored "padding.pad"
    // last that sizes it as the built-in table lists it. The command writes
    // a.zip of "{files}" and "{pad}".
    void addArchive(const std::string& command, const std::string& files)
    {
        const auto* row = findBuiltInImage(archiveName);
        ASSERT_NE(row, nullptr);
        const auto make = [&](std::size_t padding) {
            std::string line = command;
            line.replace(line.find("{files}"), 7, files);
            line.replace(line.find("{pad}"), 5, "padding.pad");
            return sh("rm -f a.zip && head -c " + std::to_string(padding) + " /dev/zero > padding.pad && " + line);
        };
        ASSERT_TRUE(make(0)) << command;
        const auto probe = std::filesystem::file_size(path("a.zip"));
        ASSERT_LE(probe, row->bytes);
        ASSERT_TRUE(make(row->bytes - probe)) << command;
        ASSERT_TRUE(sh("unzip -tq a.zip > /dev/null")) << command;
        archive = readFile("a.zip");
        ASSERT_EQ(archive.size(), row->bytes) << command;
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
        testing_support::pumpPosted();
        // Each pause in steps of the table's refresh, as the thread would see it.
        for (int i = 0; i < 1000 && thread.contains(wireless); ++i)
        {
            const int ms = wireless->useTimeSlice();
            testing_support::pumpPosted();
            for (int left = std::max(ms, 0); left > 0; left -= 250)
            {
                clock.advance(std::min(left, 250));
                testing_support::pumpPosted();
            }
        }
        testing_support::pumpPosted();
        return ends.states;
    }

    // The radio flash from `from` on, as long as objcopy's binary of the HEX
    // (gaps 0xFF), is that binary, and everything below `from` is erased.
    void expectFlashAsObjcopyReads(const std::string& hex, std::uint32_t from)
    {
        ASSERT_TRUE(sh("objcopy -I ihex -O binary --gap-fill 0xff " + hex + " expected.bin"));
        const auto size = std::uint32_t(std::filesystem::file_size(path("expected.bin")));
        writeFile("flash.bin", unit->flashRange(Flash::radio, from, size));
        EXPECT_TRUE(sh("cmp flash.bin expected.bin")) << hex;
        EXPECT_EQ(unit->flashRange(Flash::radio, 0, from), Bytes(from, 0xFF));
    }
    void expectRunning(const std::string& image)
    {
        writeFile("running.bin", unit->activeImage());
        EXPECT_TRUE(sh("cmp running.bin " + image)) << image;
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
        std::string makeHex; // writes the radio HEX
        std::uint32_t lowest;
    };
    const std::string hex = radioName;
    const Case cases[] = {
        { "objcopy, one run",
          "head -c 5003 /dev/urandom > r.bin && objcopy -I binary -O ihex --change-addresses 0x1000 r.bin " + hex,
          0x1000 },
        // Two runs, the second across two 64 KiB bounds, 32-byte records.
        { "srec_cat, two runs",
          "head -c 3000 /dev/urandom > low.bin && head -c 70000 /dev/urandom > high.bin && srec_cat low.bin -binary "
          "-offset 0x1000 high.bin -binary -offset 0x8000 -o "
              + hex + " -intel -output_block_size=32",
          0x1000 },
        { "srec_cat, CRLF lines",
          "head -c 2000 /dev/urandom > r.bin && srec_cat r.bin -binary -offset 0x20100 -o " + hex
              + " -intel -line-termination=crlf",
          0x20100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sh(c.makeHex + " && head -c 4700 /dev/urandom > " + mainName));
        addArchive("zip -q -X -n .pad a.zip {files} {pad}", hex + " " + mainName);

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
    ASSERT_TRUE(sh("head -c 600 /dev/urandom > r.bin && objcopy -I binary -O ihex --change-addresses 0x1000 r.bin "
                   + std::string(radioName)));
    for (const std::size_t bytes : { 1536u * 4, 1536u * 4 + 1, 1536u * 3 - 1, 1536u + 700, 1536u })
    {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(sh("head -c " + std::to_string(bytes) + " /dev/urandom > " + mainName));
        addArchive("zip -q -X -n .pad a.zip {files} {pad}", std::string(radioName) + " " + mainName);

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
        std::string command;
        std::string files;
        // The first local header's method (-1: not looked at) and whether
        // its sizes follow the data.
        int method;
        bool descriptor;
    };
    const std::string hex = radioName;
    const std::string inFolder = "Minnow_1.47/" + hex + " Minnow_1.47/" + mainName;
    const Case cases[] = {
        { "stored", "zip -q -X -0 a.zip {files} {pad}", hex + " " + mainName, 0, false },
        { "deflated at most", "zip -q -X -9 a.zip {files} && zip -q -X -0 a.zip {pad}", hex + " " + mainName, 8,
          false },
        { "streamed to a pipe", "zip -q -X -n .pad - {files} {pad} | cat > a.zip", hex + " " + mainName, 8, true },
        // Entries under a folder, the folder an entry of its own.
        { "in a folder", "zip -q -X -r -n .pad a.zip {files} {pad}", "Minnow_1.47", -1, false },
        { "Python's zipfile", "/usr/bin/python3 zip.py a.zip {files} {pad}", inFolder, 8, false },
    };
    std::ofstream(path("zip.py")) << zipfileScript;
    ASSERT_TRUE(sh("mkdir Minnow_1.47 && head -c 900 /dev/urandom > r.bin && objcopy -I binary -O ihex "
                   "--change-addresses 0x1000 r.bin "
                   + hex + " && head -c 5000 /dev/urandom > " + mainName + " && cp " + hex + " " + mainName
                   + " Minnow_1.47/"));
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
        std::string damage; // run on the files, or on a.zip once made
        bool onArchive;
        int erases;
    };
    const std::string hex = radioName;
    std::ofstream(path("declare.py")) << declareMoreScript;
    writeFile("old.bin", oldImage);
    const Case cases[] = {
        { "HEX without its end record", "head -n -1 " + hex + " > cut.hex && mv cut.hex " + hex, false, 0 },
        // The second record's last checksum digit made 0 (1 where it was 0);
        // objcopy ends its lines with CR LF.
        { "HEX with a wrong checksum", "sed -i '2{s/0\\r$/1\\r/;t;s/.\\r$/0\\r/}' " + hex, false, 0 },
        // The central directory claims a longer main image than its data.
        { "main entry declared longer", "/usr/bin/python3 declare.py a.zip " + std::string(mainName) + " 1536", true,
          1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sh("head -c 900 /dev/urandom > r.bin && objcopy -I binary -O ihex --change-addresses 0x1000 r.bin "
                       + hex + " && head -c 4608 /dev/urandom > " + mainName));
        if (!c.onArchive)
        {
            ASSERT_TRUE(sh(c.damage));
        }
        addArchive("zip -q -X -n .pad a.zip {files} {pad}", hex + " " + mainName);
        if (c.onArchive)
        {
            ASSERT_TRUE(sh(c.damage));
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
