/*
 * Exercises a value holder that emits one signal before it stores and one after, and the functions
 * that link two such holders so that a change on one reaches the other. The tests attach counting
 * or logging slots, change a value and compare the emissions with an expected list or number.
 * Those numbers pin down how a link treats an equal value and how soon an echo between two sides
 * dies out. Scoped connections, slot counts and the unchain calls show when a link ends.
 */
#include "common/Chain.h"
#include "common/Property.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using Log = std::vector<std::string>;

template <typename P>
void record(P& p, Log& log, const std::string& name)
{
    // name is copied into both slots because the caller passes a literal, whose temporary
    // std::string ends with this call. log is kept by reference, so it has to be alive whenever p
    // emits.
    p.changing.connect([&log, name](auto v) { log.push_back(name + " pre " + std::to_string(v)); });
    p.changed.connect([&log, name](auto v) { log.push_back(name + " post " + std::to_string(v)); });
}

TEST(Property, SetSetAlwaysAndNotify)
{
    struct Case
    {
        const char* what;
        int start;
        void (*act)(Property_Base<int>&);
        int end;
        Log expected;
    };
    const std::vector<Case> cases {
        { "set to another value: pre, store, post", 1, [](Property_Base<int>& p) { p.set(2); }, 2, { "p pre 2", "p post 2" } },
        { "set to the same value: nothing", 1, [](Property_Base<int>& p) { p.set(1); }, 1, {} },
        { "setAlways with the same value", 1, [](Property_Base<int>& p) { p.setAlways(1); }, 1, { "p pre 1", "p post 1" } },
        { "notify re-emits the stored value", 7, [](Property_Base<int>& p) { p.notify(); }, 7, { "p pre 7", "p post 7" } },
        { "blocked pre-change signal",
          1,
          [](Property_Base<int>& p) {
              p.changing.block();
              p.set(3);
          },
          3,
          { "p post 3" } },
        { "blocked post-change signal",
          1,
          [](Property_Base<int>& p) {
              p.changed.block();
              p.set(3);
          },
          3,
          { "p pre 3" } },
    };
    for (const auto& c : cases)
    {
        Property_Base<int> p(c.start);
        Log log;
        record(p, log, "p");
        c.act(p);
        EXPECT_EQ(p.get(), c.end) << c.what;
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST(Property, PreChangeSeesOldValueAndNewArgument)
{
    Property_Base<std::string> p(std::string("old"));
    std::string storedDuringPre, argDuringPre, storedDuringPost;
    p.changing.connect([&](std::string v) {
        storedDuringPre = p.get();
        argDuringPre = v;
    });
    p.changed.connect([&](std::string) { storedDuringPost = p.get(); });
    p.set("new");
    EXPECT_EQ(storedDuringPre, "old");
    EXPECT_EQ(argDuringPre, "new");
    EXPECT_EQ(storedDuringPost, "new");
}

TEST(Property, NaNCountsAsEqual)
{
    // NaN differs from itself under ==, so a plain comparison would take every set(nan) as a
    // change, and two linked properties would echo without end. Here NaN to NaN posts nothing, to
    // 1.0 posts once, and back to NaN posts again, 2 in all.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Property_Base<double> d(nan);
    int posts = 0;
    d.changed.connect([&](double) { ++posts; });
    d.set(nan);
    EXPECT_EQ(posts, 0);
    d.set(1.0);
    d.set(nan);
    EXPECT_EQ(posts, 2);
    EXPECT_TRUE(std::isnan(d.get()));

    Property_Base<float> f(0.0f);
    f.changed.connect([&](float) { ++posts; });
    f.set(-0.0f); // equal under ==
    EXPECT_EQ(posts, 2);
}

TEST(Property, DisconnectAllAndMove)
{
    Property_Base<int> p(1);
    int calls = 0;
    p.changed.connect([&](int) { ++calls; });
    p.changing.connect([&](int) { ++calls; });

    // The value travels with the move but the listeners do not. Going from 1 to 2 is a real
    // change, so a slot carried along would have raised calls.
    Property_Base<int> moved(std::move(p));
    EXPECT_EQ(moved.get(), 1);
    EXPECT_EQ(moved.changed.slot_count(), 0u);
    EXPECT_EQ(moved.changing.slot_count(), 0u);
    moved.set(2);
    EXPECT_EQ(calls, 0);

    p.disconnectAll();
    p.set(5);
    EXPECT_EQ(calls, 0);
}

TEST(Property, RecursiveMutexPolicyCompilesAndWorks)
{
    Property_Base<std::recursive_mutex, int> p(0);
    int last = -1;
    p.changed.connect([&](int v) { last = v; });
    std::thread t([&] { p.set(9); });
    // join() orders the slot's write before the read below, so a plain int is enough for last.
    t.join();
    EXPECT_EQ(last, 9);
}

// ---- chain ----

struct Counters
{
    int aPre = 0, aPost = 0, bPre = 0, bPost = 0;
};

struct ChainFixture : ::testing::Test
{
    Property_Base<int> a { 5 }, b { 3 };
    Counters n;
    // Declared last and so destroyed first: the slots, which write to n through this, end before
    // the counters and the properties do.
    std::vector<sigslot::scoped_connection> listeners;

    // Call it after any preparing set() that should not be counted.
    void listen()
    {
        listeners.emplace_back(a.changing.connect([this](int) { ++n.aPre; }));
        listeners.emplace_back(a.changed.connect([this](int) { ++n.aPost; }));
        listeners.emplace_back(b.changing.connect([this](int) { ++n.bPre; }));
        listeners.emplace_back(b.changed.connect([this](int) { ++n.bPost; }));
    }
};

TEST_F(ChainFixture, SecondSideTakesTheFirstValue)
{
    listen();
    // b goes from 3 to 5 and announces it once. a stays silent, so this first copy must not travel
    // back over the new link.
    chain(a, b);
    EXPECT_EQ(b.get(), 5);
    EXPECT_EQ(n.bPre, 1);
    EXPECT_EQ(n.bPost, 1);
    EXPECT_EQ(n.aPre + n.aPost, 0);
}

TEST_F(ChainFixture, FollowUidPassesEveryChangeOneWayUntilItsConnectionEnds)
{
    b.set(7);
    listen();
    {
        auto link = followUid(a, b);
        EXPECT_EQ(b.get(), 7) << "linking copies nothing";
        // a really changes, from 5 to 7, while b already holds 7. The single post on b shows that
        // the link forces the value through instead of skipping an equal one.
        a.set(7);
        EXPECT_EQ(n.bPost, 1) << "the same value is announced again on the target";
        b.set(9);
        EXPECT_EQ(a.get(), 7) << "one way";
        a.set(1);
        EXPECT_EQ(b.get(), 1);
    }
    a.set(2);
    EXPECT_EQ(b.get(), 1) << "the link ended with its connection";
}

TEST_F(ChainFixture, EqualValuesEmitNothingOnChain)
{
    b.set(5);
    listen();
    chain(a, b);
    EXPECT_EQ(n.aPre + n.aPost + n.bPre + n.bPost, 0);
}

TEST_F(ChainFixture, EchoEndsAfterOneRound)
{
    struct Case
    {
        const char* what;
        void (*act)(Property_Base<int>& a, Property_Base<int>& b);
        int aPosts, bPosts;
    };
    // The two directions differ: first to second skips an equal value, second to first announces
    // it regardless. So x.set(7) posts on x, then on y, then on x again as y hands 7 back, and
    // stops because y already holds it: 2 and 1. y.set(7) posts once on each side.
    const std::vector<Case> cases {
        { "set on the second side", [](auto&, auto& b) { b.set(7); }, 1, 1 },
        { "set on the first side", [](auto& a, auto&) { a.set(7); }, 2, 1 },
        { "second side set to its own value", [](auto&, auto& b) { b.set(5); }, 0, 0 },
        { "setAlways on the second side with its value", [](auto&, auto& b) { b.setAlways(5); }, 1, 1 },
    };
    for (const auto& c : cases)
    {
        Property_Base<int> x(5), y(5);
        int xPosts = 0, yPosts = 0;
        x.changed.connect([&](int) { ++xPosts; });
        y.changed.connect([&](int) { ++yPosts; });
        chain(x, y);
        c.act(x, y);
        EXPECT_EQ(xPosts, c.aPosts) << c.what;
        EXPECT_EQ(yPosts, c.bPosts) << c.what;
        EXPECT_EQ(x.get(), y.get()) << c.what;
    }
}

TEST_F(ChainFixture, UnchainRestoresSlotCountsAndKeepsForeignSlots)
{
    listen();
    const auto aSlots = a.changed.slot_count(), bSlots = b.changed.slot_count();
    chain(a, b);
    chain(a, b); // twice: unchain removes both
    // Each chain() adds one slot to a.changed, even when the pair is linked already.
    EXPECT_EQ(a.changed.slot_count(), aSlots + 2);
    unchain(a, b);
    EXPECT_EQ(a.changed.slot_count(), aSlots);
    EXPECT_EQ(b.changed.slot_count(), bSlots);

    n = {};
    a.set(11);
    EXPECT_EQ(b.get(), 5);
    EXPECT_EQ(n.aPost, 1);
    EXPECT_EQ(n.bPost, 0);

    Property_Base<int> never;
    unchain(a, never); // never chained: nothing changes
    EXPECT_EQ(a.changed.slot_count(), aSlots);
}

TEST_F(ChainFixture, ConnectionListEndsBothLinks)
{
    std::vector<sigslot::scoped_connection> links;
    // Without listen() the links are the only slots, so both counts must fall to exactly 0.
    chain(a, b, &links);
    ASSERT_EQ(links.size(), 2u);
    links.clear();
    EXPECT_EQ(a.changed.slot_count(), 0u);
    EXPECT_EQ(b.changed.slot_count(), 0u);
    b.set(1);
    EXPECT_EQ(a.get(), 5);
}

TEST(Chain, NaNTerminates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Property_Base<float> a(1.0f), b(1.0f);
    int posts = 0;
    a.changed.connect([&](float) { ++posts; });
    b.changed.connect([&](float) { ++posts; });
    chain(a, b);
    a.set(nan); // a twice, b once, then settles
    EXPECT_EQ(posts, 3);
    // Both sides hold NaN by now, so this counts as no change.
    b.set(nan);
    EXPECT_EQ(posts, 3);
}

TEST(Chain, RecordMembersInOrder)
{
    struct Info
    {
        Property_Base<unsigned char> depth;
        Property_Base<bool> advanced;
    };
    Info device, session;
    device.depth.set(40);
    device.advanced.set(true);
    std::vector<sigslot::scoped_connection> links;
    chainMembers(device, session, &links, &Info::depth, &Info::advanced);
    EXPECT_EQ(session.depth.get(), 40);
    EXPECT_TRUE(session.advanced.get());
    EXPECT_EQ(links.size(), 4u);

    session.depth.set(60);
    EXPECT_EQ(device.depth.get(), 60);
    links.clear();

    // With nullptr no list owns the links, so unchainMembers() has to find and remove them by
    // member. Both advanced flags are true beforehand, and the false set on session must not reach
    // device.
    chainMembers(device, session, nullptr, &Info::depth, &Info::advanced);
    unchainMembers(device, session, &Info::depth, &Info::advanced);
    session.advanced.set(false);
    EXPECT_TRUE(device.advanced.get());
}

// ---- chainCopy ----

// One property shown by two copies, as a value with a field in each of two
// windows: whichever side changes, the first side (whose listeners send to
// a unit) announces the value once, and every copy holds it.
TEST(ChainCopy, EachChangeIsAnnouncedOnceOnTheFirstSideHoweverManyCopiesItHas)
{
    using P = Property_Base<int>;
    struct Case
    {
        const char* what;
        void (*act)(P& first, P& one, P& two);
        int firstPosts, value;
    };
    // With chain(), first.set(7) would post twice on the first side; here it posts once. Forcing a
    // copy to the 5 it holds is still announced, whereas a plain set() to 5 ends at the copy.
    const std::vector<Case> cases {
        { "set on one copy", [](P&, P& one, P&) { one.set(7); }, 1, 7 },
        { "set on the copy linked last", [](P&, P&, P& two) { two.set(7); }, 1, 7 },
        { "set on the first side", [](P& first, P&, P&) { first.set(7); }, 1, 7 },
        { "a copy forced to the value it holds", [](P&, P& one, P&) { one.setAlways(5); }, 1, 5 },
        { "a copy set to the value it holds", [](P&, P& one, P&) { one.set(5); }, 0, 5 },
    };
    for (const auto& c : cases)
    {
        // Linking brings both copies from 0 to 5, which the rows that use 5 rely on.
        P first(5), one(0), two(0);
        std::vector<sigslot::scoped_connection> links;
        chainCopy(first, one, links);
        chainCopy(first, two, links);
        EXPECT_EQ(links.size(), 4u) << c.what;
        int firstPosts = 0;
        links.emplace_back(first.changed.connect([&](int) { ++firstPosts; }));
        c.act(first, one, two);
        EXPECT_EQ(firstPosts, c.firstPosts) << c.what;
        EXPECT_EQ(first.get(), c.value) << c.what;
        EXPECT_EQ(one.get(), c.value) << c.what;
        EXPECT_EQ(two.get(), c.value) << c.what;
    }
}

// A copy that changes what it takes (a field that keeps to its range) hands
// its own value back; the links end with their connections.
TEST(ChainCopy, AValueTheCopyChangedWhileTakingGoesBackAndTheLinksEndWithTheirConnections)
{
    Property_Base<int> first(5), field(0);
    std::vector<sigslot::scoped_connection> links;
    chainCopy(first, field, links);
    EXPECT_EQ(field.get(), 5);
    // Runs inside the emission that first.set(20) starts: field takes 20, this slot sets 10, and
    // the nested call stops since 10 > 10 is false. The 10 has to get back to first even though
    // first is still handing out 20.
    sigslot::scoped_connection range = field.changed.connect([&](int v) {
        if (v > 10)
            field.set(10);
    });
    first.set(20);
    EXPECT_EQ(field.get(), 10);
    EXPECT_EQ(first.get(), 10);

    links.clear();
    field.set(3);
    EXPECT_EQ(first.get(), 10);
    first.set(4);
    EXPECT_EQ(field.get(), 3);
}

} // namespace
