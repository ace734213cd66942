/*
 * Plays the console's end of the update over report 1. A command enters at takeCommand(), which
 * calls answer() under the lock; that replies, changes the fake mount table, block devices and USB
 * registry, and leaves timer starts and callbacks for after the lock. All state sits in one Core
 * guarded by one mutex. A mount is not done by 'M' itself: it records a due time, and settle()
 * carries it out once the clock has reached it, called by a stepping clock's hook or by a timer.
 */
#include "tools/ConsoleUpdateUnit.h"

#include "engine/UsbVendorIds.h"
#include "platform/storage/FatVolume.h"
#include "platform/storage/Md5.h"
#include "tools/SimulatedFirmware.h"
#include "tools/SteppingClock.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

namespace hidsim {

namespace {

constexpr const char* md5Name = "archive.md5";
constexpr const char* archiveName = "archive.tar.gz";
constexpr std::uint64_t volumeBytes = std::uint64_t(8) << 30;
constexpr std::streamsize maxMd5Text = 4096;

// Lets a digest such as " 9E10\n" compare equal to "9e10". The lambdas take unsigned char because
// the cctype functions are undefined for negative char values.
std::string trimmedLowerCase(std::string text)
{
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
    // base() of the reverse search points just past the last non-blank character. A text of blanks
    // only is already empty here, so nothing more is erased.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// Its functions expect the caller to hold the mutex, except settle(), which takes it itself and
// would deadlock if called with it held. mountPoint() and source() read only the const config and
// need no lock.
struct ConsoleUpdateChannel::Core
{
    Core(ConsoleStorageFakes& s, Clock& c, Config cfg)
        : storage(s),
          clock(c),
          config(std::move(cfg)),
          productId(config.productId),
          version(config.version),
          mountDelayMs(config.mountDelayMs),
          returnDelayMs(config.returnDelayMs)
    {
    }

    std::string mountPoint() const
    {
        const std::string name = config.naming == Naming::noName ? "NO NAME" : storage::fatSerialText(config.fatSerial);
        return config.root + "/" + name;
    }
    std::string source() const { return config.disk + "1"; }
    usb::DeviceInfo usbDevice() const
    {
        usb::DeviceInfo d;
        d.vendorId = makerUsbVendorId;
        d.productId = productId;
        d.releaseNumber = 0x0100;
        d.productName = "Mixara";
        d.serialNumber = config.serial;
        d.busNumber = 1;
        d.deviceNumber = deviceNumber;
        return d;
    }

    // A mount table that cannot be listed counts as not mounted. The source is compared too, so
    // another volume at the same folder is not taken for this one.
    bool mounted() const
    {
        const auto entries = storage.mounts.list();
        if (!entries)
            return false;
        const auto visible = storage::findMount(*entries, mountPoint());
        return visible && visible->source == source();
    }

    void mount()
    {
        // Cleared before the early return, so that showing a volume already mounted also ends the
        // wait. Otherwise settle() would go on saying that a mount is due.
        mountDueAt.reset();
        if (mounted())
            return;
        std::error_code ec;
        std::filesystem::create_directories(mountPoint(), ec);
        storage::FakeBlockDeviceMap::Volume v;
        v.disk = config.disk;
        v.usb = usbDevice();
        v.sizeBytes = volumeBytes;
        // The system reports no label for a FAT volume labelled "NO NAME".
        v.fat = storage::FatVolumeInfo { config.fatSerial, "" };
        // The block device is added before the mount entry, so code that sees the mount can
        // already look up the disk behind it.
        storage.blocks.add(source(), std::move(v));
        storage.mounts.mount({ mountPoint(), source(), "vfat" });
        ++mountCount;
    }

    // The desktop lets go of the volume; its folder stays, as a disk's files do.
    void unmount()
    {
        mountDueAt.reset();
        // The condition does the work: it unmounts until the table no longer shows this volume at
        // its folder, or until an unmount fails, which keeps the loop from running forever.
        while (mounted() && storage.mounts.unmount(mountPoint()))
        {
        }
        // Runs even when the volume was not mounted, so a block entry does not outlast an earlier
        // eject.
        storage.blocks.remove(source());
    }

    void list()
    {
        if (listed)
            return;
        // Raised before usbDevice() reads it, so each arrival has a new device number: 1 for the
        // first, 2 after a return. unlist() leaves it alone and so describes the same device that
        // was plugged.
        ++deviceNumber;
        storage.registry.plug(usbDevice());
        listed = true;
    }

    void unlist()
    {
        if (!listed)
            return;
        storage.registry.unplug(usbDevice());
        listed = false;
    }

    // Takes the volume and the USB entry away before the HID device itself is unplugged. Nothing
    // is scheduled to bring the unit back.
    void leave(const Replier& reply)
    {
        unmount();
        unlist();
        reply.unplug();
    }

    // The files as the console reads them before it installs.
    bool filesMatch() const
    {
        // Reads the folder directly, not through the mount table, so the check also works after
        // the volume was ejected.
        std::ifstream text(mountPoint() + "/" + md5Name, std::ios::binary);
        if (!text)
            return false;
        // The whole text has to be the digest, apart from blanks around it and letter case; a file
        // name after the digest makes the comparison fail. At most 4096 bytes are looked at.
        std::string digest(static_cast<std::size_t>(maxMd5Text), '\0');
        text.read(digest.data(), maxMd5Text);
        // A file shorter than the buffer ends the read early, and gcount() tells how much of the
        // buffer is text.
        digest.resize(static_cast<std::size_t>(text.gcount()));
        const auto archive = crypto::md5File(mountPoint() + "/" + archiveName);
        return archive && crypto::toHex(*archive) == trimmedLowerCase(digest);
    }

    // The version an archive made for the simulated units names.
    std::optional<VersionTriple> archiveVersion() const
    {
        std::ifstream archive(mountPoint() + "/" + archiveName, std::ios::binary);
        std::vector<std::uint8_t> head(128, 0);
        archive.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
        // An archive shorter than 128 bytes gives a shorter head, and one that cannot be opened
        // gives an empty head.
        head.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, archive.gcount())));
        return sim::versionOfImage(head);
    }

    // Whether a mount is still due after this look.
    bool settle()
    {
        // Before the due time it returns true and the timer keeps ticking. After mounting, or once
        // unmount() has dropped the wait, it returns false and the timer stops.
        std::lock_guard<std::mutex> lock(mutex);
        if (mountDueAt && clock.nowMs() >= *mountDueAt)
            mount();
        return mountDueAt.has_value();
    }

    ConsoleStorageFakes& storage;
    Clock& clock;
    mutable std::mutex mutex;
    const Config config;
    // The fields from here to returnDelayMs start as copies of the config, since scripts and
    // installs change them while config stays const.
    std::uint16_t productId;
    std::array<std::uint8_t, 8> version;
    // A command with no entry here is acknowledged.
    std::map<std::uint8_t, Answer> answers;
    std::optional<int> mountDelayMs;
    int returnDelayMs;
    Return returnHow = Return::sameId;
    // The command and whether to answer it first. It is not cleared when it fires, so the unit
    // leaves again each time that command comes.
    std::optional<std::pair<std::uint8_t, bool>> leaving;
    // In the clock's milliseconds; empty while no mount is due.
    std::optional<std::int64_t> mountDueAt;
    bool listed = false;
    int deviceNumber = 0;
    // The one last seen, kept so that pullCable() can unplug the unit outside any report.
    Replier replier;
    std::vector<Install> installDone;
    std::vector<std::uint8_t> received;
    int mountCount = 0;
    int restartCount = 0;
    std::function<void(const VersionTriple&)> installedTold;
};

ConsoleUpdateChannel::ConsoleUpdateChannel(ConsoleStorageFakes& storage, Clock& clock, Config config)
    : core(std::make_shared<Core>(storage, clock, std::move(config))),
      steppingClock(dynamic_cast<sim::SteppingClock*>(&clock))
{
    // Holds the Core weakly, so a callback does not keep it alive and does nothing once it is
    // gone.
    const auto settle = [weak = std::weak_ptr<Core>(core)] {
        auto unit = weak.lock();
        return unit != nullptr && unit->settle();
    };
    // A stepping clock's sleepers move it without running its timers.
    if (steppingClock != nullptr)
        hook = steppingClock->addStepHook([settle] { settle(); });
    else
        mountTimer = std::make_unique<ClockTimer>(clock, [this, settle] {
            if (!settle())
                mountTimer->stop();
        });
}

ConsoleUpdateChannel::~ConsoleUpdateChannel()
{
    // A posted job uses mountTimer, so the poster is cancelled before the timer is destroyed.
    poster.cancel();
    mountTimer.reset();
    if (steppingClock != nullptr)
        steppingClock->removeStepHook(hook);
}

const ConsoleUpdateChannel::Config& ConsoleUpdateChannel::config() const
{
    return core->config;
}

void ConsoleUpdateChannel::onInstalled(std::function<void(const VersionTriple&)> told)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->installedTold = std::move(told);
}

ConsoleUpdateUnit::ConsoleUpdateUnit(ConsoleStorageFakes& storage, sim::SteppingClock& clock, Config config)
    : ConsoleUpdateChannel(storage, clock, std::move(config))
{
}

hid::DeviceDesc ConsoleUpdateUnit::description() const
{
    // Uses the configured product id, which stays the same even after the unit has come back under
    // otherProductId.
    auto d = consoleDescription(config().serial);
    d.productId = config().productId;
    return d;
}

void ConsoleUpdateChannel::setAnswer(std::uint8_t command, Answer answer)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->answers[command] = answer;
}

void ConsoleUpdateChannel::setVersion(std::array<std::uint8_t, 8> bytes)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->version = bytes;
}

void ConsoleUpdateChannel::setMountDelayMs(std::optional<int> ms)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    // Counts from the next 'M'; a mount already due keeps its time.
    core->mountDelayMs = ms;
}

void ConsoleUpdateChannel::setReturn(Return how)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->returnHow = how;
}

void ConsoleUpdateChannel::setReturnDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->returnDelayMs = ms;
}

void ConsoleUpdateChannel::leaveOn(std::uint8_t command, bool afterAnswer)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->leaving = std::make_pair(command, afterAnswer);
}

void ConsoleUpdateChannel::showVolume()
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->mount();
}

void ConsoleUpdateChannel::pullCable()
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->leave(core->replier);
}

std::vector<ConsoleUpdateChannel::Install> ConsoleUpdateChannel::installs() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->installDone;
}

std::vector<std::uint8_t> ConsoleUpdateChannel::commands() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->received;
}

bool ConsoleUpdateChannel::showingVolume() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->mounted();
}

std::string ConsoleUpdateChannel::mountPoint() const
{
    return core->mountPoint();
}

std::string ConsoleUpdateChannel::volumeFolder() const
{
    return core->mountPoint();
}

std::string ConsoleUpdateChannel::volumeSource() const
{
    return core->source();
}

int ConsoleUpdateChannel::mounts() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->mountCount;
}

int ConsoleUpdateChannel::restarts() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->restartCount;
}

usb::DeviceInfo ConsoleUpdateChannel::usbDevice() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->usbDevice();
}

void ConsoleUpdateChannel::plugged(Replier& reply)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->replier = reply;
    core->list();
}

void ConsoleUpdateUnit::onPlugged(Replier& reply)
{
    // The base first drops its half-received message, then the channel lists the USB entry. Each
    // keeps its own copy of the replier.
    FakeConsole::onPlugged(reply);
    plugged(reply);
}

bool ConsoleUpdateUnit::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    // Report 1 is taken here alone, so the base does not count it among its other reports.
    if (reportId != commandReport)
        return FakeConsole::onOutputReport(reportId, bytes, reply);
    takeCommand(bytes, reply);
    return true;
}

void ConsoleUpdateChannel::takeCommand(const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    // Results are gathered under the lock and acted on after it, because the callback may call the
    // channel's own setters and queries, which take the same mutex.
    std::optional<VersionTriple> installed;
    std::function<void(const VersionTriple&)> told;
    bool mountDue = false;
    int mountInMs = 0;
    {
        std::lock_guard<std::mutex> lock(core->mutex);
        mountDue = answer(bytes, reply, installed);
        mountInMs = core->mountDelayMs.value_or(0);
        if (installed)
            told = core->installedTold;
    }
    // There is no timer on a SteppingClock. The start is posted because the timer belongs to the
    // message thread, and a delay of 0 becomes a 1 ms interval.
    if (mountDue && mountTimer != nullptr)
        poster.post([this, mountInMs] { mountTimer->start(std::max(1, mountInMs)); });
    if (installed && told)
        told(*installed);
}

// With the core's lock held: whether a mount fell due.
bool ConsoleUpdateChannel::answer(const std::vector<std::uint8_t>& bytes, Replier& reply,
                                  std::optional<VersionTriple>& installed)
{
    // An empty report counts as command 0: it is recorded but gets no answer.
    const std::uint8_t command = bytes.empty() ? 0 : bytes[0];
    Core& c = *core;
    c.replier = reply;
    c.received.push_back(command);
    // The command is already recorded here, but it is neither answered nor carried out.
    if (c.leaving && c.leaving->first == command && !c.leaving->second)
    {
        c.leave(reply);
        return false;
    }

    const auto found = c.answers.find(command);
    const Answer answer = found != c.answers.end() ? found->second : Answer::acknowledge;
    const bool known = command == 'V' || command == 'M' || command == 'U' || command == 'R';
    if (known && answer != Answer::none)
    {
        std::vector<std::uint8_t> r(reportBytes, 0);
        r[0] = answer == Answer::refuse ? 'N' : 'A';
        // With version 2, 1, 0, 0, 0, 0, 0, 1, byte 3 is 2, byte 4 is 1 and byte 10 is 1.
        if (command == 'V')
            std::copy(c.version.begin(), c.version.end(), r.begin() + 3);
        reply.send(commandReport, std::move(r));
    }
    const bool leavesAfter = c.leaving && c.leaving->first == command && c.leaving->second;
    if (leavesAfter)
    {
        c.leave(reply);
        return false;
    }
    if (answer == Answer::refuse)
        return false;

    switch (command)
    {
        case 'M':
            if (!c.mountDelayMs)
                return false;
            // At 10000 ms with a delay of 3000 the mount is due at 13000: a look at 12999 leaves
            // it waiting. A second 'M' replaces the due time, and a negative delay counts as 0.
            c.mountDueAt = c.clock.nowMs() + std::max(0, *c.mountDelayMs);
            return true;
        case 'R':
            ++c.restartCount;
            c.unmount();
            return false;
        case 'U':
        {
            Install install;
            // Has to be read before the unmount() below, after which the volume would seem ejected
            // every time.
            install.volumeEjected = !c.mounted();
            install.filesMatch = c.filesMatch();
            c.installDone.push_back(install);
            std::optional<std::uint16_t> release;
            if (install.filesMatch)
            {
                // The configured version is the fallback. An archive naming 2.3.1 replaces it with
                // 2, 3, 1, 0, 0, 0, 0, 1 and also sets the release, which otherwise stays empty.
                // When the files do not match, the version stays and no callback follows.
                c.version = c.config.installedVersion;
                if (const auto named = c.archiveVersion())
                {
                    c.version = { named->major, named->minor, named->patch, 0, 0, 0, 0, 1 };
                    release = sim::releaseNumberOf(*named);
                }
                installed = VersionTriple { c.version[0], c.version[1], c.version[2] };
            }
            c.unmount();
            // Comes before productId may change below, so the registry is asked to unplug the same
            // device it was given. The entry returns when plugged() runs again.
            c.unlist();
            switch (c.returnHow)
            {
                case Return::sameId: reply.reenumerate(c.productId, c.returnDelayMs, release); break;
                case Return::otherProductId:
                    c.productId = c.config.otherProductId;
                    reply.reenumerate(c.productId, c.returnDelayMs, release);
                    break;
                case Return::never: reply.unplug(); break;
            }
            return false;
        }
        default: return false;
    }
}

} // namespace hidsim
