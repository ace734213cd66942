/*
 * Lays out and paints one channel strip and keeps it in step with the channel's source, the
 * sources' input types and the bound source's colour. A change of source reaches OnChanged, which
 * rebuilds the pictures, binds a new source record for the colour, then lays out and repaints. The
 * base leaves source 2 without picture or badge, and each model's subclass fills that gap in its
 * overrides. Layout takes two steps: the base cuts the areas and picks an inset, then the subclass
 * ends with finishLayout, which applies it.
 */
#include "ui/console/device/ChanStrip.h"

#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/console/device/ChanStripDropTarget.h"
#include "ui/console/device/SourcePictures.h"

namespace {

constexpr juce::uint32 bodyTop = 0xff424242;
constexpr juce::uint32 bodyFoot = 0xff2d2d2d;

// Source 2, the third combo input, is absent because the two models show it differently; each
// subclass tests for it by itself.
bool isSingleCombo(int s)
{
    return s == 0 || s == 1 || s == 3;
}

// Pair s joins inputs s - 3 and s - 2: 4 is inputs 1 and 2, 6 is inputs 3 and 4.
bool isPair(int s)
{
    return s >= 4 && s <= 6;
}

// Keeps the band's height and centres a width of w in it: 27 in a band of 78 gives offset 25 and
// width 27. In a band narrower than w the offset turns negative and the result overhangs, so 27 in
// 20 starts at -3 and is 26 wide.
juce::Rectangle<int> centred(juce::Rectangle<int> band, int w)
{
    const int x = (band.getWidth() - w) / 2;
    return { band.getX() + x, band.getY(), std::max(std::min(w, band.getWidth() - 2 * x), 0), band.getHeight() };
}

} // namespace

// Reads the type at the moment of the call, so the picture must be made again after inputType
// changes. Null is a normal result, which drawIn skips.
std::unique_ptr<juce::Drawable> CreateInputTypePicture(MxSyncTypes::Channel& channel, InputSourceList& sources)
{
    const int s = channel.channelInputSource.Get();
    // The source indexes the records only once it is known to be one.
    if (!InputSources::isSource(s) || size_t(s) >= sources.size() || sources[size_t(s)] == nullptr)
        return nullptr;
    return SourcePictures::inputType(int(sources[size_t(s)]->inputType.Get()));
}

ChanStrip::PickerButton::PickerButton() : juce::Button({}), picture(SourcePictures::pickerRing()) {}

ChanStrip::PickerButton::~PickerButton() = default;

void ChanStrip::PickerButton::resized()
{
    // In a button 27 wide the offset is 27 / 2 - 13 = 0, so the box covers it exactly.
    iconBox = { getWidth() / 2 - 13, getHeight() / 2 - 13, 27, 27 };
}

void ChanStrip::PickerButton::paintButton(juce::Graphics& g, bool, bool down)
{
    if (picture != nullptr)
        picture->drawWithin(g, iconBox.toFloat(), juce::RectanglePlacement::centred, down ? 0.5f : 1.0f);
}

// dropHighlightProperty is declared before dropTarget, so it is built before the target takes its
// reference and is destroyed after it.
ChanStrip::ChanStrip(int index, sigslot::signal_st<int>& configRequest, SyncMultiClient& c, MxSyncTypes::Channel& ch,
                     ChannelList& channels, InputSourceList& sourceList, Property_Base<int>& pickerChannel,
                     sigslot::signal_st<InputSourceType>& unassign)
    : client(c),
      channel(ch),
      channelConfigRequest(configRequest),
      sources(sourceList),
      channelIndex(index),
      dropTarget(std::make_unique<ChanStripDropTarget>(dropHighlightProperty, c, ch, channels, sourceList, index)),
      configureButton(std::make_unique<ColouredDrawableButton>(0)),
      pickerButton(std::make_unique<PickerButton>()),
      unassignButton(std::make_unique<ColouredDrawableButton>(0)),
      colourPickerChannel(pickerChannel),
      unassignRequest(unassign)
{
    setOpaque(false);
    addAndMakeVisible(*dropTarget);
    // The target covers part of the strip, and the strip would otherwise miss enter, exit and drag
    // events that land on it.
    dropTarget->addMouseListener(this, true);

    channel.channelInputSource.AddListener(this);
    // Fills in the present source at once. Virtual calls made from a constructor stay in this
    // class, so only the base pictures and layout result here; the subclass constructors therefore
    // call UpdateSourcePictures again.
    OnChanged(channel.channelInputSource);
    // Listens to every record, not just the current source's, so a change of source needs no new
    // registration here.
    for (auto& record : sources)
        if (record != nullptr)
            record->inputType.AddListener(this);

    const juce::String number(channelIndex + 1);
    {
        auto cog = SourcePictures::cog();
        // The button takes two images, so the second is a copy; without a cog both are null.
        auto copy = cog != nullptr ? cog->createCopy() : nullptr;
        SetDrawableButtonImages(*configureButton, copy, cog, {}, {}, {});
    }
    // Over the strip's gradient: nothing of its own behind the cog.
    configureButton->setOpaque(false);
    configureButton->setButtonStyle(juce::DrawableButton::ImageFitted);
    configureButton->setDescription("Configure channel " + number);
    configureButton->onClick = [this] { channelConfigRequest(channelIndex); };
    // Added hidden: the subclass's UpdateSourcePictures shows it once the channel has a source.
    addChildComponent(*configureButton);

    pickerButton->setDescription("Channel " + juce::translate(number) + " color picker");
    // Moving onto the button sends an exit for the component left behind, which hides both hover
    // buttons. The button's own enter, heard through this listener, shows them again.
    pickerButton->addMouseListener(this, true);
    // Passes on the index from 0, while the descriptions count channels from 1.
    pickerButton->onClick = [this] { colourPickerChannel.set(channelIndex); };
    addChildComponent(*pickerButton);

    unassignButton->addMouseListener(this, true);
    unassignButton->setOpaque(false);
    {
        auto cross = SourcePictures::cross();
        auto copy = cross != nullptr ? cross->createCopy() : nullptr;
        SetDrawableButtonImages(*unassignButton, copy, cross, {}, {}, {});
    }
    unassignButton->setButtonStyle(juce::DrawableButton::ImageOnButtonBackgroundOriginalSize);
    unassignButton->setDescription(juce::translate("Unassign channel " + number));
    // Only asks for the release. The buttons are hidden here because mouseEnter tests for a source
    // just on entry, and the pointer is still over the strip.
    unassignButton->onClick = [this] {
        unassignRequest(channel.channelInputSource.Get());
        unassignButton->setVisible(false);
        pickerButton->setVisible(false);
    };
    addChildComponent(*unassignButton);

    highlightConnection = dropHighlightProperty.changed.connect([this](bool on) { SetDropHighlight(on); });
}

// Removes the strip from everything it listens to, so channel and the source records must outlive
// it.
ChanStrip::~ChanStrip()
{
    channel.channelInputSource.RemoveListener(this);
    for (auto& record : sources)
        if (record != nullptr)
            record->inputType.RemoveListener(this);
    if (sourceRecord != nullptr)
        sourceRecord->inputColour.RemoveListener(this);
    highlightConnection.disconnect();
}

int ChanStrip::source() const
{
    return channel.channelInputSource.Get();
}

// Handles both the first fill from the constructor and later changes. Pictures come first, as they
// depend on the channel and the source list but not on sourceRecord.
void ChanStrip::OnChanged(SyncPropertyBase<InputSourceType>& property)
{
    if (&property == &channel.channelInputSource)
    {
        UpdateSourcePictures();
        const int s = source();
        if (sourceRecord != nullptr)
            sourceRecord->inputColour.RemoveListener(this);
        // A number that is no source binds the record to no node at all.
        sourceRecord = std::make_unique<MxSyncTypes::InputSource>(client, s);
        sourceRecord->inputColour.AddListener(this);
        // Only channels with index 0 to 5 take the source's colour at this point.
        colour = channelIndex > 5 || s == -1 ? noSourceColour : sourceRecord->inputColour.Get().getARGB();
    }
    resized();
    repaint();
}

// Rebuilds when the type of any listed record changes, even one that is not on this channel; the
// pictures then simply come out the same.
void ChanStrip::OnChanged(SyncPropertyBase<InputModeType>& property)
{
    for (auto& record : sources)
        if (record != nullptr && &record->inputType == &property)
        {
            UpdateSourcePictures();
            break;
        }
    resized();
    repaint();
}

void ChanStrip::OnChanged(SyncPropertyBase<juce::Colour>& property)
{
    // Compares addresses, so only the record bound last can recolour the strip.
    if (source() != -1 && sourceRecord != nullptr && &property == &sourceRecord->inputColour)
    {
        colour = sourceRecord->inputColour.Get().getARGB();
        repaint();
    }
}

void ChanStrip::SetDropHighlight(bool on)
{
    dropHighlight = on;
    repaint();
}

void ChanStrip::mouseEnter(const juce::MouseEvent&)
{
    const bool assigned = source() != -1;
    unassignButton->setVisible(assigned);
    // The colour picker is offered for the first six channels only; unassigning works on all.
    pickerButton->setVisible(channelIndex <= 5 && assigned);
}

void ChanStrip::mouseExit(const juce::MouseEvent&)
{
    unassignButton->setVisible(false);
    pickerButton->setVisible(false);
}

void ChanStrip::mouseDrag(const juce::MouseEvent& e)
{
    const int s = source();
    // Drag events keep coming while the pointer moves, so the last test prevents a second start,
    // and the middle one ignores the small jitter of a click.
    if (s == -1 || !e.mouseWasDraggedSinceMouseDown() || isDragAndDropActive())
        return;
    // For channel index 2 with source 7 this gives chan_2_7, the form that parseStripDrag reads;
    // change both together.
    const juce::String text = "chan_" + juce::String(channelIndex) + "_" + juce::String(s);
    setDescription(text);
    const auto shot = createComponentSnapshot(getLocalBounds(), true, 1.0f);
    // The strip is its own drag container. The final true puts the drag image on the desktop,
    // which lets it find targets outside this strip; with false only the strip's own children
    // could be hit.
    startDragging(text, this, juce::ScaledImage(shot, 1.0), true);
}

// Clears all four pictures first, so nothing from the former kind of source stays behind. Source
// -1, and source 2 at this level, end with none.
void ChanStrip::UpdateSourcePictures()
{
    sourcePicture.reset();
    inputBadge.reset();
    leftBadge.reset();
    rightBadge.reset();
    const int s = source();
    if (isSingleCombo(s))
    {
        sourcePicture = CreateInputTypePicture(channel, sources);
        // Badges count from 1: source 3 shows badge 4.
        inputBadge = SourcePictures::badge(s + 1);
    }
    else if (isPair(s))
    {
        sourcePicture = CreateInputTypePicture(channel, sources);
        leftBadge = SourcePictures::badge(s - 3);
        rightBadge = SourcePictures::badge(s - 2);
    }
    else if (s >= 7 && s <= 18)
    {
        sourcePicture = SourcePictures::ofSource(s);
    }
}

// Cuts from the outside in, and the order of cuts sets the positions. At a height of 300 the body
// runs from 46 to 259, the configure button from 209 to 236, and the picture from 63 to 209 before
// any badge is cut off.
void ChanStrip::resized()
{
    auto rest = getLocalBounds();
    rest.removeFromTop(27);
    unassignButton->setBounds(centred(rest.removeFromTop(10), 10));
    rest.removeFromTop(9);
    pickerButton->setBounds(centred(rest.removeFromBottom(27), 27));
    rest.removeFromBottom(14);
    bodyArea = rest;
    // The bar takes the body's lowest 11 pixels, or the whole body if that is shorter. Only its
    // lower corners are rounded, to follow the body's outline.
    const auto bar = bodyArea.withTop(std::max(bodyArea.getBottom() - 11, bodyArea.getY())).toFloat();
    colourBar.clear();
    colourBar.addRoundedRectangle(bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight(), cornerSize, cornerSize,
                                  false, false, true, true);
    rest.removeFromBottom(23);
    configureArea = centred(rest.removeFromBottom(27), 27);
    configureButton->setBounds(configureArea);
    rest.removeFromTop(17);
    pictureArea = rest;
    // Just chosen here and applied in finishLayout, since a subclass may still cut a badge row.
    // Combo inputs and pairs keep this value.
    pictureInset = 0.21f;
    badgeArea = leftBadgeArea = rightBadgeArea = {};
    const int s = source();
    if (isSingleCombo(s))
    {
        badgeArea = centred(pictureArea.removeFromTop(20), 20);
    }
    else if (isPair(s))
    {
        auto cut = pictureArea.removeFromTop(20);
        // Takes the left half out of cut, so cut itself is the right half from here on.
        auto left = cut.removeFromLeft(cut.getWidth() / 2);
        leftBadgeArea = juce::Rectangle<int>(20, 20).withCentre(left.getCentre());
        rightBadgeArea = juce::Rectangle<int>(20, 20).withCentre(cut.getCentre());
    }
    else if (s == 8 || s == 13 || s == 14 || s == 15)
        pictureInset = 0.25f;
    else if (s >= 16 && s <= 18)
        pictureInset = 0.1f;
    else if (s != 2)
        pictureInset = 0.18f;
}

// Call once after each ChanStrip::resized, as the last step: it shrinks pictureArea in place, so a
// second call would shrink it again. An inset of 0.25 takes 25 off each side of a width of 100 and
// leaves 50.
void ChanStrip::finishLayout()
{
    const int dx = int(pictureInset * float(pictureArea.getWidth()));
    const int dy = int(pictureInset * float(pictureArea.getHeight()));
    pictureArea = pictureArea.reduced(std::min(dx, pictureArea.getWidth() / 2),
                                      std::min(dy, pictureArea.getHeight() / 2));
    // An area of 78 by 71 with a margin of 3 on each side, centred across the body and set 13
    // below its middle: 10 in the formula is 13 less the margin.
    dropTarget->setBounds(bodyArea.getX() + (bodyArea.getWidth() - 78) / 2 - 3,
                          bodyArea.getY() + (bodyArea.getHeight() - 71) / 2 + 10, 84, 77);
}

void ChanStrip::drawIn(juce::Graphics& g, const std::unique_ptr<juce::Drawable>& d, juce::Rectangle<int> area)
{
    if (d != nullptr)
        d->drawWithin(g, area.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void ChanStrip::paint(juce::Graphics& g)
{
    const auto body = bodyArea.toFloat();
    g.setGradientFill(
        juce::ColourGradient::vertical(juce::Colour(bodyTop), body.getY(), juce::Colour(bodyFoot), body.getBottom()));
    g.fillRoundedRectangle(body, cornerSize);
    if (dropHighlight)
    {
        const juce::Point<float> centre(body.getWidth() / 2.0f, body.getHeight() / 2.0f);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x00ffffff), centre, juce::Colour(0x40ffffff),
                                               centre.translated(body.getHeight() / 2.0f, 0.0f), true));
        g.fillRoundedRectangle(body, cornerSize);
    }
    g.setColour(juce::Colour(colour));
    g.fillPath(colourBar);
    // Channels from index 6 get a white sheen over the bar, from clear at the top to about 30
    // percent at the bottom.
    if (channelIndex > 5)
    {
        const auto bar = colourBar.getBounds();
        g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0x00ffffff), bar.getY(), juce::Colour(0x4cffffff),
                                                         bar.getBottom()));
        g.fillPath(colourBar);
    }
    const int s = source();
    // These sources have a picture and no badge. The branches below draw nothing unless picture
    // and badges are all present.
    if (s >= 7 && s <= 18)
        drawIn(g, sourcePicture, pictureArea);
    else if (isSingleCombo(s) && inputBadge != nullptr && sourcePicture != nullptr)
    {
        drawIn(g, inputBadge, badgeArea);
        drawIn(g, sourcePicture, pictureArea);
    }
    else if (isPair(s) && leftBadge != nullptr && rightBadge != nullptr && sourcePicture != nullptr)
    {
        drawIn(g, leftBadge, leftBadgeArea);
        drawIn(g, rightBadge, rightBadgeArea);
        drawIn(g, sourcePicture, pictureArea);
    }
}

ChanStripMXS::~ChanStripMXS() = default;

void ChanStripMXS::UpdateSourcePictures()
{
    ChanStrip::UpdateSourcePictures();
    // Here combo input 3 looks like the other single inputs, with its type picture and badge 3.
    // This follows the base call, which clears both.
    if (source() == 2)
    {
        sourcePicture = CreateInputTypePicture(channel, sources);
        inputBadge = SourcePictures::badge(3);
    }
    configureButton->setVisible(source() != -1);
    // The badge row depends on the source, so new pictures need a new layout.
    resized();
    repaint();
}

void ChanStripMXS::resized()
{
    ChanStrip::resized();
    // Must come before finishLayout, so that the inset is taken from what is left under the badge.
    if (source() == 2)
        badgeArea = centred(pictureArea.removeFromTop(20), 20);
    finishLayout();
}

void ChanStripMXS::paint(juce::Graphics& g)
{
    ChanStrip::paint(g);
    if (source() == 2)
    {
        drawIn(g, sourcePicture, pictureArea);
        drawIn(g, inputBadge, badgeArea);
    }
}

ChanStripCompact::~ChanStripCompact() = default;

void ChanStripCompact::UpdateSourcePictures()
{
    ChanStrip::UpdateSourcePictures();
    if (source() == 2)
    {
        // Shows a headset whatever the input type, with black turned to white for the dark body,
        // and no badge.
        sourcePicture = SourcePictures::headset();
        if (sourcePicture != nullptr)
            sourcePicture->replaceColour(juce::Colour(0xff000000), juce::Colour(0xffffffff));
    }
    configureButton->setVisible(source() != -1);
    resized();
    repaint();
}

void ChanStripCompact::resized()
{
    // No badge row is cut for source 2, so the headset gets the full picture area.
    ChanStrip::resized();
    finishLayout();
}

void ChanStripCompact::paint(juce::Graphics& g)
{
    ChanStrip::paint(g);
    if (source() == 2)
        drawIn(g, sourcePicture, pictureArea);
}
