#include "update/LumaraFirmwareLimits.h"

#include "update/LumaraVersions.h"

#include <mutex>
#include <tuple>

namespace {

std::optional<int> readNumber(const juce::String& part)
{
    // Nine digits keep every number inside an int.
    if (part.isEmpty() || part.length() > 9 || !part.containsOnly("0123456789"))
        return std::nullopt;
    return part.getIntValue();
}

std::mutex maximumMutex;
std::array<juce::String, 2>& maximumTexts()
{
    static std::array<juce::String, 2> texts;
    return texts;
}

int clampGroup(int group)
{
    return group == 0 ? 0 : 1;
}

} // namespace

std::optional<LumaraVersion> readLumaraVersion(const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens(text, ".", "");
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    LumaraVersion v;
    int* fields[] = { &v.major, &v.minor, &v.patch, &v.build };
    for (int i = 0; i < parts.size(); ++i)
    {
        const auto n = readNumber(parts[i]);
        if (!n)
            return std::nullopt;
        *fields[i] = *n;
    }
    return v;
}

std::array<juce::String, 2> minimumLumaraVersions()
{
    const auto texts = latestLumaraVersions();
    return { juce::String(texts[0]), juce::String(texts[1]) };
}

void setMinimumLumaraVersion(int group, const juce::String& text)
{
    setLatestLumaraVersion(static_cast<std::size_t>(clampGroup(group)), text.toStdString());
}

std::array<juce::String, 2> maximumLumaraVersions()
{
    std::lock_guard<std::mutex> lock(maximumMutex);
    return maximumTexts();
}

void setMaximumLumaraVersion(int group, const juce::String& text)
{
    std::lock_guard<std::mutex> lock(maximumMutex);
    maximumTexts()[static_cast<std::size_t>(clampGroup(group))] = text;
}

bool isLumaraFirmwareTooOld(const juce::String& version, int group)
{
    const auto v = readLumaraVersion(version);
    const auto minimum = readLumaraVersion(minimumLumaraVersions()[static_cast<std::size_t>(clampGroup(group))]);
    if (!v || !minimum)
        return false;
    const auto a = std::tie(v->major, v->minor, v->patch);
    const auto b = std::tie(minimum->major, minimum->minor, minimum->patch);
    if (a < b)
        return true;
    return a == b && v->build != 0 && v->build < minimum->build;
}

bool isLumaraFirmwareSupported(const juce::String& version, int group)
{
    const auto maximumText = maximumLumaraVersions()[static_cast<std::size_t>(clampGroup(group))];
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

const std::unordered_map<int, juce::String>& videoConsoleChannelKeys()
{
    static const std::unordered_map<int, juce::String> keys = {
        { 0, "master-version" },
        { 1, "beta-version" },
        { 2, "testing-version" },
        { 3, "development-version" },
        { 4, "developmentTesting-version" },
    };
    return keys;
}
