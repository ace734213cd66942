// The input setup page of a channel configuration page: every input tile
// built once, lying on top of each other, and only the one for the selected
// channel's source visible (microphone tile for the combo inputs and pairs,
// a digital tile a digital source, the USB 2 tile, the pads display for the
// sounds source, the calling display for the calling sources). A new
// selection, or another source on the selected channel, switches the tile;
// a touch anywhere on the page emits the dismiss signal. The owner installs
// the microphone tile and the pads display (and the compact's headset
// tile). Message thread.
#pragma once

#include "records/ShellViewTypes.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/channels/SourceBlockDigital.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class SourceBlockUSB2;
class ChanPadsDisplay;
class SIPCallingDisplay;
class Clock;
namespace MxSyncTypes {
struct Channel;
class CurrentChannel;
struct InputSource;
} // namespace MxSyncTypes

// What the page hands on to its tiles, in the tiles' terms.
struct SourceSetupModels
{
    SyncMultiClient& client;
    MxSyncTypes::Radio& radio;
    sigslot::signal_st<>& dismiss;
    Property_Base<int>& hostedProduct;
    Property_Base<juce::Colour>& channelColour;
    Property_Base<bool>& usb2Selected;
    sigslot::signal_st<juce::Colour>& colourSignal;
    Mx2NetworkData& network;
    ConsoleNavigation navigation;
    juce::String name; // "Mixara Studio" or "Mixara Compact"
    ProcessingProperties& source;
    ProcessingProperties& hosted;
    Property_Base<bool>& hostedGain;
    Property_Base<bool>& hostedOffset;
    Property_Base<bool>& padAvailable;
    sigslot::signal_st<bool>& openCalling;
    Property_Base<SIPUtils::SIPNavigation>& callingPages;
    Property_Base<int>& callSlot;
    Clock* clock = nullptr; // the calling display's; null: the system clock
};

class SourceSetupBase : public juce::Component,
                        public SyncPropertyBase<int>::Listener,
                        public SyncPropertyBase<InputSourceType>::Listener,
                        public juce::Button::Listener
{
public:
    // The digital tiles' sources, in the order they are built.
    static constexpr std::array<int, 7> digitalSources { 10, 7, 8, 12, 13, 14, 15 };

    explicit SourceSetupBase(const SourceSetupModels& models);
    ~SourceSetupBase() override;

    void buttonClicked(juce::Button*) override;
    virtual void UpdateSourceBlocks();
    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void mouseDown(const juce::MouseEvent&) override;
    void resized() override;

    // Installs an owner-built tile as a hidden child listened to for touches.
    void Install(juce::Component& tile);
    // The selected channel's source, or -1 while unbound.
    int BoundSource() const;

    SyncMultiClient& client;
    sigslot::signal_st<>& dismissSignal;
    sigslot::signal_st<juce::Colour>& colourSignal;
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    Property_Base<juce::Colour>& channelColour;
    std::shared_ptr<MxSyncTypes::Channel> channel;
    std::shared_ptr<MxSyncTypes::InputSource> inputSource;
    std::unique_ptr<SourceBlockMxBase> micBlock;
    std::array<std::unique_ptr<SourceBlockDigital>, 7> digitalBlocks;
    std::unique_ptr<SourceBlockUSB2> usb2Block;
    std::unique_ptr<ChanPadsDisplay> padsDisplay;
    std::unique_ptr<SIPCallingDisplay> callingDisplay;

private:
    void Dismiss();
    void OnColourChanged(juce::Colour c);

    sigslot::scoped_connection colourConnection;
};

class SourceSetupMXS : public SourceSetupBase
{
public:
    using SourceSetupBase::SourceSetupBase;
    void UpdateSourceBlocks() override;
};

class SourceSetupCompact : public SourceSetupBase
{
public:
    using SourceSetupBase::SourceSetupBase;
    ~SourceSetupCompact() override;
    void UpdateSourceBlocks() override;
    void resized() override;

    std::unique_ptr<SourceBlockHeadset> headsetBlock;
};
