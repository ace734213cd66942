/*
 * Walks one table of widget colours and sets each on the given look and feel. A row holds either a
 * colour of its own or a number into the program's palette, which is looked up while the table is
 * walked.
 */
#include "ui/common/ColourScheme.h"

#include "ui/common/UIColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iterator>

namespace {

// The sign of paletteNumber decides which of the two values counts; the other is ignored, and rows
// from the palette leave argb at 0.
struct SchemeEntry
{
    int colourId;
    juce::uint32 argb; // used when paletteNumber < 0
    int paletteNumber; // a GetUIColour number, or -1
};

constexpr int fixed = -1;

// In the order they are written.
const SchemeEntry scheme[] = {
    { juce::Label::backgroundColourId, 0x00000000, fixed },
    { juce::Label::textColourId, 0, 41 },
    { juce::Label::outlineColourId, 0x00000000, fixed },
    { juce::Label::backgroundWhenEditingColourId, 0x00000000, fixed },
    { juce::Label::textWhenEditingColourId, 0, 41 },
    { juce::Label::outlineWhenEditingColourId, 0x00000000, fixed },
    { juce::ComboBox::textColourId, 0, 41 },
    { juce::ComboBox::backgroundColourId, 0x55000000, fixed },
    { juce::ComboBox::arrowColourId, 0xffdddddd, fixed },
    { juce::ComboBox::outlineColourId, 0, 41 },
    { juce::PopupMenu::backgroundColourId, 0, 45 },
    { juce::PopupMenu::textColourId, 0, 41 },
    { juce::PopupMenu::highlightedTextColourId, 0xffffffff, fixed },
    { juce::PopupMenu::highlightedBackgroundColourId, 0, 47 },
    { juce::PopupMenu::headerTextColourId, 0xff000000, fixed },
    { juce::AlertWindow::backgroundColourId, 0, 29 },
    { juce::AlertWindow::textColourId, 0, 41 },
    { juce::AlertWindow::outlineColourId, 0, 29 },
    { juce::TextButton::buttonColourId, 0, 38 },
    { juce::TextButton::buttonOnColourId, 0, 38 },
    { juce::TextButton::textColourOnId, 0xffffffff, fixed },
    { juce::TextButton::textColourOffId, 0xffffffff, fixed },
    { juce::ProgressBar::backgroundColourId, 0xff000000, fixed },
    { juce::ProgressBar::foregroundColourId, 0xffffffff, fixed },
    { juce::DrawableButton::backgroundColourId, 0x00000000, fixed },
    { juce::DrawableButton::backgroundOnColourId, 0x00000000, fixed },
    { juce::TextEditor::outlineColourId, 0x00000000, fixed },
    { juce::TextEditor::focusedOutlineColourId, 0x00000000, fixed },
};

// Stops the build when a row is added or lost without this count, which the header also states,
// being changed.
static_assert(std::size(scheme) == 28);

} // namespace

void ApplyColourScheme(juce::LookAndFeel& lookAndFeel)
{
    for (const auto& entry : scheme)
    {
        // The row with 41 takes GetUIColour(41), whatever its argb; the combo box background is
        // fixed and takes 0x55000000, black at a third of full alpha (85 of 255). The number is
        // cast only once it is known not to be negative.
        const auto colour = entry.paletteNumber < 0 ? juce::Colour(entry.argb)
                                                    : GetUIColour(static_cast<unsigned int>(entry.paletteNumber));
        lookAndFeel.setColour(entry.colourId, colour);
    }
}
