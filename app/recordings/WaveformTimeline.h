// The time ruler under the waveform: a tick every tickSeconds, each with
// the elapsed time and the time of day beside it, scrolling with the play
// position under centreX; nothing before the recording's start. Message
// thread only.
#pragma once

#include "app/recordings/WaveformPanel.h"

#include <vector>

class WaveformPanel::Timeline final : public juce::Component
{
public:
    static constexpr juce::uint32 tickColour = 0xffe4e4e4;
    static constexpr juce::uint32 textColour = 0xff8c8c8c;
    static constexpr int tickHeight = 28;

    explicit Timeline(Property_Base<juce::Time>& recordingStart);
    ~Timeline() override;

    Property_Base<int> centreX { 0 };
    Property_Base<unsigned long long> positionMs { 0 };
    Property_Base<double> pixelsPerMs { 0.0 };
    Property_Base<double> tickSeconds { 0.0 };

    // The ticks paint draws: x and milliseconds from the recording's start.
    struct Tick
    {
        float x;
        double ms;
    };
    std::vector<Tick> Ticks() const;
    // A tick's elapsed time: tenths only when ticks are under a second apart.
    static juce::String ElapsedText(double ms, double tickSeconds);

    void paint(juce::Graphics& g) override;

private:
    Property_Base<juce::Time>& recordingStart;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Timeline)
};
