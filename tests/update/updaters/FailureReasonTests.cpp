// Why a failed firmware run failed: one table over the ways runs of every
// family on the virtual HID backend's units end Failed, each reason what the
// user reads; the front object's own failures (no updater, no image, the
// download's); and the reasons' texts, each its own.
#include "update/updaters/GenericFirmwareUpdater.h"

#include "engine/UsbVendorIds.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/update/updaters/UpdaterTestSupport.h"
#include "tests/update/updaters/WirelessUpdateTestSupport.h"
#include "tools/OtaUnit.h"
#include "tools/UsbBootloaderUnit.h"
#include "tools/WirelessUpdateUnit.h"
#include "update/firmware/UpdateFailure.h"
#include "update/manifest/UpdateConstants.h"
#include "update/updaters/DefaultFirmwareUpdater.h"
#include "update/updaters/OtaFirmwareUpdater.h"
#include "update/updaters/PipitFirmwareUpdater.h"
#include "update/updaters/WirelessFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace failure_reason_tests {
namespace {

using namespace updater_test;
using State = FirmwareUpdater::State;
using Fault = hidsim::RequestReplyModel::Fault;
using Bootloader = hidsim::UsbBootloaderUnit;
using Wireless = hidsim::WirelessUpdateUnit;
using wireless_test::makeZip;
using wireless_test::ZipItem;

// The loop casts 1 up to updateFailureCount - 1, so it relies on the reasons being numbered
// without gaps and on none being 0. A reason added without a text, or with a text copied from
// another, fails here.
TEST(UpdateFailureTexts, EveryReasonHasASentenceOfItsOwnAndNoneHasNone)
{
    // A set's insert gives second as false for a text already held, which is how a sentence shared
    // by two reasons shows up.
    std::set<std::string> seen;
    EXPECT_STREQ(updateFailureText(UpdateFailure::none), "");
    for (int i = 1; i < updateFailureCount; ++i)
    {
        const std::string text = updateFailureText(UpdateFailure(i));
        EXPECT_FALSE(text.empty()) << i;
        EXPECT_TRUE(seen.insert(text).second) << text;
    }
    EXPECT_EQ(updateFailureNotice("Orca Alpha", UpdateFailure::noImage),
              "firmware update of Orca Alpha: no firmware image for this unit");
    // With no name the notice falls back to "a unit", and with none as the reason it gives a
    // general sentence, so it does not end in an empty text after the colon.
    EXPECT_EQ(updateFailureNotice("", UpdateFailure::none),
              "firmware update of a unit: the update stopped before it ended");
}

// One way a run fails: the unit plugged and faulted, the run started as the
// front object starts it and run to its end; the reason it must name.
struct Case
{
    const char* what;
    // The elaborated "class FailureReasons" declares the fixture ahead of its definition below, so
    // the table's type can stand before it.
    std::function<void(class FailureReasons&)> run;
    UpdateFailure expected;
};

// Carries the table's runs. A helper per family builds the unit, faults it before plugging, sets
// the target, prepares the image and hands the updater to finishRun, which leaves the outcome in
// reason. The helpers and reason are public because the lambdas in cases() call them from outside
// the class. A fatal assertion inside a helper returns from that helper alone, so reason then
// stays none and the test's comparison fails too.
class FailureReasons : public UpdaterBench
{
public:
    // A microphone with a bootloader (product 53/54) as the fault leaves it,
    // given image (none: nothing prepared).
    void bootloaderRun(const std::function<void(Bootloader&)>& fault, std::optional<Bytes> image = noise(1000),
                       Bootloader::Config config = {})
    {
        auto unit = std::make_shared<Bootloader>(config);
        if (fault)
            fault(*unit);
        // A unit that starts in its bootloader is listed under the bootloader's product id, others
        // under the normal one. The serial comes from the shared counter: BL-0 for the first unit,
        // BL-1 for the next.
        const int id = plug(config.startsInBootloader ? config.bootloaderProductId : config.normalProductId, unit,
                            "BL-" + std::to_string(serials++));
        auto updater = std::make_unique<DefaultFirmwareUpdater>(*table, thread, downloader());
        updater->targetId.set(id);
        if (image)
            updater->PrepareFirmwareFrom(id, imageStream(*image));
        finishRun(*updater);
    }

    // The over-the-air unit (product 35), given image.
    void otaRun(const std::function<void(hidsim::OtaUnit&)>& fault, Bytes image = noise(3000))
    {
        // Unlike the other helpers this one calls fault unchecked, so a case has to pass a
        // callable; an empty std::function would throw std::bad_function_call.
        auto unit = std::make_shared<hidsim::OtaUnit>();
        fault(*unit);
        const int id = plug(hidsim::OtaUnit::productId, unit, "OT-" + std::to_string(serials++));
        auto updater = std::make_unique<OtaFirmwareUpdater>(*table, thread, downloader());
        updater->targetId.set(id);
        updater->PrepareFirmwareFrom(id, imageStream(image));
        finishRun(*updater);
    }

    // A wireless unit of the product, its updater's image prepared as the
    // front object does it (the built-in archives the case added).
    void wirelessRun(std::uint16_t productId, const std::function<void(Wireless&)>& fault,
                     std::uint16_t release = 0x0100)
    {
        Wireless::Config config;
        config.productId = productId;
        config.releaseNumber = release;
        auto unit = std::make_shared<Wireless>(config);
        unit->expectImage(std::uint32_t(1536 * 2));
        if (fault)
            fault(*unit);
        // The release goes both into the unit's config and into its listing, so the two agree on
        // the version the updater may read.
        const int id = plug(productId, unit, "WL-" + std::to_string(serials++), release);
        // The factory picks the updater from the vendor and product ids, so the cases for products
        // 70 and 30 run whatever class it assigns them and don't name one.
        auto updater = makeFirmwareUpdaterFor(makerUsbVendorId, productId, *table, thread, downloader());
        ASSERT_NE(updater, nullptr);
        updater->targetId.set(id);
        updater->PrepareFirmware(id);
        // The limit is ten times the default of 400 slices. A run that hits it is still registered
        // and has posted no end, so the check on the ends fails and the test does not hang.
        finishRun(*updater, 4000);
    }

    // No unit model is plugged and no archive is added for either release the table passes. With
    // 0x0020 the expected reason is unitTooOld and with 0x0300 it is noImage, so the unit's age
    // must be reported ahead of the missing archive.
    void pipitRun(std::uint16_t release)
    {
        const int id = plug(ProductIds::pipitRx, nullptr, "PP-" + std::to_string(serials++), release);
        PipitFirmwareUpdater updater(*table, thread, downloader());
        updater.targetId.set(id);
        updater.PrepareFirmware(id);
        finishRun(updater);
    }

    // A built-in archive of its listed size holding the items.
    void addArchive(const std::string& name, const std::vector<ZipItem>& items)
    {
        const auto* row = findBuiltInImage(name);
        ASSERT_NE(row, nullptr) << name;
        // images.add receives a bare pointer and size, so the fixture owns the bytes. Holding them
        // through unique_ptr keeps each Bytes object where it is when the vector grows.
        archives.push_back(std::make_unique<Bytes>(makeZip(items, row->bytes)));
        ASSERT_TRUE(images.add(name, archives.back()->data(), archives.back()->size())) << name;
    }

    // Written by finishRun and cleared by the test before each case; none afterwards means the run
    // was not followed to its end.
    UpdateFailure reason = UpdateFailure::none;

private:
    // FlashTarget, then its slices, each followed by what it posted and the
    // clock moving by its pause; the one end must be Failed.
    void finishRun(FirmwareUpdater& updater, int maxSlices = 400)
    {
        // Following starts before FlashTarget, so an end reported during the start is recorded as
        // well.
        Ends ends;
        ends.follow(updater);
        updater.FlashTarget();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what starting the update posted";
        // FirmwareUpdater is not itself the slice client type, hence the cast across to it. A run
        // that fails while starting is no longer registered, so the loop below may make no slice
        // at all.
        auto* client = dynamic_cast<juce::TimeSliceClient*>(&updater);
        for (int i = 0; i < maxSlices && thread.contains(client); ++i)
            steppedSlice(*client);
        // Two rounds are pumped because a handler run in the first may post again, and the end
        // could be in that second batch.
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the slice's posts posted";
        // Comparing the whole list catches a run that reported no end as well as one that reported
        // Failed twice.
        EXPECT_EQ(ends.states, std::vector<State> { State::Failed });
        // Copied out here because the updater is destroyed when the calling helper returns.
        reason = updater.failureReason;
    }

    // Shared by the families, so that units plugged by successive cases of one test get different
    // serials.
    int serials = 0;
    std::vector<std::unique_ptr<Bytes>> archives;
};

// The rows, built on the first call and kept. An empty {} as the fault means a unit that behaves
// normally, so what fails there comes from the image, the archive or the release.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        // The USB bootloader updater.
        { "bootloader unit, nothing prepared", [](FailureReasons& f) { f.bootloaderRun({}, std::nullopt); },
          UpdateFailure::noImage },
        { "bootloader unit, a 37-byte image", [](FailureReasons& f) { f.bootloaderRun({}, noise(37)); },
          UpdateFailure::imageTooShort },
        { "bootloader refusing its information",
          [](FailureReasons& f) { f.bootloaderRun([](Bootloader& u) { u.addFault(Fault::negative().onlyFor('I')); }); },
          UpdateFailure::refused },
        { "bootloader silent to its information",
          [](FailureReasons& f) { f.bootloaderRun([](Bootloader& u) { u.addFault(Fault::drop().onlyFor('I')); }); },
          UpdateFailure::noAnswer },
        { "bootloader telling a block size of 0",
          [](FailureReasons& f) { f.bootloaderRun([](Bootloader& u) { u.setBlockSizeField(0); }); },
          UpdateFailure::badReply },
        { "a block refused",
          [](FailureReasons& f) { f.bootloaderRun([](Bootloader& u) { u.addFault(Fault::negative().onlyFor('P')); }); },
          UpdateFailure::refused },
        { "bootloader never showing up",
          [](FailureReasons& f) {
              // The unit stays away for 60000 ms after its restart. The slices move the simulated
              // clock, so the updater has to give up waiting within the slice limit, with no real
              // minute spent.
              Bootloader::Config c;
              c.restartOffMs = 60000;
              f.bootloaderRun({}, noise(1000), c);
          },
          UpdateFailure::notBack },
        { "an image of more blocks than 16 bits count",
          [](FailureReasons& f) {
              // At one byte a block, 70000 bytes need 70000 blocks, past the 65535 that 16 bits
              // can count.
              Bootloader::Config c;
              c.blockSizeField = 1;
              f.bootloaderRun({}, noise(70000), c);
          },
          UpdateFailure::imageTooLarge },
        // The over-the-air updater.
        { "over-the-air unit refusing the size four times",
          [](FailureReasons& f) { f.otaRun([](hidsim::OtaUnit& u) { u.addFault(Fault::negative(4).onlyFor('W')); }); },
          UpdateFailure::refused },
        { "over-the-air unit counting nothing",
          [](FailureReasons& f) {
              f.otaRun([](hidsim::OtaUnit& u) { u.setCountReply(hidsim::OtaUnit::CountReply::none); });
          },
          UpdateFailure::noAnswer },
        { "over-the-air unit never back",
          [](FailureReasons& f) { f.otaRun([](hidsim::OtaUnit& u) { u.setRestartOffMs(60000); }, noise(1024)); },
          UpdateFailure::notBack },
        // The wireless updaters.
        { "wireless unit without its archive", [](FailureReasons& f) { f.wirelessRun(70, {}); },
          UpdateFailure::noImage },
        { "wireless unit refusing its session",
          [](FailureReasons& f) {
              // The archive is there so that the run gets past preparation. The next row uses the
              // same one with a willing unit and expects imageIncomplete, so commandFailed here
              // shows that the session is opened before the missing image is noticed. The 100
              // refusals are meant to outlast the retries.
              f.addArchive("Minnow_1.47_ee7582e.zip", { { "readme.txt", noise(10), 0 } });
              f.wirelessRun(70, [](Wireless& u) { u.addFault(Fault::negative(100).onlyFor('O')); });
          },
          UpdateFailure::commandFailed },
        { "wireless archive without the unit's image",
          [](FailureReasons& f) {
              // Added again because the test empties the image table before each case.
              f.addArchive("Minnow_1.47_ee7582e.zip", { { "readme.txt", noise(10), 0 } });
              f.wirelessRun(70, {});
          },
          UpdateFailure::imageIncomplete },
        { "first-generation unit without the loader programs",
          [](FailureReasons& f) {
              // Again a readme alone, yet the expected reason differs from the previous row's: for
              // this unit the absent loader programs are reported, not the absent image.
              f.addArchive("Airlet2_2.50_ee7582e.zip", { { "readme.txt", noise(10), 0 } });
              f.wirelessRun(30, {}, 0x0250);
          },
          UpdateFailure::noLoader },
        // The smallest system's updater.
        { "kit unit below 0.3.0", [](FailureReasons& f) { f.pipitRun(0x0020); }, UpdateFailure::unitTooOld },
        { "kit unit without its archive", [](FailureReasons& f) { f.pipitRun(0x0300); }, UpdateFailure::noImage },
    };
    return all;
}

TEST_F(FailureReasons, EachWayARunFailsNamesItsReason)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE(c.what);
        // Cleared so that a helper which returns early cannot leave the previous case's reason to
        // be compared.
        reason = UpdateFailure::none;
        // An archive left from an earlier row would turn a "without its archive" row into a
        // different failure.
        images = {};
        c.run(*this);
        EXPECT_EQ(reason, c.expected);
        // These two checks guard the table itself: a row that expected none or stopped would pass
        // the comparison above and fail here.
        EXPECT_NE(reason, UpdateFailure::none);
        EXPECT_NE(reason, UpdateFailure::stopped); // each names its cause
    }
}

TEST_F(FailureReasons, ASucceededRunNamesNone)
{
    Bootloader::Config c;
    c.blockSizeField = 256;
    auto unit = std::make_shared<Bootloader>(c);
    const int id = plug(53, unit, "BL-OK");
    DefaultFirmwareUpdater updater(*table, thread, downloader());
    Ends ends;
    ends.follow(updater);
    updater.targetId.set(id);
    // A failure first: the next run starts from a clean slate.
    updater.FlashTarget();
    runWhileRegistered(updater);
    ASSERT_EQ(updater.failureReason, UpdateFailure::noImage);
    // The second run goes through the same order as bootloaderRun: target, image, start. The same
    // updater object is reused, so a reason left over from the first run would show at the end.
    updater.targetId.set(id);
    updater.PrepareFirmwareFrom(id, imageStream(noise(1000)));
    updater.FlashTarget();
    runWhileRegistered(updater);
    EXPECT_EQ(ends.states, (std::vector<State> { State::Failed, State::Succeeded }));
    EXPECT_EQ(updater.failureReason, UpdateFailure::none);
}

// --- the front object and the downloader --------------------------------------

const char* const manifestWithFiles = R"({"sablefinch-manifest": {"main-version": {"update-version": "9.0.0",
    "firmware-URL": "files.test/sablefinch/fw.bin", "firmware-md5": "files.test/sablefinch/fw.md5"}}})";
// Announces the same version as the other manifest but gives no addresses, so there is an update
// and nothing to fetch for it.
const char* const manifestWithoutFiles = R"({"sablefinch-manifest": {"main-version": {"update-version": "9.0.0"}}})";
// The manifest writes its addresses without a scheme while the fake fetcher is given full https
// ones, so the downloader has to add the scheme for a response to match.
const std::string md5Address = "https://files.test/sablefinch/fw.md5";
const std::string archiveAddress = "https://files.test/sablefinch/fw.bin";

// Drives the front object together with its downloader, both without threads, so the test makes
// their slices itself. Member order matters: destruction runs backwards, so link goes first, then
// front, then the serverData it refers to, and the cache folder last.
class FrontReasons : public UpdaterBench
{
protected:
    // The front object over a downloader that may fetch product 34's files
    // (with files: the manifest names both).
    GenericFirmwareUpdater& makeFront(bool files = true)
    {
        FirmwareDataOTAOptions options;
        options.fetcher = &fetcher;
        options.clock = &clock;
        options.images = &images;
        options.cacheFolder = cache.path() + "/firmware";
        options.startThread = false;
        const char* manifest = files ? manifestWithFiles : manifestWithoutFiles;
        front.reset(); // before the downloader it listens to
        serverData = std::make_unique<FirmwareDataOTA>(true, juce::String(manifest), "", "", options);
        GenericFirmwareUpdaterOptions frontOptions;
        frontOptions.startThread = false;
        front = std::make_unique<GenericFirmwareUpdater>(*serverData, *table, frontOptions);
        // Assigning the scoped connection drops the one to the previous front. The states still
        // land in the same ends list, which a test making several fronts has to clear.
        link = front->finished.connect([this](State s) { ends.push_back(s); });
        return *front;
    }

    // The download's slices to its end (its transfers awaited in real time),
    // then the slices of any run it started.
    void runDownloadAndRun()
    {
        const auto deadline = std::chrono::steady_clock::now()
                              + std::chrono::milliseconds(testing_support::boundedWaitMs(20000));
        // Skipped when the downloader is already idle, as with nothing to fetch. If the real-time
        // deadline passes first, the loop just ends and the caller's check of the ends tells.
        while (serverData->state() != FirmwareDataOTA::Idle && std::chrono::steady_clock::now() < deadline)
        {
            const auto before = serverData->state();
            const int ms = serverData->useTimeSlice();
            // An unchanged state means a transfer is still under way: that is waited out in real
            // milliseconds and leaves the simulated clock alone. A change of state moves the clock
            // by the pause the slice asked for.
            if (serverData->state() == before)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else
                clock.advance(ms);
        }
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(testing_support::pumpPosted()) << "the updater's end notices";
        for (int i = 0; i < 200; ++i)
        {
            // Looked up anew each round, since pumping the posts may end the run and leave no
            // current updater.
            auto* current = dynamic_cast<juce::TimeSliceClient*>(front->currentUpdater());
            if (current == nullptr || !front->updaterThread().contains(current))
                break;
            // A JUCE slice client returns a negative number to be removed from its thread; the
            // clamp keeps that from turning the clock back.
            clock.advance(std::max(current->useTimeSlice(), 0));
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
        }
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(testing_support::pumpPosted()) << "the updater's end notices";
    }

    testing_support::TempFolder cache;
    std::unique_ptr<FirmwareDataOTA> serverData;
    std::unique_ptr<GenericFirmwareUpdater> front;
    std::vector<State> ends;
    sigslot::scoped_connection link;
};

TEST_F(FrontReasons, TheFrontNamesWhatKeepsARunFromItsUnitOrImage)
{
    auto& f = makeFront();
    // Known to the device table, served by no updater.
    const int other = plug(3, nullptr, "NO-1");
    EXPECT_EQ(f.imageProblemFor(other), UpdateFailure::noUpdater);
    f.targetId.set(other);
    f.FlashTarget();
    // Nothing is pumped between FlashTarget and this check, so the front has to report this
    // failure from within the call.
    EXPECT_EQ(ends, std::vector<State> { State::Failed });
    EXPECT_EQ(f.failureReason, UpdateFailure::noUpdater);
    // Product 53 does have an updater, as the bootloader runs show, so what is missing here is the
    // unit itself and the reason differs from noUpdater.
    EXPECT_EQ(f.imageProblemFor(idOf(53, "NOT-PLUGGED")), UpdateFailure::notListed);
}

TEST_F(FrontReasons, ADownloadThatFailsNamesItsOwnReason)
{
    struct DownloadCase
    {
        const char* what;
        std::function<void(FakeHttpsFetcher&)> serve;
        bool files;
        UpdateFailure expected;
    };
    const DownloadCase downloads[] = {
        { "MD5 file missing", [](FakeHttpsFetcher& f) { f.respond(md5Address, 404, "none"); }, true,
          UpdateFailure::downloadFailed },
        { "archive of another digest",
          [](FakeHttpsFetcher& f) {
              // 32 hex digits have the form of an MD5, so the text passes as a digest and the run
              // fails at comparing it with that of the body "firmware".
              f.respond(md5Address, 200, std::string(32, 'a'));
              f.respond(archiveAddress, 200, "firmware");
          },
          true, UpdateFailure::checksum },
        { "manifest naming no files", [](FakeHttpsFetcher&) {}, false, UpdateFailure::noServerFiles },
    };
    int n = 0;
    for (const auto& c : downloads)
    {
        SCOPED_TRACE(c.what);
        ends.clear();
        c.serve(fetcher);
        auto& f = makeFront(c.files);
        const int id = plug(34, nullptr, "SF-" + std::to_string(n++));
        // Before the attempt, an image the manifest can supply counts as no problem, while a
        // manifest without files gives noImage. The attempt itself then names the closer cause,
        // noServerFiles.
        EXPECT_EQ(f.imageProblemFor(id), c.files ? UpdateFailure::none : UpdateFailure::noImage);
        // As the window's retry: the target, then its start, at once.
        f.targetId.set(id);
        f.FlashTarget();
        runDownloadAndRun();
        EXPECT_EQ(ends, std::vector<State> { State::Failed }) << "one report an attempt";
        EXPECT_EQ(f.failureReason, c.expected);
        // No run began without the image: the unit heard nothing.
        EXPECT_TRUE(writes(Bootloader::commandReport).empty());
    }
}

} // namespace
} // namespace failure_reason_tests
