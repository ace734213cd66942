/*
 * Channel source properties are the root of the state here: each change is reduced to a used-type
 * table, from it to three link modes, and those decide which combo items, link buttons and linked
 * items show. User requests take the opposite way, from a link button or reassignSignal through
 * the re-assign dialog into ApplyReassign, whose writes come back as channel changes. The strips
 * and source items are filled in from outside, so SourcesAdded has to follow before the page
 * reflects the console. Both console variants share layOut and differ in the numbers they hand it.
 */
#include "ui/console/device/AudioSetupPanel.h"

#include "common/ThreadChecks.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/console/device/ChanSource.h"
#include "ui/console/device/ChanStrip.h"
#include "ui/console/device/ChanStripDropTarget.h"
#include "ui/console/device/ChannelColorPopup.h"
#include "ui/console/device/LinkButton.h"
#include "ui/console/device/SourcePictures.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "update/manifest/VersionTriple.h"

#include <algorithm>

namespace {

constexpr juce::uint32 bandTop = 0xff212121;
constexpr juce::uint32 bandFoot = 0xff000000;
constexpr juce::uint32 fieldColour = 0xff4b4b4b;
constexpr juce::uint32 separatorColour = 0xffc4c4c4;
constexpr juce::uint32 hintColour = 0x66ffffff;
// Opacity 77 of 255, about 0.3, for the strips the colour picker is not open for.
constexpr float dimmedAlpha = 77.0f / 255.0f;

// One row a link button: its pair, what collides with it, where the request
// lands first, and what it does to the three link modes (-1: unchanged).
struct LinkRow
{
    int pair;
    // Types 0 to 3 are single inputs and 4 to 6 the pairs 1+2, 2+3 and 3+4. Pair 5 uses types 1
    // and 2, so it collides with both and with the pairs 4 and 6 that share one of them.
    std::vector<int> collisions; // in the order they are cleared
    // Holds the same types as collisions in another order: the first one in use names the channel
    // that receives the pair.
    std::vector<int> priority;
    std::array<int, 3> change;
    std::array<int, 8> textArgs; // inputA, inputB, pairX, pairY (rest unused)
};

const std::array<LinkRow, 3>& linkRows()
{
    static const std::array<LinkRow, 3> rows { {
        { 4, { 0, 1, 5 }, { 0, 1, 5 }, { 1, 0, -1 }, { 0, 1, 5, -1 } },
        { 5, { 1, 2, 4, 6 }, { 1, 4, 2, 6 }, { 0, 1, 0 }, { 1, 2, 4, 6 } },
        { 6, { 2, 3, 5 }, { 2, 3, 5 }, { -1, 0, 1 }, { 2, 3, 5, -1 } },
    } };
    return rows;
}

// Applies a row to the current modes. The change { 1, 0, -1 } on { 0, 1, 1 } gives { 1, 0, 1 }:
// the -1 keeps the third. The resize makes a shorter list count as unlinked where entries are
// missing.
std::vector<ChannelLinkModes> withChange(std::vector<ChannelLinkModes> modes, const std::array<int, 3>& change)
{
    modes.resize(3, ChannelLinkModes {});
    for (size_t i = 0; i < 3; ++i)
        if (change[i] >= 0)
            modes[i] = ChannelLinkModes(change[i]);
    return modes;
}

juce::String inputPiece(int i)
{
    return "Input " + juce::String(i + 1) + " ";
}

// Pair types start at 4, so p - 3 is the first input's number as shown: type 5 gives "Inputs 2 + 3
// ".
juce::String pairPiece(int p)
{
    return "Inputs " + juce::String(p - 3) + " + " + juce::String(p - 2) + " ";
}

// A centred band of width w in area, never of negative width.
juce::Rectangle<int> centredBand(juce::Rectangle<int> area, int w)
{
    // An area narrower than w makes x negative and the band overhangs on both sides: 400 wide with
    // w 482 gives x -41 and width 482. With an odd difference the band is one pixel wider than
    // asked.
    const int x = (area.getWidth() - w) / 2;
    return { area.getX() + x, area.getY(), std::max(area.getWidth() - 2 * x, 0), area.getHeight() };
}

} // namespace

AudioSetupPanel::AudioSetupPanel(SyncMultiClient& c, Property_Base<bool>& accessible, MxSyncTypes::Output& out)
    : client(c),
      output(out),
      firmwareVersion(c, std::vector<juce::Identifier> { SyncIds::SYSTEM }, SyncIds::systemFirmwareVersion,
                      juce::String()),
      colourPopup(std::make_unique<ChannelColorPopup>(colourPickerChannel)),
      reassignPopup(std::make_unique<MxDialogPopup>(1, accessible)),
      interactionEnabled(accessible)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    colourPopup->setPicker(std::make_unique<ChannelColorPicker>(colourPickerChannel, client));
    setOpaque(false);

    for (int k = 0; k < InputSetup::pairCount; ++k)
    {
        linkButtons.push_back(std::make_unique<LinkButton>(k, linkModes));
        linkButtons.back()->addListener(this);
        addAndMakeVisible(*linkButtons.back());
    }
    // Three unlinked entries, set before the connections exist so that no handler runs on a
    // half-built panel.
    linkModes.set(std::vector<ChannelLinkModes>(3));

    // The channel and source records have to exist before the linked items, which register with
    // each channel and bind to an input source in their constructors.
    for (int i = 0; i < InputSetup::channelCount; ++i)
    {
        channels.push_back(std::make_unique<MxSyncTypes::Channel>(client, i));
        channels.back()->channelInputSource.AddListener(this);
    }
    for (int s = 0; s < InputSetup::sourceCount; ++s)
        inputSources.push_back(std::make_unique<MxSyncTypes::InputSource>(client, s));
    // Index k in linkedSourceItems stands for type 4 + k, the same order as the link modes and the
    // rows of linkRows. They start hidden until a link mode turns one on.
    for (int t = 4; t <= 6; ++t)
    {
        linkedSourceItems.push_back(std::make_unique<LinkedChanSource>(client, channels, *inputSources[size_t(t)], t,
                                                                       colourPickerChannel, unassignSignal,
                                                                       reassignSignal, linkModes));
        addChildComponent(*linkedSourceItems.back());
    }
    addChildComponent(*colourPopup);

    hintLabel.setFont(getAppFont(0, 13.0f));
    hintLabel.setOpaque(false);
    hintLabel.setEditable(false);
    hintLabel.setInterceptsMouseClicks(false, false);
    hintLabel.setJustificationType(juce::Justification::centred);
    hintLabel.setColour(juce::Label::textColourId, juce::Colour(hintColour));
    hintLabel.setText("Drag and drop input sources from the section below to the channel strips above",
                      juce::dontSendNotification);
    addAndMakeVisible(hintLabel);

    auto& dialog = reassignPopup->getContent();
    if (dialog.layout != 2)
    {
        dialog.icon = SourcePictures::warningTriangle();
        dialog.resized();
    }
    dialog.button1->label.setText("Re-assign", juce::dontSendNotification);
    dialog.button1->colour = juce::Colour(0xff127e00);
    dialog.button2->label.setText("Cancel", juce::dontSendNotification);
    dialog.button2->colour = juce::Colour(0xff343434);
    addChildComponent(*reassignPopup);

    // Connected last, when each child these handlers touch has been built.
    connections.emplace_back(linkModes.changed.connect([this](auto&) { OnLinkModesChanged(); }));
    connections.emplace_back(colourPickerChannel.changed.connect([this](int ch) { OnColourPickerChannelChanged(ch); }));
    connections.emplace_back(interactionEnabled.changed.connect([this](bool b) { OnAccessibilityFlagChanged(b); }));
    connections.emplace_back(reassignSignal.connect([this](const ReassignDialogVals& r) { OnShowReassignDialog(r); }));

    output.outputMultiMode.AddListener(this);
    firmwareVersion.AddListener(this);
    // Fetches the values the console already holds. While this constructor runs, resized() still
    // resolves to juce::Component's empty one, so no layout happens yet; callingSupported is what
    // these calls leave behind.
    OnChanged(output.outputMultiMode);
    OnChanged(firmwareVersion);
}

AudioSetupPanel::~AudioSetupPanel()
{
    // The signals go first so that no handler reaches a child being destroyed. The items
    // unregister from the channels and from their source's colour in their own destructors, which
    // is why inputSources and channels are cleared last.
    connections.clear();
    for (auto& channel : channels)
        channel->channelInputSource.RemoveListener(this);
    output.outputMultiMode.RemoveListener(this);
    firmwareVersion.RemoveListener(this);
    reassignPopup.reset();
    colourPopup.reset();
    linkedSourceItems.clear();
    linkButtons.clear();
    sourceItems.clear();
    strips.clear();
    inputSources.clear();
    channels.clear();
}

void AudioSetupPanel::SourcesAdded()
{
    OnChanged(output.outputMultiMode);
    // One channel's property is enough, since the handler reads all channels again.
    if (!channels.empty())
        OnChanged(channels.front()->channelInputSource);
    // Called directly because linkModes is set only when it differs; with unchanged modes the
    // newly added combo items would otherwise keep the visibility they were created with.
    OnLinkModesChanged();
}

// Returns nullptr when the factory made no item of this type, so callers have to test the result.
ChanSource* AudioSetupPanel::itemOf(int type) const
{
    for (const auto& item : sourceItems)
        if (item->sourceType == type)
            return item.get();
    return nullptr;
}

std::array<bool, 7> AudioSetupPanel::GetUsedSourceTypes() const
{
    std::array<bool, 7> used {};
    for (const auto& channel : channels)
    {
        // Empty channels and types above 6 play no part in linking and are passed over; two
        // channels on the same source mark it once.
        const int s = channel->channelInputSource.Get();
        if (s >= 0 && s < 7)
            used[size_t(s)] = true;
    }
    return used;
}

void AudioSetupPanel::OnChanged(SyncPropertyBase<InputSourceType>& property)
{
    const bool ours = std::any_of(channels.begin(), channels.end(),
                                  [&](const auto& c) { return &c->channelInputSource == &property; });
    if (!ours)
        return;
    // The console changed the channels under a waiting request: what it
    // would write no longer matches, so the request ends as cancelled.
    if (!applying && reassignPopup->isVisible())
        reassignPopup->shown(false);
    const auto used = GetUsedSourceTypes();
    auto modes = linkModes.get();
    modes.resize(3, ChannelLinkModes {});
    // A pair counts as linked exactly while some channel holds its type: one channel on type 5 and
    // none on 4 or 6 gives { 0, 1, 0 }. The comparison afterwards spares the listeners a set
    // without a change.
    for (size_t k = 0; k < 3; ++k)
        modes[k] = ChannelLinkModes(used[4 + k] ? 1 : 0);
    if (modes != linkModes.get())
        linkModes.set(modes);
}

bool AudioSetupPanel::isMultiMode() const
{
    const int m = output.outputMultiMode.Get();
    return m >= 3 && m <= 5;
}

void AudioSetupPanel::OnChanged(SyncPropertyBase<OutputMultiModeType>& property)
{
    if (&property != &output.outputMultiMode)
        return;
    const bool show = isMultiMode();
    for (auto& item : sourceItems)
        if (item->sourceType >= 12 && item->sourceType <= 15)
            item->setVisible(show);
    // The second source row has a different slot table in multi mode, so the visibility change
    // alone would not be enough.
    resized();
}

void AudioSetupPanel::OnChanged(SyncPropertyBase<juce::String>& property)
{
    if (&property == &firmwareVersion)
    {
        const auto text = firmwareVersion.Get();
        const auto v = parseVersionTriple(text.toStdString());
        // The tuples compare number by number, so 1.10.0 counts as newer than 1.6.0, which a text
        // comparison would get wrong. While the version is still empty, calling stays off.
        callingSupported = text.isNotEmpty()
                           && std::make_tuple(int(v.major), int(v.minor), int(v.patch)) >= std::make_tuple(1, 6, 0);
    }
    resized();
}

void AudioSetupPanel::OnLinkModesChanged()
{
    auto m = linkModes.get();
    m.resize(3, ChannelLinkModes {});
    auto unlinked = [&](size_t k) { return int(m[k]) == 0; };
    // A single input shows only while no pair containing it is linked. Modes { 0, 1, 0 } hide
    // types 1 and 2, keep 0 and 3, and show the linked item of type 5 in the place of the hidden
    // two.
    const bool comboShown[] = { unlinked(0), unlinked(0) && unlinked(1), unlinked(1) && unlinked(2), unlinked(2) };
    for (int t = 0; t < 4; ++t)
        if (auto* item = itemOf(t))
            item->setVisible(comboShown[t]);
    // Just the linked pair's own button disappears. A neighbour's button stays, and a click on it
    // asks to replace the overlapping pair.
    for (size_t k = 0; k < linkButtons.size(); ++k)
        linkButtons[k]->setVisible(unlinked(k));
    for (size_t k = 0; k < linkedSourceItems.size(); ++k)
        linkedSourceItems[k]->setVisible(int(m[k]) == 1);
    resized();
    repaint();
}

// A ch of -1 means no picker is open: all strips return to full opacity and the pop-up hides.
// Otherwise the strip being coloured keeps its opacity and the others are dimmed.
void AudioSetupPanel::OnColourPickerChannelChanged(int ch)
{
    for (size_t i = 0; i < strips.size(); ++i)
    {
        const float alpha = ch < 0 || int(i) == ch ? 1.0f : dimmedAlpha;
        if (strips[i]->getAlpha() != alpha)
            strips[i]->setAlpha(alpha);
    }
    colourPopup->setVisible(ch >= 0);
}

void AudioSetupPanel::OnAccessibilityFlagChanged(bool accessible)
{
    for (auto* child : getChildren())
        if (child != reassignPopup.get())
        {
            child->setAccessible(accessible);
            if (!accessible)
                child->invalidateAccessibilityHandler();
        }
}

void AudioSetupPanel::mouseDown(const juce::MouseEvent& e)
{
    // A click beside the pop-up closes it. JUCE delivers clicks on a child to that child, so the
    // source items do the same in their own mouseDown.
    if (colourPickerChannel.get() != -1 && !colourPopup->getBounds().contains(e.getPosition()))
        colourPickerChannel.set(-1);
}

void AudioSetupPanel::paint(juce::Graphics& g)
{
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(bandTop), float(stripArea.getY()),
                                                     juce::Colour(bandFoot), float(stripArea.getBottom())));
    g.fillRect(stripArea);
    g.setColour(juce::Colour(fieldColour));
    g.fillRect(sourceArea);
    const float x0 = float(sourceArea.getWidth() - 830) * 0.5f;
    // The separator lies on the upper edge of the hint row, so this 49 has to match the one layOut
    // cuts from the bottom.
    const float y = float(getHeight() - 49);
    g.setColour(juce::Colour(separatorColour));
    g.drawLine(x0, y, x0 + 830.0f, y, 1.0f);
}

// Builds the sentence from left to right in input order. Used inputs 0 and pair 5 for a request of
// pair 4 give "Input 1 and Inputs 2 + 3 are already assigned."
void AudioSetupPanel::BuildReassignText(juce::String& out, int inputA, bool usedA, int inputB, bool usedB, int pairX,
                                        bool usedX, int pairY, bool usedY)
{
    juce::String left, right;
    // Two neighbouring pairs exist only for the middle pair, one on each side. A side names its
    // single input or else the pair, which overlap and so exclude each other as channel sources.
    if (pairY >= 0)
    {
        left = usedA ? inputPiece(inputA) : usedX ? pairPiece(pairX) : juce::String();
        right = usedB ? inputPiece(inputB) : usedY ? pairPiece(pairY) : juce::String();
    }
    else if (inputA == 0)
    {
        left = usedA ? inputPiece(inputA) : juce::String();
        right = usedB ? inputPiece(inputB) : usedX ? pairPiece(pairX) : juce::String();
    }
    else
    {
        left = usedA ? inputPiece(inputA) : usedX ? pairPiece(pairX) : juce::String();
        right = usedB ? inputPiece(inputB) : juce::String();
    }
    out << left;
    if (left.isNotEmpty() && right.isNotEmpty())
        out << "and ";
    out << right;
    // The singular fits just one case, a single input in use and no pair, because a pair already
    // reads "Inputs".
    out << ((usedA != usedB && !usedX && !usedY) ? "is already assigned." : "are already assigned.");
    out << "\n"
        << "Re-assigning will unpair any associated wireless TX devices.";
}

void AudioSetupPanel::present(const juce::String& text, std::function<void()> confirm)
{
    auto& dialog = reassignPopup->getContent();
    dialog.text = text;
    reassignPopup->textChanged();
    dialog.resized();
    // Replaces the function of an earlier request, so what gets confirmed is the request whose
    // text is showing.
    dialog.button1Function = std::move(confirm);
    reassignPopup->shown(true);
}

void AudioSetupPanel::buttonClicked(juce::Button* button)
{
    const auto it = std::find_if(linkButtons.begin(), linkButtons.end(),
                                 [&](const auto& b) { return b.get() == button; });
    if (it == linkButtons.end())
        return;
    // The button's position selects the row, so linkButtons and linkRows have to keep the same
    // order and count.
    const auto& row = linkRows()[size_t(it - linkButtons.begin())];
    const auto used = GetUsedSourceTypes();
    const auto newModes = withChange(linkModes.get(), row.change);
    std::vector<InputSourceType> toClear;
    for (const int t : row.collisions)
        if (used[size_t(t)])
            toClear.push_back(InputSourceType(t));
    // Nothing in the way means nothing to confirm: the link mode changes at once and no channel is
    // written.
    if (toClear.empty())
    {
        if (newModes != linkModes.get())
            linkModes.set(newModes);
        return;
    }
    // Picks the channel that inherits the pair. For pair 5 with type 2 on channel 0 and type 1 on
    // channel 2, the priority 1, 4, 2, 6 gives target 1 and so channel 2, though channel 0 comes
    // first.
    int target = -1;
    for (const int t : row.priority)
        if (used[size_t(t)])
        {
            target = t;
            break;
        }
    juce::int64 channel = -1;
    for (size_t c = 0; c < channels.size() && channel < 0; ++c)
        if (int(channels[c]->channelInputSource.Get()) == target)
            channel = juce::int64(c);
    const auto& a = row.textArgs;
    juce::String text;
    auto flag = [&](int t) { return t >= 0 && used[size_t(t)]; };
    BuildReassignText(text, a[0], flag(a[0]), a[1], flag(a[1]), a[2], flag(a[2]), a[3], flag(a[3]));
    const int pair = row.pair;
    // Captured by value, since the function runs after this method has returned. The copies stay
    // valid because a channel change from the console withdraws the dialog.
    present(text, [this, toClear, pair, channel, newModes] { ApplyReassign(toClear, pair, channel, newModes); });
}

void AudioSetupPanel::OnShowReassignDialog(const ReassignDialogVals& r)
{
    // linkIndex is passed on as the source to assign, so it has to carry a source type such as 4
    // and not a position from 0 to 2.
    present(r.message, [this, r] { ApplyReassign(r.sources, r.linkIndex, r.channel, r.linkModes); });
}

void AudioSetupPanel::ApplyReassign(std::vector<InputSourceType> sourcesToClear, int sourceToAssign,
                                    juce::int64 channelIndex, std::vector<ChannelLinkModes> newLinkModes)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The writes below come back through OnChanged; the flag keeps them from being taken for a
    // console change that cancels the request. It is restored on every way out.
    const juce::ScopedValueSetter<bool> own(applying, true);
    // Clearing comes before assigning because the receiving channel of a link request itself holds
    // one of the sources to clear.
    clearChannelsUsingSources(client, sourcesToClear);
    if (newLinkModes != linkModes.get())
        linkModes.set(newLinkModes);
    // A channel of -1 skips the assignment; the clearing and the link modes still take effect.
    if (channelIndex >= 0 && size_t(channelIndex) < channels.size())
        channels[size_t(channelIndex)]->channelInputSource.Set(InputSourceType(sourceToAssign));
    if (InputSources::isSource(sourceToAssign))
    {
        auto& colour = inputSources[size_t(sourceToAssign)]->inputColour;
        // Opaque black stands for no colour chosen yet, so a colour the user picked is kept. The
        // first free automatic colour is taken; if all are in use, the input stays black.
        if (colour.Get() == juce::Colour(0xff000000))
            for (const auto argb : InputSetup::autoColours)
                if (!IsInputColourInUse(client, juce::Colour(argb)))
                {
                    colour.Set(juce::Colour(argb));
                    break;
                }
    }
}

void AudioSetupPanel::layOut(const Geometry& g)
{
    const int w = getWidth();
    const int h = getHeight();
    reassignPopup->setBounds(0, 0, w, h);
    const int top = std::min(h, 240);
    colourPopup->setBounds(0, 0, w, top);
    stripArea = { 0, 0, w, top };
    sourceArea = { 0, top, w, h - top };

    if (!strips.empty())
    {
        auto band = centredBand({ 0, 0, w, std::max(std::min(h, 220), 0) }, g.stripBand);
        for (size_t i = 0; i < strips.size(); ++i)
        {
            const int n = int(i);
            // The compact page has no place for strips 4 and 5: strips 0 to 3 are followed by the
            // wide gap and then by 6 to 8.
            const bool skipped = g.firstGroup == 4 && (n == 4 || n == 5);
            if (skipped)
                continue;
            strips[i]->setBounds(band.removeFromLeft(78));
            if (n + 1 == g.firstGroup || (g.firstGroup == 4 && n == 3))
                band.removeFromLeft(g.groupGap);
            else
                band.removeFromLeft(g.stripGap);
        }
    }

    auto rest = sourceArea;
    auto row1 = rest.removeFromTop(120);
    auto row2 = rest.removeFromTop(120);
    // The hint row is cut off before the calling row gets the remainder, so on a low page the
    // calling row shrinks first.
    const auto hint = rest.removeFromBottom(49);
    const auto calling = rest;

    // The flagship's 411 is exactly four tiles of 78 and three gaps of 33.
    auto band1 = centredBand(row1, g.comboBand);
    const int rh = row1.getHeight();
    std::array<juce::Rectangle<int>, 4> comboBoxes;
    for (int t = 0; t < g.combos; ++t)
    {
        comboBoxes[size_t(t)] = band1.removeFromLeft(78);
        if (auto* item = itemOf(t))
            item->setBounds(comboBoxes[size_t(t)]);
        if (t + 1 < g.combos)
        {
            const auto gap = band1.removeFromLeft(33);
            const int linkCount = g.combos == 4 ? 3 : 1;
            if (t < linkCount && size_t(t) < linkButtons.size())
            {
                // In a gap of 33 the inset is 3 and the button 27 wide. In a full row of 120 it
                // starts 93 - 45 = 48 below the top; the min calls shrink it to nothing in a lower
                // row instead of letting it run out.
                const int inset = (gap.getWidth() - 26) / 2;
                linkButtons[size_t(t)]->setBounds(gap.getX() + inset, row1.getY() + std::min(rh, 93) - std::min(rh, 45),
                                                  std::max(gap.getWidth() - 2 * inset, 0),
                                                  std::max(std::min(rh, 20), 0));
            }
        }
    }
    const int linkedCount = g.combos == 4 ? 3 : 1;
    for (int k = 0; k < linkedCount && size_t(k) < linkedSourceItems.size(); ++k)
    {
        const auto& l = comboBoxes[size_t(k)];
        const auto& r = comboBoxes[size_t(k + 1)];
        // Spans both combo boxes and the gap, 78 + 33 + 78 = 189, so the linked item covers the
        // place of the two inputs it replaces.
        linkedSourceItems[size_t(k)]->setBounds(l.getX(), l.getY(), r.getRight() - l.getX(), l.getHeight());
    }

    struct Slot
    {
        int type, width, gapAfter;
    };
    // Multi mode narrows type 8 to 46 and sets 12 to 15 beside it at the same width, starting 100
    // from the left instead of centred.
    const std::vector<Slot> multi { { 10, 78, 42 }, { 7, 78, 23 },  { 8, 46, 8 },  { 12, 46, 8 }, { 13, 46, 8 },
                                    { 14, 46, 8 },  { 15, 46, 23 }, { 9, 78, 23 }, { 11, 78, 0 } };
    // Five tiles of 78 and four gaps of 23 make the 482 the row is centred on.
    const std::vector<Slot> plain { { 10, 78, 23 }, { 7, 78, 23 }, { 8, 78, 23 }, { 9, 78, 23 }, { 11, 78, 0 } };
    auto band2 = isMultiMode() ? row2.withTrimmedLeft(std::min(row2.getWidth(), 100)) : centredBand(row2, 482);
    for (const auto& slot : isMultiMode() ? multi : plain)
        if (auto* item = itemOf(slot.type))
        {
            item->setBounds(band2.removeFromLeft(slot.width));
            band2.removeFromLeft(slot.gapAfter);
        }

    // Without support the items 16 to 18 keep whatever bounds they have. The 280 is three tiles of
    // 78 and two gaps of 23.
    if (callingSupported)
    {
        auto area = centredBand({ calling.getX(), calling.getY(), w, calling.getHeight() }, 280);
        for (int t = 16; t <= 18; ++t)
            if (auto* item = itemOf(t))
            {
                item->setBounds(area.removeFromLeft(78));
                area.removeFromLeft(23);
            }
    }
    hintLabel.setBounds(0, h - hint.getHeight(), w, hint.getHeight());
}

void AudioSetupPanelMXS::resized()
{
    // Six strips, a gap of 29 and three more; four combo inputs give three link buttons and three
    // linked items.
    layOut({ 792, 6, 8, 29, 411, 4 });
}

void AudioSetupPanelCompact::resized()
{
    // Four strips, a gap of 79 and three more. With three combo inputs layOut places just the
    // first link button and the linked item for inputs 1 + 2.
    layOut({ 672, 4, 9, 79, 303, 3 });
}
