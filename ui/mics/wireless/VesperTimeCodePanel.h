// The Vesper receiver's timecode block: on/off, frame rate, free-running or
// real time, reset, and the way to the timecode routings. It knows no device:
// the page binds its three values. Every change that could disturb a
// recording or the running timecode is asked first; only "Continue" acts, on
// the values current at the answer. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/WirelessTypes.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/mics/wireless/VesperSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Confirmation;

class VesperSettings::TimeCodePanel final : public juce::Component,
                                            private juce::Button::Listener,
                                            private juce::ComboBox::Listener
{
public:
    static constexpr int height = 192;
    static constexpr juce::uint32 fillColour = 0xff444548;

    TimeCodePanel();
    ~TimeCodePanel() override;

    Property_Base<bool> timecodeOn { false };
    Property_Base<VesperRxTypes::FrameRate> frameRate { VesperRxTypes::fps23976 };
    Property_Base<bool> realTime { false };
    sigslot::signal_st<> timecodeModesRequested;
    sigslot::signal_st<> resetRequested;

    // How changes are confirmed (a JUCE alert by default).
    Confirmation* confirmation;
    // Ends an open question of this panel as "Cancel".
    void closeConfirmation();
    bool isAsking() const { return asking; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    // --- for the panel's tests -------------------------------------------------------
    juce::ToggleButton& getTimecodeToggle() { return timecodeToggle; }
    juce::TextButton& getModesButton() { return modesButton; }
    juce::ComboBox& getFrameRateBox() { return frameRateBox; }
    juce::ToggleButton& getRealTimeToggle() { return realTimeToggle; }
    ColouredDrawableButton& getResetButton() { return resetButton; }
    juce::Label& getTimecodeCaption() { return timecodeCaption; }
    juce::Label& getFrameRateCaption() { return frameRateCaption; }
    juce::Label& getRealTimeCaption() { return realTimeCaption; }
    juce::Label& getResetCaption() { return resetCaption; }

private:
    void buttonClicked(juce::Button* b) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void OnTimecodeOnChanged(bool on);
    void OnFrameRateChanged(VesperRxTypes::FrameRate r);
    void OnRealTimeChanged(bool rt);
    void UpdateEnablement();
    void ShowFrameRate();
    // Asks message; onContinue runs on "Continue", onCancel on anything else.
    void ask(const juce::String& message, std::function<void()> onContinue, std::function<void()> onCancel = {});

    juce::Label timecodeCaption;
    juce::ToggleButton timecodeToggle;
    juce::TextButton modesButton;
    juce::Label frameRateCaption;
    juce::ComboBox frameRateBox;
    juce::Label realTimeCaption;
    juce::ToggleButton realTimeToggle;
    ColouredDrawableButton resetButton { ColouredDrawableButton::insetRoundedRectangle };
    juce::Label resetCaption;

    // The question open, by its number; a later one or a close ends it.
    int question = 0;
    bool asking = false;
    juce::Component::SafePointer<juce::Component> openAlert;
    sigslot::scoped_connection timecodeLink, frameRateLink, realTimeLink;
};
