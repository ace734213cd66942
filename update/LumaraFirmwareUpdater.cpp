#include "update/LumaraFirmwareUpdater.h"

#include "update/FirmwareTables.h"
#include "update/LumaraFirmwareLimits.h"
#include "update/Manifest.h"

namespace {

// A member as text: strings as they are, other JSON values in their JSON
// form, a missing member as "".
juce::String textOf(const juce::var& value)
{
    if (value.isVoid() || value.isUndefined())
        return {};
    if (value.isString())
        return value.toString();
    return juce::JSON::toString(value, true);
}

} // namespace

LumaraFirmwareUpdater::LumaraFirmwareUpdater(LumaraDevices& devices, const LumaraManifestSource& source,
                                             FirmwareTables& tables)
    : lumaraDevices(devices)
{
    if (source.fetcher == nullptr || !isUsableUpdateHost(source.updateHost))
        return;
    for (int group = 0; group < 2; ++group)
    {
        const juce::String hostAndPath = source.updateHost + lumaraManifestPaths[group];
        manifestUrls[static_cast<std::size_t>(group)] = juce::URL("https://" + hostAndPath);
        ReadManifest(group, FetchManifestText(*source.fetcher, hostAndPath), tables);
    }
}

void LumaraFirmwareUpdater::ReadManifest(int group, const juce::String& text, FirmwareTables& tables)
{
    const auto document = parseManifest(text);
    // Only an object is a manifest: anything else would clear the minimum.
    if (document.getDynamicObject() == nullptr)
        return;

    const auto g = static_cast<std::size_t>(group);
    for (const auto& [index, name] : videoConsoleChannelKeys())
    {
        // A member of a non-object reads as void, so a missing channel gives "".
        const auto& channel = document[juce::Identifier(name)];
        packageVersions[g][index] = textOf(channel["full-version"]);
        packageUrls[g][index] = textOf(channel["full-URL"]);
        packageMd5s[g][index] = textOf(channel["full-md5"]);
    }
    // Stored even when empty: a manifest without it lifts the group's minimum.
    tables.setMinimumLumaraVersion(group, textOf(document["minimum-version-orvane"]["full-version"]));
}
