/*
 * Reads the program's own entry from the manifest text and settles once, at construction, which
 * version is announced, whether it is offered and from where. The public constructor parses both
 * texts and delegates to the private one. That one fills three const members, each computed from
 * the one before, so their order of declaration in the class matters.
 */
#include "update/OrvaneAppUpdater.h"

#include "update/Manifest.h"

namespace {

juce::var programEntry(const juce::String& manifest)
{
    return parseManifest(manifest)[appManifestKey][appManifestPlatformKey][appManifestChannelKey];
}

VersionTriple announcedVersion(const juce::var& entry)
{
    const auto& version = entry["update-version"];
    return version.isString() ? parseVersionTriple(version.toString().toStdString()) : VersionTriple {};
}

juce::String buildDownloadUrl(const juce::var& entry, bool offered)
{
    if (!offered)
        return {};
    const auto& url = entry["download-URL"];
    return url.isString() && url.toString().isNotEmpty() ? "https://" + url.toString() : juce::String();
}

} // namespace

OrvaneAppUpdater::OrvaneAppUpdater(const juce::String& devicesManifest, const juce::String& skippedVersion)
    : OrvaneAppUpdater(programEntry(devicesManifest), parseVersionTriple(skippedVersion.toStdString()))
{
}

// Above the running version also means not 0.0.0, the reading of a missing
// or unparsable announcement.
OrvaneAppUpdater::OrvaneAppUpdater(const juce::var& entry, VersionTriple skipped)
    : latestVersion(announcedVersion(entry)),
      updateAvailable(latestVersion > runningProgramVersion && latestVersion > skipped),
      downloadUrl(buildDownloadUrl(entry, updateAvailable))
{
}

bool OrvaneAppUpdater::IsUpToDate() const
{
    // 0.0.0 means that nothing usable was announced; without the first test it would count as up
    // to date.
    return !latestVersion.isZero() && latestVersion <= runningProgramVersion;
}
