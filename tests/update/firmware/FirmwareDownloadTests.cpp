// Firmware archive downloads from the loopback HTTPS server of tests/support
// (its own test CA, fault routes and modifiers, a request log): what a run
// leaves in the private cache, what it hands out, and that nothing placed in
// the cache by someone else is followed. MD5 files are written by md5sum and
// the handed-out bytes checked with Python's hashlib.
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/storage/PrivateFolder.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestProcess.h"
#include "tests/update/firmware/FirmwareDataOTATestSupport.h"
#include "update/firmware/FirmwareDataOTA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace ota_testing;
using State = FirmwareDataOTA::State;
using testing_support::HttpsServerSuite;
using testing_support::pumpPosted;
using testing_support::TempFolder;
using testing_support::TestProcess;

namespace {

// Each run below asks for this product while the image table given to the downloader stays empty,
// so handed-out bytes can only have come through the server or the cache.
constexpr std::uint16_t sableFinch = 34; // server firmware, no built-in image

// Equal bytes, told without printing them.
::testing::AssertionResult sameBytes(const std::string& a, const std::string& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    // The sizes help tell a truncated result from an altered one; a run that handed out nothing
    // shows up as 6 bytes, the length of the "(none)" that take() answers.
    return ::testing::AssertionFailure() << "the bytes differ (" << a.size() << " and " << b.size() << " bytes)";
}

// A file that cannot be opened gives an empty string, the same answer as for an empty file.
std::string fileContents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fixture that gives each test its own docroot subfolder, named after the test, and its own
// temporary cache. Because served paths carry the test's name, request counts taken by path stay
// apart between tests.
class FirmwareDownload : public HttpsServerSuite
{
protected:
    void SetUp() override
    {
        HttpsServerSuite::SetUp();
        // at() reads port 0 as "use the ordinary HTTPS port", so a missing stall port would
        // quietly turn the stall case into a normal download.
        ASSERT_NE(server->stallPort, 0);
        name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // serve() opens its files with ofstream, which creates no folders, so this one has to
        // exist before the first call.
        std::filesystem::create_directory(server->docroot() + "/" + name);
        trusting.caBundle = server->caBundle();
        fetcher = std::make_unique<LinuxHttpsFetcher>(trusting);
    }

    // Puts bytes into the docroot; answers the file's path on the server.
    std::string serve(const std::string& file, const std::string& bytes) const
    {
        const auto path = "/" + name + "/" + file;
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is handed back to the caller.
        std::ofstream(server->docroot() + path, std::ios::binary) << bytes;
        return path;
    }
    std::string docrootFile(const std::string& path) const { return server->docroot() + path; }

    // archive.md5 as md5sum writes it: "digest  file"; digestOnly keeps the
    // first field.
    std::string serveMd5Of(const std::string& archivePath, const std::string& file, bool digestOnly = true) const
    {
        const auto md5Path = "/" + name + "/" + file;
        const auto folder = server->docroot() + "/" + name;
        // Keeps what follows the last slash: "/SomeTest/fw.bin" becomes "fw.bin".
        const auto archiveName = archivePath.substr(archivePath.rfind('/') + 1);
        if (digestOnly)
        {
            EXPECT_TRUE(testing_support::writeMd5sumDigest(folder, archiveName, file, 30000));
        }
        else
        {
            // md5sum repeats the name it was given, so it gets the bare name together with the
            // folder; a full path would end up in the digest line.
            EXPECT_EQ(testing_support::runToFile({ "/usr/bin/md5sum", archiveName }, folder + "/" + file,
                                                 testing_support::boundedWaitMs(30000), {}, folder),
                      0);
        }
        return md5Path;
    }

    // Builds host, port and path without a scheme, the form the manifest carries. The first slash
    // in the result therefore starts the path, which the stall test relies on when it cuts the
    // path out again.
    std::string at(const std::string& path, int port = 0) const
    {
        return "127.0.0.1:" + std::to_string(port != 0 ? port : server->httpsPort) + path;
    }

    // The addresses are pasted between single quotes, so one that contains a quote or a backslash
    // would break the text given to pythonJson.
    std::string manifest(const std::string& md5HostPath, const std::string& archiveHostPath) const
    {
        return pythonJson("{'sablefinch-manifest': {'main-version': {'update-version': '1.0.0', 'firmware-URL': '"
                          + archiveHostPath + "', 'firmware-md5': '" + md5HostPath + "'}}}");
    }

    // Builds a downloader over the fixture's clock, cache folder and empty image table. These and
    // the fetcher go in as plain pointers, so a fetcher passed in "with" has to outlive the
    // returned object; null selects the fixture's fetcher, which trusts the test CA. With
    // startThread false nothing moves until the test runs slices itself.
    std::unique_ptr<FirmwareDataOTA> make(const std::string& manifestText, HttpsFetcher* with = nullptr,
                                          bool startThread = false, std::uint64_t maxArchiveBytes = 0)
    {
        FirmwareDataOTAOptions o;
        o.fetcher = with != nullptr ? with : fetcher.get();
        o.clock = &clock;
        o.cacheFolder = cacheFolder();
        o.images = &noImages;
        o.startThread = startThread;
        // Zero stands for "keep the default of the options", so a cap of zero bytes cannot be
        // asked for here.
        if (maxArchiveBytes != 0)
            o.maxArchiveBytes = maxArchiveBytes;
        return std::make_unique<FirmwareDataOTA>(true, juce::String(manifestText), "", "", o);
    }

    // The folder does not exist when a test starts. A test can leave it to the run, create it with
    // makeCache(), or put a link in its place.
    std::string cacheFolder() const { return cache.path() + "/firmware"; }
    // The cache folder's entries, sorted; temporary files included.
    std::vector<std::string> cacheEntries() const { return sortedEntries(cacheFolder()); }
    // Goes through the same PrivateFolder type as the product code rather than a plain mkdir;
    // tests that plant files call it first, since the folder is otherwise absent.
    void makeCache() const { ASSERT_TRUE(storage::PrivateFolder::open(cacheFolder()).has_value()); }

    std::size_t gets(const std::string& path) const { return server->gets(path); }
    [[nodiscard]] bool awaitGet(const std::string& path) const { return server->awaitGet(path); }

    // One run for the device; the states seen after its slices.
    std::vector<State> runFor(FirmwareDataOTA& ota, const std::string& serial = "SN-1")
    {
        std::vector<State> seen;
        ota.PrepareForDevice(deviceOf(sableFinch, serial), false);
        EXPECT_TRUE(Driver(ota, clock).runToEnd(&seen));
        // Delivers what the run posted, so that callers can read their signal counters as soon as
        // this returns.
        EXPECT_TRUE(pumpPosted());
        return seen;
    }
    // A finished run ends in Idle, so the outcome is the entry before it: { WaitMd5, FetchArchive,
    // Verify, Ready, Idle } gives Ready. Fewer than two entries give Idle, which no test expects
    // as an outcome.
    static State ending(const std::vector<State>& seen)
    {
        return seen.size() >= 2 ? seen[seen.size() - 2] : State::Idle;
    }
    // Names the stage a failed run had reached: { WaitMd5, Failed, Idle } gives WaitMd5. A run
    // that did not fail gives Idle, and so does { Failed, Idle }, where no stage came before the
    // failure.
    static State failedAfter(const std::vector<State>& seen)
    {
        return seen.size() >= 3 && ending(seen) == State::Failed ? seen[seen.size() - 3] : State::Idle;
    }

    std::string take(FirmwareDataOTA& ota)
    {
        auto image = ota.TakeFirmwareImage(deviceOf(sableFinch));
        return image ? readAll(*image) : std::string("(none)");
    }

    std::string name;
    // Time for the downloader moves only through this object, which lets a test reach the watchdog
    // without waiting for it.
    ManualClock clock { 5000 };
    TempFolder cache;
    LinuxHttpsFetcher::Options trusting;
    std::unique_ptr<LinuxHttpsFetcher> fetcher;
    const FirmwareImageTable noImages{};
};

TEST_F(FirmwareDownload, ArchiveWithItsDigestIsHandedOutOnce)
{
    // 3145745 bytes: the odd 17 at the end leave a partial last block, so code that handled only
    // whole blocks would lose the tail and fail the comparison.
    const auto archive = serve("fw.bin", testing_support::noiseText(3 * 1024 * 1024 + 17, 1));
    const auto md5 = serveMd5Of(archive, "fw.md5");
    auto ota = make(manifest(at(md5), at(archive)));
    SignalCounter counts(*ota);
    const auto seen = runFor(*ota);
    EXPECT_EQ(ending(seen), State::Ready);
    EXPECT_EQ(counts.started, 1);
    EXPECT_EQ(counts.finished, 1);
    EXPECT_EQ(ota->Progress.get(), 1.0);

    auto image = ota->TakeFirmwareImage(deviceOf(sableFinch));
    ASSERT_NE(image, nullptr);
    const auto taken = readAll(*image);
    EXPECT_TRUE(sameBytes(taken, fileContents(docrootFile(archive))));
    // Written beside the firmware folder, not into it, so it does not show up in cacheEntries()
    // below.
    const auto takenFile = cache.file("taken.bin");
    std::ofstream(takenFile, std::ios::binary) << taken;
    // The script prints one word, and a missing first line compares unequal to it, so a Python run
    // without output fails the check too.
    const auto digests = firstLineOf({ "/usr/bin/python3", "-c",
                                       "import hashlib, sys\n"
                                       "d = [hashlib.md5(open(p, 'rb').read()).hexdigest() for p in sys.argv[1:]]\n"
                                       "print('same' if d[0] == d[1] else 'differ')\n",
                                       docrootFile(archive), takenFile });
    EXPECT_EQ(digests, std::optional<std::string>("same"));
    // The first call gave the image away; the cached files stay, as the next check shows, but the
    // same run does not hand them out again.
    EXPECT_EQ(ota->TakeFirmwareImage(deviceOf(sableFinch)), nullptr);
    EXPECT_EQ(cacheEntries(), (std::vector<std::string> { "archive.md5", "archive.tar.gz" }));
    EXPECT_EQ(ota->CachedMd5File().loadFileAsString().trim(), juce::String(fileContents(docrootFile(md5))).trim());
}

TEST_F(FirmwareDownload, MatchingCacheIsNotFetchedAgain)
{
    const auto bytes = testing_support::noiseText(100000, 2);
    const auto archive = serve("fw.bin", bytes);
    const auto md5 = serveMd5Of(archive, "fw.md5");
    auto ota = make(manifest(at(md5), at(archive)));
    EXPECT_EQ(ending(runFor(*ota)), State::Ready);
    EXPECT_EQ(gets(archive), 1u);
    ota->TakeFirmwareImage(deviceOf(sableFinch));

    const auto seen = runFor(*ota);
    // WaitArchive is absent: with a matching archive in the cache the run goes from FetchArchive
    // straight to Verify. The MD5 file is still requested each time, hence two requests for it and
    // one for the archive.
    EXPECT_EQ(seen,
              (std::vector<State> { State::WaitMd5, State::FetchArchive, State::Verify, State::Ready, State::Idle }));
    EXPECT_EQ(gets(md5), 2u);
    EXPECT_EQ(gets(archive), 1u);
    EXPECT_TRUE(sameBytes(take(*ota), bytes));
}

TEST_F(FirmwareDownload, MismatchingCacheIsFetchedAgainInTheSameRun)
{
    const auto bytes = testing_support::noiseText(100000, 3);
    const auto archive = serve("fw.bin", bytes);
    const auto md5 = serveMd5Of(archive, "fw.md5");
    makeCache();
    // Same length as the served archive but other noise, so the size gives nothing away and only
    // the digest can reveal the mismatch.
    std::ofstream(cacheFolder() + "/archive.tar.gz", std::ios::binary) << testing_support::noiseText(100000, 4);
    auto ota = make(manifest(at(md5), at(archive)));
    EXPECT_EQ(ending(runFor(*ota)), State::Ready);
    // One request together with Ready from a single runFor() shows that the stale file led to a
    // download within that run, not to a failure that needs another.
    EXPECT_EQ(gets(archive), 1u);
    EXPECT_TRUE(sameBytes(take(*ota), bytes));
}

TEST_F(FirmwareDownload, DigestInUpperCaseWithALineBreakMatches)
{
    const auto archive = serve("fw.bin", testing_support::noiseText(5000, 5));
    const auto lower = fileContents(docrootFile(serveMd5Of(archive, "lower.md5")));
    // Trimming first leaves exactly one line break at the end, whatever the lower-case file ended
    // with.
    const auto md5 = serve("fw.md5", juce::String(lower).trim().toUpperCase().toStdString() + "\n");
    auto ota = make(manifest(at(md5), at(archive)));
    EXPECT_EQ(ending(runFor(*ota)), State::Ready);
    EXPECT_TRUE(sameBytes(take(*ota), fileContents(docrootFile(archive))));
}

TEST_F(FirmwareDownload, Md5sumLineWithTheFileNameFailsAtVerify)
{
    const auto archive = serve("archive.tar.gz", testing_support::noiseText(5000, 6));
    const auto md5 = serveMd5Of(archive, "archive.md5", false);
    // Makes sure the served line really holds the file name; without it the failure expected below
    // could have some other cause.
    ASSERT_NE(fileContents(docrootFile(md5)).find("  archive.tar.gz\n"), std::string::npos);
    auto ota = make(manifest(at(md5), at(archive)));
    SignalCounter counts(*ota);
    // The archive itself is intact, so failing at Verify shows that the text after the digest is
    // not ignored. The single request shows that a mismatch right after a download is not answered
    // with another download.
    EXPECT_EQ(failedAfter(runFor(*ota)), State::Verify);
    EXPECT_EQ(gets(archive), 1u);
    EXPECT_EQ(counts.finished, 1);
    EXPECT_TRUE(sameBytes(take(*ota), "(none)"));
}

TEST_F(FirmwareDownload, ChunkedAndRedirectedAnswersComplete)
{
    const auto bytes = testing_support::noiseText(700000, 7);
    const auto archive = serve("fw.bin", bytes);
    const auto md5 = serveMd5Of(archive, "fw.md5");
    const std::pair<std::string, std::string> cases[] = {
        { "/via/chunked" + md5, "/via/chunked" + archive },
        { md5, "/via/hop/5" + archive }, // the most redirects taken
        { md5, "/via/throttle/2000000" + archive },
    };
    for (const auto& [md5Path, archivePath] : cases)
    {
        SCOPED_TRACE(archivePath);
        // Without this the archive cached by the previous case would match, and the later routes
        // would never be requested. On the first pass there is nothing to remove, which is no
        // error.
        std::filesystem::remove_all(cacheFolder());
        auto ota = make(manifest(at(md5Path), at(archivePath)));
        EXPECT_EQ(ending(runFor(*ota)), State::Ready);
        EXPECT_TRUE(sameBytes(take(*ota), bytes));
    }
}

TEST_F(FirmwareDownload, BadAnswersFailAndLeaveNoPartialFile)
{
    const auto archive = serve("fw.bin", testing_support::noiseText(200000, 8));
    const auto md5 = serveMd5Of(archive, "fw.md5");
    LinuxHttpsFetcher systemTrust; // does not know the test CA
    // One bad answer and its expected result: the stage the run fails after, and the exact cache
    // entries left behind. A null fetcher means the fixture's own.
    struct Case
    {
        const char* what;
        std::string md5Path;
        std::string archivePath;
        HttpsFetcher* with;
        State failedAfter;
        std::vector<std::string> left;
    };
    // The MD5 file is fetched first, so trouble there leaves the cache empty, while trouble with
    // the archive leaves the finished archive.md5. The unknown authority therefore already shows
    // at WaitMd5. Six redirects are one more than the five accepted in the test above.
    const std::vector<Case> cases = {
        { "MD5 file missing", "/" + name + "/nothing.md5", archive, nullptr, State::WaitMd5, {} },
        { "MD5 file as an error page", "/via/status/500" + md5, archive, nullptr, State::WaitMd5, {} },
        { "archive missing", md5, "/via/status/404" + archive, nullptr, State::WaitArchive, { "archive.md5" } },
        { "archive server error", md5, "/via/status/500" + archive, nullptr, State::WaitArchive, { "archive.md5" } },
        { "six redirects", md5, "/via/hop/6" + archive, nullptr, State::WaitArchive, { "archive.md5" } },
        { "redirect to http", md5, "/via/to-http" + archive, nullptr, State::WaitArchive, { "archive.md5" } },
        { "body cut short", md5, "/via/cut/100000" + archive, nullptr, State::WaitArchive, { "archive.md5" } },
        { "unknown certificate authority", md5, archive, &systemTrust, State::WaitMd5, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cacheFolder());
        auto ota = make(manifest(at(c.md5Path), at(c.archivePath)), c.with);
        SignalCounter counts(*ota);
        EXPECT_EQ(failedAfter(runFor(*ota)), c.failedAfter);
        EXPECT_EQ(counts.started, 1);
        EXPECT_EQ(counts.finished, 1);
        EXPECT_TRUE(sameBytes(take(*ota), "(none)"));
        // The whole listing is compared, so a leftover temporary file fails the case as well.
        EXPECT_EQ(cacheEntries(), c.left);
    }
}

TEST_F(FirmwareDownload, StalledOrDrippingTransfersEndAtTheWatchdog)
{
    const auto archive = serve("fw.bin", testing_support::noiseText(200000, 9));
    const auto md5 = serveMd5Of(archive, "fw.md5");
    const std::pair<std::string, std::string> cases[] = {
        { at(md5), at("/via/stall" + archive) },
        { at(md5), at("/fault/drip") },
        { at("/via/stall" + md5), at(archive) },
        { at(md5, server->stallPort), at(archive) }, // not even a handshake
    };
    for (const auto& [md5Url, archiveUrl] : cases)
    {
        SCOPED_TRACE(md5Url + " " + archiveUrl);
        std::filesystem::remove_all(cacheFolder());
        auto ota = make(manifest(md5Url, archiveUrl));
        SignalCounter counts(*ota);
        Driver driver(*ota, clock);
        ota->PrepareForDevice(deviceOf(sableFinch), false);
        // The first two cases have a plain MD5 address and hang on the archive; the other two hang
        // on the MD5 file.
        const bool archiveStalls = md5Url == at(md5);
        ASSERT_TRUE(driver.runUntil(archiveStalls ? State::WaitArchive : State::WaitMd5));
        // On the stall port the handshake never completes, so no request reaches the log and
        // waiting for one would fail.
        if (md5Url != at(md5, server->stallPort))
        {
            ASSERT_TRUE(awaitGet(archiveStalls ? archiveUrl.substr(archiveUrl.find('/')) : "/via/stall" + md5));
        }
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(driver.slice(), archiveStalls ? State::WaitArchive : State::WaitMd5);

        clock.advance(FirmwareDataOTA::watchdogMs);
        const auto before = std::chrono::steady_clock::now();
        // Called directly instead of through the driver, so that exactly one slice is timed. The
        // measurement uses the real clock, because the manual one stands still while a slice
        // blocks.
        ota->useTimeSlice();
        // Well short of the transfer's own limit, which the stall would wait out.
        EXPECT_LT(std::chrono::steady_clock::now() - before,
                  std::chrono::milliseconds(testing_support::boundedWaitMs()));
        // That one slice ends in Idle; the test sees no Failed in between, unlike after a bad
        // answer.
        EXPECT_EQ(ota->state(), State::Idle);
        ASSERT_TRUE(pumpPosted());
        EXPECT_EQ(counts.finished, 1);
        EXPECT_TRUE(sameBytes(take(*ota), "(none)"));
        // rfind with position 0 matches only at the start, so this asks whether the name begins
        // with ".tmp". The full listing is not compared because it depends on which transfer hung.
        for (const auto& entry : cacheEntries())
            EXPECT_EQ(entry.rfind(".tmp", 0), std::string::npos) << entry;
    }
}

TEST_F(FirmwareDownload, ArchiveAboveTheCapFailsWithoutFillingTheDisk)
{
    constexpr std::uint64_t cap = 1024 * 1024;
    // A well-formed digest that belongs to no archive here; the run has to fail at WaitArchive,
    // before any comparison.
    const auto md5 = serve("fw.md5", "0123456789abcdef0123456789abcdef\n");
    // Both bodies are about 38 times the cap. A chunked answer states no total length up front, so
    // there the cap can only take effect while bytes arrive.
    for (const std::string& archive : { std::string("/fault/size/40000000"), std::string("/fault/chunked/40000000") })
    {
        SCOPED_TRACE(archive);
        std::filesystem::remove_all(cacheFolder());
        auto ota = make(manifest(at(md5), at(archive)), nullptr, false, cap);
        EXPECT_EQ(failedAfter(runFor(*ota)), State::WaitArchive);
        EXPECT_EQ(cacheEntries(), std::vector<std::string> { "archive.md5" });
        EXPECT_EQ(gets(archive), 1u);
    }
}

TEST_F(FirmwareDownload, LinksInTheCacheAreNotFollowed)
{
    const auto bytes = testing_support::noiseText(50000, 10);
    const auto archive = serve("fw.bin", bytes);
    const auto md5 = serveMd5Of(archive, "fw.md5");
    // The link's target holds the very archive, so following it would pass.
    const auto victim = cache.file("victim.bin");
    const auto victimMd5 = cache.file("victim.md5");
    std::ofstream(victim, std::ios::binary) << bytes;
    std::ofstream(victimMd5, std::ios::binary) << "keep me";
    // Sets a known mode whatever the umask, so that a later change made through the link can be
    // seen.
    ASSERT_EQ(::chmod(victim.c_str(), 0644), 0);
    struct stat before = {};
    ASSERT_EQ(::stat(victim.c_str(), &before), 0);
    makeCache();
    std::filesystem::create_symlink(victim, cacheFolder() + "/archive.tar.gz");
    std::filesystem::create_symlink(victimMd5, cacheFolder() + "/archive.md5");

    auto ota = make(manifest(at(md5), at(archive)));
    EXPECT_EQ(ending(runFor(*ota)), State::Ready);
    EXPECT_EQ(gets(archive), 1u); // fetched, not taken from the link
    EXPECT_TRUE(sameBytes(take(*ota), bytes));
    // is_symlink looks at the entry itself, so these two show that the links were replaced and not
    // written through.
    EXPECT_FALSE(std::filesystem::is_symlink(cacheFolder() + "/archive.tar.gz"));
    EXPECT_FALSE(std::filesystem::is_symlink(cacheFolder() + "/archive.md5"));
    EXPECT_TRUE(sameBytes(fileContents(victim), bytes));
    EXPECT_EQ(fileContents(victimMd5), "keep me");
    struct stat after = {};
    ASSERT_EQ(::stat(victim.c_str(), &after), 0);
    // The victim already holds the archive's bytes, so rewriting it would leave the contents
    // equal; only the modification time, down to nanoseconds, would tell.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // The mask drops the file type bits and keeps the permissions, which would show a chmod that
    // went through the link.
    EXPECT_EQ(after.st_mode & 07777, 0644u);
}

TEST_F(FirmwareDownload, SomeoneElsesFileInTheCacheIsReplaced)
{
    const auto bytes = testing_support::noiseText(50000, 11);
    const auto archive = serve("fw.bin", bytes);
    const auto md5 = serveMd5Of(archive, "fw.md5");
    makeCache();
    const auto placed = cacheFolder() + "/archive.tar.gz";
    std::ofstream(placed, std::ios::binary) << bytes; // matches: only its owner is wrong
    // Changing the owner needs privileges; where it is refused, the test is skipped rather than
    // failed, as the situation cannot be set up.
    if (::chown(placed.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving a file to another user needs root, or a user namespace that maps a second id (scripts/test makes one from the subordinate ids of package uidmap)";

    auto ota = make(manifest(at(md5), at(archive)));
    EXPECT_EQ(ending(runFor(*ota)), State::Ready);
    // The planted bytes match the digest, so without a check of the owner this count would be 0.
    EXPECT_EQ(gets(archive), 1u);
    struct stat st = {};
    // lstat does not follow links, so the owner read is that of the cache entry itself.
    ASSERT_EQ(::lstat(placed.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_TRUE(sameBytes(take(*ota), bytes));
}

TEST_F(FirmwareDownload, CacheFolderThatIsALinkIsRefused)
{
    const auto archive = serve("fw.bin", testing_support::noiseText(5000, 12));
    const auto md5 = serveMd5Of(archive, "fw.md5");
    const auto elsewhere = cache.file("elsewhere");
    std::filesystem::create_directory(elsewhere);
    std::filesystem::create_symlink(elsewhere, cacheFolder());
    auto ota = make(manifest(at(md5), at(archive)));
    SignalCounter counts(*ota);
    const auto seen = runFor(*ota);
    // The run fails in its first slice, before WaitMd5, so nothing is requested and nothing is
    // written into the folder behind the link.
    EXPECT_EQ(seen, (std::vector<State> { State::Failed, State::Idle }));
    EXPECT_EQ(counts.finished, 1);
    EXPECT_EQ(gets(md5), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(FirmwareDownload, WholeRunOnTheDownloaderThread)
{
    const auto bytes = testing_support::noiseText(1 << 20, 13);
    const auto archive = serve("fw.bin", bytes);
    const auto md5 = serveMd5Of(archive, "fw.md5");
    auto ota = make(manifest(at(md5), at(archive)), nullptr, true);
    SignalCounter counts(*ota);
    ota->PrepareForDevice(deviceOf(sableFinch), false);
    // The test drives no slices here; it only pumps messages on its own thread until the finish
    // signal arrives, and takes the image after that.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return counts.finished > 0; }, testing_support::boundedWaitMs(20000)));
    EXPECT_EQ(counts.started, 1);
    EXPECT_TRUE(sameBytes(take(*ota), bytes));
}

TEST_F(FirmwareDownload, DestroyedWhileTheServerStalls)
{
    const auto archive = serve("fw.bin", testing_support::noiseText(5000, 14));
    const auto md5 = serveMd5Of(archive, "fw.md5");
    auto ota = make(manifest(at(md5), at("/via/stall" + archive)), nullptr, true);
    int finished = 0;
    ota->DownloadFinished.connect([&] { ++finished; });
    ota->PrepareForDevice(deviceOf(sableFinch), false);
    // Makes sure the destructor below meets a transfer already in progress rather than a run that
    // has barely begun.
    ASSERT_TRUE(awaitGet("/via/stall" + archive));

    const auto before = std::chrono::steady_clock::now();
    ota.reset();
    // Well short of the transfer's own limit, which the stall would wait out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(testing_support::boundedWaitMs()));
    // Gives a signal posted before or during destruction time to be delivered; one that still
    // reached the handler would raise the count checked next.
    testing_support::pumpFor(700);
    EXPECT_EQ(finished, 0);
    for (const auto& entry : cacheEntries())
        EXPECT_EQ(entry.rfind(".tmp", 0), std::string::npos) << entry;
}

} // namespace
