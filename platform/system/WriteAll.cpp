/*
 * Repeats write until the whole buffer is taken, moving past what each call accepted. After a
 * failure, part of the data may already be written; a length of 0 succeeds without a call.
 */
#include "platform/system/WriteAll.h"

#include <cerrno>

#include <unistd.h>

namespace platform {

bool writeAll(int fd, const void* data, std::size_t length, int* error)
{
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0)
    {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (error != nullptr)
                *error = n < 0 ? errno : EIO;
            return false;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace platform
