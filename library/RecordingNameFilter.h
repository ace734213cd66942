// The input filter of every editor in which a recording's name is typed. A
// name becomes the name of an exported file or folder, so the characters of
// file-name and path syntax are dropped, and the editor holds at most 19
// characters. Stateless: each user owns one and lends it to its editor.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class RecordingNameFilter : public juce::TextEditor::InputFilter
{
public:
    static constexpr int maxLength = 19;

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
};
