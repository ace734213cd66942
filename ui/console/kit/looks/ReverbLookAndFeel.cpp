/*
 * Paints a knob picture and a pointer under one rotation, so the pointer is laid out as if at
 * twelve o'clock and turns together with the picture.
 */
#include "ui/console/kit/looks/ReverbLookAndFeel.h"

#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/KnobPictures.h"
#include "ui/console/kit/looks/KnobSquare.h"

namespace {

struct PointerSize
{
    float length, thickness;
};

// By knob style 0, 1, 2.
constexpr PointerSize pointers[] = { { 13.1f, 2.1f }, { 17.56f, 2.81f }, { 23.79f, 3.81f } };

} // namespace

// Style 0 takes the small picture, any other value the large one.
ReverbLookAndFeel::ReverbLookAndFeel(int style)
    : knobImage(style == 0 ? knob_pictures::reverbSmall() : knob_pictures::reverbLarge()), knobStyle(style)
{
}

ReverbLookAndFeel::~ReverbLookAndFeel() = default;

void ReverbLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float p,
                                         float startAngle, float endAngle, juce::Slider&)
{
    const KnobSquare knob(x, y, width, height, p, startAngle, endAngle);
    knob.rotate(g, knob.centre);
    if (knobImage != nullptr)
        knobImage->drawWithin(g, knob.area, juce::RectanglePlacement::centred, 1.0f);
    // Styles outside 0 to 2 take the small pointer.
    const auto& size = pointers[knobStyle >= 0 && knobStyle <= 2 ? knobStyle : 0];
    const float cx = knob.centre.x, top = knob.centre.y - knob.side / 2.0f;
    juce::Path pointer;
    // Runs from the square's top edge towards the centre: with style 1, a centre at y 50 and a
    // side of 98, from y 1 to 18.56.
    pointer.addLineSegment({ cx, top, cx, top + size.length }, size.thickness);
    g.setColour(GetUIColour(1));
    g.fillPath(pointer);
}
