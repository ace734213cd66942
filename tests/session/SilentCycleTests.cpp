// A wireless receiver with two transmitters going silent and answering again,
// cycle after cycle, with the program's own threads racing for real: its
// polls on their threads, the table's refresh and a page's writes on the
// message thread, the arrival worker, on a clock twenty times faster than
// the system's. Each cycle the unit is found silent by its polls and, once it
// answers again, taken on again: its record, its transmitters' records and
// what the page set while it was silent end as the unit holds them. Run
// under the sanitizers for 200 cycles (scripts/test --asan / --tsan -R
// session_silent_cycle_tests), a shorter run in the plain suite.
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeInputGain.h"
#include "session/Session.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tools/ScaledClock.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessReceiverUnit.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/GenericFirmwareUpdater.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace P = ProductIds;
using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo::Type;

#if defined(__SANITIZE_ADDRESS__) || defined(ORVANE_UNDER_ASAN) || defined(__SANITIZE_THREAD__)
constexpr int cycles = 200;
#else
constexpr int cycles = 20;
#endif

std::shared_ptr<hidsim::WirelessReceiverUnit> receiverWithTwoTransmitters()
{
    auto unit = std::make_shared<hidsim::WirelessReceiverUnit>();
    // No update flagged, none running, no battery profile to send.
    unit->setUpdateReply('8', std::vector<std::uint8_t> { 1 });
    unit->setUpdateReply('6', std::vector<std::uint8_t> { 0 });
    unit->setUpdateReply('w', std::vector<std::uint8_t> { 0 });
    unit->setText(3, "Stage RX");
    for (int n = 0; n < 2; ++n)
    {
        hidsim::WirelessReceiverUnit::Transmitter t;
        t.productId = P::minnowTx;
        t.serial = 0x7100u + std::uint32_t(n);
        t.version = 0x0102;
        t.name = n == 0 ? "Lapel" : "Boom";
        t.battery = 60;
        unit->setTransmitter(n, t);
    }
    return unit;
}

class SilentCycles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table = std::make_unique<HidDevices>(backend, clock, tables.recognisedProducts);
        firmwareData = std::make_unique<FirmwareDataOTA>(false, juce::String(), juce::String(), juce::String());
        updater = std::make_unique<GenericFirmwareUpdater>(*firmwareData, *table);
        SessionEnvironment env;
        env.clock = &clock;
        env.inputGain = &gains;
        env.volumeRoots = std::vector<std::string> {};
        session = std::make_unique<Session>(*table, *updater, tables, sleepFlag, env);
    }
    void TearDown() override
    {
        session.reset();
        updater.reset();
        table.reset();
    }

    [[nodiscard]] bool until(const std::function<bool()>& condition)
    {
        return testing_support::pumpUntil(condition, testing_support::boundedWaitMs(20000));
    }

    SessionInfo* record(UID uid)
    {
        auto* device = session->FindDevice(uid);
        return device != nullptr ? &device->info : nullptr;
    }

    sim::ScaledClock clock { 20 };
    hidsim::VirtualHidBackend backend { clock };
    usbaudio::FakeInputGainBackend gains;
    FirmwareTables tables; // every product recognised, nothing required
    Property_Base<bool> sleepFlag { false };
    std::unique_ptr<HidDevices> table;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    std::unique_ptr<GenericFirmwareUpdater> updater;
    std::unique_ptr<Session> session;
};

} // namespace

TEST_F(SilentCycles, AReceiverWithTwoTransmittersSilentAndAnsweringAgainIsTakenOnEachTime)
{
    auto unit = receiverWithTwoTransmitters();
    const auto handle = backend.plug({ testing_support::unitDesc(P::minnowRx, "MRX-C"), unit });
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, P::minnowRx, "MRX-C");
    const UID rx(K::MinnowRx, id);
    const auto inTouch = [&] {
        return record(rx) != nullptr && record(UID(K::PairedTx1, id)) != nullptr
               && record(UID(K::PairedTx2, id)) != nullptr && table->IsAnswering(id)
               && record(rx)->name.get() == juce::String(unit->text(3));
    };
    ASSERT_TRUE(until(inTouch)) << "the receiver and both transmitters taken on";

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        SCOPED_TRACE(cycle);
        const std::string named = unit->text(3);
        unit->stopAnswering(cycle % 3); // at once, or after one or two more reports
        // A page renames the receiver while it goes quiet.
        record(rx)->name.set("Renamed " + juce::String(cycle));
        ASSERT_TRUE(until([&] { return !table->IsAnswering(id); })) << "found silent by its polls";
        unit->answerAgain();
        // Taken on again: the record shows the unit's name, which the page's
        // write never reached, and both transmitters are back.
        ASSERT_TRUE(until(inTouch));
        if (cycle % 3 == 0)
        {
            EXPECT_EQ(unit->text(3), named) << "quiet at once: the rename never reached it";
        }
    }

    backend.unplug(handle);
    ASSERT_TRUE(until([&] { return record(rx) == nullptr && record(UID(K::PairedTx1, id)) == nullptr; }));
}
