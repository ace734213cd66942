#include "common/ThreadChecks.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace threadchecks {

bool onMessageThreadOrNoLoop() noexcept
{
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread();
}

void offMessageThread(const char* file, unsigned line, const char* function) noexcept
{
    // Straight to stderr and unbuffered: the process ends on the next line.
    std::fprintf(stderr, "%s:%u: %s is message thread only, but was called on another thread\n", file, line, function);
    std::abort();
}

} // namespace threadchecks
