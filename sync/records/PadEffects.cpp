#include "sync/records/PadEffects.h"

#include "sync/tree/Vocabulary.h"

namespace MxSyncTypes {

PadEffects::PadEffects(SyncMultiClient& c)
    : SyncArray::Indexed<MxSyncEffects::EffectsParameters<false>>(
        c, std::vector<juce::Identifier> { SyncIds::PADEFFECTS, SyncIds::EFFECTS_PARAMETERS }, SyncIds::effectsIdx)
{
}

PadEffects::~PadEffects() = default;

std::shared_ptr<MxSyncEffects::EffectsParameters<false>> PadEffects::GetEffects(int pad) const
{
    return GetEntry(pad);
}

} // namespace MxSyncTypes
