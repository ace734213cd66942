// What the application shell takes from the system, behind one object so
// that start-up can run in a test on fakes. Message thread.
#pragma once

#include "platform/desktop/Accessibility.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioSystem;
class Clock;
class DocumentOpener;
class FolderChooser;
class FontCatalog;
class HttpsFetcher;
class InstanceLock;
class PowerEvents;
class QuitSignals;
class UserNotifier;
struct ConsoleStorageServices;
namespace hid {
class Backend;
}
namespace netif {
class InterfaceLister;
}
namespace Usb {
class Detector;
}
namespace usbaudio {
class InputGainBackend;
}

class ShellPlatform
{
public:
    virtual ~ShellPlatform() = default;

    virtual InstanceLock& instanceLock() = 0;
    virtual FontCatalog& fonts() = 0;
    virtual PowerEvents& power() = 0;
    virtual QuitSignals& quitSignals() = 0;
    // First asked for at start-up once the checks have passed.
    virtual AudioSystem& audio() = 0;
    virtual HttpsFetcher& https() = 0;
    virtual UserNotifier& notifier() = 0;
    // Hands files and addresses to the desktop's default application.
    virtual DocumentOpener& opener() = 0;
    virtual Clock& clock() = 0;
    // Where the settings live; empty: the default file.
    virtual juce::File settingsFile() = 0;
    // Ends the message loop (the program then shuts down and exits).
    virtual void stopMessageLoop() = 0;

    // The X display the windows would go to ($DISPLAY; empty when unset),
    // and whether a server answers there. Asked before any window or
    // message box exists: without one, making them crashes.
    virtual std::string displayName() = 0;
    virtual bool displayAnswers() = 0;
    // Once the display answers: line goes to standard error should the X
    // server go away later (the program then ends with status 1).
    virtual void sayWhenDisplayIsLost(const std::string& line) = 0;
    // Makes JUCE's desktop, which asks the desktop's theme and scale of
    // child processes (gsettings) and waits for them.
    virtual void makeDesktop() { juce::Desktop::getInstance(); }
    // The program's own font folders, looked in before fontconfig's: the
    // install's (share/mixara-app/fonts beside the binary's folder, which
    // every user of the machine reads), then the user's, which the program's
    // font installer writes to.
    virtual std::string installedFontFolder() = 0;
    virtual std::string appFontFolder() = 0;
    // The udev rule the program's install put beside it (in the prefix's
    // lib/udev/rules.d), which lets the user at the seat open the maker's
    // HID devices; empty for a program that runs from its build folder.
    virtual std::string installedUdevRule() { return {}; }
    // One line on standard error, for a user who started the program from a
    // terminal; the only word a start that ends without a window gives.
    virtual void printToStderr(const std::string& line) = 0;
    // The HID bus the engine talks to; null: the system's own.
    virtual hid::Backend* hidBackend() { return nullptr; }
    // The USB list the engine polls; null: the system's own.
    virtual std::shared_ptr<Usb::Detector> usbDetector() { return nullptr; }
    // The network interfaces the video-console discovery listens on; null:
    // the system's own.
    virtual netif::InterfaceLister* networkInterfaces() { return nullptr; }
    // The input gain controls of USB audio units; null: the system's own
    // sound cards.
    virtual usbaudio::InputGainBackend* inputGain() { return nullptr; }
    // Asks the user for folders; null: the desktop's own dialog.
    virtual FolderChooser* folderChooser() { return nullptr; }
    // The storage the session looks at for consoles' and transmitters'
    // volumes; unset: the system's own. The folders removable volumes are
    // mounted under; whether the volume mounted exactly at a folder lies on
    // the disk of the unit with a serial number; a transmitter's mount path
    // by its disk identifier ("" when none).
    virtual std::optional<std::vector<std::string>> volumeRoots() { return std::nullopt; }
    virtual std::function<bool(const std::string& volumeFolder, const std::string& serialNumber)> volumeOfDeviceTest()
    {
        return {};
    }
    virtual std::function<std::string(const std::string& diskIdentifier)> transmitterVolumeFinder() { return {}; }
    // The mounts, disks, USB list and ejector a console's update goes
    // through; null: the system's own.
    virtual const ConsoleStorageServices* consoleStorage() { return nullptr; }
    // What the widgets' announcements to screen readers go to.
    virtual AccessibilityAnnouncer& accessibilityAnnouncer()
    {
        static LinuxAccessibilityAnnouncer linuxAnnouncer;
        return linuxAnnouncer;
    }
};
