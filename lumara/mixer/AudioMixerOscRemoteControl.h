// The console's audio mixer over OSC: every mixer member of the 33 audio
// sources (channel settings, eight processing blocks, 14 mix sends, the
// wireless and USB-host inputs), of the master compressor and of the master
// audio delay has one bridge. A change leaves as one message; a message from
// the console is applied without being sent back. One row table per family
// (MixerLeaves.h) gives the leaf tables, the bridges, the senders and the
// receive lookup, so the two directions cannot drift apart.
//
// It sends only through the connection it was given and keeps no reference
// to the remote control that builds it. The model parts and the connection
// must outlive it.
//
// The class spans several files:
//  - AudioMixerOscRemoteControl.cpp: the tables, the bridges, the address
//    builders and the senders;
//  - AudioMixerOscReceive.cpp: HandleOscMessage and the family handlers.
//
// Message thread only; destroyable at any time there.
#pragma once

#include "common/PropertyBridge.h"
#include "lumara/model/LumaraAudioSource.h"
#include "lumara/model/LumaraSystemRecords.h"
#include "lumara/osc/OscBridges.h"
#include "records/ProcessingRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace juce {
class OSCArgument;
class OSCMessage;
} // namespace juce

namespace Osc {
class Connection;
}

namespace mixer_leaves {
enum class Family : std::uint8_t;
}

class AudioMixerOscRemoteControl
{
public:
    using AudioSources = std::array<LumaraAudioRecords::AudioSource, std::size_t(LumaraAudioRecords::audioSourceCount)>;
    using LeafNames = std::map<int, juce::String>;
    template <typename T>
    using Bridge = std::unique_ptr<PropertyBridge<T, T>>;
    using ActionBridge = std::unique_ptr<OSCSignalBridge>;

    static constexpr int sourceCount = LumaraAudioRecords::audioSourceCount;
    static constexpr int mixCount = int(LumaraAudioRecords::audioMixCount);
    // The only sources with wireless and USB-host members on the wire.
    static constexpr int firstWirelessSource = 3, lastWirelessSource = 4;
    static constexpr int firstUsbHostingSource = 23, lastUsbHostingSource = 28;

    // One source's processing, a group per block, each in its leaf keys'
    // order.
    struct DspBridges
    {
        Bridge<unsigned char> depth, sparkle, punch;
        Bridge<bool> advanced, processing;
    };
    struct HpfBridges
    {
        Bridge<bool> on;
        Bridge<float> frequency, slope;
    };
    struct DeesserBridges
    {
        Bridge<bool> on;
        Bridge<float> threshold, ratio, attack, release, gain, frequency;
    };
    struct EqBridges
    {
        Bridge<bool> on, lowOn;
        Bridge<float> lowShelf, lowGain, lowQ;
        Bridge<bool> midOn;
        Bridge<float> midBell, midGain, midQ;
        Bridge<bool> highOn;
        Bridge<float> highBell, highGain, highQ;
    };
    struct GateBridges
    {
        Bridge<bool> on;
        Bridge<float> threshold, attack, hold, release, range, hysteresis;
    };
    // A source's compressor, and the master one.
    struct LevelonBridges
    {
        Bridge<bool> on;
        Bridge<float> threshold, ratio, attack, release, gain;
    };
    struct ZarnexBridges
    {
        Bridge<bool> on;
        Bridge<float> aGTune, aGMix, dWDrive, dWTune;
    };
    struct PanBridges
    {
        Bridge<bool> on;
        Bridge<float> pan, panL, panR;
    };
    struct ProcessingBridges
    {
        DspBridges dsp;
        HpfBridges hpf;
        DeesserBridges deesser;
        EqBridges eq;
        GateBridges gate;
        LevelonBridges comp;
        ZarnexBridges zarnex;
        PanBridges pan;
    };

    struct MixBridges
    {
        Bridge<float> level;
        Bridge<bool> mute, disabled, link;
    };

    struct WirelessBridges
    {
        Bridge<WirelessDeviceTypes::PairingState> state;
        Bridge<WirelessMicrophoneType> type;
        Bridge<bool> connected;
        Bridge<int> signalQuality, batteryLevel;
        Bridge<bool> charging, record, remoteMute;
        Bridge<WirelessDeviceTypes::LevelmateMode> levelmate;
        Bridge<bool> pad;
    };

    struct UsbHostingBridges
    {
        Bridge<unsigned short> pid;
        Bridge<bool> updateRequired;
        Bridge<HighPassFiltrable> hpf;
        Bridge<bool> hfboost, pad;
    };

    struct DelayBridges
    {
        Bridge<bool> on;
        Bridge<LumaraEnums::AudioDelayUnit> displayUnit;
        Bridge<int> valueMs;
    };

    struct SourceBridges
    {
        Bridge<bool> enable;
        Bridge<int> position;
        Bridge<std::string> name;
        Bridge<int> level;
        Bridge<bool> listen;
        Bridge<InputComboType> type;
        Bridge<bool> p48;
        Bridge<bool> sceneMute;
        Bridge<unsigned int> sceneMuteMs;
        std::unique_ptr<ProcessingBridges> processing;
        std::vector<std::unique_ptr<MixBridges>> mixes; // send k at k
        std::unique_ptr<WirelessBridges> wireless;      // sources 3 and 4 only
        std::unique_ptr<UsbHostingBridges> usbHosting;  // sources 23 to 28 only
        ActionBridge link, unlink, reset;

        SourceBridges();
        ~SourceBridges();
        SourceBridges(const SourceBridges&) = delete;
        SourceBridges& operator=(const SourceBridges&) = delete;
    };

    // Builds every bridge and sends nothing: a bridge sends only on a later
    // change.
    AudioMixerOscRemoteControl(AudioSources& sources, LevelonInfo& levelon, LumaraSystemRecords::AudioDelay& delay,
                               Osc::Connection& connection);
    // The bridges go before the tables, last built first.
    virtual ~AudioMixerOscRemoteControl();

    AudioMixerOscRemoteControl(const AudioMixerOscRemoteControl&) = delete;
    AudioMixerOscRemoteControl& operator=(const AudioMixerOscRemoteControl&) = delete;

    // A message from the console, address being its pattern's text. True when
    // it named an existing leaf of an existing source (its value, if it
    // carries a usable one, is then applied without being sent back): a path
    // form such as "/audioSource/<n>/<leaf>" (n from 1, value in the first
    // argument) or an exact form ("/audioSource" with the index from 0, the
    // leaf and the value as arguments). A missing or mistyped value leaves the
    // property as it is; a number beyond the int range, a missing or
    // non-int32 index argument, and a wildcard are no match. Virtual so that
    // tests can see when the dispatch offers a message.
    virtual bool HandleOscMessage(const juce::String& address, const juce::OSCMessage& message);

    // The address builders: the family's address for the source (from 0),
    // the mix send and the leaf key with value as its one argument. A key
    // that a table lacks adds no text.
    juce::OSCMessage MakeSourceMessage(int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakeWirelessSourceMessage(int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakeUsbHostingSourceMessage(int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakeDspMessage(int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakeHpfMessage(int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakeDeesserMessage(int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakeEqMessage(int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakeGateMessage(int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakeCompMessage(int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakeZarnexMessage(int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakePanMessage(int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakeSubmixMessage(int send, int source, int leaf, const juce::var& value) const;
    juce::OSCMessage MakeMasterCompMessage(int leaf, const juce::var& value) const;
    juce::OSCMessage MakeMasterDelayMessage(int leaf, const juce::var& value) const;

    // Leaf key to leaf text, one table per family (the master compressor
    // shares compLeafNames), bus names keyed by the send index.
    const LeafNames sourceLeafNames;
    const LeafNames wirelessLeafNames;
    const LeafNames usbHostingLeafNames;
    const LeafNames dspLeafNames;
    const LeafNames hpfLeafNames;
    const LeafNames deesserLeafNames;
    const LeafNames eqLeafNames;
    const LeafNames gateLeafNames;
    const LeafNames compLeafNames;
    const LeafNames zarnexLeafNames;
    const LeafNames panLeafNames;
    const LeafNames busNames;
    const LeafNames sendLeafNames;
    const LeafNames delayLeafNames;

    std::vector<std::unique_ptr<SourceBridges>> sourceBridges; // source i at i
    std::unique_ptr<LevelonBridges> levelonBridges;
    std::unique_ptr<DelayBridges> delayBridges;

private:
    struct Sender;

    void SendFrom(const Sender& sender, const juce::var& value) const;
    juce::OSCMessage MakeMessage(mixer_leaves::Family family, int send, int source, int leaf,
                                 const juce::var& value) const;

    // valueArg: the position of the value among the arguments.
    bool HandleAudioSource(int sourceIndex, const juce::String& leaf, const juce::OSCArgument* args, int numArgs,
                           int valueArg);
    bool HandleWirelessAudioSource(int sourceIndex, const juce::String& leaf, const juce::OSCArgument* args,
                                   int numArgs, int valueArg);
    bool HandleUsbHostingAudioSource(int sourceIndex, const juce::String& leaf, const juce::OSCArgument* args,
                                     int numArgs, int valueArg);
    bool HandleAudioProcessing(int sourceIndex, const juce::String& block, const juce::String& leaf,
                               const juce::OSCArgument* args, int numArgs, int valueArg);
    bool HandleSubmix(const juce::String& bus, int sourceIndex, const juce::String& leaf, const juce::OSCArgument* args,
                      int numArgs, int valueArg);
    bool HandleMasterAudioProcessing(const juce::String& block, const juce::String& leaf, const juce::OSCArgument* args,
                                     int numArgs, int valueArg);

    Osc::Connection& connection;
};
