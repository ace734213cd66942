/*
 * Defines the wireless receiver's tree properties and runs the streaming console's mirrors. When
 * commsActive turns true, the tree's values are loaded into the mirrors, then the links to the
 * tree and the listeners from it are set up, and the bridges go on last. When it turns false, the
 * listeners are removed and the bridges switched off, while the mirrors keep their last values.
 */
#include "sync/devices/Tidel.h"

#include "sync/tree/Vocabulary.h"

namespace MxSyncTypes {

namespace {
// Built on the first call and shared by every transmitter property.
const std::vector<juce::Identifier>& radioPath()
{
    static const std::vector<juce::Identifier> path { SyncIds::RADIO, SyncIds::RADIOTX };
    return path;
}
} // namespace

// The name serves as both member and identifier, so the two must be spelled alike: MX_TX(txRssi,
// 0) becomes txRssi(c, i, radioPath(), SyncIds::txRssi, 0). It needs c and i in scope.
#define MX_TX(name, def) name(c, i, radioPath(), SyncIds::name, def)

RadioTx::RadioTx(SyncMultiClient& c, int i)
    : MX_TX(txConnectionId, 0),
      MX_TX(txConnected, false),
      MX_TX(txDeviceSN, juce::String()),
      MX_TX(txDeviceType, WirelessMicrophoneType {}),
      MX_TX(txRssi, 0),
      MX_TX(txSignalQuality, 0),
      MX_TX(txBatteryLevel, 0),
      MX_TX(txChargingState, false),
      MX_TX(txRecord, false),
      MX_TX(txRemoteMute, false),
      MX_TX(txLevelmate, WirelessDeviceTypes::LevelmateMode {}),
      MX_TX(txPad, false)
{
}

#undef MX_TX

Radio::Radio(SyncMultiClient& c)
    : tx0(std::in_place, c, 0),
      tx1(std::in_place, c, 1),
      radioPair(c, std::vector<juce::Identifier> { SyncIds::RADIO }, SyncIds::radioPair, 0),
      radioUnpair(c, std::vector<juce::Identifier> { SyncIds::RADIO }, SyncIds::radioUnpair, juce::String()),
      radioPaired(c, std::vector<juce::Identifier> { SyncIds::RADIO }, SyncIds::radioPaired),
      rxRadioId(c, std::vector<juce::Identifier> { SyncIds::RADIO, SyncIds::RADIORX }, SyncIds::rxRadioId,
                juce::String())
{
}

} // namespace MxSyncTypes

Tidel::Tidel(SyncMultiClient& c, HidDevices& devices, SyncTreeDeviceEnvironment env)
    : SyncTreeDevice(c, devices, env),
      presenterModeSync(c, { SyncIds::SYSTEM }, SyncIds::presenterMode, false),
      presenterSoftwareSync(c, { SyncIds::SYSTEM }, SyncIds::presenterSoftware, PresenterSoftware {}),
      emergencyMuteSync(c, { SyncIds::EMERGENCYMUTE }, SyncIds::emergencyMuteActive, false),
      transmitter(c, 0)
{
    static_assert(hostedSource == sourceCount && hostedChannel == sourceCount, "the hosted port's records come last");
    // Record index and console number differ here: input 3 is console source 11 but CHANNEL node
    // 3, and processing[7] serves CHANNEL node 9.
    BuildBridges({ sources, consoleSources, true, processing, eqModes });
    connections[0] = commsActive.changed.connect(&Tidel::OnFullSyncChanged, this);
}

Tidel::~Tidel()
{
    // This link goes first because the base destructor may still clear commsActive, when the
    // members OnFullSyncChanged uses are gone. The bridges are dropped while the model exists.
    connections[0].disconnect();
    Unlisten();
    DropBridges();
    for (size_t i = connections.size(); i-- > 1;)
        connections[i].disconnect();
}

// Must name the same properties as the AddListener calls in OnFullSyncChanged, which calls this
// first so that none is registered twice.
void Tidel::Unlisten()
{
    presenterModeSync.RemoveListener(this);
    presenterSoftwareSync.RemoveListener(this);
    emergencyMuteSync.RemoveListener(this);
    transmitter.txConnected.RemoveListener(this);
    transmitter.txDeviceType.RemoveListener(this);
    transmitter.txLevelmate.RemoveListener(this);
    transmitter.txPad.RemoveListener(this);
}

// No transmitter connected: no microphone type.
void Tidel::ApplyMicrophoneType()
{
    // Depends on two tree values that may arrive in either order, so a change of either one calls
    // this. A type that arrives before txConnected leaves -1, and the connection then brings it
    // in.
    wirelessMicrophoneType.set(transmitter.txConnected.Get() ? transmitter.txDeviceType.Get() : WirelessMicrophoneType(-1));
}

void Tidel::OnFullSyncChanged(bool synced)
{
    Unlisten();
    for (size_t i = 1; i <= 3; ++i)
        connections[i].disconnect();
    SwitchBridges(false);
    if (!synced)
        return;

    presentationMode.set(presenterModeSync.Get());
    presenterSoftware.set(presenterSoftwareSync.Get());
    emergencyMute.set(emergencyMuteSync.Get());
    ApplyMicrophoneType();
    levelmateMode.set(transmitter.txLevelmate.Get());
    transmitterPad.set(transmitter.txPad.Get());

    // A page's change of a mirror goes to the tree only while comms are active.
    const auto reverse = [this](auto& mirror, auto& synced) {
        using V = typename std::remove_reference_t<decltype(mirror)>::value_type;
        return mirror.changed.connect([this, &synced](const V& v) {
            if (commsActive.get())
                synced.Set(v);
        });
    };
    // wirelessMicrophoneType gets no such link, because it is derived from two tree values and has
    // no single one to write.
    connections[1] = reverse(presentationMode, presenterModeSync);
    connections[2] = reverse(presenterSoftware, presenterSoftwareSync);
    connections[3] = reverse(emergencyMute, emergencyMuteSync);
    connections[4] = reverse(levelmateMode, transmitter.txLevelmate);
    connections[5] = reverse(transmitterPad, transmitter.txPad);

    presenterModeSync.AddListener(this);
    presenterSoftwareSync.AddListener(this);
    emergencyMuteSync.AddListener(this);
    transmitter.txConnected.AddListener(this);
    transmitter.txDeviceType.AddListener(this);
    transmitter.txLevelmate.AddListener(this);
    transmitter.txPad.AddListener(this);

    SwitchBridges(true);
}

// Four bool properties share this overload, so the address tells which one changed.
void Tidel::OnChanged(SyncPropertyBase<bool>& p)
{
    if (!commsActive.get())
        return;
    if (&p == &presenterModeSync)
        presentationMode.set(presenterModeSync.Get());
    else if (&p == &emergencyMuteSync)
        emergencyMute.set(emergencyMuteSync.Get());
    else if (&p == &transmitter.txConnected)
        ApplyMicrophoneType();
    else if (&p == &transmitter.txPad)
        transmitterPad.set(transmitter.txPad.Get());
}

void Tidel::OnChanged(SyncPropertyBase<PresenterSoftware>&)
{
    if (commsActive.get())
        presenterSoftware.set(presenterSoftwareSync.Get());
}

void Tidel::OnChanged(SyncPropertyBase<WirelessMicrophoneType>&)
{
    ApplyMicrophoneType();
}

void Tidel::OnChanged(SyncPropertyBase<WirelessDeviceTypes::LevelmateMode>&)
{
    if (commsActive.get())
        levelmateMode.set(transmitter.txLevelmate.Get());
}

std::unique_ptr<Tidel> makeTidel(SyncMultiClient& client, HidDevices& devices, SyncTreeDeviceEnvironment environment)
{
    return std::make_unique<Tidel>(client, devices, environment);
}
