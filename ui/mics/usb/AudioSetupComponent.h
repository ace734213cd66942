// The audio set-up card of the two microphones with the processing chain:
// a 780 x 422 card with the microphone's picture and gain, the Depth,
// Sparkle and Punch page, one page per processor and the 32-bit notice. It
// follows the settings device while its overlay's shown flag is true and
// holds no device binding otherwise. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/mics/usb/InputProcessingPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Session;
class CloseButton;
class DepthSparklePunchPanel;
class InputZarnexExciterPanel;

class AudioSetupComponent final : public juce::Component
{
public:
    static constexpr int cardWidth = 780;
    static constexpr int cardHeight = 422;
    static constexpr int commitMs = 50;

    // The microphone's input gain in dB with a step down and a step up.
    class InputGainPanel final : public juce::Component, public juce::Button::Listener
    {
    public:
        InputGainPanel(Session& session, Property_Base<BaseSessionInfo::UID>& device, Clock& clock);
        ~InputGainPanel() override;

        void OnShownChanged(bool shown);
        void OnDeviceChanged(BaseSessionInfo::UID uid);
        void OnGainChanged(float gain);

        void paint(juce::Graphics& g) override;
        void resized() override;
        void buttonClicked(juce::Button* b) override;

        ColouredDrawableButton decrease, increase;
        juce::String valueText;

    private:
        Session& session;
        Property_Base<BaseSessionInfo::UID>& device;
        sigslot::scoped_connection afterLink, beforeLink, gainLink;
    };

    // Left-pointing chevron on a rounded plate.
    class BackButton final : public juce::Button
    {
    public:
        BackButton();
        ~BackButton() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        std::unique_ptr<juce::Drawable> icon;
    };

    // Covers the main page while a Linnet records in 32-bit float.
    class FloatModePanel final : public juce::Component
    {
    public:
        FloatModePanel();
        void paint(juce::Graphics& g) override;
    };

    AudioSetupComponent(Session& session, Property_Base<bool>& shown,
                        Property_Base<BaseSessionInfo::UID>& currentSettingsDevice, Clock& clock = systemClock());
    ~AudioSetupComponent() override;

    void OnShownChanged(bool shown);
    void OnCurrentSettingsDeviceChanged(BaseSessionInfo::UID uid);
    void OnPanelChanged(InputProcessingPanel::PanelID page);
    void OnFloatModeChanged(bool floatMode);
    // The 50 ms commit: the page on view writes its changed values.
    void timerCallback();

    void paint(juce::Graphics& g) override;
    void resized() override;

    bool isCommitting() const { return committing; }

    CloseButton& closeButton() { return *close; }
    BackButton& backButton() { return back; }
    InputGainPanel& gainPanel() { return gain; }
    DepthSparklePunchPanel& mainPage() { return *main; }
    InputCompressorPanel& compressorPage() { return *compressor; }
    InputNoiseGatePanel& noiseGatePage() { return *gate; }
    InputHighPassPanel& highPassPage() { return *highPass; }
    InputZarnexExciterPanel& exciterPage() { return *exciter; }
    FloatModePanel& floatNotice() { return notice; }
    const juce::String& deviceName() const { return name; }

private:
    Session& session;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    std::unique_ptr<CloseButton> close;
    std::unique_ptr<juce::Drawable> picture;
    juce::String name, titleName;
    InputGainPanel gain;
    BackButton back;
    std::unique_ptr<DepthSparklePunchPanel> main;
    std::unique_ptr<InputCompressorPanel> compressor;
    std::unique_ptr<InputNoiseGatePanel> gate;
    std::unique_ptr<InputHighPassPanel> highPass;
    std::unique_ptr<InputZarnexExciterPanel> exciter;
    FloatModePanel notice;
    ClockTimer commitTimer;
    bool committing = false;
    sigslot::scoped_connection shownLink, deviceLink, panelLink, advancedLink, floatLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioSetupComponent)
};
