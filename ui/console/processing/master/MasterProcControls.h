// The master processors' controls and displays, bound to the console's
// master record: the Levelon's four knobs and its transfer curve, the output
// delay's knob with its two 100 ms steps and its large readout. Stored values
// outside 0..1 or NaN are clamped before use. Message thread only.
#pragma once

#include "sync/records/MxSyncEffects.h"
#include "ui/console/kit/looks/MasterProcessorLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class LevelonControls : public juce::Component, private SyncPropertyBase<float>::Listener
{
public:
    explicit LevelonControls(MxSyncTypes::MasterChannel<false>& master);
    ~LevelonControls() override;

    void resized() override;
    void Update();

    // Threshold, attack, release, gain.
    std::array<juce::Slider, 4> knobs;
    std::array<juce::Label, 4> captions, values;

private:
    void OnChanged(SyncPropertyBase<float>&) override { Update(); }
    MxSyncEffects::ParameterProperty<SyncProperty<float>>& parameter(std::size_t i);

    MxSyncTypes::MasterChannel<false>& master;
    MasterProcessorLookAndFeel look;
};

class LevelonVisuals : public juce::Component, private SyncPropertyBase<float>::Listener
{
public:
    explicit LevelonVisuals(MxSyncTypes::MasterChannel<false>& master);
    ~LevelonVisuals() override;

    void paint(juce::Graphics& g) override;
    // Recomputes the curve for the new size too.
    void resized() override;
    void Update();

    juce::Path path;
    bool active = false;
    juce::Label deactivated { {}, "Deactivated" };

private:
    void OnChanged(SyncPropertyBase<float>&) override { Update(); }

    MxSyncTypes::MasterChannel<false>& master;
};

// The delay as shown: the number and its unit ("milliseconds" below 1 s).
std::pair<juce::String, juce::String> delayTexts(float stored);

class OutDelayControls : public juce::Component, private SyncPropertyBase<float>::Listener
{
public:
    explicit OutDelayControls(MxSyncTypes::MasterChannel<false>& master);
    ~OutDelayControls() override;

    void resized() override;
    void Update();

    class IncrementDelay : public juce::Button
    {
    public:
        explicit IncrementDelay(bool increase);
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label label;
    };

    juce::Slider knob;
    juce::Label caption { {}, "Delay" };
    IncrementDelay decrease { false }, increase { true };

private:
    void OnChanged(SyncPropertyBase<float>&) override { Update(); }
    void Step(double seconds);

    MxSyncTypes::MasterChannel<false>& master;
    MasterProcessorLookAndFeel look;
};

class OutDelayVisuals : public juce::Component, private SyncPropertyBase<float>::Listener
{
public:
    explicit OutDelayVisuals(MxSyncTypes::MasterChannel<false>& master);
    ~OutDelayVisuals() override;

    void resized() override;
    void Update();
    void UpdateDescription();

    juce::Label unit, value, off { {}, "OFF" };

private:
    void OnChanged(SyncPropertyBase<float>&) override { Update(); }

    MxSyncTypes::MasterChannel<false>& master;
};
