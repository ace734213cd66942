// Writing a whole buffer to a descriptor, as files, pipes and sockets may
// take it in parts.
#pragma once

#include <cstddef>

namespace platform {

// Writes all length bytes, again after EINTR and short writes; false (with
// errno, or EIO for a write of nothing, in error) when the file takes no more.
bool writeAll(int fd, const void* data, std::size_t length, int* error = nullptr);

} // namespace platform
