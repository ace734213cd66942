// Building and destroying one video-console model, beside as many plain
// properties as it holds, and the model lookup's hit and miss.
#include "lumara/model/LumaraInfo.h"
#include "tests/lumara/model/ConsoleRecordStandIn.h"
#include "tests/support/HeapBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using testing_support::reportHeap;

constexpr std::size_t plainPropertyCount = 6000;

void BM_LumaraInfoBuildAndDestroy(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto model = std::make_unique<LumaraInfo>();
        benchmark::DoNotOptimize(model.get());
    }
    reportHeap(state, [] { return std::make_unique<LumaraInfo>(); });
    state.counters["object_bytes"] = double(sizeof(LumaraInfo));
}
BENCHMARK(BM_LumaraInfoBuildAndDestroy)->Unit(benchmark::kMicrosecond);

void BM_PlainIntPropertiesBuildAndDestroy(benchmark::State& state)
{
    using Props = std::vector<Property_Base<int>>;
    for (auto _ : state)
    {
        auto props = std::make_unique<Props>(plainPropertyCount);
        benchmark::DoNotOptimize(props->data());
    }
    reportHeap(state, [] { return std::make_unique<Props>(plainPropertyCount); });
    state.counters["object_bytes"] = double(sizeof(Property_Base<int>) * plainPropertyCount);
}
BENCHMARK(BM_PlainIntPropertiesBuildAndDestroy)->Unit(benchmark::kMicrosecond);

// The first miss builds the shared default model, the fresh model it is
// reset from and one watch per property; later misses build nothing.
void BM_LumaraFirstMiss(benchmark::State& state)
{
    const auto count = testing_support::allocationCount();
    const auto bytes = testing_support::allocatedBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(&lumara_model::defaultModelForMiss());
    state.counters["allocations"] = double(testing_support::allocationCount() - count);
    state.counters["heap_bytes"] = double(testing_support::allocatedBytes() - bytes);
}
BENCHMARK(BM_LumaraFirstMiss)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LumaraLookupHit(benchmark::State& state)
{
    std::vector<Record> records(4);
    for (int i = 0; i < 4; ++i)
        records[std::size_t(i)].info.uid.unit = i;
    for (auto _ : state)
        benchmark::DoNotOptimize(&GetLumaraInfo(records.begin(), records.end(), ConsoleUid { 0, 3 }));
}
BENCHMARK(BM_LumaraLookupHit);

void BM_LumaraLookupCleanMiss(benchmark::State& state)
{
    std::vector<Record> records(4);
    for (int i = 0; i < 4; ++i)
        records[std::size_t(i)].info.uid.unit = i;
    for (auto _ : state)
        benchmark::DoNotOptimize(&GetLumaraInfo(records.begin(), records.end(), ConsoleUid { 0, 9 }));
}
BENCHMARK(BM_LumaraLookupCleanMiss);

// A page writes one value through a miss; the next miss resets the model.
void BM_LumaraLookupMissAfterAWrite(benchmark::State& state)
{
    std::vector<Record> none;
    int value = 0;
    for (auto _ : state)
    {
        GetLumaraInfo(none.begin(), none.end(), ConsoleUid {}).buttons[5].colour.set(++value);
        benchmark::DoNotOptimize(&GetLumaraInfo(none.begin(), none.end(), ConsoleUid {}));
    }
}
BENCHMARK(BM_LumaraLookupMissAfterAWrite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
