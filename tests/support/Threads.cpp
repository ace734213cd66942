#include "tests/support/Threads.h"

#include "tests/support/MessagePump.h"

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
