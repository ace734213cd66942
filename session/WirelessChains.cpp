// Links of the wireless units connected over USB.
#include "session/ChainSupport.h"
#include "session/DeviceChains.h"

using chains::both;
using chains::oneWay;
using chains::release;
using chains::releaseOneWay;

// --- shared pieces ----------------------------------------------------------

void ChainWirelessDevice(SessionInfo& info, WirelessDevice& device)
{
    oneWay(device.status, info.wirelessStatus);
    both(device.clock, info.deviceTime);
    both(device.name, info.name);
    both(device.statusSwitch, info.deviceSwitch);
}

void UnchainWirelessDevice(SessionInfo& info, WirelessDevice& device)
{
    releaseOneWay(device.status, info.wirelessStatus);
    release(device.clock, info.deviceTime);
    release(device.name, info.name);
    release(device.statusSwitch, info.deviceSwitch);
}

namespace {

void chainReceiver(SessionInfo& info, WirelessRxDevice& device)
{
    ChainWirelessDevice(info, device);
    both(device.outputGainMode, info.outputGainMode);
    both(device.coarseGain, info.coarseGain);
    both(device.outputFineGain, info.outputFineGain);
    both(device.outputPresetGain, info.outputPresetGain);
    both(device.setting, info.receiverSetting);
}

void chainTransmitter(SessionInfo& info, WirelessTxDevice& device)
{
    ChainWirelessDevice(info, device);
    both(device.recordingFormat, info.recordingQuality);
    both(device.txSwitch, info.transmitterSwitch);
}

void chainLevelmate(SessionInfo& info, WirelessLevelmate& levelmate)
{
    both(levelmate.levelmateMode, info.levelmateMode);
    both(levelmate.levelmateLevel, info.levelmateLevel);
}

void unchainLevelmate(SessionInfo& info, WirelessLevelmate& levelmate)
{
    release(levelmate.levelmateMode, info.levelmateMode);
    release(levelmate.levelmateLevel, info.levelmateLevel);
}

} // namespace

void ChainWirelessRecMode(SessionInfo& info, WirelessRecMode& device)
{
    // The slots come first, so the record's first copy of the device's mode
    // already applies the rule: always and button recording are uncompressed.
    const auto force = [&info] {
        const int mode = info.recordingMode.get();
        if (mode == 1 || mode == 3)
            info.recordingQuality.set(1);
    };
    info.recordingMode.changed.connect([force](WirelessTxDevice::RecordingModeType) { force(); });
    info.recordingQuality.changed.connect([force](unsigned char) { force(); });
    both(device.recordingMode, info.recordingMode);
}

void UnchainWirelessRx(SessionInfo& info, WirelessRxDevice& device)
{
    UnchainWirelessDevice(info, device);
    release(device.outputGainMode, info.outputGainMode);
    release(device.coarseGain, info.coarseGain);
    release(device.outputFineGain, info.outputFineGain);
    release(device.outputPresetGain, info.outputPresetGain);
    release(device.setting, info.receiverSetting);
}

void UnchainWirelessTx(SessionInfo& info, WirelessTxDevice& device)
{
    UnchainWirelessDevice(info, device);
    release(device.recordingFormat, info.recordingQuality);
    release(device.txSwitch, info.transmitterSwitch);
    // The session's mass-storage listener of the record.
    info.massStorageState.disconnectAll();
    info.massStorageVolume.disconnectAll();
}

// --- per model --------------------------------------------------------------

void ChainAirlet2Rx(SessionInfo& info, Airlet2Rx& device)
{
    chainReceiver(info, device);
    both(device.buttonMode, info.buttonMode);
    both(device.backlight, info.backlightLevel);
    both(device.safetyChannel, info.safetyChannel);
}

void UnchainAirlet2Rx(SessionInfo& info, Airlet2Rx& device)
{
    UnchainWirelessRx(info, device);
    release(device.buttonMode, info.buttonMode);
    release(device.backlight, info.backlightLevel);
    release(device.safetyChannel, info.safetyChannel);
}

void ChainAirlet2Tx(SessionInfo& info, Airlet2Tx& device)
{
    chainTransmitter(info, device);
    ChainWirelessRecMode(info, device);
    both(device.buttonMode, info.buttonMode);
    both(device.lavGain, info.lavGain);
    both(device.ledsBrightness, info.ledBrightness);
}

void UnchainAirlet2Tx(SessionInfo& info, Airlet2Tx& device)
{
    UnchainWirelessTx(info, device);
    release(device.recordingMode, info.recordingMode);
    release(device.buttonMode, info.buttonMode);
    release(device.lavGain, info.lavGain);
    release(device.ledsBrightness, info.ledBrightness);
}

void ChainMinnowRx(SessionInfo& info, MinnowRx& device)
{
    chainReceiver(info, device);
    chainLevelmate(info, device);
    both(device.ledsBrightness, info.ledBrightness);
    both(device.pairingState1, info.pairingState);
    both(device.pairingState2, info.secondPairingState);
    both(device.ownSetting, info.pairingValue);
    both(device.ownSwitch, info.pairingSwitch);
}

void UnchainMinnowRx(SessionInfo& info, MinnowRx& device)
{
    UnchainWirelessRx(info, device);
    unchainLevelmate(info, device);
    release(device.ledsBrightness, info.ledBrightness);
    release(device.pairingState1, info.pairingState);
    release(device.pairingState2, info.secondPairingState);
    release(device.ownSetting, info.pairingValue);
    release(device.ownSwitch, info.pairingSwitch);
}

void ChainMinnowTx(SessionInfo& info, MinnowTx& device)
{
    chainTransmitter(info, device);
    chainLevelmate(info, device);
    both(device.ledsBrightness, info.ledBrightness);
}

void UnchainMinnowTx(SessionInfo& info, MinnowTx& device)
{
    UnchainWirelessTx(info, device);
    unchainLevelmate(info, device);
    release(device.ledsBrightness, info.ledBrightness);
}

void ChainVesperRx(SessionInfo& info, VesperRx& device)
{
    chainReceiver(info, device);
    both(device.pairingState1, info.pairingState);
    both(device.pairingState2, info.secondPairingState);
    both(device.backlight, info.backlightLevel);
    chainLevelmate(info, device);
    both(device.inChargeCase, info.chargeCaseSwitch4);
    both(device.chargeCaseId, info.chargeCaseText);
    both(device.buttonMode, info.buttonMode);
    both(device.routing, info.routing);
    both(device.intValueB, info.receiverValueA);
    both(device.intValueA, info.receiverValueB);
    both(device.switchA, info.chargeCaseSwitch1);
    both(device.frameRate, info.timecodeFrameRate);
    both(device.switchB, info.chargeCaseSwitch2);
    both(device.value, info.chargeCaseValue);
    both(device.ownSetting, info.chargeCaseByte);
    both(device.switchC, info.chargeCaseSwitch3);
    // At most one forwarder per record: storing it ends an earlier one.
    info.vesperRequestLink = info.vesperRequest.connect([&device] { device.timecodeRequest(); });
}

void UnchainVesperRx(SessionInfo& info, VesperRx& device)
{
    UnchainWirelessRx(info, device);
    release(device.pairingState1, info.pairingState);
    release(device.pairingState2, info.secondPairingState);
    release(device.backlight, info.backlightLevel);
    unchainLevelmate(info, device);
    release(device.inChargeCase, info.chargeCaseSwitch4);
    release(device.chargeCaseId, info.chargeCaseText);
    release(device.buttonMode, info.buttonMode);
    release(device.routing, info.routing);
    release(device.intValueB, info.receiverValueA);
    release(device.intValueA, info.receiverValueB);
    release(device.switchA, info.chargeCaseSwitch1);
    release(device.frameRate, info.timecodeFrameRate);
    release(device.switchB, info.chargeCaseSwitch2);
    release(device.value, info.chargeCaseValue);
    release(device.ownSetting, info.chargeCaseByte);
    release(device.switchC, info.chargeCaseSwitch3);
    info.vesperRequestLink.disconnect();
}

void ChainVesperTx(SessionInfo& info, VesperTx& device)
{
    chainTransmitter(info, device);
    chainLevelmate(info, device);
    both(device.ledsBrightness, info.ledBrightness);
    ChainWirelessRecMode(info, device);
    both(device.inChargeCase, info.chargeCaseSwitch4);
    both(device.chargeCaseId, info.chargeCaseText);
    both(device.dropoutEnabled, info.dropoutEnabled);
    both(device.buttonMode, info.buttonMode);
    both(device.timeoutEnabled, info.timeoutEnabled);
}

void UnchainVesperTx(SessionInfo& info, VesperTx& device)
{
    UnchainWirelessTx(info, device);
    unchainLevelmate(info, device);
    release(device.ledsBrightness, info.ledBrightness);
    release(device.recordingMode, info.recordingMode);
    release(device.inChargeCase, info.chargeCaseSwitch4);
    release(device.chargeCaseId, info.chargeCaseText);
    release(device.dropoutEnabled, info.dropoutEnabled);
    release(device.buttonMode, info.buttonMode);
    release(device.timeoutEnabled, info.timeoutEnabled);
}

void ChainSedge(SessionInfo& info, Sedge& device)
{
    chainTransmitter(info, device);
    chainLevelmate(info, device);
    both(device.ledsBrightness, info.ledBrightness);
    ChainWirelessRecMode(info, device);
    both(device.dropoutEnabled, info.dropoutEnabled);
    both(device.buttonMode, info.buttonMode);
    both(device.timeoutEnabled, info.timeoutEnabled);
    both(device.lockMute, info.lockMute);
    both(device.dropoutValue1, info.dropoutValue1);
    both(device.dropoutValue2, info.dropoutValue2);
    both(device.dropoutValue3, info.dropoutValue3);
}

void UnchainSedge(SessionInfo& info, Sedge& device)
{
    UnchainWirelessTx(info, device);
    unchainLevelmate(info, device);
    release(device.ledsBrightness, info.ledBrightness);
    release(device.recordingMode, info.recordingMode);
    release(device.dropoutEnabled, info.dropoutEnabled);
    release(device.buttonMode, info.buttonMode);
    release(device.timeoutEnabled, info.timeoutEnabled);
    release(device.lockMute, info.lockMute);
    release(device.dropoutValue1, info.dropoutValue1);
    release(device.dropoutValue2, info.dropoutValue2);
    release(device.dropoutValue3, info.dropoutValue3);
}

void ChainPipitRx(SessionInfo& info, PipitRx& device)
{
    chainReceiver(info, device);
    both(device.pairingState1, info.pairingState);
    both(device.pairingState2, info.secondPairingState);
    both(device.ledsBrightness, info.ledBrightness);
    both(device.routing, info.routing);
    // Linked a second time: the record ends with the first channel's gain and
    // a change of it goes to both device properties.
    both(device.coarseGain1, info.coarseGain);
    both(device.coarseGain2, info.secondCoarseGain);
}

void UnchainPipitRx(SessionInfo& info, PipitRx& device)
{
    UnchainWirelessRx(info, device);
    release(device.pairingState1, info.pairingState);
    release(device.pairingState2, info.secondPairingState);
    release(device.ledsBrightness, info.ledBrightness);
    release(device.routing, info.routing);
    release(device.coarseGain1, info.coarseGain);
    release(device.coarseGain2, info.secondCoarseGain);
}

void ChainCorvidIIRx(SessionInfo& info, CorvidIIRx& device)
{
    chainReceiver(info, device);
}

void ChainCorvidIITx(SessionInfo& info, CorvidIITx& device)
{
    chainTransmitter(info, device);
}
