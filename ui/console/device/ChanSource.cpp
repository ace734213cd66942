/*
 * Draws one input source as a name, a tile and a colour bar, and keeps the bar in step with the
 * source's colour and with the channels using it. Colour and channel changes both end in
 * shownColour, which paint reads. Unassign requests come over a signal shared by the items, and
 * each item acts on its own type. The linked variant keeps this behaviour but places a container
 * of its own and a bar of fixed width across two inputs.
 */
#include "ui/console/device/ChanSource.h"

#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/device/SourceDragContainer.h"

ChanSource::ChanSource(SyncMultiClient& c, ChannelList& list, MxSyncTypes::InputSource& source, int type,
                       Property_Base<int>& pickerChannel, sigslot::signal_st<InputSourceType>& unassign)
    : client(c),
      channels(list),
      inputColour(source.inputColour),
      sourceType(type),
      colourPickerChannel(pickerChannel),
      unassignRequest(unassign)
{
    setOpaque(false);
    inputColour.AddListener(this);
    // Registers with each channel, since any of them may take or drop this source. The list is
    // held by reference and has to outlive the item, whose destructor walks it again.
    for (auto& channel : channels)
        if (channel != nullptr)
            channel->channelInputSource.AddListener(this);
    setDescription(InputSetup::labelName(sourceType));

    // Only a combo input that has no colour yet gets its default: the
    // user's own choice survives every rebuild of the page.
    if (const auto colour = InputSetup::defaultColour(sourceType);
        colour && inputColour.Get() == juce::Colour(0xff000000))
        inputColour.SetNow(juce::Colour(*colour));

    nameLabel.setText(InputSetup::labelName(sourceType), juce::dontSendNotification);
    nameLabel.setFont(getAppFont(0, 13.0f));
    nameLabel.setEditable(false, false);
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.setColour(juce::Label::textColourId, GetUIColour(1));
    nameLabel.setColour(juce::Label::backgroundColourId, GetUIColour(3));
    nameLabel.setColour(juce::Label::outlineColourId, GetUIColour(3));
    nameLabel.setAccessible(false);
    addChildComponent(nameLabel);
    // Types 0 to 6, the combo inputs and their pairs, show no name label here. The unsigned cast
    // lets a negative type count as large, so its label would show.
    nameLabel.setVisible(static_cast<unsigned>(sourceType) > 6u);

    unassignConnection = unassignRequest.connect([this](InputSourceType t) { OnUnassignRequested(t); });
    OnChanged(inputColour);
}

ChanSource::~ChanSource()
{
    // Unregisters while the channels and the source record still exist; the owner therefore has to
    // destroy its items before both.
    for (auto& channel : channels)
        if (channel != nullptr)
            channel->channelInputSource.RemoveListener(this);
    inputColour.RemoveListener(this);
    dragContainer.reset();
    unassignConnection.disconnect();
}

void ChanSource::OnChanged(SyncPropertyBase<juce::Colour>& property)
{
    if (&property != &inputColour)
        return;
    shownColour = inputColour.Get();
    repaint();
}

void ChanSource::OnChanged(SyncPropertyBase<InputSourceType>& property)
{
    for (auto& channel : channels)
        if (channel != nullptr && &channel->channelInputSource == &property)
        {
            // One refresh is enough whichever channel changed, because it looks at the whole
            // assignment again.
            RefreshAssignment();
            return;
        }
}

void ChanSource::RefreshAssignment()
{
    // An empty list means no channel uses this source: the bar then takes the same UI colour as
    // the label's background, and the input's own colour returns with the next assignment.
    shownColour = CollectChannelSourceTypes(client, sourceType).empty() ? GetUIColour(3) : inputColour.Get();
    repaint();
    resized();
}

void ChanSource::OnUnassignRequested(InputSourceType t)
{
    // The signal reaches every connected item, so without this test each of them would clear its
    // own channels.
    if (t != sourceType)
        return;
    // Exactly the listed sources: the engine's own clearing would also take
    // a listed pair's combo inputs, which need not overlap the source.
    unassignChannelsUsing(client, CollectChannelSourceTypes(client, t));
}

void ChanSource::mouseDown(const juce::MouseEvent&)
{
    // The panel does not receive clicks that land on an item, so an open colour picker is closed
    // from here too.
    if (colourPickerChannel.get() != -1)
        colourPickerChannel.set(-1);
}

void ChanSource::paint(juce::Graphics& g)
{
    g.setColour(shownColour);
    g.fillRoundedRectangle(colourBar.toFloat(), 2.0f);
}

void ChanSource::placeBar(int x, int w)
{
    const int h = getHeight();
    const int a = std::min(h, labelHeight);
    const int b = std::min(h - a, tileHeight);
    const int r = h - a - b;
    // r is the height left below the tile. With 10 or more the bar sits 5 below the tile and is 5
    // high; with 7 the distance drops to 2, and with 3 the bar touches the tile and is 3 high.
    colourBar = { x, a + b + std::min(r, 10) - std::min(r, 5), std::max(w, 0), std::max(std::min(r, 5), 0) };
}

void ChanSource::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int a = std::min(h, labelHeight);
    nameLabel.setBounds(0, 0, w, a);
    tileArea = { 0, a, w, std::min(h - a, tileHeight) };
    placeBar(0, w);
}

void ChanSourceMXS::resized()
{
    // The base call has to come first, as it computes the tileArea used below. The container is
    // tested because the base constructor does not create one.
    ChanSource::resized();
    if (dragContainer != nullptr)
        dragContainer->setBounds(tileArea);
}

void ChanSourceCompact::resized()
{
    ChanSource::resized();
    if (dragContainer != nullptr)
        dragContainer->setBounds(tileArea);
}

LinkedChanSource::LinkedChanSource(SyncMultiClient& c, ChannelList& list, MxSyncTypes::InputSource& source, int type,
                                   Property_Base<int>& pickerChannel, sigslot::signal_st<InputSourceType>& unassign,
                                   sigslot::signal_st<ReassignDialogVals>& reassign,
                                   Property_Base<std::vector<ChannelLinkModes>>& modes)
    : ChanSource(c, list, source, type, pickerChannel, unassign),
      linkedContainer(std::make_unique<LinkedSourceDragContainer>(type, pickerChannel, list, modes, reassign))
{
    setOpaque(false);
    addAndMakeVisible(*linkedContainer);
}

LinkedChanSource::~LinkedChanSource()
{
    linkedContainer.reset();
}

void LinkedChanSource::paint(juce::Graphics& g)
{
    ChanSource::paint(g);
}

void LinkedChanSource::resized()
{
    // Replaces the base layout without calling it: the name label is hidden for pair types and the
    // container takes the tile's place over the full width.
    const int w = getWidth();
    const int h = getHeight();
    const int a = std::min(h, labelHeight);
    const int b = std::min(h - a, tileHeight);
    linkedContainer->setBounds(0, a, w, b);
    // Centres a bar of 125: at a width of 189, m is 32 and the bar 189 - 64 = 125. An odd
    // difference makes it one pixel wider.
    const int m = (w - 125) / 2;
    placeBar(m, w - 2 * m);
}
