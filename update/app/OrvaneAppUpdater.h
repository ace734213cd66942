// The program's own updater: which version the devices manifest announces,
// whether to offer it, and the program's names for the update run of
// KelmAppUpdater (the archive "Mixara App macOS v<version>.zip", its first
// entry as the installer).
//
// Construction reads only the given texts: it touches neither the disk nor
// the network, since start-up makes the updater before any window.
#pragma once

#include "update/app/KelmAppUpdater.h"
#include "update/manifest/Manifest.h"
#include "update/manifest/VersionTriple.h"

#include <juce_core/juce_core.h>

#include <mutex>

class OrvaneAppUpdater : public KelmAppUpdater
{
public:
    // devicesManifest: the devices manifest as fetched (empty when it could
    // not be); skippedVersion: the version the user chose to skip. When an
    // update is offered the thread is started (unless the options say not to).
    OrvaneAppUpdater(const Manifest& devicesManifest, const juce::String& skippedVersion,
                     AppUpdaterOptions options = {});
    ~OrvaneAppUpdater() override;

    const juce::String skippedVersion;

    // Message thread, before any run: the devices manifest that came after
    // the updater was made (start-up goes on while it is fetched and makes
    // the updater as with an unreachable server). Everything below is
    // decided again from it, and the thread started as construction would.
    void TakeManifest(const Manifest& devicesManifest);
    // The announced version; 0.0.0 when the manifest is empty, was refused
    // or lacks the entry.
    VersionTriple latestVersion;
    // Offered exactly when the announced version is above the running one
    // and above the skipped one.
    bool updateAvailable = false;
    // "https://" and the entry's "download-URL", when an update is offered.
    juce::String appUpdateDownloadUrl;

    // Message thread: the download address from the program's entry, also
    // when no update was offered, and the thread started, for a run the
    // user starts next. A running run is left alone, so that its window
    // still closes when it is done.
    void PrepareDownload();

    // The manifest named a version, and it is not newer than the running one.
    bool IsUpToDate() const;
    bool IsProgramUpToDate() const { return IsUpToDate(); }

    // The release-channel member the entry is read from.
    static const std::string& ReleaseChannelKey(bool beta, bool closedBeta);

    // "Mixara App macOS v2.1.0.zip" for 2.1.0.
    juce::String GetUpdateFile() const override;
    // The archive's first entry.
    juce::String GetInstallerFile(const AppUpdateArchive& archive) const override;

protected:
    // Read by the update thread when a run starts.
    juce::String updateAddress() const override;

private:
    // "https://" and the entry's "download-URL", offered or not; empty
    // without one.
    juce::String entryDownloadUrl;
    mutable std::mutex addressLock;
    juce::String preparedUrl;

};
