// The calling dialog's call by code: the user types another console's code
// (up to six letters and digits) and Return or Done calls it on the chosen
// slot; the dialog then returns to its home page. Nothing is sent for an
// empty code. Message thread only.
#pragma once

#include "common/Property.h"
#include "records/ShellViewTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BasicMxButton;
namespace MxSyncTypes {
struct SIPCalling;
}

// The editor look both call pages give their fields.
void styleCallEditor(juce::TextEditor& editor);

class SIPEnterCode : public juce::Component,
                     public juce::Button::Listener,
                     public juce::Label::Listener,
                     public juce::TextEditor::Listener
{
public:
    SIPEnterCode(MxSyncTypes::SIPCalling& calling, Property_Base<SIPUtils::SIPNavigation>& navigation,
                 Property_Base<int>& selectedCallSlot);
    ~SIPEnterCode() override;

    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void labelTextChanged(juce::Label* label) override;
    void editorShown(juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden(juce::Label* label, juce::TextEditor& editor) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    // Sends the code in enteredCode, upper-cased, and goes home.
    void MakeCallCommand();

    juce::Label codeLabel;
    std::unique_ptr<juce::TextEditor::LengthAndCharacterRestriction> codeFilter;
    std::unique_ptr<BasicMxButton> doneButton;
    juce::String enteredCode;
    juce::Rectangle<int> titleArea;

private:
    void EnableDone(const juce::String& code);

    MxSyncTypes::SIPCalling& calling;
    Property_Base<SIPUtils::SIPNavigation>& navigation;
    Property_Base<int>& selectedCallSlot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPEnterCode)
};
