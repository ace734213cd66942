// The update constants against the published tables: every product row
// (manifest name, server firmware, operating-system image, release channel),
// every built-in image with its size, products, version and role as
// FirmwareDataOTA serves it from an injected table, the product sets, the
// manifest paths and the keys of the program's own entry.
#include "engine/KnownUsbDevices.h"
#include "tests/update/firmware/FirmwareDataOTATestSupport.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/firmware/FirmwareImages.h"
#include "update/manifest/LumaraFirmwareLimits.h"
#include "update/manifest/Manifest.h"
#include "update/manifest/UpdateConstants.h"

#include <gtest/gtest.h>

#include <set>

using ota_testing::TestImages;

namespace {

struct ProductRow
{
    std::vector<std::uint16_t> ids;
    const char* manifestName;
    bool serverFirmware;
    bool osImage;
    const char* channel;
};

const ProductRow productRows[] = {
    { { 8, 9 }, "", false, false, "main-version" },
    { { 10, 11 }, "", false, false, "main-version" },
    { { 21, 22 }, "quillonmini-manifest", true, false, "main-version" },
    { { 26, 27 }, "sableegret-manifest", true, false, "main-version" },
    { { 28, 29 }, "sable2-manifest", true, false, "main-version" },
    { { 30, 31 }, "", false, false, "main-version" },
    { { 34 }, "sablefinch-manifest", true, false, "main-version" },
    { { 35 }, "karst-mini-manifest", true, false, "main-version" },
    { { 41, 42 }, "airlet2_5-manifest", true, false, "main-version" },
    { { 45, 46 }, "airlet2-manifest", true, false, "main-version" },
    { { 48, 55, 114, 120 }, "", true, true, "master-version" },
    { { 51, 52 }, "orcaalpha-manifest", true, false, "main-version" },
    { { 53, 54 }, "quillonplus-manifest", true, false, "main-version" },
    { { 56, 85 }, "tidel-manifest", true, true, "main-version" },
    { { 58, 59 }, "orcagamma-manifest", true, false, "main-version" },
    { { 61 }, "shriketx-manifest", true, false, "master-version" },
    { { 62, 63 }, "orcabeta-manifest", true, false, "main-version" },
    { { 68, 70 }, "minnow-manifest", true, false, "master-version" },
    { { 74, 75 }, "bramble-usb-manifest", true, false, "main-version" },
    { { 76, 77, 84 }, "linnet_5-manifest", false, false, "main-version" },
    { { 79, 80, 115, 121 }, "", true, true, "master-version" },
    { { 86, 88 }, "vesper-manifest", true, false, "master-version" },
    { { 90 }, "vespercc-manifest", true, false, "main-version" },
    { { 91 }, "vespercc-manifest", false, false, "main-version" },
    { { 95, 97 }, "airlet3-manifest", true, false, "main-version" },
    { { 99 }, "sedge-manifest", true, false, "master-version" },
    { { 101, 103 }, "kelm-hub-manifest", true, false, "main-version" },
    { { 105, 106 }, "pipit-manifest", true, false, "main-version" },
    { { 110, 112 }, "klii-manifest", true, false, "main-version" },
    { { 122 }, "airletpluscc-manifest", true, false, "main-version" },
    { { 123 }, "airletpluscc-manifest", false, false, "main-version" },
    { { 125 }, "pipit-crx-manifest", true, false, "main-version" },
    { { 129 }, "pipit-camkit-manifest", true, false, "main-version" },
    { { 1, 2, 109, 200, 65535 }, "", false, false, "main-version" }, // no row
};

TEST(UpdateConstants, EveryProductRow)
{
    for (const auto& row : productRows)
        for (const auto id : row.ids)
        {
            SCOPED_TRACE(id);
            EXPECT_EQ(FirmwareDataOTA::GetManifestName(id), juce::String(row.manifestName));
            EXPECT_EQ(hasOnlineFirmware(id), row.serverFirmware);
            EXPECT_EQ(isConsoleDevice(id), row.osImage);
            EXPECT_EQ(FirmwareDataOTA::GetReleaseChannelKey(id), juce::String(row.channel));
        }
}

TEST(UpdateConstants, ProductSetsAsPublished)
{
    const std::set<int> online { 21, 22, 26, 27,  28,  29,  34,  35,  41,  42,  45,  46,  48,  51,  52,  53, 54,
                                 55, 56, 58, 59,  61,  62,  63,  68,  70,  74,  75,  79,  80,  85,  86,  88, 90,
                                 95, 97, 99, 101, 103, 105, 106, 110, 112, 114, 115, 120, 121, 122, 125, 129 };
    const std::set<int> consoles { 48, 55, 56, 79, 80, 85, 114, 115, 120, 121 };
    const std::set<int> wireless { 30, 31, 41, 42, 45, 46,  61,  68,  70,  86, 88,
                                   90, 91, 95, 97, 99, 106, 110, 112, 122, 123 };
    const std::set<int> master { 48, 55, 114, 120, 79, 80, 115, 121, 61, 68, 70, 86, 88, 99 };
    for (int id = -1; id <= 65536; ++id)
    {
        SCOPED_TRACE(id);
        ASSERT_EQ(hasOnlineFirmware(id), online.count(id) == 1);
        ASSERT_EQ(isConsoleDevice(id), consoles.count(id) == 1);
        ASSERT_EQ(usesWirelessImage(id), wireless.count(id) == 1);
        ASSERT_EQ(releaseChannelOf(id), master.count(id) == 1 ? "master-version" : "main-version");
    }
}

struct ImageRow
{
    const char* name;
    std::size_t bytes;
    std::vector<std::uint16_t> ids;
    VersionTriple version; // 0.0.0: none
    const char* role;
};

const ImageRow imageRows[] = {
    { "Dunlin v1.1.0.bin", 23552, { 8, 9 }, { 1, 1, 0 }, "newer" },
    { "Dunlin v1.0.0.bin", 22528, { 8, 9 }, {}, "older" },
    { "Karst One v1.3.1.bin", 18432, { 10, 11 }, { 1, 3, 1 }, "newer" },
    { "Karst One v1.3.0.bin", 18432, { 10, 11 }, {}, "older" },
    { "Quillon_Mini v2.3.6.bin", 39936, { 21, 22 }, { 2, 3, 6 }, "only" },
    { "Sable_Egret v2.1.3.bin", 51200, { 26, 27 }, { 2, 1, 3 }, "newer" },
    { "Sable_Egret v2.1.2.bin", 51200, { 26, 27 }, {}, "older" },
    { "SABLEII v1.1.9.bin", 46080, { 28, 29 }, { 1, 1, 9 }, "only" },
    { "Karst_Mini_v1.2.2.bin", 106496, { 35 }, { 1, 2, 2 }, "only" },
    { "Airlet2_2.50_ee7582e.zip", 1509483, { 30, 31, 45, 46 }, { 2, 5, 0 }, "archive" },
    { "Airlet25_2.50_ee7582e.zip", 1411207, { 41, 42 }, { 2, 5, 0 }, "archive" },
    { "ORCAALPHA_v1_1_0_bin", 37888, { 51, 52 }, { 1, 1, 0 }, "only" },
    { "Quillonplus_v1.0.9.bin", 44032, { 53, 54 }, { 1, 0, 9 }, "only" },
    { "ORCAGAMMA_v1.0.8.bin", 39936, { 58, 59 }, { 1, 0, 8 }, "only" },
    { "Shrike_1.07_b67a640.zip", 675718, { 61 }, { 1, 0, 7 }, "archive" },
    { "ORCABETA_v1.0.9.bin", 39936, { 62, 63 }, { 1, 0, 9 }, "only" },
    { "Minnow_1.47_ee7582e.zip", 1058943, { 68, 70 }, { 1, 4, 7 }, "archive" },
    { "Application-Bramble_v1.1.9.bin", 47104, { 74, 75 }, { 1, 1, 9 }, "only" },
    { "Linnet_5th_Gen_v1.1.4.bin", 45056, { 76, 77, 84 }, { 1, 1, 4 }, "only" },
    { "Vesper_1.33_f0cc905.zip", 1917960, { 86, 88 }, { 1, 3, 3 }, "archive" },
    { "Application-VesperChgc_v1.0.2.bin", 23552, { 90, 91 }, { 1, 0, 2 }, "wireless" },
    { "Airlet3_1.33_85f5a26.zip", 1894408, { 95, 97 }, { 1, 3, 3 }, "archive" },
    { "Sedge_1.07_7e0e1bc.zip", 709518, { 99 }, { 1, 0, 7 }, "archive" },
    { "KelmHub_v1.0.1_a80a48e_46.bin", 11264, { 101, 103 }, { 1, 0, 1 }, "only" },
    { "pipit_app_2.05_82a0acf3.zip", 2991686, { 106 }, { 2, 0, 5 }, "archive" },
    { "CORVIDII_1.00_be135343_45.zip", 2523477, { 110, 112 }, { 1, 0, 0 }, "archive" },
    { "Application-KelmChgcPlus_v1.0.2.bin", 23552, { 122, 123 }, { 1, 0, 2 }, "wireless" },
};

FirmwareDataOTAOptions withImages(const FirmwareImageTable& table)
{
    FirmwareDataOTAOptions o;
    o.images = &table;
    o.startThread = false;
    return o;
}

std::size_t sizeOf(const std::unique_ptr<juce::MemoryInputStream>& s)
{
    return s ? s->getDataSize() : 0;
}

TEST(UpdateConstants, EveryBuiltInImageAsServed)
{
    TestImages images;
    images.addAll();
    const FirmwareDataOTA ota(true, "", "", "", withImages(images.table()));
    for (const auto& row : imageRows)
    {
        SCOPED_TRACE(row.name);
        const auto* listed = findBuiltInImage(row.name);
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->bytes, row.bytes);
        const std::string role = row.role;
        for (const auto id : row.ids)
        {
            SCOPED_TRACE(id);
            const auto newer = ota.GetBuiltInImage(id, false);
            const auto older = ota.GetBuiltInImage(id, true);
            if (role == "older")
            {
                ASSERT_NE(older, nullptr);
                EXPECT_EQ(older->getData(), images.dataOf(row.name)); // the block itself, not a copy
                continue;
            }
            EXPECT_EQ(ota.GetBuiltInVersion(id), row.version);
            ASSERT_NE(newer, nullptr);
            EXPECT_EQ(newer->getData(), images.dataOf(row.name));
            EXPECT_EQ(newer->getDataSize(), row.bytes);
            if (role == "only")
            {
                EXPECT_EQ(sizeOf(older), row.bytes);
            }
            if (role == "archive" || role == "wireless")
            {
                EXPECT_EQ(older, nullptr);
                EXPECT_TRUE(usesWirelessImage(id));
            }
        }
    }
    // Of the two Dunlin images, the older is the smaller.
    EXPECT_EQ(sizeOf(ota.GetBuiltInImage(8, true)), 22528u);
    EXPECT_EQ(sizeOf(ota.GetBuiltInImage(9, false)), 23552u);
}

TEST(UpdateConstants, ProductsWithoutAnImageOfTheirOwn)
{
    TestImages images;
    images.addAll();
    const FirmwareDataOTA ota(true, "", "", "", withImages(images.table()));
    // The Pipit transmitter and camera receivers: the archive's version, no image.
    for (std::uint16_t id : { 105, 125, 129 })
    {
        EXPECT_EQ(ota.GetBuiltInVersion(id), (VersionTriple { 2, 0, 5 })) << id;
        EXPECT_EQ(ota.GetBuiltInImage(id, false), nullptr) << id;
        EXPECT_EQ(ota.GetBuiltInImage(id, true), nullptr) << id;
    }
    for (std::uint16_t id : { 1, 34, 48, 55, 56, 79, 80, 85, 114, 115, 120, 121, 109, 65535 })
    {
        EXPECT_EQ(ota.GetBuiltInVersion(id), VersionTriple {}) << id;
        EXPECT_EQ(ota.GetBuiltInImage(id, false), nullptr) << id;
        EXPECT_EQ(ota.GetBuiltInImage(id, true), nullptr) << id;
    }
    EXPECT_EQ(FirmwareDataOTA::GetManifestName(1), juce::String());
    EXPECT_EQ(FirmwareDataOTA::GetReleaseChannelKey(1), juce::String("main-version"));
}

TEST(UpdateConstants, AbsentImageGivesNoVersionAndNoImage)
{
    // Only some of the maker's files are there: the others' products have no
    // built-in version, so nothing points at an image that is missing.
    TestImages images;
    images.add("Dunlin v1.0.0.bin"); // the older one alone
    images.add("Quillonplus_v1.0.9.bin");
    const FirmwareDataOTA ota(true, "", "", "", withImages(images.table()));
    EXPECT_EQ(ota.GetBuiltInVersion(53), (VersionTriple { 1, 0, 9 }));
    EXPECT_EQ(ota.GetBuiltInVersion(8), VersionTriple {});
    EXPECT_EQ(ota.GetBuiltInImage(8, false), nullptr);
    EXPECT_EQ(sizeOf(ota.GetBuiltInImage(8, true)), 22528u);
    for (std::uint16_t id : { 10, 21, 35, 61, 105, 106, 122 })
    {
        EXPECT_EQ(ota.GetBuiltInVersion(id), VersionTriple {}) << id;
        EXPECT_EQ(ota.GetBuiltInImage(id, false), nullptr) << id;
    }

    const FirmwareImageTable none;
    const FirmwareDataOTA bare(true, "", "", "", withImages(none));
    for (const auto& row : imageRows)
        for (const auto id : row.ids)
        {
            EXPECT_EQ(bare.GetBuiltInVersion(id), VersionTriple {}) << id;
            EXPECT_EQ(bare.GetBuiltInImage(id, false), nullptr) << id;
            EXPECT_EQ(bare.GetBuiltInImage(id, true), nullptr) << id;
        }
}

TEST(UpdateConstants, ImagesWithoutAProductAreOpenedByNameOnly)
{
    ASSERT_NE(findBuiltInImage(airlet2LegacyArchiveName), nullptr);
    ASSERT_NE(findBuiltInImage(bootloaderSecondImageName), nullptr);
    EXPECT_EQ(findBuiltInImage(airlet2LegacyArchiveName)->bytes, 2507125u);
    EXPECT_EQ(findBuiltInImage(bootloaderSecondImageName)->bytes, 36592u);

    TestImages images;
    ASSERT_TRUE(images.add(airlet2LegacyArchiveName));
    ASSERT_TRUE(images.add(bootloaderSecondImageName));
    const FirmwareDataOTA ota(true, "", "", "", withImages(images.table()));
    for (int id = 0; id <= 65535; ++id)
    {
        ASSERT_EQ(ota.GetBuiltInImage(static_cast<std::uint16_t>(id), false), nullptr) << id;
        ASSERT_EQ(ota.GetBuiltInImage(static_cast<std::uint16_t>(id), true), nullptr) << id;
        ASSERT_EQ(ota.GetBuiltInVersion(static_cast<std::uint16_t>(id)), VersionTriple {}) << id;
    }
    const auto second = ota.OpenBuiltInImage(bootloaderSecondImageName);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getData(), images.dataOf(bootloaderSecondImageName));
    EXPECT_EQ(second->getDataSize(), 36592u);
    EXPECT_EQ(sizeOf(ota.OpenBuiltInImage(airlet2LegacyArchiveName)), 2507125u);
    EXPECT_EQ(ota.OpenBuiltInImage("Dunlin v1.1.0.bin"), nullptr); // listed, not in this table
}

TEST(FirmwareImageTable, TakesOnlyListedNamesAtTheirListedSizes)
{
    std::vector<unsigned char> bytes(51200, 0x5A);
    FirmwareImageTable table;
    EXPECT_FALSE(table.add("Sable_Egret v2.1.3.bin", bytes.data(), 51199));
    EXPECT_FALSE(table.add("Sable_Egret v2.1.3.bin", bytes.data(), 51201));
    EXPECT_FALSE(table.add("sable_egret v2.1.3.bin", bytes.data(), 51200));
    EXPECT_FALSE(table.add("Sable_Egret v2.1.3", bytes.data(), 51200));
    EXPECT_FALSE(table.add("", bytes.data(), 0));
    EXPECT_FALSE(table.add("Sable_Egret v2.1.3.bin", nullptr, 51200));
    EXPECT_FALSE(table.contains("Sable_Egret v2.1.3.bin"));
    EXPECT_EQ(table.open("Sable_Egret v2.1.3.bin"), nullptr);

    ASSERT_TRUE(table.add("Sable_Egret v2.1.3.bin", bytes.data(), 51200));
    const auto* block = table.find("Sable_Egret v2.1.3.bin");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->data, bytes.data());
    EXPECT_EQ(block->size, 51200u);
    const auto stream = table.open("Sable_Egret v2.1.3.bin");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getData(), bytes.data());
    EXPECT_EQ(stream->getDataSize(), 51200u);
    EXPECT_FALSE(table.contains("Sable_Egret v2.1.2.bin"));
}

TEST(FirmwareImageTable, EmbeddedImagesHaveTheirListedSizes)
{
    // Empty unless the build was given the maker's files; whatever it
    // embedded is a listed image of its listed size.
    const auto& table = FirmwareImageTable::builtIn();
    for (const auto& row : builtInImages())
        if (const auto* block = table.find(row.resourceName))
        {
            EXPECT_EQ(block->size, row.bytes) << row.resourceName;
            EXPECT_NE(block->data, nullptr) << row.resourceName;
        }
}

TEST(UpdateConstants, ImageTableNamesAreUnique)
{
    std::set<std::string_view> names;
    for (const auto& row : builtInImages())
        EXPECT_TRUE(names.insert(row.resourceName).second) << row.resourceName;
    EXPECT_EQ(names.size(), std::size(imageRows) + 4);
}

TEST(UpdateConstants, ManifestLocationsAndKeys)
{
    EXPECT_STREQ(updateScheme, "https://");
    EXPECT_STREQ(devicesManifestPath, "/kelm-devices-manifest.json");
    EXPECT_STREQ(flagshipConsoleManifestPath, "/manifest.json");
    EXPECT_STREQ(compactConsoleManifestPath, "/mxs-mini-manifest.json");
    EXPECT_EQ(devicesManifestAddress("updates.example:8443"),
              "https://updates.example:8443/kelm-devices-manifest.json");

    EXPECT_STREQ(FirmwareEntryKeys::updateVersion, "update-version");
    EXPECT_STREQ(FirmwareEntryKeys::firmwareUrl, "firmware-URL");
    EXPECT_STREQ(FirmwareEntryKeys::firmwareMd5, "firmware-md5");
    EXPECT_STREQ(FirmwareEntryKeys::osVersion, "os-version");
    EXPECT_STREQ(FirmwareEntryKeys::osUrl, "os-URL");
    EXPECT_STREQ(FirmwareEntryKeys::osMd5, "os-md5");
    EXPECT_STREQ(minimumVideoConsoleVersionKey, "minimum-version-orvane");

    const std::unordered_map<int, juce::String> channels { { 0, "master-version" },
                                                           { 1, "beta-version" },
                                                           { 2, "testing-version" },
                                                           { 3, "development-version" },
                                                           { 4, "developmentTesting-version" } };
    EXPECT_EQ(videoConsoleChannelKeys(), channels);

    EXPECT_EQ(AppUpdateKeys::entry, "mx-app-manifest");
    EXPECT_EQ(AppUpdateKeys::platform, "macos");
    EXPECT_EQ(AppUpdateKeys::mainChannel, "main-version");
    EXPECT_EQ(AppUpdateKeys::betaChannel, "beta-version");
    EXPECT_EQ(AppUpdateKeys::closedBetaChannel, "closed-v1-beta-version");
    EXPECT_EQ(AppUpdateKeys::version, "update-version");
    EXPECT_EQ(AppUpdateKeys::downloadUrl, "download-URL");
}

} // namespace
