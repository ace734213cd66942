// Whole console updates through the front object on its running thread,
// all of it real but the console and the storage fakes it mounts its real
// folder in: an archive made by tar -czf and its digest written by md5sum
// are served by the loopback HTTPS server, fetched and checked by the
// downloader, copied to the console's volume, where md5sum and tar check
// them, flushed, ejected and installed; and the console unplugged at every
// step of a run.
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/OutputLog.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/update/updaters/FirmwareNetTestSupport.h"
#include "tools/ConsoleUpdateUnit.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/firmware/FirmwareImages.h"
#include "update/updaters/GenericFirmwareUpdater.h"
#include "update/updaters/Mixara2FirmwareUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace console_update_net_tests {
namespace {

using testing_support::HttpsServerSuite;
using testing_support::TempFolder;
using State = FirmwareUpdater::State;
using Unit = hidsim::ConsoleUpdateUnit;
using Stage = Mixara2FirmwareUpdater::Stage;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

int run(const std::vector<std::string>& argv)
{
    return testing_support::runToEnd(argv, testing_support::boundedWaitMs(120000)).value_or(-1);
}

// n bytes of /dev/urandom written by head into path.
int urandomFile(const std::string& path, std::size_t n)
{
    return testing_support::runToFile({ "/usr/bin/head", "-c", std::to_string(n), "/dev/urandom" }, path,
                                      testing_support::boundedWaitMs(120000))
        .value_or(-1);
}

// Every line a program writes (20 s at most).
std::vector<std::string> linesOf(const std::vector<std::string>& argv)
{
    std::vector<std::string> lines;
    auto process = testing_support::TestProcess::start(argv);
    if (!process)
        return lines;
    process->closeInput();
    while (auto line = process->readLine(testing_support::boundedWaitMs(20000)))
        lines.push_back(*line);
    EXPECT_TRUE(process->wait(testing_support::boundedWaitMs(20000))) << argv.front() << " ended";
    return lines;
}

// Made before the suite's members and gone after them: the units use it to the end.
struct ConsoleStorage
{
    TempFolder cache, volumes, work;
    hidsim::ConsoleStorageFakes storage;
    ConsoleStorageServices services { &storage.mounts, &storage.blocks, &storage.registry, &storage.ejector };
};

class ConsoleUpdateNet : public ConsoleStorage, public HttpsServerSuite
{
protected:
    void SetUp() override
    {
        HttpsServerSuite::SetUp();
        name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directory(server->docrootFile(name));
    }

    void TearDown() override
    {
        front.reset();
        firmwareData.reset();
    }

    std::string served(const std::string& file) const { return server->docrootFile(name + "/" + file); }

    // archive.tar.gz made by tar from a payload folder holding payloadBytes
    // of /dev/urandom among other files, and archive.md5 holding its digest
    // alone, as the update server keeps them.
    void serveArchive(std::size_t payloadBytes)
    {
        const auto payload = work.file("payload");
        fs::create_directories(payload + "/boot");
        ASSERT_EQ(urandomFile(payload + "/rootfs.img", payloadBytes), 0);
        std::ofstream(payload + "/version.txt") << "2.2.0\n";
        ASSERT_EQ(urandomFile(payload + "/boot/kernel.bin", 4096), 0);
        const auto folder = server->docrootFile(name);
        ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/tar", "-czf", "archive.tar.gz", "-C", payload, "." },
                                            testing_support::boundedWaitMs(120000), {}, folder),
                  0);
        ASSERT_TRUE(testing_support::writeMd5sumDigest(folder, "archive.tar.gz", "archive.md5"));
    }

    // The downloader over the real fetcher trusting the server's CA, and
    // the front object over the storage fakes, both on their own threads.
    void build()
    {
        fetcher = net_update_test::trustingFetcher(*server);
        const auto options = net_update_test::downloaderOptions(*fetcher, clock, cache.path(), images);
        const juce::String consoleManifest = "{\"master-version\": {\"os-version\": \"2.2.0\", \"os-URL\": \""
                                             + server->hostPath(name + "/archive.tar.gz") + "\", \"os-md5\": \""
                                             + server->hostPath(name + "/archive.md5") + "\"}}";
        firmwareData = std::make_unique<FirmwareDataOTA>(false, "{}", consoleManifest, "", options);
        GenericFirmwareUpdaterOptions frontOptions;
        frontOptions.consoleStorage = &services;
        front = std::make_unique<GenericFirmwareUpdater>(*firmwareData, table, frontOptions);
        links.emplace_back(front->finished.connect([this](State s) {
            ends.push_back(s);
            endMs = clock.nowMs();
        }));
        links.emplace_back(front->started.connect([this](State s) {
            if (s == State::Updating)
                flashMs = clock.nowMs();
        }));
    }

    std::shared_ptr<Unit> plugConsole(const std::string& serial, const std::function<void(Unit&)>& script = {})
    {
        Unit::Config config;
        config.serial = serial;
        config.root = volumes.path() + "/" + serial;
        config.mountDelayMs = 1000;
        config.returnDelayMs = 3000;
        auto unit = std::make_shared<Unit>(storage, clock, config);
        if (script)
            script(*unit);
        handle = backend.plug({ unit->description(), unit });
        table.Refresh();
        return unit;
    }

    static int idOf(const std::string& serial) { return HidDevices::MakeDeviceId(makerUsbVendorId, 48, serial); }

    // Runs the message loop until a run ended, the clock keeping pace with
    // real time, and at pace times real time once fast() holds (so a long
    // limit passes in seconds where nothing else is waited for: a slice
    // comes every 500 ms of real time). during: asked at every turn.
    [[nodiscard]] bool awaitEnd(int pace = 1, const std::function<bool()>& fast = {},
                                const std::function<void()>& during = {})
    {
        auto last = std::chrono::steady_clock::now();
        bool fastNow = false;
        const bool ended = testing_support::pumpUntil(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
                fastNow = fastNow || (fast && fast());
                if (ms > 0)
                {
                    clock.advance(ms * (fastNow ? pace : 1));
                    last += std::chrono::milliseconds(ms);
                }
                if (during)
                    during();
                return !ends.empty();
            },
            90000);
        // A second end would come within a few posts.
        testing_support::pumpFor(100);
        return ended;
    }

    Mixara2FirmwareUpdater* console() const { return dynamic_cast<Mixara2FirmwareUpdater*>(front->currentUpdater()); }

    Bytes commands() const { return testing_support::acceptedCommands(backend, 1); }
    std::optional<std::int64_t> sentAt(std::uint8_t command) const
    {
        return testing_support::acceptedAt(backend, 1, command);
    }

    void startRun(int id, bool retry = false)
    {
        ends.clear();
        flashMs = endMs = -1;
        backend.clearOutputLog();
        front->targetId.set(id);
        if (retry)
            front->SetRetryFlag();
    }

    std::string name;
    sim::SteppingClock clock { 0 };
    hidsim::VirtualHidBackend backend { clock };
    HidDevices table { backend, clock };
    FirmwareImageTable images;
    std::unique_ptr<LinuxHttpsFetcher> fetcher;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    std::unique_ptr<GenericFirmwareUpdater> front;
    std::vector<sigslot::scoped_connection> links;
    std::vector<State> ends;
    std::int64_t flashMs = -1, endMs = -1;
    hidsim::UnitHandle handle;
};

TEST_F(ConsoleUpdateNet, TarArchiveIsFetchedCopiedToTheVolumeCheckedThereEjectedAndInstalled)
{
    serveArchive(512 * 1024);
    build();
    auto unit = plugConsole("MX-NET");
    startRun(idOf("MX-NET"));
    ASSERT_TRUE(awaitEnd());
    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    EXPECT_EQ(commands(), (Bytes { 'V', 'M', 'U' }));
    EXPECT_EQ(server->gets("/" + name + "/archive.md5"), 1u);
    EXPECT_EQ(server->gets("/" + name + "/archive.tar.gz"), 1u);

    // On the volume, as the console reads them.
    const auto volume = unit->volumeFolder();
    EXPECT_EQ(testing_support::md5sumCheck(volume, "archive.md5", "archive.tar.gz"), 0);
    // Its complaint goes into the output read here, not the test's log.
    auto asCheckFile = testing_support::TestProcess::start({ "/usr/bin/md5sum", "-c", "archive.md5" }, {},
                                                           testing_support::TestProcess::Stderr::intoOutput, volume);
    ASSERT_TRUE(asCheckFile);
    ASSERT_TRUE(asCheckFile->exchange({}, 120000, 1 << 20));
    EXPECT_NE(asCheckFile->wait(120000).value_or(-1), 0)
        << "a digest alone is no md5sum check file: the console's check pairs it with the archive";
    auto listed = linesOf({ "/usr/bin/tar", "-tzf", volume + "/archive.tar.gz" });
    auto original = linesOf({ "/usr/bin/tar", "-tzf", served("archive.tar.gz") });
    std::sort(listed.begin(), listed.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(listed, original);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "./boot/kernel.bin"), listed.end());
    EXPECT_EQ(run({ "/usr/bin/cmp", volume + "/archive.tar.gz", served("archive.tar.gz") }), 0);

    EXPECT_EQ(storage.ejector.ejected(), std::vector<std::string> { unit->mountPoint() });
    ASSERT_EQ(unit->installs().size(), 1u);
    EXPECT_TRUE(unit->installs()[0].volumeEjected);
    EXPECT_TRUE(unit->installs()[0].filesMatch);
    EXPECT_TRUE(backend.isPlugged(handle));
    EXPECT_EQ(front->targetId.get(), -1);
    EXPECT_DOUBLE_EQ(front->progress.get(), 1.0);
}

TEST_F(ConsoleUpdateNet, ConsoleUnpluggedAtAnyStepOrNeverBackEndsOnceWithFailedWithinItsLimit)
{
    serveArchive(64 * 1024);
    build();
    enum class When
    {
        inConnect,
        inAwaitNormalMode,
        afterMassStorage,
        inAwaitVolume,
        beforeInstall,
        neverBack,
    };
    struct Case
    {
        const char* name;
        When when;
        int pace;
        std::int64_t limitMs;
        bool fromRequest; // the limit counts from 'M', else from the flash
        Bytes sent;
    };
    const Case cases[] = {
        { "in Connect", When::inConnect, 1, 30000, false, { 'V' } },
        { "in AwaitNormalMode", When::inAwaitNormalMode, 100, 360000, false, { 'V' } },
        { "after 'M'", When::afterMassStorage, 10, 30000, true, { 'V', 'M' } },
        { "in AwaitVolume", When::inAwaitVolume, 10, 30000, true, { 'V', 'M' } },
        { "before 'U'", When::beforeInstall, 1, 30000, true, { 'V', 'M' } },
        { "never back", When::neverBack, 100, 360000, true, { 'V', 'M', 'U' } },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string serial = "MX-U" + std::to_string(n++);
        auto unit = plugConsole(serial, [&](Unit& u) {
            switch (c.when)
            {
                case When::inConnect: u.leaveOn('V', false); break;
                case When::inAwaitNormalMode: u.leaveOn('V', true); break;
                case When::afterMassStorage: u.leaveOn('M', true); break;
                case When::inAwaitVolume: u.setMountDelayMs(std::nullopt); break;
                case When::neverBack: u.setReturn(Unit::Return::never); break;
                default: break;
            }
        });
        int hook = 0;
        if (c.when == When::beforeInstall)
            // Both copies made and flushed: pulled in the pause before the eject.
            hook = clock.addStepHook([unit, &ejector = storage.ejector, flushes = storage.ejector.flushes()] {
                if (ejector.flushes() > flushes)
                    unit->pullCable();
            });
        startRun(idOf(serial));
        // Faster only where the run has nothing left but its limit.
        const auto fast = [&] {
            switch (c.when)
            {
                case When::inAwaitNormalMode: return flashMs >= 0 && !backend.isPlugged(handle);
                case When::neverBack: return !unit->installs().empty();
                default: return flashMs >= 0;
            }
        };
        const auto during = [&] {
            if (c.when == When::inAwaitVolume && console() != nullptr
                && console()->currentStage() == Stage::AwaitVolume)
                unit->pullCable();
        };
        ASSERT_TRUE(awaitEnd(c.pace, fast, during));
        clock.removeStepHook(hook);

        EXPECT_EQ(ends, std::vector<State> { State::Failed });
        const auto from = c.fromRequest ? sentAt('M').value_or(-1) : flashMs;
        ASSERT_GE(from, 0);
        // A slice comes every 500 ms of real time: pace times that of the clock.
        EXPECT_LE(endMs - from, c.limitMs + c.pace * 1000);
        EXPECT_EQ(commands(), c.sent);
        // 'U' only ever after two verified copies were on the ejected volume.
        if (c.when == When::neverBack)
        {
            ASSERT_EQ(unit->installs().size(), 1u);
            EXPECT_TRUE(unit->installs()[0].filesMatch);
            EXPECT_TRUE(unit->installs()[0].volumeEjected);
        }
        else
            EXPECT_TRUE(unit->installs().empty());
        unit->pullCable();
    }
}

TEST_F(ConsoleUpdateNet, CablePulledMidCopyFailsWithoutInstallAndAReplugWithARetrySucceeds)
{
    // Large enough that the copy takes a while.
    serveArchive(std::size_t(64) << 20);
    build();
    auto unit = plugConsole("MX-MID");
    const auto copyOnVolume = unit->volumeFolder() + "/archive.tar.gz";
    const auto fullSize = fs::file_size(served("archive.tar.gz"));
    std::optional<std::uintmax_t> pulledAt;
    startRun(idOf("MX-MID"));
    ASSERT_TRUE(awaitEnd(1, {}, [&] {
        std::error_code ec;
        const auto size = fs::file_size(copyOnVolume, ec);
        if (!pulledAt && !ec && size > 0)
        {
            unit->pullCable();
            pulledAt = size;
        }
    }));
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(commands(), (Bytes { 'V', 'M' }));
    EXPECT_TRUE(unit->installs().empty());
    ASSERT_TRUE(pulledAt.has_value());
    EXPECT_LT(*pulledAt, fullSize) << "pulled while the archive was on its way";

    // Plugged in again, the window's retry with the retry flag.
    ASSERT_TRUE(backend.replug(handle));
    ASSERT_TRUE(testing_support::pumpUntil(
        [&] {
            clock.advance(5);
            return table.Contains(idOf("MX-MID"));
        },
        testing_support::boundedWaitMs(10000)));
    startRun(idOf("MX-MID"), true);
    ASSERT_TRUE(awaitEnd());
    EXPECT_EQ(ends, std::vector<State> { State::Succeeded });
    EXPECT_EQ(commands(), (Bytes { 'V', 'R', 'M', 'U' }));
    EXPECT_EQ(testing_support::md5sumCheck(unit->volumeFolder(), "archive.md5", "archive.tar.gz"), 0);
    EXPECT_EQ(server->gets("/" + name + "/archive.tar.gz"), 1u) << "the retry took the checked archive of the cache";
    ASSERT_EQ(unit->installs().size(), 1u);
    EXPECT_TRUE(unit->installs()[0].filesMatch);
}

} // namespace
} // namespace console_update_net_tests
