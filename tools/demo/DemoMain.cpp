// The demo's entry: the program itself (its application object, main
// component and engine) on simulated units chosen on the command line,
// until its window is closed. scripts/demo runs it in a private network
// namespace, where the video consoles' fixed ports and broadcasts stay.
#include "app/ApplicationSettings.h"
#include "app/OrvaneApplication.h"
#include "lumara/link/LumaraSshKeys.h"
#include "tools/SimulatedDesk.h"
#include "tools/demo/DemoCommands.h"
#include "tools/demo/DemoFileService.h"
#include "tools/demo/DemoShellPlatform.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#ifndef ORVANE_SFTP_PEER
#error "ORVANE_SFTP_PEER names the orvane-sftp-peer helper, the video console's file service"
#endif

namespace {

constexpr const char* usage =
    "usage: orvane-demo [--units NAME,...|all] [--log] [--real-settings] [--file-service PROGRAM] [--check]\n"
    "  --units NAME,...  the units plugged at start (all: every one); once it runs, standard input\n"
    "                    takes the commands below, one a line\n"
    "  --log             one line on standard output for each setting a unit receives, each question a\n"
    "                    page asks the video console and each change its file service makes to its\n"
    "                    files: unit, what, value\n"
    "  --real-settings   the user's own settings, recording names and caches; without it they live in\n"
    "                    a folder of the run's own, named at start (\"folder PATH\") and removed at the end\n"
    "  --file-service P  the video console's file service helper (the build's orvane-sftp-peer)\n"
    "  --check           checks the arguments and ends\n";

DemoShellPlatform::Options demoOptions;

// Asked to end before the program's own handlers are in place.
std::atomic<bool> endedEarly { false };
extern "C" void askToEnd(int)
{
    endedEarly = true;
}

// Called by JUCE once its message manager exists, on the message thread.
juce::JUCEApplicationBase* makeDemo()
{
    return new OrvaneApplication(std::make_unique<DemoShellPlatform>(demoOptions));
}

// A folder of the run's own under $TMPDIR (or /tmp), so that nothing of an
// earlier run or of the user's own files comes in or is changed; empty, with
// why, when it cannot be made (every path of the run is built from it).
juce::File makeFolder(std::string& why)
{
    const char* base = std::getenv("TMPDIR");
    const std::string parent = base != nullptr && *base != '\0' ? base : "/tmp";
    if (parent.front() != '/')
    {
        why = "TMPDIR=" + parent + " is not an absolute path";
        return {};
    }
    auto pattern = parent + "/orvane-demo-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        why = "cannot make a folder in " + parent + ": " + std::strerror(errno);
        return {};
    }
    return juce::File(juce::String::fromUTF8(pattern.c_str()));
}

// The run's own settings name a calling portal, so that the consoles'
// hosting views show their join address and its QR code (nothing asks it
// anything: the demo's network is loopback only), and the video console's
// reset code, so that its reset is sent. After XDG_CONFIG_HOME is set.
void writeRunSettings()
{
    juce::XmlElement settings("PROPERTIES");
    const auto set = [&](const char* name, const juce::String& v) {
        auto* value = settings.createNewChildElement("VALUE");
        value->setAttribute("name", name);
        value->setAttribute("val", v);
    };
    set(SettingsKeys::callingPortalHost, "portal.example");
    set(SettingsKeys::lumaraFactoryResetCode, juce::String(sim::AnsweringVideoConsole::Options().factoryResetCode));
    const auto file = ApplicationSettings::defaultFile();
    if (!file.getParentDirectory().createDirectory() || !settings.writeTo(file))
        std::fprintf(stderr, "orvane-demo: cannot write %s\n", file.getFullPathName().toRawUTF8());
}

} // namespace

int main(int argc, char* argv[])
{
    bool checkOnly = false, realSettings = false;
    DemoShellPlatform::Options options;
    std::string fileServiceHelper = ORVANE_SFTP_PEER;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            std::printf("%sthe commands:\n", usage);
            for (const auto& line : sim::deskCommandListing())
                std::printf("  %s\n", line.c_str());
            std::printf("the units:\n");
            for (const auto& line : sim::simulatedUnitListing())
                std::printf("  %s\n", line.c_str());
            return 0;
        }
        if (arg == "--units" && i + 1 < argc)
        {
            auto choice = sim::chooseSimulatedUnits(argv[++i]);
            if (!choice.error.empty())
            {
                std::fprintf(stderr, "orvane-demo: %s\n", choice.error.c_str());
                return 2;
            }
            options.units = std::move(choice.units);
            continue;
        }
        if (arg == "--file-service" && i + 1 < argc)
        {
            fileServiceHelper = argv[++i];
            continue;
        }
        if (arg == "--log")
        {
            options.logSettings = true;
            continue;
        }
        if (arg == "--real-settings")
        {
            realSettings = true;
            continue;
        }
        if (arg == "--check")
        {
            checkOnly = true;
            continue;
        }
        std::fprintf(stderr, "orvane-demo: unknown argument \"%s\"\n%s", argv[i], usage);
        return 2;
    }

    if (checkOnly)
        return 0;
    for (const int signal : { SIGTERM, SIGINT, SIGHUP })
        ::signal(signal, askToEnd);
    options.endedEarly = &endedEarly;

    std::string why;
    options.folder = makeFolder(why);
    if (options.folder == juce::File())
    {
        std::fprintf(stderr, "orvane-demo: no folder of its own: %s\n", why.c_str());
        return 1;
    }
    if (realSettings)
        demoSay("settings the user's own (--real-settings)");
    else
    {
        // Everything the program keeps under these folders (settings, recording
        // names, custom mixes, its key for the video console, downloads) is
        // the run's own.
        const auto config = options.folder.getChildFile("config"), cache = options.folder.getChildFile("cache");
        for (const auto& folder : { config, cache })
            if (::mkdir(folder.getFullPathName().toRawUTF8(), 0700) != 0)
            {
                std::fprintf(stderr, "orvane-demo: cannot make %s: %s\n", folder.getFullPathName().toRawUTF8(),
                             std::strerror(errno));
                options.folder.deleteRecursively();
                return 1;
            }
        ::setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_CACHE_HOME", cache.getFullPathName().toRawUTF8(), 1);
        writeRunSettings();
        demoSay("folder " + options.folder.getFullPathName().toStdString());
    }

    // The video console's file service, for the network console of the table.
    std::optional<DemoFileService> fileService;
    const auto identity = LumaraSshKeys().loadOrCreate();
    std::string consoleAddress, consoleName;
    for (const auto& unit : sim::simulatedUnits())
        if (unit.attachment == sim::Attachment::network && consoleAddress.empty())
        {
            consoleAddress = unit.address;
            consoleName = unit.name;
        }
    if (!identity.ok())
        options.fileServiceMissing = "this installation has no key for it: " + identity.error.toStdString();
    else
    {
        fileService.emplace(fileServiceHelper, consoleAddress, identity.publicLine);
        if (fileService->running())
        {
            sim::AnsweringVideoConsole::writeOutOfBoxMedia(fileService->mediaFolder());
            options.mediaFolder = fileService->mediaFolder();
            // Its changes to its files beside the settings the console takes.
            if (options.logSettings)
                fileService->tellChanges(
                    [consoleName](const std::string& change) { demoSay(consoleName + ": file service = " + change); });
        }
        else
            options.fileServiceMissing = fileService->unavailable();
    }
    if (!options.fileServiceMissing.empty())
        std::fprintf(stderr, "orvane-demo: the video console's file service is off: %s\n",
                     options.fileServiceMissing.c_str());

    const auto folder = options.folder;
    demoOptions = std::move(options);
    juce::JUCEApplicationBase::createInstance = &makeDemo;
    const int status = juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
    // First: a demo that takes long to end may be cut short after this.
    folder.deleteRecursively();
    fileService.reset();
    return status;
}
