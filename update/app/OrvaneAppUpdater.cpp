#include "update/app/OrvaneAppUpdater.h"

#include "update/manifest/Manifest.h"
#include "update/manifest/UpdateConstants.h"

namespace {

juce::var programEntry(const juce::String& manifest, const AppUpdaterOptions& options)
{
    namespace K = AppUpdateKeys;
    const auto& channel = OrvaneAppUpdater::ReleaseChannelKey(options.betaChannel, options.closedBetaChannel);
    return parseManifest(manifest)[K::entry.c_str()][K::platform.c_str()][channel.c_str()];
}

VersionTriple announcedVersion(const juce::var& entry)
{
    const auto& version = entry[AppUpdateKeys::version.c_str()];
    return version.isString() ? parseVersionTriple(version.toString().toStdString()) : VersionTriple {};
}

juce::String buildAppUpdateUrl(const juce::var& entry, bool offered)
{
    if (!offered)
        return {};
    const auto& url = entry[AppUpdateKeys::downloadUrl.c_str()];
    return url.isString() && url.toString().isNotEmpty() ? updateScheme + url.toString() : juce::String();
}

} // namespace

OrvaneAppUpdater::OrvaneAppUpdater(const juce::String& devicesManifest, const juce::String& skippedVersion,
                                   AppUpdaterOptions options)
    : OrvaneAppUpdater(devicesManifest, skippedVersion, options, programEntry(devicesManifest, options))
{
}

// Above the running version also means not 0.0.0, the reading of a missing
// or unparsable announcement.
OrvaneAppUpdater::OrvaneAppUpdater(const juce::String& devicesManifest, const juce::String& skipped,
                                   AppUpdaterOptions options, const juce::var& entry)
    : KelmAppUpdater(devicesManifest, std::move(options)),
      skippedVersion(skipped),
      latestVersion(announcedVersion(entry)),
      updateAvailable(latestVersion > runningProgramVersion
                      && latestVersion > parseVersionTriple(skipped.toStdString())),
      appUpdateDownloadUrl(buildAppUpdateUrl(entry, updateAvailable))
{
    if (updateAvailable)
        startThread();
}

OrvaneAppUpdater::~OrvaneAppUpdater()
{
    stopUpdater();
}

bool OrvaneAppUpdater::IsUpToDate() const
{
    return !latestVersion.isZero() && latestVersion <= runningProgramVersion;
}

const std::string& OrvaneAppUpdater::ReleaseChannelKey(bool beta, bool closedBeta)
{
    namespace K = AppUpdateKeys;
    return !beta ? K::mainChannel : closedBeta ? K::closedBetaChannel : K::betaChannel;
}

juce::String OrvaneAppUpdater::GetUpdateFile() const
{
    return "Mixara App macOS v" + juce::String(formatVersionTriple(latestVersion)) + ".zip";
}

juce::String OrvaneAppUpdater::GetInstallerFile(const AppUpdateArchive& archive) const
{
    const auto& entries = archive.entries();
    return entries.empty() ? juce::String() : juce::String(entries.front().path);
}
