// The request and reply convention over the virtual HID backend: what an
// exchange writes, which reply it takes, what it drops, how long it waits,
// and the update channel's commands.
#include "devices/common/HidRequest.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tools/HidUnitModels.h"
#include "tools/SteppingClock.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace P = ProductIds;
using Bytes = std::vector<std::uint8_t>;
using Fault = hidsim::RequestReplyModel::Fault;
using hidsim::UsbMicrophoneUnit;

// Size of a microphone request and of the reply buffers here. It is 27 bytes, less than the
// 64-byte reports the simulated unit sends back, so a full reply is cut to the buffer in these
// tests.
constexpr std::size_t micPayload = hidrequest::usbMicrophonePayload;

// Takes its argument by value, so the caller's bytes stay as they are. padded({ 3, 1 }, 27) gives
// 3, 1 and 25 zeros; an input longer than the length would be cut to it.
Bytes padded(Bytes bytes, std::size_t length)
{
    bytes.resize(length, 0);
    return bytes;
}

// A device table and the virtual backend on one clock; units plugged are
// listed at once and, unless asked otherwise, held open by the test.
template <typename ClockType>
class TableFixture
{
public:
    // The handles were built on the table and the table on the backend and clock, so they are
    // released in that order while the backend and clock still exist.
    ~TableFixture()
    {
        handles.clear();
        table.reset();
    }

    // Returns the device id, which is made from vendor, product and serial. Units plugged in the
    // same test therefore need serials of their own. With open set to false the unit is listed but
    // no handle is kept, so requests to it fail unless the called function opens the unit itself.
    int plug(std::shared_ptr<hidsim::UnitModel> model, std::uint16_t productId = P::brambleUsb,
             const std::string& serial = "UNIT-1", bool open = true, testing_support::HidUnitShape shape = {})
    {
        // Overwritten by every plug, so a test that injects reports or replugs through lastUnit
        // reaches the unit plugged last.
        lastUnit = backend.plug({ testing_support::unitDesc(productId, serial, shape), std::move(model) });
        // The handle below opens the unit by its id, so the table has to list it first.
        table->Refresh();
        const int id = HidDevices::MakeDeviceId(shape.vendorId, productId, serial);
        if (open)
            handles.push_back(std::make_unique<HidDeviceHandle>(*table, id));
        return id;
    }

    // The writes of this test so far, as report id and bytes.
    std::vector<std::pair<std::uint8_t, Bytes>> writes() const
    {
        // The log is flattened to id and bytes so that a whole sequence of writes can be compared
        // at once. Writes the unit refused are not filtered out; a test that cares looks at the
        // accepted flag in the log itself.
        std::vector<std::pair<std::uint8_t, Bytes>> out;
        for (const auto& r : backend.outputLog())
            out.emplace_back(r.reportId, r.bytes);
        return out;
    }

    // Declaration order matters: the backend is built on the clock, and the table on both, so each
    // must come after what its initializer uses.
    ClockType clock;
    hidsim::VirtualHidBackend backend { clock };
    std::unique_ptr<HidDevices> table = std::make_unique<HidDevices>(backend, clock);
    hidsim::UnitHandle lastUnit;
    std::vector<std::unique_ptr<HidDeviceHandle>> handles;
};

// The stepping clock makes waits countable: tests compare elapsed milliseconds for equality, so 0
// means the call never waited and a full time-out shows up to the exact millisecond.
class ExchangeTest : public ::testing::Test, public TableFixture<sim::SteppingClock>
{
protected:
    // A microphone unit of the Bramble USB, listed and held open.
    int plugMicrophone(std::shared_ptr<UsbMicrophoneUnit> unit, const std::string& serial = "MIC-1")
    {
        return plug(std::move(unit), P::brambleUsb, serial);
    }

    // Shared by the calls of one test, so bytes of an earlier reply can still be in it. After a
    // failed exchange its content proves nothing; tests look at the result or at the value
    // instead.
    std::array<std::uint8_t, micPayload> reply {};
};

// --- one exchange -----------------------------------------------------------

TEST_F(ExchangeTest, ReplyDueAtOnceIsTakenWithoutWaiting)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    // The setting is what the unit answers to a read of command 3, so it is stored before the
    // request goes out.
    unit->setSetting(3, 0x5A);
    const int id = plugMicrophone(unit);

    const auto start = clock.nowMs();
    std::uint8_t value = 0;
    ASSERT_TRUE(hidrequest::usbMicrophoneRead(*table, id, 3, value, reply.data()));
    EXPECT_EQ(value, 0x5A);
    EXPECT_EQ(clock.nowMs(), start);
    // A read request is the command byte followed by 1, filled up with zeros and sent on report 8.
    EXPECT_EQ(writes(), (std::vector<std::pair<std::uint8_t, Bytes>> { { 8, padded({ 3, 1 }, micPayload) } }));

    // The bare exchange: answered, acknowledged, its length bounded by the buffer.
    const auto request = padded({ 3, 1 }, micPayload);
    const auto r = hidrequest::exchange(*table, id, 8, request.data(), request.size(), reply.data(), reply.size(),
                                        2000);
    EXPECT_TRUE(r.answered);
    EXPECT_TRUE(r.acknowledged(reply.data()));
    EXPECT_EQ(r.length, micPayload) << "the unit pads to 64 bytes; 27 reached the buffer";
    EXPECT_EQ(clock.nowMs(), start);
}

// A reply is judged by the bytes that reached the caller's buffer, while the match on the command
// byte uses the report itself and works without any buffer.
TEST_F(ExchangeTest, ReplyBufferShorterThanTheReplyBoundsWhatIsJudged)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    const int id = plugMicrophone(unit);
    const auto request = padded({ 3, 1 }, micPayload);

    // One byte of room: the echo matches, but 'A' never reached the buffer
    // (the byte after it, which the exchange is not given, holds one).
    std::array<std::uint8_t, 2> room { 0, hidrequest::acknowledge };
    // The capacity passed is 1 although the array holds 2 bytes. Byte 1 already contains the
    // acknowledge value, so an acknowledgement check that ignored the length would wrongly succeed
    // on it.
    const auto r = hidrequest::exchange(*table, id, 8, request.data(), request.size(), room.data(), 1, 2000);
    EXPECT_TRUE(r.answered);
    EXPECT_EQ(r.length, 1u);
    EXPECT_EQ(room[1], hidrequest::acknowledge) << "written past the room given";
    EXPECT_FALSE(r.acknowledged(room.data()));
    EXPECT_FALSE(r.reaches(2));

    // No room at all: the command byte is still compared.
    ASSERT_TRUE(hidrequest::sendOnly(*table, id, 8, request.data(), request.size()));
    std::size_t length = 0;
    // The length reported here is that of the report, 64, and not the 0 bytes of room. This
    // differs from the exchange above, whose length is bounded by the buffer.
    EXPECT_TRUE(hidrequest::waitForReply(3, nullptr, 0, id, *table, 2000, &length));
    EXPECT_EQ(length, 64u) << "the report's own length";
}

// Replies carry no sequence number that would tie them to a request; the command byte alone
// decides. A reply that missed its own exchange is therefore accepted by a later exchange of the
// same command, with the value it had when it was asked for.
TEST_F(ExchangeTest, LateReplyIsTakenByTheNextExchangeWithItsCommandAndDroppedByAnother)
{
    struct Case
    {
        std::uint8_t nextCommand;
        std::uint8_t expectedValue; // what the next read answers
        std::int64_t expectedWaitMs;
        std::size_t leftQueued; // replies still queued after it
    };
    // Case one asks for command 3 again: the queued reply with 10 matches at once, and the new
    // reply with 20 remains, so one is unread. Case two asks for command 4: the old reply is
    // dropped, the next look comes 1 ms later and finds 40, and nothing remains.
    const Case cases[] = {
        { 3, 10, 0, 1 }, // the late reply of the first request (its own stays queued)
        { 4, 40, 1, 0 }, // the late reply is dropped, then its own comes
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.nextCommand));
        auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
        unit->setSetting(3, 10);
        unit->setSetting(4, 40);
        // The delay is longer than the time-out, so the first read fails while its reply is still
        // on the way. The fault is used up by that request, so the second request of command 3 is
        // answered without delay.
        unit->addFault(Fault::delay(3000).onlyFor(3));
        // Units of earlier cases stay plugged, so each case takes a new serial and with it a new
        // device id and an empty queue.
        const int id = plugMicrophone(unit, "MIC-" + std::to_string(++n));

        // No setting in this test has the value 0xEE, so finding it afterwards proves that the
        // read left the output alone. Other tests use the same marker.
        std::uint8_t value = 0xEE;
        const auto start = clock.nowMs();
        EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 3, value, reply.data()));
        EXPECT_EQ(clock.nowMs() - start, hidrequest::usbMicrophoneTimeoutMs);
        EXPECT_EQ(value, 0xEE) << "untouched on a time-out";

        // Changed after the first request was answered, so the value tells the two replies apart:
        // 10 belongs to the old request, 20 to the new one.
        unit->setSetting(3, 20);
        clock.advance(1000); // the late reply arrives between the exchanges
        const auto before = clock.nowMs();
        ASSERT_TRUE(hidrequest::usbMicrophoneRead(*table, id, c.nextCommand, value, reply.data()));
        EXPECT_EQ(value, c.expectedValue);
        EXPECT_EQ(clock.nowMs() - before, c.expectedWaitMs);
        EXPECT_EQ(table->GetInputStats(id)->unread, c.leftQueued);
    }
}

TEST_F(ExchangeTest, ReportsOfOtherCommandsBeforeTheReplyAreDropped)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    unit->setSetting(8, 1);
    // The faults are used in the order they were added, one per request. The first pass gets an
    // unrelated report ahead of its reply, the second gets a reply with a wrong echo and nothing
    // else.
    unit->addFault(Fault::unsolicitedFirst(8, { 0x77, 0x01, 0x02 }));
    unit->addFault(Fault::wrongEcho());
    const int id = plugMicrophone(unit);

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        std::uint8_t value = 0;
        const auto start = clock.nowMs();
        if (i == 0)
        {
            ASSERT_TRUE(hidrequest::usbMicrophoneRead(*table, id, 8, value, reply.data()));
            EXPECT_EQ(value, 1);
            EXPECT_EQ(clock.nowMs() - start, 1) << "one report dropped, one poll later the reply";
        }
        else
        {
            // The echo of another command is all that comes: no reply.
            EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 8, value, reply.data()));
            EXPECT_EQ(clock.nowMs() - start, hidrequest::usbMicrophoneTimeoutMs);
        }
        // A report that does not match is taken out of the queue and not put back, so both passes
        // leave it empty, even the one that timed out.
        EXPECT_EQ(table->GetInputStats(id)->unread, 0u);
    }
}

// Matching and judging are separate steps: waitForReply and answered look at the echoed command,
// while acknowledged also looks at the byte after it. A read needs both, a microphone write just
// the echo.
TEST_F(ExchangeTest, NegativeEchoIsAReplyButNoAcknowledgement)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    unit->setSetting(1, 2);
    // The count of 3 covers the three requests that follow: the sendOnly, the bare exchange and
    // the read. The write at the end gets a negative reply of its own.
    unit->addFault(Fault::negative(3));
    const int id = plugMicrophone(unit);

    // waitForReply only matches the echo.
    const auto request = padded({ 1, 1 }, micPayload);
    ASSERT_TRUE(hidrequest::sendOnly(*table, id, 8, request.data(), request.size()));
    ASSERT_TRUE(hidrequest::waitForReply(1, reply.data(), reply.size(), id, *table, 2000));
    EXPECT_EQ(reply[1], 'N');

    const auto r = hidrequest::exchange(*table, id, 8, request.data(), request.size(), reply.data(), reply.size(),
                                        2000);
    EXPECT_TRUE(r.answered);
    EXPECT_FALSE(r.acknowledged(reply.data()));

    std::uint8_t value = 0xEE;
    EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 1, value, reply.data()));
    EXPECT_EQ(value, 0xEE);
    // A write is not judged: its echo is enough.
    unit->addFault(Fault::negative());
    EXPECT_TRUE(hidrequest::usbMicrophoneWrite(*table, id, 1, 0, reply.data()));
}

TEST_F(ExchangeTest, TimeOutBelowOneSendsAndReadsNothing)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    const int id = plugMicrophone(unit);
    const auto request = padded({ 3, 1 }, micPayload);
    std::size_t queued = 0;
    // Zero and negative time-outs behave alike: the request is written and the call returns
    // without looking at the queue, even though the reply is already there.
    for (const int timeoutMs : { 0, -1, -2000 })
    {
        SCOPED_TRACE(timeoutMs);
        const auto start = clock.nowMs();
        const auto r = hidrequest::exchange(*table, id, 8, request.data(), request.size(), reply.data(), reply.size(),
                                            timeoutMs);
        EXPECT_FALSE(r.answered);
        EXPECT_EQ(clock.nowMs(), start);
        // The unit's reply is still queued: nothing was read.
        EXPECT_EQ(table->GetInputStats(id)->unread, ++queued);
        EXPECT_FALSE(hidrequest::waitForReply(3, reply.data(), reply.size(), id, *table, timeoutMs));
        EXPECT_EQ(table->GetInputStats(id)->unread, queued);
    }
    // Three writes for three passes: waitForReply sends nothing itself.
    EXPECT_EQ(writes().size(), 3u);
}

TEST_F(ExchangeTest, FailedWriteAwaitsNothingAndFreesTheNextExchange)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    unit->setSetting(4, 9);
    const int id = plugMicrophone(unit);
    // Listed but not opened, which makes this the case where the table has no open device to write
    // to.
    const int closedId = plug(std::make_shared<UsbMicrophoneUnit>(P::brambleUsb), P::brambleUsb, "MIC-2", false);

    struct Case
    {
        const char* what;
        int id;
        std::function<void()> arrange;
    };
    // Each case makes one read and one write, so the two write failures are used up by then and
    // the last read of the pass meets a working unit.
    const Case cases[] = {
        { "the unit refuses the writes", id, [&] { unit->addFault(Fault::writeFailure(2)); } },
        { "the device is not open", closedId, [] {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange();
        backend.clearOutputLog();
        const auto start = clock.nowMs();
        std::uint8_t value = 0xEE;
        EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, c.id, 4, value, reply.data()));
        EXPECT_FALSE(hidrequest::usbMicrophoneWrite(*table, c.id, 4, 1, reply.data()));
        // A failed write ends the exchange before any wait, since no reply can follow a request
        // that never reached the unit.
        EXPECT_EQ(clock.nowMs(), start);
        EXPECT_EQ(value, 0xEE);
        for (const auto& r : backend.outputLog())
            EXPECT_FALSE(r.accepted);

        // The unit's request lock is free again and the next exchange runs at once.
        auto& lock = table->unitLink(c.id)->requestMutex;
        ASSERT_TRUE(lock.try_lock());
        lock.unlock();
        ASSERT_TRUE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data()));
        EXPECT_EQ(value, 9);
        EXPECT_EQ(clock.nowMs(), start);
    }
}

// --- a unit that stops answering -------------------------------------------

TEST_F(ExchangeTest, AfterAWaitThatMetNoReportEveryExchangeEndsAtOnceUntilTheUnitReportsAgain)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    unit->setSetting(4, 9);
    const int id = plugMicrophone(unit);
    std::vector<int> answering;
    // The scoped connection ends with the test. It is declared after the vector it fills, so it is
    // disconnected before that vector is destroyed.
    sigslot::scoped_connection announced = table->deviceAnswering.connect([&](int u) { answering.push_back(u); });
    EXPECT_TRUE(table->IsAnswering(id));

    unit->stopAnswering();
    std::uint8_t value = 0xEE;
    auto start = clock.nowMs();
    EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data()));
    EXPECT_EQ(clock.nowMs() - start, hidrequest::usbMicrophoneTimeoutMs) << "the first miss waits its time-out";
    EXPECT_FALSE(table->IsAnswering(id));

    // Each later exchange: written all the same, failed without a wait.
    struct Later
    {
        const char* what;
        std::function<bool()> exchange;
    };
    const Later later[] = {
        { "a read of another command",
          [&] { return hidrequest::usbMicrophoneRead(*table, id, 3, value, reply.data()); } },
        { "a write", [&] { return hidrequest::usbMicrophoneWrite(*table, id, 4, 1, reply.data()); } },
        { "an exchange with a time-out of its own",
          [&] {
              const auto request = padded({ 1, 1 }, micPayload);
              return hidrequest::exchange(*table, id, 8, request.data(), request.size(), reply.data(), reply.size(),
                                          250)
                  .answered;
          } },
    };
    for (const auto& c : later)
    {
        SCOPED_TRACE(c.what);
        backend.clearOutputLog();
        start = clock.nowMs();
        EXPECT_FALSE(c.exchange());
        EXPECT_EQ(clock.nowMs(), start);
        // Writing the request even to a silent unit is what lets it recover: a unit that is back
        // replies to it, and that reply is the report that ends the silence.
        EXPECT_EQ(backend.outputLog().size(), 1u) << "the request still goes out";
    }
    EXPECT_EQ(value, 0xEE);
    // A refresh while the unit is still silent must not raise the signal; it stands for the return
    // to answering and not for the loss.
    table->Refresh();
    EXPECT_TRUE(answering.empty());

    // Back: its reply is a report, so it answers again from that exchange on.
    unit->answerAgain();
    start = clock.nowMs();
    // Succeeds although the unit still counts as silent when the request is sent, because a reply
    // that is already due is taken without waiting.
    ASSERT_TRUE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data()));
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(table->IsAnswering(id));
    // The second refresh checks that the announcement is not repeated: one return gives one entry,
    // not one per refresh.
    table->Refresh();
    table->Refresh();
    EXPECT_EQ(answering, std::vector<int> { id }) << "announced once, by the next refresh";

    // A unit that leaves is not silent any more, and its next unit is new.
    unit->stopAnswering();
    EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data()));
    EXPECT_FALSE(table->IsAnswering(id));
    // The old link is held across the replug so that its final state can be checked after the
    // table has let go of it: gone, and no longer marked as unanswering.
    const auto link = table->unitLink(id);
    backend.replug(lastUnit);
    unit->answerAgain();
    table->Refresh();
    EXPECT_TRUE(link->gone());
    EXPECT_FALSE(link->unanswering());
    // The replugged unit has the same serial and so the same id, but a different link. The old
    // handles are dropped and a new one is opened on it, and it starts out as answering with no
    // silence carried over.
    handles.clear();
    handles.push_back(std::make_unique<HidDeviceHandle>(*table, id));
    EXPECT_TRUE(table->IsAnswering(id));
    EXPECT_NE(table->unitLink(id), link);
    EXPECT_TRUE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data()));
}

// Silence is concluded only when no report at all arrived during the wait. Any report, even one
// the exchange drops or rejects, shows that the unit is alive.
TEST_F(ExchangeTest, AUnitThatSendsAnythingDuringAMissedWaitIsNotTakenForSilent)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    unit->setSetting(4, 9);
    const int id = plugMicrophone(unit);
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        { "the wrong echo", [&] { unit->addFault(Fault::wrongEcho()); } },
        { "'N' in place of 'A'", [&] { unit->addFault(Fault::negative()); } },
        { "no reply, but a report of its own during the wait",
          [&] {
              unit->addFault(Fault::drop());
              // Arrives 500 ms into the wait. Its first byte, 0x7F, is not the echo of command 4,
              // so the read still times out, yet the report counts as a sign of life.
              backend.inject(lastUnit, 8, { 0x7F }, 500);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange();
        std::uint8_t value = 0;
        EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data()));
        EXPECT_TRUE(table->IsAnswering(id));
        // The next exchange waits for a late reply as usual.
        unit->addFault(Fault::delay(100));
        const auto start = clock.nowMs();
        ASSERT_TRUE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data()));
        EXPECT_EQ(clock.nowMs() - start, 100);
        EXPECT_EQ(value, 9);
    }
}

// A miss is weighed by the history of the command. One that the unit has answered before makes it
// silent; one it never answered may simply be unsupported and just puts the unit in doubt. In
// doubt, never answered commands no longer wait, while proven ones still do.
TEST_F(ExchangeTest, AMissOfACommandTheUnitNeverAnsweredLeavesItInDoubtOnly)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    unit->setSetting(4, 9);
    unit->setSilent(3); // a command this unit does not take
    const int id = plugMicrophone(unit);
    std::uint8_t value = 0;
    // This success is what marks command 4 as one the unit answers; the later steps depend on it.
    ASSERT_TRUE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data()));

    auto start = clock.nowMs();
    EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 3, value, reply.data()));
    EXPECT_EQ(clock.nowMs() - start, hidrequest::usbMicrophoneTimeoutMs);
    EXPECT_TRUE(table->IsAnswering(id)) << "it may simply not take that command";

    // In doubt, another command it never answered ends at once; one it has answered waits.
    unit->addFault(Fault::drop().onlyFor(5));
    start = clock.nowMs();
    EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 5, value, reply.data()));
    EXPECT_EQ(clock.nowMs(), start);
    unit->addFault(Fault::delay(100).onlyFor(4));
    start = clock.nowMs();
    ASSERT_TRUE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data()))
        << "the reply of the command it answered before ends the doubt";
    EXPECT_EQ(clock.nowMs() - start, 100) << "waited as usual";

    // Silent for a command it did answer: that is a unit gone quiet.
    unit->stopAnswering();
    EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data()));
    EXPECT_FALSE(table->IsAnswering(id));
}

// The history is kept per report id and command byte together. Byte 3 answered on report 4 and
// byte 3 on report 8 count as two different commands.
TEST_F(ExchangeTest, ACommandAnsweredOnlyOnAnotherReportCountsAsNeverAnswered)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    const int id = plugMicrophone(unit);
    // Command byte 3 answered as a processing message on report 4 ...
    auto zarnex = padded({ 3, 3, 0 }, 28);
    ASSERT_TRUE(
        hidrequest::exchange(*table, id, 4, zarnex.data(), zarnex.size(), reply.data(), reply.size(), 500).answered);
    // ... says nothing of the microphone command 3 on report 8.
    unit->stopAnswering();
    std::uint8_t value = 0;
    EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 3, value, reply.data()));
    EXPECT_TRUE(table->IsAnswering(id)) << "in doubt, not silent";
    auto start = clock.nowMs();
    EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data()));
    EXPECT_EQ(clock.nowMs(), start) << "another command it never answered on report 8 ends at once";
    start = clock.nowMs();
    EXPECT_FALSE(
        hidrequest::exchange(*table, id, 4, zarnex.data(), zarnex.size(), reply.data(), reply.size(), 500).answered);
    EXPECT_EQ(clock.nowMs() - start, 500) << "the one it answered waits, and its miss is a silence";
    EXPECT_FALSE(table->IsAnswering(id));
}

// Silence is drawn from a wait that ended without a report. Neither a time-out of 0 nor sendOnly
// waits, so the unit keeps its state although it answers nothing.
TEST_F(ExchangeTest, AnExchangeWithoutAWaitMarksNothing)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    const int id = plugMicrophone(unit);
    unit->stopAnswering();
    const auto request = padded({ 3, 1 }, micPayload);
    EXPECT_FALSE(
        hidrequest::exchange(*table, id, 8, request.data(), request.size(), reply.data(), reply.size(), 0).answered);
    EXPECT_TRUE(hidrequest::sendOnly(*table, id, 8, request.data(), request.size()));
    EXPECT_TRUE(table->IsAnswering(id));
}

TEST_F(ExchangeTest, ReplyWithoutTheBytesAReadTakesFailsTheRead)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    unit->setSetting(8, 1);
    const int id = plugMicrophone(unit);
    // The value is the third byte of a reply. One byte holds just the echo, two add the
    // acknowledgement but no value, and three are enough for the read to deliver 1.
    const struct
    {
        std::size_t bytes;
        bool read;
    } cases[] = { { 1, false }, { 2, false }, { 3, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        unit->addFault(Fault::shortReply(c.bytes));
        std::uint8_t value = 0xEE;
        EXPECT_EQ(hidrequest::usbMicrophoneRead(*table, id, 8, value, reply.data()), c.read);
        EXPECT_EQ(value, c.read ? 1 : 0xEE);
    }

    // An empty report is no echo, not even of command 0.
    unit->addFault(Fault::drop().onlyFor(0));
    ASSERT_TRUE(backend.inject(lastUnit, 8, {}));
    backend.flush();
    EXPECT_FALSE(hidrequest::usbMicrophoneWrite(*table, id, 0, 1, reply.data(), 50));
}

// The report id depends on vendor and product together. Without one, reads and writes fail before
// anything is sent and the output value stays untouched.
TEST_F(ExchangeTest, ReportIdFollowsTheProduct)
{
    struct Case
    {
        std::uint16_t productId;
        std::uint16_t vendorId;
        std::optional<std::uint8_t> reportId;
    };
    std::vector<Case> cases;
    for (const std::uint16_t p : { 21, 26, 28, 51, 53, 58, 60, 62, 74, 76, 84 })
        cases.push_back({ p, makerUsbVendorId, 8 });
    cases.push_back({ P::karstMini, makerUsbVendorId, 10 });
    for (const std::uint16_t p : { 30, 75, 0 })
        cases.push_back({ p, makerUsbVendorId, std::nullopt });
    // The same product id that gives report 8 under the other vendor gives none here, so the
    // product number alone does not decide.
    cases.push_back({ P::brambleUsb, shrikeUsbVendorId, std::nullopt });

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE("product " + std::to_string(c.productId) + " vendor " + std::to_string(c.vendorId));
        // Because the model would answer on either report, a failure in this test comes from the
        // choice of report id and not from the unit.
        auto unit = std::make_shared<UsbMicrophoneUnit>(); // answers report 8 and 10 alike
        unit->setSetting(2, 0x33);
        const int id = plug(unit, c.productId, "R-" + std::to_string(++n), true, { .vendorId = c.vendorId });
        backend.clearOutputLog();

        EXPECT_EQ(hidrequest::usbMicrophoneReportId(*table, id), c.reportId);
        std::uint8_t value = 0xEE;
        EXPECT_EQ(hidrequest::usbMicrophoneRead(*table, id, 2, value, reply.data()), c.reportId.has_value());
        EXPECT_EQ(value, c.reportId ? 0x33 : 0xEE);
        EXPECT_EQ(hidrequest::usbMicrophoneWrite(*table, id, 5, 1, reply.data()), c.reportId.has_value());
        if (c.reportId)
        {
            // The two forms side by side: a read is the command and 1, a write is the command, 0
            // and then the value, so writing 1 to command 5 sends 5, 0, 1.
            EXPECT_EQ(writes(), (std::vector<std::pair<std::uint8_t, Bytes>> {
                                    { *c.reportId, padded({ 2, 1 }, micPayload) },
                                    { *c.reportId, padded({ 5, 0, 1 }, micPayload) } }));
        }
        else
        {
            EXPECT_TRUE(writes().empty());
        }
    }
    EXPECT_EQ(hidrequest::usbMicrophoneReportId(*table, 12345), std::nullopt) << "not listed";
}

// The queue is a ring of fixed size that gives up its oldest reports when it is full. A wait in
// the middle of such a flood neither ends early nor runs past its time-out.
TEST_F(ExchangeTest, FloodOfUnsolicitedReportsKeepsTheNewestAndTheWaitEndsByItsTimeOut)
{
    auto unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
    unit->addFault(Fault::drop().onlyFor(3));
    const int id = plugMicrophone(unit);
    // A copy taken through the dereference, so the figures stay those from before the flood while
    // the table counts on.
    const auto before = *table->GetInputStats(id);

    // 3000 reports of another command, all falling due in the first
    // millisecond of the wait.
    constexpr int flood = 3000;
    // The running number is spread over two bytes, high byte first: 2999 becomes 0x0B and 0xB7,
    // and is put together again below as 11 * 256 + 183.
    for (int i = 0; i < flood; ++i)
        ASSERT_TRUE(backend.inject(lastUnit, 8, { 0x77, std::uint8_t(i >> 8), std::uint8_t(i) }, 1));

    // The wait drops about one report per millisecond, so 600 ms remove roughly 600 of the 1023
    // and leave some 400 to check.
    const int timeoutMs = 600; // short enough that part of the ring is left to look at
    const auto start = clock.nowMs();
    std::uint8_t value = 0xEE;
    EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 3, value, reply.data(), timeoutMs));
    EXPECT_EQ(clock.nowMs() - start, timeoutMs);

    const auto after = *table->GetInputStats(id);
    EXPECT_EQ(after.stride, before.stride) << "the ring did not grow";
    // 3000 reports into 1023 places means 1977 were overwritten before anyone read them.
    EXPECT_EQ(after.overrun, std::uint64_t(flood - 1023)) << "the ring holds 1023 unread reports";
    EXPECT_GT(after.unread, 0u);
    EXPECT_LT(after.unread, 1023u) << "the wait took some";

    // What is left are the newest reports, in order, up to the last one.
    std::vector<int> left;
    std::array<std::uint8_t, 3> r {};
    while (table->Read(id, r.data(), std::uint8_t(r.size())))
        left.push_back(r[1] << 8 | r[2]);
    ASSERT_EQ(left.size(), after.unread);
    EXPECT_EQ(left.back(), flood - 1);
    // Steps of exactly one mean no gap: both the overwriting and the wait took from the old end
    // and nothing from the middle.
    for (std::size_t i = 1; i < left.size(); ++i)
        ASSERT_EQ(left[i], left[i - 1] + 1);
}

// --- the update channel -----------------------------------------------------

class UpdateChannelTest : public ExchangeTest
{
protected:
    // The unit of the update channel. The model supplies the echo and the acknowledgement, and the
    // responder adds the data behind them: one byte for 'B', none for other commands.
    int plugWireless(bool open = true)
    {
        model = std::make_shared<hidsim::RequestReplyModel>();
        model->setResponder([this](std::uint8_t, const Bytes& request) {
            return request[0] == 'B' ? Bytes { powerToggle.load() } : Bytes {};
        });
        // These three commands get no reply, so a call that sends one must not depend on an
        // answer.
        for (const std::uint8_t c : { 'R', 'Y', 'Z' })
            model->setSilent(c);
        return plug(model, P::airlet3Tx, "TX-1", open);
    }

    std::shared_ptr<hidsim::RequestReplyModel> model;
    // Read when a request is answered and not when the unit is plugged, so a test can change it
    // between two queries.
    std::atomic<std::uint8_t> powerToggle { 1 };
    std::array<std::uint8_t, 16> reply16 {};
};

TEST_F(UpdateChannelTest, EveryRequestIsSixteenBytesOnReportOne)
{
    const int id = plugWireless();
    struct Case
    {
        const char* what;
        std::function<void()> call;
        Bytes expected;
    };
    // The first byte is the command and the second its value, 0 where none is given. For the mode
    // command the letter follows on or off, 'Y' or 'N', and the flag goes out inverted: with the
    // flag the byte is 0, without it 1.
    const Case cases[] = {
        { "command", [&] { sendWirelessUpdateCommand('S', id, 2000, *table, reply16.data()); }, { 'S', 0 } },
        { "with value",
          [&] { sendWirelessUpdateCommandWithValue('O', 1, id, 5000, *table, reply16.data()); },
          { 'O', 1 } },
        { "restart", [&] { sendWirelessUpdateCommand('R', id, 2000, *table, reply16.data()); }, { 'R', 0 } },
        { "off with flag", [&] { SendWirelessModeCommand(id, *table, false, true); }, { 'N', 0 } },
        { "off without flag", [&] { SendWirelessModeCommand(id, *table, false, false); }, { 'N', 1 } },
        { "on without flag", [&] { SendWirelessModeCommand(id, *table, true, false); }, { 'Y', 1 } },
        { "power toggle",
          [&] {
              std::uint8_t v = 0;
              QueryWirelessPowerToggle(id, v, *table);
          },
          { 'B', 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        backend.clearOutputLog();
        c.call();
        // Compares the whole log, so a call that sent a second request or used another length
        // would fail as well.
        EXPECT_EQ(writes(), (std::vector<std::pair<std::uint8_t, Bytes>> { { 1, padded(c.expected, 16) } }));
    }

    // The 'Q' command is the one 8-byte report of the channel.
    backend.clearOutputLog();
    EXPECT_TRUE(SendWirelessQCommand(id, *table));
    EXPECT_EQ(writes(), (std::vector<std::pair<std::uint8_t, Bytes>> { { 1, padded({ 'Q' }, 8) } }));
}

TEST_F(UpdateChannelTest, CommandsWithoutReplySucceedWithTheWriteAlone)
{
    const int id = plugWireless();
    for (const std::uint8_t c : { 'R', 'Y', 'Z' })
    {
        SCOPED_TRACE(c);
        const auto start = clock.nowMs();
        EXPECT_TRUE(sendWirelessUpdateCommand(c, id, 2000, *table, reply16.data()));
        EXPECT_EQ(clock.nowMs(), start);
        // With no reply to wait for, the result of the write is the one thing that can make these
        // commands fail, and it does so without any delay.
        model->addFault(Fault::writeFailure());
        EXPECT_FALSE(sendWirelessUpdateCommandWithValue(c, 1, id, 2000, *table, reply16.data()));
        EXPECT_EQ(clock.nowMs(), start);
    }
    // An acknowledged command that is not answered waits its time-out.
    model->setSilent('7');
    const auto start = clock.nowMs();
    EXPECT_FALSE(sendWirelessUpdateCommand('7', id, 2000, *table, reply16.data()));
    EXPECT_EQ(clock.nowMs() - start, 2000);
    // Unlike a microphone write, a command here needs a positive acknowledgement: the 'N' reply
    // fails the first 'S'. The fault is then used up, so the same command succeeds when sent
    // again.
    model->addFault(Fault::negative().onlyFor('S'));
    EXPECT_FALSE(sendWirelessUpdateCommand('S', id, 2000, *table, reply16.data()));
    EXPECT_TRUE(sendWirelessUpdateCommand('S', id, 2000, *table, reply16.data()));
}

TEST_F(UpdateChannelTest, OnlySwitchingOffWaitsForTheUnit)
{
    const int id = plugWireless(false); // the call holds the unit open itself
    struct Case
    {
        bool on;
        bool answered;
        std::int64_t waitMs;
    };
    // Switching on returns at once although the unit gives no reply. Switching off returns at once
    // if the reply is there and otherwise waits the full 2000 ms.
    const Case cases[] = {
        { true, false, 0 },
        { false, true, 0 },
        { false, false, 2000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.on ? "on" : "off") + (c.answered ? ", answered" : ", unanswered"));
        // The second argument switches the silence on or off again, so the one unit serves all
        // three cases.
        model->setSilent('N', !c.answered);
        backend.clearOutputLog();
        const auto start = clock.nowMs();
        SendWirelessModeCommand(id, *table, c.on, true);
        EXPECT_EQ(clock.nowMs() - start, c.waitMs);
        ASSERT_EQ(writes().size(), 1u);
        EXPECT_TRUE(backend.outputLog()[0].accepted) << "the unit was opened for the call";
    }
    // The unit was plugged without a handle, so being closed here shows that the call gave up the
    // one it took for itself.
    EXPECT_FALSE(table->IsOpen(id)) << "and released after it";
}

TEST_F(UpdateChannelTest, PowerToggleIsReplyByteTwoOfAnAcknowledgedReply)
{
    const int id = plugWireless(false);
    struct Case
    {
        const char* what;
        std::optional<Fault> fault;
        bool answered;
        std::uint8_t value;
    };
    // The value is set only by a reply with the right echo, an 'A' and a data byte. The short
    // reply of 2 bytes lacks the data. The unasked report looks acknowledged and carries 9, but
    // its echo is '6' and not 'B', so it is dropped and the result is 1.
    const Case cases[] = {
        { "acknowledged", std::nullopt, true, 1 },
        { "negative", Fault::negative(), false, 0xEE },
        { "no reply", Fault::drop(), false, 0xEE },
        { "no data", Fault::shortReply(2), false, 0xEE },
        { "another echo", Fault::wrongEcho(), false, 0xEE },
        { "unasked report first", Fault::unsolicitedFirst(1, { '6', 'A', 9 }), true, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.fault)
            model->addFault(*c.fault);
        std::uint8_t value = 0xEE;
        EXPECT_EQ(QueryWirelessPowerToggle(id, value, *table), c.answered);
        EXPECT_EQ(value, c.value);
    }
    powerToggle = 0;
    std::uint8_t value = 0xEE;
    ASSERT_TRUE(QueryWirelessPowerToggle(id, value, *table));
    EXPECT_EQ(value, 0);
}

// --- real threads and real time ---------------------------------------------

class RealTimeExchangeTest : public ::testing::Test
{
protected:
    ~RealTimeExchangeTest() override
    {
        // The handle was opened on the table and goes first, while the table is still there.
        handle.reset();
        table.reset();
    }

    // Silences every command the model knows, so an exchange ends by its time-out, by the unit's
    // removal, or not at all within the test's patience.
    int plugSilentMicrophone()
    {
        unit = std::make_shared<UsbMicrophoneUnit>(P::brambleUsb);
        for (std::uint8_t c = 0; c < UsbMicrophoneUnit::commandCount; ++c)
            unit->setSilent(c);
        unitHandle = backend.plug({ testing_support::unitDesc(P::brambleUsb, "MIC-RT"), unit });
        table->Refresh();
        const int id = HidDevices::MakeDeviceId(makerUsbVendorId, P::brambleUsb, "MIC-RT");
        handle = std::make_unique<HidDeviceHandle>(*table, id);
        return id;
    }

    // Waits until another thread's request shows up in the log, which means that thread has got as
    // far as its write. The limit of 10 seconds keeps a failure from hanging the run. The
    // assertion ends just this helper, so the calling test carries on after a failure.
    void awaitWrites(std::size_t count)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (backend.outputLog().size() < count && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_GE(backend.outputLog().size(), count);
    }

    Clock& clock = systemClock();
    hidsim::VirtualHidBackend backend { clock };
    std::unique_ptr<HidDevices> table = std::make_unique<HidDevices>(backend, clock);
    std::shared_ptr<UsbMicrophoneUnit> unit;
    hidsim::UnitHandle unitHandle;
    std::unique_ptr<HidDeviceHandle> handle;
};

// Two exchanges with one unit do not overlap: the second thread is held back before its write
// until the first has finished. Its time-out then runs from its own write, so the time spent
// queueing is not taken from it.
TEST_F(RealTimeExchangeTest, TwoThreadsTakeTurnsAndEachTimeOutStartsAtItsOwnWrite)
{
    const int id = plugSilentMicrophone();
    constexpr int timeoutMs = 300;
    std::int64_t firstEnd = 0;
    std::int64_t secondStart = 0;
    std::int64_t secondEnd = 0;

    std::thread first([&] {
        // Each thread has its own buffer and value, since both calls are under way at the same
        // time.
        std::array<std::uint8_t, micPayload> reply {};
        std::uint8_t value = 0;
        EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 3, value, reply.data(), timeoutMs));
        firstEnd = clock.nowMs();
    });
    // Makes sure the request of command 3 is out before the second thread starts, so the order in
    // the log is certain.
    awaitWrites(1);
    // A report of another command meanwhile: the unit is alive and not taken
    // for silent, so the second exchange waits out a time-out of its own.
    ASSERT_TRUE(backend.inject(unitHandle, 8, { 0x7F }));
    std::thread second([&] {
        std::array<std::uint8_t, micPayload> reply {};
        std::uint8_t value = 0;
        secondStart = clock.nowMs();
        EXPECT_FALSE(hidrequest::usbMicrophoneRead(*table, id, 4, value, reply.data(), timeoutMs));
        secondEnd = clock.nowMs();
    });
    first.join();
    second.join();

    const auto log = backend.outputLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].bytes[0], 3);
    EXPECT_EQ(log[1].bytes[0], 4);
    // Guards the checks below: had the second thread started after the first ended, the gap
    // between the writes would say nothing about taking turns.
    ASSERT_LT(secondStart, firstEnd) << "the second exchange began while the first waited";
    // The log stamps the time of each write. With a time-out of 300 ms the second write must come
    // at least 300 ms after the first.
    EXPECT_GE(log[1].timeMs - log[0].timeMs, timeoutMs) << "the second wrote only after the first's wait";
    EXPECT_GE(secondEnd - log[1].timeMs, timeoutMs) << "its own time-out counted from its own write";
}

TEST_F(RealTimeExchangeTest, UnplugEndsALongWaitWithinMillisecondsMeasured)
{
    const int id = plugSilentMicrophone();
    std::atomic<std::int64_t> endUs { 0 };
    // Starts as true so that the check for false after the join shows the read really ended and
    // reported a failure.
    std::atomic<bool> answered { true };
    // Both threads take their stamps from the same steady clock, so the difference between them is
    // meaningful and no clock adjustment can disturb it.
    const auto micros = [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };

    // Twice what a loaded machine may add: only the removal ends it within that.
    constexpr int longWaitMs = 2 * testing_support::loadedMachineDelayMs;
    std::thread waiter([&] {
        std::array<std::uint8_t, micPayload> reply {};
        std::uint8_t value = 0;
        answered = hidrequest::usbMicrophoneRead(*table, id, 8, value, reply.data(), longWaitMs);
        endUs = micros();
    });
    awaitWrites(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // well inside the wait
    ASSERT_TRUE(backend.unplug(unitHandle));
    // Taken before the refresh, so the measured time includes the table's own work of noticing the
    // removal.
    const std::int64_t removalUs = micros();
    table->Refresh(); // the table drops the unit here
    // The waiter stores its end time as its last step, so the figures may be read only after the
    // join.
    waiter.join();

    EXPECT_FALSE(answered.load());
    EXPECT_FALSE(table->Contains(id));
    const double afterRemovalMs = double(endUs.load() - removalUs) / 1000.0;
    RecordProperty("ms_after_removal", std::to_string(afterRemovalMs));
    std::printf("wait ended %.3f ms after the unit's removal\n", afterRemovalMs);
    // The figure is printed, not bounded tightly: a loaded machine stretches
    // it; what matters is that the removal ends the wait, not the time-out.
    EXPECT_LT(afterRemovalMs, double(testing_support::loadedMachineDelayMs))
        << "the removal, not the " << longWaitMs << " ms time-out, ended the wait";
}

} // namespace
