// The video console's settings home in the running program, on the fake
// video console "Stage" with OpenSSH's sshd as its file service: the frame's
// tiles, modes and busy text, then the show button, its window, an export,
// a rename, a new logo and an import reaching the server and the fake, the
// stream profiles and a streaming console; a folder typed on the display's
// keyboard into the Export chooser's window receiving the show; the Export
// and Import choosers worked by keys alone.
#include "tests/app/FileServiceOnLoopback.h"
#include "tests/app/StageTabOnDesk.h"

#include "app/OrvaneLookAndFeelWithTitlebar.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/link/LumaraSshKeys.h"
#include "lumara/model/LumaraInfo.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/ChooserWindow.h"
#include "tests/support/MediaTools.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SshdServer.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/FolderChooser.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/settings/LumaraStreamProfiles.h"
#include "ui/lumara/shows/LumaraLogo.h"
#include "ui/lumara/shows/LumaraShowButton.h"
#include "ui/lumara/shows/LumaraShowComponent.h"
#include "ui/lumara/shows/LumaraShowWindow.h"

#include <algorithm>

namespace {

using testing_support::describeMessage;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using R = juce::Rectangle<int>;

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& f : juce::File(juce::String(folder)).findChildFiles(juce::File::findFilesAndDirectories, false))
        names.push_back(f.getFileName().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

class ShowSettings : public app_test::StageTabOnDesk, protected app_test::FileServiceOnLoopback
{
protected:
    void SetUp() override
    {
        startFileService();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(testing_support::makeFolders(server.local(media + "/logos")));
        ASSERT_TRUE(testing_support::makeFolders(server.local(LumaraSFTPClient::showsFolder)));
        StageTabOnDesk::SetUp();
        if (HasFatalFailure())
            return;
        selectStage();
    }
    void TearDown() override
    {
        StageTabOnDesk::TearDown();
        configHome.reset();
    }
    std::map<juce::String, juce::String> settings() const override
    {
        return { { "LumaraSftpAccount", juce::String(server.settings().account) } };
    }

    LumaraInfo& model() { return GetLumaraInfo(*engine->session, stage); }
    [[nodiscard]] bool tell(const sim::FakeVideoConsole::Message& m, const std::function<bool()>& arrived)
    {
        return fake().sendMessage(m) && until(arrived);
    }
    // The show "Studio" on the server, told as the console's current show with its media folder.
    [[nodiscard]] bool openStudioShow()
    {
        const auto inShows = [&](const char* name) {
            return juce::File(juce::String(server.local(std::string(LumaraSFTPClient::showsFolder) + "/" + name)));
        };
        return inShows("Studio.lmrx").replaceWithText("<show name=\"Studio\"/>")
               && inShows("Studio.md5").replaceWithText("0123456789abcdef")
               && tell({ "/show/showfile", { std::string("Studio") } },
                       [&] { return model().showfile.get() == "Studio.lmrx"; })
               && tell({ "/show/name", { std::string("Studio") } }, [&] { return model().showName.get() == "Studio"; })
               && tell({ "/show/mediaPath", { media, std::int32_t(1) } }, [&] { return showButton().available.get(); });
    }
    std::vector<std::string> lines(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const auto& m : fake().messages())
            if (m.address.rfind(prefix, 0) == 0)
                found.push_back(describeMessage(m));
        return found;
    }
    // The show window open on "Studio", with the desktop's chooser window
    // in the fake's place (the program's end gives the fake back).
    void openShowWindowWithChooserWindow()
    {
        ASSERT_TRUE(openStudioShow());
        ProgramOnDesk::click(showButton(), { 80, 27 });
        ASSERT_TRUE(until([&] { return showButton().getWindow().isShowing(); }));
        setFolderChooser(&windowFolderChooser());
    }
    // The folder an export into chosen made, once the export has ended;
    // empty (and the test failed) when none came.
    std::string exportedFolder()
    {
        if (!until([&] { return filesIn(chosen.path()).size() == 1 && !showView().getOverlay().shown.get(); },
                   testing_support::boundedWaitMs(30000)))
        {
            ADD_FAILURE() << "no export: " << showView().getOverlay().title.get() << "\n" << server.log();
            return {};
        }
        return chosen.path() + "/" + filesIn(chosen.path())[0];
    }
    LumaraShowButton& showButton() { return *page().showButton; }
    LumaraShowComponent& showView() { return showButton().getWindow().getContent(); }

    testing_support::TempFolder chosen;
    const std::string media = server.home() + "/media";
};

TEST_F(ShowSettings, TheHomeLaysOutItsTilesFollowsTheModeAndDerivesTheBusyText)
{
    auto& frame = page();
    EXPECT_EQ(showButton().getPosition(), juce::Point<int>(18, 21));
    const std::vector<std::pair<int, R>> tiles = {
        { LumaraSettings::sceneBuilderTab, { 18, 97, 258, 185 } },
        { LumaraSettings::audioMixerTab, { 299, 97, 258, 185 } },
        { LumaraSettings::deviceConfigurationTab, { 580, 97, 258, 185 } },
        { LumaraSettings::autoSwitchingTab, { 18, 303, 258, 185 } },
        { LumaraSettings::streamProfilesTab, { 299, 303, 258, 185 } },
    };
    for (const auto& [tab, bounds] : tiles)
        EXPECT_EQ(frame.tabs[size_t(tab)]->getBounds(), bounds) << tab;
    const auto shot = drawing::snapshot(frame);
    testing_support::keepScreenshot(shot, "show-settings-home");
    // The Scene Builder tile: label strip, outline, black body, window mark.
    const auto at = [&](int x, int y) { return drawing::argbAt(shot, 18 + x, 97 + y); };
    EXPECT_EQ(at(5, 185 - 5), 0xff3d3d3du) << "label strip";
    EXPECT_EQ(at(2, 80), 0xff3d3d3du) << "outline";
    EXPECT_EQ(at(30, 120), 0xff000000u) << "body";

    struct Mode
    {
        int value;
        bool config, profiles;
    };
    for (const auto& m : std::vector<Mode> { { 0, false, false },
                                             { 1, false, false },
                                             { 2, false, true },
                                             { 3, true, false },
                                             { 7, true, false },
                                             { 8, true, false },
                                             { 99, true, false } })
    {
        SCOPED_TRACE(m.value);
        main->lumaraUIMode.set(LumaraUIMode(m.value));
        EXPECT_EQ(frame.deviceConfig->isVisible(), m.config);
        EXPECT_EQ(frame.streamProfiles->isVisible(), m.profiles);
    }
    main->lumaraUIMode.set(LumaraUIMode(0));

    struct Busy
    {
        int lock;
        const char* menu;
        const char* text;
    };
    for (const auto& b : std::vector<Busy> { { 1, "menuFormattinguSD", "Loading..." },
                                             { 7, "", "Loading..." },
                                             { 0, "menuFormattinguSD", "Formatting..." },
                                             { 0, "menuFormattingUSB", "Formatting..." },
                                             { 0, "menuformattingusb", "" },
                                             { 0, "menuHome", "" } })
    {
        SCOPED_TRACE(std::to_string(b.lock) + " " + b.menu);
        ASSERT_TRUE(fake().sendMessage({ "/menuSelected", { std::string(b.menu) } }));
        ASSERT_TRUE(fake().sendMessage({ "/device/target_locked", { std::int32_t(b.lock) } }));
        ASSERT_TRUE(
            until([&] { return model().menuSelected.get() == b.menu && int(model().targetLock.get()) == b.lock; }));
        EXPECT_EQ(engine->lumaraProgressText.get(), juce::String(b.text));
    }
    // A locked console locks the title bar and shows the main overlay.
    ASSERT_TRUE(tell({ "/device/target_locked", { std::int32_t(1) } },
                     [&] { return engine->lumaraProgressText.get() == "Loading..."; }));
    auto* panel = dynamic_cast<OrvaneLookAndFeelWithTitlebar::CustomPanel*>(
        app->mainWindowObject()->getMaximiseButton());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getBackButton().isEnabled());
    // Another device empties it.
    engine->settingsPageDevice.set({});
    EXPECT_TRUE(engine->lumaraProgressText.get().isEmpty());
}

// Export clicked with the display's pointer opens the program's chooser
// window over the show window, which stays on top; the folder typed on the
// display's keyboard into its file field is the folder it answers with,
// where the show is exported.
TEST_F(ShowSettings, AFolderTypedIntoTheShowWindowsExportChooserReceivesTheShow)
{
    ASSERT_NO_FATAL_FAILURE(openShowWindowWithChooserWindow());
    const testing_support::ClosesLeftChooserWindow closer;

    auto* chooser = testing_support::chooserWindowOpenedBy(showView().getExportButton());
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(testing_support::typeIntoFileField(*chooser, juce::String(chosen.path())))
        << "the field shows \"" << testing_support::fileFieldOf(*chooser)->getText() << "\"";
    ASSERT_TRUE(pumpUntil([&] { return testing_support::openButtonOf(*chooser)->isEnabled(); }));
    testing_support::keepScreenshot(chooser->createComponentSnapshot(chooser->getLocalBounds()),
                                    "show-export-chooser-typed.png");
    ASSERT_TRUE(testing_support::clickOpen(*chooser));
    const auto exported = filesIn(exportedFolder());
    EXPECT_NE(std::find(exported.begin(), exported.end(), "Studio.lmrx"), exported.end());
}

// The show window's Export and Import choosers worked by the display's
// keyboard alone from the moment they open: a folder's whole path and one
// Return answer it, so the show is exported there and imported back from the
// folder the export made. Import's question is answered by Return as well.
TEST_F(ShowSettings, TheShowWindowsExportAndImportChoosersTakeAFolderPathAndOneReturn)
{
    ASSERT_NO_FATAL_FAILURE(openShowWindowWithChooserWindow());
    const testing_support::ClosesLeftChooserWindow closer;

    auto* chooser = testing_support::chooserWindowOpenedBy(showView().getExportButton());
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(testing_support::answerByKeys(*chooser, { juce::String(chosen.path()) }, "show-export-keys.png"));
    const auto folder = exportedFolder();
    ASSERT_FALSE(folder.empty());
    const auto exported = filesIn(folder);
    EXPECT_NE(std::find(exported.begin(), exported.end(), "Studio.lmrx"), exported.end());

    ASSERT_TRUE(testing_support::clickWithDisplayPointer(showView().getImportButton()));
    ASSERT_TRUE(until([&] {
        return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent()) != nullptr;
    })) << "Import asks first";
    ASSERT_TRUE(testing_support::runXdotool({ "key", "Return" }));
    chooser = testing_support::awaitChooserWindow();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(testing_support::answerByKeys(*chooser, { juce::String(folder) }, "show-import-keys.png"));
    ASSERT_TRUE(until([&] { return !sent("/show/load").empty(); })) << showView().getOverlay().title.get() << "\n"
                                                                    << server.log();
    EXPECT_EQ(describeMessage(sent("/show/load").back()), "/show/load ,ss \"\" \"Studio.lmrx\"");
}

TEST_F(ShowSettings, TheShowIsExportedRenamedGivenALogoImportedAndItsProfilesEditedFromTheHome)
{
    ASSERT_TRUE(testing_support::makePicture(server.local(media + "/logos/logo.png"), "60x60", "red"));
    ASSERT_TRUE(testing_support::makeTestClip(server.local(media + "/Intro.mp4")));
    ASSERT_TRUE(openStudioShow());
    ASSERT_TRUE(tell({ "/show/logoFile", { std::string("logo.png") } }, [&] {
        return showButton().getLogo().showsPicture();
    })) << server.log();
    EXPECT_EQ(showButton().getNameEditor().getLabel().getText(), juce::String("Studio"));
    {
        const auto logo = at(showButton().getLogo(), { 22, 22 });
        const auto shot = grabWindowUntil("show-settings-button", [&](const juce::Image& image) {
            return image.getPixelAt(logo.x, logo.y).getARGB() == 0xffff0000u;
        });
        ASSERT_TRUE(shot.isValid());
        EXPECT_EQ(shot.getPixelAt(logo.x, logo.y).getARGB(), 0xffff0000u) << "the fetched logo, not the placeholder";
    }

    // The name opens the window; Export into the folder the chooser answers.
    ProgramOnDesk::click(showButton(), { 80, 27 });
    ASSERT_TRUE(until([&] { return showButton().getWindow().isShowing(); }));
    ProgramOnDesk::fake->folders.nextAnswer = juce::File(juce::String(chosen.path()));
    // Counted as it shows: a quick export may show and hide it between two looks.
    int overlayShows = 0;
    sigslot::scoped_connection countShows = showView().getOverlay().shown.changed.connect(
        [&](bool shown) { overlayShows += shown ? 1 : 0; });
    showView().getExportButton().triggerClick();
    ASSERT_TRUE(until([&] { return overlayShows > 0 && !showView().getOverlay().shown.get(); }))
        << overlayShows << " " << showView().getOverlay().title.get();
    countShows.disconnect();
    const auto exported = filesIn(chosen.path());
    ASSERT_EQ(exported.size(), 1u);
    const auto folder = chosen.path() + "/" + exported[0];
    EXPECT_EQ(filesIn(folder), (std::vector<std::string> { "Intro.mp4", "Studio.lmrx", "Studio.md5", "logos" }));
    EXPECT_EQ(filesIn(folder + "/logos"), std::vector<std::string> { "logo.png" });

    showButton().getWindow().closeButtonPressed();
    ASSERT_FALSE(showButton().getWindow().isOpen.get());

    // A rename by keys reaches the console and widens the button.
    const int narrow = showButton().getWidth();
    ProgramOnDesk::click(showButton(), showButton().getPen().getBounds().getCentre());
    ASSERT_TRUE(showButton().getNameEditor().editing.get());
    auto& editor = showButton().getNameEditor().getEditor();
    for (const char c : std::string("Concert 2"))
        editor.keyPressed(juce::KeyPress(c, 0, juce::juce_wchar(c)));
    editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(until([&] { return !lines("/show/name").empty(); }));
    EXPECT_EQ(lines("/show/name").back(), "/show/name ,s \"Concert 2\"");
    EXPECT_GT(showButton().getWidth(), narrow);

    // Change, from the window again: only the new picture in the console's logos folder.
    ProgramOnDesk::click(showButton(), { 80, 27 });
    ASSERT_TRUE(until([&] { return showButton().getWindow().isShowing(); }));
    const auto picture = chosen.path() + "/Badge.png";
    ASSERT_TRUE(testing_support::makePicture(picture, "150x150", "blue"));
    ProgramOnDesk::fake->folders.nextFileAnswer = juce::File(juce::String(picture));
    showView().getChangeButton().triggerClick();
    ASSERT_TRUE(until([&] { return lines("/show/logoFile").size() >= 2; })) << server.log();
    EXPECT_EQ(lines("/show/logoFile").back(), "/show/logoFile ,s \"Badge.png\"");
    EXPECT_EQ(filesIn(server.local(media + "/logos")), std::vector<std::string> { "Badge.png" });

    // Import of the exported folder: the console's folders hold it.
    ProgramOnDesk::fake->folders.nextAnswer = juce::File(juce::String(folder));
    showView().getImportButton().triggerClick();
    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE(until(
        [&] {
            for (auto* c : showView().getChildren())
                if (auto* a = dynamic_cast<juce::AlertWindow*>(c))
                    alert = a;
            return alert != nullptr;
        },
        testing_support::boundedWaitMs(5000)));
    static_cast<juce::Component*>(alert)->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(until([&] { return !sent("/show/load").empty(); })) << showView().getOverlay().title.get() << "\n"
                                                                    << server.log();
    EXPECT_EQ(describeMessage(sent("/show/load").back()), "/show/load ,ss \"\" \"Studio.lmrx\"");
    // The outcome follows the load: success hides the overlay.
    EXPECT_TRUE(until([&] { return !showView().getOverlay().shown.get(); })) << showView().getOverlay().title.get();
    EXPECT_EQ(filesIn(server.local(LumaraSFTPClient::showsFolder)),
              (std::vector<std::string> { "Studio.lmrx", "Studio.md5" }));
    EXPECT_EQ(filesIn(server.local(media)), (std::vector<std::string> { "Intro.mp4", "logos" }));
    EXPECT_EQ(filesIn(server.local(media + "/logos")), std::vector<std::string> { "logo.png" });
    showButton().getWindow().closeButtonPressed();

    // Stream Profiles: Add, then the console's profile edited and saved.
    clickCentre(*page().tabs[LumaraSettings::streamProfilesTab]);
    ASSERT_TRUE(until([&] { return page().streamProfiles->isShowing(); }));
    auto& profiles = *page().streamProfiles;
    clickCentre(profiles.getAddButton());
    ASSERT_TRUE(until([&] { return !lines("/show/stream/add").empty(); }));
    EXPECT_EQ(lines("/show/stream/add").front(), "/show/stream/add ,s \"New Profile\"");
    ASSERT_TRUE(tell({ "/show/stream/1/name", { std::string("New Profile") } },
                     [&] { return profiles.getRows().size() == 1; }));
    ProgramOnDesk::click(*profiles.getRows()[0], { 100, 15 });
    ASSERT_EQ(profiles.selectedProfile.get(), 0);
    profiles.getServerEditor().insertTextAtCaret("rtmp://live.example/app");
    ASSERT_TRUE(until([&] { return profiles.getSaveButton().isEnabled(); }));
    clickCentre(profiles.getSaveButton());
    ASSERT_TRUE(until([&] { return !lines("/show/stream/1/server").empty(); }));
    EXPECT_EQ(lines("/show/stream/1/server").back(), "/show/stream/1/server ,s \"rtmp://live.example/app\"");
    ASSERT_TRUE(until([&] { return !lines("/show/stream/1/enabled").empty(); }));
    EXPECT_EQ(lines("/show/stream/1/enabled").back(), "/show/stream/1/enabled ,s \"true\"");

    // Live: the page is blocked; BACK returns to the home, whose tile is dimmed.
    ASSERT_TRUE(tell({ "/show/live", { std::int32_t(1) } }, [&] { return profiles.getOverlay().isVisible(); }));
    EXPECT_EQ(profiles.getOverlay().text.get(), juce::String("STREAMING ACTIVE"));
    clickCentre(profiles.getOverlay().back);
    ASSERT_TRUE(until([&] { return main->lumaraUIMode.get() == LumaraUIMode(0); }));
    auto& tile = *page().tabs[LumaraSettings::streamProfilesTab];
    EXPECT_FALSE(tile.isEnabled());
    EXPECT_NEAR(tile.getAlpha(), 0.35f, 0.01f);
    const auto tileCentre = at(tile, tile.getLocalBounds().getCentre());
    grabWindowUntil("show-settings-live", [&](const juce::Image& image) {
        // The home drawn again: the dimmed tile's body, no longer the page.
        return image.getPixelAt(tileCentre.x, tileCentre.y - 60).getBrightness() < 0.05f
               && !page().streamProfiles->isVisible();
    });
}

} // namespace
