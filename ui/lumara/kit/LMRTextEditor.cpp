/*
 * Keeps value and the text field in step both ways: typing writes to value through the listener
 * callbacks, and value's changed signal writes back through OnValueChanged(). The caption takes a
 * fixed width on the left and the field gets the rest.
 */
#include "ui/lumara/kit/LMRTextEditor.h"

#include "ui/common/AppFont.h"

#include <algorithm>

LMRTextEditor::LMRTextEditor(const juce::String& text, const juce::String& placeholder,
                             std::optional<std::pair<int, juce::String>> restriction, int width)
    : captionWidth(std::max(0, width))
{
    const auto font = getAppFont(0, 1.0f).withPointHeight(15.0f);
    caption.setText(text, juce::dontSendNotification);
    caption.setFont(font);
    caption.setJustificationType(juce::Justification::centredLeft);
    caption.setWantsKeyboardFocus(true);
    addAndMakeVisible(caption);

    if (placeholder.isNotEmpty())
        editor.setTextToShowWhenEmpty(placeholder, juce::Colour(0xff808080));
    // The editor owns the filter because of the true. A negative length becomes 0, which JUCE
    // takes as no limit.
    if (restriction)
        editor.setInputFilter(
            new juce::TextEditor::LengthAndCharacterRestriction(std::max(0, restriction->first), restriction->second),
            true);
    editor.setFont(font);
    editor.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    editor.setJustification(juce::Justification::centredLeft);
    editor.addListener(this);
    addAndMakeVisible(editor);
    setWantsKeyboardFocus(true);

    valueConnection = value.changed.connect([this](const juce::String& v) { OnValueChanged(v); });
}

LMRTextEditor::~LMRTextEditor()
{
    editor.removeListener(this);
}

void LMRTextEditor::OnValueChanged(const juce::String& v)
{
    // False keeps the editor from reporting the change, which would set value again. After typing
    // the text is already equal, so the caret stays put.
    editor.setText(v, false);
}

void LMRTextEditor::textEditorTextChanged(juce::TextEditor&)
{
    value.set(editor.getText());
}

void LMRTextEditor::textEditorReturnKeyPressed(juce::TextEditor&)
{
    value.set(editor.getText());
    editor.giveAwayKeyboardFocus();
}

void LMRTextEditor::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    editor.setText(value.get(), false);
    editor.giveAwayKeyboardFocus();
}

void LMRTextEditor::focusLost(FocusChangeType)
{
    editor.setText(value.get(), false);
}

void LMRTextEditor::enablementChanged()
{
    editor.setAlpha(isEnabled() ? 1.0f : 0.5f);
}

void LMRTextEditor::resized()
{
    auto area = getLocalBounds();
    // At width 200 with a caption of 80, the caption ends at 80 and the editor runs from 85 to
    // 200.
    caption.setBounds(area.removeFromLeft(std::min(area.getWidth(), captionWidth)));
    area.removeFromLeft(std::min(area.getWidth(), 5));
    editor.setBounds(area);
}
