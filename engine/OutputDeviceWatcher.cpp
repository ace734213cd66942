/*
 * Mirrors the system's default output into currentOutputDevice. A notice from AudioSystem first
 * refreshes that name and then fires devicesChanged, so its slots already read the new default.
 */
#include "engine/OutputDeviceWatcher.h"

#include "common/ThreadChecks.h"
#include "platform/desktop/AudioSystem.h"

OutputDeviceWatcher::OutputDeviceWatcher(AudioSystem& a, std::vector<juce::String> excluded)
    : excludedNames(std::move(excluded)), audio(a)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The token is captured weakly: a strong copy in the handler would keep it alive past the
    // destructor's reset and defeat the check.
    audio.setChangeHandler([this, token = std::weak_ptr<bool>(alive)] {
        if (token.lock())
            OnSystemChanged();
    });
    UpdateDefaultOutputDevice();
}

OutputDeviceWatcher::~OutputDeviceWatcher()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    alive.reset();
    audio.setChangeHandler({});
}

bool OutputDeviceWatcher::IsExcluded(const juce::String& name) const
{
    // The match is a case-sensitive substring test. An empty fragment is skipped because every
    // name contains it, which would exclude all devices.
    for (const auto& fragment : excludedNames)
        if (!fragment.isEmpty() && name.contains(fragment))
            return true;
    return false;
}

void OutputDeviceWatcher::UpdateDefaultOutputDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto name = juce::String::fromUTF8(audio.defaultOutputDevice().c_str());
    // The last accepted name stays in place here.
    if (name.isEmpty() || IsExcluded(name))
        return;
    currentOutputDevice.set(name);
}

void OutputDeviceWatcher::OnSystemChanged()
{
    // One notice stands for both of the system's kinds: the default output
    // and the device set may have changed.
    UpdateDefaultOutputDevice();
    devicesChanged();
}

std::vector<juce::String> getOutputDeviceNames(const OutputDeviceWatcher& watcher)
{
    std::vector<juce::String> names;
    for (const auto& n : watcher.audioSystem().outputDeviceNames())
    {
        const auto name = juce::String::fromUTF8(n.c_str());
        if (!name.isEmpty() && !watcher.IsExcluded(name))
            names.push_back(name);
    }
    return names;
}
