// The console's output routing page: a grid of output buttons picks the
// output whose mix is edited; the mixes panel below offers its modes (main
// mix, mix minus, custom), explains the chosen one and shows the nine
// channel strips of a custom mix. Follows the console tree only while the
// page is active; the output buttons stay live. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class ColouredDrawableButton;
class FillComponent;
class HidDevices;
class MixStrip;
class SyncMultiClient;
class TextButtonWithGradient;

// The explanation of mode m for output t; empty for a pair without one.
juce::String GetMixModeText(int t, int m);

class RoutingConfig final : public juce::Component, private juce::Button::Listener
{
public:
    static constexpr int outputCount = 13;

    RoutingConfig(SyncMultiClient& client, Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid,
                  Property_Base<MixType>& selectedMix);
    ~RoutingConfig() override;

    void resized() override;

    class MixesPanel final : public juce::Component,
                             private SyncPropertyBase<MixMinusType>::Listener,
                             private juce::Button::Listener
    {
    public:
        MixesPanel(SyncMultiClient& client, Property_Base<MixType>& selectedMix,
                   Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid,
                   Property_Base<bool>& pageActive);
        ~MixesPanel() override;

        void paint(juce::Graphics& g) override;
        void resized() override;

        Property_Base<MixType>& selectedMix;
        std::array<std::optional<SyncProperty<MixMinusType>>, outputCount> outputMixMinus;
        SyncProperty<int> usbHostProduct;
        std::unique_ptr<TextButtonWithGradient> mainMixButton, mixMinusButton, customButton, usbMicButton;
        std::unique_ptr<juce::Drawable> warningIcon;
        std::array<std::unique_ptr<MixStrip>, 9> strips;
        const juce::String feedbackWarning { "This setting can cause unwanted feedback if used incorrectly" };
        const juce::String echoWarning { "This setting can cause unwanted echo if used incorrectly" };

        // The selected output, -1 when out of range; its mode, -1 when unknown.
        int output() const;
        int mode() const;

    private:
        void OnChanged(SyncPropertyBase<MixMinusType>& property) override;
        void OnChanging(SyncPropertyBase<MixMinusType>&, const MixMinusType&) override {}
        void buttonClicked(juce::Button* b) override;
        void OnPageActiveChanged(bool active);
        void OnSelectedMixChanged();
        void UpdateDescription();
        void UpdateModeButtons();

        sigslot::scoped_connection selectedMixConnection, pageActiveConnection;
    };

    Property_Base<bool> pageActive { false };
    HidDevices& hidDevices;
    Property_Base<MixType>& selectedMix;
    std::array<std::unique_ptr<ColouredDrawableButton>, outputCount> outputButtons;
    std::unique_ptr<FillComponent> divider;
    std::unique_ptr<MixesPanel> mixesPanel;
    std::uint16_t productId = 48;
    bool callingSupported = false;

private:
    void buttonClicked(juce::Button* b) override;
    void ConfigureOutputButton(int i, ColouredDrawableButton& button);
    void OnCurrentDeviceChanged(BaseSessionInfo::UID uid);
    void OnSelectedMixChanged();
    void Update();
    bool isFlagship() const;
    bool isCompact() const;

    sigslot::scoped_connection selectedMixConnection, currentDeviceConnection;
};
