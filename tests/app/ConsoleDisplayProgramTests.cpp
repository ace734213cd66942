// The console settings' Headphones, Brightness and Information pages in the
// running program: a fake console on the virtual HID backend, its tile and
// "Device Configuration" clicked through the window's peer, each change read
// back from the fake's own tree, the fake's changes shown and never sent
// back; the factory reset from its warning to the console's return.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/main/RightPanel.h"
#include "app/popups/LicencesTreeDevicePop.h"
#include "app/popups/ResetTreeDevicePop.h"
#include "app/settings/SettingsPage.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "assembly/OrvaneEngine.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/device/MXSHomePanel.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/kit/windows/ResetDeviceLockout.h"
#include "ui/console/settings/DeviceConfigPanel.h"
#include "ui/console/settings/output/HeadphoneColorPopup.h"

#include <gtest/gtest.h>

namespace {

using namespace SyncIds;
using testing_support::pumpFlushingUntil;

// Drives the console settings with real mouse events and checks both directions of the sync
// against the fake console's own tree. openSettings plugs a fake and walks to the settings panel,
// openPage moves between its pages. settle and writtenSinceSettled bracket a stretch in which the
// program must send nothing. Helpers that assert return only from themselves, so tests call them
// inside ASSERT_NO_FATAL_FAILURE; without it a test would go on with a null page.
class ConsoleDisplayInProgram : public app_test::ProgramOnDesk
{
protected:
    // Each call builds a new tree, so a test may spoil its own before plugging it, and a console
    // that returns after a reset starts from these values again.
    static juce::ValueTree consoleTree()
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree();
        app_test::putConsoleAtRest(tree);
        tree.getChildWithName(SYSTEM).setProperty(systemSerialNumber, "MXS-DISPLAY", nullptr);
        // A fixed manual brightness of 100 gives the slider a known start; the drag to three
        // quarters of its width must then end above it.
        tree.getChildWithName(GUI)
            .setProperty(autoBrightness, false, nullptr)
            .setProperty(screenBrightness, 100, nullptr);
        // Each of the four outputs starts as type 1, so choosing low is a real change to type 2,
        // and each has a colour taken from the selectable list.
        for (int i = 0; i < 4; ++i)
            headphoneOf(tree, i)
                .setProperty(headphoneType, 1, nullptr)
                .setProperty(headphoneColour, SelectableColours[size_t(i)].toString(), nullptr);
        return tree;
    }

    // The tree is passed by value, but a ValueTree is a handle to shared data: setting a property
    // on the result changes the caller's tree.
    static juce::ValueTree headphoneOf(juce::ValueTree tree, int i)
    {
        return synctree::getChildOfTypeAtIndex(tree, HEADPHONE, i);
    }

    // Replaces both console and unit. The previous unit has to be unplugged first, because its
    // handle is lost here. appliedBefore still belongs to the old fake until settle() runs again.
    void plugConsole(juce::ValueTree tree, std::uint16_t productId)
    {
        console = std::make_shared<hidsim::FakeConsole>(tree);
        auto desc = hidsim::FakeConsole::consoleDescription(serial);
        desc.productId = productId;
        desc.releaseNumber = 0x0160;
        unit = backend.plug({ desc, console });
    }

    // Its tile, then "Device Configuration", through the peer.
    void openSettings(std::uint16_t productId = 48, juce::ValueTree tree = consoleTree())
    {
        plugConsole(tree, productId);
        ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate));
        ASSERT_TRUE(syncedAndShown(*console));
        // The sync comes before the home page, and the page must be on screen before the click:
        // clicks go to a place in the window, not to a component, so an early one would land on
        // whatever is there.
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return page().homePage != nullptr && page().homePage->isShowing(); },
            testing_support::boundedWaitMs(10000)));
        // Product ids 48 and 79 both get this home page class, so one cast serves both models the
        // tests open.
        auto* home = dynamic_cast<MXSHomePanelMXSCompact*>(page().homePage.get());
        ASSERT_NE(home, nullptr);
        click(*home->deviceConfigTile, home->deviceConfigTile->getLocalBounds().getCentre());
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return page().configPanel != nullptr && page().configPanel->isShowing(); },
            testing_support::boundedWaitMs(10000)));
        // Joining the console may itself write to it; counting from here keeps those writes out of
        // a later check for zero.
        settle();
    }

    // What the program writes as the console joins is in; counted from here.
    void settle()
    {
        // The order matters: pumping first lets the program's writes reach the fake,
        // processPending then applies them, and only then is the count read. Read earlier, it
        // would leave late writes to be blamed on the next step.
        testing_support::pumpFlushing(backend, 5, 100);
        console->processPending();
        appliedBefore = console->counters().changesApplied;
    }

    // Changes the fake has applied since the last settle(), not since the last call: two calls in
    // a row count the same writes twice. It pumps before counting so that a write still on its way
    // is caught.
    std::size_t writtenSinceSettled()
    {
        testing_support::pumpFlushing(backend, 3, 100);
        console->processPending();
        return console->counters().changesApplied - appliedBefore;
    }

    // Waits for the condition on the current fake. The condition should read console->tree(), the
    // console's side, since the program's own copy would prove nothing about what was sent.
    bool consoleHas(const std::function<bool()>& done) { return untilConsoleHolds(*console, done); }

    // Looked up afresh on each call, because pages come and go with the console; a reference kept
    // across an unplug may dangle.
    MXSSettings& page() { return main->rightPanel->getSettingsPage().getConsoleSettings(); }
    // Valid only while configPanel exists, which openSettings waits for. After an unplug, test
    // page().configPanel for null before calling this.
    DeviceConfigPanel& panel() { return *page().configPanel; }
    juce::ComponentPeer& peer() { return *app->mainWindowObject()->getPeer(); }
    // Converts a point of the component into the main window's coordinates, the ones the peer's
    // mouse events and the grabbed pictures are addressed in.
    juce::Point<float> at(juce::Component& c, juce::Point<int> inC)
    {
        return app->mainWindowObject()->getLocalPoint(&c, inC).toFloat();
    }
    // Pumps a little after the click so that its immediate effects are in. Anything that takes
    // longer, such as a dialog or a write to the console, still needs its own wait.
    void click(juce::Component& c, juce::Point<int> inC)
    {
        testing_support::clickThroughPeer(peer(), at(c, inC));
        testing_support::pumpFlushing(backend, 2, 30);
    }
    void clickCentre(juce::Component& c) { click(c, c.getLocalBounds().getCentre()); }

    // The tab is clicked first, and the entry is looked up only afterwards and used without a null
    // check, so it must be one that the given tab lists. pageFor may be null until the page is
    // built, hence the two-part wait.
    void openPage(DeviceConfigPanel::ConfigPageTab& tab, ConfigButtonType entry)
    {
        clickCentre(tab);
        clickCentre(*panel().pageList->entryFor(entry));
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return panel().pageFor(entry) != nullptr && panel().pageFor(entry)->isShowing(); },
            testing_support::boundedWaitMs(5000)));
    }

    juce::Image grabUntil(const char* name, const std::function<bool(const juce::Image&)>& ready)
    {
        return grabWindowUntil(name, ready, 15000);
    }

    // A point of c in the grabbed window (the frame's title bar above the peer).
    juce::Colour pixel(const juce::Image& shot, juce::Component& c, juce::Point<int> inC)
    {
        // Window coordinates are used directly as image pixels, which holds only while the picture
        // is grabbed at one pixel per unit.
        const auto p = at(c, inC).toInt();
        return shot.getPixelAt(p.x, p.y);
    }

    // The serial in the USB description. consoleTree is static and cannot read this member, so it
    // repeats the text for the tree; change both together. The bad-values test replaces only the
    // tree's copy.
    const std::string serial = "MXS-DISPLAY";
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
    // The fake's applied-change count at the last settle(), the zero point for
    // writtenSinceSettled().
    std::size_t appliedBefore = 0;
};

} // namespace

// One long walk in which later steps lean on earlier ones: the timer count taken on the headphone
// page is compared after the brightness drag, and the reset at the end replaces the fake.
TEST_F(ConsoleDisplayInProgram, HeadphonesBrightnessAndAFactoryResetReachTheConsoleAndBack)
{
    ASSERT_NO_FATAL_FAILURE(openSettings());

    // Output -> Headphones: output 1 from high to low, through the warning.
    ASSERT_NO_FATAL_FAILURE(openPage(*panel().outputTab, ConfigPages::headphones));
    // Shown and at rest, the pages start no timer of their own.
    testing_support::pumpFlushing(backend, 3, 60);
    const auto timersAtRest = fake->manualClock.runningTimers();
    auto* headphones = panel().headphonesPage.get();
    ASSERT_NE(headphones, nullptr);
    ASSERT_EQ(headphones->cocoonButtons.size(), 4u);
    // Low on a type 1 output only opens the warning. The fake must still hold 1 while it shows,
    // and 2 once OK is clicked.
    clickCentre(*headphones->lowButtons[0]);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return headphones->warningDialog->isVisible(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_FALSE(engine->interactionEnabled.get());
    EXPECT_EQ(int(headphoneOf(console->tree(), 0).getProperty(headphoneType)), 1) << "not before OK";
    clickCentre(*headphones->warningDialog->getContent().button1);
    ASSERT_TRUE(consoleHas([&] { return int(headphoneOf(console->tree(), 0).getProperty(headphoneType)) == 2; }));
    EXPECT_TRUE(engine->interactionEnabled.get());
    // The OK click has just written to the console; without a new starting count that write would
    // fail the check for zero below.
    settle();

    // The fake turns output 2 blue: the number repaints, nothing goes back.
    headphoneOf(console->tree(), 1).setProperty(headphoneColour, juce::Colour(0xFF0047FF).toString(), nullptr);
    auto& two = headphones->channelLabels[1];
    // Counts near-blue pixels in a 30 by 50 part of the label, 1500 in all. More than 20 is enough
    // to show the digit in blue, without depending on the exact glyph or its anti-aliased edges.
    const auto glyph = [&](const juce::Image& s) {
        int blue = 0;
        for (int y = 20; y < 70; ++y)
            for (int x = 8; x < 38; ++x)
                blue += drawing::near(pixel(s, two, { x, y }), 0xFF0047FF, 40) ? 1 : 0;
        return blue;
    };
    auto shot = grabUntil("display-program-headphones-blue.png", [&](const juce::Image& s) { return glyph(s) > 20; });
    EXPECT_GT(glyph(shot), 20) << "the number 2 in blue";
    // The change came from the console, so a count above zero would mean the program echoed it
    // back.
    EXPECT_EQ(writtenSinceSettled(), 0u);

    // Output 1's strip opened on a console colour off the list: nothing written.
    headphoneOf(console->tree(), 0).setProperty(headphoneColour, "ff123456", nullptr);
    testing_support::pumpFlushing(backend, 3, 60);
    clickCentre(*headphones->pickerButtons[0]);
    ASSERT_TRUE(headphones->colourPopup->isVisible());
    // The condition is always true, so this only keeps a picture and checks nothing in it.
    grabUntil("display-program-colour-strip.png", [](const juce::Image&) { return true; });
    EXPECT_EQ(writtenSinceSettled(), 0u);
    EXPECT_EQ(headphoneOf(console->tree(), 0).getProperty(headphoneColour).toString(), "ff123456");

    // Display -> Brightness: a drag on the screen slider.
    ASSERT_NO_FATAL_FAILURE(openPage(*panel().displayTab, ConfigPages::brightness));
    EXPECT_FALSE(headphones->colourPopup->isVisible()) << "leaving the page closes the strip";
    auto& slider = panel().brightnessPage->displayBrightness->slider;
    // The drag starts on the thumb, at the position of the current value, and moves in ten equal
    // steps with the button held.
    const auto from = at(slider, { int(slider.getPositionOfValue(slider.getValue())), slider.getHeight() / 2 });
    const auto to = at(slider, { slider.getWidth() * 3 / 4, slider.getHeight() / 2 });
    testing_support::sendMouse(peer(), from, 0);
    testing_support::sendMouse(peer(), from, juce::ModifierKeys::leftButtonModifier);
    for (int i = 1; i <= 10; ++i)
    {
        testing_support::sendMouse(peer(), from + (to - from) * (float(i) / 10.0f),
                                   juce::ModifierKeys::leftButtonModifier);
        ASSERT_TRUE(testing_support::pumpPosted()) << "what the mouse events posted";
    }
    testing_support::sendMouse(peer(), to, 0);
    // The expected value is read from the slider after the release rather than worked out from the
    // mouse position, so the track's margins and the snapping don't matter.
    const int shown = juce::roundToInt(slider.getValue());
    ASSERT_TRUE(consoleHas([&] {
        return int(console->tree().getChildWithName(GUI).getProperty(screenBrightness)) == shown;
    })) << shown;
    // Values lie on 8 + k * 2.55, so k = 40 gives 110. The step is the float 2.55f widened to
    // double: it is slightly below 2.55, and dividing by the plain double would miss the 1e-6
    // tolerance from about k = 54 up.
    const double k = (slider.getValue() - 8.0) / double(2.55f);
    EXPECT_NEAR(k, std::round(k), 1e-6) << "a grid value";
    EXPECT_GT(shown, 100);
    grabUntil("display-program-brightness.png", [](const juce::Image&) { return true; });
    EXPECT_EQ(fake->manualClock.runningTimers(), timersAtRest) << "no wake-up while nothing changes";

    // System -> Information -> Reset Device -> Continue.
    ASSERT_NO_FATAL_FAILURE(openPage(*panel().systemTab, ConfigPages::information));
    EXPECT_EQ(panel().infoPage->content->serialValue.getText(), "MXS-DISPLAY");
    EXPECT_EQ(panel().infoPage->content->firmwareValue.getText(), "1.6.0");
    // Cancel first: hidden, nothing sent.
    auto& warning = *main->resetTreeDevicePop;
    settle();
    clickCentre(*panel().infoPage->resetButton);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return warning.isVisible(); }, testing_support::boundedWaitMs(5000)));
    // 469 x 206 centred on the half-black veil; the buttons 3 px either side of the middle.
    auto& face = *warning.content;
    // The integer divisions repeat the layout's rounding, so an odd spare pixel falls on the same
    // side.
    EXPECT_EQ(face.getBounds(),
              juce::Rectangle<int>((warning.getWidth() - 469) / 2, (warning.getHeight() - 206) / 2, 469, 206));
    // With 469 / 2 = 234 as the middle, Continue spans x 73 to 231 and Cancel 237 to 395, a gap of
    // 6.
    EXPECT_EQ(face.continueButton.getBounds(), juce::Rectangle<int>(234 - 3 - 158, 139, 158, 37));
    EXPECT_EQ(face.cancelButton.getBounds(), juce::Rectangle<int>(234 + 3, 139, 158, 37));
    const auto veiled = grabUntil("display-program-reset-warning.png", [](const juce::Image&) { return true; });
    const auto corner = pixel(veiled, warning, { 4, 4 });
    EXPECT_LT(corner.getBrightness(), 0.12f) << drawing::hex(corner) << " the page under a half-black veil";
    EXPECT_FALSE(engine->interactionEnabled.get());
    // The key goes straight to the component, so the result does not depend on which one has
    // keyboard focus.
    warning.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    testing_support::pumpFlushing(backend, 2, 30);
    EXPECT_TRUE(warning.isVisible()) << "Escape leaves it open";
    clickCentre(warning.content->cancelButton);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return !warning.isVisible(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(writtenSinceSettled(), 0u) << "Cancel sends nothing";
    clickCentre(*panel().infoPage->resetButton);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return warning.isVisible(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_FALSE(panel().infoPage->isAccessible()) << "withdrawn while the warning shows";
    grabUntil("display-program-reset-warning.png", [](const juce::Image&) { return true; });
    clickCentre(warning.content->continueButton);
    // The flag starts false in the fake's tree, so true here can only follow from Continue.
    ASSERT_TRUE(consoleHas(
        [&] { return bool(console->tree().getChildWithName(SYSTEM).getProperty(updateResetDeviceRequested)); }));
    EXPECT_FALSE(warning.isVisible());
    auto& lockout = *main->resetDeviceLockout;
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return lockout.isVisible(); }, testing_support::boundedWaitMs(10000)));
    auto& comp = lockout.getContent();
    EXPECT_EQ(comp.title.getText(), "Resetting Device");
    EXPECT_TRUE(comp.progressBar.isVisible()) << "the endless bar";
    // Samples one point near the bar's left end at half height and waits until it is no longer
    // black, since the bar may not be painted in the first picture.
    shot = grabUntil("display-program-resetting.png", [&](const juce::Image& s) {
        return !drawing::near(pixel(s, comp.progressBar, { 4, comp.progressBar.getHeight() / 2 }), 0xFF000000, 8);
    });
    EXPECT_FALSE(drawing::near(pixel(shot, comp.progressBar, { 4, comp.progressBar.getHeight() / 2 }), 0xFF000000, 8))
        << "the bar is drawn";

    // The console restarts and comes back with its serial.
    backend.unplug(unit);
    testing_support::pumpFlushing(backend, 6, 100);
    // Losing the console is part of a reset, so the lockout has to stay in its waiting state while
    // nothing is plugged in.
    EXPECT_EQ(comp.title.getText(), "Resetting Device");
    // Only plugged, with no tile clicked: the lockout must notice the return by itself. The new
    // tree has the reset flag back at false.
    plugConsole(consoleTree(), 48);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return comp.title.getText() == "Reset Complete"; }, testing_support::boundedWaitMs(20000)))
        << comp.title.getText();
    grabUntil("display-program-reset-complete.png", [](const juce::Image&) { return true; });
    clickCentre(*comp.doneButton);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return !lockout.isVisible(); }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(engine->interactionEnabled.get());
    EXPECT_TRUE(panel().infoPage->isAccessible()) << "the pages reported again";
}

// The compact console: two headphone rows, the same other pages; bad values
// from it are shown empty, clamped or unselected and nothing goes back.
TEST_F(ConsoleDisplayInProgram, TheCompactConsoleWithBadValuesBreaksNothing)
{
    auto tree = consoleTree();
    // Eight characters a round, 8000 in all: control characters, line breaks, tabs and the
    // right-to-left override U+202E, which can reverse the text drawn after it.
    juce::String hostile;
    for (int k = 0; k < 1000; ++k)
        hostile << "SN\x01\n" << juce::String::charToString(juce::juce_wchar(0x202E)) << "12\t";
    tree.getChildWithName(SYSTEM).setProperty(systemSerialNumber, hostile, nullptr);
    tree.getChildWithName(GUI)
        .setProperty(screenDimAfterSeconds, -1, nullptr)
        .setProperty(screenBrightness, 300, nullptr);
    // No HEADPHONE nodes at all.
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild(i).hasType(HEADPHONE))
            tree.removeChild(i, nullptr);
    // Set up before the console is plugged, so that assertions raised while syncing and building
    // the pages count too.
    drawing::AssertionWatch watch;
    ASSERT_NO_FATAL_FAILURE(openSettings(79, tree));

    ASSERT_NO_FATAL_FAILURE(openPage(*panel().outputTab, ConfigPages::headphones));
    auto* headphones = panel().headphonesPage.get();
    ASSERT_NE(headphones, nullptr);
    // Two rows although the tree has no HEADPHONE node left: the number of rows does not come from
    // the nodes.
    EXPECT_EQ(headphones->cocoonButtons.size(), 2u);
    EXPECT_EQ(headphones->outputCount, 2);
    clickCentre(*headphones->pickerButtons[1]);
    EXPECT_TRUE(headphones->colourPopup->isVisible());
    grabUntil("display-program-compact-headphones.png", [](const juce::Image&) { return true; });

    ASSERT_NO_FATAL_FAILURE(openPage(*panel().displayTab, ConfigPages::brightness));
    auto& brightness = *panel().brightnessPage;
    EXPECT_DOUBLE_EQ(brightness.displayBrightness->slider.getValue(), 255.0) << "300 clamped";
    // A dim time of -1 matches none of the choices, so no button may look selected.
    for (const auto& b : brightness.dimAfter->buttons)
        EXPECT_FALSE(b->selected);
    grabUntil("display-program-compact-brightness.png", [](const juce::Image&) { return true; });

    ASSERT_NO_FATAL_FAILURE(openPage(*panel().systemTab, ConfigPages::information));
    const auto shownSerial = panel().infoPage->content->serialValue.getText();
    // Equal length with the bad characters gone means they were replaced one for one, not dropped.
    EXPECT_EQ(shownSerial.length(), hostile.length());
    EXPECT_FALSE(shownSerial.containsChar(juce::juce_wchar(0x202E)));
    EXPECT_FALSE(shownSerial.containsChar('\n'));
    grabUntil("display-program-compact-information.png", [](const juce::Image&) { return true; });

    // The notices, twice: shown both times, on the console's section.
    auto& notices = *main->licencesTreeDevicePop;
    for (int round = 0; round < 2; ++round)
    {
        clickCentre(*panel().infoPage->licenceButton);
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return notices.isVisible(); }, testing_support::boundedWaitMs(5000)))
            << round;
        EXPECT_TRUE(notices.content->titles[0].isVisible());
        EXPECT_FALSE(notices.content->titles[1].isVisible());
        EXPECT_FALSE(engine->interactionEnabled.get());
        EXPECT_FALSE(panel().infoPage->isAccessible());
        notices.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        testing_support::pumpFlushing(backend, 2, 30);
        EXPECT_TRUE(notices.isVisible()) << "Escape leaves it open";
        clickCentre(notices.content->doneButton);
        ASSERT_TRUE(pumpFlushingUntil(
            backend, [&] { return !notices.isVisible(); }, testing_support::boundedWaitMs(5000)));
    }
    EXPECT_EQ(notices.noticesReads(), 1) << "the texts read once";
    EXPECT_TRUE(engine->interactionEnabled.get());
    // Counted from the settle() in openSettings, so it covers all the pages, the colour strip and
    // the notices.
    EXPECT_EQ(writtenSinceSettled(), 0u) << "nothing written back";
    EXPECT_FALSE(watch.assertionRaised());

    // The window closes (the test's end) with the reset warning open.
    clickCentre(*panel().infoPage->resetButton);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return main->resetTreeDevicePop->isVisible(); }, testing_support::boundedWaitMs(5000)));
}

// The headphone page goes (its console leaves) while its warning shows: the
// warning is hidden first and the controls are reported again.
TEST_F(ConsoleDisplayInProgram, AHeadphonePageDeletedWithItsWarningOpenGivesTheControlsBack)
{
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(openPage(*panel().outputTab, ConfigPages::headphones));
    clickCentre(*panel().headphonesPage->cocoonButtons[2]);
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return panel().headphonesPage->warningDialog->isVisible(); },
        testing_support::boundedWaitMs(5000)));
    ASSERT_FALSE(engine->interactionEnabled.get());
    backend.unplug(unit);
    // The null test must come first: panel() dereferences configPanel, which may already be gone
    // with the console.
    ASSERT_TRUE(pumpFlushingUntil(
        backend, [&] { return page().configPanel == nullptr || panel().headphonesPage == nullptr; },
        testing_support::boundedWaitMs(10000)));
    // The warning switched interaction off and was never answered, so the page's removal has to
    // switch it on again; otherwise the window would stay locked.
    EXPECT_TRUE(engine->interactionEnabled.get());

    // Another console of the other model, the window closed with its strip open.
    ASSERT_NO_FATAL_FAILURE(openSettings(79));
    ASSERT_NO_FATAL_FAILURE(openPage(*panel().outputTab, ConfigPages::headphones));
    clickCentre(*panel().headphonesPage->pickerButtons[0]);
    EXPECT_TRUE(panel().headphonesPage->colourPopup->isVisible());
}
