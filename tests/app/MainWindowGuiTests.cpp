// The main window as a user meets it on the virtual display under its window
// manager: title-bar buttons pressed through the window's peer, hovered with
// the real pointer and photographed, and the window manager asked to resize,
// maximise or full-screen the window.
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace juce {
// Sizes in a failure message as "1200, 720".
void PrintTo(const Point<int>& p, std::ostream* out)
{
    *out << p.toString();
}
} // namespace juce

namespace {

using testing_support::pumpUntil;

// Asks the window manager to add one or two states (_NET_WM_STATE_...) to
// the window, as a taskbar or pager does; defined at the end of the file,
// where Xlib's macros reach no other header.
bool askWindowManagerToAdd(unsigned long window, const char* state, const char* otherState = nullptr);

// X errors of this process, described. Xlib's own handler would end the
// process at the first; JUCE replaces it only in a program started by its
// entry point, which a test is not.
std::vector<std::string>& xErrors();
void recordXErrors(bool on);

const std::string xdotool = "/usr/bin/xdotool";

bool run(const std::vector<std::string>& argv)
{
    return testing_support::runToEnd(argv, testing_support::boundedWaitMs(10000)) == 0;
}

using testing_support::outputOf;

std::string number(int value)
{
    return std::to_string(value);
}

class MainWindowOnScreen : public testing::Test
{
protected:
    static void SetUpTestSuite() { recordXErrors(true); }
    static void TearDownTestSuite() { recordXErrors(false); }

    void SetUp() override
    {
        xErrors().clear();
        // The real pointer rests away from where the window opens.
        ASSERT_TRUE(run({xdotool, "mousemove", "0", "0"}));

        auto platform = std::make_unique<FakeShellPlatform>(folder.getChildFile("Mixara App.settings"));
        fake = platform.get();
        app = app_test::makeApplication(std::move(platform));
        app->initialise({});

        window = app->mainWindowObject();
        ASSERT_NE(window, nullptr);
        paintsWhenStarted = window->wholePaints();
        peer = window->getPeer();
        ASSERT_NE(peer, nullptr);
        windowHandle = reinterpret_cast<std::uintptr_t>(peer->getNativeHandle());
        windowId = std::to_string(windowHandle);
        ASSERT_NE(window->getCloseButton(), nullptr);
        ASSERT_NE(window->getMinimiseButton(), nullptr);
        ASSERT_NE(window->getMaximiseButton(), nullptr);

        // Mapped by the window manager and drawn on the screen.
        const auto mapped = [&] {
            const auto info = outputOf({"/usr/bin/xwininfo", "-id", windowId}).value_or("");
            return info.find("Map State: IsViewable") != std::string::npos;
        };
        ASSERT_TRUE(pumpUntil(mapped, testing_support::boundedWaitMs(10000)));
        const auto barProbe = window->getScreenPosition() + juce::Point<int>(20, 10);
        const auto drawn = [&] {
            return screenshot().getPixelAt(barProbe.x, barProbe.y) == juce::Colour(MainComponent::noDeviceTitleColour);
        };
        ASSERT_TRUE(pumpUntil(drawn, testing_support::boundedWaitMs(10000)));
        size = {window->getWidth(), window->getHeight()};
        ASSERT_EQ(size, juce::Point<int>(1200, 720));
    }

    void TearDown() override
    {
        app_test::endApplication(app);
        for (const auto& e : xErrors())
            ADD_FAILURE() << "X error: " << e;
    }

    // Mouse events as the window system hands them to the window.
    void mouse(juce::Point<float> inPeer, int buttons) { testing_support::sendMouse(*peer, inPeer, buttons); }

    void click(juce::Point<float> inPeer) { testing_support::clickThroughPeer(*peer, inPeer); }

    juce::Point<float> centreInPeer(const juce::Component& c) const
    {
        return peer->globalToLocal(c.getScreenBounds().getCentre().toFloat());
    }

    static juce::Image screenshot() { return testing_support::grabScreen(); }

    void saveTitleBar(const juce::Image& screen, const char* name) const
    {
        const auto bar = window->getScreenBounds().withHeight(OrvaneApplication::MainWindow::titleBarHeight);
        testing_support::keepScreenshot(screen.getClippedImage(bar), name);
    }

    std::string windowState() const
    {
        return outputOf({"/usr/bin/xprop", "-id", windowId, "_NET_WM_STATE"}).value_or("");
    }

    // The window manager handles what it is sent in order: once a later
    // request shows on the window, everything sent before it has been
    // handled. (openbox now and then drops a move that follows a refused
    // maximise, so the mark is a state of its own.)
    testing::AssertionResult windowManagerCaughtUp()
    {
        if (!askWindowManagerToAdd(windowHandle, "_NET_WM_STATE_ABOVE"))
            return testing::AssertionFailure() << "no display to send to";
        if (!pumpUntil([&] { return windowState().find("_NET_WM_STATE_ABOVE") != std::string::npos; }))
            return testing::AssertionFailure() << "the window manager did not take the mark: " << windowState();
        return testing::AssertionSuccess();
    }

    // The window's size as the X server has it; -1 where xwininfo said nothing.
    juce::Point<int> sizeOnTheServer() const
    {
        const auto info = outputOf({"/usr/bin/xwininfo", "-id", windowId}).value_or("");
        const auto field = [&](const std::string& name) {
            const auto label = "  " + name + ": ";
            const auto at = info.find(label);
            return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
        };
        return {field("Width"), field("Height")};
    }

    void expectTheOneSize()
    {
        const auto onServer = sizeOnTheServer();
        EXPECT_EQ(onServer, size);
        // Once the window has taken in what the server told it.
        const auto windowSize = [&] { return juce::Point<int>(window->getWidth(), window->getHeight()); };
        EXPECT_TRUE(pumpUntil([&] { return windowSize() == onServer; }, testing_support::boundedWaitMs(2000)))
            << windowSize().toString();
        EXPECT_EQ(windowSize(), size);
        EXPECT_FALSE(peer->isMinimised());
        EXPECT_FALSE(peer->isFullScreen());
        EXPECT_EQ(fake->stopRequests, 0);
    }

    testing_support::TempFolder temp; // removed after TearDown
    juce::File folder {temp.path()};
    FakeShellPlatform* fake = nullptr;
    std::unique_ptr<OrvaneApplication> app;
    OrvaneApplication::MainWindow* window = nullptr;
    int paintsWhenStarted = -1;
    juce::ComponentPeer* peer = nullptr;
    unsigned long windowHandle = 0;
    std::string windowId;
    juce::Point<int> size;
};

// Painted during start-up, before the window manager has mapped it, the
// window would be painted for nothing and again once it shows.
TEST_F(MainWindowOnScreen, StartUpLeavesTheWindowsPaintToTheMessageLoop)
{
    EXPECT_EQ(paintsWhenStarted, 0);
    EXPECT_GE(window->wholePaints(), 1) << "drawn on the screen since";
}

TEST_F(MainWindowOnScreen, AClickOnTheCloseButtonEndsTheMessageLoop)
{
    click(centreInPeer(*window->getCloseButton()));
    EXPECT_TRUE(pumpUntil([&] { return fake->stopRequests > 0; }, testing_support::boundedWaitMs(2000)));
    testing_support::pumpFor(50);
    EXPECT_EQ(fake->stopRequests, 1);
}

TEST_F(MainWindowOnScreen, AClickOnTheMinimiseButtonMinimisesTheWindow)
{
    click(centreInPeer(*window->getMinimiseButton()));
    EXPECT_TRUE(pumpUntil([&] { return peer->isMinimised(); }));
    EXPECT_EQ(fake->stopRequests, 0);
}

TEST_F(MainWindowOnScreen, NeitherTheMaximiseButtonNorTheWindowManagerMaximises)
{
    click(centreInPeer(*window->getMaximiseButton()));
    // A double click on the title bar, away from its buttons.
    const auto inBar = peer->globalToLocal((window->getScreenPosition() + juce::Point<int>(100, 20)).toFloat());
    testing_support::doubleClickThroughPeer(*peer, inBar);
    ASSERT_TRUE(askWindowManagerToAdd(windowHandle, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"));

    EXPECT_TRUE(windowManagerCaughtUp());
    expectTheOneSize();
    const auto state = windowState();
    EXPECT_EQ(state.find("MAXIMIZED"), std::string::npos) << state;
}

// openbox honours a full-screen request even from a window of one size: it
// puts the window at the screen's top-left in a black full-screen frame.
// The window takes the state off again and is back where it was.
TEST_F(MainWindowOnScreen, AFullScreenRequestLeavesTheWindowWhereItWas)
{
    const auto before = window->getScreenBounds();
    ASSERT_TRUE(askWindowManagerToAdd(windowHandle, "_NET_WM_STATE_FULLSCREEN"));

    EXPECT_TRUE(windowManagerCaughtUp());
    const auto notFullScreen = [&] { return windowState().find("FULLSCREEN") == std::string::npos; };
    // Bounds generous enough for a sanitizer build on busy cores.
    EXPECT_TRUE(pumpUntil(notFullScreen, testing_support::boundedWaitMs(20000))) << windowState();
    EXPECT_TRUE(windowManagerCaughtUp());
    expectTheOneSize();
    EXPECT_TRUE(pumpUntil([&] { return window->getScreenBounds() == before; }, testing_support::boundedWaitMs(20000)))
        << window->getScreenBounds().toString() << ", was " << before.toString();
    const auto geometry = outputOf({ "/usr/bin/xdotool", "getwindowgeometry", windowId }).value_or("");
    EXPECT_NE(geometry.find("Position: " + number(before.getX()) + "," + number(before.getY())), std::string::npos)
        << geometry;
    testing_support::keepScreenshot(screenshot(), "after-full-screen-request.png");
}

// openbox may report the full-screen frame once more after the window is
// back at its place: the one size put back there would leave the window in
// the screen's corner, and it goes back to its place instead.
TEST_F(MainWindowOnScreen, ASizeTheWindowDoesNotTakeLeavesItWhereItWas)
{
    const auto before = window->getScreenBounds();
    // As a late report of the full-screen frame gives it.
    window->setBounds(0, 0, 1920, 1080);
    EXPECT_TRUE(windowManagerCaughtUp());
    expectTheOneSize();
    EXPECT_TRUE(pumpUntil([&] { return window->getScreenBounds() == before; }, testing_support::boundedWaitMs(20000)))
        << window->getScreenBounds().toString() << ", was " << before.toString();
}

// The value of key in the build's desktop entry; empty when it has none.
std::string desktopEntryValue(const std::string& key)
{
    std::ifstream entry(ORVANE_DESKTOP_ENTRY);
    for (std::string line; std::getline(entry, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

TEST_F(MainWindowOnScreen, ItsClassAndNameAreTheOnesTheDesktopEntryGives)
{
    // The desktop matches the window to its menu entry (and that entry's
    // icon) by the class; the instance name goes with it.
    const auto wmClass = outputOf({ "/usr/bin/xprop", "-id", windowId, "WM_CLASS" }).value_or("");
    std::smatch parts;
    ASSERT_TRUE(std::regex_search(wmClass, parts, std::regex(R"re(= "([^"]*)", "([^"]*)")re"))) << wmClass;
    const auto startupClass = desktopEntryValue("StartupWMClass");
    EXPECT_EQ(startupClass, "Mixara App");
    EXPECT_EQ(parts[2].str(), startupClass) << "the class";
    EXPECT_EQ(parts[1].str(), startupClass) << "the instance";

    const auto title = outputOf({ "/usr/bin/xprop", "-id", windowId, "WM_NAME" }).value_or("");
    EXPECT_NE(title.find("= \"" + desktopEntryValue("Name") + "\""), std::string::npos) << title;
}

TEST_F(MainWindowOnScreen, TheWindowManagerHasTheProgramsIconPixelForPixel)
{
    // _NET_WM_ICON as the X server keeps it: width, height, then a
    // non-premultiplied ARGB number per pixel, row by row.
    const auto property = outputOf({ "/usr/bin/xprop", "-id", windowId, "-notype", "-f", "_NET_WM_ICON", "32c", " $0+",
                                     "_NET_WM_ICON" })
                              .value_or("");
    std::istringstream numbers(property.substr(property.find(' ') + 1));
    std::vector<std::uint32_t> icon;
    for (std::string n; std::getline(numbers, n, ',');)
        icon.push_back(std::uint32_t(std::strtoul(n.c_str(), nullptr, 10)));
    ASSERT_GE(icon.size(), 2u) << property.substr(0, 200);
    ASSERT_EQ(icon[0], 128u);
    ASSERT_EQ(icon[1], 128u);
    ASSERT_EQ(icon.size(), 2u + 128 * 128);

    // The icon theme's 128 px PNG as ImageMagick reads it: RGBA bytes.
    const auto rgba = testing_support::runCapturing(
        { "/usr/bin/convert", ORVANE_WINDOW_ICON_PNG, "-depth", "8", "RGBA:-" });
    ASSERT_EQ(rgba.status, std::optional<int>(0));
    ASSERT_EQ(rgba.output.size(), 128u * 128 * 4);
    int opaque = 0, differing = 0;
    for (std::size_t i = 0; i < 128 * 128; ++i)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(rgba.output.data()) + 4 * i;
        const std::uint32_t shown = icon[2 + i];
        const int alpha = int(shown >> 24);
        // JUCE keeps images premultiplied, so a faint pixel's colour comes
        // back rounded; its alpha never does.
        const int tolerance = alpha == 255 ? 0 : alpha >= 64 ? 4 : 255;
        const bool same = alpha == p[3] && std::abs(int((shown >> 16) & 0xFF) - p[0]) <= tolerance
                          && std::abs(int((shown >> 8) & 0xFF) - p[1]) <= tolerance
                          && std::abs(int(shown & 0xFF) - p[2]) <= tolerance;
        differing += same ? 0 : 1;
        opaque += alpha == 255 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(opaque, 128 * 128 / 2) << "the drawing, not an empty square";
}

TEST_F(MainWindowOnScreen, HoveringTheCloseButtonLeavesBothFacesAsTheyAre)
{
    const auto closeArea = window->getCloseButton()->getScreenBounds();
    const auto minimiseArea = window->getMinimiseButton()->getScreenBounds();
    // Inside each button, off the symbol drawn in its middle.
    const auto closeProbe = closeArea.getTopLeft() + juce::Point<int>(4, 13);
    const auto minimiseProbe = minimiseArea.getTopLeft() + juce::Point<int>(4, 13);
    const juce::Colour face(0xff1d1d1d);

    const auto before = screenshot();
    ASSERT_FALSE(before.isNull());
    saveTitleBar(before, "titlebar.png");
    EXPECT_EQ(before.getPixelAt(closeProbe.x, closeProbe.y), face);
    EXPECT_EQ(before.getPixelAt(minimiseProbe.x, minimiseProbe.y), face);

    const auto target = closeArea.getCentre();
    ASSERT_TRUE(run({xdotool, "mousemove", number(target.x), number(target.y)}));
    EXPECT_TRUE(pumpUntil([&] { return window->getCloseButton()->isOver(); }));
    // Time for a repaint that hovering would ask for.
    testing_support::pumpFor(300);

    const auto during = screenshot();
    ASSERT_FALSE(during.isNull());
    saveTitleBar(during, "titlebar-close-hover.png");
    EXPECT_EQ(during.getPixelAt(closeProbe.x, closeProbe.y), face);
    EXPECT_EQ(during.getPixelAt(minimiseProbe.x, minimiseProbe.y), face);
    EXPECT_EQ(fake->stopRequests, 0);
}

enum class ResizeAttempt
{
    request,
    altRightDrag,
};

class WindowManagerResize : public MainWindowOnScreen, public testing::WithParamInterface<ResizeAttempt>
{
};

TEST_P(WindowManagerResize, LeavesTheWindowAtItsOneSize)
{
    const auto bounds = window->getScreenBounds();
    if (GetParam() == ResizeAttempt::request)
    {
        ASSERT_TRUE(run({xdotool, "windowsize", windowId, "800", "500"}));
    }
    else
    {
        // openbox resizes with Alt and the right button dragged from a
        // corner. It merges the motions it finds queued together, so they
        // come at a hand's pace, 10 ms apart, as a mouse reports them.
        const auto from = bounds.getBottomRight() - juce::Point<int>(30, 30);
        std::vector<std::string> drag {xdotool, "mousemove", number(from.x), number(from.y), "keydown", "alt",
                                       "mousedown", "3"};
        for (int step = 1; step <= 10; ++step)
        {
            const auto at = from - juce::Point<int>(20 * step, 15 * step);
            drag.insert(drag.end(), {"sleep", "0.01", "mousemove", number(at.x), number(at.y)});
        }
        drag.insert(drag.end(), {"mouseup", "3", "keyup", "alt"});
        ASSERT_TRUE(run(drag));
    }

    EXPECT_TRUE(windowManagerCaughtUp());
    expectTheOneSize();
    const auto hints = outputOf({"/usr/bin/xprop", "-id", windowId, "WM_NORMAL_HINTS"}).value_or("");
    EXPECT_NE(hints.find("program specified minimum size: 1200 by 720"), std::string::npos) << hints;
    EXPECT_NE(hints.find("program specified maximum size: 1200 by 720"), std::string::npos) << hints;
}

INSTANTIATE_TEST_SUITE_P(Attempts, WindowManagerResize,
                         testing::Values(ResizeAttempt::request, ResizeAttempt::altRightDrag),
                         [](const testing::TestParamInfo<ResizeAttempt>& info) {
                             return info.param == ResizeAttempt::request ? std::string("Request")
                                                                         : std::string("AltRightDrag");
                         });

} // namespace

#include <X11/Xlib.h>

namespace {

int (*xlibErrorHandler)(Display*, XErrorEvent*) = nullptr;

int recordXError(Display* display, XErrorEvent* event)
{
    char text[160] {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    xErrors().push_back(std::string(text) + ", request " + std::to_string(event->request_code) + "."
                        + std::to_string(event->minor_code) + ", resource " + std::to_string(event->resourceid));
    return 0;
}

std::vector<std::string>& xErrors()
{
    static std::vector<std::string> errors;
    return errors;
}

void recordXErrors(bool on)
{
    if (on)
        xlibErrorHandler = XSetErrorHandler(recordXError);
    else
        XSetErrorHandler(xlibErrorHandler);
}

bool askWindowManagerToAdd(unsigned long window, const char* state, const char* otherState)
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // add
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, state, False));
    event.xclient.data.l[2] = otherState != nullptr ? static_cast<long>(XInternAtom(display, otherState, False)) : 0;
    event.xclient.data.l[3] = 2; // from a pager
    const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event)
                      != 0;
    XCloseDisplay(display); // flushes the request
    return sent;
}

} // namespace
