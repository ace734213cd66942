#include "sync/records/MxSyncEffects.h"

#include "sync/tree/Vocabulary.h"

#include <climits>

namespace MxSyncEffects {

namespace taper {

float unit(float stored, float fallback)
{
    if (std::isnan(stored))
        stored = std::isnan(fallback) ? 0.0f : fallback;
    return stored < 0.0f ? 0.0f : stored > 1.0f ? 1.0f : stored;
}

namespace {
int saturate(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}
} // namespace

int roundToInt(double v) { return saturate(std::round(v)); }
int truncateToInt(double v) { return saturate(std::trunc(v)); }

juce::String formatWithPoint(const char* format, double v)
{
    return juce::String::formatted(format, v).replace(",", ".");
}

} // namespace taper

namespace {
using Path = std::vector<juce::Identifier>;
const Path& channelPath()
{
    static const Path path { SyncIds::CHANNEL };
    return path;
}
} // namespace

// Each member: (client, channel, {CHANNEL}, name, stored default, min, max, interval).
#define MX_BOOL(name, def) name(c, ch, channelPath(), SyncIds::name, def)
#define MX_PARAM(name, def, lo, hi, step) name(c, ch, channelPath(), SyncIds::name, def, lo, hi, step)

template <bool S>
Compressor<S>::Compressor(SyncMultiClient& c, int ch)
    : MX_BOOL(compressorOn, true),
      MX_PARAM(compressorThreshold, 0.6666667f, -60.0f, 0.0f, 0.01f),
      MX_PARAM(compressorRatio, 0.4082483f, 1.5f, 4.5f, 0.01f),
      MX_PARAM(compressorAttack, 0.422549f, 0.1f, 10.0f, 0.01f),
      MX_PARAM(compressorRelease, 0.38902995f, 5.0f, 200.0f, 0.01f),
      MX_PARAM(compressorGain, 0.22222222f, 0.0f, 9.0f, 0.01f)
{
}

template <bool S>
Deesser<S>::Deesser(SyncMultiClient& c, int ch)
    : MX_BOOL(deesserOn, true),
      MX_PARAM(deesserThreshold, 0.6666667f, -60.0f, 0.0f, 0.01f),
      MX_PARAM(deesserRatio, 0.47140452f, 1.0f, 10.0f, 0.01f),
      MX_PARAM(deesserAttack, 0.422549f, 0.1f, 10.0f, 0.01f),
      MX_PARAM(deesserRelease, 0.38902995f, 50.0f, 2000.0f, 0.01f),
      MX_PARAM(deesserGain, 0.0f, 0.0f, 9.0f, 0.01f),
      MX_PARAM(deesserFrequency, 0.75592893f, 1000.0f, 8000.0f, 0.01f)
{
}

template <bool S>
NoiseGate<S>::NoiseGate(SyncMultiClient& c, int ch)
    : MX_BOOL(noiseGateOn, true),
      MX_PARAM(noiseGateThreshold, 0.25f, -60.0f, 0.0f, 0.01f),
      MX_PARAM(noiseGateAttack, 0.61928034f, 0.1f, 1000.0f, 0.01f),
      MX_PARAM(noiseGateHold, 0.0f, 50.0f, 2000.0f, 0.01f),
      MX_PARAM(noiseGateRelease, 0.37580368f, 50.0f, 2000.0f, 0.01f),
      MX_PARAM(noiseGateRange, 0.3f, 0.0f, 100.0f, 0.01f),
      MX_PARAM(noiseGateHysteresis, 0.2f, 0.0f, 1.0f, 0.01f)
{
}

template <bool S>
Hpf<S>::Hpf(SyncMultiClient& c, int ch)
    : MX_BOOL(hpfOn, true),
      MX_BOOL(hpfLowerOn, false),
      MX_BOOL(hpfHigherOn, false),
      MX_PARAM(hpfFrequency, 0.52704626f, 20.0f, 200.0f, 0.01f),
      MX_PARAM(hpfSlope, 0.33333334f, 6.0f, 24.0f, 0.33333334f)
{
}

template <bool S>
Eq<S>::Eq(SyncMultiClient& c, int ch)
    : MX_BOOL(eqOn, true),
      MX_BOOL(eqLowOn, true),
      MX_PARAM(eqLowShelf, 0.6666667f, 20.0f, 200.0f, 0.01f),
      MX_PARAM(eqLowGain, 0.5f, -12.0f, 12.0f, 0.01f),
      MX_PARAM(eqLowQ, 0.020202022f, 0.1f, 10.0f, 0.01f),
      MX_BOOL(eqMidOn, true),
      MX_PARAM(eqMidBell, 0.33333334f, 200.0f, 2000.0f, 0.01f),
      MX_PARAM(eqMidGain, 0.5f, -12.0f, 12.0f, 0.01f),
      MX_PARAM(eqMidQ, 0.040404044f, 0.1f, 10.0f, 0.01f),
      MX_BOOL(eqHighOn, true),
      MX_PARAM(eqHighBell, 0.8944272f, 2000.0f, 12000.0f, 0.01f),
      MX_PARAM(eqHighGain, 0.5f, -12.0f, 12.0f, 0.01f),
      MX_PARAM(eqHighQ, 0.020202022f, 0.1f, 10.0f, 0.01f)
{
}

template <bool S>
Zarnex<S>::Zarnex(SyncMultiClient& c, int ch)
    : MX_BOOL(zarnexOn, true),
      MX_PARAM(zarnexAGTune, 0.81184417f, 600.0f, 5000.0f, 0.01f),
      MX_PARAM(zarnexAGMix, 0.55f, 0.0f, 100.0f, 0.01f),
      MX_PARAM(zarnexDWDrive, 0.55f, 0.0f, 100.0f, 0.01f),
      MX_PARAM(zarnexDWTune, 0.34503278f, 60.0f, 312.0f, 0.01f)
{
}

template <bool S>
Pan<S>::Pan(SyncMultiClient& c, int ch)
    : MX_BOOL(channelPanOn, true),
      MX_PARAM(channelPan, 0.5f, 0.0f, 100.0f, 0.01f),
      MX_PARAM(channelPanL, 0.0f, 0.0f, 100.0f, 0.01f),
      MX_PARAM(channelPanR, 1.0f, 0.0f, 100.0f, 0.01f)
{
}

#undef MX_BOOL
#undef MX_PARAM

template <bool S>
ChannelParameters<S>::ChannelParameters(SyncMultiClient& c, int channel)
    : compressor(c, channel), deesser(c, channel), noiseGate(c, channel), hpf(c, channel), eq(c, channel),
      zarnex(c, channel), pan(c, channel)
{
}

int existingNodeIndex(const SyncMultiClient& client, const Path& path, int index)
{
    constexpr int none = SyncPropertyBase<int>::noNode;
    if (index < 0 || path.empty())
        return none;
    if (!client.tree.isValid())
        return index;
    juce::ValueTree parent = client.tree;
    for (size_t i = 0; i + 1 < path.size() && parent.isValid(); ++i)
        parent = parent.getChildWithName(path[i]);
    return synctree::getChildOfTypeAtIndex(parent, path.back(), index).isValid() ? index : none;
}

// Each member: (client, node index, path, name, stored default, min, max, interval).
#define MX_FX_BOOL(name, def) name(c, node, path, SyncIds::name, def)
#define MX_FX_PARAM(name, def, lo, hi) name(c, node, path, SyncIds::name, def, lo, hi, 0.01f)

template <bool S>
Echo<S>::Echo(SyncMultiClient& c, Path p, int i)
    : path(std::move(p)),
      index(i),
      node(existingNodeIndex(c, path, i)),
      MX_FX_BOOL(echoOn, false),
      MX_FX_PARAM(echoLowCut, 0.5f, 20.0f, 500.0f),
      MX_FX_PARAM(echoHighCut, 0.5f, 1000.0f, 20000.0f),
      MX_FX_PARAM(echoDelay, 0.165f, 0.0f, 1.0f),
      MX_FX_PARAM(echoMix, 0.5f, 0.0f, 1.0f),
      MX_FX_PARAM(echoDecay, 0.5f, 0.0f, 1.0f)
{
}

template <bool S>
Reverb<S>::Reverb(SyncMultiClient& c, Path p, int i)
    : path(std::move(p)),
      index(i),
      node(existingNodeIndex(c, path, i)),
      MX_FX_BOOL(reverbOn, false),
      MX_FX_PARAM(reverbMix, 0.5f, 0.0f, 1.0f),
      MX_FX_PARAM(reverbLowCut, 0.6661456f, 20.0f, 500.0f),
      MX_FX_PARAM(reverbHighCut, 0.33332455f, 1000.0f, 20000.0f),
      MX_FX_PARAM(reverbModel, 0.6f, 0.0f, 1.0f)
{
}

template <bool S>
PitchShift<S>::PitchShift(SyncMultiClient& c, Path p, int i)
    : path(std::move(p)),
      index(i),
      node(existingNodeIndex(c, path, i)),
      MX_FX_BOOL(pitchShiftOn, false),
      MX_FX_PARAM(pitchShiftSemitones, 7.0f, -12.0f, 12.0f)
{
}

template <bool S>
Distortion<S>::Distortion(SyncMultiClient& c, Path p, int i)
    : path(std::move(p)),
      index(i),
      node(existingNodeIndex(c, path, i)),
      MX_FX_BOOL(distortionOn, false),
      MX_FX_PARAM(distortionIntensity, 0.7f, 0.0f, 1.0f)
{
}

template <bool S>
Robot<S>::Robot(SyncMultiClient& c, Path p, int i)
    : path(std::move(p)),
      index(i),
      node(existingNodeIndex(c, path, i)),
      MX_FX_BOOL(robotOn, false),
      robotMix(c, node, path, SyncIds::robotMix, 0.0f, 0.0f, 1.0f, 0.33333334f),
      MX_FX_PARAM(robotLevel, 0.0f, 0.0f, 1.0f)
{
}

template <bool S>
VoiceDisguise<S>::VoiceDisguise(SyncMultiClient& c, Path p, int i)
    : path(std::move(p)), index(i), node(existingNodeIndex(c, path, i)), MX_FX_BOOL(voiceDisguiseOn, false)
{
}

#undef MX_FX_BOOL
#undef MX_FX_PARAM

template <bool S>
EffectsParameters<S>::EffectsParameters(SyncMultiClient& c, const Path& p, int ordinal, int pad)
    : reverb(c, p, ordinal),
      echo(c, p, ordinal),
      pitchShift(c, p, ordinal),
      distortion(c, p, ordinal),
      robot(c, p, ordinal),
      voiceDisguise(c, p, ordinal),
      path(p),
      // The node the groups settled on, so that no member alone appends one.
      effectsIdx(c, reverb.node, path, SyncIds::effectsIdx, pad)
{
}

template struct Compressor<false>;
template struct Deesser<false>;
template struct NoiseGate<false>;
template struct Hpf<false>;
template struct Eq<false>;
template struct Zarnex<false>;
template struct Pan<false>;
template struct ChannelParameters<false>;
template struct Echo<false>;
template struct Reverb<false>;
template struct PitchShift<false>;
template struct Distortion<false>;
template struct Robot<false>;
template struct VoiceDisguise<false>;
template struct EffectsParameters<false>;

} // namespace MxSyncEffects

namespace MxSyncTypes {

template <bool S>
MasterChannel<S>::MasterChannel(SyncMultiClient& c)
    : masterLevelonOn(c, { SyncIds::MASTERCHANNEL }, SyncIds::masterLevelonOn, false),
      masterLevelonThreshold(c, -1, { SyncIds::MASTERCHANNEL }, SyncIds::masterLevelonThreshold, 0.6666667f, -60.0f, 0.0f, 0.01f),
      masterLevelonAttack(c, -1, { SyncIds::MASTERCHANNEL }, SyncIds::masterLevelonAttack, 0.5f, 0.1f, 10.0f, 0.01f),
      masterLevelonRelease(c, -1, { SyncIds::MASTERCHANNEL }, SyncIds::masterLevelonRelease, 0.37580368f, 5.0f, 200.0f, 0.01f),
      masterLevelonGain(c, -1, { SyncIds::MASTERCHANNEL }, SyncIds::masterLevelonGain, 0.22222222f, 0.0f, 9.0f, 0.01f),
      masterDelayOn(c, { SyncIds::MASTERCHANNEL }, SyncIds::masterDelayOn, false),
      masterDelaySeconds(c, -1, { SyncIds::MASTERCHANNEL }, SyncIds::masterDelaySeconds, 0.0f, 0.0f, 2.0f, 0.0005f)
{
}

template struct MasterChannel<false>;

} // namespace MxSyncTypes
