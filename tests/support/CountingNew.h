// Counts every allocation through operator new in a binary that lists
// CountingNew.cpp among its sources (only one such file per binary: it
// replaces the global operator new), so a test or benchmark can show what a
// call allocates.
#pragma once

#include <cstdint>

namespace testing_support {

std::uint64_t allocationCount();
std::uint64_t allocatedBytes();
// The largest single allocation since the last reset.
std::uint64_t largestAllocation();
void resetLargestAllocation();

} // namespace testing_support
