// The streaming console's quick setup on its home page: the four built-in
// mix presets and "Custom", a description of the active one, and for the
// Presentation preset the presentation mode switch. What shows follows
// AUDIO "activeTidelMixPreset" and SYSTEM "presenterMode" alone; clicks only
// write them (and Custom opens the audio setup). Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/tidel/PresentationControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class MixProfileButton;
class MixProfileTable;
class SyncMultiClient;
enum class MXSUIMode : int;

class TidelQuickSetup final : public juce::Component,
                              private SyncPropertyBase<int>::Listener,
                              private SyncPropertyBase<bool>::Listener
{
public:
    class CustomButton final : public juce::Button
    {
    public:
        CustomButton();
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label label;
    };

    // The description of one preset (-1 the custom mix); empty for others.
    class ModeDescriptor final : public juce::Component
    {
    public:
        explicit ModeDescriptor(int preset);
        void paint(juce::Graphics& g) override;

        juce::AttributedString text;
    };

    // Presets 0..3 in button order; the descriptors add -1 last.
    static constexpr int presetCount = 4;

    TidelQuickSetup(SyncMultiClient& client, Property_Base<MXSUIMode>& uiMode,
                    sigslot::signal<bool>& presentationInfoRequest, MxSyncTypes::MiscSystem& miscSystem);
    ~TidelQuickSetup() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    SyncProperty<int> activePreset;
    std::array<std::unique_ptr<MixProfileButton>, presetCount> presetButtons;
    std::unique_ptr<MixProfileTable> presetTable;
    CustomButton customButton;
    std::array<std::unique_ptr<ModeDescriptor>, presetCount + 1> descriptors;
    juce::Label title, presentationLabel;
    TidelInfoButton presentationInfoButton;
    PresentationOnOffButton presentationOnButton { true }, presentationOffButton { false };
    juce::Rectangle<int> panelArea;

private:
    void OnChanged(SyncPropertyBase<int>& p) override;
    void OnChanged(SyncPropertyBase<bool>& p) override;

    Property_Base<MXSUIMode>& uiMode;
    MxSyncTypes::MiscSystem& system;
    sigslot::signal<bool>& infoRequest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TidelQuickSetup)
};
