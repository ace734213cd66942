/*
 * Turns vertical drags and wheel turns into a clamped number in `value` and keeps the label's text
 * in step with it. A change of the value, whether from the mouse or the owner, reaches the text
 * through the value's signal and show(). Typed text takes another way: the owner hears of it as a
 * label listener, can check it with IsValidNumberText, and sets the value itself.
 */
#include "ui/console/pads/DraggableValueLabel.h"

#include "ui/common/UIColours.h"

#include <cmath>

bool IsValidNumberText(const juce::String& text)
{
    if (text.isEmpty())
        return false;
    int points = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return false;
    }
    return points < 2;
}

DraggableValueLabel::DraggableValueLabel(const juce::String& n, float lo, float hi)
    : juce::Label({}, {}), minimum(lo), maximum(hi), name(n)
{
    setOpaque(false);
    onEditorShow = [this] {
        auto* editor = getCurrentTextEditor();
        if (editor == nullptr)
            return;
        // JUCE makes a new editor for each edit, so the filter is installed each time; the editor
        // owns and deletes it.
        editor->setInputFilter(
            new juce::TextEditor::LengthAndCharacterRestriction(typedLengthLimit, allowedTypedCharacters), true);
        editor->setJustification(juce::Justification::centred);
        editor->setColour(juce::TextEditor::highlightColourId, GetUIColour(1).withAlpha(juce::uint8(0x33)));
    };
    valueLink = value.changed.connect([this](float v) { show(v); });
    show(value.get());
}

DraggableValueLabel::~DraggableValueLabel()
{
    valueLink.disconnect();
}

void DraggableValueLabel::show(float v)
{
    // Sent without notification, so a value merely shown does not reach the label's listeners as
    // if it had been typed.
    setText(juce::String(double(v), decimalPlaces, false), juce::dontSendNotification);
    repaint();
}

float DraggableValueLabel::clamped(float v) const
{
    if (v > maximum)
        v = maximum;
    if (v < minimum)
        v = minimum;
    return v;
}

void DraggableValueLabel::mouseDown(const juce::MouseEvent&)
{
    dragStartValue = value.get();
}

// Reckoned from the value at mouse down, so rounding does not add up over a drag: 22 pixels up add
// 1.0, 11 pixels down take away 0.5. Within 5 pixels of the start nothing is set.
void DraggableValueLabel::mouseDrag(const juce::MouseEvent& e)
{
    const float d = std::nearbyint(e.position.y - e.mouseDownPosition.y); // ties to even
    if (std::abs(d) < 5.0f)
        return;
    value.set(clamped(dragStartValue + d / -22.0f));
}

void DraggableValueLabel::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Over the label itself: not its editor, whose wheel comes up as well.
    if (e.originalComponent != this || e.eventComponent != this || !contains(e.position) || wheel.deltaY == 0.0f)
        return;
    value.set(clamped(value.get() + (wheel.deltaY > 0.0f ? wheelStep : -wheelStep)));
}
