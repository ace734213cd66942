// The voice-effect editor of a console pad over the whole window; the main
// component shows it while an effect is edited. Built once as a hidden
// child (its editors when first shown), shown and hidden through its show signal, which also clears the
// interaction flag while it is open; Escape ends the editing (the edited
// effect becomes the none value), which closes it. Message thread only.
#pragma once

#include "app/popups/PopupLooks.h"
#include "common/MadeOnFirstUse.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "ui/common/RequestedPopup.h"
#include "ui/console/voicefx/EffectsComponent.h"

#include <memory>

class EffectsPopup final : public RequestedPopup
{
public:
    EffectsPopup(Property_Base<int>& editedPad, Property_Base<EffectType>& editedEffect, SyncMultiClient& client,
                 MxSyncTypes::SoundPads& pads, Property_Base<bool>& interactionEnabled)
        : RequestedPopup({}, &interactionEnabled, PopupLooks::effects)
    {
        content.madeBy([&editedPad, &editedEffect, &client,
                        &pads] { return std::make_unique<EffectsComponent>(editedPad, editedEffect, client, pads); },
                       [this](EffectsComponent& c) { setContent(&c); });
        onEscape = [&editedEffect] { editedEffect.set(noEffectEdited); };
    }
    ~EffectsPopup() override { setContent(nullptr); }

    // The reference names the pad pages use for the show signal.
    sigslot::signal<bool>& shown = show;
    sigslot::signal<bool>& showSignal = show;

    MadeOnFirstUse<EffectsComponent> content;

private:
    void aboutToShow() override { content.get(); }
};
