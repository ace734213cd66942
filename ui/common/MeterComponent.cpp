#include "ui/common/MeterComponent.h"

#include "common/ThreadChecks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float silenceDb = -100.0f;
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

std::pair<float, float> MeterComponent::proportions(std::pair<float, float> values, Kind kind) const
{
    const auto [low, high] = dbRange.get();
    const auto map = [&, low = low, high = high](float v) {
        float db = toDb(v);
        if (kind == Kind::levels && isReversed.get())
            db += high;
        if (!(high > low)) // an empty or inverted range has no scale to map onto
            return db >= high ? 1.0f : 0.0f;
        db = kind == Kind::levels ? std::clamp(db, low, high) : std::min(db, high);
        return (db - low) / (high - low);
    };
    std::pair<float, float> p { map(values.first), map(values.second) };
    if (channelCount == 1 && monoShowsLouder.get() && p.first < p.second)
        p.first = p.second;
    return p;
}

void MeterComponent::update(std::pair<float, float>& stored, std::pair<float, float> values, Kind kind)
{
    const auto next = proportions(values, kind);
    const float length = static_cast<float>(isHorizontal ? bars[0].getWidth() : bars[0].getHeight());
    const bool firstMoved = std::abs(stored.first - next.first) * length >= 1.0f;
    const bool secondMoved = channelCount == 2 && std::abs(stored.second - next.second) * length >= 1.0f;
    if (!firstMoved && !secondMoved)
        return;
    stored = next;

    juce::Rectangle<int> area;
    if (firstMoved && secondMoved)
        area = bars[0].getUnion(bars[1]);
    else
        area = firstMoved ? bars[0] : bars[1];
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
        for (const auto& [position, colour] : c.stops)
            gradient.addColour(1.0 - position, colour);
    }

    backgroundImage.reset();
    meterImage.reset();
    if (!getLocalBounds().isEmpty())
    {
        // An opaque image is copied, not blended, on every paint.
        const auto format = c.background.isOpaque() ? juce::Image::RGB : juce::Image::ARGB;
        backgroundImage = std::make_unique<juce::Image>(format, getWidth(), getHeight(), true);
        juce::Graphics g(*backgroundImage);
        if (c.background.getAlpha() != 0)
            g.fillAll(c.background);
        g.setColour(c.track);
        for (int i = 0; i < channelCount; ++i)
            g.fillRect(bars[i]);
    }
    if (!bars[0].isEmpty())
    {
        bool opaque = c.low.isOpaque() && c.high.isOpaque();
        for (const auto& stop : c.stops)
            opaque = opaque && stop.second.isOpaque();
        const auto format = opaque ? juce::Image::RGB : juce::Image::ARGB;
        meterImage = std::make_unique<juce::Image>(format, bars[0].getWidth(), bars[0].getHeight(), !opaque);
        juce::Graphics g(*meterImage);
        g.setGradientFill(gradient);
        g.fillAll();
    }
}

void MeterComponent::paint(juce::Graphics& g)
{
    if (backgroundImage != nullptr)
        g.drawImageAt(*backgroundImage, 0, 0);
    if (meterImage == nullptr)
        return;

    const auto drawClipped = [&](juce::Rectangle<int> region, juce::Point<int> origin) {
        if (region.isEmpty())
            return;
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(region);
        g.drawImageAt(*meterImage, origin.x, origin.y);
    };

    const int thickness = peakLineThickness.get();
    const bool reversed = isReversed.get();
    for (int i = 0; i < channelCount; ++i)
    {
        const auto& bar = bars[i];
        const int x = bar.getX(), y = bar.getY(), w = bar.getWidth(), h = bar.getHeight();
        const float level = i == 0 ? levels.first : levels.second;
        const float peak = i == 0 ? peaks.first : peaks.second;
        if (isHorizontal)
        {
            const int n = std::clamp(static_cast<int>(level * static_cast<float>(w)), 0, w);
            drawClipped(reversed ? juce::Rectangle<int>(x + w - n, y, n, h) : juce::Rectangle<int>(x, y, n, h),
                        { x, y });
            if (peak > 0.0f)
            {
                // Kept inside the bar, so a peak at the top of the range stays visible.
                const int at = std::min(static_cast<int>(peak * static_cast<float>(w)), std::max(0, w - thickness));
                drawClipped({ x + at, y, thickness, h }, { x, y });
            }
        }
        else
        {
            const int n = std::clamp(static_cast<int>(level * static_cast<float>(h)), 0, h);
            drawClipped(reversed ? juce::Rectangle<int>(x, y, w, n) : juce::Rectangle<int>(x, y + h - n, w, n),
                        { x, y });
            if (peak > 0.0f)
                drawClipped({ x, h - static_cast<int>(peak * static_cast<float>(h)), w, thickness }, { x, y });
        }
    }
}
