// The Quillon Plus and Sable 2 objects against a simulated unit: settings
// read once per target change, all or nothing, the keep-alive tick, the
// monitor level switch of the Quillon Plus and its store command.
#include "devices/usb/QuillonPlus.h"
#include "tests/devices/usb/MicrophoneTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace quillon_sable_tests {

namespace {

using namespace mic_test;
namespace P = ProductIds;

// Unit settings by command 0..4 (the Quillon Plus reads 1, 3 and 4).
using Settings = std::array<std::uint8_t, 5>;
const Settings first { 1, 1, 1, 1, 40 };
const Settings second { 0, 2, 0, 0, 90 };

void store(hidsim::UsbMicrophoneUnit& unit, const Settings& s)
{
    for (std::uint8_t c = 0; c < s.size(); ++c)
        unit.setSetting(c, s[c]);
}

void expectSettings(const QuillonPlus& q, const Settings& s)
{
    EXPECT_EQ(q.highPassFilter.get(), static_cast<HighPassFiltrable>(s[1]));
    EXPECT_EQ(q.directMonitor.get(), s[3] == 1);
    EXPECT_EQ(q.directMonitorLevel.get(), s[4]);
}

void expectSettings(const Sable2& m, const Settings& s)
{
    EXPECT_EQ(m.pad.get(), s[0] == 1);
    EXPECT_EQ(m.highPassFilter.get(), static_cast<HighPassFiltrable>(s[1]));
    EXPECT_EQ(m.highFrequencyBoost.get(), s[2] == 1);
    EXPECT_EQ(m.directMonitor.get(), s[3] == 1);
    EXPECT_EQ(m.directMonitorLevel.get(), s[4]);
}

// What the tests do alike with either model.
struct Model
{
    const char* name;
    std::uint16_t product;
    int tickMs;
    Commands reads;
    std::uint8_t lastRead;
    // The processing chain is left off where a test scripts faults by command
    // byte, which the chain's own requests would share.
    std::function<std::unique_ptr<UsbMicrophoneDevice>(HidDevices&, int keepAlive, ZarnexFx::FxEnable)> make;
    std::function<void(const UsbMicrophoneDevice&, const Settings&)> expect;
    std::function<Property_Base<bool>&(UsbMicrophoneDevice&)> identify;
};

const Model quillonPlus {
    "Quillon Plus",
    P::quillonPlus,
    100,
    { read(1), read(3), read(4) },
    4,
    [](HidDevices& t, int keepAlive, ZarnexFx::FxEnable fx) {
        return std::make_unique<QuillonPlus>(t, fx, keepAlive, true);
    },
    [](const UsbMicrophoneDevice& d, const Settings& s) { expectSettings(dynamic_cast<const QuillonPlus&>(d), s); },
    [](UsbMicrophoneDevice& d) -> Property_Base<bool>& { return dynamic_cast<QuillonPlus&>(d).identify; },
};

const Model sable2 {
    "Sable 2",
    P::sable2,
    1000,
    { read(0), read(1), read(2), read(3), read(4) },
    2, // a read in the middle fails
    [](HidDevices& t, int keepAlive, ZarnexFx::FxEnable fx) { return std::make_unique<Sable2>(t, fx, keepAlive); },
    [](const UsbMicrophoneDevice& d, const Settings& s) { expectSettings(dynamic_cast<const Sable2&>(d), s); },
    [](UsbMicrophoneDevice& d) -> Property_Base<bool>& { return dynamic_cast<Sable2&>(d).identify; },
};

const Model* const models[] = { &quillonPlus, &sable2 };

class QuillonSableTest : public MicrophoneTest
{
protected:
    template <typename T>
    T& targeted(std::unique_ptr<T> object, const Settings& s, std::uint16_t product)
    {
        unit = plug(product);
        store(*unit.model, s);
        auto& ref = *object;
        device = std::move(object);
        ref.target.set(unit.id);
        backend.clearOutputLog();
        return ref;
    }

    Unit unit;
    std::unique_ptr<UsbMicrophoneDevice> device;
};

TEST_F(QuillonSableTest, SettingsReadStoresTheValuesAndWritesNoneBack)
{
    int serial = 0;
    for (const Model* m : models)
    {
        SCOPED_TRACE(m->name);
        unit = plug(m->product, "READ-" + std::to_string(++serial));
        store(*unit.model, first);
        device = m->make(*table, -1, ZarnexFx::fxEnabled);
        m->identify(*device).set(true);
        backend.clearOutputLog();
        device->target.set(unit.id);
        EXPECT_EQ(sent(), m->reads);
        m->expect(*device, first);
        EXPECT_FALSE(m->identify(*device).get());
        device.reset();
    }
}

TEST_F(QuillonSableTest, QuillonPlusClearsItsAuxiliarySwitchAtTheRead)
{
    auto object = std::make_unique<QuillonPlus>(*table, ZarnexFx::fxEnabled, -1, true);
    object->auxiliarySwitch.set(true);
    auto& q = targeted(std::move(object), first, P::quillonPlus);
    EXPECT_FALSE(q.auxiliarySwitch.get());
    EXPECT_TRUE(writesSent().empty());
}

TEST_F(QuillonSableTest, KeepAliveOnEveryTickOnlyWhenGiven)
{
    for (const Model* m : models)
        for (const int keepAlive : { 1, -1 })
        {
            SCOPED_TRACE(std::string(m->name) + " keep-alive " + std::to_string(keepAlive));
            unit = plug(m->product, "KEEP-" + std::to_string(keepAlive));
            const auto idleTimers = clock.manualClock().runningTimers();
            device = m->make(*table, keepAlive, ZarnexFx::fxEnabled);
            backend.clearOutputLog();
            const auto start = clock.nowMs();
            device->target.set(unit.id);
            clock.advance(3000);
            const auto times = timesOf(write(6, 1));
            if (keepAlive == -1)
            {
                EXPECT_TRUE(times.empty());
                EXPECT_EQ(clock.manualClock().runningTimers(), idleTimers);
            }
            else
            {
                ASSERT_EQ(times.size(), static_cast<std::size_t>(1 + 3000 / m->tickMs));
                for (std::size_t i = 0; i < times.size(); ++i)
                    EXPECT_EQ(times[i] - start, static_cast<std::int64_t>(i) * m->tickMs);
            }
            EXPECT_EQ(count(sent(), write(6, 1)), times.size());
            EXPECT_EQ(writesSent().size(), times.size()) << "nothing but the keep-alive is written";
            device.reset();
        }
}

TEST_F(QuillonSableTest, QuillonPlusWithoutMonitorLevelNeverSendsTheLevel)
{
    struct Case
    {
        bool sendMonitorLevel;
        Commands expected;
    };
    const Case cases[] = {
        { false, { write(3, 1), write(3, 0) } },
        { true, { write(4, 40), write(3, 1), write(4, 41), write(3, 0) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sendMonitorLevel);
        Settings s = first;
        s[3] = 0;
        auto& q = targeted(std::make_unique<QuillonPlus>(*table, ZarnexFx::fxEnabled, -1, c.sendMonitorLevel), s,
                           P::quillonPlus);
        q.directMonitor.set(true);
        q.directMonitorLevel.set(41);
        q.directMonitor.set(false);
        EXPECT_EQ(sent(), c.expected);
        device.reset();
    }
}

TEST_F(QuillonSableTest, SaveToMicrophoneSendsItsCommandAlsoDuringASettingsRead)
{
    auto& q = targeted(std::make_unique<QuillonPlus>(*table, ZarnexFx::fxEnabled, -1, true), first, P::quillonPlus);
    q.saveToMicrophone();
    EXPECT_EQ(takeSent(), (Commands { write(10, 0) }));

    // A listener that stores on the microphone as soon as the filter is read.
    q.highPassFilter.changed.connect([&q](HighPassFiltrable) { q.saveToMicrophone(); });
    store(*unit.model, second);
    q.target.set(-1);
    q.target.set(unit.id);
    EXPECT_EQ(sent(), (Commands { read(1), read(3), read(4), write(10, 0) }));
}

TEST_F(QuillonSableTest, SettingChangesSendTheirCommands)
{
    auto& q = targeted(std::make_unique<QuillonPlus>(*table, ZarnexFx::fxEnabled, -1, true), first, P::quillonPlus);
    q.auxiliarySwitch.set(true);
    q.identify.set(true);
    q.highPassFilter.set(highPassOff);
    EXPECT_EQ(sent(), (Commands { write(2, 1), write(5, 1), write(1, 0) }));
    device.reset();

    Settings s = first;
    s[3] = 0;
    auto& m = targeted(std::make_unique<Sable2>(*table, ZarnexFx::fxEnabled, -1), s, P::sable2);
    m.pad.set(false);
    m.highFrequencyBoost.set(false);
    m.identify.set(true);
    m.highPassFilter.set(highPass150Hz);
    m.directMonitor.set(true);
    m.directMonitorLevel.set(3);
    m.directMonitor.set(false);
    EXPECT_EQ(sent(), (Commands { write(0, 0), write(2, 0), write(5, 1), write(1, 2), write(4, 40), write(3, 1),
                                  write(4, 3), write(3, 0) }));
}

TEST_F(QuillonSableTest, AFailedReadLeavesEverySettingAndTheMomentarySwitches)
{
    int serial = 0;
    for (const Model* m : models)
        for (const auto& bad : badReplies(m->lastRead))
        {
            SCOPED_TRACE(std::string(m->name) + ": " + bad.name);
            unit = plug(m->product, "BAD-" + std::to_string(++serial));
            store(*unit.model, first);
            device = m->make(*table, -1, ZarnexFx::fxDisabled);
            device->target.set(unit.id);
            m->expect(*device, first);
            m->identify(*device).set(true);
            auto keepOpen = std::make_unique<HidDeviceHandle>(*table, unit.id);

            device->target.set(-1);
            store(*unit.model, second);
            unit.model->addFault(bad.fault);
            backend.clearOutputLog();
            device->target.set(unit.id);
            m->expect(*device, first);
            EXPECT_TRUE(m->identify(*device).get());
            EXPECT_TRUE(writesSent().empty());

            clock.advance(2000); // a late reply arrives now
            unit.model->clearFaults();
            device->target.set(-1);
            if (bad.unplugs)
            {
                keepOpen.reset();
                replug(unit);
            }
            backend.clearOutputLog();
            device->target.set(unit.id);
            EXPECT_EQ(sent(), m->reads);
            m->expect(*device, second);
            EXPECT_FALSE(m->identify(*device).get());
            keepOpen.reset();
            device.reset();
        }
}

TEST_F(QuillonSableTest, AnotherVendorOrProductLeavesThemIdleAndSilent)
{
    int serial = 0;
    for (const Model* m : models)
        for (const auto& [vendor, product] :
             { std::pair<std::uint16_t, std::uint16_t> { shrikeUsbVendorId, m->product },
               { makerUsbVendorId, P::orcaAlpha } })
        {
            SCOPED_TRACE(std::string(m->name) + " on product " + std::to_string(product));
            unit = plug(product, "OTHER-" + std::to_string(++serial), vendor);
            const auto idleTimers = clock.manualClock().runningTimers();
            device = m->make(*table, 1, ZarnexFx::fxDisabled);
            backend.clearOutputLog();
            device->target.set(unit.id);
            m->identify(*device).set(true);
            clock.advance(3000);
            EXPECT_TRUE(backend.outputLog().empty());
            EXPECT_EQ(clock.manualClock().runningTimers(), idleTimers);
            EXPECT_EQ(backend.openCount(unit.handle), 0u);
            device.reset();
        }
}

TEST_F(QuillonSableTest, SaveIsNotSentWhenIdle)
{
    QuillonPlus q(*table, ZarnexFx::fxEnabled, -1, true);
    q.saveToMicrophone();
    EXPECT_TRUE(sent().empty());
}

// Real threads: the tick runs on its own thread with the system clock.
TEST(QuillonSableThreads, DestroyedWithATickInFlight)
{
    hidsim::VirtualHidBackend backend;
    HidDevices table(backend);
    auto model = std::make_shared<hidsim::UsbMicrophoneUnit>(ProductIds::quillonPlus);
    model->setLatency(6, 30); // the keep-alive's echo
    backend.plug({ testing_support::unitDesc(ProductIds::quillonPlus, "THREAD"), model });
    table.Refresh();
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, ProductIds::quillonPlus, "THREAD");

    for (int round = 0; round < 3; ++round)
    {
        auto quillon = std::make_unique<QuillonPlus>(table, ZarnexFx::fxEnabled, 1, true);
        quillon->target.set(id);
        const auto before = model->requestCount();
        ASSERT_TRUE(testing_support::pumpUntil([&] { return model->requestCount() > before; }));
        quillon.reset();
    }
}

} // namespace

} // namespace quillon_sable_tests
