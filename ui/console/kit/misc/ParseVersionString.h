// A dotted firmware version text packed into one number as the main window
// compares versions: major in bits 0-7, minor in 8-15, patch in 16-23
// (`FirmwareVersion::packed()`). Compare such numbers only through
// `FirmwareVersion::fromPacked`: as plain integers 2.0.0 would sort below
// 1.6.0.
#pragma once

#include <juce_core/juce_core.h>

// Exactly three parts, each read from its leading digits (none: 0) and cut
// to its low eight bits, as `parseVersionTriple` reads them; any other count
// of parts gives 0x00FFFFFF (`FirmwareVersion::unknown()`, no version).
int ParseVersionString(const juce::String& version);
