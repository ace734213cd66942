// A simulated console's operating-system update: the update commands of
// report 1 and the console's storage shown as a real folder, mounted in the
// storage fakes on a disk of its USB device (ConsoleUpdateChannel); and the
// simulated console for the updater's tests (ConsoleUpdateUnit: the random
// FakeConsole, which keeps taking the state chunks of report 3, with the
// channel). The out-of-box console of the demo takes the channel too.
//
// Report 1 (63 bytes, the command in byte 0), with the default answers:
//   'V' -> 63 bytes: 'A', two zero bytes, the eight version bytes (3-10).
//   'M' -> 'A'; mountDelayMs later (on the clock) its folder is mounted with
//       its source on its disk: at "<root>/NO NAME", or as the desktop
//       mounts a FAT volume whose label the system does not report, at
//       "<root>/<FAT serial>" ("1A2B-3C4D") with no label. The folder and
//       what is in it stay from one mount to the next, as on a disk.
//   'U' -> 'A'; it leaves the bus (its volume and USB entry with it),
//       checks the files on its volume (the archive's MD5 against the MD5
//       file), and comes back returnDelayMs later with the same serial:
//       under its product id, under otherProductId, or never. An archive
//       made for the simulated units (tools/SimulatedFirmware.h) gives the
//       version it then reports, as its release too; another one
//       installedVersion.
//   'R' -> 'A'; its update service restarts: the volume goes, and a mount
//       still due is dropped. It stays on the bus.
// Other commands of report 1 go unanswered. An eject through the fakes'
// ejector unmounts the volume (the folder stays). Each answer may be left
// out or refused ('N' in byte 0); an unanswered command is still carried
// out, a refused one is not.
//
// Delays are measured on the clock given, which must outlive the channel:
// a SteppingClock's steps mount a volume that has fallen due, on any other
// clock a timer of its own does, on the message thread, while a mount is
// due (the channel is made and destroyed there). Scripts and queries: any
// thread.
#pragma once

#include "common/Clock.h"
#include "platform/storage/FakeStorage.h"
#include "platform/storage/FakeUsbRegistry.h"
#include "platform/system/MessageThreadPoster.h"
#include "tools/FakeConsole.h"
#include "update/manifest/VersionTriple.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {
class SteppingClock;
}

namespace hidsim {

// The storage a console's volume appears in, shared with the code under
// test: its mount table, block devices and USB list, and an ejector that
// unmounts from that table.
struct ConsoleStorageFakes
{
    storage::FakeMountTable mounts;
    storage::FakeBlockDeviceMap blocks;
    usb::FakeRegistry registry;
    storage::FakeVolumeEjector ejector { &mounts };
};

class ConsoleUpdateChannel
{
public:
    static constexpr std::uint8_t commandReport = 1;
    static constexpr std::size_t reportBytes = 63;

    enum class Naming
    {
        noName,    // "<root>/NO NAME"
        fatSerial, // "<root>/1A2B-3C4D", no label
    };
    enum class Answer
    {
        acknowledge, // 'A'
        refuse,      // 'N', and the command is not carried out
        none,        // no reply, the command carried out all the same
    };
    enum class Return
    {
        sameId,         // back under its product id
        otherProductId, // back under otherProductId (same serial: another device id)
        never,
    };

    struct Config
    {
        std::string serial = "MX0001";
        std::uint16_t productId = 48;
        std::uint16_t otherProductId = 55;
        std::string root;              // the folder its volume's folder is made in
        std::string disk = "/dev/sdx"; // its disk; the volume is its first partition
        Naming naming = Naming::noName;
        std::uint32_t fatSerial = 0x1A2B3C4D;
        std::array<std::uint8_t, 8> version { 2, 1, 0, 0, 0, 0, 0, 1 };
        // What 'V' reports after an install whose files matched.
        std::array<std::uint8_t, 8> installedVersion { 2, 2, 0, 0, 0, 0, 0, 1 };
        int mountDelayMs = 3000;
        int returnDelayMs = 20000;
    };

    ConsoleUpdateChannel(ConsoleStorageFakes& storage, Clock& clock, Config config);
    virtual ~ConsoleUpdateChannel();

    ConsoleUpdateChannel(const ConsoleUpdateChannel&) = delete;
    ConsoleUpdateChannel& operator=(const ConsoleUpdateChannel&) = delete;

    const Config& config() const;

    // A report-1 command, on the writer's thread; and the console's arrival
    // on the bus.
    void takeCommand(const std::vector<std::uint8_t>& bytes, Replier& reply);
    void plugged(Replier& reply);
    // Told on the writer's thread, without the channel's lock, when an
    // install whose files matched is done: the version it reports from now on.
    void onInstalled(std::function<void(const VersionTriple&)> told);

    // --- scripts -----------------------------------------------------------

    void setAnswer(std::uint8_t command, Answer answer);
    void setVersion(std::array<std::uint8_t, 8> bytes); // zeros: a console not ready to tell
    void setMountDelayMs(std::optional<int> ms);        // none: 'M' never brings the volume
    void setReturn(Return how);
    void setReturnDelayMs(int ms);
    // The unit leaves the bus when it takes this command: at once (no
    // answer), or right after answering it (and not carrying it out).
    void leaveOn(std::uint8_t command, bool afterAnswer);
    // Its volume is mounted at once, as a console left showing it.
    void showVolume();
    // The cable is pulled now: off the bus, its volume unmounted by the
    // desktop and its USB entry gone. A replug through the backend brings
    // it back without its volume.
    void pullCable();

    // --- what happened -----------------------------------------------------

    struct Install
    {
        bool volumeEjected = false; // no longer mounted when 'U' came
        bool filesMatch = false;    // the archive's MD5 equals the MD5 file's text
    };
    std::vector<Install> installs() const;
    // The commands of report 1 in order, also those it did not answer.
    std::vector<std::uint8_t> commands() const;
    bool showingVolume() const;
    std::string mountPoint() const;   // where its volume is (or would be) mounted
    std::string volumeFolder() const; // the folder itself (equal to mountPoint)
    std::string volumeSource() const; // "/dev/sdx1"
    int mounts() const;
    int restarts() const;
    usb::DeviceInfo usbDevice() const;

private:
    struct Core;
    bool answer(const std::vector<std::uint8_t>& bytes, Replier& reply, std::optional<VersionTriple>& installed);

    std::shared_ptr<Core> core;
    sim::SteppingClock* steppingClock = nullptr;
    int hook = 0;
    // On a clock that is no SteppingClock: a timer on the message thread,
    // running while a mount is due.
    std::unique_ptr<ClockTimer> mountTimer;
    MessageThreadPoster poster;
};

class ConsoleUpdateUnit : public FakeConsole, public ConsoleUpdateChannel
{
public:
    ConsoleUpdateUnit(ConsoleStorageFakes& storage, sim::SteppingClock& clock, Config config);

    // Its HID description (vendor, product, serial, 256-byte reports).
    hid::DeviceDesc description() const;

    bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) override;
    void onPlugged(Replier& reply) override;
};

} // namespace hidsim
