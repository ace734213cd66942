// For the page benchmarks: a session whose one free record is taken as a
// video console's, standing for one found on the network (a page needs a
// model of its own: a lookup without a record hands out the shared default
// one, reset each time).
#pragma once

#include "tests/session/SessionTestSupport.h"

namespace lumara_ui_test {

struct BenchSession final : session_test::SessionFixture
{
    BenchSession()
    {
        start();
        for (auto& r : session->devices())
            if (r.info.uid.isNone())
            {
                r.info.uid = uid;
                break;
            }
    }
    void TestBody() override {}
    Session& get() { return *session; }
    // The session clock's timers running: each would wake the program.
    std::size_t clockTimers() { return clock.manualClock().runningTimers(); }
    const BaseSessionInfo::UID uid { BaseSessionInfo::Lumara, 900 };
};

} // namespace lumara_ui_test
