// Links of the consoles. Most members take the device object's value first;
// the macro values, and the processing chains of every processing record but
// the last, go the other way, so the device object takes the record's.
#include "session/ChainSupport.h"
#include "session/DeviceChains.h"

using chains::both;
using chains::unlink;

void ChainConsoleDevice(ConsoleSessionInfo& info, SyncTreeDevice& device)
{
    both(device.syncEnabled, info.consoleFlag);
    both(device.commsActive, info.commsActive);
    both(device.transferMode, info.transferMode);
    both(device.volumePath, info.consoleText);
    both(device.outputMultiMode, info.outputMultiMode);
    both(device.usbHostMode, info.consoleValue);
}

void UnchainConsoleDevice(ConsoleSessionInfo& info, SyncTreeDevice& device)
{
    unlink(device.syncEnabled, info.consoleFlag);
    unlink(device.commsActive, info.commsActive);
    unlink(device.transferMode, info.transferMode);
    unlink(device.volumePath, info.consoleText);
    unlink(device.outputMultiMode, info.outputMultiMode);
    unlink(device.usbHostMode, info.consoleValue);
}

namespace {

// Every pair a console chain links, visited in chain order. F is called as
// f(first, second) where the second takes the first's value.
template <typename F>
void channelPairs(ConsoleChannelInfo& r, SourceInfo& d, F&& f)
{
    f(d.level, r.channelLevel);
    f(d.power, r.channelSwitch2);
    f(d.phaseFlip, r.channelSwitch3);
    f(d.microphoneType, r.channelValue4);
    f(d.microphoneGain, r.channelValue3);
    f(d.instrumentGain, r.channelValue2);
    f(d.digitalGain, r.channelValue1);
}

template <typename F>
void lastChannelPairs(ConsoleChannelInfo& r, SourceInfo& d, F&& f)
{
    f(d.usbHostOnUsb2, r.channelValue5);
    f(d.digitalGain, r.channelValue1);
}

const auto linkPair = [](auto& first, auto& second) { chain(first, second); };
const auto unlinkPair = [](auto& first, auto& second) { unlink(first, second); };

void chainProcessing(ChannelProcessingProperties& r, ChannelProcessingProperties& d)
{
    chain(r.dsp, d.dsp, nullptr);
    ChainZarnexFx(d.fx, r.fx);
    both(d.hpf.on, r.hpf.on);
    both(d.hpf.frequency, r.hpf.frequency);
    both(d.hpf.slope, r.hpf.slope);
    chain(d.eq, r.eq);
    chain(d.deesser, r.deesser);
    chain(d.panning, r.panning);
}

void chainLastProcessing(ChannelProcessingProperties& r, ChannelProcessingProperties& d)
{
    both(d.fx.noiseGate, r.fx.noiseGate);
    both(d.fx.compressor, r.fx.compressor);
    both(d.fx.airglow, r.fx.airglow);
    both(d.fx.deepwell, r.fx.deepwell);
    both(d.hpf.on, r.hpf.on);
    both(d.hpf.frequency, r.hpf.frequency);
    both(d.hpf.slope, r.hpf.slope);
    both(d.hpf.option1, r.hpf.option1);
    both(d.hpf.option2, r.hpf.option2);
    chain(d.eq, r.eq);
    chain(d.deesser, r.deesser);
    chain(d.panning, r.panning);
    chain(r.dsp, d.dsp, nullptr);
}

// Slots that pages made on the record survive; the device side's are dropped
// where the macro and processing unchains say so.
void unchainProcessing(ChannelProcessingProperties& r, ChannelProcessingProperties& d, bool last)
{
    UnchainDepthSparklePunch(d.dsp, r.dsp);
    if (last)
    {
        unlink(d.fx.noiseGate, r.fx.noiseGate);
        unlink(d.fx.compressor, r.fx.compressor);
        unlink(d.fx.airglow, r.fx.airglow);
        unlink(d.fx.deepwell, r.fx.deepwell);
    }
    else
        UnchainZarnexFx(d.fx, r.fx);
    unlink(d.hpf.on, r.hpf.on);
    unlink(d.hpf.frequency, r.hpf.frequency);
    unlink(d.hpf.slope, r.hpf.slope);
    unlink(d.hpf.option1, r.hpf.option1);
    unlink(d.hpf.option2, r.hpf.option2);
    unchain(d.eq, r.eq);
    unchain(d.deesser, r.deesser);
    unchain(d.panning, r.panning);
}

template <std::size_t C, std::size_t P>
void chainConsoleModel(std::array<ConsoleChannelInfo, C>& channels, std::array<SourceInfo, C>& sources,
                       std::array<ChannelProcessingProperties, P>& processing,
                       std::array<ChannelProcessingProperties, P>& deviceProcessing,
                       std::array<Property_Base<MxSyncTypes::EqParam::EQParamMode>, 3>& eqModes,
                       std::array<Property_Base<MxSyncTypes::EqParam::EQParamMode>, 3>& deviceEqModes)
{
    for (std::size_t i = 0; i + 1 < C; ++i)
        channelPairs(channels[i], sources[i], linkPair);
    for (std::size_t i = 0; i + 1 < P; ++i)
        chainProcessing(processing[i], deviceProcessing[i]);
    lastChannelPairs(channels[C - 1], sources[C - 1], linkPair);
    chainLastProcessing(processing[P - 1], deviceProcessing[P - 1]);
    for (std::size_t i = 0; i < eqModes.size(); ++i)
        chain(deviceEqModes[i], eqModes[i]);
}

template <std::size_t C, std::size_t P>
void unchainConsoleModel(std::array<ConsoleChannelInfo, C>& channels, std::array<SourceInfo, C>& sources,
                         std::array<ChannelProcessingProperties, P>& processing,
                         std::array<ChannelProcessingProperties, P>& deviceProcessing,
                         std::array<Property_Base<MxSyncTypes::EqParam::EQParamMode>, 3>& eqModes,
                         std::array<Property_Base<MxSyncTypes::EqParam::EQParamMode>, 3>& deviceEqModes)
{
    for (std::size_t i = 0; i + 1 < C; ++i)
        channelPairs(channels[i], sources[i], unlinkPair);
    for (std::size_t i = 0; i < P; ++i)
        unchainProcessing(processing[i], deviceProcessing[i], i + 1 == P);
    lastChannelPairs(channels[C - 1], sources[C - 1], unlinkPair);
    for (std::size_t i = 0; i < eqModes.size(); ++i)
        unlink(deviceEqModes[i], eqModes[i]);
}

} // namespace

void ChainMixaraStudio(MixaraSessionInfo& info, MixaraStudio& device)
{
    chainConsoleModel(info.channels, device.sources, info.processing, device.processing, info.eqModes, device.eqModes);
}

void UnchainMixaraStudio(MixaraSessionInfo& info, MixaraStudio& device)
{
    unchainConsoleModel(info.channels, device.sources, info.processing, device.processing, info.eqModes,
                        device.eqModes);
}

void ChainTidel(TidelSessionInfo& info, Tidel& device)
{
    both(device.tidelSwitch1, info.tidelSwitch1);
    both(device.presenterSoftware, info.presenterSoftware);
    both(device.tidelSwitch2, info.tidelSwitch2);
    both(device.wirelessMicrophoneType, info.wirelessMicrophoneType);
    both(device.levelmateMode, info.levelmateMode);
    both(device.tidelSwitch3, info.tidelSwitch3);
    chainConsoleModel(info.channels, device.sources, info.processing, device.processing, info.eqModes, device.eqModes);
}

void UnchainTidel(TidelSessionInfo& info, Tidel& device)
{
    unlink(device.tidelSwitch1, info.tidelSwitch1);
    unlink(device.presenterSoftware, info.presenterSoftware);
    unlink(device.tidelSwitch2, info.tidelSwitch2);
    unlink(device.wirelessMicrophoneType, info.wirelessMicrophoneType);
    unlink(device.levelmateMode, info.levelmateMode);
    unlink(device.tidelSwitch3, info.tidelSwitch3);
    unchainConsoleModel(info.channels, device.sources, info.processing, device.processing, info.eqModes,
                        device.eqModes);
}
