// The program's own update over the loopback HTTPS server of tests/support
// (its own test CA), with an archive packed by Info-ZIP's zip and a detached
// signature made by `openssl dgst -sha256 -sign`: whole runs on the update
// thread, runs stepped slice by slice, and the server's unusual answers.
#include "common/Clock.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/desktop/FakeDocumentOpener.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestProcess.h"
#include "tests/update/app/AppUpdateTestSupport.h"
#include "update/app/OrvaneAppUpdater.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace app_update_testing;
using testing_support::HttpsServerSuite;
using testing_support::TempFolder;

namespace {

// Takes the updater through real HTTPS transfers, from the manifest to the opened installer. The
// suite builds its key, packages and signatures once in the server's docroot, and the tests only
// read them. Each test gets a folder, a fetcher and an opener of its own, and make() joins them
// into an updater. The first part of a path picks how the server answers: chunked, throttled, cut
// short or with an error status. Tests either let the update thread work while they pump messages,
// or call the slices themselves.
class AppUpdaterNet : public HttpsServerSuite
{
protected:
    static void SetUpTestSuite()
    {
        // The server comes first because makePackage writes into its docroot, and the key comes
        // before the packages because they are signed with it.
        HttpsServerSuite::SetUpTestSuite();
        folder = new TempFolder;
        // When openssl fails this leaves an empty key instead of a null pointer, and SetUp then
        // fails each test with a clear reason.
        key = new SigningKey(makeSigningKey(folder->path(), "maker").value_or(SigningKey {}));
        // A small package, and one whose 2 MB installer does not compress,
        // for transfers slow enough to be caught in the middle.
        installer = new std::string(makePackage("app", 200'000));
        // The returned bytes are dropped: the tests using this package stop its transfer before an
        // installer is unpacked.
        makePackage("big", 2'000'000);
    }

    static void TearDownTestSuite()
    {
        delete installer;
        delete key;
        delete folder;
        HttpsServerSuite::TearDownTestSuite();
    }

    // docroot/<name>.zip with its installer first, and <name>.zip.sig.
    static std::string makePackage(const std::string& name, std::size_t installerSize)
    {
        namespace fs = std::filesystem;
        // The sources stay outside the docroot; only the archive and its signature are served.
        const auto source = folder->file(name + "-source");
        fs::create_directories(source + "/Resources");
        const auto bytes = testing_support::noiseText(installerSize, 7);
        writeFile(source + "/Mixara App Installer.run", bytes);
        writeFile(source + "/Resources/readme.txt", "read me\n");
        const auto archive = server->docrootFile(name + ".zip");
        // zip runs with source as its working folder, so the entries get relative names. EXPECT is
        // used because ASSERT cannot return from a function that has a result.
        EXPECT_EQ(
            testing_support::runToEnd({ "/usr/bin/zip", "-q", "-r", archive, "Mixara App Installer.run", "Resources" },
                                      testing_support::boundedWaitMs(120000), {}, source),
            0);
        const auto signature = sign(*key, archive);
        // Checks the tools themselves, so a bad signature shows up here and not as a puzzling
        // failure of the updater. sign answers an empty text on failure, which does not verify
        // either.
        EXPECT_TRUE(opensslVerifies(*key, archive, signature));
        writeFile(archive + ".sig", signature);
        return bytes;
    }

    void SetUp() override
    {
        HttpsServerSuite::SetUp();
        // publicPem is filled only when both openssl commands succeeded.
        ASSERT_FALSE(key->publicPem.empty());
    }

    LinuxHttpsFetcher::Options trusting() const
    {
        LinuxHttpsFetcher::Options o;
        // The server's certificate comes from the test CA, which the system's own bundle does not
        // hold.
        o.caBundle = server->caBundle();
        return o;
    }

    // An updater offered 2.1.0 from path on the server (e.g. "/app.zip").
    std::unique_ptr<OrvaneAppUpdater> make(const std::string& path, bool startThread = false)
    {
        // The pointers refer to members of the fixture, so the updater must not outlive the test.
        // The result is a unique_ptr so that a test can destroy it at a moment of its choosing.
        AppUpdaterOptions o;
        o.fetcher = &fetcher;
        o.clock = &clock;
        o.opener = &opener;
        o.baseFolder = base();
        o.signingKey = key->publicPem;
        o.startThread = startThread;
        return std::make_unique<OrvaneAppUpdater>(
            manifestOffering("2.1.0", "127.0.0.1:" + std::to_string(server->httpsPort) + path), "", o);
    }

    std::string base() const { return root.file("update"); }

    // The archive being downloaded into the run folder: its size, 0 while
    // there is none.
    std::uintmax_t partialArchive() const
    {
        std::error_code ec;
        for (const auto& path : listTree(base()))
            if (std::filesystem::path(path).filename() == "Mixara App macOS v2.1.0.zip")
                return std::filesystem::file_size(base() + "/" + path, ec);
        return 0;
    }

    static bool logged(const std::string& line)
    {
        const auto log = readFile(server->workFile("requests.log"));
        // The added newline ties the match to the end of a log line, so a status cannot match by
        // its first digits alone.
        return log.find(line + "\n") != std::string::npos;
    }

    void expectOpenedTheInstaller() const
    {
        // ASSERT, because front() on an empty list is undefined.
        ASSERT_EQ(opener.opened.size(), 1u);
        // Equal lists mean that no path was asked for beyond the one opened.
        EXPECT_EQ(opener.asked, opener.opened);
        const auto& opened = opener.opened.front();
        EXPECT_EQ(opened.rfind(base() + "/run-", 0), 0u) << opened;
        EXPECT_EQ(std::filesystem::path(opened).filename(), "Mixara App Installer.run");
        // A link could lead out of the run folder, so the opened path has to be the file itself.
        EXPECT_FALSE(std::filesystem::is_symlink(opened));
        EXPECT_EQ(readFile(opened), *installer);
    }

    static inline TempFolder* folder = nullptr;
    static inline SigningKey* key = nullptr;
    static inline std::string* installer = nullptr;

    TempFolder root;
    Clock& clock = systemClock();
    // trusting() reads the server's CA path, so the server must be up before a test object is
    // built; SetUpTestSuite sees to that.
    LinuxHttpsFetcher fetcher { trusting(), systemClock() };
    FakeDocumentOpener opener;
};

TEST_F(AppUpdaterNet, AnUpdateOnItsThreadOpensExactlyTheUnpackedInstaller)
{
    auto updater = make("/app.zip", true);
    Observed seen(*updater);
    updater->StartUpdate();
    // The update thread does the work here, and the test only delivers its messages until done
    // arrives.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return seen.done > 0; }, 60000)) << updater->lastError();
    // Pumps once more, so that a second done would be counted.
    EXPECT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(updater->lastError(), "");
    EXPECT_EQ(seen.started, 1);
    EXPECT_EQ(seen.done, 1);
    expectOpenedTheInstaller();
    EXPECT_TRUE(logged("GET /app.zip 200"));
    EXPECT_TRUE(logged("GET /app.zip.sig 200"));
    ASSERT_FALSE(seen.progress.empty());
    EXPECT_DOUBLE_EQ(seen.progress.front(), 0.2);
    // A run that opened its installer ends at 8/5, one fifth above the 7/5 of a failed one.
    EXPECT_DOUBLE_EQ(seen.progress.back(), 1.6);
}

TEST_F(AppUpdaterNet, AChunkedAnswerWithoutALengthIsAWholeArchive)
{
    // Without a length the updater cannot know the total beforehand, so the end of the chunks has
    // to count as the end of the archive.
    auto updater = make("/via/chunked/app.zip");
    Observed seen(*updater);
    updater->StartUpdate();
    ASSERT_TRUE(stepUntilIdle(*updater, 60000));
    EXPECT_EQ(updater->lastError(), "");
    EXPECT_EQ(seen.done, 1);
    expectOpenedTheInstaller();
    EXPECT_TRUE(logged("GET /via/chunked/app.zip 200"));
}

TEST_F(AppUpdaterNet, CancelDuringTheDownloadRemovesThePartialArchiveAndEndsOnce)
{
    // About 20 s for the whole archive.
    auto updater = make("/via/throttle/100000/big.zip");
    Observed seen(*updater);
    updater->StartUpdate();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Stops as soon as the first bytes are on disk. The pause gives the transfer, which runs in
    // real time, a chance to get on.
    while (partialArchive() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        updater->useTimeSlice();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Tells a transfer caught in the middle from a loop that ran into its deadline.
    ASSERT_GT(partialArchive(), 0u);
    ASSERT_EQ(updater->stage(), KelmAppUpdater::Download);

    updater->cancelRequested();
    ASSERT_TRUE(stepUntilIdle(*updater));
    EXPECT_TRUE(listTree(base()).empty());
    EXPECT_TRUE(opener.asked.empty());
    EXPECT_EQ(seen.done, 1);
    EXPECT_EQ(seen.progress.back(), -1.0);
}

TEST_F(AppUpdaterNet, ErrorAnswersAndCutTransfersFailWithNothingLeft)
{
    struct Case
    {
        const char* path;
        const char* error;
    };
    // Only part of each message is compared. For the cut transfer that is the updater's own
    // wording, since the reason behind it comes from the fetcher.
    for (const auto& c : { Case { "/via/status/500/app.zip", "the server answered with status 500" },
                           Case { "/missing.zip", "the server answered with status 404" },
                           Case { "/via/cut/1000/app.zip", "the archive could not be downloaded" } })
    {
        SCOPED_TRACE(c.path);
        // The cases share one base folder and one opener, so each must leave both as it found
        // them.
        auto updater = make(c.path);
        Observed seen(*updater);
        updater->StartUpdate();
        ASSERT_TRUE(stepUntilIdle(*updater, 60000));
        EXPECT_NE(updater->lastError().find(c.error), std::string::npos) << updater->lastError();
        EXPECT_TRUE(listTree(base()).empty());
        EXPECT_TRUE(opener.asked.empty());
        EXPECT_EQ(seen.done, 1);
    }
}

TEST_F(AppUpdaterNet, DestroyingTheUpdaterMidDownloadStopsAtOnceAndLeavesNothing)
{
    int done = 0;
    auto updater = make("/via/throttle/100000/big.zip", true);
    auto connection = updater->done.connect([&] { ++done; });
    updater->StartUpdate();
    ASSERT_TRUE(
        testing_support::pumpUntil([&] { return partialArchive() > 0; }, testing_support::boundedWaitMs(30000)));

    const auto before = std::chrono::steady_clock::now();
    updater.reset();
    // The throttled transfer needs about 20 s, so a destructor that waited for its end would break
    // this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    // Delivers whatever was posted before the destructor ran; even then done must not arrive.
    EXPECT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(listTree(base()).empty());
}

} // namespace
