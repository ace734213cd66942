/*
 * Pins the colour scheme as a table of JUCE colour ids and ARGB values and checks look-and-feels
 * against it. The program's own look-and-feel must hold the table straight after construction,
 * while a plain LookAndFeel_V4 receives it through ApplyColourScheme. Dumps of the specified ids,
 * taken before and after, show what else a call changed.
 */
#include "ui/common/ColourScheme.h"

#include "ui/common/OrvaneLookAndFeel.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The scheme, id by id.
const std::pair<int, juce::uint32> scheme[] = {
    { juce::Label::backgroundColourId, 0x00000000 },
    { juce::Label::textColourId, 0xffffffff },
    { juce::Label::outlineColourId, 0x00000000 },
    { juce::Label::backgroundWhenEditingColourId, 0x00000000 },
    { juce::Label::textWhenEditingColourId, 0xffffffff },
    { juce::Label::outlineWhenEditingColourId, 0x00000000 },
    { juce::ComboBox::textColourId, 0xffffffff },
    { juce::ComboBox::backgroundColourId, 0x55000000 },
    { juce::ComboBox::arrowColourId, 0xffdddddd },
    { juce::ComboBox::outlineColourId, 0xffffffff },
    { juce::PopupMenu::backgroundColourId, 0xff424242 },
    { juce::PopupMenu::textColourId, 0xffffffff },
    { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xff5296db },
    { juce::PopupMenu::headerTextColourId, 0xff000000 },
    { juce::AlertWindow::backgroundColourId, 0xff000000 },
    { juce::AlertWindow::textColourId, 0xffffffff },
    { juce::AlertWindow::outlineColourId, 0xff000000 },
    { juce::TextButton::buttonColourId, 0xff787c7c },
    { juce::TextButton::buttonOnColourId, 0xff787c7c },
    { juce::TextButton::textColourOnId, 0xffffffff },
    { juce::TextButton::textColourOffId, 0xffffffff },
    { juce::ProgressBar::backgroundColourId, 0xff000000 },
    { juce::ProgressBar::foregroundColourId, 0xffffffff },
    { juce::DrawableButton::backgroundColourId, 0x00000000 },
    { juce::DrawableButton::backgroundOnColourId, 0x00000000 },
    { juce::TextEditor::outlineColourId, 0x00000000 },
    { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
};

// Every id JUCE's widgets use lies in this range.
std::map<int, juce::uint32> everyColour(const juce::LookAndFeel& lookAndFeel)
{
    std::map<int, juce::uint32> colours;
    // The upper bound is exclusive, so 65536 ids are probed. The check for a specified id comes
    // first because JUCE's findColour asserts and returns black for an id with no value, which
    // would put false entries in the map.
    for (int id = 0x1000000; id < 0x1010000; ++id)
        if (lookAndFeel.isColourSpecified(id))
            colours[id] = lookAndFeel.findColour(id).getARGB();
    return colours;
}

TEST(ColourScheme, TheProgramsLookAndFeelStartsWithTheScheme)
{
    const OrvaneLookAndFeel lookAndFeel;
    // Fixes the table's length, so a row dropped by accident fails here instead of quietly
    // shortening the loop below.
    EXPECT_EQ(std::size(scheme), 28u);
    for (const auto& [id, argb] : scheme)
    {
        EXPECT_TRUE(lookAndFeel.isColourSpecified(id)) << std::hex << id;
        EXPECT_EQ(lookAndFeel.findColour(id).getARGB(), argb) << std::hex << id;
    }
}

TEST(ColourScheme, ApplyingTwiceReplacesValuesAndTouchesNothingElse)
{
    juce::LookAndFeel_V4 lookAndFeel;
    const auto before = everyColour(lookAndFeel);
    // Exclusive or flips red, green and blue and keeps alpha, so each id starts from a value
    // unlike its own: 0xff424242 becomes 0xffbdbdbd.
    for (const auto& [id, argb] : scheme)
        lookAndFeel.setColour(id, juce::Colour(argb ^ 0x00ffffffu)); // other values the scheme must replace
    ApplyColourScheme(lookAndFeel);
    const auto once = everyColour(lookAndFeel);
    ApplyColourScheme(lookAndFeel);
    const auto twice = everyColour(lookAndFeel);

    EXPECT_EQ(once, twice);
    for (const auto& [id, argb] : scheme)
        EXPECT_EQ(twice.at(id), argb) << std::hex << id;
    // Ids outside the scheme keep the dark scheme's values; none is added.
    auto expected = before;
    for (const auto& [id, argb] : scheme)
        expected[id] = argb;
    // Map equality compares keys as well as values, so an id that was lost or newly specified
    // fails just as a wrong colour does.
    EXPECT_EQ(twice, expected);
}

TEST(ColourScheme, PagesMaySetColoursAfterwards)
{
    OrvaneLookAndFeel lookAndFeel;
    lookAndFeel.setColour(juce::TextButton::buttonColourId, juce::Colours::red);
    EXPECT_EQ(lookAndFeel.findColour(juce::TextButton::buttonColourId), juce::Colours::red);
    // A later call wins over the page's red, so a page's own colours last only if they are set
    // after the scheme is applied.
    ApplyColourScheme(lookAndFeel);
    EXPECT_EQ(lookAndFeel.findColour(juce::TextButton::buttonColourId).getARGB(), 0xff787c7cu);
}

} // namespace
