/*
 * Checks the names file at three levels: the exact text that formatRecordingNames produces, what
 * parseRecordingNames accepts or refuses, and how readRecordingNamesFile sorts a path into
 * missing, read or unreadable. Parsing is all or nothing: one bad value leaves the result empty,
 * and the caller can then keep the file aside instead of using part of it.
 */
#include "library/RecordingNamesFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Picked to strain the format: keys given out of order, a name with quotes and a non-ASCII
// character, a negative colour, a colour whose key has no name, and exported marks in an order
// that is not sorted.
RecordingNames sample()
{
    RecordingNames n;
    n.names = { { "REC00002 : k", "Interview" }, { "REC00001 : k", "Intro \xe2\x80\xaf \"quoted\"" } };
    n.colours = { { "REC00001 : k", 3 }, { "Z", -1 } };
    n.exported = { "REC00002 : k", "REC00001 : k" };
    return n;
}

} // namespace

TEST(RecordingNamesFile, TheDocumentIsCerealsLayoutWithKeysInByteOrder)
{
    const auto n = sample();
    // The raw string is interrupted because escapes such as \xe2 are not processed inside one. In
    // the document the three bytes stand as they are, while quotes are escaped. The tables come
    // out sorted by key; the exported marks keep their own order.
    EXPECT_EQ(formatRecordingNames(n.names, n.colours, n.exported), R"({
    "table": [
        {
            "key": "REC00001 : k",
            "value": "Intro )"
                                                                    "\xe2\x80\xaf"
                                                                    R"( \"quoted\""
        },
        {
            "key": "REC00002 : k",
            "value": "Interview"
        }
    ],
    "colours": [
        {
            "key": "REC00001 : k",
            "value": 3
        },
        {
            "key": "Z",
            "value": -1
        }
    ],
    "exported": [
        "REC00002 : k",
        "REC00001 : k"
    ]
})");
    // An empty table stays on one line as [], without a line break inside.
    EXPECT_EQ(formatRecordingNames({}, {}, {}), "{\n    \"table\": [],\n    \"colours\": [],\n    \"exported\": []\n}");
}

TEST(RecordingNamesFile, WhatIsWrittenReadsBack)
{
    const auto n = sample();
    RecordingNames read;
    ASSERT_TRUE(parseRecordingNames(formatRecordingNames(n.names, n.colours, n.exported), read));
    EXPECT_EQ(read, n);
}

TEST(RecordingNamesFile, MembersAreFoundByNameAndTheFirstOfEqualKeysCounts)
{
    RecordingNames read;
    // The order of members does not matter and the unknown "extra" is passed over. Of two entries
    // for "a" the first wins, so the colour is 2 and not 5, whereas the exported list keeps its
    // repeated "b".
    ASSERT_TRUE(parseRecordingNames(R"({"exported": ["b", "a", "b"],
        "colours": [{"value": 2, "key": "a"}, {"key": "a", "value": 5}],
        "table": [{"key": "a", "value": "first", "extra": 1}, {"key": "a", "value": "second"}]})",
                                    read));
    EXPECT_EQ(read.names, (std::map<std::string, std::string> { { "a", "first" } }));
    EXPECT_EQ(read.colours, (std::map<std::string, int> { { "a", 2 } }));
    EXPECT_EQ(read.exported, (std::list<std::string> { "b", "a", "b" }));
}

TEST(RecordingNamesFile, ABadValueAnywhereReadsAsNothing)
{
    const std::string good =
        R"({"table": [{"key": "a", "value": "n"}], "colours": [{"key": "a", "value": 3}], "exported": ["a"]})";
    struct Case
    {
        const char* what;
        std::string text;
    };
    // Nesting this deep could exhaust the stack of a parser that calls itself for each bracket; it
    // has to come back as a plain refusal.
    std::string deep(100000, '[');
    const Case cases[] = {
        { "a colour as text", R"({"table": [], "colours": [{"key": "a", "value": "3"}], "exported": []})" },
        { "a colour not whole", R"({"table": [], "colours": [{"key": "a", "value": 3.5}], "exported": []})" },
        { "a colour beyond 32 bits",
          R"({"table": [], "colours": [{"key": "a", "value": 4294967296}], "exported": []})" },
        { "no exported", R"({"table": [{"key": "a", "value": "n"}], "colours": []})" },
        { "no table", R"({"colours": [], "exported": []})" },
        { "a key as number", R"({"table": [{"key": 1, "value": "n"}], "colours": [], "exported": []})" },
        { "an entry without value", R"({"table": [{"key": "a"}], "colours": [], "exported": []})" },
        { "a table as object", R"({"table": {}, "colours": [], "exported": []})" },
        { "an exported number", R"({"table": [], "colours": [], "exported": [1]})" },
        { "a root array", R"([1, 2])" },
        { "text after the root", good + " {}" },
        { "cut short", good.substr(0, good.size() - 2) },
        { "empty", "" },
        { "invalid UTF-8", R"({"table": [{"key": "a", "value": ")"
                           "\xc3\x28"
                           R"("}], "colours": [], "exported": []})" },
        { "a lone surrogate", R"({"table": [{"key": "a", "value": "\udc00"}], "colours": [], "exported": []})" },
        { "10^5 nested brackets", R"({"table": )" + deep },
    };
    RecordingNames read;
    // The well-formed text must parse first; otherwise the refusals below could have some cause
    // common to all the cases.
    ASSERT_TRUE(parseRecordingNames(good, read));
    for (const auto& c : cases)
    {
        // Filled before each call, so a refusal that merely left the result alone would be caught
        // as well.
        read.names = { { "left", "over" } };
        EXPECT_FALSE(parseRecordingNames(c.text, read)) << c.what;
        EXPECT_EQ(read, RecordingNames()) << c.what;
    }
}

TEST(RecordingNamesFile, AFileIsMissingReadOrUnreadable)
{
    testing_support::TempFolder temp;
    const juce::File file(temp.file("names.settings"));
    RecordingNames read;
    EXPECT_EQ(readRecordingNamesFile(file, read), NamesFileRead::missing);

    ASSERT_TRUE(file.replaceWithText(R"({"table": [], "colours": [{"key": "k", "value": 7}], "exported": []})"));
    EXPECT_EQ(readRecordingNamesFile(file, read), NamesFileRead::read);
    EXPECT_EQ(read.colours.at("k"), 7);

    // 64 MiB (a sparse file) is refused by its size before it is read.
    std::filesystem::resize_file(file.getFullPathName().toStdString(), 64 * 1024 * 1024);
    EXPECT_EQ(readRecordingNamesFile(file, read), NamesFileRead::unreadable);
    EXPECT_EQ(read, RecordingNames());

    ASSERT_TRUE(file.deleteFile());
    // A folder under the same name exists but cannot be read as a file, so it counts as unreadable
    // and not as missing.
    ASSERT_TRUE(file.createDirectory());
    EXPECT_EQ(readRecordingNamesFile(file, read), NamesFileRead::unreadable);
}
