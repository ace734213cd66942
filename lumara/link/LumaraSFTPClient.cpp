#include "lumara/link/LumaraSFTPClient.h"

#include "audio/LameAudioFormat.h"
#include "common/ThreadChecks.h"
#include "lumara/link/LumaraSshKeys.h"
#include "platform/storage/Md5.h"
#include "platform/system/ThreadName.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex& accountMutex()
{
    static std::mutex m;
    return m;
}

std::function<juce::String()>& accountSource()
{
    static std::function<juce::String()> source;
    return source;
}

// Every libssh2 wait is cut into slices this long, so a stop is seen soon.
constexpr int pollSliceMs = 100;
// Data handed to libssh2_sftp_write at once: it sends it all as pipelined
// requests before the first acknowledgement, so a large window keeps the
// link busy. The buffer holds two windows so it is compacted rarely.
constexpr std::size_t writeWindowBytes = 4 * 1024 * 1024;
constexpr std::size_t transferBufferBytes = 2 * writeWindowBytes;
// What one libssh2_sftp_read may ask for (it reads ahead as far).
constexpr std::size_t readChunkBytes = 2 * 1024 * 1024;
// Folders below a removed folder that are followed.
constexpr int maxRemovedDepth = 8;

void initialiseLibssh2()
{
    static std::once_flag once;
    std::call_once(once, [] { libssh2_init(0); });
}

bool endsWith(const juce::String& text, const char* suffix)
{
    return text.endsWith(suffix);
}

juce::String parentOf(const juce::String& remotePath)
{
    const int slash = remotePath.lastIndexOfChar('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? juce::String("/") : remotePath.substring(0, slash);
}

juce::String lastPartOf(const juce::String& remotePath)
{
    return remotePath.substring(remotePath.lastIndexOfChar('/') + 1);
}

juce::String joined(const juce::String& folder, const juce::String& name)
{
    return folder.endsWithChar('/') ? folder + name : folder + "/" + name;
}

// What a picture file's own structure says, read without decoding it: PNG,
// GIF and JPEG (what JUCE's loaders read).
struct PictureLayout
{
    bool recognised = false; // one of the three
    bool complete = false;   // every chunk, block or segment inside the file, up to its end mark
    int width = 0, height = 0;
};

std::uint32_t be32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

PictureLayout pngLayout(const std::uint8_t* data, std::size_t size)
{
    PictureLayout layout;
    static const std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (size < 24 || std::memcmp(data, signature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return layout;
    layout.recognised = true;
    layout.width = static_cast<int>(std::min<std::uint32_t>(be32(data + 16), 0x7FFFFFFF));
    layout.height = static_cast<int>(std::min<std::uint32_t>(be32(data + 20), 0x7FFFFFFF));
    // JUCE's reader ignores a short read at the end of the file, and libpng
    // then loops on stale bytes: only a file whose chunks all lie inside it
    // goes there.
    std::size_t at = 8;
    while (at + 12 <= size)
    {
        const std::size_t length = be32(data + at);
        if (length > size - at - 12)
            return layout;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
        {
            layout.complete = true;
            return layout;
        }
        at += 12 + length;
    }
    return layout;
}

PictureLayout gifLayout(const std::uint8_t* data, std::size_t size)
{
    PictureLayout layout;
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return layout;
    layout.recognised = true;
    layout.width = data[6] | (data[7] << 8);
    layout.height = data[8] | (data[9] << 8);
    std::size_t at = 13;
    if ((data[10] & 0x80) != 0)
        at += 3u << ((data[10] & 7) + 1);
    const auto skipSubBlocks = [&]() {
        while (at < size)
        {
            const std::size_t length = data[at++];
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    while (at < size)
    {
        const auto kind = data[at++];
        if (kind == 0x3B)
        {
            layout.complete = true;
            return layout;
        }
        if (kind == 0x21)
        {
            ++at; // the extension's label
            if (!skipSubBlocks())
                return layout;
        }
        else if (kind == 0x2C)
        {
            if (at + 10 > size)
                return layout;
            const auto flags = data[at + 8];
            at += 9;
            if ((flags & 0x80) != 0)
                at += 3u << ((flags & 7) + 1);
            ++at; // the LZW code size
            if (!skipSubBlocks())
                return layout;
        }
        else
            return layout;
    }
    return layout;
}

PictureLayout jpegLayout(const std::uint8_t* data, std::size_t size)
{
    PictureLayout layout;
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return layout;
    layout.recognised = true;
    std::size_t at = 2;
    bool frame = false;
    // JUCE's source skips a segment's length before it checks the data left:
    // every segment up to the scan must lie inside the file.
    while (at + 4 <= size)
    {
        if (data[at] != 0xFF)
            return layout;
        const int type = data[at + 1];
        if (type == 0xFF)
        {
            ++at;
            continue;
        }
        const std::size_t length = (std::size_t(data[at + 2]) << 8) | data[at + 3];
        if (length < 2 || length > size - at - 2)
            return layout;
        if (type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC && length >= 7)
        {
            layout.height = (data[at + 5] << 8) | data[at + 6];
            layout.width = (data[at + 7] << 8) | data[at + 8];
            frame = true;
        }
        if (type == 0xDA)
        {
            // The scan runs to the end-of-image mark the file ends with.
            layout.complete = frame && data[size - 2] == 0xFF && data[size - 1] == 0xD9;
            return layout;
        }
        at += 2 + length;
    }
    return layout;
}

PictureLayout pictureLayout(const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const std::uint8_t*>(bytes.getData());
    for (auto* read : { pngLayout, gifLayout, jpegLayout })
        if (const auto layout = read(data, bytes.getSize()); layout.recognised)
            return layout;
    return {};
}

// Every block libssh2 takes for one session, so that what it keeps after a
// failure goes with the session: libssh2 1.10 frees neither an open file's
// pending writes nor the handle when the connection died under it.
class SessionArena
{
public:
    SessionArena() = default;
    SessionArena(const SessionArena&) = delete;
    SessionArena& operator=(const SessionArena&) = delete;
    ~SessionArena() { releaseAll(); }

    static LIBSSH2_ALLOC_FUNC(allocate) { return static_cast<SessionArena*>(*abstract)->take(count); }
    static LIBSSH2_REALLOC_FUNC(reallocate)
    {
        auto* arena = static_cast<SessionArena*>(*abstract);
        if (ptr == nullptr)
            return arena->take(count);
        auto* block = static_cast<Header*>(ptr) - 1;
        unlink(block);
        auto* moved = static_cast<Header*>(std::realloc(block, sizeof(Header) + count));
        if (moved == nullptr)
        {
            arena->link(block);
            return nullptr;
        }
        arena->link(moved);
        return moved + 1;
    }
    static LIBSSH2_FREE_FUNC(release)
    {
        (void) abstract;
        if (ptr == nullptr)
            return;
        auto* block = static_cast<Header*>(ptr) - 1;
        unlink(block);
        std::free(block);
    }

    // Once the session is freed: what libssh2 left behind.
    void releaseAll()
    {
        while (head.next != &head)
        {
            auto* block = head.next;
            unlink(block);
            std::free(block);
        }
    }

private:
    struct alignas(alignof(std::max_align_t)) Header
    {
        Header* prev;
        Header* next;
    };

    void* take(std::size_t count)
    {
        auto* block = static_cast<Header*>(std::malloc(sizeof(Header) + count));
        if (block == nullptr)
            return nullptr;
        link(block);
        return block + 1;
    }
    void link(Header* block)
    {
        block->prev = &head;
        block->next = head.next;
        head.next->prev = block;
        head.next = block;
    }
    static void unlink(Header* block)
    {
        block->prev->next = block->next;
        block->next->prev = block->prev;
    }

    Header head { &head, &head };
};

struct Fd
{
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int f = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = f;
    }
};

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void LumaraSftpAccount::setSource(std::function<juce::String()> source)
{
    std::lock_guard<std::mutex> lock(accountMutex());
    accountSource() = std::move(source);
}

juce::String LumaraSftpAccount::name()
{
    std::lock_guard<std::mutex> lock(accountMutex());
    return accountSource() ? accountSource()() : juce::String();
}

// --- the worker ----------------------------------------------------------------

// Everything the "Lumara SFTP" thread does. The state above `thread` is
// shared under `mutex`; the connection and the buffer are the thread's own.
class LumaraSFTPClient::Worker
{
public:
    struct Config
    {
        juce::String host, serial, user, account, uploadFolder, mediaFolder;

        bool sameLogin(const Config& o) const
        {
            return host == o.host && serial == o.serial && user == o.user && account == o.account;
        }
    };

    Worker(LumaraSFTPClient& c, Clock& k, const juce::File& keyFolder, int p)
        : owner(c), clock(k), keys(keyFolder), port(p)
    {
    }

    ~Worker() { stop(); }

    void start()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (thread.joinable() || stopping)
            return;
        initialiseLibssh2();
        thread = std::thread([this] {
            platform::nameThisThread("Lumara SFTP");
            run();
        });
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            stopFlag = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    template <typename F>
    void configure(F&& change)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            change(config);
        }
        wake.notify_all();
    }

    Config currentConfig() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return config;
    }

    void setEnabled(bool on)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            enabledFlag = on;
            if (on)
                listingWanted = true;
        }
        wake.notify_all();
    }

    bool enabled() const { return enabledFlag.load(); }

    // Newest last; the last one runs first.
    void push(std::vector<Task> tasks)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto& t : tasks)
                queue.push_back(std::move(t));
        }
        wake.notify_all();
    }

    bool queueEmpty() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return queue.empty();
    }

    void flush()
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.clear();
    }

    void requestListing()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            listingWanted = true;
        }
        wake.notify_all();
    }

private:
    void run();
    void runTask(Task task, const juce::String& connectError);
    void runListing(const Config& c);
    juce::String runStep(const Task& task);

    // --- the connection ---
    juce::String connect(const Config& c);
    // The session for c: the open one when it was made for c's login.
    juce::String ensureConnection(const Config& c);
    juce::String openSocket(const juce::String& hostText);
    void closeConnection();
    bool connected() const { return sftp != nullptr; }

    juce::String stopText() const
    {
        return stopFlag ? juce::String("The client was closed.")
                        : juce::String("The transfer stopped: the console is no longer on line.");
    }
    bool halted() const { return stopFlag.load() || !enabledFlag.load(); }

    // Waits for the socket as libssh2 asks, at most one slice; the reason
    // to give up when the client halts or nothing came since sinceMs.
    juce::String waitSocket(std::int64_t sinceMs);
    // Calls f until it stops answering EAGAIN; its last answer, and in why
    // the reason when the wait gave up first.
    template <typename F>
    int drive(F&& f, juce::String& why)
    {
        const auto since = clock.nowMs();
        for (;;)
        {
            const int rc = f();
            if (rc != LIBSSH2_ERROR_EAGAIN)
                return rc;
            why = waitSocket(since);
            if (why.isNotEmpty())
                return rc;
        }
    }
    juce::String sessionError(const juce::String& what, int rc) const;

    // --- the remote operations ---
    struct Entry
    {
        std::string name;
        unsigned long permissions = 0;
        bool hasPermissions = false;
        bool isFile() const { return hasPermissions && LIBSSH2_SFTP_S_ISREG(permissions); }
        bool isFolder() const { return hasPermissions && LIBSSH2_SFTP_S_ISDIR(permissions); }
    };
    juce::String openHandle(const juce::String& path, unsigned long flags, long mode, int type,
                            LIBSSH2_SFTP_HANDLE*& handle, const juce::String& what);
    juce::String closeHandle(LIBSSH2_SFTP_HANDLE* handle, const juce::String& what);
    // The folder's entries with safe names; missing set (and no error) when
    // there is no such folder and that is allowed.
    juce::String readFolder(const juce::String& folder, std::vector<Entry>& out, bool* missing = nullptr);
    juce::String listItems(const juce::String& folder, std::vector<Item>& out);
    juce::String upload(const Task& t);
    juce::String download(const Task& t);
    juce::String removeFile(const juce::String& path, const juce::String& what);
    juce::String renameFile(const Task& t);
    juce::String createFolder(const juce::String& path);
    juce::String removeTree(const juce::String& path, int depth, bool top);
    juce::String clearShows();
    juce::String lookUpLogo(const Task& t);

    // --- reports to the message thread ---
    void postStarted(const Task& t);
    void postProgress(float value, bool force);
    void postDone(const Task& t);
    void failTask(const Task& t, const juce::String& why);
    void postMessage(const juce::String& why);

    LumaraSFTPClient& owner;
    Clock& clock;
    LumaraSshKeys keys;
    const int port;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::vector<Task> queue;
    Config config;
    bool listingWanted = false;
    bool stopping = false;
    std::atomic<bool> stopFlag { false };
    std::atomic<bool> enabledFlag { false };
    std::thread thread;

    // The thread's own.
    int socketFd = -1;
    SessionArena arena; // outlives the session
    LIBSSH2_SESSION* session = nullptr;
    LIBSSH2_SFTP* sftp = nullptr;
    Config connectedWith;
    std::vector<char> buffer;
    std::int64_t lastProgressMs = 0;
    float lastProgress = -1.0f;
};

void LumaraSFTPClient::Worker::run()
{
    for (;;)
    {
        bool taskWaits = false;
        Config c;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty() || (listingWanted && enabledFlag); });
            if (stopping)
                break;
            c = config;
            taskWaits = !queue.empty();
            if (!taskWaits)
                listingWanted = false;
        }
        if (!taskWaits)
            runListing(c);
        else
        {
            // Connected first, then the newest task is taken: tasks queued
            // together meanwhile run newest first.
            juce::String why;
            if (enabledFlag)
                why = ensureConnection(c);
            Task task;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty())
                    continue; // flushed meanwhile
                task = std::move(queue.back());
                queue.pop_back();
            }
            runTask(std::move(task), why);
        }

        // Idle: the session goes until there is work again.
        bool idle = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            idle = queue.empty() && !(listingWanted && enabledFlag);
        }
        if (idle || !enabledFlag)
            closeConnection();
    }
    closeConnection();
}

juce::String LumaraSFTPClient::Worker::ensureConnection(const Config& c)
{
    if (connected() && !connectedWith.sameLogin(c))
        closeConnection();
    return connected() ? juce::String() : connect(c);
}

void LumaraSFTPClient::Worker::runTask(Task task, const juce::String& connectError)
{
    if (!enabledFlag)
    {
        failTask(task, "The console is not on line.");
        return;
    }
    // A logo download is reported as one only once its file is known.
    if (task.type != logoDownloadTask)
        postStarted(task);

    juce::String why = connectError;
    if (why.isEmpty() && !connected())
        why = "The console is not connected.";
    if (why.isEmpty() && task.type == logoDownloadTask)
    {
        why = lookUpLogo(task);
        if (why.isEmpty())
        {
            task.type = downloadTask;
            postStarted(task);
        }
    }
    if (why.isEmpty())
        why = runStep(task);

    {
        std::lock_guard<std::mutex> lock(mutex);
        listingWanted = true; // the folders may have changed, also by a failed task
    }
    if (why.isEmpty())
    {
        postDone(task);
        return;
    }
    // A failed step may leave the session half way through a request.
    closeConnection();
    failTask(task, why);
}

juce::String LumaraSFTPClient::Worker::runStep(const Task& task)
{
    switch (task.type)
    {
        case downloadTask: return download(task);
        case uploadTask: return upload(task);
        case deleteTask: return removeFile(task.remotePath, "delete");
        case renameTask: return renameFile(task);
        case createFolderTask: return createFolder(task.remotePath);
        case removeFolderTask: return removeTree(task.remotePath, 0, true);
        case clearShowsTask: return clearShows();
        default: return "The task type " + juce::String(task.type) + " is not known to the file service.";
    }
}

void LumaraSFTPClient::Worker::runListing(const Config& c)
{
    if (!enabledFlag || (c.mediaFolder.isEmpty() && c.uploadFolder.isEmpty()))
        return;
    if (const auto why = ensureConnection(c); why.isNotEmpty())
    {
        if (!halted())
            postMessage(why);
        return;
    }

    const auto listOne = [this](const juce::String& folder, bool media) {
        std::vector<Item> list;
        const auto error = listItems(folder, list);
        if (error.isNotEmpty() && halted())
            return false;
        if (error.isNotEmpty())
        {
            // The listing is empty then: what it held may be gone. The
            // session may be half way through a request: it goes.
            list.clear();
            closeConnection();
            postMessage(error);
        }
        auto* client = &owner;
        owner.poster.post([client, folder, media, list = std::move(list)]() mutable {
            // A folder changed since is listed anew; this one is stale.
            if (media)
            {
                if (client->mediaFolder.get() != folder)
                    return;
                client->items = std::move(list);
            }
            else
            {
                if (client->worker->currentConfig().uploadFolder != folder)
                    return;
                client->uploadFolderItems = std::move(list);
            }
            client->listChanged();
        });
        return true;
    };
    if (c.mediaFolder.isNotEmpty() && !listOne(c.mediaFolder, true))
        return;
    if (c.uploadFolder.isNotEmpty() && ensureConnection(c).isEmpty())
        listOne(c.uploadFolder, false);
}

// --- the connection ---

juce::String LumaraSFTPClient::Worker::waitSocket(std::int64_t sinceMs)
{
    if (halted())
        return stopText();
    if (clock.nowMs() - sinceMs >= peerTimeoutMs)
        return "The console did not answer for " + juce::String(peerTimeoutMs / 1000) + " seconds.";
    pollfd p { socketFd, 0, 0 };
    const int directions = session != nullptr ? libssh2_session_block_directions(session) : 0;
    if ((directions & LIBSSH2_SESSION_BLOCK_INBOUND) != 0)
        p.events |= POLLIN;
    if ((directions & LIBSSH2_SESSION_BLOCK_OUTBOUND) != 0)
        p.events |= POLLOUT;
    if (p.events == 0)
        p.events = POLLIN;
    ::poll(&p, 1, pollSliceMs);
    return {};
}

juce::String LumaraSFTPClient::Worker::openSocket(const juce::String& hostText)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Numeric only: a name lookup could block beyond every time-out.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(hostText.toRawUTF8(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr)
        return "The console's address \"" + hostText + "\" is not a numeric IP address.";
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        ::freeaddrinfo(found);
        return "No socket for the console: " + juce::String(std::strerror(errno));
    }
    socketFd = fd;
    const int rc = ::connect(fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    const auto where = hostText + ":" + juce::String(port);
    if (rc != 0 && errno != EINPROGRESS)
        return "The console at " + where + " cannot be reached: " + juce::String(std::strerror(errno));
    if (rc != 0)
    {
        const auto since = clock.nowMs();
        for (;;)
        {
            if (halted())
                return stopText();
            if (clock.nowMs() - since >= peerTimeoutMs)
                return "The console at " + where + " did not answer.";
            pollfd p { fd, POLLOUT, 0 };
            if (::poll(&p, 1, pollSliceMs) > 0)
                break;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return "The console at " + where + " cannot be reached: " + juce::String(std::strerror(error));
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return {};
}

juce::String LumaraSFTPClient::Worker::sessionError(const juce::String& what, int rc) const
{
    if (rc == LIBSSH2_ERROR_SFTP_PROTOCOL && sftp != nullptr)
    {
        const auto code = libssh2_sftp_last_error(sftp);
        const char* text = nullptr;
        switch (code)
        {
            case LIBSSH2_FX_NO_SUCH_FILE:
            case LIBSSH2_FX_NO_SUCH_PATH: text = "no such file or folder"; break;
            case LIBSSH2_FX_PERMISSION_DENIED:
            case LIBSSH2_FX_WRITE_PROTECT: text = "permission denied"; break;
            case LIBSSH2_FX_NO_SPACE_ON_FILESYSTEM:
            case LIBSSH2_FX_QUOTA_EXCEEDED: text = "the console's disk is full"; break;
            case LIBSSH2_FX_FILE_ALREADY_EXISTS: text = "the name is taken"; break;
            case LIBSSH2_FX_DIR_NOT_EMPTY: text = "the folder is not empty"; break;
            case LIBSSH2_FX_NOT_A_DIRECTORY: text = "not a folder"; break;
            case LIBSSH2_FX_FAILURE: text = "the console refused it"; break;
            default: break;
        }
        return what + ": " + (text != nullptr ? juce::String(text) : "SFTP status " + juce::String((int) code)) + ".";
    }
    char* message = nullptr;
    int length = 0;
    if (session != nullptr)
        libssh2_session_last_error(session, &message, &length, 0);
    const auto detail = message != nullptr && length > 0 ? juce::String::fromUTF8(message, length) : juce::String(rc);
    return what + ": the connection failed (" + detail + ").";
}

juce::String LumaraSFTPClient::Worker::connect(const Config& c)
{
    closeConnection();
    if (c.host.isEmpty())
        return "The console's address is not known.";
    const auto login = c.user.isNotEmpty() ? c.user : c.account;
    if (login.isEmpty())
        return "No account name for the console's file service is set (the setting \"LumaraSftpAccount\").";
    if (!LumaraSshKeys::isUsableSerial(c.serial))
        return "The console's serial number is not known, so its host key cannot be checked.";
    auto identity = keys.loadOrCreate();
    if (!identity.ok())
        return identity.error;

    if (auto why = openSocket(c.host); why.isNotEmpty())
    {
        closeConnection();
        return why;
    }
    const auto where = c.host + ":" + juce::String(port);
    session = libssh2_session_init_ex(&SessionArena::allocate, &SessionArena::release, &SessionArena::reallocate,
                                      &arena);
    if (session == nullptr)
    {
        closeConnection();
        return "No SSH session could be made.";
    }
    libssh2_session_set_blocking(session, 0);
    libssh2_session_flag(session, LIBSSH2_FLAG_COMPRESS, 0);

    juce::String why;
    int rc = drive([this] { return libssh2_session_handshake(session, socketFd); }, why);
    if (why.isEmpty() && rc != 0)
        why = sessionError("The console at " + where + " did not start an SSH session", rc);
    if (why.isEmpty())
    {
        const char* hash = libssh2_hostkey_hash(session, LIBSSH2_HOSTKEY_HASH_SHA256);
        LumaraSshKeys::Sha256 digest {};
        if (hash == nullptr)
            why = "The console at " + where + " sent no host key.";
        else
        {
            std::memcpy(digest.data(), hash, digest.size());
            // Checked before the login, so a console that is not the pinned
            // one never sees our key.
            const auto check = keys.checkHostKey(c.serial, digest);
            if (check.status != LumaraSshKeys::HostKeyStatus::pinnedNow
                && check.status != LumaraSshKeys::HostKeyStatus::matches)
                why = check.error;
        }
    }
    if (why.isEmpty())
    {
        const auto name = login.toStdString();
        const auto& pem = identity.privateKeyPem.text();
        rc = drive(
            [&] {
                return libssh2_userauth_publickey_frommemory(session, name.data(), name.size(), nullptr, 0, pem.data(),
                                                             pem.size(), nullptr);
            },
            why);
        if (why.isEmpty() && rc != 0)
            why = "The console at " + where + " refused the login of \"" + login + "\" with this installation's key.";
    }
    identity = LumaraSshKeys::Identity(); // wiped
    if (why.isEmpty())
    {
        rc = drive(
            [this] {
                sftp = libssh2_sftp_init(session);
                return sftp != nullptr ? 0 : libssh2_session_last_errno(session);
            },
            why);
        if (why.isEmpty() && sftp == nullptr)
            why = sessionError("The console at " + where + " offers no file service", rc);
    }
    if (why.isNotEmpty())
    {
        closeConnection();
        return why;
    }
    connectedWith = c;
    return {};
}

void LumaraSFTPClient::Worker::closeConnection()
{
    // The socket goes first: libssh2's farewells then fail at once instead of
    // waiting for a console that may be gone, and what they hold is freed.
    if (socketFd >= 0)
        ::shutdown(socketFd, SHUT_RDWR);
    if (sftp != nullptr)
    {
        for (int i = 0; i < 10 && libssh2_sftp_shutdown(sftp) == LIBSSH2_ERROR_EAGAIN; ++i)
        {
        }
        sftp = nullptr;
    }
    if (session != nullptr)
    {
        for (int i = 0; i < 10 && libssh2_session_free(session) == LIBSSH2_ERROR_EAGAIN; ++i)
        {
        }
        session = nullptr;
    }
    arena.releaseAll();
    if (socketFd >= 0)
        ::close(socketFd);
    socketFd = -1;
}

// --- the remote operations ---

juce::String LumaraSFTPClient::Worker::openHandle(const juce::String& path, unsigned long flags, long mode, int type,
                                                  LIBSSH2_SFTP_HANDLE*& handle, const juce::String& what)
{
    const auto p = path.toStdString();
    juce::String why;
    const int rc = drive(
        [&] {
            handle = libssh2_sftp_open_ex(sftp, p.data(), static_cast<unsigned int>(p.size()), flags, mode, type);
            return handle != nullptr ? 0 : libssh2_session_last_errno(session);
        },
        why);
    if (why.isEmpty() && handle == nullptr)
        why = sessionError(what, rc);
    return why;
}

juce::String LumaraSFTPClient::Worker::closeHandle(LIBSSH2_SFTP_HANDLE* handle, const juce::String& what)
{
    juce::String why;
    const int rc = drive([&] { return libssh2_sftp_close_handle(handle); }, why);
    if (why.isEmpty() && rc != 0)
        why = sessionError(what, rc);
    return why;
}

juce::String LumaraSFTPClient::Worker::readFolder(const juce::String& folder, std::vector<Entry>& out, bool* missing)
{
    out.clear();
    const auto what = "The folder " + folder + " cannot be listed";
    LIBSSH2_SFTP_HANDLE* handle = nullptr;
    if (auto why = openHandle(folder, 0, 0, LIBSSH2_SFTP_OPENDIR, handle, what); why.isNotEmpty())
    {
        if (missing != nullptr && handle == nullptr && sftp != nullptr
            && libssh2_sftp_last_error(sftp) == LIBSSH2_FX_NO_SUCH_FILE && !halted())
        {
            *missing = true;
            return {};
        }
        return why;
    }
    std::size_t read = 0;
    juce::String why;
    for (;;)
    {
        char name[1024];
        LIBSSH2_SFTP_ATTRIBUTES attributes {};
        const int rc = drive(
            [&] { return libssh2_sftp_readdir_ex(handle, name, sizeof name, nullptr, 0, &attributes); }, why);
        if (why.isNotEmpty())
            return why; // the session is dropped: the handle goes with it
        // A name longer than any file system holds ends the listing: what
        // came before it stays.
        if (rc == 0 || rc == LIBSSH2_ERROR_BUFFER_TOO_SMALL)
            break;
        if (rc < 0)
            return sessionError(what, rc);
        if (++read > maxReadEntries)
            break;
        const std::string_view entry(name, static_cast<std::size_t>(rc));
        if (!isSafeRemoteName(entry) || entry == ".")
            continue;
        Entry e;
        e.name = std::string(entry);
        e.hasPermissions = (attributes.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS) != 0;
        e.permissions = attributes.permissions;
        out.push_back(std::move(e));
        if (out.size() >= maxListedItems)
            break;
    }
    return closeHandle(handle, what);
}

juce::String LumaraSFTPClient::Worker::listItems(const juce::String& folder, std::vector<Item>& out)
{
    std::vector<Entry> entries;
    if (auto why = readFolder(folder, entries); why.isNotEmpty())
        return why;
    out.clear();
    for (const auto& e : entries)
        if (e.isFile())
            out.push_back(itemOf(juce::String::fromUTF8(e.name.data(), static_cast<int>(e.name.size()))));
    return {};
}

juce::String LumaraSFTPClient::Worker::upload(const Task& t)
{
    const auto what = "Uploading " + t.localPath + " to " + t.remotePath + " failed";
    Fd local(::open(t.localPath.toRawUTF8(), O_RDONLY | O_CLOEXEC));
    struct stat st = {};
    if (local.fd < 0 || ::fstat(local.fd, &st) != 0)
        return what + ": " + juce::String(std::strerror(errno)) + ".";
    if (!S_ISREG(st.st_mode))
        return what + ": it is not a file.";
    const auto total = static_cast<std::uint64_t>(st.st_size);
    const bool checked = t.expectedMd5.isNotEmpty();
    if (checked && (t.expectedMd5.length() != 32 || !t.expectedMd5.containsOnly("0123456789abcdef")))
        return what + ": the expected MD5 \"" + t.expectedMd5 + "\" is not 32 lower-case hexadecimal digits.";
    // The bytes are hashed as they enter the send buffer, each once: what
    // the console gets is what is checked, whatever the file holds by then.
    std::optional<crypto::Md5Hasher> hasher;
    if (checked)
        hasher.emplace();

    LIBSSH2_SFTP_HANDLE* handle = nullptr;
    if (auto why = openHandle(t.remotePath, LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC, 0644,
                              LIBSSH2_SFTP_OPENFILE, handle, what);
        why.isNotEmpty())
        return why;

    buffer.resize(transferBufferBytes);
    // [start, end) is what libssh2 has not had acknowledged yet: it is handed
    // over again on each call, with new data behind it.
    std::size_t start = 0, end = 0;
    std::uint64_t acknowledged = 0, readBytes = 0;
    bool endOfFile = false;
    auto since = clock.nowMs();
    for (;;)
    {
        if (halted())
            return what + ": " + stopText();
        if (!endOfFile && end - start < writeWindowBytes)
        {
            if (end + (writeWindowBytes - (end - start)) > buffer.size())
            {
                std::memmove(buffer.data(), buffer.data() + start, end - start);
                end -= start;
                start = 0;
            }
            const std::size_t room = writeWindowBytes - (end - start);
            const ssize_t n = ::read(local.fd, buffer.data() + end, room);
            if (n < 0 && errno != EINTR)
                return what + ": " + juce::String(std::strerror(errno)) + ".";
            if (n == 0)
                endOfFile = true;
            if (n > 0)
            {
                if (hasher)
                    hasher->update(buffer.data() + end, static_cast<std::size_t>(n));
                end += static_cast<std::size_t>(n);
                readBytes += static_cast<std::uint64_t>(n);
            }
        }
        if (endOfFile && start == end)
            break;
        if (start == end)
            continue;
        const ssize_t rc = libssh2_sftp_write(handle, buffer.data() + start, end - start);
        if (rc > 0)
        {
            start += static_cast<std::size_t>(rc);
            acknowledged += static_cast<std::uint64_t>(rc);
            since = clock.nowMs();
            postProgress(total > 0 ? static_cast<float>(static_cast<double>(acknowledged) / static_cast<double>(total))
                                   : 0.0f,
                         false);
            continue;
        }
        if (rc == LIBSSH2_ERROR_EAGAIN)
        {
            if (auto why = waitSocket(since); why.isNotEmpty())
                return what + ": " + why;
            continue;
        }
        return sessionError(what, static_cast<int>(rc));
    }
    if (auto why = closeHandle(handle, what); why.isNotEmpty())
        return why;
    if (hasher)
    {
        const auto digest = hasher->finish();
        const auto sent = digest ? juce::String(crypto::toHex(*digest)) : juce::String();
        if (sent != t.expectedMd5)
        {
            // The console must never find a package that is not the one named.
            const auto removed = removeFile(t.remotePath, "remove");
            const auto found = sent.isNotEmpty() ? "the bytes sent have the MD5 " + sent + ", not " + t.expectedMd5
                                                 : juce::String("the MD5 of the bytes sent could not be computed");
            return what + ": " + found + "; "
                   + (removed.isEmpty() ? juce::String("the remote file was removed.")
                                        : "the remote file is left (" + removed + ")");
        }
    }
    if (readBytes != total)
        return what + ": the file changed while it was sent.";
    return {};
}

juce::String LumaraSFTPClient::Worker::download(const Task& t)
{
    const auto what = "Downloading " + t.remotePath + " to " + t.localPath + " failed";
    const auto target = t.localPath.toStdString();
    if (target.empty() || target[0] != '/')
        return what + ": the local path is not absolute.";
    LIBSSH2_SFTP_HANDLE* handle = nullptr;
    if (auto why = openHandle(t.remotePath, LIBSSH2_FXF_READ, 0, LIBSSH2_SFTP_OPENFILE, handle, what); why.isNotEmpty())
        return why;
    juce::String why;
    LIBSSH2_SFTP_ATTRIBUTES attributes {};
    const int statRc = drive([&] { return libssh2_sftp_fstat_ex(handle, &attributes, 0); }, why);
    if (why.isNotEmpty())
        return why;
    if (statRc != 0)
        return sessionError(what, statRc);
    const std::uint64_t total = (attributes.flags & LIBSSH2_SFTP_ATTR_SIZE) != 0 ? attributes.filesize : 0;

    // A new file beside the target, never through a link, moved over the
    // target only when complete.
    const auto folder = target.substr(0, target.find_last_of('/') + 1);
    const auto base = target.substr(target.find_last_of('/') + 1);
    std::string temporary;
    Fd local;
    std::random_device random;
    for (int attempt = 0; attempt < 100 && local.fd < 0; ++attempt)
    {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temporary = folder + "." + base + ".part-" + suffix;
        local.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (local.fd < 0 && errno != EEXIST)
            break;
    }
    if (local.fd < 0)
        return what + ": " + juce::String(std::strerror(errno)) + ".";
    const auto discard = [&](const juce::String& reason) {
        local.reset();
        ::unlink(temporary.c_str());
        return reason;
    };

    buffer.resize(std::max(transferBufferBytes, readChunkBytes));
    std::uint64_t received = 0;
    auto since = clock.nowMs();
    for (;;)
    {
        if (halted())
            return discard(what + ": " + stopText());
        const ssize_t rc = libssh2_sftp_read(handle, buffer.data(), readChunkBytes);
        if (rc > 0)
        {
            if (!writeAll(local.fd, buffer.data(), static_cast<std::size_t>(rc)))
                return discard(what + ": " + juce::String(std::strerror(errno)) + ".");
            received += static_cast<std::uint64_t>(rc);
            since = clock.nowMs();
            postProgress(total > 0 ? static_cast<float>(std::min(1.0, static_cast<double>(received) / total)) : 0.0f,
                         false);
            continue;
        }
        if (rc == 0)
            break;
        if (rc == LIBSSH2_ERROR_EAGAIN)
        {
            if (auto w = waitSocket(since); w.isNotEmpty())
                return discard(what + ": " + w);
            continue;
        }
        return discard(sessionError(what, static_cast<int>(rc)));
    }
    if (auto w = closeHandle(handle, what); w.isNotEmpty())
        return discard(w);
    if (::fsync(local.fd) != 0)
        return discard(what + ": " + juce::String(std::strerror(errno)) + ".");
    local.reset();
    // rename replaces a link at the target itself, never what it points to.
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return discard(what + ": " + juce::String(std::strerror(errno)) + ".");
    return {};
}

juce::String LumaraSFTPClient::Worker::removeFile(const juce::String& path, const juce::String& verb)
{
    const auto p = path.toStdString();
    juce::String why;
    const int rc = drive([&] { return libssh2_sftp_unlink_ex(sftp, p.data(), static_cast<unsigned int>(p.size())); },
                         why);
    if (why.isEmpty() && rc != 0)
        why = sessionError("Cannot " + verb + " " + path, rc);
    return why;
}

juce::String LumaraSFTPClient::Worker::renameFile(const Task& t)
{
    const auto from = t.remotePath.toStdString(), to = t.localPath.toStdString();
    juce::String why;
    const int rc = drive(
        [&] {
            return libssh2_sftp_rename_ex(sftp, from.data(), static_cast<unsigned int>(from.size()), to.data(),
                                          static_cast<unsigned int>(to.size()),
                                          LIBSSH2_SFTP_RENAME_OVERWRITE | LIBSSH2_SFTP_RENAME_ATOMIC
                                              | LIBSSH2_SFTP_RENAME_NATIVE);
        },
        why);
    if (why.isEmpty() && rc != 0)
        why = sessionError("Cannot rename " + t.remotePath + " to " + t.localPath, rc);
    return why;
}

juce::String LumaraSFTPClient::Worker::createFolder(const juce::String& path)
{
    const auto p = path.toStdString();
    juce::String why;
    const int rc = drive(
        [&] { return libssh2_sftp_mkdir_ex(sftp, p.data(), static_cast<unsigned int>(p.size()), 0755); }, why);
    if (why.isNotEmpty() || rc == 0)
        return why;
    const auto failure = sessionError("Cannot create the folder " + path, rc);
    // An existing folder is what was asked for.
    LIBSSH2_SFTP_ATTRIBUTES attributes {};
    const int statRc = drive(
        [&] {
            return libssh2_sftp_stat_ex(sftp, p.data(), static_cast<unsigned int>(p.size()), LIBSSH2_SFTP_LSTAT,
                                        &attributes);
        },
        why);
    if (why.isEmpty() && statRc == 0 && (attributes.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS) != 0
        && LIBSSH2_SFTP_S_ISDIR(attributes.permissions))
        return {};
    return why.isNotEmpty() ? why : failure;
}

juce::String LumaraSFTPClient::Worker::removeTree(const juce::String& path, int depth, bool top)
{
    std::vector<Entry> entries;
    bool missing = false;
    if (auto why = readFolder(path, entries, top ? &missing : nullptr); why.isNotEmpty())
        return why;
    if (missing)
        return {}; // nothing to remove
    for (const auto& e : entries)
    {
        const auto child = joined(path, juce::String::fromUTF8(e.name.data(), static_cast<int>(e.name.size())));
        juce::String why;
        if (e.isFolder())
            why = depth + 1 < maxRemovedDepth ? removeTree(child, depth + 1, false)
                                              : "Cannot remove " + child + ": its folders go too deep.";
        else
            why = removeFile(child, "remove");
        if (why.isNotEmpty())
            return why;
    }
    const auto p = path.toStdString();
    juce::String why;
    const int rc = drive([&] { return libssh2_sftp_rmdir_ex(sftp, p.data(), static_cast<unsigned int>(p.size())); },
                         why);
    if (why.isEmpty() && rc != 0)
        why = sessionError("Cannot remove the folder " + path, rc);
    return why;
}

juce::String LumaraSFTPClient::Worker::clearShows()
{
    std::vector<Entry> entries;
    bool missing = false;
    if (auto why = readFolder(showsFolder, entries, &missing); why.isNotEmpty() || missing)
        return why;
    for (const auto& e : entries)
    {
        const auto name = juce::String::fromUTF8(e.name.data(), static_cast<int>(e.name.size()));
        if (!e.isFile() || !(endsWith(name, ".lmrx") || endsWith(name, ".bak") || endsWith(name, ".md5")))
            continue;
        if (auto why = removeFile(joined(showsFolder, name), "delete"); why.isNotEmpty())
            return why;
    }
    return {};
}

juce::String LumaraSFTPClient::Worker::lookUpLogo(const Task& t)
{
    std::vector<Entry> entries;
    const auto folder = parentOf(t.remotePath);
    const auto name = lastPartOf(t.remotePath).toStdString();
    if (auto why = readFolder(folder, entries); why.isNotEmpty())
        return why;
    for (const auto& e : entries)
        if (e.isFile() && e.name == name)
            return {};
    return "The console has no logo " + t.remotePath + ".";
}

// --- reports ---

void LumaraSFTPClient::Worker::postStarted(const Task& t)
{
    lastProgressMs = clock.nowMs();
    lastProgress = 0.0f;
    auto* client = &owner;
    owner.poster.post([client, t] {
        client->currentTask = t;
        client->progress.set(0.0f);
        client->taskStarted(t);
    });
}

void LumaraSFTPClient::Worker::postProgress(float value, bool force)
{
    const auto now = clock.nowMs();
    if (!force && (now - lastProgressMs < progressIntervalMs || value == lastProgress))
        return;
    lastProgressMs = now;
    lastProgress = value;
    auto* client = &owner;
    owner.poster.post([client, value] { client->progress.set(value); });
}

void LumaraSFTPClient::Worker::postDone(const Task& t)
{
    auto* client = &owner;
    owner.poster.post([client, t] {
        client->progress.set(1.0f);
        client->taskDone(t);
    });
}

void LumaraSFTPClient::Worker::failTask(const Task& t, const juce::String& why)
{
    flush();
    if (stopFlag)
        return; // nobody is left to tell
    auto* client = &owner;
    owner.poster.post([client, t, why] {
        client->message(why);
        client->taskFailed(t);
    });
}

void LumaraSFTPClient::Worker::postMessage(const juce::String& why)
{
    if (stopFlag)
        return;
    auto* client = &owner;
    owner.poster.post([client, why] { client->message(why); });
}

// --- the client ----------------------------------------------------------------

LumaraSFTPClient::LumaraSFTPClient() : LumaraSFTPClient(Options {}) {}

LumaraSFTPClient::LumaraSFTPClient(Options o)
    : options(o),
      wavFormat(std::make_unique<juce::WavAudioFormat>()),
      mp3Format(std::make_unique<kelm::LAMEEncoderAudioFormat>()),
      worker(std::make_unique<Worker>(*this, options.clock != nullptr ? *options.clock : systemClock(),
                                      options.keyFolder, options.port))
{
    const auto follow = [this](auto& property, juce::String Worker::Config::*field) {
        links.emplace_back(property.changed.connect(
            [this, field](const juce::String& v) { worker->configure([&](Worker::Config& c) { c.*field = v; }); }));
    };
    follow(host, &Worker::Config::host);
    follow(consoleSerial, &Worker::Config::serial);
    follow(user, &Worker::Config::user);
    follow(accountName, &Worker::Config::account);
    links.emplace_back(uploadFolder.changed.connect([this](const juce::String& v) {
        worker->configure([&](Worker::Config& c) { c.uploadFolder = v; });
        worker->requestListing();
    }));
    links.emplace_back(mediaFolder.changed.connect([this](const juce::String& v) {
        worker->configure([&](Worker::Config& c) { c.mediaFolder = v; });
        worker->requestListing();
    }));
    links.emplace_back(transferEnabled.changed.connect(&LumaraSFTPClient::OnTransferEnabledChanged, this));
}

LumaraSFTPClient::~LumaraSFTPClient()
{
    links.clear();
    worker->stop();
    // Reports posted and not yet run would reach members that are going.
    poster.cancel();
}

void LumaraSFTPClient::OnTransferEnabledChanged(bool enabled)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (enabled)
        worker->start();
    worker->setEnabled(enabled);
}

void LumaraSFTPClient::fail(Task task, const juce::String& why)
{
    worker->flush();
    poster.post([this, task = std::move(task), why] {
        message(why);
        taskFailed(task);
    });
}

void LumaraSFTPClient::AddTask(Task task)
{
    if (!worker->enabled())
    {
        fail(std::move(task), "The console is not on line.");
        return;
    }
    std::vector<Task> one;
    one.push_back(std::move(task));
    worker->push(std::move(one));
}

bool LumaraSFTPClient::IsQueueEmpty() const
{
    return worker->queueEmpty();
}

juce::String LumaraSFTPClient::QueueFolderReplace(const juce::String& localFile)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto name = localFile.fromLastOccurrenceOf("/", false, false);
    if (!juce::File::isAbsolutePath(localFile))
        return "File error " + name;
    const juce::File file(localFile);
    if (!file.existsAsFile())
        return "File error " + name;
    if (mediaFolder.get().isEmpty())
        return "The console's media folder is not known.";
    if (file.getSize() > maxLogoFileBytes)
        return "Invalid image";

    // Read once: the checks and the decoder see the same bytes.
    juce::MemoryBlock bytes;
    {
        juce::FileInputStream in(file);
        if (!in.openedOk())
            return "File error " + name;
        in.readIntoMemoryBlock(bytes, maxLogoFileBytes + 1);
    }
    if (static_cast<std::int64_t>(bytes.getSize()) > maxLogoFileBytes)
        return "Invalid image";
    // The declared size first, so a picture that claims a huge one is never
    // decoded.
    const auto layout = pictureLayout(bytes);
    if (!layout.recognised)
        return "Invalid image";
    if (layout.width > maxLogoWidth)
        return "Width bigger than " + juce::String(maxLogoWidth) + " pixels";
    if (layout.height > maxLogoHeight)
        return "Height bigger than " + juce::String(maxLogoHeight) + " pixels";
    if (!layout.complete)
        return "Invalid image";
    juce::Image image;
    try
    {
        image = juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
    }
    catch (...)
    {
        image = juce::Image();
    }
    if (!image.isValid())
        return "Invalid image";
    if (image.getWidth() > maxLogoWidth)
        return "Width bigger than " + juce::String(maxLogoWidth) + " pixels";
    if (image.getHeight() > maxLogoHeight)
        return "Height bigger than " + juce::String(maxLogoHeight) + " pixels";

    const auto logos = joined(mediaFolder.get(), "logos");
    if (!worker->enabled())
    {
        fail({ localFile, joined(logos, file.getFileName()), uploadTask }, "The console is not on line.");
        return {};
    }
    // One push, so the thread cannot take the upload before the other two.
    worker->push({ { localFile, joined(logos, file.getFileName()), uploadTask },
                   { {}, logos, createFolderTask },
                   { {}, logos, removeFolderTask } });
    return {};
}

void LumaraSFTPClient::RemoveRemoteFolder()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const Task task { {}, joined(mediaFolder.get(), "logos"), removeFolderTask };
    if (mediaFolder.get().isEmpty())
        fail(task, "The console's media folder is not known.");
    else
        AddTask(task);
}

void LumaraSFTPClient::DeleteMedia(const Item& item)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto fileName = item.name + item.extension;
    const Task task { {}, joined(mediaFolder.get(), fileName), deleteTask };
    if (mediaFolder.get().isEmpty())
        fail(task, "The console's media folder is not known.");
    else if (!isSafeRemoteName(fileName.toStdString()))
        fail(task, "The name \"" + fileName + "\" cannot be a file of the console's media folder.");
    else
        AddTask(task);
}

void LumaraSFTPClient::UploadMedia(const juce::String& localPath)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    message(juce::File::isAbsolutePath(localPath) ? juce::File(localPath).getFileName()
                                                        + " cannot be uploaded yet: "
                                                          "media files are not checked and converted for the console."
                                                  : localPath + " is not a file.");
}

void LumaraSFTPClient::Relist()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    worker->requestListing();
}

juce::String LumaraSFTPClient::MakeUniqueRemoteName(const std::vector<Item>& listing, const juce::String& name,
                                                    const juce::String& extension)
{
    const auto taken = [&](const juce::String& candidate) {
        return std::any_of(listing.begin(), listing.end(),
                           [&](const Item& i) { return i.name == candidate && i.extension == extension; });
    };
    if (!taken(name))
        return name;
    // At most listing.size() numbers are taken, so this ends.
    for (std::size_t n = 1;; ++n)
    {
        const auto candidate = name + " (" + juce::String(static_cast<juce::int64>(n)) + ")";
        if (!taken(candidate))
            return candidate;
    }
}

juce::String LumaraSFTPClient::MakeUniqueRemoteName(const juce::String& name, const juce::String& extension) const
{
    return MakeUniqueRemoteName(uploadFolderItems, name, extension);
}

std::array<juce::AudioFormat*, 2> LumaraSFTPClient::audioFormats() const
{
    return { wavFormat.get(), mp3Format.get() };
}

bool LumaraSFTPClient::isSafeRemoteName(std::string_view name)
{
    if (name.empty() || name.find("..") != std::string_view::npos)
        return false;
    for (const char ch : name)
    {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    if (!juce::CharPointer_UTF8::isValidString(name.data(), static_cast<int>(name.size())))
        return false;
    // C1 controls, U+0080 to U+009F: C2 80 to C2 9F in UTF-8.
    for (std::size_t i = 0; i + 1 < name.size(); ++i)
        if (static_cast<unsigned char>(name[i]) == 0xC2 && static_cast<unsigned char>(name[i + 1]) >= 0x80
            && static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return false;
    return true;
}

LumaraSFTPClient::Item LumaraSFTPClient::itemOf(const juce::String& fileName)
{
    Item item;
    const int dot = fileName.lastIndexOfChar('.');
    if (dot <= 0)
        item.name = fileName;
    else
    {
        item.name = fileName.substring(0, dot);
        item.extension = fileName.substring(dot);
    }
    return item;
}
