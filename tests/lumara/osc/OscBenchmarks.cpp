// Encoding and decoding OSC packets beside oscpack: a small message, a
// meters blob of 1,300 bytes, a 1 MB "/show" text and a bundle of 100
// messages. oscpack writes into a fixed buffer and reads in place; ours
// writes to a memory stream and reads into JUCE's types, which own copies
// of the strings and blobs.
#include "lumara/osc/OscPacket.h"

#include <benchmark/benchmark.h>
#include <osc/OscOutboundPacketStream.h>
#include <osc/OscReceivedElements.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The enumerator names double as macro arguments at the end of the file, where they also become
// the benchmark names, so a renamed value must be renamed there too. A new value needs a case in
// both ours and theirs, with the same address and arguments, or the two libraries would be timed
// on different packets.
enum class Packet
{
    small,
    blob,
    show,
    bundle
};

// Built on the first call and kept until the program ends, so both libraries write the same text
// and later calls cost no more than a reference.
const std::string& showText()
{
    static const std::string text = [] {
        std::string s;
        // The number in a line is the length so far modulo 97, so the first four lines carry 0,
        // 35, 71 and 10. Lines are 35 or 36 characters long.
        while (s.size() < 1'000'000)
            s += "<Scene name=\"Scene " + std::to_string(s.size() % 97) + "\" layout=\"3\"/>\n";
        // The last line runs past the limit, and the cut leaves exactly 1,000,000 characters. The
        // text may therefore end inside a tag, which does not matter because it is not parsed
        // here.
        s.resize(1'000'000);
        return s;
    }();
    return text;
}

const std::vector<char>& meterBytes()
{
    static const std::vector<char> bytes = [] {
        std::vector<char> b(1300);
        // The product is narrowed to a byte, so values wrap: index 36 gives 252 and index 37 gives
        // 3. The pattern repeats after 256 bytes and contains zeros, which a blob may hold and a C
        // string could not.
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = char(i * 7);
        return b;
    }();
    return bytes;
}

juce::OSCMessage smallMessage()
{
    return juce::OSCMessage("/show/scene/3/layer/2/opacity", juce::OSCArgument(3), juce::OSCArgument(0.75f),
                            juce::String("Camera 2"));
}

// Both bundle builders take their addresses from here, so the two bundles cannot drift apart in
// length or padding.
juce::String sceneAddress(int i)
{
    return "/show/scene/" + juce::String(i) + "/name";
}

// An Element holds either one message or one bundle, which lets a single return type serve the
// four packets. It is built whole before writing, unlike oscpack's packet, which comes into being
// as it is written.
juce::OSCBundle::Element ours(Packet packet)
{
    switch (packet)
    {
        case Packet::small: return smallMessage();
        case Packet::blob:
            return juce::OSCMessage("/meters/values",
                                    juce::OSCArgument(juce::MemoryBlock(meterBytes().data(), meterBytes().size())));
        case Packet::show: return juce::OSCMessage("/show", juce::String(showText()));
        case Packet::bundle:
        {
            juce::OSCBundle b;
            for (int i = 1; i <= 100; ++i)
                b.addElement(juce::OSCMessage(sceneAddress(i), juce::String("Scene " + juce::String(i))));
            return b;
        }
    }
    // Not reached for the four enumerators, which return above; it gives the function a result on
    // the path after the switch.
    return smallMessage();
}

// Writes straight into the caller's buffer through p. oscpack throws when the buffer is too small,
// so the caller must leave room for the largest packet.
void theirs(Packet packet, osc::OutboundPacketStream& p)
{
    switch (packet)
    {
        case Packet::small:
            p << osc::BeginMessage("/show/scene/3/layer/2/opacity") << osc::int32(3) << 0.75f << "Camera 2"
              << osc::EndMessage;
            return;
        case Packet::blob:
            p << osc::BeginMessage("/meters/values")
              << osc::Blob(meterBytes().data(), osc::osc_bundle_element_size_t(meterBytes().size())) << osc::EndMessage;
            return;
        // Passed as a C string, so it ends at the first zero byte; the show text holds none and
        // goes out whole.
        case Packet::show: p << osc::BeginMessage("/show") << showText().c_str() << osc::EndMessage; return;
        case Packet::bundle:
        {
            // The texts are made once, as ours are held in the bundle.
            static const auto texts = [] {
                std::vector<std::pair<std::string, std::string>> t;
                for (int i = 1; i <= 100; ++i)
                    t.emplace_back(sceneAddress(i).toStdString(), "Scene " + std::to_string(i));
                return t;
            }();
            // The immediate time tag is also what a default-constructed juce::OSCBundle carries,
            // so the two headers match.
            p << osc::BeginBundleImmediate;
            for (const auto& [address, name] : texts)
                p << osc::BeginMessage(address.c_str()) << name.c_str() << osc::EndMessage;
            p << osc::EndBundle;
            return;
        }
    }
}

bool write(juce::OutputStream& out, const juce::OSCBundle::Element& e)
{
    return e.isMessage() ? Osc::PacketWriter::WriteMessage(out, e.getMessage())
                         : Osc::PacketWriter::WriteBundle(out, e.getBundle());
}

// Both decoding benchmarks read bytes made here by our writer, so they work on identical input.
// The bytes are copied out because the stream's memory ends with the function.
std::vector<std::uint8_t> bytesOf(Packet packet)
{
    juce::MemoryOutputStream out;
    write(out, ours(packet));
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    return std::vector<std::uint8_t>(data, data + out.getDataSize());
}

void BM_EncodeOurs(benchmark::State& state, Packet packet)
{
    // Built outside the loop, so the time measured is that of writing and not of making JUCE's
    // objects.
    const auto element = ours(packet);
    juce::MemoryOutputStream out;
    for (auto _ : state)
    {
        // Empties the stream but keeps its memory, so after the first pass the buffer no longer
        // has to grow.
        out.reset();
        if (!write(out, element))
            state.SkipWithError("not written");
        benchmark::DoNotOptimize(out.getData());
    }
    // The stream still holds the packet of the last pass, and its size stands for every pass,
    // since the element does not change.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(out.getDataSize()));
}

void BM_EncodeOscpack(benchmark::State& state, Packet packet)
{
    // Twice the length of the show text, the largest packet, and allocated before timing starts.
    std::vector<char> buffer(2'000'000);
    std::size_t size = 0;
    for (auto _ : state)
    {
        // A new stream in each pass starts again at the front of the same buffer.
        osc::OutboundPacketStream p(buffer.data(), buffer.size());
        theirs(packet, p);
        size = p.Size();
        benchmark::DoNotOptimize(p.Data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}

void BM_DecodeOurs(benchmark::State& state, Packet packet)
{
    const auto bytes = bytesOf(packet);
    for (auto _ : state)
    {
        // With false the stream reads the vector's memory without copying it, so bytes must
        // outlive the stream.
        juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
        auto result = Osc::PacketReader::ReadElement(in, bytes.size());
        if (std::holds_alternative<juce::OSCFormatError>(result))
            state.SkipWithError("malformed");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// oscpack's reading: validate, then visit every argument's value.
void visit(const osc::ReceivedMessage& m)
{
    // The type is tested before each read because oscpack's checked accessors throw on the wrong
    // type. Arguments of other types are passed over.
    for (auto a = m.ArgumentsBegin(); a != m.ArgumentsEnd(); ++a)
    {
        if (a->IsInt32())
            benchmark::DoNotOptimize(a->AsInt32());
        else if (a->IsFloat())
            benchmark::DoNotOptimize(a->AsFloat());
        else if (a->IsString())
            benchmark::DoNotOptimize(a->AsString());
        else if (a->IsBlob())
        {
            const void* data = nullptr;
            osc::osc_bundle_element_size_t size = 0;
            // Gives a pointer into the packet and a size; no bytes are copied, which is the
            // difference from our reader's owned blobs.
            a->AsBlob(data, size);
            benchmark::DoNotOptimize(data);
        }
    }
}

// Calls itself for a nested bundle and the message overload otherwise, so the elements are visited
// to any depth.
void visit(const osc::ReceivedBundle& b)
{
    for (auto e = b.ElementsBegin(); e != b.ElementsEnd(); ++e)
    {
        if (e->IsBundle())
            visit(osc::ReceivedBundle(*e));
        else
            visit(osc::ReceivedMessage(*e));
    }
}

void BM_DecodeOscpack(benchmark::State& state, Packet packet)
{
    const auto bytes = bytesOf(packet);
    for (auto _ : state)
    {
        const osc::ReceivedPacket p(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (p.IsBundle())
            visit(osc::ReceivedBundle(p));
        else
            visit(osc::ReceivedMessage(p));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// The argument serves as the name of the capture and as the enumerator, giving names such as
// BM_EncodeOurs/small. The last line has no semicolon because the use supplies it.
#define OSC_BENCHMARKS(packet) \
    BENCHMARK_CAPTURE(BM_EncodeOurs, packet, Packet::packet); \
    BENCHMARK_CAPTURE(BM_EncodeOscpack, packet, Packet::packet); \
    BENCHMARK_CAPTURE(BM_DecodeOurs, packet, Packet::packet); \
    BENCHMARK_CAPTURE(BM_DecodeOscpack, packet, Packet::packet)

OSC_BENCHMARKS(small);
OSC_BENCHMARKS(blob);
OSC_BENCHMARKS(show);
OSC_BENCHMARKS(bundle);

} // namespace

BENCHMARK_MAIN();
