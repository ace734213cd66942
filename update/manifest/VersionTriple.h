// Program and firmware versions as the update code reads and writes them:
// "major.minor.patch" texts.
#pragma once

#include "records/FirmwareVersion.h"

#include <cstdint>
#include <string>
#include <string_view>

// The update code's name for the one version type of the program.
using VersionTriple = FirmwareVersion;

// The version of the running program, which every update offer is compared
// with: the build's project() version.
inline constexpr VersionTriple runningProgramVersion {ORVANE_VERSION_MAJOR, ORVANE_VERSION_MINOR, ORVANE_VERSION_PATCH};

// The text split at "."; each of the first three parts read as a decimal
// number from its leading digits (no digits: 0), keeping the number's low
// eight bits as the version bytes on the devices do ("2.0.300" reads as
// 2.0.44, "2.0.1b" as 2.0.1). Fewer than three parts give 0.0.0 ("2.1", "").
VersionTriple parseVersionTriple(std::string_view text);

std::string formatVersionTriple(const VersionTriple& v);
