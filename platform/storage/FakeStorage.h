// In-process mount table, block devices and ejector for tests.
#pragma once

#include "platform/storage/BlockDevices.h"
#include "platform/storage/MountTable.h"
#include "platform/storage/VolumeEjector.h"

#include <map>
#include <mutex>

namespace storage {

class FakeMountTable final : public MountTable
{
public:
    std::optional<std::vector<MountEntry>> list() override;

    void set(std::vector<MountEntry> entries);
    void mount(MountEntry entry);
    // Removes the visible mount at exactly mountPoint; false when none.
    bool unmount(const std::string& mountPoint);
    // While failing, list() answers nullopt.
    void setFailing(bool failing);

private:
    mutable std::mutex mutex;
    std::vector<MountEntry> entries;
    bool failing = false;
};

// Block devices by mount source ("/dev/sdb1").
class FakeBlockDeviceMap final : public BlockDeviceMap
{
public:
    struct Volume
    {
        std::string disk;                     // "/dev/sdb"; "" = the source is a whole disk
        std::optional<usb::DeviceInfo> usb;   // the USB device it is on
        std::optional<std::uint64_t> sizeBytes;
        std::optional<FatVolumeInfo> fat;
    };

    void add(const std::string& source, Volume volume);
    void remove(const std::string& source);

    std::vector<BlockDisk> disksOf(std::uint16_t vendorId, std::uint16_t productId, const std::string& serial) override;
    std::optional<usb::DeviceInfo> usbDeviceOf(const std::string& source) override;
    std::optional<std::string> diskOf(const std::string& source) override;
    std::optional<std::uint64_t> sizeBytes(const std::string& source) override;
    std::optional<FatVolumeInfo> fatVolume(const std::string& source) override;

private:
    mutable std::mutex mutex;
    std::map<std::string, Volume> volumes;
};

// Records ejections and flushes; a successful ejection also unmounts the
// path from an attached FakeMountTable.
class FakeVolumeEjector final : public VolumeEjector
{
public:
    explicit FakeVolumeEjector(FakeMountTable* mounts = nullptr) : mounts(mounts) {}

    bool eject(const std::string& mountPath) override;
    void flush() override;

    void setResult(bool succeeds);
    std::vector<std::string> ejected() const;
    int flushes() const;

private:
    FakeMountTable* mounts;
    mutable std::mutex mutex;
    std::vector<std::string> paths;
    int flushCount = 0;
    bool result = true;
};

} // namespace storage
