// The audio mixer's wire vocabulary as rows: per family, each leaf's key and
// text with the model member it carries and the bridge field that carries
// it. The leaf tables, the bridges, the senders and the receive lookup of
// AudioMixerOscRemoteControl all come from these rows. Only the mixer's own
// files include this.
#pragma once

#include "lumara/mixer/AudioMixerOscRemoteControl.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <variant>

namespace mixer_leaves {

using Mixer = AudioMixerOscRemoteControl;
using Source = LumaraAudioRecords::AudioSource;
using Processing = AudioChannelProcessing;

// Which address builder a sender calls.
enum class Family : std::uint8_t
{
    // The class header declares this enum ahead with the same underlying type, so a change of that
    // type has to be made in both places.
    source,
    wireless,
    usbHosting,
    dsp,
    hpf,
    deesser,
    eq,
    gate,
    comp,
    zarnex,
    pan,
    // A submix address needs a send as well as a source, so its builder takes one index more than
    // the other source families.
    submix,
    // The master compressor shares its rows with the sources' compressors but needs a family of
    // its own, because its address carries no source index.
    masterComp,
    masterDelay,
};

// The address families, each an exact address and the prefix of its path
// form (followed by "/").
inline constexpr const char* sourceFamily = "/audioSource";
// None of the six family addresses begins with another one, so a test for one prefix can't catch a
// message meant for a different family.
inline constexpr const char* wirelessFamily = "/wirelessAudioSource";
inline constexpr const char* usbHostingFamily = "/usbHostingAudioSource";
// Messages of this family name a block besides the leaf. That is what tells the seven "on" leaves
// apart, since every block but dsp has one.
inline constexpr const char* processingFamily = "/audioProcessing";
// The send is named by its bus text from the buses table, not by its number.
inline constexpr const char* submixFamily = "/submix";
inline constexpr const char* masterFamily = "/masterAudioProcessing";

// A property carried by a leaf: the member in its record, the bridge's field
// in its set.
template <typename Record, typename Bridges, typename T>
struct Value
{
    // A pointer to member names no object, so one constant row serves all 33 sources; whoever uses
    // the row supplies the record.
    Property_Base<T> Record::*member;
    // The same T appears in both pointers, so pairing a bool property with a float bridge does not
    // compile.
    Mixer::Bridge<T> Bridges::*bridge;
};

// A command without a value carried by a leaf.
template <typename Record, typename Bridges>
struct Action
{
    // A bare signal has no stored value to read or set. Being a type apart from Value, it lets
    // code that visits a row emit the signal instead of looking for an argument.
    sigslot::signal_st<> Record::*signal;
    Mixer::ActionBridge Bridges::*bridge;
};

// The members of one family differ in type, while an array needs a single element type; the
// variant bridges that. List each alternative once: with a repeated type, a row could no longer be
// built from a plain Value.
template <typename... Carried>
struct Row
{
    // The key is the number that senders and address builders use, and it need not be the row's
    // position. In hpfRows "freq" has key 3 but stands at index 1, so look rows up by key and
    // never index the array with it.
    int key;
    const char* leaf;
    std::variant<Carried...> carried;
};

// Member may name a base of Record (the source's own members are those of
// AudioInputSource).
template <typename Record, typename Member, typename Bridges, typename T>
constexpr Value<Record, Bridges, T> carry(Property_Base<T> Member::*member, Mixer::Bridge<T> Bridges::*bridge)
{
    // Record appears in no argument, so callers must write it out, as in carry<Source>. The return
    // converts a pointer to a base's member into one to Record's member, which the language does
    // implicitly.
    return { member, bridge };
}

// --- the sources' own leaves ---

using SB = Mixer::SourceBridges;
using SourceRow = Row<Value<Source, SB, bool>, Value<Source, SB, int>, Value<Source, SB, std::string>,
                      Value<Source, SB, InputComboType>, Value<Source, SB, unsigned int>, Action<Source, SB>>;

// Keep the array size equal to the number of rows. Too many rows do not compile, but too few leave
// trailing rows with key 0, a null text and null member pointers. The three commands are spelled
// as Action because carry accepts only properties.
inline constexpr std::array<SourceRow, 12> sourceRows { {
    { 0, "enable", carry<Source>(&Source::enabled, &SB::enable) },
    { 1, "name", carry<Source>(&Source::name, &SB::name) },
    { 2, "level", carry<Source>(&Source::level, &SB::level) },
    { 3, "listen", carry<Source>(&Source::listen, &SB::listen) },
    { 4, "type", carry<Source>(&Source::type, &SB::type) },
    { 5, "p48", carry<Source>(&Source::p48, &SB::p48) },
    { 6, "position", carry<Source>(&Source::position, &SB::position) },
    { 7, "link", Action<Source, SB> { &Source::link, &SB::link } },
    { 8, "unlink", Action<Source, SB> { &Source::unlink, &SB::unlink } },
    { 9, "reset", Action<Source, SB> { &Source::reset, &SB::reset } },
    { 10, "scene_mute", carry<Source>(&Source::sceneMute, &SB::sceneMute) },
    { 11, "scene_mute_ms", carry<Source>(&Source::sceneMuteMs, &SB::sceneMuteMs) },
} };

// --- wireless and USB-host inputs ---

using Wireless = Source::Wireless;
using WB = Mixer::WirelessBridges;
using WirelessRow =
    Row<Value<Wireless, WB, WirelessDeviceTypes::PairingState>, Value<Wireless, WB, WirelessMicrophoneType>,
        Value<Wireless, WB, bool>, Value<Wireless, WB, int>, Value<Wireless, WB, WirelessDeviceTypes::LevelmateMode>>;

// Leaf texts are unique only within their family: "type" here carries a WirelessMicrophoneType,
// while "type" in sourceRows carries an InputComboType. The record is the Wireless part of a
// source, not the source itself.
inline constexpr std::array<WirelessRow, 10> wirelessRows { {
    { 0, "state", carry<Wireless>(&Wireless::state, &WB::state) },
    { 1, "type", carry<Wireless>(&Wireless::type, &WB::type) },
    { 2, "connected", carry<Wireless>(&Wireless::connected, &WB::connected) },
    { 3, "signal_quality", carry<Wireless>(&Wireless::signalQuality, &WB::signalQuality) },
    { 4, "battery_level", carry<Wireless>(&Wireless::batteryLevel, &WB::batteryLevel) },
    { 5, "charging", carry<Wireless>(&Wireless::charging, &WB::charging) },
    { 6, "record", carry<Wireless>(&Wireless::record, &WB::record) },
    { 7, "remote_mute", carry<Wireless>(&Wireless::remoteMute, &WB::remoteMute) },
    { 8, "levelmate", carry<Wireless>(&Wireless::levelmate, &WB::levelmate) },
    { 9, "pad", carry<Wireless>(&Wireless::pad, &WB::pad) },
} };

using UB = Mixer::UsbHostingBridges;
using UsbHostingRow =
    Row<Value<Source, UB, unsigned short>, Value<Source, UB, bool>, Value<Source, UB, HighPassFiltrable>>;

// These properties are direct members of the source, so the record is Source although the bridges
// have a set of their own. The "hpf" leaf is a single enum value and has nothing to do with the
// hpf processing block. The bridge set declares hfboost before pad; the keys here, pad 3 and
// hfboost 4, are what counts.
inline constexpr std::array<UsbHostingRow, 5> usbHostingRows { {
    { 0, "pid", carry<Source>(&Source::usbPid, &UB::pid) },
    { 1, "update_required", carry<Source>(&Source::usbUpdateRequired, &UB::updateRequired) },
    { 2, "hpf", carry<Source>(&Source::usbHpf, &UB::hpf) },
    { 3, "pad", carry<Source>(&Source::usbPad, &UB::pad) },
    { 4, "hfboost", carry<Source>(&Source::usbHfBoost, &UB::hfboost) },
} };

// --- the processing blocks ---

using DspRecord = DepthSparklePunchInfo;
using DspB = Mixer::DspBridges;
using DspRow = Row<Value<DspRecord, DspB, unsigned char>, Value<DspRecord, DspB, bool>>;

// The amounts are unsigned char where the other blocks use float, hence the separate row type. The
// record's macroGroup has no row, so it never travels through this table.
inline constexpr std::array<DspRow, 5> dspRows { {
    { 0, "depth", carry<DspRecord>(&DspRecord::depth, &DspB::depth) },
    { 1, "sparkle", carry<DspRecord>(&DspRecord::sparkle, &DspB::sparkle) },
    { 2, "punch", carry<DspRecord>(&DspRecord::punch, &DspB::punch) },
    { 3, "advanced", carry<DspRecord>(&DspRecord::advanced, &DspB::advanced) },
    { 4, "processing", carry<DspRecord>(&DspRecord::processing, &DspB::processing) },
} };

// The switches and amounts of the other seven blocks.
template <typename Record, typename Bridges>
using SwitchAndAmountRow = Row<Value<Record, Bridges, bool>, Value<Record, Bridges, float>>;

using HpfB = Mixer::HpfBridges;
// Keys 1 and 2 are the filter's two options, which the console does not
// carry.
inline constexpr std::array<SwitchAndAmountRow<HPFInfo, HpfB>, 3> hpfRows { {
    { 0, "on", carry<HPFInfo>(&HPFInfo::on, &HpfB::on) },
    { 3, "freq", carry<HPFInfo>(&HPFInfo::frequency, &HpfB::frequency) },
    { 4, "slope", carry<HPFInfo>(&HPFInfo::slope, &HpfB::slope) },
} };

using DeB = Mixer::DeesserBridges;
// Keys 0 to 5 match compRows leaf for leaf, and key 6 adds the frequency. The record types differ
// all the same, so neither table can stand in for the other.
inline constexpr std::array<SwitchAndAmountRow<DeesserInfo, DeB>, 7> deesserRows { {
    { 0, "on", carry<DeesserInfo>(&DeesserInfo::on, &DeB::on) },
    { 1, "threshold", carry<DeesserInfo>(&DeesserInfo::threshold, &DeB::threshold) },
    { 2, "ratio", carry<DeesserInfo>(&DeesserInfo::ratio, &DeB::ratio) },
    { 3, "attack", carry<DeesserInfo>(&DeesserInfo::attack, &DeB::attack) },
    { 4, "release", carry<DeesserInfo>(&DeesserInfo::release, &DeB::release) },
    { 5, "gain", carry<DeesserInfo>(&DeesserInfo::gain, &DeB::gain) },
    { 6, "freq", carry<DeesserInfo>(&DeesserInfo::frequency, &DeB::frequency) },
} };

using EqB = Mixer::EqBridges;
// The three band frequencies have wire texts unlike their members: low_freq is lowShelf, mid_freq
// is midBell and high_freq is highBell. After the main switch each band takes four keys in the
// order on, frequency, gain, q, so band b (0 to 2) starts at 1 + 4b. The mid gain, for instance,
// is 1 + 4 + 2 = 7.
inline constexpr std::array<SwitchAndAmountRow<EQInfo, EqB>, 13> eqRows { {
    { 0, "on", carry<EQInfo>(&EQInfo::on, &EqB::on) },
    { 1, "low_on", carry<EQInfo>(&EQInfo::lowOn, &EqB::lowOn) },
    { 2, "low_freq", carry<EQInfo>(&EQInfo::lowShelf, &EqB::lowShelf) },
    { 3, "low_gain", carry<EQInfo>(&EQInfo::lowGain, &EqB::lowGain) },
    { 4, "low_q", carry<EQInfo>(&EQInfo::lowQ, &EqB::lowQ) },
    { 5, "mid_on", carry<EQInfo>(&EQInfo::midOn, &EqB::midOn) },
    { 6, "mid_freq", carry<EQInfo>(&EQInfo::midBell, &EqB::midBell) },
    { 7, "mid_gain", carry<EQInfo>(&EQInfo::midGain, &EqB::midGain) },
    { 8, "mid_q", carry<EQInfo>(&EQInfo::midQ, &EqB::midQ) },
    { 9, "high_on", carry<EQInfo>(&EQInfo::highOn, &EqB::highOn) },
    { 10, "high_freq", carry<EQInfo>(&EQInfo::highBell, &EqB::highBell) },
    { 11, "high_gain", carry<EQInfo>(&EQInfo::highGain, &EqB::highGain) },
    { 12, "high_q", carry<EQInfo>(&EQInfo::highQ, &EqB::highQ) },
} };

using GateB = Mixer::GateBridges;
// Hold sits between attack and release, so release has key 4 and then range 5; don't carry key
// numbers over from the compressor, where 5 is the gain.
inline constexpr std::array<SwitchAndAmountRow<NoiseGateInfo, GateB>, 7> gateRows { {
    { 0, "on", carry<NoiseGateInfo>(&NoiseGateInfo::on, &GateB::on) },
    { 1, "threshold", carry<NoiseGateInfo>(&NoiseGateInfo::threshold, &GateB::threshold) },
    { 2, "attack", carry<NoiseGateInfo>(&NoiseGateInfo::attack, &GateB::attack) },
    { 3, "hold", carry<NoiseGateInfo>(&NoiseGateInfo::hold, &GateB::hold) },
    { 4, "release", carry<NoiseGateInfo>(&NoiseGateInfo::release, &GateB::release) },
    { 5, "range", carry<NoiseGateInfo>(&NoiseGateInfo::range, &GateB::range) },
    { 6, "hysteresis", carry<NoiseGateInfo>(&NoiseGateInfo::hysteresis, &GateB::hysteresis) },
} };

// A source's compressor and the master one.
using CompB = Mixer::LevelonBridges;
// Both the comp entry of blocks and the master compressor rely on these rows, so a leaf added,
// renamed or renumbered here changes both addresses at once.
inline constexpr std::array<SwitchAndAmountRow<LevelonInfo, CompB>, 6> compRows { {
    { 0, "on", carry<LevelonInfo>(&LevelonInfo::on, &CompB::on) },
    { 1, "threshold", carry<LevelonInfo>(&LevelonInfo::threshold, &CompB::threshold) },
    { 2, "ratio", carry<LevelonInfo>(&LevelonInfo::ratio, &CompB::ratio) },
    { 3, "attack", carry<LevelonInfo>(&LevelonInfo::attack, &CompB::attack) },
    { 4, "release", carry<LevelonInfo>(&LevelonInfo::release, &CompB::release) },
    { 5, "gain", carry<LevelonInfo>(&LevelonInfo::gain, &CompB::gain) },
} };

using ZB = Mixer::ZarnexBridges;
// The record is the model's ExciterInfo; zarnex is the name used in the address and in the bridge
// set.
inline constexpr std::array<SwitchAndAmountRow<ExciterInfo, ZB>, 5> zarnexRows { {
    { 0, "on", carry<ExciterInfo>(&ExciterInfo::on, &ZB::on) },
    { 1, "ag_tune", carry<ExciterInfo>(&ExciterInfo::aGTune, &ZB::aGTune) },
    { 2, "ag_mix", carry<ExciterInfo>(&ExciterInfo::aGMix, &ZB::aGMix) },
    { 3, "dw_drive", carry<ExciterInfo>(&ExciterInfo::dWDrive, &ZB::dWDrive) },
    { 4, "dw_tune", carry<ExciterInfo>(&ExciterInfo::dWTune, &ZB::dWTune) },
} };

using PanB = Mixer::PanBridges;
// Unlike low_q or ag_mix in the tables above, panl and panr are written without an underscore.
inline constexpr std::array<SwitchAndAmountRow<PanningInfo, PanB>, 4> panRows { {
    { 0, "on", carry<PanningInfo>(&PanningInfo::on, &PanB::on) },
    { 1, "pan", carry<PanningInfo>(&PanningInfo::pan, &PanB::pan) },
    { 2, "panl", carry<PanningInfo>(&PanningInfo::panL, &PanB::panL) },
    { 3, "panr", carry<PanningInfo>(&PanningInfo::panR, &PanB::panR) },
} };

// One processing block: its family, its name in the address, its record in
// the source's processing, its group in the processing set, its rows and the
// leaf table made from them.
template <typename Record, typename Group, typename RowType, std::size_t N>
struct Block
{
    // Used on the way out, to choose the address builder; the name below is what a received block
    // is compared with.
    Family family;
    const char* name;
    // Reaching a property takes two steps: this pointer picks the block's record in a source's
    // processing, then a row's member picks the property in that record. The names may differ, as
    // with "gate" for noiseGate and "zarnex" for exciter.
    Record Processing::*record;
    Group Mixer::ProcessingBridges::*group;
    // Only the address is kept, so the rows must live as long as the block; the tables above do,
    // being namespace-scope constants.
    const std::array<RowType, N>* rows;
    // The leaf tables are members of the mixer object, so this too is a pointer to member and
    // needs a mixer before it can be read.
    const Mixer::LeafNames Mixer::*leaves;
};

// Deduces all four template arguments, so that an entry of blocks need not spell out its types.
// RowType is deduced on its own: rows that belong to another record pass here and fail only where
// a row's member is applied to the record.
template <typename Record, typename Group, typename RowType, std::size_t N>
constexpr Block<Record, Group, RowType, N>
block(Family family, const char* name, Record Processing::*record, Group Mixer::ProcessingBridges::*group,
      const std::array<RowType, N>& rows, const Mixer::LeafNames Mixer::*leaves)
{
    return { family, name, record, group, &rows, leaves };
}

using PB = Mixer::ProcessingBridges;
// In the order the bridges are built and a received block is compared.
inline constexpr auto blocks = std::make_tuple(
    block(Family::dsp, "dsp", &Processing::dsp, &PB::dsp, dspRows, &Mixer::dspLeafNames),
    block(Family::hpf, "hpf", &Processing::hpf, &PB::hpf, hpfRows, &Mixer::hpfLeafNames),
    block(Family::deesser, "deesser", &Processing::deesser, &PB::deesser, deesserRows, &Mixer::deesserLeafNames),
    block(Family::eq, "eq", &Processing::eq, &PB::eq, eqRows, &Mixer::eqLeafNames),
    block(Family::gate, "gate", &Processing::noiseGate, &PB::gate, gateRows, &Mixer::gateLeafNames),
    block(Family::comp, "comp", &Processing::compressor, &PB::comp, compRows, &Mixer::compLeafNames),
    block(Family::zarnex, "zarnex", &Processing::exciter, &PB::zarnex, zarnexRows, &Mixer::zarnexLeafNames),
    block(Family::pan, "pan", &Processing::panning, &PB::pan, panRows, &Mixer::panLeafNames));

// Calls f with each block in order.
template <typename F>
void forEachBlock(F&& f)
{
    // The comma fold calls f from left to right, dsp first and pan last. Every block has a type of
    // its own, so f has to be generic. Its results are dropped and nothing stops the walk early: a
    // search has to remember its hit and ignore the blocks that follow. f is called eight times,
    // so it is not forwarded.
    std::apply([&](const auto&... each) { (f(each), ...); }, blocks);
}

// --- mix sends and the master blocks ---

struct Bus
{
    int key; // the send index
    const char* name;
};

// Each key equals its position, and the same number indexes a source's mixes: "monitor" is 3 and
// stands for mixes[3]. Reordering names without their keys would send a bus's messages for another
// send.
inline constexpr std::array<Bus, 14> buses { {
    { 0, "stream" },
    { 1, "phones1" },
    { 2, "phones2" },
    { 3, "monitor" },
    { 4, "recording" },
    { 5, "bluetooth" },
    { 6, "usb1" },
    { 7, "usb1chat" },
    { 8, "usbsecondary" },
    { 9, "usb3Hosted" },
    { 10, "usb4Hosted" },
    { 11, "hdmiOutputA" },
    { 12, "hdmiOutputB" },
    { 13, "ndi" },
} };
// This checks the count only; a wrong order or a repeated key would still compile.
static_assert(buses.size() == LumaraAudioRecords::audioMixCount);

using MB = Mixer::MixBridges;
// The level here is a float, whereas a source's own level is an int. Likewise link is a stored
// switch here, but a command without a value in sourceRows.
inline constexpr std::array<SwitchAndAmountRow<AudioMixSend, MB>, 4> sendRows { {
    { 0, "level", carry<AudioMixSend>(&AudioMixSend::level, &MB::level) },
    { 1, "mute", carry<AudioMixSend>(&AudioMixSend::mute, &MB::mute) },
    { 2, "disabled", carry<AudioMixSend>(&AudioMixSend::disabled, &MB::disabled) },
    { 3, "link", carry<AudioMixSend>(&AudioMixSend::link, &MB::link) },
} };

// The text equals that of the source block "comp"; only the family address in front keeps the two
// apart.
inline constexpr const char* masterCompBlock = "comp";
inline constexpr const char* masterDelayBlock = "delay";

using Delay = LumaraSystemRecords::AudioDelay;
using DB = Mixer::DelayBridges;
using DelayRow = Row<Value<Delay, DB, bool>, Value<Delay, DB, LumaraEnums::AudioDelayUnit>, Value<Delay, DB, int>>;

// A bool, an enum and an int are carried here, so the delay needs its own row type. The unit and
// the value are separate leaves, and a change of one does not send the other.
inline constexpr std::array<DelayRow, 3> delayRows { {
    { 0, "on", carry<Delay>(&Delay::on, &DB::on) },
    { 1, "display_unit", carry<Delay>(&Delay::displayUnit, &DB::displayUnit) },
    { 2, "value_ms", carry<Delay>(&Delay::valueMs, &DB::valueMs) },
} };

} // namespace mixer_leaves
