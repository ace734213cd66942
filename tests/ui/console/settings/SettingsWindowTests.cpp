// The console settings panel and its simple pages in a window on the
// sandbox's display: clicks through the peer reach the console tree, the
// console's changes move the buttons and are announced while showing,
// layout and faces at the Parts' numbers; screenshots kept.
#include "ui/console/settings/DeviceConfigPanel.h"

#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/ProgramSessionFixture.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/console/settings/SettingsPageWindow.h"
#include "tools/FakeConsole.h"
#include "ui/common/WidgetAnnouncer.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SyncIds;
using UID = BaseSessionInfo::UID;
using R = juce::Rectangle<int>;
using drawing::near;

// The base classes supply the session and the window, and the private listener base lets a test
// see which properties get written. Tests change the tree from two sides, a click on a page or a
// change made as the console, and check that the other side follows.
class SettingsWindow : public session_test::ProgramSessionFixture,
                       protected settings_test::SettingsPageWindow,
                       private juce::ValueTree::Listener
{
protected:
    // The order matters. The firmware table is set before the base SetUp runs, the tree is filled
    // before the Output record is built on it, and hearing starts last, once the starting values
    // are in place.
    void SetUp() override
    {
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        ProgramSessionFixture::SetUp();
        client.tree = juce::ValueTree("ROOT");
        // GUI is left out of the starting nodes, and the test of missing settings asserts that it
        // is absent, so adding it here would break that test.
        for (const auto& type : { SYSTEM, OUTPUT, SIPCALLING })
            client.tree.appendChild(juce::ValueTree(type), nullptr);
        // The click test counts on this mix: one mute off and the other on, so that its two clicks
        // cover both directions of the toggle.
        node(OUTPUT)
            .setProperty(outputMonAutoMute, false, nullptr)
            .setProperty(outputBTAutoMute, true, nullptr)
            .setProperty(outputMonFixed, false, nullptr);
        node(SYSTEM).setProperty(systemMidiControl, false, nullptr);
        output = std::make_unique<MxSyncTypes::Output>(client);
        startHearing(*this);
    }

    // Undoes SetUp in reverse. The records were built on the client, so they are released before
    // the base class takes the session down. A test that left misc null loses nothing by the
    // reset.
    void TearDown() override
    {
        stopHearing(*this);
        misc.reset();
        output.reset();
        ProgramSessionFixture::TearDown();
    }

    // Logs the property's name alone, not its value or node. An empty log after a console change
    // therefore means that the page did not answer it with a write of its own.
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& p) override
    {
        writes.push_back(p.toString().toStdString());
    }

    // Plugs in a fake console under any product id and returns the UID by which the program knows
    // it, made from the product's kind and an id derived from product and serial. Tests plugging
    // in several consoles give each its own serial.
    UID plugConsole(std::uint16_t productId, const std::string& serial)
    {
        auto desc = hidsim::FakeConsole::consoleDescription(serial);
        desc.productId = productId;
        desc.releaseNumber = 0x0160;
        // The fake console and its unit handle stay in fixture members, so they last beyond this
        // call and through the test body.
        consoles.push_back(std::make_shared<hidsim::FakeConsole>());
        units.push_back(plug(desc, consoles.back()));
        tick();
        tick();
        return UID(deviceKindForProductId(productId), idOf(productId, serial));
    }

    // What the settings panel takes from its host: the tab and page it
    // opens on, the device it shows, the records on the fixture's tree.
    struct PanelHost
    {
        // The four records are built on the same client as the fixture's own, so a click in the
        // panel and a change made through the fixture meet in one tree.
        PanelHost(SyncMultiClient& client, ConfigTabType firstTab, ConfigButtonType firstPage, UID device)
            : tab { firstTab },
              page { firstPage },
              current { device },
              brightness(client),
              network(client),
              master(client),
              misc(client)
        {
        }
        Property_Base<ConfigTabType> tab;
        Property_Base<ConfigButtonType> page;
        Property_Base<bool> accessible { true };
        Property_Base<UID> current;
        Property_Base<std::pair<UID, bool>> reselect;
        Property_Base<MixType> mix;
        sigslot::signal<bool> reset;
        Property_Base<unsigned char> licences { 0 };
        MxSyncTypes::Brightness brightness;
        Mx2NetworkData network;
        MxSyncTypes::MasterChannel<false> master;
        // Separate from the fixture's misc, which stays null except in the record button test.
        MxSyncTypes::MiscSystem misc;
    };

    // The panel on host, shown alone at 600 x 500.
    DeviceConfigPanel& showPanel(PanelHost& host)
    {
        // The panel is built on the host's values and records, so the host has to outlive it. A
        // host that is local to a test body dies before TearDown runs, which is why tests calling
        // this drop the window and clear held before they return.
        return show(std::make_unique<DeviceConfigPanel>(host.tab, host.page, host.brightness, client, host.network,
                                                        *output, host.master, host.misc, host.accessible, host.current,
                                                        *table, host.reselect, host.mix, host.reset, host.licences),
                    600, 500);
    }

    // Built in SetUp for each test, since the panel and several pages take it by dereference.
    std::unique_ptr<MxSyncTypes::Output> output;
    // Filled by the record button test alone and released in TearDown.
    std::unique_ptr<MxSyncTypes::MiscSystem> misc;
    std::vector<std::shared_ptr<hidsim::FakeConsole>> consoles;
    std::vector<hidsim::UnitHandle> units;
};

// Checks the stacking at the full height, then at two smaller ones where the last group has to
// give way from the bottom up: description, then title, then button.
TEST_F(SettingsWindow, MonitorGroupsStackAt20_202_384AndTheLastDescriptionShrinksFirst)
{
    auto& page = show(std::make_unique<MonitorConfig>(*output), 351, 546);
    const std::array<DeviceConfigButton*, 3> buttons { page.autoMuteButton.get(), page.btAutoMuteButton.get(),
                                                       page.fixedLevelButton.get() };
    const std::array<juce::Label*, 3> titles { &page.autoMuteTitle, &page.btAutoMuteTitle, &page.fixedLevelTitle };
    // A group is a 62 high button, a 40 high title and a 60 high description, 162 in all, with 20
    // between groups: 20 + 162 + 20 = 202. The third ends at 384 + 162 = 546, exactly the page's
    // height.
    const std::array<int, 3> tops { 20, 202, 384 }, margins { 50, 50, 75 };
    for (size_t i = 0; i < 3; ++i)
    {
        // The button's width takes the page's parity so that both side margins are equal: (351 -
        // 63) / 2 = 144, and at the even width below (350 - 62) / 2 = 144.
        EXPECT_EQ(buttons[i]->getBounds(), R(144, tops[i], 63, 62)) << i;
        EXPECT_EQ(titles[i]->getBounds(), R(0, tops[i] + 62, 351, 40)) << i;
        // The wider margin of the last group leaves its text 351 - 150 = 201 pixels, against 251
        // for the other two.
        EXPECT_EQ(page.descriptionAreas[i], R(margins[i], tops[i] + 102, 351 - 2 * margins[i], 60)) << i;
    }
    window->save(window->grab(), "settings-monitor-page");

    page.setSize(350, 500);
    EXPECT_EQ(page.autoMuteButton->getBounds(), R(144, 20, 62, 62)) << "even width: 62";
    EXPECT_EQ(page.descriptionAreas[2].getHeight(), 14) << "546 - 500 taken from the last description";
    EXPECT_EQ(page.fixedLevelTitle.getHeight(), 40);
    // Only 420 - 384 = 36 pixels are left for the third group. Description and title go to zero
    // height first, then the button is cut to 36.
    page.setSize(350, 420);
    EXPECT_EQ(page.descriptionAreas[2].getHeight(), 0);
    EXPECT_EQ(page.fixedLevelTitle.getHeight(), 0);
    EXPECT_EQ(page.fixedLevelButton->getHeight(), 420 - 384);
}

TEST_F(SettingsWindow, AMonitorClickWritesTheNegationAndTheButtonFollowsTheConsole)
{
    auto& page = show(std::make_unique<MonitorConfig>(*output), 351, 546);
    EXPECT_FALSE(page.autoMuteButton->isOn);
    EXPECT_TRUE(page.btAutoMuteButton->isOn);
    // Throws away what was announced while the page was set up. Each call returns what came since
    // the one before, so the checks below see their own click's announcement alone.
    announced();

    click(*page.autoMuteButton);
    EXPECT_TRUE(bool(node(OUTPUT).getProperty(outputMonAutoMute)));
    EXPECT_TRUE(page.autoMuteButton->isOn);
    EXPECT_EQ(announced(), std::vector<std::string> { "button on" });

    click(*page.btAutoMuteButton);
    EXPECT_FALSE(bool(node(OUTPUT).getProperty(outputBTAutoMute)));
    EXPECT_EQ(announced(), std::vector<std::string> { "button off" });

    // Two clicks before the tree answers toggle the cache twice.
    page.fixedLevelButton->triggerClick();
    page.fixedLevelButton->triggerClick();
    // JUCE's triggerClick posts its click, so both run here, one after the other: false to true to
    // false. The second has to negate the cached value the first one left, or the setting would
    // end up on.
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_FALSE(bool(node(OUTPUT).getProperty(outputMonFixed)));
    EXPECT_FALSE(output->outputMonFixed.Get());

    // The opposite direction: a change made as the console turns the button on and is announced
    // just like a click, but must not be written back.
    console(OUTPUT, outputMonFixed, true);
    EXPECT_TRUE(page.fixedLevelButton->isOn);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(announced(), std::vector<std::string> { "button on" });

    // A hidden page still has to follow the console, so that it is right when shown again. Just
    // the announcement is held back.
    page.setVisible(false);
    console(OUTPUT, outputMonFixed, false);
    EXPECT_FALSE(page.fixedLevelButton->isOn);
    EXPECT_TRUE(announced().empty()) << "not announced while hidden";
}

// Follows the page's text through a series of current devices, then checks the MIDI switch from
// both sides.
TEST_F(SettingsWindow, MidiPageLayoutTextsPerModelAndAnnouncements)
{
    const auto studio = plugConsole(ProductIds::mixaraStudio, "MX-1");
    const auto compact = plugConsole(ProductIds::mixaraCompact, "MX-2");
    const auto streaming = plugConsole(ProductIds::tidel, "MX-3");
    // Starts as a default UID that matches no plugged console, which gives the empty text checked
    // first.
    Property_Base<UID> current;
    auto& page = show(std::make_unique<MidiConfig>(client, current, *table), 351, 417);
    // The button is as tall as the two texts beside it together: 25 + 65 = 90, from 71 down to
    // 161.
    EXPECT_EQ(page.midiButton->getBounds(), R(43, 71, 62, 90));
    EXPECT_EQ(page.title.getBounds(), R(127, 71, 224, 25));
    EXPECT_EQ(page.description->getBounds(), R(127, 96, 224, 65));
    EXPECT_TRUE(page.description->text.isEmpty()) << "no HID entry";
    EXPECT_TRUE(page.midiButton->getDescription().isEmpty());

    const juce::String lead = "Allow bi-directional MIDI communication between your computer and ";
    current.set(studio);
    EXPECT_EQ(page.description->text, lead + "Mixara Studio.");
    // The button's accessible description repeats the visible text behind a heading, so both have
    // to change together when the device does.
    EXPECT_EQ(page.midiButton->getDescription(), "MIDI Control. " + lead + "Mixara Studio.");
    current.set(compact);
    EXPECT_EQ(page.description->text, lead + "Mixara Compact.");
    current.set(streaming);
    EXPECT_EQ(page.description->text, lead + "Mixara Compact.") << "another product keeps the last text";
    // Having no device keeps the last text as well. The empty text is seen only before a known
    // model has been current.
    current.set(noDeviceUid);
    EXPECT_EQ(page.description->text, lead + "Mixara Compact.");
    window->save(window->grab(), "settings-midi-page");

    announced();
    click(*page.midiButton);
    EXPECT_TRUE(bool(node(SYSTEM).getProperty(systemMidiControl)));
    EXPECT_TRUE(page.midiButton->isOn);
    EXPECT_EQ(announced(), std::vector<std::string> { "MIDI Control active" });
    // Drops the click's own write, so that the empty log below speaks for the console's change
    // alone.
    writes.clear();
    console(SYSTEM, systemMidiControl, false);
    EXPECT_FALSE(page.midiButton->isOn);
    EXPECT_EQ(announced(), std::vector<std::string> { "MIDI Control inactive" });
    EXPECT_TRUE(writes.empty());
}

// Checks the centring over odd, even and too small sizes, the painted face, the signal each button
// sends and the accessibility switch.
TEST_F(SettingsWindow, ProcessingButtonsCentreAndOpenTheirProcessor)
{
    sigslot::signal_st<MasterProcType> open;
    Property_Base<bool> accessible { true };
    auto& page = show(std::make_unique<MasterProcessingConfig>(open, accessible), 351, 417);
    // One page size with the bounds expected there for the upper and the lower button.
    struct Case
    {
        int w, h;
        R first, second;
    };
    // The numbers fit x = (w - 287) / 2 in integer division and a width of w - 2x. For 300 that is
    // x = 6 and width 288; for 200 the quotient -43.5 is cut towards zero to -43, giving 286. In
    // height, 100 leaves the first button 100 - 83 = 17 and the second none, placed at the bottom
    // edge.
    for (const auto& c : { Case { 300, 417, R(6, 83, 288, 53), R(6, 173, 288, 53) },
                           Case { 301, 417, R(7, 83, 287, 53), R(7, 173, 287, 53) },
                           Case { 200, 417, R(-43, 83, 286, 53), R(-43, 173, 286, 53) },
                           Case { 287, 226, R(0, 83, 287, 53), R(0, 173, 287, 53) },
                           Case { 287, 100, R(0, 83, 287, 17), R(0, 100, 287, 0) } })
    {
        page.setSize(c.w, c.h);
        EXPECT_EQ(page.levelonButton->getBounds(), c.first) << c.w << "x" << c.h;
        EXPECT_EQ(page.outputDelayButton->getBounds(), c.second) << c.w << "x" << c.h;
    }
    page.setSize(351, 417);
    const auto shot = window->grab();
    window->save(shot, "settings-processing-page");
    // Moves the button's bounds from page coordinates to those of the grabbed window image, where
    // the page lies 5 pixels in from the left and top.
    const auto b = page.levelonButton->getBounds() + juce::Point<int>(5, 5);
    EXPECT_TRUE(near(shot.getPixelAt(b.getX() + 1, b.getCentreY()), 0xFF414141, 2))
        << drawing::hex(shot.getPixelAt(b.getX() + 1, b.getCentreY()));
    // The face is sampled near its top and near its bottom, because it shades from a lighter to a
    // darker grey.
    EXPECT_TRUE(near(shot.getPixelAt(b.getX() + 20, b.getY() + 3), 0xFF2D2D2D, 3))
        << drawing::hex(shot.getPixelAt(b.getX() + 20, b.getY() + 3));
    EXPECT_TRUE(near(shot.getPixelAt(b.getX() + 20, b.getBottom() - 4), 0xFF202020, 3))
        << drawing::hex(shot.getPixelAt(b.getX() + 20, b.getBottom() - 4));

    std::vector<MasterProcType> opened;
    // Declared after the vector it fills, so it disconnects before the vector is destroyed.
    sigslot::scoped_connection link = open.connect([&opened](MasterProcType t) { opened.push_back(t); });
    click(*page.outputDelayButton);
    click(*page.outputDelayButton);
    click(*page.levelonButton);
    // The repeated click must send its signal again: these buttons open something and hold no on
    // or off state.
    EXPECT_EQ(opened, (std::vector<MasterProcType> { MasterProcType::OutputDelay, MasterProcType::OutputDelay,
                                                     MasterProcType::Levelon }));

    // The buttons have to follow the shared value while they exist, in both directions, not just
    // read it when built.
    accessible.set(false);
    EXPECT_FALSE(page.levelonButton->isAccessible());
    EXPECT_FALSE(page.outputDelayButton->isAccessible());
    accessible.set(true);
    EXPECT_TRUE(page.levelonButton->isAccessible());
    EXPECT_TRUE(page.outputDelayButton->isAccessible());
}

TEST_F(SettingsWindow, ThePanelInAWindowSwitchesTabsAndPagesThroughThePeer)
{
    const auto studio = plugConsole(ProductIds::mixaraStudio, "MX-1");
    PanelHost host(client, ConfigTabs::display, ConfigPages::brightness, studio);
    auto& panel = showPanel(host);
    panel.panelShown.set(true);
    host.tab.notify();
    click(*panel.outputTab);
    // Choosing a tab also chooses a page: brightness belongs to the tab just left, so the host's
    // page value moves to the new tab's headphones page.
    EXPECT_EQ(host.page.get(), ConfigPages::headphones);
    click(*panel.pageList->entryFor(ConfigPages::processing));
    EXPECT_EQ(host.page.get(), ConfigPages::processing);
    EXPECT_TRUE(panel.masterProcessingPage->isVisible());
    // Grabbed again until the clicked tab's face is in: the window manager
    // can still have parts of a new window drawn again.
    juce::Image shot;
    EXPECT_TRUE(testing_support::pumpUntil([&] {
        // Stored in the outer variable, so the image saved and checked afterwards is the very one
        // that ended the wait, or the last one tried if it ran out.
        shot = window->grab();
        return shot.isValid() && near(shot.getPixelAt(8, 6), 0xFF656565, 3)
               && near(shot.getPixelAt(208, 6), 0xFF171717, 3);
    })) << "the clicked tab's face";
    window->save(shot, "settings-panel-processing");
    // The selected tab's face, an unselected tab's face, the panel's top.
    EXPECT_TRUE(near(shot.getPixelAt(8, 6), 0xFF656565, 3)) << drawing::hex(shot.getPixelAt(8, 6));
    EXPECT_TRUE(near(shot.getPixelAt(208, 6), 0xFF171717, 3)) << drawing::hex(shot.getPixelAt(208, 6));

    click(*panel.systemTab);
    click(*panel.pageList->entryFor(ConfigPages::midi));
    EXPECT_TRUE(panel.midiPage->isVisible());
    // Goes the whole way at once: from a click on a button nested in the panel's page to the
    // console's tree.
    click(*panel.midiPage->midiButton);
    EXPECT_TRUE(bool(node(SYSTEM).getProperty(systemMidiControl)));
    window->save(window->grab(), "settings-panel-midi");
    // The panel goes before the host's values and records it holds.
    window.reset();
    // The host is a local and would be destroyed at the end of this body, ahead of TearDown, so
    // the panel cannot be left for the fixture to release.
    held.clear();
}

// The panel sleeps while nothing changes: built, shown and clicked through
// every tab and page, it leaves the clock's timers as they were.
TEST_F(SettingsWindow, AShownPanelStartsNoTimer)
{
    const auto studio = plugConsole(ProductIds::mixaraStudio, "MX-1");
    PanelHost host(client, ConfigTabs::output, ConfigPages::headphones, studio);
    tick();
    // Counted after the console is plugged in and the host built but before the panel exists, so
    // that any difference at the end comes from the panel.
    const auto before = clock.manualClock().runningTimers();

    auto& panel = showPanel(host);
    panel.panelShown.set(true);
    int pagesSeen = 0;
    for (auto* tabButton : { panel.outputTab.get(), panel.displayTab.get(), panel.systemTab.get() })
    {
        click(*tabButton);
        // The entries are asked for after the tab's click, since each tab has its own list.
        for (auto* entry : panel.pageList->placedEntries())
        {
            click(*entry);
            EXPECT_EQ(host.page.get(), entry->buttonType);
            ++pagesSeen;
        }
    }
    // The summands follow the click order: output, display, system. The total of 13 guards against
    // an empty or shortened list, with which the loop above would pass without checking anything.
    EXPECT_EQ(pagesSeen, 6 + 4 + 3);
    // Clicking through the pages may have written settings. From here on the log must stay empty
    // while the clock is ticked and posted messages are run.
    writes.clear();
    for (int i = 0; i < 8; ++i)
        tick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the ticks posted";
    EXPECT_EQ(clock.manualClock().runningTimers(), before);
    EXPECT_TRUE(writes.empty()) << "nothing changes by itself";
    window.reset();
    held.clear();
}

TEST_F(SettingsWindow, ListenFollowsOutputPrefaderAndWritesTheClickedChoice)
{
    // Set when the Output record already exists, so the posted change is run first and the page is
    // then built on the settled value.
    node(OUTPUT).setProperty(outputPrefader, true, nullptr);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    auto& page = show(std::make_unique<ListenConfig>(*output), 600, 500);
    // 52 is the 26 pixel margin on both sides. The 548 left hold button, indicator and button
    // without gaps: 252 + 44 + 252. The 268 wide picture is centred, (600 - 268) / 2 = 166, and
    // ends at 39 + 255 = 294, where the buttons begin.
    const int inner = 600 - 52;
    EXPECT_EQ(page.pictureArea, R(166, 39, 268, 255));
    EXPECT_EQ(page.preButton->getBounds(), R(26, 294, 252, 206));
    EXPECT_EQ(page.postButton->getBounds(), R(26 + inner - 252, 294, 252, 206));
    EXPECT_EQ(page.indicatorArea, R(26 + 252 + 0, 294 + 27, 44, 44));

    // The parts of the page that tell which choice is shown, gathered so that one call reads them
    // together.
    struct Look
    {
        juce::uint32 preText, postText;
        int picture;
    };
    // Reads the page anew on each call, so the checks after a click or a console change see the
    // current state.
    auto look = [&page] {
        return Look { page.preButton->title.findColour(juce::Label::textColourId).getARGB(),
                      page.postButton->title.findColour(juce::Label::textColourId).getARGB(), page.shownPicture() };
    };
    auto shot = window->grab();
    window->save(shot, "settings-listen-pre");
    // The same 5 pixel shift from page to window image as on the processing page.
    const auto centre = page.indicatorArea.getCentre() + juce::Point<int>(5, 5);
    EXPECT_TRUE(near(shot.getPixelAt(centre.x - 16, centre.y + 14), 0xFF00ED6D, 24))
        << drawing::hex(shot.getPixelAt(centre.x - 16, centre.y + 14));
    EXPECT_EQ(look().preText, 0xFFFFFFFFu);
    // The choice not taken keeps its white but at alpha 0x80, about half.
    EXPECT_EQ(look().postText, 0x80FFFFFFu);
    EXPECT_EQ(page.postButton->descriptionColour.getARGB(), 0x80FFFFFFu);
    EXPECT_EQ(look().picture, 1);
    announced();

    // True stands for pre fader, so choosing post writes false, and the picture goes from 1 to 2.
    click(*page.postButton);
    EXPECT_FALSE(bool(node(OUTPUT).getProperty(outputPrefader)));
    EXPECT_EQ(look().preText, 0x80FFFFFFu);
    EXPECT_EQ(look().postText, 0xFFFFFFFFu);
    EXPECT_EQ(look().picture, 2);
    EXPECT_EQ(announced(), std::vector<std::string> { "post fader selected" });
    window->save(window->grab(), "settings-listen-post");

    // The selected choice again writes the same value; nothing changes.
    writes.clear();
    // A choice button sets its own value and does not toggle: a second click on post must not
    // bring pre back.
    click(*page.postButton);
    EXPECT_FALSE(bool(node(OUTPUT).getProperty(outputPrefader)));
    EXPECT_EQ(look().postText, 0xFFFFFFFFu);

    console(OUTPUT, outputPrefader, true);
    EXPECT_EQ(look().picture, 1);
    EXPECT_EQ(announced(), std::vector<std::string> { "pre fader selected" });
    EXPECT_TRUE(writes.empty());

    // Another property of the same OUTPUT node, so the page has to tell changes apart by property
    // and not by node.
    console(OUTPUT, outputMonFixed, true);
    EXPECT_EQ(look().picture, 1) << "another property leaves the page";
    EXPECT_TRUE(announced().empty());

    // Narrower than the two margins: 50 - 52 = -2 would be a negative width, so the buttons must
    // stop at 0.
    page.setSize(50, 500);
    EXPECT_EQ(page.preButton->getWidth(), 0);
    EXPECT_EQ(page.postButton->getWidth(), 0);
    // Here neither the side margins nor the picture's top at 39 fit, and no area may come out with
    // a negative size.
    page.setSize(20, 30);
    for (const auto& r : { page.pictureArea, page.indicatorArea, page.preButton->getBounds() })
        EXPECT_TRUE(r.getWidth() >= 0 && r.getHeight() >= 0);
}

TEST_F(SettingsWindow, ChoicePagesFillAMissingSettingWithZero)
{
    // The two starting points differ: haptics lacks a property in a node that exists, metering
    // lacks the whole node.
    ASSERT_FALSE(node(SYSTEM).hasProperty(systemHapticSetting));
    ASSERT_FALSE(client.tree.getChildWithName(GUI).isValid());
    // Building the pages is enough to fill in the values; neither is ever shown.
    auto metering = std::make_unique<MeteringConfig>(client);
    auto haptics = std::make_unique<HapticsConfig>(client);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the new pages posted";
    // The fallback of -1 tells a stored 0 from a missing property, which would otherwise also read
    // as 0.
    EXPECT_EQ(int(node(GUI).getProperty(SyncIds::metering, -1)), 0);
    EXPECT_EQ(int(node(SYSTEM).getProperty(systemHapticSetting, -1)), 0);
}

TEST_F(SettingsWindow, MeteringDimsTheOtherStyleAndWritesTheClickedOne)
{
    console(GUI, SyncIds::metering, 0);
    auto& page = show(std::make_unique<MeteringConfig>(client), 600, 417);
    // Two buttons of 200 side by side, centred in 600 with 100 left on each side, reaching from 81
    // to the page's bottom: 417 - 81 = 336.
    EXPECT_EQ(page.defaultButton->getBounds(), R(100, 81, 200, 336));
    EXPECT_EQ(page.broadcastButton->getBounds(), R(300, 81, 200, 336));
    // The alpha alone shows the choice: 0xFF for the selected style, 0x66 (102 of 255, or 40 %)
    // for the other.
    auto titleAlpha = [](MeteringConfig::MeteringStyleButton& b) {
        return b.title.findColour(juce::Label::textColourId).getAlpha();
    };
    EXPECT_TRUE(page.defaultButton->selected);
    EXPECT_EQ(titleAlpha(*page.defaultButton), 0xFF);
    EXPECT_FALSE(page.broadcastButton->selected);
    EXPECT_EQ(titleAlpha(*page.broadcastButton), 0x66);
    EXPECT_EQ(page.broadcastButton->descriptionColour.getARGB(), 0x66FFFFFFu);
    window->save(window->grab(), "settings-metering-page");

    click(*page.broadcastButton);
    EXPECT_EQ(int(node(GUI).getProperty(SyncIds::metering)), 1);
    EXPECT_TRUE(page.broadcastButton->selected);
    EXPECT_FALSE(page.defaultButton->selected);

    // Values that belong to neither style dim both buttons. They must stay in the tree as they
    // are, neither clamped nor replaced by the default that a missing setting gets.
    for (int v : { 2, 57, -1, std::numeric_limits<int>::max() })
    {
        console(GUI, SyncIds::metering, v);
        EXPECT_FALSE(page.defaultButton->selected) << v;
        EXPECT_FALSE(page.broadcastButton->selected) << v;
        EXPECT_EQ(titleAlpha(*page.defaultButton), 0x66) << v;
        EXPECT_TRUE(writes.empty()) << "nothing written back";
        EXPECT_EQ(int(node(GUI).getProperty(SyncIds::metering)), v);
    }
    // Back to a known style after the last odd value, so that the click lands on a button already
    // selected.
    console(GUI, SyncIds::metering, 1);
    click(*page.broadcastButton);
    EXPECT_EQ(int(node(GUI).getProperty(SyncIds::metering)), 1) << "the selected style again";
    EXPECT_TRUE(page.broadcastButton->selected);
}

TEST_F(SettingsWindow, HapticsSelectsTheConsoleModeAndAnnouncesIt)
{
    console(SYSTEM, systemHapticSetting, 0);
    auto& page = show(std::make_unique<HapticsConfig>(client), 600, 417);
    // The centres lie 150 apart, at x = 152, 302 and 452. k counts from 1, the array from 0.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(page.buttons[size_t(k - 1)]->getBounds(), R(62, 62).withCentre({ k * 150 + 2, 250 })) << k;
    announced();

    // The mode is the index into the buttons, so 2 lights the third one and greys the texts of the
    // other two.
    console(SYSTEM, systemHapticSetting, 2);
    EXPECT_TRUE(page.buttons[2]->isOn);
    EXPECT_FALSE(page.buttons[0]->isOn);
    EXPECT_EQ(page.textColours[2].getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(page.textColours[0].getARGB(), 0xFF5F5F5Fu);
    EXPECT_EQ(page.textColours[1].getARGB(), 0xFF5F5F5Fu);
    // The announcement takes the label as laid out on the page, line breaks included.
    EXPECT_EQ(announced(), std::vector<std::string> { "Haptic\nFeedback\nAlways On selected" });
    EXPECT_TRUE(writes.empty());
    window->save(window->grab(), "settings-haptics-page");

    // A mode without a button clears the selection. The announcement is still made, with an empty
    // name before the fixed word.
    console(SYSTEM, systemHapticSetting, 7);
    for (const auto& b : page.buttons)
        EXPECT_FALSE(b->isOn);
    EXPECT_EQ(announced(), std::vector<std::string> { " selected" });

    // A click must also lead out of the unknown mode: it writes the button's own index over the 7.
    click(*page.buttons[1]);
    EXPECT_EQ(int(node(SYSTEM).getProperty(systemHapticSetting)), 1);
    EXPECT_TRUE(page.buttons[1]->isOn);
}

TEST_F(SettingsWindow, RecButtonPanelsSelectTheirModeAnywhere)
{
    // Built here because the fixture leaves it null; TearDown releases it.
    misc = std::make_unique<MxSyncTypes::MiscSystem>(client);
    console(SYSTEM, systemRecButtonSetting, 0);
    auto& page = show(std::make_unique<RecButtonConfig>(*misc), 600, 417);
    // Value and index run opposite ways here, unlike on the haptics page: 0 is buttons[1], on the
    // right, and 1 is buttons[0], on the left.
    EXPECT_TRUE(page.buttons[1]->isOn) << "press to pause";
    window->save(window->grab(), "settings-rec-button-page");

    // A corner of the left panel, away from the round button.
    const auto corner = page.panelAreas[0].getBottomLeft() + juce::Point<int>(6, -6);
    // Clicks at a point in the window and not on a named component, so it succeeds only if the
    // panel's corner really takes the mouse.
    window->click(window->grabPoint(page, corner));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(int(node(SYSTEM).getProperty(systemRecButtonSetting)), 1);
    EXPECT_TRUE(page.buttons[0]->isOn);
    EXPECT_EQ(page.buttons[0]->onColour.getARGB(), 0xFF07FF4Du);
    EXPECT_EQ(page.titles[0].findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(page.descriptionColours[0].getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(page.titles[1].findColour(juce::Label::textColourId).getARGB(), 0xFF5F5F5Fu);

    // With a value for neither mode, both panels go grey and the tree is left alone.
    for (int v : { 2, 9 })
    {
        console(SYSTEM, systemRecButtonSetting, v);
        for (size_t k = 0; k < 2; ++k)
        {
            EXPECT_FALSE(page.buttons[k]->isOn) << v;
            EXPECT_EQ(page.titles[k].findColour(juce::Label::textColourId).getARGB(), 0xFF5F5F5Fu) << v;
            EXPECT_EQ(page.descriptionColours[k].getARGB(), 0xFF5F5F5Fu) << v;
        }
        EXPECT_TRUE(writes.empty());
    }
    // The other panel is clicked by its overlay, from the unknown value 9, and writes 0 in line
    // with the reversed order.
    click(*page.overlays[1]);
    EXPECT_EQ(int(node(SYSTEM).getProperty(systemRecButtonSetting)), 0);
    EXPECT_TRUE(page.buttons[1]->isOn);
}

} // namespace
