// The update system's fixed vocabulary: where the manifests lie on the update
// host, the members a manifest names, which release channel each reader
// takes, what each product may take from the server, and which firmware
// images the program knows by resource name with their sizes and versions.
// Read-only, any thread.
//
// One table of products and one of images (UpdateConstants.cpp) drive every
// product query here; the build reads the image table's names and sizes too
// (update/CMakeLists.txt, ORVANE_FIRMWARE_DIR).
#pragma once

#include "update/manifest/VersionTriple.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Every update address: the scheme, the update host (a setting) and a path,
// or the scheme and a manifest's host-and-path text.
inline constexpr const char* updateScheme = "https://";

// The paths of the three manifests read at start-up, below the update host.
inline constexpr const char* devicesManifestPath = "/kelm-devices-manifest.json";
inline constexpr const char* flagshipConsoleManifestPath = "/manifest.json";
inline constexpr const char* compactConsoleManifestPath = "/mxs-mini-manifest.json";

// "https://" + updateHost + devicesManifestPath.
std::string devicesManifestAddress(std::string_view updateHost);

// Members of a product's entry in the device firmware manifests: the
// "update-" / "firmware-" ones for every product but the consoles, which
// take an operating-system image ("os-").
namespace FirmwareEntryKeys {
inline constexpr const char* updateVersion = "update-version";
inline constexpr const char* firmwareUrl = "firmware-URL";
inline constexpr const char* firmwareMd5 = "firmware-md5";
inline constexpr const char* osVersion = "os-version";
inline constexpr const char* osUrl = "os-URL";
inline constexpr const char* osMd5 = "os-md5";
} // namespace FirmwareEntryKeys

// The release channels of the device firmware manifests.
inline constexpr const char* mainReleaseChannel = "main-version";
inline constexpr const char* masterReleaseChannel = "master-version";

// The video-console manifests: a channel per update mode, and beside them
// the lowest video-console firmware this program accepts.
struct VideoConsoleChannel
{
    int updateMode = 0;
    const char* key = "";
};
inline constexpr std::array<VideoConsoleChannel, 5> videoConsoleChannels { {
    { 0, "master-version" },
    { 1, "beta-version" },
    { 2, "testing-version" },
    { 3, "development-version" },
    { 4, "developmentTesting-version" },
} };
inline constexpr const char* minimumVideoConsoleVersionKey = "minimum-version-orvane";
namespace VideoConsoleEntryKeys {
inline constexpr const char* version = "full-version";
inline constexpr const char* url = "full-URL";
inline constexpr const char* md5 = "full-md5";
} // namespace VideoConsoleEntryKeys

// The program's own entry in the devices manifest, from the top:
// entry / platform / one of the channels / version and download address.
namespace AppUpdateKeys {
inline const std::string entry = "mx-app-manifest";
inline const std::string platform = "macos";
inline const std::string mainChannel = "main-version";
inline const std::string betaChannel = "beta-version";
inline const std::string closedBetaChannel = "closed-v1-beta-version";
inline const std::string version = "update-version";
inline const std::string downloadUrl = "download-URL";
// Beside the platforms: per program version, the newest video-console
// firmware of each model this program works with.
inline const std::string lumaraLimits = "max-lmr-map";
inline const std::string firstLumaraLimit = "maximum-lmr-version";
inline const std::string secondLumaraLimit = "maximum-lmrs-version";
} // namespace AppUpdateKeys

// --- products -----------------------------------------------------------------

struct UpdateProduct
{
    std::uint16_t productId = 0;
    // The devices manifest's member holding the product's entries; "": none.
    std::string_view manifestName;
    // The update server offers firmware for it.
    bool serverFirmware = false;
    std::string_view releaseChannel;
};

// Every product with a row, in product id order.
std::span<const UpdateProduct> updateProducts();
// nullptr for a product without a row.
const UpdateProduct* findUpdateProduct(int productId);

// Products without a row: no manifest name, no server firmware, the main
// channel. Whether a product takes an operating-system image is
// isConsoleDevice (engine/KnownUsbDevices.h).
bool hasOnlineFirmware(int productId);
std::string_view manifestNameOf(int productId);
std::string_view releaseChannelOf(int productId);
// The product's built-in image is a wireless system's (an archive, or a
// charge case's image), which has no older variant.
bool usesWirelessImage(int productId);

// --- built-in images ----------------------------------------------------------

enum class ImageRole : std::uint8_t
{
    only,     // the product's one image, whichever variant is asked for
    newer,    // the newer of two
    older,    // the older of two
    archive,  // a wireless system's archive
    wireless, // a wireless charge case's image
    byName,   // no product: opened by name by the updater that needs it
};

struct BuiltInImage
{
    std::string_view resourceName;
    std::size_t bytes = 0;
    // The products served this image; 0 ends the list.
    std::array<std::uint16_t, 4> productIds {};
    // The built-in version of those products (0.0.0 for an older image).
    VersionTriple version;
    ImageRole role = ImageRole::only;
    // Products that take this image's version as their built-in version but
    // are not served the image (their updater opens it by name).
    std::array<std::uint16_t, 3> versionOnlyProductIds {};

    bool serves(int productId) const;
    bool givesVersionTo(int productId) const;
};

// Every image the program knows, by resource name.
std::span<const BuiltInImage> builtInImages();
// nullptr for a name outside the table.
const BuiltInImage* findBuiltInImage(std::string_view resourceName);

// The two images without a product: the older second-generation archive that
// only the Airlet 2 updater opens, and the second image the USB bootloader
// updater loads for bootloader product ids 26 and 27.
inline constexpr const char* airlet2LegacyArchiveName = "Airlet2_1.93.zip";
inline constexpr const char* bootloaderSecondImageName = "bootloader_second_image.bin";
// The two RAM programs the wireless updater uploads before a DSP image: a
// start-up stub (76 bytes) and the DSP flash loader (9,872 bytes).
inline constexpr const char* wirelessStartStubName = "wireless_start_stub.bin";
inline constexpr const char* wirelessDspFlashLoaderName = "wireless_dsp_flash_loader.bin";
