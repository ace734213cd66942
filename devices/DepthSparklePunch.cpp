#include "devices/DepthSparklePunch.h"

// Stand-in body until the worker lands.
DepthSparklePunch::DepthSparklePunch(HidDevices& devices, Property_Base<int>& t, AllAudioFxParams& p, int gateOff)
    : hidDevices(devices), target(t), params(p), keepGateOff(gateOff)
{
}

DepthSparklePunch::~DepthSparklePunch() = default;
