// The link tables of the USB microphones, the interface and the audio inputs
// (see session/ChainSupport.h), compiled in UsbChains.cpp.
#pragma once

#include "devices/usb/UsbMicrophones.h"
#include "engine/CommsInputDevice.h"
#include "records/ZarnexParams.h"
#include "session/DeviceChains.h"
#include "session/ProcessingChainTables.h"
#include "session/SessionInfo.h"

namespace chains {

// One node a line, which clang-format would pack.
// clang-format off

// --- USB microphones and the interface: the record member's post-change
// slots go at unchain --------------------------------------------------------

// A monitoring switch and level of the device with an input's control record.
template <auto Switch, auto Level>
using MonitorTable = Nodes<
    Both<Switch, &InputControlInfo::inputSwitch>,
    Both<Level, &InputControlInfo::inputLevel>>;

// The record's applyRequest re-emits the device's (kept in the record's
// applyLink, so chaining again replaces it).
void forwardApplyRequest(AllAudioFxParams& device, AllAudioFxParams& record);
void endApplyRequestForward(AllAudioFxParams* device, AllAudioFxParams& record);

using ZarnexFxTable = Nodes<FxParameterTable, Rule<&forwardApplyRequest, &endApplyRequestForward>>;

// The record's processingRequest makes the microphone store its settings.
void forwardProcessingRequest(QuillonPlus& device, SessionInfo& info);
void endProcessingRequestForward(QuillonPlus* device, SessionInfo& info);

struct KarstMiniTable : Family<Drop::postChange,
    Both<&KarstMini::channelMode, &SessionInfo::karstMiniChannelMode>,
    Part<self, item(&SessionInfo::inputControl, 0), MonitorTable<&KarstMini::directMonitor1, &KarstMini::directMonitorLevel1>>,
    Part<self, item(&SessionInfo::inputControl, 1), MonitorTable<&KarstMini::directMonitor2, &KarstMini::directMonitorLevel2>>,
    Part<&KarstMini::fxParams1, item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Part<&KarstMini::fxParams2, item(&SessionInfo::zarnexFx, 1), ZarnexFxTable>,
    Both<&KarstMini::highPassFilter1, item(&SessionInfo::highPass, 0)>,
    Both<&KarstMini::highPassFilter2, item(&SessionInfo::highPass, 1)>>
{
};

struct Sable2Table : Family<Drop::postChange,
    Both<&Sable2::pad, item(&SessionInfo::sable2Switch, 0)>,
    Both<&Sable2::highFrequencyBoost, item(&SessionInfo::sable2Switch, 1)>,
    Both<&Sable2::identify, item(&SessionInfo::sable2Switch, 2)>,
    Part<self, item(&SessionInfo::inputControl, 0), MonitorTable<&Sable2::directMonitor, &Sable2::directMonitorLevel>>,
    Part<&Sable2::fxParams, item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Both<&Sable2::highPassFilter, item(&SessionInfo::highPass, 0)>>
{
};

// Model: the class whose first switch the record's pair starts with
// (the input mute, or the auxiliary setting); Switches: its pair in the record.
template <typename Model, auto FirstSwitch, auto Switches>
using OrcaSeriesTable = Family<Drop::postChange,
    Both<FirstSwitch, item(Switches, 0)>,
    Both<&Model::identify, item(Switches, 1)>,
    Part<self, item(&SessionInfo::inputControl, 0), MonitorTable<&Model::directMonitor, &Model::directMonitorLevel>>,
    Part<&Model::fxParams, item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Both<&Model::highPassFilter, item(&SessionInfo::highPass, 0)>>;

struct OrcaAlphaTable : OrcaSeriesTable<OrcaSeriesWithInputMute, &OrcaSeriesWithInputMute::inputMute, &SessionInfo::orcaAlphaSwitch>
{
};

struct OrcaGammaTable : OrcaSeriesTable<OrcaGamma, &OrcaGamma::auxiliarySetting, &SessionInfo::orcaGammaSwitch>
{
};

struct OrcaBetaTable : OrcaSeriesTable<OrcaSeriesWithInputMute, &OrcaSeriesWithInputMute::inputMute, &SessionInfo::orcaBetaSwitch>
{
};

struct QuillonPlusTable : Family<Drop::postChange,
    Both<&QuillonPlus::auxiliarySwitch, path(&SessionInfo::quillonPlus, &QuillonPlusSessionInfo::processingSwitch1)>,
    Both<&QuillonPlus::identify, path(&SessionInfo::quillonPlus, &QuillonPlusSessionInfo::processingSwitch2)>,
    Rule<&forwardProcessingRequest, &endProcessingRequestForward>,
    Part<self, item(&SessionInfo::inputControl, 0), MonitorTable<&QuillonPlus::directMonitor, &QuillonPlus::directMonitorLevel>>,
    Part<&QuillonPlus::fxParams, item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Both<&QuillonPlus::highPassFilter, item(&SessionInfo::highPass, 0)>>
{
};

struct BrambleUsbTable : Family<Drop::postChange,
    Both<&BrambleUsb::identify, item(&SessionInfo::brambleUsbSwitch, 0)>,
    Both<&BrambleUsb::inputMute, item(&SessionInfo::brambleUsbSwitch, 1)>,
    Part<&BrambleUsb::fxParams, item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Both<&BrambleUsb::highPassFilter, item(&SessionInfo::highPass, 0)>,
    Part<self, item(&SessionInfo::inputControl, 0), MonitorTable<&BrambleUsb::directMonitor, &BrambleUsb::directMonitorLevel>>,
    Part<deref(&BrambleUsb::depthSparklePunch), &SessionInfo::depthSparklePunch, DepthSparklePunchTable>>
{
};

// No input control; the float mode is the unit's to report, never written.
struct LinnetFifthGenTable : Family<Drop::postChange,
    Both<&LinnetFifthGen::floatMode, &SessionInfo::linnetSwitch>,
    Part<&LinnetFifthGen::fxParams, item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Both<&LinnetFifthGen::highPassFilter, item(&SessionInfo::highPass, 0)>,
    Part<deref(&LinnetFifthGen::depthSparklePunch), &SessionInfo::depthSparklePunch, DepthSparklePunchTable>>
{
};

// A record's Core Audio input object and its mirror, for every kind.
struct AudioInputTable : Family<Drop::postChange,
    Both<&CommsInputDevice::inputGain, &InputGainInfo::inputGain>,
    Both<&CommsInputDevice::inputGainMin, &InputGainInfo::inputGainMin>,
    Both<&CommsInputDevice::inputGainMax, &InputGainInfo::inputGainMax>,
    Both<&CommsInputDevice::inputGainStep, &InputGainInfo::inputGainStep>,
    Both<&CommsInputDevice::hasInputGain, &InputGainInfo::hasInputGain>>
{
};

// clang-format on

} // namespace chains
