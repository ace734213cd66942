// The video-console firmware updater: downloads a console's package,
// uploads it and has the console install it, on its thread
// "LumaraFirmwareUpdater".
//
// What is here: reading the two video-console manifests when it is built
// (per release channel the full package's version, URL and MD5, and the
// lowest console version the program accepts for the model group, which
// goes to the firmware tables).
// Stand-in for the rest: no thread, no OSC link, no SFTP upload.
#pragma once

#include "common/Property.h"

#include <juce_core/juce_core.h>

#include <array>
#include <unordered_map>

class FirmwareTables;
class HttpsFetcher;
class LumaraDevices;

// Where the manifests come from: the update host (host and optional port,
// the same setting as the program's other manifests). Without a fetcher or
// a usable host nothing is fetched.
struct LumaraManifestSource
{
    HttpsFetcher* fetcher = nullptr;
    juce::String updateHost;
};

inline constexpr const char* lumaraManifestPaths[2] = { "/lmr/lmr-update-manifest.json",
                                                       "/lmr/lmrsprig-update-manifest.json" };

class LumaraFirmwareUpdater
{
public:
    using Table = std::unordered_map<int, juce::String>; // release channel index -> text

    // Blocks while both manifests are fetched, the first completely before
    // the second; each one read replaces its group's minimum in tables.
    LumaraFirmwareUpdater(LumaraDevices& devices, const LumaraManifestSource& source, FirmwareTables& tables);

    LumaraFirmwareUpdater(const LumaraFirmwareUpdater&) = delete;
    LumaraFirmwareUpdater& operator=(const LumaraFirmwareUpdater&) = delete;

    // Per model group (0: the first model, 1: the others).
    std::array<Table, 2> packageVersions;
    std::array<Table, 2> packageUrls;
    std::array<Table, 2> packageMd5s;
    std::array<juce::URL, 2> manifestUrls;

    Property_Base<int> target { -1 };

    LumaraDevices& lumaraDevices;

private:
    void ReadManifest(int group, const juce::String& text, FirmwareTables& tables);
};
