// Input gain of USB audio units, over the shared HID simulator (for the unit's
// HID identity) and the in-process gain backend.
#include "engine/CommsInputDevice.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeInputGain.h"
#include "tests/support/HidUnits.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

namespace {

namespace P = ProductIds;

class CommsInputDeviceTest : public ::testing::Test
{
protected:
    CommsInputDeviceTest()
    {
        for (const auto& [pid, serial] : std::vector<std::pair<std::uint16_t, std::string>> {
                 { P::quillonPlus, "QP1" },
                 { P::quillonPlus, "QP2" },
                 { P::sedge, "SEDGE" },
                 { P::sableFinch, "FIN" },
                 { P::karstMini, "KM" } })
            backend.plug({ testing_support::unitDesc(pid, serial, {.usagePage = vendorDefinedUsagePage, .releaseNumber = 0,
                                                                   .maxInputReportSize = 64, .hasReportIds = false}),
                           nullptr });
        table = std::make_unique<HidDevices>(backend, clock);
        device = std::make_unique<CommsInputDevice>(*table, gains, clock);
    }
    ~CommsInputDeviceTest() override
    {
        device.reset();
        table.reset();
    }

    static int hidId(std::uint16_t pid, const std::string& serial)
    {
        return HidDevices::MakeDeviceId(makerUsbVendorId, pid, serial);
    }
    static usbaudio::UsbAudioKey key(std::uint16_t pid, const std::string& serial)
    {
        return { makerUsbVendorId, pid, serial };
    }
    usbaudio::FakeInputGainBackend::Unit& addAudio(std::uint16_t pid, const std::string& serial, int element = 0)
    {
        auto& unit = gains.addUnit(key(pid, serial));
        unit.ranges[element] = { -10.0f, 40.0f };
        unit.gains[element] = 12.0f;
        return unit;
    }

    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    usbaudio::FakeInputGainBackend gains;
    std::unique_ptr<HidDevices> table;
    std::unique_ptr<CommsInputDevice> device;
};

TEST_F(CommsInputDeviceTest, ResolvesPublishesAndFollowsTheGain)
{
    auto& unit = addAudio(P::quillonPlus, "QP1");
    device->target.set(hidId(P::quillonPlus, "QP1"));
    EXPECT_TRUE(device->hasInputGain.get());
    EXPECT_EQ(device->inputGainMin.get(), -10.0f);
    EXPECT_EQ(device->inputGainMax.get(), 40.0f);
    EXPECT_EQ(device->inputGainStep.get(), 1.0f);
    EXPECT_EQ(device->inputGain.get(), 12.0f);
    const int opens = gains.opens();

    unit.gains[0] = 20.0f;
    clock.advance(200);
    EXPECT_EQ(device->inputGain.get(), 20.0f);
    EXPECT_EQ(gains.opens(), opens) << "resolved once, then only followed";

    unit.writes.clear();
    device->inputGain.set(5.0f);
    ASSERT_EQ(unit.writes.size(), 1u);
    EXPECT_EQ(unit.writes[0], (std::pair<int, float> { 0, 5.0f }));
}

TEST_F(CommsInputDeviceTest, UnresolvedTargetIsRetriedEvery200ms)
{
    device->target.set(hidId(P::quillonPlus, "QP2")); // no audio device yet
    EXPECT_FALSE(device->hasInputGain.get());
    EXPECT_EQ(device->inputGainStep.get(), 0.0f);
    const int opens = gains.opens();
    clock.advance(199);
    EXPECT_EQ(gains.opens(), opens);
    clock.advance(1);
    EXPECT_EQ(gains.opens(), opens + 1);

    device->inputGain.set(3.0f); // nothing to write to yet
    addAudio(P::quillonPlus, "QP2");
    EXPECT_TRUE(gains.unit(key(P::quillonPlus, "QP2"))->writes.empty());
    clock.advance(200);
    EXPECT_TRUE(device->hasInputGain.get());
    EXPECT_EQ(device->inputGainMax.get(), 40.0f);
    EXPECT_EQ(device->inputGain.get(), 12.0f);
}

TEST_F(CommsInputDeviceTest, ProductWithoutAudioDeviceIsNeverLookedUp)
{
    EXPECT_TRUE(commsInputDeviceUids(P::sedge, "SEDGE").empty());
    device->target.set(hidId(P::sedge, "SEDGE"));
    clock.advance(1000);
    EXPECT_EQ(gains.opens(), 0);
    EXPECT_FALSE(device->hasInputGain.get());
    EXPECT_EQ(device->inputGainMin.get(), 0.0f);
    EXPECT_EQ(device->inputGainMax.get(), 0.0f);
    EXPECT_EQ(device->inputGainStep.get(), 0.0f);

    device->target.set(12345); // not in the HID table at all
    clock.advance(400);
    EXPECT_EQ(gains.opens(), 0);
}

TEST_F(CommsInputDeviceTest, UsesTheChosenElement)
{
    auto& unit = addAudio(P::karstMini, "KM", 2);
    unit.gains[2] = 7.0f;
    device->element.set(2);
    device->target.set(hidId(P::karstMini, "KM"));
    EXPECT_TRUE(device->hasInputGain.get());
    EXPECT_EQ(device->inputGain.get(), 7.0f);
    unit.writes.clear();
    device->inputGain.set(8.0f);
    EXPECT_EQ(unit.writes, (std::vector<std::pair<int, float>> { { 2, 8.0f } }));

    // Element 1 has no control: no gain, and the range is not taken over.
    device->target.set(-1);
    device->element.set(1);
    device->target.set(hidId(P::karstMini, "KM"));
    EXPECT_FALSE(device->hasInputGain.get());
    EXPECT_EQ(device->inputGainMax.get(), 0.0f);
    EXPECT_EQ(device->inputGainStep.get(), 1.0f) << "the step keeps its value";
}

TEST_F(CommsInputDeviceTest, SableFinchHasTwoUidsAndResolves)
{
    const auto uids = commsInputDeviceUids(34, "FIN");
    ASSERT_EQ(uids.size(), 2u);
    EXPECT_EQ(uids[0], "AppleUSBAudioEngine:Kelm:Kelm Sable Finch+:FIN:1,2");
    EXPECT_EQ(uids[1], "AppleUSBAudioEngine:Kelm:Kelm Sable Finch:FIN:1,2");
    addAudio(P::sableFinch, "FIN");
    device->target.set(hidId(P::sableFinch, "FIN"));
    EXPECT_TRUE(device->hasInputGain.get());
}

TEST_F(CommsInputDeviceTest, NoTargetStopsAndKeepsTheGain)
{
    addAudio(P::quillonPlus, "QP1");
    const auto before = clock.runningTimers();
    device->target.set(hidId(P::quillonPlus, "QP1"));
    EXPECT_EQ(clock.runningTimers(), before + 1);
    device->target.set(-1);
    EXPECT_EQ(clock.runningTimers(), before);
    EXPECT_EQ(device->inputGain.get(), 12.0f);
    EXPECT_FALSE(device->hasInputGain.get());

    auto& unit = *gains.unit(key(P::quillonPlus, "QP1"));
    unit.writes.clear();
    device->inputGain.set(1.0f);
    EXPECT_TRUE(unit.writes.empty());
}

TEST_F(CommsInputDeviceTest, UnitThatIsNoLongerAliveIsNotFollowed)
{
    auto& unit = addAudio(P::quillonPlus, "QP1");
    device->target.set(hidId(P::quillonPlus, "QP1"));
    unit.alive = false;
    unit.gains[0] = 30.0f;
    const int opens = gains.opens();
    clock.advance(600);
    EXPECT_EQ(device->inputGain.get(), 12.0f);
    EXPECT_EQ(gains.opens(), opens) << "not resolved again while the target stays";
}

} // namespace
