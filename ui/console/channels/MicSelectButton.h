// One card of the microphone chooser: a picture over a label, filled with
// the channel colour while it holds the input's type. The wireless card
// (type 11) takes its picture and label from the shared transmitter model
// and draws the transmitter's status; its pairing icon blinks on the
// injected clock only while the receiver pairs. A card that moved with the
// strip further than 6 px between press and release is not clicked.
// Message thread.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "records/ConsoleTypes.h"
#include "ui/console/channels/WirelessPairing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class MicSelectButton : public juce::Button
{
public:
    static constexpr int wirelessCard = 11;

    // wirelessType must outlive the card.
    MicSelectButton(int type, Property_Base<WirelessMicrophoneType>& wirelessType, Clock& clock);
    ~MicSelectButton() override;

    // The transmitter model the wireless card shows (-1 none).
    void SetWirelessType(int model);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    Property_Base<bool> isConnected { false };
    Property_Base<bool> isPairing { false };
    Property_Base<float> battery { 0.0f };
    Property_Base<float> signal { 0.0f };
    Property_Base<bool> isRecording { false };
    Property_Base<bool> isRemoteMuted { false };
    Property_Base<WirelessMicrophoneType>& wirelessType;
    const int type;
    std::unique_ptr<juce::Drawable> icon;
    juce::Rectangle<int> iconArea;
    wireless_pairing::StatusLayout status;
    juce::Label label;
    bool isSelected = false;
    juce::Colour fillColour;
    int dragThreshold = 6;
    juce::Point<int> pressPosition;
    bool moved = false;
    std::unique_ptr<wireless_pairing::StatusIcons> icons; // the wireless card's only
    float animationOpacity = -1.0f;                       // below 0: no pairing icon
    ClockTimer blink;

private:
    void RebuildFace();
    void UpdatePairingAnimation();
    void Blink();
    wireless_pairing::Status CurrentStatus() const;

    std::vector<sigslot::scoped_connection> connections;
};

namespace mic_cards {
// The card values in display order.
inline constexpr int order[12] = { 0, 1, 2, 3, 11, 4, 5, 6, 7, 8, 9, 10 };
// A card's label; the wireless card's by the transmitter model.
juce::String labelOf(int type, int wirelessModel);
// A transmitter model's picture: the generic one for 7 and -1, and for
// every other unknown model too when genericForUnknown, else none.
std::unique_ptr<juce::Drawable> transmitterPicture(int model, bool genericForUnknown);
} // namespace mic_cards
