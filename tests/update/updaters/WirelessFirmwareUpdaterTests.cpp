// The wireless firmware updater and its models on simulated wireless units,
// each built as the front object builds it (by vendor and product id). The
// updater's thread is never started: each test runs the slices itself and
// steps the clock by what they answer, so every time-out takes no real time.
// Archives are zips made in-process at the sizes of the built-in image table.
#include "update/updaters/WirelessFirmwareUpdater.h"

#include "engine/UsbVendorIds.h"
#include "platform/storage/Md5.h"
#include "tests/support/TempFolder.h"
#include "tests/update/firmware/FirmwareDataOTATestSupport.h"
#include "tests/update/firmware/IntelHexLineCases.h"
#include "tests/update/updaters/UpdaterTestSupport.h"
#include "tests/update/updaters/WirelessUpdateTestSupport.h"
#include "tools/WirelessUpdateUnit.h"
#include "update/manifest/UpdateConstants.h"
#include "update/updaters/GenericFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace wireless_firmware_updater_tests {
namespace {

using namespace updater_test;
using testing_support::TempFolder;
using wireless_test::intelHex;
using wireless_test::makeZip;
using wireless_test::ZipItem;
using State = FirmwareUpdater::State;
using Step = WirelessFirmwareUpdater::Step;
using Unit = hidsim::WirelessUpdateUnit;
using Flash = Unit::Flash;
using Fault = hidsim::RequestReplyModel::Fault;
using ImageFault = Unit::ImageFault;

// The serial that start() gives its unit. A device id is made from vendor, product and serial, so
// a unit that returns under another product id can still be looked up as idOf(newProduct, serial).
constexpr const char* serial = "WL-1";

// Two runs of a radio image, the second on a page of its own.
struct RadioImage
{
    // The 3000 bytes from 0x1000 end at 0x1BB8, inside the page that runs to 0x1C00; the 2000
    // bytes from 0x8000 end at 0x87D0, inside the page to 0x8800. Both runs therefore leave a page
    // tail that expectRadioImage can examine.
    Bytes low = noise(3000, 11);
    Bytes high = noise(2000, 12);
    static constexpr std::uint32_t lowAt = 0x1000;
    static constexpr std::uint32_t highAt = 0x8000;
    // The first run is written without an end record and the second with one, so the joined text
    // is a single image with one end at its close.
    std::string hex() const { return intelHex(low, lowAt, false) + intelHex(high, highAt); }
};

std::string text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes bytesOf(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Fixture that carries one simulated unit through update jobs. start() plugs the unit and build()
// puts an updater on it; flashAndRun() prepares the image, whose imageReady starts the job, and
// runs slices until the updater has left the thread. Results are read from three places: the
// backend's output log, the unit's own records and the signals collected in ends. Helpers that use
// ASSERT_ return from themselves on failure, not from the test that called them.
class WirelessUpdaterTest : public UpdaterBench
{
protected:
    // Drops the updater while the connections, the archives and the bench's table and thread all
    // still exist. By member order alone, ends and links would be destroyed before it.
    ~WirelessUpdaterTest() override { updater.reset(); }

    // A built-in archive of the listed size holding the items.
    void addArchive(const std::string& name, const std::vector<ZipItem>& items)
    {
        // The size comes from the built-in image table, so the name has to be listed there;
        // makeZip is asked for an archive of exactly that many bytes, whatever the items take.
        const auto* row = findBuiltInImage(name);
        ASSERT_NE(row, nullptr) << name;
        auto zip = makeZip(items, row->bytes);
        ASSERT_EQ(zip.size(), row->bytes) << name;
        // The image table is handed a bare pointer to these bytes, so the fixture keeps the
        // archive alive for as long as its row is in use.
        archives.push_back(std::make_unique<Bytes>(std::move(zip)));
        ASSERT_TRUE(images.add(name, archives.back()->data(), archives.back()->size())) << name;
    }

    // The Minnow archive under the maker's entry names.
    void addMinnowArchive(const Bytes& mainRx, const Bytes& mainTx = noise(1536 * 2, 21))
    {
        // The two radio entries hold different images, as do the two main entries. An updater that
        // picked the other role's entry would leave contents that the tests' comparisons reject.
        addArchive("Minnow_1.47_ee7582e.zip", { { "airlet2.5_nordic_tx_0.26_a0a1f06.hex", bytesOf(radioTx.hex()), 6 },
                                                { "airlet2.5_nordic_rx_0.26_a0a1f06.hex", bytesOf(radio.hex()), 6 },
                                                { "minnow_rx_1.47_ee7582e_ota.bin", mainRx, 6 },
                                                { "minnow_tx_1.47_ee7582e_ota.bin", mainTx, 0 } });
    }

    void addRamPrograms()
    {
        // The references point into vectors that the bench holds by unique_ptr and that fresh()
        // leaves alone, so both pointers stay valid for the whole test. A call after fresh() adds
        // new copies and moves the pointers to them.
        stub = &addBuiltIn(wirelessStartStubName, 76, 31);
        flashLoader = &addBuiltIn(wirelessDspFlashLoaderName, 9872, 32);
    }

    // Between the rows of a table: no updater, archive or unit left.
    void fresh()
    {
        // The updater goes first, before the archives and the unit it may be working with;
        // wireless points into it and is cleared with it.
        updater.reset();
        wireless = nullptr;
        // The table is emptied in place. The downloader holds its address and is kept between
        // rows, so it sees the next row's archives. Emptying comes before archives.clear(), which
        // frees the bytes the table's rows point to.
        images = {};
        archives.clear();
        // Nothing has been plugged yet when the first row of a table gets here.
        if (handle)
            backend.unplug(handle);
        // Lets the device table notice the unplugging before the next row plugs a unit, often with
        // the same serial.
        table->Refresh();
        backend.clearOutputLog();
    }

    // Plugs a unit of the product expecting an image of mainBytes and
    // builds its updater as the front object would.
    void start(std::uint16_t productId, std::size_t mainBytes, Unit::Config config = {}, std::uint16_t release = 0x0100)
    {
        // The product and release arguments replace whatever the passed config holds; its other
        // settings reach the unit unchanged.
        config.productId = productId;
        config.releaseNumber = release;
        unit = std::make_shared<Unit>(config);
        // A known image is active before the job, so a test can tell a unit left as it was
        // (oldImage) from an updated one.
        unit->setActiveImage(oldImage);
        unit->expectImage(std::uint32_t(mainBytes));
        // plug() also stores the unit's handle and refreshes the device table. build() depends on
        // the refresh, since it looks the new id up there.
        deviceId = plug(productId, unit, serial, release);
        build(downloader());
    }

    // startsJobs: imageReady starts the job, as the front object makes it.
    void build(FirmwareDataOTA& data, bool startsJobs = true)
    {
        // The vendor and product are read back from the device table, so deviceId must name a unit
        // that the table already lists.
        const auto record = table->GetDeviceInfo(deviceId);
        ASSERT_TRUE(record.has_value());
        updater = makeFirmwareUpdaterFor(record->vendorId, record->productId, *table, thread, data);
        wireless = dynamic_cast<WirelessFirmwareUpdater*>(updater.get());
        ASSERT_NE(wireless, nullptr);
        // The reports of an earlier updater are dropped here, but endedAt keeps its entries.
        // Ends::follow captures the address of ends, so the clearing has to come before the
        // connection.
        ends = {};
        ends.follow(*updater);
        links.clear();
        // Notes the bench clock's time at each end, which the time-out tests compare with the time
        // of a write or of a resume.
        links.emplace_back(updater->finished.connect([this](State) { endedAt.push_back(now()); }));
        if (startsJobs)
            links.emplace_back(updater->imageReady.connect([this] { updater->FlashTarget(); }));
        // Set last, so that the listeners are connected before anything the new target sets off.
        // On a downloader with an offer for the product, this change begins the download.
        updater->targetId.set(deviceId);
    }

    // PrepareFirmware (whose imageReady starts the job), then the job's slices.
    std::vector<State> flashAndRun()
    {
        flashedAt = now();
        updater->PrepareFirmware(deviceId);
        EXPECT_TRUE(testing_support::pumpPosted()) << "what starting the update posted";
        runJob();
        // The states gathered since build(), not those of this run alone: a second successful run
        // on the same updater returns two Succeeded.
        return ends.states;
    }

    // One slice as the thread would run it, its pause stepped.
    int step() { return steppedSlice(*wireless); }

    // Ends when the updater has left the thread. Running out of slices is not reported here; it
    // shows in the caller's checks, as no end state has been recorded then.
    void runJob(int maxSlices = 1000)
    {
        for (int i = 0; i < maxSlices && thread.contains(wireless); ++i)
            step();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the slice's posts posted";
    }

    // Slices until the job is at the step (true) or has ended.
    bool runUntilStep(Step target, int maxSlices = 1000)
    {
        for (int i = 0; i < maxSlices && thread.contains(wireless); ++i)
        {
            // Looked at before the slice runs, so on true the target step has been entered but its
            // next slice is still to come. Tests use that point to pause the job or inspect it.
            if (wireless->currentStage() == target)
                return true;
            step();
        }
        // Covers a step that was reached by the very last slice allowed, and a job that left the
        // thread.
        return wireless->currentStage() == target;
    }

    // The update-channel commands that reached the unit, a letter each.
    std::string commands() const
    {
        // Goes by handle, so writes to other plugged units are left out, and a test that plugs a
        // second unit must put the handle back. The log runs on over several jobs unless it is
        // cleared.
        std::string out;
        for (const auto& r : backend.outputLog())
            if (r.unit == handle && r.reportId == 1 && r.accepted && !r.bytes.empty())
                out += char(r.bytes[0]);
        return out;
    }
    // Counts in commands(), so the same filter applies: accepted writes on report 1 to the unit in
    // handle.
    std::size_t sent(char command) const
    {
        const auto all = commands();
        return std::size_t(std::count(all.begin(), all.end(), command));
    }
    // Taken from the unit's own record of its loader, which clearing the backend's output log does
    // not empty.
    std::string loaderCommands() const
    {
        std::string out;
        for (const auto& r : unit->loaderCommands())
            if (!r.empty())
                out += char(r[0]);
        return out;
    }

    // The radio flash holds the image, the rest of each touched page erased.
    void expectRadioImage(const RadioImage& image) const
    {
        // Checks both runs and the fill behind them, which shows that the whole page was erased
        // and that nothing was written past the data.
        for (const auto& [at, bytes] : { std::pair(image.lowAt, image.low), std::pair(image.highAt, image.high) })
        {
            EXPECT_EQ(unit->flashRange(Flash::radio, at, std::uint32_t(bytes.size())), bytes);
            const std::uint32_t end = at + std::uint32_t(bytes.size());
            // Rounds the end up to a multiple of 256. For the low run 7096 becomes 7351 / 256 *
            // 256 = 7168, so 72 bytes must read 0xFF. An end already on a page boundary stays put
            // and leaves nothing to compare.
            const std::uint32_t pageEnd = (end + 255) / 256 * 256;
            EXPECT_EQ(unit->flashRange(Flash::radio, end, pageEnd - end), Bytes(pageEnd - end, 0xFF));
        }
    }

    // The job ended once, cleanly.
    void expectEndedOnce(State state) const
    {
        // Compares the whole list, so a second finished signal fails the check just as a wrong
        // state does.
        EXPECT_EQ(ends.states, std::vector<State> { state });
        // The target is cleared on success and on failure alike, which is why a test that runs a
        // second job sets targetId again first.
        EXPECT_EQ(updater->targetId.get(), -1);
        // A failed job ends at 1.0 as well, so the progress does not tell the two results apart;
        // the state does.
        EXPECT_EQ(updater->progress.get(), 1.0);
        // Neither an open handle on the unit nor a registration with the thread may outlive the
        // job.
        EXPECT_EQ(backend.openCount(handle), 0u);
        EXPECT_FALSE(thread.contains(wireless));
    }

    // Archives give this image to the role under test and radioTx to the other role, except where
    // a test runs both roles.
    RadioImage radio;
    RadioImage radioTx { noise(1000, 13), noise(600, 14) };
    // What the unit runs before a job. Its 4000 bytes differ from every image the tests send.
    const Bytes oldImage = noise(4000, 3);
    std::vector<std::unique_ptr<Bytes>> archives;
    // Set by addRamPrograms() and null in tests that do not call it; the bytes belong to the
    // bench.
    const Bytes* stub = nullptr;
    const Bytes* flashLoader = nullptr;
    // Shared with the backend, so the unit's flash and records can still be read after it has been
    // unplugged or has restarted.
    std::shared_ptr<Unit> unit;
    // The id at the time of plugging. It is not updated when a unit comes back under another
    // product id; the updater's unitId() follows that change.
    int deviceId = -1;
    std::unique_ptr<FirmwareUpdater> updater;
    // The same object as updater, seen as its concrete type and not owned. It is valid until
    // updater is reset or rebuilt.
    WirelessFirmwareUpdater* wireless = nullptr;
    Ends ends;
    std::vector<sigslot::scoped_connection> links;
    // One entry for each finished signal over the whole test. Neither build() nor fresh() clears
    // it, so tests check its size before they read the first entry.
    std::vector<std::int64_t> endedAt;
    std::int64_t flashedAt = 0;
};

// --- one pass -------------------------------------------------------------

TEST_F(WirelessUpdaterTest, MinnowReceiverTakesItsRadioAndMainImagesInOnePass)
{
    const Bytes main = noise(3 * 1536 + 100, 5); // a tail shorter than a chunk
    addMinnowArchive(main);
    start(70, main.size());

    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
    expectEndedOnce(State::Succeeded);
    expectRadioImage(radio);
    EXPECT_EQ(unit->activeImage(), main);
    // The image is 3 * 1536 + 100 = 4708 bytes. The last chunk is not a short one: it starts at
    // 4708 - 1536 = 3172 and sends again 1436 bytes that the third chunk already carried.
    EXPECT_EQ(unit->chunkOffsets(), (std::vector<std::uint32_t> { 0, 1536, 3072, std::uint32_t(main.size() - 1536) }));
    EXPECT_EQ(commands(), "OhZ7YR");
    EXPECT_EQ(writes(1, 'O').at(0).bytes[1], 1) << "'O' carries 1";
    // Checked, found different, erased, written and checked segment by segment.
    EXPECT_EQ(loaderCommands(), "ANNANA");
    // One erase serves both radio segments. A second one between them would wipe the first segment
    // after it had been verified.
    EXPECT_EQ(unit->eraseCount(), 1);
    EXPECT_EQ(updater->message.get(), "RX");
    for (const auto& chunk : writes(7))
        EXPECT_EQ(chunk.bytes.size(), 1536u);
}

TEST_F(WirelessUpdaterTest, OnePassReportsTheProgressOfEachStage)
{
    const Bytes main = noise(3 * 1536 + 100, 5);
    addMinnowArchive(main);
    start(70, main.size());
    // Connected after start() and before the job, so the list begins with the job's first value.
    // The radio image ends at 0.75, and the remaining 0.25 is shared by the four chunks of 4708
    // bytes, which gives steps of 0.0625.
    Values<double> progress;
    progress.follow(updater->progress);

    ASSERT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
    // Radio segments in quarters of their share, the radio image's end, four
    // chunks of the main image, the pause before '7', the end.
    EXPECT_EQ(progress.seen, (std::vector<double> { 0.125, 0.25, 0.75, 0.8125, 0.875, 0.9375, 1.0, -1.0, 1.0 }));
}

TEST_F(WirelessUpdaterTest, SecondJobChecksItsImagesWritesNothingAndResumesTheMainImage)
{
    const Bytes main = noise(4 * 1536, 5);
    addMinnowArchive(main);
    start(70, main.size());
    ASSERT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });

    // The log and the chunk record are emptied so that the checks below see the second job alone;
    // the unit's flash keeps what the first job wrote.
    backend.clearOutputLog();
    unit->clearChunkOffsets();
    // The unit reports that it already holds 3072 of the 6144 bytes, so of the four chunks those
    // at 3072 and 4608 remain.
    unit->setResumeOffset(2 * 1536);
    clock.advance(1000); // the unit's restart after the job
    // The first job's end set the target to -1, so it has to name the unit again before the next
    // job.
    updater->targetId.set(deviceId);
    EXPECT_EQ(flashAndRun(), (std::vector<State> { State::Succeeded, State::Succeeded }));

    for (const auto& r : writes(3))
        EXPECT_EQ(r.bytes[0], 'A') << "only checks, no write";
    // One check for each of the two radio segments. Both match, so neither the erase nor a write
    // follows.
    EXPECT_EQ(writes(3).size(), 2u);
    EXPECT_TRUE(writes(5).empty());
    EXPECT_EQ(unit->chunkOffsets(), (std::vector<std::uint32_t> { 2 * 1536, 3 * 1536 }));
    expectRadioImage(radio);
}

TEST_F(WirelessUpdaterTest, TheTransfersEndCodeDecides)
{
    struct Case
    {
        // The byte with which the unit ends the image transfer; three of the four codes tried here
        // count as success.
        std::uint8_t code;
        State result;
    };
    for (const Case c : { Case { 'D', State::Succeeded }, Case { 'O', State::Succeeded },
                          Case { 'R', State::Succeeded }, Case { 'X', State::Failed } })
    {
        SCOPED_TRACE(std::string(1, char(c.code)));
        fresh();
        const Bytes main = noise(2 * 1536, 6);
        addMinnowArchive(main);
        start(70, main.size());
        unit->setImageFault({ ImageFault::Kind::endCode, 0, c.code });
        unit->setResumeOffset(0);

        EXPECT_EQ(flashAndRun(), std::vector<State> { c.result });
        // A failed transfer counts: six attempts, then the pass fails.
        EXPECT_EQ(sent('O'), c.result == State::Failed ? 6u : 1u);
        // 'Z' goes out after a good end code and is withheld when all attempts failed, so a failed
        // transfer is not followed by a commit.
        EXPECT_EQ(writes(1, 'Z').size(), c.result == State::Failed ? 0u : 1u);
    }
}

TEST_F(WirelessUpdaterTest, UnitAskingBeyondTheImageOrForeverForTheSameChunkFails)
{
    struct Case
    {
        const char* name;
        ImageFault fault;
        // How many chunk offsets the unit records before the updater gives the attempt up. For the
        // repeated offset this is the limit itself, 2 * 3 = 6.
        std::size_t chunksPerAttempt;
    };
    // 3 chunks make an image: at most twice that many per attempt.
    const Case cases[] = {
        { "an offset past the end", { ImageFault::Kind::offsetBeyond, 0 }, 1 },
        { "the same offset again and again", { ImageFault::Kind::repeatOffset, 1 }, 6 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fresh();
        const Bytes main = noise(3 * 1536, 7);
        addMinnowArchive(main);
        start(70, main.size());
        unit->setImageFault(c.fault);
        unit->setResumeOffset(0);

        EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
        // Six attempts are made, so the records add up to 6 for the offset past the end and to 36
        // for the repeated one. Without the limit the second case would go on for as long as the
        // unit kept asking.
        EXPECT_EQ(unit->chunkOffsets().size(), 6 * c.chunksPerAttempt);
        EXPECT_TRUE(writes(1, 'Z').empty());
        // The unit goes on running its old image, because the 'Z' was not sent.
        EXPECT_EQ(unit->activeImage(), oldImage);
    }
}

TEST_F(WirelessUpdaterTest, MainImageShorterThanAChunkSendsNoChunk)
{
    // A last chunk is placed at the image's size minus 1536, which for 1000 bytes would lie below
    // zero. No chunk is sent, and the job still goes on to 'Z' and ends as Succeeded.
    const Bytes main = noise(1000, 8);
    addMinnowArchive(main);
    start(70, main.size());
    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
    EXPECT_TRUE(writes(7).empty());
    EXPECT_EQ(writes(1, 'Z').size(), 1u);
}

TEST_F(WirelessUpdaterTest, SixthFailureEndsThePassAndEachFailureResetsTheUnit)
{
    const Bytes main = noise(1536, 9);
    addMinnowArchive(main);
    start(70, main.size());
    // The unit takes 'O' but does not answer it, so each attempt ends by time-out.
    unit->setSilent('O');

    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
    expectEndedOnce(State::Failed);
    // Six pairs: each unanswered 'O' is followed by an 'R' before the next attempt opens. An image
    // refused after a good opening gives another pattern, with a single 'R' at the very end.
    EXPECT_EQ(commands(), "OROROROROROR");
    EXPECT_EQ(unit->activeImage(), oldImage);
}

TEST_F(WirelessUpdaterTest, PauseInAwaitRestartGivesTheUnitAFreshTimeOut)
{
    const Bytes main = noise(1536, 9);
    addMinnowArchive(main);
    start(70, main.size());
    unit->setUnplugAfter(Unit::UnplugPoint { 1, 'Y' }); // not back from its restart
    // Started by hand instead of through flashAndRun(), which would run the job to its end and
    // leave no point at which to pause it.
    updater->PrepareFirmware(deviceId);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what starting the update posted";
    ASSERT_TRUE(runUntilStep(Step::AwaitRestart));

    updater->paused.set(true);
    const std::int64_t pausedAt = now();
    // 30 seconds is well past the 18.5 seconds allowed below, so a time-out that kept running
    // during the pause would have ended the job here. The loop relies on a paused slice still
    // answering a pause above zero, since the clock moves by that alone.
    while (now() - pausedAt < 30000)
        step();
    EXPECT_TRUE(ends.states.empty()) << "no time-out while paused";
    updater->paused.set(false);
    const std::int64_t resumedAt = now();
    runJob();

    expectEndedOnce(State::Failed);
    ASSERT_EQ(endedAt.size(), 1u);
    // Measured from the resume and not from the restart: the unit gets the whole waiting time
    // again, not what was left of it when the pause began.
    EXPECT_GE(endedAt[0] - resumedAt, 16500);
    EXPECT_LE(endedAt[0] - resumedAt, 18500);
}

// --- archive content --------------------------------------------------------

TEST_F(WirelessUpdaterTest, DamagedRadioImageIsRefusedBeforeAnyErase)
{
    const Bytes main = noise(1536, 10);
    std::string badChecksum = radio.hex();
    // The character before the first line break is the last digit of that record's checksum. This
    // needs lines that end in '\n' alone; with '\r' in front, the '\r' would be changed and the
    // checksum would stay right.
    badChecksum[badChecksum.find('\n') - 1] ^= 1; // the first record's checksum
    // All the data records are present and valid; the missing end record is the sole reason to
    // refuse this text.
    const std::string noEnd = intelHex(radio.low, radio.lowAt, false);
    // Zeros past the cap of an image text, deflated to little.
    const Bytes zeros(std::size_t(maxImageTextBytes) + 1, '0');
    struct Case
    {
        const char* name;
        Bytes hex;
    };
    for (const Case& c : { Case { "a record with a wrong checksum", bytesOf(badChecksum) },
                           Case { "no end record", bytesOf(noEnd) }, Case { "a text past the cap", zeros } })
    {
        SCOPED_TRACE(c.name);
        fresh();
        addArchive("Minnow_1.47_ee7582e.zip",
                   { { "airlet2.5_nordic_rx_0.26_a0a1f06.hex", c.hex, 9 }, { "minnow_rx_1_ota.bin", main, 0 } });
        start(70, main.size());

        EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
        EXPECT_EQ(unit->eraseCount(), 0);
        EXPECT_TRUE(writes(3).empty()) << "nothing checked, erased or written";
        EXPECT_EQ(commands(), "OOOOOOR") << "each refusal counts and reopens the session";
        EXPECT_TRUE(writes(7).empty());
    }
}

TEST_F(WirelessUpdaterTest, RadioImageWithALineThatIsNotARecordIsRefusedBeforeAnyErase)
{
    const Bytes main = noise(1536, 10);
    // Each case is the good image's text with a variation in its lines, and refusedLine tells
    // whether it must be refused.
    for (const auto& c : intelhex_cases::lineCases(radio.hex()))
    {
        SCOPED_TRACE(c.name);
        fresh();
        addArchive("Minnow_1.47_ee7582e.zip", { { "airlet2.5_nordic_rx_0.26_a0a1f06.hex", bytesOf(c.text), 9 },
                                                { "minnow_rx_1_ota.bin", main, 0 } });
        start(70, main.size());
        // Zero marks a text that is still a valid image. Such a case must succeed and leave
        // exactly the same flash contents as the plain text.
        if (c.refusedLine == 0)
        {
            EXPECT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
            expectRadioImage(radio);
            continue;
        }
        EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
        EXPECT_EQ(unit->eraseCount(), 0);
        EXPECT_TRUE(writes(3).empty()) << "nothing checked, erased or written";
        EXPECT_EQ(commands(), "OOOOOOR") << "each refusal counts and reopens the session";
        EXPECT_TRUE(writes(7).empty());
    }
}

TEST_F(WirelessUpdaterTest, SegmentThatNeverVerifiesAfterWritingCounts)
{
    const Bytes main = noise(1536, 10);
    addMinnowArchive(main);
    start(70, main.size());
    // 1000 wrong answers outlast the job: an attempt asks for two checks, one before writing and
    // one after, which makes 12 over six attempts.
    unit->setWrongChecksums('A', 1000);

    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
    // Each attempt: the check, the erase, one segment written and checked.
    EXPECT_EQ(sent('O'), 6u);
    // Each attempt starts the radio image over with an erase of its own, and the main image is not
    // begun until the radio image has verified.
    EXPECT_EQ(unit->eraseCount(), 6);
    EXPECT_TRUE(writes(7).empty());
}

TEST_F(WirelessUpdaterTest, MainEntryInflatingPastTheCapIsRefusedUnsent)
{
    // One byte over the limit. Zeros deflate to very little, so the zip still fits the size listed
    // for the archive, and the excess appears on inflating.
    const Bytes zeros(std::size_t(WirelessFirmwareUpdater::maxEntryBytes) + 1, 0);
    addArchive("Minnow_1.47_ee7582e.zip", { { "minnow_rx_1.47_ota.bin", zeros, 9 } });
    // The unit is told to expect this same length, so a mismatch of sizes cannot be the reason for
    // the refusal.
    start(70, zeros.size());
    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
    EXPECT_TRUE(writes(7).empty());
    EXPECT_EQ(sent('O'), 6u);
}

TEST_F(WirelessUpdaterTest, ArchiveWithoutTheImagesOrNoArchiveAtAllFails)
{
    struct Case
    {
        const char* name;
        std::optional<std::vector<ZipItem>> items; // none: bytes that are no zip
        // The number of 'O' commands expected. An archive with too many entries is turned down
        // before the unit is opened at all; in the other two cases each of the six attempts opens
        // the unit.
        std::size_t opens;
    };
    const Case cases[] = {
        { "an archive holding no image", std::vector<ZipItem> {}, 6 },
        { "bytes that are no zip", std::nullopt, 6 },
        { "too many entries",
          [] {
              // One entry more than allowed, and the names have the form of a usable main image.
              // The count is therefore what refuses the archive, not a missing entry.
              std::vector<ZipItem> many;
              for (int i = 0; i < WirelessFirmwareUpdater::maxArchiveEntries + 1; ++i)
                  many.push_back({ "minnow_rx_" + std::to_string(i) + "_ota.bin", { std::uint8_t(i) } });
              return many;
          }(),
          0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.items)
            addArchive("Minnow_1.47_ee7582e.zip", *c.items);
        else
            addBuiltIn("Minnow_1.47_ee7582e.zip", 1058943, 44);
        start(70, 1536);

        EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
        EXPECT_EQ(sent('O'), c.opens);
        EXPECT_TRUE(writes(3).empty());
        EXPECT_TRUE(writes(7).empty());
    }
}

TEST_F(WirelessUpdaterTest, EntryNamesAreOnlyMatchedNeverUsedAsPaths)
{
    const Bytes main = noise(2 * 1536, 12);
    addArchive("Minnow_1.47_ee7582e.zip",
               { { "../../airlet2.5_nordic_rx.hex", bytesOf(radio.hex()) }, { "/tmp/../minnow_rx_ota.bin", main } });
    TempFolder scratch;
    const auto before = juce::File::getCurrentWorkingDirectory();
    // The working directory is moved into an empty folder, so a file created under a relative
    // entry name would show up in or around it.
    ASSERT_TRUE(juce::File(scratch.path()).setAsCurrentWorkingDirectory());
    start(70, main.size());
    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
    // Put back before the results are checked. A failed ASSERT_ inside start() returns from
    // start() alone, so this line is still reached.
    before.setAsCurrentWorkingDirectory();

    EXPECT_EQ(unit->activeImage(), main);
    expectRadioImage(radio);
    EXPECT_TRUE(ota_testing::sortedEntries(scratch.path()).empty());
}

// --- the models ---------------------------------------------------------------

struct ModelCase
{
    const char* name;
    std::uint16_t productId;
    const char* archive;
    const char* mainEntry; // under the maker's entry names
    // The text expected in message. It also tells the test which role the row is for, and so which
    // radio entry is the right one.
    const char* label;
    // The full sequence on the update channel for one job, in order; a missing, extra or swapped
    // command fails the row.
    const char* commands;
};

TEST_F(WirelessUpdaterTest, EachModelUpdatesItsUnitsFromItsBuiltInArchive)
{
    const ModelCase cases[] = {
        { "Minnow TX", 68, "Minnow_1.47_ee7582e.zip", "minnow_tx_1.47_ee7582e_ota.bin", "TX", "OhZ7YR" },
        { "Vesper RX", 88, "Vesper_1.33_f0cc905.zip", "vesper_rx_1.33_f0cc905_ota.bin", "RX", "OhZ7YR" },
        { "Vesper TX", 86, "Vesper_1.33_f0cc905.zip", "vesper_tx_1.33_f0cc905_ota.bin", "TX", "OhZ7YR" },
        { "Airlet3 RX", 97, "Airlet3_1.33_85f5a26.zip", "airlet3_rx_1.33_85f5a26_ota.bin", "RX", "OhZ7YR" },
        { "Sedge TX", 99, "Sedge_1.07_7e0e1bc.zip", "sedge_tx_1.07_7e0e1bc_ota.bin", "TX", "OhZ7YR" },
        // Reset first; no '7' for the CorvidII kit.
        { "CorvidII RX", 112, "CORVIDII_1.00_be135343_45.zip", "corvidii_rx_1.00_be135343_45_ota.bin", "RX", "ROhZYR" },
    };
    for (const ModelCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        fresh();
        // The product id seeds the content, so rows have different images. The length of 3079
        // gives a third chunk that starts at 3079 - 1536 = 1543 and overlaps the second.
        const Bytes main = noise(2 * 1536 + 7, c.productId);
        // The radio entry of the other role is placed ahead of the right one and holds radioTx, so
        // taking the first radio entry would fail expectRadioImage.
        const bool tx = std::string(c.label) == "TX";
        // A decoy first: the entry is found by its fragments, not its place.
        addArchive(c.archive,
                   { { "Release_Notes.txt", bytesOf("notes") },
                     { tx ? "airlet2.5_nordic_rx_x.hex" : "airlet2.5_nordic_tx_x.hex", bytesOf(radioTx.hex()) },
                     { tx ? "airlet2.5_nordic_tx_x.hex" : "airlet2.5_nordic_rx_x.hex", bytesOf(radio.hex()) },
                     { c.mainEntry, main, 6 } });
        Unit::Config config;
        // The CorvidII unit is set up without the confirming step, in line with the missing '7' in
        // its row.
        config.confirms = c.productId != 112;
        start(c.productId, main.size(), config);

        EXPECT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
        EXPECT_EQ(unit->activeImage(), main);
        expectRadioImage(radio);
        EXPECT_EQ(commands(), c.commands);
        EXPECT_EQ(updater->message.get(), c.label);
        EXPECT_EQ(wireless->role(), tx ? WirelessFirmwareUpdater::Transmitter : WirelessFirmwareUpdater::Receiver);
    }
}

TEST_F(WirelessUpdaterTest, EachModelTakesOnlyItsOwnProducts)
{
    struct Case
    {
        std::uint16_t productId;
        std::vector<std::uint16_t> takes;
    };
    // Each of these 16 products appears in exactly one row below, so the loop tests every model
    // against its own products and against those of all the others.
    const std::vector<std::uint16_t> all { 30, 31, 41, 42, 45, 46, 61, 68, 70, 86, 88, 95, 97, 99, 110, 112 };
    const Case cases[] = {
        { 30, { 30, 31, 41, 42, 45, 46 } },
        { 68, { 68, 70 } },
        { 86, { 86, 88 } },
        { 95, { 95, 97 } },
        { 99, { 61, 99 } },
        { 110, { 110, 112 } },
    };
    std::map<std::uint16_t, int> ids;
    for (const auto p : all)
    {
        // Plugged without a model, since nothing is sent to these units. Going to the backend
        // directly leaves the fixture's handle alone and allows one table refresh for all of them.
        backend.plug({ testing_support::unitDesc(p, "M" + std::to_string(p)), nullptr });
        ids[p] = idOf(p, "M" + std::to_string(p));
    }
    table->Refresh();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.productId);
        auto built = makeFirmwareUpdaterFor(makerUsbVendorId, c.productId, *table, thread, downloader());
        auto* w = dynamic_cast<WirelessFirmwareUpdater*>(built.get());
        ASSERT_NE(w, nullptr);
        for (const auto p : all)
            EXPECT_EQ(w->CanUpdateDevice(ids[p]), std::count(c.takes.begin(), c.takes.end(), p) == 1) << p;
        // A product the model does take is still refused when no such unit is plugged: the answer
        // rests on the device table, not on the product id alone.
        EXPECT_FALSE(w->CanUpdateDevice(idOf(c.productId, "not plugged")));
    }
    // The Shrike transmitter's variant takes the same products.
    SedgeFirmwareUpdater shrike(*table, thread, downloader(), true);
    EXPECT_TRUE(shrike.CanUpdateDevice(ids[61]));
    EXPECT_TRUE(shrike.CanUpdateDevice(ids[99]));
    EXPECT_FALSE(shrike.CanUpdateDevice(ids[70]));
}

TEST_F(WirelessUpdaterTest, SedgeVariantsOpenTheirOwnArchiveAndHaveNoReceiverImage)
{
    addArchive("Sedge_1.07_7e0e1bc.zip",
               { { "sedge_tx_1.07_ota.bin", noise(1536, 1) }, { "shrike_tx_1.07_ota.bin", noise(1536, 2) } });
    addArchive("Shrike_1.07_b67a640.zip",
               { { "shrike_tx_1.07_ota.bin", noise(1536, 3) }, { "sedge_tx_1.07_ota.bin", noise(1536, 4) } });
    // No job runs here, so the unit needs no model. PrepareFirmware makes the updater hold its
    // archive, and the streams are then opened from that directly.
    const int id = plug(99, nullptr, "SG-1");
    for (const bool shrikeVariant : { false, true })
    {
        SCOPED_TRACE(shrikeVariant ? "Shrike" : "Sedge");
        SedgeFirmwareUpdater sedge(*table, thread, downloader(), shrikeVariant);
        sedge.PrepareFirmware(id);
        auto tx = sedge.OpenImageStream(WirelessFirmwareUpdater::MainTx);
        ASSERT_NE(tx, nullptr);
        // Read in full and compared by content. The four entries have seeds 1 to 4, so a wrong
        // archive and a wrong entry within the right archive would both show.
        juce::MemoryBlock read;
        tx->readIntoMemoryBlock(read);
        EXPECT_EQ(Bytes(static_cast<const std::uint8_t*>(read.getData()),
                        static_cast<const std::uint8_t*>(read.getData()) + read.getSize()),
                  noise(1536, shrikeVariant ? 3 : 1));
        // No fragments name no entry, not the archive's first one.
        EXPECT_EQ(sedge.OpenImageStream(WirelessFirmwareUpdater::MainRx), nullptr);
    }
}

TEST_F(WirelessUpdaterTest, SedgeInTheReceiverRoleFindsNoMainImageAndCountsIt)
{
    addArchive("Sedge_1.07_7e0e1bc.zip", { { "sedge_tx_1.07_ota.bin", noise(1536, 1) } });
    start(99, 1536);
    // The role follows the device the image is prepared for.
    const auto sedge = handle;
    // plug() overwrites handle, and commands() filters by it. The Sedge unit's handle is saved
    // before this call and restored after it, so that sent('O') counts what the Sedge unit
    // received.
    const int receiver = plug(31, nullptr, "RX-9");
    handle = sedge;
    // The target remains the Sedge unit while the image is prepared for a receiver. The job thus
    // talks to the Sedge unit but looks for a receiver image, which its archive does not have.
    updater->PrepareFirmware(receiver);
    ASSERT_EQ(wireless->role(), WirelessFirmwareUpdater::Receiver);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what preparing the receiver posted";
    runJob();

    EXPECT_EQ(ends.states, std::vector<State> { State::Failed });
    EXPECT_TRUE(writes(7).empty());
    // The missing image is counted as a failed attempt and tried again up to the sixth, each time
    // with a newly opened unit.
    EXPECT_EQ(sent('O'), 6u);
}

TEST_F(WirelessUpdaterTest, CorvidTransmitterRestartsAfterOpeningAndIsAwaited)
{
    const Bytes main = noise(2 * 1536, 15);
    addArchive("CORVIDII_1.00_be135343_45.zip", { { "airlet2.5_nordic_tx_0.28_dc3697e_26.hex", bytesOf(radio.hex()) },
                                                  { "corvidii_tx_1.00_be135343_45_ota.bin", main } });
    Unit::Config config;
    config.confirms = false;
    // The unit goes away two seconds after it was opened, which is well inside the time the
    // updater waits for it.
    config.restartAfterOpenMs = 2000;
    start(110, main.size(), config);
    std::vector<State> shown;
    sigslot::scoped_connection showing = updater->stateChanged.connect([&](State s) { shown.push_back(s); });
    updater->PrepareFirmware(deviceId);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what starting the update posted";
    // Stops the job in the middle of the wait, where the public state must be Idle although the
    // job is still registered and will carry on.
    ASSERT_TRUE(runUntilStep(Step::AwaitTransmitterRestart));
    EXPECT_EQ(wireless->publicState(), State::Idle);
    runJob();

    expectEndedOnce(State::Succeeded);
    // Each change of the working state once; the end through finished alone.
    EXPECT_EQ(shown, (std::vector<State> { State::Updating, State::Idle, State::Updating }));
    EXPECT_EQ(commands(), "ROhZYR");
    EXPECT_EQ(unit->activeImage(), main);
    expectRadioImage(radio);
}

TEST_F(WirelessUpdaterTest, CorvidTransmitterThatNeverReturnsFailsAfterItsTimeOut)
{
    const Bytes main = noise(2 * 1536, 15);
    addArchive("CORVIDII_1.00_be135343_45.zip", { { "corvidii_tx_1.00_be135343_45_ota.bin", main } });
    Unit::Config config;
    config.confirms = false;
    // Ten minutes lie far beyond the limit of 19 seconds checked below, so for this job the unit
    // does not come back.
    config.restartAfterOpenMs = 10 * 60 * 1000;
    start(110, main.size(), config);

    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
    expectEndedOnce(State::Failed);
    const auto open = writes(1, 'O');
    // A single 'O': running out of this wait ends the job at once and is not repeated six times as
    // other failures are.
    ASSERT_EQ(open.size(), 1u);
    ASSERT_EQ(endedAt.size(), 1u);
    // Counted from the 'O' itself, because that command is what sends the unit into its restart.
    EXPECT_GE(endedAt[0] - open[0].timeMs, 16500);
    EXPECT_LE(endedAt[0] - open[0].timeMs, 19000);
    EXPECT_TRUE(writes(3).empty());
}

// --- Airlet 2 -------------------------------------------------------------------

class Airlet2UpdaterTest : public WirelessUpdaterTest
{
protected:
    // The three archives, each image at an address of its own so every
    // write can be told apart in the flash.
    void addAirlet2Archives(bool legacyMain = true)
    {
        // The DSP path loads these two programs into the unit's RAM, so archives alone would not
        // be enough for first-generation units.
        addRamPrograms();
        // The DSP images lie at 0x2000 here and at 0x10000 in the main archive, so the address of
        // a check or a flash range tells which firmware it belongs to.
        std::vector<ZipItem> legacy {
            { "ZelpoFp-no-nrf_v0020.spihex", bytesOf(intelHex(zelpoRx, 0x2000)) },
            { "ZelpoFp_v0020_NvsSector_default_and_asrc.hex", bytesOf(intelHex(noise(300, 60), 0x40000)) },
            { "ZelpoPp-no-nrf_v0020.spihex", bytesOf(intelHex(zelpoTx, 0x2000)) },
            { "ZelpoPp_v0020_NvsSector_default_and_biquad_coeffs_enabled.hex",
              bytesOf(intelHex(noise(300, 61), 0x40000)) },
            { "nRF52Fp_v0020.hex", bytesOf(intelHex(nrfRx, 0x3000)) },
            { "nRF52Pp_v0020.hex", bytesOf(intelHex(nrfTx, 0x3000)) },
        };
        // Without these two entries the first pass still finds its DSP and radio images but has no
        // main image to send.
        if (legacyMain)
        {
            legacy.push_back({ "airlet2_rx_1.93_ota.bin", legacyRx, 6 });
            legacy.push_back({ "airlet2_tx_1.93_ota.bin", legacyTx, 6 });
        }
        addArchive(airlet2LegacyArchiveName, legacy);
        addArchive("Airlet2_2.50_ee7582e.zip", {
                                                   { "airlet2.5_nordic_tx_0.26_a0a1f06.hex", bytesOf(radioTx.hex()) },
                                                   { "airlet2.5_nordic_rx_0.26_a0a1f06.hex", bytesOf(radio.hex()) },
                                                   { "KruntTx.spihex", bytesOf(intelHex(kruntTx, 0x10000)) },
                                                   { "KruntRx.spihex", bytesOf(intelHex(kruntRx, 0x10000)) },
                                                   { "airlet2_rx_2.50_ee7582e_ota.bin", mainRx, 6 },
                                                   { "airlet2_tx_2.50_ee7582e_ota.bin", mainTx, 6 },
                                               });
        addArchive("Airlet25_2.50_ee7582e.zip", {
                                                    { "airlet2.5_nordic_tx_0.26_a0a1f06.hex", bytesOf(radioTx.hex()) },
                                                    { "airlet2.5_nordic_rx_0.26_a0a1f06.hex", bytesOf(radio.hex()) },
                                                    { "airlet25_rx_2.50_ee7582e_ota.bin", gen25Rx, 6 },
                                                    { "airlet25_tx_2.50_ee7582e_ota.bin", gen25Tx, 6 },
                                                });
    }

    // The unit reports 1.9.3 on the legacy firmware and 2.5.0 on the main one,
    // and remembers every image it committed.
    void startAirlet2(std::uint16_t productId, std::uint16_t release, std::size_t mainBytes)
    {
        start(productId, mainBytes, {}, release);
        // The unit asks this for the release that belongs to an image. The tests use the call as a
        // record of the commits, in order, and the answer sets the version the unit reports
        // afterwards.
        unit->setReleaseOf([this](const Bytes& image) -> std::optional<std::uint16_t> {
            committed.push_back(image);
            if (image == legacyRx || image == legacyTx)
                return 0x0193;
            return 0x0250;
        });
    }

    // Every 'V' the loader took, by address.
    std::vector<std::uint32_t> dspChecks() const
    {
        // An address follows the 'V' as four bytes, lowest first: 00 20 00 00 gives 0x20 << 8 =
        // 0x2000. Commands too short to hold an address are passed over.
        std::vector<std::uint32_t> out;
        for (const auto& c : unit->loaderCommands())
            if (c.size() >= 5 && c[0] == 'V')
                out.push_back(std::uint32_t(c[1]) | std::uint32_t(c[2]) << 8 | std::uint32_t(c[3]) << 16
                              | std::uint32_t(c[4]) << 24);
        return out;
    }

    const Bytes zelpoRx = noise(700, 40), zelpoTx = noise(650, 41);
    const Bytes kruntRx = noise(900, 42), kruntTx = noise(950, 43);
    const Bytes nrfRx = noise(800, 44), nrfTx = noise(850, 45);
    // Legacy, main and revision 2.5 images all have 3072 bytes. The unit is told one expected size
    // at the start, and that has to fit both passes of a two-pass job.
    const Bytes legacyRx = noise(2 * 1536, 46), legacyTx = noise(2 * 1536, 47);
    const Bytes mainRx = noise(2 * 1536, 48), mainTx = noise(2 * 1536, 49);
    const Bytes gen25Rx = noise(2 * 1536, 50), gen25Tx = noise(2 * 1536, 51);
    // Grows with each commit over the whole test; fresh() does not clear it, so tests with several
    // rows do so themselves.
    std::vector<Bytes> committed;
};

TEST_F(Airlet2UpdaterTest, FirstGenerationBelowTwoTakesTheLegacyImagesThenTheMainOnesInOneJob)
{
    struct Case
    {
        const char* name;
        std::uint16_t productId;
        std::uint16_t release;
    };
    // 1.9.3 is still legacy firmware: its major is 1.
    for (const Case c : { Case { "receiver at 1.5.0", 31, 0x0150 }, Case { "transmitter at 1.9.3", 30, 0x0193 } })
    {
        SCOPED_TRACE(c.name);
        fresh();
        committed.clear();
        addAirlet2Archives();
        const bool rx = c.productId == 31;
        startAirlet2(c.productId, c.release, 2 * 1536);
        // Receiver 31 returns as 46 and transmitter 30 as 45. The serial stays the same, so the
        // new id can be worked out before the job starts.
        const int successorId = idOf(rx ? 46 : 45, serial);
        // Follows the target after start() has set it, so the initial value is not in the list and
        // a notified change to the successor's id would be.
        Values<int> targets;
        targets.follow(updater->targetId);

        updater->PrepareFirmware(deviceId);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what starting the update posted";
        // Stops in the first pass, after its commit, where the unit already has its new product id
        // and the second pass is still to come.
        ASSERT_TRUE(runUntilStep(Step::ConfirmImage));
        // Committed: the unit comes back as its successor, and the job's target follows unnotified.
        EXPECT_EQ(updater->targetId.get(), successorId);
        EXPECT_EQ(wireless->unitId(), successorId);
        runJob();

        expectEndedOnce(State::Succeeded);
        EXPECT_EQ(targets.seen, std::vector<int> { -1 }) << "only the end of the job notified";
        EXPECT_EQ(unit->productId(), rx ? 46 : 45);
        // The order matters here: the legacy image is committed first and the main one second,
        // both within a job that reports one end.
        EXPECT_EQ(committed, (std::vector<Bytes> { rx ? legacyRx : legacyTx, rx ? mainRx : mainTx }));
        EXPECT_EQ(unit->activeImage(), rx ? mainRx : mainTx);
        // 'S' in both passes: after the first the unit still reports 1.9.3.
        EXPECT_EQ(commands(), "SOZ7YRabSOZ7YR");
        for (const auto& open : writes(1, 'O'))
            EXPECT_EQ(open.bytes[1], 0) << "'O' carries 0";
        EXPECT_EQ(dspChecks().front(), 0x2000u) << "the legacy DSP image first";
        // The length follows the image of the role: 700 bytes for the receiver, 700 - 50 = 650 for
        // the transmitter.
        EXPECT_EQ(unit->flashRange(Flash::dsp, 0x2000, 700 - (rx ? 0 : 50)), rx ? zelpoRx : zelpoTx);
        EXPECT_EQ(unit->flashRange(Flash::dsp, 0x10000, rx ? 900 : 950), rx ? kruntRx : kruntTx);
        expectRadioImage(rx ? radio : radioTx);
        // Both programs are loaded again in the second pass, since the unit has restarted in
        // between.
        EXPECT_EQ(unit->ramPrograms(), (std::vector<Bytes> { *stub, *flashLoader, *stub, *flashLoader }));
    }
}

TEST_F(Airlet2UpdaterTest, FirstGenerationAtTwoOrLaterTakesTheMainImagesInOnePass)
{
    addAirlet2Archives();
    startAirlet2(31, 0x0200, 2 * 1536);
    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
    EXPECT_EQ(commands(), "OZ7YR");
    EXPECT_EQ(committed, std::vector<Bytes> { mainRx });
    // The product changes from 31 to 46 in this single pass too, so the change comes with the main
    // firmware as well as with the legacy one.
    EXPECT_EQ(unit->productId(), 46);
    EXPECT_EQ(dspChecks().front(), 0x10000u);
    EXPECT_EQ(unit->flashRange(Flash::dsp, 0x10000, 900), kruntRx);
    // The legacy DSP range still reads as erased, which shows that the legacy archive was left out
    // although it was available.
    EXPECT_EQ(unit->flashRange(Flash::dsp, 0x2000, 700), Bytes(700, 0xFF)) << "no legacy image";
    expectRadioImage(radio);
}

TEST_F(Airlet2UpdaterTest, RevisionTwoFiveOpensWithTheFlagPreparesTheRadioAndPausesBeforeConfirming)
{
    addAirlet2Archives();
    startAirlet2(42, 0x0200, 2 * 1536);
    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
    EXPECT_EQ(commands(), "OhZ7YR");
    EXPECT_EQ(writes(1, 'O').at(0).bytes[1], 1);
    EXPECT_EQ(unit->activeImage(), gen25Rx);
    // This revision takes its radio image without the loader in RAM, so no DSP image is written
    // and its archive holds none.
    EXPECT_FALSE(unit->loaderPathStarted());
    expectRadioImage(radio);
    // Five seconds for the commit's restart, four of indeterminate progress.
    const auto commit = writes(1, 'Z').at(0).timeMs;
    EXPECT_GE(writes(1, '7').at(0).timeMs - commit, 9000);
}

TEST_F(Airlet2UpdaterTest, FailedFirstPassEndsTheJobAndARetryStartsWithTheLegacyImagesAgain)
{
    addAirlet2Archives(false); // the legacy archive lacks its main images
    startAirlet2(31, 0x0150, 2 * 1536);

    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
    expectEndedOnce(State::Failed);
    // In a two-pass job 'a' is the first command after the first pass's 'R', so its absence shows
    // that the second pass did not begin.
    EXPECT_EQ(commands().find('a'), std::string::npos) << "no second pass";
    EXPECT_TRUE(writes(7).empty()) << "the main firmware never follows half-done legacy images";
    EXPECT_TRUE(committed.empty());
    EXPECT_EQ(unit->productId(), 31);

    backend.clearOutputLog();
    clock.advance(1000);
    updater->targetId.set(deviceId);
    // The unit's loader record is not emptied with the output log, so the retry's checks begin at
    // this index.
    const auto checksBefore = dspChecks().size();
    EXPECT_EQ(flashAndRun(), (std::vector<State> { State::Failed, State::Failed }));
    ASSERT_GT(dspChecks().size(), checksBefore);
    EXPECT_EQ(dspChecks()[checksBefore], 0x2000u) << "the retry checks the legacy DSP image first";
}

TEST_F(Airlet2UpdaterTest, DspPathWithoutTheRamProgramsCountsAndSendsNothing)
{
    // addRamPrograms() is left out on purpose: the main image is there, but the two programs that
    // the DSP path has to load first are not.
    addArchive("Airlet2_2.50_ee7582e.zip", { { "airlet2_rx_2.50_ota.bin", mainRx } });
    startAirlet2(31, 0x0200, 2 * 1536);

    EXPECT_EQ(flashAndRun(), std::vector<State> { State::Failed });
    // One opening and one reset make up the whole exchange; the unit is not opened again for
    // further attempts as it is with a refused radio image.
    EXPECT_EQ(commands(), "OR");
    EXPECT_TRUE(writes(3).empty());
    EXPECT_TRUE(writes(5).empty());
}

// --- the archive's source -----------------------------------------------------------

class WirelessArchiveChoiceTest : public Airlet2UpdaterTest
{
protected:
    // A downloader whose devices manifest offers the zip for the product.
    std::unique_ptr<FirmwareDataOTA> offering(std::uint16_t productId, const Bytes& zip)
    {
        const std::string url = "updates.test/" + std::to_string(productId) + ".zip";
        const std::string md5 = "updates.test/" + std::to_string(productId) + ".md5";
        fetcher.respond("https://" + url, 200, text(zip));
        fetcher.respond("https://" + md5, 200, crypto::toHex(*crypto::md5(zip.data(), zip.size())));
        // Keyed first by the product's manifest name and then by its release channel, both taken
        // from the downloader itself so that its own lookup finds them.
        const std::string manifest = "{\"" + FirmwareDataOTA::GetManifestName(productId).toStdString() + "\": {\""
                                     + FirmwareDataOTA::GetReleaseChannelKey(productId).toStdString()
                                     + "\": {\"update-version\": \"9.0.0\", \"firmware-URL\": \"" + url
                                     + "\", \"firmware-md5\": \"" + md5 + "\"}}}";
        FirmwareDataOTAOptions options;
        options.fetcher = &fetcher;
        options.clock = &clock;
        options.images = &images;
        options.startThread = false;
        // Downloads are kept in the test's temporary folder, away from any real cache.
        options.cacheFolder = cache.path() + "/firmware";
        // The first argument permits firmware from the server, which the bench's own downloader
        // refuses by default. The result refers to the fixture's fetcher, clock and images and
        // must not outlive them.
        return std::make_unique<FirmwareDataOTA>(true, manifest, "", "", options);
    }

    // Builds the updater on the downloader, whose download (begun by the
    // change of target) runs to its end.
    void buildAndDownload(FirmwareDataOTA& ota, bool startsJobs)
    {
        // Setting the target inside build() begins the download, so the driver has something to
        // run to its end.
        build(ota, startsJobs);
        ASSERT_TRUE(ota_testing::Driver(ota, clock.manualClock()).runToEnd());
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the download's end posted";
        ASSERT_TRUE(ota.HasDownloadedImageFor(table->GetDeviceInfo(deviceId)));
    }

    // The names in the archive the updater now holds.
    std::vector<std::string> archiveNames() const
    {
        std::vector<std::string> names;
        // Without an archive the list stays empty, and the callers' at(0) then throws, which fails
        // the test instead of reading past the end.
        if (auto zip = wireless->GetArchive())
            for (int i = 0; i < zip->getNumEntries(); ++i)
                names.push_back(zip->getEntry(i)->filename.toStdString());
        return names;
    }

    TempFolder cache;
};

TEST_F(WirelessArchiveChoiceTest, ModelsTakeTheDownloadedArchiveElseTheirBuiltInOne)
{
    struct Case
    {
        std::uint16_t productId;
        const char* builtIn;
    };
    for (const Case c : { Case { 70, "Minnow_1.47_ee7582e.zip" }, Case { 88, "Vesper_1.33_f0cc905.zip" },
                          Case { 97, "Airlet3_1.33_85f5a26.zip" }, Case { 99, "Sedge_1.07_7e0e1bc.zip" },
                          Case { 112, "CORVIDII_1.00_be135343_45.zip" }, Case { 46, "Airlet2_2.50_ee7582e.zip" } })
    {
        SCOPED_TRACE(c.productId);
        fresh();
        // An archive with a single telling entry name is enough, because this test looks at which
        // archive was chosen and flashes nothing.
        addArchive(c.builtIn, { { "built-in", {} } });
        // Release 2.0.0 matters for the Airlet 2 row: below it the updater would begin with the
        // legacy archive.
        start(c.productId, 1536, {}, 0x0200);
        // start() has already built an updater whose imageReady starts a job. It is replaced by
        // one without that connection, so PrepareFirmware chooses the archive and stops there.
        build(downloader(), false);
        updater->PrepareFirmware(deviceId);
        EXPECT_EQ(archiveNames().at(0), "built-in");

        auto ota = offering(c.productId, makeZip({ { "downloaded", {} } }));
        buildAndDownload(*ota, false);
        updater->PrepareFirmware(deviceId);
        EXPECT_EQ(archiveNames().at(0), "downloaded");
        // Preparing moves the download into the updater, so it can be used once. The flash mode
        // check below therefore needs a download of its own.
        EXPECT_FALSE(ota->HasDownloadedImageFor(table->GetDeviceInfo(deviceId))) << "taken over";

        // Another flash mode asks for the program's own archive.
        buildAndDownload(*ota, false);
        updater->flashMode.set(FirmwareUpdater::builtInSecondVariant);
        updater->PrepareFirmware(deviceId);
        EXPECT_EQ(archiveNames().at(0), "built-in");
        // The updater was built on ota, which ends with this pass of the loop, so the updater has
        // to go before it.
        updater.reset();
    }
}

TEST_F(WirelessArchiveChoiceTest, Airlet2TakesTheDownloadForItsMainArchiveNeverForTheLegacyOne)
{
    struct Case
    {
        const char* name;
        std::uint16_t productId;
        std::uint16_t release;
    };
    for (const Case c : { Case { "first generation below 2.0", 45, 0x0150 }, Case { "revision 2.5", 42, 0x0200 } })
    {
        SCOPED_TRACE(c.name);
        fresh();
        committed.clear();
        addAirlet2Archives();
        startAirlet2(c.productId, c.release, 2 * 1536);
        // Seeds 115 and 112 match none of the fixture's images, so the committed list shows
        // clearly whether the downloaded image was used.
        const Bytes downloadedMain = noise(2 * 1536, 70 + c.productId);
        const bool gen25 = c.productId == 42;
        // The zip names its main entry as the product's own archive would, since the downloaded
        // archive is searched by the same fragments as the built-in one.
        auto ota = offering(
            c.productId, makeZip({ { gen25 ? "airlet2.5_nordic_rx_x.hex" : "airlet2.5_nordic_tx_x.hex",
                                     bytesOf(gen25 ? radio.hex() : radioTx.hex()) },
                                   { "KruntTx.spihex", bytesOf(intelHex(kruntTx, 0x10000)) },
                                   { gen25 ? "airlet25_rx_9.0_ota.bin" : "airlet2_tx_9.0_ota.bin", downloadedMain } }));
        buildAndDownload(*ota, true);

        EXPECT_EQ(flashAndRun(), std::vector<State> { State::Succeeded });
        // The unit below 2.0 still gets its first pass from the built-in legacy archive, and the
        // download serves the second. Revision 2.5 has a single pass, so the download is all it
        // takes.
        const auto expected = gen25 ? std::vector<Bytes> { downloadedMain }
                                    : std::vector<Bytes> { legacyTx, downloadedMain };
        EXPECT_EQ(committed, expected);
        EXPECT_EQ(unit->activeImage(), downloadedMain);
    }
}

} // namespace
} // namespace wireless_firmware_updater_tests
