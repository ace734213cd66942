// A console channel's processor page: one processor at a time, chosen by the
// owner's processor-type property, with the selector strip, a power column,
// the processor's control set and its curve (or "Deactivated" while the
// processor is off). ZarnexProcessingUI lays out, paints, binds the curves and
// decides what shows; ZarnexProcessingMx (the Mixara consoles) and
// ZarnexProcessingTd (the streaming console) fill it with their family's
// children and pick the edited model: the hosted USB 2 device's while the
// console says so, the channel's otherwise, panning always the channel's.
// Nothing is bound until the type or a selection input first changes.
// Message thread only; the models, flags and properties outlive the page.
#pragma once

#include "session/OrvanePropertyEngine.h"
#include "ui/processing/CurveGraphs.h"
#include "ui/processing/ProcessingTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

class SyncMultiClient;

class ZarnexProcessingUI : public juce::Component
{
public:
    ~ZarnexProcessingUI() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The size the page is drawn for: its grooves lie at fixed places, so a
    // host gives it this size, its foot on the host's own (a lower page runs
    // them into its bottom band), centred across the host's width.
    static constexpr int designedWidth = 735, designedHeight = 346;
    static juce::Rectangle<int> placedIn(juce::Rectangle<int> host)
    {
        const int w = std::min(host.getWidth(), designedWidth), h = std::min(host.getHeight(), designedHeight);
        return { host.getX() + (host.getWidth() - w) / 2, host.getBottom() - h, w, h };
    }

    // Rebinds the curves to the hosted model (second) or the channel's, then
    // refreshes what shows.
    void Update(bool second);
    // The variant's rebind: to whichever model is in use now.
    virtual void Update() = 0;
    // Shows the children of the shown processor, states from model 1 or 0.
    void UpdateVisibility(int bundleIndex);
    // Ends every binding Update made.
    void Disconnect();

    void OnHighPassFrequencyChanged(float f);
    void OnHighPassSlopeChanged(float s);
    void OnNoiseGateChanged(const NoiseGateParams& record);
    void OnCompressorChanged(const CompressorParams& record);
    // Copies the channel's pan values into the pan curve; above 1 or NaN never.
    void RefreshPanningGraph();
    void OnHighPassSwitchChanged(bool);

    // What the noise-gate and compressor curves draw, from the edited records.
    Property_Base<float> gateThreshold { -45.0f }, gateHysteresis { 0.2f };
    Property_Base<float> compressorThreshold { -20.0f }, compressorRatio { 2.0f }, compressorGain { 2.0f };

    // The places the variants fill: selector, power columns, the seven control
    // sets (high-pass, de-esser, noise gate, compressor, equaliser, exciter,
    // panning) and the exciter curve.
    std::unique_ptr<juce::Component> selector, processorPower, eqPower;
    std::array<std::unique_ptr<juce::Component>, 7> controls;
    std::unique_ptr<juce::Component> exciterGraph;

    HighPassGraph highPassGraph;
    DeesserGraph deesserGraph;
    NoiseGateGraph noiseGateGraph;
    CompressorGraph compressorGraph;
    EqGraph eqGraph;
    PanningGraph panGraph;
    juce::Label deactivated;

    juce::Rectangle<int> displayArea, topStrip, logoPlate, graphArea;
    std::array<juce::Path, 6> grooves;

protected:
    ZarnexProcessingUI(Property_Base<ChannelProcessorType>& type, ProcessingProperties& first,
                       ProcessingProperties& second, Property_Base<bool>& sixtyHz, Clock& clock);

    // Follows the listed processor states of a model into UpdateVisibility;
    // which model is read is asked of secondInUse at each change.
    void FollowStates(ChannelProcessingProperties& model, bool withEqualiserAndPanning, bool onlyHighPass);
    virtual bool SecondInUse() const = 0;
    // Applies the hosted device's lower or higher high-pass choice (75, 150 Hz).
    void ApplyHighPassChoice();
    // Applies the choice now and again whenever either switch changes.
    void FollowHighPassChoice();
    // Adds the variant's parts as children and rebinds on each processor change.
    void AddParts();

    Property_Base<ChannelProcessorType>& type;
    ProcessingProperties& first;
    ProcessingProperties& second;
    Property_Base<bool>& sixtyHz;

    sigslot::scoped_connection panPlace, hpfFrequencyPlace, hpfSlopePlace, lowerChoicePlace, higherChoicePlace,
        noiseGatePlace, compressorPlace, typePlace;
    std::array<sigslot::scoped_connection, 8> statePlaces;
    // Counts rebinds, so one begun again from inside its own writes stops.
    unsigned rebinds = 0;

private:
    std::unique_ptr<juce::Drawable> logo;
    std::vector<sigslot::scoped_connection> graphLinks; // model to de-esser and equaliser curves
    std::vector<sigslot::scoped_connection> ownLinks;   // the page's five values to their curves
};

class ZarnexProcessingMx : public ZarnexProcessingUI
{
public:
    ZarnexProcessingMx(Property_Base<ChannelProcessorType>& type, SyncMultiClient& client,
                       sigslot::signal_base<sigslot::detail::null_mutex>& clicked, Property_Base<bool>& stereoSource,
                       GUIInfo& gui, Property_Base<bool>& usb2Source, ProcessingProperties& first,
                       ProcessingProperties& second, Property_Base<bool>& hostedDevice, Property_Base<bool>& sixtyHz,
                       Clock& clock = systemClock());
    ~ZarnexProcessingMx() override;

    void Update() override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    bool SecondInUse() const override { return usb2Source.get() && hostedDevice.get(); }

    sigslot::signal_base<sigslot::detail::null_mutex>& clicked;
    Property_Base<bool>& usb2Source;
    Property_Base<bool>& hostedDevice;
    sigslot::scoped_connection usb2Place, panLeftPlace, panRightPlace, hostedPlace, stereoPlace;
};

class ZarnexProcessingTd : public ZarnexProcessingUI
{
public:
    ZarnexProcessingTd(SyncMultiClient& client, Property_Base<int>& channel, Property_Base<ChannelProcessorType>& type,
                       ProcessingProperties& first, ProcessingProperties& second, Property_Base<bool>& sixtyHz,
                       GUIInfo& gui, Clock& clock = systemClock());
    ~ZarnexProcessingTd() override;

    void Update() override;

private:
    bool SecondInUse() const override { return channel.get() == 6; }

    Property_Base<int>& channel;
    sigslot::scoped_connection channelPlace;
};
