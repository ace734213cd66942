/*
 * Animates a ring from elapsed time rather than from a count of ticks. Setting spinning starts or
 * stops the timer and shows or hides the component; each tick advances the arc's length and the
 * turn, and paint draws them without changing them.
 */
#include "ui/lumara/kit/ProgressSpinner.h"

#include <algorithm>
#include <cmath>

ProgressSpinner::ProgressSpinner(Clock& c, juce::Colour arc, juce::Colour track)
    : clock(c), arcColour(arc), trackColour(track), timer(c, [this] { tick(); })
{
    setVisible(false);
    spinningConnection = spinning.changed.connect([this](bool s) { OnSpinningChanged(s); });
}

ProgressSpinner::~ProgressSpinner()
{
    timer.stop();
}

void ProgressSpinner::OnSpinningChanged(bool now)
{
    if (now)
    {
        // Taken afresh at each start, or the first tick would count the whole time spent stopped.
        lastTick = clock.nowMs();
        timer.start(tickMs);
    }
    else
    {
        timer.stop();
        startAngle = arcLength = rotation = 0.0f;
        shrinking = false;
    }
    setVisible(now);
}

void ProgressSpinner::tick()
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    constexpr float pi = juce::MathConstants<float>::pi;
    const auto now = clock.nowMs();
    // The monotonic clock never steps back; a late tick makes a larger step.
    const auto elapsed = static_cast<float>(std::max<std::int64_t>(0, now - lastTick));
    lastTick = now;
    // A tick of 50 ms changes the length by about 0.039 radians, and 8000 ms make the full 2 pi.
    const float length = arcLength + elapsed * (shrinking ? -pi / 4000.0f : pi / 4000.0f);
    if (length < 0.0f)
    {
        // Overshoot is dropped, not carried into the next phase: the arc rests at 0 for this tick
        // and grows from the next.
        arcLength = 0.0f;
        shrinking = false;
    }
    else
    {
        arcLength = std::min(length, twoPi);
        if (!shrinking && arcLength >= twoPi)
            shrinking = true;
        else if (shrinking && arcLength == 0.0f)
            shrinking = false;
    }
    // 50 ms turn the drawing by 6 degrees; the remainder keeps the angle below a full turn.
    rotation = std::fmod(rotation + elapsed * twoPi / 3000.0f, twoPi);
    repaint();
}

void ProgressSpinner::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    // The hole's share of the ring's size: at a width of 40, (40 - 12) / 40 = 0.7.
    const float inner = (w - 2.0f * thickness * w) / w;
    if (trackColour.getAlpha() != 0)
    {
        juce::Path ring;
        ring.addPieSegment(0.0f, 0.0f, w, h, 0.0f, juce::MathConstants<float>::twoPi, inner);
        g.setColour(trackColour);
        g.fillPath(ring);
    }
    if (arcLength <= 0.0f)
        return;
    // Set after the track is drawn, so it turns the arc alone, about the component's centre.
    g.addTransform(juce::AffineTransform::rotation(rotation, w / 2.0f, h / 2.0f));
    juce::Path arc;
    arc.addPieSegment(0.0f, 0.0f, w, h, startAngle, startAngle + arcLength, inner);
    g.setColour(arcColour);
    g.fillPath(arc);
}
