#include "tools/demo/DemoCommands.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

void demoSay(const std::string& line)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

DemoCommands::DemoCommands(std::function<void(const std::string&)> f) : onLine(std::move(f))
{
    stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (stopFd >= 0)
        reader = std::thread([this] { read(); });
}

DemoCommands::~DemoCommands()
{
    poster.cancel();
    if (stopFd >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto ignored = ::write(stopFd, &one, sizeof one);
    }
    if (reader.joinable())
        reader.join();
    if (stopFd >= 0)
        ::close(stopFd);
}

void DemoCommands::read()
{
    std::string line;
    for (;;)
    {
        pollfd waits[2] = { { STDIN_FILENO, POLLIN, 0 }, { stopFd, POLLIN, 0 } };
        if (::poll(waits, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[1].revents != 0)
            return;
        if (waits[0].revents == 0)
            continue;
        char buffer[512];
        const auto got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return; // closed: nobody types any more
        for (ssize_t i = 0; i < got; ++i)
        {
            if (buffer[i] != '\n')
            {
                if (line.size() < 4096)
                    line += buffer[i];
                continue;
            }
            const auto first = line.find_first_not_of(" \t\r");
            const auto last = line.find_last_not_of(" \t\r");
            if (first != std::string::npos)
                poster.post([this, typed = line.substr(first, last - first + 1)] { onLine(typed); });
            line.clear();
        }
    }
}
