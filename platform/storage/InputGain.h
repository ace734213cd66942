// Input gain of the maker's USB audio units, found by their USB identity.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace usbaudio {

struct UsbAudioKey
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string serial; // exact; "" matches only a unit without a serial

    bool operator==(const UsbAudioKey&) const = default;
};

struct GainRange
{
    float minDb = 0.0f;
    float maxDb = 0.0f;

    bool operator==(const GainRange&) const = default;
};

// One unit's audio device. Element 0 is the main input control (all
// channels), element n the control of input channel n.
class InputGainDevice
{
public:
    virtual ~InputGainDevice() = default;

    // The unit is still the one that was opened and still present.
    virtual bool isAlive() = 0;
    // nullopt when the element has no input volume in decibels.
    virtual std::optional<GainRange> inputGainRange(int element) = 0;
    virtual std::optional<float> inputGainDb(int element) = 0;
    // Sets the nearest value the control can take; false when the element
    // has no such control or the write fails.
    virtual bool setInputGainDb(int element, float db) = 0;
};

class InputGainBackend
{
public:
    virtual ~InputGainBackend() = default;
    // nullptr when no audio device of that unit is present.
    virtual std::unique_ptr<InputGainDevice> open(const UsbAudioKey& key) = 0;
};

// The ALSA simple mixer of the sound card whose USB device is the unit.
class AlsaInputGainBackend final : public InputGainBackend
{
public:
    explicit AlsaInputGainBackend(std::string sysRoot = "/sys");
    std::unique_ptr<InputGainDevice> open(const UsbAudioKey& key) override;

private:
    std::string sysRoot;
};

struct SoundCardLocation
{
    int card = -1;          // ALSA card number
    std::string usbSysPath; // the unit's node in sysfs
    int deviceNumber = 0;   // the unit's USB device number (new at every plug-in)

    bool operator==(const SoundCardLocation&) const = default;
};

// The lowest-numbered sound card of /sys/class/sound whose USB device has
// this vendor id, product id and serial.
std::optional<SoundCardLocation> findUsbSoundCard(const std::string& sysRoot, const UsbAudioKey& key);

} // namespace usbaudio
