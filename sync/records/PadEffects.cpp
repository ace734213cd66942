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

std::shared_ptr<MxSyncEffects::EffectsParameters<false>> PadEffects::FindEffects(SyncMultiClient& client, int pad)
{
    if (!client.tree.isValid())
        return nullptr;
    const auto parent = client.tree.getChildWithName(SyncIds::PADEFFECTS);
    int ordinal = 0;
    for (const auto& child : parent)
    {
        if (!child.hasType(SyncIds::EFFECTS_PARAMETERS))
            continue;
        // The array's own reading of a key, so that both find one node.
        if (keyOf(child, SyncIds::effectsIdx) == pad)
        {
            // Made as the array makes its elements: bound to this node for good.
            synctree::ElementScope scope;
            return std::make_shared<MxSyncEffects::EffectsParameters<false>>(
                client, std::vector<juce::Identifier> { SyncIds::PADEFFECTS, SyncIds::EFFECTS_PARAMETERS }, ordinal,
                pad);
        }
        ++ordinal;
    }
    return nullptr;
}

} // namespace MxSyncTypes
