/*
 * Turns one recording's cue list into the flags and bands drawn over a waveform and the targets of
 * the marker jumps. SetCueInfo puts the list in order, OnMarkerSearch picks the jump positions
 * from it, and UpdateNeighbours finds the cues in view and the targets around the play position. A
 * change of position or scale enters at UpdateNeighbours, a change of search mode one step
 * earlier. The binary searches rely on both lists being ascending.
 */
#include "app/recordings/WaveformMarkers.h"

#include "audio/playback/FilePlayer.h"
#include "common/ThreadChecks.h"
#include "library/OrvaneContents.h"

#include <algorithm>
#include <cmath>

WaveformPanel::Markers::Markers(FilePlayer& p, OrvaneContents& c, Property_Base<unsigned long long>& n,
                                Property_Base<unsigned long long>& pr, Property_Base<MarkerSearch>& s, bool overview)
    : player(p), contents(c), next(n), previous(pr), search(s), isOverview(overview)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    connections.emplace_back(contents.selectedIndex.changed.connect([this](int) { OnSelectedIndexChanged(); }));
    connections.emplace_back(centreX.changed.connect([this](int) { repaint(); }));
    connections.emplace_back(position.changed.connect([this](unsigned long long) { UpdateNeighbours(); }));
    connections.emplace_back(pixelsPerMs.changed.connect([this](double) { UpdateNeighbours(); }));
    connections.emplace_back(search.changed.connect([this](MarkerSearch m) { OnMarkerSearch(m); }));
}

// The connections are the last member and so are destroyed first, which cuts off the slots before
// the properties and lists they use are gone.
WaveformPanel::Markers::~Markers() = default;

void WaveformPanel::Markers::OnSelectedIndexChanged()
{
    SetCueInfo(contents.GetRecording(contents.selectedIndex.get()).cueInfo);
}

void WaveformPanel::Markers::SetCueInfo(RecordingCueInfo info)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Positions come from files: in any order, reversed ranges, not numbers.
    const auto number = [](double v) { return std::isfinite(v) ? v : 0.0; };
    // This has to come before the sort: a NaN compares false with any value and would break the
    // ordering std::stable_sort depends on.
    for (auto& cue : info.cues)
        cue.position = number(cue.position);
    std::stable_sort(info.cues.begin(), info.cues.end(),
                     [](const RecordingCue& a, const RecordingCue& b) { return a.position < b.position; });
    for (auto& range : info.dropouts)
    {
        // A range written as 900 to 300 is kept as 300 to 900, so paint can use end minus start as
        // a width.
        range.start = number(range.start);
        range.end = number(range.end);
        if (range.end < range.start)
            std::swap(range.start, range.end);
    }
    cueInfo = std::move(info);
    OnMarkerSearch(search.get());
}

// Rebuilds the jump positions for a mode; a mode that is neither Dropouts nor Cues takes both
// kinds. Cues at 100 and 500 with a dropout at 300 give 100, 300, 500. A cue marked isDropout is
// left out, since the dropout ranges supply those positions. A start cue stays a target although
// paint draws nothing for it.
void WaveformPanel::Markers::OnMarkerSearch(MarkerSearch m)
{
    searchPositions.clear();
    if (m != MarkerSearch::Dropouts)
        for (const auto& cue : cueInfo.cues)
            if (!cue.isDropout)
                searchPositions.push_back(cue.position);
    if (m != MarkerSearch::Cues)
        for (const auto& range : cueInfo.dropouts)
            searchPositions.push_back(range.start);
    std::sort(searchPositions.begin(), searchPositions.end());
    UpdateNeighbours();
}

double WaveformPanel::Markers::Clamped(double samples) const
{
    // The casts to unsigned in UpdateNeighbours need this, as converting a negative double would
    // be undefined.
    return std::clamp(samples, 0.0, static_cast<double>(player.GetTotalLength()));
}

// Targets lie strictly before and after the position: at 300 with targets 100, 300 and 500,
// previous is 100 and next is 500. Where no marker is left on a side, the start or the end of the
// recording is the target, and none once the position is already there.
void WaveformPanel::Markers::UpdateNeighbours()
{
    const auto length = player.GetTotalLength();
    const auto p = position.get();
    const auto pd = static_cast<double>(p);
    unsigned long long prev = 0, nextTarget = length;
    const auto& cues = cueInfo.cues;
    if (cues.empty())
    {
        firstVisible = lastVisible = -1;
        if (p == 0)
            prev = none;
    }
    else
    {
        const double s = player.positionRate.get() / 1000.0;
        const double k = pixelsPerMs.get();
        if (k > 0.0 && s > 0.0)
        {
            const auto before = [](const RecordingCue& c, double v) { return c.position < v; };
            const auto after = [](double v, const RecordingCue& c) { return v < c.position; };
            // Pixels divided by k are milliseconds, times s samples: 400 px at 0.1 px/ms and 48000
            // Hz reach back 192000 samples. In the strip, position and centreX are 0, so the view
            // covers the whole recording.
            const double left = std::max(0.0, pd - centreX.get() / k * s);
            const auto first = std::lower_bound(cues.begin(), cues.end(), left, before);
            firstVisible = first == cues.end() ? 0 : static_cast<int>(first - cues.begin());
            const double right = pd + (getX() + getWidth() - centreX.get()) / k * s;
            const auto last = std::upper_bound(cues.begin(), cues.end(), right, after);
            lastVisible = last == cues.end() ? static_cast<int>(cues.size()) - 1
                                             : static_cast<int>(last - cues.begin());
            // Keeps the two indices in order when the right edge falls before the left, as with a
            // layer that has no width yet.
            firstVisible = std::min(firstVisible, lastVisible);
        }
        else
        {
            firstVisible = lastVisible = -1; // no scale: nothing to draw
        }
        const auto later = std::upper_bound(searchPositions.begin(), searchPositions.end(), pd);
        if (later != searchPositions.end())
            nextTarget = static_cast<unsigned long long>(Clamped(*later));
        const auto earlier = std::lower_bound(searchPositions.begin(), searchPositions.end(), pd);
        if (earlier != searchPositions.begin())
            prev = static_cast<unsigned long long>(Clamped(*std::prev(earlier)));
        if (p == 0 && prev == 0)
            prev = none;
    }
    if (p == nextTarget && nextTarget == length)
        nextTarget = none;
    // The strip's copy sits at position 0 for ever: its targets would be wrong.
    if (!isOverview)
    {
        previous.set(prev);
        next.set(nextTarget);
    }
    repaint();
}

void WaveformPanel::Markers::paint(juce::Graphics& g)
{
    const auto& cues = cueInfo.cues;
    const double rate = player.positionRate.get();
    if (cues.empty() || firstVisible < 0 || lastVisible < 0 || !(rate > 0.0)
        || lastVisible >= static_cast<int>(cues.size()))
        return;
    // Pixels per sample. At 0.1 px/ms and 48000 Hz, a cue 48000 samples after the position is
    // drawn 100 px right of centreX.
    const double pps = pixelsPerMs.get() * 1000.0 / rate;
    const double p = static_cast<double>(position.get());
    const auto x = [&](double q) { return static_cast<float>(centreX.get() - (p - Clamped(q)) * pps); };
    const float h = static_cast<float>(getHeight());
    const auto flag = [&](float xc) {
        juce::Path triangle;
        triangle.addTriangle(xc, 0.0f, xc, 10.0f, xc + 15.0f, 5.0f);
        g.fillPath(triangle);
    };

    if (!cueInfo.dropouts.empty())
    {
        g.setColour(juce::Colour(dropoutColour));
        const double spanStart = cues[static_cast<std::size_t>(firstVisible)].position;
        const double spanEnd = cues[static_cast<std::size_t>(lastVisible)].position;
        for (const auto& range : cueInfo.dropouts)
        {
            if (range.start > spanEnd || range.end < spanStart)
                continue;
            const float xs = x(range.start);
            // At least 2 px wide, so that a dropout without length, or one too short for the
            // scale, can still be seen.
            g.fillRect(juce::Rectangle<float>(xs, 0.0f, std::max(2.0f, x(range.end) - xs), h));
            if (range.start == range.end && !isOverview)
                flag(xs);
        }
    }

    g.setColour(juce::Colour(cueColour));
    for (int i = firstVisible; i <= lastVisible; ++i)
    {
        const auto& cue = cues[static_cast<std::size_t>(i)];
        if (cue.isDropout || cue.isStart)
            continue;
        const float xc = x(cue.position);
        if (!isOverview)
            flag(xc);
        g.fillRect(juce::Rectangle<float>(xc, 0.0f, 2.0f, h));
    }
}
