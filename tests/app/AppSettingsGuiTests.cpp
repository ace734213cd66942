// The program's own settings page on its own, on the screen: its layout and
// colours as drawn, the monitor output list following a fake audio system
// into the settings file (read back by Python), the recordings folder asked
// through the fake folder chooser, the optional-updates switch, the two
// requests, and outputs and paths no system should give.
#include "tests/app/FakeShellPlatform.h"

#include "app/ApplicationSettings.h"
#include "app/Translations.h"
#include "app/main/AppSettings.h"
#include "engine/OutputDeviceWatcher.h"
#include "platform/desktop/FakeAudioSystem.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/OrvaneLookAndFeel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testing_support::near;
using testing_support::pumpUntil;

// Runs the real page, settings and output watcher over a fake audio system, a hand-moved clock and
// a fake folder chooser. Changes go in through the fakes, the settings or clicks; the tests then
// read the page's controls, the settings and the saved file. Many effects arrive as messages, so a
// test has to pump before it checks them.
class AppSettingsPage : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        installTranslations("en");
        setFolderChooser(&folders);
        page = std::make_unique<AppSettings>(settings, watcher, restart, firmwareRequest, resetRequest);
        page->setBounds(0, 0, 889, 649);
        page->setVisible(true);
        firmwareConnection = firmwareRequest.connect([this] { ++firmwareRequests; });
        resetConnection = resetRequest.connect([this] { ++resetRequests; });
    }

    // The page goes first, while the chooser, translations and look-and-feel it was built with are
    // still installed. JUCE does not own the default look-and-feel, so it is unset here, before
    // the fixture member behind it is destroyed.
    void TearDown() override
    {
        page.reset();
        setFolderChooser(nullptr);
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // Puts the page in a window of its own. Tests that click or open a menu call this first, since
    // a click needs the peer it returns; the layout test draws into an image and does without.
    juce::ComponentPeer* onScreen() { return testing_support::showOnDesktop(*page, { 40, 40 }); }

    // Clicks the centre of a control. The point is converted from the control's own coordinates to
    // the page's, and the press enters through the window's peer, so a hidden, covered or disabled
    // control reacts as it would to a real mouse.
    void click(juce::ComponentPeer& peer, juce::Component& c)
    {
        testing_support::clickThroughPeer(*&peer, page->getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat());
    }

    std::vector<juce::String> listed()
    {
        std::vector<juce::String> names;
        for (int i = 0; i < page->outputList.getNumItems(); ++i)
            names.push_back(page->outputList.getItemText(i));
        return names;
    }

    // The settings file once its save delay has run, by Python's reader.
    std::map<std::string, std::string> savedFile()
    {
        // Moving the manual clock by the whole save delay makes the save due without waiting for
        // it; the short pump then lets pending messages run.
        clock.advance(ApplicationSettings::saveDelayMs);
        testing_support::pumpFor(20);
        std::map<std::string, std::string> values;
        const auto out = testing_support::outputOf({ "/usr/bin/python3",
                                                     testing_support::sourceRoot() + "/tests/app/read_settings.py",
                                                     file.getFullPathName().toStdString() });
        EXPECT_TRUE(out.has_value());
        // Only the first equals sign splits a line, so "a=b=c" gives key "a" and value "b=c". If
        // the reader fails, the map stays empty, and looking up a key in it gives an empty string,
        // so the caller's comparison fails too instead of crashing.
        for (const auto& line : juce::StringArray::fromLines(juce::String(out.value_or(""))))
            if (line.contains("="))
                values[line.upToFirstOccurrenceOf("=", false, false).toStdString()] =
                    line.fromFirstOccurrenceOf("=", false, false).toStdString();
        return values;
    }

    OrvaneLookAndFeel lookAndFeel;
    testing_support::TempFolder temp;
    juce::File file { juce::File(temp.path()).getChildFile("Mixara App.settings") };
    ManualClock clock;
    // The order of these members matters: the watcher refers to the audio system, and the settings
    // refer to the watcher and the clock. Members are destroyed in reverse, so each one outlives
    // those that use it.
    FakeAudioSystem audio { { "Speakers", "Headphones" }, "Speakers" };
    // The names to leave out of the list. The cases below expect "Loopback 2" to be hidden as well
    // as "Loopback", so an entry covers more than an exact match.
    OutputDeviceWatcher watcher { audio, { "Loopback" } };
    ApplicationSettings settings { watcher, clock, file };
    FakeFolderChooser folders;
    sigslot::signal_st<> restart;
    sigslot::signal<> firmwareRequest, resetRequest;
    sigslot::scoped_connection firmwareConnection, resetConnection;
    int firmwareRequests = 0, resetRequests = 0;
    std::unique_ptr<AppSettings> page;
};

TEST_F(AppSettingsPage, RowsColumnsAndColoursSitWhereTheLayoutPutsThem)
{
    // The clear button is shown only while a folder is set. Without this path its colour would be
    // missing from the picture checked below.
    settings.localContentsPath.set("/home/user/Recordings");
    auto& p = *page;
    juce::Label* titles[] = { &p.firmwareTitle, &p.resetTitle,   &p.outputTitle,
                              &p.folderTitle,   &p.versionTitle, &p.switchTitle };
    // Rows are 48 apart and 41 high, and each control starts 6 below the top of its row. The panel
    // spans 90 to 411, which leaves 20 above the first row at 110 and 20 below the last, which
    // ends at 391.
    const int rowY[] = { 110, 158, 206, 254, 302, 350 };
    for (int k = 0; k < 6; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(titles[k]->getBounds(), juce::Rectangle<int>(0, rowY[k], 192, 41));
        EXPECT_FALSE(titles[k]->isAccessible());
        EXPECT_EQ(titles[k]->getJustificationType(), juce::Justification::right);
    }
    EXPECT_EQ(p.firmwareButton->getBounds(), juce::Rectangle<int>(205, 110 + 6, 28, 28));
    EXPECT_EQ(p.resetButton->getBounds(), juce::Rectangle<int>(205, 158 + 6, 28, 28));
    EXPECT_EQ(p.outputList.getBounds(), juce::Rectangle<int>(205, 206 + 6, 492, 29));
    EXPECT_EQ(p.folderText.getBounds(), juce::Rectangle<int>(205, 254 + 6, 492, 29));
    EXPECT_EQ(p.folderButton.getBounds(), juce::Rectangle<int>(710, 254 + 6, 28, 28));
    EXPECT_EQ(p.clearButton->getBounds(), juce::Rectangle<int>(751, 254 + 6, 28, 28));
    EXPECT_EQ(p.versionText.getBounds(), juce::Rectangle<int>(205, 302 + 6, 492, 29));
    EXPECT_EQ(p.optionalUpdatesSwitch->getBounds(), juce::Rectangle<int>(205, 350 + 6, 492, 29));
    EXPECT_EQ(p.panel.getBounds(), juce::Rectangle<int>(0, 90, 889, 321));
    EXPECT_EQ(p.versionText.getText(), "2.0.105");
    EXPECT_EQ(p.outputList.findColour(juce::ComboBox::buttonColourId).getARGB(), 0xff3d8ae4u);
    EXPECT_EQ(p.outputList.findColour(juce::ComboBox::outlineColourId).getARGB(), 0x00000000u);

    const auto image = p.createComponentSnapshot(p.getLocalBounds(), false);
    testing_support::keepScreenshot(image, "app-settings.png");
    // The three probes at x = 5 keep clear of the right-aligned titles and fall above, inside and
    // below the panel, at y = 5, 100 and 415.
    EXPECT_TRUE(near(image.getPixelAt(5, 5), 0xff212121, 0));
    EXPECT_TRUE(near(image.getPixelAt(5, 100), 0xff444548, 0)) << "the panel";
    EXPECT_TRUE(near(image.getPixelAt(5, 415), 0xff212121, 0)) << "below the panel";
    EXPECT_GT(testing_support::countNear(image, { 32, 24, 120, 34 }, 0xffffffff, 0), 20) << "Settings";
    EXPECT_GT(testing_support::countNear(image, p.firmwareButton->getBounds(), 0xff303133, 0), 20);
    EXPECT_GT(testing_support::countNear(image, p.resetButton->getBounds(), 0xff303133, 0), 20);
    EXPECT_GT(testing_support::countNear(image, p.clearButton->getBounds(), 0xffa32929, 0), 20);
    EXPECT_GT(testing_support::countNear(image, p.outputList.getBounds().reduced(4), 0xff000000, 0), 100)
        << "the list's black";

    // Narrow: no room for the controls, the titles keep theirs.
    p.setSize(397, 649);
    // At a page width of 889 the list was 492 wide, which is 889 - 397. At 397 nothing is left, so
    // this is the exact width at which the list disappears.
    EXPECT_EQ(p.outputList.getWidth(), 0);
    EXPECT_EQ(p.firmwareTitle.getWidth(), 192);
}

TEST_F(AppSettingsPage, TheListFollowsTheSystemsOutputsAndTheSettingFollowsItsDefault)
{
    // The list is already filled once the page is built, so it is checked without pumping; the
    // setting is given time to follow.
    EXPECT_EQ(listed(), (std::vector<juce::String> { "Speakers", "Headphones" }));
    ASSERT_TRUE(
        pumpUntil([&] { return settings.outputDevice.get() == "Speakers"; }, testing_support::boundedWaitMs(2000)));

    struct Case
    {
        const char* what;
        std::vector<std::string> outputs;
        std::string defaultOutput;
        std::vector<juce::String> shown;
        // Ids count from 1 in list order, so the second entry has id 2.
        int selectedId;             // 0: none
        juce::String outputSetting; // after the change
    };
    // The cases run in order on one page and build on each other: the last two expect "Twin"
    // because the second case stored it. Reordering them changes the expected settings.
    const Case cases[] = {
        { "default changed",
          { "Speakers", "Loopback 2", "USB DAC" },
          "USB DAC",
          { "Speakers", "USB DAC" },
          2,
          "USB DAC" },
        { "duplicates: the last", { "Twin", "Speakers", "Twin" }, "Twin", { "Twin", "Speakers", "Twin" }, 3, "Twin" },
        { "an excluded default keeps the last", { "Speakers", "Loopback" }, "Loopback", { "Speakers" }, 0, "Twin" },
        { "none at all", {}, "", {}, 0, "Twin" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        audio.setOutputs(c.outputs, c.defaultOutput);
        // Each case shows a different list from the one before, so this wait cannot succeed on the
        // old contents. The pump after it gives the selection and the setting time to settle,
        // which matters most where the setting must not change.
        ASSERT_TRUE(pumpUntil([&] { return listed() == c.shown; }, testing_support::boundedWaitMs(2000)));
        testing_support::pumpFor(20);
        EXPECT_EQ(page->outputList.getSelectedId(), c.selectedId);
        EXPECT_EQ(settings.outputDevice.get(), c.outputSetting);
    }
    EXPECT_EQ(savedFile()["OutputDevice"], "Twin");
}

// Without a sound output the list says so, as Play does, and offers no
// menu; a device coming back brings the list back.
TEST_F(AppSettingsPage, WithoutAnOutputTheListSaysThereIsNone)
{
    auto* peer = onScreen();
    ASSERT_NE(peer, nullptr);
    auto& list = page->outputList;
    audio.setOutputs({}, "");
    ASSERT_TRUE(pumpUntil([&] { return list.getNumItems() == 0; }, testing_support::boundedWaitMs(2000)));
    EXPECT_EQ(list.getTextWhenNothingSelected(), AppSettings::noOutputText);
    EXPECT_FALSE(list.isEnabled());
    const auto image = page->createComponentSnapshot(page->getLocalBounds(), false);
    testing_support::keepScreenshot(image, "app-settings-no-output.png");
    EXPECT_GT(testing_support::countNear(image, list.getBounds().reduced(4), 0xffffffff, 120), 20)
        << "the notice drawn in the box";
    // The menu opens through a later message, so the pump is needed: checked straight after the
    // click, the list would look closed even if a menu were on its way.
    click(*peer, list);
    testing_support::pumpFor(50);
    EXPECT_FALSE(list.isPopupActive());

    audio.setOutputs({ "Speakers" }, "Speakers");
    ASSERT_TRUE(pumpUntil([&] { return list.getNumItems() == 1; }, testing_support::boundedWaitMs(2000)));
    EXPECT_TRUE(list.isEnabled());
    // The entry being back does not yet mean it is selected, so the text is waited for separately.
    EXPECT_TRUE(pumpUntil([&] { return list.getText() == "Speakers"; }, testing_support::boundedWaitMs(2000)));
    EXPECT_EQ(list.getTextWhenNothingSelected(), "");
}

TEST_F(AppSettingsPage, TheOutputMenuClosesWhenTheOutputsChangeOrThePageHides)
{
    ASSERT_NE(onScreen(), nullptr);
    for (const bool hide : { false, true })
    {
        SCOPED_TRACE(hide ? "hidden" : "outputs changed");
        page->setVisible(true);
        page->outputList.showPopup();
        // The menu must be seen open first, or the wait for it to close would succeed at once
        // without testing anything.
        ASSERT_TRUE(pumpUntil([&] { return page->outputList.isPopupActive(); }, testing_support::boundedWaitMs(2000)));
        if (hide)
            page->setVisible(false);
        else
            audio.notifyChanged();
        // In the first round the outputs themselves stay the same; the change notice alone has to
        // close the menu.
        EXPECT_TRUE(pumpUntil([&] { return !page->outputList.isPopupActive(); }, testing_support::boundedWaitMs(2000)));
    }
}

TEST_F(AppSettingsPage, AChosenFolderIsStoredAndShownACancelChangesNothingAndClearEmptiesBoth)
{
    auto* peer = onScreen();
    ASSERT_NE(peer, nullptr);
    EXPECT_FALSE(page->clearButton->isVisible());
    EXPECT_TRUE(page->folderText.getText().isEmpty());

    const auto chosen = juce::File(temp.path()).getChildFile("Takes");
    ASSERT_TRUE(chosen.createDirectory());
    // The fake chooser gives this as its answer to the next question, so it has to be set before
    // the click.
    folders.nextAnswer = chosen;
    click(*peer, page->folderButton);
    EXPECT_EQ(folders.questions, 1);
    EXPECT_EQ(folders.lastTitle, "Please select the directory to use");
    // With no folder stored yet, the chooser starts in the user's documents folder.
    EXPECT_EQ(folders.lastStart, juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
    EXPECT_TRUE(settings.localContentsPath.get().isEmpty()) << "the answer comes as a message of its own";
    ASSERT_TRUE(pumpUntil([&] { return settings.localContentsPath.get() == chosen.getFullPathName(); },
                          testing_support::boundedWaitMs(2000)));
    EXPECT_EQ(page->folderText.getText(), chosen.getFullPathName());
    EXPECT_TRUE(page->clearButton->isVisible());
    EXPECT_EQ(savedFile()["LocalContentsPath"], chosen.getFullPathName().toStdString());

    // Removed afterwards: only its name was kept, nothing changes.
    ASSERT_TRUE(chosen.deleteRecursively());
    testing_support::pumpFor(20);
    EXPECT_EQ(settings.localContentsPath.get(), chosen.getFullPathName());

    // A press on the text asks too; a cancel keeps the folder.
    folders.nextAnswer = juce::File();
    click(*peer, page->folderText);
    EXPECT_EQ(folders.questions, 2);
    // The answer comes later, as above, so without this pump the folder would look kept before the
    // cancel had even arrived.
    testing_support::pumpFor(50);
    EXPECT_EQ(settings.localContentsPath.get(), chosen.getFullPathName());

    click(*peer, *page->clearButton);
    // Clearing asks no question, so it takes effect within the click and needs no pumping.
    EXPECT_TRUE(settings.localContentsPath.get().isEmpty());
    EXPECT_TRUE(page->folderText.getText().isEmpty());
    EXPECT_FALSE(page->clearButton->isVisible());
}

TEST_F(AppSettingsPage, TheSwitchShowsTheOppositeOfTheSettingAndTheButtonsRaiseTheirRequests)
{
    auto* peer = onScreen();
    ASSERT_NE(peer, nullptr);
    // The setting says "don't check" and starts false, so the switch starts on. Setting it to true
    // turns the switch off, and the click then brings both back.
    EXPECT_TRUE(page->optionalUpdatesSwitch->getToggleState());
    settings.dontCheckManifest.set(true);
    EXPECT_FALSE(page->optionalUpdatesSwitch->getToggleState());
    click(*peer, *page->optionalUpdatesSwitch);
    EXPECT_TRUE(page->optionalUpdatesSwitch->getToggleState());
    EXPECT_FALSE(settings.dontCheckManifest.get()) << "switched on: checked";

    click(*peer, *page->firmwareButton);
    // One button is pressed once and the other twice, so crossed connections would show up as
    // swapped counts.
    click(*peer, *page->resetButton);
    click(*peer, *page->resetButton);
    EXPECT_EQ(firmwareRequests, 1);
    EXPECT_EQ(resetRequests, 2);
}

TEST_F(AppSettingsPage, ManyOutputsNamesWithControlsAndALongPathStayPlainAndWhole)
{
    // The path is 4097 characters long with its slash and need not exist: it has to reach the text
    // box and the file uncut.
    const auto longPath = "/" + juce::String::repeatedString("d", 4096);
    settings.localContentsPath.set(longPath);
    EXPECT_EQ(page->folderText.getText(), longPath);
    EXPECT_EQ(savedFile()["LocalContentsPath"], longPath.toStdString());

    std::vector<std::string> many;
    for (int i = 0; i < 500; ++i)
        many.push_back("Output " + std::to_string(i));
    many.push_back("Bad\nName\x1b");
    audio.setOutputs(many, "Bad\nName\x1b");
    ASSERT_TRUE(pumpUntil([&] { return page->outputList.getNumItems() == 501; }, testing_support::boundedWaitMs(2000)));
    // The replacement character. The list shows one for each control character, so the newline and
    // the escape become two, while the setting checked below keeps the name exactly as the system
    // gave it.
    const auto r = juce::String::charToString(0xfffd);
    EXPECT_EQ(page->outputList.getItemText(0), "Output 0");
    EXPECT_EQ(page->outputList.getItemText(500), "Bad" + r + "Name" + r);
    ASSERT_TRUE(
        pumpUntil([&] { return settings.outputDevice.get() == "Bad\nName\x1b"; }, testing_support::boundedWaitMs(2000)))
        << "the setting names the real device";
}

} // namespace
