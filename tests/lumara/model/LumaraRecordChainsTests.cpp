/*
 * Checks how pairs of records are kept equal: chain copies the first side's differing values to
 * the second, links properties both ways and passes requests from second to first, and unchain
 * takes those links away again. A template per record kind walks two records member by member and
 * hands each pair to a visitor, which either lists the signals in the expected order or plants
 * counting slots on them. recordKinds joins these walks to the expected connection counts for the
 * tests that loop over the kinds. The other tests set single values and follow where they arrive,
 * down to working copies, composite values and NaN.
 */
#include "lumara/model/LumaraRecordChains.h"

#include "common/Chain.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraSceneRecords.h"
#include "lumara/model/LumaraSystemRecords.h"
#include "lumara/model/LumaraValues.h"
#include "records/ProcessingRecords.h"
#include "records/WirelessTypes.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// null_mutex means no locking, so a property and whatever is chained to it must be used by one
// thread at a time.
template <typename T>
using Prop = Property_Base<sigslot::detail::null_mutex, T>;
using Scene = LumaraSceneRecords::Scene;
using MediaScene = LumaraSceneRecords::MediaScene;
using OverlayScene = LumaraSceneRecords::OverlayScene;
using VideoSource = LumaraSceneRecords::VideoSource;
using NDISource = LumaraSceneRecords::NDISource;
using Transform = LumaraValues::TransformInfo;
using AccessPoint = LumaraSystemRecords::WifiAccessPoint;
using Connections = std::vector<sigslot::scoped_connection>;
using AnySignal = sigslot::detail::signal_slots<sigslot::detail::null_mutex>;
using TextPair = std::pair<juce::String, juce::String>;

// NaN compares unequal to itself, so a set guarded by a plain comparison would take each echo of
// it for a new value.
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();

// The members each chain links, typed here in the order the links are made,
// independently of the code's own lists. A visitor gets (first, second) for a
// linked property and forward(first, second) for a forwarded request.

template <typename V>
void layerMembers(LumaraSceneRecords::SceneLayer& a, LumaraSceneRecords::SceneLayer& b, V& v)
{
    // Six links of two connections each make 12 per layer, so ten layers account for 120 of a
    // scene's 137 connections.
    v(a.id, b.id);
    v(a.name, b.name);
    v(a.source, b.source);
    v(a.transform, b.transform);
    v(a.transform_hold, b.transform_hold);
    v(a.ptz_preset, b.ptz_preset);
}

// 7 own properties and 10 layers of 6 give 67 links, or 134 connections, and the 3 requests add
// one each: 137. A member added to the chain has to be added here at the same place, and the count
// in recordKinds raised by 2 for a property or by 1 for a request.
template <typename V>
void sceneMembers(Scene& a, Scene& b, V& v)
{
    v(a.name, b.name);
    v(a.layout, b.layout);
    v(a.border_enable, b.border_enable);
    v(a.border_colour, b.border_colour);
    v(a.border_size, b.border_size);
    v(a.border_colour_hold, b.border_colour_hold);
    v(a.corner_radius, b.corner_radius);
    // The layers stand between the scene's own properties and its requests because the vector is
    // checked position by position: layer 0 starts at connection 14, layer 1 at 26.
    for (int i = 0; i < LumaraSceneRecords::layerCount; ++i)
        layerMembers(a.layers[std::size_t(i)], b.layers[std::size_t(i)], v);
    // A request has no stored value to copy or to send back, so one connection is enough for it.
    v.forward(a.layerAdded, b.layerAdded);
    v.forward(a.layerDeleted, b.layerDeleted);
    v.forward(a.layerMoved, b.layerMoved);
}

// 12 properties and no requests: 24 connections.
template <typename V>
void mediaMembers(MediaScene& a, MediaScene& b, V& v)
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

// 25 properties, 23 of them inside ptz, and 3 requests: 50 + 3 = 53 connections.
template <typename V>
void ndiMembers(NDISource& a, NDISource& b, V& v)
{
    v(a.nameAndAddress, b.nameAndAddress);
    v(a.ptz_enabled, b.ptz_enabled);
    v(a.ptz.supported, b.ptz.supported);
    // Each direction is a property of its own, so these eight take 16 connections, at positions 6
    // to 21.
    for (std::size_t i = 0; i < 8; ++i)
        v(a.ptz.directions[i], b.ptz.directions[i]);
    v(a.ptz.auto_focus, b.ptz.auto_focus);
    v(a.ptz.focus, b.ptz.focus);
    v(a.ptz.zoom_in, b.ptz.zoom_in);
    v(a.ptz.zoom_out, b.ptz.zoom_out);
    v(a.ptz.zoom_speed, b.ptz.zoom_speed);
    v(a.ptz.wb_mode, b.ptz.wb_mode);
    v(a.ptz.wb_red, b.ptz.wb_red);
    v(a.ptz.wb_blue, b.ptz.wb_blue);
    v(a.ptz.exposure_auto, b.ptz.exposure_auto);
    v(a.ptz.exposure_iris, b.ptz.exposure_iris);
    v(a.ptz.exposure_gain, b.ptz.exposure_gain);
    v(a.ptz.exposure_shutter_speed, b.ptz.exposure_shutter_speed);
    v(a.ptz.pan_tilt_speed, b.ptz.pan_tilt_speed);
    v(a.ptz.last_known_preset, b.ptz.last_known_preset);
    v.forward(a.ptz.wb_one_shot, b.ptz.wb_one_shot);
    v.forward(a.ptz.save_preset, b.ptz.save_preset);
    v.forward(a.ptz.load_preset, b.ptz.load_preset);
}

// 43 properties, 86 connections. The order does not follow the names: luma_box_gain comes before
// the luma_ycbcr gains while luma_box_softness follows luma_lift, and the vector test fails if two
// neighbours trade places.
template <typename V>
void videoMembers(VideoSource& a, VideoSource& b, V& v)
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

// 6 properties, 12 connections; transform_hold comes last here, not next to transform as in a
// layer.
template <typename V>
void overlayMembers(OverlayScene& a, OverlayScene& b, V& v)
{
    v(a.name, b.name);
    v(a.source, b.source);
    v(a.transform, b.transform);
    v(a.fade_enable, b.fade_enable);
    v(a.fade_ms, b.fade_ms);
    v(a.transform_hold, b.transform_hold);
}

// 13 properties, 26 connections. The bands differ in one member: the low one has lowShelf where
// the others have midBell and highBell.
template <typename V>
void eqMembers(EQInfo& a, EQInfo& b, V& v)
{
    v(a.on, b.on);
    v(a.lowOn, b.lowOn);
    v(a.lowShelf, b.lowShelf);
    v(a.lowGain, b.lowGain);
    v(a.lowQ, b.lowQ);
    v(a.midOn, b.midOn);
    v(a.midBell, b.midBell);
    v(a.midGain, b.midGain);
    v(a.midQ, b.midQ);
    v(a.highOn, b.highOn);
    v(a.highBell, b.highBell);
    v(a.highGain, b.highGain);
    v(a.highQ, b.highQ);
}

template <typename V>
void levelonMembers(LevelonInfo& a, LevelonInfo& b, V& v)
{
    v(a.on, b.on);
    v(a.threshold, b.threshold);
    v(a.ratio, b.ratio);
    v(a.attack, b.attack);
    v(a.release, b.release);
    v(a.gain, b.gain);
}

// The same six members as for LevelonInfo, in the same order, with frequency added at the end: 7
// links, 14 connections.
template <typename V>
void deesserMembers(DeesserInfo& a, DeesserInfo& b, V& v)
{
    v(a.on, b.on);
    v(a.threshold, b.threshold);
    v(a.ratio, b.ratio);
    v(a.attack, b.attack);
    v(a.release, b.release);
    v(a.gain, b.gain);
    v(a.frequency, b.frequency);
}

template <typename V>
void noiseGateMembers(NoiseGateInfo& a, NoiseGateInfo& b, V& v)
{
    v(a.on, b.on);
    v(a.threshold, b.threshold);
    v(a.attack, b.attack);
    v(a.hold, b.hold);
    v(a.release, b.release);
    v(a.range, b.range);
    v(a.hysteresis, b.hysteresis);
}

template <typename V>
void exciterMembers(ExciterInfo& a, ExciterInfo& b, V& v)
{
    v(a.on, b.on);
    v(a.aGTune, b.aGTune);
    v(a.aGMix, b.aGMix);
    v(a.dWDrive, b.dWDrive);
    v(a.dWTune, b.dWTune);
}

// The on switch and three pan values are linked one by one: 4 links, 8 connections.
template <typename V>
void panningMembers(PanningInfo& a, PanningInfo& b, V& v)
{
    v(a.on, b.on);
    v(a.pan, b.pan);
    v(a.panL, b.panL);
    v(a.panR, b.panR);
}

// Where each connection of a chain's vector must sit: the reverse link on the
// second member's signal, then the forward link on the first's; a forward on
// the second record's request.
struct ExpectedOrder
{
    // Keeping only the base type lets signals with different argument types stand in one list. The
    // pointers lead into the records, so the list is of use only while those live.
    std::vector<AnySignal*> signals;

    // A link adds two entries, so before the first request entry 2n belongs to the second record
    // and entry 2n + 1 to the first.
    template <typename P>
    void operator()(P& first, P& second)
    {
        signals.push_back(&second.changed);
        signals.push_back(&first.changed);
    }

    // The first record's request gets no entry: the connection sits on the signal that is raised,
    // not on the one it calls.
    template <typename S>
    void forward(S&, S& second)
    {
        signals.push_back(&second);
    }
};

// Every signal of both records that a chain touches, each with one foreign
// slot that counts its calls.
struct ForeignSlots
{
    // signals and baseline run in parallel: baseline[i] is the slot count of signals[i] just after
    // the foreign slot went in.
    std::vector<AnySignal*> signals;
    std::vector<std::size_t> baseline;
    // Each slot holds its own reference to the counter, because the slots stay in the records
    // after this visitor is gone.
    std::shared_ptr<int> firstCalls = std::make_shared<int>(0);
    std::shared_ptr<int> secondCalls = std::make_shared<int>(0);

    template <typename P>
    void operator()(P& first, P& second)
    {
        listen(first.changed, firstCalls);
        listen(second.changed, secondCalls);
    }

    // Both requests are watched though a chain connects only to the second, so a scene gives 140
    // signals, of which a chain changes 137.
    template <typename S>
    void forward(S& first, S& second)
    {
        listen(first, firstCalls);
        listen(second, secondCalls);
    }

    template <typename S>
    void listen(S& signal, const std::shared_ptr<int>& calls)
    {
        // The generic argument pack fits signals with or without arguments. The slot goes in
        // before the baseline is read, so it is part of the baseline and its loss would show up as
        // a change too.
        signal.connect([calls](const auto&...) { ++*calls; });
        signals.push_back(&signal);
        baseline.push_back(signal.slot_count());
    }

    // The indexes of the signals whose slot count is not the baseline.
    std::vector<std::size_t> changed() const
    {
        // The test is for unequal, not greater, so a signal that lost a slot is reported like one
        // that gained a slot.
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < signals.size(); ++i)
            if (signals[i]->slot_count() != baseline[i])
                out.push_back(i);
        return out;
    }
};

// Two fresh records of one kind, reached through the test's member list and
// the code's chain and unchain.
struct RecordPair
{
    // The member walk is a template and cannot be stored as such, so there is one function per
    // visitor type; a new visitor needs its own entry here and in kind.
    std::function<void(ExpectedOrder&)> order;
    std::function<void(ForeignSlots&)> foreign;
    std::function<void(Connections*)> chainWith;
    std::function<void(bool swapped)> unchainThem;
};

struct RecordKind
{
    const char* name;
    std::size_t connections;
    // Builds the pair, runs the body on it and then destroys the records, so a RecordPair must not
    // be kept beyond the body.
    std::function<void(const std::function<void(RecordPair&)>&)> with;
};

// members is copied into the stored function because that one runs after kind has returned. The
// functions in the pair hold the two records by reference instead, which works since the body is
// called before they go out of scope.
template <typename R, typename Members>
RecordKind kind(const char* name, std::size_t connections, Members members)
{
    return { name, connections, [members](const std::function<void(RecordPair&)>& body) {
                auto a = std::make_unique<R>();
                auto b = std::make_unique<R>();
                RecordPair pair { [&](ExpectedOrder& v) { members(*a, *b, v); },
                                  [&](ForeignSlots& v) { members(*a, *b, v); },
                                  [&](Connections* c) { chain(*a, *b, c); },
                                  [&](bool swapped) { swapped ? unchain(*b, *a) : unchain(*a, *b); } };
                body(pair);
            } };
}

// A function template cannot be passed as a value without fixing its types, so each walk is
// wrapped in a generic lambda that fits either visitor.
#define MEMBERS(f) [](auto& a, auto& b, auto& v) { f(a, b, v); }

// The counts are written out, not derived from the walks, so a gap in the test's own list shows as
// well as one in the chain: a video input walk short of one property gives 84 instead of 86.
std::vector<RecordKind> recordKinds()
{
    return {
        kind<Scene>("scene", 137, MEMBERS(sceneMembers)),
        kind<MediaScene>("media scene", 24, MEMBERS(mediaMembers)),
        kind<NDISource>("NDI source", 53, MEMBERS(ndiMembers)),
        kind<VideoSource>("video input", 86, MEMBERS(videoMembers)),
        kind<OverlayScene>("overlay", 12, MEMBERS(overlayMembers)),
        kind<EQInfo>("equaliser", 26, MEMBERS(eqMembers)),
        kind<LevelonInfo>("compressor", 12, MEMBERS(levelonMembers)),
        kind<DeesserInfo>("de-esser", 14, MEMBERS(deesserMembers)),
        kind<NoiseGateInfo>("noise gate", 14, MEMBERS(noiseGateMembers)),
        kind<ExciterInfo>("exciter", 10, MEMBERS(exciterMembers)),
        kind<PanningInfo>("panning", 8, MEMBERS(panningMembers)),
    };
}

// Position i is proved by ending connection i and seeing the count of expected signal i drop by
// one. For a media scene, v[0] has to sit on the second record's name and v[1] on the first's.
TEST(RecordChains, VectorHoldsEveryLinkInMemberOrderReverseFirst)
{
    for (const auto& k : recordKinds())
    {
        k.with([&](RecordPair& r) {
            ExpectedOrder expected;
            r.order(expected);
            // An assertion that fails inside this lambda leaves only the lambda, so the loop goes
            // on with the next kind.
            ASSERT_EQ(expected.signals.size(), k.connections) << k.name; // the test's own list
            // Records watch some of their own members.
            std::vector<std::size_t> baseline;
            // Counted before the chain is made; those slots would otherwise look like links left
            // over at the end.
            for (auto* signal : expected.signals)
                baseline.push_back(signal->slot_count());
            Connections v;
            r.chainWith(&v);
            // The sizes have to agree before the loop, which uses one index for both v and
            // expected.signals.
            ASSERT_EQ(v.size(), k.connections) << k.name;
            // Ending the connections one at a time shows which signal held each.
            for (std::size_t i = 0; i < v.size(); ++i)
            {
                const auto before = expected.signals[i]->slot_count();
                v[i].disconnect();
                EXPECT_EQ(expected.signals[i]->slot_count() + 1, before) << k.name << " connection " << i;
            }
            // Each connection in the vector has ended by now, so a surplus here is a slot that
            // chain made without handing it out.
            for (std::size_t i = 0; i < expected.signals.size(); ++i)
                EXPECT_EQ(expected.signals[i]->slot_count(), baseline[i]) << k.name << " signal " << i;
        });
    }
}

// A second chain adds another set of links instead of replacing the first, and one unchain has to
// take both sets.
TEST(RecordChains, ChainTwiceUnchainOnceLeavesOnlyForeignSlots)
{
    for (const auto& k : recordKinds())
    {
        k.with([&](RecordPair& r) {
            ForeignSlots foreign;
            r.foreign(foreign);
            // Without a vector the test holds no connection it could end, which leaves the removal
            // to unchain alone.
            r.chainWith(nullptr);
            r.chainWith(nullptr);
            // One slot per link and forward on each signal, twice over.
            const auto touched = foreign.changed();
            EXPECT_EQ(touched.size(), k.connections) << k.name;
            // One slot more per chain call, hence + 2; the foreign slot is already in the
            // baseline.
            for (auto i : touched)
                EXPECT_EQ(foreign.signals[i]->slot_count(), foreign.baseline[i] + 2) << k.name << " signal " << i;
            r.unchainThem(false);
            EXPECT_TRUE(foreign.changed().empty()) << k.name;
        });
    }
}

// The order of the arguments is part of what identifies a link: unchain(second, first) must not
// match links made by chain(first, second), although the same two signals carry them.
TEST(RecordChains, SwappedOrNeverChainedUnchainRemovesNothing)
{
    for (const auto& k : recordKinds())
    {
        k.with([&](RecordPair& r) {
            ForeignSlots foreign;
            r.foreign(foreign);
            r.unchainThem(false); // never chained
            EXPECT_TRUE(foreign.changed().empty()) << k.name;

            r.chainWith(nullptr);
            // Counts with the links in place, since the swapped call is meant to leave this state
            // and not the baseline.
            std::vector<std::size_t> chained;
            for (auto* s : foreign.signals)
                chained.push_back(s->slot_count());
            r.unchainThem(true);
            for (std::size_t i = 0; i < foreign.signals.size(); ++i)
                EXPECT_EQ(foreign.signals[i]->slot_count(), chained[i]) << k.name << " signal " << i;
            // The links must still be whole after the swapped attempt, so the right order finds
            // and removes all of them.
            r.unchainThem(false);
            EXPECT_TRUE(foreign.changed().empty()) << k.name;
        });
    }
}

// The foreign slots go in before the chain so that its copying is counted: of a scene's 67
// properties, the 3 that differ call the second side once each, and the first side hears nothing.
TEST(RecordChains, ChainCopiesOnlyDifferingValuesAndLinksBothWays)
{
    auto a = std::make_unique<Scene>();
    auto b = std::make_unique<Scene>();
    a->border_colour.set(juce::Colour(0xFF102030u));
    a->layers[9].ptz_preset.set(4);
    a->layers[5].source.set(MultiLayerSource { 1, 2, "hdmi" });
    ForeignSlots foreign;
    sceneMembers(*a, *b, foreign);

    // The first argument is the source of the copy. With the two exchanged, the values set above
    // would be overwritten by the defaults of the other record.
    chain(*a, *b);
    EXPECT_EQ(*foreign.secondCalls, 3); // only the three members that differed
    EXPECT_EQ(*foreign.firstCalls, 0);
    EXPECT_EQ(b->border_colour.get(), juce::Colour(0xFF102030u));
    EXPECT_EQ(b->layers[9].ptz_preset.get(), 4);
    EXPECT_EQ(b->layers[5].source.get(), (MultiLayerSource { 1, 2, "hdmi" }));

    // A page's change reaches the first side; an equal one goes nowhere.
    b->border_colour.set(juce::Colour(0xFF102030u)); // b holds it: nothing
    EXPECT_EQ(*foreign.firstCalls, 0);
    // One call on the first side: the reverse link takes the value over, and the forward link
    // brings it back to a side that already holds it, where it stops.
    b->border_colour.set(juce::Colour(0xFF000001u));
    EXPECT_EQ(a->border_colour.get(), juce::Colour(0xFF000001u));
    EXPECT_EQ(*foreign.firstCalls, 1);

    // A console change on the first side: its own listeners hear it twice
    // (the echo's nested setAlways), the second side once.
    Transform t;
    t.corners = 12.0f;
    int firstPosts = 0;
    int secondPosts = 0;
    a->layers[5].transform.changed.connect([&](const Transform& x) {
        ++firstPosts;
        EXPECT_EQ(x, t);
    });
    b->layers[5].transform.changed.connect([&](const Transform&) { ++secondPosts; });
    // The first side posts, the second takes the value and posts, its reverse link makes the first
    // post again through setAlways, and that post finds the second side equal and ends: 2 and 1.
    a->layers[5].transform.set(t);
    EXPECT_EQ(b->layers[5].transform.get(), t);
    EXPECT_EQ(firstPosts, 2);
    EXPECT_EQ(secondPosts, 1);
}

// The session's record between the device side (chain) and a working copy
// (chainCopy), as the Scene Builder links them: a value set on the record
// or on the copy reaches the device side once, a forced one (setAlways on
// the copy) too, and the copy's requests still reach the record.
TEST(RecordChains, AWorkingCopyHandsNothingBackThatItTookFromItsRecord)
{
    auto device = std::make_unique<Scene>();
    auto session = std::make_unique<Scene>();
    auto copy = std::make_unique<Scene>();
    chain(*device, *session);
    session->layers[2].source.set(MultiLayerSource { 3, 0, "c.png" });
    Connections links;
    chainCopy(*session, *copy, links);
    EXPECT_EQ(copy->layers[2].source.get(), (MultiLayerSource { 3, 0, "c.png" }));
    // Listening starts after the links are made, so the c.png source is not in the list.
    std::vector<MultiLayerSource> atDevice;
    device->layers[2].source.changed.connect([&](const MultiLayerSource& v) { atDevice.push_back(v); });
    int sessionPosts = 0;
    session->layers[2].source.changed.connect([&](const MultiLayerSource&) { ++sessionPosts; });

    const MultiLayerSource camera { 1, 1, "2" };
    // With chain in place of chainCopy the copy would echo the value, session would post twice and
    // the device side would get camera twice.
    session->layers[2].source.set(camera);
    EXPECT_EQ(atDevice, std::vector<MultiLayerSource> { camera });
    EXPECT_EQ(sessionPosts, 1);
    EXPECT_EQ(copy->layers[2].source.get(), camera);

    const MultiLayerSource media { 2, 0, "1" };
    copy->layers[2].source.set(media);
    // The set before it left media on all three records, so the second media in the list comes
    // from setAlways alone and has to pass through session although nothing differs.
    copy->layers[2].source.setAlways(media);
    EXPECT_EQ(atDevice, (std::vector<MultiLayerSource> { camera, media, media }));
    EXPECT_EQ(session->layers[2].source.get(), media);

    // A value the copy changes to while it takes the record's goes back.
    auto clamp = copy->border_size.changed.connect([&](int v) {
        // The nested set runs while 40 is still being taken over. 10 differs from what came in, so
        // it travels from copy to session to device; the condition ends the recursion, as 10 is
        // not above 10.
        if (v > 10)
            copy->border_size.set(10);
    });
    session->border_size.set(40);
    EXPECT_EQ(session->border_size.get(), 10);
    EXPECT_EQ(device->border_size.get(), 10);

    int added = 0;
    session->layerAdded.connect([&] { ++added; });
    copy->layerAdded();
    EXPECT_EQ(added, 1);

    // The links end with their connections.
    links.clear();
    // session holds media at this point, so camera is a real change that a remaining link would
    // pass on.
    session->layers[2].source.set(camera);
    EXPECT_EQ(copy->layers[2].source.get(), media);
}

TEST(RecordChains, VideoInputLinksMatteModeAndTheReorderedMembers)
{
    auto a = std::make_unique<VideoSource>();
    auto b = std::make_unique<VideoSource>();
    a->luma_matte_mode.set(true);
    a->luma_box_gain.set(0.75f);
    a->key_layer.set(MultiLayerSource { 3, 0, "clip.mp4" });
    chain(*a, *b);
    EXPECT_TRUE(b->luma_matte_mode.get());
    EXPECT_EQ(b->luma_box_gain.get(), 0.75f);
    EXPECT_EQ(b->key_layer.get().text, "clip.mp4");

    b->luma_matte_mode.set(false); // a page's edit reaches the console's side
    EXPECT_FALSE(a->luma_matte_mode.get());
    // The edit before left both sides false, so true is a change again and has to travel.
    a->luma_matte_mode.set(true); // and the console's report the page's
    EXPECT_TRUE(b->luma_matte_mode.get());

    unchain(*a, *b);
    b->luma_matte_mode.set(false);
    // Both sides held true before the last set; the first keeping it shows that the reverse link
    // is gone.
    EXPECT_TRUE(a->luma_matte_mode.get());
}

TEST(RecordChains, SceneRequestsTravelFromSecondToFirstOnly)
{
    auto a = std::make_unique<Scene>();
    auto b = std::make_unique<Scene>();
    std::vector<std::string> onFirst;
    std::vector<std::string> onSecond;
    a->layerAdded.connect([&] { onFirst.push_back("add"); });
    a->layerDeleted.connect([&](int i) { onFirst.push_back("delete " + std::to_string(i)); });
    a->layerMoved.connect([&](std::pair<int, int> m) {
        onFirst.push_back("move " + std::to_string(m.first) + " " + std::to_string(m.second));
    });
    // This listener shows that forwarding does not use up a request: delete 3 is heard on both
    // sides.
    b->layerDeleted.connect([&](int i) { onSecond.push_back("delete " + std::to_string(i)); });
    chain(*a, *b);

    b->layerAdded();
    b->layerDeleted(3);
    b->layerMoved(std::make_pair(1, 4));
    // Raised on the first side directly, 7 may appear in onFirst only: properties are linked both
    // ways, requests one way.
    a->layerDeleted(7);
    EXPECT_EQ(onFirst, (std::vector<std::string> { "add", "delete 3", "move 1 4", "delete 7" }));
    EXPECT_EQ(onSecond, (std::vector<std::string> { "delete 3" })); // a's request does not reach b
}

TEST(RecordChains, NdiRequestForwardRunsAfterEveryLowerGroup)
{
    auto a = std::make_unique<NDISource>();
    auto b = std::make_unique<NDISource>();
    std::vector<std::string> log;
    chain(*a, *b);
    // Connected after the chain, yet before the forward: lower groups first.
    b->ptz.load_preset.connect([&](int p) { log.push_back("page " + std::to_string(p)); });
    // Slots run by group, lowest first, whatever the order of connecting. A forward in the default
    // group could run ahead of the page's own slots.
    b->ptz.load_preset.connect([&](int p) { log.push_back("group 5 " + std::to_string(p)); }, 5);
    a->ptz.load_preset.connect([&](int p) { log.push_back("forwarded " + std::to_string(p)); });
    b->ptz.load_preset(2);
    EXPECT_EQ(log, (std::vector<std::string> { "page 2", "group 5 2", "forwarded 2" }));

    log.clear();
    int shots = 0;
    a->ptz.wb_one_shot.connect([&] { ++shots; });
    b->ptz.wb_one_shot();
    a->ptz.save_preset.connect([&](int p) { log.push_back("saved " + std::to_string(p)); });
    b->ptz.save_preset(6);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(log, (std::vector<std::string> { "saved 6" }));
}

// Pages connect to the session side's requests, which outlive the device
// side: ending the chain must leave them, whatever their group.
TEST(RecordChains, UnchainKeepsOtherOwnersRequestSlots)
{
    auto a = std::make_unique<Scene>();
    auto b = std::make_unique<Scene>();
    auto n = std::make_unique<NDISource>();
    auto m = std::make_unique<NDISource>();
    int pageCalls = 0;
    int forwarded = 0;
    b->layerDeleted.connect([&](int) { ++pageCalls; });
    // If unchain emptied the whole last group to get rid of the forwards, this slot would go with
    // them.
    b->layerDeleted.connect([&](int) { ++pageCalls; }, lastSlotGroup);
    m->ptz.save_preset.connect([&](int) { ++pageCalls; });
    m->ptz.save_preset.connect([&](int) { ++pageCalls; }, lastSlotGroup);
    a->layerDeleted.connect([&](int) { ++forwarded; });
    n->ptz.save_preset.connect([&](int) { ++forwarded; });
    chain(*a, *b);
    chain(*n, *m);
    // A second partner of the session side keeps its own forwards.
    auto builder = std::make_unique<Scene>();
    // The same record is now second in one chain and first in another. Its signals carry the links
    // of both partners, and unchain(*a, *b) may remove only those of the first.
    chain(*b, *builder);

    unchain(*a, *b);
    unchain(*n, *m);
    b->layerDeleted(1);
    m->ptz.save_preset(1);
    // Two page slots on each of two requests, each raised once, make 4; a count of 2 or 3 would
    // mean that unchain took foreign slots along.
    EXPECT_EQ(pageCalls, 4);
    EXPECT_EQ(forwarded, 0);

    int builderForwards = 0;
    b->layerAdded.connect([&] { ++builderForwards; });
    // The builder's request still has to climb one step, to a record that has lost its own first
    // side.
    builder->layerAdded();
    EXPECT_EQ(builderForwards, 1);
}

// The vector outlives the slots its connections stand for. Clearing it ends 137 connections whose
// slots unchain has already removed, and must not touch the foreign slots put in afterwards.
TEST(RecordChains, ClearingTheVectorAfterUnchainChangesNothing)
{
    auto a = std::make_unique<Scene>();
    auto b = std::make_unique<Scene>();
    Connections v;
    chain(*a, *b, &v);
    unchain(*a, *b);
    ForeignSlots foreign;
    sceneMembers(*a, *b, foreign);
    v.clear();
    EXPECT_TRUE(foreign.changed().empty());
}

TEST(RecordChains, CompositeAndTwoArgumentPropertyChains)
{
    Prop<TextPair> p { TextPair { "Cam", "10.0.0.2" } };
    Prop<TextPair> q;
    Connections v;
    // A single property pair makes two connections, the same as one link within a record.
    chain(p, q, &v);
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(q.get(), p.get());
    q.set(TextPair { "Cam", "10.0.0.3" }); // only the second text differs
    EXPECT_EQ(p.get().second, "10.0.0.3");

    Prop<WirelessDeviceTypes::PairingState> device { WirelessDeviceTypes::pairing };
    Prop<WirelessDeviceTypes::PairingState> session;
    chain(device, session);
    EXPECT_EQ(session.get(), WirelessDeviceTypes::pairing);
    session.set(WirelessDeviceTypes::notPaired);
    EXPECT_EQ(device.get(), WirelessDeviceTypes::notPaired);
    device.set(WirelessDeviceTypes::paired);
    EXPECT_EQ(session.get(), WirelessDeviceTypes::paired);
    unchain(device, session);
    // A bare property has no slots of its own, so the count can be compared with 0 instead of a
    // baseline.
    EXPECT_EQ(device.changed.slot_count(), 0u);
    EXPECT_EQ(session.changed.slot_count(), 0u);

    // 64-bit masks: a difference in the high word is a change.
    Prop<unsigned long long> maskA { 1ull };
    Prop<unsigned long long> maskB { 1ull };
    chain(maskA, maskB);
    // Both values have 1 in the low 32 bits; a comparison cut to 32 bits would see no change, and
    // bit 40 would not reach maskA.
    maskB.set(1ull | (1ull << 40));
    EXPECT_EQ(maskA.get(), 1ull | (1ull << 40));
}

// How many post-change notifications one set gives.
template <typename T>
int postsOfSet(const T& stored, const T& next)
{
    // A new property for each call means nothing else listens, so the result is 1 for a notified
    // change and 0 for a value taken as equal.
    Prop<T> p { stored };
    int posts = 0;
    p.changed.connect([&](const T&) { ++posts; });
    p.set(next);
    return posts;
}

TEST(CompositeValues, SetNotifiesExactlyOnRealDifferences)
{
    Transform t;
    Transform lastFloat = t;
    lastFloat.corners = 0.5f;

    const std::vector<AccessPoint> aps { { "home", true, true, 0.8f }, { "cafe", false, false, 0.3f } };
    const std::vector<AccessPoint> swapped { aps[1], aps[0] };
    auto flag = aps;
    // Only one flag of the second entry changes; names, levels and the first flags stay, so the
    // comparison has to reach each field of each element.
    flag[1].secondFlag = true;

    LumaraSystemRecords::DHCPInfo dhcp;
    dhcp.primaryDns = "10.0.0.1";
    dhcp.secondaryDns = "10.0.0.2";
    auto dns = dhcp;
    dns.secondaryDns = "10.0.0.9";

    using StreamMap = std::map<juce::String, std::vector<juce::String>>;
    const StreamMap streams { { "studio", { "CAM 1", "CAM 2" } }, { "hall", { "STAGE" } } };
    auto oneText = streams;
    oneText["studio"][1] = "CAM 3";
    StreamMap sameStreams;
    // Filled in the other order, with one text put together from parts. std::map sorts its keys,
    // so the maps are equal as long as texts are compared by content.
    sameStreams["hall"] = { "STAGE" };
    sameStreams["studio"] = { juce::String("CAM ") + "1", "CAM 2" };

    using ValueMap = std::unordered_map<juce::String, juce::var>;
    ValueMap values;
    values["a"] = 1;
    values["b"] = "text";
    values["c"] = 2.5;
    // Equality of unordered maps goes by key and value, not by iteration order, so the 64 buckets
    // and the changed insertion order have to give 0 posts.
    ValueMap reordered(64); // other buckets, other insertion order
    reordered["c"] = 2.5;
    reordered["a"] = 1;
    reordered["b"] = "text";

    const juce::String text = "Stage";
    const juce::String separateBuffer = juce::String("Sta") + "ge";

    struct Case
    {
        const char* what;
        // A stored function hides the differing value types behind one signature. It reads the
        // values above by reference, so it has to run within this test.
        std::function<int()> posts;
        int expected;
    };
    const std::vector<Case> cases {
        { "transform differing in its last float", [&] { return postsOfSet(t, lastFloat); }, 1 },
        { "transform equal in all fields", [&] { return postsOfSet(t, Transform {}); }, 0 },
        { "access points in another order", [&] { return postsOfSet(aps, swapped); }, 1 },
        { "access point with one flag changed", [&] { return postsOfSet(aps, flag); }, 1 },
        { "equal access points", [&] { return postsOfSet(aps, std::vector<AccessPoint>(aps)); }, 0 },
        { "DHCP differing in secondaryDns", [&] { return postsOfSet(dhcp, dns); }, 1 },
        { "stream map differing in one text", [&] { return postsOfSet(streams, oneText); }, 1 },
        { "equal stream map", [&] { return postsOfSet(streams, sameStreams); }, 0 },
        { "value map inserted in another order", [&] { return postsOfSet(values, reordered); }, 0 },
        { "text in a separate buffer", [&] { return postsOfSet(text, separateBuffer); }, 0 },
        { "text differing in letter case", [&] { return postsOfSet(text, juce::String("stage")); }, 1 },
        { "layer source differing in its text",
          [&] {
              return postsOfSet(MultiLayerSource { 1, 0, "a" }, MultiLayerSource { 1, 0, "A" });
          },
          1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.posts(), c.expected) << c.what;

    Prop<Transform> p;
    int posts = 0;
    p.changed.connect([&](const Transform&) { ++posts; });
    p.setAlways(Transform {}); // equal, and still notifies
    EXPECT_EQ(posts, 1);
}

// Runs body on a thread with a 256 KiB stack, where an echo without end
// overflows within moments instead of passing unnoticed.
void runOnSmallStack(std::function<void()> body)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    // body is handed over by address and is a parameter of this function, so the join has to come
    // before the return.
    const int created = pthread_create(
        &thread, &attr,
        [](void* p) -> void* {
            (*static_cast<std::function<void()>*>(p))();
            return nullptr;
        },
        &body);
    // Released ahead of the assertion, which returns early on failure; a thread that has been
    // created no longer needs its attributes.
    pthread_attr_destroy(&attr);
    ASSERT_EQ(created, 0);
    pthread_join(thread, nullptr);
}

TEST(RecordChains, NanOnChainedPairSettles)
{
    auto a = std::make_unique<MediaScene>();
    auto b = std::make_unique<MediaScene>();
    chain(*a, *b);
    int firstPosts = 0;
    a->aux_value.changed.connect([&](float) { ++firstPosts; });
    auto s = std::make_unique<OverlayScene>();
    auto u = std::make_unique<OverlayScene>();
    chain(*s, *u);
    Prop<std::vector<AccessPoint>> device;
    Prop<std::vector<AccessPoint>> session;
    chain(device, session);

    // The sets run on the small stack; the model is not touched meanwhile.
    runOnSmallStack([&] {
        // The first side posts, the second takes NaN and posts, setAlways makes the first post
        // again, and then the second has to recognise the NaN it holds. That gives the 2 posts
        // expected below; a plain comparison would keep the round going until the stack ran out.
        a->aux_value.set(nanValue);    // a console report
        b->media_in_end.set(nanValue); // a page's edit
        Transform t;
        t.corners = nanValue;
        // Here the NaN is one field of a struct, and in the next set it sits in a vector's
        // element, so the comparison has to settle at those depths too.
        s->transform.set(t);
        session.set({ { "home", true, false, nanValue } });
    });
    // isnan is needed because an equality check on two NaN values fails.
    EXPECT_TRUE(std::isnan(b->aux_value.get()));
    EXPECT_EQ(firstPosts, 2);
    EXPECT_TRUE(std::isnan(a->media_in_end.get()));
    EXPECT_TRUE(std::isnan(u->transform.get().corners));
    // Reading element 0 on the next line needs the vector to hold one.
    ASSERT_EQ(device.get().size(), 1u);
    EXPECT_TRUE(std::isnan(device.get()[0].level));
}

} // namespace
