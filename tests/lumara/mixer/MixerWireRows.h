// The console's audio-mixer addresses, typed here from the console's address
// table and apart from the program's own tables: each of the 3,953 bridged
// members with its path address, its exact form, and where it lives in a
// model. Both directions' tests walk these rows, and the values they use.
#pragma once

#include "lumara/model/LumaraAudioSource.h"
#include "lumara/model/LumaraSystemRecords.h"
#include "records/ProcessingRecords.h"
#include "tools/FakeVideoConsole.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace mixer_rows {

using Source = LumaraAudioRecords::AudioSource;
using Sources = std::array<Source, 33>;
using Action = sigslot::signal_st<>;
using Argument = sim::FakeVideoConsole::Argument;

// The parts of a model that the mixer bridges.
struct Parts
{
    Sources& sources;
    LevelonInfo& levelon;
    LumaraSystemRecords::AudioDelay& delay;
};

using Member = std::variant<Property_Base<bool>*, Property_Base<int>*, Property_Base<unsigned int>*,
                            Property_Base<unsigned short>*, Property_Base<unsigned char>*, Property_Base<float>*,
                            Property_Base<std::string>*, Property_Base<InputComboType>*,
                            Property_Base<HighPassFiltrable>*, Property_Base<WirelessDeviceTypes::PairingState>*,
                            Property_Base<WirelessMicrophoneType>*, Property_Base<WirelessDeviceTypes::LevelmateMode>*,
                            Property_Base<LumaraEnums::AudioDelayUnit>*, Action*>;

struct Row
{
    std::string address;         // the path form, sources from 1
    std::string exact;           // the exact form's address
    std::vector<Argument> names; // the exact form's arguments before the value, sources from 0
    std::string bus;             // the mix send's bus, else empty
    std::string leaf;
    std::function<Member(Parts&)> member;
};

// Sources 1 to 33 (each: its own leaves, the eight blocks, the 14 sends),
// the two wireless and six USB-host inputs, the master compressor and delay.
const std::vector<Row>& rows();

bool isAction(const Member& member);

// The slots on the member's post-change signal (an action's own).
std::size_t slotsOf(const Member& member);

// One value as it travels: tag 'i', 'f' or 's' with its payload; floats
// compare bit for bit.
struct Wire
{
    char tag = 0;
    std::int32_t i = 0;
    float f = 0;
    std::string s;

    bool operator==(const Wire& other) const;
};

// Sets or emits a row's member, and the value it then travels as.
struct Change
{
    std::function<void()> apply;       // set (or emit, for an action)
    std::function<void()> applyAgain;  // set with the value it holds now: no change
    std::function<void()> applyAlways; // setAlways with the value it holds (emit again)
    Wire wire;
};

// New values for the rows' members, one each time: one the member does not
// hold, different from row to row, the cases of the address table among the
// first of their kind (3000000000, 4294967295 and 2147483648 for an
// unsigned, 0.1 for a float, a UTF-8 name, 65535 for a USB id).
class ValuePicker
{
public:
    Change changeOf(const Member& member);

    struct Counts
    {
        std::size_t floats = 0, unsigneds = 0, shorts = 0, names = 0;
    };

private:
    std::size_t rowsSeen = 0;
    Counts counts;
};

// The member's value as a printable text ("-" for an action).
std::string textOf(const Member& member);

// The value argument of a received message carrying wire.
Argument argumentOf(const Wire& wire);

// A member's value as it would arrive in wire (an action: float 0).
Wire wireOf(const Member& member);

} // namespace mixer_rows
