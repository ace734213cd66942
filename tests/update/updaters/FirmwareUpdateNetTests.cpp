// Whole firmware updates through the front object, every part real but the
// units: the manifest offers a version, naming the target fetches the image
// and its MD5 (written by md5sum) from the loopback HTTPS server, and the
// simulated unit ends up holding it: through its USB bootloader (padded as
// objcopy pads it) or over its own link (compared by cmp).
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "tests/support/HidUnits.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestProcess.h"
#include "tests/update/updaters/FirmwareNetTestSupport.h"
#include "tools/OtaUnit.h"
#include "tools/SteppingClock.h"
#include "tools/UsbBootloaderUnit.h"
#include "tools/VirtualHidBackend.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/firmware/FirmwareImages.h"
#include "update/updaters/GenericFirmwareUpdater.h"
#include "update/manifest/VersionTriple.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

namespace {

using testing_support::Bytes;
using testing_support::HttpsServerSuite;
using testing_support::noise;
using testing_support::readBytes;
using testing_support::TempFolder;
using testing_support::writeBytes;
using State = FirmwareUpdater::State;

int run(const std::vector<std::string>& argv)
{
    return testing_support::runToEnd(argv, testing_support::boundedWaitMs(60000)).value_or(-1);
}

class FirmwareUpdateNet : public HttpsServerSuite
{
protected:
    void SetUp() override
    {
        HttpsServerSuite::SetUp();
        name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directory(server->docrootFile(name));
    }

    void TearDown() override
    {
        front.reset();
        firmwareData.reset();
    }

    // Serves the image and its digest as md5sum prints it (the first
    // field: the file holds the digest alone); answers the manifest member
    // offering them as version.
    std::string offer(const std::string& manifestMember, const std::string& version, const Bytes& image)
    {
        const auto folder = server->docrootFile(name);
        writeBytes(folder + "/firmware.bin", image);
        EXPECT_TRUE(testing_support::writeMd5sumDigest(folder, "firmware.bin", "firmware.md5"));
        return "'" + manifestMember + "': {'main-version': {'update-version': '" + version + "', 'firmware-URL': '"
               + server->hostPath(name + "/firmware.bin") + "', 'firmware-md5': '"
               + server->hostPath(name + "/firmware.md5") + "'}}";
    }

    // The downloader over the real fetcher, trusting the server's CA, and
    // the front object, both on their own running threads.
    void build(const std::string& members)
    {
        fetcher = net_update_test::trustingFetcher(*server);
        const auto options = net_update_test::downloaderOptions(*fetcher, clock, cache.path(), images);
        const auto manifest = net_update_test::manifestWithRunningProgram(members);
        const bool upToDate = net_update_test::programUpToDate(manifest);
        EXPECT_TRUE(upToDate);
        firmwareData = std::make_unique<FirmwareDataOTA>(upToDate, manifest, "", "", options);
        front = std::make_unique<GenericFirmwareUpdater>(*firmwareData, table);
        links.emplace_back(front->finished.connect([this](State s) { ends.push_back(s); }));
        links.emplace_back(front->started.connect([this](State) { ++starts; }));
    }

    int plug(std::uint16_t productId, std::shared_ptr<hidsim::UnitModel> model, const std::string& serial)
    {
        handle = backend.plug({ testing_support::unitDesc(productId, serial, {}), std::move(model) });
        table.Refresh();
        return HidDevices::MakeDeviceId(makerUsbVendorId, productId, serial);
    }

    // Runs the message loop until a run ended, the clock keeping pace with
    // real time, so the transfers' real duration counts against the run.
    [[nodiscard]] bool awaitEnd()
    {
        auto last = std::chrono::steady_clock::now();
        return testing_support::pumpUntil(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
                if (ms > 0)
                {
                    clock.advance(ms);
                    last += std::chrono::milliseconds(ms);
                }
                return !ends.empty();
            },
            60000);
    }

    std::string name;
    TempFolder cache, work;
    sim::SteppingClock clock { 0 };
    hidsim::VirtualHidBackend backend { clock };
    HidDevices table { backend, clock };
    FirmwareImageTable images;
    std::unique_ptr<LinuxHttpsFetcher> fetcher;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    std::unique_ptr<GenericFirmwareUpdater> front;
    std::vector<sigslot::scoped_connection> links;
    std::vector<State> ends;
    int starts = 0;
    hidsim::UnitHandle handle;
};

TEST_F(FirmwareUpdateNet, AnOfferedImageIsFetchedCheckedAndFlashedThroughTheBootloader)
{
    // The built-in image is older than the offer, so the server's is used.
    const Bytes builtIn = noise(44032, 1);
    ASSERT_TRUE(images.add("Quillonplus_v1.0.9.bin", builtIn.data(), builtIn.size()));
    const Bytes image = noise(50001, 2); // not a whole number of blocks
    build(offer("quillonplus-manifest", "1.1.0", image));

    hidsim::UsbBootloaderUnit::Config config;
    config.normalProductId = 53;
    config.bootloaderProductId = 54;
    config.blockSizeField = 1024;
    auto unit = std::make_shared<hidsim::UsbBootloaderUnit>(config);
    const int id = plug(53, unit, "QP-NET");

    const auto device = table.GetDeviceInfo(id);
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(firmwareData->GetLatestFirmwareVersion(device), (VersionTriple { 1, 1, 0 })) << "offered: above 1.0.0";

    front->targetId.set(id);
    ASSERT_TRUE(awaitEnd());
    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(server->gets("/" + name + "/firmware.md5"), 1u);
    EXPECT_EQ(server->gets("/" + name + "/firmware.bin"), 1u);
    EXPECT_EQ(unit->restarts(), 2) << "into its bootloader (54) and back (53), followed by serial";
    EXPECT_FALSE(unit->inBootloader());
    EXPECT_EQ(backend.description(handle)->productId, 53);
    EXPECT_EQ(front->targetId.get(), -1);

    writeBytes(work.file("in.bin"), image);
    ASSERT_EQ(run({ "/usr/bin/objcopy", "-I", "binary", "-O", "binary", "--pad-to", std::to_string(49 * 1024),
                    "--gap-fill", "0xff", work.file("in.bin"), work.file("padded.bin") }),
              0);
    EXPECT_EQ(unit->installedImage(), readBytes(work.file("padded.bin")));
}

TEST_F(FirmwareUpdateNet, AnOfferedImageIsFetchedAndSentOverTheUnitsOwnLink)
{
    const Bytes image = noise(70000, 3);
    build(offer("karst-mini-manifest", "1.3.0", image));
    auto unit = std::make_shared<hidsim::OtaUnit>();
    const int id = plug(hidsim::OtaUnit::productId, unit, "KM-NET");

    front->targetId.set(id);
    ASSERT_TRUE(awaitEnd());
    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    writeBytes(work.file("installed.bin"), unit->installedImage());
    EXPECT_EQ(run({ "/usr/bin/cmp", work.file("installed.bin"), server->docrootFile(name + "/firmware.bin") }), 0);
}

// An image that does not match its MD5 never reaches the unit.
TEST_F(FirmwareUpdateNet, AnImageThatFailsItsChecksumIsNotFlashed)
{
    const Bytes image = noise(50001, 4);
    build(offer("quillonplus-manifest", "1.1.0", image));
    Bytes other = image;
    other[100] ^= 0xFF;
    writeBytes(server->docrootFile(name + "/firmware.bin"), other); // served after md5sum ran

    auto unit = std::make_shared<hidsim::UsbBootloaderUnit>();
    front->targetId.set(plug(53, unit, "QP-BAD"));
    ASSERT_TRUE(awaitEnd());
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(server->gets("/" + name + "/firmware.bin"), 1u) << "fetched, then refused";
    EXPECT_EQ(unit->blocksReceived(), 0);
    EXPECT_EQ(unit->restarts(), 0);
}

} // namespace
