// The member-by-member links of the processing records. Out of the headers:
// every link instantiates the signal machinery of each member's type, which
// would otherwise be compiled again in every source that includes them.
#include "records/ProcessingRecords.h"
#include "records/ZarnexParams.h"

#include <tuple>

// The request signal and its link are not in this list: a caller that wants applyRequest to cross
// from one chain to the other must connect it itself.
void chain(AllAudioFxParams& a, AllAudioFxParams& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainMembers(a, b, keep, &AllAudioFxParams::compressor, &AllAudioFxParams::noiseGate, &AllAudioFxParams::airglow,
                 &AllAudioFxParams::deepwell);
}

// Unlike the other unchain functions here, this one removes links in both directions, so the order
// of the two arguments does not matter. A connection held in applyLink stays.
void unchain(AllAudioFxParams& a, AllAudioFxParams& b)
{
    unchainMembersBothWays(a, b, &AllAudioFxParams::compressor, &AllAudioFxParams::noiseGate,
                           &AllAudioFxParams::airglow, &AllAudioFxParams::deepwell);
}

namespace {

// One member list per record, in link order: chain and unchain walk the same
// list, so they cannot drift apart.
constexpr auto eqMembers = std::make_tuple(
    &EQInfo::on, &EQInfo::lowOn, &EQInfo::lowShelf, &EQInfo::lowGain, &EQInfo::lowQ, &EQInfo::midOn, &EQInfo::midBell,
    &EQInfo::midGain, &EQInfo::midQ, &EQInfo::highOn, &EQInfo::highBell, &EQInfo::highGain, &EQInfo::highQ);
// Pointers to members, not to one record's fields, so a single list serves every pair of records.
// A property added to the struct stays unlinked until it is added here.
constexpr auto levelonMembers = std::make_tuple(&LevelonInfo::on, &LevelonInfo::threshold, &LevelonInfo::ratio,
                                                &LevelonInfo::attack, &LevelonInfo::release, &LevelonInfo::gain);
constexpr auto deesserMembers = std::make_tuple(&DeesserInfo::on, &DeesserInfo::threshold, &DeesserInfo::ratio,
                                                &DeesserInfo::attack, &DeesserInfo::release, &DeesserInfo::gain,
                                                &DeesserInfo::frequency);
constexpr auto panningMembers = std::make_tuple(&PanningInfo::on, &PanningInfo::pan, &PanningInfo::panL,
                                                &PanningInfo::panR);
constexpr auto noiseGateMembers = std::make_tuple(&NoiseGateInfo::on, &NoiseGateInfo::threshold, &NoiseGateInfo::attack,
                                                  &NoiseGateInfo::hold, &NoiseGateInfo::release, &NoiseGateInfo::range,
                                                  &NoiseGateInfo::hysteresis);
constexpr auto exciterMembers = std::make_tuple(&ExciterInfo::on, &ExciterInfo::aGTune, &ExciterInfo::aGMix,
                                                &ExciterInfo::dWDrive, &ExciterInfo::dWTune);
// macroGroup is left out: it is a plain int without a change signal, so each record keeps its own
// group number after linking.
constexpr auto dspMembers = std::make_tuple(&DepthSparklePunchInfo::depth, &DepthSparklePunchInfo::sparkle,
                                            &DepthSparklePunchInfo::punch, &DepthSparklePunchInfo::advanced,
                                            &DepthSparklePunchInfo::processing);

// std::apply spreads the tuple into separate arguments: with panningMembers the call becomes
// chainMembers(a, b, keep, on, pan, panL, panR), each a pointer to member. A null keep is passed
// on as it is.
template <typename R, typename Members>
void chainList(R& a, R& b, std::vector<sigslot::scoped_connection>* keep, const Members& members)
{
    std::apply([&](auto... m) { chainMembers(a, b, keep, m...); }, members);
}

// Only the links chain(a, b) made: a swapped pair's links, and every other
// slot, stay.
template <typename R, typename Members>
void unchainList(R& a, R& b, const Members& members)
{
    std::apply([&](auto... m) { unchainMembers(a, b, m...); }, members);
}

} // namespace

// The declaration gives keep no default here, unlike those of the other records, so a caller
// without a list must pass nullptr itself.
void chain(DepthSparklePunchInfo& a, DepthSparklePunchInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainList(a, b, keep, dspMembers);
}

void unchain(DepthSparklePunchInfo& a, DepthSparklePunchInfo& b)
{
    unchainList(a, b, dspMembers);
}

// Links are made in list order with the main switch first, so a listener on b.on may run while b
// still holds its old band values.
void chain(EQInfo& a, EQInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainList(a, b, keep, eqMembers);
}

// A new LevelonInfo is not all zeros: passed as a, it gives b threshold -20, ratio 2, attack 1,
// release 20 and gain 2. The record whose values should survive goes first.
void chain(LevelonInfo& a, LevelonInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainList(a, b, keep, levelonMembers);
}

void chain(DeesserInfo& a, DeesserInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainList(a, b, keep, deesserMembers);
}

// pan, panL and panR are linked independently; nothing here derives one from another.
void chain(PanningInfo& a, PanningInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainList(a, b, keep, panningMembers);
}

// Seven separate properties, so a change of several settings travels as several changes.
// NoiseGateParams, in contrast, sits in one property and crosses as a whole.
void chain(NoiseGateInfo& a, NoiseGateInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainList(a, b, keep, noiseGateMembers);
}

void chain(ExciterInfo& a, ExciterInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainList(a, b, keep, exciterMembers);
}

void unchain(EQInfo& a, EQInfo& b)
{
    unchainList(a, b, eqMembers);
}

void unchain(LevelonInfo& a, LevelonInfo& b)
{
    unchainList(a, b, levelonMembers);
}

void unchain(DeesserInfo& a, DeesserInfo& b)
{
    unchainList(a, b, deesserMembers);
}

void unchain(PanningInfo& a, PanningInfo& b)
{
    unchainList(a, b, panningMembers);
}

void unchain(NoiseGateInfo& a, NoiseGateInfo& b)
{
    unchainList(a, b, noiseGateMembers);
}

void unchain(ExciterInfo& a, ExciterInfo& b)
{
    unchainList(a, b, exciterMembers);
}
