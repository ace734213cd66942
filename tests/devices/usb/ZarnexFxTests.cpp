// The Zarnex processing chain on the simulated USB microphone: generations,
// reading the chain on attach, the senders, and every message against the
// reference script's, byte for byte.
#include "devices/usb/ZarnexFx.h"

#include "devices/usb/ZarnexTables.h"
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/support/HidUnits.h"
#include "tools/SteppingClock.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Fault = hidsim::RequestReplyModel::Fault;
// Scale of a signed 32-bit fraction: 0.5 is stored as 1073741824. The value 1.0 itself does not
// fit an int32, so what is cast after scaling has to stay below it.
constexpr double q31 = 2147483648.0;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Goes through the unsigned type so that the shifts and the narrowing take the plain two's
// complement bits: -2 gives fe ff ff ff.
Bytes le32(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    return { std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24) };
}

// Lower case with two digits per byte, since the reference test compares these strings directly
// with the words of its file.
std::string hex(const Bytes& b)
{
    std::string s;
    // Two digits and the terminating zero that snprintf writes.
    char two[3];
    for (std::uint8_t v : b)
    {
        std::snprintf(two, sizeof two, "%02x", v);
        s += two;
    }
    return s;
}

// One simulated unit on the table, with its chain object.
struct Attached
{
    // Shared with the backend, so a test can preload the unit's numbers or add faults while it is
    // plugged in.
    std::shared_ptr<hidsim::UsbMicrophoneUnit> unit;
    hidsim::UnitHandle handle;
    int id = -1;
    // Built on a reference to the fixture's table, so it has to be destroyed before that table is.
    std::unique_ptr<ZarnexFx> fx;
};

// Holds the simulated bus and the units of one test. Tests plug a unit, optionally prepare its
// state, and then attach. Effects show up in the backend's log and in the unit's own record of
// writes as soon as a setter returns, so no test waits.
class ZarnexFxTest : public ::testing::Test
{
protected:
    // Plugs a unit (listed at once) without attaching anything to it.
    Attached& plug(std::uint16_t product, std::uint16_t release, int chain = 0,
                   std::shared_ptr<hidsim::UsbMicrophoneUnit> unit = nullptr)
    {
        Attached a;
        a.unit = unit ? unit : std::make_shared<hidsim::UsbMicrophoneUnit>(product);
        // The count of units already plugged makes the serials differ (ZX0, ZX1, ...). The same
        // product and serial go into the device id below, which therefore names this unit even
        // when two of one product are present.
        const std::string serial = "ZX" + std::to_string(units.size());
        a.handle = backend.plug({ testing_support::unitDesc(product, serial, { .releaseNumber = release }), a.unit });
        a.id = HidDevices::MakeDeviceId(makerUsbVendorId, product, serial);
        // The first unit is plugged before the table exists, so the table finds it when it is
        // built. For later units the table is already there, and the clock has to move on for it
        // to take notice of them.
        if (!table)
            table = std::make_unique<HidDevices>(backend, clock);
        else
            clock.advance(250);
        a.fx = std::make_unique<ZarnexFx>(*table, chain);
        units.push_back(std::move(a));
        return units.back();
    }

    // The order matters: with the object active first, setting the target is the step that starts
    // the read, and it runs once. setAlways acts even when the id is the one already set, which
    // makes a repeated attach possible.
    static void attach(Attached& a)
    {
        a.fx->active.set(true);
        a.fx->targetId.setAlways(a.id);
    }

    Attached& attached(std::uint16_t product, std::uint16_t release, int chain = 0)
    {
        Attached& a = plug(product, release, chain);
        attach(a);
        return a;
    }

    // The processing-chain requests the host wrote to the unit, reads included.
    std::vector<hidsim::OutputRecord> chainRequests(const Attached& a) const
    {
        std::vector<hidsim::OutputRecord> out;
        // The log is shared by the units of a test, so entries are picked by handle. Reports 4 and
        // 6 are the two that carry chain messages, depending on the product.
        for (auto& r : backend.outputLog())
            if (r.unit == a.handle && (r.reportId == 4 || r.reportId == 6))
                out.push_back(r);
        return out;
    }

    // Message bytes as the unit recorded them, without the report id. Requests that a fault made
    // fail do not appear here, though they may be in the backend's log.
    static std::vector<Bytes> writes(const Attached& a)
    {
        std::vector<Bytes> out;
        for (auto& [id, bytes] : a.unit->zarnexWrites())
            out.push_back(bytes);
        return out;
    }

    // Declared ahead of the backend, which takes the clock in its initializer. The table in turn
    // is built on both.
    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    std::unique_ptr<HidDevices> table;
    // A deque keeps references to its elements valid on push_back, so a test may hold the
    // Attached& of one unit while it plugs the next. A vector could move them.
    std::deque<Attached> units; // stays put as units are added

    ~ZarnexFxTest() override
    {
        units.clear(); // the chain objects before the table
        table.reset();
    }
};

// --- the tables ---------------------------------------------------------------

TEST(ZarnexTables, BuiltInSetHasTheFirmwareShape)
{
    ASSERT_TRUE(builtInZarnexTablesParsed());
    const ZarnexTables& t = builtInZarnexTables();
    struct Shape
    {
        // The values in first are compared from step 0 on, and the last of them is also where the
        // monotone check starts. Tune B opens with three equal values and percent with two zeros,
        // so a strict check from step 0 would fail on correct tables.
        const char* name;
        const ZarnexTables::Table* table;
        std::vector<std::int32_t> first;
        std::int32_t last;
        int direction; // 1 ascending, -1 descending, 0 not searched
    };
    const Shape shapes[] = {
        { "gain", &t.gain, { 0, 3684222, 23026393 }, 1961013347, 1 },
        { "threshold", &t.threshold, { 0, 1638400, 2490368 }, 2147287040, 1 },
        { "attack", &t.attack, { 225591296, 102526484, 101728256 }, 73400, -1 },
        { "release", &t.release, { 1966080, 1900544, 1849684 }, 20195, -1 },
        { "tuneA", &t.tuneA, { 184549376, 186346934, 188144493 }, 1409286144, 0 },
        { "tuneB", &t.tuneB, { 603979776, 603979776, 603979776 }, 2147483647, 1 },
        { "percent", &t.percent, { 0, 0, 1048576, 3948800 }, 2147483647, 1 },
    };
    for (const Shape& s : shapes)
    {
        SCOPED_TRACE(s.name);
        const auto& v = *s.table;
        for (std::size_t i = 0; i < s.first.size(); ++i)
            EXPECT_EQ(v[i], s.first[i]);
        EXPECT_EQ(v[255], s.last);
        // Strictly monotone from the last given row on (tune A: its own end's way).
        const int dir = s.direction != 0 ? s.direction : (s.last > s.first.back() ? 1 : -1);
        // Stops at 254 because step i + 1 is read as well. For percent, with four given values,
        // the first comparison is step 3 against step 4.
        for (std::size_t i = s.first.size() - 1; i < 255; ++i)
            EXPECT_TRUE(dir > 0 ? v[i + 1] > v[i] : v[i + 1] < v[i]) << "step " << i;
    }
}

TEST(ZarnexTables, MalformedTextIsRefused)
{
    // A well-formed text: seven lines, each a table name followed by 0 to 255. The bad texts below
    // are cut from it, so each differs from a valid one in a single respect.
    std::string good;
    for (const char* name : { "gain", "threshold", "attack", "release", "tuneA", "tuneB", "percent" })
    {
        good += name;
        for (int i = 0; i < 256; ++i)
            good += " " + std::to_string(i);
        good += "\n";
    }
    ASSERT_TRUE(parseZarnexTables("# comment\n\n" + good));
    EXPECT_EQ(parseZarnexTables(good)->release[255], 255);

    // The edits work on the first line, the gain table. Removing its first four characters leaves
    // the 256 numbers for a second gain line, and cutting at the first " 255" drops its last
    // value. Replacing everything before " 1 " swaps the leading 0, here for 2147483648, one more
    // than an int32 can hold.
    const std::string bad[] = {
        good.substr(0, good.rfind("percent")),                                         // a table missing
        good + "gain" + good.substr(4, good.find('\n') - 4) + "\n",                    // one twice
        "loudness 1\n" + good,                                                         // unknown name
        good.substr(0, good.find(" 255\n")) + "\n" + good.substr(good.find('\n') + 1), // 255 values
        good.substr(0, good.find('\n')) + " 256" + good.substr(good.find('\n')),       // 257 values
        "gain 2147483648" + good.substr(good.find(" 1 ")),                             // beyond 32 bits
        "gain x" + good.substr(good.find(" 1 ")),                                      // not a number
    };
    for (const std::string& text : bad)
        EXPECT_FALSE(parseZarnexTables(text)) << text.substr(0, 60);
}

TEST(ZarnexTables, SearchesStayWithinTheSteps)
{
    const ZarnexTables& t = builtInZarnexTables();
    // On an ascending table stepAtLeast gives the first step whose value reaches the one asked
    // for, so one more than step 17 gives 18. The int32 maximum lies above the last entry,
    // 2147287040, and the result is still held at 255.
    EXPECT_EQ(stepAtLeast(t.threshold, std::numeric_limits<std::int32_t>::min()), 0);
    EXPECT_EQ(stepAtLeast(t.threshold, std::numeric_limits<std::int32_t>::max()), 255);
    EXPECT_EQ(stepAtLeast(t.threshold, t.threshold[255]), 255);
    EXPECT_EQ(stepAtLeast(t.threshold, t.threshold[17] + 1), 18);
    // stepAtMost is the counterpart for descending tables: the first step whose value is not above
    // the one asked for. No entry is as low as the int32 minimum, so that search ends at 255 as
    // well.
    EXPECT_EQ(stepAtMost(t.attack, std::numeric_limits<std::int32_t>::max()), 0);
    EXPECT_EQ(stepAtMost(t.attack, std::numeric_limits<std::int32_t>::min()), 255);
    EXPECT_EQ(stepAtMost(t.attack, t.attack[40]), 40);
    ZarnexTables::Table shuffled {};
    // As 7919 is odd, the product modulo 256 runs through 0 to 255 once each in mixed order; step
    // 1 gives 239 - 128 = 111. Injected tables need not be sorted, so the test asks for no
    // particular step, just for one that can index the table.
    for (std::size_t i = 0; i < shuffled.size(); ++i)
        shuffled[i] = static_cast<std::int32_t>((i * 7919) % 256) - 128;
    for (std::int32_t v : { -1000, -5, 0, 3, 1000 })
    {
        EXPECT_LE(stepAtLeast(shuffled, v), 255);
        EXPECT_LE(stepAtMost(shuffled, v), 255);
    }
}

// --- generations ------------------------------------------------------------------

TEST_F(ZarnexFxTest, ProductAndFirmwarePickTheGeneration)
{
    struct Case
    {
        std::uint16_t product, release;
        bool chain, parameter, compact;
        int layout;
        std::uint8_t report;
    };
    // Several rows sit on both sides of a firmware change: product 21 gains the chain at 0x0119,
    // product 26 at 0x0204. Product 28 moves to parameter messages and layout 2 at 0x0104 but
    // keeps compact values until 0x0105, so these two traits have to be tested separately. Product
    // 35 is the one that uses report 6.
    const Case cases[] = {
        { 21, 0x0118, false, false, true, 1, 4 }, { 21, 0x0119, true, false, true, 1, 4 },
        { 21, 0x0213, true, true, false, 2, 4 },  { 26, 0x0203, false, false, true, 1, 4 },
        { 26, 0x0204, true, false, true, 1, 4 },  { 28, 0x0103, true, false, true, 1, 4 },
        { 28, 0x0104, true, true, true, 2, 4 },   { 28, 0x0105, true, true, false, 2, 4 },
        { 35, 0x0100, true, false, true, 1, 6 },  { 74, 0x0100, true, true, false, 2, 4 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.product << " at " << std::hex << c.release);
        Attached& a = attached(c.product, c.release);
        const ZarnexGeneration g = a.fx->TargetGeneration();
        EXPECT_EQ(g.chain, c.chain);
        EXPECT_EQ(g.parameterMessages, c.parameter);
        EXPECT_EQ(a.fx->UsesParameterMessages(), c.parameter);
        EXPECT_EQ(a.fx->UsesCompactValues(), c.compact);
        EXPECT_EQ(g.compressorLayout, c.layout);
        EXPECT_EQ(g.reportId, c.report);

        const auto sent = chainRequests(a);
        // Attaching still succeeds in giving a generation here, but the object must not even try a
        // read.
        if (!c.chain)
        {
            EXPECT_TRUE(sent.empty()) << "no chain, no message";
            continue;
        }
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].reportId, c.report);
        ASSERT_EQ(sent[0].bytes.size(), 28u);
        // Byte 0 is the command, 0 for the compressor, which is read first. Byte 1 is the
        // operation: across these tests 0 writes a block, 1 reads one, 2 writes a parameter and 3
        // reads one.
        EXPECT_EQ(sent[0].bytes[0], 0);
        EXPECT_EQ(sent[0].bytes[1], c.parameter ? 3 : 1) << "a parameter read or a block read";
        // The read sets the record's mode from the generation, so senders and pages can tell from
        // the record which group of compressor fields applies.
        EXPECT_EQ(a.fx->params.compressor.get().mode, c.layout);
    }
    EXPECT_EQ(zarnexGeneration(makerUsbVendorId + 1, 74, 0x010000), ZarnexGeneration {}) << "another vendor";
    EXPECT_EQ(zarnexGeneration(makerUsbVendorId, 30, 0x010000), ZarnexGeneration {}) << "a product without chain";
    // Product 56 reports layout 2 although it has neither chain nor report id. The layout alone
    // therefore does not say that messages can be sent.
    const ZarnexGeneration tidel = zarnexGeneration(makerUsbVendorId, 56, 0x010000);
    EXPECT_FALSE(tidel.chain);
    EXPECT_EQ(tidel.reportId, 0);
    EXPECT_EQ(tidel.compressorLayout, 2);
}

TEST_F(ZarnexFxTest, NothingIsSentWithoutATakingTarget)
{
    // Two ways to have no usable target: a listed unit whose product has no chain, and further
    // down an id that is not in the table. In both the senders return false and nothing reaches
    // the bus.
    Attached& a = plug(30, 0x0100); // a wireless product
    attach(a);
    ZarnexFx::Message request {}, reply {};
    EXPECT_FALSE(a.fx->Exchange(request, reply));
    EXPECT_FALSE(a.fx->SendAirglow(AirglowParams { true, 10, 700, 1 }));
    a.fx->targetId.setAlways(12345); // not listed
    EXPECT_FALSE(a.fx->SendCompressor(CompressorParams {}));
    EXPECT_TRUE(chainRequests(a).empty());
}

// --- the messages against the reference script --------------------------------------

float floatFromHex(const std::string& text)
{
    // Stays 0 when the text holds no hex digits, which gives 0.0. Working on the bits carries NaN
    // and negative zero through unchanged: 3f000000 is 0.5.
    std::uint32_t u = 0;
    std::from_chars(text.data(), text.data() + text.size(), u, 16);
    return std::bit_cast<float>(u);
}

// Decimal, with an optional minus. Parsing stops at the first other character, and text without a
// number gives 0.
int intFrom(const std::string& text)
{
    int v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

Bytes bytesFromHex(const std::string& text)
{
    Bytes out;
    // Takes two digits at a time, so 0aff gives 0a and ff; a single digit left at the end is
    // dropped.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    {
        unsigned v = 0;
        std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// Splits at any run of white space. Empty text gives an empty list, which is how referenceLines
// recognises a blank line.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The inverse of floatFromHex. Padding to eight digits makes equal bits equal text, so 0.0 is
// 00000000; the ninth character is the terminating zero.
std::string floatHex(float f)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", std::bit_cast<std::uint32_t>(f));
    return text;
}

// Records in the script's field order, floats as their bits.
CompressorParams compressorFrom(const std::vector<std::string>& w)
{
    // One record carries both layouts: words 1 to 7 are the block fields, 8 to 13 those of the
    // parameter messages. at() throws on a record that is too short, which fails the test instead
    // of reading past the end.
    CompressorParams r;
    r.mode = intFrom(w.at(0));
    r.blockThreshold = floatFromHex(w.at(1));
    r.blockRatio = floatFromHex(w.at(2));
    r.blockAttack = floatFromHex(w.at(3));
    r.blockFourth = floatFromHex(w.at(4));
    r.blockRelease = floatFromHex(w.at(5));
    r.blockGain = floatFromHex(w.at(6));
    r.blockFlag = static_cast<std::uint8_t>(intFrom(w.at(7)));
    r.threshold = floatFromHex(w.at(8));
    r.ratio = floatFromHex(w.at(9));
    r.attack = floatFromHex(w.at(10));
    r.release = floatFromHex(w.at(11));
    r.gain = floatFromHex(w.at(12));
    r.enabled = intFrom(w.at(13)) != 0;
    return r;
}

// Has to print the fields in the order compressorFrom reads them, since the read-back test
// compares this text with the script's words. Comparing bits makes the match exact, with no
// tolerance. The flag is cast to int because a uint8_t would be streamed as a character.
std::string text(const CompressorParams& r)
{
    std::ostringstream s;
    s << r.mode << ' ' << floatHex(r.blockThreshold) << ' ' << floatHex(r.blockRatio) << ' ' << floatHex(r.blockAttack)
      << ' ' << floatHex(r.blockFourth) << ' ' << floatHex(r.blockRelease) << ' ' << floatHex(r.blockGain) << ' '
      << int(r.blockFlag) << ' ' << floatHex(r.threshold) << ' ' << floatHex(r.ratio) << ' ' << floatHex(r.attack)
      << ' ' << floatHex(r.release) << ' ' << floatHex(r.gain) << ' ' << int(r.enabled);
    return s.str();
}

NoiseGateParams gateFrom(const std::vector<std::string>& w)
{
    // Filled by position, so the order of the members matters: switch, threshold, attack, hold,
    // release, range, hysteresis.
    return { intFrom(w.at(0)) != 0, floatFromHex(w.at(1)), floatFromHex(w.at(2)), floatFromHex(w.at(3)),
             floatFromHex(w.at(4)), floatFromHex(w.at(5)), floatFromHex(w.at(6)) };
}

std::string text(const NoiseGateParams& r)
{
    return std::to_string(int(r.enabled)) + ' ' + floatHex(r.threshold) + ' ' + floatHex(r.attack) + ' '
           + floatHex(r.hold) + ' ' + floatHex(r.release) + ' ' + floatHex(r.range) + ' ' + floatHex(r.hysteresis);
}

// Serves Airglow and Deepwell alike, as both are aggregates of a switch and three floats in the
// same order. The first float is harmonics in one and drive in the other.
template <typename R>
R enhancerFrom(const std::vector<std::string>& w)
{
    return { intFrom(w.at(0)) != 0, floatFromHex(w.at(1)), floatFromHex(w.at(2)), floatFromHex(w.at(3)) };
}

std::string text(const AirglowParams& r)
{
    return std::to_string(int(r.enabled)) + ' ' + floatHex(r.harmonics) + ' ' + floatHex(r.tune) + ' '
           + floatHex(r.aux);
}

std::string text(const DeepwellParams& r)
{
    return std::to_string(int(r.enabled)) + ' ' + floatHex(r.drive) + ' ' + floatHex(r.tune) + ' ' + floatHex(r.aux);
}

// Processor numbers are those of the messages on the first chain: 0 compressor, 1 gate, 2 Airglow,
// 3 Deepwell. On an attached unit, set() also sends what changed, so this is the step under test
// and not mere preparation.
void setRecord(ZarnexFx& fx, int processor, const std::vector<std::string>& w)
{
    switch (processor)
    {
        case 0: fx.params.compressor.set(compressorFrom(w)); break;
        case 1: fx.params.noiseGate.set(gateFrom(w)); break;
        case 2: fx.params.airglow.set(enhancerFrom<AirglowParams>(w)); break;
        default: fx.params.deepwell.set(enhancerFrom<DeepwellParams>(w)); break;
    }
}

std::string recordText(const ZarnexFx& fx, int processor)
{
    switch (processor)
    {
        case 0: return text(fx.params.compressor.get());
        case 1: return text(fx.params.noiseGate.get());
        case 2: return text(fx.params.airglow.get());
        default: return text(fx.params.deepwell.get());
    }
}

struct ReferenceLine
{
    // Counted from 1 and over skipped lines too, so it matches what an editor shows for the file.
    int number = 0;
    std::string kind;
    // Words before the first bar: kind, product, release in hex, chain, processor and, for writes,
    // the report id. The sections after the bars go to parts.
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> parts;
};

std::vector<ReferenceLine> referenceLines()
{
    std::vector<ReferenceLine> out;
    // If the file cannot be opened the loop does not run and the list is empty. The tests notice
    // this through their minimum number of cases.
    std::ifstream in(ZARNEX_REFERENCE_CASES);
    int number = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++number;
        ReferenceLine r;
        r.number = number;
        std::size_t start = 0;
        bool first = true;
        for (;;)
        {
            // Without a further bar the section runs to the end of the line. After a bar in the
            // last position start equals the length, which substr accepts, so an empty last
            // section is kept. The write test needs that: it means that no message is expected.
            const std::size_t bar = line.find('|', start);
            auto part = words(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (first)
            {
                r.head = std::move(part);
                first = false;
            }
            else
                r.parts.push_back(std::move(part));
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        if (r.head.empty())
            continue;
        r.kind = r.head[0];
        out.push_back(std::move(r));
    }
    return out;
}

class ZarnexReference : public ZarnexFxTest
{
protected:
    // One attached unit per product, release and chain of the script.
    Attached& unitFor(const ReferenceLine& line)
    {
        // Lines for the same product, release and chain share one unit, which keeps the chain from
        // being read anew for each of thousands of lines. The unit therefore still holds what the
        // line before left, and each test has to set its own starting state.
        const auto key = std::make_tuple(intFrom(line.head.at(1)), line.head.at(2), intFrom(line.head.at(3)));
        if (auto it = byKey.find(key); it != byKey.end())
            return units[it->second];
        std::uint32_t release = 0;
        std::from_chars(line.head[2].data(), line.head[2].data() + line.head[2].size(), release, 16);
        Attached& a = attached(static_cast<std::uint16_t>(std::get<0>(key)), static_cast<std::uint16_t>(release),
                               std::get<2>(key));
        // The position and not a pointer is stored; attached() has just appended the unit, so it
        // is the last one.
        byKey[key] = units.size() - 1;
        return a;
    }

    std::map<std::tuple<int, std::string, int>, std::size_t> byKey;
};

TEST_F(ZarnexReference, EveryMessageMatchesTheScriptByteForByte)
{
    const auto lines = referenceLines();
    int cases = 0, failures = 0;
    for (const ReferenceLine& line : lines)
    {
        if (line.kind != "write")
            continue;
        ASSERT_EQ(line.parts.size(), 3u) << "line " << line.number;
        Attached& a = unitFor(line);
        const int processor = intFrom(line.head.at(4));
        // Setting the base record first brings both the unit and the object's idea of the unit to
        // a known state. Clearing the writes then leaves just the messages caused by the change
        // from the first record to the second.
        const auto report = static_cast<std::uint8_t>(intFrom(line.head.at(5)));
        // The unit holds the base record; then the record changes.
        setRecord(*a.fx, processor, line.parts[0]);
        a.unit->clearZarnexWrites();
        setRecord(*a.fx, processor, line.parts[1]);

        // Messages are compared as an ordered list, so a missing, extra or reordered one fails as
        // much as a wrong byte.
        std::vector<std::string> got, want = line.parts[2];
        for (auto& [id, bytes] : a.unit->zarnexWrites())
        {
            got.push_back(hex(bytes));
            EXPECT_EQ(id, report) << "line " << line.number;
        }
        ++cases;
        // The counter is raised only when the lists differ, because && stops early. The first ten
        // differences are printed in full; later ones still count towards the check after the
        // loop.
        if (got != want && ++failures <= 10)
        {
            std::string g, e;
            for (auto& s : got)
                g += s + "\n";
            for (auto& s : want)
                e += s + "\n";
            ADD_FAILURE() << "line " << line.number << "\n  sent:\n" << g << "  expected:\n" << e;
        }
    }
    EXPECT_EQ(failures, 0);
    // Zero failures would also result from an empty or unreadable file, so the number of cases is
    // checked too.
    EXPECT_GT(cases, 3000) << "the script's grid reached the test";
}

TEST_F(ZarnexReference, EveryReadBackMatchesTheScript)
{
    const auto lines = referenceLines();
    int cases = 0, failures = 0;
    for (const ReferenceLine& line : lines)
    {
        if (line.kind != "read")
            continue;
        ASSERT_EQ(line.parts.size(), 2u) << "line " << line.number;
        Attached& a = unitFor(line);
        const int processor = intFrom(line.head.at(4));
        // Each chain has four commands, one per processor: the gate (1) on chain 1 is command 5.
        const auto command = static_cast<std::uint8_t>(intFrom(line.head.at(3)) * 4 + processor);
        for (const std::string& entry : line.parts[0])
        {
            if (entry.rfind("b:", 0) == 0)
                a.unit->setZarnexBlock(command, bytesFromHex(entry.substr(2)));
            else
            {
                // An entry that is not a block has a two-character prefix, then the index, a colon
                // and the data. Searching from position 2 skips the prefix's own colon, so in an
                // entry ending in 3:0aff the index is 3 and the data 0a ff.
                const std::size_t colon = entry.find(':', 2);
                a.unit->setZarnexParameter(command, static_cast<std::uint8_t>(intFrom(entry.substr(2, colon - 2))),
                                           bytesFromHex(entry.substr(colon + 1)));
            }
        }
        // The numbers were put into the unit directly, which the object cannot know about, so it
        // has to be told to read them.
        a.fx->ReadAll();
        std::string want;
        for (const auto& w : line.parts[1])
            want += (want.empty() ? "" : " ") + w;
        ++cases;
        if (recordText(*a.fx, processor) != want && ++failures <= 10)
            ADD_FAILURE() << "line " << line.number << "\n  read:     " << recordText(*a.fx, processor)
                          << "\n  expected: " << want;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(cases, 500);
}

// --- single cases ---------------------------------------------------------------

TEST_F(ZarnexFxTest, OnlyTheChangedGateParameterIsSent)
{
    Attached& a = attached(74, 0x0100);
    NoiseGateParams gate = a.fx->params.noiseGate.get();
    a.unit->clearZarnexWrites();
    gate.release = 0.5f;
    a.fx->params.noiseGate.set(gate);
    const auto sent = writes(a);
    ASSERT_EQ(sent.size(), 1u);
    // Times are stored as one over their number of samples at 48 kHz. For 0.5 s that is 1/24000,
    // which scaled and truncated gives 89478, sent as 86 5d 01 00.
    const std::int32_t coefficient = static_cast<std::int32_t>(1.0 / (0.5 * 48000.0) * q31);
    // Command 1 is the gate, 2 a parameter write and 4 the index of the release. The rest of the
    // 28-byte message is zero.
    Bytes want { 1, 2, 4 };
    for (std::uint8_t b : le32(coefficient))
        want.push_back(b);
    want.resize(28, 0);
    EXPECT_EQ(sent[0], want);
}

TEST_F(ZarnexFxTest, CompressorEndsMapToTheTableEnds)
{
    Attached& a = attached(74, 0x0100);
    const ZarnexTables& t = builtInZarnexTables();
    struct Case
    {
        float threshold, ratio;
        std::int32_t thresholdValue;
        std::uint8_t ratioByte;
        float thresholdBack;
    };
    // The threshold runs backwards through its table: 0 dB is step 0 and -60 dB step 255. The
    // ratio maps 1.5 to 4.5 onto 0 to 255, so 4.6 is held at 255 and 1.0 at 0. NaN must be caught
    // as well, since converting it to an integer is undefined.
    const Case cases[] = {
        { -60.0f, 4.5f, t.threshold[255], 255, -60.0f },
        { 0.0f, 1.5f, t.threshold[0], 0, 0.0f },
        { 5.0f, 4.6f, t.threshold[0], 255, 0.0f }, // above the range: held at its end
        { -75.0f, 1.0f, t.threshold[255], 0, -60.0f },
        { notANumber, notANumber, t.threshold[255], 0, -60.0f }, // NaN: the range's lower end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.threshold);
        CompressorParams r = a.fx->params.compressor.get();
        ASSERT_EQ(r.mode, 2);
        r.threshold = c.threshold;
        r.ratio = c.ratio;
        a.fx->params.compressor.set(r);
        EXPECT_EQ(a.unit->zarnexInt32(0, 1), c.thresholdValue);
        EXPECT_EQ(a.unit->zarnexParameter(0, 2)[0], c.ratioByte);
        // Replaces the record with what the unit holds, so a value that was out of range comes
        // back as the end it was held to: 5 dB reads as 0.
        a.fx->ReadAll();
        EXPECT_EQ(a.fx->params.compressor.get().threshold, c.thresholdBack);
        EXPECT_FLOAT_EQ(a.fx->params.compressor.get().ratio, c.ratioByte / 255.0f * 3.0f + 1.5f);
    }
}

TEST_F(ZarnexFxTest, GateAttackSurvivesTheRoundTripAndIsHeldToItsRange)
{
    Attached& a = attached(74, 0x0100);
    for (float attack : { 0.1f, 1000.0f, 6.0f })
    {
        NoiseGateParams g = a.fx->params.noiseGate.get();
        g.attack = attack;
        a.fx->params.noiseGate.set(g);
        a.fx->ReadAll();
        // The allowed error is relative, as the attack spans four decades: 1 at 1000, but 0.0001
        // at 0.1.
        EXPECT_NEAR(a.fx->params.noiseGate.get().attack, attack, attack * 1e-3);
    }
    struct Device
    {
        std::int32_t coefficient;
        float attack;
    };
    // A larger coefficient means a shorter attack. Zero and negative numbers, which a unit might
    // return, read as the longest attack, and the int32 maximum as the shortest.
    for (const Device d :
         { Device { 0, 1000.0f }, Device { -5, 1000.0f }, Device { std::numeric_limits<std::int32_t>::max(), 0.1f } })
    {
        a.unit->setZarnexInt32(1, 2, d.coefficient);
        a.fx->ReadAll();
        EXPECT_NEAR(a.fx->params.noiseGate.get().attack, d.attack, d.attack * 1e-4) << d.coefficient;
    }
}

TEST_F(ZarnexFxTest, HysteresisRunsFromOneToEightDecibels)
{
    Attached& a = attached(74, 0x0100);
    const auto decibels = [&] { return 20.0 * std::log10(a.unit->zarnexInt32(1, 6) / q31); };
    // The level is -7 * h - 1 dB, so 0.5 gives -4.5 dB, a factor of about 0.596 in the stored
    // fraction.
    for (const auto& [h, db] : { std::pair { 0.0f, -1.0 }, std::pair { 1.0f, -8.0 }, std::pair { 0.5f, -4.5 } })
    {
        NoiseGateParams g = a.fx->params.noiseGate.get();
        g.hysteresis = h;
        a.fx->params.noiseGate.set(g);
        EXPECT_NEAR(decibels(), db, 1e-6) << h;
    }
    // Levels beyond the range are held on reading too: -0.5 dB is above the -1 dB end and gives 0,
    // -9 dB is below the -8 dB end and gives 1.
    for (const auto& [db, h] : { std::pair { -0.5, 0.0f }, std::pair { -9.0, 1.0f }, std::pair { -4.5, 0.5f } })
    {
        a.unit->setZarnexInt32(1, 6, static_cast<std::int32_t>(std::pow(10.0, db / 20.0) * q31));
        a.fx->ReadAll();
        EXPECT_NEAR(a.fx->params.noiseGate.get().hysteresis, h, 1e-5) << db;
    }
}

TEST_F(ZarnexFxTest, GateHoldOutOfRangeOnAttachRestoresTheProductDefaultsSwitchedOff)
{
    Attached& a = plug(74, 0x0100);
    // The numbers go into the unit before it is attached, so that the first read meets them. Three
    // seconds is 1/144000 scaled, or 14913, a positive number that is out of range by its meaning
    // alone.
    a.unit->setZarnexParameter(1, 0, { 1 });                                              // switched on
    a.unit->setZarnexInt32(1, 3, static_cast<std::int32_t>(1.0 / (3.0 * 48000.0) * q31)); // 3 s
    a.unit->setZarnexInt32(1, 4, static_cast<std::int32_t>(1.0 / (0.2 * 48000.0) * q31));
    attach(a);

    // One bad time replaces the whole gate record, switch included, although the switch and the
    // release of 0.2 s were readable.
    const NoiseGateParams want { false, -38.0f, 0.3f, 0.05f, 0.2f, -9.0f, 0.2f };
    EXPECT_EQ(a.fx->params.noiseGate.get(), want);
    EXPECT_EQ(a.unit->zarnexParameter(1, 0)[0], 0) << "switched off on the unit too";
    const auto level = [](double db) { return static_cast<std::int32_t>(std::pow(10.0, db / 20.0) * q31); };
    // The arguments at the calls are floats widened to double. 0.05f is not exactly 0.05, and the
    // sender starts from the float, so using the double literal could truncate to a neighbouring
    // number.
    const auto time = [](double s) { return static_cast<std::int32_t>(1.0 / (s * 48000.0) * q31); };
    EXPECT_EQ(a.unit->zarnexInt32(1, 1), level(-38.0f));
    EXPECT_EQ(a.unit->zarnexInt32(1, 3), time(0.05f));
    EXPECT_EQ(a.unit->zarnexInt32(1, 4), time(0.2f));
    EXPECT_EQ(a.unit->zarnexInt32(1, 5), level(-9.0f));
    EXPECT_EQ(a.unit->zarnexInt32(1, 6), level(-7.0 * 0.2f - 1.0));
    int gateWrites = 0;
    for (const Bytes& w : writes(a))
        gateWrites += w[0] == 1 ? 1 : 0;
    // Counts messages for command 1: the switch and six values. This also covers the attack, whose
    // number is not compared above.
    EXPECT_EQ(gateWrites, 7) << "every parameter, as the unit holds none of what was read";
}

TEST_F(ZarnexFxTest, DeepwellAuxGoesOnlyWithBlocks)
{
    Attached& parameter = attached(74, 0x0100);
    Attached& block = attached(26, 0x0204);
    // The same change on both message forms. With parameters a changed aux has no message of its
    // own, while a block carries all fields and so has to go again when one of them changes.
    for (Attached* a : { &parameter, &block })
    {
        a->unit->clearZarnexWrites();
        DeepwellParams d = a->fx->params.deepwell.get();
        d.aux = 77;
        a->fx->params.deepwell.set(d);
    }
    EXPECT_TRUE(writes(parameter).empty());
    const auto sent = writes(block);
    ASSERT_EQ(sent.size(), 1u);
    const DeepwellParams& d = block.fx->params.deepwell.get();
    // Command 3, operation 0, then the fields as bytes, truncated and not rounded: a drive of 50
    // would give 127. Tune covers 60 to 312, so 90 becomes 30.
    Bytes want { 3,
                 0,
                 std::uint8_t(d.enabled),
                 static_cast<std::uint8_t>(d.drive / 100.0 * 255.0),
                 static_cast<std::uint8_t>((d.tune - 60.0) / 252.0 * 255.0),
                 77 };
    want.resize(28, 0);
    EXPECT_EQ(sent[0], want);
}

TEST_F(ZarnexFxTest, TheSecondChainUsesCommandsFourToSeven)
{
    Attached& a = attached(35, 0x0100, 1);
    std::vector<int> commands;
    for (const auto& r : chainRequests(a))
    {
        EXPECT_EQ(r.reportId, 6);
        commands.push_back(r.bytes.at(0));
    }
    // One block read per processor, in processor order, offset by four for chain 1. Airglow,
    // processor 2, is therefore command 6 in the write below.
    EXPECT_EQ(commands, (std::vector<int> { 4, 5, 6, 7 }));
    AirglowParams g = a.fx->params.airglow.get();
    g.harmonics = 50;
    a.fx->params.airglow.set(g);
    ASSERT_EQ(writes(a).size(), 1u);
    EXPECT_EQ(writes(a)[0][0], 6);
}

TEST_F(ZarnexFxTest, UnplugDuringTheReadLeavesTheLaterProcessorsAlone)
{
    Attached& a = plug(74, 0x0100);
    const NoiseGateParams gate { true, -1, 2, 0.3f, 0.4f, -5, 0.6f };
    const AirglowParams airglow { true, 12, 1234, 5 };
    const DeepwellParams deepwell { true, 34, 99, 6 };
    // Set while no target is attached, so nothing is sent. These distinct values show later
    // whether a record was touched.
    a.fx->params.noiseGate.set(gate);
    a.fx->params.airglow.set(airglow);
    a.fx->params.deepwell.set(deepwell);
    // The fault waits for command 1, the gate. The compressor has then been read completely, and
    // the loss falls in the middle of the attach.
    a.unit->addFault(Fault::unplug().onlyFor(1));
    attach(a);
    EXPECT_EQ(a.fx->params.compressor.get().mode, 2) << "the compressor came before";
    EXPECT_EQ(a.fx->params.noiseGate.get(), gate);
    EXPECT_EQ(a.fx->params.airglow.get(), airglow);
    EXPECT_EQ(a.fx->params.deepwell.get(), deepwell);
    // The records left alone differ from the unit's, but a broken read must not lead to them being
    // written to it.
    EXPECT_TRUE(writes(a).empty());
}

TEST_F(ZarnexFxTest, ARecordTheUnitHoldsSendsNothing)
{
    for (auto [product, release] : { std::pair<std::uint16_t, std::uint16_t> { 74, 0x0100 }, { 26, 0x0204 } })
    {
        SCOPED_TRACE(product);
        Attached& a = attached(product, release);
        a.unit->clearZarnexWrites();
        // Counts reads as well as writes, so the senders may not ask the unit either; they decide
        // from what they last read or wrote.
        const auto before = chainRequests(a).size();
        EXPECT_TRUE(a.fx->SendCompressor(a.fx->params.compressor.get()));
        EXPECT_TRUE(a.fx->SendNoiseGate(a.fx->params.noiseGate.get()));
        EXPECT_TRUE(a.fx->SendAirglow(a.fx->params.airglow.get()));
        EXPECT_TRUE(a.fx->SendDeepwell(a.fx->params.deepwell.get()));
        // Runs the property's own path to the sender even though the value is equal. An unchanged
        // record has to be filtered by the comparison with the unit's state, not by the property.
        a.fx->params.airglow.setAlways(a.fx->params.airglow.get());
        EXPECT_EQ(chainRequests(a).size(), before);
    }
}

// The values the microphone pages write when they switch a processor (its
// default set), and other round values.
struct PageValues
{
    CompressorParams compressor;
    NoiseGateParams gate;
    AirglowParams airglow;
    DeepwellParams deepwell;
};

CompressorParams parameterCompressor(float threshold, float ratio, float attack, float release, float gain)
{
    CompressorParams c;
    // Marks the record for layout 2. The block fields keep their defaults, so such a record says
    // nothing useful about a block unit's compressor.
    c.mode = 2;
    c.enabled = true;
    c.threshold = threshold, c.ratio = ratio, c.attack = attack, c.release = release, c.gain = gain;
    return c;
}

TEST_F(ZarnexFxTest, WhatThePagesWriteReadsBackAsItselfSoWritingItAgainSendsNothing)
{
    const PageValues cases[] = {
        { parameterCompressor(-25, 2, 0.7f, 21, 3),
          { true, -40, 30, 0.05f, 0.2f, -9, 0.2f },
          { true, 85, 3500, 200 },
          { true, 80, 90, 0 } },
        { parameterCompressor(-30, 4, 3, 100, 1.5f),
          { false, -55, 1, 1, 0.5f, -30, 0.5f },
          { false, 20, 1200, 17 },
          { false, 45, 200, 0 } },
    };
    // Parameter messages (the Quillon Plus's and another), compact ones, and blocks.
    const std::pair<std::uint16_t, std::uint16_t> units[] = {
        { 53, 0x0100 }, { 74, 0x0100 }, { 28, 0x0104 }, { 26, 0x0204 }
    };
    for (const auto& [product, release] : units)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "product " << product << " gate threshold " << c.gate.threshold);
            Attached& a = attached(product, release);
            auto& p = a.fx->params;
            const bool blocks = !a.fx->UsesParameterMessages();
            auto compressor = c.compressor;
            // The mode belongs to the unit and not to the page's values, so it is taken from what
            // was read on attach.
            compressor.mode = p.compressor.get().mode;
            p.compressor.set(compressor);
            p.noiseGate.set(c.gate);
            p.airglow.set(c.airglow);
            p.deepwell.set(c.deepwell);

            // The comparisons after this are exact although the unit stores coarser numbers. On a
            // block unit a drive of 45 becomes 114.75, truncated to 114, which taken back plainly
            // would be about 44.7; it still has to read as 45.
            a.fx->ReadAll();
            if (!blocks)
            {
                EXPECT_EQ(p.compressor.get(), compressor);
            }
            EXPECT_EQ(p.noiseGate.get(), c.gate);
            EXPECT_EQ(p.airglow.get().harmonics, c.airglow.harmonics);
            EXPECT_EQ(p.airglow.get().tune, c.airglow.tune);
            EXPECT_EQ(p.deepwell.get(), c.deepwell);

            // A page's switch writes its defaults first: the unit holds them.
            a.unit->clearZarnexWrites();
            if (!blocks)
            {
                EXPECT_TRUE(a.fx->SendCompressor(compressor));
            }
            // Called directly and not through the properties, whose values are already equal, so
            // that the senders themselves have to find nothing to send.
            EXPECT_TRUE(a.fx->SendNoiseGate(c.gate));
            EXPECT_TRUE(a.fx->SendAirglow(c.airglow));
            EXPECT_TRUE(a.fx->SendDeepwell(c.deepwell));
            EXPECT_TRUE(writes(a).empty()) << hex(writes(a).empty() ? Bytes {} : writes(a).front());
        }
}

TEST_F(ZarnexFxTest, AValueReadFromTheUnitWritesTheUnitsNumberAgain)
{
    // Every step of the stepped fields, and gate times across the range a
    // unit of each generation tells apart: the numbers a write gave the
    // unit, read and sent back in full, leave it as it was.
    for (const auto& [product, release] :
         { std::pair<std::uint16_t, std::uint16_t> { 74, 0x0100 }, { 28, 0x0104 }, { 26, 0x0204 } })
    {
        SCOPED_TRACE(product);
        Attached& a = attached(product, release);
        auto& p = a.fx->params;
        const auto stored = [&](std::uint8_t command) {
            // Takes both the seven parameters and the block, so one comparison serves units of
            // either message form.
            std::vector<hidsim::UsbMicrophoneUnit::ZarnexParameter> out;
            for (std::uint8_t i = 0; i < 7; ++i)
                out.push_back(a.unit->zarnexParameter(command, i));
            return std::make_pair(out, a.unit->zarnexBlock(command));
        };
        // Sends r in full: something else first, so that every field differs.
        const auto sendAll = [](auto& property, auto r, auto other) {
            // r is a copy made at the call. Callers pass the property's current value, which this
            // first set replaces.
            property.set(other);
            property.set(r);
        };
        const auto everyProcessor = [&] { return std::make_tuple(stored(0), stored(1), stored(2), stored(3)); };
        // Written, then read and written again: whether the unit is as after the first write.
        const auto roundTrip = [&](const auto& write) {
            // The order is the point: write the original values, keep the unit's numbers, read
            // them into the records, then send those records in full. Comparing all four
            // processors also catches a write that lands in another one's numbers.
            write(false);
            const auto held = everyProcessor();
            a.fx->ReadAll();
            write(true);
            return everyProcessor() == held;
        };
        const bool stepped = p.compressor.get().mode == 2;
        for (int step = 0; step < 256; ++step)
        {
            SCOPED_TRACE(step);
            // Walks each field from one end to the other. Step 51 gives x = 0.2: threshold -12,
            // ratio 2.1, Airglow tune 1480. Attack and release grow by powers instead, from 0.1 to
            // 10 and from 5 to 200.
            const double x = step / 255.0;
            EXPECT_TRUE(roundTrip([&](bool again) {
                if (stepped)
                    sendAll(p.compressor,
                            again ? p.compressor.get()
                                  : parameterCompressor(float(-60 * x), float(1.5 + 3 * x),
                                                        float(0.1 * std::pow(100.0, x)), float(5 * std::pow(40.0, x)),
                                                        float(9 * x)),
                            parameterCompressor(-61, 1, 0.01f, 1, -1));
                sendAll(p.airglow,
                        again ? p.airglow.get() : AirglowParams { true, float(100 * x), float(600 + 4400 * x), 0 },
                        AirglowParams { false, -1, 1, 1 });
                sendAll(p.deepwell,
                        again ? p.deepwell.get() : DeepwellParams { true, float(100 * x), float(60 + 252 * x), 0 },
                        DeepwellParams { false, -1, 1, 1 });
            }));
        }
        // A block unit's times stop short of 1.37 s, where its number reaches 0.
        for (const float seconds : { 0.05f, 0.0500001f, 0.07f, 0.2f, 0.3333f, 0.7f, 1.0f })
        {
            SCOPED_TRACE(seconds);
            // Hold and release move in opposite directions, since the release is 1.05 minus the
            // hold, so one pass covers both ends for both. The second duration differs from the
            // first by a ten-millionth, which checks a value close to another's number.
            EXPECT_TRUE(roundTrip([&](bool again) {
                sendAll(p.noiseGate,
                        again ? p.noiseGate.get()
                              : NoiseGateParams { true, -40, 30, seconds, 1.05f - seconds, -9, 0.2f },
                        NoiseGateParams { false, -41, 31, 1.2f, 1.2f, -8, 0.3f });
            }));
        }
    }
}

TEST_F(ZarnexFxTest, AFailedSendKeepsTheImageSoTheNextChangeSendsItAgain)
{
    Attached& a = attached(74, 0x0100);
    a.unit->clearZarnexWrites();
    AirglowParams g = a.fx->params.airglow.get();
    // Aimed at command 2, Airglow. The fault affects the next send and is used up by it, so the
    // later one without a fault gets through.
    a.unit->addFault(Fault::drop().onlyFor(2));
    g.harmonics = 50;
    EXPECT_FALSE(a.fx->SendAirglow(g)) << "no reply";
    a.unit->addFault(Fault::negative().onlyFor(2));
    g.tune = 1000;
    EXPECT_FALSE(a.fx->SendAirglow(g)) << "a reply without 'A'";
    // After two failed sends the unit has taken neither harmonics nor tune, so the object must not
    // count them as held.
    EXPECT_TRUE(writes(a).empty());

    // Index 0 is the switch, 1 the harmonics and 2 the tune. Just the switch changed since the
    // last call, yet all three have to go, because the comparison is with what the unit confirmed
    // and not with the last record passed in.
    g.enabled = !g.enabled;
    EXPECT_TRUE(a.fx->SendAirglow(g));
    std::vector<int> indices;
    for (const Bytes& w : writes(a))
        indices.push_back(w[2]);
    EXPECT_EQ(indices, (std::vector<int> { 0, 1, 2 })) << "what failed goes again with the switch";
    a.unit->clearZarnexWrites();
    // The same record again, now after success: the state was updated and nothing is left to send.
    EXPECT_TRUE(a.fx->SendAirglow(g));
    EXPECT_TRUE(writes(a).empty());
}

TEST_F(ZarnexFxTest, SettingTheSameTargetAgainReattaches)
{
    Attached& a = attached(26, 0x0204);
    const auto first = chainRequests(a).size();
    EXPECT_EQ(first, 4u) << "one block read per processor";
    // The id is unchanged, so a plain set could pass without effect. The second round of four
    // block reads shows that attaching starts from the unit again.
    a.fx->targetId.setAlways(a.id);
    EXPECT_EQ(chainRequests(a).size(), 2 * first);
    a.fx->active.set(false);
    a.unit->clearZarnexWrites();
    a.fx->params.airglow.set(AirglowParams { true, 1, 2000, 3 });
    EXPECT_TRUE(writes(a).empty()) << "switched off: no senders";
}

TEST_F(ZarnexFxTest, ShortRepliesEndTheRead)
{
    Attached& a = plug(74, 0x0100);
    // Long enough for the switch (byte 2), too short for the threshold's int32.
    a.unit->addFault(Fault::shortReply(4, 2).onlyFor(0));
    // The switch arrives in the first reply and is valid, but the record is taken over as a whole
    // or not at all, so it must equal this copy afterwards.
    const CompressorParams before = a.fx->params.compressor.get();
    attach(a);
    EXPECT_EQ(a.fx->params.compressor.get(), before);
    int reads = 0;
    // Operation 3 is a parameter read. Two of them are the switch and the threshold; the remaining
    // compressor parameters and the other three processors are not asked for.
    for (const auto& r : chainRequests(a))
        reads += r.bytes[1] == 3 ? 1 : 0;
    EXPECT_EQ(reads, 2) << "nothing after the reply that fell short";
}

TEST_F(ZarnexFxTest, RepliesOfAllOnesReadWithinTheRanges)
{
    for (auto [product, release] :
         { std::pair<std::uint16_t, std::uint16_t> { 74, 0x0100 }, { 26, 0x0204 }, { 28, 0x0104 } })
    {
        SCOPED_TRACE(product);
        // Filled before it is plugged, so that attaching already reads these bytes. Four 0xFF
        // bytes are -1 as an int32 and NaN as a float.
        auto unit = std::make_shared<hidsim::UsbMicrophoneUnit>(product);
        for (std::uint8_t c = 0; c < 4; ++c)
        {
            // The lengths fill a 28-byte message: a block follows two bytes, command and
            // operation, and a parameter follows three, as the index is added.
            unit->setZarnexBlock(c, Bytes(26, 0xFF));
            for (std::uint8_t i = 0; i < 8; ++i)
                unit->setZarnexParameter(c, i, Bytes(25, 0xFF));
        }
        Attached& a = plug(product, release, 0, unit);
        attach(a);
        // Needs the finite test for the message's sake only in part: NaN would fail the
        // comparisons anyway, but the helper states the rule in one place for every field checked
        // with it.
        const auto in = [](float v, float low, float high) { return std::isfinite(v) && v >= low && v <= high; };
        const CompressorParams& c = a.fx->params.compressor.get();
        EXPECT_TRUE(c.enabled);
        if (c.mode == 2)
        {
            EXPECT_TRUE(in(c.threshold, -60, 0));
            EXPECT_TRUE(in(c.ratio, 1.5f, 4.5f));
            // The small excess over 10, and over 200 below, leaves room for float rounding at the
            // top step.
            EXPECT_TRUE(in(c.attack, 0.1f, 10.0001f));
            EXPECT_TRUE(in(c.release, 5, 200.0001f));
            EXPECT_TRUE(in(c.gain, 0, 9));
        }
        else
        {
            for (float v :
                 { c.blockThreshold, c.blockRatio, c.blockAttack, c.blockFourth, c.blockRelease, c.blockGain })
                EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(c.blockRatio, 1.0f);
        }
        const NoiseGateParams& g = a.fx->params.noiseGate.get();
        EXPECT_TRUE(in(g.threshold, -100, 0));
        EXPECT_TRUE(in(g.attack, 0.1f, 1000));
        EXPECT_TRUE(in(g.hold, 0, 2.1f));
        EXPECT_TRUE(in(g.release, 0, 2.1f));
        EXPECT_TRUE(in(g.range, -100, 0));
        EXPECT_TRUE(in(g.hysteresis, 0, 1));
        const AirglowParams& ag = a.fx->params.airglow.get();
        EXPECT_TRUE(in(ag.harmonics, 0, 100));
        EXPECT_TRUE(in(ag.tune, 600, 5000));
        EXPECT_TRUE(in(ag.aux, 0, 255));
        const DeepwellParams& d = a.fx->params.deepwell.get();
        EXPECT_TRUE(in(d.drive, 0, 100));
        EXPECT_TRUE(in(d.tune, 60, 312));
    }
}

TEST_F(ZarnexFxTest, InjectedTablesAreTheOnesUsed)
{
    ZarnexTables tables;
    for (std::size_t i = 0; i < 256; ++i)
        tables.threshold[i] = static_cast<std::int32_t>(i * 1000);
    Attached& a = plug(74, 0x0100);
    // Replaces the object made by plug() before anything is attached, so the built-in tables have
    // not been used for this unit.
    a.fx = std::make_unique<ZarnexFx>(*table, 0, tables);
    attach(a);
    CompressorParams c = a.fx->params.compressor.get();
    c.threshold = -60;
    a.fx->params.compressor.set(c);
    // -60 dB is step 255, which in the injected table holds 255 * 1000.
    EXPECT_EQ(a.unit->zarnexInt32(0, 1), 255000);
    a.unit->setZarnexInt32(0, 1, 17000);
    a.fx->ReadAll();
    // Step 17, -60 * 17 / 255 dB or a little below, which writes step 17 again.
    const float back = a.fx->params.compressor.get().threshold;
    // The middle of step 17 is about -4.12 dB and half a step about 0.12, so whatever lies between
    // the step's two edges is accepted.
    EXPECT_NEAR(back, -60.0 * 17.5 / 255.0, 0.5 * 60.0 / 255.0);
    c = a.fx->params.compressor.get();
    // Moves the unit to another step first. Without this detour the value read would equal the
    // unit's state, nothing would be sent, and the check for 17000 would prove nothing.
    c.threshold = -30;
    a.fx->params.compressor.set(c);
    c.threshold = back;
    a.fx->params.compressor.set(c);
    EXPECT_EQ(a.unit->zarnexInt32(0, 1), 17000);
    // The tables are local to this test and end with its body, while the fixture's units live on
    // until its destructor, so the object is dropped here.
    a.fx.reset(); // before the tables it was given
}

} // namespace
