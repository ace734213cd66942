// The wireless pages in the whole program on the virtual display, every
// product taken on: a tile clicked through the window's peer shows its page,
// a click on the page reaches the unit model as its write, a value the unit
// changes is shown; the pairing row's "Unpair" sent to the receiver.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/OrvaneLookAndFeelWithTitlebar.h"
#include "app/main/AppSettings.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/DeviceTexts.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "session/OrvaneSession.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tools/SimulatedDesk.h"
#include "tools/WirelessReceiverUnit.h"
#include "ui/common/firmware/FirmwareUpdateRows.h"
#include "ui/common/firmware/FirmwareUpdateWindow.h"
#include "ui/mics/wireless/Airlet2Settings.h"
#include "ui/mics/wireless/MinnowSettings.h"
#include "ui/mics/wireless/PipitSettings.h"
#include "ui/mics/wireless/WirelessTxPairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace wireless_pages_program_test {

using UID = BaseSessionInfo::UID;
using Bytes = std::vector<std::uint8_t>;
namespace P = ProductIds;

// Runs the program against simulated wireless units and checks both directions between a page and
// its unit model. A test plugs a unit, selects its tile and waits until the page shows before it
// touches a control, because the page takes its device from that selection. Clicks travel through
// the main window's peer and are checked in the model's list of parameter writes; changes made in
// the model or the session are checked in the controls' texts. Appearance is read from pixels of a
// screenshot, after a short pump that lets the painting catch up.
class WirelessPagesProgram : public app_test::ProgramOnDesk
{
protected:
    WirelessPagesProgram() : ProgramOnDesk(false) {}

    // The help host is the one setting given. With no update host among them, the firmware
    // window's test can expect that no newer version is offered.
    std::map<juce::String, juce::String> settings() const override { return { { "HelpHost", "h.example" } }; }

    void configure(FakeShellPlatform& platform) override
    {
        // The lambda reads app when the platform calls it, not when configure runs, so app has to
        // exist by the time the engine's environment is made.
        platform.onEngineEnvironment = [this] { sim::recogniseEveryProduct(*app->firmwareTablesObject()); };
    }

    // Returns whether the condition came true within the timeout. It is evaluated repeatedly while
    // messages and the backend are pumped, so it must bear being called many times; the result has
    // to be asserted, or a timeout would pass unnoticed.
    [[nodiscard]] bool until(const std::function<bool()>& condition, int timeoutMs = testing_support::boundedWaitMs())
    {
        return testing_support::pumpFlushingUntil(backend, condition, timeoutMs);
    }

    SettingsPage& settingsPage() { return main->rightPanel->getSettingsPage(); }

    // The point is in c's own coordinates and is converted to the window's. As the click enters at
    // the peer, the component lying under that point receives it, so a covered or misplaced
    // control makes the test fail.
    void clickOn(juce::Component& c, juce::Point<int> at)
    {
        auto* window = app->mainWindowObject();
        testing_support::clickThroughPeer(*window->getPeer(), window->getLocalPoint(&c, at).toFloat());
    }
    juce::Image grab(const char* name) { return grabMainWindow(name); }
    // A write that starts with these bytes (the rest of the report is padding).
    bool wrote(const hidsim::WirelessUnit& unit, const Bytes& prefix)
    {
        // Searches what the model has recorded since its writes were last cleared. The size test
        // comes first so that std::equal does not run past a shorter write: the prefix { 24, 0, 0
        // } matches a report 24, 0, 0, 0 but not a two-byte 24, 0.
        for (const auto& w : unit.parameterWrites())
            if (w.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), w.begin()))
                return true;
        return false;
    }

};

// The gear puts the program's settings in front while the device stays selected. Clicking that
// device's tile therefore leaves currentDevice at the same value, and the page has to return
// because of the click itself, not because of a changed selection.
TEST_F(WirelessPagesProgram, ATilePressedWhileTheProgramsSettingsShowBringsBackItsDevicesPage)
{
    const auto uid = plugWirelessUnit(P::minnowRx, "MRX-7", std::make_shared<hidsim::WirelessReceiverUnit>());
    ASSERT_TRUE(selectTileOf(uid));
    auto& page = settingsPage().getMinnowSettings();
    ASSERT_TRUE(until([&] { return page.isShowing(); }));
    // The gear belongs to the title bar's custom panel, which the window hands out as its maximise
    // button. The cast gives null if another look and feel made the button, hence the assertion
    // before the panel is used.
    auto* panel = dynamic_cast<OrvaneLookAndFeelWithTitlebar::CustomPanel*>(
        app->mainWindowObject()->getMaximiseButton());
    ASSERT_NE(panel, nullptr);
    auto& gear = panel->getSettingsButton();
    auto& appSettings = *main->appSettings;
    // Between the Minnow page's output controls and its first transmitter
    // block the page shows its header; the program's settings page has its
    // black output list there.
    const auto probe = [&](const char* name) {
        testing_support::pumpFor(200);
        const auto shot = grab(name);
        // The point is fixed in the Minnow page's coordinates, and the conversion uses the page's
        // position even while it is hidden. Both screenshots are thus probed at the same place,
        // and the colour tells which page is in front.
        const auto p = app->mainWindowObject()->getLocalPoint(&page, juce::Point<int>(433, 135));
        return shot.getPixelAt(p.x, p.y);
    };

    // The second round starts from the state the first one left, so it shows that the gear still
    // works after a tile has closed the program's settings.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        clickCentre(gear);
        ASSERT_TRUE(until([&] { return appSettings.isShowing(); }, testing_support::boundedWaitMs(5000)))
            << "one click of the gear shows it";
        EXPECT_TRUE(testing_support::near(probe("program-settings-over-minnow.png"), 0xff000000, 3));

        // The tile of the device already selected: its choice changes nothing.
        ASSERT_TRUE(tileOf(uid) != nullptr);
        click(*tileOf(uid), { 250, 75 });
        ASSERT_TRUE(until([&] { return !appSettings.isVisible(); }, testing_support::boundedWaitMs(5000)))
            << "the tile brings its page back";
        // The engine's flag is checked beside the component's visibility, so that the two cannot
        // disagree about which page is shown.
        EXPECT_FALSE(engine->settingsPageShown.get());
        EXPECT_EQ(engine->currentDevice.get(), uid);
        EXPECT_TRUE(page.isShowing());
        const auto shown = probe("program-minnow-after-tile.png");
        EXPECT_TRUE(testing_support::near(shown, 0xff444548, 3)) << shown.toDisplayString(true);
    }
}

TEST_F(WirelessPagesProgram, TheLedsControlShowsItsValueAtItsIconsSizeFromTheFirstLook)
{
    // The desk's units, as the demo plugs them, with their LEDs bright; the
    // transmitter's page follows the receiver's bright icon. (The Vesper
    // transmitter's page waits for its disk; its test is the page's.)
    struct Case
    {
        const char* unit;
        const char* shot;
    };
    const Case cases[] = { { "minnow-rx", "program-minnow-rx-leds.png" },
                           { "minnow-tx", "program-minnow-tx-leds.png" } };
    // Units stay plugged from one case to the next, so in the second round the receiver is still
    // on the desk beside the transmitter.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.unit);
        const auto* unit = sim::findSimulatedUnit(c.unit);
        ASSERT_NE(unit, nullptr);
        desk.plug(*unit);
        // The tile is found by this identity, built from the same product id and serial the desk
        // plugs; a different serial would name another device.
        const UID uid(deviceKindForProductId(unit->productId),
                      HidDevices::MakeDeviceId(makerUsbVendorId, unit->productId, unit->serial));
        engine->currentDevice.set(UID()); // every tile listed again
        ASSERT_TRUE(selectTileOf(uid));
        auto& page = settingsPage().getMinnowSettings();
        auto& leds = page.getLedsButton();
        // Both units use the same Minnow page, which may still be showing for the receiver when
        // the transmitter is chosen. Comparing the target device keeps the second case from
        // checking the first unit's button.
        ASSERT_TRUE(until([&] { return leds.isShowing() && page.targetDevice.get() == uid; }));
        testing_support::pumpFor(300);
        EXPECT_EQ(leds.getButtonText(), "Bright");
        testing_support::pumpFor(200);
        const auto shot = grab(c.shot);
        // The button's bounds in window coordinates, which are also the screenshot's pixel
        // coordinates.
        const auto box = app->mainWindowObject()->getLocalArea(&leds, leds.getLocalBounds());
        // The sun's blue, and the value's white text under it.
        const auto sun = testing_support::boxOf(shot, box.reduced(2), testing_support::isAccentBlue);
        // Two pixels are dropped for the edge and 33 more from the top, so white in the icon's
        // area is not counted as text: for a button starting at y = 100 the count begins at y =
        // 135. The wide tolerance admits the softened edges of the letters.
        const auto text = testing_support::countNear(shot, box.reduced(2).withTrimmedTop(33), 0xffffffff, 0x3f);
        EXPECT_FALSE(sun.isEmpty()) << "the icon is drawn";
        // Height and top margin are checked together: an icon stretched to fill the button would
        // be too tall or start too near the top.
        EXPECT_LE(sun.getHeight(), 24) << "not stretched over the button: " << sun.toString();
        EXPECT_GE(sun.getY(), box.getY() + 6) << sun.toString();
        EXPECT_GT(text, 10) << "the value is written under the icon";
    }
}

TEST_F(WirelessPagesProgram, TheFirmwareWindowOffersNoVersionNobodyKnowsAndListsEachUnitAtItsTilesVersion)
{
    // No update host: no newer firmware is known for any unit.
    for (const char* name : { "pipit-rx", "minnow-tx" })
        desk.plug(*sim::findSimulatedUnit(name));
    const auto uidOf = [](const char* name) {
        const auto* unit = sim::findSimulatedUnit(name);
        return UID(deviceKindForProductId(unit->productId),
                   HidDevices::MakeDeviceId(makerUsbVendorId, unit->productId, unit->serial));
    };
    const auto pipit = uidOf("pipit-rx"), minnow = uidOf("minnow-tx");
    // The cast yields null both when there is no tile yet and when the tile is of another type, so
    // this waits until both units have their proper device tiles.
    ASSERT_TRUE(until([&] {
        return dynamic_cast<OrvaneDevice*>(tileOf(pipit)) != nullptr
               && dynamic_cast<OrvaneDevice*>(tileOf(minnow)) != nullptr;
    }));
    // Taken from the session's device and formatted as text, so the rows are compared with the
    // unit's own state and not with a number written in the test.
    const auto tileVersion = [&](UID uid) {
        return firmwareVersionText(engine->session->GetDevice(uid).firmwareVersion);
    };

    auto& window = *main->firmwareUpdateWindow;
    main->showFirmwareWindowRequest();
    ASSERT_TRUE(until([&] { return window.isShowing(); }));
    auto& content = window.getContent();
    ASSERT_TRUE(until([&] { return content.getRows().size() == 4; })) << "the kit's receiver, its two transmitters "
                                                                         "and the Minnow";
    testing_support::pumpFor(300);
    // The whole screen is grabbed because the rows are located by their screen bounds; those
    // coordinates then index the image directly.
    const auto screen = testing_support::grabScreen();
    testing_support::keepScreenshot(screen.getClippedImage(content.getScreenBounds()), "program-firmware-unknown.png");
    for (const auto& row : content.getRows())
    {
        const auto kind = row->uid.kind();
        SCOPED_TRACE(row->title.get() + " " + juce::String(int(kind)));
        EXPECT_EQ(row->availableVersionText, "") << "nothing offered";
        EXPECT_FALSE(row->needsUpdate.get());
        // Transmitters behind a receiver are shown in their receiver's tile.
        const bool paired = kind == BaseSessionInfo::PairedTx1 || kind == BaseSessionInfo::PairedTx2;
        // A paired transmitter's row is compared with the receiver's version, as it has no tile of
        // its own here; the receiver's and the Minnow's rows are compared with their own device.
        EXPECT_EQ(row->currentVersionText, tileVersion(paired ? pipit : row->uid));
        // The version line as drawn: the version in green, no red and no arrow.
        const auto line = row->getScreenBounds().withTrimmedLeft(68 + 15).withTrimmedTop(32).withHeight(19);
        // The strip begins 83 pixels into the row and 32 down, is 19 high and is scanned over 100
        // columns. For a row at (10, 50) that is x 93 to 192 and y 82 to 100.
        int green = 0, red = 0;
        for (int y = line.getY(); y < line.getBottom(); ++y)
            for (int x = line.getX(); x < line.getX() + 100; ++x)
            {
                const auto px = screen.getPixelAt(x, y);
                green += testing_support::near(px, 0xff10c200, 40) ? 1 : 0;
                red += testing_support::near(px, 0xffc20000, 40) ? 1 : 0;
            }
        EXPECT_GT(green, 5);
        EXPECT_EQ(red, 0);
    }
    window.shown.set(false);
}

TEST_F(WirelessPagesProgram, TheAirletReceiversPageSendsTheBacklightAndShowsTheUnitsGain)
{
    auto model = std::make_shared<hidsim::WirelessUnit>();
    const auto uid = plugWirelessUnit(P::airlet2RxC, "ARX-1", model);
    ASSERT_EQ(uid.kind(), BaseSessionInfo::Airlet2Rx);
    ASSERT_TRUE(selectTileOf(uid));
    auto& page = settingsPage().getAirlet2Settings();
    // Showing is not enough: the height is awaited too, so that the page has its receiver layout
    // before positions in it are probed or clicked.
    ASSERT_TRUE(until([&] { return page.isShowing() && page.getHeight() == 276; }));
    EXPECT_EQ(page.getWidth(), settingsPage().getWidth());
    testing_support::pumpFor(300);
    const auto shot = grab("program-airlet-receiver.png");
    const auto header = app->mainWindowObject()->getLocalPoint(&page, juce::Point<int>(8, 8));
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(header.x, header.y), 0xff444548, 3))
        << shot.getPixelAt(header.x, header.y).toDisplayString(true);

    // Writes made while the unit was being connected are dropped, so that a match below comes from
    // the click.
    model->clearParameterWrites();
    // Read before the click, which changes it. If the backlight was on, the expected write starts
    // 4, 0, 0; if it was off, 4, 0, 1.
    const bool wasOn = engine->session->GetDevice(uid).backlightLevel.get() != 0;
    clickOn(page.getBacklightButton(), { 28, 28 });
    ASSERT_TRUE(until([&] {
        return wrote(*model, { 4, 0, std::uint8_t(wasOn ? 0 : 1) });
    })) << ::testing::PrintToString(model->parameterWrites());

    // the unit raises its coarse gain: the page shows "High"
    model->setEntry(5, { 0, 2 });
    // The opposite direction: nothing is clicked, and the new text can come only from the entry
    // changed in the model.
    ASSERT_TRUE(until([&] { return page.getGainButton().getButtonText() == "High"; }));
}

TEST_F(WirelessPagesProgram, TheMinnowReceiversPageShowsItsTransmitterAndTheRowUnpairsIt)
{
    // The transmitter and its paired state are put into the model before it is plugged, so the
    // program finds them when it first reads the unit.
    auto model = std::make_shared<hidsim::WirelessReceiverUnit>();
    hidsim::WirelessReceiverUnit::Transmitter tx;
    tx.serial = 0x1234;
    tx.version = 0x0111;
    tx.productId = 68;
    tx.name = "Boom";
    model->setTransmitter(0, tx);
    model->setByte(24, 2); // the first slot paired
    const auto uid = plugWirelessUnit(P::minnowRx, "MRX-9", model);
    ASSERT_EQ(uid.kind(), BaseSessionInfo::MinnowRx);
    ASSERT_TRUE(selectTileOf(uid));
    auto& page = settingsPage().getMinnowSettings();
    ASSERT_TRUE(until([&] { return page.isShowing() && page.getHeight() == 230; }));
    // The transmitter block gets its device separately from the page's own showing, so it is
    // awaited before the block's controls are checked.
    ASSERT_TRUE(until([&] { return !page.getTxBlock(0).targetDevice.get().isNone(); }));
    EXPECT_TRUE(page.getTxBlock(0).getLevelmateButton().isVisible());

    auto& row = settingsPage().getPairingRow(0);
    ASSERT_TRUE(row.isShowing());
    // The label is clicked below for its action, so its text must first have become "Unpair"; an
    // earlier click could meet a row in another state.
    ASSERT_TRUE(until([&] { return row.getActionLabel().getText() == "Unpair"; }));
    testing_support::pumpFor(300);
    const auto shot = grab("program-minnow-receiver.png");
    const auto header = app->mainWindowObject()->getLocalPoint(&page, juce::Point<int>(8, 8));
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(header.x, header.y), 0xff444548, 3))
        << shot.getPixelAt(header.x, header.y).toDisplayString(true);

    model->clearParameterWrites();
    clickOn(row.getActionLabel(), { 5, 10 });
    // The write addresses 24, the byte set to 2 above for the paired slot, and carries 0 in its
    // place.
    ASSERT_TRUE(until([&] {
        return wrote(*model, { 24, 0, 0 });
    })) << ::testing::PrintToString(model->parameterWrites());
}

TEST_F(WirelessPagesProgram, APipitTransmittersChangeIsAppliedOnceAfterContinue)
{
    // The kit comes with two transmitters; with the one at index 1 removed, index 0 remains and
    // its sub-page is titled "TX 1".
    auto model = sim::pipitKit();
    model->removeTransmitter(1);
    const auto uid = plugWirelessUnit(P::pipitRx, "PRX-9", model);
    ASSERT_EQ(uid.kind(), BaseSessionInfo::PipitRx);
    ASSERT_TRUE(selectTileOf(uid));
    auto& page = settingsPage().getPipitSettings();
    ASSERT_TRUE(until([&] { return page.isShowing() && page.getHeight() == 297; }));
    auto* sub = page.getTransmitterPage(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getTitle(), "TX 1");
    testing_support::pumpFor(300);
    const auto shot = grab("program-pipit-receiver.png");
    const auto pill = app->mainWindowObject()->getLocalPoint(&page, juce::Point<int>(20, 18));
    EXPECT_TRUE(testing_support::near(shot.getPixelAt(pill.x, pill.y), 0xffffffff, 3))
        << shot.getPixelAt(pill.x, pill.y).toDisplayString(true);

    // the sub-page's LEDs go to the unit at once
    model->clearParameterWrites();
    clickOn(sub->getLedsButton(), { 28, 28 });
    ASSERT_TRUE(until([&] { return !model->parameterWrites().empty(); }));
    // a recording mode chosen elsewhere waits for Apply
    engine->session->GetDevice(sub->targetDevice.get()).recordingMode.set(WirelessTxDeviceTypes::recordingAlways);
    ASSERT_TRUE(until([&] { return sub->getApplyButton().isShowing(); }));
    // Cleared again after the LEDs' write, so that the list is empty when Apply is clicked and
    // anything found before Continue would count as sent too early.
    model->clearParameterWrites();
    clickOn(sub->getApplyButton(), { 50, 12 });
    juce::AlertWindow* alert = nullptr;
    // The alert is looked up as the currently modal component; alert stays null while there is
    // none or while it is of another type.
    ASSERT_TRUE(until([&] {
        alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        return alert != nullptr && alert->isShowing();
    }));
    EXPECT_TRUE(model->parameterWrites().empty()) << "nothing before Continue";
    // The return key is given to the alert's own peer, since it is a window apart from the main
    // one, and stands for pressing Continue.
    alert->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(until([&] { return !model->parameterWrites().empty(); }));
    EXPECT_FALSE(sub->getApplyButton().isVisible());
    // The wait above ends at the first write. This further second gives a repeated one time to
    // arrive; without it a setting sent twice could go unseen.
    testing_support::pumpFor(1000);
    // A copy is taken so the list stays put while it is counted. With writes A, B, A the count for
    // A is 2 and the check fails; A, B passes.
    const auto writes = model->parameterWrites();
    for (const auto& write : writes)
        EXPECT_EQ(std::count(writes.begin(), writes.end(), write), 1) << "each setting sent once";
}

} // namespace wireless_pages_program_test
