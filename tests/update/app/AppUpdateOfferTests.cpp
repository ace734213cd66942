// The program's own update in-process: which version is offered, and runs
// stepped slice by slice on a manual clock against the fake fetcher, where
// no signed archive is needed (the peer and net tests have those).
#include "common/Clock.h"
#include "platform/net/FakeHttpsFetcher.h"
#include "platform/desktop/FakeDocumentOpener.h"
#include "tests/support/TempFolder.h"
#include "tests/update/app/AppUpdateTestSupport.h"
#include "update/app/OrvaneAppUpdater.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace app_update_testing;

namespace {

// Checks what an updater decides from its manifest on construction, and then what a run does from
// StartUpdate until it is back at Idle. The offer tests read the updater's public fields straight
// after building it. The run tests share a fixture that lends the updater a scripted fetcher, an
// opener that records what it was asked, and a clock that moves only on request. With the update
// thread off, a run advances only when the test calls useTimeSlice or stepUntilIdle. Answers and
// holds are scripted before StartUpdate, because the first slice already starts the download. What
// a run left behind is read from lastError, the folder tree and the signal counts.
juce::String devicesManifest(const char* version, const char* url = "dl.example/app.zip")
{
    // In the first two raw strings the quote before the closing bracket still belongs to the JSON,
    // so version and url land inside JSON quotes: "update-version": "2.1.0", "download-URL":
    // "dl.example/app.zip". Nothing is escaped, so neither argument may hold a quote or a
    // backslash.
    return juce::String(R"({"mx-app-manifest": {"macos": {"main-version": {"update-version": ")") + version
           + R"(", "download-URL": ")" + url + R"("}}}})";
}

// The two expectations are not opposites: a skipped version and an unreadable one are neither
// offered nor up to date.
struct OfferCase
{
    const char* announced; // nullptr: no manifest
    const char* skipped;
    bool offered;
    bool upToDate;
};

// Empty, since it only carries the parameter type. The rows run as Decisions/AppUpdateOffer, which
// lets the plain TEST cases below use the same suite name without a parameter.
class AppUpdateOffer : public testing::TestWithParam<OfferCase>
{
};

// An offer has to beat both the running version and the skipped one. With 2.0.110 announced and
// 2.1.0 skipped it beats 2.0.105 but not 2.1.0, so nothing is offered, yet the program does not
// count as up to date either.
TEST_P(AppUpdateOffer, OffersOnlyWhatIsNewerThanTheProgramAndTheSkippedVersion)
{
    const auto& c = GetParam();
    // A null row must become an empty text here; passed on to devicesManifest it would make a
    // manifest with an empty version, which is another case.
    OrvaneAppUpdater updater(c.announced ? devicesManifest(c.announced) : juce::String(), c.skipped);
    EXPECT_EQ(updater.updateAvailable, c.offered);
    EXPECT_EQ(updater.IsUpToDate(), c.upToDate);
    EXPECT_EQ(updater.IsProgramUpToDate(), c.upToDate);
    // The manifest gives host and path only, so the scheme is expected in front. A version that is
    // not offered leaves the address empty, even though the manifest names one.
    EXPECT_EQ(updater.appUpdateDownloadUrl, c.offered ? juce::String("https://dl.example/app.zip") : juce::String());
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, AppUpdateOffer,
    testing::Values(OfferCase { "2.0.106", "", true, false },         // newer, nothing skipped
                    OfferCase { "2.0.106", "2.0.106", false, false }, // the skipped one
                    OfferCase { "2.0.110", "2.1.0", false, false },   // older than the skipped one
                    OfferCase { "2.1.0", "2.0.110", true, false },    // newer than the skipped one
                    OfferCase { "2.0.105", "", false, true },         // the running version
                    OfferCase { "2.0.104", "", false, true },
                    OfferCase { "2.1", "", false, false },        // does not parse: 0.0.0
                    OfferCase { nullptr, "", false, false },      // no manifest
                    OfferCase { "2.1.0", "2.1.0", false, false }, // the edge cases of the offer rule
                    OfferCase { "2.1.0", "2.0.200", true, false }, OfferCase { "2.1.0", "2.2.0", false, false }));

TEST(AppUpdateOffer, ReadsNothingFromAManifestThatIsNotJson)
{
    // The text breaks off after the "macos" key, so the parser fails part way through.
    OrvaneAppUpdater updater(R"({"mx-app-manifest": {"macos": )", "");
    EXPECT_EQ(updater.latestVersion, (VersionTriple {}));
    EXPECT_FALSE(updater.updateAvailable);
    // A version that could not be read is 0.0.0, which is below the running one, but that must not
    // pass for being up to date.
    EXPECT_FALSE(updater.IsUpToDate());
}

// The closed beta flag counts only together with the beta flag: alone it still reads main-version.
TEST(AppUpdateOffer, ReadsTheChannelTheTwoFlagsChoose)
{
    // The three channels differ in both version and address, so a version taken from one and an
    // address from another would show.
    const juce::String manifest = R"({"mx-app-manifest": {"macos": {
        "main-version": {"update-version": "2.0.106", "download-URL": "dl.example/main.zip"},
        "beta-version": {"update-version": "2.1.0", "download-URL": "dl.example/beta.zip"},
        "closed-v1-beta-version": {"update-version": "2.2.0", "download-URL": "dl.example/closed.zip"}}}})";
    struct Case
    {
        bool beta, closedBeta;
        VersionTriple version;
        const char* url;
    };
    for (const auto& c : { Case { false, false, { 2, 0, 106 }, "https://dl.example/main.zip" },
                           Case { false, true, { 2, 0, 106 }, "https://dl.example/main.zip" },
                           Case { true, false, { 2, 1, 0 }, "https://dl.example/beta.zip" },
                           Case { true, true, { 2, 2, 0 }, "https://dl.example/closed.zip" } })
    {
        // Names the failing row by its flags: "01" is beta off, closed beta on.
        SCOPED_TRACE(std::to_string(c.beta) + std::to_string(c.closedBeta));
        AppUpdaterOptions options;
        options.betaChannel = c.beta;
        options.closedBetaChannel = c.closedBeta;
        options.startThread = false;
        OrvaneAppUpdater updater(manifest, "", options);
        EXPECT_EQ(updater.latestVersion, c.version);
        EXPECT_EQ(updater.appUpdateDownloadUrl, juce::String(c.url));
    }
}

TEST(AppUpdateOffer, NamesTheArchiveAfterTheOfferedVersion)
{
    AppUpdaterOptions options;
    options.startThread = false;
    OrvaneAppUpdater updater(devicesManifest("2.1.0"), "", options);
    // The stalled download test looks for this very name, and its length of 27, in the run folder;
    // a new naming scheme has to be carried over there.
    EXPECT_EQ(updater.GetUpdateFile(), juce::String("Mixara App macOS v2.1.0.zip"));
}

// A public key of a P-256 pair whose private half is gone: it parses, and
// nothing in these tests is signed with it.
const char* unitKey = "-----BEGIN PUBLIC KEY-----\n"
                      "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE4mPnz3bo6YIf+8WSjNfXR648nDxm\n"
                      "3xY2JjvcDzLCgDN9QSrP2Ih6hyVHpHGlr0aO5dxl9vyRh4xq3xKEF2cAQQ==\n"
                      "-----END PUBLIC KEY-----\n";

// The address requested for devicesManifest's default url, once the scheme is in front. The
// signature is fetched from the same address with ".sig" added.
const std::string archiveUrl = "https://dl.example/app.zip";

// The options carry plain pointers to these members. A test's updater is a local variable and so
// is destroyed before the fixture, which keeps the pointers valid for its whole life.
class AppUpdateRun : public testing::Test
{
protected:
    // The default key parses, so a run gets past the key check and reaches the download; a test of
    // bad keys passes its own.
    AppUpdaterOptions options(const std::string& key = unitKey)
    {
        AppUpdaterOptions o;
        o.fetcher = &fetcher;
        o.clock = &clock;
        o.opener = &opener;
        o.baseFolder = base();
        o.signingKey = key;
        o.startThread = false;
        return o;
    }
    // Nothing here creates this folder, so a test can tell from its existence whether the updater
    // wrote to the disk.
    std::string base() const { return temp.path() + "/update"; }

    testing_support::TempFolder temp;
    FakeHttpsFetcher fetcher;
    FakeDocumentOpener opener;
    ManualClock clock;
};

TEST_F(AppUpdateRun, ConstructionTouchesNeitherTheDiskNorTheNetwork)
{
    OrvaneAppUpdater updater(devicesManifest("2.1.0"), "", options());
    EXPECT_TRUE(updater.updateAvailable);
    EXPECT_EQ(updater.stage(), KelmAppUpdater::Idle);
    EXPECT_TRUE(fetcher.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(base()));
}

TEST_F(AppUpdateRun, WithoutADownloadAddressFailsBeforeFetchingAnything)
{
    OrvaneAppUpdater updater(devicesManifest("2.1.0", ""), "", options());
    // The offer depends on the version alone; the absent address only matters once a run starts.
    ASSERT_TRUE(updater.updateAvailable);
    Observed seen(updater);
    updater.StartUpdate();
    // stepUntilIdle also delivers the posted messages, so the counts below are complete.
    ASSERT_TRUE(stepUntilIdle(updater));
    EXPECT_EQ(updater.lastError(), "no download address");
    EXPECT_TRUE(fetcher.requests().empty());
    EXPECT_EQ(seen.started, 1);
    EXPECT_EQ(seen.done, 1);
    EXPECT_TRUE(opener.asked.empty());
}

TEST_F(AppUpdateRun, WithoutAUsableKeyFailsBeforeFetchingOrWritingAnything)
{
    // Empty, blank, not PEM at all, and a PEM frame around a body that is no key.
    for (const std::string key :
         { "", "  \n", "not a key", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n" })
    {
        SCOPED_TRACE(key);
        OrvaneAppUpdater updater(devicesManifest("2.1.0"), "", options(key));
        Observed seen(updater);
        updater.StartUpdate();
        ASSERT_TRUE(stepUntilIdle(updater));
        // rfind with position 0 tests for a prefix, which leaves the rest of the message free to
        // vary with the key.
        EXPECT_EQ(updater.lastError().rfind("no usable signing key", 0), 0u) << updater.lastError();
        // The fetcher and the folder serve all four rounds, so these checks also cover the rounds
        // before.
        EXPECT_TRUE(fetcher.requests().empty());
        EXPECT_FALSE(std::filesystem::exists(base()));
        EXPECT_EQ(seen.done, 1);
    }
}

TEST_F(AppUpdateRun, AStalledDownloadFailsAtTheTimeOutAndLeavesNoPartialArchive)
{
    fetcher.respond(archiveUrl, 200, std::string(1000, 'z'));
    fetcher.respond(archiveUrl + ".sig", 200, "sig");
    // The transfer stops after 500 of the 1000 bytes, and the manual clock keeps the step from
    // timing out until the test moves it.
    fetcher.hold(archiveUrl, 500);
    OrvaneAppUpdater updater(devicesManifest("2.1.0"), "", options());
    Observed seen(updater);
    updater.StartUpdate();
    updater.useTimeSlice(); // PrepareDownload
    ASSERT_EQ(updater.stage(), KelmAppUpdater::Download);
    // The transfer has a worker of its own, so this wait is in real time.
    ASSERT_TRUE(fetcher.waitUntilHeld(archiveUrl, 1, testing_support::boundedWaitMs()));
    // Half the body is in the run folder, under the archive's name.
    std::uintmax_t partial = 0;
    // Paths come relative to base, with the run folder in front. 27 is the length of the archive's
    // name, and the size check keeps the subtraction from wrapping on shorter paths.
    for (const auto& path : listTree(base()))
        if (path.size() > 27 && path.compare(path.size() - 27, 27, "Mixara App macOS v2.1.0.zip") == 0)
            partial = std::filesystem::file_size(base() + "/" + path);
    EXPECT_EQ(partial, 500u);
    // Until the worker has told the task how far it got.
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        // A slice picks up the worker's count and posts it; pumping then brings it to seen.
        updater.useTimeSlice();
        return testing_support::pumpPosted() && !seen.progress.empty() && seen.progress.back() > 0.25;
    }));

    // One millisecond short of the limit the step must still be running; the next advance lands
    // exactly on the limit and has to end it.
    clock.advance(KelmAppUpdater::stageTimeoutMs - 1);
    updater.useTimeSlice();
    EXPECT_EQ(updater.stage(), KelmAppUpdater::Download);
    clock.advance(1);
    ASSERT_TRUE(stepUntilIdle(updater));
    EXPECT_EQ(updater.lastError(), "the step took longer than 360 s");
    EXPECT_TRUE(listTree(base()).empty());
    EXPECT_EQ(seen.done, 1);
    EXPECT_TRUE(opener.asked.empty());
    // PrepareDownload's 1/5, the download's share, then Failed's 7/5.
    ASSERT_GE(seen.progress.size(), 3u);
    EXPECT_DOUBLE_EQ(seen.progress.front(), 0.2);
    // The archive's share starts at 0.25 and is 0.125 wide. Half of it, 500 of 1000 bytes, gives
    // 0.3125, the last report before the failure.
    EXPECT_DOUBLE_EQ(seen.progress[seen.progress.size() - 2], 0.25 + 0.125 * 0.5);
    EXPECT_DOUBLE_EQ(seen.progress.back(), 1.4);
}

TEST_F(AppUpdateRun, AnErrorPageOrACutTransferIsNotTakenForTheArchive)
{
    struct Case
    {
        const char* name;
        // Runs after the good answers are set and overrides just one of them, so each case has a
        // single fault.
        std::function<void(FakeHttpsFetcher&)> script;
        const char* error;
    };
    const std::vector<Case> cases = {
        { "an error page", [](FakeHttpsFetcher& f) { f.respond(archiveUrl, 404, "<html>not found</html>"); },
          "the archive could not be downloaded: the server answered with status 404" },
        { "a cut transfer", [](FakeHttpsFetcher& f) { f.failAfter(archiveUrl, 300); },
          "the archive could not be downloaded: failure set by the test" },
        { "no signature", [](FakeHttpsFetcher& f) { f.respond(archiveUrl + ".sig", 404, "missing"); },
          "the signature could not be downloaded: the server answered with status 404" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new fetcher for each case, so that no scripted answer carries over. It is declared
        // before the updater, which points to it, and so outlives it.
        FakeHttpsFetcher server;
        server.respond(archiveUrl, 200, std::string(1000, 'z'));
        server.respond(archiveUrl + ".sig", 200, "sig");
        c.script(server);
        auto o = options();
        o.fetcher = &server;
        OrvaneAppUpdater updater(devicesManifest("2.1.0"), "", o);
        Observed seen(updater);
        updater.StartUpdate();
        ASSERT_TRUE(stepUntilIdle(updater));
        EXPECT_EQ(updater.lastError(), c.error);
        EXPECT_TRUE(listTree(base()).empty());
        EXPECT_EQ(seen.done, 1);
        EXPECT_TRUE(opener.asked.empty());
    }
}

TEST_F(AppUpdateRun, CancelDuringTheDownloadRemovesThePartialArchiveAndEndsOnce)
{
    fetcher.respond(archiveUrl, 200, std::string(1000, 'z'));
    fetcher.respond(archiveUrl + ".sig", 200, "sig");
    fetcher.hold(archiveUrl, 400);
    OrvaneAppUpdater updater(devicesManifest("2.1.0"), "", options());
    Observed seen(updater);
    updater.StartUpdate();
    updater.useTimeSlice();
    ASSERT_TRUE(fetcher.waitUntilHeld(archiveUrl, 1, testing_support::boundedWaitMs()));
    // Without a file on disk at this point, the empty tree after the cancel would prove nothing.
    ASSERT_FALSE(listTree(base()).empty());

    // The stage changes within the call; the slices that follow do the cleaning up and bring the
    // run to Idle.
    updater.cancelRequested();
    EXPECT_EQ(updater.stage(), KelmAppUpdater::Cancelled);
    ASSERT_TRUE(stepUntilIdle(updater));
    EXPECT_TRUE(listTree(base()).empty());
    EXPECT_EQ(seen.done, 1);
    // A cancelled run ends its progress at -1 and sets no error, unlike a failed one, which ends
    // at 1.4.
    EXPECT_EQ(seen.progress.back(), -1.0);
    EXPECT_TRUE(updater.lastError().empty());
    EXPECT_TRUE(opener.asked.empty());

    // Between runs a cancel changes nothing.
    updater.Cancel();
    EXPECT_EQ(updater.stage(), KelmAppUpdater::Idle);
}

TEST_F(AppUpdateRun, WithoutABaseFolderARunLivesInTheUsersCache)
{
    const char* earlier = std::getenv("XDG_CACHE_HOME");
    // Copied because setenv may invalidate the pointer getenv returned. Afterwards the pointer
    // serves only to tell an unset variable from an empty one.
    const std::string kept = earlier != nullptr ? earlier : "";
    ::setenv("XDG_CACHE_HOME", temp.path().c_str(), 1);
    fetcher.respond(archiveUrl, 200, std::string(1000, 'z'));
    fetcher.respond(archiveUrl + ".sig", 200, "sig");
    fetcher.hold(archiveUrl, 10);
    auto o = options();
    o.baseFolder.clear();
    OrvaneAppUpdater updater(devicesManifest("2.1.0"), "", o);
    updater.StartUpdate();
    updater.useTimeSlice();
    // EXPECT rather than ASSERT up to the restore below: an early return would leave the variable
    // pointing at the temporary folder for later tests.
    EXPECT_TRUE(fetcher.waitUntilHeld(archiveUrl, 1, testing_support::boundedWaitMs()));
    // Taken while the transfer is held, the only time the run folder is sure to be there.
    const auto tree = listTree(temp.path());
    updater.Cancel();
    EXPECT_TRUE(stepUntilIdle(updater));
    if (earlier != nullptr)
        ::setenv("XDG_CACHE_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");

    bool inCache = false;
    for (const auto& path : tree)
        inCache = inCache || path.rfind("Kelm/Mixara App/update/run-", 0) == 0;
    EXPECT_TRUE(inCache);
    // The run folder is gone, while the folders above it stay.
    EXPECT_EQ(listTree(temp.path()),
              (std::set<std::string> { "Kelm/", "Kelm/Mixara App/", "Kelm/Mixara App/update/" }));
}

TEST_F(AppUpdateRun, AStartWhileARunHasNotEndedIsIgnored)
{
    fetcher.respond(archiveUrl, 200, "z");
    fetcher.respond(archiveUrl + ".sig", 200, "sig");
    fetcher.hold(archiveUrl);
    OrvaneAppUpdater updater(devicesManifest("2.1.0"), "", options());
    Observed seen(updater);
    updater.StartUpdate();
    updater.useTimeSlice();
    ASSERT_TRUE(fetcher.waitUntilHeld(archiveUrl, 1, testing_support::boundedWaitMs()));
    updater.StartUpdate();
    EXPECT_EQ(updater.stage(), KelmAppUpdater::Download);
    // Nothing else would end the run, since the manual clock never reaches the time limit.
    fetcher.release(archiveUrl);
    // The unit key signed nothing: the run ends at the signature check.
    ASSERT_TRUE(stepUntilIdle(updater));
    EXPECT_EQ(updater.lastError().rfind("the archive's signature does not verify", 0), 0u) << updater.lastError();
    EXPECT_EQ(seen.started, 1);
    EXPECT_EQ(seen.done, 1);
    // One request for the archive and one for its signature; a second start that had been accepted
    // would have added more.
    EXPECT_EQ(fetcher.requests().size(), 2u);

    // Once done has arrived, the next start is a new run.
    updater.StartUpdate();
    ASSERT_TRUE(stepUntilIdle(updater));
    EXPECT_EQ(seen.started, 2);
    EXPECT_EQ(seen.done, 2);
}

TEST_F(AppUpdateRun, DestroyingTheUpdaterMidRunRemovesItsFilesAndDeliversNothing)
{
    fetcher.respond(archiveUrl, 200, std::string(1000, 'z'));
    fetcher.respond(archiveUrl + ".sig", 200, "sig");
    fetcher.hold(archiveUrl, 100);
    int done = 0;
    {
        OrvaneAppUpdater updater(devicesManifest("2.1.0"), "", options());
        // Connected without an Observed, which as a later local would be destroyed before the
        // updater and disconnect, hiding a done sent from the destructor.
        updater.done.connect([&] { ++done; });
        updater.StartUpdate();
        updater.useTimeSlice();
        ASSERT_TRUE(fetcher.waitUntilHeld(archiveUrl, 1, testing_support::boundedWaitMs()));
    }
    EXPECT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(listTree(base()).empty());
    // The destructor has to end the held transfer too, because the fetcher lives on after it.
    EXPECT_EQ(fetcher.heldDownloads(archiveUrl), 0u);
}

} // namespace
