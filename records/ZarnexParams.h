// The Zarnex processing records of the USB microphones and the interface,
// and the small records that sessions and device objects both hold: the
// processing chain of one input, an input's switch and level, the
// Depth/Sparkle/Punch macros and the high-pass setting.
#pragma once

#include "common/Chain.h"
#include "common/Property.h"

#include <cstdint>
#include <vector>

// High-pass filter of a microphone or an interface input. Any other number
// passes through as it is.
enum HighPassFiltrable : int
{
    highPassOff = 0,
    highPass75Hz = 1, // 60 Hz on the broadcast microphone
    highPass150Hz = 2,
};

// Floats of the records compare as the properties compare plain floats: as
// numbers (0.0 equals -0.0), and NaN equal to NaN, so that two linked
// properties holding a NaN settle instead of echoing without end.
inline bool sameParamValue(float a, float b) noexcept
{
    return detail::propertyValuesEqual(a, b);
}

struct CompressorParams
{
    std::int32_t mode = 0; // 0 no data, 1 block layout, 2 parameter layout
    // Block layout.
    float blockThreshold = 0.0f;
    float blockRatio = 0.0f;
    float blockAttack = 0.0f;
    float blockFourth = 0.0f;
    float blockRelease = 0.0f;
    float blockGain = 0.0f;
    std::uint8_t blockFlag = 0;
    // Parameter layout.
    float threshold = 0.0f;
    float ratio = 0.0f;
    float attack = 0.0f;
    float release = 0.0f;
    float gain = 0.0f;
    bool enabled = false;

    // Only the fields of the record's own layout count.
    bool operator==(const CompressorParams& o) const
    {
        if (mode != o.mode || enabled != o.enabled)
            return false;
        if (mode == 1)
            return sameParamValue(blockThreshold, o.blockThreshold) && sameParamValue(blockRatio, o.blockRatio)
                   && sameParamValue(blockAttack, o.blockAttack) && sameParamValue(blockFourth, o.blockFourth)
                   && sameParamValue(blockRelease, o.blockRelease) && sameParamValue(blockGain, o.blockGain)
                   && blockFlag == o.blockFlag;
        if (mode == 2)
            return sameParamValue(threshold, o.threshold) && sameParamValue(ratio, o.ratio)
                   && sameParamValue(attack, o.attack) && sameParamValue(release, o.release)
                   && sameParamValue(gain, o.gain);
        return true;
    }
};

struct NoiseGateParams
{
    bool enabled = false;
    float threshold = 0.0f;  // dB
    float attack = 0.0f;     // ms, 0.1 to 1000
    float hold = 0.0f;       // s
    float release = 0.0f;    // s
    float range = 0.0f;      // dB
    float hysteresis = 0.0f; // 0 (-1 dB) to 1 (-8 dB)

    bool operator==(const NoiseGateParams& o) const
    {
        return enabled == o.enabled && sameParamValue(threshold, o.threshold) && sameParamValue(attack, o.attack)
               && sameParamValue(hold, o.hold) && sameParamValue(release, o.release)
               && sameParamValue(range, o.range) && sameParamValue(hysteresis, o.hysteresis);
    }
};

struct AirglowParams
{
    bool enabled = false;
    float harmonics = 0.0f; // percent
    float tune = 0.0f;      // Hz, 600 to 5000
    float aux = 0.0f;       // a whole number 0 to 255, carried as a byte

    bool operator==(const AirglowParams& o) const
    {
        return enabled == o.enabled && sameParamValue(harmonics, o.harmonics) && sameParamValue(tune, o.tune)
               && sameParamValue(aux, o.aux);
    }
};

struct DeepwellParams
{
    bool enabled = false;
    float drive = 0.0f; // percent
    float tune = 0.0f;  // Hz, 60 to 312
    float aux = 0.0f;   // a whole number 0 to 255, carried as a byte

    bool operator==(const DeepwellParams& o) const
    {
        return enabled == o.enabled && sameParamValue(drive, o.drive) && sameParamValue(tune, o.tune)
               && sameParamValue(aux, o.aux);
    }
};

// The maker's settings of one processor for a USB product id (ids without a
// row of their own take the common one). Each keeps the record's enabled
// switch, stores with set (so nothing is emitted when the record already
// holds them); the compressor writes only the fields of the record's own
// layout, and nothing for a mode-0 record or a product it leaves alone.
void ApplyCompressorDefaults(Property_Base<CompressorParams>& compressor, int productId);
void ApplyNoiseGateDefaults(Property_Base<NoiseGateParams>& noiseGate, int productId);
void ApplyAirglowDefaults(Property_Base<AirglowParams>& airglow, int productId);
void ApplyDeepwellDefaults(Property_Base<DeepwellParams>& deepwell, int productId);

// The processing chain of one input, on the device side and on the session side.
struct AllAudioFxParams
{
    Property_Base<CompressorParams> compressor;
    Property_Base<NoiseGateParams> noiseGate;
    Property_Base<AirglowParams> airglow;
    Property_Base<DeepwellParams> deepwell;
    // Emitting it on one side re-emits the linked side's; the link lives in applyLink.
    sigslot::signal_st<> applyRequest;
    sigslot::scoped_connection applyLink;

    AllAudioFxParams() = default;
    AllAudioFxParams(AllAudioFxParams&&) = default;
    AllAudioFxParams& operator=(AllAudioFxParams&&) = default;
};

// The four processor links of two chains, the second taking the first's
// values. Device objects pass their own record first, so a change made on the
// other side always reaches the device's listeners.
void chain(AllAudioFxParams& a, AllAudioFxParams& b, std::vector<sigslot::scoped_connection>* keep = nullptr);

// Removes the four processor links, both ways.
void unchain(AllAudioFxParams& a, AllAudioFxParams& b);

// One input's switch and level.
struct InputControlInfo
{
    Property_Base<bool> inputSwitch { false };
    Property_Base<unsigned char> inputLevel { 0 };

    InputControlInfo() = default;
    InputControlInfo(InputControlInfo&&) = default;
    InputControlInfo& operator=(InputControlInfo&&) = default;
};

// The three macro controls of a microphone's processing and their switches.
struct DepthSparklePunchInfo
{
    int macroGroup = 1; // not linked
    Property_Base<unsigned char> depth { 0 };
    Property_Base<unsigned char> sparkle { 0 };
    Property_Base<unsigned char> punch { 0 };
    Property_Base<bool> advanced { false };
    Property_Base<bool> processing { false };

    DepthSparklePunchInfo() = default;
    DepthSparklePunchInfo(DepthSparklePunchInfo&&) = default;
    DepthSparklePunchInfo& operator=(DepthSparklePunchInfo&&) = default;
};

// The five macro links, the second record taking the first's values.
void chain(DepthSparklePunchInfo& a, DepthSparklePunchInfo& b, std::vector<sigslot::scoped_connection>* keep);

// Removes the five links that chain(a, b) made, and no other slot.
void unchain(DepthSparklePunchInfo& a, DepthSparklePunchInfo& b);
