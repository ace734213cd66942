// Chunking, joining and the message check, against JUCE's own encoder.
#include "sync/wire/SyncWire.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <random>

using namespace syncwire;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::vector<Bytes> cut(const Bytes& message)
{
    std::vector<Bytes> chunks;
    cutMessage(message.data(), message.size(), [&](const std::uint8_t* c) { chunks.emplace_back(c, c + chunkSize); });
    return chunks;
}

Bytes patterned(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return b;
}

// Captures what JUCE's synchroniser emits for edits of a tree.
struct JuceRecorder : juce::ValueTreeSynchroniser
{
    using juce::ValueTreeSynchroniser::ValueTreeSynchroniser;
    void stateChanged(const void* d, size_t n) override { messages.emplace_back(static_cast<const std::uint8_t*>(d), static_cast<const std::uint8_t*>(d) + n); }
    std::vector<Bytes> messages;
};

Bytes toBytes(const juce::MemoryOutputStream& m)
{
    const auto* p = static_cast<const std::uint8_t*>(m.getData());
    return Bytes(p, p + m.getDataSize());
}

Bytes hex(std::initializer_list<int> v)
{
    Bytes b;
    for (int x : v)
        b.push_back(static_cast<std::uint8_t>(x));
    return b;
}

void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
void appendText(Bytes& b, const char* s)
{
    while (*s)
        b.push_back(static_cast<std::uint8_t>(*s++));
    b.push_back(0);
}

} // namespace

TEST(SyncChunks, LayoutByLength)
{
    struct Case { std::size_t length; std::size_t chunks; std::size_t lastPayload; };
    for (const auto& c : { Case { 4, 1, 4 }, Case { 251, 1, 251 }, Case { 252, 2, 1 }, Case { 1000, 4, 239 }, Case { 506, 2, 255 }, Case { 507, 3, 1 } })
    {
        SCOPED_TRACE(c.length);
        const Bytes message = patterned(c.length);
        const auto chunks = cut(message);
        ASSERT_EQ(chunks.size(), c.chunks);
        EXPECT_EQ(chunkCount(c.length), c.chunks);
        EXPECT_EQ(chunks[0][0] | chunks[0][1] << 8 | chunks[0][2] << 16 | chunks[0][3] << 24, static_cast<int>(c.length));

        Bytes joined(chunks[0].begin() + 4, chunks[0].end());
        for (std::size_t i = 1; i < chunks.size(); ++i)
            append(joined, chunks[i]);
        // Message bytes in order, then nothing but zero padding.
        ASSERT_GE(joined.size(), c.length);
        EXPECT_TRUE(std::equal(message.begin(), message.end(), joined.begin()));
        EXPECT_TRUE(std::all_of(joined.begin() + static_cast<long>(c.length), joined.end(), [](auto b) { return b == 0; }));
        const std::size_t lastStart = chunks.size() == 1 ? 4 : 0;
        EXPECT_EQ(std::find_if(chunks.back().rbegin(), chunks.back().rend(), [](auto b) { return b != 0; }).base() - chunks.back().begin(),
                  static_cast<long>(lastStart + c.lastPayload));
    }
}

TEST(SyncChunks, EmptyMessageGivesNoChunk)
{
    EXPECT_TRUE(cut({}).empty());
    EXPECT_FALSE(cutMessage(nullptr, 0, [](const std::uint8_t*) { FAIL(); }));
    EXPECT_EQ(chunkCount(0), 0u);
}

TEST(SyncChunks, FullSyncRequestIsByteExact)
{
    const auto chunks = cut(Bytes(fullSyncRequest.begin(), fullSyncRequest.end()));
    ASSERT_EQ(chunks.size(), 1u);
    Bytes expected = hex({ 0x04, 0, 0, 0, 0xAD, 0x10, 0xA7, 0xB0 });
    expected.resize(255, 0);
    EXPECT_EQ(chunks[0], expected);
}

TEST(SyncReassembly, JoinsMessagesBackToBack)
{
    ChunkReassembler r;
    std::vector<Bytes> delivered;
    const Bytes a = patterned(1000), b = patterned(3);
    auto chunks = cut(a);
    for (auto& c : cut(b))
        chunks.push_back(c);
    for (auto& c : chunks)
        if (r.feed(c.data(), c.size()) == ChunkReassembler::Result::complete)
            delivered.push_back(r.message());
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0], a);
    EXPECT_EQ(delivered[1], b);
    EXPECT_FALSE(r.inProgress());
}

TEST(SyncReassembly, ShortReportCountsAsZeroPadded)
{
    ChunkReassembler r;
    const std::uint8_t shortChunk[] = { 6, 0, 0, 0, 'a', 'b' };
    ASSERT_EQ(r.feed(shortChunk, sizeof shortChunk), ChunkReassembler::Result::complete);
    EXPECT_EQ(r.message(), hex({ 'a', 'b', 0, 0, 0, 0 }));
}

TEST(SyncReassembly, BadLengthsAreDroppedAndTheReaderStaysReady)
{
    struct Case { const char* what; std::uint32_t length; };
    for (const auto& c : { Case { "zero length", 0 }, Case { "all ones", 0xFFFFFFFFu }, Case { "above the cap", 1001 } })
    {
        SCOPED_TRACE(c.what);
        ChunkReassembler r(1000);
        Bytes chunk(255, 0x55);
        chunk[0] = c.length & 0xFF, chunk[1] = c.length >> 8 & 0xFF, chunk[2] = c.length >> 16 & 0xFF, chunk[3] = c.length >> 24;
        EXPECT_EQ(r.feed(chunk.data(), chunk.size()), ChunkReassembler::Result::rejected);
        EXPECT_FALSE(r.inProgress());
        // The next good message still comes through whole.
        const auto good = cut(patterned(300));
        EXPECT_EQ(r.feed(good[0].data(), 255), ChunkReassembler::Result::pending);
        EXPECT_EQ(r.feed(good[1].data(), 255), ChunkReassembler::Result::complete);
        EXPECT_EQ(r.message(), patterned(300));
    }
}

TEST(SyncReassembly, ResetDiscardsHalfMessage)
{
    ChunkReassembler r;
    const auto chunks = cut(patterned(600));
    r.feed(chunks[0].data(), 255);
    ASSERT_TRUE(r.inProgress());
    r.reset();
    const auto next = cut(patterned(5));
    ASSERT_EQ(r.feed(next[0].data(), 255), ChunkReassembler::Result::complete);
    EXPECT_EQ(r.message(), patterned(5));
}


// A chunk lost mid-message: without the time-out the joiner would take the
// next message's first chunk (length field included) as the missing bytes.
TEST(SyncReassembly, StalePartialMessageIsDroppedAndTheNextMessageJoins)
{
    ChunkReassembler r;
    const auto broken = cut(patterned(600)); // three chunks; the last one is lost
    EXPECT_EQ(r.feed(broken[0].data(), 255, 0), ChunkReassembler::Result::pending);
    EXPECT_EQ(r.feed(broken[1].data(), 255, 10), ChunkReassembler::Result::pending);

    const auto next = cut(patterned(300));
    // Within the time-out the chunk still counts as part of the broken message.
    ChunkReassembler patient;
    patient.feed(broken[0].data(), 255, 0);
    EXPECT_EQ(patient.feed(next[0].data(), 255, 1000), ChunkReassembler::Result::pending);

    // Later than 1000 ms after the last chunk it starts a message of its own.
    EXPECT_EQ(r.feed(next[0].data(), 255, 1011), ChunkReassembler::Result::pending);
    EXPECT_EQ(r.staleDrops(), 1u);
    ASSERT_EQ(r.feed(next[1].data(), 255, 1012), ChunkReassembler::Result::complete);
    EXPECT_EQ(r.message(), patterned(300));

    // A long message whose chunks keep coming is never cut, however long it takes.
    const auto big = cut(patterned(255 * 40));
    std::int64_t t = 5000;
    ChunkReassembler::Result last = ChunkReassembler::Result::pending;
    for (const auto& c : big)
        last = r.feed(c.data(), 255, t += 900);
    EXPECT_EQ(last, ChunkReassembler::Result::complete);
    EXPECT_EQ(r.message(), patterned(255 * 40));
    EXPECT_EQ(r.staleDrops(), 1u);
}
// The golden vectors pin JUCE's format: a change in JUCE shows up here.
TEST(SyncGolden, PropertyChangeMatchesJuce)
{
    juce::ValueTree root("Mixara");
    root.appendChild(juce::ValueTree("GUI"), nullptr);
    juce::ValueTree system("SYSTEM");
    root.appendChild(system, nullptr);
    JuceRecorder rec(root);
    system.setProperty("systemChannelSelected", 3, nullptr);

    Bytes expected = hex({ 0x01, 0x01, 0x01, 0x01, 0x01 });
    appendText(expected, "systemChannelSelected");
    append(expected, hex({ 0x01, 0x05, 0x01, 0x03, 0x00, 0x00, 0x00 }));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], expected);
    EXPECT_EQ(expected.size(), 34u);
    EXPECT_EQ(validateMessage(expected.data(), expected.size()), Verdict::ok);

    const auto chunks = cut(expected);
    ASSERT_EQ(chunks.size(), 1u);
    Bytes report = hex({ 0x22, 0, 0, 0 });
    append(report, expected);
    report.resize(255, 0);
    EXPECT_EQ(chunks[0], report);
}

TEST(SyncGolden, VarAndIntegerEncodings)
{
    struct Case { const char* what; juce::var value; Bytes bytes; };
    const std::vector<Case> cases {
        { "void", juce::var(), hex({ 0x00 }) },
        { "int", juce::var(5), hex({ 0x01, 0x05, 0x01, 0x05, 0, 0, 0 }) },
        { "true", juce::var(true), hex({ 0x01, 0x01, 0x02 }) },
        { "false", juce::var(false), hex({ 0x01, 0x01, 0x03 }) },
        { "double", juce::var(1.0), hex({ 0x01, 0x09, 0x04, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F }) },
        { "int64", juce::var(static_cast<juce::int64>(-2)), hex({ 0x01, 0x09, 0x06, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }) },
        { "opaque red as text", juce::var("ffff0000"), hex({ 0x01, 0x0A, 0x05, 'f', 'f', 'f', 'f', '0', '0', '0', '0', 0 }) },
        { "binary", juce::var(juce::MemoryBlock("\x01\x02", 2)), hex({ 0x01, 0x03, 0x08, 0x01, 0x02 }) },
        { "signal true, flip true", juce::var(juce::MemoryBlock("\x01\x01\x02\x01\x01\x02", 6)), hex({ 0x01, 0x07, 0x08, 0x01, 0x01, 0x02, 0x01, 0x01, 0x02 }) },
        { "array", juce::var(juce::Array<juce::var> { 1 }), hex({ 0x01, 0x0A, 0x07, 0x01, 0x01, 0x01, 0x05, 0x01, 0x01, 0, 0, 0 }) },
        { "undefined", juce::var::undefined(), hex({ 0x01, 0x01, 0x09 }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::MemoryOutputStream m;
        c.value.writeToStream(m);
        EXPECT_EQ(toBytes(m), c.bytes);
        // As the value of a property change of the root, it passes the check.
        Bytes message = hex({ 0x01, 0x00 });
        appendText(message, "p");
        append(message, c.bytes);
        EXPECT_EQ(validateMessage(message.data(), message.size()), Verdict::ok);
    }

    struct IntCase { int value; Bytes bytes; };
    for (const auto& c : { IntCase { 0, hex({ 0x00 }) }, IntCase { 3, hex({ 0x01, 0x03 }) }, IntCase { 300, hex({ 0x02, 0x2C, 0x01 }) }, IntCase { -1, hex({ 0x81, 0x01 }) } })
    {
        juce::MemoryOutputStream m;
        m.writeCompressedInt(c.value);
        EXPECT_EQ(toBytes(m), c.bytes) << c.value;
    }

    juce::MemoryOutputStream nullTree;
    juce::ValueTree().writeToStream(nullTree);
    EXPECT_EQ(toBytes(nullTree), hex({ 0, 0, 0 }));
}

TEST(SyncValidator, AcceptsWhatJuceWrites)
{
    juce::ValueTree root("Mixara");
    JuceRecorder rec(root);
    juce::ValueTree a("SYSTEM"), b("NETWORK");
    root.appendChild(a, nullptr);
    root.appendChild(b, nullptr);
    a.setProperty("i", 7, nullptr);
    a.setProperty("t", juce::String::fromUTF8("gr\xc3\xbc\xc3\x9f"), nullptr);
    a.setProperty("d", 0.5, nullptr);
    a.setProperty("l", static_cast<juce::int64>(1) << 40, nullptr);
    a.setProperty("m", juce::MemoryBlock(300, true), nullptr);
    a.setProperty("a", juce::Array<juce::var> { 1, "x", juce::Array<juce::var> { true } }, nullptr);
    a.removeProperty("d", nullptr);
    b.appendChild(juce::ValueTree("WIFISCANRESULT").setProperty("wifiScanResultSSID", "n", nullptr), nullptr);
    root.moveChild(0, 1, nullptr);
    root.removeChild(0, nullptr);
    rec.sendFullSyncCallback();
    ASSERT_EQ(rec.messages.size(), 13u);
    for (const auto& m : rec.messages)
        EXPECT_EQ(validateMessage(m.data(), m.size()), Verdict::ok) << "type " << int(m[0]);
}

TEST(SyncValidator, RefusesMalformedMessages)
{
    auto tree = [](std::initializer_list<int> tail) {
        Bytes b = hex({ 0x02 });
        appendText(b, "ROOT");
        append(b, hex(tail));
        return b;
    };
    Bytes deep = hex({ 0x02 });
    for (int i = 0; i < 100000; ++i)
        append(deep, hex({ 'N', 0, 0x00, 0x01, 0x01 }));
    Bytes nested = hex({ 0x00 });
    for (int i = 0; i < 100; ++i)
    {
        juce::MemoryOutputStream m;
        m.writeCompressedInt(static_cast<int>(nested.size()) + 3);
        m.writeByte(0x07);
        m.writeCompressedInt(1);
        Bytes level = toBytes(m);
        append(level, nested);
        nested = level;
    }
    Bytes deepArray = hex({ 0x01, 0x00, 'p', 0 });
    append(deepArray, nested);

    struct Case { const char* what; Bytes message; Verdict verdict; };
    const std::vector<Case> cases {
        { "empty", {}, Verdict::empty },
        { "full sync of a null tree, alone", hex({ 0x02 }), Verdict::truncated },
        { "full sync of a null tree", hex({ 0x02, 0x00, 0x00, 0x00 }), Verdict::nullTree },
        { "unknown type 7", hex({ 0x07, 0x00 }), Verdict::unknownType },
        { "type 0", hex({ 0x00 }), Verdict::unknownType },
        { "nProps 0x7FFFFFFF", tree({ 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 0x00 }), Verdict::countTooLarge },
        { "nChildren 0x7FFFFFFF", tree({ 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0x7F }), Verdict::countTooLarge },
        { "negative nProps", tree({ 0x81, 0x01, 0x00 }), Verdict::badInteger },
        { "compressed int of 5 bytes", tree({ 0x05, 1, 0, 0, 0, 0, 0x00 }), Verdict::badInteger },
        { "100k-deep nesting", deep, Verdict::tooDeep },
        { "deeply nested arrays", deepArray, Verdict::tooDeep },
        { "truncated int var", hex({ 0x01, 0x00, 'p', 0, 0x01, 0x05, 0x01, 0x03 }), Verdict::countTooLarge },
        { "int var with wrong size", hex({ 0x01, 0x00, 'p', 0, 0x01, 0x02, 0x01, 0x03 }), Verdict::badVarSize },
        { "unknown var marker", hex({ 0x01, 0x00, 'p', 0, 0x01, 0x01, 0x0A }), Verdict::badVarMarker },
        { "binary longer than the message", hex({ 0x01, 0x00, 'p', 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 0x08 }), Verdict::countTooLarge },
        { "text without its nul", hex({ 0x01, 0x00, 'p', 0, 0x01, 0x02, 0x05, 'a' }), Verdict::badText },
        { "text not UTF-8", hex({ 0x01, 0x00, 'p', 0, 0x01, 0x03, 0x05, 0xC3, 0x00 }), Verdict::badText },
        { "empty property name", hex({ 0x01, 0x00, 0x00, 0x00 }), Verdict::badName },
        { "unterminated name", hex({ 0x06, 0x00, 'p' }), Verdict::truncated },
        { "negative path index", hex({ 0x04, 0x01, 0x01, 0x81, 0x01, 0x00 }), Verdict::badInteger },
        { "path too deep", hex({ 0x04, 0x02, 0xFF, 0xFF }), Verdict::tooDeep },
        { "path runs out", hex({ 0x04, 0x03, 0x00 }), Verdict::truncated },
        { "child added as null tree", hex({ 0x03, 0x00, 0x00, 0x00, 0x00, 0x00 }), Verdict::nullTree },
        { "null child inside a tree", tree({ 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00 }), Verdict::nullTree },
        { "trailing bytes", hex({ 0x04, 0x00, 0x00, 0x00 }), Verdict::trailingBytes },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(validateMessage(c.message.data(), c.message.size()), c.verdict) << verdictText(validateMessage(c.message.data(), c.message.size()));
    }
}

// Names and text values are checked as UTF-8 (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF) wherever the sequence falls, before,
// across and after eight-byte boundaries, and a nul ends them wherever it is.
TEST(SyncValidator, TextsAreCheckedAsUtf8WhereverTheBytesFall)
{
    struct Piece
    {
        const char* what;
        const char* bytes;
        bool valid;
    };
    const Piece pieces[] {
        { "nothing", "", true },
        { "two-byte", "\xc3\xbc", true },
        { "three-byte", "\xe2\x82\xac", true },
        { "four-byte", "\xf0\x9f\x8e\x9a", true },
        { "DEL", "\x7f", true },
        { "U+10FFFF", "\xf4\x8f\xbf\xbf", true },
        { "U+D7FF", "\xed\x9f\xbf", true },
        { "lone continuation", "\x80", false },
        { "overlong two-byte", "\xc0\xaf", false },
        { "overlong two-byte C1", "\xc1\xbf", false },
        { "overlong three-byte", "\xe0\x80\xaf", false },
        { "overlong four-byte", "\xf0\x80\x80\xaf", false },
        { "surrogate U+D800", "\xed\xa0\x80", false },
        { "surrogate U+DFFF", "\xed\xbf\xbf", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "five-byte form", "\xf8\x88\x80\x80\x80", false },
        { "FF", "\xff", false },
        { "lead byte then ASCII", "\xc3\x41", false },
        { "lead byte at the nul", "\xc3", false },
        { "three-byte cut at the nul", "\xe2\x82", false },
    };
    const auto name = [](const Bytes& text) {
        Bytes m = hex({ 0x06, 0x00 }); // property removed at the root
        append(m, text);
        m.push_back(0);
        return m;
    };
    const auto value = [](const Bytes& text) {
        Bytes m = hex({ 0x01, 0x00, 'p', 0 }); // property p changed at the root
        juce::MemoryOutputStream size;
        size.writeCompressedInt(static_cast<int>(text.size()) + 2);
        append(m, toBytes(size));
        m.push_back(0x05);
        append(m, text);
        m.push_back(0);
        return m;
    };
    for (const auto& piece : pieces)
        for (std::size_t before = 0; before < 18; ++before)
            for (std::size_t after : { 0, 1, 5, 9 })
            {
                SCOPED_TRACE(testing::Message()
                             << piece.what << ", " << before << " bytes before, " << after << " after");
                Bytes text(before, 'a');
                for (const char* p = piece.bytes; *p != 0; ++p)
                    text.push_back(static_cast<std::uint8_t>(*p));
                text.insert(text.end(), after, 'z');
                if (text.empty())
                    text.push_back('x'); // a name must not be empty
                const auto n = name(text);
                const auto v = value(text);
                EXPECT_EQ(validateMessage(n.data(), n.size()), piece.valid ? Verdict::ok : Verdict::badName);
                EXPECT_EQ(validateMessage(v.data(), v.size()), piece.valid ? Verdict::ok : Verdict::badText);
            }

    // A nul ends a name wherever it falls; one inside a text value spoils it.
    for (std::size_t at = 1; at < 18; ++at)
    {
        SCOPED_TRACE(testing::Message() << "nul at " << at);
        Bytes text(20, 'a');
        text[at] = 0;
        Bytes n = name(text);
        EXPECT_EQ(validateMessage(n.data(), n.size()), Verdict::trailingBytes);
        n.resize(2 + at + 1);
        EXPECT_EQ(validateMessage(n.data(), n.size()), Verdict::ok);
        const auto v = value(text);
        EXPECT_EQ(validateMessage(v.data(), v.size()), Verdict::badText);
    }

    // A name that never ends is truncated, whatever bytes it holds.
    for (const char* unended : { "abcdefghijklmnop", "abcdefgh\xc3", "\xc3\xbc\xc3" })
    {
        SCOPED_TRACE(unended);
        Bytes m = hex({ 0x06, 0x00 });
        for (const char* p = unended; *p != 0; ++p)
            m.push_back(static_cast<std::uint8_t>(*p));
        EXPECT_EQ(validateMessage(m.data(), m.size()), Verdict::truncated);
    }
}
