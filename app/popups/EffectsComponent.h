// The voice-effect editor of one console pad: the pad and the effect type
// named by its two properties; it sets the effect to the none value to close.
//
// Stand-in: it only fills its bounds dark grey; it edits nothing and never
// closes its popup.
#pragma once

#include "app/popups/StandInContent.h"
#include "common/Property.h"
#include "records/ShellViewTypes.h"

class SyncMultiClient;
namespace MxSyncTypes {
struct SoundPads;
} // namespace MxSyncTypes

class EffectsComponent final : public StandInContent
{
public:
    EffectsComponent(Property_Base<int>& pad, Property_Base<EffectType>& effect, SyncMultiClient& client,
                     MxSyncTypes::SoundPads& pads)
        : StandInContent("EffectsComponent")
    {
        juce::ignoreUnused(pad, effect, client, pads);
    }
};
