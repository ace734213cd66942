// The discovery side of a simulated video console on loopback: it answers
// "KelmBroadcast" datagrams on the discovery port with its XML reply (or
// any bytes, or nothing) from its own address, and takes the presence link
// on the presence port, counting the "ping"s that arrive on it.
//
// Each beacon has its own 127.0.0.x. The broadcast is received by a socket
// on the wildcard address (a socket bound to 127.0.0.x never sees a datagram
// to 127.255.255.255), shared through SO_REUSEADDR by every beacon on the
// machine; the reply leaves from a socket bound to the beacon's address, so
// the program sees each console at its own address.
//
// The beacon serves itself on a thread of its own; flush() serves whatever
// has arrived on the calling thread, so that a test's stepping clock can
// have the beacon answer at the simulated time (a step hook).
#pragma once

#include "common/Clock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class FakeConsoleBeacon
{
public:
    struct Ports
    {
        int discovery = 9999;
        int presence = 9998;
    };

    // What the beacon says of itself.
    struct Identity
    {
        std::string serial = "LMR000001";
        std::string version = "1.3.0.1500";
        std::string name = "Lumara";
        std::string model = "0"; // the device_model text
        std::string updateMode;  // empty: no updateMode element
        bool simulator = false;  // adds a simulator element
    };
    // The reply a console gives: one element with a child per field.
    static std::string replyOf(const Identity& identity);

    enum class Presence
    {
        accept, // takes links and reads them
        refuse, // no listener: a connect is refused at once
        stall   // a full backlog that is never taken: a connect hangs; open links are no longer read
    };

    // Binds address (127.0.0.x) on the consoles' own ports, answering with
    // replyOf(identity) (replyOf(Identity {}) when none is given) from its
    // first answer on; timestamps come from clock.
    explicit FakeConsoleBeacon(std::string address);
    FakeConsoleBeacon(std::string address, const Identity& identity);
    FakeConsoleBeacon(std::string address, Clock& clock, Ports ports);
    FakeConsoleBeacon(std::string address, const Identity& identity, Clock& clock, Ports ports);
    ~FakeConsoleBeacon();

    FakeConsoleBeacon(const FakeConsoleBeacon&) = delete;
    FakeConsoleBeacon& operator=(const FakeConsoleBeacon&) = delete;

    // Whether every socket could be bound.
    bool ready() const;
    const std::string& address() const { return ownAddress; }

    void setIdentity(const Identity& identity);
    // Exactly these bytes as the one datagram of each answer.
    void setReply(std::string bytes);
    // These datagrams, in order, for each broadcast; none: no answer.
    void setReplies(std::vector<std::string> datagrams);

    void setPresence(Presence mode);
    // Ends every open presence link: close sends FIN, reset sends RST.
    void closeLinks();
    void resetLinks();

    // Serves what has arrived: answers broadcasts, takes links, reads pings.
    void flush();

    std::size_t broadcasts() const;
    std::vector<std::int64_t> broadcastTimes() const; // clock ms, as served
    std::size_t linksAccepted() const;
    std::size_t openLinks() const;
    std::size_t pings() const;
    std::vector<std::int64_t> pingTimes() const;
    // Times the serving thread woke to serve: it sleeps while nothing arrives.
    std::size_t passes() const;

private:
    struct Link
    {
        int fd = -1;
        std::string pending; // bytes of a ping not complete yet
    };

    bool bindSockets();
    bool openListener(int backlog);
    void closeListener();
    void closeLink(Link& link, bool reset);
    void serve(); // with mutex held
    void answerDatagrams(int fd);
    void run();
    void poke(); // the serving thread looks again at what it waits on

    const std::string ownAddress;
    Clock& clock;
    const Ports ports;

    mutable std::mutex mutex;
    int broadcastSocket = -1; // the wildcard address: broadcasts
    int ownSocket = -1;       // the beacon's address: replies, and datagrams sent to it
    int listener = -1;
    int filler = -1; // the connection that fills a stalled backlog
    bool bound = false;
    Presence presence = Presence::accept;
    std::vector<std::string> replies;
    std::vector<Link> links;
    std::size_t accepted = 0;
    std::size_t pingCount = 0;
    std::vector<std::int64_t> broadcastsAt;
    std::vector<std::int64_t> pingsAt;
    std::size_t passCount = 0;

    int wake = -1;
    std::atomic<bool> stopping { false };
    std::thread server;
};

} // namespace sim
