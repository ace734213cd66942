// The advanced face of a channel's processing: up to nine round buttons,
// one per processor, showing whether it is on. A press opens that
// processor's page through the processor type or, for some devices hosted
// on the second USB port, switches it directly. Hovering a button shows its
// bubble and says its name; a 33 ms check, running only while a bubble
// shows, hides them once the program loses the foreground. Message thread.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/processing/tab/ProcessingTabs.h"
#include "ui/processing/ProcessingTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

struct ProcessingProperties;
namespace MxSyncTypes {
class CurrentChannel;
}

class ProcessingAdvancedControls : public juce::Component
{
public:
    enum Button
    {
        highPass,
        deEsser,
        noiseGate,
        compressor,
        equaliser,
        airglow,
        deepwell,
        panning,
        highBoost,
        buttonCount
    };

    // Whether the program is the foreground process; a seam for tests.
    using Foreground = std::function<bool()>;

    // All references must outlive the controls.
    ProcessingAdvancedControls(Property_Base<ChannelProcessorType>& processorType, ProcessingProperties& first,
                               ProcessingProperties& second, Property_Base<int>& deviceCode, Clock& clock,
                               Foreground foreground = {});
    ~ProcessingAdvancedControls() override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void resized() override;
    virtual void UpdateBundleChoice() = 0;
    void timerCallback();

    void UpdateChain();
    void UpdateButtonVisibility();
    void UpdateButtonLambdas();
    void SetDisabled(bool disabled);
    void OnProcessorTypeChanged(ChannelProcessorType type);

    // The cell each button sits in (for tests and bubbles); empty when hidden.
    std::array<juce::Rectangle<int>, buttonCount> cells;

    bool useSecondBundle = false;
    bool hidePanning = false;
    Property_Base<ChannelProcessorType>& processorType;
    ProcessingProperties& firstBundle;
    ProcessingProperties& secondBundle;
    Property_Base<int>& deviceCode;
    std::array<std::unique_ptr<DeviceConfigPropertyButton>, buttonCount> buttons;
    std::array<std::unique_ptr<BubbleTag>, buttonCount> bubbles;
    juce::String lastAnnouncement;
    ClockTimer hintTimer;

protected:
    ProcessingProperties& bundle() const { return useSecondBundle ? secondBundle : firstBundle; }
    int code() const;
    void Unchain();
    sigslot::scoped_connection processorTypeSlot;

private:
    void SetStates();
    void Hover(juce::Point<float> at);
    Foreground foreground;
    std::array<sigslot::scoped_connection, 4> bundleSlots;
};

class ProcessingAdvancedControlsMx : public ProcessingAdvancedControls, public SyncPropertyBase<int>::Listener
{
public:
    ProcessingAdvancedControlsMx(SyncMultiClient& client, Property_Base<ChannelProcessorType>& processorType,
                                 sigslot::signal_st<>& interaction, Property_Base<int>& deviceCode,
                                 Property_Base<bool>& hosted, ProcessingProperties& first, ProcessingProperties& second,
                                 Property_Base<bool>& usb2Source, Clock& clock, Foreground foreground = {});
    ~ProcessingAdvancedControlsMx() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateBundleChoice() override;
    void OnChanged(SyncPropertyBase<int>& property) override;

    sigslot::signal_st<>& interactionSignal;
    Property_Base<bool>& hostedDevice;
    Property_Base<bool>& usb2SourceFlag;
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;

private:
    sigslot::scoped_connection codeSlot, usb2Slot, hostedSlot;
};

// The streaming console's variant: the second bundle on channel 6, panning
// never alone. Visibility and press actions are set at construction too,
// so no button keeps its default action before the first channel change.
class ProcessingAdvancedControlsTd : public ProcessingAdvancedControls
{
public:
    ProcessingAdvancedControlsTd(Property_Base<int>& channel, Property_Base<ChannelProcessorType>& processorType,
                                 ProcessingProperties& first, ProcessingProperties& second,
                                 Property_Base<int>& deviceCode, Clock& clock, Foreground foreground = {});

    void UpdateBundleChoice() override;

    Property_Base<int>& channelNumber;

private:
    sigslot::scoped_connection channelSlot;
};
