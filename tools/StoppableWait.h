// A thread's wait on one descriptor that another thread can end: the
// simulators' readers block until there is something to read or until they
// are told to stop, and wake for nothing else.
#pragma once

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace sim {

class StoppableWait
{
public:
    StoppableWait() : stopFd(::eventfd(0, EFD_CLOEXEC)) {}
    ~StoppableWait()
    {
        if (stopFd >= 0)
            ::close(stopFd);
    }
    StoppableWait(const StoppableWait&) = delete;
    StoppableWait& operator=(const StoppableWait&) = delete;

    bool valid() const { return stopFd >= 0; }

    // Until fd can be read (true), or stop() was called or the wait failed (false).
    bool readable(int fd) const
    {
        for (;;)
        {
            pollfd waits[2] = { { fd, POLLIN, 0 }, { stopFd, POLLIN, 0 } };
            if (::poll(waits, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (waits[1].revents != 0)
                return false;
            if (waits[0].revents != 0)
                return true;
        }
    }

    // Ends every wait, now and from now on. Any thread.
    void stop() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto ignored = ::write(stopFd, &one, sizeof one);
    }

private:
    const int stopFd;
};

} // namespace sim
