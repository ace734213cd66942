// The video console's three-band equaliser panel: a bell filter a band,
// each with its switch, frequency, gain and Q, over the response curve. A
// band's gain and Q share one place; holding either shows the other.
// Message thread only.
#pragma once

#include "ui/lumara/processing/ZarnexBasePanel.h"

class EqGraph;
class FrequencyRotary;
class ParameterRotaryWithHold;
class ToggleWithHold;

class ZarnexEQPanel : public ZarnexGraphPanel<EqGraph>
{
public:
    explicit ZarnexEQPanel(juce::Font font, Clock& clock = systemClock());
    ~ZarnexEQPanel() override;

    // The holder of the band labels and switches, drawn as a framed box.
    class BandTogglesContainer : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override;
        static constexpr juce::uint32 fillColour = 0xff141414;
        static constexpr juce::uint32 outlineColour = 0xff6c6c6c;
    };

    Property_Base<bool> lowOn { false };
    Property_Base<float> lowFrequency { 100.0f }, lowGain { 0.0f }, lowQ { 0.3f };
    Property_Base<bool> midOn { false };
    Property_Base<float> midFrequency { 400.0f }, midGain { 0.0f }, midQ { 0.5f };
    Property_Base<bool> highOn { false };
    Property_Base<float> highFrequency { 10000.0f }, highGain { 0.0f }, highQ { 0.3f };

    std::unique_ptr<ToggleWithHold> lowToggle;
    juce::Label lowLabel;
    std::unique_ptr<FrequencyRotary> lowFrequencyRotary;
    std::unique_ptr<ParameterRotaryWithHold> lowGainRotary, lowQRotary;
    std::unique_ptr<ToggleWithHold> midToggle;
    juce::Label midLabel;
    std::unique_ptr<FrequencyRotary> midFrequencyRotary;
    std::unique_ptr<ParameterRotaryWithHold> midGainRotary, midQRotary;
    std::unique_ptr<ToggleWithHold> highToggle;
    juce::Label highLabel;
    std::unique_ptr<FrequencyRotary> highFrequencyRotary;
    std::unique_ptr<ParameterRotaryWithHold> highGainRotary, highQRotary;
    std::unique_ptr<BandTogglesContainer> bandToggles;

    void LayoutGraph(juce::Rectangle<int> area) override;
    void LayoutControls(juce::Rectangle<int> area) override;
    void Connect(bool on) override;
    void OnPowerChanged(bool on) override;

    // Dims the switches while off; a band's rotaries take edits only while
    // the equaliser and the band are on.
    void UpdateEnables();
    // Holding first puts second in its place.
    void LinkHoldRotaries(ParameterRotaryWithHold& first, ParameterRotaryWithHold& second);

private:
    // One row per band, high first as the controls stand: drives linking,
    // layout, enabling and the switches.
    struct Band
    {
        Property_Base<bool>* on;
        ToggleWithHold* toggle;
        juce::Label* label;
        ParameterRotary* frequency;
        ParameterRotaryWithHold* gain;
        ParameterRotaryWithHold* q;
    };
    std::vector<Band> bands;
    std::vector<sigslot::scoped_connection> bandLinks, holdLinks;
};
