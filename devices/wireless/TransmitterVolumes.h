// Which mounted volume is a transmitter's disk.
#pragma once

#include <string>

namespace storage {
class MountTable;
class BlockDeviceMap;
} // namespace storage

// The mount point of the transmitter's disk, "" when none is mounted or the
// mount list cannot be read. diskIdentifier is the unit's 32-bit id in
// hexadecimal (its USB serial, or the radio id as lower-case hex); other
// characters are skipped, so "0x1A2B3C4D" and "1A2B-3C4D" read as one id.
//
// A transmitter formats its disk as FAT with that id as the volume serial, so
// the disk is the first visible FAT volume of a block device, in mount order,
// whose serial equals the id and whose mount point or label holds "Wireless",
// "Sedge" or "NO NAME", or which has no label (udisks then mounts it under its
// serial). Only reads the two tables: mounts nothing and starts no program.
std::string findTransmitterVolume(const std::string& diskIdentifier, storage::MountTable& mounts,
                                  storage::BlockDeviceMap& blocks);

// The same over /proc/self/mountinfo and /sys.
std::string findTransmitterVolume(const std::string& diskIdentifier);
