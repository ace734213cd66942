#include "platform/storage/FileDescriptorInputStream.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace storage {

FileDescriptorInputStream::FileDescriptorInputStream(UniqueFd fd) : file(std::move(fd))
{
    const auto size = regularFileSize(file.get());
    length = size ? static_cast<juce::int64>(*size) : 0;
}

int FileDescriptorInputStream::read(void* destination, int maxBytes)
{
    if (destination == nullptr || maxBytes <= 0 || position >= length)
        return 0;
    const auto wanted = static_cast<std::size_t>(std::min<juce::int64>(maxBytes, length - position));
    auto* out = static_cast<char*>(destination);
    std::size_t got = 0;
    // pread: the descriptor's own offset stays as it is.
    while (got < wanted)
    {
        const ssize_t n = ::pread(file.get(), out + got, wanted - got,
                                  static_cast<off_t>(position) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    position += static_cast<juce::int64>(got);
    // A file that shrank, or cannot be read further, ends here, so that a
    // reader looping until isExhausted() stops.
    if (got < wanted)
        length = position;
    return static_cast<int>(got);
}

bool FileDescriptorInputStream::setPosition(juce::int64 newPosition)
{
    position = std::clamp<juce::int64>(newPosition, 0, length);
    return true;
}

} // namespace storage
