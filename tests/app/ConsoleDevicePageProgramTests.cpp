// The console device page in the running program: a fake flagship console
// on the virtual HID backend, its tile clicked, the home tiles and the input
// setup used through the window's peer (clicks and drags), every change read
// back from the console's own tree; the console's changes and its recording
// come back to the page.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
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
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/common/Drawing.h"
#include "tools/FakeConsole.h"
#include "tools/SimulatedDesk.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/console/device/AudioSetupPanel.h"
#include "ui/console/device/ChanSource.h"
#include "ui/console/device/ChanStrip.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/LinkButton.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/SourceDragContainer.h"
#include "ui/console/device/TidelPages.h"
#include "ui/console/kit/labels/MultilineLabel.h"
#include "ui/console/kit/windows/LockoutOverlays.h"
#include "ui/console/kit/windows/MxDialogPopup.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using testing_support::pumpFlushingUntil;

class DevicePageInProgram : public app_test::ProgramOnDesk
{
protected:

    static juce::ValueTree consoleTree()
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree();
        app_test::putConsoleAtRest(tree);
        for (int c = 0; c < 10; ++c)
            synctree::getChildOfTypeAtIndex(tree, CHANNEL, c).setProperty(channelInputSource, -1, nullptr);
        for (int s = 0; s < 20; ++s)
            synctree::getChildOfTypeAtIndex(tree, INPUTSOURCE, s)
                .setProperty(inputColour, juce::Colour(0xff102030 + juce::uint32(s)).toString(), nullptr)
                .setProperty(inputType, 0, nullptr);
        return tree;
    }

    void selectConsole(std::uint16_t productId = 48, std::uint16_t release = 0x0100)
    {
        console = std::make_shared<hidsim::FakeConsole>(consoleTree());
        auto desc = hidsim::FakeConsole::consoleDescription("MXS-PAGE");
        desc.productId = productId;
        desc.releaseNumber = release;
        unit = backend.plug({ desc, console });
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate));
        ASSERT_TRUE(syncedAndShown(*console));
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return page().homePage != nullptr && page().isShowing(); },
            testing_support::boundedWaitMs(10000)));
    }

    MXSSettings& page() { return main->rightPanel->getSettingsPage().getConsoleSettings(); }
    AudioSetupPanel& setup() { return *dynamic_cast<AudioSetupPanel*>(page().inputSetupPage.get()); }
    juce::ComponentPeer& peer() { return *app->mainWindowObject()->getPeer(); }

    juce::Point<float> at(juce::Component& c, juce::Point<int> inC)
    {
        return app->mainWindowObject()->getLocalPoint(&c, inC).toFloat();
    }

    void click(juce::Component& c, juce::Point<int> inC) { testing_support::clickThroughPeer(peer(), at(c, inC)); }

    // A left-button drag in steps from one component's point to another's.
    void dragThroughPeer(juce::Component& from, juce::Point<int> a, juce::Component& to, juce::Point<int> b)
    {
        const auto p0 = at(from, a), p1 = at(to, b);
        testing_support::sendMouse(peer(), p0, 0);
        testing_support::sendMouse(peer(), p0, juce::ModifierKeys::leftButtonModifier);
        for (int i = 1; i <= 12; ++i)
        {
            testing_support::sendMouse(peer(), p0 + (p1 - p0) * (float(i) / 12.0f),
                                       juce::ModifierKeys::leftButtonModifier);
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the mouse events posted";
        }
        testing_support::sendMouse(peer(), p1, 0);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the mouse events posted";
    }

    juce::ValueTree consoleChild(const juce::Identifier& type, int index)
    {
        return synctree::getChildOfTypeAtIndex(console->tree(), type, index);
    }

    [[nodiscard]] bool consoleHolds(int channel, int source)
    {
        return pumpFlushingUntil(
            backend,
            [&] {
                console->processPending();
                return int(consoleChild(CHANNEL, channel).getProperty(channelInputSource)) == source;
            },
            10000);
    }

    void keep(const char* name)
    {
        testing_support::pumpFlushing(backend, 3, 60);
        const auto image = testing_support::grabPeer(peer());
        if (image.isValid())
            testing_support::keepScreenshot(image, name);
    }

    ChanSource* item(int type)
    {
        for (auto& i : setup().sourceItems)
            if (i->sourceType == type)
                return i.get();
        return nullptr;
    }

    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
};

} // namespace

TEST_F(DevicePageInProgram, HomeToInputSetupAndBackFromTheConsole)
{
    ASSERT_NO_FATAL_FAILURE(selectConsole());
    auto* home = dynamic_cast<MXSHomePanelMXSCompact*>(page().homePage.get());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isShowing());
    // 258 wide, one more where the column's spare width is odd.
    EXPECT_EQ(home->audioSetupTile->getWidth(), home->columnWidth - 2 * ((home->columnWidth - 258) / 2));
    EXPECT_EQ(home->audioSetupTile->getHeight(), 184);
    keep("device-page-home.png");

    click(*home->audioSetupTile, { 129, 90 });
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return engine->uiMode.get() == MXSUIMode::AudioSetup; }, testing_support::boundedWaitMs(5000)));
    ASSERT_NE(page().inputSetupPage, nullptr);
    ASSERT_TRUE(setup().isShowing());
    EXPECT_EQ(setup().strips.size(), 9u);
    EXPECT_EQ(setup().sourceItems.size(), 16u);
    keep("device-page-audio-setup.png");

    // COMBO1 onto the third strip.
    auto& combo1 = *item(0)->dragContainer;
    auto& strip3 = *setup().strips[2];
    dragThroughPeer(combo1, { 39, 35 }, strip3, { 39, 120 });
    ASSERT_TRUE(consoleHolds(2, 0));
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return strip3.inputBadge != nullptr; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(strip3.colour, setup().inputSources[0]->inputColour.Get().getARGB());
    keep("device-page-combo1-on-3.png");

    // Strip 3 onto strip 8: the two channels change places.
    auto& strip8 = *setup().strips[7];
    dragThroughPeer(strip3, { 39, 100 }, strip8, { 39, 120 });
    ASSERT_TRUE(consoleHolds(7, 0));
    EXPECT_TRUE(consoleHolds(2, -1));

    // Link inputs 1 and 2 while input 1 is on channel 8: asked, re-assigned.
    click(*setup().linkButtons[0], { 13, 10 });
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return setup().reassignPopup->isVisible(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(setup().reassignPopup->getContent().text.startsWith("Input 1 is already assigned."));
    keep("device-page-reassign.png");
    auto& reassign = *setup().reassignPopup->getContent().button1;
    click(reassign, reassign.getLocalBounds().getCentre());
    ASSERT_TRUE(consoleHolds(7, 4));

    // The unassign cross of strip 8, shown while the mouse is over the strip.
    testing_support::sendMouse(peer(), at(strip8, { 39, 110 }), 0);
    testing_support::sendMouse(peer(), at(strip8, { 39, 111 }), 0);
    ASSERT_TRUE(strip8.unassignButton->isVisible());
    click(*strip8.unassignButton, { 5, 5 });
    ASSERT_TRUE(consoleHolds(7, -1));

    // The console puts COMBO6 on channel 5: link button 1 goes.
    consoleChild(CHANNEL, 4).setProperty(channelInputSource, 5, nullptr);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return !setup().linkButtons[1]->isVisible(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(setup().linkedSourceItems[1]->isVisible());

    // Recording on the console veils the page.
    console->tree().getChildWithName(RECORDER).setProperty(recordState, 1, nullptr);
    auto& veil = *page().overlays[LockoutOverlays::Recording];
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return veil.isShowing(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(veil.getContent().message->text.contains("RECORDING IN PROGRESS"));
    // On top of the page: a point of the input setup is the veil's.
    const auto middle = page().getLocalBounds().getCentre();
    auto* hit = page().getComponentAt(middle);
    EXPECT_TRUE(hit == &veil || veil.isParentOf(hit)) << "the veil covers the page";
    keep("device-page-recording.png");
    console->tree().getChildWithName(RECORDER).setProperty(recordState, 0, nullptr);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return !veil.isVisible(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(console->counters().changesRefused, 0u);
}

// The compact console gets its own pages in the running program.
TEST_F(DevicePageInProgram, TheCompactConsoleGetsItsPages)
{
    ASSERT_NO_FATAL_FAILURE(selectConsole(79));
    EXPECT_EQ(page().productId.get(), 79);
    EXPECT_NE(dynamic_cast<MXSHomePanelMXSCompact*>(page().homePage.get()), nullptr);
    engine->uiMode.set(MXSUIMode::AudioSetup);
    ASSERT_NE(dynamic_cast<AudioSetupPanelCompact*>(page().inputSetupPage.get()), nullptr);
    EXPECT_TRUE(setup().isShowing());
    EXPECT_FALSE(setup().strips[4]->isVisible());
    EXPECT_FALSE(setup().strips[5]->isVisible());
    keep("device-page-compact.png");
}

// The streaming console at both pad firmwares: the home holds the quick
// setup, the audio page is its own, and the pads are legacy before 0x0115.
TEST_F(DevicePageInProgram, TheStreamingConsoleGetsItsPagesAtEachRelease)
{
    for (const std::uint16_t release : { 0x0114, 0x0115 })
    {
        SCOPED_TRACE(release);
        ASSERT_NO_FATAL_FAILURE(selectConsole(56, release));
        EXPECT_EQ(page().productId.get(), 56);
        auto* home = dynamic_cast<MXSHomePanelTidel*>(page().homePage.get());
        ASSERT_NE(home, nullptr);
        ASSERT_NE(home->quickSetup, nullptr);
        EXPECT_EQ(home->quickSetup->getParentComponent(), home);
        EXPECT_EQ(page().inputSetupPage, nullptr);
        ASSERT_NE(page().tidelAudioPage, nullptr);
        ASSERT_NE(page().padEditorPage, nullptr);
        auto& editor = *page().padEditorPage;
        ASSERT_NE(editor.bankView, nullptr);
        const bool legacy = release == 0x0114;
        EXPECT_EQ(dynamic_cast<CustomizePadsPageTidel_Legacy*>(&editor) != nullptr, legacy);
        EXPECT_EQ(dynamic_cast<PadBankPanelTidel_Legacy*>(editor.bankView.get()) != nullptr, legacy);
        EXPECT_EQ(editor.bankView->padCount, legacy ? 8 : 64);
        EXPECT_EQ(editor.bankView->padsPerBank, 4);
        EXPECT_EQ(editor.bankView->bankCount, legacy ? 1 : 15);
        // Both firmwares have a presenter; only the legacy bank holds its selector.
        ASSERT_NE(editor.bankView->presentationSelector, nullptr);
        EXPECT_EQ(editor.bankView->presentationSelector->getParentComponent() == editor.bankView.get(), legacy);
        keep(legacy ? "device-page-streaming-0114.png" : "device-page-streaming-0115.png");
        ASSERT_TRUE(backend.unplug(unit));
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return main->sidebar->getDeviceList().getTiles().isEmpty(); },
            testing_support::boundedWaitMs(10000)));
    }
}

// A tile dropped on a strip through the window's peer, the display's own
// pointer parked away from the window: once the drop is on the console, the
// window shows over the whole area the tile's picture last covered what the
// page itself draws there, the pointer never moving. Before, the closed
// picture window's exposures (and the completions of the page's own
// pictures) waited in Xlib's queue until the pointer next moved.
TEST_F(DevicePageInProgram, ADroppedTilesPictureGoesWithoutThePointerMoving)
{
    ASSERT_NO_FATAL_FAILURE(selectConsole());
    engine->uiMode.set(MXSUIMode::AudioSetup);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return page().inputSetupPage != nullptr && setup().isShowing(); },
        testing_support::boundedWaitMs(5000)));
    testing_support::parkPointer();
    auto* window = app->mainWindowObject();
    window->toFront(false);
    testing_support::pumpFlushing(backend, 3, 60);

    // COMBO1 onto the seventh strip, its picture's window looked up before
    // the release.
    auto& combo1 = *item(0)->dragContainer;
    auto& strip7 = *setup().strips[6];
    const auto p0 = at(combo1, { 39, 35 }), p1 = at(strip7, { 39, 120 });
    testing_support::sendMouse(peer(), p0, 0);
    testing_support::sendMouse(peer(), p0, juce::ModifierKeys::leftButtonModifier);
    for (int i = 1; i <= 12; ++i)
    {
        testing_support::sendMouse(peer(), p0 + (p1 - p0) * (float(i) / 12.0f), juce::ModifierKeys::leftButtonModifier);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the mouse events posted";
    }
    juce::Rectangle<int> picture;
    ASSERT_TRUE(pumpFlushingUntil(
        backend,
        [&] {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent(i); c != window && c->isShowing())
                    picture = c->getScreenBounds();
            return !picture.isEmpty();
        },
        testing_support::boundedWaitMs(5000)))
        << "the tile's picture follows the drag";
    testing_support::sendMouse(peer(), p1, 0);
    ASSERT_TRUE(consoleHolds(6, 0));
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return juce::Desktop::getInstance().getNumComponents() == 1; },
        testing_support::boundedWaitMs(5000)));

    // The area in the window; what the server shows there against what the
    // window draws in itself. An icon's anti-aliased edge comes out up to
    // some 16 levels apart where a repaint's clip cuts through it; the
    // tile's picture (its name, its icon) differs far more than that.
    const auto area = (picture - window->getScreenPosition()).getIntersection(window->getLocalBounds());
    ASSERT_FALSE(area.isEmpty());
    int differing = 0;
    juce::String where;
    juce::Image shown;
    const bool same = pumpFlushingUntil(
        backend,
        [&] {
            shown = testing_support::grabPeerAsShown(peer());
            if (!shown.isValid())
                return false;
            const auto drawn = window->createComponentSnapshot(area, true, 1.0f);
            differing = 0;
            where.clear();
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto onScreen = shown.getPixelAt(area.getX() + x, area.getY() + y);
                    const auto inWindow = drawn.getPixelAt(x, y);
                    if (drawing::near(onScreen, inWindow.getARGB(), 24))
                        continue;
                    if (++differing <= 4)
                        where << " (" << area.getX() + x << "," << area.getY() + y << ") "
                              << onScreen.toDisplayString(true) << " not " << inWindow.toDisplayString(true);
                }
            return differing == 0;
        },
        testing_support::boundedWaitMs(5000));
    testing_support::keepScreenshot(shown, "device-page-dropped-tile.png");
    EXPECT_TRUE(same) << differing << " pixels of " << area.toString() << " still as the picture left them:" << where;
}
