/*
 * Points an OrvaneContents at folders of small WAV files and checks the list, selection, names
 * file and signals that come out. A pass runs on its own thread and hands its list over through
 * the message queue, so a list is installed only while messages are dispatched. The tests lean on
 * that gap: sleeping instead of pumping leaves a finished list waiting, and a closed gate in
 * GatedWavFormat holds a pass in the middle. In the recorded changes, -1 stands for a list cleared
 * by a new root and a count from zero up for a list installed or sorted again.
 */
#include "library/OrvaneContents.h"

#include "tests/library/LibraryFixture.h"
#include "tests/support/MessagePump.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using testing_support::LibraryTest;
using testing_support::may6;
using SortType = OrvaneContents::SortType;

namespace {

// A WAV format whose readers wait at a gate while it is closed, so a test
// can stop a scan in the middle of its files.
class GatedWavFormat final : public juce::WavAudioFormat
{
public:
    // Runs on the scanning thread. The count goes up before the wait, so a test that sees it above
    // zero knows a pass has reached a file and not yet opened it.
    juce::AudioFormatReader* createReaderFor(juce::InputStream* in, bool deleteStreamIfOpeningFails) override
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            ++waiting;
            waiting_.notify_all();
            // With the gate open the predicate holds at once and the mutex is not let go, so the
            // count rises and falls unseen by waitForReader.
            gate.wait(lock, [this] { return open; });
            --waiting;
        }
        // The reader is created after the lock's scope has ended, so opening a file does not hold
        // up close, release or another reader.
        return juce::WavAudioFormat::createReaderFor(in, deleteStreamIfOpeningFails);
    }

    void close()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = false;
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        // Notifying after the lock is dropped lets the woken readers take the mutex straight away.
        // All are woken, because the open gate lets each of them through.
        gate.notify_all();
    }
    // Also returns true when a reader was already waiting before the call, since the count is
    // tested first. After 20 seconds it gives up with false, so a pass that opens no file fails
    // the test rather than hanging it.
    [[nodiscard]] bool waitForReader()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return waiting_.wait_for(lock, std::chrono::seconds(20), [this] { return waiting > 0; });
    }

private:
    std::mutex mutex;
    std::condition_variable gate, waiting_;
    // Starts open, so the format reads like plain WAV until a test calls close. Guarded by the
    // mutex, as is the count.
    bool open = true;
    // Readers held at the gate now, not a total of those that came through.
    int waiting = 0;
};

} // namespace

TEST(OrvaneContents, OwnsAnUnstartedScanThread)
{
    juce::AudioFormatManager formats;
    OrvaneContents contents(formats);
    EXPECT_EQ(contents.GetThread().getThreadName(), "Orvane Contents");
    EXPECT_FALSE(contents.IsScanning());
    // No root path has been set here; the scan still has to come to an end by itself once messages
    // are pumped.
    contents.StartScan();
    EXPECT_TRUE(testing_support::pumpUntil([&] { return !contents.IsScanning(); }));
}

TEST(OrvaneContents, TheNamesFileLivesBesideTheApplicationSettings)
{
    testing_support::TempFolder temp;
    const auto previous = std::getenv("XDG_CONFIG_HOME");
    // A copy, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string kept = previous != nullptr ? previous : "";
    ::setenv("XDG_CONFIG_HOME", temp.path().c_str(), 1);
    // An EXPECT and not an ASSERT: a mismatch must not leave the test before the variable is put
    // back for the tests that follow.
    EXPECT_EQ(OrvaneContents::DefaultNamesFilePath().getFullPathName().toStdString(),
              temp.path() + "/Kelm/Kelm Orvane Recording Names.settings");
    // An unset variable is unset again rather than set to an empty string, which other code could
    // tell apart.
    if (previous != nullptr)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// Adds nothing to the fixture; it only gives the tests below their suite name.
class Contents : public LibraryTest
{
};

TEST_F(Contents, ADeviceRecordingsKeyNamesItsDateLengthKindFramesAndDevice)
{
    const auto card = folder("card");
    wav(card, "REC00001.WAV", 480000);
    auto contents = make();
    // Set before the scan, since the pass builds the keys and the tag is part of them.
    contents->deviceTag.set("7type11");
    ASSERT_EQ(scan(*contents, card), 1);
    const auto& r = contents->GetRecording(0);
    // The tag follows the frame count with no separator, so 480000 and "7type11" run together as
    // "4800007type11". The length 00:10 is 480000 samples at 48000 a second, and the character
    // before AM is a narrow no-break space, U+202F. Names and colours are looked up by this key,
    // so a change to any part of it would cut recordings off from their saved entries.
    EXPECT_EQ(r.key, "REC00001 : 5/6/24, 10:00\u202FAM : 00:10 : Uncompressed : TotalFrames: 4800007type11");
    EXPECT_EQ(r.creationTime, may6);
    EXPECT_EQ(r.totalSamples, 480000u);
    EXPECT_DOUBLE_EQ(r.duration, 10.0);
    EXPECT_EQ(r.files, juce::StringArray(card.getChildFile("REC00001.WAV").getFullPathName()));
    EXPECT_EQ(contents->newCount.get(), 1); // no names file yet
    EXPECT_FALSE(contents->loading.get());
}

TEST_F(Contents, SettingTheSameRootAgainClearsAndScansAgain)
{
    const auto card = folder("card");
    wav(card, "REC00001.WAV", 4800);
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 1);
    wav(card, "REC00002.WAV", 4800);
    ASSERT_EQ(scan(*contents, card), 2);
    // Only the second scan's signals are left here: the clearing, then the list with the file
    // added in between. The path was equal both times and still caused a full new pass.
    EXPECT_EQ(changes, (std::vector<int> { -1, 2 }));
}

TEST_F(Contents, AnEmptyOrMissingRootGivesAnEmptyListWithoutLoading)
{
    auto contents = make();
    std::vector<bool> loading;
    // Connected before either scan, so even a brief switch to true and back would be recorded.
    contents->loading.changed.connect([&](bool b) { loading.push_back(b); });
    EXPECT_EQ(scan(*contents, folder("empty")), 0);
    EXPECT_EQ(scan(*contents, juce::File(temp.file("missing"))), 0);
    EXPECT_TRUE(loading.empty());
}

TEST_F(Contents, OnlyAFolderNamedMixaraWithOrWithoutExtensionIsAShowFolder)
{
    struct Case
    {
        const char* name;
        bool show;
    };
    const Case cases[] = { { "Mixara", true }, { "Mixara.ext", true }, { "mixara", false }, { "Mixara Show", false } };
    for (const auto& c : cases)
    {
        const auto root = folder(c.name);
        // Each root holds one loose recording and one mix inside a take folder. Either reading of
        // the folder finds exactly one recording, so the count alone proves nothing and the name
        // tells which rule was applied.
        wav(root, "REC00001.WAV", 480);
        wav(root.getChildFile("Take 1"), "Stereo Mix.wav", 480);
        auto contents = make();
        ASSERT_EQ(scan(*contents, root), 1) << c.name;
        EXPECT_EQ(contents->GetRecording(0).isShowRecording, c.show) << c.name;
        EXPECT_EQ(contents->GetRecording(0).name, c.show ? "Stereo Mix" : "REC00001") << c.name;
    }
}

TEST_F(Contents, SortOrdersAndTheirTies)
{
    const auto card = folder("card");
    // A and B born at the same millisecond and equally long; C later and
    // longer.
    wav(card, "A.WAV", 4800, may6);
    wav(card, "B.WAV", 4800, may6);
    wav(card, "C.WAV", 9600, may6 + 1);
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 3);
    struct Case
    {
        SortType order;
        std::vector<std::string> names;
    };
    // A and B tie in both time and length, so their order shows the tie rule: only Oldest puts A
    // before B. Shortest is therefore not Longest reversed, which would be A, B, C; it gives B, A,
    // C.
    const Case cases[] = {
        { SortType::Oldest, { "A", "B", "C" } },
        { SortType::Latest, { "C", "B", "A" } },
        { SortType::Shortest, { "B", "A", "C" } },
        { SortType::Longest, { "C", "B", "A" } },
    };
    for (const auto& c : cases)
    {
        changes.clear();
        contents->sortType.set(c.order);
        EXPECT_EQ(namesOf(*contents), c.names) << static_cast<int>(c.order);
        // One signal with the full count and no -1 before it: a new order rearranges the list that
        // is there without clearing or scanning.
        EXPECT_EQ(changes, std::vector<int> { 3 });
    }
}

TEST_F(Contents, ARescanSelectsTheSameFileAgainAndSignalsEvenWhenTheIndexStays)
{
    const auto card = folder("card");
    wav(card, "A.WAV", 4800, may6);
    const auto b = wav(card, "B.WAV", 4800, may6 + 1);
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 2);
    contents->sortType.set(SortType::Oldest);
    contents->selectedIndex.set(1);
    std::vector<int> signalled;
    // Connected after the index was set to 1, so only what the rescans signal is collected.
    contents->selectedIndex.changed.connect([&](int i) { signalled.push_back(i); });

    // Another recording born earlier moves B to index 2.
    wav(card, "0.WAV", 4800, may6 - 1);
    // Oldest first, the list becomes 0, A, B. The selection follows the file and not the position,
    // so index 1 turns into 2.
    contents->StartScan();
    ASSERT_EQ(waitForList(), 3);
    EXPECT_EQ(contents->selectedIndex.get(), 2);

    contents->StartScan();
    ASSERT_EQ(waitForList(), 3);
    // The second rescan found the same files and left the index at 2, yet signalled again, because
    // the list behind the index had been replaced. The check stands before the deletion, which
    // moves the index once more.
    EXPECT_EQ(signalled, (std::vector<int> { 2, 2 }));

    ASSERT_TRUE(b.deleteFile());
    contents->StartScan();
    ASSERT_EQ(waitForList(), 2);
    // With its file gone the selection falls to none instead of passing to whatever now stands at
    // the old index.
    EXPECT_EQ(contents->selectedIndex.get(), -1);
}

// A scan asked for as the list lands, its pass's thread still ending, is a
// pass of its own: each finds the file written just before it. Each pass but
// the first is held once it has posted its list until the scan asked for as
// the list lands has been answered, so that the ask always meets the pass's
// thread; a scan that waits for the thread to end lets it go after a second.
TEST_F(Contents, AScanAskedAsTheListLandsIsAPassOfItsOwn)
{
    // Shared by the pass's thread, which counts passes, and the message thread, which counts lists
    // landed and asks answered; all three are touched only under the mutex.
    struct
    {
        std::mutex mutex;
        std::condition_variable moved;
        int passes = 0, landed = 0, answered = 0;
    } moment;
    afterPosting = [&] {
        std::unique_lock<std::mutex> lock(moment.mutex);
        // Pass 1 belongs to the scan made before the slot below is connected, so the counters lag
        // by one: pass 2 waits for landed and answered to reach 1, pass 3 for 2, and so on.
        const int pass = ++moment.passes;
        if (pass == 1)
            return;
        // Bounded, so that a list which does not land cannot hold the pass's thread for good.
        moment.moved.wait_for(lock, std::chrono::milliseconds(testing_support::boundedWaitMs()),
                              [&] { return moment.landed >= pass - 1; });
        moment.moved.wait_for(lock, std::chrono::seconds(1), [&] { return moment.answered >= pass - 1; });
    };
    // Changes the counter under the mutex that the waiting predicates use, so a wake-up cannot
    // slip between their test and their sleep.
    const auto step = [&](int& counter) {
        {
            std::lock_guard<std::mutex> lock(moment.mutex);
            ++counter;
        }
        moment.moved.notify_all();
    };
    const auto card = folder("card");
    wav(card, "1.WAV", 48);
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 1);
    constexpr int rounds = 6;
    // Declared after the contents and so destroyed before them, which ends the connection while
    // its signal still exists.
    sigslot::scoped_connection again = contents->contentsChanged.connect([&](int n) {
        // The clearing signal, -1, arrives here too and belongs to no finished pass.
        if (n < 1)
            return;
        step(moment.landed);
        if (n < rounds)
        {
            // The file is written before the scan is asked for, so only a pass begun after that is
            // sure to find it. The list with 1 file leads to 2.WAV and another pass, and so on
            // until the list holds 6 and nothing more is asked. A swallowed request would stop the
            // count early.
            wav(card, std::to_string(n + 1) + ".WAV", 48);
            contents->StartScan();
        }
        step(moment.answered);
    });
    contents->StartScan();
    EXPECT_TRUE(testing_support::pumpUntil([&] { return changes.back() == rounds; }, 120000))
        << "the list stopped at " << changes.back();
}

TEST_F(Contents, TheSelectionsNameAndColour)
{
    const auto card = folder("card");
    wav(card, "A.WAV", 4800, may6);
    wav(card, "B.WAV", 4800, may6 + 1);
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 2);
    contents->sortType.set(SortType::Oldest);

    contents->selectedIndex.set(1);
    EXPECT_EQ(contents->selectedName.get(), "B");
    // Selecting alone writes nothing.
    EXPECT_FALSE(namesFile.exists());
    contents->selectionColour.set(4);
    // A was given no colour, so selecting it shows 0 and not the 4 just set on B.
    contents->selectedIndex.set(0);
    EXPECT_EQ(contents->selectionColour.get(), 0);

    struct Case
    {
        std::vector<int> checked;
        const char* name;
        int colour;
    };
    // An index of -2 makes the checked recordings the selection. A colour of 0 means a recording
    // without one, while -1 means there is no recording to show a colour for.
    const Case cases[] = {
        { { 1, 0 }, "Multiple recordings", 4 },
        { { 1 }, "B", 4 },
        // Showing B's colour for both gave A none of it.
        { { 0 }, "A", 0 },
        // Nothing checked is no selection.
        { {}, "", -1 },
    };
    for (const auto& c : cases)
    {
        // Going to -1 first makes the following -2 a change in every round. The checked indices
        // are assigned as a plain member, so it is the index that brings name and colour up to
        // date.
        contents->selectedIndex.set(-1);
        contents->checkedIndices = c.checked;
        contents->selectedIndex.set(-2);
        EXPECT_EQ(contents->selectedName.get(), c.name);
        EXPECT_EQ(contents->selectionColour.get(), c.colour);
    }
}

TEST_F(Contents, RecolouringTheCheckedRecordingsRecoloursEachAndWritesTheNamesFile)
{
    const auto card = folder("card");
    wav(card, "A.WAV", 4800, may6);
    wav(card, "B.WAV", 4800, may6 + 1);
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 2);
    contents->checkedIndices = { 0, 1 };
    contents->selectedIndex.set(-2);
    // Removing the file first means that its presence afterwards proves the recolouring wrote it.
    // deleteFile also succeeds when there is nothing to delete.
    ASSERT_TRUE(namesFile.deleteFile());
    contents->selectionColour.set(7);
    ASSERT_TRUE(namesFile.existsAsFile());
    EXPECT_EQ(contents->GetRecordingColour(contents->GetRecording(0)), 7);
    EXPECT_EQ(contents->GetRecordingColour(contents->GetRecording(1)), 7);
    // One entry for each checked recording, not a shared one.
    EXPECT_EQ(contents->GetColourTable().size(), 2u);
}

TEST_F(Contents, AnEmptyNameChangesNothingAndWritesNothing)
{
    const auto card = folder("card");
    wav(card, "REC00001.WAV", 4800);
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 1);
    contents->selectedIndex.set(0);
    contents->selectedName.set("Interview");
    const auto written = namesFile.loadFileAsString();
    ASSERT_TRUE(written.contains("Interview"));
    // The rename's own write was confirmed above; with the file gone, any write caused by the
    // empty name would bring it back.
    ASSERT_TRUE(namesFile.deleteFile());
    contents->selectedName.set("");
    EXPECT_FALSE(namesFile.exists());
    EXPECT_EQ(contents->GetRecordingName(contents->GetRecording(0)), "Interview");
}

TEST_F(Contents, NewCountIgnoresDuplicateMarks)
{
    const auto card = folder("card");
    wav(card, "A.WAV", 4800);
    wav(card, "B.WAV", 4800);
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 2);
    EXPECT_EQ(contents->newCount.get(), 2);
    const auto a = contents->GetRecording(0).key, b = contents->GetRecording(1).key;
    // Assigned directly, so the count is stale until UpdateNewCount runs. Three marks for one
    // recording leave 2 - 1 = 1 new; subtracting the number of marks would give -1.
    contents->exported = { a, a, a };
    contents->UpdateNewCount();
    EXPECT_EQ(contents->newCount.get(), 1);
    // Five marks, of which two name a listed recording more than once and one names none in the
    // list; both recordings count as exported, so 0 are new.
    contents->exported = { b, a, b, a, "gone" };
    contents->UpdateNewCount();
    EXPECT_EQ(contents->newCount.get(), 0);
}

TEST_F(Contents, ARenameAndAColourSurviveARestart)
{
    const auto card = folder("card");
    wav(card, "REC00001.WAV", 4800);
    wav(card, "REC00002.WAV", 4800, may6 + 1);
    {
        auto contents = make();
        ASSERT_EQ(scan(*contents, card), 2);
        contents->selectedIndex.set(1); // Latest: REC00001
        contents->selectedName.set("Interview");
        contents->selectionColour.set(9);
        contents->exported.push_back(contents->GetRecording(0).key);
        // Pushing onto the exported list writes nothing by itself, unlike setting the name or
        // colour, so the write is asked for here.
        contents->WriteNamesFile();
    }
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 2);
    const auto& r = contents->GetRecording(1);
    // The recording keeps the name of its file; the given name lives in a table beside it and is
    // found through the key.
    EXPECT_EQ(r.name, "REC00001");
    EXPECT_EQ(contents->GetRecordingName(r), "Interview");
    EXPECT_EQ(contents->GetRecordingColour(r), 9);
    EXPECT_EQ(contents->GetRecordingName(contents->GetRecording(0)), "REC00002");
    EXPECT_EQ(contents->newCount.get(), 1);
}

TEST_F(Contents, AnUnreadableNamesFileIsKeptAsideAndAFreshOneWritten)
{
    const auto card = folder("card");
    wav(card, "REC00001.WAV", 4800);
    namesFile.getParentDirectory().createDirectory();
    // Only the colour is wrong, being text where a number belongs. The name and the exported mark
    // are well formed, yet the whole file is refused, so no table is taken over in part.
    const juce::String bad =
        R"({"table": [{"key": "k", "value": "name"}], "colours": [{"key": "k", "value": "3"}], "exported": ["k"]})";
    ASSERT_TRUE(namesFile.replaceWithText(bad));
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 1);
    EXPECT_TRUE(contents->GetNameTable().empty());
    EXPECT_TRUE(contents->exported.empty());
    const auto aside = namesFile.getSiblingFile(namesFile.getFileName() + ".unreadable.1");
    EXPECT_EQ(aside.loadFileAsString(), bad);
    // The file was moved and not copied; its place stays empty until the next change writes the
    // tables.
    EXPECT_FALSE(namesFile.exists());

    contents->selectedIndex.set(0);
    contents->selectedName.set("Renamed");
    RecordingNames read;
    ASSERT_EQ(readRecordingNamesFile(namesFile, read), NamesFileRead::read);
    EXPECT_EQ(read.names.at(contents->GetRecording(0).key), "Renamed");
    EXPECT_EQ(aside.loadFileAsString(), bad);
}

TEST_F(Contents, ARenameWritesTheNewNameAndKeepsTheOtherTables)
{
    const auto card = folder("card");
    wav(card, "REC00001.WAV", 4800);
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 1);
    const auto key = contents->GetRecording(0).key;
    namesFile.getParentDirectory().createDirectory();
    // Written behind the object's back, with a colour and a mark for recordings that are not in
    // the folder. The rescan has to load them, and the rename has to write them out again
    // untouched.
    ASSERT_TRUE(namesFile.replaceWithText(juce::String(formatRecordingNames({}, { { "other", 2 } }, { "x", key }))));
    contents->StartScan();
    ASSERT_EQ(waitForList(), 1);
    contents->selectedIndex.set(0);
    contents->selectedName.set("Renamed");
    RecordingNames read;
    ASSERT_EQ(readRecordingNamesFile(namesFile, read), NamesFileRead::read);
    EXPECT_EQ(read.names, (std::map<std::string, std::string> { { key, "Renamed" } }));
    EXPECT_EQ(read.colours, (std::map<std::string, int> { { "other", 2 } }));
    EXPECT_EQ(read.exported, (std::list<std::string> { "x", key }));
}

TEST_F(Contents, AStoppedPassNeverInstallsItsPartialList)
{
    // The format manager takes ownership on registration, so this pointer is valid as long as
    // gatedFormats, which is declared before the contents and outlives them.
    auto* gated = new GatedWavFormat;
    juce::AudioFormatManager gatedFormats;
    gatedFormats.registerFormat(gated, true);
    const auto card = folder("card");
    for (int i = 1; i <= 3; ++i)
        wav(card, "REC0000" + std::to_string(i) + ".WAV", 480);
    const auto other = folder("other");
    wav(other, "REC00009.WAV", 480);

    auto contents = make(&gatedFormats);
    // Closed before the root is set, so the pass's first reader is certain to stop.
    gated->close();
    contents->rootPath.set(card.getFullPathName());
    EXPECT_TRUE(contents->loading.get());
    ASSERT_TRUE(gated->waitForReader());
    // A second start while the pass runs starts nothing.
    contents->StartScan();
    // The stop waits for the pass, which leaves its first file once the gate
    // opens.
    std::thread opener([gated] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        gated->release();
    });
    contents->rootPath.set(other.getFullPathName());
    opener.join();
    ASSERT_EQ(waitForList(), 1);
    // Pumps on after the expected list, so that a late one from the stopped pass would show in the
    // changes.
    testing_support::pumpFor(200);
    // One clearing for each root, then the single recording of the second; a 3, or any partial
    // count of the first folder, would mean a stale list was installed.
    EXPECT_EQ(changes, (std::vector<int> { -1, -1, 1 }));
    EXPECT_EQ(contents->GetRecording(0).name, "REC00009");
}

// A pass that ended and posted its list before the folder changed: the list
// still waiting in the message queue belongs to the old folder and is
// dropped; only the new folder's list is installed.
TEST_F(Contents, AFinishedPassesListThatArrivesAfterANewerStartIsDropped)
{
    const auto card = folder("card");
    for (int i = 1; i <= 3; ++i)
        wav(card, "REC0000" + std::to_string(i) + ".WAV", 480);
    const auto other = folder("other");
    wav(other, "REC00009.WAV", 480);
    auto contents = make();

    contents->rootPath.set(card.getFullPathName());
    // The pass ends on its thread; its result waits, unread, in the queue.
    for (int i = 0; i < 2000 && contents->IsScanning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(contents->IsScanning());
    EXPECT_EQ(changes, (std::vector<int> { -1 }));

    contents->rootPath.set(other.getFullPathName());
    ASSERT_EQ(waitForList(), 1);
    testing_support::pumpFor(200);
    EXPECT_EQ(changes, (std::vector<int> { -1, -1, 1 })) << "the old folder's three recordings never showed";
    EXPECT_EQ(namesOf(*contents), (std::vector<std::string> { "REC00009" }));
}

// The pass sorts its list and reads the names file on its own thread; what
// changes on the message thread after the pass began and before its list
// arrives still counts when it does.
class ContentsWhileAPassEnds : public LibraryTest
{
protected:
    // Starts a pass over the folder the library shows and waits until it has
    // ended, its list still queued (no message is dispatched meanwhile).
    void rescanUnread(OrvaneContents& contents)
    {
        // Emptied so that the last check covers this rescan alone. A rescan of the same root
        // signals no clearing, so the old list stays in place until the new one arrives.
        changes.clear();
        contents.StartScan();
        for (int i = 0; i < 2000 && contents.IsScanning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_FALSE(contents.IsScanning());
        EXPECT_TRUE(changes.empty());
    }
};

TEST_F(ContentsWhileAPassEnds, AnOrderChosenMeanwhileSortsTheList)
{
    const auto card = folder("card");
    wav(card, "A.WAV", 4800, may6);
    wav(card, "B.WAV", 9600, may6 + 1);
    auto contents = make();
    contents->sortType.set(SortType::Oldest);
    ASSERT_EQ(scan(*contents, card), 2);
    wav(card, "C.WAV", 2400, may6 + 2);
    contents->selectedIndex.set(1); // B

    rescanUnread(*contents);
    // The pass has already sorted its three recordings by Oldest, as A, B, C. By length, 9600,
    // 4800 and 2400 samples, they must arrive as B, A, C, and the selected B moves from index 1 to
    // 0.
    contents->sortType.set(SortType::Longest);
    ASSERT_EQ(waitForList(), 3);
    EXPECT_EQ(namesOf(*contents), (std::vector<std::string> { "B", "A", "C" }));
    EXPECT_EQ(contents->GetRecording(contents->selectedIndex.get()).name, "B");
}

TEST_F(ContentsWhileAPassEnds, ARenameMeanwhileIsKeptAndStaysInTheNamesFile)
{
    const auto card = folder("card");
    wav(card, "A.WAV", 4800, may6);
    wav(card, "B.WAV", 4800, may6 + 1);
    auto contents = make();
    ASSERT_EQ(scan(*contents, card), 2);
    contents->selectedIndex.set(0);
    // Puts "First" into the names file, so the pass below reads a name that is out of date by the
    // time its list lands.
    contents->selectedName.set("First");

    // The pass has read the names file already; the rename comes after.
    rescanUnread(*contents);
    contents->selectedName.set("Second");
    ASSERT_EQ(waitForList(), 2);
    EXPECT_EQ(contents->GetRecordingName(contents->GetRecording(0)), "Second");
    EXPECT_EQ(contents->newCount.get(), 2);

    // The next write of the tables keeps it.
    contents->selectedIndex.set(1);
    // Colouring the other recording writes all the tables, so a "First" brought back by the pass
    // would reach the file here.
    contents->selectionColour.set(3);
    RecordingNames read;
    ASSERT_EQ(readRecordingNamesFile(namesFile, read), NamesFileRead::read);
    EXPECT_EQ(read.names, (std::map<std::string, std::string> { { contents->GetRecording(0).key, "Second" } }));
}

TEST_F(Contents, ASecondStartWhileAPassRunsGivesOneList)
{
    auto* gated = new GatedWavFormat;
    juce::AudioFormatManager gatedFormats;
    gatedFormats.registerFormat(gated, true);
    const auto card = folder("card");
    wav(card, "REC00001.WAV", 480);
    auto contents = make(&gatedFormats);

    gated->close();
    contents->rootPath.set(card.getFullPathName());
    ASSERT_TRUE(gated->waitForReader());
    contents->StartScan();
    // The ignored start must not end the loading state of the pass that is still held.
    EXPECT_TRUE(contents->loading.get());
    gated->release();
    ASSERT_EQ(waitForList(), 1);
    testing_support::pumpFor(300);
    EXPECT_EQ(changes, (std::vector<int> { -1, 1 }));
}

TEST_F(Contents, ScansStoppedAndStartedAgainInQuickSuccessionEndWithTheLastFolder)
{
    const auto a = folder("a"), b = folder("b");
    for (int i = 0; i < 40; ++i)
    {
        wav(a, "REC" + std::to_string(10000 + i) + ".WAV", 480);
        // The folders hold 40 and 3 recordings, so a count tells which of them a list came from,
        // and the larger one gives a pass more work to be stopped in.
        if (i < 3)
            wav(b, "REC" + std::to_string(20000 + i) + ".WAV", 480);
    }
    auto contents = make();
    for (int round = 0; round < 30; ++round)
    {
        // Pumping between 0 and 4 ms lets the next change fall at different points of a pass:
        // before it ends, with its list queued, or after the list is installed. Every third round
        // also asks for a scan right after the change.
        contents->rootPath.setAlways((round % 2 == 0 ? a : b).getFullPathName());
        if (round % 3 == 0)
            contents->StartScan();
        testing_support::pumpFor(round % 5);
    }
    // Whatever the earlier passes posted, only the last folder's list comes.
    changes.clear();
    // Round 29 was odd and left this same folder as the root, so setAlways is needed to start a
    // pass for an unchanged path.
    contents->rootPath.setAlways(b.getFullPathName());
    ASSERT_EQ(waitForList(), 3);
    testing_support::pumpFor(200);
    EXPECT_EQ(changes, (std::vector<int> { -1, 3 }));
    // The files share one creation time, so this is the tie rule of Latest, with the later name
    // first.
    EXPECT_EQ(namesOf(*contents), (std::vector<std::string> { "REC20002", "REC20001", "REC20000" }));
    EXPECT_FALSE(contents->loading.get());
}
