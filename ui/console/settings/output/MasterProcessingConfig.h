// The Processing page of the console settings: two large buttons, "Master
// Levelon" and "Output Delay", each asking the settings panel to open its
// master-processor dialog on that processor. Reads and writes no console
// property. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/processing/ProcessingTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MasterProcessingConfig final : public juce::Component
{
public:
    class ProcButton final : public juce::Button
    {
    public:
        explicit ProcButton(int type);

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label label;
    };

    MasterProcessingConfig(sigslot::signal_st<MasterProcType>& openProcessor, Property_Base<bool>& controlsAccessible);
    ~MasterProcessingConfig() override;

    void resized() override;
    void OnAccessibleChanged(bool accessible);

    std::unique_ptr<ProcButton> levelonButton, outputDelayButton;

private:
    sigslot::scoped_connection accessibleLink;
};
