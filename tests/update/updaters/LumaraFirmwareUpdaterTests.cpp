// The video-console firmware updater against real peers on loopback: the
// HTTPS test server for manifests and packages, OpenSSH's sshd as the
// console's file service, and the fake console for the OSC side. The state
// machine is stepped by the test on a manual clock, so stage limits and the
// old-console clock are reached without waiting for them.
#include "common/Clock.h"
#include "lumara/link/LumaraDevices.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/link/LumaraSshKeys.h"
#include "lumara/osc/OscConnection.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/storage/PrivateFolder.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SshdServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestProcess.h"
#include "tests/update/firmware/UpdateFailurePrinting.h"
#include "tools/FakeVideoConsole.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/LumaraFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace lumara_firmware_updater_tests {
namespace {

using testing_support::firstWordOf;
using testing_support::HttpsTestServer;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using testing_support::readWhole;
using testing_support::SshdServer;
using testing_support::TempFolder;
using testing_support::writeWhole;
using Stage = LumaraFirmwareUpdater::Stage;
using State = FirmwareUpdater::State;

// The id under which the tests register their one console with the discovery and start their runs.
constexpr int consoleId = 7;
constexpr const char* consoleSerial = "LMR-UPD-0001";
// Starts with a slash, as the server's paths do. Tests that put a fault route such as
// "/via/cut/1000/" before it drop that slash with substr(1).
const std::string packagePath = "/pkg/lumara-1.2.8.fwupd";

// Uses the system's md5sum, so expected digests do not depend on the program's own MD5 code. Gives
// an empty string when the tool yields nothing.
std::string md5sumOf(const std::string& path)
{
    return firstWordOf({ "/usr/bin/md5sum", path }).value_or("");
}

// What a run did, as the test saw it between steps.
struct RunLog
{
    std::vector<Stage> stages; // each stage once, in the order seen
    std::vector<State> finishes;
    std::vector<double> progress;

    // Knows just the stages that were current after a Step; one entered and left within a single
    // step does not appear.
    bool reached(Stage s) const { return std::find(stages.begin(), stages.end(), s) != stages.end(); }
};

// Holds what an updater needs up to its upload: manifests, packages, a cache folder, a manual
// clock and a discovery with one console. The HTTPS server is shared by the tests of a suite, the
// rest is new for each test.
class LumaraUpdaterTest : public ::testing::Test
{
protected:
    // Runs once per suite, also for the suite of the derived fixture, which inherits it. The
    // teardown clears the pointer, so each suite gets a server of its own.
    static void SetUpTestSuite() { https = new HttpsTestServer; }
    static void TearDownTestSuite()
    {
        delete https;
        https = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test waits for a server
        // that is not there.
        ASSERT_TRUE(https->started()) << "the loopback HTTPS server did not start";
        std::error_code error;
        std::filesystem::create_directories(https->docrootFile("lmr"), error);
        std::filesystem::create_directories(https->docrootFile("pkg"), error);
        package = testing_support::noiseText(300 * 1024 + 17, seed++);
        // The seed grows with each test, so a package left in the document root by an earlier test
        // does not match this one's digest.
        https->serve(packagePath, package);
        packageMd5 = md5sumOf(https->docrootFile(packagePath));
        // An md5sum that could not run gives an empty digest. Without this check the manifests
        // would carry it and the tests would fail later for a misleading reason.
        ASSERT_EQ(packageMd5.size(), 32u);
        // The server's certificate comes from the test's own CA, so the fetcher needs this bundle
        // to accept the connection.
        LinuxHttpsFetcher::Options trusting;
        trusting.caBundle = https->caBundle();
        fetcher = std::make_unique<LinuxHttpsFetcher>(trusting);
    }

    // Both manifests; channels maps a manifest member to (URL, MD5) of the first model.
    void serveManifests(const std::vector<std::tuple<std::string, std::string, std::string>>& channels)
    {
        std::string first = "{";
        for (std::size_t i = 0; i < channels.size(); ++i)
        {
            // Each entry is URL and MD5 under the member's name, with the same version throughout,
            // so what a run fetches depends on the channel alone. The comma goes before an entry
            // from the second one on.
            const auto& [member, url, md5] = channels[i];
            first += (i ? ", \"" : "\"") + member + "\": {\"full-version\": \"1.2.08.1200\", \"full-URL\": \"" + url
                     + "\", \"full-md5\": \"" + md5 + "\"}";
        }
        first += ", \"minimum-version-orvane\": {\"full-version\": \"1.2.07.1190\"}}";
        https->serve("/lmr/lmr-update-manifest.json", first);
        // The second model's manifest has an empty address, so it offers no package.
        https->serve("/lmr/lmrsprig-update-manifest.json", "{\"master-version\": {\"full-URL\": \"\"}}");
    }
    void serveManifest(const std::string& url, const std::string& md5)
    {
        serveManifests({ { "master-version", url, md5 } });
    }

    void addConsole(const std::string& address, const std::string& version, const std::string& mode = "master-version")
    {
        // A second call replaces the record under the same id, which the tests that loop over
        // versions or modes rely on. The default mode is the member that serveManifest fills.
        LumaraDevices::Record r;
        r.name = "Console";
        r.address = address;
        r.serialNumber = consoleSerial;
        r.softwareVersion = version;
        r.updateMode = mode;
        discovery.SetDevice(consoleId, r);
    }

    std::unique_ptr<LumaraFirmwareUpdater> makeUpdater(int stageTimeoutMs = 30 * 60 * 1000)
    {
        LumaraFirmwareUpdaterOptions o;
        // Two clocks are in use. Stage limits and the old-console ticks follow the manual one, so
        // tests can jump over them, while the transfers talk to real sockets and need real time.
        o.clock = &clock;
        o.packageFolder = cache.file("lumara");
        // No thread of the updater's own runs the machine: the stage moves on when a test calls
        // Step, mostly through drive.
        o.runThread = false;
        o.stageTimeoutMs = stageTimeoutMs;
        o.transferClock = &systemClock(); // real sockets, real time-outs
        // The same folder from which the console fixture authorizes its key, so the updater logs
        // in with the key the server knows.
        o.keyFolder = juce::File(cache.file("keys"));
        auto u = std::make_unique<LumaraFirmwareUpdater>(
            discovery, LumaraManifestSource { fetcher.get(), "127.0.0.1:" + juce::String(https->httpsPort) }, tables,
            o);
        // The updater is made afresh in many tests, but the log belongs to the fixture, so ends
        // from several updaters add up unless a test resets it.
        links.emplace_back(u->finished.connect([this](State s) { log.finishes.push_back(s); }));
        links.emplace_back(u->progress.changed.connect([this](double p) { log.progress.push_back(p); }));
        return u;
    }

    // Steps the machine about every 5 ms of real time while messages are
    // dispatched, until done() holds (at most timeoutMs).
    [[nodiscard]] bool drive(LumaraFirmwareUpdater& u, const std::function<bool()>& done,
                             int timeoutMs = testing_support::boundedWaitMs(20000))
    {
        // Set an hour back, so the first poll steps at once.
        auto last = std::chrono::steady_clock::now() - std::chrono::hours(1);
        return pumpUntil(
            [&] {
                if (std::chrono::steady_clock::now() - last >= std::chrono::milliseconds(5))
                {
                    last = std::chrono::steady_clock::now();
                    u.Step();
                    // Noted directly after the step, before done is asked, so the log already
                    // holds the stage on which done may stop the drive.
                    note(u);
                }
                return done();
            },
            timeoutMs);
    }
    bool driveToEnd(LumaraFirmwareUpdater& u, int timeoutMs = testing_support::boundedWaitMs(20000))
    {
        // Waits for one end more than the log holds now, so it also works for a second run with an
        // uncleared log. An end that was logged before the call does not count.
        const auto before = log.finishes.size();
        return drive(
            u, [&] { return log.finishes.size() > before; }, timeoutMs);
    }
    void note(const LumaraFirmwareUpdater& u)
    {
        // Polls come far more often than the stage changes, so a stage is added only when it
        // differs from the last one noted.
        if (log.stages.empty() || log.stages.back() != u.GetStage())
            log.stages.push_back(u.GetStage());
    }

    // The package's address with this test's name as query, so the server's
    // log tells this test's requests apart from the suite's others.
    static std::string ownPackagePath()
    {
        return packagePath + "?" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    std::string cachedPackage() const { return cache.file("lumara") + "/lumara.fwupd"; }
    std::set<std::string> cacheEntries() const { return testing_support::namesIn(cache.file("lumara")); }

    static inline HttpsTestServer* https = nullptr;
    static inline unsigned seed = 1;

    TempFolder cache;
    // Updaters are locals of the test bodies and hold pointers to this clock and the fetcher; as
    // members of the fixture both outlive them.
    ManualClock clock;
    std::unique_ptr<LinuxHttpsFetcher> fetcher;
    LumaraDevices discovery;
    FirmwareTables tables;
    std::string package, packageMd5;
    RunLog log;
    std::vector<sigslot::scoped_connection> links;
};

// --- without a file service: what happens before the upload ----------------------------

// 127.0.0.3 has no sshd and no console: a run that gets to its upload fails there.
constexpr const char* nobodyAddress = "127.0.0.3";

TEST(LumaraConsoleVersion, PacksThreePartsAsAtoiReadsThem)
{
    // Each of the first three parts takes one byte: "1.2.07.1190" gives 1, 2 and 7, so 0x010207,
    // and the fourth part is dropped. 256 does not fit its byte and leaves 0, "x" reads as 0, and
    // fewer than three parts give no version.
    const struct
    {
        const char* text;
        std::optional<std::uint32_t> packed;
    } cases[] = {
        { "1.0.0", 0x010000u },   { "1.2.07.1190", 0x010207u }, { "1.0.1", 0x010001u },  { "0.9.9.9.9", 0x000909u },
        { "256.1.2", 0x000102u }, { "1.x.3", 0x010003u },       { "1.0", std::nullopt }, { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LumaraFirmwareUpdater::packedConsoleVersion(c.text), c.packed) << c.text;
}

TEST_F(LumaraUpdaterTest, MatchingCachedPackageIsUploadedWithoutAGet)
{
    serveManifest(https->hostPath(ownPackagePath()), packageMd5);
    addConsole(nobodyAddress, "1.2.07.1190");
    auto u = makeUpdater();
    // Opened before the file is written, so there is a folder to plant the package in.
    ASSERT_TRUE(storage::PrivateFolder::open(cache.file("lumara")));
    writeWhole(cachedPackage(), package);
    ::chmod(cachedPackage().c_str(), 0600);

    u->StartUpdate(consoleId);
    ASSERT_TRUE(driveToEnd(*u));
    // Upload reached and download never seen: the digest of the cached file was enough to skip the
    // fetch. The run itself still fails, as nobody answers at this address.
    EXPECT_TRUE(log.reached(Stage::UploadPackage));
    EXPECT_FALSE(log.reached(Stage::DownloadPackage));
    EXPECT_EQ(https->gets(ownPackagePath()), 0u);
    // The failed upload must leave the cached package as it was, ready for the next try.
    EXPECT_EQ(md5sumOf(cachedPackage()), packageMd5);
}

TEST_F(LumaraUpdaterTest, StaleCachedPackageIsFetchedAgain)
{
    serveManifest(https->hostPath(packagePath + "?stale"), packageMd5);
    addConsole(nobodyAddress, "1.2.07.1190");
    auto u = makeUpdater();
    ASSERT_TRUE(storage::PrivateFolder::open(cache.file("lumara")));
    // Its digest differs from the one in the manifest, so the file must not be used although it
    // has the right name and mode.
    writeWhole(cachedPackage(), "an older package");
    ::chmod(cachedPackage().c_str(), 0600);

    u->StartUpdate(consoleId);
    ASSERT_TRUE(driveToEnd(*u));
    EXPECT_EQ(https->gets(packagePath + "?stale"), 1u);
    EXPECT_TRUE(log.reached(Stage::UploadPackage));
    EXPECT_EQ(md5sumOf(cachedPackage()), packageMd5);
    // The fresh package replaced the old one, and no partial or temporary file stays beside it.
    EXPECT_EQ(cacheEntries(), std::set<std::string> { "lumara.fwupd" });
}

TEST_F(LumaraUpdaterTest, ChannelFollowsTheConsolesUpdateModeIgnoringCase)
{
    // The channel is an index into members below. Case is ignored, and a mode that names no
    // member, such as "nightly" or an empty one, falls back to 0, the master channel.
    const struct
    {
        const char* mode;
        int channel;
    } cases[] = { { "master-version", 0 }, { "beta-version", 1 },
                  { "BETA-Version", 1 },   { "developmentTesting-version", 4 },
                  { "nightly", 0 },        { "", 0 } };
    const char* members[] = { "master-version", "beta-version", "testing-version", "development-version",
                              "developmentTesting-version" };
    // Part of each address, as in "?r1c1" for the second case's beta channel, so the server's
    // counts from one round do not mix with another's.
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        std::vector<std::tuple<std::string, std::string, std::string>> channels;
        for (int n = 0; n < 5; ++n)
            channels.emplace_back(members[n],
                                  https->hostPath(packagePath + "?r" + std::to_string(round) + "c" + std::to_string(n)),
                                  packageMd5);
        serveManifests(channels);
        addConsole(nobodyAddress, "1.2.07.1190", c.mode);
        auto u = makeUpdater();
        std::error_code error;
        // All channels carry the same digest, so the package of the round before would match and
        // be uploaded without a GET, and the counts below would be 0.
        std::filesystem::remove(cachedPackage(), error);
        u->StartUpdate(consoleId);
        ASSERT_TRUE(driveToEnd(*u));
        // Checks the channels not chosen as well, so fetching from a second one besides the right
        // one would be noticed.
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(https->gets(packagePath + "?r" + std::to_string(round) + "c" + std::to_string(n)),
                      n == c.channel ? 1u : 0u)
                << "channel " << n;
        ++round;
    }
}

TEST_F(LumaraUpdaterTest, BadDownloadsFailBeforeTheUploadAndLeaveNothing)
{
    // Without its leading slash, since the fault routes below already end in one.
    const std::string file = packagePath.substr(1);
    const struct
    {
        const char* what;
        std::string path;
    } cases[] = {
        { "not found", "/via/status/404/" + file },    { "server error", "/via/status/500/" + file },
        { "body cut short", "/via/cut/1000/" + file }, { "redirect to http", "/via/to-http/" + file },
        { "six redirects", "/via/hop/6/" + file },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The log outlives the updater of each case, so the previous failure has to be cleared
        // before the lists are compared.
        log = {};
        serveManifest(https->hostPath(c.path), packageMd5);
        addConsole(nobodyAddress, "1.2.07.1190");
        auto u = makeUpdater();
        u->StartUpdate(consoleId);
        ASSERT_TRUE(driveToEnd(*u));
        // Shows that the fault route was really asked, so the failure does not come from an
        // earlier step such as the manifest.
        EXPECT_GE(https->gets(c.path), 1u);
        EXPECT_TRUE(log.reached(Stage::DownloadPackage));
        EXPECT_FALSE(log.reached(Stage::UploadPackage));
        EXPECT_EQ(log.finishes, std::vector<State> { State::Failed });
        EXPECT_EQ(u->failureReason, UpdateFailure::downloadFailed);
        // Also covers the body cut after 1000 bytes: what had arrived by then must not stay in the
        // folder.
        EXPECT_TRUE(cacheEntries().empty()) << ::testing::PrintToString(cacheEntries());
    }
}

TEST_F(LumaraUpdaterTest, PackageFailingItsMd5IsDeletedAndTheRunFails)
{
    // A well-formed digest that fits no package here. The manifest is accepted, the file is
    // fetched, and the run fails only at the comparison.
    serveManifest(https->hostPath(ownPackagePath()), std::string(32, 'a'));
    addConsole(nobodyAddress, "1.2.07.1190");
    auto u = makeUpdater();
    u->StartUpdate(consoleId);
    ASSERT_TRUE(driveToEnd(*u));
    EXPECT_EQ(https->gets(ownPackagePath()), 1u);
    EXPECT_FALSE(log.reached(Stage::UploadPackage));
    EXPECT_EQ(log.finishes, std::vector<State> { State::Failed });
    EXPECT_EQ(u->failureReason, UpdateFailure::checksum);
    EXPECT_TRUE(cacheEntries().empty());
}

TEST_F(LumaraUpdaterTest, ManifestWithoutAnMd5FailsWithoutFetching)
{
    // Missing, too short, and 32 characters long with a "g" at the end, so a check of the length
    // alone would let the last one through.
    for (const std::string md5 : { "", "not-a-digest", "0123456789abcdef0123456789abcdeg" })
    {
        SCOPED_TRACE(md5);
        log = {};
        serveManifest(https->hostPath(packagePath + "?nomd5"), md5);
        addConsole(nobodyAddress, "1.2.07.1190");
        auto u = makeUpdater();
        u->StartUpdate(consoleId);
        ASSERT_TRUE(driveToEnd(*u));
        EXPECT_EQ(log.finishes, std::vector<State> { State::Failed });
        EXPECT_EQ(u->failureReason, UpdateFailure::noServerFiles);
    }
    // One query is shared by the three runs, so a single count of 0 covers them together.
    EXPECT_EQ(https->gets(packagePath + "?nomd5"), 0u);
}

TEST_F(LumaraUpdaterTest, SymlinkWhereThePackageGoesIsNotFollowed)
{
    serveManifest(https->hostPath(packagePath + "?link"), packageMd5);
    addConsole(nobodyAddress, "1.2.07.1190");
    auto u = makeUpdater();
    ASSERT_TRUE(storage::PrivateFolder::open(cache.file("lumara")));
    // The link's target even holds the right package: it must neither be
    // taken for the cache nor written through.
    const auto elsewhere = cache.file("elsewhere");
    writeWhole(elsewhere, package);
    ASSERT_EQ(::symlink(elsewhere.c_str(), cachedPackage().c_str()), 0);

    u->StartUpdate(consoleId);
    ASSERT_TRUE(driveToEnd(*u));
    // The content behind the link matches the manifest, so a run that followed it would have found
    // a good cache and made no request.
    EXPECT_EQ(https->gets(packagePath + "?link"), 1u);
    struct stat st
    {
    };
    // lstat describes the entry itself. stat would follow a link to the regular file behind it,
    // and the check below would pass although the link was still there.
    ASSERT_EQ(::lstat(cachedPackage().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readWhole(elsewhere), package);
}

TEST_F(LumaraUpdaterTest, StalledDownloadFailsAtTheStageLimit)
{
    serveManifest(https->hostPath("/via/stall/" + packagePath.substr(1)), packageMd5);
    addConsole(nobodyAddress, "1.2.07.1190");
    // A limit of 60 seconds on the manual clock, which stands still until the test moves it.
    auto u = makeUpdater(60000);
    u->StartUpdate(consoleId);
    ASSERT_TRUE(drive(*u, [&] { return u->GetStage() == Stage::DownloadPackage; }));
    // Real time alone must not end the stage: after 300 ms and one more step the updater is still
    // downloading.
    pumpFor(300);
    u->Step();
    EXPECT_EQ(u->GetStage(), Stage::DownloadPackage);
    // One millisecond past the limit; the next step that looks at the clock has to end the run.
    clock.advance(60001);
    ASSERT_TRUE(driveToEnd(*u));
    EXPECT_EQ(log.finishes, std::vector<State> { State::Failed });
    EXPECT_EQ(u->failureReason, UpdateFailure::downloadTimedOut);
    EXPECT_TRUE(cacheEntries().empty());
}

TEST_F(LumaraUpdaterTest, KeepAliveIsOffForOldOrUnreadableConsoleVersions)
{
    // 1.0.0 is the last version counted as old and 1.0.1 the first that gets keep-alives. A
    // version with fewer than three parts is treated as old.
    const struct
    {
        const char* version;
        bool keepAlive;
    } cases[] = { { "1.0.0", false }, { "0.9.12.5", false }, { "1.0", false },
                  { "", false },      { "1.0.1", true },     { "1.2.07.1190", true } };
    sim::FakeVideoConsole console("127.0.0.4");
    ASSERT_TRUE(console.listening());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        addConsole("127.0.0.4", c.version);
        auto u = makeUpdater();
        // Taken before the link is made, so the connection of the previous case is not mistaken
        // for this one.
        const auto peers = console.peersAccepted();
        u->targetId.set(consoleId); // connects the updater's link
        ASSERT_TRUE(console.waitFor([&] { return console.peersAccepted() > peers && console.hasPeer(); },
                                    testing_support::boundedWaitMs(5000)));
        // Cleared once the link is up, so the count below starts with the jump of the clock.
        console.clearLog();
        clock.advance(5000); // far past the idle time of a keep-alive
        if (c.keepAlive)
            EXPECT_TRUE(pumpUntil([&] { return console.keepAlives() > 0; }, testing_support::boundedWaitMs(3000)));
        else
        {
            // That nothing is sent can only be shown by waiting, so this branch gives a keep-alive
            // 700 ms of real time to arrive.
            pumpFor(700);
            EXPECT_EQ(console.keepAlives(), 0u);
            // The link must still be there, or the count of 0 would merely mean that nobody was
            // connected.
            EXPECT_TRUE(console.hasPeer());
        }
    }
}

TEST_F(LumaraUpdaterTest, APackageCanBeHadWhereTheManifestNamesItsFilesForTheConsolesChannel)
{
    // Each channel stands for one outcome: complete, without an address, and with a digest that is
    // not one.
    serveManifests({ { "master-version", https->hostPath(packagePath + "?offer"), packageMd5 },
                     { "beta-version", "", packageMd5 },
                     { "testing-version", https->hostPath(packagePath + "?offer"), "not-a-digest" } });
    const struct
    {
        const char* mode;
        UpdateFailure expected;
    } cases[] = {
        { "master-version", UpdateFailure::none },
        { "beta-version", UpdateFailure::noServerFiles },
        { "testing-version", UpdateFailure::noServerFiles },
    };
    auto u = makeUpdater();
    // No console has been added yet, so the id is unknown; that is reported before the manifest
    // matters.
    EXPECT_EQ(u->packageProblemFor(consoleId), UpdateFailure::consoleGone);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        addConsole(nobodyAddress, "1.2.07.1190", c.mode);
        EXPECT_EQ(u->packageProblemFor(consoleId), c.expected);
    }
    EXPECT_EQ(https->gets(packagePath + "?offer"), 0u); // asking fetches nothing
}

TEST_F(LumaraUpdaterTest, UnknownConsoleFailsAtOnce)
{
    serveManifest(https->hostPath(packagePath + "?unknown"), packageMd5);
    auto u = makeUpdater();
    std::vector<State> starts;
    // Connected before the start, because a run that fails at once announces itself right away.
    links.emplace_back(u->started.connect([&](State s) { starts.push_back(s); }));
    u->StartUpdate(consoleId);
    ASSERT_TRUE(driveToEnd(*u));
    // The start is still reported, but already in the Failed state, and the end follows as in
    // other runs.
    EXPECT_EQ(starts, std::vector<State> { State::Failed });
    EXPECT_EQ(log.finishes, std::vector<State> { State::Failed });
    EXPECT_EQ(u->failureReason, UpdateFailure::consoleGone);
    // The target is reset after a refused start too, so the updater can be aimed again.
    EXPECT_EQ(u->targetId.get(), -1);
    EXPECT_EQ(https->gets(packagePath + "?unknown"), 0u);
}

// --- against sshd and the fake console -------------------------------------------------

class LumaraUpdaterConsoleTest : public LumaraUpdaterTest
{
protected:
    void SetUp() override
    {
        LumaraUpdaterTest::SetUp();
        // Machines without a usable sshd skip these tests instead of failing them; the rest of
        // SetUp is not run then.
        if (const auto why = SshdServer::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        // Creates the key pair in the folder that makeUpdater passes on, and authorizes its public
        // half before sshd starts. An updater with another folder would be turned away at login.
        const auto id = LumaraSshKeys(juce::File(cache.file("keys"))).loadOrCreate();
        ASSERT_TRUE(id.ok()) << id.error;
        server.authorize(id.publicLine);
        ASSERT_TRUE(server.start()) << server.error();
        std::error_code error;
        // The upload goes into this folder on the console's side, so it is made in the server's
        // tree beforehand.
        std::filesystem::create_directories(server.local(LumaraFirmwareUpdater::remoteFolder), error);
        ASSERT_FALSE(error) << error.message();
        ASSERT_TRUE(console.listening());
        serveManifest(https->hostPath(ownPackagePath()), packageMd5);
    }

    std::string uploaded(const std::string& name) const
    {
        // The local path behind a name in the console's folder; an empty name gives the folder
        // itself, which a test uses to list it.
        return server.local(std::string(LumaraFirmwareUpdater::remoteFolder) + name);
    }

    // The ready messages the console received.
    std::vector<sim::FakeVideoConsole::DecodedMessage> readyMessages() const
    {
        // Messages pile up in the fake console over several runs until a test clears its log, so
        // callers compare counts rather than ask whether there is one.
        std::vector<sim::FakeVideoConsole::DecodedMessage> ready;
        for (const auto& m : console.messages())
            if (m.address == "/device/fwUpdateReady")
                ready.push_back(m);
        return ready;
    }

    // Starts a run and drives it until the console was told of the package.
    void runToInstall(LumaraFirmwareUpdater& u, std::size_t readyBefore = 0)
    {
        // An end also stops the drive, so a failed run is reported by the check of the stage at
        // once and not after the full 30 seconds.
        const auto ended = log.finishes.size();
        u.StartUpdate(consoleId);
        ASSERT_TRUE(drive(
            u, [&] { return u.GetStage() == Stage::AwaitInstall || log.finishes.size() > ended; },
            testing_support::boundedWaitMs(30000)));
        ASSERT_EQ(u.GetStage(), Stage::AwaitInstall);
        // Waits for one more than readyBefore, as the messages of earlier runs are still counted.
        // These fatal checks leave this helper only, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(console.waitFor([&] { return readyMessages().size() > readyBefore; },
                                    testing_support::boundedWaitMs(5000)));
    }

    // An install report as a console sends it: argument 0 is the announced
    // path (which the updater does not read), then the given arguments.
    bool report(const std::vector<sim::FakeVideoConsole::Argument>& arguments)
    {
        const auto ready = readyMessages();
        std::vector<sim::FakeVideoConsole::Argument> all;
        // Takes the path from the latest announcement, and an empty string if there was none.
        all.emplace_back(ready.empty() ? std::string() : ready.back().arguments[0].text);
        all.insert(all.end(), arguments.begin(), arguments.end());
        return reportExactly(all);
    }
    bool reportExactly(const std::vector<sim::FakeVideoConsole::Argument>& arguments)
    {
        // Sends the arguments as they are, which allows reports without the leading path or
        // without anything at all.
        return console.sendMessage({ "/device/upgradeProgress", arguments });
    }

    SshdServer server;
    sim::FakeVideoConsole console { "127.0.0.2" };
};

TEST_F(LumaraUpdaterConsoleTest, UpdateEndToEndUploadsThePackageAndFollowsTheInstall)
{
    addConsole("127.0.0.2", "1.2.07.1190");
    auto u = makeUpdater();
    ASSERT_NO_FATAL_FAILURE(runToInstall(*u));

    const auto ready = readyMessages();
    ASSERT_EQ(ready.size(), 1u);
    // Two strings: the path of the package on the console and the digest the manifest gave for it.
    ASSERT_EQ(ready[0].tags, "ss");
    const auto remote = std::string(LumaraFirmwareUpdater::remoteFolder) + "lumara.fwupd";
    EXPECT_EQ(ready[0].arguments[0].text, remote);
    EXPECT_EQ(ready[0].arguments[1].text, packageMd5);
    // Computed from the file sshd stored, so it covers the whole way from the HTTPS server through
    // the cache to the console.
    EXPECT_EQ(md5sumOf(server.local(remote)), packageMd5);

    // Marks where the install begins, so the values of the download and upload before it are left
    // out of the comparison below.
    const auto installFrom = log.progress.size();
    ASSERT_TRUE(report({ std::int32_t(40), std::string("Installing") }));
    // A report of 40 out of 100 becomes 0.4, and the run goes on waiting.
    ASSERT_TRUE(drive(*u, [&] { return u->progress.get() == 0.4; }));
    EXPECT_EQ(u->GetStage(), Stage::AwaitInstall);
    ASSERT_TRUE(report({ std::int32_t(100), std::string("Install OK") }));
    ASSERT_TRUE(driveToEnd(*u));
    // Time for a second end to show up, should the run raise one.
    pumpFor(100);

    EXPECT_EQ(log.finishes, std::vector<State> { State::Succeeded });
    for (std::size_t i = installFrom + 1; i < log.progress.size(); ++i)
        EXPECT_GE(log.progress[i], log.progress[i - 1]) << "at " << i;
    EXPECT_EQ(u->progress.get(), 1.0);
    EXPECT_EQ(u->targetId.get(), -1);
    EXPECT_EQ(https->gets(ownPackagePath()), 1u);
}

TEST_F(LumaraUpdaterConsoleTest, SecondUploadTakesTheNextFreeName)
{
    addConsole("127.0.0.2", "1.2.07.1190");
    auto u = makeUpdater();
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        // The first run waits for more than 0 announcements, the second for more than 1, since the
        // first one's message is still in the console's log.
        ASSERT_NO_FATAL_FAILURE(runToInstall(*u, static_cast<std::size_t>(run)));
        ASSERT_TRUE(report({ std::int32_t(100), std::string("Install OK") }));
        ASSERT_TRUE(driveToEnd(*u));
    }
    const auto ready = readyMessages();
    ASSERT_EQ(ready.size(), 2u);
    // The package of the first run still lies in the folder, so the second may not overwrite it
    // and gets a number before the extension.
    EXPECT_EQ(ready[1].arguments[0].text, std::string(LumaraFirmwareUpdater::remoteFolder) + "lumara (1).fwupd");
    EXPECT_EQ(md5sumOf(uploaded("lumara (1).fwupd")), packageMd5);
    EXPECT_EQ(https->gets(ownPackagePath()), 1u); // the second run reused the cached package
}

TEST_F(LumaraUpdaterConsoleTest, PackageChangedAfterItsCheckIsRemovedFromTheConsoleAndNeverAnnounced)
{
    const struct
    {
        const char* what;
        bool inPlace; // false: another file renamed over it
    } cases[] = { { "another file in its place", false }, { "rewritten in place", true } };
    addConsole("127.0.0.2", "1.2.07.1190");
    auto u = makeUpdater();
    std::vector<std::string> messages;
    // The transfer's own messages are collected because failureReason says only that the upload
    // failed, not that the digest was the cause.
    links.emplace_back(
        u->fileTransfer().message.connect([&](const juce::String& m) { messages.push_back(m.toStdString()); }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log = {};
        messages.clear();
        u->StartUpdate(consoleId);
        // Checked and not yet queued: the next step queues the upload.
        ASSERT_TRUE(drive(*u, [&] { return u->GetStage() == Stage::UploadPackage || !log.finishes.empty(); }));
        ASSERT_EQ(u->GetStage(), Stage::UploadPackage);
        // The file still has the right content here, so the run checked a good package and what
        // follows comes from the change alone.
        ASSERT_EQ(md5sumOf(cachedPackage()), packageMd5);
        auto other = package;
        // One byte in the middle changes and the size stays the same, so only the digest can tell
        // the two files apart.
        other[other.size() / 2] = static_cast<char>(other[other.size() / 2] ^ 0x5a);
        if (c.inPlace)
            writeWhole(cachedPackage(), other);
        else
        {
            writeWhole(cachedPackage() + ".new", other);
            // The rename puts a different file under the name, while writing in place alters the
            // file that was checked. Holding the checked file open would guard against the first
            // change but not the second.
            ASSERT_EQ(::rename((cachedPackage() + ".new").c_str(), cachedPackage().c_str()), 0);
        }

        ASSERT_TRUE(driveToEnd(*u, testing_support::boundedWaitMs(30000)));
        pumpFor(300);
        EXPECT_EQ(log.finishes, std::vector<State> { State::Failed });
        EXPECT_EQ(u->failureReason, UpdateFailure::uploadFailed);
        EXPECT_FALSE(log.reached(Stage::AwaitInstall));
        EXPECT_TRUE(readyMessages().empty());
        // The upload had put something on the console by then or was about to; either way nothing
        // may remain in its folder.
        EXPECT_TRUE(testing_support::namesIn(uploaded("")).empty())
            << ::testing::PrintToString(testing_support::namesIn(uploaded("")));
        // The message has to name the digest that was expected, which proves that the comparison
        // stopped the run and not a broken connection.
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.find("not " + packageMd5) != std::string::npos;
        })) << ::testing::PrintToString(messages);
    }
}

TEST_F(LumaraUpdaterConsoleTest, InstallReportsDecideTheRun)
{
    using A = std::vector<sim::FakeVideoConsole::Argument>;
    const struct
    {
        const char* what;
        A arguments;               // after the leading path
        std::optional<State> ends; // nullopt: keeps waiting
        // Looked at only in the cases that keep waiting; the others leave the loop body before it
        // is compared.
        double progress;
        bool leading = true; // false: the arguments alone, without the path
    } cases[] = {
        { "known status in lower case", A { std::int32_t(40), std::string("installing") }, std::nullopt, 0.4 },
        { "downloading", A { std::int32_t(10), std::string("Downloading") }, std::nullopt, 0.1 },
        { "counter a string", A { std::string("90"), std::string("Installing") }, std::nullopt, 0.0 },
        { "counter a float", A { 90.0f, std::string("Installing") }, std::nullopt, 0.0 },
        { "done but not at 100", A { std::int32_t(99), std::string("Install OK") }, std::nullopt, 0.99 },
        { "done in lower case", A { std::int32_t(100), std::string("install ok") }, std::nullopt, 1.0 },
        { "unknown status", A { std::int32_t(40), std::string("Rebooting") }, State::Failed, 0 },
        { "status not a string", A { std::int32_t(40), std::int32_t(7) }, State::Failed, 0 },
        { "status missing with two arguments", A { std::int32_t(100) }, State::Failed, 0 },
        { "only the leading argument", A {}, State::Failed, 0 },
        { "no argument", A {}, State::Failed, 0, false },
        { "done", A { std::int32_t(100), std::string("Install OK") }, State::Succeeded, 0 },
    };
    addConsole("127.0.0.2", "1.2.07.1190");
    auto u = makeUpdater();
    // Counts the runs made so far, which equals the announcements already in the console's log;
    // resetting the test's own log does not clear that one.
    std::size_t runs = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log = {};
        ASSERT_NO_FATAL_FAILURE(runToInstall(*u, runs++));
        // A report the run takes first, so what the case sets shows as a change.
        ASSERT_TRUE(report({ std::int32_t(50), std::string("Installing") }));
        // Starting from 0.5 makes a counter that is not an integer visible: the string "90" and
        // the float 90 both set the progress to 0.0 instead of leaving it alone.
        ASSERT_TRUE(drive(*u, [&] { return u->progress.get() == 0.5; }));
        // Succeeding takes the count 100 together with the exact text "Install OK". With 99, or
        // with "install ok", the progress follows the count and the run waits on, whereas an
        // unknown or missing status fails it.
        ASSERT_TRUE(c.leading ? report(c.arguments) : reportExactly(c.arguments));
        if (c.ends)
        {
            ASSERT_TRUE(driveToEnd(*u));
            EXPECT_EQ(log.finishes, std::vector<State> { *c.ends });
            EXPECT_EQ(u->failureReason, *c.ends == State::Failed ? UpdateFailure::installFailed : UpdateFailure::none);
            continue;
        }
        ASSERT_TRUE(drive(*u, [&] { return u->progress.get() == c.progress; }));
        // Further messages and one more step, so an end that comes late would still be noticed.
        pumpFor(200);
        u->Step();
        EXPECT_EQ(u->GetStage(), Stage::AwaitInstall);
        EXPECT_TRUE(log.finishes.empty());
        // End the run for the next case.
        ASSERT_TRUE(reportExactly({ std::string("bye") }));
        // A lone argument counts as a report without a status and fails the run. The updater
        // serves all the cases, so it must be idle before the next StartUpdate.
        ASSERT_TRUE(driveToEnd(*u));
    }
}

TEST_F(LumaraUpdaterConsoleTest, OldConsoleGetsABarePacketAndIsTakenAsInstalledAfter100Ticks)
{
    // The highest version that still counts as old, so the console is told in the older way and
    // sends no reports that the run could follow.
    addConsole("127.0.0.2", "1.0.0");
    auto u = makeUpdater();
    u->StartUpdate(consoleId);
    ASSERT_TRUE(drive(
        *u, [&] { return u->GetStage() == Stage::AwaitInstall || !log.finishes.empty(); },
        testing_support::boundedWaitMs(30000)));
    ASSERT_EQ(u->GetStage(), Stage::AwaitInstall) << "stages " << ::testing::PrintToString(log.stages);
    // The fake reads the packet's first four bytes, "/dev", as a frame length.
    ASSERT_TRUE(console.waitFor([&] { return !console.badLengths().empty(); }, testing_support::boundedWaitMs(5000)));
    // A framed message starts with its length, a bare packet directly with its address. The bytes
    // 2f 64 65 76 read in little-endian order give 0x7665642f, which is no usable length.
    EXPECT_EQ(console.badLengths()[0], std::int32_t('/' | 'd' << 8 | 'e' << 16 | 'v' << 24));
    EXPECT_TRUE(readyMessages().empty());
    // The one timer on the manual clock is the count of ticks that stands in for the missing
    // install reports.
    EXPECT_EQ(clock.runningTimers(), 1u);

    // Starts at 1 and stops short of the last tick, so the run has to be waiting still after all
    // ticks but one.
    for (int tick = 1; tick < LumaraFirmwareUpdater::oldConsoleTicks; ++tick)
    {
        // One tick at a time with a step after each, so an end that came too early would be caught
        // by the checks after the loop.
        clock.advance(LumaraFirmwareUpdater::oldConsoleTickMs);
        u->Step();
        pumpFor(1);
    }
    EXPECT_EQ(u->GetStage(), Stage::AwaitInstall);
    EXPECT_TRUE(log.finishes.empty());
    clock.advance(LumaraFirmwareUpdater::oldConsoleTickMs);
    ASSERT_TRUE(driveToEnd(*u));
    EXPECT_EQ(log.finishes, std::vector<State> { State::Succeeded });
    // The timer must stop with the run, or it would go on ticking into a later one.
    EXPECT_EQ(clock.runningTimers(), 0u);
    EXPECT_EQ(md5sumOf(uploaded("lumara.fwupd")), packageMd5);
}

TEST_F(LumaraUpdaterConsoleTest, OldConsoleClockStopsWhenTheRunEndsEarly)
{
    addConsole("127.0.0.2", "1.0"); // unreadable: taken as old
    auto u = makeUpdater(60000);
    u->StartUpdate(consoleId);
    ASSERT_TRUE(drive(
        *u, [&] { return u->GetStage() == Stage::AwaitInstall || !log.finishes.empty(); },
        testing_support::boundedWaitMs(30000)));
    ASSERT_EQ(u->GetStage(), Stage::AwaitInstall);
    // The ticking has to be under way at this point; otherwise the count of 0 at the end would
    // prove nothing.
    ASSERT_EQ(clock.runningTimers(), 1u);
    // The install stage's limit ends the run long before 100 ticks.
    for (int tick = 0; tick < 41; ++tick)
        clock.advance(LumaraFirmwareUpdater::oldConsoleTickMs);
    ASSERT_TRUE(driveToEnd(*u));
    pumpFor(50);
    EXPECT_EQ(log.finishes, std::vector<State> { State::Failed });
    // The run failed with ticks still to come, so the timer was stopped by the end of the run and
    // not by running out.
    EXPECT_EQ(clock.runningTimers(), 0u);
}

TEST_F(LumaraUpdaterConsoleTest, ChangedHostKeyIsRefusedAndNothingIsUploaded)
{
    addConsole("127.0.0.2", "1.2.07.1190");
    auto u = makeUpdater();
    // A complete first run is needed, because a host key can only count as changed once another
    // one has been accepted for this console.
    ASSERT_NO_FATAL_FAILURE(runToInstall(*u)); // pins the first host key
    ASSERT_TRUE(report({ std::int32_t(100), std::string("Install OK") }));
    ASSERT_TRUE(driveToEnd(*u));

    server.stop();
    // Replaced while sshd is down, so the restarted server shows the new key from its first
    // connection on.
    ASSERT_TRUE(server.replaceHostKey());
    ASSERT_TRUE(server.start()) << server.error();
    log = {};
    // Drops the announcement of the first run, so that the check for no messages below speaks of
    // the second run alone.
    console.clearLog();
    u->StartUpdate(consoleId);
    ASSERT_TRUE(driveToEnd(*u, testing_support::boundedWaitMs(30000)));
    pumpFor(300);
    EXPECT_EQ(log.finishes, std::vector<State> { State::Failed });
    EXPECT_EQ(u->failureReason, UpdateFailure::uploadFailed);
    EXPECT_FALSE(log.reached(Stage::AwaitInstall));
    EXPECT_TRUE(readyMessages().empty());
    // The first run's package still occupies the plain name, so this is the name a second upload
    // would have taken.
    EXPECT_FALSE(std::filesystem::exists(uploaded("lumara (1).fwupd")));
}

} // namespace
} // namespace lumara_firmware_updater_tests
