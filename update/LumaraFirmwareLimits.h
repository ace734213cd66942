// The video-console firmware versions the program accepts, per model group
// (group 0: the first model; group 1: every other model), and the release
// channels of the video-console manifests.
//
// Versions read as "major.minor.patch" with an optional ".build"
// ("1.2.07.1190"); every part decimal digits only.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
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

// The lowest accepted version of each group. The same two texts as
// latestLumaraVersions(), which start-up sets and the manifests replace.
std::array<juce::String, 2> minimumLumaraVersions();
void setMinimumLumaraVersion(int group, const juce::String& text);

// The highest version each group is known to work with; empty: no limit.
std::array<juce::String, 2> maximumLumaraVersions();
void setMaximumLumaraVersion(int group, const juce::String& text);

// False when either text does not read; else older than the group's minimum
// (a build number of 0 in the text is not compared).
bool isLumaraFirmwareTooOld(const juce::String& version, int group);

// True when the group has no maximum; false when either text does not read;
// else not newer than the maximum (a text without build number, or with 0,
// counts as within an equal maximum).
bool isLumaraFirmwareSupported(const juce::String& version, int group);

// Release channel index to manifest member.
const std::unordered_map<int, juce::String>& videoConsoleChannelKeys();
