// The streaming console's mixes: its seven inputs, one record per mix (a
// stream and a headphone level and a link per input), the four built-in
// presets and the "Custom" mix a custom mix starts from. Any thread (plain
// constants).
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <string_view>

namespace TidelMix {

// The console's input numbers; the strips, the stream-mix records, the
// device record and the file keys all count this way.
enum ChanTypeTd : int
{
    ComboInput = 0,
    Headset = 1,
    WirelessMicrophone = 2,
    SoundPads = 3,
    Usb1 = 4,
    Hdmi = 5,
    Usb2 = 6,
};

inline constexpr int inputCount = 7;
inline constexpr float defaultLevel = 0.71f;

// One row per input: the name the strips' descriptions use, the box its
// strip draws its icon in and the three keys of the custom mixes file.
struct InputRow
{
    std::string_view name;
    int iconWidth, iconHeight;
    std::string_view streamKey;
    std::string_view headphoneKey;
    std::string_view linkKey;
};
const std::array<InputRow, inputCount>& inputTable();

// The console's preset numbers ("AUDIO" / "activeTidelMixPreset").
inline constexpr int customPreset = -1;
inline constexpr int presetCount = 4;
inline bool isBuiltInPreset(int preset) noexcept
{
    return preset >= 0 && preset < presetCount;
}

} // namespace TidelMix

// One mix: levels[i] the stream level of input i, levels[7 + i] its
// headphone level (fader positions 0..1), links[i] whether they move together.
struct TidelMixPreset
{
    juce::String name;
    std::array<float, 14> levels {};
    std::array<bool, 7> links {};

    bool operator==(const TidelMixPreset&) const = default;
};

// The built-in mixes of presets 0..3, indexed by preset number.
extern const std::array<TidelMixPreset, TidelMix::presetCount> TidelMixPresets;
// The "Custom" record: every level 0.71, every link on.
extern const TidelMixPreset TidelCustomMixPreset;
