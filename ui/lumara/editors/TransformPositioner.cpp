#include "ui/lumara/editors/TransformPositioner.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::int64_t kSnapDistance = 15;
constexpr float kStrip = 1.5f;
const juce::Rectangle<int> kCanvas { 0, 0, 1920, 1080 };

// Console frames may carry any int; sums of two must not overflow.
int limited(std::int64_t v)
{
    return (int) juce::jlimit<std::int64_t>(-kTransformWorkingLimit, kTransformWorkingLimit, v);
}

struct Point64
{
    std::int64_t x, y;
};

// Centre, top-left, top-right, bottom-left, bottom-right.
std::array<Point64, 5> candidatePoints(juce::Rectangle<int> r)
{
    const std::int64_t x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    return { { { x + w / 2, y + h / 2 }, { x, y }, { x + w, y }, { x, y + h }, { x + w, y + h } } };
}

bool near(std::int64_t a, std::int64_t b)
{
    return std::abs(a - b) <= kSnapDistance;
}

bool within(float a, float lo, float hi)
{
    return a >= lo && a <= hi;
}

struct Guides
{
    juce::RectangleList<float> strips;
    std::vector<juce::Point<float>> marks;
};

// One guide along a line of K; vertical guides run along x = g. Horizontal
// ones are the same with the axes swapped, so both go through one routine on
// transposed rectangles.
void addGuide(Guides& out, float g, juce::Rectangle<int> k, juce::Rectangle<int> frame, bool vertical)
{
    const auto swap = [vertical](juce::Rectangle<float> r) {
        return vertical ? r : juce::Rectangle<float>(r.getY(), r.getX(), r.getHeight(), r.getWidth());
    };
    const auto swapPoint = [vertical](float a, float b) {
        return vertical ? juce::Point<float>(a, b) : juce::Point<float>(b, a);
    };
    // In the transposed frame the guide is vertical: across is x, along is y.
    const auto f = swap(frame.toFloat());
    const auto kf = swap(k.toFloat());
    const auto ki = vertical ? k : juce::Rectangle<int>(k.getY(), k.getX(), k.getHeight(), k.getWidth());
    const auto fi = vertical ? frame
                             : juce::Rectangle<int>(frame.getY(), frame.getX(), frame.getHeight(), frame.getWidth());
    const float fcAcross = f.getX() + f.getWidth() * 0.5f;
    const float fcAlong = f.getY() + f.getHeight() * 0.5f;

    if (std::abs(g - f.getX()) > 0.5f && std::abs(g - fcAcross) > 0.5f && std::abs(g - f.getRight()) > 0.5f)
        return;
    const float centre = vertical ? (float) kCanvas.getCentreX() : (float) kCanvas.getCentreY();
    if (g == centre)
    {
        out.strips.add(swap({ g, 0.0f, kStrip, vertical ? (float) kCanvas.getHeight() : (float) kCanvas.getWidth() }));
        return;
    }
    const bool through = g == fcAcross;
    float start, end;
    if ((std::int64_t) ki.getY() + ki.getHeight() < fi.getY())
    {
        start = kf.getY();
        end = through ? fcAlong : f.getBottom();
    }
    else
    {
        start = kf.getBottom();
        end = through ? fcAlong : f.getY();
    }
    const float lo = juce::jmin(start, end), length = std::abs(start - end);
    out.strips.add(swap({ g, lo, kStrip, length }));
    if (length > 0.0f)
        for (const auto& [edgeAlong, from, to] : { std::array<float, 3> { kf.getY(), kf.getX(), kf.getRight() },
                                                   std::array<float, 3> { kf.getBottom(), kf.getX(), kf.getRight() },
                                                   std::array<float, 3> { f.getY(), f.getX(), f.getRight() },
                                                   std::array<float, 3> { f.getBottom(), f.getX(), f.getRight() } })
            if (to > from && within(edgeAlong, lo, lo + length) && within(g, from, to))
                out.marks.push_back(swapPoint(g, edgeAlong));
    if (through)
        out.marks.push_back(swapPoint(fcAcross, fcAlong));
}

} // namespace

juce::Rectangle<int> WorkingRange(juce::Rectangle<int> r)
{
    return { limited(r.getX()), limited(r.getY()), juce::jlimit(0, kTransformWorkingLimit, r.getWidth()),
             juce::jlimit(0, kTransformWorkingLimit, r.getHeight()) };
}

SnapRectangles SnapCandidates(const SnapRectangles& snapRectangles)
{
    SnapRectangles candidates(snapRectangles);
    candidates.emplace_back(kCanvas.getX() + kCanvas.getWidth() / 2, kCanvas.getY() + kCanvas.getHeight() / 2, 0, 0);
    return candidates;
}

void SnapPoint(const SnapRectangles& candidates, juce::Point<int>& point, SnapAxis& x, SnapAxis& y)
{
    for (const auto& c : candidates)
    {
        if (x && y)
            return;
        for (const auto& p : candidatePoints(WorkingRange(c)))
        {
            if (!x && near(point.x, p.x))
            {
                point.x = (int) p.x;
                x = (int) p.x;
            }
            if (!y && near(point.y, p.y))
            {
                point.y = (int) p.y;
                y = (int) p.y;
            }
        }
    }
}

juce::Path BuildSnapGuides(juce::Rectangle<int> frame, const SnapRectangles& candidates, const SnapAxis& x,
                           const SnapAxis& y, bool skipVertical, bool skipHorizontal)
{
    juce::Path path;
    if (!x && !y)
        return path;
    frame = WorkingRange(frame);
    Guides guides;
    const auto canvas = kCanvas.toFloat();
    const auto centre = canvas.getCentre();
    if (x && (float) *x == centre.x && !skipVertical)
    {
        guides.strips.add(canvas.getX() + (canvas.getWidth() - kStrip) * 0.5f, canvas.getY(), kStrip,
                          canvas.getHeight());
        guides.marks.insert(guides.marks.end(), { { centre.x, canvas.getY() }, { centre.x, canvas.getBottom() } });
    }
    if (y && (float) *y == centre.y && !skipHorizontal)
    {
        guides.strips.add(canvas.getX(), canvas.getY() + (canvas.getHeight() - kStrip) * 0.5f, canvas.getWidth(),
                          kStrip);
        guides.marks.insert(guides.marks.end(), { { canvas.getX(), centre.y }, { canvas.getRight(), centre.y } });
    }
    for (const auto& candidate : candidates)
    {
        const auto k = WorkingRange(candidate);
        const auto kf = k.toFloat();
        if (!skipVertical)
            for (float g : { kf.getX(), kf.getX() + kf.getWidth() * 0.5f, kf.getRight() })
                addGuide(guides, g, k, frame, true);
        if (!skipHorizontal)
            for (float g : { kf.getY(), kf.getY() + kf.getHeight() * 0.5f, kf.getBottom() })
                addGuide(guides, g, k, frame, false);
    }
    for (const auto& r : guides.strips)
        path.addRectangle(r);
    for (const auto& p : guides.marks)
    {
        path.addLineSegment({ p.x - 8.0f, p.y - 8.0f, p.x + 8.0f, p.y + 8.0f }, kStrip);
        path.addLineSegment({ p.x + 8.0f, p.y - 8.0f, p.x - 8.0f, p.y + 8.0f }, kStrip);
    }
    return path;
}

TransformPositioner::SnapConstrainer::SnapConstrainer(Property_Base<SnapRectangles>& rectangles,
                                                      Property_Base<juce::Path>& guides,
                                                      Property_Base<bool>& suppressed)
    : snapRectangles(rectangles), snapGuides(guides), snapSuppressed(suppressed)
{
}

void TransformPositioner::SnapConstrainer::checkBounds(juce::Rectangle<int>& bounds,
                                                       const juce::Rectangle<int>& previous,
                                                       const juce::Rectangle<int>& limits, bool stretchingTop,
                                                       bool stretchingLeft, bool stretchingBottom, bool stretchingRight)
{
    bounds = WorkingRange(bounds);
    juce::ComponentBoundsConstrainer::checkBounds(bounds, WorkingRange(previous), WorkingRange(limits), stretchingTop,
                                                  stretchingLeft, stretchingBottom, stretchingRight);
    const auto candidates = SnapCandidates(snapRectangles.get());
    SnapAxis x, y;
    auto snapped = bounds;
    for (const auto& c : candidates)
        for (const auto& p : candidatePoints(WorkingRange(c)))
        {
            if (x && y)
                break;
            // Each anchor is measured on the bounds as moved so far.
            for (int anchor = 0; anchor < 5; ++anchor)
            {
                const auto a = candidatePoints(snapped)[(std::size_t) anchor];
                if (!x && near(a.x, p.x))
                {
                    snapped.setX(limited(snapped.getX() + (p.x - a.x)));
                    x = (int) p.x;
                }
                if (!y && near(a.y, p.y))
                {
                    snapped.setY(limited(snapped.getY() + (p.y - a.y)));
                    y = (int) p.y;
                }
            }
        }
    snapGuides.set(BuildSnapGuides(snapped, candidates, x, y, false, false));
    if (!snapSuppressed.get())
        bounds = snapped;
}
