/*
 * Simulates a console's discovery answers and presence links on nonblocking IPv4 sockets. A
 * background thread polls a snapshot of the open descriptors, then handles what arrived in
 * serve(), which flush() can also run on the caller's thread. Both hold the one mutex that guards
 * sockets, links, replies and counters. Calls that change the descriptors poke an eventfd, so the
 * thread drops its old snapshot and builds a new one. Sockets are bound before the thread starts
 * and closed only after it has been joined.
 */
#include "tools/FakeConsoleBeacon.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr std::string_view broadcastText = "KelmBroadcast";
constexpr std::string_view pingText = "ping";
// At this many links the listener leaves the poll set and further connections wait in its backlog
// until a link goes.
constexpr std::size_t maxLinks = 1024;
// Bounds the timestamp lists in a long run. pingCount keeps rising past it, while broadcasts()
// reports the size of its list and so stays within it.
constexpr std::size_t maxTimes = 100000;

// One pass over the input, so the ampersand that an escape brings in is not escaped again. Quotes
// pass unchanged, which is enough for element text but not for attribute values.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        switch (c)
        {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// Empty text gives the wildcard address. Text that is no dotted IPv4 address is marked AF_UNSPEC,
// which boundSocket() turns into -1.
sockaddr_in socketAddress(const std::string& dotted, int port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    if (dotted.empty())
        a.sin_addr.s_addr = htonl(INADDR_ANY);
    else if (::inet_pton(AF_INET, dotted.c_str(), &a.sin_addr) != 1)
        a.sin_family = AF_UNSPEC;
    return a;
}

// Returns a descriptor the caller must close, or -1 with nothing left open. The reuse options are
// set before bind because that is when they count.
int boundSocket(int type, const sockaddr_in& at)
{
    if (at.sin_family != AF_INET)
        return -1;
    const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    // A listener opened again after links it took were closed: SO_REUSEADDR
    // alone is sometimes refused while those links are still closing.
    const bool reusable = ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0
                          && (type != SOCK_STREAM || ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0);
    if (!reusable || ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Leaves -1 behind, so a second call does nothing, and serve() can recognise a dead link by it.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

template <typename T>
void keep(std::vector<T>& list, T value)
{
    if (list.size() < maxTimes)
        list.push_back(value);
}

} // namespace

std::string FakeConsoleBeacon::replyOf(const Identity& identity)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<device>";
    xml += "<serial_no>" + escaped(identity.serial) + "</serial_no>";
    xml += "<sw_version>" + escaped(identity.version) + "</sw_version>";
    xml += "<name>" + escaped(identity.name) + "</name>";
    if (!identity.updateMode.empty())
        xml += "<updateMode>" + escaped(identity.updateMode) + "</updateMode>";
    xml += "<device_model>" + escaped(identity.model) + "</device_model>";
    if (identity.simulator)
        xml += "<simulator>true</simulator>";
    xml += "</device>\n";
    return xml;
}

FakeConsoleBeacon::FakeConsoleBeacon(std::string address) : FakeConsoleBeacon(std::move(address), systemClock(), {}) {}

FakeConsoleBeacon::FakeConsoleBeacon(std::string address, const Identity& identity)
    : FakeConsoleBeacon(std::move(address), identity, systemClock(), {})
{
}

FakeConsoleBeacon::FakeConsoleBeacon(std::string address, Clock& c, Ports p)
    : FakeConsoleBeacon(std::move(address), Identity {}, c, p)
{
}

// The clock is kept by reference and must outlive the beacon. The thread starts even if a bind
// failed, since run() and serve() pass over descriptors of -1.
FakeConsoleBeacon::FakeConsoleBeacon(std::string address, const Identity& identity, Clock& c, Ports p)
    : ownAddress(std::move(address)), clock(c), ports(p), replies { replyOf(identity) }
{
    // Without its wake-up the serving thread could never be told to end.
    wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    bound = wake >= 0 && bindSockets();
    if (wake >= 0)
        server = std::thread([this] { run(); });
}

FakeConsoleBeacon::~FakeConsoleBeacon()
{
    // The flag must be set before the poke, as the woken thread tests it right after poll. The
    // join comes before the lock is taken: run() needs the mutex in each round, so joining while
    // holding it could deadlock.
    stopping = true;
    poke();
    if (server.joinable())
        server.join();
    std::lock_guard lock(mutex);
    for (auto& link : links)
        closeFd(link.fd);
    closeListener();
    closeFd(ownSocket);
    closeFd(broadcastSocket);
    closeFd(wake);
}

bool FakeConsoleBeacon::bindSockets()
{
    broadcastSocket = boundSocket(SOCK_DGRAM, socketAddress("", ports.discovery));
    ownSocket = boundSocket(SOCK_DGRAM, socketAddress(ownAddress, ports.discovery));
    // ready() reports this one result from construction; a later setPresence() does not alter it.
    return broadcastSocket >= 0 && ownSocket >= 0 && openListener(64);
}

// Overwrites the listener without closing it, so an earlier one must have gone through
// closeListener() first.
bool FakeConsoleBeacon::openListener(int backlog)
{
    listener = boundSocket(SOCK_STREAM, socketAddress(ownAddress, ports.presence));
    if (listener < 0)
        return false;
    if (::listen(listener, backlog) != 0)
    {
        closeFd(listener);
        return false;
    }
    return true;
}

void FakeConsoleBeacon::closeListener()
{
    // The serving thread may be polling the listener, which keeps it open
    // past close; shutdown stops it listening at once.
    if (listener >= 0)
        ::shutdown(listener, SHUT_RDWR);
    closeFd(filler);
    closeFd(listener);
}

bool FakeConsoleBeacon::ready() const
{
    std::lock_guard lock(mutex);
    return bound;
}

void FakeConsoleBeacon::setIdentity(const Identity& identity)
{
    setReply(replyOf(identity));
}

void FakeConsoleBeacon::setReply(std::string bytes)
{
    setReplies({ std::move(bytes) });
}

// Needs no poke: the poll set does not depend on the replies, and the next broadcast served reads
// the new list. With an empty list broadcasts are still counted.
void FakeConsoleBeacon::setReplies(std::vector<std::string> datagrams)
{
    std::lock_guard lock(mutex);
    replies = std::move(datagrams);
}

void FakeConsoleBeacon::setPresence(Presence mode)
{
    std::lock_guard lock(mutex);
    if (mode == presence)
        return;
    // The old listener must release the port before another one binds it. Links already taken stay
    // open in every mode.
    closeListener();
    presence = mode;
    if (mode == Presence::accept)
        openListener(64);
    else if (mode == Presence::stall && openListener(0))
    {
        // Linux queues one connection beyond a backlog of 0; with that one
        // never taken, every later SYN is dropped and the connect hangs.
        filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const auto to = socketAddress(ownAddress, ports.presence);
        if (filler >= 0)
            ::connect(filler, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    poke();
}

void FakeConsoleBeacon::closeLink(Link& link, bool reset)
{
    // Both take effect at once, also while the serving thread polls the link
    // (which keeps it open past close).
    if (reset)
    {
        // Linger switched on with zero seconds makes closing discard unsent data and reset the
        // connection.
        const linger abort { 1, 0 };
        ::setsockopt(link.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        sockaddr unspecified {};
        unspecified.sa_family = AF_UNSPEC;
        ::connect(link.fd, &unspecified, sizeof unspecified); // disconnects with RST
    }
    else
    {
        // Unread bytes would turn close into a reset.
        char scratch[4096];
        // Bytes dropped here are not searched for pings; a test that wants them counted calls
        // flush() first.
        while (::recv(link.fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0)
        {
        }
        ::shutdown(link.fd, SHUT_WR);
    }
    closeFd(link.fd);
}

void FakeConsoleBeacon::closeLinks()
{
    std::lock_guard lock(mutex);
    for (auto& link : links)
        closeLink(link, false);
    // Emptied at once, so openLinks() is 0 on return, while linksAccepted() and the ping totals
    // keep their values.
    links.clear();
    poke();
}

void FakeConsoleBeacon::resetLinks()
{
    std::lock_guard lock(mutex);
    for (auto& link : links)
        closeLink(link, true);
    links.clear();
    poke();
}

void FakeConsoleBeacon::flush()
{
    std::lock_guard lock(mutex);
    serve();
    poke(); // links it took are the serving thread's to watch from now on
}

void FakeConsoleBeacon::answerDatagrams(int fd)
{
    // Larger than any UDP payload over IPv4, so a datagram is never cut short and then mistaken
    // for a match.
    std::array<char, 65536> datagram {};
    for (;;)
    {
        sockaddr_in from {};
        socklen_t fromLength = sizeof from;
        const auto length = ::recvfrom(fd, datagram.data(), datagram.size(), MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (length < 0)
            return;
        // The whole datagram must match: the text with a newline after it gets no answer and is
        // not counted.
        if (std::string_view(datagram.data(), std::size_t(length)) != broadcastText)
            continue;
        keep(broadcastsAt, clock.nowMs());
        for (const auto& reply : replies)
            ::sendto(ownSocket, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                     reinterpret_cast<const sockaddr*>(&from), fromLength);
    }
}

void FakeConsoleBeacon::serve()
{
    if (broadcastSocket >= 0)
        answerDatagrams(broadcastSocket);
    if (ownSocket >= 0)
        answerDatagrams(ownSocket);

    if (presence == Presence::accept && listener >= 0)
    {
        while (links.size() < maxLinks)
        {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                break;
            links.push_back({ fd, {} });
            ++accepted;
        }
    }
    // Unread bytes stay in the sockets. Once the stall ends they are read, and their pings carry
    // the time of that later pass.
    if (presence == Presence::stall)
        return;

    // Read once, so pings found in the same pass share a timestamp.
    const auto now = clock.nowMs();
    for (auto& link : links)
    {
        char bytes[4096];
        for (;;)
        {
            const auto got = ::recv(link.fd, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                break;
            if (got <= 0)
            {
                closeFd(link.fd); // the program ended the link
                break;
            }
            link.pending.append(bytes, std::size_t(got));
            std::size_t at = 0;
            // TCP may split or join pings. If "pi" arrives, it waits in pending; when "ngxping"
            // follows, the text is "pingxping": a match moves at to 4, the x to 5, a second match
            // to 9, and all nine bytes are erased.
            while (link.pending.size() - at >= pingText.size())
            {
                if (std::string_view(link.pending).substr(at, pingText.size()) == pingText)
                {
                    ++pingCount;
                    keep(pingsAt, now);
                    at += pingText.size();
                }
                else
                    ++at; // not a ping: stepped over
            }
            link.pending.erase(0, at);
        }
    }
    // Dead links are removed only here, because erasing inside the loop would invalidate its
    // iteration.
    std::erase_if(links, [](const Link& l) { return l.fd < 0; });
}

// Pokes add up in the eventfd until it is read, so several in quick succession may cause a single
// wake-up.
void FakeConsoleBeacon::poke()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
}

void FakeConsoleBeacon::run()
{
    while (!stopping)
    {
        // Only what serve() can take: a listener with a full table of links,
        // or whose backlog a stall keeps filled, stays readable and would
        // turn the wait into a spin.
        std::vector<pollfd> fds;
        {
            // Held only while the snapshot is built. Keeping it through poll would block flush()
            // and the setters until something arrived.
            std::lock_guard lock(mutex);
            for (const int fd : { broadcastSocket, ownSocket })
                if (fd >= 0)
                    fds.push_back({ fd, POLLIN, 0 });
            if (presence == Presence::accept && listener >= 0 && links.size() < maxLinks)
                fds.push_back({ listener, POLLIN, 0 });
            if (presence != Presence::stall)
                for (const auto& link : links)
                    fds.push_back({ link.fd, POLLIN, 0 });
        }
        fds.push_back({ wake, POLLIN, 0 });
        // Blocks until a datagram, a link or a ping arrives, or poke() says
        // the descriptors changed: a beacon at rest costs its process no
        // wake-up. serve() reads every socket without waiting, and a
        // descriptor closed meanwhile by a test is simply not read again.
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0 && errno != EINTR)
            return;
        if (stopping)
            return;
        // Reading resets the eventfd to zero; otherwise it would stay readable and poll would
        // return at once forever. A poke after this read wakes the next round.
        std::uint64_t told = 0;
        [[maybe_unused]] const auto drained = ::read(wake, &told, sizeof told);
        std::lock_guard lock(mutex);
        // Wake-ups caused by poke() count too; passes made by flush() do not.
        ++passCount;
        serve();
    }
}

std::size_t FakeConsoleBeacon::passes() const
{
    std::lock_guard lock(mutex);
    return passCount;
}

std::size_t FakeConsoleBeacon::broadcasts() const
{
    std::lock_guard lock(mutex);
    return broadcastsAt.size();
}

std::vector<std::int64_t> FakeConsoleBeacon::broadcastTimes() const
{
    std::lock_guard lock(mutex);
    return broadcastsAt;
}

std::size_t FakeConsoleBeacon::linksAccepted() const
{
    std::lock_guard lock(mutex);
    return accepted;
}

// A link the program has ended still counts until a pass of serve() notices it.
std::size_t FakeConsoleBeacon::openLinks() const
{
    std::lock_guard lock(mutex);
    return links.size();
}

std::size_t FakeConsoleBeacon::pings() const
{
    std::lock_guard lock(mutex);
    return pingCount;
}

std::vector<std::int64_t> FakeConsoleBeacon::pingTimes() const
{
    std::lock_guard lock(mutex);
    return pingsAt;
}

} // namespace sim
