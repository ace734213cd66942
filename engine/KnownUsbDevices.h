// The maker's USB products: the constant built-in table, the active list that
// every lookup reads (all rows until start-up narrows it), and the product-id
// families.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::uint16_t noBootloaderProductId = 0xFFFF;

struct KnownUsbDevice
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t bootloaderProductId = noBootloaderProductId; // product id while the bootloader runs
    std::string name;

    bool operator==(const KnownUsbDevice&) const = default;
};

// The 49 built-in rows in table order; never changes.
const std::vector<KnownUsbDevice>& knownUsbDevices();

// A copy of the active list.
std::vector<KnownUsbDevice> supportedUsbDevices();

// Replaces the active list: for each product id in order, the first built-in
// row with that product id (any vendor); ids without a row add nothing.
void RestrictSupportedUsbDevices(const std::vector<std::uint16_t>& productIds);

// Makes the active list all built-in rows again.
void ResetSupportedUsbDevices();

// First active row with this vendor id whose product id or bootloader product
// id equals productId.
std::optional<KnownUsbDevice> FindSupportedUsbDevice(std::uint16_t vendorId, std::uint16_t productId);

// First active row with this vendor id and this (normal) product id.
std::optional<KnownUsbDevice> FindSupportedUsbDeviceExact(std::uint16_t vendorId, std::uint16_t productId);

// Whether an active row has this vendor id and productId as its bootloader id.
bool IsBootloaderProductId(std::uint16_t vendorId, std::uint16_t productId);

// The name of the maker's product, "" when no active row has it.
std::string GetUsbDeviceDisplayName(std::uint16_t productId);

bool isWirelessTransmitter(int productId);
bool isWirelessReceiver(int productId);
bool isConsoleDevice(int productId);

// The ten console product ids by model: flagship, compact, streaming.
inline constexpr std::uint16_t flagshipConsoleProductIds[] = { 48, 55, 114, 120 };
inline constexpr std::uint16_t compactConsoleProductIds[] = { 79, 80, 115, 121 };
inline constexpr std::uint16_t streamingConsoleProductIds[] = { 56, 85 };
