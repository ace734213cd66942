// The root object of the program: start-up checks, the long-lived objects in
// their fixed order, the firmware tables it fills and hands to the engine,
// and the teardown.
#pragma once

#include "app/LifeCycle.h"
#include "app/ProgramInfo.h"
#include "platform/system/InstanceLock.h"

#include <memory>
#include <string>
#include <vector>

class ApplicationSettings;
class Manifest;
class ManifestsFetch;
struct RequiredFirmwareVersion;
class FirmwareDataOTA;
class FirmwareTables;
class OrvaneAppUpdater;
class OrvaneEngine;
class OrvaneLookAndFeel;
class OutputDeviceWatcher;

class OrvaneApplication final : public ApplicationWithLifeCycleSupport
{
public:
    class MainWindow;

    // What ended the last initialise.
    enum class StartOutcome
    {
        notStarted,
        running,
        noDisplay,       // no X server answers at DISPLAY
        alreadyRunning,  // another instance holds the program's lock
        lockUnusable,    // the program's lock could not be created
        siblingRunning,  // one of the maker's sibling programs runs
        siblingUnknown,  // a sibling's lock could not be examined
        fontsMissing     // a family of the program's typeface is not installed
    };

    explicit OrvaneApplication(std::unique_ptr<ShellPlatform> platform);
    ~OrvaneApplication() override;

    const juce::String getApplicationName() override { return kProgramName; }
    const juce::String getApplicationVersion() override { return kProgramVersion; }
    // Not JUCE's check: its lock is shared by all users of the machine and
    // waited on without limit. The program's own per-user lock, taken with a
    // single try at start-up, keeps the single-instance rule.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    // Stops the message loop at once, without asking.
    void systemRequestedQuit() override;

    StartOutcome lastStartOutcome() const { return outcome; }
    ApplicationSettings* settingsObject() const { return settings.get(); }
    OrvaneEngine* engineObject() const { return engine.get(); }
    MainWindow* mainWindowObject() const { return mainWindow.get(); }
    OrvaneAppUpdater* appUpdaterObject() const { return appUpdater.get(); }
    FirmwareDataOTA* firmwareDataObject() const { return firmwareDataOTA.get(); }
    FirmwareTables* firmwareTablesObject() const { return firmwareTables.get(); }
    OutputDeviceWatcher* outputDeviceWatcherObject() const { return outputDeviceWatcher.get(); }
    bool holdsInstanceLock() const { return instanceLock != nullptr; }
    // The update host's manifests are still on their way: start-up's three,
    // or the video consoles' two, which the engine's session asks for.
    bool awaitingManifests() const;

    // The sibling programs whose running prevents start-up, in the order tested.
    static const char* const siblingPrograms[2];

private:
    StartOutcome runStartUp();
    // The update host's manifests, once fetched (message thread).
    void TakeManifests(const std::vector<Manifest>& manifests);
    static std::vector<RequiredFirmwareVersion> requiredConsoleFirmware(const std::vector<Manifest>& manifests);
    void refuseStart(const juce::String& message);
    // Ends start-up with status 1 and nothing but lines on standard error.
    void endWithoutWindow(const std::vector<std::string>& lines);
    void tell(const std::string& text);

    StartOutcome outcome = StartOutcome::notStarted;

    std::unique_ptr<FirmwareDataOTA> firmwareDataOTA;
    // Filled after firmwareDataOTA, replaced like it on a restart; the engine reads it.
    std::unique_ptr<FirmwareTables> firmwareTables;
    std::unique_ptr<OrvaneAppUpdater> appUpdater;
    // The update host asked at start-up; empty without one or once shut down.
    std::unique_ptr<ManifestsFetch> manifestsFetch;
    std::unique_ptr<InstanceLock::Hold> instanceLock;
    std::unique_ptr<OutputDeviceWatcher> outputDeviceWatcher;
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<OrvaneLookAndFeel> lookAndFeel;
    // Declared before the window, so that even without shutdown the window
    // goes before the engine it shows.
    std::unique_ptr<OrvaneEngine> engine;
    std::unique_ptr<MainWindow> mainWindow;
};

// The framework's application factory.
juce::JUCEApplicationBase* createApplication();
