// The video console's window on the display: its frame and title bar as the
// X server has them (xwininfo, xdotool, grabs), closing by button and keys,
// placement inside the work area that panels leave, the name label on a
// session record, the main menu's About pop-over and the title bar's
// tooltips.
#include "platform/desktop/X11QueuedEvents.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeelWithTitlebar.h"
#include "ui/lumara/kit/LumaraMainMenu.h"
#include "ui/lumara/kit/LumaraWindow.h"

#include "tests/session/SessionTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/TestProcess.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using drawing::near;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using UID = BaseSessionInfo::UID;

// The window comes out at 1325 x 762 around it: one pixel of frame on each side and 42 more in
// height. The flat colour is what the screenshot probe at (600, 400) looks for.
struct Content final : juce::Component
{
    Content() { setSize(1323, 720); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff202020)); }
};

// The members are public because the closing functions in one of the tests reach them through a
// LumaraWindowTest reference, which protected access from the derived test class would not allow.
class LumaraWindowTest : public session_test::SessionFixture
{
public:
    void SetUp() override
    {
        start();
        window = std::make_unique<LumaraWindow>(*session, 1323, 720);
        // The content stays a member of the fixture and is only lent to the window. True makes the
        // window size itself around it.
        window->setContentNonOwned(&content, true);
        anchor.setBounds(200, 150, 800, 500);
        ASSERT_TRUE(anchor.showOnDisplay());
        // The window manager places a new window where it likes; JUCE hears
        // of it late on a loaded machine, and would move the anchor back
        // there after a test moved it. Its report can wait in Xlib's queue,
        // which the program hands to JUCE's loop.
        takeEveryQueuedX11Event();
        // Kept outside the wait so that the failure message can name the last place the X server
        // reported.
        std::optional<juce::Point<int>> onServer;
        ASSERT_TRUE(pumpUntil([&] {
            onServer = testing_support::originOnServer(*anchor.getPeer());
            return onServer == anchor.getScreenPosition();
        })) << "the anchor where the X server has it: " << (onServer ? onServer->toString() : "none").toStdString()
            << ", JUCE has " << anchor.getScreenPosition().toString().toStdString();
        ASSERT_TRUE(testing_support::pumpPosted());
    }
    void TearDown() override
    {
        // Counts down because closing a box can change the list. Leaving the modal state takes
        // effect through the message loop, hence the pumping before the window goes.
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*>(juce::Desktop::getInstance().getComponent(i)))
                box->exitModalState(0);
        pumpFor(50);
        // Empty after the test that destroys the window itself.
        if (window == nullptr)
            return;
        // The window is unbound, gives back the borrowed content and is destroyed in that order,
        // while the fixture's session still exists.
        window->device.set(UID());
        window->clearContentComponent();
        window.reset();
    }

    // Fills one slot of the session's device list. The window looks a record up by its uid, so a
    // test sets window->device to the same uid to bind it. The returned reference lets the test
    // change the record afterwards.
    SessionInfo& record(std::size_t slot, UID uid, const juce::String& name)
    {
        auto& r = session->devices()[slot].info;
        r.uid = uid;
        r.name.set(name);
        return r;
    }

    // The anchor moved, once the window manager has moved it on the X server
    // and JUCE has heard so: a report of the old place, handed to JUCE's
    // loop meanwhile, would put the anchor back there in JUCE's eyes.
    [[nodiscard]] bool moveAnchorTo(juce::Point<int> to)
    {
        const auto from = testing_support::originOnServer(*anchor.getPeer());
        anchor.setTopLeftPosition(to);
        return pumpUntil([&] {
            const auto onServer = testing_support::originOnServer(*anchor.getPeer());
            return onServer && onServer != from && *onServer == anchor.getScreenPosition();
        });
    }

    // Opens the window over the anchor and waits until it has a peer, which windowId, grab and key
    // all dereference. The 200 ms after that let the window manager finish with it.
    void showWindow()
    {
        window->ShowCentredOn(anchor);
        ASSERT_TRUE(pumpUntil([&] { return window->isShowing() && window->getPeer() != nullptr; },
                              testing_support::boundedWaitMs(10000)));
        pumpFor(200);
    }

    std::string windowId() const
    {
        // Decimal, as both xdotool and xwininfo accept it.
        return std::to_string(reinterpret_cast<std::uintptr_t>(window->getPeer()->getNativeHandle()));
    }

    juce::Image grab()
    {
        // Painted before and after the wait, so that whatever was invalidated meanwhile is in the
        // grab as well.
        testing_support::paintPendingNow();
        pumpFor(100);
        testing_support::paintPendingNow();
        return window_testing::grabWindow(*window->getPeer(), juce::File::createTempFile("lumara-window.png"));
    }

    // The panel with the name label and the main menu sits in the title bar as the window's
    // maximise button, so that is where it is found.
    LumaraLookAndFeelWithTitlebar::CustomPanel& panel()
    {
        return *dynamic_cast<LumaraLookAndFeelWithTitlebar::CustomPanel*>(window->getMaximiseButton());
    }

    // Enters at the peer and tests JUCE's key handling alone; realKey takes the whole way through
    // the X server.
    void key(const juce::KeyPress& k) { window->getPeer()->handleKeyPress(k); }
    void realKey(const std::string& keys)
    {
        // xdotool sends a key to whichever window has the focus, so this window is activated
        // first.
        testing_support::runToEnd({ "/usr/bin/xdotool", "windowactivate", "--sync", windowId() },
                                  testing_support::boundedWaitMs(10000));
        pumpFor(100);
        testing_support::runToEnd({ "/usr/bin/xdotool", "key", keys }, testing_support::boundedWaitMs(10000));
    }

    Content content;
    window_testing::HostWindow anchor { 0xff101820, 800, 500 };
    std::unique_ptr<LumaraWindow> window;
    const UID stage { BaseSessionInfo::Lumara, 3 };
};

TEST_F(LumaraWindowTest, OnTheDisplayItIsFramelessWithItsOwnTitleBar)
{
    record(0, stage, "Stage");
    window->device.set(stage);
    showWindow();
    const auto info = testing_support::outputOf({ "/usr/bin/xwininfo", "-id", windowId() }).value_or("");
    // 1323 + 2 and 720 + 42, read from the X server and not from JUCE. A frame added by the window
    // manager would not be part of these numbers, but the missing native title bar is checked
    // below.
    EXPECT_NE(info.find("Width: 1325"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 762"), std::string::npos) << info;
    EXPECT_EQ(testing_support::outputOf({ "/usr/bin/xdotool", "getwindowname", windowId() }).value_or(""), "LUMARA\n");
    EXPECT_FALSE(window->isUsingNativeTitleBar());
    EXPECT_EQ(panel().getNameLabel().getText(), "Stage");

    const auto shot = grab();
    ASSERT_TRUE(shot.isValid());
    window_testing::keepShot(shot, "lumara-window.png");
    window_testing::keepShot(shot.getClippedImage({ 0, 0, 1325, 42 }), "lumara-title-bar.png");
    // Coordinates are those of the window. Across the title bar they add up as 1 for the frame,
    // 303 for the left part, 1020 for the panel and 1 for the frame again, 1325 in all. The left
    // divider is thus at 304 and the right one at 304 + 1020 - 71 = 1253.
    const struct
    {
        const char* what;
        int x, y;
        juce::uint32 colour;
        int tolerance;
    } probes[] = {
        { "title bar", 80, 30, 0xff2c2c2c, 0 },       { "title bar, right of the logo", 300, 8, 0xff2c2c2c, 0 },
        { "close circle", 24, 21, 0xffeb6a5e, 2 },    { "its cross", 29, 21, 0xff8a1a10, 24 },
        { "minimise circle", 59, 15, 0xfff3bd4f, 2 }, { "its bar", 59, 21, 0xff8d581c, 8 },
        { "left divider", 304, 21, 0xffffffff, 0 },   { "right divider", 1 + 303 + 1020 - 71, 21, 0xff383838, 0 },
        { "content", 600, 400, 0xff202020, 0 },
    };
    for (const auto& p : probes)
        EXPECT_TRUE(near(shot.getPixelAt(p.x, p.y), p.colour, p.tolerance))
            << p.what << ": " << drawing::hex(shot.getPixelAt(p.x, p.y));
    // Letters and chevron have smoothed edges, so bright pixels are counted within their area
    // instead of probing single points. The chevron is sought from x = 1299, which is 44 into the
    // menu starting at 304 + 951.
    int logoWhite = 0, chevronWhite = 0;
    for (int y = 4; y < 38; ++y)
        for (int x = 99; x < 298; ++x)
            logoWhite += shot.getPixelAt(x, y).getBrightness() > 0.9f;
    for (int y = 21; y < 28; ++y)
        for (int x = 1 + 303 + 951 + 44; x < 1 + 303 + 951 + 55; ++x)
            chevronWhite += shot.getPixelAt(x, y).getBrightness() > 0.7f;
    EXPECT_GT(logoWhite, 100) << "the wordmark";
    EXPECT_GT(chevronWhite, 5) << "the chevron";
}

TEST_F(LumaraWindowTest, CloseButtonCtrlWAndAltF4CloseAndUnbind)
{
    record(0, stage, "Stage");
    // Four ways to the same result: the mouse, two shortcuts handed to the peer, and one real key
    // press through X.
    const struct
    {
        const char* how;
        std::function<void(LumaraWindowTest&)> close;
    } ways[] = {
        { "close button",
          [](LumaraWindowTest& t) {
              auto* button = t.window->getCloseButton();
              // The button's centre is converted to window coordinates, since the click enters at
              // the window's peer.
              window_testing::clickThroughPeer(*t.window->getPeer(),
                                               t.window->getLocalPoint(button, button->getLocalBounds().getCentre()));
          } },
        { "Ctrl+W by the peer",
          [](LumaraWindowTest& t) { t.key(juce::KeyPress('w', juce::ModifierKeys::commandModifier, 'w')); } },
        { "Alt+F4 by the peer",
          [](LumaraWindowTest& t) {
              t.key(juce::KeyPress(juce::KeyPress::F4Key, juce::ModifierKeys::altModifier, 0));
          } },
        { "Ctrl+W through X", [](LumaraWindowTest& t) { t.realKey("ctrl+w"); } },
    };
    for (const auto& way : ways)
    {
        // Closing unbinds the device, so each round has to bind it again. The record itself stays
        // in the session.
        window->device.set(stage);
        showWindow();
        way.close(*this);
        // Closing may take effect through the message loop, so the test waits for it.
        EXPECT_TRUE(pumpUntil([&] { return !window->isOnDesktop(); }, testing_support::boundedWaitMs(5000))) << way.how;
        EXPECT_TRUE(window->device.get().isNone()) << way.how;
        // Unbinding by closing leaves the label alone. A uid that has no record does clear it, as
        // the test of the name label shows.
        EXPECT_EQ(panel().getNameLabel().getText(), "Stage") << way.how << ": keeps the last name";
        EXPECT_EQ(window->getContentComponent(), &content);
    }
}

TEST_F(LumaraWindowTest, ShownCentredOnItsAnchorOnceAndKeptInsideTheMonitor)
{
    showWindow();
    // Centred on the anchor, as far as the monitor lets it.
    const auto centre = anchor.getScreenBounds().getCentre();
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    // Centred first, then pushed inside. With the anchor at (200, 150) its centre is (600, 400),
    // so x would be 600 - 662 = -62 and becomes 0 on a monitor that starts at 0, while y = 400 -
    // 381 = 19 can stay.
    const juce::Point<int> expected(std::min(std::max(centre.x - 1325 / 2, area.getX()), area.getRight() - 1325),
                                    std::min(std::max(centre.y - 762 / 2, area.getY()), area.getBottom() - 762));
    EXPECT_EQ(window->getPosition(), expected) << area.toString();
    window->setTopLeftPosition(5, 7);
    pumpFor(100);
    // Asking again while the window is up must not pull it away from where the user has put it.
    window->ShowCentredOn(anchor);
    EXPECT_EQ(window->getPosition(), juce::Point<int>(5, 7)) << "a visible window stays";

    window->closeButtonPressed();
    const auto monitor = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    // Only 100 pixels of the anchor remain on the monitor in each direction. Its centre is 300
    // beyond the right edge and 150 below the bottom, so the window has to be pushed back along
    // both axes.
    anchor.setTopLeftPosition(monitor.getRight() - 100, monitor.getBottom() - 100);
    showWindow();
    EXPECT_EQ(window->getWidth(), 1325) << "not shrunk";
    EXPECT_EQ(window->getHeight(), 762);
    EXPECT_EQ(window->getRight(), monitor.getRight()) << "shifted inside";
    EXPECT_EQ(window->getBottom(), monitor.getBottom());

    // An anchor on no display: the main one.
    window->closeButtonPressed();
    // Clamping a centre so far up and to the left ends in the top left corner of the main display.
    anchor.setTopLeftPosition(-5000, -5000);
    showWindow();
    EXPECT_EQ(window->getPosition(), monitor.getPosition());
}

// A panel's strut at the top and another at the bottom of the screen, as a
// desktop's panels set them: the window manager's work area shrinks, and
// the window opens inside it, not under a panel.
TEST_F(LumaraWindowTest, ShownInsideTheWorkAreaThePanelsLeaveFree)
{
    // xprop prints four numbers per desktop after the equals sign; the first four are taken. If
    // the property is missing the rectangle is empty and matches no screen.
    const auto workArea = [] {
        const auto text = testing_support::outputOf({ "/usr/bin/xprop", "-root", "_NET_WORKAREA" }).value_or("");
        juce::StringArray v;
        v.addTokens(juce::String(text).fromFirstOccurrenceOf("=", false, false), ",", "");
        return v.size() >= 4 ? juce::Rectangle<int>(v[0].getIntValue(), v[1].getIntValue(), v[2].getIntValue(),
                                                    v[3].getIntValue())
                             : juce::Rectangle<int>();
    };
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    // The test needs a screen without panels to start with, because the expected area is worked
    // out from the full one.
    ASSERT_EQ(workArea(), screen) << "no panel yet";
    {
        // One window claims both strips. Its life ends with the block, and its claim on the screen
        // ends with it.
        window_testing::HostWindow panels { 0xff303030, 200, 20 };
        ASSERT_TRUE(panels.showOnDisplay());
        const auto id = std::to_string(reinterpret_cast<std::uintptr_t>(panels.getPeer()->getNativeHandle()));
        // In order: left, right, top and bottom widths, then a start and an end for each side.
        // Here 60 at the top and 40 at the bottom, each from 0 to the last column of the screen.
        const auto strut = "0, 0, 60, 40, 0, 0, 0, 0, 0, " + std::to_string(screen.getWidth() - 1) + ", 0, "
                           + std::to_string(screen.getWidth() - 1);
        ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/xprop", "-id", id, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set",
                                              "_NET_WM_STRUT_PARTIAL", strut }),
                  0);
        const juce::Rectangle<int> free(screen.getX(), 60, screen.getWidth(), screen.getHeight() - 100);
        // The window manager works the new area out in its own time. Opening the window before
        // that would test against the old one.
        ASSERT_TRUE(pumpUntil([&] { return workArea() == free; }, testing_support::boundedWaitMs(10000)))
            << workArea().toString();

        // The anchor's centre is at y = 250, so a centred window would start at 250 - 381 = -131.
        // It has to come down to 60, not merely to 0.
        ASSERT_TRUE(moveAnchorTo({ 300, 0 })) << "the anchor at the top";
        showWindow();
        EXPECT_EQ(window->getY(), 60) << "below the top panel";
        window->closeButtonPressed();
        // Now the centre is 250 above the bottom and the window would end 131 below the screen. It
        // is lifted until it ends at the panel's edge.
        ASSERT_TRUE(moveAnchorTo({ 300, screen.getBottom() - anchor.getHeight() })) << "the anchor at the bottom";
        showWindow();
        EXPECT_EQ(window->getBottom(), screen.getBottom() - 40) << "above the bottom panel";
        EXPECT_EQ(window->getHeight(), 762) << "not shrunk";
        window->closeButtonPressed();
    }
    // Waits for the full area to return, so that a following test does not open its window in the
    // reduced one.
    EXPECT_TRUE(pumpUntil([&] { return workArea() == screen; }, testing_support::boundedWaitMs(10000)))
        << "the panels gone: " << workArea().toString();
}

TEST_F(LumaraWindowTest, ADragOnTheTitleBarMovesItAndADoubleClickDoesNothing)
{
    showWindow();
    window->setTopLeftPosition(40, 40);
    ASSERT_TRUE(pumpUntil([&] { return window->getScreenPosition() == juce::Point<int>(40, 40); },
                          testing_support::boundedWaitMs(5000)));
    pumpFor(200);
    const std::string xdotool = "/usr/bin/xdotool";
    const auto at = [](int v) { return std::to_string(v); };
    // In screen coordinates: 700 to the right of and 20 below the window's corner, which is on the
    // title bar and clear of its buttons.
    const juce::Point<int> grip(40 + 700, 40 + 20);
    testing_support::runToEnd({ xdotool, "mousemove", "--sync", at(grip.x), at(grip.y) });
    // Two clicks 80 ms apart count as a double-click, which on an ordinary title bar would often
    // maximise the window.
    testing_support::runToEnd({ xdotool, "click", "--repeat", "2", "--delay", "80", "1" });
    pumpFor(300);
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(40, 40, 1325, 762)) << "double-click: nothing";
    testing_support::runToEnd({ xdotool, "mousedown", "1" });
    pumpFor(100);
    // Moves in small steps with pumping in between, so that the window sees a drag and not a
    // single jump. Five steps of (12, 6) add up to (60, 30), which takes it from (40, 40) to (100,
    // 70).
    for (int step = 1; step <= 5; ++step)
    {
        testing_support::runToEnd({ xdotool, "mousemove", "--sync", at(grip.x + 12 * step), at(grip.y + 6 * step) });
        pumpFor(50);
    }
    testing_support::runToEnd({ xdotool, "mouseup", "1" });
    EXPECT_TRUE(pumpUntil([&] { return window->getScreenPosition() == juce::Point<int>(100, 70); },
                          testing_support::boundedWaitMs(5000)))
        << window->getScreenPosition().toString();
}

TEST_F(LumaraWindowTest, TheNameFollowsTheRecordOnOneLineAndAMissingRecordIsEmpty)
{
    auto& r = record(0, stage, "Stage");
    window->device.set(stage);
    auto& label = panel().getNameLabel();
    EXPECT_EQ(label.getText(), "Stage");
    r.name.set("Stage 2");
    EXPECT_EQ(label.getText(), "Stage 2");
    // Tab, line break, escape and the right-to-left override, followed by more text than fits.
    // Names come from a device record, so the label has to cope with all of it.
    const juce::String hostile = juce::String("A\tB\nC\x1b") + juce::String::charToString(0x202e)
                                 + juce::String::repeatedString("x", 300);
    r.name.set(hostile);
    // Only the label's text is altered; the record keeps the name as it came.
    EXPECT_EQ(r.name.get(), hostile) << "the record unchanged";
    for (const auto c : label.getText())
        EXPECT_TRUE(c >= 0x20 && c != 0x202e) << int(c);
    // A scale of 1 forbids JUCE to squeeze the text horizontally, so a long name is shortened.
    EXPECT_EQ(label.getMinimumHorizontalScale(), 1.0f) << "cut, not squeezed";
    // No record has this uid.
    window->device.set(UID(BaseSessionInfo::Lumara, 99));
    EXPECT_EQ(label.getText(), "");
}

TEST_F(LumaraWindowTest, AboutShowsTheConsolesSerialFirmwareAndOurVersionFreshAtEachOpening)
{
    auto& r = record(0, stage, "Stage");
    // The serial number is a plain field without a signal, unlike the firmware version. The
    // pop-over can pick up a new one only by building its text again when it opens.
    r.serialNumber = "LMR-B";
    r.lumaraSoftwareVersion.set("1.2.07.1190");
    window->device.set(stage);
    showWindow();
    auto& menu = panel().getMainMenu();
    EXPECT_EQ(menu.getBounds(), juce::Rectangle<int>(1020 - 69, 0, 69, 40));
    // Looks the box up afresh at every call, since it deletes itself when dismissed and a kept
    // pointer would dangle.
    const auto box = [] {
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* b = dynamic_cast<juce::CallOutBox*>(juce::Desktop::getInstance().getComponent(i)))
                return b;
        return static_cast<juce::CallOutBox*>(nullptr);
    };
    // JUCE returns 0 for a menu that was closed without a choice.
    menu.OnMenuResult(0);
    pumpFor(100);
    EXPECT_EQ(box(), nullptr) << "a dismissed menu shows nothing";

    // The second serial must appear in the second box, which rules out a text kept from the first
    // opening.
    for (const char* serial : { "LMR-B", "LMR-C" })
    {
        r.serialNumber = serial;
        // Without a window manager the process can be unfocused for a moment
        // while the box's window maps, and JUCE then dismisses a call-out:
        // one so dismissed is opened again.
        juce::CallOutBox* shown = nullptr;
        for (int attempt = 0; attempt < 3 && shown == nullptr; ++attempt)
        {
            menu.OnMenuResult(1);
            ASSERT_TRUE(pumpUntil([&] { return box() != nullptr && box()->isShowing(); },
                                  testing_support::boundedWaitMs(5000)));
            pumpFor(200);
            testing_support::paintPendingNow();
            // Null if the box was dismissed during the pause, which starts another attempt.
            shown = box();
        }
        ASSERT_NE(shown, nullptr) << "the about box stayed open";
        auto& about = menu.getAboutPopOver();
        EXPECT_EQ(about.getLocalBounds(), juce::Rectangle<int>(402, 345));
        EXPECT_EQ(about.getCloseButton().getBounds(), juce::Rectangle<int>(99, 291, 203, 34));
        EXPECT_EQ(about.getText().getText(), juce::String("ABOUT\nSERIAL\n") + serial
                                                 + "\nDEVICE FIRMWARE\n1.2.07.1190\nSOFTWARE VERSION\n2.0.105");
        EXPECT_EQ(about.getText().getAttribute(1).colour, juce::Colour(0xff6c6c6c));
        // Two pixels allow for rounding when the widths involved are odd.
        EXPECT_LE(std::abs(box()->getScreenBounds().getCentreX() - window->getScreenBounds().getCentreX()), 2);
        // Vertically too: placed for no arrow, not for JUCE's default one.
        EXPECT_LE(std::abs(box()->getScreenBounds().getCentreY() - window->getScreenBounds().getCentreY()), 2);
        const auto shot = window_testing::grabWindow(*box()->getPeer(), juce::File::createTempFile("about.png"));
        testing_support::keepScreenshot(shot, juce::String("about-") + serial + ".png");
        // The box has a window of its own, so the click goes through the box's peer and not the
        // main window's.
        window_testing::clickThroughPeer(
            *box()->getPeer(),
            box()->getLocalPoint(&about.getCloseButton(), about.getCloseButton().getLocalBounds().getCentre()));
        EXPECT_TRUE(pumpUntil([&] { return box() == nullptr; }, testing_support::boundedWaitMs(5000))) << "CLOSE";
    }

    // With no device the headings stay and the two device lines are empty. The software version is
    // the program's own and is still shown.
    window->device.set(UID());
    menu.OnMenuResult(1);
    ASSERT_TRUE(pumpUntil([&] { return box() != nullptr; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(menu.getAboutPopOver().getText().getText(),
              "ABOUT\nSERIAL\n\nDEVICE FIRMWARE\n\nSOFTWARE VERSION\n2.0.105");
}

// The box goes with its window, having drawn the pop-over until then; run
// under the sanitizers, nothing of it is left pointing into the window.
TEST_F(LumaraWindowTest, DestroyedWithItsAboutBoxOpen)
{
    record(0, stage, "Stage");
    window->device.set(stage);
    showWindow();
    const auto box = [] {
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* b = dynamic_cast<juce::CallOutBox*>(juce::Desktop::getInstance().getComponent(i)))
                return b;
        return static_cast<juce::CallOutBox*>(nullptr);
    };
    // The pop-over belongs to the window's menu and is only displayed by the box. The reference is
    // dead once the window has been destroyed and is not used after that.
    auto& about = panel().getMainMenu().getAboutPopOver();
    panel().getMainMenu().OnMenuResult(1);
    ASSERT_TRUE(pumpUntil([&] { return box() != nullptr && box()->isShowing() && about.isShowing(); },
                          testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(box()->isParentOf(&about));
    testing_support::paintPendingNow();

    window->device.set(UID());
    window->clearContentComponent();
    window.reset();
    EXPECT_TRUE(pumpUntil([&] { return box() == nullptr; }, testing_support::boundedWaitMs(5000)))
        << "the box outlived its window";
    // A modal component left behind would go on blocking input to every other window.
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    // Paints and pumps once more, so that anything still referring to the destroyed pop-over would
    // be used here, inside the test.
    testing_support::paintPendingNow();
    pumpFor(100);
}

TEST_F(LumaraWindowTest, ALongSerialWrapsInsideThePopOver)
{
    auto& r = record(0, stage, "Stage");
    r.serialNumber = juce::String::repeatedString("SERIAL ", 29);
    window->device.set(stage);
    auto& about = panel().getMainMenu().getAboutPopOver();
    // Called directly because the box is not opened here; opening it would rebuild the text as
    // well.
    about.rebuildText();
    juce::TextLayout layout;
    layout.createLayout(about.getText(), 402.0f);
    // The text has seven lines if the serial takes only one, so more than seven means that it was
    // wrapped.
    EXPECT_GT(layout.getNumLines(), 7);
    for (int i = 0; i < layout.getNumLines(); ++i)
        EXPECT_LE(layout.getLine(i).getLineBoundsX().getEnd(), 402.0f);
}

TEST_F(LumaraWindowTest, RoundButtonsDimWhilePressedAndTooltipsStayInTheirArea)
{
    for (auto* button : { window->getCloseButton(), window->getMinimiseButton() })
    {
        // Draws the button in one state and returns the pixel at (3, 8). The state is set back to
        // normal so that the next call does not depend on this one.
        const auto paintAs = [button](bool down) {
            button->setState(down ? juce::Button::buttonDown : juce::Button::buttonOver);
            const auto image = button->createComponentSnapshot(button->getLocalBounds(), false);
            button->setState(juce::Button::buttonNormal);
            return image.getPixelAt(3, 8);
        };
        EXPECT_EQ(paintAs(false).getAlpha(), 0xff);
        // 70 % of 255 is 178.5, which is about 0xb3.
        EXPECT_NEAR(paintAs(true).getAlpha(), 0xb3, 3) << "70 %";
        EXPECT_EQ(paintAs(false), [&] {
            button->setState(juce::Button::buttonNormal);
            return button->createComponentSnapshot(button->getLocalBounds(), false).getPixelAt(3, 8);
        }()) << "hover changes nothing";
    }

    auto& look = dynamic_cast<LumaraLookAndFeelWithTitlebar&>(window->getLookAndFeel());
    const juce::Rectangle<int> area(0, 0, 1000, 600);
    // Measured with the tooltip's font, so the expected positions hold whatever width the font
    // gives the word.
    const int tw = static_cast<int>(std::ceil(GetLumaraFontOfHeight(14).getStringWidthFloat("CLOSE")));
    // The tip is 20 high and tw + 10 wide. Near the top left it goes 24 right of and 6 below the
    // mouse: (124, 106). Near the bottom right it goes to the other side, 12 left and 6 above: 900
    // - (tw + 22) and 500 - 26 = 474. From (-50, -50) it would start outside and is moved to (0,
    // 0).
    const struct
    {
        juce::Point<int> mouse;
        juce::Rectangle<int> area;
        juce::Point<int> expected;
    } cases[] = {
        { { 100, 100 }, area, { 124, 106 } },
        { { 900, 500 }, area, { 900 - (tw + 22), 474 } },
        { { 1000, 600 }, { 0, 0, 1000, 600 }, { 1000 - (tw + 22), 574 } },
        { { -50, -50 }, area, { 0, 0 } },
        { { 10, 10 }, { 0, 0, 1000, 15 }, { 34, 0 } },
    };
    for (const auto& c : cases)
    {
        const auto b = look.getTooltipBounds("CLOSE", c.mouse, c.area);
        EXPECT_EQ(b.getPosition(), c.expected) << c.mouse.toString();
        EXPECT_EQ(b.getWidth(), tw + 10);
        // An area lower than 21, like the last one with 15, cannot hold the tip. There only its
        // position is checked.
        EXPECT_TRUE(c.area.getHeight() < 21 || c.area.contains(b)) << c.mouse.toString();
    }
    juce::Image tip(juce::Image::ARGB, 60, 20, true);
    {
        juce::Graphics g(tip);
        look.drawTooltip(g, "CLOSE", 60, 20);
    }
    EXPECT_EQ(tip.getPixelAt(1, 1).getARGB(), 0xff313131u);
}

} // namespace
