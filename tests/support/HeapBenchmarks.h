// Heap counters for benchmarks that list CountingNew.cpp among their sources.
#pragma once

#include "tests/support/CountingNew.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace testing_support {

// Heap use of one run of make (which returns an owning pointer), as the
// counters "allocations" and "heap_bytes".
template <typename Make>
void reportHeap(benchmark::State& state, Make&& make)
{
    const auto count = allocationCount();
    const auto bytes = allocatedBytes();
    {
        auto made = make();
        benchmark::DoNotOptimize(made.get());
    }
    state.counters["allocations"] = double(allocationCount() - count);
    state.counters["heap_bytes"] = double(allocatedBytes() - bytes);
}

// Heap use per iteration since count and bytes were taken.
inline void reportHeapPerIteration(benchmark::State& state, std::uint64_t count, std::uint64_t bytes)
{
    using benchmark::Counter;
    state.counters["allocations"] = Counter(double(allocationCount() - count), Counter::kAvgIterations);
    state.counters["heap_bytes"] = Counter(double(allocatedBytes() - bytes), Counter::kAvgIterations);
}

} // namespace testing_support
