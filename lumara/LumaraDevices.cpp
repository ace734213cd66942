/*
 * Keeps a numbered console table: lookups hand out copies, setting overwrites an entry, removing
 * ignores unknown numbers, and none emits a signal.
 */
#include "lumara/LumaraDevices.h"

std::optional<LumaraDevices::Record> LumaraDevices::GetDevice(int index) const
{
    const auto it = devices.find(index);
    if (it == devices.end())
        return std::nullopt;
    return it->second;
}

void LumaraDevices::SetDevice(int index, Record record)
{
    devices[index] = std::move(record);
}

void LumaraDevices::RemoveDevice(int index)
{
    devices.erase(index);
}
