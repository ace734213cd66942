#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace P = ProductIds;

TEST(KnownUsbDevicesTest, TableHas49RowsInOrder)
{
    // The built-in table itself: product ids as numbers.
    const auto& rows = knownUsbDevices();
    ASSERT_EQ(rows.size(), 49u);
    EXPECT_EQ(rows.front(), (KnownUsbDevice { makerUsbVendorId, 8, 9, 2, "Dunlin" }));
    EXPECT_EQ(rows[29], (KnownUsbDevice { .vendorId = makerUsbVendorId,
                                          .productId = 48,
                                          .bootloaderProductId = noBootloaderProductId,
                                          .family = 2,
                                          .name = "Mixara Studio",
                                          .console = ConsoleModel::flagship,
                                          .secondUsagePage = 0x00FF }));
    EXPECT_EQ(rows[42], (KnownUsbDevice { .vendorId = makerUsbVendorId,
                                          .productId = 84,
                                          .bootloaderProductId = 77,
                                          .family = 2,
                                          .name = "Linnet 5th Gen",
                                          .hosting = ConsoleHosting::hosted,
                                          .ownHostedProcessing = true }));
    EXPECT_EQ(rows.back(), (KnownUsbDevice { .vendorId = shrikeUsbVendorId,
                                             .productId = 61,
                                             .bootloaderProductId = noBootloaderProductId,
                                             .name = "SHRIKE TX",
                                             .wireless = WirelessRole::transmitter,
                                             .firmwareFirst = FirmwareFirst::askUpdateFlagFirst }));

    std::set<std::uint16_t> productIds;
    for (const auto& r : rows)
    {
        EXPECT_EQ(r.vendorId, &r == &rows.back() ? shrikeUsbVendorId : makerUsbVendorId);
        EXPECT_FALSE(r.name.empty());
        productIds.insert(r.productId);
    }
    EXPECT_EQ(productIds.size(), rows.size()) << "every product id occurs once";
    EXPECT_EQ(RecognisedProducts().supportedUsbDevices(), rows);
    EXPECT_EQ(everyKnownProduct().supportedUsbDevices(), rows);
}

TEST(KnownUsbDevicesTest, FamilyOfEveryRow)
{
    // Rows by table position (1-based): 1 for the link system's two units,
    // the charge case, the hub and the last maker row; 2 for microphones,
    // interfaces and the two audio consoles; 0 for the rest.
    const std::set<std::size_t> familyOne = { 24, 25, 46, 47, 48 };
    const std::set<std::size_t> familyTwo = { 1,  2,  3,  4,  5,  14, 26, 27, 28, 29, 30, 31,
                                              32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43 };
    const auto& rows = knownUsbDevices();
    ASSERT_EQ(rows.size(), 49u);
    for (std::size_t row = 1; row <= rows.size(); ++row)
    {
        const int expected = familyOne.count(row) ? 1 : familyTwo.count(row) ? 2 : 0;
        EXPECT_EQ(rows[row - 1].family, expected) << "row " << row << " " << rows[row - 1].name;
    }
    EXPECT_EQ(builtInProduct(P::tidel)->family, 0) << "the streaming console";
    EXPECT_EQ(builtInProduct(P::shrikeTx)->family, 0);
}

TEST(KnownUsbDevicesTest, NamedProductsAreTheirRows)
{
    const struct
    {
        std::uint16_t productId;
        const char* name;
        std::uint16_t bootloader;
    } cases[] = {
        { P::sable2, "Sable 2", 29 },        { P::orcaAlpha, "Orca Alpha", 52 }, { P::orcaBeta, "Orca Beta", 63 },
        { P::linnetFifthGen, "Linnet 5th Gen", 77 }, { P::siskinDigital, "Siskin Digital", 61 },
        { P::karstMini, "Karst Mini", noBootloaderProductId }, { P::tidelB, "Tidel", noBootloaderProductId },
        { P::shrikeTx, "SHRIKE TX", noBootloaderProductId },   { P::rudodeZava, "Rudode Zava (Zadazo)", 123 },
    };
    for (const auto& c : cases)
    {
        const auto* row = builtInProduct(c.productId);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->name, c.name);
        EXPECT_EQ(bootloaderProductIdOf(c.productId), c.bootloader) << c.name;
    }
    EXPECT_EQ(builtInProduct(200), nullptr);
    EXPECT_EQ(builtInProduct(-1), nullptr);
    EXPECT_EQ(builtInProduct(0x10000 + P::sable2), nullptr);
    EXPECT_EQ(bootloaderProductIdOf(200), noBootloaderProductId);
}

TEST(KnownUsbDevicesTest, LookupsTakeTheFirstMatchAndCompareTheVendor)
{
    const RecognisedProducts products;
    // Bootloader id 77 belongs to rows 42 and 43: the first wins.
    const auto linnet = products.FindSupportedUsbDevice(makerUsbVendorId, 77);
    ASSERT_TRUE(linnet);
    EXPECT_EQ(linnet->productId, P::linnetFifthGen);
    EXPECT_TRUE(products.IsBootloaderProductId(makerUsbVendorId, 77));

    // 61: bootloader of Siskin Digital under the maker, SHRIKE TX under its own vendor.
    EXPECT_EQ(products.FindSupportedUsbDevice(makerUsbVendorId, P::shrikeTx)->name, "Siskin Digital");
    EXPECT_EQ(products.FindSupportedUsbDevice(shrikeUsbVendorId, P::shrikeTx)->name, "SHRIKE TX");
    EXPECT_FALSE(products.FindSupportedUsbDeviceExact(makerUsbVendorId, P::shrikeTx));
    EXPECT_FALSE(products.IsBootloaderProductId(shrikeUsbVendorId, P::shrikeTx));

    // 0xFFFF stands for "no bootloader" and matches nothing.
    EXPECT_FALSE(products.FindSupportedUsbDevice(makerUsbVendorId, noBootloaderProductId));
    EXPECT_FALSE(products.IsBootloaderProductId(makerUsbVendorId, noBootloaderProductId));
    EXPECT_FALSE(products.FindSupportedUsbDevice(0x1234, P::dunlin));

    EXPECT_EQ(products.FindSupportedUsbDeviceExact(makerUsbVendorId, P::mixaraStudio)->bootloaderProductId,
              noBootloaderProductId);
    EXPECT_FALSE(products.IsBootloaderProductId(makerUsbVendorId, P::mixaraStudio));
    EXPECT_EQ(products.GetUsbDeviceDisplayName(bootloaderProductIdOf(P::dunlin)), "Dunlin");
    EXPECT_EQ(products.GetUsbDeviceDisplayName(200), "");
}

TEST(KnownUsbDevicesTest, RestrictionKeepsTheGivenProductsInTheirOrder)
{
    RecognisedProducts products;
    products.RestrictSupportedUsbDevices({ P::mixaraStudio, P::mixaraStudioB, P::mixaraStudioC, P::mixaraStudioD,
                                           P::mixaraCompact, P::mixaraCompactB, P::mixaraCompactC, P::mixaraCompactD,
                                           P::tidel, P::tidelB });
    const auto rows = products.supportedUsbDevices();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].productId, P::mixaraStudio);
    EXPECT_EQ(rows[9].productId, P::tidelB);
    EXPECT_EQ(products.GetUsbDeviceDisplayName(P::airlet2Tx), "");
    EXPECT_FALSE(products.FindSupportedUsbDevice(makerUsbVendorId, P::airlet2Tx));
    EXPECT_EQ(products.GetUsbDeviceDisplayName(P::mixaraStudio), "Mixara Studio");
    EXPECT_EQ(knownUsbDevices().size(), 49u);
    EXPECT_EQ(everyKnownProduct().supportedUsbDevices().size(), 49u) << "another list is not narrowed with it";

    products.RestrictSupportedUsbDevices({ P::shrikeTx, P::shrikeTx, 999 }); // vendor not compared; twice is twice
    const auto shrike = products.supportedUsbDevices();
    ASSERT_EQ(shrike.size(), 2u);
    EXPECT_EQ(shrike[0].vendorId, shrikeUsbVendorId);

    products.RestrictSupportedUsbDevices({});
    EXPECT_TRUE(products.supportedUsbDevices().empty());
    EXPECT_FALSE(products.FindSupportedUsbDevice(makerUsbVendorId, P::mixaraStudio));
}

TEST(KnownUsbDevicesTest, ProductFamilies)
{
    const std::set<int> transmitters { P::airlet2Tx, P::airlet2TxB, P::airlet2TxC, P::shrikeTx, P::minnowTx,
                                       P::vesperTx,  P::airlet3Tx,  P::sedge,      P::pipitTx,  P::corvidIITx };
    const std::set<int> receivers { P::airlet2Rx, P::airlet2RxB, P::airlet2RxC, P::minnowRx,      P::vesperRx,
                                    P::airlet3Rx, P::pipitRx,    P::corvidIIRx, P::pipitCameraRx, P::pipitCameraKitRx };
    const std::set<int> flagship { P::mixaraStudio, P::mixaraStudioB, P::mixaraStudioC, P::mixaraStudioD };
    const std::set<int> compact { P::mixaraCompact, P::mixaraCompactB, P::mixaraCompactC, P::mixaraCompactD };
    const std::set<int> streaming { P::tidel, P::tidelB };
    const std::set<int> pipits { P::pipitTx, P::pipitRx, P::pipitCameraRx, P::pipitCameraKitRx };
    for (int id = -1; id <= 300; ++id)
    {
        EXPECT_EQ(isWirelessTransmitter(id), transmitters.count(id) == 1) << id;
        EXPECT_EQ(isWirelessReceiver(id), receivers.count(id) == 1) << id;
        EXPECT_EQ(isConsoleDevice(id), flagship.count(id) + compact.count(id) + streaming.count(id) == 1) << id;
        const auto model = flagship.count(id) == 1  ? ConsoleModel::flagship
                           : compact.count(id) == 1 ? ConsoleModel::compact
                           : streaming.count(id) == 1 ? ConsoleModel::streaming
                                                      : ConsoleModel::none;
        EXPECT_EQ(consoleModelOf(id), model) << id;
        EXPECT_EQ(isPipitFamily(id), pipits.count(id) == 1) << id;
    }
    // No wrap-around into a 16-bit id.
    EXPECT_FALSE(isWirelessTransmitter(0x10000 + P::airlet2Tx));
    EXPECT_FALSE(isConsoleDevice(0x10000 + P::mixaraStudio));

    // Each model in table order, its manifests naming it by its first product id.
    EXPECT_EQ(consoleProductIds(ConsoleModel::flagship),
              (std::vector<std::uint16_t> { P::mixaraStudio, P::mixaraStudioB, P::mixaraStudioC, P::mixaraStudioD }));
    EXPECT_EQ(consoleProductIds(ConsoleModel::compact),
              (std::vector<std::uint16_t> { P::mixaraCompact, P::mixaraCompactB, P::mixaraCompactC, P::mixaraCompactD }));
    EXPECT_EQ(consoleProductIds(ConsoleModel::streaming), (std::vector<std::uint16_t> { P::tidel, P::tidelB }));
    EXPECT_TRUE(consoleProductIds(ConsoleModel::none).empty());
    EXPECT_EQ(manifestProductIdOf(ConsoleModel::flagship), 48);
    EXPECT_EQ(manifestProductIdOf(ConsoleModel::compact), 79);
    EXPECT_EQ(manifestProductIdOf(ConsoleModel::streaming), 56);
    EXPECT_EQ(manifestProductIdOf(ConsoleModel::none), 0);
}

TEST(KnownUsbDevicesTest, WhatArrivalAsksOfEachProductFirst)
{
    const std::set<int> refused { P::airlet2Tx, P::airlet2Rx };
    const std::set<int> updateFlagFirst { P::shrikeTx, P::sedge };
    const std::set<int> otaRunning { P::airlet2TxB, P::airlet2RxB, P::airlet2TxC, P::airlet2RxC, P::minnowTx,
                                     P::minnowRx,   P::vesperTx,   P::vesperRx,   P::airlet3Tx,  P::airlet3Rx,
                                     P::corvidIITx, P::corvidIIRx };
    for (int id = -1; id <= 300; ++id)
    {
        const auto expected = refused.count(id) == 1           ? FirmwareFirst::alwaysRefused
                              : updateFlagFirst.count(id) == 1 ? FirmwareFirst::askUpdateFlagFirst
                              : otaRunning.count(id) == 1      ? FirmwareFirst::askOtaRunning
                                                               : FirmwareFirst::notAsked;
        EXPECT_EQ(firmwareFirstOf(id), expected) << id;
    }
    EXPECT_EQ(firmwareFirstOf(0x10000 + P::airlet2Tx), FirmwareFirst::notAsked);
}

TEST(KnownUsbDevicesTest, WhatAConsoleHostsOnItsSecondPort)
{
    const std::set<int> hosted { P::quillonMini, P::airlet2RxB, P::orcaAlpha,       P::quillonPlus,
                                 P::orcaBeta,    P::minnowRx,   P::linnetFifthGenB, P::vesperRx,
                                 P::airlet3Rx,   P::pipitRx,    P::corvidIIRx,      P::pipitCameraRx };
    const std::set<int> flagB { P::sableEgret, P::sable2 };
    const std::set<int> ownProcessing { P::brambleUsb, P::linnetFifthGenB };
    for (int id = -1; id <= 300; ++id)
    {
        const auto expected = hosted.count(id) == 1    ? ConsoleHosting::hosted
                              : flagB.count(id) == 1   ? ConsoleHosting::hostedFlagB
                              : id == P::brambleUsb    ? ConsoleHosting::hostedFlagA
                                                       : ConsoleHosting::notHosted;
        EXPECT_EQ(consoleHostingOf(id), expected) << id;
        EXPECT_EQ(keepsOwnProcessingWhenHosted(id), ownProcessing.count(id) == 1) << id;
    }
    EXPECT_FALSE(keepsOwnProcessingWhenHosted(0x10000 + P::brambleUsb)) << "the whole value counts";
}

} // namespace
