/*
 * Keeps a label and a text field in step with two properties and turns user input into changes of
 * them. A change of name or editing runs OnNameChanged or OnEditingChanged, which update the label
 * and, once it exists, the field. Input goes the other way: Return and focus loss reach Commit,
 * Escape reaches Cancel, and both end editing before they settle the name. getEditor() builds the
 * field from the current properties, so code that must not build it tests editor for null instead.
 */
#include "ui/lumara/kit/NameEditor.h"

#include "ui/common/FillComponent.h"
#include "ui/common/ShownDeviceText.h"

#include <algorithm>
#include <cmath>

namespace {

juce::Font fieldFont(const juce::Font& f, float pointHeight)
{
    // A height that is not finite, zero or negative becomes 0.1 points, so the font keeps a
    // positive size.
    return f.withPointHeight(std::isfinite(pointHeight) ? std::max(0.1f, pointHeight) : 0.1f);
}

} // namespace

NameEditor::NameEditor(juce::Justification j, int mode, const juce::Font& f, float pointHeight)
    : font(fieldFont(f, pointHeight)), justification(j), editMode(mode)
{
    label.setBorderSize(juce::BorderSize<int>(0));
    label.setFont(font);
    label.setJustificationType(justification);
    // No horizontal squeezing: a long name is cut instead, and the unscaled width measured in
    // getTooltip() matches what is drawn.
    label.setMinimumHorizontalScale(1.0f);
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);

    // Nested events are wanted too, so that hovering over the field still repaints the background.
    addMouseListener(this, true);
    editingConnection = editing.changed.connect([this](bool e) { OnEditingChanged(e); });
    nameConnection = name.changed.connect([this](const juce::String& n) { OnNameChanged(n); });
    OnNameChanged(name.get());

    // resized() uses underline without a null check, so it must exist before the component is
    // given a size.
    underline = std::make_unique<FillComponent>(juce::Colours::transparentBlack, FillComponent::rectangle, 3.0f);
    addAndMakeVisible(*underline);
}

NameEditor::~NameEditor()
{
    // The field is destroyed after this body has run; without the listener, its teardown cannot
    // call back into Commit.
    if (editor != nullptr)
        editor->removeListener(this);
    removeMouseListener(this);
}

juce::TextEditor& NameEditor::getEditor()
{
    if (editor != nullptr)
        return *editor;
    editor = std::make_unique<juce::TextEditor>();
    auto& e = *editor;
    e.setBorder(juce::BorderSize<int>(0));
    e.setIndents(0, 3);
    e.setFont(font);
    e.setJustification(justification);
    e.setMultiLine(false, false);
    e.setScrollbarsShown(false);
    e.setPopupMenuEnabled(false);
    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId })
        e.setColour(id, juce::Colours::transparentBlack);
    e.setReadOnly(!editing.get());
    e.setText(shownDeviceText(name.get()), false);
    e.setCaretPosition(0);
    e.addListener(this);
    e.setBounds(getLocalBounds());
    // Below the underline, as when it was the second child.
    addChildComponent(e, getIndexOfChildComponent(&label) + 1);
    e.setVisible(editing.get());
    return e;
}

void NameEditor::OnEditingChanged(bool now)
{
    label.setVisible(!now);
    if (now)
    {
        auto& e = getEditor();
        // Shown before the focus is grabbed, as JUCE gives no focus to a component that is not
        // showing.
        e.setVisible(true);
        e.setReadOnly(false);
        e.grabKeyboardFocus();
        if (editMode == 1)
            e.selectAll();
    }
    else if (editor != nullptr)
    {
        editor->setVisible(false);
        editor->setReadOnly(true);
        editor->setHighlightedRegion({});
    }
    repaint();
}

void NameEditor::OnNameChanged(const juce::String& now)
{
    // Names often come from the console: shown on one line, as plain text.
    label.setText(shownDeviceText(now), juce::dontSendNotification);
    if (editor != nullptr)
        editor->setText(shownDeviceText(now), false);
}

void NameEditor::Commit()
{
    editing.set(false);
    // The field's text survives the end of editing, which hides the field but does not clear it.
    const auto text = getEditor().getText();
    // Left as shown: the name keeps any characters the field could not show.
    if (text.isEmpty())
        name.set(fallbackName.get());
    else if (text != shownDeviceText(name.get()))
        name.set(text);
    repaint();
}

void NameEditor::Cancel()
{
    editing.set(false);
    // Puts the name back into the field as well as the label. With "A" edited to "B", the field
    // reads "A" again, so a later Commit on focus loss finds nothing changed.
    OnNameChanged(name.get());
    repaint();
}

void NameEditor::textEditorReturnKeyPressed(juce::TextEditor&)
{
    Commit();
}

void NameEditor::textEditorFocusLost(juce::TextEditor&)
{
    Commit();
}

void NameEditor::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    Cancel();
}

void NameEditor::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void NameEditor::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void NameEditor::mouseDown(const juce::MouseEvent&)
{
    if (editMode == 0)
        editing.set(true);
}

juce::String NameEditor::getTooltip()
{
    if (!tooltipWhenTruncated.get())
        return {};
    // Rounded up, so a text 80.3 pixels wide counts as 81: a label of 80 gives the tooltip, one of
    // 81 does not.
    const auto width = std::ceil(label.getFont().getStringWidthFloat(label.getText()));
    return static_cast<float>(label.getWidth()) < width ? shownDeviceText(name.get()) : juce::String();
}

void NameEditor::paint(juce::Graphics& g)
{
    // The hover background belongs to mode 0 and is left out while an enabled field is being
    // edited.
    if (editMode != 0 || !isMouseOverOrDragging(true) || (editing.get() && editor != nullptr && editor->isEnabled()))
        return;
    g.setColour(juce::Colour(0xff383838));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}

void NameEditor::resized()
{
    label.setBounds(getLocalBounds());
    if (editor != nullptr)
        editor->setBounds(getLocalBounds());
    // One pixel, or none when the height is 0.
    const int t = std::min(getHeight(), 1);
    underline->setBounds(0, getHeight() - t, getWidth(), t);
}
