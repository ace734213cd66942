// The streaming console's audio setup page on the simulated console
// (product 56): presets and profiles written to the console, the custom
// mixes file read back by Python after each step, the console's own levels
// left alone when nothing was chosen, and the page's layout.
#include "tests/ui/console/tidel/TidelConsoleFixture.h"

#include "sync/records/ConsoleRecords.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "ui/console/tidel/CustomMixDialogs.h"
#include "ui/console/tidel/CustomMixesFile.h"
#include "ui/console/tidel/MixProfileSelector.h"
#include "ui/console/tidel/TidelAudioSetup.h"
#include "ui/console/tidel/TidelChanStrip.h"

#include <gtest/gtest.h>

namespace {

using namespace tidel_test;

// The profile names in file order and the first profile's micsStream, as
// Python's json reads the file.
const char* const pythonList = R"(
import json, os, sys
path = sys.argv[1]
doc = json.load(open(path, encoding='utf-8'), object_pairs_hook=list) if os.path.getsize(path) else []
print('|'.join(name for name, _ in doc))
)";

// Builds the audio setup page on the simulated console and follows mixes between the console's
// tree, the page's strips and the custom mixes file. A preset set by click or by the console leads
// the page to write that mix's levels, while edits on the strips are picked up as the page's clock
// is stepped by tickPoll. Saved profiles go to a file in a temporary configuration folder, which
// Python reads back on its own. The stream mixes and the properties belong to the fixture, not the
// page, so they carry over when build replaces the page.
class AudioSetup : public TidelConsole
{
protected:
    void SetUp() override
    {
        TidelConsole::SetUp();
        if (HasFatalFailure())
            return;
        streamMixes = std::make_unique<SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>>(client());
    }

    void TearDown() override
    {
        window.removeAllChildren();
        // The page was built with a reference to streamMixes, so it has to be destroyed first.
        page.reset();
        streamMixes.reset();
    }

    TidelAudioSetup& build()
    {
        window.removeAllChildren();
        // The old page is destroyed before the new one is made. The assignment alone would
        // construct the new page first, and for a moment two pages would be bound to the same
        // client and properties.
        page.reset();
        page = std::make_unique<TidelAudioSetup>(client(), configChannel, *streamMixes, accessible, activeProfile,
                                                 usb2Visible, *table, currentDevice, *session, pageClock);
        page->setBounds(0, 0, 1000, 600);
        window.addAndMakeVisible(*page);
        if (!window.isOnDesktop())
        {
            EXPECT_TRUE(window.showOnDisplay());
        }
        page->active.set(true);
        settle();
        return *page;
    }

    juce::ValueTree audio() { return console->tree().getChildWithName(SyncIds::AUDIO); }
    int consolePreset() { return int(audio()[SyncIds::activeTidelMixPreset]); }
    void consoleSets(int preset)
    {
        // What the page wrote is in first: a console edit crossing it would
        // leave the two apart.
        settle();
        audio().setProperty(SyncIds::activeTidelMixPreset, preset, nullptr);
        // Works before build as well: with no page there is nothing to wait for, and the settle
        // below delivers the edit.
        ASSERT_TRUE(until([&] { return page == nullptr || page->activePreset.Get() == preset; }));
        settle();
    }
    void tickPoll(int n)
    {
        // The clock moves in steps of 10 with the message loop run after each one, so a poll due
        // at one step is handled before the next falls due.
        for (int i = 0; i < n; ++i)
        {
            pageClock.advance(10);
            testing_support::pumpFor(5);
        }
        settle();
    }
    std::string pythonNames()
    {
        const auto run = testing_support::runCapturing(
            { "/usr/bin/python3", "-c", pythonList, GetCustomMixesFile().getFullPathName().toStdString() });
        // Drops the newline that print adds. On failure the output is returned with a prefix, so
        // the comparison in the test shows what Python said. The script keeps an object's pairs as
        // a list, so file order and any duplicate names survive, and an empty file counts as no
        // profiles.
        return run.status == 0 ? run.output.substr(0, run.output.size() - 1) : "python failed: " + run.output;
    }
    juce::StringArray names()
    {
        // These are the names the page holds in memory, while pythonNames gives those that reached
        // the disk.
        juce::StringArray n;
        for (const auto& m : page->profiles->mixes)
            n.add(m.name);
        return n;
    }
    void click(juce::Component& c) { window.click(window.grabPoint(c, c.getLocalBounds().getCentre())); }
    // The console's stream levels 0..6 and the record's headphone levels and links.
    TidelMixPreset consoleMix()
    {
        TidelMixPreset m;
        // Levels 0 to 6 are the stream mix and 7 to 13 the headphones, so channel 2 fills entries
        // 2 and 9. There is a single link per channel. The name keeps its default.
        for (int i = 0; i < 7; ++i)
        {
            m.levels[static_cast<std::size_t>(i)] = consoleStream(i);
            m.levels[static_cast<std::size_t>(7 + i)] = channel(i).channelLevel.get();
            m.links[static_cast<std::size_t>(i)] = channel(i).channelSwitch1.get();
        }
        return m;
    }

    testing_support::TempFolder home;
    // Must stay below home: members are initialised in the order they are declared, and this one
    // needs the folder's path. It is also destroyed first, so the variable is put back before the
    // folder goes.
    testing_support::ScopedEnv env { "XDG_CONFIG_HOME", home.path().c_str() };
    std::unique_ptr<SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>> streamMixes;
    Property_Base<int> configChannel { -1 };
    Property_Base<bool> accessible { true }, usb2Visible { false };
    Property_Base<juce::String> activeProfile;
    std::unique_ptr<TidelAudioSetup> page;
    window_testing::HostWindow window { 0xFF131313, 1000, 600 };
};

} // namespace

TEST_F(AudioSetup, APresetClickWritesItsMixAndTheSelectedOneNothing)
{
    // Starting from another preset makes the click on 3 a real change; the same click is repeated
    // below, when 3 is already selected.
    consoleSets(0);
    build();
    click(*page->profileSelector->presetButtons[3]);
    ASSERT_TRUE(until([&] { return consolePreset() == 3; }));
    tickPoll(2);
    const auto& gaming = TidelMixPresets[3];
    ASSERT_TRUE(until([&] { return consoleMix().levels == gaming.levels; }));
    EXPECT_EQ(consoleMix().links, gaming.links);
    settle();
    console->clearReceivedMessages();
    click(*page->profileSelector->presetButtons[3]);
    settle();
    EXPECT_TRUE(console->receivedMessages().empty()) << "the selected preset writes nothing";

    page->active.set(false);
    // With the page inactive, the console's own choice still has to bring in the mix's levels,
    // although no strip polls.
    consoleSets(1);
    ASSERT_TRUE(until([&] { return consoleMix().levels == TidelMixPresets[1].levels; }))
        << "a hidden page writes a preset the console chose, linked levels included";
    for (auto& s : page->strips)
        EXPECT_FALSE(s->isPolling()) << "and starts no poll while hidden";
    page->active.set(true);
    // Neither value is one of the presets 0 to 3 or the custom -1, so the page has no mix to write
    // and no button to select.
    for (int bad : { 9, -7 })
    {
        console->clearReceivedMessages();
        consoleSets(bad);
        tickPoll(2);
        EXPECT_TRUE(console->receivedMessages().empty()) << bad;
        for (auto& b : page->profileSelector->presetButtons)
            EXPECT_FALSE(b->selected.get()) << bad;
    }
}

TEST_F(AudioSetup, BuildingThePageAndFullSyncsLeaveTheConsolesCustomLevels)
{
    for (int i = 0; i < 7; ++i)
        streamNode(i).setProperty(SyncIds::streammixmixLevel, 0.33, nullptr);
    consoleSets(-1);
    // Entry 6 was written last, so its arrival is taken to mean that the other six are in.
    ASSERT_TRUE(until([&] { return (*streamMixes)[6].streammixmixLevel.Get() == 0.33f; }));
    console->clearReceivedMessages();
    build();
    tickPoll(3);
    EXPECT_EQ(page->currentMix.levels[0], 0.33f) << "the mix in use taken from the console";
    // Levels are read before each sync: round 0 checks what building the page left, round 1 what
    // the first full sync left.
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(consoleStream(i), 0.33f) << i;
        console->sendFullSync();
        settle();
        tickPoll(3);
    }
    EXPECT_EQ(page->profileName.get(), "Custom");
}

TEST_F(AudioSetup, AnEditOfABuiltInMixMakesItCustomWithThePresentLevels)
{
    consoleSets(3);
    build();
    auto& s = page->strip(0);
    // This is the switch consoleMix reads as the channel's link; it is cleared so the stream fader
    // is dragged unlinked.
    channel(0).channelSwitch1.set(false);
    dragThroughPeer(*window.getPeer(), window.grabPoint(s.streamFader.slider, { 17, 60 }).toFloat(),
                    window.grabPoint(s.streamFader.slider, { 17, 120 }).toFloat());
    tickPoll(2);
    ASSERT_TRUE(until([&] { return consolePreset() == -1; }));
    settle();
    EXPECT_EQ(page->profileName.get(), "Custom");
    // A mix that turned custom through an edit has no saved profile to differ from, so it is not
    // modified, and only saving under a new name is offered.
    EXPECT_FALSE(page->modified.get());
    EXPECT_TRUE(page->saveNewButton->isVisible());
    EXPECT_FALSE(page->saveButton->isVisible());
    EXPECT_EQ(page->currentMix.levels[0], float(s.streamFader.slider.getValue()));
    EXPECT_EQ(consoleStream(0), float(s.streamFader.slider.getValue()));
}

TEST_F(AudioSetup, ProfilesSavedOverwrittenAndDeletedAsPythonReadsThem)
{
    consoleSets(-1);
    build();
    // Saving a name already in use adds a number instead of overwriting: the second Evening
    // becomes Evening1, and the one saved further down becomes Evening2, as 1 is taken by then.
    for (const char* name : { "Evening", "Evening" })
        page->SaveProfile(name);
    EXPECT_EQ(pythonNames(), "Evening|Evening1");
    // Saved without typing anything, so the profile gets the name the dialog offers, Custom.
    page->saveDialog->show(true);
    click(page->saveDialog->content.saveButton);
    EXPECT_EQ(names(), juce::StringArray({ "Evening", "Evening1", "Custom" }));
    page->SaveProfile("Evening");
    EXPECT_EQ(pythonNames(), "Evening|Evening1|Custom|Evening2");
    EXPECT_EQ(page->profileName.get(), "Evening2");
    EXPECT_EQ(activeProfile.get(), "Evening2");

    // Makes Evening the current profile, and the polls let its levels settle before one is
    // changed. Without a current profile the edit would not count as modified.
    page->ApplyProfile("Evening");
    tickPoll(2);
    page->strip(4).streamFader.slider.setValue(0.12, juce::sendNotificationSync);
    page->mixEdited();
    EXPECT_TRUE(page->modified.get());
    // Called directly so that the button is visible at once; the click below needs it on screen.
    page->UpdateSaveButtons();
    ASSERT_TRUE(page->saveButton->isVisible());
    tickPoll(2);
    click(*page->saveButton);
    EXPECT_EQ(pythonNames(), "Evening1|Custom|Evening2|Evening") << "overwritten at the end";
    EXPECT_FALSE(page->modified.get());
    // The overwritten profile has moved to the end of the list, so back() is Evening, with the new
    // level of strip 4.
    EXPECT_EQ(page->profiles->mixes.back().levels[4], 0.12f);

    // Taken before the deletion, to show that removing the current profile changes its name but no
    // level or link.
    const auto before = consoleMix();
    page->AskDeleteProfile("Evening");
    click(page->deleteDialog->content.deleteButton);
    EXPECT_EQ(pythonNames(), "Evening1|Custom|Evening2");
    EXPECT_EQ(page->profileName.get(), "Custom");
    EXPECT_EQ(activeProfile.get(), "") << "a deleted profile is not applied again";
    EXPECT_EQ(consoleMix(), before) << "the levels stay";
    EXPECT_EQ(page->activePreset.Get(), -1);
    page->ApplyProfile("Evening");
    EXPECT_EQ(page->profileName.get(), "Custom") << "a missing name applies nothing";
}

TEST_F(AudioSetup, ARebuiltPageAppliesTheLastAppliedProfile)
{
    consoleSets(0);
    build();
    // Gives the strips 0.05, 0.10 and so on up to 0.35. No notification is sent, so it is left to
    // the polls below to notice the new values.
    for (int i = 0; i < 7; ++i)
        page->strip(i).streamFader.slider.setValue(0.05 * (i + 1), juce::dontSendNotification);
    tickPoll(3);
    page->SaveProfile("Night");
    const auto saved = page->profiles->mixes.front();
    consoleSets(2);
    tickPoll(3);
    // Without a difference here, the rebuilt page could pass without applying anything.
    ASSERT_NE(consoleMix().levels, saved.levels);
    // The new page learns the profile's name from activeProfile, which belongs to the fixture and
    // still holds Night.
    build();
    tickPoll(3);
    ASSERT_TRUE(until([&] { return consolePreset() == -1; }));
    EXPECT_EQ(page->profileName.get(), "Night");
    const auto applied = consoleMix();
    // Rounding to steps of 0.01 moves a level by at most 0.005; the extra 0.0001 leaves room for
    // float error.
    for (std::size_t i = 0; i < 14; ++i)
        EXPECT_NEAR(applied.levels[i], saved.levels[i], 0.0051f) << i << ": on the faders' 0.01 steps";
    EXPECT_EQ(applied.links, saved.links);
}

TEST_F(AudioSetup, MicrophoneSelectionAndLayout)
{
    consoleSets(0);
    build();
    // The cast is unchecked, so the index must be that of a microphone strip; the test uses 0 to
    // 2.
    auto mic = [&](int i) { return static_cast<MicTdChanStrip*>(&page->strip(i)); };
    auto system = console->tree().getChildWithName(SyncIds::SYSTEM);
    system.setProperty(SyncIds::systemChannelSelected, 1, nullptr);
    ASSERT_TRUE(until([&] { return page->micChannel.Get() == 1; }));
    settle();
    EXPECT_EQ(mic(0)->streamFader.getAlpha(), 0.4f);
    EXPECT_EQ(mic(2)->configButton.getAlpha(), 0.4f);
    EXPECT_TRUE(mic(1)->isChannelEnabled());
    EXPECT_EQ(std::vector<bool>(
                  { page->micButtons[0]->on.get(), page->micButtons[1]->on.get(), page->micButtons[2]->on.get() }),
              std::vector<bool>({ false, true, false }));
    // The page takes the number 3 into micChannel, but there is no such input, so strip 1 stays
    // the enabled one.
    system.setProperty(SyncIds::systemChannelSelected, 3, nullptr);
    ASSERT_TRUE(until([&] { return page->micChannel.Get() == 3; }));
    EXPECT_TRUE(mic(1)->isChannelEnabled()) << "3 changes nothing";
    console->clearReceivedMessages();
    // Returns to input 1, so that the next click lands on the input already selected. The second
    // clear comes after the settle and drops whatever this change caused.
    system.setProperty(SyncIds::systemChannelSelected, 1, nullptr);
    ASSERT_TRUE(until([&] { return page->micChannel.Get() == 1; }));
    settle();
    console->clearReceivedMessages();
    click(*page->micButtons[1]);
    settle();
    EXPECT_TRUE(console->receivedMessages().empty()) << "the selected input writes nothing";
    click(*page->micButtons[2]);
    ASSERT_TRUE(until([&] { return int(system[SyncIds::systemChannelSelected]) == 2; }));

    // JUCE keeps a component's alpha in 8 bits. 0.4 is exactly 102 / 255 and could be compared
    // directly above, but 0.5 falls between two steps, hence the tolerance.
    EXPECT_NEAR(page->customMixesSelector->getAlpha(), 0.5f, 0.005f);
    EXPECT_FALSE(page->customMixesSelector->isEnabled());
    EXPECT_FALSE(page->saveNewButton->isVisible());
    consoleSets(-1);
    EXPECT_TRUE(page->customMixesSelector->isEnabled());
    EXPECT_EQ(page->customMixesSelector->getY(), 17) << "Save new alone";
    EXPECT_EQ(page->saveNewButton->getBounds(), juce::Rectangle<int>(1000 - 265 + 65, 17 + 34 + 4, 178, 26));
    EXPECT_EQ(page->profileListPopup->getHeight(), 20);
    // Nine saves of one name give nine profiles, as repeated names are numbered. The list grows
    // from 20 to 20 + 9 * 20 = 200.
    for (int k = 0; k < 9; ++k)
        page->SaveProfile("P");
    EXPECT_EQ(page->profileListPopup->getHeight(), 200);

    // The strips span 726 + 98 = 824, more than the page's 800. They stay centred, so the row
    // starts at (800 - 824) / 2 = -12 and runs 12 past each side.
    page->setSize(800, 600);
    EXPECT_EQ(page->strips[0]->getX(), -12);
    EXPECT_EQ(page->strips[6]->getBounds(), juce::Rectangle<int>(-12 + 726, 144, 98, 375));
    // A 16 by 16 button centred 54 into the first strip and 20 below 104, hence the 8 taken off
    // both ways.
    EXPECT_EQ(page->micButtons[0]->getBounds(), juce::Rectangle<int>(-12 + 54 - 8, 104 + 20 - 8, 16, 16));
    EXPECT_EQ(page->profileSelector->getBounds(), juce::Rectangle<int>(-12, 104 + 40 + 375 + 32, 812, 49));
    const auto shot = window.grab();
    window.save(shot, "tidel-audio-setup.png");
}

TEST_F(AudioSetup, BadConsoleValuesAreTakenClampedAndWriteNothingBack)
{
    consoleSets(3);
    build();
    console->clearReceivedMessages();
    consoleSets(42);
    console->tree().getChildWithName(SyncIds::SYSTEM).setProperty(SyncIds::systemChannelSelected, -3, nullptr);
    streamNode(2).setProperty(SyncIds::streammixmixLevel, std::nan(""), nullptr);
    streamNode(3).setProperty(SyncIds::streammixmixLevel, 5.0, nullptr);
    // NaN never equals itself, so its arrival cannot be waited for. The wait is on entry 3,
    // written just after it.
    ASSERT_TRUE(
        until([&] { return page->micChannel.Get() == -3 && (*streamMixes)[3].streammixmixLevel.Get() == 5.0f; }));
    settle();
    EXPECT_TRUE(static_cast<MicTdChanStrip&>(page->strip(0)).isChannelEnabled()) << "-3 selects no input";
    for (auto& b : page->profileSelector->presetButtons)
        EXPECT_FALSE(b->selected.get());
    // 5.0 is above the fader's range and stops at 1.0, while NaN shows as 0.0. The record itself
    // still holds 5.0, as the wait above proves.
    EXPECT_EQ(page->strip(3).streamFader.slider.getValue(), 1.0);
    EXPECT_EQ(page->strip(2).streamFader.slider.getValue(), 0.0);
    const auto levels = page->GetCurrentLevels();
    EXPECT_EQ(levels[2], 0.0f) << "NaN kept out of a mix";
    EXPECT_EQ(levels[3], 1.0f);
    // The console's value stays as it was set: the page neither corrects 42 nor replaces it with
    // -1.
    EXPECT_EQ(consolePreset(), 42) << "nothing written back";
}
