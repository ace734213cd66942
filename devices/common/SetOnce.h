// A setting a device object changes itself, as the consequence of another
// (the second monitoring pair a channel mode takes, the output mode a routing
// gives). The session chains its record to the object's property, the
// object's side first, so the record answers the change through setAlways
// while it is still being announced: the same value announced a second time,
// which every write slot of the property would send again. Stored through
// these, an answer that changes nothing is not announced; one that changes
// the value is.
// Message thread, as the properties they store into.
#pragma once

#include "common/Property.h"

#include <type_traits>

namespace own_change {

template <typename M, typename T, typename Store>
void storeAnnouncingOnce(BasicProperty<M, T>& property, Store&& store)
{
    auto& changed = property.changed;
    const bool wasBlocked = changed.blocked();
    int announcements = 0;
    sigslot::scoped_connection watch = property.changing.connect([&](const T& next) {
        // The first announcement is this change's own; a later one answers it.
        if (announcements++ == 0 || wasBlocked)
            return;
        if (detail::propertyValuesEqual(next, property.get()))
            changed.block();
        else
            changed.unblock();
    });
    store();
    if (!wasBlocked)
        changed.unblock();
}

} // namespace own_change

// set: nothing happens when the property already holds value.
template <typename M, typename T>
void setOnce(BasicProperty<M, T>& property, const std::type_identity_t<T>& value)
{
    own_change::storeAnnouncingOnce(property, [&] { property.set(value); });
}

// setAlways: announced even when the property already holds value.
template <typename M, typename T>
void setAlwaysOnce(BasicProperty<M, T>& property, const std::type_identity_t<T>& value)
{
    own_change::storeAnnouncingOnce(property, [&] { property.setAlways(value); });
}
