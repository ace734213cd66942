// A censor pad's custom sound through the running program: the fake flagship
// console picked, its pads view opened and put into transfer mode, the
// censor page placed where the mixer pad page will put it, a mixer pad's
// tile clicked, "Custom" and Load pressed with a sox-made WAV chosen, the
// "Assigning Pad" box seen while the console remounts; the file compared
// by cmp, the console's pad read from its own tree; the preview played and
// stopped through the program's file player, the window grabbed.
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
#include "audio/playback/FilePlayer.h"
#include "session/OrvaneSession.h"
#include "session/PadAssigner.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestProcess.h"
#include "tools/FakeConsole.h"
#include "ui/common/ProgressOverlay.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/PadBankPanel.h"
#include "ui/console/pads/CensorPage.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using testing_support::pumpFlushingUntil;

constexpr int censorPad = 5;

class CensorPadInProgram : public app_test::PadsOnDesk
{
protected:
    CensorPadInProgram() : PadsOnDesk("MXS-CENSOR") {}

    // Pad 5 a mixer pad on the beep tone, the others empty; not in transfer mode.
    static juce::ValueTree consoleTree()
    {
        auto tree = restingPadsTree(false);
        auto pads = tree.getChildWithName(SOUNDPADS);
        pads.removeAllChildren(nullptr);
        juce::ValueTree pad(PAD);
        pad.setProperty(padIdx, censorPad, nullptr)
            .setProperty(padType, 3, nullptr)
            .setProperty(padName, "Mixer6", nullptr)
            .setProperty(padMixerMode, 0, nullptr)
            .setProperty(padMixerCensorCustom, false, nullptr)
            .setProperty(padFilePath, "", nullptr)
            .setProperty(padActive, false, nullptr)
            .setProperty(padColourIndex, 2, nullptr);
        pads.appendChild(pad, nullptr);
        return tree;
    }


    // The mixer pad page's own censor sub-page.
    CensorPage* censor = nullptr;

    // The console picked, its pads view open in transfer mode with the pads
    // folder claimed; the mixer pad selected by its tile.
    testing::AssertionResult openCensorPad()
    {
        if (openPadsView() == nullptr)
            return testing::AssertionFailure() << "no pad editor";
        auto& editor = *page().padEditorPage;
        if (editor.bankView == nullptr || editor.mixerPage == nullptr || editor.mixerPage->censorPage == nullptr)
            return testing::AssertionFailure() << "no mixer page";
        if (!until([&] { return editor.modeOverlay.isShowing(); }))
            return testing::AssertionFailure() << "no veil";
        clickCentre(editor.modeOverlay.continueButton);
        if (!until([&] { return int(console->tree().getChildWithName(SYSTEM)[transferModeType]) == 2; }))
            return testing::AssertionFailure() << "not in transfer mode";
        if (!pads().createDirectory())
            return testing::AssertionFailure() << "no pads folder";
        auto& device = engine->session->GetDevice(engine->currentDevice.get()).console;
        if (!until([&] { return device.consoleText.get() == pads().getFullPathName() && !editor.modeOverlay.isVisible(); }))
            return testing::AssertionFailure() << "pads folder not claimed: " << device.consoleText.get();
        censor = editor.mixerPage->censorPage.get();
        if (!selectPadTile(censorPad) || !until([&] { return censor->isShowing(); }))
            return testing::AssertionFailure() << "the censor page did not show";
        return testing::AssertionSuccess();
    }
    juce::File pads() const { return volume.getChildFile("pads"); }
    juce::File makeWav(const char* name, const char* seconds)
    {
        const auto wav = folder.getChildFile(name);
        const auto made = testing_support::runCapturing({ "/usr/bin/sox", "-n", "-r", "48000", "-b", "16", "-c", "1",
                                                          wav.getFullPathName().toStdString(), "synth", seconds,
                                                          "sine", "1000" });
        EXPECT_EQ(made.status, std::optional<int>(0)) << made.output;
        return wav;
    }
};

} // namespace

TEST_F(CensorPadInProgram, ACustomSoundIsLoadedOntoTheConsoleAndPreviewed)
{
    plugConsole(consoleTree());
    hidsim::PadRemountResponder responder(*console);
    // Counting only: the test clears the request once the box was seen.
    responder.setAnswering(false);

    ASSERT_TRUE(openCensorPad());
    const auto pads = this->pads();
    EXPECT_TRUE(censor->beepButton.selected);
    EXPECT_FALSE(censor->loadButton.isEnabled());

    // Custom: written to the console, Load enabled.
    clickCentre(censor->customButton);
    ASSERT_TRUE(until([&] { return bool(consolePad(censorPad)[padMixerCensorCustom]); }));
    ASSERT_TRUE(until([&] { return censor->customButton.selected && censor->loadButton.isEnabled(); }));
    grab("censor-pad-custom.png");

    // Load: a sox-made WAV chosen, copied into the pad's folder as it is.
    const auto wav = makeWav("bleep.wav", "5");
    fake->folders.nextFileAnswer = wav;
    std::vector<PadAssigner::State> ends;
    sigslot::scoped_connection ended = engine->padAssigner->jobEnded.connect(
        [&](PadAssigner::State s) { ends.push_back(s); });
    const int asked = fake->folders.fileQuestions;
    clickCentre(censor->loadButton);
    ASSERT_TRUE(until([&] { return responder.requests() == 1; })) << "the console asked to remount";
    EXPECT_EQ(fake->folders.fileQuestions, asked + 1);
    EXPECT_EQ(fake->folders.lastTitle, "Please select a file to import");
    auto& overlay = *main->progressOverlay;
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.lookAndFeel.get().title, juce::String("Assigning Pad"));
    grab("censor-pad-assigning.png");
    console->tree().getChildWithName(SYSTEM).setProperty(remountPadStorage, false, nullptr);
    ASSERT_TRUE(until([&] { return !ends.empty() && !overlay.isVisible(); }));
    EXPECT_EQ(ends, std::vector<PadAssigner::State> { PadAssigner::finished });
    const auto sound = pads.getChildFile(juce::String(censorPad + 1)).getChildFile("sound.wav");
    ASSERT_TRUE(sound.existsAsFile());
    const auto cmp = testing_support::runCapturing(
        { "/usr/bin/cmp", wav.getFullPathName().toStdString(), sound.getFullPathName().toStdString() });
    EXPECT_EQ(cmp.status, std::optional<int>(0)) << cmp.output;
    ASSERT_TRUE(until(
        [&] { return consolePad(censorPad)[padFilePath].toString() == "/Application/emmc-data/pads/6/sound.wav"; }));
    EXPECT_EQ(int(consolePad(censorPad)[padType]), 3) << "still a mixer pad";
    EXPECT_EQ(int(consolePad(censorPad)[padMixerMode]), 0) << "still censoring";
    EXPECT_TRUE(bool(consolePad(censorPad)[padMixerCensorCustom]));
    EXPECT_EQ(main->editedPad.get(), censorPad);
    ASSERT_TRUE(until([&] { return censor->playButton.isEnabled() && censor->clearButton.isEnabled(); }));

    // Play: the program's player on that file, the button a stop square.
    auto& player = *engine->player;
    clickCentre(censor->playButton);
    ASSERT_TRUE(player.playing.get());
    EXPECT_EQ(player.filePath.get(), sound.getFullPathName());
    EXPECT_EQ(censor->playButton.getDescription(), "Stop");
    const auto shot = grab("censor-pad-playing.png");
    ASSERT_TRUE(shot.isValid());
    const auto square = at(censor->playButton, censor->playButton.getLocalBounds().getCentre());
    const auto face = at(censor->playButton, { 8, 2 });
    EXPECT_LT(shot.getPixelAt(square.x, square.y).getBrightness(), 0.1f) << "the stop square";
    EXPECT_GT(shot.getPixelAt(face.x, face.y).getBrightness(), 0.8f) << "the lit face";

    // Play again: stopped and emptied.
    clickCentre(censor->playButton);
    ASSERT_TRUE(until([&] { return !player.playing.get(); }));
    EXPECT_TRUE(player.filePath.get().isEmpty());
    EXPECT_TRUE(player.files.get().isEmpty());
    EXPECT_EQ(censor->playButton.getDescription(), "Play");

    // The title bar's back from the pads view while a preview plays stops it.
    clickCentre(censor->playButton);
    ASSERT_TRUE(player.playing.get());
    engine->backRequest();
    ASSERT_TRUE(until([&] { return engine->uiMode.get() != MXSUIMode::Pads; }));
    EXPECT_FALSE(player.playing.get());
    EXPECT_TRUE(player.files.get().isEmpty());
}

// Modes and pads switched many times with a preview playing, then the main
// window closed while one plays: under the address sanitizer, the page,
// its player and the chooser's answer outlive nothing they point at.
TEST_F(CensorPadInProgram, ModesAndPadsSwitchedWithAPreviewPlayingThenTheWindowClosed)
{
    auto tree = consoleTree();
    // The pad already on a custom sound in its folder; pad 2 a sound pad.
    auto padNode = tree.getChildWithName(SOUNDPADS).getChild(0);
    padNode.setProperty(padMixerCensorCustom, true, nullptr)
        .setProperty(padFilePath, "/Application/emmc-data/pads/6/sound.wav", nullptr);
    tree.getChildWithName(SOUNDPADS).appendChild(
        juce::ValueTree(PAD).setProperty(padIdx, 2, nullptr).setProperty(padType, 1, nullptr).setProperty(
            padName, "Sound3", nullptr),
        nullptr);
    plugConsole(tree);
    ASSERT_TRUE(openCensorPad());
    ASSERT_TRUE(pads().getChildFile("6").createDirectory());
    ASSERT_TRUE(makeWav("long.wav", "30").copyFileTo(pads().getChildFile("6").getChildFile("sound.wav")));
    auto& player = *engine->player;
    auto& bank = *page().padEditorPage->bankView;
    for (int round = 0; round < 60; ++round)
    {
        if (censor->isShowing() && censor->playButton.isEnabled() && !player.playing.get())
            clickCentre(censor->playButton);
        testing_support::pumpFlushing(backend, 1, 10);
        switch (round % 3)
        {
            case 0: consolePad(censorPad).setProperty(padMixerMode, (round / 3) % 5, nullptr); break;
            case 1: clickCentre(*bank.tiles[2]); break;
            default: clickCentre(*bank.tiles[censorPad]); break;
        }
        testing_support::pumpFlushing(backend, 2, 10);
        if (!censor->isShowing())
        {
            EXPECT_FALSE(player.playing.get()) << "a preview outlives its page at round " << round;
        }
    }
    consolePad(censorPad).setProperty(padMixerMode, 0, nullptr);
    clickCentre(*bank.tiles[censorPad]);
    ASSERT_TRUE(until([&] { return censor->isShowing() && censor->playButton.isEnabled(); }));
    clickCentre(censor->playButton);
    ASSERT_TRUE(until([&] { return player.playing.get(); }));
    app->mainWindowObject()->closeButtonPressed();
    testing_support::pumpFlushing(backend, 3, 20);
}
