/*
 * Turns sideways drags on a caption and text typed into a label into bounded changes of one
 * property, and shows that property's value. Both kinds of input end in the virtual SetValue,
 * which clamps and stores; the property's changed signal then runs UpdateText to rewrite the
 * label. The base class handles mouse, layout and text editing, while the int and float subclasses
 * supply limits, step size and number format. UpdateText is pure virtual in the base, so the
 * subclass constructors call it themselves to fill the label for the first time.
 */
#include "ui/lumara/editors/Spinner.h"

#include "ui/lumara/kit/LumaraFont.h"

#include <cmath>
#include <limits>

namespace {

const juce::Colour grey { 0xff6c6c6c };
const juce::Colour black { 0xff000000 };
const juce::Colour white { 0xffffffff };

juce::Font spinnerFont()
{
    return GetLumaraFont(16.0f);
}

int textWidth(const juce::String& text)
{
    return (int) std::ceil(spinnerFont().getStringWidthFloat(text));
}

} // namespace

namespace spinner_detail {

void paintFieldBackground(juce::Graphics& g, juce::Rectangle<int> bounds)
{
    // The rim is what remains of the grey fill around a black one that is a pixel smaller on each
    // side. The black one starts at a fixed 1, 1, so bounds must have its origin at 0, 0, as
    // getLocalBounds gives.
    g.setColour(grey);
    g.fillRoundedRectangle(bounds.toFloat(), 3.0f);
    g.setColour(black);
    g.fillRoundedRectangle(juce::Rectangle<float>(1.0f, 1.0f, (float) juce::jmax(bounds.getWidth() - 2, 0),
                                                  (float) juce::jmax(bounds.getHeight() - 2, 0)),
                           3.0f);
}

int addSteps(int v, long long steps)
{
    // Widened before adding, so the largest int plus 5 stays the largest int instead of
    // overflowing.
    const long long sum = (long long) v + steps;
    return (int) juce::jlimit<long long>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), sum);
}

int toIntSaturated(double v)
{
    if (!std::isfinite(v))
        return 0;
    // Through float, as the value text is read for either kind of field.
    const double truncated = std::trunc((double) (float) v);
    // Both limits are tested before the cast, because casting an out-of-range floating value to
    // int is undefined.
    if (truncated <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (truncated >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return (int) truncated;
}

} // namespace spinner_detail

template <typename T>
Spinner<T>::Spinner(Property_Base<T>& p, juce::String caption, int steps) : pixelsPerStep(steps), property(p)
{
    nameLabel.setText(caption, juce::dontSendNotification);
    nameLabel.setColour(juce::Label::textColourId, grey);
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.setFont(spinnerFont());
    nameLabel.setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    // The labels receive the mouse over their own areas; listening to them brings those events to
    // the handlers below, with eventComponent telling which label was hit.
    nameLabel.addMouseListener(this, false);
    addAndMakeVisible(nameLabel);

    valueLabel.setColour(juce::Label::textColourId, white);
    valueLabel.setJustificationType(juce::Justification::centred);
    valueLabel.setFont(spinnerFont());
    // In order: a single click edits, a double click does not, and losing focus discards the typed
    // text.
    valueLabel.setEditable(true, false, true);
    valueLabel.setMouseCursor(juce::MouseCursor::IBeamCursor);
    valueLabel.addListener(this);
    valueLabel.addMouseListener(this, false);
    addAndMakeVisible(valueLabel);

    propertyLink = property.changed.connect([this](const T&) { UpdateText(); });
}

template <typename T>
Spinner<T>::~Spinner()
{
    nameLabel.removeMouseListener(this);
    valueLabel.removeMouseListener(this);
    valueLabel.removeListener(this);
}

template <typename T>
void Spinner<T>::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

template <typename T>
void Spinner<T>::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

template <typename T>
void Spinner<T>::mouseDown(const juce::MouseEvent& e)
{
    dragFromCaption = false;
    if (!isEnabled() || e.eventComponent != &nameLabel)
        return;
    dragFromCaption = true;
    dragging.set(true);
    lastDragPosition = e.position;
}

template <typename T>
void Spinner<T>::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled() || !dragFromCaption || e.eventComponent != &nameLabel || pixelsPerStep <= 0)
        return;
    // Movement smaller than a step leaves lastDragPosition alone, so slow moves add up until they
    // reach one. With pixelsPerStep at 3, a move of 7 applies 2 steps.
    const float dx = e.position.x - lastDragPosition.x;
    if (std::abs(dx) < (float) pixelsPerStep)
        return;
    // The part below a whole step is dropped with each applied step.
    lastDragPosition = e.position;
    Step((int) (dx / (float) pixelsPerStep));
}

template <typename T>
void Spinner<T>::mouseUp(const juce::MouseEvent&)
{
    dragFromCaption = false;
    dragging.set(false);
}

template <typename T>
void Spinner<T>::paintOverChildren(juce::Graphics& g)
{
    if (!isEnabled() || !(valueLabel.isMouseOver(true) || valueLabel.isBeingEdited()))
        return;
    const auto b = valueLabel.getBounds();
    g.setColour(grey);
    g.drawRoundedRectangle((float) b.getX() + 0.5f, (float) b.getY() + 0.5f, (float) juce::jmax(b.getWidth() - 1, 0),
                           (float) juce::jmax(b.getHeight() - 1, 0), 1.0f, 1.0f);
}

template <typename T>
void Spinner<T>::resized()
{
    const int t = textWidth(nameLabel.getText());
    // A 20-pixel caption in a 100-pixel field gets a 30-pixel column, and the value label then
    // runs from 27 to 97.
    const int c = juce::jmin(t < 6 ? 15 : t + 10, getWidth());
    nameLabel.setBounds(0, 0, c, getHeight());
    valueLabel.setBounds(c - 3, 2, juce::jmax(getWidth() - c, 0), juce::jmax(getHeight() - 4, 0));
}

template <typename T>
void Spinner<T>::editorShown(juce::Label*, juce::TextEditor& editor)
{
    editor.setMultiLine(false);
    editor.setScrollbarsShown(false);
    editor.setJustification(juce::Justification::centredTop);
    editor.setInputRestrictions(maxInputLength, allowedCharacters);
    editor.setFont(spinnerFont());
    editor.setIndents((editor.getWidth() - textWidth(valueLabel.getText())) / 2, editorTopIndent);
    repaint();
}

template <typename T>
void Spinner<T>::editorHidden(juce::Label*, juce::TextEditor&)
{
    // Runs after Return copied the text, or with the text as shown: closing
    // without Return re-applies the displayed value and restores the text.
    const double parsed = valueLabel.getText().getDoubleValue();
    // Empty text parses as 0, which SetValue then holds to the field's limits.
    if constexpr (std::is_floating_point_v<T>)
        SetValue(std::isfinite(parsed) ? (T) parsed : T {});
    else
        SetValue((T) spinner_detail::toIntSaturated(parsed));
    UpdateText();
    repaint();
}

// The template bodies live in this source file and the header declares these two instantiations
// extern, so a further value type needs a line in both places.
template class Spinner<int>;
template class Spinner<float>;

FloatSpinner::FloatSpinner(Property_Base<float>& p, juce::String caption, float max)
    : Spinner<float>(p, std::move(caption), 1), maximum(max)
{
    nameLabel.setColour(juce::Label::textColourId, white);
    UpdateText();
}

void FloatSpinner::paint(juce::Graphics& g)
{
    spinner_detail::paintFieldBackground(g, getLocalBounds());
}

void FloatSpinner::SetValue(float v)
{
    // NaN fails both comparisons below and would otherwise be stored.
    if (!std::isfinite(v))
        v = 0.0f;
    if (v > maximum)
        v = maximum;
    if (v < minimum)
        v = minimum;
    property.set(v);
}

void FloatSpinner::Step(int steps)
{
    // Ten steps add 0.05. A single step is finer than the two decimals shown, so the text may not
    // change with it.
    SetValue((float) steps / 200.0f + property.get());
}

void FloatSpinner::UpdateText()
{
    // JUCE's own number text: a decimal point under every locale.
    valueLabel.setText(juce::String(property.get(), 2), juce::dontSendNotification);
}

IntSpinner::IntSpinner(Property_Base<int>& p, juce::String label, int min, int max)
    : Spinner<int>(p, std::move(label), 1), minimum(min), maximum(max)
{
    nameLabel.setColour(juce::Label::textColourId, white);
    UpdateText();
}

void IntSpinner::SetValue(int v)
{
    property.set(v < minimum ? minimum : (v > maximum ? maximum : v));
}

void IntSpinner::Step(int steps)
{
    // The sum saturates first and is clamped to the field's range second, so a huge step cannot
    // wrap round to the opposite limit.
    SetValue(spinner_detail::addSteps(property.get(), steps));
}

void IntSpinner::UpdateText()
{
    valueLabel.setText(juce::String(property.get()), juce::dontSendNotification);
}
