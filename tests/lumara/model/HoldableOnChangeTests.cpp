/*
 * Checks when a group of properties tells its listeners about a change: at once while the group is
 * free, and once at the release of a hold that was made to notify. Setting a property fires its
 * own signal, the group it is subscribed to answers by firing its signal, and the slots here log a
 * name or raise a count. The two cut-down records subscribe their properties on construction and
 * copy each other under holds. Those holds are locals, so they end in reverse order of creation,
 * and the expected logs depend on that order.
 */
#include "common/Property.h"
#include "lumara/model/HoldableOnChange.h"
#include "lumara/model/LumaraValues.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The null mutex means that these properties do no locking, so a test must set them and listen to
// them on one thread.
template <typename T>
using Prop = Property_Base<sigslot::detail::null_mutex, T>;
using Hold = HoldableOnChange::Hold;
using Transform = LumaraValues::TransformInfo;
using Log = std::vector<std::string>;

// The slot keeps its own copy of the name but only a reference to the log, so the log must outlive
// the connections put in c.
void logNotices(HoldableOnChange& group, Log& log, const std::string& name, std::vector<sigslot::scoped_connection>& c)
{
    c.emplace_back(group.changed.connect([&log, name] { log.push_back(name); }));
}

// A scene cut down to three layers, grouped and copied as a console scene is.
struct Layer
{
    Prop<int> id { -1 };
    Prop<juce::String> name;
    Prop<Transform> transform;
    Prop<bool> transform_hold { false };
    Prop<MultiLayerSource> source;
};

struct Scene
{
    Prop<juce::String> name;
    Prop<int> layout { -1 };
    Prop<bool> border_enable { false };
    Prop<int> border_size { 2 };
    Prop<juce::Colour> border_colour { juce::Colour(0xFF2C2C2Cu) };
    Prop<bool> border_colour_hold { false };
    Prop<float> corner_radius { 0.0f };
    std::array<Layer, 3> layers;
    // Both groups are declared after the properties they watch, so they are destroyed first, while
    // those properties still exist.
    std::shared_ptr<HoldableOnChange> layer_notifier = std::make_shared<HoldableOnChange>();
    std::shared_ptr<HoldableOnChange> look_notifier = std::make_shared<HoldableOnChange>();

    Scene()
    {
        look_notifier->subscribe(border_enable);
        look_notifier->subscribe(border_size);
        look_notifier->subscribe(border_colour);
        look_notifier->subscribe(border_colour_hold);
        look_notifier->subscribe(corner_radius);
        for (Layer& layer : layers)
        {
            // A layer's source belongs to both groups, its transform only to look and its id only
            // to layer. Look subscribes to the source first, so a single source change logs look
            // before layer; swapping the two subscriptions would swap the notices.
            look_notifier->subscribe(layer.transform);
            look_notifier->subscribe(layer.source);
            layer_notifier->subscribe(layer.id);
            layer_notifier->subscribe(layer.source);
        }
    }

    // Copies property by property while both groups are held, so listeners hear nothing until the
    // whole scene is in place and never read a half-copied one. Both holds notify on release, even
    // if no value differed.
    void Assign(const Scene& o)
    {
        // Created first and therefore released last: the look notice comes after the layer notice.
        const Hold look(*look_notifier, true);
        name.set(o.name);
        layout.set(o.layout);
        // Lives to the end of the function, not just to the end of the loop, so the border
        // properties are also copied before the layer notice goes out.
        const Hold layer(*layer_notifier, true);
        for (std::size_t i = 0; i < layers.size(); ++i)
        {
            layers[i].id.set(o.layers[i].id);
            layers[i].name.set(o.layers[i].name);
            layers[i].transform.set(o.layers[i].transform);
            layers[i].transform_hold.set(o.layers[i].transform_hold);
            layers[i].source.set(o.layers[i].source);
        }
        border_enable.set(o.border_enable);
        border_size.set(o.border_size);
        border_colour.set(o.border_colour);
        border_colour_hold.set(o.border_colour_hold);
        corner_radius.set(o.corner_radius);
    }
};

// A video input cut down to a few members of each of its three groups.
struct VideoInput
{
    // With a fixed underlying type the enumeration can hold every int value, though it names none.
    enum KeyMode : int
    {
    };

    Prop<juce::String> name;
    Prop<KeyMode> key_mode { KeyMode {} };
    Prop<unsigned int> key_colour { 0u };
    std::shared_ptr<HoldableOnChange> key_notifier = std::make_shared<HoldableOnChange>();
    Prop<float> chroma_hue { 0.0f };
    Prop<bool> chroma_box_invert { false };
    std::shared_ptr<HoldableOnChange> chroma_notifier = std::make_shared<HoldableOnChange>();
    Prop<float> luma_key_lift { 0.0f };
    Prop<bool> luma_key_invert { false };
    std::shared_ptr<HoldableOnChange> luma_notifier = std::make_shared<HoldableOnChange>();

    VideoInput()
    {
        key_notifier->subscribe(key_mode);
        key_notifier->subscribe(key_colour);
        chroma_notifier->subscribe(chroma_hue);
        chroma_notifier->subscribe(chroma_box_invert);
        luma_notifier->subscribe(luma_key_lift);
        luma_notifier->subscribe(luma_key_invert);
    }

    // The three holds overlap until the closing brace and then end in reverse order: luma, chroma,
    // key. By the first notice all three groups have been copied, so a luma listener already reads
    // the new key colour.
    void Assign(const VideoInput& o)
    {
        name.set(o.name);
        const Hold key(*key_notifier, true);
        key_mode.set(o.key_mode);
        key_colour.set(o.key_colour);
        const Hold chroma(*chroma_notifier, true);
        chroma_hue.set(o.chroma_hue);
        chroma_box_invert.set(o.chroma_box_invert);
        const Hold luma(*luma_notifier, true);
        luma_key_lift.set(o.luma_key_lift);
        luma_key_invert.set(o.luma_key_invert);
    }
};

// The connections are declared last and so are cut first on teardown, before the log and the scene
// that their slots depend on go away.
class SceneNotices : public ::testing::Test
{
protected:
    SceneNotices()
    {
        logNotices(*scene.look_notifier, log, "look", connections);
        logNotices(*scene.layer_notifier, log, "layer", connections);
    }

    Scene scene;
    Log log;
    std::vector<sigslot::scoped_connection> connections;
};

// One group over one property, with a count of its notices.
template <typename T>
struct OneMember
{
    // The value comes before the group in declaration order because the constructor subscribes one
    // to the other, and the count comes before the connection whose slot raises it.
    Prop<T> value;
    std::shared_ptr<HoldableOnChange> group = std::make_shared<HoldableOnChange>();
    int notices = 0;
    sigslot::scoped_connection counting;

    explicit OneMember(const T& initial = T()) : value(initial)
    {
        group->subscribe(value);
        // The slot captures this, so the object has to stay where it was built; moving it would
        // leave the slot counting in the old place.
        counting = group->changed.connect([this] { ++notices; });
    }
};

// The two values must differ by the property's own comparison. From 0 to 4, the first set gives
// notice 1, the repeated 4 gives none, and the return to 0 gives notice 2.
template <typename T>
void expectOneNoticePerChange(const T& initial, const T& other)
{
    OneMember<T> m(initial);
    m.value.set(other);
    EXPECT_EQ(m.notices, 1);
    m.value.set(other);
    EXPECT_EQ(m.notices, 1);
    m.value.set(initial);
    EXPECT_EQ(m.notices, 2);
}

} // namespace

TEST_F(SceneNotices, OneChangeWhileFreeGivesOneNoticeThatSeesTheNewValue)
{
    int seen = 0;
    // Reads the property from inside the notice, which shows that the new value is stored before
    // listeners are called.
    sigslot::scoped_connection reader = scene.look_notifier->changed.connect([&] { seen = scene.border_size.get(); });
    scene.border_size.set(7);
    EXPECT_EQ(log, (Log { "look" }));
    EXPECT_EQ(seen, 7);
}

TEST_F(SceneNotices, SettingTheCurrentValueGivesNoNotice)
{
    // These are the values the scene starts with: a border size of 2, a layer id of -1 and
    // default-made transform and source.
    scene.border_size.set(2);
    scene.layers[1].id.set(-1);
    scene.layers[1].transform.set(Transform());
    scene.layers[1].source.set(MultiLayerSource());
    EXPECT_TRUE(log.empty());

    // NaN over NaN is no change either, in a float and in a transform.
    scene.corner_radius.set(std::numeric_limits<float>::quiet_NaN());
    Transform t;
    t.crop.setY(std::numeric_limits<float>::quiet_NaN());
    scene.layers[0].transform.set(t);
    // The first NaN replaced an ordinary number and did give notices, so the log is emptied before
    // the same values are set again.
    log.clear();
    scene.corner_radius.set(std::numeric_limits<float>::quiet_NaN());
    scene.layers[0].transform.set(t);
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneNotices, MembersOutsideEveryGroupGiveNoNotice)
{
    scene.name.set("Interview");
    scene.layout.set(3);
    scene.layers[0].name.set("Camera");
    scene.layers[0].transform_hold.set(true);
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneNotices, LayerSourceChangeNotifiesLookThenLayer)
{
    scene.layers[2].source.set({ 1, 0, "1" });
    EXPECT_EQ(log, (Log { "look", "layer" }));
}

TEST_F(SceneNotices, TransformNotifiesLookOnlyAndIdLayerOnly)
{
    Transform t;
    t.placement = { 0, 0, 960, 540 };
    scene.layers[0].transform.set(t);
    EXPECT_EQ(log, (Log { "look" }));
    log.clear();
    scene.layers[0].id.set(0);
    EXPECT_EQ(log, (Log { "layer" }));
}

TEST_F(SceneNotices, CopyOntoAnIdenticalSceneGivesLayerThenLookOnce)
{
    const Scene same;
    scene.Assign(same);
    EXPECT_EQ(log, (Log { "layer", "look" }));
}

// Up to eleven look properties and six layer properties change here, yet each group still gives a
// single notice.
TEST_F(SceneNotices, CopyOfASceneDifferingEverywhereGivesTheSameTwoNotices)
{
    Scene other;
    other.name.set("Other");
    other.layout.set(4);
    other.border_enable.set(true);
    other.border_size.set(9);
    other.border_colour.set(juce::Colour(0xFF112233u));
    other.border_colour_hold.set(true);
    other.corner_radius.set(12.5f);
    for (int i = 0; i < 3; ++i)
    {
        Layer& layer = other.layers[static_cast<std::size_t>(i)];
        layer.id.set(i);
        layer.name.set("Layer " + juce::String(i));
        Transform t;
        // The last field becomes 4, 5 and 6, so no two layers carry the same transform.
        t.crop = { 1.0f, 2.0f, 3.0f, 4.0f + static_cast<float>(i) };
        layer.transform.set(t);
        layer.transform_hold.set(true);
        layer.source.set({ 3, 0, "/media/" + juce::String(i) + ".mp4" });
    }
    scene.Assign(other);
    EXPECT_EQ(log, (Log { "layer", "look" }));
    EXPECT_EQ(scene.layers[2].source.get(), other.layers[2].source.get());
    EXPECT_EQ(scene.corner_radius.get(), 12.5f);
}

TEST(HoldableOnChange, VideoInputCopyGivesLumaThenChromaThenKey)
{
    VideoInput input;
    VideoInput other;
    other.key_colour.set(0xFF00FF00u);
    other.chroma_hue.set(0.5f);
    other.luma_key_invert.set(true);
    Log log;
    std::vector<sigslot::scoped_connection> connections;
    logNotices(*input.key_notifier, log, "key", connections);
    logNotices(*input.chroma_notifier, log, "chroma", connections);
    logNotices(*input.luma_notifier, log, "luma", connections);

    input.Assign(other);
    EXPECT_EQ(log, (Log { "luma", "chroma", "key" }));
    log.clear();
    input.name.set("HDMI 1");
    EXPECT_TRUE(log.empty());
}

// Changes made under a silent hold are dropped, not saved up: after 1 and 2 the count is still 0,
// and only the later 3 raises it.
TEST(HoldableOnChange, HoldWithoutNotifyOnReleaseStaysSilentAndLaterChangesNotify)
{
    OneMember<int> m;
    {
        const Hold hold(*m.group, false);
        m.value.set(1);
        m.value.set(2);
    }
    EXPECT_EQ(m.notices, 0);
    EXPECT_FALSE(m.group->changed.blocked());
    m.value.set(3);
    EXPECT_EQ(m.notices, 1);
}

TEST(HoldableOnChange, ChangesWhileHeldGiveOneNoticeAtReleaseToAListenerConnectedDuringTheHold)
{
    OneMember<int> m;
    int late = 0;
    sigslot::scoped_connection lateListener;
    {
        const Hold hold(*m.group, true);
        EXPECT_TRUE(m.group->changed.blocked());
        m.value.set(1);
        m.value.set(2);
        m.value.set(3);
        // Connected after all three changes, this listener still gets the one notice, because it
        // is sent at release to whoever is connected then.
        lateListener = m.group->changed.connect([&] { ++late; });
        EXPECT_EQ(m.notices, 0);
    }
    EXPECT_EQ(m.notices, 1);
    EXPECT_EQ(late, 1);
}

TEST(HoldableOnChange, ReleaseNotifiesOnceWhetherOrNotAnythingChanged)
{
    OneMember<int> m;
    {
        const Hold hold(*m.group, true);
    }
    EXPECT_EQ(m.notices, 1);
    {
        const Hold hold(*m.group, true);
        m.value.set(5);
        // Back to the starting value 0, so nothing differs at release, and the notice comes all
        // the same.
        m.value.set(0);
    }
    EXPECT_EQ(m.notices, 2);
}

// The first release of two holds frees the object and notifies; the second
// notifies again.
TEST(HoldableOnChange, HoldingIsNotCounted)
{
    OneMember<int> m;
    std::optional<Hold> outer;
    outer.emplace(*m.group, true);
    {
        const Hold inner(*m.group, true);
        m.value.set(1);
    }
    EXPECT_EQ(m.notices, 1);
    // The outer hold is still alive here, but the inner release has already freed the group, so
    // the next set notifies at once.
    EXPECT_FALSE(m.group->changed.blocked());
    m.value.set(2);
    EXPECT_EQ(m.notices, 2);
    outer.reset();
    EXPECT_EQ(m.notices, 3);
}

TEST(HoldableOnChange, MovedFromHoldNeitherReleasesNorNotifies)
{
    OneMember<int> m;
    std::optional<Hold> first;
    first.emplace(*m.group, true);
    {
        const Hold second(std::move(*first));
        // The optional still contains the moved-from hold, so this runs its destructor; the group
        // must stay blocked because the second hold now owns the release.
        first.reset();
        EXPECT_EQ(m.notices, 0);
        EXPECT_TRUE(m.group->changed.blocked());
        m.value.set(1);
        EXPECT_EQ(m.notices, 0);
    }
    EXPECT_EQ(m.notices, 1);
    EXPECT_FALSE(m.group->changed.blocked());
}

TEST(HoldableOnChange, HoldReturnedFromAFunctionHoldsUntilTheCallerDropsIt)
{
    OneMember<int> m;
    // The returned hold is built directly in the caller's variable, so no temporary ends early and
    // releases the group.
    const auto holdOf = [](HoldableOnChange& group) { return Hold(group, true); };
    {
        const Hold held = holdOf(*m.group);
        m.value.set(1);
        EXPECT_EQ(m.notices, 0);
    }
    EXPECT_EQ(m.notices, 1);
}

// The hold is destroyed before the catch block is entered, so listeners are told of the value set
// before the throw and the group does not stay blocked.
TEST(HoldableOnChange, UnwindingReleasesTheHoldAndNotifies)
{
    OneMember<int> m;
    try
    {
        const Hold hold(*m.group, true);
        m.value.set(1);
        throw std::runtime_error("copy stopped");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(m.notices, 1);
    EXPECT_FALSE(m.group->changed.blocked());
}

TEST(HoldableOnChange, SetAlwaysAndNotifyGiveANoticeWhenFreeAndNoneWhenHeld)
{
    OneMember<int> m;
    // The value is already 0, so a plain set would be silent; setAlways and notify each give a
    // notice without a change, making two.
    m.value.setAlways(0);
    m.value.notify();
    EXPECT_EQ(m.notices, 2);
    {
        const Hold hold(*m.group, false);
        m.value.setAlways(0);
        m.value.notify();
    }
    EXPECT_EQ(m.notices, 2);
}

TEST(HoldableOnChange, SubscribingTwiceGivesTwoNoticesPerChange)
{
    OneMember<int> m;
    // The constructor has already subscribed this value. The group does not filter duplicates, so
    // one change passes through it twice.
    m.group->subscribe(m.value);
    m.value.set(1);
    EXPECT_EQ(m.notices, 2);
}

// The group's listeners run inside the property's own signal, at the place where the group
// subscribed. Slots connected to the property later therefore run after the group's notice.
TEST(HoldableOnChange, SubscriptionGoesBehindTheMembersOtherSlots)
{
    Prop<int> value { 0 };
    Log log;
    sigslot::scoped_connection before = value.changed.connect([&](int) { log.push_back("before"); });
    const auto group = std::make_shared<HoldableOnChange>();
    group->subscribe(value);
    sigslot::scoped_connection notice = group->changed.connect([&] { log.push_back("notice"); });
    sigslot::scoped_connection after = value.changed.connect([&](int) { log.push_back("after"); });
    value.set(1);
    EXPECT_EQ(log, (Log { "before", "notice", "after" }));
}

TEST(HoldableOnChange, DestroyedGroupLeavesItsMembersAndItsListenersAlone)
{
    Prop<int> value { 0 };
    auto group = std::make_shared<HoldableOnChange>();
    group->subscribe(value);
    int notices = 0;
    sigslot::connection listener = group->changed.connect([&] { ++notices; });
    EXPECT_EQ(value.changed.slot_count(), 1u);

    // Drops the only owner: being subscribed to a property does not keep a group alive, and its
    // slot leaves the property's signal with it.
    group.reset();
    EXPECT_EQ(value.changed.slot_count(), 0u);
    EXPECT_FALSE(listener.connected());
    value.set(1);
    EXPECT_EQ(notices, 0);
}

// The weak pointer shows that nothing else keeps the group alive once its scene is gone, and the
// count shows that destruction gives no notice.
TEST(HoldableOnChange, DestroyedRecordEndsItsSubscriptions)
{
    auto scene = std::make_unique<Scene>();
    const std::weak_ptr<HoldableOnChange> look = scene->look_notifier;
    int notices = 0;
    sigslot::connection listener = scene->look_notifier->changed.connect([&] { ++notices; });
    scene.reset();
    EXPECT_TRUE(look.expired());
    EXPECT_FALSE(listener.connected());
    EXPECT_EQ(notices, 0);
}

TEST(HoldableOnChange, EveryValueTypeInUseFeedsItsGroup)
{
    enum Mode : int
    {
    };
    Transform moved;
    moved.crop = { 0.0f, 0.0f, 960.0f, 540.0f };
    {
        SCOPED_TRACE("bool");
        expectOneNoticePerChange(false, true);
    }
    {
        SCOPED_TRACE("int");
        expectOneNoticePerChange(-1, 4);
    }
    {
        SCOPED_TRACE("unsigned int");
        expectOneNoticePerChange(0u, 0xFFFFFFFFu);
    }
    {
        SCOPED_TRACE("float");
        // NaN never equals itself under ==, so the silent second set shows that the property
        // compares floats in another way.
        expectOneNoticePerChange(0.0f, std::numeric_limits<float>::quiet_NaN());
    }
    {
        SCOPED_TRACE("juce::String");
        expectOneNoticePerChange(juce::String(), juce::String("239.255.0.1"));
    }
    {
        SCOPED_TRACE("juce::Colour");
        // The colours differ by one step in blue, 2C against 2D, and that must already count as a
        // change.
        expectOneNoticePerChange(juce::Colour(0xFF2C2C2Cu), juce::Colour(0xFF2C2C2Du));
    }
    {
        SCOPED_TRACE("MultiLayerSource");
        expectOneNoticePerChange(MultiLayerSource(), MultiLayerSource { 0, 0, "x" });
    }
    {
        SCOPED_TRACE("MediaPlayMode");
        expectOneNoticePerChange(MediaPlayMode(), MediaPlayMode { 0, 1 });
    }
    {
        SCOPED_TRACE("TransformInfo");
        expectOneNoticePerChange(Transform(), moved);
    }
    {
        SCOPED_TRACE("enumeration");
        expectOneNoticePerChange(Mode {}, static_cast<Mode>(3));
    }
}
