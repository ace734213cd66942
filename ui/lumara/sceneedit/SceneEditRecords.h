// What the Scene Builder edits: one working copy of each kind of console
// item (scene, media scene, overlay, camera input, NDI source), the
// inspector's mode and the inspect flag. The Scene Builder owns them and
// chains the copy of the selected item to the console's record; editors and
// previews get them by reference and only read and write their properties.
// Built once, never copied or moved. Message thread only.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraInfo.h"

#include <cstdint>

// What the inspector, the preview and the pads show.
enum class UIVideoModeType : std::int32_t
{
    Idle = 0,
    SceneSetupLock = 1,
    EmptyScene = 2,
    SceneComposition = 3,
    KeyingSetupLock = 4,
    InputKeying = 5,
    MediaSceneEdit = 6,
    OverlayEdit = 7,
    FadeToBlack = 8,
};

// The scene inspector's sections; the values are compared by the media and
// overlay editors.
enum class ToggleGroup : int
{
    InputSource = 0,
    SceneAudio = 1,
    Multisource = 2,
    Key = 3,
    Media = 4,
    Overlay = 5,
    Ptz = 6,
    Camera = 7,
    None = 8,
};

template <typename T>
using EditProp = Property_Base<sigslot::detail::null_mutex, T>;

// The scene being built or edited.
struct SceneWithLayer
{
    SceneWithLayer() = default;
    SceneWithLayer(const SceneWithLayer&) = delete;
    SceneWithLayer& operator=(const SceneWithLayer&) = delete;

    LumaraInfo::Scene scene;
    // The stored scene 0..6 that scene is chained to; -1 for a new scene.
    EditProp<int> sceneIndex { -1 };
    // The composition editor's selected and hovered layer slots; -1 none.
    EditProp<int> currentLayer { -1 };
    EditProp<int> hoveredLayer { -1 };
    // True while the selection binds or resets the record: the layout
    // choice is then not copied to the console.
    bool binding = false;
};

// Sets binding for its life and puts back what it was, so nested binds keep
// the outer guard.
class SceneBindingGuard
{
public:
    explicit SceneBindingGuard(SceneWithLayer& record) : record(record), previous(record.binding)
    {
        record.binding = true;
    }
    ~SceneBindingGuard() { record.binding = previous; }
    SceneBindingGuard(const SceneBindingGuard&) = delete;
    SceneBindingGuard& operator=(const SceneBindingGuard&) = delete;

private:
    SceneWithLayer& record;
    const bool previous;
};

// The media scene being edited.
struct MediaSceneWithIndex
{
    MediaSceneWithIndex() = default;
    MediaSceneWithIndex(const MediaSceneWithIndex&) = delete;
    MediaSceneWithIndex& operator=(const MediaSceneWithIndex&) = delete;

    LumaraInfo::MediaScene mediaScene;
    EditProp<int> index { -1 }; // 0..6, -1 none
};

// The overlay being edited.
struct OverlaySceneWithIndex
{
    OverlaySceneWithIndex() = default;
    OverlaySceneWithIndex(const OverlaySceneWithIndex&) = delete;
    OverlaySceneWithIndex& operator=(const OverlaySceneWithIndex&) = delete;

    LumaraInfo::OverlayScene overlay;
    EditProp<int> index { -1 }; // 0..6, -1 none
    // True while its position and size are edited on the preview.
    EditProp<bool> editing { false };
    // Raised after the inspector has reset the transform.
    sigslot::signal<> transformReset;
};

// The camera input being keyed.
struct VideoSourceWithTransform
{
    VideoSourceWithTransform() = default;
    VideoSourceWithTransform(const VideoSourceWithTransform&) = delete;
    VideoSourceWithTransform& operator=(const VideoSourceWithTransform&) = delete;

    LumaraInfo::VideoSource videoSource;
    // True while the masking box is adjusted on the preview.
    EditProp<bool> adjusting { false };
    // The masking box as a transform on the canvas; the whole canvas by default.
    EditProp<LumaraInfo::TransformInfo> transform;
};

// The whole edit selection the Scene Builder owns, built and destroyed in
// this order.
struct SceneEditSelection
{
    SceneEditSelection() = default;
    SceneEditSelection(const SceneEditSelection&) = delete;
    SceneEditSelection& operator=(const SceneEditSelection&) = delete;

    SceneWithLayer sceneWithLayer;
    MediaSceneWithIndex mediaSceneWithIndex;
    OverlaySceneWithIndex overlaySceneWithIndex;
    VideoSourceWithTransform videoSourceWithTransform;
    // Chained to the console's NDI source k while the edit input's type is 8 + k.
    LumaraInfo::NDISource ndiSource;
    EditProp<UIVideoModeType> uiVideoMode { UIVideoModeType::Idle };
    // True while the console's button mode is 11 to 14.
    EditProp<bool> inspect { false };
};

// What the UI video mode is derived from.
struct UIVideoModeInputs
{
    int selectedPad = -1;
    int buttonMode = 0;
    juce::String menu;
    bool unsavedScene = false;
    bool mediaMode = false;
    bool overlayMode = false;
    int mediaIndex = -1;
    // Whether the selected scene (selectedPad 0..6) has no layer.
    bool sceneEmpty = true;
};

// The first matching rule gives the mode; see UpdateUIVideoMode.
UIVideoModeType deriveUIVideoMode(const UIVideoModeInputs& in);

// Whether all ten layer slots are empty.
bool sceneHasNoLayer(const LumaraInfo::Scene& scene);
