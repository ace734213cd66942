/*
 * Carries OSC packets over one TCP stream, normally with a four-byte little-endian length before
 * the packet. Connect opens the socket and starts a reader thread; the reader turns frames into
 * queued events, and deliverEvents passes them to the signals on the message thread. Disconnect
 * raises currentLink, so events still queued for an earlier link are dropped at delivery.
 * lifecycleLock covers setting up and tearing down a link, socketLock the writing of a frame and
 * the change of descriptor, eventsLock the queue. The reader never closes the link itself: its
 * last act is to queue Closed, and the message thread then joins it.
 */
#include "lumara/osc/OscConnection.h"

#include "common/ThreadChecks.h"
#include "lumara/osc/OscPacket.h"
#include "platform/system/ThreadName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <system_error>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Osc {

namespace {

// Matches by prefix, so "/meters/1" is left out as well as "/meters". This affects the log alone;
// the messages are still sent and delivered.
bool isSkippedFamily(const juce::String& address)
{
    return address.startsWith("/diskStatus") || address.startsWith("/meters") || address.startsWith("/inputPresent");
}

// Which arguments of a message carry a secret that no log may show.
bool isSecretArgument(const juce::String& address, int index)
{
    if (address == "/wifiAPs/connect")
        return index == 1; // ssid, password
    // The text after the last slash: "/show/stream/2/stream_key" gives "stream_key". For the two
    // leaves tested below, every argument of the message counts as secret, whatever its index.
    const auto leaf = address.fromLastOccurrenceOf("/", false, false);
    if (leaf == "bridgeEncryptionKey")
        return true;
    return leaf == "stream_key" && address.startsWith("/show/stream/");
}

juce::String blobText(const juce::MemoryBlock& blob)
{
    const auto* bytes = static_cast<const char*>(blob.getData());
    const auto size = static_cast<int>(blob.getSize());
    if (size == 0)
        return {};
    if (juce::CharPointer_UTF8::isValidString(bytes, size))
        return juce::String::fromUTF8(bytes, size);
    // A decoder told the range would read past a sequence cut off at the
    // end; a terminated copy keeps it inside.
    const std::string copy(bytes, static_cast<std::size_t>(size));
    // The text ends at the first zero byte of the copy.
    return juce::String(juce::CharPointer_UTF8(copy.c_str()));
}

juce::String argumentText(const juce::OSCArgument& argument)
{
    if (argument.isInt32())
        return juce::String(argument.getInt32());
    if (argument.isFloat32())
        return juce::String(argument.getFloat32());
    if (argument.isString())
        return argument.getString();
    if (argument.isBlob())
        return blobText(argument.getBlob());
    return {}; // a colour shows as nothing
}

// The bytes are joined unsigned, so the shift by 24 cannot overflow a signed int. 00 01 00 00
// gives 256; FF FF FF FF gives -1, which Receive treats as a frame without a body.
std::int32_t readLittleEndian(const std::uint8_t* bytes)
{
    const auto value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8)
                       | (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(value);
}

// Shifting makes the result independent of the host's byte order: 256 is written as 00 01 00 00.
void writeLittleEndian(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A non-blocking TCP connection to host:port within timeoutMs of the clock,
// given up early once keepTrying says so; -1 on failure.
int openSocket(const juce::String& host, Clock& clock, int timeoutMs, const std::function<bool()>& keepTrying)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (host.isEmpty()
        || ::getaddrinfo(host.toRawUTF8(), std::to_string(TcpConnection::port).c_str(), &hints, &found) != 0)
        return -1;
    // Frees the address list on every return below.
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);

    // One deadline shared by all addresses, counted from the end of the name lookup. An address
    // that uses up the time leaves none for the next.
    const auto deadline = clock.nowMs() + timeoutMs;
    for (auto* address = found; address != nullptr; address = address->ai_next)
    {
        // Non-blocking, so connect returns at once with EINPROGRESS and the wait below can be
        // given up. Close-on-exec keeps the descriptor out of programs this process starts.
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                address->ai_protocol);
        if (fd < 0)
            continue;
        bool connected = ::connect(fd, address->ai_addr, address->ai_addrlen) == 0;
        if (!connected && errno == EINPROGRESS)
        {
            while (keepTrying() && clock.nowMs() < deadline)
            {
                pollfd wait { fd, POLLOUT, 0 };
                // At least 1, because poll takes a negative timeout as "wait without end" and the
                // deadline may pass between the loop's test and this line. The upper limit makes
                // keepTrying be asked again after each slice.
                const auto slice = std::clamp<std::int64_t>(deadline - clock.nowMs(), 1, TcpConnection::pollSliceMs);
                const int ready = ::poll(&wait, 1, static_cast<int>(slice));
                if (ready < 0 && errno != EINTR)
                    break;
                if (ready <= 0)
                    continue;
                // A writable socket means only that the attempt is over. SO_ERROR tells how it
                // ended, 0 being success.
                int error = 0;
                socklen_t length = sizeof(error);
                connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
                break;
            }
        }
        // Asked once more, so that a connection given up in the same moment is closed rather than
        // returned.
        if (connected && keepTrying())
        {
            // OSC messages are small and each wants to leave at once.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            return fd;
        }
        ::close(fd);
        if (!keepTrying() || clock.nowMs() >= deadline)
            break;
    }
    return -1;
}

} // namespace

void Logger::Log(const juce::String& text)
{
    if (sink == nullptr)
        return;
    const juce::Time now(logClock->wallMs());
    auto line = now.toString(false, true, true, false);
    line << "." << now.getMilliseconds() << ": " << text;
    sink->WriteLine(line);
}

// Writes the address and then the arguments, separated by spaces, with secrets masked: "[Send]
// /wifiAPs/connect Home ***".
void Logger::LogMessage(const juce::OSCMessage& message, bool sending)
{
    if (sink == nullptr)
        return; // the line would go nowhere
    const auto address = message.getAddressPattern().toString();
    if (isSkippedFamily(address))
        return;
    juce::String text(sending ? "[Send] " : "[Receive] ");
    text << address;
    for (int i = 0; i < message.size(); ++i)
        text << " " << (isSecretArgument(address, i) ? juce::String("***") : argumentText(message[i]));
    Log(text);
}

// Notes that a bundle passed, without the messages inside it.
void Logger::LogBundle(bool sending)
{
    Log(sending ? "[Send] [OSC Bundle]" : "[Receive] [OSC Bundle]");
}

// Received traffic is logged by slots on the connection's own signals, so an event dropped before
// delivery leaves no line. Sent traffic is logged by the send functions instead.
Connection::Connection(Clock& clock) : Logger(clock)
{
    logLinks.emplace_back(onMessage.connect([this](const juce::OSCMessage& message) { LogMessage(message, false); }));
    logLinks.emplace_back(onBundle.connect([this](const juce::OSCBundle&) { LogBundle(false); }));
    logLinks.emplace_back(onRawData.connect([this](const juce::MemoryBlock&) { Log("[Receive] FORMAT ERROR!"); }));
    logLinks.emplace_back(
        onError.connect([this](const juce::String& text) { Log("[Receive] INTERNAL ERROR! " + text); }));
}

TcpConnection::TcpConnection(Clock& c) : Connection(c), clock(c) {}

TcpConnection::~TcpConnection()
{
    // Joins the reader first, so it cannot post another delivery after the poster is cancelled. No
    // status is emitted from the destructor.
    Disconnect(-1, false);
    poster.cancel();
}

// Ends any earlier link, then blocks the caller until the socket is open, has failed or has timed
// out. True means the reader is running; the Connected status follows later from the message
// thread.
bool TcpConnection::Connect(const juce::String& host, bool keepAliveOff)
{
    Disconnect(-1, true);
    // Taken after the Disconnect above, so a difference from currentLink later on means that
    // another Disconnect has come since.
    const auto link = currentLink.load();
    noKeepAlive = keepAliveOff;

    // lifecycleLock is not held here, so a Disconnect from another thread can get through, raise
    // the number and end the wait.
    const int fd = openSocket(host, clock, connectTimeoutMs, [this, link] { return currentLink.load() == link; });
    if (fd < 0)
        return false;

    std::lock_guard<std::mutex> life(lifecycleLock);
    if (currentLink.load() != link)
    {
        ::close(fd); // a Disconnect came while it was connecting
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(socketLock);
        socketFd = fd;
    }
    // Disconnect left this set. It must be cleared before the thread starts, or run would leave
    // its loop at once.
    stopRequested = false;
    idleSinceMs = clock.nowMs();
    linkOpen = true;
    // Set here and not by the thread, so IsConnected does not depend on how soon the reader gets
    // to run.
    readerRunning = true;
    // Queued before the reader exists, so Connected comes ahead of the link's first message.
    queue({ EventType::Connected, {}, link });
    try
    {
        reader = std::thread([this, fd, link] { run(fd, link); });
    }
    catch (const std::system_error&)
    {
        // The thread could not be started: the state set above is taken back and the socket
        // closed, as if the connection had failed.
        readerRunning = false;
        linkOpen = false;
        currentLink.fetch_add(1); // drops the Connected event
        std::lock_guard<std::mutex> lock(socketLock);
        ::close(socketFd);
        socketFd = -1;
        return false;
    }
    return true;
}

// Ends the link in a fixed order: new number, stop flag, shutdown, join, close. It must not be
// called on the reader thread, which would then join itself. With notify set the status is emitted
// even if no link was open.
void TcpConnection::Disconnect(int, bool notify)
{
    {
        std::lock_guard<std::mutex> life(lifecycleLock);
        currentLink.fetch_add(1);
        stopRequested = true;
        linkOpen = false;
        // Wakes the reader's poll and any send waiting for room; the
        // descriptor stays valid until both are done with it.
        if (socketFd >= 0)
            ::shutdown(socketFd, SHUT_RDWR);
        if (reader.joinable())
            reader.join();
        {
            // Waits for a send in progress to leave sendFrame. The shutdown above is done without
            // this lock, because that send may be holding it while it waits for room.
            std::lock_guard<std::mutex> lock(socketLock);
            if (socketFd >= 0)
                ::close(socketFd);
            socketFd = -1;
        }
        std::lock_guard<std::mutex> lock(eventsLock);
        events.clear();
    }
    // Outside the locks, so a slot may call Connect or Disconnect again. It runs on the caller's
    // thread.
    if (notify)
        onStatus(Status::Disconnected);
}

bool TcpConnection::IsConnected() const
{
    // Turns false as soon as a send breaks the link or the reader ends, which can be before the
    // Disconnected status is delivered.
    return linkOpen.load() && readerRunning.load();
}

// True means that the whole frame was handed to the system, not that the peer has received it.
bool TcpConnection::Send(const juce::OSCMessage& message)
{
    return sendMessage(message, true);
}

bool TcpConnection::Send(const juce::OSCBundle& bundle)
{
    if (!sendingEnabled)
        return false;
    LogBundle(true);
    try
    {
        juce::MemoryOutputStream packet(256);
        if (!PacketWriter::WriteBundle(packet, bundle))
            return false;
        return sendFrame(packet.getData(), packet.getDataSize());
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool TcpConnection::SendUnframed(const juce::OSCMessage& message)
{
    return sendMessage(message, false);
}

bool TcpConnection::sendMessage(const juce::OSCMessage& message, bool withLength)
{
    if (!sendingEnabled)
        return false;
    // Logged before encoding and sending, so a line in the log does not prove that the message
    // left.
    LogMessage(message, true);
    try
    {
        juce::MemoryOutputStream packet(256);
        if (!PacketWriter::WriteMessage(packet, message))
            return false;
        return sendFrame(packet.getData(), packet.getDataSize(), withLength);
    }
    catch (const std::exception&)
    {
        return false; // out of memory while encoding
    }
}

// Holds socketLock for the whole frame, so frames from two threads cannot mix in the stream. A
// size of 0 with the length gives four zero bytes, the keep-alive.
bool TcpConnection::sendFrame(const void* packet, std::size_t size, bool withLength)
{
    // The receiving side reads the length as a signed 32-bit number.
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    std::uint8_t length[4];
    writeLittleEndian(length, static_cast<std::uint32_t>(size));
    const std::size_t lengthBytes = withLength ? sizeof(length) : 0;
    const auto* body = static_cast<const std::uint8_t*>(packet);

    std::lock_guard<std::mutex> lock(socketLock);
    if (socketFd < 0 || !linkOpen)
        return false;
    const auto total = size + lengthBytes;
    std::size_t offset = 0;
    auto lastProgressMs = clock.nowMs();
    // A write may take any part of the frame. With a 10-byte packet total is 14; after 6 bytes the
    // length is done, sent is 2 and the last 8 bytes remain.
    while (offset < total)
    {
        // The length and the packet leave together, without a copy.
        iovec parts[2];
        msghdr message {};
        message.msg_iov = parts;
        if (offset < lengthBytes)
            parts[message.msg_iovlen++] = { length + offset, lengthBytes - offset };
        if (const auto sent = offset > lengthBytes ? offset - lengthBytes : 0; sent < size)
            parts[message.msg_iovlen++] = { const_cast<std::uint8_t*>(body + sent), size - sent };
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process.
        const auto written = ::sendmsg(socketFd, &message, MSG_NOSIGNAL);
        if (written > 0)
        {
            offset += static_cast<std::size_t>(written);
            lastProgressMs = clock.nowMs();
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            // Counted from the last byte accepted, so a slow peer is kept as long as it goes on
            // taking data.
            if (stopRequested || clock.nowMs() - lastProgressMs >= stallTimeoutMs)
                break;
            pollfd wait { socketFd, POLLOUT, 0 };
            if (::poll(&wait, 1, pollSliceMs) < 0 && errno != EINTR)
                break;
            continue;
        }
        break;
    }
    if (offset == total)
        return true;
    // A frame cut short would have the peer read its rest as the next length.
    ::shutdown(socketFd, SHUT_RDWR);
    // The shutdown wakes the reader, which queues Closed; the message thread then does the rest of
    // the teardown.
    linkOpen = false;
    return false;
}

// The reader thread's loop. The descriptor stays valid throughout, because Disconnect closes it
// after joining this thread.
void TcpConnection::run(int fd, std::uint64_t link)
{
    platform::nameThisThread(readerThreadName);

    auto lastFrameMs = idleSinceMs;
    while (!stopRequested)
    {
        pollfd wait { fd, POLLIN, 0 };
        const int ready = ::poll(&wait, 1, pollSliceMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // A hang-up or socket error is not tested here; it goes on to Receive, where recv reports
        // it.
        if (ready < 0 || (ready > 0 && (wait.revents & POLLNVAL) != 0))
            break;
        if (ready == 0)
        {
            // Measures the time since the last incoming frame; sending does not count. The
            // keep-alive itself is sent by the message thread when it handles Idle.
            if (!noKeepAlive && clock.nowMs() - lastFrameMs >= keepAliveIdleMs)
            {
                queue({ EventType::Idle, {}, link });
                lastFrameMs = clock.nowMs();
            }
            continue;
        }
        const auto outcome = Receive(fd, link);
        // Queued for a socket error only. When the peer ends the stream, Closed alone brings the
        // status.
        if (outcome == ReadOutcome::failed)
            queue({ EventType::Disconnected, {}, link });
        if (outcome != ReadOutcome::complete)
            break;
        lastFrameMs = clock.nowMs();
    }
    // The peer learns of the end now, not when the message thread gets to it.
    ::shutdown(fd, SHUT_RDWR);
    linkOpen = false;
    readerRunning = false;
    queue({ EventType::Closed, {}, link });
}

// Reads one frame and queues what it holds. Complete tells run to go on reading; any other outcome
// ends the link.
TcpConnection::ReadOutcome TcpConnection::Receive(int fd, std::uint64_t link)
{
    auto lastProgressMs = clock.nowMs();
    std::uint8_t prefix[4];
    if (const auto outcome = readExactly(fd, prefix, sizeof(prefix), lastProgressMs); outcome != ReadOutcome::complete)
        return outcome;
    const auto size = readLittleEndian(prefix);
    if (size <= 0)
        return ReadOutcome::complete; // a keep-alive, or a length without a body
    // Tested before the buffer is allocated. The link ends because the start of the next frame
    // could be found only by reading through this body.
    if (size > maxPacketSize)
        return ReadOutcome::ended;

    try
    {
        // Filled completely before it is read: no need to clear it first.
        const auto length = static_cast<std::size_t>(size);
        const auto body = std::make_unique_for_overwrite<std::uint8_t[]>(length);
        if (const auto outcome = readExactly(fd, body.get(), length, lastProgressMs); outcome != ReadOutcome::complete)
            return outcome; // what came of the frame is dropped

        // The stream reads body in place without copying it, so body must outlive the parsing.
        juce::MemoryInputStream input(body.get(), length, false);
        auto result = PacketReader::ReadElement(input, length);
        if (auto* message = std::get_if<juce::OSCMessage>(&result))
            queue({ EventType::Message, std::move(*message), link });
        else if (auto* bundle = std::get_if<juce::OSCBundle>(&result))
            queue({ EventType::Bundle, std::move(*bundle), link });
        else
            queue({ EventType::RawData, juce::MemoryBlock(body.get(), length), link });
    }
    catch (const std::exception&)
    {
        // An exception leaving the reader thread would terminate the process.
        return ReadOutcome::ended; // no memory for the frame
    }
    return ReadOutcome::complete;
}

// Fills the buffer completely or says why not. lastProgressMs belongs to the caller, so the stall
// limit runs on from the length into the body instead of starting afresh.
TcpConnection::ReadOutcome TcpConnection::readExactly(int fd, std::uint8_t* into, std::size_t size,
                                                      std::int64_t& lastProgressMs)
{
    std::size_t offset = 0;
    while (offset < size)
    {
        if (stopRequested)
            return ReadOutcome::stopped;
        // Limits one read so that stopRequested is looked at between pieces: 150000 bytes take at
        // least three reads, of 65536, 65536 and 18928.
        const auto chunk = std::min<std::size_t>(size - offset, 65536);
        const auto got = ::recv(fd, into + offset, chunk, MSG_DONTWAIT);
        if (got > 0)
        {
            offset += static_cast<std::size_t>(got);
            lastProgressMs = clock.nowMs();
            continue;
        }
        // Zero bytes means that the peer has closed its side.
        if (got == 0)
            return ReadOutcome::ended;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return ReadOutcome::failed;
        if (clock.nowMs() - lastProgressMs >= stallTimeoutMs)
            return ReadOutcome::ended; // a frame that stops halfway is not waited for
        pollfd wait { fd, POLLIN, 0 };
        if (::poll(&wait, 1, pollSliceMs) < 0 && errno != EINTR)
            return ReadOutcome::failed;
    }
    return ReadOutcome::complete;
}

// Keeps at most one delivery posted, however many events arrive before it runs. The post is made
// after the lock is released, since deliverEvents takes the same lock.
void TcpConnection::queue(Event event)
{
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(eventsLock);
        events.push_back(std::move(event));
        if (!deliveryPosted)
            post = deliveryPosted = true;
    }
    if (post && !poster.post([this] { deliverEvents(); }))
    {
        std::lock_guard<std::mutex> lock(eventsLock);
        deliveryPosted = false; // no message loop: the next event tries again
    }
}

void TcpConnection::deliverEvents()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::vector<Event> batch;
    {
        std::lock_guard<std::mutex> lock(eventsLock);
        // Taking the whole queue lets the slots run without the lock, so the reader can go on
        // queueing. The flag is cleared under the same lock, so an event that misses this batch
        // posts a new delivery.
        batch.swap(events);
        deliveryPosted = false;
    }
    for (auto& event : batch)
    {
        // A slot, or another thread, may have closed the link meanwhile.
        if (event.link != currentLink.load())
            continue;
        switch (event.type)
        {
            case EventType::Connected: onStatus(Status::Connected); break;
            case EventType::Disconnected: onStatus(Status::Disconnected); break;
            case EventType::RawData: onRawData(std::get<juce::MemoryBlock>(event.payload)); break;
            case EventType::Message: onMessage(std::get<juce::OSCMessage>(event.payload)); break;
            case EventType::Bundle: onBundle(std::get<juce::OSCBundle>(event.payload)); break;
            case EventType::Idle:
            {
                if (IsConnected() && sendFrame(nullptr, 0)) // the zero-length frame
                    break;
                // The link is dead or the keep-alive could not be sent. Disconnect raises the link
                // number, so the rest of this link's events would be skipped anyway.
                Disconnect(-1, true);
                return;
            }
            // The join inside Disconnect is short, as Closed is the last thing the reader queues.
            case EventType::Closed: Disconnect(-1, true); return;
        }
    }
}

// Builds one message from the values in their order and sends it. An address that JUCE rejects
// throws, and then nothing is sent; the caller is not told of this or of a failed send.
void sendValues(Connection& connection, const juce::String& address, std::initializer_list<juce::var> values)
{
    try
    {
        juce::OSCMessage message { juce::OSCAddressPattern(address) };
        for (const auto& value : values)
            addOscArgument(message, value);
        connection.Send(message);
    }
    catch (const std::exception&)
    {
    }
}

} // namespace Osc
