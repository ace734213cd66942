// The whole program in process on the virtual display with every kind of
// unit plugged at once: HID units answering through their models on the
// virtual backend, a USB video-console link on the fake USB list, video
// consoles announcing themselves on the loopback network. The tiles the
// sidebar stacks, as the X server shows them, clicks through the window's
// peer, units leaving, bad announcements, forty units at once, and many plug
// cycles ending with the window closed.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/sidebar/TileClasses.h"
#include "tests/update/firmware/FirmwareDataOTATestSupport.h"

#include "app/ApplicationSettings.h"
#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/AppSettings.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/OtherDevices.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbDetector.h"
#include "engine/UsbVendorIds.h"
#include "session/OrvaneSession.h"
#include "tests/support/BackendPump.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/FakeConsole.h"
#include "tools/SimulatedDesk.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"
#include "ui/mics/usb/KarstMiniSettings.h"
#include "ui/mics/usb/QuillonPlusSettings.h"
#include "update/manifest/UpdateConstants.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo::Type;
namespace P = ProductIds;
using sidebar_tests::classOf;
using testing_support::pumpFor;
using testing_support::pumpUntil;

using testing_support::countNear;
using testing_support::near;

// The whole set, in the order plugged: the HID units, the USB video-console
// link "LMR-A" and the network console "Stage" ("LMR-B") at 127.0.0.2. The
// Orca Alpha is in its bootloader: the program lists it as outdated and asks
// nothing of it.
const char* const wholeSetUnits[] = { "mixara-studio", "minnow-rx",  "minnow-tx",  "karst-mini",
                                      "sable-2",       "orca-alpha", "lumara-usb", "stage" };

// Looks a unit up in the simulator's table by name. An unknown name is recorded as a failure, yet
// the function still has a reference to hand back: EXPECT is used because ASSERT needs a function
// returning void, and the table's first unit stands in so that the caller never dereferences null.
const sim::SimulatedUnit& unitNamed(const char* name)
{
    const auto* unit = sim::findSimulatedUnit(name);
    EXPECT_NE(unit, nullptr) << name;
    return unit != nullptr ? *unit : sim::simulatedUnits().front();
}

// One expected tile: its class, the device kind it stands for (0: any), and
// where the list places it.
struct Placed
{
    // Text as classOf gives it, such as "tile", "outdated", "console" or "usb console".
    const char* cls;
    std::uint32_t kind;
    // In the list's own coordinates, before scrolling. A tile starts one pixel under the bottom of
    // the one above: after { 182, 97 } the next y is 182 + 97 + 1 = 280.
    int y, height;
};

// Fixture running the program against a simulated desk. A test calls start once, plugs units, then
// waits on the list with the pumping helpers, since the program takes units on through its message
// loop. The checks compare the tiles as text, probe pixels of a grab, or read the engine's values
// directly.
class WholeProgram : public testing::Test
{
protected:
    // widened: every built-in product is taken on, not only the consoles.
    // values: the settings file's; prepare runs on the platform before start.
    void start(bool widened, const std::map<juce::String, juce::String>& values = {},
               const std::function<void(FakeShellPlatform&)>& prepare = {})
    {
        // Written before the program is built, so that start-up already finds these values.
        const auto settingsFile = folder.getChildFile("Mixara App.settings");
        ASSERT_TRUE(app_test::writeSettingsFile(settingsFile, values));
        auto platform = std::make_unique<FakeShellPlatform>(settingsFile);
        // Runs before the desk's parts are set below, so a test can prepare the fetcher or the
        // installed rule here, but hid, usb, interfaces and gains set here would be overwritten.
        if (prepare)
            prepare(*platform);
        // The platform gets pointers into desk from here on, which is why desk has to live longer
        // than the program.
        platform->hid = &backend;
        platform->usb = desk.usbList;
        platform->interfaces = &desk.interfaces;
        // Sound cards for the serials S2-0 to S2-39, the same ones the forty-unit test plugs as
        // HID units. They are listed in each test and bring no HID unit with them.
        for (int i = 0; i < 40; ++i)
            desk.gains.addUnit({ makerUsbVendorId, P::sable2, "S2-" + std::to_string(i) });
        platform->gains = &desk.gains;
        // Kept before the move gives the platform away. The pointer is good while the application
        // lives, so tests read it before endApplication.
        fake = platform.get();
        // The hook looks app up when it runs, not when it is set: app is still empty here and is
        // assigned just below, so the hook has to fire during startMainComponent and not while the
        // application is being made.
        if (widened)
            // After start-up narrows the products, before the engine reads them.
            platform->onEngineEnvironment = [this] { sim::recogniseEveryProduct(*app->firmwareTablesObject()); };

        app = app_test::makeApplication(std::move(platform));
        main = app_test::startMainComponent(*app);
        ASSERT_NE(main, nullptr);
        // Borrowed from the application, as main is; both dangle once endApplication has run.
        engine = app->engineObject();
    }

    void TearDown() override
    {
        // The program ends first, while the consoles and the bus it talks to still exist. A test
        // that has already ended it leaves app null, so endApplication is also called on an empty
        // pointer.
        app_test::endApplication(app);
        desk.consoles.clear();
    }

    // Plugs a console on /dev/hidraw5 whose node this user may not open;
    // told: whether the program said so within its time.
    hidsim::UnitHandle plugConsoleThisUserMayNotOpen(bool& told)
    {
        auto desc = hidsim::FakeConsole::consoleDescription("MXS-1");
        desc.node = "/dev/hidraw5";
        // Denied straight after plugging, with no pumping in between, so that the program's first
        // try at the node already meets the refusal.
        const auto console = backend.plug({ desc, std::make_shared<hidsim::FakeConsole>() });
        backend.setOpenDenied(console, true);
        // Any line on the fake's stderr counts; the callers compare the exact text. The outcome
        // goes out through told because the return value is the handle needed to lift the denial
        // later.
        told = testing_support::pumpFlushingUntil(
            backend, [&] { return !fake->stderrLines.empty(); }, testing_support::boundedWaitMs(20000));
        return console;
    }

    // The whole set at once.
    void plugAll()
    {
        // Keeps the order of wholeSetUnits, which tests rely on when they index plugged: the Karst
        // Mini is the fourth name, so it is plugged[3] when nothing was plugged before.
        for (const char* name : wholeSetUnits)
            desk.plug(unitNamed(name));
    }

    void unplugAll() { desk.unplugAll(); }

    DeviceListPanel& list() { return main->sidebar->getDeviceList(); }
    juce::Viewport& viewport() { return main->sidebar->getViewport(); }
    OtherDevices& row() { return main->sidebar->getOtherDevices(); }

    // The topmost tile of a kind, or null. In the whole set two tiles share K::Lumara, the USB
    // link and the network console, so for that kind the answer would be the USB link.
    const DeviceComponent* tileOf(std::uint32_t kind)
    {
        for (auto* tile : list().getTiles())
            if (tile->uid.kind() == kind)
                return tile;
        return nullptr;
    }

    // Every tile as "class kind at y+height".
    std::vector<std::string> shown()
    {
        // Text rather than fields, so that one comparison covers class, kind, place and visibility
        // and a mismatch prints readably. A hidden tile gets a suffix that expectedOf never
        // writes, so it can't match an expected tile.
        std::vector<std::string> out;
        for (auto* tile : list().getTiles())
            out.push_back(classOf(*tile) + " " + std::to_string(tile->uid.kind()) + " at "
                          + std::to_string(tile->getY()) + "+" + std::to_string(tile->getHeight())
                          + (tile->isVisible() ? "" : " hidden"));
        return out;
    }
    static std::vector<std::string> expectedOf(const std::vector<Placed>& tiles)
    {
        // Has to build the same text as shown(), character for character: a Sable 2 at 553, 90
        // high, ends in " at 553+90". Change the two together.
        std::vector<std::string> out;
        for (const auto& t : tiles)
            out.push_back(std::string(t.cls) + " " + std::to_string(t.kind) + " at " + std::to_string(t.y) + "+"
                          + std::to_string(t.height));
        return out;
    }

    // Pumps (flushing the bus) until the list shows exactly these tiles.
    [[nodiscard]] bool waitForTiles(const std::vector<Placed>& tiles,
                                    int timeoutMs = testing_support::boundedWaitMs(20000))
    {
        // Built once, while shown() is taken afresh at each look. Order counts, as the vectors are
        // compared element by element. An empty set is met at once by a list that is still empty,
        // so ask for it after units have been seen or while they leave.
        const auto expected = expectedOf(tiles);
        return testing_support::pumpFlushingUntil(
            backend, [&] { return shown() == expected; }, timeoutMs);
    }

    // Until every tile takes clicks (a busy tile waits for its device's
    // comms, at most 15 s).
    [[nodiscard]] bool waitUntilEnabled()
    {
        // Tiles that are not an OrvaneDevice are passed over. An empty list counts as enabled, so
        // wait for the tiles first. The 25 s leave room beyond the 15 s a busy tile may take.
        return testing_support::pumpFlushingUntil(
            backend,
            [&] {
                for (auto* tile : list().getTiles())
                    if (dynamic_cast<OrvaneDevice*>(tile) != nullptr && !tile->isEnabled())
                        return false;
                return true;
            },
            25000);
    }

    // The main window as the X server shows it (the title bar above the
    // main component).
    juce::Image grab(const char* name)
    {
        auto* window = app->mainWindowObject();
        // Raised without taking the keyboard focus, so that nothing covers it on the display; the
        // pumping after it lets pending paints reach the X server before the grab.
        window->toFront(false);
        pumpFor(300);
        const auto image = testing_support::grabPeer(*window->getPeer());
        // An invalid image is returned all the same and not kept; callers that probe pixels assert
        // its validity first.
        if (image.isValid())
            testing_support::keepScreenshot(image, name);
        return image;
    }

    // Probes each tile lying wholly in view on a grab: its lowest row, the
    // gap below it, white name and grey firmware pixels in their boxes.
    void probeTiles(const juce::Image& shot)
    {
        // The grab starts at the title bar, while tiles are placed in the scrolled list, so list
        // coordinates are shifted down by the bar and up by the scroll position. Unscrolled, a
        // tile at 91 of height 90 has its lowest row at top + 180 and its gap at top + 181.
        constexpr int top = OrvaneApplication::MainWindow::titleBarHeight;
        const int viewY = viewport().getViewPositionY();
        for (auto* tile : list().getTiles())
        {
            const int y = top + tile->getY() - viewY;
            // One pixel more than the tile must be in view, because the gap row under it is probed
            // too. Tiles cut by either edge are left to another grab at another scroll position.
            if (tile->getY() < viewY || tile->getBottom() + 1 > viewY + viewport().getViewHeight())
                continue;
            const auto what = classOf(*tile) + " at " + std::to_string(tile->getY());
            SCOPED_TRACE(what);
            // Column 20 lies left of the text boxes, which start at 102, so no glyph can colour
            // the probe.
            EXPECT_TRUE(near(shot.getPixelAt(20, y + tile->getHeight() - 1), 0xff494949, 2))
                << shot.getPixelAt(20, y + tile->getHeight() - 1).toDisplayString(true);
            EXPECT_TRUE(near(shot.getPixelAt(20, y + tile->getHeight()), 0xff2d2d2d, 2))
                << shot.getPixelAt(20, y + tile->getHeight()).toDisplayString(true);
            // The USB link's texts are drawn at half opacity; the console's
            // tile has boxes of its own.
            if (classOf(*tile) == "usb console" || classOf(*tile) == "console")
                continue;
            // Outdated tiles are probed over a wider name box, 194 instead of 149. The 149 is the
            // width of the name label itself, as the announced-names test checks.
            const int nameWidth = classOf(*tile) == "outdated" ? 194 : 149;
            // Counts of near-white and near-grey pixels show that text was drawn without tying the
            // test to glyph shapes or to how edges are smoothed.
            EXPECT_GT(countNear(shot, { 102, y + 15, nameWidth, 20 }, 0xffffffff, 8), 10) << "the name";
            EXPECT_GT(countNear(shot, { 102, y + 35, 194, 20 }, 0xffb4b4b4, 8), 5) << "the firmware";
        }
    }

    // Members are destroyed from the last to the first, so app goes before desk and the temporary
    // folder. Keep app below both.
    testing_support::TempFolder temp;
    juce::File folder { temp.path() };
    sim::SimulatedDesk desk; // outlives the program, which talks to it
    // Names for parts of desk, not copies; they must stay declared after it, since they bind when
    // the fixture is built.
    hidsim::VirtualHidBackend& backend = desk.backend;
    std::vector<hidsim::UnitHandle>& plugged = desk.plugged;
    // Owned elsewhere, like engine and main below: set by start and not to be used after the
    // program has ended.
    FakeShellPlatform* fake = nullptr;
    std::unique_ptr<OrvaneApplication> app;
    OrvaneEngine* engine = nullptr;
    MainComponent* main = nullptr;
};

// The widened set, top to bottom.
const std::vector<Placed> wholeSet {
    { "usb console", K::Lumara, 0, 90 }, { "outdated", K::OrcaAlpha, 91, 90 }, { "console", K::MixaraStudio, 182, 97 },
    { "tile", K::MinnowRx, 280, 90 },    { "tile", K::MinnowTx, 371, 90 },     { "tile", K::KarstMini, 462, 90 },
    { "tile", K::Sable2, 553, 90 },      { "tile", K::Lumara, 644, 90 },
};

TEST_F(WholeProgram, EveryKindOfUnitGetsItsTileInListOrderOnePixelApart)
{
    // Widened, as otherwise the microphones, receiver and transmitter get no tile; the next test
    // shows the list without that.
    start(true);
    plugAll();
    ASSERT_TRUE(waitForTiles(wholeSet)) << ::testing::PrintToString(shown());
    // The last tile starts at 644 and is 90 high, and the one-pixel gap below it counts as well:
    // 644 + 90 + 1 = 735.
    EXPECT_EQ(list().getHeight(), 735);
    EXPECT_TRUE(viewport().isVerticalScrollBarShown());
    EXPECT_FALSE(main->noDevicesOverlay->isVisible());
    EXPECT_EQ(app->mainWindowObject()->titleColour.get(), juce::Colour(MainComponent::deviceTitleColour));

    // The outdated unit by its product's name, the network console by its
    // announced name and address.
    auto* outdated = dynamic_cast<OutdatedDevice*>(list().getTiles()[1]);
    // The cast also proves the class: tile 1 has to be an OutdatedDevice, or there is no name
    // label to read.
    ASSERT_NE(outdated, nullptr);
    EXPECT_EQ(outdated->getNameLabel().getText(), "Orca Alpha");
    auto* stage = dynamic_cast<OrvaneDevice*>(list().getTiles()[7]);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->getNameLabel().getText(), "Stage");
    // The address the console announced from, which tells it apart from the USB link of the same
    // kind at the top.
    EXPECT_EQ(stage->getAddressLabel().getText(), "IP: 127.0.0.2");

    // As the X server shows them once every tile has taken its unit on, the
    // top of the list, then scrolled to its end.
    ASSERT_TRUE(waitUntilEnabled());
    const auto topShot = grab("whole-program-top.png");
    ASSERT_TRUE(topShot.isValid());
    probeTiles(topShot);
    // The furthest scroll position: list height less view height puts the list's end at the bottom
    // of the view. The second grab probes the tiles the first one left out.
    viewport().setViewPosition(0, list().getHeight() - viewport().getViewHeight());
    const auto endShot = grab("whole-program-end.png");
    ASSERT_TRUE(endShot.isValid());
    probeTiles(endShot);
}

TEST_F(WholeProgram, AsStartedOnlyTheConsoleAndTheVideoConsolesAreListed)
{
    // With the products narrowed, three of the eight units get tiles. They close up as usual: 0 +
    // 90 + 1 = 91 and 91 + 97 + 1 = 189.
    start(false);
    plugAll();
    ASSERT_TRUE(waitForTiles({ { "usb console", K::Lumara, 0, 90 },
                               { "console", K::MixaraStudio, 91, 97 },
                               { "tile", K::Lumara, 189, 90 } }))
        << ::testing::PrintToString(shown());
    // Settled: nothing else turns up.
    testing_support::pumpFlushing(backend, 10, 100);
    // waitForTiles returns on the first match, so the list is counted again after more pumping,
    // which would have let a late tile in.
    EXPECT_EQ(list().getTiles().size(), 3) << ::testing::PrintToString(shown());
}

TEST_F(WholeProgram, AConsoleThisUserMayNotOpenIsToldOfOnceAndGetsATileOnlyOnceItMay)
{
    start(false);
    bool told = false;
    const auto console = plugConsoleThisUserMayNotOpen(told);
    ASSERT_TRUE(told);
    // A dozen refreshes later: still the one line, the one try, and no tile.
    testing_support::pumpFlushing(backend, 30, 100);
    // The whole vector is compared, so a second line, even an identical one, fails the check as
    // much as a wrong text.
    EXPECT_EQ(fake->stderrLines,
              std::vector<std::string> { "Mixara App: cannot open /dev/hidraw5 (Mixara Studio): permission denied; "
                                         "the udev rule /etc/udev/rules.d/70-mixara-app.rules lets the user at the "
                                         "seat open it (scripts/setup installs it)" });
    // The refusal is remembered: with the console still plugged in, refreshes don't try the node
    // again while access stays denied.
    EXPECT_EQ(backend.openAttempts(console), 1u);
    EXPECT_TRUE(list().getTiles().isEmpty()) << ::testing::PrintToString(shown());
    EXPECT_TRUE(main->noDevicesOverlay->isVisible());

    // Its access list lets this user in (the rule applied): the console is taken on.
    backend.setOpenDenied(console, false);
    // No replug is needed. The changed access alone leads to a new try, and the tile follows.
    ASSERT_TRUE(waitForTiles({ { "console", K::MixaraStudio, 0, 97 } })) << ::testing::PrintToString(shown());
    EXPECT_EQ(fake->stderrLines.size(), 1u);
}

// Run from an install, the line names the rule the install put in its prefix.
TEST_F(WholeProgram, AConsoleThisUserMayNotOpenNamesTheRuleOfTheInstallTheProgramRunsFrom)
{
    // Set through prepare so that the path is there before start-up. The advice at the end of the
    // line differs too: logging in again or replugging, instead of running the setup script.
    start(false, {}, [](FakeShellPlatform& p) { p.installedRule = "/usr/local/lib/udev/rules.d/70-mixara-app.rules"; });
    bool told = false;
    plugConsoleThisUserMayNotOpen(told);
    ASSERT_TRUE(told);
    EXPECT_EQ(fake->stderrLines,
              std::vector<std::string> { "Mixara App: cannot open /dev/hidraw5 (Mixara Studio): permission denied; "
                                         "the udev rule /usr/local/lib/udev/rules.d/70-mixara-app.rules, which the "
                                         "install put there, lets the user at the seat open it: log in again, or "
                                         "plug the device in again" });
}

// The tiles of the set without the Karst Mini: those below it move up 91.
std::vector<Placed> withoutKarstMini()
{
    // Works on copies of the entries, so wholeSet stays as it is for the other tests. 91 is the
    // removed tile's 90 plus its gap: the Sable 2 goes from 553 to 462 and the network console
    // from 644 to 553, while tiles above 462 keep their places.
    std::vector<Placed> tiles;
    for (auto t : wholeSet)
        if (t.kind != K::KarstMini)
        {
            if (t.y > 462)
                t.y -= 91;
            tiles.push_back(t);
        }
    return tiles;
}

TEST_F(WholeProgram, ClickingTheKarstMiniLeavesItAloneAboveTheRowWhichBringsAllBack)
{
    start(true);
    plugAll();
    ASSERT_TRUE(waitForTiles(wholeSet)) << ::testing::PrintToString(shown());
    auto* karst = dynamic_cast<OrvaneDevice*>(list().getTiles()[5]);
    ASSERT_NE(karst, nullptr);
    // Copied, so that later comparisons don't depend on the tile.
    const UID karstUid = karst->uid;
    EXPECT_EQ(karstUid.kind(), K::KarstMini);
    // Busy until its device is in touch: the bar under the picture.
    if (!karst->isEnabled())
    {
        EXPECT_TRUE(karst->getBusyBar().isVisible());
        EXPECT_EQ(karst->getBusyBar().getPosition(), juce::Point<int>(34, 75));
    }
    ASSERT_TRUE(waitUntilEnabled());
    EXPECT_FALSE(karst->getBusyBar().isVisible());

    auto* window = app->mainWindowObject();
    auto* peer = window->getPeer();
    ASSERT_NE(peer, nullptr);
    // Beside the texts, away from the picture.
    testing_support::clickThroughPeer(*peer, window->getLocalPoint(karst, juce::Point<int>(250, 75)).toFloat());
    // The click sets the engine's current device, and the list, the row and the settings page all
    // follow from that one value.
    ASSERT_TRUE(
        pumpUntil([&] { return engine->currentDevice.get() == karstUid; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(engine->settingsPageDevice.get(), karstUid) << "its settings page follows";
    // The chosen tile moves to the top of the list, from y 462 to 0, and its bounds are published
    // from there.
    EXPECT_EQ(list().selectedTileBounds.get(), juce::Rectangle<int>(0, 0, 311, 90));
    // The other tiles are hidden, not removed: the list still holds eight, of which one is
    // visible, and the row counts the seven others.
    int visible = 0;
    for (auto* tile : list().getTiles())
        visible += tile->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(karst->getY(), 0);
    EXPECT_TRUE(row().isVisible());
    EXPECT_EQ(row().otherDevicesCount.get(), 7);
    EXPECT_EQ(row().getCaption().getText(), "other devices connected");
    grab("whole-program-karst-selected.png");

    // The row's caption lets the click through to the row: all come back.
    testing_support::clickThroughPeer(*peer,
                                      window->getLocalPoint(&row().getCaption(), juce::Point<int>(20, 5)).toFloat());
    // Back to no device, which also clears the settings page's device.
    ASSERT_TRUE(pumpUntil([&] { return engine->currentDevice.get().isNone(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(engine->settingsPageDevice.get().isNone());
    EXPECT_FALSE(row().isVisible());
    // Same places and no " hidden" suffix, so hiding and showing left the order and the layout
    // untouched.
    EXPECT_EQ(shown(), expectedOf(wholeSet));
}

TEST_F(WholeProgram, AConsoleAnnouncingTheUsbLinksSerialTakesTheUsbTilesPlace)
{
    start(true);
    plugAll();
    ASSERT_TRUE(waitForTiles(wholeSet)) << ::testing::PrintToString(shown());
    // Carries the serial of the USB link already listed; the address and the name are new.
    desk.plugNetworkConsole("127.0.0.3", "LMR-A", "Booth");
    // Searched anew on each call, because the list may change its tiles between two looks, and a
    // kept pointer could outlive its tile.
    const auto booth = [&]() -> OrvaneDevice* {
        for (auto* tile : list().getTiles())
            if (auto* t = dynamic_cast<OrvaneDevice*>(tile); t != nullptr && t->getNameLabel().getText() == "Booth")
                return t;
        return nullptr;
    };
    ASSERT_TRUE(testing_support::pumpFlushingUntil(
        backend, [&] { return booth() != nullptr; }, testing_support::boundedWaitMs(20000)))
        << ::testing::PrintToString(shown());
    // Time for the list to settle after the new tile has appeared, before the old one is looked
    // for.
    pumpFor(300);
    for (auto* tile : list().getTiles())
        EXPECT_EQ(dynamic_cast<UsbLumaraDevice*>(tile), nullptr) << "the USB link's tile is gone";
    // Still eight: one tile came and one went.
    EXPECT_EQ(list().getTiles().size(), 8) << ::testing::PrintToString(shown());
    EXPECT_EQ(booth()->getAddressLabel().getText(), "IP: 127.0.0.3");
    auto* record = engine->session->FindDevice(booth()->uid);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->info.serialNumber, "LMR-A");
    // With the USB link gone from the top, the outdated unit has moved up from 91 to 0.
    EXPECT_EQ(list().getTiles()[0]->getY(), 0);
    EXPECT_EQ(classOf(*list().getTiles()[0]), "outdated");
}

TEST_F(WholeProgram, UnpluggingTheKarstMiniMovesTheTilesBelowItUp)
{
    start(true);
    plugAll();
    ASSERT_TRUE(waitForTiles(wholeSet)) << ::testing::PrintToString(shown());
    // The Karst Mini, fourth in wholeSetUnits; the handle comes from the desk's list in plugging
    // order.
    backend.unplug(plugged[3]);
    ASSERT_TRUE(waitForTiles(withoutKarstMini())) << ::testing::PrintToString(shown());
    // The list loses the tile and its gap: 735 - 91 = 644.
    EXPECT_EQ(list().getHeight(), 735 - 91);
}

TEST_F(WholeProgram, AnnouncedNamesAreShownOnOneLineAndKeptAsAnnounced)
{
    struct Case
    {
        const char* what;
        const char* address;
        const char* serial;
        std::string name;
        int replaced; // controls and the override shown as U+FFFD
    };
    // The second name holds four characters to replace: the tab, the newline, the escape and the
    // direction override. The "[31m" after the escape is plain printable text and stays. The 300
    // letters need no replacing, so their count is 0.
    const Case cases[] = {
        { "300 characters", "127.0.0.2", "LMR-LONG", std::string(300, 'W'), 0 },
        { "controls and an override", "127.0.0.3", "LMR-CTRL", "Stage\tleft\nrow\x1b[31m red \u202e txet", 4 },
    };
    start(true);
    for (const auto& c : cases)
        desk.plugNetworkConsole(c.address, c.serial, c.name);
    // Found by the record's serial rather than by the label, since the label's text is what is
    // under test. Tiles without a record are skipped.
    const auto tileOfSerial = [&](const char* serial) -> OrvaneDevice* {
        for (auto* tile : list().getTiles())
            if (auto* record = engine->session->FindDevice(tile->uid);
                record != nullptr && record->info.serialNumber == serial)
                return dynamic_cast<OrvaneDevice*>(tile);
        return nullptr;
    };
    // Plain pumping is enough, as no HID unit is plugged here and there is no bus to flush.
    ASSERT_TRUE(pumpUntil([&] { return tileOfSerial("LMR-LONG") && tileOfSerial("LMR-CTRL"); },
                          testing_support::boundedWaitMs(20000)))
        << ::testing::PrintToString(shown());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* tile = tileOfSerial(c.serial);
        ASSERT_NE(tile, nullptr);
        // Neither the length nor the line break may make the tile taller or move the label, which
        // keeps its fixed box.
        EXPECT_EQ(tile->getHeight(), 90);
        const auto& label = tile->getNameLabel();
        EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(102, 15, 149, 20));
        const auto text = label.getText();
        for (const auto ch : { juce::juce_wchar('\t'), juce::juce_wchar('\n'), juce::juce_wchar(0x1b) })
            EXPECT_FALSE(text.containsChar(ch)) << int(ch);
        int replacements = 0;
        // Steps through whole characters, not bytes, so a replacement character stored as three
        // UTF-8 bytes is counted once.
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            replacements += *p == 0xfffd ? 1 : 0;
        EXPECT_EQ(replacements, c.replaced);
        // The replacing is done for display only: the session's record still equals the announced
        // bytes read as UTF-8, controls included.
        EXPECT_EQ(engine->session->FindDevice(tile->uid)->info.name.get(), juce::String::fromUTF8(c.name.c_str()))
            << "the record keeps what was announced";
    }
    // Each tile begins one pixel under the one before it, so the odd names have not shifted the
    // layout.
    for (int i = 0; i < list().getTiles().size() - 1; ++i)
        EXPECT_EQ(list().getTiles()[i + 1]->getY(), list().getTiles()[i]->getBottom() + 1);
    const auto shot = grab("whole-program-bad-names.png");
    ASSERT_TRUE(shot.isValid());
    probeTiles(shot);
}

TEST_F(WholeProgram, FortyUnitsInOneRefreshStackWithoutOverlapAndScrollToTheLast)
{
    start(true);
    // All on the bus before the program looks: the session's 32 records
    // and 8 units beyond them, listed as seen over HID only.
    for (int i = 0; i < 40; ++i)
        plugged.push_back(backend.plug({ testing_support::unitDesc(P::sable2, "S2-" + std::to_string(i)),
                                         std::make_shared<hidsim::UsbMicrophoneUnit>(P::sable2) }));
    // A reference to the live array, so the wait below sees tiles as they are added.
    const auto& tiles = list().getTiles();
    ASSERT_TRUE(testing_support::pumpFlushingUntil(
        backend, [&] { return tiles.size() == 40; }, testing_support::boundedWaitMs(30000)))
        << tiles.size();
    pumpFor(300);
    ASSERT_EQ(tiles.size(), 40);
    EXPECT_EQ(tiles[0]->getY(), 0);
    // Neighbours must be exactly one pixel apart, and each pair is tested for overlap as well: 40
    // tiles make 780 pairs. The pairwise test would also catch a tile laid over one that is not
    // its neighbour.
    for (int i = 0; i + 1 < tiles.size(); ++i)
    {
        EXPECT_EQ(tiles[i + 1]->getY(), tiles[i]->getBottom() + 1) << i;
        for (int j = i + 1; j < tiles.size(); ++j)
            EXPECT_FALSE(tiles[i]->getBounds().intersects(tiles[j]->getBounds())) << i << " and " << j;
    }
    // The gap below the last tile belongs to the list's height, as in the whole set.
    EXPECT_EQ(list().getHeight(), tiles.getLast()->getBottom() + 1);

    // The wheel over the sidebar, through the window's peer, to the end.
    auto* window = app->mainWindowObject();
    auto* peer = window->getPeer();
    ASSERT_NE(peer, nullptr);
    // A point inside the sidebar, turned into window coordinates because the peer takes events
    // relative to the window.
    const auto over = window->getLocalPoint(main->sidebar.get(), juce::Point<int>(150, 300)).toFloat();
    juce::MouseWheelDetails wheel {};
    // A negative delta scrolls towards the end of the list.
    wheel.deltaY = -1.0f;
    // Stops as soon as the view's lower edge reaches the end of the list. The limit of 300 events
    // keeps the test from hanging if the wheel moves nothing; the check on the last tile would
    // then fail.
    for (int i = 0; i < 300 && viewport().getViewPositionY() + viewport().getViewHeight() < list().getHeight(); ++i)
    {
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, over, juce::Time::currentTimeMillis(),
                               wheel);
        pumpFor(5);
    }
    // Fully in view, top and bottom edges both, not just touched by the view.
    const auto seen = viewport().getViewArea();
    const auto last = tiles.getLast()->getBounds();
    EXPECT_TRUE(seen.getY() <= last.getY() && last.getBottom() <= seen.getBottom()) << seen.toString();
    EXPECT_TRUE(viewport().isVerticalScrollBarShown());
    grab("whole-program-forty-end.png");
}

TEST_F(WholeProgram, UnpluggingEverythingBringsBackTheNoDevicesOverlay)
{
    start(true);
    plugAll();
    ASSERT_TRUE(waitForTiles(wholeSet)) << ::testing::PrintToString(shown());
    unplugAll();
    ASSERT_TRUE(waitForTiles({}, testing_support::boundedWaitMs(30000))) << ::testing::PrintToString(shown());
    // Waited for on its own, as the overlay may follow the emptied list a little later.
    ASSERT_TRUE(pumpUntil([&] { return main->noDevicesOverlay->isVisible(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(app->mainWindowObject()->titleColour.get(), juce::Colour(MainComponent::noDeviceTitleColour));
    const auto shot = grab("whole-program-all-gone.png");
    ASSERT_TRUE(shot.isValid());
    constexpr int top = OrvaneApplication::MainWindow::titleBarHeight;
    EXPECT_EQ(shot.getPixelAt(600, top / 2).getARGB(), 0xff212121u) << "the title bar";
    // A point inside the sidebar's area: finding the title bar's colour there shows that the
    // overlay covers the sidebar too.
    EXPECT_EQ(shot.getPixelAt(5, top + 5).getARGB(), 0xff212121u) << "the overlay over the sidebar";
}

TEST_F(WholeProgram, APendingDeviceBecomesCurrentOnceReadyOrIsDroppedAtItsLimit)
{
    start(true);
    plugAll();
    ASSERT_TRUE(waitForTiles(wholeSet)) << ::testing::PrintToString(shown());
    // Neither this device nor its kind is among the cases below, so a switch away from it can't be
    // mistaken for its staying.
    const UID keeper = list().getTiles()[6]->uid; // the Sable 2
    struct Case
    {
        const char* what;
        UID pending;
        bool becomesCurrent;
        std::int64_t limitMs; // the earliest the check may end, on the monotonic clock
    };
    // The ids are read out once, before the loop changes the selection. The first three belong to
    // listed tiles and become current; the last has no tile, so it runs to the longer limit and is
    // dropped.
    const Case cases[] = {
        { "listed video console", list().getTiles()[7]->uid, true, 1000 },
        { "listed receiver", tileOf(K::MinnowRx)->uid, true, 1000 },
        { "transmitter without a disk", tileOf(K::MinnowTx)->uid, true, 1000 },
        { "unlisted video console", UID(K::Lumara, 77), false, 3000 },
    };
    auto& clock = systemClock();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the same device, so what the one before left selected has no part
        // in it.
        engine->currentDevice.set(keeper);
        ASSERT_EQ(engine->settingsPageDevice.get(), keeper);
        // Connected after the keeper is set, so the log holds only what the pending device causes.
        // The connections are declared after the vector and therefore cut before it is destroyed
        // at the end of each round.
        std::vector<std::pair<std::string, UID>> changes;
        sigslot::scoped_connection a = engine->currentDevice.changing.connect(
            [&](UID v) { changes.emplace_back("current", v); });
        sigslot::scoped_connection b = engine->settingsPageDevice.changing.connect(
            [&](UID v) { changes.emplace_back("settings", v); });
        const auto requested = clock.nowMs();
        main->pendingDevice.set(c.pending);
        // The readiness check has ended when its timer stops, whichever way it went; which way is
        // read from the recorded changes below.
        ASSERT_TRUE(pumpUntil([&] { return !main->isReadinessTimerRunning(); }, testing_support::boundedWaitMs(15000)));
        // A lower bound: a check ending at once, or a timer that never started, fails here. The
        // upper bound is the wait above.
        EXPECT_GE(clock.nowMs() - requested, c.limitMs);
        EXPECT_TRUE(main->pendingDevice.get().isNone());
        if (!c.becomesCurrent)
        {
            // Not even a change to the same value is signalled when the pending device is dropped.
            EXPECT_TRUE(changes.empty()) << "the devices are kept";
            EXPECT_EQ(engine->currentDevice.get(), keeper);
            continue;
        }
        // Exactly one change each, the current device before the settings page's.
        const std::vector<std::pair<std::string, UID>> expected { { "current", c.pending }, { "settings", c.pending } };
        EXPECT_EQ(changes, expected);
        EXPECT_EQ(engine->currentDevice.get(), c.pending);
        EXPECT_EQ(engine->settingsPageDevice.get(), c.pending);
    }
}

// The whole count under AddressSanitizer (the ASan suite), a short run in
// the plain debug suite.
#if defined(__SANITIZE_ADDRESS__) || defined(ORVANE_UNDER_ASAN)
constexpr int plugCycles = 200;
#else
// Enough for one round with the whole list built, round 0, and seven in which the units leave
// early.
constexpr int plugCycles = 8;
#endif

TEST_F(WholeProgram, PlugCyclesOfTheWholeSetThenClosingTheWindowEndTheProgramCleanly)
{
    start(true);
    for (int cycle = 0; cycle < plugCycles; ++cycle)
    {
        SCOPED_TRACE(cycle);
        plugAll();
        // Now and then the whole list is built and a tile selected before
        // the units leave.
        if (cycle % 25 == 0)
        {
            // A selected tile hides the others, and hidden tiles don't match wholeSet, so the
            // selection of an earlier round has to go first.
            engine->currentDevice.set(UID());
            ASSERT_TRUE(waitForTiles(wholeSet)) << ::testing::PrintToString(shown());
            // Over 200 rounds this runs at 0, 25, 50 up to 175, whose remainders by 8 are 0 to 7,
            // so each of the eight tiles is selected once before its unit leaves.
            engine->currentDevice.set(list().getTiles()[cycle % 8]->uid);
        }
        else
        {
            // Found by the HID table's tick, they leave while the list catches up.
            const auto& last = unitNamed("orca-alpha");
            const int id = HidDevices::MakeDeviceId(makerUsbVendorId, last.productId, last.serial);
            ASSERT_TRUE(testing_support::pumpFlushingUntil(
                backend, [&] { return engine->hidDevices->Contains(id); }, testing_support::boundedWaitMs(10000)));
            // The last argument runs through 0, 20, 40 and 60, and the one after unplugging
            // through 0, 20 and 40. As 4 and 3 share no factor, the pairs repeat only every 12
            // rounds, so the units leave and return at varying moments.
            testing_support::pumpFlushing(backend, 1, cycle % 4 * 20);
        }
        unplugAll();
        testing_support::pumpFlushing(backend, 1, cycle % 3 * 20);
    }
    engine->currentDevice.set(UID());
    ASSERT_TRUE(waitForTiles({}, testing_support::boundedWaitMs(30000))) << ::testing::PrintToString(shown());
    EXPECT_TRUE(main->noDevicesOverlay->isVisible());

    app->mainWindowObject()->closeButtonPressed();
    // Read before the application is ended, because the fake platform belongs to it. Closing asks
    // for the stop exactly once.
    EXPECT_EQ(fake->stopRequests, 1);
    app_test::endApplication(app);
    // endApplication takes the pointer by reference and leaves it empty, which TearDown then
    // meets.
    EXPECT_EQ(app, nullptr);
}

// --- the settings pages ---------------------------------------------------------

// A unit of the table plugged with its own release number (the firmware
// version the program reads from it), its sound card listed.
UID plugWithRelease(sim::SimulatedDesk& desk, const sim::SimulatedUnit& unit, std::uint16_t release)
{
    // The sound card is listed before the unit appears on the bus, so the program finds it as soon
    // as it looks.
    desk.gains.addUnit({ makerUsbVendorId, unit.productId, unit.serial });
    auto d = sim::SimulatedDesk::descriptionOf(unit);
    // The version the settings page shows comes from here, one hexadecimal digit for each part:
    // 0x0123 reads as 1.2.3.
    d.releaseNumber = release;
    // A unit without a model is plugged with none. The handle joins the desk's list, as with units
    // plugged by plugAll.
    desk.plugged.push_back(desk.backend.plug({ d, unit.model ? unit.model() : nullptr }));
    // Put together from the product's kind and from vendor, product and serial, so the test can
    // compare it with the id the program gives the same unit.
    return UID(deviceKindForProductId(unit.productId),
               HidDevices::MakeDeviceId(makerUsbVendorId, unit.productId, unit.serial));
}

// The settings file as Python's reader sees it.
std::map<std::string, std::string> readSettings(const juce::File& file)
{
    std::map<std::string, std::string> values;
    // A reader outside the program checks what is really in the file, not the values held in
    // memory. No output gives an empty map, so callers look a key up with count before at.
    const auto out = testing_support::outputOf({ "/usr/bin/python3",
                                                 testing_support::sourceRoot() + "/tests/app/read_settings.py",
                                                 file.getFullPathName().toStdString() });
    // Lines without "=" are skipped. The split is at the first "=", so "A=b=c" gives the key "A"
    // and the value "b=c".
    for (const auto& line : juce::StringArray::fromLines(juce::String(out.value_or(""))))
        if (line.contains("="))
            values[line.upToFirstOccurrenceOf("=", false, false).toStdString()] =
                line.fromFirstOccurrenceOf("=", false, false).toStdString();
    return values;
}

TEST_F(WholeProgram, AKarstMiniIsOfferedItsUpdateAndTheProgramsPageKeepsFolderAndOutput)
{
    // The program's own version and 1.2.4 for the Karst Mini: non-console
    // firmware is allowed.
    const auto manifest = ota_testing::pythonJson(
        "{'mx-app-manifest': {'macos': {'main-version': {'update-version': '2.0.105'}}},"
        " 'karst-mini-manifest': {'main-version': {'update-version': '1.2.4'}}}");
    // The answer is registered under the same host as the settings name, and before start-up, so
    // that the first request for the manifest finds it.
    start(true, { { "UpdateHost", "updates.test" } }, [&](FakeShellPlatform& p) {
        p.fetcher.respond(std::string("https://updates.test") + devicesManifestPath, 200, manifest);
    });
    // Plugged by this helper rather than by plugAll, because the offer depends on a known release
    // number.
    const UID karst = plugWithRelease(desk, unitNamed("karst-mini"), 0x0123);
    ASSERT_TRUE(waitForTiles({ { "tile", K::KarstMini, 0, 90 } })) << ::testing::PrintToString(shown());
    ASSERT_TRUE(waitUntilEnabled());

    auto* window = app->mainWindowObject();
    auto* peer = window->getPeer();
    ASSERT_NE(peer, nullptr);
    auto* tile = list().getTiles()[0];
    testing_support::clickThroughPeer(*peer, window->getLocalPoint(tile, juce::Point<int>(250, 75)).toFloat());
    ASSERT_TRUE(
        pumpUntil([&] { return engine->settingsPageDevice.get() == karst; }, testing_support::boundedWaitMs(5000)));
    auto& page = main->rightPanel->getSettingsPage();
    EXPECT_TRUE(page.getKarstMiniSettings().isShowing());
    EXPECT_EQ(page.getVersionLabel().getText(), "Version 1.2.3");
    EXPECT_TRUE(page.getUpdateAvailableLabel().isShowing());
    EXPECT_EQ(page.getUpdateAvailableLabel().getText(), "Update available (Version 1.2.4)");
    EXPECT_EQ(page.getDeviceName(), "Karst Mini");

    const auto shot = grab("whole-program-karst-settings.png");
    ASSERT_TRUE(shot.isValid());
    constexpr int top = OrvaneApplication::MainWindow::titleBarHeight;
    const int pageX = MainComponent::sidebarWidth;
    EXPECT_TRUE(near(shot.getPixelAt(pageX + 5, top + 5), SettingsPage::backgroundColour, 2));
    EXPECT_GT(countNear(shot, { pageX + 32, top + 24, 110, 34 }, 0xffffffff, 8), 20) << "Settings |";
    EXPECT_GT(countNear(shot, { pageX + 150, top + 24, 150, 34 }, 0xffffffff, 8), 20) << "the name";
    // The band's place is asked of the page instead of being written down, then shifted by the
    // title bar and by 90 pixels to match the grab.
    EXPECT_GT(countNear(shot, { pageX, top + 90 + page.getFirmwareBand().getY() + 2, 889, 60 },
                        SettingsPage::updateColour, 30),
              10)
        << "the green update line";

    // Update Now: the firmware window lists the unit.
    auto& updateNow = page.getUpdateNowButton();
    testing_support::clickThroughPeer(
        *peer, window->getLocalPoint(&updateNow, updateNow.getLocalBounds().getCentre()).toFloat());
    ASSERT_TRUE(
        pumpUntil([&] { return main->firmwareUpdateWindow->isOnDesktop(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_NE(main->firmwareUpdateWindow->getContent().findRow(karst), nullptr);
    // Left as its own close does.
    main->firmwareUpdateWindow->getContent().closeRequested();
    ASSERT_TRUE(
        pumpUntil([&] { return !main->firmwareUpdateWindow->isOnDesktop(); }, testing_support::boundedWaitMs(5000)));

    // The title bar's Settings: the program's page.
    testing_support::clickThroughPeer(*peer, { 1166.0f, 35.0f });
    ASSERT_TRUE(pumpUntil([&] { return main->appSettings->isShowing(); }, testing_support::boundedWaitMs(5000)));
    auto& appPage = *main->appSettings;

    // A folder chosen: kept, and the sidebar lists the local recordings.
    const auto takes = folder.getChildFile("Takes");
    ASSERT_TRUE(takes.createDirectory());
    // The fake chooser's answer must be in place before the button is clicked, as no real dialog
    // opens to wait for one.
    fake->folders.nextAnswer = takes;
    testing_support::clickThroughPeer(
        *peer,
        window->getLocalPoint(&appPage.folderButton, appPage.folderButton.getLocalBounds().getCentre()).toFloat());
    ASSERT_TRUE(pumpUntil([&] { return app->settingsObject()->localContentsPath.get() == takes.getFullPathName(); },
                          testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(pumpUntil(
        [&] {
            // Looked for by its fixed id, kind 0 with the largest 32-bit signed number, which
            // belongs to no plugged unit.
            for (auto* t : list().getTiles())
                if (t->uid == UID(0, 0x7fffffff))
                    return true;
            return false;
        },
        testing_support::boundedWaitMs(5000)))
        << "Local Recordings listed";

    // The system's default output changes: the list and the setting follow.
    fake->audioSystem.setOutputs({ "Speakers", "USB DAC" }, "USB DAC");
    ASSERT_TRUE(
        pumpUntil([&] { return appPage.outputList.getText() == "USB DAC"; }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(pumpUntil([&] { return app->settingsObject()->outputDevice.get() == "USB DAC"; },
                          testing_support::boundedWaitMs(5000)));
    grab("whole-program-app-settings.png");
    // This clock moves only by hand. It is advanced, and the loop pumped, before the file is read,
    // so that a write timed on it has had its turn.
    fake->manualClock.advance(3000);
    pumpFor(50);
    const auto saved = readSettings(folder.getChildFile("Mixara App.settings"));
    // A missing key becomes an empty string and a plain mismatch, where at() alone would throw.
    EXPECT_EQ(saved.count("LocalContentsPath") ? saved.at("LocalContentsPath") : "",
              takes.getFullPathName().toStdString());
    EXPECT_EQ(saved.count("OutputDevice") ? saved.at("OutputDevice") : "", "USB DAC");
}

TEST_F(WholeProgram, AQuillonPlusStoresItsSettingsWhenSaveToMicrophoneIsClicked)
{
    start(true);
    // Described here instead of being taken by name from the table, with a model made on each
    // plugging.
    const sim::SimulatedUnit quillonUnit {
        "quillon-plus", "Quillon Plus", sim::Attachment::hid,
        P::quillonPlus, "QP-1",         [] { return std::make_shared<hidsim::UsbMicrophoneUnit>(P::quillonPlus); }
    };
    const UID quillon = plugWithRelease(desk, quillonUnit, 0x0100);
    ASSERT_TRUE(waitForTiles({ { "tile", K::QuillonPlus, 0, 90 } })) << ::testing::PrintToString(shown());
    ASSERT_TRUE(waitUntilEnabled());
    auto* window = app->mainWindowObject();
    auto* peer = window->getPeer();
    ASSERT_NE(peer, nullptr);
    // Clicks the middle of a component through the window's peer, so the event takes the same path
    // as a real one and a covered or disabled control would not react.
    const auto clickOn = [&](juce::Component& c) {
        testing_support::clickThroughPeer(*peer, window->getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat());
    };
    clickOn(*list().getTiles()[0]);
    ASSERT_TRUE(
        pumpUntil([&] { return engine->settingsPageDevice.get() == quillon; }, testing_support::boundedWaitMs(5000)));
    auto& page = main->rightPanel->getSettingsPage();
    auto& save = page.getSaveToMicrophoneButton();
    ASSERT_TRUE(save.isShowing());
    // Nothing has been changed yet, so there is nothing to store and the button is off.
    EXPECT_FALSE(save.isEnabled());

    // A switch of the page changed: the button may store it.
    clickOn(*page.getQuillonPlusSettings().getRows()[2].control);
    ASSERT_TRUE(save.isEnabled());
    // Cleared after the switch has been clicked, so that what that change sent doesn't count
    // towards the save.
    backend.clearOutputLog();
    clickOn(save);
    // Off again as part of the click itself, with no pumping in between; storing is not waited
    // for.
    EXPECT_FALSE(save.isEnabled());
    ASSERT_TRUE(testing_support::pumpFlushingUntil(
        backend,
        [&] {
            // The record's first byte is the command. Empty records are ruled out before it is
            // read.
            for (const auto& record : backend.outputLog())
                if (!record.bytes.empty() && record.bytes[0] == 10)
                    return true;
            return false;
        },
        testing_support::boundedWaitMs(5000)))
        << "command 10 on the bus";
}

TEST_F(WholeProgram, AReceiverRenamedOnItsTileRenamesItsSettingsPage)
{
    start(true);
    desk.plug(unitNamed("minnow-rx"));
    ASSERT_TRUE(waitForTiles({ { "tile", K::MinnowRx, 0, 90 } })) << ::testing::PrintToString(shown());
    ASSERT_TRUE(waitUntilEnabled());
    auto* window = app->mainWindowObject();
    auto* peer = window->getPeer();
    ASSERT_NE(peer, nullptr);
    auto* tile = dynamic_cast<OrvaneDevice*>(list().getTiles()[0]);
    ASSERT_NE(tile, nullptr);
    testing_support::clickThroughPeer(*peer, window->getLocalPoint(tile, juce::Point<int>(250, 75)).toFloat());
    ASSERT_TRUE(
        pumpUntil([&] { return engine->settingsPageDevice.get() == tile->uid; }, testing_support::boundedWaitMs(5000)));
    auto& page = main->rightPanel->getSettingsPage();
    // The page takes the name after the selection, so its arrival is awaited; otherwise the rename
    // could not be told from the first filling in.
    ASSERT_TRUE(pumpUntil([&] { return page.getDeviceName().isNotEmpty(); }, testing_support::boundedWaitMs(5000)));

    // A double click on the name, the new name typed, Return.
    auto& name = tile->getNameLabel();
    ASSERT_TRUE(tile->isNameEditable());
    const auto at = window->getLocalPoint(&name, name.getLocalBounds().getCentre()).toFloat();
    testing_support::doubleClickThroughPeer(*peer, at);
    // The double click opens the label's text editor, which doesn't exist before; the keys need it
    // in place.
    ASSERT_TRUE(
        pumpUntil([&] { return name.getCurrentTextEditor() != nullptr; }, testing_support::boundedWaitMs(5000)));
    // The old name is selected so that the first typed letter replaces it instead of being added
    // to it.
    name.getCurrentTextEditor()->selectAll();
    // Each key carries both a key code and the character it types; a text editor inserts the
    // character.
    for (const char c : std::string("Stage"))
        peer->handleKeyPress(juce::KeyPress(c, {}, juce::juce_wchar(c)));
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    // The name was changed on the tile alone, so the page can have it only through the device they
    // share.
    ASSERT_TRUE(pumpUntil([&] { return page.getDeviceName() == "Stage"; }, testing_support::boundedWaitMs(5000)))
        << page.getDeviceName();
    // The page's description is built from the new name as well, not just its name field.
    EXPECT_EQ(page.getDescription(), "Settings Stage RX");
    EXPECT_TRUE(page.getUpToDateLabel().getText().contains("Stage"));
    grab("whole-program-renamed-receiver.png");
}

} // namespace
