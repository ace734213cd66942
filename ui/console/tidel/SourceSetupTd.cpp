/*
 * Creates all five input tiles at once and afterwards only switches which one is visible. Changes
 * of the configured channel, the microphone type and the console's selected channel all lead to
 * UpdateSourceBlock, which reads the three values afresh each time. Nothing about the choice is
 * stored apart from the tiles' visibility, and visibleTile reads it back from there.
 */
#include "ui/console/tidel/SourceSetupTd.h"

#include "session/OrvanePropertyEngine.h"
#include "sync/records/ChannelRecords.h"
#include "ui/console/channels/SourceBlockTdBase.h"
#include "ui/console/channels/SourceBlockTdWifi.h"

SourceSetupTd::SourceSetupTd(SyncMultiClient& client, Property_Base<int>& channel, ProcessingProperties& source,
                             ProcessingProperties& usb2Properties, Property_Base<bool>& usb2Enabled,
                             sigslot::signal_st<juce::Colour>& channelColour, MxSyncTypes::Radio& radio,
                             Property_Base<int>& usb2DeviceKind, Property_Base<bool>& usb2PadAvailable, Clock& clock)
    : configuredChannel(channel),
      sourceProperties(source),
      currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(client)),
      micBlock(std::make_unique<SourceBlockTdMic>(source, channelColour)),
      instBlock(std::make_unique<SourceBlockTdInst>(source)),
      headsetBlock(std::make_unique<SourceBlockTdHeadset>(source)),
      wifiBlock(std::make_unique<SourceBlockTdWifi>(source, client, radio, clock)),
      usb2Block(std::make_unique<SourceBlockTdUSB2>(usb2Properties, channelColour, usb2PadAvailable, usb2Enabled,
                                                    channel, usb2DeviceKind))
{
    setOpaque(false);
    for (juce::Component* tile : std::initializer_list<juce::Component*> {
             micBlock.get(), instBlock.get(), headsetBlock.get(), wifiBlock.get(), usb2Block.get() })
        addChildComponent(tile);
    connections.emplace_back(configuredChannel.changed.connect([this](int) { UpdateSourceBlock(); }));
    connections.emplace_back(sourceProperties.microphoneType.changed.connect([this](int) { UpdateSourceBlock(); }));
    currentChannel->selectedChannel.AddListener(this);
    // Picks the first tile from the value already held instead of waiting for a change; the tiles
    // were added hidden.
    OnChanged(currentChannel->selectedChannel);
}

SourceSetupTd::~SourceSetupTd()
{
    // The listener and the connections go before the tiles, because UpdateSourceBlock dereferences
    // every tile and would meet a null pointer once the resets have begun.
    currentChannel->selectedChannel.RemoveListener(this);
    connections.clear();
    usb2Block.reset();
    wifiBlock.reset();
    headsetBlock.reset();
    instBlock.reset();
    micBlock.reset();
}

void SourceSetupTd::OnChanged(SyncPropertyBase<int>& property)
{
    if (&property == &currentChannel->selectedChannel && currentChannel->selectedChannel.Get() >= 0)
        UpdateSourceBlock();
}

void SourceSetupTd::UpdateSourceBlock()
{
    const bool usb2 = configuredChannel.get() == usb2Channel;
    // -1 matches no console input, so at most one tile shows. Channel 6 with selection 1 shows
    // only the USB tile; channel 2 with selection 0 and microphone type 1 shows only the
    // instrument tile.
    const int selected = usb2 ? -1 : currentChannel->selectedChannel.Get();
    const bool instrument = sourceProperties.microphoneType.get() == instrumentSetting;
    micBlock->setVisible(selected == 0 && !instrument);
    instBlock->setVisible(selected == 0 && instrument);
    headsetBlock->setVisible(selected == 1);
    wifiBlock->setVisible(selected == 2);
    usb2Block->setVisible(usb2);
}

juce::Component* SourceSetupTd::visibleTile() const
{
    // isVisible reads the tile's own flag, so a tile is found even while a parent is hidden.
    for (juce::Component* tile : std::initializer_list<juce::Component*> {
             micBlock.get(), instBlock.get(), headsetBlock.get(), wifiBlock.get(), usb2Block.get() })
        if (tile->isVisible())
            return tile;
    return nullptr;
}

void SourceSetupTd::resized()
{
    // Hidden tiles get the full area too, so switching tiles needs no new layout.
    for (auto* tile : getChildren())
        tile->setBounds(getLocalBounds());
}
