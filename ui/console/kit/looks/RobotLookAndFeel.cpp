/*
 * Paints a three-position knob in fixed pixel sizes that do not follow the slider's size; the
 * discs and the ring stay unturned, while pointer and cap are drawn after the rotation and turn
 * with it.
 */
#include "ui/console/kit/looks/RobotLookAndFeel.h"

#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/KnobPictures.h"
#include "ui/console/kit/looks/KnobSquare.h"

RobotLookAndFeel::RobotLookAndFeel() : ringImage(knob_pictures::robotRing()), capImage(knob_pictures::robotCap()) {}

RobotLookAndFeel::~RobotLookAndFeel() = default;

float RobotLookAndFeel::snappedAngle(float angle, float start, float end)
{
    if (angle < start || angle > end)
        return angle;
    const float mid = (start + end) / 2.0f;
    // The quarter points decide: for a range of 0 to 4 they are 1 and 3, so 0.9 gives 0, both 1
    // and 2.9 give 2, and 3 gives 4.
    const float q1 = (start + mid) / 2.0f, q3 = (mid + end) / 2.0f;
    if (angle < q1)
        return start;
    return angle < q3 ? mid : end;
}

void RobotLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float p,
                                        float startAngle, float endAngle, juce::Slider&)
{
    const KnobSquare knob(x, y, width, height, p, startAngle, endAngle);
    const auto c = knob.centre;
    g.setGradientFill(juce::ColourGradient(GetUIColour(0), 0.0f, knob.area.getY(), GetUIColour(220), 0.0f,
                                           knob.area.getBottom(), false));
    g.fillEllipse(juce::Rectangle<float>(68.0f, 68.0f).withCentre(c));
    // Draws a picture unscaled with its bounds centred on the knob; a null picture is skipped.
    const auto atOwnSize = [&](const juce::Drawable* picture) {
        if (picture == nullptr)
            return;
        const auto own = picture->getDrawableBounds();
        picture->drawWithin(g, own.withCentre(c),
                            juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize, 1.0f);
    };
    atOwnSize(ringImage.get());
    g.setColour(GetUIColour(221));
    g.fillEllipse(juce::Rectangle<float>(44.0f, 44.0f).withCentre(c));

    g.addTransform(juce::AffineTransform::rotation(snappedAngle(knob.angle, startAngle, endAngle), c.x, c.y));
    juce::Path outer, inner;
    // The inner triangle lies 3 px inside the outer one at the tip and at both base corners, which
    // leaves a rim of colour 224 along its sides.
    outer.addTriangle(c.x, c.y - 32.0f, c.x - 8.37f, c.y - 17.25f, c.x + 8.37f, c.y - 17.25f);
    inner.addTriangle(c.x, c.y - 29.0f, c.x - 5.37f, c.y - 17.25f, c.x + 5.37f, c.y - 17.25f);
    g.setColour(GetUIColour(224));
    g.fillPath(outer);
    g.setColour(GetUIColour(223));
    g.fillPath(inner);
    atOwnSize(capImage.get());
}
