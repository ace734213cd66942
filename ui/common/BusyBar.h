// A bar that moves for as long as it shows (a value of -1), drawn as
// juce::ProgressBar's look and feel draws one, that moves on its window's
// refresh (juce::VBlankAttachment) where juce::ProgressBar runs a 30 ms
// juce::Timer of its own: three wake-ups a frame between JUCE's timer thread
// and the message thread, for a tile that may show it for hours. Message
// thread only.
//
// Its stripes take one of twice its height's phases, by the time: each
// phase is drawn once per size and colours and kept, so a frame copies one
// image where the look and feel builds a path, an image and three fills.
#pragma once

#include "common/Clock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class BusyBar : public juce::ProgressBar
{
public:
    explicit BusyBar(double& value, Clock& clock = systemClock());
    ~BusyBar() override;

    // The frames it has asked for so far.
    int frames() const { return frameCount; }
    // The phases drawn anew so far (the rest of its paints copied one).
    int phasesDrawn() const { return drawnCount; }
    // The phase the stripes are in now: as LookAndFeel_V4 moves them, one
    // pixel every 15 ms, round twice the bar's height.
    int phase() const;
    // Phase p as LookAndFeel_V4 draws a juce::ProgressBar of this size and
    // colours whose stripes stand there, at scale display pixels a point.
    juce::Image drawPhase(int p, float scale = 1.0f) const;

protected:
    void paint(juce::Graphics&) override;
    void visibilityChanged() override;
    void resized() override;
    // Also on a change of colour (juce::ProgressBar's colourChanged).
    void lookAndFeelChanged() override;

private:
    void onRefresh();

    double& value;
    Clock& clock;
    juce::VBlankAttachment refresh;
    std::vector<juce::Image> phases; // drawn so far, by phase; null: not yet
    float phasesScale = 1.0f;
    std::int64_t lastFrameMs = 0;
    int frameCount = 0;
    int drawnCount = 0;
};
