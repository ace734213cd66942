#include "lumara/link/LumaraDevices.h"

#include "common/ThreadChecks.h"
#include "common/ThreadEnd.h"
#include "common/XmlReader.h"
#include "lumara/model/LumaraTables.h"
#include "platform/net/NetworkInterfaces.h"
#include "platform/system/MessageThreadPoster.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <deque>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::string_view broadcastText = "KelmBroadcast";
constexpr std::string_view pingText = "ping";
// On a clock other than the system's, or without the stop's wake-up, the
// longest the thread waits before looking again; otherwise it waits for the
// next thing due (a broadcast, a ping, a connection's time-out), a reply, a
// link or the stop.
constexpr int maxWaitMs = 100;
constexpr int maxDatagramsPerSlice = 256; // so that a flood cannot hold the links' upkeep back
constexpr int maxLoggedRefusals = 64;

class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    ~Descriptor() { reset(); }

    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int get() const { return fd; }
    explicit operator bool() const { return fd >= 0; }

private:
    int fd = -1;
};

juce::String textOf(const XmlNode& element)
{
    return juce::String::fromUTF8(element.childText().data()).trim();
}

int modelOf(const juce::String& text)
{
    const std::string digits = text.toStdString();
    int number = -1;
    const auto* end = digits.data() + digits.size();
    if (const auto [at, error] = std::from_chars(digits.data(), end, number);
        error == std::errc() && at == end && number >= 0 && number <= 3)
        return number;
    const int named = lumaraModelNames().indexOf(text);
    return named >= 0 ? named : 3;
}

std::optional<std::uint32_t> addressBits(const std::string& dotted)
{
    in_addr a {};
    if (::inet_pton(AF_INET, dotted.c_str(), &a) != 1)
        return std::nullopt;
    return ntohl(a.s_addr);
}

juce::String dotted(const in_addr& a)
{
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &a, text, sizeof text) == nullptr)
        return {};
    return text;
}

bool searched(const netif::Interface& i)
{
    return i.kind == netif::Kind::Ethernet || i.kind == netif::Kind::WiFi;
}

} // namespace

std::optional<LumaraDevices::Record> readLumaraReply(std::string_view reply, juce::String* error)
{
    const auto refuse = [error](const juce::String& why) -> std::optional<LumaraDevices::Record> {
        if (error != nullptr)
            *error = why;
        return std::nullopt;
    };
    XmlLimits limits;
    limits.maxBytes = std::size_t(LumaraDevices::maxReplyBytes);
    const auto document = XmlTree::read(reply, limits);
    if (!document.wasRead())
        return refuse(document.refusal());

    for (auto node = document.root(); node.exists(); node = node.next())
    {
        if (!node.isElement())
            continue;
        const auto serial = node.child("serial_no");
        const auto version = node.child("sw_version");
        const auto name = node.child("name");
        const auto model = node.child("device_model");
        if (!serial.exists() || !version.exists() || !name.exists() || !model.exists() || textOf(serial).isEmpty())
            continue;
        LumaraDevices::Record r;
        r.serialNumber = textOf(serial);
        r.softwareVersion = textOf(version);
        r.name = textOf(name);
        r.model = modelOf(textOf(model));
        const auto mode = node.child("updateMode");
        r.updateMode = mode.exists() ? textOf(mode) : juce::String("master-version");
        r.simulator = node.child("simulator").exists();
        r.transport = LumaraDevices::unknownTransport;
        return r;
    }
    return refuse("no element with serial_no, sw_version, name and device_model");
}

// The thread's side: the broadcast socket, one presence link per console and
// what the thread knows of each. Only the thread touches these; the table
// and the signals are updated by what it posts to the message thread.
class LumaraDevices::Discovery final : public juce::TimeSliceClient
{
public:
    Discovery(LumaraDevices& o, netif::InterfaceLister& lister, Clock& c, Ports p)
        : owner(o),
          interfaces(lister),
          clock(c),
          ports(p),
          realTime(&c == &systemClock()),
          wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
          buffer(std::size_t(maxReplyBytes) + 1, '\0')
    {
        thread.addTimeSliceClient(this);
        thread.startThread(juce::Thread::Priority::normal);
    }

    ~Discovery() override
    {
        thread.signalThreadShouldExit();
        if (wake)
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wake.get(), &one, sizeof one);
        }
        // Waits for a running slice, which ends within one wait.
        thread.removeTimeSliceClient(this);
        thread.stop(1000);
    }

    // On the system clock one slice serves the thread's whole life, round
    // after round until the stop: JUCE's loop would add a wait of its own
    // after every slice. A test's clock, whose sleeps do not wait, keeps
    // JUCE's pause between rounds.
    int useTimeSlice() override
    {
        do
        {
            if (juce::Thread::currentThreadShouldExit())
                return 0;
            runRound();
        } while (realTime);
        return 0;
    }

private:
    void runRound()
    {
        runDue(clock.nowMs());

        std::vector<pollfd> fds;
        std::vector<juce::String> serials; // of fds[i] from linkStart on
        if (udp)
            fds.push_back({ udp.get(), POLLIN, 0 });
        const std::size_t linkStart = fds.size();
        for (const auto& [serial, console] : consoles)
        {
            fds.push_back({ console.link.get(), short(console.listed ? POLLIN : POLLOUT), 0 });
            serials.push_back(serial);
        }
        wait(fds, msUntilDue(clock.nowMs()));

        const auto now = clock.nowMs();
        if (udp && (fds[0].revents & POLLIN) != 0)
            readReplies(now);
        for (std::size_t i = linkStart; i < fds.size(); ++i)
            if (fds[i].revents != 0)
                serviceLink(serials[i - linkStart], fds[i].revents, now);
    }

    struct Console
    {
        Record record;
        Descriptor link;
        bool listed = false; // the link is up
        int index = -1;
        std::int64_t connectDeadline = 0;
        std::int64_t nextPing = 0;
        // In this round of broadcasts: a reply carried the serial; one came
        // from the link's address.
        bool answered = true;
        bool addressAnswered = false;
    };

    void wait(std::vector<pollfd>& fds, int ms)
    {
        // On the system clock the socket wait is the sleep, ended early by a
        // reply, a link or the stop. Another clock is stepped by its own
        // sleep (a test's clock moves so) and the sockets are looked at after.
        if (realTime)
        {
            fds.push_back({ wake.get(), POLLIN, 0 });
            if (::poll(fds.data(), nfds_t(fds.size()), ms) < 0)
                for (auto& f : fds)
                    f.revents = 0;
            fds.pop_back();
            return;
        }
        clock.sleepMs(ms);
        if (::poll(fds.data(), nfds_t(fds.size()), 0) < 0)
            for (auto& f : fds)
                f.revents = 0;
    }

    int broadcastIntervalMs() const { return listedCount > 0 ? listedIntervalMs : searchIntervalMs; }

    int msUntilDue(std::int64_t now) const
    {
        std::int64_t due = lastBroadcast ? *lastBroadcast + broadcastIntervalMs() : now;
        for (const auto& [serial, console] : consoles)
            due = std::min(due, console.listed ? console.nextPing : console.connectDeadline);
        const std::int64_t longest = realTime && wake ? std::numeric_limits<int>::max() : maxWaitMs;
        return int(std::clamp<std::int64_t>(due - now, 0, longest));
    }

    void runDue(std::int64_t now)
    {
        for (auto it = consoles.begin(); it != consoles.end();)
        {
            auto& console = it->second;
            if (!console.listed && now >= console.connectDeadline)
            {
                it = consoles.erase(it); // never found: nothing to announce
                continue;
            }
            if (console.listed && now >= console.nextPing)
            {
                const auto sent = ::send(console.link.get(), pingText.data(), pingText.size(),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent != ssize_t(pingText.size()))
                {
                    it = lose(it);
                    continue;
                }
                console.nextPing += pingIntervalMs;
                if (console.nextPing <= now)
                    console.nextPing = now + pingIntervalMs;
            }
            ++it;
        }
        if (!lastBroadcast || now - *lastBroadcast >= broadcastIntervalMs())
        {
            endRound();
            broadcast();
            lastBroadcast = now;
        }
    }

    // Presence links to one address reach one listener, so one address is
    // one console: a listed console whose address answered the round under
    // other serials only has been replaced there (or took another serial),
    // and is lost. One that answers nothing keeps its listing by its link.
    void endRound()
    {
        for (auto it = consoles.begin(); it != consoles.end();)
        {
            auto& console = it->second;
            const bool replaced = console.listed && console.addressAnswered && !console.answered;
            console.answered = false;
            console.addressAnswered = false;
            it = replaced ? lose(it) : std::next(it);
        }
    }

    void broadcast()
    {
        knownInterfaces = interfaces.list();
        if (!udp)
        {
            udp = Descriptor(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            const int on = 1;
            if (udp && ::setsockopt(udp.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
                udp.reset();
            if (!udp)
                return; // again at the next round
        }
        std::set<std::uint32_t> sent; // two interfaces on one network get one datagram
        for (const auto& i : knownInterfaces)
        {
            if (!searched(i))
                continue;
            for (const auto& a : i.ipv4)
            {
                const auto to = addressBits(a.broadcast);
                if (!to || !sent.insert(*to).second)
                    continue;
                sockaddr_in target {};
                target.sin_family = AF_INET;
                target.sin_port = htons(std::uint16_t(ports.broadcast));
                target.sin_addr.s_addr = htonl(*to);
                // A link without a way out refuses; the next round tries again.
                ::sendto(udp.get(), broadcastText.data(), broadcastText.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                         reinterpret_cast<const sockaddr*>(&target), sizeof target);
            }
        }
    }

    int transportTo(const in_addr& from) const
    {
        const std::uint32_t bits = ntohl(from.s_addr);
        for (const auto& i : knownInterfaces)
        {
            if (!searched(i))
                continue;
            for (const auto& a : i.ipv4)
            {
                const auto address = addressBits(a.address);
                const auto mask = addressBits(a.netmask);
                if (!address || !mask || *mask == 0 || ((bits ^ *address) & *mask) != 0)
                    continue;
                if (i.usb)
                    return usbLink;
                return i.kind == netif::Kind::WiFi ? wifi : ethernet;
            }
        }
        return unknownTransport;
    }

    void readReplies(std::int64_t now)
    {
        for (int n = 0; n < maxDatagramsPerSlice; ++n)
        {
            sockaddr_in from {};
            socklen_t fromLength = sizeof from;
            // MSG_TRUNC answers the datagram's own length, also past the buffer.
            const auto length = ::recvfrom(udp.get(), buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                                           reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (length < 0)
                return;
            if (from.sin_family != AF_INET || fromLength < socklen_t(sizeof from))
                continue;
            if (length > maxReplyBytes)
            {
                noteRefusal(from.sin_addr, "larger than 3000 bytes");
                continue;
            }
            takeReply(std::string_view(buffer.data(), std::size_t(length)), from, now);
        }
    }

    void takeReply(std::string_view bytes, const sockaddr_in& from, std::int64_t now)
    {
        juce::String why;
        auto record = readLumaraReply(bytes, &why);
        if (!record)
        {
            noteRefusal(from.sin_addr, why);
            return;
        }
        record->address = dotted(from.sin_addr);
        record->transport = transportTo(from.sin_addr);
        for (auto& [serial, console] : consoles)
        {
            console.addressAnswered = console.addressAnswered || console.record.address == record->address;
            console.answered = console.answered || serial == record->serialNumber;
        }

        if (auto it = consoles.find(record->serialNumber); it != consoles.end())
        {
            // The link's end is where the console is; a reply by another way
            // changes only what the console says of itself.
            auto& console = it->second;
            record->address = console.record.address;
            record->transport = console.record.transport;
            if (*record == console.record)
                return;
            console.record = *record;
            if (console.listed)
                post([this, index = console.index, r = *record] {
                    {
                        std::lock_guard lock(owner.tableMutex);
                        owner.devices[index] = r;
                    }
                    owner.deviceChanged(index);
                });
            return;
        }
        if (consoles.size() >= std::size_t(maxConsoles))
            return;
        openPresence(std::move(*record), from, now);
    }

    void openPresence(Record record, sockaddr_in to, std::int64_t now)
    {
        Descriptor link(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!link)
            return;
        // The kernel gives up on unacknowledged pings after this; the link
        // then reports ETIMEDOUT and the console is lost.
        const unsigned int userTimeout = presenceTimeoutMs;
        ::setsockopt(link.get(), IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
        to.sin_port = htons(std::uint16_t(ports.presence));
        if (::connect(link.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)
            return;
        Console console;
        console.record = std::move(record);
        console.link = std::move(link);
        console.connectDeadline = now + presenceTimeoutMs;
        const auto serial = console.record.serialNumber;
        consoles.emplace(serial, std::move(console));
    }

    void serviceLink(const juce::String& serial, short events, std::int64_t now)
    {
        const auto it = consoles.find(serial);
        if (it == consoles.end())
            return;
        auto& console = it->second;
        if (!console.listed)
        {
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(console.link.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0
                || (events & (POLLERR | POLLHUP)) != 0)
            {
                consoles.erase(it); // refused or unreachable: not found
                return;
            }
            const int index = indexFor(serial);
            if (index < 0)
            {
                consoles.erase(it);
                return;
            }
            console.listed = true;
            console.index = index;
            console.nextPing = now;
            ++listedCount;
            post([this, index, r = console.record] {
                {
                    std::lock_guard lock(owner.tableMutex);
                    owner.devices[index] = r;
                }
                owner.deviceFound(index);
                owner.devicesListed(index);
            });
            return;
        }

        // The console sends nothing the program reads; whatever comes is
        // drained, and the end of the stream or an error ends the listing.
        if ((events & POLLIN) != 0)
        {
            char scratch[512];
            for (int n = 0; n < 8; ++n)
            {
                const auto got = ::recv(console.link.get(), scratch, sizeof scratch, MSG_DONTWAIT);
                if (got > 0)
                    continue;
                if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                    break;
                lose(it); // closed (0), reset or timed out
                return;
            }
        }
        if ((events & (POLLERR | POLLHUP)) != 0)
            lose(it);
    }

    std::map<juce::String, Console>::iterator lose(std::map<juce::String, Console>::iterator it)
    {
        const int index = it->second.index;
        --listedCount;
        post([this, index] {
            {
                std::lock_guard lock(owner.tableMutex);
                owner.devices.erase(index);
            }
            owner.deviceLost(index);
            owner.devicesListed(index);
        });
        return consoles.erase(it);
    }

    int indexFor(const juce::String& serial)
    {
        if (const auto known = indices.find(serial); known != indices.end())
            return known->second;
        if (nextIndex == INT_MAX)
            return -1;
        // The memory of serials is bounded: the longest-known console not
        // present now is forgotten (a later return gets a new number).
        if (indices.size() >= std::size_t(maxRememberedSerials))
        {
            const auto absent = std::find_if(remembered.begin(), remembered.end(),
                                             [this](const juce::String& s) { return !consoles.contains(s); });
            if (absent == remembered.end())
                return -1;
            indices.erase(*absent);
            remembered.erase(absent);
        }
        indices.emplace(serial, nextIndex);
        remembered.push_back(serial);
        return nextIndex++;
    }

    void noteRefusal(const in_addr& from, const juce::String& why)
    {
        // Once per sender and reason: a console repeats its reply every round.
        const auto line = "Video console reply from " + dotted(from) + " refused: " + why;
        if (loggedRefusals.size() >= std::size_t(maxLoggedRefusals) || !loggedRefusals.insert(line).second)
            return;
        juce::Logger::writeToLog(line);
    }

    void post(std::function<void()> fn) { poster.post(std::move(fn)); }

    LumaraDevices& owner;
    netif::InterfaceLister& interfaces;
    Clock& clock;
    const Ports ports;
    const bool realTime;
    MessageThreadPoster poster;
    Descriptor wake;
    Descriptor udp;
    std::string buffer;
    std::vector<netif::Interface> knownInterfaces;
    std::optional<std::int64_t> lastBroadcast;
    std::map<juce::String, Console> consoles; // by serial, at most maxConsoles
    int listedCount = 0;
    std::map<juce::String, int> indices; // every number given, by serial
    std::deque<juce::String> remembered; // the serials of indices, oldest first
    int nextIndex = 0;
    std::set<juce::String> loggedRefusals;
    PromptTimeSliceThread thread { "LumaraDevices" }; // last: stopped before the rest goes
};

LumaraDevices::LumaraDevices() = default;

LumaraDevices::LumaraDevices(netif::InterfaceLister& interfaces, Clock& clock)
    : LumaraDevices(interfaces, clock, Ports {})
{
}

LumaraDevices::LumaraDevices(netif::InterfaceLister& interfaces, Clock& clock, Ports ports)
    : discovery(std::make_unique<Discovery>(*this, interfaces, clock, ports))
{
}

LumaraDevices::~LumaraDevices()
{
    discovery.reset();
}

std::optional<LumaraDevices::Record> LumaraDevices::GetDevice(int index) const
{
    std::lock_guard lock(tableMutex);
    const auto it = devices.find(index);
    if (it == devices.end())
        return std::nullopt;
    return it->second;
}

std::vector<int> LumaraDevices::GetDeviceIndices() const
{
    std::lock_guard lock(tableMutex);
    std::vector<int> indices;
    indices.reserve(devices.size());
    for (const auto& entry : devices)
        indices.push_back(entry.first);
    return indices;
}

void LumaraDevices::SetDevice(int index, Record record)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::lock_guard lock(tableMutex);
    devices[index] = std::move(record);
}

void LumaraDevices::RemoveDevice(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::lock_guard lock(tableMutex);
    devices.erase(index);
}
