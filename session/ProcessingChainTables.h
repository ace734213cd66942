// The parts of the link tables (see session/ChainSupport.h) that the USB
// microphones and the consoles share: the records of a processing chain.
#pragma once

#include "records/ZarnexParams.h"
#include "session/ChainSupport.h"

namespace chains {

// One node a line, which clang-format would pack.
// clang-format off

using FxParameterTable = Nodes<
    Both<&AllAudioFxParams::compressor, &AllAudioFxParams::compressor>,
    Both<&AllAudioFxParams::noiseGate, &AllAudioFxParams::noiseGate>,
    Both<&AllAudioFxParams::airglow, &AllAudioFxParams::airglow>,
    Both<&AllAudioFxParams::deepwell, &AllAudioFxParams::deepwell>>;

// macroGroup is not linked.
using DepthSparklePunchTable = Nodes<
    Both<&DepthSparklePunchInfo::depth, &DepthSparklePunchInfo::depth>,
    Both<&DepthSparklePunchInfo::sparkle, &DepthSparklePunchInfo::sparkle>,
    Both<&DepthSparklePunchInfo::punch, &DepthSparklePunchInfo::punch>,
    Both<&DepthSparklePunchInfo::advanced, &DepthSparklePunchInfo::advanced>,
    Both<&DepthSparklePunchInfo::processing, &DepthSparklePunchInfo::processing>>;

// clang-format on

} // namespace chains
