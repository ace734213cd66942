// The strip and column that follow a selected master processor: the black
// plate with its two arrows and the processor's name (ProcTypeSelector), and
// the power column with its symbol, push-button and lamp (MasterPower). Both
// handle exactly the Levelon (0) and the output delay (1). Message thread only.
#pragma once

#include "sync/records/MxSyncEffects.h"
#include "ui/processing/ProcessingTypes.h"

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ProcTypeSelector : public juce::Component
{
public:
    explicit ProcTypeSelector(Property_Base<MasterProcType>& selected);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void OnProcTypeChanged(MasterProcType t);

    class IncrementButton : public juce::Button
    {
    public:
        explicit IncrementButton(bool next);
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        const bool next;
        juce::Path arrow;
    };

    IncrementButton previous { false }, following { true };
    juce::Label caption;

private:
    Property_Base<MasterProcType>& selected;
    sigslot::scoped_connection selectionLink;
};

class MasterPower : public juce::Component, private SyncPropertyBase<bool>::Listener
{
public:
    MasterPower(Property_Base<MasterProcType>& selected, MxSyncTypes::MasterChannel<false>& master);
    ~MasterPower() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void OnProcTypeChanged(MasterProcType t);
    void UpdateState(bool on);

    class MasterPowerButton : public juce::Button
    {
    public:
        MasterPowerButton();
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Rectangle<float> ring, centre, glint;
    };

    MasterPowerButton button;
    juce::Rectangle<int> symbolArea, socketArea, lampArea;
    bool lampOn = false;

private:
    void OnChanged(SyncPropertyBase<bool>& property) override;
    // The on-flag of a processor; none for any other value.
    SyncProperty<bool>* FlagOf(MasterProcType t) const;

    Property_Base<MasterProcType>& selected;
    SyncProperty<bool>& levelonOn;
    SyncProperty<bool>& delayOn;
    std::unique_ptr<juce::Drawable> symbol, lamp;
    sigslot::scoped_connection selectionLink;
};
