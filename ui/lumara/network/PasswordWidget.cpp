/*
 * Wires a text editor and a toggle button around one bool property, showPassword. A click flips
 * the property, its changed signal runs OnShowPasswordChanged, and that sets the button's colour
 * and the editor's mask, so setting the property from outside has the same effect as a click. The
 * Return key leaves through the returnPressed signal, without the text.
 */
#include "ui/lumara/network/PasswordWidget.h"

#include "ui/common/AppFont.h"

namespace {
constexpr juce::juce_wchar hiddenCharacter = 0x25CF; // black circle
constexpr juce::uint32 hiddenShowColour = 0xFF000000, shownShowColour = 0xFF308FFF;
} // namespace

PasswordWidget::PasswordWidget()
{
    editor.setJustification(juce::Justification::centredLeft);
    editor.setFont(getAppFont(0, 1.0f).withPointHeight(17.0f));
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000));
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0x00000000));
    editor.setColour(juce::TextEditor::textColourId, juce::Colour(0xFF000000));
    editor.setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xFF000000));
    editor.addListener(this);
    addAndMakeVisible(editor);

    showButton.getProperties().set("fontSizeKey", 17.0);
    showButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));
    showButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0x00000000));
    showButton.onClick = [this] { showPassword.set(!showPassword.get()); };
    addAndMakeVisible(showButton);

    showConnection = showPassword.changed.connect([this](bool shown) { OnShowPasswordChanged(shown); });
    // The signal covers later changes only. Without this first call the editor would start
    // unmasked, since a JUCE editor has no password character by default.
    OnShowPasswordChanged(showPassword.get());
}

PasswordWidget::~PasswordWidget()
{
    editor.removeListener(this);
}

void PasswordWidget::OnShowPasswordChanged(bool shown)
{
    const juce::Colour text(shown ? shownShowColour : hiddenShowColour);
    showButton.setColour(juce::TextButton::textColourOffId, text);
    showButton.setColour(juce::TextButton::textColourOnId, text);
    // To JUCE the character 0 means no mask, so the text is drawn in clear.
    const juce::juce_wchar character = shown ? 0 : hiddenCharacter;
    if (editor.getPasswordCharacter() != character)
    {
        editor.setPasswordCharacter(character);
        editor.applyFontToAllText(editor.getFont());
    }
}

void PasswordWidget::visibilityChanged()
{
    // JUCE can give keyboard focus only to a component that is on screen, its parents included.
    if (isShowing())
        editor.grabKeyboardFocus();
}

void PasswordWidget::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
}

void PasswordWidget::resized()
{
    // At a width of 300 the button takes the right 58 px and the editor 242; at 40 the button
    // takes everything and the editor's width is 0, not negative.
    const int w = getWidth(), h = getHeight(), s = juce::jmin(w, 58);
    showButton.setBounds(w - s, 0, s, h);
    editor.setBounds(0, 3, juce::jmax(w - s, 0), juce::jmax(h - 6, 0));
}

void PasswordWidget::textEditorReturnKeyPressed(juce::TextEditor&)
{
    returnPressed();
}
