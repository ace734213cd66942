// The links of a console channel's processing chain: the session-side model
// (ChannelProcessingProperties) kept equal to the channel's CHANNEL node in
// both directions. Continuous values convert through the tapers of the
// channel's effect parameter record, so the program and the console map
// every value alike; the links exist only while the bridge is enabled.
#pragma once

#include "records/ConsoleModels.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/bridges/SyncTreePropertyBridge.h"

#include <memory>
#include <variant>
#include <vector>

// The links of one processor group, built from the group's member list (in
// ChannelBridges.cpp): each entry pairs a model member with the record's
// synced property for it and says whether the link maps through that
// property's taper (the filter, equaliser and de-esser parameters) or copies
// values unchanged (the on/off settings and the pan settings).
template <typename Model, typename Record>
class SyncTreeGroupBridge
{
public:
    SyncTreeGroupBridge(Model& model, Record& record);
    // The links go in reverse list order.
    ~SyncTreeGroupBridge();
    SyncTreeGroupBridge(const SyncTreeGroupBridge&) = delete;
    SyncTreeGroupBridge& operator=(const SyncTreeGroupBridge&) = delete;

    // Console to model, link by link in list order.
    void PullFromTree();

private:
    using Link = std::variant<std::unique_ptr<SyncTreePropertyBridge<bool, bool>>,
                              std::unique_ptr<SyncTreePropertyBridge<float, float>>>;
    std::vector<Link> links;
};

using SyncTreeHPFBridge = SyncTreeGroupBridge<HPFInfo, MxSyncEffects::Hpf<false>>;
using SyncTreeEQBridge = SyncTreeGroupBridge<EQInfo, MxSyncEffects::Eq<false>>;
using SyncTreeDeesserBridge = SyncTreeGroupBridge<DeesserInfo, MxSyncEffects::Deesser<false>>;
using SyncTreePanBridge = SyncTreeGroupBridge<PanningInfo, MxSyncEffects::Pan<false>>;

extern template class SyncTreeGroupBridge<HPFInfo, MxSyncEffects::Hpf<false>>;
extern template class SyncTreeGroupBridge<EQInfo, MxSyncEffects::Eq<false>>;
extern template class SyncTreeGroupBridge<DeesserInfo, MxSyncEffects::Deesser<false>>;
extern template class SyncTreeGroupBridge<PanningInfo, MxSyncEffects::Pan<false>>;

class ChannelSyncTreeBridge : public SyncPropertyBase<float>::Listener, public SyncPropertyBase<bool>::Listener
{
public:
    ChannelSyncTreeBridge(SyncMultiClient& client, ChannelProcessingProperties& model, int channel);
    ~ChannelSyncTreeBridge() override;
    ChannelSyncTreeBridge(const ChannelSyncTreeBridge&) = delete;
    ChannelSyncTreeBridge& operator=(const ChannelSyncTreeBridge&) = delete;

    void OnEnabledChanged(bool on);
    void OnAdvancedProcessingChanged(bool);

    // Console to model for the four processors held as one value each.
    void OnChanged(SyncPropertyBase<float>& property) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    // Model to console: only the fields that differ from the tree are written.
    void OnCompressorChanged(CompressorParams params);
    void OnNoiseGateChanged(NoiseGateParams params);
    void OnAirglowChanged(AirglowParams params);
    void OnDeepwellChanged(DeepwellParams params);

    Property_Base<bool> enabled { false };

    SyncMultiClient& client;
    ChannelProcessingProperties& model;
    const int channel;
    MxSyncEffects::ChannelParameters<false> effects;

private:
    void Refresh();
    void LinkProcessors();
    void Unlisten();

    std::unique_ptr<SyncTreePropertyBridge<unsigned char, float>> depthBridge, sparkleBridge, punchBridge;
    std::unique_ptr<SyncTreePropertyBridge<bool, bool>> advancedBridge, bypassBridge;
    std::unique_ptr<SyncTreeHPFBridge> hpfBridge;
    std::unique_ptr<SyncTreeEQBridge> eqBridge;
    std::unique_ptr<SyncTreeDeesserBridge> deesserBridge;
    std::unique_ptr<SyncTreePanBridge> panBridge;
    sigslot::scoped_connection compressorConnection, noiseGateConnection, airglowConnection, deepwellConnection;
    sigslot::scoped_connection enabledConnection, advancedConnection;
    bool applyingConsole = false; // the console's switch reaches both models by itself
};

namespace channelbridge {
// A macro value (0 to 100) as the console stores it, and back. The way back
// truncates (0.375 is 37) but allows for the float's rounding, so that
// every value the program writes reads back as itself.
float macroToStored(unsigned char value);
unsigned char macroFromStored(float stored);
} // namespace channelbridge
