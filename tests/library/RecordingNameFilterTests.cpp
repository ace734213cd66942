/*
 * Inserts text into a juce::TextEditor through RecordingNameFilter and checks what is left in the
 * editor. The filter first drops forbidden characters, then cuts the rest to the room left under
 * 19 characters, counting selected text as free.
 */
#include "library/RecordingNameFilter.h"

#include <gtest/gtest.h>

namespace {

// The expected texts hold non-ASCII characters, which juce::String's plain constructor for char
// pointers does not decode.
juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}

TEST(RecordingNameFilter, TypedAndPastedText)
{
    struct Case
    {
        const char* what;
        const char* present;
        juce::Range<int> selection; // empty: the caret at the end
        const char* input;
        const char* result;
    };
    // The room is 19 less what stays. With 5 of 19 selected, 14 stay and "12345" fits. With 17
    // present, "/.1/2/3" becomes "123" and then "12"; cutting first would have kept only "/." and
    // inserted nothing. The 17 umlauts take 34 bytes but still leave room for two more characters.
    const Case cases[] = {
        { "path and name syntax dropped", "", {}, "a/b:c.d", "abcd" },
        { "every forbidden character", "", {}, ".\"#@,;:<>*^|?\\/", "" },
        { "letters, digits, blanks and the rest kept", "", {}, "Take 2 (final)-\u00FC_!", "Take 2 (final)-\u00FC_!" },
        { "30 pasted, 19 kept", "", {}, "abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrs" },
        { "full: nothing more", "abcdefghijklmnopqrs", {}, "x", "abcdefghijklmnopqrs" },
        { "5 of 19 selected: at most 5 in their place",
          "abcdefghijklmnopqrs",
          { 0, 5 },
          "123456789",
          "12345fghijklmnopqrs" },
        { "the forbidden ones go before the cut", "abcdefghijklmnopq", {}, "/.1/2/3", "abcdefghijklmnopq12" },
        { "characters, not bytes",
          "\u00E4\u00F6\u00FC\u00E4\u00F6\u00FC\u00E4\u00F6\u00FC\u00E4\u00F6\u00FC\u00E4\u00F6\u00FC\u00E4\u00F6",
          {},
          "\u00DF\u00DF\u00DF",
          "\u00E4\u00F6\u00FC\u00E4\u00F6\u00FC\u00E4\u00F6\u00FC\u00E4\u00F6\u00FC\u00E4\u00F6\u00FC\u00E4\u00F6\u00DF\u00DF" },
    };
    for (const auto& c : cases)
    {
        RecordingNameFilter filter;
        juce::TextEditor editor;
        // The false leaves ownership with the test; the filter is declared first and so outlives
        // the editor.
        editor.setInputFilter(&filter, false);
        editor.setText(utf8(c.present), false);
        if (c.selection.isEmpty())
            editor.moveCaretToEnd();
        else
            editor.setHighlightedRegion(c.selection);
        editor.insertTextAtCaret(utf8(c.input));
        EXPECT_EQ(editor.getText(), utf8(c.result)) << c.what;
    }
}

TEST(RecordingNameFilter, OnlyForbiddenCharactersInsertNothing)
{
    RecordingNameFilter filter;
    juce::TextEditor editor;
    EXPECT_EQ(filter.filterNewText(editor, "..//::"), juce::String());
    editor.setText("abcdefghijklmnopqrstuvwxyz", false); // longer than a typed name can be
    // 26 characters are already over the limit, so the room works out at -7 and has to count as
    // none.
    EXPECT_EQ(filter.filterNewText(editor, "x"), juce::String());
}

} // namespace
