// The header strip of a channel's processor page: the shown processor's title
// between two arrows that step through the seven processors. The arrows hide
// while the page edits the hosted USB 2 device, whose processor the strip
// cannot change. Message thread only; the properties outlive the strip.
#pragma once

#include "sync/records/ChannelRecords.h"
#include "ui/processing/ProcessingTypes.h"

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZarnexProcessorSelectorBase : public juce::Component
{
public:
    explicit ZarnexProcessorSelectorBase(Property_Base<ChannelProcessorType>& type);
    ~ZarnexProcessorSelectorBase() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // A title for 0..6; any other value keeps the last one.
    void OnProcessorTypeChanged(ChannelProcessorType type);

    // The title of a processor, untranslated; empty outside 0..6.
    static juce::String TitleOf(ChannelProcessorType type);

    class IncrementButton : public juce::Button
    {
    public:
        explicit IncrementButton(bool isNext);
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        const bool isNext;
        juce::Path arrow;
    };

    IncrementButton previous { false }, next { true };
    juce::Label title;

protected:
    void ShowArrows(bool show);

    Property_Base<ChannelProcessorType>& type;

private:
    sigslot::scoped_connection typeConnection;
};

class ZarnexProcessorSelectorMx : public ZarnexProcessorSelectorBase, private SyncPropertyBase<int>::Listener
{
public:
    ZarnexProcessorSelectorMx(Property_Base<ChannelProcessorType>& type, SyncMultiClient& client,
                              Property_Base<bool>& hostedDevice, Property_Base<bool>& usb2Source);
    ~ZarnexProcessorSelectorMx() override;

private:
    // A channel selected on the console re-applies the rule; none (−1) leaves it.
    void OnChanged(SyncPropertyBase<int>& property) override;
    void ApplyRule();

    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    Property_Base<bool>& hostedDevice;
    Property_Base<bool>& usb2Source;
    sigslot::scoped_connection hostedLink, usb2Link;
};

class ZarnexProcessorSelectorTd : public ZarnexProcessorSelectorBase
{
public:
    ZarnexProcessorSelectorTd(Property_Base<ChannelProcessorType>& type, Property_Base<int>& channel);

private:
    sigslot::scoped_connection channelLink;
};
