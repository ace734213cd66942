// The moving bar's frames: each phase of its stripes drawn once and copied
// after, looking as JUCE's own progress bar draws that phase. Snapshots on a
// manual clock, no window.
#include "ui/common/BusyBar.h"

#include "common/Clock.h"
#include "tests/ui/common/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace busy_bar_tests {

namespace {

using widget_tests::snapshot;

// Where the two differ most, or 0 when every pixel is within tolerance.
int worstDifference(const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(x, y);
            for (const auto d : { p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(), p.getGreen() - q.getGreen(),
                                  p.getBlue() - q.getBlue() })
                worst = std::max(worst, std::abs(d));
        }
    return worst;
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    return a.getBounds() == b.getBounds() && worstDifference(a, b) == 0;
}

TEST(BusyBar, EachPhaseIsDrawnOnceAndItsFramesCopyIt)
{
    ManualClock clock(1'000'000);
    double value = -1.0;
    BusyBar bar(value, clock);
    bar.setSize(60, 10);
    // Two rounds of its 20 phases, one 15 ms step each.
    std::vector<juce::Image> frames;
    for (int step = 0; step < 40; ++step)
    {
        frames.push_back(snapshot(bar));
        clock.advance(15);
    }
    EXPECT_EQ(bar.phasesDrawn(), 20);
    for (int step = 0; step < 20; ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_FALSE(samePixels(frames[std::size_t(step)], frames[std::size_t(step + 1)])) << "it moves";
        EXPECT_TRUE(samePixels(frames[std::size_t(step)], frames[std::size_t(step + 20)])) << "the same phase";
    }

    // Another size or colour draws its phases anew.
    bar.setSize(80, 12);
    const auto resized = snapshot(bar);
    EXPECT_EQ(bar.phasesDrawn(), 21);
    EXPECT_EQ(resized.getBounds(), juce::Rectangle<int>(0, 0, 80, 12));
    bar.setColour(juce::ProgressBar::foregroundColourId, juce::Colours::red);
    snapshot(bar);
    EXPECT_EQ(bar.phasesDrawn(), 22);
}

// Drawn where JUCE's bar, whose stripes follow JUCE's millisecond counter,
// stands at one phase for the whole drawing, on the tile's grey.
TEST(BusyBar, APhaseLooksAsJucesProgressBarDrawsIt)
{
    double value = -1.0;
    BusyBar bar(value);
    bar.setSize(60, 10);
    juce::ProgressBar reference(value);
    reference.setSize(60, 10);
    // Contrasting, so that a stripe a pixel off shows.
    for (juce::Component* c : { static_cast<juce::Component*>(&bar), static_cast<juce::Component*>(&reference) })
    {
        c->setColour(juce::ProgressBar::backgroundColourId, juce::Colours::black);
        c->setColour(juce::ProgressBar::foregroundColourId, juce::Colours::white);
    }
    juce::LookAndFeel_V4 look;
    const auto onGrey = [](const auto& draw) {
        juce::Image image(juce::Image::ARGB, 60, 10, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xff494949));
        draw(g);
        return image;
    };
    int compared = 0;
    for (int attempt = 0; attempt < 200 && compared < 3; ++attempt)
    {
        const auto before = juce::Time::getMillisecondCounter();
        const auto juces = onGrey([&](juce::Graphics& g) { look.drawProgressBar(g, reference, 60, 10, -1.0, {}); });
        const auto after = juce::Time::getMillisecondCounter();
        if (before / 15 != after / 15)
            continue;
        const int p = int(before / 15 % 20);
        const auto ours = onGrey([&](juce::Graphics& g) { g.drawImageAt(bar.drawPhase(p), 0, 0); });
        SCOPED_TRACE("phase " + std::to_string(p));
        EXPECT_LE(worstDifference(ours, juces), 2) << "within the rounding of one more blend";
        ++compared;
        juce::Thread::sleep(7);
    }
    EXPECT_EQ(compared, 3) << "JUCE's drawing kept within one phase";
}

} // namespace

} // namespace busy_bar_tests
