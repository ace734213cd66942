// The recordings views in the whole program on the simulators: a console on
// the fake console put into transfer mode from its card, its volume found by
// the volume scan among folders the fake platform names, a show recording
// renamed on the list and read back by xmllint, recoloured, exported and
// two deleted through the question; an Airlet 2 transmitter's volume
// mounted, its split recording played and a Broadcast Wave file's waveform
// shown, played and a range selected and exported, and the wake-ups it
// costs while paused; the local folder chosen in the settings listed by its
// sidebar row.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/ApplicationSettings.h"
#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/AppSettings.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/recordings/ExportPanel.h"
#include "app/recordings/RecordingsPanel.h"
#include "app/recordings/TransportPanel.h"
#include "app/recordings/WaveformMarkers.h"
#include "app/recordings/WaveformPanel.h"
#include "app/recordings/WaveformSelection.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "audio/export/AudioExporter.h"
#include "audio/playback/FilePlayer.h"
#include "engine/KnownUsbDevices.h"
#include "library/OrvaneContents.h"
#include "library/WaveformThumbnail.h"
#include "sync/tree/Vocabulary.h"
#include "tests/audio/RecordingTestSignals.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/support/Threads.h"
#include "tools/FakeConsole.h"
#include "tools/OggRecordingWriter.h"
#include "tools/SimulatedDesk.h"
#include "tools/WirelessUnit.h"
#include "ui/common/OnboardRecordingsWindow.h"
#include "ui/common/ProgressOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
using testing_support::pumpFlushingUntil;

class RecordingsInProgram : public app_test::ProgramOnDesk
{
protected:
    void configure(FakeShellPlatform& platform) override
    {
        ASSERT_TRUE(media.createDirectory());
        platform.volumeRootFolders = { media.getFullPathName().toStdString() };
        platform.deviceVolumes[serial] = volume.getFullPathName().toStdString();
        if (widened)
            // After start-up narrows the products, before the engine reads them.
            platform.onEngineEnvironment = [this] { sim::recogniseEveryProduct(*app->firmwareTablesObject()); };
    }

    juce::ComponentPeer& peer() { return *app->mainWindowObject()->getPeer(); }
    // The sidebar's local recordings row, once listed; null when it is not within 5 s.
    DeviceComponent* localRecordingsRow()
    {
        DeviceComponent* row = nullptr;
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            for (auto* t : main->sidebar->getDeviceList().getTiles())
                if (t->uid == UID(0, 0x7fffffff))
                    row = t;
            return row != nullptr;
        })) << "the sidebar's row of the computer's own recordings";
        return row;
    }
    void click(juce::Component& c, juce::Point<int> local)
    {
        auto* window = app->mainWindowObject();
        testing_support::clickThroughPeer(peer(), window->getLocalPoint(&c, local).toFloat());
    }
    void click(juce::Component& c) { click(c, c.getLocalBounds().getCentre()); }

    // Exports through the fake chooser into out, as a click on the panel's
    // button does: the main component's box shows the run, then tells its
    // end. ends: what the exporter reported meanwhile.
    void exportThroughChooser(ExportPanel& panel, const juce::File& out, std::vector<AudioExporter::State>& ends)
    {
        ASSERT_TRUE(out.createDirectory());
        fake->folders.nextAnswer = out;
        sigslot::scoped_connection watching = engine->exporter->exportFinished.connect(
            [&](AudioExporter::State s) { ends.push_back(s); });
        click(panel.GetExportButton());
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return main->progressOverlay->isVisible(); }, testing_support::boundedWaitMs(5000)));
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return !ends.empty(); }, testing_support::boundedWaitMs(30000)));
        testing_support::pumpFlushing(backend, 3, 50);
        EXPECT_TRUE(main->progressOverlay->isVisible());
        EXPECT_EQ(main->progressOverlay->getPanel().getMessageLabel().getText(), "Export complete");
    }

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

    // A console plugged, picked and put into transfer mode from its card;
    // its volume then written and listed: two shows, four recordings.
    void consoleInTransferMode()
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree();
        tree.getChildWithName(SyncIds::SYSTEM)
            .setProperty(SyncIds::transferModeType, 0, nullptr)
            .setProperty(SyncIds::updateResetDeviceRequested, false, nullptr)
            .setProperty(SyncIds::usbHostUnspportedFirmware, false, nullptr);
        console = std::make_shared<hidsim::FakeConsole>(tree);
        unit = backend.plug({ hidsim::FakeConsole::consoleDescription(serial), console });

        // Listed first as outdated until its version is read.
        ASSERT_TRUE(selectOnlyTile(app_test::listedAsMixara2));
        ASSERT_TRUE(syncedAndShown(*console));
        consoleUid = engine->currentDevice.get();
        ASSERT_TRUE(isConsoleKind(consoleUid.kind()));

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
            backend, [&] { return consoleMode() == 1; }, testing_support::boundedWaitMs(10000)))
            << consoleMode();
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return !overlay.isVisible(); }, testing_support::boundedWaitMs(5000)));

        // The volume appears; the scan claims it for this console.
        writeConsoleVolume();
        auto& list = recordings.GetListPanel().GetList();
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return list.GetShows().size() == 2 && list.items.size() == 4; },
            testing_support::boundedWaitMs(20000)))
            << list.GetShows().size() << " " << list.items.size();
    }

    // The recordings' names file under the test's folder, not the user's
    // own: runs a minute apart would otherwise share what was exported.
    testing_support::ScopedEnv configHome { "XDG_CONFIG_HOME",
                                            folder.getChildFile("config").getFullPathName().toRawUTF8() };
    // Every built-in product taken on, not only the consoles.
    bool widened = false;
    const std::string serial = "MXS-REC";
    juce::File media = folder.getChildFile("media");
    juce::File volume = media.getChildFile("MIXARA SD");
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
    UID consoleUid;
};

TEST_F(RecordingsInProgram, AConsolePutIntoTransferModeListsItsVolumeAndKeepsARename)
{
    ASSERT_NO_FATAL_FAILURE(consoleInTransferMode());
    const auto uid = consoleUid;
    auto& recordings = main->rightPanel->getRecordingsPanel();
    auto& overlay = recordings.GetTransferOverlay();
    auto& list = recordings.GetListPanel().GetList();
    EXPECT_EQ(engine->session->GetDevice(uid).console.consoleText.get(),
              volume.getChildFile("Mixara").getFullPathName());
    testing_support::pumpFlushingFor(backend, 400); // the rows settle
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
        backend, [&] { return label.getCurrentTextEditor() != nullptr; }, testing_support::boundedWaitMs(5000)));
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
        backend, [&] { return overlay.isVisible(); }, testing_support::boundedWaitMs(10000)));
    EXPECT_TRUE(list.items.isEmpty());
    EXPECT_EQ(engine->session->GetDevice(uid).console.consoleText.get(), "");
}

TEST_F(RecordingsInProgram, AConsolesShowRecordingsTakeAColourExportAndGoWhenTheUserDeletesThem)
{
    ASSERT_NO_FATAL_FAILURE(consoleInTransferMode());
    auto& recordings = main->rightPanel->getRecordingsPanel();
    auto& list = recordings.GetListPanel().GetList();
    auto& exportPanel = recordings.GetExportPanel();
    const auto root = volume.getChildFile("Mixara");
    testing_support::pumpFlushingFor(backend, 400); // the rows settle
    ASSERT_TRUE(exportPanel.isShowing());
    EXPECT_TRUE(exportPanel.GetDeleteButton().isVisible());

    // A row picked, then the slider's right end: the last colour, in its Meta.xml.
    auto& first = *list.items[0];
    const auto meta = juce::File(first.GetFiles()[0]).getParentDirectory().getChildFile("Meta.xml");
    click(first, { 200, 50 });
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return engine->contents->selectedIndex.get() == 0; }, testing_support::boundedWaitMs(5000)));
    auto& slider = exportPanel.GetColourSlider();
    click(slider, { slider.getWidth() - 3, slider.getHeight() / 2 });
    testing_support::pumpFlushing(backend, 3, 50);
    EXPECT_EQ(slider.getValue(), 11.0);
    const auto colour = testing_support::runCapturing(
        { "/usr/bin/xmllint", "--xpath", "string(//value0/colour)", meta.getFullPathName().toStdString() });
    ASSERT_EQ(colour.status, std::optional<int>(0)) << colour.output;
    EXPECT_EQ(colour.output.substr(0, colour.output.find_last_not_of('\n') + 1), "11");

    // Exported through the fake chooser: the main component's box runs and
    // tells the end.
    const auto out = folder.getChildFile("exports");
    std::vector<AudioExporter::State> ends;
    ASSERT_NO_FATAL_FAILURE(exportThroughChooser(exportPanel, out, ends));
    EXPECT_EQ(ends.back(), AudioExporter::finished);
    grab("program-console-exported.png");
    EXPECT_TRUE(out.getChildFile(first.GetNameLabel().getText() + ".wav").existsAsFile());
    main->CloseProgressOverlay();
    testing_support::pumpFlushing(backend, 3, 50);

    // Two rows checked, one of each show (the fourth lies below the
    // window), Delete, and Delete in the question.
    juce::StringArray gone, kept;
    for (int i = 0; i < 4; ++i)
    {
        auto& row = *list.items[i];
        const auto recordingFolder = juce::File(row.GetFiles()[0]).getParentDirectory().getFullPathName();
        if (i == 1 || i == 2)
        {
            click(row.GetCheckBox());
            gone.add(recordingFolder);
        }
        else
            kept.add(recordingFolder);
    }
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return engine->contents->checkedIndices.size() == 2; }, testing_support::boundedWaitMs(5000)));
    EXPECT_FALSE(exportPanel.GetEditNameButton().isVisible()) << "two checked: no rename";
    EXPECT_FALSE(exportPanel.GetNameLabel().isEditableOnSingleClick());
    click(exportPanel.GetDeleteButton());
    auto& dialog = recordings.GetDeleteDialog();
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return dialog.isShowing(); }, testing_support::boundedWaitMs(5000)));
    grab("program-console-delete-question.png");
    click(*dialog.content->button1);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return list.items.size() == 2 && !engine->contents->loading.get(); },
        testing_support::boundedWaitMs(20000)))
        << list.items.size();
    EXPECT_FALSE(dialog.isVisible());
    for (const auto& f : gone)
        EXPECT_FALSE(juce::File(f).exists()) << f;
    for (const auto& f : kept)
        EXPECT_TRUE(juce::File(f).getChildFile("Stereo Mix.wav").existsAsFile()) << f;
    EXPECT_TRUE(root.getChildFile("shows").getChildFile("Morning").getChildFile("uuid").existsAsFile());
    EXPECT_TRUE(root.getChildFile("shows").getChildFile("Evening").getChildFile("uuid").existsAsFile());
    for (auto* row : list.items)
        EXPECT_TRUE(kept.contains(juce::File(row->GetFiles()[0]).getParentDirectory().getFullPathName()));
    testing_support::pumpFlushingFor(backend, 400);
    grab("program-console-after-delete.png");
}

// An Airlet 2 transmitter on a USB link of its own. Its volume holds what
// such a unit records: a take split into three UGG parts with their EGG
// companions, a Broadcast Wave file with a cue, and lame's MP3.
class TransmitterInProgram : public RecordingsInProgram
{
protected:
    void SetUp() override
    {
        widened = true;
        RecordingsInProgram::SetUp();
    }

    void writeTransmitterVolume()
    {
        ASSERT_TRUE(card.createDirectory());
        const std::vector<std::int64_t> frames { 48000, 43200, 24000 };
        const auto signal = testing_support::testSignal(2, 115200, 16, 48000.0);
        std::vector<std::string> audio, companions;
        for (int i = 1; i <= 3; ++i)
        {
            parts.add(card.getChildFile("REC0000" + juce::String(i) + ".UGG").getFullPathName());
            audio.push_back(parts[i - 1].toStdString());
            companions.push_back(
                card.getChildFile("PEA0000" + juce::String(i) + ".EGG").getFullPathName().toStdString());
        }
        sim::RecordingSpec spec;
        ASSERT_TRUE(sim::writeOggRecordingParts(audio, spec, signal, frames));
        spec.markers = { { 60000, false, 1, 1 } };
        ASSERT_TRUE(sim::writeOggRecordingParts(companions, spec, signal, frames));

        juce::StringPairArray bext;
        bext.set("bwav description", "interview");
        bext.set("bwav time reference", "1728000000");
        bext.set("NumCuePoints", "1");
        bext.set("Cue0Identifier", "1");
        bext.set("Cue0Offset", "24000");
        ASSERT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00004.WAV"), 96000, 48000.0, 2, 24, bext));

        const auto source = folder.getChildFile("two-seconds.wav");
        ASSERT_TRUE(testing_support::writeSilentWav(source, 96000, 48000.0, 2));
        const auto run = testing_support::runCapturing(
            { "/usr/bin/lame", "--silent", "-b", "192", source.getFullPathName().toStdString(),
              card.getChildFile("REC00005.MP3").getFullPathName().toStdString() });
        ASSERT_EQ(run.status, std::optional<int>(0)) << run.output;
    }

    // The transmitter plugged and picked, its volume listed, and the
    // Broadcast Wave file's row pressed: its waveform shown, paused.
    void openWaveRow()
    {
        ASSERT_NO_FATAL_FAILURE(writeTransmitterVolume());
        fake->transmitterVolumes["a1b2c3"] = card.getFullPathName().toStdString();
        auto tx = sim::answeringArrival(std::make_shared<hidsim::WirelessUnit>());
        tx->setRadioId(radioId);
        desk.plug({ "airlet-2-tx", "Airlet 2 TX", sim::Attachment::hid, ProductIds::airlet2TxB, "A2T-1",
                    [tx] { return tx; } });
        auto& tiles = main->sidebar->getDeviceList().getTiles();
        ASSERT_TRUE(pumpFlushingUntil(
            backend,
            [&] {
                if (tiles.size() != 1 || !tiles[0]->isEnabled())
                    return false;
                const auto* record = engine->session->FindDevice(tiles[0]->uid);
                return record != nullptr && record->info.massStorageVolume.get().isNotEmpty();
            },
            testing_support::boundedWaitMs(30000)));
        click(*tiles[0], { 250, 75 });
        auto& recordings = main->rightPanel->getRecordingsPanel();
        auto& list = recordings.GetListPanel().GetList();
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return list.items.size() == 3 && !engine->contents->loading.get(); },
            testing_support::boundedWaitMs(20000)));
        testing_support::pumpFlushingFor(backend, 400);

        for (auto* row : list.items)
            if (row->GetFiles().size() == 1 && row->GetFiles()[0].endsWith(".WAV"))
                wave = row;
        ASSERT_NE(wave, nullptr);
        // The sandbox has no sound card: the rate an opened output reports,
        // which every position of the views is counted in.
        engine->audioStatus->sampleRate.set(48000.0);
        click(*wave, { 200, 50 });
        auto& waveform = recordings.GetWaveformPanel();
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return engine->player->files.get() == wave->GetFiles() && waveform.isShowing(); },
            testing_support::boundedWaitMs(5000)));
        testing_support::pumpFlushingFor(backend, 300);
    }

    // The session asks the finder by the disk identifier: the radio id in
    // lower-case hexadecimal.
    static constexpr std::uint32_t radioId = 0xa1b2c3;
    juce::File card = folder.getChildFile("AIRLET TX");
    juce::StringArray parts;
    Recordings::RecordingItem* wave = nullptr; // by openWaveRow
};

TEST_F(TransmitterInProgram, AnAirlet2OnItsDiskListsItsRecordingsAndARowLoadsItsParts)
{
    ASSERT_NO_FATAL_FAILURE(writeTransmitterVolume());
    fake->transmitterVolumes["a1b2c3"] = card.getFullPathName().toStdString();

    // Product 41: the first Airlet 2 ids (30 and 31) are always refused as
    // needing an update first. It answers the arrival queries as the desk's units do.
    auto tx = sim::answeringArrival(std::make_shared<hidsim::WirelessUnit>());
    tx->setRadioId(radioId);
    desk.plug(
        { "airlet-2-tx", "Airlet 2 TX", sim::Attachment::hid, ProductIds::airlet2TxB, "A2T-1", [tx] { return tx; } });

    // No on-board dialog for an Airlet 2: the session asks it for its disk
    // once its record is made, and looks the volume up.
    auto& tiles = main->sidebar->getDeviceList().getTiles();
    ASSERT_TRUE(pumpFlushingUntil(
        backend,
        [&] {
            if (tiles.size() != 1 || !tiles[0]->isEnabled())
                return false;
            const auto* record = engine->session->FindDevice(tiles[0]->uid);
            return record != nullptr && record->info.massStorageVolume.get().isNotEmpty();
        },
        testing_support::boundedWaitMs(30000)));
    const auto uid = tiles[0]->uid;
    EXPECT_EQ(uid.kind(), std::uint32_t(BaseSessionInfo::Airlet2Tx));
    const auto& info = engine->session->GetDevice(uid);
    EXPECT_EQ(info.massStorageState.get(), massStorageRequested);
    EXPECT_EQ(info.massStorageVolume.get(), card.getFullPathName());
    EXPECT_FALSE(main->onboardRecordingsWindow->isVisible());
    const auto requests = tx->updateRequests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const std::vector<std::uint8_t>& r) {
        return !r.empty() && r[0] == 'Q';
    })) << "the switch to its disk";

    click(*tiles[0], { 250, 75 });
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return engine->currentDevice.get() == uid; }, testing_support::boundedWaitMs(5000)));
    auto& recordings = main->rightPanel->getRecordingsPanel();
    auto& list = recordings.GetListPanel().GetList();
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return list.items.size() == 3 && !engine->contents->loading.get(); },
        testing_support::boundedWaitMs(20000)))
        << list.items.size();
    EXPECT_TRUE(recordings.isShowing());
    EXPECT_FALSE(main->rightPanel->getSettingsPage().isVisible());
    EXPECT_EQ(recordings.GetStatusLabel().getText(), "Click a recording to get started");
    EXPECT_EQ(engine->contents->rootPath.get(), card.getFullPathName());
    testing_support::pumpFlushingFor(backend, 400); // the rows settle

    // Each row at its box: the white square the check box paints inside its
    // bounds, the list's colour above the name, nothing selected.
    auto* window = app->mainWindowObject();
    auto shot = grab("program-transmitter-recordings.png");
    ASSERT_TRUE(shot.isValid());
    for (auto* row : list.items)
    {
        const auto at = window->getLocalPoint(row, juce::Point<int>());
        EXPECT_EQ(row->getHeight(), 64);
        EXPECT_GT(testing_support::countNear(shot, { at.x + 18, at.y + 16, 11, 11 }, 0xffffffff, 8), 115)
            << row->GetNameLabel().getText();
        EXPECT_GT(testing_support::countNear(shot, { at.x + 100, at.y + 2, 100, 8 }, 0xff212121, 4), 780)
            << row->GetNameLabel().getText();
    }

    // The split take: one row of three parts, loaded whole by a press.
    Recordings::RecordingItem* take = nullptr;
    for (auto* row : list.items)
        if (row->GetFiles().size() == 3)
            take = row;
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->GetFiles(), parts);
    click(*take, { 200, 50 });
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return engine->player->files.get() == parts; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(engine->contents->selectedIndex.get(), list.items.indexOf(take));
    EXPECT_EQ(engine->player->GetTotalLength(), std::uint64_t(115200));
    testing_support::pumpFlushingFor(backend, 200);
    shot = grab("program-transmitter-selected.png");
    ASSERT_TRUE(shot.isValid());
    const auto at = window->getLocalPoint(take, juce::Point<int>());
    EXPECT_GT(testing_support::countNear(shot, { at.x + 100, at.y + 1, 100, 3 }, 0xff2a65d9, 16), 250)
        << "the selected row's blue";
}

// The Broadcast Wave row pressed: its waveform with the cue's flag, play
// announced, a right drag over the waveform selecting 200 pixels' worth,
// and that range exported.
TEST_F(TransmitterInProgram, AWaveFilesRowShowsItsCueFlagPlaysAndExportsARightDraggedRange)
{
    ASSERT_NO_FATAL_FAILURE(openWaveRow());
    auto& recordings = main->rightPanel->getRecordingsPanel();
    auto& waveform = recordings.GetWaveformPanel();

    // Two seconds shown whole; the cue at 0.5 s right of the play head.
    auto* window = app->mainWindowObject();
    auto& markers = waveform.GetMarkers();
    const double ppm = markers.pixelsPerMs.get();
    ASSERT_GT(ppm, 0.0);
    const auto origin = window->getLocalPoint(&markers, juce::Point<int>());
    const int flagX = origin.x + markers.centreX.get() + juce::roundToInt(500.0 * ppm);
    auto shot = grab("program-transmitter-waveform.png");
    ASSERT_TRUE(shot.isValid());
    const auto cue = juce::Colours::black.overlaidWith(juce::Colour(WaveformPanel::Markers::cueColour)).getARGB();
    // The flag's 75 square pixels, the line's 2 x 80 less its edges and the waveform's dots.
    EXPECT_GT(testing_support::countNear(shot, { flagX, origin.y, 15, 10 }, cue, 6), 25) << "the flag";
    EXPECT_GT(testing_support::countNear(shot, { flagX - 1, origin.y + 20, 4, 80 }, cue, 6), 60) << "its line";
    EXPECT_EQ(testing_support::countNear(shot, { flagX - 60, origin.y, 40, 10 }, cue, 6), 0) << "nothing else";

    // Play, announced; then paused for the selection.
    auto& play = waveform.GetTransport().GetPlayPauseButton();
    ASSERT_TRUE(play.isShowing());
    fake->announcer.made.clear();
    click(play);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return engine->player->playing.get(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_FALSE(fake->announcer.made.empty());
    EXPECT_EQ(fake->announcer.made.back().text, "Recording playing");
    EXPECT_EQ(play.getDescription(), "Pause recording");
    click(play);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return !engine->player->playing.get(); }, testing_support::boundedWaitMs(5000)));

    // A right drag of 200 pixels from the play head to the right.
    auto& selection = waveform.GetSelection();
    const auto from = window->getLocalPoint(&selection, juce::Point<int>(selection.centreX.get() + 20, 60)).toFloat();
    testing_support::sendMouse(peer(), from, 0);
    for (int dx = 0; dx <= 200; dx += 50)
        testing_support::sendMouse(peer(), from + juce::Point<float>(float(dx), 0.0f),
                                   juce::ModifierKeys::rightButtonModifier);
    testing_support::sendMouse(peer(), from + juce::Point<float>(200.0f, 0.0f), 0);
    const auto start = engine->contents->selectionStart.get(), end = engine->contents->selectionEnd.get();
    EXPECT_NEAR(double(end - start), 200.0 / ppm * 48.0, 48.0 / ppm + 48.0);
    EXPECT_TRUE(selection.hasSelection.get());
    testing_support::pumpFlushingFor(backend, 200);
    shot = grab("program-transmitter-range.png");
    ASSERT_TRUE(shot.isValid());
    const auto bandAt = window->getLocalPoint(&selection, juce::Point<int>(selection.centreX.get() + 120, 20));
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(bandAt.x, bandAt.y),
                                      juce::Colours::black.overlaidWith(juce::Colour(0x80add8e6)).getARGB(), 6));

    // The range exported through the fake chooser: the main component's box
    // runs and tells the end; the file holds the range's frames, inclusive
    // of its last millisecond, its time reference moved by the start.
    auto& exportPanel = recordings.GetExportPanel();
    EXPECT_EQ(exportPanel.GetExportButton().getButtonText(), "Export Selection");
    auto& newButton = recordings.GetListPanel().GetSelectionPanel().GetNewButton();
    EXPECT_EQ(newButton.getButtonText(), "New (3)");
    const auto out = folder.getChildFile("exports");
    std::vector<AudioExporter::State> ends;
    ASSERT_NO_FATAL_FAILURE(exportThroughChooser(exportPanel, out, ends));
    EXPECT_EQ(ends, std::vector<AudioExporter::State> { AudioExporter::finished });
    grab("program-transmitter-exported.png");

    ASSERT_EQ(engine->exporter->GetResults().size(), 1u);
    const auto output = engine->exporter->GetResults()[0].output;
    EXPECT_EQ(juce::File(output).getParentDirectory(), out);
    const auto startMs = start / 48, endMs = end / 48;
    const auto frames = testing_support::outputOf({ "/usr/bin/ffprobe", "-v", "error", "-show_entries",
                                                    "stream=duration_ts", "-of", "csv=p=0", output.toStdString() });
    ASSERT_TRUE(frames.has_value());
    EXPECT_EQ(juce::String(*frames).trim(), juce::String((endMs - startMs + 1) * 48)) << startMs << ".." << endMs;
    const auto info = testing_support::outputOf({ "/usr/bin/mediainfo", "-f", output.toStdString() });
    ASSERT_TRUE(info.has_value());
    const auto delay = juce::String(*info)
                           .fromFirstOccurrenceOf("Delay", false, false)
                           .fromFirstOccurrenceOf(":", false, false)
                           .upToFirstOccurrenceOf("\n", false, false)
                           .trim();
    EXPECT_EQ(juce::roundToInt(delay.getDoubleValue() * 48.0), 1728000000 + std::int64_t(startMs) * 48) << delay;

    // Marked exported once: one new recording fewer.
    const auto& exported = engine->contents->exported;
    EXPECT_EQ(std::count(exported.begin(), exported.end(), wave->GetKey()), 1);
    EXPECT_EQ(engine->contents->newCount.get(), 2);
    EXPECT_EQ(newButton.getButtonText(), "New (2)");
    EXPECT_TRUE(engine->contents->GetNamesFilePath().isAChildOf(folder));
    EXPECT_TRUE(engine->contents->GetNamesFilePath().existsAsFile());
    main->CloseProgressOverlay();
    testing_support::pumpFlushing(backend, 3, 50);
    EXPECT_FALSE(main->progressOverlay->isVisible());
}

// A recording open and paused wakes the message thread only for the
// waveform panel's 50 ms timer (some 20 a second); with the panel hidden,
// the recording still open, not even that. Counted as scripts/wakeups
// counts, side by side in one run; the figures go to the test's record.
TEST_F(TransmitterInProgram, AnOpenPausedRecordingWakesTheMessageThreadOnlyForThePanelsTimer)
{
    ASSERT_NO_FATAL_FAILURE(openWaveRow());
    auto& waveform = main->rightPanel->getRecordingsPanel().GetWaveformPanel();
    constexpr int seconds = 4;
    // The thumbnail's pages read, its 20 ms timer stopped.
    testing_support::pumpFlushing(backend, 4, 250);
    ASSERT_FALSE(engine->player->playing.get());
    ASSERT_TRUE(waveform.IsTimerRunning());
    const auto shown = testing_support::idleWakeups(seconds);

    // Hidden as its owner hides it; the player keeps the recording.
    waveform.shown.set(false);
    testing_support::pumpFlushing(backend, 4, 250);
    ASSERT_FALSE(waveform.isVisible());
    EXPECT_FALSE(waveform.IsTimerRunning());
    EXPECT_EQ(engine->player->files.get(), wave->GetFiles());
    const auto hidden = testing_support::idleWakeups(seconds);

    const auto record = [&](const char* key, const testing_support::WakeupRates& r) {
        RecordProperty(std::string(key) + "_process", std::to_string(r.process));
        RecordProperty(std::string(key) + "_message_thread", std::to_string(r.messageThread));
        std::cout << key << ": " << r.process << " wake-ups/s in the process, " << r.messageThread
                  << " on the message thread\n";
    };
    record("paused_panel_shown", shown);
    record("paused_panel_hidden", hidden);
    // A second timer of the panel's, or the thumbnails' or the player's
    // left running, would add 20 or 50 a second beyond the panel's own. The
    // process's figure is printed, not bounded: the simulators' threads make
    // most of it.
    EXPECT_LE(shown.messageThread,
              hidden.messageThread + 1000.0 / WaveformPanel::timerMs + testing_support::idleWakeupNoise);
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
    ASSERT_TRUE(testing_support::pumpUntil([&] { return main->appSettings->isShowing(); },
                                           testing_support::boundedWaitMs(5000)));
    fake->folders.nextAnswer = takes;
    click(main->appSettings->folderButton);
    ASSERT_TRUE(testing_support::pumpUntil(
        [&] { return app->settingsObject()->localContentsPath.get() == takes.getFullPathName(); },
        testing_support::boundedWaitMs(5000)));

    DeviceComponent* row = localRecordingsRow();
    ASSERT_NE(row, nullptr);
    main->appSettings->setVisible(false);
    click(*row);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return engine->currentDevice.get() == row->uid; },
                                           testing_support::boundedWaitMs(5000)));
    auto& recordings = main->rightPanel->getRecordingsPanel();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return recordings.GetListPanel().GetList().items.size() == 3; },
                                           testing_support::boundedWaitMs(20000)));
    EXPECT_TRUE(recordings.isShowing());
    EXPECT_EQ(recordings.GetStatusLabel().getText(), "Click a recording to get started");
    EXPECT_EQ(engine->contents->rootPath.get(), takes.getFullPathName());
    testing_support::pumpFor(300);
    grab("program-local-recordings.png");
}

// The sandbox has no sound card: no output gives the player a rate.
class LocalRecordingsWithoutOutput : public RecordingsInProgram
{
protected:
    std::map<juce::String, juce::String> settings() const override
    {
        return { { "LocalContentsPath", takes.getFullPathName() } };
    }
    void configure(FakeShellPlatform& platform) override
    {
        RecordingsInProgram::configure(platform);
        ASSERT_TRUE(takes.createDirectory());
        // Ten seconds of a 440 Hz sine at half scale and 44.1 kHz, by sox.
        ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/sox", "-V1", "-n", "-r", "44100", "-b", "16", "-c", "1",
                                              takes.getChildFile("REC00001.WAV").getFullPathName().toStdString(),
                                              "synth", "10", "sine", "440", "vol", "0.5" },
                                            testing_support::boundedWaitMs(30000)),
                  0);
    }
    juce::File takes = folder.getChildFile("Takes");
};

TEST_F(LocalRecordingsWithoutOutput, TheWaveformComesFromTheFilesOwnRateAndPlaySaysThereIsNoOutput)
{
    ASSERT_FALSE(engine->player->HasOutput());
    DeviceComponent* row = localRecordingsRow();
    ASSERT_NE(row, nullptr);
    click(*row);
    auto& recordings = main->rightPanel->getRecordingsPanel();
    auto& list = recordings.GetListPanel().GetList();
    ASSERT_TRUE(
        testing_support::pumpUntil([&] { return list.items.size() == 1; }, testing_support::boundedWaitMs(20000)));
    click(*list.items[0], { 200, 50 });
    auto& waveform = recordings.GetWaveformPanel();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return waveform.isShowing() && engine->player->IsOpen(); },
                                           testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(engine->player->positionRate.get(), 44100.0);
    EXPECT_FLOAT_EQ(waveform.Duration(), 10.0f);

    // The sine's bars over the waveform area, from the thumbnail's pages.
    auto& thumbnail = waveform.GetThumbnail();
    juce::Image shot;
    const auto bars = [&] {
        shot = grab("program-local-waveform-no-output.png");
        const auto area = app->mainWindowObject()->getLocalArea(&thumbnail, thumbnail.getLocalBounds());
        return testing_support::countNear(shot, area, WaveformPanel::waveformColour, 24);
    };
    ASSERT_TRUE(testing_support::pumpUntil([&] { return bars() > 500; }, testing_support::boundedWaitMs(10000)))
        << bars();

    auto& transport = waveform.GetTransport();
    auto& notice = transport.GetNoOutputLabel();
    EXPECT_FALSE(notice.isVisible());
    fake->announcer.made.clear();
    click(transport.GetPlayPauseButton());
    ASSERT_TRUE(testing_support::pumpUntil([&] { return notice.isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_FALSE(engine->player->playing.get()) << "nothing would move";
    EXPECT_EQ(notice.getText(), TransportPanel::noOutputText);
    ASSERT_FALSE(fake->announcer.made.empty());
    EXPECT_EQ(fake->announcer.made.back().text, TransportPanel::noOutputText);
    shot = grab("program-play-without-output.png");
    const auto text = app->mainWindowObject()->getLocalArea(&notice, notice.getLocalBounds());
    EXPECT_GT(testing_support::countNear(shot, text, TransportPanel::noOutputColour, 40), 20) << "the notice is drawn";

    // An output opens: the notice goes and Play plays, at the output's rate.
    engine->audioStatus->sampleRate.set(48000.0);
    EXPECT_FALSE(notice.isVisible());
    EXPECT_EQ(engine->player->positionRate.get(), 48000.0);
    EXPECT_FLOAT_EQ(waveform.Duration(), 10.0f);
    click(transport.GetPlayPauseButton());
    ASSERT_TRUE(testing_support::pumpUntil([&] { return engine->player->playing.get(); },
                                           testing_support::boundedWaitMs(5000)));
}

} // namespace
