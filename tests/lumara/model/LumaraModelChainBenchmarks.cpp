// Linking and unlinking a device-side and a session-side video-console
// model, beside copying every record of one model into another (the records'
// own Assign, the heaviest thing a model does besides being built).
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraInfoWalk.h"
#include "tests/support/HeapBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace {

using testing_support::allocatedBytes;
using testing_support::allocationCount;
using testing_support::reportHeapPerIteration;

// Slots on the post-change signals of every property of a model.
struct SlotCount
{
    std::size_t slots = 0;

    // The walk hands over matching properties of two models. Just the first is counted, so passing
    // one model as both does not count its slots twice.
    template <typename T>
    void operator()(BasicProperty<sigslot::detail::null_mutex, T>& a, const BasicProperty<sigslot::detail::null_mutex, T>&)
    {
        slots += a.changed.slot_count();
    }
};

std::size_t slotsOf(LumaraInfo& model)
{
    SlotCount count;
    lumara_walk::walk(count, model, model);
    return count.slots;
}

// Every record with an Assign, from one model into another.
void assignRecords(LumaraInfo& to, const LumaraInfo& from)
{
    // The loops take their bounds from the target and index the source with them, so both models
    // must hold equally many records of each kind.
    for (std::size_t i = 0; i < to.scenes.size(); ++i)
        to.scenes[i].Assign(from.scenes[i]);
    to.editScene.Assign(from.editScene);
    for (std::size_t i = 0; i < to.mediaScenes.size(); ++i)
        to.mediaScenes[i].Assign(from.mediaScenes[i]);
    for (std::size_t i = 0; i < to.overlays.size(); ++i)
        to.overlays[i].Assign(from.overlays[i]);
    for (std::size_t i = 0; i < to.videoSources.size(); ++i)
        to.videoSources[i].Assign(from.videoSources[i]);
    for (std::size_t i = 0; i < to.audioSources.size(); ++i)
        to.audioSources[i].Assign(from.audioSources[i]);
    for (std::size_t i = 0; i < to.ndiSources.size(); ++i)
        to.ndiSources[i].Assign(from.ndiSources[i]);
    to.mixerSettings.Assign(from.mixerSettings);
    to.ndiSender.Assign(from.ndiSender);
}

// Two sources that differ in every record, so each copy changes values.
std::unique_ptr<LumaraInfo> changedModel(int n)
{
    auto m = std::make_unique<LumaraInfo>();
    for (auto& s : m->scenes)
        s.name.set("scene " + juce::String(n));
    m->editScene.name.set("edit " + juce::String(n));
    for (auto& s : m->mediaScenes)
        s.media_out_end.set(0.5f + float(n));
    for (auto& s : m->overlays)
        s.fade_ms.set(100 + n);
    for (auto& s : m->videoSources)
        s.chroma_a.set(0.5f + float(n));
    for (auto& s : m->audioSources)
        s.level.set(n);
    for (auto& s : m->ndiSources)
        s.ptz.focus.set(0.25f * float(n));
    // This value depends on whether n is odd or even, so two models differ in it only if one n is
    // odd and the other even, as with 1 and 2.
    m->mixerSettings.fixed_level.set(n % 2 == 0);
    m->ndiSender.groupNames.set("group " + juce::String(n));
    return m;
}

void BM_LumaraCopyEveryRecord(benchmark::State& state)
{
    auto target = std::make_unique<LumaraInfo>();
    const auto a = changedModel(1);
    const auto b = changedModel(2);
    // The counters are read after the three models are built, which keeps their construction out
    // of the figures per iteration.
    const auto count = allocationCount();
    const auto bytes = allocatedBytes();
    bool flip = false;
    for (auto _ : state)
    {
        // The source alternates, a first and then b. With a single source, the copies after the
        // first would find equal values in the target and no longer measure a change.
        assignRecords(*target, (flip = !flip) ? *a : *b);
        benchmark::DoNotOptimize(target.get());
    }
    reportHeapPerIteration(state, count, bytes);
}
BENCHMARK(BM_LumaraCopyEveryRecord)->Unit(benchmark::kMicrosecond);

void BM_LumaraChainAndUnchain(benchmark::State& state)
{
    auto device = std::make_unique<LumaraInfo>();
    auto session = std::make_unique<LumaraInfo>();
    // Slots present before linking are subtracted below, so slots_made shows what chain itself
    // adds. Request signals are not part of it, since slotsOf looks at properties alone.
    const auto before = slotsOf(*device) + slotsOf(*session);
    chain(*device, *session);
    state.counters["slots_made"] = double(slotsOf(*device) + slotsOf(*session) - before);
    // The timed loop has to start from unlinked models. This first round also keeps one-time
    // allocations made by linking out of the heap figures.
    unchain(*device, *session);

    const auto count = allocationCount();
    const auto bytes = allocatedBytes();
    for (auto _ : state)
    {
        chain(*device, *session);
        unchain(*device, *session);
    }
    reportHeapPerIteration(state, count, bytes);
}
BENCHMARK(BM_LumaraChainAndUnchain)->Unit(benchmark::kMillisecond);

// The links of the model among 100 slots of other owners on each of the
// busiest signals: the per-source values that pages, bridges and the mixer
// strips all follow.
void BM_LumaraUnchainAmongForeignSlots(benchmark::State& state)
{
    auto device = std::make_unique<LumaraInfo>();
    auto session = std::make_unique<LumaraInfo>();
    // Declared after the models, so the connections are dropped while the signals they belong to
    // still exist.
    std::vector<sigslot::scoped_connection> foreign;
    const auto crowd = [&](auto& property) {
        for (int i = 0; i < 100; ++i)
            foreign.emplace_back(property.changed.connect([](const auto&) {}));
    };
    // Both models are crowded because a link has a slot on each side. That makes 2 x 4 x 100 = 800
    // foreign slots for each audio source index.
    for (auto* model : { device.get(), session.get() })
        for (auto& source : model->audioSources)
        {
            crowd(source.name);
            crowd(source.level);
            crowd(source.mixes[0].level);
            crowd(source.mixes[0].mute);
        }
    state.counters["foreign_slots"] = double(foreign.size());
    for (auto _ : state)
    {
        // Unchain needs a linked pair in each iteration, so chain runs with the clock stopped and
        // only the removal is timed.
        state.PauseTiming();
        chain(*device, *session);
        state.ResumeTiming();
        unchain(*device, *session);
    }
}
BENCHMARK(BM_LumaraUnchainAmongForeignSlots)->Unit(benchmark::kMillisecond);

// The same loop as the benchmark above without the foreign slots. Set side by side, the two times
// show what searching among other owners' slots costs.
void BM_LumaraUnchainAlone(benchmark::State& state)
{
    auto device = std::make_unique<LumaraInfo>();
    auto session = std::make_unique<LumaraInfo>();
    for (auto _ : state)
    {
        state.PauseTiming();
        chain(*device, *session);
        state.ResumeTiming();
        unchain(*device, *session);
    }
}
BENCHMARK(BM_LumaraUnchainAlone)->Unit(benchmark::kMillisecond);

} // namespace
