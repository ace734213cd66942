#include "ui/console/voicefx/ReverbInterface.h"

#include "ui/console/processing/effects/EffectPanelKit.h"

namespace {

// The record's fields in the panel's knob order.
std::vector<SyncPropertyBase<float>*> reverbKnobFields(voicefx::PadEffectsRecord& r)
{
    return { &r.reverb.reverbMix, &r.reverb.reverbLowCut, &r.reverb.reverbHighCut, &r.reverb.reverbModel };
}

} // namespace

ReverbInterface::ReverbInterface(SyncMultiClient& c, Property_Base<int>& selected, MxSyncTypes::SoundPads& p)
    : ChannelPanelEditor(c, selected, p,
                         [](voicefx::PadEffectsRecord& r) {
                             return Fields { &r.reverb.reverbOn, reverbKnobFields(r) };
                         })
{
    FollowSelection();
}

ReverbInterface::~ReverbInterface()
{
    UnbindEffects();
}

void ReverbInterface::buttonClicked(juce::Button* b)
{
    if (b == &view.powerSwitch && Effects() != nullptr)
        voicefx::togglePower(*Effects(), Effects()->reverb.reverbOn, false);
}

void ReverbInterface::sliderValueChanged(juce::Slider* s)
{
    if (Effects() == nullptr)
        return;
    const auto fields = reverbKnobFields(*Effects());
    for (size_t k = 0; k < fields.size(); ++k)
    {
        if (s != &view.knobs[k])
            continue;
        // Level and cuts write every time; the size writes its step only
        // when the record holds another, so a console step comes back as
        // nothing rather than as its nearest float.
        if (k == ChannelReverb::size)
            effect_panel::store(*fields[k], float(s->getValue() / 5.0));
        else
            fields[k]->Set(float(s->getValue()));
        return;
    }
}

void ReverbInterface::OnChanged(SyncPropertyBase<bool>& property)
{
    if (Effects() != nullptr && &property == &Effects()->reverb.reverbOn)
        view.powerSwitch.SetOn(property.Get());
}

void ReverbInterface::OnChanged(SyncPropertyBase<float>& property)
{
    if (Effects() == nullptr)
        return;
    const auto fields = reverbKnobFields(*Effects());
    for (size_t k = 0; k < fields.size(); ++k)
    {
        if (&property != fields[k])
            continue;
        auto& knob = view.knobs[k];
        const double unit = effect_panel::knobValue(property.Get(), property.getDefaultValue());
        const double v = k == ChannelReverb::size ? unit * 5.0 : unit;
        if (knob.getValue() != v)
            knob.setValue(v, juce::sendNotificationAsync);
        if (k == ChannelReverb::size)
        {
            // The name follows whole steps only; anything else keeps it.
            const float e = property.Get() * 5.0f;
            for (int m = 0; m < 5; ++m)
                if (e == float(m))
                    modelName().setText(ChannelReverb::RoomName(m), juce::dontSendNotification);
            modelName().repaint();
        }
        return;
    }
}
