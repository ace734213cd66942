// The pad editor through the running program: the fake flagship console
// picked, its pads view opened from the home tile under the transfer-mode
// veil, "Continue" pressed, an empty tile made a sound pad, a sox-made WAV
// chosen onto it, its play mode stepped and its type changed to a MIDI
// trigger through the overwrite dialog; the console's tree and pad folder
// read back, the window grabbed from the X server.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/PadsOnDesk.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "session/OrvaneSession.h"
#include "session/PadAssigner.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tools/FakeConsole.h"
#include "ui/common/ProgressOverlay.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/PadBankPanel.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/pads/PadTypeTab.h"
#include "ui/console/pads/PadsMidiPage.h"
#include "ui/console/pads/PadsSoundPage.h"

#include "tests/support/Threads.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

using namespace SyncIds;
using testing_support::pumpFlushingUntil;

class PadEditorInProgram : public app_test::PadsOnDesk
{
protected:
    PadEditorInProgram() : PadsOnDesk("MXS-EDIT") {}

    // Empty pads, not in transfer mode.
    static juce::ValueTree consoleTree()
    {
        auto tree = restingPadsTree(false);
        tree.getChildWithName(SOUNDPADS).removeAllChildren(nullptr);
        return tree;
    }

    // "Continue" on the veil: the console in transfer mode, its pad folder
    // (volume/pads) found and the veil gone.
    void continueIntoTransferMode(CustomizePadsPage& editor, BaseSessionInfo::UID uid)
    {
        clickCentre(editor.modeOverlay.continueButton);
        ASSERT_TRUE(until([&] { return int(console->tree().getChildWithName(SYSTEM)[transferModeType]) == 2; }));
        const auto pads = volume.getChildFile("pads");
        ASSERT_TRUE(pads.createDirectory());
        auto& device = engine->session->GetDevice(uid).console;
        ASSERT_TRUE(until([&] { return device.consoleText.get() == pads.getFullPathName(); }))
            << device.consoleText.get();
        ASSERT_TRUE(until([&] { return !editor.modeOverlay.isVisible(); }));
    }

    // The console of that product plugged, picked and its pads view opened.
    CustomizePadsPage* openPads(std::uint16_t productId, std::uint16_t release, juce::ValueTree tree)
    {
        plugConsole(tree, productId, release);
        if (openPadsView() == nullptr)
            return nullptr;
        return page().padEditorPage.get();
    }
};

} // namespace

TEST_F(PadEditorInProgram, AnEmptyPadGetsASoundAPlayModeAndThenATriggerType)
{
    plugConsole(consoleTree());
    hidsim::PadRemountResponder responder(*console);

    ASSERT_NE(openPadsView(), nullptr);
    const auto uid = engine->currentDevice.get();
    ASSERT_NE(page().padEditorPage, nullptr);
    auto& editor = *page().padEditorPage;
    ASSERT_NE(editor.bankView, nullptr);
    auto& bank = *editor.bankView;
    ASSERT_TRUE(until([&] { return editor.isShowing() && editor.modeOverlay.isShowing(); }));
    EXPECT_EQ(editor.typeTabs.size(), 5u);
    EXPECT_TRUE(editor.typeTabs[4]->isVisible()) << "1.6.0: the quick-dial tab";
    grab("pad-editor-veiled.png");

    // Continue: the console goes into transfer mode; the scan finds its pads.
    const auto pads = volume.getChildFile("pads");
    ASSERT_NO_FATAL_FAILURE(continueIntoTransferMode(editor, uid));

    // An empty tile: a sound pad "Sound 3", the Sound tab lit.
    ASSERT_TRUE(until([&] { return bank.tiles.size() == 8 && bank.tiles[2]->isShowing(); }));
    clickCentre(*bank.tiles[2]);
    ASSERT_TRUE(until([&] { return consolePad(2).isValid() && consolePad(2)[padName].toString() == "Sound 3"; }));
    EXPECT_EQ(int(consolePad(2)[padType]), 1);
    EXPECT_EQ(main->editedPad.get(), 2);
    ASSERT_TRUE(until([&] { return editor.typeTabs[0]->isSelected() && editor.soundPage->isShowing(); }));
    grab("pad-editor-sound-pad.png");

    // Choose File: a 48 kHz WAV copied as it is.
    const auto wav = folder.getChildFile("tone.wav");
    const auto made = testing_support::runCapturing({ "/usr/bin/sox", "-n", "-r", "48000", "-b", "16", "-c", "1",
                                                      wav.getFullPathName().toStdString(), "synth", "0.5", "sine",
                                                      "440" });
    ASSERT_EQ(made.status, std::optional<int>(0)) << made.output;
    fake->folders.nextFileAnswer = wav;
    std::vector<PadAssigner::State> ends;
    sigslot::scoped_connection ended = engine->padAssigner->jobEnded.connect(
        [&](PadAssigner::State s) { ends.push_back(s); });
    clickCentre(*editor.soundPage->chooseFileButton);
    ASSERT_TRUE(until([&] { return !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<PadAssigner::State> { PadAssigner::finished });
    const auto sound = pads.getChildFile("3").getChildFile("sound.wav");
    ASSERT_TRUE(sound.existsAsFile());
    const auto cmp = testing_support::runCapturing(
        { "/usr/bin/cmp", wav.getFullPathName().toStdString(), sound.getFullPathName().toStdString() });
    EXPECT_EQ(cmp.status, std::optional<int>(0)) << cmp.output;
    ASSERT_TRUE(until([&] { return !main->progressOverlay->isVisible(); }));
    EXPECT_EQ(main->editedPad.get(), 2) << "selected again at the end";
    ASSERT_TRUE(until([&] { return editor.soundPage->exportButton->isEnabled(); }));

    // The play mode twice: one shot, replay on.
    clickCentre(*editor.soundPage->holdButton);
    ASSERT_TRUE(until([&] { return int(consolePad(2)[padPlayMode]) == 1; }));
    clickCentre(*editor.soundPage->holdButton);
    ASSERT_TRUE(until([&] { return int(consolePad(2)[padPlayMode]) == 2 && bool(consolePad(2)[padReplay]); }));

    // The Midi tab over a sound asks first; its first button retypes the pad.
    clickCentre(*editor.typeTabs[3]);
    ASSERT_TRUE(until([&] { return editor.overwriteDialog->isShowing(); }));
    grab("pad-editor-overwrite.png");
    clickCentre(*editor.overwriteDialog->getContent().button1);
    ASSERT_TRUE(
        until([&] { return int(consolePad(2)[padType]) == 4 && consolePad(2)[padName].toString() == "Trigger3"; }));
    EXPECT_FALSE(pads.getChildFile("3").exists()) << "the sound's folder went with it";
    ASSERT_TRUE(until([&] { return editor.midiPage->isShowing(); }));

    // The console makes the trigger momentary on press, then latching on
    // and off: the page reads each, and nothing goes back.
    ASSERT_TRUE(settleWith(*console));
    console->clearReceivedMessages();
    auto& midi = *editor.midiPage;
    consolePad(2).setProperty(padTriggerMode, 0, nullptr).setProperty(padTriggerSend, 0, nullptr);
    ASSERT_TRUE(until([&] { return midi.momentaryButton->isSelected() && !midi.latchingButton->isSelected(); }));
    EXPECT_NE(midi.sendButton->valueLabel.getText(), "On + Off");
    consolePad(2).setProperty(padTriggerMode, 1, nullptr).setProperty(padTriggerSend, 2, nullptr);
    ASSERT_TRUE(until([&] {
        return midi.latchingButton->isSelected() && midi.sendButton->valueLabel.getText() == "On + Off";
    })) << midi.sendButton->valueLabel.getText();
    grab("pad-editor-trigger.png");
    console->processPending();
    EXPECT_TRUE(console->receivedMessages().empty()) << console->receivedMessages().size();
}

// A pad the program makes, from an empty tile or through a type tab, takes
// the colour of its number (pad 7: 0xFF00CBF8), as a type the console
// changes does; the tile then draws in it.
TEST_F(PadEditorInProgram, APadMadeFromAnEmptyTileOrRetypedTakesItsNumbersColour)
{
    plugConsole(consoleTree());
    ASSERT_NE(openPadsView(), nullptr);
    auto& editor = *page().padEditorPage;
    ASSERT_NE(editor.bankView, nullptr);
    auto& bank = *editor.bankView;
    ASSERT_TRUE(until([&] { return editor.isShowing() && editor.modeOverlay.isShowing(); }));
    ASSERT_NO_FATAL_FAILURE(continueIntoTransferMode(editor, engine->currentDevice.get()));
    ASSERT_TRUE(until([&] { return bank.tiles.size() == 8 && bank.tiles[7]->isShowing(); }));

    clickCentre(*bank.tiles[7]);
    ASSERT_TRUE(until([&] { return consolePad(7).isValid() && int(consolePad(7)[padType]) == 1; }));
    ASSERT_TRUE(until([&] { return int(consolePad(7)[padColourIndex]) == 7; }))
        << consolePad(7)[padColourIndex].toString();

    // Another colour chosen on the console, then the Effect tab: the pad is
    // made again, in its number's colour, and plays at once.
    consolePad(7).setProperty(padColourIndex, 3, nullptr);
    ASSERT_TRUE(until([&] { return editor.typeTabs[1]->isEnabled() && editor.typeTabs[1]->isShowing(); }));
    testing_support::pumpFlushing(backend, 3, 60);
    clickCentre(*editor.typeTabs[1]);
    ASSERT_TRUE(until([&] { return int(consolePad(7)[padType]) == 2; }));
    ASSERT_TRUE(until([&] { return int(consolePad(7)[padColourIndex]) == 7 && bool(consolePad(7)[padActive]); }))
        << consolePad(7)[padColourIndex].toString();
    ASSERT_TRUE(until([&] { return bank.tiles.size() == 8 && bank.tiles[7]->isShowing(); }));
    auto& tile = *bank.tiles[7];
    const auto top = at(tile, { tile.getWidth() / 2, 2 });
    const auto shot = grabWindowUntil("pad-editor-effect-pad-colour.png", [&](const juce::Image& s) {
        return drawing::near(s.getPixelAt(top.x, top.y), 0xFF00CBF8, 12);
    });
    EXPECT_TRUE(drawing::near(shot.getPixelAt(top.x, top.y), 0xFF00CBF8, 12))
        << drawing::hex(shot.getPixelAt(top.x, top.y));
}

// The streaming console: four tabs; in presenter mode the pages hide, the
// tabs are disabled and the notice shows and is the page's description.
TEST_F(PadEditorInProgram, TheStreamingConsolesPresenterModeShowsTheNotice)
{
    auto tree = consoleTree();
    tree.getChildWithName(SYSTEM).setProperty(transferModeType, padTransferMode, nullptr);
    auto* editor = openPads(56, 0x0115, tree);
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(dynamic_cast<CustomizePadsPageTidel*>(editor), nullptr);
    int shown = 0;
    for (auto& tab : editor->typeTabs)
        shown += tab->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 4);
    ASSERT_NE(editor->bankView, nullptr);
    auto& bank = *editor->bankView;
    ASSERT_TRUE(until([&] { return bank.tiles.size() == 4 && bank.tiles[1]->isShowing(); }));
    clickCentre(*bank.tiles[1]);
    ASSERT_TRUE(until([&] { return editor->soundPage->isShowing(); }));
    EXPECT_FALSE(editor->presentationNotice->isVisible());

    console->tree().getChildWithName(SYSTEM).setProperty(presenterMode, true, nullptr);
    ASSERT_TRUE(until([&] { return editor->presentationNotice->isShowing(); }));
    EXPECT_EQ(main->editedPad.get(), -1);
    EXPECT_FALSE(editor->soundPage->isVisible());
    for (auto& tab : editor->typeTabs)
        EXPECT_FALSE(tab->isEnabled());
    EXPECT_EQ(editor->getDescription(), "Presentation Mode is enabled.\nDisable for regular FLEX Pad functionality.");
    grab("pad-editor-presenter.png");
}

// The compact console and the older streaming console (0x0114): the tabs
// each model offers, and on the streaming console the presentation notice.
TEST_F(PadEditorInProgram, TheCompactAndTheOlderStreamingConsoleShowTheirTabs)
{
    struct Case
    {
        std::uint16_t product, release;
        std::size_t tabsShown;
        bool streaming;
    };
    const Case cases[] = { { 79, 0x0160, 5, false }, { 56, 0x0114, 4, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.product);
        auto tree = consoleTree();
        tree.getChildWithName(SYSTEM).setProperty(transferModeType, padTransferMode, nullptr);
        auto* editor = openPads(c.product, c.release, tree);
        ASSERT_NE(editor, nullptr);
        std::size_t shown = 0;
        for (auto& tab : editor->typeTabs)
            shown += tab->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, c.tabsShown);
        if (c.streaming)
        {
            console->tree().getChildWithName(SYSTEM).setProperty(presenterMode, true, nullptr);
            EXPECT_TRUE(until([&] { return editor->presentationNotice->isShowing(); }));
            grab("pad-editor-presenter-0x0114.png");
        }
        else
            grab("pad-editor-compact.png");
        backend.unplug(unit);
        auto& tiles = main->sidebar->getDeviceList().getTiles();
        ASSERT_TRUE(until([&] { return tiles.size() == 0; }));
    }
}

// A pad shown and nothing changing: the page adds no wake-up of its own to
// the message thread's, beside the device's home page. Counted as
// scripts/wakeups counts, side by side in one run; figures to the record.
TEST_F(PadEditorInProgram, AShownPadWakesTheMessageThreadNoMoreThanTheHomePage)
{
    auto tree = consoleTree();
    tree.getChildWithName(SYSTEM).setProperty(transferModeType, padTransferMode, nullptr);
    auto* editor = openPads(48, 0x0160, tree);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(volume.getChildFile("pads").createDirectory());
    auto& bank = *editor->bankView;
    ASSERT_TRUE(until([&] { return bank.tiles.size() == 8 && bank.tiles[2]->isShowing(); }));
    clickCentre(*bank.tiles[2]);
    ASSERT_TRUE(until([&] { return editor->soundPage->isShowing(); }));
    constexpr int seconds = 4;
    testing_support::pumpFlushing(backend, 4, 250);
    const auto shown = testing_support::idleWakeups(seconds);

    engine->uiMode.set(MXSUIMode::Home);
    ASSERT_TRUE(until([&] { return page().homePage->isShowing() && !editor->isShowing(); }));
    testing_support::pumpFlushing(backend, 4, 250);
    const auto home = testing_support::idleWakeups(seconds);

    const auto record = [&](const char* key, const testing_support::WakeupRates& r) {
        RecordProperty(std::string(key) + "_message_thread", std::to_string(r.messageThread));
        std::cout << key << ": " << r.process << " wake-ups/s in the process, " << r.messageThread
                  << " on the message thread\n";
    };
    record("pad_shown", shown);
    record("home_page", home);
    // A timer of 30 Hz or more left running would show well beyond the noise.
    EXPECT_LE(shown.messageThread, home.messageThread + testing_support::idleWakeupNoise);
}

// Two hundred rounds of selecting, retyping, clearing and dropping, then the
// window closed in the middle of an assignment: run under the address
// sanitizer, it shows no page, dialog or job outliving what it points at.
TEST_F(PadEditorInProgram, TwoHundredRoundsOfEditingThenTheWindowClosedMidAssignment)
{
    auto tree = consoleTree();
    tree.getChildWithName(SYSTEM).setProperty(transferModeType, padTransferMode, nullptr);
    auto* editor = openPads(48, 0x0160, tree);
    ASSERT_NE(editor, nullptr);
    hidsim::PadRemountResponder responder(*console);
    const auto pads = volume.getChildFile("pads");
    ASSERT_TRUE(pads.createDirectory());
    // The tiles take a drop once the program's look at the volumes has found
    // the folder (a loaded machine looks late).
    auto& device = engine->session->GetDevice(engine->currentDevice.get()).console;
    ASSERT_TRUE(until([&] { return device.consoleText.get() == pads.getFullPathName(); }))
        << device.consoleText.get();
    auto& bank = *editor->bankView;
    ASSERT_TRUE(until([&] { return bank.tiles.size() == 8 && bank.tiles[7]->isShowing(); }));
    const auto wav = folder.getChildFile("tone.wav");
    const auto made = testing_support::runCapturing({ "/usr/bin/sox", "-n", "-r", "48000", "-b", "16", "-c", "1",
                                                      wav.getFullPathName().toStdString(), "synth", "0.2", "sine",
                                                      "440" });
    ASSERT_EQ(made.status, std::optional<int>(0)) << made.output;
    int ends = 0;
    sigslot::scoped_connection ended = engine->padAssigner->jobEnded.connect([&](PadAssigner::State) { ++ends; });

    const auto settle = [&] { testing_support::pumpFlushing(backend, 2, 10); };
    const auto asking = [&]() -> MxDialogPopup* {
        for (auto* d : { editor->overwriteDialog.get(), editor->replaceDialog.get(), editor->dialog.get() })
            if (d != nullptr && d->isShowing())
                return d;
        return nullptr;
    };
    // The first button of whichever question the page asks: retype, replace.
    const auto answerDialog = [&] {
        settle();
        if (auto* d = asking())
            clickCentre(*d->getContent().button1);
        settle();
    };
    const int tabs[] = { 3, 0, 2, 0 };
    for (int round = 0; round < 200; ++round)
    {
        // The bank rebuilds its tiles as pads change: looked up at each use.
        const auto tile = [&]() -> juce::Component& { return *bank.tiles[size_t(round % 8)]; };
        clickCentre(tile());
        settle();
        clickCentre(*editor->typeTabs[size_t(tabs[round % 4])]);
        answerDialog();
        if (round % 40 == 5)
        {
            // A drop onto the tile: a sound assigned, over one asked first.
            const int before = ends;
            const juce::ComponentPeer::DragInfo info { { wav.getFullPathName() }, {}, at(tile(), { 52, 50 }) };
            const bool taken = peer().handleDragMove(info);
            if (taken)
                peer().handleDragDrop(info);
            // Assigned unasked, or asked first where it would replace one:
            // either is waited for before the answer.
            EXPECT_TRUE(until([&] { return ends > before || asking() != nullptr; },
                              testing_support::boundedWaitMs(10000)))
                << round << ": the drop " << (taken ? "taken" : "refused") << ", the assigner at "
                << int(engine->padAssigner->GetState());
            answerDialog();
            EXPECT_TRUE(until([&] { return ends > before; }, testing_support::boundedWaitMs(10000)))
                << round << ", the assigner at " << int(engine->padAssigner->GetState());
        }
    }
    EXPECT_EQ(console->counters().changesRefused, 0u);

    // An assignment started, the window closed while it runs.
    clickCentre(*bank.tiles[1]);
    clickCentre(*editor->typeTabs[0]);
    answerDialog();
    fake->folders.nextFileAnswer = wav;
    if (editor->soundPage->chooseFileButton->isEnabled())
        clickCentre(*editor->soundPage->chooseFileButton);
    app->mainWindowObject()->closeButtonPressed();
    settle();
}
