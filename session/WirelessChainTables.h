// The link tables of the wireless units (see session/ChainSupport.h): those
// connected over USB, compiled in WirelessChains.cpp, and the transmitters
// reached through a receiver, compiled in PairedTransmitterChain.cpp.
// Families that share parts compose the shared tables. What is no plain link
// is a rule, defined beside its family's links.
#pragma once

#include "devices/wireless/WirelessDevices.h"
#include "session/ChainSupport.h"
#include "session/DeviceChains.h"
#include "session/SessionInfo.h"

namespace chains {

// One node a line, which clang-format would pack.
// clang-format off

// --- wireless units: every slot of a linked record member goes at unchain ----

using WirelessBaseTable = Nodes<
    OneWay<&WirelessDevice::batteryLevel, &SessionInfo::wirelessStatus>,
    Both<&WirelessDevice::deviceClock, &SessionInfo::deviceTime>,
    Both<&WirelessDevice::deviceName, &SessionInfo::name>,
    Both<&WirelessDevice::powerToggle, &SessionInfo::deviceSwitch>>;

using ReceiverTable = Nodes<WirelessBaseTable,
    Both<&WirelessRxDevice::outputGainMode, &SessionInfo::outputGainMode>,
    Both<&WirelessRxDevice::coarseGain, &SessionInfo::coarseGain>,
    Both<&WirelessRxDevice::fineGain, &SessionInfo::outputFineGain>,
    Both<&WirelessRxDevice::presetGain, &SessionInfo::outputPresetGain>,
    Both<&WirelessRxDevice::outputMode, &SessionInfo::receiverSetting>>;

using TransmitterTable = Nodes<WirelessBaseTable,
    Both<&WirelessTxDevice::txParameter6, &SessionInfo::recordingQuality>,
    Both<&WirelessTxDevice::txParameter7, &SessionInfo::transmitterSwitch>>;

using LevelmateTable = Nodes<
    Both<&WirelessLevelmate::levelmateMode, &SessionInfo::levelmateMode>,
    Both<&WirelessLevelmate::manualLevel, &SessionInfo::levelmateLevel>>;

using LedBrightnessTable = Nodes<Both<&WirelessLEDsBrightness::ledsBrightness, &SessionInfo::ledBrightness>>;

// Always and button recording are uncompressed: recordingQuality springs back
// to 1 while the mode is 1 or 3.
void forceUncompressedRecording(WirelessRecMode& device, SessionInfo& info);
void endForcedUncompressedRecording(WirelessRecMode* device, SessionInfo& info);

using RecordingModeTable = Nodes<
    // Before the link, so the record's first copy of the mode applies it.
    Rule<&forceUncompressedRecording, &endForcedUncompressedRecording>,
    Both<&WirelessRecMode::recordingMode, &SessionInfo::recordingMode>>;

// The record's vesperRequest makes the receiver send its timecode setting; at
// most one forwarder a record (kept in vesperRequestLink).
void forwardTimecodeRequest(VesperRx& device, SessionInfo& info);
void endTimecodeRequestForward(VesperRx* device, SessionInfo& info);

struct Airlet2RxTable : Family<Drop::all, ReceiverTable,
    Both<&Airlet2Rx::buttonMode, &SessionInfo::buttonMode>,
    Both<&Airlet2Rx::backlight, &SessionInfo::backlightLevel>,
    Both<&Airlet2Rx::safetyChannel, &SessionInfo::safetyChannel>>
{
};

struct Airlet2TxTable : Family<Drop::all, TransmitterTable, RecordingModeTable,
    Both<&Airlet2Tx::buttonMode, &SessionInfo::buttonMode>,
    Both<&Airlet2Tx::lavGain, &SessionInfo::lavGain>,
    Both<&Airlet2Tx::ledsBrightness, &SessionInfo::ledBrightness>>
{
};

struct MinnowRxTable : Family<Drop::all, ReceiverTable, LevelmateTable, LedBrightnessTable,
    Both<&MinnowRx::pairingState1, &SessionInfo::pairingState>,
    Both<&MinnowRx::pairingState2, &SessionInfo::secondPairingState>,
    Both<&MinnowRx::receiverMic, &SessionInfo::pairingValue>,
    Both<&MinnowRx::splitAvailable, &SessionInfo::pairingSwitch>>
{
};

struct MinnowTxTable : Family<Drop::all, TransmitterTable, LevelmateTable, LedBrightnessTable>
{
};

// The receiver's safety channel stays unlinked.
struct VesperRxTable : Family<Drop::all, ReceiverTable,
    Both<&VesperRx::pairingState1, &SessionInfo::pairingState>,
    Both<&VesperRx::pairingState2, &SessionInfo::secondPairingState>,
    Both<&VesperRx::backlight, &SessionInfo::backlightLevel>,
    LevelmateTable,
    Both<&VesperRx::inChargeCase, &SessionInfo::chargeCaseSwitch4>,
    Both<&VesperRx::chargeCaseId, &SessionInfo::chargeCaseText>,
    Both<&VesperRx::buttonMode, &SessionInfo::buttonMode>,
    Both<&VesperRx::routing, &SessionInfo::routing>,
    Both<&VesperRx::headsetLevel, &SessionInfo::receiverValueA>,
    Both<&VesperRx::headphoneLevel, &SessionInfo::receiverValueB>,
    Both<&VesperRx::timecodeEnabled, &SessionInfo::chargeCaseSwitch1>,
    Both<&VesperRx::frameRate, &SessionInfo::timecodeFrameRate>,
    Both<&VesperRx::realTime, &SessionInfo::chargeCaseSwitch2>,
    Both<&VesperRx::timecodeValue, &SessionInfo::chargeCaseValue>,
    Both<&VesperRx::timecodeControl, &SessionInfo::chargeCaseByte>,
    Both<&VesperRx::plugInDetect, &SessionInfo::chargeCaseSwitch3>,
    Rule<&forwardTimecodeRequest, &endTimecodeRequestForward>>
{
};

// The Vesper receiver proper has a high-pass filter; the Airlet 3 receiver,
// the same class, has none.
struct VesperRxWithFilterTable : Family<Drop::all, VesperRxTable,
    Both<&VesperRx::highPassFilter, item(&SessionInfo::highPass, 0), Drop::postChange>>
{
};

struct VesperTxTable : Family<Drop::all, TransmitterTable, LevelmateTable, LedBrightnessTable, RecordingModeTable,
    Both<&VesperTx::inChargeCase, &SessionInfo::chargeCaseSwitch4>,
    Both<&VesperTx::chargeCaseId, &SessionInfo::chargeCaseText>,
    Both<&VesperTx::dropoutEnabled, &SessionInfo::dropoutEnabled>,
    Both<&VesperTx::buttonMode, &SessionInfo::buttonMode>,
    Both<&VesperTx::timeoutEnabled, &SessionInfo::timeoutEnabled>,
    Both<&VesperTx::highPassFilter, item(&SessionInfo::highPass, 0), Drop::postChange>>
{
};

struct SedgeTable : Family<Drop::all, TransmitterTable, LevelmateTable, LedBrightnessTable, RecordingModeTable,
    Both<&Sedge::dropoutEnabled, &SessionInfo::dropoutEnabled>,
    Both<&Sedge::buttonMode, &SessionInfo::buttonMode>,
    Both<&Sedge::timeoutEnabled, &SessionInfo::timeoutEnabled>,
    Both<&Sedge::lockMute, &SessionInfo::lockMute>,
    Both<&Sedge::command11Byte0, &SessionInfo::dropoutValue1>,
    Both<&Sedge::command11Byte1, &SessionInfo::dropoutValue2>,
    Both<&Sedge::command11Byte2, &SessionInfo::dropoutValue3>,
    Both<&Sedge::highPassFilter, item(&SessionInfo::highPass, 0), Drop::postChange>>
{
};

struct PipitRxTable : Family<Drop::all, ReceiverTable,
    Both<&PipitRx::pairingState1, &SessionInfo::pairingState>,
    Both<&PipitRx::pairingState2, &SessionInfo::secondPairingState>,
    Both<&PipitRx::ledsBrightness, &SessionInfo::ledBrightness>,
    Both<&PipitRx::routing, &SessionInfo::routing>,
    // coarseGain a second time: the record ends with the first channel's
    // gain, and a change of it goes to both device properties.
    Both<&PipitRx::outputGain, &SessionInfo::coarseGain>,
    Both<&PipitRx::extraOutputGain, &SessionInfo::secondCoarseGain>>
{
};

struct CorvidIIRxTable : Family<Drop::all, ReceiverTable>
{
};

struct CorvidIITxTable : Family<Drop::all, TransmitterTable>
{
};

// Nothing a page sets in a Pipit transmitter's record reaches the object.
struct PipitTxTable : Nodes<>
{
};

// --- transmitters reached through a receiver --------------------------------
// Recording mode, button mode and format flow from the transmitter only;
// neither switch is linked. The unchain takes the post-change slots of every
// linked record member (both signals of noiseReduction).

struct PairedTransmitterTable : Family<Drop::postChange,
    OneWay<&WirelessTxThruDevice::batteryLevel, &SessionInfo::wirelessStatus>,
    Both<&WirelessTxThruDevice::deviceClock, &SessionInfo::deviceTime>,
    Both<&WirelessTxThruDevice::deviceName, &SessionInfo::name>,
    Both<&WirelessTxThruDevice::lavGain, &SessionInfo::lavGain>,
    Both<&WirelessTxThruDevice::productId, &SessionInfo::transmitterProductId>,
    Both<&WirelessTxThruDevice::levelmateMode, &SessionInfo::levelmateMode>,
    Both<&WirelessTxThruDevice::manualLevel, &SessionInfo::levelmateLevel>,
    Both<&WirelessTxThruDevice::ledsBrightness, &SessionInfo::ledBrightness>,
    Both<&WirelessTxThruDevice::timeoutEnabled, &SessionInfo::timeoutEnabled>,
    Both<&WirelessTxThruDevice::lockMute, &SessionInfo::lockMute>,
    Both<&WirelessTxThruDevice::noiseReduction, &SessionInfo::noiseReduction, Drop::all>,
    OneWay<&WirelessTxThruDevice::recordingMode, &SessionInfo::recordingMode>,
    OneWay<&WirelessTxThruDevice::buttonMode, &SessionInfo::buttonMode>,
    OneWay<&WirelessTxThruDevice::txParameter6, &SessionInfo::recordingQuality>,
    Both<&WirelessTxThruDevice::highPassFilter, item(&SessionInfo::highPass, 0)>>
{
};

// clang-format on

} // namespace chains
