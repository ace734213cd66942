/*
 * Runs a yes-or-no question about a unit on a thread of its own and delivers the answer through
 * the poster. Each start takes a new ticket, so a later start or a forget for that unit makes the
 * earlier answer drop silently. Finished threads are joined at the next start, the rest in the
 * destructor.
 */
#include "session/ArrivalReads.h"

#include "common/ThreadChecks.h"
#include "platform/system/ThreadName.h"

#include <utility>

ArrivalReads::~ArrivalReads()
{
    poster.cancel();
    for (auto& read : reads)
        if (read.thread.joinable())
            read.thread.join();
}

void ArrivalReads::start(int unit, std::function<bool()> ask, std::function<void(bool)> done)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    joinFinished();
    const std::uint64_t ticket = nextTicket++;
    awaited[unit] = ticket;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    Read read;
    read.finished = finished;
    read.thread = std::thread([this, unit, ticket, finished, ask = std::move(ask), done = std::move(done)] {
        platform::nameThisThread(threadName);
        const bool answer = ask();
        poster.post([this, unit, ticket, answer, done] {
            const auto it = awaited.find(unit);
            if (it == awaited.end() || it->second != ticket)
                return;
            // Erased before done runs, so done may start a new read for the same unit without
            // losing its ticket.
            awaited.erase(it);
            done(answer);
        });
        finished->store(true);
    });
    reads.push_back(std::move(read));
}

void ArrivalReads::forget(int unit)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    awaited.erase(unit);
}

bool ArrivalReads::pending(int unit) const
{
    return awaited.count(unit) != 0;
}

void ArrivalReads::joinFinished()
{
    for (auto it = reads.begin(); it != reads.end();)
    {
        // The flag is the thread's last step, so this join hardly waits.
        if (it->finished->load())
        {
            it->thread.join();
            it = reads.erase(it);
        }
        else
            ++it;
    }
}
