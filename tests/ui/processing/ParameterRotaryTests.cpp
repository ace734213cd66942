// The processing rotaries and hold toggle: tapers and texts against Python's
// printf, drawing probed on snapshots, the hold gestures on a manual clock
// through a window's peer, and the pointer put back, as the X server says.
#include "ui/processing/BundleChoice.h"
#include "ui/processing/ParameterRotary.h"
#include "ui/processing/ParameterRotaryWithHold.h"
#include "ui/processing/PointerControl.h"
#include "ui/processing/ToggleWithHold.h"

#include "tests/support/CommaLocale.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using drawing::near;

// Each kind of rotary by the name the Python side knows it by.
struct Kind
{
    // Selects the branch in pythonTexts. A name that is not tested for there falls through to the
    // last branch and is judged by the pan's rules.
    std::string name;
    juce::String unit;
    // Python takes the range from these two and the rotary from make, so the numbers must agree.
    // The pan's factory takes no range, so 0 to 100 here has to match its own.
    float min, max;
    std::function<std::unique_ptr<ParameterRotary>()> make;
};

// Kinds appear twice where the range matters: the frequency shows one decimal over a span of 180
// and two over a span of 8.5. The grid and the bad values both run over this list, so a new row is
// tested by both.
std::vector<Kind> kinds()
{
    return {
        { "base", "dB", -60.0f, 0.0f, [] { return MakeParameterRotary("THRESHOLD", "dB", -60.0f, 0.0f); } },
        { "ratio", ":1", 1.5f, 4.5f, [] { return MakeRatioRotary("RATIO", ":1", 1.5f, 4.5f); } },
        { "ratio", ":1", 1.0f, 10.0f, [] { return MakeRatioRotary("RATIO", ":1", 1.0f, 10.0f); } },
        { "attack", "ms", 0.1f, 10.0f, [] { return MakeAttackRotary("ATTACK", "ms", 0.1f, 10.0f); } },
        { "freq", "Hz", 20.0f, 200.0f, [] { return MakeFrequencyRotary("FREQUENCY", "Hz", 20.0f, 200.0f); } },
        { "freq", "kHz", 1.0f, 9.5f, [] { return MakeFrequencyRotary("TUNE", "kHz", 1.0f, 9.5f); } },
        { "slope", "dB/Oct", 6.0f, 24.0f, [] { return MakeSlopeRotary("SLOPE", "dB/Oct", 6.0f, 24.0f); } },
        { "hyst", "", 0.0f, 1.0f, [] { return MakeHysteresisRotary("HYSTERESIS", 0.0f, 1.0f); } },
        { "gate0", "dB", 0.0f, 100.0f, [] { return MakeGateRangeRotary("RANGE", "dB", false, 0.0f, 100.0f); } },
        { "gate1", "dB", 0.0f, 80.0f, [] { return MakeGateRangeRotary("RANGE", "dB", true, 0.0f, 80.0f); } },
        { "pan", "", 0.0f, 100.0f, [] { return MakePanRotary("PAN"); } },
    };
}

// The texts and proportions as written from the tapers' rules, with Python's
// own printf; float32 steps rounded through struct as the program's floats are.
const char* const pythonTexts = R"(
import math, struct, sys
def f32(x): return struct.unpack('<f', struct.pack('<f', x))[0]
def away(x): return int(math.floor(abs(x) + 0.5)) * (1 if x >= 0 else -1)
def share(v, lo, hi): return min(max(f32(f32(v - lo) / f32(hi - lo)), 0.0), 1.0)
for line in sys.stdin:
    kind, unit, lo, hi, bits = line.split('\t')
    unit = '' if unit == '-' else unit
    lo, hi = float(lo), float(hi)
    v = struct.unpack('<f', struct.pack('<I', int(bits, 16)))[0]
    b = share(v, lo, hi)
    if kind == 'base': text, p = '%3.1f' % v + unit, b
    elif kind == 'ratio': text, p = '%3.1f' % v + unit, math.sqrt(b)
    elif kind == 'attack':
        text = '%3.2f' % v + unit
        p = 0.0 if v <= 0 else min(max(math.log10(v / lo) / math.log10(hi / lo), 0.0), 1.0)
    elif kind == 'freq': text, p = ('%.2f' if f32(hi - lo) < 10 else '%.1f') % v + unit, math.sqrt(b)
    elif kind == 'slope': text, p = '%d' % int(v) + unit, b
    elif kind == 'hyst': text, p = '%d%%' % int(v * 100), b
    elif kind == 'gate0': text, p = ('%3.1f' % 0 if v == 100 else '-%3.1f' % f32(100 - v)) + unit, b * b
    elif kind == 'gate1': text, p = ('%3.1f' % 0 if v == 0 else '-%3.1f' % v) + unit, 1 - math.sqrt(b)
    else:
        t = away(f32(100 * b))
        text, p = ('C' if t == 50 else 'L: %d%%' % (100 - 2 * t) if t < 50 else 'R: %d%%' % (2 * t - 100)), b
    print('%s\t%.9g' % (text, p))
)";

TEST(ParameterRotaryTexts, TapersAndTextsMatchPythonOverAGridUnderACommaLocale)
{
    // Filled before the comma locale is set: std::to_string follows the C locale, and Python's
    // float() would refuse "-60,000000".
    std::string input;
    std::vector<std::pair<const Kind*, float>> cases;
    const auto all = kinds();
    for (const auto& k : all)
        for (int i = 0; i <= 240; ++i)
        {
            // Runs from 10% below the range to 10% above it in steps of half a percent, so the
            // clamping is compared too. For -60 to 0, i = 0 gives -66, i = 20 gives -60 and i =
            // 240 gives 6.
            const float v = k.min + (k.max - k.min) * (static_cast<float>(i) / 200.0f - 0.1f);
            // Points into all, which must stay alive and unchanged for as long as cases is read.
            cases.emplace_back(&k, v);
            // The value travels as the bits of its float (-60 as c2700000), so Python formats the
            // very same number. Decimal text could round a value across a printf boundary.
            input +=
                k.name + "\t" + (k.unit.isEmpty() ? std::string("-") : k.unit.toStdString()) + "\t"
                + std::to_string(k.min) + "\t" + std::to_string(k.max) + "\t"
                + juce::String::toHexString(static_cast<juce::int64>(std::bit_cast<std::uint32_t>(v))).toStdString()
                + "\n";
        }
    // One Python process answers all 2651 lines, 241 for each of 11 kinds; the answers come back
    // in input order and are matched by index alone.
    const auto run = testing_support::runCapturing({ "/usr/bin/python3", "-c", pythonTexts }, input);
    ASSERT_EQ(run.status, std::optional<int>(0));
    // Without trimEnd the newline after Python's last answer would count as one more, empty line
    // and the size check below would fail.
    const auto expected = juce::StringArray::fromLines(juce::String(run.output).trimEnd());
    ASSERT_EQ(expected.size(), static_cast<int>(cases.size()));

    const testing_support::TempFolder temp;
    const juce::File locales = juce::File(temp.path()).getChildFile("locales");
    locales.createDirectory();
    // Declared after the folder that holds its files, so it is destroyed first.
    const testing_support::CommaLocale comma(locales);
    EXPECT_TRUE(comma.isActive()) << "no comma locale: the texts were checked in the C locale only";

    // One rotary a kind, its value set as the model's would be: one made for
    // each value would leave its labels' change notes queued, some 5,000.
    int mismatches = 0;
    std::unique_ptr<ParameterRotary> rotary;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        // The cases lie grouped by kind, so a new pointer means the next kind. Comparing names
        // instead would test the second ratio, 1 to 10, on a rotary made for 1.5 to 4.5.
        if (i == 0 || cases[i].first != cases[i - 1].first)
            rotary = cases[i].first->make();
        rotary->value.set(cases[i].second);
        // Split at tabs alone, because the pan's texts contain a space, as in "L: 50%".
        const auto want = juce::StringArray::fromTokens(expected[static_cast<int>(i)], "\t", "");
        const bool textOk = rotary->valueLabel.getText() == want[0];
        // The tolerance leaves room for float arithmetic against Python's doubles. A NaN
        // proportion compares false here and so counts as a mismatch.
        const bool tapered = std::abs(rotary->ToProportion(cases[i].second) - want[1].getFloatValue()) < 2e-5f;
        // The count rises for each mismatch but only the first seven are printed; the check after
        // the loop still sees them all.
        if ((!textOk || !tapered) && ++mismatches < 8)
            ADD_FAILURE() << cases[i].first->name << " " << cases[i].second << ": " << rotary->valueLabel.getText()
                          << " / " << rotary->ToProportion(cases[i].second) << " vs " << want[0] << " / " << want[1];
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ParameterRotaryTexts, NamedValuesShowTheirTexts)
{
    struct Case
    {
        std::function<std::unique_ptr<ParameterRotary>()> make;
        float value;
        const char* text;
    };
    // The rows fix the rules that are easy to break: 0.299 is cut to 29%, not rounded to 30%; pan
    // 25 reads 100 - 2 * 25 = 50 to the left; the gate range with false shows the distance to 100,
    // so 9 reads -91, while with true 40 reads -40.
    const std::vector<Case> cases = {
        { [] { return MakeParameterRotary("THRESHOLD", "dB", -60.0f, 0.0f); }, -20.0f, "-20.0dB" },
        { [] { return MakeRatioRotary("RATIO", ":1", 1.5f, 4.5f); }, 3.0f, "3.0:1" },
        { [] { return MakeAttackRotary("ATTACK", "ms", 0.1f, 10.0f); }, 0.7f, "0.70ms" },
        { [] { return MakeSlopeRotary("SLOPE", "dB/Oct", 6.0f, 24.0f); }, 12.0f, "12dB/Oct" },
        { [] { return MakeHysteresisRotary("HYSTERESIS", 0.0f, 1.0f); }, 0.2f, "20%" },
        { [] { return MakeHysteresisRotary("HYSTERESIS", 0.0f, 1.0f); }, 0.299f, "29%" },
        { [] { return MakePanRotary("PAN"); }, 25.0f, "L: 50%" },
        { [] { return MakePanRotary("PAN"); }, 50.0f, "C" },
        { [] { return MakePanRotary("PAN"); }, 0.0f, "L: 100%" },
        { [] { return MakePanRotary("PAN"); }, 100.0f, "R: 100%" },
        { [] { return MakePanRotary("PAN"); }, 51.0f, "R: 2%" },
        { [] { return MakeFrequencyRotary("FREQUENCY", "Hz", 20.0f, 200.0f); }, 70.0f, "70.0Hz" },
        { [] { return MakeFrequencyRotary("TUNE", "kHz", 1.0f, 9.0f); }, 7.0f, "7.00kHz" },
        { [] { return MakeGateRangeRotary("RANGE", "dB", false, 0.0f, 100.0f); }, 100.0f, "0.0dB" },
        { [] { return MakeGateRangeRotary("RANGE", "dB", false, 0.0f, 100.0f); }, 9.0f, "-91.0dB" },
        { [] { return MakeGateRangeRotary("RANGE", "dB", true, 0.0f, 100.0f); }, 0.0f, "0.0dB" },
        { [] { return MakeGateRangeRotary("RANGE", "dB", true, 0.0f, 100.0f); }, 40.0f, "-40.0dB" },
    };
    for (const auto& c : cases)
    {
        auto rotary = c.make();
        rotary->value.set(c.value);
        EXPECT_EQ(rotary->valueLabel.getText(), c.text) << c.value;
    }
    // Each subclass shows its own format from construction on.
    EXPECT_EQ(MakeAttackRotary("ATTACK", "ms", 0.1f, 10.0f)->valueLabel.getText(), "0.00ms");
    // No value has been set on these two; both texts are those of 0, which for the attack lies
    // below its minimum of 0.1.
    EXPECT_EQ(MakePanRotary("PAN")->valueLabel.getText(), "L: 100%");
}

// Sweeps the knob down through 101 positions and collects the distinct values and knob positions,
// which must collapse to four of each.
TEST(ParameterRotaryTapers, SlopeOffersExactlyFourDetents)
{
    auto slope = MakeSlopeRotary("SLOPE", "dB/Oct", 6.0f, 24.0f);
    slope->value.set(24.0f);
    std::set<float> values;
    std::set<double> positions;
    for (int i = 100; i >= 0; --i)
    {
        slope->setValue(i / 100.0, juce::sendNotificationSync);
        values.insert(slope->value.get());
        positions.insert(slope->getValue());
    }
    EXPECT_EQ(values, (std::set<float> { 6.0f, 12.0f, 18.0f, 24.0f }));
    // A float literal widened to double on purpose: the set compares exactly, and the double
    // 0.333333 is a different number from the float's.
    const double step = 0.333333f;
    EXPECT_EQ(positions, (std::set<double> { 0.0, step, 2 * step, 3 * step }));
    // Three steps make 0.999999, not 1, so plain arithmetic ends just under 24. Cut to an integer,
    // that value would read 23, hence the check of the 24 text after it.
    EXPECT_EQ(6.0f + 18.0f * static_cast<float>(3 * step), 23.999981f);
    slope->value.set(24.0f);
    EXPECT_EQ(slope->valueLabel.getText(), "24dB/Oct");
}

TEST(ParameterRotaryTapers, UserTurnWritesTheValueAndAnEqualValueChangesNothing)
{
    auto threshold = MakeParameterRotary("THRESHOLD", "dB", -60.0f, 0.0f);
    std::vector<float> seen;
    sigslot::scoped_connection c = threshold->value.changed.connect([&](float v) { seen.push_back(v); });
    // The synchronous notification runs the slider's listeners before setValue returns, so the
    // results can be read without a message loop. Half of -60 to 0 is -30.
    threshold->setValue(0.5, juce::sendNotificationSync);
    EXPECT_EQ(seen, std::vector<float> { -30.0f });
    EXPECT_EQ(threshold->valueLabel.getText(), "-30.0dB");
    // The value the turn has already written: no second signal may follow.
    threshold->value.set(-30.0f);
    EXPECT_EQ(seen.size(), 1u);
    threshold->value.set(-15.0f);
    // (-15 + 60) / 60 = 0.75, so a value set from outside moves the knob as well.
    EXPECT_DOUBLE_EQ(threshold->getValue(), 0.75);
    EXPECT_EQ(seen.size(), 2u); // the knob moved without writing the value again

    // A rounding taper snaps the knob to its rounded value.
    auto range = MakeGateRangeRotary("RANGE", "dB", false, 0.0f, 100.0f);
    // This taper is the square of the share, so 0.5 means a share of 0.7071 and a value of 70.71,
    // which rounds to 71. Back through the taper 0.71 squared is 0.5041, inside the tolerance of
    // 0.01.
    range->setValue(0.5, juce::sendNotificationSync);
    EXPECT_EQ(range->value.get(), 71.0f);
    EXPECT_NEAR(range->getValue(), 0.5, 0.01);
}

// Holds for every kind: NaN and minus infinity act as the minimum, plus infinity as the maximum,
// and finite values 50 outside the range stop at the nearer end.
TEST(ParameterRotaryTapers, BadValuesPutTheKnobAtAnEndAndNeverShowNan)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto& k : kinds())
    {
        SCOPED_TRACE(k.name + " " + k.unit.toStdString());
        auto rotary = k.make();
        // Where the knob stops for the two ends (the slope's last detent is 0.999999).
        rotary->value.set(k.min);
        // Read from the rotary rather than taken as 0 and 1, since the gate range made with true
        // runs backwards: its minimum sits at proportion 1.
        const double atMin = rotary->getValue();
        rotary->value.set(k.max);
        const double atMax = rotary->getValue();
        const std::vector<std::pair<float, double>> cases = {
            { nan, atMin }, { inf, atMax }, { -inf, atMin }, { k.max + 50.0f, atMax }, { k.min - 50.0f, atMin },
        };
        for (const auto& [v, knob] : cases)
        {
            rotary->value.set(v);
            EXPECT_NEAR(rotary->getValue(), knob, 1e-6) << v;
            const auto text = rotary->valueLabel.getText().toLowerCase();
            // None of the units contains either word, so a hit can only come from the number.
            EXPECT_FALSE(text.contains("nan") || text.contains("inf")) << v << ": " << text;
        }
    }
    // An empty range and a logarithm without a positive origin: proportion 0.
    EXPECT_EQ(MakeParameterRotary("X", "", 5.0f, 5.0f)->ToProportion(7.0f), 0.0f);
    // Plain division would give 2 / 0, infinity, and a clamp would make that 1. An empty range has
    // to answer 0 even for a value above it.
    EXPECT_EQ(MakeRatioRotary("X", "", 5.0f, 5.0f)->ToProportion(7.0f), 0.0f);
    auto attack = MakeAttackRotary("ATTACK", "ms", 0.0f, 10.0f);
    // With a minimum of 0 the ratio 10 / 0 has no finite logarithm. The decades are then 0, and
    // the proportion must stay 0 for values inside the range as well.
    EXPECT_EQ(attack->decades, 0.0f);
    for (float v : { 0.0f, 1.0f, 5.0f, -1.0f })
        EXPECT_EQ(attack->ToProportion(v), 0.0f) << v;
    // Here the range is valid but the value has no logarithm; it belongs at the lower end.
    EXPECT_EQ(MakeAttackRotary("ATTACK", "ms", 0.1f, 10.0f)->ToProportion(0.0f), 0.0f);
}

// Points on a circle: angle 0 at twelve o'clock, clockwise.
juce::Point<int> onCircle(juce::Point<float> centre, float radius, float degrees)
{
    // Sine drives x and minus cosine drives y because y grows downwards on screen. On the pan's
    // circle 90 degrees gives 26.5 + 24.3 = 50.8, column 51.
    const float a = juce::degreesToRadians(degrees);
    return { juce::roundToInt(centre.x + radius * std::sin(a)), juce::roundToInt(centre.y - radius * std::cos(a)) };
}

// Gives track, arc and knob clearly different opaque colours, so a single pixel tells which of
// them was drawn there.
void style(ParameterRotary& r)
{
    r.baseColour = juce::Colour(0xff000000);
    r.trackColour = juce::Colour(0xff202020);
    r.arcColour = juce::Colour(0xffbdff00);
    r.knobColour = juce::Colour(0xff414141);
}

TEST(ParameterRotaryDrawing, ArcGrowsClockwiseFromSixOclock)
{
    auto rotary = MakeParameterRotary("GAIN", "dB", 0.0f, 100.0f);
    style(*rotary);
    rotary->setSize(60, 60);
    const juce::Point<float> centre(30.0f, 30.0f);
    const float ring = 27.5f; // r − t/2 for r 30, t 5
    struct Case
    {
        float value;
        std::vector<float> lit, dark; // degrees
    };
    // The full range is a whole turn from 180 degrees, so 25 covers 180 to 270 and 50 ends at
    // twelve o'clock. The probes stay at least 10 degrees from the arc's ends, where smoothed
    // edges would blend the colours.
    const std::vector<Case> cases = {
        { 0.0f, {}, { 170.0f, 190.0f, 270.0f, 90.0f } },
        { 25.0f, { 200.0f, 260.0f }, { 290.0f, 90.0f, 160.0f } },
        { 50.0f, { 200.0f, 270.0f, 340.0f }, { 20.0f, 90.0f, 160.0f } },
        { 100.0f, { 10.0f, 90.0f, 170.0f, 190.0f, 270.0f, 350.0f }, {} },
    };
    for (const auto& c : cases)
    {
        rotary->value.set(c.value);
        const auto shot = drawing::snapshot(*rotary);
        for (float deg : c.lit)
            EXPECT_TRUE(
                near(shot.getPixelAt(onCircle(centre, ring, deg).x, onCircle(centre, ring, deg).y), 0xffbdff00, 2))
                << c.value << " at " << deg;
        for (float deg : c.dark)
            EXPECT_TRUE(
                near(shot.getPixelAt(onCircle(centre, ring, deg).x, onCircle(centre, ring, deg).y), 0xff202020, 2))
                << c.value << " at " << deg;
        EXPECT_TRUE(near(shot.getPixelAt(30, 30), 0xff414141));
    }
}

TEST(ParameterRotaryDrawing, PanArcRunsFromTheCentre)
{
    auto pan = MakePanRotary("PAN");
    style(*pan);
    // Taller than wide: the circle is expected to fill the width at the top, so its centre is 53 /
    // 2 in both directions.
    pan->setSize(53, 90);
    const juce::Point<float> centre(26.5f, 26.5f);
    // The ring of the 60 pixel rotary scaled down: a thickness of 5 * 53 / 60 = 4.4 leaves 26.5 -
    // 2.2 = 24.3.
    const float ring = 24.3f;
    const auto at = [&](const juce::Image& shot, float deg) {
        const auto p = onCircle(centre, ring, deg);
        return shot.getPixelAt(p.x, p.y);
    };
    // The middle of the range is the resting place at twelve o'clock, so no arc shows on either
    // side.
    pan->value.set(50.0f);
    auto shot = drawing::snapshot(*pan);
    for (float deg : { 15.0f, 345.0f, 90.0f, 270.0f })
        EXPECT_TRUE(near(at(shot, deg), 0xff202020, 2)) << deg;
    pan->value.set(100.0f);
    shot = drawing::snapshot(*pan);
    for (float deg : { 15.0f, 90.0f, 165.0f })
        EXPECT_TRUE(near(at(shot, deg), 0xffbdff00, 2)) << deg;
    for (float deg : { 195.0f, 270.0f, 345.0f })
        EXPECT_TRUE(near(at(shot, deg), 0xff202020, 2)) << deg;
    // Zero lights the whole left half, where the plain rotary would draw nothing.
    pan->value.set(0.0f);
    shot = drawing::snapshot(*pan);
    for (float deg : { 195.0f, 270.0f, 345.0f })
        EXPECT_TRUE(near(at(shot, deg), 0xffbdff00, 2)) << deg;
    for (float deg : { 15.0f, 90.0f, 165.0f })
        EXPECT_TRUE(near(at(shot, deg), 0xff202020, 2)) << deg;
}

TEST(ParameterRotaryDrawing, DisabledOwnOrParentHalvesTheOpacity)
{
    juce::Component parent;
    auto rotary = MakeAttackRotary("ATTACK", "ms", 0.1f, 10.0f);
    parent.addAndMakeVisible(*rotary);
    EXPECT_EQ(rotary->getAlpha(), 1.0f);
    rotary->setEnabled(false);
    // The component keeps its opacity in 8 bits, so a half comes back about 0.002 off.
    EXPECT_NEAR(rotary->getAlpha(), 0.5f, 0.005f);
    rotary->setEnabled(true);
    EXPECT_EQ(rotary->getAlpha(), 1.0f);
    // The rotary's own flag stays on here; it has to react to the state it inherits.
    parent.setEnabled(false);
    EXPECT_NEAR(rotary->getAlpha(), 0.5f, 0.005f);
    parent.setEnabled(true);
    EXPECT_EQ(rotary->getAlpha(), 1.0f);
}

TEST(ToggleWithHoldDrawing, RingFollowsTheStateAndTheFaceDarkensWhenPressed)
{
    // Declared before the toggle that is made with it, so it is destroyed after it.
    ManualClock clock;
    ToggleWithHold toggle(nullptr, 0, clock);
    toggle.setSize(40, 40);
    // Inner disc (4, 4, 32, 32): the vertical gradient at a pixel row's middle.
    const auto face = [](int y, float k) {
        // How far down the disc the middle of row y lies: for y = 20 it is 16.5 / 32 = 0.516.
        const float f = (static_cast<float>(y) + 0.5f - 4.0f) / 32.0f;
        const auto mix = [&](int a, int b) {
            // The darkened ends are cut to whole channel values before they are mixed. Pressed, 65
            // and 10 become 46 and 7, so row 20 is 26 instead of 37.
            const int ka = static_cast<int>(static_cast<float>(a) * k),
                      kb = static_cast<int>(static_cast<float>(b) * k);
            return static_cast<juce::uint8>(juce::roundToInt(static_cast<float>(ka) + static_cast<float>(kb - ka) * f));
        };
        return juce::Colour(mix(0x41, 0x0a), mix(0x41, 0x0a), mix(0x41, 0x0a)).getARGB();
    };
    for (bool on : { false, true })
    {
        toggle.setToggleState(on, juce::dontSendNotification);
        for (bool down : { false, true })
        {
            SCOPED_TRACE(std::string(on ? "on" : "off") + (down ? " pressed" : ""));
            toggle.setState(down ? juce::Button::buttonDown : juce::Button::buttonNormal);
            const auto shot = drawing::snapshot(toggle);
            // Column 1 lies on the ring outside the inner disc. Its colour depends on the toggle
            // state alone; pressing must not darken it.
            EXPECT_TRUE(near(shot.getPixelAt(1, 20), on ? 0xff24ff00 : 0xff000000))
                << drawing::hex(shot.getPixelAt(1, 20));
            const float k = down ? 1.0f / 1.4f : 1.0f;
            for (int y : { 8, 20, 32 })
                EXPECT_TRUE(near(shot.getPixelAt(20, y), face(y, k), 2))
                    << y << " " << drawing::hex(shot.getPixelAt(20, y));
        }
    }
}

TEST(BundleChoice, FollowsItsFlagsAndSignalsOnlyChanges)
{
    Property_Base<bool> supported(false), usb2(false);
    BundleChoice mx(supported, usb2);
    std::vector<bool> seen;
    sigslot::scoped_connection c = mx.changed.connect([&](bool h) { seen.push_back(h); });
    // One flag alone is not enough, so nothing may be signalled yet.
    usb2.set(true);
    EXPECT_FALSE(mx.usesHosted());
    supported.set(true);
    EXPECT_TRUE(mx.usesHosted());
    usb2.set(false);
    // The choice fell to false with the flag before, so this change adds no third entry to seen.
    supported.set(false);
    EXPECT_EQ(seen, (std::vector<bool> { true, false }));

    Property_Base<int> input(6);
    BundleChoice td(input);
    EXPECT_TRUE(td.usesHosted());
    // 5 and 7 rule out a threshold, and 7, which contains the bits of 6, rules out a mask.
    for (int v : { -1, 5, 7, 42 })
    {
        input.set(v);
        EXPECT_FALSE(td.usesHosted()) << v;
    }
}

// Records what the knob does with the pointer.
struct WatchedPointer final : PointerControl
{
    // Counts instead of touching the real pointer, so the gesture tests leave the desktop's
    // pointer alone.
    void hide(juce::Component&) override { ++hides; }
    void restore(juce::Component&, juce::Point<int> screen) override { restores.push_back(screen); }
    int hides = 0;
    std::vector<juce::Point<int>> restores;
};

using testing_support::sendMouse;

// Sends the gestures through a real window's peer while the time comes from a manual clock, so a
// hold of two seconds costs no waiting and its limit can be tested to the millisecond.
class HoldGestures : public ::testing::Test
{
protected:
    void press(juce::Component& c, juce::Point<float> at)
    {
        // The counter is static and so goes on across tests, cycling through six places from x =
        // 300 to 650.
        peer = testing_support::showOnDesktop(c, { 300 + 70 * (shown++ % 6), 300 });
        ASSERT_NE(peer, nullptr);
        // Two moves without a button come first, so the third event is a change from no button to
        // the left one, which makes it a press.
        sendMouse(*peer, { 1.0f, 1.0f }, 0);
        sendMouse(*peer, at, 0);
        sendMouse(*peer, at, juce::ModifierKeys::leftButtonModifier);
    }
    // The button stays in the modifiers, so the move arrives as a drag; release sends the same
    // kind of event without it.
    void drag(juce::Point<float> to) { sendMouse(*peer, to, juce::ModifierKeys::leftButtonModifier); }
    void release(juce::Point<float> at) { sendMouse(*peer, at, 0); }

    ManualClock clock;
    // Not owned: it belongs to the component shown last and is gone once that leaves the desktop.
    juce::ComponentPeer* peer = nullptr;
    static inline int shown = 0;
};

TEST_F(HoldGestures, RotaryHoldFiresOnceAfterHalfASecondStill)
{
    struct Case
    {
        const char* name;
        juce::Point<float> moveTo;
        std::int64_t releaseAt;
        int holds;
    };
    const juce::Point<float> centre(30.0f, 30.0f);
    // The distance is measured straight: (3, 4) is 5 px and still counts as holding still, while 6
    // px cancels the hold.
    const std::vector<Case> cases = {
        { "held still", centre, 2000, 1 },
        { "moved 5 px", centre + juce::Point<float>(3.0f, 4.0f), 2000, 1 },
        { "moved 6 px", centre + juce::Point<float>(6.0f, 0.0f), 2000, 0 },
        { "released before the hold", centre, 300, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto rotary = MakeParameterRotaryWithHold("GAIN", "dB", -12.0f, 12.0f, clock);
        WatchedPointer pointer;
        rotary->setPointerControl(pointer);
        rotary->setSize(60, 60);
        int holds = 0;
        sigslot::scoped_connection h = rotary->onHold.connect([&] { ++holds; });
        press(*rotary, centre);
        drag(c.moveTo);
        const std::size_t before = clock.runningTimers();
        if (c.releaseAt > 499)
        {
            // Stops one millisecond short of the limit and then steps onto it, which pins the hold
            // to exactly 500 ms. The rest of the press shows that it does not fire again.
            clock.advance(499);
            EXPECT_EQ(holds, 0);
            clock.advance(1);
            EXPECT_EQ(holds, c.holds);
            clock.advance(c.releaseAt - 500);
        }
        else
            clock.advance(c.releaseAt);
        release(c.moveTo);
        // Time goes on after the release, to show that a press let go at 300 ms does not turn into
        // a hold later.
        clock.advance(2000);
        EXPECT_EQ(holds, c.holds);
        EXPECT_LE(clock.runningTimers(), before);
        EXPECT_EQ(clock.runningTimers(), 0u); // the timer runs only while a press is held
        EXPECT_EQ(pointer.hides, 1);
        EXPECT_EQ(pointer.restores.size(), 1u);
        rotary->removeFromDesktop();
    }
}

TEST_F(HoldGestures, ToggleTapAndHoldAreSeparateAndNeverToggle)
{
    struct Case
    {
        const char* name;
        std::int64_t releaseAt;
        int taps, holds;
    };
    for (const auto& c :
         { Case { "tapped at 300 ms", 300, 1, 0 }, Case { "held 500 ms", 500, 0, 1 }, Case { "held 2 s", 2000, 0, 1 } })
    {
        SCOPED_TRACE(c.name);
        // Run from both states, since a gesture that forced the toggle to one state would go
        // unnoticed from that state.
        for (bool state : { false, true })
        {
            ToggleWithHold toggle(nullptr, 0, clock);
            toggle.setSize(40, 40);
            toggle.setToggleState(state, juce::dontSendNotification);
            int taps = 0, holds = 0;
            std::int64_t heldAt = -1;
            sigslot::scoped_connection t = toggle.onTap.connect([&] { ++taps; });
            sigslot::scoped_connection h = toggle.onHold.connect([&] {
                ++holds;
                heldAt = clock.nowMs();
            });
            // The clock is shared by all the cases and is not reset between them, so the hold's
            // time is taken relative to this press.
            const std::int64_t start = clock.nowMs();
            press(toggle, { 20.0f, 20.0f });
            // In the 500 ms case the hold falls due within this call, before the release, so no
            // tap may follow.
            clock.advance(c.releaseAt);
            release({ 20.0f, 20.0f });
            clock.advance(1000);
            EXPECT_EQ(taps, c.taps);
            EXPECT_EQ(holds, c.holds);
            if (c.holds > 0)
            {
                EXPECT_EQ(heldAt - start, 500);
            }
            EXPECT_EQ(toggle.getToggleState(), state);
            EXPECT_EQ(clock.runningTimers(), 0u);
            toggle.removeFromDesktop();
        }
    }
}

TEST(RotaryPointer, ReleaseAfterALongDragPutsThePointerBackWhereThePressWas)
{
    window_testing::HostWindow window(0xff303030, 400, 320);
    auto rotary = MakeAttackRotary("ATTACK", "ms", 0.1f, 10.0f);
    style(*rotary);
    rotary->setBounds(50, 30, 180, 80);
    window.addAndMakeVisible(*rotary);
    ASSERT_TRUE(window.showOnDisplay());
    auto& peer = *window.getPeer();
    const juce::Point<float> at(90.0f, 70.0f);
    sendMouse(peer, at, 0);
    sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
    // Twenty steps of 10 px take the pointer from y = 70 to -130, above the window's top edge.
    for (int dy = 10; dy <= 200; dy += 10)
        sendMouse(peer, at - juce::Point<float>(0.0f, static_cast<float>(dy)), juce::ModifierKeys::leftButtonModifier);
    // Proves that the drag reached the knob; otherwise a pointer that was never moved could pass
    // the checks below.
    EXPECT_GT(rotary->getValue(), 0.5);
    sendMouse(peer, at - juce::Point<float>(0.0f, 200.0f), 0);
    // Lets pending messages run, so the pointer's return has taken place before the X server is
    // asked.
    testing_support::pumpFor(200);

    const auto pressed = peer.localToGlobal(at).roundToInt();
    EXPECT_EQ(rotary->pressPosition, pressed);
    const auto location = testing_support::outputOf({ "/usr/bin/xdotool", "getmouselocation", "--shell" });
    ASSERT_TRUE(location.has_value());
    const auto lines = juce::StringArray::fromLines(juce::String(*location));
    // Compares whole lines, so X=12 is not satisfied by X=123.
    EXPECT_TRUE(lines.contains("X=" + juce::String(pressed.x))) << *location;
    EXPECT_TRUE(lines.contains("Y=" + juce::String(pressed.y))) << *location;
    window.save(window.grab(), "rotary-after-drag.png");
}

} // namespace
