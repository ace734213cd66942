// The video console's audio mixer: building and destroying its 3,953
// bridges (time and heap), and the sweep of every bridge once, in frames per
// second: composed by the senders and encoded by our packet writer as the
// TCP link does (no socket: the sender's whole path up to the write), then
// sent over the real link to the fake console on loopback, beside our writer
// and oscpack encoding the same messages alone.
#include "lumara/osc/OscConnection.h"
#include "lumara/osc/OscPacket.h"
#include "lumara/mixer/AudioMixerOscRemoteControl.h"
#include "tests/lumara/mixer/MixerWireRows.h"
#include "tests/support/HeapBenchmarks.h"
#include "tools/FakeVideoConsole.h"

#include <benchmark/benchmark.h>
#include <osc/OscOutboundPacketStream.h>

#include <juce_events/juce_events.h>
#include <juce_osc/juce_osc.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::reportHeap;
using Mixer = AudioMixerOscRemoteControl;

// Encodes each message as the TCP link does and keeps nothing but a count;
// optionally keeps the messages.
class EncodingConnection final : public Osc::Connection
{
public:
    bool Send(const juce::OSCMessage& message) override
    {
        LogMessage(message, true);
        juce::MemoryOutputStream packet(256);
        if (!Osc::PacketWriter::WriteMessage(packet, message))
            return false;
        bytes += packet.getDataSize();
        ++frames;
        if (keep)
            kept.push_back(message);
        return true;
    }
    bool Send(const juce::OSCBundle&) override { return false; }

    std::size_t frames = 0;
    std::size_t bytes = 0;
    bool keep = false;
    std::vector<juce::OSCMessage> kept;
};

struct Model
{
    std::unique_ptr<mixer_rows::Sources> sources = std::make_unique<mixer_rows::Sources>();
    LevelonInfo levelon;
    LumaraSystemRecords::AudioDelay delay;
    mixer_rows::Parts parts { *sources, levelon, delay };
};

void BM_MixerBuildAndDestroy(benchmark::State& state)
{
    Model model;
    EncodingConnection connection;
    for (auto _ : state)
    {
        auto mixer = std::make_unique<Mixer>(*model.sources, model.levelon, model.delay, connection);
        benchmark::DoNotOptimize(mixer.get());
    }
    reportHeap(state, [&] { return std::make_unique<Mixer>(*model.sources, model.levelon, model.delay, connection); });
    state.counters["bridges"] = double(mixer_rows::rows().size());
    state.counters["heap_bytes_per_bridge"] = state.counters["heap_bytes"] / double(mixer_rows::rows().size());
}
BENCHMARK(BM_MixerBuildAndDestroy)->Unit(benchmark::kMicrosecond);

// setAlways on every row's member with the value it holds: each notifies and
// sends, whatever it holds.
std::vector<std::function<void()>> sweepOf(Model& model)
{
    std::vector<std::function<void()>> sweep;
    mixer_rows::ValuePicker values;
    for (const auto& row : mixer_rows::rows())
        sweep.push_back(values.changeOf(row.member(model.parts)).applyAlways);
    return sweep;
}

void BM_MixerSweepComposedAndEncoded(benchmark::State& state)
{
    Model model;
    EncodingConnection connection;
    Mixer mixer(*model.sources, model.levelon, model.delay, connection);
    const auto sweep = sweepOf(model);
    for (auto _ : state)
        for (const auto& change : sweep)
            change();
    if (connection.frames != state.iterations() * sweep.size())
        state.SkipWithError("not one frame per change");
    state.SetItemsProcessed(std::int64_t(connection.frames));
    state.SetBytesProcessed(std::int64_t(connection.bytes));
}
BENCHMARK(BM_MixerSweepComposedAndEncoded)->Unit(benchmark::kMillisecond);

// The same sweep's messages, made once.
const std::vector<juce::OSCMessage>& sweepMessages()
{
    static const std::vector<juce::OSCMessage> messages = [] {
        Model model;
        EncodingConnection connection;
        connection.keep = true;
        Mixer mixer(*model.sources, model.levelon, model.delay, connection);
        for (const auto& change : sweepOf(model))
            change();
        return connection.kept;
    }();
    return messages;
}

void BM_MixerSweepEncodedOnlyOurs(benchmark::State& state)
{
    const auto& messages = sweepMessages();
    juce::MemoryOutputStream out(256);
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const auto& message : messages)
        {
            out.reset();
            Osc::PacketWriter::WriteMessage(out, message);
            bytes += out.getDataSize();
            benchmark::DoNotOptimize(out.getData());
        }
    state.SetItemsProcessed(std::int64_t(state.iterations() * messages.size()));
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_MixerSweepEncodedOnlyOurs)->Unit(benchmark::kMillisecond);

// oscpack from the same addresses and values, prepared outside the loop.
void BM_MixerSweepEncodedOnlyOscpack(benchmark::State& state)
{
    struct Plain
    {
        std::string address;
        char tag;
        std::int32_t i;
        float f;
        std::string s;
    };
    std::vector<Plain> plain;
    for (const auto& message : sweepMessages())
    {
        const auto& argument = message[0];
        plain.push_back({ message.getAddressPattern().toString().toStdString(), argument.getType(),
                          argument.isInt32() ? argument.getInt32() : 0,
                          argument.isFloat32() ? argument.getFloat32() : 0,
                          argument.isString() ? argument.getString().toStdString() : std::string() });
    }
    std::vector<char> buffer(4096);
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const auto& m : plain)
        {
            osc::OutboundPacketStream p(buffer.data(), buffer.size());
            p << osc::BeginMessage(m.address.c_str());
            if (m.tag == 'i')
                p << osc::int32(m.i);
            else if (m.tag == 'f')
                p << m.f;
            else
                p << m.s.c_str();
            p << osc::EndMessage;
            bytes += p.Size();
            benchmark::DoNotOptimize(p.Data());
        }
    state.SetItemsProcessed(std::int64_t(state.iterations() * plain.size()));
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_MixerSweepEncodedOnlyOscpack)->Unit(benchmark::kMillisecond);

// The whole road: the sweep over the TCP link to the fake console on a
// loopback address, until the fake has read every frame. Run it in a
// private network namespace (unshare -n), where the console's port is free.
void BM_MixerSweepOverLoopback(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    sim::FakeVideoConsole fake("127.0.0.1");
    Model model;
    Osc::TcpConnection connection;
    if (!fake.listening() || !connection.Connect("127.0.0.1", true)
        || !fake.waitFor([&] { return fake.hasPeer(); }, 5000))
    {
        state.SkipWithError("no loopback link");
        return;
    }
    Mixer mixer(*model.sources, model.levelon, model.delay, connection);
    const auto sweep = sweepOf(model);
    std::size_t frames = 0;
    for (auto _ : state)
    {
        fake.clearLog();
        for (const auto& change : sweep)
            change();
        if (!fake.waitFor([&] { return fake.frameCount() >= sweep.size(); }, 30000))
            state.SkipWithError("frames lost");
        frames += sweep.size();
    }
    state.SetItemsProcessed(std::int64_t(frames));
}
BENCHMARK(BM_MixerSweepOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
