// The voice-effects panel of an effect pad: six round tabs, one an effect,
// lit while the pad has that effect on; the editor of the chosen effect
// below them; "Done" below it, which ends the editing. A tab click chooses
// its effect, or switches the shown one on or off. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "ui/console/voicefx/PadEffectEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class DeviceConfigButton;

class EffectsComponent final : public juce::Component,
                               public juce::Button::Listener,
                               public SyncPropertyBase<bool>::Listener
{
public:
    static constexpr int effectCount = 6;

    class DoneButton final : public juce::Button
    {
    public:
        DoneButton();
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    // All four must outlive the panel; it binds to the pad at once.
    EffectsComponent(Property_Base<int>& pad, Property_Base<EffectType>& effect, SyncMultiClient& client,
                     MxSyncTypes::SoundPads& pads);
    ~EffectsComponent() override;

    // Binds the tabs to pad n's record: none for a pad that is no effect
    // pad; an effect pad without one gets it made. A negative n keeps the
    // binding.
    void SetPad(int pad);
    // Shows the editor of type alone; none for any other value.
    void OnEffectTypeChanged(EffectType type);
    void Unbind();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;

    const std::shared_ptr<voicefx::PadEffectsRecord>& Effects() const { return effects; }

    std::array<std::unique_ptr<DeviceConfigButton>, effectCount> tabs;
    juce::Rectangle<int> plate;
    // Reverb, echo, megaphone, robot, voice disguise, pitch shift.
    std::array<std::unique_ptr<voicefx::PadEffectEditor>, effectCount> editors;
    std::unique_ptr<DoneButton> done;

private:
    SyncMultiClient& client;
    MxSyncTypes::SoundPads& pads;
    Property_Base<EffectType>& effect;
    std::shared_ptr<voicefx::PadEffectsRecord> effects;
    sigslot::scoped_connection effectLink, padLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectsComponent)
};
