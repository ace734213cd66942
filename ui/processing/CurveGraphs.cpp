/*
 * Turns audio processing settings into drawn curves. The shared part makes biquad coefficients,
 * evaluates their magnitude at a frequency, converts it to dB and maps dB to a share of the
 * height, over a logarithmic axis from 20 Hz to 22 kHz. The compressor, de-esser and exciter
 * rebuild a stored path when a setting or the size changes, and paint only strokes it. The
 * equaliser and high-pass keep coefficients and sample the response while painting. The noise gate
 * samples its level on a timer while shown, and the panning graph stores whole percentages.
 */
#include "ui/processing/CurveGraphs.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace curvegraph {

namespace {

constexpr double sampleRate = 48000.0;
constexpr double twoPi = 6.283185307179586;
constexpr double lnSpan = 7.0030656; // ln(22000 / 20)

// A finite value within lo..hi; NaN takes fallback.
float clampFinite(float v, float lo, float hi, float fallback)
{
    // std::clamp would hand a NaN straight back, since its comparisons are all false; infinities
    // do end up at a bound.
    if (std::isnan(v))
        return fallback;
    return std::clamp(v, lo, hi);
}

// Below 1 Hz the filters are flat; from Nyquist on they are not defined.
float filterFrequency(float f)
{
    return clampFinite(f, 1.0f, 23990.0f, 1000.0f);
}

} // namespace

float toDb(float amplitude)
{
    // Written as a negation so that NaN takes this branch along with zero and negative amplitudes.
    // The limit joins up with the formula: 1e-5 is exactly -100 dB.
    if (!(amplitude >= 1e-5f))
        return -100.0f;
    return std::min(20.0f * std::log10(amplitude), 100.0f);
}

// Linear interpolation between neighbouring points; the table must rise in dB. Below the first
// point the result is 0, from the last point on it is the last fraction. With points -12 dB at 0
// and 12 dB at 1, an input of 6 dB gives 18 / 24 = 0.75.
float fractionOf(float db, const std::vector<DbPoint>& table)
{
    if (table.empty() || std::isnan(db) || db < table.front().db)
        return 0.0f;
    for (size_t i = 0; i + 1 < table.size(); ++i)
    {
        const auto& a = table[i];
        const auto& b = table[i + 1];
        // The upper bound is excluded, so two points with equal dB never match and the division
        // cannot be by zero.
        if (db >= a.db && db < b.db)
            return a.fraction + (db - a.db) * (b.fraction - a.fraction) / (b.db - a.db);
    }
    return table.back().fraction;
}

float Biquad::magnitude(double frequency) const
{
    // The transfer function is evaluated on the unit circle at angle w, with a0 already divided
    // out, hence the 1.0 in the denominator. At 0 Hz it comes down to (b0 + b1 + b2) / (1 + a1 +
    // a2).
    const double w = twoPi * frequency / sampleRate;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
    const auto num = double(b0) + double(b1) * z1 + double(b2) * z2;
    const auto den = 1.0 + double(a1) * z1 + double(a2) * z2;
    const double d = std::abs(den);
    // A pole on the unit circle: as loud as the dB scale goes.
    if (!(d > 1e-12))
        return 1e5f;
    const double m = std::abs(num) / d;
    return std::isfinite(m) ? static_cast<float>(std::min(m, 1e5)) : 1e5f;
}

Biquad peaking(float frequency, float q, float gainDb)
{
    // The peaking filter of the Audio EQ Cookbook. A is the square root of the linear gain,
    // therefore 40 and not 20: 12 dB gives A of about 2 and a gain of about 4 at the centre. At 0
    // dB A is 1, numerator and denominator are equal and the response is flat.
    const double A = std::pow(10.0, clampFinite(gainDb, -100.0f, 100.0f, 0.0f) / 40.0);
    const double w0 = twoPi * filterFrequency(frequency) / sampleRate;
    // The clamped frequency keeps w0 strictly between 0 and pi, so alpha is above 0 and a0 above
    // 1; the divisions below are always defined.
    const double alpha = std::sin(w0) / (2.0 * clampFinite(q, 0.01f, 1000.0f, 1.0f));
    const double a0 = 1.0 + alpha / A;
    Biquad b;
    b.b0 = static_cast<float>((1.0 + alpha * A) / a0);
    b.b1 = b.a1 = static_cast<float>(-2.0 * std::cos(w0) / a0);
    b.b2 = static_cast<float>((1.0 - alpha * A) / a0);
    b.a2 = static_cast<float>((1.0 - alpha / A) / a0);
    return b;
}

double frequencyAt(double x, double width)
{
    // Equal steps in x are equal ratios in frequency: x 0 is 20 Hz, the full width 22000 Hz and
    // half the width about 663 Hz.
    return width > 0 ? 20.0 * std::pow(1100.0, x / width) : 20.0;
}

double xOfFrequency(double frequency, double width)
{
    // The inverse of frequencyAt. The clamp keeps the logarithm finite, but a frequency under 20
    // Hz still gives a negative x, left of the graph.
    return width * std::log(std::clamp(frequency, 1.0, 1e6) / 20.0) / lnSpan;
}

} // namespace curvegraph

using namespace curvegraph;

namespace {

// 0 dB falls at half the height, so boosts and cuts have equal room.
const std::vector<DbPoint> twelveDb { { -12.0f, 0.0f }, { 12.0f, 1.0f } };

// Makes one link per property, each dropping the new value and calling f. The lambda copies f,
// because callers pass a temporary that is gone once this returns.
template <typename... P>
void connectAll(std::vector<sigslot::scoped_connection>& links, const std::function<void()>& f, P&... p)
{
    (links.emplace_back(p.changed.connect([f](auto) { f(); })), ...);
}

void strokeMitred(juce::Graphics& g, const juce::Path& p)
{
    g.strokePath(p, juce::PathStrokeType(4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void dashedLine(juce::Graphics& g, float x0, float x1, float y, float on, float off)
{
    // There is nothing to dash on a graph without width, and a y that is not finite must not reach
    // the renderer.
    if (std::abs(x1 - x0) < 0.1f || !std::isfinite(y))
        return;
    const float dashes[] = { on, off };
    g.drawDashedLine({ x0, y, x1, y }, dashes, 2, 4.0f);
}

} // namespace

// --- compressor ---------------------------------------------------------------

CompressorGraph::CompressorGraph(juce::Colour c) : colour(c)
{
    connectAll(
        links, [this] { Rebuild(); }, threshold, ratio, gain, level);
}

void CompressorGraph::resized()
{
    Rebuild();
}

// Plots output against input level, one sample per dB from -60 to 6, inside a 10 pixel margin.
// Samples less than 40 pixels from the threshold's x are left out of the path, and one quadratic
// curve bridges that gap as a soft knee.
void CompressorGraph::Rebuild()
{
    curve.clear();
    const float R = ratio.get();
    // No ratio (or none that makes sense): no curve, the dot stays.
    if (!(R > 0.0f))
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float T = clampFinite(threshold.get(), -100.0f, 100.0f, 0.0f);
    const float G = clampFinite(gain.get(), -100.0f, 100.0f, 0.0f);
    const float L = toDb(level.get());

    // The x of the threshold on the same scale as the samples: with width 350 and a threshold of
    // -24 dB it is 10 + 36 * 330 / 66 = 190.
    const float xk = 10.0f + (T + 60.0f) * (w - 20.0f) / 66.0f;
    float yk = 0.0f;
    bool bent = false, candidate = false;
    juce::Point<float> first, last, wanted;
    float firstOutput = 0.0f;
    for (int i = -60; i <= 6; ++i)
    {
        // Up to the threshold the output equals the input; above it each dB adds 1 / R dB. With T
        // -20 and R 4, an input of 0 dB gives -15 dB before the gain.
        float o = static_cast<float>(i) < T ? static_cast<float>(i) : T + (static_cast<float>(i) - T) / R;
        o += G;
        const juce::Point<float> p { 10.0f + static_cast<float>(i + 60) * (w - 20.0f) / 66.0f,
                                     (h - 10.0f) - (o + 60.0f) * (h - 20.0f) / 66.0f };
        if (std::abs(p.x - xk) <= 2.0f)
            yk = p.y;
        // The level is compared with the output, not the input. Later matches overwrite earlier
        // ones, so on a nearly flat stretch the loudest matching input wins.
        if (std::abs(o - L) <= 2.0f)
        {
            wanted = p;
            candidate = true;
        }
        if (i == -60)
        {
            curve.startNewSubPath(p);
            first = p;
            firstOutput = o;
        }
        else if (std::abs(p.x - xk) >= 40.0f)
        {
            if (!bent && p.x > xk)
            {
                curve.quadraticTo({ xk, yk }, p);
                bent = true;
            }
            curve.lineTo(p);
        }
        last = p;
    }
    // No sample lay 40 pixels beyond the knee, as with a high threshold or a narrow graph, so the
    // bend runs to the last point.
    if (!bent)
        curve.quadraticTo({ xk, yk }, last);

    if (showLevel)
    {
        if (!candidate)
            wanted = L <= firstOutput ? first : last;
        // The nearest point of the curve as drawn.
        float best = std::numeric_limits<float>::max();
        // wanted may be a sample that the bend left out and so lie off the path. Moving it to the
        // closest flattened segment keeps the dot on the line.
        juce::PathFlatteningIterator it(curve, {}, 0.6f);
        while (it.next())
        {
            const juce::Line<float> segment(it.x1, it.y1, it.x2, it.y2);
            juce::Point<float> nearest;
            const float d = segment.getDistanceFromPoint(wanted, nearest);
            if (d < best)
            {
                best = d;
                dot = nearest;
            }
        }
    }
    repaint();
}

void CompressorGraph::paint(juce::Graphics& g)
{
    g.setColour(colour);
    strokeMitred(g, curve);
    if (showLevel)
        g.fillEllipse(dot.x - 10.0f, dot.y - 10.0f, 20.0f, 20.0f);
}

// --- de-esser -----------------------------------------------------------------

DeesserGraph::DeesserGraph(juce::Colour c) : colour(c), table(twelveDb)
{
    connectAll(
        links, [this] { Rebuild(); }, enabled, threshold, ratio, frequency);
}

void DeesserGraph::resized()
{
    Rebuild();
}

float DeesserGraph::yOf(float f, int h, float shift) const
{
    // The share of the height is turned over because y grows downwards; a positive shift moves the
    // whole curve up.
    const float u = fractionOf(toDb(filter.magnitude(f)), table);
    return static_cast<float>(h) - u * static_cast<float>(h) - shift;
}

void DeesserGraph::Rebuild()
{
    const int w = getWidth(), h = getHeight();
    // While disabled or without width the last curve and dot are kept; enabled is linked too, so
    // switching on comes back here.
    if (!enabled.get() || w <= 0)
        return;
    const float f0 = clampFinite(frequency.get(), 1.0f, 23990.0f, 1000.0f);
    // Q 1.7: alpha is sin(w0) / 3.4; the dip lies `ratio` dB below 0 dB.
    filter = peaking(f0, 1.7f, -clampFinite(ratio.get(), -100.0f, 100.0f, 0.0f));

    // The threshold moves the flat line between about a third and two thirds
    // of the height from the top.
    const float T = clampFinite(threshold.get(), -100.0f, 100.0f, 0.0f);
    const int third = h / 3;
    // In a graph 180 high, third is 60. A threshold of 0 gives 90 - (40 + 60 - 10) = 0, so the
    // flat line stays at y 90; -60 gives 90 - (0 + 60 - 10) = 40 and lifts it to y 50.
    const float shift = static_cast<float>(h / 2)
                        - ((60.0f + T) * static_cast<float>(third - 20) / 60.0f + static_cast<float>((h - third) / 2)
                           - 10.0f);

    curve.clear();
    for (int x = 0; x <= w; x += 3)
    {
        const juce::Point<float> p { static_cast<float>(x), yOf(static_cast<float>(frequencyAt(x, w)), h, shift) };
        if (x == 0)
            curve.startNewSubPath(p);
        else
            curve.lineTo(p);
    }
    // Marks the bottom of the dip. A ratio of 6 is -6 dB there, a share of 0.25 against 0.5 on the
    // flat line, so the dot lies a quarter of the height below it.
    dot = { static_cast<float>(xOfFrequency(f0, w)), yOf(f0, h, shift) };
    repaint();
}

void DeesserGraph::paint(juce::Graphics& g)
{
    g.setColour(colour);
    strokeMitred(g, curve);
    g.fillEllipse(dot.x - 10.0f, dot.y - 10.0f, 20.0f, 20.0f);
}

// --- equaliser ----------------------------------------------------------------

EqGraph::EqGraph(juce::Colour c) : colour(c), table(twelveDb)
{
    // The switches need just a repaint: GetMagnitude reads them afresh, and the coefficients do
    // not depend on them.
    connectAll(
        links, [this] { repaint(); }, lowOn, midOn, highOn);
    connectAll(
        links, [this] { UpdateCoefficients(); }, lowFrequency, lowQ, lowGain, midFrequency, midQ, midGain,
        highFrequency, highQ, highGain);
    // A band switched on before any of its numbers changed draws from them,
    // not from zero coefficients.
    low = peaking(lowFrequency.get(), lowQ.get(), lowGain.get());
    mid = peaking(midFrequency.get(), midQ.get(), midGain.get());
    high = peaking(highFrequency.get(), highQ.get(), highGain.get());
}

void EqGraph::UpdateCoefficients()
{
    low = peaking(lowFrequency.get(), lowQ.get(), lowGain.get());
    mid = peaking(midFrequency.get(), midQ.get(), midGain.get());
    high = peaking(highFrequency.get(), highQ.get(), highGain.get());
    repaint();
}

float EqGraph::GetMagnitude(float f) const
{
    // The bands act in series, so magnitudes multiply and their dB add: two bands of 6 dB at the
    // same spot show 12 dB. With all bands off the result is 1, the 0 dB line.
    double m = 1.0;
    if (highOn.get())
        m *= high.magnitude(f);
    if (midOn.get())
        m *= mid.magnitude(f);
    if (lowOn.get())
        m *= low.magnitude(f);
    return static_cast<float>(std::min(m, 1e5));
}

void EqGraph::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const float hf = static_cast<float>(h);
    // Used for the curve and the dots alike. 0 dB lands on the dashed middle line, 6 dB a quarter
    // of the height from the top.
    const auto yOf = [&](double f) { return hf - fractionOf(toDb(GetMagnitude(static_cast<float>(f))), table) * hf; };

    g.setColour(juce::Colour(0x805f5f5f));
    dashedLine(g, 0.0f, static_cast<float>(w), hf / 2.0f, 8.0f, 8.0f);

    juce::Path response;
    for (int x = 0; x <= w; ++x)
    {
        const juce::Point<float> p { static_cast<float>(x), yOf(frequencyAt(x, w)) };
        if (x == 0)
            response.startNewSubPath(p);
        else
            response.lineTo(p);
    }
    g.setColour(colour);
    g.strokePath(response, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const std::pair<const Property_Base<bool>*, const Property_Base<float>*> bands[] = { { &highOn, &highFrequency },
                                                                                         { &midOn, &midFrequency },
                                                                                         { &lowOn, &lowFrequency } };
    for (const auto& [on, frequency] : bands)
        if (on->get())
        {
            // Limited as in the filter, so the dot sits at the frequency really drawn. Its height
            // comes from the combined response, which keeps it on the curve where bands overlap.
            const double f = clampFinite(frequency->get(), 1.0f, 23990.0f, 1000.0f);
            g.fillEllipse(static_cast<float>(xOfFrequency(f, w)) - 7.5f, yOf(f) - 7.5f, 15.0f, 15.0f);
        }
}

// --- exciter ------------------------------------------------------------------

ZarnexExciterGraph::ZarnexExciterGraph(juce::Colour c, juce::int64 seed) : colour(c), random(seed)
{
    // The flags are keepBars, keepLeft and keepRight. Changes to one side draw new random bars for
    // that side alone; drive and harmonics merely scale the bars, so they keep them all.
    connectAll(
        links, [this] { Rebuild(false, false, true); }, deepwellOn, deepwellTune);
    connectAll(
        links, [this] { Rebuild(false, true, false); }, airglowOn, airglowTune);
    connectAll(
        links, [this] { Rebuild(true, true, true); }, deepwellDrive, airglowHarmonics);
    links.emplace_back(level.changed.connect([this](float v) { OnLevelChanged(v); }));
}

void ZarnexExciterGraph::resized()
{
    // One bar per 10 px of whatever width the graph gets.
    bars.resize(static_cast<size_t>(std::max(getWidth(), 0) / 10 + 1), 0.0f);
    Rebuild(true, true, true);
}

// Draws a middle line with random peaks in a left and a right zone. The bars remember the random
// values, so a change that keeps them alters the shape's size without making it jump.
void ZarnexExciterGraph::Rebuild(bool keepBars, bool keepLeft, bool keepRight)
{
    ++rebuildCount;
    const int w = getWidth();
    const float wf = static_cast<float>(w), h = static_cast<float>(getHeight());
    curve.clear();
    const float mid = h / 2.0f;
    curve.startNewSubPath(0.0f, mid);

    const float a = h / 3.0f;
    // The tunes move the inner edge of each zone over 40 percent of the width. At width 300 and
    // both tunes 0.5, the left zone ends at x 70 and the right one begins at x 230.
    const float xl = 10.0f + clampFinite(deepwellTune.get(), 0.0f, 1.0f, 0.0f) * 0.4f * wf;
    const float xr = (wf - 10.0f) - (1.0f - clampFinite(airglowTune.get(), 0.0f, 1.0f, 0.0f)) * 0.4f * wf;
    // Scales the peaks with the level but never below a quarter: 6 dB gives 1, -27 dB gives 0.5,
    // and from -43.5 dB down it stays 0.25.
    const float k = std::clamp((levelDb + 60.0f) / 66.0f, 0.25f, 1.0f);
    const float drive = clampFinite(deepwellDrive.get(), 0.0f, 1.0f, 0.0f);
    const float harmonics = clampFinite(airglowHarmonics.get(), 0.0f, 1.0f, 0.0f);
    for (int x = 0; x <= w; x += 10)
    {
        const auto n = static_cast<size_t>(x / 10);
        if (n >= bars.size())
            break;
        const float xf = static_cast<float>(x);
        const bool inLeft = deepwellOn.get() && xf < xl;
        const bool inRight = airglowOn.get() && xf > xr;
        // Outside the active zones the bar is stored as 0, which also forgets its old value.
        float value = inLeft || inRight ? bars[n] : 0.0f;
        if (!keepBars && ((inLeft && !keepLeft) || (inRight && !keepRight)))
            value = random.nextFloat();
        bars[n] = value;
        const float scale = inLeft ? drive : inRight ? harmonics : 1.0f;
        // The random value runs from 0 to 1, so peaks point only upwards, by at most a third of
        // the height.
        curve.lineTo(xf, mid - scale * a * value * k);
    }
    curve = curve.createPathWithRoundedCorners(6.0f);
    repaint();
}

void ZarnexExciterGraph::OnLevelChanged(float x)
{
    const float L = toDb(x);
    if (std::abs(levelDb - L) >= 0.1f)
        Rebuild(false, false, false);
    levelDb = L;
}

void ZarnexExciterGraph::paint(juce::Graphics& g)
{
    g.setColour(colour);
    strokeMitred(g, curve);
}

// --- high-pass ----------------------------------------------------------------

HighPassGraph::HighPassGraph(juce::Colour c) : colour(c), table { { -60.0f, 0.0f }, { 60.0f, 1.0f } }
{
    links.emplace_back(frequency.changed.connect([this](float v) {
        // Q 1/sqrt 2: the Butterworth high-pass of the Audio EQ Cookbook.
        const double w0 = 6.283185307179586 * clampFinite(v, 1.0f, 23990.0f, 1000.0f) / 48000.0;
        // alpha is sin(w0) / (2Q), and 2Q is 1.4142 for this Q.
        const double cw = std::cos(w0), alpha = std::sin(w0) / 1.4142;
        const double a0 = 1.0 + alpha;
        filter.b0 = filter.b2 = static_cast<float>((1.0 + cw) / 2.0 / a0);
        filter.b1 = static_cast<float>(-(1.0 + cw) / a0);
        filter.a1 = static_cast<float>(-2.0 * cw / a0);
        filter.a2 = static_cast<float>((1.0 - alpha) / a0);
        repaint();
    }));
    links.emplace_back(slope.changed.connect([this](float) { repaint(); }));
}

float HighPassGraph::shownMagnitude(float f) const
{
    const float s = clampFinite(slope.get(), 0.0f, 48.0f, 0.0f);
    // The exponent multiplies the response in dB by s / 6: slope 0 gives a flat 0 dB, 6 the filter
    // as it is, and 12 twice its dB, so -3 dB at the corner becomes -6 dB.
    const double m = std::pow(static_cast<double>(filter.magnitude(f)), s / 6.0);
    return std::isfinite(m) ? static_cast<float>(std::min(m, 1e5)) : 1e5f;
}

void HighPassGraph::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(juce::Colour(0x805f5f5f));
    g.fillRect(1, (h - 4) / 2, std::max(w - 2, 0), 4);

    juce::Path p;
    const float hf = static_cast<float>(h);
    for (int x = 0; x <= w; x += 3)
    {
        // This table runs from -60 to 60 dB, so the passband at 0 dB lies in the middle, over the
        // grey bar.
        const float u = fractionOf(toDb(shownMagnitude(static_cast<float>(frequencyAt(x, w)))), table);
        const juce::Point<float> at { static_cast<float>(x), hf - u * hf };
        if (x == 0)
            p.startNewSubPath(at);
        else
            p.lineTo(at);
    }
    g.setColour(colour);
    g.strokePath(p, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// --- noise gate ---------------------------------------------------------------

NoiseGateGraph::NoiseGateGraph(juce::Colour c, Clock& clock)
    : colour(c), table { { -60.0f, 0.0f }, { 6.0f, 1.0f } }, timer(clock, [this] { TakeSample(); })
{
    shownLink = shown.changed.connect([this](bool on) { OnShownChanged(on); });
}

NoiseGateGraph::~NoiseGateGraph()
{
    timer.stop();
}

void NoiseGateGraph::OnShownChanged(bool on)
{
    // Hidden, the graph neither samples nor follows its settings; the links and the timer are made
    // again when it is shown.
    if (!on)
    {
        thresholdLink.disconnect();
        hysteresisLink.disconnect();
        timer.stop();
        return;
    }
    // One sample per 3 pixels, counted from the width at this moment, so the size has to be set
    // before shown. The history starts as a closed gate along the bottom edge.
    const int n = std::max(getWidth(), 0) / 3;
    history.assign(static_cast<size_t>(n), { static_cast<float>(getHeight()), false });
    lastOpen = false;
    thresholdLink = threshold.changed.connect([this](float) { UpdateLines(); });
    hysteresisLink = hysteresis.changed.connect([this](float) { UpdateLines(); });
    // Picks up threshold and hysteresis values that changed while the links were cut.
    UpdateLines();
    // Under 3 px there is nothing to sample: no timer until shown again wider.
    if (n >= 1)
    {
        // The whole width spans about 5 seconds: 300 pixels give 100 samples, one every 50 ms.
        // Over 5000 samples the division gives 0, so the timer gets at least 1.
        period = 5000 / n;
        timer.start(std::max(period, 1));
    }
}

void NoiseGateGraph::UpdateLines()
{
    const float h = static_cast<float>(getHeight());
    const float T = clampFinite(threshold.get(), -100.0f, 100.0f, 0.0f);
    const float H = clampFinite(hysteresis.get(), 0.0f, 1.0f, 0.0f);
    thresholdY = (6.0f - T) * h / 70.0f;
    closeY = (6.0f - (T - 30.0f * H)) * h / 70.0f;
    repaint();
}

void NoiseGateGraph::TakeSample()
{
    if (history.empty())
        return;
    // One sample leaves for each that enters, so the length stays as OnShownChanged set it and the
    // trace scrolls left.
    history.erase(history.begin());
    const float h = static_cast<float>(getHeight());
    const float y = h - fractionOf(toDb(level.get()), table) * h;
    // A smaller y is louder. The gate opens above the threshold line and, once open, stays so
    // until the level falls to the closing line; between the two the previous state decides.
    const bool open = thresholdY > y || (lastOpen && closeY > y);
    history.push_back({ y, open });
    lastOpen = open;
    repaint();
}

void NoiseGateGraph::paint(juce::Graphics& g)
{
    juce::Path openPath, closedPath;
    for (size_t i = 0; i < history.size(); ++i)
    {
        const juce::Point<float> p { static_cast<float>(i * 3), history[i].y };
        auto& path = history[i].open ? openPath : closedPath;
        // At a change of state the ending path is drawn on to the point where the other begins,
        // which leaves no gap.
        if (i > 0 && history[i - 1].open != history[i].open)
            (history[i - 1].open ? openPath : closedPath).lineTo(p); // the colours meet
        if (i == 0 || history[i - 1].open != history[i].open)
            path.startNewSubPath(p);
        else
            path.lineTo(p);
    }
    g.setColour(colour);
    strokeMitred(g, openPath);
    g.setColour(juce::Colours::white);
    strokeMitred(g, closedPath);

    const float w = static_cast<float>(getWidth());
    g.setColour(juce::Colour(0xffeaeaea));
    dashedLine(g, 0.0f, w, thresholdY, 8.0f, 8.0f);
    dashedLine(g, 0.0f, w, closeY, 2.0f, 2.0f);
}

// --- panning ------------------------------------------------------------------

PanningGraph::PanningGraph(juce::Colour c) : colour(c)
{
    // Makes a handler bound to one of the three stored values. A pan of 0 to 1 becomes an even
    // number from -100 to 100: 0.75 gives 75 * 2 - 100 = 50, and 0.5 gives 0.
    const auto follow = [this](int& target) {
        return [this, &target](float v) {
            // NaN is the centre; the pan never leaves 0..1.
            target = static_cast<int>(std::round(clampFinite(v, 0.0f, 1.0f, 0.5f) * 100.0f)) * 2 - 100;
            repaint();
        };
    };
    links.emplace_back(stereo.changed.connect([this](bool) { repaint(); }));
    links.emplace_back(pan.changed.connect(follow(panValue)));
    links.emplace_back(leftPan.changed.connect(follow(leftValue)));
    links.emplace_back(rightPan.changed.connect(follow(rightValue)));
    // Runs the new links once, so the stored values match the properties before the first paint.
    pan.notify();
    leftPan.notify();
    rightPan.notify();
}

void PanningGraph::paint(juce::Graphics& g)
{
    const int W = std::max(getWidth() - 30, 0), H = std::max(getHeight() - 30, 0);
    const int L = W / 2;
    // Both halves stop short of the centre line drawn last. At W 201 the left half is 99 wide and
    // ends at x 114, the line covers 114 and 115, and the right half starts at 116.
    const int Lw = L - std::min(L, 1);
    const int gap = std::min(W - L, 1);
    const int R = W - L - gap;
    const int bar = std::clamp(barHeight, 0, 100000);

    g.setColour(colour);
    const auto drawBar = [&](int p, int y) {
        if (p < 0)
        {
            // Left bars grow from the centre outwards, so the start moves with the length: with Lw
            // 99 and p -50, b is 49 and the bar starts at x 65.
            const int b = std::min(Lw, Lw * -p / 100);
            g.fillRect(15 + Lw - b, y, b, bar);
        }
        else if (p > 0)
        {
            g.fillRect(15 + L + gap, y, std::min(R, R * p / 100), bar);
        }
    };
    if (!stereo.get())
    {
        drawBar(panValue, 15 + (H - bar) / 2);
    }
    else
    {
        // The two channel bars touch, and the pair is centred as one block.
        const int y = 15 + (H - 2 * bar) / 2;
        drawBar(leftValue, y);
        drawBar(rightValue, y + bar);
    }
    g.setColour(juce::Colour(0xff414141));
    g.fillRect(15 + (W - 2) / 2, 15, 2, H);
}
