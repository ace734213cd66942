// The maker's USB products: the constant built-in table with every rule the
// program keeps per product, the named product ids, and the list of products
// that a HID table and the lookups over it recognise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::uint16_t noBootloaderProductId = 0xFFFF;

// The product ids the program names, each the product id of its row in normal
// operation. Tx and Rx are the transmitter and receiver of a wireless system;
// B, C and D are the model's further product ids, in table order.
namespace ProductIds {
inline constexpr std::uint16_t dunlin = 8;
inline constexpr std::uint16_t karstOne = 10;
inline constexpr std::uint16_t quillon = 3;
inline constexpr std::uint16_t quillonMini = 21;
inline constexpr std::uint16_t sableEgret = 26;
inline constexpr std::uint16_t airlet2Tx = 30;
inline constexpr std::uint16_t airlet2Rx = 31;
inline constexpr std::uint16_t airlet2TxB = 41;
inline constexpr std::uint16_t airlet2RxB = 42;
inline constexpr std::uint16_t airlet2TxC = 45;
inline constexpr std::uint16_t airlet2RxC = 46;
inline constexpr std::uint16_t minnowTx = 68;
inline constexpr std::uint16_t minnowRx = 70;
inline constexpr std::uint16_t siskinDigital = 60;
inline constexpr std::uint16_t vesperTx = 86;
inline constexpr std::uint16_t vesperRx = 88;
inline constexpr std::uint16_t airlet3Tx = 95;
inline constexpr std::uint16_t airlet3Rx = 97;
inline constexpr std::uint16_t sedge = 99;
inline constexpr std::uint16_t pipitTx = 105;
inline constexpr std::uint16_t pipitRx = 106;
inline constexpr std::uint16_t pipitCameraRx = 125;
inline constexpr std::uint16_t pipitCameraKitRx = 129;
inline constexpr std::uint16_t corvidIITx = 110;
inline constexpr std::uint16_t corvidIIRx = 112;
inline constexpr std::uint16_t sableFinch = 34;
inline constexpr std::uint16_t sable2 = 28;
inline constexpr std::uint16_t karstMini = 35;
inline constexpr std::uint16_t orcaAlpha = 51;
inline constexpr std::uint16_t mixaraStudio = 48;
inline constexpr std::uint16_t mixaraStudioB = 55;
inline constexpr std::uint16_t mixaraStudioC = 114;
inline constexpr std::uint16_t mixaraStudioD = 120;
inline constexpr std::uint16_t mixaraCompact = 79;
inline constexpr std::uint16_t mixaraCompactB = 80;
inline constexpr std::uint16_t mixaraCompactC = 115;
inline constexpr std::uint16_t mixaraCompactD = 121;
inline constexpr std::uint16_t orcaGamma = 58;
inline constexpr std::uint16_t orcaBeta = 62;
inline constexpr std::uint16_t quillonPlus = 53;
inline constexpr std::uint16_t brambleUsb = 74;
inline constexpr std::uint16_t linnetFifthGen = 76;
inline constexpr std::uint16_t linnetFifthGenB = 84;
inline constexpr std::uint16_t tidel = 56;
inline constexpr std::uint16_t tidelB = 85;
inline constexpr std::uint16_t vesperChargeCase = 90;
inline constexpr std::uint16_t hub = 101;
inline constexpr std::uint16_t rudodeZava = 122;
inline constexpr std::uint16_t shrikeTx = 61; // under its own vendor id

// Not a row: the video console on USB, which only USB detection looks for.
inline constexpr std::uint16_t lumaraUsb = 109;
} // namespace ProductIds

// The console model of a product.
enum class ConsoleModel : std::uint8_t
{
    none,
    flagship,
    compact,
    streaming,
};

enum class WirelessRole : std::uint8_t
{
    none,
    transmitter,
    receiver,
};

// What a unit's arrival asks of it, beyond its bootloader and its required
// firmware version, before it may be used.
enum class FirmwareFirst : std::uint8_t
{
    notAsked,
    alwaysRefused,      // always to be updated first
    askOtaRunning,      // asked whether an over-the-air update runs, then for its battery profile
    askUpdateFlagFirst, // asked for its update-required flag first, then as askOtaRunning
};

// Whether a console takes the product on its second USB port, and which of
// the hosted-device flags the product sets there.
enum class ConsoleHosting : std::uint8_t
{
    notHosted,
    hosted,
    hostedFlagA,
    hostedFlagB,
};

struct KnownUsbDevice
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t bootloaderProductId = noBootloaderProductId; // product id while the bootloader runs
    // 2: microphones, interfaces and the audio consoles; 1: the link
    // system's units, charge cases and the hub; 0: the rest. No lookup reads it.
    std::uint8_t family = 0;
    std::string name;

    // The rules kept per product. They are read by product id alone, from
    // the first built-in row with that product id, whatever the vendor.
    ConsoleModel console = ConsoleModel::none;
    WirelessRole wireless = WirelessRole::none;
    FirmwareFirst firmwareFirst = FirmwareFirst::notAsked;
    // Firmware below 0.3.0 is never held back nor offered an update.
    bool pipitFamily = false;
    ConsoleHosting hosting = ConsoleHosting::notHosted;
    // Hosted on a console, it keeps its own processing mode.
    bool ownHostedProcessing = false;
    // A usage page accepted besides the vendor-defined one; 0: none.
    std::uint16_t secondUsagePage = 0;

    bool operator==(const KnownUsbDevice&) const = default;
};

// The 49 built-in rows in table order; never changes.
const std::vector<KnownUsbDevice>& knownUsbDevices();

// The first built-in row whose (normal) product id this is, of any vendor;
// nullptr for ids outside 0 to 65535 and ids without a row.
const KnownUsbDevice* builtInProduct(int productId);

// The product's bootloader product id, noBootloaderProductId when it has
// none or no row.
std::uint16_t bootloaderProductIdOf(std::uint16_t productId);

bool isWirelessTransmitter(int productId);
bool isWirelessReceiver(int productId);
bool isConsoleDevice(int productId);
ConsoleModel consoleModelOf(int productId);
// The model's product ids in table order.
std::vector<std::uint16_t> consoleProductIds(ConsoleModel model);
// The product id under which the model's manifests name its firmware.
std::uint16_t manifestProductIdOf(ConsoleModel model);
bool isPipitFamily(int productId);
FirmwareFirst firmwareFirstOf(int productId);
ConsoleHosting consoleHostingOf(int productId);
bool keepsOwnProcessingWhenHosted(int productId);

// The products a HID table recognises, copies of built-in rows. Narrowed on
// the message thread before the tables that read it exist, and only read
// (on any thread) from then on.
class RecognisedProducts
{
public:
    // Every built-in row, as at program load.
    RecognisedProducts();

    const std::vector<KnownUsbDevice>& supportedUsbDevices() const { return rows; }

    // Replaces the list: for each product id in order, the first built-in
    // row with that product id (any vendor); ids without a row add nothing.
    void RestrictSupportedUsbDevices(const std::vector<std::uint16_t>& productIds);

    // First row with this vendor id whose product id or bootloader product
    // id equals productId.
    std::optional<KnownUsbDevice> FindSupportedUsbDevice(std::uint16_t vendorId, std::uint16_t productId) const;

    // First row with this vendor id and this (normal) product id.
    std::optional<KnownUsbDevice> FindSupportedUsbDeviceExact(std::uint16_t vendorId, std::uint16_t productId) const;

    // Whether a row has this vendor id and productId as its bootloader id.
    bool IsBootloaderProductId(std::uint16_t vendorId, std::uint16_t productId) const;

    // The name of the maker's product, "" when no row has it.
    std::string GetUsbDeviceDisplayName(std::uint16_t productId) const;

private:
    std::vector<KnownUsbDevice> rows;
};

// Every built-in product, never narrowed.
const RecognisedProducts& everyKnownProduct();
