#include "app/OrvaneApplication.h"

#include "app/AppFont.h"
#include "app/ApplicationSettings.h"
#include "app/LinuxShellPlatform.h"
#include "app/MainWindow.h"
#include "app/Translations.h"
#include "engine/KnownUsbDevices.h"
#include "engine/OrvaneEngine.h"
#include "engine/OutputDeviceWatcher.h"
#include "platform/FontCatalog.h"
#include "platform/UserNotifier.h"
#include "ui/common/OrvaneLookAndFeel.h"
#include "update/FirmwareDataOTA.h"
#include "update/GenericFirmwareUpdater.h"
#include "update/LumaraVersions.h"
#include "update/Manifest.h"
#include "update/OrvaneAppUpdater.h"
#include "update/RequiredFirmwareVersions.h"

#include <csignal>

const char* const OrvaneApplication::siblingPrograms[2] = {"Kelm Convoy", "Kelm QUORUM"};

OrvaneApplication::OrvaneApplication(std::unique_ptr<ShellPlatform> p) : ApplicationWithLifeCycleSupport(std::move(p)) {}

OrvaneApplication::~OrvaneApplication()
{
    // Normally shutdown has run; this keeps the order when it has not.
    shutdown();
}

void OrvaneApplication::initialise(const juce::String&)
{
    outcome = runStartUp();
}

OrvaneApplication::StartOutcome OrvaneApplication::runStartUp()
{
    // A write to a socket whose peer has gone must fail with an error, not
    // end the process.
    std::signal(SIGPIPE, SIG_IGN);

    // One try, never a wait: another instance keeps the lock for its whole
    // life. On a restart in place this process holds it already; taking it
    // again would be refused by the lock itself.
    if (!instanceLock)
    {
        instanceLock = platform().instanceLock().tryAcquire(kProgramName, 0);
        if (!instanceLock)
        {
            platform().stopMessageLoop();
            return StartOutcome::alreadyRunning;
        }
    }

    for (const char* sibling : siblingPrograms)
    {
        // Taken and at once released again: only whether it can be taken counts.
        if (platform().instanceLock().tryAcquire(sibling, 0) == nullptr)
        {
            refuseStart(
                        juce::String(sibling) + " is running, please close it before running " + kProgramName + ".");
            return StartOutcome::siblingRunning;
        }
    }

    if (!missingFontFamilies(platform().fonts(), requiredAppFontFamilies()).empty())
    {
        refuseStart("Missing fonts, please reinstall " + getApplicationName());
        return StartOutcome::fontsMissing;
    }

    RegisterForPowerNotifications();

    outputDeviceWatcher = std::make_unique<OutputDeviceWatcher>(
        platform().audio(), std::vector<juce::String> {siblingPrograms[0], siblingPrograms[1]});
    settings = std::make_unique<ApplicationSettings>(*outputDeviceWatcher, platform().clock(), platform().settingsFile());

    // Without an update host there is nothing to ask; start-up goes on as
    // with an unreachable server. Each fetch is bounded by the fetcher's
    // time limits.
    juce::String devicesManifest, flagshipManifest, compactManifest;
    if (const auto host = settings->updateHost.get(); isUsableUpdateHost(host))
    {
        devicesManifest = FetchManifestText(platform().https(), host + devicesManifestPath);
        flagshipManifest = FetchManifestText(platform().https(), host + flagshipConsoleManifestPath);
        compactManifest = FetchManifestText(platform().https(), host + compactConsoleManifestPath);
    }

    appUpdater = std::make_unique<OrvaneAppUpdater>(devicesManifest, settings->skipOrvaneUpdate.get());

    const bool nonConsoleFirmwareAllowed = !settings->dontCheckManifest.get() && appUpdater->IsUpToDate();
    firmwareDataOTA = std::make_unique<FirmwareDataOTA>(nonConsoleFirmwareAllowed, devicesManifest, flagshipManifest,
                                                        compactManifest);

    const auto flagship = VersionTriple::fromPacked(firmwareOfferedFor(*firmwareDataOTA, 48));
    const auto streaming = VersionTriple::fromPacked(firmwareOfferedFor(*firmwareDataOTA, 56));
    const auto compact = VersionTriple::fromPacked(firmwareOfferedFor(*firmwareDataOTA, 79));

    setLatestLumaraVersions(defaultLatestLumaraVersion, defaultLatestLumaraVersion);

    const auto table = consoleFirmwareTable(flagship, compact, streaming);
    setRequiredFirmwareVersions(table);

    // From here on the HID device table takes on the ten console products only.
    std::vector<std::uint16_t> productIds;
    for (const auto& entry : table)
        productIds.push_back(entry.productId);
    RestrictSupportedUsbDevices(productIds);

    installTranslations(settings->language.get());
    currentLanguage = settings->language.get();

    auto newLookAndFeel = std::make_unique<OrvaneLookAndFeel>();
    newLookAndFeel->setUsingNativeAlertWindows(false);
    juce::LookAndFeel::setDefaultLookAndFeel(newLookAndFeel.get());
    lookAndFeel = std::move(newLookAndFeel);

    engine = std::make_unique<OrvaneEngine>(*settings, *appUpdater, *firmwareDataOTA, isSuspended);

    mainWindow = std::make_unique<MainWindow>(kProgramName, *engine, *outputDeviceWatcher, *settings, restartRequested);
    mainWindow->setResizable(false, false);
    return StartOutcome::running;
}

void OrvaneApplication::refuseStart(const juce::String& message)
{
    platform().notifier().showBlockingWarning("Error", message.toStdString());
    setApplicationReturnValue(1);
    platform().stopMessageLoop();
}

void OrvaneApplication::shutdown()
{
    DeregisterForPowerNotifications();

    mainWindow.reset();
    engine.reset();
    if (lookAndFeel && &juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    lookAndFeel.reset();
    settings.reset();
    outputDeviceWatcher.reset();
}

void OrvaneApplication::systemRequestedQuit()
{
    platform().stopMessageLoop();
}

juce::JUCEApplicationBase* createApplication()
{
    return new OrvaneApplication(std::make_unique<LinuxShellPlatform>());
}
