// The console settings panel on a console tree of its own and the HID table
// of the program's session over the virtual backend: layout at 600 x 500,
// colours probed on snapshots, tab and page selection, the page list per
// firmware version, the pages per console model and the dialogs.
#include "ui/console/settings/DeviceConfigPanel.h"

#include "engine/KnownUsbDevices.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/ProgramSessionFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tools/FakeConsole.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/processing/master/MasterProcessors.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SyncIds;
using UID = BaseSessionInfo::UID;
using drawing::near;
using Entry = ConfigTypeSelectPanel::ConfigSelectButton;

// Tests drive the panel through the properties declared below and read the same properties back to
// see what a click or a device change did. The tree, the records and the HID table come first,
// then build() makes the panel on them, and TearDown takes them apart in the reverse order.
class SettingsPanel : public session_test::ProgramSessionFixture
{
protected:
    // The SYSTEM and SIPCALLING nodes have to exist before a test runs, because the tests reach
    // them with getChildWithName, and setting a property on the invalid tree it returns for a
    // missing node changes nothing. The records are made last, on the filled tree.
    void SetUp() override
    {
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        ProgramSessionFixture::SetUp();
        client.tree = juce::ValueTree("ROOT");
        client.tree.appendChild(juce::ValueTree(SYSTEM), nullptr);
        client.tree.appendChild(juce::ValueTree(SIPCALLING).setProperty(sipCallHostingToggleEnabled, true, nullptr),
                                nullptr);
        records = std::make_unique<Records>(client);
    }

    // The panel holds references to the records and to the session's HID table, so it goes first,
    // then the records, and then the session.
    void TearDown() override
    {
        panel.reset();
        records.reset();
        ProgramSessionFixture::TearDown();
    }

    // The records share one client, so a property set in client.tree is seen by each of them. They
    // sit behind a pointer so that they can be made after the tree is filled and dropped before
    // the session ends.
    struct Records
    {
        explicit Records(SyncMultiClient& c) : brightness(c), network(c), output(c), master(c), misc(c) {}
        MxSyncTypes::Brightness brightness;
        Mx2NetworkData network;
        MxSyncTypes::Output output;
        MxSyncTypes::MasterChannel<false> master;
        MxSyncTypes::MiscSystem misc;
    };

    // A console of that product and release plugged and listed.
    UID plugConsole(std::uint16_t productId, std::uint16_t release = 0x0100, const std::string& serial = "MX-1")
    {
        auto desc = hidsim::FakeConsole::consoleDescription(serial);
        desc.productId = productId;
        desc.releaseNumber = release;
        consoles.push_back(std::make_shared<hidsim::FakeConsole>());
        units.push_back(plug(desc, consoles.back()));
        // The tests expect the console to be in the HID table when this returns, so the session is
        // ticked after the plug and before the UID is handed out.
        tick();
        tick();
        // The UID is made from product and serial, so two consoles of the same product in one test
        // need different serials to be told apart.
        return UID(deviceKindForProductId(productId), idOf(productId, serial));
    }

    // Device and tab are set before construction, so the panel starts from them instead of
    // receiving them as changes. The page is left to the panel: configButton starts at brightness,
    // yet a panel built on Output has Headphones selected. The reference is good until the next
    // build() or reset.
    DeviceConfigPanel& build(UID current = noDeviceUid, ConfigTabType tab = ConfigTabs::output)
    {
        currentDevice.set(current);
        configTab.set(tab);
        panel = std::make_unique<DeviceConfigPanel>(
            configTab, configButton, records->brightness, client, records->network, records->output, records->master,
            records->misc, accessible, currentDevice, *table, reselect, mixType, resetRequest, licences);
        // The expected bounds in the tests follow from this size: 600 wide gives three tabs of
        // 200, and 500 high leaves 417 below the 83 px tabs.
        panel->setBounds(0, 0, 600, 500);
        return *panel;
    }

    // Sets the version as the console's tree reports it, which decides whether Parlo is listed. It
    // is separate from the release given to plugConsole, which decides whether the calling page
    // can be shown.
    void setFirmwareText(const juce::String& text)
    {
        client.tree.getChildWithName(SYSTEM).setProperty(systemFirmwareVersion, text, nullptr);
        // The list follows the tree through posted messages, so it is up to date only after the
        // pump. A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    }

    // The texts of the list's placed rows, top first.
    std::vector<std::string> rowTexts() const
    {
        std::vector<std::string> texts;
        for (auto* e : panel->pageList->placedEntries())
            texts.push_back(e->label.getText().toStdString());
        return texts;
    }

    // Collects the pages whose own visible flag is set, which works although the panel is in no
    // window. Tests compare the whole vector, so a second page left showing fails as well as a
    // missing one.
    std::vector<juce::Component*> visiblePages() const
    {
        std::vector<juce::Component*> shown;
        // pageFor may give null, for an id without a page or for a model page that does not exist
        // for the current device.
        for (int p = 0; p < ConfigPages::count; ++p)
            if (auto* c = panel->pageFor(ConfigButtonType(p)); c != nullptr && c->isVisible())
                shown.push_back(c);
        // The calling page exists even when pageFor does not offer it, so it is looked at
        // directly. The null check keeps it from being counted twice when pageFor does offer it.
        if (panel->callingPage->isVisible() && panel->pageFor(ConfigPages::calling) == nullptr)
            shown.push_back(panel->callingPage.get());
        return shown;
    }

    SyncMultiClient client;
    std::unique_ptr<Records> records;
    Property_Base<ConfigTabType> configTab { ConfigTabs::display };
    Property_Base<ConfigButtonType> configButton { ConfigPages::brightness };
    // True while no dialog is open. Showing a dialog sets it to false and hiding it sets it back,
    // so the tests use it to see whether the controls are reachable for accessibility.
    Property_Base<bool> accessible { true };
    Property_Base<UID> currentDevice;
    Property_Base<std::pair<UID, bool>> reselect;
    Property_Base<MixType> mixType;
    sigslot::signal<bool> resetRequest;
    Property_Base<unsigned char> licences { 0 };
    // Kept for the whole test, so a console plugged earlier stays available when the current
    // device switches back to it.
    std::vector<std::shared_ptr<hidsim::FakeConsole>> consoles;
    std::vector<hidsim::UnitHandle> units;
    // Declared last, so it is also destroyed first if it still exists when the fixture goes.
    std::unique_ptr<DeviceConfigPanel> panel;
};

// A listed Mixara Studio is needed here because the headphone and network pages are null without a
// known model.
TEST_F(SettingsPanel, LaysOutTabsListAndPagesAt600By500)
{
    auto& p = build(plugConsole(ProductIds::mixaraStudio));
    using R = juce::Rectangle<int>;
    EXPECT_EQ(p.outputTab->getBounds(), R(0, 0, 200, 83));
    EXPECT_EQ(p.displayTab->getBounds(), R(200, 0, 200, 83));
    EXPECT_EQ(p.systemTab->getBounds(), R(400, 0, 200, 83));
    // The list takes 249 of the 600 px and the pages get the other 351.
    EXPECT_EQ(p.pageList->getBounds(), R(0, 83, 249, 417));
    // The routing page is the exception: it starts 27 px left of the list's right edge and ends at
    // 591, 9 px short of the panel's.
    EXPECT_EQ(p.routingPage->getBounds(), R(222, 83, 369, 417));
    for (auto* page :
         std::initializer_list<juce::Component*> { p.headphonesPage.get(), p.monitorPage.get(), p.meteringPage.get(),
                                                   p.networkPage.get(), p.callingPage.get() })
    {
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getBounds(), R(249, 83, 351, 417));
    }
    EXPECT_EQ(p.confirmDialog->getBounds(), R(0, 0, 600, 500));
}

TEST_F(SettingsPanel, PaintsThePanelAndTabGradients)
{
    build(noDeviceUid, ConfigTabs::display);
    const auto image = drawing::snapshot(*panel);
    // Panel: 0xFF212121 at the top of the list column, black towards its foot.
    for (int y : { 84, 250, 499 })
    {
        // The grey falls linearly over the panel's height. 0x21 is 33, so y = 84 gives 33 * 416 /
        // 500 = 27 (0x1B), y = 250 gives 16 and y = 499 gives 0. The tolerance of 2 takes up the
        // truncation here and the rounding of the drawn gradient.
        const auto grey = juce::uint32(0x21 * (500 - y) / 500);
        EXPECT_TRUE(near(image.getPixelAt(5, y), 0xFF000000 | grey << 16 | grey << 8 | grey, 2))
            << y << " " << drawing::hex(image.getPixelAt(5, y));
    }
    // The selected tab (Display) and an unselected one, top and foot rows.
    EXPECT_TRUE(near(image.getPixelAt(205, 0), 0xFF656565, 2)) << drawing::hex(image.getPixelAt(205, 0));
    // Row 82 is the last one of the 83 px tab. x = 205 lies in Display, which spans 200 to 399,
    // and x = 5 in Output.
    EXPECT_TRUE(near(image.getPixelAt(205, 82), 0xFF3D3D3D, 2)) << drawing::hex(image.getPixelAt(205, 82));
    EXPECT_TRUE(near(image.getPixelAt(5, 0), 0xFF171717, 2)) << drawing::hex(image.getPixelAt(5, 0));
    EXPECT_TRUE(near(image.getPixelAt(5, 82), 0xFF141414, 2)) << drawing::hex(image.getPixelAt(5, 82));
    EXPECT_FLOAT_EQ(panel->displayTab->label.getAlpha(), 1.0f);
    // JUCE keeps a component's alpha in 8 bits, so 0.5 reads back as about 0.502, hence the
    // tolerance.
    EXPECT_NEAR(panel->outputTab->label.getAlpha(), 0.5f, 0.005f);
    EXPECT_NEAR(panel->systemTab->label.getAlpha(), 0.5f, 0.005f);
}

TEST_F(SettingsPanel, ATabSelectsItsFirstPageAndTheSelectedTabLeavesThePage)
{
    auto& p = build(plugConsole(ProductIds::mixaraStudio), ConfigTabs::display);
    EXPECT_EQ(configButton.get(), ConfigPages::brightness) << "built on Display";
    struct Case
    {
        DeviceConfigPanel::ConfigPageTab* tab;
        ConfigButtonType first;
    };
    // The panel starts on Display, so with this order each click lands on a tab that is not
    // selected yet and has to change both tab and page.
    for (const auto& c :
         { Case { p.outputTab.get(), ConfigPages::headphones }, Case { p.displayTab.get(), ConfigPages::brightness },
           Case { p.systemTab.get(), ConfigPages::midi } })
    {
        // triggerClick only posts the click, so nothing has changed until the messages are pumped.
        c.tab->triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
        EXPECT_EQ(configTab.get(), c.tab->tabType);
        EXPECT_EQ(configButton.get(), c.first);
        EXPECT_EQ(visiblePages(), std::vector<juce::Component*> { p.pageFor(c.first) });
    }
    // The loop ends on System. Information belongs to that tab but is not its first page, so a
    // click that selected the tab anew would show up as a jump to MIDI.
    configButton.set(ConfigPages::information);
    p.systemTab->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(configButton.get(), ConfigPages::information) << "a click on the selected tab keeps the page";
}

TEST_F(SettingsPanel, PagesWithoutAPageHideEveryPage)
{
    build(plugConsole(ProductIds::mixaraStudio, 0x0160));
    // Ids for which no page is to be shown. -1 lies below the valid range and has to be taken
    // without a page or a crash.
    for (int page : { 3, 8, 13, 14, 18, -1 })
    {
        // Going back to Monitor gives each id a visible page to hide. Without it, the empty result
        // of one round would let the next pass untested.
        configButton.set(ConfigPages::monitor);
        ASSERT_EQ(visiblePages().size(), 1u);
        configButton.set(ConfigButtonType(page));
        EXPECT_TRUE(visiblePages().empty()) << page;
    }
}

TEST_F(SettingsPanel, ListsTheEntriesOfTheSelectedTab)
{
    // Built without a device: the rows of the three tabs do not depend on a console being present.
    build();
    EXPECT_EQ(rowTexts(),
              (std::vector<std::string> { "Headphones", "Monitor", "Routing", "Listen", "Multitrack", "Processing" }));
    // Setting the property is enough, with no pump: the list is rebuilt within the set call.
    configTab.set(ConfigTabs::display);
    EXPECT_EQ(rowTexts(), (std::vector<std::string> { "Brightness", "Metering", "Haptics", "REC Button" }));
    configTab.set(ConfigTabs::system);
    EXPECT_EQ(rowTexts(), (std::vector<std::string> { "MIDI", "Information", "Network" }));
    int y = 0;
    for (auto* e : panel->pageList->placedEntries())
    {
        // The bounds are relative to the scrolled content, so the first row is at 0 and System's
        // three rows sit at 0, 66 and 132.
        EXPECT_EQ(e->getBounds(), juce::Rectangle<int>(0, y, 249, 66));
        y += 66;
    }
    // 51 px above and 366 px of viewport make up the list's height of 417.
    EXPECT_EQ(panel->pageList->viewport.getBounds(), juce::Rectangle<int>(0, 51, 249, 366)) << "the top 51 px empty";
}

TEST_F(SettingsPanel, ListsParloFromFirmwareOneSixZero)
{
    build(noDeviceUid, ConfigTabs::system);
    struct Case
    {
        juce::String text;
        bool listed;
    };
    // A million characters, to show that an overlong version text is handled and does not count as
    // 1.6.0 for starting like it.
    const juce::String huge = juce::String::repeatedString("1.6.0", 200000);
    // The parts compare as numbers from the left: 1.5.12 is below 1.6.0 because 5 is below 6,
    // whatever the 12. A text that is not three plain numbers, such as 1.6 or one with a control
    // character at its end, counts as not listed. The 0x85 is appended as a character because a
    // char literal for juce::String has to be ASCII.
    for (const auto& c :
         { Case { "1.6.0", true }, Case { "1.5.12", false }, Case { "2.0.0", true }, Case { "", false },
           Case { "1.6", false }, Case { "abc", false }, Case { huge, false }, Case { "1.6.0\x07", false },
           Case { juce::String("1.6.0") + juce::juce_wchar(0x85), false } })
    {
        setFirmwareText(c.text);
        EXPECT_EQ(panel->pageList->isCallingListed(), c.listed) << c.text.substring(0, 20);
        // System's three fixed rows, plus Parlo as the fourth and last when it is listed.
        EXPECT_EQ(rowTexts().size(), c.listed ? 4u : 3u) << c.text.substring(0, 20);
        if (c.listed)
        {
            EXPECT_EQ(rowTexts().back(), "Parlo");
        }
    }
}

// Every full sync reports the version again; only a change of the listing
// goes back to the tab's first page.
TEST_F(SettingsPanel, AResyncOrAnotherListedVersionKeepsThePage)
{
    build(noDeviceUid, ConfigTabs::system);
    setFirmwareText("1.6.0");
    // Metering is not Display's first page, so an unwanted return to the first page would be seen
    // as Brightness.
    configTab.set(ConfigTabs::display);
    configButton.set(ConfigPages::metering);

    setFirmwareText("1.6.1");
    EXPECT_EQ(configButton.get(), ConfigPages::metering) << "still listed";

    // A full sync is played by putting a deep copy in place of the tree and sending the change
    // message synchronously, so no pump is needed. The version in the copy is the same, so the
    // listing does not change.
    auto tree = client.tree.createCopy();
    client.tree = tree;
    client.sendSynchronousChangeMessage();
    EXPECT_EQ(configButton.get(), ConfigPages::metering) << "a full sync";

    // Parlo leaves System's list while Display is selected, and the selection still returns to the
    // first page of the selected tab.
    setFirmwareText("1.5.0");
    EXPECT_EQ(configButton.get(), ConfigPages::brightness) << "the listing changed";
}

TEST_F(SettingsPanel, EntriesKeepIconsInA62PixelColumn)
{
    build();
    auto* headphones = panel->pageList->entryFor(ConfigPages::headphones);
    auto* monitor = panel->pageList->entryFor(ConfigPages::monitor);
    EXPECT_EQ(headphones->label.getBounds(), juce::Rectangle<int>(62, 0, 187, 66));
    // The icon is centred in the 62 px column and the 66 px row, that is at (31, 33). The
    // headphones icon is 23 x 22, so with integer halves it starts at x = 20 and y = 22.
    EXPECT_EQ(headphones->iconBounds, juce::Rectangle<int>(31 - 11, 33 - 11, 23, 22));
    EXPECT_EQ(monitor->iconBounds, juce::Rectangle<int>(31 - 7, 33 - 11, 14, 22));
    // The selected row bold at full white, the others regular at alpha 0x80.
    const auto bold = getAppFontFamilyName(true, currentLanguage),
               regular = getAppFontFamilyName(false, currentLanguage);
    EXPECT_EQ(headphones->label.getFont().getTypefaceName(), bold);
    EXPECT_EQ(headphones->label.findColour(juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(monitor->label.getFont().getTypefaceName(), regular);
    EXPECT_EQ(monitor->label.findColour(juce::Label::textColourId).getARGB(), 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(headphones->label.getFont().getHeightInPoints(), 18.0f);

    // In a row of 40 px the icon column shrinks to the row's width, so its centre moves to 20 and
    // the icon to x = 9. The label's width stops at 0 where 40 - 62 would be negative.
    headphones->setSize(40, 66);
    EXPECT_EQ(headphones->label.getWidth(), 0) << "a row under 62 wide";
    EXPECT_EQ(headphones->iconBounds.getX(), 20 - 11);
}

TEST_F(SettingsPanel, TheSelectedEntrysIconIsDrawnAtFullOpacity)
{
    build();
    auto* selected = panel->pageList->entryFor(ConfigPages::headphones);
    auto* other = panel->pageList->entryFor(ConfigPages::monitor);
    // The highest alpha inside the icon's area is the opacity the icon was drawn with, since its
    // solid pixels reach it and its smoothed edges stay below.
    auto brightest = [](Entry* e) {
        const auto image = drawing::snapshot(*e);
        int best = 0;
        for (int y = e->iconBounds.getY(); y < e->iconBounds.getBottom(); ++y)
            for (int x = e->iconBounds.getX(); x < e->iconBounds.getRight(); ++x)
                best = juce::jmax(best, int(image.getPixelAt(x, y).getAlpha()));
        return best;
    };
    EXPECT_GT(brightest(selected), 0xF0);
    // Half opacity is 0x80, with one step allowed for rounding. The lower limit after it makes
    // sure that the icon was drawn at all.
    EXPECT_LE(brightest(other), 0x81);
    EXPECT_GT(brightest(other), 0x60);
}

TEST_F(SettingsPanel, AClickOnParloWhileHostingCannotBeSwitchedDoesNothing)
{
    build(plugConsole(ProductIds::mixaraStudioC, 0x0160), ConfigTabs::system);
    // Parlo has to be listed before its entry is fetched. The change of the listing also leaves
    // the tab on its first page, MIDI, which is what the refused click must keep.
    setFirmwareText("1.6.0");
    auto* parlo = panel->pageList->entryFor(ConfigPages::calling);
    client.tree.getChildWithName(SIPCALLING).setProperty(sipCallHostingToggleEnabled, false, nullptr);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    parlo->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(configButton.get(), ConfigPages::midi);

    // The same entry is clicked again after the switch is allowed, so the refusal depends on the
    // property's present value and not on its value when the row was made.
    client.tree.getChildWithName(SIPCALLING).setProperty(sipCallHostingToggleEnabled, true, nullptr);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    parlo->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(configButton.get(), ConfigPages::calling);
    EXPECT_TRUE(panel->callingPage->isVisible());
}

TEST_F(SettingsPanel, ParloShowsTheCallingPageFromConsoleFirmwareOneSixZero)
{
    struct Case
    {
        std::uint16_t release;
        bool shown;
    };
    // The release is read digit by digit: 0x0160 is 1.6.0 and 0x0159 is 1.5.9, the last release
    // before the page is supported.
    for (const auto& c : { Case { 0x0160, true }, Case { 0x0159, false } })
    {
        // The serial carries the release in decimal, MX-352 and MX-345, so the second console gets
        // a UID of its own.
        build(plugConsole(ProductIds::mixaraStudioC, c.release, "MX-" + std::to_string(c.release)));
        EXPECT_EQ(panel->callingSupported, c.shown);
        // Selected through the property, since no version text is set in the tree here and Parlo
        // is therefore not listed.
        configButton.set(ConfigPages::calling);
        EXPECT_EQ(panel->callingPage->isVisible(), c.shown) << c.release;
        EXPECT_EQ(visiblePages().size(), c.shown ? 1u : 0u);
        // build() constructs the new panel before the assignment deletes the old one. Resetting
        // here keeps two panels from being attached to the same properties at once.
        panel.reset();
    }
}

TEST_F(SettingsPanel, AModelChangeReplacesTheHeadphoneAndNetworkPages)
{
    const auto studio = plugConsole(ProductIds::mixaraStudio, 0x0160, "MX-1");
    const auto compact = plugConsole(ProductIds::mixaraCompact, 0x0160, "MX-2");
    auto& p = build(studio);
    ASSERT_NE(p.headphonesPage, nullptr);
    EXPECT_EQ(p.headphonesPage->outputs, 4);
    EXPECT_NE(dynamic_cast<NetworkInfoMXS*>(p.networkPage.get()), nullptr);
    EXPECT_TRUE(p.networkPage->footLabel.getText().endsWith("Mixara Studio"));
    // Network is selected before the model changes, so the page that replaces the old one has to
    // be made visible without a new selection.
    configButton.set(ConfigPages::network);

    currentDevice.set(compact);
    ASSERT_NE(p.headphonesPage, nullptr);
    EXPECT_EQ(p.headphonesPage->outputs, 2);
    EXPECT_NE(dynamic_cast<HeadphonesConfigCompact*>(p.headphonesPage.get()), nullptr);
    EXPECT_NE(dynamic_cast<NetworkInfoCompact*>(p.networkPage.get()), nullptr);
    EXPECT_EQ(p.networkPage->footLabel.getText(), "Network can be configured from your Mixara Compact");
    EXPECT_EQ(configButton.get(), ConfigPages::network) << "the selected page kept";
    EXPECT_TRUE(p.networkPage->isVisible());
    // The panel is not resized after the change, so the new page must have been given its bounds
    // when it was made.
    EXPECT_EQ(p.networkPage->getBounds(), juce::Rectangle<int>(249, 83, 351, 417));
    // In JUCE a lower child index lies further back. A page added at the end would cover the
    // dialogs.
    EXPECT_LT(p.getIndexOfChildComponent(p.networkPage.get()), p.getIndexOfChildComponent(p.confirmDialog.get()))
        << "pages lie under the dialogs";
}

TEST_F(SettingsPanel, OtherProductsAndUnlistedDevicesGetNoModelPages)
{
    const auto calling = plugConsole(ProductIds::mixaraStudioC, 0x0160, "MX-1");
    const auto streaming = plugConsole(ProductIds::tidel, 0x0100, "MX-2");
    auto& p = build(calling);
    ASSERT_TRUE(p.callingSupported);
    // The first UID has a known product kind but an id that is in no HID entry. The order matters
    // for the last check in the loop: the first two devices leave callingSupported at true, and
    // the streaming console comes last because it clears it.
    for (const UID device : { UID(deviceKindForProductId(ProductIds::mixaraStudio), 12345), noDeviceUid, streaming })
    {
        currentDevice.set(device);
        EXPECT_EQ(p.headphonesPage, nullptr);
        EXPECT_EQ(p.networkPage, nullptr);
        for (auto page : { ConfigPages::headphones, ConfigPages::network })
        {
            configButton.set(page);
            EXPECT_TRUE(visiblePages().empty());
        }
        // Without an HID entry the earlier value stays; the streaming
        // console's entry (1.0.0) clears it.
        EXPECT_EQ(p.callingSupported, !(device == streaming));
    }
}

// Deleting the headphone page with its dialog open would leave the controls
// withdrawn from accessibility for good.
TEST_F(SettingsPanel, AModelChangeHidesTheHeadphoneDialogFirstAndTheSameModelKeepsThePage)
{
    const auto first = plugConsole(ProductIds::mixaraStudio, 0x0160, "MX-1");
    const auto second = plugConsole(ProductIds::mixaraStudioB, 0x0160, "MX-2");
    const auto compact = plugConsole(ProductIds::mixaraCompact, 0x0160, "MX-3");
    auto& p = build(first);
    auto* page = p.headphonesPage.get();
    // Opening the dialog directly withdraws the controls from accessibility, the state that the
    // model change has to undo.
    page->warningDialog->shown(true);
    ASSERT_FALSE(accessible.get());

    currentDevice.set(second);
    // Studio and Studio B count as one model, so the very same page object stays, with its dialog
    // still open.
    EXPECT_EQ(p.headphonesPage.get(), page) << "same model: not rebuilt";
    EXPECT_TRUE(page->warningDialog->isVisible());
    EXPECT_FALSE(accessible.get());

    currentDevice.set(compact);
    // The old pointer is not compared here: its page is gone, and a new page could be given the
    // same address.
    EXPECT_NE(p.headphonesPage, nullptr);
    EXPECT_TRUE(accessible.get()) << "the old page's dialog was hidden before it went";
}

TEST_F(SettingsPanel, RoutingIsActiveOnlyOnAShownPanel)
{
    auto& p = build();
    configButton.set(ConfigPages::routing);
    EXPECT_TRUE(p.routingPage->isVisible());
    // Being selected is not enough: pageActive is true while Routing is the selected page and the
    // panel is shown, and false as soon as either ends.
    EXPECT_FALSE(p.routingPage->pageActive.get());
    p.panelShown.set(true);
    EXPECT_TRUE(p.routingPage->pageActive.get());
    configButton.set(ConfigPages::monitor);
    EXPECT_FALSE(p.routingPage->pageActive.get());
}

TEST_F(SettingsPanel, LeavingHeadphonesOrHidingThePanelClosesTheColourStrip)
{
    auto& p = build(plugConsole(ProductIds::mixaraStudio));
    int closes = 0;
    // The slot refers to the local counter. The connection is declared after it, so it is cut
    // before the counter goes, and both go before TearDown destroys the page.
    sigslot::scoped_connection c = p.headphonesPage->closeColourPopup.connect([&closes] { ++closes; });
    p.panelShown.set(true);
    EXPECT_EQ(closes, 0) << "Headphones shown";
    p.panelShown.set(false);
    EXPECT_EQ(closes, 1) << "hidden";
    // Showing the panel again adds no close, so the count goes from 1 to 2 through leaving the
    // page alone.
    p.panelShown.set(true);
    configButton.set(ConfigPages::monitor);
    EXPECT_EQ(closes, 2) << "left";
}

TEST_F(SettingsPanel, TheConfirmationDialogAsksThenRunsTheActionOnApply)
{
    auto& p = build();
    auto& content = p.confirmDialog->getContent();
    EXPECT_EQ(content.getSubText(), "Apply this setting now?");
    EXPECT_EQ(content.button1->label.getText(), "Apply");
    EXPECT_EQ(content.button2->label.getText(), "Cancel");
    EXPECT_EQ(content.button1->colour.getARGB(), 0xFFC69B02u);
    EXPECT_EQ(content.numButtons, 2);
    ASSERT_NE(content.icon, nullptr);

    int runs = 0;
    p.warningText(juce::String("Changing the USB mode restarts the console."));
    // The text is given first and the request then opens the dialog with it. The action is held
    // until a button is clicked.
    p.confirmRequest([&runs] { ++runs; });
    EXPECT_EQ(content.text, "Changing the USB mode restarts the console.");
    EXPECT_TRUE(p.confirmDialog->isVisible());
    EXPECT_FALSE(accessible.get());
    // While the dialog is open, the controls behind it are withdrawn from accessibility one by
    // one, besides the shared property.
    for (auto* c : std::initializer_list<juce::Component*> { p.outputTab.get(), p.displayTab.get(), p.systemTab.get(),
                                                             p.pageList.get() })
        EXPECT_FALSE(c->isAccessible());

    content.button2->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(runs, 0) << "Cancel only hides";
    EXPECT_FALSE(p.confirmDialog->isVisible());
    EXPECT_TRUE(accessible.get());
    EXPECT_TRUE(p.pageList->isAccessible());

    p.confirmRequest([&runs] { ++runs; });
    content.button1->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    // 1 and not 2: the action of the cancelled request was dropped and does not run along with the
    // new one.
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(p.confirmDialog->isVisible());
    EXPECT_TRUE(accessible.get());
}

TEST_F(SettingsPanel, OpenProcessorShowsTheMasterProcessorDialogOverThePanel)
{
    auto& p = build();
    p.openProcessor(MasterProcType::OutputDelay);
    EXPECT_TRUE(p.masterProcessorDialog->isVisible());
    EXPECT_EQ(p.masterProcessorDialog->getBounds(), p.getLocalBounds());
    EXPECT_EQ(p.masterProcessorDialog->selected.get(), MasterProcType::OutputDelay);
    EXPECT_FALSE(accessible.get());
    EXPECT_FALSE(p.systemTab->isAccessible());
    // Closing it directly, without a button, must give accessibility back as well.
    p.masterProcessorDialog->shown(false);
    EXPECT_TRUE(accessible.get());
}

// The panel and its pages are rebuilt and torn down with dialogs open; no
// slot of a gone panel or page runs (the sanitizer run shows it).
TEST_F(SettingsPanel, SurvivesSwitchingWithADialogOpenAndLeavesNoSlotBehind)
{
    const auto studio = plugConsole(ProductIds::mixaraStudio, 0x0160, "MX-1");
    const auto compact = plugConsole(ProductIds::mixaraCompact, 0x0159, "MX-2");
    auto& p = build(studio);
    for (int i = 0; i < 200; ++i)
    {
        p.confirmRequest([] {});
        // Rounds with a multiple of 3 leave no device and so no headphone page, which the next
        // round finds as null.
        if (p.headphonesPage != nullptr)
            p.headphonesPage->warningDialog->shown(true);
        configTab.set(ConfigTabType(i % 3));
        // Gives none, compact, studio, none, studio, compact and so on, so pages are removed,
        // created and swapped between models while their dialogs are open.
        currentDevice.set(i % 3 == 0 ? noDeviceUid : i % 2 ? compact : studio);
        configButton.set(ConfigButtonType(i % 18));
    }
    panel.reset();
    // The last round opened the confirmation dialog, so destroying the panel has to give
    // accessibility back by itself.
    EXPECT_TRUE(accessible.get());
    // Each set call would run a slot that a destroyed panel or page had left connected. The final
    // check also catches one that moves the selection away from MIDI.
    configTab.set(ConfigTabs::system);
    configButton.set(ConfigPages::midi);
    currentDevice.set(studio);
    accessible.set(false);
    EXPECT_EQ(configButton.get(), ConfigPages::midi);
}

// The network page on the NETWORK node: the grid, the DNS rows, the
// cellular row and console texts shown as plain single lines.
class NetworkPage : public SettingsPanel
{
protected:
    // Builds the page by itself, outside the panel, on the fixture's network record. Values set
    // before this call have to be read at construction, and values set after it have to arrive as
    // changes.
    NetworkInfo& page(int width = 600)
    {
        networkPage = std::make_unique<NetworkInfoMXS>(records->network);
        networkPage->setBounds(0, 0, width, 500);
        return *networkPage;
    }
    // The page goes before the records it listens to.
    void TearDown() override
    {
        networkPage.reset();
        SettingsPanel::TearDown();
    }
    void set(const juce::Identifier& p, const juce::var& v)
    {
        client.tree.getChildWithName(NETWORK).setProperty(p, v, nullptr);
        // The page follows the record through posted messages, so the labels are read only after
        // the pump.
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the tree's change posted";
    }
    std::unique_ptr<NetworkInfo> networkPage;
};

TEST_F(NetworkPage, PlacesHeadingsGridCaptionsAndFootAroundTheCentre)
{
    auto& p = page(600);
    const int cx = 300;
    using R = juce::Rectangle<int>;
    EXPECT_EQ(p.ipAddressHeading.getBounds(), R(cx - 256, 53, 171, 32));
    EXPECT_EQ(p.subnetMaskHeading.getBounds(), R(cx - 85, 53, 171, 32));
    EXPECT_EQ(p.gatewayHeading.getBounds(), R(cx + 86, 53, 171, 32));
    const std::array<int, 3> xs { cx - 256, cx - 85, cx + 86 };
    // Cells are numbered row by row: k = 4 is column 1 of row 1, at x = 215 and y = 149.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(p.gridValues[size_t(k)].getBounds(), R(xs[size_t(k % 3)], 101 + 48 * (k / 3), 171, 32)) << k;
    // At this width the area begins at x = -73, left of the page's edge. It is as large as a cell
    // of the same row and moves with the centre like the cells do.
    EXPECT_EQ(p.iconAreas[1], R(cx - 256 - 117, 149, 171, 32));
    struct Row
    {
        juce::Label* caption;
        juce::Label* value;
    };
    // Checks the two DNS rows and the DHCP row below a given top, 32 px apart, so that the same
    // check serves with and without the cellular row.
    auto expectRows = [&](int t) {
        int k = 0;
        for (const auto& r :
             { Row { &p.primaryDnsCaption, &p.primaryDnsValue }, Row { &p.secondaryDnsCaption, &p.secondaryDnsValue },
               Row { &p.dhcpCaption, &p.dhcpValue } })
        {
            EXPECT_EQ(r.caption->getBounds(), R(cx - 256, t + 32 * k, 234, 32));
            EXPECT_EQ(r.value->getBounds(), R(cx + 23, t + 32 * k, 234, 32));
            ++k;
        }
    };
    expectRows(213);
    EXPECT_EQ(p.footLabel.getBounds(), R(cx - 222, 351, 445, 31));
    // Cells 6 to 8 are the cellular row, hidden until a modem is reported.
    EXPECT_FALSE(p.gridValues[6].isVisible());

    set(cellUSBFound, true);
    EXPECT_TRUE(p.isCellularPresent());
    for (int k = 6; k < 9; ++k)
    {
        EXPECT_TRUE(p.gridValues[size_t(k)].isVisible());
        EXPECT_EQ(p.gridValues[size_t(k)].getBounds(), R(xs[size_t(k % 3)], 197, 171, 32));
    }
    // The cellular row takes its place at y = 101 + 2 * 48 = 197 and pushes what is below it down
    // by 64 px: the DNS rows to 277 and the foot to 415.
    expectRows(213 + 64);
    EXPECT_EQ(p.footLabel.getY(), 351 + 64);
    p.footLabel.setText("Network can be configured from your Mixara Studio", juce::dontSendNotification);
    const auto withCell = drawing::snapshot(p);
    {
        // White on a transparent page: kept over the panel's black to be looked at.
        juce::Image shot(juce::Image::RGB, withCell.getWidth(), withCell.getHeight(), true);
        juce::Graphics g(shot);
        g.fillAll(juce::Colours::black);
        g.drawImageAt(withCell, 0, 0);
        testing_support::keepScreenshot(shot, "settings-network-page");
    }
    set(cellUSBFound, false);
    expectRows(213);
    EXPECT_EQ(p.footLabel.getY(), 351);
    EXPECT_FALSE(p.gridValues[8].isVisible());
    // The cellular icon's area is drawn only with the modem.
    const auto without = drawing::snapshot(p);
    // Counts the clearly drawn pixels where the cellular icon goes: the icon area's x range, -73
    // to 97, in the row at 197. For x below 0, JUCE returns a transparent pixel, which does not
    // count.
    auto lit = [&](const juce::Image& image) {
        int n = 0;
        for (int y = 197; y < 229; ++y)
            for (int x = cx - 373; x < cx - 202; ++x)
                n += image.getPixelAt(x, y).getAlpha() > 0x80 ? 1 : 0;
        return n;
    };
    EXPECT_GT(lit(withCell), 20);
    EXPECT_EQ(lit(without), 0);
}

TEST_F(NetworkPage, ShowsValuesDashesAndDhcp)
{
    set(ipAddress, "192.168.1.20");
    set(subnetMask, "");
    set(primaryDns, "");
    set(secondaryDns, "8.8.4.4");
    set(wifiDHCP, true);
    set(btConnectedAddress, "AA:BB:CC:DD:EE:FF");
    // Built after the values are set, so what follows checks the reading at construction. The two
    // changes further down check the updates.
    auto& p = page();
    EXPECT_EQ(p.gridValues[0].getText(), "192.168.1.20");
    EXPECT_EQ(p.gridValues[1].getText(), " - ");
    // The Wi-Fi gateway was not set at all and shows the same dash as the empty subnet mask. An
    // empty DNS value stays empty instead.
    EXPECT_EQ(p.gridValues[5].getText(), " - ");
    EXPECT_EQ(p.primaryDnsValue.getText(), "");
    EXPECT_EQ(p.primaryDnsCaption.getDescription(), "");
    EXPECT_EQ(p.secondaryDnsValue.getText(), "8.8.4.4");
    // The caption's description repeats the value, so a screen reader on the caption tells both.
    EXPECT_EQ(p.secondaryDnsCaption.getDescription(), "8.8.4.4");
    EXPECT_EQ(p.dhcpValue.getText(), "ON");
    EXPECT_EQ(p.dhcpCaption.getDescription(), "ON");
    set(wifiDHCP, false);
    EXPECT_EQ(p.dhcpValue.getText(), "OFF");
    set(wifiGateway, "10.0.0.1");
    EXPECT_EQ(p.gridValues[5].getText(), "10.0.0.1");
    for (auto* c : p.getChildren())
    {
        // Looks through the page's direct child labels, not just the known cells, for the start of
        // the address set above.
        if (auto* l = dynamic_cast<juce::Label*>(c))
        {
            EXPECT_FALSE(l->getText().contains("AA:BB")) << "the Bluetooth address is never shown";
        }
    }
}

TEST_F(NetworkPage, ConsoleTextsArePlainSingleLinesAndTheRecordStays)
{
    auto& p = page();
    struct Case
    {
        juce::String text;
        juce::String shown;
    };
    const juce::String longText = juce::String::repeatedString("1", 300);
    // An empty second text means that no fixed result is expected and the label is compared with
    // shownDeviceText alone. Markup and the 300 digits must come through unchanged: nothing is
    // interpreted or cut.
    for (const auto& c : { Case { juce::String("10.0.0.1\n\x1b[2J") + juce::juce_wchar(0x85), juce::String() },
                           Case { juce::String::charToString(0x202E) + "1.0.0.10", juce::String() },
                           Case { "<b>x</b>", "<b>x</b>" }, Case { longText, longText } })
    {
        set(ipAddress, c.text);
        set(primaryDns, c.text);
        EXPECT_EQ(p.gridValues[0].getText(), shownDeviceText(c.text));
        EXPECT_EQ(p.primaryDnsCaption.getDescription(), shownDeviceText(c.text));
        // Whatever shownDeviceText returns, the label must hold no control characters, which also
        // rules out line breaks, and no U+202E, which would reverse the order of the digits on
        // screen.
        for (auto ch : p.gridValues[0].getText())
            EXPECT_FALSE(ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || ch == 0x202E);
        if (c.shown.isNotEmpty())
        {
            EXPECT_EQ(p.gridValues[0].getText(), c.shown);
        }
        // The text is cleaned for display only, so the tree still holds what the console sent.
        EXPECT_EQ(client.tree.getChildWithName(NETWORK).getProperty(ipAddress).toString(), c.text)
            << "the record unchanged";
    }
}

} // namespace
