/*
 * Keeps one row per stored preset and turns clicks, renames and deletions on those rows into
 * writes to the synced records. Changes to the preset array lead to Rebuild, while changes to the
 * selection or to a channel's current preset only refresh the highlight. Rows share the list's
 * channel records by reference, so they have to be destroyed before those records. Deletions and
 * clashing names take two steps: the list signals its owner, and the write happens when the answer
 * comes back, so whatever was remembered is looked up again by then.
 */
#include "ui/console/processing/tab/PresetSelector.h"

#include "common/ThreadChecks.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/processing/tab/ChannelPresetOps.h"

#include <algorithm>
#include <cmath>

namespace {

// Our own artwork: a trash can in white, a plus in black (drawn white).
constexpr std::string_view trashSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" viewBox="0 0 12 12">
<path fill="#FFFFFF" d="M1 2h10v1.2H1z"/><path fill="#FFFFFF" d="M4.2 0h3.6v2H4.2z"/>
<path fill="#FFFFFF" d="M2 4h8l-.8 8H2.8z"/></svg>)";
constexpr std::string_view plusSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="19" viewBox="0 0 19 19">
<path fill="#000000" d="M8.2 0h2.6v8.2H19v2.6h-8.2V19H8.2v-8.2H0V8.2h8.2z"/></svg>)";

// The pitch is the row height plus a gap of 4 px, which PresetSelector::resized takes off again
// after the last row.
constexpr int rowHeight = 53;
constexpr int rowPitch = 57;
// Width of the trash column, also kept free on the left of a row so that the name is centred on
// the whole row.
constexpr int sideColumn = 42;

// Darkens a colour to five sevenths while the button is down and keeps its alpha.
juce::Colour scaled57(juce::Colour c, bool down)
{
    if (!down)
        return c;
    // Multiplying before dividing matters in integer arithmetic: 200 gives 1000 / 7 = 142, whereas
    // 5 / 7 on its own would be 0.
    const auto f = [](juce::uint8 v) { return juce::uint8(int(v) * 5 / 7); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

// The name editor lets through what a preset name may hold, up to its
// length.
class NameFilter final : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& typed) override
    {
        // Selected text is about to be replaced, so it counts as free room: with 10 characters of
        // which 4 are selected, 6 remain and the room is the maximum less 6.
        const int room = ChannelPresetOps::maxNameLength
                         - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
        // The cut comes after filterTyped, so the room is measured against the text that call
        // returns. A name already over the limit makes room negative, hence the clamp to zero.
        return ChannelPresetOps::filterTyped(typed).substring(0, std::max(0, room));
    }
};

} // namespace

PresetSelector::DeletePresetButton::DeletePresetButton() : juce::Button({}), icon(createDrawableFromSvg(trashSvg))
{
    setOpaque(false);
}

void PresetSelector::DeletePresetButton::resized()
{
    // In a button of 42 by 53 the icon area starts at 14, 18.
    iconArea = { (getWidth() - 13) / 2, (getHeight() - 17) / 2, 13, 17 };
}

void PresetSelector::DeletePresetButton::paintButton(juce::Graphics& g, bool, bool down)
{
    if (icon != nullptr)
        icon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, down ? 0.5f : 1.0f);
}

void PresetSelector::DeletePresetButton::SetDark(bool d)
{
    // replaceColour looks for the colour the icon has now, so dark has to match the drawing at all
    // times. It starts as false because the artwork is white, and a call with the same value
    // leaves the icon as it is.
    if (icon != nullptr && d != dark)
        icon->replaceColour(d ? juce::Colours::white : juce::Colours::black,
                            d ? juce::Colours::black : juce::Colours::white);
    dark = d;
    repaint();
}

// A row holds its preset weakly, since the array may drop the preset while the row is still there.
// Code that needs the record locks it first and does nothing if it is gone.
PresetSelector::PresetItem::PresetItem(const ChannelRecords& records, int i, std::weak_ptr<MxSyncTypes::FxPreset> p,
                                       MxSyncTypes::CurrentChannel& current, bool userPreset,
                                       MxSyncTypes::FxPresets& array)
    : juce::Button({}),
      channels(records),
      index(i),
      preset(std::move(p)),
      currentChannel(current),
      isUserPreset(userPreset),
      presets(array),
      nameFilter(std::make_unique<NameFilter>())
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    label.setOpaque(false);
    label.setFont(getAppFont(0, 16.5f));
    label.setColour(juce::Label::textWhenEditingColourId, GetUIColour(65));
    label.setJustificationType(juce::Justification::centred);
    // A single click does not open the editor, a double-click does on user presets, and losing the
    // focus throws the typed text away.
    label.setEditable(false, isUserPreset, true);
    label.addListener(this);
    // The label lies on top of the row and takes the mouse there, so the row listens to it to
    // treat a click on the name as its own; see mouseUp.
    label.addMouseListener(this, false);
    label.onEditorShow = [this] {
        // The label makes a new editor for each edit. Passing false leaves the filter owned by the
        // row, so that it survives the editor and serves the next one.
        if (auto* editor = label.getCurrentTextEditor())
            editor->setInputFilter(nameFilter.get(), false);
    };
    if (isUserPreset)
    {
        deleteButton.setDescription(TRANS("Delete preset"));
        deleteButton.onClick = [this] {
            // The row may go with the list's rebuild: nothing after this.
            if (auto live = preset.lock())
                deleteRequested(live->fxPresetIdx.Get());
        };
        addAndMakeVisible(deleteButton);
    }
    if (auto live = preset.lock())
    {
        label.setText(shownDeviceText(live->fxPresetContents.Get().name), juce::dontSendNotification);
        live->fxPresetContents.AddListener(this);
    }
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    deleteButton.SetDark(false);
    addAndMakeVisible(label);
    UpdateDescriptions();
}

PresetSelector::PresetItem::~PresetItem()
{
    // If the preset is already gone, its property and listener list went with it and there is
    // nothing to remove.
    if (auto live = preset.lock())
        live->fxPresetContents.RemoveListener(this);
    label.removeMouseListener(this);
    label.removeListener(this);
}

void PresetSelector::PresetItem::mouseUp(const juce::MouseEvent& e)
{
    juce::Button::mouseUp(e);
    // This handler also receives the label's events. mouseWasClicked leaves out drags, such as
    // scrolling the list by a name, and a label being edited does not choose a preset.
    // triggerClick delivers its click later, from the message loop.
    if (e.eventComponent == &label && e.mouseWasClicked() && !label.isBeingEdited())
        triggerClick();
}

void PresetSelector::PresetItem::resized()
{
    const int w = getWidth(), h = getHeight();
    const int deleteWidth = std::min(w, sideColumn);
    deleteButton.setBounds(w - deleteWidth, 0, deleteWidth, h);
    // In a row 400 px wide the name may use 42 to 358, that is 400 less one column on either side.
    const juce::Rectangle<int> space(sideColumn, 0, std::max(0, w - deleteWidth - sideColumn), h);
    const auto font = label.getFont();
    const int lw = int(std::ceil(font.getStringWidthFloat(label.getText()))) + 20;
    const int lh = int(font.getHeight()) + 10;
    // The label is only as wide as its text plus 20 px, so a double-click beside the name does not
    // start a rename. Its width follows the text, which is why changes to the name are followed by
    // resized. The intersection cuts long names at the trash column.
    label.setBounds(juce::Rectangle<int>(lw, lh).withCentre(space.getCentre()).getIntersection(space));
}

void PresetSelector::PresetItem::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(GetUIColour(isCurrent ? 113 : 111));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 2.5f);
}

void PresetSelector::PresetItem::labelTextChanged(juce::Label*)
{
    UpdateDescriptions();
}

void PresetSelector::PresetItem::OnChanged(SyncPropertyBase<MxSyncEffects::ChannelProcessingPreset>&)
{
    // A change that arrives from the records replaces the label's text, and as RestoreName sends
    // no notification it is not taken for a rename by the user.
    RestoreName();
    resized();
    repaint();
}

void PresetSelector::PresetItem::UpdateHighlight()
{
    // A negative selection leaves the highlight as it was; a row fresh from Rebuild then stays
    // unhighlighted.
    const int s = currentChannel.selectedChannel.Get();
    if (s < 0)
        return;
    // Only channels 0 to 8 have presets of their own to show.
    const bool now = s < int(channels.size()) && channels[size_t(s)]->channelCurrentFxPreset.Get() == index;
    isCurrent = now;
    label.setColour(juce::Label::textColourId, GetUIColour(64 + (isCurrent ? 1 : 0)));
    // Text colour and trash icon switch together with the background that paintButton picks from
    // isCurrent.
    deleteButton.SetDark(isCurrent);
    repaint();
}

juce::String PresetSelector::PresetItem::StoredName() const
{
    const auto live = preset.lock();
    return live != nullptr ? shownDeviceText(live->fxPresetContents.Get().name) : juce::String();
}

void PresetSelector::PresetItem::RestoreName()
{
    // StoredName is empty once the preset is gone, so without this check a row waiting to be
    // removed would go blank.
    if (!preset.expired())
        label.setText(StoredName(), juce::dontSendNotification);
    UpdateDescriptions();
}

void PresetSelector::PresetItem::UpdateDescriptions()
{
    // Uses the label's text, so it has to run after the text is set. It also replaces the plain
    // description the constructor gave the trash button.
    setDescription(TRANS("Preset") + " " + label.getText());
    deleteButton.setDescription(TRANS("Delete preset") + " " + label.getText());
}

PresetSelector::PresetSelector(SyncMultiClient& c, MxSyncTypes::FxPresets& p, sigslot::signal<bool>& deletePopup,
                               sigslot::signal<bool>& namePopupDone, sigslot::signal_st<NameActions>& namePopup,
                               sigslot::signal<>& deleteConfirmed)
    : client(c),
      presets(p),
      currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(c)),
      deletePopupSignal(deletePopup),
      namePopupDoneSignal(namePopupDone),
      namePopupSignal(namePopup)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    viewport.setScrollBarsShown(true, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::nonHover);
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, GetUIColour(93));
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::backgroundColourId, GetUIColour(92));
    // The holder is a member of this class; false keeps the viewport from deleting it.
    viewport.setViewedComponent(&listHolder, false);
    addAndMakeVisible(viewport);
    // The channel records have to exist before Rebuild, because the rows refer to them and read
    // them in UpdateHighlight.
    for (int ch = 0; ch < int(channels.size()); ++ch)
    {
        channels[size_t(ch)] = std::make_unique<MxSyncTypes::Channel>(c, ch);
        channels[size_t(ch)]->channelCurrentFxPreset.AddListener(this);
    }
    presets.addListener(this);
    currentChannel->selectedChannel.AddListener(this);
    confirmSlot = deleteConfirmed.connect([this] { ConfirmDelete(); });
    Rebuild();
    // Called by hand to create channelRecord for the channel already selected; until then a click
    // on a row has no target.
    OnChanged(currentChannel->selectedChannel);
}

PresetSelector::~PresetSelector()
{
    // From here on nothing may call back: the pending clean-up and the confirm slot go first, then
    // the listeners, then the slots and rows, while the channel records the rows refer to are
    // still alive.
    cancelPendingUpdate();
    confirmSlot.disconnect();
    currentChannel->selectedChannel.RemoveListener(this);
    presets.removeListener(this);
    rowSlots.clear();
    items.clear();
    retired.clear();
    for (auto& record : channels)
        record->channelCurrentFxPreset.RemoveListener(this);
}

void PresetSelector::resized()
{
    viewport.setBounds(7, 5, std::max(getWidth() - 14, 0), std::max(getHeight() - 10, 0));
    // Room for the scroll bar is taken off whether or not it shows, so rows keep their width when
    // the list grows past the view.
    const int rowWidth = std::max(0, viewport.getWidth() - (viewport.getScrollBarThickness() + 7));
    const int n = int(items.size());
    // Three rows give 57 * 3 - 4 = 167, which is the last row's top at 114 plus its height of 53.
    listHolder.setSize(rowWidth, n == 0 ? 0 : rowPitch * n - 4);
    for (int i = 0; i < n; ++i)
        items[size_t(i)]->setBounds(0, rowPitch * i, rowWidth, rowHeight);
}

void PresetSelector::Rebuild()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Old rows are cut off before they are retired: without slots and listeners, a late delete
    // request, click or rename from one of them no longer reaches the list.
    rowSlots.clear();
    for (auto& row : items)
    {
        listHolder.removeChildComponent(row.get());
        row->removeListener(this);
        row->label.removeListener(this);
        retired.push_back(std::move(row));
    }
    items.clear();
    // Several rebuilds before the next turn of the message loop add to retired, and one
    // handleAsyncUpdate frees them together.
    if (!retired.empty())
        triggerAsyncUpdate();

    std::vector<int> keys;
    for (const auto& [key, element] : presets.getElements())
        keys.push_back(key);
    // Sorting fixes the row order by preset index, whatever order the array hands its elements out
    // in.
    std::sort(keys.begin(), keys.end());
    for (int key : keys)
    {
        auto row = std::make_unique<PresetItem>(channels, key, presets.GetEntry(key), *currentChannel,
                                                ChannelPresetOps::isUserPreset(key), presets);
        row->addListener(this);
        row->label.addListener(this);
        rowSlots.emplace_back(row->deleteRequested.connect([this](int i) { RequestDelete(i); }));
        listHolder.addAndMakeVisible(*row);
        items.push_back(std::move(row));
    }
    for (auto& row : items)
        row->UpdateHighlight();
    resized();
}

void PresetSelector::handleAsyncUpdate()
{
    retired.clear();
}

void PresetSelector::changed(SyncArray::Indexed<MxSyncTypes::FxPreset>*)
{
    Rebuild();
}

void PresetSelector::OnChanged(SyncPropertyBase<int>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // One handler serves the nine current-preset properties and the selection, told apart by
    // address. For the former the target channel is unchanged, so the highlights are enough.
    if (&property != &currentChannel->selectedChannel)
    {
        for (auto& row : items)
            row->UpdateHighlight();
        return;
    }
    // A negative number keeps channelRecord too, while a number that is no channel resets it,
    // which makes buttonClicked do nothing.
    const int s = property.Get();
    if (s < 0)
        return;
    // Nine channels and the hosted block; a number past them is none.
    if (Channels::isChannel(s))
        channelRecord = std::make_shared<MxSyncTypes::Channel>(client, s);
    else
        channelRecord.reset();
    for (auto& row : items)
        row->UpdateHighlight();
}

// Looks the row up anew by preset index, for callers that cannot keep a row pointer across a
// Rebuild.
PresetSelector::PresetItem* PresetSelector::RowOf(int index) const
{
    for (const auto& row : items)
        if (row->index == index)
            return row.get();
    return nullptr;
}

void PresetSelector::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Comparing addresses with the current rows means that a button which is no longer in the list
    // is ignored.
    const auto it = std::find_if(items.begin(), items.end(), [b](const auto& r) { return r.get() == b; });
    if (it == items.end() || channelRecord == nullptr)
        return;
    const auto live = (*it)->preset.lock();
    if (live == nullptr)
        return;
    // Contents, index and channel record are copied out first. The write may call back into this
    // list, which can rebuild the rows or change channelRecord, and the local shared pointer keeps
    // the target alive until it is done.
    const auto value = live->fxPresetContents.Get();
    const int index = (*it)->index;
    const auto channel = channelRecord;
    ChannelPresetOps::writeToChannel(*channel, value, ChannelPresetOps::usesSecondSet(client, *channel), index,
                                     ChannelPresetOps::Kind::apply);
}

// Checks a finished edit and ends in one of three ways: the name is stored, the old one is
// restored, or the owner is asked about a clash with another user preset.
void PresetSelector::labelTextChanged(juce::Label* l)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto it = std::find_if(items.begin(), items.end(), [l](const auto& r) { return &r->label == l; });
    if (it == items.end())
        return;
    auto* row = it->get();
    const auto edited = row->preset.lock();
    if (edited == nullptr || !row->isUserPreset)
        return;
    const auto typed = l->getText();
    if (!ChannelPresetOps::acceptableName(typed))
    {
        row->RestoreName();
        row->resized();
        return;
    }
    // Another preset of that name; the edited one keeping its own name is
    // no clash.
    std::vector<int> keys;
    for (const auto& [key, element] : presets.getElements())
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    // The lowest index with the same stored name decides. If that is a user preset the owner is
    // asked; otherwise the new name is refused and the old one comes back.
    int other = -1;
    bool found = false;
    for (int key : keys)
        if (key != row->index && presets.GetEntry(key)->fxPresetContents.Get().name == typed)
        {
            other = key;
            found = true;
            break;
        }
    if (found && ChannelPresetOps::isUserPreset(other))
    {
        const std::weak_ptr<MxSyncTypes::FxPreset> weak = edited;
        const int index = row->index;
        // The answer may come after this list is gone, so the signal is held by its own pointer
        // instead of through the list. It has to live until the choice is answered.
        auto* done = &namePopupDoneSignal;
        juce::Component::SafePointer<PresetSelector> self(this);
        // Holds no row pointer, because Remove may rebuild the list. The list and the edited
        // preset are checked when the answer comes, and the popup is hidden even if one of them is
        // gone.
        auto replace = [self, weak, other, typed, done] {
            if (self != nullptr)
                if (auto live = weak.lock())
                {
                    // The other preset may have been deleted while the choice was open; the rename
                    // then goes ahead without a removal.
                    if (self->presets.GetEntry(other) != nullptr)
                    {
                        self->presets.Remove(other);
                        self->ClearChannelsOf(other);
                    }
                    // The contents are read again here, so changes made while the choice was open
                    // are kept and just the name differs.
                    auto value = live->fxPresetContents.Get();
                    value.name = typed;
                    live->fxPresetContents.Set(value);
                }
            (*done)(false);
        };
        auto keep = [self, index, done] {
            if (self != nullptr)
                if (auto* r = self->RowOf(index))
                {
                    r->RestoreName();
                    r->resized();
                }
            (*done)(false);
        };
        // The order is fixed by NameActions: replace first, keep second. Until one of them runs,
        // the label goes on showing the typed name.
        namePopupSignal(NameActions { std::move(replace), std::move(keep) });
        return;
    }
    if (found)
    {
        row->RestoreName();
        row->resized();
        return;
    }
    auto value = edited->fxPresetContents.Get();
    // The whole contents are written back with one field changed, and an unchanged name causes no
    // write.
    if (typed != value.name)
    {
        value.name = typed;
        edited->fxPresetContents.SetNow(value);
    }
    row->resized();
}

void PresetSelector::RequestDelete(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (presets.GetEntry(index) == nullptr)
        return;
    // Stored before the signal, so an answer given during the call already finds it. There is one
    // slot: a second request replaces the first.
    pendingDeleteIndex = index;
    deletePopupSignal(true);
}

void PresetSelector::ConfirmDelete()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Taking the index out at once means a second confirmation deletes nothing. The entry is
    // checked again because it may have disappeared while the question was open.
    const int index = std::exchange(pendingDeleteIndex, -1);
    if (index == -1 || presets.GetEntry(index) == nullptr)
        return;
    presets.Remove(index);
    // Only now, after the user said so, do its channels lose it.
    ClearChannelsOf(index);
}

void PresetSelector::ClearChannelsOf(int index)
{
    // Channels that still named the removed preset would point at an entry that no longer exists.
    // If preset 12 goes while channels 2 and 5 use it, those two are set to -1, meaning none, and
    // the others keep theirs.
    for (auto& channel : channels)
        if (channel->channelCurrentFxPreset.Get() == index)
            channel->channelCurrentFxPreset.SetNow(-1);
}

AddPresetButton::AddPresetButton() : juce::Button({}), icon(createDrawableFromSvg(plusSvg))
{
    setOpaque(false);
    // replaceColour changes only fills equal to the given colour, so palette entry 0 has to match
    // the black used in plusSvg for the plus to change.
    if (icon != nullptr)
        icon->replaceColour(GetUIColour(0), GetUIColour(1));
    setDescription(TRANS("Add preset"));
}

void AddPresetButton::resized()
{
    // The path is kept between paints and rebuilt on a new size; without clear the old shape would
    // stay in it.
    outline.clear();
    // The four flags are top left, top right, bottom left and bottom right, so just the bottom
    // right corner is rounded.
    outline.addRoundedRectangle(0.0f, 0.0f, float(getWidth()), float(getHeight()), 4.6f, 4.6f, false, false, false,
                                true);
    iconArea = { (getWidth() - 23) / 2, (getHeight() - 23) / 2, 23, 23 };
}

void AddPresetButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // A press darkens both ends of the gradient through scaled57, while the plus keeps its full
    // opacity.
    g.setGradientFill(juce::ColourGradient(scaled57(GetUIColour(121), down), 0.0f, 0.0f,
                                           scaled57(GetUIColour(122), down), 0.0f, float(getHeight()), false));
    g.fillPath(outline);
    if (icon != nullptr)
        icon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
