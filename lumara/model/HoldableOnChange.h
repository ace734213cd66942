// One notice for a group of a record's members: every change of any of them
// emits `changed` once, and while a Hold lasts changes stay silent and its
// release emits once. The notice says neither which member changed nor how;
// a listener reads the record.
//
// Message thread only, like the records that own one.
#pragma once

#include "common/Property.h"
#include "common/ThreadChecks.h"
#include "common/sigslot.h"

#include <vector>

class HoldableOnChange
{
public:
    // Holds the target for the guard's lifetime. Holding is not counted: the
    // first release of two holds of one object already frees it. A moved-from
    // guard neither frees nor notifies.
    class Hold
    {
    public:
        [[nodiscard]] Hold(HoldableOnChange& target, bool notifyOnRelease) noexcept;
        Hold(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        Hold& operator=(Hold&&) = delete;
        ~Hold();

    private:
        HoldableOnChange* target;
        bool notifyOnRelease;
    };

    // Reached only through the std::shared_ptr of its record; the slots hold
    // its address, so it is never copied or moved.
    HoldableOnChange() = default;
    HoldableOnChange(const HoldableOnChange&) = delete;
    HoldableOnChange& operator=(const HoldableOnChange&) = delete;

    // Adds property to the group: its post-change signal, behind the slots
    // already there, emits `changed` unless held. Subscribing twice gives two
    // notices per change. Message thread only.
    template <typename T>
    void subscribe(BasicProperty<sigslot::detail::null_mutex, T>& property)
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        // A blocked (held) `changed` calls no one.
        connections.emplace_back(property.changed.connect([this](T) { changed(); }));
    }

    // The notice; blocked while held.
    sigslot::signal_base<sigslot::detail::null_mutex> changed;

private:
    // Ends every subscription before `changed` goes.
    std::vector<sigslot::scoped_connection> connections;
};
