// The REC Button page of the console settings: what one press of the
// console's REC button does (SYSTEM systemRecButtonSetting), stop or pause,
// as two panels each with a picture and a round button; a click anywhere on
// a panel selects its mode. The choice follows the tree. Message thread only.
#pragma once

#include "records/ConsoleTypes.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace RecButtonModes {
inline constexpr RecButtonMode PressToPause = RecButtonMode(0);
inline constexpr RecButtonMode PressToStop = RecButtonMode(1);
} // namespace RecButtonModes

class RecButtonConfig final : public juce::Component, private SyncPropertyBase<RecButtonMode>::Listener
{
public:
    // The click area over a panel: draws nothing.
    class OverlayButton final : public juce::Button
    {
    public:
        OverlayButton();
        void paintButton(juce::Graphics&, bool, bool) override {}
    };

    explicit RecButtonConfig(MxSyncTypes::MiscSystem& miscSystem);
    ~RecButtonConfig() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Index 0: press to stop (left), 1: press to pause (right).
    MxSyncTypes::MiscSystem& miscSystem;
    std::array<std::unique_ptr<DeviceConfigButton>, 2> buttons;
    std::array<std::unique_ptr<OverlayButton>, 2> overlays;
    std::array<std::unique_ptr<juce::Drawable>, 2> pictures;
    std::array<juce::Rectangle<int>, 2> pictureAreas, panelAreas, descriptionAreas;
    std::array<juce::Label, 2> titles;
    std::array<juce::String, 2> descriptions;
    std::array<juce::Colour, 2> descriptionColours;

private:
    void OnChanged(SyncPropertyBase<RecButtonMode>& p) override;
};
