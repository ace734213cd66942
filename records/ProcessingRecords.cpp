// The member-by-member links of the processing records. Out of the headers:
// every link instantiates the signal machinery of each member's type, which
// would otherwise be compiled again in every source that includes them.
#include "records/ProcessingRecords.h"
#include "records/ZarnexParams.h"

void chain(AllAudioFxParams& a, AllAudioFxParams& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainMembers(a, b, keep, &AllAudioFxParams::compressor, &AllAudioFxParams::noiseGate, &AllAudioFxParams::airglow,
                 &AllAudioFxParams::deepwell);
}

void unchain(AllAudioFxParams& a, AllAudioFxParams& b)
{
    unchainMembersBothWays(a, b, &AllAudioFxParams::compressor, &AllAudioFxParams::noiseGate,
                           &AllAudioFxParams::airglow, &AllAudioFxParams::deepwell);
}

void chain(DepthSparklePunchInfo& a, DepthSparklePunchInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainMembers(a, b, keep, &DepthSparklePunchInfo::depth, &DepthSparklePunchInfo::sparkle,
                 &DepthSparklePunchInfo::punch, &DepthSparklePunchInfo::advanced, &DepthSparklePunchInfo::processing);
}

void unchain(DepthSparklePunchInfo& a, DepthSparklePunchInfo& b)
{
    // Disconnecting sends nothing, so the order of the ten removals is free.
    unchainMembersBothWays(a, b, &DepthSparklePunchInfo::depth, &DepthSparklePunchInfo::sparkle,
                           &DepthSparklePunchInfo::punch, &DepthSparklePunchInfo::advanced,
                           &DepthSparklePunchInfo::processing);
}

void chain(EQInfo& a, EQInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainMembers(a, b, keep, &EQInfo::on, &EQInfo::lowOn, &EQInfo::lowShelf, &EQInfo::lowGain, &EQInfo::lowQ,
                 &EQInfo::midOn, &EQInfo::midBell, &EQInfo::midGain, &EQInfo::midQ, &EQInfo::highOn, &EQInfo::highBell,
                 &EQInfo::highGain, &EQInfo::highQ);
}

void chain(LevelonInfo& a, LevelonInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainMembers(a, b, keep, &LevelonInfo::on, &LevelonInfo::threshold, &LevelonInfo::ratio, &LevelonInfo::attack,
                 &LevelonInfo::release, &LevelonInfo::gain);
}

void chain(DeesserInfo& a, DeesserInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainMembers(a, b, keep, &DeesserInfo::on, &DeesserInfo::threshold, &DeesserInfo::ratio, &DeesserInfo::attack,
                 &DeesserInfo::release, &DeesserInfo::gain, &DeesserInfo::frequency);
}

void chain(PanningInfo& a, PanningInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainMembers(a, b, keep, &PanningInfo::on, &PanningInfo::pan, &PanningInfo::panL, &PanningInfo::panR);
}

void chain(NoiseGateInfo& a, NoiseGateInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainMembers(a, b, keep, &NoiseGateInfo::on, &NoiseGateInfo::threshold, &NoiseGateInfo::attack,
                 &NoiseGateInfo::hold, &NoiseGateInfo::release, &NoiseGateInfo::range, &NoiseGateInfo::hysteresis);
}

void chain(ExciterInfo& a, ExciterInfo& b, std::vector<sigslot::scoped_connection>* keep)
{
    chainMembers(a, b, keep, &ExciterInfo::on, &ExciterInfo::aGTune, &ExciterInfo::aGMix, &ExciterInfo::dWDrive,
                 &ExciterInfo::dWTune);
}

void unchain(EQInfo& a, EQInfo& b)
{
    unchainMembersBothWays(a, b, &EQInfo::on, &EQInfo::lowOn, &EQInfo::lowShelf, &EQInfo::lowGain, &EQInfo::lowQ,
                           &EQInfo::midOn, &EQInfo::midBell, &EQInfo::midGain, &EQInfo::midQ, &EQInfo::highOn,
                           &EQInfo::highBell, &EQInfo::highGain, &EQInfo::highQ);
}

void unchain(LevelonInfo& a, LevelonInfo& b)
{
    unchainMembersBothWays(a, b, &LevelonInfo::on, &LevelonInfo::threshold, &LevelonInfo::ratio, &LevelonInfo::attack,
                           &LevelonInfo::release, &LevelonInfo::gain);
}

void unchain(DeesserInfo& a, DeesserInfo& b)
{
    unchainMembersBothWays(a, b, &DeesserInfo::on, &DeesserInfo::threshold, &DeesserInfo::ratio, &DeesserInfo::attack,
                           &DeesserInfo::release, &DeesserInfo::gain, &DeesserInfo::frequency);
}

void unchain(PanningInfo& a, PanningInfo& b)
{
    unchainMembersBothWays(a, b, &PanningInfo::on, &PanningInfo::pan, &PanningInfo::panL, &PanningInfo::panR);
}

void unchain(NoiseGateInfo& a, NoiseGateInfo& b)
{
    unchainMembersBothWays(a, b, &NoiseGateInfo::on, &NoiseGateInfo::threshold, &NoiseGateInfo::attack,
                           &NoiseGateInfo::hold, &NoiseGateInfo::release, &NoiseGateInfo::range,
                           &NoiseGateInfo::hysteresis);
}

void unchain(ExciterInfo& a, ExciterInfo& b)
{
    unchainMembersBothWays(a, b, &ExciterInfo::on, &ExciterInfo::aGTune, &ExciterInfo::aGMix, &ExciterInfo::dWDrive,
                           &ExciterInfo::dWTune);
}
