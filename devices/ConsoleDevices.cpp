#include "devices/ConsoleDevices.h"

SyncTreeDevice::SyncTreeDevice(SyncMultiClient& c, HidDevices& devices) : CommsTargeteable(devices), client(c)
{
    targetLink = target.changed.connect(&SyncTreeDevice::OnTargeted, this);
}

SyncTreeDevice::~SyncTreeDevice() = default;

void SyncTreeDevice::OnTargeted(int id)
{
    // With the sync link in place this follows the link's running state.
    commsActive.set(id != -1);
}

std::unique_ptr<Tidel> makeTidel(SyncMultiClient& client, HidDevices& devices)
{
    return std::make_unique<Tidel>(client, devices);
}
