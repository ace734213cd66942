#include "app/LinuxShellPlatform.h"

#include "common/Clock.h"
#include "common/ThreadChecks.h"
#include "engine/UsbVendorIds.h"
#include "platform/desktop/LinuxAudioSystem.h"
#include "platform/desktop/LinuxDocumentOpener.h"
#include "platform/desktop/LinuxFontCatalog.h"
#include "platform/desktop/LinuxPowerEvents.h"
#include "platform/desktop/LinuxUserNotifier.h"
#include "platform/desktop/X11Display.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/system/LinuxInstanceLock.h"
#include "platform/system/LinuxQuitSignals.h"
#include "platform/system/RunningExecutable.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

std::string envOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The folder above the binary's: the prefix of an install (its bin/), or the
// build folder (its app/). Found from the binary the kernel runs, not from
// argv[0], which a start by a bare name on PATH or through a link leaves
// without its folder.
std::filesystem::path programPrefix()
{
    std::filesystem::path binary = platform::runningExecutable();
    if (binary.empty())
        binary = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
    return binary.parent_path().parent_path();
}

} // namespace

LinuxShellPlatform::LinuxShellPlatform(std::string installed) : installedFonts(std::move(installed)) {}

LinuxShellPlatform::~LinuxShellPlatform()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The power source may still post to the loop; it goes first.
    powerEvents.reset();
}

InstanceLock& LinuxShellPlatform::instanceLock()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!lock)
        lock = std::make_unique<LinuxInstanceLock>();
    return *lock;
}

FontCatalog& LinuxShellPlatform::fonts()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!fontCatalog)
        fontCatalog = std::make_unique<LinuxFontCatalog>(std::vector<std::string> {installedFontFolder(), appFontFolder()});
    return *fontCatalog;
}

PowerEvents& LinuxShellPlatform::power()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!powerEvents)
        powerEvents = std::make_unique<LinuxPowerEvents>();
    return *powerEvents;
}

QuitSignals& LinuxShellPlatform::quitSignals()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!signals)
        signals = std::make_unique<LinuxQuitSignals>();
    return *signals;
}

AudioSystem& LinuxShellPlatform::audio()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!audioSystem)
        audioSystem = std::make_unique<LinuxAudioSystem>();
    return *audioSystem;
}

HttpsFetcher& LinuxShellPlatform::https()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!fetcher)
        fetcher = std::make_unique<LinuxHttpsFetcher>();
    return *fetcher;
}

UserNotifier& LinuxShellPlatform::notifier()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!userNotifier)
        userNotifier = std::make_unique<LinuxUserNotifier>();
    return *userNotifier;
}

DocumentOpener& LinuxShellPlatform::opener()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!documentOpener)
        documentOpener = std::make_unique<LinuxDocumentOpener>();
    return *documentOpener;
}

Clock& LinuxShellPlatform::clock()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    return systemClock();
}

void LinuxShellPlatform::stopMessageLoop()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::MessageManager::getInstance()->stopDispatchLoop();
}

std::string LinuxShellPlatform::displayName()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    return envOrEmpty("DISPLAY");
}

bool LinuxShellPlatform::displayAnswers()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    return x11DisplayAnswers();
}

std::string LinuxShellPlatform::installedFontFolder()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!installedFonts.empty())
        return installedFonts;
    // Beside bin/ of the install, or of the build folder's app/: both have
    // the fonts there, wherever the tree was installed or built.
    return (programPrefix() / ORVANE_INSTALLED_FONTS).string();
}

std::string LinuxShellPlatform::installedUdevRule()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    return installedUdevRuleBeside(programPrefix());
}

std::string installedUdevRuleBeside(const std::filesystem::path& prefix)
{
    // Only an install has it there; a build folder keeps it in udev/.
    const auto rule = prefix / ORVANE_INSTALLED_UDEV_RULES / hidrawUdevRuleName;
    std::error_code error;
    return std::filesystem::is_regular_file(rule, error) ? rule.string() : std::string();
}

std::string LinuxShellPlatform::appFontFolder()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // As scripts/install-fonts chooses it: a blank XDG_DATA_HOME counts as unset.
    auto dataHome = envOrEmpty("XDG_DATA_HOME");
    if (dataHome.find_first_not_of(' ') == std::string::npos)
    {
        const auto home = envOrEmpty("HOME");
        dataHome = (home.empty() ? std::string("~") : home) + "/.local/share";
    }
    return dataHome + "/fonts/kelm";
}

void LinuxShellPlatform::sayWhenDisplayIsLost(const std::string& line)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sayWhenX11DisplayIsLost(line);
}

void LinuxShellPlatform::printToStderr(const std::string& line)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}
