/*
 * Builds the controls and displays for two master-channel processors, the Levelon and the output
 * delay. Controls and displays do not know each other: both listen to the same record, the
 * controls write to it from their knobs and buttons, and Update redraws either side from the
 * stored values. Values are stored as 0 to 1 and turned into texts, seconds or curve points here.
 * The record is held by reference and must outlive these components, whose destructors take their
 * listeners off it.
 */
#include "ui/console/processing/master/MasterProcControls.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

#include <algorithm>
#include <cmath>

namespace {

// A stored value as the page uses it: NaN as the default, the rest within 0..1.
float clampedStored(const SyncProperty<float>& p)
{
    // NaN has to be caught before the clamp, because std::clamp compares and would let a NaN
    // through unchanged.
    const float v = p.Get();
    if (std::isnan(v))
        return p.getDefaultValue();
    return std::clamp(v, 0.0f, 1.0f);
}

// The step as the exact share of a whole number of steps, so the knob's
// positions are hundredths (thousandths) and its top is exactly 1.
void setupKnob(juce::Slider& knob, float step, juce::LookAndFeel& look)
{
    // A step of 0.01f is slightly off 0.01 once widened to double; its inverse rounds to 100, and
    // 1 / 100 gives the clean interval. A step of 0 or less makes the knob continuous.
    const double interval = step > 0.0f ? 1.0 / std::round(1.0 / static_cast<double>(step)) : 0.0;
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    const float pi = juce::MathConstants<float>::pi;
    // One full turn that starts and ends at six o'clock, stopping at both ends.
    knob.setRotaryParameters(pi, 3.0f * pi, true);
    knob.setRange(0.0, 1.0, interval);
    knob.setLookAndFeel(&look);
}

void setupLabel(juce::Label& label, float height, juce::Colour colour, juce::Justification justification)
{
    label.setFont(getAppFont(0, height));
    label.setOpaque(false);
    label.setEditable(false);
    label.setJustificationType(justification);
    label.setColour(juce::Label::textColourId, colour);
    label.setAccessible(false);
}

// Scales each colour part towards black and drops the fraction: 100 becomes 71. Alpha is kept.
juce::Colour darker(juce::Colour c)
{
    const auto part = [](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * 0.7142857f); };
    return juce::Colour(part(c.getRed()), part(c.getGreen()), part(c.getBlue()), c.getAlpha());
}

// Shrinks each part's distance to 255 instead: 100 is 155 away, which becomes 110.7, so the result
// is 144.
juce::Colour brighter(juce::Colour c)
{
    const auto part = [](juce::uint8 v) {
        return static_cast<juce::uint8>(255.0f - static_cast<float>(255 - v) * 0.7142857f);
    };
    return juce::Colour(part(c.getRed()), part(c.getGreen()), part(c.getBlue()), c.getAlpha());
}

// In the index order of LevelonControls::parameter; changing one without the other would put
// captions on the wrong knobs.
constexpr const char* levelonCaptions[] = { "Threshold", "Attack", "Release", "Gain" };

} // namespace

LevelonControls::LevelonControls(MxSyncTypes::MasterChannel<false>& record) : master(record)
{
    setOpaque(false);
    for (std::size_t i = 0; i < knobs.size(); ++i)
    {
        auto& p = parameter(i);
        p.AddListener(this);
        setupKnob(knobs[i], p.interval, look);
        // Assigned after setupKnob, so setting the range cannot write to the record.
        knobs[i].onValueChange = [this, i] { parameter(i).Set(static_cast<float>(knobs[i].getValue())); };
        addAndMakeVisible(knobs[i]);
    }
    for (std::size_t i = 0; i < knobs.size(); ++i)
    {
        setupLabel(captions[i], 16.0f, juce::Colour(0xff121212), juce::Justification::centredLeft);
        captions[i].setText(levelonCaptions[i], juce::dontSendNotification);
        addAndMakeVisible(captions[i]);
    }
    for (std::size_t i = 0; i < knobs.size(); ++i)
    {
        setupLabel(values[i], 16.0f, juce::Colour(0xff6b6b6b), juce::Justification::centredLeft);
        addAndMakeVisible(values[i]);
        knobs[i].setDescription(captions[i].getText());
    }
    // Shown at once: a page opened before the console's first report shows its values.
    Update();
}

LevelonControls::~LevelonControls()
{
    for (std::size_t i = 0; i < knobs.size(); ++i)
    {
        // The knob must let go of the look before the look is destroyed; JUCE asserts otherwise.
        knobs[i].setLookAndFeel(nullptr);
        parameter(i).RemoveListener(this);
    }
}

// Maps a knob's index to its field, for the listeners, the writes and the texts alike. Index 3
// falls to the default branch.
MxSyncEffects::ParameterProperty<SyncProperty<float>>& LevelonControls::parameter(std::size_t i)
{
    switch (i)
    {
        case 0: return master.masterLevelonThreshold;
        case 1: return master.masterLevelonAttack;
        case 2: return master.masterLevelonRelease;
        default: return master.masterLevelonGain;
    }
}

void LevelonControls::Update()
{
    for (std::size_t i = 0; i < knobs.size(); ++i)
    {
        // JUCE calls back only when the knob's value changes, which ends the round trip. With
        // steps of 0.01, a stored 0.374 moves the knob to 0.37 and that is stored; the next Update
        // finds the knob already there and writes nothing.
        auto& p = parameter(i);
        // The knob snaps to its step; a snapped value goes back to the console.
        knobs[i].setValue(clampedStored(p), juce::sendNotificationAsync);
        values[i].setText(p.ToText(), juce::dontSendNotification);
        knobs[i].setDescription(captions[i].getText() + " " + values[i].getText());
    }
}

// Lays the knobs out two by two, each with its caption above its value on the right. At 300 by 200
// the rows start at 18 and 87, the columns at 0 and 150, and the texts at 65 and 215, 85 wide. The
// min and max calls shrink parts to zero size when room runs out: at height 50 the first row gets
// 32 and the second 0.
void LevelonControls::resized()
{
    const int w = std::max(getWidth(), 0);
    const int h = std::max(getHeight(), 0);
    const int half = w / 2;
    const int rows[] = { std::min(18, h), 0 };
    const int firstH = std::min(58, h - rows[0]);
    const int secondY = std::min(rows[0] + firstH + 11, h);
    const int secondH = std::min(58, h - secondY);
    for (std::size_t i = 0; i < knobs.size(); ++i)
    {
        const bool right = i % 2 == 1;
        const int y = i < 2 ? rows[0] : secondY;
        const int rh = i < 2 ? firstH : secondH;
        const int x = right ? half : 0;
        knobs[i].setBounds(std::min(x, w), y, std::max(std::min(58, w - x), 0), rh);
        const int lx = std::min(x + 65, w);
        const int lw = std::max((right ? w : half) - lx, 0);
        captions[i].setBounds(lx, y, lw, std::min(29, rh));
        values[i].setBounds(lx, y + std::min(29, rh), lw, std::max(rh - 29, 0));
    }
}

LevelonVisuals::LevelonVisuals(MxSyncTypes::MasterChannel<false>& record) : master(record)
{
    path.setUsingNonZeroWinding(true);
    // Attack and release do not shape the curve, so they are not listened to.
    master.masterLevelonThreshold.AddListener(this);
    master.masterLevelonGain.AddListener(this);
    setOpaque(false);
    deactivated.setFont(getAppFont(0, 30.0f));
    deactivated.setJustificationType(juce::Justification::centred);
    deactivated.setColour(juce::Label::textColourId, GetUIColour(70));
    addChildComponent(deactivated);
}

LevelonVisuals::~LevelonVisuals()
{
    master.masterLevelonThreshold.RemoveListener(this);
    master.masterLevelonGain.RemoveListener(this);
}

void LevelonVisuals::resized()
{
    deactivated.setBounds(getLocalBounds());
    // The path is kept in pixels, so a new size needs a new path.
    Update();
}

// Plots output against input level from -60 to 6, both axes spanning 66 units. Below the threshold
// output equals input; above it, it rises by a third: with threshold -30, input 0 gives -20. Gain
// shifts the whole curve up. The corner at the threshold is replaced by a quadratic curve with the
// knee as control point.
void LevelonVisuals::Update()
{
    path.clear();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The values the texts show: the stored value to the nearest hundredth, clamped.
    const float t = master.masterLevelonThreshold.GetParameterValue();
    const float gain = master.masterLevelonGain.GetParameterValue();
    const auto px = [w](float x) { return (x + 60.0f) * w / 66.0f; };
    const auto py = [h, gain](float y) { return h - h * (y + gain + 60.0f) / 66.0f; };
    const float knee = px(t);
    float kneeY = 0.0f;
    bool bent = false;
    juce::Point<float> last;
    for (int i = -60; i <= 6; ++i)
    {
        const float x = static_cast<float>(i);
        const float y = x < t ? x : t + (x - t) / 3.0f;
        last = { px(x), py(y) };
        // Must come before the skips below: points this near the knee are left out of the path,
        // yet they give the control point its height.
        if (std::abs(last.x - knee) <= 2.0f)
            kneeY = last.y;
        // The first point always opens the path, even close to the knee, since the later segments
        // need a start.
        if (i == -60)
        {
            path.startNewSubPath(last);
            continue;
        }
        // Leaves a gap of 40 pixels on both sides of the knee, which the curve then bridges.
        if (std::abs(last.x - knee) < 40.0f)
            continue;
        if (!bent && last.x > knee)
        {
            path.quadraticTo(knee, kneeY, last.x, last.y);
            bent = true;
        }
        path.lineTo(last);
    }
    // The knee lies too close to the right edge for any point beyond the gap. At width 330 and
    // threshold 0 the knee is at 300 and the last point at 330, so the curve ends there.
    if (!bent)
        path.quadraticTo(knee, kneeY, last.x, last.y);
    repaint();
}

void LevelonVisuals::paint(juce::Graphics& g)
{
    // Update keeps the path current while inactive, so a later repaint with active set draws the
    // right curve.
    if (!active)
        return;
    g.setColour(juce::Colour(0xffbdff00));
    g.strokePath(path, juce::PathStrokeType(4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// The range 0 to 1 stands for 0 to 2 seconds, returned as number and unit. 0.25 gives "500" and
// "milliseconds", 0.75 gives "1.500" and "seconds"; exactly one second already counts as seconds.
// NaN reads as 0.
std::pair<juce::String, juce::String> delayTexts(float stored)
{
    const float v = std::isnan(stored) ? 0.0f : std::clamp(stored, 0.0f, 1.0f);
    const float s = 0.0f + 2.0f * v;
    if (s < 1.0f)
        return { MxSyncEffects::taper::formatWithPoint("%g", static_cast<double>(s * 1000.0f)), "milliseconds" };
    return { MxSyncEffects::taper::formatWithPoint("%.3f", static_cast<double>(s)), "seconds" };
}

OutDelayControls::IncrementDelay::IncrementDelay(bool up) : juce::Button({})
{
    setOpaque(false);
    setupLabel(label, 19.0f, GetUIColour(64), juce::Justification::centred);
    label.setText(up ? "+100" : "-100", juce::dontSendNotification);
    // Clicks must pass through the label, which covers the whole button.
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
}

void OutDelayControls::IncrementDelay::resized()
{
    label.setBounds(getLocalBounds());
}

void OutDelayControls::IncrementDelay::paintButton(juce::Graphics& g, bool, bool down)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    g.setColour(GetUIColour(0));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 6.0f);
    // The gradient runs from the base colour at the top to a brighter one at the bottom, inset by
    // 4 pixels; pressing darkens both ends.
    const auto base = down ? darker(GetUIColour(112)) : GetUIColour(112);
    g.setGradientFill(juce::ColourGradient(base, 0.0f, 4.0f, brighter(base), 0.0f, h - 4.0f, false));
    g.fillRoundedRectangle(4.0f, 4.0f, std::max(w - 8.0f, 0.0f), std::max(h - 8.0f, 0.0f), 6.0f);
}

OutDelayControls::OutDelayControls(MxSyncTypes::MasterChannel<false>& record) : master(record)
{
    setOpaque(false);
    auto& delay = master.masterDelaySeconds;
    delay.AddListener(this);
    setupKnob(knob, delay.interval, look);
    knob.onValueChange = [this] { master.masterDelaySeconds.Set(static_cast<float>(knob.getValue())); };
    addAndMakeVisible(knob);
    setupLabel(caption, 16.0f, juce::Colour(0xff121212), juce::Justification::centred);
    addAndMakeVisible(caption);
    // The buttons' own labels are hidden from accessibility by setupLabel, so the meaning is given
    // here.
    decrease.setDescription("Decrease by 100 milliseconds");
    increase.setDescription("Increase by 100 milliseconds");
    decrease.onClick = [this] { Step(-0.1); };
    increase.onClick = [this] { Step(0.1); };
    addAndMakeVisible(decrease);
    addAndMakeVisible(increase);
    Update();
}

OutDelayControls::~OutDelayControls()
{
    knob.setLookAndFeel(nullptr);
    master.masterDelaySeconds.RemoveListener(this);
}

// The knob and texts follow when the console's value comes back.
void OutDelayControls::Step(double seconds)
{
    auto& delay = master.masterDelaySeconds;
    // Worked out in seconds and limited to 0 to 2. A stored 0.5 plus 0.1 is 1.1 seconds, stored as
    // 0.55; 0.02 minus 0.1 falls below zero and stores 0.
    const double t = 2.0 * static_cast<double>(clampedStored(delay)) + seconds;
    const double stored = t < 0.0 ? 0.0 : t > 2.0 ? 1.0 : t / 2.0;
    delay.Set(static_cast<float>(std::clamp(stored, 0.0, 1.0)));
}

void OutDelayControls::Update()
{
    knob.setValue(clampedStored(master.masterDelaySeconds), juce::sendNotificationAsync);
    const auto [number, unitText] = delayTexts(master.masterDelaySeconds.Get());
    // The caption is read at this moment, so a caption text set later reaches the description with
    // the next Update.
    knob.setDescription(number + " " + unitText + " " + caption.getText());
}

void OutDelayControls::resized()
{
    const int w = std::max(getWidth(), 0);
    const int h = std::max(getHeight(), 0);
    const int half = w / 2;
    const int diff = std::max(w - 73, 0);
    // An odd leftover pixel widens the knob to keep it centred: at width 300, 227 are left over,
    // so it starts at 113, is 74 wide and leaves 113 on the right.
    knob.setBounds(diff / 2, std::min(25, h), std::min(73, w) + diff % 2, std::max(std::min(73, h - 25), 0));
    const int captionY = std::min(25 + 73 + 11, h);
    const int captionH = std::min(static_cast<int>(caption.getFont().getHeight()) + 2, h - captionY);
    caption.setBounds(0, captionY, w, captionH);
    const int y = std::min(captionY + captionH + 20, h);
    const int bh = std::min(64, h - y);
    // The buttons meet at the middle with a gap of 4 and are at most 164 wide; at width 300 each
    // gets 148.
    const int dw = std::max(std::min(164, half - 2), 0);
    decrease.setBounds(half - 2 - dw, y, dw, bh);
    increase.setBounds(std::min(half + 2, w), y, std::max(std::min(164, w - half - 2), 0), bh);
}

OutDelayVisuals::OutDelayVisuals(MxSyncTypes::MasterChannel<false>& record) : master(record)
{
    setOpaque(false);
    master.masterDelaySeconds.AddListener(this);
    const std::pair<juce::Label*, float> labels[] = { { &unit, 21.0f }, { &value, 48.0f }, { &off, 48.0f } };
    for (auto [label, height] : labels)
    {
        setupLabel(*label, height, juce::Colour(0xffbdff00), juce::Justification::centred);
        // Added hidden; the labels appear once they are made visible.
        addChildComponent(*label);
    }
    // The texts from the start, so a display switched on shows the value.
    Update();
}

OutDelayVisuals::~OutDelayVisuals()
{
    master.masterDelaySeconds.RemoveListener(this);
}

void OutDelayVisuals::Update()
{
    const auto [number, unitText] = delayTexts(master.masterDelaySeconds.Get());
    value.setText(number, juce::dontSendNotification);
    unit.setText(unitText, juce::dontSendNotification);
    // Must follow the two setText calls, because it reads the labels.
    UpdateDescription();
    resized();
}

// Follows the visible flag of the off label, so it has to run again after that label is shown or
// hidden.
void OutDelayVisuals::UpdateDescription()
{
    setDescription(off.isVisible() ? off.getText() : value.getText() + " " + unit.getText());
}

void OutDelayVisuals::resized()
{
    const int w = std::max(getWidth(), 0);
    const int h = std::max(getHeight(), 0);
    off.setBounds(0, 0, w, h);
    // The value takes 85 to 130 and the unit the 38 below; at height 100 the value keeps 15 and
    // the unit none.
    value.setBounds(0, std::min(85, h), w, std::max(std::min(45, h - 85), 0));
    unit.setBounds(0, std::min(130, h), w, std::max(std::min(38, h - 130), 0));
}
