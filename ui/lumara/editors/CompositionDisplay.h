// The layers of the scene being composed, drawn over the live preview in
// canvas pixels (1920 x 1080): one rectangle per occupied slot, from the
// console's layout table for a predefined layout, following each layer's
// transform in the custom layout, where the current layer also gets the
// transform editor and a drag shows the safe-area guides. Hovered layers
// (and, predefined, the current one) are outlined. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/LumaraLayouts.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Session;
class TransformEditor;
struct SceneWithLayer;

class CompositionDisplay : public juce::Component
{
public:
    // One slot's rectangle; outlined in translucent cyan while highlighted.
    class LayerDisplay : public juce::Component
    {
    public:
        explicit LayerDisplay(int index);
        ~LayerDisplay() override;
        void paint(juce::Graphics&) override;

        Property_Base<bool> highlighted { false };
        const int index;

    private:
        sigslot::scoped_connection highlightLink;
    };

    CompositionDisplay(Session& session, SceneWithLayer& scene);
    ~CompositionDisplay() override;

    Property_Base<bool> shown { false };
    Property_Base<bool> guidesVisible { false };
    // The console whose layout table places predefined layouts.
    Property_Base<BaseSessionInfo::UID> target { noDeviceUid };

    std::vector<std::unique_ptr<LayerDisplay>> layerDisplays;
    std::unique_ptr<TransformEditor> transformEditor;

    void paintOverChildren(juce::Graphics&) override;

    void OnShownChanged(bool shown);
    void OnLayoutChanged(int layout);
    void OnCurrentLayerChanged(int layer);
    void UpdateLayerDisplays();
    void UpdateHighlights();

private:
    Session& session;
    SceneWithLayer& sceneWithLayer;
    sigslot::scoped_connection layoutLink, currentLayerLink, hoveredLayerLink, sceneIndexLink;
    std::vector<sigslot::scoped_connection> layerConnections;
    std::vector<sigslot::scoped_connection> editorConnections;
    std::vector<sigslot::scoped_connection> lifeLinks;
};

// The index-th layout of the table, counted from 0 over all groups in
// order; null for -1 and for an index the table does not reach.
const LumaraLayouts::Layout* layoutAt(const LumaraLayouts& layouts, int index);

// A layout element's frame on the canvas: (left, top) and the crop scaled,
// truncated in single precision.
juce::Rectangle<int> layoutElementBounds(const LumaraLayouts::Element& element);
