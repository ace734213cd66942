// Arrays, console records and the record text forms.
#include "sync/records/ConsoleRecords.h"
#include "tests/sync/SyncTestSupport.h"

#include "tests/support/MessagePump.h"
#include "tests/support/SpawnedTool.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <clocale>
#include <cstdlib>
#include <random>

using namespace synctest;
using namespace SyncIds;

namespace {

// The keys are juce::var so that a test can also pass strings, 64-bit integers or doubles as keys.
// Children keep the order of the list, so getChild(n) is the node of the nth key; the same key may
// occur twice.
juce::ValueTree presetTree(std::initializer_list<juce::var> keys)
{
    juce::ValueTree root("Mixara");
    juce::ValueTree presets(FXPRESETS);
    for (const auto& k : keys)
        presets.appendChild(juce::ValueTree(FXPRESET).setProperty(fxPresetIdx, k, nullptr), nullptr);
    root.appendChild(presets, nullptr);
    return root;
}

// Both kinds of callback append to one vector, so a test can compare their order as well as their
// content. elementRemoved reads the key through the element, which therefore must still be
// readable while it is being announced.
struct ArrayLog : SyncArray::Indexed<MxSyncTypes::FxPreset>::Listener
{
    using A = SyncArray::Indexed<MxSyncTypes::FxPreset>;
    void elementAdded(A*, MxSyncTypes::FxPreset* e) override { log.push_back("added " + juce::String(e->fxPresetIdx.Get())); }
    void elementRemoved(A* a, MxSyncTypes::FxPreset* e) override
    {
        log.push_back("removed " + juce::String(e->fxPresetIdx.Get()));
        juce::ignoreUnused(a);
    }
    void changed(A* a) override { log.push_back("changed " + juce::String(static_cast<int>(a->size()))); }
    std::vector<juce::String> log;
};

// Starts with a bar because piece 0 is the name, which is empty by default; the 52 values follow
// as pieces 1 to 52.
const char* const defaultPresetText =
    "|0.75|0.8|0.7|0.7|0.75|0.7|0|1|0.811844|0.55|0.345033|0.55|1|0.666667|0.408248|0.422549|0.38903|0.222222|1|0.755929|"
    "0.666667|0.471405|0.422549|0.38903|0|1|0.25|0.61928|0|0.375804|0.3|0.2|1|1|0.666667|0.020202|0.5|1|0.333333|0.040404|"
    "0.5|1|0.894427|0.020202|0.5|1|0.527046|0.333333|1|0.5|0|1";

} // namespace

TEST(SyncArrayIndexed, DuplicateKeysAndRemoval)
{
    // Key 3 sits on children 0 and 2, but the array holds one element per key, so its size is 2
    // and the element is bound to the first of the two nodes.
    SyncedClient s(presetTree({ 3, 7, 3 }));
    MxSyncTypes::FxPresets presets(s.client);
    ArrayLog log;
    presets.addListener(&log);
    EXPECT_EQ(presets.size(), 2u);
    ASSERT_NE(presets.GetEntry(3), nullptr);
    EXPECT_EQ(presets.GetEntry(3)->fxPresetIdx.getNode(), presets.getNode().getChild(0));

    // Removing the second node of key 3 removes the element of key 3; changed comes after it left.
    struct Probe : ArrayLog
    {
        void changed(A* a) override { stillThere = a->GetEntry(3) != nullptr; }
        // Starts as true so that the later EXPECT_FALSE also fails if changed is not called at
        // all.
        bool stillThere = true;
    } probe;
    presets.addListener(&probe);
    // A ValueTree is a handle to shared data, so this temporary copy edits the real node. Child 0
    // still carries key 3 afterwards, yet the element goes: size falls from 2 to 1, hence "changed
    // 1".
    juce::ValueTree(presets.getNode()).removeChild(2, nullptr);
    EXPECT_EQ(presets.GetEntry(3), nullptr);
    EXPECT_FALSE(probe.stillThere);
    EXPECT_EQ(log.log, (std::vector<juce::String> { "removed 3", "changed 1" }));
    // Both listeners are declared after presets and are destroyed before it, so they have to be
    // unregistered while they are still alive.
    presets.removeListener(&probe);
    presets.removeListener(&log);
}

TEST(SyncArrayIndexed, KeysOfOtherKindsGetNoElement)
{
    // None of these is a plain int var: a string, an int64 and a double. Each is left without an
    // element even though its number would fit an int.
    SyncedClient s(presetTree({ juce::var("5"), juce::var(static_cast<juce::int64>(6)), juce::var(2.0) }));
    MxSyncTypes::FxPresets presets(s.client);
    EXPECT_EQ(presets.size(), 0u);
    juce::ValueTree(presets.getNode()).removeChild(0, nullptr); // ignored
    // A child added without a key appears once its key is written.
    juce::ValueTree later(FXPRESET);
    juce::ValueTree(presets.getNode()).appendChild(later, nullptr);
    EXPECT_EQ(presets.size(), 0u);
    // later and the appended child share one node, so writing the key here changes the tree that
    // the array watches.
    later.setProperty(fxPresetIdx, 11, nullptr);
    EXPECT_NE(presets.GetEntry(11), nullptr);
}

TEST(SyncArrayIndexed, ReKeyRetiresTheOldKey)
{
    juce::ValueTree start("Mixara");
    start.appendChild(juce::ValueTree(SHOWS), nullptr);
    SyncedClient s(start);
    auto root = s.client.tree;
    // root shares its data with the client's tree, so this adds the show to the live tree before
    // the array is built over it.
    root.getChildWithName(SHOWS).appendChild(juce::ValueTree(SHOW).setProperty(showUID, 4, nullptr), nullptr);
    MxSyncTypes::Shows shows(s.client);
    ASSERT_NE(shows.GetEntry(4), nullptr);
    std::vector<juce::String> log;
    shows.onAdded = [&](MxSyncTypes::Show& e) { log.push_back("added " + juce::String(e.showUID.Get())); };
    shows.onRemoved = [&](MxSyncTypes::Show&) { log.push_back("removed"); };
    // Overwriting the key in place counts as one element leaving and another arriving: 4 is
    // retired first, then 9 is announced, and the size stays 1.
    root.getChildWithName(SHOWS).getChild(0).setProperty(showUID, 9, nullptr);
    EXPECT_EQ(shows.GetEntry(4), nullptr);
    EXPECT_NE(shows.GetEntry(9), nullptr);
    EXPECT_EQ(log, (std::vector<juce::String> { "removed", "added 9" }));
    EXPECT_EQ(shows.size(), 1u);
}

TEST(SyncArrayIndexed, FullSyncAnnouncesOnlyAdds)
{
    SyncedClient s(presetTree({ 1, 2 }));
    MxSyncTypes::FxPresets presets(s.client);
    ArrayLog log;
    presets.addListener(&log);
    // The new tree shares no key with the old one, so a removal announced for 1 or 2 would show up
    // in the log.
    s.connection->deliver(fullSyncOf(presetTree({ 5, 6, 8 })));
    // The effect of deliver is awaited by running the message loop, not assumed to be there when
    // the call returns.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return presets.size() == 3; }));
    ASSERT_TRUE(testing_support::pumpPosted()); // a late removal would have run by now
    // The sizes run 1, 2, 3 and not 3, 4, 5: the two old elements had already left, without a
    // "removed" entry, when the first new one was added.
    EXPECT_EQ(log.log, (std::vector<juce::String> { "added 5", "changed 1", "added 6", "changed 2", "added 8", "changed 3" }));
    presets.removeListener(&log);
}

TEST(SyncArrayIndexed, HeldElementsStayWithTheirOldNodesAfterAFullSync)
{
    SyncedClient s(presetTree({ 0, 1, 2 }));
    MxSyncTypes::FxPresets presets(s.client);
    const auto held = presets.GetEntry(2);
    ASSERT_NE(held, nullptr);
    // Kept to compare node identity later. A key comparison could not tell the old node from a new
    // one with the same key.
    const auto oldNode = held->fxPresetIdx.getNode();

    // The console now has one preset: the third element's place is gone.
    s.connection->deliver(fullSyncOf(presetTree({ 7 })));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return presets.GetEntry(7) != nullptr; }));
    ASSERT_TRUE(testing_support::pumpPosted()); // what the full sync set off has run too

    EXPECT_EQ(presets.getNode().getNumChildren(), 1); // nothing appended for the held element
    EXPECT_EQ(held->fxPresetIdx.getNode(), oldNode);
    // The held element's node is no longer in the client's tree, so writing 99 must neither send a
    // message nor reach the new child 0, which keeps 7.
    const auto sent = s.connection->sent.size();
    held->fxPresetIdx.SetNow(99);
    EXPECT_EQ(s.connection->sent.size(), sent);
    EXPECT_EQ(static_cast<int>(presets.getNode().getChild(0).getProperty(fxPresetIdx)), 7);

    // Records that are not elements still follow the console's new tree.
    SyncProperty<int> loose(s.client, 0, { FXPRESETS, FXPRESET }, fxPresetIdx, -1);
    s.connection->deliver(fullSyncOf(presetTree({ 3 })));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return loose.Get() == 3; }));
}

TEST(SyncArrayIndexed, AddByKeyCreatesTheNodeWithDefaultsOnce)
{
    // Five existing presets occupy children 0 to 4, so the node made by Add(42) is child 5 and the
    // count becomes 6.
    SyncedClient s(presetTree({ 0, 1, 2, 3, 4 }));
    MxSyncTypes::FxPresets presets(s.client);
    ArrayLog log;
    presets.addListener(&log);
    auto e = presets.Add(42);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(presets.getNode().getNumChildren(), 6);
    const auto node = presets.getNode().getChild(5);
    EXPECT_EQ(static_cast<int>(node.getProperty(fxPresetIdx)), 42);
    EXPECT_EQ(node.getProperty(fxPresetContents).toString(), defaultPresetText);
    // One pair of entries shows that creating the node and filling in its key and contents
    // announces the element once, not once per step.
    EXPECT_EQ(log.log, (std::vector<juce::String> { "added 42", "changed 6" }));
    presets.Remove(42);
    EXPECT_EQ(presets.getNode().getNumChildren(), 5);
    EXPECT_EQ(presets.GetEntry(42), nullptr);
    EXPECT_EQ(e->fxPresetIdx.Get(), 42); // still usable while a page holds it
    presets.removeListener(&log);
}

TEST(SyncArrayFixed, NineteenStreamMixes)
{
    // The tree has nothing but its root. The size comes from the template argument, so all 19
    // elements exist and read their default with no nodes behind them.
    SyncedClient s(juce::ValueTree("Mixara"));
    SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19> mixes(s.client);
    EXPECT_EQ(mixes.size(), 19u);
    for (size_t i = 0; i < mixes.size(); ++i)
        EXPECT_EQ(mixes[i].streammixmixLevel.Get(), 0.0f);
    EXPECT_EQ(mixes[18].streammixmixLevel.getIndex(), 18);
}

TEST(ChannelProcessingPreset, DefaultTextAndParsing)
{
    const MxSyncEffects::ChannelProcessingPreset d;
    EXPECT_EQ(d.toTreeText(), defaultPresetText);
    EXPECT_EQ(d.toTreeText().length(), 290);

    // Pieces that are absent keep their defaults: "My preset|0.5" sets values[0] and leaves
    // values[1] at 0.8. Text without any bar, as in the last check, yields a default preset.
    auto p = MxSyncEffects::ChannelProcessingPreset::fromTreeText("My preset|0.5");
    EXPECT_EQ(p.name, "My preset");
    EXPECT_EQ(std::get<float>(p.values[0]), 0.5f);
    EXPECT_EQ(std::get<float>(p.values[1]), 0.8f);
    EXPECT_EQ(MxSyncEffects::ChannelProcessingPreset::fromTreeText("bare name"), MxSyncEffects::ChannelProcessingPreset());

    // Builds a text with the name "n" and 52 pieces, all empty except the one at slot. Slots count
    // from 1 because piece 0 is the name, so slot 7 ends up in values[6].
    auto text = [](int slot, const char* piece) {
        juce::StringArray pieces;
        pieces.add("n");
        for (int i = 1; i <= 52; ++i)
            pieces.add(i == slot ? piece : "");
        return MxSyncEffects::ChannelProcessingPreset::fromTreeText(pieces.joinIntoString("|"));
    };
    // Flags are read as numbers: "2" is non-zero and gives true, while the word "true" has no
    // digits and gives false.
    EXPECT_TRUE(std::get<bool>(text(7, "2").values[6]));
    EXPECT_FALSE(std::get<bool>(text(7, "true").values[6]));
    // A piece that is present but not numeric gives 0, not the slot's default of 0.811844. A
    // number too large for a float is clamped to FLT_MAX and does not become infinity.
    EXPECT_EQ(std::get<float>(text(9, "abc").values[8]), 0.0f);
    EXPECT_EQ(std::get<float>(text(9, "1e300").values[8]), FLT_MAX);

    // 60 pieces: the extra ones are ignored.
    juce::StringArray many;
    // Piece 0 becomes the name, pieces 1 to 52 fill the values, and the last 7 are dropped. In the
    // flag slot values[6], "0.1" reads as false.
    for (int i = 0; i < 60; ++i)
        many.add("0.1");
    const auto m = MxSyncEffects::ChannelProcessingPreset::fromTreeText(many.joinIntoString("|"));
    EXPECT_EQ(std::get<float>(m.values[51]), 0.1f);
    EXPECT_TRUE(std::get<bool>(m.values[6]) == false);
}

TEST(ChannelProcessingPreset, BarInNameDoesNotShiftSlots)
{
    MxSyncEffects::ChannelProcessingPreset p;
    // The bar is also the separator. Written unchanged, " Radio" would be taken for values[0] and
    // push each later value one slot on, so the writer puts a slash there and the name does not
    // survive a round trip exactly.
    p.name = "Voice | Radio";
    // 0.125 is exact in binary and needs fewer than six digits, so it can be compared for equality
    // after the trip through text.
    p.values[0] = 0.125f;
    const auto back = MxSyncEffects::ChannelProcessingPreset::fromTreeText(p.toTreeText());
    EXPECT_EQ(back.name, "Voice / Radio");
    EXPECT_EQ(std::get<float>(back.values[0]), 0.125f);
    EXPECT_EQ(back.toTreeText().fromFirstOccurrenceOf("|", false, false), p.toTreeText().fromFirstOccurrenceOf("|", false, false));
}

// Float pieces must equal C printf "%.6g", whatever the user's decimal separator.
TEST(ChannelProcessingPreset, FloatPiecesMatchPrintfUnderAnyLocale)
{
    // The fixed seed repeats the same inputs on each run, so a mismatch can be reproduced.
    std::mt19937 rng(12345);
    // Hand-picked edges of "%.6g": the switch to exponent form (1e-05, and 1.23457e+08 for
    // 123456789), rounding to six digits, the sign of negative zero, and a very small value.
    std::vector<float> values { 1e-05f, 0.6666667f, 0.0f, -0.0f, 123456789.0f, 1e-30f };
    std::uniform_int_distribution<std::uint32_t> bits;
    while (values.size() < 10000)
    {
        // Random bit patterns spread over the whole exponent range, which random values from an
        // interval would not. Infinities and NaNs are filtered out below.
        std::uint32_t b = bits(rng);
        float f;
        std::memcpy(&f, &b, sizeof f);
        if (std::isfinite(f))
            values.push_back(f);
    }

    const testing_support::TempFolder temp;
    const juce::File dir(temp.path());
    const auto input = dir.getChildFile("floats.txt");
    juce::String lines;
    // The bits go out as hexadecimal, one float per line, so no decimal conversion can alter a
    // value before Python formats it. The line number later pairs each result with its input.
    for (float f : values)
        lines << juce::String::toHexString(static_cast<juce::int64>(std::bit_cast<std::uint32_t>(f))) << "\n";
    input.replaceWithText(lines);

    // python3 is the independent formatter.
    testing_support::SpawnedTool py;
    ASSERT_TRUE(py.start(juce::StringArray { "/usr/bin/python3", "-c",
                                             "import struct,sys\n"
                                             "for l in open(sys.argv[1]):\n"
                                             "    print('%.6g' % struct.unpack('<f', struct.pack('<I', int(l, 16)))[0])\n",
                                             input.getFullPathName() }));
    const auto expected = juce::StringArray::fromLines(py.readAllProcessOutput().trimEnd());
    // Must hold before the loop, which indexes expected with positions taken from values.
    ASSERT_EQ(expected.size(), static_cast<int>(values.size()));

    // A locale whose decimal separator is a comma, built into a private folder.
    const auto locales = dir.getChildFile("locales");
    locales.createDirectory();
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ".");
    const synctest::CommaLocale comma(locales);
    const bool haveLocale = comma.isActive();

    // With the comma locale active, pass 0 runs under it and the setlocale at the end of that pass
    // puts pass 1 under "C". Without it there is a single pass, already under "C".
    for (int pass = 0; pass < (haveLocale ? 2 : 1); ++pass)
    {
        SCOPED_TRACE(pass == 0 && haveLocale ? "comma locale" : "C locale");
        int mismatches = 0;
        for (size_t i = 0; i < values.size(); ++i)
        {
            MxSyncEffects::ChannelProcessingPreset p;
            p.values[0] = values[i];
            // Token 0 is the empty default name, so token 1 is the text of values[0].
            const auto piece = juce::StringArray::fromTokens(p.toTreeText(), "|", "")[1];
            // The counter rises on mismatches alone, because && skips it otherwise. The first four
            // are reported in detail and the rest are just counted.
            if (piece != expected[static_cast<int>(i)] && ++mismatches < 5)
                ADD_FAILURE() << "float bits " << std::bit_cast<std::uint32_t>(values[i]) << ": " << piece << " vs " << expected[static_cast<int>(i)];
        }
        EXPECT_EQ(mismatches, 0);
        std::setlocale(LC_NUMERIC, "C");
    }
    if (!haveLocale)
        GTEST_SKIP() << "no comma locale could be built; C locale checked only";
}

TEST(StorageVolumeState, TextForms)
{
    using S = MxSyncTypes::StorageVolume::State_t;
    // The pieces are capacity, free, inserted, mounted and formatted, in that order.
    const S a = S::fromTreeText("1000|200|1|1|0");
    // std::get throws if the variant holds another alternative, so these checks cover the stored
    // type as well as the number.
    EXPECT_EQ(std::get<long long>(a.capacity), 1000);
    EXPECT_EQ(std::get<long long>(a.free), 200);
    EXPECT_TRUE(std::get<bool>(a.inserted));
    EXPECT_TRUE(std::get<bool>(a.mounted));
    EXPECT_FALSE(std::get<bool>(a.formatted));
    EXPECT_EQ(a.toTreeText(), "1000|200|1|1|0");
    // Two pieces are enough for a state and the missing flags become 0. With a single piece the
    // text is rejected whole, so even the 1000 is dropped.
    EXPECT_EQ(S::fromTreeText("1000|200").toTreeText(), "1000|200|0|0|0");
    EXPECT_EQ(S::fromTreeText("1000"), S());
    EXPECT_EQ(S().toTreeText(), "0|0|0|0|0");
    S b;
    b.capacity = -5LL;
    b.free = 1LL;
    b.inserted = b.mounted = b.formatted = true;
    EXPECT_EQ(b.toTreeText(), "-5|1|1|1|1");
    // An unreadable capacity does not stop the pieces after it from being parsed, and a number
    // beyond 64 bits saturates instead of wrapping round.
    EXPECT_EQ(std::get<long long>(S::fromTreeText("x|99999999999999999999999|2|z|").free), LLONG_MAX);
}

TEST(ConsoleRecords, DefaultsBeforeTheTreeAndSharedAfterIt)
{
    SyncMultiClient client;
    auto c = std::make_shared<RecordingConnection>();
    client.addConnection(c);
    c->connect();
    // The client is connected but has received no tree yet, so the reads that follow return
    // defaults.
    MxSyncTypes::MiscSystem a(client), b(client);
    MxSyncTypes::Output out(client);
    EXPECT_FALSE(a.presenterMode.Get());
    EXPECT_EQ(out.headphones[3]->headphoneColour.Get(), juce::Colour());
    EXPECT_EQ(out.outputMonLevel.Get(), 0.0f);
    EXPECT_EQ(out.mixMinuses[12]->getIndex(), 12);
    // The path names the node type alone; the index selects one of the siblings that share it.
    EXPECT_EQ(out.mixMinuses[12]->getPath(), std::vector<juce::Identifier> { MIXMINUSES });

    juce::ValueTree tree("Mixara");
    // Each of the 13 siblings stores its own position, so record 12 reading 12 shows that it found
    // the last one and not merely the first.
    for (int i = 0; i < 13; ++i)
        tree.appendChild(juce::ValueTree(MIXMINUSES).setProperty(outputMixMinus, i, nullptr), nullptr);
    c->deliver(fullSyncOf(tree));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return out.mixMinuses[12]->Get() == static_cast<MixMinusType>(12); }));
    a.presenterMode.SetNow(true);
    // Both records read the same client tree, so a write through one is visible through the other
    // at once, with no message loop run in between.
    EXPECT_TRUE(b.presenterMode.Get());
}

TEST(ConsoleRecords, StorageVolumesAreDistinct)
{
    juce::ValueTree tree("Mixara");
    juce::ValueTree system(SYSTEM);
    for (int i = 0; i < 3; ++i)
        system.appendChild(juce::ValueTree(STORAGEVOLUME), nullptr);
    tree.appendChild(system, nullptr);
    SyncedClient s(tree);
    MxSyncTypes::StorageVolumes volumes(s.client);
    // Changing the middle sibling would expose any mix-up of indices in either direction.
    s.client.tree.getChildWithName(SYSTEM).getChild(1).setProperty(storageVolumeMounted, true, nullptr);
    EXPECT_FALSE(volumes.volumes[0]->storageVolumeMounted.Get());
    EXPECT_TRUE(volumes.volumes[1]->storageVolumeMounted.Get());
    EXPECT_FALSE(volumes.volumes[2]->storageVolumeMounted.Get());
    // A missing state text receives the default state's text.
    EXPECT_EQ(s.client.tree.getChildWithName(SYSTEM).getChild(2).getProperty(storageVolumeState).toString(), "0|0|0|0|0");
    // Here a string is converted on reading, unlike an array key, where the string "5" gets no
    // element.
    s.client.tree.getChildWithName(SYSTEM).getChild(0).setProperty(storageVolumeCapacity, "42", nullptr);
    EXPECT_EQ(volumes.volumes[0]->storageVolumeCapacity.Get(), 42);
}

TEST(ConsoleRecords, EngineRecordsBuildOnOneClient)
{
    SyncedClient s(juce::ValueTree("Mixara"));
    MxSyncTypes::Brightness brightness(s.client);
    MxSyncTypes::Shows shows(s.client);
    MxSyncTypes::CurrentShow currentShow(s.client);
    MxSyncTypes::SoundPadsRecorder padRecorder(s.client);
    MxSyncTypes::SystemUpdate update(s.client);
    Mx2NetworkData network(s.client);
    MxSyncTypes::DateTime dateTime(s.client);
    MxSyncTypes::Recorder recorder(s.client);
    MxSyncTypes::FxPresets presets(s.client);
    padRecorder.padRecordClear.SetNow(1);
    // 1 << 33 does not fit in 32 bits, so the tree must store it as an int64 for the time to
    // survive.
    recorder.recordTimeMs.SetNow(1LL << 33);
    EXPECT_TRUE(s.client.tree.getChildWithName(RECORDER).getProperty(recordTimeMs).isInt64());
    // The int written to padRecordClear is stored as binary data, and building the records does
    // not by itself write padRecordMemoryFull into the tree.
    EXPECT_TRUE(s.client.tree.getChildWithName(PADRECORDER).getProperty(padRecordClear).isBinaryData());
    EXPECT_FALSE(s.client.tree.getChildWithName(PADRECORDER).hasProperty(padRecordMemoryFull));
}

TEST(Vocabulary, OneListOfDistinctNames)
{
    EXPECT_EQ(vocabularySize(), 523u);
    std::set<juce::String> names;
    int nodeTypes = 0;
    for (size_t i = 0; i < vocabularySize(); ++i)
    {
        const auto text = vocabulary()[i].toString();
        names.insert(text);
        // A name counts as a node type if upper-casing leaves it unchanged, so PAD counts and
        // wifiPSK does not. Entry 0 is the root's own type and is left out.
        if (i > 0 && text == text.toUpperCase())
            ++nodeTypes;
    }
    // The set drops duplicates, so equal sizes prove that no name is listed twice.
    EXPECT_EQ(names.size(), vocabularySize());
    EXPECT_EQ(nodeTypes, 53);
    EXPECT_EQ(vocabulary()[0], juce::Identifier("Mixara"));
    EXPECT_EQ(usbHostUnspportedFirmware, juce::Identifier("usbHostUnspportedFirmware"));
    EXPECT_NE(wifiScan, wifiScan1);
    EXPECT_NE(PAD, PADBUTTON);
    EXPECT_TRUE(isSecretProperty(wifiPSK));
    EXPECT_FALSE(isSecretProperty(wifiSSID));
}
