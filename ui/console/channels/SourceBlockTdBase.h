// The streaming console's input tiles: a picture over the gain control of
// one processing model's property, and the switches of that input. The
// microphone, instrument and headset tiles share the selected source's
// model; the USB 2 tile edits the hosted device's. They follow no synced
// property themselves: the engine keeps the models equal to the console.
// Message thread.
#pragma once

#include "common/Property.h"
#include "ui/console/channels/SourceBlockBase.h"

#include <memory>
#include <vector>

struct ProcessingProperties;
class MicConfigToggle;
class InstToggle;

class SourceBlockTdBase : public SourceBlockBase
{
public:
    explicit SourceBlockTdBase(ProcessingProperties& model);
    ~SourceBlockTdBase() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void RefreshGain() override {}
    void ChangeGain(int) override {}

    ProcessingProperties& model;
    std::unique_ptr<juce::Drawable> picture;
    juce::Rectangle<int> pictureBox;
    juce::Rectangle<int> fullTopArea; // the top area before the picture box was cut from it

protected:
    // Shows `gain` and steps it within minimum..maximum on the gain buttons.
    void BindGain(Property_Base<int>& gain, int minimum, int maximum);
    void StepGain(int delta);

    std::vector<sigslot::scoped_connection> links;

private:
    Property_Base<int>* gainProperty = nullptr;
    int gainMinimum = 0, gainMaximum = 0;
};

class SourceBlockTdMic : public SourceBlockTdBase
{
public:
    SourceBlockTdMic(ProcessingProperties& model, sigslot::signal_st<juce::Colour>& colour);
    ~SourceBlockTdMic() override;
    void resized() override;
    void RefreshGain() override;
    void ChangeGain(int delta) override;

    std::unique_ptr<MicConfigToggle> phantomPower;
    std::unique_ptr<InstToggle> instrument;
};

class SourceBlockTdInst : public SourceBlockTdBase
{
public:
    explicit SourceBlockTdInst(ProcessingProperties& model);
    ~SourceBlockTdInst() override;
    void resized() override;
    void RefreshGain() override;
    void ChangeGain(int delta) override;

    std::unique_ptr<InstToggle> instrument;
};

class SourceBlockTdHeadset : public SourceBlockTdBase
{
public:
    explicit SourceBlockTdHeadset(ProcessingProperties& model);
    void resized() override;
    void RefreshGain() override;
    void ChangeGain(int delta) override;
};

// The device on the streaming console's second USB port: its picture and
// name, its gain (shown plus 22 with the hosted offset while the page's
// source selector is 6) and its "Pad" switch where it has one.
class SourceBlockTdUSB2 : public SourceBlockBase
{
public:
    SourceBlockTdUSB2(ProcessingProperties& hostedModel, sigslot::signal_st<juce::Colour>& colour,
                      Property_Base<bool>& padAvailable, Property_Base<bool>& hostedOffset,
                      Property_Base<int>& pageSource, Property_Base<int>& hostedProductId);
    ~SourceBlockTdUSB2() override;

    void UpdateControls();
    void OnHostedDeviceChanged(int productId);
    void paint(juce::Graphics& g) override;
    void resized() override;
    void RefreshGain() override;
    void ChangeGain(int delta) override;

    ProcessingProperties& hostedModel;
    Property_Base<bool>& padAvailable;
    Property_Base<bool>& hostedOffset;
    Property_Base<int>& pageSource;
    std::unique_ptr<juce::Drawable> picture;
    juce::Rectangle<int> pictureArea;
    std::unique_ptr<MicConfigToggle> padSwitch;
    juce::Label nameLabel;

private:
    std::vector<sigslot::scoped_connection> links;
};
