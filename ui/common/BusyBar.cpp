/*
 * Paints a busy bar from kept images, one for each position of its stripes. The refresh callback
 * only limits the rate and asks for a repaint; paint takes the position from the clock and draws
 * an image only if that one is missing. A new size, look or display scale empties the store.
 */
#include "ui/common/BusyBar.h"

#include "common/ThreadChecks.h"

namespace {

// As often as juce::ProgressBar moves.
constexpr std::int64_t frameMs = 30;
// How long LookAndFeel_V4's stripes stand at one pixel.
constexpr std::int64_t phaseMs = 15;

} // namespace

BusyBar::BusyBar(double& v, Clock& c) : juce::ProgressBar(v), value(v), clock(c)
{
    setPercentageDisplay(false);
}

BusyBar::~BusyBar() = default;

int BusyBar::phase() const
{
    // At least 1, so that a bar without height does not divide by zero. With a height of 10 the
    // round is 20, and at 615 ms the phase is 41 % 20 = 1.
    const std::int64_t stripe = std::max(1, getHeight() * 2);
    const std::int64_t at = clock.nowMs() / phaseMs % stripe;
    // A clock reading below zero leaves a negative remainder, which would be no index into phases.
    return int(at < 0 ? at + stripe : at);
}

juce::Image BusyBar::drawPhase(int p, float scale) const
{
    // LookAndFeel_V4::drawLinearProgressBar's moving stripes, at position p
    // in place of the time's, in the display's pixels.
    const int width = getWidth();
    const int height = getHeight();
    juce::Image frame(juce::Image::ARGB, std::max(1, juce::roundToInt(float(width) * scale)),
                      std::max(1, juce::roundToInt(float(height) * scale)), true);
    juce::Graphics g(frame);
    g.addTransform(juce::AffineTransform::scale(scale));
    const auto background = findColour(juce::ProgressBar::backgroundColourId);
    const auto foreground = findColour(juce::ProgressBar::foregroundColourId);
    const auto bounds = getLocalBounds().toFloat();
    const float corner = float(height) * 0.5f;
    g.setColour(background);
    g.fillRoundedRectangle(bounds, corner);

    const int stripeWidth = height * 2;
    juce::Path stripes;
    // Needs a height above 0, since the step is twice the height. It runs past the right edge
    // because the stripes lean left: with width 100, height 10 and p 15 the last starts at 105,
    // but its foot reaches back to 95.
    for (auto x = float(-p); x < float(width + stripeWidth); x += float(stripeWidth))
        stripes.addQuadrilateral(x, 0.0f, x + float(stripeWidth) * 0.5f, 0.0f, x, float(height),
                                 x - float(stripeWidth) * 0.5f, float(height));
    // The whole bar in the foreground colour, used as the fill of the stripes so that its rounded
    // ends trim them.
    juce::Image filled(juce::Image::ARGB, std::max(1, width), std::max(1, height), true);
    {
        juce::Graphics fill(filled);
        fill.setColour(foreground);
        fill.fillRoundedRectangle(bounds, corner);
    }
    g.setTiledImageFill(filled, 0, 0, 0.85f);
    g.fillPath(stripes);
    return frame;
}

void BusyBar::paint(juce::Graphics& g)
{
    if ((value >= 0.0 && value <= 1.0) || getWidth() <= 0 || getHeight() <= 0)
    {
        getLookAndFeel().drawProgressBar(g, *this, getWidth(), getHeight(), value, {});
        return;
    }
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Also true after phases was cleared, as its size is then 0. The size equals the round phase()
    // uses, so p is always a valid index.
    if (scale != phasesScale || phases.size() != std::size_t(getHeight() * 2))
    {
        phases.assign(std::size_t(getHeight() * 2), {});
        phasesScale = scale;
    }
    const int p = phase();
    auto& frame = phases[std::size_t(p)];
    if (frame.isNull())
    {
        frame = drawPhase(p, scale);
        ++drawnCount;
    }
    // The image is in display pixels, so the inverse scale puts it back one to one.
    g.drawImageTransformed(frame, juce::AffineTransform::scale(1.0f / scale));
}

void BusyBar::resized()
{
    phases.clear();
}

void BusyBar::lookAndFeelChanged()
{
    juce::ProgressBar::lookAndFeelChanged();
    phases.clear();
}

void BusyBar::visibilityChanged()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Not juce::ProgressBar's, which starts its timer.
    refresh = isVisible() ? juce::VBlankAttachment(this, [this] { onRefresh(); }) : juce::VBlankAttachment();
}

void BusyBar::onRefresh()
{
    const auto now = clock.nowMs();
    // At 60 refreshes a second they come about 17 ms apart, so roughly every second one passes.
    if (now - lastFrameMs < frameMs)
        return;
    // Not isShowing(), which asks the X server whether the window is
    // minimised: a round trip, and a wake-up at its answer, each frame.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return;
    // Set only when a frame is asked for, so a bar hidden by a parent moves at the first refresh
    // after it shows again.
    lastFrameMs = now;
    ++frameCount;
    repaint();
}
