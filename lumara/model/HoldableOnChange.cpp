/*
 * Silences a group's notice while a guard lives; the guard that still has the target unblocks it
 * first and then, if asked, emits once.
 */
#include "lumara/model/HoldableOnChange.h"

HoldableOnChange::Hold::Hold(HoldableOnChange& held, bool notify) noexcept : target(&held), notifyOnRelease(notify)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    target->changed.block();
}

HoldableOnChange::Hold::Hold(Hold&& other) noexcept : target(other.target), notifyOnRelease(other.notifyOnRelease)
{
    other.target = nullptr;
}

HoldableOnChange::Hold::~Hold()
{
    if (target == nullptr)
        return;
    ORVANE_ASSERT_MESSAGE_THREAD();
    target->changed.unblock();
    if (notifyOnRelease)
        target->changed();
}
