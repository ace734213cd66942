// The equaliser's power column on a channel's processor page: four round
// switches, the equaliser's own and its high, mid and low bands, each showing
// and negating one on flag of the edited model. The bands act whatever the
// equaliser's own switch says. Refreshes and clicks act only while the
// equaliser is shown. Message thread only; the models outlive it.
#pragma once

#include "session/OrvanePropertyEngine.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/processing/ProcessingTypes.h"

#include <functional>
#include <vector>

class ZarnexEQPowerBase : public juce::Component, private juce::Button::Listener
{
public:
    ~ZarnexEQPowerBase() override;

    void resized() override;
    void RefreshSwitches(bool second);

    DeviceConfigButton power, high, mid, low;

protected:
    ZarnexEQPowerBase(Property_Base<ChannelProcessorType>& type, ProcessingProperties& first,
                      ProcessingProperties& second);
    // Follows both models' four flags and the type; selection() picks the model.
    void Wire(std::function<bool()> selection);

    std::vector<sigslot::scoped_connection> connections;

private:
    void buttonClicked(juce::Button* b) override;
    EQInfo& Chosen(bool second) const;

    Property_Base<ChannelProcessorType>& type;
    ProcessingProperties& first;
    ProcessingProperties& second;
    std::function<bool()> selection;
};

class ZarnexEQPowerMx : public ZarnexEQPowerBase
{
public:
    ZarnexEQPowerMx(Property_Base<ChannelProcessorType>& type, ProcessingProperties& first,
                    ProcessingProperties& second, Property_Base<bool>& hostedDevice, Property_Base<bool>& usb2Source);
};

class ZarnexEQPowerTd : public ZarnexEQPowerBase
{
public:
    ZarnexEQPowerTd(Property_Base<ChannelProcessorType>& type, ProcessingProperties& first,
                    ProcessingProperties& second, Property_Base<int>& channel);
};
