// The voice-effect editor of a console pad; the main component shows it while
// an effect is edited. Built once by the main component as a hidden child,
// shown and hidden through its show signal.
//
// Stand-in: it lacks the window and the effect editor.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "ui/common/RequestedPopup.h"

class SyncMultiClient;
namespace MxSyncTypes {
struct SoundPads;
} // namespace MxSyncTypes

class EffectsPopup final : public RequestedPopup
{
public:
    EffectsPopup(Property_Base<int>& editedPad, Property_Base<EffectType>& editedEffect, SyncMultiClient& client,
                 MxSyncTypes::SoundPads& pads, Property_Base<bool>& interactionEnabled)
        : RequestedPopup("EffectsPopup", &interactionEnabled)
    {
        juce::ignoreUnused(editedPad, editedEffect, client, pads);
    }
};
