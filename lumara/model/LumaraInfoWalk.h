// Every property of the video-console model, in member order: the one
// place that knows them all. walk(f, a, b) calls f(a.x, b.x) for each
// property x of two models, record by record.
//
// Only the model's own source and its tests include this: every visitor
// instantiates one call per property.
#pragma once

#include "lumara/model/LumaraInfo.h"

#include <array>
#include <cstddef>

namespace lumara_walk {

// The comma fold calls f once per member pointer, left to right, so the order of a list is the
// order of the visits. With the list &R::name, &R::fan it runs f(a.name, b.name), then f(a.fan,
// b.fan). What f returns is dropped, so a visitor cannot stop the walk and has to keep its
// findings in its own state. Only a can be written through f; b is const.
template <typename F, typename R, typename... P>
void pairs(F& f, R& a, const R& b, P R::*... members)
{
    (f(a.*members, b.*members), ...);
}

// The one N for both arrays turns a length mismatch into a compile error. g gets the visitor as
// its first argument, which lets the callers pass lambdas without captures.
template <typename F, typename T, std::size_t N, typename G>
void eachOf(F& f, std::array<T, N>& a, const std::array<T, N>& b, G&& g)
{
    for (std::size_t i = 0; i < N; ++i)
        g(f, a[i], b[i]);
}

// The signal sendPipLayoutElement holds no value and is not visited. A property added to a record
// has to be added to its list by hand: a list that lacks it still compiles, and the walk passes
// over it without a word.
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
    // The elements of these four arrays are properties themselves, so the step hands each pair
    // straight to the visitor; there is no record to take apart and no visit overload to call.
    const auto props = [](F& g, auto& x, const auto& y) { g(x, y); };
    eachOf(f, a.outputmix_selection, b.outputmix_selection, props);
    eachOf(f, a.scene_audio_mask, b.scene_audio_mask, props);
    eachOf(f, a.media_audio_mask, b.media_audio_mask, props);
    eachOf(f, a.input_audio_mask, b.input_audio_mask, props);
}

// Serves both the master output and the compressor of each audio channel. The overloads stand
// above their callers for a reason: an unqualified call inside a template finds the functions
// declared before it, plus those in the namespaces of its arguments, so a visit moved below its
// caller may no longer be found.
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
    // The transition and the audio delay are plain records that hold properties, not properties,
    // so they are taken apart here with lists of their own.
    pairs(f, a.transition, b.transition, &T::mode, &T::type, &T::transition_data, &T::invert_wipe, &T::transition_time);
    using D = LumaraSystemRecords::AudioDelay;
    pairs(f, a.audioDelay, b.audioDelay, &D::on, &D::displayUnit, &D::valueMs);
    visit(f, a.masterLevelon, b.masterLevelon);
}

// The numbered scenes and editScene, which lies outside their array, both come through here, so a
// property added to this list is walked for both.
template <typename F>
void visit(F& f, LumaraSceneRecords::Scene& a, const LumaraSceneRecords::Scene& b)
{
    using R = LumaraSceneRecords::Scene;
    pairs(f, a, b, &R::name, &R::layout, &R::border_enable, &R::border_size, &R::border_colour, &R::border_colour_hold,
          &R::corner_radius);
    using L = LumaraSceneRecords::SceneLayer;
    // All six properties of one layer are visited before the first of the next layer.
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
    // Calls on the same record run one after another, so the three lists act as one long list; a
    // property named in two of them would be visited twice.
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

// The eight blocks make 52 calls for each audio source: 5 for dsp, 13 for eq, 5 for hpf, 7 for the
// gate, 6 for the compressor, 7 for the deesser, 5 for the exciter and 4 for panning. One more
// property here adds audioSourceCount calls to every walk of the model.
template <typename F>
void visit(F& f, AudioChannelProcessing& a, const AudioChannelProcessing& b)
{
    using S = DepthSparklePunchInfo;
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
    // These members belong to the base B, so their pointers are of type B::* while a and b are
    // AudioSource objects. Left to deduction, R would get two different answers and the call would
    // not compile; naming F and B fixes R and binds a and b as their base part.
    pairs<F, B>(f, a, b, &B::enabled, &B::position, &B::name, &B::level, &B::listen, &B::type, &B::p48, &B::sceneMuteMs,
                &B::sceneMute);
    using M = AudioMixSend;
    eachOf(f, a.mixes, b.mixes,
           [](F& g, M& x, const M& y) { pairs(g, x, y, &M::level, &M::mute, &M::disabled, &M::link); });
    visit(f, a.channelProcessing, b.channelProcessing);
    using R = LumaraAudioRecords::AudioSource;
    f(a.index, b.index);
    using W = R::Wireless;
    pairs(f, a.wireless, b.wireless, &W::state, &W::type, &W::connected, &W::signalQuality, &W::batteryLevel,
          &W::charging, &W::record, &W::remoteMute, &W::levelmate, &W::pad);
    pairs(f, a, b, &R::usbPid, &R::usbUpdateRequired, &R::usbHpf, &R::usbHfBoost, &R::usbPad, &R::txrfid);
}

// The visits keep the declaration order of the block. The signals that stand between the arrays,
// such as createSceneA or moveScene, carry requests and hold no value, so they have no call here.
template <typename F>
void visit(F& f, lumara_model::SceneMembers& a, const lumara_model::SceneMembers& b)
{
    // One generic step for the five arrays of records below: the element type picks the visit
    // overload.
    const auto records = [](F& g, auto& x, const auto& y) { visit(g, x, y); };
    eachOf(f, a.scenes, b.scenes, records);
    visit(f, a.editScene, b.editScene);
    f(a.unsavedScene, b.unsavedScene);
    eachOf(f, a.mediaScenes, b.mediaScenes, records);
    eachOf(f, a.overlays, b.overlays, records);
    // The model's constructor numbers the video inputs and audio sources by slot, so the entries
    // of a fresh model are not all alike. A comparison with the defaults therefore needs the same
    // slot of a whole fresh model as b, not one default-made record repeated.
    eachOf(f, a.videoSources, b.videoSources, records);
    eachOf(f, a.audioSources, b.audioSources, records);
    using P = LumaraSystemRecords::StatusPairs::Pair;
    // The name pairs means two things here: the array inside StatusPairs, reached through the
    // member access, and the function template above, called in the lambda.
    eachOf(f, a.buttonLights.pairs, b.buttonLights.pairs,
           [](F& g, P& x, const P& y) { pairs(g, x, y, &P::flag, &P::value); });
    f(a.uiButtonMode, b.uiButtonMode);
    f(a.menuSelected, b.menuSelected);
    // Both cancel flags go back to false at the end of a pulse, so they differ from a fresh model
    // only while a pulse runs.
    f(a.cancelSceneSetup, b.cancelSceneSetup);
    f(a.cancelKeyingSetup, b.cancelKeyingSetup);
    using S = LumaraSystemRecords::ButtonState;
    // 112 buttons with three properties each make 336 calls.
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
    // supported has a call of its own so that the directions fall between it and the other camera
    // controls.
    pairs(f, a.ptz, b.ptz, &P::supported);
    // The bound comes from a alone and the same index reads b, so b needs at least as many
    // directions as a.
    for (std::size_t i = 0; i < a.ptz.directions.size(); ++i)
        f(a.ptz.directions[i], b.ptz.directions[i]);
    pairs(f, a.ptz, b.ptz, &P::auto_focus, &P::focus, &P::zoom_in, &P::zoom_out, &P::zoom_speed, &P::wb_mode,
          &P::wb_red, &P::wb_blue, &P::exposure_auto, &P::exposure_iris, &P::exposure_gain, &P::exposure_shutter_speed,
          &P::pan_tilt_speed, &P::last_known_preset);
}

// The signals factoryReset and loadShow are left out, and so is developerVersion: it is a plain
// int, not a property, so code that compares or resets a whole model has to treat it separately.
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
    // The whole map is one property: f runs once however many entries there are, and a change to
    // one entry counts as a change of the map. The same holds for ndiStreams below.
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

// The blocks come in the order of the model's base classes, which is also the order in which it is
// built. f is taken by reference, so it must be a named object, and its state is still there after
// the walk. A visitor that needs only one model can be given the same one as a and b. If it sets
// properties that notify, observers run in mid-walk and see later properties still at their old
// values. The plain int version is not visited.
template <typename F>
void walk(F& f, LumaraInfo& a, const LumaraInfo& b)
{
    visit(f, a.deviceSettings, b.deviceSettings);
    visit(f, a.mixerSettings, b.mixerSettings);
    // The casts choose the overload. A LumaraInfo converts equally well to each of its bases that
    // has a visit, so passing it uncast would be ambiguous.
    visit(f, static_cast<LumaraSystemRecords::OutputMembers&>(a),
          static_cast<const LumaraSystemRecords::OutputMembers&>(b));
    visit(f, static_cast<lumara_model::SceneMembers&>(a), static_cast<const lumara_model::SceneMembers&>(b));
    visit(f, static_cast<LumaraSystemRecords::ShowStatusMembers&>(a),
          static_cast<const LumaraSystemRecords::ShowStatusMembers&>(b));
    visit(f, static_cast<lumara_model::TailMembers&>(a), static_cast<const lumara_model::TailMembers&>(b));
}

} // namespace lumara_walk
