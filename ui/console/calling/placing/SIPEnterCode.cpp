/*
 * Collects a short code in an editable label and turns it into a call command for the console.
 * Text arrives from the open editor on Return or from the label on Done; both routes store it in
 * enteredCode and meet in MakeCallCommand, which writes the command and resets the navigation.
 * Done is kept enabled or disabled by both editor and label changes. The label makes a new editor
 * for each edit, so filter, colours and listener are attached again whenever one is shown.
 */
#include "ui/console/calling/placing/SIPEnterCode.h"

#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/placing/SIPCallCommand.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

namespace {
// The filter stops typing and pasting beyond this length and outside these characters. Shorter
// codes pass, and lower case is accepted because it is raised when sent.
constexpr int codeLength = 6;
const char* const codeCharacters = "0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM";
} // namespace

void styleCallEditor(juce::TextEditor& editor)
{
    editor.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    editor.setColour(juce::TextEditor::backgroundColourId, GetUIColour(2));
    editor.setColour(juce::TextEditor::highlightColourId, GetUIColour(108));
    editor.setColour(juce::TextEditor::textColourId, GetUIColour(64));
    editor.setColour(juce::TextEditor::highlightedTextColourId, GetUIColour(64));
    editor.setColour(juce::TextEditor::outlineColourId, GetUIColour(2));
    editor.setJustification(juce::Justification::centred);
    editor.setMultiLine(false);
}

SIPEnterCode::SIPEnterCode(MxSyncTypes::SIPCalling& c, Property_Base<SIPUtils::SIPNavigation>& nav,
                           Property_Base<int>& selection)
    : codeFilter(std::make_unique<juce::TextEditor::LengthAndCharacterRestriction>(codeLength, codeCharacters)),
      calling(c),
      navigation(nav),
      selectedCallSlot(selection)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A single click opens the editor, and losing focus keeps the typed text, so the label holds
    // the code when Done reads it.
    codeLabel.setEditable(true, false, false);
    codeLabel.setColour(juce::Label::textColourId, GetUIColour(64));
    codeLabel.setColour(juce::Label::textWhenEditingColourId, GetUIColour(64));
    codeLabel.setColour(juce::Label::backgroundColourId, GetUIColour(2));
    codeLabel.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    codeLabel.setJustificationType(juce::Justification::centred);
    codeLabel.addListener(this);
    addAndMakeVisible(codeLabel);
    doneButton = std::make_unique<BasicMxButton>("Done", GetUIColour(260), GetUIColour(261));
    doneButton->addListener(this);
    addAndMakeVisible(*doneButton);
    // The label starts empty, so Done starts disabled.
    EnableDone({});
}

SIPEnterCode::~SIPEnterCode()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The open editor has to go before the members do: it borrows codeFilter, which is declared
    // after codeLabel and therefore destroyed first. Passing true discards the text, so no change
    // is reported during destruction.
    if (auto* editor = codeLabel.getCurrentTextEditor())
        editor->removeListener(this);
    codeLabel.hideEditor(true);
    codeLabel.removeListener(this);
    doneButton->removeListener(this);
}

void SIPEnterCode::EnableDone(const juce::String& code)
{
    doneButton->setEnabled(code.isNotEmpty());
    doneButton->setAlpha(code.isNotEmpty() ? 1.0f : 0.4f);
}

void SIPEnterCode::visibilityChanged()
{
    // Visibility can change while a parent is still hidden; the editor opens once the page is
    // really on screen, ready for typing.
    if (isShowing())
        codeLabel.showEditor();
}

void SIPEnterCode::labelTextChanged(juce::Label*)
{
    EnableDone(codeLabel.getText());
}

void SIPEnterCode::editorShown(juce::Label*, juce::TextEditor& editor)
{
    // False leaves ownership with codeFilter; otherwise the first editor to close would delete the
    // filter the next one needs.
    editor.setInputFilter(codeFilter.get(), false);
    styleCallEditor(editor);
    // The label reports a change when editing ends; listening to the editor lets Done follow every
    // keystroke.
    editor.addListener(this);
}

void SIPEnterCode::editorHidden(juce::Label*, juce::TextEditor& editor)
{
    editor.removeListener(this);
}

void SIPEnterCode::textEditorTextChanged(juce::TextEditor& editor)
{
    EnableDone(editor.getText());
}

void SIPEnterCode::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    // Read from the editor, because the label may not have taken over the text yet.
    enteredCode = editor.getText();
    MakeCallCommand();
}

void SIPEnterCode::buttonClicked(juce::Button* button)
{
    if (button != doneButton.get())
        return;
    enteredCode = codeLabel.getText();
    MakeCallCommand();
}

void SIPEnterCode::MakeCallCommand()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // "kelm:" alone would ask the console to call nobody.
    if (enteredCode.isEmpty())
        return;
    // The slot is read at the moment of the call, so a later selection does not affect it.
    // "ab12cd" is sent as "AB12CD".
    const auto command = SIPUtils::codeCallCommand(enteredCode.toUpperCase(), selectedCallSlot.get());
    // Cleared so that a second call of this method without new input sends nothing.
    enteredCode.clear();
    calling.sipOutgoingCallDetails.Set(command);
    ResetSIPNavigation(navigation);
}

void SIPEnterCode::paint(juce::Graphics& g)
{
    g.fillAll(GetUIColour(0));
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    g.drawText("Enter unique code", titleArea, juce::Justification::centred, true);
    g.setColour(GetUIColour(121));
    g.drawRoundedRectangle(codeLabel.getBounds().expanded(6).toFloat(), 6.0f, 2.0f);
}

void SIPEnterCode::resized()
{
    // At a height of 400 the title spans 155 to 185, the field 200 to 250, and Done starts at 307,
    // centred in the space below the field.
    const int w = getWidth(), h = getHeight();
    const int middle = h / 2;
    titleArea = { 0, middle - 15 - 30, w, 30 };
    codeLabel.setBounds((w - 200) / 2, middle, 200, 50);
    const int below = codeLabel.getBottom();
    doneButton->setBounds((w - 100) / 2, below + (h - below - 35) / 2, 100, 35);
}
