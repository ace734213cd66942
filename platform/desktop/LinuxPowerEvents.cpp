#include "platform/desktop/LinuxPowerEvents.h"

#include "common/ThreadChecks.h"
#include "platform/system/LibraryTable.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace {

constexpr const char* logindService = "org.freedesktop.login1";
constexpr const char* logindPath = "/org/freedesktop/login1";
constexpr const char* logindManager = "org.freedesktop.login1.Manager";

// sd-bus, opened when the notices are first asked for, after the window is
// on the screen: libsystemd with its compression and crypto libraries costs
// a start about a millisecond of loading and symbol lookups.
#define ORVANE_SD_BUS_FUNCTIONS(X) \
    X(sd_bus_open_system) \
    X(sd_bus_new) \
    X(sd_bus_set_address) \
    X(sd_bus_set_bus_client) \
    X(sd_bus_start) \
    X(sd_bus_close) \
    X(sd_bus_unref) \
    X(sd_bus_match_signal_async) \
    X(sd_bus_call_method_async) \
    X(sd_bus_process) \
    X(sd_bus_get_events) \
    X(sd_bus_get_fd) \
    X(sd_bus_get_timeout) \
    X(sd_bus_message_is_method_error) \
    X(sd_bus_message_read)

struct SdBus
{
    ORVANE_SD_BUS_FUNCTIONS(ORVANE_LIBRARY_FUNCTION_POINTER)
};

// The soname has kept its 0 since sd-bus came into it.
const char* const sdBusLibraries[] = { "libsystemd.so.0" };

const SdBus* sdBus()
{
    static const auto loaded = ORVANE_LIBRARY_LOAD(SdBus, sdBusLibraries, ORVANE_SD_BUS_FUNCTIONS);
    return library_table::answer(loaded, nullptr);
}

std::uint64_t monotonicMicros()
{
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

} // namespace

// One bus connection and the thread that serves it. Everything on the bus
// happens on that thread once it runs; the owner only starts and stops it.
struct LinuxPowerEvents::Connection
{
    LinuxPowerEvents& owner;
    const SdBus& sd;
    sd_bus* bus = nullptr;
    int wakeFd = -1;
    int inhibitorFd = -1;
    bool asleep = false;
    std::atomic<bool> quit {false};
    std::thread thread;

    Connection(LinuxPowerEvents& o, const SdBus& functions) : owner(o), sd(functions) {}

    ~Connection()
    {
        quit = true;
        if (wakeFd >= 0)
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
        }
        if (thread.joinable())
            thread.join();
        if (bus != nullptr)
        {
            // No flush: a bus that stopped reading must not hold up shutdown.
            sd.sd_bus_close(bus);
            sd.sd_bus_unref(bus);
        }
        releaseInhibitor();
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    bool open(const std::string& address)
    {
        int r = 0;
        if (address.empty())
        {
            r = sd.sd_bus_open_system(&bus);
        }
        else
        {
            r = sd.sd_bus_new(&bus);
            if (r >= 0)
                r = sd.sd_bus_set_address(bus, address.c_str());
            if (r >= 0)
                r = sd.sd_bus_set_bus_client(bus, 1);
            if (r >= 0)
                r = sd.sd_bus_start(bus);
        }
        if (r < 0)
            return false;

        // Only the owner of logind's name may send this signal on the bus.
        r = sd.sd_bus_match_signal_async(bus, nullptr, logindService, logindPath, logindManager, "PrepareForSleep",
                                         &Connection::onPrepareForSleep, nullptr, this);
        if (r < 0)
            return false;
        takeInhibitor();

        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd < 0)
            return false;
        thread = std::thread([this] { run(); });
        return true;
    }

    void run()
    {
        while (!quit)
        {
            const int r = sd.sd_bus_process(bus, nullptr);
            if (r < 0)
                return; // the bus went away: no more notices
            if (r > 0)
                continue;

            const int events = sd.sd_bus_get_events(bus);
            if (events < 0)
                return;
            pollfd fds[2] = {{sd.sd_bus_get_fd(bus), static_cast<short>(events), 0}, {wakeFd, POLLIN, 0}};

            int timeoutMs = -1;
            std::uint64_t until = 0;
            if (sd.sd_bus_get_timeout(bus, &until) >= 0 && until != UINT64_MAX)
            {
                const std::uint64_t now = monotonicMicros();
                timeoutMs = until <= now ? 0 : static_cast<int>(std::min<std::uint64_t>((until - now + 999) / 1000, 60'000));
            }
            if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR)
                return;
        }
    }

    void takeInhibitor()
    {
        if (inhibitorFd >= 0)
            return;
        sd.sd_bus_call_method_async(bus, nullptr, logindService, logindPath, logindManager, "Inhibit",
                                    &Connection::onInhibitReply, this, "ssss", "sleep", "Mixara App",
                                    "Connected devices follow sleep and wake", "delay");
    }

    void releaseInhibitor()
    {
        if (inhibitorFd >= 0)
            ::close(inhibitorFd);
        inhibitorFd = -1;
    }

    static int onInhibitReply(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        auto& self = *static_cast<Connection*>(userdata);
        int fd = -1;
        if (self.sd.sd_bus_message_is_method_error(reply, nullptr) || self.sd.sd_bus_message_read(reply, "h", &fd) < 0 || fd < 0)
            return 0; // no inhibitor: the notices still come, only without the delay
        // The message owns its descriptor.
        const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (own < 0)
            return 0;
        if (self.asleep || self.inhibitorFd >= 0)
            ::close(own); // a sleep began while the call was under way
        else
            self.inhibitorFd = own;
        return 0;
    }

    static int onPrepareForSleep(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        auto& self = *static_cast<Connection*>(userdata);
        int goingToSleep = 0;
        if (self.sd.sd_bus_message_read(message, "b", &goingToSleep) < 0)
            return 0;
        if (goingToSleep != 0)
        {
            self.asleep = true;
            self.owner.deliver(Change::suspending);
            // The notice is posted; letting the sleep go on does not wait for it.
            self.releaseInhibitor();
        }
        else
        {
            self.asleep = false;
            self.owner.deliver(Change::resumed);
            self.takeInhibitor();
        }
        return 0;
    }
};

LinuxPowerEvents::LinuxPowerEvents(std::string busAddress) : address(std::move(busAddress)) {}

LinuxPowerEvents::~LinuxPowerEvents()
{
    stop();
}

bool LinuxPowerEvents::start(Handler handler)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    stop();
    setHandler(std::move(handler));
    const auto* functions = sdBus();
    if (functions == nullptr)
    {
        setHandler({});
        return false;
    }
    auto c = std::make_unique<Connection>(*this, *functions);
    if (!c->open(address))
    {
        setHandler({});
        return false;
    }
    connection = std::move(c);
    return true;
}

void LinuxPowerEvents::stop()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setHandler({});
    connection.reset();
}
