// Which audio output the system uses now, a notice when the set of audio
// devices changes, and the outputs the user may pick for playback. Devices
// whose names contain an excluded fragment (the sibling programs' virtual
// devices) are ignored. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class AudioSystem;

class OutputDeviceWatcher
{
public:
    OutputDeviceWatcher(AudioSystem& audio, std::vector<juce::String> excludedNames);
    ~OutputDeviceWatcher();

    OutputDeviceWatcher(const OutputDeviceWatcher&) = delete;
    OutputDeviceWatcher& operator=(const OutputDeviceWatcher&) = delete;

    Property_Base<juce::String> currentOutputDevice;
    sigslot::signal_st<> devicesChanged;
    const std::vector<juce::String> excludedNames;

    // Takes over the system's default output unless its name is empty or excluded.
    void UpdateDefaultOutputDevice();

    bool IsExcluded(const juce::String& name) const;
    AudioSystem& audioSystem() const { return audio; }

private:
    void OnSystemChanged();

    AudioSystem& audio;
    // Dropped first thing on destruction; a notice that still arrives finds it gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The output devices' names in the system's order, without empty and excluded ones.
std::vector<juce::String> getOutputDeviceNames(const OutputDeviceWatcher& watcher);
