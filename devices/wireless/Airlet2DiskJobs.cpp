#include "devices/wireless/Airlet2DiskJobs.h"

#include "devices/common/HidRequest.h"
#include "devices/wireless/TransmitterVolumes.h"
#include "devices/wireless/WirelessTxDevice.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "platform/desktop/DateFormat.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int backUpSliceMs = 10;
constexpr std::int64_t deviceWaitMs = 1999;
constexpr std::int64_t mountPauseMs = 3000;
constexpr std::int64_t volumeSearchMs = 4999;

constexpr int formatSliceMs = 500;
constexpr std::int64_t formatLimitMs = 4000;
constexpr int formatReplyTimeoutMs = 4000;
constexpr std::uint8_t formatCommand = 'J';
constexpr std::uint8_t formatReport = 1;
constexpr std::size_t formatPayload = 8;

// A product whose storage the transmitter of a backup has no volume of.
constexpr int productWithoutVolume = ProductIds::minnowTx;

bool formatsItsDisk(unsigned product)
{
    for (const unsigned p : { 30u, 41u, 45u, 86u, 95u, 99u })
        if (p == product)
            return true;
    return false;
}

// --- a file descriptor that closes itself ---

class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : fd(fd) {}
    Fd(Fd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }

    int get() const { return fd; }
    explicit operator bool() const { return fd >= 0; }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Closes and tells whether the close itself succeeded (a delayed write
    // error shows only there on some file systems).
    bool close()
    {
        const int closing = std::exchange(fd, -1);
        return closing < 0 || ::close(closing) == 0;
    }

private:
    int fd = -1;
};

int openRetrying(int dirFd, const char* name, int flags, mode_t mode = 0)
{
    int fd = -1;
    do
        fd = ::openat(dirFd, name, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

// --- the copy of a volume's tree -------------------------------------------

// Copies regular files and folders below a source folder into a target
// folder, a bounded amount per step. Every entry is reached relative to its
// parent's open descriptor and opened without following a link, so neither
// a link on the volume nor one swapped in meanwhile leads the copy out of
// either tree; links and other special files are left out. The files of a
// folder come before its sub-folders, each set in name order.
class Airlet2BackUp::TreeCopy
{
public:
    enum class Step
    {
        more,
        done,
        failed,
    };

    // At most this many folders deep, and this many entries in a folder
    // (a FAT folder holds at most 65536).
    static constexpr std::size_t maxDepth = 64;
    static constexpr std::size_t maxEntries = 100'000;

    static std::unique_ptr<TreeCopy> open(const std::string& source, const std::string& target)
    {
        Fd from(openRetrying(AT_FDCWD, source.c_str(), O_RDONLY | O_DIRECTORY));
        Fd to(openRetrying(AT_FDCWD, target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        if (!from || !to)
            return nullptr;
        auto copy = std::unique_ptr<TreeCopy>(new TreeCopy);
        if (!copy->enter(std::move(from), std::move(to)))
            return nullptr;
        return copy;
    }

    // budget: bytes (and fileCost per entry begun) before the step returns;
    // 0: until the copy has ended.
    Step step(std::size_t budget)
    {
        std::size_t spent = 0;
        while (budget == 0 || spent < budget)
        {
            if (in)
            {
                const std::size_t room = budget == 0 ? chunkBytes : std::min(chunkBytes, budget - spent);
                const auto copied = copyChunk(room);
                if (copied < 0)
                    return Step::failed;
                if (copied == 0 && !finishFile())
                    return Step::failed;
                spent += std::size_t(copied);
                continue;
            }
            if (folders.empty())
                return Step::done;

            auto& top = folders.back();
            if (top.nextFile < top.files.size())
            {
                if (!beginFile(top, top.files[top.nextFile++]))
                    return Step::failed;
                spent += Airlet2BackUpOptions::fileCostBytes;
            }
            else if (top.nextFolder < top.subFolders.size())
            {
                // Taken by value: entering a folder grows the stack.
                const std::string name = top.subFolders[top.nextFolder++];
                if (!beginFolder(name))
                    return Step::failed;
                spent += Airlet2BackUpOptions::fileCostBytes;
            }
            else
                folders.pop_back();
        }
        return Step::more;
    }

private:
    struct Folder
    {
        Fd from, to;
        std::vector<std::string> files, subFolders;
        std::size_t nextFile = 0, nextFolder = 0;
    };

    static constexpr std::size_t chunkBytes = std::size_t(8) << 20;

    TreeCopy() = default;

    bool enter(Fd from, Fd to)
    {
        if (folders.size() >= maxDepth)
            return false;
        Folder folder;
        if (!list(from.get(), folder))
            return false;
        folder.from = std::move(from);
        folder.to = std::move(to);
        folders.push_back(std::move(folder));
        return true;
    }

    // The regular files and folders of an open folder, without following links.
    static bool list(int fd, Folder& folder)
    {
        const int listing = ::dup(fd);
        if (listing < 0)
            return false;
        DIR* dir = ::fdopendir(listing);
        if (dir == nullptr)
        {
            ::close(listing);
            return false;
        }
        bool ok = true;
        std::size_t entries = 0;
        errno = 0;
        while (const dirent* entry = ::readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            if (++entries > maxEntries)
            {
                ok = false;
                break;
            }
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN)
            {
                struct stat st
                {
                };
                if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                {
                    ok = false;
                    break;
                }
                type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
            }
            if (type == DT_REG)
                folder.files.push_back(name);
            else if (type == DT_DIR)
                folder.subFolders.push_back(name);
            errno = 0;
        }
        if (ok && errno != 0)
            ok = false;
        ::closedir(dir);
        std::sort(folder.files.begin(), folder.files.end());
        std::sort(folder.subFolders.begin(), folder.subFolders.end());
        return ok;
    }

    bool beginFile(const Folder& folder, const std::string& name)
    {
        // Non-blocking, so an entry swapped for a pipe meanwhile cannot hang the open.
        Fd source(openRetrying(folder.from.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
        if (!source)
            return errno == ELOOP; // became a link since it was listed: left out
        struct stat st
        {
        };
        if (::fstat(source.get(), &st) != 0)
            return false;
        if (!S_ISREG(st.st_mode))
            return true;
        Fd target(openRetrying(folder.to.get(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666));
        if (!target)
            return false;
        in = std::move(source);
        out = std::move(target);
        offset = 0;
        times[0] = st.st_atim;
        times[1] = st.st_mtim;
        return true;
    }

    bool beginFolder(const std::string& name)
    {
        const auto& parent = folders.back();
        Fd from(openRetrying(parent.from.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        if (!from)
            return errno == ELOOP || errno == ENOTDIR; // no longer a folder: left out
        if (::mkdirat(parent.to.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        Fd to(openRetrying(parent.to.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        if (!to)
            return false;
        return enter(std::move(from), std::move(to));
    }

    // Bytes copied, 0 at the end of the file, -1 on failure.
    long long copyChunk(std::size_t room)
    {
        if (kernelCopy)
        {
            for (;;)
            {
                loff_t readAt = offset, writeAt = offset;
                const ssize_t n = ::copy_file_range(in.get(), &readAt, out.get(), &writeAt, room, 0);
                if (n >= 0)
                {
                    offset += n;
                    return n;
                }
                if (errno == EINTR)
                    continue;
                if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EPERM)
                    return -1;
                kernelCopy = false; // these file systems copy through user space
                break;
            }
        }
        if (buffer.empty())
            buffer.resize(bufferBytes);
        ssize_t n = -1;
        do
            n = ::pread(in.get(), buffer.data(), std::min(room, buffer.size()), offset);
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return n;
        for (ssize_t written = 0; written < n;)
        {
            const ssize_t w = ::pwrite(out.get(), buffer.data() + written, std::size_t(n - written), offset + written);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return -1;
            written += w;
        }
        offset += n;
        return n;
    }

    bool finishFile()
    {
        // The recordings keep their times; a file system that cannot take
        // them still holds a complete copy.
        ::futimens(out.get(), times);
        in.reset();
        return out.close();
    }

    static constexpr std::size_t bufferBytes = std::size_t(1) << 20;

    std::vector<Folder> folders;
    Fd in, out;
    off_t offset = 0;
    struct timespec times[2] {};
    bool kernelCopy = true;
    std::vector<char> buffer;
};

// --- the folder name --------------------------------------------------------

juce::String backUpFolderDateText(const juce::String& dateText, int maxBytes)
{
    juce::String out;
    int bytes = 0;
    for (auto p = dateText.getCharPointer(); !p.isEmpty(); ++p)
    {
        juce::juce_wchar c = *p;
        if (c == '/' || c == ':' || c < 0x20 || (c >= 0x7F && c < 0xA0))
            c = '-';
        const int size = int(juce::CharPointer_UTF8::getBytesRequiredFor(c));
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        out += juce::String::charToString(c);
    }
    return out;
}

namespace {

// Creates a new folder named name, or name (2), name (3) ... when taken, in
// parent (made with its missing parents). The folder itself is made with
// one exclusive mkdir, so a name is never shared with another run or program.
juce::File createNewFolder(const juce::File& parent, const juce::String& name)
{
    if (!parent.createDirectory())
        return {};
    constexpr int maxNumber = 10'000;
    for (int number = 1; number <= maxNumber; ++number)
    {
        const auto candidate = parent.getChildFile(number == 1 ? name : name + " (" + juce::String(number) + ")");
        if (::mkdir(candidate.getFullPathName().toRawUTF8(), 0777) == 0)
            return candidate;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace

// --- Airlet2BackUp -----------------------------------------------------------

Airlet2BackUp::Airlet2BackUp(HidDevices& devices, juce::TimeSliceThread& t, juce::File desktop,
                             Airlet2BackUpOptions opts)
    : Airlet2Job(devices, t), options(std::move(opts)), desktopFolder(std::move(desktop))
{
}

Airlet2BackUp::~Airlet2BackUp()
{
    stopJob();
}

void Airlet2BackUp::Start(int deviceId)
{
    if (!beginRun())
        return;
    target.set(deviceId);
    currentState = waitingForDevice;
    runDevice = deviceId;
    clockMs = clock().nowMs();
    storageAnswer = notAsked;
    started();
    registerWithThread();
}

std::int64_t Airlet2BackUp::elapsedMs() const
{
    return clock().nowMs() - clockMs.load();
}

int Airlet2BackUp::useTimeSlice()
{
    switch (currentState.load())
    {
        case waitingForDevice: waitForDevice(); break;
        case askingForStorage: askForStorage(); break;
        case lettingVolumeMount:
            if (elapsedMs() >= mountPauseMs)
            {
                clockMs = clock().nowMs();
                currentState = lookingForVolume;
            }
            break;
        case lookingForVolume: lookForVolume(); break;
        case copying:
            copyStep();
            // The next step follows at once; the thread still serves its
            // other clients in between.
            if (currentState.load() == copying)
                return 0;
            break;
        default: break;
    }
    if (const int s = currentState.load(); s == copied || s == failed)
        end(State(s));
    return backUpSliceMs;
}

void Airlet2BackUp::waitForDevice()
{
    if (elapsedMs() > deviceWaitMs)
    {
        currentState = failed;
        return;
    }
    const auto info = hidDevices.GetDeviceInfo(runDevice.load());
    if (!info || info->productId == productWithoutVolume || !isWirelessTransmitter(info->productId))
        return;
    unitSerial = juce::String::fromUTF8(info->serialNumber.c_str());
    currentState = askingForStorage;
}

void Airlet2BackUp::askForStorage()
{
    switch (storageAnswer.load())
    {
        case notAsked:
        {
            storageAnswer = asked;
            const int id = runDevice.load();
            // In Automatic mode the target reads every setting at once.
            post([this, id] { storageAnswer = exposeStorage(id, WirelessDevice::Automatic) ? enabled : refused; });
            break;
        }
        case enabled:
            clockMs = clock().nowMs();
            currentState = lettingVolumeMount;
            break;
        case refused: currentState = failed; break;
        default: break;
    }
}

void Airlet2BackUp::lookForVolume()
{
    if (elapsedMs() > volumeSearchMs)
    {
        currentState = failed;
        return;
    }
    const std::string serial = unitSerial.toStdString();
    const std::string volume = options.mounts != nullptr && options.blocks != nullptr
                                   ? findTransmitterVolume(serial, *options.mounts, *options.blocks)
                                   : findTransmitterVolume(serial);
    if (volume.empty())
        return;
    mountPoint = juce::String::fromUTF8(volume.c_str());

    const std::int64_t wall = clock().wallMs();
    const std::string text = options.dateText ? options.dateText(wall) : platform::formatDateForUser(wall, true, false);
    const auto name = "BackUp " + backUpFolderDateText(juce::String::fromUTF8(text.c_str()));
    // Looked up for every run: the user may have moved the folder since.
    // JUCE's "~" is $HOME as it stands: an empty or relative one would put
    // the back-up at the root or in the current folder.
    const char* home = std::getenv("HOME");
    if (desktopFolder == juce::File() && home != nullptr && home[0] != '/')
    {
        currentState = failed;
        return;
    }
    const auto desktop = desktopFolder != juce::File()
                             ? desktopFolder
                             : juce::File::getSpecialLocation(juce::File::userDesktopDirectory);
    const auto folder = createNewFolder(desktop, name);
    if (folder == juce::File())
    {
        currentState = failed;
        return;
    }
    folderPath = folder.getFullPathName();
    copy = TreeCopy::open(volume, folderPath.toStdString());
    currentState = copy != nullptr ? copying : failed;
}

void Airlet2BackUp::copyStep()
{
    if (copy == nullptr)
    {
        currentState = failed;
        return;
    }
    switch (copy->step(options.copyBytesPerSlice))
    {
        case TreeCopy::Step::more: break;
        case TreeCopy::Step::done: currentState = copied; break;
        case TreeCopy::Step::failed: currentState = failed; break;
    }
}

void Airlet2BackUp::end(State finalState)
{
    copy.reset();
    mountPoint.clear();
    folderPath.clear();
    runDevice = -1;
    storageAnswer = notAsked;
    currentState = idle;
    postEnd([this, finalState] { finished(finalState); });
}

// --- Airlet2DiskFormatter ----------------------------------------------------

Airlet2DiskFormatter::Airlet2DiskFormatter(HidDevices& devices, juce::TimeSliceThread& t) : Airlet2Job(devices, t) {}

Airlet2DiskFormatter::~Airlet2DiskFormatter()
{
    stopJob();
}

void Airlet2DiskFormatter::Start(int deviceId)
{
    if (!beginRun())
        return;
    target.set(deviceId);
    runDevice = deviceId;
    clockMs = clock().nowMs();
    currentState = checkingDevice;
    registerWithThread();
    started(checkingDevice);
}

int Airlet2DiskFormatter::useTimeSlice()
{
    const int state = currentState.load();
    // Only a run in progress times out: an idle job waiting for its end
    // notice to unregister it must not end a second time.
    if (state >= checkingDevice && state <= waitingForDevice && clock().nowMs() - clockMs.load() >= formatLimitMs)
        currentState = failed;

    const int id = runDevice.load();
    switch (currentState.load())
    {
        case checkingDevice:
        {
            const auto info = hidDevices.GetDeviceInfo(id);
            currentState = info && formatsItsDisk(info->productId) ? sendingFormat : failed;
            break;
        }
        case sendingFormat: sendFormat(id); break;
        case waitingForDevice:
        {
            const auto info = hidDevices.GetDeviceInfo(id);
            if (info && formatsItsDisk(info->productId))
                currentState = formatted;
            break;
        }
        default: break;
    }

    if (const int s = currentState.load(); s == failed || s == formatted)
    {
        clockMs = clock().nowMs();
        handle.reset();
        runDevice = -1;
        currentState = idle;
        postEnd([this, s] { finished(State(s)); });
    }
    return formatSliceMs;
}

void Airlet2DiskFormatter::sendFormat(int deviceId)
{
    handle = std::make_unique<HidDeviceHandle>(hidDevices, deviceId);
    std::array<std::uint8_t, formatPayload> payload { formatCommand, 1 };
    std::array<std::uint8_t, formatPayload> reply {};
    const auto r = hidrequest::exchange(hidDevices, deviceId, formatReport, payload.data(), payload.size(),
                                        reply.data(), reply.size(), formatReplyTimeoutMs);
    currentState = r.acknowledged(reply.data()) ? waitingForDevice : failed;
    handle.reset();
}
