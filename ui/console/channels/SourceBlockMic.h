// The tile of a combo input: the microphone chooser, the gain control and
// the "P48" and phase switches of a wired microphone; for a wireless
// microphone (type 11) the pairing panel of the console's receiver, with
// the pairing button, the status text and the transmitter's Levelmate or
// pad button. It binds the selected channel's records itself, and that
// channel's source record again when the console gives it another source.
// Message thread.
#pragma once

#include "common/Clock.h"
#include "ui/console/channels/SourceBlockMxBase.h"

#include <memory>
#include <vector>

class MicSelector;
class MicConfigToggle;
namespace MxSyncTypes {
struct Channel;
}

class SourceBlockMic : public SourceBlockMxBase
{
public:
    // The first eight as SourceBlockMxBase; then the selected channel's
    // source and its input mode, the colour signal (recolours the switches
    // and the chooser), the type the chooser writes and the clock its scroll
    // and blink run on.
    SourceBlockMic(SyncMultiClient& client, ProcessingProperties& source, ProcessingProperties& hosted,
                   Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedGain,
                   Property_Base<bool>& hostedOffset, Property_Base<juce::Colour>& colour, MxSyncTypes::Radio& radio,
                   Property_Base<InputSourceType>& sourceType, Property_Base<InputModeType>& inputMode,
                   sigslot::signal_st<juce::Colour>& colourSignal, Property_Base<int>& chooserType, Clock& clock);
    ~SourceBlockMic() override;

    void resized() override;
    void RefreshGain() override;
    void ChangeGain(int delta) override;
    void UpdateVisibility() override;
    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnChanged(SyncPropertyBase<bool>&) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void OnChanged(SyncPropertyBase<juce::String>&) override;
    void OnChanged(SyncPropertyBase<WirelessDeviceTypes::LevelmateMode>&) override;

    void RebindWirelessListeners();
    void UpdatePairingText();
    void OnMicrophoneTypeChanged();

    Property_Base<InputSourceType>& sourceType;
    Property_Base<InputModeType>& inputMode;
    std::shared_ptr<MxSyncTypes::Channel> channel;
    std::unique_ptr<MicSelector> chooser;
    std::unique_ptr<MicConfigToggle> phantomPower;
    std::unique_ptr<MicConfigToggle> phaseFlip;
    int cachedSource = -1;
    bool microphoneSwitches = false;
    bool wireless = false;

protected:
    // The gain table: by input mode, the model's property and its range.
    void StepGain(int delta);

private:
    void ReadSource();
    void BindSourceRecord();
    void UnbindSourceRecord();
    void PairClicked();
    void LevelmateClicked();
    template <typename F>
    void forEachTransmitterValue(F&& f);

    std::vector<sigslot::scoped_connection> links;
    sigslot::scoped_connection micTypeLink;
};

// The flagship console's tile: its source 2 is the third combo input, whose
// gain it steps as the others.
class SourceBlockMicMXS : public SourceBlockMic
{
public:
    using SourceBlockMic::SourceBlockMic;
    void ChangeGain(int delta) override;
};
