// The composition editor's picker of a layer's source: a camera input or a
// media scene, written into a scene of the console's model or, with no
// scene, requested for the picture-in-picture layout. A scene holds at most
// one video clip; a second is refused with a notice. Message thread only.
#pragma once

#include "ui/lumara/media/VideoSourceSelector.h"

class LayerSourceSelector final : public VideoSourceSelector
{
public:
    // Scene records 0-7 (7: the edited scene); -1 the picture-in-picture layout.
    static constexpr int sceneRecordCount = 8;

    LayerSourceSelector(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                        sigslot::signal<juce::String>& notice);

    int layerIndex = -1; // layer slot 0-9, or the layout element's key; -1 none
    sigslot::signal<juce::String>& notice;

    // INPUTS, MEDIA and the drag hint; empty with no layer.
    void FillMenu() override;
    // Ids 1-6 and 14-21 for a valid scene and layer (or the layout); any
    // other choice is ignored with the indexes kept.
    void OnItemChosen(int id) override;
};

// "ONLY ONE VIDEO CLIP PER SCENE" when a source of kind and label would put a
// second video clip into scene sceneIndex (-1: the picture-in-picture
// layout) beside the other layers than layerIndex; else the empty text.
juce::String CheckVideoClipLimit(LumaraInfo& info, int kind, const juce::String& label, int sceneIndex, int layerIndex);
