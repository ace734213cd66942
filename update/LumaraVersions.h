// The newest firmware version of each video-console model, as texts
// ("1.2.07.1190"): set at start-up, replaced when the video-console
// manifests are read.
#pragma once

#include <array>
#include <cstddef>
#include <string>

// Any thread.
std::array<std::string, 2> latestLumaraVersions();
void setLatestLumaraVersions(const std::string& firstModel, const std::string& secondModel);
// Replaces one model's text (model 0 or 1), leaving the other as it is.
void setLatestLumaraVersion(std::size_t model, const std::string& text);

// What start-up writes before any video-console manifest has been read.
inline constexpr const char* defaultLatestLumaraVersion = "1.2.07.1190";
