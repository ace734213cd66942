// The program's shell on the simulated desk: the system's own display,
// fonts, power notices, quit signals, audio, downloads and message loop,
// with a lock and a settings file of its own (so that it runs beside the installed program and
// leaves its settings alone), and every device from the desk, where the
// chosen units are plugged as the engine is first built. Message thread.
#pragma once

#include "app/LinuxShellPlatform.h"
#include "app/ShellPlatform.h"
#include "platform/system/FakeInstanceLock.h"
#include "tools/SimulatedDesk.h"

#include <vector>

class DemoShellPlatform final : public ShellPlatform
{
public:
    // settings: a file in a folder the demo owns for its run.
    DemoShellPlatform(std::vector<const sim::SimulatedUnit*> units, juce::File settings);
    ~DemoShellPlatform() override;

    InstanceLock& instanceLock() override { return lock; }
    FontCatalog& fonts() override { return system.fonts(); }
    PowerEvents& power() override { return system.power(); }
    QuitSignals& quitSignals() override { return system.quitSignals(); }
    AudioSystem& audio() override { return system.audio(); }
    HttpsFetcher& https() override { return system.https(); }
    UserNotifier& notifier() override { return system.notifier(); }
    DocumentOpener& opener() override { return system.opener(); }
    Clock& clock() override { return system.clock(); }
    juce::File settingsFile() override { return settings; }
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
    usbaudio::InputGainBackend* inputGain() override { return &desk.gains; }

private:
    sim::SimulatedDesk desk; // outlives the program, which talks to it
    // The demo runs from the build folder only: the fonts the build made.
    LinuxShellPlatform system { ORVANE_BUILT_FONTS };
    FakeInstanceLock lock;
    juce::File settings;
    std::vector<const sim::SimulatedUnit*> units;
    bool plugged = false;
};
