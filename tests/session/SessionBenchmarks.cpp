// Building and destroying one session (its 32 records) and one record, and a
// lookup of a UID without a record, clean and after a write through the
// video-console model of the record it hands out.
#include "session/Session.h"
#include "session/SessionInfo.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/support/HeapBenchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using testing_support::reportHeap;
using testing_support::reportHeapPerIteration;

// No record ever has this UID: a console that is not attached.
constexpr Session::UID unknownUid { BaseSessionInfo::Lumara, 4242 };

// The session tests' fakes, with no device plugged; each session is built
// over them as the tests build theirs.
class SessionBench final : public session_test::SessionFixture
{
public:
    SessionBench()
    {
        start();
        session.reset();
    }

    std::unique_ptr<Session> make()
    {
        SessionEnvironment env;
        env.clock = &clock;
        env.inputGain = &gains;
        env.volumeRoots = volumeRoots;
        env.isMountedVolumeOfDevice = isMountedVolumeOfDevice;
        env.findTransmitterVolume = findTransmitterVolume;
        return std::make_unique<Session>(*table, *updater, firmwareTables, sleepFlag, env);
    }

private:
    void TestBody() override {}
};

void BM_SessionBuildAndDestroy(benchmark::State& state)
{
    SessionBench bench;
    for (auto _ : state)
    {
        auto session = bench.make();
        benchmark::DoNotOptimize(session.get());
    }
    reportHeap(state, [&bench] { return bench.make(); });
}
BENCHMARK(BM_SessionBuildAndDestroy)->Unit(benchmark::kMillisecond);

void BM_SessionInfoBuildAndDestroy(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto record = std::make_unique<SessionInfo>();
        benchmark::DoNotOptimize(record.get());
    }
    reportHeap(state, [] { return std::make_unique<SessionInfo>(); });
    state.counters["object_bytes"] = double(sizeof(SessionInfo));
}
BENCHMARK(BM_SessionInfoBuildAndDestroy)->Unit(benchmark::kMicrosecond);

// The shared default record is built by the first miss of the process, so
// one miss ahead of the count keeps that out of the figures.
void BM_SessionLookupMiss(benchmark::State& state)
{
    SessionBench bench;
    auto session = bench.make();
    benchmark::DoNotOptimize(&session->GetDevice(unknownUid));
    const auto count = testing_support::allocationCount();
    const auto bytes = testing_support::allocatedBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(&session->GetDevice(unknownUid));
    reportHeapPerIteration(state, count, bytes);
}
BENCHMARK(BM_SessionLookupMiss)->Unit(benchmark::kMicrosecond);

// A page renames a console that has just gone; the next miss must hand out
// the defaults again.
void BM_SessionLookupMissAfterAWrite(benchmark::State& state)
{
    SessionBench bench;
    auto session = bench.make();
    benchmark::DoNotOptimize(&session->GetDevice(unknownUid));
    const juce::String renamed("Renamed console");
    const auto count = testing_support::allocationCount();
    const auto bytes = testing_support::allocatedBytes();
    for (auto _ : state)
    {
        session->GetDevice(unknownUid).lumara->deviceSettings.name.set(renamed);
        benchmark::DoNotOptimize(&session->GetDevice(unknownUid));
    }
    reportHeapPerIteration(state, count, bytes);
}
BENCHMARK(BM_SessionLookupMissAfterAWrite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
