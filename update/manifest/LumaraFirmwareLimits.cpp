#include "update/manifest/LumaraFirmwareLimits.h"

#include "update/manifest/UpdateConstants.h"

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

const std::unordered_map<int, juce::String>& videoConsoleChannelKeys()
{
    static const std::unordered_map<int, juce::String> keys = [] {
        std::unordered_map<int, juce::String> m;
        for (const auto& channel : videoConsoleChannels)
            m.emplace(channel.updateMode, channel.key);
        return m;
    }();
    return keys;
}
