// The receiver's output gain modes in a call-out: one row per mode the
// routing allows and the program can set (the timecode routings on the
// output pair leave manual alone; preset is the unit's own choice), the
// current mode marked. A click on a row reports its mode and
// closes the box. The page owns the chooser; each box only borrows it.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/WirelessTypes.h"
#include "ui/mics/wireless/CalloutChooser.h"
#include "ui/mics/wireless/VesperSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A mode's icon (null beyond the four modes).
std::unique_ptr<juce::Drawable> CreateGainModeIcon(WirelessDeviceTypes::OutputGainMode mode);

// One row: the mode's name right-aligned before its icon.
class GainModeItem final : public juce::Button
{
public:
    static constexpr juce::uint32 selectedColour = 0xff353535, plainColour = 0xff545554;

    explicit GainModeItem(WirelessDeviceTypes::OutputGainMode mode);

    Property_Base<bool> selected { false };
    const WirelessDeviceTypes::OutputGainMode mode;
    const juce::String text;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    sigslot::scoped_connection selectedLink;
};

class VesperSettings::GainModePopover final : public juce::Component
{
public:
    static constexpr int width = 126, rowPitch = 39;

    GainModePopover();
    ~GainModePopover() override;

    Property_Base<WirelessDeviceTypes::OutputGainMode> gainMode { WirelessDeviceTypes::gainFine };
    Property_Base<VesperRxTypes::RoutingType> routing { VesperRxTypes::routingSplit };
    sigslot::signal_st<WirelessDeviceTypes::OutputGainMode> gainModeChosen;
    std::vector<std::unique_ptr<GainModeItem>> items;

    // Rebuilds the rows for the routing now.
    void Update();
    // Closes an open box, rebuilds the rows and opens a new box pointing at
    // screenArea, on the desktop and always on top.
    void Show(juce::Rectangle<int> screenArea);
    void close();
    bool isOpen() const { return callout.isOpen(); }
    juce::CallOutBox* getBox() const { return callout.getBox(); }

    void resized() override;

private:
    void OnGainModeChanged(WirelessDeviceTypes::OutputGainMode m);

    CalloutChooser callout;
    sigslot::scoped_connection gainModeLink;
};
