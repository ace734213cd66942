// The wireless units' self-check on simulated units: the firmware-integrity
// and memory-and-settings runs, the button test's press wait, cancelling,
// unplugging and starting again. The job's thread is never started in most
// tests: each slice is called here, the stepping clock advanced by what it
// answers and its posts pumped, so every run is deterministic. A few runs go
// end to end on a started thread.
#include "devices/wireless/Airlet2Checker.h"

#include "devices/common/HidRequest.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/devices/wireless/WirelessTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tools/WirelessUnit.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace airlet2_checker_tests {

namespace {

using namespace wireless_test;
namespace P = ProductIds;
using Fault = hidsim::RequestReplyModel::Fault;
using State = Airlet2Checker::State;
using testing_support::pumpPosted;

// Command and value are the first two payload bytes. Most queries leave the value at 0, and the
// expected list for 'v' spells that 0 out.
Request update(std::uint8_t command, std::uint8_t value = 0)
{
    return padded(1, { command, value }, 16);
}
// The id follows three zero bytes, lowest byte first, so 0xA1B2C3D4 goes out as D4 C3 B2 A1. The
// polling test reads the id from the same positions of a reply.
Request radioIdWrite(std::uint32_t id)
{
    return padded(
        15, { 0, 0, 0, std::uint8_t(id), std::uint8_t(id >> 8), std::uint8_t(id >> 16), std::uint8_t(id >> 24) }, 62);
}
// Switching on and off differ only in the third byte, 1 or 0, so comparing whole requests also
// tells the two apart.
Request bridge(bool on)
{
    return padded(9, { 29, 0, std::uint8_t(on ? 1 : 0) }, 36);
}

juce::StringArray texts(std::initializer_list<const char*> items)
{
    juce::StringArray out;
    for (const auto* t : items)
        out.add(t);
    return out;
}

// This has to be an id the checker accepts, otherwise the re-read after a successful write would
// report it as invalid. It also differs from goodRadioId, so a replaced id can be told from one
// left alone.
constexpr std::uint32_t drawnRadioId = 0xA1B2C3D4;
constexpr std::uint32_t goodRadioId = 0x12345678;

// Holds one simulated unit, one checker and a record of what the checker emits. A test prepares
// the unit's replies, calls start, runs slices by hand or on the thread, and then compares
// endings, messages and sent requests. The lists and counters add up over several runs within a
// test, so loops clear the ones they compare or look only at the latest entry.
class CheckerTest : public WirelessBench
{
protected:
    CheckerTest() { plugUnit(P::airlet2Tx); }

    // The checker was built on *table and may still hold the unit open in the middle of a run, so
    // it has to go before the table does.
    ~CheckerTest() override
    {
        checker.reset();
        table.reset();
    }

    // A new unit of this product, healthy: no firmware flag, no transfer, a
    // valid battery profile and radio id. It becomes the one tests aim at.
    void plugUnit(std::uint16_t productId)
    {
        // Units already plugged stay where they are, and only unit and id move on to the new one.
        // A fresh model also carries no faults from an earlier case.
        unit = std::make_shared<hidsim::WirelessUnit>();
        unit->setUpdateReply('8', Bytes { 1 });
        unit->setUpdateReply('6', Bytes { 0 });
        unit->setUpdateReply('w', Bytes { 0 });
        // An empty reply body is an acknowledgement without data. Passing std::nullopt instead, as
        // the battery profile test does, leaves 'v' unacknowledged.
        unit->setUpdateReply('v', Bytes {});
        unit->setRadioId(goodRadioId);
        // The counter gives each unit its own serial, UNIT-1, UNIT-2 and so on. The mass storage
        // test rebuilds the same text to check which volume was looked for.
        id = plugModel(productId, unit, "UNIT-" + std::to_string(++plugged));
        // Clearing here makes sent() start with the checker's own requests.
        backend.clearOutputLog();
    }

    // Builds a new checker with its outside dependencies replaced: the random id is fixed and the
    // volume lookup answers from volumeFound. The old checker is dropped first, so two never share
    // the thread and the unit. The recorders are connected before any Start and therefore see a
    // run from its beginning.
    Airlet2Checker& make()
    {
        checker.reset();
        Airlet2Checker::Options options;
        options.randomRadioId = [this] {
            ++draws;
            return drawnRadioId;
        };
        options.findVolume = [this](const std::string& serial) {
            volumeLookups.push_back(serial);
            // The time of each lookup is kept so that a test can measure how long the checker
            // waited after the mount.
            lookupTimesMs.push_back(clock.nowMs());
            return volumeFound ? std::string("/media/user/Wireless") : std::string();
        };
        checker = std::make_unique<Airlet2Checker>(*table, thread, options);
        checker->progress.changed.connect([this](double v) { progressSeen.push_back(v); });
        checker->started.connect([this] { ++starts; });
        checker->finished.connect([this](State s) {
            endings.push_back(s);
            // This is the time at which the end is emitted, one slice later than the one that
            // decided the outcome. A run decided at 5000 ms is recorded as 5500.
            endedAtMs = clock.nowMs();
        });
        return *checker;
    }

    // Starts a run on the current unit or on an explicit target, creating the checker on first
    // use. Later calls reuse the same checker, which lets tests run it again.
    void start(int mode, int firstState, std::optional<int> target = std::nullopt)
    {
        if (!checker)
            make();
        // The target has to be set before Start, and again for each run, because a finished run
        // puts it back to -1.
        checker->target.set(target.value_or(id));
        checker->Start(mode, firstState);
    }

    // One slice as the thread would run it: its posts land, then the clock
    // moves on by the interval it answered.
    int slice() { return WirelessBench::slice(*checker); }
    // Slices until finished is emitted; the state it carried.
    std::optional<State> runToEnd(int maxSlices = 200) { return WirelessBench::runToEnd(*checker, endings, maxSlices); }

    void inject(Bytes report)
    {
        // ASSERT_TRUE returns from this helper only. The calling test goes on after a failed
        // injection, though it is marked as failed.
        ASSERT_TRUE(backend.inject(handle, 9, std::move(report)));
        backend.flush();
    }

    // Returns what has gone out since the log was last cleared, not only what the current run
    // sent.
    Requests sent() const { return requestsSent(backend); }

    // Declared ahead of checker, so it is destroyed after it. Unless a test calls startThread,
    // registering with it has no effect beyond the client count.
    juce::TimeSliceThread thread { "Orvane Background" };
    std::unique_ptr<Airlet2Checker> checker;

    std::shared_ptr<hidsim::WirelessUnit> unit;
    int id = 0;
    int plugged = 0;

    int draws = 0;
    bool volumeFound = false;
    std::vector<std::string> volumeLookups;
    std::vector<std::int64_t> lookupTimesMs;
    std::vector<double> progressSeen;
    int starts = 0;
    std::vector<State> endings;
    // Stays at -1 until a run has ended, which cannot be mistaken for a time on the clock.
    std::int64_t endedAtMs = -1;
};

// --- firmware integrity ------------------------------------------------------

TEST_F(CheckerTest, FirmwareRunAnsweredAtOnceLastsFiveSecondsWithRisingProgress)
{
    // At 500 ms a slice, the states recorded below stand for 0, 500, 1000 ms and so on. Index 10
    // is the slice at 5000 ms, where the outcome is decided, and index 11 at 5500 ms emits
    // finished.
    const std::int64_t t0 = clock.nowMs();
    start(Airlet2Checker::firmwareIntegrity, Airlet2Checker::firmwareUpdateFlag);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(thread.getNumClients(), 1) << "registered by Start";

    std::vector<int> statesAfter;
    // The limit of 40 slices turns a run that never ends into a failed assertion instead of an
    // endless loop.
    while (endings.empty() && statesAfter.size() < 40)
    {
        slice();
        statesAfter.push_back(checker->state());
    }
    ASSERT_EQ(endings, std::vector<State> { Airlet2Checker::passed });
    // 2, 3 and 4 take a slice each; 18 holds until 5000 ms have passed.
    ASSERT_EQ(statesAfter.size(), 12u);
    EXPECT_EQ(statesAfter[0], Airlet2Checker::pause);
    EXPECT_EQ(statesAfter[1], Airlet2Checker::otaRunningQuery);
    for (std::size_t i = 2; i < 10; ++i)
        EXPECT_EQ(statesAfter[i], Airlet2Checker::waitingForMinimumRun) << "slice " << i;
    EXPECT_EQ(statesAfter[10], Airlet2Checker::passed) << "at 5000 ms";
    EXPECT_EQ(endedAtMs - t0, 5500);

    ASSERT_FALSE(progressSeen.empty());
    EXPECT_EQ(progressSeen.front(), 0.1);
    // Strictly greater, so neither a step back nor the same value sent twice is accepted.
    for (std::size_t i = 1; i < progressSeen.size(); ++i)
        EXPECT_GT(progressSeen[i], progressSeen[i - 1]);
    EXPECT_NEAR(progressSeen.back(), 1.0, 1e-9);

    EXPECT_EQ(checker->messages(), juce::StringArray());
    EXPECT_EQ(sent(), (std::vector<Request> { update('8'), update('6') }));
    // With the client gone and the target back at -1, the checker is idle again and a new run has
    // to set everything up afresh.
    EXPECT_EQ(thread.getNumClients(), 0);
    EXPECT_EQ(checker->target.get(), -1);
    EXPECT_EQ(checker->mode(), Airlet2Checker::idleMode);
    EXPECT_EQ(checker->state(), Airlet2Checker::idle);
}

TEST_F(CheckerTest, FirmwareFindingsAreReportedAndTheRunPasses)
{
    // A finding adds a message without failing the run, and the first one does not stop the second
    // query. With both present, the messages come in the order of the queries.
    const struct
    {
        const char* what;
        std::uint8_t flagByte; // '8' reply byte 2: 0 means the flag is set
        std::uint8_t otaByte;  // '6' reply byte 2: not 0 means a transfer runs
        juce::StringArray messages;
    } cases[] = {
        { "clean", 1, 0, {} },
        { "update flag set", 0, 0, texts({ "Firmware update flag set." }) },
        { "OTA running", 1, 7, texts({ "OTA running." }) },
        { "both", 0, 1, texts({ "Firmware update flag set.", "OTA running." }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        unit->setUpdateReply('8', Bytes { c.flagByte });
        unit->setUpdateReply('6', Bytes { c.otaByte });
        backend.clearOutputLog();
        // The same checker runs all four cases, so each expected list also depends on Start having
        // dropped the messages of the case before.
        start(Airlet2Checker::firmwareIntegrity, Airlet2Checker::firmwareUpdateFlag);
        EXPECT_EQ(runToEnd(), Airlet2Checker::passed);
        EXPECT_EQ(checker->messages(), c.messages);
        EXPECT_EQ(sent(), (std::vector<Request> { update('8'), update('6') }));
    }
}

TEST_F(CheckerTest, FirmwareQueryWithoutAcknowledgementFailsWithCommsFailure)
{
    for (const std::uint8_t command : { std::uint8_t('8'), std::uint8_t('6') })
    {
        // A missing reply is added to the malformed ones because the checker has to treat them
        // alike: one message, and the run is over.
        auto bad = hidsim::badReplies(command);
        bad.push_back({ "no reply", Fault::drop().onlyFor(command) });
        for (const auto& b : bad)
        {
            SCOPED_TRACE(std::string(1, char(command)) + ": " + b.name);
            // The fault belongs to the unit model, so a new unit keeps it from reaching into the
            // next case.
            plugUnit(P::airlet2Tx);
            unit->addFault(b.fault);
            start(Airlet2Checker::firmwareIntegrity, Airlet2Checker::firmwareUpdateFlag);
            EXPECT_EQ(runToEnd(), Airlet2Checker::failed);
            EXPECT_EQ(checker->messages(), texts({ "Comms failure." }));
            // A failed '8' must keep '6' from being sent. When '6' is the one that fails, '8' has
            // already been answered and both are in the log.
            const auto expected = command == '8' ? std::vector<Request> { update('8') }
                                                 : std::vector<Request> { update('8'), update('6') };
            EXPECT_EQ(sent(), expected) << "nothing after the failed query";
        }
    }
}

// --- memory and settings -----------------------------------------------------

TEST_F(CheckerTest, SettingsRunOfAHealthyUnitReadsTheIdOnceAndPassesAfterFiveSeconds)
{
    const std::int64_t t0 = clock.nowMs();
    start(Airlet2Checker::memoryAndSettings, Airlet2Checker::batteryProfile);
    EXPECT_EQ(runToEnd(), Airlet2Checker::passed);
    EXPECT_EQ(endedAtMs - t0, 5500);
    EXPECT_EQ(checker->messages(), juce::StringArray());
    // One read of the id is enough when it is valid. A second read would mean that the checker had
    // taken the replacement path.
    EXPECT_EQ(sent(), (std::vector<Request> { update('w'), radioIdQuery() }));
    EXPECT_EQ(draws, 0);
    EXPECT_NEAR(progressSeen.back(), 1.0, 1e-9);
}

TEST_F(CheckerTest, BatteryProfileNotConfirmedSendsTheProfileCommandAndTheRunGoesOn)
{
    // A 'w' byte of 0 confirms the profile. With 2 the checker sends 'v', and only a 'v' without
    // acknowledgement leaves a message. The run passes in all three cases and goes on to the radio
    // id.
    const struct
    {
        const char* what;
        std::uint8_t wByte;
        bool vAnswered;
        std::vector<Request> profileRequests;
        juce::StringArray messages;
    } cases[] = {
        { "confirmed", 0, true, { update('w') }, {} },
        { "not confirmed, v acknowledged", 2, true, { update('w'), update('v', 0) }, {} },
        { "not confirmed, v unacknowledged",
          2,
          false,
          { update('w'), update('v', 0) },
          texts({ "Invalid battery profile." }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        unit->setUpdateReply('w', Bytes { c.wByte });
        unit->setUpdateReply('v', c.vAnswered ? std::optional<Bytes>(Bytes {}) : std::nullopt);
        backend.clearOutputLog();
        start(Airlet2Checker::memoryAndSettings, Airlet2Checker::batteryProfile);
        EXPECT_EQ(runToEnd(), Airlet2Checker::passed);
        EXPECT_EQ(checker->messages(), c.messages);
        auto expected = c.profileRequests;
        expected.push_back(radioIdQuery());
        EXPECT_EQ(sent(), expected);
    }
}

TEST_F(CheckerTest, InvalidRadioIdIsReplacedByADrawnOneAndReadAgain)
{
    // Three values count as invalid: 0, all bits set, and 0xFFFF0000. Each is tried on a unit that
    // accepts the write and on one that keeps its old id.
    const struct
    {
        std::uint32_t id;
        bool writable;
    } cases[] = { { 0, true },  { 0xFFFFFFFF, true },  { 0xFFFF0000, true },
                  { 0, false }, { 0xFFFFFFFF, false }, { 0xFFFF0000, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << (c.writable ? " written" : " kept"));
        unit->setRadioId(c.id);
        unit->setRadioIdWritable(c.writable);
        backend.clearOutputLog();
        draws = 0;
        start(Airlet2Checker::memoryAndSettings, Airlet2Checker::batteryProfile);
        EXPECT_EQ(runToEnd(), Airlet2Checker::passed);
        // One draw per run, even when the re-read still finds an invalid id. The checker then
        // reports it and finishes without trying a second time.
        EXPECT_EQ(draws, 1);
        EXPECT_EQ(sent(),
                  (std::vector<Request> { update('w'), radioIdQuery(), radioIdWrite(drawnRadioId), radioIdQuery() }));
        // A write that is acknowledged but has no effect is noticed only through the re-read,
        // which is why the request list ends with a second query.
        EXPECT_EQ(checker->messages(), c.writable ? juce::StringArray() : texts({ "Invalid RFID." }));
        EXPECT_EQ(unit->radioId(), c.writable ? drawnRadioId : c.id);
    }
}

TEST_F(CheckerTest, ValidRadioIdsAreLeftAlone)
{
    // These are the neighbours of the invalid values: 1 next to 0, 0xFFFF0001 next to 0xFFFF0000,
    // and 0xFFFFFFFE next to all bits set. 0x0000FFFF has the halves swapped. A test for high bits
    // alone would wrongly replace two of them.
    for (const std::uint32_t radio : { 1u, goodRadioId, 0xFFFF0001u, 0xFFFFFFFEu, 0x0000FFFFu })
    {
        SCOPED_TRACE(radio);
        unit->setRadioId(radio);
        backend.clearOutputLog();
        start(Airlet2Checker::memoryAndSettings, Airlet2Checker::batteryProfile);
        EXPECT_EQ(runToEnd(), Airlet2Checker::passed);
        EXPECT_EQ(sent(), (std::vector<Request> { update('w'), radioIdQuery() }));
        EXPECT_EQ(draws, 0);
    }
}

TEST_F(CheckerTest, RadioIdReadWithoutReplyFailsAndOneWithoutAcknowledgementReadsAsZero)
{
    struct Case
    {
        const char* what;
        std::vector<Fault> faults; // for command 0 (the radio id's), in order
        State end;
        juce::StringArray messages;
        std::vector<Request> radioRequests;
    };
    // In the second case the three faults fall on the read, the write and the re-read in turn. The
    // refused read counts as id 0 and starts a replacement, the refused write adds the first
    // message, and the missing reply adds the second and ends the run. In the last case only the
    // read is refused, so the drawn id is written and read back and no message remains.
    const Case cases[] = {
        { "first read unanswered",
          { Fault::drop() },
          Airlet2Checker::failed,
          texts({ "Comms failure." }),
          { radioIdQuery() } },
        { "re-read unanswered",
          { Fault::negative(), Fault::negative(), Fault::drop() },
          Airlet2Checker::failed,
          texts({ "Comms failure.", "Comms failure." }),
          { radioIdQuery(), radioIdWrite(drawnRadioId), radioIdQuery() } },
        { "read answered with 'N'",
          { Fault::negative() },
          Airlet2Checker::passed,
          {},
          { radioIdQuery(), radioIdWrite(drawnRadioId), radioIdQuery() } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        plugUnit(P::airlet2Tx);
        // Limiting the faults to command 0 matters because 'w' is sent first and would otherwise
        // use up the first of them.
        for (auto f : c.faults)
            unit->addFault(f.onlyFor(0));
        start(Airlet2Checker::memoryAndSettings, Airlet2Checker::batteryProfile);
        EXPECT_EQ(runToEnd(), c.end);
        EXPECT_EQ(checker->messages(), c.messages);
        auto expected = std::vector<Request> { update('w') };
        expected.insert(expected.end(), c.radioRequests.begin(), c.radioRequests.end());
        EXPECT_EQ(sent(), expected);
    }
}

TEST_F(CheckerTest, FailedRadioIdWriteReportsCommsFailureAndTheRunGoesOnWithTheReRead)
{
    for (const auto& [what, fault] :
         { std::pair { "unanswered", Fault::drop() }, std::pair { "'N'", Fault::negative() },
           std::pair { "write refused", Fault::writeFailure() }, std::pair { "wrong echo", Fault::wrongEcho() } })
    {
        SCOPED_TRACE(what);
        plugUnit(P::airlet2Tx);
        // The unit starts with an invalid id and refuses to change it, so the re-read gives the
        // same result for all four faults, whatever each does to the write itself.
        unit->setRadioId(0xFFFF0000);
        unit->setRadioIdWritable(false);
        start(Airlet2Checker::memoryAndSettings, Airlet2Checker::batteryProfile);
        slice(); // battery profile
        slice(); // first read: invalid
        ASSERT_EQ(checker->state(), Airlet2Checker::radioIdWrite);
        // Reading and writing the id share command 0, so the fault may be added only once the
        // first read is done. Added earlier, it would hit that read instead of the write.
        unit->addFault(Fault(fault).onlyFor(0));
        EXPECT_EQ(runToEnd(), Airlet2Checker::passed);
        EXPECT_EQ(checker->messages(), texts({ "Comms failure.", "Invalid RFID." }));
        EXPECT_EQ(sent(),
                  (std::vector<Request> { update('w'), radioIdQuery(), radioIdWrite(drawnRadioId), radioIdQuery() }));
    }
}

TEST_F(CheckerTest, MassStorageBranchMountsThenLooksForTheVolumeByItsSerial)
{
    // unplugAfterMount takes the unit off the HID table between the mount and the search. In this
    // branch that must not end the run, unlike in the others.
    struct Case
    {
        const char* what;
        bool found;
        bool unplugAfterMount;
        State end;
        juce::StringArray messages;
    };
    const Case cases[] = {
        { "volume found", true, false, Airlet2Checker::passed, {} },
        { "volume found with the unit off the HID table", true, true, Airlet2Checker::passed, {} },
        { "no volume", false, false, Airlet2Checker::failed, texts({ "Mass Storage detection error." }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        plugUnit(P::airlet2Tx);
        const std::string serial = "UNIT-" + std::to_string(plugged);
        volumeFound = c.found;
        volumeLookups.clear();
        lookupTimesMs.clear();
        progressSeen.clear();
        // Starting at the mount skips the battery profile and the radio id, which this test does
        // not look at.
        start(Airlet2Checker::memoryAndSettings, Airlet2Checker::massStorageMount);
        slice(); // posts the mount
        // During the mount the progress is set to -1, outside the range from 0 to 1 that the other
        // steps use.
        EXPECT_NE(std::find(progressSeen.begin(), progressSeen.end(), -1.0), progressSeen.end());
        slice(); // takes its outcome
        ASSERT_EQ(checker->state(), Airlet2Checker::massStorageDetect);
        if (c.unplugAfterMount)
        {
            backend.unplug(handle);
            table->Refresh();
        }
        // slice() has already moved the clock past the slice that took the outcome, so one
        // interval is taken off to get the moment of the mount.
        const std::int64_t mountedAt = clock.nowMs() - Airlet2Checker::sliceMs;
        EXPECT_EQ(runToEnd(), c.end);
        EXPECT_EQ(checker->messages(), c.messages);
        ASSERT_FALSE(volumeLookups.empty());
        EXPECT_EQ(volumeLookups.front(), serial);
        EXPECT_EQ(lookupTimesMs.front() - mountedAt, 5000) << "the disk is given time to appear";
        if (!c.found)
        {
            // The end is emitted a slice after the decision, so one interval comes off here as
            // well. The checker may not give up on the volume until more than 9999 ms have passed
            // since the mount.
            EXPECT_GT(endedAtMs - Airlet2Checker::sliceMs - mountedAt, 9999);
        }
    }
}

// --- the checks every run makes ----------------------------------------------

TEST_F(CheckerTest, UnitMissingOrNotWirelessFailsWithDeviceNotConnected)
{
    struct Case
    {
        const char* what;
        // Called after a healthy unit has been plugged, so each case only has to describe how it
        // departs from that. The microphone case plugs a second unit and aims at that one.
        std::function<int()> arrange; // the target
    };
    const Case cases[] = {
        { "no target", [] { return -1; } },
        { "unplugged",
          [&] {
              backend.unplug(handle);
              table->Refresh();
              return id;
          } },
        { "a microphone",
          [&] {
              plugUnit(P::karstMini);
              return id;
          } },
    };
    for (const auto& c : cases)
    {
        // The three modes are tried because the unit has to be checked before the first step of
        // each. A check made later would show up as a request in the log.
        for (const auto& [mode, first] : { std::pair { 0, 2 }, std::pair { 1, 5 }, std::pair { 2, 11 } })
        {
            SCOPED_TRACE(testing::Message() << c.what << ", mode " << mode);
            plugUnit(P::airlet2Tx);
            const int target = c.arrange();
            backend.clearOutputLog();
            start(mode, first, target);
            EXPECT_EQ(runToEnd(), Airlet2Checker::failed);
            EXPECT_EQ(checker->messages(), texts({ "Device not connected." }));
            EXPECT_EQ(sent(), std::vector<Request> {});
        }
    }
}

TEST_F(CheckerTest, UnitPulledOutWhileItsBatteryProfileIsAskedIsReportedNotConnectedNotAsAnInvalidProfile)
{
    // The unit disappears while 'w' is being answered, so the query fails for lack of a unit.
    // Treating that as an unconfirmed profile would lead on to 'v' and the wrong message.
    unit->addFault(Fault::unplug().onlyFor('w'));
    start(Airlet2Checker::memoryAndSettings, Airlet2Checker::batteryProfile);
    EXPECT_EQ(runToEnd(), Airlet2Checker::failed);
    EXPECT_EQ(checker->messages(), texts({ "Device not connected." }));
}

TEST_F(CheckerTest, UnitUnpluggedWhileWaitingOutTheRunFails)
{
    start(Airlet2Checker::firmwareIntegrity, Airlet2Checker::firmwareUpdateFlag);
    // The third slice enters the wait and the fourth stays in it. Nothing is sent in that state,
    // so only a check of the table itself can notice the missing unit.
    for (int i = 0; i < 4; ++i)
        slice();
    ASSERT_EQ(checker->state(), Airlet2Checker::waitingForMinimumRun);
    backend.unplug(handle);
    table->Refresh();
    EXPECT_EQ(runToEnd(), Airlet2Checker::failed);
    EXPECT_EQ(checker->messages(), texts({ "Device not connected." }));
}

TEST_F(CheckerTest, StartStatesWithoutARuleFailAsUnknownExceptInTheButtonTest)
{
    // The same first state can mean different things by mode: 5 is unknown in modes 0 and 7 but
    // passes in mode 2. State 17 fails even in the button test, because the wait makes no sense
    // before the bridge has been switched on.
    const struct
    {
        int mode;
        int first;
        State end;
        juce::StringArray messages;
    } cases[] = {
        { 0, 0, Airlet2Checker::failed, texts({ "Unknown." }) },
        { 0, 5, Airlet2Checker::failed, texts({ "Unknown." }) },
        { 0, 17, Airlet2Checker::failed, texts({ "Unknown." }) },
        { 1, 2, Airlet2Checker::failed, texts({ "Unknown." }) },
        { 1, 3, Airlet2Checker::failed, texts({ "Unknown." }) },
        { 3, 2, Airlet2Checker::failed, texts({ "Unknown." }) },
        { 7, 5, Airlet2Checker::failed, texts({ "Unknown." }) },
        { 2, 17, Airlet2Checker::failed, texts({ "Unknown." }) }, // the wait without a bridge
        { 2, 5, Airlet2Checker::passed, {} },
        { 2, 18, Airlet2Checker::passed, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "Start(" << c.mode << ", " << c.first << ")");
        backend.clearOutputLog();
        start(c.mode, c.first);
        EXPECT_EQ(runToEnd(), c.end);
        EXPECT_EQ(checker->messages(), c.messages);
        // Neither a refused start nor one that passes straight away may talk to the unit.
        EXPECT_EQ(sent(), std::vector<Request> {});
    }
}

TEST_F(CheckerTest, FinishedRunSendsNothingMoreAndRunsAgainWithItsMessagesCleared)
{
    unit->setUpdateReply('8', Bytes { 0 });
    start(Airlet2Checker::firmwareIntegrity, Airlet2Checker::firmwareUpdateFlag);
    ASSERT_EQ(runToEnd(), Airlet2Checker::passed);
    EXPECT_EQ(checker->messages(), texts({ "Firmware update flag set." }));

    // Slices that come before the end notice has unregistered the job.
    backend.clearOutputLog();
    for (int i = 0; i < 5; ++i)
        slice();
    EXPECT_EQ(sent(), std::vector<Request> {});
    // Slices called after the end must not emit finished again, or listeners would handle one run
    // twice.
    EXPECT_EQ(endings.size(), 1u);
    EXPECT_EQ(checker->messages(), texts({ "Firmware update flag set." })) << "readable until the next start";

    unit->setUpdateReply('8', Bytes { 1 });
    start(Airlet2Checker::firmwareIntegrity, Airlet2Checker::firmwareUpdateFlag);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(checker->messages(), juce::StringArray()) << "cleared by Start";
    // Progress from the earlier run has to be gone as soon as Start returns, before the first
    // slice of the new one.
    EXPECT_EQ(checker->progress.get(), 0.0);
    EXPECT_EQ(runToEnd(), Airlet2Checker::passed);
    EXPECT_EQ(checker->messages(), juce::StringArray());
    EXPECT_EQ(endings.size(), 2u);
}

TEST_F(CheckerTest, CancelEndsTheRunAsCancelledAtTheNextSlice)
{
    // The points chosen are before the first slice, in the five-second wait, and between two steps
    // of the settings run.
    for (const auto& [mode, first, slicesBefore] :
         { std::tuple { 0, 2, 0 }, std::tuple { 0, 2, 4 }, std::tuple { 1, 5, 1 } })
    {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " after " << slicesBefore << " slices");
        start(mode, first);
        for (int i = 0; i < slicesBefore; ++i)
            slice();
        backend.clearOutputLog();
        checker->Cancel();
        // One slice has to be enough: it takes the cancel, posts the end and pumps it, without
        // sending the request that was due next.
        slice();
        // Endings of the earlier cases are still in the list, so only the last one belongs to this
        // run.
        EXPECT_EQ(endings.back(), Airlet2Checker::cancelled);
        EXPECT_EQ(sent(), std::vector<Request> {});
        EXPECT_EQ(thread.getNumClients(), 0);
    }
}

// --- the button test ---------------------------------------------------------

// Enough of a button-state report [28, 'A', bits].
Bytes buttons(std::uint8_t bits)
{
    // Each bit stands for one button, set while it is down, so 0 means that all are up.
    return { 28, 'A', bits };
}

TEST_F(CheckerTest, ButtonTestWatchesTheBitOfTheProductAndStep)
{
    // The same step can watch a different bit on each product. Step 0 is bit 0 on sedge and bit 2
    // on airlet2Rx, while minnowRx uses bit 0 for steps 0, 1 and 5.
    const struct
    {
        std::uint16_t product;
        int step;
        int bit;
    } cases[] = {
        { P::minnowRx, 0, 0 },   { P::minnowRx, 1, 0 },
        { P::minnowRx, 5, 0 },   { P::sedge, 0, 0 },
        { P::sedge, 1, 2 },      { P::sedge, 3, 1 },
        { P::airlet2Rx, 0, 2 },  { P::airlet2Rx, 1, 1 },
        { P::airlet2Rx, 2, 0 },  { P::pipitCameraKitRx, 0, 2 },
        { P::vesperTx, 1, 1 },   { P::airlet3Tx, 2, 0 },
        { P::airlet2Tx, 1, 0 },  { P::pipitTx, 1, 0 },
        { P::corvidIITx, 3, 0 }, { P::corvidIIRx, 3, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "product " << c.product << " step " << c.step << " bit " << c.bit);
        plugUnit(c.product);
        // For bit 2 this is 4, and its complement 0xFB has the other seven bits set. A checker
        // that watches the wrong bit would take that report for a button held down.
        const std::uint8_t mine = std::uint8_t(1u << c.bit);
        start(Airlet2Checker::buttonTest, Airlet2Checker::buttonStep0 + c.step);
        EXPECT_EQ(slice(), 1);
        ASSERT_EQ(checker->state(), Airlet2Checker::waitingForPress);
        EXPECT_EQ(sent(), std::vector<Request> { bridge(true) });

        inject(buttons(std::uint8_t(~mine))); // every other button down: ours is up
        inject(buttons(std::uint8_t(~mine)));
        // These reports also show the watched button as up, which arms the wait. That is why the
        // single report injected next already counts as a press.
        EXPECT_EQ(slice(), 1);
        EXPECT_EQ(checker->state(), Airlet2Checker::waitingForPress) << "another bit is no press";
        inject(buttons(mine));
        EXPECT_EQ(slice(), 1);
        EXPECT_EQ(checker->state(), Airlet2Checker::passed);

        backend.clearOutputLog();
        // Passing only sets the state. The slices after it switch the bridge off, close the unit
        // and emit the end.
        EXPECT_EQ(runToEnd(), Airlet2Checker::passed);
        EXPECT_EQ(sent(), std::vector<Request> { bridge(false) }) << "the bridge goes off at the end";
        EXPECT_FALSE(table->IsOpen(id));
    }
}

TEST_F(CheckerTest, PressCountsOnlyAfterTheButtonWasSeenUp)
{
    const Bytes up = buttons(0), down = buttons(1);
    struct Case
    {
        const char* what;
        // All of them are queued before the wait runs, so one slice can drain several reports and
        // has to keep their order.
        std::vector<Bytes> queued; // before the first slice of the wait
        bool pressedInFirstSlice;
        bool pressedInSecondSlice;
    };
    // A press needs an up followed by a down. Reports with other first bytes are passed over, but
    // [28, 'N', 0] stops the drain, so the up and down behind it are seen one slice later. [28,
    // 'A'] has no state byte and must not be read as up; otherwise the down after it would wrongly
    // count as a press.
    const Case cases[] = {
        { "held down from the start", { down, down, down }, false, false },
        { "up, then down", { up, down }, true, true },
        { "down, up, down", { down, up, down }, true, true },
        { "up and then only up", { up, up }, false, false },
        { "other reports between", { up, { 5, 'A', 1 }, { 29, 'A' }, down }, true, true },
        { "a report without 'A' ends the slice's drain", { { 28, 'N', 0 }, up, down }, false, true },
        { "'A' without the state byte says nothing", { down, { 28, 'A' }, down }, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        plugUnit(P::airlet2Tx);
        start(Airlet2Checker::buttonTest, Airlet2Checker::buttonStep0);
        slice();
        ASSERT_EQ(checker->state(), Airlet2Checker::waitingForPress);
        for (const auto& r : c.queued)
            inject(r);
        slice();
        EXPECT_EQ(checker->state() == Airlet2Checker::passed, c.pressedInFirstSlice);
        // A further slice in the passed state would begin the closing steps and move the state on,
        // so it is run only while no press has been seen.
        if (checker->state() != Airlet2Checker::passed)
            slice();
        EXPECT_EQ(checker->state() == Airlet2Checker::passed, c.pressedInSecondSlice);
        // Cases without a press would wait on for good, so the run is cancelled and finished
        // before the next unit is plugged.
        checker->Cancel();
        runToEnd();
    }
}

TEST_F(CheckerTest, ButtonBridgeNotEnabledFails)
{
    auto bad = hidsim::badReplies(29);
    bad.push_back({ "no reply", Fault::drop().onlyFor(29) });
    for (const auto& b : bad)
    {
        if (b.fault.kind == Fault::Kind::shortReply && b.fault.length >= 2)
            continue; // [29, 'A'] is all the acknowledgement says
        SCOPED_TRACE(b.name);
        plugUnit(P::airlet2Tx);
        unit->addFault(b.fault);
        start(Airlet2Checker::buttonTest, Airlet2Checker::buttonStep0 + 2);
        EXPECT_EQ(runToEnd(), Airlet2Checker::failed);
        EXPECT_EQ(checker->messages(), texts({ "Could not enable button bridge." }));
        EXPECT_EQ(sent(), std::vector<Request> { bridge(true) }) << "a bridge never on is not turned off";
        // The unit was opened to send the request, so the failure path has to close it even though
        // the bridge never came on.
        EXPECT_FALSE(table->IsOpen(id));
    }
}

TEST_F(CheckerTest, CancelDuringThePressWaitTurnsTheBridgeOffAndEndsCancelled)
{
    start(Airlet2Checker::buttonTest, Airlet2Checker::buttonStep0);
    slice();
    inject(buttons(1)); // held, never released
    // The press wait has no time limit, so fifty slices with the button held must change nothing.
    for (int i = 0; i < 50; ++i)
        slice();
    ASSERT_EQ(checker->state(), Airlet2Checker::waitingForPress) << "a button never pressed waits on";
    backend.clearOutputLog();
    checker->Cancel();
    // A single slice both switches the bridge off and delivers the cancelled state, which means
    // the clean-up is not put off to a later call.
    slice();
    EXPECT_EQ(endings, std::vector<State> { Airlet2Checker::cancelled });
    EXPECT_EQ(sent(), std::vector<Request> { bridge(false) });
    EXPECT_EQ(checker->messages(), juce::StringArray());

    backend.clearOutputLog();
    for (int i = 0; i < 5; ++i)
        slice();
    EXPECT_EQ(sent(), std::vector<Request> {});
    EXPECT_FALSE(table->IsOpen(id));
}

TEST_F(CheckerTest, UnitUnpluggedDuringThePressWaitFailsWithoutTurningTheBridgeOff)
{
    start(Airlet2Checker::buttonTest, Airlet2Checker::buttonStep0);
    slice();
    slice();
    backend.unplug(handle);
    table->Refresh();
    // The request that switched the bridge on is removed from the log, so a later request to
    // switch it off would stand alone and be noticed.
    backend.clearOutputLog();
    EXPECT_EQ(runToEnd(), Airlet2Checker::failed);
    EXPECT_EQ(checker->messages(), texts({ "Device not connected." }));
    EXPECT_EQ(sent(), std::vector<Request> {});
}

// Another thread polls the same unit (as its device object does) while the
// press wait drains the input queue. The button reports arrive during the
// drains; every poll must get its own reply and the press must be seen.
TEST_F(CheckerTest, PollOnTheSameUnitKeepsItsRepliesAndThePressIsSeen)
{
    start(Airlet2Checker::buttonTest, Airlet2Checker::buttonStep0);
    slice();
    ASSERT_EQ(checker->state(), Airlet2Checker::waitingForPress);

    // The poller has its own hold on the unit, separate from the checker's, just as another user
    // of the same unit would.
    HidDeviceHandle pollerHold(*table, id);
    std::atomic<bool> stop { false };
    std::atomic<int> polls { 0 };
    std::atomic<int> answered { 0 };
    std::thread poller([&] {
        while (!stop.load() && polls.load() < 20000)
        {
            std::array<std::uint8_t, 62> payload {};
            std::array<std::uint8_t, 62> reply {};
            payload[1] = 1;
            const auto r = hidrequest::exchange(*table, id, 15, payload.data(), payload.size(), reply.data(),
                                                reply.size(), 2000);
            // The id is put together from reply bytes 3 to 6, lowest first: 78 56 34 12 gives
            // 0x12345678.
            const std::uint32_t got = std::uint32_t(reply[3]) | std::uint32_t(reply[4]) << 8
                                      | std::uint32_t(reply[5]) << 16 | std::uint32_t(reply[6]) << 24;
            // An acknowledgement alone is not enough. Checking the id as well makes sure that the
            // reply is the one to this request and not some other report from the queue.
            if (r.acknowledged(reply.data()) && got == goodRadioId)
                answered.fetch_add(1);
            polls.fetch_add(1);
            std::this_thread::yield();
        }
    });

    // The reports go in at the second millisecond of a drain.
    const auto testThread = std::this_thread::get_id();
    // Set by the loop below and taken by the hook, which empties it so that each report goes in
    // once.
    std::optional<Bytes> due;
    int step = 0;
    // The hook runs on whichever thread steps the clock, the poller included. The thread is
    // compared first because due and step are plain variables: the short-circuit keeps the poller
    // from touching them while the test thread writes them.
    const int hook = clock.addStepHook([&] {
        if (std::this_thread::get_id() != testThread || !due || ++step != 2)
            return;
        backend.inject(handle, 9, *due);
        due.reset();
    });

    bool allInterleaved = true;
    // The button goes up in round 20 and down in round 40, and the loop normally ends there. The
    // limit of 64 leaves room for a late press and still ends if it was lost.
    for (int n = 0; n < 64 && checker->state() == Airlet2Checker::waitingForPress; ++n)
    {
        // A poll between every two drains.
        const int before = polls.load();
        // This deadline uses real time, not the stepping clock, so a stuck poller fails the test
        // after ten seconds instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (polls.load() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        allInterleaved = allInterleaved && polls.load() > before;
        if (n == 20)
            due = buttons(0);
        if (n == 40)
            due = buttons(1);
        // Set back just before the drain, so that the hook counts only the clock steps of this
        // one.
        step = 0;
        slice();
    }
    // The poller uses locals of this test by reference, so it must be joined before they go out of
    // scope and before its counters are compared.
    stop.store(true);
    poller.join();
    clock.removeStepHook(hook);

    EXPECT_TRUE(allInterleaved);
    EXPECT_EQ(checker->state(), Airlet2Checker::passed) << "the press was taken by the poll";
    EXPECT_EQ(answered.load(), polls.load()) << "a poll lost its reply to the press wait";
    // Each round waits for at least one new poll. Rounds 0 to 40 make 41, so 40 is reached
    // whenever the press is seen on time.
    EXPECT_GE(polls.load(), 40);
    EXPECT_EQ(runToEnd(), Airlet2Checker::passed);
}

// --- on a started thread -----------------------------------------------------

TEST_F(CheckerTest, ButtonTestOnTheStartedThreadEndsOnTheMessageThread)
{
    // Created here rather than by start(), so that one more listener can be connected to finished
    // before the run begins.
    make();
    bool onMessageThread = false;
    checker->finished.connect(
        [&](State) { onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); });
    thread.startThread();
    start(Airlet2Checker::buttonTest, Airlet2Checker::buttonStep0 + 1);
    // Slices now run on their own thread, so the test pumps messages until the state appears.
    // Reports may go in only once the bridge is on and the wait has begun.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return checker->state() == Airlet2Checker::waitingForPress; }));
    ASSERT_TRUE(backend.inject(handle, 9, buttons(0)));
    ASSERT_TRUE(backend.inject(handle, 9, buttons(1)));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !endings.empty(); }));
    EXPECT_EQ(endings, std::vector<State> { Airlet2Checker::passed });
    // The slices run on the background thread, so this holds only if the end is handed over to the
    // message thread before it is emitted.
    EXPECT_TRUE(onMessageThread);
    EXPECT_EQ(thread.getNumClients(), 0);
    EXPECT_EQ(sent().back(), bridge(false));
    thread.stopThread(2000);
}

TEST_F(CheckerTest, CancelOnTheStartedThreadEndsARunInItsPause)
{
    make();
    thread.startThread();
    start(Airlet2Checker::firmwareIntegrity, Airlet2Checker::firmwareUpdateFlag);
    // Waiting for the pause makes sure that the cancel meets a run in progress and not one that
    // has yet to take its first slice.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return checker->state() == Airlet2Checker::pause; }));
    checker->Cancel();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !endings.empty(); }));
    EXPECT_EQ(endings, std::vector<State> { Airlet2Checker::cancelled });
    thread.stopThread(2000);
}

TEST_F(CheckerTest, DestroyedMidRunLeavesTheUnitClosedAndItsPostsDropped)
{
    // With progress posted and not yet run.
    make();
    start(Airlet2Checker::firmwareIntegrity, Airlet2Checker::firmwareUpdateFlag);
    // Called directly instead of through slice(), which would pump the posts. They have to be
    // still queued when the checker is destroyed.
    checker->useTimeSlice();
    clock.advance(500);
    checker->useTimeSlice();
    checker.reset();
    // The queued posts are delivered now, after the checker is gone. They must neither reach the
    // recorders nor touch the destroyed object.
    EXPECT_TRUE(pumpPosted());
    EXPECT_TRUE(progressSeen.empty());
    EXPECT_TRUE(endings.empty());

    // In the press wait on a running thread.
    make();
    thread.startThread();
    start(Airlet2Checker::buttonTest, Airlet2Checker::buttonStep0);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return checker->state() == Airlet2Checker::waitingForPress; }));
    // Here the destructor meets a job that the thread may be running at that moment. When it
    // returns, the job must be off the thread, the bridge off and the unit closed.
    checker.reset();
    EXPECT_EQ(thread.getNumClients(), 0);
    EXPECT_FALSE(table->IsOpen(id));
    EXPECT_EQ(sent().back(), bridge(false));
    EXPECT_TRUE(pumpPosted());
    // Destroying the checker is not a cancel: no end is emitted, so listeners hear nothing more of
    // that run.
    EXPECT_TRUE(endings.empty());
    thread.stopThread(2000);
}

} // namespace

} // namespace airlet2_checker_tests
