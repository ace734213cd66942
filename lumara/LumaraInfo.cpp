/*
 * Moves, compares, resets and watches a whole console model through one walk that names its
 * properties record by record. walk() takes two models and a visitor, which decides what happens
 * to each pair: Reset stores y into x, while ModelOperation takes, compares or connects. Plain
 * fields such as version are no properties and go through plainValues(), so assignment, comparison
 * and reset run both passes. freshModel() is the reference for defaults. DefaultsWatch joins these
 * parts: property notices and a plain-value check tell it when the shared fallback model needs a
 * reset before it is handed out again.
 */
#include "lumara/LumaraInfo.h"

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

// A written-out move constructor moves only what it names: a member missing here would start at
// its default in the new model. A new member therefore needs a line here as well as a place in the
// visit() for SceneMembers.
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

    // The reference is read when the signal fires, not when the slot is connected, so the property
    // behind unlessEqualTo has to outlive the connection. If it holds 0, storing 5 calls onChange
    // and going back to 0 does not.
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
    // Goes through set() rather than move assignment, so watchers of x hear of the reset and y
    // stays intact for the next one.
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
    };

    Kind kind;
    bool same = true;
    // For watch: the notice, whether y's value is no notice, and where the
    // connections go (null: nowhere, they stay for the model's life).
    std::shared_ptr<const std::function<void()>> onChange;
    bool unlessEqual = false;
    std::vector<sigslot::scoped_connection>* kept = nullptr;

    template <typename T>
    void operator()(Prop<T>& x, const Prop<T>& y)
    {
        switch (kind)
        {
            // The const_cast is allowed only because operator=, the one user of take, passes a
            // source that is not const. With freshModel() as the source this would modify a const
            // object, which is undefined behaviour.
            case Kind::take: x = std::move(const_cast<Prop<T>&>(y)); return;
            case Kind::compare:
                if (same && !::detail::propertyValuesEqual(x.get(), y.get()))
                    same = false;
                return;
            case Kind::watch:
            {
                sigslot::connection c = x.changed.connect(ChangeNotice<T> { onChange, unlessEqual ? &y : nullptr });
                // A scoped_connection disconnects when destroyed, which ties the slot to the life
                // of the vector. A bare connection going out of scope leaves its slot connected.
                if (kept != nullptr)
                    kept->emplace_back(std::move(c));
                return;
            }
        }
    }
};

// Calls f(a.x, b.x) for every property x of the two models, record by record
// in member order. The one place that knows every property of the model.
template <typename F, typename R, typename... P>
void pairs(F& f, R& a, const R& b, P R::*... members)
{
    (f(a.*members, b.*members), ...);
}

// N is deduced from both arrays, so arrays of different lengths do not compile. The visitor is
// passed on to g as an argument, so the callbacks need no captures.
template <typename F, typename T, std::size_t N, typename G>
void eachOf(F& f, std::array<T, N>& a, const std::array<T, N>& b, G&& g)
{
    for (std::size_t i = 0; i < N; ++i)
        g(f, a[i], b[i]);
}

// The name lists in the visit() overloads decide what the model operations cover: a property left
// out is not assigned, compared, reset or watched, and the code still compiles.
template <typename F>
void visit(F& f, LumaraSystemRecords::DeviceSettings& a, const LumaraSystemRecords::DeviceSettings& b)
{
    using R = LumaraSystemRecords::DeviceSettings;
    pairs(f, a, b, &R::name, &R::language, &R::timeDateTime, &R::time24H, &R::time_zone, &R::brightness,
          &R::pipLayoutType, &R::pipLayoutValue, &R::pipLayoutElements, &R::fan, &R::updateMode, &R::usb1Role);
}

template <typename F>
void visit(F& f, LumaraSystemRecords::MixerSettingsInfo& a, const LumaraSystemRecords::MixerSettingsInfo& b)
{
    using R = LumaraSystemRecords::MixerSettingsInfo;
    pairs(f, a, b, &R::phones1type, &R::phones2type, &R::rec_multi, &R::usb_multi, &R::rec_bypass_proc,
          &R::usb_bypass_proc, &R::hdmi_out_enabled, &R::fixed_level, &R::pgm_record_mode);
    // The elements of these arrays are properties themselves rather than records, so the callback
    // passes each pair straight to the visitor.
    const auto props = [](F& g, auto& x, const auto& y) { g(x, y); };
    eachOf(f, a.outputmix_selection, b.outputmix_selection, props);
    eachOf(f, a.scene_audio_mask, b.scene_audio_mask, props);
    eachOf(f, a.media_audio_mask, b.media_audio_mask, props);
    eachOf(f, a.input_audio_mask, b.input_audio_mask, props);
}

template <typename F>
void visit(F& f, LevelonInfo& a, const LevelonInfo& b)
{
    pairs(f, a, b, &LevelonInfo::on, &LevelonInfo::threshold, &LevelonInfo::ratio, &LevelonInfo::attack,
          &LevelonInfo::release, &LevelonInfo::gain);
}

template <typename F>
void visit(F& f, LumaraSystemRecords::OutputMembers& a, const LumaraSystemRecords::OutputMembers& b)
{
    using R = LumaraSystemRecords::OutputMembers;
    pairs(f, a, b, &R::switchingMode, &R::hdmiOut1, &R::hdmiOut2, &R::usbOut1, &R::frameRate, &R::videoInRec,
          &R::FtbEnable, &R::onAirMode, &R::record, &R::recordEnabled, &R::live, &R::liveEnabled, &R::outputsNote,
          &R::activeTimes);
    using T = LumaraSystemRecords::TransitionSettings;
    pairs(f, a.transition, b.transition, &T::mode, &T::type, &T::transition_data, &T::invert_wipe, &T::transition_time);
    using D = LumaraSystemRecords::AudioDelay;
    pairs(f, a.audioDelay, b.audioDelay, &D::on, &D::displayUnit, &D::valueMs);
    visit(f, a.masterLevelon, b.masterLevelon);
}

template <typename F>
void visit(F& f, LumaraSceneRecords::Scene& a, const LumaraSceneRecords::Scene& b)
{
    using R = LumaraSceneRecords::Scene;
    pairs(f, a, b, &R::name, &R::layout, &R::border_enable, &R::border_size, &R::border_colour, &R::border_colour_hold,
          &R::corner_radius);
    using L = LumaraSceneRecords::SceneLayer;
    // g is the same visitor as f, passed by reference, so a mismatch in one layer ends up in the
    // same compare result as the scene's own properties.
    eachOf(f, a.layers, b.layers, [](F& g, L& x, const L& y) {
        pairs(g, x, y, &L::id, &L::name, &L::transform, &L::transform_hold, &L::source, &L::ptz_preset);
    });
}

template <typename F>
void visit(F& f, LumaraSceneRecords::MediaScene& a, const LumaraSceneRecords::MediaScene& b)
{
    using R = LumaraSceneRecords::MediaScene;
    pairs(f, a, b, &R::name, &R::file_path, &R::media_in_start, &R::media_in_end, &R::media_out_start,
          &R::media_out_end, &R::press_mode, &R::replay, &R::next_scene_type, &R::aux_flag, &R::aux_value,
          &R::envelope_hold);
}

template <typename F>
void visit(F& f, LumaraSceneRecords::OverlayScene& a, const LumaraSceneRecords::OverlayScene& b)
{
    using R = LumaraSceneRecords::OverlayScene;
    pairs(f, a, b, &R::name, &R::source, &R::transform, &R::fade_enable, &R::fade_ms, &R::transform_hold);
}

template <typename F>
void visit(F& f, LumaraSceneRecords::VideoSource& a, const LumaraSceneRecords::VideoSource& b)
{
    using R = LumaraSceneRecords::VideoSource;
    pairs(f, a, b, &R::index, &R::name, &R::type, &R::standard, &R::key_mode, &R::key_colour, &R::key_advanced,
          &R::key_layer, &R::key_bypass);
    pairs(f, a, b, &R::chroma_hue, &R::chroma_a, &R::chroma_b, &R::chroma_key_lift, &R::chroma_key_gain,
          &R::chroma_luma_sup, &R::chroma_luma_comp, &R::chroma_ycbcr_gain_x, &R::chroma_ycbcr_gain_y,
          &R::chroma_ycbcr_gain_z, &R::chroma_lift, &R::chroma_box_invert, &R::chroma_box_gain, &R::chroma_box_softness,
          &R::chroma_box_edge_x, &R::chroma_box_edge_y, &R::chroma_box_edge_width, &R::chroma_box_edge_height,
          &R::chroma_box_edge_corner_radius);
    pairs(f, a, b, &R::luma_key_lift, &R::luma_key_gain, &R::luma_ycbcr_gain_x, &R::luma_ycbcr_gain_y,
          &R::luma_ycbcr_gain_z, &R::luma_lift, &R::luma_box_gain, &R::luma_box_softness, &R::luma_box_edge_x,
          &R::luma_box_edge_y, &R::luma_box_edge_width, &R::luma_box_edge_height, &R::luma_box_edge_corner_radius,
          &R::luma_key_invert, &R::luma_matte_mode);
}

template <typename F>
void visit(F& f, AudioChannelProcessing& a, const AudioChannelProcessing& b)
{
    using S = DepthSparklePunchInfo;
    // Each processing block is a class of its own, hence one call per block. dsp also carries
    // macroGroup, a plain value that is handled in plainValues() instead.
    pairs(f, a.dsp, b.dsp, &S::depth, &S::sparkle, &S::punch, &S::advanced, &S::processing);
    using E = EQInfo;
    pairs(f, a.eq, b.eq, &E::on, &E::lowOn, &E::lowShelf, &E::lowGain, &E::lowQ, &E::midOn, &E::midBell, &E::midGain,
          &E::midQ, &E::highOn, &E::highBell, &E::highGain, &E::highQ);
    using H = HPFInfo;
    pairs(f, a.hpf, b.hpf, &H::on, &H::option1, &H::option2, &H::frequency, &H::slope);
    using G = NoiseGateInfo;
    pairs(f, a.noiseGate, b.noiseGate, &G::on, &G::threshold, &G::attack, &G::hold, &G::release, &G::range,
          &G::hysteresis);
    visit(f, a.compressor, b.compressor);
    using D = DeesserInfo;
    pairs(f, a.deesser, b.deesser, &D::on, &D::threshold, &D::ratio, &D::attack, &D::release, &D::gain, &D::frequency);
    using X = ExciterInfo;
    pairs(f, a.exciter, b.exciter, &X::on, &X::aGTune, &X::aGMix, &X::dWDrive, &X::dWTune);
    using P = PanningInfo;
    pairs(f, a.panning, b.panning, &P::on, &P::pan, &P::panL, &P::panR);
}

template <typename F>
void visit(F& f, LumaraAudioRecords::AudioSource& a, const LumaraAudioRecords::AudioSource& b)
{
    using B = AudioInputSource<LumaraAudioRecords::audioMixCount>;
    // The member pointers belong to the base AudioInputSource while a is the derived AudioSource.
    // Left to deduction, R would come out as two different types and fail to compile, so B is
    // given explicitly and a converts to its base.
    pairs<F, B>(f, a, b, &B::enabled, &B::position, &B::name, &B::level, &B::listen, &B::type, &B::p48, &B::sceneMuteMs,
                &B::sceneMute);
    using M = AudioMixSend;
    eachOf(f, a.mixes, b.mixes,
           [](F& g, M& x, const M& y) { pairs(g, x, y, &M::level, &M::mute, &M::disabled, &M::link); });
    visit(f, a.channelProcessing, b.channelProcessing);
    using R = LumaraAudioRecords::AudioSource;
    // A fresh model numbers its slots in the same way, so the source in slot 3 is compared with
    // and reset to 3, and a reset keeps the numbering.
    f(a.index, b.index);
    using W = R::Wireless;
    pairs(f, a.wireless, b.wireless, &W::state, &W::type, &W::connected, &W::signalQuality, &W::batteryLevel,
          &W::charging, &W::record, &W::remoteMute, &W::levelmate, &W::pad);
    pairs(f, a, b, &R::usbPid, &R::usbUpdateRequired, &R::usbHpf, &R::usbHfBoost, &R::usbPad, &R::txrfid);
}

template <typename F>
void visit(F& f, lumara_model::SceneMembers& a, const lumara_model::SceneMembers& b)
{
    // visit is a set of overloaded templates and cannot be passed by name; this lambda lets the
    // element type of each array pick the overload.
    const auto records = [](F& g, auto& x, const auto& y) { visit(g, x, y); };
    eachOf(f, a.scenes, b.scenes, records);
    visit(f, a.editScene, b.editScene);
    f(a.unsavedScene, b.unsavedScene);
    eachOf(f, a.mediaScenes, b.mediaScenes, records);
    eachOf(f, a.overlays, b.overlays, records);
    eachOf(f, a.videoSources, b.videoSources, records);
    eachOf(f, a.audioSources, b.audioSources, records);
    using P = LumaraSystemRecords::StatusPairs::Pair;
    // Here .pairs is the data member of buttonLights, an array of flag and value records; the call
    // inside the lambda is the function template pairs().
    eachOf(f, a.buttonLights.pairs, b.buttonLights.pairs,
           [](F& g, P& x, const P& y) { pairs(g, x, y, &P::flag, &P::value); });
    f(a.uiButtonMode, b.uiButtonMode);
    f(a.menuSelected, b.menuSelected);
    using S = LumaraSystemRecords::ButtonState;
    eachOf(f, a.buttons, b.buttons, [](F& g, S& x, const S& y) { pairs(g, x, y, &S::colour, &S::lit, &S::flash); });
}

template <typename F>
void visit(F& f, LumaraSystemRecords::ShowStatusMembers& a, const LumaraSystemRecords::ShowStatusMembers& b)
{
    using R = LumaraSystemRecords::ShowStatusMembers;
    pairs(f, a, b, &R::selectedScene, &R::pvwcurrent, &R::mediaPath, &R::showFlag, &R::sceneTransitionStatus,
          &R::showList, &R::columnInfo, &R::showName, &R::showfile, &R::pipLayouts, &R::showValue);
}

template <typename F>
void visit(F& f, LumaraSceneRecords::NDISource& a, const LumaraSceneRecords::NDISource& b)
{
    using R = LumaraSceneRecords::NDISource;
    pairs(f, a, b, &R::nameAndAddress, &R::ptz_enabled);
    using P = LumaraSceneRecords::NDIPtzInfo;
    pairs(f, a.ptz, b.ptz, &P::supported);
    for (std::size_t i = 0; i < a.ptz.directions.size(); ++i)
        f(a.ptz.directions[i], b.ptz.directions[i]);
    pairs(f, a.ptz, b.ptz, &P::auto_focus, &P::focus, &P::zoom_in, &P::zoom_out, &P::zoom_speed, &P::wb_mode,
          &P::wb_red, &P::wb_blue, &P::exposure_auto, &P::exposure_iris, &P::exposure_gain, &P::exposure_shutter_speed,
          &P::pan_tilt_speed, &P::last_known_preset);
}

// autoSwitching, ndiSources, ndiSender and ndiGeneral also carry a version, which is no property
// and so is missing from these lists; plainValues() handles it.
template <typename F>
void visit(F& f, lumara_model::TailMembers& a, const lumara_model::TailMembers& b)
{
    using Logs = LumaraSystemRecords::LogsInfo;
    pairs(f, a.logs, b.logs, &Logs::state, &Logs::crashlogs_present);
    f(a.targetLock, b.targetLock);
    using Disk = LumaraSystemRecords::DiskInfo;
    eachOf(f, a.disks, b.disks, [](F& g, Disk& x, const Disk& y) {
        pairs(g, x, y, &Disk::present, &Disk::name, &Disk::size1, &Disk::size2);
    });
    using N = LumaraSystemRecords::NetworkInfo;
    pairs(f, a.network, b.network, &N::wiredStatus, &N::wiredAddress, &N::wiredSubnetMask, &N::wiredGateway,
          &N::wiredDhcp, &N::wifiEnabled, &N::wifiStatus, &N::wifiReportText, &N::wifiAddress, &N::wifiText,
          &N::accessPoints, &N::hotspotEnabled, &N::hotspot, &N::wifiOpMode, &N::usbTetherStatus, &N::usb2Status,
          &N::networkText1, &N::networkText2, &N::networkFlag);
    using Bt = LumaraSystemRecords::BluetoothInfo;
    pairs(f, a.bluetooth, b.bluetooth, &Bt::discover, &Bt::btText1, &Bt::btText2, &Bt::btFlag);
    using A = LumaraSystemRecords::AutoSwitchingInfo;
    pairs(f, a.autoSwitching, b.autoSwitching, &A::enabled, &A::min_hold);
    eachOf(f, a.autoSwitching.items, b.autoSwitching.items, [](F& g, A::Item& x, const A::Item& y) {
        pairs(g, x, y, &A::Item::enabled, &A::Item::priority, &A::Item::links_mask);
    });
    using St = LumaraSystemRecords::StreamsInfo;
    pairs(f, a.streams, b.streams, &St::streamQuality, &St::profilesLoading);
    using Pr = LumaraSystemRecords::StreamProfile;
    eachOf(f, a.streams.profiles, b.streams.profiles, [](F& g, Pr& x, const Pr& y) {
        pairs(g, x, y, &Pr::id, &Pr::enabled, &Pr::name, &Pr::server, &Pr::stream_key, &Pr::bit_rate);
    });
    f(a.valueMap, b.valueMap);
    using Lo = LumaraSystemRecords::LogoInfo;
    pairs(f, a.logo, b.logo, &Lo::logoFile, &Lo::logoEnable, &Lo::logoPosition);
    eachOf(f, a.ndiSources, b.ndiSources, [](F& g, auto& x, const auto& y) { visit(g, x, y); });
    f(a.ndiStreams, b.ndiStreams);
    using Se = LumaraSystemRecords::NDISenderInfo;
    pairs(f, a.ndiSender, b.ndiSender, &Se::outputType, &Se::connection, &Se::multicastIP, &Se::multicastNetmask,
          &Se::multicastTTL, &Se::hx, &Se::videoCodec, &Se::bitrate, &Se::audioCodec, &Se::groupNames);
    using Re = LumaraSystemRecords::NDIReceiverInfo;
    pairs(f, a.ndiReceiver, b.ndiReceiver, &Re::connection, &Re::groupNames);
    using Ge = LumaraSystemRecords::NDIGeneralInfo;
    pairs(f, a.ndiGeneral, b.ndiGeneral, &Ge::discoveryEnable, &Ge::discoveryIP, &Ge::bridgeEnable, &Ge::bridgeName,
          &Ge::bridgeIP, &Ge::bridgePort, &Ge::bridgeEncryptionKey);
}

// The first two records are members and find their visit() by type. The others are bases of
// LumaraInfo: without the casts several overloads would fit equally well and the call would be
// ambiguous.
template <typename F>
void walk(F& f, LumaraInfo& a, const LumaraInfo& b)
{
    visit(f, a.deviceSettings, b.deviceSettings);
    visit(f, a.mixerSettings, b.mixerSettings);
    visit(f, static_cast<LumaraSystemRecords::OutputMembers&>(a),
          static_cast<const LumaraSystemRecords::OutputMembers&>(b));
    visit(f, static_cast<lumara_model::SceneMembers&>(a), static_cast<const lumara_model::SceneMembers&>(b));
    visit(f, static_cast<LumaraSystemRecords::ShowStatusMembers&>(a),
          static_cast<const LumaraSystemRecords::ShowStatusMembers&>(b));
    visit(f, static_cast<lumara_model::TailMembers&>(a), static_cast<const lumara_model::TailMembers&>(b));
}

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
    walk(watch, model, reference);
}

// The plain values (version slots) of a against b; with
// assign, b's are written into a.
bool plainValues(LumaraInfo& a, const LumaraInfo& b, bool assign)
{
    // same reports the state before any write: with version 2 in a and 1 in b, assigning leaves 1
    // in a but still returns false. Without assign nothing in a is touched, which lets
    // HasDefaultValues() pass a const model.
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

// Built on first use and shared from then on. The slots of DefaultsWatch keep pointers to its
// properties, so it must neither change nor go away while they can fire.
const LumaraInfo& freshModel()
{
    // Never handed out, so it keeps its defaults.
    static const LumaraInfo model;
    return model;
}

} // namespace

// Slots count from 0, so the fourth video source gets index 3. freshModel() runs this same
// constructor, so the numbering of a new model counts as default.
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

// Replaces the values without a signal, so watchers of this model are not told, unlike with
// ResetToDefaults().
LumaraInfo& LumaraInfo::operator=(LumaraInfo&& o)
{
    if (this == &o)
        return *this;
    plainValues(*this, o, true);
    // The walk hands the source out as const; it is ours to move from.
    ModelOperation take { .kind = ModelOperation::Kind::take };
    walk(take, *this, o);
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
    // The plain values are few, so a difference there is found without visiting every property.
    // Both passes have to agree: a model with default properties but another version is not at its
    // defaults.
    if (!plainValues(self, fresh, false))
        return false;
    ModelOperation compare { .kind = ModelOperation::Kind::compare };
    walk(compare, self, fresh);
    return compare.same;
}

// The plain values go first and silently. A handler that runs from a property's signal during the
// walk sees default plain values, while properties later in the walk can still hold their old
// ones.
void LumaraInfo::ResetToDefaults()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& fresh = freshModel();
    plainValues(*this, fresh, true);
    Reset reset;
    walk(reset, *this, fresh);
}

namespace lumara_model {

// The slots capture this and their connections are not kept, so they last as long as the model.
// The watch must therefore stay at one address and exist for as long as the model can be written
// to.
DefaultsWatch::DefaultsWatch(LumaraInfo& watched) : model(watched)
{
    // One watch per property: marks the model when a value other than a
    // fresh model's is stored, so a reset back to defaults marks nothing.
    connectEveryProperty(model, freshModel(), true,
                         std::make_shared<const std::function<void()>>([this] { written = true; }), nullptr);
}

// written can be set although the values are default again, for example after storing 5 and then
// the default; the reset then finds no difference and notifies no one.
LumaraInfo& DefaultsWatch::defaults()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A handler that reacts to the reset may miss a lookup itself and come back here. It gets the
    // half-reset model instead of starting a second reset inside the first.
    if (resetting)
        return model;
    // Plain values send no signal, so they have to be compared on each call, unless written
    // already calls for a reset.
    if (written || !plainValues(model, freshModel(), false))
    {
        resetting = true;
        // Cleared before the reset, not after: a handler that stores a non-default value during
        // the walk sets it again, and the next call then resets once more. Clearing it afterwards
        // would lose that mark.
        written = false;
        model.ResetToDefaults();
        resetting = false;
    }
    return model;
}

// Gives a caller whose lookup failed a real model to read or write. Each call returns the same
// object, so what was written through an earlier reference is undone by the next call.
LumaraInfo& defaultModelForMiss()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    static LumaraInfo model;
    static DefaultsWatch watch(model);
    return watch.defaults();
}

} // namespace lumara_model

// onChange runs once per changed property, so an operation that changes three properties calls it
// three times. Plain values and move assignment send no signal and go unnoticed. onChange must
// hold a function, since calling an empty std::function throws.
std::vector<sigslot::scoped_connection> watchEveryPropertyChange(LumaraInfo& model, std::function<void()> onChange)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::vector<sigslot::scoped_connection> connections;
    connectEveryProperty(model, model, false, std::make_shared<const std::function<void()>>(std::move(onChange)),
                         &connections);
    // The watch lasts as long as the returned vector: a caller that drops the result disconnects
    // every slot at once.
    return connections;
}
