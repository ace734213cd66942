// The OSC packet reader and writer against oscpack's codec (the same bytes
// both ways, each side reading the other's packets), malformed packets, the
// two address helpers, and byte-mutated packets under an allocation watch.
#include "lumara/osc/OscPacket.h"

#include <gtest/gtest.h>
#include <osc/OscOutboundPacketStream.h>
#include <osc/OscReceivedElements.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// --- the largest allocation of the reading thread ---
//
// JUCE's memory blocks and arrays (blobs, argument lists) take their memory
// from malloc, not operator new, so the watch sits at malloc, where operator
// new ends as well. Under a sanitizer its allocator hook serves; elsewhere
// glibc's own entry points are called through.
namespace {
// Per thread, so what other threads allocate meanwhile is not counted. constinit guarantees
// initialisation without running code, which matters because malloc can be called before any
// dynamic initialisation.
constinit thread_local bool watchingAllocations = false;
// The largest single request and not a sum: the watch is for a size taken unchecked from a packet.
constinit thread_local std::size_t largestAllocation = 0;

// Runs inside malloc, so it must not allocate anything itself, or it would call itself without
// end.
void noteAllocation(std::size_t size)
{
    if (watchingAllocations && size > largestAllocation)
        largestAllocation = size;
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(ORVANE_UNDER_ASAN) || defined(__SANITIZE_THREAD__)
// Declared by hand, so no sanitizer header is needed; the signature has to match the runtime's.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
namespace {
// The constant exists for the call in its initialiser, which installs the hooks before main runs.
// Releases do not matter to the watch, so the second hook is empty.
const int allocationHooks = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, std::size_t size) { noteAllocation(size); }, [](const volatile void*) {});
} // namespace
#else
// These definitions replace the C library's for the whole program, not just for the tests here.
// They must forward to the __libc_ names, since a call to malloc from inside malloc would recurse.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);

    void* malloc(std::size_t size) noexcept
    {
        noteAllocation(size);
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        // Noted as the one block it is: 8 elements of 32 bytes count as 256.
        noteAllocation(count * size);
        return __libc_calloc(count, size);
    }

    void* realloc(void* p, std::size_t size) noexcept
    {
        // The full new size is noted and not the growth, because the block may be moved to a new
        // place of that size.
        noteAllocation(size);
        return __libc_realloc(p, size);
    }
}
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

// --- building bytes ---

Bytes operator+(Bytes a, const Bytes& b)
{
    // The left side is a copy taken by value, so it can be extended and returned. Chained,
    // str("/a") + str(",i") + be32(1) gives a message of 4 + 4 + 4 = 12 bytes.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes as written, no terminator.
Bytes raw(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

// For bytes that contain a zero, at which the conversion from a plain literal would stop:
// raw("\0x", 2) gives 00 78.
Bytes raw(const char* s, std::size_t size)
{
    return raw(std::string_view(s, size));
}

// An OSC string: terminator and padding to a multiple of 4.
Bytes str(std::string_view s)
{
    auto b = raw(s);
    // Adds between one and four zeros, so there is always a terminator: "abc" takes 4 bytes,
    // "abcd" takes 8 and the empty string takes 4.
    b.resize(s.size() + 4 - s.size() % 4, 0);
    return b;
}

// The most significant byte first, as OSC stores its numbers: 10 becomes 00 00 00 0a.
Bytes be32(std::uint32_t v)
{
    return { std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v) };
}

Bytes zeros(std::size_t n)
{
    return Bytes(n, 0);
}

// The 16 bytes before a bundle's first element: the marker with its terminator, then a time tag of
// 1, which OSC defines as "immediately".
const Bytes bundleHead = str("#bundle") + be32(0) + be32(1);

// Builds a packet with oscpack in a buffer of fixed size. oscpack throws when the buffer is too
// small, so a builder for packets larger than 1 MiB has to pass its own capacity.
Bytes oscpack(const std::function<void(osc::OutboundPacketStream&)>& build, std::size_t capacity = 1 << 20)
{
    std::vector<char> buffer(capacity);
    osc::OutboundPacketStream stream(buffer.data(), buffer.size());
    build(stream);
    return Bytes(stream.Data(), stream.Data() + stream.Size());
}

Bytes written(const juce::OSCBundle::Element& element)
{
    juce::MemoryOutputStream out;
    // An element holds either a message or a bundle, and the writer has a function for each. A
    // refusal is recorded as a test failure, but the bytes written until then are still returned.
    const bool ok = element.isMessage() ? Osc::PacketWriter::WriteMessage(out, element.getMessage())
                                        : Osc::PacketWriter::WriteBundle(out, element.getBundle());
    EXPECT_TRUE(ok);
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    return Bytes(data, data + out.getDataSize());
}

Bytes writtenResult(const Osc::ReadResult& result)
{
    // A result that holds an error writes nothing and gives empty bytes. A caller comparing them
    // with a real packet thus sees a difference, with no extra check for the error.
    juce::MemoryOutputStream out;
    if (const auto* m = std::get_if<juce::OSCMessage>(&result))
    {
        EXPECT_TRUE(Osc::PacketWriter::WriteMessage(out, *m));
    }
    else if (const auto* b = std::get_if<juce::OSCBundle>(&result))
    {
        EXPECT_TRUE(Osc::PacketWriter::WriteBundle(out, *b));
    }
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    return Bytes(data, data + out.getDataSize());
}

Osc::ReadResult read(const Bytes& bytes)
{
    // The false makes the stream refer to the caller's bytes without copying them, so they have to
    // stay alive while it is read.
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    // The whole input is announced as the element's size, so bytes left over after a complete
    // packet count as an error.
    return Osc::PacketReader::ReadElement(in, bytes.size());
}

// --- the neutral text both codecs' packets are compared in ---

std::string hex(const void* data, std::size_t size)
{
    std::string out;
    // Room for two digits and the terminator that snprintf adds.
    char digits[3];
    for (std::size_t i = 0; i < size; ++i)
    {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<const std::uint8_t*>(data)[i]);
        out += digits;
    }
    return out;
}

std::string hex(const Bytes& b)
{
    return hex(b.data(), b.size());
}

std::string hex32(std::uint32_t v)
{
    // Goes through be32 so that the text shows the same order as the bytes in a packet, whatever
    // the machine's own byte order is.
    const auto b = be32(v);
    return hex(b);
}

std::string hex64(std::uint64_t v)
{
    // The high half comes first: 0x0102030405060708 gives "0102030405060708", as a time tag lies
    // in the packet.
    return hex32(std::uint32_t(v >> 32)) + hex32(std::uint32_t(v));
}

// Floats are shown by their bits, because NaN is not equal to itself and -0 is equal to 0 when
// compared as numbers. Strings are shown as the hex of their UTF-8 bytes, so a difference in
// encoding cannot hide.
std::string describe(const juce::OSCArgument& a)
{
    switch (a.getType())
    {
        case 'i': return "i:" + std::to_string(a.getInt32());
        case 'f': return "f:" + hex32(std::bit_cast<std::uint32_t>(a.getFloat32()));
        case 's': return "s:" + hex(a.getString().toRawUTF8(), a.getString().getNumBytesAsUTF8());
        case 'b': return "b:" + hex(a.getBlob().getData(), a.getBlob().getSize());
        case 'r': return "r:" + hex32(a.getColour().toInt32());
        default: return "?";
    }
}

std::string describe(const juce::OSCMessage& m)
{
    std::string out = m.getAddressPattern().toString().toStdString();
    for (const auto& a : m)
        out += " " + describe(a);
    return out;
}

// Declared ahead because bundles and elements describe each other in turn: a bundle describes its
// elements, and an element may be a bundle.
std::string describe(const juce::OSCBundle& b);

std::string describe(const juce::OSCBundle::Element& e)
{
    return e.isMessage() ? describe(e.getMessage()) : describe(e.getBundle());
}

std::string describe(const juce::OSCBundle& b)
{
    std::string out = "#bundle " + hex64(b.getTimeTag().getRawTimeTag()) + " [";
    // The address of the element is compared with the start of the array, so a comma goes before
    // each element but the first.
    for (const auto& e : b)
        out += (&e == b.begin() ? "" : ", ") + describe(e);
    return out + "]";
}

std::string describe(const Osc::ReadResult& r)
{
    if (const auto* m = std::get_if<juce::OSCMessage>(&r))
        return describe(*m);
    if (const auto* b = std::get_if<juce::OSCBundle>(&r))
        return describe(*b);
    return "error: " + std::get<juce::OSCFormatError>(r).description.toStdString();
}

std::string errorOf(const Osc::ReadResult& r)
{
    const auto* e = std::get_if<juce::OSCFormatError>(&r);
    // A packet that was read although an error was expected comes back as text starting with "no
    // error", so the comparison fails and shows what was read.
    return e == nullptr ? std::string("no error: " + describe(r)) : e->description.toStdString();
}

// The counterpart of the JUCE version, built from oscpack's reading. Both have to produce the same
// text for the same packet, so a change to the format of one must be made in the other.
std::string describe(const osc::ReceivedMessage& m)
{
    std::string out = m.AddressPattern();
    for (auto a = m.ArgumentsBegin(); a != m.ArgumentsEnd(); ++a)
    {
        if (a->IsInt32())
            out += " i:" + std::to_string(a->AsInt32());
        else if (a->IsFloat())
            out += " f:" + hex32(std::bit_cast<std::uint32_t>(a->AsFloat()));
        else if (a->IsString())
            out += " s:" + hex(a->AsString(), std::strlen(a->AsString()));
        else if (a->IsBlob())
        {
            const void* data = nullptr;
            osc::osc_bundle_element_size_t size = 0;
            // Sets the pointer and the size; the data still lies in the packet, which must exist
            // for as long as it is used.
            a->AsBlob(data, size);
            out += " b:" + hex(data, std::size_t(size));
        }
        else if (a->IsRgbaColor())
            out += " r:" + hex32(a->AsRgbaColor());
        else
            out += std::string(" ?") + a->TypeTag();
    }
    return out;
}

std::string describe(const osc::ReceivedBundle& b)
{
    std::string out = "#bundle " + hex64(b.TimeTag()) + " [";
    for (auto e = b.ElementsBegin(); e != b.ElementsEnd(); ++e)
    {
        out += e == b.ElementsBegin() ? "" : ", ";
        // oscpack hands out an element as a stretch of bytes, and constructing a bundle or message
        // from it does the parsing, which throws on malformed content. Nested bundles come back
        // into this function.
        out += e->IsBundle() ? describe(osc::ReceivedBundle(*e)) : describe(osc::ReceivedMessage(*e));
    }
    return out + "]";
}

std::string describeWithOscpack(const Bytes& bytes)
{
    // oscpack checks a packet while its objects are built and throws when it refuses it. Returned
    // as text, the refusal makes the calling comparison fail with the reason and does not abort
    // the test.
    try
    {
        const osc::ReceivedPacket packet(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return packet.IsBundle() ? describe(osc::ReceivedBundle(packet)) : describe(osc::ReceivedMessage(packet));
    }
    catch (const osc::Exception& e)
    {
        return std::string("oscpack refused: ") + e.what();
    }
}

// JUCE's format errors print themselves in a debug build; a table of them
// would drown the test's own output. The sink keeps nothing (so allocates
// nothing under the allocation watch).
class QuietDebugOutput
{
public:
    // rdbuf installs the sink and returns the previous buffer in one step. This needs the sink to
    // be constructed already, so it must stay declared before saved.
    QuietDebugOutput() : saved(std::cerr.rdbuf(&sink)) {}
    // Needed before the sink goes away, as cerr would otherwise keep pointing to a destroyed
    // buffer.
    ~QuietDebugOutput() { std::cerr.rdbuf(saved); }

private:
    struct Discard : std::streambuf
    {
        // not_eof reports the character as taken. An end-of-file result would put cerr into a
        // failed state.
        int overflow(int c) override { return traits_type::not_eof(c); }
    } sink;
    std::streambuf* saved;
};

// --- packets that both codecs build ---

juce::MemoryBlock blobOf(std::size_t size)
{
    // Filled with 1, 2, 3 and so on, so that a shifted or missing byte shows. The pattern wraps to
    // 0 at the 256th byte.
    juce::MemoryBlock b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = char(i + 1);
    return b;
}

// The same pattern as blobOf, for oscpack's side. The two must stay alike, or the codecs would be
// compared on different data.
std::vector<char> blobBytes(std::size_t size)
{
    std::vector<char> b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = char(i + 1);
    return b;
}

// One packet, built once with JUCE's types and once with oscpack. The size is worked out by hand
// from the format, as a check that depends on neither codec.
struct CodecCase
{
    const char* name;
    std::function<juce::OSCBundle::Element()> ours;
    std::function<void(osc::OutboundPacketStream&)> theirs;
    std::size_t size;
};

juce::OSCMessage messageWith(const char* address, std::initializer_list<juce::OSCArgument> arguments)
{
    juce::OSCMessage m(address);
    for (const auto& a : arguments)
        m.addArgument(a);
    return m;
}

juce::OSCBundle::Element blobMessage(std::size_t size)
{
    return messageWith("/b", { juce::OSCArgument(blobOf(size)) });
}

// oscpack's Blob holds only a pointer, so the bytes are kept in a local variable until the stream
// has copied them.
void blobMessage(osc::OutboundPacketStream& p, std::size_t size)
{
    const auto bytes = blobBytes(size);
    p << osc::BeginMessage("/b") << osc::Blob(bytes.data(), osc::osc_bundle_element_size_t(size)) << osc::EndMessage;
}

float floatOf(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// Shared by the tests in both directions, so a new case is checked for writing, reading and the
// round trip at once. The sizes are sums of address, type tags and arguments: "/s" with "abcd" is
// 4 + 4 + 8, as four characters need a whole further word for the terminator.
const std::vector<CodecCase>& codecCases()
{
    static const std::vector<CodecCase> cases {
        { "no arguments", [] { return juce::OSCMessage("/ping"); },
          [](auto& p) { p << osc::BeginMessage("/ping") << osc::EndMessage; }, 8 + 4 },
        { "string of 3 bytes", [] { return messageWith("/s", { juce::String("abc") }); },
          [](auto& p) { p << osc::BeginMessage("/s") << "abc" << osc::EndMessage; }, 4 + 4 + 4 },
        { "string of 4 bytes", [] { return messageWith("/s", { juce::String("abcd") }); },
          [](auto& p) { p << osc::BeginMessage("/s") << "abcd" << osc::EndMessage; }, 4 + 4 + 8 },
        { "one 3-byte character",
          [] { return messageWith("/s", { juce::String(juce::CharPointer_UTF8("\xe2\x82\xac")) }); },
          [](auto& p) { p << osc::BeginMessage("/s") << "\xe2\x82\xac" << osc::EndMessage; }, 4 + 4 + 4 },
        { "one 4-byte character",
          [] { return messageWith("/s", { juce::String(juce::CharPointer_UTF8("\xf0\x9f\x98\x80")) }); },
          [](auto& p) { p << osc::BeginMessage("/s") << "\xf0\x9f\x98\x80" << osc::EndMessage; }, 4 + 4 + 8 },
        { "a 2-byte character", [] { return messageWith("/s", { juce::String(juce::CharPointer_UTF8("\xc3\xa9")) }); },
          [](auto& p) { p << osc::BeginMessage("/s") << "\xc3\xa9" << osc::EndMessage; }, 4 + 4 + 4 },
        { "empty string", [] { return messageWith("/s", { juce::String() }); },
          [](auto& p) { p << osc::BeginMessage("/s") << "" << osc::EndMessage; }, 4 + 4 + 4 },
        { "blob of 0 bytes", [] { return blobMessage(0); }, [](auto& p) { blobMessage(p, 0); }, 4 + 4 + 4 },
        { "blob of 5 bytes", [] { return blobMessage(5); }, [](auto& p) { blobMessage(p, 5); }, 4 + 4 + 4 + 5 + 3 },
        { "blob of 8 bytes", [] { return blobMessage(8); }, [](auto& p) { blobMessage(p, 8); }, 4 + 4 + 4 + 8 },
        { "blob of 70 001 bytes", [] { return blobMessage(70001); }, [](auto& p) { blobMessage(p, 70001); },
          4 + 4 + 4 + 70001 + 3 },
        { "int32 min and max",
          [] {
              return messageWith("/i", { juce::OSCArgument(INT_MIN), juce::OSCArgument(INT_MAX) });
          },
          [](auto& p) {
              p << osc::BeginMessage("/i") << osc::int32(INT_MIN) << osc::int32(INT_MAX) << osc::EndMessage;
          },
          4 + 4 + 8 },
        { "floats NaN, -0, denormals, infinity",
          [] {
              // The bit patterns include two NaNs with different payloads, which a codec that
              // converts and does not copy the bits could change. Seven tag characters with the
              // comma take 8 bytes and six floats 24, so the packet has 36.
              return messageWith("/f", { floatOf(0x7fc12345), floatOf(0x7f800001), -0.0f, floatOf(0x00000001),
                                         floatOf(0x807fffff), floatOf(0xff800000) });
          },
          [](auto& p) {
              p << osc::BeginMessage("/f") << floatOf(0x7fc12345) << floatOf(0x7f800001) << -0.0f << floatOf(0x00000001)
                << floatOf(0x807fffff) << floatOf(0xff800000) << osc::EndMessage;
          },
          4 + 8 + 24 },
        { "colour 0xFF112233",
          [] {
              // The four components travel in the order in which they are given here, as the bytes
              // ff 11 22 33.
              return messageWith("/c", { juce::OSCColour { 0xff, 0x11, 0x22, 0x33 } });
          },
          [](auto& p) { p << osc::BeginMessage("/c") << osc::RgbaColor(0xff112233) << osc::EndMessage; }, 4 + 4 + 4 },
        { "every type in one message",
          [] {
              // The address has 18 characters and takes 20 bytes, the tags ",ifsbr" take 8, the
              // int and the float 4 each, "Scene" 8, the blob 4 + 3 + 1 and the colour 4, which
              // makes 56.
              return messageWith("/show/scene/1/name",
                                 { juce::OSCArgument(-7), juce::OSCArgument(0.25f), juce::String("Scene"),
                                   juce::OSCArgument(blobOf(3)), juce::OSCColour { 1, 2, 3, 4 } });
          },
          [](auto& p) {
              const auto blob = blobBytes(3);
              p << osc::BeginMessage("/show/scene/1/name") << osc::int32(-7) << 0.25f << "Scene"
                << osc::Blob(blob.data(), 3) << osc::RgbaColor(0x01020304) << osc::EndMessage;
          },
          20 + 8 + 4 + 4 + 8 + 8 + 4 },
        { "empty bundle", [] { return juce::OSCBundle(juce::OSCTimeTag(0x0102030405060708)); },
          [](auto& p) { p << osc::BeginBundle(0x0102030405060708) << osc::EndBundle; }, 16 },
        { "bundle in bundle in message",
          [] {
              // The inner bundle takes 16 bytes of head, 4 of element size and 16 of message, so
              // 36, and another 4 for its own size. With the outer head and "/outer" the total is
              // 16 + 40 + 20 = 76.
              juce::OSCBundle inner(juce::OSCTimeTag(1));
              inner.addElement(messageWith("/inner", { juce::OSCArgument(7) }));
              // The highest bit is set, so a time tag passed through a signed number or cut to 32
              // bits would show.
              juce::OSCBundle outer(juce::OSCTimeTag(0x8000000000000001));
              outer.addElement(inner);
              outer.addElement(messageWith("/outer", { juce::String("x") }));
              return outer;
          },
          [](auto& p) {
              p << osc::BeginBundle(0x8000000000000001) << osc::BeginBundle(1) << osc::BeginMessage("/inner")
                << osc::int32(7) << osc::EndMessage << osc::EndBundle << osc::BeginMessage("/outer") << "x"
                << osc::EndMessage << osc::EndBundle;
          },
          16 + (4 + 16 + (4 + 16)) + (4 + 16) },
    };
    return cases;
}

} // namespace

TEST(OscPacketWriter, WritesTheBytesOscpackWrites)
{
    for (const auto& c : codecCases())
    {
        SCOPED_TRACE(c.name);
        const auto ours = written(c.ours());
        // Compared before the bytes, so that a wrong length is reported as such and not only as
        // two long hex texts that differ.
        EXPECT_EQ(ours.size(), c.size);
        EXPECT_EQ(hex(ours), hex(oscpack(c.theirs)));
    }
}

// The type tag string is written even when there is nothing to list. Its comma, terminator and
// padding take four bytes, without which a reader would miss the tags.
TEST(OscPacketWriter, WritesNoArgumentsAsACommaAndThreeZeros)
{
    EXPECT_EQ(hex(written(juce::OSCMessage("/ping"))), hex(str("/ping") + raw(",") + zeros(3)));
}

TEST(OscPacketWriter, PacketsAreReadByOscpackAsWritten)
{
    for (const auto& c : codecCases())
    {
        SCOPED_TRACE(c.name);
        const auto element = c.ours();
        // The right side describes the element before it was written, so both the bytes and
        // oscpack's reading of them have to carry every value over.
        EXPECT_EQ(describeWithOscpack(written(element)), describe(element));
    }
}

TEST(OscPacketReader, ReadsOscpackPacketsAsOscpackReadsThem)
{
    for (const auto& c : codecCases())
    {
        SCOPED_TRACE(c.name);
        const auto bytes = oscpack(c.theirs);
        // Here oscpack both builds and reads the packet, so the writer under test has no part in
        // the result and cannot cover for a fault of the reader.
        EXPECT_EQ(describe(read(bytes)), describeWithOscpack(bytes));
    }
}

TEST(OscPacketReader, ReadsBackWhatTheWriterWroteWithTheSameNesting)
{
    for (const auto& c : codecCases())
    {
        SCOPED_TRACE(c.name);
        const auto element = c.ours();
        const auto result = read(written(element));
        EXPECT_EQ(describe(result), describe(element));
        // The kind of result is checked apart from its text: a lone message must not come back
        // wrapped in a bundle, nor a bundle as its content.
        EXPECT_EQ(std::holds_alternative<juce::OSCBundle>(result), element.isBundle());
    }
}

TEST(OscPacketWriter, WritesTheRootAddressThatJuceHoldsAsEmptyText)
{
    const juce::OSCMessage root("/");
    ASSERT_EQ(root.getAddressPattern().toString(), ""); // JUCE drops the trailing slash
    // The writer has to put the slash back for the empty pattern. Written as it stands, the
    // address would be "", which the reader refuses as invalid content.
    const auto bytes = written(root);
    EXPECT_EQ(hex(bytes), hex(oscpack([](auto& p) { p << osc::BeginMessage("/") << osc::EndMessage; })));
    EXPECT_EQ(describeWithOscpack(bytes), "/");
    EXPECT_TRUE(std::holds_alternative<juce::OSCMessage>(read(bytes)));
}

TEST(OscPacketWriter, AnswersFalseWhenTheStreamRefusesAnyWrite)
{
    // Takes writes as long as their total stays within the limit and refuses whole any write that
    // would pass it. A refused write does not count, so a smaller one after it can still succeed;
    // the writer must therefore not forget an earlier refusal.
    class Refusing : public juce::OutputStream
    {
    public:
        explicit Refusing(std::size_t accepted) : accepted(accepted) {}
        void flush() override {}
        bool setPosition(juce::int64) override { return false; }
        juce::int64 getPosition() override { return juce::int64(taken); }
        bool write(const void*, std::size_t n) override
        {
            if (taken + n > accepted)
                return false;
            taken += n;
            return true;
        }

    private:
        std::size_t accepted, taken = 0;
    };

    for (const char* name : { "every type in one message", "bundle in bundle in message" })
    {
        SCOPED_TRACE(name);
        // The name has to exist in the table, since the result of the search is used without a
        // check. Renaming one of these two cases there means renaming it here.
        const auto& c = *std::find_if(codecCases().begin(), codecCases().end(),
                                      [&](const auto& k) { return std::string(k.name) == name; });
        const auto element = c.ours();
        const auto write = [&](juce::OutputStream& out) {
            return element.isMessage() ? Osc::PacketWriter::WriteMessage(out, element.getMessage())
                                       : Osc::PacketWriter::WriteBundle(out, element.getBundle());
        };
        // Tries each limit below the packet's size, so that each write the packet needs is the
        // first to be refused at some limit. For the 56 bytes of the first case, limits 0 to 55
        // must fail and 56 must succeed.
        for (std::size_t accepted = 0; accepted < c.size; ++accepted)
        {
            Refusing out(accepted);
            EXPECT_FALSE(write(out)) << accepted << " bytes accepted";
        }
        Refusing out(c.size);
        EXPECT_TRUE(write(out));
    }
}

TEST(OscPacketReader, ReadsExactlyTheElementSizeFromTheStreamPosition)
{
    // Both packets have 12 bytes, so the first read must end at position 12 and the second at 24,
    // the end of the stream. Reading on past the given size would take bytes of the second packet.
    const auto first = written(messageWith("/a", { juce::OSCArgument(1) }));
    const auto second = written(messageWith("/bb", { juce::String("two") }));
    const auto both = first + second;
    juce::MemoryInputStream in(both.data(), both.size(), false);

    EXPECT_EQ(describe(Osc::PacketReader::ReadElement(in, first.size())), "/a i:1");
    EXPECT_EQ(in.getPosition(), juce::int64(first.size()));
    EXPECT_EQ(describe(Osc::PacketReader::ReadElement(in, second.size())), describe(read(second)));
    EXPECT_TRUE(in.isExhausted());
}

TEST(OscPacketReader, LeavesTheStreamPositionAloneOnAMalformedElement)
{
    QuietDebugOutput quiet;
    const auto bytes = written(messageWith("/a", { juce::OSCArgument(1) }));
    // The message has 12 bytes. Announced as 16 it is longer than the stream, and announced as 8
    // it ends before its int32. The second call also shows that the first left the stream at the
    // start.
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    EXPECT_EQ(errorOf(Osc::PacketReader::ReadElement(in, bytes.size() + 4)),
              "OSC input stream exhausted while reading bundle element content");
    EXPECT_EQ(errorOf(Osc::PacketReader::ReadElement(in, bytes.size() - 4)),
              "OSC input stream format error: wrong element content size encountered while reading");
    EXPECT_EQ(in.getPosition(), 0);
}

namespace {

// A packet with the exact text of the error it must give, so each case checks the reason for the
// refusal and not just that there was one.
struct MalformedCase
{
    std::string name;
    Bytes bytes;
    std::string text;
};

// Lets oscpack write the tag and its value, so the packet is valid OSC and only the argument can
// be the cause of a refusal.
Bytes messageWithTag(const std::function<void(osc::OutboundPacketStream&)>& argument)
{
    return oscpack([&](auto& p) {
        p << osc::BeginMessage("/a");
        argument(p);
        p << osc::EndMessage;
    });
}

// oscpack writes the address as it is given. A juce::OSCMessage could not be used to build these
// packets, as it checks its address on construction.
Bytes addressOnly(const char* address)
{
    return oscpack([&](auto& p) { p << osc::BeginMessage(address) << osc::EndMessage; });
}

// The argument is a C string, so it may hold any bytes but zero, including ones that are not
// UTF-8.
Bytes stringArgument(const char* bytes)
{
    return oscpack([&](auto& p) { p << osc::BeginMessage("/a") << bytes << osc::EndMessage; });
}

// Each level adds a head of 16 bytes and 4 bytes of element size, hence 20 per level, with 64 to
// spare for the message. A depth of 10000 needs 200064 bytes of buffer.
Bytes nestedBundles(int depth)
{
    return oscpack(
        [&](auto& p) {
            for (int i = 0; i < depth; ++i)
                p << osc::BeginBundle(1);
            p << osc::BeginMessage("/deep") << osc::int32(depth) << osc::EndMessage;
            for (int i = 0; i < depth; ++i)
                p << osc::EndBundle;
        },
        std::size_t(depth) * 20 + 64);
}

// The expected texts are used by the table below and by the list of known texts in the mutation
// test. Changing the wording in the reader means changing it here as well.
const std::string unsupportedTag = "OSC input stream format error: encountered unsupported type tag";
const std::string padding = "OSC input stream format error: missing padding zeros";
const std::string blobShort = "OSC input stream exhausted before reaching end of blob";
const std::string elementShort = "OSC input stream exhausted while reading bundle element content";
const std::string invalidContent = "OSC input stream: invalid bundle element content";
const std::string wrongSize = "OSC input stream format error: wrong element content size encountered while reading";
const std::string badElementSize = "OSC input stream format error: invalid bundle element size";
const std::string unterminated = "OSC input stream exhausted before finding null terminator of string";
const std::string tagsShort = "OSC input stream exhausted while reading type tag string";
const std::string badAddress = "OSC format error: encountered characters not allowed in address string.";
// The limit is written out in this text, so it has to follow a change of Osc::maxBundleDepth.
const std::string tooDeep = "OSC input stream format error: bundles nested more than 32 deep";
const std::string notUtf8 = "OSC input stream format error: string is not valid UTF-8";

std::vector<MalformedCase> malformedCases()
{
    // A complete message of 8 bytes without arguments. The bundle cases put a false element size
    // before it or extra bytes after it: announced as 12 with 8 left it runs out, while with 4
    // zeros appended the element is there but larger than its message.
    const auto message = str("/a") + str(",");
    const auto bundleOf = [](const Bytes& elements) { return bundleHead + elements; };
    // Packets that oscpack can produce are built with it; those with broken counts, sizes or
    // padding are put together byte by byte. Negative numbers are given as their bits: 0xfffffffc
    // is a blob count of -4, which must fail like a count that is too large and not be used as a
    // size.
    return {
        { "tag T", messageWithTag([](auto& p) { p << true; }), unsupportedTag },
        { "tag F", messageWithTag([](auto& p) { p << false; }), unsupportedTag },
        { "tag N", messageWithTag([](auto& p) { p << osc::OscNil; }), unsupportedTag },
        { "tag I", messageWithTag([](auto& p) { p << osc::Infinitum; }), unsupportedTag },
        { "tag h", messageWithTag([](auto& p) { p << osc::int64(5); }), unsupportedTag },
        { "tag d", messageWithTag([](auto& p) { p << 1.5; }), unsupportedTag },
        { "tag t", messageWithTag([](auto& p) { p << osc::TimeTag(1); }), unsupportedTag },
        { "tag c", messageWithTag([](auto& p) { p << 'x'; }), unsupportedTag },
        { "tag m", messageWithTag([](auto& p) { p << osc::MidiMessage(0x90407f00); }), unsupportedTag },
        { "tag S", messageWithTag([](auto& p) { p << osc::Symbol("x"); }), unsupportedTag },
        { "tag [", messageWithTag([](auto& p) { p << osc::BeginArray << osc::int32(1) << osc::EndArray; }),
          unsupportedTag },
        { "tag T after supported ones", messageWithTag([](auto& p) { p << osc::int32(1) << "s" << true; }),
          unsupportedTag },

        { "int32 with 2 bytes left", str("/a") + str(",i") + zeros(2),
          "OSC input stream exhausted while reading int32" },
        { "float with 2 bytes left", str("/a") + str(",f") + zeros(2),
          "OSC input stream exhausted while reading float" },
        { "colour with 2 bytes left", str("/a") + str(",r") + zeros(2),
          "OSC input stream exhausted while reading colour" },
        { "blob count with 2 bytes left", str("/a") + str(",b") + zeros(2),
          "OSC input stream exhausted while reading blob" },
        { "string with 2 bytes left", str("/a") + str(",s") + raw("ab"),
          "OSC input stream exhausted while reading string" },
        { "second argument missing", str("/a") + str(",ii") + be32(1),
          "OSC input stream exhausted while reading int32" },
        { "blob announcing 10 with 8 left", str("/a") + str(",b") + be32(10) + zeros(8), blobShort },
        { "blob count -4", str("/a") + str(",b") + be32(0xfffffffc) + zeros(8), blobShort },
        { "blob count INT32_MIN", str("/a") + str(",b") + be32(0x80000000) + zeros(8), blobShort },

        { "address padding not zero", raw("/a") + raw("\0x", 2) + str(","), padding },
        { "type tag padding not zero", str("/a") + raw(",i") + raw("\0x", 2) + be32(1), padding },
        { "string padding not zero", str("/a") + str(",s") + raw("ab") + raw("\0x", 2), padding },
        { "blob padding not zero", str("/a") + str(",b") + be32(5) + raw("12345") + raw("\0\0x", 3), padding },
        { "blob padding missing", str("/a") + str(",b") + be32(5) + raw("12345"), padding },
        { "string padding missing", str("/a") + str(",s") + raw("abcde") + zeros(1), padding },

        { "unterminated address", raw("/abcdefg"), unterminated },
        { "unterminated string argument", str("/a") + str(",s") + raw("abcdefgh"), unterminated },
        { "address of 3 bytes alone", raw("/ab"), "OSC input stream exhausted while reading string" },
        { "no type tag string", str("/a"), tagsShort },
        { "unterminated type tags", str("/a") + raw(",iii"), tagsShort },
        { "type tags without comma", str("/a") + str("i") + be32(1),
          "OSC input stream format error: expected type tag string" },

        { "address \"\"", addressOnly(""), invalidContent },
        { "address \"x\"", addressOnly("x"), invalidContent },
        { "address with a space", addressOnly("/a b"), badAddress },
        { "address with '#'", addressOnly("/a#b"), badAddress },
        { "address with a tab", addressOnly("/a\tb"), badAddress },
        { "address with a 2-byte character", addressOnly("/\xc3\xa9"), badAddress },
        // JUCE decodes these as '/', a stray continuation byte then sending
        // its tokeniser outside the text.
        { "address with a stray continuation byte", addressOnly("/\xaf"), badAddress },
        { "address with an overlong '/'",
          addressOnly("/a\xc0\xaf"
                      "b"),
          badAddress },

        { "string with a stray continuation byte", stringArgument("a\x80"), notUtf8 },
        { "string with a byte 0xff", stringArgument("\xff"), notUtf8 },
        { "string with a cut 2-byte character", stringArgument("a\xc3"), notUtf8 },
        { "string with an overlong '/'", stringArgument("\xc0\xaf"), notUtf8 },
        { "string with a surrogate", stringArgument("\xed\xa0\x80"), notUtf8 },
        { "string beyond U+10FFFF", stringArgument("\xf4\x90\x80\x80"), notUtf8 },
        { "string with a cut 4-byte character after ASCII", stringArgument("abcdefgh\xf0\x9f\x98"), notUtf8 },

        { "bundle of 12 bytes", str("#bundle") + be32(0), "OSC input stream exhausted while reading bundle" },
        { "bundle named #bundlX", str("#bundlX") + be32(0) + be32(1),
          "OSC input stream format error: bundle does not start with string '#bundle'" },
        { "bundle named #bun", str("#bun") + be32(0) + be32(1) + zeros(4),
          "OSC input stream format error: bundle does not start with string '#bundle'" },
        { "element size 0", bundleOf(be32(0) + message), badElementSize },
        { "element size 1", bundleOf(be32(1) + message), badElementSize },
        { "element size 2", bundleOf(be32(2) + message), badElementSize },
        { "element size 3", bundleOf(be32(3) + message), badElementSize },
        { "element size -8", bundleOf(be32(0xfffffff8) + message), elementShort },
        { "element size INT32_MAX", bundleOf(be32(0x7fffffff) + message), elementShort },
        { "element size beyond the packet", bundleOf(be32(12) + message), elementShort },
        { "element neither message nor bundle", bundleOf(be32(8) + str("x") + str(",")), invalidContent },
        { "element larger than its message", bundleOf(be32(12) + message + zeros(4)), wrongSize },
        { "element smaller than its message", bundleOf(be32(8) + str("/a") + str(",i") + be32(1)), wrongSize },
        { "bundle with 4 bytes after its elements", bundleOf(be32(8) + message + zeros(4)), wrongSize },
        { "message with 4 bytes after it", message + zeros(4), wrongSize },
        { "nothing at all", {}, invalidContent },
        { "33 nested bundles", nestedBundles(33), tooDeep },
        { "10 000 nested bundles", nestedBundles(10000), tooDeep },
    };
}

} // namespace

TEST(OscPacketReader, RefusesEveryMalformedPacketWithItsText)
{
    QuietDebugOutput quiet;
    for (const auto& c : malformedCases())
    {
        SCOPED_TRACE(c.name);
        // The packet's bytes are printed on failure, so a case can be replayed from the test's
        // output alone.
        EXPECT_EQ(errorOf(read(c.bytes)), c.text) << hex(c.bytes);
    }
}

TEST(OscPacketReader, ReadsBundlesNestedAsDeepAsTheLimit)
{
    // The counterpart of the case with 33 bundles: exactly at the limit the packet has to be read
    // whole.
    const auto result = read(nestedBundles(Osc::maxBundleDepth));
    ASSERT_TRUE(std::holds_alternative<juce::OSCBundle>(result)) << describe(result);
    const auto* bundle = &std::get<juce::OSCBundle>(result);
    // Starts at the outermost bundle, which is depth 1, and goes down 31 times, so with a limit of
    // 32 it stops at the innermost one. The pointer refers into result, which owns all the levels.
    for (int depth = 1; depth < Osc::maxBundleDepth; ++depth)
    {
        ASSERT_EQ(bundle->size(), 1);
        ASSERT_TRUE((*bundle)[0].isBundle()) << "at depth " << depth;
        bundle = &(*bundle)[0].getBundle();
    }
    ASSERT_EQ(bundle->size(), 1);
    // nestedBundles puts the depth into the message as its argument, so this number too has to
    // follow a change of the limit.
    EXPECT_EQ(describe((*bundle)[0]), "/deep i:32");
}

TEST(OscAddOscArgument, AppendsEachKindOfValueAsItsArguments)
{
    juce::MemoryBlock binary("abc", 3);
    juce::Array<juce::var> array { 1, 2 };
    // An int64 becomes two int32 arguments, the low half first: 0x100000002 gives 2 and then 1. A
    // double is narrowed to a float, so 1e300 ends as infinity, and the kinds without an OSC form
    // here give a float of 0.
    const struct
    {
        const char* name;
        juce::var value;
        std::string arguments;
    } cases[] = {
        { "true", true, "i:1" },
        { "false", false, "i:0" },
        { "int", 7, "i:7" },
        { "negative int", -1, "i:-1" },
        { "int64 2^32 + 2", juce::int64(0x100000002), "i:2 i:1" },
        { "int64 -1", juce::int64(-1), "i:-1 i:-1" },
        { "int64 min", juce::int64(INT64_MIN), "i:0 i:-2147483648" },
        { "string", "abc", "s:" + hex(raw("abc")) },
        { "empty string", juce::String(), "s:" },
        { "double 0.1", 0.1, "f:3dcccccd" }, // the float nearest to 0.1
        { "double 1e300", 1e300, "f:7f800000" },
        { "void", juce::var(), "f:00000000" },
        { "array", array, "f:00000000" },
        { "binary", binary, "f:00000000" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The message starts with an argument of its own, which shows that the values are appended
        // and replace nothing.
        juce::OSCMessage m("/x", juce::OSCArgument(5));
        Osc::addOscArgument(m, c.value);
        EXPECT_EQ(describe(m), "/x i:5 " + c.arguments);
    }
}

TEST(OscParseAddressIndex, ReadsTheIndexAsAtoiHeldAtTheIntRangeAndSkipsPastTheSlash)
{
    // The number ends at the first character that is not a digit, and the rest up to the slash is
    // dropped: "12abc/x" gives 12 and leaves "x". Without digits the index is 0, and without a
    // slash nothing remains.
    const struct
    {
        const char* cursor;
        int index;
        const char* rest;
    } cases[] = {
        { "3/leaf", 3, "leaf" },
        { "12", 12, "" },
        { "/x", 0, "x" },
        { "", 0, "" },
        { "4/5/6", 4, "5/6" },
        { "12abc/x", 12, "x" },
        { "abc/x", 0, "x" },
        { " +7/a", 7, "a" },
        { "\t\n-3/a", -3, "a" },
        { "- 5/a", 0, "a" },
        { "+-5/a", 0, "a" },
        { "2147483647/a", INT_MAX, "a" },
        { "2147483648/a", INT_MAX, "a" },
        { "-2147483648/a", INT_MIN, "a" },
        { "-2147483649/a", INT_MIN, "a" },
        { "99999999999/x", INT_MAX, "x" },
        { "-99999999999/x", INT_MIN, "x" },
        { "000000000000000000000000042/x", 42, "x" },
        { "99999999999999999999999999/x", INT_MAX, "x" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cursor);
        // The cursor is passed by reference and shortened by the call, so that the next call goes
        // on with the next part: "4/5/6" gives 4 and leaves "5/6".
        juce::String cursor(c.cursor);
        EXPECT_EQ(Osc::parseOscAddressIndex(cursor), c.index);
        EXPECT_EQ(cursor, c.rest);

        // The C library's own reading of the digits, held at the int range.
        const std::string head(c.cursor, std::strcspn(c.cursor, "/"));
        // strtoll stops at the limits of long long by itself, so even the number of 26 digits
        // gives a defined value, which the clamp then brings to INT_MAX.
        const auto libc = std::clamp<long long>(std::strtoll(head.c_str(), nullptr, 10), INT_MIN, INT_MAX);
        EXPECT_EQ(c.index, libc);
    }
}

namespace {

// The few valid packets the mutations start from.
std::vector<Bytes> mutationSeeds()
{
    // Between them the seeds hold each supported argument type, a nested bundle and several
    // strings, so that a changed byte can hit any part of the format. They are kept small, as the
    // slack in the test is chosen for small packets.
    juce::OSCBundle inner(juce::OSCTimeTag(7));
    inner.addElement(messageWith("/in/1", { juce::OSCArgument(blobOf(6)), juce::String("abc") }));
    juce::OSCBundle outer(juce::OSCTimeTag(1));
    outer.addElement(messageWith("/a", { juce::OSCArgument(1), juce::OSCArgument(2.0f) }));
    outer.addElement(inner);
    return {
        written(
            messageWith("/show/scene/1/name", { juce::OSCArgument(-7), juce::OSCArgument(0.25f), juce::String("Scene"),
                                                juce::OSCArgument(blobOf(13)), juce::OSCColour { 1, 2, 3, 4 } })),
        written(messageWith("/meters/values", { juce::OSCArgument(blobOf(40)) })),
        written(outer),
        written(messageWith("/s", { juce::String("one"), juce::String("two"), juce::String("three") })),
    };
}

} // namespace

TEST(OscPacketReader, MutatedPacketsGiveAPacketOrAnErrorAndAllocateNoMoreThanTheirSize)
{
    // JUCE's argument array starts at 8 slots of 32 bytes and grows by half:
    // on packets this small that stays below this beyond the input's size.
    constexpr std::size_t slack = 512;
    // A closed list: an error whose text is not in it fails the test, so a new error in the reader
    // has to be entered here.
    const std::set<std::string> knownTexts {
        unsupportedTag,
        padding,
        blobShort,
        elementShort,
        invalidContent,
        wrongSize,
        badElementSize,
        unterminated,
        tagsShort,
        badAddress,
        tooDeep,
        notUtf8,
        "OSC input stream exhausted while reading int32",
        "OSC input stream exhausted while reading float",
        "OSC input stream exhausted while reading colour",
        "OSC input stream exhausted while reading blob",
        "OSC input stream exhausted while reading string",
        "OSC input stream format error: expected type tag string",
        "OSC input stream exhausted while reading bundle",
        "OSC input stream format error: bundle does not start with string '#bundle'",
        "OSC input stream exhausted while reading bundle element size",
        "OSC input stream exhausted while reading time tag"
    };
    // Bytes that steer a mutation into the counts, tags and markers.
    constexpr std::uint8_t telling[] = { 0x00, 0xff, 0x7f, 0x80, 0x01, 0x04, '/', '#', ',', 'i', 'f', 's', 'b', 'r' };

    QuietDebugOutput quiet;
    const auto seeds = mutationSeeds();
    // A fixed seed, and a generator whose sequence the C++ standard lays down, so each run tries
    // the same packets and a failure can be repeated.
    std::mt19937 random(20240611);
    int packets = 0, errors = 0;
    std::size_t worstExcess = 0;
    for (int round = 0; round < 100000; ++round)
    {
        auto bytes = seeds[random() % seeds.size()];
        // Replaces one to four bytes. The same place may be hit twice or get the value it had, so
        // some packets stay valid.
        for (auto mutations = 1 + random() % 4; mutations > 0; --mutations)
        {
            const auto at = random() % bytes.size();
            // Half of the replacements come from the telling bytes, since purely random ones would
            // seldom form a marker or an edge value. The length never changes; sizes become wrong
            // through the counts inside the packet.
            bytes[at] = random() % 2 == 0 ? telling[random() % sizeof telling] : std::uint8_t(random());
        }

        juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
        // Reset for each round, and the watch is on only around ReadElement, so that building the
        // packet and the reports of the test are not counted.
        largestAllocation = 0;
        watchingAllocations = true;
        const auto result = Osc::PacketReader::ReadElement(in, bytes.size());
        watchingAllocations = false;

        // The first seed has 68 bytes, so 580 is its limit. A blob count changed to 0x7fffffff
        // would go far beyond that if the reader reserved the memory before comparing the count
        // with the bytes left.
        if (largestAllocation > bytes.size() + slack)
        {
            ADD_FAILURE() << largestAllocation << " bytes allocated at once for " << hex(bytes);
            break;
        }
        worstExcess = std::max(worstExcess, largestAllocation > bytes.size() ? largestAllocation - bytes.size() : 0);
        if (const auto* e = std::get_if<juce::OSCFormatError>(&result))
        {
            // An error is a proper outcome for a mutated packet, as long as its text is a known
            // one.
            ++errors;
            ASSERT_EQ(knownTexts.count(e->description.toStdString()), 1u) << e->description << " for " << hex(bytes);
        }
        else
        {
            ++packets;
            // A packet that was accepted must have been consumed to its last byte, or a following
            // element would be read from the wrong place.
            EXPECT_EQ(in.getPosition(), juce::int64(bytes.size()));
            // Whatever was read is written, and read back as the packet that
            // gives the same bytes.
            const auto once = writtenResult(result);
            // The comparison is with the rewritten packet and not with the mutated one, since JUCE
            // may hold an address differently from how it came, as it does with a trailing slash.
            // A refused second read gives empty bytes and fails here.
            ASSERT_EQ(hex(writtenResult(read(once))), hex(once)) << hex(bytes);
        }
    }
    // Both outcomes are well represented, so the mutations reach past the first check.
    EXPECT_GT(packets, 10000);
    EXPECT_GT(errors, 10000);
    // Kept in the test's report, where it shows how much of the slack the reader really uses.
    RecordProperty("worst_excess_bytes", int(worstExcess));
}
