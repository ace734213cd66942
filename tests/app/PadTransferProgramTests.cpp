// A pad sound put onto the console through the running program: the fake
// flagship console picked, its pads page opened from the home tile, the
// console in pad transfer mode with its pads folder found by the volume scan,
// an MP3 file dragged onto a tile through the window's peer; the converted
// file read back by ffprobe, the console's pad record read from its own tree,
// the tile read from the X server's pixels.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/PadsOnDesk.h"
#include "tests/app/ProgramOnDesk.h"
#include "tests/session/PadTestSupport.h"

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
#include "tools/FakeConsole.h"
#include "ui/common/ProgressOverlay.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/PadBankPanel.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

using namespace SyncIds;
using testing_support::pumpFlushingUntil;

constexpr juce::uint32 padBoxColour = 0xff1e1e1e;

// ffprobe's fields of the first audio stream.
std::map<std::string, std::string> padProbe(const juce::File& f)
{
    const auto run = testing_support::runCapturing({ "/usr/bin/ffprobe", "-v", "error", "-select_streams", "a:0",
                                                     "-show_entries", "stream=codec_name,sample_rate", "-of",
                                                     "default=nw=1", f.getFullPathName().toStdString() });
    return pad_test::probeFields(run.output);
}

bool padNear(juce::Colour c, juce::uint32 argb, int tolerance)
{
    const juce::Colour e(argb);
    return std::abs(c.getRed() - e.getRed()) <= tolerance && std::abs(c.getGreen() - e.getGreen()) <= tolerance
           && std::abs(c.getBlue() - e.getBlue()) <= tolerance;
}

class PadTransferInProgram : public app_test::PadsOnDesk
{
protected:
    PadTransferInProgram() : PadsOnDesk("MXS-PADS") {}

    // Pads by number, none a sound but pad 3, the editor's default sound pad.
    static juce::ValueTree consoleTree()
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree();
        app_test::putConsoleAtRest(tree);
        tree.getChildWithName(SYSTEM)
            .setProperty(transferModeType, 0, nullptr)
            .setProperty(remountPadStorage, false, nullptr);
        tree.getChildWithName(GUI).setProperty(selectedBank, 0, nullptr);
        for (int i = 0;; ++i)
        {
            auto pad = synctree::getChildOfTypeAtIndex(tree.getChildWithName(SOUNDPADS), PAD, i);
            if (!pad.isValid())
                break;
            pad.setProperty(padIdx, i, nullptr)
                .setProperty(padType, i == 3 ? 1 : 0, nullptr)
                .setProperty(padName, i == 3 ? "Sound 4" : "", nullptr)
                .setProperty(padFilePath, "", nullptr)
                .setProperty(padActive, false, nullptr)
                .setProperty(padColourIndex, i == 3 ? 3 : i % 12, nullptr)
                .setProperty(padEnvStart, 0.0, nullptr)
                .setProperty(padEnvStop, 1.0, nullptr)
                .setProperty(padProgress, 0.0, nullptr);
        }
        return tree;
    }

    juce::ValueTree consolePad(int i)
    {
        return synctree::getChildOfTypeAtIndex(console->tree().getChildWithName(SOUNDPADS), PAD, i);
    }

    // How many pixels of the tile's icon are near the colour, plain or under
    // the 0x66 black that dims the unselected tiles.
    int iconPixels(const juce::Image& shot, PadButton& tile, juce::uint32 colour)
    {
        const auto dimmed = juce::Colour(colour).interpolatedWith(juce::Colours::black, 0x66 / 255.0f).getARGB();
        int n = 0;
        const auto b = tile.getIconBounds();
        for (int y = b.getY(); y < b.getBottom(); ++y)
            for (int x = b.getX(); x < b.getRight(); ++x)
            {
                const auto p = at(tile, { x, y });
                const auto c = shot.getPixelAt(p.x, p.y);
                n += padNear(c, colour, 6) || padNear(c, dimmed, 6);
            }
        return n;
    }
};

} // namespace

TEST_F(PadTransferInProgram, AnMp3DroppedOnATileIsConvertedOntoTheConsoleAndShown)
{
    plugConsole(consoleTree());
    hidsim::PadRemountResponder responder(*console);
    // Counting, not answering: the test clears the request as the console
    // does, once the box has been seen while the console remounts.
    responder.setAnswering(false);

    ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate));
    const auto uid = engine->currentDevice.get();
    ASSERT_TRUE(syncedAndShown(*console));
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return page().homePage != nullptr && page().isShowing(); },
        testing_support::boundedWaitMs(10000)));

    // "Customize FLEX Pads" opens the pads view with the bank panel.
    auto* home = dynamic_cast<MXSHomePanel*>(page().homePage.get());
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->padsTile, nullptr);
    click(*home->padsTile, home->padsTile->getLocalBounds().getCentre());
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return engine->uiMode.get() == MXSUIMode::Pads; }, testing_support::boundedWaitMs(5000)));
    ASSERT_NE(page().padEditorPage, nullptr);
    auto& editor = *page().padEditorPage;
    ASSERT_NE(editor.bankView, nullptr);
    auto& bank = *editor.bankView;
    // The editor page does not lay its children out yet: the bank column
    // goes where that page will put it, the right-hand 284 pixels.
    ASSERT_GT(editor.getWidth(), 284);
    bank.setBounds(editor.getWidth() - 284, 0, 284, editor.getHeight());
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return bank.isShowing() && bank.tiles.size() == 8; }, testing_support::boundedWaitMs(5000)));

    // The console offers its pad storage; the scan finds its pads folder.
    auto& device = engine->session->GetDevice(uid).console;
    console->tree().getChildWithName(SYSTEM).setProperty(transferModeType, padTransferMode, nullptr);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return int(device.transferMode.get()) == padTransferMode; },
        testing_support::boundedWaitMs(5000)));
    const auto pads = volume.getChildFile("pads");
    ASSERT_TRUE(pads.createDirectory());
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return device.consoleText.get() == pads.getFullPathName(); },
        testing_support::boundedWaitMs(20000)))
        << device.consoleText.get();

    // As the editor page will: drops taken, each one assigned.
    std::vector<std::pair<int, juce::String>> drops;
    sigslot::scoped_connection dropped = editor.soundDropped.connect([&](std::pair<int, juce::String> d) {
        drops.push_back(d);
        engine->padAssigner->AssignFile(uid, d.first, d.second);
    });
    editor.editorFlag.set(true);
    std::vector<PadAssigner::State> ends;
    sigslot::scoped_connection ended = engine->padAssigner->jobEnded.connect(
        [&](PadAssigner::State s) { ends.push_back(s); });

    const auto sources = folder.getChildFile("sources");
    ASSERT_TRUE(sources.createDirectory());
    const auto wav = sources.getChildFile("tone.wav"), mp3 = sources.getChildFile("Door Bell.mp3");
    for (const auto& argv : std::vector<std::vector<std::string>> {
             { "/usr/bin/sox", "-n", "-r", "32000", "-b", "16", "-c", "2", wav.getFullPathName().toStdString(), "synth",
               "2", "sine", "1000" },
             { "/usr/bin/lame", "--quiet", "-b", "128", "--resample", "32", wav.getFullPathName().toStdString(),
               mp3.getFullPathName().toStdString() } })
    {
        const auto run = testing_support::runCapturing(argv);
        ASSERT_EQ(run.status, std::optional<int>(0)) << argv[0] << ": " << run.output;
    }

    auto& tile = *bank.tiles[3];
    // As the editor page will, a tile click selects its pad.
    sigslot::scoped_connection selected = bank.tileClicked.connect([&](int p) { main->editedPad.set(p); });
    click(tile, { 52, 20 });
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return main->editedPad.get() == 3; }, testing_support::boundedWaitMs(5000)));
    const auto before = grab("pad-transfer-before.png");
    EXPECT_GT(iconPixels(before, tile, 0xFFFFE600), 0) << "the sound icon in pad colour 3";

    const juce::ComponentPeer::DragInfo info { { mp3.getFullPathName() }, {}, at(tile, { 52, 50 }) };
    ASSERT_TRUE(peer().handleDragMove(info));
    EXPECT_EQ(tile.getHintText(), "Door Bell.mp3");
    peer().handleDragDrop(info);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return responder.requests() == 1; }, testing_support::boundedWaitMs(20000)))
        << "the console asked to remount its pad storage";
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], std::make_pair(3, mp3.getFullPathName()));

    // The box, open while the console remounts.
    auto& overlay = *main->progressOverlay;
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.lookAndFeel.get().title, juce::String("Assigning Pad"));
    EXPECT_EQ(overlay.getPanel().getBounds(), juce::Rectangle<int>(400, 261, 400, 126));
    const auto running = grab("pad-transfer-assigning.png");
    auto& panel = overlay.getPanel();
    for (const auto corner : { juce::Point<int>(1, 1), { 398, 1 }, { 1, 124 }, { 398, 124 } })
    {
        const auto p = at(panel, corner);
        EXPECT_EQ(running.getPixelAt(p.x, p.y).getARGB(), padBoxColour) << corner.toString();
    }
    EXPECT_TRUE(ends.empty());

    // The console remounts: the pad's record names the file, the box closes.
    console->tree().getChildWithName(SYSTEM).setProperty(remountPadStorage, false, nullptr);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return !ends.empty() && !overlay.isVisible(); }, testing_support::boundedWaitMs(20000)));
    EXPECT_EQ(ends, std::vector<PadAssigner::State> { PadAssigner::finished });
    const auto sound = pads.getChildFile("4").getChildFile("sound.wav");
    ASSERT_TRUE(sound.existsAsFile());
    const auto fields = padProbe(sound);
    EXPECT_EQ(fields.count("codec_name") ? fields.at("codec_name") : "", "pcm_s24le");
    EXPECT_EQ(fields.count("sample_rate") ? fields.at("sample_rate") : "", "48000");
    ASSERT_TRUE(pumpFlushingUntil(
        backend,
        [&] {
            console->processPending();
            return consolePad(3)[padFilePath].toString() == "/Application/emmc-data/pads/4/sound.wav";
        },
        testing_support::boundedWaitMs(10000)))
        << consolePad(3)[padFilePath].toString();
    EXPECT_EQ(consolePad(3)[padName].toString(), "Door Bell");
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return tile.getNameText() == "Door Bell"; }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(tile.hasIcon());
    const auto assigned = grab("pad-transfer-assigned.png");
    EXPECT_GT(iconPixels(assigned, tile, 0xFFFFE600), 0) << "the sound icon, repainted";

    // The console recolours the pad: the icon follows, nothing goes back.
    ASSERT_TRUE(settleWith(*console));
    console->clearReceivedMessages();
    consolePad(3).setProperty(padColourIndex, 8, nullptr);
    juce::Image recoloured;
    ASSERT_TRUE(pumpFlushingUntil(
        backend,
        [&] {
            recoloured = grab("pad-transfer-colour-8.png");
            return iconPixels(recoloured, tile, 0xFF0047FF) > 0;
        },
        testing_support::boundedWaitMs(10000)))
        << "the icon in pad colour 8";
    EXPECT_EQ(iconPixels(recoloured, tile, 0xFFFFE600), 0);
    EXPECT_EQ(bank.colourSlider.getValue(), 8.5) << "the selected pad's colour on the slider";
    console->processPending();
    EXPECT_TRUE(console->receivedMessages().empty()) << console->receivedMessages().size();
    EXPECT_EQ(console->counters().changesRefused, 0u);
}
