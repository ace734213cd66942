// Links of a transmitter reached through its receiver. Recording mode,
// button mode and recording format flow from the transmitter to the record
// only; a user's change of them waits on the changed list until applied.
#include "session/WirelessChainTables.h"

#include <algorithm>

namespace chains {

constinit const FamilyLinks<WirelessTxThruDevice, SessionInfo, PairedTransmitterTable> pairedTransmitterLinks =
    compiled();

} // namespace chains

namespace {

bool buttonModeTakenAsIs(unsigned short productId)
{
    return productId == 86 || productId == 95 || productId == 99;
}

bool buttonRecordCoupled(unsigned short productId)
{
    return productId == 30 || productId == 41 || productId == 45;
}

bool uncompressedMode(int mode)
{
    return mode == 1 || mode == 3;
}

} // namespace

bool transmitterSettingsDiffer(const SessionInfo& info, const WirelessTxThruDevice& device)
{
    if (info.recordingMode.get() != device.recordingMode.get())
        return true;
    if (!buttonModeTakenAsIs(info.transmitterProductId.get()) && info.buttonMode.get() != device.buttonMode.get())
        return true;
    return info.recordingQuality.get() != device.txParameter6.get();
}

void PullWirelessTxThru(SessionInfo& info, WirelessTxThruDevice& device)
{
    info.name.set(device.deviceName.get());
    info.wirelessStatus.set(device.batteryLevel.get());
    info.deviceTime.set(device.deviceClock.get());
    info.recordingQuality.set(device.txParameter6.get());
    info.ledBrightness.set(device.ledsBrightness.get());
    info.lavGain.set(device.lavGain.get());
    info.transmitterProductId.set(device.productId.get());
    info.levelmateMode.set(device.levelmateMode.get());
    info.buttonMode.set(device.buttonMode.get());
    info.recordingMode.set(device.recordingMode.get());
    info.lockMute.set(device.lockMute.get());
}

void MarkTransmitterChanged(SessionInfo& info, WirelessTxThruDevice& device,
                            Property_Base<std::vector<BaseSessionInfo::UID>>& changed,
                            std::vector<BaseSessionInfo::UID>& pending)
{
    if (buttonModeTakenAsIs(info.transmitterProductId.get()))
        device.buttonMode.set(info.buttonMode.get());
    if (std::find(pending.begin(), pending.end(), info.uid) != pending.end() || device.stopRequest.get())
        return;

    auto list = changed.get();
    const bool inStep = !transmitterSettingsDiffer(info, device);
    const auto at = std::find(list.begin(), list.end(), info.uid);
    if (at == list.end() && !inStep)
        list.push_back(info.uid);
    else if (at != list.end() && inStep)
        list.erase(at);
    if (list != changed.get())
        changed.set(list);
}

void ChainWirelessTxThru(SessionInfo& info, WirelessTxThruDevice& device,
                         Property_Base<std::vector<BaseSessionInfo::UID>>& changed,
                         std::vector<BaseSessionInfo::UID>& pending)
{
    PullWirelessTxThru(info, device);

    // The slots come before the links: the pull already gave the record the
    // transmitter's values, so no link's first copy reaches them, but the
    // one-way settings' copies do.
    auto* i = &info;
    auto* d = &device;
    auto* c = &changed;
    auto* p = &pending;
    const auto forceQuality = [i] {
        if (uncompressedMode(i->recordingMode.get()))
            i->recordingQuality.set(1);
    };
    info.recordingMode.changed.connect([=](WirelessTxDevice::RecordingModeType v) {
        MarkTransmitterChanged(*i, *d, *c, *p);
        forceQuality();
        if (buttonRecordCoupled(i->transmitterProductId.get()))
        {
            if (v == 3)
                i->buttonMode.set(WirelessDevice::ButtonModeType(3));
            else if (i->buttonMode.get() == 3)
                i->buttonMode.set(WirelessDevice::ButtonModeType(0));
        }
    });
    info.buttonMode.changed.connect([=](WirelessDevice::ButtonModeType v) {
        MarkTransmitterChanged(*i, *d, *c, *p);
        forceQuality();
        if (buttonRecordCoupled(i->transmitterProductId.get()))
        {
            if (v == 3)
                i->recordingMode.set(WirelessTxDevice::RecordingModeType(3));
            else if (i->recordingMode.get() == 3)
                i->recordingMode.set(WirelessTxDevice::RecordingModeType(0));
        }
    });
    info.recordingQuality.changed.connect([=](unsigned char) {
        MarkTransmitterChanged(*i, *d, *c, *p);
        forceQuality();
    });

    chains::link(chains::pairedTransmitterLinks, device, info);
}

void UnchainWirelessTxThru(SessionInfo& info, WirelessTxThruDevice* device)
{
    // The table's drop takes the settings' slots with the links' members.
    chains::unlink(chains::pairedTransmitterLinks, device, info);
    // A page that follows the transmitter record connects again when it returns.
    info.connected.changed.disconnect_all();
    info.massStorageState.changed.disconnect_all();
    info.massStorageVolume.changed.disconnect_all();
}
