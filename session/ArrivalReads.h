// The arrival queries of units the session must ask before it takes them on
// (whether a firmware update has to come first), each on a thread of its
// own, so that a unit slow to answer or silent holds up neither the message
// thread nor the other units. Each answer reaches the message thread as one
// post; a newer start for the same unit, forget() or the destruction drops it.
//
// Message thread, but for the queries themselves.
#pragma once

#include "platform/system/MessageThreadPoster.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <thread>
#include <unordered_map>

class ArrivalReads
{
public:
    static constexpr const char* threadName = "Orvane Arrival";

    ArrivalReads() = default;
    // Joins the queries still running; each ends within one of its unit's time-outs.
    ~ArrivalReads();

    ArrivalReads(const ArrivalReads&) = delete;
    ArrivalReads& operator=(const ArrivalReads&) = delete;

    // ask runs on a thread of its own; done gets its answer on the message
    // thread, unless the unit's reads were started again or forgotten since.
    void start(int unit, std::function<bool()> ask, std::function<void(bool)> done);
    // Drops the answer of the unit's reads still out.
    void forget(int unit);
    // Whether the unit's answer is still out.
    bool pending(int unit) const;
    // Answers still out.
    std::size_t pendingCount() const { return awaited.size(); }

private:
    struct Read
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void joinFinished();

    std::uint64_t nextTicket = 1;
    std::unordered_map<int, std::uint64_t> awaited; // unit -> ticket of its latest reads
    std::list<Read> reads;
    MessageThreadPoster poster; // last: cancelled before the rest goes
};
