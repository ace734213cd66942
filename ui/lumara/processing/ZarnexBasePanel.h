// The video console's processor panels: a black curve area with the
// processor's graph at the left and its rotaries at the right. Each panel
// owns its parameters as properties, so it draws before anything is bound;
// its owner chains them to a source and sets `connected` on the one panel on
// view, and its 33 ms tick calls StoreValues, which is how a turned knob
// reaches the record. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class ParameterRotary;
class AttackRotary;
class RatioRotary;
class FrequencyRotary;
class SlopeRotary;
class HysteresisRotary;
class GateRangeRotary;
class PanRotary;
class CompressorGraph;
class DeesserGraph;
class NoiseGateGraph;
class ZarnexExciterGraph;
class HighPassGraph;
class PanningGraph;

class ZarnexBasePanel : public juce::Component
{
public:
    ZarnexBasePanel(juce::Font font, Property_Base<bool>& power);
    ~ZarnexBasePanel() override;

    // Bound and shown; every change calls Connect with the new value.
    Property_Base<bool> connected { false };
    juce::Font font;
    Property_Base<bool>& power;
    juce::Rectangle<int> graphBounds;

    // Copies the rotaries into the bound properties; only changes notify.
    virtual void StoreValues() = 0;
    virtual void LayoutGraph(juce::Rectangle<int> area) = 0;
    virtual void LayoutControls(juce::Rectangle<int> area) = 0;
    // Follows `power` and shows the panel while on; derived panels bind
    // their rotaries after calling it.
    virtual void Connect(bool on);
    virtual void OnPowerChanged(bool on);

    // The panels' look of a rotary.
    void StyleControl(ParameterRotary& rotary);
    // The bold face of font at height; a typeface without one (the video
    // console's own) gives the program's bold face, not a stand-in JUCE picks.
    static juce::Font BoldOf(const juce::Font& font, float height);

    void paint(juce::Graphics& g) override;
    void resized() override;

    static constexpr juce::uint32 curveColour = 0xffbdff00;
    static constexpr juce::uint32 deactivatedColour = 0xff707070;
    static constexpr juce::uint32 valueTextColour = 0xff9e9e9e;

protected:
    // One row per rotary bound to a property: Connect follows the property
    // with the rotary (and `feed`, when given), pushes its value, and
    // StoreValues writes the rotary back when `stored`. One table drives all
    // three, in the record's order.
    struct Binding
    {
        Property_Base<float>* property;
        ParameterRotary* rotary;
        std::function<void(float)> feed;
        bool stored = true;
    };
    std::vector<Binding> bindings;

    // Unbinds every rotary; when on, follows the properties and pushes them.
    void ConnectBindings(bool on);
    void StoreBindings();
    // Enables every bound rotary by on.
    void EnableRotaries(bool on);

    // Rows of two columns (nullptr: an empty cell) from firstRowTop down.
    void LayoutGrid(juce::Rectangle<int> area, const std::vector<std::pair<juce::Component*, juce::Component*>>& rows,
                    int firstRowTop, int firstRowHeight = rowHeight);

    // A styled, visible rotary the panel owns.
    template <typename R>
    R& Add(std::unique_ptr<R>& slot, std::unique_ptr<R> made)
    {
        slot = std::move(made);
        StyleControl(*slot);
        addAndMakeVisible(*slot);
        return *slot;
    }

    // One-way link from a record property to a graph input, kept for life.
    template <typename P>
    void Feed(P& from, P& to)
    {
        to.set(from.get());
        graphLinks.emplace_back(from.changed.connect([&to](const typename P::value_type& v) { to.set(v); }));
    }

    std::vector<sigslot::scoped_connection> graphLinks;

    static constexpr int columnWidth = 163;
    static constexpr int columnGap = 47;
    static constexpr int rowHeight = 45;
    static constexpr int rowGap = 26;

private:
    std::vector<sigslot::scoped_connection> rotaryLinks;
    sigslot::scoped_connection powerConnection;
    sigslot::scoped_connection connectedLink;
};

// A panel whose one graph fills the curve area and whose rotaries are all
// in `bindings`: storing, binding and power follow that table, so a panel
// adds only its controls' layout and what its graph needs beyond it.
template <typename Graph>
class ZarnexGraphPanel : public ZarnexBasePanel
{
public:
    ~ZarnexGraphPanel() override;

    Property_Base<bool> power { false };
    std::unique_ptr<Graph> graph;

    void StoreValues() override;
    void LayoutGraph(juce::Rectangle<int> area) override;
    void Connect(bool on) override;
    // Enables the rotaries and shows the graph while on.
    void OnPowerChanged(bool on) override;

protected:
    explicit ZarnexGraphPanel(juce::Font font);
};

// The master levelling compressor; its graph always draws 3:1.
class ZarnexLevelonPanel : public ZarnexGraphPanel<CompressorGraph>
{
public:
    explicit ZarnexLevelonPanel(juce::Font font);
    ~ZarnexLevelonPanel() override;

    Property_Base<float> threshold { -20.0f }, ratio { 2.0f }, attack { 1.0f }, release { 20.0f }, gain { 2.0f },
        level { 0.0f };

    std::unique_ptr<ParameterRotary> thresholdRotary;
    std::unique_ptr<AttackRotary> attackRotary, releaseRotary;
    std::unique_ptr<ParameterRotary> gainRotary;

    void LayoutControls(juce::Rectangle<int> area) override;
};

class ZarnexCompressorPanel : public ZarnexGraphPanel<CompressorGraph>
{
public:
    explicit ZarnexCompressorPanel(juce::Font font);
    ~ZarnexCompressorPanel() override;

    Property_Base<float> threshold { -20.0f }, ratio { 2.0f }, attack { 1.0f }, release { 20.0f }, gain { 2.0f },
        level { 0.0f };

    std::unique_ptr<ParameterRotary> thresholdRotary;
    std::unique_ptr<RatioRotary> ratioRotary;
    std::unique_ptr<AttackRotary> attackRotary, releaseRotary;
    std::unique_ptr<ParameterRotary> gainRotary;

    void LayoutControls(juce::Rectangle<int> area) override;
};

class ZarnexDeesserPanel : public ZarnexGraphPanel<DeesserGraph>
{
public:
    explicit ZarnexDeesserPanel(juce::Font font);
    ~ZarnexDeesserPanel() override;

    Property_Base<float> threshold { -20.0f }, ratio { 3.0f }, attack { 0.7f }, release { 210.0f }, gain { 0.0f },
        frequency { 5000.0f };

    std::unique_ptr<ParameterRotary> thresholdRotary;
    std::unique_ptr<RatioRotary> ratioRotary;
    std::unique_ptr<AttackRotary> attackRotary, releaseRotary;
    std::unique_ptr<ParameterRotary> gainRotary;
    std::unique_ptr<AttackRotary> frequencyRotary;

    void LayoutControls(juce::Rectangle<int> area) override;
};

// Its graph's trace runs only while the panel is connected and on.
class ZarnexNoiseGatePanel : public ZarnexGraphPanel<NoiseGateGraph>
{
public:
    explicit ZarnexNoiseGatePanel(juce::Font font, Clock& clock = systemClock());
    ~ZarnexNoiseGatePanel() override;

    Property_Base<float> threshold { -45.0f }, attack { 30.0f }, hold { 50.0f }, release { 200.0f }, range { 9.0f },
        hysteresis { 0.2f }, level { 0.0f };

    std::unique_ptr<ParameterRotary> thresholdRotary;
    std::unique_ptr<AttackRotary> attackRotary, holdRotary, releaseRotary;
    std::unique_ptr<GateRangeRotary> rangeRotary;
    std::unique_ptr<HysteresisRotary> hysteresisRotary;

    void LayoutGraph(juce::Rectangle<int> area) override;
    void LayoutControls(juce::Rectangle<int> area) override;
    void Connect(bool on) override;
    void OnPowerChanged(bool on) override;
};

// Airglow and Deepwell under one power flag.
class ZarnexExciterPanel : public ZarnexGraphPanel<ZarnexExciterGraph>
{
public:
    explicit ZarnexExciterPanel(juce::Font font);
    ~ZarnexExciterPanel() override;

    Property_Base<float> airglowFrequency { 3500.0f }, harmonics { 55.0f }, drive { 55.0f },
        deepwellFrequency { 90.0f }, level { 0.0f };

    std::unique_ptr<FrequencyRotary> airglowTuneRotary;
    std::unique_ptr<ParameterRotary> harmonicsRotary, driveRotary;
    std::unique_ptr<FrequencyRotary> deepwellTuneRotary;
    juce::Label airglowLabel, deepwellLabel;

    void LayoutControls(juce::Rectangle<int> area) override;
    void OnPowerChanged(bool on) override;
};

class ZarnexHPFPanel : public ZarnexGraphPanel<HighPassGraph>
{
public:
    explicit ZarnexHPFPanel(juce::Font font);
    ~ZarnexHPFPanel() override;

    Property_Base<float> frequency { 70.0f }, slope { 12.0f };

    std::unique_ptr<FrequencyRotary> frequencyRotary;
    std::unique_ptr<SlopeRotary> slopeRotary;

    void LayoutControls(juce::Rectangle<int> area) override;
};

// PAN for a mono source, LEFT and RIGHT for a stereo one, by `stereo`
// whether connected or not.
class ZarnexPanningPanel : public ZarnexGraphPanel<PanningGraph>
{
public:
    explicit ZarnexPanningPanel(juce::Font font);
    ~ZarnexPanningPanel() override;

    Property_Base<bool> stereo { false };
    Property_Base<float> pan { 50.0f }, left { 0.0f }, right { 100.0f };

    std::unique_ptr<PanRotary> panRotary, leftRotary, rightRotary;

    void LayoutControls(juce::Rectangle<int> area) override;

private:
    void OnStereoChanged(bool isStereo);
    sigslot::scoped_connection stereoLink;
};
