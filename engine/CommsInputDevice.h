// The input gain of a unit that is also a USB audio device of the system:
// given the unit's HID device id, finds its audio device, publishes whether
// it has an input volume in decibels and its range, follows the gain every
// 200 ms and writes changes of inputGain to the device. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "engine/CommsTargeteable.h"
#include "engine/HidDevices.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace usbaudio {
class InputGainBackend;
class InputGainDevice;
} // namespace usbaudio

// Which products have an audio device, and the system UIDs it shows under on
// the maker's other platform (tried in order); empty for every other product.
std::vector<std::string> commsInputDeviceUids(std::uint16_t productId, const std::string& serialNumber);

class CommsInputDevice : public CommsTargeteable
{
public:
    // The platform side.
    class ImplBase
    {
    public:
        ImplBase(HidDevices& devices, const Property_Base<int>& target, const Property_Base<unsigned char>& element)
            : hidDevices(devices), target(target), element(element)
        {
        }
        virtual ~ImplBase() = default;

        struct Range
        {
            bool hasGain = false;
            float minDb = 0.0f;
            float maxDb = 0.0f;
            float step = 0.0f;
        };

        virtual bool IsAlive() { return deviceInfo.has_value(); }
        virtual bool IsResolved() { return deviceInfo.has_value(); }
        virtual bool Resolve(Range& range);
        virtual void Reset() { deviceInfo.reset(); }
        virtual void SetInputGain(float db) = 0;
        virtual std::optional<float> GetInputGain() = 0;

    protected:
        HidDevices& hidDevices;
        const Property_Base<int>& target;
        const Property_Base<unsigned char>& element;
        std::optional<HidDeviceInfo> deviceInfo;
    };

    // Over the system's USB audio devices (ALSA) and clock.
    explicit CommsInputDevice(HidDevices& devices);
    CommsInputDevice(HidDevices& devices, usbaudio::InputGainBackend& backend, Clock& clock);
    ~CommsInputDevice() override;

    Property_Base<unsigned char> element { 0 }; // 0: the main control, n: input channel n
    Property_Base<float> inputGain { 0.0f };
    Property_Base<float> inputGainMin { 0.0f };
    Property_Base<float> inputGainMax { 0.0f };
    Property_Base<float> inputGainStep { 1.0f };
    Property_Base<bool> hasInputGain { false };

    // The unit's information is known and its audio device has been found.
    bool IsResolved() const { return impl->IsResolved(); }

    void OnTargetChanged(int id);
    void OnInputGainChanged(float db);
    void timerCallback();

private:
    class Impl;

    // No gain: the flag down, the range zeroed; the step keeps its last value.
    void ClearRange();
    void ResolveStep();
    void FollowGain();

    std::unique_ptr<ImplBase> impl;
    sigslot::scoped_connection gainConnection;
    sigslot::scoped_connection targetConnection;
    ClockTimer timer;
};
