// The custom mix widgets in a window: the selector's name and colours, the
// list's rows and scroll bar, the two dialogs' geometry and buttons, typed
// names and keys through the peer.
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/WrappedTextLabel.h"
#include "ui/console/tidel/CustomMixDialogs.h"

#include <gtest/gtest.h>

namespace {

using drawing::near;

// Each test gets real widgets in a shown host window, so clicks and keys travel through the window
// rather than by direct calls to handlers. What the widgets emit is collected as text in `log`,
// which lets a test check both the order of the signals and that nothing else was emitted.
class CustomMixWidgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.addAndMakeVisible(selector);
        selector.setBounds(300, 10, 265, 34);
        window.addChildComponent(list);
        list.setBounds(365, 40, 162, 200);
        for (juce::Component* d :
             { static_cast<juce::Component*>(&saveDialog), static_cast<juce::Component*>(&deleteDialog) })
        {
            window.addChildComponent(*d);
            d->setBounds(window.getLocalBounds());
        }
        // The handlers capture `this`. `connections` is declared after the signals and so is
        // destroyed before them, which ends each connection while its signal still exists.
        connections.push_back(applied.connect([this](const juce::String& n) { log.add("apply " + n); }));
        connections.push_back(deleteAsked.connect([this](const juce::String& n) { log.add("ask " + n); }));
        connections.push_back(saved.connect([this](const juce::String& n) { log.add("save [" + n + "]"); }));
        connections.push_back(deleted.connect([this](const juce::String& n) { log.add("delete " + n); }));
        ASSERT_TRUE(window.showOnDisplay());
    }

    // The widgets are detached while all of them and the window are still alive.
    void TearDown() override { window.removeAllChildren(); }

    void click(juce::Component& c) { window.click(window.grabPoint(c, c.getLocalBounds().getCentre())); }
    // The key enters at the native peer, so keyboard focus decides who receives it. The short pump
    // lets work that the key has queued run before the test looks at the result.
    void key(const juce::KeyPress& k)
    {
        window.getPeer()->handleKeyPress(k);
        testing_support::pumpFor(10);
    }
    void names(int n)
    {
        juce::StringArray a;
        for (int i = 0; i < n; ++i)
            a.add("Mix " + juce::String(i));
        list.list.setNames(a);
    }

    // Declaration order matters here: members are built from top to bottom, and the widgets below
    // take these signals and properties in their constructors. `list` must also come before
    // `selector`, which is given `list.shown`.
    sigslot::signal<juce::String> applied, deleteAsked, saved, deleted;
    std::vector<sigslot::scoped_connection> connections;
    juce::StringArray log;
    Property_Base<juce::String> profileName { "Custom" };
    Property_Base<bool> modified { false };
    CustomMixesPopup list { deleteAsked, applied, modified };
    CustomMixesSelector selector { list.shown, profileName, modified };
    SaveProfilePopup saveDialog { saved };
    DeleteProfilePopup deleteDialog { deleted };
    window_testing::HostWindow window { 0xFF131313, 640, 420 };
};

} // namespace

TEST_F(CustomMixWidgets, TheSelectorShowsTheNameInWhiteOrAmberWhileModified)
{
    EXPECT_EQ(selector.openButton.label.getText(), "Custom");
    EXPECT_EQ(selector.caption.getBounds(), juce::Rectangle<int>(0, 0, 62, 34));
    // Relative to the selector: 4 px above, 26 px of button and 4 px below fill its height of 34.
    // In the window the button ends at y = 10 + 4 + 26 = 40, just where the fixture puts the list.
    EXPECT_EQ(selector.openButton.getBounds(), juce::Rectangle<int>(65, 4, 178, 26));
    profileName.set(juce::String::fromUTF8("Evening\nnext"));
    // The bytes ef bf bd are U+FFFD in UTF-8, which stands in for the line break so that the label
    // stays on one line.
    EXPECT_EQ(selector.openButton.label.getText(), juce::String::fromUTF8("Evening\xef\xbf\xbdnext")) << "one line";
    const auto text = [&] { return selector.openButton.label.findColour(juce::Label::textColourId).getARGB(); };
    modified.set(true);
    EXPECT_EQ(text(), 0xFFF4C10Du);
    modified.set(false);
    EXPECT_EQ(text(), 0xFFFFFFFFu);

    click(selector.openButton);
    EXPECT_TRUE(list.isVisible());
    click(selector.openButton);
    EXPECT_FALSE(list.isVisible()) << "the button toggles the list";
}

TEST_F(CustomMixWidgets, TwelveProfilesScrollInA200PixelList)
{
    names(12);
    list.shown.set(true);
    ASSERT_EQ(list.list.rows.size(), 12u);
    // 12 rows of 20 px make 240, more than the 200 px view, so the scroll bar appears and its
    // thickness comes off the width of the rows.
    EXPECT_EQ(list.list.content.getHeight(), 240);
    EXPECT_TRUE(list.list.viewport.getVerticalScrollBar().isVisible());
    const int bar = list.list.viewport.getScrollBarThickness();
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(list.list.rows[i]->getBounds(), juce::Rectangle<int>(0, 20 * int(i), 162 - bar, 20));
    // The cross takes the last 20 px of the row, measured inside the row itself.
    EXPECT_EQ(list.list.rows[0]->deleteButton.getBounds().getX(), 162 - bar - 20);
    juce::Image shot;
    // Painting is asynchronous, so the window is grabbed again until the pixel 5 px inside the
    // list's corner at (365, 40) has its colour.
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && near(shot.getPixelAt(370, 45), 0xFF000000, 4);
    })) << "the list's black";
    window.save(shot, "tidel-profile-list.png");
    // The list is not scrolled, so its thumb starts at the top, and a point 20 px down in the
    // middle of the bar falls on it. The wide tolerance allows for shading.
    EXPECT_TRUE(near(shot.getPixelAt(365 + 162 - bar / 2, 60), 0xFF828282, 30)) << "the scroll bar's thumb";
    names(3);
    EXPECT_EQ(list.list.rows[0]->getWidth(), 162) << "no scroll bar, the full width";

    // Set first, so that the check below can see that choosing a profile clears it.
    modified.set(true);
    // The cross asks for a deletion and removes no row by itself. The handler here merely logs, so
    // row 2 is still there for the next click.
    click(list.list.rows[1]->deleteButton);
    EXPECT_TRUE(list.isVisible()) << "the cross leaves the list open";
    click(list.list.rows[2]->itemButton);
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(modified.get());
    EXPECT_EQ(log, juce::StringArray({ "ask Mix 1", "apply Mix 2" }));
}

TEST_F(CustomMixWidgets, TheSaveDialogKeepsItsNameAndEmitsItUnchanged)
{
    auto& c = saveDialog.content;
    saveDialog.show(true);
    // The editor exists while the dialog is shown, and the lines below dereference it, so a null
    // must end the test here.
    ASSERT_NE(c.getNameEditor(), nullptr);
    // Centred with integer division: (640 - 317) / 2 = 161 and (420 - 151) / 2 = 134. The pixel
    // read further down, (166, 139), lies 5 px inside that corner.
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>((640 - 317) / 2, (420 - 151) / 2, 317, 151));
    EXPECT_EQ(c.titleLabel.getBounds(), juce::Rectangle<int>(0, 16, 317, 25));
    EXPECT_EQ(c.getNameEditor()->getBounds(), juce::Rectangle<int>(48, 56, 220, 30));
    EXPECT_EQ(c.saveButton.getBounds(), juce::Rectangle<int>(48, 109, 97, 23));
    EXPECT_EQ(c.cancelButton.getBounds(), juce::Rectangle<int>(171, 109, 97, 23));
    EXPECT_EQ(c.getName(), "Custom");
    juce::Image shot;
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        return shot.isValid() && near(shot.getPixelAt(323 / 2 + 5, 269 / 2 + 5), 0xFF2D2D2D, 8);
    })) << "the save dialog's face";
    window.save(shot, "tidel-save-dialog.png");
    // Black at alpha 0x66 keeps 60 % of the page's 0x13: 19 * 0.6 is about 11, or 0x0B.
    EXPECT_TRUE(near(shot.getPixelAt(5, 5), 0xFF0B0B0B, 4)) << "the page dimmed by 0x66 black";

    key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(saveDialog.isVisible()) << "Escape is inert";

    // The click puts the keyboard focus in the editor, so that Return arrives there through the
    // peer.
    click(*c.getNameEditor());
    c.getNameEditor()->setText("Evening", true);
    key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(saveDialog.isVisible());
    // The dialog hides at once, but the editor is checked after the message loop has run, which
    // leaves room for its removal to follow the hide.
    testing_support::pumpFor(20);
    EXPECT_EQ(c.getNameEditor(), nullptr) << "no editor while hidden";
    saveDialog.show(true);
    EXPECT_EQ(c.getName(), "Evening") << "kept for the next time";
    // An empty name is emitted as it is. The brackets in the log make it visible as "save []", and
    // the Cancel that follows must add no entry.
    c.getNameEditor()->setText("", true);
    click(c.saveButton);
    saveDialog.show(true);
    click(c.cancelButton);
    EXPECT_FALSE(saveDialog.isVisible());
    EXPECT_EQ(log, juce::StringArray({ "save [Evening]", "save []" }));
}

TEST_F(CustomMixWidgets, TheDeleteDialogConfirmsThePendingNameOnly)
{
    auto& c = deleteDialog.content;
    // The name to delete and the text on show are set separately. The signal carries
    // `pendingName`, not anything taken from the message.
    c.pendingName = "Evening";
    c.SetMessage("Are you sure you want to delete the\n\"Evening\" profile?");
    deleteDialog.show(true);
    EXPECT_EQ(c.getBounds().getWidth(), 317);
    EXPECT_EQ(c.getBounds().getHeight(), 123);
    EXPECT_EQ(c.messageEditor->getBounds(), juce::Rectangle<int>(0, 0, 317, 78));
    EXPECT_EQ(c.deleteButton.getBounds(), juce::Rectangle<int>(48, 78, 97, 23));
    EXPECT_EQ(c.cancelButton.getBounds(), juce::Rectangle<int>(171, 78, 97, 23));
    juce::Image shot;
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        shot = window.grab();
        // This point is 12 px right and 10 px down from the button's corner at (48, 78), so it
        // reads the button's face left of its middle.
        return shot.isValid() && near(shot.getPixelAt(c.getX() + 60, c.getY() + 88), 0xFF851111, 8);
    })) << "the delete dialog's red button";
    window.save(shot, "tidel-delete-dialog.png");
    key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(deleteDialog.isVisible());
    click(c.cancelButton);
    EXPECT_FALSE(deleteDialog.isVisible());
    EXPECT_TRUE(log.isEmpty()) << "Cancel deletes nothing";
    // Shown again without setting `pendingName`: Cancel has left it in place, and the delete
    // button still emits "Evening".
    deleteDialog.show(true);
    click(c.deleteButton);
    EXPECT_EQ(log, juce::StringArray({ "delete Evening" }));
}
