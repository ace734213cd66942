// The video console's audio mixer without a socket: what its constructor
// builds (counted on the model's signals), the address builders, which
// received address reaches which member (and that none is sent back), the
// refusals of malformed messages, and NaN settling between chained copies.
// The link tests send and receive every row through the fake console.
#include "lumara/mixer/AudioMixerOscRemoteControl.h"

#include "common/Chain.h"
#include "lumara/osc/OscConnection.h"
#include "tests/lumara/mixer/MixerWireRows.h"
#include "tests/lumara/osc/RecordingConnection.h"

#include <juce_osc/juce_osc.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using mixer_rows::Argument;
using mixer_rows::Member;
using mixer_rows::Parts;
using mixer_rows::slotsOf;
using Mixer = AudioMixerOscRemoteControl;

using testing_support::RecordingConnection;

// "address ,tags arg…" with floats in their shortest form and strings in
// double quotes, as the link tests write what the fake decoded.
std::string describe(const juce::OSCMessage& message)
{
    // The tags gather in text while the values gather in a second string, so one pass over the
    // arguments yields the tags first and the values after them. A message with arguments 1 and
    // 0.5 ends as "address ,if 1 0.5". A message without arguments ends in the bare comma.
    std::string text = message.getAddressPattern().toString().toStdString() + " ,";
    std::string values;
    for (const auto& argument : message)
    {
        // The tag is added before the type tests, so an argument that is no int32, float32 or
        // string still shows its tag, followed by a blank with no value.
        text += argument.getType();
        values += ' ';
        if (argument.isInt32())
            values += std::to_string(argument.getInt32());
        else if (argument.isFloat32())
        {
            // std::to_chars writes no terminating zero, so the string is built from the start of
            // the buffer and the returned end pointer. Its shortest form reads back to the same
            // float: 0.1f gives "0.1", 4000.0f gives "4000", and a NaN gives "nan".
            char number[32];
            values += std::string(number, std::to_chars(number, number + sizeof(number), argument.getFloat32()).ptr);
        }
        else if (argument.isString())
            values += '"' + argument.getString().toStdString() + '"';
    }
    return text + values;
}

// Builds the arguments only. The address "/x" is a placeholder, because MixerBench::receive hands
// the real address to the mixer as a separate string. That lets the tests use addresses such as
// "/audioSource/ 2/level", which juce::OSCMessage would refuse to hold.
juce::OSCMessage messageWith(const std::vector<Argument>& arguments)
{
    juce::OSCMessage message("/x");
    for (const auto& argument : arguments)
    {
        // The int32, float and string cases each keep their own OSC type, so an int 5 and a float
        // 5.0f stay different messages. The malformed-message tests depend on that difference.
        if (const auto* i = std::get_if<std::int32_t>(&argument))
            message.addInt32(*i);
        else if (const auto* f = std::get_if<float>(&argument))
            message.addFloat32(*f);
        else if (const auto* s = std::get_if<std::string>(&argument))
            message.addString(juce::String::fromUTF8(s->data(), int(s->size())));
    }
    return message;
}

// Calls onChange for each post-change emission of the member (each emission
// of an action).
sigslot::scoped_connection watch(const Member& member, std::function<void()> onChange)
{
    // The lambda names its return type because both branches must give std::visit the same type.
    // It may capture by reference, since it runs before watch returns. The connected slot outlives
    // this call, so it holds its own copy of onChange.
    return std::visit(
        [&](auto* target) -> sigslot::scoped_connection {
            // An action is itself the signal, while a property has a separate signal named
            // changed. The property's slot takes the new value and drops it, since the callers
            // only count.
            if constexpr (std::is_same_v<std::remove_pointer_t<decltype(target)>, mixer_rows::Action>)
                return target->connect(onChange);
            else
                return target->changed.connect([onChange](const auto&) { onChange(); });
        },
        member);
}

// A model's mixer parts with no bridge on them.
struct PlainParts
{
    // The members are initialised in the order they are declared. Here parts is built from the
    // other three, so it has to stay below them.
    std::unique_ptr<mixer_rows::Sources> sources = std::make_unique<mixer_rows::Sources>();
    LevelonInfo levelon;
    LumaraSystemRecords::AudioDelay delay;
    Parts parts { *sources, levelon, delay };
};

// A model's mixer parts with the mixer over them, and a count of the changes
// of every bridged member.
struct MixerBench : PlainParts
{
    // This body runs after all members are initialised, so the mixer already exists when the
    // watches connect. Each row adds one slot to its member, which the slot-counting test has to
    // allow for. The slots capture this, so a bench must stay where it was built.
    MixerBench()
    {
        for (const auto& row : mixer_rows::rows())
            watches.push_back(watch(row.member(parts), [this] { ++changes; }));
    }

    // Feeds one message straight into the mixer and returns its answer: true when the mixer takes
    // the address as its own, which does not mean that a value was applied.
    bool receive(const std::string& address, const std::vector<Argument>& arguments)
    {
        return mixer->HandleOscMessage(juce::String::fromUTF8(address.data(), int(address.size())),
                                       messageWith(arguments));
    }

    // Returns what was recorded since the last call, as text, and empties the record. Each call
    // therefore sees only newer messages, and a test can also call it just to throw away what its
    // setup sent.
    std::vector<std::string> sent()
    {
        std::vector<std::string> lines;
        for (const auto& message : connection.sent)
            lines.push_back(describe(message));
        connection.sent.clear();
        return lines;
    }

    // The order of these members matters twice. The connection must exist before the mixer that is
    // given it, and destruction runs in reverse, so the watches go first, then the mixer, then the
    // connection, and the model in the base last.
    RecordingConnection connection;
    std::unique_ptr<Mixer> mixer = std::make_unique<Mixer>(*sources, levelon, delay, connection);
    std::vector<sigslot::scoped_connection> watches;
    int changes = 0;
};

// --- what the constructor builds ---

TEST(MixerControl, HoldsOneSetPerSourceWithWirelessAndUsbHostingSetsOnlyOnTheirSources)
{
    // Indices here count from zero while the addresses count from one. The wireless sets at 3 and
    // 4 therefore belong to the addresses 4 and 5, and the USB sets at 23 to 28 to the addresses
    // 24 to 29.
    MixerBench bench;
    const auto& sets = bench.mixer->sourceBridges;
    ASSERT_EQ(sets.size(), 33u);
    for (std::size_t i = 0; i < sets.size(); ++i)
    {
        SCOPED_TRACE("source " + std::to_string(i));
        // Asserted rather than expected, because the lines below dereference the set.
        ASSERT_NE(sets[i], nullptr);
        EXPECT_NE(sets[i]->processing, nullptr);
        EXPECT_EQ(sets[i]->mixes.size(), 14u);
        for (const auto& mix : sets[i]->mixes)
            EXPECT_NE(mix, nullptr);
        EXPECT_EQ(sets[i]->wireless != nullptr, i == 3 || i == 4);
        EXPECT_EQ(sets[i]->usbHosting != nullptr, i >= 23 && i <= 28);
    }
    EXPECT_NE(bench.mixer->levelonBridges, nullptr);
    EXPECT_NE(bench.mixer->delayBridges, nullptr);
}

TEST(MixerControl, PutsExactlyOneBridgeOnEveryMemberOfTheAddressTableAndNoneElsewhere)
{
    // Each source has 118 rows: 12 leaves of its own, 50 in the processing blocks, and 14 buses
    // with 4 send leaves each. That gives 3894 for the 33 sources. The wireless rows add 20, the
    // USB rows 30, the master compressor 6 and the master delay 3, which makes 3953.
    ASSERT_EQ(mixer_rows::rows().size(), 3953u) << "33 x 118 + 2 x 10 + 6 x 5 + 6 + 3";
    // A model may have connections of its own, so slot counts are compared with those of an
    // untouched model instead of with fixed numbers.
    PlainParts plain;
    MixerBench bench;
    // A member listed in two rows would carry two watches and miss the expected count, so this
    // also shows that no two rows lead to the same member.
    for (const auto& row : mixer_rows::rows())
        EXPECT_EQ(slotsOf(row.member(bench.parts)), slotsOf(row.member(plain.parts)) + 2) // the bridge and the watch
            << row.address;

    // Members that no address carries.
    for (int i : { 0, 5, 22, 29 })
    {
        // No row leads to the members below, so they have no watch either, and their counts must
        // equal the plain model's with nothing added. Sources 5, 22 and 29 lie directly beside the
        // wireless and USB ranges, where a range that is off by one would show.
        auto& source = (*bench.sources)[std::size_t(i)];
        auto& bare = (*plain.sources)[std::size_t(i)];
        SCOPED_TRACE("source " + std::to_string(i));
        EXPECT_EQ(source.wireless.state.changed.slot_count(), bare.wireless.state.changed.slot_count());
        EXPECT_EQ(source.wireless.batteryLevel.changed.slot_count(), bare.wireless.batteryLevel.changed.slot_count());
        EXPECT_EQ(source.usbPid.changed.slot_count(), bare.usbPid.changed.slot_count());
        EXPECT_EQ(source.usbHfBoost.changed.slot_count(), bare.usbHfBoost.changed.slot_count());
        EXPECT_EQ(source.txrfid.changed.slot_count(), bare.txrfid.changed.slot_count());
        EXPECT_EQ(source.index.changed.slot_count(), bare.index.changed.slot_count());
        EXPECT_EQ(source.channelProcessing.hpf.option1.changed.slot_count(),
                  bare.channelProcessing.hpf.option1.changed.slot_count());
        EXPECT_EQ(source.channelProcessing.hpf.option2.changed.slot_count(),
                  bare.channelProcessing.hpf.option2.changed.slot_count());
    }
}

TEST(MixerControl, LeafTablesHoldTheConsolesLeavesByKey)
{
    MixerBench bench;
    const auto& m = *bench.mixer;
    // The sizes are checked table by table, and the failure text gives the position in this list.
    // Adding a leaf to the mixer means changing the size here and the matching row list in
    // MixerWireRows.cpp.
    const std::vector<std::pair<const Mixer::LeafNames*, std::size_t>> sizes {
        { &m.sourceLeafNames, 12 }, { &m.wirelessLeafNames, 10 }, { &m.usbHostingLeafNames, 5 },
        { &m.dspLeafNames, 5 },     { &m.hpfLeafNames, 3 },       { &m.deesserLeafNames, 7 },
        { &m.eqLeafNames, 13 },     { &m.gateLeafNames, 7 },      { &m.compLeafNames, 6 },
        { &m.zarnexLeafNames, 5 },  { &m.panLeafNames, 4 },       { &m.busNames, 14 },
        { &m.sendLeafNames, 4 },    { &m.delayLeafNames, 3 },
    };
    for (std::size_t t = 0; t < sizes.size(); ++t)
        EXPECT_EQ(sizes[t].first->size(), sizes[t].second) << "table " << t;

    // The high-pass filter's options have no leaf.
    std::vector<int> hpfKeys;
    // The keys are collected in the order in which the table yields them, so the comparison below
    // also requires ascending order. The gap at 1 and 2 is where the options would sit.
    for (const auto& [key, text] : m.hpfLeafNames)
        hpfKeys.push_back(key);
    EXPECT_EQ(hpfKeys, (std::vector<int> { 0, 3, 4 }));
    EXPECT_EQ(m.hpfLeafNames.at(3), "freq");
    EXPECT_EQ(m.sourceLeafNames.at(11), "scene_mute_ms");
    EXPECT_EQ(m.busNames.at(0), "stream");
    EXPECT_EQ(m.busNames.at(13), "ndi");
    EXPECT_EQ(m.delayLeafNames.at(1), "display_unit");
}

// --- the address builders ---

TEST(MixerControl, BuildersComposeEachFamilysAddressWithOneArgument)
{
    // The builders are called directly and no member changes, so these cases test the composed
    // text and not the signals.
    MixerBench bench;
    const auto& m = *bench.mixer;
    struct Case
    {
        const char* what;
        juce::OSCMessage message;
        std::string expected;
    };
    // Source indices count from zero and the address shows one more: index 32 becomes 33. The
    // argument follows the type of the var. A bool or an int goes out as int32, a double as
    // float32, a string as a string, and an empty var, used for actions, as the float 0.
    // MakeSubmixMessage takes the bus first, then the source, then the leaf: (3, 2, 1) gives
    // monitor, 3, mute.
    const Case cases[] = {
        { "first source", m.MakeSourceMessage(0, 0, juce::var(true)), "/audioSource/1/enable ,i 1" },
        { "last source", m.MakeSourceMessage(32, 2, juce::var(-7)), "/audioSource/33/level ,i -7" },
        { "an action", m.MakeSourceMessage(4, 7, juce::var()), "/audioSource/5/link ,f 0" },
        { "a name", m.MakeSourceMessage(1, 1, juce::var(juce::String::fromUTF8("\xce\xa9 1"))),
          "/audioSource/2/name ,s \"\xce\xa9 1\"" },
        { "an empty name", m.MakeSourceMessage(1, 1, juce::var(juce::String())), "/audioSource/2/name ,s \"\"" },
        { "wireless, global index", m.MakeWirelessSourceMessage(3, 0, juce::var(2)),
          "/wirelessAudioSource/4/state ,i 2" },
        { "USB host", m.MakeUsbHostingSourceMessage(28, 4, juce::var(false)),
          "/usbHostingAudioSource/29/hfboost ,i 0" },
        { "dsp", m.MakeDspMessage(0, 4, juce::var(true)), "/audioProcessing/1/dsp/processing ,i 1" },
        { "hpf", m.MakeHpfMessage(0, 3, juce::var(0.1)), "/audioProcessing/1/hpf/freq ,f 0.1" },
        { "de-esser", m.MakeDeesserMessage(2, 6, juce::var(4000.0)), "/audioProcessing/3/deesser/freq ,f 4000" },
        { "eq", m.MakeEqMessage(11, 2, juce::var(80.5)), "/audioProcessing/12/eq/low_freq ,f 80.5" },
        { "gate", m.MakeGateMessage(11, 1, juce::var(-40.0)), "/audioProcessing/12/gate/threshold ,f -40" },
        { "comp", m.MakeCompMessage(32, 5, juce::var(3.0)), "/audioProcessing/33/comp/gain ,f 3" },
        { "zarnex", m.MakeZarnexMessage(7, 1, juce::var(0.25)), "/audioProcessing/8/zarnex/ag_tune ,f 0.25" },
        { "pan", m.MakePanMessage(9, 3, juce::var(-1.0)), "/audioProcessing/10/pan/panr ,f -1" },
        { "send", m.MakeSubmixMessage(13, 0, 0, juce::var(0.5)), "/submix/ndi/1/level ,f 0.5" },
        { "send mute", m.MakeSubmixMessage(3, 2, 1, juce::var(true)), "/submix/monitor/3/mute ,i 1" },
        { "master comp", m.MakeMasterCompMessage(1, juce::var(-20.0)), "/masterAudioProcessing/comp/threshold ,f -20" },
        { "master delay", m.MakeMasterDelayMessage(2, juce::var(20)), "/masterAudioProcessing/delay/value_ms ,i 20" },
        // A key that the table lacks adds nothing; the pattern drops the
        // "/" left before it, but not a doubled one.
        { "hpf option", m.MakeHpfMessage(0, 1, juce::var(true)), "/audioProcessing/1/hpf ,i 1" },
        { "unknown source leaf", m.MakeSourceMessage(0, 12, juce::var(1)), "/audioSource/1 ,i 1" },
        { "unknown bus", m.MakeSubmixMessage(14, 0, 0, juce::var(0.5)), "/submix//1/level ,f 0.5" },
        { "unknown delay leaf", m.MakeMasterDelayMessage(3, juce::var(1)), "/masterAudioProcessing/delay ,i 1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(c.message), c.expected) << c.what;
}

TEST(MixerControl, ChangesSendTheirMessageAndEqualValuesNothing)
{
    // All cases share this bench and run in order. "The same value" relies on the first case
    // having already set enabled to true, so moving or removing a case can change what a later one
    // sends.
    MixerBench bench;
    auto& s = *bench.sources;
    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // An unsigned value travels as the int32 with the same 32 bits: 3000000000 - 4294967296 =
    // -1294967296. The setAlways case sends although the value is equal, while set with an equal
    // value sends nothing. The last three cases change members that have no address on that
    // source.
    const Case cases[] = {
        { "enable", [&] { s[0].enabled.set(true); }, { "/audioSource/1/enable ,i 1" } },
        { "a send's level", [&] { s[2].mixes[3].level.set(0.75f); }, { "/submix/monitor/3/level ,f 0.75" } },
        { "reset", [&] { s[0].reset(); }, { "/audioSource/1/reset ,f 0" } },
        { "link", [&] { s[4].link(); }, { "/audioSource/5/link ,f 0" } },
        { "the same value", [&] { s[0].enabled.set(true); }, {} },
        { "the same value, always", [&] { s[0].enabled.setAlways(true); }, { "/audioSource/1/enable ,i 1" } },
        { "an unsigned above the int range",
          [&] { s[1].sceneMuteMs.set(3000000000u); },
          { "/audioSource/2/scene_mute_ms ,i -1294967296" } },
        { "all bits", [&] { s[1].sceneMuteMs.set(4294967295u); }, { "/audioSource/2/scene_mute_ms ,i -1" } },
        { "an enumeration as its number",
          [&] { bench.delay.displayUnit.set(LumaraEnums::AudioDelayUnit { 2 }); },
          { "/masterAudioProcessing/delay/display_unit ,i 2" } },
        { "wireless members of a wired source", [&] { s[0].wireless.batteryLevel.set(50); }, {} },
        { "USB-host members of another source", [&] { s[22].usbPid.set(7); }, {} },
        { "the high-pass options", [&] { s[0].channelProcessing.hpf.option1.set(true); }, {} },
    };
    for (const auto& c : cases)
    {
        c.change();
        // The whole list is compared, so an extra message fails the case just as a lost one does.
        // Reading it also empties the record for the next case.
        EXPECT_EQ(bench.sent(), c.expected) << c.what;
    }
}

// A received show pauses the link while the model takes its values.
TEST(MixerControl, ComposesNothingWhileTheLinkIsPaused)
{
    MixerBench bench;
    auto& source = (*bench.sources)[0];
    // Both kinds of member are tried during the pause: a property that changes and an action that
    // fires.
    bench.connection.sendingEnabled = false;
    source.level.set(3);
    source.reset();
    EXPECT_TRUE(bench.sent().empty());
    // Resuming sends nothing by itself. The level 3 and the reset from the pause are lost to the
    // link, and the one message expected below is the level 4 set afterwards. It must differ from
    // 3, or no change would be signalled.
    bench.connection.sendingEnabled = true;
    source.level.set(4);
    EXPECT_EQ(bench.sent(), std::vector<std::string> { "/audioSource/1/level ,i 4" });
}

TEST(MixerControl, SendsNothingWhenBuiltNorAfterItIsGone)
{
    MixerBench bench;
    EXPECT_TRUE(bench.connection.sent.empty());
    // Destroying the mixer has to disconnect its bridges. A slot left behind would still be called
    // by the changes that follow.
    bench.mixer.reset();
    // One picker serves all rows, so that its running number goes up and the values vary from row
    // to row.
    mixer_rows::ValuePicker values;
    for (const auto& row : mixer_rows::rows())
        values.changeOf(row.member(bench.parts)).apply();
    // Without this count the empty record below would prove little, since it would also be empty
    // if no signal had fired. The watches belong to the bench and not to the mixer, so they still
    // count after the reset.
    EXPECT_GE(bench.changes, 3953) << "every member changed (a linked send follows the stream mix besides)";
    EXPECT_TRUE(bench.connection.sent.empty());
}

// --- received messages ---

struct Received
{
    // A path address carries the number and names in its segments, and arguments then holds only
    // the value. In the exact form the address is the bare family, and the index and names come
    // first in arguments.
    const char* address;
    std::vector<Argument> arguments;
    bool handled;
    // What the model then holds; none: nothing changed.
    std::function<bool(Parts&)> holds;
};

// Runs each case and checks three things: the mixer's answer, the number of changes, and the
// silence of the connection. A case without a holds function must change nothing.
void expectReceived(const std::vector<Received>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        // Each case gets a new bench. Many cases write the same value to the same member, and on a
        // shared model the second of them would find the value already there and count no change.
        MixerBench bench;
        EXPECT_EQ(bench.receive(c.address, c.arguments), c.handled);
        // The count covers all bridged members, so exactly 1 also shows that no second member was
        // touched by the message.
        EXPECT_EQ(bench.changes, c.holds ? 1 : 0);
        if (c.holds)
        {
            EXPECT_TRUE(c.holds(bench.parts));
        }
        EXPECT_TRUE(bench.sent().empty()) << "nothing received goes back";
    }
}

TEST(MixerControl, PathAndExactFormsReachTheirSource)
{
    using A = std::vector<Argument>;
    // Builds the check for one source's level. The returned function is stored in the case table
    // and runs later, so it copies the index and the value.
    auto level = [](std::size_t i, int value) {
        return [i, value](Parts& p) { return p.sources[i].level.get() == value; };
    };
    // Path numbers count from one, the int32 index of the exact form from zero: "/audioSource/33"
    // and index 32 are the same source. Wireless and USB messages use that common numbering too,
    // so index 0 is no wireless source although it is a valid source. A number segment is read up
    // to its first non-digit, so "2abc" means 2. Values wrap to the member's width: pid -1 becomes
    // 65535, and 70000 becomes 4464.
    expectReceived({
        { "/audioSource/1/level", A { 5 }, true, level(0, 5) },
        { "/audioSource", A { 0, "level", 5 }, true, level(0, 5) },
        { "/audioSource", A { 32, "level", 5, 9 }, true, level(32, 5) }, // later arguments ignored
        { "/audioSource/33/level", A { 5 }, true, level(32, 5) },
        { "/audioSource/02/level", A { 5 }, true, level(1, 5) },
        { "/audioSource/2abc/level", A { 5 }, true, level(1, 5) },
        { "/audioSource/+2/level", A { 5 }, true, level(1, 5) },
        { "/audioSource/ 2/level", A { 5 }, true, level(1, 5) },
        { "/audioSource/0/level", A { 5 }, false, {} },
        { "/audioSource/34/level", A { 5 }, false, {} },
        { "/audioSource/-1/level", A { 5 }, false, {} },
        { "/audioSource/x/level", A { 5 }, false, {} },
        { "/audioSource//level", A { 5 }, false, {} },
        { "/audioSource/1", A { 5 }, false, {} },
        { "/audioSource", A { 33, "level", 5 }, false, {} },
        { "/audioSource", A { -1, "level", 5 }, false, {} },
        { "/wirelessAudioSource/4/battery_level", A { 80 }, true,
          [](Parts& p) { return p.sources[3].wireless.batteryLevel.get() == 80; } },
        { "/wirelessAudioSource/5/state", A { 2 }, true,
          [](Parts& p) { return p.sources[4].wireless.state.get() == WirelessDeviceTypes::paired; } },
        { "/wirelessAudioSource", A { 3, "battery_level", 80 }, true,
          [](Parts& p) { return p.sources[3].wireless.batteryLevel.get() == 80; } },
        { "/wirelessAudioSource/3/battery_level", A { 80 }, false, {} },
        { "/wirelessAudioSource/6/battery_level", A { 80 }, false, {} },
        { "/wirelessAudioSource", A { 0, "battery_level", 80 }, false, {} },
        { "/usbHostingAudioSource/24/pid", A { -1 }, true,
          [](Parts& p) { return p.sources[23].usbPid.get() == 65535; } },
        { "/usbHostingAudioSource/29/hpf", A { 3 }, true,
          [](Parts& p) { return p.sources[28].usbHpf.get() == HighPassFiltrable(3); } },
        { "/usbHostingAudioSource", A { 23, "pid", 70000 }, true,
          [](Parts& p) { return p.sources[23].usbPid.get() == 70000 % 65536; } },
        { "/usbHostingAudioSource/23/pid", A { 5 }, false, {} },
        { "/usbHostingAudioSource/30/pid", A { 5 }, false, {} },
    });
}

TEST(MixerControl, BlocksSendsAndMasterReachTheirMembersByExactName)
{
    using A = std::vector<Argument>;
    // Depth is one byte wide, so 300 arrives as 300 - 256 = 44. Names must match in full and in
    // case, and the wildcards of OSC patterns are not expanded, so "e?" does not reach "eq". A
    // segment too many or too few is refused. For sends the bus comes before the source, and
    // "phones1" is mix 1.
    expectReceived({
        { "/audioProcessing/1/dsp/depth", A { 300 }, true,
          [](Parts& p) { return p.sources[0].channelProcessing.dsp.depth.get() == 44; } },
        { "/audioProcessing/1/hpf/freq", A { 120.5f }, true,
          [](Parts& p) { return p.sources[0].channelProcessing.hpf.frequency.get() == 120.5f; } },
        { "/audioProcessing", A { 11, "gate", "threshold", -40.0f }, true,
          [](Parts& p) { return p.sources[11].channelProcessing.noiseGate.threshold.get() == -40.0f; } },
        { "/audioProcessing/33/zarnex/dw_tune", A { 2.5f }, true,
          [](Parts& p) { return p.sources[32].channelProcessing.exciter.dWTune.get() == 2.5f; } },
        { "/audioProcessing/1/EQ/on", A { 1 }, false, {} },
        { "/audioProcessing/1/eq", A { 1 }, false, {} },
        { "/audioProcessing/1/eq/on/x", A { 1 }, false, {} },
        { "/audioProcessing/1/e?/on", A { 1 }, false, {} },
        { "/audioProcessing/1/hpf/option1", A { 1 }, false, {} },
        { "/audioProcessing/34/eq/on", A { 1 }, false, {} },
        { "/audioSource/1/lev*", A { 5 }, false, {} },
        { "/audioSource/1/Level", A { 5 }, false, {} },
        { "/submix/phones1/3/mute", A { 1 }, true, [](Parts& p) { return p.sources[2].mixes[1].mute.get(); } },
        { "/submix", A { "phones1", 2, "mute", 1 }, true, [](Parts& p) { return p.sources[2].mixes[1].mute.get(); } },
        { "/submix/ndi/33/level", A { 0.5f }, true,
          [](Parts& p) { return p.sources[32].mixes[13].level.get() == 0.5f; } },
        { "/submix/3/phones1/mute", A { 1 }, false, {} },
        { "/submix/phones1/mute", A { 1 }, false, {} },
        { "/submix/phone*/3/mute", A { 1 }, false, {} },
        { "/submix/phones1/0/mute", A { 1 }, false, {} },
        { "/masterAudioProcessing/delay/value_ms", A { 20 }, true,
          [](Parts& p) { return p.delay.valueMs.get() == 20; } },
        { "/masterAudioProcessing", A { "delay", "value_ms", 20 }, true,
          [](Parts& p) { return p.delay.valueMs.get() == 20; } },
        { "/masterAudioProcessing/comp/threshold", A { -12.5f }, true,
          [](Parts& p) { return p.levelon.threshold.get() == -12.5f; } },
        { "/masterAudioProcessing/eq/on", A { 1 }, false, {} },
        { "/masterAudioProcessing/comp", A { 1 }, false, {} },
        { "/masterAudioProcessing", A { "comp" }, false, {} },
        { "/audioSourceX/1/level", A { 5 }, false, {} },
        { "/audiosource/1/level", A { 5 }, false, {} },
    });
}

TEST(MixerControl, ReceivedActionsAreEmittedOnceWhateverTheirArguments)
{
    using A = std::vector<Argument>;
    // An action leaves no value to inspect. Its check simply returns true, which makes
    // expectReceived demand exactly one emission.
    expectReceived({
        { "/audioSource/1/link", A { 7, "x" }, true, [](Parts&) { return true; } },
        { "/audioSource/33/unlink", A {}, true, [](Parts&) { return true; } },
        { "/audioSource", A { 4, "reset" }, true, [](Parts&) { return true; } },
    });
    // And on the signal addressed.
    MixerBench bench;
    // The shared count above cannot tell which member emitted, so this slot listens on one signal
    // alone. Address 5 is index 4. The float 0 is the argument that the mixer itself sends for an
    // action.
    int resets = 0;
    sigslot::scoped_connection counting = (*bench.sources)[4].reset.connect([&] { ++resets; });
    EXPECT_TRUE(bench.receive("/audioSource/5/reset", { 0.0f }));
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(bench.sent().empty());
}

// --- malformed messages ---

// A value that is missing or of another OSC type once erased a name or
// silenced a send: now the property keeps its value (the leaf was still
// the mixer's).
TEST(MixerControl, AMissingOrMistypedValueLeavesThePropertyAsItIs)
{
    using A = std::vector<Argument>;
    struct Case
    {
        const char* address;
        A arguments;
        std::function<Member(Parts&)> member;
    };
    // Both address forms appear with a value that is missing or of the wrong type. Nothing is
    // converted: the int 3 is refused for a gain, the float 5.0f for a level, and the text "0.5"
    // for a send. The member is given as a function because each case has its own model.
    const Case cases[] = {
        { "/audioSource/1/name", A { 5 }, [](Parts& p) -> Member { return &p.sources[0].name; } },
        { "/audioSource/1/name", A {}, [](Parts& p) -> Member { return &p.sources[0].name; } },
        { "/audioSource/1/level", A {}, [](Parts& p) -> Member { return &p.sources[0].level; } },
        { "/audioSource/1/level", A { 5.0f }, [](Parts& p) -> Member { return &p.sources[0].level; } },
        { "/audioSource/1/enable", A { "1" }, [](Parts& p) -> Member { return &p.sources[0].enabled; } },
        { "/audioSource/2/scene_mute_ms", A { 1.0f }, [](Parts& p) -> Member { return &p.sources[1].sceneMuteMs; } },
        { "/audioProcessing/1/hpf/on", A { 1.0f },
          [](Parts& p) -> Member { return &p.sources[0].channelProcessing.hpf.on; } },
        { "/audioProcessing/1/eq/low_gain", A { 3 },
          [](Parts& p) -> Member { return &p.sources[0].channelProcessing.eq.lowGain; } },
        { "/submix/stream/1/level", A { 1 }, [](Parts& p) -> Member { return &p.sources[0].mixes[0].level; } },
        { "/submix/stream/1/level", A {}, [](Parts& p) -> Member { return &p.sources[0].mixes[0].level; } },
        { "/wirelessAudioSource/4/levelmate", A { "auto" },
          [](Parts& p) -> Member { return &p.sources[3].wireless.levelmate; } },
        { "/masterAudioProcessing/delay/display_unit", A { 1.0f },
          [](Parts& p) -> Member { return &p.delay.displayUnit; } },
        { "/audioSource", A { 0, "name" }, [](Parts& p) -> Member { return &p.sources[0].name; } },
        { "/audioSource", A { 0, "name", 7 }, [](Parts& p) -> Member { return &p.sources[0].name; } },
        { "/submix", A { "stream", 0, "level", "0.5" },
          [](Parts& p) -> Member { return &p.sources[0].mixes[0].level; } },
        { "/masterAudioProcessing", A { "comp", "gain" }, [](Parts& p) -> Member { return &p.levelon.gain; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        MixerBench bench;
        // A value other than the zero of its type, so that a zero applied
        // would show.
        mixer_rows::ValuePicker values;
        // The picker is new for each case, so its numbering starts again: a level becomes -5 and a
        // float member 0.1, provided that it does not hold that value already.
        values.changeOf(c.member(bench.parts)).apply();
        const auto before = mixer_rows::textOf(c.member(bench.parts));
        // These stop the case when the setup has left an integer zero or an empty name.
        ASSERT_NE(before, "0");
        ASSERT_NE(before, "\"\"");
        // The setup counted as a change and sent a message of its own. Both records are cleared so
        // that the checks below see only what the received message does.
        bench.sent();
        bench.changes = 0;

        // The answer is still true, because the address names a leaf of the mixer. Only the value
        // is refused.
        EXPECT_TRUE(bench.receive(c.address, c.arguments));
        EXPECT_EQ(mixer_rows::textOf(c.member(bench.parts)), before);
        EXPECT_EQ(bench.changes, 0);
        EXPECT_TRUE(bench.sent().empty());
    }
}

// An exact form whose index is missing or no int32 once reached the first
// source; now it names none.
TEST(MixerControl, AnExactFormWithoutAnInt32IndexNamesNoSource)
{
    using A = std::vector<Argument>;
    // The index must be an int32, so neither the float 0.0 nor the text "0" counts as source 0.
    // For a send it is the second argument, after the bus. The rule holds for actions as well:
    // "link" with a float index emits nothing.
    expectReceived({
        { "/audioSource", A {}, false, {} },
        { "/audioSource", A { "level" }, false, {} },
        { "/audioSource", A { 0.0f, "level", 5 }, false, {} },
        { "/audioSource", A { "0", "level", 5 }, false, {} },
        { "/audioSource", A { 0.0f, "link" }, false, {} },
        { "/audioProcessing", A { 0.0f, "eq", "on", 1 }, false, {} },
        { "/submix", A { "stream", 0.0f, "mute", 1 }, false, {} },
        { "/submix", A { "stream" }, false, {} },
        { "/wirelessAudioSource", A { 3.0f, "state", 1 }, false, {} },
        { "/usbHostingAudioSource", A { "23", "pid", 5 }, false, {} },
        // The names must be strings too.
        { "/audioSource", A { 0, 1, 5 }, false, {} },
        { "/submix", A { 0, 0, "mute", 1 }, false, {} },
    });
}

// Numbers beyond 32 bits once wrapped (as atoi reads them) onto a valid
// source; now they name none.
TEST(MixerControl, NumberSegmentsBeyondTheIntRangeNameNoSource)
{
    using A = std::vector<Argument>;
    // Size is judged by the value and not by the number of digits, so the last case, a 2 behind
    // many zeros, still reaches the second source. The wireless and USB numbers are chosen so that
    // their low 32 bits, 4 and 24, are valid sources of those families.
    expectReceived({
        { "/audioSource/4294967297/level", A { 5 }, false, {} },  // 2^32 + 1
        { "/audioSource/-4294967295/level", A { 5 }, false, {} }, // -(2^32 - 1)
        { "/audioSource/2147483648/level", A { 5 }, false, {} },
        { "/audioSource/-2147483648/level", A { 5 }, false, {} },
        { "/audioSource/99999999999999999999999/level", A { 5 }, false, {} },
        { "/wirelessAudioSource/4294967300/state", A { 1 }, false, {} }, // 2^32 + 4
        { "/usbHostingAudioSource/4294967320/pid", A { 1 }, false, {} }, // 2^32 + 24
        { "/audioProcessing/4294967297/eq/on", A { 1 }, false, {} },
        { "/submix/stream/4294967297/mute", A { 1 }, false, {} },
        { "/audioSource/00000000000000000000000002/level", A { 5 }, true,
          [](Parts& p) { return p.sources[1].level.get() == 5; } },
    });
}

// NaN differs from itself; the property layer counts two NaNs equal, so a
// received NaN settles between two chained copies instead of echoing.
TEST(MixerControl, AReceivedNanSettlesBetweenChainedCopiesAndIsNotSentBack)
{
    MixerBench bench;
    // The device property is bridged and watched by the bench, while session has no bridge.
    // Changes of the device therefore show in bench.changes, and those of session only in
    // sessionChanges.
    auto& device = (*bench.sources)[0].channelProcessing.eq.lowGain;
    Property_Base<float> session { 0.0f };
    chain(device, session, nullptr);
    int sessionChanges = 0;
    sigslot::scoped_connection counting = session.changed.connect([&](float) { ++sessionChanges; });

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The write-back makes the device emit again while the message is still being handled. The
    // empty record below shows that neither emission is sent back.
    EXPECT_TRUE(bench.receive("/audioProcessing/1/eq/low_gain", { nan }));
    EXPECT_TRUE(std::isnan(device.get()));
    EXPECT_TRUE(std::isnan(session.get()));
    EXPECT_EQ(sessionChanges, 1);
    EXPECT_EQ(bench.changes, 2) << "the value, then the chain's write-back";
    EXPECT_TRUE(bench.sent().empty());

    // Both copies now hold NaN, so the same message changes nothing and the two counts stay where
    // they were.
    EXPECT_TRUE(bench.receive("/audioProcessing/1/eq/low_gain", { nan }));
    EXPECT_EQ(sessionChanges, 1);
    EXPECT_EQ(bench.changes, 2);

    // A NaN set here leaves once.
    auto& gain = (*bench.sources)[0].channelProcessing.eq.highGain;
    // This member has no chain and has received nothing, so its first NaN is a local change and
    // goes out. The second counts as equal and is dropped.
    gain.set(nan);
    gain.set(nan);
    const auto sent = bench.sent();
    // Asserted, because the next line reads the first element.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "/audioProcessing/1/eq/high_gain ,f nan");
}

} // namespace
