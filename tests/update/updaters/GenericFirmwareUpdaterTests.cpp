// The firmware-update front object: its dispatch table, the per-device
// updater it builds and keeps, what it republishes, and whole runs through
// it on simulated units, on its thread unstarted (slices run by the test)
// and on its running thread.
#include "update/updaters/GenericFirmwareUpdater.h"

#include "engine/UsbVendorIds.h"
#include "tests/support/MessagePump.h"
#include "tests/update/updaters/UpdaterTestSupport.h"
#include "tools/OtaUnit.h"
#include "tools/UsbBootloaderUnit.h"
#include "update/updaters/DefaultFirmwareUpdater.h"
#include "update/updaters/Mixara2FirmwareUpdater.h"
#include "update/updaters/OtaFirmwareUpdater.h"
#include "update/updaters/PipitFirmwareUpdater.h"
#include "update/updaters/WirelessFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using namespace updater_test;
using State = FirmwareUpdater::State;
using Unit = hidsim::UsbBootloaderUnit;

// The class of an updater as the dispatch table names it.
std::string kindOf(const FirmwareUpdater* u)
{
    // Without this test a null pointer would fail each cast below and come out as "unknown"; the
    // tests expect "none" for a product that has no row.
    if (u == nullptr)
        return "none";
    if (dynamic_cast<const DefaultFirmwareUpdater*>(u))
        return "Default";
    if (dynamic_cast<const OtaFirmwareUpdater*>(u))
        return "Ota";
    if (dynamic_cast<const Mixara2FirmwareUpdater*>(u))
        return "Mixara2";
    if (dynamic_cast<const PipitFirmwareUpdater*>(u))
        return "Pipit";
    if (dynamic_cast<const Airlet2FirmwareUpdater*>(u))
        return "Airlet2";
    if (dynamic_cast<const MinnowFirmwareUpdater*>(u))
        return "Minnow";
    if (dynamic_cast<const VesperFirmwareUpdater*>(u))
        return "Vesper";
    if (dynamic_cast<const Airlet3FirmwareUpdater*>(u))
        return "Airlet3";
    if (dynamic_cast<const CorvidIIFirmwareUpdater*>(u))
        return "CorvidII";
    // One class serves two rows, so the cast alone cannot tell them apart. The flag decides: maker
    // product 99 gives "Sedge", shrike product 61 gives "Sedge(shrike)".
    if (const auto* sedge = dynamic_cast<const SedgeFirmwareUpdater*>(u))
        return sedge->shrikeVariant ? "Sedge(shrike)" : "Sedge";
    // No row carries this text, so an updater class that is not handled above fails the comparison
    // instead of passing for a known kind.
    return "unknown";
}

// A vendor and the products that share one kind of updater. The kind is compared with the text
// kindOf returns, so both must be spelled alike.
struct Row
{
    std::uint16_t vendorId;
    std::vector<std::uint16_t> productIds;
    const char* kind;
};

// The dispatch as the firmware update's description gives it.
const std::vector<Row>& expectedRows()
{
    // Product 61 stands in two rows, as "Default" for the maker and as "Sedge(shrike)" for the
    // other vendor, so a product id identifies a row only together with its vendor id.
    static const std::vector<Row> rows = {
        { makerUsbVendorId,
          { 8,  9,  10, 11, 21, 22, 26, 27, 28, 29, 34, 51, 52,  53,  54,  58,
            59, 60, 61, 62, 63, 74, 75, 76, 77, 84, 90, 91, 101, 103, 122, 123 },
          "Default" },
        { makerUsbVendorId, { 48, 55, 56, 79, 80, 85, 114, 115, 120, 121 }, "Mixara2" },
        { makerUsbVendorId, { 30, 31, 41, 42, 45, 46 }, "Airlet2" },
        { makerUsbVendorId, { 68, 70 }, "Minnow" },
        { makerUsbVendorId, { 86, 88 }, "Vesper" },
        { makerUsbVendorId, { 95, 97 }, "Airlet3" },
        { makerUsbVendorId, { 110, 112 }, "CorvidII" },
        { makerUsbVendorId, { 99 }, "Sedge" },
        { makerUsbVendorId, { 105, 106, 125, 129 }, "Pipit" },
        { makerUsbVendorId, { 35 }, "Ota" },
        { shrikeUsbVendorId, { 61 }, "Sedge(shrike)" },
    };
    return rows;
}

// Adds the front object to the bench, with recorders connected to its signals. A test plugs a
// unit, calls makeFront, aims the front through targetId, and then runs the slices itself or lets
// the thread run.
class FrontTest : public UpdaterBench
{
protected:
    GenericFirmwareUpdater& makeFront(bool startThread = false)
    {
        // With startThread false nothing runs in the background, so the test decides when each
        // slice happens and can look at the state in between.
        GenericFirmwareUpdaterOptions options;
        options.startThread = startThread;
        front = std::make_unique<GenericFirmwareUpdater>(downloader(), *table, options);
        links.emplace_back(front->finished.connect([this](State s) {
            // State converts to its number here, so a succeeded run is logged as "front finished
            // 5".
            events.push_back("front finished " + std::to_string(s));
            frontEnds.push_back(s);
        }));
        links.emplace_back(front->started.connect([this](State s) { started.push_back(s); }));
        links.emplace_back(front->stateChanged.connect([this](State s) { stateChanges.push_back(s); }));
        return *front;
    }

    DefaultFirmwareUpdater* bootloaderUpdater() const
    {
        // Null both when the front has no updater and when it has one of another class. The front
        // must have been made before.
        return dynamic_cast<DefaultFirmwareUpdater*>(front->currentUpdater());
    }

    // Slices of the present per-device updater while it is registered.
    void runCurrent(int maxSlices = 200)
    {
        // The limit keeps a run that never ends from hanging the test; the expectations after the
        // call then fail instead.
        for (int i = 0; i < maxSlices; ++i)
        {
            // Looked up again on each pass, because a slice or a message it posted can end the run
            // and take the updater off the thread. That removal is the normal way out of this
            // loop.
            auto* updater = dynamic_cast<juce::TimeSliceClient*>(front->currentUpdater());
            if (updater == nullptr || !front->updaterThread().contains(updater))
                break;
            // The return value is the wait in milliseconds that the updater asks for before its
            // next slice. The manual clock is moved by just that much, so long waits cost no real
            // time. JUCE reads a negative value as a wish to be removed, not as a wait, hence the
            // clamp to 0.
            const int ms = updater->useTimeSlice();
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
            clock.advance(std::max(ms, 0));
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
        }
        // A handler run in one round may post another message, so a single round could leave the
        // last notice undelivered.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(testing_support::pumpPosted()) << "the updater's end notices";
    }

    std::shared_ptr<Unit> plugBootloaderUnit(std::uint16_t normal, std::uint16_t bootloader, const std::string& serial,
                                             std::uint32_t blockSize = 1024)
    {
        // The unit is plugged under its normal id, and the caller keeps the model to look at what
        // was flashed. The device id is not returned; tests get it from idOf with the same product
        // and serial.
        Unit::Config c;
        c.normalProductId = normal;
        c.bootloaderProductId = bootloader;
        c.blockSizeField = blockSize;
        auto unit = std::make_shared<Unit>(c);
        plug(normal, unit, serial);
        return unit;
    }

    std::unique_ptr<GenericFirmwareUpdater> front;
    // Declared after front, so the connections are cut before the front is destroyed and its end
    // cannot call into the recorders.
    std::vector<sigslot::scoped_connection> links;
    // Takes the ends of the front and, where a test connects it, those of the per-device updater,
    // so that their order can be checked.
    std::vector<std::string> events;
    std::vector<State> frontEnds;
    std::vector<State> started;
    std::vector<State> stateChanges;
};

TEST_F(FrontTest, DispatchBuildsTheUpdaterOfEveryRowAndNoneForAnyOtherDevice)
{
    // Filled by the first loop and used by the second to skip what has a row; the pairs keep
    // product 61 of the two vendors apart.
    std::set<std::pair<std::uint16_t, std::uint16_t>> listed;
    for (const auto& row : expectedRows())
        for (const auto productId : row.productIds)
        {
            SCOPED_TRACE("vendor " + std::to_string(row.vendorId) + ", product " + std::to_string(productId));
            listed.emplace(row.vendorId, productId);
            // Called directly, without a front: the dispatch needs no plugged device, just the two
            // ids.
            const auto updater = makeFirmwareUpdaterFor(row.vendorId, productId, *table, thread, downloader());
            EXPECT_EQ(kindOf(updater.get()), row.kind);
        }
    // The highest id in a row is 129, so counting to 299 also covers ids above the table. Vendor
    // 0x1234 has no row, so its 300 products must all give null.
    for (const std::uint16_t vendorId : { makerUsbVendorId, shrikeUsbVendorId, std::uint16_t(0x1234) })
        for (int productId = 0; productId < 300; ++productId)
        {
            if (listed.count({ vendorId, std::uint16_t(productId) }) != 0)
                continue;
            SCOPED_TRACE("vendor " + std::to_string(vendorId) + ", product " + std::to_string(productId));
            EXPECT_EQ(makeFirmwareUpdaterFor(vendorId, std::uint16_t(productId), *table, thread, downloader()),
                      nullptr);
        }
}

TEST_F(FrontTest, TargetBuildsTheUpdaterOfThePluggedProductAndMinusOneDropsIt)
{
    auto& f = makeFront();
    struct Case
    {
        std::uint16_t productId;
        const char* kind;
    };
    // One product each for five kinds, and product 3, which has no row. The units have no model
    // behind them, as nothing is flashed here.
    for (const Case c : { Case { 48, "Mixara2" }, Case { 61, "Default" }, Case { 35, "Ota" }, Case { 99, "Sedge" },
                          Case { 106, "Pipit" }, Case { 3, "none" } })
    {
        SCOPED_TRACE(c.productId);
        const std::string serial = "S" + std::to_string(c.productId);
        const int id = plug(c.productId, nullptr, serial);
        f.targetId.set(id);
        EXPECT_EQ(kindOf(f.currentUpdater()), c.kind);
        if (f.currentUpdater() != nullptr)
        {
            // The front must hand its own target on; an updater that is built but not aimed would
            // never start.
            EXPECT_EQ(f.currentUpdater()->targetId.get(), id);
        }
        // Dropping the target between cases makes sure that the next updater comes from the next
        // id and is not a leftover.
        f.targetId.set(-1);
        EXPECT_EQ(f.currentUpdater(), nullptr);
    }
}

TEST_F(FrontTest, ProductWithoutARowGetsNoUpdaterAndItsFlashFailsAtOnce)
{
    auto& f = makeFront();
    f.targetId.set(plug(3, nullptr, "Q-3"));
    EXPECT_EQ(f.currentUpdater(), nullptr);
    EXPECT_TRUE(started.empty());

    f.FlashTarget();
    // FlashTarget raises the end before it returns. The same check after the messages are
    // dispatched shows that no second end follows.
    EXPECT_EQ(frontEnds, std::vector<State> { State::Failed }); // before any message is dispatched
    ASSERT_TRUE(testing_support::pumpPosted()) << "the failed run's notices";
    EXPECT_EQ(frontEnds, std::vector<State> { State::Failed });
    EXPECT_TRUE(backend.outputLog().empty());
}

TEST_F(FrontTest, SucceededRunLeavesTheFrontIdleAndKeepsItsUpdaterThroughTheRestarts)
{
    // 44032 bytes are exactly 43 blocks of 1024, so the flashed image can be compared with the
    // original without any padding.
    const Bytes& image = addBuiltIn("Quillonplus_v1.0.9.bin", 44032, 11);
    auto unit = plugBootloaderUnit(53, 54, "QP-1");
    auto& f = makeFront();
    Values<int> frontTargets;
    frontTargets.follow(f.targetId);

    f.targetId.set(idOf(53, "QP-1"));
    auto* updater = bootloaderUpdater();
    // A fatal check, because the pointer is used in the lines below.
    ASSERT_NE(updater, nullptr);
    links.emplace_back(
        updater->finished.connect([this](State s) { events.push_back("finished " + std::to_string(s)); }));
    // Nothing to download: the built-in image starts the run at once.
    EXPECT_EQ(started, std::vector<State> { State::Idle });
    // runCurrent leaves its loop at once for an updater that is not registered on the thread, so
    // this must hold before it is called.
    ASSERT_TRUE(f.updaterThread().contains(updater));

    runCurrent();
    // The per-device updater reports its end first and the front passes it on after that, once
    // each.
    EXPECT_EQ(events, (std::vector<std::string> { "finished 5", "front finished 5" }));
    EXPECT_EQ(f.currentUpdater(), updater); // kept, also across the restart under the bootloader id
    EXPECT_EQ(f.targetId.get(), -1);
    EXPECT_EQ(f.flashMode.get(), FirmwareUpdater::fromDownloader);
    // Progress and message still show the finished run after the target is back at -1; aiming the
    // front again empties the message.
    EXPECT_DOUBLE_EQ(f.progress.get(), 1.0);
    EXPECT_EQ(f.message.get(), "Device");
    EXPECT_EQ(frontTargets.seen, std::vector<int> { idOf(53, "QP-1") }); // the ids followed raised nothing
    for (const auto s : stateChanges)
        EXPECT_NE(s, State::Downloading);
    EXPECT_EQ(unit->installedImage(), Bytes(image.begin(), image.end()));
    // No handle to the unit may stay open after the run, or the device would remain occupied.
    EXPECT_EQ(backend.openCount(handle), 0u);

    // Aimed at the device again: a fresh updater, idle.
    f.targetId.set(idOf(53, "QP-1"));
    ASSERT_NE(bootloaderUpdater(), nullptr);
    EXPECT_EQ(f.message.get(), "");
}

TEST_F(FrontTest, NoImageWhenNothingNeedsDownloadingEndsOnceWithFailed)
{
    // Product 34 has no built-in image, and server firmware is off.
    plugBootloaderUnit(34, Unit::noBootloaderId, "SF-1");
    auto& f = makeFront();
    f.targetId.set(idOf(34, "SF-1"));
    EXPECT_EQ(started, std::vector<State> { State::Idle });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(testing_support::pumpPosted()) << "the updater's notices";
    EXPECT_EQ(frontEnds, std::vector<State> { State::Failed });
    EXPECT_EQ(f.targetId.get(), -1);
    // The updater is kept after a failure as after a success, but it no longer points at the
    // device either.
    EXPECT_EQ(f.currentUpdater()->targetId.get(), -1);

    // The window's retry builds a fresh updater and ends the same way.
    f.targetId.set(idOf(34, "SF-1"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(testing_support::pumpPosted()) << "what aiming the updater posted";
    // Two aims give two ends in all, so neither run reported its failure twice.
    EXPECT_EQ(frontEnds, (std::vector<State> { State::Failed, State::Failed }));
    EXPECT_TRUE(backend.outputLog().empty());
}

TEST_F(FrontTest, DownloadWithoutAnImageEndsOnceWithFailed)
{
    // Server firmware is on but there is no manifest: the download fails.
    allowServerFirmware = true;
    plugBootloaderUnit(34, Unit::noBootloaderId, "SF-2");
    auto& f = makeFront();
    f.targetId.set(idOf(34, "SF-2"));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
    // The start is reported with the state it begins in: Downloading here, Idle in the test above,
    // where nothing could be downloaded.
    EXPECT_EQ(started, std::vector<State> { State::Downloading });
    EXPECT_EQ(stateChanges, std::vector<State> { State::Downloading });

    // The downloader's slices are run by hand. Twenty passes of 500 ms give it at most 10 seconds
    // of manual time to give up, and the loop stops at the first end.
    for (int i = 0; i < 20 && frontEnds.empty(); ++i)
    {
        downloader().useTimeSlice();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the slice posted";
        clock.advance(500);
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(testing_support::pumpPosted()) << "the updater's end notices";
    EXPECT_EQ(frontEnds, std::vector<State> { State::Failed });
    EXPECT_EQ(f.targetId.get(), -1);
}

TEST_F(FrontTest, SettingTheTargetAsksTheDownloaderOnlyForConsoles)
{
    // One product from each of eight maker rows; 48 is the console, the rest are ordinary units.
    for (const std::uint16_t productId : { 30, 68, 86, 95, 110, 99, 105, 48 })
    {
        SCOPED_TRACE(productId);
        const std::string serial = "U" + std::to_string(productId);
        const int id = plug(productId, nullptr, serial);
        auto updater = makeFirmwareUpdaterFor(makerUsbVendorId, productId, *table, thread, downloader());
        ASSERT_NE(updater, nullptr);
        std::vector<State> startedHere;
        // Declared after the updater and the list it writes to, so the connection is cut before
        // either of them goes.
        sigslot::scoped_connection link = updater->started.connect([&](State s) { startedHere.push_back(s); });

        updater->targetId.set(id);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
        // Consoles always take the server's image; the others have nothing to download here.
        EXPECT_EQ(startedHere, std::vector<State> { productId == 48 ? State::Downloading : State::Idle });
        EXPECT_TRUE(backend.outputLog().empty());
        // Aimed away and the messages dispatched while the updater still exists, so nothing posted
        // by this case reaches the next one.
        updater->targetId.set(-1);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
    }
}

TEST_F(FrontTest, PauseIsPassedOnToThePerDeviceUpdater)
{
    plugBootloaderUnit(53, 54, "QP-2");
    auto& f = makeFront();
    f.targetId.set(idOf(53, "QP-2"));
    ASSERT_NE(f.currentUpdater(), nullptr);
    f.paused.set(true);
    // Read without dispatching a message in between, so the front must pass the value on within
    // the set call itself.
    EXPECT_TRUE(f.currentUpdater()->paused.get());
    f.paused.set(false);
    EXPECT_FALSE(f.currentUpdater()->paused.get());
}

// The clock moves with real time while the updater's own thread runs.
class RunningFrontTest : public FrontTest
{
protected:
    [[nodiscard]] bool pumpWhileRunning(const std::function<bool()>& done,
                                        int realMs = testing_support::boundedWaitMs(20000))
    {
        // Each poll moves the manual clock by 5 ms, so waits measured on it run out while the
        // updater's thread works. The real-time limit bounds the whole wait, and false means that
        // done never held.
        return testing_support::pumpUntil(
            [&] {
                clock.advance(5);
                return done();
            },
            realMs);
    }
};

TEST_F(RunningFrontTest, RunOnTheUpdaterThreadSucceeds)
{
    const Bytes& image = addBuiltIn("Quillonplus_v1.0.9.bin", 44032, 12);
    auto unit = plugBootloaderUnit(53, 54, "QP-3");
    auto& f = makeFront(true);
    f.targetId.set(idOf(53, "QP-3"));
    ASSERT_TRUE(pumpWhileRunning([&] { return !frontEnds.empty(); }));
    // The whole list is compared, so a second end or an earlier failure would show as well.
    EXPECT_EQ(frontEnds, std::vector<State> { State::Succeeded });
    EXPECT_EQ(unit->installedImage(), Bytes(image.begin(), image.end()));
    EXPECT_EQ(backend.openCount(handle), 0u);
}

TEST_F(RunningFrontTest, FrontTornDownMidRunLeavesNothingBehind)
{
    addBuiltIn("Quillonplus_v1.0.9.bin", 44032, 13);
    // Blocks of 64 bytes make 688 of them out of 44032 bytes, and the delayed replies stretch the
    // run further, so that the front can be destroyed while it is still sending.
    auto unit = plugBootloaderUnit(53, 54, "QP-4", 64);
    unit->setLatency(Unit::blockReply, 1);
    auto& f = makeFront(true);
    f.targetId.set(idOf(53, "QP-4"));
    // Torn down while the blocks go out.
    ASSERT_TRUE(pumpWhileRunning([&] { return unit->blocksReceived() > 5; }));
    front.reset();
    EXPECT_TRUE(frontEnds.empty());
    // Messages posted before the teardown may still be in the queue. Dispatching them now must
    // neither reach the recorders nor touch the destroyed front.
    testing_support::pumpFor(50);
    EXPECT_TRUE(frontEnds.empty());
    table->Refresh();
    // The updater was cut off between blocks, so the handle it had open must have been closed by
    // the teardown itself.
    EXPECT_EQ(backend.openCount(handle), 0u);
}

} // namespace
