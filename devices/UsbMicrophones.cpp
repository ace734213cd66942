/*
 * Builds the USB microphone and interface objects and ties each input's parameter groups to a
 * protocol object of its own. The constructors call linkInput once per input; BrambleUsb and
 * LinnetFifthGen, which also own a DepthSparklePunch, then call logWrites, so later changes are
 * recorded as text in sent. The make functions at the end hand the finished object to the caller.
 */
#include "devices/UsbMicrophones.h"

#include <cstdio>

namespace {

// The group and its protocol object follow each other; the protocol object
// is on when the builder was told to enable processing.
void linkInput(HidDevices& devices, UsbInputProcessing& input, int channel, bool fxEnable)
{
    // Has to come first, since the chains below refer to this object's params.
    input.zarnex = std::make_unique<ZarnexFx>(devices, channel);
    chain(input.zarnex->params.compressor, input.fx.compressor);
    chain(input.zarnex->params.noiseGate, input.fx.noiseGate);
    chain(input.zarnex->params.airglow, input.fx.airglow);
    chain(input.zarnex->params.deepwell, input.fx.deepwell);
    // Set last, so anything that reacts to enabled finds the four groups already chained.
    input.zarnex->enabled.set(fxEnable);
}

// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5" and 2.0 gives "2".
// Values that differ only beyond the sixth digit read the same in the log.
std::string text(float v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

// Each write as "what values...", so tests can follow the order.
void logWrites(UnitWriteLog& log, Property_Base<HighPassFiltrable>& highPass, AllAudioFxParams& fx,
               DepthSparklePunchInfo& dsp)
{
    // The handlers copy this pointer, so the log has to stay at its address for as long as they
    // are connected; growing the list is fine.
    auto* entries = &log.entries;
    log.links.emplace_back(highPass.changed.connect(
        [entries](HighPassFiltrable v) { entries->push_back("highPass " + std::to_string(int(v))); }));
    // A change to one field logs the whole group, for example "noiseGate on -40 2 100 50 60 3" for
    // threshold, attack, hold, release, range and hysteresis.
    log.links.emplace_back(fx.noiseGate.changed.connect([entries](const NoiseGateParams& g) {
        entries->push_back("noiseGate " + std::string(g.enabled ? "on " : "off ") + text(g.threshold) + " "
                           + text(g.attack) + " " + text(g.hold) + " " + text(g.release) + " " + text(g.range) + " "
                           + text(g.hysteresis));
    }));
    log.links.emplace_back(fx.compressor.changed.connect([entries](const CompressorParams& c) {
        // The slash parts the six main values from the three block values.
        entries->push_back("compressor " + std::to_string(c.mode) + " " + text(c.threshold) + " " + text(c.ratio) + " "
                           + text(c.attack) + " " + text(c.release) + " " + text(c.gain) + " / "
                           + text(c.blockThreshold) + " " + text(c.blockFourth) + " " + std::to_string(c.blockFlag));
    }));
    log.links.emplace_back(fx.deepwell.changed.connect([entries](const DeepwellParams& d) {
        entries->push_back("deepwell " + text(d.drive) + " " + text(d.tune) + " " + text(d.aux));
    }));
    log.links.emplace_back(fx.airglow.changed.connect([entries](const AirglowParams& a) {
        entries->push_back("airglow " + text(a.harmonics) + " " + text(a.tune) + " " + text(a.aux));
    }));
    // Makes a handler for a byte value. It keeps the bare name pointer, so pass a string literal,
    // which outlives the connection. The byte is converted as a number: 65 logs "depth 65", not a
    // letter.
    const auto macro = [entries](const char* what) {
        return [entries, what](unsigned char v) { entries->push_back(std::string(what) + " " + std::to_string(v)); };
    };
    // The same for switches, giving entries such as "advanced on".
    const auto flag = [entries](const char* what) {
        return [entries, what](bool v) { entries->push_back(std::string(what) + (v ? " on" : " off")); };
    };
    log.links.emplace_back(dsp.advanced.changed.connect(flag("advanced")));
    log.links.emplace_back(dsp.depth.changed.connect(macro("depth")));
    log.links.emplace_back(dsp.sparkle.changed.connect(macro("sparkle")));
    log.links.emplace_back(dsp.punch.changed.connect(macro("punch")));
    log.links.emplace_back(dsp.processing.changed.connect(flag("processing")));
}

} // namespace

// Each input has its own protocol object, on channel 0 or 1, while fxEnable applies to both.
KarstMini::KarstMini(HidDevices& devices, bool fxEnable, int keep) : CommsTargeteable(devices), keepAlive(keep)
{
    linkInput(devices, inputs[0], 0, fxEnable);
    linkInput(devices, inputs[1], 1, fxEnable);
}

Sable2::Sable2(HidDevices& devices, bool fxEnable, int) : CommsTargeteable(devices)
{
    linkInput(devices, input, 0, fxEnable);
}

OrcaSeries::OrcaSeries(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int) : CommsTargeteable(devices)
{
    // linkInput takes a bool, so any value other than fxEnabled counts as off.
    linkInput(devices, input, 0, fxEnable == ZarnexFx::fxEnabled);
}

QuillonPlus::QuillonPlus(HidDevices& devices, bool fxEnable, int, bool) : CommsTargeteable(devices)
{
    linkInput(devices, input, 0, fxEnable);
}

BrambleUsb::BrambleUsb(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int)
    : CommsTargeteable(devices), dsp(std::make_unique<DepthSparklePunch>(devices))
{
    linkInput(devices, input, 0, fxEnable == ZarnexFx::fxEnabled);
    // Connected after linkInput, so changes caused by the chaining are not logged. It dereferences
    // dsp, which the initialiser list has already created.
    logWrites(sent, highPass, input.fx, *dsp);
}

LinnetFifthGen::LinnetFifthGen(HidDevices& devices, bool fxEnable)
    : CommsTargeteable(devices), dsp(std::make_unique<DepthSparklePunch>(devices))
{
    linkInput(devices, input, 0, fxEnable);
    // The same order as in BrambleUsb, for the same reason: link first, then log.
    logWrites(sent, highPass, input.fx, *dsp);
}

std::unique_ptr<KarstMini> makeKarstMini(HidDevices& devices, bool fxEnable, int keepAlive)
{
    return std::make_unique<KarstMini>(devices, fxEnable, keepAlive);
}

std::unique_ptr<Sable2> makeSable2(HidDevices& devices, bool fxEnable, int keepAlive)
{
    return std::make_unique<Sable2>(devices, fxEnable, keepAlive);
}

std::unique_ptr<OrcaAlpha> makeOrcaAlpha(HidDevices& devices, bool fxEnable, int keepAlive)
{
    // The constructor takes the enum, so the bool is translated: true becomes fxEnabled, false
    // fxDisabled.
    return std::make_unique<OrcaAlpha>(devices, fxEnable ? ZarnexFx::fxEnabled : ZarnexFx::fxDisabled, keepAlive);
}

std::unique_ptr<OrcaGamma> makeOrcaGamma(HidDevices& devices, bool fxEnable, int keepAlive)
{
    return std::make_unique<OrcaGamma>(devices, fxEnable ? ZarnexFx::fxEnabled : ZarnexFx::fxDisabled, keepAlive);
}

std::unique_ptr<OrcaBeta> makeOrcaBeta(HidDevices& devices, bool fxEnable, int keepAlive)
{
    return std::make_unique<OrcaBeta>(devices, fxEnable ? ZarnexFx::fxEnabled : ZarnexFx::fxDisabled, keepAlive);
}

std::unique_ptr<QuillonPlus> makeQuillonPlus(HidDevices& devices, bool fxEnable, int keepAlive, bool extra)
{
    return std::make_unique<QuillonPlus>(devices, fxEnable, keepAlive, extra);
}

// Takes the enum directly, so callers holding a bool have to convert it themselves, unlike with
// the Orca functions.
std::unique_ptr<BrambleUsb> makeBrambleUsb(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAlive)
{
    return std::make_unique<BrambleUsb>(devices, fxEnable, keepAlive);
}

std::unique_ptr<LinnetFifthGen> makeLinnetFifthGen(HidDevices& devices, bool fxEnable)
{
    return std::make_unique<LinnetFifthGen>(devices, fxEnable);
}
