// The mixer panel's top-row controls: the mix selector with its menu of the
// console model's mixes, the output-mix selector (live mix, custom, mix
// minus) and the round press-and-hold button. They hold no model state; the
// panel writes what they choose. Message thread only.
#pragma once

#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraTypes.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/processing/ToggleWithHold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class LumaraLookAndFeel;

// The mixes in menu order (HDMI A and B right after MONITOR), built once.
const std::vector<LumaraEnums::MixType>& MixMenuOrder();
// The caption of a mix as stored ("LIVE MIX" ...); empty outside 0 to 13.
juce::String mixText(LumaraEnums::MixType mix);
// A new drawable of the mix's icon, white; none outside 0 to 13.
std::unique_ptr<juce::Drawable> CreateMixIcon(LumaraEnums::MixType mix);
// The mixes the menu offers on a console model, in menu order.
std::vector<LumaraEnums::MixType> mixMenuFor(LumaraBoardConfig::Model model);
// A mix whose output can carry a mix minus: 5 to 8.
bool mixMinusAvailableFor(LumaraEnums::MixType mix);

class MixerPanel::MixSelector final : public juce::Button
{
public:
    explicit MixSelector(Property_Base<LumaraEnums::MixType>& mix);
    // An open menu closes and its result reaches nothing.
    ~MixSelector() override;

    Property_Base<bool> open { false };
    Property_Base<LumaraBoardConfig::Model> model { LumaraBoardConfig::Model(0) };

    void OnMixChanged(LumaraEnums::MixType mix);
    const juce::String& getCaption() const { return caption; }
    bool hasIcon() const { return icon != nullptr; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent&) override {}
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    Property_Base<LumaraEnums::MixType>& mix;
    juce::String caption;
    std::unique_ptr<juce::Drawable> icon;
    std::unique_ptr<juce::Drawable> chevronUp, chevronDown;
    // Shared with the menu's callback, so it outlives the menu's window.
    std::shared_ptr<LumaraLookAndFeel> menuLookAndFeel;
    std::vector<sigslot::scoped_connection> connections;
};

class MixerPanel::OutputMixSelector final : public juce::Component
{
public:
    OutputMixSelector();

    Property_Base<LumaraEnums::OutputMixSelection> selection { LumaraEnums::OutputMixSelection(0) };
    Property_Base<bool> mixMinusAvailable { false };

    juce::TextButton liveMixButton, customButton, mixMinusButton;

    void OnMixMinusAvailableChanged(bool shown);
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::vector<sigslot::scoped_connection> connections;
};

class MixerPanel::Button final : public ToggleWithHold
{
public:
    explicit Button(std::unique_ptr<juce::Drawable> icon, Clock& clock = systemClock());

    std::unique_ptr<juce::Drawable> activeIcon;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};
