// Channel presets on a console played by JUCE's own synchroniser: what
// applying or resetting from a preset writes into CHANNEL (values, order,
// the microphone group), what a save reads back, the generated names and
// indices, checked slots and the rule for typed names.
#include "ui/console/processing/tab/ChannelPresetOps.h"

#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"
#include "tests/ui/console/processing/tab/PresetTrees.h"
#include "tools/FakeConsole.h"

#include <gtest/gtest.h>

#include <cmath>

namespace channel_preset_tests {

using namespace SyncIds;
using ChannelPresetOps::Preset;
using processing_test::nodeOf;

// Presets 0 to 4 under FXPRESETS, named "P<i>"; channel 2 on source 2,
// whose microphone is a condenser (type 3).
juce::ValueTree consoleTree(int presets = 5)
{
    auto t = processing_test::channelTwoOnACondenser();
    nodeOf(t, CHANNEL, 2).setProperty(channelInputSource, 2, nullptr);
    processing_test::putPresets(t, presets);
    return t;
}

// The CHANNEL properties the console hears changed, in order.
struct ChangeOrder : juce::ValueTree::Listener
{
    // JUCE keeps listeners per ValueTree handle, not per shared node, so the handle is moved into
    // the member first and the listener is added to that member. Registered on the parameter, it
    // would be lost when the constructor returns.
    explicit ChangeOrder(juce::ValueTree t) : tree(std::move(t)) { tree.addListener(this); }
    ~ChangeOrder() override { tree.removeListener(this); }
    void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& name) override
    {
        // The listener sits on the root and hears changes of every descendant. The filter keeps
        // CHANNEL nodes of whatever index, so changes to another channel would be listed too.
        // ValueTree reports a property only when its value really changes, so a write of the value
        // already held leaves no name.
        if (node.hasType(CHANNEL))
            names.add(name.toString());
    }
    juce::ValueTree tree;
    juce::StringArray names;
};

// Tests write through the client's records and read the result in the console's own tree. The
// order is start, write, settle, read: until settle has run, the console tree may still hold the
// old values.
class ChannelPresets : public ::testing::Test
{
protected:
    // A method called by each test rather than SetUp, because the number of stored presets varies:
    // the naming test needs an empty list, the others five presets.
    void start(int presets = 5)
    {
        link = std::make_unique<synctest::LinkedClient>(consoleTree(presets));
        channel = std::make_unique<MxSyncTypes::Channel>(link->client, 2);
        list = std::make_unique<MxSyncTypes::FxPresets>(link->client);
        settle();
    }
    void TearDown() override
    {
        // The list and the channel are built on link->client, so they have to go before the link
        // that owns it.
        list.reset();
        channel.reset();
        link.reset();
    }
    // An empty result from drainProgram means the exchange never came to rest, which fails the
    // test here instead of in a later comparison.
    void settle() { EXPECT_TRUE(synctest::drainProgram(*link->console).has_value()) << "the program kept sending"; }
    juce::ValueTree consoleChannel(int c = 2) { return nodeOf(link->console->tree, CHANNEL, c); }
    // The tree holds floating point values as double, so they are narrowed before being compared
    // with float expectations. A property that is absent reads as 0, so an expected 0 does not
    // prove that the property was written.
    float stored(const juce::Identifier& name, int c = 2) { return static_cast<float>(consoleChannel(c)[name]); }

    std::unique_ptr<synctest::LinkedClient> link;
    std::unique_ptr<MxSyncTypes::Channel> channel;
    std::unique_ptr<MxSyncTypes::FxPresets> list;
};

// Macros 0.5 in the first set, 0.9 in the second, advanced off; the
// macro-driven slots hold 0.01, which basic mode must not use.
Preset basicPreset(float d = 0.5f, float s = 0.5f, float p = 0.5f)
{
    Preset preset;
    preset.values[0] = d;
    preset.values[1] = s;
    preset.values[2] = p;
    // The second set differs from the first, so a value computed from the wrong set shows up in
    // the result.
    for (size_t slot : { 3, 4, 5 })
        preset.values[slot] = 0.9f;
    // Slots hold either a bool or a float, and slot 6, the advanced switch, has to be the bool.
    preset.values[6] = false;
    for (size_t slot : { 36, 40, 44, 11, 9, 13, 17, 20, 26, 30 })
        preset.values[slot] = 0.01f;
    return preset;
}

TEST_F(ChannelPresets, BasicModeComputesTheTenParametersFromTheMacrosInSinglePrecision)
{
    start();
    channel->channelInputSource.SetNow(InputSourceType { 7 }); // set A
    settle();
    // The third argument chooses the macro set directly: false takes slots 0 to 2, true slots 3 to
    // 5. Here all three macros are therefore 0.5.
    ChannelPresetOps::writeToChannel(*channel, basicPreset(), false, 4, ChannelPresetOps::Kind::apply);
    settle();
    struct Case
    {
        const juce::Identifier& name;
        float value;
    };
    for (const auto& c : std::initializer_list<Case> {
             { eqLowGain, 0.5625f },
             { eqHighGain, 0.5625f },
             { eqMidGain, 0.46875f },
             { zarnexDWDrive, 0.44999999f },
             { zarnexAGMix, 0.44999999f },
             { compressorThreshold, 0.63333333f },
             { compressorGain, 0.16666667f },
             { deesserThreshold, 0.54166663f },
             { noiseGateThreshold, 0.33333331f },
             { noiseGateRange, 0.25495097f },
             { channelDepth, 0.5f },
             { channelSparkle, 0.5f },
             { channelPunch, 0.5f },
         })
        EXPECT_EQ(stored(c.name), c.value) << c.name.toString();
    EXPECT_EQ(int(consoleChannel()[channelCurrentFxPreset]), 4);
    EXPECT_FALSE(bool(consoleChannel()[channelAdvancedProcessing]));
}

TEST_F(ChannelPresets, PunchAtItsEndsGivesTheGateRangeAndThreshold)
{
    start();
    channel->channelInputSource.SetNow(InputSourceType { 7 });
    struct Case
    {
        float punch, range, threshold;
    };
    // With the 0.5 case of the test above, these ends show the two curves. The compressor
    // threshold is linear: halfway between 0.7666667 and 0.5 lies 0.6333333. The gate range
    // follows the square root of punch: 0.3605551 times the root of 0.5 is 0.2549510, where a
    // straight line would give 0.18.
    for (const auto& c : { Case { 0.0f, 0.0f, 0.76666665f }, Case { 1.0f, 0.3605551f, 0.5f } })
    {
        ChannelPresetOps::writeToChannel(*channel, basicPreset(0.5f, 0.5f, c.punch), false, 3,
                                         ChannelPresetOps::Kind::apply);
        settle();
        EXPECT_FLOAT_EQ(stored(noiseGateRange), c.range) << c.punch;
        EXPECT_FLOAT_EQ(stored(compressorThreshold), c.threshold) << c.punch;
    }
}

TEST_F(ChannelPresets, WritesGoAdvancedFirstThenTheMacroDrivenThenTheRestThenTheMacrosAndTheIndex)
{
    start();
    auto preset = basicPreset();
    preset.values[6] = true;
    preset.values[36] = 0.25f;
    preset.values[8] = 0.125f;
    channel->channelInputSource.SetNow(InputSourceType { 7 });
    settle();
    // Attached only after the source change has settled, so the first name heard belongs to the
    // preset.
    ChangeOrder order(link->console->tree);
    ChannelPresetOps::writeToChannel(*channel, preset, false, 4, ChannelPresetOps::Kind::apply);
    settle();
    ASSERT_GE(order.names.size(), 2);
    EXPECT_EQ(order.names[0], "channelAdvancedProcessing");
    // A lower position means heard earlier; indexOf gives -1 for a name that was not heard.
    const auto at = [&](const char* n) { return order.names.indexOf(n); };
    // The macro-driven ones in their order, ahead of the others.
    EXPECT_LT(at("eqLowGain"), at("zarnexAGTune"));
    EXPECT_LT(at("eqLowGain"), at("eqMidGain"));
    EXPECT_LT(at("eqHighGain"), at("zarnexDWDrive"));
    EXPECT_LT(at("noiseGateRange"), at("zarnexAGTune"));
    EXPECT_LT(at("channelPanR"), at("channelDepth"));
    EXPECT_LT(at("channelDepth"), at("channelSparkle"));
    EXPECT_LT(at("channelPunch"), at("channelCurrentFxPreset"));
    // With the index last, whoever reacts to it on the console finds the preset's values already
    // in place.
    EXPECT_EQ(order.names[order.names.size() - 1], "channelCurrentFxPreset");
    // In basic mode the same macros would give 0.5625 here, as the first test shows.
    EXPECT_EQ(stored(eqLowGain), 0.25f) << "advanced mode takes the slot";
    EXPECT_EQ(stored(zarnexAGTune), 0.125f);
    EXPECT_TRUE(bool(consoleChannel()[channelAdvancedProcessing]));
}

TEST_F(ChannelPresets, TheMicrophoneGroupPicksTheMacroSet)
{
    struct Case
    {
        int source, type;
        bool second;
    };
    // Neither number decides alone. On source 2 the types 3, 5, 7, 8 and 11 take the second set,
    // while type 3 on source 7, 11, 18 or -1 takes the first.
    const Case cases[] = {
        { 2, 3, true },  { 7, 3, false }, { 2, 0, false },  { 2, 1, false },  { 2, 2, false },  { 2, 4, false },
        { 2, 6, false }, { 2, 9, false }, { 2, 10, false }, { 2, 5, true },   { 2, 7, true },   { 2, 8, true },
        { 2, 11, true }, { 0, -1, true }, { 6, 3, true },   { 11, 3, false }, { 18, 3, false }, { -1, 3, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelPresetOps::usesSecondSet(InputSourceType { c.source }, InputComboType { c.type }), c.second)
            << c.source << " " << c.type;

    start();
    // A linked pair reads its own INPUTSOURCE, not the channel's number.
    for (int pair : { 4, 5, 6 })
    {
        // Only source 5 gets type 3. The channel under test is number 2, and source 2 is a
        // condenser, so a lookup by channel number would answer true for all three sources.
        nodeOf(link->console->tree, INPUTSOURCE, pair).setProperty(inputMicrophoneType, pair == 5 ? 3 : 2, nullptr);
        channel->channelInputSource.SetNow(InputSourceType { pair });
        // Carries both changes across: the microphone type from the console to the client, where
        // usesSecondSet reads it, and the new source the other way.
        settle();
        EXPECT_EQ(ChannelPresetOps::usesSecondSet(link->client, *channel), pair == 5) << pair;
    }
    // Source 2 with its condenser: slots 3 to 5 reach the channel.
    channel->channelInputSource.SetNow(InputSourceType { 2 });
    settle();
    ASSERT_TRUE(ChannelPresetOps::usesSecondSet(link->client, *channel));
    ChannelPresetOps::writeToChannel(*channel, basicPreset(), true, 3, ChannelPresetOps::Kind::apply);
    settle();
    EXPECT_FLOAT_EQ(stored(channelDepth), 0.9f);
    EXPECT_FLOAT_EQ(stored(zarnexAGMix), 0.9f * 0.9f);
}

TEST_F(ChannelPresets, ResetTurnsBypassOffTakesPresetOneAndKeepsTheHighPassSwitches)
{
    start();
    channel->channelBypassProcessing.SetNow(true);
    const bool lower = channel->effects.hpf.hpfLowerOn.Get(), higher = channel->effects.hpf.hpfHigherOn.Get();
    // Only the lower switch is flipped, so the reset has to leave one switch changed and the other
    // as it was.
    channel->effects.hpf.hpfLowerOn.SetNow(!lower);
    settle();
    ChannelPresetOps::writeToChannel(*channel, basicPreset(0.2f, 0.3f, 0.4f), false, 1, ChannelPresetOps::Kind::reset);
    settle();
    EXPECT_FALSE(bool(consoleChannel()[channelBypassProcessing]));
    EXPECT_EQ(int(consoleChannel()[channelCurrentFxPreset]), 1);
    EXPECT_EQ(bool(consoleChannel()[hpfLowerOn]), !lower);
    EXPECT_EQ(bool(consoleChannel()[hpfHigherOn]), higher);
    // A save right after stores the macros in both sets.
    const auto saved = ChannelPresetOps::fromChannel(*channel);
    // A channel has one set of macros but a preset has two, so fromChannel writes the same three
    // values twice. The 0.9 of the applied preset's second set does not come back.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(saved.values[i], saved.values[i + 3]) << i;
        EXPECT_FLOAT_EQ(std::get<float>(saved.values[i]), 0.2f + 0.1f * float(i));
    }
}

TEST_F(ChannelPresets, SlotsOutsideZeroToOneOrNotNumbersNeverReachTheChannel)
{
    start();
    channel->channelInputSource.SetNow(InputSourceType { 7 });
    settle();
    for (const char* item : { "nan", "inf", "-inf", "2", "-1", "1e40" })
    {
        juce::StringArray pieces { "Bad" };
        for (size_t slot = 0; slot < Preset::numValues; ++slot)
            pieces.add(slot == 6 ? "1" : item); // advanced: every slot taken as stored
        // The text form is the name and then the slots, joined by "|". 1e40 is finite as a double
        // but overflows a float, so it tests another path than "inf".
        const auto preset = Preset::fromTreeText(pieces.joinIntoString("|"));
        ChannelPresetOps::writeToChannel(*channel, preset, false, 3, ChannelPresetOps::Kind::reset);
        settle();
        for (int i = 0; i < consoleChannel().getNumProperties(); ++i)
        {
            // The reference stays valid after the temporary handle is gone, because the console's
            // tree keeps the node alive.
            const auto& v = consoleChannel()[consoleChannel().getPropertyName(i)];
            // Switches and whole numbers are stored as other types and are not bound to 0 to 1.
            if (!v.isDouble())
                continue;
            const double d = double(v);
            EXPECT_TRUE(std::isfinite(d) && d >= 0.0 && d <= 1.0)
                << item << " " << consoleChannel().getPropertyName(i).toString() << " " << d;
        }
    }
}

TEST_F(ChannelPresets, NewNamesAndIndicesSkipWhatIsStored)
{
    start(0);
    EXPECT_EQ(ChannelPresetOps::nextName(*list, "Custom"), "Custom");
    EXPECT_EQ(ChannelPresetOps::nextIndex(*list), 0);
    struct Case
    {
        std::vector<std::pair<int, const char*>> stored;
        const char* name;
        int index;
    };
    // The bare name is taken when free, even if "Custom1" exists, and case counts: "custom" does
    // not block "Custom". The index is the highest one plus one, so gaps stay open: 5, 0 and 2
    // give 6, not 1.
    const Case cases[] = {
        { { { 0, "Custom" }, { 1, "Custom1" } }, "Custom2", 2 },
        { { { 0, "Custom1" } }, "Custom", 1 },
        { { { 0, "custom" } }, "Custom", 1 },
        { { { 5, "Custom2" }, { 0, "Custom" }, { 2, "Custom1" } }, "Custom3", 6 },
    };
    for (const auto& c : cases)
    {
        // Iterates over a copy, since Remove changes the container being walked.
        for (const auto& [key, preset] : std::vector(list->getElements().begin(), list->getElements().end()))
            list->Remove(key);
        for (const auto& [index, name] : c.stored)
        {
            Preset p;
            p.name = name;
            list->Add(index)->fxPresetContents.SetNow(p);
        }
        // No settle is needed, as both functions read the client's own list.
        EXPECT_EQ(ChannelPresetOps::nextName(*list, "Custom"), c.name);
        EXPECT_EQ(ChannelPresetOps::nextIndex(*list), c.index);
    }
}

TEST_F(ChannelPresets, ASaveStoresTheChannelUnderTheNextIndexAsTheConsoleReadsIt)
{
    start();
    channel->channelDepth.SetNow(0.25f);
    channel->channelAdvancedProcessing.SetNow(true);
    settle();
    const auto made = ChannelPresetOps::saveAsNew(*list, *channel, "Custom");
    ASSERT_NE(made, nullptr);
    settle();
    auto node = link->console->tree.getChildWithName(FXPRESETS).getChildWithProperty(fxPresetIdx, 5);
    ASSERT_TRUE(node.isValid());
    const auto back = Preset::fromTreeText(node[fxPresetContents].toString());
    EXPECT_EQ(back.name, "Custom");
    // The text form keeps six significant digits.
    const auto now = ChannelPresetOps::fromChannel(*channel);
    for (size_t slot = 0; slot < Preset::numValues; ++slot)
    {
        // The kinds must match first, or std::get below would throw. Six digits are off by at most
        // 5e-6 of the value, within the 1e-5 allowed.
        ASSERT_EQ(back.values[slot].index(), now.values[slot].index()) << slot;
        if (std::holds_alternative<bool>(now.values[slot]))
            EXPECT_EQ(back.values[slot], now.values[slot]) << slot;
        else
            EXPECT_NEAR(std::get<float>(back.values[slot]), std::get<float>(now.values[slot]),
                        1e-5 * std::max(1.0f, std::abs(std::get<float>(now.values[slot]))))
                << slot;
    }
    // The depth set on the channel is also in slot 3, the second set's first macro.
    EXPECT_FLOAT_EQ(std::get<float>(back.values[3]), 0.25f);
    EXPECT_TRUE(std::get<bool>(back.values[6]));
}

TEST(ChannelPresetNames, TypedNamesTheConsoleCannotKeepOrAPageCannotShowAreRefused)
{
    struct Case
    {
        juce::String typed;
        bool accepted;
        juce::String filtered;
    };
    // filterTyped removes characters but does not shorten: 300 letters come back whole and are
    // refused by acceptableName for their length. An empty name is accepted.
    const Case cases[] = {
        { "Warm voice", true, "Warm voice" },
        { "", true, "" },
        { "A|B", false, "AB" },
        { "A\tB", false, "AB" },
        { "A\nB", false, "AB" },
        { "A\r\nB", false, "AB" },
        { "A" + juce::String::charToString(0x202E) + "B", false, "AB" }, // right-to-left override
        { juce::String::fromUTF8("Caf\xc3\xa9"), true, juce::String::fromUTF8("Caf\xc3\xa9") },
        { juce::String::repeatedString("x", 32), true, juce::String::repeatedString("x", 32) },
        { juce::String::repeatedString("x", 300), false, juce::String::repeatedString("x", 300) },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ChannelPresetOps::acceptableName(c.typed), c.accepted) << c.typed;
        EXPECT_EQ(ChannelPresetOps::filterTyped(c.typed), c.filtered) << c.typed;
    }
}

} // namespace channel_preset_tests
