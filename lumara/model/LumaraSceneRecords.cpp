#include "lumara/model/LumaraSceneRecords.h"

#include "common/ThreadChecks.h"

#include <algorithm>

namespace {

using Hold = HoldableOnChange::Hold;

} // namespace

// Scene layers

LumaraSceneRecords::SceneLayer::SceneLayer(SceneLayer&& other) : SceneLayer()
{
    Assign(other);
}

LumaraSceneRecords::SceneLayer& LumaraSceneRecords::SceneLayer::Assign(const SceneLayer& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    id.set(other.id);
    name.set(other.name);
    transform.set(other.transform);
    transform_hold.set(other.transform_hold);
    source.set(other.source);
    ptz_preset.set(other.ptz_preset);
    return *this;
}

// Scenes

LumaraSceneRecords::Scene::Scene()
{
    look_notifier->subscribe(border_enable);
    look_notifier->subscribe(border_size);
    look_notifier->subscribe(border_colour);
    look_notifier->subscribe(border_colour_hold);
    look_notifier->subscribe(corner_radius);
    // A layer's source feeds both groups, the look first.
    for (SceneLayer& layer : layers)
    {
        look_notifier->subscribe(layer.transform);
        look_notifier->subscribe(layer.source);
        layer_notifier->subscribe(layer.id);
        layer_notifier->subscribe(layer.source);
    }
}

LumaraSceneRecords::Scene::Scene(Scene&& other) : Scene()
{
    Assign(other);
}

LumaraSceneRecords::Scene& LumaraSceneRecords::Scene::Assign(const Scene& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const Hold look(*look_notifier, true);
    name.set(other.name);
    layout.set(other.layout);
    const Hold layer(*layer_notifier, true);
    for (std::size_t i = 0; i < layers.size(); ++i)
        layers[i].Assign(other.layers[i]);
    border_enable.set(other.border_enable);
    border_size.set(other.border_size);
    border_colour.set(other.border_colour);
    border_colour_hold.set(other.border_colour_hold);
    corner_radius.set(other.corner_radius);
    return *this;
}

bool IsSceneEmpty(const LumaraSceneRecords::Scene& scene)
{
    return std::all_of(scene.layers.begin(), scene.layers.end(),
                       [](const LumaraSceneRecords::SceneLayer& layer) { return layer.id.get() == -1; });
}

// Media scenes

LumaraSceneRecords::MediaScene::MediaScene()
{
    notifier->subscribe(file_path);
    notifier->subscribe(next_scene_type);
}

LumaraSceneRecords::MediaScene::MediaScene(MediaScene&& other) : MediaScene()
{
    Assign(other);
}

LumaraSceneRecords::MediaScene& LumaraSceneRecords::MediaScene::Assign(const MediaScene& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const Hold hold(*notifier, true);
    name.set(other.name);
    file_path.set(other.file_path);
    media_in_start.set(other.media_in_start);
    media_in_end.set(other.media_in_end);
    media_out_start.set(other.media_out_start);
    media_out_end.set(other.media_out_end);
    press_mode.set(other.press_mode);
    replay.set(other.replay);
    next_scene_type.set(other.next_scene_type);
    aux_flag.set(other.aux_flag);
    aux_value.set(other.aux_value);
    envelope_hold.set(other.envelope_hold);
    return *this;
}

float LumaraSceneRecords::MediaScene::clampToEnvelope(float v) const noexcept
{
    if (v < media_in_start.get())
        return media_in_start.get();
    return std::min(media_out_end.get(), v);
}

void LumaraSceneRecords::MediaScene::SetOutPoint(float point, bool keepFades)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const float fadeOut = media_out_end.get() - media_out_start.get();
    if (media_in_start.get() > point)
        media_in_start.set(point);
    media_out_end.set(point);
    if (!keepFades)
        return;
    const float fadeOutStart = clampToEnvelope(point - std::max(0.0f, fadeOut));
    media_out_start.set(fadeOutStart);
    if (media_in_end.get() > fadeOutStart)
        media_in_end.set(fadeOutStart);
}

void LumaraSceneRecords::MediaScene::SetInPoint(float point, bool keepFades)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const float fadeIn = media_in_end.get() - media_in_start.get();
    // The out point moves along with its fade-out, whatever keepFades says.
    if (point > media_out_end.get())
        SetOutPoint(point, true);
    media_in_start.set(point);
    if (!keepFades)
        return;
    const float fadeInEnd = clampToEnvelope(point + std::max(0.0f, fadeIn));
    media_in_end.set(fadeInEnd);
    if (fadeInEnd > media_out_start.get())
        media_out_start.set(fadeInEnd);
}

// Overlays

LumaraSceneRecords::OverlayScene::OverlayScene()
{
    notifier->subscribe(source);
    notifier->subscribe(transform);
}

LumaraSceneRecords::OverlayScene::OverlayScene(OverlayScene&& other) : OverlayScene()
{
    Assign(other);
}

LumaraSceneRecords::OverlayScene& LumaraSceneRecords::OverlayScene::Assign(const OverlayScene& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const Hold hold(*notifier, true);
    name.set(other.name);
    source.set(other.source);
    transform.set(other.transform);
    fade_enable.set(other.fade_enable);
    fade_ms.set(other.fade_ms);
    transform_hold.set(other.transform_hold);
    return *this;
}

void LumaraSceneRecords::OverlayScene::Reset()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    Assign(OverlayScene());
}

// Video inputs

LumaraSceneRecords::VideoSource::VideoSource()
{
    key_notifier->subscribe(key_mode);
    key_notifier->subscribe(key_colour);

    chroma_notifier->subscribe(chroma_hue);
    chroma_notifier->subscribe(chroma_a);
    chroma_notifier->subscribe(chroma_b);
    chroma_notifier->subscribe(chroma_key_lift);
    chroma_notifier->subscribe(chroma_key_gain);
    chroma_notifier->subscribe(chroma_luma_sup);
    chroma_notifier->subscribe(chroma_luma_comp);
    chroma_notifier->subscribe(chroma_ycbcr_gain_x);
    chroma_notifier->subscribe(chroma_ycbcr_gain_y);
    chroma_notifier->subscribe(chroma_ycbcr_gain_z);
    chroma_notifier->subscribe(chroma_lift);
    chroma_notifier->subscribe(chroma_box_invert);
    chroma_notifier->subscribe(chroma_box_gain);
    chroma_notifier->subscribe(chroma_box_softness);
    chroma_notifier->subscribe(chroma_box_edge_x);
    chroma_notifier->subscribe(chroma_box_edge_y);
    chroma_notifier->subscribe(chroma_box_edge_width);
    chroma_notifier->subscribe(chroma_box_edge_height);
    chroma_notifier->subscribe(chroma_box_edge_corner_radius);

    luma_notifier->subscribe(luma_key_lift);
    luma_notifier->subscribe(luma_key_gain);
    luma_notifier->subscribe(luma_ycbcr_gain_x);
    luma_notifier->subscribe(luma_ycbcr_gain_y);
    luma_notifier->subscribe(luma_ycbcr_gain_z);
    luma_notifier->subscribe(luma_lift);
    luma_notifier->subscribe(luma_box_gain);
    luma_notifier->subscribe(luma_box_softness);
    luma_notifier->subscribe(luma_box_edge_x);
    luma_notifier->subscribe(luma_box_edge_y);
    luma_notifier->subscribe(luma_box_edge_width);
    luma_notifier->subscribe(luma_box_edge_height);
    luma_notifier->subscribe(luma_box_edge_corner_radius);
    luma_notifier->subscribe(luma_key_invert);
    luma_notifier->subscribe(luma_matte_mode);
}

LumaraSceneRecords::VideoSource::VideoSource(VideoSource&& other) : VideoSource()
{
    Assign(other);
}

LumaraSceneRecords::VideoSource& LumaraSceneRecords::VideoSource::Assign(const VideoSource& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    index.set(other.index);
    name.set(other.name);
    type.set(other.type);
    standard.set(other.standard);

    const Hold key(*key_notifier, true);
    key_mode.set(other.key_mode);
    key_colour.set(other.key_colour);
    key_advanced.set(other.key_advanced);
    key_layer.set(other.key_layer);
    key_bypass.set(other.key_bypass);

    const Hold chroma(*chroma_notifier, true);
    chroma_hue.set(other.chroma_hue);
    chroma_a.set(other.chroma_a);
    chroma_b.set(other.chroma_b);
    chroma_key_lift.set(other.chroma_key_lift);
    chroma_key_gain.set(other.chroma_key_gain);
    chroma_luma_sup.set(other.chroma_luma_sup);
    chroma_luma_comp.set(other.chroma_luma_comp);
    chroma_ycbcr_gain_x.set(other.chroma_ycbcr_gain_x);
    chroma_ycbcr_gain_y.set(other.chroma_ycbcr_gain_y);
    chroma_ycbcr_gain_z.set(other.chroma_ycbcr_gain_z);
    chroma_lift.set(other.chroma_lift);
    chroma_box_invert.set(other.chroma_box_invert);
    chroma_box_gain.set(other.chroma_box_gain);
    chroma_box_softness.set(other.chroma_box_softness);
    chroma_box_edge_x.set(other.chroma_box_edge_x);
    chroma_box_edge_y.set(other.chroma_box_edge_y);
    chroma_box_edge_width.set(other.chroma_box_edge_width);
    chroma_box_edge_height.set(other.chroma_box_edge_height);
    chroma_box_edge_corner_radius.set(other.chroma_box_edge_corner_radius);

    const Hold luma(*luma_notifier, true);
    luma_key_lift.set(other.luma_key_lift);
    luma_key_gain.set(other.luma_key_gain);
    luma_ycbcr_gain_x.set(other.luma_ycbcr_gain_x);
    luma_ycbcr_gain_y.set(other.luma_ycbcr_gain_y);
    luma_ycbcr_gain_z.set(other.luma_ycbcr_gain_z);
    luma_lift.set(other.luma_lift);
    luma_box_gain.set(other.luma_box_gain);
    luma_box_softness.set(other.luma_box_softness);
    luma_box_edge_x.set(other.luma_box_edge_x);
    luma_box_edge_y.set(other.luma_box_edge_y);
    luma_box_edge_width.set(other.luma_box_edge_width);
    luma_box_edge_height.set(other.luma_box_edge_height);
    luma_box_edge_corner_radius.set(other.luma_box_edge_corner_radius);
    luma_key_invert.set(other.luma_key_invert);
    luma_matte_mode.set(other.luma_matte_mode);
    // The holds end in reverse: luma, chroma, key.
    return *this;
}

void LumaraSceneRecords::VideoSource::Reset()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    VideoSource defaults;
    defaults.index.set(index);
    Assign(defaults);
}

// NDI sources

LumaraSceneRecords::NDIPtzInfo::NDIPtzInfo(NDIPtzInfo&& other) : NDIPtzInfo()
{
    Assign(other);
}

LumaraSceneRecords::NDIPtzInfo& LumaraSceneRecords::NDIPtzInfo::Assign(const NDIPtzInfo& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    supported.set(other.supported);
    for (std::size_t i = 0; i < directions.size(); ++i)
        directions[i].set(other.directions[i]);
    auto_focus.set(other.auto_focus);
    focus.set(other.focus);
    zoom_in.set(other.zoom_in);
    zoom_out.set(other.zoom_out);
    zoom_speed.set(other.zoom_speed);
    wb_mode.set(other.wb_mode);
    wb_red.set(other.wb_red);
    wb_blue.set(other.wb_blue);
    exposure_auto.set(other.exposure_auto);
    exposure_iris.set(other.exposure_iris);
    exposure_gain.set(other.exposure_gain);
    exposure_shutter_speed.set(other.exposure_shutter_speed);
    pan_tilt_speed.set(other.pan_tilt_speed);
    last_known_preset.set(other.last_known_preset);
    return *this;
}

LumaraSceneRecords::NDISource::NDISource(const NDISource& other) : NDISource()
{
    Assign(other);
}

LumaraSceneRecords::NDISource::NDISource(NDISource&& other) : NDISource(static_cast<const NDISource&>(other)) {}

LumaraSceneRecords::NDISource& LumaraSceneRecords::NDISource::Assign(const NDISource& other)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    nameAndAddress.set(other.nameAndAddress);
    // The show state's "ptzEnabled" reaches the model only through here.
    ptz_enabled.set(other.ptz_enabled);
    ptz.Assign(other.ptz);
    return *this;
}

void LumaraSceneRecords::NDISource::Reset()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    Assign(NDISource());
}
