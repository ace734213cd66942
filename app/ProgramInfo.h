// What the program calls itself: lock name, window title, messages.
#pragma once

inline constexpr const char* kProgramName = "Mixara App";
inline constexpr const char* kProgramVersion = ORVANE_VERSION_TEXT; // the build's project() version
