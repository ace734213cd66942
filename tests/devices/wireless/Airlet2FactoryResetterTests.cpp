// The wireless factory reset on simulated units: the reports each kind of
// unit receives, in order and on time, the mark on the closing record, the
// kinds that cannot be reset, failed records and the time limit. The job's
// thread is not started in most tests: each slice is called here and the
// stepping clock advanced by what it answers; one run goes end to end.
#include "devices/wireless/Airlet2FactoryResetter.h"

#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/devices/wireless/WirelessTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tools/WirelessUnit.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace airlet2_factory_resetter_tests {

namespace {

using namespace wireless_test;
namespace P = ProductIds;
using Fault = hidsim::RequestReplyModel::Fault;
using State = Airlet2FactoryResetter::State;
using testing_support::pumpPosted;

// A default setting: report 9, 27 bytes.
Request s(std::initializer_list<std::uint8_t> head)
{
    // Report 9 carries the commands themselves; a short head such as { 4, 0, 1 } states only the
    // bytes that matter and padded() brings it to the report's length.
    return padded(9, head, 27);
}
// [command, 0, 24 x 0xFF]
Request ff(std::uint8_t command)
{
    // The fill follows the command and its zero, which makes 26 bytes before padded() frames them
    // for the 27-byte report.
    Bytes head { command, 0 };
    head.insert(head.end(), 24, 0xFF);
    return padded(9, head, 27);
}
// The receivers that take 37 bytes.
Request l(std::initializer_list<std::uint8_t> head)
{
    return padded(9, head, 37);
}
// Closing records go out on report 1, not 9. A kind whose list ends in neither this nor the format
// command is expected to stay unmarked.
const Request restart = padded(1, { 'R' }, 8);
const Request format = padded(1, { 'J', 1 }, 8);

struct KindCase
{
    // The number deviceKind() must give once a unit of this product is the target. Two products
    // can share a kind and its records, as the first two rows do.
    int kind;
    std::uint16_t product;
    // Moves the first record from 500 ms to 2500 ms after the start; the spacing afterwards is
    // half a second either way.
    bool pausesFirst;
    // The exact traffic, in sending order. The same command may appear twice with different
    // arguments, so the order is part of what is checked.
    std::vector<Request> records;
    // Whether the table's flag for the unit is set once the run has ended.
    bool marksAtTheEnd;
};

const std::vector<KindCase>& kindCases()
{
    // One resetter and one thread serve all the rows, so each row after the first also shows that
    // the run before it left the job fit to start again.
    static const std::vector<KindCase> cases {
        { 5,
          P::airlet2Rx,
          false,
          { ff(3), s({ 4, 0, 1 }), s({ 5, 0, 1, 6 }), s({ 6 }), s({ 7 }), s({ 10 }), restart },
          true },
        { 5,
          P::airlet2RxB,
          false,
          { ff(3), s({ 4, 0, 1 }), s({ 5, 0, 1, 6 }), s({ 6 }), s({ 7 }), s({ 10 }), restart },
          true },
        { 6,
          P::airlet2TxC,
          false,
          { ff(3), s({ 4 }), s({ 5 }), s({ 6, 0, 1 }), s({ 8, 0, 1 }), s({ 10, 0, 1 }), ff(11), s({ 12, 0, 223 }),
            s({ 15 }), s({ 13 }), s({ 14, 0, 1 }), format },
          true },
        { 7,
          P::minnowRx,
          false,
          { ff(3), s({ 5 }), s({ 6 }), s({ 17, 0, 223 }), s({ 21 }), s({ 18 }), s({ 6, 0, 1 }), s({ 20 }), restart },
          true },
        { 8, P::minnowTx, false, { ff(3), ff(11), s({ 12, 0, 223 }), s({ 21 }), restart }, true },
        { 10,
          P::vesperRx,
          false,
          { ff(3), s({ 4, 0, 1 }), s({ 7 }), s({ 6, 0, 1 }), s({ 5, 0, 1, 6 }), s({ 21, 0, 22 }), s({ 21 }), s({ 10 }),
            s({ 37 }), s({ 36, 0, 1 }), s({ 19 }), s({ 40 }), s({ 39 }), restart },
          true },
        { 11,
          P::vesperTx,
          false,
          { ff(3), s({ 4, 0, 1 }), s({ 8, 0, 1 }), s({ 10 }), ff(11), s({ 12, 0, 223 }), s({ 35, 0, 1 }), s({ 37 }),
            s({ 19, 0, 1 }), s({ 13 }), s({ 21, 0, 22 }), s({ 21 }), format },
          true },
        { 12,
          P::airlet3Tx,
          false,
          { ff(3), s({ 4, 0, 1 }), s({ 8, 0, 1 }), s({ 10 }), ff(11), s({ 12, 0, 223 }), s({ 35, 0, 1 }), s({ 37 }),
            s({ 19, 0, 1 }), s({ 13 }), s({ 21, 0, 22 }), s({ 21 }), format },
          true },
        { 13,
          P::airlet3Rx,
          false,
          { ff(3), s({ 4, 0, 1 }), s({ 7 }), s({ 6, 0, 1 }), s({ 5, 0, 1, 6 }), s({ 21, 0, 22 }), s({ 21 }), s({ 10 }),
            s({ 37 }), s({ 36, 0, 1 }), s({ 19 }), restart },
          true },
        { 14,
          P::sedge,
          false,
          { ff(3), s({ 37 }), s({ 10 }), s({ 4 }), ff(11), s({ 12, 0, 223 }), s({ 21, 0, 22 }), s({ 21 }),
            s({ 19, 0, 1 }), s({ 13 }), s({ 35, 0, 1 }), format },
          true },
        { 15,
          P::pipitRx,
          true,
          { l({ 51, 1 }), l({ 51, 2 }), l({ 51 }), l({ 62, 0, 14 }), l({ 20, 0, 1 }), l({ 61, 0, 1 }), l({ 61, 0, 2 }),
            l({ 81, 1 }), l({ 81, 2 }), restart },
          true },
        { 17,
          P::pipitCameraRx,
          true,
          { l({ 51, 1 }), l({ 51, 2 }), l({ 51 }), l({ 62, 0, 14 }), l({ 65, 0, 12 }), l({ 20, 0, 1 }), l({ 61, 0, 1 }),
            l({ 61, 0, 2 }), l({ 81, 1 }), l({ 81, 2 }), restart },
          true },
        { 18,
          P::pipitCameraKitRx,
          true,
          { l({ 51, 1 }), l({ 51, 2 }), l({ 51 }), l({ 62, 0, 14 }), l({ 65, 0, 12 }), l({ 20, 0, 1 }), l({ 61, 0, 1 }),
            l({ 61, 0, 2 }), l({ 81, 1 }), l({ 81, 2 }), restart },
          true },
        { 19, P::corvidIIRx, false, { s({ 45 }) }, false },
        { 20, P::corvidIITx, true, { s({ 45 }) }, false },
        // Reset without a restart.
        { 21,
          P::shrikeTx,
          false,
          { ff(3), s({ 37 }), s({ 10 }), s({ 4 }), ff(11), s({ 12, 0, 223 }), s({ 21, 0, 22 }), s({ 21 }),
            s({ 35, 0, 1 }) },
          false },
    };
    return cases;
}

class ResetterTest : public WirelessBench
{
protected:
    ResetterTest() { make(); }

    // The resetter works on the table and the held handle was opened from it, so both go before
    // the table does.
    ~ResetterTest() override
    {
        resetter.reset();
        held.reset();
        table.reset();
    }

    void make()
    {
        // The connections belong to the resetter object, so a test that destroys it must come back
        // through here, or nothing would be recorded for the new one.
        resetter = std::make_unique<Airlet2FactoryResetter>(*table, thread);
        resetter->progress.changed.connect([this](double v) { progressSeen.push_back(v); });
        resetter->started.connect([this](State st) { startedWith.push_back(st); });
        resetter->finished.connect([this](State st) {
            endings.push_back(st);
            // Taken when the end notice is delivered, on the same clock as startedAtMs, so the
            // difference is the length of the run.
            endedAtMs = clock.nowMs();
        });
    }

    // A new unit that acknowledges every report it takes (the closing 'J'
    // too), held open by the test so its mark outlives the run.
    void plugUnit(std::uint16_t productId)
    {
        unit = std::make_shared<hidsim::WirelessUnit>();
        unit->setUpdateReply('J', Bytes {});
        // The counter gives each unit its own serial, RESET-1, RESET-2 and so on, so a loop that
        // plugs the same product again gets a distinct unit.
        id = plugModel(productId, unit, "RESET-" + std::to_string(++plugged));
        // The handle to the previous unit is let go first, so a unit that is not listed leaves the
        // test holding nothing.
        held.reset();
        if (table->Contains(id))
            held = std::make_unique<HidDeviceHandle>(*table, id);
        // Whatever plugging and opening wrote is dropped, which leaves only the run's own records
        // for sent() and sentAtMs().
        backend.clearOutputLog();
        progressSeen.clear();
    }

    void start(int target)
    {
        // The target has to be set for every run, because a finished run puts it back to -1.
        resetter->target.set(target);
        startedAtMs = clock.nowMs();
        resetter->Start();
        progressSeen.clear(); // the 0 of the start
    }

    // The overload here hides the base's function of the same name, hence the qualified call.
    int slice() { return WirelessBench::slice(*resetter); }
    std::optional<State> runToEnd(int maxSlices = 100)
    {
        // The cap on slices turns a job that never ends into a failed expectation instead of a
        // hang.
        return WirelessBench::runToEnd(*resetter, endings, maxSlices);
    }

    Requests sent() const { return requestsSent(backend); }
    std::vector<std::int64_t> sentAtMs() const
    {
        // Times count from the latest start(), so the output log must hold nothing from an earlier
        // run when this is read.
        std::vector<std::int64_t> out;
        for (const auto& r : backend.outputLog())
            out.push_back(r.timeMs - startedAtMs);
        return out;
    }

    // Declared before the resetter, so it outlives it. Even when not started it counts its
    // clients, which shows whether the job is registered.
    juce::TimeSliceThread thread { "Orvane Background" };
    std::unique_ptr<Airlet2FactoryResetter> resetter;

    std::shared_ptr<hidsim::WirelessUnit> unit;
    // A second opening of the unit, independent of the job's. It must be dropped before IsOpen()
    // can tell whether the job has released the unit.
    std::unique_ptr<HidDeviceHandle> held;
    int id = 0;
    int plugged = 0;

    std::int64_t startedAtMs = 0;
    std::vector<double> progressSeen;
    std::vector<State> startedWith;
    std::vector<State> endings;
    // Stays -1 until the first end notice arrives.
    std::int64_t endedAtMs = -1;
};

TEST_F(ResetterTest, EachKindReceivesItsRecordsInOrderOneEveryHalfSecond)
{
    for (const auto& c : kindCases())
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", product " << c.product);
        plugUnit(c.product);
        ASSERT_TRUE(table->Contains(id));
        // Set ahead of start() so that the kind can be checked as soon as the target changes,
        // before any run.
        resetter->target.set(id);
        EXPECT_EQ(resetter->deviceKind(), c.kind);
        start(id);
        EXPECT_EQ(startedWith.back(), Airlet2FactoryResetter::starting);
        EXPECT_EQ(thread.getNumClients(), 1);

        const std::size_t n = c.records.size();
        bool markedEarly = false;
        // Endings pile up over the rows, so the end of this run is seen as growth from here rather
        // than as a non-empty list.
        const auto before = endings.size();
        for (int i = 0; i < 40 && endings.size() == before; ++i)
        {
            // Looked at before each slice: with seven records, a flag seen while six or fewer are
            // logged is too early, while one seen after the seventh is expected.
            markedEarly = markedEarly || (table->IsDeviceFlagSet(id) && backend.outputLog().size() < n);
            slice();
        }
        ASSERT_EQ(endings.size(), before + 1);
        EXPECT_EQ(endings.back(), Airlet2FactoryResetter::reset);

        EXPECT_EQ(sent(), c.records);
        const std::int64_t first = c.pausesFirst ? 2500 : 500;
        std::vector<std::int64_t> expectedTimes;
        for (std::size_t i = 0; i < n; ++i)
            expectedTimes.push_back(first + std::int64_t(i) * 500);
        EXPECT_EQ(sentAtMs(), expectedTimes);
        // The end comes half a second after the last record. Seven records from 500 ms go out
        // until 3500 and end at 4000; eleven from 2500 ms go out until 7500 and end at 8000.
        EXPECT_EQ(endedAtMs - startedAtMs, first + std::int64_t(n) * 500);

        EXPECT_FALSE(markedEarly) << "marked before its closing record";
        EXPECT_EQ(table->IsDeviceFlagSet(id), c.marksAtTheEnd);

        // One step for each record and none besides: seven records give 1/7, 2/7 and so on up to
        // 1.
        ASSERT_EQ(progressSeen.size(), n);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_DOUBLE_EQ(progressSeen[i], double(i + 1) / double(n));

        // By the time the notice has been delivered the job has left the thread, dropped its
        // target and gone back to idle.
        EXPECT_EQ(thread.getNumClients(), 0);
        EXPECT_EQ(resetter->target.get(), -1);
        EXPECT_EQ(resetter->state(), Airlet2FactoryResetter::idle);
    }
}

TEST_F(ResetterTest, UnitsThatCannotBeResetEndFailedAtSixteenSecondsWithoutTraffic)
{
    struct Case
    {
        const char* what;
        std::uint16_t product;
        bool unplugged;
        int kind; // as the target sets it
    };
    // Three ways to have nothing to send: kind 16 is known but has no records, the microphone has
    // no kind, and the unplugged unit is gone from the table, so its kind is 0 although its
    // product has one.
    const Case cases[] = {
        { "the smallest system's transmitter", P::pipitTx, false, 16 },
        { "a microphone", P::karstMini, false, 0 },
        { "a unit not listed", P::airlet2Rx, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        plugUnit(c.product);
        // The test's handle is closed before the unit goes, and the refresh makes the table notice
        // that it went.
        if (c.unplugged)
        {
            held.reset();
            backend.unplug(handle);
            table->Refresh();
        }
        backend.clearOutputLog();
        resetter->target.set(id);
        EXPECT_EQ(resetter->deviceKind(), c.kind);
        start(id);
        EXPECT_EQ(runToEnd(), Airlet2FactoryResetter::failed);
        // None of these fails at once: the job waits out the full limit, which is what lets a unit
        // that is listed late still be reset.
        EXPECT_EQ(endedAtMs - startedAtMs, 16000);
        EXPECT_EQ(sent(), std::vector<Request> {});
        EXPECT_TRUE(progressSeen.empty());
    }
}

TEST_F(ResetterTest, UnitListedLateIsResetFromWhenItAppears)
{
    plugUnit(P::corvidIIRx);
    held.reset();
    backend.unplug(handle);
    table->Refresh();
    start(id);
    // Slices with no unit in the table must neither fail the run nor send anything.
    for (int i = 0; i < 4; ++i)
        slice();
    EXPECT_EQ(resetter->state(), Airlet2FactoryResetter::starting) << "waits for the unit";
    // The unit returns under the id the run already has as its target, so no new start is needed.
    backend.replug(handle);
    table->Refresh();
    EXPECT_EQ(runToEnd(), Airlet2FactoryResetter::reset);
    EXPECT_EQ(sent(), std::vector<Request> { s({ 45 }) });
    // The same kind gets its record at 500 ms when it is present from the start; here the wait for
    // the unit comes on top.
    EXPECT_EQ(sentAtMs(), std::vector<std::int64_t> { 2500 });
}

TEST_F(ResetterTest, RecordAnsweredBadlyEndsTheRunFailedWithNothingMoreSent)
{
    // Each fault is tied to command 5, the third record of this kind, so the first two are
    // acknowledged normally.
    auto bad = hidsim::badReplies(5);
    bad.push_back({ "no reply", Fault::drop().onlyFor(5) });
    bad.push_back({ "write refused", Fault::writeFailure().onlyFor(5) });
    const std::vector<Request> firstThree { ff(3), s({ 4, 0, 1 }), s({ 5, 0, 1, 6 }) };
    for (const auto& b : bad)
    {
        if (b.fault.kind == Fault::Kind::shortReply && b.fault.length >= 2)
            continue; // [5, 'A'] is an acknowledgement
        SCOPED_TRACE(b.name);
        plugUnit(P::airlet2Rx);
        unit->addFault(b.fault);
        start(id);
        EXPECT_EQ(runToEnd(), Airlet2FactoryResetter::failed);
        // The failing record is itself in the log, even when its write was refused; what must be
        // absent is the fourth and later ones.
        EXPECT_EQ(sent(), firstThree);
        // Progress moves only on an acknowledged record, so it stops at two of seven.
        EXPECT_EQ(progressSeen, (std::vector<double> { 1.0 / 7, 2.0 / 7 }));
        EXPECT_FALSE(table->IsDeviceFlagSet(id));
    }
}

TEST_F(ResetterTest, ClosingFormatCommandIsAwaitedAndMarksTheUnitWhateverItsOutcome)
{
    for (const bool acknowledged : { true, false })
    {
        SCOPED_TRACE(acknowledged ? "acknowledged" : "unanswered");
        plugUnit(P::sedge);
        // No value means the unit stays silent, unlike the empty reply set by plugUnit(), which
        // counts as an acknowledgement.
        if (!acknowledged)
            unit->setUpdateReply('J', std::nullopt);
        start(id);
        EXPECT_EQ(runToEnd(), acknowledged ? Airlet2FactoryResetter::reset : Airlet2FactoryResetter::failed);
        ASSERT_EQ(sent().size(), 12u);
        EXPECT_EQ(sent().back(), format);
        EXPECT_TRUE(table->IsDeviceFlagSet(id));
        // The unanswered command is sent and marks the unit but does not count as progress, so the
        // last step seen is 11 of 12.
        EXPECT_EQ(progressSeen.size(), acknowledged ? 12u : 11u);
    }
}

TEST_F(ResetterTest, RunThatCannotFinishInSixteenSecondsEndsFailedAtTheLimit)
{
    plugUnit(P::airlet2Tx);
    // Twelve records at 2.4 s each would need 28.8 s, well over the 16 s allowed.
    unit->setLatency(1900); // each record then takes 2.4 s
    start(id);
    EXPECT_EQ(runToEnd(), Airlet2FactoryResetter::failed);
    const auto times = sentAtMs();
    ASSERT_FALSE(times.empty());
    EXPECT_LT(times.size(), 12u);
    EXPECT_LT(times.back(), 16000);
    EXPECT_GE(endedAtMs - startedAtMs, 16000);
    // The end may overshoot the limit by one record already under way, 2400 ms, and one further
    // slice of 500 ms, so it must come before 18900 ms.
    EXPECT_LT(endedAtMs - startedAtMs, 16000 + 2400 + 500);
    EXPECT_FALSE(table->IsDeviceFlagSet(id));
}

TEST_F(ResetterTest, FinishedRunSendsNothingMoreAndRunsAgain)
{
    plugUnit(P::minnowTx);
    start(id);
    ASSERT_EQ(runToEnd(), Airlet2FactoryResetter::reset);
    // With the test's own handle closed, an open unit could only be the job's doing.
    held.reset();
    EXPECT_FALSE(table->IsOpen(id)) << "the job released the unit";

    backend.clearOutputLog();
    // The job is called directly although it is no longer registered, to show that a stray slice
    // after the end does nothing.
    for (int i = 0; i < 40; ++i)
        slice(); // past the limit too
    EXPECT_EQ(sent(), std::vector<Request> {});
    EXPECT_EQ(endings.size(), 1u);

    start(id);
    // The new run starts from 0 and does not keep the 1 the last one ended on.
    EXPECT_EQ(resetter->progress.get(), 0.0);
    EXPECT_EQ(runToEnd(), Airlet2FactoryResetter::reset);
    EXPECT_EQ(sent().size(), 5u);
    EXPECT_EQ(progressSeen.back(), 1.0);
    EXPECT_EQ(endings.size(), 2u);
}

// The end notice unregisters the job: a start that comes before it would be
// ended by it, so it is ignored; one made from the finished handler runs.
TEST_F(ResetterTest, StartBeforeTheEndNoticeIsIgnoredAndOneFromTheHandlerRuns)
{
    plugUnit(P::minnowTx);
    start(id);
    // useTimeSlice() is called directly because the fixture's slice() also delivers what was
    // posted. Twelve calls are more than five records need, so the run is over while its notice
    // still waits.
    for (int i = 0; i < 12; ++i)
        clock.advance(resetter->useTimeSlice()); // to the end, its notice not yet delivered
    EXPECT_TRUE(endings.empty());
    resetter->Start();
    EXPECT_EQ(startedWith.size(), 1u) << "ignored while the notice is pending";
    ASSERT_TRUE(pumpPosted()) << "the pending end notice";
    ASSERT_EQ(endings, std::vector<State> { Airlet2FactoryResetter::reset });
    EXPECT_EQ(resetter->target.get(), -1);

    // Lets the handler start one more run only; without it each end would start another.
    bool again = true;
    // Scoped and declared after the flag it captures, so it disconnects before that flag goes out
    // of scope.
    sigslot::scoped_connection restart = resetter->finished.connect([&](State) {
        if (std::exchange(again, false))
        {
            // The finished run has already cleared the target, so it is set again before the
            // start.
            resetter->target.set(id);
            resetter->Start();
        }
    });
    backend.clearOutputLog();
    start(id);
    ASSERT_EQ(runToEnd(), Airlet2FactoryResetter::reset);
    // The run before the handler was connected, the start just above and the handler's own; the
    // ignored start adds nothing.
    EXPECT_EQ(startedWith.size(), 3u) << "the handler's start was taken";
    ASSERT_EQ(runToEnd(), Airlet2FactoryResetter::reset);
    // The log was cleared after the first run, so it holds twice five.
    EXPECT_EQ(sent().size(), 10u) << "both runs sent their five records";
}

TEST_F(ResetterTest, ProductKindsOutsideTheWirelessUnitsAreZero)
{
    // Values below, between and above the wireless products, including -1, must all fall through
    // to 0.
    for (const int product : { -1, 0, 27, 35, 60, 90, 101, 130, 0xFFFF })
        EXPECT_EQ(Airlet2FactoryResetter::deviceKindOf(product), 0) << product;
    EXPECT_EQ(Airlet2FactoryResetter::recordsFor(0), nullptr);
    // Kind 16 is a real kind without records, which is why such a unit ends failed instead of
    // being reset.
    EXPECT_EQ(Airlet2FactoryResetter::recordsFor(16), nullptr);
}

TEST_F(ResetterTest, RunOnTheStartedThreadEndsOnTheMessageThread)
{
    plugUnit(P::corvidIIRx);
    bool onMessageThread = false;
    resetter->finished.connect(
        [&](State) { onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); });
    thread.startThread();
    start(id);
    // Pumping here delivers the notices on this thread, so the handlers fill the lists on the same
    // thread that reads them.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !endings.empty(); }));
    EXPECT_EQ(endings, std::vector<State> { Airlet2FactoryResetter::reset });
    EXPECT_TRUE(onMessageThread);
    EXPECT_EQ(sent(), std::vector<Request> { s({ 45 }) });
    EXPECT_EQ(progressSeen, std::vector<double> { 1.0 });
    EXPECT_EQ(thread.getNumClients(), 0);
    thread.stopThread(2000);
}

TEST_F(ResetterTest, DestroyedMidRunReleasesTheUnitAndDropsItsPosts)
{
    plugUnit(P::vesperRx);
    // Only the job's own handle is left, so the later IsOpen() checks speak for the job alone.
    held.reset();
    start(id);
    slice();
    // Called without delivering messages, so the progress notice is still queued when the resetter
    // is destroyed.
    resetter->useTimeSlice(); // a record sent, its progress posted
    ASSERT_EQ(sent().size(), 1u);
    resetter.reset();
    // The queued notice is dispatched now and must not reach the handler of the destroyed
    // resetter.
    EXPECT_TRUE(pumpPosted());
    EXPECT_TRUE(progressSeen.empty());
    EXPECT_FALSE(table->IsOpen(id));

    // The second half repeats the destruction with the thread running, when a slice may be in
    // progress at that moment.
    make();
    thread.startThread();
    backend.clearOutputLog();
    start(id);
    // The first of fourteen records is out, so the run is certainly under way and far from its
    // end.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !backend.outputLog().empty(); }));
    resetter.reset();
    EXPECT_EQ(thread.getNumClients(), 0);
    EXPECT_FALSE(table->IsOpen(id));
    EXPECT_TRUE(pumpPosted());
    // A run cut short by destruction gives no end notice, neither reset nor failed.
    EXPECT_TRUE(endings.empty());
    thread.stopThread(2000);
}

} // namespace

} // namespace airlet2_factory_resetter_tests
