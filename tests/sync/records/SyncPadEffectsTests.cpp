// The pads' voice-effect records and the array that finds them by pad number.
#include "sync/records/PadEffects.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"
#include "tools/FakeConsole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace synctest;
using namespace SyncIds;
using Fx = MxSyncEffects::EffectsParameters<false>;
using MxSyncTypes::PadEffects;

namespace {

// XML attributes arrive as texts, so the keys are set as vars afterwards:
// one EFFECTS_PARAMETERS child of PADEFFECTS per key (void: no effectsIdx).
juce::ValueTree fxTree(std::initializer_list<juce::var> keys,
                       const char* xml = "<Mixara><SYSTEM/><PADEFFECTS/></Mixara>")
{
    // A ValueTree is a counted handle to shared data, so nodes appended through parent also show
    // in the returned root. The xml must contain a PADEFFECTS child, otherwise parent is invalid
    // and there is nothing to append to.
    auto root = juce::ValueTree::fromXml(xml);
    auto parent = root.getChildWithName(PADEFFECTS);
    for (const auto& k : keys)
    {
        // The key keeps the type of its var: 3 stays an integer and juce::var("3") stays text. The
        // tests on non-integer keys depend on that difference.
        juce::ValueTree node(EFFECTS_PARAMETERS);
        if (!k.isVoid())
            node.setProperty(effectsIdx, k, nullptr);
        parent.appendChild(node, nullptr);
    }
    return root;
}

// Gives the first child of that type, or an invalid tree when there is none. It creates nothing,
// so a test can use it to see whether another call made the node.
juce::ValueTree padEffectsOf(const juce::ValueTree& root)
{
    return root.getChildWithName(PADEFFECTS);
}

// One float parameter: its property name, an accessor into a record, and the expected numbers.
// storedDefault is what the node holds and valueAtDefault what GetParameterValue makes of it, so a
// stored 0.5 for echoLowCut is expected to read as 140.
struct FloatRow
{
    juce::Identifier name;
    std::function<MxSyncEffects::LinearParameter&(Fx&)> member;
    float storedDefault, min, max, interval, valueAtDefault;
};

// The table of the pad effects' parameters, in the record's order.
std::vector<FloatRow> floatRows()
{
    using L = MxSyncEffects::LinearParameter&;
    // Each lambda states its return type because plain deduction would drop the reference and
    // yield a temporary copy. The rows from 0 to 1 read as stored, while the cut-off rows fit a
    // squared position: echoLowCut gives 20 + 0.25 * 480 = 140, and reverbLowCut 20 + 0.44375 *
    // 480 = 233.
    return {
        { reverbMix, [](Fx& f) -> L { return f.reverb.reverbMix; }, 0.5f, 0.0f, 1.0f, 0.01f, 0.5f },
        { reverbLowCut, [](Fx& f) -> L { return f.reverb.reverbLowCut; }, 0.6661456f, 20.0f, 500.0f, 0.01f, 233.0f },
        { reverbHighCut, [](Fx& f) -> L { return f.reverb.reverbHighCut; }, 0.33332455f, 1000.0f, 20000.0f, 0.01f,
          3111.0f },
        { reverbModel, [](Fx& f) -> L { return f.reverb.reverbModel; }, 0.6f, 0.0f, 1.0f, 0.01f, 0.6f },
        { echoLowCut, [](Fx& f) -> L { return f.echo.echoLowCut; }, 0.5f, 20.0f, 500.0f, 0.01f, 140.0f },
        { echoHighCut, [](Fx& f) -> L { return f.echo.echoHighCut; }, 0.5f, 1000.0f, 20000.0f, 0.01f, 5750.0f },
        { echoDelay, [](Fx& f) -> L { return f.echo.echoDelay; }, 0.165f, 0.0f, 1.0f, 0.01f, 0.165f },
        { echoMix, [](Fx& f) -> L { return f.echo.echoMix; }, 0.5f, 0.0f, 1.0f, 0.01f, 0.5f },
        { echoDecay, [](Fx& f) -> L { return f.echo.echoDecay; }, 0.5f, 0.0f, 1.0f, 0.01f, 0.5f },
        // Semitones as they stand: the linear map reads 7 as past the top.
        { pitchShiftSemitones, [](Fx& f) -> L { return f.pitchShift.pitchShiftSemitones; }, 7.0f, -12.0f, 12.0f, 0.01f,
          12.0f },
        { distortionIntensity, [](Fx& f) -> L { return f.distortion.distortionIntensity; }, 0.7f, 0.0f, 1.0f, 0.01f,
          0.7f },
        { robotMix, [](Fx& f) -> L { return f.robot.robotMix; }, 0.0f, 0.0f, 1.0f, 0.33333334f, 0.0f },
        { robotLevel, [](Fx& f) -> L { return f.robot.robotLevel; }, 0.0f, 0.0f, 1.0f, 0.01f, 0.0f },
    };
}

// The switches need no default column, since a missing one is expected to read false. The names
// here and in floatRows must stay distinct, because together they are counted as the properties of
// one node.
std::vector<std::pair<juce::Identifier, std::function<SyncProperty<bool>&(Fx&)>>> boolRows()
{
    using B = SyncProperty<bool>&;
    return {
        { reverbOn, [](Fx& f) -> B { return f.reverb.reverbOn; } },
        { echoOn, [](Fx& f) -> B { return f.echo.echoOn; } },
        { pitchShiftOn, [](Fx& f) -> B { return f.pitchShift.pitchShiftOn; } },
        { distortionOn, [](Fx& f) -> B { return f.distortion.distortionOn; } },
        { robotOn, [](Fx& f) -> B { return f.robot.robotOn; } },
        { voiceDisguiseOn, [](Fx& f) -> B { return f.voiceDisguise.voiceDisguiseOn; } },
    };
}

// Thirteen floats, six switches and effectsIdx itself. A property added to the record needs a row
// in one of the tables and a higher count here, or the checks on the number of properties fail.
constexpr int propertiesPerPad = 20;

// Every member of the record addresses node.
void expectBoundTo(Fx& fx, const juce::ValueTree& node, const juce::String& where)
{
    // ValueTree equality compares the shared object and not its contents, so a record bound to
    // another node with identical values still fails. That matters here, since most nodes hold the
    // same defaults.
    for (const auto& row : floatRows())
        EXPECT_EQ(row.member(fx).getNode(), node) << where << " " << row.name.toString();
    for (const auto& [name, member] : boolRows())
        EXPECT_EQ(member(fx).getNode(), node) << where << " " << name.toString();
    // The key is in neither table, so it is checked apart.
    EXPECT_EQ(fx.effectsIdx.getNode(), node) << where;
}

// A parameter's value and text stay within its range whatever is stored.
void expectSane(Fx& fx, const juce::String& where)
{
    for (const auto& row : floatRows())
    {
        auto& p = row.member(fx);
        // This is the value after the taper, in the parameter's own unit, so it is compared with
        // the row's min and max and not with 0 and 1.
        const float v = p.GetParameterValue();
        EXPECT_TRUE(std::isfinite(v)) << where << " " << row.name.toString();
        EXPECT_GE(v, row.min) << where << " " << row.name.toString();
        EXPECT_LE(v, row.max) << where << " " << row.name.toString();
        // The text is checked as well as the number, because a bad value that reaches the
        // formatter would print as nan or inf.
        const auto text = p.ToText();
        EXPECT_FALSE(text.containsIgnoreCase("nan") || text.containsIgnoreCase("inf")) << where << " " << text;
        // Get returns the stored number unclamped, for example 7 for the default pitch shift, and
        // ToNormalised has to bring it into 0 to 1. A NaN makes both comparisons below false, so
        // it fails too.
        const float n = p.ToNormalised(p.Get());
        EXPECT_TRUE(n >= 0.0f && n <= 1.0f) << where << " " << row.name.toString();
    }
}

} // namespace

// Building the array is what creates a missing PADEFFECTS node. Looking up a pad must not add
// children to it.
TEST(PadEffects, WithoutPadEffectsNodeOneIsCreatedAndLookupsAreEmpty)
{
    SyncedClient s(juce::ValueTree::fromXml("<Mixara><SYSTEM/></Mixara>"));
    PadEffects fx(s.client);
    // Taken after the array is built: before that the tree has no such node and the handle would
    // be invalid.
    const auto node = padEffectsOf(s.client.tree);
    ASSERT_TRUE(node.isValid());
    EXPECT_EQ(node.getNumChildren(), 0);
    EXPECT_EQ(fx.getNode(), node);
    // Negative and large numbers get the same null as a plain absent pad, with no error.
    for (int pad : { 0, 3, -1, 63 })
        EXPECT_EQ(fx.GetEffects(pad), nullptr) << pad;
    EXPECT_EQ(fx.size(), 0u);
    EXPECT_EQ(node.getNumChildren(), 0); // asking made nothing
}

TEST(PadEffects, RecordsByEffectsIdxWithEveryMemberOnTheOneNode)
{
    // A foreign child between them does not shift the records' nodes.
    SyncedClient s(fxTree({ 4, 0 }, "<Mixara><PADEFFECTS><SYSTEM/></PADEFFECTS></Mixara>"));
    // The children are now SYSTEM, 4 and 0, at positions 0, 1 and 2. The node for pad 3 is
    // appended before the array exists, so the array finds all three while it is being built.
    auto parent = padEffectsOf(s.client.tree);
    parent.appendChild(juce::ValueTree(EFFECTS_PARAMETERS).setProperty(effectsIdx, 3, nullptr), nullptr);
    PadEffects fx(s.client);
    ASSERT_EQ(fx.size(), 3u);
    // Each pair is a pad number and the position of its node among all children, SYSTEM included.
    // Pad number and position differ for pads 4 and 0, so mixing them up would show.
    for (const auto& [pad, child] : { std::pair { 4, 1 }, std::pair { 0, 2 }, std::pair { 3, 3 } })
    {
        const auto record = fx.GetEffects(pad);
        ASSERT_NE(record, nullptr) << pad;
        EXPECT_EQ(record->effectsIdx.Get(), pad);
        expectBoundTo(*record, parent.getChild(child), "pad " + juce::String(pad));
        EXPECT_EQ(record->path, (std::vector<juce::Identifier> { PADEFFECTS, EFFECTS_PARAMETERS }));
        // The record's index counts the EFFECTS_PARAMETERS children alone. Pad 4 sits at child 1
        // behind SYSTEM, so its index is 0; using that index as a child position would land on
        // SYSTEM.
        EXPECT_EQ(record->echo.index, child - 1);
        EXPECT_EQ(record->voiceDisguise.node, child - 1);
    }
    EXPECT_EQ(fx.GetEffects(1), nullptr);
}

TEST(PadEffects, KeysThatAreNotIntegersGetNoRecordUntilAnIntegerArrives)
{
    // The first two would become 3 if they were converted, which is why pad 3 is the one looked up
    // below. The void key leaves the property off altogether.
    for (const auto& key : { juce::var("3"), juce::var(3.0), juce::var() })
    {
        SCOPED_TRACE(key.toString());
        SyncedClient s(fxTree({ key }));
        PadEffects fx(s.client);
        EXPECT_EQ(fx.size(), 0u);
        EXPECT_EQ(fx.GetEffects(3), nullptr);
        auto child = padEffectsOf(s.client.tree).getChild(0);
        // A record fills missing values into its node, so a count of 1 shows that the key is still
        // the sole property and that no record touched this node.
        EXPECT_EQ(child.getNumProperties(), key.isVoid() ? 0 : 1); // no defaults for a node without a record

        // The node is already in the tree, so the array has to react to a changed property here
        // and not to a new child.
        child.setProperty(effectsIdx, 3, nullptr);
        const auto record = fx.GetEffects(3);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->echo.echoMix.getNode(), child);
        EXPECT_EQ(fx.size(), 1u);

        // So does a child that arrives with an integer key.
        juce::ValueTree later(EFFECTS_PARAMETERS);
        // The key is set before the node joins the tree, so the arrival alone must be enough to
        // make the record.
        later.setProperty(effectsIdx, 4, nullptr);
        juce::ValueTree(padEffectsOf(s.client.tree)).appendChild(later, nullptr);
        ASSERT_NE(fx.GetEffects(4), nullptr);
        EXPECT_EQ(fx.GetEffects(4)->echo.echoMix.getNode(), later);
    }
}

TEST(PadEffects, OfTwoNodesWithOnePadNumberTheFirstKeepsIt)
{
    // Both nodes are present when the array is built, so child order decides which of them gets
    // the record.
    SyncedClient s(fxTree({ 5, 5 }));
    PadEffects fx(s.client);
    EXPECT_EQ(fx.size(), 1u);
    const auto record = fx.GetEffects(5);
    ASSERT_NE(record, nullptr);
    expectBoundTo(*record, padEffectsOf(s.client.tree).getChild(0), "first");
    // One property means the key alone: no defaults were filled in, as they would be for a node
    // with a record.
    EXPECT_EQ(padEffectsOf(s.client.tree).getChild(1).getNumProperties(), 1); // the second is left alone
}

// A re-keyed node is the new pad's; the old number must not keep a record
// that edits another pad's settings.
TEST(PadEffects, ReKeyedNodeMovesToItsNewNumberAndAHeldRecordStaysOnIt)
{
    SyncedClient s(fxTree({ 3, 1 }));
    PadEffects fx(s.client);
    // The shared pointer keeps this record alive even if the array drops it on the new key.
    const auto held = fx.GetEffects(3);
    ASSERT_NE(held, nullptr);
    auto node = padEffectsOf(s.client.tree).getChild(0);
    node.setProperty(effectsIdx, 5, nullptr);
    EXPECT_EQ(fx.GetEffects(3), nullptr);
    const auto moved = fx.GetEffects(5);
    ASSERT_NE(moved, nullptr);
    expectBoundTo(*moved, node, "new number");
    // The held record follows its node and not its old number: it still reads the same node, and
    // its key now reads 5. It therefore edits pad 5, and pad 3 has no record left to edit.
    EXPECT_EQ(held->echo.echoMix.getNode(), node);
    EXPECT_EQ(held->effectsIdx.Get(), 5);
    EXPECT_NE(fx.GetEffects(1), nullptr);
    // Pads 5 and 1. The move must not leave an entry behind under 3, which would make this 3.
    EXPECT_EQ(fx.size(), 2u);
}

TEST(PadEffects, RemovedNodeTakesItsKeyAndAHeldRecordLivesOn)
{
    SyncedClient s(fxTree({ 1, 2 }));
    // Declared outside the inner block so that the record outlives the array that made it.
    std::shared_ptr<Fx> held;
    {
        PadEffects fx(s.client);
        held = fx.GetEffects(1);
        ASSERT_NE(held, nullptr);
        const auto other = fx.GetEffects(2);
        // Taking out child 0 moves pad 2's node from position 1 to position 0, so a record that
        // found its node by a stored position would now miss it.
        juce::ValueTree(padEffectsOf(s.client.tree)).removeChild(0, nullptr);
        EXPECT_EQ(fx.GetEffects(1), nullptr);
        // The very same object as before, so the removal did not rebuild the records of the other
        // pads.
        EXPECT_EQ(fx.GetEffects(2), other);
        EXPECT_EQ(fx.size(), 1u);
        EXPECT_EQ(other->echo.echoMix.getNode(), padEffectsOf(s.client.tree).getChild(0));
    }
    // Array gone, node gone: the record still reads and writes without harm.
    EXPECT_EQ(held->effectsIdx.Get(), 1);
    // The write goes to the removed node, which the record still keeps alive. Pad 2's node is now
    // at position 0, where pad 1's used to be, so a write by position would hit it.
    held->echo.echoMix.SetNow(0.25f);
    EXPECT_EQ(held->echo.echoMix.Get(), 0.25f);
    const auto remaining = padEffectsOf(s.client.tree);
    ASSERT_EQ(remaining.getNumChildren(), 1);
    EXPECT_EQ(static_cast<float>(remaining.getChild(0)[echoMix]), 0.5f); // pad 2's node untouched
}

TEST(PadEffects, MissingPropertiesReadTheTablesDefaultsRangesAndTexts)
{
    // The node starts with its key alone, so each value read below is a default.
    SyncedClient s(fxTree({ 6 }));
    PadEffects fx(s.client);
    const auto record = fx.GetEffects(6);
    ASSERT_NE(record, nullptr);
    const auto node = padEffectsOf(s.client.tree).getChild(0);
    for (const auto& row : floatRows())
    {
        SCOPED_TRACE(row.name.toString());
        auto& p = row.member(*record);
        // The raw stored number is compared exactly here, before the taper plays a part.
        EXPECT_EQ(p.Get(), row.storedDefault);
        EXPECT_EQ(p.min, row.min);
        EXPECT_EQ(p.max, row.max);
        EXPECT_EQ(p.interval, row.interval);
        // The half-unit margin absorbs rounding in the cut-off rows, where 0.6661456 is squared
        // and multiplied by 480. The pitch shift and the two echo cut-offs are compared exactly
        // after the loop.
        EXPECT_NEAR(p.GetParameterValue(), row.valueAtDefault, 0.5f);
        EXPECT_EQ(static_cast<float>(node[row.name]), row.storedDefault); // filled into the node
    }
    for (const auto& [name, member] : boolRows())
    {
        // False alone would also be the answer for a property that is absent, so its presence in
        // the node is checked as well.
        EXPECT_FALSE(member(*record).Get()) << name.toString();
        EXPECT_TRUE(node.hasProperty(name)) << name.toString();
    }
    EXPECT_EQ(node.getNumProperties(), propertiesPerPad);
    EXPECT_EQ(record->pitchShift.pitchShiftSemitones.Get(), 7.0f);
    // The stored 7 is clamped to 1 as a normalised position, and -12 + 1 * 24 gives 12.
    EXPECT_EQ(record->pitchShift.pitchShiftSemitones.GetParameterValue(), 12.0f);
    EXPECT_EQ(record->echo.echoLowCut.GetParameterValue(), 140.0f);
    // The text has one decimal and the unit directly behind it, without a space.
    EXPECT_EQ(record->echo.echoLowCut.ToText(), "140.0Hz");
    EXPECT_EQ(record->echo.echoHighCut.GetParameterValue(), 5750.0f);
    EXPECT_EQ(record->echo.echoHighCut.ToText(), "5750.0Hz");
    EXPECT_EQ(record->reverb.reverbLowCut.ToText(), "233.0Hz");
    EXPECT_EQ(record->reverb.reverbHighCut.ToText(), "3111.0Hz");
}

// The voice-effects popup's on-demand record: a new node with all its values.
TEST(PadEffects, AddMakesTheNodeWithItsTwentyValuesAtTheConsole)
{
    LinkedClient l(fxTree({ 0 }, "<Mixara><PADEFFECTS><SYSTEM/></PADEFFECTS></Mixara>"));
    std::shared_ptr<Fx> made;
    {
        PadEffects fx(l.client);
        // Pad 0's node holds its key alone, so building the array writes its missing values.
        // Draining here passes those on first and leaves the later drain with what Add causes.
        ASSERT_TRUE(drainProgram(*l.console).has_value());
        made = fx.Add(9);
        // A second Add for the same number must return the record that exists and not append
        // another node.
        EXPECT_EQ(fx.Add(9), made);
        EXPECT_EQ(fx.GetEffects(9), made);
        EXPECT_EQ(fx.size(), 2u);
    }
    // SYSTEM is child 0 and pad 0 is child 1, so the new node is child 2. It is looked up after
    // the array has gone, which shows that the node stays in the tree without it.
    const auto local = padEffectsOf(l.client.tree).getChild(2);
    expectBoundTo(*made, local, "made");
    ASSERT_TRUE(drainProgram(*l.console).has_value());
    const auto remote = padEffectsOf(l.console->tree).getChild(2);
    ASSERT_TRUE(remote.hasType(EFFECTS_PARAMETERS));
    EXPECT_EQ(remote.getNumProperties(), propertiesPerPad);
    // The type has to survive the trip as well as the number: a key that arrived as text or as a
    // double would get no record.
    EXPECT_TRUE(remote[effectsIdx].isInt());
    EXPECT_EQ(static_cast<int>(remote[effectsIdx]), 9);
    EXPECT_EQ(static_cast<float>(remote[echoDelay]), 0.165f);
    EXPECT_EQ(static_cast<float>(remote[pitchShiftSemitones]), 7.0f);
    EXPECT_EQ(l.console->refused, 0);
}

TEST(PadEffects, EchoMixEditThroughATemporaryArraysRecordReachesTheConsoleAsOneChange)
{
    LinkedClient l(hidsim::FakeConsole::makeConsoleTree(7));
    ASSERT_TRUE(drainProgram(*l.console).has_value());
    // The array is destroyed when the lambda returns, so from here on the record alone must keep
    // the path to the tree and the console working.
    const auto record = [&] {
        PadEffects fx(l.client);
        return fx.GetEffects(2);
    }();
    ASSERT_NE(record, nullptr);
    const auto nothing = drainProgram(*l.console);
    ASSERT_TRUE(nothing.has_value());
    EXPECT_TRUE(nothing->empty()); // every value was there: reading wrote nothing

    // Counts EFFECTS_PARAMETERS children only, so 2 means the third such node whatever else lies
    // between. The assertion below confirms that this node carries key 2.
    const auto remote = synctree::getChildOfTypeAtIndex(padEffectsOf(l.console->tree), EFFECTS_PARAMETERS, 2);
    ASSERT_EQ(static_cast<int>(remote[effectsIdx]), 2);
    // A deep copy is needed: a second handle would share the data and change along with remote,
    // and the comparison below would then prove nothing.
    const auto before = remote.createCopy();
    // The random tree may already hold 0.75, and writing an equal value would be no change to
    // send. Picking 0.5 in that case guarantees a real edit.
    const float next = static_cast<float>(remote[echoMix]) == 0.75f ? 0.5f : 0.75f;
    record->echo.echoMix.Set(next);
    const auto sent = drainProgram(*l.console);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->size(), 1u);
    EXPECT_EQ(l.console->refused, 0);
    EXPECT_EQ(static_cast<float>(remote[echoMix]), next);
    // One message could still carry the wrong property, so the other values of the node are
    // compared with the copy.
    for (int i = 0; i < remote.getNumProperties(); ++i)
    {
        const auto name = remote.getPropertyName(i);
        if (name != echoMix)
        {
            EXPECT_EQ(remote[name], before[name]) << name.toString();
        }
    }
    // The channels' own nodes at the root are not the pads'.
    EXPECT_EQ(l.console->tree.getChildWithName(EFFECTS_PARAMETERS)[echoMix],
              l.client.tree.getChildWithName(EFFECTS_PARAMETERS)[echoMix]);
}

TEST(PadEffects, TheFakesRandomTreeGivesEightSaneRecordsAndSendsNothing)
{
    // Several seeds give trees with different stored values, and each one is checked with its own
    // client.
    for (std::uint32_t seed : { 1u, 2u, 99u })
    {
        SCOPED_TRACE(seed);
        LinkedClient l(hidsim::FakeConsole::makeConsoleTree(seed));
        ASSERT_TRUE(drainProgram(*l.console).has_value());
        PadEffects fx(l.client);
        EXPECT_EQ(fx.size(), 8u); // the nine channel nodes at the root make none
        for (int pad = 0; pad < 8; ++pad)
        {
            const auto record = fx.GetEffects(pad);
            ASSERT_NE(record, nullptr) << pad;
            expectSane(*record, "pad " + juce::String(pad));
        }
        // The tree already holds all the values, so neither building the records nor reading them
        // has anything to fill in.
        const auto sent = drainProgram(*l.console);
        ASSERT_TRUE(sent.has_value());
        EXPECT_TRUE(sent->empty());
    }
}

// What a console may store in place of a number: read through the taper
// (a NaN as the default, the rest clamped), nothing written back.
TEST(PadEffects, StoredTextArraysNaNAndInfinityReadSafelyAndAreNotWrittenBack)
{
    struct Case
    {
        const char* name;
        juce::var stored;
        // the normalised value the taper reads, or NaN for the default
        float unit;
    };
    // An array var has no number to read. The expected position for it is 0, like that of plain
    // text.
    juce::Array<juce::var> array { 0.5, "x" };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Position 1 is the top of a row's range and 0 its bottom. For the pitch shift, huge must
    // therefore read as 12 and negative as -12.
    const Case cases[] = {
        { "text", juce::var("loud"), 0.0f },
        { "numeric text", juce::var("0.25"), 0.25f },
        { "array", juce::var(array), 0.0f },
        { "NaN", juce::var(std::numeric_limits<double>::quiet_NaN()), nan },
        { "inf", juce::var(std::numeric_limits<double>::infinity()), 1.0f },
        { "-inf", juce::var(-std::numeric_limits<double>::infinity()), 0.0f },
        { "huge", juce::var(1e300), 1.0f },
        { "negative", juce::var(-7), 0.0f },
        { "bytes", juce::var(juce::MemoryBlock("\x01\x02", 2)), 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The texts come from XML as a console file would hold them.
        auto tree = juce::ValueTree::fromXml("<Mixara><PADEFFECTS><EFFECTS_PARAMETERS echoOn=\"maybe\" robotOn=\"1\"/>"
                                             "</PADEFFECTS></Mixara>");
        auto node = padEffectsOf(tree).getChild(0);
        // Set as an integer after parsing, since a key from XML would be text and the node would
        // get no record.
        node.setProperty(effectsIdx, 0, nullptr);
        for (const auto& row : floatRows())
            node.setProperty(row.name, c.stored, nullptr);
        // The guard leaves the two switches from the XML as texts and gives the other four the
        // case's value. All twenty properties are then present, so no default needs to be written.
        for (const auto& [name, member] : boolRows())
            if (!node.hasProperty(name))
                node.setProperty(name, c.stored, nullptr);
        LinkedClient l(tree);
        ASSERT_TRUE(drainProgram(*l.console).has_value());
        PadEffects fx(l.client);
        const auto record = fx.GetEffects(0);
        ASSERT_NE(record, nullptr);
        expectSane(*record, c.name);
        for (const auto& row : floatRows())
        {
            auto& p = row.member(*record);
            // A stored NaN is expected to read as the default, limited to 1 because the pitch
            // shift's 7 lies past the top. In the other cases the position comes from the table.
            const float unit = std::isnan(c.unit) ? (row.storedDefault > 1.0f ? 1.0f : row.storedDefault) : c.unit;
            // Both sides pass through ToParameterValue, so the check holds for any taper. The
            // margin is a thousandth of the range, for example 0.48 for the low cuts and 19 for
            // the high cuts.
            EXPECT_NEAR(p.ToParameterValue(p.Get()), p.ToParameterValue(unit), 1e-3f * (row.max - row.min))
                << row.name.toString();
        }
        // The text "maybe" counts as false and "1" as true, in every case, whatever the other
        // properties hold.
        EXPECT_FALSE(record->echo.echoOn.Get());
        EXPECT_TRUE(record->robot.robotOn.Get());

        const auto sent = drainProgram(*l.console);
        ASSERT_TRUE(sent.has_value());
        EXPECT_TRUE(sent->empty());
        const auto remote = padEffectsOf(l.console->tree).getChild(0);
        EXPECT_EQ(remote.getNumProperties(), propertiesPerPad);
        // Reading "maybe" as false must not replace the stored text with a real false.
        EXPECT_EQ(remote[echoOn].toString(), "maybe");
    }
}

// Random nodes, keys of every kind and edits to them: the array and its
// records stay consistent and every value sane (run under ASan as well).
TEST(PadEffects, TenThousandRandomNodesAndEditsKeepTheArrayConsistent)
{
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    juce::Random r(57);
    const auto randomVar = [&r]() -> juce::var {
        switch (r.nextInt(10))
        {
            // Gives -4 to 19, so negative keys occur too. As a parameter value, nearly all of
            // these lie outside 0 to 1.
            case 0: return juce::var(r.nextInt(24) - 4);
            case 1: return juce::var(r.nextDouble() * 3.0 - 1.0);
            case 2: return juce::var(std::numeric_limits<double>::quiet_NaN());
            // Both are finite as doubles but far beyond the range of a float, so narrowing them
            // unchecked would not give a usable number.
            case 3: return juce::var(r.nextBool() ? 1e308 : -1e308);
            case 4: return juce::var(juce::String::toHexString(r.nextInt()));
            case 5: return juce::var(juce::Array<juce::var> { r.nextInt(), "x" });
            case 6: return juce::var(juce::MemoryBlock(static_cast<size_t>(r.nextInt(4))));
            case 7: return juce::var(r.nextBool());
            case 8: return juce::var(static_cast<juce::int64>(r.nextInt64()));
            default: return juce::var();
        }
    };
    std::vector<juce::Identifier> names;
    for (const auto& row : floatRows())
        names.push_back(row.name);
    for (const auto& row : boolRows())
        names.push_back(row.first);

    constexpr int trees = 100, nodesPerTree = 100;
    int records = 0;
    for (int t = 0; t < trees; ++t)
    {
        auto tree = fxTree({});
        auto parent = padEffectsOf(tree);
        for (int i = 0; i < nodesPerTree; ++i)
        {
            juce::ValueTree node(r.nextInt(10) == 0 ? juce::Identifier(SYSTEM) : juce::Identifier(EFFECTS_PARAMETERS));
            // Three keys in four are integers from 0 to 39. With about 90 nodes of the type in
            // each tree, repeated pad numbers are common and not a rare case.
            node.setProperty(effectsIdx, r.nextInt(4) == 0 ? randomVar() : juce::var(r.nextInt(40)), nullptr);
            // About half the names are left out of each node, which mixes filled-in defaults with
            // stored garbage in the same record.
            for (const auto& name : names)
                if (r.nextBool())
                    node.setProperty(name, randomVar(), nullptr);
            if (r.nextInt(20) == 0) // a nested node of the type is no pad's
                node.appendChild(juce::ValueTree(EFFECTS_PARAMETERS).setProperty(effectsIdx, r.nextInt(40), nullptr),
                                 nullptr);
            parent.appendChild(node, nullptr);
        }
        SyncedClient s(tree);
        PadEffects fx(s.client);
        auto local = padEffectsOf(s.client.tree);
        // The edits run while the array is listening, so it must follow each one as it happens.
        // They work on the client's own tree, not on the one built above.
        for (int edit = 0; edit < 20 && local.getNumChildren() > 0; ++edit)
        {
            auto victim = local.getChild(r.nextInt(local.getNumChildren()));
            switch (r.nextInt(3))
            {
                // The new key may be of any kind or void, so a node can gain a record, lose it, or
                // move to a number that is already taken.
                case 0: victim.setProperty(effectsIdx, randomVar(), nullptr); break;
                case 1: local.removeChild(victim, nullptr); break;
                default:
                    local.appendChild(juce::ValueTree(EFFECTS_PARAMETERS).setProperty(effectsIdx, randomVar(), nullptr),
                                      nullptr);
            }
        }
        // What must hold after any series of edits: no null entry, each record's key equal to the
        // number it is filed under, and its node still a direct child of PADEFFECTS.
        for (const auto& [key, record] : fx.getElements())
        {
            const juce::String where = "tree " + juce::String(t) + " pad " + juce::String(key);
            ASSERT_NE(record, nullptr) << where;
            EXPECT_EQ(record->effectsIdx.Get(), key) << where;
            // A removed node has no parent, so this catches a record that the array kept after its
            // node had gone.
            EXPECT_EQ(record->effectsIdx.getNode().getParent(), local) << where;
            expectSane(*record, where);
            ++records;
        }
        // Stops after the first tree with a failure, so one fault does not repeat its messages for
        // all the remaining trees.
        if (testing::Test::HasFailure())
            break;
    }
    // Guards against passing on empty arrays: at least 1001 records must have been checked over
    // the 100 trees.
    EXPECT_GT(records, trees * 10);
}

TEST(PadEffects, AFullSyncRebuildsTheArrayAndHeldRecordsKeepTheirOldNodes)
{
    SyncedClient s(fxTree({ 0, 1 }));
    PadEffects fx(s.client);
    const auto held = fx.GetEffects(1);
    ASSERT_NE(held, nullptr);
    // Pad 0 disappears, 7 is new and 1 stays. Pad 1 gets a value other than the default, so that
    // the old and new node can be told apart by reading.
    auto next = fxTree({ 7, 1 });
    padEffectsOf(next).getChild(1).setProperty(echoMix, 0.125, nullptr);
    s.connection->deliver(fullSyncOf(next));
    // The new tree takes effect through the message loop, so the test waits for a pad that only
    // the new tree has before it looks at the rest.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return fx.GetEffects(7) != nullptr; }));
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(fx.GetEffects(0), nullptr);
    const auto fresh = fx.GetEffects(1);
    ASSERT_NE(fresh, nullptr);
    // Pad 1 is in both trees, yet its record is a new object: the sync replaces records and does
    // not rebind them.
    EXPECT_NE(fresh, held);
    EXPECT_EQ(fresh->echo.echoMix.Get(), 0.125f);
    EXPECT_EQ(held->echo.echoMix.Get(), 0.5f); // not the new tree's value
    // The held record's node belongs to the replaced tree, so edits through it cannot reach the
    // current one.
    EXPECT_NE(held->echo.echoMix.getNode().getRoot(), s.client.tree);
}

TEST(PadEffects, BeforeTheFirstTreeTheArrayIsEmptyAndAMadeRecordIsUnbound)
{
    SyncMultiClient client;
    PadEffects fx(client);
    EXPECT_EQ(fx.size(), 0u);
    EXPECT_EQ(fx.GetEffects(0), nullptr);
    // Without a tree there is no node to append, but Add still returns a record, so callers get no
    // null in this state.
    const auto made = fx.Add(3);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->effectsIdx.isBound());
    EXPECT_FALSE(made->robot.robotMix.isBound());
    // The number and the defaults live in the record itself here, as there is no node to read them
    // from.
    EXPECT_EQ(made->effectsIdx.Get(), 3);
    EXPECT_EQ(made->distortion.distortionIntensity.Get(), 0.7f);
    made->echo.echoMix.SetNow(0.9f); // writes nowhere, breaks nothing
    EXPECT_EQ(fx.getNode().getNumChildren(), 0);
}

// The one-record lookup the pages use finds the node the array would, for
// every shape of tree the array handles, and adds no node on the way.
TEST(PadEffects, TheOneRecordLookupFindsTheArraysNodeAndAddsNoNode)
{
    struct Case
    {
        const char* name;
        juce::ValueTree tree;
    };
    // The same shape as in the test of several pads above: SYSTEM first, then keys 4, 0 and 3.
    auto foreign = fxTree({ 4, 0 }, "<Mixara><PADEFFECTS><SYSTEM/></PADEFFECTS></Mixara>");
    padEffectsOf(foreign).appendChild(juce::ValueTree(EFFECTS_PARAMETERS).setProperty(effectsIdx, 3, nullptr), nullptr);
    // In the third tree the first three keys are text, a double and void, so pad 3 must be found
    // at the fourth child and not at the first or second.
    const Case cases[] = { { "a foreign child between", foreign },
                           { "one number twice", fxTree({ 5, 5, 2 }) },
                           { "keys that are no integers", fxTree({ juce::var("3"), juce::var(3.0), juce::var(), 3 }) },
                           { "no nodes", fxTree({}) } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SyncedClient s(c.tree);
        const int nodes = padEffectsOf(s.client.tree).getNumChildren();
        // The range covers each key used above, the gaps between them and a negative number, so
        // agreement on null is tested as well as agreement on a node.
        for (int pad = -1; pad < 7; ++pad)
        {
            const auto alone = PadEffects::FindEffects(s.client, pad);
            // The temporary array is gone after this statement, while the returned shared pointer
            // keeps its record for the comparison.
            const auto fromArray = PadEffects(s.client).GetEffects(pad);
            // Either both find a record or neither does. An assertion, because fromArray is
            // dereferenced below once alone is known to be set.
            ASSERT_EQ(alone == nullptr, fromArray == nullptr) << pad;
            if (alone != nullptr)
                expectBoundTo(*alone, fromArray->effectsIdx.getNode(), "pad " + juce::String(pad));
        }
        EXPECT_EQ(padEffectsOf(s.client.tree).getNumChildren(), nodes) << "a lookup adds no node";
    }
    SyncedClient bare(juce::ValueTree::fromXml("<Mixara><SYSTEM/></Mixara>"));
    // Unlike building the array, the lookup must not create the missing PADEFFECTS node.
    EXPECT_EQ(PadEffects::FindEffects(bare.client, 0), nullptr);
    EXPECT_FALSE(padEffectsOf(bare.client.tree).isValid()) << "no node made for a lookup";
    SyncMultiClient noTree;
    EXPECT_EQ(PadEffects::FindEffects(noTree, 0), nullptr);
}

TEST(PadEffects, ARecordLookedUpAloneKeepsItsOldNodeAcrossAFullSync)
{
    SyncedClient s(fxTree({ 0, 1 }));
    // No array exists in this test, so nothing but the record itself holds on to the old node.
    const auto held = PadEffects::FindEffects(s.client, 1);
    ASSERT_NE(held, nullptr);
    auto next = fxTree({ 7, 1 });
    padEffectsOf(next).getChild(1).setProperty(echoMix, 0.125, nullptr);
    s.connection->deliver(fullSyncOf(next));
    // The lookup is repeated on each poll and reads the client's current tree, so it starts to
    // find pad 7 once the sync has been applied.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return PadEffects::FindEffects(s.client, 7) != nullptr; }));
    ASSERT_TRUE(testing_support::pumpPosted());
    // A new lookup for the same number gives the new tree's value, while the record held from
    // before still reads its old node.
    EXPECT_EQ(PadEffects::FindEffects(s.client, 1)->echo.echoMix.Get(), 0.125f);
    EXPECT_EQ(held->echo.echoMix.Get(), 0.5f); // not the new tree's value
    EXPECT_NE(held->echo.echoMix.getNode().getRoot(), s.client.tree);
}
