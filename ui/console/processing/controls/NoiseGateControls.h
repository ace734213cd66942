// The noise gate's control set: six knobs on the current model's gate
// record (hold and release shown in ms, the range as a positive dB figure),
// faded while it is off. Message thread only.
#pragma once

#include "ui/console/processing/controls/ProcessorControlSet.h"

#include <vector>

class NoiseGateControlsBase : public ProcessorControlSet
{
public:
    ~NoiseGateControlsBase() override;

    void resized() override;
    void UpdateChains();
    void OnNoiseGateChanged(const NoiseGateParams& record);

    std::unique_ptr<ParameterRotary> threshold, attack, hold, release;
    std::unique_ptr<GateRangeRotary> range;
    std::unique_ptr<ParameterRotary> hysteresis;

protected:
    NoiseGateControlsBase(ProcessingProperties& channel, ProcessingProperties& hosted,
                          std::unique_ptr<BundleChoice> rule);

private:
    sigslot::scoped_connection recordLink;
    std::vector<sigslot::scoped_connection> knobLinks;
};

class NoiseGateControlsMx : public NoiseGateControlsBase
{
public:
    NoiseGateControlsMx(ProcessingProperties& channel, ProcessingProperties& hosted, Property_Base<bool>& usb2Selected,
                        Property_Base<bool>& hostedSupported);
};

class NoiseGateControlsTd : public NoiseGateControlsBase
{
public:
    NoiseGateControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel, ProcessingProperties& hosted);
};
