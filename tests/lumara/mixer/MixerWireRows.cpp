/*
 * Builds the table that ties each OSC address of the mixer to the model member behind it, and
 * supplies the values and expected wire forms for testing those members. Short leaf lists pair a
 * name with a function that finds the member; makeRows joins them with sources, blocks and buses,
 * and rows keeps the result for the whole run. The other functions take a Member, a variant of
 * pointers, and use std::visit to treat properties and actions differently. ValuePicker keeps
 * running counters, so the values it hands out depend on the order of the calls.
 */
#include "tests/lumara/mixer/MixerWireRows.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace mixer_rows {

namespace {

using At = std::function<Member(Source&)>;
using Leaves = std::vector<std::pair<const char*, At>>;

// The source's own leaves.
const Leaves& sourceLeaves()
{
    // Each function returns a pointer into the source it is given, so the list itself belongs to
    // no model and one copy serves all of them. The pointer is good only as long as that source
    // lives.
    static const Leaves leaves {
        { "enable", [](Source& s) -> Member { return &s.enabled; } },
        { "name", [](Source& s) -> Member { return &s.name; } },
        { "level", [](Source& s) -> Member { return &s.level; } },
        { "listen", [](Source& s) -> Member { return &s.listen; } },
        { "type", [](Source& s) -> Member { return &s.type; } },
        { "p48", [](Source& s) -> Member { return &s.p48; } },
        { "position", [](Source& s) -> Member { return &s.position; } },
        { "link", [](Source& s) -> Member { return &s.link; } },
        { "unlink", [](Source& s) -> Member { return &s.unlink; } },
        { "reset", [](Source& s) -> Member { return &s.reset; } },
        { "scene_mute", [](Source& s) -> Member { return &s.sceneMute; } },
        { "scene_mute_ms", [](Source& s) -> Member { return &s.sceneMuteMs; } },
    };
    return leaves;
}

// The processing blocks, each with its leaves.
const std::vector<std::pair<const char*, Leaves>>& blocks()
{
    // Block names on the wire often differ from the model's: "gate" is noiseGate, "comp" is
    // compressor, "zarnex" is exciter and "pan" is panning. Some leaves differ too, such as
    // "low_freq" for lowShelf and "mid_freq" for midBell. The eight blocks hold 5 + 3 + 7 + 13 + 7
    // + 6 + 5 + 4 = 50 leaves.
    static const std::vector<std::pair<const char*, Leaves>> table {
        { "dsp",
          {
              { "depth", [](Source& s) -> Member { return &s.channelProcessing.dsp.depth; } },
              { "sparkle", [](Source& s) -> Member { return &s.channelProcessing.dsp.sparkle; } },
              { "punch", [](Source& s) -> Member { return &s.channelProcessing.dsp.punch; } },
              { "advanced", [](Source& s) -> Member { return &s.channelProcessing.dsp.advanced; } },
              { "processing", [](Source& s) -> Member { return &s.channelProcessing.dsp.processing; } },
          } },
        { "hpf",
          {
              { "on", [](Source& s) -> Member { return &s.channelProcessing.hpf.on; } },
              { "freq", [](Source& s) -> Member { return &s.channelProcessing.hpf.frequency; } },
              { "slope", [](Source& s) -> Member { return &s.channelProcessing.hpf.slope; } },
          } },
        { "deesser",
          {
              { "on", [](Source& s) -> Member { return &s.channelProcessing.deesser.on; } },
              { "threshold", [](Source& s) -> Member { return &s.channelProcessing.deesser.threshold; } },
              { "ratio", [](Source& s) -> Member { return &s.channelProcessing.deesser.ratio; } },
              { "attack", [](Source& s) -> Member { return &s.channelProcessing.deesser.attack; } },
              { "release", [](Source& s) -> Member { return &s.channelProcessing.deesser.release; } },
              { "gain", [](Source& s) -> Member { return &s.channelProcessing.deesser.gain; } },
              { "freq", [](Source& s) -> Member { return &s.channelProcessing.deesser.frequency; } },
          } },
        { "eq",
          {
              { "on", [](Source& s) -> Member { return &s.channelProcessing.eq.on; } },
              { "low_on", [](Source& s) -> Member { return &s.channelProcessing.eq.lowOn; } },
              { "low_freq", [](Source& s) -> Member { return &s.channelProcessing.eq.lowShelf; } },
              { "low_gain", [](Source& s) -> Member { return &s.channelProcessing.eq.lowGain; } },
              { "low_q", [](Source& s) -> Member { return &s.channelProcessing.eq.lowQ; } },
              { "mid_on", [](Source& s) -> Member { return &s.channelProcessing.eq.midOn; } },
              { "mid_freq", [](Source& s) -> Member { return &s.channelProcessing.eq.midBell; } },
              { "mid_gain", [](Source& s) -> Member { return &s.channelProcessing.eq.midGain; } },
              { "mid_q", [](Source& s) -> Member { return &s.channelProcessing.eq.midQ; } },
              { "high_on", [](Source& s) -> Member { return &s.channelProcessing.eq.highOn; } },
              { "high_freq", [](Source& s) -> Member { return &s.channelProcessing.eq.highBell; } },
              { "high_gain", [](Source& s) -> Member { return &s.channelProcessing.eq.highGain; } },
              { "high_q", [](Source& s) -> Member { return &s.channelProcessing.eq.highQ; } },
          } },
        { "gate",
          {
              { "on", [](Source& s) -> Member { return &s.channelProcessing.noiseGate.on; } },
              { "threshold", [](Source& s) -> Member { return &s.channelProcessing.noiseGate.threshold; } },
              { "attack", [](Source& s) -> Member { return &s.channelProcessing.noiseGate.attack; } },
              { "hold", [](Source& s) -> Member { return &s.channelProcessing.noiseGate.hold; } },
              { "release", [](Source& s) -> Member { return &s.channelProcessing.noiseGate.release; } },
              { "range", [](Source& s) -> Member { return &s.channelProcessing.noiseGate.range; } },
              { "hysteresis", [](Source& s) -> Member { return &s.channelProcessing.noiseGate.hysteresis; } },
          } },
        { "comp",
          {
              { "on", [](Source& s) -> Member { return &s.channelProcessing.compressor.on; } },
              { "threshold", [](Source& s) -> Member { return &s.channelProcessing.compressor.threshold; } },
              { "ratio", [](Source& s) -> Member { return &s.channelProcessing.compressor.ratio; } },
              { "attack", [](Source& s) -> Member { return &s.channelProcessing.compressor.attack; } },
              { "release", [](Source& s) -> Member { return &s.channelProcessing.compressor.release; } },
              { "gain", [](Source& s) -> Member { return &s.channelProcessing.compressor.gain; } },
          } },
        { "zarnex",
          {
              { "on", [](Source& s) -> Member { return &s.channelProcessing.exciter.on; } },
              { "ag_tune", [](Source& s) -> Member { return &s.channelProcessing.exciter.aGTune; } },
              { "ag_mix", [](Source& s) -> Member { return &s.channelProcessing.exciter.aGMix; } },
              { "dw_drive", [](Source& s) -> Member { return &s.channelProcessing.exciter.dWDrive; } },
              { "dw_tune", [](Source& s) -> Member { return &s.channelProcessing.exciter.dWTune; } },
          } },
        { "pan",
          {
              { "on", [](Source& s) -> Member { return &s.channelProcessing.panning.on; } },
              { "pan", [](Source& s) -> Member { return &s.channelProcessing.panning.pan; } },
              { "panl", [](Source& s) -> Member { return &s.channelProcessing.panning.panL; } },
              { "panr", [](Source& s) -> Member { return &s.channelProcessing.panning.panR; } },
          } },
    };
    return table;
}

// The position of a name is the index into a source's mixes, so the order must not change.
// "phones1" at 1 leads to mixes[1] and "ndi" at 13 to mixes[13]. A swap would send rows to the
// wrong send without any compile error.
const std::vector<const char*>& buses()
{
    static const std::vector<const char*> names { "stream",       "phones1",    "phones2",    "monitor",
                                                  "recording",    "bluetooth",  "usb1",       "usb1chat",
                                                  "usbsecondary", "usb3Hosted", "usb4Hosted", "hdmiOutputA",
                                                  "hdmiOutputB",  "ndi" };
    return names;
}

using SendAt = std::function<Member(AudioMixSend&)>;

// These functions take a send and not a source, so that one list of four leaves serves all 14
// buses. makeRows picks the send by the bus index first and then applies the function.
const std::vector<std::pair<const char*, SendAt>>& sendLeaves()
{
    static const std::vector<std::pair<const char*, SendAt>> leaves {
        { "level", [](AudioMixSend& m) -> Member { return &m.level; } },
        { "mute", [](AudioMixSend& m) -> Member { return &m.mute; } },
        { "disabled", [](AudioMixSend& m) -> Member { return &m.disabled; } },
        { "link", [](AudioMixSend& m) -> Member { return &m.link; } },
    };
    return leaves;
}

// The functions would work on any source, but makeRows uses this list for two sources only. The
// leaf "type" also exists among a source's own leaves, and the address family tells the two apart.
const Leaves& wirelessLeaves()
{
    static const Leaves leaves {
        { "state", [](Source& s) -> Member { return &s.wireless.state; } },
        { "type", [](Source& s) -> Member { return &s.wireless.type; } },
        { "connected", [](Source& s) -> Member { return &s.wireless.connected; } },
        { "signal_quality", [](Source& s) -> Member { return &s.wireless.signalQuality; } },
        { "battery_level", [](Source& s) -> Member { return &s.wireless.batteryLevel; } },
        { "charging", [](Source& s) -> Member { return &s.wireless.charging; } },
        { "record", [](Source& s) -> Member { return &s.wireless.record; } },
        { "remote_mute", [](Source& s) -> Member { return &s.wireless.remoteMute; } },
        { "levelmate", [](Source& s) -> Member { return &s.wireless.levelmate; } },
        { "pad", [](Source& s) -> Member { return &s.wireless.pad; } },
    };
    return leaves;
}

// These members sit directly in the source and not in a part of their own. The leaf "hpf" means
// usbHpf here, which is separate from the "hpf" processing block.
const Leaves& usbHostingLeaves()
{
    static const Leaves leaves {
        { "pid", [](Source& s) -> Member { return &s.usbPid; } },
        { "update_required", [](Source& s) -> Member { return &s.usbUpdateRequired; } },
        { "hpf", [](Source& s) -> Member { return &s.usbHpf; } },
        { "pad", [](Source& s) -> Member { return &s.usbPad; } },
        { "hfboost", [](Source& s) -> Member { return &s.usbHfBoost; } },
    };
    return leaves;
}

// Each row holds the path address, the family used as the address of the exact form, the arguments
// that come before the value in that form, the bus name (empty except for sends), the leaf, and
// the function that finds the member. Mute on bus 1 of source index 2 gives
// "/submix/phones1/3/mute", and "/submix" with "phones1", 2, "mute". The order of the rows decides
// which values ValuePicker gives them.
std::vector<Row> makeRows()
{
    std::vector<Row> made;
    // Serves the families whose address is just family, number and leaf. The text gets the source
    // number plus one, while the argument and the finder keep the index from zero.
    auto sourceRow = [&](const char* family, int source, const char* leaf, const At& at) {
        made.push_back({ std::string(family) + "/" + std::to_string(source + 1) + "/" + leaf,
                         family,
                         { std::int32_t(source), std::string(leaf) },
                         {},
                         leaf,
                         [source, at](Parts& p) { return at(p.sources[std::size_t(source)]); } });
    };
    // Each turn adds 12 + 50 + 56 = 118 rows.
    for (int source = 0; source < 33; ++source)
    {
        for (const auto& [leaf, at] : sourceLeaves())
            sourceRow("/audioSource", source, leaf, at);
        // Here the block name comes between the number and the leaf, both in the address and in
        // the arguments. The finder works on the whole source, so the block plays no part in the
        // lookup.
        for (const auto& [block, leaves] : blocks())
            for (const auto& [leaf, at] : leaves)
                made.push_back({ "/audioProcessing/" + std::to_string(source + 1) + "/" + block + "/" + leaf,
                                 "/audioProcessing",
                                 { std::int32_t(source), std::string(block), std::string(leaf) },
                                 {},
                                 leaf,
                                 [source, at = at](Parts& p) { return at(p.sources[std::size_t(source)]); } });
        // In this family the bus comes before the source number. The same k picks the name and the
        // send, which keeps the two in step.
        for (std::size_t k = 0; k < buses().size(); ++k)
            for (const auto& [leaf, at] : sendLeaves())
                made.push_back(
                    { std::string("/submix/") + buses()[k] + "/" + std::to_string(source + 1) + "/" + leaf,
                      "/submix",
                      { std::string(buses()[k]), std::int32_t(source), std::string(leaf) },
                      buses()[k],
                      leaf,
                      [source, k, at = at](Parts& p) { return at(p.sources[std::size_t(source)].mixes[k]); } });
    }
    // Indices 3 and 4 appear in the addresses as 4 and 5.
    for (int source : { 3, 4 })
        for (const auto& [leaf, at] : wirelessLeaves())
            sourceRow("/wirelessAudioSource", source, leaf, at);
    // Both ends are included, so this covers six sources with the addresses 24 to 29. The tests
    // for the USB sets use the same limits.
    for (int source = 23; source <= 28; ++source)
        for (const auto& [leaf, at] : usbHostingLeaves())
            sourceRow("/usbHostingAudioSource", source, leaf, at);

    // The master blocks exist once, so their addresses have no number and their exact forms begin
    // with the block name instead of an index.
    const std::vector<std::pair<const char*, std::function<Member(LevelonInfo&)>>> comp {
        { "on", [](LevelonInfo& c) -> Member { return &c.on; } },
        { "threshold", [](LevelonInfo& c) -> Member { return &c.threshold; } },
        { "ratio", [](LevelonInfo& c) -> Member { return &c.ratio; } },
        { "attack", [](LevelonInfo& c) -> Member { return &c.attack; } },
        { "release", [](LevelonInfo& c) -> Member { return &c.release; } },
        { "gain", [](LevelonInfo& c) -> Member { return &c.gain; } },
    };
    // The finder is copied into the row by at = at. The list is a local variable, so a reference
    // to its entry would dangle as soon as makeRows returned.
    for (const auto& [leaf, at] : comp)
        made.push_back({ std::string("/masterAudioProcessing/comp/") + leaf,
                         "/masterAudioProcessing",
                         { std::string("comp"), std::string(leaf) },
                         {},
                         leaf,
                         [at = at](Parts& p) { return at(p.levelon); } });
    using Delay = LumaraSystemRecords::AudioDelay;
    // The finders take the delay record itself, and the row's own function picks it out of the
    // parts.
    const std::vector<std::pair<const char*, std::function<Member(Delay&)>>> delay {
        { "on", [](Delay& d) -> Member { return &d.on; } },
        { "display_unit", [](Delay& d) -> Member { return &d.displayUnit; } },
        { "value_ms", [](Delay& d) -> Member { return &d.valueMs; } },
    };
    for (const auto& [leaf, at] : delay)
        made.push_back({ std::string("/masterAudioProcessing/delay/") + leaf,
                         "/masterAudioProcessing",
                         { std::string("delay"), std::string(leaf) },
                         {},
                         leaf,
                         [at = at](Parts& p) { return at(p.delay); } });
    return made;
}

// Gives the form in which a value is expected on the wire. It fills the tag and the one field that
// belongs to it and leaves the others at their defaults, which matters because Wire::operator==
// compares all of them.
template <typename T>
Wire wireOfValue(const T& value)
{
    Wire wire;
    if constexpr (std::is_same_v<T, float>)
    {
        wire.tag = 'f';
        wire.f = value;
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        wire.tag = 's';
        wire.s = value;
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        wire.tag = 'i';
        wire.i = value ? 1 : 0;
    }
    else
    {
        // Every integer and enumeration as the int32 of its bits.
        wire.tag = 'i';
        // Going through uint32 keeps the low 32 bits: 3000000000u becomes -1294967296, and an int
        // of -5 stays -5. Narrower unsigned values fit and keep their number, so 65535 stays
        // 65535.
        wire.i = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    return wire;
}

// A value unlike `now`, different for each n.
template <typename T>
T otherValue(const T& now, std::size_t n, ValuePicker::Counts& counts)
{
    // A bool has only two values, so here the result depends on now alone and not on n.
    if constexpr (std::is_same_v<T, bool>)
        return !now;
    else if constexpr (std::is_same_v<T, float>)
    {
        // The first is the float nearest to 0.1; the rest are as inexact.
        const float value = counts.floats++ == 0 ? 0.1f : 0.1f + float(n);
        // Row 7 would get 7.1f. When the member already holds the pick, 1 is added, because
        // setting an equal value would signal no change.
        return value == now ? value + 1.0f : value;
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        // The two texts take turns, and n makes each name its own. The first contains UTF-8
        // sequences of two and three bytes, which shows whether names pass through the conversions
        // intact. The second is plain ASCII.
        static const char* const texts[] = { "B\xc3\xbchne \xe2\x80\x93 \xce\xa9", "Vocals 2" };
        const std::string value = texts[counts.names++ % 2] + std::to_string(n);
        return value == now ? value + "+" : value;
    }
    else if constexpr (std::is_same_v<T, unsigned int>)
    {
        // The first three unsigned members get values of 2^31 or more, which turn negative as
        // int32: 3000000000 becomes -1294967296, 4294967295 becomes -1, and 2147483648 becomes
        // -2147483648. Later ones get n itself.
        const std::uint32_t picks[] = { 3000000000u, 4294967295u, 2147483648u };
        const auto index = counts.unsigneds++;
        const std::uint32_t value = index < 3 ? picks[index] : std::uint32_t(n);
        return value == now ? value - 1 : value;
    }
    else if constexpr (std::is_same_v<T, unsigned short>)
    {
        // The first pick is the largest 16-bit value. The later ones lie between 1000 and 60999,
        // so they fit without wrapping.
        const auto value = static_cast<unsigned short>(counts.shorts++ == 0 ? 65535 : 1000 + n % 60000);
        return value == now ? static_cast<unsigned short>(value - 1) : value;
    }
    else if constexpr (std::is_same_v<T, unsigned char>)
    {
        // The picks run from 200 to 249, and one more on a clash still fits in a byte. All of them
        // are above 127, so a byte wrongly read as signed would come out negative.
        const auto value = static_cast<unsigned char>(200 + n % 50);
        return value == now ? static_cast<unsigned char>(value + 1) : value;
    }
    else if constexpr (std::is_enum_v<T>)
    {
        // The picks run from 3 to 9, or up to 10 on a clash, and are chosen by number without
        // asking which enumerators exist. For n = 8 the value is 8 % 7 + 3 = 4.
        const auto value = static_cast<T>(int(n % 7) + 3);
        return value == now ? static_cast<T>(int(value) + 1) : value;
    }
    else
    {
        // The remaining integers get negative numbers, such as -5 for n = 0 and -15 for n = 10, so
        // the sign is tested as well.
        const int value = -int(n) - 5;
        return value == now ? value - 1 : value;
    }
}

} // namespace

// The table is built on the first call and then shared. Its rows hold no pointers into a model,
// since the parts are passed in at each lookup. A test can therefore use the same row on two
// models and compare them.
const std::vector<Row>& rows()
{
    static const std::vector<Row> all = makeRows();
    return all;
}

bool isAction(const Member& member)
{
    return std::holds_alternative<Action*>(member);
}

// Counts all slots on the member's signal, whoever connected them. The number means something only
// next to that of an untouched model or an earlier count.
std::size_t slotsOf(const Member& member)
{
    return std::visit(
        [](auto* target) -> std::size_t {
            if constexpr (std::is_same_v<std::remove_pointer_t<decltype(target)>, Action>)
                return target->slot_count();
            else
                return target->changed.slot_count();
        },
        member);
}

// Floats are compared by their bits. A NaN then equals a NaN with the same bits, which == would
// deny, and 0.0 differs from -0.0, which == would call equal. That makes the check exact to the
// last bit.
bool Wire::operator==(const Wire& other) const
{
    return tag == other.tag && i == other.i && std::bit_cast<std::uint32_t>(f) == std::bit_cast<std::uint32_t>(other.f)
           && s == other.s;
}

// Returns three functions and a wire form: one changes the member, one sets the value it already
// holds, one forces that value out with setAlways, and the wire form is what the change should
// send. The functions keep a pointer to the member, so they must run while its model lives.
Change ValuePicker::changeOf(const Member& member)
{
    // The number goes up for actions too, so n follows the count of calls and not the count of
    // values handed out.
    const std::size_t n = rowsSeen++;
    return std::visit(
        [&](auto* target) -> Change {
            using Target = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<Target, Action>)
            {
                // An action has no value that could be repeated, so the second function does
                // nothing and the third simply fires it again. Its wire form is a float left at
                // its default.
                Wire wire;
                wire.tag = 'f';
                return { [target] { (*target)(); }, [] {}, [target] { (*target)(); }, wire };
            }
            else
            {
                using T = typename Target::value_type;
                // The pick avoids the value held at this moment. If something else changes the
                // member before the first function runs, that call may find its value already
                // there and signal nothing.
                const T value = otherValue<T>(target->get(), n, counts);
                // The second and third functions read the member when they are called, so they
                // repeat whatever it holds by then and not necessarily the value picked here.
                return { [target, value] { target->set(value); }, [target] { target->set(T(target->get())); },
                         [target] { target->setAlways(T(target->get())); }, wireOfValue(value) };
            }
        },
        member);
}

// Gives the member's value as text for comparing and for failure output. Integers pass through
// their wire form, so the unsigned 4294967295 reads "-1". Floats have six decimals, so 0.1f reads
// "0.100000" and smaller differences do not show. Strings are quoted, which lets an empty one
// appear as two quotes.
std::string textOf(const Member& member)
{
    return std::visit(
        [](auto* target) -> std::string {
            using Target = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<Target, Action>)
                return "-";
            else
            {
                const auto wire = wireOfValue(target->get());
                if (wire.tag == 's')
                    return '"' + wire.s + '"';
                if (wire.tag == 'f')
                    return std::to_string(wire.f);
                return std::to_string(wire.i);
            }
        },
        member);
}

// Turns a wire form into an argument that can be put in a message. A tag other than 'i' or 'f' is
// taken as a string.
Argument argumentOf(const Wire& wire)
{
    if (wire.tag == 'i')
        return wire.i;
    if (wire.tag == 'f')
        return wire.f;
    return wire.s;
}

// Describes what the member would send as it stands now, whereas the wire form from changeOf
// belongs to a value not yet set. Actions get the same default float in both, so the two results
// can be compared directly.
Wire wireOf(const Member& member)
{
    return std::visit(
        [](auto* target) -> Wire {
            using Target = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<Target, Action>)
            {
                Wire wire;
                wire.tag = 'f';
                return wire;
            }
            else
                return wireOfValue(target->get());
        },
        member);
}

} // namespace mixer_rows
