// Time for everything that waits: a monotonic millisecond clock, wall time
// for dates, sleeping and timers. Code takes a Clock& so tests can substitute
// ManualClock and run every time-out instantly.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A count that threads waiting through Clock::waitMs watch: whoever has
// news for them (a reply arrived, a device left) moves it with notify().
class ClockWakeup
{
public:
    std::uint64_t count() const;
    void notify();
    // Until the count differs from seen or ms of real time pass; true when it moved.
    bool waitRealMs(std::uint64_t seen, int ms);

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t value = 0;
};

class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds on a monotonic scale with an arbitrary origin.
    virtual std::int64_t nowMs() const = 0;
    // Milliseconds since 1970-01-01 UTC; only for what is shown as a date.
    virtual std::int64_t wallMs() const = 0;
    // Blocks the calling thread for ms milliseconds of this clock.
    virtual void sleepMs(int ms) = 0;
    // Blocks until wake's count differs from seen or ms pass, whichever is
    // first; callers look again at what they wait for. The system clock
    // sleeps on the count; a clock that moves only when told steps 1 ms
    // (sleepMs) and returns, so each step is looked at.
    virtual void waitMs(ClockWakeup& wake, std::uint64_t seen, int ms)
    {
        if (ms > 0 && wake.count() == seen)
            sleepMs(1);
    }

    // What a ClockTimer runs on; see ClockTimer.
    class TimerImpl
    {
    public:
        virtual ~TimerImpl() = default;
        virtual void start(int intervalMs) = 0;
        // As start, with the ticks on the multiples of the interval on the
        // clock's scale: every timer of one interval started so ticks with
        // the others, one wake-up serving all of them. The first tick comes
        // at the multiple nearest to one interval from now.
        virtual void startInPhase(int intervalMs) { start(intervalMs); }
        virtual void stop() = 0;
        virtual bool isRunning() const = 0;
    };
    virtual std::unique_ptr<TimerImpl> makeTimer(std::function<void()> callback) = 0;
    // A timer whose ticks run on a thread of its own; stop() returns once a
    // running tick has ended (unless called from the tick). Clocks that run
    // their timers on the stepping thread answer makeTimer.
    virtual std::unique_ptr<TimerImpl> makeThreadTimer(std::function<void()> callback)
    {
        return makeTimer(std::move(callback));
    }
};

// When a timer started in phase ticks first: the multiple of interval
// nearest to now + interval, at least half an interval away (any one unit).
std::int64_t firstTickInPhase(std::int64_t now, std::int64_t interval);

// The real clock: steady_clock, system_clock, and timers on the message thread.
Clock& systemClock();
// The system clock's message-thread timers running now, counted where a
// program at rest is held to none of its own.
std::size_t runningMessageThreadTimers();
// The times the message-thread timers' kernel timer has woken the loop so
// far: a tick serves every timer due within a millisecond of it.
std::uint64_t messageThreadTimerWakeups();

// A periodic callback. With the system clock it runs on the message thread;
// with a ManualClock it runs inside ManualClock::advance.
class ClockTimer
{
public:
    ClockTimer(Clock& clock, std::function<void()> callback) : impl(clock.makeTimer(std::move(callback))) {}

    void start(int intervalMs) { impl->start(intervalMs); }
    // For a poll: see Clock::TimerImpl::startInPhase.
    void startInPhase(int intervalMs) { impl->startInPhase(intervalMs); }
    void stop() { impl->stop(); }
    bool isRunning() const { return impl->isRunning(); }

private:
    std::unique_ptr<Clock::TimerImpl> impl;
};

// A periodic callback off the message thread, as device polls want: with the
// system clock on its own thread, period measured from the previous due time;
// with a ManualClock inside ManualClock::advance. stop() and the destructor
// return only once a running tick has ended.
class PeriodicTimer
{
public:
    PeriodicTimer(Clock& clock, std::function<void()> callback) : impl(clock.makeThreadTimer(std::move(callback))) {}

    void start(int intervalMs) { impl->start(intervalMs); }
    void startInPhase(int intervalMs) { impl->startInPhase(intervalMs); }
    void stop() { impl->stop(); }
    bool isRunning() const { return impl->isRunning(); }

private:
    std::unique_ptr<Clock::TimerImpl> impl;
};

// A clock that moves only when told. sleepMs advances it without running
// timers (sleepers are often worker threads); advance runs the timers that
// fall due, in time order, on the calling thread.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(std::int64_t startMs = 0, std::int64_t wallStartMs = 1'700'000'000'000);
    ~ManualClock() override;

    std::int64_t nowMs() const override { return now.load(); }
    std::int64_t wallMs() const override { return wallOrigin.load() + now.load(); }
    void sleepMs(int ms) override;
    std::unique_ptr<TimerImpl> makeTimer(std::function<void()> callback) override;

    void advance(std::int64_t ms);
    void setWallMs(std::int64_t wall) { wallOrigin.store(wall - now.load()); }
    std::size_t runningTimers() const;

private:
    class Timer;
    friend class Timer;

    std::atomic<std::int64_t> now;
    std::atomic<std::int64_t> wallOrigin;
    mutable std::recursive_mutex timersMutex;
    std::vector<Timer*> timers;
};
