// The basic face of a channel's processing: the Depth, Sparkle and Punch
// knobs on one of two processing bundles (the selected channel's or the
// block the console keeps for the device on its second USB port), or on
// none. The variants choose the bundle. Message thread.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ASLookAndFeel;
class ConfigRotarySlider;
struct ProcessingProperties;

class ProcessingBasicControls : public juce::Component
{
public:
    // Both bundles must outlive the controls. Binds nothing.
    ProcessingBasicControls(ProcessingProperties& first, ProcessingProperties& second);
    ~ProcessingBasicControls() override;

    void resized() override;
    // Chooses the bundle and links the knobs to it.
    virtual void RebindRotaries() = 0;

    ProcessingProperties& firstBundle;
    ProcessingProperties& secondBundle;
    // Declared so that the knobs go first, then the labels, then the look.
    std::unique_ptr<ASLookAndFeel> lookAndFeel;
    std::array<juce::Label, 3> labels;
    std::array<std::unique_ptr<ConfigRotarySlider>, 3> knobs;

protected:
    // Removes every link between the knobs and either bundle.
    void Unlink();
    void Link(ProcessingProperties& bundle);
};

// The audio consoles' variant: the second bundle while a hosted device is on
// the second USB port and it is the channel's source; a press reports to
// the owner.
class ProcessingBasicControlsMx : public ProcessingBasicControls
{
public:
    ProcessingBasicControlsMx(sigslot::signal_st<>& interaction, ProcessingProperties& first,
                              ProcessingProperties& second, Property_Base<bool>& hosted,
                              Property_Base<bool>& usb2Source);
    ~ProcessingBasicControlsMx() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void RebindRotaries() override;

    sigslot::signal_st<>& interactionSignal;
    Property_Base<bool>& hostedDevice;
    Property_Base<bool>& usb2SourceFlag;

private:
    sigslot::scoped_connection hostedSlot, usb2Slot;
};

// The streaming console's variant, by its open channel: 0 to 3 the first
// bundle, 6 (the second USB input) the second, any other none.
class ProcessingBasicControlsTd : public ProcessingBasicControls
{
public:
    ProcessingBasicControlsTd(Property_Base<int>& channel, ProcessingProperties& first, ProcessingProperties& second);
    ~ProcessingBasicControlsTd() override;

    void RebindRotaries() override;

    Property_Base<int>& channelNumber;

private:
    sigslot::scoped_connection channelSlot;
};
