// Direct monitoring as a square control: the wedge shows the level (at half
// alpha while monitoring is off) above a headphones icon; a click opens a
// call-out with an on/off button and a level slider. The control holds both
// values; its page links them to the device. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/ColouredDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The call-out's content. While the user drags, device updates leave the
// slider alone; the end of a drag writes the level when monitoring is on.
class DirectMonitorCallout final : public juce::Component, public juce::Button::Listener, public juce::Slider::Listener
{
public:
    static constexpr int width = 240, height = 40;

    DirectMonitorCallout(Property_Base<bool>& enabled, Property_Base<unsigned char>& level);
    ~DirectMonitorCallout() override;

    void lookAndFeelChanged() override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override {}
    void sliderDragStarted(juce::Slider*) override { dragging = true; }
    void sliderDragEnded(juce::Slider*) override;

    juce::Slider slider;
    ColouredDrawableButton toggle { ColouredDrawableButton::insetRoundedRectangle };
    bool dragging = false;

private:
    void OnLevelChanged(unsigned char v);
    void OnEnabledChanged(bool on);

    Property_Base<bool>& enabled;
    Property_Base<unsigned char>& level;
    sigslot::scoped_connection links[2];
};

class DirectMonitorControl final : public juce::Button
{
public:
    DirectMonitorControl();
    ~DirectMonitorControl() override;

    Property_Base<bool> enabled { false };
    // 0..100; larger values draw as 100.
    Property_Base<unsigned char> level { 0 };
    DirectMonitorCallout callout { enabled, level };
    // Raised after the call-out opened, so the page can start copying it.
    sigslot::signal_st<> calloutOpened;

    bool isCalloutOpen() const;
    void closeCallout();

    void clicked() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    void UpdateIcon(bool on);

    std::unique_ptr<juce::Drawable> icon;
    sigslot::scoped_connection links[2];
};
