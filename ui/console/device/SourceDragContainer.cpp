/*
 * Draws the source tiles and starts a drag whose text is the source's name. LoadSourcePicture()
 * fills the picture, name and box size, and resized() then centres the box, so the derived tiles'
 * loaders end with resized() and repaint(). The plain constructor loads nothing, which leaves that
 * call to whoever creates a single tile; the linked pair's tile loads itself. Its unlink button
 * clears the pair's link modes or, when a channel uses the pair, sends a reassign request instead.
 */
#include "ui/console/device/SourceDragContainer.h"

#include "sync/records/ChannelRecords.h"
#include "ui/console/device/SourcePictures.h"

namespace {

constexpr juce::uint32 faceTop = 0xff424242;
constexpr juce::uint32 faceFoot = 0xff2d2d2d;
constexpr juce::uint32 unlinkFace = 0xff292929;
constexpr int pairTileWidth = 125;

// The picture box of each source type.
juce::Point<int> boxOf(int type)
{
    // The picture is scaled into this box with its proportions kept: the 142 x 171 headset in the
    // default 30 x 50 box is limited by its width and comes out about 30 x 36. Types 0 to 3 take
    // the default.
    switch (type)
    {
        case 7: return { 24, 35 };
        case 8: return { 22, 24 };
        case 9: return { 24, 35 };
        case 10: return { 28, 41 };
        case 11: return { 32, 29 };
        case 12: return { 26, 26 };
        case 13: return { 20, 21 };
        case 14: return { 17, 17 };
        case 15: return { 15, 17 };
        case 16:
        case 17:
        case 18: return { 52, 50 };
        default: return { 30, 50 };
    }
}

juce::ColourGradient face(float height)
{
    return juce::ColourGradient::vertical(juce::Colour(faceTop), 0.0f, juce::Colour(faceFoot), height);
}

// Red, green and blue times 5/7, truncated, as a pressed button draws.
juce::Colour pressed(juce::Colour c)
{
    auto scale = [](juce::uint8 v) { return juce::uint8(float(v) * 0.71428573f); };
    return juce::Colour(scale(c.getRed()), scale(c.getGreen()), scale(c.getBlue()), c.getAlpha());
}

} // namespace

SourceDragContainer::SourceDragContainer(int type, Property_Base<int>& pickerChannel)
    : sourceType(type), colourPickerChannel(pickerChannel)
{
    setOpaque(false);
    setComponentID("device");
}

SourceDragContainer::~SourceDragContainer() = default;

void SourceDragContainer::mouseDown(const juce::MouseEvent&)
{
    // The property is set only while a pop-up is open, so an ordinary press leaves it alone.
    if (colourPickerChannel.get() != -1)
        colourPickerChannel.set(-1);
}

void SourceDragContainer::mouseDrag(const juce::MouseEvent& e)
{
    if (!e.mouseWasDraggedSinceMouseDown())
        return;
    // The tile's own snapshot follows the mouse, and the text dragged is the description that
    // LoadSourcePicture() set.
    const auto shot = createComponentSnapshot(getLocalBounds(), true, 1.0f);
    startDragging(getDescription(), this, juce::ScaledImage(shot, 1.0), true);
}

void SourceDragContainer::LoadSourcePicture()
{
    // Types 0, 1 and 3 become inputs 1, 2 and 4. Type 2 is passed as 0, which yields no picture,
    // because the flagship and compact tiles each choose their own. From type 4 on the number
    // exceeds 4, so ofSource() is asked; if it has none either, the old picture stays.
    if (auto p = SourcePictures::numberedInput(sourceType == 2 ? 0 : sourceType + 1))
        picture = std::move(p);
    else if (auto q = SourcePictures::ofSource(sourceType))
        picture = std::move(q);
    name = InputSetup::dragName(sourceType);
    const auto box = boxOf(sourceType);
    // The box goes back to the origin here, so resized() has to run afterwards to centre it.
    pictureBox = { 0, 0, box.x, box.y };
    setDescription(name);
}

void SourceDragContainer::resized()
{
    pictureBox.setPosition(getWidth() / 2 - pictureBox.getWidth() / 2, getHeight() / 2 - pictureBox.getHeight() / 2);
}

void SourceDragContainer::paint(juce::Graphics& g)
{
    g.setGradientFill(face(float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    if (picture != nullptr)
        picture->drawWithin(g, pictureBox.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void SourceDragContainerMXS::LoadSourcePicture()
{
    SourceDragContainer::LoadSourcePicture();
    if (sourceType == 2)
        picture = SourcePictures::numberedInput(3);
    resized();
    repaint();
}

void SourceDragContainerCompact::LoadSourcePicture()
{
    SourceDragContainer::LoadSourcePicture();
    if (sourceType == 2)
    {
        picture = SourcePictures::headset();
        // The headset is drawn black and would hardly show on the dark face, so it is turned
        // white.
        if (picture != nullptr)
            picture->replaceColour(juce::Colour(0xff000000), juce::Colour(0xffffffff));
    }
    resized();
    repaint();
}

LinkedSourceDragContainer::UnlinkButton::UnlinkButton() : juce::Button({}), icon(SourcePictures::linkSymbol())
{
    setOpaque(false);
}

LinkedSourceDragContainer::UnlinkButton::~UnlinkButton() = default;

void LinkedSourceDragContainer::UnlinkButton::resized()
{
    const int s = getWidth() - 6;
    iconBox = { 3, (getHeight() - s) / 2, s, s };
}

void LinkedSourceDragContainer::UnlinkButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const juce::Colour base(unlinkFace);
    g.fillAll(down ? pressed(base) : base);
    if (icon != nullptr)
        icon->drawWithin(g, iconBox.toFloat(), juce::RectanglePlacement::centred, down ? 0.5f : 1.0f);
}

LinkedSourceDragContainer::LinkedSourceDragContainer(int type, Property_Base<int>& pickerChannel, ChannelList& list,
                                                     Property_Base<std::vector<ChannelLinkModes>>& modes,
                                                     sigslot::signal_st<ReassignDialogVals>& reassign)
    : SourceDragContainer(type, pickerChannel),
      channels(list),
      linkModes(modes),
      reassignRequest(reassign),
      unlinkButton(std::make_unique<UnlinkButton>()),
      pairIndex(type - 4)
{
    unlinkButton->setDescription(
        juce::translate("Unlink inputs " + juce::String(pairIndex + 1) + " and " + juce::String(pairIndex + 2)));
    unlinkButton->addListener(this);
    setComponentID("device");
    addAndMakeVisible(*unlinkButton);
    // The class is final, so this virtual call reaches its own loader. That loader runs resized(),
    // which needs unlinkButton to exist already.
    LoadSourcePicture();
}

LinkedSourceDragContainer::~LinkedSourceDragContainer()
{
    unlinkButton->removeListener(this);
}

void LinkedSourceDragContainer::LoadSourcePicture()
{
    // The base loader is not called, so picture stays empty and paint() uses these two. Type 4 has
    // pairIndex 0 and shows inputs 1 and 2; type 6 shows 3 and 4.
    leftPicture = SourcePictures::numberedInput(pairIndex + 1);
    rightPicture = SourcePictures::numberedInput(pairIndex + 2);
    name = InputSetup::dragName(sourceType);
    setDescription(name);
    resized();
    repaint();
}

void LinkedSourceDragContainer::resized()
{
    // The pair keeps a width of 124 to 126, centred, whatever the tile's width. At 125, m is 0 and
    // e is 51: the halves cover 0 to 51 and 74 to 125, with the button 23 wide between them. In a
    // narrower tile m is negative and the outer edges are cut off.
    const int w = getWidth();
    const int h = std::max(getHeight(), 0);
    const int m = (w - pairTileWidth) / 2;
    const int d = w - 2 * m;
    const int e = d / 2 - 11;
    leftArea = { m, 0, std::max(e, 0), h };
    rightArea = { m + d - e, 0, std::max(e, 0), h };
    buttonArea = { m + e, 0, std::max(d - 2 * e, 0), h };
    unlinkButton->setBounds(buttonArea);
}

void LinkedSourceDragContainer::paint(juce::Graphics& g)
{
    g.setGradientFill(face(float(getHeight())));
    juce::Path halves;
    const auto l = leftArea.toFloat();
    const auto r = rightArea.toFloat();
    // The flags round only the outer corners, so the inner edges meet the button squarely.
    halves.addRoundedRectangle(l.getX(), l.getY(), l.getWidth(), l.getHeight(), 4.0f, 4.0f, true, false, true, false);
    halves.addRoundedRectangle(r.getX(), r.getY(), r.getWidth(), r.getHeight(), 4.0f, 4.0f, false, true, false, true);
    g.fillPath(halves);
    const auto natural = juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize;
    if (leftPicture != nullptr)
        leftPicture->drawWithin(g, l, natural, 1.0f);
    if (rightPicture != nullptr)
        rightPicture->drawWithin(g, r, natural, 1.0f);
}

void LinkedSourceDragContainer::buttonClicked(juce::Button* button)
{
    if (button != unlinkButton.get())
        return;
    // This is a copy; it is lengthened if short, so that pairIndex is a valid position in it.
    auto modes = linkModes.get();
    if (modes.size() < size_t(InputSetup::pairCount))
        modes.resize(size_t(InputSetup::pairCount), ChannelLinkModes {});
    int firstChannel = -1;
    for (size_t c = 0; c < channels.size(); ++c)
        if (channels[c] != nullptr && channels[c]->channelInputSource.Get() == sourceType)
        {
            firstChannel = int(c);
            break;
        }
    // The pair is reset in the copy before the branch, so the request and the direct path carry
    // the same new modes.
    modes[size_t(pairIndex)] = ChannelLinkModes {};
    // With the pair in use, linkModes is left unchanged here and the request carries the new modes
    // along with the first channel found.
    if (firstChannel >= 0)
    {
        static const char* const pairs[] = { " 1 + 2 ", " 2 + 3 ", " 3 + 4 " };
        ReassignDialogVals request;
        request.message = juce::String("Inputs") + pairs[pairIndex] + "are already assigned." + "\n"
                          + "Re-assigning will unpair any associated wireless TX devices.";
        request.sources = { InputSourceType(sourceType) };
        request.linkIndex = pairIndex;
        request.channel = firstChannel;
        request.linkModes = modes;
        reassignRequest(request);
        return;
    }
    linkModes.set(modes);
}
