// The video console's remote control: what its constructor builds and binds
// (counted on the model's signals), the link between the show's stream
// quality and the 25 profiles, the receive-only bridges, its teardown while
// the fake console holds the link, the routing of received addresses row by
// row, and the claims of the mixer, audio-settings and logs handlers.
#include "lumara/remote/LumaraOscRemoteControl.h"

#include "lumara/osc/OscMediaBridges.h"
#include "lumara/osc/OscNdiBridges.h"
#include "lumara/osc/OscSceneBridges.h"
#include "lumara/osc/OscSettingsBridges.h"
#include "lumara/osc/OscVideoInputBridges.h"
#include "lumara/mixer/AudioMixerOscRemoteControl.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/MessagePump.h"
#include "tools/FakeVideoConsole.h"

#include <juce_osc/juce_osc.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using sim::FakeVideoConsole;
using testing_support::pumpFor;
using testing_support::pumpUntil;

constexpr const char* remoteConsoleAddress = "127.0.0.30";

// What the connection sends, whether or not a console takes it: the
// connection's log line of every send, without its time.
class SendLog final : public Osc::Logger::Sink
{
public:
    explicit SendLog(std::vector<juce::String>& into) : lines(into) {}

    void WriteLine(const juce::String& line) override
    {
        if (line.contains("[Send] "))
            lines.push_back(line.fromFirstOccurrenceOf("[Send] ", false, false));
    }

private:
    std::vector<juce::String>& lines;
};

// Records which stand-in a change or a message reaches, then does what the
// remote control does.
class ProbedRemoteControl : public LumaraOscRemoteControl
{
public:
    std::vector<std::string> calls;
    std::vector<std::pair<int, LumaraInfo::StreamQuality>> bitRateSends;

protected:
    void HandleShowDocument(const juce::String& text) override
    {
        calls.push_back("showDocument:" + text.toStdString());
    }
    bool HandleShowMessage(juce::String address, const juce::OSCMessage& message) override
    {
        calls.push_back("showMessage");
        return LumaraOscRemoteControl::HandleShowMessage(address, message);
    }
    bool HandleDiskStatusMessage(juce::String address, const juce::OSCMessage& message) override
    {
        calls.push_back("diskStatus");
        return LumaraOscRemoteControl::HandleDiskStatusMessage(address, message);
    }
    bool HandleDeviceMessage(juce::String address, const juce::OSCMessage& message) override
    {
        calls.push_back("device");
        return LumaraOscRemoteControl::HandleDeviceMessage(address, message);
    }
    bool HandleVideoInMessage(juce::String address, const juce::OSCMessage& message) override
    {
        calls.push_back("videoIn");
        return LumaraOscRemoteControl::HandleVideoInMessage(address, message);
    }
    void ApplyWiredAddress(const juce::String&, const juce::OSCMessage&) override { calls.push_back("wiredAddress"); }
    void ApplyTargetLocked(const juce::OSCMessage&) override { calls.push_back("targetLocked"); }
    void ApplyNdiStreams(const juce::String&, const juce::OSCMessage&) override { calls.push_back("ndiStreams"); }
    void ApplyPipLayouts(const juce::OSCMessage&) override { calls.push_back("pipLayouts"); }
    void ApplyShowList(const juce::String&, const juce::OSCMessage&) override { calls.push_back("showList"); }
    void ApplyWifiAccessPoints(const juce::String&, const juce::OSCMessage&) override
    {
        calls.push_back("wifiAccessPoints");
    }
    void ApplyMenuSelected(const juce::OSCMessage&) override { calls.push_back("menuSelected"); }
    void ApplyUiButtonMode(const juce::OSCMessage&) override { calls.push_back("uiButtonMode"); }

    void SendStreamBitRate(int profile, LumaraInfo::StreamQuality quality) override
    {
        bitRateSends.emplace_back(profile, quality);
        LumaraOscRemoteControl::SendStreamBitRate(profile, quality);
    }
};

// The three handlers that decide for themselves, each noting that it was
// asked before it answers as it would.
class OfferedMixer final : public AudioMixerOscRemoteControl
{
public:
    OfferedMixer(LumaraOscRemoteControl& r, std::vector<std::string>& c)
        : AudioMixerOscRemoteControl(r.audioSources, r.masterLevelon, r.audioDelay, r.connection), calls(c)
    {
    }
    bool HandleOscMessage(const juce::String& address, const juce::OSCMessage& message) override
    {
        calls.push_back("mixer");
        return AudioMixerOscRemoteControl::HandleOscMessage(address, message);
    }
    std::vector<std::string>& calls;
};

class OfferedAudioSettings final : public AudioSettingsOscRemoteControl
{
public:
    OfferedAudioSettings(LumaraOscRemoteControl& r, std::vector<std::string>& c)
        : AudioSettingsOscRemoteControl(r.mixerSettings, r.connection), calls(c)
    {
    }
    bool HandleMessage(const juce::String& address, const juce::OSCMessage& message) override
    {
        calls.push_back("audioSettings");
        return AudioSettingsOscRemoteControl::HandleMessage(address, message);
    }
    std::vector<std::string>& calls;
};

class OfferedLogs final : public LumaraLogsOsc
{
public:
    OfferedLogs(LumaraOscRemoteControl& r, std::vector<std::string>& c) : LumaraLogsOsc(r.logs, r.connection), calls(c)
    {
    }
    bool HandleMessage(const juce::String& address, const juce::OSCMessage& message) override
    {
        calls.push_back("logs");
        return LumaraLogsOsc::HandleMessage(address, message);
    }
    std::vector<std::string>& calls;
};

juce::OSCMessage messageTo(const juce::String& address)
{
    return juce::OSCMessage(juce::OSCAddressPattern(address));
}

class RemoteControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        remote = std::make_unique<ProbedRemoteControl>();
        remote->connection.sink = std::make_unique<SendLog>(sent);
    }

    // The fake holds the link of the remote control.
    void connect()
    {
        ASSERT_TRUE(fake.listening());
        ASSERT_TRUE(remote->connection.Connect(remoteConsoleAddress, false));
        ASSERT_TRUE(fake.waitFor([&] { return fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
    }

    FakeVideoConsole fake { remoteConsoleAddress };
    std::vector<juce::String> sent; // outlives the connection's sink
    std::unique_ptr<ProbedRemoteControl> remote;
};

using SlotCount = std::function<std::size_t(LumaraInfo&)>;

// Slots on one signal of a model, by its name in the model.
// clang-format off
#define SLOTS_OF(member) { #member, [](LumaraInfo& m) { return m.member.slot_count(); } }
// clang-format on

// The 28 single bridges' properties.
const std::vector<std::pair<const char*, SlotCount>>& singleBridgeSignals()
{
    static const std::vector<std::pair<const char*, SlotCount>> signals {
        SLOTS_OF(showName.changed),
        SLOTS_OF(deviceSettings.name.changed),
        SLOTS_OF(deviceSettings.timeDateTime.changed),
        SLOTS_OF(deviceSettings.time24H.changed),
        SLOTS_OF(deviceSettings.time_zone.changed),
        SLOTS_OF(deviceSettings.brightness.changed),
        SLOTS_OF(deviceSettings.fan.changed),
        SLOTS_OF(deviceSettings.pipLayoutType.changed),
        SLOTS_OF(deviceSettings.updateMode.changed),
        SLOTS_OF(deviceSettings.usb1Role.changed),
        SLOTS_OF(switchingMode.changed),
        SLOTS_OF(hdmiOut1.changed),
        SLOTS_OF(hdmiOut2.changed),
        SLOTS_OF(usbOut1.changed),
        SLOTS_OF(frameRate.changed),
        SLOTS_OF(videoInRec.changed),
        SLOTS_OF(FtbEnable.changed),
        SLOTS_OF(record.changed),
        SLOTS_OF(live.changed),
        SLOTS_OF(onAirMode.changed),
        SLOTS_OF(transition.type.changed),
        SLOTS_OF(transition.transition_data.changed),
        SLOTS_OF(transition.invert_wipe.changed),
        SLOTS_OF(transition.transition_time.changed),
        SLOTS_OF(network.wifiEnabled.changed),
        SLOTS_OF(network.wifiStatus.changed),
        SLOTS_OF(network.wiredStatus.changed),
        SLOTS_OF(bluetooth.discover.changed),
    };
    return signals;
}

// The 27 command signals.
const std::vector<std::pair<const char*, SlotCount>>& commandSignals()
{
    static const std::vector<std::pair<const char*, SlotCount>> signals {
        SLOTS_OF(deviceSettings.sendPipLayoutElement),
        SLOTS_OF(createSceneB),
        SLOTS_OF(createSceneA),
        SLOTS_OF(clearScene),
        SLOTS_OF(moveScene),
        SLOTS_OF(mediaSceneFileRequest),
        SLOTS_OF(mediaSceneRequest),
        SLOTS_OF(moveMediaFile),
        SLOTS_OF(overlaySourceRequest),
        SLOTS_OF(overlayRequest),
        SLOTS_OF(moveOverlayFile),
        SLOTS_OF(streams.addStreamProfile),
        SLOTS_OF(streams.deleteStreamProfile),
        SLOTS_OF(deviceSettings.timeGet),
        SLOTS_OF(deviceSettings.refresh),
        SLOTS_OF(bluetooth.unpair),
        SLOTS_OF(network.scan),
        SLOTS_OF(network.connect),
        SLOTS_OF(network.deleteNetwork),
        SLOTS_OF(disks[0].erase),
        SLOTS_OF(disks[0].eject),
        SLOTS_OF(disks[1].erase),
        SLOTS_OF(disks[1].eject),
        SLOTS_OF(requestShow),
        SLOTS_OF(requestPipLayouts),
        SLOTS_OF(loadShow),
        SLOTS_OF(factoryReset),
    };
    return signals;
}

#undef SLOTS_OF

TEST_F(RemoteControl, StartsWithNothingSentAndTheModelAtItsDefaults)
{
    EXPECT_TRUE(remote->HasDefaultValues()) << "no property changed, so no bridge sent";
    EXPECT_FALSE(remote->connection.IsConnected());
    EXPECT_TRUE(remote->hostAddress.isEmpty());
    EXPECT_EQ(remote->defaultPipScale, 0.25f);
    EXPECT_EQ(remote->defaultPipPosition, juce::Point<int>(96, 756));

    connect();
    pumpFor(200);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(fake.frameCount(), 0u) << "nothing was left to go out once the link is up";
}

TEST_F(RemoteControl, BuildsOneBridgeOnEachSingleProperty)
{
    auto fresh = std::make_unique<LumaraInfo>(); // a model without bridges
    auto& plain = *fresh;
    for (const auto& [name, slots] : singleBridgeSignals())
        EXPECT_EQ(slots(*remote), slots(plain) + 1) << name;

    const std::vector<const void*> tenDevice {
        remote->showNameBridge.get(), remote->deviceNameBridge.get(),    remote->timeDateTimeBridge.get(),
        remote->time24HBridge.get(),  remote->timeZoneBridge.get(),      remote->brightnessBridge.get(),
        remote->fanBridge.get(),      remote->pipLayoutTypeBridge.get(), remote->updateModeBridge.get(),
        remote->usb1RoleBridge.get(),
    };
    const std::vector<const void*> fourteenShow {
        remote->switchingModeBridge.get(), remote->hdmiOut1Bridge.get(),       remote->hdmiOut2Bridge.get(),
        remote->usbOut1Bridge.get(),       remote->frameRateBridge.get(),      remote->videoInRecBridge.get(),
        remote->ftbEnableBridge.get(),     remote->recordBridge.get(),         remote->liveBridge.get(),
        remote->onAirModeBridge.get(),     remote->transitionBridge.get(),     remote->transitionDataBridge.get(),
        remote->invertWipeBridge.get(),    remote->transitionTimeBridge.get(),
    };
    const std::vector<const void*> fourNetwork {
        remote->wifiEnabledBridge.get(),
        remote->wifiStatusBridge.get(),
        remote->wiredStatusBridge.get(),
        remote->btDiscoverBridge.get(),
    };
    EXPECT_EQ(tenDevice.size() + fourteenShow.size() + fourNetwork.size(), singleBridgeSignals().size());
    for (const auto* holders : { &tenDevice, &fourteenShow, &fourNetwork })
        for (const void* bridge : *holders)
            EXPECT_NE(bridge, nullptr);
}

TEST_F(RemoteControl, BuildsTheRecordBridgesOnePerRecord)
{
    auto fresh = std::make_unique<LumaraInfo>(); // a model without bridges
    auto& plain = *fresh;
    ASSERT_EQ(remote->videoSourceBridges.size(), 6u);
    ASSERT_EQ(remote->sceneBridges.size(), 7u);
    ASSERT_NE(remote->extraSceneBridge, nullptr);
    ASSERT_EQ(remote->mediaSceneBridges.size(), 7u);
    ASSERT_EQ(remote->overlaySceneBridges.size(), 7u);
    ASSERT_EQ(remote->streamProfileBridges.size(), 25u);
    ASSERT_EQ(remote->ndiSourceBridges.size(), 4u);

    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(remote->videoSourceBridges[k]->index, int(k));
    for (std::size_t k = 0; k < 7; ++k)
    {
        EXPECT_EQ(remote->sceneBridges[k]->index, int(k));
        EXPECT_EQ(remote->mediaSceneBridges[k]->index, int(k));
        EXPECT_EQ(remote->overlaySceneBridges[k]->index, int(k));
    }
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(remote->ndiSourceBridges[k]->index, int(k));

    // Each scene bridge is on its own record, every layer included.
    auto sceneSlots = [](LumaraInfo::Scene& scene) {
        std::size_t n = scene.name.changed.slot_count() + scene.border_colour.changed.slot_count()
                        + scene.corner_radius.changed.slot_count();
        for (auto& layer : scene.layers)
            n += layer.name.changed.slot_count() + layer.source.changed.slot_count()
                 + layer.transform.changed.slot_count() + layer.ptz_preset.changed.slot_count()
                 + layer.id.changed.slot_count();
        return n;
    };
    const std::size_t perScene = 3 + 4 * LumaraInfo::layerCount; // no bridge on a layer's id
    for (std::size_t k = 0; k < 7; ++k)
        EXPECT_EQ(sceneSlots(remote->scenes[k]), sceneSlots(plain.scenes[k]) + perScene) << "scene " << k;
    EXPECT_EQ(sceneSlots(remote->editScene), sceneSlots(plain.editScene) + perScene);
    for (std::size_t k = 0; k < 7; ++k)
    {
        auto& overlay = remote->overlays[k];
        EXPECT_EQ(overlay.name.changed.slot_count(), plain.overlays[k].name.changed.slot_count() + 1);
        EXPECT_EQ(overlay.transform_hold.changed.slot_count(),
                  plain.overlays[k].transform_hold.changed.slot_count() + 1);
    }

    for (std::size_t k = 0; k < 25; ++k)
    {
        const auto& bridges = *remote->streamProfileBridges[k];
        EXPECT_TRUE(bridges.enabled && bridges.name && bridges.server && bridges.streamKey && bridges.bitRate)
            << "profile " << k;
        auto& profile = remote->streams.profiles[k];
        auto& bare = plain.streams.profiles[k];
        EXPECT_EQ(profile.stream_key.changed.slot_count(), bare.stream_key.changed.slot_count() + 1);
        EXPECT_EQ(profile.bit_rate.changed.slot_count(), bare.bit_rate.changed.slot_count() + 1);
        EXPECT_EQ(profile.id.changed.slot_count(), bare.id.changed.slot_count()) << "no bridge on a profile's place";
    }

    EXPECT_NE(remote->mixerControl, nullptr);
    EXPECT_NE(remote->audioSettingsControl, nullptr);
    EXPECT_NE(remote->autoSwitchingControl, nullptr);
    EXPECT_NE(remote->logsControl, nullptr);
    EXPECT_NE(remote->mediaMetaDataBridge, nullptr);
    EXPECT_NE(remote->logoBridge, nullptr);
    EXPECT_NE(remote->ndiStreamMapBridge, nullptr);
    EXPECT_NE(remote->ndiSenderBridge, nullptr);
    EXPECT_NE(remote->ndiReceiverBridge, nullptr);
    EXPECT_NE(remote->ndiGeneralBridge, nullptr);
    ASSERT_NE(remote->wiredAddressBridge, nullptr);
    EXPECT_EQ(remote->wiredAddressBridge->prefix, "/device/wired/");
    EXPECT_EQ(&remote->wiredAddressBridge->property, &remote->network.wiredDhcp);
    EXPECT_EQ(remote->network.wiredDhcp.changed.slot_count(), plain.network.wiredDhcp.changed.slot_count() + 1);
}

TEST_F(RemoteControl, ScenesOutsideTheSevenAreBridgedAs999)
{
    EXPECT_EQ(remote->extraSceneBridge->index, 999);
    auto fresh = std::make_unique<LumaraInfo>(); // a model without bridges
    auto& plain = *fresh;
    EXPECT_EQ(remote->editScene.layers[9].ptz_preset.changed.slot_count(),
              plain.editScene.layers[9].ptz_preset.changed.slot_count() + 1);
}

TEST_F(RemoteControl, ConnectsOneSlotToEachCommandSignal)
{
    auto fresh = std::make_unique<LumaraInfo>(); // a model without bridges
    auto& plain = *fresh;
    std::size_t commands = 0;
    for (const auto& [name, slots] : commandSignals())
    {
        EXPECT_EQ(slots(*remote), slots(plain) + 1) << name;
        commands += slots(*remote) - slots(plain);
    }
    EXPECT_EQ(commandSignals().size(), 27u);
    EXPECT_EQ(commands, 27u);

    std::size_t envelopes = 0;
    for (std::size_t k = 0; k < remote->mediaScenes.size(); ++k)
        envelopes += remote->mediaScenes[k].envelope_hold.changed.slot_count()
                     - plain.mediaScenes[k].envelope_hold.changed.slot_count();
    EXPECT_EQ(envelopes, 7u);

    EXPECT_EQ(remote->streams.streamQuality.changed.slot_count(), plain.streams.streamQuality.changed.slot_count() + 25)
        << "the 25 quality links";

    Osc::TcpConnection bare;
    EXPECT_EQ(remote->connection.onMessage.slot_count(), bare.onMessage.slot_count() + 1) << "the incoming handler";
}

TEST_F(RemoteControl, ShowQualityChangeReachesEveryBitRateSenderOnce)
{
    using Q = LumaraInfo::StreamQuality;
    // A profile that holds the new quality already is reached all the same.
    remote->streamProfileBridges[3]->bitRate->SetFromRemote("stream_high");
    ASSERT_EQ(remote->streams.profiles[3].bit_rate.get(), Q::high);
    ASSERT_TRUE(remote->bitRateSends.empty());

    remote->streams.streamQuality.set(Q::high);

    ASSERT_EQ(remote->bitRateSends.size(), 25u);
    for (int k = 0; k < 25; ++k)
    {
        EXPECT_EQ(remote->bitRateSends[std::size_t(k)].first, k);
        EXPECT_EQ(remote->bitRateSends[std::size_t(k)].second, Q::high);
        EXPECT_EQ(remote->streams.profiles[std::size_t(k)].bit_rate.get(), Q::high);
    }

    remote->bitRateSends.clear();
    remote->streams.streamQuality.set(Q::high);
    EXPECT_TRUE(remote->bitRateSends.empty()) << "an equal show quality changes nothing";
    remote->streams.streamQuality.setAlways(Q::high);
    EXPECT_EQ(remote->bitRateSends.size(), 25u);
}

TEST_F(RemoteControl, ReceiveOnlyBridgesSendNothing)
{
    using S = LumaraInfo::ConnectionStatus;
    remote->deviceSettings.fan.set(80);
    remote->network.wifiStatus.set(S::connected);
    remote->network.wiredStatus.set(S::wirelessFlagged);
    remote->network.wiredStatus.setAlways(S::connected);
    EXPECT_TRUE(sent.empty());

    // What the console reports still lands.
    remote->fanBridge->SetFromRemote(42);
    remote->wifiStatusBridge->SetFromRemote(S::notConnected);
    remote->wiredStatusBridge->SetFromRemote(S::wirelessFlagged);
    EXPECT_EQ(remote->deviceSettings.fan.get(), 42);
    EXPECT_EQ(remote->network.wifiStatus.get(), S::notConnected);
    EXPECT_EQ(remote->network.wiredStatus.get(), S::wirelessFlagged);
    EXPECT_TRUE(sent.empty());
}

TEST_F(RemoteControl, TextBridgesReadTheConsolesWords)
{
    struct Case
    {
        const char* name;
        std::function<void(LumaraOscRemoteControl&)> receive;
        std::function<int(LumaraOscRemoteControl&)> value;
        int expected;
    };
    const std::vector<Case> cases {
        { "switching mode", [](auto& r) { r.switchingModeBridge->SetFromRemote("studioLeft"); },
          [](auto& r) { return int(r.switchingMode.get()); }, 2 },
        { "first HDMI output", [](auto& r) { r.hdmiOut1Bridge->SetFromRemote("camera3"); },
          [](auto& r) { return int(r.hdmiOut1.get()); }, 6 },
        { "second HDMI output", [](auto& r) { r.hdmiOut2Bridge->SetFromRemote("multi"); },
          [](auto& r) { return int(r.hdmiOut2.get()); }, 3 },
        { "USB output", [](auto& r) { r.usbOut1Bridge->SetFromRemote("off"); },
          [](auto& r) { return int(r.usbOut1.get()); }, 0 },
        { "output without a word", [](auto& r) { r.hdmiOut1Bridge->SetFromRemote("camera7"); },
          [](auto& r) { return int(r.hdmiOut1.get()); }, 0 },
        { "on-air mode", [](auto& r) { r.onAirModeBridge->SetFromRemote("recordStream"); },
          [](auto& r) { return int(r.onAirMode.get()); }, 2 },
        { "transition", [](auto& r) { r.transitionBridge->SetFromRemote("wipe"); },
          [](auto& r) { return int(r.transition.type.get()); }, 3 },
        { "transition in other letter case", [](auto& r) { r.transitionBridge->SetFromRemote("Wipe"); },
          [](auto& r) { return int(r.transition.type.get()); }, 0 },
        { "transition variant", [](auto& r) { r.transitionDataBridge->SetFromRemote("barndoor-v"); },
          [](auto& r) { return int(r.transition.transition_data.get()); }, 9 },
        { "stream quality", [](auto& r) { r.streamProfileBridges[24]->bitRate->SetFromRemote("stream_low"); },
          [](auto& r) { return int(r.streams.profiles[24].bit_rate.get()); }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_unique<ProbedRemoteControl>();
        c.receive(*fresh);
        EXPECT_EQ(c.value(*fresh), c.expected);
        EXPECT_TRUE(fresh->bitRateSends.empty());
    }
}

TEST_F(RemoteControl, DestroyedWhileConnectedSendsNothing)
{
    connect();
    sent.clear();
    fake.clearLog();

    const auto ended = fake.peersEnded();
    remote.reset();

    ASSERT_TRUE(fake.waitFor([&] { return fake.peersEnded() > ended; }, testing_support::boundedWaitMs(5000)))
        << "the link closed";
    EXPECT_EQ(fake.frameCount(), 0u);
    EXPECT_EQ(fake.peersEndedMidFrame(), 0u);
    EXPECT_TRUE(sent.empty());
}

TEST_F(RemoteControl, MessageFromTheConsoleReachesTheDispatch)
{
    connect();
    ASSERT_TRUE(fake.sendMessage({ "/device/target_locked", { std::int32_t(1) } }));
    ASSERT_TRUE(pumpUntil([&] { return !remote->calls.empty(); }));
    EXPECT_EQ(remote->calls, std::vector<std::string> { "targetLocked" });
}

// --- the routing of received addresses ---

class Dispatch : public RemoteControl
{
protected:
    void SetUp() override
    {
        RemoteControl::SetUp();
        remote->mixerControl = std::make_unique<OfferedMixer>(*remote, remote->calls);
        remote->audioSettingsControl = std::make_unique<OfferedAudioSettings>(*remote, remote->calls);
        remote->logsControl = std::make_unique<OfferedLogs>(*remote, remote->calls);
        watch = watchEveryPropertyChange(*remote, [this] { ++changes; });
    }

    int changes = 0;
    std::vector<sigslot::scoped_connection> watch;
};

TEST_F(Dispatch, EachAddressGoesToItsHandlerInOrder)
{
    struct Row
    {
        const char* address;
        bool taken;
        std::vector<std::string> calls;
    };
    // Addresses that no earlier step took are offered to these, in this order.
    const std::vector<std::string> mixer { "mixer" };
    const std::vector<std::string> mixerAudio { "mixer", "audioSettings" };
    const std::vector<std::string> offered { "mixer", "audioSettings", "logs" };
    auto then = [&](const char* call) {
        auto calls = offered;
        calls.push_back(call);
        return calls;
    };
    const std::vector<Row> rows {
        { "/meters/values", true, {} },
        { "/device/wired/dhcp", true, { "wiredAddress" } },
        { "/device/wired/static", true, { "wiredAddress" } },
        { "/device/wired/status", true, { "device" } },
        { "/device/wired/dhcpX", true, { "device" } },
        { "/device/target_locked", true, { "targetLocked" } },
        { "/ndistreams", true, { "ndiStreams" } },
        { "/ndistreamsX", true, { "ndiStreams" } },
        { "/ndistreams/cam", true, { "ndiStreams" } },
        { "/show", true, { "showDocument:" } },
        { "/pipLayouts", true, { "pipLayouts" } },
        { "/pipLayouts/1", false, offered },
        { "/show/stream/add", false, { "showMessage" } }, // answered false, applies nothing
        { "/Show/x", false, offered },
        { "/showlist/0", true, { "showList" } }, // index 0: the line is dropped
        { "/showlist", false, offered },
        { "/diskStatus/EMMC", false, { "diskStatus" } },
        { "/diskStatus", false, offered },
        { "/device/name", true, { "device" } },
        { "/videoIn/1/name", true, { "videoIn" } },
        { "/audioSource/3/level", true, mixer }, // no value: the level stays
        { "/masterAudioProcessing/comp/threshold", true, mixer },
        { "/audioSource", false, offered }, // no source index among the arguments
        { "/audioSource/3/gain", false, offered },
        { "/masterAudioProcessing/threshold", false, offered },
        { "/audioSourceX", false, offered },
        { "/audio_settings/fixed_level", true, mixerAudio },
        { "/audio_settings", false, offered }, // no name as its first argument
        { "/logs/state", true, offered },
        { "/logsX", true, offered },
        { "/log/state", false, offered },
        { "/wifiAPs/1", true, then("wifiAccessPoints") },
        { "/wifiAPs", false, offered },
        { "/menuSelected", true, then("menuSelected") },
        { "/menuSelected/x", false, offered },
        { "/uiButtonMode", true, then("uiButtonMode") },
        { "/mediameta", true, offered },
        { "/developer/x", true, offered },
        { "/developer", false, offered },
        { "/auto_switching/1/priority", false, offered },
        { "/meters/masks", false, offered },
        { "/unknown", false, offered },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.address);
        remote->calls.clear();
        EXPECT_EQ(remote->HandleOscMessage(messageTo(row.address)), row.taken);
        EXPECT_EQ(remote->calls, row.calls);
    }
    EXPECT_EQ(changes, 0) << "no row carries a value that changes the model";
    EXPECT_TRUE(sent.empty());
}

TEST_F(Dispatch, ShowDocumentGetsTheFirstArgumentsText)
{
    struct Case
    {
        const char* name;
        std::function<void(juce::OSCMessage&)> arguments;
        std::string text;
    };
    const std::vector<Case> cases {
        { "no argument", [](juce::OSCMessage&) {}, "" },
        { "a string", [](juce::OSCMessage& m) { m.addString("<LmrShow/>"); }, "<LmrShow/>" },
        { "an int", [](juce::OSCMessage& m) { m.addInt32(5); }, "" },
        { "an int before a string",
          [](juce::OSCMessage& m) {
              m.addInt32(5);
              m.addString("<LmrShow/>");
          },
          "" },
        { "a string before an int",
          [](juce::OSCMessage& m) {
              m.addString("<a/>");
              m.addInt32(5);
          },
          "<a/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        remote->calls.clear();
        auto message = messageTo("/show");
        c.arguments(message);
        EXPECT_TRUE(remote->HandleOscMessage(message));
        EXPECT_EQ(remote->calls, std::vector<std::string> { "showDocument:" + c.text });
    }
}

TEST_F(Dispatch, MetersValuesAndDeveloperAddressesChangeNothing)
{
    auto meters = messageTo("/meters/values");
    meters.addBlob(juce::MemoryBlock(64, true));
    auto developer = messageTo("/developer/fps");
    developer.addInt32(60);
    EXPECT_TRUE(remote->HandleOscMessage(meters));
    EXPECT_TRUE(remote->HandleOscMessage(developer));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(sent.empty());
}

// --- the handlers that decide for themselves ---

TEST_F(RemoteControl, MixerTakesTheLeavesOfItsSixFamiliesAndNothingElse)
{
    struct Case
    {
        const char* address;
        bool claimed;
    };
    // Without arguments: the exact forms name no source, the path forms leave
    // the values as they are.
    const std::vector<Case> cases {
        { "/audioSource/1/level", true },
        { "/audioSource/1/gain", false },
        { "/audioSource", false },
        { "/wirelessAudioSource/4/state", true },
        { "/wirelessAudioSource/0/pairing", false },
        { "/wirelessAudioSource", false },
        { "/usbHostingAudioSource/24/pid", true },
        { "/usbHostingAudioSource/2", false },
        { "/audioProcessing/5/eq/on", true },
        { "/audioProcessing/5/eq", false },
        { "/audioProcessing", false },
        { "/submix/stream/3/level", true },
        { "/submix/3/level", false },
        { "/submix", false },
        { "/masterAudioProcessing/delay/on", true },
        { "/masterAudioProcessing/delay", false },
        { "/masterAudioProcessing", false },
        { "/audioSources", false },
        { "/audioSourceX/1", false },
        { "/audiosource", false },
        { "/submixes", false },
        { "/audio_settings/fixed_level", false },
        { "audioSource", false },
        { "/x/audioSource", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(remote->mixerControl->HandleOscMessage(c.address, messageTo("/x")), c.claimed);
    }
}

TEST_F(RemoteControl, AudioSettingsAndLogsClaimTheirFamilies)
{
    struct Case
    {
        const char* address;
        bool audioSettings;
        bool logs;
    };
    const std::vector<Case> cases {
        { "/audio_settings", false, false },  { "/audio_settings/fixed_level", true, false },
        { "/audio_settings/", false, false }, { "/audio_settingsX", false, false },
        { "/audio_setting/x", false, false }, { "/logs", false, true },
        { "/logs/state", false, true },       { "/logsX", false, true },
        { "/log/state", false, false },       { "/Logs/state", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(remote->audioSettingsControl->HandleMessage(c.address, messageTo("/x")), c.audioSettings);
        EXPECT_EQ(remote->logsControl->HandleMessage(c.address, messageTo("/x")), c.logs);
    }
}

// --- the NDI stream map ---

TEST_F(RemoteControl, ReceivedStreamMapReplacesTheWholeMapWithoutSending)
{
    remote->ndiStreamMapBridge->ApplyReceived({ { "old", { "gone" } }, { "cam", { "a" } } });
    remote->ndiStreamMapBridge->ApplyReceived({ { "cam", { "x", "y" } }, { "desk", {} } });

    const NDIStreamMapBridge::StreamMap expected { { "cam", { "x", "y" } }, { "desk", {} } };
    EXPECT_EQ(remote->ndiStreams.get(), expected);
    EXPECT_TRUE(sent.empty());
}

TEST_F(RemoteControl, StreamMapGoesOutAsKeyCountAndTexts)
{
    connect();
    remote->ndiStreams.set({ { "b", { "z" } }, { "a", { "x", "y" } }, { "c", {} } });

    ASSERT_TRUE(fake.waitFor([&] { return fake.messageCount() >= 1; }, testing_support::boundedWaitMs(5000)));
    const auto messages = fake.messages();
    ASSERT_EQ(messages.size(), 1u);
    const auto& message = messages.front();
    EXPECT_EQ(message.address, "/ndistreams");
    EXPECT_EQ(message.tags, "sisssissi");
    std::vector<std::string> values;
    for (const auto& argument : message.arguments)
        values.push_back(argument.text);
    EXPECT_EQ(values, (std::vector<std::string> { "a", "2", "x", "y", "b", "1", "z", "c", "0" }));
}

using LinkedRemoteControl = testing_support::ConsoleLinkFixture<>;

TEST_F(LinkedRemoteControl, ButtonGoesOutAsItsNumberAndState)
{
    EXPECT_TRUE(remote->SendButton(0, true));
    EXPECT_TRUE(remote->SendButton(3, false));
    EXPECT_EQ(sent(2), (std::vector<std::string> { "/device/button ,ii 0 1", "/device/button ,ii 3 0" }));
    EXPECT_TRUE(settled().empty());
}

// An OSC packet body from its address, type tags and argument bytes, each
// text padded as OSC pads it.
FakeVideoConsole::Bytes rawPacket(const std::string& address, const std::string& tags,
                                  const FakeVideoConsole::Bytes& argumentBytes)
{
    FakeVideoConsole::Bytes body;
    for (const auto& text : { address, tags })
    {
        body.insert(body.end(), text.begin(), text.end());
        do
            body.push_back(0);
        while (body.size() % 4 != 0);
    }
    body.insert(body.end(), argumentBytes.begin(), argumentBytes.end());
    return body;
}

TEST_F(LinkedRemoteControl, MalformedPacketsChangeNothingInTheModel)
{
    std::size_t changes = 0;
    const auto watch = watchEveryPropertyChange(*remote, [&] { ++changes; });
    std::size_t refused = 0;
    const sigslot::scoped_connection refusals = remote->connection.onRawData.connect(
        [&](const juce::MemoryBlock&) { ++refused; });

    struct Case
    {
        const char* what;
        FakeVideoConsole::Bytes body;
    };
    const FakeVideoConsole::Bytes eight(8, 0x01);
    const std::vector<Case> cases {
        { "tag T", rawPacket("/show/record", ",T", {}) },
        { "tag h", rawPacket("/show/record", ",h", eight) },
        { "tag d", rawPacket("/show/record", ",d", eight) },
        { "an int32 of two bytes", rawPacket("/show/record", ",i", { 0, 1 }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = refused;
        ASSERT_TRUE(fake.sendFrame(c.body));
        EXPECT_TRUE(testing_support::pumpUntil([&] { return refused > before; }));
    }

    // A show document with a document type declaration is refused whole.
    ASSERT_TRUE(receive({ "/show",
                          { std::string("<?xml version=\"1.0\"?><!DOCTYPE LmrProject [<!ENTITY a \"aaaa\">]>"
                                        "<LmrProject><ShowName>&a;</ShowName></LmrProject>") } }));

    // A length above the link's cap ends the link before anything is read.
    ASSERT_TRUE(fake.sendRaw(FakeVideoConsole::lengthPrefix(Osc::TcpConnection::maxPacketSize + 1u)));
    EXPECT_TRUE(testing_support::pumpUntil([&] { return !remote->connection.IsConnected(); }));

    EXPECT_EQ(changes, 0u);
    EXPECT_TRUE(remote->connection.sendingEnabled.load());
    EXPECT_TRUE(settled().empty());
}

} // namespace
