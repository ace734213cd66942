// The power column of a channel's processor page: symbol, push-button and
// lamp for the shown processor (every one but the equaliser). It reads and
// writes the hosted USB 2 device's model while the page edits it, the
// channel's otherwise; panning always the channel's. The lamp follows the
// model; a click only writes it. Message thread only; the models outlive it.
#pragma once

#include "session/OrvanePropertyEngine.h"
#include "ui/processing/ProcessingTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ZarnexProcessorPowerBase : public juce::Component
{
public:
    ~ZarnexProcessorPowerBase() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Whether the shown processor is on in the chosen model.
    bool StateOf(bool second) const;
    void RefreshIndicator(bool second);
    void TogglePower(bool second);

    class PowerButton : public juce::Button
    {
    public:
        PowerButton();
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Rectangle<int> ring, cap, highlight;
    };

    PowerButton powerButton;
    juce::Rectangle<int> symbolBounds, indicatorBounds, bezelBounds;
    bool lampOn = false;

protected:
    ZarnexProcessorPowerBase(Property_Base<ChannelProcessorType>& type, ProcessingProperties& first,
                             ProcessingProperties& second);
    // Refreshes from every processor state of both models and the type, and
    // wires the button; selection() picks the model at each use.
    void Wire(std::function<bool()> selection);

    std::vector<sigslot::scoped_connection> connections;
    Property_Base<ChannelProcessorType>& type;
    ProcessingProperties& first;
    ProcessingProperties& second;

private:
    ChannelProcessingProperties& Chosen(bool secondBundle) const;

    std::unique_ptr<juce::Drawable> symbol, indicator;
};

class ZarnexProcessorPowerMx : public ZarnexProcessorPowerBase
{
public:
    ZarnexProcessorPowerMx(Property_Base<ChannelProcessorType>& type, ProcessingProperties& first,
                           ProcessingProperties& second, Property_Base<bool>& hostedDevice,
                           Property_Base<bool>& usb2Source);
};

class ZarnexProcessorPowerTd : public ZarnexProcessorPowerBase
{
public:
    ZarnexProcessorPowerTd(Property_Base<ChannelProcessorType>& type, ProcessingProperties& first,
                           ProcessingProperties& second, Property_Base<int>& channel);
};
