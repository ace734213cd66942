// The firmware updater as the device session sees it: the device it works on
// and the two moments the session must follow, the start and the end of an
// update. The per-device updaters derive from it.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <mutex>

class FirmwareUpdater
{
public:
    // The updater's state; its values belong to the updaters (4: refused).
    enum State : int
    {
        refused = 4,
    };

    // Emitted from the updater's own thread; receivers hop to the message thread.
    using StateSignal = sigslot::signal_base<std::recursive_mutex, State>;

    FirmwareUpdater() = default;
    virtual ~FirmwareUpdater() = default;
    FirmwareUpdater(const FirmwareUpdater&) = delete;
    FirmwareUpdater& operator=(const FirmwareUpdater&) = delete;

    Property_Base<int> target { -1 }; // the HID device id under update, -1: none
    StateSignal updateStarted;
    StateSignal updateFinished;
};
