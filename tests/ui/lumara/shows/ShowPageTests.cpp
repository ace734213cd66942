// The show management view, the show logo, the show button and its window
// on the fake video console with sshd as its file service: layout and
// colours on snapshots, clicks and keys through the peers, what reaches the
// fake and the server.
#include "ui/lumara/shows/LumaraLogo.h"
#include "ui/lumara/shows/LumaraShowButton.h"
#include "ui/lumara/shows/LumaraShowComponent.h"
#include "ui/lumara/shows/LumaraShowWindow.h"

#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MediaTools.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/AppFont.h"
#include "ui/common/FolderChooser.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/kit/NameEditor.h"

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace {

using drawing::argbAt;
using drawing::near;
using R = juce::Rectangle<int>;
using testing_support::describeMessage;
using testing_support::pumpFor;
using testing_support::pumpUntil;

// Answers the next question with the file or folder the test gives, a
// message later; keeps what it was asked.
class GivenChooser final : public FolderChooser
{
public:
    // Registers itself as the program's chooser for as long as it lives, so a test makes one on
    // the stack before the click that asks. One at a time: a second would take the place of the
    // first, and its destructor leaves none set.
    GivenChooser() { setFolderChooser(this); }
    ~GivenChooser() override { setFolderChooser(nullptr); }

    void chooseFolder(const juce::String& title, const juce::File&, std::function<void(const juce::File&)> a) override
    {
        titles.add(title);
        // The answer comes after this call has returned, as from a real dialog, so the test must
        // pump to get it. The file is copied at the time of the question: changing next later
        // affects the next question only, and the answer stays valid if the chooser is gone by
        // then.
        juce::MessageManager::callAsync([a = std::move(a), f = next] { a(f); });
    }
    void chooseFile(const juce::String& title, const juce::File&, const juce::String& p,
                    std::function<void(const juce::File&)> a) override
    {
        titles.add(title);
        patterns = p;
        juce::MessageManager::callAsync([a = std::move(a), f = next] { a(f); });
    }

    juce::File next;
    juce::StringArray titles;
    juce::String patterns;
};

// The alert the view shows, once it is there.
juce::AlertWindow* alertIn(juce::Component& view)
{
    // Looks at direct children only, and passes over an alert that is still a child but hidden.
    for (auto* c : view.getChildren())
        if (auto* a = dynamic_cast<juce::AlertWindow*>(c); a != nullptr && a->isVisible())
            return a;
    return nullptr;
}

// Fixture for the show view with a file service behind it. The view stands in a real window; tests
// click it, answer its alerts and report as the console, then check what was sent or what lies in
// the server's folder. Delays in the view run on the rig's clock, which stands still until a test
// advances it, whereas messages and transfers need the message loop to be pumped. A test for a
// delayed action usually needs both, in the right order.
class ShowPage : public lumara_ui_test::LumaraFileServiceRig
{
protected:
    void SetUp() override
    {
        LumaraFileServiceRig::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(testing_support::makeFolders(local(mediaFolder + "/logos")));
        view = std::make_unique<LumaraShowComponent>(*session, target, available, busy);
        // On the display, as in the show window: a rename and a question
        // take the keyboard focus, which only a showing component can have
        // (JUCE asserts otherwise; the watch fails the test on it).
        pageWindow = std::make_unique<window_testing::HostWindow>(0xff303030, view->getWidth(), view->getHeight());
        pageWindow->addAndMakeVisible(*view);
        ASSERT_TRUE(pageWindow->showOnDisplay());
        bind();
        // Started last, so it watches the test itself and not the building of the window. TearDown
        // reads it before the view and the window go.
        assertions.emplace();
    }
    void TearDown() override
    {
        // Empty if SetUp ended early.
        if (assertions)
        {
            EXPECT_FALSE(assertions->assertionRaised()) << "JUCE asserted during the test";
        }
        assertions.reset();
        // The view goes before the window it is a child of, and both before the rig that owns the
        // session.
        view.reset();
        pageWindow.reset();
        LumaraFileServiceRig::TearDown();
    }

    std::vector<std::string> lines(const std::string& address)
    {
        std::vector<std::string> found;
        for (const auto& m : sent(address))
            found.push_back(describeMessage(m));
        return found;
    }
    std::string picture(const char* name, const char* size, const char* colour = "red")
    {
        const auto path = pictures.path() + "/" + name;
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value. After a failure the test goes on with a path that has no picture.
        EXPECT_TRUE(testing_support::makePicture(path, size, colour)) << path;
        return path;
    }
    // Answers the view's alert with a key.
    bool answer(int key)
    {
        if (!pumpUntil([&] { return alertIn(*view) != nullptr; }, testing_support::boundedWaitMs(5000)))
            return false;
        // Called through the base class because AlertWindow declares its own keyPressed as
        // protected. The key goes straight to the alert, so the keyboard focus does not matter
        // here.
        static_cast<juce::Component*>(alertIn(*view))->keyPressed(juce::KeyPress(key));
        pumpFor(50);
        // True means the key closed the alert and no other one took its place; false also covers
        // an alert that did not come in time.
        return alertIn(*view) == nullptr;
    }
    std::vector<std::string> logoFolderOnServer()
    {
        std::vector<std::string> names;
        // Reads the folder on disk and not through the file service, so it shows what really
        // arrived. Subfolders are left out.
        for (const auto& f :
             juce::File(juce::String(local(mediaFolder + "/logos"))).findChildFiles(juce::File::findFiles, false))
            names.push_back(f.getFileName().toStdString());
        return names;
    }

    // Starts as false, which leaves the show actions off; tests that need them switch it on first.
    Property_Base<bool> available { false };
    Property_Base<juce::String> busy;
    std::unique_ptr<window_testing::HostWindow> pageWindow;
    // Optional, so that the watch begins when SetUp says and not with the fixture.
    std::optional<drawing::AssertionWatch> assertions;
    std::unique_ptr<LumaraShowComponent> view;
    testing_support::TempFolder pictures;
};

TEST_F(ShowPage, LaysOutItsControlsAndPaintsItsFillAndHintAsTheyAreGiven)
{
    ASSERT_EQ(view->getBounds().getWidth(), 753);
    ASSERT_EQ(view->getBounds().getHeight(), 308);
    const std::vector<std::pair<juce::Component*, R>> rows = {
        { &view->getNameEditor(), { 42, 11, 259, 34 } },     { &view->getPen(), { 311, 17, 21, 21 } },
        { &view->getImportButton(), { 42, 61, 290, 41 } },   { &view->getExportButton(), { 42, 114, 290, 41 } },
        { &view->getDefaultButton(), { 42, 167, 290, 41 } }, { &view->getLogo(), { 408, 50, 142, 142 } },
        { &view->getChangeButton(), { 409, 204, 142, 40 } }, { &view->getDisplayToggle(), { 653, 50, 48, 26 } },
        { &view->getPositionBox(), { 576, 149, 150, 29 } },
    };
    for (const auto& [c, bounds] : rows)
        EXPECT_EQ(c->getBounds(), bounds) << c->getName() << " " << c->getComponentID();
    const std::vector<std::pair<juce::String, R>> labels = { { "Logo Settings", { 409, 11, 317, 34 } },
                                                             { "Display", { 576, 50, 77, 26 } },
                                                             { "Position", { 576, 116, 150, 26 } } };
    for (const auto& [text, bounds] : labels)
    {
        for (auto* c : view->getChildren())
        {
            auto* l = dynamic_cast<juce::Label*>(c);
            if (l != nullptr && l->getText() == text)
            {
                EXPECT_EQ(l->getBounds(), bounds) << text;
            }
        }
    }
    const auto shot = drawing::snapshot(*view);
    testing_support::keepScreenshot(shot, "show-view");
    EXPECT_EQ(argbAt(shot, 20, 300), 0xff303030u);
    // x = 375 lies between the left buttons, which end at 332, and the logo, which starts at 408.
    EXPECT_EQ(argbAt(shot, 375, 150), 0xff6c6c6cu); // the vertical separator
    // y = 99 lies between the display toggle, which ends at 76, and the Position label, which
    // starts at 116.
    EXPECT_EQ(argbAt(shot, 600, 99), 0xff6c6c6cu);  // the horizontal one
    // The hint's glyphs: grey, at most as light as 0xFF949494.
    int hint = 0;
    for (int y = 222; y < 290; ++y)
        for (int x = 40; x < 335; ++x)
        {
            const auto c = shot.getPixelAt(x, y);
            // Counts pixels with three equal channels between 0x61 and 0x94. The fill is grey as
            // well, but at 0x30 it stays below the range, while the softened edges of the glyphs
            // mostly fall inside it. Text lighter than the hint's colour would not be counted.
            hint += c.getRed() == c.getGreen() && c.getGreen() == c.getBlue() && c.getRed() > 0x60
                    && c.getRed() <= 0x94;
        }
    EXPECT_GT(hint, 200) << "the export hint in 0xFF949494";
}

TEST_F(ShowPage, ARenameTakesTwentyOneAllowedCharactersAndReachesTheConsole)
{
    available.setAlways(true);
    // The point is near the middle of the pen, which covers 311 to 332 across and 17 to 38 down,
    // converted from the view's coordinates to the window's.
    testing_support::clickThroughPeer(*pageWindow->getPeer(),
                                      pageWindow->getLocalPoint(view.get(), juce::Point<float>(321.0f, 27.0f)));
    ASSERT_TRUE(view->getNameEditor().editing.get());
    auto& editor = view->getNameEditor().getEditor();
    // The accented letter, the slash and the dot are dropped, and the rest is cut at 21: "Concrt
    // 2" is 8 characters, and A to M makes 13 more. Rejected characters do not use up the length;
    // cutting first would have ended the name at J.
    editor.insertTextAtCaret(juce::CharPointer_UTF8("Conc\xc3\xa9rt/ 2.ABCDEFGHIJKLMNOP"));
    editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(awaitSent("/show/name", 1));
    EXPECT_EQ(lines("/show/name").back(), "/show/name ,s \"Concrt 2ABCDEFGHIJKLM\"");
}

TEST_F(ShowPage, UnavailableEndsARenameAndDisablesTheShowActionsButNotTheLogoControls)
{
    available.setAlways(true);
    view->getNameEditor().editing.set(true);
    // Losing availability in the middle of a rename must close the editor, or a name could still
    // be entered while the show actions are off.
    available.setAlways(false);
    EXPECT_FALSE(view->getNameEditor().editing.get());
    EXPECT_NEAR(view->getNameEditor().getAlpha(), 0.5f, 0.01f);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &view->getPen(), &view->getImportButton(), &view->getExportButton(), &view->getDefaultButton() })
        EXPECT_FALSE(c->isEnabled());
    // The logo's controls do not depend on this property.
    EXPECT_TRUE(view->getDisplayToggle().isEnabled());
    EXPECT_TRUE(view->getPositionBox().isEnabled());
}

TEST_F(ShowPage, TheDefaultShowAsksFirstAndIsRefusedWhileRecordingOrLive)
{
    available.setAlways(true);
    // Escape first, then Return. The count of one loaddefault further down covers this too: a
    // message sent on Escape would make it two.
    view->getDefaultButton().triggerClick();
    ASSERT_TRUE(answer(juce::KeyPress::escapeKey));
    view->getDefaultButton().triggerClick();
    ASSERT_TRUE(answer(juce::KeyPress::returnKey));
    ASSERT_TRUE(awaitSent("/show/loaddefault", 1));
    for (const char* state : { "/show/record", "/show/live" })
    {
        SCOPED_TRACE(state);
        // Either flag ends the wait, which is enough because the loop switches the state off again
        // before it tries the next one.
        ASSERT_TRUE(tell({ state, { std::int32_t(1) } }, [&] { return model().record.get() || model().live.get(); }));
        GivenChooser chooser;
        chooser.next = juce::File(juce::String(pictures.path()));
        // The buttons still work here, as available was set by the test and stays true. The
        // refusal therefore has to come from the recording or live state, after the question has
        // been answered with Return.
        for (auto* b : { &view->getDefaultButton(), &view->getImportButton() })
        {
            b->triggerClick();
            ASSERT_TRUE(answer(juce::KeyPress::returnKey));
            // Nothing is expected to arrive, so the time is fixed.
            pumpFor(100);
        }
        EXPECT_EQ(sent("/show/loaddefault").size(), 1u);
        EXPECT_TRUE(sent("/show/importing").empty());
        ASSERT_TRUE(tell({ state, { std::int32_t(0) } }, [&] { return !model().record.get() && !model().live.get(); }));
    }
}

TEST_F(ShowPage, TheBusyTextShowsABusyOverlayAndAnEmptyOneHidesItUnlessAnOutcomeShows)
{
    auto& overlay = view->getOverlay();
    busy.set("Loading...");
    // Setting the property shows the overlay at once, without a pump. A busy overlay cannot be
    // closed by the user, an outcome can.
    EXPECT_TRUE(overlay.shown.get());
    EXPECT_FALSE(overlay.closable.get());
    EXPECT_EQ(overlay.title.get(), juce::String("Loading..."));
    busy.set("");
    EXPECT_FALSE(overlay.shown.get());
    // An outcome: a picture that fails the check.
    GivenChooser chooser;
    // One pixel over the width that is allowed.
    chooser.next = juce::File(juce::String(picture("wide.png", "1921x1080")));
    ASSERT_TRUE(tell({ "/show/mediaPath", { mediaFolder, std::int32_t(1) } }, [&] { return model().showFlag.get(); }));
    view->getChangeButton().triggerClick();
    // The chooser's answer arrives through the message loop, and the delay begins after it.
    // Advancing the clock before this pump would pass the time before there was a delay to run.
    pumpFor(50);
    clock.advance(LumaraShowComponent::logoUploadDelayMs);
    ASSERT_TRUE(overlay.closable.get());
    EXPECT_EQ(overlay.title.get(), juce::String("Width bigger than 1920 pixels"));
    // A busy spell that comes and goes must not take the outcome with it: its title is back
    // afterwards, and it is still for the user to close.
    busy.set("Loading...");
    busy.set("");
    EXPECT_TRUE(overlay.shown.get());
    EXPECT_EQ(overlay.title.get(), juce::String("Width bigger than 1920 pixels"));
    EXPECT_EQ(chooser.patterns, juce::String("*.png;*.jpg;*.jpeg;"));
}

TEST_F(ShowPage, ChangeClearsTheLogoThenHalfASecondLaterReplacesTheLogosFolderWithThePicture)
{
    ASSERT_TRUE(reportMediaFolder(0));
    ASSERT_TRUE(tell({ "/show/mediaPath", { mediaFolder, std::int32_t(1) } }, [&] { return model().showFlag.get(); }));
    ASSERT_TRUE(testing_support::makePicture(local(mediaFolder + "/logos/old.png"), "20x20", "red"));
    // The old logo has to be on view first, so that Change has something to clear.
    ASSERT_TRUE(tell({ "/show/logoFile", { std::string("old.png") } }, [&] { return view->getLogo().showsPicture(); }));
    GivenChooser chooser;
    // Exactly 1920 by 1080, the largest width that passes.
    chooser.next = juce::File(juce::String(picture("Full.png", "1920x1080")));
    view->getChangeButton().triggerClick();
    // The console is told to drop the logo right away, before the delay and before any file is
    // touched.
    ASSERT_TRUE(awaitSent("/show/logoFile", 1));
    EXPECT_EQ(lines("/show/logoFile"), std::vector<std::string> { "/show/logoFile ,s \"\"" });
    // One millisecond short of the delay. The pump lets real time pass and shows that the upload
    // waits for the rig's clock alone.
    clock.advance(LumaraShowComponent::logoUploadDelayMs - 1);
    pumpFor(100);
    EXPECT_FALSE(view->getOverlay().shown.get());
    clock.advance(1);
    EXPECT_TRUE(view->getOverlay().shown.get());
    EXPECT_EQ(view->getOverlay().title.get(), juce::String("Uploading Full.png"));
    // The second logoFile message names the new picture. Waiting for it also means the server's
    // folder can be checked: old.png is gone and Full.png is the one file left.
    ASSERT_TRUE(awaitSent("/show/logoFile", 2)) << server.log();
    EXPECT_EQ(lines("/show/logoFile").back(), "/show/logoFile ,s \"Full.png\"");
    EXPECT_EQ(logoFolderOnServer(), std::vector<std::string> { "Full.png" });
    // A successful upload closes its overlay and leaves no outcome to dismiss.
    EXPECT_FALSE(view->getOverlay().shown.get());
}

TEST_F(ShowPage, ALogoMissingOnTheConsoleOrWithAnUnsafeNameGivesTheMissingNotice)
{
    ASSERT_TRUE(reportMediaFolder(0));
    // One plain name that is not on the server, and one that leads out of the logos folder. Both
    // must end in the same notice.
    for (const std::string name : { "gone.png", "../../.bashrc" })
    {
        SCOPED_TRACE(name);
        // Hides the notice of the round before; otherwise the wait below would be met at once by
        // the old one.
        view->getOverlay().shown.set(false);
        ASSERT_TRUE(tell({ "/show/logoFile", { name } }, [&] { return view->getOverlay().shown.get(); }));
        EXPECT_TRUE(view->getOverlay().closable.get());
        EXPECT_EQ(view->getOverlay().title.get(), "Missing logo file " + juce::String(name) + " on uSD card.");
        EXPECT_FALSE(view->getLogo().showsPicture());
    }
    // Joined to the local logo folder, the second name would lead two levels up. No file may have
    // been written there.
    EXPECT_FALSE(juce::File(LumaraLogo::folderFor(uid).getFullPathName() + "/../../.bashrc").exists());
}

TEST_F(ShowPage, ANewPictureUnderTheSameNameIsShownNotTheOldOne)
{
    ASSERT_TRUE(reportMediaFolder(0));
    const auto onServer = local(mediaFolder + "/logos/logo.png");
    for (const char* colour : { "red", "blue" })
    {
        SCOPED_TRACE(colour);
        ASSERT_TRUE(testing_support::makePicture(onServer, "30x30", colour));
        // The empty name goes first, so that logo.png is a change in the model in the second round
        // as well. Reporting the same name twice in a row would not be one.
        ASSERT_TRUE(
            tell({ "/show/logoFile", { std::string() } }, [&] { return model().logo.logoFile.get().isEmpty(); }));
        ASSERT_TRUE(
            tell({ "/show/logoFile", { std::string("logo.png") } }, [&] { return view->getLogo().showsPicture(); }));
        // The middle of the 30 by 30 picture. Blue in the second round shows that the file was
        // fetched again and not taken from the first.
        const auto shown = view->getLogo().getPicture().getPixelAt(15, 15);
        EXPECT_EQ(shown.getARGB(), juce::Colour(std::string(colour) == "red" ? 0xffff0000 : 0xff0000ff).getARGB());
    }
    const auto shot = drawing::snapshot(*view);
    testing_support::keepScreenshot(shot, "show-view-logo");
    // The middle of the logo, which starts at 408, 50 and is 142 wide and high: 408 + 71 and 50 +
    // 71.
    EXPECT_EQ(argbAt(shot, 479, 121), 0xff0000ffu);
}

TEST_F(ShowPage, TheLogoControlsWriteTheModelAndFollowTheConsoleWithoutWritingBack)
{
    ASSERT_TRUE(tell({ "/show/logoEnable", { std::int32_t(1) } }, [&] { return model().logo.logoEnable.get(); }));
    EXPECT_TRUE(view->getDisplayToggle().getToggleState());
    // The console's report had switched it on, so the click turns it off and sends 0.
    view->getDisplayToggle().triggerClick();
    ASSERT_TRUE(awaitSent("/show/logoEnable", 1));
    EXPECT_EQ(lines("/show/logoEnable").back(), "/show/logoEnable ,i 0");
    // The box's ids count from 1, since JUCE uses 0 for no selection, while the console counts
    // from 0. Id 3 is sent as 2, and a reported 3 selects id 4.
    view->getPositionBox().setSelectedId(3);
    ASSERT_TRUE(awaitSent("/show/logoPosition", 1));
    EXPECT_EQ(lines("/show/logoPosition").back(), "/show/logoPosition ,i 2");
    ASSERT_TRUE(tell({ "/show/logoPosition", { std::int32_t(3) } },
                     [&] { return view->getPositionBox().getSelectedId() == 4; }));
    EXPECT_EQ(view->getPositionBox().getText(), juce::String("Bottom Right"));
    pumpFor(100);
    // Still the one message from the user's choice. A reported position that was sent back would
    // make it two, and could set the console and the view answering each other.
    EXPECT_EQ(sent("/show/logoPosition").size(), 1u);
    // No usable media storage: Change dimmed and off, the others usable.
    ASSERT_TRUE(tell({ "/show/mediaPath", { mediaFolder, std::int32_t(0) } }, [&] { return !model().showFlag.get(); }));
    EXPECT_FALSE(view->getChangeButton().isEnabled());
    EXPECT_NEAR(view->getChangeButton().getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE(view->getDisplayToggle().isEnabled());
    EXPECT_TRUE(view->getPositionBox().isEnabled());
}

TEST_F(ShowPage, AnImportShowsABusyOverlayAndItsRefusalWithClose)
{
    available.setAlways(true);
    // Two show files in one folder: the import is refused with "Invalid show folder".
    testing_support::TempFolder folder;
    juce::File(juce::String(folder.path() + "/a.lmrx")).replaceWithText("<show/>");
    juce::File(juce::String(folder.path() + "/b.lmrx")).replaceWithText("<show/>");
    GivenChooser chooser;
    chooser.next = juce::File(juce::String(folder.path()));
    view->getImportButton().triggerClick();
    ASSERT_TRUE(answer(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpUntil([&] { return view->getOverlay().shown.get(); }, testing_support::boundedWaitMs(5000)));
    // While the import runs the overlay has no way to close it; the refusal turns the same overlay
    // into one that can be closed.
    EXPECT_FALSE(view->getOverlay().closable.get());
    // Half a second on the rig's clock, in steps of 100 ms. No real time has to pass for it.
    for (int i = 0; i < 5; ++i)
        clock.advance(100);
    EXPECT_TRUE(view->getOverlay().closable.get());
    EXPECT_EQ(view->getOverlay().title.get(), juce::String("Invalid show folder"));
    EXPECT_EQ(chooser.titles, juce::StringArray { "Please select the directory to import from" });
}

TEST_F(ShowPage, AnExportWithNothingToFetchEndsWithItsErrorAndCloseNotABusyOverlay)
{
    // The program's own translation table, as start-up installs it: the
    // chooser's title is its key's text, as the other export choosers'.
    const juce::File table(testing_support::sourceRoot() + "/resources/Translations.txt");
    ASSERT_TRUE(table.existsAsFile());
    // JUCE takes ownership of the table and deletes it when another mapping, or none, is set.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(table, false));
    // The mapping is global and would change the texts in later tests. A destructor takes it away
    // even when an ASSERT leaves the test early.
    struct Untranslate
    {
        ~Untranslate() { juce::LocalisedStrings::setCurrentMappings(nullptr); }
    } untranslate;
    available.setAlways(true);
    // A show file that cannot name a file on the console: nothing is fetched.
    ASSERT_TRUE(tell({ "/show/showfile", { std::string("../evil") } },
                     [&] { return model().showfile.get() == "../evil.lmrx"; }));
    GivenChooser chooser;
    chooser.next = juce::File(juce::String(pictures.path()));
    view->getExportButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return view->getOverlay().shown.get(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(view->getOverlay().closable.get());
    EXPECT_EQ(view->getOverlay().title.get(), juce::String("There was an error exporting the show."));
    EXPECT_EQ(chooser.titles, juce::StringArray { "Please select the directory to export to" });
    // The console hears that an export begins and that it ends, although nothing was fetched.
    // Without the second message it would be left believing that the export still runs.
    ASSERT_TRUE(awaitSent("/show/exporting", 2));
    EXPECT_EQ(lines("/show/exporting"), (std::vector<std::string> { "/show/exporting ,i 1", "/show/exporting ,i 0" }));
}

// --- the show button and its window ----------------------------------------------------

class ShowButtonPage : public ShowPage
{
protected:
    // Uses the base's set-up for the session, the server and the watch, then swaps the lone view
    // for two buttons. Both get the same windowOpen and busy properties, so the state of one shows
    // on the other.
    void SetUp() override
    {
        ShowPage::SetUp();
        if (HasFatalFailure())
            return;
        view.reset();
        pageWindow.reset();
        host.setSize(700, 500);
        button = std::make_unique<LumaraShowButton>(*session, target, windowOpen, busy, getAppFont(0, 1.0f));
        // Not added to the host. It is there to show that a button whose own window is closed
        // follows the shared state as well.
        second = std::make_unique<LumaraShowButton>(*session, target, windowOpen, busy, getAppFont(0, 1.0f));
        host.addAndMakeVisible(*button);
        button->setTopLeftPosition(20, 20);
        // The base has bound the target already. Emptying it first makes the next bind a change,
        // which the new buttons then see.
        target.set({});
        bind();
        ASSERT_TRUE(host.showOnDisplay());
    }
    void TearDown() override
    {
        // The buttons hold on to the session, so they go before the base takes down the rig. The
        // base's own view is gone by now, and resetting it again does nothing.
        second.reset();
        button.reset();
        ShowPage::TearDown();
    }

    window_testing::HostWindow host { 0xff102030, 700, 500 };
    Property_Base<bool> windowOpen { false };
    std::unique_ptr<LumaraShowButton> button, second;
};

TEST_F(ShowButtonPage, TheButtonIsAsWideAsItsNameNeedsAndPaintsItsFaceAndLogo)
{
    // The expected widths are the name's width rounded up plus 116, but no less than 165. 49 gives
    // exactly 165, 50 gives 166, and 49.2 is rounded up to 50 and gives 166 too.
    for (const auto& [w, expected] : std::vector<std::pair<float, int>> {
             { 0.0f, 165 }, { 49.0f, 165 }, { 50.0f, 166 }, { 120.0f, 236 }, { 49.2f, 166 } })
        EXPECT_EQ(LumaraShowButton::widthForName(w), expected) << w;
    ASSERT_TRUE(tell({ "/show/name", { std::string("Studio Concert Night") } },
                     [&] { return model().showName.get() == "Studio Concert Night"; }));
    const auto font = button->getNameEditor().getLabel().getFont();
    EXPECT_EQ(button->getWidth(), LumaraShowButton::widthForName(font.getStringWidthFloat("Studio Concert Night")));
    EXPECT_EQ(button->getHeight(), 55);
    EXPECT_EQ(button->getLogo().getBounds(), R(5, 5, 45, 45));
    EXPECT_EQ(button->getPen().getBounds(), R(button->getWidth() - 33, 17, 21, 21));
    // The name starts at 60 and ends 38 before the right edge, 5 pixels left of the pen. On the
    // narrowest button that is 67 wide, from 60 to 127, with the pen at 132.
    EXPECT_EQ(button->getNameEditor().getBounds(), R(60, 12, button->getWidth() - 98, 30));
    const auto shot = drawing::snapshot(*button);
    testing_support::keepScreenshot(shot, "show-button");
    // In the gap between the logo, which ends at 50, and the name, which starts at 60, so the
    // plain face shows.
    EXPECT_EQ(argbAt(shot, 55, 5), 0xff292929u);
    EXPECT_EQ(argbAt(shot, 27, 27), 0xff000000u); // the logo's black square
    EXPECT_EQ(argbAt(shot, 0, 0) >> 24, 0u) << "rounded corner";
}

TEST_F(ShowButtonPage, TheNameOpensTheWindowThePenOnlyRenamesAndBothButtonsGreyWhileItIsOpen)
{
    // Usable storage makes the show available; without it the pen would be off and the first click
    // would start no rename.
    ASSERT_TRUE(tell({ "/show/mediaPath", { mediaFolder, std::int32_t(1) } }, [&] { return button->available.get(); }));
    host.click(host.grabPoint(*button, button->getPen().getBounds().getCentre()));
    EXPECT_TRUE(button->getNameEditor().editing.get());
    EXPECT_FALSE(button->getWindow().isOpen.get());
    // The rename is ended before the next click, which has to land on a name that is not being
    // edited.
    button->getNameEditor().editing.set(false);
    host.click(host.grabPoint(*button, { 80, 27 }));
    ASSERT_TRUE(button->getWindow().isOpen.get());
    EXPECT_TRUE(windowOpen.get());
    // The second button's window was not opened. It greys because both buttons follow the same
    // windowOpen property.
    for (auto* b : { button.get(), second.get() })
    {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_NEAR(b->getAlpha(), 0.7f, 0.01f);
    }
    auto& window = button->getWindow();
    ASSERT_TRUE(pumpUntil([&] { return window.getPeer() != nullptr && window.isShowing(); },
                          testing_support::boundedWaitMs(5000)));
    // On X11 the native handle is the window's id, which xprop takes in hexadecimal.
    const auto id = juce::String::toHexString(
        reinterpret_cast<juce::pointer_sized_int>(window.getPeer()->getNativeHandle()));
    EXPECT_TRUE(pumpUntil(
        [&] {
            // The window manager sets the state some time after the window appears, so it is asked
            // again until the wait ends. A failed run of xprop counts as an empty answer and is
            // simply repeated.
            return testing_support::outputOf({ "/usr/bin/xprop", "-id", "0x" + id.toStdString(), "_NET_WM_STATE" })
                       .value_or(std::string())
                       .find("_NET_WM_STATE_ABOVE")
                   != std::string::npos;
        },
        testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(window.getBounds().getCentre(), host.getScreenBounds().getCentre());
    auto* close = window.getCloseButton();
    ASSERT_NE(close, nullptr);
    const auto bar = window.getTitleBarArea();
    EXPECT_EQ(bar.getHeight(), 28);
    // 18 pixels with 5 around them fill the bar's height of 28.
    EXPECT_EQ(close->getBounds(), R(bar.getX() + 5, bar.getY() + 5, 18, 18));
    juce::Image shot;
    EXPECT_TRUE(pumpUntil([&] {
        // Taken from the screen and not painted into an image, so the first tries may come before
        // the window has been drawn. The last picture is kept for the checks below.
        shot = window_testing::grabWindow(*window.getPeer(), juce::File(juce::String(pictures.path() + "/w.png")));
        return shot.isValid() && argbAt(shot, 100, 14) == 0xff000000u;
    })) << "the window's black title bar";
    ASSERT_TRUE(shot.isValid());
    testing_support::keepScreenshot(shot, "show-window");
    EXPECT_EQ(argbAt(shot, 100, 14), 0xff000000u); // the title bar
    // 28 for the title bar, then y = 300 within the view, where its plain fill shows.
    EXPECT_EQ(argbAt(shot, 20, 28 + 300), 0xff303030u);

    // The overlay keeps it open and dims the close button.
    busy.set("Loading...");
    // Called directly, past the disabled button: the window itself must refuse to close while the
    // overlay shows.
    window.closeButtonPressed();
    EXPECT_TRUE(window.isOpen.get());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_NEAR(close->getAlpha(), 0.5f, 0.01f);
    busy.set("");
    EXPECT_TRUE(close->isEnabled());
    window.closeButtonPressed();
    EXPECT_FALSE(window.isOpen.get());
    EXPECT_FALSE(windowOpen.get());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_NEAR(second->getAlpha(), 1.0f, 0.01f);

    // Reopened: the same view, over the button's window.
    auto* content = &window.getContent();
    // The host moves while the window is closed. The window must take its place anew when it
    // opens, not return to where it was last.
    host.setTopLeftPosition(150, 120);
    host.click(host.grabPoint(*button, { 80, 27 }));
    ASSERT_TRUE(window.isOpen.get());
    EXPECT_EQ(&window.getContent(), content);
    EXPECT_EQ(window.getBounds().getCentre(), host.getScreenBounds().getCentre());
}

TEST_F(ShowButtonPage, ATargetChangeClosesTheWindowUnlessItsOverlayShows)
{
    button->getWindow().open(*button);
    ASSERT_TRUE(button->getWindow().isOpen.get());
    busy.set("Loading...");
    // Losing the target would close the window, but the busy overlay holds it open.
    target.set({});
    EXPECT_TRUE(button->getWindow().isOpen.get());
    busy.set("");
    // The target is given back first, because emptying one that is already empty would be no
    // change and the second half would test nothing.
    bind();
    button->getWindow().open(*button);
    ASSERT_TRUE(button->getWindow().isOpen.get());
    target.set({});
    EXPECT_FALSE(button->getWindow().isOpen.get());
}

TEST_F(ShowButtonPage, AvailabilityFollowsStorageRecordingAndLiveAndEndsARename)
{
    struct Row
    {
        const char* address;
        std::int32_t value;
        bool available;
    };
    ASSERT_TRUE(tell({ "/show/mediaPath", { mediaFolder, std::int32_t(1) } }, [&] { return button->available.get(); }));
    // Each state is switched on and off again, so a row begins from what the row before it left.
    // The first one needs the show to be available, which the mediaPath report above sees to.
    for (const auto& row : std::vector<Row> { { "/show/record", 1, false },
                                              { "/show/record", 0, true },
                                              { "/show/live", 1, false },
                                              { "/show/live", 0, true } })
    {
        SCOPED_TRACE(row.address + std::string(" ") + std::to_string(row.value));
        button->getNameEditor().editing.set(true);
        // The rename is started in every row, including those where the show becomes available
        // again, and every change must end it. Its end also tells that the report has been
        // handled, so the checks below read the new state.
        ASSERT_TRUE(tell({ row.address, { row.value } }, [&] { return !button->getNameEditor().editing.get(); }));
        EXPECT_EQ(button->available.get(), row.available);
        EXPECT_EQ(button->getPen().isEnabled(), row.available);
        EXPECT_NEAR(button->getNameEditor().getAlpha(), row.available ? 1.0f : 0.5f, 0.01f);
        // An unavailable show dims the name and switches the pen off, but the button itself stays
        // on. It is an open window that disables it.
        EXPECT_TRUE(button->isEnabled());
    }
}

} // namespace
