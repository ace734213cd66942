// The curve views of the processing pages: what the compressor, de-esser,
// equaliser, exciter, high-pass filter, noise gate and panner do to the
// signal. They draw only and never write a parameter; owners set or chain the
// public inputs on the message thread. Every input is clamped before it
// reaches geometry, so no value an owner passes on puts NaN into a path.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace curvegraph {

// A level as linear amplitude in dB; anything below 1e-5 (0, negative, NaN)
// is -100 dB, and the result never leaves -100..+100.
float toDb(float amplitude);

// A gain in dB to a vertical fraction 0..1 by a piecewise-linear table of
// rising (dB, fraction) points.
struct DbPoint
{
    float db, fraction;
};
float fractionOf(float db, const std::vector<DbPoint>& table);

// The five coefficients of a normalised biquad and its magnitude at f (48 kHz).
struct Biquad
{
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float magnitude(double frequency) const;
};
// The peaking equaliser of the Audio EQ Cookbook; frequency and q clamped to
// what the filter is defined for.
Biquad peaking(float frequency, float q, float gainDb);

// The log frequency axis from 20 Hz to 22 kHz over w pixels.
double frequencyAt(double x, double width);
double xOfFrequency(double frequency, double width);

} // namespace curvegraph

class CompressorGraph : public juce::Component
{
public:
    explicit CompressorGraph(juce::Colour colour);

    Property_Base<float> threshold { 0.0f }, ratio { 0.0f }, gain { 0.0f }, level { 0.0f };
    bool showLevel = true;

    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::Path& curvePath() const { return curve; }
    juce::Point<float> dotCentre() const { return dot; }

private:
    void Rebuild();

    juce::Colour colour;
    juce::Path curve;
    juce::Point<float> dot;
    std::vector<sigslot::scoped_connection> links;
};

class DeesserGraph : public juce::Component
{
public:
    explicit DeesserGraph(juce::Colour colour);

    Property_Base<bool> enabled { false };
    Property_Base<float> threshold { 0.0f }, ratio { 0.0f }, frequency { 0.0f };

    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::Path& curvePath() const { return curve; }
    juce::Point<float> dotCentre() const { return dot; }
    // The dip's magnitude at f, as last built.
    float GetMagnitude(float f) const { return filter.magnitude(f); }

private:
    void Rebuild();
    float yOf(float f, int h, float shift) const;

    juce::Colour colour;
    juce::Path curve;
    juce::Point<float> dot;
    curvegraph::Biquad filter;
    std::vector<curvegraph::DbPoint> table;
    std::vector<sigslot::scoped_connection> links;
};

class EqGraph : public juce::Component
{
public:
    explicit EqGraph(juce::Colour colour);

    Property_Base<bool> lowOn { false };
    Property_Base<float> lowFrequency { 0.0f }, lowQ { 0.0f }, lowGain { 0.0f };
    Property_Base<bool> midOn { false };
    Property_Base<float> midFrequency { 0.0f }, midQ { 0.0f }, midGain { 0.0f };
    Property_Base<bool> highOn { false };
    Property_Base<float> highFrequency { 0.0f }, highQ { 0.0f }, highGain { 0.0f };

    // The product of the switched-on bands' magnitudes at f (1 with none on).
    float GetMagnitude(float frequency) const;
    void paint(juce::Graphics& g) override;

private:
    void UpdateCoefficients();

    juce::Colour colour;
    curvegraph::Biquad low, mid, high;
    std::vector<curvegraph::DbPoint> table;
    std::vector<sigslot::scoped_connection> links;
};

class ZarnexExciterGraph : public juce::Component
{
public:
    explicit ZarnexExciterGraph(juce::Colour colour, juce::int64 seed = 1);

    Property_Base<bool> deepwellOn { false };
    Property_Base<float> deepwellDrive { 0.0f }, deepwellTune { 0.0f };
    Property_Base<bool> airglowOn { false };
    Property_Base<float> airglowHarmonics { 0.0f }, airglowTune { 0.0f };
    Property_Base<float> level { 0.0f };

    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::Path& curvePath() const { return curve; }
    int rebuilds() const { return rebuildCount; }

private:
    void Rebuild(bool keepBars, bool keepLeft, bool keepRight);
    void OnLevelChanged(float level);

    juce::Colour colour;
    juce::Path curve;
    std::vector<float> bars; // one per 10 px, sized to the width
    float levelDb = -60.0f;
    juce::Random random;
    int rebuildCount = 0;
    std::vector<sigslot::scoped_connection> links;
};

class HighPassGraph : public juce::Component
{
public:
    explicit HighPassGraph(juce::Colour colour);

    Property_Base<float> frequency { 0.0f }, slope { 0.0f };

    // The filter's magnitude at f, raised to slope / 6.
    float shownMagnitude(float f) const;
    void paint(juce::Graphics& g) override;

private:
    juce::Colour colour;
    curvegraph::Biquad filter;
    std::vector<curvegraph::DbPoint> table;
    std::vector<sigslot::scoped_connection> links;
};

class NoiseGateGraph : public juce::Component
{
public:
    explicit NoiseGateGraph(juce::Colour colour, Clock& clock = systemClock());
    ~NoiseGateGraph() override;

    Property_Base<bool> shown { false };
    Property_Base<float> threshold { 0.0f }, hysteresis { 0.0f }, level { 0.0f };

    struct Sample
    {
        float y;
        bool open;
    };
    const std::vector<Sample>& samples() const { return history; }
    float thresholdLine() const { return thresholdY; }
    float closeLine() const { return closeY; }
    int periodMs() const { return period; }
    bool running() const { return timer.isRunning(); }

    void paint(juce::Graphics& g) override;

private:
    void OnShownChanged(bool on);
    void UpdateLines();
    void TakeSample();

    juce::Colour colour;
    float thresholdY = 0.0f, closeY = 0.0f;
    bool lastOpen = false;
    std::vector<Sample> history;
    std::vector<curvegraph::DbPoint> table;
    int period = 0;
    ClockTimer timer;
    sigslot::scoped_connection thresholdLink, hysteresisLink, shownLink;
};

class PanningGraph : public juce::Component
{
public:
    explicit PanningGraph(juce::Colour colour);

    Property_Base<bool> stereo { false };
    Property_Base<float> pan { 0.0f }, leftPan { 0.0f }, rightPan { 0.0f };
    int barHeight = 35;

    int panValue = -100, leftValue = -100, rightValue = -100;

    void paint(juce::Graphics& g) override;

private:
    juce::Colour colour;
    std::vector<sigslot::scoped_connection> links;
};
