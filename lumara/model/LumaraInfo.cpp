#include "lumara/model/LumaraInfo.h"

#include "lumara/model/LumaraInfoWalk.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lumara_model {

HeadMembers::HeadMembers(HeadMembers&& o)
    : version(o.version), deviceSettings(std::move(o.deviceSettings)), mixerSettings(std::move(o.mixerSettings))
{
}

SceneMembers::SceneMembers(SceneMembers&& o)
    : scenes(std::move(o.scenes)),
      editScene(std::move(o.editScene)),
      unsavedScene(std::move(o.unsavedScene)),
      mediaScenes(std::move(o.mediaScenes)),
      overlays(std::move(o.overlays)),
      videoSources(std::move(o.videoSources)),
      audioSources(std::move(o.audioSources)),
      buttonLights(std::move(o.buttonLights)),
      uiButtonMode(std::move(o.uiButtonMode)),
      menuSelected(std::move(o.menuSelected)),
      cancelSceneSetup(std::move(o.cancelSceneSetup)),
      cancelKeyingSetup(std::move(o.cancelKeyingSetup)),
      buttons(std::move(o.buttons))
{
}

TailMembers::TailMembers(TailMembers&& o)
    : logs(std::move(o.logs)),
      targetLock(std::move(o.targetLock)),
      disks(std::move(o.disks)),
      network(std::move(o.network)),
      bluetooth(std::move(o.bluetooth)),
      autoSwitching(std::move(o.autoSwitching)),
      streams(std::move(o.streams)),
      valueMap(std::move(o.valueMap)),
      logo(std::move(o.logo)),
      ndiSources(std::move(o.ndiSources)),
      ndiStreams(std::move(o.ndiStreams)),
      ndiSender(std::move(o.ndiSender)),
      ndiReceiver(std::move(o.ndiReceiver)),
      ndiGeneral(std::move(o.ndiGeneral)),
      developerVersion(o.developerVersion)
{
}

} // namespace lumara_model

namespace {

// Deducible form of the model's properties.
template <typename T>
using Prop = BasicProperty<sigslot::detail::null_mutex, T>;

// The slot of both whole-model watches: each property type brings one slot
// class, whichever watch connects it.
template <typename T>
struct ChangeNotice
{
    std::shared_ptr<const std::function<void()>> onChange;
    const Prop<T>* unlessEqualTo; // a change to the value this one holds is no notice; null: every change is

    void operator()(const T& value) const
    {
        if (unlessEqualTo == nullptr || !::detail::propertyValuesEqual(value, unlessEqualTo->get()))
            (*onChange)();
    }
};

// The walk below, the one place that knows every property, is compiled for
// two visitors only, each one small function per property type: the reset,
// which runs on a lookup miss after a write and so stays small enough to
// inline, and one for the rarer operations.
struct Reset
{
    template <typename T>
    void operator()(Prop<T>& x, const Prop<T>& y) const
    {
        x.set(y.get()); // only the properties that differ notify
    }
};

struct ModelOperation
{
    enum class Kind
    {
        take,    // x takes y's value without a signal; y is ours to move from
        compare, // same ends false at the first value that differs
        watch,   // a ChangeNotice on x's post-change signal
        count,   // x's slots (both signals) appended to counts
    };

    Kind kind;
    bool same = true;
    // For watch: the notice, whether y's value is no notice, and where the
    // connections go (null: nowhere, they stay for the model's life).
    std::shared_ptr<const std::function<void()>> onChange;
    bool unlessEqual = false;
    std::vector<sigslot::scoped_connection>* kept = nullptr;
    std::vector<std::size_t>* counts = nullptr;

    template <typename T>
    void operator()(Prop<T>& x, const Prop<T>& y)
    {
        switch (kind)
        {
            case Kind::take: x = std::move(const_cast<Prop<T>&>(y)); return;
            case Kind::compare:
                if (same && !::detail::propertyValuesEqual(x.get(), y.get()))
                    same = false;
                return;
            case Kind::watch:
            {
                sigslot::connection c = x.changed.connect(ChangeNotice<T> { onChange, unlessEqual ? &y : nullptr });
                if (kept != nullptr)
                    kept->emplace_back(std::move(c));
                return;
            }
            case Kind::count: counts->push_back(x.changed.slot_count() + x.changing.slot_count()); return;
        }
    }
};

// A ChangeNotice on the post-change signal of every property of model;
// with unlessEqual, one that does not fire for the value its counterpart in
// reference holds. The connections go to kept when it is given.
void connectEveryProperty(LumaraInfo& model, const LumaraInfo& reference, bool unlessEqual,
                          std::shared_ptr<const std::function<void()>> onChange,
                          std::vector<sigslot::scoped_connection>* kept)
{
    ModelOperation watch {
        .kind = ModelOperation::Kind::watch, .onChange = std::move(onChange), .unlessEqual = unlessEqual, .kept = kept
    };
    lumara_walk::walk(watch, model, reference);
}

// The plain values (version slots) of a against b; with
// assign, b's are written into a.
bool plainValues(LumaraInfo& a, const LumaraInfo& b, bool assign)
{
    bool same = true;
    const auto take = [&](auto& x, const auto& y) {
        if (!(x == y))
        {
            same = false;
            if (assign)
                x = y;
        }
    };
    take(a.version, b.version);
    take(a.mixerSettings.version, b.mixerSettings.version);
    for (std::size_t i = 0; i < a.videoSources.size(); ++i)
        take(a.videoSources[i].version, b.videoSources[i].version);
    for (std::size_t i = 0; i < a.audioSources.size(); ++i)
    {
        take(a.audioSources[i].version, b.audioSources[i].version);
        take(a.audioSources[i].channelProcessing.dsp.macroGroup, b.audioSources[i].channelProcessing.dsp.macroGroup);
    }
    take(a.autoSwitching.version, b.autoSwitching.version);
    for (std::size_t i = 0; i < a.ndiSources.size(); ++i)
        take(a.ndiSources[i].version, b.ndiSources[i].version);
    take(a.ndiSender.version, b.ndiSender.version);
    take(a.ndiGeneral.version, b.ndiGeneral.version);
    take(a.developerVersion, b.developerVersion);
    return same;
}

const LumaraInfo& freshModel()
{
    // Never handed out, so it keeps its defaults.
    static const LumaraInfo model;
    return model;
}

} // namespace

LumaraInfo::LumaraInfo()
{
    // Nothing is connected yet, so the numbering notifies no one.
    for (std::size_t i = 0; i < videoSources.size(); ++i)
        videoSources[i].index.set(static_cast<int>(i));
    for (std::size_t i = 0; i < audioSources.size(); ++i)
        audioSources[i].index.set(static_cast<int>(i));
}

LumaraInfo::LumaraInfo(LumaraInfo&& o)
    : HeadMembers(std::move(o)),
      LumaraSystemRecords::OutputMembers(std::move(o)),
      SceneMembers(std::move(o)),
      LumaraSystemRecords::ShowStatusMembers(std::move(o)),
      TailMembers(std::move(o))
{
}

LumaraInfo::~LumaraInfo() = default;

LumaraInfo& LumaraInfo::operator=(LumaraInfo&& o)
{
    if (this == &o)
        return *this;
    plainValues(*this, o, true);
    // The walk hands the source out as const; it is ours to move from.
    ModelOperation take { .kind = ModelOperation::Kind::take };
    lumara_walk::walk(take, *this, o);
    return *this;
}

void LumaraInfo::SetAudioSourceName(int slot, const std::string& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    LumaraAudioRecords::SetAudioSourceName(audioSources, slot, text);
}

bool LumaraInfo::HasDefaultValues() const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& self = const_cast<LumaraInfo&>(*this); // only read: assign is false, the walk compares
    const auto& fresh = freshModel();
    if (!plainValues(self, fresh, false))
        return false;
    ModelOperation compare { .kind = ModelOperation::Kind::compare };
    lumara_walk::walk(compare, self, fresh);
    return compare.same;
}

void LumaraInfo::ResetToDefaults()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& fresh = freshModel();
    plainValues(*this, fresh, true);
    Reset reset;
    lumara_walk::walk(reset, *this, fresh);
}

namespace lumara_model {

DefaultsWatch::DefaultsWatch(LumaraInfo& watched) : model(watched)
{
    // One watch per property: marks the model when a value other than a
    // fresh model's is stored, so a reset back to defaults marks nothing.
    connectEveryProperty(model, freshModel(), true,
                         std::make_shared<const std::function<void()>>([this] { written = true; }), nullptr);
}

LumaraInfo& DefaultsWatch::defaults()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (resetting)
        return model;
    if (written || !plainValues(model, freshModel(), false))
    {
        resetting = true;
        written = false;
        model.ResetToDefaults();
        resetting = false;
    }
    return model;
}

LumaraInfo& defaultModelForMiss()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    static LumaraInfo model;
    static DefaultsWatch watch(model);
    return watch.defaults();
}

} // namespace lumara_model

std::vector<sigslot::scoped_connection> watchEveryPropertyChange(LumaraInfo& model, std::function<void()> onChange)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::vector<sigslot::scoped_connection> connections;
    connectEveryProperty(model, model, false, std::make_shared<const std::function<void()>>(std::move(onChange)),
                         &connections);
    return connections;
}

std::vector<std::size_t> everyPropertySlotCount(LumaraInfo& model)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::vector<std::size_t> counts;
    ModelOperation count { .kind = ModelOperation::Kind::count, .counts = &counts };
    lumara_walk::walk(count, model, model);
    return counts;
}
