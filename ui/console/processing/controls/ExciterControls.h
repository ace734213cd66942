// The exciter's control set (Deepwell's and Airglow's two knobs each, on the
// current model's records) and its curve, drawn from the parameters, or
// "Deactivated" while the exciter is off. Message thread only.
#pragma once

#include "ui/console/processing/controls/ProcessorControlSet.h"

#include <vector>

// Owns the knobs and titles and keeps links in both directions between knobs and records. The
// constructor is protected, so it is used through the two derived classes, which choose the
// BundleChoice.
class ExciterControlsBase : public ProcessorControlSet
{
public:
    ~ExciterControlsBase() override;

    void resized() override;
    // Rebinds to current() and reloads all four knobs; calling it again is harmless because it
    // disconnects first.
    void UpdateChains();
    void DisconnectChains();
    // Copies a record to its knobs, both the enabled state and the values; the matching Deepwell
    // method does the same for its pair.
    void OnAirglowChanged(const AirglowParams& record);
    void OnDeepwellChanged(const DeepwellParams& record);

    juce::Label deepwellTitle { {}, "DEEPWELL" };
    juce::Label airglowTitle { {}, "AIRGLOW" };
    std::unique_ptr<ParameterRotary> airglowTune, harmonics, drive, deepwellTune;

protected:
    ExciterControlsBase(ProcessingProperties& channel, ProcessingProperties& hosted,
                        std::unique_ptr<BundleChoice> rule);

private:
    // From record to knob, replaced on every change of model.
    sigslot::scoped_connection airglowLink, deepwellLink;
    // From knob to record, made once in the constructor and kept until destruction.
    std::vector<sigslot::scoped_connection> knobLinks;
};

// Chooses the model from two flags, hosted support and USB 2 selection.
class ExciterControlsMx : public ExciterControlsBase
{
public:
    ExciterControlsMx(ProcessingProperties& channel, ProcessingProperties& hosted, Property_Base<bool>& usb2Selected,
                      Property_Base<bool>& hostedSupported);
};

// Chooses the model from the selected input's number instead.
class ExciterControlsTd : public ExciterControlsBase
{
public:
    ExciterControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel, ProcessingProperties& hosted);
};

// A display with no knobs: it reads the records and never writes them.
class ExciterGraphNonAudioBase : public ProcessorControlSet
{
public:
    ~ExciterGraphNonAudioBase() override;

    void paint(juce::Graphics& g) override;
    // Recomputed for the new size too, so the first layout draws a curve.
    void resized() override;
    void UpdateChains();
    void DisconnectChains();
    void UpdatePath();

    // False until the first UpdateChains reads the model, so paint draws nothing before then.
    bool active = false;
    // Cached between paints; UpdatePath is the one place that rebuilds it.
    juce::Path path;
    juce::Label stateLabel { {}, "Deactivated" };

protected:
    ExciterGraphNonAudioBase(ProcessingProperties& channel, ProcessingProperties& hosted,
                             std::unique_ptr<BundleChoice> rule);

private:
    void ShowActive(bool on);

    sigslot::scoped_connection airglowLink, deepwellLink;
};

class ExciterGraphNonAudioMx : public ExciterGraphNonAudioBase
{
public:
    ExciterGraphNonAudioMx(ProcessingProperties& channel, ProcessingProperties& hosted,
                           Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedSupported);
};

class ExciterGraphNonAudioTd : public ExciterGraphNonAudioBase
{
public:
    ExciterGraphNonAudioTd(Property_Base<int>& selectedInput, ProcessingProperties& channel,
                           ProcessingProperties& hosted);
};
