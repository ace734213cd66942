// The maker's HID units other than the consoles as each comes out of its box:
// the settings its factory reset puts back (the name aside, which that leaves
// unreadable), so that every value it reports is one its pages show. The
// table of units (SimulatedDesk) builds its units with these.
#pragma once

#include "platform/hid/Hid.h"
#include "tools/UsbBootloaderUnit.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/WirelessReceiverUnit.h"
#include "tools/WirelessUnit.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hidsim {

// One report-9 entry of a wireless unit: its command and its bytes.
struct FactoryEntry
{
    std::uint8_t command;
    std::vector<std::uint8_t> bytes;
};

// The factory settings of a wireless product (receiver or transmitter); none
// for a product without settings of its own.
std::vector<FactoryEntry> factorySettingsOf(std::uint16_t productId);

// A transmitter of the product as its receiver holds it out of the box:
// paired, charged to 90 %, its factory settings, its serial and name as given.
WirelessReceiverUnit::Transmitter factoryTransmitterOf(std::uint16_t productId, std::uint32_t serial,
                                                       std::uint16_t version);

// A wireless unit of the product: its factory settings, charged, its clock on
// the local wall clock of now and running.
std::shared_ptr<WirelessUnit> outOfBoxWirelessUnit(std::uint16_t productId);
std::shared_ptr<WirelessReceiverUnit> outOfBoxReceiver(std::uint16_t productId);

// A microphone or the interface of the product with its macros.
std::shared_ptr<UsbMicrophoneUnit> outOfBoxMicrophone(std::uint16_t productId);
// A microphone of the product waiting in its USB bootloader for its
// firmware, which it then runs with its factory settings.
std::shared_ptr<UsbBootloaderUnit> bootloaderMicrophone(std::uint16_t productId);
// The maker's processing of the unit's product, each processor off, stored
// as the unit keeps it: sent by the program's own chain on a bench of the
// unit's own, with the description it is plugged with (its firmware decides
// the messages). Before it is plugged; what it takes is not kept as writes.
void storeFactoryProcessing(const std::shared_ptr<UsbMicrophoneUnit>& unit, const hid::DeviceDesc& description);

} // namespace hidsim
