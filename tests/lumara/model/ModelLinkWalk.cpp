/*
 * Pairs each property of one model with its partner in the other, counts the notifications on both
 * sides, and checks how many an edit, a report and a repeated value cause. Collector receives the
 * pairs from the model's own walk and makes a TypedEntry for each; ModelLinkWalk then sizes the
 * counters and attaches slots and a probe bridge, and walkBothWays drives the entries in turn. One
 * index is shared by entries, linked, mixSource and the three counter lists. Request signals go
 * another way: eventRows wraps them as type-erased rows, and expectEventsCross fires them and
 * compares what each side heard as text.
 */
#include "tests/lumara/model/ModelLinkWalk.h"

#include "common/PropertyBridge.h"
#include "lumara/model/LumaraInfoWalk.h"
#include "lumara/model/LumaraRecordChains.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace model_link_walk {

namespace {

// With null_mutex the signals take no lock, so the models and the walk have to stay on one thread.
template <typename T>
using Prop = Property_Base<sigslot::detail::null_mutex, T>;
using Transform = LumaraValues::TransformInfo;

// --- a value different from the one given, for every value type of the model ---

template <typename T>
std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>, T> nextValue(T v)
{
    // Scoped enums have no arithmetic, so the step is made on the underlying number and cast back:
    // 2 becomes 3, whether or not 3 has a name. The cast in the other branch undoes the promotion
    // to int that narrow integers go through.
    if constexpr (std::is_enum_v<T>)
        return T(static_cast<std::underlying_type_t<T>>(v) + 1);
    else
        return T(v + 1);
}
// Kept out of the template above because adding one cannot change true: true + 1 is 2, which
// converts back to true.
bool nextValue(bool v)
{
    return !v;
}
float nextValue(float v)
{
    // NaN plus anything stays NaN, so it needs a plain number to move to. The usual step is exact
    // in binary: 0.5 becomes exactly 1.75.
    return std::isnan(v) ? 0.5f : v + 1.25f;
}
juce::String nextValue(const juce::String& v)
{
    return v + "+";
}
std::string nextValue(const std::string& v)
{
    // The two bytes are the UTF-8 form of one accented letter, so the values that cross also hold
    // text beyond ASCII.
    return v + "\xc3\xa9";
}
juce::Colour nextValue(juce::Colour v)
{
    // The packed number changes in its lowest channel first: 0xff000000 becomes 0xff000001. It is
    // unsigned, so 0xffffffff wraps to 0, which is still another colour.
    return juce::Colour(v.getARGB() + 1);
}
juce::Time nextValue(juce::Time v)
{
    // One millisecond is the smallest step juce::Time can hold.
    return juce::Time(v.toMilliseconds() + 1);
}
// Only the text differs: still a change.
MultiLayerSource nextValue(MultiLayerSource v)
{
    v.text += "+";
    return v;
}
MediaPlayMode nextValue(MediaPlayMode v)
{
    ++v.index;
    return v;
}
// Only the last field differs: still a change.
Transform nextValue(Transform v)
{
    v.corners += 1.0f;
    return v;
}
std::pair<juce::String, juce::String> nextValue(const std::pair<juce::String, juce::String>& v)
{
    // The first text stays equal, so the pair counts as changed only if the comparison also looks
    // at the second.
    return { v.first, v.second + "+" };
}
LumaraInfo::TransitionStatusInfo nextValue(LumaraInfo::TransitionStatusInfo v)
{
    // A single field moves on purpose. If the comparison left it out, set() would see no change
    // and walkBothWays would count 0 notifications where it expects 1.
    ++v.fourth;
    return v;
}
LumaraInfo::ColumnInfo nextValue(LumaraInfo::ColumnInfo v)
{
    ++v.third;
    return v;
}
// Only the last text differs: still a change.
LumaraInfo::DHCPInfo nextValue(LumaraInfo::DHCPInfo v)
{
    v.secondaryDns += "1";
    return v;
}
LumaraInfo::WifiHotspot nextValue(LumaraInfo::WifiHotspot v)
{
    v.enabled = !v.enabled;
    return v;
}
std::vector<LumaraInfo::WifiAccessPoint> nextValue(std::vector<LumaraInfo::WifiAccessPoint> v)
{
    // The name takes the size before the push: an empty list gains net0 and the next call adds
    // net1, so repeated calls keep giving a different list.
    v.push_back({ "net" + juce::String(int(v.size())), true, false, 0.5f });
    return v;
}
std::map<int, LumaraValues::PipLayoutElement> nextValue(std::map<int, LumaraValues::PipLayoutElement> v)
{
    // The size is read before operator[] inserts, so an empty map gains key 0 and a map with keys
    // 0 and 1 gains key 2.
    v[int(v.size())] = { 1, "input" };
    return v;
}
std::unordered_map<juce::String, juce::var> nextValue(std::unordered_map<juce::String, juce::var> v)
{
    // The right side of an assignment is evaluated first since C++17, so the stored number is also
    // the size before the insertion: an empty map gains clip0 with the value 0, not 1.
    v["clip" + juce::String(int(v.size()))] = juce::var(int(v.size()));
    return v;
}
std::map<juce::String, std::vector<juce::String>> nextValue(std::map<juce::String, std::vector<juce::String>> v)
{
    v["cam" + juce::String(int(v.size()))] = { "a" };
    return v;
}

// A bridge on the device side as the console link has them: it records what
// it would send, and applies a received value without sending it back.
template <typename T>
class ProbeBridge final : public PropertyBridge<T, T>
{
public:
    // sentCount is one element of Counters::probe, held by reference as long as the bridge lives,
    // so that vector must not reallocate meanwhile.
    explicit ProbeBridge(Prop<T>& p, int& sentCount) : PropertyBridge<T, T>(p), sent(sentCount)
    {
        // Both sides of this bridge have the type T, so a received value passes through
        // unconverted. The this-> is needed because the member belongs to a base class that
        // depends on T.
        this->fromRemote = [](T t) { return t; };
    }
    void Send(T) override { ++sent; }

private:
    int& sent;
};

// --- every property pair of the two models ---

// Every slot an entry connects, as one callable type: each distinct callable
// is a slot class of its own per property type, and with some sixty types
// the slot classes were most of this file's compile time.
template <typename T>
struct Tally
{
    // One of the two pointers has to be set. A set count wins; with a null count the slot appends
    // to order without checking it.
    int* count = nullptr;
    std::vector<std::string>* order = nullptr;
    // Held by value because the slot lives on after the call that built the name has returned.
    std::string name;

    void operator()(const T&) const
    {
        if (count != nullptr)
            ++*count;
        else
            order->push_back(name);
    }
};

template <typename T>
struct TypedEntry final : Entry
{
    // Only references are kept, so both models must outlive the entry.
    TypedEntry(Prop<T>& d, Prop<T>& s) : device(d), session(s) {}

    const void* deviceAddress() const override { return &device; }
    bool equal() const override { return ::detail::propertyValuesEqual(device.get(), session.get()); }
    void setDeviceNew() override { device.set(nextValue(device.get())); }
    void setSessionNew() override { session.set(nextValue(session.get())); }
    // The new value starts from what the device side holds now and comes in through the bridge
    // instead of set(), the way a report from the console would. The bridge exists only after
    // attach().
    void receiveNew() override { bridge->SetFromRemote(nextValue(device.get())); }
    // Passes a copy of the present value, so a notification after this call would mean that an
    // equal value was taken for a change.
    void setDeviceSame() override { device.set(T(device.get())); }
    void setSessionSame() override { session.set(T(session.get())); }
    std::size_t deviceSlots() const override { return device.changed.slot_count(); }
    std::size_t sessionSlots() const override { return session.changed.slot_count(); }
    std::size_t preChangeSlots() const override { return device.changing.slot_count() + session.changing.slot_count(); }
    void probeOrder(std::vector<sigslot::scoped_connection>& keep, const std::string& tag) override
    {
        // Slots in a lower group run earlier, so a probe in group 0 and one in the last group show
        // where other slots run in relation to them. The tag a records a0 and alast.
        for (const auto group : { sigslot::group_id(0), lastSlotGroup })
        {
            const auto name = tag + (group == 0 ? "0" : "last");
            keep.emplace_back(device.changed.connect(Tally<T> { nullptr, &deviceOrder, name }, group));
            keep.emplace_back(session.changed.connect(Tally<T> { nullptr, &sessionOrder, name }, group));
        }
    }
    void emitBoth() override
    {
        // The signals are fired by hand with the present values, so the slots run although nothing
        // is set here.
        device.changed(device.get());
        session.changed(session.get());
    }
    void attach(Counters& c, std::size_t i, std::vector<sigslot::scoped_connection>& keep) override
    {
        // The slots keep the addresses of single counter elements. The counter vectors must
        // therefore have their final size before this call, and may later be refilled but not
        // resized.
        keep.emplace_back(device.changed.connect(Tally<T> { &c.device[i] }));
        keep.emplace_back(session.changed.connect(Tally<T> { &c.session[i] }));
        // The bridge is owned by the entry and not by keep, so clearing the connections alone does
        // not end it.
        bridge = std::make_unique<ProbeBridge<T>>(device, c.probe[i]);
    }

    Prop<T>& device;
    Prop<T>& session;
    std::unique_ptr<ProbeBridge<T>> bridge;
};

// One entry per property pair, in the walk's order; the test owns both
// models, so the walk's read-only second side may be written.
struct Collector
{
    std::vector<std::unique_ptr<Entry>>& entries;

    template <typename T>
    void operator()(BasicProperty<sigslot::detail::null_mutex, T>& a,
                    const BasicProperty<sigslot::detail::null_mutex, T>& b)
    {
        // The order of these calls fixes the index by which a property is known in the counters
        // and in failure messages.
        entries.push_back(std::make_unique<TypedEntry<T>>(a, const_cast<Prop<T>&>(b)));
    }
};

// What the link leaves each side to itself (device-side addresses).
std::set<const void*> notLinkedMembers(LumaraInfo& d)
{
    // Properties are recognised by address, since their types differ and they carry no name here.
    // The set is valid for this one model object only.
    std::set<const void*> apart {
        &d.deviceSettings.pipLayoutValue,
        &d.showList,
        &d.columnInfo,
        &d.pipLayouts,
        &d.showValue,
        &d.outputsNote,
        &d.transition.mode,
        &d.network.hotspotEnabled,
        &d.network.hotspot,
        &d.network.wifiOpMode,
        &d.network.networkText1,
        &d.network.networkText2,
        &d.network.networkFlag,
        &d.bluetooth.btFlag,
    };
    for (auto& pair : d.buttonLights.pairs)
    {
        apart.insert(&pair.flag);
        apart.insert(&pair.value);
    }
    for (auto& source : d.audioSources)
    {
        apart.insert(&source.index);
        apart.insert(&source.channelProcessing.hpf.option1);
        apart.insert(&source.channelProcessing.hpf.option2);
        apart.insert(&source.txrfid);
    }
    // The scene being edited: every property of it.
    auto& e = d.editScene;
    // The list type is spelled out because pointers to different property types have no common
    // type to deduce; as const void* they fit in one loop.
    for (const void* p :
         std::initializer_list<const void*> { &e.name, &e.layout, &e.border_enable, &e.border_size, &e.border_colour,
                                              &e.border_colour_hold, &e.corner_radius })
        apart.insert(p);
    for (auto& l : e.layers)
        for (const void* p : std::initializer_list<const void*> { &l.id, &l.name, &l.transform, &l.transform_hold,
                                                                  &l.source, &l.ptz_preset })
            apart.insert(p);
    return apart;
}

template <typename... A>
std::string describe(const A&... a)
{
    // Each argument ends with a semicolon and the parts of a pair are split by commas: the pair 1
    // and 4 gives "1,4;", and no arguments give an empty text. The fold over the comma operator
    // keeps the arguments in order.
    std::string text;
    (
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // The branches compare exact types. An unlisted type reaches the last branch, whose
            // condition depends on V, so it stops the build only when such a type is really used.
            if constexpr (std::is_same_v<V, int>)
                text += std::to_string(v) + ";";
            else if constexpr (std::is_same_v<V, juce::String>)
                text += v.toStdString() + ";";
            else if constexpr (std::is_same_v<V, std::pair<int, int>>)
                text += std::to_string(v.first) + "," + std::to_string(v.second) + ";";
            else if constexpr (std::is_same_v<V, std::pair<int, juce::String>>)
                text += std::to_string(v.first) + "," + v.second.toStdString() + ";";
            else if constexpr (std::is_same_v<V, std::pair<juce::String, juce::String>>)
                text += v.first.toStdString() + "," + v.second.toStdString() + ";";
            else if constexpr (std::is_same_v<V, std::pair<int, MultiLayerSource>>)
                text += std::to_string(v.first) + "," + std::to_string(v.second.kind) + ","
                        + std::to_string(v.second.id) + "," + v.second.text.toStdString() + ";";
            else if constexpr (std::is_same_v<V, std::pair<int, LumaraValues::PipLayoutElement>>)
                text += std::to_string(v.first) + "," + std::to_string(v.second.kind) + ","
                        + v.second.text.toStdString() + ";";
            else
                static_assert(sizeof(V) == 0, "describe this argument type");
        }(a),
        ...);
    return text;
}

// A comes from the signals and V from the values passed, deduced apart so that a value may convert
// to the signal's parameter type when it is emitted.
template <typename L, typename... A, typename... V>
EventRow row(std::string name, Way way, bool ofModel, sigslot::signal_base<L, A...>& d,
             sigslot::signal_base<L, A...>& s, V... args)
{
    EventRow r;
    r.name = std::move(name);
    r.way = way;
    r.ofModel = ofModel;
    // The signal is captured by reference and the arguments by copy: a row can be emitted
    // repeatedly, but only while both models live.
    r.emitDevice = [&d, args...] { d(args...); };
    r.emitSession = [&s, args...] { s(args...); };
    r.deviceSlots = [&d] { return d.slot_count(); };
    r.sessionSlots = [&s] { return s.slot_count(); };
    // Both recorders write to the caller's vectors by reference, so these must exist whenever the
    // signals fire with the recorders connected. The tag is copied into each slot.
    r.record = [&d, &s](std::vector<sigslot::scoped_connection>& keep, std::vector<std::string>& atDevice,
                        std::vector<std::string>& atSession, const std::string& tag, sigslot::group_id group) {
        keep.emplace_back(
            d.connect([&atDevice, tag](const A&... a) { atDevice.push_back(tag + describe(a...)); }, group));
        keep.emplace_back(
            s.connect([&atSession, tag](const A&... a) { atSession.push_back(tag + describe(a...)); }, group));
    };
    return r;
}

} // namespace

// Every request signal of the two models, with arguments to send.
std::vector<EventRow> eventRows(LumaraInfo& d, LumaraInfo& s)
{
    // The direction names where a request arrives: toDevice means that it is emitted on the
    // session side.
    const auto D = Way::toDevice;
    std::vector<EventRow> rows;
    // The session model is indexed with the device model's sizes, here and in the loops below, so
    // both must have the same number of records.
    for (std::size_t i = 0; i < d.audioSources.size(); ++i)
    {
        auto& x = d.audioSources[i];
        auto& y = s.audioSources[i];
        const auto n = "audioSources[" + std::to_string(i) + "].";
        rows.push_back(row(n + "link", D, true, x.link, y.link));
        rows.push_back(row(n + "unlink", D, true, x.unlink, y.unlink));
        rows.push_back(row(n + "reset", D, true, x.reset, y.reset));
    }
    rows.push_back(row("logs.prepare", D, true, d.logs.prepare, s.logs.prepare));
    rows.push_back(row("deviceSettings.sendPipLayoutElement", D, true, d.deviceSettings.sendPipLayoutElement,
                       s.deviceSettings.sendPipLayoutElement,
                       std::pair<int, LumaraValues::PipLayoutElement> { 2, { 1, "cam" } }));
    rows.push_back(row("deviceSettings.timeGet", D, true, d.deviceSettings.timeGet, s.deviceSettings.timeGet));
    rows.push_back(row("createSceneA", D, true, d.createSceneA, s.createSceneA, 3));
    rows.push_back(row("createSceneB", D, true, d.createSceneB, s.createSceneB, 4));
    rows.push_back(row("clearScene", D, true, d.clearScene, s.clearScene, 5));
    // Two different numbers make a swapped pair visible: "1,4;" would turn into "4,1;".
    rows.push_back(row("moveScene", D, true, d.moveScene, s.moveScene, std::pair<int, int> { 1, 4 }));
    rows.push_back(row("mediaSceneFileRequest", D, true, d.mediaSceneFileRequest, s.mediaSceneFileRequest,
                       std::pair<int, juce::String> { 2, "clip.mov" }));
    rows.push_back(row("mediaSceneRequest", D, true, d.mediaSceneRequest, s.mediaSceneRequest, 6));
    rows.push_back(row("moveMediaFile", D, true, d.moveMediaFile, s.moveMediaFile, std::pair<int, int> { 0, 6 }));
    rows.push_back(row("overlaySourceRequest", D, true, d.overlaySourceRequest, s.overlaySourceRequest,
                       std::pair<int, MultiLayerSource> { 1, { 3, 0, "logo.png" } }));
    rows.push_back(row("overlayRequest", D, true, d.overlayRequest, s.overlayRequest, 2));
    rows.push_back(row("moveOverlayFile", D, true, d.moveOverlayFile, s.moveOverlayFile, std::pair<int, int> { 3, 2 }));
    rows.push_back(row("network.scan", D, true, d.network.scan, s.network.scan));
    rows.push_back(row("network.connect", D, true, d.network.connect, s.network.connect,
                       std::pair<juce::String, juce::String> { "Studio", "pass phrase" }));
    rows.push_back(row("network.deleteNetwork", D, true, d.network.deleteNetwork, s.network.deleteNetwork));
    // These two travel the other way, from the device side to the session.
    rows.push_back(row("network.wifiEvent", Way::toSession, true, d.network.wifiEvent, s.network.wifiEvent));
    rows.push_back(row("network.scanComplete", Way::toSession, true, d.network.scanComplete, s.network.scanComplete));
    for (std::size_t i = 0; i < d.disks.size(); ++i)
    {
        const auto n = "disks[" + std::to_string(i) + "].";
        rows.push_back(row(n + "erase", D, true, d.disks[i].erase, s.disks[i].erase));
        rows.push_back(row(n + "eject", D, true, d.disks[i].eject, s.disks[i].eject));
    }
    rows.push_back(row("bluetooth.unpair", D, true, d.bluetooth.unpair, s.bluetooth.unpair));
    rows.push_back(row("streams.addStreamProfile", D, true, d.streams.addStreamProfile, s.streams.addStreamProfile));
    rows.push_back(
        row("streams.deleteStreamProfile", D, true, d.streams.deleteStreamProfile, s.streams.deleteStreamProfile, 7));
    rows.push_back(row("factoryReset", D, true, d.factoryReset, s.factoryReset));
    rows.push_back(row("ndiGeneral.bridgeApply", D, true, d.ndiGeneral.bridgeApply, s.ndiGeneral.bridgeApply));
    rows.push_back(row("loadShow", D, true, d.loadShow, s.loadShow, juce::String("Evening")));

    // The record links' own requests.
    for (std::size_t i = 0; i < d.scenes.size(); ++i)
    {
        auto& x = d.scenes[i];
        auto& y = s.scenes[i];
        const auto n = "scenes[" + std::to_string(i) + "].";
        // The false marks requests that cross through a record's own link. expectEventsCross
        // checks them like the others but leaves them out of modelForwards.
        rows.push_back(row(n + "layerAdded", D, false, x.layerAdded, y.layerAdded));
        rows.push_back(row(n + "layerDeleted", D, false, x.layerDeleted, y.layerDeleted, 3));
        rows.push_back(row(n + "layerMoved", D, false, x.layerMoved, y.layerMoved, std::pair<int, int> { 1, 4 }));
    }
    for (std::size_t i = 0; i < d.ndiSources.size(); ++i)
    {
        auto& x = d.ndiSources[i].ptz;
        auto& y = s.ndiSources[i].ptz;
        const auto n = "ndiSources[" + std::to_string(i) + "].ptz.";
        rows.push_back(row(n + "wb_one_shot", D, false, x.wb_one_shot, y.wb_one_shot));
        rows.push_back(row(n + "save_preset", D, false, x.save_preset, y.save_preset, 2));
        rows.push_back(row(n + "load_preset", D, false, x.load_preset, y.load_preset, 2));
    }

    // Each side's own.
    const auto A = Way::apart;
    // Rows marked apart must stay on the side that emits them, whichever side that is.
    rows.push_back(row("deviceSettings.refresh", A, false, d.deviceSettings.refresh, s.deviceSettings.refresh));
    rows.push_back(row("requestShow", A, false, d.requestShow, s.requestShow));
    rows.push_back(row("requestPipLayouts", A, false, d.requestPipLayouts, s.requestPipLayouts));
    rows.push_back(row("network.wiredEvent", A, false, d.network.wiredEvent, s.network.wiredEvent));
    rows.push_back(row("editScene.layerAdded", A, false, d.editScene.layerAdded, s.editScene.layerAdded));
    rows.push_back(row("editScene.layerDeleted", A, false, d.editScene.layerDeleted, s.editScene.layerDeleted, 1));
    rows.push_back(row("editScene.layerMoved", A, false, d.editScene.layerMoved, s.editScene.layerMoved,
                       std::pair<int, int> { 0, 1 }));
    return rows;
}

// Each request crosses once, in its direction only, after the page slots of
// the emitting side (also those connected after the link).
void expectEventsCross(LumaraInfo& d, LumaraInfo& s, std::size_t* modelForwards)
{
    std::size_t forwards = 0;
    for (auto& r : eventRows(d, s))
    {
        SCOPED_TRACE(r.name);
        std::vector<sigslot::scoped_connection> keep;
        std::vector<std::string> atDevice, atSession;
        // The recorders are connected after any link already made and go when keep ends with this
        // turn of the loop, so rows do not hear each other's recorders.
        r.record(keep, atDevice, atSession, "", 0);
        // Rows marked apart also start on the session side; their other direction is tried in the
        // branch below.
        const bool fromSession = r.way != Way::toSession;
        (fromSession ? r.emitSession : r.emitDevice)();
        auto& sender = fromSession ? atSession : atDevice;
        auto& receiver = fromSession ? atDevice : atSession;
        // One entry at the sender also shows that the request did not come back to it. A request
        // without arguments is recorded as an empty text, so the length of the list is what proves
        // the emission. A failed ASSERT returns at once and leaves modelForwards unwritten.
        ASSERT_EQ(sender.size(), 1u);
        if (r.way == Way::apart)
        {
            EXPECT_TRUE(receiver.empty()) << "not forwarded";
            atDevice.clear();
            atSession.clear();
            r.emitDevice();
            EXPECT_TRUE(atSession.empty()) << "not forwarded";
            continue;
        }
        ASSERT_EQ(receiver, sender) << "arrives once, with its arguments";
        forwards += r.ofModel ? 1 : 0;
        // Both lists are emptied before the request is fired from its receiving side; then the one
        // entry left there is the receiver's own, and the other side must hear nothing.
        atDevice.clear();
        atSession.clear();
        (fromSession ? r.emitDevice : r.emitSession)();
        EXPECT_EQ(receiver.size(), 1u);
        EXPECT_TRUE(sender.empty()) << "never backwards";
    }
    if (modelForwards != nullptr)
        *modelForwards = forwards;
}

ModelLinkWalk::ModelLinkWalk(LumaraInfo& d, LumaraInfo& session)
{
    const auto apart = notLinkedMembers(d);
    Collector collector { entries };
    lumara_walk::walk(collector, d, session);
    // Sized before the loop that attaches the slots, because those keep pointers to the elements.
    counters.device.assign(entries.size(), 0);
    counters.session.assign(entries.size(), 0);
    counters.probe.assign(entries.size(), 0);
    mixSource.assign(entries.size(), -1);
    // Maps the address of each mix property to its audio source, so that the entries of one source
    // can be found although the walk yields only single properties.
    std::map<const void*, int> mixMembers;
    for (int i = 0; i < int(d.audioSources.size()); ++i)
        for (auto& m : d.audioSources[std::size_t(i)].mixes)
            for (const void* p : std::initializer_list<const void*> { &m.level, &m.mute, &m.disabled, &m.link })
                mixMembers[p] = i;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        linked.push_back(apart.count(entries[i]->deviceAddress()) == 0);
        if (const auto found = mixMembers.find(entries[i]->deviceAddress()); found != mixMembers.end())
            mixSource[i] = found->second;
        entries[i]->attach(counters, i, links);
    }
}

ModelLinkWalk::~ModelLinkWalk()
{
    // Slots and bridges refer into counters, so they are ended here explicitly. Left to the
    // members' own order, counters would be destroyed before entries and the bridges in it.
    links.clear();
    entries.clear(); // the bridges
}

void ModelLinkWalk::expectOthersQuiet(std::size_t i, const char* what)
{
    for (std::size_t j = 0; j < entries.size(); ++j)
    {
        // The test for 0 or more matters: properties that are no mix sends share the value -1 and
        // would otherwise excuse one another.
        if (j == i || (mixSource[i] >= 0 && mixSource[j] == mixSource[i]))
            continue;
        if (counters.device[j] != 0 || counters.session[j] != 0)
        {
            ADD_FAILURE() << what << " of property " << i << " also notified property " << j;
            // Stops at the first noisy property, so that one wrong link does not report thousands
            // of failures.
            return;
        }
    }
}

void ModelLinkWalk::walkBothWays(bool othersQuiet)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        auto& e = *entries[i];
        SCOPED_TRACE("property " + std::to_string(i));
        if (linked[i])
        {
            // A partner of its own hands the value back once more.
            const int more = alsoLinkedElsewhere.count(e.deviceAddress()) != 0 ? 1 : 0;
            // The counters add up until they are reset, so each step starts from zero to be judged
            // alone. The ASSERTs return on the first failure, and later properties are then not
            // walked.
            counters.reset();
            e.setSessionNew();
            ASSERT_TRUE(e.equal());
            ASSERT_EQ(counters.session[i], 1);
            ASSERT_EQ(counters.device[i], 1 + more) << "the device side hears every edit (setAlways)";
            ASSERT_EQ(counters.probe[i], 1 + more) << "its bridge sends the edit once";
            if (othersQuiet)
                expectOthersQuiet(i, "an edit");

            counters.reset();
            // The device side is notified first by the received value and again when the session's
            // link hands it back, which makes 2; a further partner makes it 3.
            e.receiveNew();
            ASSERT_TRUE(e.equal());
            ASSERT_EQ(counters.session[i], 1);
            ASSERT_EQ(counters.device[i], 2 + more) << "the session side's link hands the value back once";
            ASSERT_EQ(counters.probe[i], 0) << "a received value is not sent back";
            if (othersQuiet)
                expectOthersQuiet(i, "a report");

            counters.reset();
            // After the report both sides hold the same value, so setting each to its own must
            // notify nobody. Counts cannot be negative, so a sum of 0 means that all three are 0.
            e.setSessionSame();
            e.setDeviceSame();
            ASSERT_EQ(counters.session[i] + counters.device[i] + counters.probe[i], 0);
        }
        else
        {
            counters.reset();
            // Both sides are set before counting: if a link joined them after all, a change on one
            // would raise the other's count to 2.
            e.setSessionNew();
            e.setDeviceNew();
            ASSERT_EQ(counters.session[i], 1);
            ASSERT_EQ(counters.device[i], 1);
            if (othersQuiet)
                expectOthersQuiet(i, "an unlinked change");
        }
    }
}

} // namespace model_link_walk
