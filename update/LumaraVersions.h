// The newest firmware version of each video-console model, as texts
// ("1.2.07.1190"): set at start-up, replaced when the video-console
// manifests are read.
#pragma once

#include <array>
#include <string>

// Any thread.
std::array<std::string, 2> latestLumaraVersions();
void setLatestLumaraVersions(const std::string& firstModel, const std::string& secondModel);

// What start-up writes before any video-console manifest has been read.
inline constexpr const char* defaultLatestLumaraVersion = "1.2.07.1190";
