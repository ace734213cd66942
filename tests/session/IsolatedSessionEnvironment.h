// A session environment that reaches nothing of the machine: the given input
// gains and clock (null: the system's), no volume roots, no mounted volume
// and no transmitter volume anywhere.
#pragma once

#include "session/Session.h"

#include <string>
#include <vector>

namespace session_test {

inline SessionEnvironment isolatedSessionEnvironment(usbaudio::InputGainBackend& gains, Clock* clock = nullptr)
{
    SessionEnvironment env;
    env.clock = clock;
    env.inputGain = &gains;
    env.volumeRoots = std::vector<std::string> {};
    env.isMountedVolumeOfDevice = [](const std::string&, const std::string&) { return false; };
    env.findTransmitterVolume = [](const std::string&) { return std::string(); };
    return env;
}

} // namespace session_test
