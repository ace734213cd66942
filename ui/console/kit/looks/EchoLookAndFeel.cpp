/*
 * Draws a rotary knob from a picture loaded once in the constructor. The ring of ticks does not
 * follow the value: each tick is placed by its own transform before the knob's rotate call, and
 * the picture is drawn after it.
 */
#include "ui/console/kit/looks/EchoLookAndFeel.h"

#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/KnobPictures.h"
#include "ui/console/kit/looks/KnobSquare.h"

EchoLookAndFeel::EchoLookAndFeel() : knobImage(knob_pictures::echo()) {}

EchoLookAndFeel::~EchoLookAndFeel() = default;

void EchoLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float p,
                                       float startAngle, float endAngle, juce::Slider&)
{
    const KnobSquare knob(x, y, width, height, p, startAngle, endAngle);
    const auto c = knob.centre;
    juce::Path tick;
    tick.addRoundedRectangle(c.x - 2.0f, c.y - knob.side / 2.0f + 4.0f, 4.0f, 8.0f, 2.0f);
    g.setColour(GetUIColour(248));
    for (int i = 0; i < 19; ++i)
    {
        // i = 0 gives -135 degrees, i = 9 gives 0 (the top) and i = 18 gives 135, so the ring is
        // open at the foot.
        const float degrees = -135.0f + 15.0f * float(i);
        g.fillPath(tick, juce::AffineTransform::rotation(juce::degreesToRadians(degrees), c.x, c.y));
    }
    // The picture's disc sits 3 pixels below its middle.
    knob.rotate(g, { c.x, c.y + 3.0f });
    // Without a picture only the ticks are drawn.
    if (knobImage != nullptr)
        knobImage->drawWithin(g, juce::Rectangle<float>(0.66f * knob.side, 0.66f * knob.side).withCentre(c),
                              juce::RectanglePlacement::centred, 1.0f);
}
