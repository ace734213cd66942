// For the page benchmarks: a session whose one free record is taken as a
// video console's, standing for one found on the network (a page needs a
// model of its own: a lookup without a record hands out the shared default
// one, reset each time), and the per-step timing the editor benchmarks report.
#pragma once

#include "tests/session/SessionTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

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

// Times each of count steps an iteration; the median and 95th percentile of
// the last iteration's into the counters, in milliseconds.
inline void timeSteps(benchmark::State& state, int count, const std::function<void(int)>& step)
{
    std::vector<double> ms;
    for (auto _ : state)
    {
        ms.clear();
        for (int i = 0; i < count; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            step(i);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

} // namespace lumara_ui_test
