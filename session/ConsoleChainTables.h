// The link tables of the consoles (see session/ChainSupport.h), compiled in
// ConsoleChains.cpp: pages' slots on the record survive the unchain.
#pragma once

#include "records/ConsoleModels.h"
#include "records/ProcessingRecords.h"
#include "records/ZarnexParams.h"
#include "session/DeviceChains.h"
#include "session/ProcessingChainTables.h"
#include "session/SessionInfo.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/devices/SyncTreeDevice.h"
#include "sync/devices/Tidel.h"

namespace chains {

// One node a line, which clang-format would pack.
// clang-format off

using ConsoleDeviceTable = Nodes<
    Both<&SyncTreeDevice::syncEnabled, &ConsoleSessionInfo::consoleFlag>,
    Both<&SyncTreeDevice::commsActive, &ConsoleSessionInfo::commsActive>,
    Both<&SyncTreeDevice::transferMode, &ConsoleSessionInfo::transferMode>,
    Both<&SyncTreeDevice::volumePath, &ConsoleSessionInfo::consoleText>,
    Both<&SyncTreeDevice::outputMultiMode, &ConsoleSessionInfo::outputMultiMode>,
    Both<&SyncTreeDevice::usbHostMode, &ConsoleSessionInfo::consoleValue>>;

// channelSwitch1 and channelValue5 stay unlinked.
using ChannelTable = Nodes<
    Both<&SourceInfo::level, &ConsoleChannelInfo::channelLevel>,
    Both<&SourceInfo::power, &ConsoleChannelInfo::channelSwitch2>,
    Both<&SourceInfo::phaseFlip, &ConsoleChannelInfo::channelSwitch3>,
    Both<&SourceInfo::microphoneType, &ConsoleChannelInfo::channelValue4>,
    Both<&SourceInfo::microphoneGain, &ConsoleChannelInfo::channelValue3>,
    Both<&SourceInfo::instrumentGain, &ConsoleChannelInfo::channelValue2>,
    Both<&SourceInfo::digitalGain, &ConsoleChannelInfo::channelValue1>>;

// The second USB port's input.
using LastChannelTable = Nodes<
    Both<&SourceInfo::usbHostOnUsb2, &ConsoleChannelInfo::channelValue5>,
    Both<&SourceInfo::digitalGain, &ConsoleChannelInfo::channelValue1>>;

using EqTable = Nodes<
    Both<&EQInfo::on, &EQInfo::on>,
    Both<&EQInfo::lowOn, &EQInfo::lowOn>,
    Both<&EQInfo::lowShelf, &EQInfo::lowShelf>,
    Both<&EQInfo::lowGain, &EQInfo::lowGain>,
    Both<&EQInfo::lowQ, &EQInfo::lowQ>,
    Both<&EQInfo::midOn, &EQInfo::midOn>,
    Both<&EQInfo::midBell, &EQInfo::midBell>,
    Both<&EQInfo::midGain, &EQInfo::midGain>,
    Both<&EQInfo::midQ, &EQInfo::midQ>,
    Both<&EQInfo::highOn, &EQInfo::highOn>,
    Both<&EQInfo::highBell, &EQInfo::highBell>,
    Both<&EQInfo::highGain, &EQInfo::highGain>,
    Both<&EQInfo::highQ, &EQInfo::highQ>>;

using DeesserTable = Nodes<
    Both<&DeesserInfo::on, &DeesserInfo::on>,
    Both<&DeesserInfo::threshold, &DeesserInfo::threshold>,
    Both<&DeesserInfo::ratio, &DeesserInfo::ratio>,
    Both<&DeesserInfo::attack, &DeesserInfo::attack>,
    Both<&DeesserInfo::release, &DeesserInfo::release>,
    Both<&DeesserInfo::gain, &DeesserInfo::gain>,
    Both<&DeesserInfo::frequency, &DeesserInfo::frequency>>;

using PanningTable = Nodes<
    Both<&PanningInfo::on, &PanningInfo::on>,
    Both<&PanningInfo::pan, &PanningInfo::pan>,
    Both<&PanningInfo::panL, &PanningInfo::panL>,
    Both<&PanningInfo::panR, &PanningInfo::panR>>;

// The device record's applyRequest re-emits the session record's (kept in
// the device record's applyLink).
void forwardDeviceApplyRequest(AllAudioFxParams& device, AllAudioFxParams& record);
// Ends the forwarding by the connection kept in applyLink, since the forwarder is a lambda and has
// no taking property to disconnect by, as a plain link has. It captures the session record by
// reference, so it has to be ended while that record still exists. The device comes as a pointer
// because the unchain walk runs its rules without a device object too; the null case then does
// nothing. A rule is handed device and record in that order even inside a RecordFirst part, so the
// request travels from device to record while the values around it are first copied from record to
// device.
void endDeviceApplyRequestForward(AllAudioFxParams* device, AllAudioFxParams& record);

using ChannelProcessing = ChannelProcessingProperties;

// Every processing record but the last: the device takes the record's
// macros and processing chain (and loses their post-change slots at
// unchain); hpf's options stay unlinked.
using ProcessingTable = Nodes<
    RecordFirst<&ChannelProcessing::dsp, &ChannelProcessing::dsp, DepthSparklePunchTable, Drop::postChange>,
    RecordFirst<&ChannelProcessing::fx, &ChannelProcessing::fx,
                Nodes<FxParameterTable, Rule<&forwardDeviceApplyRequest, &endDeviceApplyRequestForward>>,
                Drop::postChange>,
    Part<&ChannelProcessing::hpf, &ChannelProcessing::hpf, Nodes<
        Both<&HPFInfo::on, &HPFInfo::on>,
        Both<&HPFInfo::frequency, &HPFInfo::frequency>,
        Both<&HPFInfo::slope, &HPFInfo::slope>>>,
    Part<&ChannelProcessing::eq, &ChannelProcessing::eq, EqTable>,
    Part<&ChannelProcessing::deesser, &ChannelProcessing::deesser, DeesserTable>,
    Part<&ChannelProcessing::panning, &ChannelProcessing::panning, PanningTable>>;

// The last (hosted) processing record: only its macros go the other way,
// and its processing chain has no forwarder.
using LastProcessingTable = Nodes<
    Part<&ChannelProcessing::fx, &ChannelProcessing::fx, Nodes<
        Both<&AllAudioFxParams::noiseGate, &AllAudioFxParams::noiseGate>,
        Both<&AllAudioFxParams::compressor, &AllAudioFxParams::compressor>,
        Both<&AllAudioFxParams::airglow, &AllAudioFxParams::airglow>,
        Both<&AllAudioFxParams::deepwell, &AllAudioFxParams::deepwell>>>,
    Part<&ChannelProcessing::hpf, &ChannelProcessing::hpf, Nodes<
        Both<&HPFInfo::on, &HPFInfo::on>,
        Both<&HPFInfo::frequency, &HPFInfo::frequency>,
        Both<&HPFInfo::slope, &HPFInfo::slope>,
        Both<&HPFInfo::option1, &HPFInfo::option1>,
        Both<&HPFInfo::option2, &HPFInfo::option2>>>,
    Part<&ChannelProcessing::eq, &ChannelProcessing::eq, EqTable>,
    Part<&ChannelProcessing::deesser, &ChannelProcessing::deesser, DeesserTable>,
    Part<&ChannelProcessing::panning, &ChannelProcessing::panning, PanningTable>,
    RecordFirst<&ChannelProcessing::dsp, &ChannelProcessing::dsp, DepthSparklePunchTable, Drop::postChange>>;

// What both console models share, for any pair of types with these member names. Element i of one
// array is linked to element i of the other, and arrays of different sizes fail to compile. The
// last element has tables of its own: with arrays of six, 0 to 4 would take ChannelTable and
// ProcessingTable, and 5 the two Last tables. The spans follow the array size, so a longer array
// moves the special case to its new end. The eqModes are named one by one instead, so a further
// element would stay unlinked until it gets a line here.
template <typename Console, typename Info>
using ConsoleModelTable = Nodes<
    Each<&Console::sources, &Info::channels, Span::allButLast, ChannelTable>,
    Each<&Console::processing, &Info::processing, Span::allButLast, ProcessingTable>,
    Each<&Console::sources, &Info::channels, Span::last, LastChannelTable>,
    Each<&Console::processing, &Info::processing, Span::last, LastProcessingTable>,
    Both<item(&Console::eqModes, 0), item(&Info::eqModes, 0)>,
    Both<item(&Console::eqModes, 1), item(&Info::eqModes, 1)>,
    Both<item(&Console::eqModes, 2), item(&Info::eqModes, 2)>>;

// A struct rather than an alias, so that DeviceChains.h can declare it by name alone; the walk is
// inherited from Family. Both parts get the whole device through self, and differ only in the part
// of the record they reach. Drop::none is handed down to every node that names no drop of its own.
// The dsp and fx parts that name postChange are RecordFirst, where the taking side is the device,
// so even there the record keeps its slots. Unchaining with a null device therefore takes nothing
// from the record.
struct MixaraStudioTable : Family<Drop::none,
    Part<self, &SessionInfo::console, ConsoleDeviceTable>,
    Part<self, &SessionInfo::mixara, ConsoleModelTable<MixaraStudio, MixaraSessionInfo>>>
{
};

// The input pairs stay unlinked.
struct TidelTable : Family<Drop::none,
    Part<self, &SessionInfo::console, ConsoleDeviceTable>,
    Part<self, &SessionInfo::tidel, Nodes<
        Both<&Tidel::presentationMode, &TidelSessionInfo::tidelSwitch1>,
        Both<&Tidel::presenterSoftware, &TidelSessionInfo::presenterSoftware>,
        Both<&Tidel::emergencyMute, &TidelSessionInfo::tidelSwitch2>,
        Both<&Tidel::wirelessMicrophoneType, &TidelSessionInfo::wirelessMicrophoneType>,
        Both<&Tidel::levelmateMode, &TidelSessionInfo::levelmateMode>,
        Both<&Tidel::transmitterPad, &TidelSessionInfo::tidelSwitch3>,
        ConsoleModelTable<Tidel, TidelSessionInfo>>>>
{
};

// clang-format on

} // namespace chains
