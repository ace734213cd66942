// The password entry of the Wi-Fi join prompt: a text field with a "Show"
// toggle between dots and clear text, reporting the Return key. The page
// reads and clears the text; nothing here keeps or logs it. Message thread
// only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PasswordWidget final : public juce::Component, private juce::TextEditor::Listener
{
public:
    PasswordWidget();
    ~PasswordWidget() override;

    Property_Base<bool> showPassword { false }; // the text shown in clear
    sigslot::signal_st<> returnPressed;

    juce::TextEditor& getEditor() { return editor; }
    juce::TextButton& getShowButton() { return showButton; }

    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void OnShowPasswordChanged(bool shown);

    juce::TextEditor editor;
    juce::TextButton showButton { "Show" };
    sigslot::scoped_connection showConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PasswordWidget)
};
