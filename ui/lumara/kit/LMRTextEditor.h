// A captioned single-line field of the video console's network and NDI
// settings, bound to value: every edit is committed at once, Return and
// Escape give the focus away (Escape and a focus loss show value again), and
// a value set from outside replaces the text without being sent back. An
// optional restriction limits length and characters. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>

class LMRTextEditor final : public juce::Component, private juce::TextEditor::Listener
{
public:
    // restriction: the most characters and the characters allowed.
    LMRTextEditor(const juce::String& caption, const juce::String& placeholder = {},
                  std::optional<std::pair<int, juce::String>> restriction = std::nullopt, int captionWidth = 0);
    ~LMRTextEditor() override;

    Property_Base<juce::String> value;

    void resized() override;
    void focusLost(FocusChangeType) override;
    void enablementChanged() override;

    juce::TextEditor& getEditor() { return editor; }
    juce::Label& getCaption() { return caption; }

private:
    void OnValueChanged(const juce::String& v);
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;

    juce::Label caption;
    juce::TextEditor editor;
    const int captionWidth;
    sigslot::scoped_connection valueConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LMRTextEditor)
};
