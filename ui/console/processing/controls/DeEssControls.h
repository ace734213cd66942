// The de-esser's control set: six knobs chained to the current model's
// de-esser values; the whole set fades while it is off. Message thread only.
#pragma once

#include "ui/console/processing/controls/ProcessorControlSet.h"

#include <vector>

class DeEssControlsBase : public ProcessorControlSet
{
public:
    ~DeEssControlsBase() override;

    void resized() override;
    void UpdateChains();
    void DisconnectChains();
    void OnDeesserOnChanged(bool on);

    std::unique_ptr<ParameterRotary> threshold, ratio, attack, release, gain, frequency;

protected:
    DeEssControlsBase(ProcessingProperties& channel, ProcessingProperties& hosted, std::unique_ptr<BundleChoice> rule);

private:
    std::vector<sigslot::scoped_connection> links;
    sigslot::scoped_connection onLink;
};

class DeEssControlsMx : public DeEssControlsBase
{
public:
    DeEssControlsMx(ProcessingProperties& channel, ProcessingProperties& hosted, Property_Base<bool>& usb2Selected,
                    Property_Base<bool>& hostedSupported);
};

class DeEssControlsTd : public DeEssControlsBase
{
public:
    DeEssControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel, ProcessingProperties& hosted);
};
