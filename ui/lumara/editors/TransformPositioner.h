// Snapping of a layer's frame while it is moved, panned, cropped or scaled on
// the preview, and the guide lines shown meanwhile. Canvas units (1920 x
// 1080); a coordinate snaps within 15 units of a candidate, first match wins.
// Message thread only.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

// What an edge drag does to the frame.
enum class TransformEditCropType : int
{
    Crop = 0,
    Stretch = 1,
};

using SnapRectangles = std::vector<juce::Rectangle<int>>;
// The value an axis snapped to in one drag step; empty when it did not.
using SnapAxis = std::optional<int>;

// Every field of r within +-kTransformWorkingLimit (sizes from 0), so sums of
// two stay far from overflow: console texts may carry any int.
constexpr int kTransformWorkingLimit = 1 << 20;
juce::Rectangle<int> WorkingRange(juce::Rectangle<int> r);

// The editor's snap rectangles in order, then the canvas centre as a
// zero-size rectangle.
SnapRectangles SnapCandidates(const SnapRectangles& snapRectangles);

// Snaps point per axis to the candidates' centres and corners; an axis that
// already has a value keeps it.
void SnapPoint(const SnapRectangles& candidates, juce::Point<int>& point, SnapAxis& x, SnapAxis& y);

// Guide strips 1.5 units thick and X marks for frame as snapped; the empty
// path when neither axis snapped.
juce::Path BuildSnapGuides(juce::Rectangle<int> frame, const SnapRectangles& candidates, const SnapAxis& x,
                           const SnapAxis& y, bool skipVertical, bool skipHorizontal);

// The frame body's mover; here only its constrainer, the body itself comes
// with the on-preview handles.
class TransformPositioner
{
public:
    // Keeps the frame on its parent (the owner sets the minimum on-screen
    // amounts to the parent's size), then snaps its centre and corners.
    // With snapSuppressed the unsnapped bounds come back, the guides are
    // published all the same.
    class SnapConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        SnapConstrainer(Property_Base<SnapRectangles>& snapRectangles, Property_Base<juce::Path>& snapGuides,
                        Property_Base<bool>& snapSuppressed);

        void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                         const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                         bool isStretchingBottom, bool isStretchingRight) override;

    private:
        Property_Base<SnapRectangles>& snapRectangles;
        Property_Base<juce::Path>& snapGuides;
        Property_Base<bool>& snapSuppressed;
    };
};
