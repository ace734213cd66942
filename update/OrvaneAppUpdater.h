// The program's own updater, as far as start-up needs it: which version the
// devices manifest announces and whether to offer it.
//
// Stand-in: the download, unpacking and installation, the thread "App Update
// Thread", StartUpdate, progress and the started / finished /
// cancelRequested signals are not here yet; nothing is fetched or started.
#pragma once

#include "update/VersionTriple.h"

#include <juce_core/juce_core.h>

// Where the program's own entry sits in the devices manifest.
inline constexpr const char* appManifestKey = "mx-app-manifest";
inline constexpr const char* appManifestPlatformKey = "macos";
inline constexpr const char* appManifestChannelKey = "main-version";

class OrvaneAppUpdater
{
public:
    // devicesManifest: the devices manifest text (empty when it could not be
    // fetched); skippedVersion: the version the user chose to skip.
    OrvaneAppUpdater(const juce::String& devicesManifest, const juce::String& skippedVersion);

    OrvaneAppUpdater(const OrvaneAppUpdater&) = delete;
    OrvaneAppUpdater& operator=(const OrvaneAppUpdater&) = delete;

    // The announced version; 0.0.0 when the manifest is empty, not JSON or
    // lacks the entry.
    const VersionTriple latestVersion;
    // Offered exactly when the announced version is above the running one
    // and above the skipped one.
    const bool updateAvailable;
    // "https://" and the entry's "download-URL", when an update is offered.
    const juce::String downloadUrl;

    // The manifest named a version, and it is not newer than the running one.
    bool IsUpToDate() const;

private:
    // entry: the program's entry of the parsed manifest (void when absent).
    OrvaneAppUpdater(const juce::var& entry, VersionTriple skipped);
};
