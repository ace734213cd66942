// The system's audio outputs: their names, the default one, and a notice
// when the set of devices changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

class AudioSystem
{
public:
    virtual ~AudioSystem() = default;

    // Message thread. Output device names, in the system's order, exactly as
    // the engine's audio device manager opens them.
    virtual std::vector<std::string> outputDeviceNames() = 0;

    // Message thread. The default output's name; empty when there is none.
    virtual std::string defaultOutputDevice() = 0;

    // Message thread. handler runs on the message thread after the device
    // set (and with it perhaps the default) has changed, when the two
    // queries above already give the new state. Empty: no more notices.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};
