// Races planted on purpose, one per mode (the table at the end), each of a
// kind the program could make with the libraries the sanitizer suppressions
// name: run under the ThreadSanitizer options of the binaries that use those
// libraries, every mode must end in a report
// (tests/support/TsanSuppressionsTests.cpp). Each mode orders its two
// accesses in real time through what gives the sanitizer no order (a relaxed
// atomic, the kernel's descriptor table), so the report comes every run.
//
// The planted side's reads and writes go through functions of their own
// (plantedReadOf, plantedWriteOf, ...), so that a report names them.

#include "tests/support/UmockdevTestbed.h"

extern "C"
{
#include <libavutil/buffer.h>
}

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <libudev.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Real-time order only: relaxed operations give ThreadSanitizer no
// happens-before, so the accesses around them stay unordered for it.
std::atomic<int> stage { 0 };

void awaitStage(int value)
{
    while (stage.load(std::memory_order_relaxed) < value)
        sched_yield();
}

void reachStage(int value)
{
    stage.store(value, std::memory_order_relaxed);
}

// What the sum of a read is kept in, so that no read is left out.
volatile unsigned readSum = 0;

[[gnu::noinline]] void plantedReadOf(const std::uint8_t* bytes, std::size_t size)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += bytes[i];
    readSum = sum;
}

[[gnu::noinline]] void plantedWriteOf(std::uint8_t* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
}

// --- the decoder's pool and the renderer's read ------------------------------

constexpr int bufferSize = 4096;

struct Handover
{
    std::mutex mutex;
    AVBufferRef* slot = nullptr;
};

[[gnu::noinline]] void plantedRendererTakesAndLetsGo(Handover& handover)
{
    AVBufferRef* taken = nullptr;
    while (taken == nullptr)
    {
        {
            std::lock_guard<std::mutex> lock(handover.mutex);
            taken = std::exchange(handover.slot, nullptr);
        }
        if (taken == nullptr)
            sched_yield();
    }
    const std::uint8_t* planes = taken->data;
    av_buffer_unref(&taken);
    plantedReadOf(planes, bufferSize); // after the reference went
    reachStage(1);
}

// Lets go of the decoder's own reference, then of the pool, which frees the
// buffers back in it.
[[gnu::noinline]] void plantedDecoderCloses(AVBufferRef*& reference, AVBufferPool*& pool)
{
    av_buffer_unref(&reference);
    av_buffer_pool_uninit(&pool);
}

int plantedDecoderFreesItsPool(bool keepsSecondReference)
{
    AVBufferPool* pool = av_buffer_pool_init(bufferSize, nullptr);
    AVBufferRef* buffer = pool != nullptr ? av_buffer_pool_get(pool) : nullptr;
    if (buffer == nullptr)
    {
        std::fputs("planted: no pooled buffer\n", stderr);
        return 2;
    }
    plantedWriteOf(buffer->data, bufferSize);
    AVBufferRef* second = keepsSecondReference ? av_buffer_ref(buffer) : nullptr;
    Handover handover;
    std::thread renderer([&] { plantedRendererTakesAndLetsGo(handover); });
    {
        std::lock_guard<std::mutex> lock(handover.mutex);
        handover.slot = buffer;
    }
    awaitStage(1);
    plantedDecoderCloses(second, pool);
    renderer.join();
    return 0;
}

// --- a plane written while the GL driver uploads it --------------------------

constexpr int planeWidth = 61, planeHeight = 33, planeStride = 64;

[[gnu::noinline]] void plantedUpload(const std::uint8_t* plane)
{
    // As the preview renderer uploads a plane: one channel, rows of any
    // length.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, planeStride);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, planeWidth, planeHeight, 0, GL_RED, GL_UNSIGNED_BYTE, plane);
    glFinish();
}

int planeWrittenWhileUploaded()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fputs("planted: no display\n", stderr);
        return 2;
    }
    const int attributes[] = { GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None };
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs == nullptr || count == 0)
    {
        std::fputs("planted: no GLX configuration\n", stderr);
        return 2;
    }
    const int size[] = { GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None };
    const GLXPbuffer surface = glXCreatePbuffer(display, configs[0], size);
    const GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
    if (context == nullptr || !glXMakeContextCurrent(display, surface, surface, context))
    {
        std::fputs("planted: no GL context\n", stderr);
        return 2;
    }
    std::fprintf(stderr, "planted: GL renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);

    std::vector<std::uint8_t> plane(std::size_t(planeStride) * planeHeight, 0x80);
    std::thread decoder([&] {
        awaitStage(1);
        plantedWriteOf(plane.data(), plane.size()); // after the upload, unordered with it
    });
    plantedUpload(plane.data());
    reachStage(1);
    decoder.join();

    glDeleteTextures(1, &texture);
    glXMakeContextCurrent(display, None, None, nullptr);
    glXDestroyContext(display, context);
    glXDestroyPbuffer(display, surface);
    XCloseDisplay(display);
    return 0;
}

// --- the program's udev use ---------------------------------------------------

std::string addPlantedDevice(testing_support::UmockdevTestbed& bed)
{
    return bed.add("sound", "card7", "", { { "id", "Planted" }, { "dev", "116:7" } }, { { "SOUND_INITIALIZED", "1" } });
}

[[gnu::noinline]] void plantedMonitorLetsTheDeviceGo(udev_device* device)
{
    awaitStage(1);
    udev_device_unref(device); // frees its attribute values
}

int udevValueReadAfterUnref()
{
    testing_support::UmockdevTestbed bed;
    const auto path = addPlantedDevice(bed);
    udev* context = udev_new();
    udev_device* device = context != nullptr ? udev_device_new_from_syspath(context, path.c_str()) : nullptr;
    const char* value = device != nullptr ? udev_device_get_sysattr_value(device, "id") : nullptr;
    if (value == nullptr)
    {
        std::fputs("planted: the test bed's device has no id\n", stderr);
        return 2;
    }
    std::mutex mutex;
    const char* handed = nullptr;
    std::thread monitor([&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            handed = value;
        }
        plantedMonitorLetsTheDeviceGo(device);
    });
    const char* taken = nullptr;
    while (taken == nullptr)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            taken = handed;
        }
        if (taken == nullptr)
            sched_yield();
    }
    plantedReadOf(reinterpret_cast<const std::uint8_t*>(taken), std::strlen("Planted"));
    reachStage(1);
    monitor.join();
    udev_unref(context);
    return 0;
}

int udevPathWrittenAfterOpen()
{
    testing_support::UmockdevTestbed bed;
    const auto file = addPlantedDevice(bed) + "/id";
    // The program keeps the path; umockdev's preload library reads it to
    // find the test bed's file in its place.
    std::vector<char> path(file.begin(), file.end() + 1);
    std::thread other([&] {
        awaitStage(1);
        plantedWriteOf(reinterpret_cast<std::uint8_t*>(path.data()), file.size()); // after the open, unordered with it
    });
    const int fd = ::open(path.data(), O_RDONLY | O_CLOEXEC);
    char value[16] = {};
    const bool read = fd >= 0 && ::read(fd, value, sizeof value) > 0;
    if (fd >= 0)
        ::close(fd);
    reachStage(1);
    other.join();
    if (!read)
    {
        std::fputs("planted: the test bed's attribute could not be read\n", stderr);
        return 2;
    }
    return 0;
}

// --- the C library's time zone -------------------------------------------------

// While TZ is unset, mktime reads the time zone again each time, freeing and
// copying the C library's own copy of its name under a lock of the library's
// that the sanitizer does not see; two threads doing so, ordered by nothing
// else.
[[gnu::noinline]] void plantedLocalTimes(int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
        std::tm fields {};
        fields.tm_year = 126;
        fields.tm_mday = 1 + i % 28;
        fields.tm_isdst = -1;
        static_cast<void>(std::mktime(&fields));
    }
}

int sharedCount = 0;

[[gnu::noinline]] void plantedCountRaised()
{
    sharedCount = sharedCount + 1;
}

[[gnu::noinline]] int plantedCountRead()
{
    return sharedCount;
}

int mktimeOnTwoThreads(bool plantsItsOwn)
{
    std::thread other([&] {
        plantedLocalTimes(200);
        awaitStage(1);
        if (plantsItsOwn)
            plantedCountRaised(); // after the read, unordered with it
        plantedLocalTimes(200);
    });
    plantedLocalTimes(200);
    if (plantsItsOwn)
        readSum = static_cast<unsigned>(plantedCountRead());
    reachStage(1);
    plantedLocalTimes(200);
    other.join();
    return 0;
}

// The C library frees and copies its copy of the zone's name on each mktime
// only while TZ is unset, as most users run the program.
[[gnu::noinline]] int zoneNameWrittenAfterFree()
{
    ::unsetenv("TZ");
    // Freed at once, so that the C library's first copy of the zone's name
    // (as long as "/etc/localtime") takes its memory from this thread's cache.
    constexpr std::size_t nameSize = sizeof "/etc/localtime";
    auto* block = static_cast<std::uint8_t*>(std::malloc(nameSize));
    std::uint8_t* volatile dangling = block; // kept past the free, as a stale pointer is
    std::free(block);
    plantedLocalTimes(1);
    // Started after that copy, so that only the planted write is unordered
    // with the other thread's freeing of it.
    std::thread other([] {
        awaitStage(1);
        plantedLocalTimes(1);
    });
    plantedWriteOf(dangling, nameSize);
    reachStage(1);
    other.join();
    return 0;
}

// --- getrandom into memory another thread reads --------------------------------

[[gnu::noinline]] bool plantedFillsRandom(std::uint8_t* bytes, std::size_t size)
{
    return ::getrandom(bytes, size, 0) == static_cast<ssize_t>(size);
}

int randomBytesReadUnordered()
{
    std::uint8_t shared[16] = {};
    bool filled = false;
    std::thread filler([&] {
        filled = plantedFillsRandom(shared, sizeof shared);
        reachStage(1);
    });
    awaitStage(1);
    plantedReadOf(shared, sizeof shared); // after the fill, unordered with it
    filler.join();
    if (!filled)
    {
        std::fputs("planted: getrandom failed\n", stderr);
        return 2;
    }
    return 0;
}

// --- a descriptor closed twice, the second time the test bed's --------------------

[[gnu::noinline]] void plantedClosesAgain(int fd)
{
    ::close(fd);
}

// The sockets GIO has taken on, by descriptor and inode, looked at with raw
// system calls: an open of /proc/self/fd would take the number the planted
// close frees, and the C library's calls would give the sanitizer accesses
// of their own. GIO makes every socket it accepts non-blocking once the
// accept has returned, by when the sanitizer has noted the accept.
std::map<int, ino_t> gioSockets()
{
    std::map<int, ino_t> sockets;
    for (int fd = 0; fd < 1024; ++fd)
    {
        struct stat status = {};
        if (::syscall(SYS_fstat, fd, &status) == 0 && S_ISSOCK(status.st_mode)
            && (::syscall(SYS_fcntl, fd, F_GETFL) & O_NONBLOCK) != 0)
            sockets.emplace(fd, status.st_ino);
    }
    return sockets;
}

// Connects to the test bed's socket and waits for its worker to accept: the
// number the accepted socket got, none when the connection was refused.
std::optional<int> connectAndAwaitAccept(const sockaddr_un& address, int client)
{
    const auto before = gioSockets();
    if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::nullopt;
    for (;;)
    {
        for (const auto& [fd, inode] : gioSockets())
            if (const auto old = before.find(fd); old == before.end() || old->second != inode)
                return fd;
        sched_yield();
    }
}

int testbedSocketClosedTwice()
{
    testing_support::UmockdevTestbed bed;
    gchar* root = umockdev_testbed_get_root_dir(bed.get());
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const int length = std::snprintf(address.sun_path, sizeof address.sun_path, "%s/ioctl/_default", root);
    g_free(root);
    if (length <= 0 || std::size_t(length) >= sizeof address.sun_path)
    {
        std::fputs("planted: the test bed's socket path is too long\n", stderr);
        return 2;
    }
    // Tried again when the worker took the freed number for a descriptor of
    // its own (it opens files as it takes on its first connection).
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int closed = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (client < 0 || closed < 0)
        {
            std::fputs("planted: no descriptors\n", stderr);
            return 2;
        }
        ::close(closed);
        // The worker accepts under the lowest free number: the one just closed.
        const auto accepted = connectAndAwaitAccept(address, client);
        if (!accepted)
        {
            std::fputs("planted: the test bed's socket refused the connection\n", stderr);
            return 2;
        }
        if (*accepted == closed)
        {
            plantedClosesAgain(closed); // the test bed's socket now
            // Its worker now polls a descriptor closed under it, and the test
            // bed's teardown would wait for that worker for good.
            std::_Exit(0);
        }
    }
    std::fputs("planted: the test bed's worker took other numbers each time\n", stderr);
    return 2;
}

// --- a race on a thread GLib made ------------------------------------------------

int writtenOnAGlibThread()
{
    GThread* thread = g_thread_new(
        "planted",
        [](gpointer) -> gpointer {
            plantedCountRaised();
            reachStage(1);
            return nullptr;
        },
        nullptr);
    awaitStage(1);
    readSum = static_cast<unsigned>(plantedCountRead()); // after the write, unordered with it
    g_thread_join(thread);
    return 0;
}

// --- a function handed to another thread's main context --------------------

// A thread that runs a main context of its own, owning it before the caller
// hands it anything, so that the handed function runs there, not at once on
// the caller's thread.
struct ContextThread
{
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GThread* thread = nullptr;
};

gpointer runContext(gpointer record)
{
    auto* owner = static_cast<ContextThread*>(record);
    g_main_context_acquire(owner->context);
    reachStage(1);
    g_main_loop_run(owner->loop);
    g_main_context_release(owner->context);
    return nullptr;
}

// The handed functions, each ending the context's loop.
gboolean plantedHandedReads(gpointer loop)
{
    awaitStage(2);
    readSum = static_cast<unsigned>(plantedCountRead()); // after the caller's write, unordered with it
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

gboolean plantedHandedRaises(gpointer loop)
{
    plantedCountRaised();
    reachStage(2);
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

// The caller's side of the hand-off: whether it raises the count after it,
// else reads it once the handed function has raised it.
int handedOffToAnotherContext(bool callerWritesAfter)
{
    static ContextThread owner;
    owner.thread = g_thread_new("planted-context", runContext, &owner);
    awaitStage(1);
    g_main_context_invoke_full(owner.context, G_PRIORITY_DEFAULT,
                               callerWritesAfter ? plantedHandedReads : plantedHandedRaises, owner.loop, nullptr);
    if (callerWritesAfter)
    {
        plantedCountRaised();
        reachStage(2);
    }
    else
    {
        awaitStage(2);
        readSum = static_cast<unsigned>(plantedCountRead()); // after the function's write, unordered with it
    }
    g_thread_join(owner.thread);
    return 0;
}

// --- a thread let go of ----------------------------------------------------------

gpointer raiseTheCount(gpointer)
{
    plantedCountRaised();
    reachStage(1);
    return nullptr;
}

// A thread of the test bed's worker's name, read from before the last
// reference to it goes, or one of another name, read from after.
int readAroundTheLetGo(const char* name, bool readsBefore)
{
    GThread* thread = g_thread_new(name, raiseTheCount, nullptr);
    if (!readsBefore)
        g_thread_unref(thread);
    awaitStage(1);
    readSum = static_cast<unsigned>(plantedCountRead()); // after the write, unordered with it
    if (readsBefore)
        g_thread_unref(thread);
    return 0;
}

struct Mode
{
    std::string_view name;
    int (*run)();
};

// Every mode, by the name the tests give it.
const Mode modes[] = {
    // A pooled buffer handed over under a lock, read by the taker after it
    // let its only reference go; the pool then freed.
    { "pool-read-after-release", [] { return plantedDecoderFreesItsPool(false); } },
    // The same while the giver holds a second reference, which it lets go last.
    { "pool-read-after-release-shared", [] { return plantedDecoderFreesItsPool(true); } },
    // A plane written by one thread after another uploaded it with glTexImage2D.
    { "plane-written-while-uploaded", planeWrittenWhileUploaded },
    // A device's attribute value read by one thread after the other let the
    // device go.
    { "udev-value-read-after-unref", udevValueReadAfterUnref },
    // A device attribute's path written by one thread after another opened
    // the file by it (umockdev's preload library reads it).
    { "udev-path-written-after-open", udevPathWrittenAfterOpen },
    // A count raised and read by two threads that ask for local times too.
    { "count-raised-between-local-times", [] { return mktimeOnTwoThreads(true); } },
    // Local times asked for by two threads, no race of the program's.
    { "local-times-alone", [] { return mktimeOnTwoThreads(false); } },
    // The same with TZ unset.
    { "local-times-without-zone",
      [] {
          ::unsetenv("TZ");
          return mktimeOnTwoThreads(false);
      } },
    // A buffer written after it was freed, when the C library has since taken
    // its memory for its copy of the time zone's name and another thread's
    // mktime frees that.
    { "zone-name-written-after-free", zoneNameWrittenAfterFree },
    // A buffer filled with getrandom by one thread, read by another.
    { "random-bytes-read-unordered", randomBytesReadUnordered },
    // A descriptor closed again after the test bed's GIO accepted a socket
    // under its number.
    { "testbed-socket-closed-twice", testbedSocketClosedTwice },
    // A count written on a thread GLib made, read on the main thread.
    { "written-on-a-glib-thread", writtenOnAGlibThread },
    // A count raised by the caller after it handed a function reading it to
    // another thread's main context.
    { "written-after-a-hand-off", [] { return handedOffToAnotherContext(true); } },
    // A count raised by a function handed to another thread's main context,
    // read by the caller after the hand-off.
    { "read-after-a-hand-off", [] { return handedOffToAnotherContext(false); } },
    // A count raised on a thread of the test bed's worker's name, read
    // before the last reference to the thread goes.
    { "read-before-a-worker-is-let-go", [] { return readAroundTheLetGo("umockdev-testbed-worker", true); } },
    // A count raised on a thread of another name, read after the last
    // reference to it went, without a join.
    { "read-after-a-thread-is-let-go", [] { return readAroundTheLetGo("planted", false); } },
};

} // namespace

int main(int argc, char** argv)
{
    const std::string_view name = argc == 2 ? argv[1] : "";
    for (const auto& mode : modes)
        if (mode.name == name)
            return mode.run();
    std::fputs("usage: orvane-planted-races MODE, one of:\n", stderr);
    for (const auto& mode : modes)
        std::fprintf(stderr, "  %.*s\n", int(mode.name.size()), mode.name.data());
    return 2;
}
