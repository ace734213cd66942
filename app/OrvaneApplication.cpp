#include "app/OrvaneApplication.h"

#include "app/ApplicationSettings.h"
#include "app/LinuxShellPlatform.h"
#include "app/MainWindow.h"
#include "app/Translations.h"
#include "assembly/OrvaneEngine.h"
#include "engine/KnownUsbDevices.h"
#include "engine/OutputDeviceWatcher.h"
#include "lumara/link/LumaraDevices.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/remote/LumaraOscRemoteControl.h"
#include "platform/desktop/FontCatalog.h"
#include "platform/desktop/UserNotifier.h"
#include "platform/desktop/X11Display.h"
#include "platform/desktop/X11QueuedEvents.h"
#include "platform/system/QuitSignals.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/DocumentOpening.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/OrvaneLookAndFeel.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/calling/hosting/CallingPortal.h"
#include "ui/lumara/scenebuilder/RTSPComponent.h"
#include "update/app/OrvaneAppUpdater.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/manifest/Manifest.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <algorithm>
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
    // Logout, systemctl stop and Ctrl+C end the program as its close button
    // does, so that pending settings are written and the devices and the
    // lock let go; the signal's default would end it on the spot.
    platform().quitSignals().start([this] { systemRequestedQuit(); });

    // Every later refusal shows a message box, and the framework would go on
    // without a display only to crash at the first window.
    if (!platform().displayAnswers())
    {
        const auto name = platform().displayName();
        endWithoutWindow({name.empty() ? "cannot open the display: DISPLAY is not set"
                                       : "cannot open the display DISPLAY=" + name + ": no X server answers there"});
        return StartOutcome::noDisplay;
    }
    // The fonts are read (some milliseconds) while JUCE's desktop is made
    // below; the window waits for their answer. The check looks at the
    // program's own font folders first: JUCE's whole font list takes some
    // 50 ms to read.
    MissingFontsCheck fontCheck(platform().fonts(), requiredAppFontFamilies());
    // Xlib ends the program when the server goes; the terminal hears why.
    platform().sayWhenDisplayIsLost(std::string(kProgramName) + ": lost the connection to the X server at DISPLAY="
                                    + platform().displayName() + "; ending");

    // One try, never a wait: another instance keeps the lock for its whole
    // life. On a restart in place this process holds it already; taking it
    // again would be refused by the lock itself.
    if (!instanceLock)
    {
        auto own = platform().instanceLock().acquire(kProgramName, 0);
        if (own.refusal == InstanceLock::Refusal::heldElsewhere)
        {
            tell("already running");
            platform().stopMessageLoop();
            return StartOutcome::alreadyRunning;
        }
        // Without the lock nothing keeps a second copy off the devices.
        if (own.hold == nullptr)
        {
            endWithoutWindow({"cannot create the single-instance lock: " + own.problem});
            return StartOutcome::lockUnusable;
        }
        instanceLock = std::move(own.hold);
    }

    for (const char* sibling : siblingPrograms)
    {
        // Taken and at once released again: only whether it can be taken counts.
        const auto probe = platform().instanceLock().acquire(sibling, 0);
        if (probe.refusal == InstanceLock::Refusal::heldElsewhere)
        {
            const auto message = std::string(sibling) + " is running, please close it before running " + kProgramName
                                 + ".";
            tell(message);
            refuseStart(message);
            return StartOutcome::siblingRunning;
        }
        // Whether it runs cannot be told: not starting keeps the two off the
        // same devices, and saying why spares the user a hunt for a program
        // that may not run at all.
        if (probe.refusal == InstanceLock::Refusal::unusable)
        {
            const std::string name = sibling;
            endWithoutWindow({"cannot tell whether " + name + " is running: " + probe.problem,
                              "not starting; if " + name + " is not running, remove that lock file"});
            return StartOutcome::siblingUnknown;
        }
    }

    // JUCE's desktop asks the desktop's theme and scale of child processes
    // and waits for them: made while the fonts are read.
    platform().makeDesktop();

    if (const auto& missing = fontCheck.missing(); !missing.empty())
    {
        std::string names;
        for (const auto& family : missing)
            names += (names.empty() ? "" : ", ") + family;
        const auto installed = platform().installedFontFolder(), own = platform().appFontFolder();
        auto where = installed + ", " + own + " and fontconfig's font folders";
        // Where the families that are there were found, for a user who
        // mends one folder of several.
        std::vector<std::string> holding;
        for (const auto& family : requiredAppFontFamilies())
        {
            const auto folder = platform().fonts().folderHolding(family);
            if (!folder.empty() && std::find(missing.begin(), missing.end(), family) == missing.end()
                && std::find(holding.begin(), holding.end(), folder) == holding.end())
                holding.push_back(folder);
        }
        for (std::size_t i = 0; i < holding.size(); ++i)
            where += (i == 0 ? "; the other families are in " : i + 1 < holding.size() ? ", " : " and ") + holding[i];
        // The install carries them; a program run from its build folder or
        // one whose install lost them gets them from the font installer.
        const auto remedy = "install the program again (cmake --install), or run scripts/install-fonts from its "
                            "source folder as this user (it puts them in " + own + ")";
        tell("missing fonts (" + names + "); they are looked for in " + where);
        tell(remedy);
        refuseStart("Missing fonts, please reinstall " + getApplicationName() + "\n\n" + juce::String(names)
                    + " not found in " + juce::String(where) + ".\n\nTo mend it, "
                    + juce::String(remedy) + ".");
        return StartOutcome::fontsMissing;
    }
    // JUCE's font list, which the first paint needs, is read on a thread of
    // its own from here to the content; from the program's folder alone
    // where it holds every family. Here, before any thread of ours starts,
    // since that may set the environment.
    platform().fonts().readListAhead();

    // On the screen as soon as nothing can refuse the start any more: the
    // window manager maps it while the settings, the tables and the engine
    // are made, and it first paints, once, with its content. Sent now, not
    // with the next request that waits for the server's answer.
    mainWindow = std::make_unique<MainWindow>(kProgramName);
    flushX11Display();
    takeEveryQueuedX11Event();

    RegisterForPowerNotifications();

    outputDeviceWatcher = std::make_unique<OutputDeviceWatcher>(
        platform().audio(), std::vector<juce::String> {siblingPrograms[0], siblingPrograms[1]});
    settings = std::make_unique<ApplicationSettings>(*outputDeviceWatcher, platform().clock(), platform().settingsFile());
    // The consoles' file-service account is the user's setting; the program
    // carries none. A copy, so the client's thread never reads the settings.
    LumaraSftpAccount::setSource([account = settings->lumaraSftpAccount.get()] { return account; });
    // Likewise the code a console's factory reset must carry.
    LumaraOscRemoteControl::SetFactoryResetCodeSource([code = settings->lumaraFactoryResetCode.get()] { return code; });
    // And the calling portal the hosting views name; an unusable host gives none.
    setCallingPortalHost(settings->callingPortalHost.get());
    // And the preview stream's account and help article.
    RTSPComponent::setAccount(settings->lumaraPreviewUser.get(), settings->lumaraPreviewPassword.get());
    RTSPComponent::setHelpAddress(settings->lumaraPreviewHelpUrl.get());

    // Start-up goes on as with an unreachable server while the update host
    // is asked, on a thread of its own (each fetch bounded by the fetcher's
    // time limits, each manifest read there); the answers are taken on when
    // they come, and until then the session takes on no device, so that no
    // console is judged by firmware tables the manifests would change.
    // Without an update host there is nothing to ask.
    const std::vector<Manifest> unanswered(3);
    const auto& devicesManifest = unanswered[0];
    const auto& flagshipManifest = unanswered[1];
    const auto& compactManifest = unanswered[2];
    const auto host = settings->updateHost.get();
    const bool askingUpdateHost = isUsableUpdateHost(host);
    manifestsFetch.reset();
    if (askingUpdateHost)
        manifestsFetch = std::make_unique<ManifestsFetch>(
            platform().https(),
            std::vector<juce::String> { host + devicesManifestPath, host + flagshipConsoleManifestPath,
                                        host + compactConsoleManifestPath },
            [this](std::vector<Manifest> manifests) { TakeManifests(manifests); });

    AppUpdaterOptions appUpdate;
    appUpdate.fetcher = &platform().https();
    appUpdate.clock = &platform().clock();
    appUpdate.opener = &platform().opener();
    setDocumentOpener(&platform().opener());
    setFolderChooser(platform().folderChooser());
    appUpdate.signingKey = settings->updateSigningKey.get().toStdString();
    appUpdater = std::make_unique<OrvaneAppUpdater>(devicesManifest, settings->skipOrvaneUpdate.get(), appUpdate);

    const bool nonConsoleFirmwareAllowed = !settings->dontCheckManifest.get() && appUpdater->IsUpToDate();
    FirmwareDataOTAOptions downloads;
    downloads.fetcher = &platform().https();
    downloads.clock = &platform().clock();
    firmwareDataOTA = std::make_unique<FirmwareDataOTA>(nonConsoleFirmwareAllowed, devicesManifest, flagshipManifest,
                                                        compactManifest, downloads);

    auto tables = std::make_unique<FirmwareTables>();
    tables->setLatestLumaraVersions(defaultLatestLumaraVersion, defaultLatestLumaraVersion);

    tables->setRequiredFirmwareVersions(requiredConsoleFirmware(unanswered));

    // The engine's HID device table takes on the ten console products only.
    std::vector<std::uint16_t> productIds;
    for (const auto& entry : tables->requiredFirmwareVersions())
        productIds.push_back(entry.productId);
    tables->recognisedProducts.RestrictSupportedUsbDevices(productIds);
    firmwareTables = std::move(tables);

    installTranslations(settings->language.get());
    currentLanguage = settings->language.get();

    auto newLookAndFeel = std::make_unique<OrvaneLookAndFeel>();
    newLookAndFeel->setUsingNativeAlertWindows(false);
    juce::LookAndFeel::setDefaultLookAndFeel(newLookAndFeel.get());
    lookAndFeel = std::move(newLookAndFeel);

    EngineEnvironment environment;
    environment.hidBackend = platform().hidBackend();
    environment.usbDetector = platform().usbDetector();
    environment.session.inputGain = platform().inputGain();
    environment.session.volumeRoots = platform().volumeRoots();
    environment.session.isMountedVolumeOfDevice = platform().volumeOfDeviceTest();
    environment.session.findTransmitterVolume = platform().transmitterVolumeFinder();
    environment.notice = [this](const std::string& line) { tell(line); };
    environment.installedUdevRule = platform().installedUdevRule();
    environment.session.awaitingFirmwareTables = askingUpdateHost;
    // The video consoles' two manifests come from the same host, through
    // the same fetcher, which the session's updater also downloads with.
    if (askingUpdateHost)
        environment.session.manifests = { &platform().https(), host };
    if (auto* interfaces = platform().networkInterfaces())
        environment.session.makeLumaraDevices = [interfaces] { return std::make_unique<LumaraDevices>(*interfaces); };
    engine = std::make_unique<OrvaneEngine>(settings->outputDevice, *appUpdater, *firmwareDataOTA, *firmwareTables,
                                            isSuspended, std::move(environment));

    // The content measures text from here on.
    platform().fonts().awaitList();
    setWidgetAnnouncer(&platform().accessibilityAnnouncer());
    mainWindow->SetContent(*engine, *outputDeviceWatcher, *settings, restartRequested);
    mainWindow->setResizable(false, false);
    return StartOutcome::running;
}

std::vector<RequiredFirmwareVersion> OrvaneApplication::requiredConsoleFirmware(const std::vector<Manifest>& manifests)
{
    // The newest console firmware, each model from its own manifest.
    const auto offered = [](ConsoleModel model, const Manifest& manifest) {
        return VersionTriple::fromPacked(ReadConsoleFirmwareVersion(manifestProductIdOf(model), manifest));
    };
    const auto flagship = offered(ConsoleModel::flagship, manifests[1]);
    const auto streaming = offered(ConsoleModel::streaming, manifests[0]);
    const auto compact = offered(ConsoleModel::compact, manifests[2]);
    return consoleFirmwareTable(flagship, compact, streaming);
}

bool OrvaneApplication::awaitingManifests() const
{
    if (manifestsFetch != nullptr && !manifestsFetch->isDone())
        return true;
    return engine != nullptr && engine->session->GetLumaraUpdater().awaitingManifests();
}

void OrvaneApplication::TakeManifests(const std::vector<Manifest>& manifests)
{
    // What start-up would have done with them, in its order; the product
    // list the HID table takes on does not depend on them.
    appUpdater->TakeManifest(manifests[0]);
    const bool nonConsoleFirmwareAllowed = !settings->dontCheckManifest.get() && appUpdater->IsUpToDate();
    firmwareDataOTA->TakeManifests(nonConsoleFirmwareAllowed, manifests[0], manifests[1], manifests[2]);
    firmwareTables->setRequiredFirmwareVersions(requiredConsoleFirmware(manifests));
    if (mainWindow != nullptr)
        mainWindow->UpdateManifestRead();
    if (engine != nullptr)
        engine->session->FirmwareTablesTaken();
}

void OrvaneApplication::endWithoutWindow(const std::vector<std::string>& lines)
{
    for (const auto& line : lines)
        tell(line);
    setApplicationReturnValue(1);
    platform().stopMessageLoop();
}

void OrvaneApplication::tell(const std::string& text)
{
    platform().printToStderr(std::string(kProgramName) + ": " + text);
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
    // An answer still on its way finds nothing to give it to.
    manifestsFetch.reset();

    mainWindow.reset();
    engine.reset();
    setDocumentOpener(nullptr);
    setWidgetAnnouncer(nullptr);
    if (lookAndFeel && &juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    lookAndFeel.reset();
    settings.reset();
    outputDeviceWatcher.reset();
    setFolderChooser(nullptr);
}

void OrvaneApplication::systemRequestedQuit()
{
    platform().stopMessageLoop();
}

juce::JUCEApplicationBase* createApplication()
{
    return new OrvaneApplication(std::make_unique<LinuxShellPlatform>());
}
