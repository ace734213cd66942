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
            return blockThreshold == o.blockThreshold && blockRatio == o.blockRatio && blockAttack == o.blockAttack
                   && blockFourth == o.blockFourth && blockRelease == o.blockRelease && blockGain == o.blockGain
                   && blockFlag == o.blockFlag;
        if (mode == 2)
            return threshold == o.threshold && ratio == o.ratio && attack == o.attack && release == o.release
                   && gain == o.gain;
        return true;
    }
};

struct NoiseGateParams
{
    bool enabled = false;
    float threshold = 0.0f;
    float attack = 0.0f;
    float hold = 0.0f;
    float release = 0.0f;
    float range = 0.0f;
    float hysteresis = 0.0f;

    bool operator==(const NoiseGateParams&) const = default;
};

struct AirglowParams
{
    bool enabled = false;
    float harmonics = 0.0f;
    float tune = 0.0f;
    float aux = 0.0f;

    bool operator==(const AirglowParams&) const = default;
};

struct DeepwellParams
{
    bool enabled = false;
    float drive = 0.0f;
    float tune = 0.0f;
    float aux = 0.0f;

    bool operator==(const DeepwellParams&) const = default;
};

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
inline void chain(DepthSparklePunchInfo& a, DepthSparklePunchInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainMembers(a, b, keep, &DepthSparklePunchInfo::depth, &DepthSparklePunchInfo::sparkle,
                 &DepthSparklePunchInfo::punch, &DepthSparklePunchInfo::advanced, &DepthSparklePunchInfo::processing);
}

// Removes the five links between two macro records, both ways.
inline void unchain(DepthSparklePunchInfo& a, DepthSparklePunchInfo& b)
{
    // Disconnecting sends nothing, so the order of the ten removals is free.
    unchainMembersBothWays(a, b, &DepthSparklePunchInfo::depth, &DepthSparklePunchInfo::sparkle,
                           &DepthSparklePunchInfo::punch, &DepthSparklePunchInfo::advanced,
                           &DepthSparklePunchInfo::processing);
}
