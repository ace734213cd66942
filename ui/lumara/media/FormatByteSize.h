// Byte counts as the video console's storage displays write them.
#pragma once

#include <juce_core/juce_core.h>

// Powers of 1024: "%d bytes" below 1 KB, whole KB below 1 MB, then MB, GB
// and TB to one decimal place (so just under a unit may read 1024.0 MB).
juce::String FormatByteSize(unsigned long long bytes);
