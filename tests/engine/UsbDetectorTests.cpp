/*
 * Drives the USB detector with a fake registry and a manual clock, so that plugging, unplugging
 * and passing time are plain calls. A test sets the registry's list and advances the clock; the
 * detector compares what it then reads with its last list and signals the differences. The fixture
 * turns the signals into strings such as "+A" and "-A", in order of arrival. A second layer,
 * filtering by vendor, product and serial, hangs on a shared detector and is checked both for what
 * it passes on and for falling silent once destroyed.
 */
#include "engine/KnownUsbDevices.h"
#include "engine/UsbDetector.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeUsbRegistry.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ProductIds::lumaraUsb;
using ProductIds::quillonPlus;

// The defaults for product name and release enter the device's hash, so the hash expected in
// AnnouncesChangesOnly repeats them.
usb::DeviceInfo usbDevice(std::uint16_t vendorId, std::uint16_t productId, std::string serial,
                          std::string product = "Lumara", int release = 0x0105)
{
    usb::DeviceInfo d;
    d.vendorId = vendorId;
    d.productId = productId;
    d.serialNumber = std::move(serial);
    d.productName = std::move(product);
    d.releaseNumber = release;
    return d;
}

class UsbDetectorTest : public ::testing::Test
{
protected:
    UsbDetectorTest()
    {
        detector->deviceAdded.connect([this](const Usb::Device& d) { events.push_back("+" + d.serialNumber); });
        detector->deviceRemoved.connect([this](const Usb::Device& d) { events.push_back("-" + d.serialNumber); });
    }

    std::vector<std::string> poll()
    {
        // Cleared before the clock moves, so the result holds just what this advance caused; the
        // slots append while advance runs.
        events.clear();
        clock.advance(1000);
        return events;
    }

    // Members are initialised in declaration order, and the detector's initialiser uses the
    // registry and the clock, so both must stay above it.
    ManualClock clock;
    usb::FakeRegistry registry;
    std::shared_ptr<Usb::Detector> detector = std::make_shared<Usb::Detector>(registry, clock);
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST(UsbDeviceHash, IsJuceStringHashOfTextsAndHexNumbers)
{
    // Numbers enter as lower-case hex without padding: 109 becomes "6d" and 0x0105 becomes "105".
    const juce::String text = juce::String("Lumara") + "LMR-1" + "3a5e" + "6d" + "105";
    EXPECT_EQ(Usb::hashOf("Lumara", "LMR-1", 0x3A5E, 109, 0x0105), text.hashCode());
    // The same texts, split differently, hash the same: identity is the concatenation.
    EXPECT_EQ(Usb::hashOf("AB", "C", 1, 2, 3), Usb::hashOf("A", "BC", 1, 2, 3));
    EXPECT_NE(Usb::hashOf("A", "B", 1, 2, 3), Usb::hashOf("A", "B", 1, 2, 4));
}

TEST_F(UsbDetectorTest, AnnouncesChangesOnly)
{
    std::vector<usb::DeviceInfo> list { usbDevice(makerUsbVendorId, lumaraUsb, "A"), usbDevice(0x1d6b, 2, "hub") };
    registry.set(list);
    EXPECT_EQ(poll(), (Events { "+A", "+hub" })) << "the first poll announces everything present";
    EXPECT_TRUE(poll().empty()) << "identical polls are silent";
    ASSERT_EQ(detector->getDevices().size(), 2u);
    EXPECT_EQ(detector->getDevices()[0].vendorId, makerUsbVendorId);
    EXPECT_EQ(detector->getDevices()[0].hash, Usb::hashOf("Lumara", "A", makerUsbVendorId, lumaraUsb, 0x0105));

    list.push_back(usbDevice(makerUsbVendorId, lumaraUsb, "B"));
    registry.set(list);
    EXPECT_EQ(poll(), Events { "+B" });
    list.erase(list.begin());
    registry.set(list);
    // Erasing the front leaves hub and B, which is why list.back() below is B.
    EXPECT_EQ(poll(), Events { "-A" });

    // A changed property (release number) is a removal and an addition.
    list.back().releaseNumber = 0x0200;
    registry.set(list);
    // The release is part of the hash, so the new B is a different device to the detector; the
    // removal is signalled before the addition.
    EXPECT_EQ(poll(), (Events { "-B", "+B" }));

    // Reordering alone announces nothing.
    std::swap(list[0], list[1]);
    registry.set(list);
    EXPECT_TRUE(poll().empty());

    registry.set({});
    EXPECT_EQ(poll().size(), 2u);
}

TEST_F(UsbDetectorTest, IdenticalTwinsHideEachOthersRemoval)
{
    // Equal in every hashed property, the two share one hash. After one goes, that hash is still
    // present, so no removal is seen.
    registry.set({ usbDevice(makerUsbVendorId, lumaraUsb, "T"), usbDevice(makerUsbVendorId, lumaraUsb, "T") });
    EXPECT_EQ(poll(), (Events { "+T", "+T" }));
    registry.set({ usbDevice(makerUsbVendorId, lumaraUsb, "T") });
    EXPECT_TRUE(poll().empty());
}

TEST_F(UsbDetectorTest, BlockedSignalsSkipAnnouncements)
{
    detector->deviceAdded.block();
    registry.set({ usbDevice(makerUsbVendorId, lumaraUsb, "A") });
    EXPECT_TRUE(poll().empty());
    detector->deviceAdded.unblock();
    EXPECT_TRUE(poll().empty()) << "the list was still taken over";
}

TEST_F(UsbDetectorTest, DeviceDetectorPassesOnlyWhatMatchesItsFilters)
{
    struct Case
    {
        // An empty vector puts no limit on its property, and a device must pass all three. In the
        // last case "mic" has the right serial and vendor but the product quillonPlus, so nothing
        // passes.
        std::vector<std::uint16_t> vendors;
        std::vector<std::uint16_t> products;
        std::vector<std::string> serials;
        Events expected;
    };
    const Case cases[] = {
        { {}, {}, {}, { "+lmr", "+mic", "+other" } },
        { { makerUsbVendorId }, { lumaraUsb }, {}, { "+lmr" } }, // the engine's filter
        { { makerUsbVendorId }, {}, {}, { "+lmr", "+mic" } },
        { {}, { lumaraUsb }, {}, { "+lmr", "+other" } },
        { {}, {}, { "mic", "nothing" }, { "+mic" } },
        { { makerUsbVendorId }, { lumaraUsb }, { "mic" }, {} },
    };
    for (const auto& c : cases)
    {
        ManualClock localClock;
        usb::FakeRegistry localRegistry;
        auto shared = std::make_shared<Usb::Detector>(localRegistry, localClock);
        Usb::DeviceDetector filtered(shared, c.vendors, c.products, c.serials);
        Events got;
        filtered.deviceAdded.connect([&](const Usb::Device& d) { got.push_back("+" + d.serialNumber); });
        filtered.deviceRemoved.connect([&](const Usb::Device& d) { got.push_back("-" + d.serialNumber); });

        // "lmr" fits both vendor and product, "mic" the vendor alone and "other" the product
        // alone, so each filter by itself gives a different result.
        localRegistry.set({ usbDevice(makerUsbVendorId, lumaraUsb, "lmr"), usbDevice(makerUsbVendorId, quillonPlus, "mic"),
                            usbDevice(0x0bda, lumaraUsb, "other") });
        localClock.advance(1000);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(filtered.getDevices().size(), c.expected.size());

        got.clear();
        localRegistry.set({});
        localClock.advance(1000);
        EXPECT_EQ(got.size(), c.expected.size()) << "removals pass the same filter";
    }
}

TEST_F(UsbDetectorTest, DeviceDetectorStopsListeningWhenDestroyed)
{
    auto filtered = std::make_unique<Usb::DeviceDetector>(detector, std::vector<std::uint16_t> {},
                                                          std::vector<std::uint16_t> {}, std::vector<std::string> {});
    int seen = 0;
    filtered->deviceAdded.connect([&](const Usb::Device&) { ++seen; });
    registry.set({ usbDevice(makerUsbVendorId, lumaraUsb, "A") });
    poll();
    EXPECT_EQ(seen, 1);
    // The shared detector lives on in the fixture and still notices B; the count staying at 1
    // shows that the filter's link went with it.
    filtered.reset();
    registry.plug(usbDevice(makerUsbVendorId, lumaraUsb, "B"));
    poll();
    EXPECT_EQ(seen, 1);
}

TEST(UsbSharedDetector, IsSharedWhileHeldAndRebuiltAfter)
{
    auto a = Usb::Detector::shared();
    auto b = Usb::Detector::shared();
    EXPECT_EQ(a.get(), b.get());
    // A weak pointer does not keep the detector alive, so its expiry proves that shared() holds no
    // owning reference of its own.
    std::weak_ptr<Usb::Detector> weak = a;
    a.reset();
    b.reset();
    EXPECT_TRUE(weak.expired());
}

} // namespace
