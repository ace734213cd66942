// A mono or stereo level meter: one or two bars with a level fill and a thin
// peak marker each, cut from a gradient rendered once per layout or colour
// change. The owner feeds linear amplitudes; a bar repaints only when it
// moves by a whole pixel, and then only the rows (or columns) that changed.
// Message thread only, setters included.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

class MeterComponent : public juce::Component
{
public:
    enum Orientation
    {
        vertical = 0,   // bars grow upwards from the lower edge
        horizontal = 1, // bars grow from left to right
    };

    struct ColoursInfo
    {
        juce::Colour background { 0x00000000 };
        juce::Colour track { 0xff282828 };
        juce::Colour low { 0xff24ff00 };  // gradient at the quiet end
        juce::Colour high { 0xffff0000 }; // gradient at the loud end
        // Positions 0..1 counted from the quiet end.
        std::vector<std::pair<float, juce::Colour>> stops { { 0.69f, juce::Colour(0xff24ff00) },
                                                            { 0.76f, juce::Colour(0xffffe600) },
                                                            { 0.90f, juce::Colour(0xffffe600) } };

        bool operator==(const ColoursInfo& o) const
        {
            return background == o.background && track == o.track && low == o.low && high == o.high && stops == o.stops;
        }
        bool operator!=(const ColoursInfo& o) const { return !(*this == o); }
    };

    // Any orientation other than horizontal is vertical.
    explicit MeterComponent(int orientation);
    ~MeterComponent() override;

    Property_Base<bool> isStereo { false };
    Property_Base<int> channelGap { 5 };
    Property_Base<int> peakLineThickness { 2 };
    // Levels are offset by the top of the range and drawn from the far end.
    Property_Base<bool> isReversed { false };
    // Lower and upper end of the scale in dB.
    Property_Base<std::pair<float, float>> dbRange { std::pair<float, float>(-60.0f, 0.0f) };
    Property_Base<ColoursInfo> colours { ColoursInfo() };
    // In mono, the bar shows the louder of the two channels.
    Property_Base<bool> monoShowsLouder { false };

    // Linear amplitudes (1.0 full scale) of the first and second channel.
    void setLevels(std::pair<float, float> levels);
    void setPeaks(std::pair<float, float> peaks);

    // Current proportions of the scale, 0..1 for levels; a peak may be
    // negative (not drawn).
    std::pair<float, float> getLevelProportions() const { return levels; }
    std::pair<float, float> getPeakProportions() const { return peaks; }
    int getChannelCount() const { return channelCount; }
    juce::Rectangle<int> getBarBounds(int channel) const { return bars[channel == 0 ? 0 : 1]; }
    bool hasCachedImages() const { return meterImage != nullptr; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    enum class Kind
    {
        levels,
        peaks
    };
    std::pair<float, float> proportions(std::pair<float, float> values, Kind kind) const;
    void update(std::pair<float, float>& stored, std::pair<float, float> values, Kind kind);
    // Where a channel's fill and peak mark are drawn at a proportion.
    juce::Rectangle<int> levelArea(int channel, float level) const;
    juce::Rectangle<int> peakArea(int channel, float peak) const;
    // What differs between two fills of one bar.
    juce::Rectangle<int> changedSpan(juce::Rectangle<int> a, juce::Rectangle<int> b) const;
    void applyColours();
    void rebuildImages();

    const bool isHorizontal;
    int channelCount = 1;
    juce::Rectangle<int> bars[2];
    std::pair<float, float> levels { 0.0f, 0.0f };
    std::pair<float, float> peaks { 0.0f, 0.0f };
    juce::ColourGradient gradient;
    std::unique_ptr<juce::Image> meterImage;
    std::vector<sigslot::scoped_connection> connections;
};
