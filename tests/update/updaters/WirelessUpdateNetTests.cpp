// A whole wireless firmware update, everything real but the unit: the
// manifest offers a Minnow archive and its MD5 (written by md5sum) on the
// loopback HTTPS server, the session follows the front object the window
// drives, and the simulated receiver ends up with the archive's radio image
// (laid beside objcopy's binary of it) and main image (compared by cmp).
// The updater's slices run on the test's thread, the clock stepped by their
// pauses, so an unplug lands at a chosen stage and every time-out is exact.
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/storage/FakeInputGain.h"
#include "session/Session.h"
#include "tests/session/IsolatedSessionEnvironment.h"
#include "tests/support/HidUnits.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestProcess.h"
#include "tests/update/updaters/FirmwareNetTestSupport.h"
#include "tests/update/updaters/WirelessUpdateTestSupport.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessUpdateUnit.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/firmware/FirmwareImages.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/GenericFirmwareUpdater.h"
#include "update/updaters/WirelessFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace wireless_update_net_tests {

namespace {

using testing_support::HttpsServerSuite;
using testing_support::noise;
using testing_support::TempFolder;
using testing_support::writeBytes;
using wireless_test::Bytes;
using wireless_test::intelHex;
using State = FirmwareUpdater::State;
using Step = WirelessFirmwareUpdater::Step;
using Unit = hidsim::WirelessUpdateUnit;

constexpr const char* serial = "MN-NET";

int run(const std::vector<std::string>& argv)
{
    return testing_support::runToEnd(argv, testing_support::boundedWaitMs(60000)).value_or(-1);
}

class WirelessUpdateNet : public HttpsServerSuite
{
protected:
    void SetUp() override
    {
        HttpsServerSuite::SetUp();
        name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directory(server->docrootFile(name));
        // The archive: two runs of radio image, 3 chunks and a tail of main image.
        const std::string hex = intelHex(radioLow, 0x1000, false) + intelHex(radioHigh, 0x8000);
        archive = wireless_test::makeZip({ { "airlet2.5_nordic_rx_0.26_a0a1f06.hex", wireless_test::bytesOf(hex), 6 },
                                           { "minnow_rx_1.50_ota.bin", mainImage, 6 },
                                           { "minnow_tx_1.50_ota.bin", noise(3072, 4), 0 } });
        writeBytes(work.file("radio.hex"), wireless_test::bytesOf(hex));
        writeBytes(work.file("main.bin"), mainImage);
        ASSERT_EQ(run({ "/usr/bin/objcopy", "-I", "ihex", "-O", "binary", "--gap-fill", "0xff", work.file("radio.hex"),
                        work.file("radio.bin") }),
                  0);
    }

    void TearDown() override
    {
        session.reset();
        front.reset();
        firmwareData.reset();
        table.reset();
    }

    // Serves the archive and its digest as md5sum prints it (the digest
    // alone); the archive at about bytesPerSecond when given.
    void offer(std::optional<int> bytesPerSecond = std::nullopt)
    {
        const auto folder = server->docrootFile(name);
        writeBytes(folder + "/minnow.zip", archive);
        ASSERT_TRUE(testing_support::writeMd5sumDigest(folder, "minnow.zip", "minnow.md5", 60000));
        archivePath = (bytesPerSecond ? "/via/throttle/" + std::to_string(*bytesPerSecond) : std::string()) + "/" + name
                      + "/minnow.zip";
        member = "'minnow-manifest': {'master-version': {'update-version': '1.50.0', 'firmware-URL': '"
                 + server->hostPath(archivePath) + "', 'firmware-md5': '" + server->hostPath(name + "/minnow.md5")
                 + "'}}";
    }

    // The downloader over the real fetcher trusting the server's CA (its
    // thread running), the front object with its thread unstarted, and the
    // session over the same table; then the Minnow receiver.
    void build()
    {
        fetcher = net_update_test::trustingFetcher(*server);
        const auto options = net_update_test::downloaderOptions(*fetcher, clock, cache.path(), images);
        const auto manifest = net_update_test::manifestWithRunningProgram(member);
        const bool upToDate = net_update_test::programUpToDate(manifest);
        ASSERT_TRUE(upToDate);
        firmwareData = std::make_unique<FirmwareDataOTA>(upToDate, manifest, "", "", options);

        unit = std::make_shared<Unit>();
        unit->setActiveImage(oldImage);
        unit->expectImage(std::uint32_t(mainImage.size()));
        handle = backend.plug({ testing_support::unitDesc(70, serial), unit });
        table = std::make_unique<HidDevices>(backend, clock, firmwareTables.recognisedProducts);
        table->Refresh();
        deviceId = HidDevices::MakeDeviceId(makerUsbVendorId, 70, serial);

        GenericFirmwareUpdaterOptions frontOptions;
        frontOptions.startThread = false;
        front = std::make_unique<GenericFirmwareUpdater>(*firmwareData, *table, frontOptions);
        links.emplace_back(front->finished.connect([this](State s) {
            ends.push_back(s);
            course.push_back(s);
            endedAt = clock.nowMs();
        }));
        links.emplace_back(front->started.connect([this](State) { ++starts; }));
        links.emplace_back(front->stateChanged.connect([this](State s) {
            if (course.empty() || course.back() != s)
                course.push_back(s);
        }));

        const auto env = session_test::isolatedSessionEnvironment(gains, &clock);
        session = std::make_unique<Session>(*table, *front, firmwareTables, sleepFlag, env);
    }

    WirelessFirmwareUpdater* wireless() const
    {
        return dynamic_cast<WirelessFirmwareUpdater*>(front ? front->currentUpdater() : nullptr);
    }

    // The window's course: the built-in-or-downloaded image, the target.
    void startUpdate()
    {
        ends.clear();
        course.clear();
        front->flashMode.set(FirmwareUpdater::fromDownloader);
        front->targetId.set(deviceId);
    }

    // Until the run ended (60 s of real time at most): the updater's slices
    // as its thread would run them, each pause stepped in the table's
    // refresh interval; while none is registered (the download), the clock
    // keeps pace with real time. before runs ahead of each slice.
    bool runToEnd(const std::function<void()>& before = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ends.empty() && std::chrono::steady_clock::now() < deadline)
        {
            if (before)
                before();
            auto* updater = wireless();
            if (updater == nullptr || !front->updaterThread().contains(updater))
            {
                testing_support::pumpFor(5);
                clock.advance(5);
                continue;
            }
            const int ms = updater->useTimeSlice();
            EXPECT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
            for (int left = std::max(ms, 0); left > 0; left -= 250)
            {
                clock.advance(std::min(left, 250));
                EXPECT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
            }
        }
        EXPECT_TRUE(testing_support::pumpPosted()) << "the updater's end notices";
        EXPECT_TRUE(testing_support::pumpPosted()) << "what the end notices posted";
        return !ends.empty();
    }

    // The update channel's commands the unit took, a letter each.
    std::string updateCommands() const
    {
        std::string out;
        for (const auto& r : backend.outputLog())
            if (r.unit == handle && r.reportId == Unit::updateReport && r.accepted && !r.bytes.empty()
                && std::string("OSRYZ7hab").find(char(r.bytes[0])) != std::string::npos)
                out += char(r.bytes[0]);
        return out;
    }

    void unplugNow()
    {
        if (!unpluggedAt)
        {
            backend.unplug(handle);
            unpluggedAt = clock.nowMs();
        }
    }

    // The unit holds what the archive carries: flash and running image.
    void expectUpdated()
    {
        const auto radio = std::filesystem::file_size(work.file("radio.bin"));
        writeBytes(work.file("flash.bin"), unit->flashRange(Unit::Flash::radio, 0x1000, std::uint32_t(radio)));
        EXPECT_EQ(run({ "/usr/bin/cmp", work.file("flash.bin"), work.file("radio.bin") }), 0);
        writeBytes(work.file("running.bin"), unit->activeImage());
        EXPECT_EQ(run({ "/usr/bin/cmp", work.file("running.bin"), work.file("main.bin") }), 0);
    }

    std::string name;
    TempFolder cache, work;
    const Bytes radioLow = noise(3000, 1);
    const Bytes radioHigh = noise(2000, 2);
    const Bytes mainImage = noise(3 * 1536 + 100, 3);
    const Bytes oldImage = noise(4000, 5);
    Bytes archive;
    std::string archivePath, member;

    sim::SteppingClock clock { 0 };
    hidsim::VirtualHidBackend backend { clock };
    FirmwareTables firmwareTables;
    std::unique_ptr<HidDevices> table;
    usbaudio::FakeInputGainBackend gains;
    Property_Base<bool> sleepFlag { false };
    FirmwareImageTable images; // none built in: the server's archive or nothing
    std::unique_ptr<LinuxHttpsFetcher> fetcher;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    std::unique_ptr<GenericFirmwareUpdater> front;
    std::unique_ptr<Session> session;
    std::vector<sigslot::scoped_connection> links;
    std::vector<State> ends, course;
    int starts = 0;
    std::int64_t endedAt = 0;
    std::optional<std::int64_t> unpluggedAt;
    std::shared_ptr<Unit> unit;
    hidsim::UnitHandle handle;
    int deviceId = -1;
};

TEST_F(WirelessUpdateNet, OfferedArchiveIsFetchedAndTheReceiverTakesItsRadioAndMainImages)
{
    offer();
    build();
    startUpdate();
    ASSERT_TRUE(runToEnd());

    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    EXPECT_EQ(course, (std::vector<State> { State::Downloading, State::Updating, State::Succeeded }));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(server->gets("/" + name + "/minnow.md5"), 1u);
    EXPECT_EQ(server->gets(archivePath), 1u);
    expectUpdated();
    EXPECT_EQ(front->targetId.get(), -1);
    EXPECT_EQ(front->progress.get(), 1.0);
    EXPECT_TRUE(session->busyDeviceIds.empty());
}

TEST_F(WirelessUpdateNet, UnplugAtAnyStageFailsOnceAndTheRetryAfterReplugSucceeds)
{
    struct Case
    {
        const char* name;
        // Where the unit leaves: at a step (before its slice), at a scripted
        // report, within a radio segment, or during the download.
        std::optional<Step> atStep;
        std::optional<Unit::UnplugPoint> point;
        bool midSegment, duringDownload;
        // What it had when it left.
        const char* sent;
        int erases;
        std::size_t dataReports;
        std::uint32_t prefix;
        bool newImageStays; // confirmed before it left
    };
    const std::uint32_t total = std::uint32_t(mainImage.size());
    using Point = Unit::UnplugPoint;
    const Case cases[] = {
        { "during the download", {}, {}, false, true, "", 0, 0, 0, false },
        { "awaiting the device", Step::AwaitDevice, {}, false, false, "", 0, 0, 0, false },
        { "after 'O'", {}, Point { 1, 'O', 1 }, false, false, "O", 0, 0, 0, false },
        { "after the radio erase", {}, Point { 3, 'N', 1 }, false, false, "Oh", 1, 0, 0, false },
        { "in a radio segment", {}, {}, true, false, "Oh", 1, 2, 0, false },
        { "in the main image", {}, Point { 7, std::nullopt, 2 }, false, false, "Oh", 1, 5, 2 * 1536, false },
        { "after 'Z'", {}, Point { 1, 'Z', 1 }, false, false, "OhZ", 1, 5, total, false },
        // Back from the commit's restart, the image on trial.
        { "confirming the image", Step::ConfirmImage, {}, false, false, "OhZ", 1, 5, 0, false },
        { "awaiting the restart", {}, Point { 1, 'Y', 1 }, false, false, "OhZ7Y", 1, 5, 0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        ends.clear();
        links.clear();
        starts = 0;
        unpluggedAt.reset();
        if (handle)
            backend.unplug(handle);
        std::filesystem::remove_all(cache.path() + "/firmware");
        offer(c.duringDownload ? std::optional<int>(20000) : std::nullopt);
        const auto getsBefore = server->gets(archivePath);
        build();
        backend.clearOutputLog();
        if (c.point)
            unit->setUnplugAfter(*c.point);
        if (c.midSegment)
            unit->setUnplugAfterDataReports(2);

        startUpdate();
        ASSERT_TRUE(runToEnd([&] {
            if (c.duringDownload && !course.empty() && course.back() == State::Downloading)
                unplugNow();
            auto* updater = wireless();
            if (c.atStep && updater && updater->currentStage() == *c.atStep
                && (*c.atStep != Step::ConfirmImage || (unit->committedUnconfirmed() && backend.isPlugged(handle))))
                unplugNow();
            if (!unpluggedAt && !backend.isPlugged(handle))
                unpluggedAt = clock.nowMs();
        }));
        testing_support::pumpFor(20);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the transfer posted";

        ASSERT_TRUE(unpluggedAt.has_value());
        // Where it left: the update commands it took, the radio erases and
        // data reports, the main image received.
        EXPECT_EQ(updateCommands(), c.sent);
        EXPECT_EQ(unit->eraseCount(), c.erases);
        std::size_t reports = 0;
        for (const auto& w : unit->segmentWrites())
            reports += w.reportCounts.size();
        EXPECT_EQ(reports, c.dataReports);
        EXPECT_EQ(unit->receivedPrefix(), c.prefix);
        EXPECT_EQ(ends, std::vector<State> { State::Failed });
        EXPECT_LE(endedAt - *unpluggedAt,
                  WirelessFirmwareUpdater::stepLimitMs + WirelessFirmwareUpdater::chunkAnswerMs + 1000);
        EXPECT_EQ(front->progress.get(), 1.0);
        EXPECT_EQ(front->targetId.get(), -1);
        EXPECT_EQ(backend.openCount(handle), 0u);
        EXPECT_TRUE(session->busyDeviceIds.empty());
        EXPECT_EQ(server->gets(archivePath) - getsBefore, 1u);

        // Back on the bus: the image it runs, then the window's retry.
        backend.replug(handle);
        clock.advance(250);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
        ASSERT_TRUE(table->GetDeviceInfo(deviceId).has_value());
        if (c.newImageStays)
        {
            EXPECT_EQ(unit->activeImage(), mainImage);
        }
        else
        {
            EXPECT_EQ(unit->activeImage(), oldImage);
        }
        EXPECT_FALSE(unit->committedUnconfirmed());
        unit->setUnplugAfter(std::nullopt);
        unit->setUnplugAfterDataReports(std::nullopt);

        startUpdate();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
        expectUpdated();
        EXPECT_EQ(server->gets(archivePath) - getsBefore, 1u) << "the cached archive is reused";
        EXPECT_TRUE(session->busyDeviceIds.empty());
        EXPECT_EQ(front->targetId.get(), -1);
    }
}

} // namespace

} // namespace wireless_update_net_tests
