/*
 * Keeps one console channel's processing model equal to its CHANNEL node, in both directions,
 * while the bridge is enabled. Single values get one property link each; compressor, gate, exciter
 * and bass enhancer are whole structs in the model, so a console change replaces one field of the
 * struct and a model change writes back only the fields that differ. OnEnabledChanged drives it
 * all: it tears every link down, refreshes the record's caches, then builds each link and fills
 * the model from the tree. The tree therefore wins at switch-on, and the comparisons before each
 * struct write stop values from echoing between the two sides.
 */
#include "sync/bridges/ChannelBridges.h"

#include "sync/records/ChannelRecords.h"
#include "sync/tree/Vocabulary.h"

#include <limits>

namespace channelbridge {

// Divides in double and rounds to float once, so 53 becomes the float nearest 0.53. Nothing is
// clamped: a value above 100 is stored as more than 1.
float macroToStored(unsigned char value)
{
    return static_cast<float>(static_cast<double>(value) / 100.0);
}

unsigned char macroFromStored(float stored)
{
    // 0.53f times 100 is 52.99999..; a thousandth of a step is far above the
    // float's error and far below the half step that must still truncate.
    return treebridge::lowByteOf(static_cast<double>(stored) * 100.0 + 1e-3);
}

} // namespace channelbridge

namespace {

// Replaces infinities as well as NaN in taper, so ToNormalised meets a single kind of non-finite
// input.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Tells the group bridge whether a link gets the taper's two converters. Only float links look at
// it, so a bool entry has to pass unchanged.
enum class Conversion
{
    unchanged,
    taper
};

// A float link that maps through the record property's taper. A value that
// is no finite number maps to the stored value the tree already holds, so
// nothing is written for it.
void taper(SyncTreePropertyBridge<float, float>& link, const MxSyncEffects::LinearParameter& p)
{
    // Both converters hold p by reference, so the record must outlive the link: a group bridge has
    // to be gone before the effects record it was built on.
    link.fromRemote = [&p](float stored) { return p.ToParameterValue(stored); };
    link.toRemote = [&p](float value) { return p.ToNormalised(std::isfinite(value) ? value : notANumber); };
}

// The member lists, in link order: model member, record property, conversion.
template <typename F>
void forEachLink(HPFInfo& m, MxSyncEffects::Hpf<false>& r, F&& link)
{
    // The order of these calls is the order in which the links are created and later pulled; they
    // are destroyed in reverse.
    constexpr auto same = Conversion::unchanged, tapered = Conversion::taper;
    link(m.on, r.hpfOn, same);
    link(m.frequency, r.hpfFrequency, tapered);
    link(m.slope, r.hpfSlope, tapered);
    // The model's two numbered options are the record's lower and higher switches, in that order;
    // swapping them would still compile, as both are bool.
    link(m.option1, r.hpfLowerOn, same);
    link(m.option2, r.hpfHigherOn, same);
}

// Each band as on, frequency, Q, gain (the model holds gain before Q).
template <typename F>
void forEachLink(EQInfo& m, MxSyncEffects::Eq<false>& r, F&& link)
{
    constexpr auto same = Conversion::unchanged, tapered = Conversion::taper;
    link(m.on, r.eqOn, same);
    link(m.lowOn, r.eqLowOn, same);
    link(m.lowShelf, r.eqLowShelf, tapered);
    link(m.lowQ, r.eqLowQ, tapered);
    link(m.lowGain, r.eqLowGain, tapered);
    link(m.midOn, r.eqMidOn, same);
    link(m.midBell, r.eqMidBell, tapered);
    link(m.midQ, r.eqMidQ, tapered);
    link(m.midGain, r.eqMidGain, tapered);
    link(m.highOn, r.eqHighOn, same);
    link(m.highBell, r.eqHighBell, tapered);
    link(m.highQ, r.eqHighQ, tapered);
    link(m.highGain, r.eqHighGain, tapered);
}

// The overload is chosen by the model type, which lets one constructor serve every group. A new
// parameter of a group needs one more line in its list, with the conversion that matches the units
// the model holds.
template <typename F>
void forEachLink(DeesserInfo& m, MxSyncEffects::Deesser<false>& r, F&& link)
{
    constexpr auto same = Conversion::unchanged, tapered = Conversion::taper;
    link(m.on, r.deesserOn, same);
    link(m.threshold, r.deesserThreshold, tapered);
    link(m.ratio, r.deesserRatio, tapered);
    link(m.attack, r.deesserAttack, tapered);
    link(m.release, r.deesserRelease, tapered);
    link(m.gain, r.deesserGain, tapered);
    link(m.frequency, r.deesserFrequency, tapered);
}

// The model's pan members hold the stored values.
template <typename F>
void forEachLink(PanningInfo& m, MxSyncEffects::Pan<false>& r, F&& link)
{
    constexpr auto same = Conversion::unchanged;
    link(m.on, r.channelPanOn, same);
    link(m.pan, r.channelPan, same);
    link(m.panL, r.channelPanL, same);
    link(m.panR, r.channelPanR, same);
}

} // namespace

// Builds one link for each entry of the matching forEachLink list. No pull is made here, so the
// owner has to call PullFromTree before it can rely on the model matching the tree.
template <typename Model, typename Record>
SyncTreeGroupBridge<Model, Record>::SyncTreeGroupBridge(Model& model, Record& record)
{
    forEachLink(model, record, [this](auto& member, auto& property, Conversion conversion) {
        using A = typename std::remove_reference_t<decltype(member)>::value_type;
        // Model member and record property share the value type A; a difference in units is
        // handled by the converters, not by the types.
        auto link = std::make_unique<SyncTreePropertyBridge<A, A>>(member, property);
        // The conversion is tested at run time, so the taper call is compiled for every float
        // entry, the unchanged pan values included: each float property must be usable as a
        // LinearParameter. The constexpr test keeps bool links, which taper cannot accept, out of
        // it.
        if constexpr (std::is_same_v<A, float>)
            if (conversion == Conversion::taper)
                taper(*link, property);
        links.emplace_back(std::move(link));
    });
}

template <typename Model, typename Record>
SyncTreeGroupBridge<Model, Record>::~SyncTreeGroupBridge()
{
    // Popping fixes the order of destruction as last to first, which a standard container's own
    // destructor does not promise.
    while (!links.empty())
        links.pop_back();
}

template <typename Model, typename Record>
void SyncTreeGroupBridge<Model, Record>::PullFromTree()
{
    // An entry holds either a bool or a float link, and visit calls the pull of whichever it is.
    // Members change one after another, so a slot on the model can run while the rest of the group
    // still has its old values.
    for (auto& link : links)
        std::visit([](auto& l) { l->PullFromTree(); }, link);
}

// The member definitions are in this source file, so other sources can link only against the
// groups instantiated here. A new group needs its own line as well as a forEachLink overload.
template class SyncTreeGroupBridge<HPFInfo, MxSyncEffects::Hpf<false>>;
template class SyncTreeGroupBridge<EQInfo, MxSyncEffects::Eq<false>>;
template class SyncTreeGroupBridge<DeesserInfo, MxSyncEffects::Deesser<false>>;
template class SyncTreeGroupBridge<PanningInfo, MxSyncEffects::Pan<false>>;

// Binds the record to the channel's node and listens to the enabled switch, nothing more; the
// links are made once enabled turns true.
ChannelSyncTreeBridge::ChannelSyncTreeBridge(SyncMultiClient& c, ChannelProcessingProperties& m, int ch)
    : client(c), model(m), channel(ch), effects(c, Channels::nodeIndex(ch))
{
    enabledConnection = enabled.changed.connect(&ChannelSyncTreeBridge::OnEnabledChanged, this);
}

// Switching off comes first, while enabledConnection still stands, so that OnEnabledChanged can
// drop the links and listeners. With the connection cut earlier, that teardown would be skipped.
ChannelSyncTreeBridge::~ChannelSyncTreeBridge()
{
    enabled.set(false);
    advancedConnection.disconnect();
    enabledConnection.disconnect();
}

// The flag is ignored because the groups are read again whichever way it switched. The four struct
// processors are not pulled here: their changes arrive through OnChanged.
void ChannelSyncTreeBridge::OnAdvancedProcessingChanged(bool)
{
    // Switching advanced processing makes the console change these groups.
    if (hpfBridge)
        hpfBridge->PullFromTree();
    if (deesserBridge)
        deesserBridge->PullFromTree();
    if (eqBridge)
        eqBridge->PullFromTree();
    if (panBridge)
        panBridge->PullFromTree();
}

// Mirrors the AddListener calls in LinkProcessors; a property added there must be added here too,
// or it would keep calling a disabled bridge. It also runs at the first switch-on, before any
// listener was added.
void ChannelSyncTreeBridge::Unlisten()
{
    auto& c = effects.compressor;
    auto& g = effects.noiseGate;
    auto& z = effects.zarnex;
    c.compressorOn.RemoveListener(this);
    for (auto* p : std::initializer_list<SyncPropertyBase<float>*> { &c.compressorThreshold, &c.compressorRatio, &c.compressorAttack, &c.compressorRelease, &c.compressorGain })
        p->RemoveListener(this);
    g.noiseGateOn.RemoveListener(this);
    for (auto* p : std::initializer_list<SyncPropertyBase<float>*> { &g.noiseGateThreshold, &g.noiseGateAttack, &g.noiseGateHold,
                                                                      &g.noiseGateRelease, &g.noiseGateRange, &g.noiseGateHysteresis })
        p->RemoveListener(this);
    z.zarnexOn.RemoveListener(this);
    for (auto* p : std::initializer_list<SyncPropertyBase<float>*> { &z.zarnexAGMix, &z.zarnexAGTune, &z.zarnexDWDrive, &z.zarnexDWTune })
        p->RemoveListener(this);
}

// The record's caches take the tree's current values (a new tree may have
// come in before the record re-bound); the listeners are not told. A cache
// that already holds the value is left alone: writing it back would put a
// float-rounded copy of the console's number into the tree and send it.
void ChannelSyncTreeBridge::Refresh()
{
    // A second record bound to the same node shows what the tree holds now, and forEachPair walks
    // both records side by side to compare each cache with its counterpart.
    MxSyncEffects::ChannelParameters<false> fresh(client, Channels::nodeIndex(channel));
    MxSyncEffects::ChannelParameters<false>::forEachPair(effects, fresh, [](auto& mine, auto& theirs) {
        const auto v = theirs.Get();
        if (!treebridge::sameValue(mine.Get(), v))
            mine.Set(v);
    });
}

// The teardown runs for both directions, so switching on starts from nothing even if links were
// left. Each link is pulled as soon as it is made, which copies the console's value over whatever
// the model held.
void ChannelSyncTreeBridge::OnEnabledChanged(bool on)
{
    // The advanced-processing slot pulls group bridges that exist only while
    // enabled, so it is connected only then: a disabled bridge holds no slot
    // on the model at all.
    advancedConnection.disconnect();
    depthBridge.reset();
    sparkleBridge.reset();
    punchBridge.reset();
    hpfBridge.reset();
    eqBridge.reset();
    deesserBridge.reset();
    panBridge.reset();
    advancedBridge.reset();
    bypassBridge.reset();
    compressorConnection.disconnect();
    noiseGateConnection.disconnect();
    airglowConnection.disconnect();
    deepwellConnection.disconnect();
    // Listeners go before the refresh; otherwise the values Refresh sets could come back through
    // OnChanged as if the console had just changed them.
    Unlisten();
    Refresh();
    if (!on)
        return;

    const int index = Channels::nodeIndex(channel);
    const std::vector<juce::Identifier> path { SyncIds::CHANNEL };
    // The converters are set before the first pull, since a plain cast to unsigned char would turn
    // a stored 0.53 into 0.
    const auto macro = [&](Property_Base<unsigned char>& value, const juce::Identifier& id) {
        auto link = std::make_unique<SyncTreePropertyBridge<unsigned char, float>>(value, client, index, path, id);
        link->toRemote = channelbridge::macroToStored;
        link->fromRemote = channelbridge::macroFromStored;
        link->PullFromTree();
        return link;
    };
    depthBridge = macro(model.dsp.depth, SyncIds::channelDepth);
    sparkleBridge = macro(model.dsp.sparkle, SyncIds::channelSparkle);
    punchBridge = macro(model.dsp.punch, SyncIds::channelPunch);
    advancedBridge = std::make_unique<SyncTreePropertyBridge<bool, bool>>(model.dsp.advanced, client, index, path,
                                                                          SyncIds::channelAdvancedProcessing);
    advancedBridge->PullFromTree();
    // Processing is on exactly while the console does not bypass it.
    bypassBridge = std::make_unique<SyncTreePropertyBridge<bool, bool>>(model.dsp.processing, client, index, path,
                                                                        SyncIds::channelBypassProcessing);
    // The inverters also have to be in place before the pull, or a bypassed channel, true in the
    // tree, would first show up in the model as processing on.
    bypassBridge->toRemote = [](bool processing) { return !processing; };
    bypassBridge->fromRemote = [](bool bypassed) { return !bypassed; };
    bypassBridge->PullFromTree();

    // The group bridges link to the properties inside effects, which Refresh has just brought up
    // to date, and not to the client by path as the links above do.
    hpfBridge = std::make_unique<SyncTreeHPFBridge>(model.hpf, effects.hpf);
    hpfBridge->PullFromTree();
    eqBridge = std::make_unique<SyncTreeEQBridge>(model.eq, effects.eq);
    eqBridge->PullFromTree();
    deesserBridge = std::make_unique<SyncTreeDeesserBridge>(model.deesser, effects.deesser);
    deesserBridge->PullFromTree();
    panBridge = std::make_unique<SyncTreePanBridge>(model.panning, effects.pan);
    panBridge->PullFromTree();
    // Connected last, when all four groups exist and the advanced switch has had its own first
    // pull; connected earlier, that pull could trigger a second reading of the groups.
    advancedConnection = model.dsp.advanced.changed.connect(&ChannelSyncTreeBridge::OnAdvancedProcessingChanged, this);

    LinkProcessors();
}

// --- the four processors held as one value each -------------------------------

namespace {

// A record parameter in model units: seconds for the gate's hold and release
// (milliseconds in the record), the negated range.
enum class Unit
{
    same,
    seconds,
    negated
};

// Converts from record to model units: a hold of 250 becomes 0.25, and a range of 40 becomes -40.
float toModel(float parameterValue, Unit u)
{
    switch (u)
    {
        case Unit::seconds: return parameterValue / 1000.0f;
        case Unit::negated: return -parameterValue;
        case Unit::same: break;
    }
    return parameterValue;
}

// The inverse of toModel: 0.25 becomes 250 and -40 becomes 40. Multiplying after dividing can
// differ in the last float digit, which is one reason why writeParameter compares before it
// converts.
float toRecord(float modelValue, Unit u)
{
    switch (u)
    {
        case Unit::seconds: return modelValue * 1000.0f;
        case Unit::negated: return -modelValue;
        case Unit::same: break;
    }
    return modelValue;
}

// Gives the record's present value in model units. It both fills the structs in LinkProcessors and
// serves as the comparison in writeParameter, so a field filled from the tree compares equal until
// someone edits it.
float current(const MxSyncEffects::LinearParameter& p, Unit u = Unit::same)
{
    return toModel(p.GetParameterValue(), u);
}

// The test stops echoes: a switch that came from the console already equals the record and is not
// sent back.
void writeBool(SyncProperty<bool>& p, bool v)
{
    if (p.Get() != v)
        p.Set(v);
}

// Compared in model units, where a value that came from the tree is exactly
// what the mapping gave; a field that is no finite number is never written.
void writeParameter(MxSyncEffects::LinearParameter& p, float field, Unit u = Unit::same)
{
    // The exact float comparison is deliberate, as a tolerance would swallow small edits. NaN
    // needs its own test because it compares unequal to everything and would otherwise always be
    // written.
    if (!std::isfinite(field) || field == current(p, u))
        return;
    p.Set(p.ToNormalised(toRecord(field, u)));
}

} // namespace

// Fills each processor's struct from the record, hands it to the model, and only then connects the
// model slot and adds the tree listeners. It relies on OnEnabledChanged having removed the
// previous connections and listeners.
void ChannelSyncTreeBridge::LinkProcessors()
{
    auto& c = effects.compressor;
    CompressorParams compressor;
    // No record field is read for the mode, so it is fixed here, and OnCompressorChanged does not
    // send it. The struct starts fresh, so whatever the model held before is replaced as a whole.
    compressor.mode = 2;
    compressor.enabled = c.compressorOn.Get();
    compressor.threshold = current(c.compressorThreshold);
    compressor.ratio = current(c.compressorRatio);
    compressor.attack = current(c.compressorAttack);
    compressor.release = current(c.compressorRelease);
    compressor.gain = current(c.compressorGain);
    // Set before the slot is connected, so this first fill does not run OnCompressorChanged as
    // though a page had made the edit.
    model.fx.compressor.set(compressor);
    compressorConnection = model.fx.compressor.changed.connect(&ChannelSyncTreeBridge::OnCompressorChanged, this);
    c.compressorOn.AddListener(this);
    for (auto* p : std::initializer_list<SyncPropertyBase<float>*> { &c.compressorThreshold, &c.compressorRatio, &c.compressorAttack, &c.compressorRelease, &c.compressorGain })
        p->AddListener(this);

    auto& g = effects.noiseGate;
    NoiseGateParams gate;
    gate.enabled = g.noiseGateOn.Get();
    gate.threshold = current(g.noiseGateThreshold);
    gate.attack = current(g.noiseGateAttack);
    gate.hold = current(g.noiseGateHold, Unit::seconds);
    gate.release = current(g.noiseGateRelease, Unit::seconds);
    gate.range = current(g.noiseGateRange, Unit::negated);
    gate.hysteresis = current(g.noiseGateHysteresis);
    model.fx.noiseGate.set(gate);
    noiseGateConnection = model.fx.noiseGate.changed.connect(&ChannelSyncTreeBridge::OnNoiseGateChanged, this);
    g.noiseGateOn.AddListener(this);
    for (auto* p : std::initializer_list<SyncPropertyBase<float>*> { &g.noiseGateThreshold, &g.noiseGateAttack, &g.noiseGateHold,
                                                                      &g.noiseGateRelease, &g.noiseGateRange, &g.noiseGateHysteresis })
        p->AddListener(this);

    auto& z = effects.zarnex;
    AirglowParams airglow;
    DeepwellParams deepwell;
    airglow.enabled = deepwell.enabled = z.zarnexOn.Get();
    airglow.harmonics = current(z.zarnexAGMix);
    airglow.tune = current(z.zarnexAGTune);
    deepwell.drive = current(z.zarnexDWDrive);
    deepwell.tune = current(z.zarnexDWTune);
    // Both models are filled before either slot is connected, so neither slot can meet a pair
    // whose shared switch still differs.
    model.fx.airglow.set(airglow);
    model.fx.deepwell.set(deepwell);
    airglowConnection = model.fx.airglow.changed.connect(&ChannelSyncTreeBridge::OnAirglowChanged, this);
    deepwellConnection = model.fx.deepwell.changed.connect(&ChannelSyncTreeBridge::OnDeepwellChanged, this);
    z.zarnexOn.AddListener(this);
    for (auto* p : std::initializer_list<SyncPropertyBase<float>*> { &z.zarnexAGMix, &z.zarnexAGTune, &z.zarnexDWDrive, &z.zarnexDWTune })
        p->AddListener(this);
}

// Finds the changed parameter by comparing addresses, converts its stored value to model units and
// replaces that one field; a property not listed changes nothing. Setting the struct runs the
// matching model slot, which finds every field equal to the record and so writes nothing.
void ChannelSyncTreeBridge::OnChanged(SyncPropertyBase<float>& p)
{
    const float stored = p.Get();
    // Stays true until the method returns, and so covers the model slots that run inside set. The
    // setter puts the earlier value back on every way out.
    const juce::ScopedValueSetter<bool> console(applyingConsole, true);
    const auto value = [stored](const MxSyncEffects::LinearParameter& param, Unit u = Unit::same) {
        return toModel(param.ToParameterValue(stored), u);
    };
    auto& c = effects.compressor;
    auto& g = effects.noiseGate;
    auto& z = effects.zarnex;
    // Copies the struct, changes the one field and sets the whole, so the other fields keep what
    // the model holds.
    const auto compressorField = [&](float CompressorParams::*field, const MxSyncEffects::LinearParameter& param) {
        auto v = model.fx.compressor.get();
        v.*field = value(param);
        model.fx.compressor.set(v);
    };
    const auto gateField = [&](float NoiseGateParams::*field, const MxSyncEffects::LinearParameter& param, Unit u) {
        auto v = model.fx.noiseGate.get();
        v.*field = value(param, u);
        model.fx.noiseGate.set(v);
    };

    if (&p == &c.compressorThreshold)
        compressorField(&CompressorParams::threshold, c.compressorThreshold);
    else if (&p == &c.compressorRatio)
        compressorField(&CompressorParams::ratio, c.compressorRatio);
    else if (&p == &c.compressorAttack)
        compressorField(&CompressorParams::attack, c.compressorAttack);
    else if (&p == &c.compressorRelease)
        compressorField(&CompressorParams::release, c.compressorRelease);
    else if (&p == &c.compressorGain)
        compressorField(&CompressorParams::gain, c.compressorGain);
    else if (&p == &g.noiseGateThreshold)
        gateField(&NoiseGateParams::threshold, g.noiseGateThreshold, Unit::same);
    else if (&p == &g.noiseGateAttack)
        gateField(&NoiseGateParams::attack, g.noiseGateAttack, Unit::same);
    else if (&p == &g.noiseGateHold)
        gateField(&NoiseGateParams::hold, g.noiseGateHold, Unit::seconds);
    else if (&p == &g.noiseGateRelease)
        gateField(&NoiseGateParams::release, g.noiseGateRelease, Unit::seconds);
    else if (&p == &g.noiseGateRange)
        gateField(&NoiseGateParams::range, g.noiseGateRange, Unit::negated);
    else if (&p == &g.noiseGateHysteresis)
        gateField(&NoiseGateParams::hysteresis, g.noiseGateHysteresis, Unit::same);
    else if (&p == &z.zarnexAGMix || &p == &z.zarnexAGTune)
    {
        auto v = model.fx.airglow.get();
        if (&p == &z.zarnexAGMix)
            v.harmonics = value(z.zarnexAGMix);
        else
            v.tune = value(z.zarnexAGTune);
        model.fx.airglow.set(v);
    }
    else if (&p == &z.zarnexDWDrive || &p == &z.zarnexDWTune)
    {
        auto v = model.fx.deepwell.get();
        if (&p == &z.zarnexDWDrive)
            v.drive = value(z.zarnexDWDrive);
        else
            v.tune = value(z.zarnexDWTune);
        model.fx.deepwell.set(v);
    }
}

// Does for the on switches what the float overload does for the levels, with one difference: the
// zarnex switch goes to two models.
void ChannelSyncTreeBridge::OnChanged(SyncPropertyBase<bool>& p)
{
    const bool on = p.Get();
    const juce::ScopedValueSetter<bool> console(applyingConsole, true);
    if (&p == &effects.compressor.compressorOn)
    {
        auto v = model.fx.compressor.get();
        v.enabled = on;
        model.fx.compressor.set(v);
    }
    else if (&p == &effects.noiseGate.noiseGateOn)
    {
        auto v = model.fx.noiseGate.get();
        v.enabled = on;
        model.fx.noiseGate.set(v);
    }
    else if (&p == &effects.zarnex.zarnexOn)
    {
        auto a = model.fx.airglow.get();
        auto d = model.fx.deepwell.get();
        a.enabled = on;
        d.enabled = on;
        // After this first set the two models disagree for a moment. applyingConsole keeps
        // OnAirglowChanged from mirroring the switch, since the next line brings the other model
        // in line anyway.
        model.fx.airglow.set(a);
        model.fx.deepwell.set(d);
    }
}

// Receives the whole struct whichever field changed, and the comparisons find the difference: an
// edit of the ratio alone leads to a single write.
void ChannelSyncTreeBridge::OnCompressorChanged(CompressorParams v)
{
    auto& c = effects.compressor;
    writeBool(c.compressorOn, v.enabled);
    writeParameter(c.compressorThreshold, v.threshold);
    writeParameter(c.compressorRatio, v.ratio);
    writeParameter(c.compressorAttack, v.attack);
    writeParameter(c.compressorRelease, v.release);
    writeParameter(c.compressorGain, v.gain);
}

void ChannelSyncTreeBridge::OnNoiseGateChanged(NoiseGateParams v)
{
    auto& g = effects.noiseGate;
    writeBool(g.noiseGateOn, v.enabled);
    writeParameter(g.noiseGateThreshold, v.threshold);
    writeParameter(g.noiseGateAttack, v.attack);
    writeParameter(g.noiseGateHold, v.hold, Unit::seconds);
    writeParameter(g.noiseGateRelease, v.release, Unit::seconds);
    // The range goes back through the same negation that LinkProcessors applied; leaving the unit
    // out would make every echoed range look like an edit and send it with the wrong sign.
    writeParameter(g.noiseGateRange, v.range, Unit::negated);
    writeParameter(g.noiseGateHysteresis, v.hysteresis);
}

// The exciter and the bass enhancer share the console's one switch. A page
// that switches one of them carries the switch to the other model at once:
// left behind, the other's stale switch would go out with its next echoed
// parameter and flip the console back.
void ChannelSyncTreeBridge::OnAirglowChanged(AirglowParams v)
{
    auto& z = effects.zarnex;
    // Written before the mirroring below, so that the nested OnDeepwellChanged finds the console's
    // switch already right.
    writeBool(z.zarnexOn, v.enabled);
    writeParameter(z.zarnexAGTune, v.tune);
    writeParameter(z.zarnexAGMix, v.harmonics);
    // With both off, a page switching the exciter on sets the bass enhancer on here; that runs
    // OnDeepwellChanged, which sees equal switches and stops, so the two slots do not call each
    // other endlessly.
    if (auto d = model.fx.deepwell.get(); !applyingConsole && d.enabled != v.enabled)
    {
        d.enabled = v.enabled;
        model.fx.deepwell.set(d);
    }
}

void ChannelSyncTreeBridge::OnDeepwellChanged(DeepwellParams v)
{
    auto& z = effects.zarnex;
    writeBool(z.zarnexOn, v.enabled);
    writeParameter(z.zarnexDWTune, v.tune);
    writeParameter(z.zarnexDWDrive, v.drive);
    // The same mirroring the other way. The test for a difference ends the exchange after one
    // step, and a console change skips it because OnChanged updates both models itself.
    if (auto a = model.fx.airglow.get(); !applyingConsole && a.enabled != v.enabled)
    {
        a.enabled = v.enabled;
        model.fx.airglow.set(a);
    }
}
