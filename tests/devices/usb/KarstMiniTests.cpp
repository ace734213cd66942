// The two-input interface object against a simulated unit: the seven-value
// settings read, the input mode's rule for the second monitor, levels
// coalesced by the 50 ms tick and the keep-alive spacing.
#include "devices/usb/KarstMini.h"
#include "tests/devices/RecordCopy.h"
#include "tests/devices/usb/MicrophoneTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace karst_mini_tests {

namespace {

using namespace mic_test;
namespace P = ProductIds;

// The seven settings, by the unit's command numbers.
struct Settings
{
    // The field order is the command order, 0 to 6, and the brace lists below rely on it: in
    // first, level1 is command 2 with 30 and level2 is command 6 with 60.
    std::uint8_t mode, monitor1, level1, filter1, filter2, monitor2, level2;
};

const Settings first { 1, 1, 30, 1, 2, 1, 60 };
// Differs from first in all seven fields, so a check against one of them fails if even a single
// field still holds the other's value.
const Settings second { 2, 0, 255, 2, 0, 0, 7 };

void store(hidsim::UsbMicrophoneUnit& unit, const Settings& s)
{
    unit.setSetting(0, s.mode);
    unit.setSetting(1, s.monitor1);
    unit.setSetting(2, s.level1);
    unit.setSetting(3, s.filter1);
    unit.setSetting(4, s.filter2);
    unit.setSetting(5, s.monitor2);
    unit.setSetting(6, s.level2);
}

void expectSettings(const KarstMini& k, const Settings& s)
{
    EXPECT_EQ(k.channelMode.get(), static_cast<KarstMini::ChannelModeType>(s.mode));
    EXPECT_EQ(k.directMonitor1.get(), s.monitor1 == 1);
    EXPECT_EQ(k.directMonitorLevel1.get(), s.level1);
    EXPECT_EQ(k.highPassFilter1.get(), static_cast<HighPassFiltrable>(s.filter1));
    EXPECT_EQ(k.highPassFilter2.get(), static_cast<HighPassFiltrable>(s.filter2));
    EXPECT_EQ(k.directMonitor2.get(), s.monitor2 == 1);
    EXPECT_EQ(k.directMonitorLevel2.get(), s.level2);
}

// The order in which the object asks, which is not the numeric one: both monitors with their
// levels come before the filters, commands 3 and 4.
const Commands sevenReads { read(0), read(1), read(2), read(5), read(6), read(3), read(4) };

class KarstMiniTest : public MicrophoneTest
{
protected:
    // The processing chains are left off where a test scripts faults by
    // command byte, which the chains' own requests would share.
    KarstMini& make(int keepAlive, ZarnexFx::FxEnable fx = ZarnexFx::fxEnabled)
    {
        // The new object is built before the assignment destroys an old one, so loops that call
        // this again reset karst first; otherwise two objects would exist side by side for a
        // moment.
        karst = std::make_unique<KarstMini>(*table, fx, keepAlive);
        return *karst;
    }

    // A targeted interface holding s, with the log cleared.
    KarstMini& ready(const Settings& s, int keepAlive = -1)
    {
        unit = plug(P::karstMini);
        // This has to precede the target change, because setting the target runs the settings read
        // before it returns. The log is cleared after that, or the seven reads would head the
        // expected lists of the tests.
        store(*unit.model, s);
        auto& k = make(keepAlive);
        k.target.set(unit.id);
        backend.clearOutputLog();
        return k;
    }

    Unit unit;
    std::unique_ptr<KarstMini> karst;
};

TEST_F(KarstMiniTest, ReadsAllSevenSettingsAndWritesNoneOfThemBack)
{
    unit = plug(P::karstMini);
    store(*unit.model, first);
    auto& k = make(-1);
    k.target.set(unit.id);
    EXPECT_EQ(takeSent(), sevenReads);
    expectSettings(k, first);
    // Ten ticks of 50 ms: a level queued while the read filled the properties would have gone out
    // on the first of them.
    clock.advance(500);
    EXPECT_TRUE(sent().empty()) << "no level was queued by the read";
    for (const auto& r : backend.outputLog())
        EXPECT_EQ(r.reportId, 10);
}

TEST_F(KarstMiniTest, InputModeSwitchesTheSecondMonitorOnlyWhenItChanges)
{
    struct Case
    {
        const char* name;
        std::uint8_t fromMode;
        bool monitor2On;
        KarstMini::ChannelModeType toMode;
        Commands expected;
    };
    // The mode is written first, and monitor 2 follows only if its state has to change: off for
    // stereoInput1, on for merged and split. So stereo to merged with monitor 2 off gives mode 0,
    // then level 44, then the switch, while merged to split with monitor 2 on gives the mode write
    // alone.
    const Case cases[] = {
        { "stereo takes monitor 2 off", 0, true, KarstMini::stereoInput1, { write(0, 2), write(5, 0) } },
        { "merged puts it back on with its level",
          2,
          false,
          KarstMini::merged,
          { write(0, 0), write(6, 44), write(5, 1) } },
        { "split with monitor 2 already on", 0, true, KarstMini::split, { write(0, 1) } },
        { "stereo with monitor 2 already off", 1, false, KarstMini::stereoInput1, { write(0, 2) } },
    };
    for (const bool recordFollows : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(recordFollows ? "a record follows the object, the mode set there" : "the object alone");
            Settings s = first;
            s.mode = c.fromMode;
            s.monitor2 = c.monitor2On ? 1 : 0;
            s.level2 = 44;
            auto& k = ready(s);
            {
                // As the session keeps its record: the second monitor still goes once.
                std::optional<device_test::RecordCopy<sigslot::detail::null_mutex, KarstMini::ChannelModeType>> mode;
                std::optional<device_test::RecordCopy<sigslot::detail::null_mutex, bool>> monitor2;
                std::optional<device_test::RecordCopy<sigslot::detail::null_mutex, unsigned char>> level2;
                if (recordFollows)
                {
                    // The copies are attached after the settings read, so they start from an
                    // object that already holds the unit's values.
                    mode.emplace(k.channelMode);
                    monitor2.emplace(k.directMonitor2);
                    level2.emplace(k.directMonitorLevel2);
                    mode->copy.set(c.toMode);
                    // The mode was set on the copy, so this shows the whole way round: from the
                    // mode's copy to the object, through its rule to directMonitor2, and out to
                    // that property's copy.
                    EXPECT_EQ(monitor2->copy.get(), c.toMode != KarstMini::stereoInput1);
                }
                else
                    k.channelMode.set(c.toMode);
                // The clock has not been advanced, so the mode, the switch and the level that goes
                // with the switch are sent at once and do not wait for the tick.
                EXPECT_EQ(sent(), c.expected);
                EXPECT_EQ(k.directMonitor2.get(), c.toMode != KarstMini::stereoInput1);
            }
            // The copies went out of scope with the block above, so they are detached before the
            // object they are attached to is destroyed.
            karst.reset();
        }
}

TEST_F(KarstMiniTest, BackAndForthThroughTheModes)
{
    Settings s = first;
    s.mode = 0;
    s.monitor2 = 1;
    s.level2 = 44;
    auto& k = ready(s);
    k.channelMode.set(KarstMini::stereoInput1);
    k.channelMode.set(KarstMini::merged);
    // Level 44 comes back in the second change because switching monitor 2 off leaves
    // directMonitorLevel2 as it was.
    EXPECT_EQ(sent(), (Commands { write(0, 2), write(5, 0), write(0, 0), write(6, 44), write(5, 1) }));
}

TEST_F(KarstMiniTest, MonitorSwitchesCarryTheirLevelWhenSwitchedOn)
{
    Settings s = first;
    s.monitor1 = 0;
    s.monitor2 = 0;
    auto& k = ready(s);
    k.directMonitor1.set(true);
    k.directMonitor1.set(false);
    k.directMonitor2.set(true);
    k.highPassFilter1.set(highPassOff);
    k.highPassFilter2.set(highPass75Hz);
    // The level goes ahead of its switch: monitor 1 coming on sends 30 to command 2 and then 1 to
    // command 1, while going off sends the switch alone.
    EXPECT_EQ(sent(), (Commands { write(2, s.level1), write(1, 1), write(1, 0), write(6, s.level2), write(5, 1),
                                  write(3, 0), write(4, 1) }));
}

TEST_F(KarstMiniTest, ABurstOfLevelChangesSendsOnlyTheLastOnePerTick)
{
    auto& k = ready(first);
    for (std::uint8_t level = 100; level < 110; ++level)
    {
        k.directMonitorLevel1.set(level);
        k.directMonitorLevel2.set(static_cast<std::uint8_t>(level + 50));
        clock.advance(4); // ten changes within one tick
    }
    // Ten steps of 4 ms make 40 ms since the target was set, so the first tick is still 10 ms
    // away. The last pass set 109 and 159, the one pair that may go out.
    EXPECT_TRUE(sent().empty()) << "levels wait for the tick";
    clock.advance(10);
    EXPECT_EQ(takeSent(), (Commands { write(2, 109), write(6, 159) }));
    clock.advance(200);
    EXPECT_TRUE(sent().empty()) << "sent once";
}

TEST_F(KarstMiniTest, EveryLevelCanBeSentTheHighestToo)
{
    auto& k = ready(first);
    // Both ends of the byte range are included because a value set aside to mean "nothing queued"
    // would swallow that level.
    for (const int level : { 0, 1, 128, 254, 255 })
    {
        SCOPED_TRACE(level);
        const auto value = static_cast<std::uint8_t>(level);
        k.directMonitorLevel1.setAlways(value); // as a linked session record sets it
        k.directMonitorLevel2.setAlways(value);
        clock.advance(50);
        EXPECT_EQ(takeSent(), (Commands { write(2, value), write(6, value) }));
    }
}

TEST_F(KarstMiniTest, LevelsQueuedForAnEarlierUnitAreDropped)
{
    auto& k = ready(first);
    k.directMonitorLevel1.set(200);
    // The same unit is targeted again, so the queued 200 has to be dropped by the target change
    // itself; a matching id is no reason to keep it.
    k.target.set(-1);
    k.target.set(unit.id);
    backend.clearOutputLog();
    clock.advance(200);
    EXPECT_TRUE(sent().empty());
}

TEST_F(KarstMiniTest, KeepAliveOnTheFirstTickThenOncePerSecond)
{
    auto& k = ready(first, 0);
    (void) k;
    EXPECT_TRUE(sent().empty()) << "not at the target change";
    const auto start = clock.nowMs();
    clock.advance(50);
    EXPECT_EQ(sent(), (Commands { write(7, 0) }));
    // Another 3500 ms, 3550 in all, which ends before a fifth keep-alive would be due at 4050.
    for (int i = 0; i < 70; ++i)
        clock.advance(50);
    const auto times = timesOf(write(7, 0));
    ASSERT_EQ(times.size(), 4u); // ticks at 50, 1050, 2050, 3050
    EXPECT_EQ(times.front() - start, 50);
    for (std::size_t i = 1; i < times.size(); ++i)
    {
        EXPECT_GE(times[i] - times[i - 1], 1000);
        // The spacing is checked on ticks, so a keep-alive may come up to one 50 ms tick after its
        // second is over.
        EXPECT_LE(times[i] - times[i - 1], 1050);
    }
}

TEST_F(KarstMiniTest, WithoutKeepAliveTheTickSendsOnlyLevels)
{
    auto& k = ready(first);
    // Long enough for three keep-alives, at 50, 1050 and 2050 ms, if they were on.
    clock.advance(3000);
    EXPECT_TRUE(sent().empty());
    k.directMonitorLevel2.set(1);
    clock.advance(50);
    EXPECT_EQ(sent(), (Commands { write(6, 1) }));
}

TEST_F(KarstMiniTest, WritesWaitAQuarterSecondAtMost)
{
    auto& k = ready(first);
    unit.model->addFault(hidsim::RequestReplyModel::Fault::drop().onlyFor(3));
    const auto before = clock.nowMs();
    k.highPassFilter1.set(highPassOff);
    // The test does not advance the clock here: the 250 ms pass inside set(), which waits for the
    // reply before it returns.
    EXPECT_EQ(clock.nowMs() - before, 250);
    EXPECT_EQ(k.highPassFilter1.get(), highPassOff) << "an unanswered write changes no property";
}

TEST_F(KarstMiniTest, ASettingsReadWithAFailureChangesNothing)
{
    int serial = 0;
    for (const auto& bad : badReplies(4))
    {
        SCOPED_TRACE(bad.name);
        unit = plug(P::karstMini, "KARST-" + std::to_string(++serial));
        store(*unit.model, first);
        auto& k = make(-1, ZarnexFx::fxDisabled);
        k.target.set(unit.id);
        expectSettings(k, first);
        // A second handle keeps the unit open while the target goes to -1 and back, so a late
        // reply to the failed read can still turn up before the next read.
        auto keepOpen = std::make_unique<HidDeviceHandle>(*table, unit.id);

        k.target.set(-1);
        store(*unit.model, second);
        unit.model->addFault(bad.fault);
        backend.clearOutputLog();
        k.target.set(unit.id);
        EXPECT_EQ(writesSent(), Commands {});
        // Replies that came in before the failure must not be applied either; one value taken from
        // second would show here.
        expectSettings(k, first);

        clock.advance(2000); // a late reply arrives now
        unit.model->clearFaults();
        k.target.set(-1);
        if (bad.unplugs)
        {
            // This handle belongs to the connection from before the unplugging, so it is released
            // before the unit is plugged in again.
            keepOpen.reset();
            replug(unit);
        }
        backend.clearOutputLog();
        k.target.set(unit.id);
        // Exactly one full read, with second as its result: neither the failure nor a late reply
        // may shift which answer belongs to which request.
        EXPECT_EQ(sent(), sevenReads);
        expectSettings(k, second);
        keepOpen.reset();
        karst.reset();
    }
}

TEST_F(KarstMiniTest, AnotherVendorOrProductLeavesItIdleAndSilent)
{
    // One pair has the right product under another vendor, the other the right vendor with another
    // product, so matching on either half alone would fail a round.
    const std::pair<std::uint16_t, std::uint16_t> others[] = {
        { shrikeUsbVendorId, P::karstMini },
        { makerUsbVendorId, P::orcaAlpha },
    };
    int serial = 0;
    for (const auto& [vendor, product] : others)
    {
        SCOPED_TRACE(product);
        unit = plug(product, "OTHER-" + std::to_string(++serial), vendor);
        // Counted before the object exists, so a timer started by its constructor or by the target
        // change would show. The keep-alive is on for the same reason: a running tick would send
        // something.
        const auto idleTimers = clock.manualClock().runningTimers();
        auto& k = make(0, ZarnexFx::fxDisabled);
        backend.clearOutputLog();
        k.target.set(unit.id);
        k.channelMode.set(KarstMini::stereoInput1);
        k.directMonitorLevel1.set(9);
        clock.advance(2000);
        EXPECT_TRUE(backend.outputLog().empty());
        EXPECT_EQ(clock.manualClock().runningTimers(), idleTimers);
        EXPECT_EQ(backend.openCount(unit.handle), 0u);
        karst.reset();
    }
}

// Real threads: the tick runs on its own thread with the system clock.
TEST(KarstMiniThreads, DestroyedWithATickInFlight)
{
    hidsim::VirtualHidBackend backend;
    HidDevices table(backend);
    auto model = std::make_shared<hidsim::UsbMicrophoneUnit>(ProductIds::karstMini);
    model->setLatency(7, 30); // the keep-alive's echo
    backend.plug({ testing_support::unitDesc(ProductIds::karstMini, "THREAD"), model });
    table.Refresh();
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::karstMini, "THREAD");

    for (int round = 0; round < 3; ++round)
    {
        auto karst = std::make_unique<KarstMini>(table, ZarnexFx::fxEnabled, 0);
        karst->target.set(id);
        // Taken after the target is set, so the requests of the settings read are already counted
        // and the next one comes from the tick.
        const auto before = model->requestCount();
        // The keep-alive was written and its echo is 30 ms away.
        ASSERT_TRUE(testing_support::pumpUntil([&] { return model->requestCount() > before; }));
        // Destroyed while the tick's thread is still waiting for the echo, so the destructor has
        // to deal with that exchange before the members it uses are gone. The next round uses the
        // same table and unit, where a leftover of this one would get in the way.
        karst.reset();
    }
}

} // namespace

} // namespace karst_mini_tests
