/*
 * Fills, resets and copies the records of an audio source, and holds the limits, defaults and
 * names they draw on. Resetting or copying a source starts with its base part and then covers its
 * own members, handing the wireless ones to the nested record. Properties are set one after
 * another, so a slot that runs midway can read a record that is part old and part new. Most
 * processing defaults come from one table through Describe, the rest from constants. Functions
 * that change existing records assert the message thread; the lookups do not.
 */
#include "lumara/model/LumaraAudioSource.h"

// Compiles the members of the source template for 14 sends here, including those nothing calls, so
// a mistake in one of them shows when this file is built.
template class AudioInputSource<14>;

void AudioMixSend::Assign(const AudioMixSend& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The link first: its reaction in the owning source sets this send's
    // level and mute, which the copy then overwrites with other's.
    link.set(other.link.get());
    // Suppose other has level 0.5 and the link's reaction has just put 0.8 here: this set brings
    // the level back to 0.5. Moved above the link, it would be undone by that reaction.
    level.set(other.level.get());
    mute.set(other.mute.get());
    disabled.set(other.disabled.get());
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::array<AudioChannelProcessing::ParameterDescription, AudioChannelProcessing::parameterCount>&
AudioChannelProcessing::ParameterDescriptions()
{
    // Rows are found by position alone: row n belongs to the parameter whose enum value is n.
    // Inserting or moving a row without the same change in the enum shifts the defaults of all
    // parameters in between, and nothing here would report it. In each row the third number, the
    // default, lies within the first two.
    static const std::array<ParameterDescription, parameterCount> table { {
        { -60.0f, 0.0f, -20.0f },        // compressor threshold
        { 1.5f, 4.5f, 2.0f },            // compressor ratio
        { 0.1f, 10.0f, 1.0f },           // compressor attack
        { 5.0f, 200.0f, 20.0f },         // compressor release
        { 0.0f, 9.0f, 2.0f },            // compressor gain
        { 20.0f, 200.0f, 100.0f },       // eq lowShelf
        { -12.0f, 12.0f, 0.0f },         // eq lowGain
        { 0.1f, 10.0f, 0.3f },           // eq lowQ
        { 200.0f, 2000.0f, 400.0f },     // eq midBell
        { -12.0f, 12.0f, 0.0f },         // eq midGain
        { 0.1f, 10.0f, 0.5f },           // eq midQ
        { 2000.0f, 12000.0f, 10000.0f }, // eq highBell
        { -12.0f, 12.0f, 0.0f },         // eq highGain
        { 0.1f, 10.0f, 0.3f },           // eq highQ
        { 20.0f, 200.0f, 70.0f },        // hpf frequency
        { 6.0f, 24.0f, 12.0f },          // hpf slope
        { -60.0f, 0.0f, -45.0f },        // gate threshold
        { 0.1f, 1000.0f, 30.0f },        // gate attack
        { 50.0f, 2000.0f, 200.0f },      // gate release
        { -60.0f, 0.0f, -20.0f },        // de-esser threshold
        { 1.0f, 10.0f, 3.0f },           // de-esser ratio
        { 0.1f, 10.0f, 0.7f },           // de-esser attack
        { 50.0f, 2000.0f, 210.0f },      // de-esser release
        { 0.0f, 9.0f, 0.0f },            // de-esser gain
        { 1000.0f, 8000.0f, 5000.0f },   // de-esser frequency
        { 600.0f, 5000.0f, 3500.0f },    // exciter aGTune
        { 0.0f, 100.0f, 55.0f },         // exciter aGMix
        { 0.0f, 100.0f, 55.0f },         // exciter dWDrive
        { 60.0f, 312.0f, 90.0f },        // exciter dWTune
        { 0.0f, 100.0f, 50.0f },         // pan
        { 0.0f, 100.0f, 0.0f },          // panL
        { 0.0f, 100.0f, 100.0f },        // panR
    } };
    return table;
}

// Gives all zeros for a value outside the enum instead of reading past the table. The fallback is
// static because a reference to it is returned. A caller can't tell it from a real entry except by
// its zero limits.
const AudioChannelProcessing::ParameterDescription& AudioChannelProcessing::Describe(Parameter p)
{
    static const ParameterDescription none { 0.0f, 0.0f, 0.0f };
    // Going through int lets one test catch negative values as well as parameterCount itself,
    // which is already one too many.
    const auto i = static_cast<int>(p);
    if (i < 0 || i >= static_cast<int>(parameterCount))
        return none;
    return ParameterDescriptions()[static_cast<std::size_t>(i)];
}

namespace {

using P = AudioChannelProcessing::Parameter;

// A parameter outside the table yields 0 through Describe's fallback.
float defaultOf(P p)
{
    return AudioChannelProcessing::Describe(p).defaultValue;
}

// The gate's hold, range and hysteresis have no description.
constexpr float gateHold = 50.0f;
constexpr float gateRange = 9.0f;
// The gate range has two starting points: a newly built record gets 9, and ResetBlockDefaults sets
// 91.
constexpr float gateResetRange = 91.0f;
constexpr float gateHysteresis = 0.2f;

} // namespace

AudioChannelProcessing::AudioChannelProcessing()
{
    // Nothing is connected yet, so these sets notify no one.
    dsp.macroGroup = 1;

    // Only amounts are set from here on. The on switches and the filter's two options keep
    // whatever their records start with, unlike in ResetBlockDefaults, which sets the switches
    // too.
    eq.lowShelf.set(defaultOf(P::eqLowShelf));
    eq.lowGain.set(defaultOf(P::eqLowGain));
    eq.lowQ.set(defaultOf(P::eqLowQ));
    eq.midBell.set(defaultOf(P::eqMidBell));
    eq.midGain.set(defaultOf(P::eqMidGain));
    eq.midQ.set(defaultOf(P::eqMidQ));
    eq.highBell.set(defaultOf(P::eqHighBell));
    eq.highGain.set(defaultOf(P::eqHighGain));
    eq.highQ.set(defaultOf(P::eqHighQ));

    hpf.frequency.set(defaultOf(P::hpfFrequency));
    hpf.slope.set(defaultOf(P::hpfSlope));

    noiseGate.threshold.set(defaultOf(P::noiseGateThreshold));
    noiseGate.attack.set(defaultOf(P::noiseGateAttack));
    noiseGate.hold.set(gateHold);
    noiseGate.release.set(defaultOf(P::noiseGateRelease));
    noiseGate.range.set(gateRange);
    noiseGate.hysteresis.set(gateHysteresis);

    compressor.threshold.set(defaultOf(P::compressorThreshold));
    compressor.ratio.set(defaultOf(P::compressorRatio));
    compressor.attack.set(defaultOf(P::compressorAttack));
    compressor.release.set(defaultOf(P::compressorRelease));
    compressor.gain.set(defaultOf(P::compressorGain));

    deesser.threshold.set(defaultOf(P::deesserThreshold));
    deesser.ratio.set(defaultOf(P::deesserRatio));
    deesser.attack.set(defaultOf(P::deesserAttack));
    deesser.release.set(defaultOf(P::deesserRelease));
    deesser.gain.set(defaultOf(P::deesserGain));
    deesser.frequency.set(defaultOf(P::deesserFrequency));

    exciter.aGTune.set(defaultOf(P::exciterAGTune));
    exciter.aGMix.set(defaultOf(P::exciterAGMix));
    exciter.dWDrive.set(defaultOf(P::exciterDWDrive));
    exciter.dWTune.set(defaultOf(P::exciterDWTune));

    panning.pan.set(defaultOf(P::panningPan));
    panning.panL.set(defaultOf(P::panningPanL));
    panning.panR.set(defaultOf(P::panningPanR));
}

// Resets seven of the eight blocks; dsp is left as it is. It switches the equaliser with its three
// bands, the gate, the compressor, the de-esser and the exciter on, and the high-pass filter and
// the panning off.
void AudioChannelProcessing::ResetBlockDefaults()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    eq.on.set(true);
    eq.lowGain.set(defaultOf(P::eqLowGain));
    eq.midGain.set(defaultOf(P::eqMidGain));
    eq.highGain.set(defaultOf(P::eqHighGain));
    eq.lowShelf.set(defaultOf(P::eqLowShelf));
    eq.midBell.set(defaultOf(P::eqMidBell));
    eq.highBell.set(defaultOf(P::eqHighBell));
    eq.lowQ.set(defaultOf(P::eqLowQ));
    eq.midQ.set(defaultOf(P::eqMidQ));
    eq.highQ.set(defaultOf(P::eqHighQ));
    eq.lowOn.set(true);
    eq.midOn.set(true);
    eq.highOn.set(true);

    // The filter's option1 and option2 are not part of this reset and keep their values.
    hpf.on.set(false);
    hpf.frequency.set(defaultOf(P::hpfFrequency));
    hpf.slope.set(defaultOf(P::hpfSlope));

    noiseGate.on.set(true);
    noiseGate.threshold.set(defaultOf(P::noiseGateThreshold));
    // Hold and hysteresis are not set along with the range, so the gate keeps the values it had
    // for those two.
    noiseGate.range.set(gateResetRange);
    noiseGate.attack.set(defaultOf(P::noiseGateAttack));
    noiseGate.release.set(defaultOf(P::noiseGateRelease));

    compressor.on.set(true);
    compressor.threshold.set(defaultOf(P::compressorThreshold));
    compressor.ratio.set(defaultOf(P::compressorRatio));
    compressor.attack.set(defaultOf(P::compressorAttack));
    compressor.release.set(defaultOf(P::compressorRelease));
    compressor.gain.set(defaultOf(P::compressorGain));

    deesser.on.set(true);
    deesser.threshold.set(defaultOf(P::deesserThreshold));
    deesser.ratio.set(defaultOf(P::deesserRatio));
    deesser.attack.set(defaultOf(P::deesserAttack));
    deesser.release.set(defaultOf(P::deesserRelease));
    deesser.frequency.set(defaultOf(P::deesserFrequency));
    deesser.gain.set(defaultOf(P::deesserGain));

    exciter.on.set(true);
    exciter.aGMix.set(defaultOf(P::exciterAGMix));
    exciter.aGTune.set(defaultOf(P::exciterAGTune));
    exciter.dWDrive.set(defaultOf(P::exciterDWDrive));
    exciter.dWTune.set(defaultOf(P::exciterDWTune));

    panning.on.set(false);
    panning.pan.set(defaultOf(P::panningPan));
    panning.panL.set(defaultOf(P::panningPanL));
    panning.panR.set(defaultOf(P::panningPanR));
}

namespace {

// Copies the listed members in the order given, as a comma fold runs from left to right. A member
// left out of the list is silently not copied, so a new property must be added to the calls below.
// The pointers must name R's own members: one to an inherited member has the base's type, and the
// deduction of R fails.
template <typename R, typename... Members>
void assignMembers(R& to, const R& from, Members R::*... members)
{
    ((to.*members).set((from.*members).get()), ...);
}

} // namespace

void AudioChannelProcessing::Assign(const AudioChannelProcessing& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    using D = DepthSparklePunchInfo;
    // Copied before the block's properties, so a slot run by one of the sets that follow already
    // finds the new group.
    dsp.macroGroup = other.dsp.macroGroup;
    assignMembers(dsp, other.dsp, &D::depth, &D::sparkle, &D::punch, &D::advanced, &D::processing);
    assignMembers(eq, other.eq, &EQInfo::on, &EQInfo::lowOn, &EQInfo::lowShelf, &EQInfo::lowGain, &EQInfo::lowQ,
                  &EQInfo::midOn, &EQInfo::midBell, &EQInfo::midGain, &EQInfo::midQ, &EQInfo::highOn, &EQInfo::highBell,
                  &EQInfo::highGain, &EQInfo::highQ);
    // The options are copied although they have no leaf in the mixer's tables, so this copy holds
    // more than the console is told.
    assignMembers(hpf, other.hpf, &HPFInfo::on, &HPFInfo::option1, &HPFInfo::option2, &HPFInfo::frequency,
                  &HPFInfo::slope);
    assignMembers(noiseGate, other.noiseGate, &NoiseGateInfo::on, &NoiseGateInfo::threshold, &NoiseGateInfo::attack,
                  &NoiseGateInfo::hold, &NoiseGateInfo::release, &NoiseGateInfo::range, &NoiseGateInfo::hysteresis);
    assignMembers(compressor, other.compressor, &LevelonInfo::on, &LevelonInfo::threshold, &LevelonInfo::ratio,
                  &LevelonInfo::attack, &LevelonInfo::release, &LevelonInfo::gain);
    assignMembers(deesser, other.deesser, &DeesserInfo::on, &DeesserInfo::threshold, &DeesserInfo::ratio,
                  &DeesserInfo::attack, &DeesserInfo::release, &DeesserInfo::gain, &DeesserInfo::frequency);
    assignMembers(exciter, other.exciter, &ExciterInfo::on, &ExciterInfo::aGTune, &ExciterInfo::aGMix,
                  &ExciterInfo::dWDrive, &ExciterInfo::dWTune);
    assignMembers(panning, other.panning, &PanningInfo::on, &PanningInfo::pan, &PanningInfo::panL, &PanningInfo::panR);
}

// A reset record is not all zeros: type goes to 7 and levelmate to 2, while the other members
// become 0 or false.
void LumaraAudioRecords::AudioSource::Wireless::Reset()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    state.set(WirelessDeviceTypes::PairingState(0));
    type.set(WirelessMicrophoneType(7));
    connected.set(false);
    signalQuality.set(0);
    batteryLevel.set(0);
    charging.set(false);
    record.set(false);
    remoteMute.set(false);
    levelmate.set(WirelessDeviceTypes::LevelmateMode(2));
    pad.set(false);
}

void LumaraAudioRecords::AudioSource::Wireless::Assign(const Wireless& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    assignMembers(*this, other, &Wireless::state, &Wireless::type, &Wireless::connected, &Wireless::signalQuality,
                  &Wireless::batteryLevel, &Wireless::charging, &Wireless::record, &Wireless::remoteMute,
                  &Wireless::levelmate, &Wireless::pad);
}

// The base constructor takes only the base part of o, so the members that follow can still be
// moved out of it one by one. A new member needs its own entry here, otherwise it starts with its
// default value.
LumaraAudioRecords::AudioSource::AudioSource(AudioSource&& o)
    : AudioInputSource(std::move(o)),
      index(std::move(o.index)),
      wireless(std::move(o.wireless)),
      usbPid(std::move(o.usbPid)),
      usbUpdateRequired(std::move(o.usbUpdateRequired)),
      usbHpf(std::move(o.usbHpf)),
      usbHfBoost(std::move(o.usbHfBoost)),
      usbPad(std::move(o.usbPad)),
      txrfid(std::move(o.txrfid))
{
}

// The index is not set here, so a source keeps its place after a reset. The wireless and USB
// members are cleared for every source, including those that have no such leaves on the wire.
void LumaraAudioRecords::AudioSource::Reset()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    AudioInputSource::Reset();
    wireless.Reset();
    usbPid.set(0);
    usbUpdateRequired.set(false);
    usbHpf.set(HighPassFiltrable(0));
    usbHfBoost.set(false);
    usbPad.set(false);
    txrfid.set({});
}

void LumaraAudioRecords::AudioSource::Assign(const AudioSource& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    AudioInputSource::Assign(other);
    // Unlike a reset, a copy takes over the index too: assigning source 3 to the record in slot 5
    // leaves index 3's value there.
    index.set(other.index.get());
    wireless.Assign(other.wireless);
    usbPid.set(other.usbPid.get());
    usbUpdateRequired.set(other.usbUpdateRequired.get());
    usbHpf.set(other.usbHpf.get());
    usbHfBoost.set(other.usbHfBoost.get());
    usbPad.set(other.usbPad.get());
    txrfid.set(other.txrfid.get());
}

// Slots count from 0 and the array position is the slot: 3 gives "WIRELESS 1", 23 gives "USB 4"
// and 32, the last, "NETWORK 4". Any other slot gives an empty string.
const std::string& LumaraAudioRecords::DefaultAudioSourceName(int slot)
{
    // The order must agree with the source ranges of the mixer, where 3 and 4 are the wireless
    // inputs and 23 to 28 the USB-host ones. One name too few would still compile and leave the
    // last slot's name empty.
    static const std::array<std::string, audioSourceCount> names {
        "COMBO 1",    "COMBO 2",    "COMBO 1 + 2", "WIRELESS 1", "WIRELESS 2", "VIDEO CLIPS", "SOUNDS",
        "HDMI 1 - L", "HDMI 1 - R", "HDMI 1",      "HDMI 2 - L", "HDMI 2 - R", "HDMI 2",      "HDMI 3 - L",
        "HDMI 3 - R", "HDMI 3",     "HDMI 4 - L",  "HDMI 4 - R", "HDMI 4",     "BLUETOOTH",   "USB 1",
        "USB 1 CHAT", "USB 2",      "USB 4",       "USB 5",      "USB 4 - L",  "USB 4 - R",   "USB 5 - L",
        "USB 5 - R",  "NETWORK 1",  "NETWORK 2",   "NETWORK 3",  "NETWORK 4",
    };
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    if (slot < 0 || slot >= audioSourceCount)
        return none;
    return names[static_cast<std::size_t>(slot)];
}

// Slot numbers outside 0 to 32 are ignored without a notice.
void LumaraAudioRecords::SetAudioSourceName(std::array<AudioSource, audioSourceCount>& sources, int slot,
                                            const std::string& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (slot < 0 || slot >= audioSourceCount)
        return;
    // An empty text restores the default, so slot 5 with "" becomes "VIDEO CLIPS". The name is set
    // through its property, which lets the mixer's name bridge pick up the change like any other.
    sources[static_cast<std::size_t>(slot)].name.set(text.empty() ? DefaultAudioSourceName(slot) : text);
}
