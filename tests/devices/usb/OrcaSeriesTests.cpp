// The Orca series objects against a simulated unit: the family's products,
// the settings read and its reset, the mute poll and the keep-alive spacing.
#include "devices/usb/OrcaSeries.h"
#include "tests/devices/usb/MicrophoneTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace mic_test;
namespace P = ProductIds;

const std::uint16_t family[] = { P::orcaAlpha, P::orcaGamma, P::orcaBeta };

struct Settings
{
    HighPassFiltrable highPass;
    bool monitor;
    std::uint8_t level;
};

const Settings first { highPass75Hz, true, 40 };
const Settings second { highPass150Hz, false, 90 };

void store(hidsim::UsbMicrophoneUnit& unit, const Settings& s)
{
    unit.setSetting(1, static_cast<std::uint8_t>(s.highPass));
    unit.setSetting(3, s.monitor ? 1 : 0);
    unit.setSetting(4, s.level);
}

void expectSettings(const OrcaSeries& mic, const Settings& s)
{
    EXPECT_EQ(mic.highPassFilter.get(), s.highPass);
    EXPECT_EQ(mic.directMonitor.get(), s.monitor);
    EXPECT_EQ(mic.directMonitorLevel.get(), s.level);
}

class OrcaSeriesTest : public MicrophoneTest
{
protected:
    template <typename Model>
    Model& make(int keepAlive, ZarnexFx::FxEnable fx = ZarnexFx::fxEnabled)
    {
        auto object = std::make_unique<Model>(*table, fx, keepAlive);
        auto& ref = *object;
        mic = std::move(object);
        return ref;
    }

    std::unique_ptr<OrcaSeries> mic;
};

TEST_F(OrcaSeriesTest, EveryClassTakesEveryProductOfTheFamilyAndItsReadSendsNoWrite)
{
    struct Model
    {
        const char* name;
        std::function<OrcaSeries&()> make;
        Commands read;
    };
    const Model models[] = {
        { "Alpha", [&]() -> OrcaSeries& { return make<OrcaAlpha>(-1); }, { read(8), read(1), read(3), read(4) } },
        { "Beta", [&]() -> OrcaSeries& { return make<OrcaBeta>(-1); }, { read(8), read(1), read(3), read(4) } },
        { "Gamma", [&]() -> OrcaSeries& { return make<OrcaGamma>(-1); }, { read(1), read(3), read(4), read(2) } },
    };
    int serial = 0;
    for (const auto& m : models)
        for (const auto product : family)
        {
            SCOPED_TRACE(std::string(m.name) + " on product " + std::to_string(product));
            const Unit unit = plug(product, "ORCA-" + std::to_string(++serial));
            store(*unit.model, first);
            unit.model->setSetting(8, 1);
            unit.model->setSetting(2, 1);
            OrcaSeries& orca = m.make();
            orca.identify.set(true); // a momentary switch: cleared by the read
            backend.clearOutputLog();

            orca.target.set(unit.id);
            EXPECT_EQ(sent(), m.read) << "only reads: the values stored are not written back";
            expectSettings(orca, first);
            EXPECT_FALSE(orca.identify.get());
            EXPECT_EQ(backend.openCount(unit.handle), 1u);
            if (auto* muted = dynamic_cast<OrcaSeriesWithInputMute*>(&orca))
            {
                EXPECT_TRUE(muted->inputMute.get());
            }
            if (auto* gamma = dynamic_cast<OrcaGamma*>(&orca))
            {
                EXPECT_TRUE(gamma->auxiliarySetting.get());
            }
            mic.reset();
        }
}

TEST_F(OrcaSeriesTest, BetaTakesTheAlphaProduct)
{
    const Unit unit = plug(P::orcaAlpha);
    store(*unit.model, second);
    auto& beta = make<OrcaBeta>(-1);
    beta.target.set(unit.id);
    expectSettings(beta, second);
    EXPECT_EQ(backend.openCount(unit.handle), 1u);
}

TEST_F(OrcaSeriesTest, AnotherVendorOrProductLeavesItIdleAndSilent)
{
    struct Case
    {
        const char* name;
        std::uint16_t vendorId;
        std::uint16_t productId;
    };
    const Case cases[] = {
        { "another vendor", shrikeUsbVendorId, P::orcaAlpha },
        { "another product of the maker", makerUsbVendorId, P::brambleUsb },
        { "the interface", makerUsbVendorId, P::karstMini },
    };
    int serial = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Unit unit = plug(c.productId, "OTHER-" + std::to_string(++serial), c.vendorId);
        const auto idleTimers = clock.manualClock().runningTimers();
        auto& alpha = make<OrcaAlpha>(5, ZarnexFx::fxDisabled);
        backend.clearOutputLog();
        alpha.resetPending.set(true);
        alpha.target.set(unit.id);
        alpha.highPassFilter.set(highPass150Hz);
        alpha.directMonitor.set(true);
        alpha.fxParams.applyRequest();
        clock.advance(3000);
        EXPECT_TRUE(backend.outputLog().empty());
        EXPECT_EQ(backend.openCount(unit.handle), 0u);
        EXPECT_EQ(clock.manualClock().runningTimers(), idleTimers);
        EXPECT_FALSE(alpha.resetPending.get());
        mic.reset();
    }
}

TEST_F(OrcaSeriesTest, KeepAliveGoesOutAtMostOnceASecondWhileTheMuteIsPolledEveryTick)
{
    const Unit unit = plug(P::orcaBeta);
    auto& beta = make<OrcaBeta>(0x107); // only the low byte is sent
    const auto start = clock.nowMs();
    beta.target.set(unit.id);
    EXPECT_EQ(takeSent(), (Commands { write(6, 7), read(8), read(1), read(3), read(4) }));

    const Command keepAlive = write(6, 7);
    std::vector<bool> keepAliveOnTick;
    for (int tick = 1; tick <= 8; ++tick)
    {
        clock.advance(500);
        const auto commands = takeSent();
        EXPECT_EQ(count(commands, read(8)), 1u) << "tick " << tick;
        keepAliveOnTick.push_back(count(commands, keepAlive) == 1);
        EXPECT_LE(count(commands, keepAlive), 1u);
    }
    EXPECT_EQ(keepAliveOnTick, (std::vector<bool> { false, true, false, true, false, true, false, true }));
    EXPECT_EQ(clock.nowMs() - start, 4000);
}

TEST_F(OrcaSeriesTest, KeepAliveIsNeverTwiceWithinASecond)
{
    const Unit unit = plug(P::orcaAlpha);
    unit.model->setLatency(8, 120); // slow polls shift the ticks' work
    auto& alpha = make<OrcaAlpha>(1);
    alpha.target.set(unit.id);
    for (int i = 0; i < 20; ++i)
        clock.advance(500);
    const auto times = timesOf(write(6, 1));
    ASSERT_GE(times.size(), 5u);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 1000) << "keep-alive " << i;
}

TEST_F(OrcaSeriesTest, PolledMuteReachesThePropertyOnTheMessageThread)
{
    const Unit unit = plug(P::orcaAlpha);
    auto& alpha = make<OrcaAlpha>(0);
    alpha.target.set(unit.id);
    ASSERT_FALSE(alpha.inputMute.get());

    unit.model->setSetting(8, 1);
    clock.advance(500);
    EXPECT_FALSE(alpha.inputMute.get()) << "the tick only posts";
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_TRUE(alpha.inputMute.get());
    EXPECT_EQ(writesSent(), (Commands { write(6, 0) })) << "a polled value is not written back";
}

TEST_F(OrcaSeriesTest, MuteChangedWhileAPollIsInFlightWinsOnce)
{
    const Unit unit = plug(P::orcaAlpha);
    auto& alpha = make<OrcaAlpha>(0);
    alpha.target.set(unit.id);

    clock.advance(500); // reads "unmuted" and posts it
    backend.clearOutputLog();
    alpha.inputMute.set(true);
    EXPECT_EQ(sent(), (Commands { write(8, 1) }));
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_TRUE(alpha.inputMute.get()) << "the stale poll is dropped";

    unit.model->setSetting(8, 0); // the unit is unmuted on its own
    clock.advance(500);
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_FALSE(alpha.inputMute.get()) << "the next poll applies again";
}

TEST_F(OrcaSeriesTest, WithoutKeepAliveNoTimerRunsAndTheMuteIsReadOnlyAtTargetChange)
{
    const Unit unit = plug(P::orcaBeta);
    const auto idleTimers = clock.manualClock().runningTimers();
    auto& beta = make<OrcaBeta>(-1);
    beta.target.set(unit.id);
    EXPECT_EQ(clock.manualClock().runningTimers(), idleTimers);

    unit.model->setSetting(8, 1);
    clock.advance(5000);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
    EXPECT_FALSE(beta.inputMute.get());
    const auto commands = sent();
    EXPECT_EQ(commands, (Commands { read(8), read(1), read(3), read(4) }));
}

TEST_F(OrcaSeriesTest, PendingResetGoesOutBeforeTheReadAndIsClearedAcknowledgedOrNot)
{
    struct Case
    {
        const char* name;
        bool acknowledged;
    };
    for (const Case c : { Case { "acknowledged", true }, Case { "refused", false } })
    {
        SCOPED_TRACE(c.name);
        const Unit unit = plug(P::orcaAlpha, std::string("RESET-") + c.name);
        store(*unit.model, first);
        if (!c.acknowledged)
            unit.model->addFault(hidsim::RequestReplyModel::Fault::negative().onlyFor(9));
        auto& alpha = make<OrcaAlpha>(-1);
        backend.clearOutputLog();
        alpha.resetPending.set(true);
        alpha.target.set(unit.id);
        EXPECT_EQ(sent(), (Commands { reset(), read(8), read(1), read(3), read(4) })) << "one read, not two";
        EXPECT_FALSE(alpha.resetPending.get());
        EXPECT_EQ(unit.model->resetCount(), c.acknowledged ? 1 : 0);
        expectSettings(alpha, first);
        mic.reset();
    }
}

TEST_F(OrcaSeriesTest, ProcessingResetRequestReadsEverythingAfterAnAcknowledgedReset)
{
    const Unit unit = plug(P::orcaAlpha);
    store(*unit.model, first);
    auto& alpha = make<OrcaAlpha>(-1);
    alpha.target.set(unit.id);
    expectSettings(alpha, first);

    unit.model->setResetDefaults({ { 1, 2 }, { 3, 0 }, { 4, 90 }, { 8, 1 } });
    backend.clearOutputLog();
    alpha.fxParams.applyRequest();
    EXPECT_EQ(sent(), (Commands { reset(), read(8), read(1), read(3), read(4) }));
    EXPECT_GT(zarnexRequestsBetween(reset(), read(8)), 0u) << "the processing chain is read as well";
    expectSettings(alpha, second);
    EXPECT_TRUE(alpha.inputMute.get());

    unit.model->addFault(hidsim::RequestReplyModel::Fault::negative().onlyFor(9));
    backend.clearOutputLog();
    alpha.fxParams.applyRequest();
    EXPECT_EQ(sent(), (Commands { reset() })) << "no read after a refused reset";
}

TEST_F(OrcaSeriesTest, GammaReadsItsAuxiliarySwitchOnlyWithTheSettingsAndNeverPolls)
{
    const Unit unit = plug(P::orcaGamma);
    unit.model->setSetting(2, 1);
    auto& gamma = make<OrcaGamma>(3);
    gamma.target.set(unit.id);
    EXPECT_EQ(takeSent(), (Commands { write(6, 3), read(1), read(3), read(4), read(2) }));
    EXPECT_TRUE(gamma.auxiliarySetting.get());

    unit.model->setSetting(2, 0);
    clock.advance(3000);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the clock's step posted";
    EXPECT_EQ(sent(), (Commands { write(6, 3), write(6, 3), write(6, 3) }));
    EXPECT_TRUE(gamma.auxiliarySetting.get());

    backend.clearOutputLog();
    gamma.auxiliarySetting.set(false);
    EXPECT_EQ(sent(), (Commands { write(2, 0) }));
}

TEST_F(OrcaSeriesTest, SettingChangesSendTheirCommands)
{
    const Unit unit = plug(P::orcaGamma);
    auto& gamma = make<OrcaGamma>(-1);
    gamma.target.set(unit.id);
    gamma.directMonitorLevel.set(77);
    backend.clearOutputLog();

    gamma.highPassFilter.set(highPass150Hz);
    gamma.identify.set(true);
    gamma.directMonitor.set(true);
    gamma.directMonitor.set(false);
    gamma.directMonitorLevel.set(12);
    EXPECT_EQ(sent(), (Commands { write(1, 2), write(5, 1), write(4, 77), write(3, 1), write(3, 0), write(4, 12) }));
}

TEST_F(OrcaSeriesTest, AFailedSettingsReadChangesNoneOfTheThreeSettings)
{
    int serial = 0;
    for (const auto& bad : badReplies(4))
    {
        SCOPED_TRACE(bad.name);
        const Unit unit = plug(P::orcaAlpha, "BAD-" + std::to_string(++serial));
        store(*unit.model, first);
        auto& alpha = make<OrcaAlpha>(-1);
        alpha.target.set(unit.id);
        expectSettings(alpha, first);
        alpha.identify.set(true);
        // Held open as well, so a late reply stays queued for the next exchange.
        auto keepOpen = std::make_unique<HidDeviceHandle>(*table, unit.id);

        alpha.target.set(-1);
        store(*unit.model, second);
        unit.model->setSetting(8, 1);
        unit.model->addFault(bad.fault);
        alpha.target.set(unit.id);
        expectSettings(alpha, first);
        EXPECT_TRUE(alpha.identify.get());
        EXPECT_TRUE(alpha.inputMute.get()) << "the mute read is applied on its own";

        clock.advance(2000); // a late reply arrives now
        unit.model->clearFaults();
        alpha.target.set(-1);
        if (bad.unplugs)
        {
            keepOpen.reset();
            replug(unit);
        }
        unit.model->setSetting(8, 0);
        backend.clearOutputLog();
        alpha.target.set(unit.id);
        EXPECT_EQ(sent(), (Commands { read(8), read(1), read(3), read(4) }));
        expectSettings(alpha, second);
        EXPECT_FALSE(alpha.inputMute.get()) << "each read pairs with its own reply";
        EXPECT_FALSE(alpha.identify.get());
        keepOpen.reset();
        mic.reset();
    }
}

TEST_F(OrcaSeriesTest, AFailedMuteReadLeavesTheMuteAndStillReadsTheRest)
{
    const Unit unit = plug(P::orcaBeta);
    store(*unit.model, first);
    unit.model->setSetting(8, 1);
    unit.model->addFault(hidsim::RequestReplyModel::Fault::shortReply(2).onlyFor(8));
    auto& beta = make<OrcaBeta>(-1);
    beta.target.set(unit.id);
    EXPECT_FALSE(beta.inputMute.get());
    expectSettings(beta, first);
}

// Real threads: the tick runs on its own thread with the system clock.
TEST(OrcaSeriesThreads, DestroyedWithATickInFlight)
{
    hidsim::VirtualHidBackend backend;
    HidDevices table(backend);
    auto model = std::make_shared<hidsim::UsbMicrophoneUnit>(ProductIds::orcaAlpha);
    model->setLatency(8, 30);
    backend.plug({ testing_support::unitDesc(ProductIds::orcaAlpha, "THREAD"), model });
    table.Refresh();
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::orcaAlpha, "THREAD");

    for (int round = 0; round < 3; ++round)
    {
        auto alpha = std::make_unique<OrcaAlpha>(table, ZarnexFx::fxEnabled, 1);
        alpha->target.set(id);
        const auto before = model->requestCount();
        // A poll was written and its reply is 30 ms away.
        ASSERT_TRUE(testing_support::pumpUntil([&] { return model->requestCount() > before; }));
        alpha.reset();
        testing_support::pumpFor(60); // whatever the tick posted must not run
    }
}

} // namespace
