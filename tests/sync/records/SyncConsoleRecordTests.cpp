// The channel, input-source and calling records.
#include "sync/records/CallingRecords.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/devices/Tidel.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"

#include "tests/support/MessagePump.h"
#include "tests/support/RefusedJsonShapes.h"
#include "tests/support/SpawnedTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

using namespace synctest;
using namespace SyncIds;

namespace {

// A console tree with the given number of CHANNEL, INPUTSOURCE and MIX nodes.
juce::ValueTree consoleTree(int channels, int sources, int mixes)
{
    // Child order matters because the tests below address nodes by position. SYSTEM is child 0, so
    // channel i is child 1 + i, source i is child 1 + channels + i, and mix m is child 1 +
    // channels + sources + m.
    juce::ValueTree root("Mixara");
    // Selecting channel 0 here is what a record built on this tree starts from.
    root.appendChild(juce::ValueTree(SYSTEM).setProperty(systemChannelSelected, 0, nullptr), nullptr);
    for (int i = 0; i < channels; ++i)
    {
        juce::ValueTree ch(CHANNEL);
        // Each channel's input source is its own index, so reading that one value tells which
        // channel node a property is bound to.
        ch.setProperty(channelInputSource, i, nullptr);
        // Depth is a tenth of the index and the compressor is on for even channels, so channel 3
        // reads 0.3 and off.
        ch.setProperty(channelDepth, i / 10.0, nullptr);
        ch.setProperty(compressorOn, i % 2 == 0, nullptr);
        root.appendChild(ch, nullptr);
    }
    // Gains start at 100 so that no source's value can be confused with the default of 0; source
    // 18 reads 118.
    for (int i = 0; i < sources; ++i)
        root.appendChild(juce::ValueTree(INPUTSOURCE).setProperty(inputDigitalGain, 100 + i, nullptr), nullptr);
    for (int i = 0; i < mixes; ++i)
        root.appendChild(juce::ValueTree(MIX).setProperty(mixMute, false, nullptr), nullptr);
    return root;
}

// Logs the name of every property it hears, whatever its type.
struct NameLog : SyncPropertyBase<bool>::Listener,
                 SyncPropertyBase<float>::Listener,
                 SyncPropertyBase<int>::Listener,
                 SyncPropertyBase<InputSourceType>::Listener
{
    // The listener interface is per value type, so a record with mixed types needs one overload
    // for each. All of them append to the same list, which keeps the order of calls across types
    // and not just within one.
    void OnChanged(SyncPropertyBase<bool>& p) override { log.push_back(p.getPropertyName().toString()); }
    void OnChanged(SyncPropertyBase<float>& p) override { log.push_back(p.getPropertyName().toString()); }
    void OnChanged(SyncPropertyBase<int>& p) override { log.push_back(p.getPropertyName().toString()); }
    void OnChanged(SyncPropertyBase<InputSourceType>& p) override { log.push_back(p.getPropertyName().toString()); }
    std::vector<juce::String> log;
};

// The order in which a retarget must notify, compared entry by entry below. The loop there runs to
// 59 by number, so adding or removing a property means changing this list, that bound and the
// counts together.
const char* const retargetOrder[] = {
    "channelTalkbackEnable", "channelOutputMute", "channelWirelessMute", "channelCueEnable", "channelInputSource",
    "channelListenSource", "channelDepth", "channelSparkle", "channelPunch", "channelBypassProcessing",
    "channelAdvancedProcessing", "channelCurrentFxPreset", "compressorOn", "compressorThreshold", "compressorRatio",
    "compressorAttack", "compressorRelease", "compressorGain", "deesserOn", "deesserThreshold", "deesserRatio",
    "deesserAttack", "deesserRelease", "deesserGain", "deesserFrequency", "noiseGateOn", "noiseGateThreshold",
    "noiseGateAttack", "noiseGateHold", "noiseGateRelease", "noiseGateRange", "noiseGateHysteresis", "hpfOn",
    "hpfLowerOn", "hpfHigherOn", "hpfFrequency", "hpfSlope", "eqOn", "eqLowOn", "eqLowShelf", "eqLowGain", "eqLowQ",
    "eqMidOn", "eqMidBell", "eqMidGain", "eqMidQ", "eqHighOn", "eqHighBell", "eqHighGain", "eqHighQ", "zarnexOn",
    "zarnexAGTune", "zarnexAGMix", "zarnexDWDrive", "zarnexDWTune", "channelPanOn", "channelPan", "channelPanL",
    "channelPanR",
};

// Stands in for the console changing its selection. The channel is a juce::var so that a test can
// also write values that are no int, such as a 64-bit number or a fraction.
void selectChannel(SyncMultiClient& client, const juce::var& channel)
{
    // ValueTree calls its listeners inside setProperty, so a record following this property has
    // retargeted by the time the call returns and the tests can check it without pumping messages.
    // A value equal to the stored one calls no listener.
    client.tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, channel, nullptr);
}

} // namespace

// Checks the address and the data separately: the index each property carries, and the value it
// reads from the node behind that index.
TEST(ChannelRecords, TableSlotsAddressTheirChannel)
{
    SyncedClient s(consoleTree(10, 0, 0));
    MxSyncTypes::ChannelTable table;
    MxSyncTypes::buildChannels(table, s.client);
    for (int i = 0; i < 9; ++i)
    {
        // ASSERT rather than EXPECT, because the next lines dereference the optional.
        ASSERT_TRUE(table[static_cast<size_t>(i)].has_value());
        int mismatched = 0;
        // Properties have different types, hence the generic lambda. Counting the mismatches gives
        // one result per channel instead of one per property.
        table[static_cast<size_t>(i)]->forEach([&](auto& p) { mismatched += p.getIndex() == i ? 0 : 1; });
        EXPECT_EQ(mismatched, 0);
        EXPECT_EQ(table[static_cast<size_t>(i)]->channelInputSource.Get(), i);
    }
    // Destroying the table empties its slots but keeps the array itself. The client is declared
    // before the table, so it is still alive here and at the end of the scope.
    MxSyncTypes::destroyChannelArray(table);
    EXPECT_FALSE(table[0].has_value());
}

// Selecting channel 3 on the console moves all 59 properties, and the
// listeners hear them in the console's order; re-selecting tells them again.
TEST(CurrentChannelRecord, FollowsTheSelectionInOrder)
{
    // Ten channels leave room for the selections 3 and 5 used below, both different from the
    // initial 0.
    SyncedClient s(consoleTree(10, 0, 0));
    MxSyncTypes::CurrentChannel current(s.client);
    EXPECT_EQ(current.channelInputSource.Get(), 0);

    NameLog log;
    // The log is attached after construction, so it holds only what the selection change causes
    // and nothing from the first binding.
    current.forEach([&](auto& p) { p.AddListener(&log); });
    selectChannel(s.client, 3);
    // The size is asserted first because the loop indexes both lists up to 58.
    ASSERT_EQ(log.log.size(), 59u);
    for (size_t i = 0; i < 59; ++i)
        EXPECT_EQ(log.log[i], retargetOrder[i]) << i;
    EXPECT_EQ(current.channelInputSource.Get(), 3);
    // Channel 3 was written as 3 / 10.0, a double, and is read back as a float, hence the float
    // comparison.
    EXPECT_FLOAT_EQ(current.channelDepth.Get(), 0.3f);
    // 3 is odd, so its compressor is off, while that of channel 0 is on. A property still bound to
    // channel 0 would read true here.
    EXPECT_FALSE(current.effects.compressor.compressorOn.Get());
    int atThree = 0;
    // Child 4 is channel 3, since SYSTEM takes child 0. Comparing the nodes catches a property
    // that kept its old binding even where both channels hold the same value.
    current.forEach([&](auto& p) { atThree += p.getNode() == s.client.tree.getChild(4) ? 1 : 0; });
    EXPECT_EQ(atThree, 59);

    log.log.clear();
    selectChannel(s.client, 3); // same value: no tree change, nothing told
    EXPECT_TRUE(log.log.empty());
    // Calls the record's own handler directly, as the tree reports nothing for an equal value. The
    // handler must not skip the retarget when the index is unchanged, or a repeated selection
    // would leave listeners without a refresh.
    current.OnChanged(current.selectedChannel); // re-selection tells everybody again
    EXPECT_EQ(log.log.size(), 59u);

    // A second record follows on its own; destroying it leaves the first working.
    {
        // Built while channel 3 is selected, so the record has to read the current selection on
        // construction and not wait for a change.
        MxSyncTypes::CurrentChannel other(s.client);
        EXPECT_EQ(other.channelInputSource.Get(), 3);
    }
    // The second record has been destroyed by now. If its destructor took away more than its own
    // registration, the first one would stay at channel 3.
    selectChannel(s.client, 5);
    EXPECT_EQ(current.channelInputSource.Get(), 5);
    // The log is declared after the record and is therefore destroyed first. Removing it here
    // keeps the record from holding pointers to a dead listener.
    current.forEach([&](auto& p) { p.RemoveListener(&log); });
}

TEST(CurrentChannelRecord, WithoutATreeOnlyReaddresses)
{
    // A plain client that has received no console tree, unlike the SyncedClient of the other
    // tests.
    SyncMultiClient client;
    MxSyncTypes::CurrentChannel current(client);
    NameLog log;
    current.forEach([&](auto& p) { p.AddListener(&log); });
    // Called directly, since without a SYSTEM node there is no selection property to change. The
    // new index must be kept for when a tree arrives, but no listener is told because no value has
    // changed.
    MxSyncTypes::CurrentChannel::RetargetAll(current, 4);
    EXPECT_TRUE(log.log.empty());
    EXPECT_EQ(current.channelDepth.getIndex(), 4);
    current.forEach([&](auto& p) { p.RemoveListener(&log); });
}

// A selection that is no channel binds nothing: no channel's values show and
// no edit reaches a channel node (a negative index would bind the first).
TEST(CurrentChannelRecord, SelectionOutOfRangeBindsNothing)
{
    SyncedClient s(consoleTree(10, 0, 0));
    MxSyncTypes::CurrentChannel current(s.client);
    // One value below the range, one above it, one too wide for an int and one negative fraction.
    // The wide one matters because the low 32 bits of 1 << 40 are all zero: narrowed to int before
    // the range check, it would pass as channel 0.
    for (const juce::var& bad : { juce::var(-1), juce::var(42), juce::var(static_cast<juce::int64>(1) << 40), juce::var(-2.5) })
    {
        SCOPED_TRACE(bad.toString());
        selectChannel(s.client, bad);
        // This is the check that decides. Channel 0 also holds input source 0 and depth 0, so the
        // default values tested next would look the same if the record had bound to it.
        EXPECT_FALSE(current.channelInputSource.isBound());
        EXPECT_EQ(current.channelInputSource.Get(), 0); // the default, not channel 0's node
        EXPECT_FLOAT_EQ(current.channelDepth.Get(), 0.0f);
        // Taken before the edits, to show that writing through an unbound property does not create
        // a node either.
        const int children = s.client.tree.getNumChildren();
        // 0.77 is no multiple of a tenth, so it cannot match a depth that consoleTree wrote.
        current.channelDepth.SetNow(0.77f);
        current.effects.compressor.compressorThreshold.SetNow(0.1f);
        EXPECT_EQ(s.client.tree.getNumChildren(), children);
        // The + 1 skips the SYSTEM node. All ten channels are searched, because a wrong index
        // could land on a channel other than the first.
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_NE(static_cast<float>(s.client.tree.getChild(i + 1).getProperty(channelDepth)), 0.77f);
            EXPECT_NE(static_cast<float>(s.client.tree.getChild(i + 1).getProperty(compressorThreshold)), 0.1f);
        }
    }
    // A refused selection must not be final: the next valid one binds the record again.
    selectChannel(s.client, 2);
    EXPECT_TRUE(current.channelInputSource.isBound());
    EXPECT_EQ(current.channelInputSource.Get(), 2);
}

TEST(InputSourceRecord, AddressesItsNodeAndThirteenMixes)
{
    // Each source owns 13 consecutive mixes in one flat list, so 19 sources need 247 mix nodes.
    SyncedClient s(consoleTree(0, 19, 13 * 19));
    // The last source is used because its mixes end exactly at the last node: 18 * 13 = 234 is the
    // first and 234 + 12 = 246 the last.
    MxSyncTypes::InputSource last(s.client, 18);
    EXPECT_EQ(last.inputDigitalGain.Get(), 118);
    // Skips SYSTEM, the 19 sources and the 234 mixes of sources 0 to 17; there are no channels in
    // this tree.
    const auto firstMix = s.client.tree.getChild(1 + 19 + 234);
    for (int m = 0; m < 13; ++m)
        EXPECT_EQ(last.mixes[static_cast<size_t>(m)]->mixLink.getIndex(), 234 + m);
    // The index alone would not prove the binding, so the node itself is compared too.
    EXPECT_EQ(last.mixes[0]->mixMute.getNode(), firstMix);

    // A missing inputType is written as 0 when read.
    EXPECT_EQ(static_cast<int>(last.inputType.Get()), 0);
    // Child 19 is source 18. consoleTree gave it no type, so the property can only be there
    // because the record wrote it, which means that reading this field may change the tree.
    EXPECT_TRUE(s.client.tree.getChild(19).hasProperty(inputType));

    // A colour set just before the record goes is still written.
    {
        // The inner scope destroys the record right after Set. Nothing pumps messages in between,
        // so the write has to happen by the end of the destructor.
        MxSyncTypes::InputSource r(s.client, 2);
        r.inputColour.Set(juce::Colour(0xff123456));
    }
    // Child 3 is source 2. Colours are stored as text, eight hex digits with alpha first.
    EXPECT_EQ(s.client.tree.getChild(3).getProperty(inputColour).toString(), "ff123456");
    EXPECT_EQ(InputSources::displayText(InputSources::Stereo23), "Stereo 2 and 3");
    // A value without a display text gives an empty string, the same as None does.
    EXPECT_EQ(InputSources::displayText(InputSourceType { 19 }), "");
    EXPECT_EQ(InputSources::displayText(InputSources::None), "");
}

// A channel without a source must not show or change the first source:
// colour and mix edits for it write nothing anywhere.
TEST(InputSourceRecord, NoSourceBindsNothing)
{
    SyncedClient s(consoleTree(0, 19, 13 * 19));
    // A ValueTree is a reference to shared data, so a plain copy would change along with the tree
    // and the comparison at the end would pass whatever happened. createCopy makes an independent
    // deep copy.
    const auto before = s.client.tree.createCopy();
    // 19 is the first index past the end, and its mixes would start at 19 * 13 = 247, one past the
    // last mix node. -1 would give a negative mix index, and INT_MIN * 13 does not fit an int, so
    // the index has to be checked before it is multiplied.
    for (int bad : { -1, 19, 1000, INT_MIN })
    {
        MxSyncTypes::InputSource none(s.client, bad);
        EXPECT_EQ(none.inputDigitalGain.Get(), 0);
        EXPECT_FALSE(none.inputColour.isBound());
        // Set and SetNow are both used because a write can be delayed or immediate. The record
        // goes at the end of each round, so a delayed colour write would have to come out there.
        none.inputColour.Set(juce::Colour(0xffff0000));
        none.inputDigitalGain.SetNow(7);
        // The first and the last mix stand for both ends of the record's array.
        none.mixes[0]->mixMute.SetNow(true);
        none.mixes[12]->mixLevelWithAnchor.SetNow({ 0.5f, 0.5f });
    }
    // Compares properties and children through the whole tree, so it also catches a default
    // written back by a mere read, or a node that was added.
    EXPECT_TRUE(s.client.tree.isEquivalentTo(before));
}

TEST(LevelWithAnchor, TextForms)
{
    using L = MxSyncTypes::Mix::LevelWithAnchorT;
    // The rules these cases pin down: without a bar the whole text is refused and both halves are
    // -1; with a bar, an empty or non-numeric half reads as 0. Text after a second bar is ignored,
    // so 0.25|0.5|0.75 gives 0.25 and 0.5. A number too large for a float, such as 1e39, is held
    // at the largest float, nan becomes 0, and trailing letters after a number are dropped.
    struct Case { const char* text; float level; float anchor; };
    for (const auto& c : { Case { "0.25|", 0.25f, 0.0f }, Case { "0.25|0.5|0.75", 0.25f, 0.5f }, Case { "0.25", -1.0f, -1.0f },
                           Case { "", -1.0f, -1.0f }, Case { "|", 0.0f, 0.0f }, Case { "abc|1e39", 0.0f, 3.40282347e38f },
                           Case { "nan|-0.5x", 0.0f, -0.5f } })
    {
        SCOPED_TRACE(c.text);
        const auto v = L::fromTreeText(c.text);
        // Both halves are variants. The kind is asserted first because std::get throws when the
        // variant holds another type.
        ASSERT_EQ(v.level.index(), 1u);
        EXPECT_EQ(std::get<float>(v.level), c.level);
        EXPECT_EQ(std::get<float>(v.anchor), c.anchor);
    }
    // The default is written as the same -1 pair that unreadable text gives.
    EXPECT_EQ(L {}.toTreeText(), "-1|-1");
    EXPECT_EQ((L { 0.75f, 0.3f }).toTreeText(), "0.75|0.3");
    // A half need not be a number: true is written as 1 and a string goes out as it stands.
    EXPECT_EQ((L { true, juce::String("x") }).toTreeText(), "1|x");
    EXPECT_EQ((L { 5LL, -7.25 }).toTreeText(), "5|-7.25");
    EXPECT_NE((L { 1.0f, 1.0f }), (L { 1.0, 1.0f })); // another kind is another value
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal to itself as a plain float, so this equality needs its own handling.
    // Without it a value holding NaN would differ from its own copy.
    EXPECT_EQ((L { nan, 1.0f }), (L { nan, 1.0f }));
    // A megabyte of text without a bar reads as the default without fuss.
    EXPECT_EQ(L::fromTreeText(juce::String::repeatedString("9", 1 << 20)), L {});
}

namespace {

// Texts produced by Python's json module (escapes, nesting), passed through a file.
juce::StringArray pythonJson(const char* program)
{
    testing_support::SpawnedTool py;
    // The program is passed as one argument, so its quotes and backslashes need no shell escaping.
    // If Python cannot be started the result is empty, and the caller's check of the line count
    // reports it.
    if (!py.start(juce::StringArray { "/usr/bin/python3", "-c", program }))
        return {};
    // Without its final newline the output splits into exactly one entry per print call.
    return juce::StringArray::fromLines(py.readAllProcessOutput().trimEnd());
}

} // namespace

TEST(CallState, PlainAndJsonTexts)
{
    using S = MxSyncTypes::SIPCallSlot;
    struct Case { juce::String text; S::CallStateType state; };
    // Plain words must match exactly, so neither a lower-case form nor a trailing space counts. In
    // JSON, the state must be a string with a known name. Whatever is not recognised becomes Idle.
    // The two long ids show the integer limit: 18 digits fit a signed 64-bit number, 23 digits do
    // not, and then even a valid state beside it is not used.
    for (const auto& c : { Case { "Connecting", S::Connecting }, Case { "Active", S::Active }, Case { "Expiring", S::Expiring },
                           Case { "active", S::Idle }, Case { "", S::Idle }, Case { "{\"state\":\"Active\"}", S::Active },
                           Case { "{\"state\":\"Ringing\"}", S::Idle }, Case { "{\"other\":1}", S::Idle },
                           Case { "{\"state\":", S::Idle }, Case { "{\"state\":2}", S::Idle }, Case { "Active ", S::Idle },
                           // An integer past 64 bits: the whole text is refused.
                           Case { "{\"state\":\"Active\",\"id\":12345678901234567890123}", S::Idle },
                           Case { "{\"state\":\"Active\",\"id\":123456789012345678}", S::Active } })
        EXPECT_EQ(parseSipSlotCallState(c.text), c.state) << c.text;

    // json.dumps escapes every non-ASCII character, "state" included.
    const auto lines = pythonJson("import json\n"
                                  "print(json.dumps({'caller': 'J\\u00f6rg \\U0001F600', 'state': 'Expiring', 'n': [[{'a': [1, {'b': None}]}]]}))\n"
                                  "print(json.dumps({'state': '\\u0041ctive'}).replace('A', '\\\\u0041'))\n"
                                  "print(json.dumps({'deep': [[[[[[[[[[{'state': 'Active'}]]]]]]]]]], 'state': 'Connecting'}))\n"
                                  "print(json.dumps({'state': 'Active', 'state2': 'x' * 100}, indent=4).replace('\\n', ' '))\n");
    // Guards the indexing below, also for the case that Python did not run.
    ASSERT_EQ(lines.size(), 4);
    // Checks the input rather than the parser: the text must really contain an escape and a
    // surrogate pair, or the next check would prove nothing about decoding them.
    EXPECT_TRUE(lines[0].contains("\\u00f6") && lines[0].contains("\\ud83d\\ude00")) << lines[0];
    EXPECT_EQ(parseSipSlotCallState(lines[0]), S::Expiring);
    EXPECT_TRUE(lines[1].contains("\\u0041")) << lines[1];
    // The first letter arrives as an escape, so the state has to be compared after decoding and
    // not on the raw text.
    EXPECT_EQ(parseSipSlotCallState(lines[1]), S::Active);
    // The nested object says Active and comes first, but only the state at the top level counts.
    EXPECT_EQ(parseSipSlotCallState(lines[2]), S::Connecting);
    // Neither the key that merely begins with the same letters nor the extra spaces of the
    // indented form may disturb the lookup.
    EXPECT_EQ(parseSipSlotCallState(lines[3]), S::Active);
}

// Hostile texts: deep nesting is refused at the limit, a megabyte of text by
// its length.
TEST(CallState, HostileTextsAreIdle)
{
    using S = MxSyncTypes::SIPCallSlot;
    // Well-formed JSON with a valid state ahead of the nesting, so Idle can only come from the
    // depth limit and not from a syntax error.
    const auto deep = "{\"state\":\"Active\",\"x\":" + juce::String::repeatedString("[", 100000) + juce::String::repeatedString("]", 100000) + "}";
    EXPECT_EQ(parseSipSlotCallState(deep), S::Idle);
    // Brackets inside a string are no nesting. A limit that merely counted bracket characters
    // would wrongly refuse this text.
    const auto deepInString = "{\"state\":\"Active\",\"x\":\"" + juce::String::repeatedString("[", 1000) + "\"}";
    EXPECT_EQ(parseSipSlotCallState(deepInString), S::Active);
    // Flat and well-formed, so only its length can make it Idle.
    const auto big = "{\"state\":\"Active\",\"pad\":\"" + juce::String::repeatedString("a", 1 << 20) + "\"}";
    EXPECT_EQ(parseSipSlotCallState(big), S::Idle);
    EXPECT_EQ(parseSipSlotCallState(juce::String::repeatedString("{", 1 << 20)), S::Idle);
    // The doubled backslash hands the escape itself to the parser. A decoded NUL in front of the
    // name must not be dropped, or the rest would match Active.
    EXPECT_EQ(parseSipSlotCallState("{\"state\":\"\\u0000Active\"}"), S::Idle);
    // Half of a surrogate pair, which stands for no character on its own.
    EXPECT_EQ(parseSipSlotCallState("{\"state\":\"\\ud800\"}"), S::Idle);
}

// Every refused shape reads as a slot without a call, told once a minute.
TEST(CallState, RefusedTextsReadAsIdleAndAreToldOnceAMinute)
{
    using S = MxSyncTypes::SIPCallSlot;
    // The helper supplies the refused texts and the notices object; the lambda reports whether the
    // text was taken as unreadable.
    testing_support::expectRefusedShapesReadAsUnreadable(
        [](const std::string& text, RefusedTextNotices& notices) {
            const auto state = juce::String::fromUTF8(text.data(), int(text.size()));
            // All three readers get the same text and the same notices object, so what they report
            // about it is counted together. Each has its own neutral result: Idle, reason 0 and an
            // empty text.
            const bool idle = parseSipSlotCallState(state, notices) == S::Idle;
            EXPECT_EQ(parseSipSlotCallReason(state, notices), 0);
            EXPECT_TRUE(sipSlotCallReasonText(state, notices).isEmpty());
            return idle;
        },
        "a call slot's state from the console", "the slot reads as idle");
}

TEST(CallingRecords, DefaultsAndAddresses)
{
    SyncMultiClient empty;
    MxSyncTypes::SIPCalling calling(empty);
    EXPECT_FALSE(calling.sipCallHostingEnabled.Get());
    EXPECT_EQ(calling.sipKelmCode.Get(), "");
    EXPECT_EQ(calling.sipSlotPendingCallSetup.Get(), 0);
    EXPECT_EQ(calling.sipIncomingCallDetails.Get(), "");
    // The path names only the node types, parent first. Which of the two registrations is meant is
    // held by the index, not by the path.
    EXPECT_EQ(calling.registrations[1]->sipRegistrationIndex.getPath(), (std::vector<juce::Identifier> { SIPCALLING, SIPREGISTRATION }));

    juce::ValueTree root("Mixara");
    juce::ValueTree sip(SIPCALLING);
    sip.setProperty(sipKelmCode, "K-1", nullptr);
    // The first registration is false, like the default, and the second is true. Reading true
    // through registrations[1] therefore proves that it is bound, and to the right one.
    sip.appendChild(juce::ValueTree(SIPREGISTRATION).setProperty(sipRegistrationIsRegistered, false, nullptr), nullptr);
    sip.appendChild(juce::ValueTree(SIPREGISTRATION).setProperty(sipRegistrationIsRegistered, true, nullptr), nullptr);
    root.appendChild(sip, nullptr);
    root.appendChild(juce::ValueTree(SIPPHONEBOOKARRAY), nullptr);
    SyncedClient s(root);
    MxSyncTypes::SIPCalling synced(s.client);
    EXPECT_EQ(synced.sipKelmCode.Get(), "K-1");
    EXPECT_TRUE(synced.registrations[1]->sipRegistrationIsRegistered.Get());
    // The tree holds no call slots at all. The slot still has to keep the index it was given.
    MxSyncTypes::SIPCallSlot slot(s.client, 2);
    EXPECT_EQ(slot.sipSlotCallState.getIndex(), 2);

    MxSyncTypes::SIPPhoneBookEntries book(s.client);
    // 5 is the entry's number, not its position. The list was empty, so the entry becomes child 0
    // and carries the number in its phoneBookIdx property, which is what GetEntry goes by.
    auto entry = book.Add(5);
    ASSERT_NE(entry, nullptr);
    const auto node = s.client.tree.getChildWithName(SIPPHONEBOOKARRAY).getChild(0);
    EXPECT_EQ(static_cast<int>(node.getProperty(phoneBookIdx)), 5);
    EXPECT_EQ(book.GetEntry(5), entry);
    // An unknown number gives null and does not create an entry.
    EXPECT_EQ(book.GetEntry(4), nullptr);

    EXPECT_EQ(MxSyncTypes::codecTypeText(MxSyncTypes::SIPPhoneBookEntry::CodecG722), "G722");
    EXPECT_EQ(MxSyncTypes::parseTransportType("tls"), MxSyncTypes::SIPCalling::TransportTls);
    // Transport names are matched by case, and an unknown one gives no value rather than a
    // default.
    EXPECT_FALSE(MxSyncTypes::parseTransportType("TLS").has_value());
    EXPECT_EQ(MxSyncTypes::bitsPerSecond(MxSyncTypes::SIPPhoneBookEntry::Bitrate { 6 }), 510000);
    // Only listed rates convert back; there is no rounding to the nearest one.
    EXPECT_FALSE(MxSyncTypes::bitrateOf(12345).has_value());
}

TEST(RadioRecord, TwoTransmittersThenThePairingAndTheReceiver)
{
    juce::ValueTree root("Mixara");
    juce::ValueTree radio(RADIO);
    // -1 differs from the default 0 that the record without a console shows at the end of this
    // test, so reading it proves the binding.
    radio.setProperty(radioPair, -1, nullptr);
    // The two transmitters are siblings of the same type and the receiver follows them. Their
    // different serials show which node each record has bound.
    radio.appendChild(juce::ValueTree(RADIOTX).setProperty(txDeviceSN, "TX-A", nullptr), nullptr);
    radio.appendChild(juce::ValueTree(RADIOTX).setProperty(txDeviceSN, "TX-B", nullptr).setProperty(txBatteryLevel, 70, nullptr), nullptr);
    radio.appendChild(juce::ValueTree(RADIORX).setProperty(rxRadioId, "RX-9", nullptr), nullptr);
    root.appendChild(radio, nullptr);
    SyncedClient s(root);

    MxSyncTypes::Radio record(s.client);
    // Both transmitters are optionals, so they are asserted before being dereferenced.
    ASSERT_TRUE(record.tx0.has_value());
    ASSERT_TRUE(record.tx1.has_value());
    EXPECT_EQ(record.tx0->txDeviceSN.Get(), "TX-A");
    EXPECT_EQ(record.tx1->txDeviceSN.Get(), "TX-B");
    EXPECT_EQ(record.tx1->txBatteryLevel.Get(), 70);
    EXPECT_EQ(record.radioPair.Get(), -1);
    EXPECT_EQ(record.rxRadioId.Get(), "RX-9");
    EXPECT_EQ(record.rxRadioId.getPath(), (std::vector<juce::Identifier> { RADIO, RADIORX }));

    // An unpair request reaches the RADIO node itself, not a transmitter.
    record.radioUnpair.SetNow("TX-B");
    EXPECT_EQ(s.client.tree.getChildWithName(RADIO).getProperty(radioUnpair).toString(), "TX-B");
    // Child 1 is the transmitter named in the request. It must stay untouched: the serial travels
    // as the value, and the property belongs to the parent.
    EXPECT_FALSE(s.client.tree.getChildWithName(RADIO).getChild(1).hasProperty(radioUnpair));

    // Without a console the record keeps its defaults.
    SyncMultiClient empty;
    MxSyncTypes::Radio idle(empty);
    EXPECT_EQ(idle.radioPair.Get(), 0);
    EXPECT_EQ(idle.tx1->txDeviceSN.Get(), "");
}

namespace {

// Walks the advanced settings record in the order and with the types the
// console declares them, written out here from that list.
template <typename F>
void forEachAdvancedMember(MxSyncTypes::SIPAdvanced& r, F&& f)
{
    // The name is passed as a literal beside the member, so the tests can compare what the record
    // says about itself with an independent list. A new member has to be added here as well, at
    // its declared position, or the tests below will not cover it.
    f(r.forceCodecChoice, "forceCodecChoice");
    f(r.enableVideoStream, "enableVideoStream");
    f(r.enableRFCDuplication, "enableRFCDuplication");
    f(r.incomingNameFilter, "incomingNameFilter");
    f(r.usbNumberPad, "usbNumberPad");
    f(r.nonHTTPSInterface, "nonHTTPSInterface");
    f(r.autoReconnect, "autoReconnect");
    f(r.incomingAudioRouting, "incomingAudioRouting");
    f(r.dtmfMode, "dtmfMode");
    f(r.kelmCallQuality, "kelmCallQuality");
    f(r.receiveJitterBufferMin, "receiveJitterBufferMin");
    f(r.receiveJitterBufferMax, "receiveJitterBufferMax");
    f(r.sipWebPassword, "sipWebPassword");
    f(r.sipAccountRegister, "sipAccountRegister");
    f(r.sipAccountUsername, "sipAccountUsername");
    f(r.sipAccountPassword, "sipAccountPassword");
    f(r.sipAccountAuthUsername, "sipAccountAuthUsername");
    f(r.sipAccountDomain, "sipAccountDomain");
    f(r.sipAccountProxyAddress, "sipAccountProxyAddress");
    f(r.sipAccountTransport, "sipAccountTransport");
    f(r.sipNATTraversalMode, "sipNATTraversalMode");
    f(r.sipNATTraversalServer, "sipNATTraversalServer");
    f(r.sipNATTraversalUsername, "sipNATTraversalUsername");
    f(r.sipNATTraversalPassword, "sipNATTraversalPassword");
    f(r.sipUnitName, "sipUnitName");
}

// The difference in type is a difference in behaviour: a signal goes out even when its value
// repeats, whereas a tree ignores a property set to the value it already has. These checks stop
// the build if a member changes kind or value type.
static_assert(std::is_same_v<decltype(MxSyncTypes::SIPAdvanced::sipWebPassword), SyncSignal<juce::String>>);
static_assert(std::is_same_v<decltype(MxSyncTypes::SIPAdvanced::receiveJitterBufferMax), SyncProperty<int>>);
static_assert(std::is_same_v<decltype(MxSyncTypes::SIPAdvanced::autoReconnect), SyncProperty<bool>>);
static_assert(std::is_same_v<decltype(MxSyncTypes::SIPAdvanced::sipUnitName), SyncProperty<juce::String>>);

// Logs which members reported, without their values (some are secrets).
struct AdvancedLog : SyncPropertyBase<bool>::Listener,
                     SyncPropertyBase<int>::Listener,
                     SyncPropertyBase<juce::String>::Listener
{
    void OnChanged(SyncPropertyBase<bool>& p) override { log.push_back(p.getPropertyName().toString()); }
    void OnChanged(SyncPropertyBase<int>& p) override { log.push_back(p.getPropertyName().toString()); }
    void OnChanged(SyncPropertyBase<juce::String>& p) override { log.push_back(p.getPropertyName().toString()); }
    std::vector<juce::String> log;
};

} // namespace

TEST(CallingRecords, AdvancedSettingsInTheConsolesOrderOnTheirNode)
{
    SyncMultiClient empty;
    MxSyncTypes::SIPAdvanced unbound(empty);
    // Address of the member visited before. Members declared later in a class lie at higher
    // addresses, so rising addresses show that the declaration order matches the list above.
    const char* previous = nullptr;
    forEachAdvancedMember(unbound, [&](auto& m, const char* name) {
        using V = std::decay_t<decltype(m.Get())>;
        EXPECT_EQ(m.getPropertyName().toString(), name);
        EXPECT_EQ(m.getPath(), std::vector<juce::Identifier> { SIPADVANCED }) << name;
        // Compared with the value-initialised type, so one line serves bool, int and string
        // members alike.
        EXPECT_EQ(m.Get(), V()) << name; // false, 0 or empty before a console
        const char* here = reinterpret_cast<const char*>(&m);
        EXPECT_TRUE(previous == nullptr || here > previous) << name << " out of order";
        previous = here;
    });

    // A console tree without the node gets one, holding every default.
    juce::ValueTree root("Mixara");
    // SIPCALLING is present but SIPADVANCED is not, so the record has to add the latter when it
    // binds.
    root.appendChild(juce::ValueTree(SIPCALLING), nullptr);
    SyncedClient s(root);
    MxSyncTypes::SIPAdvanced bound(s.client);
    const auto node = s.client.tree.getChildWithName(SIPADVANCED);
    ASSERT_TRUE(node.isValid());
    forEachAdvancedMember(bound, [&](auto& m, const char* name) {
        EXPECT_TRUE(m.isBound()) << name;
        // Every member must share the one node, although each of them could be the first to find
        // it absent.
        EXPECT_EQ(m.getNode(), node) << name;
    });
    // SIPCALLING and the single added node; a member that created its own would raise the count.
    EXPECT_EQ(s.client.tree.getNumChildren(), 2);
}

TEST(CallingRecords, AdvancedSettingsFollowAFullSyncAndSendTheWebPasswordAsASignal)
{
    juce::ValueTree first("Mixara");
    // The first console sets only the DTMF mode, and the second one leaves it out, so the test can
    // tell a replaced tree from a merged one.
    first.appendChild(juce::ValueTree(SIPADVANCED).setProperty(dtmfMode, "info", nullptr), nullptr);
    SyncedClient s(first);
    MxSyncTypes::SIPAdvanced record(s.client);
    EXPECT_EQ(record.dtmfMode.Get(), "info");

    AdvancedLog log;
    forEachAdvancedMember(record, [&](auto& m, const char*) { m.AddListener(&log); });

    juce::ValueTree second("Mixara");
    juce::ValueTree adv(SIPADVANCED);
    // At least one bool, one int and one string change, while the other members keep their
    // defaults.
    adv.setProperty(autoReconnect, true, nullptr)
        .setProperty(receiveJitterBufferMax, 2500, nullptr)
        .setProperty(sipAccountTransport, "tls", nullptr)
        .setProperty(sipUnitName, "Studio B", nullptr);
    second.appendChild(adv, nullptr);
    // Delivers a complete second tree over the existing connection, as a console's answer would,
    // so the record has to rebind all its members to the new SIPADVANCED node.
    s.connection->deliver(fullSyncOf(second));

    std::vector<juce::String> expected;
    forEachAdvancedMember(record, [&](auto&, const char* name) { expected.push_back(name); });
    // The notifications need the message loop to run, so the test waits for the expected number
    // before comparing.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return log.log.size() >= expected.size(); }));
    auto heard = log.log;
    // Both lists are sorted because the order is not checked here. Duplicates survive sorting, so
    // a member told twice would still fail the comparison.
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected); // every member told once, whatever changed
    EXPECT_TRUE(record.autoReconnect.Get());
    EXPECT_EQ(record.receiveJitterBufferMax.Get(), 2500);
    EXPECT_EQ(record.sipAccountTransport.Get(), "tls");
    EXPECT_EQ(record.sipUnitName.Get(), "Studio B");
    // An absent property must fall back to the default; keeping "info" would show a setting of the
    // previous console.
    EXPECT_EQ(record.dtmfMode.Get(), ""); // the new console has none

    // The web password goes out as one signal text, also when repeated.
    record.sipWebPassword.SetNow("n3w");
    // Looks the node up again on each call, so it returns what the tree holds at that moment.
    const auto sent = [&] { return s.client.tree.getChildWithName(SIPADVANCED).getProperty(sipWebPassword); };
    ASSERT_TRUE(sent().isBinaryData());
    // The binary value wraps the text together with a flip mark.
    const auto [payload, flip] = DecodeSignalVar(sent());
    // Compared inside EXPECT_TRUE, so a failure does not print the decoded text.
    EXPECT_TRUE(payload.toString() == "n3w");
    record.sipWebPassword.SetNow("n3w");
    const auto [again, flipAgain] = DecodeSignalVar(sent());
    EXPECT_TRUE(again.toString() == "n3w");
    // The mark changes with each send. Without that the second value would equal the first, the
    // tree would drop it, and a repeated password would not go out.
    EXPECT_NE(flip, flipAgain);

    // The log is destroyed before the record, so it has to be taken off every member first.
    forEachAdvancedMember(record, [&](auto& m, const char*) { m.RemoveListener(&log); });
}
