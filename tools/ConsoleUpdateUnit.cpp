#include "tools/ConsoleUpdateUnit.h"

#include "engine/UsbVendorIds.h"
#include "platform/storage/FatVolume.h"
#include "platform/storage/Md5.h"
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

std::string trimmedLowerCase(std::string text)
{
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

struct ConsoleUpdateUnit::Core
{
    Core(ConsoleStorageFakes& s, sim::SteppingClock& c, Config cfg)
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
        storage.blocks.add(source(), std::move(v));
        storage.mounts.mount({ mountPoint(), source(), "vfat" });
        ++mountCount;
    }

    // The desktop lets go of the volume; its folder stays, as a disk's files do.
    void unmount()
    {
        mountDueAt.reset();
        while (mounted() && storage.mounts.unmount(mountPoint()))
        {
        }
        storage.blocks.remove(source());
    }

    void list()
    {
        if (listed)
            return;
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

    void leave(const Replier& reply)
    {
        unmount();
        unlist();
        reply.unplug();
    }

    // The files as the console reads them before it installs.
    bool filesMatch() const
    {
        std::ifstream text(mountPoint() + "/" + md5Name, std::ios::binary);
        if (!text)
            return false;
        std::string digest(static_cast<std::size_t>(maxMd5Text), '\0');
        text.read(digest.data(), maxMd5Text);
        digest.resize(static_cast<std::size_t>(text.gcount()));
        const auto archive = crypto::md5File(mountPoint() + "/" + archiveName);
        return archive && crypto::toHex(*archive) == trimmedLowerCase(digest);
    }

    void settle()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (mountDueAt && clock.nowMs() >= *mountDueAt)
            mount();
    }

    ConsoleStorageFakes& storage;
    sim::SteppingClock& clock;
    mutable std::mutex mutex;
    const Config config;
    std::uint16_t productId;
    std::array<std::uint8_t, 8> version;
    std::map<std::uint8_t, Answer> answers;
    std::optional<int> mountDelayMs;
    int returnDelayMs;
    Return returnHow = Return::sameId;
    std::optional<std::pair<std::uint8_t, bool>> leaving;
    std::optional<std::int64_t> mountDueAt;
    bool listed = false;
    int deviceNumber = 0;
    Replier replier;
    std::vector<Install> installDone;
    std::vector<std::uint8_t> received;
    int mountCount = 0;
    int restartCount = 0;
};

ConsoleUpdateUnit::ConsoleUpdateUnit(ConsoleStorageFakes& storage, sim::SteppingClock& c, Config config)
    : core(std::make_shared<Core>(storage, c, std::move(config))), clock(c)
{
    hook = clock.addStepHook([weak = std::weak_ptr<Core>(core)] {
        if (auto unit = weak.lock())
            unit->settle();
    });
}

ConsoleUpdateUnit::~ConsoleUpdateUnit()
{
    clock.removeStepHook(hook);
}

hid::DeviceDesc ConsoleUpdateUnit::description() const
{
    auto d = consoleDescription(core->config.serial);
    d.productId = core->config.productId;
    return d;
}

void ConsoleUpdateUnit::setAnswer(std::uint8_t command, Answer answer)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->answers[command] = answer;
}

void ConsoleUpdateUnit::setVersion(std::array<std::uint8_t, 8> bytes)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->version = bytes;
}

void ConsoleUpdateUnit::setMountDelayMs(std::optional<int> ms)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->mountDelayMs = ms;
}

void ConsoleUpdateUnit::setReturn(Return how)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->returnHow = how;
}

void ConsoleUpdateUnit::setReturnDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->returnDelayMs = ms;
}

void ConsoleUpdateUnit::leaveOn(std::uint8_t command, bool afterAnswer)
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->leaving = std::make_pair(command, afterAnswer);
}

void ConsoleUpdateUnit::showVolume()
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->mount();
}

void ConsoleUpdateUnit::pullCable()
{
    std::lock_guard<std::mutex> lock(core->mutex);
    core->leave(core->replier);
}

std::vector<ConsoleUpdateUnit::Install> ConsoleUpdateUnit::installs() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->installDone;
}

std::vector<std::uint8_t> ConsoleUpdateUnit::commands() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->received;
}

bool ConsoleUpdateUnit::showingVolume() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->mounted();
}

std::string ConsoleUpdateUnit::mountPoint() const
{
    return core->mountPoint();
}

std::string ConsoleUpdateUnit::volumeFolder() const
{
    return core->mountPoint();
}

std::string ConsoleUpdateUnit::volumeSource() const
{
    return core->source();
}

int ConsoleUpdateUnit::mounts() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->mountCount;
}

int ConsoleUpdateUnit::restarts() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->restartCount;
}

usb::DeviceInfo ConsoleUpdateUnit::usbDevice() const
{
    std::lock_guard<std::mutex> lock(core->mutex);
    return core->usbDevice();
}

void ConsoleUpdateUnit::onPlugged(Replier& reply)
{
    FakeConsole::onPlugged(reply);
    std::lock_guard<std::mutex> lock(core->mutex);
    core->replier = reply;
    core->list();
}

bool ConsoleUpdateUnit::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    if (reportId != commandReport)
        return FakeConsole::onOutputReport(reportId, bytes, reply);

    const std::uint8_t command = bytes.empty() ? 0 : bytes[0];
    std::lock_guard<std::mutex> lock(core->mutex);
    Core& c = *core;
    c.replier = reply;
    c.received.push_back(command);
    if (c.leaving && c.leaving->first == command && !c.leaving->second)
    {
        c.leave(reply);
        return true;
    }

    const auto found = c.answers.find(command);
    const Answer answer = found != c.answers.end() ? found->second : Answer::acknowledge;
    const bool known = command == 'V' || command == 'M' || command == 'U' || command == 'R';
    if (known && answer != Answer::none)
    {
        std::vector<std::uint8_t> r(reportBytes, 0);
        r[0] = answer == Answer::refuse ? 'N' : 'A';
        if (command == 'V')
            std::copy(c.version.begin(), c.version.end(), r.begin() + 3);
        reply.send(commandReport, std::move(r));
    }
    const bool leavesAfter = c.leaving && c.leaving->first == command && c.leaving->second;
    if (leavesAfter)
    {
        c.leave(reply);
        return true;
    }
    if (answer == Answer::refuse)
        return true;

    switch (command)
    {
        case 'M':
            if (c.mountDelayMs)
                c.mountDueAt = c.clock.nowMs() + std::max(0, *c.mountDelayMs);
            break;
        case 'R':
            ++c.restartCount;
            c.unmount();
            break;
        case 'U':
        {
            Install install;
            install.volumeEjected = !c.mounted();
            install.filesMatch = c.filesMatch();
            c.installDone.push_back(install);
            if (install.filesMatch)
                c.version = c.config.installedVersion;
            c.unmount();
            c.unlist();
            switch (c.returnHow)
            {
                case Return::sameId: reply.reenumerate(c.productId, c.returnDelayMs); break;
                case Return::otherProductId:
                    c.productId = c.config.otherProductId;
                    reply.reenumerate(c.productId, c.returnDelayMs);
                    break;
                case Return::never: reply.unplug(); break;
            }
            break;
        }
        default: break;
    }
    return true;
}

} // namespace hidsim
