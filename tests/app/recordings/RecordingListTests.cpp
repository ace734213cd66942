// The list, its selection panel and the colour filter over scans of
// temporary folders: presses through the panel's peer, probes on snapshots.
#include "tests/app/recordings/RecordingsTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace recordings_tests;
using testing_support::near;
using testing_support::sendMouse;

// Adds to the shared fixture a mouse press in panel coordinates, a writer for show folders and a
// log of the selected indices in the order they were emitted.
class ListTest : public RecordingsTest
{
protected:
    void press(juce::ComponentPeer& peer, juce::Component& c, juce::Point<int> local, bool shift = false)
    {
        const int mods = juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
        const auto at = inPanel(c, local);
        // A move without buttons puts the pointer over the spot before the button goes down, and
        // the third event releases it. The short pump afterwards lets messages posted by the press
        // arrive before the test looks at the result.
        sendMouse(peer, at, 0);
        sendMouse(peer, at, mods);
        sendMouse(peer, at, 0);
        testing_support::pumpFor(10);
    }

    // A show folder "Mixara": shows and recordings as given (recording, show uuid, colour).
    juce::File showFolder(const std::vector<std::pair<std::string, std::string>>& shows,
                          const std::vector<std::tuple<std::string, std::string, int>>& recordings)
    {
        const auto root = folder("Mixara");
        for (const auto& [name, uuid] : shows)
        {
            const auto f = root.getChildFile("shows").getChildFile(name);
            f.createDirectory();
            f.getChildFile("uuid").replaceWithText(uuid);
            f.getChildFile("icon").replaceWithText("3");
        }
        int k = 0;
        for (const auto& [name, uuid, colour] : recordings)
        {
            const auto f = root.getChildFile(name);
            // k counts the recordings, so the time handed on grows by 60000 ms each: the first
            // gets may6, the third may6 + 120000. No two share a time, so an order by time has no
            // ties.
            wav(f, "Stereo Mix.wav", 8000, testing_support::may6 + 60000 * k++, 8000.0);
            // The name and uuid go into the XML unescaped, so callers must pass text without
            // characters such as & or <.
            f.getChildFile("Meta.xml")
                .replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cereal>\n  <value0>\n    <name>"
                                 + juce::String(name) + "</name>\n    <multichannel>false</multichannel>\n    <colour>"
                                 + juce::String(colour) + "</colour>\n    <showUUID>" + juce::String(uuid)
                                 + "</showUUID>\n  </value0>\n</cereal>\n");
        }
        return root;
    }

    // Declared before the connection that writes to it. Members are destroyed in reverse order, so
    // the slot is disconnected before the vector goes. The connection is made while the fixture is
    // constructed, so it also logs what show() causes; tests that count emissions clear the log
    // first.
    std::vector<int> selections;
    sigslot::scoped_connection watch { contents->selectedIndex.changed.connect(
        [this](int i) { selections.push_back(i); }) };
};

TEST_F(ListTest, PressesLoadSelectAndCheckRows)
{
    ASSERT_EQ(show(deviceFolder("card", { 10, 20, 30 })), 3);
    auto* peer = onDesktop();
    ASSERT_NE(peer, nullptr);
    ASSERT_EQ(list().items.size(), 3);

    // Top of a row not loaded: loaded, position 0, the whole recording selected.
    press(*peer, row(1), { 200, 20 });
    EXPECT_EQ(contents->selectedIndex.get(), 1);
    EXPECT_EQ(player->files.get(), row(1).GetFiles());
    EXPECT_EQ(contents->selectionStart.get(), 0u);
    EXPECT_EQ(contents->selectionEnd.get(), player->GetTotalLength());
    EXPECT_GT(player->GetTotalLength(), 0u);

    // Again, after the selection moved: kept.
    contents->selectionStart.set(100);
    player->SetPosition(50);
    press(*peer, row(1), { 200, 20 });
    EXPECT_EQ(contents->selectionStart.get(), 100u);
    EXPECT_EQ(player->position.load(), 50u);

    // A check box: several checked, rows ignore presses; the last uncheck gives -1.
    press(*peer, row(0).GetCheckBox(), { 9, 9 });
    // -2 is the index that stands for checked rows; one checked row is enough to give it. The
    // recordings concerned are then in checkedIndices.
    EXPECT_EQ(contents->selectedIndex.get(), -2);
    EXPECT_EQ(contents->checkedIndices, std::vector<int> { 0 });
    EXPECT_FALSE(row(2).GetExpandButton().isEnabled());
    // The press must neither select row 2 nor load its files: the index stays -2 and the player
    // stays empty.
    press(*peer, row(2), { 200, 20 });
    EXPECT_EQ(contents->selectedIndex.get(), -2);
    EXPECT_TRUE(player->files.get().isEmpty());
    press(*peer, row(0).GetCheckBox(), { 9, 9 });
    EXPECT_EQ(list().checkedCount.get(), 0);
    EXPECT_NE(contents->selectedIndex.get(), -2);
    EXPECT_TRUE(row(2).GetExpandButton().isEnabled());
    EXPECT_FALSE(row(2).GetNameLabel().isEditableOnDoubleClick()); // a device recording keeps its name

    // Empty space below the rows: none.
    press(*peer, row(0), { 200, 20 });
    EXPECT_EQ(contents->selectedIndex.get(), 0);
    // Three rows of 64 px end at 192, so y 280 lies below them and still inside the list's 302 px.
    press(*peer, list(), { 200, 280 });
    EXPECT_EQ(contents->selectedIndex.get(), -1);

    // Stale indices from the library are ignored.
    contents->checkedIndices = { 7, -3 };
    contents->selectedIndex.set(-2);
    contents->selectionColour.set(4);
    contents->selectedIndex.set(9);
    contents->selectionColour.set(5);
    contents->selectedName.set("x");
    for (auto* r : list().items)
        EXPECT_FALSE(r->isSelected.get());
    EXPECT_EQ(row(0).name.get(), "REC00003");
}

// Builds one row by hand, because the chapters come from the record made here and not from a scan.
// The file itself is real, so the player can load it when a chapter is pressed.
TEST_F(ListTest, ChapterPressesPlayFromTheChapterAndShiftWidensTheRange)
{
    const auto card = deviceFolder("card", { 60 });
    OrvaneContents::RecordingInfo r;
    r.name = "REC00001";
    r.files.add(card.getChildFile("REC00001.WAV").getFullPathName());
    r.sampleRate = 8000.0;
    // Kind, first sample and end sample. At 8000 Hz the chapters cover 0 to 20 s and 20 to 40 s,
    // and the end of one is the start of the next.
    r.chapters = { { 2, 0, 160000 }, { 0, 160000, 320000 } };
    Recordings::RecordingItem item(list(), r, *contents, *player);
    juce::Component holder;
    holder.setSize(450, 200);
    holder.addAndMakeVisible(item);
    // The height of 0 is only a start: the row sets its own height, and settle() lets the opening
    // animation finish before it is checked.
    item.setBounds(0, 0, 450, 0);
    item.isExpanded.set(true);
    settle();
    // An open row is 79 px plus 30 px for each chapter, here 139.
    ASSERT_EQ(item.getHeight(), 79 + 60);
    auto* peer = testing_support::showOnDesktop(holder, { 60, 60 });
    ASSERT_NE(peer, nullptr);
    // Maps the middle of a 30 px chapter row into the holder's coordinates, at the moment of the
    // call. The chapter index is that of the record, counted from 0.
    const auto at = [&](int chapter) {
        return holder.getLocalPoint(item.GetChapterRows()[chapter], juce::Point<int>(100, 15)).toFloat();
    };
    item.isSelected.set(true);

    // A plain press loads the file, moves the player to the chapter's start and makes the
    // chapter's range the selection. Only the chapter inside that range is bold.
    sendMouse(*peer, at(1), juce::ModifierKeys::leftButtonModifier);
    sendMouse(*peer, at(1), 0);
    EXPECT_EQ(player->files.get(), r.files);
    EXPECT_EQ(player->position.load(), 160000u);
    EXPECT_EQ(contents->selectionStart.get(), 160000u);
    EXPECT_EQ(contents->selectionEnd.get(), 320000u);
    EXPECT_TRUE(item.GetChapterRows()[1]->IsBold());
    EXPECT_FALSE(item.GetChapterRows()[0]->IsBold());

    // The window system's peer keeps the held keys here before it hands on the press.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    // The selection was 160000 to 320000. Shift on chapter 0 widens it to the union, 0 to 320000,
    // and leaves the position at 160000, so playing is not moved.
    sendMouse(*peer, at(0), juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    sendMouse(*peer, at(0), juce::ModifierKeys::shiftModifier);
    // currentModifiers is static, so a shift left set here would carry over into later presses and
    // tests.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_EQ(contents->selectionStart.get(), 0u);
    EXPECT_EQ(contents->selectionEnd.get(), 320000u);
    EXPECT_EQ(player->position.load(), 160000u);
    EXPECT_TRUE(item.GetChapterRows()[0]->IsBold());
}

TEST_F(ListTest, AListRebuildKeepsScrollAndCollapsedShowsAndPutsRecordingsWithoutAShowFirst)
{
    // "nobody" is the uuid of no show written here, so Lone gets an empty show name. That is why
    // row 0 is expected to have none.
    const auto root = showFolder({ { "Morning", "m" }, { "Evening", "e" } },
                                 { { "Lone", "nobody", 0 }, { "M1", "m", 1 }, { "M2", "m", 2 }, { "E1", "e", 3 } });
    ASSERT_EQ(show(root), 4);
    ASSERT_EQ(list().GetShows().size(), 2);
    EXPECT_TRUE(row(0).GetShowName().isEmpty());
    // One header per run, each directly above its recordings.
    for (auto* s : list().GetShows())
    {
        // Finds the first row of the show by name. The header's bottom edge must meet that row's
        // top edge with no gap.
        int first = -1;
        for (int i = 0; i < list().items.size(); ++i)
            if (row(i).GetShowName() == s->GetShowName() && first < 0)
                first = i;
        ASSERT_GE(first, 0);
        EXPECT_EQ(s->getBottom(), row(first).getY()) << s->GetShowName();
    }
    // The name is kept, not the pointer or the index, because the rebuild may replace the header
    // objects and the new order may move them.
    const auto collapsed = list().GetShows()[0]->GetShowName();
    list().GetShows()[0]->isExpanded.set(false);
    // Leaves the list 150 px of height, less than its content, so there is something to scroll.
    // The position is read back because a viewport limits what it is given, and a result of 0
    // would prove nothing.
    panel->setSize(450, 92 + 150);
    list().GetViewport().setViewPosition(0, 60);
    const int scrolled = list().GetViewport().getViewPositionY();
    EXPECT_GT(scrolled, 0);

    changes.clear();
    // The new order is reported before set() returns, once and with the full count of 4, which is
    // why this is checked before settle().
    contents->sortType.set(OrvaneContents::SortType::Oldest);
    ASSERT_EQ(changes, std::vector<int> { 4 });
    settle();
    EXPECT_EQ(list().GetViewport().getViewPositionY(), scrolled);
    // Headers are compared by name after the rebuild: the one collapsed before must still be
    // closed, and its rows hidden, while the others stay open.
    for (auto* s : list().GetShows())
        EXPECT_EQ(s->isExpanded.get(), s->GetShowName() != collapsed);
    for (int i = 0; i < list().items.size(); ++i)
        EXPECT_EQ(row(i).isVisible(), row(i).GetShowName() != collapsed) << i;

    // An empty library: nothing.
    ASSERT_EQ(show(folder("empty")), 0);
    EXPECT_EQ(list().items.size(), 0);
    EXPECT_EQ(list().GetShows().size(), 0);
}

TEST_F(ListTest, TheColourFilterHidesRowsAndFollowsARecolouredSelection)
{
    const auto root = showFolder({}, { { "A", "", 0 }, { "B", "", 3 }, { "C", "", 3 } });
    ASSERT_EQ(show(root), 3);
    // Rows are looked up by name because their index depends on the sort order in force. Returns
    // -1 when no row has the name.
    const auto indexOf = [&](const char* name) {
        for (int i = 0; i < list().items.size(); ++i)
            if (row(i).name.get() == name)
                return i;
        return -1;
    };
    const int a = indexOf("A"), b = indexOf("B");
    contents->selectedIndex.set(a);
    // Loads A into the player by hand, so the test can see that filtering out the selected row
    // unloads it as well as deselecting it.
    player->files.set(row(a).GetFiles());
    panel->colourFilter.set(3);
    EXPECT_FALSE(row(a).isVisible());
    EXPECT_TRUE(row(b).isVisible());
    EXPECT_EQ(contents->selectedIndex.get(), -1);
    EXPECT_TRUE(player->files.get().isEmpty());
    EXPECT_EQ(panel->GetSelectionPanel().GetColourFilter().filterColour.get(), 3);

    contents->selectedIndex.set(b);
    // B goes from 3 to 5 while the filter shows 3, which would hide the row being worked on. The
    // filter follows to 5 instead, so B stays visible and selected.
    contents->selectionColour.set(5);
    EXPECT_EQ(panel->colourFilter.get(), 5);
    EXPECT_TRUE(row(b).isVisible());
    EXPECT_EQ(row(b).GetColour(), 5);
}

TEST_F(ListTest, NewAllAndNoneCheckAndClearRows)
{
    const auto root = showFolder({ { "Morning", "m" } }, { { "A", "m", 0 }, { "B", "m", 3 }, { "C", "", 3 } });
    ASSERT_EQ(show(root), 3);
    auto& selection = panel->GetSelectionPanel();
    EXPECT_TRUE(selection.isVisible());
    EXPECT_EQ(selection.GetNewButton().getButtonText(), "New (3)");
    EXPECT_EQ(selection.GetNewButton().getDescription(), "Select 3 new recordings.");
    // Combo box ids start at 1, since JUCE keeps 0 for "nothing selected", so an id is the sort
    // type plus 1. Further down, id 3 therefore gives the type with value 2, Longest.
    EXPECT_EQ(selection.GetSortBox().getSelectedId(), int(contents->sortType.get()) + 1);

    // "None" with nothing selected emits nothing.
    selections.clear();
    // A disabled button ignores triggerClick, so it is enabled by hand to reach the handler.
    // triggerClick posts a message, hence the pump before each check.
    selection.GetNoneButton().setEnabled(true);
    selection.GetNoneButton().triggerClick();
    testing_support::pumpFor(20);
    EXPECT_TRUE(selections.empty());

    // "All": filter cleared, shows opened, every row checked.
    panel->colourFilter.set(3);
    list().GetShows()[0]->isExpanded.set(false);
    selection.GetAllButton().triggerClick();
    testing_support::pumpFor(20);
    EXPECT_EQ(panel->colourFilter.get(), -1);
    EXPECT_TRUE(list().GetShows()[0]->isExpanded.get());
    EXPECT_EQ(contents->checkedIndices, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(contents->selectedIndex.get(), -2);
    for (auto* r : list().items)
        EXPECT_TRUE(r->isVisible());

    selection.GetNoneButton().triggerClick();
    testing_support::pumpFor(20);
    EXPECT_TRUE(contents->checkedIndices.empty());
    EXPECT_EQ(contents->selectedIndex.get(), -1);

    // "New": only keys not exported.
    contents->exported.push_back(row(1).GetKey());
    selection.GetNewButton().setEnabled(true);
    selection.GetNewButton().triggerClick();
    testing_support::pumpFor(20);
    EXPECT_EQ(contents->checkedIndices, (std::vector<int> { 0, 2 }));

    selection.GetSortBox().setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(contents->sortType.get(), OrvaneContents::SortType::Longest);
}

TEST_F(ListTest, PanelsLayOutTheirControlsAndHideTheSelectionBelowTwoRecordings)
{
    ASSERT_EQ(show(deviceFolder("card", { 10, 20 })), 2);
    // Settled rows run no timer: the list adds no wake-up while nothing changes.
    EXPECT_EQ(clock.runningTimers(), 0u);
    auto& selection = panel->GetSelectionPanel();
    EXPECT_EQ(selection.getBounds(), juce::Rectangle<int>(0, 0, 450, 92));
    // The buttons are 88 px wide with 3 px between them: 11 + 88 + 3 = 102, and 102 + 88 + 3 =
    // 193.
    EXPECT_EQ(selection.GetNewButton().getBounds(), juce::Rectangle<int>(11, 11, 88, 30));
    EXPECT_EQ(selection.GetAllButton().getBounds(), juce::Rectangle<int>(102, 11, 88, 30));
    EXPECT_EQ(selection.GetNoneButton().getBounds(), juce::Rectangle<int>(193, 11, 88, 30));
    EXPECT_EQ(selection.GetSortBox().getBounds(), juce::Rectangle<int>(11, 51, 181, 30));
    EXPECT_EQ(selection.GetColourFilter().getBounds(), juce::Rectangle<int>(350, 51, 84, 30));
    EXPECT_EQ(list().getBounds(), juce::Rectangle<int>(0, 92, 450, 394 - 92));

    auto* peer = onDesktop();
    ASSERT_NE(peer, nullptr);
    // Selects row 0, so the snapshot holds a selected row above an unselected one.
    press(*peer, row(0), { 200, 20 });
    const auto image = panel->createComponentSnapshot(panel->getLocalBounds(), false);
    testing_support::keepScreenshot(image, "list-panel.png");
    EXPECT_TRUE(near(image.getPixelAt(300, 5), 0xff1e1e1e));
    EXPECT_TRUE(near(image.getPixelAt(50, 20), 0xff008937, 6));
    EXPECT_TRUE(near(image.getPixelAt(449, 200), 0xff4b4b4b));
    // Row offsets are probed from here: 1 and 62 are the top and bottom of the selected row's
    // fill, which differ in colour, 63 is its last line, the separator, and 100 falls in the
    // unselected row below.
    const int rowTop = panel->getLocalPoint(&row(0), juce::Point<int>()).y;
    EXPECT_TRUE(near(image.getPixelAt(420, rowTop + 1), 0xff2a65d9, 6));
    EXPECT_TRUE(near(image.getPixelAt(420, rowTop + 62), 0xff0181f7, 6));
    EXPECT_TRUE(near(image.getPixelAt(420, rowTop + 63), 0xff4b4b4b));
    EXPECT_TRUE(near(image.getPixelAt(420, rowTop + 100), 0xff212121));

    // At 10 px nothing fits beside the 11 px margin. Widths must stop at 0 and not turn negative.
    selection.setSize(10, 92);
    EXPECT_EQ(selection.GetNewButton().getWidth(), 0);
    EXPECT_EQ(selection.GetColourFilter().getWidth(), 0);

    // With a single recording there is nothing to choose between, so the panel hides and the list
    // takes its 92 px, filling the full height of 394.
    ASSERT_EQ(show(deviceFolder("one", { 10 })), 1);
    EXPECT_FALSE(selection.isVisible());
    EXPECT_EQ(list().getBounds(), juce::Rectangle<int>(0, 0, 450, 394));
}

TEST_F(ListTest, TheSameFolderAgainEmptiesTheListAndScansAgainUnderTheDevicesTag)
{
    const auto card = deviceFolder("card", { 10, 20 });
    ASSERT_EQ(show(card), 2);
    EXPECT_EQ(contents->deviceTag.get(), "5type6");
    contents->selectedIndex.set(1);
    std::vector<int> changing;
    sigslot::scoped_connection c = contents->selectedIndex.changing.connect([&](int i) { changing.push_back(i); });
    int rescans = 0;
    sigslot::scoped_connection r = contents->rootPath.changed.connect([&](const juce::String&) { ++rescans; });
    selections.clear();
    // The selection is put back to -1 and both logs are cleared, so the single -1 expected in each
    // below comes from setting the folder, although the value does not change.
    contents->selectedIndex.set(-1);
    changing.clear();
    selections.clear();
    currentDevice.set(BaseSessionInfo::UID(0, 0x7fffffff));
    // setAlways emits even when the path is the same. The list is empty and the rescan requested
    // by the time it returns; the two recordings come back later, through waitForList().
    panel->folder.setAlways(card.getFullPathName());
    EXPECT_EQ(list().items.size(), 0);
    EXPECT_EQ(changing, std::vector<int> { -1 });
    EXPECT_EQ(selections, std::vector<int> { -1 });
    EXPECT_EQ(rescans, 1);
    // The tag is built from the device set just before the folder: the second number of the UID,
    // "type", then the first. 0x7fffffff is 2147483647, which shows the number is not cut short.
    EXPECT_EQ(contents->deviceTag.get(), "2147483647type0");
    EXPECT_EQ(waitForList(), 2);
}

TEST_F(ListTest, ShowRecordingsAreRenamedByDoubleClickThroughTheNameFilter)
{
    const auto root = showFolder({}, { { "A", "", 0 }, { "B", "", 1 } });
    ASSERT_EQ(show(root), 2);
    auto* peer = onDesktop();
    ASSERT_NE(peer, nullptr);
    auto& label = row(0).GetNameLabel();
    // Selects the row with a press at y 50, below the name label, which spans y 12 to 30.
    press(*peer, row(0), { 200, 50 });
    const auto at = inPanel(label, { 10, 9 });
    // Two presses at one point with no pump between them, so they fall within the double-click
    // time.
    for (int k = 0; k < 2; ++k)
    {
        sendMouse(*peer, at, juce::ModifierKeys::leftButtonModifier);
        sendMouse(*peer, at, 0);
    }
    testing_support::pumpFor(50);
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    // Selecting the old name first makes the inserted text replace it.
    editor->selectAll();
    editor->insertTextAtCaret("a/b:c.d" + juce::String::repeatedString("x", 30));
    // The slash, colon and dot are dropped, leaving "abcd", and the rest is cut at 19 characters
    // in all: 4 + 15 of the 30 x.
    EXPECT_EQ(editor->getText(), "abcd" + juce::String::repeatedString("x", 15));
    // false keeps the edited text; true would throw it away and leave the old name.
    label.hideEditor(false);
    testing_support::pumpFor(20);
    EXPECT_EQ(row(0).name.get(), "abcd" + juce::String::repeatedString("x", 15));

    // A device recording is not editable.
    ASSERT_EQ(show(deviceFolder("card", { 10, 20 })), 2);
    EXPECT_FALSE(row(0).GetNameLabel().isEditableOnDoubleClick());
}

TEST_F(ListTest, TheCalloutRingsTheFilterColourAndClosesUnchangedOnTheSameColour)
{
    ASSERT_EQ(show(deviceFolder("card", { 10, 20 })), 2);
    auto& filter = panel->GetSelectionPanel().GetColourFilter();
    auto& callout = filter.GetCallout();
    // The callout is not in a box yet, so it gets its size by hand. Colours fill two columns at x
    // 17 and 46, in rows 24 px apart from y 29: button 11 is column 1, row 5, so y is 29 + 5 * 24
    // = 149.
    callout.setSize(84, 212);
    EXPECT_EQ(callout.GetButton(0).getBounds(), juce::Rectangle<int>(17, 29, 24, 24));
    EXPECT_EQ(callout.GetButton(3).getBounds(), juce::Rectangle<int>(46, 53, 24, 24));
    EXPECT_EQ(callout.GetButton(11).getBounds(), juce::Rectangle<int>(46, 149, 24, 24));
    EXPECT_EQ(callout.GetAllButton().getBounds(), juce::Rectangle<int>(0, 180, 84, 25));

    // This local count hides the fixture's list of the same name. It must stay at 1 after the
    // second click, because the same colour is no change.
    int changes = 0;
    sigslot::scoped_connection c = filter.filterColour.changed.connect([&](int) { ++changes; });
    callout.GetButton(3).triggerClick();
    testing_support::pumpFor(20);
    EXPECT_EQ(filter.filterColour.get(), 3);
    EXPECT_EQ(panel->colourFilter.get(), 3);
    callout.GetButton(3).triggerClick();
    testing_support::pumpFor(20);
    EXPECT_EQ(changes, 1);

    const auto button = filter.createComponentSnapshot(filter.getLocalBounds(), false);
    testing_support::keepScreenshot(button, "colour-filter.png");
    // The probe is at (44, 7): the top middle of an 18 px circle centred in the 84 by 30 button
    // and moved 2 px right.
    EXPECT_TRUE(near(button.getPixelAt((84 - 18) / 2 + 2 + 9, (30 - 18) / 2 + 1), 0xffffe600, 12));
    const auto open = callout.createComponentSnapshot(callout.getLocalBounds(), false);
    testing_support::keepScreenshot(open, "colour-callout.png");
    // Button 3 has the white ring at its top edge. Button 2, beside it at x 17, is probed at the
    // same height and must have none.
    EXPECT_TRUE(near(open.getPixelAt(46 + 12, 53 + 1), 0xffffffff, 8));
    EXPECT_FALSE(near(open.getPixelAt(17 + 12, 53 + 1), 0xffffffff, 40));

    // Opened through the peer: the box 20 px up and left of the button.
    auto* peer = onDesktop({ 200, 200 });
    ASSERT_NE(peer, nullptr);
    sendMouse(*peer, inPanel(filter, { 40, 15 }), juce::ModifierKeys::leftButtonModifier);
    sendMouse(*peer, inPanel(filter, { 40, 15 }), 0);
    // The box opens and closes through the message loop, so both are waited for and not checked
    // straight after the click.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return callout.isShowing(); }));
    auto* box = callout.findParentComponentOfClass<juce::CallOutBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getScreenPosition(), filter.getScreenPosition() - juce::Point<int>(20, 20));
    EXPECT_EQ(box->getComponentID(), "ColourFilter");
    callout.GetAllButton().triggerClick();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !callout.isShowing(); }));
    EXPECT_EQ(filter.filterColour.get(), -1);
}

} // namespace
