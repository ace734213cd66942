/*
 * Draws rotary knobs that edit one float parameter each, with a name and a formatted value beside
 * or under the dial. Two numbers run in parallel: value holds the parameter in its own units,
 * while the juce::Slider underneath holds only a knob position from 0 to 1. ToProportion and
 * FromProportion convert between them, and each must stay the inverse of the other, apart from
 * rounding and clamping. A drag goes through valueChanged into value; a change of value goes
 * through OnValueChanged to the knob position and the text. The derived classes mainly swap the
 * conversion law and the wording.
 */
#include "ui/processing/ParameterRotary.h"

#include "sync/records/MxSyncEffects.h"
#include "ui/common/AppFont.h"
#include "ui/processing/PointerControl.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

namespace taper = MxSyncEffects::taper;

float clampShare(float p)
{
    // std::clamp lets NaN through because its comparisons are all false, so NaN is caught first.
    return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
}

float roundedValue(float v)
{
    return static_cast<float>(taper::roundToInt(v));
}

} // namespace

// Layout 0 puts the labels to the right of the knob, layout 1 below it; with another number, knob
// and labels share the full bounds.
ParameterRotary::ParameterRotary(const juce::String& name, const juce::String& unitText, int layout, float min,
                                 float max)
    : juce::Slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      value(0.0f),
      minimum(min),
      maximum(max),
      unit(unitText),
      nameLabel({}, name),
      labelLayout(layout),
      pointer(&desktopPointer())
{
    // The knob moves in steps of 0.01 whatever the parameter's range is.
    setRange(0.0, 1.0, 0.01);
    nameLabel.setFont(getAppFont(1, 16.0f));
    nameLabel.setJustificationType(labelLayout == 0 ? juce::Justification::topLeft : juce::Justification::centred);
    addAndMakeVisible(nameLabel);
    valueLabel.setFont(getAppFont(0, 16.0f));
    valueLabel.setJustificationType(labelLayout == 0 ? juce::Justification::centredLeft : juce::Justification::centred);
    addAndMakeVisible(valueLabel);
    valueLink = value.changed.connect([this](float v) { OnValueChanged(v); });
    // During this constructor the virtual calls still reach the base versions, so each derived
    // constructor calls OnValueChanged again to apply its own law and text.
    OnValueChanged(value.get());
}

ParameterRotary::~ParameterRotary() = default;

// Linear position of v between the ends, clamped to 0..1. A descending range works too: from 10 to
// 0, v = 2.5 gives -7.5 / -10 = 0.75. An empty or non-finite range gives 0 instead of a division
// that yields NaN.
float ParameterRotary::unitShare(float v) const
{
    const float range = maximum - minimum;
    if (std::isnan(v) || range == 0.0f || !std::isfinite(range))
        return 0.0f;
    return clampShare((v - minimum) / range);
}

// Infinities read as the nearer end, NaN as the minimum, so no text says "nan".
float ParameterRotary::shownValue() const
{
    const float v = value.get();
    if (std::isnan(v))
        return minimum;
    if (std::isinf(v))
        return v > 0.0f ? std::max(minimum, maximum) : std::min(minimum, maximum);
    // A finite value outside the range is returned as it is, so the text shows the real number
    // while the knob rests at its end.
    return v;
}

float ParameterRotary::ToProportion(float v) const
{
    return unitShare(v);
}

float ParameterRotary::FromProportion(float p) const
{
    return minimum + p * (maximum - minimum);
}

juce::String ParameterRotary::GetValueText() const
{
    return taper::formatWithPoint("%3.1f", shownValue()) + unit;
}

void ParameterRotary::OnValueChanged(float newValue)
{
    // Without dontSendNotification, valueChanged would write the snapped position back into value:
    // on a 0..100 range, 33.337 puts the knob at 0.33 and would come back as 33.
    setValue(ToProportion(newValue), juce::dontSendNotification);
    valueLabel.setText(GetValueText(), juce::dontSendNotification);
}

void ParameterRotary::valueChanged()
{
    value.set(FromProportion(static_cast<float>(getValue())));
}

void ParameterRotary::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    juce::Slider::mouseDown(e);
    pointer->hide(*this);
    // Records that this press really hid the pointer; a press on a disabled knob returns earlier
    // and leaves nothing to restore.
    pointerHidden = true;
    pressPosition = e.getScreenPosition();
}

void ParameterRotary::mouseUp(const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseUp(e);
    // Put back even when disabled meanwhile, so the pointer never stays hidden.
    if (std::exchange(pointerHidden, false))
        pointer->restore(*this, pressPosition);
}

void ParameterRotary::enablementChanged()
{
    // The alpha covers the child labels as well as the knob.
    setAlpha(isEnabled() ? 1.0f : 0.5f);
}

// Angles are in radians, clockwise from the top. The ring is a sixth of the radius thick, at least
// 3 px: a 60 px knob has r = 30 and t = 5, so the arc runs at radius 27.5. Knobs of 3 px or less
// get no arc, since its radius would not be positive.
void ParameterRotary::paintArc(juce::Graphics& g, juce::Rectangle<float> knob, float from, float to) const
{
    const float r = std::min(knob.getWidth(), knob.getHeight()) / 2.0f;
    const float t = std::max(r / 6.0f, 3.0f);
    if (from != to && r - t / 2.0f > 0.0f)
    {
        juce::Path arc;
        arc.addCentredArc(knob.getCentreX(), knob.getCentreY(), r - t / 2.0f, r - t / 2.0f, 0.0f, from, to, true);
        g.setColour(arcColour);
        g.strokePath(arc, juce::PathStrokeType(t + 0.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
    // Drawn after the arc, so that the disc covers the inner edge of the stroke, which is half a
    // pixel wider than the ring.
    g.setColour(knobColour);
    g.fillEllipse(knob.getX() + t, knob.getY() + t, std::max(knob.getWidth() - 2.0f * t, 0.0f),
                  std::max(knob.getHeight() - 2.0f * t, 0.0f));
}

void ParameterRotary::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    juce::Rectangle<float> knob(0.0f, 0.0f, w, h);
    if (labelLayout == 1)
        knob.setHeight(std::min(w, h));
    else if (labelLayout == 0)
        knob.setWidth(std::min(w, h));
    g.setColour(baseColour);
    g.fillEllipse(knob);
    g.setColour(trackColour);
    g.fillEllipse(knob);

    const float p = static_cast<float>(getValue());
    const float pi = juce::MathConstants<float>::pi;
    // The arc starts at the bottom and grows clockwise; p = 0.25 ends it at nine o'clock.
    paintArc(g, knob, pi, pi + 2.0f * pi * p);

    if (icon == nullptr)
        return;
    // Same r and t as in paintArc, which keeps the icon within the disc with 1 px to spare.
    const float r = std::min(knob.getWidth(), knob.getHeight()) / 2.0f;
    const float t = std::max(r / 6.0f, 3.0f);
    const auto area = knob.reduced(t).reduced(1.0f);
    if (area.isEmpty() || icon->getDrawableBounds().isEmpty())
        return;
    // Fitting comes first, then the turn about the centre of the area. Full travel is one and a
    // half turns, so p = 0.5 shows the icon at 270 degrees.
    const auto fit = juce::RectanglePlacement(juce::RectanglePlacement::centred)
                         .getTransformToFit(icon->getDrawableBounds(), area)
                         .followedBy(
                             juce::AffineTransform::rotation(3.0f * pi * p, area.getCentreX(), area.getCentreY()));
    icon->draw(g, 1.0f, fit);
}

// Must agree with the knob rectangle in paint. At 160 x 60 in layout 0, the knob takes 60 px and a
// gap 5, the name sits at y 2..27 and the value at 27..42.
void ParameterRotary::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    juce::Rectangle<int> area = getLocalBounds();
    if (labelLayout == 1)
        area = { 0, std::min(w, h), w, h - std::min(w, h) };
    else if (labelLayout == 0)
    {
        const int x = std::min(w, h + 5);
        area = { x, 0, w - x, h };
    }
    area.removeFromTop(std::min(2, area.getHeight()));
    nameLabel.setBounds(area.removeFromTop(std::min(area.getHeight(), 25)));
    valueLabel.setBounds(area.removeFromTop(std::min(area.getHeight(), 15)));
}

AttackRotary::AttackRotary(const juce::String& name, const juce::String& unitText, float min, float max)
    : ParameterRotary(name, unitText, 0, min, max),
      decades(min > 0.0f && max > 0.0f && std::isfinite(min) && std::isfinite(max) ? std::log10(max / min) : 0.0f)
{
    OnValueChanged(value.get());
}

// Without a positive minimum the logarithm has no origin: proportion 0.
float AttackRotary::ToProportion(float v) const
{
    if (!(minimum > 0.0f) || decades == 0.0f || std::isnan(v) || v <= 0.0f)
        return 0.0f;
    return clampShare(std::log10(v / minimum) / decades);
}

// Equal knob steps multiply the value by equal factors: over 0.1..100, p = 0.5 gives 0.1 * 10^1.5,
// about 3.16.
float AttackRotary::FromProportion(float p) const
{
    return minimum * std::pow(10.0f, p * decades);
}

juce::String AttackRotary::GetValueText() const
{
    return taper::formatWithPoint("%3.2f", shownValue()) + unit;
}

RatioRotary::RatioRotary(const juce::String& name, const juce::String& unitText, float min, float max)
    : ParameterRotary(name, unitText, 0, min, max)
{
    OnValueChanged(value.get());
}

float RatioRotary::ToProportion(float v) const
{
    return std::sqrt(unitShare(v));
}

// The square gives the low end more of the travel: over 1..20, p = 0.5 gives 1 + 19 * 0.25 = 5.75.
// ToProportion undoes it with the root of a share that is already clamped, so never negative.
float RatioRotary::FromProportion(float p) const
{
    return minimum + (maximum - minimum) * p * p;
}

FrequencyRotary::FrequencyRotary(const juce::String& name, const juce::String& unitText, float min, float max)
    : ParameterRotary(name, unitText, 0, min, max)
{
    OnValueChanged(value.get());
}

float FrequencyRotary::ToProportion(float v) const
{
    return std::sqrt(unitShare(v));
}

float FrequencyRotary::FromProportion(float p) const
{
    return minimum + (maximum - minimum) * p * p;
}

juce::String FrequencyRotary::GetValueText() const
{
    // A span below 10 gets a second decimal, as one would hide small steps.
    return taper::formatWithPoint(maximum - minimum < 10.0f ? "%.2f" : "%.1f", shownValue()) + unit;
}

SlopeRotary::SlopeRotary(const juce::String& name, const juce::String& unitText, float min, float max)
    : ParameterRotary(name, unitText, 0, min, max)
{
    // Four stops, a third of the travel apart. The step is slightly under 1/3, so the last stop is
    // 0.999999, and the rounding in FromProportion brings it to the exact end: 6..24 gives 6, 12,
    // 18 and 24.
    setRange(0.0, 1.0, static_cast<double>(0.333333f));
    OnValueChanged(value.get());
}

float SlopeRotary::FromProportion(float p) const
{
    return roundedValue(minimum + p * (maximum - minimum));
}

// The unit is appended as text, never used as a format.
juce::String SlopeRotary::GetValueText() const
{
    return (juce::String(taper::truncateToInt(shownValue())) + unit).replace(",", ".");
}

HysteresisRotary::HysteresisRotary(const juce::String& name, float min, float max)
    : ParameterRotary(name, {}, 0, min, max)
{
    OnValueChanged(value.get());
}

juce::String HysteresisRotary::GetValueText() const
{
    // The value is a fraction shown as a whole percentage, with the rest cut off: 0.255 reads 25%.
    return juce::String::formatted("%d%%", taper::truncateToInt(static_cast<double>(shownValue()) * 100.0));
}

GateRangeRotary::GateRangeRotary(const juce::String& name, const juce::String& unitText, bool invertedLaw, float min,
                                 float max)
    : ParameterRotary(name, unitText, 0, min, max), inverted(invertedLaw)
{
    OnValueChanged(value.get());
}

// The parameter keeps its value; only position and text are worked out anew. On 0..100, a value of
// 25 moves from 0.06 and "-75.0" to 0.5 and "-25.0".
void GateRangeRotary::SetInverted(bool now)
{
    inverted = now;
    OnValueChanged(value.get());
}

float GateRangeRotary::ToProportion(float v) const
{
    const float b = unitShare(v);
    return inverted ? 1.0f - std::sqrt(b) : b * b;
}

// Inverted, the knob runs from the maximum down to the minimum, and p = 0.5 on 0..100 gives 25.
// Otherwise it runs upwards by a square root, and p = 0.5 gives 71 after rounding. Both branches
// must match ToProportion.
float GateRangeRotary::FromProportion(float p) const
{
    const float q = inverted ? (1.0f - p) * (1.0f - p) : std::sqrt(std::max(p, 0.0f));
    return roundedValue(minimum + (maximum - minimum) * q);
}

juce::String GateRangeRotary::GetValueText() const
{
    const float v = shownValue();
    // The zero point is handled apart because the fixed minus sign below would print it as "-0.0".
    if (v == (inverted ? 0.0f : 100.0f))
        return taper::formatWithPoint("%3.1f", 0.0) + unit;
    return taper::formatWithPoint("-%3.1f", inverted ? v : 100.0f - v) + unit;
}

PanRotary::PanRotary(const juce::String& name) : ParameterRotary(name, {}, 1, 0.0f, 100.0f)
{
    OnValueChanged(value.get());
}

juce::String PanRotary::GetValueText() const
{
    // Read from value rather than the snapped knob. 50 is the centre and each side is stretched to
    // 100%: 30 reads "L: 40%", 75 reads "R: 50%".
    const int t = taper::roundToInt(100.0f * ToProportion(value.get()));
    if (t == 50)
        return "C";
    if (t < 50)
        return juce::String::formatted("L: %d%%", 100 - 2 * t);
    return juce::String::formatted("R: %d%%", 2 * t - 100);
}

// The knob is at most 53 px wide, centred in the square that resized leaves above the labels. The
// arc starts at the top and grows to either side: none at p = 0.5, a quarter turn right at 0.75, a
// quarter turn left at 0.25.
void PanRotary::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float s = std::min(w, 53.0f);
    const juce::Rectangle<float> knob((w - s) / 2.0f, (std::min(h, w) - s) / 2.0f, s, s);
    g.setColour(baseColour);
    g.fillEllipse(knob);
    g.setColour(trackColour);
    g.fillEllipse(knob);
    const float p = static_cast<float>(getValue());
    paintArc(g, knob, 0.0f, 2.0f * juce::MathConstants<float>::pi * (p - 0.5f));
}

// This and the functions below hand ownership to the caller.
std::unique_ptr<ParameterRotary> MakeParameterRotary(const juce::String& name, const juce::String& unit, float minimum,
                                                     float maximum)
{
    return std::make_unique<ParameterRotary>(name, unit, 0, minimum, maximum);
}

std::unique_ptr<AttackRotary> MakeAttackRotary(const juce::String& name, const juce::String& unit, float minimum,
                                               float maximum)
{
    return std::make_unique<AttackRotary>(name, unit, minimum, maximum);
}

std::unique_ptr<RatioRotary> MakeRatioRotary(const juce::String& name, const juce::String& unit, float minimum,
                                             float maximum)
{
    return std::make_unique<RatioRotary>(name, unit, minimum, maximum);
}

std::unique_ptr<FrequencyRotary> MakeFrequencyRotary(const juce::String& name, const juce::String& unit, float minimum,
                                                     float maximum)
{
    return std::make_unique<FrequencyRotary>(name, unit, minimum, maximum);
}

std::unique_ptr<SlopeRotary> MakeSlopeRotary(const juce::String& name, const juce::String& unit, float minimum,
                                             float maximum)
{
    return std::make_unique<SlopeRotary>(name, unit, minimum, maximum);
}

std::unique_ptr<GateRangeRotary> MakeGateRangeRotary(const juce::String& name, const juce::String& unit, bool inverted,
                                                     float minimum, float maximum)
{
    return std::make_unique<GateRangeRotary>(name, unit, inverted, minimum, maximum);
}

std::unique_ptr<HysteresisRotary> MakeHysteresisRotary(const juce::String& name, float minimum, float maximum)
{
    return std::make_unique<HysteresisRotary>(name, minimum, maximum);
}

// The range is fixed at 0..100 and value starts at 0, which reads "L: 100%"; the centre needs a
// value of 50.
std::unique_ptr<PanRotary> MakePanRotary(const juce::String& name)
{
    return std::make_unique<PanRotary>(name);
}
