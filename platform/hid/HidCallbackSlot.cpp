#include "platform/hid/HidCallbackSlot.h"

namespace hid {

namespace {
// The slot whose callback runs on this thread right now, if any.
thread_local const CallbackSlot* deliveringSlot = nullptr;
} // namespace

void CallbackSlot::set(InputCallback next)
{
    replace(next ? std::make_shared<const InputCallback>(std::move(next)) : nullptr, false);
}

void CallbackSlot::close()
{
    replace(nullptr, true);
}

void CallbackSlot::replace(std::shared_ptr<const InputCallback> next, bool closing)
{
    std::shared_ptr<const InputCallback> previous;
    {
        // From inside our own callback the delivery lock is already held by
        // this thread; the running callback stays alive through its own copy.
        std::unique_lock<std::mutex> delivery(deliveryMutex, std::defer_lock);
        if (deliveringSlot != this)
            delivery.lock();
        if (closed)
            return;
        closed = closing;
        previous = std::move(callback);
        callback = std::move(next);
    }
    // previous is destroyed here, outside the lock, so a callback whose
    // captures have destructors that touch this slot cannot deadlock.
}

bool CallbackSlot::deliver(std::uint8_t reportId, const std::uint8_t* data, std::size_t length)
{
    std::lock_guard<std::mutex> delivery(deliveryMutex);
    if (closed || !callback)
        return false;
    // Our own copy: the callback may replace itself while it runs.
    const std::shared_ptr<const InputCallback> current = callback;
    const CallbackSlot* outer = deliveringSlot;
    deliveringSlot = this;
    (*current)(reportId, data, length);
    deliveringSlot = outer;
    return true;
}

} // namespace hid
