// The recordings views in the whole program on the simulators: a console on
// the fake console put into transfer mode from its card, its volume found by
// the volume scan among folders the fake platform names, a show recording
// renamed on the list and read back by xmllint; the local folder chosen in
// the settings listed by its sidebar row.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/ApplicationSettings.h"
#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/AppSettings.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/recordings/RecordingsPanel.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "library/OrvaneContents.h"
#include "sync/tree/Vocabulary.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/FakeConsole.h"
#include "tools/SimulatedDesk.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using UID = BaseSessionInfo::UID;
using testing_support::pumpFlushingUntil;

class RecordingsInProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto settingsFile = folder.getChildFile("Mixara App.settings");
        ASSERT_TRUE(app_test::writeSettingsFile(settingsFile, {}));
        auto platform = std::make_unique<FakeShellPlatform>(settingsFile);
        platform->hid = &backend;
        platform->usb = desk.usbList;
        platform->interfaces = &desk.interfaces;
        platform->gains = &desk.gains;
        ASSERT_TRUE(media.createDirectory());
        platform->volumeRootFolders = { media.getFullPathName().toStdString() };
        platform->deviceVolumes[serial] = volume.getFullPathName().toStdString();
        fake = platform.get();
        app = app_test::makeApplication(std::move(platform));
        main = app_test::startMainComponent(*app);
        ASSERT_NE(main, nullptr);
        engine = app->engineObject();
    }

    void TearDown() override { app_test::endApplication(app); }

    juce::ComponentPeer& peer() { return *app->mainWindowObject()->getPeer(); }
    void click(juce::Component& c, juce::Point<int> local)
    {
        auto* window = app->mainWindowObject();
        testing_support::clickThroughPeer(peer(), window->getLocalPoint(&c, local).toFloat());
    }
    void click(juce::Component& c) { click(c, c.getLocalBounds().getCentre()); }

    juce::Image grab(const char* name)
    {
        app->mainWindowObject()->toFront(false);
        testing_support::pumpFlushing(backend, 3, 100);
        const auto image = testing_support::grabPeer(peer());
        if (image.isValid())
            testing_support::keepScreenshot(image, name);
        return image;
    }

    // The console's transfer mode as its own tree holds it.
    int consoleMode()
    {
        console->processPending();
        return int(console->tree().getChildWithName(SyncIds::SYSTEM).getProperty(SyncIds::transferModeType, -1));
    }

    // A console's "Mixara" folder: two shows, four recordings with Meta.xml
    // written by Python's xml.etree.
    void writeConsoleVolume()
    {
        const auto root = volume.getChildFile("Mixara");
        const char* shows[][2] = { { "Morning", "uuid-1" }, { "Evening", "uuid-2" } };
        for (const auto& [name, uuid] : shows)
        {
            const auto f = root.getChildFile("shows").getChildFile(name);
            ASSERT_TRUE(f.createDirectory());
            f.getChildFile("uuid").replaceWithText(uuid);
            f.getChildFile("icon").replaceWithText("3");
        }
        const char* takes[][2] = {
            { "Take A", "uuid-1" }, { "Take B", "uuid-1" }, { "Take C", "uuid-2" }, { "Take D", "uuid-2" }
        };
        for (const auto& [name, uuid] : takes)
        {
            const auto f = root.getChildFile(name);
            ASSERT_TRUE(f.createDirectory());
            ASSERT_TRUE(testing_support::writeSilentWav(f.getChildFile("Stereo Mix.wav"), 8000, 8000.0));
            const auto run = testing_support::runCapturing(
                { "/usr/bin/python3", "-c",
                  "import sys, xml.etree.ElementTree as E\n"
                  "c = E.Element('cereal'); v = E.SubElement(c, 'value0')\n"
                  "for k, t in (('name', sys.argv[2]), ('multichannel', 'false'), ('colour', '2'),"
                  " ('showUUID', sys.argv[3])): E.SubElement(v, k).text = t\n"
                  "E.ElementTree(c).write(sys.argv[1], encoding='UTF-8', xml_declaration=True)\n",
                  f.getChildFile("Meta.xml").getFullPathName().toStdString(), name, uuid });
            ASSERT_EQ(run.status, std::optional<int>(0)) << run.output;
        }
    }

    const std::string serial = "MXS-REC";
    testing_support::TempFolder temp;
    juce::File folder { temp.path() };
    juce::File media = folder.getChildFile("media");
    juce::File volume = media.getChildFile("MIXARA SD");
    sim::SimulatedDesk desk;
    hidsim::VirtualHidBackend& backend = desk.backend;
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
    FakeShellPlatform* fake = nullptr;
    std::unique_ptr<OrvaneApplication> app;
    OrvaneEngine* engine = nullptr;
    MainComponent* main = nullptr;
};

TEST_F(RecordingsInProgram, AConsolePutIntoTransferModeListsItsVolumeAndKeepsARename)
{
    auto tree = hidsim::FakeConsole::makeConsoleTree();
    tree.getChildWithName(SyncIds::SYSTEM)
        .setProperty(SyncIds::transferModeType, 0, nullptr)
        .setProperty(SyncIds::updateResetDeviceRequested, false, nullptr)
        .setProperty(SyncIds::usbHostUnspportedFirmware, false, nullptr);
    console = std::make_shared<hidsim::FakeConsole>(tree);
    unit = backend.plug({ hidsim::FakeConsole::consoleDescription(serial), console });

    auto& tiles = main->sidebar->getDeviceList().getTiles();
    // Listed first as outdated until its version is read.
    ASSERT_TRUE(pumpFlushingUntil(
        backend,
        [&] { return tiles.size() == 1 && dynamic_cast<Mixara2Device*>(tiles[0]) != nullptr && tiles[0]->isEnabled(); },
        20000));
    click(*tiles[0], { 250, 75 });
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return engine->currentDevice.get() == tiles[0]->uid; }, 5000));
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return console->counters().fullSyncsSent > 0 && !main->syncingOverlay->isVisible(); }, 20000));
    const auto uid = tiles[0]->uid;
    ASSERT_TRUE(isConsoleKind(uid.kind()));

    // As the console's transfer tile will: its recordings, under the card.
    engine->uiMode.set(MXSUIMode::Transfer);
    auto& recordings = main->rightPanel->getRecordingsPanel();
    auto& overlay = recordings.GetTransferOverlay();
    ASSERT_TRUE(recordings.isShowing());
    EXPECT_FALSE(main->rightPanel->getSettingsPage().isVisible());
    ASSERT_TRUE(overlay.isShowing());
    EXPECT_EQ(overlay.GetMessage(), "Your Mixara Studio will be\n placed into Transfer Mode");
    grab("program-transfer-card.png");

    click(overlay.GetContinueButton());
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return consoleMode() == 1; }, 10000))
        << consoleMode();
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return !overlay.isVisible(); }, 5000));

    // The volume appears; the scan claims it for this console.
    writeConsoleVolume();
    auto& list = recordings.GetListPanel().GetList();
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return list.GetShows().size() == 2 && list.items.size() == 4; }, 20000))
        << list.GetShows().size() << " " << list.items.size();
    EXPECT_EQ(engine->session->GetDevice(uid).console.consoleText.get(),
              volume.getChildFile("Mixara").getFullPathName());
    pumpFlushingUntil(
        backend, [&] { return false; }, 400); // the rows settle
    grab("program-console-recordings.png");

    // A double-click on the first row's name: "Take 2", on the volume.
    auto& row = *list.items[0];
    const auto file = juce::File(row.GetFiles()[0]).getParentDirectory().getChildFile("Meta.xml");
    click(row, { 200, 50 });
    auto& label = row.GetNameLabel();
    const auto at = app->mainWindowObject()->getLocalPoint(&label, juce::Point<int>(10, 9)).toFloat();
    for (int k = 0; k < 2; ++k)
    {
        testing_support::sendMouse(peer(), at, juce::ModifierKeys::leftButtonModifier);
        testing_support::sendMouse(peer(), at, 0);
    }
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return label.getCurrentTextEditor() != nullptr; }, 5000));
    label.getCurrentTextEditor()->selectAll();
    for (const char c : std::string("Take 2"))
        peer().handleKeyPress(juce::KeyPress(c, {}, juce::juce_wchar(c)));
    peer().handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    testing_support::pumpFlushing(backend, 3, 50);
    const auto read = testing_support::runCapturing(
        { "/usr/bin/xmllint", "--xpath", "string(//value0/name)", file.getFullPathName().toStdString() });
    ASSERT_EQ(read.status, std::optional<int>(0)) << read.output;
    EXPECT_EQ(read.output.substr(0, read.output.find_last_not_of('\n') + 1), "Take 2");

    // The console leaves transfer mode: the card again, the list empty.
    console->tree().getChildWithName(SyncIds::SYSTEM).setProperty(SyncIds::transferModeType, 0, nullptr);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return overlay.isVisible(); }, 10000));
    EXPECT_TRUE(list.items.isEmpty());
    EXPECT_EQ(engine->session->GetDevice(uid).console.consoleText.get(), "");
}

TEST_F(RecordingsInProgram, TheLocalFolderChosenInTheSettingsIsListedByItsRow)
{
    const auto takes = folder.getChildFile("Takes");
    ASSERT_TRUE(takes.createDirectory());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(testing_support::writeSilentWav(takes.getChildFile("REC0000" + juce::String(i + 1) + ".WAV"), 8000,
                                                    8000.0));
    auto* window = app->mainWindowObject();
    window->toFront(false);
    testing_support::pumpFor(100);
    // The title bar's Settings, then the folder button.
    testing_support::clickThroughPeer(peer(), { 1166.0f, 35.0f });
    ASSERT_TRUE(testing_support::pumpUntil([&] { return main->appSettings->isShowing(); }, 5000));
    fake->folders.nextAnswer = takes;
    click(main->appSettings->folderButton);
    ASSERT_TRUE(testing_support::pumpUntil(
        [&] { return app->settingsObject()->localContentsPath.get() == takes.getFullPathName(); }, 5000));

    DeviceComponent* row = nullptr;
    ASSERT_TRUE(testing_support::pumpUntil(
        [&] {
            for (auto* t : main->sidebar->getDeviceList().getTiles())
                if (t->uid == UID(0, 0x7fffffff))
                    row = t;
            return row != nullptr;
        },
        5000));
    main->appSettings->setVisible(false);
    click(*row);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return engine->currentDevice.get() == row->uid; }, 5000));
    auto& recordings = main->rightPanel->getRecordingsPanel();
    ASSERT_TRUE(
        testing_support::pumpUntil([&] { return recordings.GetListPanel().GetList().items.size() == 3; }, 20000));
    EXPECT_TRUE(recordings.isShowing());
    EXPECT_EQ(recordings.GetStatusLabel().getText(), "Click a recording to get started");
    EXPECT_EQ(engine->contents->rootPath.get(), takes.getFullPathName());
    testing_support::pumpFor(300);
    grab("program-local-recordings.png");
}

} // namespace
