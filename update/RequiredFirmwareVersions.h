// The process-wide table of the oldest firmware each console model may run
// before it must be updated, filled at start-up from the update manifests.
#pragma once

#include "update/VersionTriple.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RequiredFirmwareVersion
{
    std::uint16_t productId = 0;
    VersionTriple version;
    std::string text;
    int value = 0;

    bool operator==(const RequiredFirmwareVersion&) const = default;
};

// A copy of the table; empty until start-up fills it. Any thread.
std::vector<RequiredFirmwareVersion> requiredFirmwareVersions();

// Replaces the whole table. Any thread.
void setRequiredFirmwareVersions(std::vector<RequiredFirmwareVersion> entries);

// The first entry of productId.
std::optional<RequiredFirmwareVersion> requiredFirmwareVersionFor(std::uint16_t productId);

// The ten console rows in table order, each with an empty text and 0: the
// flagship ids with flagship, the compact ids with compact, the streaming
// ids with streaming.
std::vector<RequiredFirmwareVersion> consoleFirmwareTable(VersionTriple flagship, VersionTriple compact,
                                                          VersionTriple streaming);
