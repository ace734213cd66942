// The streaming console's settings page on the device page: a title, the
// button lights' two-thumb brightness slider and the "Reset Device" and
// "Device Information" buttons. The slider follows the console's GUI node and
// writes it when moved; the buttons only raise the page's two requests.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ButtonBrightnessComponent;

class TidelDeviceSettings final : public juce::Component, private SyncPropertyBase<int>::Listener
{
public:
    // A grey gradient button with one centred label.
    class SettingsButton final : public juce::Button
    {
    public:
        explicit SettingsButton(const juce::String& text);

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label label;
    };

    TidelDeviceSettings(MxSyncTypes::Brightness& brightness, Property_Base<bool>& interactionEnabled,
                        sigslot::signal<bool>& resetRequest, sigslot::signal<bool>& informationRequest);
    ~TidelDeviceSettings() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<ButtonBrightnessComponent> buttonBrightness;
    juce::Label title;
    SettingsButton resetButton { "Reset Device" }, infoButton { "Device Information" };
    juce::Rectangle<int> panelArea;

private:
    void OnChanged(SyncPropertyBase<int>& p) override;

    sigslot::signal<bool>& resetRequest;
    sigslot::signal<bool>& informationRequest;
    MxSyncTypes::Brightness& brightness;
    sigslot::scoped_connection accessibleLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TidelDeviceSettings)
};
