// The Monitor page of the console settings: three on/off options of the
// console's OUTPUT node (monitor auto-mute, Bluetooth auto-mute, fixed
// monitor level), each a round button, a title and a description. A click
// writes the negation of the cached value; the button follows the tree.
// Message thread only.
#pragma once

#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class MonitorConfig final : public juce::Component, private SyncPropertyBase<bool>::Listener
{
public:
    explicit MonitorConfig(MxSyncTypes::Output& output);
    ~MonitorConfig() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    MxSyncTypes::Output& output;
    std::unique_ptr<DeviceConfigButton> autoMuteButton, btAutoMuteButton, fixedLevelButton;
    juce::Label autoMuteTitle, btAutoMuteTitle, fixedLevelTitle;
    std::array<juce::String, 3> descriptions;
    std::array<juce::Rectangle<int>, 3> descriptionAreas;

private:
    void OnChanged(SyncPropertyBase<bool>& property) override;

    struct Option
    {
        SyncProperty<bool>& property;
        DeviceConfigButton& button;
        juce::Label& title;
    };
    std::array<Option, 3> options() const;
};
