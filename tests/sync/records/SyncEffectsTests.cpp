// Effect parameters: the tapers, texts and ranges of a channel's 47
// processing parameters, and the master bus record.
#include "sync/records/MxSyncEffects.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/TempFolder.h"
#include "tests/sync/SyncTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

using namespace synctest;
using namespace SyncIds;
using Params = MxSyncEffects::ChannelParameters<false>;

namespace {

// The CHANNEL nodes are left without properties, so a record bound to one has to supply its own
// defaults. No undo manager is involved, hence the nullptr.
juce::ValueTree channelsTree(int channels)
{
    juce::ValueTree root("Mixara");
    for (int i = 0; i < channels; ++i)
        root.appendChild(juce::ValueTree(CHANNEL), nullptr);
    return root;
}

// Ties a parameter to its expected reading at the default. The accessor is a function rather than
// a reference because the same row is applied to several Params objects.
struct Row
{
    const char* name;
    std::function<MxSyncEffects::LinearParameter&(Params&)> member;
    float valueAtDefault;
    const char* textAtDefault;
    // Absolute tolerance. The test widens it for large values, so a zero here still allows a small
    // relative error unless the expected value is itself 0.
    float tolerance;
};

// The lambdas spell out their return type because plain deduction would return a copy of the
// member instead of a reference to it. It also turns the concrete taper types into one common
// base, so callers must still get texts such as "C" and "12dB/Oct" through a LinearParameter
// reference.
std::vector<Row> defaultRows()
{
    using P = Params;
    return {
        { "compressorThreshold", [](P& p) -> MxSyncEffects::LinearParameter& { return p.compressor.compressorThreshold; }, -19.8f, "-19.8dB", 1e-4f },
        { "compressorRatio", [](P& p) -> MxSyncEffects::LinearParameter& { return p.compressor.compressorRatio; }, 2.0f, "2.0 : 1", 1e-4f },
        { "compressorAttack", [](P& p) -> MxSyncEffects::LinearParameter& { return p.compressor.compressorAttack; }, 0.7f, "0.70ms", 1e-3f },
        { "compressorRelease", [](P& p) -> MxSyncEffects::LinearParameter& { return p.compressor.compressorRelease; }, 21.0f, "21.0ms", 2e-2f },
        { "compressorGain", [](P& p) -> MxSyncEffects::LinearParameter& { return p.compressor.compressorGain; }, 1.98f, "2.0dB", 1e-4f },
        { "deesserThreshold", [](P& p) -> MxSyncEffects::LinearParameter& { return p.deesser.deesserThreshold; }, -19.8f, "-19.8dB", 1e-4f },
        { "deesserRatio", [](P& p) -> MxSyncEffects::LinearParameter& { return p.deesser.deesserRatio; }, 3.0f, "3.0 : 1", 1e-4f },
        { "deesserAttack", [](P& p) -> MxSyncEffects::LinearParameter& { return p.deesser.deesserAttack; }, 0.7f, "0.70ms", 1e-3f },
        { "deesserRelease", [](P& p) -> MxSyncEffects::LinearParameter& { return p.deesser.deesserRelease; }, 210.0f, "210.0ms", 2e-1f },
        { "deesserGain", [](P& p) -> MxSyncEffects::LinearParameter& { return p.deesser.deesserGain; }, 0.0f, "0.0dB", 1e-6f },
        { "deesserFrequency", [](P& p) -> MxSyncEffects::LinearParameter& { return p.deesser.deesserFrequency; }, 4815.8f, "4815.8Hz", 5e-2f },
        { "noiseGateThreshold", [](P& p) -> MxSyncEffects::LinearParameter& { return p.noiseGate.noiseGateThreshold; }, -45.0f, "-45.0dB", 1e-4f },
        { "noiseGateAttack", [](P& p) -> MxSyncEffects::LinearParameter& { return p.noiseGate.noiseGateAttack; }, 30.0f, "30.00ms", 2e-2f },
        { "noiseGateHold", [](P& p) -> MxSyncEffects::LinearParameter& { return p.noiseGate.noiseGateHold; }, 50.0f, "50.0ms", 1e-3f },
        { "noiseGateRelease", [](P& p) -> MxSyncEffects::LinearParameter& { return p.noiseGate.noiseGateRelease; }, 200.0f, "200.0ms", 2e-1f },
        { "noiseGateRange", [](P& p) -> MxSyncEffects::LinearParameter& { return p.noiseGate.noiseGateRange; }, 84.0f, "84.0dB", 0.0f },
        { "noiseGateHysteresis", [](P& p) -> MxSyncEffects::LinearParameter& { return p.noiseGate.noiseGateHysteresis; }, 0.2f, "0.20", 1e-6f },
        { "hpfFrequency", [](P& p) -> MxSyncEffects::LinearParameter& { return p.hpf.hpfFrequency; }, 70.0f, "70.0Hz", 1e-3f },
        { "hpfSlope", [](P& p) -> MxSyncEffects::LinearParameter& { return p.hpf.hpfSlope; }, 12.0f, "12dB/Oct", 0.0f },
        { "eqLowShelf", [](P& p) -> MxSyncEffects::LinearParameter& { return p.eq.eqLowShelf; }, 100.0f, "100.0Hz", 1e-3f },
        { "eqLowGain", [](P& p) -> MxSyncEffects::LinearParameter& { return p.eq.eqLowGain; }, 0.0f, "0.0dB", 1e-6f },
        { "eqLowQ", [](P& p) -> MxSyncEffects::LinearParameter& { return p.eq.eqLowQ; }, 0.3f, "0.30", 1e-5f },
        { "eqMidBell", [](P& p) -> MxSyncEffects::LinearParameter& { return p.eq.eqMidBell; }, 400.0f, "400.0Hz", 1e-2f },
        { "eqMidGain", [](P& p) -> MxSyncEffects::LinearParameter& { return p.eq.eqMidGain; }, 0.0f, "0.0dB", 1e-6f },
        { "eqMidQ", [](P& p) -> MxSyncEffects::LinearParameter& { return p.eq.eqMidQ; }, 0.5f, "0.50", 1e-5f },
        { "eqHighBell", [](P& p) -> MxSyncEffects::LinearParameter& { return p.eq.eqHighBell; }, 10000.0f, "10000.0Hz", 5e-2f },
        { "eqHighGain", [](P& p) -> MxSyncEffects::LinearParameter& { return p.eq.eqHighGain; }, 0.0f, "0.0dB", 1e-6f },
        { "eqHighQ", [](P& p) -> MxSyncEffects::LinearParameter& { return p.eq.eqHighQ; }, 0.3f, "0.30", 1e-5f },
        { "zarnexAGTune", [](P& p) -> MxSyncEffects::LinearParameter& { return p.zarnex.zarnexAGTune; }, 3500.0f, "3500.0Hz", 5e-2f },
        { "zarnexAGMix", [](P& p) -> MxSyncEffects::LinearParameter& { return p.zarnex.zarnexAGMix; }, 55.0f, "55%", 1e-4f },
        { "zarnexDWDrive", [](P& p) -> MxSyncEffects::LinearParameter& { return p.zarnex.zarnexDWDrive; }, 55.0f, "55%", 1e-4f },
        { "zarnexDWTune", [](P& p) -> MxSyncEffects::LinearParameter& { return p.zarnex.zarnexDWTune; }, 90.0f, "90.0Hz", 1e-3f },
        { "channelPan", [](P& p) -> MxSyncEffects::LinearParameter& { return p.pan.channelPan; }, 0.0f, "C", 0.0f },
        { "channelPanL", [](P& p) -> MxSyncEffects::LinearParameter& { return p.pan.channelPanL; }, -100.0f, "L: 100%", 0.0f },
        { "channelPanR", [](P& p) -> MxSyncEffects::LinearParameter& { return p.pan.channelPanR; }, 100.0f, "R: 100%", 0.0f },
    };
}

// Pan needs separate treatment in the grid test: its parameters are declared on 0..100 but report
// values from -100 to +100.
bool isPan(const juce::Identifier& id) { return id == channelPan || id == channelPanL || id == channelPanR; }

} // namespace

// The values and texts of every parameter at the console's defaults, read
// from a channel node that holds none of them yet (so the defaults get
// written) and from a client with no tree at all.
TEST(EffectParameters, ValuesAndTextsAtTheDefaults)
{
    // Four channels make index 3 the last valid one and leave channel 2 as an untouched neighbour
    // to compare against.
    SyncedClient synced(channelsTree(4));
    SyncMultiClient empty;
    for (auto* client : { &synced.client, &empty })
    {
        // Building the record against the synced client is what fills the node, and the checks
        // after the loop rely on that having happened.
        Params p(*client, 3);
        for (const auto& row : defaultRows())
        {
            SCOPED_TRACE(row.name);
            auto& m = row.member(p);
            // The larger of the two tolerances counts. At 10000 Hz the relative part gives 0.1 and
            // overrides the row's 0.05, while at -19.8 dB it gives about 0.0002. For an expected 0
            // the relative part vanishes and the row's own number decides.
            EXPECT_NEAR(m.GetParameterValue(), row.valueAtDefault, std::max(row.tolerance, std::abs(row.valueAtDefault) * 1e-5f));
            EXPECT_EQ(m.ToText(), juce::String(row.textAtDefault));
        }
        // With true the text is the value minus 100: the default 84 reads as -16.0dB, although the
        // plain text in the table is 84.0dB.
        EXPECT_EQ(p.noiseGate.noiseGateRange.ToText(true), "-16.0dB");
    }
    // The record for channel 3 wrote its defaults into the fourth CHANNEL node only.
    const auto node = synced.client.tree.getChild(3);
    int written = 0;
    Params p(synced.client, 3);
    p.forEach([&](auto& m) {
        // ValueTree equality compares the shared underlying node, not its contents, so a different
        // CHANNEL with identical properties would fail here.
        EXPECT_EQ(m.getNode(), node) << m.getPropertyName().toString();
        written += node.hasProperty(m.getPropertyName()) ? 1 : 0;
    });
    EXPECT_EQ(written, Params::size);
    EXPECT_EQ(synced.client.tree.getChild(2).getNumProperties(), 0);
    // The node keeps the unrounded position. Rounding to 0.67 takes place when the value is mapped
    // to decibels, not when it is stored.
    EXPECT_EQ(static_cast<float>(node.getProperty(compressorThreshold)), 0.6666667f);
}

// Stored value -> parameter value -> stored value -> parameter value gives
// the same parameter value over a grid of stored values beyond 0..1, and
// every parameter value lies within its range.
TEST(EffectParameters, RoundTripOverAGrid)
{
    // No tree is needed, since the conversions work on the numbers passed in and Get() falls back
    // to the default.
    SyncMultiClient client;
    Params p(client, 0);
    p.forEach([&](auto& m) {
        using M = std::remove_reference_t<decltype(m)>;
        // forEach hands over parameters of differing types. The ones not derived from
        // LinearParameter have no taper to check, and if constexpr keeps this body from being
        // compiled for them.
        if constexpr (std::is_base_of_v<MxSyncEffects::LinearParameter, M>)
        {
            SCOPED_TRACE(m.getPropertyName().toString());
            const bool pan = isPan(m.getPropertyName());
            const float lo = pan ? -100.0f : m.min, hi = pan ? 100.0f : m.max;
            // Counting in whole steps gives 141 samples from -0.2 to 1.2 without adding up float
            // error, and hits 0 and 1 exactly.
            for (int i = -20; i <= 120; ++i)
            {
                const float s = static_cast<float>(i) / 100.0f;
                const float v = m.ToParameterValue(s);
                // A failing ASSERT returns from the lambda, not from the test, so it ends the grid
                // for this parameter while forEach goes on to the next.
                ASSERT_GE(v, lo) << s;
                ASSERT_LE(v, hi) << s;
                // Pan's ToNormalised reads the 0..100 scale, not -100..+100.
                const float back = m.ToNormalised(pan ? v / 2.0f + 50.0f : v);
                // For pan at s = 0.3, v is -40, which becomes -40 / 2 + 50 = 30 on the 0..100
                // scale and normalises to 0.3 again.
                ASSERT_GE(back, 0.0f);
                ASSERT_LE(back, 1.0f);
                // Parameter values are compared, not stored ones, because several stored values
                // share one result: 1.2 comes back as 1.0, and a gain stored as 0.665 reads the
                // same as 0.67. The relative part allows 1 Hz at 10000 Hz.
                ASSERT_NEAR(m.ToParameterValue(back), v, std::max(1e-3f, std::abs(v) * 1e-4f)) << s;
            }
            // Values beyond the range land on its ends; NaN keeps the stored value.
            EXPECT_EQ(m.ToNormalised(std::numeric_limits<float>::infinity()), pan ? 1.0f : (m.getPropertyName() == noiseGateRange ? 0.0f : 1.0f));
            // The expected value is clamped because Get() may hand back a stored number outside
            // 0..1, whereas a normalised result must not leave that range.
            EXPECT_EQ(m.ToNormalised(std::numeric_limits<float>::quiet_NaN()), std::clamp(m.Get(), 0.0f, 1.0f));
            EXPECT_FALSE(std::isnan(m.ToParameterValue(std::numeric_limits<float>::quiet_NaN())));
        }
    });
}

TEST(EffectParameters, TaperCasesOfTheConsole)
{
    SyncMultiClient c;
    const std::vector<juce::Identifier> path { CHANNEL };
    // After the name come the default as a stored 0..1 position, then the minimum and maximum in
    // the parameter's own unit, then the interval, which for gain is a step of the stored
    // position.
    MxSyncEffects::GainParameter gain(c, 0, path, compressorThreshold, 0.0f, -60.0f, 0.0f, 0.01f);
    // 0.6666667 rounds to 0.67, and -60 + 60 * 0.67 = -19.8. The next two lines sit on either side
    // of the rounding edge: 0.665 also goes up to 0.67, while 0.664 goes down to 0.66 and gives
    // -20.4.
    EXPECT_FLOAT_EQ(gain.ToParameterValue(0.6666667f), -19.8f);
    EXPECT_FLOAT_EQ(gain.ToParameterValue(0.665f), -19.8f);
    EXPECT_FLOAT_EQ(gain.ToParameterValue(0.664f), -20.4f);
    EXPECT_FLOAT_EQ(gain.ToParameterValue(1.004f), 0.0f); // rounded, then clamped
    // The way back does not round to the step: (-12.345 + 60) / 60 = 0.79425.
    EXPECT_FLOAT_EQ(gain.ToNormalised(-12.345f), 0.79425f);

    MxSyncEffects::PanParameter pan(c, 0, path, channelPan, 0.5f, 0.0f, 100.0f, 0.01f);
    struct PanCase { float s; float v; const char* text; };
    for (const auto& k : { PanCase { 0.5f, 0.0f, "C" }, PanCase { 0.0f, -100.0f, "L: 100%" }, PanCase { 1.0f, 100.0f, "R: 100%" },
                           PanCase { 0.3f, -40.0f, "L: 40%" } })
    {
        EXPECT_EQ(pan.ToParameterValue(k.s), k.v) << k.s;
        // ToText() without a value describes the stored position, so it has to be set first. The
        // record holds it even though this client has no tree.
        pan.SetNow(k.s);
        EXPECT_EQ(pan.ToText(), k.text);
    }
    // The input is read on the 0..100 scale, so -50 lies below the bottom and becomes 0. Taken as
    // "half left" it would have been 0.25.
    EXPECT_EQ(pan.ToNormalised(-50.0f), 0.0f);

    MxSyncEffects::SlopeParameter slope(c, 0, path, hpfSlope, 1.0f / 3.0f, 6.0f, 24.0f, 1.0f / 3.0f);
    EXPECT_EQ(slope.ToParameterValue(1.0f / 3.0f), 12.0f);
    // 6 + 18 * 0.5 = 15, so a position between two steps is kept. Rounding to thirds would have
    // produced 12 or 18.
    EXPECT_EQ(slope.ToParameterValue(0.5f), 15.0f);

    // This scale runs backwards: a stored 0 is the full 100 and a stored 1 is 0. The two texts are
    // therefore easy to mix up, as ToText(true) subtracts 100 and ToText(false) does not.
    MxSyncEffects::GateRangeParameter range(c, 0, path, noiseGateRange, 0.0f, 0.0f, 100.0f, 0.01f);
    EXPECT_EQ(range.GetParameterValue(), 100.0f);
    EXPECT_EQ(range.ToText(true), "0.0dB");
    range.SetNow(1.0f);
    EXPECT_EQ(range.GetParameterValue(), 0.0f);
    EXPECT_EQ(range.ToText(true), "-100.0dB");
    EXPECT_EQ(range.ToText(false), "0.0dB");
    // The scale is curved as well as reversed, for a straight one would give 0.5. The result fits
    // 1 - (50 / 100)^2 = 0.75. Squaring loses the sign, so -50 would also come out as 0.75 if it
    // were not limited to 0 first.
    EXPECT_FLOAT_EQ(range.ToNormalised(50.0f), 0.75f);
    EXPECT_EQ(range.ToNormalised(-50.0f), 1.0f); // below the range: its bottom, not back inside it

    // 0.559 stands for 55.9, and the text cuts the fraction off. Rounding would show 56%.
    MxSyncEffects::LinearParameter mix(c, 0, path, zarnexAGMix, 0.559f, 0.0f, 100.0f, 0.01f);
    EXPECT_EQ(mix.ToText(), "55%");
    MxSyncEffects::LinearParameter q(c, 0, path, eqLowQ, 0.0f, 0.1f, 10.0f, 0.01f);
    // The record stores a position, not a Q value, so 0.3 has to pass through ToNormalised before
    // it is set.
    q.SetNow(q.ToNormalised(0.3f));
    EXPECT_EQ(q.ToText(), "0.30");

    MxSyncEffects::FrequencyParameter hz(c, 0, path, hpfFrequency, 0.0f, 20.0f, 200.0f, 0.01f);
    EXPECT_EQ(hz.ToNormalised(20.0f), 0.0f);
    EXPECT_EQ(hz.ToNormalised(200.0f), 1.0f);
    EXPECT_EQ(hz.ToNormalised(5.0f), 0.0f);
    EXPECT_EQ(hz.ToNormalised(300.0f), 1.0f);
    // The frequency taper is a square: Hz = 20 + 180 * s^2. Backwards that is the root of (70 -
    // 20) / 180, or 0.527.
    EXPECT_NEAR(hz.ToNormalised(70.0f), 0.52704626f, 1e-6f);

    MxSyncEffects::AttackParameter attack(c, 0, path, compressorAttack, 0.0f, 0.1f, 10.0f, 0.01f);
    // The span is the number of decades between the ends: log10(10 / 0.1) = 2. An attack of 1 ms
    // lies one decade above the minimum, hence 1 / 2 = 0.5 below.
    EXPECT_FLOAT_EQ(attack.span, 2.0f);
    EXPECT_EQ(attack.ToNormalised(0.1f), 0.0f);
    EXPECT_FLOAT_EQ(attack.ToNormalised(1.0f), 0.5f);
    EXPECT_EQ(attack.ToNormalised(10.0f), 1.0f);
    // Zero and negative times have no usable logarithm, so they must be raised to the minimum
    // before it is taken. Otherwise minus infinity or NaN would come out.
    EXPECT_EQ(attack.ToNormalised(0.0f), 0.0f);
    EXPECT_EQ(attack.ToNormalised(-3.0f), 0.0f);
}

// The console may store anything: values beyond 0..1 are clamped before
// mapping, a NaN reads as the parameter's default, and the text stays sane.
TEST(EffectParameters, StoredValuesOutOfRangeAndNaN)
{
    juce::ValueTree root = channelsTree(1);
    SyncedClient s(root);
    Params p(s.client, 0);
    // A ValueTree is a handle to shared data, so these writes reach the node that the records read
    // while bypassing the records' own setters.
    auto node = s.client.tree.getChild(0);
    node.setProperty(compressorThreshold, 7.5, nullptr);
    node.setProperty(channelPan, -3.0, nullptr);
    node.setProperty(noiseGateRange, std::numeric_limits<double>::quiet_NaN(), nullptr);
    // JUCE turns text that is not a number into 0, so this reads as the bottom of the range, 20
    // Hz, and not as the default the way NaN does.
    node.setProperty(hpfFrequency, juce::var("not a number"), nullptr);
    // 1e300 is far beyond the largest float, about 3.4e38, yet it must still end at the top of the
    // range, 12000 Hz.
    node.setProperty(eqHighBell, 1e300, nullptr);
    EXPECT_EQ(p.compressor.compressorThreshold.GetParameterValue(), 0.0f);
    EXPECT_EQ(p.pan.channelPan.GetParameterValue(), -100.0f);
    EXPECT_EQ(p.noiseGate.noiseGateRange.GetParameterValue(), 84.0f);
    EXPECT_EQ(p.noiseGate.noiseGateRange.ToText(true), "-16.0dB");
    EXPECT_EQ(p.hpf.hpfFrequency.GetParameterValue(), 20.0f);
    EXPECT_EQ(p.eq.eqHighBell.GetParameterValue(), 12000.0f);
}

// Displays never show a decimal comma, whatever the C library's locale.
TEST(EffectParameters, TextsUseAFullStopInACommaLocale)
{
    // Declared before the locale object, which is built inside this folder. Destruction runs in
    // reverse, so the folder outlives the locale.
    const testing_support::TempFolder dir;
    const synctest::CommaLocale comma(juce::File(dir.path()));
    if (comma.isActive())
    {
        SyncMultiClient client;
        Params p(client, 0);
        EXPECT_EQ(p.deesser.deesserFrequency.ToText(), "4815.8Hz");
        EXPECT_EQ(p.compressor.compressorRatio.ToText(), "2.0 : 1");
        EXPECT_EQ(p.eq.eqMidQ.ToText(), "0.50");
    }
    // GTEST_SKIP returns at once, so a machine without such a locale reports a skipped test
    // instead of a pass that checked nothing.
    if (!comma.isActive())
        GTEST_SKIP() << "no comma locale could be built";
}

TEST(MasterChannelRecord, RangesAndDefaults)
{
    SyncMultiClient client;
    MxSyncTypes::MasterChannel<false> m(client);
    EXPECT_FLOAT_EQ(m.masterLevelonThreshold.GetParameterValue(), -19.8f);
    // Attack and release differ from the channel compressor's defaults of 0.7 ms and 21 ms, so the
    // two sets of defaults cannot be shared.
    EXPECT_NEAR(m.masterLevelonAttack.GetParameterValue(), 1.0f, 1e-5f);
    EXPECT_NEAR(m.masterLevelonRelease.GetParameterValue(), 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m.masterLevelonGain.GetParameterValue(), 1.98f);
    EXPECT_EQ(m.masterDelaySeconds.GetParameterValue(), 0.0f);
    // Half a second is stored as 0.25: the stored number is a position in the range, not the
    // seconds themselves.
    EXPECT_FLOAT_EQ(m.masterDelaySeconds.ToNormalised(0.5f), 0.25f);
    EXPECT_EQ(m.masterLevelonOn.getPath(), std::vector<juce::Identifier> { MASTERCHANNEL });
}

namespace {

juce::ValueTree effectsTree(int nodes)
{
    juce::ValueTree root("Mixara");
    for (int i = 0; i < nodes; ++i)
        root.appendChild(juce::ValueTree(EFFECTS_PARAMETERS), nullptr);
    return root;
}

// The static is created on the first call, which avoids depending on the order in which
// namespace-scope objects are initialised. Callers share one vector by reference.
const std::vector<juce::Identifier>& fxPath()
{
    static const std::vector<juce::Identifier> path { EFFECTS_PARAMETERS };
    return path;
}

// The accessor takes both records and uses one of them, so a single loop can cover echo and
// reverb.
struct FxRow
{
    juce::Identifier name;
    std::function<MxSyncEffects::LinearParameter*(MxSyncEffects::Echo<false>&, MxSyncEffects::Reverb<false>&)> member;
    // The stored default and the limits are compared exactly, and the mapped value within 0.5,
    // since the cut-off frequencies are given in whole Hz.
    float storedDefault, min, max, valueAtDefault;
};

// The defaults and ranges as the effect pages' tables give them.
std::vector<FxRow> fxRows()
{
    using E = MxSyncEffects::Echo<false>;
    using R = MxSyncEffects::Reverb<false>;
    // The cut filters use the square taper: 20 + 480 * 0.5^2 = 140, and 1000 + 19000 *
    // 0.33332455^2 is about 3111. The remaining rows run straight from 0 to 1, so stored and
    // mapped value agree.
    return {
        { echoLowCut, [](E& e, R&) { return &e.echoLowCut; }, 0.5f, 20.0f, 500.0f, 140.0f },
        { echoHighCut, [](E& e, R&) { return &e.echoHighCut; }, 0.5f, 1000.0f, 20000.0f, 5750.0f },
        { echoDelay, [](E& e, R&) { return &e.echoDelay; }, 0.165f, 0.0f, 1.0f, 0.165f },
        { echoMix, [](E& e, R&) { return &e.echoMix; }, 0.5f, 0.0f, 1.0f, 0.5f },
        { echoDecay, [](E& e, R&) { return &e.echoDecay; }, 0.5f, 0.0f, 1.0f, 0.5f },
        { reverbMix, [](E&, R& r) { return &r.reverbMix; }, 0.5f, 0.0f, 1.0f, 0.5f },
        { reverbLowCut, [](E&, R& r) { return &r.reverbLowCut; }, 0.6661456f, 20.0f, 500.0f, 233.0f },
        { reverbHighCut, [](E&, R& r) { return &r.reverbHighCut; }, 0.33332455f, 1000.0f, 20000.0f, 3111.0f },
        { reverbModel, [](E&, R& r) { return &r.reverbModel; }, 0.6f, 0.0f, 1.0f, 0.6f },
    };
}

} // namespace

TEST(EffectRecords, DefaultsRangesAndTapersFillAnEmptyNode)
{
    SyncedClient s(effectsTree(9));
    MxSyncEffects::Echo<false> echo(s.client, fxPath(), 4);
    MxSyncEffects::Reverb<false> reverb(s.client, fxPath(), 4);
    EXPECT_EQ(echo.index, 4);
    EXPECT_EQ(echo.path, fxPath());
    EXPECT_FALSE(echo.echoOn.Get());
    EXPECT_FALSE(reverb.reverbOn.Get());
    // The index counts nodes of this type, so it matches the records' own index of 4.
    const auto node = synctree::getChildOfTypeAtIndex(s.client.tree, EFFECTS_PARAMETERS, 4);
    for (const auto& row : fxRows())
    {
        auto* p = row.member(echo, reverb);
        EXPECT_EQ(p->getNode(), node) << row.name.toString();
        EXPECT_EQ(p->Get(), row.storedDefault) << row.name.toString();
        EXPECT_EQ(p->min, row.min) << row.name.toString();
        EXPECT_EQ(p->max, row.max) << row.name.toString();
        EXPECT_EQ(p->interval, 0.01f) << row.name.toString();
        EXPECT_NEAR(p->GetParameterValue(), row.valueAtDefault, 0.5f) << row.name.toString();
        // Reads the node itself, because Get() would return the default even if nothing had been
        // written to the tree.
        EXPECT_EQ(static_cast<float>(node[row.name]), row.storedDefault) << row.name.toString();
    }
    EXPECT_FALSE(static_cast<bool>(node[echoOn]));
    // Only node 4 was touched.
    EXPECT_EQ(synctree::getChildOfTypeAtIndex(s.client.tree, EFFECTS_PARAMETERS, 3).getNumProperties(), 0);
}

TEST(EffectRecords, ReadTheirChannelsNodeAndWriteOnlyThere)
{
    auto tree = effectsTree(9);
    // setProperty returns the tree it was called on, which allows the chain. The temporary handle
    // is enough, as it refers to the node inside the tree.
    synctree::getChildOfTypeAtIndex(tree, EFFECTS_PARAMETERS, 2)
        .setProperty(echoMix, 0.25f, nullptr)
        .setProperty(reverbModel, 0.2f, nullptr)
        .setProperty(reverbOn, true, nullptr);
    LinkedClient l(tree);
    MxSyncEffects::Echo<false> echo(l.client, fxPath(), 2);
    MxSyncEffects::Reverb<false> reverb(l.client, fxPath(), 2);
    EXPECT_EQ(echo.echoMix.Get(), 0.25f);
    EXPECT_EQ(reverb.reverbModel.Get(), 0.2f);
    EXPECT_TRUE(reverb.reverbOn.Get());
    // Drained once before the change so that traffic from building the records, whose other
    // properties are absent from the node, is out of the way.
    ASSERT_TRUE(drainProgram(*l.console).has_value());
    echo.echoMix.Set(0.75f);
    // The console has its own tree, which shows the new value only after the message has been
    // taken in here.
    ASSERT_TRUE(drainProgram(*l.console).has_value());
    const auto consoleNode = synctree::getChildOfTypeAtIndex(l.console->tree, EFFECTS_PARAMETERS, 2);
    EXPECT_EQ(static_cast<float>(consoleNode[echoMix]), 0.75f);
    EXPECT_FALSE(synctree::getChildOfTypeAtIndex(l.console->tree, EFFECTS_PARAMETERS, 1).hasProperty(echoMix));
}

// A record for a node the console does not have reads its defaults and
// sends nothing: no node appended, no value written.
TEST(EffectRecords, AnIndexWithoutANodeBindsNothingAndSendsNothing)
{
    struct Case
    {
        const char* name;
        int nodes, index;
    };
    // Nine nodes have the indices 0 to 8, so 9 is the first one past the end.
    for (const auto& k : std::initializer_list<Case> {
             { "no EFFECTS_PARAMETERS at all", 0, 0 },
             { "the hosted channel's 9 on nine nodes", 9, 9 },
             { "far past the end", 9, 200 },
             { "negative", 9, -5 },
             { "the lowest negative", 9, SyncPropertyBase<int>::noNode },
         })
    {
        auto tree = effectsTree(k.nodes);
        LinkedClient l(tree);
        // Counted before the records exist, so a node appended while they are built would show up
        // as a difference.
        const int children = l.console->tree.getNumChildren();
        {
            // The inner scope destroys the records before the console's tree is examined, so
            // anything their destruction caused would be seen too.
            MxSyncEffects::Echo<false> echo(l.client, fxPath(), k.index);
            MxSyncEffects::Reverb<false> reverb(l.client, fxPath(), k.index);
            EXPECT_FALSE(echo.echoMix.isBound()) << k.name;
            EXPECT_FALSE(reverb.reverbModel.isBound()) << k.name;
            EXPECT_EQ(echo.echoDelay.Get(), 0.165f) << k.name;
            EXPECT_EQ(reverb.reverbLowCut.Get(), 0.6661456f) << k.name;
            // Writing to an unbound record is allowed and must stay local. The drain that follows
            // covers these two changes as well as the construction.
            echo.echoMix.Set(0.9f);
            reverb.reverbOn.Toggle();
            const auto sent = drainProgram(*l.console);
            // The optional must hold a value before the next line dereferences it.
            ASSERT_TRUE(sent.has_value()) << k.name;
            EXPECT_TRUE(sent->empty()) << k.name;
        }
        EXPECT_EQ(l.console->tree.getNumChildren(), children) << k.name;
        for (int i = 0; i < k.nodes; ++i)
            EXPECT_EQ(synctree::getChildOfTypeAtIndex(l.console->tree, EFFECTS_PARAMETERS, i).getNumProperties(), 0)
                << k.name;
    }
}

// Built before the first tree, a record binds when the tree arrives.
TEST(EffectRecords, BuiltBeforeTheFirstTreeBindWithTheFullSync)
{
    SyncMultiClient client;
    auto connection = std::make_shared<RecordingConnection>();
    client.addConnection(connection);
    // Must come before the connection and the tree, otherwise the record would bind on
    // construction and the late path would go untested.
    MxSyncEffects::Echo<false> echo(client, fxPath(), 1);
    EXPECT_EQ(echo.echoMix.Get(), 0.5f);
    auto tree = effectsTree(9);
    // 0.125 differs from the default 0.5, so the last check can tell a value taken from the tree
    // from one that was merely kept.
    synctree::getChildOfTypeAtIndex(tree, EFFECTS_PARAMETERS, 1).setProperty(echoMix, 0.125f, nullptr);
    connection->connect();
    connection->deliver(fullSyncOf(tree));
    // The delivered sync takes effect through posted work, so the posted queue has to run before
    // the record is read again.
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(echo.echoMix.Get(), 0.125f);
}
