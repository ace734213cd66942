// scripts/demo as a developer runs it: the program on a display of its own
// with two units plugged, its window read back from that X server until the
// units' tiles show, then closed with its own close button; and the
// refusals it gives before starting anything.
#include "app/MainWindow.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::TestProcess;

std::string demoScript()
{
    return testing_support::sourceRoot() + "/scripts/demo";
}

using testing_support::countNear;
using testing_support::near;

// What a grab of the window lacks of a listed unit's tile at y of the list:
// its lowest row, the gap below it, its white name and grey firmware line.
// Empty when it shows.
std::vector<std::string> tileFaults(const juce::Image& shot, const char* what, int y)
{
    std::vector<std::string> faults;
    y += OrvaneApplication::MainWindow::titleBarHeight;
    const auto fault = [&](const char* part) { faults.push_back(std::string(what) + ": " + part); };
    if (!near(shot.getPixelAt(20, y + 89), 0xff494949, 2))
        fault("no lowest row");
    if (!near(shot.getPixelAt(20, y + 90), 0xff2d2d2d, 2))
        fault("no gap below");
    if (countNear(shot, { 102, y + 15, 149, 20 }, 0xffffffff, 8) <= 10)
        fault("no name");
    if (countNear(shot, { 102, y + 35, 194, 20 }, 0xffb4b4b4, 8) <= 5)
        fault("no firmware");
    return faults;
}

// On a display named by env ("DISPLAY=:N"); bounded, as it waits on outside programs.
std::vector<std::string> visibleWindows(const std::string& env, const std::string& name)
{
    std::vector<std::string> ids;
    auto search = TestProcess::start({ "/usr/bin/xdotool", "search", "--onlyvisible", "--name", name }, { env });
    while (search != nullptr)
    {
        const auto line = search->readLine(5000);
        if (!line)
            break;
        ids.push_back(*line);
    }
    return ids;
}

TEST(Demo, TwoUnitsPluggedShowTheirTilesOnItsOwnDisplayAndItsCloseButtonEndsIt)
{
    auto demo = TestProcess::start(
        { demoScript(), "--own-display", "--binary", ORVANE_DEMO_BINARY, "--units", "karst-mini,minnow-rx" });
    ASSERT_NE(demo, nullptr);
    std::optional<std::string> line;
    while ((line = demo->readLine(60000)) && line->rfind("display :", 0) != 0)
    {
    }
    ASSERT_TRUE(line) << "scripts/demo named no display";
    const auto display = line->substr(8);
    const auto env = "DISPLAY=" + display;

    std::string window;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (window.empty() && std::chrono::steady_clock::now() < deadline)
    {
        if (const auto ids = visibleWindows(env, "^Mixara App$"); !ids.empty())
            window = ids.front();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(window.empty()) << "no window on " << display;

    // The receiver lists above the interface; each tile takes its texts once
    // its unit has answered, so the window is read until both show.
    juce::Image shot;
    std::vector<std::string> faults;
    do
    {
        shot = testing_support::grabWindow(window, display);
        faults = { "no grab" };
        if (shot.isValid())
        {
            faults = tileFaults(shot, "Minnow RX", 0);
            const auto second = tileFaults(shot, "Karst Mini", 91);
            faults.insert(faults.end(), second.begin(), second.end());
            // Below them, the list's empty ground.
            if (!near(shot.getPixelAt(20, OrvaneApplication::MainWindow::titleBarHeight + 250), 0xff2d2d2d, 2))
                faults.push_back("a third tile");
        }
        if (!faults.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (!faults.empty() && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(30));
    ASSERT_TRUE(shot.isValid());
    testing_support::keepScreenshot(shot, "demo-two-units.png");
    EXPECT_EQ(faults, std::vector<std::string> {}) << "see demo-two-units.png";

    // The program's own close button, clicked as a user would, the pointer
    // over it first. A click's own status is not asked: the display may go
    // with the program before xdotool has let go of it. A click the window
    // does not see (it can come before the pointer's move has reached it on
    // a loaded machine) is made again, a few times at most.
    std::optional<int> status;
    for (int attempt = 0; attempt < 3 && !status; ++attempt)
    {
        testing_support::runToEnd({ "/usr/bin/xdotool", "mousemove", "--sync", "--window", window, "33", "35" }, 10000,
                                  { env });
        testing_support::runToEnd({ "/usr/bin/xdotool", "click", "1" }, 10000, { env });
        status = demo->wait(10000);
    }
    EXPECT_EQ(status, 0);
    // Its display went with it.
    EXPECT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X" + display.substr(1)));
}

TEST(Demo, WhatItCannotRunWithIsRefusedWithItsReasonBeforeAnythingStarts)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        const char* display;
        std::string says;
    };
    const std::string known = "the units are: orca-alpha, lumara-usb, mixara-studio, minnow-rx, minnow-tx, "
                              "pipit-rx, vesper-tx, bramble-usb, karst-mini, sable-2, stage";
    const Case cases[] = {
        { "an unknown unit",
          { "--units", "karst-mini,nope" },
          ":0",
          "orvane-demo: no unit is called \"nope\"; " + known },
        { "a unit named twice", { "--units", "stage,stage" }, ":0", "orvane-demo: \"stage\" is named twice; " + known },
        { "an empty name", { "--units", "stage," }, ":0", "orvane-demo: an empty unit name in \"stage,\"; " + known },
        { "a display over TCP",
          {},
          "localhost:10.0",
          "demo: DISPLAY=localhost:10.0 is reached over TCP, which a private network namespace cannot; give "
          "--own-display" },
        { "no display", {}, "", "demo: DISPLAY is not set; give --own-display for a virtual one" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv { demoScript(), "--binary", ORVANE_DEMO_BINARY };
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        auto demo = TestProcess::start(argv, { std::string("DISPLAY=") + c.display }, TestProcess::Stderr::intoOutput);
        ASSERT_NE(demo, nullptr);
        std::vector<std::string> lines;
        while (auto line = demo->readLine(30000))
            if (line->rfind("JUCE v", 0) != 0) // JUCE's banner in a debug build
                lines.push_back(*line);
        EXPECT_EQ(demo->wait(10000), 2);
        EXPECT_EQ(lines, std::vector<std::string> { c.says });
    }
}

} // namespace
