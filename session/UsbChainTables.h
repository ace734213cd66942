// The link tables of the USB microphones, the interface and the audio inputs
// (see session/ChainSupport.h), compiled in UsbChains.cpp.
#pragma once

#include "devices/UsbMicrophones.h"
#include "engine/CommsInputDevice.h"
#include "records/ZarnexParams.h"
#include "session/DeviceChains.h"
#include "session/ProcessingChainTables.h"
#include "session/SessionInfo.h"

namespace chains {

// One node a line, which clang-format would pack.
// clang-format off

// An element of one array with the same element of another.
using SameElementTable = Nodes<Both<self, self>>;

// --- USB microphones and the interface: the record member's post-change
// slots go at unchain --------------------------------------------------------

using InputControlTable = Nodes<
    Both<&InputControlInfo::inputSwitch, &InputControlInfo::inputSwitch>,
    Both<&InputControlInfo::inputLevel, &InputControlInfo::inputLevel>>;

// The record's applyRequest re-emits the device's (kept in the record's
// applyLink, so chaining again replaces it).
void forwardApplyRequest(AllAudioFxParams& device, AllAudioFxParams& record);
void endApplyRequestForward(AllAudioFxParams* device, AllAudioFxParams& record);

using ZarnexFxTable = Nodes<FxParameterTable, Rule<&forwardApplyRequest, &endApplyRequestForward>>;

// The record's processingRequest makes the microphone send its command.
void forwardProcessingRequest(QuillonPlus& device, SessionInfo& info);
void endProcessingRequestForward(QuillonPlus* device, SessionInfo& info);

struct KarstMiniTable : Family<Drop::postChange,
    Both<&KarstMini::channelMode, &SessionInfo::karstMiniChannelMode>,
    Part<item(&KarstMini::inputControl, 0), item(&SessionInfo::inputControl, 0), InputControlTable>,
    Part<item(&KarstMini::inputControl, 1), item(&SessionInfo::inputControl, 1), InputControlTable>,
    Part<path(item(&KarstMini::inputs, 0), &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Part<path(item(&KarstMini::inputs, 1), &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 1), ZarnexFxTable>,
    Both<item(&KarstMini::highPass, 0), item(&SessionInfo::highPass, 0)>,
    Both<item(&KarstMini::highPass, 1), item(&SessionInfo::highPass, 1)>>
{
};

struct Sable2Table : Family<Drop::postChange,
    Each<&Sable2::switches, &SessionInfo::sable2Switch, Span::all, SameElementTable>,
    Part<&Sable2::inputControl, item(&SessionInfo::inputControl, 0), InputControlTable>,
    Part<path(&Sable2::input, &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Both<&Sable2::highPass, item(&SessionInfo::highPass, 0)>>
{
};

// Switches: the model's pair of the record (orcaAlphaSwitch, ...).
template <auto Switches>
using OrcaSeriesTable = Family<Drop::postChange,
    Each<&OrcaSeries::switches, Switches, Span::all, SameElementTable>,
    Part<&OrcaSeries::inputControl, item(&SessionInfo::inputControl, 0), InputControlTable>,
    Part<path(&OrcaSeries::input, &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Both<&OrcaSeries::highPass, item(&SessionInfo::highPass, 0)>>;

struct OrcaAlphaTable : OrcaSeriesTable<&SessionInfo::orcaAlphaSwitch>
{
};

struct OrcaGammaTable : OrcaSeriesTable<&SessionInfo::orcaGammaSwitch>
{
};

struct OrcaBetaTable : OrcaSeriesTable<&SessionInfo::orcaBetaSwitch>
{
};

struct QuillonPlusTable : Family<Drop::postChange,
    Both<item(&QuillonPlus::switches, 0), path(&SessionInfo::quillonPlus, &QuillonPlusSessionInfo::processingSwitch1)>,
    Both<item(&QuillonPlus::switches, 1), path(&SessionInfo::quillonPlus, &QuillonPlusSessionInfo::processingSwitch2)>,
    Rule<&forwardProcessingRequest, &endProcessingRequestForward>,
    Part<&QuillonPlus::inputControl, item(&SessionInfo::inputControl, 0), InputControlTable>,
    Part<path(&QuillonPlus::input, &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Both<&QuillonPlus::highPass, item(&SessionInfo::highPass, 0)>>
{
};

// The microphone's third switch stays unlinked.
struct BrambleUsbTable : Family<Drop::postChange,
    Both<item(&BrambleUsb::switches, 0), item(&SessionInfo::brambleUsbSwitch, 0)>,
    Both<item(&BrambleUsb::switches, 1), item(&SessionInfo::brambleUsbSwitch, 1)>,
    Part<path(&BrambleUsb::input, &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Both<&BrambleUsb::highPass, item(&SessionInfo::highPass, 0)>,
    Part<&BrambleUsb::inputControl, item(&SessionInfo::inputControl, 0), InputControlTable>,
    Part<deref(&BrambleUsb::dsp), &SessionInfo::depthSparklePunch, DepthSparklePunchTable>>
{
};

// No input control.
struct LinnetFifthGenTable : Family<Drop::postChange,
    Both<&LinnetFifthGen::linnetSwitch, &SessionInfo::linnetSwitch>,
    Part<path(&LinnetFifthGen::input, &UsbInputProcessing::fx), item(&SessionInfo::zarnexFx, 0), ZarnexFxTable>,
    Both<&LinnetFifthGen::highPass, item(&SessionInfo::highPass, 0)>,
    Part<deref(&LinnetFifthGen::dsp), &SessionInfo::depthSparklePunch, DepthSparklePunchTable>>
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
