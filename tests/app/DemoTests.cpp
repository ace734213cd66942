// scripts/demo as a developer runs it: the program on a display of its own
// with two units plugged, its window read back from that X server until the
// units' tiles show, then closed with its own close button; a console's
// tile clicked until its home page shows, with nothing told to the console;
// units plugged
// and unplugged as typed, each setting they receive told; two demos at once
// on displays of their own, a third refused on a busy one; its files in a
// folder of its own; the units its help lists; and the refusals it gives
// before starting anything.
#include "app/MainWindow.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/SimulatedDesk.h"
#include "tools/UnitsUpdateHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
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

// What a grab of the window lacks of a listed unit's tile at y of the list,
// height high (a console's is 97): its lowest row, the gap below it, its
// white name and grey firmware line. Empty when it shows.
std::vector<std::string> tileFaults(const juce::Image& shot, const char* what, int y, int height = 90)
{
    std::vector<std::string> faults;
    y += OrvaneApplication::MainWindow::titleBarHeight;
    const auto fault = [&](const char* part) { faults.push_back(std::string(what) + ": " + part); };
    if (!near(shot.getPixelAt(20, y + height - 1), 0xff494949, 2))
        fault("no lowest row");
    if (!near(shot.getPixelAt(20, y + height), 0xff2d2d2d, 2))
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
        const auto line = search->readLine(testing_support::boundedWaitMs(5000));
        if (!line)
            break;
        ids.push_back(*line);
    }
    return ids;
}

// A demo started with arguments on a display of its own, and the display's
// name once it printed it ("" when it did not within the time a loaded
// machine takes to start Xvfb and the window manager).
struct Running
{
    std::unique_ptr<TestProcess> process;
    std::string display;
    std::vector<std::string> lines; // what it printed before and with that line
};

Running startDemo(std::vector<std::string> arguments, const std::vector<std::string>& environment = {})
{
    std::vector<std::string> argv { demoScript(), "--binary", ORVANE_DEMO_BINARY };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Running demo { TestProcess::start(argv, environment), {}, {} };
    if (demo.process == nullptr)
        return demo;
    while (auto line = demo.process->readLine(testing_support::boundedWaitMs(60000)))
    {
        demo.lines.push_back(*line);
        if (line->rfind("display :", 0) == 0)
        {
            demo.display = line->substr(8);
            break;
        }
    }
    return demo;
}

// Ended as at a terminal's Ctrl-C, waited for as long as a loaded machine
// takes to shut the program down: its status.
std::optional<int> endDemo(Running& demo)
{
    if (demo.process == nullptr)
        return std::nullopt;
    ::kill(demo.process->pid(), SIGTERM);
    return demo.process->wait(testing_support::boundedWaitMs(60000));
}

// The next line the demo prints that starts with prefix, skipping others;
// nullopt when none comes within timeoutMs.
std::optional<std::string> lineStarting(TestProcess& demo, const std::string& prefix, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                                - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        const auto line = demo.readLine(int(left.count()));
        if (!line)
            return std::nullopt;
        if (line->rfind(prefix, 0) == 0)
            return line;
    }
}

// The program's window on the display once it shows, within a minute; ""
// when it does not.
std::string windowOn(const std::string& display)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (const auto ids = visibleWindows("DISPLAY=" + display, "^Mixara App$"); !ids.empty())
            return ids.front();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

bool windowShows(const std::string& display)
{
    return !windowOn(display).empty();
}

// The window read back until faultsOf finds nothing in it or until has
// passed: the last grab, and what it lacks ("no grab" when there is none).
struct Grab
{
    juce::Image shot;
    std::vector<std::string> faults;
};
Grab grabUntilShown(const std::string& window, const std::string& display,
                    const std::function<std::vector<std::string>(const juce::Image&)>& faultsOf,
                    std::chrono::steady_clock::time_point until)
{
    Grab grab;
    do
    {
        grab.shot = testing_support::grabWindow(window, display);
        grab.faults = grab.shot.isValid() ? faultsOf(grab.shot) : std::vector<std::string> { "no grab" };
        if (!grab.faults.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (!grab.faults.empty() && std::chrono::steady_clock::now() < until);
    return grab;
}

// The pid the X server of :N wrote into its lock file; 0 when none.
long serverOf(const std::string& display)
{
    const auto text = testing_support::readWhole("/tmp/.X" + display.substr(1) + "-lock");
    return std::atol(text.c_str());
}

TEST(Demo, TwoUnitsPluggedShowTheirTilesOnItsOwnDisplayAndItsCloseButtonEndsIt)
{
    auto demo = TestProcess::start(
        { demoScript(), "--own-display", "--binary", ORVANE_DEMO_BINARY, "--units", "karst-mini,minnow-rx" });
    ASSERT_NE(demo, nullptr);
    std::optional<std::string> line;
    while ((line = demo->readLine(testing_support::boundedWaitMs(60000))) && line->rfind("display :", 0) != 0)
    {
    }
    ASSERT_TRUE(line) << "scripts/demo named no display";
    const auto display = line->substr(8);
    const auto env = "DISPLAY=" + display;

    const auto window = windowOn(display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    ASSERT_FALSE(window.empty()) << "no window on " << display;

    // The receiver lists above the interface; each tile takes its texts once
    // its unit has answered, so the window is read until both show.
    const auto [shot, faults] = grabUntilShown(
        window, display,
        [](const juce::Image& image) {
            auto faults = tileFaults(image, "Minnow RX", 0);
            const auto second = tileFaults(image, "Karst Mini", 91);
            faults.insert(faults.end(), second.begin(), second.end());
            // Below them, the list's empty ground.
            if (!near(image.getPixelAt(20, OrvaneApplication::MainWindow::titleBarHeight + 250), 0xff2d2d2d, 2))
                faults.push_back("a third tile");
            return faults;
        },
        deadline + std::chrono::seconds(30));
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
        testing_support::runToEnd({ "/usr/bin/xdotool", "mousemove", "--sync", "--window", window, "33", "35" },
                                  testing_support::boundedWaitMs(10000), { env });
        testing_support::runToEnd({ "/usr/bin/xdotool", "click", "1" }, testing_support::boundedWaitMs(10000), { env });
        status = demo->wait(testing_support::boundedWaitMs(10000));
    }
    EXPECT_EQ(status, 0);
    // Its display went with it.
    EXPECT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X" + display.substr(1)));
}

// What a grab of the window lacks of a console's home page: the label band
// of each tile in its first row, drawn from 0xff414141 down to 0xff2d2d2d
// under its white text (the right-hand panel's home panel from (311, 71):
// three 285-pixel columns, tiles of 258 x 184 from y 212). A veil over the
// page (a reset lockout, the syncing overlay) darkens them. Empty when it shows.
std::vector<std::string> homeTileFaults(const juce::Image& shot)
{
    std::vector<std::string> faults;
    const char* const tiles[] = { "Audio Setup", "Device Configuration", "Customize FLEX Pads" };
    for (int column = 0; column < 3; ++column)
    {
        const juce::Rectangle<int> band { 341 + 285 * column, 362, 258, 34 };
        const auto fault = [&](const char* what) { faults.push_back(std::string(tiles[column]) + ": " + what); };
        if (countNear(shot, band.withHeight(1).withY(band.getY() + 1), 0xff404040, 6) < band.getWidth() * 3 / 4)
            fault("no band");
        if (countNear(shot, band.withHeight(1).withY(band.getBottom() - 1), 0xff2d2d2d, 6) < band.getWidth() * 3 / 4)
            fault("no band's foot");
        if (countNear(shot, band, 0xffffffff, 40) <= 10)
            fault("no text");
    }
    return faults;
}

TEST(Demo, AConsolesTileOpensItsHomePageFreeOfVeilsAndTakingItOnWritesNothing)
{
    auto demo = startDemo({ "--own-display", "--log", "--units", "mixara-studio" });
    ASSERT_NE(demo.process, nullptr);
    ASSERT_FALSE(demo.display.empty()) << "scripts/demo named no display";
    const auto env = "DISPLAY=" + demo.display;
    const auto window = windowOn(demo.display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    ASSERT_FALSE(window.empty()) << "no window on " << demo.display;

    // The console's tile once it has answered; then a click on it, made
    // again (a few times at most) while its page does not show: a click can
    // come before the window has taken the pointer's move on a loaded machine.
    const auto tile = grabUntilShown(
        window, demo.display, [](const juce::Image& image) { return tileFaults(image, "Mixara Studio", 0, 97); },
        deadline + std::chrono::seconds(30));
    ASSERT_EQ(tile.faults, std::vector<std::string> {}) << "the console's tile";

    const auto pageDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    Grab page;
    for (int click = 0; click < 3 && (click == 0 || !page.faults.empty()); ++click)
    {
        testing_support::runToEnd({ "/usr/bin/xdotool", "mousemove", "--sync", "--window", window, "150",
                                    std::to_string(OrvaneApplication::MainWindow::titleBarHeight + 45) },
                                  testing_support::boundedWaitMs(10000), { env });
        testing_support::runToEnd({ "/usr/bin/xdotool", "click", "1" }, testing_support::boundedWaitMs(10000), { env });
        page = grabUntilShown(window, demo.display, homeTileFaults,
                              std::min(pageDeadline, std::chrono::steady_clock::now() + std::chrono::seconds(30)));
    }
    ASSERT_TRUE(page.shot.isValid());
    testing_support::keepScreenshot(page.shot, "demo-console-home.png");
    EXPECT_EQ(page.faults, std::vector<std::string> {}) << "see demo-console-home.png";

    // Everything the console was told so far is in the log before the
    // answer to a command typed now: nothing, as nobody changed anything.
    ASSERT_TRUE(demo.process->writeLine("units"));
    std::vector<std::string> told;
    while (auto line = demo.process->readLine(testing_support::boundedWaitMs(30000)))
    {
        if (line->rfind("plugged:", 0) == 0)
            break;
        if (line->rfind("mixara-studio: ", 0) == 0)
            told.push_back(*line);
    }
    EXPECT_EQ(told, std::vector<std::string> {}) << "a console out of its box, taken on, is told nothing";
    EXPECT_EQ(endDemo(demo), 0);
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
    const std::string known = "the units are: " + sim::simulatedUnitNames() + " (or all)";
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
        while (auto line = demo->readLine(testing_support::boundedWaitMs(30000)))
            if (line->rfind("JUCE v", 0) != 0) // JUCE's banner in a debug build
                lines.push_back(*line);
        EXPECT_EQ(demo->wait(testing_support::boundedWaitMs(10000)), 2);
        EXPECT_EQ(lines, std::vector<std::string> { c.says });
    }
}

TEST(Demo, ItsHelpListsEveryUnitWithWhatItShowsOnOneLine)
{
    const auto run = testing_support::runCapturing({ demoScript(), "--binary", ORVANE_DEMO_BINARY, "--help" });
    ASSERT_EQ(run.status, 0);
    for (const auto& unit : sim::simulatedUnits())
    {
        SCOPED_TRACE(unit.name);
        const auto at = run.output.find("\n  " + std::string(unit.name) + " ");
        if (unit.partOf != nullptr)
        {
            EXPECT_EQ(at, std::string::npos) << "a part is not chosen on its own";
            continue;
        }
        ASSERT_NE(at, std::string::npos) << run.output;
        const auto end = run.output.find('\n', at + 1);
        const auto line = run.output.substr(at + 1, end - at - 1);
        EXPECT_NE(line.find(std::string(unit.product) + ": " + unit.shows), std::string::npos) << line;
        EXPECT_EQ(line.find("starts one version behind") != std::string::npos, unit.startsBehind) << line;
    }
    EXPECT_NE(run.output.find("plug NAME"), std::string::npos) << "how to plug and unplug";
}

// The script's header is its help, whole to its last line, followed by the
// demo's own list of what it takes on standard input.
TEST(Demo, ItsHelpIsWholeAndNamesEveryCommandItTakes)
{
    const auto run = testing_support::runCapturing({ demoScript(), "--binary", ORVANE_DEMO_BINARY, "--help" });
    ASSERT_EQ(run.status, 0);
    std::ifstream script(demoScript());
    std::string header, line;
    ASSERT_TRUE(std::getline(script, line)) << "the script was read";
    while (std::getline(script, line) && line.rfind('#', 0) == 0)
        header += line.substr(line.rfind("# ", 0) == 0 ? 2 : 1) + "\n";
    ASSERT_GT(header.size(), 200u);
    EXPECT_EQ(run.output.substr(0, header.size()), header);

    const auto commands = run.output.find("\nthe commands:\n");
    const auto units = run.output.find("\nthe units:\n");
    ASSERT_NE(commands, std::string::npos) << run.output;
    ASSERT_NE(units, std::string::npos) << run.output;
    EXPECT_EQ(commands + 1, header.size()) << "the commands follow the header";
    const auto listed = run.output.substr(commands, units - commands);
    for (const auto& command : sim::deskCommands())
    {
        SCOPED_TRACE(command.typed);
        const auto at = listed.find("\n  " + std::string(command.typed) + " ");
        ASSERT_NE(at, std::string::npos) << listed;
        const auto end = listed.find('\n', at + 1);
        EXPECT_NE(listed.substr(at, end - at).find(command.does), std::string::npos);
    }
}

// Asked for its help in a clone of its own, whose cmake logs every call: it
// prints the help at once and builds nothing, with the demo built (its units
// listed) and before any build (it says where they will be).
TEST(Demo, ItsHelpPrintsAtOnceAndBuildsNothing)
{
    namespace fs = std::filesystem;
    testing_support::TempFolder clone, bin;
    fs::create_directories(clone.path() + "/scripts");
    for (const char* script : { "demo", "build" })
        fs::copy_file(testing_support::sourceRoot() + "/scripts/" + script, clone.path() + "/scripts/" + script);
    const auto log = bin.file("cmake.log");
    std::ofstream(bin.file("cmake")) << "#!/bin/sh\necho \"$@\" >>" << log << "\n";
    fs::permissions(bin.file("cmake"), fs::perms::owner_all);
    const std::vector<std::string> path { "PATH=" + bin.path() + ":/usr/bin:/bin" };
    const std::string built = clone.path() + "/build/debug/tools/demo/orvane-demo";

    for (const bool demoBuilt : { false, true })
    {
        SCOPED_TRACE(demoBuilt ? "the demo built" : "nothing built");
        if (demoBuilt)
        {
            fs::create_directories(fs::path(built).parent_path());
            fs::create_symlink(ORVANE_DEMO_BINARY, built);
        }
        auto help = TestProcess::start({ clone.path() + "/scripts/demo", "--help" }, path);
        ASSERT_NE(help, nullptr);
        std::string output;
        while (auto line = help->readLine(testing_support::boundedWaitMs(30000)))
            output += *line + "\n";
        EXPECT_EQ(help->wait(testing_support::boundedWaitMs(10000)), 0);
        EXPECT_EQ(output.rfind("scripts/demo [--own-display]", 0), 0u) << output;
        EXPECT_EQ(output.find("\nthe units:\n") != std::string::npos, demoBuilt) << output;
        EXPECT_EQ(output.find("listed here once the demo is built") != std::string::npos, !demoBuilt) << output;
        EXPECT_FALSE(fs::exists(log)) << "cmake was called";
        EXPECT_FALSE(fs::exists(clone.path() + "/build/debug/build.ninja"));
    }
}

TEST(Demo, TypedCommandsPlugAndUnplugUnitsAndTheLogTellsEachSettingTheyReceive)
{
    auto demo = startDemo({ "--own-display", "--log" });
    ASSERT_NE(demo.process, nullptr);
    ASSERT_FALSE(demo.display.empty()) << "scripts/demo named no display";
    auto& process = *demo.process;

    // The receiver's empty second slot is told of its missing transmitter as
    // the program takes it on.
    ASSERT_TRUE(process.writeLine("plug airlet-2-rx"));
    EXPECT_TRUE(lineStarting(process, "plugged airlet-2-rx", 60000));
    const auto told = lineStarting(process, "airlet-2-rx: ", 60000);
    ASSERT_TRUE(told) << "no setting told";
    EXPECT_NE(told->find(" = "), std::string::npos) << *told;

    ASSERT_TRUE(process.writeLine("plug nope"));
    EXPECT_EQ(lineStarting(process, "demo: ", 10000),
              "demo: no unit is called \"nope\"; the units are: " + sim::simulatedUnitNames());
    ASSERT_TRUE(process.writeLine("units"));
    const auto listed = lineStarting(process, "plugged:", 10000);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->rfind("plugged: airlet-2-rx; not plugged: orca-alpha ", 0), 0u) << *listed;
    ASSERT_TRUE(process.writeLine("unplug airlet-2-rx"));
    EXPECT_TRUE(lineStarting(process, "unplugged airlet-2-rx", 10000));
    ASSERT_TRUE(process.writeLine("unplug airlet-2-rx"));
    EXPECT_EQ(lineStarting(process, "demo: ", 10000), "demo: airlet-2-rx is not plugged");
    // Help and a word it does not know name every command it takes.
    ASSERT_TRUE(process.writeLine("help"));
    const auto help = lineStarting(process, "plug NAME", testing_support::boundedWaitMs(10000));
    ASSERT_TRUE(help) << "no answer to help";
    ASSERT_TRUE(process.writeLine("replug airlet-2-rx"));
    const auto refused = lineStarting(process, "demo: ", testing_support::boundedWaitMs(10000));
    ASSERT_TRUE(refused) << "no answer to an unknown command";
    EXPECT_EQ(refused->rfind("demo: \"replug airlet-2-rx\" is no command; type ", 0), 0u) << *refused;
    for (const auto& command : sim::deskCommands())
    {
        EXPECT_NE(help->find(command.typed), std::string::npos) << *help;
        EXPECT_NE(refused->find(command.typed), std::string::npos) << *refused;
    }
    EXPECT_NE(help->find("; the units are: " + sim::simulatedUnitNames()), std::string::npos) << *help;
    EXPECT_EQ(endDemo(demo), 0);
}

// The bands of a colour in a grab, top to bottom: rows that hold at least
// minPixels near it, each run of such rows with the middle of its pixels.
std::vector<juce::Point<int>> bandsOf(const juce::Image& shot, juce::uint32 colour, int minPixels = 20)
{
    std::vector<juce::Point<int>> bands;
    long long sumX = 0, sumY = 0, n = 0;
    const auto close = [&] {
        if (n > 0)
            bands.push_back({ int(sumX / n), int(sumY / n) });
        sumX = sumY = n = 0;
    };
    for (int y = 0; y < shot.getHeight(); ++y)
    {
        long long rowX = 0, rowN = 0;
        for (int x = 0; x < shot.getWidth(); ++x)
            if (near(shot.getPixelAt(x, y), colour, 8))
            {
                rowX += x;
                ++rowN;
            }
        if (rowN < minPixels)
        {
            close();
            continue;
        }
        sumX += rowX;
        sumY += rowN * y;
        n += rowN;
    }
    close();
    return bands;
}

// A click at p of the display's root window, the pointer moved there first.
void clickAt(const std::string& env, juce::Point<int> p)
{
    testing_support::runToEnd({ "/usr/bin/xdotool", "mousemove", "--sync", std::to_string(p.x), std::to_string(p.y) },
                              testing_support::boundedWaitMs(10000), { env });
    testing_support::runToEnd({ "/usr/bin/xdotool", "click", "1" }, testing_support::boundedWaitMs(10000), { env });
}

// The display read back until bands of colour (the firmware window's blue,
// 0xff5394f6, unless told) answer ready, at most until: those bands; none
// when they never did, the last grab then kept under name.
std::optional<std::vector<juce::Point<int>>> bandsWhen(const std::string& display,
                                                       const std::function<bool(std::size_t)>& ready,
                                                       std::chrono::steady_clock::time_point until, const char* name,
                                                       juce::uint32 colour = 0xff5394f6)
{
    juce::Image shot;
    do
    {
        shot = testing_support::grabWindow("root", display);
        if (shot.isValid())
            if (auto bands = bandsOf(shot, colour); ready(bands.size()))
                return bands;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < until);
    testing_support::keepScreenshot(shot, name);
    return std::nullopt;
}

// The units that start one version behind, updated in the demo as a user
// does it, from the demo's own update host: the first red badge of a tile to
// be updated opens the firmware window, where each row offers its update
// (the video console's too, which the program has taken on); Update All and
// the wireless warning's "I have my wireless devices ready" run them all to
// their end, each unit telling the firmware it then runs.
TEST(Demo, ItsUnitsThatStartBehindAreUpdatedFromItsOwnUpdateHostToTheEnd)
{
    std::string names;
    std::set<std::string> expected;
    std::size_t toBeUpdated = 0; // listed so: all but the video console, which the program takes on
    for (const auto& unit : sim::simulatedUnits())
        if (unit.startsBehind)
        {
            const bool videoConsole = unit.attachment == sim::Attachment::network;
            names += (names.empty() ? "" : ",") + std::string(unit.name);
            expected.insert(std::string(unit.name) + ": firmware = "
                            + (videoConsole ? sim::UnitsUpdateHost::videoConsoleOffer(unit)
                                            : formatVersionTriple(*sim::UnitsUpdateHost::offeredTo(unit))));
            toBeUpdated += videoConsole ? 0 : 1;
        }
    auto demo = startDemo({ "--own-display", "--log", "--units", names });
    ASSERT_NE(demo.process, nullptr);
    ASSERT_FALSE(demo.display.empty()) << "scripts/demo named no display";
    const auto env = "DISPLAY=" + demo.display;
    const auto window = windowOn(demo.display);
    ASSERT_FALSE(window.empty()) << "no window on " << demo.display;

    // The tiles listed as to be updated, each badge red; the first one's clicked.
    const auto top = OrvaneApplication::MainWindow::titleBarHeight;
    const auto badgesOf = [&](const juce::Image& shot) {
        return bandsOf(shot.getClippedImage({ 0, top, 310, shot.getHeight() - top }), 0xffff0000, 4);
    };
    const auto tiles = grabUntilShown(
        window, demo.display,
        [&](const juce::Image& shot) {
            const auto badges = badgesOf(shot).size();
            return badges == toBeUpdated ? std::vector<std::string> {}
                                         : std::vector<std::string> { std::to_string(badges) + " badges" };
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(90));
    ASSERT_EQ(tiles.faults, std::vector<std::string> {});
    const auto badge = badgesOf(tiles.shot).front() + juce::Point<int>(0, top);
    // A row's Update each, and Update All: the window's blue bands, lowest
    // last. A window opened before the program took the update host's
    // manifests lists what it knew then (a console is to be updated until
    // its version is read), and is closed (its grey Close) and opened again.
    const auto rowsReady = [&](std::size_t bands) { return bands == expected.size() + 1; };
    std::optional<std::vector<juce::Point<int>>> offered;
    for (int attempt = 0; attempt < 6 && !offered; ++attempt)
    {
        testing_support::runToEnd({ "/usr/bin/xdotool", "mousemove", "--sync", "--window", window,
                                    std::to_string(badge.x), std::to_string(badge.y) },
                                  testing_support::boundedWaitMs(10000), { env });
        testing_support::runToEnd({ "/usr/bin/xdotool", "click", "1" }, testing_support::boundedWaitMs(10000), { env });
        offered = bandsWhen(demo.display, rowsReady, std::chrono::steady_clock::now() + std::chrono::seconds(15),
                            "demo-firmware-not-offered.png");
        if (offered)
            break;
        // The lowest grey band: the main window's dimmed texts lie above it.
        const auto close = bandsWhen(
            demo.display, [](std::size_t bands) { return bands > 0; },
            std::chrono::steady_clock::now() + std::chrono::seconds(5), "demo-firmware-no-close.png", 0xff7a7a7a);
        if (close)
            clickAt(env, close->back());
    }
    ASSERT_TRUE(offered) << "no firmware window offering every unit its update";
    testing_support::keepScreenshot(testing_support::grabWindow("root", demo.display), "demo-firmware-offered.png");

    // Update All; then the warning, whose one blue band is its "ready".
    std::optional<std::vector<juce::Point<int>>> warning;
    for (int attempt = 0; attempt < 3 && !warning; ++attempt)
    {
        clickAt(env, offered->back());
        warning = bandsWhen(
            demo.display, [](std::size_t bands) { return bands == 1; },
            std::chrono::steady_clock::now() + std::chrono::seconds(30), "demo-firmware-no-warning.png");
    }
    ASSERT_TRUE(warning) << "no wireless warning";
    clickAt(env, warning->front());

    std::set<std::string> told;
    const auto deadline = std::chrono::steady_clock::now()
                          + std::chrono::milliseconds(testing_support::boundedWaitMs(120000));
    while (told.size() < expected.size())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                                - std::chrono::steady_clock::now());
        const auto line = left.count() > 0 ? lineStarting(*demo.process, "", int(left.count())) : std::nullopt;
        if (!line)
            break;
        if (line->find(": firmware = ") != std::string::npos)
            told.insert(*line);
    }
    EXPECT_EQ(told, expected);
    EXPECT_EQ(endDemo(demo), 0);
}

TEST(Demo, TwoDemosAtOnceGetDisplaysOfTheirOwnAndAThirdOnABusyDisplayIsRefused)
{
    auto first = startDemo({ "--own-display" });
    auto second = startDemo({ "--own-display" });
    ASSERT_NE(first.process, nullptr);
    ASSERT_NE(second.process, nullptr);
    ASSERT_FALSE(first.display.empty());
    ASSERT_FALSE(second.display.empty());
    EXPECT_NE(first.display, second.display);
    for (const auto* d : { &first, &second })
    {
        SCOPED_TRACE(d->display);
        EXPECT_TRUE(std::filesystem::exists("/tmp/.X11-unix/X" + d->display.substr(1)));
        EXPECT_GT(serverOf(d->display), 0) << "the server's lock file";
    }
    EXPECT_NE(serverOf(first.display), serverOf(second.display)) << "one server a display";

    // A demo on the first one's display: one line, and it ends.
    auto third = TestProcess::start({ demoScript(), "--binary", ORVANE_DEMO_BINARY }, { "DISPLAY=" + first.display },
                                    TestProcess::Stderr::intoOutput);
    ASSERT_NE(third, nullptr);
    std::vector<std::string> lines;
    while (auto line = third->readLine(testing_support::boundedWaitMs(30000)))
        if (line->rfind("JUCE v", 0) != 0)
            lines.push_back(*line);
    EXPECT_EQ(third->wait(testing_support::boundedWaitMs(10000)), 1);
    EXPECT_EQ(lines, std::vector<std::string> { "demo: another demo runs on display " + first.display
                                                + "; close it, or give --own-display" });
    EXPECT_EQ(endDemo(first), 0);
    EXPECT_EQ(endDemo(second), 0);
}

TEST(Demo, ItsSettingsNamesAndCachesLiveInAFolderOfItsOwnUnlessTheRealOnesAreAsked)
{
    testing_support::TempFolder config, cache;
    const std::vector<std::string> user { "XDG_CONFIG_HOME=" + config.path(), "XDG_CACHE_HOME=" + cache.path() };
    {
        auto demo = startDemo({ "--own-display", "--units", "mixara-studio" }, user);
        ASSERT_NE(demo.process, nullptr);
        ASSERT_FALSE(demo.display.empty());
        std::string own;
        for (const auto& line : demo.lines)
            if (line.rfind("folder ", 0) == 0)
                own = line.substr(7);
        if (own.empty())
            if (const auto line = lineStarting(*demo.process, "folder ", 30000))
                own = line->substr(7);
        ASSERT_FALSE(own.empty()) << "the demo named its folder";
        EXPECT_TRUE(std::filesystem::is_directory(own + "/config"));
        // Its units' update host, on loopback, named there.
        EXPECT_NE(testing_support::readWhole(own + "/config/Kelm/Mixara App.settings")
                      .find("name=\"UpdateHost\" val=\"127.0.0.1:"),
                  std::string::npos);
        ASSERT_TRUE(windowShows(demo.display));
        // Its settings are written once it ends (SIGTERM, as at a terminal's Ctrl-C).
        EXPECT_EQ(endDemo(demo), 0);
        EXPECT_FALSE(std::filesystem::exists(own)) << "its folder goes with it";
        EXPECT_EQ(testing_support::namesIn(config.path()), std::set<std::string> {}) << "the user's settings untouched";
        EXPECT_EQ(testing_support::namesIn(cache.path()), std::set<std::string> {}) << "the user's caches untouched";
    }

    auto demo = startDemo({ "--own-display", "--real-settings" }, user);
    ASSERT_NE(demo.process, nullptr);
    ASSERT_FALSE(demo.display.empty());
    ASSERT_TRUE(windowShows(demo.display));
    EXPECT_EQ(endDemo(demo), 0);
    const auto settings = config.path() + "/Kelm/Mixara App.settings";
    EXPECT_TRUE(std::filesystem::exists(settings)) << "the user's own settings";
    // The demo's update host lives in its own settings only.
    EXPECT_EQ(testing_support::readWhole(settings).find("127.0.0.1"), std::string::npos);
}

} // namespace
