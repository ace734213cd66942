// The signals by which a desktop session at logout, systemd and a terminal
// ask a program to end (SIGTERM, SIGHUP, SIGINT), handed to the message
// thread so that the program ends as its close button ends it.
#pragma once

#include <functional>

class QuitSignals
{
public:
    virtual ~QuitSignals() = default;

    // Message thread. From now on each of the signals calls handler on the
    // message thread, from its event loop, in place of ending the process;
    // a signal the process was started to ignore (nohup) stays ignored. A
    // second start replaces the handler. False when the signals cannot be
    // caught: they then end the process as before.
    virtual bool start(std::function<void()> handler) = 0;
};
