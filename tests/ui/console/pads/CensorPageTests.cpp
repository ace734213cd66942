// The censor page of a mixer pad in a window on the virtual display, on pad
// records over a simulated console in transfer mode, its volume a temporary
// folder: the choice, Load, Play and Clear clicked through the peer, the
// preview through the program's file player, the drawing probed.
#include "tests/session/PadConsoleFixture.h"

#include "audio/playback/FilePlayer.h"
#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "session/PadAssigner.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/pads/CensorPage.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using Pad = MxSyncTypes::Pad;
using drawing::near;
using testing_support::pumpFor;

const juce::String consolePads = "/Application/emmc-data/pads/";

// Censor pads: 4 the beep tone, 5 a custom sound (on the volume), 6 custom
// without a sound; pad 7 a sound pad.
juce::ValueTree censorTree()
{
    auto t = hidsim::FakeConsole::makeConsoleTree(7);
    auto pads = t.getChildWithName(SOUNDPADS);
    pads.removeAllChildren(nullptr);
    for (const int i : { 4, 5, 6, 7 })
    {
        juce::ValueTree pad(PAD);
        pad.setProperty(padIdx, i, nullptr)
            .setProperty(padType, i == 7 ? 1 : 3, nullptr)
            .setProperty(padName, "Pad_" + juce::String(i), nullptr)
            .setProperty(padMixerMode, 0, nullptr)
            .setProperty(padMixerCensorCustom, i != 4, nullptr)
            .setProperty(padFilePath, i == 5 || i == 7 ? consolePads + juce::String(i + 1) + "/sound.wav" : "",
                         nullptr);
        pads.appendChild(pad, nullptr);
    }
    t.getChildWithName(SYSTEM)
        .setProperty(transferModeType, padTransferMode, nullptr)
        .setProperty(presenterMode, false, nullptr);
    t.getOrCreateChildWithName(GUI, nullptr).setProperty(selectedBank, 0, nullptr);
    return t;
}

// Holds each question until the test answers it.
class HeldFileChooser final : public FolderChooser
{
public:
    void chooseFolder(const juce::String&, const juce::File&, std::function<void(const juce::File&)>) override
    {
        ++folderQuestions;
    }
    void chooseFile(const juce::String& title, const juce::File& start, const juce::String& patterns,
                    std::function<void(const juce::File&)> a) override
    {
        ++questions;
        lastTitle = title;
        lastStart = start;
        lastPatterns = patterns;
        pending = std::move(a);
    }
    void answer(const juce::File& f)
    {
        if (auto a = std::exchange(pending, nullptr))
            a(f);
    }

    std::function<void(const juce::File&)> pending;
    juce::String lastTitle, lastPatterns;
    juce::File lastStart;
    int questions = 0, folderQuestions = 0;
};

class CensorPageTest : public pad_test::PadConsoleFixture
{
protected:
    CensorPageTest() : PadConsoleFixture(censorTree()) {}

    void SetUp() override
    {
        plugConsole("MXS-C");
        if (HasFatalFailure())
            return;
        pads = std::make_unique<MxSyncTypes::SoundPads>(session->GetSyncClient());
        ASSERT_TRUE(until([&] { return pads->size() == 4 && int(device->transferMode.get()) == padTransferMode; }));
        // The pads write what the console's tree lacks as they bind: settled
        // before a test clears and reads the console's log.
        ASSERT_TRUE(settleWith(*console));
        currentDevice.set(uid);
        session->GetDevice(uid).console.consoleText.set(juce::String(volume.path()));
        soundOfPad5 = juce::File(volume.path()).getChildFile("6/sound.wav");
        soundOfPad5.getParentDirectory().createDirectory();
        writeWav(soundOfPad5);
        recording = juce::File(files.path()).getChildFile("recording.wav");
        writeWav(recording);
        assigner = std::make_unique<PadAssigner>(*session, formats);
        links.emplace_back(assigner->jobStarted.connect([this](PadAssigner::State st) { started.push_back(st); }));
        links.emplace_back(assigner->jobEnded.connect([this](PadAssigner::State st) { ended.push_back(st); }));
        readAhead.startThread();
        player = std::make_unique<FilePlayer>(readAhead, formats, playerClock);
        setFolderChooser(&chooser);
        setWidgetAnnouncer(&announcer);
    }
    void TearDown() override
    {
        window.removeAllChildren();
        page.reset();
        editor.reset();
        setFolderChooser(nullptr);
        setWidgetAnnouncer(nullptr);
        if (assigner != nullptr)
        {
            assigner->Cancel();
            EXPECT_TRUE(waitIdle()) << "the cancelled job at its end";
        }
        links.clear();
        assigner.reset();
        player.reset();
        readAhead.stopThread(2000);
        pads.reset();
    }

    static void writeWav(const juce::File& f)
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(new juce::FileOutputStream(f), 48000.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> buffer(1, 4800);
        buffer.clear();
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    }

    void build(Property_Base<int>* pending = nullptr)
    {
        page = std::make_unique<CensorPage>(*pads, selectedPad, formats, *session, currentDevice, *assigner,
                                            pending != nullptr ? *pending : pendingPad, *player, padsExit);
        page->setBounds(0, 0, 616, 516);
    }
    void show()
    {
        ASSERT_TRUE(window.showOnDisplay());
        window.addAndMakeVisible(*page);
    }
    void click(juce::Component& c) { window.click(window.grabPoint(c, { c.getWidth() / 2, c.getHeight() / 2 })); }
    juce::ValueTree consolePad(int n)
    {
        for (const auto& c : console->tree().getChildWithName(SOUNDPADS))
            if (int(c.getProperty(padIdx, -1)) == n)
                return c;
        return {};
    }
    [[nodiscard]] bool waitIdle()
    {
        return until(
            [&] {
                const auto st = assigner->GetState();
                return st == PadAssigner::idle || st == PadAssigner::failed || st == PadAssigner::finished
                       || st == PadAssigner::cancelled;
            },
            testing_support::boundedWaitMs(5000));
    }
    std::vector<std::string> announced() const
    {
        std::vector<std::string> v;
        for (const auto& a : announcer.made)
            v.push_back(a.text);
        return v;
    }
    bool playerHolds(const juce::File& f) const
    {
        return player->files.get() == juce::StringArray(f.getFullPathName());
    }

    testing_support::TempFolder volume, files;
    juce::File soundOfPad5, recording;
    std::unique_ptr<MxSyncTypes::SoundPads> pads;
    Property_Base<UID> currentDevice;
    Property_Base<int> selectedPad { -1 };
    Property_Base<int> pendingPad { -1 };
    sigslot::signal_st<> padsExit;
    std::unique_ptr<PadAssigner> assigner;
    std::vector<PadAssigner::State> started, ended;
    std::vector<sigslot::scoped_connection> links;
    juce::TimeSliceThread readAhead { "censor preview" };
    ManualClock playerClock;
    std::unique_ptr<FilePlayer> player;
    HeldFileChooser chooser;
    FakeAccessibilityAnnouncer announcer;
    window_testing::HostWindow window { 0xFF212121, 616, 516 };
    std::unique_ptr<CensorPage> page;
    std::unique_ptr<CustomizePadsPage> editor;
};

} // namespace

// No pad (none selected, or a number without a record): no click writes,
// asks, clears or plays.
TEST_F(CensorPageTest, ClicksWithoutAPadAreIgnored)
{
    ASSERT_TRUE(window.showOnDisplay());
    for (const int n : { -1, 40 })
    {
        SCOPED_TRACE(n);
        selectedPad.set(5);
        build();
        selectedPad.set(n);
        window.addAndMakeVisible(*page);
        settle();
        console->clearReceivedMessages();
        for (juce::Component* b : { (juce::Component*) &page->beepButton, (juce::Component*) &page->customButton,
                                    (juce::Component*) &page->loadButton, (juce::Component*) &page->playButton,
                                    (juce::Component*) &page->clearButton })
        {
            ASSERT_TRUE(b->isEnabled());
            click(*b);
        }
        pumpFor(100);
        EXPECT_TRUE(console->receivedMessages().empty());
        EXPECT_EQ(chooser.questions, 0);
        EXPECT_TRUE(started.empty());
        EXPECT_TRUE(player->files.get().isEmpty());
        EXPECT_TRUE(soundOfPad5.existsAsFile());
        window.removeAllChildren();
    }
}

// Load, Play, Clear and the scrubber from the custom flag and the sound, at
// the console's word; the lit choice in its colours.
TEST_F(CensorPageTest, ControlsFollowTheCustomFlagAndTheSound)
{
    build();
    struct Case
    {
        const char* what;
        int pad;
        bool load, playAndClear, scrubber;
    };
    const Case cases[] = {
        { "beep tone", 4, false, false, false },
        { "custom without sound", 6, true, false, false },
        { "custom with sound", 5, true, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        selectedPad.set(c.pad);
        const bool custom = c.pad != 4;
        EXPECT_EQ(page->customButton.selected, custom);
        EXPECT_EQ(page->beepButton.selected, !custom);
        auto& lit = custom ? page->customButton : page->beepButton;
        auto& unlit = custom ? page->beepButton : page->customButton;
        EXPECT_EQ(lit.colour.getARGB(), 0xFFDDDDDDu);
        EXPECT_EQ(lit.label.findColour(juce::Label::textColourId).getARGB(), 0xFF131313u);
        EXPECT_EQ(unlit.colour.getARGB(), 0xFF2D2D2Du);
        EXPECT_EQ(unlit.label.findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
        EXPECT_EQ(page->loadButton.isEnabled(), c.load);
        EXPECT_EQ(page->playButton.isEnabled(), c.playAndClear);
        EXPECT_EQ(page->clearButton.isEnabled(), c.playAndClear);
        EXPECT_FLOAT_EQ(page->loadButton.getAlpha(), c.load ? 1.0f : 0.4f);
        EXPECT_FLOAT_EQ(page->playButton.getAlpha(), c.playAndClear ? 1.0f : 0.4f);
        EXPECT_FLOAT_EQ(page->clearButton.getAlpha(), c.playAndClear ? 1.0f : 0.4f);
        EXPECT_FLOAT_EQ(page->scrubber.getAlpha(), c.scrubber ? 1.0f : 0.4f);
    }
    // The console turning pad 6 to the beep and giving it a sound.
    selectedPad.set(6);
    consolePad(6).setProperty(padFilePath, consolePads + "7/sound.wav", nullptr);
    ASSERT_TRUE(until([&] { return page->playButton.isEnabled(); }));
    consolePad(6).setProperty(padMixerCensorCustom, false, nullptr);
    ASSERT_TRUE(until([&] { return page->beepButton.selected; }));
    EXPECT_FALSE(page->loadButton.isEnabled());
    EXPECT_FLOAT_EQ(page->scrubber.getAlpha(), 0.4f);
    // A disabled page dims the enabled buttons too.
    page->setEnabled(false);
    selectedPad.set(5);
    EXPECT_FLOAT_EQ(page->loadButton.getAlpha(), 0.4f);
}

// Custom pressed twice writes the flag once; Beep Tone writes it back; the
// lit choice waits for nothing but the cache.
TEST_F(CensorPageTest, ChoicesWriteOnlyAChange)
{
    selectedPad.set(4);
    build();
    show();
    settle();
    console->clearReceivedMessages();
    click(page->customButton);
    click(page->customButton);
    ASSERT_TRUE(until([&] { return bool(consolePad(4)[padMixerCensorCustom]); }));
    pumpFor(100);
    EXPECT_EQ(console->receivedMessages().size(), 1u);
    ASSERT_TRUE(until([&] { return page->customButton.selected && page->loadButton.isEnabled(); }));

    console->clearReceivedMessages();
    click(page->beepButton);
    ASSERT_TRUE(until([&] { return !bool(consolePad(4)[padMixerCensorCustom]); }));
    pumpFor(100);
    EXPECT_EQ(console->receivedMessages().size(), 1u);
    EXPECT_TRUE(page->beepButton.selected);
}

// Clear on pad index 4 empties its sound, deletes its folder and names it
// "Mixer5".
TEST_F(CensorPageTest, ClearNamesThePadAfterItsNumber)
{
    const auto folder = juce::File(volume.path()).getChildFile("5");
    folder.createDirectory();
    writeWav(folder.getChildFile("sound.wav"));
    consolePad(4)
        .setProperty(padMixerCensorCustom, true, nullptr)
        .setProperty(padFilePath, consolePads + "5/sound.wav", nullptr);
    selectedPad.set(4);
    build();
    ASSERT_TRUE(until([&] { return page->clearButton.isEnabled(); }));
    show();
    click(page->clearButton);
    ASSERT_TRUE(until([&] { return consolePad(4)[padName].toString() == "Mixer5"; }));
    ASSERT_TRUE(until([&] { return consolePad(4)[padFilePath].toString().isEmpty(); }));
    EXPECT_FALSE(folder.exists());
    EXPECT_TRUE(soundOfPad5.existsAsFile()) << "no other pad's sound";
    ASSERT_TRUE(until([&] { return !page->playButton.isEnabled(); }));
}

// Load asks for a file from the documents folder, then from the last one
// chosen; the answer starts the assignment onto the pad asked for. A
// folder, a vanished file or a cancel start nothing and keep the last file.
TEST_F(CensorPageTest, LoadAssignsTheChosenFile)
{
    selectedPad.set(6);
    build();
    show();
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    EXPECT_EQ(page->lastChosenFile, documents);
    click(page->loadButton);
    ASSERT_EQ(chooser.questions, 1);
    EXPECT_EQ(chooser.lastTitle, "Please select a file to import");
    EXPECT_EQ(chooser.lastStart, documents);
    EXPECT_EQ(chooser.lastPatterns, formats.getWildcardForAllFormats());
    const auto drum = juce::File(files.path()).getChildFile("drum.wav");
    writeWav(drum);
    selectedPad.set(5); // the answer goes to the pad that was asked for
    chooser.answer(drum);
    EXPECT_EQ(pendingPad.get(), 6);
    EXPECT_EQ(page->lastChosenFile, drum);
    ASSERT_EQ(started, (std::vector<PadAssigner::State> { PadAssigner::assigning }));
    // The console clears its remount request as it would.
    ASSERT_TRUE(until([&] { return assigner->GetState() == PadAssigner::awaitingRemount; }));
    console->tree().getChildWithName(SYSTEM).setProperty(remountPadStorage, false, nullptr);
    ASSERT_TRUE(until([&] { return consolePad(6)[padFilePath].toString() == consolePads + "7/sound.wav"; }));
    ASSERT_TRUE(until([&] { return ended.size() == 1; }));
    EXPECT_EQ(ended[0], PadAssigner::finished);
    EXPECT_TRUE(juce::File(volume.path()).getChildFile("7/sound.wav").existsAsFile());

    selectedPad.set(6);
    const auto folder = juce::File(files.path());
    const std::pair<const char*, juce::File> refused[] = {
        { "a folder", folder },
        { "a vanished file", folder.getChildFile("gone.wav") },
        { "a cancel", juce::File() },
    };
    for (const auto& [what, answer] : refused)
    {
        SCOPED_TRACE(what);
        click(page->loadButton);
        EXPECT_EQ(chooser.lastStart, drum);
        chooser.answer(answer);
        pumpFor(50);
        EXPECT_EQ(page->lastChosenFile, drum);
        EXPECT_EQ(started.size(), 1u);
    }
    // An answer after the page went reaches nothing.
    pendingPad.set(-1);
    click(page->loadButton);
    window.removeAllChildren();
    page.reset();
    chooser.answer(drum);
    EXPECT_EQ(pendingPad.get(), -1);
    EXPECT_EQ(started.size(), 1u);
}

// A text file named ".wav" loaded on a custom censor pad is refused and
// leaves the pad, its action and its flags as they were, with the editor
// page following the assignment as it does in the program.
TEST_F(CensorPageTest, ARefusedLoadLeavesThePadAsItWas)
{
    auto system = std::make_unique<MxSyncTypes::MiscSystem>(session->GetSyncClient());
    auto bank = std::make_unique<SyncProperty<int>>(session->GetSyncClient(), std::vector<juce::Identifier> { GUI },
                                                    selectedBank, 0);
    Property_Base<EffectType> effect { EffectType(0) };
    Property_Base<bool> noDialogOpen { true };
    sigslot::signal<bool> hideSignal;
    editor = std::make_unique<CustomizePadsPageMXS>(*pads, selectedPad, formats, *session, currentDevice, *table,
                                                    *assigner, effect, session->GetSyncClient(), noDialogOpen, *system,
                                                    hideSignal, *bank, 8, false);
    selectedPad.set(5);
    build(&editor->editorValue);
    show();
    const auto before = consolePad(5).createCopy();
    const auto text = juce::File(files.path()).getChildFile("notes.wav");
    text.replaceWithText("not a sound at all\n");
    click(page->loadButton);
    chooser.answer(text);
    ASSERT_TRUE(until([&] { return ended.size() == 1; }));
    EXPECT_EQ(ended[0], PadAssigner::failed);
    EXPECT_EQ(assigner->errorType, PadAssigner::unsupportedFormat);
    pumpFor(200);
    ASSERT_NE(pads->GetPad(5), nullptr);
    EXPECT_TRUE(consolePad(5).isEquivalentTo(before)) << consolePad(5).toXmlString();
    EXPECT_EQ(selectedPad.get(), 5);
    EXPECT_TRUE(soundOfPad5.existsAsFile());
    EXPECT_TRUE(page->customButton.selected);
    EXPECT_TRUE(page->playButton.isEnabled());
    window.removeAllChildren();
    page.reset();
    editor.reset();
}

// Play loads the pad's own sound from the volume, from its start, unlooped,
// with the fades only, and plays; while it plays the button reads "Stop"
// in its light face; Play again stops and empties the player.
TEST_F(CensorPageTest, PlayPreviewsThePadsSound)
{
    selectedPad.set(5);
    build();
    show();
    player->loop.set(true);
    player->SetEnvelope(0.3, 0.4, 0.5, 0.6); // a play range the recordings left
    click(page->playButton);
    ASSERT_TRUE(player->playing.get());
    EXPECT_EQ(player->filePath.get(), soundOfPad5.getFullPathName());
    EXPECT_TRUE(playerHolds(soundOfPad5));
    EXPECT_FALSE(player->loop.get());
    EXPECT_EQ(player->position.load(), 0u);
    EXPECT_DOUBLE_EQ(player->envelope.GetStart(), 0.0);
    EXPECT_DOUBLE_EQ(player->envelope.GetFadeInEnd(), 0.0001);
    EXPECT_DOUBLE_EQ(player->envelope.GetFadeOutStart(), 0.999);
    EXPECT_DOUBLE_EQ(player->envelope.GetEnd(), 0.0);
    EXPECT_TRUE(page->IsPreviewing());
    EXPECT_TRUE(page->playButton.playing);
    EXPECT_EQ(page->playButton.getDescription(), "Stop");
    EXPECT_EQ(page->playButton.colour.getARGB(), 0xFFDDDDDDu);
    ASSERT_FALSE(announcer.made.empty());
    EXPECT_EQ(announcer.made.back().text, "Stop");
    EXPECT_EQ(announcer.made.back().priority, AccessibilityAnnouncer::Priority::medium);

    // The scrubber stays on its track whatever the player reads.
    const std::pair<float, float> reads[] = { { 0.25f, 0.25f }, { -0.5f, 0.0f }, { 1.7f, 1.0f } };
    for (const auto& [read, shown] : reads)
    {
        player->progress.set(read);
        EXPECT_FLOAT_EQ(page->scrubber.position, shown) << read;
        const auto thumb = page->scrubber.thumb.getBounds();
        EXPECT_FLOAT_EQ(thumb.getCentreX(), page->scrubber.track.getX() + shown * 355.0f);
    }
    player->progress.set(0.5f);
    pumpFor(300); // for the picture: the display catches up
    const auto shot = window.grab();
    window.save(shot, "censor-playing.png");
    // The stop square black on the light face, the face 0xFFDDDDDD at its top.
    const auto centre = window.grabPoint(page->playButton, { 59, 20 });
    EXPECT_TRUE(near(shot.getPixelAt(centre.x, centre.y), 0xFF000000, 8))
        << drawing::hex(shot.getPixelAt(centre.x, centre.y));
    const auto face = window.grabPoint(page->playButton, { 10, 1 });
    EXPECT_TRUE(near(shot.getPixelAt(face.x, face.y), 0xFFDDDDDD, 3)) << drawing::hex(shot.getPixelAt(face.x, face.y));

    click(page->playButton);
    EXPECT_FALSE(player->playing.get());
    EXPECT_TRUE(player->filePath.get().isEmpty());
    EXPECT_TRUE(player->files.get().isEmpty());
    EXPECT_FALSE(page->playButton.playing);
    EXPECT_EQ(page->playButton.getDescription(), "Play");
    EXPECT_EQ(page->playButton.colour.getARGB(), 0xFF2D2D2Du);
    EXPECT_EQ(announcer.made.back().text, "Play");
    EXPECT_FLOAT_EQ(page->scrubber.position, 0.0f);
    EXPECT_EQ(playerClock.runningTimers(), 0u);
}

// The owner's stop signal, a change of the pad's action away from censor, a
// change of its type, a choice and the page going: each stops the preview
// and empties the player.
TEST_F(CensorPageTest, ThePreviewStopsWhenItsPadMovesOn)
{
    selectedPad.set(5);
    struct Case
    {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        { "the stop signal", [&] { padsExit(); } },
        { "the action", [&] { consolePad(5).setProperty(padMixerMode, 2, nullptr); } },
        { "the type", [&] { consolePad(5).setProperty(padType, 1, nullptr); } },
        { "Beep Tone",
          [&] {
              click(page->beepButton);
              ASSERT_TRUE(until([&] { return !bool(consolePad(5)[padMixerCensorCustom]); }));
          } },
        { "the page going",
          [&] {
              window.removeAllChildren();
              page.reset();
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        consolePad(5)
            .setProperty(padMixerMode, 0, nullptr)
            .setProperty(padType, 3, nullptr)
            .setProperty(padMixerCensorCustom, true, nullptr);
        ASSERT_TRUE(until([&] {
            const auto p = pads->GetPad(5);
            return p->padMixerMode.Get() == Pad::mixerCensor && p->padType.Get() == Pad::padTypeMixer
                   && p->padMixerCensorCustom.Get();
        }));
        if (page == nullptr)
        {
            build();
            show();
        }
        click(page->playButton);
        ASSERT_TRUE(player->playing.get());
        c.act();
        ASSERT_TRUE(until([&] { return !player->playing.get(); }, testing_support::boundedWaitMs(3000)));
        EXPECT_TRUE(player->files.get().isEmpty());
        if (page != nullptr)
        {
            EXPECT_FALSE(page->playButton.playing);
        }
    }
    // Another change of the pad (its name) leaves the preview playing.
    build();
    show();
    click(page->playButton);
    consolePad(5).setProperty(padName, "Renamed", nullptr);
    ASSERT_TRUE(until([&] { return pads->GetPad(5)->padName.Get() == "Renamed"; }));
    EXPECT_TRUE(player->playing.get());
}

// The player is the recordings views' too: what they play is theirs. The
// page's stops leave it, Play takes it over, and its end is theirs to see.
TEST_F(CensorPageTest, TheRecordingsPlaybackIsLeftAlone)
{
    selectedPad.set(5);
    build();
    show();
    player->filePath.set(recording.getFullPathName());
    player->Play();
    ASSERT_TRUE(player->playing.get());
    EXPECT_FALSE(page->playButton.playing) << "not the page's preview";
    player->progress.set(0.6f);
    EXPECT_FLOAT_EQ(page->scrubber.position, 0.0f);
    padsExit();
    click(page->beepButton);
    EXPECT_TRUE(player->playing.get());
    EXPECT_TRUE(playerHolds(recording));
    ASSERT_TRUE(until([&] { return !bool(consolePad(5)[padMixerCensorCustom]); }));
    consolePad(5).setProperty(padMixerCensorCustom, true, nullptr);
    ASSERT_TRUE(until([&] { return page->customButton.selected; }));
    window.removeAllChildren();
    page.reset();
    EXPECT_TRUE(player->playing.get());
    EXPECT_TRUE(playerHolds(recording));

    // Play takes the player over; the recording is gone from it.
    build();
    show();
    click(page->playButton);
    EXPECT_TRUE(playerHolds(soundOfPad5));
    EXPECT_TRUE(page->playButton.playing);
}

// Play does nothing, leaving the player with what it held, unless the pad's
// sound is its own file inside the volume's folder.
TEST_F(CensorPageTest, PlayTakesOnlyThePadsOwnFileOnTheVolume)
{
    const juce::File root(volume.path());
    const auto outside = juce::File(files.path()).getChildFile("outside.wav");
    writeWav(outside);
    struct Case
    {
        const char* what;
        juce::String consolePath;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        { "another name", consolePads + "6/passwd", [] {} },
        { "an aiff", consolePads + "6/sound.aiff", [] {} },
        { "missing on the volume", consolePads + "6/sound.mp3", [] {} },
        { "a folder", consolePads + "6/sound.wav",
          [&] {
              soundOfPad5.deleteFile();
              soundOfPad5.createDirectory();
          } },
        { "a link out of the volume", consolePads + "6/sound.wav",
          [&] {
              soundOfPad5.deleteRecursively();
              outside.createSymbolicLink(soundOfPad5, true);
          } },
        { "the pad folder a link out", consolePads + "6/sound.wav",
          [&] {
              soundOfPad5.getParentDirectory().deleteRecursively();
              juce::File(files.path()).createSymbolicLink(soundOfPad5.getParentDirectory(), true);
              outside.copyFileTo(juce::File(files.path()).getChildFile("sound.wav"));
          } },
        { "no volume path", consolePads + "6/sound.wav", [&] { session->GetDevice(uid).console.consoleText.set({}); } },
        { "a relative volume path", consolePads + "6/sound.wav",
          [&] { session->GetDevice(uid).console.consoleText.set("pads"); } },
    };
    selectedPad.set(5);
    build();
    show();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        soundOfPad5.getParentDirectory().deleteRecursively();
        soundOfPad5.getParentDirectory().createDirectory();
        writeWav(soundOfPad5);
        session->GetDevice(uid).console.consoleText.set(juce::String(volume.path()));
        consolePad(5).setProperty(padFilePath, c.consolePath, nullptr);
        ASSERT_TRUE(until([&] { return pads->GetPad(5)->padFilePath.Get() == c.consolePath; }));
        c.arrange();
        player->filePath.set(recording.getFullPathName());
        EXPECT_TRUE(page->PreviewPath().isEmpty());
        click(page->playButton);
        EXPECT_FALSE(player->playing.get());
        EXPECT_TRUE(playerHolds(recording));
        EXPECT_FALSE(page->playButton.playing);
        soundOfPad5.getParentDirectory().deleteFile(); // a link
    }
    // A path the console writes with a detour still names the pad's own file.
    soundOfPad5.getParentDirectory().deleteRecursively();
    soundOfPad5.getParentDirectory().createDirectory();
    writeWav(soundOfPad5);
    session->GetDevice(uid).console.consoleText.set(juce::String(volume.path()));
    consolePad(5).setProperty(padFilePath, consolePads + "9/../6/sound.wav", nullptr);
    ASSERT_TRUE(until([&] { return pads->GetPad(5)->padFilePath.Get().endsWith("9/../6/sound.wav"); }));
    EXPECT_EQ(page->PreviewPath(), soundOfPad5.getFullPathName());
}

// The page at 616: description, rows, buttons, icons, the scrubber's track;
// faces, track and thumb as drawn.
TEST_F(CensorPageTest, TheLayoutAt616)
{
    selectedPad.set(5);
    build();
    auto& p = *page;
    EXPECT_EQ(p.description.getBounds(), juce::Rectangle<int>(0, 0, 616, 76));
    EXPECT_EQ(p.description.getText(), "While pressed, a sound will play and all channels will be muted.");
    const std::pair<juce::Component*, juce::Rectangle<int>> bounds[] = {
        { &p.beepButton, { 25, 76, 173, 40 } },    { &p.scrubber, { 218, 76, 373, 40 } },
        { &p.customButton, { 25, 124, 173, 40 } }, { &p.loadButton, { 221, 124, 118, 40 } },
        { &p.playButton, { 347, 124, 118, 40 } },  { &p.clearButton, { 473, 124, 118, 40 } },
    };
    for (const auto& [c, r] : bounds)
        EXPECT_EQ(c->getBounds(), r) << c->getDescription();
    EXPECT_EQ(p.loadButton.iconBounds, juce::Rectangle<int>(48, 11, 22, 19));
    EXPECT_EQ(p.playButton.iconBounds, juce::Rectangle<int>(49, 9, 21, 22));
    EXPECT_EQ(p.clearButton.label.getBounds(), juce::Rectangle<int>(0, 0, 118, 40));
    EXPECT_EQ(p.clearButton.label.getText(), "Clear");
    EXPECT_EQ(p.scrubber.track, juce::Rectangle<float>(9.0f, 17.5f, 355.0f, 5.0f));
    const std::pair<juce::Button*, const char*> texts[] = {
        { &p.beepButton, "Beep Tone" }, { &p.customButton, "Custom" },           { &p.loadButton, "Load sound file." },
        { &p.playButton, "Play" },      { &p.clearButton, "Clear sound file." },
    };
    for (const auto& [b, text] : texts)
        EXPECT_EQ(b->getDescription(), text);
    EXPECT_EQ(p.customButton.label.getAccessibilityHandler(), nullptr) << "the caption is hidden from screen readers";

    // Narrow: rectangles shrink to what remains.
    p.setBounds(0, 0, 300, 60);
    EXPECT_EQ(p.description.getBounds(), juce::Rectangle<int>(0, 0, 300, 60));
    EXPECT_EQ(p.beepButton.getHeight(), 0);
    p.setBounds(0, 0, 616, 516);

    p.scrubber.SetPosition(0.5f);
    auto shot = drawing::snapshot(p);
    testing_support::keepScreenshot(shot, "censor-page.png");
    struct Probe
    {
        const char* what;
        int x, y;
        juce::uint32 argb;
        int tolerance;
    };
    // Faces: a vertical gradient to the colour brightened by 0.4
    // (0x2D -> 0x69 at the foot, 0xDD -> 0xE6).
    const Probe probes[] = {
        { "Beep face top", 110, 76, 0xFF2D2D2D, 3 },
        { "Beep face foot", 110, 115, 0xFF686868, 3 },
        { "Custom face top", 60, 124, 0xFFDDDDDD, 3 },
        { "Custom face foot", 60, 163, 0xFFE6E6E6, 3 },
        { "Load face top", 228, 124, 0xFF2D2D2D, 3 },
        { "track right of the thumb", 218 + 9 + 300, 96, 0xFF2D2D2D, 2 },
        { "played part", 218 + 9 + 60, 96, 0xFFFFFFFF, 2 },
        { "thumb above the track", 218 + 9 + 177, 91, 0xFFFFFFFF, 2 },
        { "beside the thumb, above the track", 218 + 9 + 160, 91, 0x00000000, 0 },
    };
    for (const auto& pr : probes)
        EXPECT_TRUE(near(shot.getPixelAt(pr.x, pr.y), pr.argb, pr.tolerance))
            << pr.what << " " << drawing::hex(shot.getPixelAt(pr.x, pr.y));
    // The play triangle white on its dark face, the folder white.
    EXPECT_GT(shot.getPixelAt(404, 144).getGreen(), 0xC0) << drawing::hex(shot.getPixelAt(404, 144));
    EXPECT_GT(shot.getPixelAt(280, 146).getGreen(), 0xF0) << drawing::hex(shot.getPixelAt(280, 146));
    // Corner 3.5: the face's very corner is left open.
    EXPECT_LT(shot.getPixelAt(25, 76).getAlpha(), 0x80);
    // The dimmed Load (pad 4 is not custom) drawn at 0.4 (JUCE: alpha 0x65).
    selectedPad.set(4);
    shot = drawing::snapshot(p);
    testing_support::keepScreenshot(shot, "censor-page-beep.png");
    EXPECT_TRUE(near(shot.getPixelAt(228, 124), 0x652D2D2D, 4)) << drawing::hex(shot.getPixelAt(228, 124));
}
