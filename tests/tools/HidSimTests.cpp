// The contract of the HID simulator that every later test builds on.
#include "tests/support/MessagePump.h"
#include "tools/HidUnitModels.h"
#include "tools/SteppingClock.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessReceiverUnit.h"
#include "tools/WirelessUnit.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

using namespace hidsim;
using Bytes = std::vector<std::uint8_t>;
using Fault = RequestReplyModel::Fault;

namespace {

// The vendor id that unitDesc puts into each description, so enumerate(vendor) lists these units.
// A test that needs a unit outside that list overwrites vendorId after the call, as the first test
// does with 0x4321.
constexpr std::uint16_t vendor = 0x1234;

// maxInput counts the report id byte, so the payload a callback sees is one byte shorter: 9 gives
// 8 bytes, 28 gives 27, 37 gives 36 and 65 gives 64. osUniqueId is left unset, which lets the
// backend assign an id at plug; a test that needs a known id sets it itself.
hid::DeviceDesc unitDesc(std::uint16_t productId, std::string serial, std::size_t maxInput = 37, bool numbered = true)
{
    hid::DeviceDesc d;
    d.vendorId = vendor;
    d.productId = productId;
    d.usagePage = 0xFF00;
    d.releaseNumber = 0x0123;
    d.serial = std::move(serial);
    d.locationId = 0x01230000;
    d.maxInputReportSize = maxInput;
    d.hasReportIds = numbered;
    d.manufacturer = "Kelm";
    d.product = "Unit";
    return d;
}

// The buffer starts zeroed, so a failed lookup yields an empty name and not stray bytes. Tests
// compare the result with "IOHIDManager" to tell the backend's reader thread from the thread that
// wrote.
std::string threadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// The thread name is recorded during the callback itself, because a test looks at the report later
// and from another thread, when the delivering thread could no longer be told.
struct Received
{
    std::uint8_t reportId;
    Bytes data;
    std::string thread;
};

// Collects input reports as a host would.
class Inbox
{
public:
    // The lambda holds a plain pointer to this inbox, so the inbox must stay in place for as long
    // as the callback can run. The bytes are copied inside the call, so nothing here depends on
    // the caller's buffer afterwards. The lock is needed because reports are added on the reader
    // thread while the test thread reads.
    hid::InputCallback callback()
    {
        return [this](std::uint8_t id, const std::uint8_t* data, std::size_t length) {
            std::lock_guard<std::mutex> lock(mutex);
            items.push_back({id, Bytes(data, data + length), threadName()});
        };
    }
    // Reading and emptying happen under one lock, so a report is returned by exactly one take()
    // and none can slip in between and be lost. Tests lean on this: after a take(), the next one
    // shows only what the following request brought.
    std::vector<Received> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(items, {});
    }
    // Leaves the reports in place, unlike take(), so a test can check that nothing has arrived yet
    // and still collect everything later.
    std::size_t size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return items.size();
    }

private:
    std::mutex mutex;
    std::vector<Received> items;
};

// Takes the bytes by value so a braced list can be passed; they live until write returns. The
// result says whether the host's write went out, not whether the unit answered: a silent or
// dropping unit still gives true. Nothing is padded or flushed here.
bool send(hid::Device& device, std::uint8_t reportId, Bytes bytes)
{
    return device.write(reportId, bytes.data(), bytes.size());
}

// What a host's request/reply wait does: poll the queue, sleep 1 ms on the clock.
std::optional<Received> waitForReply(Inbox& inbox, Clock& clock, std::uint8_t command, int timeoutMs)
{
    const auto start = clock.nowMs();
    // Time is counted on the given clock, not in real time. The inbox is looked at before each
    // sleep, so a reply due at 30 is found at exactly start + 30 when the clock moves 1 ms per
    // sleep. With a time-out of 2000 the last look is at 1999; a reply landing at 2000 stays in
    // the inbox.
    while (clock.nowMs() - start < timeoutMs)
    {
        // Each look empties the inbox, so reports for other commands are discarded, and so is
        // anything queued behind the match. Only the first data byte is compared, which means a
        // late reply to an earlier request with the same command is accepted as the answer.
        for (auto& r : inbox.take())
            if (!r.data.empty() && r.data[0] == command)
                return r;
        clock.sleepMs(1);
    }
    return std::nullopt;
}

// A unit without a model, opened with its reports going to inbox.
struct OpenedUnit
{
    UnitHandle unit;
    std::unique_ptr<hid::Device> device;
};
// The description and the device are used without a null check, so the backend must be started
// before this is called. The device's callback points at inbox, which therefore has to outlive the
// returned device. With no model nothing answers a write, and reports come only from inject.
OpenedUnit plugAndOpen(VirtualHidBackend& backend, Inbox& inbox)
{
    const UnitHandle unit = backend.plug({unitDesc(48, "S"), nullptr});
    auto device = backend.open(backend.description(unit)->osUniqueId);
    device->setInputCallback(inbox.callback());
    return { unit, std::move(device) };
}

} // namespace

TEST(VirtualHidBackend, UnitsAreListedAsDeclaredAndEveryPlugHasItsOwnId)
{
    VirtualHidBackend backend;
    ASSERT_TRUE(backend.start());
    // One unit brings its own id and the other leaves the choice to the backend. The test then
    // checks that "42" is kept as declared and that the assigned id never collides with it.
    auto declared = unitDesc(48, "A1");
    declared.osUniqueId = "42";
    const UnitHandle a = backend.plug({declared, nullptr});
    const UnitHandle b = backend.plug({unitDesc(79, "B2"), nullptr});
    auto foreign = unitDesc(61, "C3");
    foreign.vendorId = 0x4321;
    backend.plug({foreign, nullptr});

    // A failed enumeration is an empty optional, while a working one that finds nothing is an
    // empty list, so has_value is checked before the size. The foreign unit must be missing here;
    // the other two appear in the order they were plugged, which the indexing below relies on.
    auto listed = backend.enumerate(vendor);
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 2u);
    const hid::DeviceDesc& first = (*listed)[0];
    EXPECT_EQ(first.osUniqueId, "42");
    EXPECT_EQ(first.productId, 48);
    EXPECT_EQ(first.usagePage, 0xFF00);
    EXPECT_EQ(first.releaseNumber, 0x0123);
    EXPECT_EQ(first.serial, "A1");
    EXPECT_EQ(first.locationId, 0x01230000u);
    EXPECT_EQ(first.maxInputReportSize, 37u);
    EXPECT_TRUE(first.hasReportIds);
    EXPECT_EQ(first.product, "Unit");
    EXPECT_EQ((*listed)[1].serial, "B2");
    EXPECT_EQ(backend.enumerate(0x4321)->size(), 1u);

    // Holds each id seen so far, so that the insertions in the loop fail on a repeat. It starts
    // with the ids of both units' first plugs.
    std::set<std::string> ids{"42", (*listed)[1].osUniqueId};
    auto oldDevice = backend.open("42");
    ASSERT_NE(oldDevice, nullptr);
    EXPECT_EQ(backend.openCount(a), 1u);

    // Unplugging succeeds once; a second call finds the unit already away and returns false. From
    // then on the old id can be neither found nor opened, and the device opened before the unplug
    // refuses writes.
    ASSERT_TRUE(backend.unplug(a));
    EXPECT_FALSE(backend.unplug(a));
    EXPECT_FALSE(backend.find("42").has_value());
    EXPECT_EQ(backend.open("42"), nullptr);
    EXPECT_EQ(backend.enumerate(vendor)->size(), 1u);
    EXPECT_FALSE(send(*oldDevice, 1, {1}));

    // The first round brings back the unplugged unit a; the other two replug b while it is still
    // plugged in. Both cases must give a new id, so the set grows from two ids to five.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(backend.replug(i == 0 ? a : b));
        const std::string id = backend.description(i == 0 ? a : b)->osUniqueId;
        EXPECT_TRUE(ids.insert(id).second) << "reused id " << id;
        EXPECT_TRUE(backend.find(id).has_value());
    }
    // A handle of an earlier plug stays dead after the unit is back.
    EXPECT_FALSE(send(*oldDevice, 1, {1}));
    auto fresh = backend.open(backend.description(a)->osUniqueId);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(send(*fresh, 1, {1}));
    // The dead handle still counts: a device is open until it is destroyed, whether or not its
    // unit has left. That gives two here, and one after oldDevice is reset.
    EXPECT_EQ(backend.openCount(a), 2u);
    oldDevice.reset();
    EXPECT_EQ(backend.openCount(a), 1u);
}

TEST(VirtualHidBackend, FailureModesAndHooks)
{
    VirtualHidBackend backend;
    // A unit may be plugged before the backend runs. The failed start leaves enumerate without a
    // value, and once a later start succeeds the unit plugged in the meantime is listed.
    backend.setStartFails(true);
    EXPECT_FALSE(backend.start());
    const UnitHandle unit = backend.plug({unitDesc(8, "S"), nullptr});
    EXPECT_FALSE(backend.enumerate(vendor).has_value());
    backend.setStartFails(false);
    ASSERT_TRUE(backend.start());
    EXPECT_EQ(backend.enumerate(vendor)->size(), 1u);

    // Stands for a started backend that cannot produce a device list. The caller must get no value
    // rather than an empty list, or it would take the failure for every unit having been
    // unplugged.
    backend.setNoDeviceSet(true);
    EXPECT_FALSE(backend.enumerate(vendor).has_value());
    backend.setNoDeviceSet(false);

    const std::string id = backend.description(unit)->osUniqueId;
    // Refusing an open does not hide the unit: find still succeeds while open returns null. A host
    // therefore cannot conclude from a listed id that opening it will work.
    backend.setRefuseOpen(unit, true);
    EXPECT_TRUE(backend.find(id).has_value());
    EXPECT_EQ(backend.open(id), nullptr);
    backend.setRefuseOpen(unit, false);

    auto device = backend.open(id);
    ASSERT_NE(device, nullptr);
    backend.setWriteFails(unit, true);
    EXPECT_FALSE(send(*device, 1, {1}));
    backend.setWriteFails(unit, false);
    EXPECT_TRUE(send(*device, 1, {1}));

    // Plays the race between listing and opening. The next enumerate still returns the unit, but
    // it is gone by the time the caller has the list, so find and open fail with the id just
    // listed and a second enumerate is empty.
    backend.vanishAfterNextEnumerate(unit);
    const auto listed = backend.enumerate(vendor);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_FALSE(backend.find(id).has_value());
    EXPECT_EQ(backend.open(id), nullptr);
    EXPECT_EQ(backend.enumerate(vendor)->size(), 0u);

    // No MaxInputReportSize: the unit says 0 and padded replies stay as they are.
    const UnitHandle bare = backend.plug({unitDesc(8, "T", 0), nullptr});
    EXPECT_EQ(backend.description(bare)->maxInputReportSize, 0u);
    EXPECT_EQ(backend.replier(bare).inputPayloadSize(), 0u);
}

TEST(VirtualHidBackend, OpensTellWhyTheyFailAndAreCountedAndADeniedNodesStampMovesWithEachChange)
{
    VirtualHidBackend backend;
    ASSERT_TRUE(backend.start());
    const UnitHandle unit = backend.plug({ unitDesc(8, "S"), nullptr });
    const std::string id = backend.description(unit)->osUniqueId;
    // Each call enumerates afresh, so it reads the stamp as a host would see it at that moment.
    // front() is the right entry only because this backend holds a single unit.
    const auto stamp = [&] { return backend.enumerate(vendor)->front().accessStamp; };
    const auto before = stamp();

    hid::OpenFailure why = hid::OpenFailure::none;
    backend.setOpenDenied(unit, true);
    EXPECT_EQ(backend.open(id, &why), nullptr);
    EXPECT_EQ(why, hid::OpenFailure::accessDenied);
    const auto denied = stamp();
    EXPECT_NE(denied, before);
    backend.setOpenDenied(unit, true); // no change, no new stamp
    EXPECT_EQ(stamp(), denied);
    EXPECT_EQ(backend.find(id)->accessStamp, denied);

    // Allowing access again is a change as well, so the stamp moves on from its denied value. The
    // test does not ask whether it returns to the first one, only that a host comparing with its
    // last reading notices.
    backend.setOpenDenied(unit, false);
    EXPECT_NE(stamp(), denied);
    backend.setRefuseOpen(unit, true);
    EXPECT_EQ(backend.open(id, &why), nullptr);
    EXPECT_EQ(why, hid::OpenFailure::failed);
    backend.setRefuseOpen(unit, false);
    EXPECT_NE(backend.open(id, &why), nullptr);
    EXPECT_EQ(why, hid::OpenFailure::none);
    EXPECT_EQ(backend.open("no such id", &why), nullptr);
    EXPECT_EQ(why, hid::OpenFailure::gone);
    // Three opens reached this unit: the denied one, the refused one and the successful one. The
    // attempt with an unknown id belongs to no unit, and find does not count as an open.
    EXPECT_EQ(backend.openAttempts(unit), 3u);
}

TEST(VirtualHidBackend, InjectedReportsFromThreeThreadsArriveInOrderOnTheReaderThread)
{
    VirtualHidBackend backend;
    ASSERT_TRUE(backend.start());
    Inbox inbox;
    const auto opened = plugAndOpen(backend, inbox);
    const UnitHandle unit = opened.unit;

    constexpr int perThread = 400;
    std::vector<std::thread> threads;
    for (int t = 1; t <= 3; ++t)
        threads.emplace_back([&, t] {
            // The report id names the injecting thread and the two data bytes carry its running
            // number, high byte first. One byte would wrap at 256; the last number, 399, travels
            // as {1, 143}, since 256 + 143 = 399.
            for (int i = 0; i < perThread; ++i)
                EXPECT_TRUE(backend.inject(unit, std::uint8_t(t), {std::uint8_t(i >> 8), std::uint8_t(i)}));
        });
    for (auto& t : threads)
        t.join();
    // Called after the joins, when every report has been queued, so the inbox is complete once it
    // returns. Flushing earlier could miss what a thread had yet to inject.
    ASSERT_TRUE(backend.flush());

    const auto got = inbox.take();
    ASSERT_EQ(got.size(), std::size_t(3 * perThread));
    // The next number expected per report id, starting at 0 because a missing map entry is created
    // as zero. Order is checked within each injecting thread only; how the three streams
    // interleave is left open.
    std::map<int, int> next;
    for (const auto& r : got)
    {
        ASSERT_EQ(r.data.size(), 2u);
        EXPECT_EQ((r.data[0] << 8) | r.data[1], next[r.reportId]++) << "report " << int(r.reportId);
        EXPECT_EQ(r.thread, "IOHIDManager");
    }
    EXPECT_FALSE(backend.inject(UnitHandle{999}, 1, {1}));
}

TEST(VirtualHidBackend, OnTheSystemClockTheReaderSleepsUntilAReportIsDue)
{
    VirtualHidBackend backend;
    ASSERT_TRUE(backend.start());
    Inbox inbox;
    const auto opened = plugAndOpen(backend, inbox);
    const UnitHandle unit = opened.unit;
    // Settles whatever plugging and opening set off, so that it does not count as a wake-up in the
    // idle measurement that follows.
    ASSERT_TRUE(backend.flush());

    // Nothing queued: a reader that looked every 10 ms would sleep about 20 times.
    const auto idleFrom = backend.readerWaits();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // One wait is allowed for a reader that enters its sleep just after the count was read.
    // Anything beyond that means it woke with nothing to deliver.
    EXPECT_LE(backend.readerWaits() - idleFrom, 1u);

    // A report due later still wakes it, once for the wait and once after it.
    const auto dueFrom = backend.readerWaits();
    ASSERT_TRUE(backend.inject(unit, 1, {7}, 150));
    const auto deadline = std::chrono::steady_clock::now()
                          + std::chrono::milliseconds(testing_support::boundedWaitMs(150));
    // Only the inbox is looked at while waiting. A backend call such as flush could wake the
    // reader by itself, and the test would then no longer show that the due time does it.
    while (inbox.size() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_LE(backend.readerWaits() - dueFrom, 3u);
}

TEST(VirtualHidBackend, ModelRepliesArriveBeforeWriteReturnsAndEveryWriteIsLogged)
{
    ManualClock clock(1000);
    VirtualHidBackend backend(clock);
    ASSERT_TRUE(backend.start());
    auto model = std::make_shared<RequestReplyModel>();
    // The responder supplies only what follows the echoed command and the 'A'. For the request {3,
    // 0x55, ...} it returns {0x77, 0x55}, so the report reads 3, 'A', 0x77, 0x55 and is padded
    // with zeros to 36 bytes, the 37 declared less the report id. A one-byte request has no second
    // byte to echo, hence the size check.
    model->setResponder([](std::uint8_t, const Bytes& request) { return Bytes{0x77, request.size() > 1 ? request[1] : std::uint8_t(0)}; });
    const UnitHandle unit = backend.plug({unitDesc(21, "M", 37), model});
    Inbox inbox;
    auto device = backend.open(backend.description(unit)->osUniqueId);
    device->setInputCallback(inbox.callback());

    Bytes request(36, 0);
    request[0] = 3;
    request[1] = 0x55;
    ASSERT_TRUE(device->write(9, request.data(), request.size()));
    auto got = inbox.take(); // no flush: write waits for the reply
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].reportId, 9);
    EXPECT_EQ(got[0].thread, "IOHIDManager");
    Bytes expected(36, 0);
    expected[0] = 3;
    expected[1] = 'A';
    expected[2] = 0x77;
    expected[3] = 0x55;
    EXPECT_EQ(got[0].data, expected);

    // Moves the clock so that the two log entries can be told apart by time, 1000 and 1005. The
    // second write is refused, yet it is logged with accepted false: the log records what the host
    // tried, not what got through.
    clock.advance(5);
    backend.setWriteFails(unit, true);
    EXPECT_FALSE(send(*device, 8, {1, 2}));
    const auto log = backend.outputLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].timeMs, 1000);
    EXPECT_EQ(log[0].unit, unit);
    EXPECT_EQ(log[0].osUniqueId, backend.description(unit)->osUniqueId);
    EXPECT_EQ(log[0].reportId, 9);
    EXPECT_EQ(log[0].bytes, request);
    EXPECT_TRUE(log[0].accepted);
    // The log names the writing thread, while the reply to the same request arrived on the reader
    // thread.
    EXPECT_EQ(log[0].thread, threadName()) << "the thread that wrote it";
    EXPECT_EQ(log[1].timeMs, 1005);
    EXPECT_EQ(log[1].bytes, (Bytes{1, 2}));
    EXPECT_FALSE(log[1].accepted);
    backend.clearOutputLog();
    EXPECT_TRUE(backend.outputLog().empty());

    // Off, as a program left polling for hours has it: the replies still come.
    backend.setWriteFails(unit, false);
    backend.setKeepsOutputLog(false);
    ASSERT_TRUE(device->write(9, request.data(), request.size()));
    EXPECT_EQ(inbox.take().size(), 1u);
    EXPECT_TRUE(backend.outputLog().empty());
    backend.setKeepsOutputLog(true);
    ASSERT_TRUE(device->write(9, request.data(), request.size()));
    EXPECT_EQ(backend.outputLog().size(), 1u);
}

TEST(VirtualHidBackend, DelayedRepliesFallDueWithTheManualClock)
{
    ManualClock clock;
    VirtualHidBackend backend(clock);
    ASSERT_TRUE(backend.start());
    auto model = std::make_shared<RequestReplyModel>();
    // Sets the latency for commands without one of their own; the call below gives command 7 its
    // own value. Both requests go out at the same instant, so command 7 is due after 5 ms and
    // command 1 after 50. The advances stop at 4, 5, 49 and 50, one step before and exactly at
    // each due time.
    model->setLatency(50);
    model->setLatency(7, 5);
    const UnitHandle unit = backend.plug({unitDesc(21, "M", 28), model});
    Inbox inbox;
    auto device = backend.open(backend.description(unit)->osUniqueId);
    device->setInputCallback(inbox.callback());

    ASSERT_TRUE(send(*device, 8, {1}));
    ASSERT_TRUE(send(*device, 8, {7}));
    // A write waits only for replies that are already due. One with latency left is still on its
    // way when write returns, and needs both a clock advance and a flush to be delivered.
    EXPECT_EQ(inbox.size(), 0u);
    clock.advance(4);
    backend.flush();
    EXPECT_EQ(inbox.size(), 0u);
    clock.advance(1);
    backend.flush();
    auto got = inbox.take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data[0], 7); // the faster command overtakes
    EXPECT_EQ(got[0].data.size(), 27u);
    clock.advance(44);
    backend.flush();
    EXPECT_EQ(inbox.size(), 0u);
    clock.advance(1);
    backend.flush();
    got = inbox.take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data[0], 1);
}

TEST(VirtualHidBackend, SteppingClockMakesPollingWaitsExact)
{
    sim::SteppingClock clock;
    VirtualHidBackend backend(clock);
    ASSERT_TRUE(backend.start());
    auto model = std::make_shared<RequestReplyModel>();
    model->setLatency(30);
    const UnitHandle unit = backend.plug({unitDesc(21, "M", 28), model});
    Inbox inbox;
    auto device = backend.open(backend.description(unit)->osUniqueId);
    device->setInputCallback(inbox.callback());

    ASSERT_TRUE(send(*device, 8, {5}));
    const auto start = clock.nowMs();
    ASSERT_TRUE(waitForReply(inbox, clock, 5, 2000).has_value());
    EXPECT_EQ(clock.nowMs() - start, 30);

    // A reply later than the time-out stays queued and is taken by the next
    // exchange with the same command, before that exchange's own reply.
    model->addFault(Fault::delay(3000));
    ASSERT_TRUE(send(*device, 8, {6}));
    EXPECT_FALSE(waitForReply(inbox, clock, 6, 2000).has_value());
    clock.advance(1000);
    ASSERT_TRUE(send(*device, 8, {6}));
    const auto late = waitForReply(inbox, clock, 6, 2000);
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(clock.nowMs() - start, 30 + 3000); // the stale one, not the new one at +30
}

TEST(VirtualHidBackend, RequestReplyFaults)
{
    ManualClock clock;
    VirtualHidBackend backend(clock);
    ASSERT_TRUE(backend.start());
    auto model = std::make_shared<RequestReplyModel>();
    const UnitHandle unit = backend.plug({unitDesc(21, "M", 9), model}); // payload 8 bytes
    Inbox inbox;
    auto device = backend.open(backend.description(unit)->osUniqueId);
    device->setInputCallback(inbox.callback());
    // One complete round: write, flush, then empty the inbox. Because each round takes everything
    // that is due, the replies counted for a request cannot include leftovers from the round
    // before.
    auto exchange = [&](std::uint8_t command) {
        const bool ok = send(*device, 8, {command, 0});
        backend.flush();
        return std::make_pair(ok, inbox.take());
    };

    // The fault covers two requests and then expires, so the third is answered normally. The reply
    // shows the plain form used below: echoed command, 'A', and zeros up to 8 bytes.
    model->addFault(Fault::drop(2));
    EXPECT_TRUE(exchange(1).second.empty());
    EXPECT_TRUE(exchange(1).second.empty());
    auto [ok, replies] = exchange(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].data, (Bytes{1, 'A', 0, 0, 0, 0, 0, 0}));

    // The echoed command comes back one too high, 3 for a request of 2, so a host matching replies
    // by command has to discard it.
    model->addFault(Fault::wrongEcho());
    replies = exchange(2).second;
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].data[0], 3);

    model->addFault(Fault::negative());
    replies = exchange(2).second;
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].data[0], 2);
    EXPECT_EQ(replies[0].data[1], 'N');

    // Gives the stale fault something to repeat. Its replies are not looked at; the next request
    // then brings this reply again, ahead of its own.
    exchange(4);
    model->addFault(Fault::stale());
    replies = exchange(5).second;
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].data[0], 4); // the previous reply again
    EXPECT_EQ(replies[1].data[0], 5);

    // A report nobody asked for comes ahead of the reply, under its own report id. It is padded to
    // the unit's 8 bytes just like a reply, so its length gives no hint that it is something else.
    model->addFault(Fault::unsolicitedFirst(10, {0xEE}));
    replies = exchange(6).second;
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].reportId, 10);
    EXPECT_EQ(replies[0].data, (Bytes{0xEE, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(replies[1].data[0], 6);

    // A fault for one command leaves the others alone.
    model->addFault(Fault::drop().onlyFor(9));
    EXPECT_EQ(exchange(8).second.size(), 1u);
    EXPECT_EQ(exchange(9).second.size(), 0u);
    EXPECT_EQ(model->pendingFaults(), 0u);

    // Here the host's write itself fails, unlike a dropped request, where the write succeeds and
    // only the reply is missing. The attempt is still logged as not accepted.
    model->addFault(Fault::writeFailure());
    std::tie(ok, replies) = exchange(1);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(replies.empty());
    EXPECT_FALSE(backend.outputLog().back().accepted);

    model->setSilent(0x51);
    std::tie(ok, replies) = exchange(0x51);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(replies.empty());

    // The request that triggers the unplug is accepted but gets no reply, and the unit stays
    // plugged until the clock has moved on by 100. After that, writes through the still open
    // device fail.
    model->addFault(Fault::unplug(100));
    std::tie(ok, replies) = exchange(1);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(backend.isPlugged(unit));
    clock.advance(100);
    backend.flush();
    EXPECT_FALSE(backend.isPlugged(unit));
    EXPECT_FALSE(send(*device, 8, {1}));
}

TEST(VirtualHidBackend, AUnitThatStopsAnsweringTakesNothingAndSendsNothingUntilItAnswersAgain)
{
    ManualClock clock;
    VirtualHidBackend backend(clock);
    ASSERT_TRUE(backend.start());
    auto model = std::make_shared<UsbMicrophoneUnit>(74);
    const UnitHandle unit = backend.plug({ unitDesc(74, "M", 28), model });
    Inbox inbox;
    auto device = backend.open(backend.description(unit)->osUniqueId);
    device->setInputCallback(inbox.callback());
    // Whether one request brought a reply, after the backend delivered what was due.
    auto answered = [&](Bytes request) {
        request.resize(27, 0);
        EXPECT_TRUE(device->write(8, request.data(), request.size()));
        backend.flush();
        return !inbox.take().empty();
    };

    model->stopAnswering();
    EXPECT_FALSE(model->isAnswering());
    EXPECT_FALSE(answered({ 4, 0, 9 })) << "a write the unit never takes";
    EXPECT_TRUE(backend.outputLog().back().accepted) << "the host's write still goes out";
    EXPECT_EQ(model->requestCount(), 0u);
    EXPECT_EQ(model->setting(4), 0);
    // The result of inject says only that the unit is known to the backend. It is true here
    // although the silent unit drops the report and nothing reaches the inbox.
    EXPECT_TRUE(backend.inject(unit, 8, { 1, 2 })) << "a report of its own is dropped";
    backend.flush();
    EXPECT_TRUE(inbox.take().empty());

    model->answerAgain();
    EXPECT_TRUE(model->isAnswering());
    EXPECT_TRUE(answered({ 4, 0, 9 }));
    EXPECT_EQ(model->setting(4), 9);

    // Quiet after two more reports: the second reply is the last.
    model->stopAnswering(2);
    EXPECT_TRUE(answered({ 4, 1 }));
    EXPECT_TRUE(model->isAnswering());
    EXPECT_TRUE(answered({ 4, 1 }));
    EXPECT_FALSE(model->isAnswering());
    EXPECT_FALSE(answered({ 4, 1 }));
    model->answerAgain();
    EXPECT_TRUE(answered({ 4, 1 }));
}

TEST(VirtualHidBackend, RestartIntoAnotherProductIdKeepsTheSerial)
{
    ManualClock clock;
    VirtualHidBackend backend(clock);
    ASSERT_TRUE(backend.start());

    // Counts how often the backend announces a plug: once for the plug itself and once for the
    // return after a restart. The counter is atomic because the backend may make that call from a
    // thread other than the test's.
    struct Counting : RequestReplyModel
    {
        std::atomic<int> plugs{0};
        void onPlugged(Replier&) override { ++plugs; }
    };
    auto model = std::make_shared<Counting>();
    const UnitHandle unit = backend.plug({unitDesc(21, "SER-1", 28), model});
    EXPECT_EQ(model->plugs.load(), 1);
    const std::string firstId = backend.description(unit)->osUniqueId;
    Inbox inbox;
    auto device = backend.open(firstId);
    device->setInputCallback(inbox.callback());

    // The restart command is acknowledged, then the unit leaves for 500 ms.
    model->addFault(Fault::restart(22, 500, true));
    ASSERT_TRUE(send(*device, 2, {0x52}));
    auto got = inbox.take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data[1], 'A');
    EXPECT_FALSE(backend.isPlugged(unit));
    clock.advance(499);
    backend.flush();
    EXPECT_TRUE(backend.enumerate(vendor)->empty());
    clock.advance(1);
    backend.flush();
    auto listed = backend.enumerate(vendor);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().productId, 22);
    EXPECT_EQ(listed->front().serial, "SER-1");
    EXPECT_NE(listed->front().osUniqueId, firstId);
    EXPECT_EQ(model->plugs.load(), 2);

    // The same from the test's side, and back to the application id.
    const std::string bootId = listed->front().osUniqueId;
    ASSERT_TRUE(backend.reenumerate(unit, 21, 200));
    EXPECT_FALSE(backend.find(bootId).has_value());
    clock.advance(200);
    backend.flush();
    EXPECT_EQ(backend.description(unit)->productId, 21);
    EXPECT_TRUE(backend.isPlugged(unit));

    // A replug while the unit is away wins over the pending return.
    ASSERT_TRUE(backend.reenumerate(unit, 22, 100));
    ASSERT_TRUE(backend.replug(unit));
    clock.advance(100);
    backend.flush();
    EXPECT_EQ(backend.description(unit)->productId, 21);
}

TEST(VirtualHidBackend, WritesMayComeFromTheInputCallback)
{
    VirtualHidBackend backend;
    ASSERT_TRUE(backend.start());
    auto model = std::make_shared<RequestReplyModel>();
    const UnitHandle unit = backend.plug({unitDesc(21, "M", 9), model});
    auto device = backend.open(backend.description(unit)->osUniqueId);
    std::atomic<int> replies{0};
    // The callback writes through this pointer to the very device that holds the callback. A write
    // made there cannot wait for its own reply, since that reply is delivered by the thread now
    // running the callback.
    hid::Device* raw = device.get();
    device->setInputCallback([&](std::uint8_t, const std::uint8_t* data, std::size_t) {
        // Answer each reply with the next request, from the reader thread.
        if (++replies < 5)
        {
            const std::uint8_t next[] = {std::uint8_t(data[0] + 1)};
            raw->write(8, next, 1);
        }
    });
    // One write starts the chain; it has run out when that write returns.
    ASSERT_TRUE(send(*device, 8, {1}));
    EXPECT_EQ(replies.load(), 5);
    EXPECT_EQ(backend.outputLog().size(), 5u);
}

TEST(VirtualHidBackend, WithoutWaitingRepliesComeOnlyWithFlush)
{
    ManualClock clock;
    VirtualHidBackend backend(clock);
    ASSERT_TRUE(backend.start());
    // A write now returns without waiting for its reply, so the inbox is not looked at between
    // write and flush; only after the flush is the reply guaranteed to be there.
    backend.setWriteWaitsForDelivery(false);
    auto model = std::make_shared<RequestReplyModel>();
    const UnitHandle unit = backend.plug({unitDesc(21, "M", 9), model});
    Inbox inbox;
    auto device = backend.open(backend.description(unit)->osUniqueId);
    device->setInputCallback(inbox.callback());
    ASSERT_TRUE(send(*device, 8, {1}));
    ASSERT_TRUE(backend.flush());
    EXPECT_EQ(inbox.size(), 1u);
}

TEST(VirtualHidBackend, DestructionWhileReportsArrive)
{
    auto backend = std::make_unique<VirtualHidBackend>();
    ASSERT_TRUE(backend->start());
    const UnitHandle unit = backend->plug({unitDesc(48, "S"), nullptr});
    const std::string id = backend->description(unit)->osUniqueId;
    auto slowDevice = backend->open(id);
    auto otherDevice = backend->open(id);

    // Set by the test once the slow device's destructor has returned. A callback that finds it set
    // has begun too late, and notes that in lateCall for the test to check afterwards, because the
    // callback runs on another thread.
    std::atomic<bool> destroyed{false};
    std::atomic<bool> lateCall{false};
    std::atomic<int> calls{0};
    std::atomic<bool> running{false};
    slowDevice->setInputCallback([&](std::uint8_t, const std::uint8_t*, std::size_t) {
        // Set first and cleared last, so running is true for the whole callback including its
        // sleep. If the destructor returned during a call, the test would find it still true.
        running = true;
        if (destroyed.load())
            lateCall = true;
        ++calls;
        std::this_thread::sleep_for(std::chrono::microseconds(100)); // a slow consumer
        running = false;
    });
    otherDevice->setInputCallback([&](std::uint8_t, const std::uint8_t*, std::size_t) {});

    // Injectors hold repliers, which stay safe to use after the backend is gone.
    std::atomic<bool> stop{false};
    std::vector<std::thread> injectors;
    for (int t = 0; t < 3; ++t)
        injectors.emplace_back([reply = backend->replier(unit), &stop] {
            for (int i = 0; i < 1000 && !stop.load(); ++i)
                reply.send(4, Bytes(64, 0xAB));
        });
    // Waits for proof that reports are flowing. At 20 calls out of up to 3000 queued reports there
    // are still plenty to come, so the device is destroyed while deliveries are under way.
    while (calls.load() < 20)
        std::this_thread::yield();
    slowDevice.reset();
    EXPECT_FALSE(running.load()); // the destructor waited out the callback
    destroyed = true;
    // Pushes out what is still queued, so a callback wrongly kept after the destructor would run
    // now and be noticed.
    backend->flush();
    EXPECT_FALSE(lateCall.load());

    // The backend goes while reports keep coming; a device outliving it fails cleanly.
    backend.reset();
    Bytes b{1};
    EXPECT_FALSE(otherDevice->write(1, b.data(), b.size()));
    // The device must also accept a new callback after its backend is gone, not just refuse
    // writes. It is destroyed last, once the injectors have ended.
    otherDevice->setInputCallback(nullptr);
    stop = true;
    for (auto& t : injectors)
        t.join();
    otherDevice.reset();
}

TEST(VirtualHidBackend, ShortReplyCutsThePaddedReplyWithoutPadding)
{
    ManualClock clock;
    VirtualHidBackend backend(clock);
    ASSERT_TRUE(backend.start());
    auto model = std::make_shared<RequestReplyModel>();
    // With two bytes of data, the full reply is 5, 'A', 0x11, 0x22 and four zeros. Each case cuts
    // this 8-byte reply to its first n bytes, so n = 6 keeps two of the zeros and n = 20 changes
    // nothing.
    model->setResponder([](std::uint8_t, const Bytes&) { return Bytes { 0x11, 0x22 }; });
    const UnitHandle unit = backend.plug({ unitDesc(21, "M", 9), model }); // payload 8 bytes
    Inbox inbox;
    auto device = backend.open(backend.description(unit)->osUniqueId);
    device->setInputCallback(inbox.callback());

    const struct
    {
        std::size_t n;
        Bytes expected;
    } cases[] = {
        { 1, { 5 } },
        { 2, { 5, 'A' } },
        { 3, { 5, 'A', 0x11 } },
        { 6, { 5, 'A', 0x11, 0x22, 0, 0 } },        // the padding's own zeros, as far as n
        { 20, { 5, 'A', 0x11, 0x22, 0, 0, 0, 0 } }, // never more than the padded reply
        { 0, {} },
    };
    for (const auto& c : cases)
    {
        model->addFault(Fault::shortReply(c.n));
        ASSERT_TRUE(send(*device, 8, { 5, 1 }));
        backend.flush();
        const auto got = inbox.take();
        // A length of 0 still counts as one report with no bytes, which is not the same as no
        // reply. The host must therefore check the length before it reads the command byte.
        ASSERT_EQ(got.size(), 1u) << "n = " << c.n;
        EXPECT_EQ(got[0].data, c.expected) << "n = " << c.n;
    }
    // Only as many requests as asked for.
    ASSERT_TRUE(send(*device, 8, { 5, 1 }));
    // Each fault above covered a single request, so this one gets the full padded reply. No flush
    // is needed because the write waits for a reply that is due at once.
    EXPECT_EQ(inbox.take().at(0).data, (Bytes { 5, 'A', 0x11, 0x22, 0, 0, 0, 0 }));
}

namespace {

// A simulated unit on the backend with a device open on it; requests are
// padded to the unit family's payload length unless told otherwise.
template <typename Unit, std::size_t PayloadLength>
class OpenUnitTest : public ::testing::Test
{
protected:
    // The derived fixture must have started the backend and set unit before this is called: the
    // unit is handed over as the model, and the description and the device are used unchecked.
    void open(hid::DeviceDesc desc)
    {
        handle = backend.plug({ std::move(desc), unit });
        device = backend.open(backend.description(handle)->osUniqueId);
        device->setInputCallback(inbox.callback());
    }

    // One request padded to length; the replies it brought.
    std::vector<Received> ask(std::uint8_t reportId, Bytes request, std::size_t length = PayloadLength)
    {
        // This also cuts a request longer than length, so a test with a longer one has to pass its
        // length, as the 28-byte tests do.
        request.resize(length, 0);
        EXPECT_TRUE(device->write(reportId, request.data(), request.size()));
        backend.flush();
        return inbox.take();
    }
    // The reply's first bytes, or nothing when there was no single reply.
    std::optional<Bytes> reply(std::uint8_t reportId, Bytes request, std::size_t bytes,
                               std::size_t length = PayloadLength)
    {
        const auto got = ask(reportId, std::move(request), length);
        // No reply, several replies and a reply that is too short all become nullopt, so a
        // comparison with the expected bytes fails in each case without reading past the end. Only
        // the leading bytes are returned; tests about the padding use ask() instead.
        if (got.size() != 1 || got[0].data.size() < bytes)
            return std::nullopt;
        return Bytes(got[0].data.begin(), got[0].data.begin() + std::ptrdiff_t(bytes));
    }

    // Declared ahead of the backend, which follows this clock as tests advance it. Members are
    // built in this order and destroyed in reverse, so the clock exists for the backend's whole
    // life.
    ManualClock clock;
    VirtualHidBackend backend { clock };
    std::shared_ptr<Unit> unit;
    UnitHandle handle;
    std::unique_ptr<hid::Device> device;
    Inbox inbox;
};

// A UsbMicrophoneUnit on the backend with a device open on it.
class MicrophoneUnitTest : public OpenUnitTest<UsbMicrophoneUnit, 27>
{
protected:
    // Without a product the unit itself is given none, while its description still says 74. The
    // difference matters: such a unit answers on report 8 and on report 10. The configure hook
    // runs before the unit is plugged, so a derived fixture can prepare its state before any
    // request can arrive.
    void plug(std::optional<std::uint16_t> product = std::nullopt)
    {
        unit = std::make_shared<UsbMicrophoneUnit>(product);
        configure(*unit);
        open(unitDesc(product.value_or(74), "MIC", 65));
    }
    virtual void configure(UsbMicrophoneUnit&) {}
};

} // namespace

TEST_F(MicrophoneUnitTest, SettingsMacrosAndResetFollowTheCommands)
{
    ASSERT_TRUE(backend.start());
    plug();
    // Set before any request, read by the unit's own replies.
    unit->setSetting(3, 1);
    unit->setMacro(2, 55);

    // The second byte of a request is 1 for a read and 0 for a write. A plain setting comes back
    // right after the 'A'; a macro read names its index in the third byte and gets index and value
    // back, here 2 and 55.
    EXPECT_EQ(reply(8, { 3, 1 }, 3), (Bytes { 3, 'A', 1 }));
    EXPECT_EQ(reply(8, { 12, 1, 2 }, 4), (Bytes { 12, 'A', 2, 55 }));
    EXPECT_EQ(reply(8, { 0, 1 }, 3), (Bytes { 0, 'A', 0 })) << "never set: 0";

    const auto written = ask(8, { 4, 0, 0x9C });
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].reportId, 8);
    EXPECT_EQ(written[0].data.size(), 64u) << "padded to the unit's input size";
    // A write is acknowledged with a 0 after the 'A', not with the value stored. To learn what the
    // unit now holds, a host has to read it back.
    EXPECT_EQ(Bytes(written[0].data.begin(), written[0].data.begin() + 3), (Bytes { 4, 'A', 0 }));
    EXPECT_EQ(unit->setting(4), 0x9C);
    EXPECT_EQ(reply(8, { 4, 1 }, 3), (Bytes { 4, 'A', 0x9C }));
    // Advanced and processing are plain settings; every command up to 13 holds its byte.
    for (std::uint8_t c : { std::uint8_t(11), std::uint8_t(13) })
    {
        EXPECT_EQ(reply(8, { c, 0, 1 }, 2), (Bytes { c, 'A' }));
        EXPECT_EQ(unit->setting(c), 1);
    }

    EXPECT_EQ(reply(8, { 12, 0, 1, 42 }, 2), (Bytes { 12, 'A' }));
    EXPECT_EQ(unit->macro(1), 42);
    EXPECT_EQ(unit->macro(2), 55);

    // Report 10 works too while the unit has no product of its own.
    EXPECT_EQ(reply(10, { 4, 1 }, 3), (Bytes { 4, 'A', 0x9C }));

    // Nothing changes until command 9 arrives. The reset then overwrites only the entries named
    // here, setting 4 and macro 1, and leaves setting 3 at the 1 it was given earlier.
    unit->setResetDefaults({ { 4, 7 } }, { { 1, 50 } });
    EXPECT_EQ(reply(8, { 9 }, 2), (Bytes { 9, 'A' }));
    EXPECT_EQ(unit->resetCount(), 1);
    EXPECT_EQ(unit->setting(4), 7);
    EXPECT_EQ(unit->setting(3), 1) << "not among the defaults";
    EXPECT_EQ(unit->macro(1), 50);

    // Outside the command set: no reply at all.
    EXPECT_TRUE(ask(8, { 14, 1 }).empty());
    EXPECT_TRUE(ask(8, { 3, 7 }).empty());
    EXPECT_TRUE(ask(9, { 3, 1 }).empty());
}

TEST_F(MicrophoneUnitTest, FloatModeQueryOnReportTwo)
{
    ASSERT_TRUE(backend.start());
    plug(76);
    unit->setFloatMode(1);
    EXPECT_EQ(reply(2, { 0x4E, 1 }, 3), (Bytes { 0x4E, 'A', 1 }));
    EXPECT_TRUE(ask(8, { 0x4E, 1 }).empty()) << "only on report 2";
    EXPECT_TRUE(ask(2, { 3, 1 }).empty());

    unit->setAnswersFloatMode(false);
    EXPECT_TRUE(ask(2, { 0x4E, 1 }).empty());
    unit->setAnswersFloatMode(true);
    // 0x4E is 'N' in ASCII. The fault stays pending while command 3 is answered on report 8,
    // swallows the next 0x4E request, and is then used up, so the one after it gets its reply.
    unit->addFault(Fault::drop().onlyFor(0x4E));
    EXPECT_EQ(reply(8, { 3, 1 }, 2), (Bytes { 3, 'A' })) << "a fault for 'N' leaves the others";
    EXPECT_TRUE(ask(2, { 0x4E, 1 }).empty());
    EXPECT_EQ(reply(2, { 0x4E, 1 }, 3), (Bytes { 0x4E, 'A', 1 }));
}

TEST_F(MicrophoneUnitTest, ZarnexStoreAnswersWhatWasWrittenTwoBytesEarlier)
{
    ASSERT_TRUE(backend.start());
    plug(74);
    constexpr std::size_t zarnex = 28;

    // Parameter write [c, 2, i, value...]: read back [c, 'A', value...].
    Bytes write { 5, 2, 4, 0x78, 0x56, 0x34, 0x12, 0xAA };
    write.resize(zarnex, 0);
    write[27] = 0xEE; // the last byte of the request is the last one stored
    EXPECT_EQ(reply(4, write, 2, zarnex), (Bytes { 5, 'A' }));
    EXPECT_EQ(unit->zarnexInt32(5, 4), 0x12345678);
    Bytes expected(27, 0);
    expected[0] = 5;
    expected[1] = 'A';
    // The value starts at byte 3 of the write and at byte 2 of the reply. Of the 28 request bytes
    // 25 are value, which fills the reply from byte 2 through 26, so the 0xEE written last must
    // come back as the last byte of these 27.
    std::copy(write.begin() + 3, write.end(), expected.begin() + 2);
    EXPECT_EQ(reply(4, { 5, 3, 4 }, 27, zarnex), expected);
    EXPECT_EQ(reply(4, { 5, 3, 3 }, 7, zarnex), (Bytes { 5, 'A', 0, 0, 0, 0, 0 })) << "unset entries are zeros";

    // The long forms' trailing step byte at reply byte 10, set from the test's side.
    Bytes stored(10, 0);
    stored[8] = 0x80;
    unit->setZarnexParameter(2, 2, stored);
    // Overwrites only the first four stored bytes, which become FE FF FF FF, and leaves the rest
    // as set by the call before. The reply shows stored byte k at k + 2, so the 0x80 at 8 appears
    // at 10. In the other order, the ten bytes would wipe out the number.
    unit->setZarnexInt32(2, 2, -2);
    const auto tune = reply(4, { 2, 3, 2 }, 11, zarnex);
    ASSERT_TRUE(tune);
    EXPECT_EQ((*tune)[2], 0xFE);
    EXPECT_EQ((*tune)[5], 0xFF);
    EXPECT_EQ((*tune)[10], 0x80);

    // Block write [c, 0, 26 bytes] and read [c, 1].
    Bytes block { 7, 0 };
    for (int k = 0; k < 26; ++k)
        block.push_back(std::uint8_t(100 + k));
    EXPECT_EQ(reply(4, block, 2, zarnex), (Bytes { 7, 'A' }));
    const auto blockBytes = unit->zarnexBlock(7);
    EXPECT_EQ(Bytes(blockBytes.begin(), blockBytes.end()), Bytes(block.begin() + 2, block.end()));
    Bytes blockReply { 7, 'A' };
    blockReply.insert(blockReply.end(), block.begin() + 2, block.end());
    EXPECT_EQ(reply(4, { 7, 1 }, 28, zarnex), blockReply);

    const auto writes = unit->zarnexWrites();
    // Only the two write requests are logged, each with its report id and its full 28 bytes. The
    // reads and the values set directly on the unit are not among them.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].first, 4);
    EXPECT_EQ(writes[0].second, write);
    EXPECT_EQ(writes[1].second, block);
    unit->clearZarnexWrites();
    EXPECT_TRUE(unit->zarnexWrites().empty());

    // Not Zarnex: a command past the second chain, and report 6 on this product.
    EXPECT_TRUE(ask(4, { 8, 1 }, zarnex).empty());
    EXPECT_TRUE(ask(6, { 5, 3, 4 }, zarnex).empty());
}

TEST_F(MicrophoneUnitTest, TheInterfaceTakesReportsTenAndSix)
{
    ASSERT_TRUE(backend.start());
    plug(35);
    unit->setSetting(0, 2);
    // 1000 is 0x03E8 and is sent low byte first, so the read below returns 0xE8, 0x03. On this
    // product the settings answer on report 10 and not on 8, and the Zarnex store on 6 and not on
    // 4.
    unit->setZarnexInt32(4, 1, 1000);
    EXPECT_EQ(reply(10, { 0, 1 }, 3), (Bytes { 0, 'A', 2 }));
    EXPECT_TRUE(ask(8, { 0, 1 }).empty());
    EXPECT_EQ(reply(6, { 4, 3, 1 }, 4, 28), (Bytes { 4, 'A', 0xE8, 0x03 }));
    EXPECT_TRUE(ask(4, { 4, 3, 1 }, 28).empty());
    EXPECT_EQ(unit->requestCount(), 4u) << "unanswered requests are counted";
}

TEST_F(MicrophoneUnitTest, FaultsOfTheRequestReplyModelApply)
{
    ASSERT_TRUE(backend.start());
    plug();
    unit->setSetting(1, 2);

    unit->addFault(Fault::negative());
    // The refusal carries the command and a 0 but no data. The refused request was a write of 9,
    // and the setting must still be the earlier 2.
    EXPECT_EQ(reply(8, { 1, 0, 9 }, 3), (Bytes { 1, 'N', 0 }));
    EXPECT_EQ(unit->setting(1), 2) << "a refused write is not stored";

    unit->addFault(Fault::shortReply(2));
    const auto cut = ask(8, { 1, 1 });
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].data, (Bytes { 1, 'A' }));

    unit->addFault(Fault::wrongEcho());
    // Only the echoed command is wrong, 2 for 1. The data is the real value of setting 1, so a
    // host that skipped the command check would take it for setting 2.
    EXPECT_EQ(reply(8, { 1, 1 }, 3), (Bytes { 2, 'A', 2 }));

    unit->addFault(Fault::drop().onlyFor(12));
    EXPECT_TRUE(ask(8, { 12, 0, 0, 80 }).empty());
    EXPECT_EQ(unit->macro(0), 0) << "a dropped request never reached the unit";

    unit->addFault(Fault::delay(40));
    EXPECT_TRUE(ask(8, { 1, 1 }).empty());
    clock.advance(40);
    backend.flush();
    const auto late = inbox.take();
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].data[2], 2);

    // Without an argument the unit leaves at once, so it is already unplugged when ask returns,
    // with no clock advance needed.
    unit->addFault(Fault::unplug());
    EXPECT_TRUE(ask(8, { 1, 1 }).empty());
    EXPECT_FALSE(backend.isPlugged(handle));
}

TEST_F(MicrophoneUnitTest, StateMayBeSetWhileAnotherThreadWrites)
{
    ASSERT_TRUE(backend.start());
    plug();
    constexpr int requests = 500;
    std::atomic<bool> done { false };
    std::thread writer([&] {
        Bytes request(27, 0);
        for (int i = 0; i < requests; ++i)
        {
            // Mixes the cases: even rounds use the setting, odd ones the macros, and every third
            // is a write. Round 3, for example, writes macro 3, while round 1 reads macro 1. All
            // of them are valid requests, so each must be answered.
            request[0] = std::uint8_t(i % 2 == 0 ? 3 : 12);
            request[1] = std::uint8_t(i % 3 == 0 ? 0 : 1);
            request[2] = std::uint8_t(i);
            device->write(8, request.data(), request.size());
        }
        done = true;
    });
    // The test's side keeps setting and reading for as long as the writer runs.
    int rounds = 0;
    // Runs for at least 100 rounds even if the writer has finished, so the accessors are exercised
    // on a fast machine too. The values racing here are not checked; the counts after the join
    // show that no request or reply was lost.
    while (!done.load() || rounds < 100)
    {
        unit->setSetting(3, std::uint8_t(rounds));
        unit->setMacro(std::uint8_t(rounds), 1);
        unit->setZarnexInt32(0, 0, rounds);
        (void) unit->setting(3);
        (void) unit->zarnexWrites();
        ++rounds;
    }
    writer.join();
    EXPECT_EQ(unit->requestCount(), std::size_t(requests));
    EXPECT_EQ(inbox.take().size(), std::size_t(requests)) << "every request answered";
}

namespace {

// A WirelessUnit on the backend with a device open on it.
class WirelessUnitTest : public OpenUnitTest<WirelessUnit, 36>
{
protected:
    void plug(std::size_t payload = WirelessUnit::longPayload) { plugUnit(std::make_shared<WirelessUnit>(payload)); }
    // The unit is stored before open, which plugs whatever unit holds. Taking the base type lets a
    // test pass a subclass and keep its own pointer for the members the base does not have.
    void plugUnit(std::shared_ptr<WirelessUnit> u)
    {
        ASSERT_TRUE(backend.start());
        unit = std::move(u);
        open(unitDesc(112, "RX", 65));
    }
};

} // namespace

TEST_F(WirelessUnitTest, ParameterStoreKeysWritesByTheirSecondByteAndReadsByIndex)
{
    plug();
    unit->setByte(0, 80);
    unit->setU32(1, 0x12345678);
    unit->setText(3, "Studio");

    // A second byte of 1 marks a read, and the third byte is then the index within the command.
    // Any other second byte seen in this test is a write, and that byte is itself the index to
    // store under.
    EXPECT_EQ(reply(9, { 0, 1, 0 }, 3), (Bytes { 0, 'A', 80 }));
    EXPECT_EQ(reply(9, { 1, 1, 0 }, 6), (Bytes { 1, 'A', 0x78, 0x56, 0x34, 0x12 }));
    const auto name = reply(9, { 3, 1, 0 }, 24);
    ASSERT_TRUE(name);
    EXPECT_EQ(std::string(name->begin() + 2, name->begin() + 8), "Studio");
    EXPECT_EQ((*name)[8], 0);
    EXPECT_EQ(reply(9, { 7, 1, 4 }, 5), (Bytes { 7, 'A', 0, 0, 0 })) << "never written: zeros";

    const auto written = ask(9, { 1, 0, 0x10, 0x20, 0x30, 0x40 }, 36);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].reportId, 9);
    EXPECT_EQ(written[0].data.size(), 64u) << "padded to the unit's input size";
    EXPECT_EQ(Bytes(written[0].data.begin(), written[0].data.begin() + 3), (Bytes { 1, 'A', 0 }));
    EXPECT_EQ(unit->u32(1), 0x40302010u);

    // A forwarded write [13 + n, sub-command, value] lands at (13 + n, sub-command).
    EXPECT_EQ(reply(9, { 14, 26, 3 }, 2), (Bytes { 14, 'A' }));
    // The write {14, 26, 3} puts 3 under command 14, index 26, and the read {14, 1, 26} fetches it
    // from there. Index 0 of the same command is a separate entry and stays 0.
    EXPECT_EQ(unit->byte(14, 26), 3);
    EXPECT_EQ(reply(9, { 14, 1, 26 }, 3), (Bytes { 14, 'A', 3 }));
    EXPECT_EQ(unit->byte(14, 0), 0);

    const auto writes = unit->parameterWrites();
    ASSERT_EQ(writes.size(), 2u) << "reads are not writes";
    EXPECT_EQ(writes[0].size(), 36u);
    EXPECT_EQ(Bytes(writes[0].begin(), writes[0].begin() + 6), (Bytes { 1, 0, 0x10, 0x20, 0x30, 0x40 }));
    EXPECT_EQ(Bytes(writes[1].begin(), writes[1].begin() + 3), (Bytes { 14, 26, 3 }));
    unit->clearParameterWrites();
    EXPECT_TRUE(unit->parameterWrites().empty());

    // Raw text bytes are kept as given: 22 non-zero bytes, or non-ASCII ones.
    unit->setText(3, std::string(30, 'x'));
    // Text is cut to 22 bytes, so 30 letters leave 22 and the byte after them is zero. The entry
    // holds 34 bytes, the 36 of the payload less the two that lead each request.
    EXPECT_EQ(unit->text(3), std::string(22, 'x'));
    EXPECT_EQ(unit->entry(3)[22], 0);
    unit->setText(3, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(unit->text(3), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(unit->entry(3).size(), 34u);
}

TEST_F(WirelessUnitTest, ShortPayloadUnitHoldsTwentyFiveBytesPerEntry)
{
    plug(WirelessUnit::shortPayload);
    EXPECT_EQ(unit->payloadSize(), 27u);
    Bytes write { 5, 0 };
    // Fills the entry to its limit: 27 bytes of payload less the two leading ones leave 25. The
    // values run from 1 to 25, so no stored byte can be mistaken for the zero that follows in the
    // padded reply.
    for (int k = 0; k < 25; ++k)
        write.push_back(std::uint8_t(k + 1));
    ASSERT_EQ(reply(9, write, 2, 27), (Bytes { 5, 'A' }));
    const auto e = unit->entry(5);
    ASSERT_EQ(e.size(), 25u);
    EXPECT_EQ(e, Bytes(write.begin() + 2, write.end()));
    const auto read = reply(9, { 5, 1 }, 28, 27);
    ASSERT_TRUE(read);
    EXPECT_EQ(Bytes(read->begin() + 2, read->begin() + 27), e);
    EXPECT_EQ((*read)[27], 0) << "the entry ends at the payload";

    // A 36-byte request is answered unless the unit takes only its own size.
    EXPECT_EQ(reply(9, { 5, 1 }, 3, 36), (Bytes { 5, 'A', 1 }));
    // From here the unit ignores a request whose length is not exactly its payload of 27. A host
    // has to find the right length first, because a wrong one brings no reply at all.
    unit->setTakesOnlyItsPayloadLength(true);
    EXPECT_TRUE(ask(9, { 5, 1 }, 36).empty());
    EXPECT_EQ(reply(9, { 5, 1 }, 3, 27), (Bytes { 5, 'A', 1 }));
}

TEST_F(WirelessUnitTest, RadioIdAndUpdateChannel)
{
    plug();
    unit->setRadioId(0xA1B2C3D4);
    EXPECT_EQ(reply(15, { 0, 1 }, 7, 62), (Bytes { 0, 'A', 0, 0xD4, 0xC3, 0xB2, 0xA1 }));
    EXPECT_TRUE(ask(15, { 1, 1 }, 62).empty());
    // A write [0, 0, 0, id LE32] sets the id, unless the unit keeps its own.
    EXPECT_EQ(reply(15, { 0, 0, 0, 0x78, 0x56, 0x34, 0x12 }, 2, 62), (Bytes { 0, 'A' }));
    EXPECT_EQ(unit->radioId(), 0x12345678u);
    // The write is still acknowledged with an 'A' but no longer takes effect, so a host can tell
    // only by reading the id back.
    unit->setRadioIdWritable(false);
    EXPECT_EQ(reply(15, { 0, 0, 0, 1, 0, 0, 0 }, 2, 62), (Bytes { 0, 'A' }));
    EXPECT_EQ(unit->radioId(), 0x12345678u);
    unit->setRadioId(0xA1B2C3D4);

    // 'B' reads the toggle, 'N' clears it with a reply, and 'Y' sets it without one. The change
    // made by 'Y' can therefore be seen only on the unit or with a later 'B'.
    unit->setPowerToggle(1);
    EXPECT_EQ(reply(1, { 'B' }, 3, 16), (Bytes { 'B', 'A', 1 }));
    EXPECT_EQ(reply(1, { 'N', 0 }, 2, 16), (Bytes { 'N', 'A' }));
    EXPECT_EQ(unit->powerToggle(), 0);
    EXPECT_TRUE(ask(1, { 'Y', 0 }, 16).empty()) << "'Y' has no reply";
    EXPECT_EQ(unit->powerToggle(), 1);
    EXPECT_TRUE(ask(1, { 'Q' }, 8).empty());
    EXPECT_TRUE(ask(1, { 'Z' }, 16).empty());
    EXPECT_TRUE(ask(2, { 'B' }, 16).empty()) << "only on report 1";

    const auto requests = unit->updateRequests();
    // Five requests came in on report 1: 'B', 'N', 'Y', 'Q' and 'Z', whether answered or not. The
    // 'B' on report 2 and the radio id requests on report 15 are not counted. Each is kept at the
    // length it was sent with, 16 bytes for 'Y' and 8 for 'Q'.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[2], (Bytes { 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(requests[3], (Bytes { 'Q', 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE(unit->parameterWrites().empty());
    unit->clearUpdateRequests();
    EXPECT_TRUE(unit->updateRequests().empty());

    // A scripted command answers its data until the script ends.
    unit->setUpdateReply('8', Bytes { 0, 7 });
    EXPECT_EQ(reply(1, { '8' }, 4, 16), (Bytes { '8', 'A', 0, 7 }));
    unit->setUpdateReply('8', std::nullopt);
    EXPECT_TRUE(ask(1, { '8' }, 16).empty());
}

TEST_F(WirelessUnitTest, FaultsOfTheRequestReplyModelApply)
{
    plug();
    unit->setByte(0, 50);

    unit->addFault(Fault::negative());
    EXPECT_EQ(reply(9, { 0, 0, 9 }, 3), (Bytes { 0, 'N', 0 }));
    EXPECT_EQ(unit->byte(0), 50) << "a refused write is not stored";
    // A refused write is left out of the log as well as out of the store, so parameterWrites shows
    // only writes the unit took.
    EXPECT_TRUE(unit->parameterWrites().empty());

    unit->addFault(Fault::shortReply(2));
    const auto cut = ask(9, { 0, 1 }, 36);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].data, (Bytes { 0, 'A' }));

    unit->addFault(Fault::wrongEcho());
    EXPECT_EQ(reply(9, { 0, 1 }, 3), (Bytes { 1, 'A', 50 }));

    unit->addFault(Fault::drop().onlyFor(3));
    EXPECT_TRUE(ask(9, { 3, 0, 'x' }, 36).empty());
    EXPECT_EQ(unit->text(3), "") << "a dropped request never reached the unit";

    unit->addFault(Fault::delay(40));
    EXPECT_TRUE(ask(9, { 0, 1 }, 36).empty());
    clock.advance(40);
    backend.flush();
    const auto late = inbox.take();
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].data[2], 50);

    unit->addFault(Fault::unplug());
    EXPECT_TRUE(ask(9, { 0, 1 }, 36).empty());
    EXPECT_FALSE(backend.isPlugged(handle));
}

namespace {

// A subclass answering command 11 itself and leaving command 12 unanswered.
class ClaimingUnit : public WirelessUnit
{
public:
    int claimedCount = 0;

protected:
    // Decides about a request before the store sees it: pass lets the store handle it, answer has
    // claimed() supply the reply's data, and ignore leaves it without a reply. The empty check
    // comes first because the first byte is read right after it.
    Claim claim(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override
    {
        if (reportId != parameterReport || request.empty())
            return Claim::pass;
        if (request[0] == 11)
            return Claim::answer;
        return request[0] == 12 ? Claim::ignore : Claim::pass;
    }
    // Returns only what follows the echoed command and the 'A': with byte 0 set to 9, the reply
    // becomes {11, 'A', 7, 9}. It reads request[1], so a request needs at least two bytes; the
    // fixture pads them to 36. Entry 40 keeps that second byte as a trace the test can check.
    std::vector<std::uint8_t> claimed(std::uint8_t, const std::vector<std::uint8_t>& request) override
    {
        ++claimedCount;
        // The store's accessors may be used from here (no lock of the unit is held).
        setByte(40, request[1]);
        return { 7, byte(0) };
    }
};

} // namespace

TEST_F(WirelessUnitTest, SubclassMayAnswerOrSwallowRequestsBeforeTheStore)
{
    auto claiming = std::make_shared<ClaimingUnit>();
    plugUnit(claiming);
    unit->setByte(0, 9);
    EXPECT_EQ(reply(9, { 11, 1, 0 }, 4), (Bytes { 11, 'A', 7, 9 }));
    EXPECT_EQ(unit->byte(40), 1);
    EXPECT_EQ(reply(9, { 11, 0, 5 }, 4), (Bytes { 11, 'A', 7, 9 }));
    EXPECT_EQ(unit->byte(11), 0) << "the store never saw the claimed write";
    // Of the two claimed requests only {11, 0, 5} is a write; {11, 1, 0} has the read marker in
    // its second byte. The claim keeps the write out of the store but not out of the log.
    ASSERT_EQ(unit->parameterWrites().size(), 1u) << "a claimed write is logged";

    EXPECT_TRUE(ask(9, { 12, 0, 5 }, 36).empty());
    EXPECT_EQ(unit->byte(12), 0);

    unit->addFault(Fault::negative());
    EXPECT_EQ(reply(9, { 11, 3, 0 }, 2), (Bytes { 11, 'N' }));
    EXPECT_EQ(claiming->claimedCount, 2) << "a refused request does not reach claimed()";
    EXPECT_EQ(reply(9, { 0, 1 }, 3), (Bytes { 0, 'A', 9 })) << "the rest goes to the store";
}

TEST_F(WirelessUnitTest, LevelmateKeepsItsManualLevelAndAFormatEmptiesTheDisk)
{
    plug();
    // Off at manual level 7 (written as 9), then auto: the level stays.
    EXPECT_EQ(reply(9, { 21, 0, 9 }, 2), (Bytes { 21, 'A' }));
    // The read returns the mode as written, then the manual level. An off is written as level + 2,
    // so 9 means level 7. Writing 0 changes the mode and carries no level, so the following read
    // gives 0 and still 7.
    EXPECT_EQ(reply(9, { 21, 1, 0 }, 4), (Bytes { 21, 'A', 9, 7 }));
    EXPECT_EQ(reply(9, { 21, 0, 0 }, 2), (Bytes { 21, 'A' }));
    EXPECT_EQ(reply(9, { 21, 1, 0 }, 4), (Bytes { 21, 'A', 0, 7 }));

    int formats = 0;
    std::vector<std::string> told;
    unit->onDiskFormat([&formats] { ++formats; });
    unit->observeSettings(
        [&told](const std::string& what, const std::string& value) { told.push_back(what + " = " + value); });
    EXPECT_TRUE(ask(1, { 'J', 1 }, 8).empty()) << "a unit that does not answer does not format";
    EXPECT_EQ(formats, 0);
    // An empty reply is still a reply: the unit now acknowledges 'J' with no data after the 'A'.
    // Before this the command went unanswered, and the format had to stay undone.
    unit->setUpdateReply('J', Bytes {});
    EXPECT_EQ(reply(1, { 'J', 1 }, 2, 8), (Bytes { 'J', 'A' }));
    EXPECT_EQ(formats, 1);
    EXPECT_EQ(told, std::vector<std::string> { "disk = formatted" });
    EXPECT_EQ(reply(1, { 'J', 0 }, 2, 8), (Bytes { 'J', 'A' }));
    EXPECT_EQ(formats, 1) << "only ['J', 1] formats";
}

namespace {

class WirelessReceiverUnitTest : public OpenUnitTest<WirelessReceiverUnit, 36>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.start());
        unit = std::make_shared<WirelessReceiverUnit>();
        for (int n = 0; n < 2; ++n)
        {
            WirelessReceiverUnit::Transmitter t;
            t.productId = 105;
            t.serial = 0x100u + std::uint32_t(n);
            t.version = 0x0100;
            unit->setTransmitter(n, t);
            // Marks both transmitters as paired, the state a read of command 24 or 25 reports as
            // 2. Without it the slots would be filled while their pairing state said otherwise.
            unit->setByte(std::uint8_t(24 + n), 2);
        }
        // Attached after the transmitters are set up, so told holds only what the test's own
        // requests bring about. The lock is there because the observer may be called on a thread
        // other than the one reading the list.
        unit->observeSettings([this](const std::string& what, const std::string& value) {
            std::lock_guard<std::mutex> lock(toldMutex);
            told.push_back(what + " = " + value);
        });
        open(unitDesc(106, "RX", 65));
    }
    std::vector<std::string> takeTold()
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        return std::exchange(told, {});
    }
    // The status record's product id of slot n.
    int productOf(int n)
    {
        const auto status = reply(9, { std::uint8_t(11 + n), 1, 0 }, 27);
        return status ? (*status)[25] | (*status)[26] << 8 : -1;
    }

    std::mutex toldMutex;
    std::vector<std::string> told;
};

} // namespace

TEST_F(WirelessReceiverUnitTest, EachWriteForItsTransmittersChangesWhatItReportsAndIsTold)
{
    // Noise reduction names the transmitter in its second byte, 1 as well as 2.
    EXPECT_EQ(reply(9, { 81, 1, 3 }, 2), (Bytes { 81, 'A' }));
    EXPECT_EQ(reply(9, { 81, 2, 6 }, 2), (Bytes { 81, 'A' }));
    // For this command a second byte of 1 is not the read marker but the first transmitter,
    // numbered from 1 on the wire and from 0 here. Treating it as a read would lose the write {81,
    // 1, 3}.
    EXPECT_EQ(unit->transmitter(0).noiseReduction, 3);
    EXPECT_EQ(unit->transmitter(1).noiseReduction, 6);
    EXPECT_EQ(reply(1, { 'U', 1 }, 12, 16), (Bytes { 'U', 'A', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3 }));
    EXPECT_EQ(takeTold(), (std::vector<std::string> { "parameter 81.1 = 3", "parameter 81.2 = 6" }));
    EXPECT_EQ(unit->parameterWrites().size(), 2u);

    // The command-61 LEDs: unit 0 the receiver, 1 and 2 its transmitters.
    EXPECT_EQ(reply(9, { 61, 0, 1, 1 }, 2), (Bytes { 61, 'A' }));
    EXPECT_EQ(reply(9, { 61, 0, 0, 2 }, 2), (Bytes { 61, 'A' }));
    EXPECT_EQ(unit->transmitter(0).ledCode, 1);
    EXPECT_EQ(unit->transmitter(1).ledCode, 0);
    EXPECT_EQ(reply(9, { 61, 1, 0 }, 3), (Bytes { 61, 'A', 2 })) << "the receiver's own code";
    // Byte 10 of the 'U' reply is the LED code and byte 11 the noise reduction. Asking for 11
    // bytes makes the LED code the last one.
    EXPECT_EQ(reply(1, { 'U', 1 }, 11, 16)->back(), 1);

    // The smallest system's pairing is answered and told.
    takeTold();
    EXPECT_EQ(reply(1, { 'M', 3 }, 2, 16), (Bytes { 'M', 'A' }));
    EXPECT_EQ(takeTold(), std::vector<std::string> { "pairing = started" });

    // Levelmate of transmitter 1: the mode as written, its level with an off.
    EXPECT_EQ(reply(9, { 23, 0, 12 }, 2), (Bytes { 23, 'A' }));
    // The level is the written value less 2, so 12 stores level 10. The later write of 1 changes
    // the mode but carries no level, and the 10 must survive it.
    EXPECT_EQ(unit->transmitter(1).levelmateMode, 12);
    EXPECT_EQ(unit->transmitter(1).levelmateLevel, 10);
    EXPECT_EQ(reply(9, { 23, 0, 1 }, 2), (Bytes { 23, 'A' }));
    EXPECT_EQ(unit->transmitter(1).levelmateMode, 1);
    EXPECT_EQ(unit->transmitter(1).levelmateLevel, 10);
}

TEST_F(WirelessReceiverUnitTest, AnUnpairedTransmitterLeavesItsSlotAndPairsAgainWhenAsked)
{
    // Command 24 + n holds the pairing state of slot n: 0 is unpaired, 1 pairing, 2 paired.
    // Writing 0 empties the slot at once and leaves the other transmitter alone.
    EXPECT_EQ(reply(9, { 24, 0, 0 }, 2), (Bytes { 24, 'A' }));
    EXPECT_EQ(productOf(0), 0) << "gone from its slot";
    EXPECT_EQ(productOf(1), 105);
    EXPECT_EQ(reply(9, { 24, 1, 0 }, 3), (Bytes { 24, 'A', 0 }));

    EXPECT_EQ(reply(9, { 24, 0, 1 }, 2), (Bytes { 24, 'A' }));
    EXPECT_EQ(productOf(0), 0) << "not before the state is read";
    // Reading the state is what completes the pairing. The write of 1 alone left the slot empty;
    // this read finds the transmitter unpaired earlier, puts it back and reports 2, so a host has
    // to poll the state. It returns with its old serial.
    EXPECT_EQ(reply(9, { 24, 1, 0 }, 3), (Bytes { 24, 'A', 2 })) << "paired at the next look";
    EXPECT_EQ(productOf(0), 105);
    EXPECT_EQ(unit->transmitter(0).serial, 0x100u);

    // With nobody to pair with it stays pairing.
    EXPECT_EQ(reply(9, { 25, 0, 1 }, 2), (Bytes { 25, 'A' }));
    // No transmitter was unpaired from this slot, so there is none to bring back and the state
    // stays at 1 however the read goes. The one already in the slot is still reported with product
    // id 105.
    EXPECT_EQ(reply(9, { 25, 1, 0 }, 3), (Bytes { 25, 'A', 1 }));
    EXPECT_EQ(productOf(1), 105) << "a pairing request leaves a transmitter where it is";
}
