#include "common/Clock.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <thread>

#include <sys/timerfd.h>
#include <unistd.h>

namespace {

class JuceTimer final : public Clock::TimerImpl, private juce::Timer
{
public:
    explicit JuceTimer(std::function<void()> cb) : callback(std::move(cb)) {}
    ~JuceTimer() override { juce::Timer::stopTimer(); }

    void start(int intervalMs) override { juce::Timer::startTimer(intervalMs); }
    void stop() override { juce::Timer::stopTimer(); }
    bool isRunning() const override { return juce::Timer::isTimerRunning(); }

private:
    void timerCallback() override { callback(); }
    std::function<void()> callback;
};

// Ticks on the message thread from JUCE's own event loop, which waits on the
// timer's descriptor (a timerfd) beside the X connection and the message
// queue: a tick wakes the message thread alone, where a juce::Timer's wakes
// JUCE's timer thread twice (to post it, then once it has run) as well.
class LoopTimer final : public Clock::TimerImpl
{
public:
    // fd: a timerfd of its own, handed over.
    LoopTimer(std::function<void()> cb, int fd) : state(std::make_shared<State>())
    {
        state->callback = std::move(cb);
        state->fd = fd;
        // The loop's poll holds the registry while it waits: a registration
        // from another thread wakes it first.
        if (!juce::MessageManager::existsAndIsCurrentThread())
            juce::MessageManager::callAsync([] {});
        juce::LinuxEventLoop::registerFdCallback(fd, [s = state](int) { s->tick(); });
    }

    ~LoopTimer() override
    {
        juce::LinuxEventLoop::unregisterFdCallback(state->fd);
        // A tick already picked up by the loop finds it gone.
        state->alive = false;
        state->running = false;
        ::close(state->fd);
    }

    void start(int intervalMs) override
    {
        const long ns = long(std::max(1, intervalMs)) * 1000000L;
        itimerspec spec {};
        spec.it_interval.tv_sec = spec.it_value.tv_sec = ns / 1000000000L;
        spec.it_interval.tv_nsec = spec.it_value.tv_nsec = ns % 1000000000L;
        state->running = ::timerfd_settime(state->fd, 0, &spec, nullptr) == 0;
    }

    void stop() override
    {
        const itimerspec disarmed {};
        ::timerfd_settime(state->fd, 0, &disarmed, nullptr);
        state->running = false;
        state->drain();
    }

    bool isRunning() const override { return state->running; }

private:
    // Shared with the loop's copy of the tick, which may outlive the timer.
    struct State
    {
        std::function<void()> callback;
        int fd = -1;
        std::atomic<bool> alive { true };
        std::atomic<bool> running { false };

        bool drain() const
        {
            std::uint64_t expirations = 0;
            return ::read(fd, &expirations, sizeof expirations) == sizeof expirations;
        }

        // Missed ticks give one, as a juce::Timer's do.
        void tick()
        {
            if (alive && drain() && running)
                callback();
        }
    };

    std::shared_ptr<State> state;
};

// Ticks on a thread of its own, one per start; stop joins it unless called
// from the tick itself, which only ends the loop.
class ThreadTimer final : public Clock::TimerImpl
{
public:
    explicit ThreadTimer(std::function<void()> cb) : callback(std::move(cb)) {}
    ~ThreadTimer() override
    {
        stop();
        if (worker.joinable())
            worker.join(); // stopped from its own tick: the loop has ended or is ending
    }

    void start(int intervalMs) override
    {
        stop();
        if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
            worker.join();
        std::lock_guard<std::mutex> lock(mutex);
        if (worker.joinable())
            return; // restarted from its own tick: not supported, stays stopped
        interval = std::chrono::milliseconds(std::max(1, intervalMs));
        running = true;
        worker = std::thread([this] { loop(); });
    }

    void stop() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            running = false;
        }
        wake.notify_all();
        if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
            worker.join();
    }

    bool isRunning() const override
    {
        std::lock_guard<std::mutex> lock(mutex);
        return running;
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        auto due = std::chrono::steady_clock::now() + interval;
        while (running)
        {
            if (wake.wait_until(lock, due, [this] { return !running; }))
                break;
            lock.unlock();
            callback();
            lock.lock();
            const auto now = std::chrono::steady_clock::now();
            due += interval;
            if (due < now)
                due = now + interval; // a tick overran: skip the missed ones
        }
    }

    std::function<void()> callback;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::chrono::milliseconds interval { 1 };
    bool running = false;
    std::thread worker;
};

class SystemClock final : public Clock
{
public:
    std::int64_t nowMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    std::int64_t wallMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    void sleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, ms))); }
    void waitMs(ClockWakeup& wake, std::uint64_t seen, int ms) override { wake.waitRealMs(seen, ms); }
    std::unique_ptr<TimerImpl> makeTimer(std::function<void()> callback) override
    {
        // JUCE's loop exists with its message manager; a juce::Timer is
        // the way without either, or without a timerfd.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            if (const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC); fd >= 0)
                return std::make_unique<LoopTimer>(std::move(callback), fd);
        return std::make_unique<JuceTimer>(std::move(callback));
    }
    std::unique_ptr<TimerImpl> makeThreadTimer(std::function<void()> callback) override
    {
        return std::make_unique<ThreadTimer>(std::move(callback));
    }
};

} // namespace

std::uint64_t ClockWakeup::count() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return value;
}

void ClockWakeup::notify()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++value;
    }
    changed.notify_all();
}

bool ClockWakeup::waitRealMs(std::uint64_t seen, int ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)), [&] { return value != seen; });
}

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}

class ManualClock::Timer final : public Clock::TimerImpl
{
public:
    Timer(ManualClock& c, std::function<void()> cb)
        : clock(&c), callback(std::make_shared<std::function<void()>>(std::move(cb)))
    {
        std::lock_guard<std::recursive_mutex> lock(c.timersMutex);
        c.timers.push_back(this);
    }
    ~Timer() override
    {
        if (clock == nullptr)
            return;
        std::lock_guard<std::recursive_mutex> lock(clock->timersMutex);
        auto& t = clock->timers;
        t.erase(std::remove(t.begin(), t.end(), this), t.end());
    }

    void start(int intervalMs) override
    {
        interval = std::max(1, intervalMs);
        due = (clock != nullptr ? clock->nowMs() : 0) + interval;
        running = true;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }

    ManualClock* clock;
    std::shared_ptr<std::function<void()>> callback;
    std::int64_t due = 0;
    int interval = 1;
    bool running = false;
};

ManualClock::ManualClock(std::int64_t startMs, std::int64_t wallStartMs) : now(startMs), wallOrigin(wallStartMs - startMs)
{
}

ManualClock::~ManualClock()
{
    std::lock_guard<std::recursive_mutex> lock(timersMutex);
    for (auto* t : timers)
        t->clock = nullptr;
}

void ManualClock::sleepMs(int ms)
{
    now.fetch_add(std::max(0, ms));
}

std::unique_ptr<Clock::TimerImpl> ManualClock::makeTimer(std::function<void()> callback)
{
    return std::make_unique<Timer>(*this, std::move(callback));
}

void ManualClock::advance(std::int64_t ms)
{
    const std::int64_t target = now.load() + std::max<std::int64_t>(0, ms);
    for (;;)
    {
        std::shared_ptr<std::function<void()>> fire;
        {
            std::lock_guard<std::recursive_mutex> lock(timersMutex);
            Timer* next = nullptr;
            for (auto* t : timers)
                if (t->running && t->due <= target && (next == nullptr || t->due < next->due))
                    next = t;
            if (next == nullptr)
                break;
            if (next->due > now.load())
                now.store(next->due);
            next->due += next->interval;
            fire = next->callback;
        }
        (*fire)();
    }
    if (target > now.load())
        now.store(target);
}

std::size_t ManualClock::runningTimers() const
{
    std::lock_guard<std::recursive_mutex> lock(timersMutex);
    return static_cast<std::size_t>(std::count_if(timers.begin(), timers.end(), [](Timer* t) { return t->running; }));
}
