// The program's shell on the simulated desk: the system's own display,
// fonts, power notices, quit signals, audio, downloads and message loop,
// with a lock of its own (so that it runs beside the installed program), and
// every device from the desk: the chosen units plugged as the engine is
// first built, plugged and unplugged later as typed on standard input, the
// consoles' volumes, the transmitters' disks and the video console's media in
// the demo's folder.
// Message thread.
#pragma once

#include "app/LinuxShellPlatform.h"
#include "app/ShellPlatform.h"
#include "common/sigslot.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/system/FakeInstanceLock.h"
#include "tools/SimulatedDesk.h"
#include "tools/demo/DemoCommands.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DemoShellPlatform final : public ShellPlatform, private juce::FocusChangeListener
{
public:
    struct Options
    {
        std::vector<const sim::SimulatedUnit*> units;
        // The demo's own folder: the consoles' volumes live in it.
        juce::File folder;
        // Each setting a unit receives, on standard output.
        bool logSettings = false;
        // The video console's file service: its media folder on this
        // machine, or why it does not run.
        juce::File mediaFolder;
        std::string fileServiceMissing;
        // Set when the demo was asked to end before the program could take
        // the request itself: it then ends as soon as it runs.
        const std::atomic<bool>* endedEarly = nullptr;
        // The CA of the units' update host, which the program's fetches
        // trust in place of the system's; empty: no update host runs.
        std::string updateHostCa;
    };

    explicit DemoShellPlatform(Options options);
    ~DemoShellPlatform() override;

    InstanceLock& instanceLock() override { return lock; }
    FontCatalog& fonts() override { return system.fonts(); }
    PowerEvents& power() override { return system.power(); }
    QuitSignals& quitSignals() override { return system.quitSignals(); }
    AudioSystem& audio() override { return system.audio(); }
    HttpsFetcher& https() override { return updateFetcher != nullptr ? *updateFetcher : system.https(); }
    UserNotifier& notifier() override { return system.notifier(); }
    DocumentOpener& opener() override { return system.opener(); }
    Clock& clock() override { return system.clock(); }
    // The default file, under the demo's own XDG_CONFIG_HOME unless the real
    // settings were asked for.
    juce::File settingsFile() override { return {}; }
    void stopMessageLoop() override { system.stopMessageLoop(); }
    std::string displayName() override { return system.displayName(); }
    bool displayAnswers() override { return system.displayAnswers(); }
    void sayWhenDisplayIsLost(const std::string& line) override { system.sayWhenDisplayIsLost(line); }
    std::string installedFontFolder() override { return system.installedFontFolder(); }
    std::string appFontFolder() override { return system.appFontFolder(); }
    void printToStderr(const std::string& line) override { system.printToStderr(line); }

    // Asked by each start-up once it has narrowed the recognised products,
    // just before it builds the engine: they are widened to every row, and
    // the first time the units are plugged.
    hid::Backend* hidBackend() override;
    std::shared_ptr<Usb::Detector> usbDetector() override { return desk.usbList; }
    netif::InterfaceLister* networkInterfaces() override { return &desk.interfaces; }
    usbaudio::InputGainBackend* inputGain() override { return &desk.loggedGains(); }
    std::optional<std::vector<std::string>> volumeRoots() override { return desk.volumeRoots(); }
    std::function<bool(const std::string&, const std::string&)> volumeOfDeviceTest() override
    {
        return [this](const std::string& folder, const std::string& serial) { return desk.isVolumeOf(folder, serial); };
    }
    std::function<std::string(const std::string&)> transmitterVolumeFinder() override
    {
        return [this](const std::string& disk) { return desk.transmitterVolume(disk); };
    }
    const ConsoleStorageServices* consoleStorage() override { return desk.consoleStorage(); }

private:
    void onCommand(const std::string& line);
    // Once the engine exists: a video console's media library says why its
    // file service does not answer, each time the library's window comes
    // up (it takes the focus) and whenever the service is tried.
    void followFileService();
    void globalFocusChanged(juce::Component*) override;

    Options options;
    sim::SimulatedDesk desk; // outlives the program, which talks to it
    // The demo runs from the build folder only: the fonts the build made.
    LinuxShellPlatform system { ORVANE_BUILT_FONTS };
    std::unique_ptr<LinuxHttpsFetcher> updateFetcher; // trusting the update host's CA
    FakeInstanceLock lock;
    bool plugged = false;
    std::unique_ptr<DemoCommands> commands;
    MessageThreadPoster poster;
    sigslot::scoped_connection deviceChanges;
    std::map<std::uint64_t, sigslot::scoped_connection> fileServiceMessages;
    std::vector<juce::Component::SafePointer<juce::Component>> toldWindows;
};
