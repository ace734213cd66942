// The equaliser's control set: per band a frequency knob and one place that
// the gain and the Q knob share, chosen by the band's display mode, which the
// console keeps too (GUI node). A double-click or a 1050 ms hold on the gain
// or Q knob switches it. The hold timer runs only while a press is held.
// Message thread only.
#pragma once

#include "common/Clock.h"
#include "ui/console/processing/controls/ProcessorControlSet.h"
#include "ui/processing/ParameterRotaryWithHold.h"

#include <functional>
#include <vector>

class EQControlsBase : public ProcessorControlSet
{
public:
    ~EQControlsBase() override;

    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    void UpdateChains();
    void DisconnectChains();
    void UpdateBandStates();
    void ResetMouseTimer();

    static constexpr int tickMs = 30;

    // Bands in the order low, mid, high.
    struct Band
    {
        std::unique_ptr<FrequencyRotary> frequency;
        std::unique_ptr<ParameterRotaryWithHold> gain, q;
    };
    std::array<Band, 3> bands;
    int holdTime = 0;

protected:
    EQControlsBase(GUIInfo& gui, ProcessingProperties& channel, ProcessingProperties& hosted,
                   std::unique_ptr<BundleChoice> rule, Clock& clock);

private:
    void timerCallback();
    void ShowMode(int band);
    Property_Base<MxSyncTypes::EqParam::EQParamMode>& ModeOf(int band);
    // The band and knob (0 gain, 1 Q) an event came from; band −1 for another component.
    std::pair<int, int> KnobOf(const juce::MouseEvent& e) const;

    GUIInfo& gui;
    std::function<void()> flipFunction;
    ClockTimer holdTimer;
    std::vector<sigslot::scoped_connection> links;
    std::array<sigslot::scoped_connection, 3> modeLinks;
    std::array<sigslot::scoped_connection, 4> onLinks;
};

class EQControlsMx : public EQControlsBase
{
public:
    EQControlsMx(GUIInfo& gui, ProcessingProperties& channel, ProcessingProperties& hosted,
                 Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedSupported, Clock& clock = systemClock());
};

class EQControlsTd : public EQControlsBase
{
public:
    EQControlsTd(GUIInfo& gui, Property_Base<int>& selectedInput, ProcessingProperties& channel,
                 ProcessingProperties& hosted, Clock& clock = systemClock());
};
