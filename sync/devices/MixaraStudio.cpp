#include "sync/devices/MixaraStudio.h"

MixaraStudio::MixaraStudio(SyncMultiClient& c, HidDevices& devices, SyncTreeDeviceEnvironment env)
    : SyncTreeDevice(c, devices, env)
{
    static_assert(hostedSource == sourceCount && hostedChannel == channelCount, "the hosted port's records come last");
    BuildBridges({ sources, consoleSources, false, processing, eqModes });
    commsLink = commsActive.changed.connect(&MixaraStudio::OnFullSyncChanged, this);
}

MixaraStudio::~MixaraStudio()
{
    commsLink.disconnect();
    DropBridges();
}

void MixaraStudio::OnFullSyncChanged(bool synced)
{
    // Off and on again: every link is rebuilt on the new tree and the
    // console's values are copied into the model.
    SwitchBridges(false);
    if (synced)
        SwitchBridges(true);
}
