#include "tools/demo/DemoCommands.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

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
    if (stop.valid())
        reader = std::thread([this] { read(); });
}

DemoCommands::~DemoCommands()
{
    poster.cancel();
    stop.stop();
    if (reader.joinable())
        reader.join();
}

void DemoCommands::read()
{
    std::string line;
    while (stop.readable(STDIN_FILENO))
    {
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
