#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Every test leaves the active list as it found it: the full table.
class KnownUsbDevicesTest : public ::testing::Test
{
protected:
    void TearDown() override { ResetSupportedUsbDevices(); }
};

TEST_F(KnownUsbDevicesTest, TableHas49RowsInOrder)
{
    const auto& rows = knownUsbDevices();
    ASSERT_EQ(rows.size(), 49u);
    EXPECT_EQ(rows.front(), (KnownUsbDevice { makerUsbVendorId, 8, 9, "Dunlin" }));
    EXPECT_EQ(rows[29], (KnownUsbDevice { makerUsbVendorId, 48, noBootloaderProductId, "Mixara Studio" }));
    EXPECT_EQ(rows[42], (KnownUsbDevice { makerUsbVendorId, 84, 77, "Linnet 5th Gen" }));
    EXPECT_EQ(rows.back(), (KnownUsbDevice { shrikeUsbVendorId, 61, noBootloaderProductId, "SHRIKE TX" }));

    std::set<std::uint16_t> productIds;
    for (const auto& r : rows)
    {
        EXPECT_EQ(r.vendorId, &r == &rows.back() ? shrikeUsbVendorId : makerUsbVendorId);
        EXPECT_FALSE(r.name.empty());
        productIds.insert(r.productId);
    }
    EXPECT_EQ(productIds.size(), rows.size()) << "every product id occurs once";
    EXPECT_EQ(supportedUsbDevices(), rows);
}

TEST_F(KnownUsbDevicesTest, LookupsTakeTheFirstMatchAndCompareTheVendor)
{
    // Bootloader id 77 belongs to rows 42 and 43: the first wins.
    const auto linnet = FindSupportedUsbDevice(makerUsbVendorId, 77);
    ASSERT_TRUE(linnet);
    EXPECT_EQ(linnet->productId, 76);
    EXPECT_TRUE(IsBootloaderProductId(makerUsbVendorId, 77));

    // 61: bootloader of Siskin Digital under the maker, SHRIKE TX under its own vendor.
    EXPECT_EQ(FindSupportedUsbDevice(makerUsbVendorId, 61)->name, "Siskin Digital");
    EXPECT_EQ(FindSupportedUsbDevice(shrikeUsbVendorId, 61)->name, "SHRIKE TX");
    EXPECT_FALSE(FindSupportedUsbDeviceExact(makerUsbVendorId, 61));
    EXPECT_FALSE(IsBootloaderProductId(shrikeUsbVendorId, 61));

    // 0xFFFF stands for "no bootloader" and matches nothing.
    EXPECT_FALSE(FindSupportedUsbDevice(makerUsbVendorId, noBootloaderProductId));
    EXPECT_FALSE(IsBootloaderProductId(makerUsbVendorId, noBootloaderProductId));
    EXPECT_FALSE(FindSupportedUsbDevice(0x1234, 8));

    EXPECT_EQ(FindSupportedUsbDeviceExact(makerUsbVendorId, 48)->bootloaderProductId, noBootloaderProductId);
    EXPECT_FALSE(IsBootloaderProductId(makerUsbVendorId, 48));
    EXPECT_EQ(GetUsbDeviceDisplayName(9), "Dunlin");
    EXPECT_EQ(GetUsbDeviceDisplayName(200), "");
}

TEST_F(KnownUsbDevicesTest, RestrictionKeepsTheGivenProductsInTheirOrder)
{
    RestrictSupportedUsbDevices({ 48, 55, 114, 120, 79, 80, 115, 121, 56, 85 });
    const auto rows = supportedUsbDevices();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].productId, 48);
    EXPECT_EQ(rows[9].productId, 85);
    EXPECT_EQ(GetUsbDeviceDisplayName(30), "");
    EXPECT_FALSE(FindSupportedUsbDevice(makerUsbVendorId, 30));
    EXPECT_EQ(GetUsbDeviceDisplayName(48), "Mixara Studio");
    EXPECT_EQ(knownUsbDevices().size(), 49u);

    RestrictSupportedUsbDevices({ 61, 61, 999 }); // vendor not compared; twice is twice
    const auto shrike = supportedUsbDevices();
    ASSERT_EQ(shrike.size(), 2u);
    EXPECT_EQ(shrike[0].vendorId, shrikeUsbVendorId);

    RestrictSupportedUsbDevices({});
    EXPECT_TRUE(supportedUsbDevices().empty());
    EXPECT_FALSE(FindSupportedUsbDevice(makerUsbVendorId, 48));
}

TEST_F(KnownUsbDevicesTest, ProductFamilies)
{
    const std::set<int> transmitters { 30, 41, 45, 61, 68, 86, 95, 99, 105, 110 };
    const std::set<int> receivers { 31, 42, 46, 70, 88, 97, 106, 112, 125, 129 };
    const std::set<int> consoles { 48, 55, 56, 79, 80, 85, 114, 115, 120, 121 };
    for (int id = -1; id <= 300; ++id)
    {
        EXPECT_EQ(isWirelessTransmitter(id), transmitters.count(id) == 1) << id;
        EXPECT_EQ(isWirelessReceiver(id), receivers.count(id) == 1) << id;
        EXPECT_EQ(isConsoleDevice(id), consoles.count(id) == 1) << id;
    }
    // No wrap-around into a 16-bit id.
    EXPECT_FALSE(isWirelessTransmitter(0x10000 + 30));
    EXPECT_FALSE(isConsoleDevice(0x10000 + 48));
}

} // namespace
