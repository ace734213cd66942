/*
 * Checks the audio source record: its defaults, the ranges of its processing parameters, its
 * resets, the links between mixes, moves, copies, record chaining and default names. Table
 * functions and expect helpers hold the expected state once, and tests call them on fresh, reset,
 * moved or assigned sources. A filling helper and its matching check carry distinctive values
 * through a move or an assign. A recorder connects to change signals and logs names, so tests can
 * check which properties notified and in what order. It must be connected after the setup steps,
 * or their notifications land in the log too.
 */
#include "lumara/model/LumaraAudioSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace lumara_audio_source_tests {

namespace {

using Source = LumaraAudioRecords::AudioSource;
using Processing = AudioChannelProcessing;
using Log = std::vector<std::string>;

// Records each change of the watched properties by name, in the order the
// changes arrive.
struct Watch
{
    // Declared before the connections, so it is destroyed after them: members go in reverse order,
    // and each callback is disconnected before the log it writes to is gone.
    Log log;
    // Scoped connections end when they are destroyed, so they have to be kept here for as long as
    // the watch should listen.
    std::vector<sigslot::scoped_connection> connections;

    // Accepts a property of any value type, but only one whose signal uses the null mutex.
    template <typename T>
    void on(BasicProperty<sigslot::detail::null_mutex, T>& p, const std::string& name)
    {
        // The callback captures this Watch by address, so a Watch must stay where it is once
        // something is connected. The name is captured by value, which lets callers pass a
        // temporary string such as "mute " plus an index. The new value is ignored: the log tells
        // that a change was signalled, not what it was.
        connections.emplace_back(p.changed.connect([this, name](const T&) { log.push_back(name); }));
    }
};

// Connects the block properties under the names the expected logs use. The plain field
// dsp.macroGroup has no signal to watch, and hpf.option1 and hpf.option2 are not connected, so a
// change to those three would leave the log empty.
void watchProcessing(Watch& w, Processing& c)
{
    w.on(c.dsp.depth, "dsp.depth");
    w.on(c.dsp.sparkle, "dsp.sparkle");
    w.on(c.dsp.punch, "dsp.punch");
    w.on(c.dsp.advanced, "dsp.advanced");
    // Logged as "dsp.enabled", the name that switches() gives the same property.
    w.on(c.dsp.processing, "dsp.enabled");
    w.on(c.eq.on, "eq.on");
    w.on(c.eq.lowOn, "eq.lowOn");
    w.on(c.eq.lowShelf, "eq.lowShelf");
    w.on(c.eq.lowGain, "eq.lowGain");
    w.on(c.eq.lowQ, "eq.lowQ");
    w.on(c.eq.midOn, "eq.midOn");
    w.on(c.eq.midBell, "eq.midBell");
    w.on(c.eq.midGain, "eq.midGain");
    w.on(c.eq.midQ, "eq.midQ");
    w.on(c.eq.highOn, "eq.highOn");
    w.on(c.eq.highBell, "eq.highBell");
    w.on(c.eq.highGain, "eq.highGain");
    w.on(c.eq.highQ, "eq.highQ");
    w.on(c.hpf.on, "hpf.on");
    w.on(c.hpf.frequency, "hpf.frequency");
    w.on(c.hpf.slope, "hpf.slope");
    w.on(c.noiseGate.on, "noiseGate.on");
    w.on(c.noiseGate.threshold, "noiseGate.threshold");
    w.on(c.noiseGate.attack, "noiseGate.attack");
    w.on(c.noiseGate.hold, "noiseGate.hold");
    w.on(c.noiseGate.release, "noiseGate.release");
    w.on(c.noiseGate.range, "noiseGate.range");
    w.on(c.noiseGate.hysteresis, "noiseGate.hysteresis");
    w.on(c.compressor.on, "compressor.on");
    w.on(c.compressor.threshold, "compressor.threshold");
    w.on(c.compressor.ratio, "compressor.ratio");
    w.on(c.compressor.attack, "compressor.attack");
    w.on(c.compressor.release, "compressor.release");
    w.on(c.compressor.gain, "compressor.gain");
    w.on(c.deesser.on, "deesser.on");
    w.on(c.deesser.threshold, "deesser.threshold");
    w.on(c.deesser.ratio, "deesser.ratio");
    w.on(c.deesser.attack, "deesser.attack");
    w.on(c.deesser.release, "deesser.release");
    w.on(c.deesser.gain, "deesser.gain");
    w.on(c.deesser.frequency, "deesser.frequency");
    w.on(c.exciter.on, "exciter.on");
    w.on(c.exciter.aGTune, "exciter.aGTune");
    w.on(c.exciter.aGMix, "exciter.aGMix");
    w.on(c.exciter.dWDrive, "exciter.dWDrive");
    w.on(c.exciter.dWTune, "exciter.dWTune");
    w.on(c.panning.on, "panning.on");
    w.on(c.panning.pan, "panning.pan");
    w.on(c.panning.panL, "panning.panL");
    w.on(c.panning.panR, "panning.panR");
}

// One float property with its expected value. The getter is a plain function pointer, so the
// lambdas in the table must stay without captures to convert to it.
struct FloatRow
{
    // Labels a failed check, and is also compared as text in the reset test to pick out the gate
    // rows, so renaming a row there needs the same change in that test.
    const char* name;
    float (*get)(const Processing&);
    float want;
};

// The construction defaults as the processing record lists them.
const std::vector<FloatRow>& constructionFloats()
{
    // Built on the first call and shared afterwards, so returning a reference is valid for the
    // rest of the run. The values are compared exactly, which works while a default is the same
    // float literal: 0.3f matches 0.3f, but a result computed another way could differ in its last
    // bit.
    static const std::vector<FloatRow> rows {
        { "eq.lowShelf", [](const Processing& c) { return c.eq.lowShelf.get(); }, 100.0f },
        { "eq.lowGain", [](const Processing& c) { return c.eq.lowGain.get(); }, 0.0f },
        { "eq.lowQ", [](const Processing& c) { return c.eq.lowQ.get(); }, 0.3f },
        { "eq.midBell", [](const Processing& c) { return c.eq.midBell.get(); }, 400.0f },
        { "eq.midGain", [](const Processing& c) { return c.eq.midGain.get(); }, 0.0f },
        { "eq.midQ", [](const Processing& c) { return c.eq.midQ.get(); }, 0.5f },
        { "eq.highBell", [](const Processing& c) { return c.eq.highBell.get(); }, 10000.0f },
        { "eq.highGain", [](const Processing& c) { return c.eq.highGain.get(); }, 0.0f },
        { "eq.highQ", [](const Processing& c) { return c.eq.highQ.get(); }, 0.3f },
        { "hpf.frequency", [](const Processing& c) { return c.hpf.frequency.get(); }, 70.0f },
        { "hpf.slope", [](const Processing& c) { return c.hpf.slope.get(); }, 12.0f },
        { "noiseGate.threshold", [](const Processing& c) { return c.noiseGate.threshold.get(); }, -45.0f },
        { "noiseGate.attack", [](const Processing& c) { return c.noiseGate.attack.get(); }, 30.0f },
        { "noiseGate.hold", [](const Processing& c) { return c.noiseGate.hold.get(); }, 50.0f },
        { "noiseGate.release", [](const Processing& c) { return c.noiseGate.release.get(); }, 200.0f },
        { "noiseGate.range", [](const Processing& c) { return c.noiseGate.range.get(); }, 9.0f },
        { "noiseGate.hysteresis", [](const Processing& c) { return c.noiseGate.hysteresis.get(); }, 0.2f },
        { "compressor.threshold", [](const Processing& c) { return c.compressor.threshold.get(); }, -20.0f },
        { "compressor.ratio", [](const Processing& c) { return c.compressor.ratio.get(); }, 2.0f },
        { "compressor.attack", [](const Processing& c) { return c.compressor.attack.get(); }, 1.0f },
        { "compressor.release", [](const Processing& c) { return c.compressor.release.get(); }, 20.0f },
        { "compressor.gain", [](const Processing& c) { return c.compressor.gain.get(); }, 2.0f },
        { "deesser.threshold", [](const Processing& c) { return c.deesser.threshold.get(); }, -20.0f },
        { "deesser.ratio", [](const Processing& c) { return c.deesser.ratio.get(); }, 3.0f },
        { "deesser.attack", [](const Processing& c) { return c.deesser.attack.get(); }, 0.7f },
        { "deesser.release", [](const Processing& c) { return c.deesser.release.get(); }, 210.0f },
        { "deesser.gain", [](const Processing& c) { return c.deesser.gain.get(); }, 0.0f },
        { "deesser.frequency", [](const Processing& c) { return c.deesser.frequency.get(); }, 5000.0f },
        { "exciter.aGTune", [](const Processing& c) { return c.exciter.aGTune.get(); }, 3500.0f },
        { "exciter.aGMix", [](const Processing& c) { return c.exciter.aGMix.get(); }, 55.0f },
        { "exciter.dWDrive", [](const Processing& c) { return c.exciter.dWDrive.get(); }, 55.0f },
        { "exciter.dWTune", [](const Processing& c) { return c.exciter.dWTune.get(); }, 90.0f },
        { "panning.pan", [](const Processing& c) { return c.panning.pan.get(); }, 50.0f },
        { "panning.panL", [](const Processing& c) { return c.panning.panL.get(); }, 0.0f },
        { "panning.panR", [](const Processing& c) { return c.panning.panR.get(); }, 100.0f },
    };
    return rows;
}

// One on/off property. No expected value is kept, because the users of this table expect false
// from each row.
struct SwitchRow
{
    const char* name;
    bool (*get)(const Processing&);
};

const std::vector<SwitchRow>& switches()
{
    static const std::vector<SwitchRow> rows {
        { "dsp.advanced", [](const Processing& c) { return c.dsp.advanced.get(); } },
        { "dsp.enabled", [](const Processing& c) { return c.dsp.processing.get(); } },
        { "eq.on", [](const Processing& c) { return c.eq.on.get(); } },
        { "eq.lowOn", [](const Processing& c) { return c.eq.lowOn.get(); } },
        { "eq.midOn", [](const Processing& c) { return c.eq.midOn.get(); } },
        { "eq.highOn", [](const Processing& c) { return c.eq.highOn.get(); } },
        { "hpf.on", [](const Processing& c) { return c.hpf.on.get(); } },
        { "noiseGate.on", [](const Processing& c) { return c.noiseGate.on.get(); } },
        { "compressor.on", [](const Processing& c) { return c.compressor.on.get(); } },
        { "deesser.on", [](const Processing& c) { return c.deesser.on.get(); } },
        { "exciter.on", [](const Processing& c) { return c.exciter.on.get(); } },
        { "panning.on", [](const Processing& c) { return c.panning.on.get(); } },
    };
    return rows;
}

// Describes a record straight after construction. It does not fit a record after
// ResetBlockDefaults, which switches several blocks on and moves the gate range from 9 to 91.
void expectConstructionDefaults(const Processing& c)
{
    EXPECT_EQ(c.dsp.macroGroup, 1); // the record's archive version
    EXPECT_EQ(c.dsp.depth.get(), 0);
    EXPECT_EQ(c.dsp.sparkle.get(), 0);
    EXPECT_EQ(c.dsp.punch.get(), 0);
    for (const auto& row : switches())
        EXPECT_FALSE(row.get(c)) << row.name;
    for (const auto& row : constructionFloats())
        EXPECT_EQ(row.get(c), row.want) << row.name;
}

// Mix 0, then every other mix, as a fresh source holds them.
void expectFreshMixes(const Source& s)
{
    // A fatal assertion leaves only this helper, not the test that called it, and it requires the
    // helper to return void. Stopping here keeps a wrong mix count from being followed by
    // misleading checks per mix.
    ASSERT_EQ(s.mixes.size(), 14u);
    for (std::size_t i = 0; i < s.mixes.size(); ++i)
    {
        EXPECT_EQ(s.mixes[i].level.get(), 0.0f) << "mix " << i;
        EXPECT_FALSE(s.mixes[i].mute.get()) << "mix " << i;
        EXPECT_FALSE(s.mixes[i].disabled.get()) << "mix " << i;
        // Mixes start out linked, which is why the link tests can mute mix 0 and expect the others
        // to follow without linking them first.
        EXPECT_TRUE(s.mixes[i].link.get()) << "mix " << i;
    }
}

// Used both for a fresh source and after Reset, so the two have to agree on these members.
// Enumerations are compared through their numbers, which pins the stored value whatever the
// enumerators are called. Two of the defaults are not zero: type is 7 and levelmate is 2.
void expectFreshWirelessAndUsb(const Source& s)
{
    EXPECT_EQ(s.wireless.state.get(), WirelessDeviceTypes::PairingState(0));
    EXPECT_EQ(s.wireless.type.get(), WirelessMicrophoneType(7));
    EXPECT_FALSE(s.wireless.connected.get());
    EXPECT_EQ(s.wireless.signalQuality.get(), 0);
    EXPECT_EQ(s.wireless.batteryLevel.get(), 0);
    EXPECT_FALSE(s.wireless.charging.get());
    EXPECT_FALSE(s.wireless.record.get());
    EXPECT_FALSE(s.wireless.remoteMute.get());
    EXPECT_EQ(s.wireless.levelmate.get(), WirelessDeviceTypes::LevelmateMode(2));
    EXPECT_FALSE(s.wireless.pad.get());
    EXPECT_EQ(s.usbPid.get(), 0);
    EXPECT_FALSE(s.usbUpdateRequired.get());
    EXPECT_EQ(s.usbHpf.get(), HighPassFiltrable(0));
    EXPECT_FALSE(s.usbHfBoost.get());
    EXPECT_FALSE(s.usbPad.get());
    EXPECT_EQ(s.txrfid.get(), "");
}

// Gives every member of a source a value other than its default.
void fillSource(Source& s)
{
    s.version = 1;
    s.enabled.set(true);
    s.position.set(4);
    s.name.set("Host mic");
    s.level.set(-12);
    s.listen.set(true);
    s.type.set(InputComboType(12345)); // no enumerator: kept as it is
    s.p48.set(true);
    s.sceneMuteMs.set(250u);
    s.sceneMute.set(true);
    s.mixes[0].level.set(0.5f);
    // The unlink comes before the other edits of mix 2, because unlinking copies the disabled
    // state into the mute.
    s.mixes[2].link.set(false);
    s.mixes[2].level.set(0.25f);
    s.mixes[2].disabled.set(true);
    // Written last, so that mix 2 ends unlinked, disabled and yet not muted. A copy that worked
    // the mute out again from the disabled state would give true and fail in expectFilled.
    s.mixes[2].mute.set(false);
    s.channelProcessing.dsp.macroGroup = 0;
    s.channelProcessing.dsp.depth.set(7);
    s.channelProcessing.eq.lowGain.set(20.0f);
    s.channelProcessing.noiseGate.hold.set(400.0f);
    s.channelProcessing.exciter.dWTune.set(120.0f);
    s.channelProcessing.panning.on.set(true);
    s.index.set(3);
    s.wireless.type.set(WirelessMicrophoneType(99));
    s.wireless.batteryLevel.set(80);
    s.wireless.levelmate.set(WirelessDeviceTypes::LevelmateMode(0));
    s.usbPid.set(0x1234);
    s.usbHpf.set(HighPassFiltrable(9));
    s.txrfid.set("TX-00A1");
}

// The counterpart of fillSource: a value changed there has to be changed here as well. Members
// that fillSource leaves alone, such as the signal quality, are not checked.
void expectFilled(const Source& s)
{
    EXPECT_EQ(s.version, 1);
    EXPECT_TRUE(s.enabled.get());
    EXPECT_EQ(s.position.get(), 4);
    EXPECT_EQ(s.name.get(), "Host mic");
    EXPECT_EQ(s.level.get(), -12);
    EXPECT_TRUE(s.listen.get());
    EXPECT_EQ(s.type.get(), InputComboType(12345));
    EXPECT_TRUE(s.p48.get());
    EXPECT_EQ(s.sceneMuteMs.get(), 250u);
    EXPECT_TRUE(s.sceneMute.get());
    EXPECT_EQ(s.mixes[0].level.get(), 0.5f);
    EXPECT_FALSE(s.mixes[2].link.get());
    EXPECT_EQ(s.mixes[2].level.get(), 0.25f);
    EXPECT_TRUE(s.mixes[2].disabled.get());
    EXPECT_FALSE(s.mixes[2].mute.get());
    EXPECT_EQ(s.channelProcessing.dsp.macroGroup, 0);
    EXPECT_EQ(s.channelProcessing.dsp.depth.get(), 7);
    EXPECT_EQ(s.channelProcessing.eq.lowGain.get(), 20.0f);
    EXPECT_EQ(s.channelProcessing.noiseGate.hold.get(), 400.0f);
    EXPECT_EQ(s.channelProcessing.exciter.dWTune.get(), 120.0f);
    EXPECT_TRUE(s.channelProcessing.panning.on.get());
    EXPECT_EQ(s.index.get(), 3);
    EXPECT_EQ(s.wireless.type.get(), WirelessMicrophoneType(99));
    EXPECT_EQ(s.wireless.batteryLevel.get(), 80);
    EXPECT_EQ(s.wireless.levelmate.get(), WirelessDeviceTypes::LevelmateMode(0));
    EXPECT_EQ(s.usbPid.get(), 0x1234);
    EXPECT_EQ(s.usbHpf.get(), HighPassFiltrable(9));
    EXPECT_EQ(s.txrfid.get(), "TX-00A1");
}

// The stream mix's mute reaches the linked sends, an unlinked send takes
// its own disabled state, and relinking takes the stream mix's level.
void expectMixLinksReact(Source& s)
{
    // Mix 0 must be unmuted on entry, because setting a mute to the value it already has triggers
    // no reaction. A source from fillSource meets this, as its mix 0 mute is left at false. The
    // steps change mixes 0, 5 and 6, so value checks belong before this call.
    s.mixes[0].level.set(0.6f);
    s.mixes[5].link.set(true);
    s.mixes[6].link.set(false);
    s.mixes[6].mute.set(false);
    s.mixes[0].mute.set(true);
    EXPECT_TRUE(s.mixes[5].mute.get());
    EXPECT_FALSE(s.mixes[6].mute.get());

    s.mixes[6].disabled.set(true);
    // Mix 5 is already muted by the stream mix. Unlinking copies the disabled state into the mute,
    // so disabled has to be true beforehand for the mute to stay on.
    s.mixes[5].disabled.set(true);
    s.mixes[5].link.set(false);
    EXPECT_TRUE(s.mixes[5].mute.get());
    s.mixes[5].level.set(0.1f);
    // Mix 5 is unlinked at this point and keeps its mute of true. When it reads false at the end,
    // the relink must have brought that over, together with the level going from 0.1 to 0.6.
    s.mixes[0].mute.set(false);
    s.mixes[5].link.set(true);
    EXPECT_EQ(s.mixes[5].level.get(), 0.6f);
    EXPECT_FALSE(s.mixes[5].mute.get());
}

// --- defaults ---

TEST(AudioSourceDefaults, FreshSourceHoldsTheListedDefaults)
{
    const Source s;
    EXPECT_EQ(s.version, 2);
    EXPECT_FALSE(s.enabled.get());
    // Minus one, not zero, is the position of a fresh source, and the type below starts at minus
    // one as well. A zero-filled source would therefore not count as fresh.
    EXPECT_EQ(s.position.get(), -1);
    EXPECT_EQ(s.name.get(), "");
    EXPECT_EQ(s.level.get(), 0);
    EXPECT_FALSE(s.listen.get());
    EXPECT_EQ(s.type.get(), InputComboType(-1));
    EXPECT_FALSE(s.p48.get());
    EXPECT_EQ(s.sceneMuteMs.get(), 0u);
    EXPECT_FALSE(s.sceneMute.get());
    EXPECT_EQ(s.index.get(), 0);
    expectFreshMixes(s);
    expectFreshWirelessAndUsb(s);
    expectConstructionDefaults(s.channelProcessing);
}

TEST(AudioSourceDefaults, EveryOneOfThirtyThreeSourcesStartsAlike)
{
    // The array lives on the heap, which keeps 33 complete sources, each with 14 mixes and their
    // signals, off the test's stack.
    const auto sources = std::make_unique<std::array<Source, LumaraAudioRecords::audioSourceCount>>();
    for (const Source& s : *sources)
    {
        EXPECT_EQ(s.position.get(), -1);
        EXPECT_EQ(s.type.get(), InputComboType(-1));
        EXPECT_EQ(s.channelProcessing.noiseGate.range.get(), 9.0f);
        expectFreshMixes(s);
    }
}

TEST(ChannelProcessingDefaults, FreshRecordHasEverySwitchOffAndTheListedValues)
{
    const Processing c;
    expectConstructionDefaults(c);
    // These two are not rows of switches(), so the shared helper does not cover them.
    EXPECT_FALSE(c.hpf.option1.get());
    EXPECT_FALSE(c.hpf.option2.get());
}

TEST(ChannelProcessingDefaults, SharedRecordsKeepTheirZeroDefaultsOutsideTheAudioSource)
{
    // The shared types start at zero on their own, while the same fields inside a processing
    // record start at 9, 0.2, 3500 and 100. The record has to supply those values itself; moving
    // them into the shared types would change each other user of the types and fail here.
    const NoiseGateInfo gate;
    const ExciterInfo exciter;
    const EQInfo eq;
    EXPECT_EQ(gate.range.get(), 0.0f);
    EXPECT_EQ(gate.hysteresis.get(), 0.0f);
    EXPECT_EQ(exciter.aGTune.get(), 0.0f);
    EXPECT_EQ(eq.lowShelf.get(), 0.0f);
}

TEST(ChannelProcessingDescriptions, TableHoldsTheThirtyTwoRangesInOrder)
{
    using Par = Processing::Parameter;
    // The whole numbers in the table below convert to float inside braces because they are
    // constants that a float holds exactly.
    struct Row
    {
        Par p;
        float minimum, maximum, defaultValue;
    };
    // The row order is the enumerator order, with the compressor first, and differs from the order
    // in constructionFloats(). That table has 35 rows against 32 here: the gate's hold, range and
    // hysteresis have no described range. The default column repeats the construction values, so
    // changing a default means changing both tables.
    const std::array<Row, 32> want { {
        { Par::compressorThreshold, -60, 0, -20 },
        { Par::compressorRatio, 1.5f, 4.5f, 2 },
        { Par::compressorAttack, 0.1f, 10, 1 },
        { Par::compressorRelease, 5, 200, 20 },
        { Par::compressorGain, 0, 9, 2 },
        { Par::eqLowShelf, 20, 200, 100 },
        { Par::eqLowGain, -12, 12, 0 },
        { Par::eqLowQ, 0.1f, 10, 0.3f },
        { Par::eqMidBell, 200, 2000, 400 },
        { Par::eqMidGain, -12, 12, 0 },
        { Par::eqMidQ, 0.1f, 10, 0.5f },
        { Par::eqHighBell, 2000, 12000, 10000 },
        { Par::eqHighGain, -12, 12, 0 },
        { Par::eqHighQ, 0.1f, 10, 0.3f },
        { Par::hpfFrequency, 20, 200, 70 },
        { Par::hpfSlope, 6, 24, 12 },
        { Par::noiseGateThreshold, -60, 0, -45 },
        { Par::noiseGateAttack, 0.1f, 1000, 30 },
        { Par::noiseGateRelease, 50, 2000, 200 },
        { Par::deesserThreshold, -60, 0, -20 },
        { Par::deesserRatio, 1, 10, 3 },
        { Par::deesserAttack, 0.1f, 10, 0.7f },
        { Par::deesserRelease, 50, 2000, 210 },
        { Par::deesserGain, 0, 9, 0 },
        { Par::deesserFrequency, 1000, 8000, 5000 },
        { Par::exciterAGTune, 600, 5000, 3500 },
        { Par::exciterAGMix, 0, 100, 55 },
        { Par::exciterDWDrive, 0, 100, 55 },
        { Par::exciterDWTune, 60, 312, 90 },
        { Par::panningPan, 0, 100, 50 },
        { Par::panningPanL, 0, 100, 0 },
        { Par::panningPanR, 0, 100, 100 },
    } };
    // Fatal, because the loop indexes the description table with the size of the expected one.
    ASSERT_EQ(Processing::ParameterDescriptions().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
    {
        const auto& got = Processing::Describe(want[i].p);
        // The numeric value of a parameter is its index in the table. Inserting an enumerator
        // without a matching row at the same place would shift each later description.
        EXPECT_EQ(static_cast<std::size_t>(want[i].p), i);
        EXPECT_EQ(got.minimum, want[i].minimum) << "row " << i;
        EXPECT_EQ(got.maximum, want[i].maximum) << "row " << i;
        EXPECT_EQ(got.defaultValue, want[i].defaultValue) << "row " << i;
        // Comparing addresses shows that Describe returns a reference to the table entry itself
        // and not to a copy.
        EXPECT_EQ(&Processing::ParameterDescriptions()[i], &got) << "row " << i;
    }
}

TEST(ChannelProcessingDescriptions, UnknownParameterDescribesZeros)
{
    // The values lie just below the first index, just past the last one (31) and far outside. Each
    // gets a description of zeros instead of a read beyond the table.
    for (int n : { -1, 32, 1000 })
    {
        const auto& d = Processing::Describe(Processing::Parameter(n));
        EXPECT_EQ(d.minimum, 0.0f) << n;
        EXPECT_EQ(d.maximum, 0.0f) << n;
        EXPECT_EQ(d.defaultValue, 0.0f) << n;
    }
}

TEST(ChannelProcessingValues, ValueOutsideItsRangeIsStoredUnchanged)
{
    Processing c;
    // The described maximum for this gain is 12, yet 20 is stored. The ranges are information for
    // the caller and setting a value does not clamp it.
    c.eq.lowGain.set(20.0f);
    c.noiseGate.range.set(-500.0f);
    EXPECT_EQ(c.eq.lowGain.get(), 20.0f);
    EXPECT_EQ(c.noiseGate.range.get(), -500.0f);
}

// --- ResetBlockDefaults ---

TEST(ChannelProcessingReset, OnFreshRecordNotifiesOnlyTheSwitchesThatTurnOnAndTheGateRange)
{
    Processing c;
    Watch w;
    watchProcessing(w, c);
    c.ResetBlockDefaults();
    // The whole log is compared, so the order counts too: equalizer, gate, compressor, de-esser,
    // exciter. The other values already equal their defaults, and setting an equal value does not
    // notify. The high-pass filter and panning stay off and are absent for the same reason. Within
    // the gate, the switch comes before the range, which goes from 9 to 91.
    const Log want { "eq.on",           "eq.lowOn",      "eq.midOn",   "eq.highOn", "noiseGate.on",
                     "noiseGate.range", "compressor.on", "deesser.on", "exciter.on" };
    EXPECT_EQ(w.log, want);
    EXPECT_FALSE(c.hpf.on.get());
    EXPECT_FALSE(c.panning.on.get());
    EXPECT_EQ(c.noiseGate.range.get(), 91.0f);
    EXPECT_EQ(c.noiseGate.hold.get(), 50.0f);
    EXPECT_EQ(c.noiseGate.hysteresis.get(), 0.2f);
}

TEST(ChannelProcessingReset, SecondResetNotifiesNothing)
{
    Processing c;
    c.ResetBlockDefaults();
    // Connected after the first reset, whose nine notifications would otherwise fill the log.
    Watch w;
    watchProcessing(w, c);
    c.ResetBlockDefaults();
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(w.log.empty()) << w.log.front();
}

TEST(ChannelProcessingReset, PutsEditedBlockValuesBackAndKeepsDspHoldAndHysteresis)
{
    Processing c;
    // The edits down to the hysteresis must survive the reset. Those from hpf.on onwards must be
    // undone, with at least one edited value in each of the seven blocks.
    c.dsp.macroGroup = 0;
    c.dsp.depth.set(9);
    c.dsp.advanced.set(true);
    c.dsp.processing.set(true);
    c.noiseGate.hold.set(800.0f);
    c.noiseGate.hysteresis.set(0.9f);
    // The two switches are turned on here because a reset leaves them off. On a fresh record they
    // are off already, so that case could not show that the reset writes them.
    c.hpf.on.set(true);
    c.panning.on.set(true);
    c.eq.lowGain.set(20.0f);
    c.eq.midBell.set(1500.0f);
    c.eq.highQ.set(7.0f);
    c.hpf.frequency.set(150.0f);
    c.noiseGate.threshold.set(-10.0f);
    c.noiseGate.release.set(1000.0f);
    c.compressor.ratio.set(4.0f);
    c.deesser.frequency.set(7000.0f);
    c.exciter.aGMix.set(0.0f);
    c.panning.panR.set(30.0f);

    c.ResetBlockDefaults();

    EXPECT_EQ(c.dsp.macroGroup, 0);
    EXPECT_EQ(c.dsp.depth.get(), 9);
    EXPECT_TRUE(c.dsp.advanced.get());
    EXPECT_TRUE(c.dsp.processing.get());
    EXPECT_EQ(c.noiseGate.hold.get(), 800.0f);
    EXPECT_EQ(c.noiseGate.hysteresis.get(), 0.9f);
    EXPECT_FALSE(c.hpf.on.get());
    EXPECT_FALSE(c.panning.on.get());
    for (const auto& row : constructionFloats())
    {
        // Copied into a string so that the comparisons below look at the text; comparing the raw
        // pointers with literals would compare addresses.
        const std::string name = row.name;
        if (name == "noiseGate.hold" || name == "noiseGate.hysteresis")
            continue;
        // Range is the one row whose reset value differs from its construction value: 91 instead
        // of 9. Hold and hysteresis are skipped because they keep the edited 800 and 0.9.
        EXPECT_EQ(row.get(c), name == "noiseGate.range" ? 91.0f : row.want) << name;
    }
}

// --- mix links ---

TEST(AudioSourceMixLinks, StreamMuteReachesLinkedMixBeforeStreamObserversAndSkipsUnlinked)
{
    Source s;
    // Unlinked and unmuted before the watch connects, so a later "mix6" entry could come only from
    // the stream mute.
    s.mixes[6].link.set(false);
    s.mixes[6].mute.set(false);
    Watch w;
    w.on(s.mixes[0].mute, "mix0");
    w.on(s.mixes[5].mute, "mix5");
    w.on(s.mixes[6].mute, "mix6");
    // Starts as true, the opposite of what is expected, so the check also fails if the callback
    // does not run at all.
    bool streamStoredAtMix5 = true;
    sigslot::scoped_connection c = s.mixes[5].mute.changed.connect(
        [&](bool) { streamStoredAtMix5 = s.mixes[0].mute.get(); });
    s.mixes[0].mute.set(true);
    EXPECT_FALSE(streamStoredAtMix5); // mix 5 took it before the stream mix stored it
    EXPECT_TRUE(s.mixes[5].mute.get());
    EXPECT_FALSE(s.mixes[6].mute.get());
    // Fatal, since front() and back() need entries. The expected log is "mix5" and then "mix0":
    // linked mixes are muted first, and observers of the stream mix hear of the change afterwards,
    // when the linked mixes already agree with it.
    ASSERT_GE(w.log.size(), 2u);
    EXPECT_EQ(w.log.front(), "mix5");
    EXPECT_EQ(w.log.back(), "mix0");
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "mix6"), 0);
    for (std::size_t i = 1; i < s.mixes.size(); ++i)
        EXPECT_EQ(s.mixes[i].mute.get(), i != 6) << "mix " << i;
}

TEST(AudioSourceMixLinks, StreamMuteToItsOwnValueChangesNoMix)
{
    Source s;
    // The first mute does change the linked mixes, so it has to happen before the watch connects.
    s.mixes[0].mute.set(true);
    Watch w;
    for (std::size_t i = 0; i < s.mixes.size(); ++i)
    {
        w.on(s.mixes[i].mute, "mute " + std::to_string(i));
        w.on(s.mixes[i].level, "level " + std::to_string(i));
    }
    s.mixes[0].mute.set(true);
    EXPECT_TRUE(w.log.empty()) << w.log.front();
}

TEST(AudioSourceMixLinks, StreamLevelIsNotCarriedIntoLinkedMixes)
{
    Source s;
    // Mix 4 is linked by default and still keeps 0.3 when the stream level becomes 0.9. A link
    // passes on mutes as they change, but the level is taken over only at the moment of relinking.
    s.mixes[4].level.set(0.3f);
    s.mixes[0].level.set(0.9f);
    EXPECT_EQ(s.mixes[4].level.get(), 0.3f);
    for (std::size_t i = 1; i < s.mixes.size(); ++i)
        EXPECT_EQ(s.mixes[i].level.get(), i == 4 ? 0.3f : 0.0f) << "mix " << i;
}

TEST(AudioSourceMixLinks, UnlinkTakesDisabledAndRelinkTakesStreamLevelAndMute)
{
    Source s;
    // Set while mix 3 is still linked; the unlink that follows turns it into a mute of true.
    s.mixes[3].disabled.set(true);
    s.mixes[3].link.set(false);
    EXPECT_TRUE(s.mixes[3].mute.get());

    s.mixes[3].level.set(0.8f);
    s.mixes[0].level.set(0.4f);
    s.mixes[0].mute.set(false); // unchanged: no reaction
    // Two values change here: the level goes from its own 0.8 to the stream's 0.4, and the mute
    // from true to false.
    s.mixes[3].link.set(true);
    EXPECT_EQ(s.mixes[3].level.get(), 0.4f);
    EXPECT_FALSE(s.mixes[3].mute.get());
}

TEST(AudioSourceMixLinks, UnlinkingTheStreamMixTakesItsDisabledIntoItsMuteAndTheLinkedMixes)
{
    Source s;
    s.mixes[0].disabled.set(true);
    // Mix 0 follows the same unlink rule, so its disabled state becomes its mute. That counts as
    // an ordinary stream mute and goes on to the linked mixes, which is how mix 1 ends up muted.
    s.mixes[0].link.set(false);
    EXPECT_TRUE(s.mixes[0].mute.get());
    EXPECT_TRUE(s.mixes[1].mute.get());
    s.mixes[0].level.set(0.7f);
    s.mixes[0].link.set(true); // linking mix 0 changes nothing
    EXPECT_EQ(s.mixes[0].level.get(), 0.7f);
    EXPECT_TRUE(s.mixes[0].mute.get());
}

TEST(AudioSourceReset, MixZeroIsResetBeforeAnUnlinkedMixRelinks)
{
    Source s;
    s.sceneMute.set(true);
    s.sceneMuteMs.set(1500u);
    s.version = 1;
    s.mixes[0].level.set(0.5f);
    s.mixes[0].mute.set(true);
    s.mixes[3].link.set(false);
    s.mixes[3].level.set(0.8f);
    s.mixes[3].mute.set(true);

    // Both start values differ from the expected 0 and false, so a callback that does not run
    // fails the checks.
    float streamLevelAtRelink = -1.0f;
    bool streamMuteAtRelink = true;
    // Reads mix 0 at the moment mix 3's link changes. If mix 0 were reset later, mix 3 would
    // relink against a stream level of 0.5 and a mute of true.
    sigslot::scoped_connection c = s.mixes[3].link.changed.connect([&](bool) {
        streamLevelAtRelink = s.mixes[0].level.get();
        streamMuteAtRelink = s.mixes[0].mute.get();
    });
    s.Reset();

    EXPECT_EQ(streamLevelAtRelink, 0.0f);
    EXPECT_FALSE(streamMuteAtRelink);
    expectFreshMixes(s);
    // Reset leaves the scene mute, its time and the version as they were, so a reset source is not
    // equal to a fresh one.
    EXPECT_TRUE(s.sceneMute.get());
    EXPECT_EQ(s.sceneMuteMs.get(), 1500u);
    EXPECT_EQ(s.version, 1);
}

TEST(AudioSourceReset, ResetsEveryOtherMemberAndKeepsIndex)
{
    Source s;
    fillSource(s);
    // Neither the default 0 nor the 3 from fillSource, so a Reset that wrote the index would show.
    s.index.set(27);
    s.Reset();
    EXPECT_EQ(s.index.get(), 27);
    EXPECT_FALSE(s.enabled.get());
    EXPECT_EQ(s.position.get(), -1);
    EXPECT_EQ(s.name.get(), "");
    EXPECT_EQ(s.level.get(), 0);
    EXPECT_FALSE(s.listen.get());
    EXPECT_EQ(s.type.get(), InputComboType(-1));
    EXPECT_FALSE(s.p48.get());
    expectFreshMixes(s);
    expectFreshWirelessAndUsb(s);
    // A reset source has the block defaults, with a gate range of 91, where a newly constructed
    // one has 9.
    EXPECT_EQ(s.channelProcessing.noiseGate.range.get(), 91.0f);
    EXPECT_EQ(s.channelProcessing.dsp.depth.get(), 7); // dsp is left alone
}

TEST(AudioSourceReset, CallsTheSourcesOwnResetThroughTheBase)
{
    Source s;
    s.txrfid.set("TX-9");
    // The call is made through the base type, so a Reset that merely hid the base's function would
    // not be reached and the text would remain.
    AudioInputSource<14>& base = s;
    base.Reset();
    EXPECT_EQ(s.txrfid.get(), "");
}

// --- moves and copies ---

TEST(AudioSourceMove, MovedSourceKeepsValuesAndConnectsItsOwnMixLinks)
{
    Source fresh;
    fillSource(fresh);
    std::vector<Source> pool;
    pool.push_back(std::move(fresh));
    for (int i = 0; i < 8; ++i) // growth moves the first one again
        pool.emplace_back();
    // Taken after the pool has grown, because growth can relocate the elements and leave an
    // earlier reference dangling.
    Source& moved = pool.front();
    expectFilled(moved);
    expectMixLinksReact(moved);
}

TEST(AudioSourceMove, ObserversAndCommandsOfTheOldSourceDoNotFollowIt)
{
    Source old;
    int heard = 0;
    sigslot::scoped_connection a = old.mixes[5].mute.changed.connect([&](bool) { ++heard; });
    // This is the signal named reset, which the test also emits on the moved source; it is
    // separate from the Reset function.
    sigslot::scoped_connection b = old.reset.connect([&] { ++heard; });
    Source moved(std::move(old));
    moved.mixes[0].mute.set(true);
    moved.reset();
    // Checked before the old source is touched again: muting its mix 0 mutes its mix 5, and that
    // would raise the count through the first connection.
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(moved.mixes[5].mute.get());
    // The moved-from source still reacts on its own.
    old.mixes[0].mute.set(true);
    EXPECT_TRUE(old.mixes[5].mute.get());
}

TEST(AudioSourceAssign, CopiesEveryValueAndTheCopyStillReacts)
{
    Source from;
    fillSource(from);
    Source to;
    to.Assign(from);
    // The values are checked first, because the link check that follows overwrites several of
    // them.
    expectFilled(to);
    expectMixLinksReact(to);
}

TEST(AudioSourceAssign, LinkedSendKeepsItsOwnLevelAndUnlinkedItsOwnMute)
{
    Source from;
    from.mixes[0].level.set(0.5f);
    from.mixes[3].level.set(0.8f); // linked, with a level of its own
    from.mixes[7].link.set(false);
    from.mixes[7].mute.set(true); // differs from its disabled state
    Source to;
    // Makes Assign relink mix 3, and relinking takes the stream level of 0.5. The copied level of
    // 0.8 survives only if it is written after the link. Mix 7 is the mirror case: its unlink
    // copies a disabled state of false into the mute, so the copied mute of true must come later
    // too.
    to.mixes[3].link.set(false);
    to.Assign(from);
    EXPECT_TRUE(to.mixes[3].link.get());
    EXPECT_EQ(to.mixes[3].level.get(), 0.8f);
    EXPECT_FALSE(to.mixes[7].link.get());
    EXPECT_TRUE(to.mixes[7].mute.get());
    EXPECT_FALSE(to.mixes[7].disabled.get());
}

TEST(AudioSourceAssign, EqualSourceNotifiesNothing)
{
    Source from;
    fillSource(from);
    Source to;
    // Brings the target level with the source before the watch connects. The second Assign must
    // then be silent, which also excludes a mute that flips and is put back on the way, since both
    // changes would be logged.
    to.Assign(from);
    Watch w;
    watchProcessing(w, to.channelProcessing);
    w.on(to.name, "name");
    w.on(to.txrfid, "txrfid");
    for (std::size_t i = 0; i < to.mixes.size(); ++i)
        w.on(to.mixes[i].mute, "mute " + std::to_string(i));
    to.Assign(from);
    EXPECT_TRUE(w.log.empty()) << w.log.front();
}

// --- processing records linked between two sources ---

TEST(AudioSourceProcessingLinks, UnchainingTheGateLeavesTheDeesserAndExciterLinked)
{
    Source device;
    Source session;
    // Set before chaining, so the 300 that arrives in the session shows that chain copies the
    // first record's values into the second.
    device.channelProcessing.noiseGate.hold.set(300.0f);
    chain(device.channelProcessing.noiseGate, session.channelProcessing.noiseGate);
    chain(device.channelProcessing.deesser, session.channelProcessing.deesser);
    chain(device.channelProcessing.exciter, session.channelProcessing.exciter);
    EXPECT_EQ(session.channelProcessing.noiseGate.hold.get(), 300.0f);

    int other = 0;
    sigslot::scoped_connection c = session.channelProcessing.noiseGate.range.changed.connect([&](float) { ++other; });
    // Must cut both directions. The next two edits go one each way, and the other side is expected
    // to keep its construction values, 9 for the range and 0.2 for the hysteresis.
    unchain(device.channelProcessing.noiseGate, session.channelProcessing.noiseGate);
    device.channelProcessing.noiseGate.range.set(50.0f);
    session.channelProcessing.noiseGate.hysteresis.set(0.5f);
    EXPECT_EQ(session.channelProcessing.noiseGate.range.get(), 9.0f);
    EXPECT_EQ(device.channelProcessing.noiseGate.hysteresis.get(), 0.2f);

    // The remaining links are tried in opposite directions, from session to device and from device
    // to session, because a chained pair follows changes on either side.
    session.channelProcessing.deesser.ratio.set(6.0f);
    device.channelProcessing.exciter.dWDrive.set(10.0f);
    EXPECT_EQ(device.channelProcessing.deesser.ratio.get(), 6.0f);
    EXPECT_EQ(session.channelProcessing.exciter.dWDrive.get(), 10.0f);

    session.channelProcessing.noiseGate.range.set(20.0f);
    // The count is exactly one: the device's range of 50 did not reach the session, and the
    // session's own change to 20 did reach the listener.
    EXPECT_EQ(other, 1); // another listener survives the unchain

    unchain(device.channelProcessing.exciter, session.channelProcessing.exciter);
    device.channelProcessing.exciter.aGTune.set(700.0f);
    EXPECT_EQ(session.channelProcessing.exciter.aGTune.get(), 3500.0f);
}

// --- default names ---

TEST(AudioSourceNames, DefaultNamesFollowTheSlotOrder)
{
    // The order follows no single pattern, so it has to be spelled out. The HDMI inputs list left
    // and right before the pair, while USB 4 and USB 5 come before their own sides, and the
    // numbers go from USB 2 to USB 4.
    const std::array<const char*, 33> want {
        "COMBO 1",    "COMBO 2",    "COMBO 1 + 2", "WIRELESS 1", "WIRELESS 2", "VIDEO CLIPS", "SOUNDS",
        "HDMI 1 - L", "HDMI 1 - R", "HDMI 1",      "HDMI 2 - L", "HDMI 2 - R", "HDMI 2",      "HDMI 3 - L",
        "HDMI 3 - R", "HDMI 3",     "HDMI 4 - L",  "HDMI 4 - R", "HDMI 4",     "BLUETOOTH",   "USB 1",
        "USB 1 CHAT", "USB 2",      "USB 4",       "USB 5",      "USB 4 - L",  "USB 4 - R",   "USB 5 - L",
        "USB 5 - R",  "NETWORK 1",  "NETWORK 2",   "NETWORK 3",  "NETWORK 4",
    };
    for (int slot = 0; slot < 33; ++slot)
        EXPECT_EQ(LumaraAudioRecords::DefaultAudioSourceName(slot), want[static_cast<std::size_t>(slot)])
            << "slot " << slot;
    // Slot 33 is the first past the end. It gets an empty name, as do larger and negative slots.
    for (int slot : { 33, 34, 1000, -1 })
        EXPECT_EQ(LumaraAudioRecords::DefaultAudioSourceName(slot), "") << "slot " << slot;
}

TEST(AudioSourceNames, EmptyTextGivesTheDefaultNameAndOtherTextIsKept)
{
    auto sources = std::make_unique<std::array<Source, LumaraAudioRecords::audioSourceCount>>();
    // Empty text is replaced by the default for the slot, so the stored name is not empty; slot 21
    // gives "USB 1 CHAT".
    LumaraAudioRecords::SetAudioSourceName(*sources, 21, "");
    EXPECT_EQ((*sources)[21].name.get(), "USB 1 CHAT");
    LumaraAudioRecords::SetAudioSourceName(*sources, 21, "Guest call");
    EXPECT_EQ((*sources)[21].name.get(), "Guest call");

    Watch w;
    w.on((*sources)[21].name, "name");
    // Repeating the stored name must not notify the observers.
    LumaraAudioRecords::SetAudioSourceName(*sources, 21, "Guest call");
    EXPECT_TRUE(w.log.empty());
}

TEST(AudioSourceNames, SlotOutsideTheSourcesChangesNothing)
{
    auto sources = std::make_unique<std::array<Source, LumaraAudioRecords::audioSourceCount>>();
    // One watch listens to all the sources under the same name, which is enough because the log
    // has to stay empty.
    Watch w;
    for (Source& s : *sources)
        w.on(s.name, "name");
    for (int slot : { 33, 40, -1 })
    {
        // Both kinds of text are tried, since empty text goes through the default name, which is
        // itself empty for these slots, while other text would be stored directly.
        LumaraAudioRecords::SetAudioSourceName(*sources, slot, "");
        LumaraAudioRecords::SetAudioSourceName(*sources, slot, "X");
    }
    EXPECT_TRUE(w.log.empty());
}

} // namespace

} // namespace lumara_audio_source_tests
