// The firmware images the program carries, by resource name: read-only byte
// blocks that are never copied. The maker's files are not part of the
// sources; a build may embed them (CMake option ORVANE_FIRMWARE_DIR: the
// folder holding them under their resource names), and a file whose size is
// not the listed one is left out. Tests inject tables of their own.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace juce {
class MemoryInputStream;
}

struct FirmwareImageBlock
{
    const void* data = nullptr;
    std::size_t size = 0;
};

class FirmwareImageTable
{
public:
    // Empty: no image at all.
    FirmwareImageTable() = default;

    // The bytes must outlive the table. Answers false, adding nothing, for a
    // name outside the list of built-in images or a size other than listed.
    bool add(std::string resourceName, const void* data, std::size_t size);

    // nullptr when the table has no image of that name.
    const FirmwareImageBlock* find(std::string_view resourceName) const;
    bool contains(std::string_view resourceName) const { return find(resourceName) != nullptr; }

    // A stream over the image's bytes, not copying them; null without one.
    std::unique_ptr<juce::MemoryInputStream> open(std::string_view resourceName) const;

    // What the build embedded; empty unless ORVANE_FIRMWARE_DIR was given.
    static const FirmwareImageTable& builtIn();

private:
    // The build's embedded images (the generated source; nothing without
    // ORVANE_FIRMWARE_DIR).
    static void addEmbeddedImages(FirmwareImageTable& table);

    std::map<std::string, FirmwareImageBlock, std::less<>> blocks;
};
