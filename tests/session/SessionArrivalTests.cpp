// Devices arriving and leaving through the HID table: which get a record
// and a device object, which are refused, and what each announces.
#include "tests/session/SessionTestSupport.h"

#include "devices/usb/UsbMicrophones.h"
#include "devices/wireless/WirelessDevices.h"
#include "engine/CommsInputDevice.h"
#include "session/ArrivalReads.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/devices/Tidel.h"
#include "tests/support/MessagePump.h"
#include "tools/UsbMicrophoneUnit.h"
#include "update/manifest/VersionTriple.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

using namespace session_test;
using UID = BaseSessionInfo::UID;
using Fault = hidsim::RequestReplyModel::Fault;

// The string the announcement log holds for a record's change, built by the same
// Announcements::text() the log entries are compared with, so a test can write an expected log as
// a plain list.
std::string changed(UID u)
{
    return Announcements::text("changed", u);
}
std::string required(UID u)
{
    return Announcements::text("required", u);
}

// Plugs units and counts records for the tests below. It doesn't start the session: each test
// first fills what it needs of firmwareTables, the manifests and gains, and then calls start()
// itself.
class ArrivalTest : public SessionFixture
{
protected:
    // Plugs a unit and lets the table announce it.
    int arrive(std::uint16_t productId, const std::string& serial, std::uint16_t release = 0x0100,
               std::shared_ptr<hidsim::UnitModel> model = nullptr, std::uint16_t vendor = makerUsbVendorId)
    {
        // The model goes in with the plug, because the session may question the unit as soon as it
        // is listed. The id returned is worked out from product, serial and vendor alone, so it is
        // valid for refused units too.
        plug(unitDesc(productId, serial, release, vendor), std::move(model));
        tick();
        return idOf(productId, serial, vendor);
    }

    // Walks the whole pool, not the announcements, so a record taken without being announced is
    // counted as well. Each flag adds 0 or 1.
    int connectedCount() const
    {
        int n = 0;
        for (const auto& r : session->devices())
            n += r.info.connected.get();
        return n;
    }
};

TEST_F(ArrivalTest, AMicrophoneGetsItsRecordObjectAndChain)
{
    start();
    const int id = arrive(P::sable2, "S2-1", 0x0125);
    const UID uid(BaseSessionInfo::Sable2, id);
    EXPECT_EQ(announcements.take(), std::vector<std::string> { changed(uid) });

    auto* record = session->FindDevice(uid);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->info.connected.get());
    EXPECT_EQ(record->info.name.get(), "Sable 2");
    EXPECT_EQ(record->info.serialNumber, "S2-1");
    // The release number carries the version: the high byte is the major part and the two low hex
    // digits are the others, so 0x0125 reads as 1.2.5.
    EXPECT_EQ(record->info.firmwareVersion, (FirmwareVersion { 1, 2, 5 }));
    auto* mic = dynamic_cast<Sable2*>(record->device.get());
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->target.get(), id);
    EXPECT_EQ(record->audioInput->target.get(), id);
    EXPECT_EQ(record->audioInput->element.get(), 0);
    // A microphone with one input uses only the first audio link; -1 is the target of a link that
    // follows no unit.
    EXPECT_EQ(record->audioInput2->target.get(), -1);

    record->info.sable2Switch[1].set(true);
    EXPECT_TRUE(mic->highFrequencyBoost.get()) << "the record reaches the device object";

}

TEST_F(ArrivalTest, UnitsThatMustBeUpdatedFirstGetNoRecord)
{
    // Matters for the last case only: the console arrives with release 0x0140, which is 1.4.0 and
    // so below the 1.5.0 asked for here. The other cases are refused by their product id, whatever
    // the table says.
    firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 5, 0 }, { 1, 5, 0 }, { 1, 5, 0 }));
    start();
    struct Case
    {
        std::uint16_t productId;
        std::uint16_t release;
        std::uint16_t vendor;
        std::uint32_t kind;
    };
    using K = BaseSessionInfo;
    for (const auto& c : { Case { bootloaderProductIdOf(P::orcaAlpha), 0x0100, makerUsbVendorId, K::OrcaAlpha },
                           Case { bootloaderProductIdOf(P::orcaBeta), 0x0100, makerUsbVendorId, K::OrcaBeta },
                           // Siskin Digital's bootloader id, the SHRIKE's product id
                           Case { bootloaderProductIdOf(P::siskinDigital), 0x0100, makerUsbVendorId, K::ShrikeTx },
                           Case { P::airlet2Tx, 0x0300, makerUsbVendorId, K::Airlet2Tx }, // always
                           Case { P::airlet2Rx, 0x0300, makerUsbVendorId, K::Airlet2Rx }, // always
                           // below its console row
                           Case { P::mixaraStudio, 0x0140, makerUsbVendorId, K::MixaraStudio } })
    {
        // The units stay plugged from one round to the next, so this list with a single entry also
        // shows that the units refused earlier are not announced again when another one arrives.
        const int id = arrive(c.productId, "U" + std::to_string(c.productId), c.release, nullptr, c.vendor);
        EXPECT_EQ(announcements.take(), std::vector<std::string> { required(UID(c.kind, id)) }) << c.productId;
        // Compares only the unit half of each UID, so a record made under the wrong kind would be
        // found as well.
        for (const auto& r : session->devices())
            EXPECT_NE(r.info.uid.unit(), id) << c.productId;
    }
    EXPECT_EQ(connectedCount(), 0);
}

// The newer firmware a console is told of is the one the devices manifest
// names at its top level.
TEST_F(ArrivalTest, AConsoleAtItsRequiredVersionIsAcceptedAndToldOfNewerFirmware)
{
    // The row asks for 1.5.0 and the unit's 0x0150 is exactly that: equal is enough, only a lower
    // version is refused. The manifest's 1.6.0 is higher than both, which makes it an offer and
    // not a requirement.
    firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 5, 0 }, { 1, 5, 0 }, { 1, 5, 0 }));
    devicesManifest = R"({"master-version": {"os-version": "1.6.0"}})";
    start();
    const int id = arrive(P::mixaraStudio, "MXS-1", 0x0150);
    const UID uid(BaseSessionInfo::MixaraStudio, id);
    EXPECT_EQ(announcements.take(),
              (std::vector<std::string> { Announcements::text("available", uid), changed(uid) }));
    auto* record = session->FindDevice(uid);
    ASSERT_NE(record, nullptr);
    auto* console = dynamic_cast<MixaraStudio*>(record->device.get());
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->target.get(), id);
    // Comms turn active once the console's full tree is in; no console answers here.
    EXPECT_FALSE(record->info.console.commsActive.get());
    // Set by hand in place of a tree coming in. It tests the link from the device object to the
    // record, the opposite direction to a page's edit.
    console->commsActive.set(true);
    EXPECT_TRUE(record->info.console.commsActive.get()) << "the console's comms-active reaches the record";

    // A compact console at 1.6.0 with nothing newer on offer: no announcement of firmware.
    const int compact = arrive(P::mixaraCompact, "MXC-1", 0x0160);
    // 0x0160 is 1.6.0, the same as the manifest's version, so there is nothing newer to tell of
    // and the log holds the change alone.
    EXPECT_EQ(announcements.take(), std::vector<std::string> { changed(UID(BaseSessionInfo::MixaraCompact, compact)) });
}

TEST_F(ArrivalTest, AConsoleIsToldOfNoFirmwareTheDevicesManifestDoesNotName)
{
    firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 5, 0 }, { 1, 5, 0 }, { 1, 5, 0 }));
    // Only the console's own manifest names 1.6.0; it fills start-up's table, not the offer.
    flagshipManifest = R"({"master-version": {"os-version": "1.6.0"}})";
    // The 9.0.0 is higher than the console's 1.5.0, but it sits inside another product's section.
    // Taking any version found in the manifest for the top-level one would add an "available"
    // entry to the log below.
    devicesManifest = R"({"tidel-manifest": {"main-version": {"os-version": "9.0.0"}}})";
    start();
    const int id = arrive(P::mixaraStudio, "MXS-2", 0x0150);
    EXPECT_EQ(announcements.take(), std::vector<std::string> { changed(UID(BaseSessionInfo::MixaraStudio, id)) });
}

TEST_F(ArrivalTest, PipitBelowZeroThreeIsNeverHeldBack)
{
    // The row asks for 0.4.0, which neither unit has. 0x0029 is 0.2.9 and is let in all the same;
    // 0x0030 is 0.3.0, the first version the row applies to, and is refused.
    firmwareTables.setRequiredFirmwareVersions({ { P::pipitRx, { 0, 4, 0 }, "", 0 } });
    start();
    const int old = arrive(P::pipitRx, "P-1", 0x0029);
    // Only the last entry is compared, so whatever is logged ahead of the unit's own change
    // doesn't matter here.
    EXPECT_EQ(announcements.take().back(), changed(UID(BaseSessionInfo::PipitRx, old)));
    const int current = arrive(P::pipitRx, "P-2", 0x0030);
    EXPECT_EQ(announcements.take(), std::vector<std::string> { required(UID(BaseSessionInfo::PipitRx, current)) })
        << "from 0.3.0 the required versions count";
}

TEST_F(ArrivalTest, APendingOverTheAirUpdateHoldsAUnitBack)
{
    start();
    auto model = std::make_shared<hidsim::FirmwareQueryModel>();
    model->setOtaPending(true);
    const int id = arrive(P::vesperRx, "V-1", 0x0100, model);
    EXPECT_EQ(announcements.take(), std::vector<std::string> { required(UID(BaseSessionInfo::VesperRx, id)) });
    // One query and no more: a pending update settles the matter, so the 'w' that otherwise
    // follows a '6' is not sent.
    EXPECT_EQ(model->commands(), std::vector<std::uint8_t> { '6' });

    // Sedge and SHRIKE also ask for the update flag first: 0 means required.
    auto sedge = std::make_shared<hidsim::FirmwareQueryModel>();
    // This unit has no over-the-air update pending, so the flag alone has to hold it back. The '8'
    // is the only command logged because its answer already decides and '6' is not reached.
    sedge->setUpdateFlag(0);
    const int s = arrive(P::sedge, "SE-1", 0x0100, sedge);
    EXPECT_EQ(announcements.take(), std::vector<std::string> { required(UID(BaseSessionInfo::Sedge, s)) });
    EXPECT_EQ(sedge->commands(), std::vector<std::uint8_t> { '8' });
}

TEST_F(ArrivalTest, AUnitHeldBackForAnUpdateIsKnownAsSuchUntilItLeavesOrIsTakenOn)
{
    start();
    std::vector<bool> knownWhenAnnounced;
    // Asks from inside the announcement, not after it. If the session marked the unit only once
    // the signal had returned, a page opened by the signal would be told the unit needs nothing,
    // and a false would be stored here.
    sigslot::scoped_connection asking = session->firmwareUpdateRequired.connect(
        [&](UID uid) { knownWhenAnnounced.push_back(session->MustBeUpdatedFirst(uid.unit())); });
    auto model = std::make_shared<hidsim::FirmwareQueryModel>();
    model->setOtaPending(true);
    // Two roads to the same state: this unit is held back by its answer to a query, the Airlet 2
    // transmitter by its product id without being asked.
    const int held = arrive(P::vesperRx, "V-H", 0x0100, model);
    const auto gone = plug(unitDesc(P::airlet2Tx, "A-H", 0x0300));
    tick();
    const int leaving = idOf(P::airlet2Tx, "A-H");
    EXPECT_EQ(knownWhenAnnounced, (std::vector<bool> { true, true })) << "known before it is announced";
    EXPECT_TRUE(session->MustBeUpdatedFirst(held));
    EXPECT_TRUE(session->MustBeUpdatedFirst(leaving));

    // The update done, the unit is taken on; the other one leaves.
    model->setOtaPending(false);
    // Called directly in place of the table's refresh. The unit is questioned again off the
    // message thread, so its record can be looked up only after settleArrivals().
    session->OnHidDeviceChanged(held);
    settleArrivals();
    EXPECT_NE(session->FindDeviceByUnit(held), nullptr);
    EXPECT_FALSE(session->MustBeUpdatedFirst(held));
    backend.unplug(gone);
    tick();
    EXPECT_FALSE(session->MustBeUpdatedFirst(leaving));
    // Still the two announcements from the arrivals: neither taking a unit on nor losing one may
    // announce the requirement again.
    EXPECT_EQ(knownWhenAnnounced.size(), 2u);
}

TEST_F(ArrivalTest, AUnitThatDoesNotAnswerIsAcceptedAfterTheQueryTimesOut)
{
    start();
    auto model = std::make_shared<hidsim::FirmwareQueryModel>();
    // Only '6' goes unanswered. The unit still replies to the commands after it, which is what
    // lets the test see that the arrival carries on past the silent one.
    model->addFault(Fault::drop().onlyFor('6'));
    model->setAsksForProfile(true);
    plug(unitDesc(P::vesperRx, "V-2"), model);
    // Uses plug() and tick() instead of arrive(), so that the clock can be read just before the
    // table looks for units.
    const auto before = clock.nowMs();
    tick();
    // Takes off the 250 ms that tick() itself moves the clock, leaving the time spent on the
    // silent query. With 2255 ms gone by in all, for example, 2005 is left, inside the 2000 to
    // 2010 allowed below.
    const auto waited = clock.nowMs() - before - 250;
    const UID uid(BaseSessionInfo::VesperRx, idOf(P::vesperRx, "V-2"));
    EXPECT_EQ(announcements.take().back(), changed(uid));
    EXPECT_GE(waited, 2000);
    EXPECT_LE(waited, 2010);
    const auto commands = model->commands();
    // Guards the line below, which reads the first three commands through begin() + 3 and would
    // run past the end of a shorter list.
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(commands.begin(), commands.begin() + 3), (std::vector<std::uint8_t> { '6', 'w', 'v' }))
        << "the battery profile check runs after a silent '6', before the device object's own reads";
    EXPECT_TRUE(session->FindDevice(uid) != nullptr);
}

// The table lists the unit before the session exists, so the test can hold
// the unit's request lock, which its arrival queries wait for.
class HeldArrivalTest : public ArrivalTest
{
protected:
    // Call it before startSession(), and keep the returned lock for as long as the unit's queries
    // should wait. It plugs the unit first, so the table built next already lists it and the
    // session finds it there at its start. The lock refers to the mutex inside link, a member, so
    // a lock held in the test body is released before the mutex can go.
    std::unique_lock<FairMutex> listAndHold(std::uint16_t productId, const std::string& serial)
    {
        handle = plug(unitDesc(productId, serial), model);
        table = std::make_unique<HidDevices>(backend, clock, firmwareTables.recognisedProducts);
        firmwareData = std::make_unique<FirmwareDataOTA>(false, devicesManifest, flagshipManifest, compactManifest);
        updater = std::make_unique<ScriptedFirmwareUpdater>(*firmwareData);
        id = idOf(productId, serial);
        link = table->unitLink(id); // kept, as the lock may outlive the unit's listing
        return std::unique_lock<FairMutex>(link->requestMutex);
    }

    std::shared_ptr<hidsim::FirmwareQueryModel> model = std::make_shared<hidsim::FirmwareQueryModel>();
    hidsim::UnitHandle handle;
    int id = 0;
    std::shared_ptr<HidUnitLink> link;
};

TEST_F(HeldArrivalTest, AUnitAskedOnArrivalIsAskedOnAWorkerWhileTheRestGoesOn)
{
    // Taken before the session starts: otherwise the worker could have its answers before the
    // first check, and nothing would be pending.
    auto hold = listAndHold(P::vesperRx, "V-W");
    startSession();
    EXPECT_EQ(session->PendingArrivalReads(), 1u);
    EXPECT_EQ(session->FindDeviceByUnit(id), nullptr) << "no record before its answers";

    // Meanwhile another unit is taken on and the message loop turns.
    plug(unitDesc(P::karstMini, "KM-W"));
    clock.advance(250);
    EXPECT_TRUE(testing_support::pumpPosted());
    EXPECT_NE(session->FindDevice(UID(BaseSessionInfo::KarstMini, idOf(P::karstMini, "KM-W"))), nullptr);
    EXPECT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(session->FindDeviceByUnit(id), nullptr);

    // From here the worker can get its answers. settleArrivals() has to come after this, since the
    // read it waits for can't end while this thread holds the lock.
    hold.unlock();
    settleArrivals();
    const UID rx(BaseSessionInfo::VesperRx, id);
    EXPECT_NE(session->FindDevice(rx), nullptr);
    const auto log = announcements.take();
    // Counted and not just looked for: finishing on the worker must announce the unit once, not
    // once when listed and again when answered.
    EXPECT_EQ(std::count(log.begin(), log.end(), changed(rx)), 1);
    // Linux keeps at most 15 characters of a thread's name, so the name is cut to that length
    // before it is compared with the one in the log.
    const std::string worker = std::string(ArrivalReads::threadName).substr(0, 15);
    int queries = 0;
    // Picks out the arrival queries by their first byte, because the device object's own reads
    // land in the same log once the unit is taken on.
    for (const auto& r : backend.outputLog())
        if (r.reportId == 1 && !r.bytes.empty() && (r.bytes[0] == '6' || r.bytes[0] == 'w'))
        {
            ++queries;
            EXPECT_EQ(r.thread, worker) << "asked off the message thread";
        }
    // Makes sure that the thread check in the loop has run: with no query in the log, the loop
    // alone would pass.
    EXPECT_EQ(queries, 2);
}

TEST_F(HeldArrivalTest, AUnitThatLeavesWhileItIsAskedGetsNoRecord)
{
    auto hold = listAndHold(P::vesperRx, "V-L");
    startSession();
    ASSERT_EQ(session->PendingArrivalReads(), 1u);
    backend.unplug(handle);
    tick(); // the table drops it; its answer is forgotten
    EXPECT_EQ(session->PendingArrivalReads(), 0u);
    // The worker gets its answer only now, after the unit was dropped. The late result is
    // delivered by the calls below and must create no record and announce nothing.
    hold.unlock();
    EXPECT_TRUE(testing_support::pumpPosted());
    settleArrivals();
    EXPECT_EQ(session->FindDeviceByUnit(id), nullptr);
    EXPECT_TRUE(announcements.take().empty());
}

TEST_F(ArrivalTest, AUnitSilentFromItsPlugIsReadOnceItAnswersAndShowsWhatItHolds)
{
    start();
    auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::brambleUsb);
    // The value is stored in the unit before it falls silent, so the plug reads can't fetch it.
    // The record therefore starts at 0, and the 33 seen later can only come from a read made after
    // the unit answers again.
    unit->setSetting(4, 33); // the monitoring level
    unit->stopAnswering();
    const int id = arrive(P::brambleUsb, "BR-S", 0x0100, unit);
    auto* record = session->FindDevice(UID(BaseSessionInfo::BrambleUsb, id));
    ASSERT_NE(record, nullptr) << "listed although it says nothing";
    EXPECT_FALSE(table->IsAnswering(id));
    auto& level = record->info.inputControl[0].inputLevel;
    EXPECT_EQ(level.get(), 0);

    // A page's change while it is silent reaches nothing.
    level.set(50);
    // Drops what has been logged up to here, so that the last check sees only what the unit's
    // return announces.
    announcements.take();

    // Back: its next poll's reply tells the table, whose refresh has it read again.
    unit->answerAgain();
    clock.advance(500);
    tick();
    EXPECT_TRUE(table->IsAnswering(id));
    // The record held 50 from the page's change. The unit's 33 wins: the change made in silence is
    // neither kept in the record nor sent later.
    EXPECT_EQ(level.get(), 33) << "the record shows what the unit holds";
    EXPECT_EQ(unit->setting(4), 33) << "the change made while it was silent never reached it";
    EXPECT_EQ(announcements.take(), std::vector<std::string> { changed(UID(BaseSessionInfo::BrambleUsb, id)) });
}

TEST_F(ArrivalTest, ASilentUnitWithoutPollsOfItsOwnIsAskedNowAndThenAndTakenOnWhenItAnswers)
{
    start();
    auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::karstMini);
    unit->setSetting(2, 41); // the first monitoring level
    unit->stopAnswering();
    const int id = arrive(P::karstMini, "KM-S", 0x0100, unit);
    auto* record = session->FindDevice(UID(BaseSessionInfo::KarstMini, id));
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(table->IsAnswering(id));
    // Emptied after the plug's own attempts, so whatever is in the log after the next 3000 ms was
    // sent because the session asked again.
    backend.clearOutputLog();

    // Nothing of its own asks it; within a few seconds the session does.
    clock.advance(3000);
    EXPECT_FALSE(backend.outputLog().empty()) << "asked again";
    unit->answerAgain();
    clock.advance(3000);
    tick();
    EXPECT_TRUE(table->IsAnswering(id));
    EXPECT_EQ(record->info.inputControl[0].inputLevel.get(), 41);
}

TEST_F(ArrivalTest, TheThirtyThirdDeviceGetsNoRecord)
{
    start();
    // All 33 are plugged before the one tick(), so they arrive together. The test doesn't rest on
    // which of them is left over: it counts the records, the announcements and the units without a
    // record, 32, 32 and 1.
    for (int i = 0; i < 33; ++i)
        plug(unitDesc(P::karstMini, "KM-" + std::to_string(i)));
    tick();
    EXPECT_EQ(connectedCount(), 32);
    EXPECT_EQ(announcements.take().size(), 32u) << "the one left over is not announced";
    int missing = 0;
    for (int i = 0; i < 33; ++i)
        missing += session->FindDevice(UID(BaseSessionInfo::KarstMini, idOf(P::karstMini, "KM-" + std::to_string(i))))
                   == nullptr;
    EXPECT_EQ(missing, 1);
}

TEST_F(ArrivalTest, KarstMiniUsesBothInputs)
{
    start();
    const int id = arrive(P::karstMini, "KM-A");
    auto* record = session->FindDevice(UID(BaseSessionInfo::KarstMini, id));
    ASSERT_NE(record, nullptr);
    // This unit's elements are 1 and 2, one for each audio link, where a microphone with a single
    // input has element 0. Both links follow the same unit.
    EXPECT_EQ(record->audioInput->element.get(), 1);
    EXPECT_EQ(record->audioInput2->element.get(), 2);
    EXPECT_EQ(record->audioInput2->target.get(), id);
    // Has no expectation of its own: a request on the second input's effects only has to run
    // through with the links the arrival made.
    record->info.zarnexFx[1].applyRequest();
    EXPECT_NE(dynamic_cast<KarstMini*>(record->device.get()), nullptr);
}

TEST_F(ArrivalTest, AChargeCaseOrHubGetsARecordWithoutObject)
{
    start();
    const int id = arrive(P::vesperChargeCase, "CC-1", 0x0203);
    auto* record = session->FindDevice(UID(BaseSessionInfo::ChargeCase, id));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->info.connected.get());
    // A record without a device object is a normal state, so code that walks the pool has to check
    // device before using it.
    EXPECT_EQ(record->device, nullptr);
    EXPECT_EQ(record->info.name.get(), "Charge Case (Vesper)");
    EXPECT_EQ(record->info.serialNumber, "CC-1");
    EXPECT_EQ(record->info.firmwareVersion, (FirmwareVersion { 2, 0, 3 }));
    EXPECT_EQ(record->audioInput->element.get(), 0);
    EXPECT_EQ(announcements.take(), std::vector<std::string> { changed(UID(BaseSessionInfo::ChargeCase, id)) });

    const int hub = arrive(P::hub, "HUB-1");
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::Hub, hub))->device, nullptr);
}

TEST_F(ArrivalTest, ARemovedDeviceFreesItsRecord)
{
    start();
    // A second unit that stays plugged. The log further down must name only the microphone, so
    // this one is neither freed nor announced when its neighbour leaves.
    plug(unitDesc(P::brambleUsb, "B-1"));
    const auto unit = plug(unitDesc(P::sable2, "S-1"));
    tick();
    announcements.take();
    const UID uid(BaseSessionInfo::Sable2, idOf(P::sable2, "S-1"));
    auto* record = session->FindDevice(uid);
    int pageHeard = 0;
    // Stands for a page watching the record. Freeing the record has to reach such a listener, so
    // the slot must still be connected when connected turns false.
    record->info.connected.changed.connect([&](bool) { ++pageHeard; });

    backend.unplug(unit);
    tick();
    EXPECT_EQ(announcements.take(), std::vector<std::string> { changed(uid) });
    EXPECT_EQ(session->FindDevice(uid), nullptr);
    // The pointer from before the unplug is still good: a freed record is reset in its place in
    // the pool, not destroyed. That is also why its links must go, as the next unit may be given
    // the same slot.
    EXPECT_TRUE(record->info.uid.isNone());
    EXPECT_FALSE(record->info.connected.get());
    EXPECT_EQ(record->device, nullptr);
    EXPECT_EQ(record->audioInput->target.get(), -1);
    EXPECT_EQ(pageHeard, 1);
    EXPECT_EQ(record->info.sable2Switch[0].changed.slot_count(), 0u) << "its links are gone";
}

TEST_F(ArrivalTest, ABusyDeviceKeepsItsRecordWhenItLeaves)
{
    start();
    const auto unit = plug(unitDesc(P::sable2, "S-2"));
    tick();
    const int id = idOf(P::sable2, "S-2");
    // Listed by hand, as it is while a transmitter is formatted. The list holds plain unit ids
    // without a kind, and an id in it keeps the record through the unplug.
    session->busyDeviceIds.push_back(id);
    backend.unplug(unit);
    tick();
    EXPECT_NE(session->FindDevice(UID(BaseSessionInfo::Sable2, id)), nullptr);
}

TEST_F(ArrivalTest, RemovingAnythingWhileAConsoleIsPresentRetriesEveryDevice)
{
    // The second version is the compact console's. It asks for 2.0.0, so a unit at 0x0100, which
    // is 1.0.0, is refused, while the flagship console at the same release meets its 1.0.0.
    firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 2, 0, 0 }, { 1, 0, 0 }));
    start();
    // Plugged first so that it has the earliest slot. The order of the entries expected below
    // rests on the walk reaching the console before the microphone.
    arrive(P::mixaraStudio, "MXS-2", 0x0100);
    const auto mic = plug(unitDesc(P::sable2, "S-3"));
    tick();
    const int compact = arrive(P::mixaraCompact, "MXC-2", 0x0100); // below its row
    announcements.take();

    backend.unplug(mic);
    tick();
    // The walk meets the console first and adds every present device again
    // (the flagship already has its record, the compact console is refused
    // once more), then frees the microphone's record.
    EXPECT_EQ(announcements.take(),
              (std::vector<std::string> { required(UID(BaseSessionInfo::MixaraCompact, compact)),
                                          changed(UID(BaseSessionInfo::Sable2, idOf(P::sable2, "S-3"))) }));
    EXPECT_EQ(connectedCount(), 1);
}

TEST_F(ArrivalTest, ARefreshedDeviceIsTargetedAgainAndAnnouncedOnce)
{
    start();
    const int id = arrive(P::sable2, "S-4", 0x0100);
    announcements.take();
    auto* record = session->FindDevice(UID(BaseSessionInfo::Sable2, id));
    // Puts the unit in the state a hold leaves it in: both targets at -1 and its id in the busy
    // list. One refresh has to undo all three.
    record->device->target.set(-1);
    record->audioInput->target.set(-1);
    session->busyDeviceIds.push_back(id);
    session->OnHidDeviceChanged(id);
    // Checked with no settleArrivals() in between: this microphone is asked nothing on arrival, so
    // the refresh is complete when the call returns.
    EXPECT_TRUE(session->busyDeviceIds.empty());
    EXPECT_EQ(record->device->target.get(), id);
    EXPECT_EQ(record->audioInput->target.get(), id);
    EXPECT_EQ(announcements.take(), std::vector<std::string> { changed(UID(BaseSessionInfo::Sable2, id)) });

}

TEST_F(ArrivalTest, ReceiverTransmittersGetRecordsOfTheirOwn)
{
    start();
    auto model = std::make_shared<hidsim::FirmwareQueryModel>();
    const int id = arrive(P::vesperRx, "VR-1", 0x0100, model);
    // The receiver and its two transmitters share one unit id and differ only in the kind, so a
    // lookup by unit id alone can't tell them apart.
    const UID rx(BaseSessionInfo::VesperRx, id), tx1(BaseSessionInfo::PairedTx1, id),
        tx2(BaseSessionInfo::PairedTx2, id);
    // Both absent at first: each absence is reported, only the receiver announced.
    EXPECT_EQ(announcements.take(), (std::vector<std::string> { Announcements::text("txRemoved", tx1),
                                                                 Announcements::text("txRemoved", tx2),
                                                                 changed(rx) }));
    auto* receiver = dynamic_cast<VesperRx*>(session->FindDevice(rx)->device.get());
    ASSERT_NE(receiver, nullptr);
    EXPECT_TRUE(receiver->pollingActive.get());

    // The details are set before presenceReset, since turning that on is what creates the record,
    // and the record is filled from what the transmitter object holds then. Here true means that
    // the transmitter is there.
    auto& first = (*receiver->throughTransmitters[0]);
    first.serialText.set("TX-SER");
    first.firmwareVersion.set(FirmwareVersion::fromBytes(1, 2, 3));
    first.deviceName.set("Lapel");
    first.presenceReset.set(true);
    EXPECT_EQ(announcements.take(),
              (std::vector<std::string> { changed(tx1), Announcements::text("txAdded", tx1) }));
    auto* txRecord = session->FindDevice(tx1);
    ASSERT_NE(txRecord, nullptr);
    EXPECT_EQ(txRecord->device, nullptr) << "the receiver owns the transmitter object";
    EXPECT_EQ(txRecord->info.serialNumber, "TX-SER");
    EXPECT_EQ(txRecord->info.firmwareVersion, (FirmwareVersion { 1, 2, 3 }));
    EXPECT_EQ(txRecord->info.name.get(), "Lapel");
    // Compares addresses: the session hands out the receiver's own object, not a copy, so it is
    // valid only as long as the receiver is.
    EXPECT_EQ(session->GetPairedTransmitter(tx1), &first);

    first.presenceReset.set(false);
    EXPECT_EQ(announcements.take(),
              (std::vector<std::string> { changed(tx1), Announcements::text("txRemoved", tx1) }));
    EXPECT_EQ(session->FindDevice(tx1), nullptr);
}

TEST_F(ArrivalTest, DetachingAReceiverFreesItsTransmittersWithOneAnnouncement)
{
    start();
    const auto unit = plug(unitDesc(P::vesperRx, "VR-2"), std::make_shared<hidsim::FirmwareQueryModel>());
    tick();
    const int id = idOf(P::vesperRx, "VR-2");
    auto* receiver = dynamic_cast<VesperRx*>(session->FindDevice(UID(BaseSessionInfo::VesperRx, id))->device.get());
    (*receiver->throughTransmitters[0]).presenceReset.set(true);
    (*receiver->throughTransmitters[1]).presenceReset.set(true);
    ASSERT_NE(session->FindDevice(UID(BaseSessionInfo::PairedTx1, id)), nullptr);
    ASSERT_NE(session->FindDevice(UID(BaseSessionInfo::PairedTx2, id)), nullptr);
    announcements.take();

    backend.unplug(unit);
    tick();
    // A transmitter that goes by itself logs both a change and a removal. When the receiver takes
    // its transmitters along, they log only their removal, and the one change is the receiver's,
    // after them.
    EXPECT_EQ(announcements.take(),
              (std::vector<std::string> { Announcements::text("txRemoved", UID(BaseSessionInfo::PairedTx1, id)),
                                          Announcements::text("txRemoved", UID(BaseSessionInfo::PairedTx2, id)),
                                          changed(UID(BaseSessionInfo::VesperRx, id)) }));
    for (const auto& r : session->devices())
        EXPECT_TRUE(r.info.uid.isNone());
}

// A receiver detached while its HID device is still listed (it turned out
// to need an update) with a transmitter whose settings are pending: the
// transmitter record must not stay linked to the destroyed object.
TEST_F(ArrivalTest, APendingTransmitterIsNotLeftLinkedToADestroyedReceiver)
{
    start();
    auto model = std::make_shared<hidsim::FirmwareQueryModel>();
    const int id = arrive(P::vesperRx, "VR-3", 0x0100, model);
    auto* receiver = dynamic_cast<VesperRx*>(session->FindDevice(UID(BaseSessionInfo::VesperRx, id))->device.get());
    (*receiver->throughTransmitters[0]).productId.set(P::minnowTx);
    (*receiver->throughTransmitters[0]).presenceReset.set(true);
    // A reference into the pool, taken while the transmitter has its record. It is used again
    // after the record is freed, which works because the slot itself stays.
    auto& txInfo = session->GetDevice(UID(BaseSessionInfo::PairedTx1, id));
    txInfo.recordingMode.set(WirelessTxDevice::RecordingModeType(2));
    // Leaves the settings pending, so that the removal below meets a transmitter still listed in
    // pendingTransmitters.
    session->ApplyTransmitterSettings({ UID(BaseSessionInfo::PairedTx1, id) });

    model->setOtaPending(true); // the refresh finds it needs an update: removed and refused
    session->OnHidDeviceChanged(id);
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::VesperRx, id)), nullptr);
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::PairedTx1, id)), nullptr) << "freed with its receiver";
    EXPECT_TRUE(session->pendingTransmitters.empty());

    // Everything a page might still touch on the old record is harmless.
    txInfo.name.set("after");
    txInfo.recordingMode.set(WirelessTxDevice::RecordingModeType(1));
    txInfo.highPass[0].set(HighPassFiltrable(2));
    // No expectation follows these lines. Moving the clock 30 s on gives timers that are still
    // running for the pending settings the chance to fire, after the receiver's objects are gone.
    clock.advance(30000);
}

// A microphone unit that reads back as on, with its gate in range.
std::shared_ptr<hidsim::UsbMicrophoneUnit> updatedUnit(std::uint16_t product)
{
    // The settings start as the opposite of what the rule writes, so each write is a real change:
    // high pass on against "[1,0,0]", processing 1 on the LinnetFifthGenB against "[13,0,0]" and 0
    // on the BrambleUsb against "[13,0,1]".
    auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(product);
    unit->setSetting(1, 1);                // high pass on
    unit->setSetting(13, product == P::linnetFifthGenB ? 1 : 0); // processing
    unit->setZarnexParameter(1, 0, { 1 }); // gate on
    const double q = 2147483648.0;
    // Fractions are stored as 32-bit integers scaled by 2^31. Here 1 / (0.1 * 48000) is 1/4800,
    // stored as 447392, and the next line's 1/14400 becomes 149130; the cast drops the rest.
    unit->setZarnexInt32(1, 3, std::int32_t(1.0 / (0.1 * 48000.0) * q));
    unit->setZarnexInt32(1, 4, std::int32_t(1.0 / (0.3 * 48000.0) * q));
    return unit;
}

// What a post-update rule wrote after the plug reads: microphone commands as
// "[c,0,v...]" and processing messages as the processor they touch, "gate",
// "compressor", "airglow", "deepwell", once per run of messages to one
// processor, the gate's switch as "gate off". Processing messages after the
// first macro write are the macro worker's mapping, sent from its own thread
// in between the rule's last writes, and are left out.
std::vector<std::string> ruleWrites(const std::vector<hidsim::OutputRecord>& log, std::size_t from)
{
    // Indexed by the first byte of a processing message, so the order must stay as it is: 0 is the
    // compressor, 1 the gate, 2 Airglow and 3 Deepwell. The mask with 3 where it is used keeps the
    // index inside these four.
    static const char* processors[] = { "compressor", "gate", "airglow", "deepwell" };
    std::vector<std::string> out;
    bool macrosWritten = false;
    for (std::size_t i = from; i < log.size(); ++i)
    {
        const auto& b = log[i].bytes;
        std::string entry;
        // Once set, it stays set for the rest of the log. In a report 8 message the second byte is
        // 0 for a write and 1 for a read, so reading command 12 doesn't trigger it.
        macrosWritten = macrosWritten || (log[i].reportId == 8 && b[0] == 12 && b[1] == 0);
        if (log[i].reportId == 4 && macrosWritten)
            continue;
        // Parameter 0 of the gate is its switch and gets a name of its own: bytes 1, 2, 0, 0 give
        // "gate off", while 1, 2, 3 and a value give "gate". Whatever is no write becomes "read",
        // which would show up in a compared list.
        if (log[i].reportId == 4 && b[1] == 2)
            entry = b[0] == 1 && b[2] == 0 ? (b[3] != 0 ? "gate on" : "gate off") : processors[b[0] & 3];
        else if (log[i].reportId == 8 && b[1] == 0)
            entry = "[" + std::to_string(b[0]) + ",0," + std::to_string(b[2]) + (b[0] == 12 ? "," + std::to_string(b[3]) : "") + "]";
        else
            entry = "read";
        // Only neighbours are merged: five gate messages in a row give one "gate", but a gate
        // message after "airglow" is listed again. The order of the steps survives, the number of
        // messages in each does not.
        if (out.empty() || out.back() != entry)
            out.push_back(entry);
    }
    return out;
}

TEST_F(ArrivalTest, UpdatedMicrophonesGetTheirSettingsBackInOrder)
{
    start();
    const int bramble = idOf(P::brambleUsb, "BR-1");
    // The unit comes back under another product id, and the product id is part of what the unit's
    // id is made from. The session has to recognise it by the id it had before the update, which
    // is the one listed here.
    const int linnetBefore = idOf(P::linnetFifthGen, "LN-1"); // its id before the update
    session->postUpdateDeviceIds = { bramble, linnetBefore };

    // The plug reads end with the high-pass read; the rule follows at once.
    const auto afterPlugReads = [&] {
        const auto log = backend.outputLog();
        // Finds the last read of command 1, which closes the plug reads, and returns what was sent
        // after it. Searching from the end of the reads keeps the test independent of how many
        // there are.
        std::size_t last = 0;
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].reportId == 8 && log[i].bytes[0] == 1 && log[i].bytes[1] == 1)
                last = i;
        return ruleWrites(log, last + 1);
    };

    arrive(P::brambleUsb, "BR-1", 0x0100, updatedUnit(P::brambleUsb));
    auto* b = dynamic_cast<BrambleUsb*>(session->FindDevice(UID(BaseSessionInfo::BrambleUsb, bramble))->device.get());
    ASSERT_NE(b, nullptr);
    const std::vector<std::string> brambleWrites = {
        "[1,0,0]", "gate", "compressor", "deepwell", "airglow", "gate off",
        "[12,0,0,75]", "[12,0,1,80]", "[12,0,2,70]", "[13,0,1]",
    };
    EXPECT_EQ(afterPlugReads(), brambleWrites) << "high pass, gate, compressor, Deepwell, Airglow, the gate off, "
                                                  "then the macros and processing, before any poll";
    // The macro worker's own sends for this unit end before the next one
    // arrives, so that none falls among the next one's writes: its records
    // then hold Depth 75, Sparkle 80 and Punch 70 mapped.
    auto& fx = session->FindDevice(UID(BaseSessionInfo::BrambleUsb, bramble))->info.zarnexFx[0];
    const auto near = [](float a, float want) { return std::abs(a - want) < 1e-3f; };
    // The condition flushes the backend each time round, so the worker's sends are carried out
    // while waiting and the records can reach the mapped values.
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        backend.flush();
        return near(fx.deepwell.get().drive, 67.5f) && near(fx.airglow.get().harmonics, 72.0f)
               && near(fx.compressor.get().threshold, -25.2f);
    }));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the settings' arrival posted";
    // Without this, the first unit's messages would still be in the log when the second unit's
    // writes are picked out of it.
    backend.clearOutputLog();

    const int linnet = arrive(P::linnetFifthGenB, "LN-1", 0x0100, updatedUnit(P::linnetFifthGenB));
    auto* record = session->FindDevice(UID(BaseSessionInfo::LinnetFifthGen, linnet));
    auto* l = dynamic_cast<LinnetFifthGen*>(record->device.get());
    ASSERT_NE(l, nullptr);
    const std::vector<std::string> linnetWrites = {
        "[1,0,0]", "gate", "compressor", "deepwell", "airglow",
        "[12,0,0,70]", "[12,0,1,74]", "[12,0,2,70]", "[13,0,0]",
    };
    EXPECT_EQ(afterPlugReads(), linnetWrites) << "the studio microphone keeps its gate on";
    EXPECT_EQ(record->info.audioInputGain[0].inputGain.get(), 24.0f);
    // Both ids are used up, the one from before the update included, so plugging either microphone
    // again doesn't write these settings a second time.
    EXPECT_TRUE(session->postUpdateDeviceIds.empty());
    EXPECT_EQ(record->info.depthSparklePunch.sparkle.get(), 74) << "the record shows what was written";
}

TEST_F(ArrivalTest, CommsAreActiveOnceEveryAudioLinkIsResolved)
{
    firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
    // Makes an audio device known for two of the three units, matched by vendor, product and
    // serial. The third is left out on purpose, so its link can't be resolved.
    gains.addUnit({ makerUsbVendorId, P::karstMini, "KM-C" });
    gains.addUnit({ makerUsbVendorId, P::mixaraStudio, "MXS-C" });
    start();
    const int karst = arrive(P::karstMini, "KM-C");
    const int console = arrive(P::mixaraStudio, "MXS-C", 0x0100);
    const int sable = arrive(P::sable2, "S2-C"); // no audio device known for it
    EXPECT_TRUE(session->IsDeviceCommsActive(UID(BaseSessionInfo::KarstMini, karst)));
    EXPECT_FALSE(session->IsDeviceCommsActive(UID(BaseSessionInfo::Sable2, sable)));

    auto* k = session->FindDevice(UID(BaseSessionInfo::KarstMini, karst));
    // Only the second link is broken and the first stays resolved, which shows that one missing
    // link is enough to make the interface inactive.
    k->audioInput2->target.set(-1);
    EXPECT_FALSE(session->IsDeviceCommsActive(UID(BaseSessionInfo::KarstMini, karst)))
        << "both links count for the interface";

    auto* c = session->FindDevice(UID(BaseSessionInfo::MixaraStudio, console));
    EXPECT_FALSE(session->IsDeviceCommsActive(UID(BaseSessionInfo::MixaraStudio, console)))
        << "no console tree has come in yet";
    // The cast to a reference throws if the object is of another type, so a wrong device object
    // fails the test here and isn't dereferenced as null.
    dynamic_cast<SyncTreeDevice&>(*c->device).commsActive.set(true);
    EXPECT_TRUE(session->IsDeviceCommsActive(UID(BaseSessionInfo::MixaraStudio, console)));
    dynamic_cast<SyncTreeDevice&>(*c->device).commsActive.set(false);
    EXPECT_FALSE(session->IsDeviceCommsActive(UID(BaseSessionInfo::MixaraStudio, console)))
        << "a console also needs its own comms";
}

TEST_F(ArrivalTest, AnOutdatedPairedTransmitterGetsNoRecord)
{
    start();
    const int id = arrive(P::vesperRx, "VR-O", 0x0100, std::make_shared<hidsim::FirmwareQueryModel>());
    auto* receiver = dynamic_cast<VesperRx*>(session->FindDevice(UID(BaseSessionInfo::VesperRx, id))->device.get());
    auto& tx = (*receiver->throughTransmitters[1]);
    tx.productId.set(P::vesperTx);
    // Version 1.0.0 passes as long as no row names this product and fails against the 1.2.0 set
    // further down. The transmitter stays the same; only the table changes between the two tries.
    tx.firmwareVersion.set(FirmwareVersion::fromBytes(1, 0, 0));
    announcements.take();

    // With only the console rows nothing is outdated.
    firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
    tx.presenceReset.set(true);
    EXPECT_NE(session->FindDevice(UID(BaseSessionInfo::PairedTx2, id)), nullptr);
    tx.presenceReset.set(false);
    announcements.take();

    // Changed while the session runs: the required versions are looked up when a transmitter
    // appears, so the new row counts for the next appearance.
    firmwareTables.setRequiredFirmwareVersions({ { P::vesperTx, { 1, 2, 0 }, "", 0 } });
    tx.presenceReset.set(true);
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::PairedTx2, id)), nullptr);
    // The transmitter is still reported as added, since the receiver does have it. What is missing
    // is the "changed" entry, because no record was made.
    EXPECT_EQ(announcements.take(),
              (std::vector<std::string> { required(UID(BaseSessionInfo::PairedTx2, id)),
                                          Announcements::text("txAdded", UID(BaseSessionInfo::PairedTx2, id)) }));
}

// Sets TZ for its lifetime and then puts back what was there, also when the
// test ends early, so later tests see the machine's zone.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // Copied into a string before setenv(), which may overwrite or free the text that getenv()
        // points to.
        if (const char* old = std::getenv("TZ"))
            saved = old;
        setenv("TZ", zone, 1);
        // setenv() changes only the environment; tzset() makes the C library take the new zone
        // over. The destructor needs the same pair.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An empty optional means that TZ wasn't set at all, so it is removed again instead of
        // being given a value.
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Not copyable, because a copy would put the old zone back when it dies, while the first
    // object's zone should still hold.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> saved;
};

TEST_F(ArrivalTest, TheWirelessClockIsLocalTime)
{
    // POSIX counts the offset westwards, so "UTC-10" is ten hours ahead of UTC. It is in place
    // before start(), as the transmitter's clock is set on arrival.
    const ScopedTimeZone tenHoursEast("UTC-10");
    start();
    const int id = arrive(ProductIds::minnowTx, "MT-1");
    // Whole seconds of the simulated wall clock plus 10 * 3600 = 36000 for the zone. A wall clock
    // of 5000 ms, for example, would give 36005.
    const auto expected = static_cast<unsigned int>(clock.wallMs() / 1000 + 36000);
    auto* record = session->FindDevice(UID(BaseSessionInfo::MinnowTx, id));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->info.deviceTime.get(), expected);
}

// Notes, in order, when watched properties go, and with each the object that
// holds it: the slot and what it captured die with the property's signal.
// The log is shared, so a watched object may outlive this one.
class DestructionOrder
{
public:
    // Call it once for each property. Only the slot keeps the marker after this returns, so the
    // name is logged when the property's signal lets go of its slots, which here is when the
    // property is destroyed.
    template <typename M, typename T>
    void watch(BasicProperty<M, T>& property, std::string name)
    {
        // Holds a null pointer with a deleter of its own: a shared_ptr made this way still runs
        // the deleter when its last owner goes. The deleter has its own share of the log, so it
        // can write whatever dies first.
        std::shared_ptr<void> gone(nullptr, [log = log, name = std::move(name)](void*) { log->push_back(name); });
        property.changed.connect([gone](const T&) {});
    }
    const std::vector<std::string>& order() const { return *log; }

private:
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

TEST_F(ArrivalTest, TeardownDestroysDirectTransmittersFirst)
{
    start();
    arrive(ProductIds::vesperRx, "VR-4", 0x0100, std::make_shared<hidsim::FirmwareQueryModel>());
    arrive(ProductIds::vesperTx, "VT-4", 0x0100, std::make_shared<hidsim::FirmwareQueryModel>());
    arrive(ProductIds::karstMini, "KM-4");
    ASSERT_EQ(connectedCount(), 3);

    // The receiver, the directly attached transmitter and the microphone in
    // pool order, so the transmitter sits in a later slot than the receiver.
    const std::vector<std::pair<std::uint32_t, std::string>> slots {
        { BaseSessionInfo::VesperRx, "receiver" },
        { BaseSessionInfo::VesperTx, "transmitter" },
        { BaseSessionInfo::KarstMini, "microphone" },
    };
    DestructionOrder destroyed;
    auto& pool = session->devices();
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        auto& record = pool[i];
        const auto& [kind, name] = slots[i];
        // Checks the assumed slot order before anything is watched. With the units in other slots,
        // the names would be attached to the wrong objects and the order below would mean nothing.
        ASSERT_EQ(record.info.uid.kind(), kind) << name;
        ASSERT_NE(record.device, nullptr) << name;
        ASSERT_NE(record.audioInput, nullptr) << name;
        ASSERT_NE(record.audioInput2, nullptr) << name;
        destroyed.watch(record.device->target, name);
        destroyed.watch(record.audioInput->target, name + " input 1");
        destroyed.watch(record.audioInput2->target, name + " input 2");
        destroyed.watch(record.info.connected, name + " record");
    }

    // Destroys the session inside the test, while the log can still be read.
    session.reset();
    // The transmitter's object before anything else, then the pool from its
    // last record to its first, each record's inputs before its object.
    const std::vector<std::string> expected {
        "transmitter",
        "microphone input 2", "microphone input 1", "microphone", "microphone record",
        "transmitter input 2", "transmitter input 1", "transmitter record",
        "receiver input 2", "receiver input 1", "receiver", "receiver record",
    };
    // The transmitter's object is named once, at the very start, and is therefore missing between
    // its inputs and its record further on, where the other two records list theirs.
    EXPECT_EQ(destroyed.order(), expected);
}

} // namespace
