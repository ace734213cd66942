// Links of the USB microphones, the interface and the Core Audio inputs.
#include "session/ChainSupport.h"
#include "session/DeviceChains.h"

#include "engine/CommsInputDevice.h"

using chains::both;
using chains::release;
using chains::unlink;

void ChainZarnexFx(AllAudioFxParams& taker, AllAudioFxParams& source)
{
    taker.compressor.set(source.compressor.get());
    taker.noiseGate.set(source.noiseGate.get());
    taker.airglow.set(source.airglow.get());
    taker.deepwell.set(source.deepwell.get());
    chain(source.compressor, taker.compressor);
    chain(source.noiseGate, taker.noiseGate);
    chain(source.airglow, taker.airglow);
    chain(source.deepwell, taker.deepwell);
    // Storing the forwarder ends one that an earlier chain left.
    taker.applyLink = taker.applyRequest.connect([&source] { source.applyRequest(); });
}

void UnchainZarnexFx(AllAudioFxParams& taker, AllAudioFxParams& source)
{
    unlink(source.compressor, taker.compressor);
    unlink(source.noiseGate, taker.noiseGate);
    unlink(source.airglow, taker.airglow);
    unlink(source.deepwell, taker.deepwell);
    taker.applyLink.disconnect();
    taker.compressor.changed.disconnect_all();
    taker.noiseGate.changed.disconnect_all();
    taker.airglow.changed.disconnect_all();
    taker.deepwell.changed.disconnect_all();
}

void ChainInputControl(InputControlInfo& record, InputControlInfo& device)
{
    both(device.inputSwitch, record.inputSwitch);
    both(device.inputLevel, record.inputLevel);
}

void UnchainInputControl(InputControlInfo& record, InputControlInfo& device)
{
    unlink(device.inputSwitch, record.inputSwitch);
    unlink(device.inputLevel, record.inputLevel);
    record.inputSwitch.changed.disconnect_all();
    record.inputLevel.changed.disconnect_all();
}

void ChainHighPassFilter(Property_Base<HighPassFiltrable>& record, Property_Base<HighPassFiltrable>& device)
{
    both(device, record);
}

void UnchainHighPassFilter(Property_Base<HighPassFiltrable>& record, Property_Base<HighPassFiltrable>& device)
{
    unlink(device, record);
    record.changed.disconnect_all();
}

void ChainDepthSparklePunch(DepthSparklePunchInfo& record, DepthSparklePunchInfo& device)
{
    chain(device, record, nullptr);
}

void UnchainDepthSparklePunch(DepthSparklePunchInfo& taker, DepthSparklePunchInfo& source)
{
    unchain(taker, source);
    taker.depth.changed.disconnect_all();
    taker.sparkle.changed.disconnect_all();
    taker.punch.changed.disconnect_all();
    taker.advanced.changed.disconnect_all();
    taker.processing.changed.disconnect_all();
}

namespace {

template <typename P>
void dropPostChange(P& property)
{
    property.changed.disconnect_all();
}

} // namespace

void ChainKarstMini(Property_Base<KarstMini::ChannelModeType>& record, KarstMini& device)
{
    both(device.channelMode, record);
}

void UnchainKarstMini(Property_Base<KarstMini::ChannelModeType>& record, KarstMini& device)
{
    unlink(device.channelMode, record);
    dropPostChange(record);
}

void ChainSable2(std::array<Property_Base<bool>, 3>& record, Sable2& device)
{
    for (std::size_t i = 0; i < record.size(); ++i)
        both(device.switches[i], record[i]);
}

void UnchainSable2(std::array<Property_Base<bool>, 3>& record, Sable2& device)
{
    for (std::size_t i = 0; i < record.size(); ++i)
    {
        unlink(device.switches[i], record[i]);
        dropPostChange(record[i]);
    }
}

void ChainOrcaSeries(std::array<Property_Base<bool>, 2>& record, OrcaSeries& device)
{
    for (std::size_t i = 0; i < record.size(); ++i)
        both(device.switches[i], record[i]);
}

void UnchainOrcaSeries(std::array<Property_Base<bool>, 2>& record, OrcaSeries& device)
{
    for (std::size_t i = 0; i < record.size(); ++i)
    {
        unlink(device.switches[i], record[i]);
        dropPostChange(record[i]);
    }
}

void ChainQuillonPlus(QuillonPlusSessionInfo& record, QuillonPlus& device)
{
    both(device.switches[0], record.processingSwitch1);
    both(device.switches[1], record.processingSwitch2);
    record.processingRequestLink = record.processingRequest.connect([&device] { device.processingRequest(); });
}

void UnchainQuillonPlus(QuillonPlusSessionInfo& record, QuillonPlus& device)
{
    unlink(device.switches[0], record.processingSwitch1);
    unlink(device.switches[1], record.processingSwitch2);
    dropPostChange(record.processingSwitch1);
    dropPostChange(record.processingSwitch2);
    record.processingRequestLink.disconnect();
}

void ChainBrambleUsb(std::array<Property_Base<bool>, 2>& record, BrambleUsb& device)
{
    for (std::size_t i = 0; i < record.size(); ++i)
        both(device.switches[i], record[i]);
}

void UnchainBrambleUsb(std::array<Property_Base<bool>, 2>& record, BrambleUsb& device)
{
    for (std::size_t i = 0; i < record.size(); ++i)
    {
        unlink(device.switches[i], record[i]);
        dropPostChange(record[i]);
    }
}

void UnchainLinnetFifthGen(Property_Base<bool>& record, LinnetFifthGen& device)
{
    unlink(device.linnetSwitch, record);
    dropPostChange(record);
}

void ChainCommsInputDevice(InputGainInfo& gain, CommsInputDevice& device)
{
    both(device.inputGain, gain.inputGain);
    both(device.inputGainMin, gain.inputGainMin);
    both(device.inputGainMax, gain.inputGainMax);
    both(device.inputGainStep, gain.inputGainStep);
    both(device.hasInputGain, gain.hasInputGain);
}

void UnchainCommsInputDevice(InputGainInfo& gain, CommsInputDevice& device)
{
    unlink(device.inputGain, gain.inputGain);
    unlink(device.inputGainMin, gain.inputGainMin);
    unlink(device.inputGainMax, gain.inputGainMax);
    unlink(device.inputGainStep, gain.inputGainStep);
    unlink(device.hasInputGain, gain.hasInputGain);
    dropPostChange(gain.inputGain);
    dropPostChange(gain.inputGainMin);
    dropPostChange(gain.inputGainMax);
    dropPostChange(gain.inputGainStep);
    dropPostChange(gain.hasInputGain);
}
