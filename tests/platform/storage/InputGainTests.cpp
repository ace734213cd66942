/*
 * Checks how a USB audio unit, named by vendor, product and serial, is matched to its sound card
 * number, and how input gains are read and set through an opened device. The fixture builds a
 * sysfs tree with addCard, and findUsbSoundCard searches it under the temporary root. The ALSA
 * backend is tested only for units it cannot open, so no sound hardware is needed. The fake
 * backend is then taken through a whole life: open, read, write, failures and unplugging.
 */
#include "platform/storage/FakeInputGain.h"
#include "platform/storage/InputGain.h"
#include "tests/support/SysfsBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using testing_support::SysfsBuilder;
using testing_support::TempFolder;
using usbaudio::GainRange;
using usbaudio::UsbAudioKey;

namespace {

// /sys/class/sound as the kernel shows a PCI codec and USB audio units: the
// card's device link points at the unit's audio interface.
class SoundCardLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string hda = "/devices/pci0000:00/0000:00:1f.3";
        sys.node(hda, {});
        addCard(0, hda);

        const auto micA = sys.usbDevice("1-2", { { "idVendor", "0fd9" }, { "idProduct", "0035" }, { "serial", "A1" }, { "devnum", "9" } });
        addCard(3, sys.usbInterface(micA, "1-2:1.0"));

        const auto micB = sys.usbDevice("1-3", { { "idVendor", "0fd9" }, { "idProduct", "0035" }, { "serial", "B2" }, { "devnum", "4" } });
        // One unit with two cards: the lower number counts, as a number, not as text.
        addCard(10, sys.usbInterface(micB, "1-3:1.0"));
        // Compared as text, "card10" would come before "card9" and win.
        addCard(9, sys.usbInterface(micB, "1-3:1.1"));

        const auto bare = sys.usbDevice("1-4", { { "idVendor", "0fd9" }, { "idProduct", "0036" } });
        addCard(99, sys.usbInterface(bare, "1-4:1.0"));

        sys.link("/class/sound/controlC3", "/devices/virtual/sound/controlC3"); // not a card
    }

    void addCard(int number, const std::string& parent)
    {
        const std::string at = parent + "/sound/card" + std::to_string(number);
        sys.node(at, { { "number", std::to_string(number) } });
        // The way back up: from the card this link leads to the parent interface, above which the
        // unit's ids and serial are found.
        sys.link(at + "/device", parent);
        sys.link("/class/sound/card" + std::to_string(number), at);
    }

    // Has to come before sys, which is built from its path.
    TempFolder temp;
    SysfsBuilder sys { temp.path() };
};

TEST_F(SoundCardLookupTest, FindsTheCardOfTheUnitBySerial)
{
    const auto a = usbaudio::findUsbSoundCard(temp.path(), { 0x0fd9, 0x0035, "A1" });
    ASSERT_TRUE(a);
    EXPECT_EQ(a->card, 3);
    // The path is given relative to the sysfs root, without the temporary folder in front.
    EXPECT_EQ(a->usbSysPath, "/devices/pci0000:00/0000:00:14.0/usb1/1-2");
    EXPECT_EQ(a->deviceNumber, 9);

    EXPECT_EQ(usbaudio::findUsbSoundCard(temp.path(), { 0x0fd9, 0x0035, "B2" })->card, 9);
    EXPECT_EQ(usbaudio::findUsbSoundCard(temp.path(), { 0x0fd9, 0x0036, "" })->card, 99);

    // An empty serial matches just a unit that has none, like card 99 above; it does not stand for
    // any unit of the product. Serials are also compared with case, so "a1" is not "A1".
    EXPECT_FALSE(usbaudio::findUsbSoundCard(temp.path(), { 0x0fd9, 0x0035, "" }));
    EXPECT_FALSE(usbaudio::findUsbSoundCard(temp.path(), { 0x0fd9, 0x0035, "a1" }));
    EXPECT_FALSE(usbaudio::findUsbSoundCard(temp.path(), { 0x0fd9, 0x0034, "A1" }));
    EXPECT_FALSE(usbaudio::findUsbSoundCard(temp.path() + "/none", { 0x0fd9, 0x0035, "A1" }));
}

TEST_F(SoundCardLookupTest, AlsaBackendFailsCleanlyWithoutTheCard)
{
    // The tree names card 99, which ALSA cannot have; this machine has none.
    EXPECT_EQ(usbaudio::AlsaInputGainBackend(temp.path()).open({ 0x0fd9, 0x0036, "" }), nullptr);
    EXPECT_EQ(usbaudio::AlsaInputGainBackend().open({ 0xFFFF, 0xFFFF, "no such unit" }), nullptr);
}

TEST(FakeInputGain, ElementsRangesWritesAndUnplug)
{
    usbaudio::FakeInputGainBackend backend;
    const UsbAudioKey key { 0x0fd9, 0x0035, "A1" };
    EXPECT_EQ(backend.open(key), nullptr);

    // The test keeps this reference and changes the unit through it after the device is opened;
    // the device has to see those changes.
    auto& unit = backend.addUnit(key);
    // Index 1 gets a range and index 0 none, so reads and writes on 0 are refused below.
    unit.ranges[1] = GainRange { -12.0f, 36.0f };
    unit.gains[1] = 6.0f;

    auto device = backend.open(key);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isAlive());
    EXPECT_FALSE(device->inputGainRange(0)); // no main control on this unit
    EXPECT_EQ(device->inputGainRange(1), (GainRange { -12.0f, 36.0f }));
    EXPECT_EQ(device->inputGainDb(1), 6.0f);

    // The write succeeds but stores the top of the range, 36, instead of 50.
    EXPECT_TRUE(device->setInputGainDb(1, 50.0f)); // clamped like a control
    EXPECT_EQ(device->inputGainDb(1), 36.0f);
    EXPECT_FALSE(device->setInputGainDb(0, 1.0f));

    unit.failReads = true;
    EXPECT_FALSE(device->inputGainDb(1));
    unit.failWrites = true;
    EXPECT_FALSE(device->setInputGainDb(1, 0.0f));
    // Only the write that went through is recorded, with its clamped value. The refused one on
    // index 0 and the failed one leave no entry.
    EXPECT_EQ(unit.writes, (std::vector<std::pair<int, float>> { { 1, 36.0f } }));

    backend.removeUnit(key);
    // A device opened earlier stays a valid object after its unit is removed and reports that it
    // is no longer alive.
    EXPECT_FALSE(device->isAlive());
    EXPECT_EQ(backend.open(key), nullptr);
    // Counts attempts, not successes: one before the unit was added, one that worked and one after
    // its removal.
    EXPECT_EQ(backend.opens(), 3);
}

} // namespace
