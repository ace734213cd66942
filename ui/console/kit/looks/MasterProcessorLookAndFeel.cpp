/*
 * Paints a rotary knob as a disc, a ring from startAngle to the current angle and the picture,
 * which comes last because the rotation acts on whatever is drawn after it.
 */
#include "ui/console/kit/looks/MasterProcessorLookAndFeel.h"

#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/KnobPictures.h"
#include "ui/console/kit/looks/KnobSquare.h"

MasterProcessorLookAndFeel::MasterProcessorLookAndFeel() : knobImage(knob_pictures::masterProcessor()) {}

MasterProcessorLookAndFeel::~MasterProcessorLookAndFeel() = default;

void MasterProcessorLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float p,
                                                  float startAngle, float endAngle, juce::Slider&)
{
    const KnobSquare knob(x, y, width, height, p, startAngle, endAngle);
    g.setColour(GetUIColour(0));
    g.fillEllipse(knob.area.reduced(juce::jmin(0.2f, knob.side / 2.0f)));

    juce::Path ring;
    // The ring is 8 % of the side thick, the same as the picture's inset: 8 px for a side of 100.
    ring.addPieSegment(knob.area, startAngle, knob.angle, 0.84f);
    g.setColour(juce::Colour(0xFFBDFF00));
    g.fillPath(ring);

    knob.rotate(g, knob.centre);
    if (knobImage != nullptr)
        knobImage->drawWithin(g, knob.area.reduced(0.08f * knob.side), juce::RectanglePlacement::centred, 1.0f);
}
