// Binds a page to the selected console only while the page shows.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

// While on, onTarget follows target's changes and is called at once with its
// console; while off, it is unhooked and called with no console, so the page
// lets go of the model it read.
template <typename OnTarget>
void followTargetWhile(bool on, Property_Base<BaseSessionInfo::UID>& target, sigslot::scoped_connection& connection,
                       OnTarget onTarget)
{
    connection.disconnect();
    if (on)
    {
        connection = target.changed.connect(onTarget);
        onTarget(target.get());
    }
    else
        onTarget(noDeviceUid);
}
