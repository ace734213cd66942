#include "tests/support/Threads.h"

#include "tests/support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace juce {
// JUCE's own step of its loop: with false it blocks until an event or a
// message arrives, as the running program's loop does.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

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

long voluntarySwitches(const std::filesystem::path& task)
{
    std::ifstream status(task / "status");
    for (std::string entry; std::getline(status, entry);)
        if (entry.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::strtol(entry.c_str() + entry.find(':') + 1, nullptr, 10);
    return 0;
}

// The calling thread's.
long threadSwitches()
{
    rusage usage {};
    return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_nvcsw : 0;
}

long processSwitches()
{
    long total = 0;
    eachTask([&](const std::filesystem::path& task) { total += voluntarySwitches(task); });
    return total;
}

} // namespace

WakeupRates idleWakeups(int seconds)
{
    // Every window's peer refreshes on a juce::Timer at the display's rate
    // (100 Hz on a display that names none, as Xvfb): JUCE's own, the same
    // on every page, and on a loaded machine a varying share of its ticks
    // comes late and is dropped. A dispatch with a refresh in it, and the
    // wait before it, is left out of the message thread's figure.
    bool refreshed = false;
    std::vector<std::unique_ptr<juce::VBlankAttachment>> refreshes;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        refreshes.push_back(
            std::make_unique<juce::VBlankAttachment>(desktop.getComponent(i), [&refreshed] { refreshed = true; }));

    // Shared with the thread that ends the loop: a late message finds it alive.
    const auto done = std::make_shared<std::atomic<bool>>(false);
    const long processBefore = processSwitches();
    long threadCounted = 0;
    const auto started = std::chrono::steady_clock::now();
    std::thread ender([done, seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        juce::MessageManager::callAsync([done] { *done = true; });
    });
    while (!*done)
    {
        refreshed = false;
        const long before = threadSwitches();
        juce::dispatchNextMessageOnSystemQueue(false);
        if (!refreshed)
            threadCounted += threadSwitches() - before;
    }
    ender.join();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return { double(processSwitches() - processBefore) / elapsed, double(threadCounted) / elapsed };
}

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
