// The show's records of the video-console model: scenes with their layers,
// media scenes, overlays, video inputs with their keying, NDI sources with
// their camera controls. The model nests them, so they read as LumaraInfo::X.
//
// Records are copied only through Assign, member by member with set(), so
// only real changes notify; version slots, signals and group objects stay
// with their record. A moved record is a default one filled by Assign: it
// builds its own groups and carries no connection of the source.
//
// Message thread only, like the whole model.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/HoldableOnChange.h"
#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraValues.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>
#include <utility>

struct LumaraSceneRecords
{
private:
    template <typename T>
    using Prop = Property_Base<sigslot::detail::null_mutex, T>;

public:
    static constexpr int layerCount = 10;
    static constexpr int ptzDirectionCount = 8;

    // One of a scene's layer slots.
    struct SceneLayer
    {
        SceneLayer() = default;
        SceneLayer(SceneLayer&& other);
        SceneLayer(const SceneLayer&) = delete;
        SceneLayer& operator=(const SceneLayer&) = delete;
        SceneLayer& operator=(SceneLayer&&) = delete;

        // Message thread only.
        SceneLayer& Assign(const SceneLayer& other);

        Prop<int> id { -1 }; // -1: empty slot, else the slot's number
        Prop<juce::String> name;
        Prop<LumaraValues::TransformInfo> transform;
        Prop<bool> transform_hold { false }; // an editor drags the transform
        Prop<MultiLayerSource> source;
        Prop<int> ptz_preset { -1 }; // -1: none
    };

    struct Scene
    {
        Scene();
        Scene(Scene&& other);
        Scene(const Scene&) = delete;
        Scene& operator=(const Scene&) = delete;
        Scene& operator=(Scene&&) = delete;

        // Holds look_notifier around the whole copy and layer_notifier from
        // the layers on, so a copy ends with one notice of each, layer first.
        // Message thread only.
        Scene& Assign(const Scene& other);

        Prop<juce::String> name;
        Prop<int> layout { -1 }; // 0-based preset layout, -1 custom
        Prop<bool> border_enable { false };
        Prop<int> border_size { 2 };
        Prop<juce::Colour> border_colour { juce::Colour(0xFF2C2C2Cu) };
        Prop<bool> border_colour_hold { false }; // ignore the console's border colour
        Prop<float> corner_radius { 0.0f };
        std::array<SceneLayer, layerCount> layers; // in stacking order
        std::shared_ptr<HoldableOnChange> layer_notifier = std::make_shared<HoldableOnChange>();
        sigslot::signal_st<> layerAdded;
        sigslot::signal_st<int> layerDeleted;
        sigslot::signal_st<std::pair<int, int>> layerMoved; // from, to
        std::shared_ptr<HoldableOnChange> look_notifier = std::make_shared<HoldableOnChange>();
    };

    struct MediaScene
    {
        MediaScene();
        MediaScene(MediaScene&& other);
        MediaScene(const MediaScene&) = delete;
        MediaScene& operator=(const MediaScene&) = delete;
        MediaScene& operator=(MediaScene&&) = delete;

        // Holds notifier around the copy. Message thread only.
        MediaScene& Assign(const MediaScene& other);

        // Move one end of the envelope. With keepFades the fade lengths are
        // kept and the four points stay in order; without it only the in
        // point stays at or below the out point. Message thread only.
        void SetInPoint(float point, bool keepFades);
        void SetOutPoint(float point, bool keepFades);

        Prop<juce::String> name;
        Prop<juce::String> file_path;
        // The envelope, as fractions of the clip.
        Prop<float> media_in_start { 0.0f };
        Prop<float> media_in_end { 0.0f };
        Prop<float> media_out_start { 1.0f };
        Prop<float> media_out_end { 1.0f };
        Prop<FlexPad::PressModeType> press_mode { FlexPad::toggle };
        Prop<bool> replay { false };
        Prop<MediaPlayMode> next_scene_type;
        Prop<bool> aux_flag { false };
        Prop<float> aux_value { 0.0f };
        Prop<bool> envelope_hold { false }; // an editor types an envelope point
        std::shared_ptr<HoldableOnChange> notifier = std::make_shared<HoldableOnChange>();

    private:
        // v held between the in and the out point.
        float clampToEnvelope(float v) const noexcept;
    };

    struct OverlayScene
    {
        OverlayScene();
        OverlayScene(OverlayScene&& other);
        OverlayScene(const OverlayScene&) = delete;
        OverlayScene& operator=(const OverlayScene&) = delete;
        OverlayScene& operator=(OverlayScene&&) = delete;

        // Holds notifier around the copy. Message thread only.
        OverlayScene& Assign(const OverlayScene& other);

        // Back to a fresh overlay's values, notifying only what differs.
        // Message thread only.
        void Reset();

        Prop<juce::String> name;
        Prop<MultiLayerSource> source;
        Prop<LumaraValues::TransformInfo> transform;
        Prop<bool> fade_enable { true }; // else a cut
        Prop<int> fade_ms { 500 };
        Prop<bool> transform_hold { false }; // an editor drags the transform
        std::shared_ptr<HoldableOnChange> notifier = std::make_shared<HoldableOnChange>();
    };

    // One video input with its keying.
    struct VideoSource
    {
        VideoSource();
        VideoSource(VideoSource&& other);
        VideoSource(const VideoSource&) = delete;
        VideoSource& operator=(const VideoSource&) = delete;
        VideoSource& operator=(VideoSource&&) = delete;

        // Holds key_notifier, then chroma_notifier, then luma_notifier, so a
        // copy ends with the notices of luma, chroma and key, in that order.
        // The version slot stays. Message thread only.
        VideoSource& Assign(const VideoSource& other);

        // Back to a fresh input's values, notifying only what differs. The
        // index and the version slot stay: a reset never renumbers an input.
        // Message thread only.
        void Reset();

        int version = 1;
        Prop<int> index { -1 }; // the input's number 0-5, set by the model
        Prop<juce::String> name;
        Prop<LumaraEnums::VideoSourceType> type { LumaraEnums::VideoSourceType::none };
        Prop<juce::String> standard;
        Prop<LumaraEnums::KeyModeType> key_mode { LumaraEnums::KeyModeType::none };
        Prop<unsigned int> key_colour { 0xFF00u };
        std::shared_ptr<HoldableOnChange> key_notifier = std::make_shared<HoldableOnChange>();
        Prop<bool> key_advanced { false };
        Prop<MultiLayerSource> key_layer; // the background behind the keyed input
        Prop<bool> key_bypass { false };

        Prop<float> chroma_hue { 3.92699f }; // about 225 degrees
        Prop<float> chroma_a { 0.25f };
        Prop<float> chroma_b { 0.0f };
        Prop<float> chroma_key_lift { 0.0f };
        Prop<float> chroma_key_gain { 12.0f };
        Prop<float> chroma_luma_sup { 0.0f };
        Prop<float> chroma_luma_comp { 0.0f };
        Prop<float> chroma_ycbcr_gain_x { 1.0f };
        Prop<float> chroma_ycbcr_gain_y { 1.0f };
        Prop<float> chroma_ycbcr_gain_z { 1.0f };
        Prop<float> chroma_lift { 0.0f };
        Prop<bool> chroma_box_invert { true };
        // The box, in fractions of the picture.
        Prop<float> chroma_box_gain { 0.0f };
        Prop<float> chroma_box_softness { 0.0f };
        Prop<float> chroma_box_edge_x { 0.0f };
        Prop<float> chroma_box_edge_y { 0.0f };
        Prop<float> chroma_box_edge_width { 1.0f };
        Prop<float> chroma_box_edge_height { 1.0f };
        Prop<float> chroma_box_edge_corner_radius { 0.0f };
        std::shared_ptr<HoldableOnChange> chroma_notifier = std::make_shared<HoldableOnChange>();

        Prop<float> luma_key_lift { 0.0f };
        Prop<float> luma_key_gain { 1.0f };
        Prop<float> luma_ycbcr_gain_x { 1.0f };
        Prop<float> luma_ycbcr_gain_y { 1.0f };
        Prop<float> luma_ycbcr_gain_z { 1.0f };
        Prop<float> luma_lift { 0.0f };
        Prop<float> luma_box_gain { 0.0f };
        Prop<float> luma_box_softness { 0.0f };
        Prop<float> luma_box_edge_x { 0.0f };
        Prop<float> luma_box_edge_y { 0.0f };
        Prop<float> luma_box_edge_width { 1.0f };
        Prop<float> luma_box_edge_height { 1.0f };
        Prop<float> luma_box_edge_corner_radius { 0.0f };
        Prop<bool> luma_key_invert { false };
        Prop<bool> luma_matte_mode { false };
        std::shared_ptr<HoldableOnChange> luma_notifier = std::make_shared<HoldableOnChange>();
    };

    // The camera controls of one NDI source; positions run from 0 to 1
    // within the camera's own range.
    struct NDIPtzInfo : LumaraEnums::NDIPtzInfo
    {
        NDIPtzInfo() = default;
        NDIPtzInfo(NDIPtzInfo&& other);
        NDIPtzInfo(const NDIPtzInfo&) = delete;
        NDIPtzInfo& operator=(const NDIPtzInfo&) = delete;
        NDIPtzInfo& operator=(NDIPtzInfo&&) = delete;

        // Every property in declaration order; the requests stay. Message
        // thread only.
        NDIPtzInfo& Assign(const NDIPtzInfo& other);

        Prop<bool> supported { false };
        // Up, up right, right, down right, down, down left, left, up left.
        std::array<Prop<bool>, ptzDirectionCount> directions;
        Prop<bool> auto_focus { false };
        Prop<float> focus { 0.0f };
        Prop<bool> zoom_in { false };
        Prop<bool> zoom_out { false };
        Prop<float> zoom_speed { 0.5f };
        Prop<WBModeType> wb_mode { WBModeType::oneShot };
        Prop<float> wb_red { 0.5f };
        Prop<float> wb_blue { 0.5f };
        sigslot::signal_st<> wb_one_shot; // measure the white balance now
        Prop<bool> exposure_auto { true };
        Prop<float> exposure_iris { 0.5f };
        Prop<float> exposure_gain { 0.5f };
        Prop<float> exposure_shutter_speed { 0.5f };
        Prop<float> pan_tilt_speed { 0.5f };
        Prop<int> last_known_preset { -1 }; // -1: none
        sigslot::signal_st<int> save_preset;
        sigslot::signal_st<int> load_preset;
    };

    struct NDISource
    {
        NDISource() = default;
        // A fresh source that takes the other's values through Assign: the
        // version slot and the camera requests' slots are not copied.
        NDISource(const NDISource& other);
        NDISource(NDISource&& other);
        NDISource& operator=(const NDISource&) = delete;
        NDISource& operator=(NDISource&&) = delete;

        // Name and address, ptz_enabled, then the camera controls; the version
        // slot stays. Message thread only.
        NDISource& Assign(const NDISource& other);

        // Back to a fresh source's values, notifying only what differs; the
        // version slot stays. Message thread only.
        void Reset();

        int version = 2;
        Prop<std::pair<juce::String, juce::String>> nameAndAddress; // NDI name, address
        Prop<bool> ptz_enabled { false };
        NDIPtzInfo ptz;
    };
};

// True when every layer slot of the scene is empty.
bool IsSceneEmpty(const LumaraSceneRecords::Scene& scene);
