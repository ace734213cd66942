#include "update/app/OrvaneAppUpdater.h"

#include "update/manifest/UpdateConstants.h"

namespace {

ManifestValue programEntry(const Manifest& manifest, const AppUpdaterOptions& options)
{
    namespace K = AppUpdateKeys;
    const auto& channel = OrvaneAppUpdater::ReleaseChannelKey(options.betaChannel, options.closedBetaChannel);
    return manifest[K::entry][K::platform][channel];
}

VersionTriple announcedVersion(const ManifestValue& entry)
{
    const auto version = entry[AppUpdateKeys::version];
    return version.isText() ? parseVersionTriple(version.text().toStdString()) : VersionTriple {};
}

juce::String buildAppUpdateUrl(const ManifestValue& entry, bool offered)
{
    if (!offered)
        return {};
    const auto url = entry[AppUpdateKeys::downloadUrl].text();
    return url.isNotEmpty() ? updateScheme + url : juce::String();
}

} // namespace

OrvaneAppUpdater::OrvaneAppUpdater(const Manifest& devicesManifest, const juce::String& skipped,
                                   AppUpdaterOptions options)
    : KelmAppUpdater(devicesManifest.text(), std::move(options)), skippedVersion(skipped)
{
    TakeManifest(devicesManifest);
}

// Above the running version also means not 0.0.0, the reading of a missing
// or unparsable announcement.
void OrvaneAppUpdater::TakeManifest(const Manifest& devicesManifest)
{
    const auto entry = programEntry(devicesManifest, options);
    manifestText = devicesManifest.text();
    latestVersion = announcedVersion(entry);
    updateAvailable = latestVersion > runningProgramVersion
                      && latestVersion > parseVersionTriple(skippedVersion.toStdString());
    appUpdateDownloadUrl = buildAppUpdateUrl(entry, updateAvailable);
    entryDownloadUrl = buildAppUpdateUrl(entry, true);
    {
        const std::lock_guard<std::mutex> lock(addressLock);
        preparedUrl = appUpdateDownloadUrl;
    }
    if (updateAvailable)
        startThread();
}

OrvaneAppUpdater::~OrvaneAppUpdater()
{
    stopUpdater();
}

void OrvaneAppUpdater::PrepareDownload()
{
    {
        const std::lock_guard<std::mutex> lock(addressLock);
        preparedUrl = entryDownloadUrl;
    }
    startThread();
}

juce::String OrvaneAppUpdater::updateAddress() const
{
    const std::lock_guard<std::mutex> lock(addressLock);
    return preparedUrl;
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
