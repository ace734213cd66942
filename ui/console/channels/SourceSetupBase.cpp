/*
 * Keeps a stack of equally sized tiles in step with the selected channel and its input source. A
 * new selection rebinds the channel record and moves the source listener to it; a new source
 * replaces the source record when needed. Both paths end in the virtual UpdateSourceBlocks, where
 * the derived pages add the tiles they alone switch. Colour changes and touches travel the other
 * way, out through the signals the owner passed in. The listeners come off before the tiles are
 * destroyed.
 */
#include "ui/console/channels/SourceSetupBase.h"

#include "common/ThreadChecks.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/console/channels/ChanPadsDisplay.h"
#include "ui/console/channels/ChannelSource.h"
#include "ui/console/channels/SIPCallingDisplay.h"
#include "ui/console/channels/SourceBlockUSB2.h"

namespace {
// Together with digitalSources these numbers divide the sources 0 to 18 without overlap: 0 to 6
// for the microphone tile, 9 for USB 2, 11 for the pads, 16 to 18 for calling and the rest for
// digital tiles. The compact page takes 2 out of the microphone range for its headset tile.
constexpr int setupUsb2Source = 9;
constexpr int setupPadsSource = 11;
constexpr int firstCallingSource = 16, lastCallingSource = 18;
constexpr int setupFirstDigital = 7;
constexpr int setupHeadsetSource = 2;
} // namespace

SourceSetupBase::SourceSetupBase(const SourceSetupModels& m)
    : client(m.client),
      dismissSignal(m.dismiss),
      colourSignal(m.colourSignal),
      currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(m.client)),
      channelColour(m.channelColour)
{
    for (size_t i = 0; i < digitalBlocks.size(); ++i)
        digitalBlocks[i] = std::make_unique<SourceBlockDigital>(
            m.client, m.source, m.hosted, m.usb2Selected, m.hostedGain, m.hostedOffset, m.channelColour, m.radio,
            InputSourceType { digitalSources[i] }, m.network, m.name, m.navigation);
    usb2Block = std::make_unique<SourceBlockUSB2>(m.client, m.source, m.hosted, m.usb2Selected, m.hostedGain,
                                                  m.hostedOffset, m.channelColour, m.radio, m.hostedProduct,
                                                  m.colourSignal, m.network, m.name, m.navigation, m.padAvailable);
    callingDisplay = std::make_unique<SIPCallingDisplay>(m.client, m.callingPages, m.openCalling, m.callSlot, m.source,
                                                         m.clock != nullptr ? *m.clock : systemClock());
    for (auto& d : digitalBlocks)
        addChildComponent(*d);
    addChildComponent(*usb2Block);
    addChildComponent(*callingDisplay);
    for (auto& d : digitalBlocks)
        d->addMouseListener(this, true);
    usb2Block->addMouseListener(this, true);
    currentChannel->selectedChannel.AddListener(this);
    colourConnection = channelColour.changed.connect([this](juce::Colour c) { OnColourChanged(c); });
    // Sent once the tiles exist, because the USB 2 tile connects to this signal in its constructor
    // and would otherwise have no panel colour until the next change.
    colourSignal(channelColour.get());
    // Built after the console's tree came (its window first shown late):
    // the selection it would have heard of is taken now.
    if (currentChannel->selectedChannel.isBound())
        OnChanged(currentChannel->selectedChannel);
}

SourceSetupBase::~SourceSetupBase()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Listeners and the colour connection are removed first, so no notification can reach a page
    // whose tiles are already gone.
    currentChannel->selectedChannel.RemoveListener(this);
    colourConnection.disconnect();
    if (channel != nullptr)
        channel->channelInputSource.RemoveListener(this);
    // Walks all children, so tiles added through Install are covered along with the ones built
    // here.
    for (auto* c : getChildren())
        c->removeMouseListener(this);
    callingDisplay.reset();
    padsDisplay.reset();
    usb2Block.reset();
    for (size_t i = digitalBlocks.size(); i-- > 0;)
        digitalBlocks[i].reset();
    micBlock.reset();
}

// The layout and visibility calls reach an installed tile through its member pointer, not through
// this reference. micBlock, padsDisplay or headsetBlock must therefore already hold the tile when
// it is passed in.
void SourceSetupBase::Install(juce::Component& tile)
{
    addChildComponent(tile);
    tile.addMouseListener(this, true);
    resized();
    UpdateSourceBlocks();
}

int SourceSetupBase::BoundSource() const
{
    // Read afresh from the channel record, so it follows a source change even before inputSource
    // has been replaced.
    return channel == nullptr || inputSource == nullptr ? -1 : channelSourceOf(*channel);
}

void SourceSetupBase::OnChanged(SyncPropertyBase<int>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&p != &currentChannel->selectedChannel)
        return;
    const int ch = currentChannel->selectedChannel.Get();
    // The dismiss signal goes out for a negative selection too. In that case the previous channel,
    // its listener and its tile then stay as they are.
    Dismiss();
    if (ch < 0)
        return;
    // The listener must leave the old record before the pointer is replaced, or the page would
    // stay registered with a channel it no longer shows.
    if (channel != nullptr)
        channel->channelInputSource.RemoveListener(this);
    channel = std::make_shared<MxSyncTypes::Channel>(client, ch);
    inputSource = std::make_shared<MxSyncTypes::InputSource>(client, channelSourceOf(*channel));
    channel->channelInputSource.AddListener(this);
    // Called directly because adding a listener is not relied on to report the current source.
    OnChanged(channel->channelInputSource);
    UpdateSourceBlocks();
}

void SourceSetupBase::OnChanged(SyncPropertyBase<InputSourceType>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (channel == nullptr || &p != &channel->channelInputSource)
        return;
    // The tiles bind their own records; the page keeps the source's record
    // of the source it shows.
    if (inputSource == nullptr || inputSource->source != channelSourceOf(*channel))
        inputSource = std::make_shared<MxSyncTypes::InputSource>(client, channelSourceOf(*channel));
    UpdateSourceBlocks();
}

void SourceSetupBase::UpdateSourceBlocks()
{
    if (channel == nullptr || inputSource == nullptr)
        return;
    const int s = BoundSource();
    // The index is a position in digitalSources, not the source number: source 12 shows the tile
    // at index 3.
    for (size_t i = 0; i < digitalBlocks.size(); ++i)
        digitalBlocks[i]->setVisible(s == digitalSources[i]);
    usb2Block->setVisible(s == setupUsb2Source);
    callingDisplay->setVisible(s >= firstCallingSource && s <= lastCallingSource);
    if (padsDisplay != nullptr)
        padsDisplay->setVisible(s == setupPadsSource);
}

void SourceSetupMXS::UpdateSourceBlocks()
{
    if (channel == nullptr)
        return;
    SourceSetupBase::UpdateSourceBlocks();
    const int s = BoundSource();
    // BoundSource gives -1 without a source record, and the lower bound keeps the tile hidden
    // then.
    if (micBlock != nullptr)
        micBlock->setVisible(s >= 0 && s < setupFirstDigital);
}

SourceSetupCompact::~SourceSetupCompact()
{
    // The base destructor runs after headsetBlock has been destroyed and can no longer find it
    // among the children, so the listener is taken off here.
    if (headsetBlock != nullptr)
        headsetBlock->removeMouseListener(this);
    headsetBlock.reset();
}

void SourceSetupCompact::UpdateSourceBlocks()
{
    if (channel == nullptr || inputSource == nullptr)
        return;
    SourceSetupBase::UpdateSourceBlocks();
    const int s = BoundSource();
    if (micBlock != nullptr)
        micBlock->setVisible(s >= 0 && s < setupFirstDigital && s != setupHeadsetSource);
    if (headsetBlock != nullptr)
        headsetBlock->setVisible(s == setupHeadsetSource);
    // The compact override of resized does not call back into this method, so this cannot recurse.
    resized();
}

void SourceSetupBase::resized()
{
    // At most one tile is visible at a time, so all share the full bounds. The microphone tile and
    // pads display may still be null, since the owner supplies them.
    const auto all = getLocalBounds();
    for (auto& d : digitalBlocks)
        d->setBounds(all);
    usb2Block->setBounds(all);
    callingDisplay->setBounds(all);
    if (micBlock != nullptr)
        micBlock->setBounds(all);
    if (padsDisplay != nullptr)
        padsDisplay->setBounds(all);
}

void SourceSetupCompact::resized()
{
    SourceSetupBase::resized();
    if (headsetBlock != nullptr)
        headsetBlock->setBounds(getLocalBounds());
}

void SourceSetupBase::OnColourChanged(juce::Colour c)
{
    if (!colourSignal.blocked())
        colourSignal(c);
}

void SourceSetupBase::Dismiss()
{
    if (!dismissSignal.blocked())
        dismissSignal();
}

// Also runs for touches on the tiles where the page registered itself as a mouse listener.
void SourceSetupBase::mouseDown(const juce::MouseEvent&)
{
    Dismiss();
}

void SourceSetupBase::buttonClicked(juce::Button*)
{
    Dismiss();
}
