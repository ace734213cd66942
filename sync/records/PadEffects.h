// The voice-effect settings of the console's pads: one EFFECTS_PARAMETERS
// node of PADEFFECTS per pad, keyed by its effectsIdx.
#pragma once

#include "sync/records/MxSyncEffects.h"
#include "sync/tree/SyncArray.h"

#include <memory>

namespace MxSyncTypes {

// Built for one lookup: take the record of a pad and let the array go; the
// record stays bound to its node. Records are made for children with an
// integer effectsIdx (the first of two with the same number keeps it);
// Add(pad) makes a missing one with its node.
struct PadEffects : SyncArray::Indexed<MxSyncEffects::EffectsParameters<false>>
{
    explicit PadEffects(SyncMultiClient& client);
    ~PadEffects() override;

    // The record of a pad number, or none; never creates one.
    std::shared_ptr<MxSyncEffects::EffectsParameters<false>> GetEffects(int pad) const;

    // The same record built alone, without the array's records of every
    // other pad: what the pages take at each selection. The same node as
    // GetEffects (the first child carrying the number); none when no child
    // does, and no node is made on the way.
    static std::shared_ptr<MxSyncEffects::EffectsParameters<false>> FindEffects(SyncMultiClient& client, int pad);
};

} // namespace MxSyncTypes
