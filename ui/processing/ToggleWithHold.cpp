/*
 * Tells a tap from a hold with one timer per press, and draws the round face. A press starts the
 * timer; if it fires first, the press is a hold, and if the release comes first, a tap. The two
 * exclude each other because the timer's callback stops it and mouseUp taps only if it was still
 * running.
 */
#include "ui/processing/ToggleWithHold.h"

#include <algorithm>
#include <cmath>

namespace {

// Pressed faces: red, green and blue times 1/1.4, truncated, alpha kept.
juce::Colour pressed(juce::Colour c)
{
    // Truncation rounds down: 0x41 is 65, and 65 / 1.4 = 46.4 gives 46.
    const float k = 1.0f / 1.4f;
    const auto part = [k](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * k); };
    return juce::Colour(part(c.getRed()), part(c.getGreen()), part(c.getBlue()), c.getAlpha());
}

} // namespace

ToggleWithHold::ToggleWithHold(std::unique_ptr<juce::Drawable> picture, int margin, Clock& clock)
    : juce::ToggleButton(juce::String()),
      icon(std::move(picture)),
      iconMargin(margin),
      holdTimer(clock, [this] { timerCallback(); })
{
    // Without this the JUCE base class would flip the toggle state on each click.
    setClickingTogglesState(false);
}

void ToggleWithHold::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    juce::ToggleButton::mouseDown(e);
    held = false;
    holdTimer.start(holdMs);
}

void ToggleWithHold::mouseUp(const juce::MouseEvent& e)
{
    // Read before stop(), which would lose the answer. A press that began while disabled started
    // no timer, so its release is no tap.
    const bool running = holdTimer.isRunning();
    holdTimer.stop();
    // Checked only after the timer is stopped, so a button disabled in mid-press cannot report a
    // hold after the release.
    if (!isEnabled())
        return;
    juce::ToggleButton::mouseUp(e);
    if (running && !held)
        onTap();
}

void ToggleWithHold::timerCallback()
{
    holdTimer.stop();
    held = true;
    onHold();
}

void ToggleWithHold::paintButton(juce::Graphics& g, bool, bool down)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float b = static_cast<float>(borderWidth);
    g.setColour(getToggleState() ? onColour : juce::Colour(0xff000000));
    g.fillEllipse(0.0f, 0.0f, w, h);
    g.setColour(juce::Colour(0xff414141));
    // Covers all but a rim borderWidth wide of the disc below, which leaves the state colour as a
    // ring.
    g.fillEllipse(b, b, std::max(w - 2.0f * b, 0.0f), std::max(h - 2.0f * b, 0.0f));

    const juce::Rectangle<float> inner(b + 1.0f, b + 1.0f, std::max(w - 2.0f * b - 2.0f, 0.0f),
                                       std::max(h - 2.0f * b - 2.0f, 0.0f));
    juce::Colour top(0xff414141), bottom(0xff0a0a0a);
    if (down)
    {
        top = pressed(top);
        bottom = pressed(bottom);
    }
    g.setGradientFill(juce::ColourGradient(top, 0.0f, inner.getY(), bottom, 0.0f, inner.getBottom(), false));
    g.fillEllipse(inner);

    if (icon == nullptr)
        return;
    // Side of the largest square inside the face circle. At width 48 and border 3 the face is 40
    // wide and s0 about 28.3; an icon margin of 4 leaves a side of about 20.3.
    const float s0 = inner.getWidth() * std::sqrt(2.0f) / 2.0f;
    const float side = std::max(s0 - 2.0f * static_cast<float>(iconMargin), 0.0f);
    const juce::Rectangle<float> square(inner.getX() + (inner.getWidth() - s0) / 2.0f + static_cast<float>(iconMargin),
                                        inner.getY() + (inner.getHeight() - s0) / 2.0f + static_cast<float>(iconMargin),
                                        side, side);
    if (!square.isEmpty())
        icon->drawWithin(g, square, juce::RectanglePlacement::centred, 1.0f);
}
