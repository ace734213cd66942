// What every voice-effect editor of an effect pad shares: it follows the
// selected pad, binds to that pad's effect record only while the pad is an
// effect pad, writes the record from its controls and shows what the tree
// holds. Also the power switches' common state and announcement, and the
// rule that pitch shift, robot and voice disguise exclude each other.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/records/PadRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace MxSyncEffects {
template <bool Shared>
struct EffectsParameters;
}

namespace voicefx {

using PadEffectsRecord = MxSyncEffects::EffectsParameters<false>;

// A pad's effect record, built alone, or none when the console's tree has
// no EFFECTS_PARAMETERS node for the pad; never adds a node.
std::shared_ptr<PadEffectsRecord> lookUpEffects(SyncMultiClient& client, int pad);

// The value a knob of min..max shows for a stored value: clamped to the
// range, a NaN as fallback (a NaN never reaches a slider).
double clampedKnobValue(float stored, float fallback, double min, double max);

// The switches of the effects that exclude each other, in the order the
// others are switched off: robot, voice disguise, pitch shift.
std::vector<SyncPropertyBase<bool>*> exclusiveSwitches(PadEffectsRecord& record);

// Toggles own; when it was off and exclusive, first writes every other
// exclusive switch that is on to false at once (SetNow), so the console
// never holds two of them on.
void togglePower(PadEffectsRecord& record, SyncPropertyBase<bool>& own, bool exclusive);

// A power switch: shows only what SetPowerState last set (a click reaches
// the editor, never the state), with the description and its announcement.
class PowerSwitchBase : public juce::Button
{
public:
    PowerSwitchBase();

    // Stores the state, lets the switch re-lay out, repaints, describes the
    // new state and, while showing, announces it.
    void SetPowerState(bool on);
    bool isOn() const { return on; }

protected:
    // The state changed: move what depends on it.
    virtual void powerStateChanged() {}

private:
    bool on = false;
};

class PadEffectEditor : public juce::Component,
                        public juce::Button::Listener,
                        public juce::Slider::Listener,
                        public SyncPropertyBase<bool>::Listener,
                        public SyncPropertyBase<float>::Listener,
                        public SyncPropertyBase<MxSyncTypes::Pad::PadTypeIds>::Listener
{
public:
    ~PadEffectEditor() override;

    // Rebinds to pad n: unbound for a negative n or an unknown pad, bound
    // to the pad's type only unless it is an effect pad, else also to the
    // pad's effect record, whose values the controls then show.
    virtual void OnSelectedPadChanged(int padIndex);

    // The pad is followed, and when it turns into an effect pad, bound.
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::PadTypeIds>& property) override;
    using SyncPropertyBase<bool>::Listener::OnChanged;
    using SyncPropertyBase<float>::Listener::OnChanged;

    const std::shared_ptr<MxSyncTypes::Pad>& Pad() const { return pad; }
    const std::shared_ptr<PadEffectsRecord>& Effects() const { return effects; }

protected:
    // The record's fields an editor listens to: its switch and its values,
    // in the order they are shown after a bind.
    struct Fields
    {
        SyncPropertyBase<bool>* power = nullptr;
        std::vector<SyncPropertyBase<float>*> values;
    };
    using FieldsOf = Fields (*)(PadEffectsRecord&);

    // All three references must outlive the editor.
    PadEffectEditor(SyncMultiClient& client, Property_Base<int>& selectedPad, MxSyncTypes::SoundPads& pads,
                    FieldsOf fieldsOf);
    // Last in the derived constructor: follows the selected pad and binds
    // to its current value, which calls the derived editor's handlers.
    void FollowSelection();
    // Stops listening to the record and drops it.
    void UnbindEffects();
    // Called after a record was bound and shown; the robot binds its type
    // buttons here.
    virtual void effectsBound(int) {}

    SyncMultiClient& client;

private:
    Property_Base<int>& selectedPad;
    MxSyncTypes::SoundPads& pads;
    const FieldsOf fieldsOf;
    std::shared_ptr<MxSyncTypes::Pad> pad;
    std::shared_ptr<PadEffectsRecord> effects;
    Fields fields;
    sigslot::scoped_connection selectionLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadEffectEditor)
};

} // namespace voicefx
