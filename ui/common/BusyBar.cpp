#include "ui/common/BusyBar.h"

#include "common/Clock.h"
#include "common/ThreadChecks.h"

namespace {

// As often as juce::ProgressBar moves.
constexpr std::int64_t frameMs = 30;

} // namespace

BusyBar::BusyBar(double& v) : juce::ProgressBar(v), value(v)
{
    setPercentageDisplay(false);
}

BusyBar::~BusyBar() = default;

void BusyBar::paint(juce::Graphics& g)
{
    getLookAndFeel().drawProgressBar(g, *this, getWidth(), getHeight(), value, {});
}

void BusyBar::visibilityChanged()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Not juce::ProgressBar's, which starts its timer.
    refresh = isVisible() ? juce::VBlankAttachment(this, [this] { onRefresh(); }) : juce::VBlankAttachment();
}

void BusyBar::onRefresh()
{
    const auto now = systemClock().nowMs();
    if (now - lastFrameMs < frameMs)
        return;
    // Not isShowing(), which asks the X server whether the window is
    // minimised: a round trip, and a wake-up at its answer, each frame.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return;
    lastFrameMs = now;
    ++frameCount;
    repaint();
}
