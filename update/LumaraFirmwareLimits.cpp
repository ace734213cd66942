/*
 * Reads version texts strictly, refusing the whole text if one part fails, and maps release
 * channels to manifest members.
 */
#include "update/LumaraFirmwareLimits.h"

namespace {

std::optional<int> readNumber(const juce::String& part)
{
    // Nine digits keep every number inside an int.
    if (part.isEmpty() || part.length() > 9 || !part.containsOnly("0123456789"))
        return std::nullopt;
    return part.getIntValue();
}

} // namespace

std::optional<LumaraVersion> readLumaraVersion(const juce::String& text)
{
    juce::StringArray parts;
    // Empty parts are kept as tokens, so "1..2" yields three parts and is refused by readNumber
    // for the empty one.
    parts.addTokens(text, ".", "");
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    LumaraVersion v;
    // In the order of the text; with three parts build stays 0, so "1.2.07" reads as 1, 2, 7, 0.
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
