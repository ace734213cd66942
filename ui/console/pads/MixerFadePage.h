// The settings of a mixer pad in fade mode: the fade-out and fade-in times
// (0 to 3 s) and whether the host is left out of the fade. The mixer pad
// page owns it and decides when it shows. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/records/PadRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DeviceConfigButton;
class DraggableValueLabel;

class MixerFadePage : public juce::Component,
                      public juce::Button::Listener,
                      public juce::Label::Listener,
                      public SyncPropertyBase<bool>::Listener,
                      public SyncPropertyBase<float>::Listener
{
public:
    MixerFadePage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex);
    ~MixerFadePage() override;

    // A negative index keeps the pad bound.
    void OnSelectedPadChanged(int index);
    // A field's value, written into the pad clamped to 0..3 when it differs.
    void OnFadeOutValueChanged(float x);
    void OnFadeInValueChanged(float x);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* b) override;
    void labelTextChanged(juce::Label* l) override;
    void OnChanged(SyncPropertyBase<bool>& p) override;
    void OnChanged(SyncPropertyBase<float>& p) override;

    static const char* const descriptionText;

    juce::Label switchCaption; // the model's text
    juce::Rectangle<int> descriptionArea;
    juce::Label fadeOutTitle, fadeInTitle, fadeOutUnit, fadeInUnit;
    std::unique_ptr<DraggableValueLabel> fadeOutField, fadeInField;
    juce::Path fadeOutOutline, fadeInOutline;
    std::unique_ptr<juce::Drawable> fadeOutIcon, fadeInIcon;
    juce::Rectangle<int> fadeOutIconArea, fadeInIconArea;
    std::unique_ptr<DeviceConfigButton> excludeSwitch;
    const float minimumSeconds = 0.0f, maximumSeconds = 3.0f;

protected:
    void SetupTextLabel(juce::Label& label, const juce::String& text, bool editable, float height);

private:
    void unbind();
    void onFieldValue(DraggableValueLabel& field, SyncProperty<float> MxSyncTypes::Pad::*seconds, float x);
    float clampSeconds(float x) const;

    std::shared_ptr<MxSyncTypes::Pad> pad;
    MxSyncTypes::SoundPads& pads;
    Property_Base<int>& selectedPadIndex;
    sigslot::scoped_connection fadeOutLink, fadeInLink, selectionLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerFadePage)
};

// The two consoles: "Exclude Host".
struct MixerFadePageMXSCompact final : MixerFadePage
{
    MixerFadePageMXSCompact(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex);
};

// The streaming console: "Exclude Microphone".
struct MixerFadePageTidel final : MixerFadePage
{
    MixerFadePageTidel(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex);
};
