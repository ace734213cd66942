// The input callback of one open HID device, with the guarantees hid::Device
// makes: once set() or close() returns, the callback it replaced is not running
// and will not run again. Backends call deliver() from their single reader thread.
#pragma once

#include "platform/hid/Hid.h"

#include <memory>
#include <mutex>

namespace hid {

class CallbackSlot
{
public:
    // Waits for a delivery in progress, unless called from inside that very
    // delivery (a callback that replaces itself or closes its own device).
    void set(InputCallback callback);
    // set() with an empty function; later set() calls are ignored.
    void close();
    // Runs the callback if one is set and the slot is open; answers whether it ran.
    bool deliver(std::uint8_t reportId, const std::uint8_t* data, std::size_t length);

private:
    void replace(std::shared_ptr<const InputCallback> next, bool closing);

    // Held while the callback runs; guards callback and closed too, since
    // replace() runs either under it or inside deliver(), which holds it.
    std::mutex deliveryMutex;
    std::shared_ptr<const InputCallback> callback;
    bool closed = false;
};

} // namespace hid
