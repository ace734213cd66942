/*
 * Builds a row of fader tiles for a call slot and carries out the assignment when the button is
 * pressed. The page owns the channel and source records; a tile borrows them, listens for changes
 * and rebuilds its icon, badges and layout from the current source value. Clicking a tile moves
 * the single selection to it, and the button handler combines that tile's fader with the shared
 * slot index. Subclasses build the tiles in their constructors, and lay them out after the base
 * class has set the bands.
 */
#include "ui/console/calling/answering/SIPFaderAssign.h"

#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/answering/SIPIncomingCall.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/common/SIPUtils.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

namespace {
constexpr int faderCount = 9;
constexpr int tileWidth = 70, tileGap = 4;

// Source values as the tiles draw them.
constexpr int firstPair = 4, lastPhysical = 6, firstOther = 7;

// A white drawing of a short caption within a box of w x h: our own simple
// icons for what a fader plays.
std::unique_ptr<juce::Drawable> captionDrawing(const juce::String& caption, float w, float h)
{
    juce::Path path;
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(getAppFont(1, 1.0f).withPointHeight(h * 0.5f), caption, 0.0f, 0.0f, w, h,
                         juce::Justification::centred, 2);
    glyphs.createPath(path);
    // The outline is inset by 1 because the 2 wide stroke is centred on the path; on the box edge,
    // half of it would fall outside.
    path.addRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 6.0f);
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(path);
    d->setFill(juce::Colours::transparentBlack);
    d->setStrokeFill(juce::Colours::white);
    d->setStrokeType(juce::PathStrokeType(2.0f));
    return d;
}

// The input kinds 0 to 3 (a microphone, a line, an instrument, a headset).
std::unique_ptr<juce::Drawable> inputKindDrawing(int kind)
{
    static const char* const captions[] = { "MIC", "LINE", "INST", "HS" };
    if (kind < 0 || kind > 3)
        return nullptr;
    return captionDrawing(captions[kind], 60.0f, 60.0f);
}

// Sources 7 to 15, then the calling slots 16 to 18.
std::unique_ptr<juce::Drawable> sourceDrawing(int source)
{
    static const char* const captions[] = { "USB",   "CHAT", "USB 2", "BT", "PADS", "GAME",
                                            "MUSIC", "VA",   "VB",    "P1", "P2",   "P3" };
    // The table starts at source 7, so source 9 reads entry 2, "USB 2". Its twelve entries cover
    // sources up to 18; raising InputSources::count needs a new caption too.
    if (source < firstOther || source >= InputSources::count)
        return nullptr;
    return captionDrawing(captions[source - firstOther], 60.0f, 60.0f);
}

// The round badge of physical input n (0 to 3), 21 x 21.
std::unique_ptr<juce::Drawable> inputBadge(int n)
{
    juce::Path path;
    path.addEllipse(0.5f, 0.5f, 20.0f, 20.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(getAppFont(1, 1.0f).withPointHeight(13.0f), juce::String(n + 1), 0.0f, 0.0f, 21.0f, 21.0f,
                         juce::Justification::centred, 1);
    juce::Path digit;
    glyphs.createPath(digit);
    auto group = std::make_unique<juce::DrawableComposite>();
    auto disc = std::make_unique<juce::DrawablePath>();
    disc->setPath(path);
    disc->setFill(juce::Colours::white);
    auto number = std::make_unique<juce::DrawablePath>();
    number->setPath(digit);
    number->setFill(juce::Colours::black);
    // The composite owns the released children and deletes them. The disc goes in first so that
    // the digit is painted over it.
    group->addAndMakeVisible(disc.release());
    group->addAndMakeVisible(number.release());
    return group;
}

// The inset of the icon in its box, by source.
double insetOf(int s)
{
    // The result is the share of the box trimmed from each side, not from the whole: 0.25 leaves
    // the icon half the width and half the height.
    if (s >= 0 && s <= lastPhysical)
        return 0.21;
    if (s == 8 || s == 13 || s == 14 || s == 15)
        return 0.25;
    if (InputSources::isCallingSource(s))
        return 0.1;
    return 0.18;
}

// Both the icon building and the layout ask this, so a badge and the room reserved for it agree.
// Source 2 has no badge on the compact console.
bool hasSingleBadge(int s, bool compact)
{
    return s == 0 || s == 1 || s == 3 || (s == 2 && !compact);
}
} // namespace

// The channel and the sources are held by reference and must outlive the tile. It listens to the
// input kind of every source, not just the current one, so a change of source needs no new
// registration.
FaderSlotItem::FaderSlotItem(bool isCompact, int index, MxSyncTypes::Channel& c,
                             std::vector<std::unique_ptr<MxSyncTypes::InputSource>>& s)
    : juce::Button({}), channel(c), sources(s), compact(isCompact), faderIndex(index)
{
    setOpaque(false);
    channel.channelInputSource.AddListener(this);
    OnChanged(channel.channelInputSource);
    for (auto& source : sources)
        source->inputType.AddListener(this);
    selectedConnection = selected.changed.connect([this](bool) { repaint(); });
}

FaderSlotItem::~FaderSlotItem()
{
    for (auto& source : sources)
        source->inputType.RemoveListener(this);
    channel.channelInputSource.RemoveListener(this);
}

int FaderSlotItem::Source() const
{
    return int(channel.channelInputSource.Get());
}

std::unique_ptr<juce::Drawable> FaderSlotItem::MakeInputKindIcon(int source) const
{
    if (source < 0 || source >= int(sources.size()))
        return nullptr;
    return inputKindDrawing(int(sources[size_t(source)]->inputType.Get()));
}

void FaderSlotItem::UpdateSourceIcons()
{
    icon.reset();
    singleBadge.reset();
    firstPairBadge.reset();
    secondPairBadge.reset();
    const int s = Source();
    // This case must come before the physical range, which also contains 2 and would draw the
    // input kind instead.
    if (s == 2 && compact)
        icon = captionDrawing("IN", 142.0f, 171.0f); // the compact console's own input
    else if (s >= 0 && s <= lastPhysical)
        icon = MakeInputKindIcon(s);
    else
        icon = sourceDrawing(s);
    if (hasSingleBadge(s, compact))
        singleBadge = inputBadge(s);
    else if (s >= firstPair && s <= lastPhysical)
    {
        // A pair source shows two neighbouring inputs: source 4 gives badges "1" and "2", source 5
        // gives "2" and "3", source 6 gives "3" and "4".
        firstPairBadge = inputBadge(s - firstPair);
        secondPairBadge = inputBadge(s - firstPair + 1);
    }
}

void FaderSlotItem::OnChanged(SyncPropertyBase<InputSourceType>&)
{
    UpdateSourceIcons();
    // The layout depends on the source as well as the size: a badge row pushes the icon down, and
    // the inset varies. New bounds are therefore worked out even though the tile keeps its size.
    resized();
    repaint();
}

void FaderSlotItem::OnChanged(SyncPropertyBase<InputModeType>&)
{
    UpdateSourceIcons();
    resized();
    repaint();
}

void FaderSlotItem::resized()
{
    const int s = Source();
    int top = 10 + 22;
    singleBadgeArea = firstPairBadgeArea = secondPairBadgeArea = {};
    if (hasSingleBadge(s, compact))
    {
        singleBadgeArea = { (getWidth() - 25) / 2, top, 25, 25 };
        top += 25;
    }
    else if (s >= firstPair && s <= lastPhysical)
    {
        // Each badge is centred in its half. In a 70 x 200 tile they sit at x 5 and 40, and the
        // icon's box starts at y 57 with height 123; the 0.21 inset then leaves an icon area of 42
        // x 73 at (14, 82).
        const int half = getWidth() / 2;
        firstPairBadgeArea = { (half - 25) / 2, top, 25, 25 };
        secondPairBadgeArea = { half + (getWidth() - half - 25) / 2, top, 25, 25 };
        top += 25;
    }
    const juce::Rectangle<int> box(0, top, getWidth(), std::max(getHeight() - 20 - top, 0));
    const double f = insetOf(s);
    iconArea = box.reduced(std::max(int(box.getWidth() * f), 0), std::max(int(box.getHeight() * f), 0));
}

void FaderSlotItem::paintButton(juce::Graphics& g, bool, bool)
{
    const auto area = getLocalBounds().toFloat();
    g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(137), 0.0f, GetUIColour(138), area.getHeight()));
    g.fillRoundedRectangle(area, 4.0f);
    const auto draw = [&g](const std::unique_ptr<juce::Drawable>& d, juce::Rectangle<int> r) {
        d->drawWithin(g, r.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    };
    const int s = Source();
    if (s == 0 || s == 1 || s == 3)
    {
        if (singleBadge != nullptr && icon != nullptr)
        {
            draw(singleBadge, singleBadgeArea);
            draw(icon, iconArea);
        }
    }
    else if (s == 2)
    {
        // Badge and icon are tested separately here, since the compact console shows source 2
        // without a badge. The other physical inputs are drawn complete or not at all.
        if (singleBadge != nullptr)
            draw(singleBadge, singleBadgeArea);
        if (icon != nullptr)
            draw(icon, iconArea);
    }
    else if (s >= firstPair && s <= lastPhysical)
    {
        if (firstPairBadge != nullptr && secondPairBadge != nullptr && icon != nullptr)
        {
            draw(firstPairBadge, firstPairBadgeArea);
            draw(secondPairBadge, secondPairBadgeArea);
            draw(icon, iconArea);
        }
    }
    else if (icon != nullptr)
        draw(icon, iconArea);
    // Painted last, so the half-transparent veil covers the icon and badges too.
    if (selected.get())
    {
        g.setColour(GetUIColour(1).withAlpha(juce::uint8(0x80)));
        g.fillRoundedRectangle(area, 4.0f);
    }
}

SIPFaderAssign::SIPFaderAssign(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& nav,
                               Property_Base<int>& selection, sigslot::signal<bool>& s,
                               sigslot::signal_st<int>& channelRequest)
    : navigation(nav), selectedCallSlot(selection), show(s), channelSelectRequest(channelRequest)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    calling = std::make_unique<MxSyncTypes::SIPCalling>(client);
    reassignButton = std::make_unique<BasicMxButton>("Reassign Fader", false, GetUIColour(64), GetUIColour(112),
                                                     GetUIColour(112), 16.0f);
    reassignButton->addListener(this);
    addAndMakeVisible(*reassignButton);
    setOpaque(false);
    // Position is identity in both lists: channels are looked up by fader index and sources by
    // source value, so neither may be reordered or have gaps.
    for (int i = 0; i < faderCount; ++i)
        channels.push_back(std::make_unique<MxSyncTypes::Channel>(client, i));
    for (int i = 0; i < InputSources::count; ++i)
        sources.push_back(std::make_unique<MxSyncTypes::InputSource>(client, i));
    // A slot outside 1 to 3 would put no source on the fader and refuse the
    // call; the button waits for a real slot.
    const auto enable = [this](int k) {
        reassignButton->setEnabled(k >= 0 && k < SIPUtils::callingSlotCount);
        repaint();
    };
    slotConnection = selectedCallSlot.changed.connect(enable);
    // The connection reports later changes, so the current slot is applied once by hand. The
    // repaint inside is for the heading, which names the slot.
    enable(selectedCallSlot.get());
}

SIPFaderAssign::~SIPFaderAssign()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    slotConnection.disconnect();
    reassignButton->removeListener(this);
    // Tiles unregister from the channels and sources as they are destroyed, so they must go while
    // those records still exist.
    tiles.clear();
}

void SIPFaderAssign::BuildTiles(bool compact, const std::vector<int>& hidden)
{
    for (int i = 0; i < faderCount; ++i)
    {
        auto tile = std::make_unique<FaderSlotItem>(compact, i, *channels[size_t(i)], sources);
        tile->onClick = [this, i] { Select(i); };
        // Hidden faders still get a tile, which keeps a tile's position in the list equal to its
        // fader index. The indices in hidden count from 0.
        const bool shown = std::find(hidden.begin(), hidden.end(), i) == hidden.end();
        addChildComponent(*tile);
        tile->setVisible(shown);
        tiles.push_back(std::move(tile));
    }
}

void SIPFaderAssign::Select(int index)
{
    // Writing the flag on every tile keeps at most one selected. Clicking the selected tile again
    // leaves it selected.
    for (auto& tile : tiles)
        tile->selected.set(tile->FaderIndex() == index);
}

int SIPFaderAssign::VisibleRows() const
{
    // Counts tiles, not rows: 9 on the flagship console and 7 on the compact one.
    int n = 0;
    for (auto& tile : tiles)
        n += tile->isVisible() ? 1 : 0;
    return n;
}

void SIPFaderAssign::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (button != reassignButton.get())
        return;
    const int k = selectedCallSlot.get();
    if (k < 0 || k >= SIPUtils::callingSlotCount)
        return;
    FaderSlotItem* chosen = nullptr;
    for (auto& tile : tiles)
        if (chosen == nullptr && tile->selected.get())
            chosen = tile.get();
    // With no tile selected the click does nothing and the dialog stays open.
    if (chosen == nullptr)
        return;
    const int f = chosen->FaderIndex();
    channels[size_t(f)]->channelInputSource.Set(InputSourceType(SIPUtils::firstCallingSource + k));
    // The accept needs the call's id from the console's current details. If they are empty or
    // unreadable no accept is sent, but the fader keeps its new source and the dialog still
    // closes.
    if (const auto details = SIPUtils::parseIncomingCallDetails(calling->sipIncomingCallDetails.Get()))
        calling->sipIncomingCallAccept.Set(SIPUtils::acceptCallCommand(details->id, k));
    // The steps below still use members, so a handler of this signal must not delete the page.
    show(false);
    channelSelectRequest(f);
    // Clearing the slot also disables the button through the connection made in the constructor. k
    // was read beforehand and is not affected.
    selectedCallSlot.set(-1);
    ResetSIPNavigation(navigation);
}

juce::AttributedString SIPFaderAssign::Heading() const
{
    const auto regular = getAppFont(0, 1.0f).withPointHeight(18.0f);
    const auto bold = getAppFont(1, 1.0f).withPointHeight(18.0f);
    const auto colour = GetUIColour(64);
    juce::AttributedString text;
    text.setJustification(juce::Justification::centred);
    text.append("Select a fader channel to\nassign ", regular, colour);
    // Slots count from 0 in the code and from 1 on screen: slot 0 reads "Parlo 1".
    text.append("Parlo " + juce::String(selectedCallSlot.get() + 1), bold, colour);
    return text;
}

void SIPFaderAssign::paint(juce::Graphics& g)
{
    Heading().draw(g, headingArea.toFloat());
}

void SIPFaderAssign::resized()
{
    // Heading and button each take a band of 27% of the height and the tiles get the rest. At
    // height 400, b is 108, the button's top is at 321 and the tile band is 184 high.
    const int h = getHeight(), b = int(h * 0.27);
    headingArea = { 0, 0, getWidth(), b };
    reassignButton->setBounds((getWidth() - 250) / 2, h - b + (b - 50) / 2, 250, 50);
    tileBand = { 0, b, getWidth(), std::max(h - 2 * b, 0) };
}

void SIPFaderAssign::LayOutTiles()
{
    const int n = VisibleRows();
    // Nine tiles need 9 * 70 + 8 * 4 = 662, seven need 514. The max stops an empty row from
    // counting a gap of -4.
    const int rowWidth = n * tileWidth + std::max(n - 1, 0) * tileGap;
    int x = tileBand.getX() + (tileBand.getWidth() - rowWidth) / 2;
    for (auto& tile : tiles)
    {
        // A hidden tile does not advance x, so its neighbours close up without a hole.
        if (!tile->isVisible())
            continue;
        tile->setBounds(x, tileBand.getY(), tileWidth, tileBand.getHeight());
        x += tileWidth + tileGap;
    }
}

SIPFaderAssignMXS::SIPFaderAssignMXS(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& nav,
                                     Property_Base<int>& selection, sigslot::signal<bool>& s,
                                     sigslot::signal_st<int>& channelRequest)
    : SIPFaderAssign(client, nav, selection, s, channelRequest)
{
    BuildTiles(false, {});
}

void SIPFaderAssignMXS::resized()
{
    // The base must run first, because LayOutTiles reads the tileBand it sets.
    SIPFaderAssign::resized();
    LayOutTiles();
}

SIPFaderAssignCompact::SIPFaderAssignCompact(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& nav,
                                             Property_Base<int>& selection, sigslot::signal<bool>& s,
                                             sigslot::signal_st<int>& channelRequest)
    : SIPFaderAssign(client, nav, selection, s, channelRequest)
{
    // The flag also changes how source 2 is drawn. The list names faders 5 and 6 by their indices
    // from 0.
    BuildTiles(true, { 4, 5 });
}

void SIPFaderAssignCompact::resized()
{
    SIPFaderAssign::resized();
    LayOutTiles();
}
