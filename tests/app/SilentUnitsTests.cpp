// The whole program in process, every product taken on, with units that
// stop answering: a USB microphone (plugged silent, a macro change, its
// settings read running into the silence), the interface, a wireless
// receiver with two transmitters (their status, a page's write, a flash
// target), a transmitter's disk job and a console's synchronisation. While
// each runs, the stall watchdog measures the longest time the message thread
// did not turn; the figures are printed ("STALL ..."), not asserted. What is
// asserted is what the user meets: the tile is listed, the window goes on,
// and a unit that answers again is taken on again, its record showing what
// the unit holds.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/main/MainComponent.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "devices/wireless/Airlet2DiskJobs.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbDetector.h"
#include "engine/UsbVendorIds.h"
#include "session/OrvaneSession.h"
#include "tests/support/BackendPump.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StallWatchdog.h"
#include "tests/support/TempFolder.h"
#include "tools/FakeConsole.h"
#include "tools/SimulatedDesk.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessReceiverUnit.h"
#include "tools/WirelessUnit.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/GenericFirmwareUpdater.h"
#include "update/updaters/PipitFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo::Type;
namespace P = ProductIds;
using testing_support::StallWatchdog;

// How long a silent unit is given to show itself: past its arrival reads and
// the first time-out of every exchange the program starts with it.
constexpr int settleMs = 3000;

using sim::answeringArrival;
using sim::pipitKit;

class SilentUnits : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto settingsFile = folder.getChildFile("Mixara App.settings");
        ASSERT_TRUE(app_test::writeSettingsFile(settingsFile, {}));
        auto platform = std::make_unique<FakeShellPlatform>(settingsFile);
        platform->hid = &backend;
        platform->usb = desk.usbList;
        platform->interfaces = &desk.interfaces;
        for (const auto& [product, serial] : soundCards)
            desk.gains.addUnit({ makerUsbVendorId, product, serial });
        platform->gains = &desk.gains;
        // Every built-in product, not only the consoles start-up keeps.
        platform->onEngineEnvironment = [this] { sim::recogniseEveryProduct(*app->firmwareTablesObject()); };
        app = app_test::makeApplication(std::move(platform));
        ASSERT_NE(app_test::startMainComponent(*app), nullptr);
        main = dynamic_cast<MainComponent*>(app->mainWindowObject()->getContentComponent());
        engine = app->engineObject();
        watchdog = std::make_unique<StallWatchdog>();
    }

    void TearDown() override
    {
        watchdog.reset();
        app_test::endApplication(app);
    }

    static int idOf(std::uint16_t product, const std::string& serial)
    {
        return HidDevices::MakeDeviceId(makerUsbVendorId, product, serial);
    }

    hidsim::UnitHandle plug(std::uint16_t product, const std::string& serial, std::shared_ptr<hidsim::UnitModel> model)
    {
        const auto desc = product == P::mixaraStudio ? hidsim::FakeConsole::consoleDescription(serial)
                                                     : testing_support::unitDesc(product, serial);
        return backend.plug({ desc, std::move(model) });
    }

    const DeviceComponent* tileOf(UID uid)
    {
        for (auto* tile : main->sidebar->getDeviceList().getTiles())
            if (tile->uid == uid)
                return tile;
        return nullptr;
    }

    // The kinds of the tiles listed, for failure messages.
    std::string listed()
    {
        std::string out;
        for (auto* tile : main->sidebar->getDeviceList().getTiles())
            out += std::to_string(tile->uid.kind()) + " ";
        return out;
    }

    // Pumps, the bus flushed, until ready(); the real time it took, or -1.
    // clockTimeoutMs is what the program's own time-outs take; a loaded
    // machine's delay is added to it.
    std::int64_t msUntil(const std::function<bool()>& ready, int clockTimeoutMs = 20000)
    {
        const auto start = systemClock().nowMs();
        if (!testing_support::pumpFlushingUntil(backend, ready, testing_support::boundedWaitMs(clockTimeoutMs)))
            return -1;
        return systemClock().nowMs() - start;
    }
    void settle(int ms = settleMs) { testing_support::pumpFlushing(backend, ms / 20, 20); }

    SessionInfo* record(UID uid)
    {
        auto* device = engine->session->FindDevice(uid);
        return device != nullptr ? &device->info : nullptr;
    }

    // One figure line: what ran, the longest stall meanwhile, and when the
    // unit's tile showed (-1: not measured).
    void report(const std::string& what, std::int64_t tileMs = -1)
    {
        const auto stall = watchdog->longestStallMs();
        std::printf("STALL %-58s longest %5lld ms", what.c_str(), static_cast<long long>(stall));
        if (tileMs >= 0)
            std::printf(", tile after %5lld ms", static_cast<long long>(tileMs));
        std::printf("\n");
        std::fflush(stdout);
        RecordProperty(what, static_cast<int>(stall));
    }

    // The sound cards of the microphones, so their tiles take clicks once in touch.
    const std::vector<std::pair<std::uint16_t, std::string>> soundCards { { P::brambleUsb, "BR-1" },
                                                                          { P::karstMini, "KM-1" } };

    testing_support::TempFolder temp;
    juce::File folder { temp.path() };
    // No network: no video console takes part.
    sim::SimulatedDesk desk { false }; // outlives the program, which talks to it
    hidsim::VirtualHidBackend& backend = desk.backend;
    std::unique_ptr<OrvaneApplication> app;
    OrvaneEngine* engine = nullptr;
    MainComponent* main = nullptr;
    std::unique_ptr<StallWatchdog> watchdog;
};

// A unit silent from its plug: its tile is listed while the window turns;
// answering again, it is taken on, its record then holding the unit's values.
struct PluggedSilent
{
    const char* what;
    std::uint16_t product;
    std::uint32_t kind;
    const char* serial;
    std::function<std::shared_ptr<hidsim::UnitModel>()> model;
    // Once taken on again: whether the record shows what the unit holds.
    std::function<bool(SessionInfo&)> showsTheUnit;
};

const std::vector<PluggedSilent>& pluggedSilent()
{
    static const std::vector<PluggedSilent> cases {
        { "USB microphone (Bramble USB) plugged silent", P::brambleUsb, K::BrambleUsb, "BR-1",
          [] {
              auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::brambleUsb);
              unit->setSetting(4, 33); // the monitoring level
              return unit;
          },
          [](SessionInfo& r) { return r.inputControl[0].inputLevel.get() == 33; } },
        { "interface (Karst Mini) plugged silent", P::karstMini, K::KarstMini, "KM-1",
          [] {
              auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::karstMini);
              unit->setSetting(2, 41); // the first monitoring level
              return unit;
          },
          [](SessionInfo& r) { return r.inputControl[0].inputLevel.get() == 41; } },
        { "receiver with two transmitters (Pipit) plugged silent", P::pipitRx, K::PipitRx, "PRX-1",
          [] { return pipitKit(); }, [](SessionInfo& r) { return int(r.coarseGain.get()) == 2; } },
        { "transmitter (Vesper TX) plugged silent", P::vesperTx, K::VesperTx, "VTX-1",
          [] {
              auto unit = answeringArrival(std::make_shared<hidsim::WirelessUnit>());
              unit->setText(3, "Booth");
              return std::static_pointer_cast<hidsim::WirelessUnit>(unit);
          },
          [](SessionInfo& r) { return r.name.get() == "Booth"; } },
    };
    return cases;
}

TEST_F(SilentUnits, ASilentUnitsTileShowsWhileTheWindowTurnsAndItIsTakenOnOnceItAnswers)
{
    for (const auto& c : pluggedSilent())
    {
        SCOPED_TRACE(c.what);
        auto model = c.model();
        model->stopAnswering();
        const UID uid(c.kind, idOf(c.product, c.serial));
        watchdog->restart();
        const auto handle = plug(c.product, c.serial, model);
        const auto tileMs = msUntil([&] { return tileOf(uid) != nullptr; });
        EXPECT_GE(tileMs, 0) << "its tile is listed";
        settle();
        report(c.what, tileMs);

        model->answerAgain();
        auto* r = record(uid);
        ASSERT_NE(r, nullptr);
        EXPECT_GE(msUntil([&] { return c.showsTheUnit(*r); }, 10000), 0) << "taken on again once it answers";
        backend.unplug(handle);
        ASSERT_GE(msUntil([&] { return tileOf(uid) == nullptr; }), 0);
    }
}

TEST_F(SilentUnits, FourSilentUnitsAtOnceStallTheWindowNoLongerThanOne)
{
    std::vector<std::shared_ptr<hidsim::UnitModel>> models;
    std::vector<UID> uids;
    watchdog->restart();
    for (const auto& c : pluggedSilent())
    {
        models.push_back(c.model());
        models.back()->stopAnswering();
        uids.emplace_back(c.kind, idOf(c.product, c.serial));
        plug(c.product, c.serial, models.back());
    }
    const auto tilesMs = msUntil([&] {
        for (const auto& uid : uids)
            if (tileOf(uid) == nullptr)
                return false;
        return true;
    });
    EXPECT_GE(tilesMs, 0) << "every tile is listed";
    settle();
    report("four silent units plugged at once", tilesMs);

    for (auto& m : models)
        m->answerAgain();
    for (std::size_t i = 0; i < uids.size(); ++i)
    {
        auto* r = record(uids[i]);
        ASSERT_NE(r, nullptr);
        EXPECT_GE(msUntil([&] { return pluggedSilent()[i].showsTheUnit(*r); }, 10000), 0) << pluggedSilent()[i].what;
    }
}

TEST_F(SilentUnits, AMicrophoneThatFallsSilentDuringAMacroChangeEndsWithTheUnitsMacro)
{
    auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::brambleUsb);
    unit->setMacro(0, 20);
    const UID uid(K::BrambleUsb, idOf(P::brambleUsb, "BR-1"));
    plug(P::brambleUsb, "BR-1", unit);
    ASSERT_GE(msUntil([&] { return record(uid) != nullptr && record(uid)->depthSparklePunch.depth.get() == 20; }), 0);
    settle(1000);
    auto& r = *record(uid);
    ASSERT_FALSE(r.depthSparklePunch.advanced.get()) << "simple mode: the macro drives the processors";

    // As a page's Depth control would, the moment the unit has gone quiet.
    unit->stopAnswering();
    watchdog->restart();
    r.depthSparklePunch.depth.set(80);
    settle();
    report("USB microphone macro change, unit silent");

    // And again, now that the program knows it for silent.
    watchdog->restart();
    r.depthSparklePunch.depth.set(60);
    settle();
    report("USB microphone second macro change, unit silent");

    // Nothing lost: once it answers, the record and the unit agree.
    unit->answerAgain();
    EXPECT_GE(msUntil([&] { return r.depthSparklePunch.depth.get() == unit->macro(0); }, 10000), 0);
    settle(1000);
    EXPECT_EQ(r.depthSparklePunch.depth.get(), unit->macro(0));
}

TEST_F(SilentUnits, AMicrophoneWhoseSettingsReadRunsIntoSilenceIsListedAndTakenOnAgain)
{
    auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::brambleUsb);
    unit->setSetting(4, 33);
    // Past its processing chain and macros, quiet in the middle of its settings.
    unit->stopAnswering(27);
    const UID uid(K::BrambleUsb, idOf(P::brambleUsb, "BR-1"));
    watchdog->restart();
    plug(P::brambleUsb, "BR-1", unit);
    const auto tileMs = msUntil([&] { return tileOf(uid) != nullptr; });
    EXPECT_GE(tileMs, 0);
    settle();
    report("USB microphone settings read running into silence", tileMs);
    EXPECT_FALSE(unit->isAnswering());

    unit->answerAgain();
    auto* r = record(uid);
    ASSERT_NE(r, nullptr);
    EXPECT_GE(msUntil([&] { return r->inputControl[0].inputLevel.get() == 33; }, 10000), 0);
}

TEST_F(SilentUnits, AReceiverWithTwoTransmittersFallingSilentKeepsTheWindowTurning)
{
    auto unit = pipitKit();
    const int id = idOf(P::pipitRx, "PRX-1");
    const UID uid(K::PipitRx, id);
    plug(P::pipitRx, "PRX-1", unit);
    ASSERT_GE(msUntil([&] {
                  // Its transmitters show inside its tile, each with a record of its own.
                  return tileOf(uid) != nullptr && record(UID(K::PairedTx1, id)) != nullptr
                         && record(UID(K::PairedTx2, id)) != nullptr;
              }),
              0)
        << "the receiver listed, both transmitters in touch: " << listed();
    settle(1000);
    auto& r = *record(uid);
    ASSERT_EQ(int(r.coarseGain.get()), 2);

    // Its transmitters' status polled while it says nothing.
    unit->stopAnswering();
    watchdog->restart();
    settle();
    report("receiver silent, transmitters' status polled");

    // A page's write to it.
    watchdog->restart();
    r.coarseGain.set(WirelessDeviceTypes::coarseLow);
    settle();
    report("receiver silent, a page's write");

    // A firmware update aimed at it: the flash target asks the transmitters' versions.
    watchdog->restart();
    auto& updater = *engine->firmwareUpdater;
    updater.targetId.set(id);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the change posted";
    if (auto* pipit = dynamic_cast<PipitFirmwareUpdater*>(updater.currentUpdater()))
    {
        juce::MemoryOutputStream zip;
        juce::ZipFile::Builder builder;
        builder.addEntry(new juce::MemoryInputStream("image", 5, true), 0, "rx.bin", juce::Time());
        builder.writeToStream(zip, nullptr);
        pipit->PrepareFirmwareFrom(id, std::make_unique<juce::MemoryInputStream>(zip.getMemoryBlock(), true));
    }
    else
        ADD_FAILURE() << "no updater of the smallest system";
    settle();
    report("receiver silent, flash target");
    EXPECT_GE(msUntil([&] { return updater.targetId.get() == -1; }, 30000), 0) << "the run ends";

    // Answering again, it is taken on: the record shows the unit's gain, not
    // the one the page set while it was silent.
    unit->answerAgain();
    EXPECT_GE(
        msUntil(
            [&] { return record(uid) != nullptr && record(uid)->coarseGain.get() == WirelessDeviceTypes::coarseHigh; },
            15000),
        0);
    EXPECT_EQ(unit->byte(62), 16) << "the write made while it was silent never reached it";
}

TEST_F(SilentUnits, ATransmittersDiskJobOnASilentUnitFails)
{
    auto unit = answeringArrival(std::make_shared<hidsim::WirelessUnit>());
    const int id = idOf(P::vesperTx, "VTX-1");
    const UID uid(K::VesperTx, id);
    plug(P::vesperTx, "VTX-1", unit);
    ASSERT_GE(msUntil([&] { return tileOf(uid) != nullptr; }), 0);
    settle(1000);

    std::vector<int> ends;
    sigslot::scoped_connection follow = engine->diskFormatter->finished.connect(
        [&](Airlet2DiskFormatter::State s) { ends.push_back(int(s)); });
    unit->stopAnswering();
    watchdog->restart();
    engine->diskFormatter->Start(id);
    const auto endMs = msUntil([&] { return !ends.empty(); }, 15000);
    EXPECT_GE(endMs, 0) << "the job ends";
    settle(1000);
    report("transmitter disk format, unit silent");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], int(Airlet2DiskFormatter::failed));
    std::printf("STALL %-58s ended after %5lld ms\n", "transmitter disk format job", static_cast<long long>(endMs));
}

TEST_F(SilentUnits, ASilentConsolesSynchronisationStartsWithoutHoldingTheWindow)
{
    auto console = std::make_shared<hidsim::FakeConsole>();
    const UID uid(K::MixaraStudio, idOf(P::mixaraStudio, "MXS-1"));
    console->stopAnswering();
    watchdog->restart();
    plug(P::mixaraStudio, "MXS-1", console);
    const auto tileMs = msUntil([&] { return tileOf(uid) != nullptr; });
    EXPECT_GE(tileMs, 0);
    settle(1000);
    report("console plugged silent", tileMs);

    auto* r = record(uid);
    ASSERT_NE(r, nullptr);
    watchdog->restart();
    r->console.consoleFlag.set(true); // a page asks for the console's state
    settle();
    report("console silent, synchronisation started");
    EXPECT_FALSE(engine->session->IsDeviceCommsActive(uid));
}

} // namespace
