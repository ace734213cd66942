// A name shown as a label that turns into an editor to rename it: Return or
// leaving the field commits (an empty text commits fallbackName), Escape
// drops the edit. Edit mode 0: a click starts editing; mode 1: only the owner
// does, by setting editing, and the whole text is then selected. The full
// name is the tooltip when tooltipWhenTruncated is set and it does not fit.
// The label, the field and the tooltip show the name on one line as plain
// text (shownDeviceText); a field left as shown keeps the name. The field is
// made when first needed (editing, or an owner asking for it): a text editor
// is costly to build and keeps Desktop's mouse poll running while it exists,
// and lists show thousands of names. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class FillComponent;

class NameEditor final : public juce::Component, public juce::TooltipClient, private juce::TextEditor::Listener
{
public:
    NameEditor(juce::Justification justification, int editMode, const juce::Font& font, float pointHeight);
    ~NameEditor() override;

    Property_Base<bool> editing { false };
    Property_Base<bool> tooltipWhenTruncated { false };
    Property_Base<juce::String> name;
    Property_Base<juce::String> fallbackName;

    // A rule along the bottom edge, transparent until an owner colours it.
    std::unique_ptr<FillComponent> underline;

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    juce::String getTooltip() override;

    juce::Label& getLabel() { return label; }
    // The field, made now if it is not yet.
    juce::TextEditor& getEditor();
    // The field, or null while it has not been made.
    juce::TextEditor* existingEditor() { return editor.get(); }

private:
    void OnEditingChanged(bool now);
    void OnNameChanged(const juce::String& now);
    void Commit();
    void Cancel();
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;

    juce::Label label;
    std::unique_ptr<juce::TextEditor> editor;
    const juce::Font font;
    const juce::Justification justification;
    const int editMode;
    sigslot::scoped_connection editingConnection, nameConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NameEditor)
};
