/*
 * Lists USB HID devices by walking udev's hidraw nodes, opens them for writing, and reads the
 * input reports of open ones on a single polling thread. enumerate(), find() and open() each run a
 * fresh scan(), so no device list is cached between calls. An open device is an OpenNode in the
 * Registry; adding or removing one raises generation and writes an eventfd, which makes the reader
 * leave poll() and copy the node list again. The reader turns each read into a delivery to the
 * node's callback slot. Writes go straight to the descriptor on the caller's thread.
 */
#include "platform/hid/LinuxHidBackend.h"

#include "common/ThreadEnd.h"

#include "platform/hid/HidCallbackSlot.h"
#include "platform/hid/HidReportDescriptor.h"
#include "platform/system/SysfsTree.h"

#include <juce_core/juce_core.h>

#include <libudev.h>
#include <linux/hidraw.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace hid {

namespace {

// ---------------------------------------------------------------- sysfs text

std::string_view trimmed(std::string_view s)
{
    // The result is a view into the caller's text, which must outlive it; text of nothing but
    // blanks gives an empty view.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// A number in the given base; text that is not one (or is missing) reads as 0,
// as the device table expects of a missing or non-numeric property.
std::uint64_t parseNumber(const char* text, int base)
{
    if (text == nullptr)
        return 0;
    const std::string_view s = trimmed(text);
    // Sixteen hex digits fill exactly 64 bits, so this length limit keeps the sum below from
    // overflowing. Leading zeros count towards it.
    if (s.empty() || s.size() > 16)
        return 0;
    std::uint64_t value = 0;
    for (char c : s)
    {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        // "1f" in base 16 goes 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31. A "0x" prefix is not
        // understood: the x makes the whole text read as 0.
        value = value * std::uint64_t(base) + std::uint64_t(digit);
    }
    return value;
}

// USB strings reach us as UTF-8 from the kernel; anything else (a fake tree, a
// broken device) is mended with U+FFFD so callers always get valid UTF-8.
std::string validUtf8(const char* text)
{
    return text != nullptr ? sysfs::sanitiseUtf8(text) : std::string();
}

// Accepts a null device, so scan() can pass on a parent lookup that found nothing. The returned
// text belongs to the udev device and ends with it.
const char* attr(udev_device* device, const char* name)
{
    return device != nullptr ? udev_device_get_sysattr_value(device, name) : nullptr;
}

// The report descriptor: the sysfs copy of the HID device first (readable by
// everyone), the hidraw ioctl when that is missing (needs access to the node).
std::vector<std::uint8_t> readReportDescriptor(udev_device* hidraw)
{
    std::vector<std::uint8_t> bytes;
    if (udev_device* hidDevice = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr))
    {
        const std::string path = std::string(udev_device_get_syspath(hidDevice)) + "/report_descriptor";
        // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link; the
        // ioctl way below is then tried.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0)
        {
            bytes.resize(HID_MAX_DESCRIPTOR_SIZE);
            std::size_t got = 0;
            // One read may return less than was asked for, so the loop goes on until end of file,
            // an error or a full buffer. Bytes read before an error are kept.
            while (got < bytes.size())
            {
                const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                got += std::size_t(n);
            }
            ::close(fd);
            bytes.resize(got);
            // An empty sysfs file counts as missing and falls through to the node itself.
            if (!bytes.empty())
                return bytes;
        }
    }

    bytes.clear();
    const char* node = udev_device_get_devnode(hidraw);
    if (node == nullptr)
        return bytes;
    const int fd = ::open(node, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    int size = 0;
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0)
    {
        // The structure contains the whole descriptor array, so it is put on the heap rather than
        // the stack.
        auto descriptor = std::make_unique<hidraw_report_descriptor>();
        // HIDIOCGRDESC takes the number of bytes wanted from this field, so it must be set before
        // the call.
        descriptor->size = std::uint32_t(std::min(size, HID_MAX_DESCRIPTOR_SIZE));
        if (::ioctl(fd, HIDIOCGRDESC, descriptor.get()) == 0)
        {
            const std::size_t n = std::min<std::size_t>(descriptor->size, HID_MAX_DESCRIPTOR_SIZE);
            bytes.assign(descriptor->value, descriptor->value + n);
        }
    }
    ::close(fd);
    return bytes;
}

// The node's change time moves with every chmod, chown and access-list
// change (logind's uaccess sets one); its inode with a node made anew.
std::uint64_t accessStampOf(const char* node)
{
    struct stat st;
    // 0 stands for a node that could not be examined.
    if (::stat(node, &st) != 0)
        return 0;
    const auto changed = std::uint64_t(st.st_ctim.tv_sec) * 1'000'000'000u + std::uint64_t(st.st_ctim.tv_nsec);
    // Mixes three values into one, so two stamps can be compared for equality but not for which is
    // newer. The shift moves the inode number towards the high bits, away from the fast-changing
    // nanoseconds.
    const std::uint64_t stamp = changed ^ (std::uint64_t(st.st_ino) << 40) ^ std::uint64_t(st.st_mode);
    // A real stamp that happens to come out as 0 becomes 1, which keeps 0 free for the failed
    // stat.
    return stamp != 0 ? stamp : 1;
}

// One scan hit: the description handed to callers, and the path that open() opens.
struct Found
{
    DeviceDesc desc;
    std::string devnode;
};

// A member left unset matches every device. osUniqueId is borrowed, so the string must live until
// scan() returns.
struct Filter
{
    std::optional<std::uint16_t> vendorId;
    const std::string* osUniqueId = nullptr;
};

// One pass over the hidraw nodes with a USB parent; nullopt when udev gives no list.
std::optional<std::vector<Found>> scan(const Filter& filter)
{
    // An empty vector means that udev answered and nothing matched, which callers must keep apart
    // from nullopt. Both udev objects have to be released on each way out.
    udev* context = udev_new();
    if (context == nullptr)
        return std::nullopt;
    udev_enumerate* enumeration = udev_enumerate_new(context);
    if (enumeration == nullptr || udev_enumerate_add_match_subsystem(enumeration, "hidraw") < 0
        || udev_enumerate_scan_devices(enumeration) < 0)
    {
        if (enumeration != nullptr)
            udev_enumerate_unref(enumeration);
        udev_unref(context);
        return std::nullopt;
    }

    std::vector<Found> found;
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration))
    {
        // A device can be unplugged between the listing and this lookup; it is then left out and
        // the scan goes on.
        udev_device* hidraw = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (hidraw == nullptr)
            continue;
        // Parents belong to the child and go with it.
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_device");
        const char* node = udev_device_get_devnode(hidraw);
        // hidraw nodes without a USB parent, such as Bluetooth ones, are left out here.
        if (usb != nullptr && node != nullptr)
        {
            // The vendor and the id are compared before the remaining attributes and the report
            // descriptor are read, so a scan for one device does little work on the others.
            const auto vendor = std::uint16_t(parseNumber(attr(usb, "idVendor"), 16));
            if (!filter.vendorId || *filter.vendorId == vendor)
            {
                const auto bus = unsigned(parseNumber(attr(usb, "busnum"), 10));
                const auto devnum = unsigned(parseNumber(attr(usb, "devnum"), 10));
                udev_device* interface = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_interface");
                // Without an interface parent attr() gives null and the number becomes 0.
                const auto interfaceNumber = unsigned(parseNumber(attr(interface, "bInterfaceNumber"), 16));
                std::string uniqueId = makeOsUniqueId(bus, devnum, interfaceNumber);
                if (filter.osUniqueId == nullptr || *filter.osUniqueId == uniqueId)
                {
                    Found f;
                    f.devnode = node;
                    DeviceDesc& d = f.desc;
                    d.osUniqueId = std::move(uniqueId);
                    d.vendorId = vendor;
                    d.productId = std::uint16_t(parseNumber(attr(usb, "idProduct"), 16));
                    d.releaseNumber = std::uint16_t(parseNumber(attr(usb, "bcdDevice"), 16));
                    d.serial = validUtf8(attr(usb, "serial"));
                    d.manufacturer = validUtf8(attr(usb, "manufacturer"));
                    d.product = validUtf8(attr(usb, "product"));
                    d.node = node;
                    d.accessStamp = accessStampOf(node);

                    // ports views text owned by usb, so it has to be used up before hidraw is
                    // released below.
                    std::string_view ports;
                    if (const char* devpath = attr(usb, "devpath"))
                        ports = devpath;
                    else if (const char* name = udev_device_get_sysname(usb))
                    {
                        ports = name;
                        const auto dash = ports.find('-');
                        // The name "1-2.3" leaves "2.3"; a name without a dash, such as a root
                        // hub's "usb1", leaves no ports and the location is the bus alone.
                        ports = dash == std::string_view::npos ? std::string_view{} : ports.substr(dash + 1);
                    }
                    d.locationId = makeLocationId(bus, ports);

                    const auto descriptor = readReportDescriptor(hidraw);
                    // info.error is not passed on: a descriptor that stopped half way still
                    // supplies the fields read up to that point.
                    const auto info = parseReportDescriptor(descriptor.data(), descriptor.size());
                    d.usagePage = info.usagePage;
                    d.hasReportIds = info.hasReportIds;
                    d.maxInputReportSize = info.maxInputReportSize;
                    found.push_back(std::move(f));
                }
            }
        }
        // Releases the USB parents and their attribute texts as well, so nothing taken from them
        // may be used after this.
        udev_device_unref(hidraw);
    }
    udev_enumerate_unref(enumeration);
    udev_unref(context);
    return found;
}

// ---------------------------------------------------------------- open devices

struct OpenNode
{
    // Takes over the descriptor. It is closed when the last shared_ptr goes, be that the device's,
    // the registry's or the reader's copy.
    OpenNode(int f, bool numbered) : fd(f), hasReportIds(numbered) {}
    ~OpenNode() { ::close(fd); }

    const int fd;
    const bool hasReportIds;
    // Goes from false to true and is not set back; a device that returns has to be opened again.
    std::atomic<bool> gone{false}; // unplugged or failed: no more polling, writes fail
    CallbackSlot slot;
};

// What the backend, its reader thread and the open devices share; devices may
// outlive the backend.
struct Registry
{
    // Non-blocking, so neither wake() nor the reader's clearing read can hang. A failed eventfd
    // leaves a negative wakeFd, which start() checks.
    Registry() : wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Registry()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void wake()
    {
        if (wakeFd >= 0)
        {
            // An eventfd takes exactly eight bytes and adds them to its counter. Several wakes
            // before the reader looks merge into one, and a write refused because the counter is
            // full loses nothing, as the descriptor is readable already.
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
        }
    }
    void add(std::shared_ptr<OpenNode> node)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            nodes.push_back(std::move(node));
            ++generation;
        }
        // Called after the mutex is released, so the woken reader does not run straight into it.
        wake();
    }
    void remove(const OpenNode* node)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Compares addresses, so the caller must still hold its own reference to the node.
            std::erase_if(nodes, [node](const auto& n) { return n.get() == node; });
            ++generation;
        }
        wake();
    }

    const int wakeFd;
    // Guards nodes and generation, which have to change together.
    std::mutex mutex;
    std::vector<std::shared_ptr<OpenNode>> nodes;
    // Raised with each change to nodes, so the reader copies the list only when it differs from
    // the one it has.
    std::uint64_t generation = 0;
};

// The caller's handle on an open node. It shares ownership of the registry, so it can still write
// and deregister once the backend is gone.
class HidrawDevice final : public Device
{
public:
    HidrawDevice(std::shared_ptr<Registry> r, std::shared_ptr<OpenNode> n) : registry(std::move(r)), node(std::move(n))
    {
        // From here on the reader polls the node, even if no callback has been set yet.
        registry->add(node);
    }
    ~HidrawDevice() override
    {
        // The reader may still have this node in its copied list after remove(), so the slot is
        // closed before the node is taken out.
        node->slot.close();
        // The reader drops its reference at its next pass; the node closes
        // its descriptor then, so the number cannot be reused under the poll.
        registry->remove(node.get());
    }

    bool write(std::uint8_t reportId, const std::uint8_t* data, std::size_t length) override
    {
        // The length must stay below the limit, not reach it, to leave room for the id byte: 16383
        // data bytes and one id make 16384.
        if (node->gone.load() || (data == nullptr && length != 0) || length >= maxReportBytes)
            return false;
        // hidraw always takes the report number first; for a device without
        // numbered reports that is 0 and the kernel strips it. Report id 0 on a
        // numbered device means "the bytes as they are": their first byte is the id.
        std::vector<std::uint8_t> buffer;
        buffer.reserve(length + 1);
        // With data {7, 8}: a device without numbered reports and id 0 gets {0, 7, 8}, id 5 gives
        // {5, 7, 8}, and id 0 on a numbered device sends {7, 8}.
        if (reportId != 0 || !node->hasReportIds)
            buffer.push_back(reportId);
        buffer.insert(buffer.end(), data, data + length);
        // Happens when id 0 is used on a numbered device with no data, where there is not even an
        // id to send.
        if (buffer.empty())
            return false;
        for (;;)
        {
            const ssize_t n = ::write(node->fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            // These two errors end the node for good. After other errors only this write fails,
            // and the next one is tried as usual.
            if (n < 0 && (errno == ENODEV || errno == EIO))
            {
                node->gone.store(true);
                registry->wake(); // so the reader stops polling it
            }
            // A partly taken report counts as a failure and the rest is not sent, since a second
            // write would start a new report.
            return n == ssize_t(buffer.size());
        }
    }

    // Reports reach the slot from drain(), on the reader thread and not on the thread that sets
    // the callback.
    void setInputCallback(InputCallback callback) override { node->slot.set(std::move(callback)); }

private:
    std::shared_ptr<Registry> registry;
    std::shared_ptr<OpenNode> node;
};

// ---------------------------------------------------------------- reader thread

class Reader final : public juce::Thread
{
public:
    explicit Reader(std::shared_ptr<Registry> r) : juce::Thread("IOHIDManager"), registry(std::move(r)) {}

    void run() override
    {
        // ended() has to follow read(), whose locals hold references to the nodes: once the end is
        // marked, those references are gone.
        end.begun();
        read();
        end.ended();
    }

    // Until run() has returned, without JUCE's 2 ms looks.
    ThreadEnd end;

private:
    void read()
    {
        // These references keep each descriptor open through the pass, so the raw pointers in
        // polled stay valid even if a device is destroyed meanwhile.
        std::vector<std::shared_ptr<OpenNode>> nodes;
        std::vector<OpenNode*> polled;
        std::vector<pollfd> fds;
        std::vector<std::uint8_t> buffer(maxReportBytes);
        // Differs from the registry's starting generation of 0, so the first pass takes a copy,
        // including devices opened before the thread started.
        std::uint64_t seen = ~std::uint64_t(0);

        while (!threadShouldExit())
        {
            {
                // Held just for the copy. Polling and delivery run without it, so opening or
                // closing a device does not wait here for them.
                std::lock_guard<std::mutex> lock(registry->mutex);
                if (registry->generation != seen)
                {
                    // Also lets go of nodes removed since the last pass; where this was the last
                    // reference, the descriptor closes now, while no poll is using it.
                    nodes = registry->nodes;
                    seen = registry->generation;
                }
            }
            fds.clear();
            polled.clear();
            // The wake descriptor takes index 0, so fds[i] belongs to polled[i - 1] from index 1
            // on.
            fds.push_back({registry->wakeFd, POLLIN, 0});
            for (const auto& n : nodes)
                if (!n->gone.load())
                {
                    fds.push_back({n->fd, POLLIN, 0});
                    polled.push_back(n.get());
                }

            // Every change to what is polled (a device opened, closed or
            // failed, the thread asked to end) writes wakeFd.
            const int ready = ::poll(fds.data(), nfds_t(fds.size()), -1);
            // A signal can interrupt the poll with an error; the next pass builds the list afresh.
            if (ready <= 0)
                continue;
            if (fds[0].revents & POLLIN)
            {
                // Reading sets the counter back to zero. Without it the next poll would return at
                // once, again and again.
                std::uint64_t count;
                [[maybe_unused]] const ssize_t n = ::read(registry->wakeFd, &count, sizeof count);
            }

            bool anyReport = false;
            bool readyButEmpty = false;
            for (std::size_t i = 1; i < fds.size(); ++i)
            {
                OpenNode& node = *polled[i - 1];
                const short events = fds[i].revents;
                // Input is drained before the hang-up is looked at, so reports queued before an
                // unplug still have a chance to be delivered.
                if (events & POLLIN)
                {
                    const int got = drain(node, buffer);
                    anyReport = anyReport || got > 0;
                    readyButEmpty = readyButEmpty || got == 0;
                }
                // The node stays in the registry until its device is destroyed; it is just left
                // out of the next poll.
                if (events & (POLLHUP | POLLERR | POLLNVAL))
                    node.gone.store(true);
            }
            // A node that keeps claiming data it does not have would spin us.
            if (readyButEmpty && !anyReport)
            {
                // Waits at most 1 ms, and on the wake descriptor alone, so a wake still cuts the
                // pause short. The counter is left unread for the next pass to clear.
                pollfd wake{registry->wakeFd, POLLIN, 0};
                ::poll(&wake, 1, 1);
            }
        }
    }

private:
    // Reads what one device has queued (a bounded number, for fairness); answers the count.
    int drain(OpenNode& node, std::vector<std::uint8_t>& buffer)
    {
        int count = 0;
        // After 64 reports the other devices get their turn. poll() is level-triggered, so
        // whatever is still queued shows up again in the next pass.
        for (; count < 64; ++count)
        {
            // hidraw hands out one report per read, and the buffer has room for the largest.
            const ssize_t n = ::read(node.fd, buffer.data(), buffer.size());
            if (n < 0)
            {
                if (errno == EINTR)
                {
                    // Cancels the loop's increment, so an interrupted read does not count as a
                    // report.
                    --count;
                    continue;
                }
                // EAGAIN only means that the queue is empty. Other errors end the node, while
                // reports delivered before them still count.
                if (errno != EAGAIN && errno != EWOULDBLOCK)
                    node.gone.store(true);
                break;
            }
            if (n == 0)
                break;
            // hidraw puts the report number first only for numbered reports.
            if (node.hasReportIds)
                node.slot.deliver(buffer[0], buffer.data() + 1, std::size_t(n) - 1);
            else
                node.slot.deliver(0, buffer.data(), std::size_t(n));
        }
        return count;
    }

    std::shared_ptr<Registry> registry;
};

} // namespace

// ---------------------------------------------------------------- public

std::string makeOsUniqueId(unsigned busNumber, unsigned deviceNumber, unsigned interfaceNumber)
{
    // Bus 1, device 5, interface 2 pack to 0x01000502, written as "16778498". Higher bits of each
    // number are cut off so that they cannot spill into the neighbouring field.
    const std::uint32_t packed = (std::uint32_t(busNumber & 0xFF) << 24) | (std::uint32_t(deviceNumber & 0xFFFF) << 8)
                                 | std::uint32_t(interfaceNumber & 0xFF);
    // Signed on purpose of the "%d" form: a bus number of 128 or more sets the top bit and gives a
    // negative number.
    return std::to_string(static_cast<std::int32_t>(packed));
}

std::uint32_t makeLocationId(unsigned busNumber, std::string_view portPath)
{
    std::uint32_t location = std::uint32_t(busNumber & 0xFF) << 24;
    // Shifts 20 down to 0 in steps of 4 leave room for six ports; deeper ones are ignored. Bus 2
    // with "1.4.2" builds 0x02100000, 0x02140000, then 0x02142000.
    int shift = 20;
    while (!portPath.empty() && shift >= 0)
    {
        const auto dot = portPath.find('.');
        const std::string port(portPath.substr(0, dot));
        const auto value = parseNumber(port.c_str(), 10);
        // An empty part ends the walk, so "1..3" gives only the first port. A part that is not a
        // number does not end it and takes a nibble of 0.
        if (trimmed(port).empty())
            break;
        location |= std::uint32_t(value & 0xF) << shift;
        shift -= 4;
        if (dot == std::string_view::npos)
            break;
        portPath.remove_prefix(dot + 1);
    }
    return location;
}

// The state behind the backend. mutex guards reader and startFailed; the registry has a lock of
// its own.
struct LinuxHidBackend::Impl
{
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();
    std::mutex mutex; // start and stop
    std::unique_ptr<Reader> reader;
    // Set by a failed start() and cleared by the next one that succeeds; stop() leaves it as it
    // is.
    bool startFailed = false;
};

LinuxHidBackend::LinuxHidBackend() : impl(std::make_shared<Impl>()) {}

LinuxHidBackend::~LinuxHidBackend()
{
    // The thread must end before the backend goes. Devices still open keep the registry alive and
    // can write, but get no more input.
    stop();
}

bool LinuxHidBackend::start()
{
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (impl->reader && impl->reader->isThreadRunning())
        return true;
    // Made only to learn whether udev can be used at all; scan() creates its own context each
    // time.
    udev* probe = udev_new();
    if (probe == nullptr || impl->registry->wakeFd < 0)
    {
        if (probe != nullptr)
            udev_unref(probe);
        impl->startFailed = true;
        return false;
    }
    udev_unref(probe);
    impl->reader = std::make_unique<Reader>(impl->registry);
    if (!impl->reader->startThread())
    {
        // Keeps the rule that stop() relies on: a non-null reader was started.
        impl->reader.reset();
        impl->startFailed = true;
        return false;
    }
    impl->startFailed = false;
    return true;
}

void LinuxHidBackend::stop()
{
    // Held until the thread has ended, so a start() on another thread waits. Must not run on the
    // reader thread itself, which would then wait for its own end.
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (!impl->reader)
        return;
    // The flag has to be set before the wake. The other way round, the reader could wake, see no
    // request to end, and go back into a poll without a timeout.
    impl->reader->signalThreadShouldExit();
    impl->registry->wake();
    impl->reader->end.waitFor(*impl->reader, -1);
    impl->reader->stopThread(-1); // callbacks are short; killing the thread would be worse than waiting
    // Open devices remain registered, and a later start() makes a new reader that picks them up.
    impl->reader.reset();
}

std::optional<std::vector<DeviceDesc>> LinuxHidBackend::enumerate(std::uint16_t vendorId)
{
    {
        // Released before the scan, so a slow udev pass does not hold up start() or stop().
        std::lock_guard<std::mutex> lock(impl->mutex);
        // Only a failed start() refuses the list; one that was not called yet does not.
        if (impl->startFailed)
            return std::nullopt;
    }
    auto found = scan({vendorId, nullptr});
    if (!found)
        return std::nullopt;
    std::vector<DeviceDesc> devices;
    devices.reserve(found->size());
    for (auto& f : *found)
        devices.push_back(std::move(f.desc));
    return devices;
}

std::optional<DeviceDesc> LinuxHidBackend::find(const std::string& osUniqueId)
{
    // A failed scan and an unknown id both give nullopt here.
    auto found = scan({std::nullopt, &osUniqueId});
    if (!found || found->empty())
        return std::nullopt;
    return std::move(found->front().desc);
}

std::unique_ptr<Device> LinuxHidBackend::open(const std::string& osUniqueId, OpenFailure* failure)
{
    // Reports the reason if the caller asked for it, and returns the null that open() passes on.
    const auto fail = [failure](OpenFailure why) {
        if (failure != nullptr)
            *failure = why;
        return nullptr;
    };
    auto found = scan({std::nullopt, &osUniqueId});
    // A scan that udev refused is reported as gone too, like a device that is not there.
    if (!found || found->empty())
        return fail(OpenFailure::gone);
    const Found& f = found->front();
    // O_NONBLOCK below is needed by drain(), which reads until EAGAIN; a blocking descriptor would
    // stop the reader, and with it all devices, at the first empty queue.
    int fd;
    do
        fd = ::open(f.devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        // Saved at once, before another call can change errno.
        const int error = errno;
        if (error == EACCES || error == EPERM)
            return fail(OpenFailure::accessDenied);
        // The node can vanish between the scan and the open, which is the same to the caller as an
        // id that was not found.
        return fail(error == ENOENT || error == ENODEV || error == ENXIO ? OpenFailure::gone : OpenFailure::failed);
    }
    if (failure != nullptr)
        *failure = OpenFailure::none;
    return std::make_unique<HidrawDevice>(impl->registry, std::make_shared<OpenNode>(fd, f.desc.hasReportIds));
}

} // namespace hid
