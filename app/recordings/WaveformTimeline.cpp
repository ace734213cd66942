/*
 * Draws the ruler: a line at each tick with the elapsed time and, below it, the time of day. A
 * change to the scale, play position, centre, tick spacing or recording start just asks for a
 * repaint, and paint has Ticks work out the positions afresh, so no tick is stored between paints.
 */
#include "app/recordings/WaveformTimeline.h"

#include "audio/formats/RecordingMetadata.h"
#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"

#include <cmath>

WaveformPanel::Timeline::Timeline(Property_Base<juce::Time>& start) : recordingStart(start)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(true);
    connections.emplace_back(centreX.changed.connect([this](int) { repaint(); }));
    connections.emplace_back(positionMs.changed.connect([this](unsigned long long) { repaint(); }));
    connections.emplace_back(pixelsPerMs.changed.connect([this](double) { repaint(); }));
    connections.emplace_back(tickSeconds.changed.connect([this](double) { repaint(); }));
    connections.emplace_back(recordingStart.changed.connect([this](const juce::Time&) { repaint(); }));
}

WaveformPanel::Timeline::~Timeline() = default;

std::vector<WaveformPanel::Timeline::Tick> WaveformPanel::Timeline::Ticks() const
{
    std::vector<Tick> ticks;
    const double k = pixelsPerMs.get();
    const double tickMs = tickSeconds.get() * 1000.0;
    const double tickPx = k * tickMs;
    // Less than a pixel apart (or no scale at all) would be a wall of ticks,
    // or no end to the loop.
    if (!(k > 0.0) || !(tickMs > 0.0) || !(tickPx >= 1.0) || !std::isfinite(tickPx))
        return ticks;
    const double pos = static_cast<double>(positionMs.get());
    // Starts up to one tick left of the view, so a label whose line is already off the edge still
    // shows. With centreX 400, position 2500 ms, 1 s ticks and 0.1 pixels per ms, x starts at -50
    // and t at -2000; the first tick kept is 0 ms at x 150.
    double x = std::fmod(centreX.get() - std::fmod(pos, tickMs) * k, tickPx) - tickPx;
    double t = pos - (centreX.get() - x) / k;
    for (; static_cast<int>(x) < getWidth(); x += tickPx, t += tickMs)
        if (std::round(t) >= 0.0)
            ticks.push_back({ static_cast<float>(x), t });
    return ticks;
}

juce::String WaveformPanel::Timeline::ElapsedText(double ms, double tickSeconds)
{
    return FormatDuration(static_cast<float>(ms / 1000.0), tickSeconds < 1.0, false);
}

void WaveformPanel::Timeline::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
    const double tickPx = pixelsPerMs.get() * tickSeconds.get() * 1000.0;
    const auto elapsedFont = getAppFont(0, 1.0f).withHeight(14.0f);
    const auto clockFont = getAppFont(0, 1.0f).withHeight(10.0f);
    const auto startMs = recordingStart.get().toMilliseconds();
    for (const auto& tick : Ticks())
    {
        g.setColour(juce::Colour(tickColour));
        g.fillRect(juce::Rectangle<float>(tick.x, 0.0f, 1.0f, static_cast<float>(tickHeight)));
        g.setColour(juce::Colour(textColour));
        g.setFont(elapsedFont);
        // The text starts 4 pixels after its line and ends at the next one, so neighbouring labels
        // cannot overlap; longer text gets an ellipsis.
        const auto w = static_cast<float>(tickPx - 4.0);
        g.drawText(ElapsedText(tick.ms, tickSeconds.get()), juce::Rectangle<float>(tick.x + 4.0f, 1.0f, w, 27.0f),
                   juce::Justification::bottomLeft, true);
        g.setFont(clockFont);
        const juce::Time at(startMs + static_cast<juce::int64>(tick.ms / 1000.0 * 1000.0));
        // Time only, with seconds, on a 24-hour clock. Its box ends 12 pixels lower than the
        // elapsed text's, which puts it underneath.
        g.drawText(at.toString(false, true, true, true), juce::Rectangle<float>(tick.x + 4.0f, 1.0f, w, 39.0f),
                   juce::Justification::bottomLeft, true);
    }
}
