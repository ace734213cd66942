#include "common/Clock.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include <time.h>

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

// Every message-thread timer ticks from one kernel timer (a timerfd) that
// JUCE's own event loop waits on beside the X connection and the message
// queue, armed for the earliest due timer: a tick wakes the message thread
// alone, where a juce::Timer's wakes JUCE's timer thread twice (to post it,
// then once it has run) as well. One descriptor for all of them, because the
// loop polls every registered descriptor at each wake-up: a stopped timer
// holds none and costs no wake-up.
class LoopTimerQueue final : private juce::DeletedAtShutdown
{
public:
    struct Entry
    {
        std::function<void()> callback;
        std::int64_t intervalNs = 1000000;
        // Moves at every start and stop, so that a tick picked up before
        // one of them is dropped.
        std::uint64_t generation = 0;
        std::atomic<bool> running { false };
        // The queue it waits in, and where; null while stopped.
        LoopTimerQueue* owner = nullptr;
        std::multimap<std::int64_t, std::shared_ptr<Entry>>::iterator position;
    };

    // Guards every queue and entry: timers may be started and stopped from
    // any thread, and the queue goes with JUCE's shutdown.
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }

    // The queue of the running message manager, made on first use; null
    // without a message manager or a timerfd. Called with lock() held.
    static LoopTimerQueue* forCurrentLoop()
    {
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager == nullptr)
            return nullptr;
        if (current != nullptr && current->manager == manager)
            return current;
        // A queue left from a message manager deleted without JUCE's
        // shutdown belongs to no loop any more.
        if (current != nullptr)
        {
            current->manager = nullptr;
            delete current;
        }
        const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            return nullptr;
        current = new LoopTimerQueue(fd, manager);
        return current;
    }

    static std::int64_t nowNs()
    {
        timespec t {};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return std::int64_t(t.tv_sec) * 1000000000LL + t.tv_nsec;
    }

    void add(const std::shared_ptr<Entry>& entry, std::int64_t dueNs)
    {
        entry->owner = this;
        entry->position = queue.emplace(dueNs, entry);
        rearm();
    }

    static void remove(Entry& entry)
    {
        if (entry.owner == nullptr)
            return;
        auto* q = entry.owner;
        q->queue.erase(entry.position);
        entry.owner = nullptr;
        q->rearm();
    }

    static inline std::atomic<std::uint64_t> wakeups { 0 };

    // The timers of the running loop's queue that run now.
    static std::size_t running()
    {
        std::lock_guard<std::mutex> held(lock());
        return current != nullptr ? current->queue.size() : 0;
    }

private:
    LoopTimerQueue(int descriptor, juce::MessageManager* mm) : fd(descriptor), manager(mm)
    {
        // The loop's poll holds the registry while it waits: a registration
        // from another thread wakes it first.
        if (!mm->isThisTheMessageThread())
            juce::MessageManager::callAsync([] {});
        juce::LinuxEventLoop::registerFdCallback(fd, [](int readable) { tick(readable); });
    }

    ~LoopTimerQueue() override
    {
        // Deleted by JUCE's shutdown on the message thread, or above, with
        // lock() held, when its loop has gone.
        std::unique_lock<std::mutex> held(lock(), std::defer_lock);
        if (current == this && manager != nullptr)
            held.lock();
        if (manager != nullptr && juce::MessageManager::getInstanceWithoutCreating() == manager)
            juce::LinuxEventLoop::unregisterFdCallback(fd);
        for (auto& [due, entry] : queue)
        {
            entry->owner = nullptr;
            entry->running = false;
        }
        queue.clear();
        ::close(fd);
        if (current == this)
            current = nullptr;
    }

    // Programs the kernel timer for the earliest due entry, or disarms it.
    void rearm()
    {
        const std::int64_t earliest = queue.empty() ? 0 : std::max<std::int64_t>(1, queue.begin()->first);
        if (earliest == armedNs)
            return;
        itimerspec spec {};
        spec.it_value.tv_sec = earliest / 1000000000LL;
        spec.it_value.tv_nsec = earliest % 1000000000LL;
        ::timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr);
        armedNs = earliest;
    }

    // Timers due within this much of each other tick together, on one wake-up.
    static constexpr std::int64_t coalesceNs = 1000000;

    static void tick(int readable)
    {
        std::vector<std::pair<std::shared_ptr<Entry>, std::uint64_t>> due;
        {
            std::lock_guard<std::mutex> held(lock());
            auto* q = current;
            if (q == nullptr || q->fd != readable)
                return;
            std::uint64_t expirations = 0;
            [[maybe_unused]] const auto got = ::read(q->fd, &expirations, sizeof expirations);
            ++wakeups;
            q->armedNs = 0; // a one-shot expiry: disarmed until set again
            const auto now = nowNs();
            while (!q->queue.empty() && q->queue.begin()->first <= now + coalesceNs)
            {
                auto first = q->queue.begin();
                auto entry = first->second;
                // Its next tick keeps its phase; missed ticks give one, as a
                // juce::Timer's do.
                auto next = first->first + entry->intervalNs;
                if (next <= now)
                    next = now + entry->intervalNs;
                q->queue.erase(first);
                entry->position = q->queue.emplace(next, entry);
                const auto generation = entry->generation;
                due.emplace_back(std::move(entry), generation);
            }
            q->rearm();
        }
        // Without the lock: a callback may start, stop or destroy any timer.
        for (auto& [entry, generation] : due)
        {
            bool stillDue = false;
            {
                std::lock_guard<std::mutex> held(lock());
                stillDue = entry->generation == generation && entry->running;
            }
            if (stillDue)
                entry->callback();
        }
    }

    static inline LoopTimerQueue* current = nullptr;

    const int fd;
    juce::MessageManager* manager;
    std::int64_t armedNs = 0;
    std::multimap<std::int64_t, std::shared_ptr<Entry>> queue;
};

class LoopTimer final : public Clock::TimerImpl
{
public:
    explicit LoopTimer(std::function<void()> cb) : entry(std::make_shared<LoopTimerQueue::Entry>())
    {
        entry->callback = std::move(cb);
    }

    ~LoopTimer() override { stop(); }

    void start(int intervalMs) override { begin(intervalMs, false); }
    void startInPhase(int intervalMs) override { begin(intervalMs, true); }

    void stop() override
    {
        std::lock_guard<std::mutex> held(LoopTimerQueue::lock());
        LoopTimerQueue::remove(*entry);
        ++entry->generation;
        entry->running = false;
    }

    bool isRunning() const override { return entry->running; }

private:
    void begin(int intervalMs, bool inPhase)
    {
        std::lock_guard<std::mutex> held(LoopTimerQueue::lock());
        LoopTimerQueue::remove(*entry);
        ++entry->generation;
        entry->intervalNs = std::int64_t(std::max(1, intervalMs)) * 1000000LL;
        auto* q = LoopTimerQueue::forCurrentLoop();
        entry->running = q != nullptr;
        if (q == nullptr)
            return;
        const auto now = LoopTimerQueue::nowNs();
        q->add(entry, inPhase ? firstTickInPhase(now, entry->intervalNs) : now + entry->intervalNs);
    }

    // Shared with a tick in progress, which may outlive the timer.
    std::shared_ptr<LoopTimerQueue::Entry> entry;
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

    void start(int intervalMs) override { begin(intervalMs, false); }
    void startInPhase(int intervalMs) override { begin(intervalMs, true); }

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
    void begin(int intervalMs, bool inPhase)
    {
        stop();
        if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
            worker.join();
        std::lock_guard<std::mutex> lock(mutex);
        if (worker.joinable())
            return; // restarted from its own tick: not supported, stays stopped
        interval = std::chrono::milliseconds(std::max(1, intervalMs));
        const auto now = std::chrono::steady_clock::now();
        firstDue = now + interval;
        if (inPhase)
        {
            using std::chrono::nanoseconds;
            const auto at = firstTickInPhase(std::chrono::duration_cast<nanoseconds>(now.time_since_epoch()).count(),
                                             nanoseconds(interval).count());
            firstDue = std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(nanoseconds(at)));
        }
        running = true;
        worker = std::thread([this] { loop(); });
    }

    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        auto due = firstDue;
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
    std::chrono::steady_clock::time_point firstDue;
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
        {
            std::lock_guard<std::mutex> held(LoopTimerQueue::lock());
            if (LoopTimerQueue::forCurrentLoop() != nullptr)
                return std::make_unique<LoopTimer>(std::move(callback));
        }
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

std::int64_t firstTickInPhase(std::int64_t now, std::int64_t interval)
{
    interval = std::max<std::int64_t>(1, interval);
    const std::int64_t earliest = now + (interval + 1) / 2;
    // The first multiple at or after earliest, for any sign of it.
    std::int64_t k = earliest / interval;
    if (k * interval < earliest)
        ++k;
    return k * interval;
}

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}

std::size_t runningMessageThreadTimers()
{
    return LoopTimerQueue::running();
}

std::uint64_t messageThreadTimerWakeups()
{
    return LoopTimerQueue::wakeups.load();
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
    void startInPhase(int intervalMs) override
    {
        interval = std::max(1, intervalMs);
        due = firstTickInPhase(clock != nullptr ? clock->nowMs() : 0, interval);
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
