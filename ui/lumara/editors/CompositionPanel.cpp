/*
 * Lists the scene's occupied slots as rows and turns clicks, drops and drags on them into changes
 * of the scene. UpdateLayers rebuilds all rows from the model, and smaller updates refresh names,
 * camera controls and heights in place. Adding, deleting and moving are requests: the panel
 * signals the scene, clears allowChanges, and a timer sets it again. Links to the scene and the
 * device exist while the panel is shown and a target is set. A row is known by its slot number,
 * layerIndex, which differs from its place in the list when slots are empty or the order is
 * reversed.
 */
#include "ui/lumara/editors/CompositionPanel.h"

#include "common/AppendScopedConnections.h"
#include "common/Clock.h"
#include "common/ThreadChecks.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"
#include "ui/common/FillComponent.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/editors/CompositionDisplay.h"
#include "ui/lumara/editors/CompositionLookAndFeel.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/media/LayerSourceSelector.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <algorithm>
#include <map>

namespace {

const juce::Colour panelGrey { 0xff6c6c6c };
const juce::Colour panelCyan { 0xff1fd6ef };
// How long an add, delete or move request keeps allowChanges false, measured on the session clock.
// When it runs out, the rows return to slot order.
constexpr int unlockDelayMs = 500;

const char* const warningSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="55" height="48" viewBox="0 0 55 48">
<path d="M27.5 2L53 46H2z" fill="none" stroke="#FF0055" stroke-width="3" stroke-linejoin="round"/>
<path d="M27.5 17v15M27.5 37v3" fill="none" stroke="#FF0055" stroke-width="3"/></svg>)svg";

// Both ends count. SetLayerPtzPreset subtracts the same 8 to index the device's NDI sources from 0
// to 3, so the range and that offset must change together.
bool isNdiInput(LumaraEnums::VideoSourceType type)
{
    const int t = int(type);
    return t >= 8 && t <= 11;
}

// The file name after the last "/" or "\".
juce::String fileNameOf(const juce::String& path)
{
    // Without a separator both searches give -1 and the whole string is returned. A path ending in
    // a separator gives an empty name, which UpdateSourceNames shows as a dash.
    const int cut = std::max(path.lastIndexOfChar('/'), path.lastIndexOfChar('\\'));
    return path.substring(cut + 1);
}

} // namespace

CompositionPanel::CompositionPanel(Session& s, SceneWithLayer& scene, LumaraDialogues& d)
    : session(s), sceneWithLayer(scene), dialogues(d)
{
    layoutLabel.setText("LAYOUT", juce::dontSendNotification);
    layoutSeparator = std::make_unique<FillComponent>(panelGrey, 0, 3.0f);
    compositionSelector = std::make_unique<CompositionSelector>(session, target, sceneWithLayer);
    addLayerButton = std::make_unique<AddLayerButton>(juce::String());
    layerSourceSelector = std::make_unique<LayerSourceSelector>(session, target, showMessage);
    layerSourceSelector->targetIndex = -1;
    layerSourceSelector->layerIndex = -1;
    bordersPanel = std::make_unique<BordersPanel>(sceneWithLayer.scene, shown);
    lookAndFeel = std::make_unique<CompositionLookAndFeel>();
    // Works as a one-shot: it stops itself before lifting the lock, and the next request starts it
    // again.
    unlockTimer = std::make_unique<ClockTimer>(session.clock(), [this] {
        unlockTimer->stop();
        allowChanges.set(true);
    });

    layoutLabel.setBorderSize(juce::BorderSize<int>(0));
    layoutLabel.setFont(GetLumaraFont(16.0f));
    layoutLabel.setColour(juce::Label::textColourId, panelGrey);
    layoutLabel.setJustificationType(juce::Justification::centredLeft);

    // These children start hidden, and OnLayoutChanged later picks the ones that suit the layout.
    addChildComponent(layoutLabel);
    addChildComponent(*layoutSeparator);
    addChildComponent(*compositionSelector);
    addLayerButton->addListener(this);
    addChildComponent(*addLayerButton);
    addAndMakeVisible(layersContainer);
    addChildComponent(*bordersPanel);
    setLookAndFeel(lookAndFeel.get());

    lifeLinks.push_back(shown.changed.connect([this](bool v) { OnShownChanged(v); }));
    lifeLinks.push_back(allowChanges.changed.connect([this](bool v) { OnAllowChangesChanged(v); }));
    lifeLinks.push_back(layerSourceSelector->shown.changed.connect([this](bool v) { OnSelectorShownChanged(v); }));
    lifeLinks.push_back(showMessage.connect([this](juce::String text) { OnShowMessage(text); }));
}

CompositionPanel::~CompositionPanel()
{
    // An open layout menu draws with the panel's look, which goes with it.
    if (compositionSelector->popupOpen.get())
        juce::PopupMenu::dismissAllActiveMenus();
    // JUCE requires a look-and-feel to be out of use before it is deleted, so the panel lets go of
    // it while the object still exists.
    setLookAndFeel(nullptr);
    unlockTimer->stop();
    lifeLinks.clear();
    // Reused here to drop the links to scene and device, which hold a pointer to this panel.
    OnTargetChanging();
    targetChangedLink.disconnect();
    targetChangingLink.disconnect();
    rowConnections.clear();
    // The rows are still alive here, so the listener and parent ties can be undone before the rows
    // are destroyed.
    for (auto& row : layerButtons)
        row->removeComponentListener(this);
    layersContainer.removeAllChildren();
    while (!layerButtons.empty())
        layerButtons.pop_back();
    addLayerButton->removeListener(this);
}

// Looks up by slot, not by index in the vector: with slots 0 and 2 in use, slot 2 is the second
// row and slot 1 gives null.
CompositionPanel::LayerButton* CompositionPanel::rowForSlot(int slot) const
{
    for (auto& row : layerButtons)
        if (row->layerIndex == slot)
            return row.get();
    return nullptr;
}

// Stacks the visible parts from the top down. Each block adds to y exactly what UpdateHeight
// counts for it, so a changed size or gap has to be changed in both.
void CompositionPanel::resized()
{
    const int w = std::max(0, getWidth() - 2);
    int y = 0;
    if (layoutLabel.isVisible())
    {
        layoutLabel.setBounds(0, 0, w, 19);
        y = 19;
    }
    if (layoutSeparator->isVisible())
    {
        layoutSeparator->setBounds(0, y, w, 1);
        y += 1;
    }
    if (compositionSelector->isVisible())
    {
        compositionSelector->setBounds(0, y + 12, w, 63);
        y += 75;
    }
    if (addLayerButton->isVisible())
    {
        addLayerButton->setBounds(0, y + 9, w, 24);
        y += 33;
    }
    // Sorts the rows by listPosition, which during a drag differs from their order in
    // layerButtons. A position outside the list leaves its row unplaced.
    std::vector<LayerButton*> byPosition(layerButtons.size(), nullptr);
    for (auto& row : layerButtons)
    {
        const int p = row->listPosition.get();
        if (p >= 0 && p < int(byPosition.size()))
            byPosition[std::size_t(p)] = row.get();
    }
    int s = 0;
    for (auto* row : byPosition)
    {
        if (row == nullptr)
            continue;
        const int h = row->rowHeight.get();
        // The mouse moves the dragged row, so it keeps its bounds, but its height still counts and
        // holds a gap open for it. Two rows of height 40 stand at 9 and 58 and make the container
        // 98 high.
        if (!row->dragging.get())
            row->setBounds(0, s + 9, w, h);
        s += h + 9;
    }
    layersContainer.setBounds(0, y, w, s);
    // Minimum amounts as large as the container itself keep a dragged row from leaving it on any
    // side.
    dragConstrainer.setMinimumOnscreenAmounts(s, w, s, w);
    if (bordersPanel->isVisible())
        bordersPanel->setBounds(0, y + s + 13, w, bordersPanel->contentHeight());
}

void CompositionPanel::UpdateHeight()
{
    // The 28 is the label's 19 plus 9 of spare space, and the 22 further down is the 13 above the
    // borders panel plus another 9. For a custom layout with two rows of 40 and no borders panel,
    // the sum is 9 + 33 + 98 + 22 = 162.
    int h = layoutLabel.isVisible() ? 28 : 9;
    if (layoutSeparator->isVisible())
        h += 1;
    if (compositionSelector->isVisible())
        h += 75;
    if (addLayerButton->isVisible())
        h += 33;
    for (auto& row : layerButtons)
        h += row->rowHeight.get() + 9;
    h += 22;
    if (bordersPanel->isVisible())
        h += bordersPanel->contentHeight();
    contentHeight.set(h);
    // Called directly because a new row order or visibility needs a fresh layout even when the
    // height comes out the same.
    resized();
}

// All links are cut first, so a repeated call never doubles them. A hidden panel keeps its rows
// but stops following the scene, and showing it again reads everything anew.
void CompositionPanel::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    targetChangedLink.disconnect();
    targetChangingLink.disconnect();
    OnTargetChanging();
    if (!isShown)
        return;
    targetChangingLink = target.changing.connect([this](BaseSessionInfo::UID) { OnTargetChanging(); });
    targetChangedLink = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
    OnTargetChanged(target.get());
}

// Drops what depends on the present target. The rows and their own connections stay until
// UpdateLayers replaces them.
void CompositionPanel::OnTargetChanging()
{
    layoutLink.disconnect();
    currentLayerLink.disconnect();
    sceneIndexLink.disconnect();
    layerConnections.clear();
    sourceConnections.clear();
}

void CompositionPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid);
    auto& scene = sceneWithLayer.scene;
    sceneIndexLink = sceneWithLayer.sceneIndex.changed.connect([this](int i) { OnSceneIndexChanged(i); });
    // A source's name feeds the row captions, and its type decides whether a row offers camera
    // presets, so the two lead to different updates.
    for (auto& input : info.videoSources)
        AppendScopedConnections(
            sourceConnections, input.name.changed.connect([this](const juce::String&) { UpdateSourceNames(); }),
            input.type.changed.connect([this](LumaraEnums::VideoSourceType) { UpdatePtzAvailability(); }));
    layoutLink = scene.layout.changed.connect([this](int l) { OnLayoutChanged(l); });
    currentLayerLink = sceneWithLayer.currentLayer.changed.connect([this](int l) { OnCurrentLayerChanged(l); });
    OnLayoutChanged(scene.layout.get());

    OnCurrentLayerChanged(sceneWithLayer.currentLayer.get());
    // Clears the selection with currentLayerLink already in place, so the rows lose their marks
    // through the usual path.
    sceneWithLayer.currentLayer.set(-1);
    UpdateLayers();

    for (int i = 0; i < LumaraSceneRecords::layerCount; ++i)
    {
        auto& slot = scene.layers[std::size_t(i)];
        // These handlers look the row up by slot when they run. A captured row pointer would
        // dangle, because UpdateLayers destroys and recreates the rows.
        AppendScopedConnections(layerConnections, slot.id.changed.connect([this](int) { UpdateLayers(); }),
                                slot.name.changed.connect([this](const juce::String&) { UpdateSourceNames(); }),
                                slot.source.changed.connect([this](const MultiLayerSource&) {
                                    UpdatePtzAvailability();
                                    UpdateSourceNames();
                                }),
                                slot.ptz_preset.changed.connect([this, i](int p) {
                                    if (auto* row = rowForSlot(i))
                                        row->ptzPreset.set(p);
                                }));
        if (auto* row = rowForSlot(i))
            row->ptzPreset.set(slot.ptz_preset.get());
    }
}

void CompositionPanel::OnSceneIndexChanged(int)
{
    // The selection is a slot number, and the same number can stand for a different layer in the
    // next scene.
    sceneWithLayer.currentLayer.set(-1);
    UpdateLayers();
}

// A predefined layout shows the label, separator and selector, and the custom one shows the add
// button. These flags are set before the height is worked out, since UpdateHeight and resized both
// read them.
void CompositionPanel::OnLayoutChanged(int layout)
{
    const bool predefined = layout != -1;
    layoutLabel.setVisible(predefined);
    layoutSeparator->setVisible(predefined);
    compositionSelector->setVisible(predefined);
    addLayerButton->setVisible(!predefined);
    // Always applied: the corners row shows from construction, before the flag first changes.
    bordersPanel->cornersShown.setAlways(predefined);
    if (predefined)
        sceneWithLayer.currentLayer.set(-1);
    for (auto& row : layerButtons)
    {
        row->ShowDragHandle(!predefined && row->layerCount >= 2);
        row->OnSelectedChanged(row->selected.get());
        row->UpdateButtonsVisibility();
    }
    UpdateLayers();
    UpdateHeight();
}

void CompositionPanel::OnCurrentLayerChanged(int layer)
{
    // Rows are marked in the custom layout of a scene with an index other than -1. Elsewhere each
    // row is set to unselected, whatever the current layer is.
    const bool marks = sceneWithLayer.scene.layout.get() == -1 && sceneWithLayer.sceneIndex.get() != -1;
    for (auto& row : layerButtons)
        row->selected.set(marks && row->layerIndex == layer);
}

// Under a predefined layout a slot is current for as long as its source menu is open, so a
// CompositionDisplay on the same scene outlines it. In the custom layout the selection comes from
// clicks and is left alone.
void CompositionPanel::OnSelectorShownChanged(bool open)
{
    if (sceneWithLayer.scene.layout.get() == -1)
        return;
    sceneWithLayer.currentLayer.set(open ? layerSourceSelector->layerIndex : -1);
}

void CompositionPanel::ApplyAddButtonState()
{
    // Depends on the lock and on the row count, so both OnAllowChangesChanged and UpdateLayers
    // have to call it.
    const bool enabled = allowChanges.get() && int(layerButtons.size()) < maxRows;
    addLayerButton->setEnabled(enabled);
    addLayerButton->setAlpha(enabled ? 1.0f : 0.5f);
}

void CompositionPanel::OnAllowChangesChanged(bool allowed)
{
    ApplyAddButtonState();
    if (!allowed)
        unlockTimer->start(unlockDelayMs);
    else
        RestoreSlotOrder();
}

void CompositionPanel::RestoreSlotOrder()
{
    // A move keeps the used slots, so no rebuild follows the console's
    // report: once the request's lock lifts the rows stand in slot order
    // again, each showing what its slot now holds.
    const bool reversed = sceneWithLayer.scene.layout.get() != -1 && sceneWithLayer.sceneIndex.get() != -1;
    const int n = int(layerButtons.size());
    // The rows are stored in ascending slot order. With 3 rows the positions become 0, 1, 2, or 2,
    // 1, 0 when reversed, which puts the lowest slot at the bottom.
    for (int k = 0; k < n; ++k)
        layerButtons[std::size_t(k)]->listPosition.set(reversed ? n - 1 - k : k);
    resized();
}

void CompositionPanel::buttonClicked(juce::Button* button)
{
    if (button != addLayerButton.get())
        return;
    // Adds no row itself: the row appears once a slot's id changes and UpdateLayers runs.
    sceneWithLayer.scene.layerAdded();
    allowChanges.set(false);
}

void CompositionPanel::OnShowMessage(const juce::String& text)
{
    // The dialogue may outlast the panel. The SafePointer turns null when the panel is deleted, so
    // a late answer does nothing.
    juce::Component::SafePointer<CompositionPanel> self(this);
    dialogues.ShowOkCancel(
        text, "DISMISS", {},
        [self] {
            if (self != nullptr)
                self->UpdateLayers();
        },
        [] {}, panelCyan, juce::Colours::transparentBlack, createDrawableFromSvg(warningSvg), { 54, 47 });
}

void CompositionPanel::UpdateLayers()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The row links are cut before the rows go, so that their removal cannot call back into the
    // panel.
    rowConnections.clear();
    // Runs backwards because each removal shifts the children after it down by one.
    for (int i = layersContainer.getNumChildComponents(); --i >= 0;)
        layersContainer.removeChildComponent(i);
    for (auto& row : layerButtons)
        row->removeComponentListener(this);
    while (!layerButtons.empty())
        layerButtons.pop_back();

    auto& scene = sceneWithLayer.scene;
    const int layout = scene.layout.get();
    const int sceneIndex = sceneWithLayer.sceneIndex.get();
    std::vector<int> used;
    for (int i = 0; i < LumaraSceneRecords::layerCount; ++i)
        if (scene.layers[std::size_t(i)].id.get() != -1)
            used.push_back(i);
    const int n = int(used.size());

    std::vector<juce::String> titles;
    // Titles come from the layout table. For an index of -1 layoutAt gives null, the list stays
    // empty and the rows get blank titles.
    if (sceneIndex == -1 || layout != -1)
        if (const auto* table = layoutAt(session.GetLumaraLayouts(target.get()), layout))
            for (const auto& e : table->elements)
                titles.push_back(e.name);
    // Matches the reversed pairing of slots and elements in CompositionDisplay, so that slot i
    // finds its title at index i.
    if (sceneIndex != -1)
        std::reverse(titles.begin(), titles.end());

    for (const int i : used)
    {
        auto row = std::make_unique<LayerButton>(i < int(titles.size()) ? titles[std::size_t(i)] : juce::String(),
                                                 panelCyan, allowChanges, scene.layout, dragger, dragConstrainer,
                                                 static_cast<unsigned long>(n), i);
        // The reference stays valid after the move, because the vector takes over the pointer
        // while the row stays where it is on the heap.
        auto& r = *row;
        layerButtons.push_back(std::move(row));
        // Set before the changed link below exists, so that the starting value is not sent back
        // through SetLayerPtzPreset.
        r.ptzPreset.set(scene.layers[std::size_t(i)].ptz_preset.get());
        r.onClick = [this, i] { ClickLayer(i); };
        AppendScopedConnections(rowConnections, r.deleteRequested.connect([this, i] { DeleteLayer(i); }),
                                r.sourceMenuRequested.connect([this, i] { OpenSourceMenu(i); }),
                                r.mediaDropped.connect([this, i](juce::String path) { SetLayerMediaFile(i, path); }),
                                r.dragging.changed.connect([this, i](bool d) {
                                    // The end of a drag is the moment its result is turned into a
                                    // request; the start needs no action here.
                                    if (!d)
                                        FinishLayerDrag(i);
                                }));
        AppendScopedConnections(rowConnections,
                                r.mouseEntered.connect([this, i] { sceneWithLayer.hoveredLayer.set(i); }),
                                r.mouseExited.connect([this] { sceneWithLayer.hoveredLayer.set(-1); }),
                                r.ptzPreset.changed.connect([this, i](int p) { SetLayerPtzPreset(i, p); }),
                                r.rowHeight.changed.connect([this](int) { UpdateHeight(); }));
        r.setVisible(true);
        layersContainer.addAndMakeVisible(r);
    }
    // Reversing the positions undoes the reversal of the titles: with 3 elements and 3 used slots,
    // the top row is slot 2, which carries the first element.
    const bool reversed = layout != -1 && sceneIndex != -1;
    for (int k = 0; k < n; ++k)
    {
        layerButtons[std::size_t(k)]->listPosition.set(reversed ? n - 1 - k : k);
        layerButtons[std::size_t(k)]->addComponentListener(this);
    }
    bordersPanel->setVisible(sceneIndex != -1);
    // The new rows start blank, so selection, names and camera state are filled in again. The
    // height comes last, as it depends on the rows and on whether the borders panel is visible.
    OnCurrentLayerChanged(sceneWithLayer.currentLayer.get());
    UpdateSourceNames();
    UpdatePtzAvailability();
    ApplyAddButtonState();
    UpdateHeight();
}

void CompositionPanel::UpdateSourceNames()
{
    if (target.get().isNone())
        return;
    auto& info = GetLumaraInfo(session, target.get());
    for (auto& row : layerButtons)
    {
        const auto& source = sceneWithLayer.scene.layers[std::size_t(row->layerIndex)].source.get();
        juce::String text;
        // Kind 3 carries a path in text, while kinds 2 and 1 use id as an index into the media
        // scenes and the video sources. An index out of range, another kind or an empty name ends
        // as a dash.
        if (source.kind == 3)
            text = fileNameOf(source.text);
        else if (source.kind == 2 && source.id >= 0 && source.id < int(info.mediaScenes.size()))
        {
            const auto& media = info.mediaScenes[std::size_t(source.id)];
            text = IsAudioFile(media.file_path.get()) ? juce::String("SELECT") : media.name.get();
        }
        else if (source.kind == 1 && source.id >= 0 && source.id < int(info.videoSources.size()))
            text = info.videoSources[std::size_t(source.id)].name.get();
        row->sourceName.set(text.isEmpty() ? juce::String("-") : text);
    }
}

void CompositionPanel::UpdatePtzAvailability()
{
    const bool custom = sceneWithLayer.scene.layout.get() == -1;
    LumaraInfo* info = target.get().isNone() ? nullptr : &GetLumaraInfo(session, target.get());
    for (auto& row : layerButtons)
    {
        const auto& source = sceneWithLayer.scene.layers[std::size_t(row->layerIndex)].source.get();
        // The tests run from left to right, so the source list is read only with a device present
        // and an id in range. Without a target each row is set to unavailable.
        const bool camera = custom && info != nullptr && source.kind == 1 && source.id >= 0
                            && source.id < int(info->videoSources.size())
                            && isNdiInput(info->videoSources[std::size_t(source.id)].type.get());
        row->ptzAvailable.set(camera);
    }
}

// In the custom layout a click selects the layer, and the right button opens the source menu as
// well. Under a predefined layout each click opens the menu, and the selection follows from
// OnSelectorShownChanged.
void CompositionPanel::ClickLayer(int slot)
{
    if (sceneWithLayer.scene.layout.get() == -1)
    {
        sceneWithLayer.currentLayer.set(slot);
        if (juce::Desktop::getInstance().getMainMouseSource().getCurrentModifiers().isRightButtonDown())
            OpenSourceMenu(slot);
    }
    else
        OpenSourceMenu(slot);
}

void CompositionPanel::OpenSourceMenu(int slot)
{
    auto* row = rowForSlot(slot);
    if (row == nullptr)
        return;
    // Both indices are set before the selector is shown, because OnSelectorShownChanged reads
    // layerIndex as soon as it opens.
    layerSourceSelector->targetIndex = sceneWithLayer.sceneIndex.get();
    layerSourceSelector->layerIndex = slot;
    layerSourceSelector->ShowAt(row);
}

void CompositionPanel::DeleteLayer(int slot)
{
    // Deselected before the request goes out, so that no editor stays tied to a slot about to be
    // emptied.
    if (sceneWithLayer.currentLayer.get() == slot)
        sceneWithLayer.currentLayer.set(-1);
    sceneWithLayer.scene.layerDeleted(slot);
    allowChanges.set(false);
}

void CompositionPanel::SetLayerMediaFile(int slot, const juce::String& path)
{
    if (slot < 0 || slot >= LumaraSceneRecords::layerCount || target.get().isNone())
        return;
    auto& info = GetLumaraInfo(session, target.get());
    // An empty message means the clip may be used. Otherwise the text goes to the dialogue through
    // showMessage and the slot keeps its source.
    const auto message = CheckVideoClipLimit(info, 3, path, sceneWithLayer.sceneIndex.get(), slot);
    if (message.isNotEmpty())
    {
        showMessage(message);
        return;
    }
    const MultiLayerSource source { 3, 0, path };
    auto& layer = sceneWithLayer.scene.layers[std::size_t(slot)];
    if (!(layer.source.get() == source))
        layer.source.set(source);
}

void CompositionPanel::SetLayerPtzPreset(int slot, int preset)
{
    if (slot < 0 || slot >= LumaraSceneRecords::layerCount)
        return;
    auto& layer = sceneWithLayer.scene.layers[std::size_t(slot)];
    // Ends the loop between row and model: a preset arriving from the model sets the row, whose
    // change leads back here and finds the same value. Such a preset is therefore not sent to the
    // camera again from here.
    if (layer.ptz_preset.get() == preset)
        return;
    layer.ptz_preset.set(preset);
    if (target.get().isNone())
        return;
    auto& info = GetLumaraInfo(session, target.get());
    const auto& source = layer.source.get();
    if (source.kind != 1 || source.id < 0 || source.id >= int(info.videoSources.size()))
        return;
    const auto type = info.videoSources[std::size_t(source.id)].type.get();
    if (!isNdiInput(type))
        return;
    // Type 9, for example, is NDI source 1. The size test is needed because the device's list may
    // hold fewer entries than the types allow.
    const auto ndi = std::size_t(int(type) - 8);
    if (ndi < info.ndiSources.size())
        info.ndiSources[ndi].ptz.load_preset(preset);
}

void CompositionPanel::componentMovedOrResized(juce::Component& component, bool wasMoved, bool)
{
    // Moves of other rows, such as those that resized makes below, also arrive here and are
    // dropped by the dragging test, so the layout does not call itself without end.
    if (!wasMoved)
        return;
    auto* dragged = dynamic_cast<LayerButton*>(&component);
    if (dragged == nullptr || !dragged->dragging.get())
        return;
    const int prev = lastDragY;
    lastDragY = dragged->getY();
    // After a drag lastDragY is reset to -1, so the first move of the next one counts as downward
    // for any y from 0 up.
    const bool up = lastDragY < prev;
    std::map<int, std::size_t> byKey;
    for (std::size_t k = 0; k < layerButtons.size(); ++k)
    {
        auto& row = *layerButtons[k];
        const bool self = &row == dragged;
        // Going down, the dragged row's bottom is compared with the other rows' tops; going up,
        // its top with their bottoms. Rows thus swap as soon as they overlap: with rows of 40 at 9
        // and 58, dragging the first to 19 puts its bottom at 59, past 58, and the second takes
        // position 0.
        int key = (self == up) ? row.getY() : row.getBottom();
        // Map keys are unique, so an equal edge is nudged by one to keep the row already stored
        // from being overwritten.
        if (byKey.count(key) != 0)
            key += up ? -1 : 1;
        byKey[key] = k;
    }
    int position = 0;
    for (const auto& [key, k] : byKey)
        layerButtons[k]->listPosition.set(position++);
    resized();
}

void CompositionPanel::FinishLayerDrag(int slot)
{
    sceneWithLayer.currentLayer.set(-1);
    lastDragY = -1;
    auto* dragged = rowForSlot(slot);
    if (dragged == nullptr)
        return;
    std::map<int, int> byY;
    for (auto& row : layerButtons)
        if (row.get() != dragged)
            byY[row->getY()] = row->layerIndex;
    // On a tie with another row, the dragged one is placed just after it.
    int y = dragged->getY();
    if (byY.count(y) != 0)
        ++y;
    byY[y] = slot;
    // Positions count rows; with gaps in the used slots, position p is the
    // p-th used slot.
    std::vector<int> usedSlots;
    for (auto& row : layerButtons)
        usedSlots.push_back(row->layerIndex);
    std::sort(usedSlots.begin(), usedSlots.end());
    // With slots 0, 2 and 5 in use and slot 0 dropped last, p reaches 2, so the request is to move
    // slot 0 to slot 5.
    int p = 0;
    for (const auto& [rowY, s] : byY)
    {
        if (s == slot)
        {
            const int to = p < int(usedSlots.size()) ? usedSlots[std::size_t(p)] : slot;
            // Dropped in its own place, the row needs no request, but it still stands where the
            // mouse left it. RestoreSlotOrder lays it out again now that it is no longer being
            // dragged.
            if (to == slot)
                RestoreSlotOrder();
            else
            {
                sceneWithLayer.scene.layerMoved(std::make_pair(slot, to));
                allowChanges.set(false);
            }
            return;
        }
        ++p;
    }
}
