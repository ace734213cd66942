// The firmware the update manifests offer, as far as start-up needs it: the
// three manifest texts and whether firmware for products other than the
// consoles may be taken from them.
//
// Stand-in: the archive downloads and their checks, the thread "Firmware
// File Downloader" and the newest-version query per product are not here
// yet; nothing is fetched or started.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

class FirmwareDataOTA
{
public:
    // nonConsoleFirmwareAllowed: firmware for products other than the ten
    // console products may come from the manifests.
    FirmwareDataOTA(bool nonConsoleFirmwareAllowed, juce::String devicesManifest, juce::String flagshipConsoleManifest,
                    juce::String compactConsoleManifest);

    FirmwareDataOTA(const FirmwareDataOTA&) = delete;
    FirmwareDataOTA& operator=(const FirmwareDataOTA&) = delete;

    // Always for the console products; for the others only when allowed.
    bool MayUseManifestFirmware(std::uint16_t productId) const;

    // The real downloader starts its thread only with a devices manifest.
    bool WouldStartDownloader() const { return devicesManifest.isNotEmpty(); }

    const bool nonConsoleFirmwareAllowed;
    const juce::String devicesManifest;
    const juce::String flagshipConsoleManifest;
    const juce::String compactConsoleManifest;
};
