#include "platform/system/LinuxQuitSignals.h"

#include "common/ThreadChecks.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> caught { SIGTERM, SIGHUP, SIGINT };

// The pipe's write end for the signal handler; -1 while no object has the
// signals. Lock-free, so reading it is safe in a signal handler.
std::atomic<int> wakeFd { -1 };
static_assert(std::atomic<int>::is_always_lock_free);

void onQuitSignal(int signal)
{
    // Async-signal-safe calls only, and errno as it was: the signal may
    // interrupt any thread anywhere.
    const int savedErrno = errno;
    const int fd = wakeFd.load(std::memory_order_relaxed);
    if (fd >= 0)
    {
        const auto byte = static_cast<unsigned char>(signal);
        // A full pipe already holds a wake-up.
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

// Shared with the loop's callback, which may be picked up once more after
// the object has gone.
struct LinuxQuitSignals::State
{
    std::function<void()> handler;
    int readFd = -1;
    int writeFd = -1;
    bool alive = true;
    std::array<struct sigaction, caught.size()> earlier {};
    std::array<bool, caught.size()> taken {};

    void readable() const
    {
        unsigned char bytes[64];
        while (::read(readFd, bytes, sizeof bytes) > 0)
        {
        }
        if (alive && handler)
            handler();
    }
};

LinuxQuitSignals::LinuxQuitSignals() : state(std::make_shared<State>()) {}

LinuxQuitSignals::~LinuxQuitSignals()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (state->readFd < 0)
        return;
    // The handling first, so that no handler starts after the pipe is shut.
    for (std::size_t i = 0; i < caught.size(); ++i)
        if (state->taken[i])
            ::sigaction(caught[i], &state->earlier[i], nullptr);
    wakeFd.store(-1);
    juce::LinuxEventLoop::unregisterFdCallback(state->readFd);
    state->alive = false;
    ::close(state->readFd);
    ::close(state->writeFd);
}

bool LinuxQuitSignals::start(std::function<void()> handler)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    state->handler = std::move(handler);
    if (state->readFd >= 0)
        return true;
    if (wakeFd.load() >= 0)
        return false;

    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    state->readFd = fds[0];
    state->writeFd = fds[1];
    wakeFd.store(state->writeFd);
    juce::LinuxEventLoop::registerFdCallback(state->readFd, [s = state](int) { s->readable(); });

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Other threads' blocking calls go on rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < caught.size(); ++i)
    {
        struct sigaction current = {};
        if (::sigaction(caught[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        state->taken[i] = ::sigaction(caught[i], &action, &state->earlier[i]) == 0;
    }
    return true;
}
