#include "tests/support/Threads.h"

#include "tests/support/MessagePump.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testing_support {

namespace {

template <typename F>
void eachTask(F&& f)
{
    std::error_code error;
    for (auto task = std::filesystem::directory_iterator("/proc/self/task", error);
         !error && task != std::filesystem::directory_iterator(); task.increment(error))
        f(task->path());
}

} // namespace

int threadsNamed(const std::string& name)
{
    const auto shown = name.substr(0, 15);
    int count = 0;
    eachTask([&](const std::filesystem::path& task) {
        std::ifstream comm(task / "comm");
        std::string line;
        if (std::getline(comm, line) && line == shown)
            ++count;
    });
    return count;
}

long wakeupsOfThread(const std::string& name)
{
    const auto shown = name.substr(0, 15);
    long found = -1;
    int count = 0;
    eachTask([&](const std::filesystem::path& task) {
        std::ifstream comm(task / "comm");
        std::string line;
        if (!std::getline(comm, line) || line != shown)
            return;
        ++count;
        std::ifstream status(task / "status");
        for (std::string entry; std::getline(status, entry);)
            if (entry.rfind("voluntary_ctxt_switches:", 0) == 0)
                found = std::strtol(entry.c_str() + entry.find(':') + 1, nullptr, 10);
    });
    return count == 1 ? found : -1;
}

std::size_t threadCount()
{
    std::size_t count = 0;
    eachTask([&](const std::filesystem::path&) { ++count; });
    return count;
}

bool threadsNamedReach(const std::string& name, int count, int timeoutMs)
{
    return pumpUntil([&] { return threadsNamed(name) == count; }, timeoutMs);
}

bool threadCountReaches(std::size_t count, int timeoutMs)
{
    return pumpUntil([&] { return threadCount() == count; }, timeoutMs);
}

} // namespace testing_support
