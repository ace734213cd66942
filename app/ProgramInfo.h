// What the program calls itself: lock name, window title, messages.
#pragma once

inline constexpr const char* kProgramName = ORVANE_PROGRAM_NAME;    // the build's, as its menu entry has it
inline constexpr const char* kProgramVersion = ORVANE_VERSION_TEXT; // the build's project() version
