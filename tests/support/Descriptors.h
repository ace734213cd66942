// The open file descriptors of the test process, by kind, as Linux lists
// them in /proc/self/fd.
#pragma once

#include <map>
#include <string>

namespace testing_support {

// Open descriptors by kind: "timerfd", "eventfd", "socket", "pipe", "file",
// "device", "other"; "all" counts every one.
std::map<std::string, int> openDescriptors();

// Of the process's timerfds, those set now: counting down, or run out with
// the expiry not yet read.
int armedTimerfds();

} // namespace testing_support
