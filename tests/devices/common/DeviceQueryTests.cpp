// The short firmware queries of a wireless unit over its update channel,
// against a simulated unit on the virtual HID backend.
#include "devices/common/DeviceQueries.h"

#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/support/HidUnits.h"
#include "tools/HidUnitModels.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace P = ProductIds;
using Bytes = std::vector<std::uint8_t>;
using Fault = hidsim::RequestReplyModel::Fault;

// A transmitter whose update channel answers each command with the byte set
// for it at reply byte 2.
class DeviceQueryTest : public ::testing::Test
{
protected:
    DeviceQueryTest()
    {
        // A command without an entry gets no data bytes. The map is read under the same mutex that
        // answer() takes, so a further use of it has to lock too.
        model->setResponder([this](std::uint8_t, const Bytes& request) {
            std::lock_guard<std::mutex> lock(answersMutex);
            const auto it = answers.find(request[0]);
            return it == answers.end() ? Bytes {} : Bytes { it->second };
        });
        backend.plug({ testing_support::unitDesc(P::airlet3Tx, "TX-1"), model });
        // The table was built while the backend was still empty, so it has to look again after the
        // unit is plugged in.
        table->Refresh();
    }
    // Members go in reverse order, which would end the model and the answers before the table. The
    // reset lets the table go first, while everything its unit uses is still there.
    ~DeviceQueryTest() override { table.reset(); }

    void answer(std::uint8_t command, std::uint8_t byte2)
    {
        // A later answer for the same command replaces the earlier one, and it stays until the
        // test ends.
        std::lock_guard<std::mutex> lock(answersMutex);
        answers[command] = byte2;
    }

    // The commands written so far with their value byte; every one must be
    // a 16-byte report 1 [c, v, 0...].
    std::vector<std::pair<std::uint8_t, std::uint8_t>> commands() const
    {
        std::vector<std::pair<std::uint8_t, std::uint8_t>> out;
        for (const auto& r : backend.outputLog())
        {
            // EXPECT rather than ASSERT, as a fatal assertion returns without a value and does not
            // compile in a function that returns one.
            EXPECT_EQ(r.reportId, 1);
            EXPECT_EQ(r.bytes.size(), 16u);
            // The failure is already noted; going on would read bytes that a short report does not
            // have.
            if (r.bytes.size() != 16)
                continue;
            // Behind the command and its value, bytes 2 to 15 have to be 14 zeros.
            EXPECT_EQ(Bytes(r.bytes.begin() + 2, r.bytes.end()), Bytes(14, 0));
            out.emplace_back(r.bytes[0], r.bytes[1]);
        }
        return out;
    }

    using Commands = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    // Built from the backend and the clock, so both are declared before it and outlive it.
    std::unique_ptr<HidDevices> table = std::make_unique<HidDevices>(backend, clock);
    std::shared_ptr<hidsim::RequestReplyModel> model = std::make_shared<hidsim::RequestReplyModel>();
    // Made from the same product and serial number as the plugged unit; with others the queries
    // would not reach it.
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, P::airlet3Tx, "TX-1");
    std::mutex answersMutex;
    std::map<std::uint8_t, std::uint8_t> answers;
};

TEST_F(DeviceQueryTest, UpdateFlagIsSetOnlyWhenReplyByteTwoIsZero)
{
    const struct
    {
        std::uint8_t byte2;
        // Nonzero bytes with the high bit set are among the cases: 0x80 and 0xFF have to count as
        // not zero as well.
        bool flagSet;
    } cases[] = { { 0, true }, { 1, false }, { 0x80, false }, { 0xFF, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.byte2));
        answer('8', c.byte2);
        backend.clearOutputLog();
        // Starts at the opposite of what is expected, so a query that succeeds without writing its
        // result fails the check.
        bool flagSet = !c.flagSet;
        ASSERT_TRUE(QueryFirmwareUpdateFlag(id, flagSet, *table));
        EXPECT_EQ(flagSet, c.flagSet);
        EXPECT_EQ(commands(), (Commands { { '8', 0 } }));
    }
    EXPECT_FALSE(table->IsOpen(id)) << "held open only for the query";
}

TEST_F(DeviceQueryTest, OtaRunsWhenReplyByteTwoIsNotZero)
{
    const struct
    {
        std::uint8_t byte2;
        // The reverse sense of the update flag: here zero means no and another value means yes.
        bool running;
    } cases[] = { { 0, false }, { 1, true }, { 0xFF, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.byte2));
        answer('6', c.byte2);
        backend.clearOutputLog();
        // Again the opposite value first, so the query has to write it.
        bool running = !c.running;
        ASSERT_TRUE(QueryOtaRunning(id, running, *table));
        EXPECT_EQ(running, c.running);
        EXPECT_EQ(commands(), (Commands { { '6', 0 } }));
    }
}

// An acknowledged w with 0 at reply byte 2 settles the answer, and v is not sent. Otherwise v is
// sent once, and its acknowledgement alone decides the result.
TEST_F(DeviceQueryTest, BatteryProfileFallsBackToTheResultOfV)
{
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        bool result;
        Commands sent;
    };
    // The cases share one unit, so an answer set for w is still there in later ones. v gets no
    // entry, so its reply carries no data and still counts as acknowledged.
    const Case cases[] = {
        { "valid profile", [&] { answer('w', 0); }, true, { { 'w', 0 } } },
        { "invalid profile, v acknowledged", [&] { answer('w', 3); }, true, { { 'w', 0 }, { 'v', 0 } } },
        { "invalid profile, v refused",
          [&] {
              answer('w', 1);
              // The fault hits v alone, so w is still acknowledged, with the invalid byte 1, and
              // the fallback itself is what fails.
              model->addFault(Fault::negative().onlyFor('v'));
          },
          false,
          { { 'w', 0 }, { 'v', 0 } } },
        { "w unanswered, v acknowledged",
          [&] { model->addFault(Fault::drop().onlyFor('w')); },
          true,
          { { 'w', 0 }, { 'v', 0 } } },
        { "w refused, v unanswered",
          [&] {
              answer('w', 0); // a valid byte does not count without the acknowledgement
              model->addFault(Fault::negative().onlyFor('w'));
              model->addFault(Fault::drop().onlyFor('v'));
          },
          false,
          { { 'w', 0 }, { 'v', 0 } } },
        { "w without data, v acknowledged",
          [&] { model->addFault(Fault::shortReply(2).onlyFor('w')); },
          true,
          { { 'w', 0 }, { 'v', 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Cleared for each case, as commands() returns all that was written since.
        backend.clearOutputLog();
        EXPECT_EQ(CheckBatteryProfile(id, *table), c.result);
        EXPECT_EQ(commands(), c.sent);
        // Every fault set up for the case has been used, so none is left over to disturb the next
        // one.
        EXPECT_EQ(model->pendingFaults(), 0u);
    }
    EXPECT_FALSE(table->IsOpen(id));
}

TEST_F(DeviceQueryTest, FailedQueriesLeaveTheirOutValuesAlone)
{
    struct Case
    {
        const char* what;
        std::optional<Fault> fault;
        // This case comes last in the table: the unit is not plugged in again afterwards.
        bool unplugged = false;
    };
    const Case cases[] = {
        { "no reply", Fault::drop() },          { "negative", Fault::negative() },
        { "another echo", Fault::wrongEcho() }, { "echo only", Fault::shortReply(1) },
        { "no data", Fault::shortReply(2) },    { "write refused", Fault::writeFailure() },
        { "unit gone", std::nullopt, true },
    };
    // Without the fault these answers would make both queries succeed with true, so a value taken
    // from a failed exchange would show in the runs that start at false.
    answer('6', 1);
    answer('8', 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.unplugged)
        {
            backend.setNoDeviceSet(true);
            table->Refresh();
        }
        // Both starting values are tried, since a query that set its result to a fixed value on
        // failure would pass with one of them.
        for (const bool start : { false, true })
        {
            bool running = start;
            if (c.fault)
                model->addFault(*c.fault);
            EXPECT_FALSE(QueryOtaRunning(id, running, *table));
            EXPECT_EQ(running, start);

            bool flagSet = start;
            // Set up anew, as the query before has used up its own.
            if (c.fault)
                model->addFault(*c.fault);
            EXPECT_FALSE(QueryFirmwareUpdateFlag(id, flagSet, *table));
            EXPECT_EQ(flagSet, start);
        }
    }
}

} // namespace
