// Discovery of video consoles against fake beacons on loopback: the records,
// the broadcast cadence, the presence link, one console an address, the
// numbers kept per serial, the bounds on what the network sends, and the
// inert table of the session tests.
//
// The discovery runs on a stepping clock that its own waits move; a step
// hook lets the beacons answer at the simulated time and holds the thread at
// the time a test asks for, so that no test waits for real time-outs.
#include "lumara/link/LumaraDevices.h"

#include "platform/net/FakeNetworkInterfaces.h"
#include "platform/net/NetworkInterfaces.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RefusedXmlShapes.h"
#include "tests/support/Threads.h"
#include "tools/FakeConsoleBeacon.h"
#include "tools/SteppingClock.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Beacon = sim::FakeConsoleBeacon;
using Record = LumaraDevices::Record;
using testing_support::pumpPosted;
using testing_support::pumpUntil;

// --- the machine -----------------------------------------------------------

// A port no other program is handed while this one runs: the probe stays
// bound, and lets the beacons bind the same port beside it.
int reservedPort(int type)
{
    // The descriptor is left open on success, since closing it would give the port back. Address
    // and port stay zero, so the kernel picks a free port on all addresses, and getsockname reads
    // back which one. Any failing step gives 0.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in a {};
    a.sin_family = AF_INET;
    socklen_t size = sizeof a;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || (type == SOCK_STREAM && ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0)
        || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        return 0;
    return ntohs(a.sin_port);
}

// Ports of this run alone: other test programs in the same network
// namespace stand for whole consoles on the consoles' own ports.
const LumaraDevices::Ports& testPorts()
{
    // Made once, on first use. The discovery and the beacons must talk on the same pair, so both
    // take it from here.
    static const LumaraDevices::Ports ports { reservedPort(SOCK_DGRAM), reservedPort(SOCK_STREAM) };
    return ports;
}

Beacon::Ports beaconPorts()
{
    return { testPorts().broadcast, testPorts().presence };
}

using testing_support::threadsNamed;

int openSockets()
{
    // Each open descriptor is a symbolic link under /proc/self/fd, and those of sockets read
    // "socket:[number]". The total includes sockets held by the rest of the process, such as the
    // reserved ports, so it is of use only as a difference between two counts.
    int count = 0;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec))
    {
        // A descriptor may be closed between the listing and this read. The error overload then
        // gives an empty path, which is not counted, instead of throwing.
        std::error_code linkError;
        if (std::filesystem::read_symlink(fd.path(), linkError).string().starts_with("socket:"))
            ++count;
    }
    return count;
}

netif::Interface loopbackAs(netif::Kind kind, bool usb = false, std::string netmask = "255.0.0.0")
{
    netif::Interface i;
    i.name = "eth0";
    i.kind = kind;
    i.usb = usb;
    i.up = i.running = true;
    i.ipv4.push_back({ "127.0.0.1", std::move(netmask), "127.255.255.255" });
    return i;
}

// The same number gives the same identity each time, and different numbers give different serials.
// console(5) is serial LMR-1005, name "Console 5", version 1.4.5.1200 and model "1", since 5 % 4
// is 1.
Beacon::Identity console(int n)
{
    Beacon::Identity id;
    id.serial = "LMR-" + std::to_string(1000 + n);
    id.name = "Console " + std::to_string(n);
    id.version = "1.4." + std::to_string(n) + ".1200";
    id.model = std::to_string(n % 4);
    return id;
}

// --- holding the stepping thread -------------------------------------------

// Runs on the thread that steps the clock, after each step: holds it there
// once the clock has reached the limit, until the limit moves or all is let go.
class StepGate
{
public:
    // With a limit of 500, a step to 480 goes through and a step to 520 is held, with 520 noted as
    // the place. Reaching the limit exactly holds as well.
    void pass(std::int64_t now)
    {
        std::unique_lock lock(mutex);
        // Checked again after each wake-up: a wait may end without cause, and a new limit may
        // still lie at or below the present time.
        while (!released && now >= limit)
        {
            parked = true;
            parkedAt = now;
            changed.wait(lock);
        }
        parked = false;
    }
    // Moves the limit and wakes the held thread, which goes on only if the new limit lies beyond
    // the time it stopped at. This returns at once; heldAtOrAfter tells when the thread has
    // arrived.
    void allowUntil(std::int64_t t)
    {
        std::lock_guard lock(mutex);
        limit = t;
        changed.notify_all();
    }
    bool heldAtOrAfter(std::int64_t t) const
    {
        std::lock_guard lock(mutex);
        // Both parts are needed. Just after the limit has moved, the thread may not have woken yet
        // and still shows as parked, but at the old time; comparing that time keeps a test from
        // taking the old stop for the new one.
        return parked && parkedAt >= t;
    }
    // Letting go overrides any limit, so that the thread can run to its end. Passing false makes
    // the limit count again for the next discovery.
    void release(bool on)
    {
        std::lock_guard lock(mutex);
        released = on;
        changed.notify_all();
    }

private:
    // Guards the four fields below, which the stepping thread and the test's thread both use;
    // mutable so that the const query can lock it.
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::int64_t limit = 0;
    std::int64_t parkedAt = 0;
    bool parked = false;
    bool released = false;
};

struct Event
{
    char kind; // 'F' found, 'L' lost, 'C' changed, 'S' listed
    int index;
    // The simulated time at which the signal was delivered, not the time it was posted. The clock
    // may have stepped on in between, up to the gate's limit.
    std::int64_t at;
    bool onMessageThread;
    bool inTable; // GetDevice(index) answered when the signal came

    bool operator==(const Event&) const = default;
};

// Ties the clock, the gate, the beacons and the discovery together. The discovery's own waits step
// the clock; after each step the hook lets the beacons answer and then holds the thread if the
// limit is reached. Meanwhile the test's thread pumps messages, and once the thread is held it
// reads the table and changes the beacons while the simulated time stands still.
class DiscoveryTest : public ::testing::Test
{
protected:
    DiscoveryTest()
    {
        lister.set({ loopbackAs(netif::Kind::Ethernet) });
        hook = clock.addStepHook([this] {
            {
                // The lock covers the flushing alone and is given back before the gate. Held
                // across the gate, it would block addBeacon for as long as the thread is parked,
                // and the test could not go on to move the limit.
                std::lock_guard lock(beaconsMutex);
                for (auto& b : beacons)
                    b->flush();
            }
            // Comes after the flush, so that what the beacons had to send at this time is out
            // before the thread is held.
            gate.pass(clock.nowMs());
        });
    }

    ~DiscoveryTest() override
    {
        // The discovery ends first, since its thread is the one that runs the hook; the hook uses
        // this fixture and must be gone before the members are.
        stop();
        clock.removeStepHook(hook);
    }

    Beacon& addBeacon(const std::string& address, const Beacon::Identity& identity)
    {
        // Built and given its identity before it joins the list, so the step hook cannot meet it
        // half set up.
        auto beacon = std::make_unique<Beacon>(address, clock, beaconPorts());
        EXPECT_TRUE(beacon->ready()) << address;
        beacon->setIdentity(identity);
        std::lock_guard lock(beaconsMutex);
        // The list holds pointers, so a reference returned here stays good when later beacons make
        // the vector grow.
        return *beacons.emplace_back(std::move(beacon));
    }

    void start(netif::InterfaceLister& interfaces)
    {
        // The gate is closed at the present time before the discovery exists, so its thread is
        // held at the first step that finds the clock there. The slots below are then connected
        // before simulated time can run on.
        gate.release(false);
        gate.allowUntil(clock.nowMs());
        events.clear();
        devices = std::make_unique<LumaraDevices>(interfaces, clock, testPorts());
        // Gives a slot for each signal with its letter bound in. The table is asked at the moment
        // of delivery, which is how a test can tell whether the record was there, or already gone,
        // when the signal came.
        const auto log = [this](char kind) {
            return [this, kind](int index) {
                events.push_back({ kind, index, clock.nowMs(),
                                   juce::MessageManager::getInstance()->isThisTheMessageThread(),
                                   devices->GetDevice(index).has_value() });
            };
        };
        devices->deviceFound.connect(log('F'));
        devices->deviceLost.connect(log('L'));
        devices->deviceChanged.connect(log('C'));
        devices->devicesListed.connect(log('S'));
    }
    void start() { start(lister); }

    void stop()
    {
        // Must come before the reset: ending the discovery waits for its thread, and a thread
        // parked at the gate would not get there.
        gate.release(true);
        devices.reset();
    }

    // Lets the discovery run until the clock reaches t, then delivers what
    // it has posted.
    [[nodiscard]] bool runUntil(std::int64_t t)
    {
        gate.allowUntil(t);
        // The wait is bounded in real time, so a stuck discovery gives false instead of hanging
        // the run. While it waits it also delivers messages, and pumpPosted then delivers those
        // still queued when the thread was held.
        return pumpUntil([&] { return gate.heldAtOrAfter(t); }, testing_support::boundedWaitMs(20000)) && pumpPosted();
    }
    // Counts from where the clock stands now: held at 500, runFor(5000) asks for 5500. A step may
    // carry the clock a little past the limit, which is one reason the tests compare times with a
    // tolerance.
    [[nodiscard]] bool runFor(std::int64_t ms) { return runUntil(clock.nowMs() + ms); }

    std::vector<Event> eventsOf(char kind) const
    {
        std::vector<Event> out;
        std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                     [kind](const Event& e) { return e.kind == kind; });
        return out;
    }

    // The number under which the console at this address is listed, -1 when none.
    int indexAt(const std::string& address) const
    {
        // Gives the first match in the table's order. When several serials share an address, as in
        // the test of the pool, that is just one of them.
        for (const int index : devices->GetDeviceIndices())
            if (const auto r = devices->GetDevice(index); r && r->address == juce::String(address))
                return index;
        return -1;
    }

    // Declared first because the beacons and the discovery are built with a reference to it, and
    // members are destroyed in reverse order.
    sim::SteppingClock clock;
    StepGate gate;
    netif::FakeInterfaceLister lister;
    // Guards the list of beacons, which the test's thread extends and the stepping thread walks
    // through in the hook.
    std::mutex beaconsMutex;
    std::vector<std::unique_ptr<Beacon>> beacons;
    std::unique_ptr<LumaraDevices> devices;
    // Has no lock: the slots fill it during message delivery, on the same thread on which the
    // tests read it.
    std::vector<Event> events;
    int hook = 0;
};

std::vector<std::int64_t> intervals(const std::vector<std::int64_t>& times)
{
    std::vector<std::int64_t> out;
    // Starts at the second time, so an empty list or a single time gives no intervals. 0, 1000,
    // 2000 and 7000 give 1000, 1000 and 5000.
    for (std::size_t i = 1; i < times.size(); ++i)
        out.push_back(times[i] - times[i - 1]);
    return out;
}

// --- the inert table ---------------------------------------------------------

TEST(LumaraDevicesTable, DefaultConstructedStartsNoThreadAndOpensNoSocket)
{
    // Compared as a difference, because sockets of the test program itself may be open already.
    const int socketsBefore = openSockets();
    LumaraDevices devices;
    EXPECT_EQ(threadsNamed("LumaraDevices"), 0);
    EXPECT_EQ(openSockets(), socketsBefore);

    Record r;
    r.name = "Stage left";
    r.serialNumber = "LMR-7";
    devices.SetDevice(7, r);
    // The same record under a second number is kept beside the first, since this table goes by
    // number and not by serial. Putting in 7 before 2 shows that the numbers come back sorted.
    devices.SetDevice(2, r);
    EXPECT_EQ(devices.GetDevice(7), r);
    EXPECT_EQ(devices.GetDeviceIndices(), (std::vector<int> { 2, 7 }));
    devices.RemoveDevice(7);
    EXPECT_FALSE(devices.GetDevice(7));
    EXPECT_EQ(devices.GetDeviceIndices(), std::vector<int> { 2 });
    // Gives a thread or socket that starts late the time to show before the count is taken again.
    testing_support::pumpFor(50);
    EXPECT_EQ(openSockets(), socketsBefore);
}

// --- what a reply says ---------------------------------------------------------

std::string reply(const std::string& inner)
{
    return "<?xml version=\"1.0\"?><device>" + inner + "</device>";
}

// The model is left out on purpose: the tests add the device_model they need, and a reply with
// this text alone is one of the refused cases.
const std::string required = "<serial_no>LMR-1</serial_no><sw_version>1.4.0.1200</sw_version>"
                             "<name>Stage</name>";

TEST(LumaraReply, ReadsEveryField)
{
    const auto r = readLumaraReply(reply(required
                                         + "<updateMode>slave-version</updateMode>"
                                           "<device_model>2</device_model><simulator/>"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->serialNumber, "LMR-1");
    EXPECT_EQ(r->softwareVersion, "1.4.0.1200");
    EXPECT_EQ(r->name, "Stage");
    EXPECT_EQ(r->updateMode, "slave-version");
    EXPECT_EQ(r->model, 2);
    EXPECT_TRUE(r->simulator);
    // The reply's text carries neither address nor transport, so reading it alone leaves both at
    // their defaults. The discovery tests below see them filled in.
    EXPECT_EQ(r->address, "");
    EXPECT_EQ(r->transport, LumaraDevices::unknownTransport);
}

TEST(LumaraReply, ModelIsANumberToThreeOrAModelNameElseThree)
{
    // White space around the number is dropped, but a sign, a fraction or a number above 3 falls
    // back to 3, and so does one too large for an int. Names must match exactly, in case and in
    // length.
    const std::vector<std::pair<std::string, int>> cases {
        { "0", 0 },         { "3", 3 },
        { " 1 ", 1 },       { "4", 3 },
        { "-1", 3 },        { "+1", 3 },
        { "1.0", 3 },       { "", 3 },
        { "x", 3 },         { "99999999999999", 3 },
        { "Lumara T7", 0 }, { "Lumara Sprig", 1 },
        { "LMR Pro", 2 },   { "Unknown", 3 },
        { "lmr pro", 3 },   { "LMR Pro 2", 3 },
    };
    for (const auto& [text, model] : cases)
    {
        const auto r = readLumaraReply(reply(required + "<device_model>" + text + "</device_model>"));
        ASSERT_TRUE(r) << text;
        EXPECT_EQ(r->model, model) << "device_model \"" << text << "\"";
    }
}

TEST(LumaraReply, UpdateModeAndSimulatorWhenPresentOrAbsent)
{
    struct Case
    {
        std::string extra;
        const char* updateMode;
        bool simulator;
    };
    // An absent updateMode and an empty one differ: the first gives "master-version", the second
    // an empty text.
    const Case cases[] = {
        { "", "master-version", false },
        { "<updateMode>slave-version</updateMode>", "slave-version", false },
        { "<updateMode/>", "", false },
        { "<simulator>false</simulator>", "master-version", true }, // the element itself says so
        { "<simulator/>", "master-version", true },
    };
    for (const auto& c : cases)
    {
        const auto r = readLumaraReply(reply(required + "<device_model>0</device_model>" + c.extra));
        ASSERT_TRUE(r) << c.extra;
        EXPECT_EQ(r->updateMode, c.updateMode) << c.extra;
        EXPECT_EQ(r->simulator, c.simulator) << c.extra;
    }
}

TEST(LumaraReply, TakesTheFirstConsoleElementAnywhere)
{
    // The status element comes first but holds just a serial, so it is passed over. The console
    // nested under a and b is complete and stands before the shallower one with LMR-2, so it is
    // the one taken.
    const auto r = readLumaraReply("<answer><status><serial_no>half</serial_no></status><a><b><console>" + required
                                   + "<device_model>1</device_model><name>second name</name></console></b></a>"
                                     "<console><serial_no>LMR-2</serial_no><sw_version>1</sw_version><name>n</name>"
                                     "<device_model>0</device_model></console></answer>");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->serialNumber, "LMR-1");
    EXPECT_EQ(r->name, "Stage") << "the first name child";
    EXPECT_EQ(r->model, 1);

    // Entities and character references are decoded in the name, and white space around the serial
    // is dropped. U+263A becomes the three UTF-8 bytes e2 98 ba.
    const auto escaped = readLumaraReply(
        reply("<serial_no> LMR-3 </serial_no><sw_version>1</sw_version><name>A &amp; B &#x263A;</name>"
              "<device_model>0</device_model>"));
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->serialNumber, "LMR-3");
    EXPECT_EQ(escaped->name, juce::String::fromUTF8("A & B \xe2\x98\xba"));
}

TEST(LumaraReply, RefusesWhatIsNoConsoleReply)
{
    const std::string model = "<device_model>0</device_model>";
    // Small on purpose: lol3 is 8 times 10 words, 240 characters in all. With a complete console
    // beside it, what gets it refused is the document type and not the size.
    const std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                             "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                             "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
                             "<device>"
                             + required + model + "<x>&lol3;</x></device>";
    std::string deep;
    // 400 opening tags of 3 bytes and 400 closing ones of 4 make 2800 bytes. That is below the
    // limit of 3000, so the depth is the reason given and not the length.
    for (int i = 0; i < 400; ++i)
        deep += "<a>";
    for (int i = 0; i < 400; ++i)
        deep += "</a>";
    // Each text is paired with a part of the error it must give, so that a text refused for some
    // other reason fails the test. The NUL is appended as a counted string, because a literal
    // would end at it. Values given as attributes do not stand in for child elements.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "KelmBroadcast", "not well-formed XML" },
        { reply(required + model).substr(0, 60), "not well-formed XML" },
        { bomb, "DOCTYPE" },
        { "<!ENTITY x \"y\">" + reply(required + model), "a markup declaration" },
        { reply(required + model) + std::string(1, '\0'), "NUL" },
        { reply(required + "<device_model>\xff\xfe</device_model>"), "no UTF-8" },
        { reply(required), "no element" },
        { reply("<sw_version>1</sw_version><name>n</name>" + model), "no element" },
        { reply("<serial_no>  </serial_no><sw_version>1</sw_version><name>n</name>" + model), "no element" },
        { reply("<serial_no>S</serial_no><name>n</name>" + model), "no element" },
        { reply("<serial_no>S</serial_no><sw_version>1</sw_version>" + model), "no element" },
        { "<device serial_no=\"S\" sw_version=\"1\" name=\"n\" device_model=\"0\"/>", "no element" },
        { deep, "nesting deeper than 64 levels" },
        { reply(required + model) + std::string(3001, ' '), "longer than 3000 bytes" },
    };
    for (const auto& [text, why] : cases)
    {
        juce::String error;
        EXPECT_FALSE(readLumaraReply(text, &error)) << text.substr(0, 80);
        EXPECT_TRUE(error.contains(why)) << text.substr(0, 80) << ": " << error;
    }
}

// Every shape the XML reader refuses gives no record; the texts right at its
// limits are read.
TEST(LumaraReply, EveryRefusedShapeGivesNoRecord)
{
    testing_support::XmlFrame frame;
    frame.head = "<device>" + required + "<device_model>0</device_model>";
    frame.tail = "</device>";
    frame.maxBytes = std::size_t(LumaraDevices::maxReplyBytes);
    // The elements the frame itself brings: device, serial_no, sw_version, name and device_model.
    // It has to follow the head when that changes.
    frame.elements = 5;
    testing_support::expectXmlShapesReadAsTheyShould(
        frame,
        [](const std::string& text) {
            juce::String error;
            const auto record = readLumaraReply(text, &error);
            if (record)
            {
                EXPECT_EQ(record->serialNumber, "LMR-1");
            }
            else
            {
                EXPECT_TRUE(error.isNotEmpty());
            }
            // True means refused. A text that is read must give the frame's own serial, and one
            // that is refused must give a reason.
            return !record.has_value();
        },
        true);
}

// --- discovery on loopback --------------------------------------------------------

TEST_F(DiscoveryTest, TwoConsolesAppearWithTheirRecords)
{
    auto first = console(1);
    first.updateMode = "slave-version";
    first.simulator = true;
    auto second = console(2);
    second.model = "LMR Pro";
    auto& a = addBeacon("127.0.0.2", first);
    auto& b = addBeacon("127.0.0.3", second);
    start();
    // Stops after the broadcast at 0 and before any second one, which is why each beacon has heard
    // exactly one broadcast below.
    ASSERT_TRUE(runUntil(500));

    ASSERT_EQ(devices->GetDeviceIndices(), (std::vector<int> { 0, 1 }));
    // The last two values are the transport, 0 for the Ethernet interface of the fixture, and the
    // model. Which console gets number 0 depends on whose link is up first, so the records are
    // looked up by address.
    Record expectedFirst { "Console 1", "127.0.0.2", "LMR-1001", "1.4.1.1200", "slave-version", true, 0, 1 };
    Record expectedSecond { "Console 2", "127.0.0.3", "LMR-1002", "1.4.2.1200", "master-version", false, 0, 2 };
    EXPECT_EQ(devices->GetDevice(indexAt("127.0.0.2")), expectedFirst);
    EXPECT_EQ(devices->GetDevice(indexAt("127.0.0.3")), expectedSecond);

    // Each found is followed by listed, on the message thread, with the
    // record already in the table.
    ASSERT_EQ(events.size(), 4u);
    // Goes in steps of two, since the four events are expected as found and listed, twice over.
    for (std::size_t i = 0; i < events.size(); i += 2)
    {
        EXPECT_EQ(events[i].kind, 'F');
        EXPECT_EQ(events[i + 1].kind, 'S');
        EXPECT_EQ(events[i].index, events[i + 1].index);
    }
    for (const auto& e : events)
    {
        EXPECT_TRUE(e.onMessageThread);
        EXPECT_TRUE(e.inTable);
    }
    EXPECT_EQ(a.linksAccepted(), 1u);
    EXPECT_EQ(b.linksAccepted(), 1u);
    EXPECT_EQ(a.broadcasts(), 1u) << "one broadcast so far";
}

TEST_F(DiscoveryTest, BroadcastsEverySecondUntilAConsoleIsListedThenEveryFive)
{
    auto& beacon = addBeacon("127.0.0.2", console(1));
    // With no replies the beacon still hears and counts the broadcasts, so the search goes on: at
    // 0, 1000 and 2000 by the time 2500 is reached.
    beacon.setReplies({});
    start();
    ASSERT_TRUE(runUntil(2500));
    ASSERT_EQ(beacon.broadcasts(), 3u);
    beacon.setIdentity(console(1));
    // The broadcasts are then at 0, 1000, 2000, 3000, 8000, 13000 and 18000. These seven times
    // give the six intervals below, and the next one, at 23000, lies beyond the stop.
    ASSERT_TRUE(runUntil(19000));
    ASSERT_EQ(eventsOf('F').size(), 1u);

    // Answered at 3000; listed from then on.
    const auto listed = intervals(beacon.broadcastTimes());
    const std::vector<std::int64_t> expected { 1000, 1000, 1000, 5000, 5000, 5000 };
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(listed[i], expected[i], 100) << "interval " << i;

    // Lost (and refused from then on): the search goes back to every second,
    // starting at once since more than a second has passed.
    const auto before = beacon.broadcasts();
    // Set before the links are closed; otherwise the beacon could be linked and listed again at
    // the next broadcast, and the search would slow down once more.
    beacon.setPresence(Beacon::Presence::refuse);
    beacon.closeLinks();
    const auto lostAt = clock.nowMs();
    // From 19000 to 23500 there is room for broadcasts at about 19000, 20000, 21000, 22000 and
    // 23000, the five counted below.
    ASSERT_TRUE(runFor(4500));
    ASSERT_EQ(eventsOf('L').size(), 1u);
    const auto times = beacon.broadcastTimes();
    ASSERT_EQ(times.size(), before + 5);
    EXPECT_LE(times[before] - lostAt, 100);
    const auto searching = intervals(std::vector<std::int64_t>(times.begin() + long(before), times.end()));
    for (const auto gap : searching)
        EXPECT_NEAR(gap, 1000, 100);
}

TEST_F(DiscoveryTest, PresenceLinkCarriesAPingEveryHalfSecond)
{
    auto& beacon = addBeacon("127.0.0.2", console(1));
    start();
    ASSERT_TRUE(runUntil(500));
    ASSERT_EQ(eventsOf('F').size(), 1u);
    const auto from = beacon.pings();
    ASSERT_TRUE(runFor(5000));
    const auto times = beacon.pingTimes();
    // 5000 ms at one ping every 500 make ten; one more or less may fall on the edges of the
    // window.
    EXPECT_NEAR(double(beacon.pings() - from), 10.0, 1.0);
    for (const auto gap : intervals(times))
        EXPECT_NEAR(gap, 500, 100);
    EXPECT_EQ(beacon.linksAccepted(), 1u) << "one link, kept";
}

TEST_F(DiscoveryTest, ClosedOrResetPresenceLinkLosesTheConsoleWithinASecond)
{
    struct Case
    {
        const char* address;
        bool reset;
    };
    // One link ends in an orderly close and the other in a reset. The two reach the discovery's
    // socket in different ways and must have the same result.
    const Case cases[] = { { "127.0.0.2", false }, { "127.0.0.3", true } };
    std::vector<Beacon*> fakes;
    for (int i = 0; i < 2; ++i)
        fakes.push_back(&addBeacon(cases[i].address, console(i + 1)));
    start();
    ASSERT_TRUE(runUntil(500));
    ASSERT_EQ(devices->GetDeviceIndices().size(), 2u);

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(cases[i].address);
        // Looked up while the console is still listed, because the address can no longer be found
        // in the table afterwards.
        const int index = indexAt(cases[i].address);
        ASSERT_GE(index, 0);
        events.clear();
        fakes[std::size_t(i)]->setPresence(Beacon::Presence::refuse); // and not back at once
        const auto endedAt = clock.nowMs();
        if (cases[i].reset)
            fakes[std::size_t(i)]->resetLinks();
        else
            fakes[std::size_t(i)]->closeLinks();
        ASSERT_TRUE(runFor(1000));
        const auto lost = eventsOf('L');
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_EQ(lost[0].index, index);
        // The time is that of delivery, so the second allowed covers both noticing the end of the
        // link and telling of it.
        EXPECT_LE(lost[0].at - endedAt, 1000);
        EXPECT_FALSE(lost[0].inTable) << "the table shows it gone when lost comes";
        EXPECT_FALSE(devices->GetDevice(index));
        EXPECT_EQ(eventsOf('S').size(), 1u);
    }
    EXPECT_TRUE(devices->GetDeviceIndices().empty());
}

TEST_F(DiscoveryTest, ConsoleFoundAgainKeepsItsNumber)
{
    addBeacon("127.0.0.2", console(1));
    auto& leaving = addBeacon("127.0.0.3", console(2));
    start();
    ASSERT_TRUE(runUntil(500));
    const int index = indexAt("127.0.0.3");
    ASSERT_GE(index, 0);
    // A copy from before the loss, to show that the console comes back with the same record and
    // not just the same number.
    const auto record = devices->GetDevice(index);

    leaving.setPresence(Beacon::Presence::refuse);
    leaving.closeLinks();
    ASSERT_TRUE(runFor(1000));
    ASSERT_FALSE(devices->GetDevice(index));

    // Back at the next broadcast (at 5000, one console being listed).
    events.clear();
    leaving.setPresence(Beacon::Presence::accept);
    // The first console stays listed, so the broadcasts stay five seconds apart and the one at
    // 5000 is the first chance to be found again.
    ASSERT_TRUE(runUntil(5500));
    ASSERT_EQ(eventsOf('F').size(), 1u);
    EXPECT_EQ(eventsOf('F')[0].index, index);
    EXPECT_EQ(devices->GetDevice(index), record);

    // A console not seen before gets the next number.
    addBeacon("127.0.0.4", console(3));
    // Runs from 5500 to 11000 and so takes in the broadcast at 10000. Numbers 0 and 1 belong to
    // the first two serials, which leaves 2.
    ASSERT_TRUE(runFor(5500));
    EXPECT_EQ(indexAt("127.0.0.4"), 2);
    EXPECT_EQ(devices->GetDeviceIndices(), (std::vector<int> { 0, 1, 2 }));
}

// One address is one console: the presence links of two serials from it
// reach the same listener. An address that answers a round of broadcasts
// under another serial has a new console; the one it no longer answers for
// is lost when the round ends, and a console that answers nothing stays.
TEST_F(DiscoveryTest, AnAddressAnsweringUnderAnotherSerialListsOnlyTheNewConsole)
{
    auto& beacon = addBeacon("127.0.0.2", console(1));
    auto& quiet = addBeacon("127.0.0.3", console(3));
    start();
    ASSERT_TRUE(runUntil(500));
    const int first = indexAt("127.0.0.2");
    ASSERT_GE(first, 0);
    const int silent = indexAt("127.0.0.3");
    ASSERT_GE(silent, 0);
    // From here on this console keeps its presence link but answers no broadcast. It is the one
    // that must stay, since silence alone loses nobody.
    quiet.setReplies({});

    events.clear();
    beacon.setIdentity(console(2));
    ASSERT_TRUE(runUntil(10500)); // answered at 5000; that round ends with the broadcast at 10000
    const auto found = eventsOf('F');
    ASSERT_EQ(found.size(), 1u);
    const auto lost = eventsOf('L');
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].index, first);
    EXPECT_NE(found[0].index, first);
    // Sorted by number: the first two consoles hold 0 and 1, and the new serial gets 2, so the
    // silent one comes first whichever of the two it has.
    EXPECT_EQ(devices->GetDeviceIndices(), (std::vector<int> { silent, found[0].index }));
    const auto listed = devices->GetDevice(found[0].index);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->serialNumber, "LMR-1002");
    EXPECT_EQ(beacon.openLinks(), 1u) << "the link of the serial it left is closed";

    // Later rounds take nothing more away.
    ASSERT_TRUE(runFor(10500));
    EXPECT_EQ(eventsOf('L').size(), 1u);
    EXPECT_EQ(devices->GetDeviceIndices().size(), 2u);
}

TEST_F(DiscoveryTest, OtherValuesInALaterReplyGiveOneChanged)
{
    auto identity = console(1);
    auto& beacon = addBeacon("127.0.0.2", identity);
    start();
    ASSERT_TRUE(runUntil(500));
    const int index = indexAt("127.0.0.2");
    ASSERT_EQ(index, 0);
    // Takes in the broadcasts at 5000 and 10000, both answered with the same values as at first.
    ASSERT_TRUE(runFor(11000));
    EXPECT_TRUE(eventsOf('C').empty()) << "the same reply again changes nothing";

    // One edit of the identity and the check that shows it in the record. Both are plain function
    // pointers, which lambdas without captures convert to.
    struct Step
    {
        const char* what;
        void (*edit)(Beacon::Identity&);
        bool (*shows)(const Record&);
    };
    const Step steps[] = {
        { "name", [](Beacon::Identity& i) { i.name = "Renamed"; },
          [](const Record& r) { return r.name == "Renamed"; } },
        { "version", [](Beacon::Identity& i) { i.version = "1.5.0.1"; },
          [](const Record& r) { return r.softwareVersion == "1.5.0.1"; } },
        { "update mode", [](Beacon::Identity& i) { i.updateMode = "slave-version"; },
          [](const Record& r) { return r.updateMode == "slave-version"; } },
        { "model", [](Beacon::Identity& i) { i.model = "LMR Pro"; }, [](const Record& r) { return r.model == 2; } },
        { "simulator", [](Beacon::Identity& i) { i.simulator = true; }, [](const Record& r) { return r.simulator; } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        events.clear();
        // The edits add up in one identity, so each step differs from the reply before it in a
        // single field.
        step.edit(identity);
        beacon.setIdentity(identity);
        // The first of the replies brings the change and the others repeat it, so exactly one
        // signal also shows that a repeated reply gives none.
        ASSERT_TRUE(runFor(15500)); // three replies
        const auto changed = eventsOf('C');
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].index, index);
        EXPECT_TRUE(eventsOf('F').empty());
        const auto r = devices->GetDevice(index);
        ASSERT_TRUE(r);
        EXPECT_TRUE(step.shows(*r));
        EXPECT_EQ(r->address, "127.0.0.2");
    }
}

TEST_F(DiscoveryTest, SystemInterfacesOfTheTestNamespaceGetNothing)
{
    netif::SystemInterfaceLister system;
    const auto present = system.list();
    ASSERT_FALSE(present.empty());
    // Checked before the discovery starts, so that on a machine with a real network the test ends
    // here and sends no broadcast out.
    for (const auto& i : present)
        ASSERT_EQ(i.kind, netif::Kind::Other) << i.name << ": run in a private network namespace";

    auto& beacon = addBeacon("127.0.0.2", console(1));
    // Uses the system's list in place of the fixture's fake one. The beacon listens all the while,
    // so its count of zero shows that nothing was sent to it.
    start(system);
    ASSERT_TRUE(runUntil(5500));
    EXPECT_EQ(beacon.broadcasts(), 0u);
    EXPECT_TRUE(events.empty());
    stop(); // before the lister goes
}

TEST_F(DiscoveryTest, TransportFollowsTheInterfaceOfTheConsolesNetwork)
{
    struct Case
    {
        const char* what;
        netif::Interface via;
        int transport;
    };
    const Case cases[] = {
        { "Ethernet", loopbackAs(netif::Kind::Ethernet), LumaraDevices::ethernet },
        { "Wi-Fi", loopbackAs(netif::Kind::WiFi), LumaraDevices::wifi },
        { "USB network link", loopbackAs(netif::Kind::Ethernet, true), LumaraDevices::usbLink },
        { "another network", loopbackAs(netif::Kind::Ethernet, false, "255.255.255.255"),
          LumaraDevices::unknownTransport },
    };
    addBeacon("127.0.0.2", console(1));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        lister.set({ c.via });
        // A new discovery for each case, which numbers from 0 again, so the single console is
        // found under 0 each time.
        start();
        // Relative, because the clock keeps its time from one case to the next.
        ASSERT_TRUE(runFor(500));
        const auto r = devices->GetDevice(0);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->transport, c.transport);
        stop();
    }
}

std::string paddedReply(const Beacon::Identity& identity, std::size_t size)
{
    auto text = Beacon::replyOf(identity);
    // Pads and does not cut: a reply already longer than the size asked for stays whole.
    text.resize(std::max(size, text.size()), ' '); // white space after the element is allowed
    return text;
}

TEST_F(DiscoveryTest, ReplyOf3000BytesIsTakenAndLongerOnesDropped)
{
    struct Case
    {
        const char* address;
        std::size_t size;
        bool listed;
    };
    // The limit itself is still allowed: 3000 bytes are taken and 3001 are not. All three replies
    // hold a complete console, so the length is the one thing that sets them apart.
    const Case cases[] = {
        { "127.0.0.2", 3000, true },
        { "127.0.0.3", 3001, false },
        { "127.0.0.4", 9000, false }, // cut by the buffer, and seen to be so
    };
    std::vector<Beacon*> fakes;
    for (int i = 0; i < 3; ++i)
    {
        fakes.push_back(&addBeacon(cases[i].address, console(i + 1)));
        fakes.back()->setReply(paddedReply(console(i + 1), cases[i].size));
    }
    start();
    ASSERT_TRUE(runUntil(3500));
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(cases[i].address);
        EXPECT_EQ(indexAt(cases[i].address) >= 0, cases[i].listed);
        EXPECT_EQ(fakes[std::size_t(i)]->linksAccepted(), cases[i].listed ? 1u : 0u);
        // Shows that the beacon was asked, so that an unlisted console means a dropped reply and
        // not a missed broadcast.
        EXPECT_GE(fakes[std::size_t(i)]->broadcasts(), 1u);
    }
    EXPECT_EQ(devices->GetDevice(indexAt("127.0.0.2"))->name, "Console 1");
}

TEST_F(DiscoveryTest, RefusedRepliesOpenNoLinkAndListNothing)
{
    const auto valid = Beacon::replyOf(console(9));
    // Cut free of its XML declaration, because it is put after the document type below. The result
    // holds a complete console and is refused for its declarations.
    const std::string element = valid.substr(valid.find("<device>"));
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    for (int level = 2; level <= 9; ++level)
    {
        laughs += "<!ENTITY lol" + std::to_string(level) + " \"";
        // Each level names the one below it ten times, and level 2 names the plain lol. By level 9
        // that stands for 100,000,000 copies if anything were to expand it.
        for (int i = 0; i < 10; ++i)
            laughs += "&lol" + (level == 2 ? std::string() : std::to_string(level - 1)) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n" + element;
    const std::vector<std::pair<const char*, std::string>> cases {
        { "not XML", "KelmBroadcast answer" },
        { "bytes", std::string("\x01\x02\xfe\xff", 4) },
        { "entity bomb", laughs },
        { "no serial_no", "<device><sw_version>1</sw_version><name>n</name><device_model>0</device_model></device>" },
        { "empty datagram", "" },
    };
    // Shows that the discovery works during this run; without it, an empty table would prove
    // little about the refused replies.
    addBeacon("127.0.0.9", console(9)); // the control: a good reply
    std::vector<Beacon*> fakes;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        fakes.push_back(&addBeacon("127.0.0." + std::to_string(10 + i), console(int(10 + i))));
        fakes.back()->setReply(cases[i].second);
    }
    start();
    ASSERT_TRUE(runUntil(3500));
    EXPECT_EQ(devices->GetDeviceIndices(), std::vector<int> { 0 });
    EXPECT_GE(indexAt("127.0.0.9"), 0);
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].first);
        EXPECT_GE(fakes[i]->broadcasts(), 1u);
        EXPECT_EQ(fakes[i]->linksAccepted(), 0u);
    }
}

TEST_F(DiscoveryTest, TwoHundredSerialsAreCappedAtThePoolOf32)
{
    auto& crowd = addBeacon("127.0.0.2", console(1));
    std::vector<std::string> replies;
    for (int i = 0; i < 200; ++i)
        replies.push_back(Beacon::replyOf(console(100 + i)));
    // All 200 replies come from one address in the same round. Each serial still answers there, so
    // none of them pushes another out and the pool's size alone sets the limit.
    crowd.setReplies(replies);
    start();
    ASSERT_TRUE(runUntil(1500));
    auto indices = devices->GetDeviceIndices();
    ASSERT_EQ(indices.size(), std::size_t(LumaraDevices::maxConsoles));
    // The numbers run from 0 to 31 without gaps: consoles turned away beyond the pool use none up.
    for (int i = 0; i < LumaraDevices::maxConsoles; ++i)
        EXPECT_EQ(indices[std::size_t(i)], i);
    EXPECT_EQ(eventsOf('F').size(), 32u);
    EXPECT_EQ(crowd.linksAccepted(), 32u) << "no link to a console beyond the pool";

    // Two more rounds of the same 200 replies. The links accepted stay at 32, so the listed
    // consoles keep theirs and nobody else gets one.
    ASSERT_TRUE(runFor(10500));
    EXPECT_EQ(devices->GetDeviceIndices().size(), 32u);
    EXPECT_EQ(crowd.linksAccepted(), 32u);
    EXPECT_EQ(crowd.openLinks(), 32u);
}

TEST_F(DiscoveryTest, NumbersOf1024SerialsAreKeptThenTheOldestAbsentIsForgotten)
{
    // An address of its own: the links it closes linger on the beacon's side
    // (TIME_WAIT), where they would delay connects of the other tests.
    auto& crowd = addBeacon("127.0.0.60", console(1));
    const auto batch = [](int from, int count) {
        std::vector<std::string> replies;
        for (int n = from; n < from + count; ++n)
            replies.push_back(Beacon::replyOf(console(n)));
        return replies;
    };
    // 33 rounds of 32 consoles that come and go: one round more than is kept.
    const int rounds = LumaraDevices::maxRememberedSerials / LumaraDevices::maxConsoles + 1;
    crowd.setReplies({});
    start();
    for (int round = 0; round < rounds; ++round)
    {
        // The new serials are set before the old links close. The loss makes the search start
        // again at once, and that broadcast must already meet the next batch.
        crowd.setReplies(batch(round * 32, 32));
        crowd.closeLinks();
        ASSERT_TRUE(runFor(1500));
        // The events are not cleared between rounds, so the count grows by 32 each time; a console
        // missed in any round stops the test there.
        ASSERT_EQ(eventsOf('F').size(), std::size_t(32 * (round + 1))) << "round " << round;
    }
    // Brings back a single serial in place of the present consoles and gives the number it was
    // found under, or -1 if nothing was found at all.
    const auto numberOf = [&](int n) {
        crowd.setReplies(batch(n, 1));
        crowd.closeLinks();
        EXPECT_TRUE(runFor(1500));
        const auto found = eventsOf('F');
        return found.empty() ? -1 : found.back().index;
    };
    // Asked first because bringing back a forgotten serial takes a place among the 1024 and pushes
    // out the oldest absent one, which would be this very console. It led the second round and so
    // was given number 32.
    EXPECT_EQ(numberOf(32), 32) << "the second round is still known";
    // 33 rounds of 32 used the numbers 0 to 1055, and the serials of the first 32 were dropped to
    // keep 1024. Serial 0 therefore counts as new and gets 1056.
    EXPECT_EQ(numberOf(0), rounds * 32) << "the first round was forgotten: a new number";
}

TEST_F(DiscoveryTest, RefusedOrHangingPresenceIsNotFound)
{
    struct Case
    {
        const char* address;
        Beacon::Presence presence;
    };
    // One address turns the connection down; at the other the connect is left hanging until its
    // time runs out. Neither reply may list a console before its link is up.
    const Case cases[] = { { "127.0.0.2", Beacon::Presence::refuse }, { "127.0.0.3", Beacon::Presence::stall } };
    std::vector<Beacon*> fakes;
    for (int i = 0; i < 2; ++i)
    {
        fakes.push_back(&addBeacon(cases[i].address, console(i + 1)));
        fakes.back()->setPresence(cases[i].presence);
    }
    start();
    // The broadcasts at 0 to 7000 make the eight counted below: a hanging connect does not hold up
    // the search.
    ASSERT_TRUE(runUntil(7500)); // past the 3000 ms a connect may take, twice
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(devices->GetDeviceIndices().empty());
    for (auto* f : fakes)
        EXPECT_EQ(f->broadcasts(), 8u) << "still searching every second";

    // Asked again at a later reply: found once the console takes the link.
    // (A connect that met a closing link of an earlier test on the same
    // port may still be pending and succeed first; the other console then
    // answers at the next broadcast, five seconds on.)
    for (auto* f : fakes)
        f->setPresence(Beacon::Presence::accept);
    ASSERT_TRUE(runFor(5500));
    EXPECT_GE(indexAt("127.0.0.2"), 0);
    EXPECT_GE(indexAt("127.0.0.3"), 0);
}

// --- on the system clock -------------------------------------------------------------

TEST(LumaraDevicesLive, FindsAConsoleInRealTimeAndStopsWithinASecond)
{
    netif::FakeInterfaceLister lister;
    lister.set({ loopbackAs(netif::Kind::Ethernet) });
    // The beacon and the lister are declared before the discovery and so outlive it, even when an
    // assertion leaves the test early.
    Beacon beacon("127.0.0.2", systemClock(), beaconPorts());
    beacon.setIdentity(console(1));
    ASSERT_TRUE(beacon.ready());

    auto devices = std::make_unique<LumaraDevices>(lister, systemClock(), testPorts());
    int found = -1;
    devices->deviceFound.connect([&](int index) { found = index; });
    ASSERT_TRUE(pumpUntil([&] { return found == 0; }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(threadsNamed("LumaraDevices"), 1);
    EXPECT_EQ(devices->GetDevice(0)->address, "127.0.0.2");
    // A second ping shows that the link is being kept up, so the stop below is timed with a live
    // connection to close.
    ASSERT_TRUE(pumpUntil([&] { return beacon.pings() >= 2; }, testing_support::boundedWaitMs(3000)));

    // Times the destructor alone: it must cut short whatever wait the thread is in, instead of
    // sitting out the time to the next broadcast.
    const auto before = std::chrono::steady_clock::now();
    devices.reset();
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    // Its function has returned; the system lets the task go a moment later.
    EXPECT_TRUE(pumpUntil([] { return threadsNamed("LumaraDevices") == 0; }, testing_support::boundedWaitMs(1000)));
    ASSERT_TRUE(pumpUntil([&] { return beacon.openLinks() == 0; }, testing_support::boundedWaitMs(2000)))
        << "the link closes with it";
}

TEST(LumaraDevicesLive, WhileNothingAnswersItsThreadWakesOnlyForEachSecondsBroadcast)
{
    netif::FakeInterfaceLister lister;
    lister.set({ loopbackAs(netif::Kind::Ethernet) });
    auto devices = std::make_unique<LumaraDevices>(lister, systemClock(), testPorts());
    ASSERT_TRUE(pumpUntil([] { return threadsNamed("LumaraDevices") == 1; }, testing_support::boundedWaitMs(3000)));
    // Lets the wake-ups of the start pass, so that they are not counted below.
    testing_support::pumpFor(300);
    const long before = testing_support::wakeupsOfThread("LumaraDevices");
    // A negative count means the thread's wake-ups could not be read; the difference would then
    // say nothing.
    ASSERT_GE(before, 0);
    testing_support::pumpFor(2500);
    // The count runs over the thread's whole life, so the wake-ups of the window are the
    // difference of two readings.
    const long woken = testing_support::wakeupsOfThread("LumaraDevices") - before;
    // Two or three broadcasts fall in the window; a wait in slices of 100 ms
    // would have woken it some fifty times.
    EXPECT_LE(woken, 4);
    devices.reset();
}

} // namespace
