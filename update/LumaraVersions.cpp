/*
 * Keeps both version texts in one process-wide array behind a mutex; readers get a copy, so a
 * later replacement does not change what they hold.
 */
#include "update/LumaraVersions.h"

#include <mutex>

namespace {

std::mutex versionsMutex;
std::array<std::string, 2>& versions()
{
    static std::array<std::string, 2> texts;
    return texts;
}

} // namespace

std::array<std::string, 2> latestLumaraVersions()
{
    std::lock_guard<std::mutex> lock(versionsMutex);
    return versions();
}

void setLatestLumaraVersions(const std::string& firstModel, const std::string& secondModel)
{
    std::lock_guard<std::mutex> lock(versionsMutex);
    versions() = {firstModel, secondModel};
}

void setLatestLumaraVersion(std::size_t model, const std::string& text)
{
    std::lock_guard<std::mutex> lock(versionsMutex);
    // The index is not checked here, so model must be 0 or 1.
    versions()[model] = text;
}
