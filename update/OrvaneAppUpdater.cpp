#include "update/OrvaneAppUpdater.h"

#include "update/Manifest.h"

namespace {

juce::var programEntry(const juce::String& manifest)
{
    return parseManifest(manifest)[appManifestKey][appManifestPlatformKey][appManifestChannelKey];
}

VersionTriple announcedVersion(const juce::String& manifest)
{
    const auto entry = programEntry(manifest);
    const auto& version = entry["update-version"];
    return version.isString() ? parseVersionTriple(version.toString().toStdString()) : VersionTriple {};
}

bool decideOffer(VersionTriple latest, const juce::String& skippedText)
{
    const auto skipped = parseVersionTriple(skippedText.toStdString());
    const bool upToDate = !latest.isZero() && latest <= runningProgramVersion;
    if (latest == skipped)
        return false;
    return !(latest < skipped) && !upToDate && !latest.isZero();
}

juce::String buildDownloadUrl(const juce::String& manifest, bool offered)
{
    if (!offered)
        return {};
    const auto entry = programEntry(manifest);
    const auto& url = entry["download-URL"];
    return url.isString() && url.toString().isNotEmpty() ? "https://" + url.toString() : juce::String();
}

} // namespace

OrvaneAppUpdater::OrvaneAppUpdater(const juce::String& devicesManifest, const juce::String& skippedVersion)
    : latestVersion(announcedVersion(devicesManifest)),
      updateAvailable(decideOffer(latestVersion, skippedVersion)),
      downloadUrl(buildDownloadUrl(devicesManifest, updateAvailable))
{
}

bool OrvaneAppUpdater::IsUpToDate() const
{
    return !latestVersion.isZero() && latestVersion <= runningProgramVersion;
}
