/*
 * Converts between a preset, a flat array of slots, and the separate properties of a console
 * channel. One table maps slot numbers to properties and serves both directions: writeToChannel
 * goes through it to write and fromChannel to read. Values pass checkedSlot on the way to the
 * channel, not on the way back. In basic mode ten slots are computed from three macros instead of
 * being taken from the preset. saveAsNew joins fromChannel with the naming and numbering helpers.
 */
#include "ui/console/processing/tab/ChannelPresetOps.h"

#include "common/ThreadChecks.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/common/ShownDeviceText.h"

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <variant>

namespace ChannelPresetOps {

namespace {

using MxSyncTypes::Channel;
using Target = std::variant<SyncPropertyBase<bool>*, SyncPropertyBase<float>*>;
using TargetOf = Target (*)(Channel&);

// clang-format off
#define MX_SLOT(group, member) [](Channel& c) -> Target { return &c.effects.group.member; }
// Slots 7 to 51; slots 0 to 6 are the macros and the advanced flag.
constexpr std::array<TargetOf, Preset::numValues - 7> slotTargets {
    MX_SLOT(zarnex, zarnexOn), MX_SLOT(zarnex, zarnexAGTune), MX_SLOT(zarnex, zarnexAGMix),
    MX_SLOT(zarnex, zarnexDWTune), MX_SLOT(zarnex, zarnexDWDrive),
    MX_SLOT(compressor, compressorOn), MX_SLOT(compressor, compressorThreshold), MX_SLOT(compressor, compressorRatio),
    MX_SLOT(compressor, compressorAttack), MX_SLOT(compressor, compressorRelease), MX_SLOT(compressor, compressorGain),
    MX_SLOT(deesser, deesserOn), MX_SLOT(deesser, deesserFrequency), MX_SLOT(deesser, deesserThreshold),
    MX_SLOT(deesser, deesserRatio), MX_SLOT(deesser, deesserAttack), MX_SLOT(deesser, deesserRelease),
    MX_SLOT(deesser, deesserGain),
    MX_SLOT(noiseGate, noiseGateOn), MX_SLOT(noiseGate, noiseGateThreshold), MX_SLOT(noiseGate, noiseGateAttack),
    MX_SLOT(noiseGate, noiseGateHold), MX_SLOT(noiseGate, noiseGateRelease), MX_SLOT(noiseGate, noiseGateRange),
    MX_SLOT(noiseGate, noiseGateHysteresis),
    MX_SLOT(eq, eqOn), MX_SLOT(eq, eqLowOn), MX_SLOT(eq, eqLowShelf), MX_SLOT(eq, eqLowQ), MX_SLOT(eq, eqLowGain),
    MX_SLOT(eq, eqMidOn), MX_SLOT(eq, eqMidBell), MX_SLOT(eq, eqMidQ), MX_SLOT(eq, eqMidGain),
    MX_SLOT(eq, eqHighOn), MX_SLOT(eq, eqHighBell), MX_SLOT(eq, eqHighQ), MX_SLOT(eq, eqHighGain),
    MX_SLOT(hpf, hpfOn), MX_SLOT(hpf, hpfFrequency), MX_SLOT(hpf, hpfSlope),
    MX_SLOT(pan, channelPanOn), MX_SLOT(pan, channelPan), MX_SLOT(pan, channelPanL), MX_SLOT(pan, channelPanR),
};
#undef MX_SLOT
// clang-format on

Target targetOf(Channel& c, size_t slot)
{
    // The table's order is the slot numbering, so moving a row changes what stored presets mean. A
    // slot below 7 must not come here: the unsigned subtraction would wrap to a huge index.
    return slotTargets[slot - 7](c);
}

// The slots basic mode computes, in the order they are written.
constexpr std::array<size_t, 10> macroSlots { 36, 40, 44, 11, 9, 13, 17, 20, 26, 30 };

bool isMacroSlot(size_t slot)
{
    for (auto s : macroSlots)
        if (s == slot)
            return true;
    return false;
}

float floatSlot(const Preset& p, size_t slot)
{
    // Goes through checkedSlot, so the macros reach the formulas within 0 to 1. A slot holding a
    // switch counts as 0.
    const auto v = checkedSlot(p, slot);
    return std::holds_alternative<float>(v) ? std::get<float>(v) : 0.0f;
}

bool boolSlot(const Preset& p, size_t slot)
{
    const auto& v = p.values[slot];
    return std::holds_alternative<bool>(v) && std::get<bool>(v);
}

// Basic mode's value of a macro-driven slot, in single precision.
float macroValue(size_t slot, float d, float s, float p)
{
    // With macros from 0 to 1 each result stays within 0 to 1 and needs no further limit: slot 36
    // runs from 0.5 to 0.625, slot 40 from 0.5 down to 0.4375, slot 13 from about 0.767 down to
    // 0.5, and slot 30 from 0 to about 0.36. The square root also relies on p not being negative.
    switch (slot)
    {
        case 36:
        case 44: return 0.125f * d + 0.5f;
        case 40: return -0.0625f * d + 0.5f;
        case 11: return 0.9f * d;
        case 9: return 0.9f * s;
        case 13: return -0.26666665f * p + 0.76666665f;
        case 17: return 0.33333334f * p;
        case 20: return -0.083333313f * p + 0.58333331f;
        case 26: return 0.16666666f * p + 0.25f;
        case 30: return std::sqrt(0.13f * p);
        default: return 0.0f;
    }
}

void writeSlot(Channel& c, size_t slot, const Preset::Value& v)
{
    // The property's type decides what is written. A preset value of the other type is not
    // converted: a switch gets false and a number gets 0.
    std::visit(
        [&](auto* property) {
            using P = std::remove_pointer_t<decltype(property)>;
            if constexpr (std::is_same_v<P, SyncPropertyBase<bool>>)
                property->SetNow(std::holds_alternative<bool>(v) && std::get<bool>(v));
            else
                property->SetNow(std::holds_alternative<float>(v) ? std::get<float>(v) : 0.0f);
        },
        targetOf(c, slot));
}

} // namespace

bool usesSecondSet(InputSourceType source, InputComboType microphoneType)
{
    const int s = int(source), m = int(microphoneType);
    if (s < 0 || s > 6)
        return false;
    // Each set bit of the mask marks a type of the first set: 0, 1, 2, 4, 6, 9 and 10. For type 4
    // the shift gives 0x65, whose lowest bit is 1, so the first set; for type 3 it gives 0xCA,
    // lowest bit 0, so the second. The range test has to come first, as a shift by a negative or
    // too large count is undefined.
    const bool firstSet = m >= 0 && m <= 10 && ((0x657 >> m) & 1) != 0;
    return !firstSet;
}

bool usesSecondSet(SyncMultiClient& client, Channel& channel)
{
    const auto source = channel.channelInputSource.Get();
    // Tested before the record is built, so that no record is opened for an index that is not one
    // of these sources.
    if (int(source) < 0 || int(source) > 6)
        return false;
    const MxSyncTypes::InputSource record(client, int(source));
    return usesSecondSet(source, record.inputMicrophoneType.Get());
}

Preset::Value checkedSlot(const Preset& preset, size_t slot)
{
    const auto& v = preset.values[slot];
    if (!std::holds_alternative<float>(v))
        return v;
    const float f = std::get<float>(v);
    // NaN needs its own branch because it fails every comparison and would pass through jlimit
    // unchanged. Infinities need none: they are limited to 0 or 1.
    if (std::isnan(f))
    {
        static const Preset defaults;
        return defaults.values[slot];
    }
    return juce::jlimit(0.0f, 1.0f, f);
}

void writeToChannel(Channel& c, const Preset& preset, bool secondSet, int index, Kind kind)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const size_t first = secondSet ? 3 : 0;
    // Depth, sparkle and punch come from slots 0, 1 and 2, or from 3, 4 and 5 with the second set.
    // The set not chosen is ignored.
    const float d = floatSlot(preset, first), s = floatSlot(preset, first + 1), p = floatSlot(preset, first + 2);
    const bool advanced = boolSlot(preset, 6);
    c.channelAdvancedProcessing.SetNow(advanced);
    for (auto slot : macroSlots)
        writeSlot(c, slot, advanced ? checkedSlot(preset, slot) : Preset::Value { macroValue(slot, d, s, p) });
    // Skips the slots written above; in basic mode the stored values would otherwise replace the
    // computed ones.
    for (size_t slot = 7; slot < Preset::numValues; ++slot)
        if (!isMacroSlot(slot))
            writeSlot(c, slot, checkedSlot(preset, slot));
    // Applying a preset from the list leaves the bypass as the user set it.
    if (kind == Kind::reset)
        c.channelBypassProcessing.SetNow(false);
    // At once, like the rest: a record replaced on the next selection would
    // drop a write still waiting.
    c.channelDepth.SetNow(d);
    // The macros are written in advanced mode too, although the ten slots then come straight from
    // the preset.
    c.channelSparkle.SetNow(s);
    c.channelPunch.SetNow(p);
    c.channelCurrentFxPreset.SetNow(index);
}

Preset fromChannel(Channel& c)
{
    Preset preset;
    const float macros[3] = { c.channelDepth.Get(), c.channelSparkle.Get(), c.channelPunch.Get() };
    // Both sets get the same macros, so the preset gives the same result whichever set
    // usesSecondSet picks for the channel it is later applied to.
    for (size_t i = 0; i < 3; ++i)
        preset.values[i] = preset.values[i + 3] = macros[i];
    preset.values[6] = c.channelAdvancedProcessing.Get();
    for (size_t slot = 7; slot < Preset::numValues; ++slot)
        std::visit([&](auto* property) { preset.values[slot] = property->Get(); }, targetOf(c, slot));
    return preset;
}

juce::String nextName(const MxSyncTypes::FxPresets& presets, const juce::String& base)
{
    std::set<juce::String> taken;
    for (const auto& [key, preset] : presets.getElements())
        taken.insert(preset->fxPresetContents.Get().name);
    juce::String candidate = base;
    // Ends because the stored names are finite, and takes the first gap: with base and base2
    // stored, the result is base1.
    for (int counter = 1; taken.count(candidate) != 0; ++counter)
        candidate = base + juce::String(counter);
    return candidate;
}

int nextIndex(const MxSyncTypes::FxPresets& presets)
{
    int next = 0;
    // Gaps are not reused: keys 0, 1, 2 and 5 give 6. The largest int stays as it is instead of
    // overflowing, so the result is then a key already in use, which saveAsNew detects.
    for (const auto& [key, preset] : presets.getElements())
        next = std::max(next, key == std::numeric_limits<int>::max() ? key : key + 1);
    return next;
}

std::shared_ptr<MxSyncTypes::FxPreset> saveAsNew(MxSyncTypes::FxPresets& presets, Channel& channel,
                                                 const juce::String& base)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto value = fromChannel(channel);
    // Name and index are both worked out before Add, so the new entry does not count among those
    // already stored.
    value.name = nextName(presets, base);
    const int index = nextIndex(presets);
    // Past the largest int there is no new index: nothing is overwritten.
    if (presets.GetEntry(index) != nullptr)
        return nullptr;
    auto preset = presets.Add(index);
    preset->fxPresetContents.Set(value);
    return preset;
}

bool acceptableName(const juce::String& typed)
{
    // Valid means that the filter would remove nothing. The length is tested separately, since
    // filterTyped does not shorten to the maximum.
    return typed.length() <= maxNameLength && filterTyped(typed) == typed;
}

juce::String filterTyped(const juce::String& typed)
{
    const auto shown = shownDeviceText(typed);
    juce::String kept;
    // Keeps a character only where shownDeviceText has the same one at the same position, and
    // drops the separator in any case. Anything beyond the end of the shorter string is dropped as
    // well.
    for (int i = 0; i < typed.length() && i < shown.length(); ++i)
        if (typed[i] == shown[i] && typed[i] != '|')
            kept << juce::String::charToString(typed[i]);
    return kept;
}

} // namespace ChannelPresetOps
