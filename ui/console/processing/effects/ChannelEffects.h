// The effects page of a channel's configuration: the echo or the reverb
// panel of the channel selected on the console, chosen by the page's effect
// type (a ChannelFXTypes value as int), with "Done" under it. Message thread.
#pragma once

#include "common/Property.h"
#include "ui/console/processing/effects/ChannelEcho.h"
#include "ui/console/processing/effects/ChannelReverb.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ChannelEffects : public juce::Component
{
public:
    class DoneButton : public juce::Button
    {
    public:
        DoneButton();
        void resized() override;
        void paintButton(juce::Graphics& g, bool over, bool down) override;

        juce::Label label;
    };

    // Both must outlive the page. Nothing is shown for the type's present
    // value until it next changes.
    ChannelEffects(SyncMultiClient& client, Property_Base<int>& fxType);
    ~ChannelEffects() override;

    // Shows the panel of type (0 echo, 1 reverb, 2 none) while a channel is
    // selected; without one the panels stay as they are.
    void OnFXTypeChanged(int type);

    void resized() override;

    // Declared in the order they must be built and go.
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    std::unique_ptr<ChannelEcho> echo;
    std::unique_ptr<ChannelReverb> reverb;
    DoneButton done;

private:
    Property_Base<int>& fxType;
    sigslot::scoped_connection typeSlot;
};
