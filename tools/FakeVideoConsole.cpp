/*
 * Plays a video console on a TCP port: a worker thread accepts peers, cuts their byte stream into
 * length-prefixed frames, decodes the OSC inside and logs it, while callers on other threads send,
 * wait and read the log. A frame is a little-endian 32-bit length and its body; length 0 is a
 * keep-alive. stateLock covers log, counters and requests to the worker, sendLock covers writes
 * and changes to the peer list, and the two are never held together. Requests are left in fields
 * and announced through an eventfd; each change of state is counted and wakes waitFor.
 */
#include "tools/FakeVideoConsole.h"

#include <osc/OscOutboundPacketStream.h>
#include <osc/OscReceivedElements.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

// The most the fake buffers for one frame; a longer length drops the peer.
constexpr std::int32_t maxFrameBytes = 256 * 1024 * 1024;
// Nesting beyond this is logged as an error instead of decoded.
constexpr int maxBundleDepth = 64;

// Rounds up to the next multiple of four, the alignment of OSC data: 5 gives 8, 8 stays 8.
std::size_t padded(std::size_t size)
{
    return (size + 3) & ~std::size_t(3);
}

std::size_t encodedSize(const FakeVideoConsole::Message& message)
{
    // The address needs a closing zero, the tag string a leading comma and a closing zero. "/a"
    // with one int32 takes padded(3) + padded(3) + 4 = 12 bytes.
    std::size_t size = padded(message.address.size() + 1) + padded(message.arguments.size() + 2);
    for (const auto& argument : message.arguments)
    {
        if (const auto* text = std::get_if<std::string>(&argument))
            size += padded(text->size() + 1);
        else if (const auto* blob = std::get_if<FakeVideoConsole::Blob>(&argument))
            size += 4 + padded(blob->bytes.size());
        else
            size += 4;
    }
    return size;
}

void writeMessage(osc::OutboundPacketStream& stream, const FakeVideoConsole::Message& message)
{
    static const std::uint8_t nothing = 0; // an empty blob still wants a pointer
    stream << osc::BeginMessage(message.address.c_str());
    for (const auto& argument : message.arguments)
    {
        if (const auto* i = std::get_if<std::int32_t>(&argument))
            stream << static_cast<osc::int32>(*i);
        else if (const auto* f = std::get_if<float>(&argument))
            stream << *f;
        else if (const auto* s = std::get_if<std::string>(&argument))
            stream << s->c_str();
        else if (const auto* b = std::get_if<FakeVideoConsole::Blob>(&argument))
            stream << osc::Blob(b->bytes.empty() ? &nothing : b->bytes.data(),
                                static_cast<osc::osc_bundle_element_size_t>(b->bytes.size()));
        else if (const auto* c = std::get_if<FakeVideoConsole::Colour>(&argument))
            stream << osc::RgbaColor(c->rgba);
    }
    stream << osc::EndMessage;
}

// Writes the fewest digits that read back as the same value in the argument's own type: the float
// 0.1 gives "0.1", not the longer digits it would show as a double.
template <typename Number>
std::string shortest(Number value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    return std::string(text, end);
}

// Pads to eight digits, so 255 gives "0x000000ff"; ten characters and the closing zero fit the
// buffer.
std::string hex32(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08x", value);
    return text;
}

// Gives each argument a text form and, where one makes sense, a number. The tag picks the
// accessor, because oscpack throws when the two do not match.
FakeVideoConsole::DecodedArgument decodeArgument(const osc::ReceivedMessageArgument& argument)
{
    FakeVideoConsole::DecodedArgument out;
    out.tag = argument.TypeTag();
    switch (out.tag)
    {
        case 'i':
            out.number = argument.AsInt32();
            out.text = std::to_string(argument.AsInt32());
            break;
        case 'h':
            out.number = static_cast<double>(argument.AsInt64());
            out.text = std::to_string(argument.AsInt64());
            break;
        case 'f':
            out.number = argument.AsFloat();
            out.text = shortest(argument.AsFloat());
            break;
        case 'd':
            out.number = argument.AsDouble();
            out.text = shortest(argument.AsDouble());
            break;
        case 's': out.text = argument.AsString(); break;
        case 'S': out.text = argument.AsSymbol(); break;
        case 'c':
            out.number = argument.AsChar();
            out.text = std::string(1, argument.AsChar());
            break;
        case 'r':
            out.number = argument.AsRgbaColor();
            out.text = hex32(argument.AsRgbaColor());
            break;
        case 'm':
            out.number = argument.AsMidiMessage();
            out.text = hex32(argument.AsMidiMessage());
            break;
        case 't':
            out.number = static_cast<double>(argument.AsTimeTag());
            out.text = std::to_string(argument.AsTimeTag());
            break;
        case 'b':
        {
            const void* data = nullptr;
            osc::osc_bundle_element_size_t size = 0;
            argument.AsBlob(data, size);
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            out.blob.assign(bytes, bytes + size);
            // The text holds the raw bytes of the blob, which need not be printable and may
            // include zeros; number is its size.
            out.text.assign(out.blob.begin(), out.blob.end());
            out.number = size;
            break;
        }
        case 'T':
            out.number = 1;
            out.text = "true";
            break;
        case 'F': out.text = "false"; break;
        case 'N': out.text = "nil"; break;
        case 'I': out.text = "infinitum"; break;
        default: out.text = std::string(1, out.tag); break; // '[' and ']'
    }
    return out;
}

// Appends one message to the frame. Depth is 0 for a message outside a bundle and otherwise the
// number of bundles around it.
void decodeMessage(const osc::ReceivedMessage& message, int depth, FakeVideoConsole::Frame& frame)
{
    FakeVideoConsole::DecodedMessage out;
    out.address = message.AddressPattern();
    out.tags.assign(message.TypeTags(), message.ArgumentCount());
    out.bundleDepth = depth;
    for (auto argument = message.ArgumentsBegin(); argument != message.ArgumentsEnd(); ++argument)
        out.arguments.push_back(decodeArgument(*argument));
    frame.messages.push_back(std::move(out));
}

// Walks the elements depth first, so messages of nested bundles keep their order on the wire.
// False means the nesting limit was hit; messages added before that are left for the caller to
// drop.
bool decodeBundle(const osc::ReceivedBundle& bundle, int depth, FakeVideoConsole::Frame& frame)
{
    // The outermost bundle has depth 1, so 64 levels are decoded and the 65th is refused, which
    // also bounds the recursion.
    if (depth > maxBundleDepth)
    {
        frame.error = "bundles nested too deep";
        return false;
    }
    for (auto element = bundle.ElementsBegin(); element != bundle.ElementsEnd(); ++element)
    {
        if (element->IsBundle())
        {
            if (!decodeBundle(osc::ReceivedBundle(*element), depth + 1, frame))
                return false;
        }
        else
            decodeMessage(osc::ReceivedMessage(*element), depth, frame);
    }
    return true;
}

// Fills messages from the body, or leaves them empty and sets error. Decoding is all or nothing:
// when the third message of a bundle is malformed, the first two are dropped as well. The body
// stays in either case.
void decodeFrame(FakeVideoConsole::Frame& frame)
{
    try
    {
        const osc::ReceivedPacket packet(reinterpret_cast<const char*>(frame.body.data()), frame.body.size());
        frame.isBundle = packet.IsBundle();
        if (!frame.isBundle)
            decodeMessage(osc::ReceivedMessage(packet), 0, frame);
        else if (!decodeBundle(osc::ReceivedBundle(packet), 1, frame))
            frame.messages.clear();
    }
    catch (const std::exception& e)
    {
        frame.messages.clear();
        frame.error = e.what();
    }
}

// Assembled unsigned to keep the shifts defined, then read as signed: 0C 00 00 00 gives 12, and
// four FF bytes give -1, which takeFrames rejects.
std::int32_t readLittleEndian(const std::uint8_t* bytes)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8)
                                     | (static_cast<std::uint32_t>(bytes[2]) << 16)
                                     | (static_cast<std::uint32_t>(bytes[3]) << 24));
}

sockaddr_in endpoint(const std::string& address, int port)
{
    sockaddr_in where {};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    return where;
}

// A connection from the fake to its own listener, made to sit in the queue;
// true once the handshake completed within waitMs.
bool queueFiller(const sockaddr_in& where, int waitMs, std::vector<int>& fillers)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Recorded before the connection is tried, so the destructor closes the socket whatever the
    // outcome.
    fillers.push_back(fd);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    // The kernel completes the handshake without an accept, so a writable socket means the queue
    // still had room; a timeout means it was full.
    pollfd wait { fd, POLLOUT, 0 };
    return ::poll(&wait, 1, waitMs) == 1 && (wait.revents & POLLOUT) != 0;
}

} // namespace

FakeVideoConsole::FakeVideoConsole(std::string address) : FakeVideoConsole(std::move(address), Options()) {}

// Binds, listens and starts the worker. If a socket, the eventfd, bind or listen fails, it returns
// early with no worker running, so no peer is ever accepted.
FakeVideoConsole::FakeVideoConsole(std::string address, Options o)
    : hostAddress(std::move(address)), options(o), clock(o.clock != nullptr ? *o.clock : systemClock())
{
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || wakeFd < 0)
    {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    // Set before listen, so the window a peer is offered is this small too.
    if (options.receiveBufferBytes > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &options.receiveBufferBytes, sizeof(options.receiveBufferBytes));
    const auto where = endpoint(hostAddress, options.oscPort);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) != 0
        || ::listen(fd, options.neverAccepts ? 0 : 128) != 0)
    {
        ::close(fd);
        return;
    }
    // Set before the worker starts, which reads it without a lock.
    listenFd = fd;
    // The queue holds what the kernel allows beyond backlog 0; once a filler
    // no longer gets through, every further handshake is dropped.
    if (options.neverAccepts)
        for (int i = 0; i < 8 && queueFiller(where, 200, fillers); ++i)
        {
        }
    worker = std::thread([this] { loop(); });
}

FakeVideoConsole::~FakeVideoConsole()
{
    {
        std::lock_guard<std::mutex> lock(stateLock);
        stopping = true;
    }
    // The worker polls without a timeout, so it sees stopping only when something wakes it.
    wake();
    if (worker.joinable())
        worker.join();
    // Descriptors are closed only after the join, as the worker may be polling or reading them
    // until then.
    for (const auto& peer : peers)
        ::close(peer.fd);
    for (const int fd : fillers)
        ::close(fd);
    if (listenFd >= 0)
        ::close(listenFd);
    if (wakeFd >= 0)
        ::close(wakeFd);
}

// Each round takes the requests under the lock, ends peers if asked, polls, then accepts and
// reads. Requests come first, so one made during a poll is served right after the wake.
void FakeVideoConsole::loop()
{
    while (true)
    {
        bool read = false;
        int end = 0;
        {
            std::lock_guard<std::mutex> lock(stateLock);
            if (stopping)
                return;
            read = reading;
            end = pendingEnd;
            pendingEnd = 0;
            // Acknowledged under the same lock that read the flag, so the poll list built below
            // already follows the setting setReading waits for.
            if (readingSeen != readingRequests)
            {
                readingSeen = readingRequests;
                changed();
            }
        }
        if (end != 0)
            for (const int fd : peerFds())
                endPeer(fd, end);

        // The worker alone changes peers, so it reads them without the lock.
        std::vector<pollfd> waits { { wakeFd, POLLIN, 0 } };
        // With the peer limit reached, the listener is left out of the poll; further connections
        // wait in the kernel's queue until a peer ends.
        if (!options.neverAccepts && peers.size() < std::size_t(std::max(1, options.peers)))
            waits.push_back({ listenFd, POLLIN, 0 });
        // While reading is off, a peer that closes goes unnoticed too, and it counts as connected
        // until reading resumes or it is ended from here.
        if (read)
            for (const auto& peer : peers)
                waits.push_back({ peer.fd, POLLIN, 0 });
        if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
            return;
        if ((waits[0].revents & POLLIN) != 0)
        {
            // One read resets the eventfd to zero, so several wakes since the last round cost a
            // single pass.
            std::uint64_t count = 0;
            [[maybe_unused]] const auto ignored = ::read(wakeFd, &count, sizeof(count));
        }
        for (std::size_t i = 1; i < waits.size(); ++i)
        {
            if (waits[i].revents == 0)
                continue;
            if (waits[i].fd == listenFd)
                acceptPeer();
            else if (stillReading())
                readPeer(waits[i].fd);
        }
    }
}

std::vector<int> FakeVideoConsole::peerFds() const
{
    std::vector<int> fds;
    for (const auto& peer : peers)
        fds.push_back(peer.fd);
    return fds;
}

// Reading may have stopped while the worker polled.
bool FakeVideoConsole::stillReading() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    return reading;
}

void FakeVideoConsole::acceptPeer()
{
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)); // split writes stay split on the wire
    {
        // Senders walk peers under this lock. The peer is listed before it is counted, so a caller
        // that has waited for hasPeer can send to it.
        std::lock_guard<std::mutex> lock(sendLock);
        peers.push_back({ fd, {} });
    }
    std::lock_guard<std::mutex> lock(stateLock);
    ++accepted;
    changed();
}

// Collects what has arrived, then cuts it into frames. Only the worker touches pending, so no lock
// is needed for it.
void FakeVideoConsole::readPeer(int fd)
{
    const auto peer = std::find_if(peers.begin(), peers.end(), [fd](const Peer& p) { return p.fd == fd; });
    if (peer == peers.end())
        return;
    auto& pending = peer->pending;
    std::uint8_t chunk[65536];
    // A bounded number of reads per wake, so requests are seen in between.
    for (int i = 0; i < 64; ++i)
    {
        const auto got = ::recv(fd, chunk, sizeof(chunk), 0);
        if (got > 0)
        {
            pending.insert(pending.end(), chunk, chunk + got);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            break;
        // Frames that arrived whole before the end are still logged. What remains goes to endPeer,
        // which counts it as a peer lost in mid-frame; after a bad length it is cleared, so that
        // does not count.
        if (!takeFrames(pending))
            pending.clear();
        endPeer(fd, 0); // closed by the peer, or reset
        return;
    }
    if (!takeFrames(pending))
    {
        pending.clear(); // the stream cannot be followed any further
        endPeer(fd, 0);
    }
}

// Cuts complete frames off the front and leaves an unfinished one for the next read. With a zero
// length, a length of 8 and its 8 bytes, then a length of 16 and only 3 bytes, it logs one
// keep-alive and one frame, erases 16 bytes and keeps 7. False means a length out of range; what
// came before it is logged all the same.
bool FakeVideoConsole::takeFrames(Bytes& pending)
{
    std::size_t offset = 0;
    bool bad = false;
    std::vector<Frame> taken;
    std::vector<std::int64_t> keepAlivesTaken;
    std::int32_t badLength = 0;
    while (pending.size() - offset >= 4)
    {
        const auto length = readLittleEndian(pending.data() + offset);
        if (length == 0)
        {
            keepAlivesTaken.push_back(clock.nowMs());
            offset += 4;
            continue;
        }
        if (length < 0 || length > maxFrameBytes)
        {
            bad = true;
            badLength = length;
            break;
        }
        const auto size = static_cast<std::size_t>(length);
        if (pending.size() - offset - 4 < size)
        {
            // Room for the whole frame is reserved once, so a large body arriving in pieces does
            // not reallocate again and again.
            pending.reserve(offset + 4 + size);
            break;
        }
        Frame frame;
        frame.body.assign(pending.begin() + static_cast<std::ptrdiff_t>(offset + 4),
                          pending.begin() + static_cast<std::ptrdiff_t>(offset + 4 + size));
        frame.atMs = clock.nowMs();
        // Decoded before stateLock is taken, so a large frame does not hold up callers reading the
        // log.
        decodeFrame(frame);
        taken.push_back(std::move(frame));
        offset += 4 + size;
    }
    // Erased once for the whole batch, as each erase shifts everything behind it.
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(offset));
    std::vector<DecodedMessage> read;
    MessageHook hook;
    {
        // Everything from one batch is logged under one lock with one notification, so a waiter
        // sees its frames, keep-alives and bad length together.
        std::lock_guard<std::mutex> lock(stateLock);
        hook = messageHook;
        for (auto& frame : taken)
        {
            messageTotal += frame.messages.size();
            // Copied for the hook before the frame is moved into the log.
            if (hook)
                read.insert(read.end(), frame.messages.begin(), frame.messages.end());
            frameLog.push_back(std::move(frame));
        }
        keepAliveLog.insert(keepAliveLog.end(), keepAlivesTaken.begin(), keepAlivesTaken.end());
        if (bad)
            badLengthLog.push_back(badLength);
        if (!taken.empty() || !keepAlivesTaken.empty() || bad)
            changed();
    }
    // Called on the worker with no lock held, so the hook may send or read the log. It gets the
    // messages of all frames in the batch in one call, after they were logged. It must not wait
    // for the worker itself, as closePeer does.
    if (hook && !read.empty())
        hook(read);
    return !bad;
}

// A batch that has already copied the old hook may still call it once after this returns.
void FakeVideoConsole::setMessageHook(MessageHook hook)
{
    std::lock_guard<std::mutex> lock(stateLock);
    messageHook = std::move(hook);
}

// Removes a peer and closes its socket: how 0 is a plain close, 1 an orderly close that first
// takes in unread input, 2 a reset. Does nothing if the peer is already gone.
void FakeVideoConsole::endPeer(int fd, int how)
{
    Bytes left;
    {
        // The close and the removal share the lock with the senders, so none of them writes to a
        // descriptor number the system may have given to another socket.
        std::lock_guard<std::mutex> lock(sendLock);
        const auto peer = std::find_if(peers.begin(), peers.end(), [fd](const Peer& p) { return p.fd == fd; });
        if (peer == peers.end())
            return;
        left = std::move(peer->pending);
        if (how == 2)
        {
            // Lingering for zero seconds makes close discard unsent data and send a reset.
            const linger reset { 1, 0 };
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
        }
        else if (how == 1)
        {
            // Unread input would turn the close into a reset: take it first.
            ::shutdown(fd, SHUT_WR);
            std::uint8_t chunk[65536];
            for (int i = 0; i < 1024; ++i)
            {
                const auto got = ::recv(fd, chunk, sizeof(chunk), 0);
                if (got <= 0)
                    break;
                // Appended to the pending bytes, so a frame split between the two is whole again.
                left.insert(left.end(), chunk, chunk + got);
            }
        }
        ::close(fd);
        peers.erase(peer);
    }
    // Runs after sendLock is released because the hook may send. A bad length clears the rest, so
    // it is not counted as an unfinished frame.
    if (how == 1 && !takeFrames(left))
        left.clear();
    std::lock_guard<std::mutex> lock(stateLock);
    ++ended;
    if (!left.empty())
        ++endedMidFrame;
    changed();
}

// Adds one to the eventfd, which ends the worker's poll from whatever thread this is called on.
void FakeVideoConsole::wake()
{
    if (wakeFd < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(wakeFd, &one, sizeof(one));
}

// The caller must hold stateLock: waitFor compares changes under it and could otherwise miss a
// step.
void FakeVideoConsole::changed()
{
    ++changes;
    stateChanged.notify_all();
}

std::size_t FakeVideoConsole::peersAccepted() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    return accepted;
}

// Derived from the counters, because the peer list is not covered by stateLock.
bool FakeVideoConsole::hasPeer() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    return accepted > ended;
}

std::size_t FakeVideoConsole::peersEnded() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    return ended;
}

std::size_t FakeVideoConsole::peersEndedMidFrame() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    return endedMidFrame;
}

std::vector<FakeVideoConsole::Frame> FakeVideoConsole::frames() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    return frameLog;
}

// Includes frames that failed to decode; they are logged with an error and no messages.
std::size_t FakeVideoConsole::frameCount() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    return frameLog.size();
}

// Flattens the log in order of arrival; messageTotal is kept in step with it and gives the size to
// reserve.
std::vector<FakeVideoConsole::DecodedMessage> FakeVideoConsole::messages() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    std::vector<DecodedMessage> all;
    all.reserve(messageTotal);
    for (const auto& frame : frameLog)
        all.insert(all.end(), frame.messages.begin(), frame.messages.end());
    return all;
}

std::size_t FakeVideoConsole::messageCount() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    return messageTotal;
}

std::size_t FakeVideoConsole::keepAlives() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    return keepAliveLog.size();
}

std::vector<std::int64_t> FakeVideoConsole::keepAliveTimes() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    return keepAliveLog;
}

std::vector<std::int32_t> FakeVideoConsole::badLengths() const
{
    std::lock_guard<std::mutex> lock(stateLock);
    return badLengthLog;
}

// Empties the logs but leaves the peer counters. A frame still arriving is kept and logged once it
// is complete.
void FakeVideoConsole::clearLog()
{
    std::lock_guard<std::mutex> lock(stateLock);
    frameLog.clear();
    messageTotal = 0;
    keepAliveLog.clear();
    badLengthLog.clear();
    changed();
}

FakeVideoConsole::Bytes FakeVideoConsole::encode(const Message& message)
{
    // 64 bytes more than the computed size; running out of room would make oscpack throw and give
    // an empty result.
    std::vector<char> buffer(encodedSize(message) + 64);
    try
    {
        osc::OutboundPacketStream stream(buffer.data(), buffer.size());
        writeMessage(stream, message);
        const auto* data = reinterpret_cast<const std::uint8_t*>(stream.Data());
        return Bytes(data, data + stream.Size());
    }
    catch (const std::exception&)
    {
        return {}; // oscpack refused it (no room, or an address it does not take)
    }
}

FakeVideoConsole::Bytes FakeVideoConsole::encodeBundle(const std::vector<Message>& messages, std::uint64_t timeTag)
{
    // A bundle starts with 16 bytes, its 8-byte marker and the time tag, and each message adds a
    // 4-byte size.
    std::size_t size = 16 + 64;
    for (const auto& message : messages)
        size += 4 + encodedSize(message);
    std::vector<char> buffer(size);
    try
    {
        osc::OutboundPacketStream stream(buffer.data(), buffer.size());
        stream << osc::BeginBundle(timeTag);
        for (const auto& message : messages)
            writeMessage(stream, message);
        stream << osc::EndBundle;
        const auto* data = reinterpret_cast<const std::uint8_t*>(stream.Data());
        return Bytes(data, data + stream.Size());
    }
    catch (const std::exception&)
    {
        return {};
    }
}

// Lowest byte first: 300 gives 2C 01 00 00.
FakeVideoConsole::Bytes FakeVideoConsole::lengthPrefix(std::uint32_t n)
{
    return { static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
             static_cast<std::uint8_t>(n >> 24) };
}

FakeVideoConsole::Bytes FakeVideoConsole::frame(const Bytes& body)
{
    auto bytes = lengthPrefix(static_cast<std::uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

bool FakeVideoConsole::sendMessage(const Message& message)
{
    const auto body = encode(message);
    // An empty body means encoding failed; sent as a frame it would be a zero length, which reads
    // as a keep-alive.
    return !body.empty() && sendFrame(body);
}

bool FakeVideoConsole::sendBundle(const std::vector<Message>& messages, std::uint64_t timeTag)
{
    const auto body = encodeBundle(messages, timeTag);
    return !body.empty() && sendFrame(body);
}

bool FakeVideoConsole::sendFrame(const Bytes& body)
{
    const auto length = lengthPrefix(static_cast<std::uint32_t>(body.size()));
    // Held over both writes, so no other send comes between the length and its body.
    std::lock_guard<std::mutex> lock(sendLock);
    return writeAll(length.data(), length.size()) && writeAll(body.data(), body.size());
}

bool FakeVideoConsole::sendRaw(const Bytes& bytes)
{
    std::lock_guard<std::mutex> lock(sendLock);
    return writeAll(bytes.data(), bytes.size());
}

// Sends the pieces as given, without a length prefix, pausing between them but not before the
// first. The worker needs the same lock to accept or end a peer, so it waits until the last chunk
// is out.
bool FakeVideoConsole::sendChunks(const std::vector<Bytes>& chunks, int delayMs)
{
    // One lock for all, so no other send lands between the chunks.
    std::lock_guard<std::mutex> lock(sendLock);
    for (std::size_t i = 0; i < chunks.size(); ++i)
    {
        if (i > 0 && delayMs > 0)
            clock.sleepMs(delayMs);
        if (!writeAll(chunks[i].data(), chunks[i].size()))
            return false;
    }
    return true;
}

// Announces the full length but sends at most bodyBytes of the body: with 100 and 10, the prefix
// says 100 and 14 bytes go out in all. The receiver is left waiting for the rest.
bool FakeVideoConsole::sendStalledFrame(const Bytes& body, std::size_t bodyBytes)
{
    auto bytes = lengthPrefix(static_cast<std::uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(),
                 body.begin() + static_cast<std::ptrdiff_t>(std::min(bodyBytes, body.size())));
    return sendRaw(bytes);
}

// Sends to every connected peer; the caller must hold sendLock. False when there is no peer or
// when one of them did not get everything.
bool FakeVideoConsole::writeAll(const std::uint8_t* bytes, std::size_t size)
{
    bool all = !peers.empty();
    for (const auto& peer : peers)
        all = writeAllTo(peer.fd, bytes, size) && all;
    return all;
}

// Writes until all bytes are out, the peer fails or the time limit passes. The limit runs from the
// start and is checked when the socket's buffer is full. On false, part of the data may have been
// sent.
bool FakeVideoConsole::writeAllTo(int fd, const std::uint8_t* bytes, std::size_t size)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(sendTimeoutMs);
    std::size_t offset = 0;
    while (offset < size)
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
        // would end the process.
        const auto written = ::send(fd, bytes + offset, size - offset, MSG_NOSIGNAL);
        if (written > 0)
        {
            offset += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            // Waits for room in slices of 100 ms, so the deadline is looked at again even if the
            // peer never reads.
            pollfd wait { fd, POLLOUT, 0 };
            ::poll(&wait, 1, 100);
            continue;
        }
        return false;
    }
    return true;
}

bool FakeVideoConsole::closePeer(int timeoutMs)
{
    return askPeerEnd(1, timeoutMs);
}

bool FakeVideoConsole::resetPeer(int timeoutMs)
{
    return askPeerEnd(2, timeoutMs);
}

// Leaves the request for the worker, which ends all connected peers, and waits until none is left
// or the time is up.
bool FakeVideoConsole::askPeerEnd(int how, int timeoutMs)
{
    {
        std::lock_guard<std::mutex> lock(stateLock);
        // Without a peer no request is left behind, as it would end the next one to connect.
        if (accepted == ended)
            return true;
        pendingEnd = how;
    }
    wake();
    return waitFor([this] { return !hasPeer(); }, timeoutMs);
}

// Switches reading of peers on or off and waits, 5 seconds at most, until the worker has taken it
// up. Unread data then fills the receive buffer, and the peer's own sends stall.
void FakeVideoConsole::setReading(bool on)
{
    std::unique_lock<std::mutex> lock(stateLock);
    reading = on;
    // Requests are numbered, so each caller waits for its own or a later one, not for an earlier
    // acknowledgement.
    const auto request = ++readingRequests;
    changed();
    wake();
    // Once the worker has seen it, nothing sent after this call is read.
    stateChanged.wait_for(lock, std::chrono::seconds(5), [&] { return readingSeen >= request || stopping; });
}

// Checks the condition at once and again after each counted change, until it holds or the deadline
// passes. A condition that depends on something outside this object is not checked again until
// something here changes.
bool FakeVideoConsole::waitFor(const std::function<bool()>& condition, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(stateLock);
    while (true)
    {
        // Noted before the condition runs, so a change made while it runs ends the wait below at
        // once.
        const auto seen = changes;
        // Released because conditions call methods such as hasPeer, which take this lock
        // themselves.
        lock.unlock();
        const bool met = condition();
        lock.lock();
        if (met)
            return true;
        if (!stateChanged.wait_until(lock, deadline, [&] { return changes != seen; }))
            return false;
    }
}

FakeVideoConsole::Message FakeVideoConsole::wifiStatus(std::int32_t address, bool joining, const std::string& name,
                                                       int enabled)
{
    Message m { "/device/wifi/status", { address, 0, 0, 0, 0, std::int32_t(joining ? 1 : 0), name } };
    // A negative value leaves the last argument out, giving a status of seven arguments instead of
    // eight.
    if (enabled >= 0)
        m.arguments.emplace_back(std::int32_t(enabled));
    return m;
}

FakeVideoConsole::Message FakeVideoConsole::wiredStatus(std::int32_t address, std::int32_t netmask,
                                                        std::int32_t gateway)
{
    return { "/device/wired/status", { address, netmask, gateway } };
}

FakeVideoConsole::Message FakeVideoConsole::wifiNetwork(std::size_t index, const std::string& name, bool priority,
                                                        std::int32_t level, bool secured)
{
    // The index is part of the address: 2 gives "/wifiAPs/2", followed by the name and four
    // integers.
    return { "/wifiAPs/" + std::to_string(index),
             { name, std::int32_t(priority ? 1 : 0), level, std::int32_t(0), std::int32_t(secured ? 1 : 0) } };
}

// Packs the levels into one blob: four floats, a byte for mixTable, a 64-bit mask of the sources
// present, their floats, and a second mask. Without sources that makes 16 + 1 + 8 + 8 = 33 bytes.
// Source numbers must lie in 0 to 63 and be distinct, as each sets one bit.
FakeVideoConsole::Message FakeVideoConsole::meterValues(std::array<float, 4> overall, int mixTable,
                                                        const std::vector<SourceLevels>& sources)
{
    Bytes reply;
    const auto putFloat = [&](float f) {
        std::uint8_t b[4];
        std::memcpy(b, &f, 4); // little-endian on every machine the program runs on
        reply.insert(reply.end(), b, b + 4);
    };
    const auto putMask = [&](std::uint64_t m) {
        // Lowest byte first, in line with the floats.
        for (int i = 0; i < 8; ++i)
            reply.push_back(static_cast<std::uint8_t>(m >> (8 * i)));
    };
    for (float f : overall)
        putFloat(f);
    reply.push_back(std::uint8_t(mixTable));
    auto sorted = sources;
    // The floats carry no source number, so their order must follow the bits: sources 5 and 0 give
    // the mask 0x21, with the floats of 0 first.
    std::sort(sorted.begin(), sorted.end());
    std::uint64_t mask = 0;
    for (const auto& s : sorted)
        mask |= 1ull << s.first;
    putMask(mask);
    for (const auto& s : sorted)
        for (float f : s.second)
            putFloat(f);
    // An empty mask, so no further floats follow.
    putMask(0);
    return { "/meters/values", { Blob { std::move(reply) } } };
}

// The first part lands in the top byte: 1, 2, 3, 4 give 0x01020304. Each part must be 0 to 255,
// and from 128 on in the first the result is negative.
std::int32_t FakeVideoConsole::ipv4(int a, int b, int c, int d)
{
    return static_cast<std::int32_t>((std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8)
                                     | std::uint32_t(d));
}

} // namespace sim
