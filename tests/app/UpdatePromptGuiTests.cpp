// The program update prompt of the whole program in process, its manifest
// served by the fake fetcher: when it is offered, what its two answers do to
// the settings file (as Python reads it) and the updater, the video-console
// limits read from the same manifest, the program-too-old prompt, and the
// preset and message dialogs with their answers.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/ApplicationSettings.h"
#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/popups/ChanConfigPopup.h"
#include "assembly/OrvaneEngine.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "ui/common/OrvaneUpdateWindow.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "update/app/OrvaneAppUpdater.h"
#include "update/manifest/FirmwareTables.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::pumpFor;
using testing_support::pumpUntil;

const std::string manifestUrl = "https://u.example/kelm-devices-manifest.json";

// A P-256 public key whose private half is gone: it parses, nothing is
// signed with it.
const char* const parsingKey = "-----BEGIN PUBLIC KEY-----\n"
                               "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE4mPnz3bo6YIf+8WSjNfXR648nDxm\n"
                               "3xY2JjvcDzLCgDN9QSrP2Ih6hyVHpHGlr0aO5dxl9vyRh4xq3xKEF2cAQQ==\n"
                               "-----END PUBLIC KEY-----\n";

// The devices manifest announcing version, with limits (a JSON member text,
// or nothing).
std::string manifestWith(const std::string& version, const std::string& limits = {})
{
    // The limits text is pasted in raw after a comma, as a sibling of "macos" inside
    // "mx-app-manifest", so it must be a complete member without a leading or trailing comma. The
    // first raw strings close "main-version" and "macos"; the last two braces close
    // "mx-app-manifest" and the root. The download address carries no scheme.
    return R"({"mx-app-manifest": {"macos": {"main-version": {"update-version": ")" + version
           + R"(", "download-URL": "dl.example/app.zip"}})" + (limits.empty() ? "" : ", " + limits) + "}}";
}

// Runs the program against a settings file in a temporary folder. A test calls start(), works on
// the borrowed pointers fake, engine and main, and calls stop() before the next start(). The
// settings file outlives stop(), which is what lets a test restart the program on what it saved
// itself.
class UpdatePrompt : public testing::Test
{
protected:
    // Ends the program also when an ASSERT has left the test early. After the tests that stop in
    // their loop this is a second call in a row, so stop() has to bear being called with nothing
    // running.
    void TearDown() override { stop(); }

    // The program on a settings file holding values, the devices manifest
    // answered with body.
    void start(const std::map<juce::String, juce::String>& values, const std::string& body)
    {
        // Works on a copy so the host can be added. It has to match the host in manifestUrl, or
        // the start-up request would miss the canned answer.
        auto all = values;
        all["UpdateHost"] = "u.example";
        // The file is written on the first start alone. Later starts ignore values and run on what
        // the program left there, unless the test sets written back to false.
        if (!written)
        {
            // A failing ASSERT in this helper returns from start() and not from the test that
            // called it.
            ASSERT_TRUE(app_test::writeSettingsFile(settingsFile, all));
        }
        written = true;
        auto platform = std::make_unique<FakeShellPlatform>(settingsFile);
        // The answer has to be in place before the program starts, because the manifest is fetched
        // during start-up.
        platform->fetcher.respond(manifestUrl, 200, body);
        // Ownership moves into the program on the next line, so the plain pointer is taken first.
        // It is for use between start() and stop().
        fake = platform.get();
        app = app_test::makeApplication(std::move(platform));
        main = app_test::startMainComponent(*app);
        ASSERT_NE(main, nullptr);
        engine = app->engineObject();
    }

    void stop()
    {
        // Ends the program first, then drops main, which pointed into it. Anything a test wants
        // from engine, fake or main has to be read before this.
        app_test::endApplication(app);
        main = nullptr;
    }

    // The settings file as Python's ElementTree reads it, after the save
    // that follows a change.
    std::map<std::string, std::string> savedSettings()
    {
        // The save waits on the fake clock, so the clock is moved on by hand; the pump then lets
        // the message loop carry the save out. This needs a running program, so call it before
        // stop().
        fake->manualClock.advance(3000);
        pumpFor(200);
        std::map<std::string, std::string> values;
        auto reader = testing_support::TestProcess::start(
            { "/usr/bin/python3", testing_support::sourceRoot() + "/tests/app/read_settings.py",
              settingsFile.getFullPathName().toStdString() });
        // EXPECT and a plain return are used because ASSERT macros work only in functions that
        // return void.
        EXPECT_NE(reader, nullptr);
        if (reader == nullptr)
            return values;
        // Reads until the script prints "end" or until no further line comes within the time
        // limit.
        while (auto line = reader->readLine(10000))
        {
            if (*line == "end")
                break;
            // Splits at the first '=', so a value may hold more of them. For
            // "SkipOrvaneUpdate=2.0.106" eq is 16, giving the key "SkipOrvaneUpdate" and the value
            // "2.0.106".
            const auto eq = line->find('=');
            values[line->substr(0, eq)] = line->substr(eq + 1);
        }
        EXPECT_EQ(reader->wait(10000), 0);
        return values;
    }

    // Clicks at the component's centre through the window's peer instead of calling a handler, so
    // the click reaches whatever lies on top at that point. The centre is converted from the
    // component's own coordinates to those of the peer's component.
    void clickOn(juce::Component& c)
    {
        auto* peer = main->getPeer();
        ASSERT_NE(peer, nullptr);
        // isShowing() also requires the parents to be visible, so a button in a closed dialog
        // fails here.
        ASSERT_TRUE(c.isShowing());
        testing_support::clickThroughPeer(
            *peer, peer->getComponent().getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat());
    }

    // Looked up afresh on each call, since a restart replaces main and its dialogs.
    MxDialogComponent& prompt() { return *main->updatePrompt->content; }

    int requestsOf(const std::string& url) const
    {
        int n = 0;
        for (const auto& r : fake->fetcher.requests())
            n += r == url ? 1 : 0;
        return n;
    }

    // Has to stay above settingsFile, whose initialiser uses temp.path(): members are initialised
    // in the order they are declared.
    testing_support::TempFolder temp;
    juce::File settingsFile { juce::File(temp.path()).getChildFile("Mixara App.settings") };
    bool written = false;
    FakeShellPlatform* fake = nullptr;
    std::unique_ptr<OrvaneApplication> app;
    OrvaneEngine* engine = nullptr;
    MainComponent* main = nullptr;
};

} // namespace

TEST_F(UpdatePrompt, IsOfferedOnlyForAVersionAboveTheProgramsAndTheSkippedOne)
{
    struct Case
    {
        const char* announced;
        const char* skipped;
        bool offered;
    };
    // The expectations place the program at 2.0.105: 2.0.106 is offered and 2.0.105 is not. The
    // announced version must be strictly above both the program's and the skipped one, so 2.0.107
    // passes a skip of 2.0.106 while 2.0.106 does not. "2.1", with two parts, is not offered. In
    // "2.0.300" the last part wraps at 256: 300 - 256 = 44, which is below 105.
    const Case cases[] = {
        { "2.0.106", "", true },        { "2.0.105", "", false },
        { "2.0.104", "", false },       { "2.0.110", "2.1.0", false },
        { "2.1", "", false },           { "2.0.300", "", false }, // 2.0.44
        { "2.0.107", "2.0.106", true }, { "2.0.106", "2.0.106", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.announced << " skipped " << c.skipped);
        // Makes start() write this case's skipped version in place of the file from the case
        // before.
        written = false;
        start({ { "SkipOrvaneUpdate", c.skipped } }, manifestWith(c.announced));
        EXPECT_EQ(main->updatePrompt->isVisible(), c.offered);
        // The engine's interaction is off exactly while the prompt is up.
        EXPECT_EQ(engine->interactionEnabled.get(), !c.offered);
        stop();
    }
}

TEST_F(UpdatePrompt, SkippingStoresTheVersionUntilANewerOneIsAnnounced)
{
    start({}, manifestWith("2.0.106"));
    ASSERT_TRUE(main->updatePrompt->isVisible());

    // Its layout and faces.
    EXPECT_EQ(main->updatePrompt->getBounds(), main->getLocalBounds());
    // Centred on the window's middle (600, 324): half of 337 is taken whole.
    EXPECT_EQ(prompt().getBounds(), juce::Rectangle<int>(432, 182, 337, 284));
    EXPECT_EQ(prompt().text, "A new version of Mixara App is\navailable to download");
    EXPECT_EQ(prompt().button1->label.getText(), "Download Now");
    EXPECT_EQ(prompt().button2->label.getText(), "Skip This Version");
    EXPECT_EQ(prompt().button1->colour, juce::Colour(0xffffffff));
    EXPECT_EQ(prompt().button1->label.findColour(juce::Label::textColourId), juce::Colour(0xff131313));
    EXPECT_EQ(prompt().button2->colour, juce::Colour(0x00000000));
    EXPECT_FALSE(prompt().button3->isVisible());
    // The snapshot holds the dialog alone, so the pixel positions below count from its own top
    // left corner.
    const auto face = prompt().createComponentSnapshot(prompt().getLocalBounds());
    testing_support::keepScreenshot(face, "update-prompt.png");
    int white = 0, black = 0;
    // The icon's box is 47 by 39 pixels, centred in the dialog's width: (337 - 47) / 2 = 145.
    for (int y = 24; y < 24 + 39; ++y)
        for (int x = 145; x < 145 + 47; ++x)
        {
            white += testing_support::near(face.getPixelAt(x, y), 0xffffffff, 8) ? 1 : 0;
            black += testing_support::near(face.getPixelAt(x, y), 0xff000000, 8) ? 1 : 0;
        }
    EXPECT_GT(white, 100) << "the icon's black drawn white";
    EXPECT_EQ(black, 0);

    clickOn(*prompt().button2);
    EXPECT_FALSE(main->updatePrompt->isVisible());
    EXPECT_TRUE(engine->interactionEnabled.get());
    EXPECT_EQ(savedSettings()["SkipOrvaneUpdate"], "2.0.106");

    // Restarted on the same announcement: nothing; on a newer one: offered.
    stop();
    // The empty map is not written, as written is still true. The program therefore reads the
    // 2.0.106 it stored when the button was clicked.
    start({}, manifestWith("2.0.106"));
    EXPECT_FALSE(main->updatePrompt->isVisible());
    stop();
    start({}, manifestWith("2.0.107"));
    EXPECT_TRUE(main->updatePrompt->isVisible());
}

TEST_F(UpdatePrompt, DownloadingForgetsTheSkipAndTheWindowFollowsTheRun)
{
    // The skipped 2.0.100 lies below the announced version, so the prompt still appears, and there
    // is a stored value for the download to clear.
    start({ { "SkipOrvaneUpdate", "2.0.100" } }, manifestWith("2.0.106"));
    ASSERT_TRUE(main->updatePrompt->isVisible());
    std::vector<std::string> window;
    // Connected before the click so the first showing is caught. It is declared after window and
    // thus disconnected before that vector goes, while the program lives on until TearDown().
    sigslot::scoped_connection heard = main->updateWindow->showSignal.connect([&](bool b) {
        window.push_back((b ? "shown at " : "hidden at ")
                         + std::to_string(main->updateWindow->component().progressValue()));
    });
    clickOn(*prompt().button1);
    EXPECT_FALSE(main->updatePrompt->isVisible());
    // Without a signing key the run fails before it fetches anything.
    ASSERT_TRUE(pumpUntil([&] { return window.size() == 2; }, 10000));
    // std::to_string prints a floating-point value with six decimals, hence "0.000000".
    EXPECT_EQ(window[0], "shown at 0.000000");
    // rfind with position 0 tests the beginning of the text only, so the progress at the moment of
    // hiding is left open.
    EXPECT_EQ(window[1].rfind("hidden", 0), 0u) << window[1];
    EXPECT_FALSE(main->updateWindow->isVisible());
    EXPECT_EQ(requestsOf("https://dl.example/app.zip"), 0);
    // operator[] yields an empty string for a missing key, so an emptied entry and a removed one
    // both pass.
    EXPECT_EQ(savedSettings()["SkipOrvaneUpdate"], "");
}

TEST_F(UpdatePrompt, TheVideoConsoleLimitsComeFromTheManifestStartUpFetched)
{
    struct Case
    {
        const char* what;
        std::string body;
        juce::String first, second;
    };
    // Holds entries for two versions. The "both" case has to pick the one for 2.0.105 and leave
    // the "9" alone.
    const std::string limits = R"("max-lmr-map": {"2.0.105": {"maximum-lmr-version": "1.2.07.1190", )"
                               R"("maximum-lmrs-version": "1.3.0.7"}, "2.0.104": {"maximum-lmr-version": "9"}})";
    // Apart from the first, these cases must give two blank limits: no entry for the running
    // version, a number where text is expected, text that breaks off, and good limits in a body
    // padded by 5 * 1024 * 1024 = 5242880 characters.
    const Case cases[] = {
        { "both", manifestWith("2.0.105", limits), "1.2.07.1190", "1.3.0.7" },
        { "another version's", manifestWith("2.0.105", R"("max-lmr-map": {"2.0.104": {"maximum-lmr-version": "9"}})"),
          "", "" },
        { "a number", manifestWith("2.0.105", R"("max-lmr-map": {"2.0.105": {"maximum-lmr-version": 12}})"), "", "" },
        { "not JSON", "{\"mx-app-manifest\": {\"max-lmr-map\": ", "", "" },
        { "5 MB", manifestWith("2.0.105", limits + ", \"pad\": \"" + std::string(5 * 1024 * 1024, 'x') + "\""), "",
          "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        written = false;
        start({}, c.body);
        const auto& maximums = app->firmwareTablesObject()->maximumLumaraVersions();
        EXPECT_EQ(maximums[0], c.first);
        EXPECT_EQ(maximums[1], c.second);
        // start() makes a new fake platform, so the count begins at zero in each case. One request
        // means the limits were taken from the answer that start-up had already fetched.
        EXPECT_EQ(requestsOf(manifestUrl), 1) << "no second fetch";
        stop();
    }
}

TEST_F(UpdatePrompt, ADeviceNeedingANewerProgramShowsThePromptWithItsOwnMessage)
{
    // With a key that parses, the run gets as far as fetching the download. The announced version
    // equals the program's, so start-up itself offers nothing.
    start({ { "UpdateSigningKey", parsingKey } }, manifestWith("2.0.105"));
    ASSERT_FALSE(main->updatePrompt->isVisible()) << "nothing offered";
    // The second round asks while the prompt is already open, and must find the same texts and
    // state.
    for (int i = 0; i < 2; ++i)
    {
        main->appUpdateRequiredRequest();
        ASSERT_TRUE(main->updatePrompt->isVisible());
        EXPECT_EQ(prompt().text, "To use this device Mixara App\n must be updated");
        EXPECT_EQ(prompt().button2->label.getText(), "Skip");
        EXPECT_EQ(prompt().button1->label.getText(), "Download Now");
        EXPECT_FALSE(engine->interactionEnabled.get());
    }
    clickOn(*prompt().button2);
    EXPECT_FALSE(main->updatePrompt->isVisible());
    // The skip stores the version the manifest announces, even though it was never offered.
    EXPECT_EQ(savedSettings()["SkipOrvaneUpdate"], "2.0.105");

    // Download without an offer: the entry's address is fetched.
    main->appUpdateRequiredRequest();
    clickOn(*prompt().button1);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("https://dl.example/app.zip") > 0; }, 10000));
    ASSERT_TRUE(pumpUntil([&] { return !main->updateWindow->isVisible(); }, 10000));

    // Asked again while nothing runs: the window comes and goes again.
    main->appUpdateRequiredRequest();
    EXPECT_TRUE(main->updatePrompt->isVisible());
}

TEST_F(UpdatePrompt, ThePresetDialogsAnswerAndBringTheConfigurationBack)
{
    start({}, manifestWith("2.0.105"));
    std::vector<std::string> heard;
    std::vector<sigslot::scoped_connection> links;
    links.emplace_back(main->resetAdvancedConfirmed.connect([&] { heard.push_back("reset"); }));
    links.emplace_back(main->savePresetConfirmed.connect([&] { heard.push_back("save"); }));
    links.emplace_back(main->deletePresetConfirmed.connect([&] { heard.push_back("delete"); }));
    auto& chanConfig = *main->chanConfigPopup;
    auto& save = *main->savePresetPopup;

    EXPECT_EQ(save.content->numButtons, 3);
    EXPECT_EQ(main->deletePresetPopup->content->numButtons, 2);
    EXPECT_EQ(main->messagePopup->content->numButtons, 1);
    EXPECT_EQ(save.content->button1->colour, juce::Colour(0xffc69b02));
    EXPECT_EQ(save.content->button2->colour, juce::Colour(0xff2d2d2d));
    EXPECT_EQ(save.content->button3->colour, juce::Colour(0xff2d2d2d));
    EXPECT_EQ(main->deletePresetPopup->content->button1->colour, juce::Colour(0xff851111));
    EXPECT_EQ(main->deletePresetPopup->content->button2->colour, juce::Colour(0x00000000));
    EXPECT_EQ(main->deletePresetPopup->content->getSubText(), "(this cannot be undone)");
    EXPECT_EQ(main->messagePopup->content->button1->colour, juce::Colour(0xff0645bf));

    struct Case
    {
        const char* button;
        std::vector<std::string> heard;
    };
    // The order within a list counts: "Save Preset" has to signal the save before the reset.
    // "Cancel" signals nothing.
    const Case cases[] = { { "Clear", { "reset" } }, { "Save Preset", { "save", "reset" } }, { "Cancel", {} } };
    // In the same order as cases, since one index is used for both.
    MxDialogComponent::MxDialogButton* buttons[] = { save.content->button1.get(), save.content->button2.get(),
                                                     save.content->button3.get() };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(cases[i].button);
        heard.clear();
        save.show(true);
        ASSERT_TRUE(save.isVisible());
        EXPECT_EQ(buttons[i]->label.getText(), cases[i].button);
        if (i == 0)
        {
            testing_support::keepScreenshot(main->createComponentSnapshot(main->getLocalBounds()),
                                            "save-preset-dialog.png");
        }
        clickOn(*buttons[i]);
        EXPECT_EQ(heard, cases[i].heard);
        EXPECT_FALSE(save.isVisible());
        EXPECT_TRUE(chanConfig.isVisible()) << "the configuration back";
        EXPECT_FALSE(engine->interactionEnabled.get()) << "the configuration owns it now";
        // Closing the configuration gives the interaction back and leaves a clean state for the
        // next round.
        chanConfig.show(false);
        EXPECT_TRUE(engine->interactionEnabled.get());
    }

    // The delete dialog takes the configuration's place.
    auto& del = *main->deletePresetPopup;
    for (const bool confirm : { true, false })
    {
        heard.clear();
        // Opened first, so that the request has a configuration to replace and the answer one to
        // bring back.
        chanConfig.show(true);
        main->deletePresetRequest(true);
        EXPECT_FALSE(chanConfig.isVisible());
        ASSERT_TRUE(del.isVisible());
        clickOn(confirm ? *del.content->button1 : *del.content->button2);
        EXPECT_EQ(heard, confirm ? std::vector<std::string> { "delete" } : std::vector<std::string> {});
        EXPECT_FALSE(del.isVisible());
        EXPECT_TRUE(chanConfig.isVisible());
        EXPECT_FALSE(engine->interactionEnabled.get());
        chanConfig.show(false);
    }
    chanConfig.show(true);
    // With false, the request closes the configuration without opening the dialog, so nothing
    // holds the interaction any more.
    main->deletePresetRequest(false);
    EXPECT_FALSE(chanConfig.isVisible());
    EXPECT_FALSE(del.isVisible());
    EXPECT_TRUE(engine->interactionEnabled.get());

    // The message dialog's "OK" closes it; Escape leaves a dialog open.
    main->messagePopup->show(true);
    // Key presses go to the focused component, so Escape would prove nothing before the dialog has
    // the focus. The argument true also accepts focus on one of its children.
    ASSERT_TRUE(pumpUntil([&] { return main->messagePopup->hasKeyboardFocus(true); }, 3000));
    main->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(main->messagePopup->isVisible());
    clickOn(*main->messagePopup->content->button1);
    EXPECT_FALSE(main->messagePopup->isVisible());
    EXPECT_TRUE(engine->interactionEnabled.get());
}
