/*
 * Holds WrappedTextLabel to the drawing and the text height of a read-only, word-wrapping
 * juce::TextEditor. Both get the same font, justification, text and bounds, are rendered to images
 * and compared pixel by pixel with no tolerance. The editor is the reference, so the expected
 * values come from JUCE at run time and not from stored pictures. Backgrounds are transparent,
 * which lets a count of non-transparent pixels prove that a case drew something. A second test
 * takes one editor and one label through a row of widths and compares their heights alone.
 */
#include "ui/common/WrappedTextLabel.h"

#include "tests/ui/common/WidgetTestSupport.h"
#include "ui/common/AppFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using widget_tests::snapshot;

// The editor a caption used to be: read-only, multi-line with word wrap,
// caret hidden, every colour but the text's transparent.
std::unique_ptr<juce::TextEditor> captionEditor(const juce::Font& font, juce::Justification justification)
{
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setReadOnly(true);
    editor->setMultiLine(true, true);
    // Font and text colour are set here, before the callers' setText, because an editor applies
    // them to text added afterwards and not to text it already holds.
    editor->setFont(font);
    editor->setJustification(justification);
    editor->setCaretVisible(false);
    for (const int id : { int(juce::TextEditor::backgroundColourId), int(juce::TextEditor::highlightColourId),
                          int(juce::TextEditor::outlineColourId), int(juce::TextEditor::focusedOutlineColourId),
                          int(juce::TextEditor::shadowColourId), int(juce::CaretComponent::caretColourId) })
        editor->setColour(id, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::textColourId, juce::Colours::white);
    return editor;
}

struct Case
{
    std::string name;
    juce::String text;
    int width, height;
    juce::Justification justification;
    float fontHeight;
    bool bold;
};

// Pixels that differ between two snapshots of one size.
int differingPixels(const juce::Image& a, const juce::Image& b)
{
    // Walks a's size, so b must have the same one. Whole colours are compared, alpha included: one
    // step in one channel already counts as a difference.
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}

// Counts pixels that are not fully transparent. This measures drawn text just because neither the
// label nor the reference editor fills its background.
int inkedPixels(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
    return count;
}

// Stands before the table because objects of one file are initialised in the order they are
// written, and the table's entries copy it.
const juce::Justification centredLeft = juce::Justification::centredLeft;

// Some texts appear in more than one box: the other-devices caption is 239 wide to stay on one row
// and 90 wide to wrap. The bytes outside ASCII go through fromUTF8, as juce::String's plain char
// constructor expects ASCII.
const std::vector<Case> cases = {
    { "wizard message, two lines",
      "Please disconnect all Kelm devices from your computer and remove from any charge case.", 300, 56, centredLeft,
      13.0f, false },
    { "wizard message, one line", "Factory Reset complete.", 300, 56, centredLeft, 13.0f, false },
    { "wizard confirmation with its line break", "Are you sure you wish to proceed?\nThis cannot be undone.", 300, 56,
      centredLeft, 13.0f, false },
    { "a carriage return and line feed, a trailing break", "First line\r\nSecond line\n", 300, 70, centredLeft, 13.0f,
      false },
    { "blanks at the start, between and at a wrap", "   three   spaced     words and a few more to wrap them", 120, 90,
      centredLeft, 13.0f, false },
    { "a word wider than the line is cut", "Supercalifragilisticexpialidocious and more", 90, 90, centredLeft, 13.0f,
      false },
    { "a word cut after other words", "a b Supercalifragilisticexpialidocious", 90, 90, centredLeft, 13.0f, false },
    { "text without blanks in a narrow box",
      juce::String::fromUTF8("\xe8\xaf\xb7\xe6\x96\xad\xe5\xbc\x80\xe6\x89\x80"
                             "\xe6\x9c\x89\xe8\xae\xbe\xe5\xa4\x87\xe7\x9a\x84"
                             "\xe8\xbf\x9e\xe6\x8e\xa5"),
      60, 90, centredLeft, 14.0f, false },
    { "other-devices caption, whole row", "other devices connected", 239, 80, centredLeft, 14.0f, false },
    { "other-devices caption, wrapped", "other devices connected", 90, 80, centredLeft, 14.0f, false },
    { "lines that fill the box", "one two three four five six", 60, 48, centredLeft, 13.0f, false },
    { "centred", "a caption centred on its lines, wrapped once at least", 150, 60, juce::Justification::centred, 13.0f,
      true },
    { "right and at the top", "a caption at the right, wrapped once at least", 150, 60, juce::Justification::topRight,
      13.0f, false },
    { "at the bottom", "bottom", 150, 60, juce::Justification::bottomLeft, 13.0f, false },
    { "empty", "", 150, 60, centredLeft, 13.0f, false },
};

TEST(WrappedTextLabel, DrawsItsTextPixelForPixelAsAReadOnlyWrappingEditor)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto font = getAppFont(c.bold ? 1 : 0, 1.0f).withHeight(c.fontHeight);
        auto editor = captionEditor(font, c.justification);
        editor->setBounds(0, 0, c.width, c.height);
        editor->setText(c.text, false);

        WrappedTextLabel label;
        label.setFont(font);
        label.setJustificationType(c.justification);
        label.setColour(juce::Label::textColourId, juce::Colours::white);
        label.setText(c.text, juce::dontSendNotification);
        label.setBounds(0, 0, c.width, c.height);

        const auto expected = snapshot(*editor);
        const auto drawn = snapshot(label);
        EXPECT_EQ(differingPixels(expected, drawn), 0);
        // Two blank images would be equal as well, so a text with visible characters must leave
        // ink. For the empty text both sides are false.
        EXPECT_EQ(inkedPixels(drawn) > 0, c.text.trim().isNotEmpty()) << "the case draws something to compare";
        EXPECT_EQ(label.getTextHeight(), editor->getTextHeight());
    }
}

// The other-devices row sizes its caption from the text's height at the
// row's height first, where a long text can overflow: the height is then
// the editor's beside its scroll bar.
TEST(WrappedTextLabel, ItsTextHeightFollowsItsSizeAsTheEditorsDoes)
{
    const auto font = getAppFont(0, 14.0f);
    auto editor = captionEditor(font, centredLeft);
    WrappedTextLabel label;
    label.setFont(font);
    label.setJustificationType(centredLeft);
    editor->setText("other devices connected", false);
    label.setText("other devices connected", juce::dontSendNotification);
    std::vector<int> heights;
    // The same two objects are resized for each width, so a height kept from the previous width
    // would show up as a mismatch.
    for (const int width : { 239, 120, 60, 48, 28, 20, 12, 4 })
    {
        editor->setBounds(72, 0, width, 80);
        label.setBounds(72, 0, width, 80);
        EXPECT_EQ(label.getTextHeight(), editor->getTextHeight()) << width;
        heights.push_back(label.getTextHeight());
    }
    // These two checks guard the list of widths: index 2 is the width 60 and index 4 the width 28.
    // Without a wrapped and an overflowing case, the comparisons above would prove little.
    EXPECT_LT(heights.front(), heights[2]) << "narrower, more lines";
    EXPECT_GT(heights[4], 80 - 2) << "a case taller than its box";
}

} // namespace
