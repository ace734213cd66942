// The console's assignable pads: one PAD node of SOUNDPADS per pad, keyed by
// its padIdx, as records of synced properties.
#pragma once

#include "sync/tree/SyncArray.h"
#include "sync/tree/SyncProperty.h"

#include <memory>
#include <vector>

namespace MxSyncTypes {

// One PAD node. The pad number is the padIdx the record was made for; it is
// also the default MIDI controller number.
struct Pad
{
    enum PadTypeIds : int
    {
        padTypeNone = 0,
        padTypeSound = 1,
        padTypeEffect = 2,
        padTypeMixer = 3,
        padTypeMidi = 4,
        padTypeQuickDial = 5,
    };

    enum PlayModeIds : int
    {
        playModeToggle = 0,
        playModeHold = 1,
        playModeOneShot = 2,
    };

    enum MixerMode : int
    {
        mixerCensor = 0,
        mixerTrashTalk = 1,
        mixerFadeInOut = 2,
        mixerBackChannel = 3,
        mixerDucking = 4,
    };

    enum TriggerMode : int
    {
        triggerMomentary = 0,
        triggerLatching = 1,
    };

    enum TriggerType : int
    {
        triggerControlChange = 0,
        triggerNote = 1,
    };

    enum TriggerSend : int
    {
        sendPress = 0,
        sendRelease = 1,
        sendPressAndRelease = 2,
    };

    enum TransportIds : int
    {
        transportDefault = 0,
    };

    Pad(SyncMultiClient& client, const std::vector<juce::Identifier>& path, int ordinal, int padNumber);
    ~Pad() = default;

    Pad(const Pad&) = delete;
    Pad& operator=(const Pad&) = delete;

    SyncProperty<int> padColourIndex;
    SyncProperty<bool> padActive;
    SyncProperty<bool> padLoop;
    SyncProperty<bool> padReplay;
    SyncProperty<PadTypeIds> padType;
    SyncProperty<juce::String> padName;
    SyncProperty<double> padProgress;
    SyncSignal<double> padProgressRequestSignal;
    SyncProperty<juce::String> padFilePath;
    SyncProperty<PlayModeIds> padPlayMode;
    SyncProperty<double> padEnvStart;
    SyncProperty<double> padEnvFadeIn;
    SyncProperty<double> padEnvFadeOut;
    SyncProperty<double> padEnvStop;
    SyncSignal<TransportIds> padTransportReqSignal;
    SyncProperty<MixerMode> padMixerMode;
    SyncProperty<TriggerMode> padMixerTriggerMode;
    SyncProperty<bool> padMixerCensorCustom;
    SyncProperty<juce::String> padMixerCensorFilePath;
    SyncProperty<float> padMixerFadeInSeconds;
    SyncProperty<float> padMixerFadeOutSeconds;
    SyncProperty<bool> padMixerFadeExcludeHost;
    SyncProperty<bool> padMixerBackChannelMic2;
    SyncProperty<bool> padMixerBackChannelMic3;
    SyncProperty<bool> padMixerBackChannelMic4;
    SyncProperty<bool> padMixerBackChannelUsb1Comms;
    SyncProperty<bool> padMixerBackChannelUsb2Main;
    SyncProperty<bool> padMixerBackChannelBluetooth;
    SyncProperty<bool> padMixerBackChannelParlo1;
    SyncProperty<bool> padMixerBackChannelParlo2;
    SyncProperty<bool> padMixerBackChannelParlo3;
    SyncProperty<int> padEffectInput;
    SyncProperty<TriggerMode> padEffectTriggerMode;
    SyncProperty<int> padSIPPhoneBookEntry;
    SyncProperty<int> padSIPCallSlot;
    SyncProperty<TriggerMode> padTriggerMode;
    SyncProperty<TriggerSend> padTriggerSend;
    SyncProperty<TriggerType> padTriggerType;
    SyncProperty<bool> padTriggerCustom;
    SyncProperty<int> padTriggerControl;
    SyncProperty<int> padTriggerChannel;
    SyncProperty<int> padTriggerOn;
    SyncProperty<int> padTriggerOff;
    SyncProperty<bool> padIsInternal;
    SyncProperty<float> padGain;
    SyncProperty<int> padIdx;
};

// Every pad of a console. Records are made for PAD children with an integer
// padIdx, dropped with their node and rebuilt after each full sync.
struct SoundPads : SyncArray::Indexed<Pad>
{
    explicit SoundPads(SyncMultiClient& client);
    ~SoundPads() override;

    // The record of a pad number, or none; never creates one.
    std::shared_ptr<Pad> GetPad(int pad) const;
    // The record of a pad number, made (with its node) when there is none.
    std::shared_ptr<Pad> GetOrCreatePad(int pad);
    // Drops the record of a pad number and the first node that carries it.
    void RemovePad(int pad);
};

} // namespace MxSyncTypes
