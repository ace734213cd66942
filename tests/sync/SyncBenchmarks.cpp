// Speed of the console link: a full sync of a console tree through chunking,
// joining, the message check and installation, beside JUCE's bare encode and
// decode of the same tree; and the latency from SyncProperty::Set to the last
// chunk written to the device, for one change and a burst of 100.
#include "engine/HidDevices.h"
#include "sync/tree/HidSyncMultiClientConnection.h"
#include "sync/tree/SyncProperty.h"
#include "tests/sync/SyncTestSupport.h"
#include "tools/FakeConsole.h"
#include "tools/VirtualHidBackend.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace {

struct NullConnection : SyncMultiClient::Connection
{
    void Send(juce::MemoryBlock) override {}
};

void BM_FullSyncThroughTheLink(benchmark::State& state)
{
    const auto tree = hidsim::FakeConsole::makeConsoleTree();
    SyncMultiClient client;
    auto c = std::make_shared<NullConnection>();
    client.addConnection(c);
    c->onConnected();
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        const auto message = synctest::fullSyncOf(tree);
        syncwire::ChunkReassembler reader;
        syncwire::cutMessage(static_cast<const std::uint8_t*>(message.getData()), message.getSize(), [&](const std::uint8_t* chunk) {
            if (reader.feed(chunk, syncwire::chunkSize) == syncwire::ChunkReassembler::Result::complete)
                c->onMessage(juce::MemoryBlock(reader.message().data(), reader.message().size()));
        });
        bytes = message.getSize();
        benchmark::DoNotOptimize(client.tree);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FullSyncThroughTheLink)->Unit(benchmark::kMillisecond);

void BM_JuceBareWriteAndRead(benchmark::State& state)
{
    const auto tree = hidsim::FakeConsole::makeConsoleTree();
    for (auto _ : state)
    {
        juce::MemoryOutputStream m;
        tree.writeToStream(m);
        auto back = juce::ValueTree::readFromData(m.getData(), m.getDataSize());
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_JuceBareWriteAndRead)->Unit(benchmark::kMillisecond);

void BM_ValidateFullSync(benchmark::State& state)
{
    const auto message = synctest::fullSyncOf(hidsim::FakeConsole::makeConsoleTree());
    for (auto _ : state)
        benchmark::DoNotOptimize(syncwire::validateMessage(static_cast<const std::uint8_t*>(message.getData()), message.getSize()));
}
BENCHMARK(BM_ValidateFullSync)->Unit(benchmark::kMicrosecond);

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
