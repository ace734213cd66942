#include "platform/desktop/LinuxAudioSystem.h"

#include "common/ThreadChecks.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <cerrno>
#include <cstdint>

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

LinuxAudioSystem::LinuxAudioSystem() : LinuxAudioSystem(Scanner {}) {}

LinuxAudioSystem::LinuxAudioSystem(Scanner s) : scanner(std::move(s))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Subscribed ahead of the first scan: a card that comes between the two
    // would otherwise be in neither. One that comes during the scan brings
    // an event, and so a second scan.
    const bool subscribed = subscribe();
    rescan();
    if (subscribed)
        monitorThread = std::thread([this] { monitor(udevMonitor); });
}

std::vector<std::string> LinuxAudioSystem::outputDeviceNames()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    return names;
}

std::string LinuxAudioSystem::defaultOutputDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    return defaultName;
}

void LinuxAudioSystem::setChangeHandler(std::function<void()> handler)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    changeHandler = std::move(handler);
}

LinuxAudioSystem::~LinuxAudioSystem()
{
    poster.cancel();
    quit = true;
    if (monitorThread.joinable())
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
        monitorThread.join();
    }
    if (wakeFd >= 0)
        ::close(wakeFd);
    if (udevMonitor != nullptr)
        udev_monitor_unref(udevMonitor);
    if (udevContext != nullptr)
        udev_unref(udevContext);
}

bool LinuxAudioSystem::subscribe()
{
    udevContext = udev_new();
    if (udevContext == nullptr)
        return false;
    udevMonitor = udev_monitor_new_from_netlink(udevContext, "udev");
    if (udevMonitor == nullptr || udev_monitor_filter_add_match_subsystem_devtype(udevMonitor, "sound", nullptr) < 0
        || udev_monitor_enable_receiving(udevMonitor) < 0)
        return false;
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return wakeFd >= 0;
}

void LinuxAudioSystem::rescan()
{
    if (!scanner)
    {
        scanAlsa();
        return;
    }
    auto outputs = scanner();
    names = std::move(outputs.names);
    defaultName = std::move(outputs.defaultName);
}

void LinuxAudioSystem::scanAlsa()
{
    // A device type scans only once in its life, so each scan takes a new
    // one. The old one goes first: its destructor resets ALSA's error
    // handler, which the new one then sets again.
    alsa.reset();
    alsa.reset(juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
    names.clear();
    defaultName.clear();
    if (alsa == nullptr)
        return;

    alsa->scanForDevices();
    for (const auto& name : alsa->getDeviceNames(false))
        names.push_back(name.toStdString());
    // JUCE answers 0 also for an empty list.
    const int index = alsa->getDefaultDeviceIndex(false);
    if (index >= 0 && static_cast<std::size_t>(index) < names.size())
        defaultName = names[static_cast<std::size_t>(index)];
}

void LinuxAudioSystem::monitor(udev_monitor* source)
{
    const int sourceFd = udev_monitor_get_fd(source);
    while (!quit)
    {
        pollfd fds[2] = {{sourceFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (quit || (fds[1].revents & POLLIN) != 0)
            return;
        if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0)
            return;

        // libudev hands over only devices that pass the monitor's filter,
        // so each one is a sound device.
        bool soundChanged = false;
        while (udev_device* device = udev_monitor_receive_device(source))
        {
            soundChanged = true;
            udev_device_unref(device);
        }

        // A card brings a burst of events (card, control, each PCM): one
        // rescan answers them all as long as it has not run yet.
        if (soundChanged && !changePending.exchange(true))
            poster.post([this] {
                changePending = false;
                rescan();
                if (changeHandler)
                    changeHandler();
            });
    }
}
