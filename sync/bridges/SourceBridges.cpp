/*
 * Ties a SourceInfo's values to the console tree for as long as enabled is on. A change of enabled
 * reaches the most derived OnEnabledChanged, which first lets the base rebuild the digital gain
 * link, then drops and rebuilds its own. New links are pulled at once, so the console's values win
 * over whatever the session held. Derived destructors switch enabled off themselves, while their
 * overrides can still be called.
 */
#include "sync/bridges/SourceBridges.h"

#include "sync/tree/Vocabulary.h"

namespace {

using Path = std::vector<juce::Identifier>;

const Path& sourcePath()
{
    static const Path path { SyncIds::INPUTSOURCE };
    return path;
}

const Path& mixPath()
{
    static const Path path { SyncIds::MIX };
    return path;
}

// Builds a link and copies the console's value to the session side.
template <typename Bridge, typename... Args>
std::unique_ptr<Bridge> linkAndPull(Args&&... args)
{
    auto bridge = std::make_unique<Bridge>(std::forward<Args>(args)...);
    // This pull uses the link's starting converters; one replaced on the returned link counts only
    // for later traffic.
    bridge->PullFromTree();
    return bridge;
}

} // namespace

SourceSyncTreeBridgeBase::SourceSyncTreeBridgeBase(SyncMultiClient& c, SourceInfo& s, int i)
    : client(c), source(s), index(InputSources::nodeIndex(i))
{
}

SourceSyncTreeBridgeBase::~SourceSyncTreeBridgeBase()
{
    // The signal is cut before the members go, so a late change of enabled can't call into a
    // half-destroyed object.
    enabledLink.disconnect();
    digitalGainBridge.reset();
}

void SourceSyncTreeBridgeBase::ConnectEnabled()
{
    enabledLink = enabled.changed.connect([this](bool on) { OnEnabledChanged(on); });
}

void SourceSyncTreeBridgeBase::OnEnabledChanged(bool on)
{
    digitalGainBridge.reset();
    if (on)
        digitalGainBridge = linkAndPull<SyncTreePropertyBridge<int, int>>(source.digitalGain, client, index, sourcePath(),
                                                                           SyncIds::inputDigitalGain);
}

int SourceSyncTreeBridge::mixIndex(int s, bool streamingLayout)
{
    // A number that is no source gets noNode rather than a product that could land on another
    // block. In the streaming layout source 3 starts at node 30.
    if (!InputSources::isSource(s))
        return SyncPropertyBase<int>::noNode;
    return s * (streamingLayout ? 10 : InputSources::mixesPerSource);
}

SourceSyncTreeBridge::SourceSyncTreeBridge(SyncMultiClient& c, SourceInfo& s, int i, bool streamingLayout)
    : SourceSyncTreeBridgeBase(c, s, i),
      mixLevelWithAnchor(c, mixIndex(i, streamingLayout), mixPath(), SyncIds::mixLevelWithAnchor, MxSyncTypes::Mix::LevelWithAnchorT {}),
      mixLink(c, mixIndex(i, streamingLayout), mixPath(), SyncIds::mixLink, false)
{
    // Connected last, when the synced properties that OnEnabledChanged reads are built.
    ConnectEnabled();
}

SourceSyncTreeBridge::~SourceSyncTreeBridge()
{
    enabled.set(false);
}

void SourceSyncTreeBridge::DropLinks()
{
    levelBridge.reset();
    linkBridge.reset();
    powerBridge.reset();
    phaseFlipBridge.reset();
    instrumentGainBridge.reset();
    microphoneGainBridge.reset();
    microphoneTypeBridge.reset();
}

void SourceSyncTreeBridge::OnEnabledChanged(bool on)
{
    SourceSyncTreeBridgeBase::OnEnabledChanged(on);
    DropLinks();
    if (!on)
        return;

    using Level = MxSyncTypes::Mix::LevelWithAnchorT;
    levelBridge = std::make_unique<SyncTreePropertyBridge<float, Level>>(source.level, mixLevelWithAnchor);
    // The level goes into the current send value; its anchor stays. A level
    // that is no number leaves the send as it is.
    levelBridge->toRemote = [this](float level) {
        // Starting from the current send keeps its anchor, which the starting converter would
        // replace with -1. For a NaN the unchanged send comes back, so Send finds nothing new to
        // write.
        Level v = mixLevelWithAnchor.Get();
        if (std::isfinite(level))
            v.level = level;
        return v;
    };
    levelBridge->fromRemote = [](Level v) { return v.levelAsFloat(); };
    levelBridge->PullFromTree();

    linkBridge = linkAndPull<SyncTreePropertyBridge<bool, bool>>(source.link, mixLink);
    // Any non-zero number from the console reads as on; the session writes 1 or 0.
    powerBridge = linkAndPull<SyncTreePropertyBridge<bool, int>>(source.power, client, index, sourcePath(), SyncIds::inputPower);
    phaseFlipBridge = linkAndPull<SyncTreePropertyBridge<bool, bool>>(source.phaseFlip, client, index, sourcePath(),
                                                                       SyncIds::inputPhaseFlip);
    instrumentGainBridge = linkAndPull<SyncTreePropertyBridge<int, int>>(source.instrumentGain, client, index, sourcePath(),
                                                                          SyncIds::inputInstrumentGain);
    microphoneGainBridge = linkAndPull<SyncTreePropertyBridge<int, int>>(source.microphoneGain, client, index, sourcePath(),
                                                                          SyncIds::inputMicrophoneGain);
    // The pull needs only the console-to-session direction, so the other converter can be replaced
    // afterwards: 12 is sent as 12, 13 as -1.
    microphoneTypeBridge = linkAndPull<SyncTreePropertyBridge<int, InputComboType>>(
        source.microphoneType, client, index, sourcePath(), SyncIds::inputMicrophoneType);
    // Types the console does not know are sent as "none".
    microphoneTypeBridge->toRemote = [](int type) { return InputComboType { type >= -1 && type <= 12 ? type : -1 }; };
}

Usb2HostedSyncTreeBridge::Usb2HostedSyncTreeBridge(SyncMultiClient& c, SourceInfo& s)
    : SourceSyncTreeBridgeBase(c, s, InputSources::Usb2Main)
{
    ConnectEnabled();
}

Usb2HostedSyncTreeBridge::~Usb2HostedSyncTreeBridge()
{
    enabled.set(false);
}

void Usb2HostedSyncTreeBridge::OnEnabledChanged(bool on)
{
    SourceSyncTreeBridgeBase::OnEnabledChanged(on);
    usbHostBridge.reset();
    // This setting lies under SYSTEM, not under the source's own node, so the link takes -1 in
    // place of index.
    if (on)
        usbHostBridge = linkAndPull<SyncTreePropertyBridge<int, int>>(source.usbHostOnUsb2, client, -1,
                                                                       Path { SyncIds::SYSTEM }, SyncIds::usbHostOnUsb2);
}
