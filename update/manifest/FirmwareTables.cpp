#include "update/manifest/FirmwareTables.h"

#include "common/ThreadChecks.h"
#include "update/manifest/LumaraFirmwareLimits.h"

#include <tuple>
#include <utility>

namespace {

std::size_t groupIndex(int group)
{
    return group == 0 ? 0 : 1;
}

} // namespace

void FirmwareTables::setRequiredFirmwareVersions(std::vector<RequiredFirmwareVersion> entries)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    required = std::move(entries);
}

std::optional<RequiredFirmwareVersion> FirmwareTables::requiredFirmwareVersionFor(std::uint16_t productId) const
{
    for (const auto& e : required)
        if (e.productId == productId)
            return e;
    return std::nullopt;
}

void FirmwareTables::setLatestLumaraVersions(const juce::String& firstModel, const juce::String& secondModel)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    minimums = { firstModel, secondModel };
}

void FirmwareTables::setMinimumLumaraVersion(int group, const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    minimums[groupIndex(group)] = text;
}

void FirmwareTables::setMaximumLumaraVersion(int group, const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    maximums[groupIndex(group)] = text;
}

bool FirmwareTables::isLumaraFirmwareTooOld(const juce::String& version, int group) const
{
    const auto v = readLumaraVersion(version);
    const auto minimum = readLumaraVersion(minimums[groupIndex(group)]);
    if (!v || !minimum)
        return false;
    const auto a = std::tie(v->major, v->minor, v->patch);
    const auto b = std::tie(minimum->major, minimum->minor, minimum->patch);
    if (a < b)
        return true;
    return a == b && v->build != 0 && v->build < minimum->build;
}

bool FirmwareTables::isLumaraFirmwareSupported(const juce::String& version, int group) const
{
    const auto& maximumText = maximums[groupIndex(group)];
    if (maximumText.isEmpty())
        return true;
    const auto v = readLumaraVersion(version);
    const auto maximum = readLumaraVersion(maximumText);
    if (!v || !maximum)
        return false;
    const auto a = std::tie(v->major, v->minor, v->patch);
    const auto b = std::tie(maximum->major, maximum->minor, maximum->patch);
    if (a < b)
        return true;
    return a == b && (maximum->build >= v->build || v->build == 0);
}
