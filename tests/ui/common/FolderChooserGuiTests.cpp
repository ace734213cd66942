// The program's own chooser window on the virtual display under its window
// manager, worked with the display's pointer and keyboard: a path typed into
// its file field is what it answers with, for a folder, a file and several
// files; worked by the keyboard alone it answers a whole path, a name, a
// folder's name and then a file's, each with one Return; files picked in its
// list still answer together; the program ending while it is open deletes it
// once.
#include "ui/common/FolderChooser.h"

#include "platform/desktop/X11QueuedEvents.h"

#include "tests/support/ChooserWindow.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::pumpUntil;

struct Chosen
{
    bool answered = false;
    juce::Array<juce::File> files;
};

enum class Question
{
    folder,
    file,
    files
};

class ChooserWindowOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As the program does: events a round trip left in Xlib's queue reach the loop.
        takeEveryQueuedX11Event();
        juce::File(juce::String(scratch.file("shows"))).createDirectory();
        juce::File(juce::String(scratch.file("up"))).createDirectory();
        for (const auto* name : { "a.mp4", "b.png", "c.mp4", "up/tiny.png" })
            juce::File(juce::String(scratch.file(name))).replaceWithText("x");
    }
    juce::File in(const std::string& name) const { return juce::File(juce::String(scratch.file(name))); }

    // Asks the window chooser; its answer lands in chosen, which outlives a
    // window a failed case leaves open.
    void ask(Question question, const juce::File& start)
    {
        chosen = {};
        auto& chooser = windowFolderChooser();
        const auto one = [this](const juce::File& f) {
            chosen.answered = true;
            if (f != juce::File())
                chosen.files.add(f);
        };
        switch (question)
        {
            case Question::folder: chooser.chooseFolder("Pick a folder", start, one); break;
            case Question::file: chooser.chooseFile("Pick a file", start, "*.png;*.mp4", one); break;
            case Question::files:
                chooser.chooseFiles("Pick files", start, "*.png;*.mp4", [this](const juce::Array<juce::File>& files) {
                    chosen.answered = true;
                    chosen.files = files;
                });
                break;
        }
    }

    testing_support::TempFolder scratch;
    Chosen chosen;
    // Before chosen goes: a window a failed case left open answers into it.
    testing_support::ClosesLeftChooserWindow closer;
};

TEST_F(ChooserWindowOnScreen, APathTypedOnTheKeyboardIsTheAnswerOfEveryKindOfQuestion)
{
    struct Case
    {
        const char* name;
        Question question;
        const char* typed; // under the scratch folder
        const char* shot;
    };
    const Case cases[] = {
        { "one folder", Question::folder, "shows", "chooser-folder-typed.png" },
        { "one file", Question::file, "c.mp4", "chooser-file-typed.png" },
        { "several files", Question::files, "c.mp4", "chooser-files-typed.png" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Started elsewhere: the typed path, not the start, is the answer.
        ask(c.question, in("shows").getParentDirectory().getParentDirectory());
        auto* window = testing_support::awaitChooserWindow();
        ASSERT_NE(window, nullptr);
        const auto path = in(c.typed).getFullPathName();
        ASSERT_TRUE(testing_support::typeIntoFileField(*window, path))
            << "the field shows \"" << testing_support::fileFieldOf(*window)->getText() << "\"";
        ASSERT_TRUE(pumpUntil([&] { return testing_support::openButtonOf(*window)->isEnabled(); }));
        testing_support::keepScreenshot(window->createComponentSnapshot(window->getLocalBounds()), c.shot);
        ASSERT_TRUE(testing_support::clickOpen(*window));
        ASSERT_TRUE(pumpUntil([&] { return chosen.answered; }));
        EXPECT_EQ(chosen.files, juce::Array<juce::File>(in(c.typed)));
    }
}

// As on any chooser of the desktop, without the pointer: the window opens
// with its file field focused, a whole path or a name and one Return answer,
// a folder's name and Return enter it and leave the field for the next name,
// and in a folder chooser a folder path and Return answer that folder.
TEST_F(ChooserWindowOnScreen, KeysAloneAnswerEveryKindOfQuestion)
{
    const auto scratchPath = in("shows").getParentDirectory().getFullPathName();
    struct Case
    {
        const char* name;
        Question question;
        bool startInScratch;             // else two folders above it
        std::vector<juce::String> steps; // "$" stands for the scratch folder's path
        const char* answer;              // under the scratch folder; "." the folder itself
    };
    const Case cases[] = {
        { "a file's whole path", Question::file, false, { "$/c.mp4" }, "c.mp4" },
        { "a file's name", Question::file, true, { "b.png" }, "b.png" },
        { "a folder's name, then a file's", Question::file, true, { "up", "tiny.png" }, "up/tiny.png" },
        { "a file's whole path among several", Question::files, false, { "$/c.mp4" }, "c.mp4" },
        { "a file's name among several", Question::files, true, { "a.mp4" }, "a.mp4" },
        { "a folder's name, then a file's, among several", Question::files, true, { "up", "tiny.png" }, "up/tiny.png" },
        { "a folder's whole path", Question::folder, false, { "$/shows" }, "shows" },
        { "a folder's name", Question::folder, true, { "shows" }, "shows" },
        { "the folder shown", Question::folder, true, { "" }, "." },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A case that fails leaves the next a window of its own.
        const testing_support::ClosesLeftChooserWindow closer;
        const auto start = c.startInScratch
                               ? in("shows").getParentDirectory()
                               : in("shows").getParentDirectory().getParentDirectory().getParentDirectory();
        ask(c.question, start);
        auto* window = testing_support::awaitChooserWindow();
        ASSERT_NE(window, nullptr);
        std::vector<juce::String> steps;
        for (const auto& step : c.steps)
            steps.push_back(step.replace("$", scratchPath));
        const auto answered = testing_support::answerByKeys(*window, steps,
                                                            "chooser-keys-" + juce::String(++n) + ".png");
        EXPECT_TRUE(answered);
        if (!answered)
            continue;
        ASSERT_TRUE(pumpUntil([&] { return chosen.answered; }));
        const auto expected = juce::String(c.answer) == "." ? in("shows").getParentDirectory() : in(c.answer);
        EXPECT_EQ(chosen.files, juce::Array<juce::File>(expected));
    }
}

TEST_F(ChooserWindowOnScreen, FilesPickedInTheListAnswerTogetherInTheListsOrder)
{
    ask(Question::files, in("shows").getParentDirectory());
    auto* window = testing_support::awaitChooserWindow();
    ASSERT_NE(window, nullptr);
    juce::ListBox* list = nullptr;
    auto* browser = window->getContentComponent()->getChildComponent(0);
    for (auto* c : browser->getChildren())
        if (auto* l = dynamic_cast<juce::ListBox*>(c))
            list = l;
    ASSERT_NE(list, nullptr);
    // By name: a.mp4, b.png, c.mp4, shows, up.
    ASSERT_TRUE(pumpUntil([&] { return list->getModel() != nullptr && list->getModel()->getNumRows() == 5; }));
    const auto rowCentre = [&](int row) {
        return list->localPointToGlobal(list->getRowPosition(row, true).getCentre());
    };
    // c.mp4, then a.mp4 with Ctrl held, on the display's pointer and keyboard.
    ASSERT_TRUE(testing_support::clickWithDisplayPointer(rowCentre(2)));
    ASSERT_TRUE(pumpUntil([&] { return list->getNumSelectedRows() == 1; }));
    ASSERT_TRUE(testing_support::runXdotool({ "keydown", "ctrl" }));
    const bool clicked = testing_support::clickWithDisplayPointer(rowCentre(0));
    ASSERT_TRUE(testing_support::runXdotool({ "keyup", "ctrl" }));
    ASSERT_TRUE(clicked);
    ASSERT_TRUE(pumpUntil([&] { return list->getNumSelectedRows() == 2; }));
    EXPECT_EQ(testing_support::fileFieldOf(*window)->getText(), "a.mp4, c.mp4");
    testing_support::keepScreenshot(window->createComponentSnapshot(window->getLocalBounds()),
                                    "chooser-files-picked.png");
    ASSERT_TRUE(testing_support::clickOpen(*window));
    ASSERT_TRUE(pumpUntil([&] { return chosen.answered; }));
    EXPECT_EQ(chosen.files, juce::Array<juce::File>(in("a.mp4"), in("c.mp4")));
}

TEST_F(ChooserWindowOnScreen, TheProgramEndingWhileItIsOpenDeletesItOnceAndTheNextQuestionOpensAnother)
{
    ask(Question::file, in("shows").getParentDirectory());
    juce::Component::SafePointer<juce::Component> window(testing_support::awaitChooserWindow());
    ASSERT_NE(window, nullptr);
    // What JUCE's shutdown does with the modal components left.
    juce::ModalComponentManager::deleteInstance();
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(chosen.answered) << "nobody answered";

    ask(Question::file, in("shows").getParentDirectory());
    auto* again = testing_support::awaitChooserWindow();
    ASSERT_NE(again, nullptr);
    again->exitModalState(0);
    ASSERT_TRUE(pumpUntil([&] { return chosen.answered; }));
    EXPECT_TRUE(chosen.files.isEmpty()) << "a cancel";
}

} // namespace
