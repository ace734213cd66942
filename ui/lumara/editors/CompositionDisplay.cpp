/*
 * Keeps one LayerDisplay per occupied slot in step with the scene and lends the transform editor
 * to the current layer. While shown, changes of layout, scene index or slot id rebuild the
 * displays in UpdateLayerDisplays, which ends in OnCurrentLayerChanged so that editor and
 * highlights match the new set. Links are grouped by lifetime: lifeLinks last as long as the
 * object, the scene links as long as it is shown, and editorConnections until the current layer is
 * next applied. A layout of -1 means custom, and a slot id of -1 means empty.
 */
#include "ui/lumara/editors/CompositionDisplay.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/lumara/editors/TransformEditor.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <algorithm>
#include <cmath>

namespace {

const juce::Colour highlightCyan { 0x991fd6efu };
const juce::Colour guideYellow { 0xffffdf37u };
const juce::Colour snapRed { 0xffff0000u };

// A custom layout's rectangle follows its layer's placement.
class CustomLayerDisplay final : public CompositionDisplay::LayerDisplay
{
public:
    // The link brings later changes, so the placement of the moment is applied by hand once.
    CustomLayerDisplay(LumaraInfo::SceneLayer& layer, int index) : LayerDisplay(index)
    {
        transformLink = layer.transform.changed.connect([this](const LumaraValues::TransformInfo& t) {
            setBounds(t.placement);
            repaint();
        });
        setBounds(layer.transform.get().placement);
        repaint();
    }

private:
    sigslot::scoped_connection transformLink;
};

} // namespace

// Counts through the groups without a break: with groups of 3 and 4 layouts, index 4 is the second
// layout of the second group. The pointer leads into the table passed in, so it must not outlive
// that table.
const LumaraLayouts::Layout* layoutAt(const LumaraLayouts& layouts, int index)
{
    if (index < 0)
        return nullptr;
    int count = 0;
    for (const auto& group : layouts.layoutGroups)
        for (const auto& layout : group.layouts)
            if (count++ == index)
                return &layout;
    return nullptr;
}

// A crop from 100 to 1060 at scale 0.5 gives a width of 480. A crop whose edges are reversed gives
// a size of 0 rather than a negative one.
juce::Rectangle<int> layoutElementBounds(const LumaraLayouts::Element& e)
{
    // The table caps coordinates and scales, so the products fit an int.
    const float w = float(e.cropR - e.cropL) * e.scale;
    const float h = float(e.cropB - e.cropT) * e.scale;
    // Converting a NaN or an out-of-range float to int is undefined in C++, so non-finite values
    // become 0 and the rest are clamped to a range that an int holds.
    const auto toInt = [](float v) { return std::isfinite(v) ? int(std::clamp(v, -1.0e9f, 1.0e9f)) : 0; };
    return { e.left, e.top, std::max(0, toInt(w)), std::max(0, toInt(h)) };
}

CompositionDisplay::LayerDisplay::LayerDisplay(int i) : index(i)
{
    // The mouse passes through to whatever lies beneath, so an outline never blocks the editor or
    // another layer.
    setInterceptsMouseClicks(false, false);
    highlightLink = highlighted.changed.connect([this](bool) { repaint(); });
}

CompositionDisplay::LayerDisplay::~LayerDisplay() = default;

void CompositionDisplay::LayerDisplay::paint(juce::Graphics& g)
{
    if (!highlighted.get())
        return;
    g.setColour(highlightCyan);
    // The 12 pixel line is drawn inward from the bounds, so the outline stays within the layer's
    // rectangle.
    g.drawRect(getLocalBounds(), 12);
}

CompositionDisplay::CompositionDisplay(Session& s, SceneWithLayer& scene) : session(s), sceneWithLayer(scene)
{
    transformEditor = std::make_unique<TransformEditor>(TransformEditSourceType::Layer, s.clock());
    addChildComponent(*transformEditor);
    setSize(kFullFrame().getWidth(), kFullFrame().getHeight());
    // The display itself takes no clicks, but its children may, which leaves the transform editor
    // usable.
    setInterceptsMouseClicks(false, true);

    lifeLinks.push_back(shown.changed.connect([this](bool v) { OnShownChanged(v); }));
    lifeLinks.push_back(guidesVisible.changed.connect([this](bool) { repaint(); }));
    // Guides belong to the custom layout, so an edit that starts under a predefined one leaves
    // them off.
    lifeLinks.push_back(transformEditor->isEditing.changed.connect(
        [this](bool editing) { guidesVisible.set(sceneWithLayer.scene.layout.get() == -1 ? editing : false); }));
    lifeLinks.push_back(transformEditor->snapGuides.changed.connect([this](const juce::Path&) { repaint(); }));
}

CompositionDisplay::~CompositionDisplay()
{
    // Links go first so that no signal reaches the object while its parts are taken down. Children
    // are detached before the pointers that own them are released.
    editorConnections.clear();
    layerConnections.clear();
    lifeLinks.clear();
    removeAllChildren();
    layerDisplays.clear();
    transformEditor.reset();
}

// Old links are dropped before new ones are made, so a repeated call never subscribes twice.
// Hiding passes -1 to OnCurrentLayerChanged, which releases the editor from its slot and hides it.
void CompositionDisplay::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    layoutLink.disconnect();
    currentLayerLink.disconnect();
    hoveredLayerLink.disconnect();
    sceneIndexLink.disconnect();
    layerConnections.clear();
    if (!isShown)
    {
        OnCurrentLayerChanged(-1);
        return;
    }
    auto& scene = sceneWithLayer.scene;
    layoutLink = scene.layout.changed.connect([this](int l) { OnLayoutChanged(l); });
    currentLayerLink = sceneWithLayer.currentLayer.changed.connect([this](int l) { OnCurrentLayerChanged(l); });
    hoveredLayerLink = sceneWithLayer.hoveredLayer.changed.connect([this](int) { UpdateHighlights(); });
    sceneIndexLink = sceneWithLayer.sceneIndex.changed.connect([this](int) { UpdateLayerDisplays(); });
    // A slot turns occupied or empty through its id, so each id change has to rebuild the set of
    // displays.
    for (auto& layer : scene.layers)
        layerConnections.emplace_back(layer.id.changed.connect([this](int) { UpdateLayerDisplays(); }));
    UpdateLayerDisplays();
    OnCurrentLayerChanged(sceneWithLayer.currentLayer.get());
}

void CompositionDisplay::OnLayoutChanged(int layout)
{
    UpdateLayerDisplays();
    // The layout can change while isEditing stays the same, in which case the editor's own link
    // would not update the guides.
    guidesVisible.set(layout == -1 ? transformEditor->isEditing.get() : false);
    UpdateHighlights();
}

void CompositionDisplay::UpdateLayerDisplays()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (auto& d : layerDisplays)
        removeChildComponent(d.get());
    while (!layerDisplays.empty())
        layerDisplays.pop_back();

    auto& scene = sceneWithLayer.scene;
    const int layout = scene.layout.get();
    // The table stays null for the custom layout and for an index that it does not reach. In the
    // latter case the displays are still created, but with empty bounds, so nothing of them is
    // seen.
    const LumaraLayouts::Layout* table = layout == -1 ? nullptr
                                                      : layoutAt(session.GetLumaraLayouts(target.get()), layout);
    for (int s = 0; s < LumaraSceneRecords::layerCount; ++s)
    {
        auto& layer = scene.layers[std::size_t(s)];
        if (layer.id.get() == -1)
            continue;
        if (layout == -1)
        {
            layerDisplays.push_back(std::make_unique<CustomLayerDisplay>(layer, s));
            continue;
        }
        auto display = std::make_unique<LayerDisplay>(s);
        if (table != nullptr)
        {
            const int n = int(table->elements.size());
            if (s < n)
            {
                // With a scene index of -1, slot and element numbers agree. Otherwise they run in
                // opposite directions: with 3 elements, slot 0 takes element 2, slot 1 element 1
                // and slot 2 element 0. The test against n keeps both forms in range.
                const int element = sceneWithLayer.sceneIndex.get() == -1 ? s : n - 1 - s;
                display->setBounds(layoutElementBounds(table->elements[std::size_t(element)]));
            }
        }
        layerDisplays.push_back(std::move(display));
    }
    // The lowest slot ends on top; the editor stays above them all.
    for (auto it = layerDisplays.rbegin(); it != layerDisplays.rend(); ++it)
        addAndMakeVisible(it->get());
    // The fresh displays were added above the editor and start without a highlight. This call
    // brings a shown editor back to the front, gathers the snap rectangles again and sets the
    // highlights.
    OnCurrentLayerChanged(sceneWithLayer.currentLayer.get());
}

void CompositionDisplay::OnCurrentLayerChanged(int layer)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Cut before anything in the editor is touched, so that the changes below cannot travel into
    // the slot edited before.
    editorConnections.clear();
    auto& editor = *transformEditor;
    editor.positioner->dragCancelled = true;
    editor.editMode.set(TransformEditModeType::Move);
    auto& scene = sceneWithLayer.scene;
    // Under a predefined layout the table sets the rectangles, so there is no transform to edit
    // and the highlight alone marks the current layer.
    if (scene.layout.get() != -1)
    {
        editor.isShown.set(false);
        UpdateHighlights();
        return;
    }
    // The edited layer can snap to each other occupied layer but not to itself. With no valid
    // current layer, all occupied slots are listed.
    SnapRectangles others;
    for (int s = 0; s < LumaraSceneRecords::layerCount; ++s)
        if (s != layer && scene.layers[std::size_t(s)].id.get() != -1)
            others.push_back(scene.layers[std::size_t(s)].transform.get().placement);
    editor.snapRectangles.set(others);
    const bool valid = layer >= 0 && layer < LumaraSceneRecords::layerCount;
    if (!valid)
        editor.editMode.set(TransformEditModeType::Move);
    else
    {
        auto& slot = scene.layers[std::size_t(layer)];
        // Both the transform chain and the hold link are kept in editorConnections, so the next
        // call cuts them together. The slot is captured by reference and belongs to the scene,
        // which must outlive these links.
        chainCopy(slot.transform, editor.transform, editorConnections);
        editorConnections.emplace_back(
            editor.isEditing.changed.connect([&slot](bool editing) { slot.transform_hold.set(editing); }));
    }
    editor.isShown.set(valid);
    if (valid)
        editor.toFront(false);
    UpdateHighlights();
}

// With slot 2 hovered and slot 0 current, a predefined layout outlines both and the custom one
// outlines slot 2 alone, since there the editor marks the current layer. A hovered value of -1
// matches no display.
void CompositionDisplay::UpdateHighlights()
{
    const int hovered = sceneWithLayer.hoveredLayer.get();
    const int current = sceneWithLayer.currentLayer.get();
    const bool predefined = sceneWithLayer.scene.layout.get() != -1;
    for (auto& d : layerDisplays)
        d->highlighted.set(d->index == hovered || (predefined && d->index == current));
}

// Painted after the children, so that neither layer outlines nor the editor cover the guides.
void CompositionDisplay::paintOverChildren(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (guidesVisible.get())
    {
        g.setColour(guideYellow);
        // The margin is 5 percent a side: on the 1920 x 1080 canvas it is 96 and 54, which leaves
        // a frame of 1728 x 972.
        const int mx = int(0.05f * float(w)), my = int(0.05f * float(h));
        const int aw = std::max(w - 2 * mx, 0), ah = std::max(h - 2 * my, 0);
        g.drawRect(mx, my, aw, ah, 6);
        const float cx = float(mx) + float(aw) / 2.0f, cy = float(my) + float(ah) / 2.0f;
        const float fx = float(mx), fy = float(my), fw = float(aw), fh = float(ah);
        // Each tick is 50 long and centred on the 6 pixel frame line, whose middle lies 3 inside
        // the edge. The left one runs from 74 to 124 when the frame starts at 96.
        g.drawLine(fx - 22.0f, cy, fx + 28.0f, cy, 6.0f);
        g.drawLine(fx + fw - 28.0f, cy, fx + fw + 22.0f, cy, 6.0f);
        g.drawLine(cx, fy - 22.0f, cx, fy + 28.0f, 6.0f);
        g.drawLine(cx, fy + fh - 28.0f, cx, fy + fh + 22.0f, 6.0f);
    }
    g.setColour(snapRed);
    const auto& guides = transformEditor->snapGuides.get();
    if (!guides.isEmpty())
        g.fillPath(guides);
}
