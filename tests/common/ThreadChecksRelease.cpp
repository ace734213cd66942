// Compiled as in a Release build, whatever this build is, to show what the
// check becomes there.
#ifndef NDEBUG
#define NDEBUG
#endif
#include "common/ThreadChecks.h"

void touchModelAsInRelease(int& touches)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ++touches;
}
