/*
 * Checks the Lumara scene records: their member types, default values, change notices, and how
 * they copy, move and reset. A table of rows is built for each record, one row per property,
 * holding a default, an unlike value and the group notices a change gives. The typed fixture runs
 * the same tests over five such tables, filling one shared log through sigslot slots and comparing
 * it with the expected sequence. Row order is therefore part of the check, since a copy must write
 * its members in table order. The plain tests after it cover what a table can't express:
 * exceptions, NaN, envelope arithmetic, versions and request signals.
 */
#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/HoldableOnChange.h"
#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraSceneRecords.h"
#include "lumara/model/LumaraValues.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace lumara_scene_records_tests {

namespace {

// The null mutex means these properties and their signals do no locking, so a record has to be
// used from one thread at a time.
template <typename T>
using Prop = Property_Base<sigslot::detail::null_mutex, T>;
using Scene = LumaraSceneRecords::Scene;
using MediaScene = LumaraSceneRecords::MediaScene;
using OverlayScene = LumaraSceneRecords::OverlayScene;
using VideoSource = LumaraSceneRecords::VideoSource;
using NDISource = LumaraSceneRecords::NDISource;
using Transform = LumaraValues::TransformInfo;
using VideoSourceType = LumaraEnums::VideoSourceType;
using KeyModeType = LumaraEnums::KeyModeType;
using WBModeType = LumaraEnums::NDIPtzInfo::WBModeType;
using Log = std::vector<std::string>;
using Connections = std::vector<sigslot::scoped_connection>;

// NaN is unequal to itself, so a property that detected changes with a plain == would report a
// change each time NaN was written over NaN. The NaN tests below rely on this value to tell the
// two behaviours apart.
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();

// The root will name the records beside the enumerations; the camera record
// must keep naming the white-balance enumeration.
struct RootLike : LumaraEnums, LumaraValues, LumaraSceneRecords
{
    using LumaraSceneRecords::NDIPtzInfo;
};
// RootLike inherits two types called NDIPtzInfo, one from the enumerations and one from the
// records, so the bare name would be ambiguous without its using declaration. This assertion shows
// that the record chosen there still leads to the enumeration's WBModeType.
static_assert(std::is_same_v<RootLike::NDIPtzInfo::WBModeType, LumaraEnums::NDIPtzInfo::WBModeType>);
static_assert(std::is_same_v<RootLike::Scene, Scene>);

// Member types as the records' tables give them.
static_assert(std::is_same_v<decltype(Scene::border_colour), Prop<juce::Colour>>);
static_assert(std::is_same_v<decltype(Scene::corner_radius), Prop<float>>);
static_assert(std::is_same_v<decltype(Scene::layerAdded), sigslot::signal_base<sigslot::detail::null_mutex>>);
static_assert(std::is_same_v<decltype(Scene::layerDeleted), sigslot::signal_base<sigslot::detail::null_mutex, int>>);
// The move request carries one pair argument rather than two ints, so its slots must accept a
// pair.
static_assert(std::is_same_v<decltype(Scene::layerMoved),
                             sigslot::signal_base<sigslot::detail::null_mutex, std::pair<int, int>>>);
static_assert(std::is_same_v<decltype(Scene::layers), std::array<LumaraSceneRecords::SceneLayer, 10>>);
static_assert(std::is_same_v<decltype(Scene::layer_notifier), std::shared_ptr<HoldableOnChange>>);
static_assert(std::is_same_v<decltype(MediaScene::press_mode), Prop<FlexPad::PressModeType>>);
static_assert(std::is_same_v<decltype(MediaScene::next_scene_type), Prop<MediaPlayMode>>);
static_assert(std::is_same_v<decltype(OverlayScene::transform), Prop<Transform>>);
// The version is a plain int, not a property. It has no signals and so no row in the member
// tables, and the tests further down check separately what a copy, move or reset does to it.
static_assert(std::is_same_v<decltype(VideoSource::version), int>);
static_assert(std::is_same_v<decltype(VideoSource::key_colour), Prop<unsigned int>>);
static_assert(std::is_same_v<decltype(VideoSource::type), Prop<VideoSourceType>>);
static_assert(std::is_same_v<decltype(VideoSource::key_layer), Prop<MultiLayerSource>>);
static_assert(std::is_same_v<decltype(NDISource::version), int>);
static_assert(std::is_same_v<decltype(NDISource::nameAndAddress), Prop<std::pair<juce::String, juce::String>>>);
// The eight directions are separate properties, so a change of one can be observed without the
// others. The table below gives each its own row.
static_assert(std::is_same_v<decltype(LumaraSceneRecords::NDIPtzInfo::directions), std::array<Prop<bool>, 8>>);
static_assert(std::is_same_v<decltype(LumaraSceneRecords::NDIPtzInfo::wb_mode), Prop<WBModeType>>);
static_assert(std::is_same_v<decltype(LumaraSceneRecords::NDIPtzInfo::save_preset),
                             sigslot::signal_base<sigslot::detail::null_mutex, int>>);
// Records are copied only through Assign; an NDI source's copy is a fresh
// source filled by it.
static_assert(!std::is_copy_constructible_v<Scene> && std::is_move_constructible_v<Scene>);
static_assert(!std::is_copy_constructible_v<VideoSource> && std::is_move_constructible_v<VideoSource>);
// An NDI source can be copy-constructed but not copy-assigned, so an existing source can be
// overwritten only by an explicit call to Assign.
static_assert(std::is_copy_constructible_v<NDISource> && !std::is_copy_assignable_v<NDISource>);
static_assert(!std::is_copy_assignable_v<MediaScene> && !std::is_copy_assignable_v<OverlayScene>);

// The full-frame transform as the records' description writes it out.
Transform fullFrame()
{
    Transform t;
    t.frame = { 0, 0, 1920, 1080 };
    t.crop = { 0.0f, 0.0f, 1920.0f, 1080.0f };
    t.placement = { 0, 0, 1920, 1080 };
    t.corners = 0.0f;
    return t;
}

// Differs from the full frame in placement and crop but keeps its frame and corners, so it is
// unequal to the default transform while sharing part of it.
Transform halfFrame()
{
    Transform t = fullFrame();
    t.placement = { 960, 0, 960, 540 };
    t.crop = { 0.0f, 0.0f, 960.0f, 540.0f };
    return t;
}

// What a row does to one property, made once per value type: it holds the
// property's default and a value unlike it.
class PropertyKind
{
public:
    virtual ~PropertyKind() = default;
    // The property comes in as void* so that one interface serves all value types. The caller must
    // pass a pointer to a property of the very type the object was made for, because nothing
    // checks it at run time.
    virtual bool isDefault(const void* property) const = 0;
    virtual void change(void* property) const = 0;
    virtual bool same(const void* a, const void* b) const = 0;
    // Counts slots on the signal sent after a change, and preSlots those on the signal sent before
    // it. On a record no test has connected to, both numbers show only the record's own
    // subscriptions.
    virtual std::size_t postSlots(const void* property) const = 0;
    virtual std::size_t preSlots(const void* property) const = 0;
    virtual void watch(void* property, const std::string& name, Log& log, Connections& c) const = 0;
};

// A slot of any signal that logs its text.
struct LogNotice
{
    // Not owned: the log must outlive the connection that holds this slot.
    Log* log;
    std::string text;

    // Takes any arguments and ignores them, so the same slot fits signals of different value
    // types.
    template <typename... A>
    void operator()(const A&...) const
    {
        log->push_back(text);
    }
};

template <typename T>
class KindOf final : public PropertyKind
{
public:
    KindOf(const T& defaultValue, const T& otherValue) : def(defaultValue), other(otherValue) {}

    // Uses the value type's own ==, so a NaN default could never pass here. The comparison of two
    // records in same() goes through propertyValuesEqual instead.
    bool isDefault(const void* p) const override { return of(p).get() == def; }
    void change(void* p) const override { of(p).set(other); }
    bool same(const void* a, const void* b) const override
    {
        return detail::propertyValuesEqual(of(a).get(), of(b).get());
    }
    std::size_t postSlots(const void* p) const override { return of(p).changed.slot_count(); }
    std::size_t preSlots(const void* p) const override { return of(p).changing.slot_count(); }
    void watch(void* p, const std::string& name, Log& log, Connections& c) const override
    {
        // Both slots are tied to the caller's connection list, and clearing that list disconnects
        // them. The "pre " prefix is what separates the two notices of one member in the log, as
        // in "pre name" and then "name".
        c.emplace_back(of(p).changing.connect(LogNotice { &log, "pre " + name }));
        c.emplace_back(of(p).changed.connect(LogNotice { &log, name }));
    }

private:
    // The pointers come from a member row of this same value type.
    static const Prop<T>& of(const void* p) { return *static_cast<const Prop<T>*>(p); }
    static Prop<T>& of(void* p) { return *static_cast<Prop<T>*>(p); }

    // The two values must be unequal. If they were the same, change() on a fresh record would
    // store nothing new, and the tests that expect a notice from it would fail.
    T def;
    T other;
};

// One property of a record: its default as the records' description gives
// it, a value unlike it, and the group notices one change of it gives, in
// order.
template <typename R>
struct Member
{
    std::string name;
    void* (*at)(R&, std::size_t); // the property in a record
    std::size_t index;            // the element, for a member of a list
    std::shared_ptr<const PropertyKind> kind;
    // The order counts: the notices are compared as a sequence, so a member feeding two groups
    // must list them in the order they fire.
    Log groups;

    bool isDefault(const R& r) const { return kind->isDefault(property(r)); }
    void change(R& r) const { kind->change(at(r, index)); }
    bool same(const R& a, const R& b) const { return kind->same(property(a), property(b)); }
    std::size_t postSlots(const R& r) const { return kind->postSlots(property(r)); }
    std::size_t preSlots(const R& r) const { return kind->preSlots(property(r)); }
    void watch(R& r, Log& log, Connections& c) const { kind->watch(at(r, index), name, log, c); }

private:
    // The const uses only read through the mutable accessor.
    const void* property(const R& r) const { return at(const_cast<R&>(r), index); }
};

// The type an accessor returns, with reference and const removed, which gives the property type
// itself. ValueOf then reads the stored type from it.
template <typename R, typename Get>
using PropertyOf = std::remove_cvref_t<std::invoke_result_t<Get, R&, std::size_t>>;

template <typename R, typename Get>
using ValueOf = typename PropertyOf<R, Get>::value_type;

// Get is a lambda without captures, so one can be made here.
template <typename R, typename Get>
void* propertyAt(R& r, std::size_t index)
{
    // Builds the captureless lambda anew and takes the address of the property it refers to.
    // Because the lambda is part of the template arguments, this function has a plain pointer that
    // a row can store, and no lambda object has to be kept.
    return &Get {}(r, index);
}

// The member's own accessor is the only code made per member, and the rest
// once per value type, which keeps this file quick to compile.
template <typename R, typename Get>
Member<R> member(const std::string& name, Get, const ValueOf<R, Get>& def, const ValueOf<R, Get>& other,
                 Log groups = {}, std::size_t index = 0)
{
    using T = ValueOf<R, Get>;
    // Guards the casts in KindOf: a row's void* is only ever turned back into Prop<T>, so the
    // accessor must return exactly that type. Since def and other depend on the accessor's type
    // and are not deduced, a row can pass "" for a juce::String or a braced list for a pair.
    static_assert(std::is_same_v<PropertyOf<R, Get>, Prop<T>>);
    // The kind is shared and const, so copying a row copies a pointer and not the two values.
    return { name, &propertyAt<R, Get>, index, std::make_shared<const KindOf<T>>(def, other), std::move(groups) };
}

// The accessor of a member path, for both const and mutable records.
#define AT(path) \
#path, [](auto& r, std::size_t) -> auto& \
    { \
        return r.path; \
    }

// Gives 67 rows: 2 for the scene, 6 for each of the 10 layers, and 5 for the border and corners.
// Moving a row breaks the test that compares a copy's notices with the table's order.
std::vector<Member<Scene>> sceneMembers()
{
    // In the copy's order: name and layout, the layers, the rest.
    std::vector<Member<Scene>> m {
        member<Scene>(AT(name), "", "Interview"),
        member<Scene>(AT(layout), -1, 4),
    };
    for (std::size_t i = 0; i < 10; ++i)
    {
        // The prefix makes row names unique, for example "layers[3].id", so a failure message and
        // the log both tell which layer is meant.
        const std::string at = "layers[" + std::to_string(i) + "].";
        // The lambda may not capture i, because propertyAt has to construct it from nothing, so
        // the layer number travels as the row's index and comes back as j. The changed id is the
        // layer's own number. Even 0 for the first layer differs from the default of -1.
        m.push_back(member<Scene>(
            at + "id", [](auto& r, std::size_t j) -> auto& { return r.layers[j].id; }, -1, static_cast<int>(i),
            { "layer" }, i));
        m.push_back(member<Scene>(
            at + "name", [](auto& r, std::size_t j) -> auto& { return r.layers[j].name; }, "", "Camera", {}, i));
        m.push_back(member<Scene>(
            at + "transform", [](auto& r, std::size_t j) -> auto& { return r.layers[j].transform; }, fullFrame(),
            halfFrame(), { "look" }, i));
        m.push_back(member<Scene>(
            at + "transform_hold", [](auto& r, std::size_t j) -> auto& { return r.layers[j].transform_hold; }, false,
            true, {}, i));
        // The one layer member that feeds both groups, with "look" expected before "layer". It
        // therefore counts twice in the scene's number of subscriptions.
        m.push_back(member<Scene>(
            at + "source", [](auto& r, std::size_t j) -> auto& { return r.layers[j].source; }, MultiLayerSource {},
            MultiLayerSource { 3, 0, "/media/clip.mp4" }, { "look", "layer" }, i));
        m.push_back(member<Scene>(
            at + "ptz_preset", [](auto& r, std::size_t j) -> auto& { return r.layers[j].ptz_preset; }, -1, 2, {}, i));
    }
    // These five rows feed only the look group and come after the layers, so a copy interrupted
    // within the layers leaves them unwritten.
    m.push_back(member<Scene>(AT(border_enable), false, true, { "look" }));
    m.push_back(member<Scene>(AT(border_size), 2, 7, { "look" }));
    m.push_back(member<Scene>(AT(border_colour), juce::Colour(0xFF2C2C2Cu), juce::Colour(0xFFFF0000u), { "look" }));
    m.push_back(member<Scene>(AT(border_colour_hold), false, true, { "look" }));
    m.push_back(member<Scene>(AT(corner_radius), 0.0f, 12.5f, { "look" }));
    return m;
}

// Only file_path and next_scene_type feed the notifier, which matches the two subscriptions given
// in MediaSceneRecord. The envelope rows have no group. envelope_hold is the last row, and a later
// test uses it to show that the group notice comes after the whole copy.
std::vector<Member<MediaScene>> mediaSceneMembers()
{
    return {
        member<MediaScene>(AT(name), "", "Intro"),
        member<MediaScene>(AT(file_path), "", "/media/intro.mp4", { "notifier" }),
        member<MediaScene>(AT(media_in_start), 0.0f, 0.125f),
        member<MediaScene>(AT(media_in_end), 0.0f, 0.25f),
        member<MediaScene>(AT(media_out_start), 1.0f, 0.5f),
        member<MediaScene>(AT(media_out_end), 1.0f, 0.75f),
        member<MediaScene>(AT(press_mode), static_cast<FlexPad::PressModeType>(0),
                           static_cast<FlexPad::PressModeType>(2)),
        member<MediaScene>(AT(replay), false, true),
        member<MediaScene>(AT(next_scene_type), MediaPlayMode { 0, 0 }, MediaPlayMode { 3, 2 }, { "notifier" }),
        member<MediaScene>(AT(aux_flag), false, true),
        member<MediaScene>(AT(aux_value), 0.0f, 0.5f),
        member<MediaScene>(AT(envelope_hold), false, true),
    };
}

// Source and transform are the two members that feed the notifier. The fade settings and the hold
// flag change without a group notice.
std::vector<Member<OverlayScene>> overlayMembers()
{
    return {
        member<OverlayScene>(AT(name), "", "Logo"),
        member<OverlayScene>(AT(source), MultiLayerSource {}, MultiLayerSource { 2, 4, "5" }, { "notifier" }),
        member<OverlayScene>(AT(transform), fullFrame(), halfFrame(), { "notifier" }),
        member<OverlayScene>(AT(fade_enable), true, false),
        member<OverlayScene>(AT(fade_ms), 500, 250),
        member<OverlayScene>(AT(transform_hold), false, true),
    };
}

// Two rows feed the key group, 19 the chroma group and 15 the luma group, and VideoSourceRecord
// repeats these numbers. key_advanced, key_layer and key_bypass belong to no group despite their
// names, so a change of one gives only its own two notices.
std::vector<Member<VideoSource>> videoSourceMembers()
{
    const Log key { "key" };
    const Log chroma { "chroma" };
    const Log luma { "luma" };
    return {
        member<VideoSource>(AT(index), -1, 3),
        member<VideoSource>(AT(name), "", "Camera 1"),
        member<VideoSource>(AT(type), static_cast<VideoSourceType>(-1), static_cast<VideoSourceType>(5)),
        member<VideoSource>(AT(standard), "", "1080p50"),
        member<VideoSource>(AT(key_mode), static_cast<KeyModeType>(0), static_cast<KeyModeType>(1), key),
        member<VideoSource>(AT(key_colour), 0xFF00u, 0xFF0000FFu, key),
        member<VideoSource>(AT(key_advanced), false, true),
        member<VideoSource>(AT(key_layer), MultiLayerSource {}, MultiLayerSource { 1, 2, "3" }),
        member<VideoSource>(AT(key_bypass), false, true),
        member<VideoSource>(AT(chroma_hue), 3.92699f, 2.0f, chroma),
        member<VideoSource>(AT(chroma_a), 0.25f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_b), 0.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_key_lift), 0.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_key_gain), 12.0f, 6.0f, chroma),
        member<VideoSource>(AT(chroma_luma_sup), 0.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_luma_comp), 0.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_ycbcr_gain_x), 1.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_ycbcr_gain_y), 1.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_ycbcr_gain_z), 1.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_lift), 0.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_box_invert), true, false, chroma),
        member<VideoSource>(AT(chroma_box_gain), 0.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_box_softness), 0.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_box_edge_x), 0.0f, 0.25f, chroma),
        member<VideoSource>(AT(chroma_box_edge_y), 0.0f, 0.25f, chroma),
        member<VideoSource>(AT(chroma_box_edge_width), 1.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_box_edge_height), 1.0f, 0.5f, chroma),
        member<VideoSource>(AT(chroma_box_edge_corner_radius), 0.0f, 0.125f, chroma),
        member<VideoSource>(AT(luma_key_lift), 0.0f, 0.5f, luma),
        member<VideoSource>(AT(luma_key_gain), 1.0f, 2.0f, luma),
        member<VideoSource>(AT(luma_ycbcr_gain_x), 1.0f, 0.5f, luma),
        member<VideoSource>(AT(luma_ycbcr_gain_y), 1.0f, 0.5f, luma),
        member<VideoSource>(AT(luma_ycbcr_gain_z), 1.0f, 0.5f, luma),
        member<VideoSource>(AT(luma_lift), 0.0f, 0.5f, luma),
        member<VideoSource>(AT(luma_box_gain), 0.0f, 0.5f, luma),
        member<VideoSource>(AT(luma_box_softness), 0.0f, 0.5f, luma),
        member<VideoSource>(AT(luma_box_edge_x), 0.0f, 0.25f, luma),
        member<VideoSource>(AT(luma_box_edge_y), 0.0f, 0.25f, luma),
        member<VideoSource>(AT(luma_box_edge_width), 1.0f, 0.5f, luma),
        member<VideoSource>(AT(luma_box_edge_height), 1.0f, 0.5f, luma),
        member<VideoSource>(AT(luma_box_edge_corner_radius), 0.0f, 0.125f, luma),
        member<VideoSource>(AT(luma_key_invert), false, true, luma),
        member<VideoSource>(AT(luma_matte_mode), false, true, luma),
    };
}

// No row names a group, because this record is tested as having none. Members of the nested ptz
// record are listed by their path, so they are checked like direct members.
std::vector<Member<NDISource>> ndiSourceMembers()
{
    std::vector<Member<NDISource>> m {
        member<NDISource>(AT(nameAndAddress), { "", "" }, { "STUDIO (Cam 2)", "192.168.1.20" }),
        member<NDISource>(AT(ptz_enabled), false, true),
        member<NDISource>(AT(ptz.supported), false, true),
    };
    // The position in this list is the index into ptz.directions, so index 6 is "left". The reset
    // test below depends on that pairing.
    const char* const directions[] { "up", "upRight", "right", "downRight", "down", "downLeft", "left", "upLeft" };
    for (std::size_t i = 0; i < 8; ++i)
        m.push_back(member<NDISource>(
            std::string("ptz.directions[") + directions[i] + "]",
            [](auto& r, std::size_t j) -> auto& { return r.ptz.directions[j]; }, false, true, {}, i));
    m.push_back(member<NDISource>(AT(ptz.auto_focus), false, true));
    m.push_back(member<NDISource>(AT(ptz.focus), 0.0f, 0.25f));
    m.push_back(member<NDISource>(AT(ptz.zoom_in), false, true));
    m.push_back(member<NDISource>(AT(ptz.zoom_out), false, true));
    m.push_back(member<NDISource>(AT(ptz.zoom_speed), 0.5f, 0.75f));
    m.push_back(member<NDISource>(AT(ptz.wb_mode), static_cast<WBModeType>(3), static_cast<WBModeType>(4)));
    m.push_back(member<NDISource>(AT(ptz.wb_red), 0.5f, 0.25f));
    m.push_back(member<NDISource>(AT(ptz.wb_blue), 0.5f, 0.75f));
    m.push_back(member<NDISource>(AT(ptz.exposure_auto), true, false));
    m.push_back(member<NDISource>(AT(ptz.exposure_iris), 0.5f, 0.25f));
    m.push_back(member<NDISource>(AT(ptz.exposure_gain), 0.5f, 0.25f));
    m.push_back(member<NDISource>(AT(ptz.exposure_shutter_speed), 0.5f, 0.25f));
    m.push_back(member<NDISource>(AT(ptz.pan_tilt_speed), 0.5f, 0.25f));
    m.push_back(member<NDISource>(AT(ptz.last_known_preset), -1, 5));
    return m;
}

#undef AT

using Groups = std::vector<std::pair<std::string, HoldableOnChange*>>;

// What each record batches: its groups, the notices that end a copy, and the
// subscriptions the groups make.
struct SceneRecord
{
    using Record = Scene;
    static std::vector<Member<Scene>> members() { return sceneMembers(); }
    static Groups groups(Scene& s)
    {
        // The pointers are borrowed from the scene's shared pointers, so the list must not be used
        // after the scene is gone.
        return { { "layer", s.layer_notifier.get() }, { "look", s.look_notifier.get() } };
    }
    // The notices expected at the end of a copy, in firing order. They are expected even if no
    // member changed.
    static Log copyNotices() { return { "layer", "look" }; }
    // The look group listens to the 5 border and corner members and to transform and source in
    // each layer; the layer group listens to id and source in each layer. That makes 5 + 20 + 20 =
    // 45 slots.
    static std::size_t subscriptions() { return 5 + 10 * 2 + 10 * 2; }
};

struct MediaSceneRecord
{
    using Record = MediaScene;
    static std::vector<Member<MediaScene>> members() { return mediaSceneMembers(); }
    static Groups groups(MediaScene& s) { return { { "notifier", s.notifier.get() } }; }
    static Log copyNotices() { return { "notifier" }; }
    static std::size_t subscriptions() { return 2; }
};

struct OverlayRecord
{
    using Record = OverlayScene;
    static std::vector<Member<OverlayScene>> members() { return overlayMembers(); }
    static Groups groups(OverlayScene& s) { return { { "notifier", s.notifier.get() } }; }
    static Log copyNotices() { return { "notifier" }; }
    static std::size_t subscriptions() { return 2; }
};

struct VideoSourceRecord
{
    using Record = VideoSource;
    static std::vector<Member<VideoSource>> members() { return videoSourceMembers(); }
    // This list's order has no effect on the log, because an entry is written when a group fires
    // and not when it is connected. The firing order is given by copyNotices, which runs the other
    // way round.
    static Groups groups(VideoSource& s)
    {
        return { { "key", s.key_notifier.get() },
                 { "chroma", s.chroma_notifier.get() },
                 { "luma", s.luma_notifier.get() } };
    }
    static Log copyNotices() { return { "luma", "chroma", "key" }; }
    // The key, chroma and luma groups in turn, 36 slots in all. A new property that feeds a group
    // needs both a table row and a higher number here.
    static std::size_t subscriptions() { return 2 + 19 + 15; }
};

struct NDISourceRecord
{
    using Record = NDISource;
    static std::vector<Member<NDISource>> members() { return ndiSourceMembers(); }
    // With no groups, the loops over them do nothing, and a copy is expected to end without any
    // group notice.
    static Groups groups(NDISource&) { return {}; }
    static Log copyNotices() { return {}; }
    static std::size_t subscriptions() { return 0; }
};

template <typename Traits>
class RecordCopies : public ::testing::Test
{
protected:
    using R = typename Traits::Record;

    void listen(R& r)
    {
        for (const auto& [name, group] : Traits::groups(r))
        {
            // The slot captures its own copy of the name, because the group list is a temporary
            // that is gone once the loop ends.
            const std::string n = name;
            connections.emplace_back(group->changed.connect([this, n] { log.push_back(n); }));
        }
    }

    void watchAll(R& r)
    {
        for (const auto& m : members)
            m.watch(r, log, connections);
    }

    void changeAll(R& r)
    {
        for (const auto& m : members)
            m.change(r);
    }

    // Each member's pre- and post-change notice, in table order.
    Log eachMemberOnce() const
    {
        // Group notices are left out on purpose: during a copy the groups are held back and fire
        // after the last member. For a scene the result starts with "pre name", "name", "pre
        // layout", "layout".
        Log expected;
        for (const auto& m : members)
        {
            expected.push_back("pre " + m.name);
            expected.push_back(m.name);
        }
        return expected;
    }

    const std::vector<Member<R>> members = Traits::members();
    Log log;
    // Declared after the log so that it is destroyed first, which disconnects the slots before the
    // log they write to goes away.
    Connections connections;
};

using Records = ::testing::Types<SceneRecord, MediaSceneRecord, OverlayRecord, VideoSourceRecord, NDISourceRecord>;
// Makes each typed test below run once for each of the five records. The fixture's base depends on
// the type parameter there, which is why its members are reached through this->.
TYPED_TEST_SUITE(RecordCopies, Records);

TYPED_TEST(RecordCopies, FreshRecordHoldsTheDefaults)
{
    const typename TestFixture::R fresh;
    for (const auto& m : this->members)
        EXPECT_TRUE(m.isDefault(fresh)) << m.name;
}

TYPED_TEST(RecordCopies, EachMemberNotifiesItsOwnGroupsOnceAfterStoring)
{
    // A new record for each row keeps one member's notices apart from another's and makes sure the
    // change starts from the default.
    for (const auto& m : this->members)
    {
        SCOPED_TRACE(m.name);
        typename TestFixture::R r;
        this->log.clear();
        // Drops the slots made for the previous row's record before new ones are connected.
        this->connections.clear();
        this->listen(r);
        m.watch(r, this->log, this->connections);
        m.change(r);
        // The group notices stand between the member's two own notices: a record's groups
        // subscribe when it is built, ahead of the slot that watch() adds. For layers[0].source
        // the sequence is "pre layers[0].source", "look", "layer", "layers[0].source".
        Log expected { "pre " + m.name };
        expected.insert(expected.end(), m.groups.begin(), m.groups.end());
        expected.push_back(m.name);
        EXPECT_EQ(this->log, expected);

        this->log.clear();
        // The member already holds this value, so the second write must notify neither the
        // member's slots nor its groups.
        m.change(r);
        EXPECT_TRUE(this->log.empty());
    }
}

TYPED_TEST(RecordCopies, GroupsAreDistinctAndSubscribeOnlyToPostChangeSignals)
{
    typename TestFixture::R r;
    std::set<const HoldableOnChange*> distinct;
    for (const auto& [name, group] : TypeParam::groups(r))
    {
        EXPECT_NE(group, nullptr) << name;
        distinct.insert(group);
    }
    // If two names led to the same notifier, the set would be smaller than the list.
    EXPECT_EQ(distinct.size(), TypeParam::groups(r).size());

    // Nothing in this test connects to a property, so the slots counted are those the record made
    // itself. A member feeding two groups adds 2.
    std::size_t post = 0;
    std::size_t pre = 0;
    for (const auto& m : this->members)
    {
        post += m.postSlots(r);
        pre += m.preSlots(r);
    }
    EXPECT_EQ(post, TypeParam::subscriptions());
    EXPECT_EQ(pre, 0u);
}

TYPED_TEST(RecordCopies, CopyOntoAnEqualRecordGivesOnlyTheGroupNotices)
{
    typename TestFixture::R target;
    const typename TestFixture::R other;
    this->listen(target);
    this->watchAll(target);
    // The address comparison shows that Assign returns the target itself and not a copy. The
    // members are equal on both sides, so no member notice may appear, yet the group notices still
    // do.
    EXPECT_EQ(&target.Assign(other), &target);
    EXPECT_EQ(this->log, TypeParam::copyNotices());
}

TYPED_TEST(RecordCopies, CopyOfARecordDifferingEverywhereWritesEachMemberOnceInOrder)
{
    typename TestFixture::R target;
    typename TestFixture::R other;
    this->changeAll(other);
    this->listen(target);
    this->watchAll(target);
    target.Assign(other);

    // First comes a pair of notices for each member in table order, then each group once. For a
    // scene that is 67 × 2 + 2 = 136 entries, although its members hold 45 subscriptions. A group
    // that was not held during the copy would add entries among the members.
    Log expected = this->eachMemberOnce();
    for (const auto& notice : TypeParam::copyNotices())
        expected.push_back(notice);
    EXPECT_EQ(this->log, expected);
    for (const auto& m : this->members)
    {
        EXPECT_TRUE(m.same(target, other)) << m.name;
        EXPECT_FALSE(m.isDefault(other)) << m.name; // the source keeps its values
    }
}

TYPED_TEST(RecordCopies, MoveTakesTheValuesButNoConnections)
{
    // A second record with the same changes serves as the reference, because the source's values
    // can't be relied on after the move.
    typename TestFixture::R expected;
    this->changeAll(expected);
    typename TestFixture::R source;
    this->changeAll(source);
    this->listen(source);
    this->watchAll(source);

    typename TestFixture::R moved(std::move(source));
    for (const auto& m : this->members)
        EXPECT_TRUE(m.same(moved, expected)) << m.name;

    // The moved record has groups of its own, subscribed like a fresh one's;
    // the slots connected to the source stay behind.
    std::size_t post = 0;
    // Slots carried over from the source would raise this count, since watchAll connected one to
    // each member's post-change signal. A record whose own groups were not subscribed would lower
    // it.
    for (const auto& m : this->members)
        post += m.postSlots(moved);
    EXPECT_EQ(post, TypeParam::subscriptions());
    this->log.clear();
    Log movedNotices;
    Connections movedConnections;
    for (const auto& [name, group] : TypeParam::groups(moved))
    {
        const std::string n = name;
        movedConnections.emplace_back(group->changed.connect([&movedNotices, n] { movedNotices.push_back(n); }));
    }
    // Sets each member back to its default, so a slot that had moved along would write to the
    // cleared log. The groups' own notices must still arrive, which shows that the moved record's
    // groups work.
    moved.Assign(typename TestFixture::R());
    EXPECT_TRUE(this->log.empty());
    EXPECT_EQ(movedNotices, TypeParam::copyNotices());
    for (const auto& m : this->members)
        EXPECT_TRUE(m.isDefault(moved)) << m.name;
}

// Scenes

TEST(Scene, FreshSceneIsEmptyAndAnyUsedSlotMakesItNonEmpty)
{
    EXPECT_TRUE(IsSceneEmpty(Scene()));
    // The first, a middle and the last layer, so a check that skips either end would fail. Slot 0
    // also shows that an id of 0 counts as used and that only -1 stands for an unused layer.
    for (const int slot : { 0, 4, 9 })
    {
        SCOPED_TRACE(slot);
        Scene scene;
        scene.layers[static_cast<std::size_t>(slot)].id.set(slot);
        EXPECT_FALSE(IsSceneEmpty(scene));
        scene.layers[static_cast<std::size_t>(slot)].id.set(-1);
        EXPECT_TRUE(IsSceneEmpty(scene));
    }
}

TEST(Scene, SlotThrowingMidCopyKeepsWhatWasCopiedAndStillNotifiesBothGroups)
{
    // The changes are spread before, at and after the member whose slot throws. The copy runs
    // through the layers in order, so layer 2 is finished, layer 3 stops at its name, and layer 4
    // and the border are not reached.
    Scene target;
    Scene other;
    other.name.set("Wide");
    other.layers[2].id.set(2);
    other.layers[3].name.set("Host");
    other.layers[4].id.set(4);
    other.border_size.set(9);

    Log log;
    Connections c;
    c.emplace_back(target.layer_notifier->changed.connect([&] { log.push_back("layer"); }));
    c.emplace_back(target.look_notifier->changed.connect([&] { log.push_back("look"); }));
    c.emplace_back(
        target.layers[3].name.changed.connect([](const juce::String&) { throw std::runtime_error("page"); }));

    EXPECT_THROW(target.Assign(other), std::runtime_error);
    EXPECT_TRUE(target.name.get() == "Wide");
    EXPECT_EQ(target.layers[2].id.get(), 2);
    // The throwing slot runs on the post-change signal, when the new name has already been stored,
    // so the value stays.
    EXPECT_TRUE(target.layers[3].name.get() == "Host");
    EXPECT_EQ(target.layers[4].id.get(), -1);
    EXPECT_EQ(target.border_size.get(), 2);
    // The exception must not swallow the group notices, because listeners still have to hear about
    // the part that was copied.
    EXPECT_EQ(log, (Log { "layer", "look" }));

    // Both groups are free again.
    log.clear();
    // Outside a copy a change reaches its group at once. A hold left behind by the exception would
    // keep this log empty.
    target.layers[4].id.set(4);
    target.border_size.set(9);
    EXPECT_EQ(log, (Log { "layer", "look" }));
}

TEST(Scene, NaNOverNaNCopiesSilentlyAndNaNOverANumberNotifies)
{
    Scene target;
    Scene other;
    Transform withNaN = fullFrame();
    // Only one field of the transform is NaN, so the comparison has to treat NaN as equal to NaN
    // inside a compound value as well as in a bare float.
    withNaN.crop.setX(nanValue);
    other.layers[5].transform.set(withNaN);
    other.corner_radius.set(nanValue);

    Log log;
    Connections c;
    c.emplace_back(target.layers[5].transform.changed.connect([&](const Transform&) { log.push_back("transform"); }));
    c.emplace_back(target.corner_radius.changed.connect([&](float) { log.push_back("corner_radius"); }));
    c.emplace_back(target.look_notifier->changed.connect([&] { log.push_back("look"); }));
    target.Assign(other);
    EXPECT_EQ(log, (Log { "transform", "corner_radius", "look" }));

    log.clear();
    target.Assign(other);
    // Both sides now hold the same NaN values, so neither member notifies. The remaining entry is
    // the group notice that ends a copy even without a change.
    EXPECT_EQ(log, (Log { "look" }));
}

TEST(Scene, LayerRequestsCarryTheirArgumentsAndStayWithTheirScene)
{
    Scene scene;
    Log log;
    Connections c;
    c.emplace_back(scene.layerAdded.connect([&] { log.push_back("added"); }));
    c.emplace_back(scene.layerDeleted.connect([&](int layer) { log.push_back("deleted " + std::to_string(layer)); }));
    c.emplace_back(scene.layerMoved.connect([&](const std::pair<int, int>& move) {
        log.push_back("moved " + std::to_string(move.first) + " " + std::to_string(move.second));
    }));

    // The slots stay connected to the old scene's signals. The moved scene's requests therefore
    // reach nobody, and a slot wanted on it has to be connected again.
    Scene moved(std::move(scene));
    moved.layerAdded();
    moved.layerDeleted(3);
    moved.layerMoved(std::make_pair(1, 4));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(moved.layerAdded.slot_count(), 0u);
}

// Media scenes

TEST(MediaScene, CopyWithANewFileNotifiesThatFileOnceAndTheGroupAfterEveryMember)
{
    MediaScene target;
    MediaScene other;
    other.file_path.set("/media/outro.mov");
    other.envelope_hold.set(true); // the last member copied

    int changing = 0;
    int changed = 0;
    Log log;
    bool lastMemberCopiedAtNotice = false;
    Connections c;
    c.emplace_back(target.file_path.changing.connect([&](const juce::String&) { ++changing; }));
    c.emplace_back(target.file_path.changed.connect([&](const juce::String&) {
        ++changed;
        log.push_back("file_path");
    }));
    // Reads the target while the notice is being delivered. If the group fired as soon as
    // file_path changed, envelope_hold would still be false here.
    c.emplace_back(target.notifier->changed.connect([&] {
        log.push_back("notifier");
        lastMemberCopiedAtNotice = target.envelope_hold.get();
    }));
    target.Assign(other);
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(log, (Log { "file_path", "notifier" }));
    EXPECT_TRUE(lastMemberCopiedAtNotice);
    EXPECT_TRUE(target.file_path.get() == "/media/outro.mov");
}

struct EnvelopeCase
{
    const char* name;
    std::array<float, 4> start; // in start, in end, out start, out end
    bool inPoint;               // else the out point
    float point;
    // Passed as the second argument of SetInPoint or SetOutPoint. In the cases below, true moves
    // the fade next to the point and keeps its length, while false leaves that fade's inner end
    // where it was.
    bool keepFades;
    std::array<float, 4> expected;
};

std::array<float, 4> envelopeOf(const MediaScene& s)
{
    return { s.media_in_start.get(), s.media_in_end.get(), s.media_out_start.get(), s.media_out_end.get() };
}

TEST(MediaScene, EnvelopeEndsMoveByTheirRules)
{
    const std::array<float, 4> defaults { 0.0f, 0.0f, 1.0f, 1.0f };
    // A fade-in of 0.125 and a fade-out of 0.25. The points used in the cases are multiples of
    // 1/16, which a float holds exactly, so the results can be compared with == and need no
    // tolerance.
    const std::array<float, 4> inner { 0.125f, 0.25f, 0.5f, 0.75f };
    // From inner, an in point of 0.5 keeps the 0.125 fade, so the fade-in ends at 0.625 and pushes
    // the fade-out start up from 0.5. An out point of 0.25 would start its 0.25 fade at 0, so the
    // start is held at the in point, 0.125. Without kept fades, an in point of 0.875 passes the
    // out point at 0.75 and takes it along, and the fade-out start follows at 0.875 - 0.25 =
    // 0.625.
    const EnvelopeCase cases[] {
        { "in point keeps a zero fade-in", defaults, true, 0.25f, true, { 0.25f, 0.25f, 1.0f, 1.0f } },
        { "out point keeps a zero fade-out",
          { 0.25f, 0.25f, 1.0f, 1.0f },
          false,
          0.875f,
          true,
          { 0.25f, 0.25f, 0.875f, 0.875f } },
        { "in point keeps the fade-in; equal out start stays",
          inner,
          true,
          0.375f,
          true,
          { 0.375f, 0.5f, 0.5f, 0.75f } },
        { "in point pushes the fade-out start", inner, true, 0.5f, true, { 0.5f, 0.625f, 0.625f, 0.75f } },
        { "in point fade-in end held at the out point", inner, true, 0.625f, true, { 0.625f, 0.75f, 0.75f, 0.75f } },
        { "out point lowers the fade-in end", inner, false, 0.375f, true, { 0.125f, 0.125f, 0.125f, 0.375f } },
        { "out point fade-out start held at the in point",
          inner,
          false,
          0.25f,
          true,
          { 0.125f, 0.125f, 0.125f, 0.25f } },
        { "in point past the out point drags it with its fade",
          inner,
          true,
          0.875f,
          false,
          { 0.875f, 0.25f, 0.625f, 0.875f } },
        { "out point below the in point drags it down",
          inner,
          false,
          0.0625f,
          false,
          { 0.0625f, 0.25f, 0.5f, 0.0625f } },
        { "a negative fade-in counts as none",
          { 0.5f, 0.25f, 0.875f, 0.75f },
          true,
          0.625f,
          true,
          { 0.625f, 0.625f, 0.875f, 0.75f } },
    };
    for (const EnvelopeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MediaScene s;
        // The points are written straight to the properties, because the move rules would not let
        // a case start from a negative fade such as 0.5 to 0.25.
        s.media_in_start.set(c.start[0]);
        s.media_in_end.set(c.start[1]);
        s.media_out_start.set(c.start[2]);
        s.media_out_end.set(c.start[3]);
        int notices = 0;
        const sigslot::scoped_connection counting = s.notifier->changed.connect([&] { ++notices; });
        if (c.inPoint)
            s.SetInPoint(c.point, c.keepFades);
        else
            s.SetOutPoint(c.point, c.keepFades);
        const auto got = envelopeOf(s);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], c.expected[i]) << "point " << i;
        EXPECT_EQ(notices, 0); // the envelope feeds no group
    }
}

TEST(MediaScene, EnvelopeMovesNotifyOnlyThePointsThatChange)
{
    MediaScene s;
    Log log;
    Connections c;
    // The name is captured by value because the argument is a temporary string that ends with the
    // call to watch.
    const auto watch = [&](Prop<float>& p, const std::string& name) {
        c.emplace_back(p.changed.connect([&log, name](float) { log.push_back(name); }));
    };
    watch(s.media_in_start, "IS");
    watch(s.media_in_end, "IE");
    watch(s.media_out_start, "OS");
    watch(s.media_out_end, "OE");
    // Both calls ask for the positions a fresh scene already has, and its fades have zero length,
    // so none of the four points changes.
    s.SetInPoint(0.0f, true);
    s.SetOutPoint(1.0f, true);
    EXPECT_TRUE(log.empty());

    s.SetInPoint(0.25f, true);
    // The zero-length fade-in moves along with its point, so its end is written too, after the
    // start. The out points stay at 1.0 and are silent.
    EXPECT_EQ(log, (Log { "IS", "IE" }));
}

// Video inputs

TEST(VideoSource, ChromaHueDefaultHasTheConsolesBits)
{
    // Compares the exact bits, so even the neighbouring float fails. Between 2 and 4 adjacent
    // floats are 2^-22 apart, about 0.00000024, so a default written with slightly different
    // digits can show up here.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(VideoSource().chroma_hue.get()), 0x407B53CEu);
}

TEST(VideoSource, CopyEndsWithLumaChromaKeyAndKeepsTheTargetsVersion)
{
    VideoSource target;
    VideoSource other;
    other.version = 5;
    // key_layer feeds no group, so the three notices below come from the copy itself and not from
    // a changed member.
    other.key_layer.set({ 1, 2, "3" });
    Log log;
    Connections c;
    c.emplace_back(target.key_notifier->changed.connect([&] { log.push_back("key"); }));
    c.emplace_back(target.chroma_notifier->changed.connect([&] { log.push_back("chroma"); }));
    c.emplace_back(target.luma_notifier->changed.connect([&] { log.push_back("luma"); }));
    target.Assign(other);
    EXPECT_EQ(log, (Log { "luma", "chroma", "key" }));
    // A fresh video source has version 1, and neither Assign nor a move brings over the 5. The 5
    // stays with the source it was set on.
    EXPECT_EQ(target.version, 1);
    EXPECT_EQ(other.version, 5);
    EXPECT_EQ(VideoSource(std::move(other)).version, 1);
}

TEST(VideoSource, NaNOverNaNCopiesSilently)
{
    VideoSource target;
    VideoSource other;
    // The hue is NaN on both sides and must be copied silently. luma_box_gain goes from its
    // default of 0 to NaN, which is a real change, so the empty and the non-empty outcome are
    // tested in one copy.
    target.chroma_hue.set(nanValue);
    other.chroma_hue.set(nanValue);
    other.luma_box_gain.set(nanValue);
    Log log;
    Connections c;
    c.emplace_back(target.chroma_hue.changed.connect([&](float) { log.push_back("chroma_hue"); }));
    c.emplace_back(target.luma_box_gain.changed.connect([&](float) { log.push_back("luma_box_gain"); }));
    target.Assign(other);
    EXPECT_EQ(log, (Log { "luma_box_gain" }));
}

// Bad input

TEST(SceneRecords, EnumerationNumbersOutsideTheirEnumeratorsAreStoredAndCopiedUnchanged)
{
    // A number without an enumerator, such as one written by other software, has to survive a copy
    // as it is, so set and Assign must not clamp it or replace it with a default. The three
    // records are tested with numbers above and below the usual range.
    VideoSource input;
    input.type.set(static_cast<VideoSourceType>(12));
    input.key_mode.set(static_cast<KeyModeType>(-7));
    VideoSource inputCopy;
    inputCopy.Assign(input);
    EXPECT_EQ(static_cast<int>(inputCopy.type.get()), 12);
    EXPECT_EQ(static_cast<int>(inputCopy.key_mode.get()), -7);

    MediaScene media;
    media.press_mode.set(static_cast<FlexPad::PressModeType>(99));
    MediaScene mediaCopy;
    mediaCopy.Assign(media);
    EXPECT_EQ(static_cast<int>(mediaCopy.press_mode.get()), 99);

    NDISource source;
    source.ptz.wb_mode.set(static_cast<WBModeType>(1000));
    NDISource sourceCopy;
    sourceCopy.Assign(source);
    EXPECT_EQ(static_cast<int>(sourceCopy.ptz.wb_mode.get()), 1000);
}

// NDI sources

TEST(NDISource, ResetReturnsEveryMemberToItsDefaultAndKeepsTheVersion)
{
    const auto members = ndiSourceMembers();
    NDISource source;
    // A fresh source has version 2, so 1 is a value that Reset would visibly overwrite if it
    // treated the version like the other members.
    source.version = 1;
    for (const auto& m : members)
        m.change(source);
    source.Reset();
    for (const auto& m : members)
        EXPECT_TRUE(m.isDefault(source)) << m.name;
    EXPECT_EQ(source.version, 1);
}

TEST(NDISource, ResetOfADefaultSourceNotifiesNothingAndOfOneChangeOnlyThatMember)
{
    const auto members = ndiSourceMembers();
    NDISource source;
    Log log;
    Connections c;
    for (const auto& m : members)
        m.watch(source, log, c);
    source.Reset();
    EXPECT_TRUE(log.empty());

    // Index 6 is the direction the table calls "left". The write itself is logged, so the log is
    // cleared before Reset is called.
    source.ptz.directions[6].set(true);
    log.clear();
    source.Reset();
    // Reset writes all members, but those already at their default stay silent, so just one pair
    // of notices remains.
    EXPECT_EQ(log, (Log { "pre ptz.directions[left]", "ptz.directions[left]" }));
}

TEST(NDISource, CopyTakesEveryMemberButTheVersion)
{
    const auto members = ndiSourceMembers();
    NDISource source;
    source.version = 0;
    for (const auto& m : members)
        m.change(source);
    const NDISource copy(source);
    // Each member was changed in the source, so one still at its default in the copy was missed.
    // Two members are also compared with the source directly below.
    for (const auto& m : members)
        EXPECT_FALSE(m.isDefault(copy)) << m.name;
    // The copy has the version of a fresh source, not the 0 set on the one it was made from.
    EXPECT_EQ(copy.version, 2);
    EXPECT_TRUE(copy.nameAndAddress.get() == source.nameAndAddress.get());
    EXPECT_EQ(copy.ptz_enabled.get(), source.ptz_enabled.get());
}

TEST(NDISource, CameraRequestsStayWithTheirSource)
{
    NDISource source;
    Log log;
    Connections c;
    c.emplace_back(source.ptz.wb_one_shot.connect([&] { log.push_back("one shot"); }));
    c.emplace_back(source.ptz.save_preset.connect([&](int p) { log.push_back("save " + std::to_string(p)); }));
    c.emplace_back(source.ptz.load_preset.connect([&](int p) { log.push_back("load " + std::to_string(p)); }));
    // Fired on the source first, which shows that the slots are connected and receive their
    // arguments. Without this, the empty log at the end would prove nothing.
    source.ptz.wb_one_shot();
    source.ptz.save_preset(3);
    source.ptz.load_preset(4);
    EXPECT_EQ(log, (Log { "one shot", "save 3", "load 4" }));

    NDISource other;
    other.Assign(source);
    NDISource copied(source);
    // The move comes last, because Assign and the copy constructor still need the source intact.
    NDISource moved(std::move(source));
    log.clear();
    other.ptz.save_preset(1);
    copied.ptz.save_preset(5);
    moved.ptz.load_preset(2);
    // None of the three ways to fill another source takes the slots along, so a request fired on
    // one of them is not heard by the listeners of the original.
    EXPECT_TRUE(log.empty());
}

} // namespace

} // namespace lumara_scene_records_tests
