// What the program calls itself: lock name, window title, messages.
#pragma once

inline constexpr const char* kProgramName = "Mixara App";
inline constexpr const char* kProgramVersion = "2.0.105";
