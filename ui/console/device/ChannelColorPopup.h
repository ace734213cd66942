// The channel colour pop-up of the audio setup page: a strip of offered
// colours for the source on the channel whose colour button was pressed; a
// choice is written to the console as that source's colour. Message thread
// only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ColorsSliderLookAndFeel;
class SyncMultiClient;
namespace MxSyncTypes {
struct InputSource;
}

class ChannelColorPicker final : public juce::Component, public juce::Slider::Listener
{
public:
    // colourPickerChannel: the channel whose pop-up is open, -1 for none.
    ChannelColorPicker(Property_Base<int>& colourPickerChannel, SyncMultiClient& client);
    ~ChannelColorPicker() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void sliderValueChanged(juce::Slider* slider) override;

    // Binds to the source now on the chosen channel.
    void OnPickerChannelChanged(int);

    Property_Base<int>& colourPickerChannel;
    SyncMultiClient& client;
    std::unique_ptr<MxSyncTypes::InputSource> sourceRecord;
    std::unique_ptr<ColorsSliderLookAndFeel> sliderLookAndFeel;
    juce::Slider colourSlider;

private:
    sigslot::scoped_connection channelConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelColorPicker)
};

class ChannelColorPopup final : public juce::DialogWindow
{
public:
    explicit ChannelColorPopup(Property_Base<int>& colourPickerChannel);
    ~ChannelColorPopup() override;

    // Makes picker the content (not owned by the window: the pop-up keeps it).
    void setPicker(std::unique_ptr<ChannelColorPicker> picker);

    void mouseDown(const juce::MouseEvent& e) override;
    // Nothing: no frame and no title band, the page shows through.
    void paint(juce::Graphics& g) override;
    // The picker, and the close button beside its right end.
    void resized() override;
    void closeButtonPressed() override;
    void HidePopup();

    sigslot::signal_st<> closeSignal;
    Property_Base<int>& colourPickerChannel;
    std::unique_ptr<ChannelColorPicker> picker;

private:
    // Makes the window's close button the console kit's.
    std::unique_ptr<juce::LookAndFeel> buttonLook;
    sigslot::scoped_connection closeConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelColorPopup)
};
