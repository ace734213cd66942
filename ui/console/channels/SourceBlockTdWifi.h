// The streaming console's wireless input (channel 2, input source 2): the
// pairing panel of its receiver, with the connected transmitter's picture,
// battery, signal, recording and mute, its Levelmate or pad button and the
// gain. Pairing and unpairing are written to the console, which does them;
// the pairing icon blinks on the injected clock only while it pairs.
// Message thread.
#pragma once

#include "common/Clock.h"
#include "records/WirelessTypes.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/channels/SourceBlockTdBase.h"
#include "ui/console/channels/WirelessPairing.h"

#include <memory>

class PairDeviceButton;
class LevelmateAndPadButton;
class MultilineLabel;
namespace MxSyncTypes {
struct Channel;
struct InputSource;
struct Radio;
} // namespace MxSyncTypes

class SourceBlockTdWifi : public SourceBlockTdBase,
                          public SyncPropertyBase<int>::Listener,
                          public SyncPropertyBase<bool>::Listener,
                          public SyncPropertyBase<juce::String>::Listener,
                          public SyncPropertyBase<WirelessMicrophoneType>::Listener,
                          public SyncPropertyBase<WirelessDeviceTypes::LevelmateMode>::Listener
{
public:
    static constexpr int wirelessChannel = 2;
    static constexpr int wirelessSource = 2;

    SourceBlockTdWifi(ProcessingProperties& model, SyncMultiClient& client, MxSyncTypes::Radio& radio, Clock& clock);
    ~SourceBlockTdWifi() override;

    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnChanged(SyncPropertyBase<bool>&) override { Refresh(); }
    void OnChanged(SyncPropertyBase<juce::String>&) override { Refresh(); }
    void OnChanged(SyncPropertyBase<WirelessMicrophoneType>&) override { Refresh(); }
    void OnChanged(SyncPropertyBase<WirelessDeviceTypes::LevelmateMode>&) override { Refresh(); }

    void Refresh();
    void UpdatePairingText();
    void OnPairClicked();
    void OnLevelmateClicked();
    void paint(juce::Graphics& g) override;
    void resized() override;
    void RefreshGain() override;
    void ChangeGain(int delta) override;

    Property_Base<float> battery { 0.0f };
    Property_Base<bool> connected { false };
    Property_Base<bool> pairing { false };
    Property_Base<float> signal { 0.0f };
    Property_Base<bool> recording { false };
    Property_Base<bool> remoteMute { false };
    MxSyncTypes::Radio& radio;
    std::shared_ptr<MxSyncTypes::Channel> channel;
    std::shared_ptr<MxSyncTypes::InputSource> inputSource;
    std::unique_ptr<PairDeviceButton> pairButton;
    std::unique_ptr<LevelmateAndPadButton> levelmateButton;
    std::unique_ptr<MultilineLabel> statusLabel;
    std::unique_ptr<juce::Drawable> transmitterPicture;
    juce::Rectangle<int> infoArea;
    wireless_pairing::StatusLayout status;
    wireless_pairing::StatusIcons icons;
    float overlayOpacity = -1.0f; // below 0: no pairing icon
    int lastType = -1;
    bool showLabel = false, connectedState = false, showLevelmate = false;
    ClockTimer blink;

private:
    void UpdateSearchAnimation();
    void Blink();
    wireless_pairing::Status CurrentStatus() const;
    template <typename F>
    void forEachFollowed(F&& f);
};
