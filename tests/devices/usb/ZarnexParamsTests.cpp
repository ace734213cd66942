// The Zarnex processing records: their equality, linking them, and the
// maker's defaults per product.
#include "records/ZarnexParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Under plain == this value is unequal even to itself, so a record comparison built on == would
// call two identical records different. The record tests put it into fields to rule that out, and
// read it back with std::isnan.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// The maker's rows written out product by product, apart from the tables under
// test, to hold them against.
struct GateRow
{
    // The order is that of the NoiseGateParams fields after enabled. Rows and records are both
    // filled by position, so swapping two names here would shift values without a compile error.
    float threshold, attack, hold, release, range, hysteresis;
};
struct EnhancerRow
{
    float amount, tune, aux;
};
// A row for the fields a compressor uses in mode 2. The block fields have a row type of their own
// because a product can have defaults for one layout and none for the other.
struct ParamRow
{
    // False means the product has no defaults for this layout and the record must come back as it
    // was. Writing { false } leaves the floats at zero, and the tests read them only when change
    // is true.
    bool change;
    float threshold, ratio, attack, release, gain;
};
// A row for the fields a compressor uses in mode 1. It has one value more than ParamRow, and
// blockFlag is missing because the test expects 0 there for each product that has a row.
struct BlockRow
{
    bool change;
    float threshold, ratio, attack, fourth, release, gain;
};

// clang-format off
GateRow expectedGate(int p)
{
    // Numbers without a case take the default row, so 30 and 130 both expect -42, 0.8, 0.08, 0.21,
    // -9 and 0.5.
    switch (p)
    {
        case 26: case 27: return { -45, 6, 0.1f, 0.4f, -25, 0.2f };
        case 28: case 29: return { -42, 6, 0.1f, 0.4f, -9, 0.2f };
        case 35: return { -42, 6, 0.1f, 0.4f, -25, 0.2f };
        case 51: case 52: case 53: case 54: case 58: case 59: case 62: case 63:
            return { -40, 30, 0.05f, 0.2f, -9, 0.2f };
        case 60: case 61: case 76: case 77: case 84: return { -38, 30, 0.05f, 0.2f, -9, 0.2f };
        // This row differs from the one for 60, 61, 76, 77 and 84 in the attack alone, 0.3 against
        // 30. Merging the two would change that value.
        case 74: case 75: return { -38, 0.3f, 0.05f, 0.2f, -9, 0.2f };
        default: return { -42, 0.8f, 0.08f, 0.21f, -9, 0.5f };
    }
}

EnhancerRow expectedAirglow(int p)
{
    switch (p)
    {
        case 26: case 27: case 28: case 29: return { 59, 3705, 200 };
        case 35: return { 59, 3360, 200 };
        case 51: case 52: case 53: case 54: case 58: case 59: case 62: case 63: return { 85, 3500, 200 };
        case 60: case 61: case 76: case 77: case 84: return { 66.6f, 3500, 200 };
        case 74: case 75: return { 70, 3500, 200 };
        default: return { 49, 3516, 200 };
    }
}

EnhancerRow expectedDeepwell(int p)
{
    switch (p)
    {
        // Product 35 shares the row of 26 to 29 here, although it has its own in expectedAirglow
        // and expectedGate. The groups have to be read for each table separately.
        case 26: case 27: case 28: case 29: case 35: return { 59, 158, 110 };
        case 51: case 52: case 53: case 54: case 58: case 59: case 62: case 63: return { 80, 90, 110 };
        case 60: case 61: case 76: case 77: case 84: return { 63, 90, 110 };
        case 74: case 75: return { 65, 90, 110 };
        default: return { 62, 131, 220 };
    }
}

ParamRow expectedParameterLayout(int p)
{
    switch (p)
    {
        // These three have no mode-2 defaults but do have a mode-1 row in expectedBlockLayout.
        // Products 28 and 29 are not among them and fall through to the default row.
        case 26: case 27: case 35: return { false };
        case 51: case 52: case 53: case 54: return { true, -25, 2, 0.7f, 21, 3 };
        case 58: case 59: case 62: case 63: return { true, -24, 3, 0.7f, 21, 3 };
        case 60: case 61: case 74: case 75: case 76: case 77: case 84: return { true, -25, 2, 0.7f, 21, 2 };
        default: return { true, -20, 3, 0.7f, 21, 2 }; // 28 and 29 as well
    }
}

BlockRow expectedBlockLayout(int p)
{
    // All four products share one row in this layout, while the parameter layout leaves 26 and 27
    // alone and gives 28 and 29 values.
    if (p >= 26 && p <= 29)
        return { true, -20, 3, 0.7f, 0.21f, 0.21f, 2 };
    if (p == 35)
        return { true, -18, 3, 0.7f, 0.21f, 0.21f, 2 };
    if (p == 74 || p == 75)
        return { true, -25, 2, 0.7f, 0.21f, 0.21f, 2 };
    // The range 58 to 63 takes in 60 and 61, which share this outcome. The gap from 55 to 57 is
    // deliberate in the sense that those numbers match no test here and get the last row.
    if ((p >= 51 && p <= 54) || (p >= 58 && p <= 63) || p == 76 || p == 77 || p == 84)
        return { false };
    return { true, -18, 3, 0.3f, 0.2f, 0.2f, 2 };
}
// clang-format on

// A compressor whose every field is set, so that a default written or left
// shows.
CompressorParams markedCompressor(int mode)
{
    CompressorParams c;
    c.mode = mode;
    // No value set from here on occurs in the same field of an expected row. A default written to
    // a single field therefore changes the record, and one left out leaves a marker behind.
    c.blockThreshold = -1;
    c.blockRatio = 1.25f;
    c.blockAttack = 9;
    c.blockFourth = 0.5f;
    c.blockRelease = 0.9f;
    c.blockGain = 7;
    c.blockFlag = 3;
    c.threshold = -3;
    c.ratio = 4;
    c.attack = 9;
    c.release = 150;
    c.gain = 8;
    c.enabled = true;
    return c;
}

} // namespace

TEST(ZarnexDefaults, NoiseGateAirglowAndDeepwellRowsForEveryProduct)
{
    // The highest product with a case of its own is 84. Going from 0 to 130 also covers the gaps
    // between the groups and the numbers above them, which must get the default rows.
    for (int p = 0; p <= 130; ++p)
    {
        SCOPED_TRACE(p);
        // Defaults must carry the on/off switch over, so both settings are tried. With false
        // alone, a function that always switched the effect off would go unnoticed.
        for (bool enabled : { false, true })
        {
            // The markers 1 to 6 match no expected value in their own positions, so a field the
            // defaults skip shows up in the comparison.
            Property_Base<NoiseGateParams> gate { NoiseGateParams { enabled, 1, 2, 3, 4, 5, 6 } };
            ApplyNoiseGateDefaults(gate, p);
            const GateRow g = expectedGate(p);
            EXPECT_EQ(gate.get(),
                      (NoiseGateParams { enabled, g.threshold, g.attack, g.hold, g.release, g.range, g.hysteresis }));

            Property_Base<AirglowParams> airglow { AirglowParams { enabled, 1, 2, 3 } };
            ApplyAirglowDefaults(airglow, p);
            const EnhancerRow a = expectedAirglow(p);
            EXPECT_EQ(airglow.get(), (AirglowParams { enabled, a.amount, a.tune, a.aux }));

            Property_Base<DeepwellParams> deepwell { DeepwellParams { enabled, 1, 2, 3 } };
            ApplyDeepwellDefaults(deepwell, p);
            const EnhancerRow d = expectedDeepwell(p);
            EXPECT_EQ(deepwell.get(), (DeepwellParams { enabled, d.amount, d.tune, d.aux }));
        }
    }
}

TEST(ZarnexDefaults, CompressorWritesOnlyTheLayoutOfItsModeForEveryProduct)
{
    for (int p = 0; p <= 130; ++p)
    {
        SCOPED_TRACE(p);
        const CompressorParams marked2 = markedCompressor(2);
        Property_Base<CompressorParams> layout2 { marked2 };
        ApplyCompressorDefaults(layout2, p);
        CompressorParams want2 = marked2;
        // Without a row, want2 stays an exact copy of the marked record. Product 26 takes that
        // path, while 51 gets -25, 2, 0.7, 21 and 3.
        if (const ParamRow r = expectedParameterLayout(p); r.change)
        {
            want2.threshold = r.threshold;
            want2.ratio = r.ratio;
            want2.attack = r.attack;
            want2.release = r.release;
            want2.gain = r.gain;
        }
        // Record equality ignores the block fields in mode 2, so comparing with want2 cannot show
        // a stray write there. That is why the block fields are also compared one at a time.
        const CompressorParams& got2 = layout2.get();
        EXPECT_EQ(got2, want2);
        // Block fields of a mode-2 record stay as they were, bit for bit.
        EXPECT_EQ(got2.blockThreshold, marked2.blockThreshold);
        EXPECT_EQ(got2.blockRatio, marked2.blockRatio);
        EXPECT_EQ(got2.blockAttack, marked2.blockAttack);
        EXPECT_EQ(got2.blockFourth, marked2.blockFourth);
        EXPECT_EQ(got2.blockRelease, marked2.blockRelease);
        EXPECT_EQ(got2.blockGain, marked2.blockGain);
        EXPECT_EQ(got2.blockFlag, marked2.blockFlag);

        const CompressorParams marked1 = markedCompressor(1);
        Property_Base<CompressorParams> layout1 { marked1 };
        ApplyCompressorDefaults(layout1, p);
        CompressorParams want1 = marked1;
        if (const BlockRow r = expectedBlockLayout(p); r.change)
        {
            want1.blockThreshold = r.threshold;
            want1.blockRatio = r.ratio;
            want1.blockAttack = r.attack;
            want1.blockFourth = r.fourth;
            want1.blockRelease = r.release;
            want1.blockGain = r.gain;
            // The flag is reset along with the row. The marked record holds 3, so a reset that was
            // left out would make the records differ.
            want1.blockFlag = 0;
        }
        // This mirrors the mode-2 half: equality in mode 1 skips the parameter fields, so they
        // need their own comparisons.
        const CompressorParams& got1 = layout1.get();
        EXPECT_EQ(got1, want1);
        EXPECT_EQ(got1.threshold, marked1.threshold) << "block defaults touch only the block layout";
        EXPECT_EQ(got1.ratio, marked1.ratio);
        EXPECT_EQ(got1.attack, marked1.attack);
        EXPECT_EQ(got1.release, marked1.release);
        EXPECT_EQ(got1.gain, marked1.gain);

        Property_Base<CompressorParams> none { markedCompressor(0) };
        int heard = 0;
        none.changed.connect([&](const CompressorParams&) { ++heard; });
        ApplyCompressorDefaults(none, p);
        EXPECT_EQ(heard, 0) << "a mode-0 record takes no defaults";
        // Equality in mode 0 looks at mode and enabled only, so the marked values -3 and -1 are
        // read directly to show that neither layout was written.
        EXPECT_EQ(none.get().threshold, -3.0f);
        EXPECT_EQ(none.get().blockThreshold, -1.0f);
    }
}

TEST(ZarnexDefaults, GateDefaultsOfTheBroadcastMicrophoneKeepItSwitchedOn)
{
    Property_Base<NoiseGateParams> gate { NoiseGateParams { true, 0, 0, 0, 0, 0, 0 } };
    ApplyNoiseGateDefaults(gate, 74);
    const NoiseGateParams& g = gate.get();
    EXPECT_TRUE(g.enabled);
    EXPECT_EQ(g.threshold, -38.0f);
    EXPECT_EQ(g.attack, 0.3f);
    EXPECT_EQ(g.hold, 0.05f);
    EXPECT_EQ(g.release, 0.2f);
    EXPECT_EQ(g.range, -9.0f);
    EXPECT_EQ(g.hysteresis, 0.2f);
}

TEST(ZarnexDefaults, AProductLeftAloneOrDefaultsAlreadyHeldEmitNothing)
{
    Property_Base<CompressorParams> compressor { markedCompressor(2) };
    int heard = 0;
    compressor.changed.connect([&](const CompressorParams&) { ++heard; });
    // Product 26 has no mode-2 row. Mode 1 would not do here, since the same product has block
    // defaults and changed would fire.
    ApplyCompressorDefaults(compressor, 26);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(compressor.get(), markedCompressor(2));

    Property_Base<AirglowParams> airglow;
    int airglowHeard = 0;
    airglow.changed.connect([&](const AirglowParams&) { ++airglowHeard; });
    // Product 30 has no Airglow case, so it gets 49, 3516 and 200. The first call changes a fresh
    // record and is heard once; the second finds equal values and must stay silent.
    ApplyAirglowDefaults(airglow, 30);
    EXPECT_EQ(airglow.get(), (AirglowParams { false, 49, 3516, 200 }));
    ApplyAirglowDefaults(airglow, 30);
    EXPECT_EQ(airglowHeard, 1) << "applying the same defaults again stores nothing";
}

TEST(ZarnexRecords, CompressorComparesOnlyTheFieldsOfItsLayout)
{
    CompressorParams a = markedCompressor(2);
    CompressorParams b = a;
    b.blockRatio = 2.5f;
    b.blockFlag = 9;
    EXPECT_EQ(a, b) << "block fields do not count in mode 2";
    b.ratio = 2.5f;
    EXPECT_NE(a, b);

    CompressorParams c = markedCompressor(1);
    CompressorParams d = c;
    d.gain = 1;
    EXPECT_EQ(c, d) << "parameter fields do not count in mode 1";
    // The marked flag is 3, so this shows that the flag counts as part of the block layout even
    // though it is not a float.
    d.blockFlag = 1;
    EXPECT_NE(c, d);

    CompressorParams e = markedCompressor(0);
    // The mode is left as constructed, so the equality below also depends on a new record starting
    // in mode 0. The other fields differ from e and must not matter.
    CompressorParams f;
    f.enabled = true;
    EXPECT_EQ(e, f) << "mode 0 compares only mode and enabled";
    f.enabled = false;
    EXPECT_NE(e, f);
    EXPECT_NE(markedCompressor(1), markedCompressor(2));
}

TEST(ZarnexRecords, FloatsCompareAsThePropertiesDo)
{
    struct Case
    {
        float a, b;
        bool equal;
    };
    // The cases set the rule: the zeros are equal whatever their sign, NaN equals NaN but no
    // number, and there is no tolerance, since even the next float after 1 counts as different.
    const Case cases[] = {
        { 0.0f, -0.0f, true },
        { notANumber, notANumber, true },
        { notANumber, 0.0f, false },
        { 1.0f, std::nextafter(1.0f, 2.0f), false },
        { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        // The same answer the property gives a plain float.
        EXPECT_EQ(sameParamValue(c.a, c.b), detail::propertyValuesEqual(c.a, c.b));
        // Agreement with the property would also hold if both were wrong in the same way, so the
        // answer is pinned to a fixed value too.
        EXPECT_EQ(sameParamValue(c.a, c.b), c.equal);

        // The field changed must belong to the layout of the mode: attack counts in mode 2,
        // blockRelease in mode 1. The wrong pairing would compare equal for each case and test
        // nothing.
        CompressorParams c2 = markedCompressor(2), d2 = c2;
        c2.attack = c.a;
        d2.attack = c.b;
        EXPECT_EQ(c2 == d2, c.equal);
        CompressorParams c1 = markedCompressor(1), d1 = c1;
        c1.blockRelease = c.a;
        d1.blockRelease = c.b;
        EXPECT_EQ(c1 == d1, c.equal);
        // The outer parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments.
        EXPECT_EQ((NoiseGateParams { true, 0, 0, c.a, 0, 0, 0 } == NoiseGateParams { true, 0, 0, c.b, 0, 0, 0 }),
                  c.equal);
        EXPECT_EQ((NoiseGateParams { true, 0, 0, 0, 0, 0, c.a } == NoiseGateParams { true, 0, 0, 0, 0, 0, c.b }),
                  c.equal);
        EXPECT_EQ((AirglowParams { true, 0, c.a, 0 } == AirglowParams { true, 0, c.b, 0 }), c.equal);
        EXPECT_EQ((DeepwellParams { true, 0, 0, c.a } == DeepwellParams { true, 0, 0, c.b }), c.equal);
    }
}

TEST(ZarnexRecords, LinkedRecordsHoldingNaNSettle)
{
    Property_Base<NoiseGateParams> deviceSide, pageSide;
    // The link works in both directions: the test sets a value on each side in turn and expects it
    // to reach the other.
    chain(deviceSide, pageSide);
    int deviceHeard = 0, pageHeard = 0;
    deviceSide.changed.connect([&](const NoiseGateParams&) { ++deviceHeard; });
    pageSide.changed.connect([&](const NoiseGateParams&) { ++pageHeard; });

    // Would recurse until the stack ran out if a NaN record equalled nothing.
    pageSide.set(NoiseGateParams { true, notANumber, 1, 0.1f, 0.2f, -9, 0.5f });
    EXPECT_EQ(pageHeard, 1);
    EXPECT_EQ(deviceHeard, 1);
    EXPECT_TRUE(std::isnan(deviceSide.get().threshold));

    deviceSide.set(NoiseGateParams { true, 1, notANumber, 0.1f, 0.2f, -9, 0.5f });
    // The count goes from 1 to 3, once for the set itself and once for the echo from pageSide. The
    // echo then equals what is held, NaN included, and the exchange stops.
    EXPECT_EQ(deviceHeard, 3) << "the first side hears the echo once more, as with any value";
    EXPECT_EQ(pageHeard, 2);

    Property_Base<CompressorParams> c1, c2;
    chain(c1, c2);
    // Mode 1 is needed because blockAttack takes part in equality only there. In mode 2 the NaN
    // would be ignored and the link would settle for the wrong reason.
    CompressorParams withNaN = markedCompressor(1);
    withNaN.blockAttack = notANumber;
    c2.set(withNaN);
    EXPECT_TRUE(std::isnan(c1.get().blockAttack));
    // The record is already held on both sides, so this set has to return without starting another
    // round.
    c2.set(withNaN);
    EXPECT_TRUE(std::isnan(c2.get().blockAttack));
}
