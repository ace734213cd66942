// The links of a console channel's processing chain: the session-side model
// (ChannelProcessingProperties) kept equal to the channel's CHANNEL node in
// both directions. Continuous values convert through the tapers of the
// channel's effect parameter record, so the program and the console map
// every value alike; the links exist only while the bridge is enabled.
#pragma once

#include "records/ConsoleModels.h"
#include "sync/MxSyncEffects.h"
#include "sync/SyncTreePropertyBridge.h"

#include <memory>
#include <vector>

// The float links of the filter, equaliser and de-esser take the record
// property's taper; the on/off links and the pan links copy values unchanged.
class SyncTreeHPFBridge
{
public:
    SyncTreeHPFBridge(HPFInfo& model, MxSyncEffects::Hpf<false>& record);
    void PullFromTree();

    SyncTreePropertyBridge<bool, bool> on;
    SyncTreePropertyBridge<float, float> frequency;
    SyncTreePropertyBridge<float, float> slope;
    SyncTreePropertyBridge<bool, bool> lowerOn;
    SyncTreePropertyBridge<bool, bool> higherOn;
};

class SyncTreeEQBridge
{
public:
    SyncTreeEQBridge(EQInfo& model, MxSyncEffects::Eq<false>& record);
    void PullFromTree();

    SyncTreePropertyBridge<bool, bool> on;
    SyncTreePropertyBridge<bool, bool> lowOn;
    SyncTreePropertyBridge<float, float> lowShelf;
    SyncTreePropertyBridge<float, float> lowQ;
    SyncTreePropertyBridge<float, float> lowGain;
    SyncTreePropertyBridge<bool, bool> midOn;
    SyncTreePropertyBridge<float, float> midBell;
    SyncTreePropertyBridge<float, float> midQ;
    SyncTreePropertyBridge<float, float> midGain;
    SyncTreePropertyBridge<bool, bool> highOn;
    SyncTreePropertyBridge<float, float> highBell;
    SyncTreePropertyBridge<float, float> highQ;
    SyncTreePropertyBridge<float, float> highGain;
};

class SyncTreeDeesserBridge
{
public:
    SyncTreeDeesserBridge(DeesserInfo& model, MxSyncEffects::Deesser<false>& record);
    void PullFromTree();

    SyncTreePropertyBridge<bool, bool> on;
    SyncTreePropertyBridge<float, float> threshold;
    SyncTreePropertyBridge<float, float> ratio;
    SyncTreePropertyBridge<float, float> attack;
    SyncTreePropertyBridge<float, float> release;
    SyncTreePropertyBridge<float, float> gain;
    SyncTreePropertyBridge<float, float> frequency;
};

class SyncTreePanBridge
{
public:
    SyncTreePanBridge(PanningInfo& model, MxSyncEffects::Pan<false>& record);
    void PullFromTree();

    SyncTreePropertyBridge<bool, bool> panOn;
    SyncTreePropertyBridge<float, float> pan;
    SyncTreePropertyBridge<float, float> panLeft;
    SyncTreePropertyBridge<float, float> panRight;
};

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
