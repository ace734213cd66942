/*
 * Holds the fixed data behind the mixes: one row per input with its name, icon size and file keys,
 * then the built-in presets and the custom starting mix. The mix helper folds separate stream,
 * headphone and link rows into one record, so presets can be written as a table in input order.
 */
#include "ui/console/tidel/TidelMixPresets.h"

namespace TidelMix {

const std::array<InputRow, inputCount>& inputTable()
{
    static const std::array<InputRow, inputCount> rows { {
        { "Combo Input", 22, 30, "micsStream", "micsHdphn", "micsLink" },
        { "Headset", 25, 30, "hdstStream", "hdstHdphn", "hdstLink" },
        { "Wireless Microphone", 31, 24, "wifiStream", "wifiHdphn", "wifiLink" },
        { "Sound Pads", 31, 28, "padsStream", "padsHdphn", "padsLink" },
        { "USB 1", 21, 28, "usb1Stream", "usb1Hdphn", "usb1Link" },
        { "HDMI", 33, 13, "hdmiStream", "hdmiHdphn", "hdmiLink" },
        { "USB 2", 21, 28, "usb2Stream", "usb2Hdphn", "usb2Link" },
    } };
    // The table is a function-local static, so the returned reference stays valid between calls.
    return rows;
}

} // namespace TidelMix

namespace {

constexpr float on = TidelMix::defaultLevel;

// Stream levels, headphone levels, links: the rows of the presets' table.
TidelMixPreset mix(const char* name, std::array<float, 7> stream, std::array<float, 7> headphone,
                   std::array<bool, 7> links)
{
    TidelMixPreset m { juce::String(name), {}, links };
    for (int i = 0; i < TidelMix::inputCount; ++i)
    {
        // Input i fills two slots: Sound Pads, input 3, has its stream level in levels[3] and its
        // headphone level in levels[10].
        m.levels[static_cast<std::size_t>(i)] = stream[static_cast<std::size_t>(i)];
        m.levels[static_cast<std::size_t>(7 + i)] = headphone[static_cast<std::size_t>(i)];
    }
    return m;
}

constexpr std::array<float, 7> allOn { on, on, on, on, on, on, on };
constexpr std::array<bool, 7> allLinked { true, true, true, true, true, true, true };

} // namespace

// Array position is the preset number. An input whose stream and headphone levels differ is
// unlinked: Video Call has USB 1, input 4, at 0 on stream and 0.71 on headphones, so links[4] is
// false.
const std::array<TidelMixPreset, TidelMix::presetCount> TidelMixPresets {
    mix("Streaming", allOn, allOn, allLinked),
    mix("Presentation", { on, on, on, 0, on, on, on }, { on, on, on, 0, on, on, on }, allLinked),
    mix("Video Call", { on, on, on, on, 0, 0, 0 }, { on, on, on, on, on, 0, 0 },
        { true, true, true, true, false, true, true }),
    mix("Gaming", { on, on, on, on, 0, 0, on }, allOn, { true, true, true, true, false, false, true }),
};

const TidelMixPreset TidelCustomMixPreset = mix("Custom", allOn, allOn, allLinked);
