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

void offMessageThread(const std::source_location& where) noexcept
{
    // Straight to stderr and unbuffered: the process ends on the next line.
    std::fprintf(stderr, "%s:%u: %s is message thread only, but was called on another thread\n", where.file_name(),
                 static_cast<unsigned>(where.line()), where.function_name());
    std::abort();
}

} // namespace threadchecks
