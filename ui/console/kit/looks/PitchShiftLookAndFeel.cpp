/*
 * Paints a knob as one picture fitted to the centred square and turned about its centre; the
 * rotation must be added before drawWithin, since it does not affect what is already drawn.
 */
#include "ui/console/kit/looks/PitchShiftLookAndFeel.h"

#include "ui/console/kit/looks/KnobPictures.h"
#include "ui/console/kit/looks/KnobSquare.h"

PitchShiftLookAndFeel::PitchShiftLookAndFeel() : knobImage(knob_pictures::pitchShift()) {}

PitchShiftLookAndFeel::~PitchShiftLookAndFeel() = default;

void PitchShiftLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float p,
                                             float startAngle, float endAngle, juce::Slider&)
{
    const KnobSquare knob(x, y, width, height, p, startAngle, endAngle);
    knob.rotate(g, knob.centre);
    if (knobImage != nullptr)
        knobImage->drawWithin(g, knob.area, juce::RectanglePlacement::centred, 1.0f);
}
