// The recording names file against Python's json module, and the keys of
// recordings against touch(1) moving their modification time.
#include "library/OrvaneContents.h"

#include "tests/library/LibraryFixture.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

using testing_support::LibraryTest;
using testing_support::runCapturing;

namespace {

// Checks the file as json reads it, then writes it back with json.dump,
// members and entries in another order and no indentation.
const char* const readAndRewrite = R"(
import json, sys
path = sys.argv[1]
text = open(path, encoding='utf-8').read()
doc = json.loads(text)
assert list(doc) == ['table', 'colours', 'exported'], list(doc)
for member in ('table', 'colours'):
    keys = [e['key'].encode() for e in doc[member]]
    assert keys == sorted(keys), member
    assert all(list(e) == ['key', 'value'] for e in doc[member]), member
assert all(type(e['value']) is int for e in doc['colours'])
assert all(type(e['value']) is str for e in doc['table'])
assert json.dumps(doc, indent=4, ensure_ascii=False) == text, 'not the 4-space layout'
rewritten = {'exported': doc['exported'], 'colours': doc['colours'][::-1], 'table': doc['table'][::-1]}
json.dump(rewritten, open(path, 'w', encoding='utf-8'))
print(len(doc['table']), len(doc['colours']), len(doc['exported']))
)";

class RecordingNamesPeer : public LibraryTest
{
};

} // namespace

TEST_F(RecordingNamesPeer, PythonsJsonReadsTheFileAndItsRewriteReadsBack)
{
    // The deviceTag ends up inside each key, so both runs set the same tag before they scan. With
    // another tag the second run would build other keys and find none of the names.
    const auto card = folder("card");
    for (const char* name : { "REC00001.WAV", "REC00002.WAV", "REC00003.WAV" })
        wav(card, name, 4800);
    auto contents = make();
    contents->deviceTag.set("5type6");
    ASSERT_EQ(scan(*contents, card), 3);
    const char* const names[] = { "Interview \"one\"", "Caf\xc3\xa9 \xe2\x80\xaf take", "Z" };
    for (int i = 0; i < 3; ++i)
    {
        // The selection comes first, since the name and the colour go to the selected recording.
        contents->selectedIndex.set(i);
        contents->selectedName.set(juce::String::fromUTF8(names[i]));
        contents->selectionColour.set(10 - i);
        // The keys go in as 2, 1, 0, unlike the listing, so the comparison with marks after the
        // restart also covers their order.
        contents->exported.push_back(contents->GetRecording(2 - i).key);
    }
    contents->WriteNamesFile();
    // make_pair and auto copy the tables and the marks, so they keep the values from before the
    // rewrite.
    const auto tables = std::make_pair(contents->GetNameTable(), contents->GetColourTable());
    const auto marks = contents->exported;

    const auto run = runCapturing(
        { "/usr/bin/python3", "-c", readAndRewrite, namesFile.getFullPathName().toStdString() });
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "3 3 3\n");
    // json.dump without an indent writes no line break, so this proves that the restarted library
    // reads Python's text and not its own.
    ASSERT_FALSE(namesFile.loadFileAsString().contains("\n"));

    auto restarted = make();
    restarted->deviceTag.set("5type6");
    ASSERT_EQ(scan(*restarted, card), 3);
    EXPECT_EQ(std::make_pair(restarted->GetNameTable(), restarted->GetColourTable()), tables);
    EXPECT_EQ(restarted->exported, marks);
    EXPECT_EQ(restarted->newCount.get(), 0);
}

TEST_F(RecordingNamesPeer, TouchingTheModificationTimeChangesNoKey)
{
    const auto card = folder("card");
    const auto file = card.getChildFile("REC00001.WAV");
    ASSERT_TRUE(testing_support::writeSilentWav(file, 4800));
    OrvaneContents::Options options;
    options.namesFile = namesFile; // birth times from the file system
    OrvaneContents contents(formats, options);
    contents.contentsChanged.connect([this](int n) { changes.push_back(n); });
    ASSERT_EQ(scan(contents, card), 1);
    const auto before = contents.GetRecording(0);
    // Without a birth time both scans could give 0, and the comparison below would hold for
    // nothing.
    ASSERT_NE(before.creationTime, 0);

    const auto touched = runCapturing(
        { "/usr/bin/touch", "-m", "-d", "2001-02-03 04:05:06", file.getFullPathName().toStdString() });
    ASSERT_EQ(touched.status, 0);
    // Shows that touch took effect; otherwise equal keys would prove nothing.
    ASSERT_EQ(file.getLastModificationTime().getYear(), 2001);
    ASSERT_EQ(scan(contents, card), 1);
    EXPECT_EQ(contents.GetRecording(0).creationTime, before.creationTime);
    // The key spells out the date, so one built from the modification time would now differ.
    EXPECT_EQ(contents.GetRecording(0).key, before.key);
}
