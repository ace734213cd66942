// The pad records and the sound-pad array over a client's tree.
#include "sync/records/PadRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/sync/SyncTestSupport.h"
#include "tools/FakeConsole.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace synctest;
using namespace SyncIds;
using MxSyncTypes::Pad;
using MxSyncTypes::SoundPads;

namespace {

// A void key leaves padIdx off altogether, which differs from a key with an empty value. Other
// keys keep the type of their var.
juce::ValueTree padNode(const juce::var& key)
{
    juce::ValueTree pad(PAD);
    if (!key.isVoid())
        pad.setProperty(padIdx, key, nullptr);
    return pad;
}

// A console tree whose SOUNDPADS holds one PAD per key, in the given order.
juce::ValueTree padTree(std::initializer_list<juce::var> keys)
{
    // The children get the keys in the order listed, so a test can set position and pad number
    // apart from each other.
    juce::ValueTree root("Mixara");
    juce::ValueTree pads(SOUNDPADS);
    for (const auto& k : keys)
        pads.appendChild(padNode(k), nullptr);
    root.appendChild(juce::ValueTree(SYSTEM), nullptr);
    root.appendChild(pads, nullptr);
    return root;
}

// Invalid when the tree has no SOUNDPADS child. The handle shares the node, so edits through it
// change the tree itself.
juce::ValueTree padsOf(const juce::ValueTree& root) { return root.getChildWithName(SOUNDPADS); }

// Finds the node without going through the array, so the array's own lookup can be checked against
// it. With a repeated key the first child wins, and with none the result is an invalid tree.
juce::ValueTree childWithKey(const juce::ValueTree& pads, int key)
{
    // The type is tested before the cast, since text "3" would convert to 3 as well and pass for
    // an integer key.
    for (const auto& c : pads)
        if (c.getProperty(padIdx).isInt() && static_cast<int>(c.getProperty(padIdx)) == key)
            return c;
    return {};
}

// Logs what one listener hears, with whether the record is still in the array.
struct PadLog : SoundPads::Listener
{
    // Keeps a reference to the log, so the vector must outlive this listener. Several listeners
    // can share one log, which is how the tests see the order between them.
    PadLog(const char* name, std::vector<juce::String>& log) : name(name), log(log) {}
    using A = SyncArray::Indexed<Pad>;
    void elementAdded(A* a, Pad* p) override { log.push_back(name + " added " + describe(a, p)); }
    void elementRemoved(A* a, Pad* p) override { log.push_back(name + " removed " + describe(a, p)); }
    void changed(A* a) override { log.push_back(name + " changed " + juce::String(static_cast<int>(a->size()))); }

    // Asks the array for the pad's number during the callback and compares pointers. "(in array)"
    // therefore means that this very record is still filed there, not merely some record with the
    // same number.
    juce::String describe(A* a, Pad* p) const
    {
        const int n = p->padIdx.Get();
        return juce::String(n) + (a->GetEntry(n).get() == p ? " (in array)" : " (gone)");
    }

    juce::String name;
    std::vector<juce::String>& log;
};

using Log = std::vector<juce::String>;

// Two listeners added in order, and the array's own hooks, on one log.
struct Listened
{
    // The members are initialised before this body runs, so both listeners are ready when they are
    // added. The array must outlive this object, because the destructor still uses it.
    explicit Listened(SoundPads& pads) : pads(pads)
    {
        pads.addListener(&first);
        pads.addListener(&second);
        // The hooks capture this, which is why the destructor has to clear them before the log
        // goes.
        pads.onAdded = [this](Pad& p) { log.push_back("hook added " + juce::String(p.padIdx.Get())); };
        pads.onRemoved = [this](Pad& p) { log.push_back("hook removing " + juce::String(p.padIdx.Get())); };
        pads.onChanged = [this] { log.push_back("hook changed"); };
    }
    ~Listened()
    {
        // Both listeners are members of this object, so the array would keep dangling pointers if
        // they were not taken off here.
        pads.removeListener(&second);
        pads.removeListener(&first);
        pads.onAdded = nullptr;
        pads.onRemoved = nullptr;
        pads.onChanged = nullptr;
    }
    SoundPads& pads;
    // Must stay above the two listeners: members are built in order of declaration, and both bind
    // a reference to it.
    Log log;
    PadLog first { "first", log };
    PadLog second { "second", log };
};

// The tree names of the synced properties (the signals excepted).
constexpr int valuePropertiesPerPad = 44;

} // namespace

TEST(SoundPads, RecordsByPadIdxInAnyChildOrder)
{
    // Each pad sits at a position other than its number, so a lookup by position would return the
    // wrong record for all five.
    SyncedClient s(padTree({ 4, 0, 3, 1, 2 }));
    SoundPads pads(s.client);
    ASSERT_EQ(pads.size(), 5u);
    const auto node = padsOf(s.client.tree);
    for (int k = 0; k < 5; ++k)
    {
        const auto pad = pads.GetPad(k);
        ASSERT_NE(pad, nullptr) << k;
        EXPECT_EQ(pad->padIdx.Get(), k);
        EXPECT_EQ(pad->padIdx.getNode(), childWithKey(node, k)) << k;
        EXPECT_EQ(pad->padColourIndex.getNode(), pad->padIdx.getNode()) << k; // first and last property, one node
        // The stored tree has no trigger control, so this is a default, and it depends on the
        // record: it equals the pad's own number.
        EXPECT_EQ(pad->padTriggerControl.Get(), k);
    }
    EXPECT_EQ(pads.GetPad(5), nullptr);
    EXPECT_EQ(pads.GetPad(-1), nullptr);
    EXPECT_EQ(pads.size(), 5u); // asking made nothing
}

TEST(SoundPads, KeysThatAreNotIntegersGetNoRecordAndNoDefaults)
{
    // Several of these convert to 3, the 64-bit integer among them, but a key counts only when the
    // var is a plain int.
    const juce::var keys[] = { juce::var("3"), juce::var(3.0), juce::var(static_cast<juce::int64>(3)), juce::var(true),
                               juce::var(juce::MemoryBlock("\x03", 1)), juce::var() };
    for (const auto& key : keys)
    {
        SCOPED_TRACE(key.toString());
        SyncedClient s(padTree({ key }));
        SoundPads pads(s.client);
        EXPECT_EQ(pads.size(), 0u);
        EXPECT_EQ(pads.GetPad(3), nullptr);
        const auto child = padsOf(s.client.tree).getChild(0);
        // A record would have filled the node with its defaults, so one property at most shows
        // that none was made.
        EXPECT_EQ(child.getNumProperties(), key.isVoid() ? 0 : 1); // nothing written for a pad without a record
        // Its removal is nobody's business either.
        juce::ValueTree(padsOf(s.client.tree)).removeChild(0, nullptr);
        EXPECT_EQ(pads.size(), 0u);
    }

    // A key written later as an integer makes the record then.
    SyncedClient s(padTree({ juce::var("3") }));
    // A new array on a text key, so the listener below is in place before the key turns into an
    // integer.
    SoundPads pads(s.client);
    std::vector<juce::String> log;
    PadLog l("l", log);
    pads.addListener(&l);
    padsOf(s.client.tree).getChild(0).setProperty(padIdx, 3, nullptr);
    ASSERT_NE(pads.GetPad(3), nullptr);
    // The record is already filed when the listener hears of it, and the size it reads in the
    // change that follows includes it.
    EXPECT_EQ(log, (Log { "l added 3 (in array)", "l changed 1" }));
    // The listener is declared after the array and so is destroyed first, and the array must not
    // keep a pointer to it.
    pads.removeListener(&l);
}

TEST(SoundPads, FreshPadReadsItsDefaultsAndWritesTheValuesIntoItsNode)
{
    SyncedClient s(padTree({ 7 }));
    SoundPads pads(s.client);
    const auto pad = pads.GetPad(7);
    ASSERT_NE(pad, nullptr);

    // The one default that varies with the pad: it takes the pad number, here 7.
    EXPECT_EQ(pad->padTriggerControl.Get(), 7);
    EXPECT_EQ(pad->padTriggerChannel.Get(), 1);
    EXPECT_EQ(pad->padTriggerOn.Get(), 127);
    EXPECT_EQ(pad->padTriggerOff.Get(), 0);
    EXPECT_EQ(pad->padTriggerSend.Get(), Pad::sendPressAndRelease);
    EXPECT_EQ(pad->padTriggerMode.Get(), Pad::triggerLatching);
    EXPECT_EQ(pad->padTriggerType.Get(), Pad::triggerControlChange);
    EXPECT_FLOAT_EQ(pad->padGain.Get(), -12.0f);
    EXPECT_EQ(pad->padType.Get(), Pad::padTypeNone);
    EXPECT_EQ(pad->padPlayMode.Get(), Pad::playModeToggle);
    EXPECT_EQ(pad->padMixerMode.Get(), Pad::mixerCensor);
    EXPECT_EQ(pad->padMixerTriggerMode.Get(), Pad::triggerMomentary);
    EXPECT_EQ(pad->padEffectTriggerMode.Get(), Pad::triggerMomentary);
    EXPECT_EQ(pad->padProgress.Get(), 0.0);
    // The signals read as zero or the default request before anything has been sent, although the
    // node has no property for them.
    EXPECT_EQ(pad->padProgressRequestSignal.Get(), 0.0);
    EXPECT_EQ(pad->padTransportReqSignal.Get(), Pad::transportDefault);
    EXPECT_TRUE(pad->padName.Get().isEmpty());
    EXPECT_FALSE(pad->padIsInternal.Get());

    // The node now carries every value property, each as its kind; the
    // one-shot signals are written only when sent.
    const auto node = padsOf(s.client.tree).getChild(0);
    // The key is included in the 44, and the signals are not, as the checks below show.
    EXPECT_EQ(node.getNumProperties(), valuePropertiesPerPad);
    for (const auto* name : { &padTriggerMode, &padTriggerSend, &padTriggerType, &padType, &padPlayMode, &padMixerMode })
        EXPECT_TRUE(node.getProperty(*name).isInt()) << name->toString();
    // Enumerations are stored by number: latching is 1, press and release 2, and control change 0.
    // These numbers are in the tree that is shared with the console, so reordering an enumeration
    // would change what they mean.
    EXPECT_EQ(static_cast<int>(node.getProperty(padTriggerMode)), 1);
    EXPECT_EQ(static_cast<int>(node.getProperty(padTriggerSend)), 2);
    EXPECT_EQ(static_cast<int>(node.getProperty(padTriggerType)), 0);
    EXPECT_EQ(static_cast<int>(node.getProperty(padTriggerControl)), 7);
    // A default such as 0.0 must be stored as a double and not shrink to an integer, although the
    // two compare alike when read.
    for (const auto* name : { &padProgress, &padEnvStart, &padEnvStop, &padGain })
        EXPECT_TRUE(node.getProperty(*name).isDouble()) << name->toString();
    EXPECT_FALSE(node.hasProperty(padProgressRequestSignal));
    EXPECT_FALSE(node.hasProperty(padTransportReqSignal));
    EXPECT_FALSE(s.connection->sent.empty()); // and the console hears of them
}

TEST(SoundPads, StoredValuesOfOtherKindsConvert)
{
    auto tree = padTree({ 2 });
    // setProperty returns the tree, so the calls chain on one node. Each value has a kind other
    // than its property's own, or is a number that has no plain conversion.
    padsOf(tree).getChild(0)
        .setProperty(padType, "3", nullptr)
        .setProperty(padTriggerMode, 1.7, nullptr)
        .setProperty(padTriggerSend, true, nullptr)
        .setProperty(padProgress, 4, nullptr)
        .setProperty(padEnvStart, "0.25", nullptr)
        .setProperty(padGain, std::numeric_limits<double>::infinity(), nullptr)
        .setProperty(padTriggerOn, std::nan(""), nullptr)
        .setProperty(padMixerMode, juce::var(juce::MemoryBlock("\x02", 1)), nullptr);
    SyncedClient s(tree);
    SoundPads pads(s.client);
    const auto pad = pads.GetPad(2);
    ASSERT_NE(pad, nullptr);
    // Text "3" reads as the enumeration value 3.
    EXPECT_EQ(pad->padType.Get(), Pad::padTypeMixer);
    // 1.7 is cut to 1 and not rounded to 2, and on the next line true counts as 1.
    EXPECT_EQ(pad->padTriggerMode.Get(), Pad::triggerLatching);
    EXPECT_EQ(pad->padTriggerSend.Get(), Pad::sendRelease);
    EXPECT_EQ(pad->padProgress.Get(), 4.0);
    EXPECT_EQ(pad->padEnvStart.Get(), 0.25);
    // A double property passes infinity through unchanged, so code that uses the gain cannot
    // assume a finite number.
    EXPECT_TRUE(std::isinf(pad->padGain.Get()));
    // A NaN in an integer property reads as 0 and not as that property's default of 127.
    EXPECT_EQ(pad->padTriggerOn.Get(), 0);
    // Binary data does not count as a number: the byte is not taken as the enumeration value 2.
    EXPECT_EQ(pad->padMixerMode.Get(), Pad::mixerCensor);
    // Present values are read, not replaced.
    EXPECT_EQ(padsOf(s.client.tree).getChild(0).getProperty(padType).toString(), "3");
}

// Every value kind on every property of every pad, from a tree the console
// could send: nothing crashes and every read is defined.
TEST(SoundPads, GarbageOnEveryPropertyIsReadSafely)
{
    const juce::Identifier names[] = { padColourIndex, padActive, padType, padName, padProgress, padProgressRequestSignal,
                                       padFilePath, padPlayMode, padEnvStart, padTransportReqSignal, padMixerMode,
                                       padMixerFadeInSeconds, padTriggerSend, padTriggerControl, padGain };
    juce::Array<juce::var> list;
    list.add(1);
    list.add("x");
    // One value per pad to start with. The list covers numbers beyond the range of an int, a very
    // long text, binary data with and without content, and an array.
    const juce::var garbage[] = { juce::var(std::numeric_limits<int>::min()), juce::var(static_cast<juce::int64>(1) << 62),
                                  juce::var(-1e300), juce::var(std::nan("")), juce::var(juce::String::repeatedString("9", 5000)),
                                  juce::var(juce::MemoryBlock("\xff\xff\xff\x7f", 4)), juce::var(juce::MemoryBlock()),
                                  juce::var(list), juce::var(true), juce::var("") };
    auto tree = padTree({});
    const int count = static_cast<int>(std::size(garbage));
    for (int i = 0; i < count; ++i)
    {
        auto pad = padNode(i);
        // Shifts the list by one for each pad, so that over the ten pads each name meets each
        // value once. Pad 3, for example, gets value (3 + 8) % 10 = 1 under names[8].
        for (size_t n = 0; n < std::size(names); ++n)
            pad.setProperty(names[n], garbage[(static_cast<size_t>(i) + n) % std::size(garbage)], nullptr);
        padsOf(tree).appendChild(pad, nullptr);
    }
    SyncedClient s(tree);
    SoundPads pads(s.client);
    // The keys are proper integers, so garbage in the other properties must not cost a pad its
    // record.
    ASSERT_EQ(pads.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const auto pad = pads.GetPad(i);
        ASSERT_NE(pad, nullptr);
        // The results do not matter here. The point is that each conversion returns at all,
        // whatever it was given.
        juce::ignoreUnused(pad->padColourIndex.Get(), pad->padActive.Get(), pad->padType.Get(), pad->padName.Get(),
                           pad->padProgress.Get(), pad->padProgressRequestSignal.Get(), pad->padPlayMode.Get(),
                           pad->padTransportReqSignal.Get(), pad->padMixerMode.Get(), pad->padTriggerSend.Get());
        EXPECT_EQ(pad->padIdx.Get(), i);
        // The longest text in the list has 5000 characters, so a longer name would mean reading
        // past the stored value.
        EXPECT_LE(pad->padName.Get().length(), 5000);
        // A signal over garbage still sends.
        pad->padProgressRequestSignal.SetNow(0.5);
        // The garbage under the signal's name has no payload or toggle to go on from, yet the send
        // must still leave a well-formed one.
        EXPECT_EQ(DecodeSignalVar(pad->padProgressRequestSignal.getNode().getProperty(padProgressRequestSignal)).first,
                  juce::var(0.5));
    }

    // The whole simulated console tree, with a value of some kind on every name.
    SyncedClient whole(hidsim::FakeConsole::makeConsoleTree(7));
    SoundPads consolePads(whole.client);
    // The simulated console has more sound pads than pads with effects, and all 24 keys from 0 up
    // must be there.
    EXPECT_EQ(consolePads.size(), 24u);
    for (int i = 0; i < 24; ++i)
        ASSERT_NE(consolePads.GetPad(i), nullptr) << i;
}

TEST(PadSignals, MalformedTreeValuesKeepThePreviousPayloadAndToggle)
{
    SyncedClient s(padTree({ 0 }));
    SoundPads pads(s.client);
    const auto pad = pads.GetPad(0);
    ASSERT_NE(pad, nullptr);
    auto node = padsOf(s.client.tree).getChild(0);
    // A valid signal first, so there is a known payload and toggle to fall back on. The toggle is
    // true, which the end of the test relies on.
    node.setProperty(padProgressRequestSignal, juce::var(EncodeSignalVar(0.25, true)), nullptr);
    ASSERT_EQ(pad->padProgressRequestSignal.Get(), 0.25);

    // Carries 0.75, so if one of the shortened blocks were accepted, the read would give 0.75 and
    // not the earlier 0.25.
    const auto valid = EncodeSignalVar(0.75, false);
    const auto* bytes = static_cast<const char*>(valid.getData());
    // The first two are not binary at all. The rest are blocks whose size does not match what
    // their contents announce, which must be noticed before reading past the end.
    const juce::var bad[] = {
        juce::var(5),
        juce::var("0.75"),
        juce::var(juce::MemoryBlock()),
        juce::var(juce::MemoryBlock(bytes, 3)),                  // payload cut short
        juce::var(juce::MemoryBlock(bytes, valid.getSize() - 1)), // toggle cut short
        juce::var(juce::MemoryBlock("\xff\xff\xff\xff\x05\x41", 6)), // a length far beyond the block
        juce::var(juce::MemoryBlock("\x05\x05\x41\x42\x43\x44", 6)), // text without its end
    };
    for (const auto& v : bad)
    {
        // The bad value does land in the tree. It is the record that refuses it and goes on giving
        // the last good payload.
        node.setProperty(padProgressRequestSignal, v, nullptr);
        EXPECT_EQ(pad->padProgressRequestSignal.Get(), 0.25) << v.toString();
    }
    // The kept toggle was true: the next send carries false.
    pad->padProgressRequestSignal.SetNow(0.25);
    // Decoded from the node and not read through the record, because the toggle is what matters
    // here and Get returns the payload alone.
    const auto [payload, toggle] = DecodeSignalVar(node.getProperty(padProgressRequestSignal));
    EXPECT_EQ(payload, juce::var(0.25));
    EXPECT_FALSE(toggle);
}

TEST(PadSignals, SameValueTwiceIsTwoTreeValuesAndTwoMessages)
{
    LinkedClient linked(padTree({ 0, 1 }));
    SoundPads pads(linked.client);
    const auto pad = pads.GetPad(1);
    ASSERT_NE(pad, nullptr);
    // Building the array sent the defaults of both pads. Clearing them leaves the signals as the
    // only messages counted below.
    linked.console->fromProgram.clear();
    const auto node = padsOf(linked.client.tree).getChild(1);

    pad->padProgressRequestSignal.Set(0.5);
    // Set only marks the write as pending. Without forcing it out here, the second Set would merge
    // with the first and the console would hear one signal.
    pad->padProgressRequestSignal.handleUpdateNowIfNeeded();
    // Kept as a value of its own, because the next send replaces the property in the node.
    const juce::var first = node.getProperty(padProgressRequestSignal);
    pad->padProgressRequestSignal.Set(0.5);
    pad->padProgressRequestSignal.handleUpdateNowIfNeeded();
    const juce::var second = node.getProperty(padProgressRequestSignal);

    ASSERT_TRUE(first.isBinaryData() && second.isBinaryData());
    // The payloads are equal, so the toggle alone makes the bytes differ. Without that the tree
    // would see no change on the second send, and no message would go out.
    EXPECT_NE(*first.getBinaryData(), *second.getBinaryData());
    EXPECT_EQ(DecodeSignalVar(first).first, DecodeSignalVar(second).first);
    EXPECT_TRUE(DecodeSignalVar(first).first.isDouble());
    EXPECT_EQ(linked.console->fromProgram.size(), 2u);
    EXPECT_EQ(linked.console->refused, 0u);
    // The console's own copy, decoded by JUCE, holds the second.
    const auto consoleValue = padsOf(linked.console->tree).getChild(1).getProperty(padProgressRequestSignal);
    ASSERT_TRUE(consoleValue.isBinaryData());
    // Compares whole blocks, so the toggle must have arrived as well as the payload.
    EXPECT_EQ(*consoleValue.getBinaryData(), *second.getBinaryData());

    // The transport signal carries an integer payload.
    pad->padTransportReqSignal.SetNow(Pad::transportDefault);
    const auto transport = DecodeSignalVar(node.getProperty(padTransportReqSignal));
    EXPECT_TRUE(transport.first.isInt());
    // This is the first transport signal of the record, and the first one carries true. Each
    // signal keeps its own toggle, so the two sends above have no effect on it.
    EXPECT_TRUE(transport.second);
    EXPECT_EQ(linked.console->fromProgram.size(), 3u);
}

TEST(PadProperties, EnumerationsAndDoublesHaveNoArithmeticOrToggle)
{
    SyncedClient s(padTree({ 0 }));
    SoundPads pads(s.client);
    const auto pad = pads.GetPad(0);
    ASSERT_NE(pad, nullptr);
    // Drops the messages from filling in the defaults, so that the final check sees only what the
    // calls below might send.
    s.connection->sent.clear();
    // All of these calls must do nothing. They exist because the properties share one interface,
    // and each is checked three ways: nothing pending, value unchanged, nothing sent.
    pad->padType.Add(Pad::padTypeSound);
    pad->padTriggerSend.Subtract(Pad::sendRelease);
    pad->padTriggerMode.Toggle();
    pad->padProgress.Add(1.0);
    pad->padEnvStop.Subtract(1.0);
    pad->padProgress.Toggle();
    pad->padProgressRequestSignal.Add(1.0);
    // A pending write would not yet show in the messages sent, so an empty list alone would not
    // prove that nothing happened.
    EXPECT_FALSE(pad->padProgress.isUpdatePending());
    EXPECT_FALSE(pad->padEnvStop.isUpdatePending());
    EXPECT_FALSE(pad->padType.isUpdatePending());
    EXPECT_FALSE(pad->padTriggerSend.isUpdatePending());
    EXPECT_FALSE(pad->padTriggerMode.isUpdatePending());
    EXPECT_FALSE(pad->padProgressRequestSignal.isUpdatePending());
    EXPECT_EQ(pad->padType.Get(), Pad::padTypeNone);
    EXPECT_EQ(pad->padTriggerSend.Get(), Pad::sendPressAndRelease);
    EXPECT_EQ(pad->padTriggerMode.Get(), Pad::triggerLatching);
    EXPECT_EQ(pad->padProgress.Get(), 0.0);
    EXPECT_EQ(pad->padEnvStop.Get(), 0.0);
    EXPECT_TRUE(s.connection->sent.empty());
    // The generic integer property does count.
    pad->padTriggerOn.Subtract(27);
    // 127 - 27, visible at once through Get.
    EXPECT_EQ(pad->padTriggerOn.Get(), 100);
}

TEST(PadProperties, ConsoleChangeWinsOverAPendingWrite)
{
    SyncedClient s(padTree({ 0 }));
    SoundPads pads(s.client);
    const auto pad = pads.GetPad(0);
    ASSERT_NE(pad, nullptr);
    // Logs the value read during each callback, which tells whether the property has switched over
    // yet.
    struct Seen : SyncPropertyBase<Pad::TriggerSend>::Listener
    {
        void OnChanging(SyncPropertyBase<Pad::TriggerSend>& p, const Pad::TriggerSend& v) override
        {
            // While this runs, Get still returns the old value and v holds the coming one. In
            // OnChanged, Get already returns the new one.
            log.push_back("changing " + juce::String(static_cast<int>(p.Get())) + "->" + juce::String(static_cast<int>(v)));
        }
        void OnChanged(SyncPropertyBase<Pad::TriggerSend>& p) override
        {
            log.push_back("changed " + juce::String(static_cast<int>(p.Get())));
        }
        Log log;
    } seen;
    pad->padTriggerSend.AddListener(&seen);
    // Get returns the new value from here on, but the node still holds the old one until the
    // pending write runs.
    pad->padTriggerSend.Set(Pad::sendPress);
    ASSERT_TRUE(pad->padTriggerSend.isUpdatePending());
    padsOf(s.client.tree).getChild(0).setProperty(padTriggerSend, 1, nullptr); // as the console applies its own edit
    // The pending write has to be dropped, or it would run later and put 0 over the console's 1.
    EXPECT_FALSE(pad->padTriggerSend.isUpdatePending());
    EXPECT_EQ(pad->padTriggerSend.Get(), Pad::sendRelease);
    // The change starts from 0 and not from the default 2, because Set had already stored 0. Set
    // itself adds no line to the log.
    EXPECT_EQ(seen.log, (Log { "changing 0->1", "changed 1" }));
    pad->padTriggerSend.RemoveListener(&seen);
}

TEST(SoundPads, TreeAdditionsAndRemovalsAnnounceInListenerOrder)
{
    SyncedClient s(padTree({ 0, 1, 2 }));
    SoundPads pads(s.client);
    Listened l(pads);
    auto node = padsOf(s.client.tree);
    const auto held = pads.GetPad(1);

    node.removeChild(childWithKey(node, 1), nullptr);
    // On removal everyone hears of the record first, while it is still filed, and only then of the
    // change with the size down to 2. Listeners are called last added first, as JUCE's listener
    // lists do.
    EXPECT_EQ(l.log, (Log { "hook removing 1", "second removed 1 (in array)", "first removed 1 (in array)", "hook changed",
                            "second changed 2", "first changed 2" }));
    EXPECT_EQ(pads.GetPad(1), nullptr);
    EXPECT_EQ(held->padIdx.Get(), 1); // a holder keeps a usable record

    l.log.clear();
    node.appendChild(padNode(5), nullptr);
    // An addition runs differently: each listener hears of the record and the change together
    // before the next listener is called. The hooks come before both.
    EXPECT_EQ(l.log, (Log { "hook added 5", "hook changed", "second added 5 (in array)", "second changed 3",
                            "first added 5 (in array)", "first changed 3" }));
    ASSERT_NE(pads.GetPad(5), nullptr);
    // Pads 0 and 2 remain after the removal, so the new node is at position 2 although its number
    // is 5.
    EXPECT_EQ(pads.GetPad(5)->padIdx.getNode(), node.getChild(2));

    // A child without padIdx, or not of type PAD, announces nothing.
    l.log.clear();
    node.appendChild(padNode({}), nullptr);
    // This child has a proper integer key, so its type alone must keep it out.
    node.appendChild(juce::ValueTree(SYSTEM).setProperty(padIdx, 8, nullptr), nullptr);
    // Takes the SYSTEM child away again, and the removal of a child without a record must be
    // silent too.
    node.removeChild(node.getNumChildren() - 1, nullptr);
    EXPECT_TRUE(l.log.empty());
    // Pads 0, 2 and 5. The PAD without a key is still in the tree but does not count.
    EXPECT_EQ(pads.size(), 3u);
}

TEST(SoundPads, GetOrCreateAndRemoveAnnounceAndEditTheTree)
{
    SyncedClient s(padTree({ 0, 1 }));
    SoundPads pads(s.client);
    Listened l(pads);
    auto node = padsOf(s.client.tree);

    const auto existing = pads.GetPad(1);
    // An existing pad comes back as the same object, without an announcement or a new node.
    EXPECT_EQ(pads.GetOrCreatePad(1), existing);
    EXPECT_TRUE(l.log.empty());
    EXPECT_EQ(node.getNumChildren(), 2);

    s.connection->sent.clear();
    // The array appends the node itself and also listens to the tree, so its own edit comes back
    // to it. The log below checks that this does not announce the pad twice.
    const auto made = pads.GetOrCreatePad(9);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(pads.GetPad(9), made);
    EXPECT_EQ(l.log, (Log { "hook added 9", "hook changed", "second added 9 (in array)", "second changed 3",
                            "first added 9 (in array)", "first changed 3" })); // once, not again from the tree
    ASSERT_EQ(node.getNumChildren(), 3);
    const auto child = node.getChild(2);
    EXPECT_EQ(made->padGain.getNode(), child);
    EXPECT_EQ(static_cast<int>(child.getProperty(padIdx)), 9);
    // The default that depends on the number is already right in the new node, so the number must
    // be known before the defaults are filled in.
    EXPECT_EQ(static_cast<int>(child.getProperty(padTriggerControl)), 9);
    EXPECT_EQ(child.getNumProperties(), valuePropertiesPerPad);
    EXPECT_FALSE(s.connection->sent.empty()); // the console hears of the new pad

    // Removal: announced while the record is still there, the node goes,
    // then the change is told with the record and its node gone.
    l.log.clear();
    int childrenAtChanged = -1;
    // Replaces the logging hook, which is why no "hook changed" line appears in the log below. It
    // records the tree's state at the moment of the call.
    pads.onChanged = [&] { childrenAtChanged = node.getNumChildren(); };
    pads.RemovePad(9);
    EXPECT_EQ(l.log, (Log { "hook removing 9", "second removed 9 (in array)", "first removed 9 (in array)", "second changed 2",
                            "first changed 2" }));
    // There were three children before. Two at this moment means the node had left the tree before
    // the change was told, so a handler can rely on the tree and the array agreeing.
    EXPECT_EQ(childrenAtChanged, 2);
    EXPECT_EQ(pads.GetPad(9), nullptr);
    EXPECT_FALSE(childWithKey(node, 9).isValid());

    l.log.clear();
    // Removing a number that is no longer there, or that was never there, does nothing and
    // announces nothing.
    pads.RemovePad(9);
    pads.RemovePad(42);
    EXPECT_TRUE(l.log.empty());
    EXPECT_EQ(node.getNumChildren(), 2);
}

TEST(SoundPads, RemovePadTakesTheFirstNodeOfItsNumber)
{
    SyncedClient s(padTree({ 3, 4, 3 }));
    SoundPads pads(s.client);
    // The two nodes numbered 3 share one entry, so three nodes make two records.
    ASSERT_EQ(pads.size(), 2u);
    auto node = padsOf(s.client.tree);
    const auto lastOfThree = node.getChild(2);
    pads.RemovePad(3);
    ASSERT_EQ(node.getNumChildren(), 2);
    // The node that stays is the second one numbered 3, compared by identity, as both have the
    // same key.
    EXPECT_EQ(node.getChild(1), lastOfThree);
    // The remaining node is not promoted: pad 3 has no record although a node with that number is
    // still in the tree.
    EXPECT_EQ(pads.GetPad(3), nullptr);
    EXPECT_NE(pads.GetPad(4), nullptr);
}

// Nodes of other types beside the pads do not shift which node a record reads.
TEST(SoundPads, ForeignChildrenDoNotMoveRecordsOntoOtherPads)
{
    auto tree = padTree({});
    auto node = padsOf(tree);
    // SYSTEM comes first, so each pad's position among all children is one more than its position
    // among the pads.
    node.appendChild(juce::ValueTree(SYSTEM), nullptr);
    node.appendChild(padNode(0).setProperty(padName, "zero", nullptr), nullptr);
    node.appendChild(padNode(1).setProperty(padName, "one", nullptr), nullptr);
    SyncedClient s(tree);
    SoundPads pads(s.client);
    // From here on the handle has to refer to the client's own tree, as that is the one the
    // records are bound to.
    node = padsOf(s.client.tree);
    ASSERT_NE(pads.GetPad(0), nullptr);
    EXPECT_EQ(pads.GetPad(0)->padName.Get(), "zero");
    EXPECT_EQ(pads.GetPad(1)->padName.Get(), "one");
    // Child 0 is SYSTEM. A record that took its place among the pads for a child position would
    // read from there.
    EXPECT_EQ(pads.GetPad(0)->padGain.getNode(), node.getChild(1));

    const auto made = pads.GetOrCreatePad(6);
    ASSERT_EQ(node.getNumChildren(), 4);
    // The key and another property are both checked, since the new record has to bind as a whole
    // to the appended node at position 3 and not to position 2.
    EXPECT_EQ(made->padIdx.getNode(), node.getChild(3));
    EXPECT_EQ(made->padName.getNode(), node.getChild(3));
    EXPECT_EQ(static_cast<int>(node.getChild(3).getProperty(padIdx)), 6);
    // Defaults written to the wrong child would show up here.
    EXPECT_EQ(node.getChild(0).getNumProperties(), 0);
    EXPECT_EQ(node.getChild(1).getProperty(padName).toString(), "zero");
}

TEST(SoundPads, PadNodesNestedDeeperMakeNoRecord)
{
    SyncedClient s(padTree({ 0 }));
    SoundPads pads(s.client);
    auto node = padsOf(s.client.tree);
    juce::ValueTree nested(PAD);
    // The nested node joins the tree before it has a key, so the array is put to the test twice:
    // by a child added deeper down, and by a key changed there.
    node.getChild(0).appendChild(nested, nullptr);
    nested.setProperty(padIdx, 4, nullptr);
    EXPECT_EQ(pads.GetPad(4), nullptr);
    EXPECT_EQ(node.getNumChildren(), 1);
}

TEST(SoundPads, FullSyncReplacesEveryRecord)
{
    SyncedClient s(padTree({ 0, 1, 2, 3, 4, 5 }));
    SoundPads pads(s.client);
    const auto heldFive = pads.GetPad(5);
    const auto heldZero = pads.GetPad(0);
    // Kept so that the end of the test can show that the held record never moved off it.
    const auto oldNode = heldFive->padIdx.getNode();
    Listened l(pads);

    // Pad 5 is missing from the new tree, and the others come in reverse order, so pad 0 is now at
    // position 4.
    auto next = padTree({ 4, 3, 2, 1, 0 });
    padsOf(next).getChild(4).setProperty(padName, "new zero", nullptr);
    s.connection->deliver(fullSyncOf(next));
    // Pad 5 is in the old tree alone, so its absence shows that the array has switched to the new
    // one.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return pads.GetPad(5) == nullptr; }));
    ASSERT_TRUE(testing_support::pumpPosted()); // every other listener of the client has run too

    ASSERT_NE(pads.GetPad(0), nullptr);
    EXPECT_NE(pads.GetPad(0), heldZero);
    EXPECT_EQ(pads.GetPad(0)->padName.Get(), "new zero");
    EXPECT_EQ(pads.size(), 5u);
    int adds = 0;
    for (const auto& line : l.log)
    {
        // A full sync announces the new records but not the loss of the old ones. A listener that
        // keeps records must therefore not wait for a removal to drop them.
        EXPECT_FALSE(line.contains("removed")) << line;
        // Counts one listener's lines only, since the hook and the second listener log each
        // addition as well.
        adds += line.startsWith("first added") ? 1 : 0;
    }
    EXPECT_EQ(adds, 5);

    // Held records stay with their old nodes: none reads or revives a pad of the new tree.
    const auto node = padsOf(s.client.tree);
    EXPECT_EQ(node.getNumChildren(), 5);
    EXPECT_EQ(heldFive->padIdx.getNode(), oldNode);
    // Pad 0 exists in both trees, so this record would read "new zero" if it had been moved to the
    // new node.
    EXPECT_EQ(heldZero->padName.Get(), "");
    const auto sentBefore = s.connection->sent.size();
    heldFive->padName.SetNow("stale");
    heldZero->padName.SetNow("stale");
    // The old nodes are no longer part of the tree the client passes on, so writing to them sends
    // nothing.
    EXPECT_EQ(s.connection->sent.size(), sentBefore);
    EXPECT_EQ(pads.GetPad(0)->padName.Get(), "new zero");
}

TEST(SoundPads, BeforeTheFirstTreeAnArrayIsEmptyAndMadeRecordsAreUnbound)
{
    SyncMultiClient client;
    SoundPads pads(client);
    EXPECT_EQ(pads.size(), 0u);
    EXPECT_EQ(pads.GetPad(0), nullptr);
    // There is no tree to append a node to, yet the caller still gets a usable record and needs no
    // null check for this state.
    const auto made = pads.GetOrCreatePad(2);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->padIdx.isBound());
    EXPECT_EQ(made->padIdx.Get(), 2);
    // The default taken from the pad number works without a node, since the number is held in the
    // record.
    EXPECT_EQ(made->padTriggerControl.Get(), 2);
    EXPECT_EQ(made->padTriggerMode.Get(), Pad::triggerLatching);
    made->padName.SetNow("nowhere"); // writes nothing, breaks nothing
    // The removal must work without a node to take out, and still drop the record from the array.
    pads.RemovePad(2);
    EXPECT_EQ(pads.GetPad(2), nullptr);
    EXPECT_EQ(pads.getNode().getNumChildren(), 0);
}
