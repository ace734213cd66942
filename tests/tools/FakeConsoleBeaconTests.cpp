// The simulated video console's discovery side sleeps while nothing
// arrives: its serving thread wakes for a broadcast, a link or a ping, or
// when its descriptors change, and at no other time.
#include "tests/support/MessagePump.h"
#include "tools/FakeConsoleBeacon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* beaconAddress = "127.0.0.9";

// Long enough that the beacon's old 50 ms round of polls would have woken
// it several times over, however loaded the machine.
constexpr int quietMs = 400;

sockaddr_in addressOf(const char* ip, int port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    ::inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

template <typename Condition>
[[nodiscard]] bool waitFor(Condition condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::boundedWaitMs());
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The serving thread's passes over a quiet spell.
std::size_t passesWhileQuiet(const sim::FakeConsoleBeacon& beacon)
{
    const auto before = beacon.passes();
    std::this_thread::sleep_for(std::chrono::milliseconds(quietMs));
    return beacon.passes() - before;
}

TEST(FakeConsoleBeacon, SleepsBetweenWhatArrivesInEveryPresence)
{
    sim::FakeConsoleBeacon beacon(beaconAddress);
    ASSERT_TRUE(beacon.ready());

    // One broadcast, answered: the thread woke for it and sleeps again.
    const int asker = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(asker, 0);
    const auto to = addressOf(beaconAddress, sim::FakeConsoleBeacon::Ports {}.discovery);
    const std::string ask = "KelmBroadcast";
    ASSERT_EQ(::sendto(asker, ask.data(), ask.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
              ssize_t(ask.size()));
    ASSERT_TRUE(waitFor([&] { return beacon.broadcasts() == 1; }));
    char reply[4096];
    EXPECT_GT(::recv(asker, reply, sizeof reply, 0), 0);
    ::close(asker);
    EXPECT_EQ(passesWhileQuiet(beacon), 0u);

    // A link that stays open and sends nothing.
    const int link = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(link, 0);
    const auto presence = addressOf(beaconAddress, sim::FakeConsoleBeacon::Ports {}.presence);
    ASSERT_EQ(::connect(link, reinterpret_cast<const sockaddr*>(&presence), sizeof presence), 0);
    ASSERT_TRUE(waitFor([&] { return beacon.openLinks() == 1; }));
    EXPECT_EQ(passesWhileQuiet(beacon), 0u);

    // A stalled backlog stays readable for good: the thread must not watch it.
    const auto beforeStall = beacon.passes();
    beacon.setPresence(sim::FakeConsoleBeacon::Presence::stall);
    ASSERT_TRUE(waitFor([&] { return beacon.passes() > beforeStall; }));
    EXPECT_EQ(passesWhileQuiet(beacon), 0u);
    ::close(link);
}

TEST(FakeConsoleBeacon, ServesALinkAcceptedAgainAfterARefusal)
{
    sim::FakeConsoleBeacon beacon(beaconAddress);
    ASSERT_TRUE(beacon.ready());
    beacon.setPresence(sim::FakeConsoleBeacon::Presence::refuse);
    beacon.setPresence(sim::FakeConsoleBeacon::Presence::accept);

    // The new listener is watched from then on, with no broadcast to wake
    // the thread first.
    const int link = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(link, 0);
    const auto presence = addressOf(beaconAddress, sim::FakeConsoleBeacon::Ports {}.presence);
    ASSERT_EQ(::connect(link, reinterpret_cast<const sockaddr*>(&presence), sizeof presence), 0);
    const std::string ping = "ping";
    ASSERT_EQ(::send(link, ping.data(), ping.size(), MSG_NOSIGNAL), ssize_t(ping.size()));
    EXPECT_TRUE(waitFor([&] { return beacon.pings() == 1; }));
    ::close(link);
}

} // namespace
