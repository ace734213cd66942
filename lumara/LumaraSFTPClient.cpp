/*
 * Keeps one process-wide source of the account name behind a mutex, and asks it afresh on each
 * call.
 */
#include "lumara/LumaraSFTPClient.h"

namespace {

std::mutex& accountMutex()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static std::mutex m;
    return m;
}

std::function<juce::String()>& accountSource()
{
    static std::function<juce::String()> source;
    return source;
}

} // namespace

void LumaraSftpAccount::setSource(std::function<juce::String()> source)
{
    std::lock_guard<std::mutex> lock(accountMutex());
    accountSource() = std::move(source);
}

juce::String LumaraSftpAccount::name()
{
    std::lock_guard<std::mutex> lock(accountMutex());
    // The source runs with the mutex held, so it must not call name or setSource itself. Without a
    // source the name is empty.
    return accountSource() ? accountSource()() : juce::String();
}

