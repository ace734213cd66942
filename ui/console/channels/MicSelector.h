// The microphone chooser of a combo input: twelve cards in a horizontal
// strip. A click sets the selected channel's microphone type; the card of
// the type in force is filled with the channel colour and scrolled into
// view (600 ms on the injected clock, ticking only while it moves). The
// wireless card follows the console's receiver for the input: the
// transmitter holding the input's serial, and the pairing. It binds the
// selected channel's records itself, and the source record again whenever
// the console gives that channel another source. Message thread.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "records/ConsoleTypes.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class MicSelectButton;
namespace MxSyncTypes {
struct Channel;
class CurrentChannel;
struct InputSource;
struct Radio;
} // namespace MxSyncTypes

class MicSelector : public juce::Component,
                    public juce::Button::Listener,
                    public SyncPropertyBase<WirelessMicrophoneType>::Listener,
                    public SyncPropertyBase<bool>::Listener,
                    public SyncPropertyBase<juce::String>::Listener,
                    public SyncPropertyBase<int>::Listener,
                    public SyncPropertyBase<InputSourceType>::Listener
{
public:
    static constexpr int scrollDuration = 600;

    // Everything referenced must outlive the chooser.
    MicSelector(SyncMultiClient& client, MxSyncTypes::Radio& radio, Property_Base<int>& micType,
                sigslot::signal_st<juce::Colour>& colourSignal, Clock& clock);
    ~MicSelector() override;

    void buttonClicked(juce::Button* b) override;
    void OnChanged(SyncPropertyBase<WirelessMicrophoneType>&) override;
    void OnChanged(SyncPropertyBase<bool>&) override;
    void OnChanged(SyncPropertyBase<juce::String>&) override;
    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void resized() override;

    void OnMicTypeChanged(int v);
    void OnColourChanged(juce::Colour c);
    void UpdateWirelessButton();
    MicSelectButton& card(int type);
    bool scrolling() const { return scrollTimer.isRunning(); }

    Property_Base<WirelessMicrophoneType> wirelessType { WirelessMicrophoneType(-1) };
    SyncMultiClient& client;
    MxSyncTypes::Radio& radio;
    Property_Base<int>& micType;
    std::shared_ptr<MxSyncTypes::Channel> channel;
    std::shared_ptr<MxSyncTypes::InputSource> inputSource;
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    juce::Viewport viewport;
    juce::Component content;
    std::array<std::unique_ptr<MicSelectButton>, 12> buttons;
    int scrollTarget = 0, scrollStart = 0;
    std::int64_t scrollStartTime = 0;

private:
    void Scroll();
    void BindSource();
    void UnbindSource();
    void UnbindRecords();
    template <typename F>
    void forEachReceiverValue(F&& f);

    Clock& clock;
    ClockTimer scrollTimer;
    sigslot::scoped_connection colourConnection, micTypeConnection;
};
