/*
 * Checks a signal and slot library by connecting slots that append to a log or raise a counter,
 * emitting, and comparing what ran. The tests cover call order by group, blocking, the ways to
 * disconnect, and how slots, connection handles, observers and signals behave when one of them is
 * moved or destroyed before the others. The last test runs emission against connecting and
 * disconnecting from other threads.
 */
#include "common/sigslot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Connects by raw address and has no tie to the signal, so the tests declare receivers before the
// signal that calls them and after the log they write to.
struct Receiver
{
    Log* log = nullptr;
    std::string name;
    void onInt(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void onOther(int v) { log->push_back(name + "-other:" + std::to_string(v)); }
    // Takes no argument, yet connects to a signal<int>: the emitted value is dropped for it.
    void onNothing() { log->push_back(name + ":()"); }
};

TEST(Signal, SlotsRunInConnectionOrderWithinAscendingGroups)
{
    Log log;
    sigslot::signal<int> sig;
    sig.connect([&](int v) { log.push_back("a" + std::to_string(v)); });
    sig.connect([&](int v) { log.push_back("last" + std::to_string(v)); }, 2147483647);
    sig.connect([&](int v) { log.push_back("b" + std::to_string(v)); });
    // Groups run in ascending order whatever the order of connecting: -1 first, then the two slots
    // given no group, a before b, then 2147483647, though that slot was connected before b.
    sig.connect([&](int v) { log.push_back("early" + std::to_string(v)); }, -1);
    sig(1);
    EXPECT_EQ(log, (Log { "early1", "a1", "b1", "last1" }));
    EXPECT_EQ(sig.slot_count(), 4u);
}

TEST(Signal, MemberSlotsWithAndWithoutArguments)
{
    Log log;
    Receiver r { &log, "r" };
    sigslot::signal_st<int> sig;
    sig.connect(&Receiver::onInt, &r);
    sig.connect(&Receiver::onNothing, &r);
    sig.emit(4);
    EXPECT_EQ(log, (Log { "r:4", "r:()" }));
}

TEST(Signal, BlockingOneConnectionOrTheWholeSignal)
{
    struct Case
    {
        const char* what;
        bool blockConnection;
        bool blockSignal;
        Log expected;
    };
    const std::vector<Case> cases {
        { "nothing blocked", false, false, { "x:1", "y:1" } },
        { "one connection blocked", true, false, { "y:1" } },
        { "signal blocked", false, true, {} },
    };
    for (const auto& c : cases)
    {
        Log log;
        Receiver x { &log, "x" }, y { &log, "y" };
        sigslot::signal_st<int> sig;
        auto cx = sig.connect(&Receiver::onInt, &x);
        sig.connect(&Receiver::onInt, &y);
        if (c.blockConnection)
            cx.block();
        if (c.blockSignal)
            sig.block();
        sig(1);
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(cx.blocked(), c.blockConnection) << c.what;
        EXPECT_EQ(sig.blocked(), c.blockSignal) << c.what;

        cx.unblock();
        sig.unblock();
        log.clear();
        sig(2);
        EXPECT_EQ(log, (Log { "x:2", "y:2" })) << c.what << " after unblock";
    }
}

TEST(Signal, DisconnectByObjectAndMemberRemovesOnlyThatPair)
{
    Log log;
    Receiver x { &log, "x" }, y { &log, "y" };
    sigslot::signal_st<int> sig;
    sig.connect(&Receiver::onInt, &x);
    sig.connect(&Receiver::onOther, &x);
    sig.connect(&Receiver::onInt, &y);
    sig.connect(&Receiver::onInt, &x); // made twice: both go

    // Four slots shrink to two, onOther on x and onInt on y. Either argument order is accepted,
    // and the return value is the number removed, 0 when nothing matches.
    EXPECT_EQ(sig.disconnect(&x, &Receiver::onInt), 2u);
    EXPECT_EQ(sig.disconnect(&Receiver::onInt, &x), 0u); // callable-first order, nothing left
    sig(3);
    EXPECT_EQ(log, (Log { "x-other:3", "y:3" }));

    EXPECT_EQ(sig.disconnect(&y), 1u); // every slot bound to y
    EXPECT_EQ(sig.disconnect(&Receiver::onOther), 1u); // this member, any object
    EXPECT_EQ(sig.slot_count(), 0u);
}

TEST(Signal, DisconnectDuringEmission)
{
    // A slot disconnected by an earlier slot of the same emission is not called;
    // one connected during it waits for the next emission.
    Log log;
    Receiver x { &log, "x" }, y { &log, "y" }, z { &log, "z" };
    sigslot::signal_st<int> sig;
    sig.connect([&](int) { sig.disconnect(&y, &Receiver::onInt); });
    sig.connect([&](int) { sig.connect(&Receiver::onInt, &z); }, 0);
    sig.connect(&Receiver::onInt, &x);
    sig.connect(&Receiver::onInt, &y);
    // Emits once only, since the second lambda stays connected and would add z again on every run.
    sig(1);
    EXPECT_EQ(log, (Log { "x:1" }));
}

TEST(Signal, SlotMayDisconnectItself)
{
    int calls = 0;
    sigslot::signal<> sig;
    sigslot::connection self;
    self = sig.connect([&] {
        ++calls;
        self.disconnect();
    });
    sig();
    sig();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(self.connected());
}

TEST(Signal, ScopedConnectionLifetimeAndMove)
{
    int calls = 0;
    sigslot::signal<> sig;
    {
        sigslot::scoped_connection outer;
        {
            sigslot::scoped_connection inner = sig.connect([&] { ++calls; });
            outer = std::move(inner);
        } // moved-from scope end does not disconnect
        sig();
        EXPECT_EQ(calls, 1);
        // Growing the vector may move the handles it holds, which must not end their slots. Two
        // live slots take calls from 1 to 3, and the vector's end removes both.
        std::vector<sigslot::scoped_connection> held;
        held.push_back(std::move(outer));
        held.emplace_back(sig.connect([&] { ++calls; }));
        sig();
        EXPECT_EQ(calls, 3);
    }
    sig();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(sig.slot_count(), 0u);

    // A plain connection dropped leaves its slot; release() gives one up.
    { sig.connect([&] { ++calls; }); }
    {
        sigslot::scoped_connection kept = sig.connect([&] { ++calls; });
        kept.release();
    }
    // Two slots are left, the dropped plain connection's and the released one's, so calls goes
    // from 3 to 5.
    sig();
    EXPECT_EQ(calls, 5);
}

TEST(Signal, ScopedConnectionOutlivingItsSignal)
{
    sigslot::scoped_connection c;
    {
        sigslot::signal<> sig;
        c = sig.connect([] {});
        EXPECT_TRUE(c.connected());
    }
    // The handle has to notice that its signal is gone: disconnect() returns false because nothing
    // is left to remove.
    EXPECT_FALSE(c.connected());
    EXPECT_FALSE(c.disconnect());
}

TEST(Signal, MoveCarriesSlotsAndConnectionsFollow)
{
    int calls = 0;
    sigslot::signal<> a;
    sigslot::connection c = a.connect([&] { ++calls; });
    sigslot::signal<> b(std::move(a));
    a(); // the moved-from signal is empty
    b();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a.slot_count(), 0u);
    EXPECT_TRUE(c.disconnect()); // reaches the slot in b
    EXPECT_EQ(b.slot_count(), 0u);

    sigslot::signal<> d;
    d.connect([&] { calls += 10; });
    // b has no slot left by now, so d ends up empty. Had d kept its own slot, calls would be 11.
    d = std::move(b); // the assigned-to signal's own slots end
    d();
    EXPECT_EQ(calls, 1);
}

// A single-threaded signal makes its slot list only at its first slot.
TEST(Signal, SingleThreadedSignalWithoutSlotsAndAfterMoves)
{
    int calls = 0;
    // Emission, counting, group removal and disconnect_all() have to cope here with a slot list
    // that does not exist yet.
    sigslot::signal_st<int> empty;
    empty(1);
    EXPECT_EQ(empty.slot_count(), 0u);
    EXPECT_EQ(empty.disconnect_group(0), 0u);
    empty.disconnect_all();

    sigslot::signal_st<int> movedEmpty(std::move(empty));
    movedEmpty(2);
    EXPECT_EQ(movedEmpty.slot_count(), 0u);
    sigslot::connection late = empty.connect([&](int v) { calls += v; }); // the moved-from one still works
    empty(3);
    EXPECT_EQ(calls, 3);

    sigslot::signal_st<int> target(std::move(empty));
    // The slot now lives in target: 100 must add nothing, and 4 takes calls from 3 to 7.
    empty(100);
    target(4);
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(empty.slot_count(), 0u);
    EXPECT_TRUE(late.disconnect()); // reaches the slot in target
    target(5);
    EXPECT_EQ(calls, 7);

    sigslot::signal_st<int> assigned;
    assigned = std::move(movedEmpty);
    assigned(6);
    EXPECT_EQ(assigned.slot_count(), 0u);
}

TEST(Signal, DisconnectAllAndGroups)
{
    int calls = 0;
    sigslot::signal<int> sig;
    sig.connect([&](int) { ++calls; });
    sig.connect([&](int) { ++calls; }, 5);
    sig.connect([&](int) { ++calls; }, 5);
    EXPECT_EQ(sig.disconnect_group(5), 2u);
    sig(0);
    EXPECT_EQ(calls, 1);
    sig.disconnect_all();
    sig(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sig.slot_count(), 0u);
}

struct Watcher : sigslot::observer_base<std::mutex>
{
    int* calls;
    explicit Watcher(int* c) : calls(c) {}
    // Has to happen here and not in the base: a derived object's own members are gone by the time
    // a base destructor runs, and an emission could still call hit().
    ~Watcher() override { disconnect_all(); }
    void hit(int) { ++*calls; }
};

TEST(Signal, ObserverSlotsEndWithTheObserver)
{
    int calls = 0;
    sigslot::signal<int> sig;
    {
        Watcher w(&calls);
        sig.connect(&Watcher::hit, &w);
        sig(1);
    }
    sig(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sig.slot_count(), 0u);
}

TEST(Signal, RecursivePolicyUnderConcurrentEmissionAndChurn)
{
    // Run under ThreadSanitizer: emitters on several threads while another
    // thread connects and disconnects, and slots disconnect themselves.
    sigslot::signal_base<std::recursive_mutex, int> sig;
    std::atomic<long> sum { 0 };
    // Connected before any thread starts, so each emission must reach it exactly once: 3 threads
    // times 2000 emissions of 1 make 6000, however the churn interleaves.
    sigslot::scoped_connection base = sig.connect([&](int v) { sum += v; });

    std::vector<std::thread> emitters;
    for (int t = 0; t < 3; ++t)
        emitters.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                sig(1);
        });
    std::thread churn([&] {
        for (int i = 0; i < 2000; ++i)
        {
            // The handle is published before any emitter may use it; after
            // that several emitters may disconnect through it at once.
            auto c = std::make_shared<sigslot::connection>();
            // connect() makes the slot reachable before its result is stored in *c, so an emitter
            // may run it early; while the flag is false the slot leaves *c alone. The acquire load
            // pairs with the release store, which makes the assigned handle visible.
            auto published = std::make_shared<std::atomic<bool>>(false);
            *c = sig.connect([c, published](int) {
                if (published->load(std::memory_order_acquire))
                    c->disconnect();
            });
            published->store(true, std::memory_order_release);
            // Scoped, so this slot goes at the end of each iteration, after being blocked and
            // unblocked while emitters may be running.
            sigslot::scoped_connection s = sig.connect([](int) {});
            s.block();
            s.unblock();
        }
    });
    for (auto& t : emitters)
        t.join();
    churn.join();

    EXPECT_EQ(sum.load(), 6000);
}

} // namespace
