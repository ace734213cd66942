// The headphone page's colour strip: the 16 headphone colours as a slider
// shown under the row of the output it edits (the page's selectedOutput).
// The thumb is placed without notification, so only the user's moves write
// a colour; while the strip is open a console change of that output's
// colour moves the thumb. Escape and closeButtonPressed hide it. Message
// thread only.
#pragma once

#include "common/Property.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ColorsSliderLookAndFeel;

class HeadphoneColorPicker final : public juce::Component,
                                   private juce::Slider::Listener,
                                   private SyncPropertyBase<juce::Colour>::Listener
{
public:
    HeadphoneColorPicker(MxSyncTypes::Output& output, Property_Base<int>& selectedOutput);
    ~HeadphoneColorPicker() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The thumb on c's band (band 0 for a colour not in the list), silently.
    void ShowColour(juce::Colour c);
    // The band a slider value stands for: 16 is the last, 0.1 steps truncated.
    int bandOf(double value) const;

    MxSyncTypes::Output& output;
    Property_Base<int>& selectedOutput;
    std::unique_ptr<ColorsSliderLookAndFeel> lookAndFeel;
    juce::Slider slider;

private:
    void sliderValueChanged(juce::Slider* s) override;
    void OnChanged(SyncPropertyBase<juce::Colour>& p) override;
};

class HeadphoneColorPopup final : public juce::Component
{
public:
    HeadphoneColorPopup(MxSyncTypes::Output& output, Property_Base<int>& selectedOutput);
    ~HeadphoneColorPopup() override;

    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void closeButtonPressed();

    std::unique_ptr<HeadphoneColorPicker> picker;
};
