// QuitSignals through a pipe that JUCE's event loop watches: the signal
// handler only writes a byte into it (a signal handler may make no other
// call), and the loop calls the handler on the message thread. Signal
// handling is the process's, so one object at a time takes the signals.
#pragma once

#include "platform/system/QuitSignals.h"

#include <memory>

class LinuxQuitSignals final : public QuitSignals
{
public:
    LinuxQuitSignals();
    // Gives the signals back their handling from before start.
    ~LinuxQuitSignals() override;

    LinuxQuitSignals(const LinuxQuitSignals&) = delete;
    LinuxQuitSignals& operator=(const LinuxQuitSignals&) = delete;

    // False also while another object has the signals.
    bool start(std::function<void()> handler) override;

private:
    struct State;
    std::shared_ptr<State> state;
};
