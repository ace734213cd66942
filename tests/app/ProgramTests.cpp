// The real program, each test with a virtual display of its own (so that
// windows of tests running beside it cannot upset the window searches) and
// a home and runtime folder of its own (so that it never touches the user's
// files).
#include "tests/support/HttpsTestServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using testing_support::TempFolder;
using testing_support::TestProcess;
namespace fs = std::filesystem;

const char* const fontFiles[] = {"KELMNotoSansHindi-R.ttf", "KELMNotoSansHindi-B.ttf", "KELMNotoSansCJKSC-R.otf",
                                 "KELMNotoSansCJKSC-B.otf"};

// The program's families as the build made them for the install.
fs::path installedFontFolder()
{
    return ORVANE_BUILT_FONTS;
}

// The program as an install that lost its fonts has it: the binary in a bin/
// whose share/ holds none (the build folder's own share/ holds them all), so
// that a test's fonts are those it gives the user's folder.
const std::string& programBinary()
{
    static const TempFolder prefix;
    static const std::string binary = [] {
        const auto at = prefix.path() + "/bin/mixara-app";
        std::error_code error;
        fs::create_directories(prefix.path() + "/bin", error);
        fs::create_hard_link(ORVANE_APP_BINARY, at, error);
        if (error)
            fs::copy_file(ORVANE_APP_BINARY, at, error);
        return at;
    }();
    return binary;
}

// A virtual X display of its own, with a window manager as on any desktop.
// It listens only on its abstract socket, as the sandbox's display does: a
// server on the /tmp/.X11-unix socket alone would take the sandbox's display
// number, and clients of ":N" reach the abstract socket first, so the
// program would land on the shared display beside every other test.
class Display
{
public:
    // Under a heavily loaded machine a server or window manager now and then
    // fails to come up in time; a fresh pair is tried before giving up, and
    // the last reason is kept for the failure message.
    bool start()
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (startOnce())
                return true;
            windowManager.reset();
            server.reset();
        }
        return false;
    }

    const std::string& whyNotStarted() const { return why; }

    // Ends the X server, as a crash or the end of a remote session does.
    void endServer() { server.reset(); }

    std::string env() const { return "DISPLAY=" + name; }

private:
    bool startOnce()
    {
        server = TestProcess::start({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten",
                                     "tcp", "-nolisten", "unix"});
        if (server == nullptr)
            return fail("Xvfb could not be started");
        const auto number = server->readLine(testing_support::boundedWaitMs(20000));
        if (!number || number->empty())
            return fail("Xvfb gave no display number within 20 s");
        name = ":" + *number;
        windowManager = TestProcess::start({"/usr/bin/openbox", "--sm-disable"}, {env()});
        if (windowManager == nullptr)
            return fail("openbox could not be started");
        // Bounded: it waits on an outside program.
        const auto deadline = std::chrono::steady_clock::now()
                              + std::chrono::milliseconds(testing_support::boundedWaitMs(20000));
        while (std::chrono::steady_clock::now() < deadline)
        {
            auto check = TestProcess::start({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {env()});
            while (check != nullptr)
            {
                const auto line = check->readLine(testing_support::boundedWaitMs(5000));
                if (!line)
                    break;
                if (line->find("window id") != std::string::npos)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return fail("openbox did not manage display " + name + " within 20 s");
    }

    bool fail(std::string reason)
    {
        why = std::move(reason);
        return false;
    }

public:

    // Window ids of visible windows of process pid (any process for 0) whose
    // name matches the regular expression pattern. xdotool gives up on an X error, which a
    // window that vanishes during its search causes (the program's shadow
    // and helper windows come and go), and then reports nothing, as for no
    // match; so an empty answer is asked again a few times.
    std::vector<std::string> windows(pid_t pid, const std::string& pattern) const
    {
        std::vector<std::string> ids;
        for (int attempt = 0; attempt < 5 && ids.empty(); ++attempt)
        {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            std::vector<std::string> argv {"/usr/bin/xdotool", "search", "--all", "--onlyvisible"};
            if (pid > 0)
                argv.insert(argv.end(), {"--pid", std::to_string(pid)});
            argv.insert(argv.end(), {"--name", pattern}); // the pattern comes last
            auto search = TestProcess::start(argv, {env()});
            if (search == nullptr)
                continue;
            while (auto line = search->readLine(testing_support::boundedWaitMs(5000)))
                ids.push_back(*line);
            EXPECT_TRUE(search->wait(testing_support::boundedWaitMs(5000))) << "xdotool search ended";
        }
        return ids;
    }

    // Waits (bounded: it waits on an outside program) for such a window.
    std::vector<std::string> waitForWindows(pid_t pid, const std::string& pattern,
                                            int timeoutMs = testing_support::boundedWaitMs(30000)) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            auto ids = windows(pid, pattern);
            if (!ids.empty() || std::chrono::steady_clock::now() > deadline)
                return ids;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    std::optional<int> xdotool(std::vector<std::string> args) const
    {
        args.insert(args.begin(), "/usr/bin/xdotool");
        return testing_support::runToEnd(args, testing_support::boundedWaitMs(10000), { env() });
    }

private:
    std::unique_ptr<TestProcess> server;
    std::unique_ptr<TestProcess> windowManager; // ends before its server
    std::string name;
    std::string why;
};

class Program : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.start()) << display.whyNotStarted();
        runtime = home.path() + "/run";
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        linkFonts(4);
    }

    // The first count of the program's families, linked into the test's home
    // (or into folder).
    void linkFonts(int count, fs::path folder = {})
    {
        if (folder.empty())
            folder = fs::path(home.path()) / ".local/share/fonts/kelm";
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i)
            fs::create_symlink(installedFontFolder() / fontFiles[i], folder / fontFiles[i]);
    }

    fs::path settingsFile() const { return fs::path(home.path()) / ".config/Kelm/Mixara App.settings"; }

    void writeSettings(const std::map<std::string, std::string>& values)
    {
        fs::create_directories(settingsFile().parent_path());
        std::ofstream out(settingsFile());
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
        for (const auto& [k, v] : values)
            out << "  <VALUE name=\"" << k << "\" val=\"" << v << "\"/>\n";
        out << "</PROPERTIES>\n";
    }

    std::vector<std::string> environment() const
    {
        return {"HOME=" + home.path(),
                "XDG_RUNTIME_DIR=" + runtime,
                "XDG_DATA_HOME=" + home.path() + "/.local/share",
                "XDG_CONFIG_HOME=" + home.path() + "/.config",
                "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent",
                display.env()};
    }

    std::unique_ptr<TestProcess> launch()
    {
        return TestProcess::start({ programBinary() }, environment(), TestProcess::Stderr::inherit, "/");
    }

    // How a test starts the program, with its standard error in the output
    // that readLine reads.
    struct Start
    {
        // A change "NAME=value" replaces that entry of the environment, a
        // bare "NAME" removes it.
        std::vector<std::string> changes;
        // Without the capabilities that let root past file modes, so that a
        // test's modes hold under root as for any user.
        bool withoutDacOverride = false;
        // What runs: the program, a link to it or what starts it, with its
        // arguments; empty: programBinary().
        std::vector<std::string> command;
        // The folder it starts in; empty: "/", so that no start depends on
        // the test's own.
        std::string folder;
    };

    std::unique_ptr<TestProcess> launchReadingStderr(const std::vector<std::string>& changes = {},
                                                     bool withoutDacOverride = false, const std::string& binary = {})
    {
        return start({ changes, withoutDacOverride, { binary.empty() ? programBinary() : binary }, {} });
    }

    std::unique_ptr<TestProcess> start(const Start& how)
    {
        const auto& changes = how.changes;
        std::vector<std::string> argv {"/usr/bin/env"}, env;
        for (const auto& entry : environment())
        {
            const auto name = entry.substr(0, entry.find('='));
            const bool changed = std::any_of(changes.begin(), changes.end(), [&](const std::string& c) {
                return c.substr(0, c.find('=')) == name;
            });
            if (!changed)
                env.push_back(entry);
        }
        for (const auto& c : changes)
        {
            if (c.find('=') == std::string::npos)
                argv.insert(argv.end(), {"-u", c});
            else
                env.push_back(c);
        }
        if (how.withoutDacOverride)
            argv.insert(argv.end(), { "/usr/bin/setpriv", "--inh-caps=-all",
                                      "--bounding-set=-dac_override,-dac_read_search,-fowner" });
        if (how.command.empty())
            argv.push_back(programBinary());
        argv.insert(argv.end(), how.command.begin(), how.command.end());
        return TestProcess::start(argv, env, TestProcess::Stderr::intoOutput, how.folder.empty() ? "/" : how.folder);
    }

    // Its lines that carry the program's name, up to the end of its output.
    static std::vector<std::string> ownLines(TestProcess& p, int timeoutMs = testing_support::boundedWaitMs(20000))
    {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (auto line = p.readLine(msUntil(deadline)))
        {
            if (line->rfind("Mixara App: ", 0) == 0)
                lines.push_back(*line);
        }
        return lines;
    }

    // The first of its lines that contains text (those before it are dropped).
    static std::optional<std::string> lineWith(TestProcess& p, const std::string& text,
                                               int timeoutMs = testing_support::boundedWaitMs(20000))
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (auto line = p.readLine(msUntil(deadline)))
        {
            if (line->find(text) != std::string::npos)
                return line;
        }
        return std::nullopt;
    }

    static int msUntil(std::chrono::steady_clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<std::int64_t>(0, left.count()));
    }

    std::unique_ptr<TestProcess> holdLocks(const std::vector<std::string>& names)
    {
        std::vector<std::string> argv {"/usr/bin/python3", testing_support::sourceRoot() + "/tests/app/hold_locks.py", runtime};
        argv.insert(argv.end(), names.begin(), names.end());
        auto helper = TestProcess::start(argv);
        EXPECT_NE(helper, nullptr);
        if (helper != nullptr)
        {
            EXPECT_EQ(helper->readLine(testing_support::boundedWaitMs(10000)), std::optional<std::string>("held"));
        }
        return helper;
    }

    // The program with the loopback HTTPS server's authority the only one it
    // trusts, through a mount namespace of its own, and the server as its
    // update host.
    std::unique_ptr<TestProcess> startTrusting(const testing_support::HttpsTestServer& server)
    {
        const std::string trusted = "/etc/ssl/certs/ca-certificates.crt";
        EXPECT_TRUE(fs::is_regular_file(trusted)) << trusted << " is missing (package ca-certificates)";
        writeSettings({ { "UpdateHost", "127.0.0.1:" + std::to_string(server.httpsPort) } });
        return start({ {},
                       false,
                       { "/usr/bin/unshare", "--mount", "--propagation", "private", "--", "/bin/sh", "-c",
                         "mount --bind \"$0\" " + trusted + " && exec \"$1\"", server.caBundle(), programBinary() } });
    }

    // Asks the program to quit as a terminal's Ctrl+C does; its exit status.
    static std::optional<int> quit(TestProcess& p)
    {
        ::kill(p.pid(), SIGINT);
        return p.wait(testing_support::boundedWaitMs(20000));
    }

    // The refusal message box: it appears, the main window does not, and
    // confirming the box ends the program with status 1.
    void expectRefusalBox(TestProcess& app)
    {
        const auto box = display.waitForWindows(app.pid(), "^Error$");
        ASSERT_EQ(box.size(), 1u) << "no message box";
        EXPECT_TRUE(display.windows(app.pid(), "^Mixara App$").empty());
        // Focus the box, then press Return as a user would.
        display.xdotool({"windowfocus", "--sync", box[0]});
        display.xdotool({"key", "Return"});
        auto status = app.wait(testing_support::boundedWaitMs(10000));
        if (!status)
        {
            // The key did not reach the box; the program must still not have a window.
            EXPECT_TRUE(display.windows(app.pid(), "^Mixara App$").empty());
            ::kill(app.pid(), SIGTERM);
            FAIL() << "the box did not take Return";
        }
        EXPECT_EQ(status, 1);
    }

    TempFolder home;
    std::string runtime;
    Display display;
};

TEST_F(Program, OpensItsWindowOnceAndASecondLaunchEndsWithoutOne)
{
    auto first = launch();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(display.waitForWindows(first->pid(), "^Mixara App$").size(), 1u);

    bool sized = false;
    for (int attempt = 0; attempt < 5 && !sized; ++attempt)
    {
        auto geometry = TestProcess::start({"/usr/bin/xdotool", "search", "--all", "--onlyvisible", "--pid",
                                            std::to_string(first->pid()), "--name", "^Mixara App$",
                                            "getwindowgeometry", "%@"},
                                           {display.env()});
        ASSERT_NE(geometry, nullptr);
        while (auto line = geometry->readLine(testing_support::boundedWaitMs(5000)))
            sized = sized || line->find("Geometry: 1200x720") != std::string::npos;
    }
    EXPECT_TRUE(sized);

    // While the second runs, the display never shows a second main window.
    auto second = launchReadingStderr();
    ASSERT_NE(second, nullptr);
    std::optional<int> secondStatus;
    std::size_t most = 0;
    const auto deadline = std::chrono::steady_clock::now()
                          + std::chrono::milliseconds(testing_support::boundedWaitMs(20000));
    while (!secondStatus && std::chrono::steady_clock::now() < deadline)
    {
        most = std::max(most, display.windows(0, "^Mixara App$").size());
        secondStatus = second->wait(0);
    }
    EXPECT_EQ(secondStatus, 0) << "the second instance did not end by itself";
    EXPECT_EQ(most, 1u);
    EXPECT_EQ(ownLines(*second), (std::vector<std::string> {"Mixara App: already running"}));
    EXPECT_EQ(display.windows(first->pid(), "^Mixara App$").size(), 1u);

    EXPECT_EQ(quit(*first), 0);

    // The quit wrote the settings, and a new start takes the freed lock.
    std::map<std::string, std::string> values;
    auto reader = TestProcess::start({"/usr/bin/python3", testing_support::sourceRoot() + "/tests/app/read_settings.py",
                                      settingsFile().string()});
    ASSERT_NE(reader, nullptr);
    while (auto line = reader->readLine(testing_support::boundedWaitMs(10000)))
    {
        if (*line == "end")
            break;
        values[line->substr(0, line->find('='))] = line->substr(line->find('=') + 1);
    }
    EXPECT_EQ(values.size(), 8u);
    EXPECT_EQ(values["Mixara2Port"], "1234");

    auto third = launch();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(display.waitForWindows(third->pid(), "^Mixara App$").size(), 1u);
    EXPECT_EQ(quit(*third), 0);
}

struct QuitCase
{
    int signal;
    const char* name;
};

void PrintTo(const QuitCase& c, std::ostream* os)
{
    *os << "SIG" << c.name;
}

class QuitSignal : public Program, public testing::WithParamInterface<QuitCase>
{
};

// As at logout (SIGTERM, SIGHUP) or Ctrl+C: the program ends as its close
// button ends it, with status 0, its settings written and its lock free.
TEST_P(QuitSignal, EndsTheProgramAsTheCloseButtonDoes)
{
    auto app = launch();
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(display.waitForWindows(app->pid(), "^Mixara App$").size(), 1u);
    ASSERT_EQ(::kill(app->pid(), GetParam().signal), 0);
    EXPECT_EQ(app->wait(testing_support::boundedWaitMs(20000)), 0) << "killed by the signal, or still running";

    const auto root = testing_support::runCapturing(
        { "/usr/bin/xmllint", "--xpath", "name(/*)", settingsFile().string() });
    EXPECT_EQ(root.status, std::optional<int>(0));
    EXPECT_EQ(root.output, "PROPERTIES\n");
    const auto port = testing_support::runCapturing({ "/usr/bin/xmllint", "--xpath",
                                                      "string(/PROPERTIES/VALUE[@name='Mixara2Port']/@val)",
                                                      settingsFile().string() });
    EXPECT_EQ(port.output, "1234\n");
    EXPECT_NE(holdLocks({ "Mixara App" }), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal,
                         testing::Values(QuitCase { SIGTERM, "TERM" }, QuitCase { SIGHUP, "HUP" },
                                         QuitCase { SIGINT, "INT" }),
                         [](const testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

// The mask of signals a line of /proc/PID/status lists ("SigIgn", "SigCgt").
std::uint64_t signalMask(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    return 0;
}

bool inMask(std::uint64_t mask, int signal)
{
    return (mask >> (signal - 1)) & 1u;
}

// Under nohup a hang-up is not the user's wish to quit: as the kernel has
// it, the program catches the other two and leaves the hang-up ignored.
TEST_F(Program, AHangUpThatNohupIgnoresStaysIgnored)
{
    auto app = TestProcess::start({ "/usr/bin/nohup", programBinary() }, environment());
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(display.waitForWindows(app->pid(), "^Mixara App$").size(), 1u);
    const auto ignored = signalMask(app->pid(), "SigIgn"), caught = signalMask(app->pid(), "SigCgt");
    EXPECT_TRUE(inMask(ignored, SIGHUP));
    EXPECT_FALSE(inMask(caught, SIGHUP));
    EXPECT_TRUE(inMask(caught, SIGTERM));
    EXPECT_TRUE(inMask(caught, SIGINT));
    EXPECT_EQ(quit(*app), 0);
}

TEST_F(Program, ARunningSiblingGivesTheMessageAndNoWindow)
{
    auto helper = holdLocks({"Kelm Convoy", "Kelm QUORUM"});
    ASSERT_NE(helper, nullptr);
    auto app = launchReadingStderr();
    ASSERT_NE(app, nullptr);
    // Named on the terminal as in the box.
    const auto line = lineWith(*app, "Mixara App: ");
    ASSERT_TRUE(line.has_value()) << "nothing on stderr";
    EXPECT_EQ(*line, "Mixara App: Kelm Convoy is running, please close it before running Mixara App.");
    expectRefusalBox(*app);
}

TEST_F(Program, AMissingFontFamilyGivesTheMessageAndNoWindow)
{
    linkFonts(3);
    auto app = launch();
    ASSERT_NE(app, nullptr);
    expectRefusalBox(*app);
}

TEST_F(Program, MissingFontsTellWhereTheyAreLookedForAndHowToInstallThem)
{
    // As under sudo: another home, no XDG_DATA_HOME; then a data folder of its own.
    struct Case
    {
        std::vector<std::string> changes;
        fs::path folder;
    };
    const fs::path data = fs::path(home.path()) / "data";
    for (const auto& c : {Case {{"XDG_DATA_HOME"}, fs::path(home.path()) / ".local/share/fonts/kelm"},
                          Case {{"XDG_DATA_HOME=" + data.string()}, data / "fonts/kelm"}})
    {
        SCOPED_TRACE(c.folder);
        linkFonts(3, c.folder);
        auto app = launchReadingStderr(c.changes);
        ASSERT_NE(app, nullptr);
        const auto where = lineWith(*app, "Mixara App: ");
        ASSERT_TRUE(where.has_value()) << "nothing on stderr";
        // The one family that is not there, and where the others are.
        EXPECT_EQ(where->rfind("Mixara App: missing fonts (KELM Noto Sans CJK SC B);", 0), 0u) << *where;
        const auto others = "; the other families are in " + c.folder.string();
        EXPECT_EQ(where->substr(where->size() - std::min(where->size(), others.size())), others) << *where;
        EXPECT_NE(where->find("fontconfig"), std::string::npos) << *where;
        EXPECT_NE(where->find(fs::path(programBinary()).parent_path().parent_path() / "share/mixara-app/fonts"),
                  std::string::npos)
            << *where;
        const auto how = lineWith(*app, "Mixara App: ");
        ASSERT_TRUE(how.has_value());
        // As the README names it, and where it puts them.
        EXPECT_EQ(how->find(testing_support::sourceRoot()), std::string::npos) << *how;
        EXPECT_EQ(how->rfind("Mixara App: install the program again (cmake --install), or run scripts/install-fonts ",
                             0),
                  0u)
            << *how;
        EXPECT_NE(how->find("(it puts them in " + c.folder.string() + ")"), std::string::npos) << *how;
        expectRefusalBox(*app);
    }
}

// The program as a package installs it, under /usr/local of a DESTDIR, made
// once for the tests that start it: the prefix, as the kernel names it (the
// program names its folders so); empty when the install failed.
const fs::path& installedPrefix()
{
    static const TempFolder destdir;
    static const fs::path prefix = [] {
        const auto status = testing_support::runToFile({ "/usr/bin/env", "DESTDIR=" + destdir.path(), ORVANE_CMAKE,
                                                         "--install", ORVANE_BUILD_FOLDER, "--prefix", "/usr/local" },
                                                       destdir.file("install.log"),
                                                       testing_support::boundedWaitMs(120000));
        EXPECT_EQ(status, 0) << testing_support::readWhole(destdir.file("install.log"));
        std::error_code error;
        return status == 0 ? fs::canonical(destdir.path() + "/usr/local", error) : fs::path();
    }();
    return prefix;
}

// Installed as a package would be: a user who never ran the font installer
// starts it however a desktop or a shell does, from any folder, the
// install's own fonts drawing its window; with one of them gone the box
// names that one, where it looked and where the others are, and the status
// is 1.
TEST_F(Program, AnInstallStartsHoweverItIsStartedForAUserWithoutFontsOfTheirOwn)
{
    const auto& prefix = installedPrefix();
    ASSERT_FALSE(prefix.empty());
    const auto installed = prefix / "bin/mixara-app";
    const auto fonts = prefix / "share/mixara-app/fonts";
    for (const auto* f : fontFiles)
        EXPECT_TRUE(fs::is_regular_file(fonts / f)) << f;
    fs::remove_all(fs::path(home.path()) / ".local/share/fonts");

    // A link in the user's own folder of programs, and a link to that link.
    const auto links = fs::path(home.path()) / ".local/bin";
    fs::create_directories(links);
    fs::create_symlink(installed, links / "mixara-app");
    fs::create_symlink(links / "mixara-app", fs::path(home.path()) / "mixara");

    const auto entry = prefix / "share/applications" / (std::string(ORVANE_APP_ID) + ".desktop");
    const std::vector<std::string> fromMenu { "/usr/bin/python3",
                                              testing_support::sourceRoot() + "/tests/app/launch_desktop_entry.py",
                                              entry.string() };
    // GLib would tell a session bus of the launch, or start one.
    const auto menuWith = [](const fs::path& onPath) {
        return std::vector<std::string> { "PATH=" + onPath.string() + ":/usr/bin:/bin",
                                          "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent", "GIO_USE_VFS=local" };
    };
    struct Case
    {
        const char* how;
        Start start;
    };
    const Case cases[] = {
        { "its menu entry, the install's bin on PATH, from the home folder",
          { menuWith(prefix / "bin"), false, fromMenu, home.path() } },
        { "its menu entry, a link to it on PATH, from the home folder",
          { menuWith(links), false, fromMenu, home.path() } },
        { "a link to that link by its full path, from /", { {}, false, { home.path() + "/mixara" }, "/" } },
        { "its full path, from /", { {}, false, { installed.string() }, "/" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        auto app = start(c.start);
        ASSERT_NE(app, nullptr);
        // The display is this test's own: the window is the program's,
        // whichever process started it.
        EXPECT_EQ(display.waitForWindows(0, "^Mixara App$").size(), 1u);
        EXPECT_EQ(quit(*app), 0);
        for (const auto& line : ownLines(*app))
            EXPECT_EQ(line.find("fonts"), std::string::npos) << line;
    }

    // Taken away for this start only: the install serves other tests too.
    struct Aside
    {
        fs::path file, aside;
        ~Aside()
        {
            std::error_code error;
            fs::rename(aside, file, error);
        }
    } lost { fonts / fontFiles[0], fonts / (std::string(fontFiles[0]) + ".aside") };
    fs::rename(lost.file, lost.aside);
    auto app = start({ { "PATH=" + links.string() + ":/usr/bin:/bin" }, false, { "mixara-app" }, home.path() });
    ASSERT_NE(app, nullptr);
    const auto where = lineWith(*app, "Mixara App: missing fonts");
    ASSERT_TRUE(where.has_value()) << "nothing on stderr";
    // That family alone is named missing, the others where they were found.
    EXPECT_EQ(
        where->rfind("Mixara App: missing fonts (KELM Noto Sans Hindi R); they are looked for in " + fonts.string(), 0),
        0u)
        << *where;
    const auto others = "; the other families are in " + fonts.string();
    EXPECT_EQ(where->substr(where->size() - std::min(where->size(), others.size())), others) << *where;
    expectRefusalBox(*app);
}

TEST_F(Program, WithoutADisplayEndsWithTheReasonAndStatusOne)
{
    // A display number that nothing on this machine serves.
    int free = 99;
    while (fs::exists("/tmp/.X" + std::to_string(free) + "-lock")
           || fs::exists("/tmp/.X11-unix/X" + std::to_string(free)))
        ++free;
    const std::string absent = ":" + std::to_string(free);

    struct Case
    {
        std::string change, named;
    };
    for (const auto& c : {Case {"DISPLAY=" + absent, "DISPLAY=" + absent}, Case {"DISPLAY", "DISPLAY is not set"}})
    {
        SCOPED_TRACE(c.change);
        auto app = launchReadingStderr({c.change});
        ASSERT_NE(app, nullptr);
        const auto lines = ownLines(*app);
        EXPECT_EQ(app->wait(testing_support::boundedWaitMs(20000)), 1) << "crashed or still runs";
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("Mixara App: cannot open the display", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
    }
}

TEST_F(Program, TheXServerGoingAwaySaysSoAndEndsWithStatusOne)
{
    auto app = launchReadingStderr();
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(display.waitForWindows(app->pid(), "^Mixara App$").size(), 1u);
    const auto name = display.env().substr(display.env().find('=') + 1);
    display.endServer();
    const auto lines = ownLines(*app);
    EXPECT_EQ(app->wait(testing_support::boundedWaitMs(20000)), 1) << "crashed or still runs";
    EXPECT_EQ(lines, (std::vector<std::string> { "Mixara App: lost the connection to the X server at DISPLAY=" + name
                                                 + "; ending" }));
}

// A folder the settings cannot be written to, as the kernel's file modes
// have it: said once, whatever the changes, and the program runs on.
struct UnwritableCase
{
    const char* name;
    std::function<void(const fs::path& home)> make;
    const char* reason;
};

void PrintTo(const UnwritableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnwritableSettings : public Program, public testing::WithParamInterface<UnwritableCase>
{
protected:
    void TearDown() override
    {
        // Modes back, so that the home can be removed.
        for (const auto& p : { fs::path(home.path()), fs::path(home.path()) / ".config/Kelm" })
        {
            std::error_code error;
            fs::permissions(p, fs::perms::owner_all, error);
        }
    }
};

TEST_P(UnwritableSettings, SaysOnceThatTheSettingsCannotBeSaved)
{
    GetParam().make(home.path());
    auto app = launchReadingStderr({}, true);
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(display.waitForWindows(app->pid(), "^Mixara App$").size(), 1u);
    // The first run's keys are due 3000 ms after the start.
    const auto first = lineWith(*app, "settings cannot be saved");
    ASSERT_TRUE(first.has_value()) << "nothing said";
    ASSERT_EQ(::kill(app->pid(), SIGTERM), 0);
    const auto rest = ownLines(*app);
    EXPECT_EQ(app->wait(testing_support::boundedWaitMs(20000)), 0);
    EXPECT_EQ(*first, "Mixara App: settings cannot be saved to " + settingsFile().string() + ": " + GetParam().reason);
    for (const auto& line : rest)
        EXPECT_EQ(line.find("settings cannot be saved"), std::string::npos) << "said again: " << line;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnwritableSettings,
    testing::Values(UnwritableCase { "KelmFolderMode000",
                                     [](const fs::path& home) {
                                         fs::create_directories(home / ".config/Kelm");
                                         fs::permissions(home / ".config/Kelm", fs::perms::none);
                                     },
                                     "Permission denied" },
                    UnwritableCase { "ConfigAPlainFile",
                                     [](const fs::path& home) { std::ofstream(home / ".config").put('x'); },
                                     "Not a directory" },
                    UnwritableCase { "ReadOnlyHome",
                                     [](const fs::path& home) {
                                         fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
                                     },
                                     "Permission denied" }),
    [](const testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.name); });

// Its settings are the user's as any program's files are: a new file is
// 0666 less the umask, its folder 0777 less it, and a file whose mode the
// user chose keeps it when the program writes it again.
TEST_F(Program, TheSettingsItWritesFollowTheUmaskAndAnExistingFileKeepsItsMode)
{
    struct Case
    {
        const char* umask;
        mode_t existing; // 0: none
        mode_t file, folder;
    };
    for (const auto& c : { Case { "022", 0, 0644, 0755 }, Case { "077", 0, 0600, 0700 }, Case { "002", 0, 0664, 0775 },
                           Case { "022", 0640, 0640, 0 }, Case { "077", 0604, 0604, 0 } })
    {
        SCOPED_TRACE(std::string("umask ") + c.umask + ", existing " + std::to_string(c.existing));
        fs::remove_all(fs::path(home.path()) / ".config");
        if (c.existing != 0)
        {
            writeSettings({ { "Mixara2Port", "4321" } });
            fs::permissions(settingsFile(), static_cast<fs::perms>(c.existing));
        }
        auto app = start(
            { {}, false, { "/bin/sh", "-c", std::string("umask ") + c.umask + " && exec \"$0\"", programBinary() } });
        ASSERT_NE(app, nullptr);
        ASSERT_EQ(display.waitForWindows(app->pid(), "^Mixara App$").size(), 1u);
        EXPECT_EQ(quit(*app), 0);
        struct stat file = {}, folder = {};
        ASSERT_EQ(::stat(settingsFile().c_str(), &file), 0);
        EXPECT_EQ(file.st_mode & 07777, c.file);
        ASSERT_EQ(::stat(settingsFile().parent_path().c_str(), &folder), 0);
        if (c.folder != 0)
        {
            EXPECT_EQ(folder.st_mode & 07777, c.folder);
        }
        // Written again, not merely left: the keys the first run writes back are there.
        EXPECT_NE(testing_support::readWhole(settingsFile()).find("SkipOrvaneUpdate"), std::string::npos);
    }
}

TEST_F(Program, ASettingsFileAboveTheBoundIsCalledTooLargeAndKept)
{
    // Well formed, one value longer than the bound.
    fs::create_directories(settingsFile().parent_path());
    {
        std::ofstream out(settingsFile());
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"TidelCustomMix\" val=\""
            << std::string(17u << 20, 'm') << "\"/>\n</PROPERTIES>\n";
    }
    ASSERT_EQ(testing_support::runToEnd({ "/usr/bin/xmllint", "--noout", "--huge", settingsFile().string() }), 0);
    auto app = launchReadingStderr();
    ASSERT_NE(app, nullptr);
    const auto line = lineWith(*app, "Mixara App: ");
    ASSERT_TRUE(line.has_value()) << "nothing said";
    const auto kept = settingsFile().string() + ".unreadable.1";
    EXPECT_EQ(*line, "Mixara App: the settings file " + settingsFile().string() + " is larger than 16 MiB; kept as "
                         + kept + ", starting from the defaults");
    ASSERT_EQ(display.waitForWindows(app->pid(), "^Mixara App$").size(), 1u);
    EXPECT_EQ(quit(*app), 0);
    EXPECT_GT(fs::file_size(kept), 17u << 20);
}

TEST_F(Program, ALockThatCannotBeCreatedEndsWithTheReasonAndStatusOne)
{
    struct Case
    {
        std::vector<std::string> changes;
        std::vector<std::string> named;
    };
    // Neither folder usable: the runtime folder missing, ~/.cache a plain file.
    const std::string missing = home.path() + "/gone", cache = home.path() + "/.cache";
    std::ofstream(cache).put('x');
    // A usable folder, but a folder stands where the lock file should be.
    const std::string lockFile = runtime + "/Mixara App.lock";
    ASSERT_EQ(::mkdir(lockFile.c_str(), 0700), 0);

    for (const auto& c : {Case {{"XDG_RUNTIME_DIR=" + missing}, {missing, cache}}, Case {{}, {lockFile}}})
    {
        SCOPED_TRACE(c.named[0]);
        auto app = launchReadingStderr(c.changes);
        ASSERT_NE(app, nullptr);
        const auto lines = ownLines(*app);
        EXPECT_EQ(app->wait(testing_support::boundedWaitMs(20000)), 1);
        ASSERT_EQ(lines.size(), 1u);
        for (const auto& path : c.named)
            EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    }
}

TEST_F(Program, ASiblingLockThatCannotBeExaminedIsNotTakenForARunningSibling)
{
    // A folder where the sibling's lock file should be: nothing can hold
    // that lock, nor can anyone tell from it whether the sibling runs.
    const std::string sibling = runtime + "/Kelm Convoy.lock";
    ASSERT_EQ(::mkdir(sibling.c_str(), 0700), 0);
    auto app = launchReadingStderr();
    ASSERT_NE(app, nullptr);
    const auto lines = ownLines(*app);
    EXPECT_EQ(app->wait(testing_support::boundedWaitMs(20000)), 1)
        << "the program waits, most likely behind a message box";
    EXPECT_TRUE(display.windows(0, "^Error$").empty());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Kelm Convoy"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(sibling), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("is running,"), std::string::npos) << lines[0];
}

TEST_F(Program, AnUnreachableUpdateHostStillOpensTheWindow)
{
    // Port 1 on loopback: nobody listens in the test's own network.
    writeSettings({{"UpdateHost", "127.0.0.1:1"}});
    auto app = launch();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(display.waitForWindows(app->pid(), "^Mixara App$").size(), 1u);
    EXPECT_EQ(quit(*app), 0);
}

// The update host is asked for start-up's three manifests and the video
// consoles' two, each once.
TEST_F(Program, AsksTheUpdateHostForAllFiveManifestsOnce)
{
    const testing_support::HttpsTestServer server;
    ASSERT_TRUE(server.started()) << "the loopback HTTPS server did not start";
    ASSERT_TRUE(fs::create_directory(server.docrootFile("lmr")));
    const char* const paths[] = { "/kelm-devices-manifest.json", "/manifest.json", "/mxs-mini-manifest.json",
                                  "/lmr/lmr-update-manifest.json", "/lmr/lmrsprig-update-manifest.json" };
    for (const char* path : paths)
        server.serve(path, R"({"master-version": {"full-version": "1.2.07.1190"}})");
    auto app = startTrusting(server);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(display.waitForWindows(app->pid(), "^Mixara App$").size(), 1u);
    for (const char* path : paths)
        EXPECT_TRUE(server.awaitGet(path)) << path << " was never asked for";
    EXPECT_EQ(quit(*app), 0);
    for (const char* path : paths)
        EXPECT_EQ(server.gets(path), 1u) << path;
}

// An update server that sends garbage is told apart from an unreachable
// one: a line on standard error for each manifest refused at start-up, with
// why, and the window opens as ever.
TEST_F(Program, EachRefusedUpdateManifestIsToldOnceWithWhy)
{
    // The three manifests the program fetches at start-up, each served badly.
    struct Served
    {
        std::string bytes;
        std::size_t cutAfter; // npos: whole
        std::string why;
    };
    constexpr auto whole = std::string::npos;
    const std::string version = R"({"master-version": {"os-version": "2.0.1"}})";
    const std::vector<std::array<Served, 3>> rounds = {
        { { { std::string(65, '[') + std::string(65, ']'), whole, "nesting deeper than 64 levels at byte 64" },
            { R"({"master-version": {"os-version": ")" + std::string(5u << 20, 'x') + "\"}}", whole,
              "longer than 4194304 bytes" },
            { "{\"master-version\": \"\xff\xfe\"}", whole, "bytes that are not UTF-8" } } },
        // A NUL byte inside a text and after a whole value, and a server
        // that announces more than it sends.
        { { { R"({"master-version": {"os-version": "2.0.1)" + std::string(1, '\0') + R"("}})", whole,
              "a NUL byte at byte 40" },
            { version + std::string(1, '\0'), whole, "a NUL byte at byte 43" },
            { version, 20, "cut off after 20 of 43 bytes" } } },
    };
    const char* const paths[] = { "/kelm-devices-manifest.json", "/manifest.json", "/mxs-mini-manifest.json" };
    for (const auto& round : rounds)
    {
        SCOPED_TRACE(round[0].why);
        const testing_support::HttpsTestServer server;
        ASSERT_TRUE(server.started()) << "the loopback HTTPS server did not start";
        for (std::size_t i = 0; i < round.size(); ++i)
        {
            if (round[i].cutAfter == whole)
                server.serve(paths[i], round[i].bytes);
            else
                server.serveCutOff(paths[i], round[i].bytes, round[i].cutAfter);
        }
        const auto host = "127.0.0.1:" + std::to_string(server.httpsPort);
        auto app = startTrusting(server);
        ASSERT_NE(app, nullptr);
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < round.size(); ++i)
            expected.push_back("refused the update manifest https://" + host + paths[i] + " (" + round[i].why
                               + "): nothing is offered from it");
        std::vector<std::string> told;
        const auto deadline = std::chrono::steady_clock::now()
                              + std::chrono::milliseconds(testing_support::boundedWaitMs(30000));
        while (told.size() < expected.size())
        {
            const auto line = app->readLine(msUntil(deadline));
            if (!line)
                break;
            if (line->find("refused") != std::string::npos)
                told.push_back(*line);
        }
        EXPECT_EQ(told, expected);
        EXPECT_EQ(display.waitForWindows(app->pid(), "^Mixara App$").size(), 1u);
        EXPECT_EQ(server.gets(paths[2]), 1u);
        ASSERT_EQ(::kill(app->pid(), SIGINT), 0);
        while (auto line = app->readLine(testing_support::boundedWaitMs(20000)))
            EXPECT_EQ(line->find("refused"), std::string::npos) << "told again: " << *line;
        EXPECT_EQ(app->wait(testing_support::boundedWaitMs(20000)), 0);
    }
}

// Opened by the first export, MP3 or upload check (audio/formats/CodecLibraries.h)
// or date text (platform/desktop/IcuLibrary.h), not with the program: FFmpeg's
// resampler alone brings some twenty libraries.
const char* const librariesOnlyJobsNeed[] = { "libswresample", "libavutil",  "libmp3lame", "libebur128",
                                              "libavformat",   "libavcodec", "libicuuc",   "libicui18n" };

TEST_F(Program, StartsWithoutTheLibrariesThatOnlyJobsNeed)
{
    auto app = launch();
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(display.waitForWindows(app->pid(), "^Mixara App$").size(), 1u);
    std::ifstream maps("/proc/" + std::to_string(app->pid()) + "/maps");
    std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    ASSERT_NE(mapped.find("libc.so"), std::string::npos) << "the map was read";
    for (const char* library : librariesOnlyJobsNeed)
        EXPECT_EQ(mapped.find(library), std::string::npos) << library;
    EXPECT_EQ(quit(*app), 0);
}

// Nor are they, or libsystemd (whose sd-bus the power notices open after the
// window is on the screen), among the libraries the loader maps before main.
TEST(ProgramBinary, NeedsNoneOfTheLibrariesItOpensWhenFirstNeeded)
{
    auto readelf = TestProcess::start({"/usr/bin/readelf", "--dynamic", ORVANE_APP_BINARY});
    ASSERT_NE(readelf, nullptr);
    std::vector<std::string> needed;
    while (auto line = readelf->readLine(testing_support::boundedWaitMs(10000)))
        if (line->find("(NEEDED)") != std::string::npos)
            needed.push_back(*line);
    EXPECT_EQ(readelf->wait(testing_support::boundedWaitMs(10000)), 0);
    ASSERT_FALSE(needed.empty()) << "readelf listed no library";
    const auto has = [&needed](const std::string& library) {
        return std::any_of(needed.begin(), needed.end(), [&](const std::string& line) {
            return line.find("[" + library) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("libc.so")) << "the list was read";
    for (const char* library : librariesOnlyJobsNeed)
        EXPECT_FALSE(has(library)) << library;
    EXPECT_FALSE(has("libsystemd"));
}

TEST_F(Program, SettingsFromTheEarlierPlaceAreSavedUnderXdgConfigHome)
{
    // ~/.config/Kelm holds the user's settings; XDG_CONFIG_HOME names a
    // folder that has none yet.
    writeSettings({{"Mixara2Port", "4321"}});
    const auto readText = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto before = readText(settingsFile());
    const std::string configHome = home.path() + "/xdg";
    auto app = launchReadingStderr({"XDG_CONFIG_HOME=" + configHome});
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(display.waitForWindows(app->pid(), "^Mixara App$").size(), 1u);
    EXPECT_EQ(quit(*app), 0);

    std::map<std::string, std::string> values;
    auto reader = TestProcess::start({"/usr/bin/python3", testing_support::sourceRoot() + "/tests/app/read_settings.py",
                                      configHome + "/Kelm/Mixara App.settings"});
    ASSERT_NE(reader, nullptr);
    while (auto line = reader->readLine(testing_support::boundedWaitMs(10000)))
    {
        if (*line == "end")
            break;
        values[line->substr(0, line->find('='))] = line->substr(line->find('=') + 1);
    }
    EXPECT_EQ(reader->wait(testing_support::boundedWaitMs(10000)), 0) << "no settings file under XDG_CONFIG_HOME";
    EXPECT_EQ(values.size(), 8u);
    EXPECT_EQ(values["Mixara2Port"], "4321");
    EXPECT_EQ(readText(settingsFile()), before) << "the earlier file changed";
}

} // namespace
