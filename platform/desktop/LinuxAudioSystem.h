// AudioSystem from JUCE's ALSA device type, the one the engine's
// juce::AudioDeviceManager opens devices through, with device changes from
// a udev monitor of the "sound" subsystem. ALSA has no notice of a new
// default, so the default is read again on each device change.
#pragma once

#include "platform/desktop/AudioSystem.h"
#include "platform/system/MessageThreadPoster.h"

#include <atomic>
#include <memory>
#include <thread>

namespace juce {
class AudioIODeviceType;
}

class LinuxAudioSystem final : public AudioSystem
{
public:
    struct Outputs
    {
        std::vector<std::string> names;
        std::string defaultName;
    };
    using Scanner = std::function<Outputs()>;

    // Message thread. Reads the outputs and starts the monitor; without udev
    // the outputs are read once and no notices come.
    LinuxAudioSystem();
    // The same with the outputs read by scanner (on the message thread)
    // in place of ALSA, for a test bed that has udev but no ALSA.
    explicit LinuxAudioSystem(Scanner scanner);
    ~LinuxAudioSystem() override;

    std::vector<std::string> outputDeviceNames() override;
    std::string defaultOutputDevice() override;
    void setChangeHandler(std::function<void()> handler) override;

    // Whether device changes are followed.
    bool isMonitoring() const { return monitorThread.joinable(); }

private:
    // Starts receiving the "sound" subsystem's udev events; false without udev.
    bool subscribe();
    void rescan();
    void scanAlsa();
    void monitor(struct udev_monitor* source);

    Scanner scanner;
    std::unique_ptr<juce::AudioIODeviceType> alsa;
    std::vector<std::string> names;
    std::string defaultName;
    std::function<void()> changeHandler;

    struct udev* udevContext = nullptr;
    struct udev_monitor* udevMonitor = nullptr;
    int wakeFd = -1;
    std::atomic<bool> quit {false};
    std::atomic<bool> changePending {false};
    MessageThreadPoster poster;
    std::thread monitorThread;
};
