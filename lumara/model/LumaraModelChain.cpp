// The links between a video console's device-side and session-side models.
//
// One member list, visitLinks, drives both chain and unchain, so a member
// linked is always a member unlinked. Every request travels from the session
// side to the device side (two notices the other way) through a forward in
// lastSlotGroup that is bound to its target: unchain removes exactly those
// forwards, and the slots that pages connected to the same signals stay.
#include "lumara/model/LumaraInfo.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "lumara/model/LumaraRecordChains.h"
#include "records/ProcessingRecords.h"
#include "records/ZarnexParams.h"

#include <cstddef>

namespace {

using Connections = std::vector<sigslot::scoped_connection>;

// The visitor that connects. visitLinks is a template that calls link, record, toDevice, toSession
// and button on whichever visitor it is given, so this type and Unlinker must keep the same five
// names and the same argument order, device first and session second; a method missing from either
// one stops the build. Neither visitor holds data, and both are passed as temporaries through a
// const reference, which is why their methods are const.
struct Linker
{
    // For a value that both sides hold: at linking the session takes the device's value, and a
    // later set on the session reaches the device too, which the button reset in Unlinker relies
    // on.
    template <typename P>
    void link(P& device, P& session) const
    {
        chain(device, session, nullptr);
    }

    template <typename R>
    void record(R& device, R& session) const
    {
        // The cast gives the null the type Connections*, so overload choice and template deduction
        // see a pointer to a list and not a bare nullptr. No list is handed over, so ending the
        // link is left to Unlinker::record.
        chain(device, session, static_cast<Connections*>(nullptr));
    }

    template <typename S>
    void toDevice(S& device, S& session) const
    {
        // The signal that is raised comes first and the one it is forwarded to second: raising the
        // session's signal raises the device's, not the reverse.
        connectfrom(session, device, nullptr);
    }

    template <typename S>
    void toSession(S& device, S& session) const
    {
        // The same call with the sides swapped, for signals that start on the device side.
        connectfrom(device, session, nullptr);
    }

    // The session's entry starts from a fresh button, then takes the
    // device's values like any linked member.
    void button(LumaraInfo::ButtonState& device, LumaraInfo::ButtonState& session) const
    {
        // The reset must come before the three links. A set on a linked session member travels to
        // the device, so resetting afterwards would overwrite the console's own colour, lit and
        // flash with those of a fresh button; done first, it touches the session alone.
        resetButton(session);
        link(device.colour, session.colour);
        link(device.lit, session.lit);
        link(device.flash, session.flash);
    }

    // Static, so that Unlinker can run the same reset. It sets the members one by one and does not
    // replace the button, so the member objects, and whatever is connected to them, stay in place.
    // A member added to ButtonState needs a line here and one in each visitor's button.
    static void resetButton(LumaraInfo::ButtonState& b)
    {
        const LumaraInfo::ButtonState fresh;
        b.colour.set(fresh.colour.get());
        b.lit.set(fresh.lit.get());
        b.flash.set(fresh.flash.get());
    }
};

// The visitor that disconnects. Each method undoes its namesake in Linker, so a change of
// direction or of call in one of them needs the matching change in the other.
struct Unlinker
{
    template <typename P>
    void link(P& device, P& session) const
    {
        unchain(device, session);
    }

    template <typename R>
    void record(R& device, R& session) const
    {
        unchain(device, session);
    }

    template <typename S>
    void toDevice(S& device, S& session) const
    {
        // Source and target stand in the same order as in Linker::toDevice. The forward is
        // identified by that pair, so swapped arguments would name one that was never made and
        // leave the real one connected.
        disconnectfrom(session, device);
    }

    template <typename S>
    void toSession(S& device, S& session) const
    {
        disconnectfrom(device, session);
    }

    // The reset runs while the entry is still linked, so the device's entry
    // goes back to a fresh button too.
    void button(LumaraInfo::ButtonState& device, LumaraInfo::ButtonState& session) const
    {
        // If this came after the three calls below, the fresh values would stay in the session and
        // the device's button would keep its last colour, lit and flash.
        Linker::resetButton(session);
        link(device.colour, session.colour);
        link(device.lit, session.lit);
        link(device.flash, session.flash);
    }
};

// Links or unlinks one audio source; d is the device's and s the session's source at the same
// index. Both have the same type, so swapped arguments would still compile but would turn the
// requests round.
template <typename V>
void visitAudioSource(const V& v, LumaraInfo::AudioSource& d, LumaraInfo::AudioSource& s)
{
    v.link(d.enabled, s.enabled);
    v.link(d.position, s.position);
    v.link(d.name, s.name);
    v.link(d.level, s.level);
    v.link(d.listen, s.listen);
    v.link(d.type, s.type);
    v.link(d.p48, s.p48);
    v.link(d.sceneMute, s.sceneMute);
    v.link(d.sceneMuteMs, s.sceneMuteMs);
    // The device's count bounds the loop and indexes both sides, so the session's source must have
    // at least as many mixes.
    for (std::size_t k = 0; k < d.mixes.size(); ++k)
    {
        auto& x = d.mixes[k];
        auto& y = s.mixes[k];
        v.link(x.level, y.level);
        v.link(x.mute, y.mute);
        v.link(x.disabled, y.disabled);
        v.link(x.link, y.link);
    }
    auto& p = d.channelProcessing;
    auto& q = s.channelProcessing;
    v.record(p.dsp, q.dsp);
    v.record(p.compressor, q.compressor);
    v.record(p.deesser, q.deesser);
    v.record(p.noiseGate, q.noiseGate);
    // The two options are the console channels', not the video console's.
    v.link(p.hpf.on, q.hpf.on);
    v.link(p.hpf.frequency, q.hpf.frequency);
    v.link(p.hpf.slope, q.hpf.slope);
    v.record(p.eq, q.eq);
    v.record(p.exciter, q.exciter);
    v.record(p.panning, q.panning);
    // The source's own link and unlink are signals and go to the device as requests, unlike the
    // link member of each mix above, which is a value held on both sides.
    v.toDevice(d.link, s.link);
    v.toDevice(d.unlink, s.unlink);
    v.toDevice(d.reset, s.reset);
    // Every source, also those whose wireless and USB members the console
    // never reports.
    auto& w = d.wireless;
    auto& u = s.wireless;
    v.link(w.state, u.state);
    v.link(w.type, u.type);
    v.link(w.connected, u.connected);
    v.link(w.signalQuality, u.signalQuality);
    v.link(w.batteryLevel, u.batteryLevel);
    v.link(w.charging, u.charging);
    v.link(w.record, u.record);
    v.link(w.remoteMute, u.remoteMute);
    v.link(w.levelmate, u.levelmate);
    v.link(w.pad, u.pad);
    v.link(d.usbPid, s.usbPid);
    v.link(d.usbUpdateRequired, s.usbUpdateRequired);
    v.link(d.usbHpf, s.usbHpf);
    v.link(d.usbHfBoost, s.usbHfBoost);
    v.link(d.usbPad, s.usbPad);
}

// N is deduced from both arrays, so they must have the same length: a pair of arrays with 3 and 4
// elements does not compile. Element i of one side is always paired with element i of the other.
template <typename T, std::size_t N, typename V>
void linkEach(const V& v, std::array<T, N>& d, std::array<T, N>& s)
{
    for (std::size_t i = 0; i < N; ++i)
        v.link(d[i], s[i]);
}

// The single list of what the two models share. A member left out here is neither linked nor
// unlinked and stays separate on each side. A new member goes in by kind: link for a value, record
// for a group that has its own chain function, toDevice for a request from the session, toSession
// for a notice from the device. In the local pairs below, the device's reference is declared
// first.
template <typename V>
void visitLinks(const V& v, LumaraInfo& d, LumaraInfo& s)
{
    // Show state.
    v.link(d.uiButtonMode, s.uiButtonMode);
    v.link(d.menuSelected, s.menuSelected);
    v.link(d.cancelSceneSetup, s.cancelSceneSetup);
    v.link(d.cancelKeyingSetup, s.cancelKeyingSetup);
    v.link(d.selectedScene, s.selectedScene);
    v.link(d.pvwcurrent, s.pvwcurrent);
    v.link(d.mediaPath, s.mediaPath);
    v.link(d.showFlag, s.showFlag);
    v.link(d.showName, s.showName);
    v.link(d.showfile, s.showfile);

    // Video outputs, recording and going live.
    v.link(d.hdmiOut1, s.hdmiOut1);
    v.link(d.hdmiOut2, s.hdmiOut2);
    v.link(d.usbOut1, s.usbOut1);
    v.link(d.switchingMode, s.switchingMode);
    v.link(d.frameRate, s.frameRate);
    v.link(d.videoInRec, s.videoInRec);
    v.link(d.FtbEnable, s.FtbEnable);
    v.link(d.sceneTransitionStatus, s.sceneTransitionStatus);
    v.link(d.activeTimes, s.activeTimes);
    v.link(d.onAirMode, s.onAirMode);
    v.link(d.record, s.record);
    v.link(d.recordEnabled, s.recordEnabled);
    v.link(d.live, s.live);
    v.link(d.liveEnabled, s.liveEnabled);

    // Logs.
    v.link(d.logs.state, s.logs.state);
    v.link(d.logs.crashlogs_present, s.logs.crashlogs_present);
    // Only the request is one-way; the state and crashlogs_present values beside it are linked on
    // both sides.
    v.toDevice(d.logs.prepare, s.logs.prepare);
    v.link(d.targetLock, s.targetLock);

    // Device settings.
    auto& dd = d.deviceSettings;
    auto& sd = s.deviceSettings;
    v.link(dd.name, sd.name);
    v.link(dd.language, sd.language);
    v.link(dd.brightness, sd.brightness);
    v.link(dd.fan, sd.fan);
    v.link(dd.updateMode, sd.updateMode);
    v.link(dd.usb1Role, sd.usb1Role);
    v.link(dd.timeDateTime, sd.timeDateTime);
    v.link(dd.time24H, sd.time24H);
    v.link(dd.time_zone, sd.time_zone);
    v.link(dd.pipLayoutType, sd.pipLayoutType);
    v.link(dd.pipLayoutElements, sd.pipLayoutElements);
    v.toDevice(dd.sendPipLayoutElement, sd.sendPipLayoutElement);
    v.toDevice(dd.timeGet, sd.timeGet);

    // Audio settings.
    auto& dm = d.mixerSettings;
    auto& sm = s.mixerSettings;
    v.link(dm.phones1type, sm.phones1type);
    v.link(dm.phones2type, sm.phones2type);
    v.link(dm.rec_multi, sm.rec_multi);
    v.link(dm.usb_multi, sm.usb_multi);
    v.link(dm.rec_bypass_proc, sm.rec_bypass_proc);
    v.link(dm.usb_bypass_proc, sm.usb_bypass_proc);
    v.link(dm.hdmi_out_enabled, sm.hdmi_out_enabled);
    v.link(dm.pgm_record_mode, sm.pgm_record_mode);
    v.link(dm.fixed_level, sm.fixed_level);
    linkEach(v, dm.outputmix_selection, sm.outputmix_selection);
    // Fixed arrays: a loaded show changes values, never the elements linked.
    linkEach(v, dm.scene_audio_mask, sm.scene_audio_mask);
    linkEach(v, dm.media_audio_mask, sm.media_audio_mask);
    linkEach(v, dm.input_audio_mask, sm.input_audio_mask);

    // The audio sources.
    for (std::size_t i = 0; i < d.audioSources.size(); ++i)
        visitAudioSource(v, d.audioSources[i], s.audioSources[i]);

    // Video inputs and scenes; the edited scene stays each side's own.
    for (std::size_t i = 0; i < d.videoSources.size(); ++i)
        v.record(d.videoSources[i], s.videoSources[i]);
    for (std::size_t i = 0; i < d.scenes.size(); ++i)
        v.record(d.scenes[i], s.scenes[i]);

    // Scene, media-scene and overlay lists.
    v.link(d.unsavedScene, s.unsavedScene);
    v.toDevice(d.createSceneA, s.createSceneA);
    v.toDevice(d.createSceneB, s.createSceneB);
    v.toDevice(d.clearScene, s.clearScene);
    v.toDevice(d.moveScene, s.moveScene);
    // Entries are tied by position, mediaScenes[3] to mediaScenes[3]. A move goes to the device as
    // the moveMediaFile request, and the links stay with their positions.
    for (std::size_t i = 0; i < d.mediaScenes.size(); ++i)
        v.record(d.mediaScenes[i], s.mediaScenes[i]);
    v.toDevice(d.mediaSceneFileRequest, s.mediaSceneFileRequest);
    v.toDevice(d.mediaSceneRequest, s.mediaSceneRequest);
    v.toDevice(d.moveMediaFile, s.moveMediaFile);
    for (std::size_t i = 0; i < d.overlays.size(); ++i)
        v.record(d.overlays[i], s.overlays[i]);
    v.toDevice(d.overlaySourceRequest, s.overlaySourceRequest);
    v.toDevice(d.overlayRequest, s.overlayRequest);
    v.toDevice(d.moveOverlayFile, s.moveOverlayFile);

    // The buttons.
    for (std::size_t i = 0; i < d.buttons.size(); ++i)
        v.button(d.buttons[i], s.buttons[i]);

    // Transition and master audio.
    v.link(d.transition.type, s.transition.type);
    v.link(d.transition.transition_data, s.transition.transition_data);
    v.link(d.transition.invert_wipe, s.transition.invert_wipe);
    v.link(d.transition.transition_time, s.transition.transition_time);
    v.record(d.masterLevelon, s.masterLevelon);
    v.link(d.audioDelay.on, s.audioDelay.on);
    v.link(d.audioDelay.displayUnit, s.audioDelay.displayUnit);
    v.link(d.audioDelay.valueMs, s.audioDelay.valueMs);

    // Network, disks and Bluetooth.
    auto& dn = d.network;
    auto& sn = s.network;
    v.link(dn.wiredStatus, sn.wiredStatus);
    v.link(dn.wiredAddress, sn.wiredAddress);
    v.link(dn.wiredSubnetMask, sn.wiredSubnetMask);
    v.link(dn.wiredGateway, sn.wiredGateway);
    v.link(dn.wiredDhcp, sn.wiredDhcp);
    v.link(dn.wifiEnabled, sn.wifiEnabled);
    v.link(dn.wifiStatus, sn.wifiStatus);
    v.link(dn.wifiAddress, sn.wifiAddress);
    v.link(dn.wifiReportText, sn.wifiReportText);
    v.link(dn.wifiText, sn.wifiText);
    v.link(dn.accessPoints, sn.accessPoints);
    v.toDevice(dn.scan, sn.scan);
    // Carries a pass phrase: whatever listens must never print it.
    v.toDevice(dn.connect, sn.connect);
    v.toDevice(dn.deleteNetwork, sn.deleteNetwork);
    // These two start on the device side. With toDevice the session would not hear them, and a
    // scan requested through the signal above would seem never to end.
    v.toSession(dn.wifiEvent, sn.wifiEvent);
    v.toSession(dn.scanComplete, sn.scanComplete);
    v.link(dn.usbTetherStatus, sn.usbTetherStatus);
    v.link(dn.usb2Status, sn.usb2Status);
    // The index decides which disk a request reaches: erase raised on the session's disks[1] is
    // forwarded to the device's disks[1] and to no other entry, so both sides must keep the same
    // order.
    for (std::size_t i = 0; i < d.disks.size(); ++i)
    {
        auto& x = d.disks[i];
        auto& y = s.disks[i];
        v.link(x.present, y.present);
        v.link(x.name, y.name);
        v.link(x.size1, y.size1);
        v.link(x.size2, y.size2);
        v.toDevice(x.erase, y.erase);
        v.toDevice(x.eject, y.eject);
    }
    v.link(d.bluetooth.discover, s.bluetooth.discover);
    v.link(d.bluetooth.btText1, s.bluetooth.btText1);
    v.link(d.bluetooth.btText2, s.bluetooth.btText2);

    // Bluetooth request and automatic switching.
    v.toDevice(d.bluetooth.unpair, s.bluetooth.unpair);
    v.link(d.autoSwitching.enabled, s.autoSwitching.enabled);
    v.link(d.autoSwitching.min_hold, s.autoSwitching.min_hold);
    for (std::size_t i = 0; i < d.autoSwitching.items.size(); ++i)
    {
        auto& x = d.autoSwitching.items[i];
        auto& y = s.autoSwitching.items[i];
        v.link(x.enabled, y.enabled);
        v.link(x.priority, y.priority);
        v.link(x.links_mask, y.links_mask);
    }

    // Streams; the keys are secrets like the pass phrase.
    v.link(d.streams.streamQuality, s.streams.streamQuality);
    v.link(d.streams.profilesLoading, s.streams.profilesLoading);
    // Profiles are paired by slot and not by id. The id is itself a linked value, so a slot can
    // take on another profile without being linked again.
    for (std::size_t i = 0; i < d.streams.profiles.size(); ++i)
    {
        auto& x = d.streams.profiles[i];
        auto& y = s.streams.profiles[i];
        v.link(x.id, y.id);
        v.link(x.enabled, y.enabled);
        v.link(x.name, y.name);
        v.link(x.server, y.server);
        v.link(x.stream_key, y.stream_key);
        v.link(x.bit_rate, y.bit_rate);
    }
    v.toDevice(d.streams.addStreamProfile, s.streams.addStreamProfile);
    v.toDevice(d.streams.deleteStreamProfile, s.streams.deleteStreamProfile);

    // Media metadata, logo, factory reset and NDI sources.
    v.link(d.valueMap, s.valueMap);
    v.link(d.logo.logoFile, s.logo.logoFile);
    v.link(d.logo.logoEnable, s.logo.logoEnable);
    v.link(d.logo.logoPosition, s.logo.logoPosition);
    v.toDevice(d.factoryReset, s.factoryReset);
    for (std::size_t i = 0; i < d.ndiSources.size(); ++i)
        v.record(d.ndiSources[i], s.ndiSources[i]);

    // NDI settings and the show to load.
    v.link(d.ndiStreams, s.ndiStreams);
    // Here ds is the device's sender and ss the session's; the types are the same, so the compiler
    // does not notice a mix-up.
    auto& ds = d.ndiSender;
    auto& ss = s.ndiSender;
    v.link(ds.outputType, ss.outputType);
    v.link(ds.connection, ss.connection);
    v.link(ds.hx, ss.hx);
    v.link(ds.videoCodec, ss.videoCodec);
    v.link(ds.bitrate, ss.bitrate);
    v.link(ds.audioCodec, ss.audioCodec);
    v.link(ds.groupNames, ss.groupNames);
    v.link(ds.multicastIP, ss.multicastIP);
    v.link(ds.multicastNetmask, ss.multicastNetmask);
    v.link(ds.multicastTTL, ss.multicastTTL);
    v.link(d.ndiReceiver.connection, s.ndiReceiver.connection);
    v.link(d.ndiReceiver.groupNames, s.ndiReceiver.groupNames);
    auto& dg = d.ndiGeneral;
    auto& sg = s.ndiGeneral;
    v.link(dg.discoveryEnable, sg.discoveryEnable);
    v.link(dg.discoveryIP, sg.discoveryIP);
    v.link(dg.bridgeEnable, sg.bridgeEnable);
    v.link(dg.bridgeName, sg.bridgeName);
    v.link(dg.bridgeIP, sg.bridgeIP);
    v.link(dg.bridgePort, sg.bridgePort);
    // The rule for the pass phrase and the stream keys holds here as well: a listener must not
    // print this value.
    v.link(dg.bridgeEncryptionKey, sg.bridgeEncryptionKey);
    // Carries the request alone; the bridge values reach the device's side through the links
    // above.
    v.toDevice(dg.bridgeApply, sg.bridgeApply);
    v.toDevice(d.loadShow, s.loadShow);
}

} // namespace

// Walks the whole list with the connecting visitor. The order of the arguments matters: with
// device and session exchanged, values would be taken from the wrong side and requests forwarded
// away from the device.
void chain(LumaraInfo& device, LumaraInfo& session)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitLinks(Linker {}, device, session);
}

// Needs the same two objects in the same order as the chain call, because the forwards are looked
// up by source and target. It also puts the buttons of both sides back to fresh ones.
void unchain(LumaraInfo& device, LumaraInfo& session)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    visitLinks(Unlinker {}, device, session);
}
