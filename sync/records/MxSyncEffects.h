// Effect parameters: synced floats that hold a processing parameter as the
// console stores it (normalised, nominally 0..1) and know the parameter's
// range and taper, so that the program and the console map every value the
// same way. Also the 47 processing parameters of one channel, grouped by
// processor, and the master bus record.
#pragma once

#include "sync/tree/SyncProperty.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace MxSyncEffects {

namespace taper {

// A stored value as the tapers read it: clamped to 0..1; a NaN (which the
// console has no business sending) reads as fallback.
float unit(float stored, float fallback);
// Rounds halves away from zero, saturating at the int limits; NaN gives 0.
int roundToInt(double v);
// Truncates toward zero, saturating at the int limits; NaN gives 0.
int truncateToInt(double v);
// printf-style formatting with any decimal comma turned into a full stop.
juce::String formatWithPoint(const char* format, double v);

} // namespace taper

// The linear taper; base of the others. The synced value is the stored value.
template <typename S>
class ParameterProperty : public S
{
public:
    ParameterProperty(SyncMultiClient& client, int index, std::vector<juce::Identifier> path, juce::Identifier property,
                      float defaultValue, float min, float max, float interval)
        : S(client, index, std::move(path), std::move(property), defaultValue), min(min), max(max), interval(interval)
    {
    }

    // The current stored value in the parameter's units.
    virtual float GetParameterValue() const { return ToParameterValue(this->Get()); }
    // The stored value for a value in the parameter's units, within 0..1. A
    // NaN has no stored value: the answer is the current one, so nothing
    // new would be written.
    virtual float ToNormalised(float value) const
    {
        if (std::isnan(value))
            return Stored();
        return Fraction(value);
    }
    // The display text of GetParameterValue.
    virtual juce::String ToText(bool attenuation = false) const
    {
        juce::ignoreUnused(attenuation);
        const float v = GetParameterValue();
        if (min == 0.0f && max == 100.0f)
            return juce::String::formatted("%d%%", taper::truncateToInt(v));
        return taper::formatWithPoint("%3.2f", v);
    }

    // The mapping of GetParameterValue applied to a given stored value (the
    // bridges convert the value a tree change carries, whichever of the
    // properties on that tree property hears of it first).
    virtual float ToParameterValue(float stored) const { return min + (max - min) * Unit(stored); }

    const float min;
    const float max;
    const float interval;

protected:
    float Unit(float stored) const { return taper::unit(stored, this->getDefaultValue()); }
    float Stored() const { return Unit(this->Get()); }
    // (v - min) / (max - min) within 0..1; inf lands on an end.
    float Fraction(float v) const
    {
        const double r = (static_cast<double>(v) - min) / (static_cast<double>(max) - min);
        if (std::isnan(r))
            return 0.0f;
        return static_cast<float>(r < 0.0 ? 0.0 : r > 1.0 ? 1.0 : r);
    }
};

// Linear, the stored value first rounded to hundredths (thresholds, gains).
template <typename S>
class GainProperty : public ParameterProperty<S>
{
public:
    using ParameterProperty<S>::ParameterProperty;

    float ToParameterValue(float stored) const override
    {
        if (std::isnan(stored))
            stored = this->Unit(stored);
        double q = std::round(100.0 * static_cast<double>(stored)) / 100.0;
        q = q < 0.0 ? 0.0 : q > 1.0 ? 1.0 : q;
        return static_cast<float>(this->min + (this->max - this->min) * q);
    }
    juce::String ToText(bool = false) const override { return taper::formatWithPoint("%3.1fdB", this->GetParameterValue()); }
};

// Linear, rounded to whole dB per octave.
template <typename S>
class SlopeProperty : public ParameterProperty<S>
{
public:
    using ParameterProperty<S>::ParameterProperty;

    float ToParameterValue(float stored) const override
    {
        return static_cast<float>(taper::roundToInt(this->min + (this->max - this->min) * this->Unit(stored)));
    }
    juce::String ToText(bool = false) const override
    {
        return juce::String::formatted("%ddB/Oct", taper::truncateToInt(this->GetParameterValue()));
    }
};

// Stored 0..1 over min..max (0 to 100); the value is the position from -100
// (left) to +100 (right), always even. ToNormalised reads its argument on
// the min..max scale, not on -100..+100.
template <typename S>
class PanProperty : public ParameterProperty<S>
{
public:
    using ParameterProperty<S>::ParameterProperty;

    float ToParameterValue(float stored) const override
    {
        const int w = taper::roundToInt(this->min + (this->max - this->min) * this->Unit(stored));
        return static_cast<float>(2 * (w - 50));
    }
    juce::String ToText(bool = false) const override
    {
        const int t = taper::roundToInt(this->GetParameterValue());
        if (t == 0)
            return "C";
        return t < 0 ? juce::String::formatted("L: %d%%", -t) : juce::String::formatted("R: %d%%", t);
    }
};

// Square law (frequencies).
template <typename S>
class FrequencyProperty : public ParameterProperty<S>
{
public:
    using ParameterProperty<S>::ParameterProperty;

    float ToParameterValue(float stored) const override
    {
        const float s = this->Unit(stored);
        return this->min + (this->max - this->min) * s * s;
    }
    float ToNormalised(float value) const override
    {
        if (std::isnan(value))
            return this->Stored();
        return std::sqrt(this->Fraction(value));
    }
    juce::String ToText(bool = false) const override
    {
        return taper::formatWithPoint(this->max - this->min < 10.0f ? "%.2fHz" : "%.1fHz", this->GetParameterValue());
    }
};

// Square law (compression ratios).
template <typename S>
class RatioProperty : public FrequencyProperty<S>
{
public:
    using FrequencyProperty<S>::FrequencyProperty;

    juce::String ToText(bool = false) const override { return taper::formatWithPoint("%2.1f : 1", this->GetParameterValue()); }
};

// The noise gate's range: the one inverted taper (stored 0 gives max),
// along the square root of 1 - s, rounded to whole dB.
template <typename S>
class GateRangeProperty : public ParameterProperty<S>
{
public:
    using ParameterProperty<S>::ParameterProperty;

    float ToParameterValue(float stored) const override
    {
        const double s = this->Unit(stored);
        return static_cast<float>(taper::roundToInt(this->min + (this->max - this->min) * std::sqrt(1.0 - s)));
    }
    // The inverse before rounding. The fraction is bounded first, so a value
    // below the range lands on min (stored 1), not back inside the range.
    float ToNormalised(float value) const override
    {
        if (std::isnan(value))
            return this->Stored();
        const double r = this->Fraction(value);
        return static_cast<float>(1.0 - r * r);
    }
    // With attenuation, the cut below 100: 84 shows as "-16.0dB".
    juce::String ToText(bool attenuation = false) const override
    {
        const float v = this->GetParameterValue();
        if (!attenuation)
            return juce::String::formatted("%3.1fdB", static_cast<double>(v));
        if (v == 100.0f)
            return juce::String::formatted("%3.1fdB", 0.0);
        return juce::String::formatted("-%3.1fdB", 100.0 - static_cast<double>(v));
    }
};

// Logarithmic: min times ten to the stored value times the range's decades.
template <typename S>
class LogProperty : public ParameterProperty<S>
{
public:
    LogProperty(SyncMultiClient& client, int index, std::vector<juce::Identifier> path, juce::Identifier property,
                float defaultValue, float min, float max, float interval)
        : ParameterProperty<S>(client, index, std::move(path), std::move(property), defaultValue, min, max, interval),
          span(static_cast<float>(std::log10(static_cast<double>(max) / static_cast<double>(min))))
    {
    }

    float ToParameterValue(float stored) const override
    {
        return static_cast<float>(this->min * std::pow(10.0, static_cast<double>(this->Unit(stored)) * span));
    }
    float ToNormalised(float value) const override
    {
        if (std::isnan(value))
            return this->Stored();
        if (value <= 0.0f)
            return 0.0f;
        const double s = std::log10(static_cast<double>(value) / this->min) / span;
        return static_cast<float>(s < 0.0 ? 0.0 : s > 1.0 ? 1.0 : s);
    }

    const float span; // log10(max / min)
};

template <typename S>
class AttackProperty : public LogProperty<S>
{
public:
    using LogProperty<S>::LogProperty;
    juce::String ToText(bool = false) const override { return taper::formatWithPoint("%3.2fms", this->GetParameterValue()); }
};

template <typename S>
class ReleaseProperty : public LogProperty<S>
{
public:
    using LogProperty<S>::LogProperty;
    juce::String ToText(bool = false) const override { return taper::formatWithPoint("%4.1fms", this->GetParameterValue()); }
};

template <typename S>
class DeesserFrequencyProperty : public LogProperty<S>
{
public:
    using LogProperty<S>::LogProperty;
    juce::String ToText(bool = false) const override { return taper::formatWithPoint("%.1fHz", this->GetParameterValue()); }
};

// The instances on synced floats, the only ones there are.
using LinearParameter = ParameterProperty<SyncProperty<float>>;
using GainParameter = GainProperty<SyncProperty<float>>;
using SlopeParameter = SlopeProperty<SyncProperty<float>>;
using PanParameter = PanProperty<SyncProperty<float>>;
using FrequencyParameter = FrequencyProperty<SyncProperty<float>>;
using RatioParameter = RatioProperty<SyncProperty<float>>;
using GateRangeParameter = GateRangeProperty<SyncProperty<float>>;
using AttackParameter = AttackProperty<SyncProperty<float>>;
using ReleaseParameter = ReleaseProperty<SyncProperty<float>>;
using DeesserFrequencyParameter = DeesserFrequencyProperty<SyncProperty<float>>;

// The processor groups of one channel's CHANNEL node. Every member addresses
// the CHANNEL node of the index given; the bool parameter has no use yet.
template <bool Shared>
struct Compressor
{
    Compressor(SyncMultiClient& client, int channel);
    SyncProperty<bool> compressorOn;
    GainParameter compressorThreshold;
    RatioParameter compressorRatio;
    AttackParameter compressorAttack;
    ReleaseParameter compressorRelease;
    GainParameter compressorGain;
};

template <bool Shared>
struct Deesser
{
    Deesser(SyncMultiClient& client, int channel);
    SyncProperty<bool> deesserOn;
    GainParameter deesserThreshold;
    RatioParameter deesserRatio;
    AttackParameter deesserAttack;
    ReleaseParameter deesserRelease;
    GainParameter deesserGain;
    DeesserFrequencyParameter deesserFrequency;
};

template <bool Shared>
struct NoiseGate
{
    NoiseGate(SyncMultiClient& client, int channel);
    SyncProperty<bool> noiseGateOn;
    GainParameter noiseGateThreshold;
    AttackParameter noiseGateAttack;
    ReleaseParameter noiseGateHold;
    ReleaseParameter noiseGateRelease;
    GateRangeParameter noiseGateRange;
    LinearParameter noiseGateHysteresis;
};

template <bool Shared>
struct Hpf
{
    Hpf(SyncMultiClient& client, int channel);
    SyncProperty<bool> hpfOn;
    SyncProperty<bool> hpfLowerOn;
    SyncProperty<bool> hpfHigherOn;
    FrequencyParameter hpfFrequency;
    SlopeParameter hpfSlope;
};

template <bool Shared>
struct Eq
{
    Eq(SyncMultiClient& client, int channel);
    SyncProperty<bool> eqOn;
    SyncProperty<bool> eqLowOn;
    FrequencyParameter eqLowShelf;
    GainParameter eqLowGain;
    LinearParameter eqLowQ;
    SyncProperty<bool> eqMidOn;
    FrequencyParameter eqMidBell;
    GainParameter eqMidGain;
    LinearParameter eqMidQ;
    SyncProperty<bool> eqHighOn;
    FrequencyParameter eqHighBell;
    GainParameter eqHighGain;
    LinearParameter eqHighQ;
};

template <bool Shared>
struct Zarnex
{
    Zarnex(SyncMultiClient& client, int channel);
    SyncProperty<bool> zarnexOn;
    FrequencyParameter zarnexAGTune;
    LinearParameter zarnexAGMix;
    LinearParameter zarnexDWDrive;
    FrequencyParameter zarnexDWTune;
};

template <bool Shared>
struct Pan
{
    Pan(SyncMultiClient& client, int channel);
    SyncProperty<bool> channelPanOn;
    PanParameter channelPan;
    PanParameter channelPanL;
    PanParameter channelPanR;
};

// The 47 members in the console's order: group, then member.
// clang-format off
#define MX_CHANNEL_PARAMETERS(X)                                                                                       \
    X(compressor, compressorOn) X(compressor, compressorThreshold) X(compressor, compressorRatio)                      \
    X(compressor, compressorAttack) X(compressor, compressorRelease) X(compressor, compressorGain)                      \
    X(deesser, deesserOn) X(deesser, deesserThreshold) X(deesser, deesserRatio) X(deesser, deesserAttack)              \
    X(deesser, deesserRelease) X(deesser, deesserGain) X(deesser, deesserFrequency)                                    \
    X(noiseGate, noiseGateOn) X(noiseGate, noiseGateThreshold) X(noiseGate, noiseGateAttack)                           \
    X(noiseGate, noiseGateHold) X(noiseGate, noiseGateRelease) X(noiseGate, noiseGateRange)                            \
    X(noiseGate, noiseGateHysteresis)                                                                                  \
    X(hpf, hpfOn) X(hpf, hpfLowerOn) X(hpf, hpfHigherOn) X(hpf, hpfFrequency) X(hpf, hpfSlope)                         \
    X(eq, eqOn) X(eq, eqLowOn) X(eq, eqLowShelf) X(eq, eqLowGain) X(eq, eqLowQ) X(eq, eqMidOn) X(eq, eqMidBell)        \
    X(eq, eqMidGain) X(eq, eqMidQ) X(eq, eqHighOn) X(eq, eqHighBell) X(eq, eqHighGain) X(eq, eqHighQ)                  \
    X(zarnex, zarnexOn) X(zarnex, zarnexAGTune) X(zarnex, zarnexAGMix) X(zarnex, zarnexDWDrive)                        \
    X(zarnex, zarnexDWTune)                                                                                            \
    X(pan, channelPanOn) X(pan, channelPan) X(pan, channelPanL) X(pan, channelPanR)
// clang-format on

// The processing chain of one channel. Neither copied nor moved: pages and
// bridges keep references to its members.
template <bool Shared>
struct ChannelParameters
{
    static constexpr int size = 47;

    ChannelParameters(SyncMultiClient& client, int channel);
    ChannelParameters(const ChannelParameters&) = delete;
    ChannelParameters& operator=(const ChannelParameters&) = delete;

    Compressor<Shared> compressor;
    Deesser<Shared> deesser;
    NoiseGate<Shared> noiseGate;
    Hpf<Shared> hpf;
    Eq<Shared> eq;
    Zarnex<Shared> zarnex;
    Pan<Shared> pan;

    // Calls f with every member (a SyncProperty<bool>& or a parameter
    // property) in table order.
    template <typename F>
    void forEach(F&& f)
    {
#define MX_VISIT(group, member) f(group.member);
        MX_CHANNEL_PARAMETERS(MX_VISIT)
#undef MX_VISIT
    }

    // Calls f with the same member of two records, in table order.
    template <typename F>
    static void forEachPair(ChannelParameters& a, ChannelParameters& b, F&& f)
    {
#define MX_VISIT(group, member) f(a.group.member, b.group.member);
        MX_CHANNEL_PARAMETERS(MX_VISIT)
#undef MX_VISIT
    }
};

// One channel's echo on EFFECTS_PARAMETERS[index] (pages also give other
// paths). An index with no node in the console's tree (negative, past the
// last node, or a tree without the nodes) binds nothing: the record reads
// its defaults and writes nothing, rather than adding a node the console
// never had.
template <bool Shared>
struct Echo
{
    Echo(SyncMultiClient& client, std::vector<juce::Identifier> path, int index);
    Echo(const Echo&) = delete;
    Echo& operator=(const Echo&) = delete;

    const std::vector<juce::Identifier> path;
    const int index;
    const int node; // the index the properties use: index, or no node
    SyncProperty<bool> echoOn;
    FrequencyParameter echoLowCut;
    FrequencyParameter echoHighCut;
    LinearParameter echoDelay;
    LinearParameter echoMix;
    LinearParameter echoDecay;
};

// One channel's reverb, addressed as Echo is. reverbModel holds the room
// model k (0 to 4) as k / 5.
template <bool Shared>
struct Reverb
{
    Reverb(SyncMultiClient& client, std::vector<juce::Identifier> path, int index);
    Reverb(const Reverb&) = delete;
    Reverb& operator=(const Reverb&) = delete;

    static constexpr int roomModels = 5;

    const std::vector<juce::Identifier> path;
    const int index;
    const int node; // the index the properties use: index, or no node
    SyncProperty<bool> reverbOn;
    LinearParameter reverbMix;
    FrequencyParameter reverbLowCut;
    FrequencyParameter reverbHighCut;
    LinearParameter reverbModel;
};

// The pad effects beside reverb and echo, each addressed as Echo is.
// pitchShiftSemitones holds semitones (-12 to 12) as they stand, not a
// normalised value: its Get() is the shift (GetParameterValue maps it as if
// it were 0..1 and so reads the ends).
template <bool Shared>
struct PitchShift
{
    PitchShift(SyncMultiClient& client, std::vector<juce::Identifier> path, int index);
    PitchShift(const PitchShift&) = delete;
    PitchShift& operator=(const PitchShift&) = delete;

    const std::vector<juce::Identifier> path;
    const int index;
    const int node;
    SyncProperty<bool> pitchShiftOn;
    LinearParameter pitchShiftSemitones;
};

template <bool Shared>
struct Distortion
{
    Distortion(SyncMultiClient& client, std::vector<juce::Identifier> path, int index);
    Distortion(const Distortion&) = delete;
    Distortion& operator=(const Distortion&) = delete;

    const std::vector<juce::Identifier> path;
    const int index;
    const int node;
    SyncProperty<bool> distortionOn;
    LinearParameter distortionIntensity;
};

// robotMix holds the robot type k (0 to 2) as k / 3, hence its step.
template <bool Shared>
struct Robot
{
    Robot(SyncMultiClient& client, std::vector<juce::Identifier> path, int index);
    Robot(const Robot&) = delete;
    Robot& operator=(const Robot&) = delete;

    const std::vector<juce::Identifier> path;
    const int index;
    const int node;
    SyncProperty<bool> robotOn;
    LinearParameter robotMix;
    LinearParameter robotLevel;
};

template <bool Shared>
struct VoiceDisguise
{
    VoiceDisguise(SyncMultiClient& client, std::vector<juce::Identifier> path, int index);
    VoiceDisguise(const VoiceDisguise&) = delete;
    VoiceDisguise& operator=(const VoiceDisguise&) = delete;

    const std::vector<juce::Identifier> path;
    const int index;
    const int node;
    SyncProperty<bool> voiceDisguiseOn;
};

// The six voice effects of one pad: every member addresses the ordinal-th
// node of path (PADEFFECTS, EFFECTS_PARAMETERS), whose effectsIdx is the pad
// number. Built as SyncArray::Indexed builds its elements; neither copied
// nor moved, since editors keep references to its members.
template <bool Shared>
struct EffectsParameters
{
    EffectsParameters(SyncMultiClient& client, const std::vector<juce::Identifier>& path, int ordinal, int pad);
    EffectsParameters(const EffectsParameters&) = delete;
    EffectsParameters& operator=(const EffectsParameters&) = delete;

    Reverb<Shared> reverb;
    Echo<Shared> echo;
    PitchShift<Shared> pitchShift;
    Distortion<Shared> distortion;
    Robot<Shared> robot;
    VoiceDisguise<Shared> voiceDisguise;
    const std::vector<juce::Identifier> path;
    SyncProperty<int> effectsIdx; // defaults to the pad number
};

// The index a record of path uses for index: itself when the client's tree
// has that node, else no node. Before the first tree the index stays, so
// the full sync binds it.
int existingNodeIndex(const SyncMultiClient& client, const std::vector<juce::Identifier>& path, int index);

extern template struct Compressor<false>;
extern template struct Deesser<false>;
extern template struct NoiseGate<false>;
extern template struct Hpf<false>;
extern template struct Eq<false>;
extern template struct Zarnex<false>;
extern template struct Pan<false>;
extern template struct ChannelParameters<false>;
extern template struct Echo<false>;
extern template struct Reverb<false>;
extern template struct PitchShift<false>;
extern template struct Distortion<false>;
extern template struct Robot<false>;
extern template struct VoiceDisguise<false>;
extern template struct EffectsParameters<false>;

} // namespace MxSyncEffects

namespace MxSyncTypes {

// The master bus on MASTERCHANNEL: the levelling compressor and the output delay.
template <bool Shared>
struct MasterChannel
{
    explicit MasterChannel(SyncMultiClient& client);
    MasterChannel(const MasterChannel&) = delete;
    MasterChannel& operator=(const MasterChannel&) = delete;

    SyncProperty<bool> masterLevelonOn;
    MxSyncEffects::GainParameter masterLevelonThreshold;
    MxSyncEffects::AttackParameter masterLevelonAttack;
    MxSyncEffects::ReleaseParameter masterLevelonRelease;
    MxSyncEffects::GainParameter masterLevelonGain;
    SyncProperty<bool> masterDelayOn;
    MxSyncEffects::LinearParameter masterDelaySeconds;
};

extern template struct MasterChannel<false>;

} // namespace MxSyncTypes
