// The Haptics page of the console settings: the console's haptic feedback
// (SYSTEM systemHapticSetting), none, on hold or always on, three round
// buttons under pictures. A click writes its mode; the choice follows the
// tree and is announced while showing. Message thread only.
#pragma once

#include "records/ConsoleTypes.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class HapticsConfig final : public juce::Component, private SyncPropertyBase<HapticMode>::Listener
{
public:
    explicit HapticsConfig(SyncMultiClient& client);
    ~HapticsConfig() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    SyncProperty<HapticMode> haptic;
    std::array<std::unique_ptr<DeviceConfigButton>, 3> buttons;
    std::unique_ptr<juce::Drawable> handIcon, vibrationIcon, clockIcon;
    std::array<juce::Point<int>, 6> iconCentres; // 3 hands, 2 vibration marks, the clock
    std::array<juce::String, 3> texts;
    std::array<juce::Rectangle<int>, 3> textAreas;
    std::array<juce::Colour, 3> textColours;

private:
    void OnChanged(SyncPropertyBase<HapticMode>& p) override;
};
