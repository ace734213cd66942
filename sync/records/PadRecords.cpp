/*
 * Binds each sound pad's settings to its own node of the synced tree and looks pads up by number.
 * The array is set up with a node path and a key property, and for a node it is given a Pad whose
 * properties share one client, path and ordinal. Lookup, creation and removal are thin calls into
 * the shared indexed array, the same base the pad effects use, so its key rules apply here too.
 */
#include "sync/records/PadRecords.h"

#include "sync/tree/Vocabulary.h"

using namespace SyncIds;

namespace MxSyncTypes {

namespace {
using Path = std::vector<juce::Identifier>;
}

// Two numbers arrive here and must not be swapped: ordinal is the node's position under the path,
// padNumber the key it carries. If the third PAD node has key 5, ordinal is 2 and padNumber 5;
// every property addresses position 2, while padIdx and padTriggerControl default to 5. The
// SyncIds:: prefix is needed despite the using directive, because inside this initialiser list a
// bare name such as padGain would find the member and not the identifier.
Pad::Pad(SyncMultiClient& c, const Path& path, int ordinal, int padNumber)
    : padColourIndex(c, ordinal, path, SyncIds::padColourIndex, 0),
      padActive(c, ordinal, path, SyncIds::padActive, false),
      padLoop(c, ordinal, path, SyncIds::padLoop, false),
      padReplay(c, ordinal, path, SyncIds::padReplay, false),
      padType(c, ordinal, path, SyncIds::padType, Pad::padTypeNone),
      padName(c, ordinal, path, SyncIds::padName, juce::String()),
      padProgress(c, ordinal, path, SyncIds::padProgress, 0.0),
      padProgressRequestSignal(c, ordinal, path, SyncIds::padProgressRequestSignal, 0.0),
      padFilePath(c, ordinal, path, SyncIds::padFilePath, juce::String()),
      padPlayMode(c, ordinal, path, SyncIds::padPlayMode, Pad::playModeToggle),
      padEnvStart(c, ordinal, path, SyncIds::padEnvStart, 0.0),
      padEnvFadeIn(c, ordinal, path, SyncIds::padEnvFadeIn, 0.0),
      padEnvFadeOut(c, ordinal, path, SyncIds::padEnvFadeOut, 0.0),
      padEnvStop(c, ordinal, path, SyncIds::padEnvStop, 0.0),
      padTransportReqSignal(c, ordinal, path, SyncIds::padTransportReqSignal, Pad::transportDefault),
      padMixerMode(c, ordinal, path, SyncIds::padMixerMode, Pad::mixerCensor),
      padMixerTriggerMode(c, ordinal, path, SyncIds::padMixerTriggerMode, Pad::triggerMomentary),
      padMixerCensorCustom(c, ordinal, path, SyncIds::padMixerCensorCustom, false),
      padMixerCensorFilePath(c, ordinal, path, SyncIds::padMixerCensorFilePath, juce::String()),
      padMixerFadeInSeconds(c, ordinal, path, SyncIds::padMixerFadeInSeconds, 0.0f),
      padMixerFadeOutSeconds(c, ordinal, path, SyncIds::padMixerFadeOutSeconds, 0.0f),
      padMixerFadeExcludeHost(c, ordinal, path, SyncIds::padMixerFadeExcludeHost, false),
      padMixerBackChannelMic2(c, ordinal, path, SyncIds::padMixerBackChannelMic2, false),
      padMixerBackChannelMic3(c, ordinal, path, SyncIds::padMixerBackChannelMic3, false),
      padMixerBackChannelMic4(c, ordinal, path, SyncIds::padMixerBackChannelMic4, false),
      padMixerBackChannelUsb1Comms(c, ordinal, path, SyncIds::padMixerBackChannelUsb1Comms, false),
      padMixerBackChannelUsb2Main(c, ordinal, path, SyncIds::padMixerBackChannelUsb2Main, false),
      padMixerBackChannelBluetooth(c, ordinal, path, SyncIds::padMixerBackChannelBluetooth, false),
      padMixerBackChannelParlo1(c, ordinal, path, SyncIds::padMixerBackChannelParlo1, false),
      padMixerBackChannelParlo2(c, ordinal, path, SyncIds::padMixerBackChannelParlo2, false),
      padMixerBackChannelParlo3(c, ordinal, path, SyncIds::padMixerBackChannelParlo3, false),
      padEffectInput(c, ordinal, path, SyncIds::padEffectInput, 0),
      padEffectTriggerMode(c, ordinal, path, SyncIds::padEffectTriggerMode, Pad::triggerMomentary),
      padSIPPhoneBookEntry(c, ordinal, path, SyncIds::padSIPPhoneBookEntry, 0),
      padSIPCallSlot(c, ordinal, path, SyncIds::padSIPCallSlot, 0),
      padTriggerMode(c, ordinal, path, SyncIds::padTriggerMode, Pad::triggerLatching),
      padTriggerSend(c, ordinal, path, SyncIds::padTriggerSend, Pad::sendPressAndRelease),
      padTriggerType(c, ordinal, path, SyncIds::padTriggerType, Pad::triggerControlChange),
      padTriggerCustom(c, ordinal, path, SyncIds::padTriggerCustom, false),
      padTriggerControl(c, ordinal, path, SyncIds::padTriggerControl, padNumber),
      padTriggerChannel(c, ordinal, path, SyncIds::padTriggerChannel, 1),
      padTriggerOn(c, ordinal, path, SyncIds::padTriggerOn, 127),
      padTriggerOff(c, ordinal, path, SyncIds::padTriggerOff, 0),
      padIsInternal(c, ordinal, path, SyncIds::padIsInternal, false),
      padGain(c, ordinal, path, SyncIds::padGain, -12.0f),
      padIdx(c, ordinal, path, SyncIds::padIdx, padNumber)
{
}

// The path runs from parent to child type. The key has to be the property that Pad exposes as
// padIdx, so that the array and the record agree on a pad's number.
SoundPads::SoundPads(SyncMultiClient& c) : SyncArray::Indexed<Pad>(c, Path { SOUNDPADS, PAD }, SyncIds::padIdx) {}

SoundPads::~SoundPads() = default;

// Finds without creating, so the pointer is empty when no record has this number. The caller
// shares ownership and may keep the record after the array is gone.
std::shared_ptr<Pad> SoundPads::GetPad(int pad) const
{
    return GetEntry(pad);
}

// Unlike GetPad, this can write to the tree: a missing pad gets a record and a node. Use GetPad
// where merely looking must leave the tree unchanged.
std::shared_ptr<Pad> SoundPads::GetOrCreatePad(int pad)
{
    return Add(pad);
}

// Takes the key, not a position: with nodes keyed 4, 7 and 9, passing 7 means the second. A shared
// pointer taken earlier still keeps its Pad object alive.
void SoundPads::RemovePad(int pad)
{
    Remove(pad);
}

} // namespace MxSyncTypes
