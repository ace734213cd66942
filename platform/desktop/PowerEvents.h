// The computer's sleep and wake, delivered on the message thread.
#pragma once

#include "platform/system/MessageThreadPoster.h"

#include <functional>
#include <mutex>

class PowerEvents
{
public:
    enum class Change
    {
        suspending, // the system is about to sleep
        resumed     // the system has woken up
    };
    using Handler = std::function<void(Change)>;

    virtual ~PowerEvents() = default;

    // Message thread. Starts following sleep and wake; handler runs on the
    // message thread. False when the system gives no such notices (the
    // handler is then never called). A second start replaces the first.
    virtual bool start(Handler handler) = 0;

    // Message thread. Once this returns the handler is not called again,
    // also not for notices already posted. Harmless when not started.
    virtual void stop() = 0;

protected:
    // Any thread: posts the handler's call for change to the message thread.
    void deliver(Change change);
    // Message thread: installs the handler for deliver; empty to stop.
    void setHandler(Handler handler);

private:
    std::mutex handlerMutex;
    std::unique_ptr<MessageThreadPoster> poster;
    Handler current;
};
