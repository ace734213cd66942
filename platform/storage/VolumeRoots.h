// Where removable volumes appear: the folders under which the desktop mounts
// them (the one folder "/Volumes" elsewhere).
#pragma once

#include <string>
#include <vector>

namespace storage {

// /media/<user> and /run/media/<user> for the user running the program.
std::vector<std::string> defaultVolumeRoots();

// The entries of every root, as full paths: roots in the given order, each
// root's entries sorted by name. Missing or unreadable roots give nothing.
std::vector<std::string> listVolumes(const std::vector<std::string>& roots);

} // namespace storage
