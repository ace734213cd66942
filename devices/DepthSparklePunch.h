// The Depth, Sparkle and Punch macros of a microphone's processing: each
// change is written to the unit and, in simple mode, turned into processor
// parameters by a worker thread named "DepthSparklePunch".
#pragma once

#include "records/ZarnexParams.h"

class HidDevices;

class DepthSparklePunch : public DepthSparklePunchInfo
{
public:
    // keepGateOff 1: every Punch change leaves the noise gate off.
    DepthSparklePunch(HidDevices& devices, Property_Base<int>& target, AllAudioFxParams& params, int keepGateOff);
    ~DepthSparklePunch();

    DepthSparklePunch(const DepthSparklePunch&) = delete;
    DepthSparklePunch& operator=(const DepthSparklePunch&) = delete;

    // Set by the owner when it attaches its unit, cleared when it detaches.
    Property_Base<bool> active { false };

private:
    HidDevices& hidDevices;
    Property_Base<int>& target;
    AllAudioFxParams& params;
    const int keepGateOff;
};
