/*
 * Fills a rounded shape as plain rectangles plus clipped corner rows, which are skipped when they
 * lie outside the current clip.
 */
#include "ui/lumara/video/RoundedFill.h"

namespace rounded_fill {

void fill(juce::Graphics& g, const juce::Path& path, const Shape& s)
{
    const auto a = s.area;
    const int c = s.corner, x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();
    const bool frame = s.band > 0;
    // A frame's top and bottom bars are drawn only within the corner rows. With a band of 8 and
    // corners of 7 the eighth row would lose its middle, so such frames take the plain path.
    if (w < 2 * c || h < 2 * c || (frame && (!s.topCorners || !s.bottomCorners || s.band > c)))
    {
        g.fillPath(path);
        return;
    }
    // The rows the corners lie in are each filled from the path at once, the
    // rest as rectangles.
    const int top = s.topCorners ? c : 0, bottom = s.bottomCorners ? c : 0;
    if (frame)
    {
        g.fillRect(x, y + top, s.band, h - top - bottom);
        g.fillRect(a.getRight() - s.band, y + top, s.band, h - top - bottom);
    }
    else
        g.fillRect(x, y + top, w, h - top - bottom);
    const auto rows = [&](int from, int count) {
        juce::Graphics::ScopedSaveState kept(g);
        if (g.reduceClipRegion(x, from, w, count))
            g.fillPath(path);
    };
    if (top > 0)
        rows(y, top);
    if (bottom > 0)
        rows(a.getBottom() - bottom, bottom);
}

} // namespace rounded_fill
