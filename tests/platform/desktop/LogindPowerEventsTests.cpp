// LinuxPowerEvents against python-dbusmock's logind on a private bus.
#include "platform/desktop/LinuxPowerEvents.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <systemd/sd-bus.h>

using testing_support::pumpUntil;
using testing_support::TempFolder;
using testing_support::TestProcess;
using Change = PowerEvents::Change;

namespace {

struct Inhibitor
{
    std::string what, who, mode;
};

// The test's own connection to the private bus, for asking the mock.
class BusClient
{
public:
    explicit BusClient(const std::string& address)
    {
        // The address is set before the start, and the client flag makes sd-bus say Hello to the
        // daemon, which routes no calls without it. The chain stops at the first failure, and bus
        // then goes back to null.
        if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0
            || sd_bus_start(bus) < 0)
        {
            sd_bus_unref(bus);
            bus = nullptr;
        }
    }
    ~BusClient() { sd_bus_flush_close_unref(bus); }

    bool connected() const { return bus != nullptr; }

    // Asks the bus daemon itself, so it can be called before the mock is there; a failed call
    // counts as no owner.
    bool hasLogind()
    {
        sd_bus_message* reply = nullptr;
        // sd-bus writes a D-Bus boolean as a full int, so a bool here would be overrun.
        int has = 0;
        const bool ok = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "NameHasOwner", nullptr, &reply, "s", "org.freedesktop.login1") >= 0
                        && sd_bus_message_read(reply, "b", &has) >= 0;
        sd_bus_message_unref(reply);
        return ok && has != 0;
    }

    // A failed call also gives an empty list, the same as no inhibitors; waiting for a size of 1
    // first shows that the mock answers.
    std::vector<Inhibitor> inhibitors()
    {
        std::vector<Inhibitor> list;
        sd_bus_message* reply = nullptr;
        if (sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                               "ListInhibitors", nullptr, &reply, "")
                >= 0
            && sd_bus_message_enter_container(reply, 'a', "(ssssuu)") >= 0)
        {
            // These point into the reply; push_back copies them into strings before the unref
            // below can free them.
            const char *what, *who, *why, *mode;
            uint32_t uid, pid;
            while (sd_bus_message_read(reply, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid) > 0)
                list.push_back({what, who, mode});
        }
        sd_bus_message_unref(reply);
        return list;
    }

    // Makes the mock, the owner of logind's name, send PrepareForSleep.
    bool emitPrepareForSleep(bool goingToSleep)
    {
        sd_bus_message* call = nullptr;
        sd_bus_message* reply = nullptr;
        const int value = goingToSleep ? 1 : 0;
        // EmitSignal takes an interface, a signal name, a signature and an array of variants, one
        // per argument: here "b" and a single variant. The 10'000'000 is in microseconds, so the
        // call gives up after ten seconds.
        bool ok = sd_bus_message_new_method_call(bus, &call, "org.freedesktop.login1", "/org/freedesktop/login1",
                                                 "org.freedesktop.DBus.Mock", "EmitSignal") >= 0
                  && sd_bus_message_append(call, "sss", "org.freedesktop.login1.Manager", "PrepareForSleep", "b") >= 0
                  && sd_bus_message_open_container(call, 'a', "v") >= 0
                  && sd_bus_message_append(call, "v", "b", value) >= 0
                  && sd_bus_message_close_container(call) >= 0 && sd_bus_call(bus, call, 10'000'000, nullptr, &reply) >= 0;
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
        return ok;
    }

    // The same signal from a sender that does not own logind's name.
    bool emitForgedPrepareForSleep(bool goingToSleep)
    {
        // Sent under this connection's own unique name. The flush pushes it out before any later
        // call on the connection, so the bus gets them in that order.
        return sd_bus_emit_signal(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                                  "b", goingToSleep ? 1 : 0)
                   >= 0
               && sd_bus_flush(bus) >= 0;
    }

private:
    sd_bus* bus = nullptr;
};

// Polls an outside process's state, bounded in real time.
template <typename F>
bool eventually(F condition, int timeoutMs = testing_support::boundedWaitMs(15000))
{
    // The condition is tried before the clock is looked at, so it runs at least once even with a
    // timeout of 0. No messages are pumped meanwhile, which is why notices to a handler are
    // awaited with pumpUntil instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class LogindPowerEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // --nofork keeps the daemon in the started process itself, and --print-address=1 writes
        // the address to its standard output, where readLine picks it up.
        daemon = TestProcess::start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1",
                                     "--address=unix:path=" + folder.file("bus")});
        ASSERT_TRUE(daemon) << "dbus-daemon did not start";
        const auto line = daemon->readLine(testing_support::boundedWaitMs(15000));
        ASSERT_TRUE(line.has_value()) << "dbus-daemon gave no address";
        address = *line;

        // --system makes the mock use the system bus, and the variable points that at the private
        // daemon, so the machine's own logind is not touched.
        logind = TestProcess::start({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"},
                                    {"DBUS_SYSTEM_BUS_ADDRESS=" + address});
        ASSERT_TRUE(logind);
        client = std::make_unique<BusClient>(address);
        ASSERT_TRUE(client->connected());
        // A process that has started may not have claimed its name yet; without this wait a test
        // could call logind before it is on the bus.
        ASSERT_TRUE(eventually([&] { return client->hasLogind(); })) << "the logind mock did not come up";
    }

    void TearDown() override
    {
        // The reverse of the set-up order, so the client closes its connection while the daemon
        // still runs. After a failed SetUp some of these are null, and resetting them does
        // nothing.
        client.reset();
        logind.reset();
        daemon.reset();
    }

    // Declared first, so destroyed last: the daemon's socket lies in this folder.
    TempFolder folder;
    std::unique_ptr<TestProcess> daemon, logind;
    std::unique_ptr<BusClient> client;
    std::string address;
};

TEST_F(LogindPowerEvents, SleepAndWakeArriveWhileTheDelayInhibitorIsReleasedAndRetaken)
{
    LinuxPowerEvents power(address);
    std::vector<Change> seen;
    ASSERT_TRUE(power.start([&](Change c) { seen.push_back(c); }));

    ASSERT_TRUE(eventually([&] { return client->inhibitors().size() == 1; }));
    const auto taken = client->inhibitors().front();
    EXPECT_EQ(taken.what, "sleep");
    EXPECT_EQ(taken.who, "Mixara App");
    EXPECT_EQ(taken.mode, "delay");

    ASSERT_TRUE(client->emitPrepareForSleep(true));
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }, testing_support::boundedWaitMs(15000)));
    EXPECT_EQ(seen, std::vector<Change> {Change::suspending});
    EXPECT_TRUE(eventually([&] { return client->inhibitors().empty(); })) << "the inhibitor was kept over the sleep";

    // The same signal with false marks the wake, so seen grows from one entry to two and the
    // inhibitor list from none back to one.
    ASSERT_TRUE(client->emitPrepareForSleep(false));
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }, testing_support::boundedWaitMs(15000)));
    EXPECT_EQ(seen.back(), Change::resumed);
    EXPECT_TRUE(eventually([&] { return client->inhibitors().size() == 1; })) << "no new inhibitor after the wake";

    power.stop();
    EXPECT_TRUE(eventually([&] { return client->inhibitors().empty(); })) << "stop left the inhibitor";
}

TEST_F(LogindPowerEvents, IgnoresTheSignalFromASenderThatIsNotLogind)
{
    LinuxPowerEvents power(address);
    std::vector<Change> seen;
    ASSERT_TRUE(power.start([&](Change c) { seen.push_back(c); }));
    ASSERT_TRUE(eventually([&] { return client->inhibitors().size() == 1; }));

    // The forged signal reaches the bus before the real one; only the real
    // one may arrive.
    ASSERT_TRUE(client->emitForgedPrepareForSleep(true));
    // Carries the opposite value: had the forged true been accepted, seen would begin with
    // suspending and the comparison below would fail.
    ASSERT_TRUE(client->emitPrepareForSleep(false));
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }, testing_support::boundedWaitMs(15000)));
    EXPECT_EQ(seen, std::vector<Change> {Change::resumed});
    EXPECT_EQ(client->inhibitors().size(), 1u);
}

TEST_F(LogindPowerEvents, ABusThatGoesAwayEndsTheNoticesWithoutHarm)
{
    LinuxPowerEvents power(address);
    std::vector<Change> seen;
    ASSERT_TRUE(power.start([&](Change c) { seen.push_back(c); }));
    ASSERT_TRUE(eventually([&] { return client->inhibitors().size() == 1; }));
    // The bus goes down while power is still started, the daemon last; TearDown later finds null
    // pointers.
    client.reset();
    logind.reset();
    daemon.reset();
    power.stop(); // joins a thread that saw the connection end
    EXPECT_TRUE(seen.empty());
}

} // namespace
