// Processing records shared by the video console's audio sources and the
// consoles' channel processing: plain groups of properties, linked and
// unlinked member by member in member order.
#pragma once

#include "common/Chain.h"
#include "common/Property.h"

#include <vector>

struct EQInfo
{
    Property_Base<bool> on { false };
    Property_Base<bool> lowOn { false };
    Property_Base<float> lowShelf { 0.0f };
    Property_Base<float> lowGain { 0.0f };
    Property_Base<float> lowQ { 0.0f };
    Property_Base<bool> midOn { false };
    Property_Base<float> midBell { 0.0f };
    Property_Base<float> midGain { 0.0f };
    Property_Base<float> midQ { 0.0f };
    Property_Base<bool> highOn { false };
    Property_Base<float> highBell { 0.0f };
    Property_Base<float> highGain { 0.0f };
    Property_Base<float> highQ { 0.0f };

    EQInfo() = default;
    EQInfo(EQInfo&&) = default;
    EQInfo& operator=(EQInfo&&) = default;
};

struct LevelonInfo
{
    Property_Base<bool> on { false };
    Property_Base<float> threshold { -20.0f };
    Property_Base<float> ratio { 2.0f };
    Property_Base<float> attack { 1.0f };
    Property_Base<float> release { 20.0f };
    Property_Base<float> gain { 2.0f };

    LevelonInfo() = default;
    LevelonInfo(LevelonInfo&&) = default;
    LevelonInfo& operator=(LevelonInfo&&) = default;
};

struct DeesserInfo
{
    Property_Base<bool> on { false };
    Property_Base<float> threshold { 0.0f };
    Property_Base<float> ratio { 0.0f };
    Property_Base<float> attack { 0.0f };
    Property_Base<float> release { 0.0f };
    Property_Base<float> gain { 0.0f };
    Property_Base<float> frequency { 0.0f };

    DeesserInfo() = default;
    DeesserInfo(DeesserInfo&&) = default;
    DeesserInfo& operator=(DeesserInfo&&) = default;
};

struct PanningInfo
{
    Property_Base<bool> on { false };
    Property_Base<float> pan { 0.0f };
    Property_Base<float> panL { 0.0f };
    Property_Base<float> panR { 0.0f };

    PanningInfo() = default;
    PanningInfo(PanningInfo&&) = default;
    PanningInfo& operator=(PanningInfo&&) = default;
};

struct NoiseGateInfo
{
    Property_Base<bool> on { false };
    Property_Base<float> threshold { 0.0f };
    Property_Base<float> attack { 0.0f };
    Property_Base<float> hold { 0.0f };
    Property_Base<float> release { 0.0f };
    Property_Base<float> range { 0.0f };
    Property_Base<float> hysteresis { 0.0f };

    NoiseGateInfo() = default;
    NoiseGateInfo(NoiseGateInfo&&) = default;
    NoiseGateInfo& operator=(NoiseGateInfo&&) = default;
};

// The harmonic exciter (aG) and the bass enhancer (dW) of one block.
struct ExciterInfo
{
    Property_Base<bool> on { false };
    Property_Base<float> aGTune { 0.0f };
    Property_Base<float> aGMix { 0.0f };
    Property_Base<float> dWDrive { 0.0f };
    Property_Base<float> dWTune { 0.0f };

    ExciterInfo() = default;
    ExciterInfo(ExciterInfo&&) = default;
    ExciterInfo& operator=(ExciterInfo&&) = default;
};

// Linked member by member by its users; there is no record routine.
struct HPFInfo
{
    Property_Base<bool> on { false };
    Property_Base<bool> option1 { false };
    Property_Base<bool> option2 { false };
    Property_Base<float> frequency { 0.0f };
    Property_Base<float> slope { 0.0f };

    HPFInfo() = default;
    HPFInfo(HPFInfo&&) = default;
    HPFInfo& operator=(HPFInfo&&) = default;
};

// The second record takes the first's values, then both follow each other.
void chain(EQInfo& a, EQInfo& b, std::vector<sigslot::scoped_connection>* keep = nullptr);

void chain(LevelonInfo& a, LevelonInfo& b, std::vector<sigslot::scoped_connection>* keep = nullptr);

void chain(DeesserInfo& a, DeesserInfo& b, std::vector<sigslot::scoped_connection>* keep = nullptr);

void chain(PanningInfo& a, PanningInfo& b, std::vector<sigslot::scoped_connection>* keep = nullptr);

void chain(NoiseGateInfo& a, NoiseGateInfo& b, std::vector<sigslot::scoped_connection>* keep = nullptr);

void chain(ExciterInfo& a, ExciterInfo& b, std::vector<sigslot::scoped_connection>* keep = nullptr);

// Each removes the links that chain(a, b) made, duplicates included, and no
// other slot; unchain(b, a) removes none of them.
void unchain(EQInfo& a, EQInfo& b);

void unchain(LevelonInfo& a, LevelonInfo& b);

void unchain(DeesserInfo& a, DeesserInfo& b);

void unchain(PanningInfo& a, PanningInfo& b);

void unchain(NoiseGateInfo& a, NoiseGateInfo& b);

void unchain(ExciterInfo& a, ExciterInfo& b);
