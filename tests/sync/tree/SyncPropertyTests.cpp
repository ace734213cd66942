// Synced properties and signals over a client whose tree came from a full sync.
#include "sync/tree/SyncColour.h"
#include "sync/tree/SyncProperty.h"
#include "tests/sync/SyncTestSupport.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace synctest;

namespace {

enum TestMode : int {};

const juce::Identifier SYSTEM { "SYSTEM" }, GUI { "GUI" }, HEADPHONE { "HEADPHONE" }, value { "value" };

juce::ValueTree baseTree()
{
    juce::ValueTree root("Mixara");
    root.appendChild(juce::ValueTree(SYSTEM), nullptr);
    root.appendChild(juce::ValueTree(GUI), nullptr);
    return root;
}

template <typename T>
struct Recorder : SyncPropertyBase<T>::Listener
{
    void OnChanged(SyncPropertyBase<T>& p) override { changed.push_back(p.Get()); }
    void OnChanging(SyncPropertyBase<T>& p, const T& v) override
    {
        changing.push_back(v);
        oldAtChanging.push_back(p.Get());
    }
    std::vector<T> changed, changing, oldAtChanging;
};

// Runs the message loop until everything posted so far has run: the scheduled
// tree writes and whatever they posted before the call.
void settle()
{
    EXPECT_TRUE(testing_support::pumpPosted()) << "the message loop did not come round";
}

juce::var nodeValue(SyncMultiClient& c, const juce::Identifier& type, const juce::Identifier& name)
{
    return c.tree.getChildWithName(type).getProperty(name);
}

} // namespace

TEST(SyncProperty, WritesEachTypeAsItsKindAndReadsItBack)
{
    SyncedClient s(baseTree());
    auto& c = s.client;
    auto decodedKind = [&](const juce::Identifier& name) {
        // What the console receives: the var in the last message, decoded by JUCE.
        const auto& m = s.connection->sent.back();
        juce::MemoryInputStream in(m.data(), m.size(), false);
        in.readByte();
        const int levels = in.readCompressedInt();
        for (int i = 0; i < levels; ++i)
            in.readCompressedInt();
        EXPECT_EQ(in.readString(), name.toString());
        return juce::var::readFromStream(in);
    };

    {
        SyncProperty<bool> p(c, { SYSTEM }, value, false);
        p.SetNow(true);
        EXPECT_TRUE(nodeValue(c, SYSTEM, value).isBool());
        EXPECT_TRUE(decodedKind(value).isBool());
        EXPECT_TRUE(p.Get());
    }
    struct NumberCase { const char* what; std::function<void()> run; };
    const juce::Identifier i32 { "i32" }, i64 { "i64" }, f32 { "f32" }, f64 { "f64" }, txt { "txt" }, en { "en" }, col { "col" };
    SyncProperty<int> pi(c, { SYSTEM }, i32, 0);
    pi.SetNow(-7);
    EXPECT_TRUE(nodeValue(c, SYSTEM, i32).isInt());
    EXPECT_TRUE(decodedKind(i32).isInt());
    EXPECT_EQ(pi.Get(), -7);

    SyncProperty<long long> pl(c, { SYSTEM }, i64, 0LL);
    pl.SetNow(1LL << 40);
    EXPECT_TRUE(nodeValue(c, SYSTEM, i64).isInt64());
    EXPECT_EQ(static_cast<juce::int64>(decodedKind(i64)), 1LL << 40);

    SyncProperty<float> pf(c, { SYSTEM }, f32, 0.0f);
    pf.SetNow(0.25f);
    EXPECT_TRUE(nodeValue(c, SYSTEM, f32).isDouble());
    EXPECT_TRUE(decodedKind(f32).isDouble());
    EXPECT_EQ(pf.Get(), 0.25f);

    SyncProperty<double> pd(c, { SYSTEM }, f64, 0.0);
    pd.SetNow(0.1);
    EXPECT_TRUE(decodedKind(f64).isDouble());
    EXPECT_EQ(pd.Get(), 0.1);

    SyncProperty<juce::String> ps(c, { SYSTEM }, txt, juce::String());
    ps.SetNow(juce::String::fromUTF8("gr\xc3\xbc\xc3\x9f"));
    EXPECT_TRUE(decodedKind(txt).isString());
    EXPECT_EQ(ps.Get(), juce::String::fromUTF8("gr\xc3\xbc\xc3\x9f"));

    SyncProperty<TestMode> pe(c, { SYSTEM }, en, TestMode {});
    pe.SetNow(static_cast<TestMode>(4));
    EXPECT_TRUE(decodedKind(en).isInt());
    EXPECT_EQ(pe.Get(), static_cast<TestMode>(4));

    SyncProperty<juce::Colour> pc(c, { SYSTEM }, col, juce::Colour());
    pc.SetNow(juce::Colour(0xffff0000));
    EXPECT_EQ(decodedKind(col).toString(), "ffff0000");
    EXPECT_EQ(pc.Get(), juce::Colour(0xffff0000));
}

TEST(SyncProperty, ColourTexts)
{
    SyncedClient s(baseTree());
    const juce::Identifier col { "col" };
    SyncProperty<juce::Colour> p(s.client, { GUI }, col);
    p.SetNow(juce::Colour(0u));
    EXPECT_EQ(nodeValue(s.client, GUI, col).toString(), "0");
    s.client.tree.getChildWithName(GUI).setProperty(col, "ff-zz-00 ff 00", nullptr);
    EXPECT_EQ(p.Get(), juce::Colour(0xff00ff00));
}

// Console values of another kind give defined values, never undefined casts.
TEST(SyncProperty, ForeignKindsConvertSafely)
{
    SyncedClient s(baseTree());
    auto node = s.client.tree.getChildWithName(SYSTEM);
    SyncProperty<int> pi(s.client, { SYSTEM }, "i", 0);
    SyncProperty<long long> pl(s.client, { SYSTEM }, "l", 0LL);
    SyncProperty<float> pf(s.client, { SYSTEM }, "f", 0.0f);
    SyncProperty<bool> pb(s.client, { SYSTEM }, "b", false);
    SyncSignal<int> sig(s.client, { SYSTEM }, "s");

    struct IntCase { juce::var v; int expected; };
    for (const auto& c : { IntCase { "42", 42 }, IntCase { 1e300, INT_MAX }, IntCase { -1e300, INT_MIN }, IntCase { std::nan(""), 0 },
                           IntCase { static_cast<juce::int64>(1) << 40, INT_MAX }, IntCase { "99999999999999999999", INT_MAX },
                           IntCase { "-2147483648", INT_MIN }, IntCase { juce::var(juce::MemoryBlock(4, true)), 0 }, IntCase { true, 1 } })
    {
        node.setProperty("i", c.v, nullptr);
        EXPECT_EQ(pi.Get(), c.expected) << c.v.toString();
    }
    node.setProperty("l", "42", nullptr);
    EXPECT_EQ(pl.Get(), 42);
    node.setProperty("l", 1e300, nullptr);
    EXPECT_EQ(pl.Get(), LLONG_MAX);
    node.setProperty("f", 1e300, nullptr);
    EXPECT_EQ(pf.Get(), FLT_MAX);
    node.setProperty("b", juce::var(juce::MemoryBlock(3, true)), nullptr);
    EXPECT_FALSE(pb.Get());
    node.setProperty("b", "true", nullptr);
    EXPECT_TRUE(pb.Get());

    sig.SetNow(5);
    node.setProperty("s", 9, nullptr); // a plain int, not a trigger blob: payload stays
    EXPECT_EQ(sig.Get(), 5);
    // A blob whose inner var claims more bytes than it has is refused before JUCE reads it.
    const std::uint8_t lying[] = { 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 0x07, 0x01 };
    node.setProperty("s", juce::var(juce::MemoryBlock(lying, sizeof lying)), nullptr);
    EXPECT_EQ(sig.Get(), 5);
}

TEST(SyncProperty, UnboundUntilTheTreeThenBoundAndTold)
{
    SyncMultiClient client;
    auto c = std::make_shared<RecordingConnection>();
    client.addConnection(c);
    c->connect();
    SyncProperty<int> p(client, { SYSTEM }, "systemChannelSelected", 2);
    Recorder<int> r;
    p.AddListener(&r);
    EXPECT_EQ(p.Get(), 2);
    EXPECT_FALSE(p.isBound());
    p.Set(8); // unbound: cache only
    settle();
    EXPECT_EQ(p.Get(), 8);
    EXPECT_FALSE(p.isBound());

    auto tree = baseTree();
    tree.getChildWithName(SYSTEM).setProperty("systemChannelSelected", 2, nullptr);
    c->sent.clear();
    c->deliver(fullSyncOf(tree));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !r.changed.empty(); }));
    settle(); // a second telling or a write of the cached 8 would be posted by now
    EXPECT_TRUE(p.isBound());
    EXPECT_EQ(p.Get(), 2); // the tree's value wins, even when it equals the default
    EXPECT_EQ(r.changing, std::vector<int> { 2 });
    EXPECT_EQ(r.changed, std::vector<int> { 2 });
    EXPECT_TRUE(c->sent.empty());
    p.RemoveListener(&r);
}

TEST(SyncProperty, MissingPropertyGetsTheDefaultWritten)
{
    SyncedClient s(baseTree());
    SyncProperty<int> p(s.client, { SYSTEM }, "fresh", 11);
    EXPECT_EQ(static_cast<int>(nodeValue(s.client, SYSTEM, "fresh")), 11);
    EXPECT_EQ(s.connection->sent.size(), 1u); // the default reaches the console
}

TEST(SyncProperty, SetsCoalesceIntoOneWriteAndOneMessage)
{
    SyncedClient s(baseTree());
    SyncProperty<int> p(s.client, { SYSTEM }, "x", 0);
    Recorder<int> r;
    p.AddListener(&r);
    s.connection->sent.clear();
    p.Set(5);
    p.Set(7);
    EXPECT_EQ(p.Get(), 7);
    settle();
    EXPECT_EQ(r.changed, std::vector<int> { 7 });
    EXPECT_EQ(s.connection->sent.size(), 1u);
    // Setting what the tree holds changes nothing.
    p.Set(7);
    settle();
    EXPECT_EQ(r.changed.size(), 1u);
    EXPECT_EQ(s.connection->sent.size(), 1u);
    p.RemoveListener(&r);
}

TEST(SyncProperty, ConsoleChangeCancelsAPendingSet)
{
    SyncedClient s(baseTree());
    SyncProperty<int> p(s.client, { SYSTEM }, "x", 0);
    s.connection->sent.clear();
    p.Set(5);
    s.client.tree.getChildWithName(SYSTEM).setProperty("x", 9, nullptr); // as applyChange would
    settle();
    EXPECT_EQ(p.Get(), 9);
    EXPECT_EQ(static_cast<int>(nodeValue(s.client, SYSTEM, "x")), 9);
}

TEST(SyncProperty, ArithmeticAndToggle)
{
    SyncedClient s(baseTree());
    SyncProperty<int> i(s.client, { SYSTEM }, "i", 10);
    i.Add(3);
    settle();
    EXPECT_EQ(static_cast<int>(nodeValue(s.client, SYSTEM, "i")), 13);
    i.Subtract(20);
    settle();
    EXPECT_EQ(i.Get(), -7);
    SyncProperty<float> f(s.client, { SYSTEM }, "f", 1.0f);
    f.Add(2.0f);
    EXPECT_EQ(f.Get(), 1.0f);

    SyncProperty<bool> b(s.client, { SYSTEM }, "b", false);
    s.connection->sent.clear();
    b.Toggle();
    b.Toggle();
    settle();
    EXPECT_TRUE(s.connection->sent.empty());
    b.Toggle();
    settle();
    EXPECT_TRUE(static_cast<bool>(nodeValue(s.client, SYSTEM, "b")));
}

TEST(SyncProperty, SetNowTellsBeforeReturningAndDestructionFlushes)
{
    SyncedClient s(baseTree());
    auto p = std::make_unique<SyncProperty<int>>(s.client, std::vector<juce::Identifier> { SYSTEM }, "x", 0);
    Recorder<int> r;
    p->AddListener(&r);
    p->SetNow(4);
    EXPECT_EQ(r.changed, std::vector<int> { 4 });
    EXPECT_EQ(r.changing, std::vector<int> { 4 });
    p->RemoveListener(&r);
    p->Set(6);
    p.reset();
    EXPECT_EQ(static_cast<int>(nodeValue(s.client, SYSTEM, "x")), 6);
}

TEST(SyncProperty, IndexedBinding)
{
    SyncedClient s(baseTree());
    auto& root = s.client.tree;
    SyncProperty<int> first(s.client, -1, { HEADPHONE }, "t", 0);
    EXPECT_EQ(root.getChildWithName(HEADPHONE), first.getNode());
    SyncProperty<int> zero(s.client, 0, { HEADPHONE }, "t", 0);
    EXPECT_EQ(zero.getNode(), first.getNode());
    // Index equal to the parent's child count appends a node.
    const int count = root.getNumChildren();
    SyncProperty<int> appended(s.client, count, { HEADPHONE }, "t", 0);
    ASSERT_TRUE(appended.isBound());
    EXPECT_EQ(root.indexOf(appended.getNode()), count);
    // An index beyond that stays unbound instead of sharing another node.
    SyncProperty<int> beyond(s.client, 40, { HEADPHONE }, "t", 3);
    EXPECT_FALSE(beyond.isBound());
    beyond.SetNow(8);
    EXPECT_EQ(beyond.Get(), 8);
    EXPECT_EQ(static_cast<int>(first.getNode().getProperty("t")), 0);
}

TEST(SyncProperty, RetargetTellsTheValueAtTheNewAddress)
{
    SyncedClient s(baseTree());
    s.client.tree.getChildWithName(SYSTEM).setProperty("a", 1, nullptr);
    s.client.tree.getChildWithName(GUI).setProperty("b", 2, nullptr);
    SyncProperty<int> p(s.client, { SYSTEM }, "a", 0);
    Recorder<int> r;
    p.AddListener(&r);
    const std::vector<juce::Identifier> gui { GUI };
    p.Retarget(-1, gui, "b");
    EXPECT_EQ(p.Get(), 2);
    EXPECT_EQ(r.changed, std::vector<int> { 2 });
    p.RemoveListener(&r);
}

TEST(SyncProperty, CopyHasOwnListenersSameAddress)
{
    SyncedClient s(baseTree());
    SyncProperty<int> p(s.client, { SYSTEM }, "x", 0);
    Recorder<int> r;
    p.AddListener(&r);
    SyncProperty<int> copy(p);
    copy.SetNow(3);
    EXPECT_EQ(r.changed, std::vector<int> { 3 }); // through the tree
    EXPECT_EQ(p.Get(), 3);
    p.RemoveListener(&r);
}

TEST(SyncSignal, EveryWriteFlipsAndIsSent)
{
    SyncedClient s(baseTree());
    SyncSignal<int> sig(s.client, { SYSTEM }, "trig");
    Recorder<int> r;
    sig.AddListener(&r);
    EXPECT_FALSE(nodeValue(s.client, SYSTEM, "trig").isBinaryData()); // the default is not written
    s.connection->sent.clear();
    sig.SetNow(7);
    const auto first = *nodeValue(s.client, SYSTEM, "trig").getBinaryData();
    EXPECT_EQ(bytesOf(first), (Bytes { 0x01, 0x05, 0x01, 0x07, 0, 0, 0, 0x01, 0x01, 0x02 }));
    sig.SetNow(7);
    EXPECT_EQ(bytesOf(*nodeValue(s.client, SYSTEM, "trig").getBinaryData()), (Bytes { 0x01, 0x05, 0x01, 0x07, 0, 0, 0, 0x01, 0x01, 0x03 }));
    EXPECT_EQ(s.connection->sent.size(), 2u);
    EXPECT_EQ(r.changed, (std::vector<int> { 7, 7 }));
    EXPECT_TRUE(r.changing.empty());

    sig.Set(1);
    sig.Set(2);
    settle();
    EXPECT_EQ(s.connection->sent.size(), 3u);
    sig.RemoveListener(&r);

    SyncSignal<bool> b(s.client, { SYSTEM }, "flag");
    b.SetNow(true); // flip true
    b.SetNow(true); // flip false
    EXPECT_EQ(bytesOf(*nodeValue(s.client, SYSTEM, "flag").getBinaryData()), (Bytes { 0x01, 0x01, 0x02, 0x01, 0x01, 0x03 }));
    const juce::var blob = nodeValue(s.client, SYSTEM, "flag");
    juce::MemoryInputStream in(*blob.getBinaryData(), false);
    EXPECT_TRUE(static_cast<bool>(juce::var::readFromStream(in)));
    EXPECT_FALSE(static_cast<bool>(juce::var::readFromStream(in)));
}

TEST(SyncSignal, NewTreeTellsTheCurrentPayloadOnce)
{
    SyncedClient s(baseTree());
    SyncSignal<int> sig(s.client, { SYSTEM }, "trig");
    Recorder<int> r;
    sig.AddListener(&r);
    auto tree = baseTree();
    tree.getChildWithName(SYSTEM).setProperty("trig", juce::var(EncodeSignalVar(3, true)), nullptr);
    s.connection->deliver(fullSyncOf(tree));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !r.changed.empty(); }));
    settle();
    EXPECT_EQ(r.changed, std::vector<int> { 3 });
    sig.RemoveListener(&r);
}

// Any thread may Get, Set and Add; run under ThreadSanitizer too.
TEST(SyncProperty, ManyThreadsSetAndGet)
{
    SyncedClient s(baseTree());
    SyncProperty<int> p(s.client, { SYSTEM }, "x", 0);
    std::atomic<bool> go { false };
    std::atomic<int> finished { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < 2000; ++i)
            {
                if (t % 2)
                    p.Add(1);
                else
                    p.Set(p.Get());
            }
            ++finished;
        });
    go = true;
    // The tree writes run on this thread while the others still set.
    EXPECT_TRUE(testing_support::pumpUntil([&] { return finished == 8; }, 60000));
    for (auto& th : threads)
        th.join();
    settle();
    EXPECT_EQ(static_cast<int>(nodeValue(s.client, SYSTEM, "x")), p.Get());
}
