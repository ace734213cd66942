/*
 * Keeps the three manifest texts unchanged for the object's life, and answers the product check
 * from the product id and the stored flag alone.
 */
#include "update/FirmwareDataOTA.h"

#include "engine/KnownUsbDevices.h"

FirmwareDataOTA::FirmwareDataOTA(bool allowed, juce::String devices, juce::String flagship, juce::String compact)
    : nonConsoleFirmwareAllowed(allowed),
      devicesManifest(std::move(devices)),
      flagshipConsoleManifest(std::move(flagship)),
      compactConsoleManifest(std::move(compact))
{
}

bool FirmwareDataOTA::MayUseManifestFirmware(std::uint16_t productId) const
{
    return isConsoleDevice(productId) || nonConsoleFirmwareAllowed;
}
