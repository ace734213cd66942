// The console device page on the program's session over the virtual HID
// backend with fake consoles: the pages built per model and firmware, the
// sub-page the UI mode shows, exits, the veils the console's recording and
// show moves raise, and the home tiles, drawn and clicked through the peer
// of a window on the virtual display.
#include "assembly/OrvaneEngine.h"
#include "audio/playback/FilePlayer.h"
#include "engine/KnownUsbDevices.h"
#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "session/PadAssigner.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/ProgramSessionFixture.h"
#include "tests/support/BackendPump.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"
#include "tests/ui/console/device/DevicePageInputs.h"
#include "tools/FakeConsole.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/device/AudioSetupPanel.h"
#include "ui/console/device/ChanSource.h"
#include "ui/console/device/ChanStrip.h"
#include "ui/console/device/ChanStripDropTarget.h"
#include "ui/console/device/ChannelColorPopup.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/LinkButton.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/SourceDragContainer.h"
#include "ui/console/device/TidelPages.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/kit/buttons/ShowSelectButton.h"
#include "ui/console/kit/looks/ColorsSliderLookAndFeel.h"
#include "ui/console/kit/windows/LockoutOverlays.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/pads/PadTypeTab.h"
#include "ui/console/pads/PadsFXPage.h"
#include "ui/console/settings/DeviceConfigPanel.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace SyncIds;
using UID = BaseSessionInfo::UID;
using Mode = MXSUIMode;
using Model = MXSSettings::Model;
namespace P = ProductIds;

// Builds the device page over fake consoles and checks both directions: what the page shows when a
// console's tree or a UI input changes, and what reaches the console when the page acts. The
// fixtures stack up: DevicePage plugs consoles and builds the page, InputSetupPieces adds channel
// and source records for single tiles, Strips adds channel strips, and SetupPanel opens the whole
// input setup. Changes travel asynchronously, so a test edits the fake's tree and pumps the
// backend until the client shows the value before it checks.
juce::ValueTree quietConsoleTree()
{
    // Overrides the states that would raise a veil or disable the home tiles, so a page starts
    // unveiled. The show import is set to -1 and not 0, because 0 already counts as an import in
    // progress and raises the second veil.
    auto tree = hidsim::FakeConsole::makeConsoleTree();
    tree.getChildWithName(RECORDER).setProperty(recordState, 0, nullptr);
    tree.getChildWithName(PADRECORDER).setProperty(padRecordState, 0, nullptr);
    tree.getChildWithName(SHOWCONTROL)
        .setProperty(showControlImport, -1, nullptr)
        .setProperty(showControlLockoutOrvane, false, nullptr);
    tree.getChildWithName(SYSTEM)
        .setProperty(disableAllPhysicalButtons, false, nullptr)
        .setProperty(transferModeType, 0, nullptr);
    return tree;
}

using device_page_test::PageInputs;

class DevicePage : public session_test::ProgramSessionFixture
{
protected:
    // The firmware table is filled before the base set-up runs, and the inputs are made after it
    // because they need the session it provides.
    void SetUp() override
    {
        // The required versions are 1.0.0 throughout, which plugConsole's default release 0x0100
        // meets. A release holds the version in its hex digits, so 0x0160 is 1.6.0.
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        ProgramSessionFixture::SetUp();
        inputs = std::make_unique<PageInputs>(*program);
    }

    void TearDown() override
    {
        // Strictly from the user to the used: the page refers to the inputs, and the inputs refer
        // to the session that the base fixture takes down.
        page.reset();
        inputs.reset();
        ProgramSessionFixture::TearDown();
    }

    // A console of that product and release plugged and listed.
    UID plugConsole(std::uint16_t productId, std::uint16_t release = 0x0100, const std::string& serial = "MX-1")
    {
        // The id is derived from the product and the serial, so two consoles of the same product
        // in one test need different serials. The fake and its unit handle are kept in the fixture
        // for the rest of the test, which means consoles plugged earlier stay listed.
        auto desc = hidsim::FakeConsole::consoleDescription(serial);
        desc.productId = productId;
        desc.releaseNumber = release;
        consoles.push_back(std::make_shared<hidsim::FakeConsole>(quietConsoleTree()));
        units.push_back(plug(desc, consoles.back()));
        tick();
        tick();
        return UID(deviceKindForProductId(productId), idOf(productId, serial));
    }

    // Sets the current device first, so the page builds its sub-pages for that console straight
    // away. When a page already exists, the new one is made before the assignment destroys the old
    // one; a test that builds repeatedly resets the page first to avoid two pages on the same
    // inputs.
    MXSSettings& build(UID current)
    {
        inputs->currentDevice.set(current);
        page = inputs->makePage();
        page->setBounds(0, 0, 1000, 600);
        return *page;
    }

    // Pumps the backend until the condition holds and reports whether it did, so callers wrap it
    // in ASSERT_TRUE where later lines depend on the change.
    bool until(const std::function<bool()>& c) { return testing_support::pumpFlushingUntil(backend, c); }

    // The first console's tree, edited as the console would.
    juce::ValueTree consoleNode(const juce::Identifier& type)
    {
        // The front is the console plugged first, so a test with several consoles plugs the one it
        // means to edit before the others.
        return consoles.front()->tree().getChildWithName(type);
    }

    // Declared above the page, so that destruction in reverse order also removes the page before
    // the inputs it refers to.
    std::unique_ptr<PageInputs> inputs;
    std::vector<std::shared_ptr<hidsim::FakeConsole>> consoles;
    std::vector<hidsim::UnitHandle> units;
    std::unique_ptr<MXSSettings> page;
};

template <typename T>
bool is(const juce::Component* c)
{
    return c != nullptr && typeid(*c) == typeid(T);
}

// What the factory builds for each model and firmware.
struct FactoryCase
{
    std::uint16_t productId;
    std::uint16_t release;
    // References are enough here, since the type_info objects named by typeid live until the
    // program ends.
    const std::type_info& home;
    const std::type_info& editor;
    const std::type_info& bank;
    int columns;
    bool presenter;
    // Compared with the bank view's padCount, padsPerBank and bankCount. The first is not the
    // product of the other two for each model: the flagship has 64 pads as 8 times 8, while the
    // streaming console reports 64, 4 and 15.
    int bankPads, bankColumns, banks;
    // The first is how many of the effect page's input buttons are visible, the second how many it
    // holds.
    int effectButtonsShown, effectButtons;
    // Zero means the mixer page has no back channel at all, and it sends the test into the branch
    // for the presentation selector instead.
    int backChannels;
    bool tidelAudio;
    const char* continueText;
    const char* message;
};

// The texts are compared exactly, including the space that follows the line break in the messages.
const char* const studioContinue = "Continue: Your Mixara Studio will be placed into Transfer Mode.";
const char* const studioMessage = "Your Mixara Studio will be\n placed into Transfer Mode";
const char* const compactContinue = "Continue: Your Mixara Compact will be placed into Transfer Mode.";
const char* const compactMessage = "Your Mixara Compact will be\n placed into Transfer Mode";
const char* const tidelContinue = "Continue: Your Tidel will be placed into Transfer Mode.";
const char* const tidelMessage = "Your Tidel will be\n placed into Transfer Mode";

// One expected row for the flagship's product ids, which differ in nothing but the id: 8 columns,
// 64 pads in 8 banks of 8, and four each of effect buttons and back channels. The home panel type
// is the same one the compact console uses.
#define STUDIO(id) \
    FactoryCase \
    { \
        id, 0x0100, typeid(MXSHomePanelMXSCompact), typeid(CustomizePadsPageMXS), typeid(PadBankPanelMXS), 8, false, \
            64, 8, 8, 4, 4, 4, false, studioContinue, studioMessage \
    }
// The compact row differs from the flagship's in its pad editor and bank view types, in 6 columns
// with 48 pads (8 banks of 6), and in two each of effect buttons and back channels.
#define COMPACT(id) \
    FactoryCase \
    { \
        id, 0x0100, typeid(MXSHomePanelMXSCompact), typeid(CustomizePadsPageCompact), typeid(PadBankPanelCompact), 6, \
            false, 48, 6, 8, 2, 2, 2, false, compactContinue, compactMessage \
    }

// Product 56 appears twice to fix the firmware boundary: release 0x0114 gets the legacy pad pages
// with 8 pads in one bank, and 0x0115 the current ones with 64 pads and 15 banks. Product 85 gets
// the current pages at 0x0200.
const FactoryCase factoryCases[] = {
    STUDIO(48),
    STUDIO(55),
    STUDIO(114),
    STUDIO(120),
    COMPACT(79),
    COMPACT(80),
    COMPACT(115),
    COMPACT(121),
    { 56, 0x0114, typeid(MXSHomePanelTidel), typeid(CustomizePadsPageTidel_Legacy), typeid(PadBankPanelTidel_Legacy), 4,
      true, 8, 4, 1, 0, 0, 0, true, tidelContinue, tidelMessage },
    { 56, 0x0115, typeid(MXSHomePanelTidel), typeid(CustomizePadsPageTidel), typeid(PadBankPanelTidel), 4, true, 64, 4,
      15, 0, 0, 0, true, tidelContinue, tidelMessage },
    { 85, 0x0200, typeid(MXSHomePanelTidel), typeid(CustomizePadsPageTidel), typeid(PadBankPanelTidel), 4, true, 64, 4,
      15, 0, 0, 0, true, tidelContinue, tidelMessage },
};

// A parameterised test gets a fresh fixture for each row, so the console plugged for one model is
// not listed when the next one is built.
class PageFactory : public DevicePage, public ::testing::WithParamInterface<FactoryCase>
{
};

} // namespace

// Walks the built page from the outside in: home page, input setup or streaming audio page, pad
// editor, then the editor's bank view, effect page and mixer page. ASSERT guards the pointers that
// the following lines dereference; the rest uses EXPECT so that one wrong value does not hide the
// others.
TEST_P(PageFactory, BuildsTheModelsPages)
{
    const auto& c = GetParam();
    auto& p = build(plugConsole(c.productId, c.release));
    EXPECT_EQ(p.productId.get(), c.productId);
    ASSERT_NE(p.homePage, nullptr);
    // typeid on a reference to a polymorphic object gives its dynamic type, so a page of a merely
    // related class fails the comparison.
    const auto& home = *p.homePage;
    EXPECT_EQ(typeid(home), c.home);
    EXPECT_EQ(p.inputSetupPage != nullptr, !c.tidelAudio);
    // On the streaming console the slot is empty, the cast of a null pointer gives null, and the
    // block is skipped.
    if (auto* setup = dynamic_cast<AudioSetupPanel*>(p.inputSetupPage.get()))
    {
        EXPECT_EQ(setup->strips.size(), 9u);
        // The linked pairs are kept apart in linkedSourceItems, which leaves the source types 0 to
        // 3 and 7 to 18: 4 + 12 = 16.
        EXPECT_EQ(setup->sourceItems.size(), 16u);
        int shownStrips = 0;
        for (auto& strip : setup->strips)
            shownStrips += strip->isVisible() ? 1 : 0;
        // Both mixers build nine strips. The compact one hides two of them, so 9 - 2 = 7 stay
        // visible.
        EXPECT_EQ(shownStrips, c.columns == 8 ? 9 : 7);
        EXPECT_EQ(typeid(*setup), c.columns == 8 ? typeid(AudioSetupPanelMXS) : typeid(AudioSetupPanelCompact));
    }
    EXPECT_EQ(p.tidelAudioPage != nullptr, c.tidelAudio);
    ASSERT_NE(p.padEditorPage, nullptr);
    auto& editor = *p.padEditorPage;
    EXPECT_EQ(typeid(editor), c.editor);
    EXPECT_EQ(editor.padColumns, c.columns);
    EXPECT_EQ(editor.presenter, c.presenter);
    ASSERT_NE(editor.bankView, nullptr);
    const auto& bank = *editor.bankView;
    EXPECT_EQ(typeid(bank), c.bank);
    EXPECT_EQ(editor.bankView->padCount, c.bankPads);
    EXPECT_EQ(editor.bankView->padsPerBank, c.bankColumns);
    EXPECT_EQ(editor.bankView->bankCount, c.banks);
    EXPECT_EQ(editor.bankView->getParentComponent(), &editor);
    EXPECT_EQ(editor.modeOverlay.continueButton.getDescription(), c.continueText);
    EXPECT_EQ(editor.modeOverlay.message, c.message);

    ASSERT_NE(editor.fxPage, nullptr);
    EXPECT_EQ(int(editor.fxPage->inputButtons.size()), c.effectButtons);
    int shownButtons = 0;
    for (auto& b : editor.fxPage->inputButtons)
        shownButtons += b->isVisible() ? 1 : 0;
    EXPECT_EQ(shownButtons, c.effectButtonsShown);
    ASSERT_NE(editor.mixerPage, nullptr);
    if (c.backChannels > 0)
    {
        ASSERT_NE(editor.mixerPage->backChannel, nullptr);
        auto& buttons = editor.mixerPage->backChannel->buttons;
        ASSERT_EQ(int(buttons.size()), c.backChannels);
        // The index must match the position, and the first back channel starts as the active one.
        for (int i = 0; i < c.backChannels; ++i)
        {
            EXPECT_EQ(buttons[size_t(i)]->index, i);
            EXPECT_EQ(buttons[size_t(i)]->active, i == 0);
        }
    }
    else
    {
        EXPECT_EQ(editor.mixerPage->backChannel, nullptr);
        ASSERT_NE(editor.bankView->presentationSelector, nullptr);
        // A bank of 8 pads marks the legacy row of product 56, the one row in the table with that
        // count.
        EXPECT_EQ(editor.bankView->presentationSelector->getParentComponent() == editor.bankView.get(), c.bankPads == 8)
            << "only the legacy bank view holds the selector as a child";
        // The build applies the presenter mode exactly once.
        EXPECT_EQ(editor.presenterModeCalls, 1);
        auto* home = dynamic_cast<MXSHomePanelTidel*>(p.homePage.get());
        ASSERT_NE(home->quickSetup, nullptr);
        EXPECT_TRUE(home->quickSetup->isVisible());
    }
    // Tile 5 exists in all rows, since the smallest bank view has 8 pads. The click has to arrive
    // in the editor that owns the bank view.
    editor.bankView->tileClicked(5);
    EXPECT_EQ(editor.lastPadSelected, 5);
    // The casts give the list one element type; the two slots hold pointers to different page
    // classes.
    for (juce::Component* slot : { (juce::Component*) p.homePage.get(), (juce::Component*) p.padEditorPage.get() })
        EXPECT_EQ(slot->getParentComponent(), &p);
}

INSTANTIATE_TEST_SUITE_P(Models, PageFactory, ::testing::ValuesIn(factoryCases));

// The pad editor's tabs by model and firmware at 900 wide: the flagship
// console has the quick-dial tab from 1.6.0, the compact console always,
// the streaming console never. Built outside transfer mode: veiled, no pad,
// the voice-effect editor closed.
TEST_F(DevicePage, PadEditorTabsFollowModelAndFirmware)
{
    struct Case
    {
        std::uint16_t productId, release;
        std::vector<int> widths;
    };
    // The widths add up to 616 in both layouts. Four tabs take 154 each; five tabs take 616 / 5 =
    // 123, and the last one gets the remaining pixel, so 4 * 123 + 124 = 616. Releases 0x0159 and
    // 0x0160 lie on either side of the flagship's limit.
    const Case cases[] = {
        { 48, 0x0159, { 154, 154, 154, 154 } },      { 48, 0x0160, { 123, 123, 123, 123, 124 } },
        { 79, 0x0100, { 123, 123, 123, 123, 124 } }, { 56, 0x0114, { 154, 154, 154, 154 } },
        { 56, 0x0115, { 154, 154, 154, 154 } },      { 85, 0x0200, { 154, 154, 154, 154 } },
    };
    int serial = 0;
    for (const auto& c : cases)
    {
        // Puts both numbers into one trace value: product 48 at release 0x0160, which is 352 in
        // decimal, reads as 4800352.
        SCOPED_TRACE(c.productId * 100000 + c.release);
        // Values other than the expected ones, set before the build, so that the checks at the end
        // of the loop prove the new editor reset them.
        inputs->editedPad.set(3);
        inputs->editedEffect.set(EffectType(2));
        // The old page goes before the current device changes, so it does not rebuild itself for
        // the next console first.
        page.reset();
        // The consoles of earlier rows stay plugged, so a new serial for each row keeps their ids
        // apart.
        auto& p = build(plugConsole(c.productId, c.release, "PT-" + std::to_string(++serial)));
        ASSERT_NE(p.padEditorPage, nullptr);
        auto& editor = *p.padEditorPage;
        editor.setBounds(0, 0, 900, 600);
        // The flag belongs to the flagship's firmware check. It stays false on the compact console
        // even though five tabs show there, so the tab count alone does not tell its value.
        EXPECT_EQ(editor.quickDialSupported, c.widths.size() == 5 && c.productId == 48);
        std::vector<int> shown;
        for (auto& tab : editor.typeTabs)
            if (tab->isVisible())
                shown.push_back(tab->getWidth());
        EXPECT_EQ(shown, c.widths);
        EXPECT_TRUE(editor.modeOverlay.isVisible());
        EXPECT_EQ(inputs->editedPad.get(), -1);
        EXPECT_EQ(inputs->editedEffect.get(), noEffectEdited);
    }
}

TEST_F(DevicePage, AnotherHidDeviceGetsNoPagesAndHidesBothPanels)
{
    units.push_back(plug(session_test::unitDesc(P::karstMini, "KM-1")));
    tick();
    // Chosen before the build, because a page that honoured this mode would show one of the two
    // panels that must stay hidden.
    inputs->uiMode.set(Mode::DeviceConfig);
    auto& p = build(UID(deviceKindForProductId(P::karstMini), idOf(P::karstMini, "KM-1")));
    // The product id is taken over even for a device that gets no pages.
    EXPECT_EQ(p.productId.get(), P::karstMini);
    EXPECT_EQ(p.homePage, nullptr);
    EXPECT_EQ(p.padEditorPage, nullptr);
    EXPECT_EQ(p.tidelAudioPage, nullptr);
    EXPECT_FALSE(p.configPanel->isVisible());
    EXPECT_FALSE(p.tidelSettings->isVisible());
}

TEST_F(DevicePage, WithoutHidInfoThePagesGoAndModesAreIgnoredUntilALaterSuccess)
{
    const auto uid = plugConsole(P::mixaraStudio);
    auto& p = build(uid);
    ASSERT_NE(p.homePage, nullptr);
    // No device with this id was plugged, so the session has no HID information for it. The page
    // drops its sub-pages but keeps the last known product id.
    inputs->currentDevice.set(UID(1, 4711));
    EXPECT_EQ(p.homePage, nullptr);
    EXPECT_EQ(p.padEditorPage, nullptr);
    EXPECT_EQ(p.productId.get(), P::mixaraStudio);
    inputs->uiMode.set(Mode::DeviceConfig);
    EXPECT_FALSE(p.configPanel->isVisible()) << "the mode no longer reaches the page";
    // The mode was changed while no console was found. Showing the config panel now proves that a
    // successful rebuild applies the present mode without waiting for another mode change.
    inputs->currentDevice.set(uid);
    EXPECT_TRUE(p.configPanel->isVisible());
}

TEST_F(DevicePage, TheSameConsoleAgainGetsNewPagesAndStreamingSwapsTheAudioSlots)
{
    const auto studio = plugConsole(P::mixaraStudio, 0x0100, "MX-1");
    const auto tidel = plugConsole(P::tidel, 0x0115, "TD-1");
    inputs->uiMode.set(Mode::Pads);
    auto& p = build(studio);
    // Watched, not compared by address: a new page can take the freed one's.
    juce::Component::SafePointer<juce::Component> firstEditor(p.padEditorPage.get());
    ASSERT_NE(firstEditor, nullptr);
    // The value is the one already set, so it has to be sent with setAlways to reach the page
    // again. The page answers with a full rebuild and then shows the editor anew, as the mode is
    // still Pads.
    inputs->currentDevice.setAlways(studio);
    ASSERT_NE(p.padEditorPage, nullptr);
    EXPECT_EQ(firstEditor, nullptr) << "the first editor is gone";
    EXPECT_TRUE(p.padEditorPage->isVisible());
    EXPECT_EQ(p.tidelAudioPage, nullptr);
    EXPECT_NE(p.inputSetupPage, nullptr);
    // The streaming console and the mixers use different audio slots. A switch has to empty the
    // one as it fills the other, and the way back is checked too.
    inputs->currentDevice.set(tidel);
    EXPECT_NE(p.tidelAudioPage, nullptr);
    EXPECT_EQ(p.inputSetupPage, nullptr);
    inputs->currentDevice.set(studio);
    EXPECT_EQ(p.tidelAudioPage, nullptr);
    EXPECT_NE(p.inputSetupPage, nullptr);
}

TEST_F(DevicePage, ConsoleFlagOnTheCurrentConsoleOnly)
{
    const auto a = plugConsole(P::mixaraStudio, 0x0100, "MX-1");
    const auto b = plugConsole(P::mixaraCompact, 0x0100, "MC-1");
    // Looks the device up again at each call, so the checks read the session's present state.
    auto flag = [&](UID u) { return session->FindDevice(u)->info.console.consoleFlag.get(); };
    build(a);
    EXPECT_TRUE(flag(a));
    EXPECT_FALSE(flag(b));
    // Moving on must take the flag off the former console as well as set it on the new one, which
    // is why both are read after the switch.
    inputs->currentDevice.set(b);
    EXPECT_FALSE(flag(a));
    EXPECT_TRUE(flag(b));
}

namespace {

struct ModeCase
{
    Model model;
    // The number is cast to the UI mode enum, which also lets a row name a mode that shows none of
    // the listed pages.
    int mode;
    // Expected visibility, with at most one true per row. The mixers' input setup has no column
    // here, so mode 1 on the flagship reads false throughout, while on the streaming console it
    // shows the streaming audio page.
    bool home, pads, config, tidelSettings, tidelAudio;
};

std::uint16_t productOf(Model m)
{
    switch (m)
    {
        case Model::flagship: return P::mixaraStudio;
        case Model::compact: return P::mixaraCompact;
        case Model::streaming: return P::tidel;
        // Model::none is represented by a plugged HID device that is no console.
        default: return P::karstMini;
    }
}

// Mode by model: what shows.
const ModeCase modeCases[] = {
    { Model::flagship, 0, true, false, false, false, false },
    { Model::flagship, 1, false, false, false, false, false },
    { Model::flagship, 2, false, false, false, false, false },
    { Model::flagship, 3, false, true, false, false, false },
    { Model::flagship, 4, false, false, true, false, false },
    { Model::flagship, 5, false, false, false, false, false },
    { Model::compact, 0, true, false, false, false, false },
    { Model::compact, 3, false, true, false, false, false },
    { Model::compact, 4, false, false, true, false, false },
    { Model::streaming, 0, true, false, false, false, false },
    { Model::streaming, 1, false, false, false, false, true },
    { Model::streaming, 2, false, false, false, false, false },
    { Model::streaming, 3, false, true, false, false, false },
    { Model::streaming, 4, false, false, false, true, false },
    { Model::streaming, 5, false, false, false, false, false },
    { Model::none, 4, false, false, false, false, false },
    { Model::none, 1, false, false, false, false, false },
};

} // namespace

TEST_F(DevicePage, TheUIModeShowsItsPageForEachModel)
{
    // The order matters: the loop below turns a model into an index, with the three consoles first
    // and the other HID device at index 3.
    std::vector<UID> uids;
    for (auto m : { Model::flagship, Model::compact, Model::streaming })
        uids.push_back(plugConsole(productOf(m), 0x0115, "S" + std::to_string(int(m))));
    units.push_back(plug(session_test::unitDesc(P::karstMini, "KM-1")));
    tick();
    uids.push_back(UID(deviceKindForProductId(P::karstMini), idOf(P::karstMini, "KM-1")));
    auto& p = build(uids.front());

    int tabPre = 0, tabPost = 0, buttonPre = 0, buttonPost = 0;
    std::vector<std::string> order;
    // Counts the notifications before and after a change separately and records which property
    // comes first. The scoped connections end with the test body, before the counters they capture
    // go.
    sigslot::scoped_connection links[] = {
        inputs->configTab.changing.connect([&](ConfigTabType) { ++tabPre, order.push_back("tab"); }),
        inputs->configTab.changed.connect([&](ConfigTabType) { ++tabPost; }),
        inputs->configButton.changing.connect([&](ConfigButtonType) { ++buttonPre, order.push_back("button"); }),
        inputs->configButton.changed.connect([&](ConfigButtonType) { ++buttonPost; }),
    };
    for (const auto& c : modeCases)
    {
        SCOPED_TRACE(testing::Message() << "model " << int(c.model) << " mode " << c.mode);
        inputs->uiMode.set(Mode::Home);
        // Relies on the enum numbering the three console models from 1 in the order they were
        // plugged: the flagship, 1, gives index 0 and the streaming console, 3, gives index 2.
        // Returning to Home first gives each case the same starting mode.
        inputs->currentDevice.set(uids[size_t(c.model == Model::none ? 3 : int(c.model) - 1)]);
        int dialogCloses = 0;
        sigslot::scoped_connection dialog;
        if (p.padEditorPage != nullptr)
        {
            // Opens the editor's dialog so that the mode change has something to close. The
            // counter is connected afterwards and therefore does not see the opening.
            p.padEditorPage->dialog->shown(true);
            dialog = p.padEditorPage->dialog->shown.connect([&](bool b) { dialogCloses += b ? 0 : 1; });
        }
        // Cleared here because the switch of mode and device just above may already have caused
        // notifications.
        tabPre = tabPost = buttonPre = buttonPost = 0;
        order.clear();
        // setAlways is needed for the cases with mode 0, where the property already holds Home.
        inputs->uiMode.setAlways(Mode(c.mode));
        if (p.padEditorPage != nullptr)
        {
            // A mode change closes an open dialog exactly once, whichever page it leads to, the
            // pads page included.
            EXPECT_EQ(dialogCloses, 1);
            EXPECT_FALSE(p.padEditorPage->dialog->isVisible());
            EXPECT_EQ(p.padEditorPage->isVisible(), c.pads);
        }
        EXPECT_EQ(p.homePage != nullptr && p.homePage->isVisible(), c.home);
        EXPECT_EQ(p.configPanel->isVisible(), c.config);
        EXPECT_EQ(p.configPanel->shown.get(), c.config);
        EXPECT_EQ(p.tidelSettings->isVisible(), c.tidelSettings);
        if (p.tidelAudioPage != nullptr)
        {
            EXPECT_EQ(p.tidelAudioPage->isVisible(), c.tidelAudio);
            EXPECT_EQ(p.tidelAudioPage->shown.get(), c.tidelAudio);
        }
        // Entering the device config sends the present tab and button out again, once each,
        // although neither has changed. The streaming console's settings do not do this, because
        // its rows have config false.
        const int renotified = c.config ? 1 : 0;
        EXPECT_EQ(tabPre, renotified);
        EXPECT_EQ(tabPost, renotified);
        EXPECT_EQ(buttonPre, renotified);
        EXPECT_EQ(buttonPost, renotified);
        if (c.config)
        {
            // The tab has to come before the button.
            EXPECT_EQ(order, (std::vector<std::string> { "tab", "button" }));
        }
    }
}

TEST_F(DevicePage, ExitClearsThePanelAndLeavesTransferAndPadsModes)
{
    const auto uid = plugConsole(P::mixaraStudio);
    auto& p = build(uid);
    auto& transferMode = session->FindDevice(uid)->info.console.transferMode;
    int padsExits = 0, transferExits = 0;
    sigslot::scoped_connection a = p.padsExitSignal.connect([&] { ++padsExits; });
    sigslot::scoped_connection b = inputs->transferExit.connect([&] { ++transferExits; });
    // Each round sets up its own starting state: the mode, a shown config panel and transfer mode
    // 2. The counters are cleared at the end, so a signal can be credited to its own round.
    for (int mode : { 0, 1, 4, 3, 2 })
    {
        SCOPED_TRACE(mode);
        inputs->uiMode.set(Mode(mode));
        p.configPanel->shown.set(true);
        transferMode.set(TransferModeType(2));
        // Emits the signal that a back button would send; the page is connected to it.
        inputs->backRequest();
        EXPECT_FALSE(p.configPanel->shown.get());
        EXPECT_EQ(padsExits, mode == 3 ? 1 : 0);
        EXPECT_EQ(transferExits, mode == 2 ? 1 : 0);
        // Reads as (mode is 2 or 3) ? 0 : 2. Leaving those two modes resets the console's transfer
        // mode, while leaving the others keeps the 2 written above.
        EXPECT_EQ(int(transferMode.get()), mode == 2 || mode == 3 ? 0 : 2);
        padsExits = transferExits = 0;
    }
}

TEST_F(DevicePage, TheConsolesRecordingAndShowMovesRaiseTheirVeils)
{
    const auto uid = plugConsole(P::mixaraStudio);
    auto& p = build(uid);
    ASSERT_TRUE(until([&] { return session->FindDevice(uid)->info.console.commsActive.get(); }));
    // Waits for the first full sync, so that the edits below arrive as single changes to a tree
    // the program already has.
    ASSERT_TRUE(until([&] { return consoles.front()->counters().fullSyncsSent > 0; }));

    std::vector<std::string> log;
    std::vector<sigslot::scoped_connection> links;
    // One log for everything keeps the order between the sources: "lock+" and "lock-" come from
    // the lockout signal, "0+" and "0-" from the overlay of that index.
    links.emplace_back(inputs->lockoutSignal.connect([&](bool b) { log.push_back(b ? "lock+" : "lock-"); }));
    for (int i = 0; i < 4; ++i)
        links.emplace_back(p.overlays[size_t(i)]->shown.connect(
            [&log, i](bool b) { log.push_back(std::to_string(i) + (b ? "+" : "-")); }));

    // Returns what one console edit caused. It clears the log, edits the fake's tree, waits until
    // the client's copy has the value and then runs the messages the page posted, since without
    // that last step the log could be read too early.
    auto consoleSets = [&](const juce::Identifier& type, const juce::Identifier& name, juce::var v) {
        log.clear();
        consoleNode(type).setProperty(name, v, nullptr);
        juce::ValueTree node = inputs->client.tree.getChildWithName(type);
        EXPECT_TRUE(until([&] { return node.getProperty(name) == v; })) << name.toString();
        EXPECT_TRUE(testing_support::pumpPosted()) << "what the page posted";
        return log;
    };
    using Log = std::vector<std::string>;
    // The expected reaction to a locked recorder: the lockout signal sends false, then the first
    // overlay is hidden and shown again. Recording and pad recording share this overlay.
    const Log locked { "lock-", "0-", "0+" };
    EXPECT_EQ(consoleSets(RECORDER, recordState, 1), locked);
    EXPECT_TRUE(p.overlays[0]->isVisible());
    EXPECT_EQ(consoleSets(RECORDER, recordState, 2), locked) << "every locked change hides and shows again";
    // Record state 3 is not a locked one. The overlay goes and the lockout signal stays silent.
    EXPECT_EQ(consoleSets(RECORDER, recordState, 3), Log { "0-" });
    EXPECT_FALSE(p.overlays[0]->isVisible());
    EXPECT_EQ(consoleSets(PADRECORDER, padRecordState, 1), locked);
    EXPECT_EQ(consoleSets(PADRECORDER, padRecordState, 0), Log { "0-" });

    // Import 0 is a real import and raises the veil; negative values end it.
    EXPECT_EQ(consoleSets(SHOWCONTROL, showControlImport, 0), Log { "1+" });
    EXPECT_TRUE(p.overlays[1]->isVisible());
    EXPECT_EQ(consoleSets(SHOWCONTROL, showControlImport, -1), Log { "1-" });
    EXPECT_FALSE(p.overlays[1]->isVisible());
    // Raises the veil again without checking the log. The next line then shows that a negative
    // value other than -1 lowers it as well.
    consoleSets(SHOWCONTROL, showControlImport, 4);
    EXPECT_EQ(consoleSets(SHOWCONTROL, showControlImport, -5), Log { "1-" });
    EXPECT_EQ(consoleSets(SHOWCONTROL, showControlLockoutOrvane, true), Log { "2+" });
    EXPECT_TRUE(p.overlays[2]->isVisible());
    EXPECT_EQ(consoleSets(SHOWCONTROL, showControlLockoutOrvane, false), Log { "2-" });
    EXPECT_FALSE(p.overlays[3]->isVisible());

    // Leaves the recorder locked while the link drops. Losing the link changes nothing on the
    // page; its return runs the check again and gives the same three entries as a fresh lock.
    consoleSets(RECORDER, recordState, 1);
    auto& comms = session->FindDevice(uid)->info.console.commsActive;
    log.clear();
    comms.set(false);
    EXPECT_TRUE(log.empty());
    comms.set(true);
    EXPECT_EQ(log, locked) << "the link's return checks again";
}

TEST_F(DevicePage, HomeTilesLayOutDrawAndSetTheModeThroughThePeer)
{
    const auto uid = plugConsole(P::mixaraStudio);
    auto& p = build(uid);
    ASSERT_TRUE(until([&] { return consoles.front()->counters().fullSyncsSent > 0; }));
    // The window's own fill shows round the page, where it looks for it.
    window_testing::HostWindow window(0xff0a0a0a, 1020, 620);
    window.addAndMakeVisible(p);
    // The page sits 10 pixels in from the window's corner, so a window coordinate below is the
    // page's coordinate plus 10.
    p.setBounds(10, 10, 1000, 600);
    p.shown.set(true);
    ASSERT_TRUE(window.showOnDisplay());

    auto* home = dynamic_cast<MXSHomePanelMXSCompact*>(p.homePage.get());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isVisible());
    // The tiles step by this width: 49 + 322 = 371 and 371 + 322 = 693. The second row starts 20
    // pixels below the first, at 141 + 184 + 20 = 345.
    EXPECT_EQ(home->columnWidth, 322);
    EXPECT_EQ(home->audioSetupTile->getBounds(), juce::Rectangle<int>(49, 141, 258, 184));
    EXPECT_EQ(home->deviceConfigTile->getBounds(), juce::Rectangle<int>(371, 141, 258, 184));
    EXPECT_EQ(home->padsTile->getBounds(), juce::Rectangle<int>(693, 141, 258, 184));
    EXPECT_EQ(home->transferTile->getBounds(), juce::Rectangle<int>(49, 345, 258, 184));
    EXPECT_EQ(home->showIconArea, juce::Rectangle<int>(36, 25, 81, 81));
    EXPECT_EQ(home->showSelectButton->getBounds(), juce::Rectangle<int>(127, 49, 240, 33));
    EXPECT_EQ(home->padsTile->tileLabel.getText(), "Customize FLEX Pads");
    EXPECT_EQ(home->padsTile->getDescription(), "Customize FLEX Pads");

    consoleNode(CURRENTSHOW).setProperty(currentShowIcon, 5, nullptr);
    ASSERT_TRUE(until([&] { return home->showIcon != nullptr; }));
    // Picture 5's blue, somewhere in the icon's square, once the server has the repaint.
    auto iconShown = [](const juce::Image& image) {
        // The square is showIconArea moved by the page's offset: 36 + 10 = 46 across and 25 + 10 =
        // 35 down, 81 pixels each way. Testing each fourth pixel is enough to find an area of
        // colour.
        for (int y = 35; y < 35 + 81; y += 4)
            for (int x = 46; x < 46 + 81; x += 4)
                if (drawing::near(image.getPixelAt(x, y), 0xff3d8ae4, 6))
                    return true;
        return false;
    };
    juce::Image shot;
    // The condition stores its grab in shot, so the picture that passed is the one used for the
    // pixel checks below.
    EXPECT_TRUE(testing_support::pumpUntil([&] { return iconShown(shot = window.grab()); }));
    ASSERT_TRUE(shot.isValid());
    window.save(shot, "device-home-flagship.png");
    // The label band of the audio tile: 0xFF414141 at its top, 0xFF2D2D2D at its foot.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(70, 10 + 141 + 150), 0xFF414141, 2));
    // Row 183 is the last of the 184-pixel tile, and x 70 lies 11 pixels inside its left edge at
    // 10 + 49 = 59.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(70, 10 + 141 + 183), 0xFF2D2D2D, 2));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(510, 10), 0xFF212121, 2));

    int modeChanges = 0;
    sigslot::scoped_connection heard = inputs->uiMode.changed.connect([&](MXSUIMode) { ++modeChanges; });
    // A real press through the window's peer, near the middle of the 258 by 184 tile, and not a
    // direct call to the button.
    window.click(window.grabPoint(*home->padsTile, { 129, 90 }));
    EXPECT_TRUE(until([&] { return inputs->uiMode.get() == Mode::Pads; }));
    EXPECT_EQ(modeChanges, 1);
    EXPECT_TRUE(p.padEditorPage->isVisible());
    EXPECT_FALSE(home->isVisible());
    // triggerClick only posts the click, so the count means nothing until the posted messages have
    // run.
    home->padsTile->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(modeChanges, 1) << "the present mode's tile emits nothing";

    // Numbers outside the range of pictures clear the icon: 36 and -1 leave none, while 0 has one.
    // Each step moves to the opposite state, so a wait cannot succeed on what the previous step
    // left.
    consoleNode(CURRENTSHOW).setProperty(currentShowIcon, 36, nullptr);
    ASSERT_TRUE(until([&] { return home->showIcon == nullptr; }));
    consoleNode(CURRENTSHOW).setProperty(currentShowIcon, 0, nullptr);
    ASSERT_TRUE(until([&] { return home->showIcon != nullptr; }));
    consoleNode(CURRENTSHOW).setProperty(currentShowIcon, -1, nullptr);
    ASSERT_TRUE(until([&] { return home->showIcon == nullptr; }));
}

TEST_F(DevicePage, TilesFollowTheButtonsSwitchAndTransferNeedsAVolumeOrTransferMode)
{
    auto& p = build(plugConsole(P::mixaraCompact));
    ASSERT_TRUE(until([&] { return consoles.front()->counters().fullSyncsSent > 0; }));
    auto* home = dynamic_cast<MXSHomePanelMXSCompact*>(p.homePage.get());
    ASSERT_NE(home, nullptr);
    auto& volume = *inputs->volumes.volumes[0];
    // Edits one property of the system node, or of the storage volume inside it, and waits until
    // the program has it. A volume is compared in its parsed form, because its record holds the
    // fields and not the text; the others are compared in the client's tree.
    auto consoleSets = [&](const juce::Identifier& name, juce::var v) {
        const bool isVolume = name == storageVolumeState;
        auto node = isVolume ? consoleNode(SYSTEM).getChildWithName(STORAGEVOLUME) : consoleNode(SYSTEM);
        node.setProperty(name, v, nullptr);
        EXPECT_TRUE(until([&] {
            if (isVolume)
                return volume.storageVolumeState.Get()
                       == MxSyncTypes::StorageVolume::State_t::fromTreeText(v.toString());
            return inputs->client.tree.getChildWithName(SYSTEM).getProperty(name) == v;
        })) << name.toString();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the page posted";
    };
    std::vector<MXSHomePanel::HomeButton*> tiles { home->audioSetupTile.get(), home->padsTile.get(),
                                                   home->deviceConfigTile.get(), home->transferTile.get() };
    struct Case
    {
        bool buttonsOff;
        const char* volume;
        int transferMode;
        bool transferOn;
    };
    // The transfer tile needs the buttons enabled and, besides that, either a volume ending in
    // 1|1|1 or transfer mode 1. Transfer mode 2 does not count, text that cannot be read as a
    // volume counts as no volume, and the last row shows the buttons switch overruling both
    // conditions.
    const Case cases[] = {
        { false, "100|50|0|0|0", 0, false }, { false, "100|50|1|1|1", 0, true }, { false, "garbage", 0, false },
        { false, "1|2|x|y|z", 0, false },    { false, "100|50|0|0|0", 1, true }, { false, "100|50|0|0|0", 2, false },
        { true, "100|50|1|1|1", 1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.buttonsOff << " " << c.volume << " " << c.transferMode);
        consoleSets(storageVolumeState, c.volume);
        consoleSets(transferModeType, c.transferMode);
        consoleSets(disableAllPhysicalButtons, c.buttonsOff);
        for (auto* t : tiles)
        {
            // The other three tiles follow the buttons switch alone. A disabled tile is drawn at
            // half its opacity.
            const bool on = t == home->transferTile.get() ? c.transferOn : !c.buttonsOff;
            EXPECT_EQ(t->isEnabled(), on) << t->tileLabel.getText();
            EXPECT_NEAR(t->getAlpha(), on ? 1.0f : 0.5f, 0.01f);
        }
    }
}

TEST_F(DevicePage, ThePageIsAGradientFromGreyToBlack)
{
    auto& p = build(plugConsole(P::mixaraStudio));
    // In this mode neither the home page nor the pad editor shows, so the middle of the page is
    // its own background.
    inputs->uiMode.set(Mode::Transfer);
    const auto shot = drawing::snapshot(p);
    testing_support::keepScreenshot(shot, "device-page-transfer.png");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(500, 0), 0xFF212121, 2));
    // Row 599 is the last of the 600.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(500, 599), 0xFF000000, 2));
}

namespace {

// The input setup's records on a synced flagship, and the console's side.
class InputSetupPieces : public DevicePage
{
protected:
    void SetUp() override
    {
        DevicePage::SetUp();
        // A failed ASSERT in the base set-up returns from that function alone, so the failure has
        // to be asked for here before the session is used.
        if (HasFatalFailure())
            return;
        uid = plugConsole(P::mixaraStudio);
        // A page sets this flag on its current console. No page is built in this fixture, so the
        // flag is set by hand.
        session->FindDevice(uid)->info.console.consoleFlag.set(true);
        ASSERT_TRUE(until([&] { return session->FindDevice(uid)->info.console.commsActive.get(); }));
        // The records are made after the channel nodes have arrived, so they start with the
        // console's values.
        ASSERT_TRUE(until([&] { return inputs->client.tree.getChildWithName(CHANNEL).isValid(); }));
        // Channels are numbered 0 to 8 and sources 0 to 18. The vectors' indexes are these
        // numbers, which the helpers and tests rely on.
        for (int c = 0; c < 9; ++c)
            channels.push_back(std::make_unique<MxSyncTypes::Channel>(inputs->client, c));
        for (int s = 0; s < 19; ++s)
            sources.push_back(std::make_unique<MxSyncTypes::InputSource>(inputs->client, s));
    }

    void TearDown() override
    {
        // The items refer to the sources and channels, so they go first. The strips of the derived
        // fixture go before this for the same reason.
        items.clear();
        sources.clear();
        channels.clear();
        DevicePage::TearDown();
    }

    juce::ValueTree consoleChild(const juce::Identifier& type, int index)
    {
        // Counts the children of that type alone, so the index is the channel or source number and
        // not the position among the root's children.
        return synctree::getChildOfTypeAtIndex(consoles.front()->tree(), type, index);
    }

    // The console assigns sources to channels 0, 1, ... (the rest -1).
    void consoleAssigns(std::vector<int> perChannel)
    {
        // The list is filled up with -1, no source: { 0, 3 } puts source 0 on channel 0, source 3
        // on channel 1 and clears channels 2 to 8.
        perChannel.resize(9, -1);
        for (int c = 0; c < 9; ++c)
            consoleChild(CHANNEL, c).setProperty(channelInputSource, perChannel[size_t(c)], nullptr);
        // Waits on the records and not on the raw tree, since the tiles and strips under test work
        // with the records.
        ASSERT_TRUE(until([&] {
            for (int c = 0; c < 9; ++c)
                if (channels[size_t(c)]->channelInputSource.Get() != perChannel[size_t(c)])
                    return false;
            return true;
        }));
    }

    void consoleColours(int source, const juce::String& text)
    {
        // The text is a hex ARGB colour, as in "ff123456" with its opaque alpha first. The wait
        // compares the parsed colour.
        consoleChild(INPUTSOURCE, source).setProperty(inputColour, text, nullptr);
        ASSERT_TRUE(
            until([&] { return sources[size_t(source)]->inputColour.Get() == juce::Colour::fromString(text); }));
    }

    // Waits until the console has what the program sent.
    juce::var atConsole(const juce::Identifier& type, int index, const juce::Identifier& name, const juce::var& v)
    {
        // The result is dropped on purpose. If the wait fails, the value returned below is the one
        // the console really holds, and the caller's comparison prints it.
        until([&] {
            consoles.front()->processPending();
            return consoleChild(type, index).getProperty(name) == v;
        });
        return consoleChild(type, index).getProperty(name);
    }

    // Lets what is under way reach the console, then returns how many messages it received beyond
    // the given count. Called with 0 for its side effect, it empties the queue before a new count
    // is taken.
    std::size_t sentSince(std::size_t before)
    {
        testing_support::pumpFlushing(backend, 3, 30);
        consoles.front()->processPending();
        return consoles.front()->receivedMessages().size() - before;
    }

    // Types 4 to 6 are the linked pairs and get the linked class, which also needs the reassign
    // signal and the link modes; the others are single sources. The item is owned by the fixture,
    // and the reference stays valid when more are added because the vector holds pointers.
    ChanSource& item(int type)
    {
        auto made = type >= 4 && type <= 6
                        ? std::unique_ptr<ChanSource>(
                            std::make_unique<LinkedChanSource>(inputs->client, channels, *sources[size_t(type)], type,
                                                               pickerChannel, unassign, reassign, linkModes))
                        : std::make_unique<ChanSourceMXS>(inputs->client, channels, *sources[size_t(type)], type,
                                                          pickerChannel, unassign);
        // A single source gets its drag container and picture from here, while a linked one stays
        // as its constructor made it.
        if (type < 4 || type > 6)
        {
            made->dragContainer = std::make_unique<SourceDragContainerMXS>(type, pickerChannel);
            made->dragContainer->LoadSourcePicture();
            made->addAndMakeVisible(*made->dragContainer);
        }
        made->setBounds(0, 0, type >= 4 && type <= 6 ? 141 : 91, 103);
        items.push_back(std::move(made));
        return *items.back();
    }

    UID uid;
    ChannelList channels;
    InputSourceList sources;
    // The channel whose colour picker is open, or -1 when none is.
    Property_Base<int> pickerChannel { -1 };
    sigslot::signal_st<InputSourceType> unassign;
    sigslot::signal_st<ReassignDialogVals> reassign;
    // One mode for each neighbouring pair of the four combo inputs: 1 and 2, 2 and 3, 3 and 4. A
    // value-initialised entry means not linked.
    Property_Base<std::vector<ChannelLinkModes>> linkModes { std::vector<ChannelLinkModes>(3) };
    std::vector<std::unique_ptr<ChanSource>> items;
};

struct TileCase
{
    int type;
    const char* name;
    int boxW, boxH;
    int pictureW, pictureH; // 0: no picture
};

// The last two rows, -1 and 19, lie just outside the valid sources 0 to 18. They get an empty
// name, the same 30 by 50 box as a combo input and no picture.
const TileCase tileCases[] = {
    { 0, "COMBO1", 30, 50, 31, 51 },    { 3, "COMBO4", 30, 50, 31, 51 },    { 7, "USB1Main", 24, 35, 25, 36 },
    { 8, "USB1Comm", 22, 24, 22, 25 },  { 9, "USB2Main", 24, 35, 28, 36 },  { 10, "Bluetooth", 28, 41, 29, 42 },
    { 11, "Sounds", 32, 29, 33, 30 },   { 12, "Game", 26, 26, 26, 26 },     { 13, "Music", 20, 21, 20, 21 },
    { 14, "VirtualA", 17, 17, 17, 18 }, { 15, "VirtualB", 15, 17, 16, 18 }, { 16, "Cloud1", 52, 50, 197, 124 },
    { 18, "Cloud3", 52, 50, 197, 124 }, { -1, "", 30, 50, 0, 0 },           { 19, "", 30, 50, 0, 0 },
};

} // namespace

TEST(SourceTiles, NamePictureAndBoxPerSource)
{
    Property_Base<int> picker { -1 };
    for (const auto& c : tileCases)
    {
        SCOPED_TRACE(c.type);
        SourceDragContainerMXS tile(c.type, picker);
        tile.LoadSourcePicture();
        tile.setBounds(0, 0, 91, 71);
        EXPECT_EQ(tile.name, c.name);
        EXPECT_EQ(tile.getDescription(), c.name);
        EXPECT_EQ(tile.getComponentID(), "device");
        EXPECT_EQ(tile.pictureBox.getWidth(), c.boxW);
        EXPECT_EQ(tile.pictureBox.getHeight(), c.boxH);
        // The box is centred with both halves rounded down: for a width of 15 in the 91-pixel tile
        // that is 45 - 7 = 38.
        EXPECT_EQ(tile.pictureBox.getX(), 91 / 2 - c.boxW / 2);
        EXPECT_EQ(tile.picture != nullptr, c.pictureW > 0);
        if (tile.picture != nullptr)
        {
            EXPECT_EQ(tile.picture->getDrawableBounds().getWidth(), float(c.pictureW));
            EXPECT_EQ(tile.picture->getDrawableBounds().getHeight(), float(c.pictureH));
        }
    }
    // Combo input 3 by model: its number, the white headset, none in the base.
    SourceDragContainerMXS flagship(2, picker);
    SourceDragContainerCompact compact(2, picker);
    SourceDragContainer base(2, picker);
    for (SourceDragContainer* t : { (SourceDragContainer*) &flagship, (SourceDragContainer*) &compact, &base })
    {
        t->LoadSourcePicture();
        t->setBounds(0, 0, 91, 71);
        EXPECT_EQ(t->name, "COMBO3");
    }
    // The widths tell the pictures apart: 31 is the numbered combo picture also expected for
    // COMBO1 and COMBO4, and 142 is the headset. The base class loads nothing.
    EXPECT_EQ(flagship.picture->getDrawableBounds().getWidth(), 31.0f);
    EXPECT_EQ(compact.picture->getDrawableBounds().getWidth(), 142.0f);
    EXPECT_EQ(base.picture, nullptr);
    const auto shot = drawing::snapshot(compact);
    // Counts white pixels over the whole tile, so the check does not depend on where exactly the
    // headset's lines fall.
    int white = 0;
    for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 91; ++x)
            white += drawing::near(shot.getPixelAt(x, y), 0xffffffff, 8) ? 1 : 0;
    EXPECT_GT(white, 40) << "the headset drawn white";
    const auto face = drawing::snapshot(base);
    // With no picture in the way, the base class shows the plain face: a gradient from its first
    // row to row 70, its last.
    EXPECT_TRUE(drawing::near(face.getPixelAt(45, 0), 0xff424242, 2));
    EXPECT_TRUE(drawing::near(face.getPixelAt(45, 70), 0xff2d2d2d, 2));
}

TEST(SourceTiles, APressClosesThePopUpAndAPressAloneStartsNoDrag)
{
    Property_Base<int> picker { 3 };
    window_testing::HostWindow window(0xff0a0a0a, 300, 200);
    SourceDragContainerMXS tile(2, picker);
    tile.LoadSourcePicture();
    window.addAndMakeVisible(tile);
    tile.setBounds(20, 20, 91, 71);
    ASSERT_TRUE(window.showOnDisplay());
    window.click({ 60, 50 });
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    // The picker channel started at 3, so -1 shows that the press closed the pop-up.
    EXPECT_EQ(picker.get(), -1);
    EXPECT_FALSE(tile.isDragAndDropActive());

    auto& peer = *window.getPeer();
    // A press and then six moves with the button held, of 8 pixels across and 4 down each. The
    // last is at (60 + 48, 50 + 24) = (108, 74), where the button is released below.
    testing_support::sendMouse(peer, { 60.0f, 50.0f }, juce::ModifierKeys::leftButtonModifier);
    for (int i = 1; i <= 6; ++i)
        testing_support::sendMouse(peer, { 60.0f + 8.0f * float(i), 50.0f + 4.0f * float(i) },
                                   juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(tile.isDragAndDropActive());
    // The tile is its own drag container, and what it drags is the source's name: type 2 is
    // COMBO3.
    EXPECT_EQ(tile.getCurrentDragDescription().toString(), "COMBO3");
    testing_support::sendMouse(peer, { 108.0f, 74.0f }, 0);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the mouse events posted";
}

TEST_F(InputSetupPieces, LinkedTileUnlinksAFreePairAtOnceAndAsksForAUsedOne)
{
    std::vector<ReassignDialogVals> asked;
    sigslot::scoped_connection heard = reassign.connect([&](const ReassignDialogVals& v) { asked.push_back(v); });
    int notified = 0;
    sigslot::scoped_connection changes = linkModes.changed.connect([&](auto&) { ++notified; });
    LinkedSourceDragContainer tile(5, pickerChannel, channels, linkModes, reassign);
    tile.setBounds(0, 0, 125, 71);
    // The two halves and the unlink button between them fill the tile: 51 + 23 + 51 = 125.
    EXPECT_EQ(tile.leftArea.getWidth(), 51);
    EXPECT_EQ(tile.rightArea.getWidth(), 51);
    EXPECT_EQ(tile.unlinkButton->getBounds(), juce::Rectangle<int>(51, 0, 23, 71));
    EXPECT_EQ(tile.name, "COMBO6");
    EXPECT_EQ(tile.unlinkButton->getDescription(), "Unlink inputs 2 and 3");
    // Pixel (1, 1) is in the corner, away from the button's picture, so the plain fill can be
    // compared exactly. The pressed state is darker.
    EXPECT_TRUE(drawing::near(drawing::snapshot(*tile.unlinkButton).getPixelAt(1, 1), 0xff292929, 0));
    tile.unlinkButton->setState(juce::Button::buttonDown);
    EXPECT_TRUE(drawing::near(drawing::snapshot(*tile.unlinkButton).getPixelAt(1, 1), 0xff1d1d1d, 0));
    tile.unlinkButton->setState(juce::Button::buttonNormal);

    // Sources 0 and 3 are inputs 1 and 4. Neither belongs to the pair of inputs 2 and 3, so the
    // pair is free to be unlinked.
    consoleAssigns({ 0, 3 });
    linkModes.set({ ChannelLinkModes(0), ChannelLinkModes(1), ChannelLinkModes(0) });
    // Setting the modes counts as a change of its own, so the counter starts again before the
    // press.
    notified = 0;
    tile.unlinkButton->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(linkModes.get(), std::vector<ChannelLinkModes>(3));
    EXPECT_EQ(notified, 1);
    tile.unlinkButton->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(notified, 1) << "a second press finds it unlinked";
    EXPECT_TRUE(asked.empty());

    // Now the pair itself, source 5, is on channel 3, and unlinking would take it away from there.
    consoleAssigns({ 0, 3, -1, 5 });
    linkModes.set({ ChannelLinkModes(0), ChannelLinkModes(1), ChannelLinkModes(0) });
    notified = 0;
    tile.unlinkButton->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message,
              "Inputs 2 + 3 are already assigned.\nRe-assigning will unpair any associated wireless TX "
              "devices.");
    EXPECT_EQ(asked[0].sources, std::vector<InputSourceType> { InputSourceType(5) });
    EXPECT_EQ(asked[0].linkIndex, 1);
    EXPECT_EQ(asked[0].channel, 3);
    // The request carries the modes as they will be after confirmation, with the pair unlinked.
    // The property keeps the old modes until then.
    EXPECT_EQ(asked[0].linkModes, std::vector<ChannelLinkModes>(3));
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(int(linkModes.get()[1]), 1) << "the modes stay until confirmed";
}

TEST(SourceItems, OverlapsAreSymmetricAndNeverSelf)
{
    // The ranges go past the valid sources 0 to 18 on both sides, so numbers that are no source
    // must give symmetric answers too.
    for (int a = -2; a < 21; ++a)
        for (int b = -2; b < 21; ++b)
            EXPECT_EQ(InputSetup::overlap(a, b), InputSetup::overlap(b, a)) << a << " " << b;
    for (int a = -1; a < 20; ++a)
        EXPECT_FALSE(InputSetup::overlap(a, a));
    // Source 4 is inputs 1 and 2, 5 is inputs 2 and 3, 6 is inputs 3 and 4. Each pair overlaps its
    // two inputs, and neighbouring pairs overlap through the input they share. Sources 4 and 6
    // share none and are therefore absent.
    const std::vector<std::pair<int, int>> pairs { { 0, 4 }, { 1, 4 }, { 1, 5 }, { 2, 5 },
                                                   { 2, 6 }, { 3, 6 }, { 4, 5 }, { 5, 6 } };
    int count = 0;
    // Starting b above a counts a pair once. The total of 8 rules out overlaps beyond the listed
    // ones.
    for (int a = 0; a < 19; ++a)
        for (int b = a + 1; b < 19; ++b)
            count += InputSetup::overlap(a, b) ? 1 : 0;
    EXPECT_EQ(count, int(pairs.size()));
    for (auto [a, b] : pairs)
        EXPECT_TRUE(InputSetup::overlap(a, b));
}

TEST_F(InputSetupPieces, CollectsTheChannelsOfASourceAndWhatOverlapsIt)
{
    EXPECT_TRUE(CollectChannelSourceTypes(inputs->client, -1).empty());
    // Source 5 is inputs 2 and 3. It finds source 1 because that is input 2, and sources 4 and 6
    // because they share an input with it. Sources 0 and 3 overlap 4 and 6 but not 5, and 9
    // overlaps nothing but is found when asked for itself.
    consoleAssigns({ 1, 9, 4, -1, 6, 0, 3 });
    EXPECT_EQ(CollectChannelSourceTypes(inputs->client, 5), (std::vector<int> { 1, 4, 6 }));
    EXPECT_EQ(CollectChannelSourceTypes(inputs->client, 9), (std::vector<int> { 9 }));
    EXPECT_TRUE(CollectChannelSourceTypes(inputs->client, 13).empty());
}

TEST_F(InputSetupPieces, BarsShowTheColourWhileTheSourceOrAnOverlapIsAssigned)
{
    consoleAssigns({});
    consoleColours(6, "ff123456");
    std::vector<ChanSource*> combo;
    for (int t = 0; t <= 6; ++t)
        combo.push_back(&item(t));
    // No channel has a source yet, so this colour comes from building the item; the assignment
    // rule takes effect with the next change.
    EXPECT_EQ(combo[6]->shownColour.getARGB(), 0xff123456u) << "the record's colour right after building";
    EXPECT_EQ(combo[0]->colourBar, juce::Rectangle<int>(0, 98, 91, 5));
    // A linked item is 141 wide and its bar is set in by 8 on both sides: 8 + 125 + 8. The bar
    // ends at the item's foot, 98 + 5 = 103.
    EXPECT_EQ(combo[4]->colourBar, juce::Rectangle<int>(8, 98, 125, 5));

    consoleAssigns({ 4 });
    for (int t = 0; t <= 6; ++t)
    {
        SCOPED_TRACE(t);
        // Source 4 on a channel colours itself, its inputs 0 and 1, and pair 5, which shares input
        // 2 with it. Items 2, 3 and 6 have nothing in common with it and turn transparent.
        const bool coloured = t == 0 || t == 1 || t == 4 || t == 5;
        EXPECT_EQ(combo[size_t(t)]->shownColour,
                  coloured ? sources[size_t(t)]->inputColour.Get() : juce::Colour(0x00FFFFFF));
    }
    const auto shot = drawing::snapshot(*combo[0]);
    EXPECT_TRUE(drawing::near(shot.getPixelAt(45, 100), combo[0]->shownColour.getARGB(), 2));
}

TEST_F(InputSetupPieces, UnassigningAPairFreesEveryChannelThatSharesItsInputs)
{
    // Channel c holds source c, which makes the expected result easy to read by position.
    consoleAssigns({ 0, 1, 2, 3, 4, 5, 6, 7 });
    // The item listens to the unassign signal and does the work, so it has to exist before the
    // signal is sent.
    item(5);
    unassign(InputSourceType(5));
    EXPECT_EQ(atConsole(CHANNEL, 6, channelInputSource, -1), juce::var(-1));
    // Sources 1, 2, 4 and 6 overlap pair 5 and are freed along with it. Channels 0, 3 and 7 keep
    // theirs, since inputs 1 and 4 and the USB source share nothing with the pair.
    const int expected[] = { 0, -1, -1, 3, -1, -1, -1, 7 };
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(atConsole(CHANNEL, c, channelInputSource, expected[c]), juce::var(expected[c])) << c;
    EXPECT_EQ(consoles.front()->counters().changesRefused, 0u);
}

TEST_F(InputSetupPieces, LabelsAndPressesOnTheItem)
{
    auto& usb = item(7);
    auto& combo = item(0);
    EXPECT_TRUE(usb.nameLabel.isVisible());
    EXPECT_EQ(usb.nameLabel.getText(), "USB 1");
    EXPECT_EQ(usb.nameLabel.getBounds(), juce::Rectangle<int>(0, 0, 91, 22));
    EXPECT_FALSE(combo.nameLabel.isVisible());
    EXPECT_EQ(usb.getDescription(), "USB 1");
    const auto shot = drawing::snapshot(usb);
    int white = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 91; ++x)
            white += drawing::near(shot.getPixelAt(x, y), 0xffffffff, 40) ? 1 : 0;
    EXPECT_GT(white, 10);

    window_testing::HostWindow window(0xff0a0a0a, 300, 200);
    window.addAndMakeVisible(usb);
    usb.setTopLeftPosition(10, 10);
    ASSERT_TRUE(window.showOnDisplay());
    pickerChannel.set(2);
    // Hits the middle of the name label, 22 pixels high at the item's top. The second press, at
    // row 100, lands below the label on the colour bar and closes the picker.
    window.click({ 10 + 45, 10 + 11 });
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(pickerChannel.get(), 2) << "the label keeps the press";
    window.click({ 10 + 45, 10 + 100 });
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(pickerChannel.get(), -1);
}

TEST_F(InputSetupPieces, ABuildGivesDefaultColoursOnlyToCombosWithoutOne)
{
    // An opaque black counts as no colour chosen. Source 0 therefore gets its default when the
    // item is built, and source 1, with a real colour, is left alone.
    consoleColours(0, "ff000000");
    consoleColours(1, "ff00ff00");
    item(0);
    item(1);
    EXPECT_EQ(atConsole(INPUTSOURCE, 0, inputColour, "ffd43580"), juce::var("ffd43580"));
    EXPECT_EQ(sources[1]->inputColour.Get().getARGB(), 0xff00ff00u);
    EXPECT_EQ(consoleChild(INPUTSOURCE, 1).getProperty(inputColour), juce::var("ff00ff00"))
        << "the user's colour stays";
}

TEST(LinkButtons, DescribeTheirPairAndShowItsMode)
{
    Property_Base<std::vector<ChannelLinkModes>> modes { std::vector<ChannelLinkModes>(3) };
    LinkButton b0(0, modes), b1(1, modes), b2(2, modes);
    EXPECT_EQ(b1.getDescription(), "Link inputs 2 and 3");
    // Mode 1 alone gives the linked look with the darker fill and square corners. Mode 2 is drawn
    // like mode 0.
    modes.set({ ChannelLinkModes(1), ChannelLinkModes(0), ChannelLinkModes(2) });
    EXPECT_EQ(b0.fillColour.getARGB(), 0xFF292929u);
    EXPECT_EQ(b0.cornerSize, 0.0f);
    EXPECT_EQ(b1.fillColour.getARGB(), 0xFF383838u);
    EXPECT_EQ(b1.cornerSize, 4.0f);
    EXPECT_EQ(b2.fillColour.getARGB(), 0xFF383838u);
    EXPECT_EQ(b2.cornerSize, 4.0f);
    for (auto* b : { &b0, &b1 })
    {
        b->setBounds(0, 0, 27, 20);
        b->setState(juce::Button::buttonDown);
        // Pixel (13, 1) is in the middle of the top edge of the 27-pixel button, clear of the
        // rounded corners and of the picture.
        EXPECT_TRUE(drawing::near(drawing::snapshot(*b).getPixelAt(13, 1), b == &b0 ? 0xFF1D1D1D : 0xFF282828, 0));
    }
}

TEST_F(InputSetupPieces, ColourPopUpOffersTheSourcesColoursAndWritesTheChoice)
{
    // Channel 0 gets a combo input, channel 1 another kind of source, and channel 2 a combo input
    // whose colour is not offered.
    consoleAssigns({ 2, 13, 0 });
    consoleColours(13, "ff00b800");
    consoleColours(0, "ff010203");
    ChannelColorPopup popup(pickerChannel);
    popup.setPicker(std::make_unique<ChannelColorPicker>(pickerChannel, inputs->client));
    popup.setBounds(0, 0, 830, 240);
    auto& picker = *popup.picker;
    EXPECT_EQ(picker.getBounds(), juce::Rectangle<int>(45, 168, 454, 35));
    const auto face = drawing::snapshot(picker);
    EXPECT_TRUE(drawing::near(face.getPixelAt(227, 0), juce::Colour(0xFF393939).brighter(0.1f).getARGB(), 2));
    EXPECT_TRUE(drawing::near(face.getPixelAt(227, 34), juce::Colour(0xFF0F0F0F).brighter(0.075f).getARGB(), 2));

    pickerChannel.set(0);
    // A combo input is offered 13 colours and starts with one of its own, while source 13 is
    // offered 12. The slider counts from 0, so its maximum is one less than the number of colours.
    EXPECT_EQ(picker.sliderLookAndFeel->numColours, 13);
    EXPECT_EQ(picker.sliderLookAndFeel->colours.front().getARGB(), 0xFF00C0E0u);
    EXPECT_EQ(picker.colourSlider.getMaximum(), 12.0);
    pickerChannel.set(1);
    EXPECT_EQ(picker.sliderLookAndFeel->numColours, 12);
    EXPECT_EQ(picker.sliderLookAndFeel->colours.front().getARGB(), 0xFFDD1919u);
    // ff00b800 is the sixth colour offered, counted from 0: dd1919, ff7a00, ffb800, ffe600,
    // 7ecc00, 00b800.
    EXPECT_EQ(picker.colourSlider.getValue(), 5.0) << "at the source's present colour";

    // Empties the queue so that messages from the set-up are not counted as the picker's.
    sentSince(0);
    const auto before = consoles.front()->receivedMessages().size();
    picker.colourSlider.setValue(5.0, juce::sendNotificationSync);
    // Setting a slider to the value it already has sends no notification, so the listener is
    // called directly to reach the write path with an unchanged colour.
    picker.sliderValueChanged(&picker.colourSlider);
    EXPECT_EQ(sentSince(before), 0u) << "the present colour writes nothing";
    picker.colourSlider.setValue(0.0, juce::sendNotificationSync);
    EXPECT_EQ(atConsole(INPUTSOURCE, 13, inputColour, "ffdd1919"), juce::var("ffdd1919"));

    // A colour not offered: the slider sits at 0 and nothing is written.
    sentSince(0);
    const auto quiet = consoles.front()->receivedMessages().size();
    // Moved away without a notification, so that the 0 checked below must come from choosing the
    // channel.
    picker.colourSlider.setValue(4.0, juce::dontSendNotification);
    pickerChannel.set(2);
    EXPECT_EQ(picker.colourSlider.getValue(), 0.0);
    EXPECT_EQ(sentSince(quiet), 0u);
    EXPECT_EQ(consoleChild(INPUTSOURCE, 0).getProperty(inputColour), juce::var("ff010203"));

    window_testing::HostWindow window(0xff0a0a0a, 850, 260);
    window.addAndMakeVisible(popup);
    popup.setTopLeftPosition(10, 10);
    ASSERT_TRUE(window.showOnDisplay());
    window.save(window.grab(), "device-colour-popup.png");
    // (600, 60) lies inside the pop-up but outside the picker, which covers x 45 to 499 and y 168
    // to 203.
    window.click({ 10 + 600, 10 + 60 });
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(pickerChannel.get(), -1) << "a press outside the picker closes it";
    pickerChannel.set(2);
    popup.closeButtonPressed();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(pickerChannel.get(), 2) << "closing keeps the channel";
}

namespace {

class Strips : public InputSetupPieces
{
protected:
    void TearDown() override
    {
        // Strips refer to the channel and source records, which the base's TearDown destroys.
        strips.clear();
        InputSetupPieces::TearDown();
    }

    // Makes a strip over the fixture's shared records, so a change on one channel is seen by the
    // others as it is in the panel. The default type is the flagship's.
    template <typename T = ChanStripMXS>
    ChanStrip& strip(int c)
    {
        strips.push_back(std::make_unique<T>(c, configRequest, inputs->client, *channels[size_t(c)], channels, sources,
                                             pickerChannel, unassign));
        strips.back()->setBounds(0, 0, 78, 220);
        return *strips.back();
    }

    // Stands in for a drag under way. Only the text matters to the drop target here; there is no
    // source component and the position is the origin.
    static juce::DragAndDropTarget::SourceDetails drag(const juce::String& text) { return { text, nullptr, {} }; }

    // Numbers compared as numbers (the program writes floats), the rest as text.
    static bool same(const juce::var& a, const juce::var& b)
    {
        // The fake fills some flags with numbers; a flag compares as a flag.
        if (a.isBool() || b.isBool())
            return bool(a) == bool(b);
        const bool numbers = (a.isInt() || a.isInt64() || a.isDouble() || a.isBool())
                             && (b.isInt() || b.isInt64() || b.isDouble() || b.isBool());
        // A value written as a float may come back slightly different, so numbers match within
        // 0.0001. A number and a text are compared by their text.
        return numbers ? std::abs(double(a) - double(b)) < 1e-4 : a.toString() == b.toString();
    }

    juce::ValueTree rootEffects(int c)
    {
        int seen = 0;
        auto root = consoles.front()->tree();
        // The type test comes first, so the counter grows only at effect nodes and c is the index
        // among them. With fewer nodes than that the result is an invalid tree.
        for (int i = 0; i < root.getNumChildren(); ++i)
            if (root.getChild(i).hasType(EFFECTS_PARAMETERS) && seen++ == c)
                return root.getChild(i);
        return {};
    }

    juce::ValueTree fader(int c) { return synctree::getChildOfTypeAtIndex(consoleNode(PHYSICALINTERFACE), FADER, c); }

    // For checks that something did not change. Such a thing cannot be waited for, so a few rounds
    // of traffic are let through before the value is read.
    void settle()
    {
        testing_support::pumpFlushing(backend, 4, 30);
        consoles.front()->processPending();
    }

    sigslot::signal_st<int> configRequest;
    std::vector<std::unique_ptr<ChanStrip>> strips;
};

} // namespace

TEST_F(Strips, LayOutTheirPartsAndAShortStripHasNoNegativeSize)
{
    consoleAssigns({ 0 });
    auto& s = strip(0);
    EXPECT_EQ(s.unassignButton->getBounds(), juce::Rectangle<int>(34, 27, 10, 10));
    EXPECT_EQ(s.pickerButton->getBounds(), juce::Rectangle<int>(25, 193, 27, 27));
    // The body ends at 46 + 133 = 179, and the 11-pixel colour bar fills its foot from 168.
    EXPECT_EQ(s.bodyArea, juce::Rectangle<int>(0, 46, 78, 133));
    EXPECT_EQ(s.colourBar.getBounds(), juce::Rectangle<float>(0, 168, 78, 11));
    EXPECT_EQ(s.configureButton->getBounds(), juce::Rectangle<int>(25, 129, 27, 27));
    // The drop target reaches 3 pixels past the strip on both sides: 3 + 78 + 3 = 84.
    EXPECT_EQ(s.dropTarget->getBounds(), juce::Rectangle<int>(-3, 87, 84, 77));
    EXPECT_EQ(s.badgeArea, juce::Rectangle<int>(29, 63, 20, 20));
    auto& t = strip(7);
    consoleAssigns({ 0, -1, -1, -1, -1, -1, -1, 7 });
    t.setBounds(0, 0, 78, 220);
    // The margin is 18 % of each side, cut to whole pixels: 14 of 78 and 11 of 66, which leaves a
    // picture of 50 by 44.
    EXPECT_EQ(t.pictureArea, juce::Rectangle<int>(0, 63, 78, 66).reduced(int(0.18f * 78), int(0.18f * 66)));
    // 46 is where the body begins, so from this height down a plain subtraction would give parts a
    // negative size.
    for (int h : { 46, 30, 0 })
    {
        s.setBounds(0, 0, 78, h);
        for (auto r : { s.bodyArea, s.pictureArea, s.configureArea, s.unassignButton->getBounds(),
                        s.pickerButton->getBounds(), s.badgeArea })
        {
            EXPECT_GE(r.getWidth(), 0) << h;
            EXPECT_GE(r.getHeight(), 0) << h;
        }
        EXPECT_TRUE(s.bodyArea.isEmpty()) << h;
    }
}

TEST_F(Strips, WithoutASourceNothingShowsAndNothingDrags)
{
    consoleAssigns({});
    window_testing::HostWindow window(0xff0a0a0a, 200, 260);
    auto& s = strip(1);
    window.addAndMakeVisible(s);
    s.setTopLeftPosition(10, 10);
    ASSERT_TRUE(window.showOnDisplay());
    EXPECT_EQ(s.sourcePicture, nullptr);
    EXPECT_EQ(s.colour, 0xff202020u);
    EXPECT_FALSE(s.configureButton->isVisible());
    auto& peer = *window.getPeer();
    // A move with no button held, which is what makes the buttons appear on a strip that has a
    // source.
    testing_support::sendMouse(peer, { 49.0f, 140.0f }, 0);
    EXPECT_FALSE(s.unassignButton->isVisible());
    EXPECT_FALSE(s.pickerButton->isVisible());
    // The same press and moves as the later drag that succeeds, so the missing source is the one
    // thing that stops it here.
    testing_support::sendMouse(peer, { 49.0f, 140.0f }, juce::ModifierKeys::leftButtonModifier);
    for (int i = 1; i < 6; ++i)
        testing_support::sendMouse(peer, { 49.0f + 10.0f * float(i), 140.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(s.isDragAndDropActive());
    testing_support::sendMouse(peer, { 99.0f, 140.0f }, 0);

    consoleAssigns({ -1, 9 });
    // Two moves a pixel apart, so the strip receives a fresh mouse move after its source has
    // arrived.
    testing_support::sendMouse(peer, { 48.0f, 111.0f }, 0);
    testing_support::sendMouse(peer, { 49.0f, 110.0f }, 0);
    EXPECT_TRUE(s.unassignButton->isVisible());
    EXPECT_TRUE(s.pickerButton->isVisible());
    EXPECT_TRUE(s.configureButton->isVisible());
    testing_support::sendMouse(peer, { 49.0f, 110.0f }, juce::ModifierKeys::leftButtonModifier);
    for (int i = 1; i < 6; ++i)
        testing_support::sendMouse(peer, { 49.0f + 10.0f * float(i), 110.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(s.isDragAndDropActive());
    // The text names the channel index and the source number: channel 1 with source 9. The drop
    // target reads the same form.
    EXPECT_EQ(s.getCurrentDragDescription().toString(), "chan_1_9");
    testing_support::sendMouse(peer, { 99.0f, 110.0f }, 0);
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the mouse events posted";
}

TEST_F(Strips, StripsWithoutAFaderTakeTheDefaultColourAndFollowLaterChanges)
{
    consoleColours(13, "ff00b800");
    consoleAssigns({ -1, -1, -1, -1, -1, -1, 13 });
    auto& s = strip(6);
    // The source already has a colour, but a strip without a fader starts with the default and
    // takes the source's colour at its next change, below.
    EXPECT_EQ(s.colour, 0xff202020u);
    window_testing::HostWindow window(0xff0a0a0a, 200, 260);
    window.addAndMakeVisible(s);
    s.setTopLeftPosition(10, 10);
    ASSERT_TRUE(window.showOnDisplay());
    testing_support::sendMouse(*window.getPeer(), { 48.0f, 111.0f }, 0);
    testing_support::sendMouse(*window.getPeer(), { 49.0f, 110.0f }, 0);
    EXPECT_TRUE(s.unassignButton->isVisible());
    // Channel 6 has no fader, and its strip offers no colour picker, unlike strip 1 above.
    EXPECT_FALSE(s.pickerButton->isVisible());
    consoleColours(13, "ff0047ff");
    EXPECT_EQ(s.colour, 0xff0047ffu);
    // Taken out of the window, so the snapshot shows the strip without its surroundings.
    window.removeChildComponent(&s);
    const auto shot = drawing::snapshot(s);
    // The sheen: white at alpha 0x4c over the bar's foot.
    const auto foot = shot.getPixelAt(39, 177);
    EXPECT_TRUE(drawing::near(foot, juce::Colour(0xff0047ff).overlaidWith(juce::Colour(0x48ffffff)).getARGB(), 8));
}

TEST_F(Strips, ComboInputThreeByModelAndInputTypeChangesRebuild)
{
    // The same source on two channels lets the flagship's and the compact's strips be compared on
    // one set of values.
    consoleAssigns({ 2, 2 });
    consoleChild(INPUTSOURCE, 2).setProperty(inputType, 0, nullptr);
    ASSERT_TRUE(until([&] { return int(sources[2]->inputType.Get()) == 0; }));
    auto& flagship = strip<ChanStripMXS>(0);
    auto& compact = strip<ChanStripCompact>(1);
    ASSERT_NE(flagship.inputBadge, nullptr);
    ASSERT_NE(flagship.sourcePicture, nullptr);
    EXPECT_EQ(flagship.sourcePicture->getDrawableBounds().getWidth(), 27.0f) << "a microphone";
    EXPECT_TRUE(flagship.configureButton->isVisible());
    EXPECT_EQ(compact.inputBadge, nullptr);
    ASSERT_NE(compact.sourcePicture, nullptr);
    EXPECT_EQ(compact.sourcePicture->getDrawableBounds().getWidth(), 142.0f) << "the headset";
    // The badge and the picture are rebuilt on this change. The flagship's picture goes from 27 to
    // 15 pixels wide, which shows that the new one was loaded.
    consoleChild(INPUTSOURCE, 2).setProperty(inputType, 1, nullptr);
    ASSERT_TRUE(until([&] { return int(sources[2]->inputType.Get()) == 1; }));
    EXPECT_EQ(flagship.sourcePicture->getDrawableBounds().getWidth(), 15.0f) << "an instrument";

    consoleAssigns({ 2, 2, 4, 9, -1, -1, 16 });
    window_testing::HostWindow window(0xff0a0a0a, 480, 240);
    for (int c = 2; c < 7; ++c)
        strip(c);
    for (size_t i = 0; i < strips.size(); ++i)
    {
        window.addAndMakeVisible(*strips[i]);
        strips[i]->setTopLeftPosition(10 + 80 * int(i), 10);
    }
    ASSERT_TRUE(window.showOnDisplay());
    ASSERT_TRUE(testing_support::pumpPosted()) << "what showing the window posted";
    window.save(window.grab(), "device-strips.png");
}

TEST_F(Strips, TakeOnlyDragsTheyCanUse)
{
    consoleAssigns({ -1, -1, 0 });
    auto& s = strip(2);
    struct Case
    {
        const char* text;
        bool interested;
    };
    // The strip is channel 2 and holds source 0. It refuses that source by name and its own strip,
    // but takes the source from another strip. The highest valid numbers are channel 8 and source
    // 18. Names must match exactly, and numbers may have no leading zero, no sign and nothing
    // after them.
    const Case cases[] = {
        { "COMBO1", false },   { "COMBO2", true },     { "USB1Main", true },   { "Cloud3", true },
        { "chan_2_0", false }, { "chan_3_0", true },   { "chan_8_18", true },  { "chan_9_0", false },
        { "chan_", false },    { "chanx", false },     { "COMBO8", false },    { "chan_3_19", false },
        { "chan_3_", false },  { "chan_3_05", false }, { "chan_3_1x", false }, { "chan_-1_0", false },
        { "", false },         { "combo2", false },    { "chan_3_0 ", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.dropTarget->isInterestedInDragSource(drag(c.text)), c.interested) << c.text;
}

TEST_F(Strips, AnnounceWhatADropWouldDoOnlyWhileShowing)
{
    consoleAssigns({});
    FakeAccessibilityAnnouncer announcer;
    // Installs a pointer to a local object, so it has to be taken out again before the test ends,
    // as the last line does.
    setWidgetAnnouncer(&announcer);
    auto& one = strip(1);
    auto& six = strip(6);
    one.dropTarget->itemDragEnter(drag("COMBO5"));
    EXPECT_TRUE(announcer.made.empty()) << "not showing";
    // The highlight does not depend on being on the display; the announcement does.
    EXPECT_TRUE(one.dropHighlight);
    one.dropTarget->itemDragExit(drag("COMBO5"));
    EXPECT_FALSE(one.dropHighlight);

    window_testing::HostWindow window(0xff0a0a0a, 200, 260);
    window.addAndMakeVisible(one);
    window.addAndMakeVisible(six);
    ASSERT_TRUE(window.showOnDisplay());
    one.dropTarget->itemDragEnter(drag("COMBO5"));
    one.dropTarget->itemDragEnter(drag("USB1Main"));
    six.dropTarget->itemDragEnter(drag("chan_2_0"));
    ASSERT_EQ(announcer.made.size(), 3u);
    // Indexes become numbers from 1 in the spoken text: strip 1 is channel 2. "chan_2_0" dropped
    // on strip 6 reads as from channel 3 to channel 7.
    EXPECT_EQ(announcer.made[0].text, "Drop to assign Linked inputs 1 and 2 to channel 2");
    EXPECT_EQ(announcer.made[1].text, "Drop to assign USB1Main to channel 2");
    EXPECT_EQ(announcer.made[2].text, "Drop to reassign Input 1 from channel 3 to channel 7");
    EXPECT_EQ(announcer.made[2].priority, AccessibilityAnnouncer::Priority::medium);
    setWidgetAnnouncer(nullptr);
}

TEST_F(Strips, DropsAssignAFreeSourceAndExchangeHeldOnes)
{
    // Channel 1 is left empty for the free source, and channel 2 holds source 9 for the exchange.
    // In the strips vector, index 0 is channel 1 and index 1 is channel 6.
    consoleAssigns({ 7, -1, 9, -1, -1, -1, -1, 13, 14 });
    for (int c : { 1, 6 })
        strip(c);
    const auto depthBefore = consoleChild(CHANNEL, 1).getProperty(channelDepth);

    // A free source on channel 2: only its source changes.
    strips[0]->dropTarget->itemDropped(drag("COMBO1"));
    // Waits for the source to arrive first, so the depth read next is from after the drop.
    EXPECT_TRUE(same(atConsole(CHANNEL, 1, channelInputSource, 0), 0));
    EXPECT_TRUE(same(consoleChild(CHANNEL, 1).getProperty(channelDepth), depthBefore));

    // Channel 3's source dropped on channel 7: the two exchange everything.
    settle();
    std::vector<juce::Identifier> names;
    // Takes the names from the record itself, so a property added to the channel record is covered
    // here without an edit.
    channels[0]->forEach([&](auto& p) { names.push_back(p.getPropertyName()); });
    auto snapshotOf = [&](juce::ValueTree node, const std::vector<juce::Identifier>& ids) {
        std::vector<juce::var> v;
        for (const auto& id : ids)
            v.push_back(node.getProperty(id));
        return v;
    };
    std::vector<juce::Identifier> effectNames;
    // effectsIdx is left out of the exchange: it says which channel the node belongs to, and the
    // check below expects node 2 to keep its 2.
    for (int i = 0; i < rootEffects(2).getNumProperties(); ++i)
        if (rootEffects(2).getPropertyName(i) != juce::Identifier("effectsIdx"))
            effectNames.push_back(rootEffects(2).getPropertyName(i));
    // Guards the loops below, which would pass without checking anything if the list were empty.
    ASSERT_EQ(effectNames.size(), 19u);
    const auto c2 = snapshotOf(consoleChild(CHANNEL, 2), names), c6 = snapshotOf(consoleChild(CHANNEL, 6), names);
    const auto e2 = snapshotOf(rootEffects(2), effectNames), e6 = snapshotOf(rootEffects(6), effectNames);
    const auto f2 = fader(2).getProperty(faderLevel);
    const auto refusedBefore = consoles.front()->counters().changesRefused;
    strips[1]->dropTarget->itemDropped(drag("USB2Main"));
    EXPECT_TRUE(same(atConsole(CHANNEL, 6, channelInputSource, 9), 9));
    settle();
    for (size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_TRUE(same(consoleChild(CHANNEL, 2).getProperty(names[i]), c6[i])) << names[i].toString();
        EXPECT_TRUE(same(consoleChild(CHANNEL, 6).getProperty(names[i]), c2[i])) << names[i].toString();
    }
    for (size_t i = 0; i < effectNames.size(); ++i)
    {
        EXPECT_TRUE(same(rootEffects(2).getProperty(effectNames[i]), e6[i])) << effectNames[i].toString();
        EXPECT_TRUE(same(rootEffects(6).getProperty(effectNames[i]), e2[i])) << effectNames[i].toString();
    }
    EXPECT_TRUE(same(rootEffects(2).getProperty("effectsIdx"), 2));
    // The fader level is copied and not exchanged: channel 6 takes channel 2's level, and channel
    // 2 keeps its own.
    EXPECT_TRUE(same(fader(6).getProperty(faderLevel), f2));
    EXPECT_TRUE(same(fader(2).getProperty(faderLevel), f2));
    EXPECT_EQ(consoles.front()->counters().changesRefused, refusedBefore);
}

TEST_F(Strips, StripDropsExchangeFadersOnlyWhereAChannelHasNone)
{
    consoleAssigns({ 0, -1, 1, -1, -1, -1, -1, 7, 8 });
    settle();
    const auto f0 = fader(0).getProperty(faderLevel), f2 = fader(2).getProperty(faderLevel);
    const auto f7 = fader(7).getProperty(faderLevel), f8 = fader(8).getProperty(faderLevel);
    // Neither of these channels has a fader, so their levels trade places. Channels 0 and 2 both
    // have one, and the drop below exchanges their sources but leaves both levels as they were.
    SwapChannels(inputs->client, 7, 8);
    settle();
    EXPECT_TRUE(same(fader(7).getProperty(faderLevel), f8));
    EXPECT_TRUE(same(fader(8).getProperty(faderLevel), f7));
    auto& three = strip(2);
    three.dropTarget->itemDropped(drag("chan_0_0"));
    EXPECT_TRUE(same(atConsole(CHANNEL, 2, channelInputSource, 0), 0));
    EXPECT_TRUE(same(atConsole(CHANNEL, 0, channelInputSource, 1), 1));
    EXPECT_TRUE(same(fader(0).getProperty(faderLevel), f0));
    EXPECT_TRUE(same(fader(2).getProperty(faderLevel), f2));
    // Channel numbers run from 0 to 8, so 9 and -1 must leave the other channel untouched.
    SwapChannels(inputs->client, 9, 2);
    SwapChannels(inputs->client, -1, 2);
    settle();
    EXPECT_TRUE(same(consoleChild(CHANNEL, 2).getProperty(channelInputSource), 0)) << "no channel beyond 8";
}

TEST_F(Strips, ADroppedSourceWithoutColourTakesTheFirstFreeOne)
{
    consoleAssigns({});
    // Gives each source a colour of its own outside the palette, from ff000010 for source 0 to
    // ff000022 for source 18. Source 12 gets the black that means none.
    for (int s = 0; s < 19; ++s)
        consoleColours(s, s == 12 ? "ff000000" : "ff0000" + juce::String::toHexString(s + 16));
    // The first palette colour is now taken, so the dropped source must get the second, ffff7a00.
    consoleColours(0, "ffdd1919");
    auto& s = strip(3);
    s.dropTarget->itemDropped(drag("Game"));
    EXPECT_TRUE(same(atConsole(INPUTSOURCE, 12, inputColour, "ffff7a00"), "ffff7a00"));

    const juce::uint32 palette[] = { 0xffdd1919, 0xffff7a00, 0xffffb800, 0xffffe600, 0xff7ecc00, 0xff00b800,
                                     0xff00daa6, 0xff00cbf8, 0xff0047ff, 0xff7000ff, 0xffad00ff, 0xffff00e5 };
    // Sources 0 to 11 now hold the whole palette. The drop still assigns source 13 to the channel,
    // but its colour stays black because there is none left to give.
    for (int i = 0; i < 12; ++i)
        consoleColours(i, juce::Colour(palette[i]).toString());
    consoleColours(13, "ff000000");
    s.dropTarget->itemDropped(drag("Music"));
    EXPECT_TRUE(same(atConsole(CHANNEL, 3, channelInputSource, 13), 13));
    EXPECT_EQ(consoleChild(INPUTSOURCE, 13).getProperty(inputColour).toString(), "ff000000") << "all in use";
}

TEST_F(Strips, ASourceHeldOnlyByItsPairFreesThePairAndSwapsNothingIn)
{
    // Source 0 is on no channel itself; it is in use through pair 4 on channel 0. The drop gives
    // it to channel 3 and clears channel 0. Channel 0 does not receive source 9 in return.
    consoleAssigns({ 4, -1, -1, 9 });
    settle();
    const auto depth3 = consoleChild(CHANNEL, 3).getProperty(channelDepth);
    auto& s = strip(3);
    s.dropTarget->itemDropped(drag("COMBO1"));
    EXPECT_TRUE(same(atConsole(CHANNEL, 3, channelInputSource, 0), 0));
    EXPECT_TRUE(same(atConsole(CHANNEL, 0, channelInputSource, -1), -1));
    EXPECT_TRUE(same(consoleChild(CHANNEL, 3).getProperty(channelDepth), depth3)) << "no settings swapped in";
}

TEST(InputNames, DisplayNamesByBothKeys)
{
    EXPECT_EQ(InputSourceDisplayNames.size(), 26u);
    // A key with an underscore holds the source number, a plain key the number plus one, so "_4"
    // and "5" name the same pair.
    EXPECT_EQ(InputSourceDisplayNames.at("_18"), "Parlo 3");
    EXPECT_EQ(InputSourceDisplayNames.at("5"), "Linked inputs 1 and 2");
    EXPECT_EQ(InputSourceDisplayNames.at("_4"), "Linked inputs 1 and 2");
    EXPECT_EQ(InputSourceDisplayNames.count("18"), 0u);
    EXPECT_EQ(InputSourceDisplayNames.count("_19"), 0u);
    const char* names[] = { "COMBO1",   "COMBO2",   "COMBO3",   "COMBO4",    "COMBO5", "COMBO6", "COMBO7",
                            "USB1Main", "USB1Comm", "USB2Main", "Bluetooth", "Sounds", "Game",   "Music",
                            "VirtualA", "VirtualB", "Cloud1",   "Cloud2",    "Cloud3" };
    // A name's position in the list is its source number: COMBO1 gives 0 and Cloud3 gives 18.
    for (int t = 0; t < 19; ++t)
        EXPECT_EQ(InputSourceTypeFromName(names[t]), std::optional<int>(t));
    EXPECT_EQ(InputSourceTypeFromName("Cloud4"), std::nullopt);
}

namespace {

class SetupPanel : public DevicePage
{
protected:
    // Sets the firmware, the output mode and empty channels on the console, selects the input
    // setup and builds the page at the size the expected positions are worked out for. It returns
    // once the program has the console's values.
    AudioSetupPanel& open(std::uint16_t productId, const juce::String& firmware = "1.6.0", int multiMode = 0)
    {
        const auto u = plugConsole(productId);
        auto tree = consoles.front()->tree();
        tree.getChildWithName(SYSTEM).setProperty(systemFirmwareVersion, firmware, nullptr);
        tree.getChildWithName(OUTPUT).setProperty(outputMultiMode, multiMode, nullptr);
        for (int c = 0; c < 10; ++c)
            synctree::getChildOfTypeAtIndex(tree, CHANNEL, c).setProperty(channelInputSource, -1, nullptr);
        inputs->uiMode.set(Mode::AudioSetup);
        auto& p = build(u);
        p.setBounds(0, 0, 830, 529);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns nothing and this one
        // returns the panel.
        EXPECT_TRUE(until([&] { return session->FindDevice(u)->info.console.commsActive.get(); }));
        EXPECT_TRUE(until([&] { return inputs->output.outputMultiMode.Get() == multiMode; }));
        EXPECT_TRUE(until([&] { return setup().firmwareVersion.Get() == firmware; }));
        return setup();
    }

    // Valid only while the page has an input setup. On the streaming console that slot is empty
    // and there is nothing to refer to.
    AudioSetupPanel& setup() { return *dynamic_cast<AudioSetupPanel*>(page->inputSetupPage.get()); }

    juce::ValueTree consoleChild(const juce::Identifier& type, int index)
    {
        return synctree::getChildOfTypeAtIndex(consoles.front()->tree(), type, index);
    }

    void consoleAssigns(std::vector<int> perChannel)
    {
        perChannel.resize(9, -1);
        for (int c = 0; c < 9; ++c)
            consoleChild(CHANNEL, c).setProperty(channelInputSource, perChannel[size_t(c)], nullptr);
        ASSERT_TRUE(until([&] {
            for (int c = 0; c < 9; ++c)
                if (setup().channels[size_t(c)]->channelInputSource.Get() != perChannel[size_t(c)])
                    return false;
            return true;
        }));
        // The records have the values by now, but the panel posts part of its reaction, which has
        // to run before a test looks at it.
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the page posted";
    }

    [[nodiscard]] bool consoleHas(std::vector<int> perChannel)
    {
        perChannel.resize(9, -1);
        // Compares the console's own tree and not the program's copy, so success means that the
        // page's change was really sent and taken over.
        return until([&] {
            consoles.front()->processPending();
            for (int c = 0; c < 9; ++c)
                if (int(consoleChild(CHANNEL, c).getProperty(channelInputSource)) != perChannel[size_t(c)])
                    return false;
            return true;
        });
    }

    std::size_t sentSince(std::size_t before)
    {
        testing_support::pumpFlushing(backend, 3, 30);
        consoles.front()->processPending();
        return consoles.front()->receivedMessages().size() - before;
    }

    // Plain numbers print readably when a comparison fails. The cast is needed because setup() is
    // not const.
    std::vector<int> modes() const
    {
        std::vector<int> m;
        for (auto v : const_cast<SetupPanel*>(this)->setup().linkModes.get())
            m.push_back(int(v));
        return m;
    }

    // Searches the single sources only. The linked pairs 4 to 6 are in linkedSourceItems, and for
    // them the result is null.
    ChanSource* item(int type)
    {
        for (auto& i : setup().sourceItems)
            if (i->sourceType == type)
                return i.get();
        return nullptr;
    }

    void confirm()
    {
        // The first button confirms the request and the second cancels it. Both clicks are posted,
        // so the messages are run before returning.
        setup().reassignPopup->getContent().button1->triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the confirmation posted";
    }
    void cancel()
    {
        setup().reassignPopup->getContent().button2->triggerClick();
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the cancel posted";
    }
};

} // namespace

TEST_F(SetupPanel, FlagshipLayout)
{
    auto& p = open(P::mixaraStudio);
    // Strips with a fader step by 86 pixels. Between channels 5 and 6 the step is 556 - 449 = 107,
    // which sets the three strips without a fader apart.
    const int stripX[] = { 19, 105, 191, 277, 363, 449, 556, 642, 728 };
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(p.strips[size_t(c)]->getBounds(), juce::Rectangle<int>(stripX[c], 0, 78, 220)) << c;
    const int comboX[] = { 209, 320, 431, 542 };
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(item(t)->getBounds(), juce::Rectangle<int>(comboX[t], 240, 78, 120)) << t;
    // A link button sits centred in the gap between two inputs: the first input ends at 209 + 78 =
    // 287, the next begins at 320, and the 27-pixel button at 290 leaves 3 on both sides.
    const int linkX[] = { 290, 401, 512 };
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(p.linkButtons[size_t(k)]->getBounds(), juce::Rectangle<int>(linkX[k], 288, 27, 20)) << k;
    const std::pair<int, int> row2[] = { { 10, 174 }, { 7, 275 }, { 8, 376 }, { 9, 477 }, { 11, 578 } };
    for (auto [t, x] : row2)
        EXPECT_EQ(item(t)->getBounds(), juce::Rectangle<int>(x, 360, 78, 120)) << t;
    // Output mode 0 leaves these four sources out of the second row.
    for (int t = 12; t <= 15; ++t)
        EXPECT_FALSE(item(t)->isVisible()) << t;
    // The calling sources stand under sources 7, 8 and 9 and share their x positions.
    const int callingX[] = { 275, 376, 477 };
    for (int t = 16; t <= 18; ++t)
        EXPECT_EQ(item(t)->getX(), callingX[t - 16]) << t;
    EXPECT_EQ(p.hintLabel.getBounds(), juce::Rectangle<int>(0, 480, 830, 49));
    EXPECT_EQ(p.hintLabel.findColour(juce::Label::textColourId).getARGB(), 0x66ffffffu);

    const auto shot = drawing::snapshot(p);
    testing_support::keepScreenshot(shot, "device-audio-setup-flagship.png");
    // The 1-pixel line lies on y = 480.0, shared half and half by rows 479 and 480.
    const auto lineRow = juce::Colour(0xffc4c4c4).interpolatedWith(juce::Colour(0xff4b4b4b), 0.5f).getARGB();
    EXPECT_TRUE(drawing::near(shot.getPixelAt(415, 480), lineRow, 3));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(415, 479), lineRow, 3));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(5, 300), 0xff4b4b4b, 0));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(5, 1), 0xff212121, 2));
}

TEST_F(SetupPanel, RowTwoFollowsTheOutputModeAndTheCallingRowTheFirmware)
{
    auto& p = open(P::mixaraStudio, "1.6.0", 4);
    // With output mode 4 the sources 12 to 15 join the row between 8 and 9, and the others move to
    // make room. 1.6.0 is the lowest firmware that shows the calling row.
    const std::pair<int, int> row2[] = { { 10, 100 }, { 7, 220 },  { 8, 321 }, { 12, 375 }, { 13, 429 },
                                         { 14, 483 }, { 15, 537 }, { 9, 606 }, { 11, 707 } };
    for (auto [t, x] : row2)
    {
        EXPECT_EQ(item(t)->getX(), x) << t;
        EXPECT_TRUE(item(t)->isVisible()) << t;
    }
    // The version needs three parts and must be at least 1.6.0, so "1.6" and an empty text give no
    // calling row, and neither does a run of 300 nines.
    for (const auto& [version, shown] :
         std::vector<std::pair<juce::String, bool>> { { "2.0.0", true },
                                                      { "1.5.9", false },
                                                      { "1.6", false },
                                                      { "", false },
                                                      { "1.6.0", true },
                                                      { juce::String::repeatedString("9", 300), false } })
    {
        SCOPED_TRACE(version);
        auto& cloud = *item(17);
        // Moves the tile to a place the layout does not use. If it is at 376 afterwards, the
        // layout has placed it again; if the row is not supported, it stays at 0.
        cloud.setBounds(0, 0, 1, 1);
        consoleNode(SYSTEM).setProperty(systemFirmwareVersion, version, nullptr);
        // The name is captured with its own initialiser because a structured binding cannot be
        // captured directly in C++17.
        ASSERT_TRUE(until([&, version = version] { return p.firmwareVersion.Get() == version; }));
        EXPECT_EQ(p.callingSupported, shown);
        EXPECT_EQ(cloud.getX() == 376, shown);
    }
}

TEST_F(SetupPanel, CompactLayout)
{
    auto& p = open(P::mixaraCompact);
    // Channels 4 and 5 are hidden, so the table goes from 3 to 6. The step is 87 pixels, with a
    // wider gap before the strips without a fader.
    const std::pair<int, int> strips[] = { { 0, 79 },  { 1, 166 }, { 2, 253 }, { 3, 340 },
                                           { 6, 497 }, { 7, 584 }, { 8, 671 } };
    for (auto [c, x] : strips)
        EXPECT_EQ(p.strips[size_t(c)]->getX(), x) << c;
    EXPECT_FALSE(p.strips[4]->isVisible());
    EXPECT_FALSE(p.strips[5]->isVisible());
    const int comboX[] = { 263, 374, 485 };
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(item(t)->getX(), comboX[t]) << t;
    // The one placed link button again sits 3 pixels after its input: 263 + 78 + 3 = 344. The
    // second button and the fourth input keep empty bounds.
    EXPECT_EQ(p.linkButtons[0]->getX(), 344);
    EXPECT_TRUE(p.linkButtons[1]->getBounds().isEmpty());
    EXPECT_TRUE(item(3)->getBounds().isEmpty());
}

TEST_F(SetupPanel, LinkStateFollowsTheChannelsAndThePickerDimsTheOthers)
{
    auto& p = open(P::mixaraStudio);
    // Pair 5 on a channel means that inputs 2 and 3 are linked, so the linked tile replaces the
    // link button and the two single tiles. Replacing it with source 9 brings them back.
    consoleAssigns({ -1, -1, -1, -1, -1, 5 });
    EXPECT_FALSE(p.linkButtons[1]->isVisible());
    EXPECT_FALSE(item(1)->isVisible());
    EXPECT_FALSE(item(2)->isVisible());
    EXPECT_TRUE(p.linkedSourceItems[1]->isVisible());
    EXPECT_TRUE(item(0)->isVisible());
    consoleAssigns({ -1, -1, -1, -1, -1, 9 });
    EXPECT_TRUE(p.linkButtons[1]->isVisible());
    EXPECT_TRUE(item(1)->isVisible());
    EXPECT_TRUE(item(2)->isVisible());
    EXPECT_FALSE(p.linkedSourceItems[1]->isVisible());

    p.colourPickerChannel.set(2);
    // The dimmed strips have alpha 77 of 255, about 30 %. The chosen channel's strip stays fully
    // visible.
    for (int c = 0; c < 9; ++c)
        EXPECT_NEAR(p.strips[size_t(c)]->getAlpha(), c == 2 ? 1.0f : 77.0f / 255.0f, 0.01f) << c;
    EXPECT_TRUE(p.colourPopup->isVisible());
    p.colourPickerChannel.set(-1);
    for (auto& s : p.strips)
        EXPECT_EQ(s->getAlpha(), 1.0f);

    // While interaction is off, the confirmation dialog must remain the one part that assistive
    // technology can reach.
    inputs->interactionEnabled.set(false);
    for (auto* child : p.getChildren())
        EXPECT_EQ(child->isAccessible(), child == p.reassignPopup.get());
}

// The colour pop-up over the strips, on the display: no frame or title band
// of its own (what lies below shows through above the picker) and a close
// button beside the picker, which hides it and keeps the channel.
TEST_F(SetupPanel, TheColourPopUpShowsTheStripsAboveItsPickerAndAClosingButton)
{
    auto& p = open(P::mixaraStudio);
    consoleAssigns({ 0, 1, 2, 3, 7, 8 });
    window_testing::HostWindow window(0xff0a0a0a, 850, 549);
    p.setTopLeftPosition(10, 10);
    window.addAndMakeVisible(p);
    ASSERT_TRUE(window.showOnDisplay());
    // The reference picture, taken before the pop-up opens, for comparing the same pixels below.
    const auto closed = window.grabSettled();
    p.colourPickerChannel.set(2);
    ASSERT_TRUE(p.colourPopup->isVisible());
    auto& popup = *p.colourPopup;
    const auto shot = window.grabSettled();
    window.save(shot, "device-colour-popup-open.png");
    // Above the picker, the strips' band, dimmed but not covered: every row
    // of the pop-up's top 30 pixels as the strips show it at 30 %.
    for (const int y : { 2, 12, 24 })
        for (const int x : { 30, 400, 800 })
        {
            // Compares brightness alone. A title band or frame in front of the strips would differ
            // from the picture below it by more than the dimming does.
            const auto under = closed.getPixelAt(10 + x, 10 + y), over = shot.getPixelAt(10 + x, 10 + y);
            EXPECT_LE(std::abs(int(over.getBrightness() * 255) - int(under.getBrightness() * 255)), 24)
                << x << "," << y << " " << drawing::hex(under) << " " << drawing::hex(over);
        }
    auto* close = popup.getCloseButton();
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isShowing());
    const auto picker = popup.picker->getBounds();
    // The button begins 10 pixels to the right of the picker and shares its top and its height of
    // 35.
    EXPECT_EQ(close->getBounds(), juce::Rectangle<int>(picker.getRight() + 10, picker.getY(), 35, 35));
    const auto cross = window.grabPoint(*close, close->getLocalBounds().getCentre());
    EXPECT_TRUE(drawing::near(shot.getPixelAt(cross.x, cross.y), 0xFFFFFFFF, 40))
        << drawing::hex(shot.getPixelAt(cross.x, cross.y));
    // A point near the left edge at mid-height, where the button's face shows beside the cross.
    const auto face = window.grabPoint(*close, { 4, 17 });
    EXPECT_TRUE(drawing::near(shot.getPixelAt(face.x, face.y), 0xFF1D1D1D, 6))
        << drawing::hex(shot.getPixelAt(face.x, face.y));
    window.click(window.grabPoint(*close, close->getLocalBounds().getCentre()));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(p.colourPickerChannel.get(), 2) << "closing keeps the channel";
    // The panel belongs to the page and not to the window, so it is detached before the window
    // goes.
    window.removeAllChildren();
}

TEST(ReassignText, EveryCaseOfTheWarning)
{
    const juce::String tail = "\nRe-assigning will unpair any associated wireless TX devices.";
    // a and b are the two inputs to be linked, x and y the pairs that overlap them, each followed
    // by whether it is in use. A y of -1 means there is no second pair.
    struct Case
    {
        int a;
        bool ua;
        int b;
        bool ub;
        int x;
        bool ux;
        int y;
        bool uy;
        const char* text;
    };
    // The names come in input order, a pair or single input with the lower number first. With
    // inputs 2 and 3 asked for, a used pair 4 goes before input 3 ("Inputs 1 + 2 and Input 3"),
    // and a used pair 6 goes after input 2 ("Input 2 and Inputs 3 + 4").
    const Case cases[] = {
        { 0, true, 1, true, 5, false, -1, false, "Input 1 and Input 2 are already assigned." },
        { 0, true, 1, false, 5, false, -1, false, "Input 1 is already assigned." },
        { 0, false, 1, false, 5, true, -1, false, "Inputs 2 + 3 are already assigned." },
        { 0, true, 1, false, 5, true, -1, false, "Input 1 and Inputs 2 + 3 are already assigned." },
        { 1, true, 2, false, 4, false, 6, true, "Input 2 and Inputs 3 + 4 are already assigned." },
        { 1, false, 2, true, 4, false, 6, false, "Input 3 is already assigned." },
        { 1, false, 2, true, 4, true, 6, false, "Inputs 1 + 2 and Input 3 are already assigned." },
        { 2, false, 3, false, 5, true, -1, false, "Inputs 2 + 3 are already assigned." },
        { 2, false, 3, true, 5, false, -1, false, "Input 4 is already assigned." },
        { 2, true, 3, true, 5, false, -1, false, "Input 3 and Input 4 are already assigned." },
    };
    for (const auto& c : cases)
    {
        juce::String out;
        AudioSetupPanel::BuildReassignText(out, c.a, c.ua, c.b, c.ub, c.x, c.ux, c.y, c.uy);
        EXPECT_EQ(out, juce::String(c.text).replace("assigned. ", "assigned.") + tail) << c.text;
    }
}

TEST_F(SetupPanel, LinkRequestsAskWhenChannelsCollideAndApplyOnConfirm)
{
    auto& p = open(P::mixaraStudio);
    auto& dialog = p.reassignPopup->getContent();
    EXPECT_EQ(dialog.layout, 1);
    EXPECT_EQ(dialog.button1->label.getText(), "Re-assign");
    EXPECT_EQ(dialog.button1->colour.getARGB(), 0xff127e00u);
    EXPECT_EQ(dialog.button2->label.getText(), "Cancel");
    EXPECT_EQ(dialog.button2->colour.getARGB(), 0xff343434u);

    // Nothing in the way: linked at once, nothing written.
    consoleAssigns({});
    testing_support::pumpFlushing(backend, 3, 30);
    // Counted after the traffic of the set-up has settled, so a message after this point comes
    // from the link request.
    auto before = consoles.front()->receivedMessages().size();
    p.linkButtons[0]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_FALSE(p.reassignPopup->isVisible());
    EXPECT_EQ(modes(), (std::vector<int> { 1, 0, 0 }));
    EXPECT_EQ(sentSince(before), 0u);

    // Inputs 1 and 2 on channels 7 and 4: asked, then cancelled.
    consoleAssigns({ -1, -1, -1, 1, -1, -1, 0 });
    testing_support::pumpFlushing(backend, 3, 30);
    before = consoles.front()->receivedMessages().size();
    p.linkButtons[0]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    ASSERT_TRUE(p.reassignPopup->isVisible());
    // The dialog turns interaction off while it waits, and either answer turns it on again.
    EXPECT_FALSE(inputs->interactionEnabled.get());
    EXPECT_EQ(dialog.text, "Input 1 and Input 2 are already assigned.\nRe-assigning will unpair any associated "
                           "wireless TX devices.");
    cancel();
    EXPECT_FALSE(p.reassignPopup->isVisible());
    EXPECT_TRUE(inputs->interactionEnabled.get());
    EXPECT_EQ(sentSince(before), 0u) << "cancel sends nothing";

    // Asked again and confirmed: both cleared, channel 7 takes the pair, which gets the first free colour.
    consoleNode(SYSTEM); // keeps the tree current
    consoleChild(INPUTSOURCE, 4).setProperty(inputColour, "ff000000", nullptr);
    ASSERT_TRUE(until([&] { return p.inputSources[4]->inputColour.Get() == juce::Colour(0xff000000); }));
    // Takes the first palette colour away from other sources, so that it is the first free one
    // when the pair looks for a colour. Pair 4 itself is black, which counts as having none.
    for (int s = 0; s < 19; ++s)
        if (s != 4 && p.inputSources[size_t(s)]->inputColour.Get() == juce::Colour(0xffdd1919))
            consoleChild(INPUTSOURCE, s).setProperty(inputColour, "ff010101", nullptr);
    testing_support::pumpFlushing(backend, 3, 30);
    p.linkButtons[0]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    confirm();
    // The pair goes to the channel that held its first input: source 0 was on channel 6. Channel
    // 3, which held input 2, ends up empty.
    EXPECT_TRUE(consoleHas({ -1, -1, -1, -1, -1, -1, 4 }));
    EXPECT_EQ(modes(), (std::vector<int> { 1, 0, 0 }));
    EXPECT_TRUE(until([&] {
        consoles.front()->processPending();
        return consoleChild(INPUTSOURCE, 4).getProperty(inputColour).toString() == "ffdd1919";
    }));

    // Link 2 with only the pair 2 + 3, on channel 2.
    consoleAssigns({ -1, 5 });
    p.linkButtons[2]->setVisible(true);
    p.linkButtons[2]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    ASSERT_TRUE(p.reassignPopup->isVisible());
    EXPECT_TRUE(dialog.text.startsWith("Inputs 2 + 3 are already assigned.\n"));
    confirm();
    // Linking inputs 3 and 4 takes input 3 out of the pair 2 and 3. Channel 1 held that pair and
    // now gets source 6, and the modes show the old link gone and the new one set.
    EXPECT_TRUE(consoleHas({ -1, 6 }));
    EXPECT_EQ(modes(), (std::vector<int> { 0, 0, 1 }));
    EXPECT_EQ(consoles.front()->counters().changesRefused, 0u);
}

TEST_F(SetupPanel, UnlinkingAUsedPairGivesItsChannelTheFirstInput)
{
    auto& p = open(P::mixaraStudio);
    consoleAssigns({ -1, -1, 5 });
    p.linkedSourceItems[1]->linkedContainer->unlinkButton->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    ASSERT_TRUE(p.reassignPopup->isVisible());
    confirm();
    // Pair 5 splits into sources 1 and 2. Its channel keeps the first of them, and the second ends
    // up on no channel.
    EXPECT_TRUE(consoleHas({ -1, -1, 1 }));
    EXPECT_EQ(modes()[1], 0);
}

TEST_F(SetupPanel, AConsoleChangeWhileTheDialogWaitsCancelsIt)
{
    auto& p = open(P::mixaraStudio);
    consoleAssigns({ 0 });
    p.linkButtons[0]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    ASSERT_TRUE(p.reassignPopup->isVisible());
    // The dialog was opened because input 1 was on channel 0. This change removes that reason, so
    // confirming would act on channels that no longer look as they did when the question was
    // asked.
    consoleAssigns({ 9 });
    EXPECT_FALSE(p.reassignPopup->isVisible()) << "the request no longer matches the channels";
    EXPECT_TRUE(inputs->interactionEnabled.get());
    // Source 9 is still on the console, so the cancelled request wrote nothing over it.
    EXPECT_TRUE(consoleHas({ 9 }));
    EXPECT_EQ(modes(), (std::vector<int> { 0, 0, 0 }));
}

// What the console may send that makes no sense: no source, no colour, no
// channel, no mode, no version. The page shows nothing or defaults for it
// and writes nothing back.
TEST_F(SetupPanel, BadConsoleValuesShowDefaultsAndWriteNothingBack)
{
    // Started before the page is built, so an assertion raised during the build is noticed as
    // well.
    drawing::AssertionWatch watch;
    auto& p = open(P::mixaraStudio);
    testing_support::pumpFlushing(backend, 3, 30);
    const auto before = consoles.front()->receivedMessages().size();

    // The third channel gets a valid source next to the two invalid ones, so the page has to
    // handle both together.
    consoleAssigns({ 42, -7, 0 });
    consoleChild(INPUTSOURCE, 0).setProperty(inputColour, "zz", nullptr);
    consoleNode(OUTPUT).setProperty(outputMultiMode, 99, nullptr);
    consoleNode(SYSTEM).setProperty(systemFirmwareVersion, juce::String::repeatedString("7.", 150), nullptr);
    ASSERT_TRUE(until([&] { return inputs->output.outputMultiMode.Get() == 99; }));
    // "7." repeated 150 times is 300 characters long, which shows that the text arrived whole
    // before its reading is checked.
    ASSERT_TRUE(until([&] { return p.firmwareVersion.Get().length() == 300; }));
    // "zz" holds no hex digits and reads as 0, which is the default transparent colour.
    ASSERT_TRUE(until([&] { return p.inputSources[0]->inputColour.Get() == juce::Colour(); }));
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the page posted";
    // Draws the whole panel into an image of its size, so the drawing code meets the bad values
    // too. The result is not looked at; an assertion would show in the watch.
    p.paintEntireComponent(*std::make_unique<juce::Graphics>(juce::Image(juce::Image::ARGB, 830, 529, true)), false);

    EXPECT_EQ(p.strips[0]->sourcePicture, nullptr) << "42 is no source";
    EXPECT_EQ(p.strips[1]->sourcePicture, nullptr) << "-7 is no source";
    EXPECT_EQ(p.strips[1]->sourceRecord->inputColour.isBound(), false);
    EXPECT_FALSE(item(12)->isVisible()) << "mode 99 is no multitrack mode";
    EXPECT_TRUE(p.callingSupported) << "300 characters read as 7.7.7";
    EXPECT_EQ(p.linkModes.get(), std::vector<ChannelLinkModes>(3));

    // The channel 6 node gone: its strip reads defaults.
    auto channels = consoles.front()->tree();
    // Removes the sixth channel node from the console, so the later ones move up by one index. The
    // panel has to follow without answering.
    channels.removeChild(synctree::getChildOfTypeAtIndex(channels, CHANNEL, 5), nullptr);
    testing_support::pumpFlushing(backend, 4, 30);
    consoles.front()->processPending();
    EXPECT_EQ(consoles.front()->counters().changesRefused, 0u);
    EXPECT_EQ(sentSince(before), 0u) << "nothing written back";

    // A colour gone from the tree: the synced records fill their default
    // back in (the sync layer's rule, not the page's); nothing else goes.
    const auto beforeMissing = consoles.front()->receivedMessages().size();
    consoleChild(INPUTSOURCE, 1).removeProperty(inputColour, nullptr);
    ASSERT_TRUE(until([&] { return p.inputSources[1]->inputColour.Get() == juce::Colour(); }));
    testing_support::pumpFlushing(backend, 4, 30);
    consoles.front()->processPending();
    const auto all = consoles.front()->receivedMessages();
    // Looks only at messages received since the colour was removed. Their number is left open, but
    // each must be about a source's colour.
    for (size_t i = beforeMissing; i < all.size(); ++i)
    {
        const std::string bytes(all[i].begin(), all[i].end());
        EXPECT_NE(bytes.find("inputColour"), std::string::npos);
    }
    EXPECT_FALSE(watch.assertionRaised());
}
