/*
 * Draws one or two level bars, each with a peak line, from amplitudes turned into proportions of a
 * dB range. setLevels and setPeaks go through update, which maps the new pair, compares it with
 * the stored one and asks for a repaint of the strip that differs. paint lays down the background,
 * the track beyond each fill, then fill and peak line out of one gradient image. resized places
 * the bars and rebuilds that image, so it must run after channelCount or the gap changes.
 */
#include "ui/common/MeterComponent.h"

#include "common/ThreadChecks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float silenceDb = -100.0f;
// The amplitude of silenceDb, 20 * log10(1e-5) = -100, so the scale has no jump where silence
// begins.
constexpr float silenceAmplitude = 1e-5f;

float toDb(float v)
{
    if (!(v >= silenceAmplitude)) // NaN counts as silence
        return silenceDb;
    return 20.0f * std::log10(v);
}

} // namespace

MeterComponent::MeterComponent(int orientation) : isHorizontal(orientation == horizontal)
{
    // Neither stereo nor the gap alters the component's size, so JUCE would not call resized by
    // itself.
    connections.emplace_back(isStereo.changed.connect([this](bool stereo) {
        channelCount = stereo ? 2 : 1;
        resized();
    }));
    connections.emplace_back(channelGap.changed.connect([this](int) { resized(); }));
    connections.emplace_back(colours.changed.connect([this](const ColoursInfo&) { applyColours(); }));
    channelCount = isStereo.get() ? 2 : 1;
    resized();
    applyColours();
}

MeterComponent::~MeterComponent() = default;

// Maps amplitudes to places on the bar, 0 at the low end of dbRange and 1 at the high end. With a
// range of -60 to 0, an amplitude of 0.1 is -20 dB and gives 40 / 60 = 0.67.
std::pair<float, float> MeterComponent::proportions(std::pair<float, float> values, Kind kind) const
{
    const auto [low, high] = dbRange.get();
    const auto map = [&, low = low, high = high](float v) {
        float db = toDb(v);
        if (kind == Kind::levels && isReversed.get())
            db += high;
        if (!(high > low)) // an empty or inverted range has no scale to map onto
            return db >= high ? 1.0f : 0.0f;
        // A level below the range becomes an empty fill, but a peak there stays negative, which
        // peakArea takes as no line to draw.
        db = kind == Kind::levels ? std::clamp(db, low, high) : std::min(db, high);
        return (db - low) / (high - low);
    };
    std::pair<float, float> p { map(values.first), map(values.second) };
    if (channelCount == 1 && monoShowsLouder.get() && p.first < p.second)
        p.first = p.second;
    return p;
}

// The fill grows from the left or the bottom, or from the opposite end when reversed. Part pixels
// are cut off: 0.5 of a 25 pixel bar fills 12.
juce::Rectangle<int> MeterComponent::levelArea(int channel, float level) const
{
    const auto& bar = bars[channel];
    const int x = bar.getX(), y = bar.getY(), w = bar.getWidth(), h = bar.getHeight();
    const bool reversed = isReversed.get();
    if (isHorizontal)
    {
        const int n = std::clamp(static_cast<int>(level * static_cast<float>(w)), 0, w);
        return reversed ? juce::Rectangle<int>(x + w - n, y, n, h) : juce::Rectangle<int>(x, y, n, h);
    }
    const int n = std::clamp(static_cast<int>(level * static_cast<float>(h)), 0, h);
    return reversed ? juce::Rectangle<int>(x, y, w, n) : juce::Rectangle<int>(x, y + h - n, w, n);
}

juce::Rectangle<int> MeterComponent::peakArea(int channel, float peak) const
{
    if (!(peak > 0.0f))
        return {};
    const auto& bar = bars[channel];
    const int x = bar.getX(), y = bar.getY(), w = bar.getWidth(), h = bar.getHeight();
    const int thickness = peakLineThickness.get();
    if (isHorizontal)
    {
        // Kept inside the bar, so a peak at the top of the range stays visible.
        const int at = std::min(static_cast<int>(peak * static_cast<float>(w)), std::max(0, w - thickness));
        return juce::Rectangle<int>(x + at, y, thickness, h).getIntersection(bar);
    }
    // The bar's lower edge cuts a low line: with h = 100, thickness 2 and peak 0.015 it starts at
    // 99 and shows one row.
    return juce::Rectangle<int>(x, h - static_cast<int>(peak * static_cast<float>(h)), w, thickness)
        .getIntersection(bar);
}

// Fills of 40 and 55 pixels from the left give the strip from 40 to 55. paint also passes the
// whole bar with its fill, to get the bare track.
juce::Rectangle<int> MeterComponent::changedSpan(juce::Rectangle<int> a, juce::Rectangle<int> b) const
{
    if (a == b)
        return {};
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    // Both fills start at the same end of the bar: what differs is the rest
    // of the longer one.
    const auto longer = a.getUnion(b), common = a.getIntersection(b);
    if (isHorizontal)
        return common.getX() == longer.getX() ? longer.withLeft(common.getRight()) : longer.withRight(common.getX());
    return common.getBottom() == longer.getBottom() ? longer.withBottom(common.getY())
                                                    : longer.withTop(common.getBottom());
}

void MeterComponent::update(std::pair<float, float>& stored, std::pair<float, float> values, Kind kind)
{
    const auto next = proportions(values, kind);
    const float length = static_cast<float>(isHorizontal ? bars[0].getWidth() : bars[0].getHeight());
    // A move counts from one whole pixel. While neither channel gets there the old pair stays
    // stored, so slow drift adds up: on 200 pixels a change of 0.004 is 0.8 and waits, 0.008 is
    // 1.6 and repaints.
    const bool moved[2] = { std::abs(stored.first - next.first) * length >= 1.0f,
                            channelCount == 2 && std::abs(stored.second - next.second) * length >= 1.0f };
    if (!moved[0] && !moved[1])
        return;
    const auto before = stored;
    stored = next;

    // Only the rows (or columns) that look different are painted again, as
    // one rectangle: a window's region stays short.
    juce::Rectangle<int> area;
    const auto add = [&area](juce::Rectangle<int> r) {
        if (!r.isEmpty())
            area = area.isEmpty() ? r : area.getUnion(r);
    };
    for (int i = 0; i < 2; ++i)
    {
        if (!moved[i])
            continue;
        const float was = i == 0 ? before.first : before.second;
        const float now = i == 0 ? next.first : next.second;
        if (kind == Kind::levels)
            add(changedSpan(levelArea(i, was), levelArea(i, now)));
        else if (const auto old = peakArea(i, was), fresh = peakArea(i, now); old != fresh)
        {
            // A peak line moves as a whole, so its old place needs painting as well as its new
            // one.
            add(old);
            add(fresh);
        }
    }
    area = area.getIntersection(getLocalBounds());
    if (!area.isEmpty())
        repaint(area);
}

void MeterComponent::setLevels(std::pair<float, float> values)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    update(levels, values, Kind::levels);
}

void MeterComponent::setPeaks(std::pair<float, float> values)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    update(peaks, values, Kind::peaks);
}

void MeterComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int gap = channelGap.get();
    if (channelCount == 1)
    {
        bars[0] = { 0, 0, w, h };
        bars[1] = {};
    }
    else if (isHorizontal)
    {
        // An odd pixel goes to the gap: h = 21 and gap 2 give two bars of 9 with 3 between. The
        // limits keep the size within 0 to h for a gap wider than h or a negative one.
        const int half = std::max(0, std::min(h, (h - gap) / 2));
        bars[0] = { 0, 0, w, half };
        bars[1] = { 0, h - half, w, half };
    }
    else
    {
        const int half = std::max(0, std::min(w, (w - gap) / 2));
        bars[0] = { 0, 0, half, h };
        bars[1] = { w - half, 0, half, h };
    }
    rebuildImages();
}

void MeterComponent::applyColours()
{
    setOpaque(colours.get().background.getAlpha() != 0);
    // The colours are baked into the gradient image, so a repaint alone would show the old ones.
    rebuildImages();
    repaint();
}

void MeterComponent::rebuildImages()
{
    const auto& c = colours.get();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (isHorizontal)
    {
        gradient = juce::ColourGradient(c.low, 0.0f, 0.0f, c.high, w, 0.0f, false);
        for (const auto& [position, colour] : c.stops)
            gradient.addColour(position, colour);
    }
    else
    {
        gradient = juce::ColourGradient(c.high, 0.0f, 0.0f, c.low, 0.0f, h, false);
        // The vertical gradient starts at the top with the high colour, so a stop at 0.75 goes in
        // at 0.25.
        for (const auto& [position, colour] : c.stops)
            gradient.addColour(1.0 - position, colour);
    }

    meterImage.reset();
    if (!bars[0].isEmpty())
    {
        bool opaque = c.low.isOpaque() && c.high.isOpaque();
        for (const auto& stop : c.stops)
            opaque = opaque && stop.second.isOpaque();
        const auto format = opaque ? juce::Image::RGB : juce::Image::ARGB;
        // The RGB image may start uncleared because the opaque gradient covers every pixel;
        // translucent colours need cleared pixels to blend onto.
        meterImage = std::make_unique<juce::Image>(format, bars[0].getWidth(), bars[0].getHeight(), !opaque);
        juce::Graphics g(*meterImage);
        g.setGradientFill(gradient);
        g.fillAll();
    }
}

void MeterComponent::paint(juce::Graphics& g)
{
    // Plain fills and the gradient image as a fill: a tick's repaint changes
    // no clip and blends no image of the whole meter.
    if (getLocalBounds().isEmpty())
        return;
    const auto& c = colours.get();
    if (c.background.getAlpha() != 0)
    {
        g.setColour(c.background);
        g.fillRect(getLocalBounds());
    }
    // The track only where no fill covers it.
    g.setColour(c.track);
    for (int i = 0; i < channelCount; ++i)
        g.fillRect(changedSpan(bars[i], levelArea(i, i == 0 ? levels.first : levels.second)));
    if (meterImage == nullptr)
        return;

    for (int i = 0; i < channelCount; ++i)
    {
        // Anchored at the bar's corner, one image serves both equal bars, and a place on the bar
        // keeps its colour whatever the level.
        g.setTiledImageFill(*meterImage, bars[i].getX(), bars[i].getY(), 1.0f);
        g.fillRect(levelArea(i, i == 0 ? levels.first : levels.second));
        g.fillRect(peakArea(i, i == 0 ? peaks.first : peaks.second));
    }
}
