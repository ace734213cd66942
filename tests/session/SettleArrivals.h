// The session takes a unit on in messages of its own, and asks some units
// on a worker first: a test that steps the clock dispatches until every
// arrival the table announced is taken up and every answer is in.
#pragma once

#include "session/Session.h"
#include "tests/support/MessagePump.h"

namespace session_test {

// False when that takes longer than timeoutMs of real time.
[[nodiscard]] inline bool settleArrivals(const Session& session, int timeoutMs = testing_support::boundedWaitMs(20000))
{
    return testing_support::pumpUntil(
        [&] { return session.QueuedArrivals() == 0 && session.PendingArrivalReads() == 0; }, timeoutMs);
}

} // namespace session_test
