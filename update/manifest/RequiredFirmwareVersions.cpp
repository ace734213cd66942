#include "update/manifest/RequiredFirmwareVersions.h"

#include "engine/KnownUsbDevices.h"

std::vector<RequiredFirmwareVersion> consoleFirmwareTable(VersionTriple flagship, VersionTriple compact,
                                                          VersionTriple streaming)
{
    std::vector<RequiredFirmwareVersion> rows;
    const auto add = [&rows](ConsoleModel model, VersionTriple version) {
        for (const auto id : consoleProductIds(model))
            rows.push_back({ id, version, {}, 0 });
    };
    add(ConsoleModel::flagship, flagship);
    add(ConsoleModel::compact, compact);
    add(ConsoleModel::streaming, streaming);
    return rows;
}
