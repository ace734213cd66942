// One input source on the audio setup page: its drag tile, a name label for
// the sources without a picture of their own, and a colour bar that shows
// the source's colour while it or an overlapping source is on a channel.
// It carries out a strip's unassign request for its source. Message thread
// only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/device/InputSetupTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class LinkedSourceDragContainer;
class SourceDragContainer;

class ChanSource : public juce::Component,
                   public SyncPropertyBase<InputSourceType>::Listener,
                   public SyncPropertyBase<juce::Colour>::Listener
{
public:
    // source: the record of sourceType; channels: the page's nine records.
    ChanSource(SyncMultiClient& client, ChannelList& channels, MxSyncTypes::InputSource& source, int sourceType,
               Property_Base<int>& colourPickerChannel, sigslot::signal_st<InputSourceType>& unassignRequest);
    ~ChanSource() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    void OnChanged(SyncPropertyBase<juce::Colour>& property) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;

    void OnUnassignRequested(InputSourceType t);
    // The bar's colour from the channels' present sources.
    void RefreshAssignment();

    SyncMultiClient& client;
    ChannelList& channels;
    SyncProperty<juce::Colour>& inputColour;
    const int sourceType;
    Property_Base<int>& colourPickerChannel;
    sigslot::signal_st<InputSourceType>& unassignRequest;
    juce::Colour shownColour { 0x00FFFFFF };
    juce::Rectangle<int> colourBar;
    juce::Label nameLabel;
    juce::Rectangle<int> tileArea;
    std::unique_ptr<SourceDragContainer> dragContainer;

protected:
    // The label's, tile's and bar's heights from the top.
    static constexpr int labelHeight = 22, tileHeight = 71;
    // Where the bar lies under the tile, across x..x+w.
    void placeBar(int x, int w);

private:
    sigslot::scoped_connection unassignConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChanSource)
};

class ChanSourceMXS final : public ChanSource
{
public:
    using ChanSource::ChanSource;
    void resized() override;
};

class ChanSourceCompact final : public ChanSource
{
public:
    using ChanSource::ChanSource;
    void resized() override;
};

// The item of a linked pair (types 4 to 6), with the pair's tile.
class LinkedChanSource final : public ChanSource
{
public:
    LinkedChanSource(SyncMultiClient& client, ChannelList& channels, MxSyncTypes::InputSource& source, int sourceType,
                     Property_Base<int>& colourPickerChannel, sigslot::signal_st<InputSourceType>& unassignRequest,
                     sigslot::signal_st<ReassignDialogVals>& reassignRequest,
                     Property_Base<std::vector<ChannelLinkModes>>& linkModes);
    ~LinkedChanSource() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<LinkedSourceDragContainer> linkedContainer;
};
