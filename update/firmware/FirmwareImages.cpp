/*
 * Keeps a lookup from resource name to bytes owned elsewhere: an entry is admitted only when its
 * name and size match the built-in list, and readers get streams laid directly over the bytes.
 */
#include "update/firmware/FirmwareImages.h"

#include "update/manifest/UpdateConstants.h"

#include <juce_core/juce_core.h>

bool FirmwareImageTable::add(std::string resourceName, const void* data, std::size_t size)
{
    const auto* listed = findBuiltInImage(resourceName);
    if (listed == nullptr || listed->bytes != size || data == nullptr)
        return false;
    // A second add under the same name replaces the earlier block.
    blocks[std::move(resourceName)] = FirmwareImageBlock { data, size };
    return true;
}

const FirmwareImageBlock* FirmwareImageTable::find(std::string_view resourceName) const
{
    const auto it = blocks.find(resourceName);
    return it != blocks.end() ? &it->second : nullptr;
}

std::unique_ptr<juce::MemoryInputStream> FirmwareImageTable::open(std::string_view resourceName) const
{
    const auto* block = find(resourceName);
    if (block == nullptr)
        return nullptr;
    return std::make_unique<juce::MemoryInputStream>(block->data, block->size, false);
}

const FirmwareImageTable& FirmwareImageTable::builtIn()
{
    // Filled once, on the first call; concurrent first callers wait until it is complete.
    static const FirmwareImageTable table = [] {
        FirmwareImageTable t;
        addEmbeddedImages(t);
        return t;
    }();
    return table;
}
