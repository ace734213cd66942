// The session-side models of a console's state that the console device
// objects own and the session links with its own copies: one input source,
// one channel's processing chain and the GUI's equaliser band modes. Plain
// observable values, message thread only, with no tie to the console tree
// of their own (the tree bridges provide it).
#pragma once

#include "common/Property.h"
#include "records/ConsoleTypes.h"
#include "records/ProcessingRecords.h"
#include "records/ZarnexParams.h"

#include <array>

// One input source: its level and link in the first send of its block, its
// input settings, and (in the second USB port's record only) the console's
// USB host setting.
struct SourceInfo
{
    Property_Base<float> level { 0.0f };
    Property_Base<bool> link { false };
    Property_Base<bool> power { false };
    Property_Base<bool> phaseFlip { false };
    Property_Base<int> digitalGain { 0 };
    Property_Base<int> instrumentGain { 0 };
    Property_Base<int> microphoneGain { 0 };
    Property_Base<int> microphoneType { 0 }; // an InputComboType value
    Property_Base<int> usbHostOnUsb2 { 65535 }; // 65535: nothing hosted
};

// One channel's processing chain, in the layout of the records other devices
// use for the same processors, so that the session's links serve both:
//  - dsp: macro mode, depth, sparkle, punch (0 to 100), advanced (advanced
//    processing) and processing (on while the channel's processing runs,
//    the inverse of the console's bypass);
//  - fx: compressor, noise gate, exciter (airglow), bass enhancer (deepwell);
//  - hpf: on, option1 (lower on), option2 (higher on), frequency, slope;
//  - eq, deesser: in their own units (Hz, dB, ms, Q);
//  - panning: on and the console's stored pan values (0 to 1, centre 0.5)
//    once mirrored; the initial 50, 0 and 100 hold only until then.
struct ChannelProcessingProperties
{
    ChannelProcessingProperties();
    // The session's records are moved while it fills its pool: every value
    // moves, every property starts with empty signals.
    ChannelProcessingProperties(ChannelProcessingProperties&&) = default;
    ChannelProcessingProperties& operator=(ChannelProcessingProperties&&) = default;

    DepthSparklePunchInfo dsp;
    AllAudioFxParams fx;
    HPFInfo hpf;
    EQInfo eq;
    DeesserInfo deesser;
    PanningInfo panning;
};

// The GUI node's equaliser band modes, in the order high, mid, low.
struct GUIInfo : std::array<Property_Base<MxSyncTypes::EqParam::EQParamMode>, 3>
{
    Property_Base<MxSyncTypes::EqParam::EQParamMode>& high() { return (*this)[0]; }
    Property_Base<MxSyncTypes::EqParam::EQParamMode>& mid() { return (*this)[1]; }
    Property_Base<MxSyncTypes::EqParam::EQParamMode>& low() { return (*this)[2]; }
};
