// Rounded shapes drawn fast: a rounded rectangle or frame whose straight
// sides lie on whole pixels gives the same pixels as rectangles there, so
// only the rows its corners lie in need the path's edge table, the cost of
// which grows with the rows it is built over.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace rounded_fill {

struct Shape
{
    juce::Rectangle<int> area; // the shape's bounds, on whole pixels
    int corner = 0;            // how far each rounded corner reaches in from both sides
    int band = 0;              // a frame's width; 0: filled throughout
    bool topCorners = true, bottomCorners = true; // the others are square
};

// As g.fillPath(path) in the current colour, where path is the shape: the
// rows of its corners from path clipped to them, the rest as rectangles. A
// shape too small for its corners is filled from the path alone.
void fill(juce::Graphics& g, const juce::Path& path, const Shape& shape);

} // namespace rounded_fill
