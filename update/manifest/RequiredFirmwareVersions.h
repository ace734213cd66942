// The oldest firmware a product may run before it must be updated: one row
// of the table that start-up fills from the update manifests (kept in
// FirmwareTables).
#pragma once

#include "update/manifest/VersionTriple.h"

#include <cstdint>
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

// The ten console rows in table order, each with an empty text and 0: the
// flagship ids with flagship, the compact ids with compact, the streaming
// ids with streaming.
std::vector<RequiredFirmwareVersion> consoleFirmwareTable(VersionTriple flagship, VersionTriple compact,
                                                          VersionTriple streaming);
