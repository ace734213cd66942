// Video-console firmware version texts and the release channels of the
// video-console manifests. The limits themselves are kept per model group in
// FirmwareTables.
//
// Versions read as "major.minor.patch" with an optional ".build"
// ("1.2.07.1190"); every part decimal digits only.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <unordered_map>

struct LumaraVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    int build = 0; // 0: none given
};

std::optional<LumaraVersion> readLumaraVersion(const juce::String& text);

// Release channel index to manifest member.
const std::unordered_map<int, juce::String>& videoConsoleChannelKeys();
