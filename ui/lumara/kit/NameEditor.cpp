#include "ui/lumara/kit/NameEditor.h"

#include "ui/common/FillComponent.h"
#include "ui/common/ShownDeviceText.h"

#include <algorithm>
#include <cmath>

NameEditor::NameEditor(juce::Justification justification, int mode, const juce::Font& f, float pointHeight)
    : editMode(mode)
{
    const auto font = f.withPointHeight(std::isfinite(pointHeight) ? std::max(0.1f, pointHeight) : 0.1f);
    label.setBorderSize(juce::BorderSize<int>(0));
    label.setFont(font);
    label.setJustificationType(justification);
    label.setMinimumHorizontalScale(1.0f);
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);

    editor.setBorder(juce::BorderSize<int>(0));
    editor.setIndents(0, 3);
    editor.setFont(font);
    editor.setJustification(justification);
    editor.setMultiLine(false, false);
    editor.setScrollbarsShown(false);
    editor.setPopupMenuEnabled(false);
    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId })
        editor.setColour(id, juce::Colours::transparentBlack);
    editor.setReadOnly(true);
    editor.addListener(this);
    addChildComponent(editor);

    addMouseListener(this, true);
    editingConnection = editing.changed.connect([this](bool e) { OnEditingChanged(e); });
    nameConnection = name.changed.connect([this](const juce::String& n) { OnNameChanged(n); });
    OnNameChanged(name.get());

    underline = std::make_unique<FillComponent>(juce::Colours::transparentBlack, FillComponent::rectangle, 3.0f);
    addAndMakeVisible(*underline);
}

NameEditor::~NameEditor()
{
    editor.removeListener(this);
    removeMouseListener(this);
}

void NameEditor::OnEditingChanged(bool now)
{
    label.setVisible(!now);
    editor.setVisible(now);
    if (now)
    {
        editor.setReadOnly(false);
        editor.grabKeyboardFocus();
        if (editMode == 1)
            editor.selectAll();
    }
    else
    {
        editor.setReadOnly(true);
        editor.setHighlightedRegion({});
    }
    repaint();
}

void NameEditor::OnNameChanged(const juce::String& now)
{
    // Names often come from the console: shown on one line, as plain text.
    label.setText(shownDeviceText(now), juce::dontSendNotification);
    editor.setText(shownDeviceText(now), false);
}

void NameEditor::Commit()
{
    editing.set(false);
    const auto text = editor.getText();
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
    const auto width = std::ceil(label.getFont().getStringWidthFloat(label.getText()));
    return static_cast<float>(label.getWidth()) < width ? shownDeviceText(name.get()) : juce::String();
}

void NameEditor::paint(juce::Graphics& g)
{
    if (editMode != 0 || !isMouseOverOrDragging(true) || (editing.get() && editor.isEnabled()))
        return;
    g.setColour(juce::Colour(0xff383838));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}

void NameEditor::resized()
{
    label.setBounds(getLocalBounds());
    editor.setBounds(getLocalBounds());
    const int t = std::min(getHeight(), 1);
    underline->setBounds(0, getHeight() - t, getWidth(), t);
}
