/*
 * Paints the two side marks, then the track, then the cap over it at the position JUCE passes.
 */
#include "ui/console/kit/looks/TidelLookAndFeel.h"

#include "ui/common/UIColours.h"

void TidelLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float pos, float, float,
                                        juce::Slider::SliderStyle, juce::Slider&)
{
    const float fx = float(x), fw = float(width);
    const float cx = fx + fw / 2.0f;
    // The marks sit at a fixed share of the height, whatever the value: y 10 and height 200 put
    // them at 68.2.
    const float mark = float(y) + 0.291f * float(height);
    juce::Path marks;
    marks.addTriangle(fx, mark - 3.5f, fx, mark + 3.5f, fx + 7.0f, mark);
    marks.addTriangle(fx + fw, mark - 3.5f, fx + fw, mark + 3.5f, fx + fw - 7.0f, mark);
    g.setColour(GetUIColour(1));
    g.fillPath(marks);

    g.setColour(GetUIColour(0));
    g.fillRoundedRectangle(cx - 3.0f, float(y), 6.0f, float(height), 3.0f);
    g.setColour(GetUIColour(1));
    g.fillRoundedRectangle(cx - 9.5f, pos - 2.5f, 19.0f, 5.0f, 2.5f);
}
