// Speed of the console link: a full sync of a console tree through chunking,
// joining, the message check and installation, beside JUCE's own encode and
// decode of the same tree, at one, four and eight times today's tree; the
// message check alone; and the latency from SyncProperty::Set to the last
// chunk written to the device, for one change and a burst of 100.
#include "engine/HidDevices.h"
#include "sync/tree/HidSyncMultiClientConnection.h"
#include "sync/tree/SyncProperty.h"
#include "tests/sync/SyncTestSupport.h"
#include "tools/FakeConsole.h"
#include "tools/VirtualHidBackend.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <ctime>
#include <functional>

namespace {

struct NullConnection : SyncMultiClient::Connection
{
    void Send(juce::MemoryBlock) override {}
};

// The console tree at scale times its size: the trees of seeds 1..scale
// under one root, so every node type repeats scale times.
juce::ValueTree scaledConsoleTree(int scale)
{
    auto root = hidsim::FakeConsole::makeConsoleTree(1);
    for (int s = 2; s <= scale; ++s)
    {
        auto more = hidsim::FakeConsole::makeConsoleTree(static_cast<std::uint32_t>(s));
        while (more.getNumChildren() > 0)
        {
            auto child = more.getChild(0);
            more.removeChild(0, nullptr);
            root.appendChild(child, nullptr);
        }
    }
    return root;
}

// JUCE's full-sync message of a tree, handed on as sendFullSyncCallback
// builds it (the console's side: no copy of ours).
struct FullSyncSource : juce::ValueTreeSynchroniser
{
    FullSyncSource(const juce::ValueTree& t, std::function<void(const void*, size_t)> sink)
        : juce::ValueTreeSynchroniser(t), sink(std::move(sink))
    {
    }
    void stateChanged(const void* data, size_t size) override { sink(data, size); }
    std::function<void(const void*, size_t)> sink;
};

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One full sync as the program takes it in, beside JUCE's own: the same
// full-sync message of the same tree, read by JUCE's applyChange into a tree
// of its own. The link's side cuts the message into report chunks, joins them
// as the HID link does after Start, and hands the message to the client,
// which checks, decodes and installs it. Each iteration runs both, in turns
// (the order alternating), timed in the thread's CPU time; the time shown is
// the link's, ratio = link / JUCE.
void BM_FullSyncThroughTheLink(benchmark::State& state)
{
    const auto tree = scaledConsoleTree(static_cast<int>(state.range(0)));
    SyncMultiClient client;
    auto c = std::make_shared<NullConnection>();
    client.addConnection(c);
    c->onConnected();

    HidSyncMultiClientConnection::Joiner reader;
    std::size_t bytes = 0;
    FullSyncSource linkSide(tree, [&](const void* data, size_t size) {
        bytes = size;
        reader.reset();
        syncwire::cutMessage(static_cast<const std::uint8_t*>(data), size, [&](const std::uint8_t* chunk) {
            if (reader.feed(chunk, syncwire::chunkSize) == HidSyncMultiClientConnection::Joiner::Result::complete)
                c->onMessage(reader.takeMessage());
        });
    });

    juce::ValueTree juceTree;
    FullSyncSource juceSide(tree, [&](const void* data, size_t size) {
        juce::ValueTreeSynchroniser::applyChange(juceTree, data, size, nullptr);
    });

    double linkSeconds = 0, juceSeconds = 0;
    bool linkFirst = true;
    for (auto _ : state)
    {
        double linkTurn = 0;
        for (int turn = 0; turn < 2; ++turn)
        {
            const bool link = (turn == 0) == linkFirst;
            const double start = threadCpuSeconds();
            (link ? linkSide : juceSide).sendFullSyncCallback();
            const double spent = threadCpuSeconds() - start;
            (link ? linkSeconds : juceSeconds) += spent;
            if (link)
                linkTurn = spent;
        }
        linkFirst = !linkFirst;
        state.SetIterationTime(linkTurn);
    }
    if (!client.tree.isEquivalentTo(juceTree))
        state.SkipWithError("the link installed another tree than JUCE read");
    const auto n = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["link_ms"] = 1e3 * linkSeconds / n;
    state.counters["juce_ms"] = 1e3 * juceSeconds / n;
    state.counters["ratio"] = juceSeconds > 0 ? linkSeconds / juceSeconds : 0;
}
BENCHMARK(BM_FullSyncThroughTheLink)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

void BM_ValidateFullSync(benchmark::State& state)
{
    const auto message = synctest::fullSyncOf(scaledConsoleTree(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(syncwire::validateMessage(static_cast<const std::uint8_t*>(message.getData()), message.getSize()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.getSize()));
}
BENCHMARK(BM_ValidateFullSync)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// Set on the message thread, then run the loop until the link has written
// every chunk: the async tree write, the change message, cutting, the
// transmit thread and the HID write.
void BM_SetToLastChunkWritten(benchmark::State& state)
{
    const int burst = static_cast<int>(state.range(0));
    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    auto console = std::make_shared<hidsim::FakeConsole>();
    backend.plug({ hidsim::FakeConsole::consoleDescription(), console });
    HidDevices devices { backend, clock };
    const int id = collectDeviceIds(devices).front();
    HidDeviceHandle handle { devices, id };
    SyncMultiClient client;
    auto link = std::make_shared<HidSyncMultiClientConnection>(devices, id);
    client.addConnection(link);
    link->Start();
    auto* mm = juce::MessageManager::getInstance();
    while (!client.synced)
        mm->runDispatchLoopUntil(1);

    std::vector<std::unique_ptr<SyncProperty<int>>> props;
    for (int i = 0; i < burst; ++i)
        props.push_back(std::make_unique<SyncProperty<int>>(client, std::vector<juce::Identifier> { "BENCH" }, juce::Identifier("p" + juce::String(i)), 0));
    // Let the defaults the new properties wrote go out first.
    for (std::uint64_t last = ~0ull; last != link->getStats().chunksWritten;)
    {
        last = link->getStats().chunksWritten;
        mm->runDispatchLoopUntil(50);
    }

    int v = 1;
    for (auto _ : state)
    {
        const auto start = link->getStats().chunksWritten;
        for (auto& p : props)
            p->Set(v);
        ++v;
        while (link->getStats().chunksWritten < start + static_cast<std::uint64_t>(burst))
            mm->runDispatchLoopUntil(0);
    }
    props.clear();
    link->Stop();
}
BENCHMARK(BM_SetToLastChunkWritten)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
