// File times set by a test: the birth times that a real file system fixes
// when a file is made and no call can set afterwards.
#pragma once

#include "platform/storage/FileTimes.h"

#include <map>
#include <mutex>

namespace storage {

class FakeFileTimes final : public FileTimes
{
public:
    // A path without a time of its own gives fallback.
    explicit FakeFileTimes(std::optional<std::int64_t> fallback = std::nullopt) : fallbackMs(fallback) {}

    void set(const std::string& path, std::int64_t ms)
    {
        std::lock_guard<std::mutex> lock(mutex);
        times[path] = ms;
    }

    std::optional<std::int64_t> creationTimeMs(const std::string& path) const override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = times.find(path);
        return found != times.end() ? std::optional<std::int64_t>(found->second) : fallbackMs;
    }

private:
    mutable std::mutex mutex;
    std::map<std::string, std::int64_t> times;
    std::optional<std::int64_t> fallbackMs;
};

} // namespace storage
