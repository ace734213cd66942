// The meters client on a recording connection: "/meters/masks" requests and
// "/meters/values" replies, both checked against Python's struct module.
#include "lumara/link/LumaraMeters.h"
#include "lumara/osc/OscConnection.h"

#include "tests/support/TestProcess.h"
#include "tests/lumara/osc/RecordingConnection.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::RecordingConnection;

// Runs each argument as a Python expression (struct imported) that gives
// bytes, printing them in hex behind a '>', one line each.
std::vector<std::string> pythonBytes(const std::vector<std::string>& expressions)
{
    // Each expression is an argument of its own, so its quotes, brackets and asterisks pass
    // through no shell. One interpreter run serves the whole batch, which is why callers with many
    // cases collect their expressions first.
    std::vector<std::string> argv { "/usr/bin/python3", "-c",
                                    "import struct, sys\n"
                                    "for e in sys.argv[1:]:\n"
                                    "    print('>' + eval(e).hex())\n" };
    argv.insert(argv.end(), expressions.begin(), expressions.end());
    const auto run = testing_support::runCapturing(argv);
    EXPECT_EQ(run.status, 0);
    // Lines without the '>' are dropped, so other output cannot shift the results. Empty bytes
    // still print a bare '>' and come back as an empty string, which keeps result i beside
    // expression i.
    std::vector<std::string> lines;
    juce::StringArray split;
    split.addLines(juce::String(run.output));
    for (const auto& line : split)
        if (line.startsWithChar('>'))
            lines.push_back(line.substring(1).toStdString());
    // The count is checked with EXPECT, which lets the test go on, so the resize then pads with
    // empty strings. Callers index the result directly, as in [0], and would read past the end if
    // Python had failed.
    EXPECT_EQ(lines.size(), expressions.size());
    lines.resize(expressions.size());
    return lines;
}

// An empty string gives an empty block, which the "empty blob" case relies on.
juce::MemoryBlock fromHex(const std::string& hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString(juce::String(hex));
    return block;
}

std::string toHex(const juce::MemoryBlock& block)
{
    // Group size 0 leaves out the spaces JUCE would otherwise put between bytes. The digits are
    // lower case, so the text compares directly with Python's hex().
    return juce::String::toHexString(block.getData(), static_cast<int>(block.getSize()), 0).toStdString();
}

juce::OSCMessage reply(const juce::MemoryBlock& blob)
{
    juce::OSCMessage message { juce::OSCAddressPattern("/meters/values") };
    message.addBlob(blob);
    return message;
}

// Every stored value: the four overall values, then tables 0 to 14, sources
// 0 to 32, four values each.
using Snapshot = std::vector<float>;

// Flattens the client's values in the order recordIndex() counts in. Change one and the other must
// follow, or the expected values land in the wrong places. Comparing whole snapshots also catches
// a write to a record the test did not name.
Snapshot snapshot(const LumaraMeters& meters)
{
    Snapshot values;
    for (const auto& v : meters.overallLevels)
        values.push_back(v.load());
    for (const auto& table : meters.channelLevels)
        for (const auto& record : table)
            for (const auto& v : record)
                values.push_back(v.load());
    return values;
}

// Index of a record's first value within a Snapshot. Table 2, source 5 is 4 + (2 * 33 + 5) * 4 =
// 288; the last record, table 14, source 32, starts at 1980 and ends the 1984 values. Neither
// argument is checked, and table -1 (the overall values) must be handled by the caller.
constexpr std::size_t recordIndex(int table, int source)
{
    return 4 + (static_cast<std::size_t>(table) * LumaraInfo::audioSourceCount + static_cast<std::size_t>(source)) * 4;
}

const Snapshot zeros(4 + LumaraMeters::tableCount * LumaraInfo::audioSourceCount * 4, 0.0f);

// The members depend on their order. The slot count is read after the connection exists and before
// the client does, so it leaves the client out. The client comes last and is destroyed first,
// while the connection it refers to still stands.
class LumaraOscMetersClientTest : public ::testing::Test
{
protected:
    RecordingConnection connection;
    const std::size_t otherSlots = connection.onMessage.slot_count(); // the connection's own
    std::unique_ptr<LumaraOscMetersClient> client = std::make_unique<LumaraOscMetersClient>(connection);
};

TEST_F(LumaraOscMetersClientTest, StartsDisabledWithNoMixNoSourcesAndAllValuesZero)
{
    EXPECT_FALSE(client->enabled.get());
    EXPECT_EQ(client->mix.get(), LumaraInfo::MixType::noMix);
    EXPECT_EQ(client->sourceMask1.get(), 0u);
    EXPECT_EQ(client->sourceMask2.get(), 0u);
    EXPECT_EQ(snapshot(*client), zeros);
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(connection.onMessage.slot_count(), otherSlots);
}

// The blob is a complete reply that would fill the overall values and source 0 of table 0 if it
// were read. Zeros afterwards therefore show that nothing listened, not that the reply was
// malformed.
TEST_F(LumaraOscMetersClientTest, WhileDisabledRepliesAreNotReadAndChangesSendNothing)
{
    client->mix.set(LumaraInfo::MixType::monitor);
    client->sourceMask1.set(0b101);
    client->sourceMask2.set(1);
    const auto blob = fromHex(pythonBytes({ "struct.pack('<4fBQ4fQ', 1, 2, 3, 4, 0, 1, 5, 6, 7, 8, 0)" })[0]);
    connection.onMessage(reply(blob));
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(snapshot(*client), zeros);

    // Switched on and off again: the same.
    client->enabled.set(true);
    // Switching off has to remove the slot again: the same blob is delivered once more below, and
    // the slot count must be back at the connection's own.
    client->enabled.set(false);
    client->mix.set(LumaraInfo::MixType::stream);
    connection.onMessage(reply(blob));
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(snapshot(*client), zeros);
    EXPECT_EQ(connection.onMessage.slot_count(), otherSlots);
}

TEST_F(LumaraOscMetersClientTest, EnablingSendsNothingAndAMixChangeSendsOneRequestWithTheCurrentMasks)
{
    // The masks are set before enabling, and the request must still carry them. Their bits lie in
    // both halves of the 64-bit word (0, 1 and 32; 0 and 63), so a mask cut to 32 bits would show.
    client->sourceMask1.set(0x1'0000'0003ull);
    client->sourceMask2.set(0x8000'0000'0000'0001ull);
    client->enabled.set(true);
    EXPECT_TRUE(connection.sent.empty());

    client->mix.set(LumaraInfo::MixType::monitor);
    ASSERT_EQ(connection.sent.size(), 1u);
    const auto& request = connection.sent[0];
    EXPECT_EQ(request.getAddressPattern().toString(), "/meters/masks");
    ASSERT_EQ(request.size(), 1);
    ASSERT_TRUE(request[0].isBlob());
    // With '<' Python packs little-endian and without padding: one byte of mix and two masks of
    // eight, 17 bytes in all.
    EXPECT_EQ(toHex(request[0].getBlob()),
              pythonBytes({ "struct.pack('<BQQ', 3, 0x100000003, 0x8000000000000001)" })[0]);

    // An equal value is no change.
    client->mix.set(LumaraInfo::MixType::monitor);
    EXPECT_EQ(connection.sent.size(), 1u);
}

TEST_F(LumaraOscMetersClientTest, EachChangeSendsTheWholeRequestAsPythonPacksIt)
{
    struct Case
    {
        // Held as an int so that a case can go beyond one byte: 0x12C is expected on the wire as
        // 0x2C.
        int mix;
        unsigned long long mask1, mask2;
        std::string python;
    };
    // The mix travels as its low byte; masks fill all 64 bits.
    const std::vector<Case> cases {
        { 0, 0, 0, "struct.pack('<BQQ', 0, 0, 0)" },
        { 13, 1, 0, "struct.pack('<BQQ', 13, 1, 0)" },
        { 14, 0x1'FFFF'FFFFull, 0x1'0000'0000ull, "struct.pack('<BQQ', 14, 0x1FFFFFFFF, 0x100000000)" },
        { 0x12C, ~0ull, 0x0123'4567'89AB'CDEFull, "struct.pack('<BQQ', 0x2C, 2**64 - 1, 0x0123456789ABCDEF)" },
    };
    std::vector<std::string> expressions;
    for (const auto& c : cases)
        expressions.push_back(c.python);
    const auto expected = pythonBytes(expressions);

    client->enabled.set(true);
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].python);
        // Three changes, three requests; the last carries all three values.
        client->mix.set(LumaraInfo::MixType(cases[i].mix + 1000));
        // Before the real values are set, each of the three is moved off its target, the masks by
        // flipping bit 0. Setting an equal value sends nothing, so without this a case that
        // repeats a value would give fewer than three requests.
        client->sourceMask1.set(cases[i].mask1 ^ 1);
        client->sourceMask2.set(cases[i].mask2 ^ 1);
        // Drops the requests the preparation caused, so that index 2 below is the one sent after
        // the last of the three changes.
        connection.sent.clear();
        client->mix.set(LumaraInfo::MixType(cases[i].mix));
        client->sourceMask1.set(cases[i].mask1);
        client->sourceMask2.set(cases[i].mask2);
        ASSERT_EQ(connection.sent.size(), 3u);
        ASSERT_EQ(connection.sent[2].size(), 1);
        ASSERT_TRUE(connection.sent[2][0].isBlob());
        EXPECT_EQ(connection.sent[2][0].getBlob().getSize(), LumaraOscMetersClient::requestSize);
        EXPECT_EQ(toHex(connection.sent[2][0].getBlob()), expected[i]);
    }
}

// A view that binds its strips one by one holds the requests: one request
// with the values at the end, none for a hold that changed nothing, and
// nested holds send once, as the outermost ends.
TEST_F(LumaraOscMetersClientTest, AHoldSendsOneRequestWithTheLastValuesWhenSomethingChanged)
{
    client->enabled.set(true);
    {
        const LumaraMetersClient::RequestHold hold(*client);
        client->mix.set(LumaraInfo::MixType(0));
        // Sets bits 0 to 3 one after the other, four changes that end as 0b1111, the 15 in the
        // expected request.
        for (int k = 0; k < 4; ++k)
            client->sourceMask1.set(client->sourceMask1.get() | (1ull << k));
        {
            // Ends before the outer hold does. The empty list checked after its scope shows that
            // the inner end did not send.
            const LumaraMetersClient::RequestHold inner(*client);
            client->sourceMask2.set(1ull << 32);
        }
        EXPECT_TRUE(connection.sent.empty());
    }
    ASSERT_EQ(connection.sent.size(), 1u);
    ASSERT_TRUE(connection.sent[0][0].isBlob());
    EXPECT_EQ(toHex(connection.sent[0][0].getBlob()), pythonBytes({ "struct.pack('<BQQ', 0, 15, 2**32)" })[0]);

    connection.sent.clear();
    {
        // The mix is already 0 from the block above, so the set inside this hold is no change and
        // its end must send nothing.
        const LumaraMetersClient::RequestHold hold(*client);
        client->mix.set(LumaraInfo::MixType(0));
    }
    EXPECT_TRUE(connection.sent.empty()) << "nothing changed";
    client->mix.set(LumaraInfo::MixType(14));
    EXPECT_EQ(connection.sent.size(), 1u) << "outside a hold, each change";
}

TEST_F(LumaraOscMetersClientTest, RepliesPackedByPythonLandInTheirTables)
{
    struct Write
    {
        int table; // -1: the overall values
        int source;
        std::array<float, 4> values;
    };
    // One reply and the records it must leave behind; what is not listed must stay zero. The
    // layout is four floats, an index byte n, a 64-bit mask, then four floats for each set bit
    // from the lowest up, and after those a second mask with its records for table 14.
    struct Case
    {
        const char* name;
        std::string python;
        std::vector<Write> stored;
    };
    // In the first case the mask has bits 0, 5 and 32, so the twelve floats go to those sources of
    // table 2 in that order, and the next mask, 1 << 1, puts the last four at source 1 of table
    // 14. In the cut cases the values that arrived whole are stored: eight bytes of a record give
    // 9 and 10, and the other two stay 0. A mask with seven of its eight bytes is not used.
    const std::vector<Case> cases {
        { "mix table then the inputs",
          "struct.pack('<4fBQ12fQ4f', 1, 2, 3, 4, 2, (1 << 0) | (1 << 5) | (1 << 32),"
          " 0.5, 0.25, 0.125, 1, 5, 6, 7, 8, 9, 10, 11, 12, 1 << 1, -1, -2, -3, -4)",
          { { -1, 0, { 1, 2, 3, 4 } },
            { 2, 0, { 0.5f, 0.25f, 0.125f, 1 } },
            { 2, 5, { 5, 6, 7, 8 } },
            { 2, 32, { 9, 10, 11, 12 } },
            { 14, 1, { -1, -2, -3, -4 } } } },
        { "mix 13, a longer blob than needed",
          "struct.pack('<4fBQ4fQ4f8x', 1, 1, 1, 1, 13, 1 << 7, 2, 2, 2, 2, 1, 3, 3, 3, 3)",
          { { -1, 0, { 1, 1, 1, 1 } }, { 13, 7, { 2, 2, 2, 2 } }, { 14, 0, { 3, 3, 3, 3 } } } },
        { "empty mask, inputs follow",
          "struct.pack('<4fBQQ4f', 1, 2, 3, 4, 0, 0, 1 << 32, 7, 7, 7, 7)",
          { { -1, 0, { 1, 2, 3, 4 } }, { 14, 32, { 7, 7, 7, 7 } } } },
        { "index byte 14: only the overall values",
          "struct.pack('<4fBQ4fQ4f', 1, 2, 3, 4, 14, 1, 5, 5, 5, 5, 1, 6, 6, 6, 6)",
          { { -1, 0, { 1, 2, 3, 4 } } } },
        { "index byte 255", "struct.pack('<4fBQ4f', 1, 2, 3, 4, 255, 1, 5, 5, 5, 5)", { { -1, 0, { 1, 2, 3, 4 } } } },
        { "cut inside a record of table n: table 14 not read",
          "struct.pack('<4fBQ4f2f', 1, 2, 3, 4, 3, (1 << 1) | (1 << 2), 5, 6, 7, 8, 9, 10)",
          { { -1, 0, { 1, 2, 3, 4 } }, { 3, 1, { 5, 6, 7, 8 } }, { 3, 2, { 9, 10, 0, 0 } } } },
        { "cut inside the mask of table n", "struct.pack('<4fB7x', 1, 2, 3, 4, 3)", { { -1, 0, { 1, 2, 3, 4 } } } },
        { "cut inside table 14",
          "struct.pack('<4fBQQ4f3f', 1, 2, 3, 4, 0, 0, 3, 5, 5, 5, 5, 6, 6, 6)",
          { { -1, 0, { 1, 2, 3, 4 } }, { 14, 0, { 5, 5, 5, 5 } }, { 14, 1, { 6, 6, 6, 0 } } } },
        { "only bits above 32: no records, inputs follow",
          "struct.pack('<4fBQQ4f', 1, 2, 3, 4, 0, (1 << 33) | (1 << 63), 1, 8, 8, 8, 8)",
          { { -1, 0, { 1, 2, 3, 4 } }, { 14, 0, { 8, 8, 8, 8 } } } },
        { "no index byte", "struct.pack('<4f', 1, 2, 3, 4)", { { -1, 0, { 1, 2, 3, 4 } } } },
        { "cut inside the overall values", "struct.pack('<2f3x', 1, 2)", { { -1, 0, { 1, 2, 0, 0 } } } },
        { "empty blob", "b''", {} },
    };
    std::vector<std::string> expressions;
    for (const auto& c : cases)
        expressions.push_back(c.python);
    const auto blobs = pythonBytes(expressions);

    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // A new connection and client for each case, since values stay until overwritten and would
        // otherwise leak from one case into the next.
        RecordingConnection fresh;
        LumaraOscMetersClient meters(fresh);
        meters.enabled.set(true);
        fresh.onMessage(reply(fromHex(blobs[i])));

        auto expected = zeros;
        // Starts from all zeros and lays the listed records over them. A negative table selects
        // index 0, where the overall values are.
        for (const auto& w : cases[i].stored)
            for (std::size_t v = 0; v < 4; ++v)
                expected[(w.table < 0 ? 0 : recordIndex(w.table, w.source)) + v] = w.values[v];
        EXPECT_EQ(snapshot(meters), expected);
        EXPECT_TRUE(fresh.sent.empty());
    }
}

TEST_F(LumaraOscMetersClientTest, ASourceWhoseBitIsClearKeepsItsLastValues)
{
    // Both replies are for table 4. The first fills sources 3 and 9, the second has only bit 9
    // set, so 9 changes to 5 while 3 keeps its 3. The overall values come without a mask and
    // change each time.
    const auto blobs = pythonBytes({
        "struct.pack('<4fBQ8fQ', 1, 1, 1, 1, 4, (1 << 3) | (1 << 9), 3, 3, 3, 3, 9, 9, 9, 9, 0)",
        "struct.pack('<4fBQ4fQ', 2, 2, 2, 2, 4, 1 << 9, 5, 5, 5, 5, 0)",
    });
    client->enabled.set(true);
    connection.onMessage(reply(fromHex(blobs[0])));
    connection.onMessage(reply(fromHex(blobs[1])));

    auto expected = zeros;
    for (std::size_t v = 0; v < 4; ++v)
    {
        expected[v] = 2;
        expected[recordIndex(4, 3) + v] = 3;
        expected[recordIndex(4, 9) + v] = 5;
    }
    EXPECT_EQ(snapshot(*client), expected);
}

TEST_F(LumaraOscMetersClientTest, MessagesThatAreNotABlobReplyChangeNothing)
{
    // The blob is one the enabled client would store, so a case that carries it can only pass by
    // its address or by the blob's place among the arguments.
    const auto blob = fromHex(pythonBytes({ "struct.pack('<4fBQ4fQ', 1, 2, 3, 4, 0, 1, 5, 6, 7, 8, 0)" })[0]);
    std::vector<std::pair<const char*, juce::OSCMessage>> cases;
    cases.emplace_back("no arguments", juce::OSCMessage(juce::OSCAddressPattern("/meters/values")));
    {
        juce::OSCMessage m { juce::OSCAddressPattern("/meters/values") };
        m.addInt32(0x3F800000);
        m.addBlob(blob);
        cases.emplace_back("int32 first, the blob second", m);
    }
    {
        juce::OSCMessage m { juce::OSCAddressPattern("/meters/values") };
        m.addString("1234567890123456789");
        cases.emplace_back("a string", m);
    }
    // Addresses that extend the right one, stop short of it, or are the one requests go out on. A
    // match by prefix would let some of them through.
    for (const char* address : { "/meters/values/x", "/meters/valuesx", "/meters/value", "/meters/masks", "/meters" })
    {
        juce::OSCMessage m { juce::OSCAddressPattern(address) };
        m.addBlob(blob);
        cases.emplace_back(address, m);
    }

    client->enabled.set(true);
    for (const auto& [name, message] : cases)
    {
        SCOPED_TRACE(name);
        connection.onMessage(message);
        EXPECT_EQ(snapshot(*client), zeros);
    }
    EXPECT_TRUE(connection.sent.empty());
}

TEST_F(LumaraOscMetersClientTest, DestructionLeavesNoSlotOnTheConnection)
{
    client->enabled.set(true);
    // Enabling adds exactly one slot. Without this check the count after the reset would also be
    // right for a client that had never connected.
    EXPECT_EQ(connection.onMessage.slot_count(), otherSlots + 1);
    client.reset();
    EXPECT_EQ(connection.onMessage.slot_count(), otherSlots);

    // A reply after the client is gone reaches nothing (ASan would see it).
    connection.onMessage(reply(fromHex(pythonBytes({ "struct.pack('<4f', 1, 2, 3, 4)" })[0])));
    EXPECT_TRUE(connection.sent.empty());
}

TEST_F(LumaraOscMetersClientTest, AnOutOfRangeTableIsRefusedWithoutReading)
{
    // One mask with bit 0 set and its record, without the overall values and index byte of a full
    // reply, because ReadChannelTable() is called directly here. The client need not be enabled
    // for that.
    const auto bytes = fromHex(pythonBytes({ "struct.pack('<Q4f', 1, 1, 2, 3, 4)" })[0]);
    for (const int table : { -1, LumaraMeters::tableCount })
    {
        // The stream refers to the bytes without copying them, so they have to outlive it. A
        // position still at 0 shows that the table number was checked before the mask was read.
        juce::MemoryInputStream input(bytes, false);
        EXPECT_FALSE(client->ReadChannelTable(input, table));
        EXPECT_EQ(input.getPosition(), 0);
    }
    juce::MemoryInputStream input(bytes, false);
    // The same bytes are accepted for the input table. Bit 0 selects source 0, and its fourth
    // value, 4, must be found in table 14.
    EXPECT_TRUE(client->ReadChannelTable(input, LumaraOscMetersClient::inputTable));
    EXPECT_EQ(client->channelLevels[14][0][3].load(), 4.0f);
}

} // namespace
