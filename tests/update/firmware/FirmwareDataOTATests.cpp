// The firmware downloader on a fake fetcher: which devices take server
// firmware and which version is the newest, the download machine stepped on
// a ManualClock (signals, cache, MD5 rule, watchdog, restarts), the archive
// handed out once and only to its device, and a few runs on the real thread.
// Manifests are written by Python's json module; the digests are those of
// RFC 1321's test suite.
#include "engine/KnownUsbDevices.h"
#include "platform/net/FakeHttpsFetcher.h"
#include "platform/storage/PrivateFolder.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/update/firmware/FirmwareDataOTATestSupport.h"
#include "update/firmware/FirmwareDataOTA.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace ota_testing;
using State = FirmwareDataOTA::State;
using testing_support::pumpPosted;
using testing_support::TempFolder;

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace firmware_data_ota_tests {
namespace {

TEST(FirmwareDataOTA, ConsolesMayTakeServerFirmwareAlwaysOtherProductsOnlyWhenAllowed)
{
    FirmwareDataOTAOptions options;
    options.startThread = false;
    const FirmwareDataOTA notAllowed(false, "{}", "", "", options);
    const FirmwareDataOTA allowed(true, "", "", "", options);
    namespace P = ProductIds;
    for (std::uint16_t id : { P::mixaraStudio, P::mixaraStudioB, P::tidel, P::mixaraCompact, P::mixaraCompactB,
                              P::tidelB, P::mixaraStudioC, P::mixaraCompactC, P::mixaraStudioD, P::mixaraCompactD })
    {
        EXPECT_TRUE(notAllowed.IsEligibleForServerFirmware(id)) << id;
        EXPECT_TRUE(allowed.IsEligibleForServerFirmware(id)) << id;
    }
    for (std::uint16_t id : { P::sable2, P::quillonPlus, P::karstMini })
    {
        EXPECT_FALSE(notAllowed.IsEligibleForServerFirmware(id)) << id;
        EXPECT_TRUE(allowed.IsEligibleForServerFirmware(id)) << id;
    }
    // Products the server has no firmware for, whatever the switch says.
    for (std::uint16_t id : { P::dunlin, P::karstOne, P::lumaraUsb, std::uint16_t(91), std::uint16_t(76) })
    {
        EXPECT_FALSE(notAllowed.IsEligibleForServerFirmware(id)) << id;
        EXPECT_FALSE(allowed.IsEligibleForServerFirmware(id)) << id;
    }
}

// RFC 1321, appendix A.5.
const std::string firmwareA = "message digest";
const std::string digestA = "f96b697d7cb7938d525a2f31aaf161d0";
const std::string firmwareB = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
const std::string digestB = "57edf4a22be3c955ac49da2e2107b67a";
const std::string firmwareC = "abcdefghijklmnopqrstuvwxyz";
const std::string digestC = "c3fcd3d76192e4007dfb496cca67e13b";

constexpr std::uint16_t sableFinch = 34;  // server firmware, no built-in image
constexpr std::uint16_t quillonPlus = 53; // server firmware, built-in 1.0.9
constexpr std::uint16_t flagship = 48;

const std::string md5A = "https://files.test/sablefinch/fw.md5";
const std::string archiveA = "https://files.test/sablefinch/fw.bin";
const std::string md5B = "https://files.test/quillonplus/fw.md5";
const std::string archiveB = "https://files.test/quillonplus/fw.bin";

// The devices manifest with entries for products 34 and 53.
std::string devicesManifest(const std::string& version34 = "1.0.0", const std::string& version53 = "1.0.0")
{
    return pythonJson("{'sablefinch-manifest': {'main-version': {'update-version': '" + version34
                      + "', 'firmware-URL': 'files.test/sablefinch/fw.bin',"
                        " 'firmware-md5': 'files.test/sablefinch/fw.md5'}},"
                        " 'quillonplus-manifest': {'main-version': {'update-version': '"
                      + version53
                      + "', 'firmware-URL': 'files.test/quillonplus/fw.bin',"
                        " 'firmware-md5': 'files.test/quillonplus/fw.md5'}}}");
}

std::optional<HidDeviceInfo> device(std::uint16_t productId, std::string serial = "SN-1")
{
    return deviceOf(productId, std::move(serial));
}

class Downloader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        images.addAll();
        freshStart();
    }

    // A new fake serving the two products' files, and an empty cache.
    void freshStart()
    {
        fake = std::make_unique<FakeHttpsFetcher>();
        fake->respond(md5A, 200, digestA);
        fake->respond(archiveA, 200, firmwareA);
        fake->respond(md5B, 200, digestB);
        fake->respond(archiveB, 200, firmwareB);
        std::error_code ignored;
        std::filesystem::remove_all(cacheFolder(), ignored);
    }

    std::unique_ptr<FirmwareDataOTA> make(bool allowed, const std::string& devices,
                                          const std::string& flagshipText = "", bool startThread = false,
                                          const FirmwareImageTable* table = nullptr)
    {
        FirmwareDataOTAOptions o;
        o.fetcher = fake.get();
        o.clock = &clock;
        o.cacheFolder = cacheFolder();
        o.images = table != nullptr ? table : &images.table();
        o.startThread = startThread;
        return std::make_unique<FirmwareDataOTA>(allowed, juce::String(devices), juce::String(flagshipText), "", o);
    }

    std::string cacheFolder() const { return temp.path() + "/cache"; }

    // The cache folder's entries, sorted; temporary files included.
    std::vector<std::string> cacheEntries() const { return sortedEntries(cacheFolder()); }

    void placeInCache(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(storage::PrivateFolder::open(cacheFolder()).has_value());
        std::ofstream(cacheFolder() + "/" + name, std::ios::binary) << bytes;
    }

    std::size_t requestsOf(const std::string& url) const
    {
        const auto all = fake->requests();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), url));
    }

    ManualClock clock { 1000 };
    TempFolder temp;
    TestImages images;
    std::unique_ptr<FakeHttpsFetcher> fake;
};

TEST_F(Downloader, WithoutADeviceNothingHappens)
{
    auto ota = make(true, devicesManifest());
    SignalCounter counts(*ota);
    ota->PrepareForDevice(std::nullopt, false);
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(counts.started + counts.finished + counts.noDownloadNeeded, 0);
    EXPECT_EQ(ota->state(), State::Idle);
    EXPECT_EQ(ota->TakeFirmwareImage(std::nullopt), nullptr);
    EXPECT_EQ(ota->GetLatestFirmwareVersion(std::nullopt), VersionTriple {});
    EXPECT_TRUE(fake->requests().empty());
}

TEST_F(Downloader, AnswersNoDownloadNeededInsideTheCallAndStartsNothing)
{
    struct Case
    {
        const char* what;
        bool allowed;
        std::uint16_t productId;
        bool askLatestFirst; // so the built-in image is preferred
        bool skipDownload;
    };
    const Case cases[] = {
        { "product without server firmware", true, 10, false, false },
        { "other product while only consoles may download", false, sableFinch, false, false },
        { "built-in image newer than the server's", true, quillonPlus, true, false },
        { "skipDownload", true, sableFinch, false, true },
        { "skipDownload for a console", false, flagship, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ota = make(c.allowed, devicesManifest());
        SignalCounter counts(*ota);
        if (c.askLatestFirst)
            ota->GetLatestFirmwareVersion(device(c.productId));
        ota->PrepareForDevice(device(c.productId), c.skipDownload);
        EXPECT_EQ(counts.noDownloadNeeded, 1); // before any message is dispatched
        EXPECT_EQ(ota->state(), State::Idle);
        ASSERT_TRUE(pumpPosted());
        EXPECT_EQ(counts.started, 0);
        EXPECT_EQ(counts.finished, 0);
        EXPECT_TRUE(fake->requests().empty());
    }
}

TEST_F(Downloader, LatestFirmwareVersionOfEachKindOfProduct)
{
    const std::string devices = pythonJson("{'master-version': {'os-version': '3.2.1'},"
                                           " 'tidel-manifest': {'main-version': {'os-version': '4.0.2'}},"
                                           " 'quillonplus-manifest': {'main-version': {'update-version': '1.1.0'}},"
                                           " 'sablefinch-manifest': {'main-version': {'update-version': '1.2.300'}},"
                                           " 'sable2-manifest': {'main-version': {'update-version': '2.3'}},"
                                           " 'orcaalpha-manifest': {'main-version': {'update-version': ''}}}");
    // The flagship manifest is where its downloads come from, not its version.
    const std::string flagshipText = pythonJson("{'master-version': {'os-version': '9.9.9'}}");
    struct Case
    {
        std::uint16_t productId;
        bool allowed;
        VersionTriple expected;
    };
    const Case cases[] = {
        { 10, true, { 1, 3, 1 } },           // no server firmware: the built-in version
        { quillonPlus, false, { 1, 0, 9 } }, // the switch off: the built-in version
        { quillonPlus, true, { 1, 1, 0 } },  // the server's is newer
        { flagship, false, { 3, 2, 1 } },    // the devices manifest's top level
        { 56, false, { 4, 0, 2 } },          // the streaming console's own entry
        { sableFinch, true, { 1, 2, 44 } },  // each part truncated to a byte
        { 28, true, { 1, 1, 9 } },           // "2.3" reads 0.0.0: the built-in image wins
        { 51, true, { 1, 1, 0 } },           // "" reads 0.0.0 likewise
        { 35, true, { 1, 2, 2 } },           // no entry at all likewise
        { 1, true, {} },                     // no row at all
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        auto ota = make(c.allowed, devices, flagshipText);
        EXPECT_EQ(ota->GetLatestFirmwareVersion(device(c.productId)), c.expected);
    }
}

TEST_F(Downloader, WithoutBuiltInImagesVersionsReadAsTheyStand)
{
    const FirmwareImageTable none;
    const std::string devices = pythonJson("{'sable2-manifest': {'main-version': {'update-version': '2.3'}},"
                                           " 'orcaalpha-manifest': {'main-version': {'update-version': ''}},"
                                           " 'sablefinch-manifest': {'main-version': {'update-version': '1.2.300'}}}");
    auto ota = make(true, devices, "", false, &none);
    EXPECT_EQ(ota->GetLatestFirmwareVersion(device(28)), VersionTriple {});
    EXPECT_EQ(ota->GetLatestFirmwareVersion(device(51)), VersionTriple {});
    EXPECT_EQ(ota->GetLatestFirmwareVersion(device(sableFinch)), (VersionTriple { 1, 2, 44 }));
    // Not eligible: the built-in version, which an absent image does not have.
    EXPECT_EQ(ota->GetLatestFirmwareVersion(device(10)), VersionTriple {});
}

TEST_F(Downloader, UnusableDevicesManifestsGiveNoVersion)
{
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::string huge = "{\"pad\": \"" + std::string(5 * 1024 * 1024, 'x') + "\"}";
    const std::pair<const char*, std::string> cases[] = {
        { "empty", "" },
        { "not JSON", "<html>maintenance</html>" },
        { "cut short",
          pythonJson("{'sablefinch-manifest': {'main-version': {'update-version': '1.0.0'}}}").substr(0, 30) },
        { "nested too deep", deep },
        { "too large", huge },
        { "a number for the version",
          pythonJson("{'sablefinch-manifest': {'main-version': {'update-version': 1.5}}}") },
        { "a number for the entry", pythonJson("{'sablefinch-manifest': 7}") },
        { "a list for the channel", pythonJson("{'sablefinch-manifest': {'main-version': ['1.0.0']}}") },
        { "a list at the top", pythonJson("['1.0.0']") },
    };
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE(what);
        auto ota = make(true, text);
        EXPECT_EQ(ota->GetLatestFirmwareVersion(device(sableFinch)), VersionTriple {});
        EXPECT_EQ(ota->GetLatestFirmwareVersion(device(flagship)), VersionTriple {});
    }
}

TEST_F(Downloader, NewerBuiltInImageIsServedInsteadOfTheServersOlderOne)
{
    auto ota = make(true, devicesManifest("1.0.0", "1.0.0"));
    SignalCounter counts(*ota);
    EXPECT_EQ(ota->GetLatestFirmwareVersion(device(quillonPlus)), (VersionTriple { 1, 0, 9 }));
    ota->PrepareForDevice(device(quillonPlus), false);
    EXPECT_EQ(counts.noDownloadNeeded, 1);
    const auto image = ota->TakeFirmwareImage(device(quillonPlus));
    ASSERT_NE(image, nullptr);
    auto* memory = dynamic_cast<juce::MemoryInputStream*>(image.get());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->getData(), images.dataOf("Quillonplus_v1.0.9.bin")); // not a copy
    EXPECT_EQ(memory->getDataSize(), 44032u);
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(counts.started, 0);
}

TEST_F(Downloader, EqualOrNewerServerVersionIsDownloaded)
{
    for (const char* version : { "1.0.9", "1.1.0" })
    {
        SCOPED_TRACE(version);
        auto ota = make(true, devicesManifest("1.0.0", version));
        SignalCounter counts(*ota);
        EXPECT_EQ(ota->GetLatestFirmwareVersion(device(quillonPlus)), parseVersionTriple(version));
        ota->PrepareForDevice(device(quillonPlus), false);
        EXPECT_EQ(counts.noDownloadNeeded, 0);
        EXPECT_EQ(ota->state(), State::FetchMd5);
        ASSERT_TRUE(pumpPosted());
        EXPECT_EQ(counts.started, 1);
    }
}

TEST_F(Downloader, AbsentBuiltInImageNeverWinsOverTheServer)
{
    // Without the maker's file the product has no built-in version, so even
    // an old server version is fetched rather than an image that is not there.
    TestImages partial;
    partial.add("Dunlin v1.1.0.bin");
    auto ota = make(true, devicesManifest("1.0.0", "1.0.0"), "", false, &partial.table());
    SignalCounter counts(*ota);
    EXPECT_EQ(ota->GetBuiltInVersion(quillonPlus), VersionTriple {});
    EXPECT_EQ(ota->GetLatestFirmwareVersion(device(quillonPlus)), (VersionTriple { 1, 0, 0 }));
    ota->PrepareForDevice(device(quillonPlus), false);
    EXPECT_EQ(counts.noDownloadNeeded, 0);
    ASSERT_TRUE(Driver(*ota, clock).runToEnd()) << "the download at its end";
    auto image = ota->TakeFirmwareImage(device(quillonPlus));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(readAll(*image), firmwareB);
}

TEST_F(Downloader, DownloadsVerifiesAndHandsTheArchiveOutOnce)
{
    auto ota = make(true, devicesManifest());
    SignalCounter counts(*ota);
    ota->PrepareForDevice(device(sableFinch), false);
    std::vector<State> seen;
    ASSERT_TRUE(Driver(*ota, clock).runToEnd(&seen));
    EXPECT_EQ(seen, (std::vector<State> { State::WaitMd5, State::FetchArchive, State::WaitArchive, State::Verify,
                                          State::Ready, State::Idle }));
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(counts.started, 1);
    EXPECT_EQ(counts.finished, 1);
    ASSERT_FALSE(counts.progress.empty());
    EXPECT_EQ(counts.progress.back(), 1.0);
    EXPECT_EQ(ota->Progress.get(), 1.0);
    EXPECT_EQ(fake->requests(), (std::vector<std::string> { md5A, archiveA }));

    EXPECT_EQ(cacheEntries(), (std::vector<std::string> { "archive.md5", "archive.tar.gz" }));
    EXPECT_EQ(ota->CachedArchiveFile().getFullPathName().toStdString(), cacheFolder() + "/archive.tar.gz");
    EXPECT_EQ(ota->CachedMd5File().loadFileAsString().toStdString(), digestA);

    ASSERT_TRUE(ota->HasDownloadedImageFor(device(sableFinch)));
    auto image = ota->TakeFirmwareImage(device(sableFinch));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getTotalLength(), static_cast<juce::int64>(firmwareA.size()));
    EXPECT_EQ(readAll(*image), firmwareA);
    EXPECT_EQ(ota->TakeFirmwareImage(device(sableFinch)), nullptr);
    EXPECT_EQ(ota->TakeDownloadedImage(device(sableFinch)), nullptr);
    EXPECT_FALSE(ota->HasDownloadedImageFor(device(sableFinch)));
}

TEST_F(Downloader, ArchiveGoesOnlyToTheProductAndSerialItWasFetchedFor)
{
    auto ota = make(true, devicesManifest("1.0.0", "1.0.9"));
    ota->PrepareForDevice(device(sableFinch, "A"), false);
    ASSERT_TRUE(Driver(*ota, clock).runToEnd());
    ASSERT_TRUE(pumpPosted());

    EXPECT_FALSE(ota->HasDownloadedImageFor(device(sableFinch, "B")));
    EXPECT_EQ(ota->TakeFirmwareImage(device(sableFinch, "B")), nullptr);
    EXPECT_EQ(ota->TakeFirmwareImage(device(quillonPlus, "A")), nullptr); // eligible, nothing preferred
    EXPECT_EQ(ota->TakeDownloadedImage(device(quillonPlus, "A")), nullptr);
    EXPECT_EQ(ota->TakeDownloadedImage(std::nullopt), nullptr);

    ASSERT_TRUE(ota->HasDownloadedImageFor(device(sableFinch, "A")));
    auto image = ota->TakeDownloadedImage(device(sableFinch, "A"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(readAll(*image), firmwareA);
}

TEST_F(Downloader, NewRunDropsTheArchiveHeldForTheLastOne)
{
    auto ota = make(true, devicesManifest());
    ota->PrepareForDevice(device(sableFinch), false);
    ASSERT_TRUE(Driver(*ota, clock).runToEnd());
    ASSERT_TRUE(ota->HasDownloadedImageFor(device(sableFinch)));
    ota->PrepareForDevice(device(sableFinch), false);
    EXPECT_FALSE(ota->HasDownloadedImageFor(device(sableFinch)));
    EXPECT_EQ(ota->TakeFirmwareImage(device(sableFinch)), nullptr);
}

TEST_F(Downloader, FailedRunsLeaveNoImageAndNoUnfinishedFile)
{
    struct Case
    {
        const char* what;
        std::function<void(FakeHttpsFetcher&)> script;
        State lastBeforeFailing;
        std::vector<std::string> left; // in the cache afterwards
    };
    const Case cases[] = {
        { "MD5 file missing (404)",
          [](FakeHttpsFetcher& f) { f.respond(md5A, 404, "no such file"); },
          State::WaitMd5,
          {} },
        { "MD5 server unreachable",
          [](FakeHttpsFetcher& f) { f.fail(md5A, HttpsResponse::Outcome::connectFailed); },
          State::WaitMd5,
          {} },
        { "MD5 file cut short", [](FakeHttpsFetcher& f) { f.failAfter(md5A, 10); }, State::WaitMd5, {} },
        { "MD5 file far too large",
          [](FakeHttpsFetcher& f) { f.respond(md5A, 200, digestA + std::string(8000, ' ')); },
          State::WaitMd5,
          {} },
        { "archive server error (500)",
          [](FakeHttpsFetcher& f) { f.respond(archiveA, 500, "internal error"); },
          State::WaitArchive,
          { "archive.md5" } },
        { "archive cut short",
          [](FakeHttpsFetcher& f) { f.failAfter(archiveA, 5); },
          State::WaitArchive,
          { "archive.md5" } },
        { "archive too large",
          [](FakeHttpsFetcher& f) { f.fail(archiveA, HttpsResponse::Outcome::tooLarge); },
          State::WaitArchive,
          { "archive.md5" } },
        { "digest of another file",
          [](FakeHttpsFetcher& f) { f.respond(md5A, 200, digestC); },
          State::Verify,
          { "archive.md5", "archive.tar.gz" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        freshStart();
        c.script(*fake);
        auto ota = make(true, devicesManifest());
        SignalCounter counts(*ota);
        ota->PrepareForDevice(device(sableFinch), false);
        std::vector<State> seen;
        ASSERT_TRUE(Driver(*ota, clock).runToEnd(&seen)) << "the download at its end";
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen[seen.size() - 3], c.lastBeforeFailing);
        EXPECT_EQ(seen[seen.size() - 2], State::Failed);
        EXPECT_EQ(seen.back(), State::Idle);
        ASSERT_TRUE(pumpPosted());
        EXPECT_EQ(counts.started, 1);
        EXPECT_EQ(counts.finished, 1);
        EXPECT_EQ(ota->TakeFirmwareImage(device(sableFinch)), nullptr);
        EXPECT_EQ(cacheEntries(), c.left);
        // Named for the device it was fetching for alone.
        EXPECT_EQ(ota->DownloadFailure(device(sableFinch)),
                  c.lastBeforeFailing == State::Verify ? UpdateFailure::checksum : UpdateFailure::downloadFailed);
        EXPECT_EQ(ota->DownloadFailure(device(sableFinch, "SN-2")), UpdateFailure::none);
    }
}

TEST_F(Downloader, ManifestWithoutTheFilesFailsTheRunWithoutFetching)
{
    const std::pair<const char*, std::string> cases[] = {
        { "no entry", pythonJson("{'quillonplus-manifest': {}}") },
        { "numbers for the addresses",
          pythonJson("{'sablefinch-manifest': {'main-version': {'firmware-URL': 1, 'firmware-md5': 2}}}") },
        { "not JSON", "{" },
    };
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE(what);
        auto ota = make(true, text);
        SignalCounter counts(*ota);
        ota->PrepareForDevice(device(sableFinch), false);
        EXPECT_TRUE(Driver(*ota, clock).runToEnd());
        ASSERT_TRUE(pumpPosted());
        EXPECT_EQ(counts.started, 1);
        EXPECT_EQ(counts.finished, 1);
        EXPECT_EQ(ota->DownloadFailure(device(sableFinch)), UpdateFailure::noServerFiles);
        EXPECT_EQ(ota->ImageProblem(device(sableFinch)), UpdateFailure::noImage);
    }
    EXPECT_TRUE(fake->requests().empty());
}

TEST_F(Downloader, DigestIsComparedTrimmedAndInLowerCase)
{
    std::string upper = digestA;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
    const std::pair<std::string, bool> cases[] = {
        { digestA, true },
        { upper + "\n", true },
        { "  " + digestA + "\r\n\t", true },
        { digestA + "  archive.tar.gz\n", false }, // md5sum's line with the file name
        { digestA.substr(0, 31), false },
        { "", false },
    };
    for (const auto& [text, ready] : cases)
    {
        SCOPED_TRACE(text);
        fake->respond(md5A, 200, text);
        auto ota = make(true, devicesManifest());
        ota->PrepareForDevice(device(sableFinch), false);
        std::vector<State> seen;
        ASSERT_TRUE(Driver(*ota, clock).runToEnd(&seen)) << "the download at its end";
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[seen.size() - 2], ready ? State::Ready : State::Failed);
        if (!ready)
        {
            EXPECT_EQ(seen[seen.size() - 3], State::Verify); // fetched, then refused
        }
        EXPECT_EQ(ota->TakeFirmwareImage(device(sableFinch)) != nullptr, ready);
    }
}

TEST_F(Downloader, MatchingCachedArchiveIsNotFetchedAgain)
{
    placeInCache("archive.tar.gz", firmwareA);
    auto ota = make(true, devicesManifest());
    SignalCounter counts(*ota);
    ota->PrepareForDevice(device(sableFinch), false);
    std::vector<State> seen;
    ASSERT_TRUE(Driver(*ota, clock).runToEnd(&seen));
    EXPECT_EQ(seen,
              (std::vector<State> { State::WaitMd5, State::FetchArchive, State::Verify, State::Ready, State::Idle }));
    EXPECT_EQ(requestsOf(archiveA), 0u);
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(counts.finished, 1);
    EXPECT_TRUE(counts.progress.empty()); // nothing was transferred
    auto image = ota->TakeFirmwareImage(device(sableFinch));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(readAll(*image), firmwareA);
}

TEST_F(Downloader, MismatchingCachedArchiveIsFetchedAgainInTheSameRun)
{
    placeInCache("archive.tar.gz", firmwareC);
    auto ota = make(true, devicesManifest());
    ota->PrepareForDevice(device(sableFinch), false);
    ASSERT_TRUE(Driver(*ota, clock).runToEnd());
    EXPECT_EQ(requestsOf(archiveA), 1u);
    auto image = ota->TakeFirmwareImage(device(sableFinch));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(readAll(*image), firmwareA);
    EXPECT_EQ(cacheEntries(), (std::vector<std::string> { "archive.md5", "archive.tar.gz" }));
}

TEST_F(Downloader, WatchdogEndsATransferAt180000Ms)
{
    for (const auto& held : { md5A, archiveA })
    {
        SCOPED_TRACE(held);
        freshStart();
        fake->hold(held);
        auto ota = make(true, devicesManifest());
        SignalCounter counts(*ota);
        Driver driver(*ota, clock);
        ota->PrepareForDevice(device(sableFinch), false);
        std::int64_t stamp = clock.nowMs();
        if (held == archiveA)
        {
            ASSERT_TRUE(driver.runUntil(State::WaitMd5));
            ASSERT_TRUE(driver.runUntil(State::FetchArchive));
            stamp = clock.nowMs() - 500; // the slice that entered it
            ASSERT_EQ(driver.slice(), State::WaitArchive);
        }
        else
            ASSERT_EQ(driver.slice(), State::WaitMd5);
        ASSERT_TRUE(fake->waitUntilHeld(held, 1, testing_support::boundedWaitMs()));

        clock.advance(stamp + FirmwareDataOTA::watchdogMs - 1 - clock.nowMs());
        EXPECT_EQ(ota->useTimeSlice(), 500);
        EXPECT_EQ(ota->state(), held == md5A ? State::WaitMd5 : State::WaitArchive);
        clock.advance(1);
        ota->useTimeSlice();
        EXPECT_EQ(ota->state(), State::Idle); // failed and ended in that slice
        EXPECT_EQ(fake->heldDownloads(held), 0u);
        ASSERT_TRUE(pumpPosted());
        EXPECT_EQ(counts.finished, 1);
        EXPECT_EQ(ota->TakeFirmwareImage(device(sableFinch)), nullptr);
        EXPECT_EQ(ota->DownloadFailure(device(sableFinch)), UpdateFailure::downloadTimedOut);
        for (const auto& name : cacheEntries())
            EXPECT_EQ(name.rfind(".tmp", 0), std::string::npos) << name;
        fake->release(held);
    }
}

TEST_F(Downloader, AnotherDeviceMidRunAbortsTheFirstTransfer)
{
    fake->hold(archiveA);
    auto ota = make(true, devicesManifest("1.0.0", "1.0.9"));
    SignalCounter counts(*ota);
    Driver driver(*ota, clock);
    ota->PrepareForDevice(device(sableFinch, "A"), false);
    ASSERT_TRUE(driver.runUntil(State::WaitArchive));
    ASSERT_TRUE(fake->waitUntilHeld(archiveA, 1, testing_support::boundedWaitMs()));

    ota->PrepareForDevice(device(quillonPlus, "B"), false);
    EXPECT_EQ(ota->state(), State::FetchMd5);
    ASSERT_EQ(driver.slice(), State::WaitMd5);
    EXPECT_EQ(fake->heldDownloads(archiveA), 0u); // dropped by the new run's first slice
    ASSERT_TRUE(driver.runToEnd());
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(counts.started, 2);
    EXPECT_EQ(counts.finished, 1);
    EXPECT_EQ(ota->TakeFirmwareImage(device(sableFinch, "A")), nullptr);
    auto image = ota->TakeFirmwareImage(device(quillonPlus, "B"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(readAll(*image), firmwareB);
    fake->release(archiveA);
}

TEST_F(Downloader, ProgressFollowsTheArchiveAndIsNotResetByTheNextRun)
{
    fake->respond(archiveA, 200, firmwareB); // 80 bytes, held after 20
    fake->respond(md5A, 200, digestB);
    fake->hold(archiveA, 20);
    auto ota = make(true, devicesManifest());
    SignalCounter counts(*ota);
    Driver driver(*ota, clock);
    ota->PrepareForDevice(device(sableFinch), false);
    ASSERT_TRUE(driver.runUntil(State::WaitArchive));
    ASSERT_TRUE(fake->waitUntilHeld(archiveA, 1, testing_support::boundedWaitMs()));
    // The fake reports its bytes every 10 ms while it holds; the value is
    // set by a posted call, never inside the slice.
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        ota->useTimeSlice();
        EXPECT_TRUE(counts.progress.empty());
        EXPECT_TRUE(pumpPosted());
        return !counts.progress.empty();
    }));
    EXPECT_EQ(counts.progress, std::vector<double> { 0.25 });

    fake->release(archiveA);
    ASSERT_TRUE(driver.runToEnd());
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(counts.progress, (std::vector<double> { 0.25, 1.0 }));

    // Served from the cache: nothing transferred, the last value stays.
    ota->PrepareForDevice(device(sableFinch), false);
    ASSERT_TRUE(driver.runToEnd());
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(counts.progress, (std::vector<double> { 0.25, 1.0 }));
    EXPECT_EQ(ota->Progress.get(), 1.0);
    EXPECT_EQ(counts.finished, 2);
}

TEST_F(Downloader, EmptyDevicesManifestEndsTheRunOnTheRealThread)
{
    auto ota = make(false, "",
                    pythonJson("{'master-version': {'os-URL': 'files.test/os.tgz', 'os-md5': 'files.test/os.md5'}}"),
                    true);
    SignalCounter counts(*ota);
    ota->PrepareForDevice(device(flagship), false);
    EXPECT_EQ(counts.noDownloadNeeded, 0);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return counts.finished > 0; }, testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(counts.started, 1);
    testing_support::pumpFor(600); // a slice more: nothing further
    EXPECT_EQ(counts.finished, 1);
    EXPECT_EQ(ota->state(), State::Idle);
    EXPECT_TRUE(fake->requests().empty());
    EXPECT_EQ(ota->TakeFirmwareImage(device(flagship)), nullptr);
}

TEST_F(Downloader, WholeRunOnTheRealThread)
{
    const std::string flagshipText = pythonJson(
        "{'master-version': {'os-version': '3.0.0', 'os-URL': 'files.test/os.tgz',"
        " 'os-md5': 'files.test/os.md5'}}");
    fake->respond("https://files.test/os.md5", 200, digestB + "\n");
    fake->respond("https://files.test/os.tgz", 200, firmwareB);
    auto ota = make(false, devicesManifest(), flagshipText, true);
    SignalCounter counts(*ota);
    bool progressOffTheMessageThread = false;
    sigslot::scoped_connection watch = ota->Progress.changed.connect(
        [&](double) { progressOffTheMessageThread |= !juce::MessageManager::getInstance()->isThisTheMessageThread(); });
    ota->PrepareForDevice(device(flagship), false);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return counts.finished > 0; }, testing_support::boundedWaitMs(15000)));
    EXPECT_EQ(counts.started, 1);
    EXPECT_FALSE(progressOffTheMessageThread);
    EXPECT_EQ(ota->Progress.get(), 1.0);
    auto image = ota->TakeFirmwareImage(device(flagship));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(readAll(*image), firmwareB);
    EXPECT_EQ(ota->CachedArchiveFile().loadFileAsString().toStdString(), firmwareB);
}

TEST_F(Downloader, DestroyedMidTransferOnTheRealThread)
{
    fake->hold(archiveA);
    auto ota = make(true, devicesManifest(), "", true);
    int finished = 0;
    ota->DownloadFinished.connect([&] { ++finished; });
    ota->PrepareForDevice(device(sableFinch), false);
    ASSERT_TRUE(fake->waitUntilHeld(archiveA, 1, testing_support::boundedWaitMs()));

    // Only the destructor's cancel can end the held download; should it wait
    // for the hold instead, the watchdog lets it go and the test says so.
    testing_support::HangWatchdog watchdog([&] { fake->release(archiveA); });
    ota.reset();
    watchdog.disarm();
    EXPECT_FALSE(watchdog.fired()) << "the destructor waited for the held download";
    EXPECT_EQ(fake->heldDownloads(archiveA), 0u);
    testing_support::pumpFor(700);
    EXPECT_EQ(finished, 0);
    for (const auto& name : cacheEntries())
        EXPECT_EQ(name.rfind(".tmp", 0), std::string::npos) << name;
    fake->release(archiveA);
}

TEST_F(Downloader, StartUpTouchesNoDiskAndNamesTheCacheFiles)
{
    auto ota = make(true, devicesManifest(), "", true);
    EXPECT_FALSE(std::filesystem::exists(cacheFolder()));
    EXPECT_EQ(ota->CachedArchiveFile().getFullPathName().toStdString(), cacheFolder() + "/archive.tar.gz");
    EXPECT_EQ(ota->CachedMd5File().getFullPathName().toStdString(), cacheFolder() + "/archive.md5");
}

TEST_F(Downloader, DefaultCacheIsThePrivateFolderInTheUsersCache)
{
    const testing_support::ScopedEnv cacheHome("XDG_CACHE_HOME", (temp.path() + "/xdg").c_str());
    FirmwareDataOTAOptions o;
    o.fetcher = fake.get();
    o.startThread = false;
    const FirmwareDataOTA ota(true, "", "", "", o);
    EXPECT_EQ(ota.CachedArchiveFile().getFullPathName().toStdString(),
              temp.path() + "/xdg/Kelm/Mixara App/firmware/archive.tar.gz");
}

} // namespace
} // namespace firmware_data_ota_tests
