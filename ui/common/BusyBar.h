// A bar that moves for as long as it shows (a value of -1), drawn by the
// look and feel as juce::ProgressBar draws one, that moves on its window's
// refresh (juce::VBlankAttachment) where juce::ProgressBar runs a 30 ms
// juce::Timer of its own: three wake-ups a frame between JUCE's timer thread
// and the message thread, for a tile that may show it for hours. Message
// thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BusyBar : public juce::ProgressBar
{
public:
    explicit BusyBar(double& value);
    ~BusyBar() override;

    // The frames it has asked for so far.
    int frames() const { return frameCount; }

protected:
    void paint(juce::Graphics&) override;
    void visibilityChanged() override;

private:
    void onRefresh();

    double& value;
    juce::VBlankAttachment refresh;
    std::int64_t lastFrameMs = 0;
    int frameCount = 0;
};
