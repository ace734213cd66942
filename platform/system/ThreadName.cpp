/*
 * Copies at most 15 bytes into a zeroed buffer, so the shortened name keeps its ending null.
 */
#include "platform/system/ThreadName.h"

#include <cstring>

#include <pthread.h>

namespace platform {

void nameThisThread(const char* name)
{
    char shortName[16] {};
    std::strncpy(shortName, name, sizeof shortName - 1);
    ::pthread_setname_np(::pthread_self(), shortName);
}

} // namespace platform
