/*
 * Binds an editor to the selected pad and its effect record, and holds the rules the editors share
 * for knob values and power switches. A new selection runs OnSelectedPadChanged, which drops the
 * old listeners, follows the new pad's type and, for an effect pad, listens to the fields that
 * fieldsOf picks from the record. A later change to the effect type takes the same path again.
 * What a bound field's change does is left to the derived class.
 */
#include "ui/console/voicefx/PadEffectEditor.h"

#include "common/ThreadChecks.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/records/PadEffects.h"
#include "ui/console/processing/effects/EffectPanelKit.h"

#include <cmath>

namespace voicefx {

std::shared_ptr<PadEffectsRecord> lookUpEffects(SyncMultiClient& client, int pad)
{
    // One record, not the whole array: every editor, type button and page
    // looks its pad up at each selection.
    return MxSyncTypes::PadEffects::FindEffects(client, pad);
}

double clampedKnobValue(float stored, float fallback, double min, double max)
{
    // NaN is tested first because its comparisons are false, so the clamp below would let it
    // through.
    const double v = std::isnan(stored) ? double(fallback) : double(stored);
    return v < min ? min : v > max ? max : v;
}

std::vector<SyncPropertyBase<bool>*> exclusiveSwitches(PadEffectsRecord& r)
{
    return { &r.robot.robotOn, &r.voiceDisguise.voiceDisguiseOn, &r.pitchShift.pitchShiftOn };
}

void togglePower(PadEffectsRecord& record, SyncPropertyBase<bool>& own, bool exclusive)
{
    if (exclusive && !own.Get())
        for (auto* other : exclusiveSwitches(record))
            if (other != &own && other->Get())
                other->SetNow(false);
    own.Toggle();
}

PowerSwitchBase::PowerSwitchBase() : juce::Button({})
{
    setOpaque(false);
}

void PowerSwitchBase::SetPowerState(bool state)
{
    on = state;
    powerStateChanged();
    repaint();
    effect_panel::describePower(*this, on);
}

PadEffectEditor::PadEffectEditor(SyncMultiClient& c, Property_Base<int>& selected, MxSyncTypes::SoundPads& p,
                                 FieldsOf f)
    : client(c), selectedPad(selected), pads(p), fieldsOf(f)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
}

PadEffectEditor::~PadEffectEditor()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    selectionLink.disconnect();
    UnbindEffects();
    if (pad != nullptr)
        pad->padType.RemoveListener(this);
    pad.reset();
}

void PadEffectEditor::FollowSelection()
{
    selectionLink = selectedPad.changed.connect([this](int n) { OnSelectedPadChanged(n); });
    OnSelectedPadChanged(selectedPad.get());
}

void PadEffectEditor::UnbindEffects()
{
    if (effects == nullptr)
        return;
    // fields points into the record, so the listeners come off before reset may free it.
    fields.power->RemoveListener(this);
    for (auto* v : fields.values)
        v->RemoveListener(this);
    fields = {};
    effects.reset();
}

void PadEffectEditor::OnSelectedPadChanged(int n)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    UnbindEffects();
    if (pad != nullptr)
        pad->padType.RemoveListener(this);
    pad.reset();
    if (n < 0)
        return;
    pad = pads.GetPad(n);
    if (pad == nullptr)
        return;
    // Listened to before the type is checked, so that a pad which becomes an effect pad later
    // still gets bound.
    pad->padType.AddListener(this);
    if (pad->padType.Get() != MxSyncTypes::Pad::padTypeEffect)
        return;
    effects = lookUpEffects(client, n);
    if (effects == nullptr)
        return;
    fields = fieldsOf(*effects);
    fields.power->AddListener(this);
    for (auto* v : fields.values)
        v->AddListener(this);
    // Runs the derived handlers by hand so that the controls show the new record at once, the
    // switch first.
    OnChanged(*fields.power);
    for (auto* v : fields.values)
        OnChanged(*v);
    effectsBound(n);
}

void PadEffectEditor::OnChanged(SyncPropertyBase<MxSyncTypes::Pad::PadTypeIds>& property)
{
    // Any other type keeps what is bound, the old record included.
    if (pad != nullptr && &property == &pad->padType && pad->padType.Get() == MxSyncTypes::Pad::padTypeEffect)
        OnSelectedPadChanged(pad->padIdx.Get());
}

} // namespace voicefx
