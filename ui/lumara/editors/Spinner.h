// The scene editors' compact numeric fields: a caption dragged sideways to
// step the value and a value text that a single click turns into an editor.
// Each is bound to one property and writes user changes back through it.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

template <typename T>
class Spinner : public juce::Component, public juce::Label::Listener
{
public:
    Spinner(Property_Base<T>& property, juce::String caption, int pixelsPerStep);
    ~Spinner() override;

    // True from a press on the caption until the next release.
    Property_Base<bool> dragging { false };

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;

    // Applies the subclass's limits and stores v: the only road of user input.
    virtual void SetValue(T v) = 0;
    // A signed number of drag steps, relative to the current value.
    virtual void Step(int steps) = 0;
    // The value into the value text, without notification.
    virtual void UpdateText() = 0;

    void labelTextChanged(juce::Label*) override {}
    void editorShown(juce::Label*, juce::TextEditor&) override;
    void editorHidden(juce::Label*, juce::TextEditor&) override;

    // Read each time the editor opens or a drag moves.
    int pixelsPerStep;
    int maxInputLength = 4;
    juce::String allowedCharacters { "0123456789" };
    int editorTopIndent = 0;

protected:
    Property_Base<T>& property;
    juce::Label nameLabel;
    juce::Label valueLabel;
    juce::Point<float> lastDragPosition;

private:
    bool dragFromCaption = false;
    sigslot::scoped_connection propertyLink;
};

extern template class Spinner<int>;
extern template class Spinner<float>;

// A float field with a one-pixel grey rim on black, 0.005 per pixel of drag,
// shown with two decimals.
class FloatSpinner : public Spinner<float>
{
public:
    FloatSpinner(Property_Base<float>& property, juce::String caption, float maximum);

    float minimum = 0.0f;
    float maximum;

    void paint(juce::Graphics&) override;
    void SetValue(float v) override;
    void Step(int steps) override;
    void UpdateText() override;
};

// An integer field clamped to [minimum, maximum], one per pixel of drag.
class IntSpinner : public Spinner<int>
{
public:
    IntSpinner(Property_Base<int>& property, juce::String label, int minimum, int maximum);

    int minimum;
    int maximum;

    void SetValue(int v) override;
    void Step(int steps) override;
    void UpdateText() override;
};

namespace spinner_detail {
// The rim-on-black field the float and transform spinners share.
void paintFieldBackground(juce::Graphics&, juce::Rectangle<int> bounds);
// v + steps without overflow.
int addSteps(int v, long long steps);
// A parsed number as an int: truncated, non-finite as 0, out of range clamped.
int toIntSaturated(double v);
} // namespace spinner_detail
