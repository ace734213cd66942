// Each record has one member list, visitMembers, in link order; chain and
// unchain walk the same list, so a member linked is always a member unlinked.
#include "lumara/model/LumaraRecordChains.h"

#include "common/ThreadChecks.h"

#include <cstddef>

namespace {

using Connections = std::vector<sigslot::scoped_connection>;

struct Linker
{
    Connections* connections;

    template <typename P>
    void operator()(P& first, P& second) const
    {
        chain(first, second, connections);
    }

    template <typename S>
    void forward(S& first, S& second) const
    {
        connectfrom(second, first, connections);
    }
};

struct CopyLinker
{
    Connections& connections;

    template <typename P>
    void operator()(P& first, P& second) const
    {
        chainCopy(first, second, connections);
    }

    template <typename S>
    void forward(S& first, S& second) const
    {
        connectfrom(second, first, &connections);
    }
};

struct Unlinker
{
    template <typename P>
    void operator()(P& first, P& second) const
    {
        unchain(first, second);
    }

    template <typename S>
    void forward(S& first, S& second) const
    {
        disconnectfrom(second, first);
    }
};

template <typename V>
void visitMembers(LumaraSceneRecords::SceneLayer& a, LumaraSceneRecords::SceneLayer& b, const V& v)
{
    v(a.id, b.id);
    v(a.name, b.name);
    v(a.source, b.source);
    v(a.transform, b.transform);
    v(a.transform_hold, b.transform_hold);
    v(a.ptz_preset, b.ptz_preset);
}

template <typename V>
void visitMembers(LumaraSceneRecords::Scene& a, LumaraSceneRecords::Scene& b, const V& v)
{
    v(a.name, b.name);
    v(a.layout, b.layout);
    v(a.border_enable, b.border_enable);
    v(a.border_colour, b.border_colour);
    v(a.border_size, b.border_size);
    v(a.border_colour_hold, b.border_colour_hold);
    v(a.corner_radius, b.corner_radius);
    for (std::size_t i = 0; i < a.layers.size(); ++i)
        visitMembers(a.layers[i], b.layers[i], v);
    v.forward(a.layerAdded, b.layerAdded);
    v.forward(a.layerDeleted, b.layerDeleted);
    v.forward(a.layerMoved, b.layerMoved);
}

template <typename V>
void visitMembers(LumaraSceneRecords::MediaScene& a, LumaraSceneRecords::MediaScene& b, const V& v)
{
    v(a.name, b.name);
    v(a.file_path, b.file_path);
    v(a.media_in_start, b.media_in_start);
    v(a.media_in_end, b.media_in_end);
    v(a.media_out_start, b.media_out_start);
    v(a.media_out_end, b.media_out_end);
    v(a.press_mode, b.press_mode);
    v(a.replay, b.replay);
    v(a.next_scene_type, b.next_scene_type);
    v(a.aux_flag, b.aux_flag);
    v(a.aux_value, b.aux_value);
    v(a.envelope_hold, b.envelope_hold);
}

template <typename V>
void visitMembers(LumaraSceneRecords::NDISource& a, LumaraSceneRecords::NDISource& b, const V& v)
{
    v(a.nameAndAddress, b.nameAndAddress);
    v(a.ptz_enabled, b.ptz_enabled);
    auto& p = a.ptz;
    auto& q = b.ptz;
    v(p.supported, q.supported);
    for (std::size_t i = 0; i < p.directions.size(); ++i)
        v(p.directions[i], q.directions[i]);
    v(p.auto_focus, q.auto_focus);
    v(p.focus, q.focus);
    v(p.zoom_in, q.zoom_in);
    v(p.zoom_out, q.zoom_out);
    v(p.zoom_speed, q.zoom_speed);
    v(p.wb_mode, q.wb_mode);
    v(p.wb_red, q.wb_red);
    v(p.wb_blue, q.wb_blue);
    v(p.exposure_auto, q.exposure_auto);
    v(p.exposure_iris, q.exposure_iris);
    v(p.exposure_gain, q.exposure_gain);
    v(p.exposure_shutter_speed, q.exposure_shutter_speed);
    v(p.pan_tilt_speed, q.pan_tilt_speed);
    v(p.last_known_preset, q.last_known_preset);
    v.forward(p.wb_one_shot, q.wb_one_shot);
    v.forward(p.save_preset, q.save_preset);
    v.forward(p.load_preset, q.load_preset);
}

// The keyer's order, which differs from the declaration order at key_layer
// and luma_box_gain; luma_matte_mode is linked like the rest, else its edits
// would never reach the console.
template <typename V>
void visitMembers(LumaraSceneRecords::VideoSource& a, LumaraSceneRecords::VideoSource& b, const V& v)
{
    v(a.index, b.index);
    v(a.name, b.name);
    v(a.type, b.type);
    v(a.standard, b.standard);
    v(a.key_mode, b.key_mode);
    v(a.key_colour, b.key_colour);
    v(a.key_layer, b.key_layer);
    v(a.key_advanced, b.key_advanced);
    v(a.key_bypass, b.key_bypass);
    v(a.chroma_hue, b.chroma_hue);
    v(a.chroma_a, b.chroma_a);
    v(a.chroma_b, b.chroma_b);
    v(a.chroma_key_lift, b.chroma_key_lift);
    v(a.chroma_key_gain, b.chroma_key_gain);
    v(a.chroma_luma_sup, b.chroma_luma_sup);
    v(a.chroma_luma_comp, b.chroma_luma_comp);
    v(a.chroma_ycbcr_gain_x, b.chroma_ycbcr_gain_x);
    v(a.chroma_ycbcr_gain_y, b.chroma_ycbcr_gain_y);
    v(a.chroma_ycbcr_gain_z, b.chroma_ycbcr_gain_z);
    v(a.chroma_lift, b.chroma_lift);
    v(a.chroma_box_invert, b.chroma_box_invert);
    v(a.chroma_box_gain, b.chroma_box_gain);
    v(a.chroma_box_softness, b.chroma_box_softness);
    v(a.chroma_box_edge_x, b.chroma_box_edge_x);
    v(a.chroma_box_edge_y, b.chroma_box_edge_y);
    v(a.chroma_box_edge_width, b.chroma_box_edge_width);
    v(a.chroma_box_edge_height, b.chroma_box_edge_height);
    v(a.chroma_box_edge_corner_radius, b.chroma_box_edge_corner_radius);
    v(a.luma_key_lift, b.luma_key_lift);
    v(a.luma_key_gain, b.luma_key_gain);
    v(a.luma_box_gain, b.luma_box_gain);
    v(a.luma_ycbcr_gain_x, b.luma_ycbcr_gain_x);
    v(a.luma_ycbcr_gain_y, b.luma_ycbcr_gain_y);
    v(a.luma_ycbcr_gain_z, b.luma_ycbcr_gain_z);
    v(a.luma_lift, b.luma_lift);
    v(a.luma_box_softness, b.luma_box_softness);
    v(a.luma_box_edge_x, b.luma_box_edge_x);
    v(a.luma_box_edge_y, b.luma_box_edge_y);
    v(a.luma_box_edge_width, b.luma_box_edge_width);
    v(a.luma_box_edge_height, b.luma_box_edge_height);
    v(a.luma_box_edge_corner_radius, b.luma_box_edge_corner_radius);
    v(a.luma_key_invert, b.luma_key_invert);
    v(a.luma_matte_mode, b.luma_matte_mode);
}

template <typename V>
void visitMembers(LumaraSceneRecords::OverlayScene& a, LumaraSceneRecords::OverlayScene& b, const V& v)
{
    v(a.name, b.name);
    v(a.source, b.source);
    v(a.transform, b.transform);
    v(a.fade_enable, b.fade_enable);
    v(a.fade_ms, b.fade_ms);
    v(a.transform_hold, b.transform_hold);
}

using NullMutex = sigslot::detail::null_mutex;

} // namespace

void chain(LumaraSceneRecords::Scene& first, LumaraSceneRecords::Scene& second, Connections* connections)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitMembers(first, second, Linker { connections });
}

void unchain(LumaraSceneRecords::Scene& first, LumaraSceneRecords::Scene& second)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitMembers(first, second, Unlinker {});
}

void chain(LumaraSceneRecords::MediaScene& first, LumaraSceneRecords::MediaScene& second, Connections* connections)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitMembers(first, second, Linker { connections });
}

void unchain(LumaraSceneRecords::MediaScene& first, LumaraSceneRecords::MediaScene& second)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitMembers(first, second, Unlinker {});
}

void chain(LumaraSceneRecords::NDISource& first, LumaraSceneRecords::NDISource& second, Connections* connections)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitMembers(first, second, Linker { connections });
}

void unchain(LumaraSceneRecords::NDISource& first, LumaraSceneRecords::NDISource& second)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitMembers(first, second, Unlinker {});
}

void chain(LumaraSceneRecords::VideoSource& first, LumaraSceneRecords::VideoSource& second, Connections* connections)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitMembers(first, second, Linker { connections });
}

void unchain(LumaraSceneRecords::VideoSource& first, LumaraSceneRecords::VideoSource& second)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitMembers(first, second, Unlinker {});
}

void chain(LumaraSceneRecords::OverlayScene& first, LumaraSceneRecords::OverlayScene& second, Connections* connections)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitMembers(first, second, Linker { connections });
}

void unchain(LumaraSceneRecords::OverlayScene& first, LumaraSceneRecords::OverlayScene& second)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitMembers(first, second, Unlinker {});
}

template <typename Record>
void chainCopy(Record& first, Record& second, Connections& connections)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitMembers(first, second, CopyLinker { connections });
}

template void chainCopy(LumaraSceneRecords::Scene&, LumaraSceneRecords::Scene&, Connections&);
template void chainCopy(LumaraSceneRecords::MediaScene&, LumaraSceneRecords::MediaScene&, Connections&);
template void chainCopy(LumaraSceneRecords::NDISource&, LumaraSceneRecords::NDISource&, Connections&);
template void chainCopy(LumaraSceneRecords::VideoSource&, LumaraSceneRecords::VideoSource&, Connections&);
template void chainCopy(LumaraSceneRecords::OverlayScene&, LumaraSceneRecords::OverlayScene&, Connections&);

// Explicit template arguments pick the generic property chain, not these
// overloads themselves.
void chain(Property_Base<LumaraValues::TransformInfo>& first, Property_Base<LumaraValues::TransformInfo>& second,
           Connections* connections)
{
    ::chain<NullMutex, LumaraValues::TransformInfo, NullMutex>(first, second, connections);
}

void chain(Property_Base<std::pair<juce::String, juce::String>>& first,
           Property_Base<std::pair<juce::String, juce::String>>& second, Connections* connections)
{
    ::chain<NullMutex, std::pair<juce::String, juce::String>, NullMutex>(first, second, connections);
}

void chain(Property_Base<WirelessDeviceTypes::PairingState>& first,
           Property_Base<WirelessDeviceTypes::PairingState>& second)
{
    ::chain<NullMutex, WirelessDeviceTypes::PairingState, NullMutex>(first, second, nullptr);
}

void chain(Property_Base<WirelessMicrophoneType>& first, Property_Base<WirelessMicrophoneType>& second)
{
    ::chain<NullMutex, WirelessMicrophoneType, NullMutex>(first, second, nullptr);
}

void chain(Property_Base<WirelessDeviceTypes::LevelmateMode>& first,
           Property_Base<WirelessDeviceTypes::LevelmateMode>& second)
{
    ::chain<NullMutex, WirelessDeviceTypes::LevelmateMode, NullMutex>(first, second, nullptr);
}

void chain(Property_Base<LumaraEnums::AutoSwitchingMinHold>& first,
           Property_Base<LumaraEnums::AutoSwitchingMinHold>& second)
{
    ::chain<NullMutex, LumaraEnums::AutoSwitchingMinHold, NullMutex>(first, second, nullptr);
}

void chain(Property_Base<LumaraEnums::AutoSwitchingPriority>& first,
           Property_Base<LumaraEnums::AutoSwitchingPriority>& second)
{
    ::chain<NullMutex, LumaraEnums::AutoSwitchingPriority, NullMutex>(first, second, nullptr);
}

void chain(Property_Base<unsigned long long>& first, Property_Base<unsigned long long>& second)
{
    ::chain<NullMutex, unsigned long long, NullMutex>(first, second, nullptr);
}
