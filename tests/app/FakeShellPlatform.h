// The shell's system services as in-process fakes, for start-up tests. The
// display answers, the four families of the program's typeface are
// installed, nothing holds a lock, power notices work, there is one audio
// output, no address answers, documents to open are only recorded, a
// folder asked for is the one the test gives, and the clock moves only when
// the test says.
// Lines for standard error are kept.
#pragma once

#include "app/ShellPlatform.h"
#include "common/Clock.h"
#include "engine/UsbDetector.h"
#include "platform/desktop/FakeAccessibilityAnnouncer.h"
#include "platform/desktop/FakeAudioSystem.h"
#include "platform/desktop/FakeDocumentOpener.h"
#include "platform/desktop/FakeFontCatalog.h"
#include "platform/desktop/FakePowerEvents.h"
#include "platform/desktop/FakeUserNotifier.h"
#include "platform/net/FakeHttpsFetcher.h"
#include "platform/net/NetworkInterfaces.h"
#include "platform/system/FakeInstanceLock.h"
#include "platform/system/FakeQuitSignals.h"
#include "ui/common/AppFont.h"
#include "ui/common/FolderChooser.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Answers every question for a folder with the folder it was given (an
// empty File: the user cancels), and every one for a file with the file it
// was given, as a message of its own.
class FakeFolderChooser final : public FolderChooser
{
public:
    void chooseFolder(const juce::String& title, const juce::File& start,
                      std::function<void(const juce::File&)> answer) override
    {
        ++questions;
        lastTitle = title;
        lastStart = start;
        juce::MessageManager::callAsync([answer = std::move(answer), folder = nextAnswer] { answer(folder); });
    }
    // Files likewise: nextFileAnswer, or a cancel while it is empty.
    void chooseFile(const juce::String& title, const juce::File& start, const juce::String& patterns,
                    std::function<void(const juce::File&)> answer) override
    {
        ++fileQuestions;
        lastTitle = title;
        lastStart = start;
        lastPatterns = patterns;
        juce::MessageManager::callAsync([answer = std::move(answer), file = nextFileAnswer] { answer(file); });
    }

    // Several files likewise: nextFilesAnswer (empty: a cancel).
    void chooseFiles(const juce::String& title, const juce::File& start, const juce::String& patterns,
                     std::function<void(const juce::Array<juce::File>&)> answer) override
    {
        ++fileQuestions;
        lastTitle = title;
        lastStart = start;
        lastPatterns = patterns;
        juce::MessageManager::callAsync([answer = std::move(answer), files = nextFilesAnswer] { answer(files); });
    }

    juce::File nextAnswer, nextFileAnswer;
    juce::Array<juce::File> nextFilesAnswer;
    int fileQuestions = 0;
    juce::String lastPatterns;
    int questions = 0;
    juce::String lastTitle;
    juce::File lastStart;
};

class FakeShellPlatform final : public ShellPlatform
{
public:
    explicit FakeShellPlatform(juce::File settings)
        : settings(std::move(settings)), fontCatalog(requiredAppFontFamilies()), audioSystem({"Speakers"}, "Speakers")
    {
        auto names = requiredAppFontFamilies();
        names.insert(names.begin(), "DejaVu Sans");
        fontCatalog.setFamilies(names);
    }

    ~FakeShellPlatform() override
    {
        if (onDestruction)
            onDestruction();
    }

    InstanceLock& instanceLock() override { return lock; }
    FontCatalog& fonts() override { return otherFonts != nullptr ? *otherFonts : fontCatalog; }
    PowerEvents& power() override { return powerEvents; }
    QuitSignals& quitSignals() override { return otherQuitSignals != nullptr ? *otherQuitSignals : signals; }
    AudioSystem& audio() override
    {
        ++audioRequests;
        return audioSystem;
    }
    HttpsFetcher& https() override { return otherFetcher != nullptr ? *otherFetcher : fetcher; }
    UserNotifier& notifier() override { return userNotifier; }
    DocumentOpener& opener() override { return documentOpener; }
    Clock& clock() override { return manualClock; }
    juce::File settingsFile() override { return settings; }
    void stopMessageLoop() override { ++stopRequests; }
    std::string displayName() override { return display; }
    bool displayAnswers() override { return displayWorks; }
    void sayWhenDisplayIsLost(const std::string& line) override { displayLossLines.push_back(line); }
    void makeDesktop() override
    {
        if (onDesktopToBeMade)
            onDesktopToBeMade();
        ShellPlatform::makeDesktop();
        if (onDesktopMade)
            onDesktopMade();
    }
    std::string installedFontFolder() override { return "/fake/prefix/share/mixara-app/fonts"; }
    std::string appFontFolder() override { return "/fake/home/.local/share/fonts/kelm"; }
    std::string installedUdevRule() override { return installedRule; }
    void printToStderr(const std::string& line) override { stderrLines.push_back(line); }
    hid::Backend* hidBackend() override
    {
        if (auto first = std::exchange(onEngineEnvironment, nullptr))
            first();
        return hid;
    }
    std::shared_ptr<Usb::Detector> usbDetector() override { return usb; }
    netif::InterfaceLister* networkInterfaces() override { return interfaces; }
    usbaudio::InputGainBackend* inputGain() override { return gains; }
    FolderChooser* folderChooser() override { return &folders; }
    std::optional<std::vector<std::string>> volumeRoots() override { return volumeRootFolders; }
    std::function<bool(const std::string&, const std::string&)> volumeOfDeviceTest() override
    {
        return [this](const std::string& folder, const std::string& serial) {
            const auto it = deviceVolumes.find(serial);
            return it != deviceVolumes.end() && it->second == folder;
        };
    }
    std::function<std::string(const std::string&)> transmitterVolumeFinder() override
    {
        return [this](const std::string& id) {
            const auto it = transmitterVolumes.find(id);
            return it != transmitterVolumes.end() ? it->second : std::string();
        };
    }
    AccessibilityAnnouncer& accessibilityAnnouncer() override { return announcer; }
    const ConsoleStorageServices* consoleStorage() override { return consoleServices; }

    juce::File settings;
    FakeInstanceLock lock;
    FakeFontCatalog fontCatalog;
    // Answers for the fonts in fontCatalog's place when set.
    FontCatalog* otherFonts = nullptr;
    // Run when the program makes JUCE's desktop, before and once it is made.
    std::function<void()> onDesktopToBeMade, onDesktopMade;
    FakePowerEvents powerEvents;
    FakeQuitSignals signals;
    // Takes the signals in place of signals when set: the process's own.
    QuitSignals* otherQuitSignals = nullptr;
    FakeAudioSystem audioSystem;
    FakeHttpsFetcher fetcher;
    // Answers the program's fetches in fetcher's place when set: a real
    // fetcher, to the loopback HTTPS server.
    HttpsFetcher* otherFetcher = nullptr;
    FakeUserNotifier userNotifier;
    FakeDocumentOpener documentOpener;
    FakeFolderChooser folders;
    ManualClock manualClock;
    FakeAccessibilityAnnouncer announcer;
    // The folders the session lists volumes under (none: the machine's own
    // are never seen); the volume folder each console's serial number owns;
    // a transmitter's volume by its disk identifier (lower-case hex radio id).
    std::vector<std::string> volumeRootFolders;
    std::map<std::string, std::string> deviceVolumes;
    std::map<std::string, std::string> transmitterVolumes;
    int stopRequests = 0;
    int audioRequests = 0;
    std::string display = ":0";
    bool displayWorks = true;
    std::vector<std::string> stderrLines;
    // The udev rule of the install the program runs from; empty: its build folder.
    std::string installedRule;
    // What sayWhenDisplayIsLost was given.
    std::vector<std::string> displayLossLines;
    // The engine's HID bus, USB list, network interfaces and input gain
    // controls; null: the system's own.
    hid::Backend* hid = nullptr;
    std::shared_ptr<Usb::Detector> usb;
    netif::InterfaceLister* interfaces = nullptr;
    usbaudio::InputGainBackend* gains = nullptr;
    // What a console's update mounts and copies to; null: the system's own.
    const ConsoleStorageServices* consoleServices = nullptr;
    // Runs once, when the application first asks for the engine's
    // environment: after start-up has narrowed the recognised products,
    // before the engine exists.
    std::function<void()> onEngineEnvironment;
    // Runs first thing in the destructor, when everything above still exists.
    std::function<void()> onDestruction;
};
