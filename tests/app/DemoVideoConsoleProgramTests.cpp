// The demo's video console in the whole program, plugged as scripts/demo
// plugs it (out of its box, as start-up builds the engine, its file service
// the tests' sshd on a machine whose /etc the test may change, what the
// console takes and what its file service does told as the demo's --log
// tells them, its delays on a clock four times the system's): one story, a
// table of what a user does and what must follow, each row through the
// windows' peers and each one's effect read on the page, on the console and
// in the log; a row for each answer of the console a page waits for.
#include "tests/app/FileServiceOnLoopback.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/ApplicationSettings.h"
#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/OrvaneLookAndFeelWithTitlebar.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/LumaraAudioMixerComponent.h"
#include "app/settings/LumaraAudioMixerWindow.h"
#include "app/settings/LumaraSceneBuilderWindow.h"
#include "app/settings/LumaraSettings.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraValues.h"
#include "session/OrvaneSession.h"
#include "tests/support/MediaTools.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/FileServiceLog.h"
#include "tools/ScaledClock.h"
#include "tools/SimulatedDesk.h"
#include "ui/lumara/deviceconfig/LumaraDeviceConfig.h"
#include "ui/lumara/editors/CompositionDisplay.h"
#include "ui/lumara/editors/CompositionPanel.h"
#include "ui/lumara/editors/TransformEditor.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/ProgressSpinner.h"
#include "ui/lumara/media/MediaLibraryPanel.h"
#include "ui/lumara/media/MediaTile.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/NewStripPopover.h"
#include "ui/lumara/mixer/RecStreamViewPanel.h"
#include "ui/lumara/mixer/Strip.h"
#include "ui/lumara/network/LumaraNetworkConnectionsPanel.h"
#include "ui/lumara/network/LumaraNetworkPanel.h"
#include "ui/lumara/network/PasswordWidget.h"
#include "ui/lumara/network/WifiAccessPointItem.h"
#include "ui/lumara/scenebuilder/ControlPanel.h"
#include "ui/lumara/scenebuilder/ControlPanelMessages.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/lumara/scenebuilder/PadsPanel.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"
#include "ui/lumara/settings/LumaraStreamProfiles.h"
#include "ui/lumara/shows/LumaraLogo.h"
#include "ui/lumara/shows/LumaraShowButton.h"
#include "ui/lumara/shows/LumaraShowComponent.h"
#include "ui/lumara/shows/LumaraShowWindow.h"
#include "ui/lumara/system/LumaraSystemPanel.h"
#include "ui/lumara/system/LumaraSystemSections.h"
#include "ui/lumara/video/LumaraVideoPanel.h"
#include "ui/lumara/video/LumaraVideoSubPages.h"
#include "ui/lumara/video/VideoOutputItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace demo_video_console_program_test {

using UID = BaseSessionInfo::UID;
using testing_support::boundedWaitMs;
using SM = LumaraDeviceConfig::SubMode;
using Wifi = LumaraNetworkConnectionsPanel::WifiPanel;
using WifiMode = Wifi::ModeType;
using WifiChild = Wifi::Child;

// Lists only what lies directly in the folder, files and subfolders alike, and sorts it because a
// directory search promises no order. The sort is by byte, capitals before small letters, so
// "logos" comes after "Title Card.png" in the list exportTheShow expects. An empty folder gives an
// empty list, which eraseTheMedia waits for.
std::vector<std::string> namesIn(const juce::File& folder)
{
    std::vector<std::string> names;
    for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
        names.push_back(f.getFileName().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes a size the way the log's transfer lines do, so a file of 1200 bytes gives "1200 bytes".
// Put into an expected line, it makes the step check that the whole file went over and not just
// that a transfer of that name took place.
std::string bytesOf(const juce::File& file)
{
    return std::to_string(file.getSize()) + " bytes";
}

// The modes a Wi-Fi page goes through from its making on, each with what it
// showed on entering it: a join's mode may last a moment only.
class WifiModes
{
public:
    // The slot keeps this object and the page by reference, so the page has to outlive the
    // recorder. Modes entered before the recorder is made are not in it, so the join steps create
    // it before they click Connect.
    explicit WifiModes(Wifi& page)
        : watch(page.mode.changed.connect([this, &page](WifiMode m) {
              // After the page's own slot: the mode's children are set.
              modes.push_back(
                  { m, page.getJoinSpinner().spinning.get(), page.getLabel(WifiChild::progressLabel).getText() });
          }))
    {
    }
    // Whether the modes holds these, in this order, others between them.
    bool wentThrough(const std::vector<WifiMode>& wanted) const
    {
        // Looks for a subsequence: the index moves on only when the mode it waits for turns up.
        // For Joining then Idle, the record Joining, Idle takes it from 0 to 1 to 2 and the answer
        // is yes, while Idle, Joining stops at 1 and the answer is no. An empty list is found at
        // once.
        std::size_t at = 0;
        for (const auto& m : modes)
            if (at < wanted.size() && m.mode == wanted[at])
                ++at;
        return at == wanted.size();
    }
    // Whether the join showed its spinner and this progress text.
    bool joiningShown(const juce::String& progress) const
    {
        // Spinner and text must both hold in one and the same entry. A spinner seen on one entry
        // and the right text on another do not count.
        return std::any_of(modes.begin(), modes.end(), [&](const Entered& e) {
            return e.mode == WifiMode::Joining && e.spinning && e.progress == progress;
        });
    }
    std::string text() const
    {
        // Gives the modes as plain numbers in the order they were entered, for the messages of
        // failed expectations.
        std::string t = "modes";
        for (const auto& m : modes)
            t += " " + std::to_string(int(m.mode));
        return t;
    }

private:
    // One change of mode with copies of what the page showed at that moment. The page goes on
    // changing, so reading its label or spinner later would show the next mode's state.
    struct Entered
    {
        WifiMode mode;
        bool spinning;
        juce::String progress;
    };
    std::vector<Entered> modes;
    // Declared after the record it fills: members are destroyed in reverse order, so the slot is
    // disconnected before the vector it writes to is gone.
    sigslot::scoped_connection watch;
};

// Runs the program and the console's file service together and gathers what both tell in one list
// of lines. A step notes the list's length, acts through a window, then waits for lines from that
// position on, so an equal line told by an earlier row cannot answer for it. What the page shows,
// what the console holds and what the log says are checked separately.
class DemoVideoConsoleInProgram : public app_test::ProgramOnDesk, public app_test::FileServiceOnLoopback
{
protected:
    DemoVideoConsoleInProgram() : FileServiceOnLoopback(machineOfItsOwn()) {}

    // Static because it is called while the base class is still being constructed, when no member
    // of this class exists yet.
    static testing_support::SshdServer::Options machineOfItsOwn()
    {
        testing_support::SshdServer::Options options;
        // Gives the service a machine whose /etc belongs to the test.
        // addAPictureAfterAUserWasAdded replaces the passwd file there through
        // server.machineEtc().
        options.ownMachineEtc = true;
        return options;
    }

    void SetUp() override
    {
        // The demo's file service, its media as the demo writes them.
        startFileService();
        // A fatal assertion leaves only the function it stands in, so a failure in
        // startFileService would otherwise come back here and the set-up would go on without a
        // server.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(media.createDirectory());
        // Puts the files on the card before anything lists them. The Scene Builder's row expects
        // exactly three: Jingle.wav, Logo.png and Title Card.png.
        sim::AnsweringVideoConsole::writeOutOfBoxMedia(media);
        // One folder under two names: the path by which the file service knows it, and the path by
        // which this process opens it.
        desk.serveMediaFrom(server.home() + "/media", media);
        // Both sources of lines go through this one function, and every access to the list takes
        // the mutex, so a line may come from a thread other than the one that runs the steps. It
        // holds this fixture, so whatever keeps it must not call it after the fixture is gone.
        const auto tell = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(toldMutex);
            told.push_back(line);
        };
        // Builds lines such as "stage: /show/record = 1" from the unit's name, the message's
        // address and its value. The expected lines in the steps are beginnings of this form.
        desk.logSettings([tell](const std::string& unit, const std::string& what, const std::string& value) {
            tell(unit + ": " + what + " = " + value);
        });
        // File transfers get the same shape as the console's messages, with "file service" in the
        // address's place, so toldAll can wait for both kinds in one list.
        changes = std::make_unique<sim::FileServiceLog>(
            server.fileServiceLog(), server.home(),
            [tell](const std::string& change) { tell("stage: file service = " + change); });
        // Set before the base's set-up, since the hook from configure plugs the console while the
        // program starts and its delays should run on this clock from the beginning.
        desk.timeVideoConsolesOn(consoleClock);
        ProgramOnDesk::SetUp();
    }

    // As the demo's settings: the console's reset code.
    std::map<juce::String, juce::String> settings() const override
    {
        // Taken from the console's own default options, so the code the program sends and the code
        // the console expects come from one place. resetTheConsole sees it in the log as 4711.
        return { { SettingsKeys::lumaraFactoryResetCode,
                   juce::String(sim::AnsweringVideoConsole::Options().factoryResetCode) } };
    }

    void configure(FakeShellPlatform& platform) override
    {
        // As the demo's shell: every product taken on, the firmware the
        // tables require given, the console plugged before the engine is built.
        platform.onEngineEnvironment = [this] {
            // This body runs when the hook is called, not when configure is, because the firmware
            // tables are reached through the application object.
            auto& tables = *app->firmwareTablesObject();
            sim::recogniseEveryProduct(tables);
            desk.requireFirmware(tables);
            // The pointer found is used unchecked, so the name must be one of the simulated units.
            // The same name opens every line the steps look for in the log.
            desk.plug(*sim::findSimulatedUnit("stage"));
        };
    }

    void TearDown() override
    {
        // A row that stops halfway can leave an alert or a menu open. Ending a modal component
        // finishes asynchronously, so the short pump that follows lets it close before the program
        // is taken down.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        testing_support::pumpFor(50);
        ProgramOnDesk::TearDown();
        // The program is down by now, so nothing still talks to the console. After it goes the
        // watcher of the file service's log, and only then the server whose log it watches.
        desk.unplugAll();
        changes.reset();
        server.stop();
        configHome.reset();
    }

    // Whether the log told line since from (a line that starts with it).
    bool toldSince(std::size_t from, const std::string& line)
    {
        // Compares beginnings only: rfind with position 0 can match at the start and nowhere else.
        // So "stage: /show/loaddefault" is found whatever value follows, and an uploaded file's
        // line may be given without its size. A number at the end is a beginning too: "= 1" would
        // also take "= 10".
        std::lock_guard<std::mutex> lock(toldMutex);
        for (auto i = from; i < told.size(); ++i)
            if (told[i].rfind(line, 0) == 0)
                return true;
        return false;
    }
    std::size_t toldCount()
    {
        // The position the next line will get. Take it before the action it is meant to observe:
        // taken after the click, it could already lie behind the answer and the wait would run
        // out.
        std::lock_guard<std::mutex> lock(toldMutex);
        return told.size();
    }
    std::string toldLines(std::size_t from)
    {
        // Gives everything told from that position, one line each, for the message of a failed
        // wait.
        std::lock_guard<std::mutex> lock(toldMutex);
        std::string all;
        for (auto i = from; i < told.size(); ++i)
            all += told[i] + "\n";
        return all;
    }
    // Until the log told each line since from.
    testing::AssertionResult toldAll(std::size_t from, const std::vector<std::string>& lines,
                                     int timeoutMs = boundedWaitMs(15000))
    {
        // Each line is looked for by itself from the same position, so the order in which they
        // were told is not checked and one told line can satisfy two expected ones. A step that
        // cares about order has to see it in another way.
        const auto all = [&] {
            return std::all_of(lines.begin(), lines.end(), [&](const auto& l) { return toldSince(from, l); });
        };
        if (until(all, timeoutMs))
            return testing::AssertionSuccess();
        // On a timeout the message names just the lines that are missing, then shows what was told
        // instead and the server's own log, so that a failed transfer can be followed from both
        // ends.
        auto failure = testing::AssertionFailure() << "not told:";
        for (const auto& l : lines)
            if (!toldSince(from, l))
                failure << "\n  " << l;
        return failure << "\ntold:\n" << toldLines(from) << "sshd:\n" << server.log();
    }

    LumaraSettings& page() { return main->rightPanel->getSettingsPage().getLumaraSettings(); }
    // What the program believes of the console, as opposed to console(), which is the console's
    // own state. It looks the device up by stage, so it must not be used before selectTheConsole
    // has set that.
    LumaraInfo& model() { return GetLumaraInfo(*engine->session, stage); }
    // The front of the list is the one console this fixture plugs.
    sim::AnsweringVideoConsole& console() { return *desk.consoles.front()->answers; }
    // The window is dereferenced unchecked, and openTab allows for its not existing yet. The
    // helpers and steps that use this therefore belong after openTheSceneBuilder in the story.
    LumaraSceneBuilderWindow& builderWindow() { return *page().sceneBuilderWindow; }
    LumaraSceneBuilderComponent& builder() { return *builderWindow().content; }
    LumaraShowComponent& showView() { return page().showButton->getWindow().getContent(); }

    // Clicks p of c through the peer of the window it shows in.
    void clickIn(juce::Component& c, juce::Point<int> p)
    {
        // Peers take positions in their window's coordinates, so the point is converted from the
        // component's. The component must be in a window that is on the desktop, since the peer is
        // used unchecked.
        auto* top = c.getTopLevelComponent();
        testing_support::clickThroughPeer(*top->getPeer(), top->getLocalPoint(&c, p).toFloat());
    }
    void clickIn(juce::Component& c) { clickIn(c, c.getLocalBounds().getCentre()); }
    juce::Point<float> inBuilder(juce::Component& c, juce::Point<int> p)
    {
        // The same conversion for the Scene Builder's window, for steps that send single mouse
        // events to its peer and not whole clicks.
        return builderWindow().getLocalPoint(&c, p).toFloat();
    }
    // The window c shows in, as the X server shows it.
    void keep(juce::Component& c, const std::string& name)
    {
        // Lets pending painting reach the X server before the picture is taken. A grab that gives
        // no valid image is left out and does not fail the row.
        testing_support::pumpFlushing(backend, 3, 60);
        if (const auto shot = testing_support::grabPeer(*c.getTopLevelComponent()->getPeer()); shot.isValid())
            testing_support::keepScreenshot(shot, name.c_str());
    }
    // The page's tab clicked, its window showing.
    void openTab(int tab, const std::function<juce::Component*()>& window)
    {
        // The window comes as a function because it may not exist before the click. It is asked
        // again at each look, so a window created by the click is found.
        clickCentre(*page().tabs[size_t(tab)]);
        ASSERT_TRUE(until([&] { return window() != nullptr && window()->isShowing(); }, boundedWaitMs(5000)));
    }
    // A pad of the Scene Builder pressed, its scene in the mode that follows.
    void pressScenePad(int index, UIVideoModeType mode)
    {
        // Pads count from 0 while the console's addresses count from 1: pad 3 is the scene told as
        // /show/scene/4.
        auto& pad = *builder().pads().scenePads[std::size_t(index)];
        clickIn(pad);
        ASSERT_TRUE(until([&] { return builder().selection().uiVideoMode.get() == mode; }, boundedWaitMs(5000)))
            << "pad " << index;
    }
    // The placement of scene's layer (both from 0) in the show the console holds.
    juce::Rectangle<int> consolePlacement(int scene, int layer)
    {
        // Parses the console's document anew on each call, so it can be polled while the console
        // takes changes. It needs a document with a Scenes element.
        const auto show = juce::parseXML(juce::String(console().showDocument()));
        const auto* element = show->getChildByName("Scenes")->getChildElement(scene);
        // A scene or layer that is not there ends in an empty rectangle and not in a crash. A
        // caller that checks sizes must rule out zero for this reason.
        const auto* l = element != nullptr ? element->getChildByName("VideoLayers")->getChildElement(layer) : nullptr;
        return l == nullptr ? juce::Rectangle<int>() : ParseTransformInfo(l->getStringAttribute("transform")).placement;
    }

    // Back to the page's home, by the title bar's back button.
    void home()
    {
        // The program's title bar panel is what the window returns as its maximise button, so the
        // back button is reached through it. With another look and feel the cast gives null, which
        // the next assertion reports.
        auto* titleBar = dynamic_cast<OrvaneLookAndFeelWithTitlebar::CustomPanel*>(
            app->mainWindowObject()->getMaximiseButton());
        ASSERT_NE(titleBar, nullptr);
        // Mode 0 is the home page. There the back button is left alone, so this can be called from
        // any page of the main window, including home itself.
        if (main->lumaraUIMode.get() != LumaraUIMode(0))
            clickCentre(titleBar->getBackButton());
        ASSERT_TRUE(until([&] { return main->lumaraUIMode.get() == LumaraUIMode(0); }, boundedWaitMs(5000)));
    }
    // The Device Configuration tab from the page's home, at mode (the column
    // of modes) and its sub-page.
    void openDeviceConfig(int mode, SM subMode)
    {
        builderWindow().setVisible(false);
        // Unlike the Scene Builder's window, the mixer's may not have been made yet when a step
        // comes here.
        if (page().audioMixerWindow != nullptr)
            page().audioMixerWindow->setVisible(false);
        // With the tab already open only the mode and its sub-page are clicked. Otherwise the way
        // leads over the home page, where the tabs are.
        if (!page().deviceConfig->isShowing())
        {
            ASSERT_NO_FATAL_FAILURE(home());
            clickCentre(*page().tabs[size_t(LumaraSettings::deviceConfigurationTab)]);
            ASSERT_TRUE(until([&] { return page().deviceConfig->isShowing(); }, boundedWaitMs(5000)));
        }
        // The mode goes first, then the sub-page within it. The steps use 0 with outputs, 3 with
        // connections, and 4 with info and storage.
        clickCentre(page().deviceConfig->getModeButton(mode));
        clickCentre(page().deviceConfig->getSubModeButton(subMode));
    }
    LumaraDeviceConfig& config() { return *page().deviceConfig; }
    Wifi& wifi() { return config().getNetworkPanel().getConnectionsPanel().getWifiPanel(); }
    // Keys as the window system hands them to the focused component.
    void type(const juce::String& text)
    {
        // Each character is sent as a key of its own, without modifiers, to the main window's
        // peer. The field must already have the keyboard focus there, which chooseNetwork waits
        // for.
        for (auto ch : text)
            mainPeer().handleKeyPress(juce::KeyPress(static_cast<int>(ch), 0, ch));
        // Runs what the keys left in the message queue, so the text is complete before the caller
        // clicks Connect.
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the keys posted";
    }
    juce::ComponentPeer& mainPeer() { return *app->mainWindowObject()->getPeer(); }
    // The alert open now, answered with Return through its window.
    void confirm()
    {
        // Waits for a modal component that also has a peer, because the key goes through its
        // window.
        juce::Component* alert = nullptr;
        ASSERT_TRUE(until(
            [&] {
                alert = juce::Component::getCurrentlyModalComponent();
                return alert != nullptr && alert->getPeer() != nullptr;
            },
            boundedWaitMs(5000)));
        // The alert is deleted once it is answered, and a safe pointer turns null at that moment.
        // Waiting for it keeps a following confirm() from catching the same alert again, which
        // matters in prepareAndDownloadTheLogs with its three in a row.
        juce::Component::SafePointer<juce::Component> open(alert);
        alert->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(until([&] { return open == nullptr; }, boundedWaitMs(5000)));
    }
    // A click the panel takes only two seconds after its last: pressed
    // again until it is taken.
    [[nodiscard]] bool pressUntil(juce::Component& button, const std::function<bool()>& taken)
    {
        // The state is read before each click, so once it is reached no further click can switch
        // it back. A click whose effect is still on its way from the console may be followed by
        // another, and that one falls into the two seconds in which the panel takes none.
        return until(
            [&] {
                if (!taken())
                    clickIn(button);
                return taken();
            },
            boundedWaitMs(10000));
    }
    // The Wi-Fi page searching, its networks listed, the one named chosen.
    void chooseNetwork(const juce::String& name)
    {
        // Needs the Wi-Fi page open and not joined, as it is after openDeviceConfig or after a
        // failed join. The mode in the message tells which state it was in otherwise.
        ASSERT_TRUE(until([&] { return wifi().getButton(WifiChild::searchButton).isShowing(); }, boundedWaitMs(5000)))
            << "mode " << int(wifi().mode.get());
        clickCentre(wifi().getButton(WifiChild::searchButton));
        WifiAccessPointItem* row = nullptr;
        // A row counts only when it shows as well as bears the name, since it is clicked next. The
        // list is read anew at each look because it fills after the search button is pressed.
        ASSERT_TRUE(until(
            [&] {
                for (const auto& r : wifi().getRows())
                    if (r->getAccessPoint().name == name && r->isShowing())
                        row = r.get();
                return row != nullptr;
            },
            boundedWaitMs(5000)))
            << "the console's networks listed";
        clickCentre(*row);
        auto& field = wifi().getPasswordWidget().getEditor();
        // Focus is waited for as well as visibility: keys sent earlier would go to whatever had
        // the focus before.
        ASSERT_TRUE(until([&] { return field.isShowing() && field.hasKeyboardFocus(true); }, boundedWaitMs(5000)));
    }
    LumaraStreamProfiles& profiles() { return *page().streamProfiles; }
    std::vector<juce::String> profileNames()
    {
        // Keeps the order of the page's rows, which addAndDeleteAProfile compares together with
        // the names.
        std::vector<juce::String> names;
        for (const auto& row : profiles().getRows())
            names.push_back(row->name);
        return names;
    }
    // Rows count from 0, so USB 1 is the third output in the list.
    VideoOutputItem& usb1() { return config().getVideoPanel().getOutputsPanel().getRow(2); }
    // Listed as the program lists the console's media folder.
    std::vector<std::string> tilesListed()
    {
        std::vector<std::string> names;
        for (const auto& [name, tile] : builder().library().getTiles())
            names.push_back(name.toStdString());
        return names;
    }

    // What a user does, what must follow, and the steps that do it and look.
    struct Row
    {
        // The two texts serve only the trace and the failure messages. What is done and what is
        // checked is decided by the step alone, so a changed step needs its texts changed with it.
        const char* does;
        const char* follows;
        void (DemoVideoConsoleInProgram::*step)();
    };
    // A member of the fixture, because the steps and the Row type it names are protected.
    static const std::vector<Row>& story();

    // The rows' steps.
    void selectTheConsole();
    void openTheSceneBuilder();
    void seeThePictureInPictureScene();
    void sizeACustomScenesLayer();
    void createASceneFromTheTemplate();
    void addAStripWithPlus();
    void muteTheFirstStrip();
    void addAPictureAfterAUserWasAdded();
    void seeTheUploadedPicturesSize();
    void deleteThePicture();
    void recordAndStream();
    void addAVideo();
    void addAndDeleteAProfile();
    void joinWithAWrongPassword();
    void joinTheStudiosNetwork();
    void prepareAndDownloadTheLogs();
    void setUsb1AndALogo();
    void exportTheShow();
    void importTheExportedShow();
    void resetTheConsole();
    void eraseTheMedia();

    // The console's delays pass four times faster than the program's time.
    sim::ScaledClock consoleClock { 4 };
    // The server belongs to a base class and is therefore constructed before this initialiser asks
    // it for its home.
    juce::File media { juce::String(server.local(server.home() + "/media")) };
    std::mutex toldMutex;
    // Lines are only ever appended, so a position noted by a step stays valid for the whole test.
    std::vector<std::string> told;
    // Held by pointer because it is made in SetUp, once the server runs, and must end in TearDown
    // before the server stops.
    std::unique_ptr<sim::FileServiceLog> changes;
    // Set by the first row, from the device the program then has selected, and read by model() in
    // the rows after it.
    UID stage;
    testing_support::TempFolder chosen; // the folder the export is put in
    testing_support::TempFolder logsFolder; // the logs are downloaded into
    // The folder exportTheShow found inside the chosen one. importTheExportedShow reads it back,
    // so it is empty until the export has run.
    juce::File exported;
    // The files the user brings from outside. Badge.png stays here after its copy is deleted from
    // the console, and setUsb1AndALogo uses it again as the logo.
    testing_support::TempFolder files;
    // The picture uploaded: wider than high, so that its size cannot read
    // the wrong way round.
    static constexpr juce::Point<int> badgeSize { 160, 90 };
};

void DemoVideoConsoleInProgram::selectTheConsole()
{
    // Noted before the tile is clicked, because the questions checked at the end are asked during
    // the sync that the selection starts.
    const auto from = toldCount();
    ASSERT_TRUE(selectOnlyTile([](DeviceComponent& tile) { return tile.uid.kind() == BaseSessionInfo::Lumara; }));
    // Read after the selection, when the current device is the console's. The later rows find the
    // console through it, so this row has to come first.
    stage = engine->currentDevice.get();
    auto& record = engine->session->GetDevice(stage);
    // Both conditions are needed: the record can say online while the overlay still covers the
    // page and would take the clicks.
    ASSERT_TRUE(
        until([&] { return record.lumaraOnline.get() && !main->syncingOverlay->isVisible(); }, boundedWaitMs(15000)))
        << "the console's answers completed the sync";
    ASSERT_TRUE(until([&] { return page().isShowing(); }, boundedWaitMs(5000)));
    // Name and file are two values, so they are waited for together. The name is "Default Show",
    // and the file adds the extension, "Default Show.lmrx".
    ASSERT_TRUE(until([&] { return model().showName.get() == "Default Show" && model().showfile.get().isNotEmpty(); },
                      boundedWaitMs(5000)))
        << "the show and its file";
    EXPECT_EQ(model().showfile.get(), "Default Show.lmrx");
    // The questions the page's sync asked.
    EXPECT_TRUE(
        toldAll(from, { "stage: /device/refresh = asked", "stage: /show = asked", "stage: /pipLayouts = asked" }));
    keep(page(), "demo-video-console-page.png");
}

void DemoVideoConsoleInProgram::openTheSceneBuilder()
{
    ASSERT_NO_FATAL_FAILURE(
        openTab(LumaraSettings::sceneBuilderTab, [this] { return page().sceneBuilderWindow.get(); }));
    auto& library = builder().library();
    // Sound files show their format and pictures their size. The whole map is compared, so an
    // extra tile fails the row just as a missing one or a wrong text does.
    const std::map<juce::String, juce::String> details { { "Jingle.wav", "24-bit 48.0kHz" },
                                                         { "Logo.png", "512x512" },
                                                         { "Title Card.png", "1920x1080" } };
    // Read from the tiles at every look, since they appear and get their texts one after another
    // while the library loads.
    const auto described = [&] {
        std::map<juce::String, juce::String> shown;
        for (const auto& [name, tile] : library.getTiles())
            shown[name] = tile->getDetailText();
        return shown;
    };
    EXPECT_TRUE(until([&] { return described() == details; }, boundedWaitMs(30000)))
        << library.getTiles().size() << " media tiles; " << server.log();
    keep(builder(), "demo-video-console-scene-builder.png");
}

void DemoVideoConsoleInProgram::seeThePictureInPictureScene()
{
    // The third pad, counted from 0.
    ASSERT_NO_FATAL_FAILURE(pressScenePad(2, UIVideoModeType::SceneComposition));
    auto& display = *builder().preview().compositionDisplay;
    // On the canvas, where the console's layout puts them: the top layer
    // (the first) in its corner.
    const auto placed = [&] {
        // Takes visible layers only and keeps their order, so the first rectangle is the top
        // layer's. The expected one ends at 1344 + 480 = 1824 and 756 + 270 = 1026, which leaves
        // 96 to the right and 54 below on a canvas of 1920 by 1080.
        std::vector<juce::Rectangle<int>> bounds;
        for (const auto& layer : display.layerDisplays)
            if (layer->isVisible())
                bounds.push_back(layer->getBounds());
        return bounds;
    };
    EXPECT_TRUE(until([&] {
        return placed() == std::vector<juce::Rectangle<int>> { { 1344, 756, 480, 270 }, { 0, 0, 1920, 1080 } };
    })) << "the top layer drawn at "
        << (placed().empty() ? juce::String("none") : placed()[0].toString());
    keep(builder(), "demo-video-console-pip-scene.png");
}

void DemoVideoConsoleInProgram::sizeACustomScenesLayer()
{
    ASSERT_NO_FATAL_FAILURE(pressScenePad(1, UIVideoModeType::SceneComposition));
    auto& composition = *builder().inspector().compositionPanel;
    // The panel can show before its rows are there, so the row is waited for too. It is
    // dereferenced right after.
    ASSERT_TRUE(
        until([&] { return composition.isShowing() && composition.rowForSlot(0) != nullptr; }, boundedWaitMs(5000)));
    auto& row = *composition.rowForSlot(0);
    clickIn(row, { row.getWidth() / 2, 12 });
    auto& editor = *builder().preview().compositionDisplay->transformEditor;
    ASSERT_TRUE(until([&] { return editor.isShown.get(); }, boundedWaitMs(5000))) << "its layer selected";
    // Starting from the full canvas gives the checks after the drag their meaning: any smaller
    // width is then the drag's doing.
    EXPECT_EQ(editor.transform.get().placement, juce::Rectangle<int>(0, 0, 1920, 1080));
    keep(builder(), "demo-video-console-layer.png");

    // Its bottom right corner dragged up and left: the console takes the size.
    const auto from = toldCount();
    auto& corner = *editor.scalers[7];
    auto& peer = *builderWindow().getPeer();
    // The path is worked out from where the corner stood at first. The corner moves along with the
    // drag, so asking for its position again at each step would count the movement twice.
    auto at = inBuilder(corner, corner.getLocalBounds().getCentre());
    // The pointer arrives without a button before it presses, as a real mouse does, so the press
    // lands on a corner that already has the pointer over it.
    testing_support::sendMouse(peer, at, 0);
    testing_support::sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
    // Five moves of 16 left and 9 up make 80 by 45 window pixels, in the canvas's own proportion
    // of 16 to 9. How many canvas pixels that is depends on how large the display is drawn, so the
    // checks below ask only for a smaller size.
    for (int step = 0; step < 5; ++step)
    {
        at += juce::Point<float>(-16.0f, -9.0f);
        testing_support::sendMouse(peer, at, juce::ModifierKeys::leftButtonModifier);
    }
    testing_support::sendMouse(peer, at, 0);
    // Matched up to the first bar: that part stays the full canvas while the layer is resized, and
    // the rest of the line depends on the drag.
    ASSERT_TRUE(toldAll(from, { "stage: /show/scene/2/layer/1/transform = \"0 0 1920 1080 | " }));
    // Waits until the console's document and the program's model agree on the placement, since the
    // program may send more than one transform on the way and a look in between could find them
    // apart.
    ASSERT_TRUE(until([&] { return consolePlacement(1, 0) == model().scenes[1].layers[0].transform.get().placement; },
                      boundedWaitMs(5000)));
    const auto sized = consolePlacement(1, 0);
    EXPECT_LT(sized.getWidth(), 1920);
    // Rules out the empty rectangle that consolePlacement gives when the layer is not found, which
    // would pass the check for a smaller width.
    EXPECT_GT(sized.getWidth(), 0);
    EXPECT_EQ(sized.getPosition(), juce::Point<int>(0, 0)) << "its top left corner stays";
}

void DemoVideoConsoleInProgram::createASceneFromTheTemplate()
{
    // The fourth scene, still empty, so its pad leads to the panel with the template button and
    // not to a composition.
    ASSERT_NO_FATAL_FAILURE(pressScenePad(3, UIVideoModeType::EmptyScene));
    auto& empty = *builder().inspector().emptyScenePanel;
    ASSERT_TRUE(until([&] { return empty.isShowing(); }, boundedWaitMs(5000)));
    const auto from = toldCount();
    clickIn(empty.templateButton);
    // The picture in picture where the console's first layout has it, a
    // quarter of the canvas.
    ASSERT_TRUE(toldAll(from, { "stage: /show/addSceneLayer = 4",
                                "stage: /show/scene/4/layer/1/transform = \"0 0 1920 1080 | 0 0 1920 1080 | 1344 756 "
                                "480 270 | 0\"" }));
    // Layer 1 of scene 4 in the log is layers[0] of scenes[3] here. Of the transform's groups
    // between bars, the third, 1344 756 480 270, is the one the model gives as the placement.
    ASSERT_TRUE(until(
        [&] {
            const auto& layers = model().scenes[3].layers;
            return layers[0].transform.get().placement == juce::Rectangle<int>(1344, 756, 480, 270)
                   && layers[1].transform.get().placement == juce::Rectangle<int>(0, 0, 1920, 1080);
        },
        boundedWaitMs(5000)))
        << "the console's show: " << model().scenes[3].layers[0].transform.get().placement.toString() << ", "
        << model().scenes[3].layers[1].transform.get().placement.toString();
    keep(builder(), "demo-video-console-template.png");
}

void DemoVideoConsoleInProgram::addAStripWithPlus()
{
    builderWindow().setVisible(false);
    // Noted before the mixer opens, so that the question for the meters, which the opening brings
    // about, is counted.
    const auto from = toldCount();
    ASSERT_NO_FATAL_FAILURE(openTab(LumaraSettings::audioMixerTab, [this] { return page().audioMixerWindow.get(); }));
    auto& mixer = *page().audioMixerWindow->content->mixerPanel;
    auto& plus = *mixer.newStripButton;
    ASSERT_TRUE(until([&] { return plus.isShowing(); }, boundedWaitMs(5000)));
    EXPECT_TRUE(toldAll(from, { "stage: /meters/masks = asked" })) << "the meters the page shows";
    clickIn(plus);
    // Popover items, strips and sources share one index: 6 here is SOUNDS in all three, and the
    // console, counting from 1, calls it /audioSource/7.
    auto& sounds = *plus.popover.items[6];
    ASSERT_EQ(sounds.text.get(), "SOUNDS");
    // The popover shows in a call-out box with a window of its own, which comes up after the click
    // on the plus. The next click needs that window's peer, so it is waited for along with the
    // item.
    ASSERT_TRUE(until(
        [&] {
            auto* box = plus.popover.findParentComponentOfClass<juce::CallOutBox>();
            return box != nullptr && box->getPeer() != nullptr && sounds.isShowing();
        },
        boundedWaitMs(5000)));
    clickIn(sounds);
    auto& strip = *mixer.strips[6];
    ASSERT_TRUE(until([&] { return strip.isShowing(); }, boundedWaitMs(5000)))
        << "SOUNDS' strip; its position " << model().audioSources[6].position.get();
    // Positions count from 0, so the four strips there already have 0 to 3 and the new one gets 4.
    EXPECT_EQ(strip.position.get(), 4) << "after the four strips there were";
    // Strips are stored by source and not by place: number 20 stands to the left of number 6.
    EXPECT_GT(strip.getX(), mixer.strips[20]->getX()) << "right of LAPTOP's";
    EXPECT_TRUE(toldSince(from, "stage: /audioSource/7/enable = 1"));
    keep(mixer, "demo-video-console-new-strip.png");
}

void DemoVideoConsoleInProgram::muteTheFirstStrip()
{
    // Uses the mixer window that addAStripWithPlus opened. The strip at index 0 is the one the
    // console calls stream 1.
    auto& strip = *page().audioMixerWindow->content->mixerPanel->strips[0];
    const auto from = toldCount();
    clickIn(*strip.muteButton);
    ASSERT_TRUE(toldAll(from, { "stage: /submix/stream/1/mute = 1" }));
    EXPECT_TRUE(until([&] { return strip.muteButton->getToggleState(); }, boundedWaitMs(5000)))
        << "shown as the console reports it";
}

void DemoVideoConsoleInProgram::addAPictureAfterAUserWasAdded()
{
    // The machine's tools replace its passwd file, as useradd does.
    const auto etc = juce::File(juce::String(server.machineEtc()));
    // The new file is written beside the old one, because a rename replaces a file in one go only
    // within the same file system.
    const auto passwd = etc.getChildFile("passwd"), fresh = etc.getChildFile("passwd+");
    // Keeps every existing line and adds one at the end, so the account the program logs in with
    // is still there afterwards.
    ASSERT_TRUE(fresh.replaceWithText(passwd.loadFileAsString() + "newcomer:x:1500:1500::/home/newcomer:/bin/sh\n"));
    // From here the name passwd leads to another file than the one the service may have opened
    // earlier. The upload below shows that the service still accepts the program after such a
    // change.
    ASSERT_EQ(std::rename(fresh.getFullPathName().toRawUTF8(), passwd.getFullPathName().toRawUTF8()), 0);

    page().audioMixerWindow->setVisible(false);
    ASSERT_NO_FATAL_FAILURE(
        openTab(LumaraSettings::sceneBuilderTab, [this] { return page().sceneBuilderWindow.get(); }));
    const auto picture = juce::File(juce::String(files.file("Badge.png")));
    {
        juce::Image image(juce::Image::RGB, badgeSize.x, badgeSize.y, true);
        juce::Graphics(image).fillAll(juce::Colours::blue);
        // The block ends the stream's life, so the picture is written out and closed before its
        // size is read for the expected line.
        auto stream = picture.createOutputStream();
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, *stream));
    }
    const auto from = toldCount();
    auto& library = builder().library();
    // The drop goes through the window's peer, so the point inside the library is converted to the
    // window's coordinates first.
    ASSERT_TRUE(testing_support::dropFilesThroughPeer(
        *builderWindow().getPeer(), builderWindow().getLocalPoint(&library, juce::Point<int>(114, 400)),
        { picture.getFullPathName() }));
    ASSERT_TRUE(toldAll(from, { "stage: file service = uploaded media/Badge.png (" + bytesOf(picture) + ")" },
                        boundedWaitMs(30000)))
        << "the file service still takes the program";
    EXPECT_TRUE(until([&] { return library.getTiles().count("Badge.png") == 1; }, boundedWaitMs(15000)));
    // Looks at the card's folder itself, independently of both the log and the list.
    EXPECT_EQ(media.getChildFile("Badge.png").getSize(), picture.getSize());
}

void DemoVideoConsoleInProgram::seeTheUploadedPicturesSize()
{
    auto& library = builder().library();
    // Builds on the row before, which uploaded the picture. The assertion also guards the at()
    // below, which throws for a name that is not listed.
    ASSERT_EQ(library.getTiles().count("Badge.png"), 1u);
    // Width comes first. Since the picture is wider than high, a swapped reading would give 90x160
    // and fail.
    const auto size = juce::String(badgeSize.x) + "x" + juce::String(badgeSize.y);
    const auto detail = [&] { return library.getTiles().at("Badge.png")->getDetailText(); };
    EXPECT_TRUE(until([&] { return detail() == size; }, boundedWaitMs(15000)))
        << "its tile shows \"" << detail() << "\"";
    keep(builder(), "demo-video-console-uploaded.png");
}

void DemoVideoConsoleInProgram::deleteThePicture()
{
    auto& library = builder().library();
    ASSERT_EQ(library.getTiles().count("Badge.png"), 1u);
    auto& tile = *library.getTiles().at("Badge.png");
    auto& peer = *builderWindow().getPeer();
    // Only a move without a button: the tile shows its delete button while the pointer is over it,
    // so that button is not there to be clicked before.
    testing_support::sendMouse(peer, inBuilder(tile, tile.getLocalBounds().getCentre()), 0);
    auto& remove = tile.getDeleteButton();
    ASSERT_TRUE(until([&] { return remove.isShowing(); }, boundedWaitMs(5000)))
        << "the delete button under the pointer";
    const auto from = toldCount();
    clickIn(remove);
    // This question is shown in a layer of the Scene Builder itself and is answered with its OK
    // button, not through confirm(), which waits for a modal component.
    auto& dialogues = builder().dialogLayer();
    ASSERT_TRUE(until([&] { return dialogues.isVisible(); }, boundedWaitMs(5000)));
    clickIn(dialogues.getOkButton());
    ASSERT_TRUE(toldAll(from, { "stage: file service = deleted media/Badge.png" }));
    EXPECT_TRUE(until([&] { return library.getTiles().count("Badge.png") == 0; }, boundedWaitMs(15000)));
    EXPECT_FALSE(media.getChildFile("Badge.png").exists());
}

void DemoVideoConsoleInProgram::exportTheShow()
{
    builderWindow().setVisible(false);
    auto& button = *page().showButton;
    // The window may still be open from setUsb1AndALogo, so the show's button is clicked only if
    // it is not showing.
    if (!button.getWindow().isShowing())
        click(button, { 80, 27 });
    ASSERT_TRUE(until([&] { return button.getWindow().isShowing(); }, boundedWaitMs(5000)));
    const auto from = toldCount();
    // Has to be set before the click that asks for a folder.
    fake->folders.nextAnswer = juce::File(juce::String(chosen.path()));
    clickIn(showView().getExportButton());
    auto& overlay = showView().getOverlay();
    // The change back to 0 marks the end of the export, so the folder is not looked at while files
    // are still arriving.
    ASSERT_TRUE(toldAll(from, { "stage: /show/exporting = 1", "stage: /show/exporting = 0" }, boundedWaitMs(30000)));
    ASSERT_TRUE(until([&] { return !overlay.shown.get(); }, boundedWaitMs(5000))) << overlay.title.get();
    const auto folders = namesIn(juce::File(juce::String(chosen.path())));
    // The export makes one folder of its own inside the chosen one. Its name is read and not
    // expected, and is kept for the import.
    ASSERT_EQ(folders.size(), 1u);
    exported = juce::File(juce::String(chosen.path())).getChildFile(juce::String(folders[0]));
    // Shows the traces of earlier rows: Clip.mp4 from addAVideo is there, while Badge.png is
    // missing among the media because deleteThePicture removed it, and appears under logos because
    // it was uploaded again as the logo.
    EXPECT_EQ(namesIn(exported), (std::vector<std::string> { "Clip.mp4", "Default Show.lmrx", "Default Show.md5",
                                                             "Jingle.wav", "Logo.png", "Title Card.png", "logos" }));
    EXPECT_EQ(namesIn(exported.getChildFile("logos")), std::vector<std::string> { "Badge.png" });
    EXPECT_TRUE(toldAll(
        from, { "stage: file service = downloaded Documents/Kelm/LMR/LmrShows/Default Show.lmrx",
                "stage: file service = downloaded Documents/Kelm/LMR/LmrShows/Default Show.md5",
                "stage: file service = downloaded media/Jingle.wav (" + bytesOf(media.getChildFile("Jingle.wav")) + ")",
                "stage: file service = downloaded media/Title Card.png",
                "stage: file service = downloaded media/logos/Badge.png" }));
    // The show as the console held it when asked: scene D from the template,
    // USB 1 on preview, the logo shown.
    const auto show = juce::parseXML(exported.getChildFile("Default Show.lmrx"));
    // Checked before use, because a file that is missing or not well-formed XML gives null.
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->toString().contains("SCENE D"));
    EXPECT_EQ(show->getStringAttribute("usb1_uvc_out"), "preview");
    EXPECT_EQ(show->getStringAttribute("logoFile"), "Badge.png");
    EXPECT_EQ(show->getStringAttribute("logoEnable"), "true");
}

void DemoVideoConsoleInProgram::importTheExportedShow()
{
    ASSERT_TRUE(exported.isDirectory());
    const auto from = toldCount();
    // The exported folder itself, not the chosen folder around it.
    fake->folders.nextAnswer = exported;
    clickIn(showView().getImportButton());
    // The confirmation, as the box's own Return answers it.
    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE(until(
        [&] {
            alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
            return alert != nullptr;
        },
        boundedWaitMs(5000)));
    // Called through Component, where keyPressed is public; being virtual, it still runs the
    // alert's own handling. The key goes straight to the box and needs no focus.
    static_cast<juce::Component*>(alert)->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The deletion and the upload of the same file show that the media were really replaced and
    // not left as they were. toldAll does not check their order, only that each took place after
    // the click.
    ASSERT_TRUE(toldAll(from,
                        { "stage: /show/importing = 1", "stage: /show/loaddefault",
                          "stage: file service = deleted media/Title Card.png",
                          "stage: file service = uploaded media/Title Card.png",
                          "stage: file service = uploaded Documents/Kelm/LMR/LmrShows/Default Show.lmrx",
                          "stage: /show/load = \"\" \"Default Show.lmrx\"" },
                        boundedWaitMs(60000)));
    auto& overlay = showView().getOverlay();
    EXPECT_TRUE(until([&] { return !overlay.shown.get(); }, boundedWaitMs(5000))) << overlay.title.get();
    // Asked after the overlay has closed, when the import is over. During an export the same kind
    // of line is the normal end, but here its presence means a failure.
    EXPECT_FALSE(toldSince(from, "stage: /show/importing = 0")) << "no failure";
    // The console took the exported show as its own and reports it: scene D
    // again, which the default show loaded first has not. The load is the
    // console's own work after the message, so it is waited for.
    const auto given = exported.getChildFile("Default Show.lmrx").loadFileAsString();
    // Compares the whole document with the exported file, so any setting lost on the way fails
    // here even if no later check names it.
    EXPECT_TRUE(until([&] { return juce::String(console().showDocument()) == given; }, boundedWaitMs(5000)))
        << console().showDocument();
    // The console gives the name without the extension, while the model's showfile carries it.
    EXPECT_EQ(console().showFile(), "Default Show");
    EXPECT_TRUE(until([&] { return model().scenes[3].name.get() == "SCENE D"; }, boundedWaitMs(5000)));
    // What the show holds came back with it: USB 1 on preview, the logo.
    EXPECT_TRUE(
        until([&] { return model().usbOut1.get() == LumaraEnums::VideoOutputType::preview; }, boundedWaitMs(5000)))
        << "USB 1 shows " << int(model().usbOut1.get());
    EXPECT_TRUE(until([&] { return model().logo.logoFile.get() == "Badge.png" && model().logo.logoEnable.get(); },
                      boundedWaitMs(5000)))
        << "the logo \"" << model().logo.logoFile.get() << "\"";
    EXPECT_TRUE(until([&] { return showView().getLogo().showsPicture(); }, boundedWaitMs(15000)));
    keep(showView(), "demo-video-console-imported.png");
}

void DemoVideoConsoleInProgram::recordAndStream()
{
    // REC, then the stream button: the console tells the times every second
    // while it records or streams; stopped, it tells none.
    auto& status = builder().statusView();
    ASSERT_TRUE(until([&] { return status.isShowing(); }, boundedWaitMs(5000)));
    const auto from = toldCount();
    // The condition is the program's model, which changes when the console reports the recording,
    // so a click alone does not satisfy it.
    ASSERT_TRUE(pressUntil(status.getRecordButton(), [&] { return model().record.get(); }));
    ASSERT_TRUE(toldAll(from, { "stage: /show/record = 1" }));
    // Times of fixed width with leading zeros sort as text in the order of time, so strings can be
    // compared directly. The test is for at least this time, because the console's clock runs fast
    // and a given second may pass between two looks.
    EXPECT_TRUE(until([&] { return status.getRecordTime() >= "00:00:02"; }, boundedWaitMs(10000)))
        << "the recording's time reads " << status.getRecordTime();
    EXPECT_TRUE(status.getRecordButton().getToggleState()) << "on, as the console reports";
    ASSERT_TRUE(pressUntil(status.getStreamButton(), [&] { return model().live.get(); }));
    ASSERT_TRUE(toldAll(from, { "stage: /show/live = 1" }));
    EXPECT_TRUE(until([&] { return status.getStreamTime() >= "00:00:01"; }, boundedWaitMs(10000)))
        << "the stream's time reads " << status.getStreamTime();
    // Recording began first and must therefore be ahead. Equal times would mean that both count
    // from one start.
    EXPECT_GT(status.getRecordTime(), status.getStreamTime()) << "counted from each one's start";
    EXPECT_TRUE(status.getRecordButton().getToggleState()) << "still recording";
    keep(builder(), "demo-video-console-recording-and-streaming.png");

    ASSERT_TRUE(pressUntil(status.getRecordButton(), [&] { return !model().record.get(); }));
    ASSERT_TRUE(pressUntil(status.getStreamButton(), [&] { return !model().live.get(); }));
    ASSERT_TRUE(toldAll(from, { "stage: /show/record = 0", "stage: /show/live = 0" }));
    // While it records or streams the console has its next report due, so an empty schedule shows
    // that both have really ended.
    EXPECT_TRUE(until([&] { return !console().hasWorkDue(); }, boundedWaitMs(10000)))
        << "the console still tells its times";
    // Stopping does not set the display back to zero, so the last value can still be read.
    EXPECT_NE(status.getStreamTime(), "00:00:00") << "the last time told stays";
    EXPECT_FALSE(status.getRecordButton().getToggleState() || status.getStreamButton().getToggleState());
}

void DemoVideoConsoleInProgram::addAVideo()
{
    // A video from ffmpeg, wider than high: the console describes its picture.
    const auto clip = juce::File(juce::String(files.file("Clip.mp4")));
    // The clip also stays on the card for the export, which lists it among the media.
    ASSERT_TRUE(testing_support::makeTestClip(clip.getFullPathName().toStdString()));
    const auto from = toldCount();
    auto& library = builder().library();
    ASSERT_TRUE(testing_support::dropFilesThroughPeer(
        *builderWindow().getPeer(), builderWindow().getLocalPoint(&library, juce::Point<int>(114, 400)),
        { clip.getFullPathName() }));
    ASSERT_TRUE(toldAll(from, { "stage: file service = uploaded media/Clip.mp4 (" + bytesOf(clip) + ")" },
                        boundedWaitMs(30000)));
    ASSERT_TRUE(until([&] { return library.getTiles().count("Clip.mp4") == 1; }, boundedWaitMs(15000)));
    const auto detail = [&] { return library.getTiles().at("Clip.mp4")->getDetailText(); };
    EXPECT_TRUE(until([&] { return detail() == "320x240"; }, boundedWaitMs(15000)))
        << "its tile shows \"" << detail() << "\"";
    keep(builder(), "demo-video-console-video.png");
}

void DemoVideoConsoleInProgram::addAndDeleteAProfile()
{
    builderWindow().setVisible(false);
    ASSERT_NO_FATAL_FAILURE(home());
    clickCentre(*page().tabs[size_t(LumaraSettings::streamProfilesTab)]);
    ASSERT_TRUE(until([&] { return profiles().isShowing(); }, boundedWaitMs(5000)));
    // The starting list is checked first, so that the comparisons after adding and deleting show
    // those changes and nothing left from before.
    ASSERT_TRUE(until([&] { return profileNames() == std::vector<juce::String> { "Main Stream" }; }));
    auto from = toldCount();
    clickCentre(profiles().getAddButton());
    ASSERT_TRUE(toldAll(from, { "stage: /show/stream/add = \"New Profile\"" }));
    EXPECT_TRUE(until([&] {
        return profileNames() == std::vector<juce::String> { "Main Stream", "New Profile" };
    })) << "listed once the console reports it, named as it was asked";
    keep(profiles(), "demo-video-console-profiles.png");

    // The first profile selected by its name, then deleted: the console
    // tells its list anew.
    auto& first = *profiles().getRows()[0];
    click(first, { 100, first.getHeight() / 2 });
    // The page counts profiles from 0 and the console from 1, so selecting 0 here leads to "delete
    // = 1" below.
    ASSERT_TRUE(until([&] { return profiles().selectedProfile.get() == 0; }, boundedWaitMs(5000)));
    // Moved forward so that the lines of the adding cannot answer for the deletion.
    from = toldCount();
    clickCentre(profiles().getDeleteButton());
    ASSERT_TRUE(toldAll(from, { "stage: /show/stream/delete = 1" }));
    EXPECT_TRUE(until([&] { return profileNames() == std::vector<juce::String> { "New Profile" }; }))
        << profileNames().size() << " profiles";
    // Checks the console's own document too, since the page's list alone would not show that the
    // new profile is kept in the show.
    EXPECT_TRUE(juce::String(console().showDocument()).contains("<Stream name=\"New Profile\""));
}

void DemoVideoConsoleInProgram::joinWithAWrongPassword()
{
    ASSERT_NO_FATAL_FAILURE(home());
    ASSERT_NO_FATAL_FAILURE(openDeviceConfig(3, SM::connections));
    // Idle means switched on and not joined, the state from which the search can start.
    ASSERT_TRUE(until([&] { return wifi().mode.get() == WifiMode::Idle && wifi().isShowing(); }, boundedWaitMs(5000)))
        << "the console's Wi-Fi is on, joined to no network";
    ASSERT_NO_FATAL_FAILURE(chooseNetwork("Studio"));
    EXPECT_EQ(wifi().getLabel(WifiChild::promptHeader).getText(), "Enter Password");
    // Differs from the password the console holds for this network, so the join is tried and then
    // ends without a connection.
    ASSERT_NO_FATAL_FAILURE(type("studio"));
    // Made before the click, because Joining can come and go between two looks and only the signal
    // is sure to catch it.
    WifiModes modes(wifi());
    const auto from = toldCount();
    clickCentre(wifi().getButton(WifiChild::connectButton));
    ASSERT_TRUE(toldAll(from, { "stage: /wifiAPs/connect = \"Studio\" ***" })) << "the password is not told";
    EXPECT_TRUE(until(
        [&] {
            return modes.wentThrough({ WifiMode::Joining, WifiMode::Idle });
        },
        boundedWaitMs(15000)))
        << "the join shown, then the console not joined after its try: " << modes.text();
    EXPECT_TRUE(modes.joiningShown("Connecting to \"Studio\"")) << modes.text();
    EXPECT_TRUE(wifi().getLabel(WifiChild::joinLabel).isShowing()) << "\"Please join a network\" again";
    // An address would mean that the console had joined after all.
    EXPECT_TRUE(model().network.wifiAddress.get().isEmpty());
}

void DemoVideoConsoleInProgram::joinTheStudiosNetwork()
{
    // Starts from the state the failed join leaves behind: not joined, with the search button
    // showing again.
    ASSERT_NO_FATAL_FAILURE(chooseNetwork("Studio"));
    // The password comes from the console's own list of networks, so it stays right if the list
    // changes, as long as Studio is first in it.
    ASSERT_NO_FATAL_FAILURE(type(sim::AnsweringVideoConsole::wifiNetworks().front().password));
    WifiModes modes(wifi());
    const auto from = toldCount();
    clickCentre(wifi().getButton(WifiChild::connectButton));
    ASSERT_TRUE(toldAll(from, { "stage: /wifiAPs/connect = \"Studio\" ***" }));
    ASSERT_TRUE(until(
        [&] {
            return modes.wentThrough({ WifiMode::Joining, WifiMode::Joined });
        },
        boundedWaitMs(15000)))
        << modes.text();
    EXPECT_TRUE(modes.joiningShown("Connecting to \"Studio\"")) << modes.text();
    EXPECT_EQ(wifi().getLabel(WifiChild::connectedLabel).getText(), "Connected to \"Studio\"");
    // The expected address is the console's constant, put behind the label's fixed words.
    EXPECT_EQ(wifi().getLabel(WifiChild::addressLabel).getText(),
              juce::String("IP Address ") + sim::AnsweringVideoConsole::wifiAddress);
    EXPECT_TRUE(wifi().getButton(WifiChild::disconnectButton).isShowing());
    keep(wifi(), "demo-video-console-wifi-joined.png");
}

void DemoVideoConsoleInProgram::prepareAndDownloadTheLogs()
{
    ASSERT_NO_FATAL_FAILURE(openDeviceConfig(4, SM::info));
    auto& info = config().getSystemPanel().getInfoPanel();
    ASSERT_TRUE(until([&] { return info.isShowing(); }, boundedWaitMs(5000)));
    const juce::File folder(juce::String(logsFolder.path()));
    fake->folders.nextAnswer = folder;
    // The section as each state the console reports leaves it (its own
    // slot runs first): collecting, the spinner turns and the button waits.
    struct Seen
    {
        // One report of the console with the state of the spinner and the button at that moment,
        // copied because both change again with the next report.
        LumaraEnums::LogsStateType state;
        bool spinning, buttonEnabled;
    };
    std::vector<Seen> seen;
    // The slot writes to a local vector, so the connection is local too and declared after it: it
    // ends first, even when an assertion leaves the step early.
    sigslot::scoped_connection watch = model().logs.state.changed.connect([&](LumaraEnums::LogsStateType state) {
        seen.push_back({ state, info.getSpinner().spinning.get(), info.getLogsButton().isEnabled() });
    });
    const auto from = toldCount();
    clickCentre(info.getLogsButton());
    // The first of three alerts. It asks before collecting, the second offers the download once
    // the logs are ready, and the third reports where they went.
    ASSERT_NO_FATAL_FAILURE(confirm());
    ASSERT_TRUE(toldAll(from, { "stage: /logs/prepare = (no value)" }));
    ASSERT_TRUE(until([&] { return info.getQuestion() == "Logs preparation complete."; }, boundedWaitMs(15000)))
        << "\"" << info.getQuestion() << "\"";
    // Exactly two reports are expected, preparing and then complete. The count is asserted first
    // because both entries are read by index below.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].state, LumaraEnums::LogsStateType::preparing);
    EXPECT_TRUE(seen[0].spinning && !seen[0].buttonEnabled) << "while the console collects them";
    EXPECT_EQ(seen[1].state, LumaraEnums::LogsStateType::complete);
    EXPECT_TRUE(!seen[1].spinning && seen[1].buttonEnabled) << "once they are in";
    ASSERT_NO_FATAL_FAILURE(confirm());
    ASSERT_TRUE(until([&] { return info.getQuestion().startsWith("The logs were downloaded"); }, boundedWaitMs(30000)))
        << info.getQuestion();
    ASSERT_TRUE(toldAll(from, { "stage: file service = downloaded Documents/Kelm/LMR/normal_logs.tar.gz" }));
    // Listing the archive with tar shows that the downloaded file is a readable archive and what
    // it holds, which its name and presence would not.
    EXPECT_EQ(testing_support::outputOf({ "/usr/bin/tar", "-tzf",
                                          folder.getChildFile("normal_logs.tar.gz").getFullPathName().toStdString() }),
              std::optional<std::string>("console.log\n"));
    // Closes the last alert, since one left open would be modal over the next row's page.
    ASSERT_NO_FATAL_FAILURE(confirm());
}

void DemoVideoConsoleInProgram::setUsb1AndALogo()
{
    // Video, Outputs: USB 1 to Preview, through its menu.
    ASSERT_NO_FATAL_FAILURE(openDeviceConfig(0, SM::outputs));
    // The menu's entries are picked by position further down, so the list must be complete before
    // it is opened.
    ASSERT_TRUE(
        until([&] { return usb1().isShowing() && usb1().getComboBox().getNumItems() == 3 + 6; }, boundedWaitMs(5000)));
    // A JUCE menu closes by itself when no window of its program has the focus, so the main window
    // is brought to the front before it opens.
    ASSERT_TRUE(testing_support::takeForeground(mainPeer()));
    auto from = toldCount();
    clickCentre(usb1().getComboBox());
    ASSERT_TRUE(testing_support::clickMenuRow(1)) << "Preview";
    ASSERT_TRUE(toldAll(from, { "stage: /show/usbOut/1 = \"preview\"" }));
    EXPECT_TRUE(until([&] { return usb1().getComboBox().getText() == "Preview"; }, boundedWaitMs(5000)));

    // The show window: a picture for the logo, shown.
    ASSERT_NO_FATAL_FAILURE(home());
    auto& button = *page().showButton;
    click(button, { 80, 27 });
    ASSERT_TRUE(until([&] { return button.getWindow().isShowing(); }, boundedWaitMs(5000)));
    const auto picture = juce::File(juce::String(files.file("Badge.png")));
    // The picture was written by addAPictureAfterAUserWasAdded, and its deletion on the console
    // left this local file alone.
    ASSERT_TRUE(picture.existsAsFile());
    fake->folders.nextFileAnswer = picture;
    from = toldCount();
    clickIn(showView().getChangeButton());
    ASSERT_TRUE(toldAll(
        from, { "stage: file service = uploaded media/logos/Badge.png", "stage: /show/logoFile = \"Badge.png\"" },
        boundedWaitMs(30000)));
    // A click on a toggle that is already on would switch the logo off, so it is clicked only when
    // needed.
    if (!showView().getDisplayToggle().getToggleState())
        clickIn(showView().getDisplayToggle());
    ASSERT_TRUE(toldAll(from, { "stage: /show/logoEnable = 1" }));
    // Goes one step further than the log: the window has the picture itself and shows it, not just
    // its name.
    EXPECT_TRUE(until([&] { return showView().getLogo().showsPicture(); }, boundedWaitMs(15000)));
}

void DemoVideoConsoleInProgram::resetTheConsole()
{
    // The show's window is left open by the import, so it is closed before the main window's pages
    // are used again.
    page().showButton->getWindow().closeButtonPressed();
    ASSERT_NO_FATAL_FAILURE(openDeviceConfig(4, SM::info));
    auto& info = config().getSystemPanel().getInfoPanel();
    ASSERT_TRUE(until([&] { return info.isShowing() && info.getResetButton().isEnabled(); }, boundedWaitMs(5000)));
    const auto from = toldCount();
    clickCentre(info.getResetButton());
    ASSERT_NO_FATAL_FAILURE(confirm());
    // The value is the code from settings(), so this line also shows that the program sent the
    // configured one.
    ASSERT_TRUE(toldAll(from, { "stage: /factoryReset = 4711" }));
    // Its settings as out of its box: USB 1 on Program, no logo, its Wi-Fi
    // joined to no network.
    EXPECT_TRUE(
        until([&] { return model().usbOut1.get() == LumaraEnums::VideoOutputType::program; }, boundedWaitMs(5000)));
    EXPECT_TRUE(until([&] { return model().logo.logoFile.get().isEmpty(); }, boundedWaitMs(5000)));
    EXPECT_TRUE(until([&] { return model().network.wifiAddress.get().isEmpty(); }, boundedWaitMs(5000)));
    EXPECT_EQ(console().showFile(), "Default Show");
}

void DemoVideoConsoleInProgram::eraseTheMedia()
{
    ASSERT_NO_FATAL_FAILURE(openDeviceConfig(4, SM::storage));
    auto& storage = config().getSystemPanel().getStoragePanel();
    ASSERT_TRUE(until([&] { return storage.getEraseButton().isShowing(); }, boundedWaitMs(5000)));
    // Kept only for the failure message, to show whether the usage changed at all.
    const auto before = storage.getUsageLabel().getText();
    // Without this the wait for an empty folder could pass although nothing was erased.
    ASSERT_FALSE(namesIn(media).empty());
    const auto from = toldCount();
    clickCentre(storage.getEraseButton());
    ASSERT_NO_FATAL_FAILURE(confirm());
    ASSERT_TRUE(toldAll(from, { "stage: /device/eraseMedia = (no value)" }));
    // namesIn lists folders as well, so the logos folder has to be gone too.
    EXPECT_TRUE(until([&] { return namesIn(media).empty(); }, boundedWaitMs(15000))) << "the card erased";
    EXPECT_TRUE(
        until([&] { return storage.getUsageLabel().getText() == "64.0 MB of 59.6 GB used"; }, boundedWaitMs(15000)))
        << "was " << before << ", now " << storage.getUsageLabel().getText();
    EXPECT_EQ(storage.getMediaSelector().getButtonText(), "SD Card") << "the card back once erased";
    keep(storage, "demo-video-console-erased.png");
    // The library lists none of it any more.
    ASSERT_NO_FATAL_FAILURE(home());
    ASSERT_NO_FATAL_FAILURE(
        openTab(LumaraSettings::sceneBuilderTab, [this] { return page().sceneBuilderWindow.get(); }));
    // Opened anew after the erasing, because openDeviceConfig hid the window. The media left the
    // card without the user touching the library, so it must have learned of that from the
    // console.
    EXPECT_TRUE(until([&] { return tilesListed().empty(); }, boundedWaitMs(15000)))
        << tilesListed().size() << " media still listed";
}

// The order is part of the test. Selecting sets the device, opening the Scene Builder makes the
// window that others hide or use, the picture must be uploaded before it is deleted and before it
// serves as the logo, and the import needs the exported folder. A new row has to fit the state its
// neighbours leave and expect.
const std::vector<DemoVideoConsoleInProgram::Row>& DemoVideoConsoleInProgram::story()
{
    using D = DemoVideoConsoleInProgram;
    static const std::vector<Row> rows {
        { "selects the console's tile",
          "its page shows once synced, with the show Default Show and its file; the log tells the sync's questions",
          &D::selectTheConsole },
        { "opens the Scene Builder", "its media library lists the console's three files, each with its size or format",
          &D::openTheSceneBuilder },
        { "selects the picture-in-picture scene",
          "its layers are drawn where the console's layout puts them, the top one 480 x 270 at 1344, 756",
          &D::seeThePictureInPictureScene },
        { "selects the Host scene's layer and drags its corner",
          "the layer is framed on the whole canvas, and the console keeps the smaller size",
          &D::sizeACustomScenesLayer },
        { "presses TEMPLATE on an empty scene",
          "its picture in picture is a quarter of the canvas (480 x 270), the other layer all of it",
          &D::createASceneFromTheTemplate },
        { "adds SOUNDS with the Audio Mixer's +", "a fifth strip shows SOUNDS; the log tells the meters asked",
          &D::addAStripWithPlus },
        { "mutes the first strip", "the console takes the mute and the strip shows it", &D::muteTheFirstStrip },
        { "drops a picture on the media library after a user was added to the machine (its passwd file replaced)",
          "the file service still takes the program: the picture is uploaded, listed and told",
          &D::addAPictureAfterAUserWasAdded },
        { "looks at the uploaded picture's tile",
          "the console describes the new file as it does its own: the tile shows its size, 160x90",
          &D::seeTheUploadedPicturesSize },
        { "drops a video (.mp4) on the media library",
          "the console describes it as a console does: its tile shows its picture's size, 320x240", &D::addAVideo },
        { "deletes the picture from its tile", "it leaves the console and the list, and the log tells it",
          &D::deleteThePicture },
        { "presses REC, then the stream button, then both again",
          "each time runs on from its start while it records or streams, as the console tells it; stopped, the "
          "console tells nothing more",
          &D::recordAndStream },
        { "adds a stream profile, then deletes the first",
          "the new row reads \"New Profile\" once the console reports it; the deleted one leaves the list",
          &D::addAndDeleteAProfile },
        { "joins the studio's Wi-Fi with a wrong password",
          "the page shows the join with its spinner, then \"Please join a network\" again; the log hides the password",
          &D::joinWithAWrongPassword },
        { "joins it with its password",
          "\"Connected to \"Studio\"\" with the console's address, after the join's seconds",
          &D::joinTheStudiosNetwork },
        { "prepares the logs (Info) and downloads them",
          "the spinner turns while the console collects them, then \"Logs preparation complete.\"; the archive lands "
          "in the chosen folder",
          &D::prepareAndDownloadTheLogs },
        { "sets USB 1 to Preview and gives the show a logo", "the outputs row reads Preview; the show's logo shows",
          &D::setUsb1AndALogo },
        { "exports the show",
          "no error: the folder holds the show (with USB 1 and the logo), its checksum, the media and the logo, each "
          "download told",
          &D::exportTheShow },
        { "imports the exported folder",
          "no message: the console loads the show it was given, USB 1 on Preview and the logo back",
          &D::importTheExportedShow },
        { "resets the console (Info, Reset)", "its settings as out of its box: USB 1 on Program, no logo",
          &D::resetTheConsole },
        { "erases its media (Storage, Erase)",
          "the console empties its card in its time: the usage falls to what the card's file system takes, the "
          "library lists nothing",
          &D::eraseTheMedia },
    };
    return rows;
}

// One test for the whole table, because the rows share one running program and one console. Split
// into tests, each would start from a fresh fixture without the state it builds on.
TEST_F(DemoVideoConsoleInProgram, EachPageWorksOnTheConsoleAsOnTheUnitItStandsFor)
{
    if (HasFatalFailure())
        return;
    for (const auto& row : story())
    {
        // Adds the row's two texts to every failure reported while the step runs, including those
        // inside helpers such as confirm(), which do not know the row.
        SCOPED_TRACE(std::string("a user ") + row.does + ": " + row.follows);
        (this->*row.step)();
        // Ends the story at the first fatal failure, since the rows after it rely on what this one
        // should have done. A failed EXPECT is only recorded and the story goes on.
        ASSERT_FALSE(HasFatalFailure()) << row.does;
    }
}

} // namespace demo_video_console_program_test
