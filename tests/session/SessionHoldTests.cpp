// Sleep, wake and the jobs' device hold, kept apart; the firmware updater's
// start and end; and the session's links to what outlives it.
#include "tests/session/SessionTestSupport.h"

#include "devices/usb/UsbMicrophones.h"
#include "tools/UsbMicrophoneUnit.h"
#include "engine/CommsInputDevice.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <thread>

namespace {

using namespace session_test;
using UID = BaseSessionInfo::UID;
using testing_support::pumpUntil;

// Sleep reaches the session through a posted task, so a test has to run the message loop before it
// sees the effect. Update signals sent on the test's own thread act before the emitting call
// returns, which is why startUpdate has no wait.
class HoldTest : public SessionFixture
{
protected:
    // Runs the message loop until a marker posted now has run, so that every
    // call posted before it has had its turn; bounded.
    [[nodiscard]] static bool drainPosted()
    {
        // Shared with the posted lambda: if the wait times out, a marker that runs late still
        // writes to live memory.
        auto marker = std::make_shared<bool>(false);
        juce::MessageManager::callAsync([marker] { *marker = true; });
        return pumpUntil([marker] { return *marker; }, testing_support::boundedWaitMs(2000));
    }

    void sleep(bool on)
    {
        sleepFlag.set(on);
        // Waits on the session's own flag, since sleepFlag changes at once and the session follows
        // a turn of the loop later. A failed ASSERT leaves just this helper; the test body goes
        // on.
        ASSERT_TRUE(pumpUntil([&] { return session->sleeping.get() == on; }, testing_support::boundedWaitMs(2000)));
    }

    // For a UID that has a record: FindDevice gives null for any other, and the result is
    // dereferenced unchecked.
    Session::Device& recordOf(std::uint32_t kind, int id) { return *session->FindDevice(UID(kind, id)); }

    void startUpdate(int id)
    {
        // The signal carries a state and no id, so the target must be named before the signal goes
        // out; the session lists the id it finds there as busy.
        updater->targetId.set(id);
        updater->started(FirmwareUpdater::State(1));
    }
};

TEST_F(HoldTest, SleepStopsEveryObjectThenHolds)
{
    start();
    plug(unitDesc(P::karstMini, "KM-S"));
    plug(unitDesc(P::sable2, "S2-S"));
    tick();
    const int karst = idOf(P::karstMini, "KM-S"), sable = idOf(P::sable2, "S2-S");
    auto& k = recordOf(BaseSessionInfo::KarstMini, karst);
    auto& s = recordOf(BaseSessionInfo::Sable2, sable);
    // 12345 is neither -1 nor the unit's id, so a write by the sleep would show.
    s.audioInput2->target.set(12345); // the second input of any other kind is left alone

    sleep(true);
    // A target of -1 means no unit. Sleep keeps the record and its objects and changes their
    // targets, so the references taken above stay good through the wake.
    EXPECT_EQ(k.device->target.get(), -1);
    EXPECT_EQ(k.audioInput->target.get(), -1);
    EXPECT_EQ(k.audioInput2->target.get(), -1);
    EXPECT_EQ(s.device->target.get(), -1);
    EXPECT_EQ(s.audioInput->target.get(), -1);
    EXPECT_EQ(s.audioInput2->target.get(), 12345);
    EXPECT_FALSE(session->suspended.get()) << "sleep has its own flag";

    // Plugged in while asleep: no record until the wake.
    plug(unitDesc(P::brambleUsb, "BR-S"));
    // The table goes on giving ids during sleep: the same UID finds its record after the wake, so
    // the null here comes from the hold and not from a unit the table has missed.
    tick();
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::BrambleUsb, idOf(P::brambleUsb, "BR-S"))), nullptr);

    sleep(false);
    // Waking gives each object the id its record stands for, not a new one.
    EXPECT_EQ(k.device->target.get(), karst);
    EXPECT_EQ(k.audioInput2->target.get(), karst);
    EXPECT_EQ(s.device->target.get(), sable);
    EXPECT_NE(session->FindDevice(UID(BaseSessionInfo::BrambleUsb, idOf(P::brambleUsb, "BR-S"))), nullptr);
}

TEST_F(HoldTest, AWakeDuringAnUpdateLeavesTheBusyDeviceAlone)
{
    start();
    plug(unitDesc(P::sable2, "S2-U", 0x0100));
    // The test keeps its own share of the simulated unit to read its reset count at the end.
    auto orcaUnit = std::make_shared<hidsim::UsbMicrophoneUnit>(P::orcaBeta);
    plug(unitDesc(P::orcaBeta, "OB-U", 0x0106), orcaUnit); // Orca Beta at 1.0.6
    tick();
    const int sable = idOf(P::sable2, "S2-U"), orca = idOf(P::orcaBeta, "OB-U");
    startUpdate(orca);
    EXPECT_EQ(session->busyDeviceIds, std::vector<int> { orca });
    // A start always makes the target busy here, but lists it for post-update work just when its
    // version is under the floor: 0x0106 is less than 0x0107.
    EXPECT_EQ(session->postUpdateDeviceIds, std::vector<int> { orca }) << "below its floor of 1.0.7";
    EXPECT_EQ(recordOf(BaseSessionInfo::OrcaBeta, orca).device->target.get(), -1);

    sleep(true);
    // Empties what the plugging and the sleep announced, so that the check after the wake sees the
    // wake's announcements alone.
    announcements.take();
    sleep(false);
    EXPECT_EQ(recordOf(BaseSessionInfo::Sable2, sable).device->target.get(), sable);
    // The wake goes by the busy list: Sable's id is not on it and comes back, Orca's is and stays
    // at -1.
    EXPECT_EQ(recordOf(BaseSessionInfo::OrcaBeta, orca).device->target.get(), -1)
        << "the updater still talks to it alone";
    EXPECT_EQ(recordOf(BaseSessionInfo::OrcaBeta, orca).audioInput->target.get(), -1);
    EXPECT_EQ(session->busyDeviceIds, std::vector<int> { orca });
    EXPECT_TRUE(announcements.take().empty());

    // The end takes the id off the busy list and gives the target back within this call; nothing
    // is pumped before the checks.
    updater->finished(FirmwareUpdater::State(2));
    EXPECT_TRUE(session->busyDeviceIds.empty());
    auto& o = recordOf(BaseSessionInfo::OrcaBeta, orca);
    EXPECT_EQ(o.device->target.get(), orca);
    EXPECT_EQ(orcaUnit->resetCount(), 1) << "the Orca post-update rule ran: reset before the settings read";
    EXPECT_FALSE(dynamic_cast<OrcaSeries&>(*o.device).resetPending.get()) << "and the target change cleared it";
    // -1 again: no update is under way.
    EXPECT_EQ(session->updatingDeviceId, -1);
}

TEST_F(HoldTest, TheJobHoldOutlastsSleep)
{
    start();
    plug(unitDesc(P::sable2, "S2-J"));
    tick();
    const int sable = idOf(P::sable2, "S2-J");
    // The job's hold is set directly and has no posted task behind it. The sleep and wake that
    // follow must neither clear it nor use the wake to add devices.
    session->suspended.set(true);
    sleep(true);
    sleep(false);
    EXPECT_TRUE(session->suspended.get()) << "waking does not end the job's hold";
    plug(unitDesc(P::orcaGamma, "OG-J", 0x0200));
    tick();
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::OrcaGamma, idOf(P::orcaGamma, "OG-J"))), nullptr);

    // Update signals during the job hold are dropped.
    startUpdate(sable);
    EXPECT_TRUE(session->busyDeviceIds.empty());

    // The start above was dropped, so the busy id is put in by hand to give the end of the hold
    // something to refresh.
    session->busyDeviceIds.push_back(sable);
    // The catch-up runs inside this set: the record is looked for with no tick or pump in between.
    session->suspended.set(false);
    EXPECT_NE(session->FindDevice(UID(BaseSessionInfo::OrcaGamma, idOf(P::orcaGamma, "OG-J"))), nullptr)
        << "the catch-up adds it";
    EXPECT_TRUE(session->busyDeviceIds.empty()) << "and refreshes every busy id";
}

TEST_F(HoldTest, NoUnitIsTakenOnBeforeTheFirmwareTablesAreFilled)
{
    // Must come before start(), which builds the session in this state.
    awaitingFirmwareTables = true;
    // One unit is there before the session and one comes after it, so both ways in are held: the
    // devices found at the start and those reported later.
    plug(unitDesc(P::sable2, "S2-T"));
    start();
    plug(unitDesc(P::orcaGamma, "OG-T", 0x0200));
    tick();
    EXPECT_TRUE(session->IsHeld());
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::Sable2, idOf(P::sable2, "S2-T"))), nullptr)
        << "plugged before the session";
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::OrcaGamma, idOf(P::orcaGamma, "OG-T"))), nullptr)
        << "plugged after";

    // Ends this hold and adds both waiting units before it returns.
    session->FirmwareTablesTaken();
    EXPECT_FALSE(session->IsHeld());
    EXPECT_NE(session->FindDevice(UID(BaseSessionInfo::Sable2, idOf(P::sable2, "S2-T"))), nullptr);
    EXPECT_NE(session->FindDevice(UID(BaseSessionInfo::OrcaGamma, idOf(P::orcaGamma, "OG-T"))), nullptr);
    session->FirmwareTablesTaken(); // once more: nothing is left to wait for
    EXPECT_FALSE(session->IsHeld());
}

TEST_F(HoldTest, AJobHoldEndingDuringSleepCatchesUpAtTheWake)
{
    start();
    // Two holds overlap, and the job's ends first. A device is added when neither is left, so the
    // catch-up falls to whichever ends last, here the wake.
    session->suspended.set(true);
    sleep(true);
    plug(unitDesc(P::sable2, "S2-W"));
    tick();
    session->suspended.set(false);
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::Sable2, idOf(P::sable2, "S2-W"))), nullptr) << "still asleep";
    sleep(false);
    EXPECT_NE(session->FindDevice(UID(BaseSessionInfo::Sable2, idOf(P::sable2, "S2-W"))), nullptr);
}

TEST_F(HoldTest, UpdateFloorsAndAnEndWithoutStart)
{
    start();
    plug(unitDesc(P::orcaBeta, "OB-7", 0x0107));
    plug(unitDesc(P::orcaAlpha, "OA-5", 0x0105));
    tick();
    updater->finished(FirmwareUpdater::State(4));
    // The two announcements are those of the two units plugged in; the stray end adds no third.
    EXPECT_TRUE(announcements.take().size() == 2u) << "an end without a start changes nothing";
    // The floor itself is new enough: 0x0107 is not less than 0x0107, so the unit is busy but gets
    // no post-update work.
    startUpdate(idOf(P::orcaBeta, "OB-7"));
    EXPECT_TRUE(session->postUpdateDeviceIds.empty()) << "1.0.7 is the Orca Beta's floor itself";
    startUpdate(idOf(P::orcaAlpha, "OA-5"));
    EXPECT_EQ(session->postUpdateDeviceIds, std::vector<int> { idOf(P::orcaAlpha, "OA-5") });
    // With no end in between, the single updating id moves to the newer target, while the busy
    // list keeps both, hence the two entries below.
    EXPECT_EQ(session->updatingDeviceId, idOf(P::orcaAlpha, "OA-5")) << "a second start takes over";
    EXPECT_EQ(session->busyDeviceIds.size(), 2u);
}

TEST_F(HoldTest, RemovedIdsAreDropped)
{
    start();
    plug(unitDesc(P::sable2, "S2-R"));
    tick();
    session->removeDeviceIds.set({ 42 });
    // The one announcement is that of the unit plugged in.
    EXPECT_EQ(announcements.take().size(), 1u) << "an id without record changes nothing";
    const int id = idOf(P::sable2, "S2-R");
    session->removeDeviceIds.set({ id });
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::Sable2, id)), nullptr);
    // The unit is still plugged in, and it is its place in removeDeviceIds that keeps it out, even
    // when it is added by name.
    session->AddHidDevice(id);
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::Sable2, id)), nullptr) << "listed ids are not added";
}

TEST_F(HoldTest, AStartDuringSleepStillAddsTheDevicesPresent)
{
    plug(unitDesc(P::sable2, "S2-B"));
    // Set before the session exists, so there is no change for the session to hear: it has to read
    // the flag while it is being built.
    sleepFlag.set(true);
    start();
    auto* record = session->FindDevice(UID(BaseSessionInfo::Sable2, idOf(P::sable2, "S2-B")));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->device->target.get(), -1) << "built while the flag says asleep";
    // The session's own flag follows through the message loop, after the records have been made.
    ASSERT_TRUE(pumpUntil([&] { return session->sleeping.get(); }, testing_support::boundedWaitMs(2000)));
}

// The sleep flag belongs to the application and survives the engine: a
// session gone must neither be called by it nor by the task it posted.
TEST_F(HoldTest, TheSleepFlagOutlivesTheSession)
{
    start();
    sleepFlag.set(true); // posts a task
    // The loop has not run since the flag was set, so the task is still waiting when the session
    // goes.
    session.reset();
    ASSERT_TRUE(drainPosted()) << "the task posted before the session went has had its turn";
    sleepFlag.set(false);
    ASSERT_TRUE(drainPosted());
    // The slot is gone from the flag, not merely ignored when called; a flag that lives on would
    // otherwise gather one for each session.
    EXPECT_EQ(sleepFlag.changed.slot_count(), 0u);

    // The same for the updater's signals.
    startSession();
    session.reset();
    updater->started(FirmwareUpdater::State(1));
    EXPECT_EQ(updater->started.slot_count(), 0u);
    EXPECT_EQ(table->deviceAdded.slot_count(), 0u);
}

// Posted from the updater's thread while the session lived, run after it went:
// the call finds it gone (under the address sanitizer a call would fail).
TEST_F(HoldTest, AnUpdateSignalPostedBeforeTheSessionWentIsDropped)
{
    start();
    plug(unitDesc(28, "S2-G"));
    tick();
    updater->targetId.set(idOf(28, "S2-G"));
    std::thread worker([this] { updater->started(FirmwareUpdater::State(1)); });
    // After the join the signal has been sent and its call is queued. The loop does not run before
    // the reset, so the call is sure to meet a session that has gone.
    worker.join();
    session.reset();
    ASSERT_TRUE(drainPosted());
}

TEST_F(HoldTest, UpdateSignalsFromAnotherThreadArriveOnTheMessageThread)
{
    start();
    plug(unitDesc(P::sable2, "S2-T"));
    tick();
    const int id = idOf(P::sable2, "S2-T");
    // Set before the thread starts, so the worker sees it without a lock.
    updater->targetId.set(id);
    std::thread worker([this] { updater->started(FirmwareUpdater::State(1)); });
    worker.join();
    // This test runs on the message thread and has not pumped yet, so a filled list here would
    // mean the slot ran on the worker.
    EXPECT_TRUE(session->busyDeviceIds.empty()) << "not run on the worker";
    ASSERT_TRUE(pumpUntil([&] { return !session->busyDeviceIds.empty(); }, testing_support::boundedWaitMs(2000)));
    EXPECT_EQ(session->busyDeviceIds, std::vector<int> { id });
}

} // namespace

namespace {

using namespace session_test;
using UID = BaseSessionInfo::UID;
using testing_support::pumpUntil;

class RealUpdaterHoldTest : public SessionFixture
{
};

// The real front object with no image to hand: naming a target starts a run
// that ends Failed at once, and the session gives the device back.
TEST_F(RealUpdaterHoldTest, ARunWithoutAnImageHandsTheDeviceBack)
{
    // The true asks for the real updater in place of the one the tests above drive by hand.
    start(true);
    plug(unitDesc(P::sable2, "S2-X"));
    tick();
    const int id = idOf(P::sable2, "S2-X");
    // A start is noted as 1 and an end as 10 plus its state, so one list shows both the order and
    // the outcome. Declared before the connections, it outlives the slots that write to it.
    std::vector<int> seen;
    sigslot::scoped_connection s = updater->started.connect([&](FirmwareUpdater::State) { seen.push_back(1); });
    sigslot::scoped_connection f = updater->finished.connect(
        [&](FirmwareUpdater::State st) { seen.push_back(10 + int(st)); });
    // Comes after both connections, since naming the target is what sets off the run and its start
    // would be missed otherwise.
    updater->targetId.set(id);
    ASSERT_TRUE(pumpUntil([&] { return seen.size() >= 2; }, testing_support::boundedWaitMs(2000)));
    EXPECT_EQ(seen, (std::vector<int> { 1, 10 + FirmwareUpdater::Failed }));
    // A wait of its own: the test's slot hearing the end does not mean that the session has dealt
    // with it.
    ASSERT_TRUE(pumpUntil([&] { return session->busyDeviceIds.empty(); }, testing_support::boundedWaitMs(2000)));
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::Sable2, id))->device->target.get(), id);
}

} // namespace
