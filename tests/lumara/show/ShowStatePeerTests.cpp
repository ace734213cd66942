// A whole "/show" text made by writers we did not write (cereal's own XML
// writer for the show-state sections, Python's ElementTree for the show
// document around them) through readShowMessage and the show-state load,
// against what Python's ElementTree reading of the archive says the model
// must hold (tests/lumara/show/show_state_oracle.py).
#include "lumara/model/LumaraInfo.h"
#include "lumara/show/ShowMessage.h"

#include "tests/support/RefusalLines.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using testing_support::TempFolder;
using testing_support::TestProcess;

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace show_state_peer_tests {

namespace {

// The show document as the console lays it out (7 scenes of 10 layers,
// streams with a key, media files), with the archive's sections spliced in
// as children of the show root by text, so that the archive's own bytes
// (line ends, references, blanks) reach the reader. A second "version" and
// a second "Overlays" follow the real ones: only the first of each is read.
const char* const joinShow = R"(
import sys, xml.etree.ElementTree as ET
archive, out = sys.argv[1], sys.argv[2]
root = ET.Element("LmrShow", {"name": "B\u00fchne & Halle", "transition": "fade", "transition_time": "500",
                              "frameRate": "29.97"})
streams = ET.SubElement(root, "Streams")
ET.SubElement(streams, "Stream", {"name": "Main", "server": "rtmp://a/b?c=d&e=f", "stream_key": "s3cr3t&<key>"})
files = ET.SubElement(root, "MediaFiles")
for n in range(7):
    ET.SubElement(files, "File", {"name": "clip%d.mp4" % n, "loop": "true"})
scenes = ET.SubElement(root, "Scenes")
for s in range(7):
    scene = ET.SubElement(scenes, "Scene", {"name": "Scene %d" % s, "transition": "cut"})
    layers = ET.SubElement(scene, "VideoLayers")
    for l in range(10):
        ET.SubElement(layers, "Layer", {"source": "videoInput|%d" % (l % 6 + 1),
                                        "transform": "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080"})
show = ET.tostring(root, encoding="utf-8", xml_declaration=True)
text = open(archive, "rb").read()
inner = text[text.index(b">", text.index(b"<cereal")) + 1:text.rindex(b"</cereal>")]
extra = b"<version>5</version><Overlays><value0><name>not read</name></value0></Overlays>"
with open(out, "wb") as f:
    f.write(show.replace(b"</LmrShow>", inner + extra + b"</LmrShow>"))
)";

// The captured output lines and the exit result of one child process. A default-made value counts
// as a failure, so a process that never started needs no separate state.
struct ProcessRun
{
    std::vector<std::string> lines;
    bool succeeded = false;
};

// Runs the program to its end and collects its output. Nothing is thrown or asserted here: callers
// must look at succeeded, which stays false when the start fails or the exit code is not 0.
ProcessRun run(const std::vector<std::string>& argv)
{
    ProcessRun result;
    auto process = TestProcess::start(argv);
    if (!process)
        return result;
    // Nothing is ever sent to the child, so its input is closed first; a child that reads it then
    // sees the end instead of waiting. All output is taken before wait, so that a child with much
    // to write is not held up by an unread stream.
    process->closeInput();
    while (auto line = process->readLine(60000))
        result.lines.push_back(*line);
    result.succeeded = process->wait(60000) == 0;
    return result;
}

// The script is run from the source tree, so the path does not depend on the directory the test is
// started in.
std::string oracle()
{
    return testing_support::sourceRoot() + "/tests/lumara/show/show_state_oracle.py";
}

// The length is passed along because the bytes carry no terminating zero. Line ends go through as
// they are, which the variants with other line ends depend on.
juce::String readText(const std::string& path)
{
    const auto bytes = testing_support::readBytes(path);
    return juce::String::fromUTF8(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// One member as text, with how to compare it: 'i' integer, 'b' bool, 'f'
// float (as its bit pattern), 's' text.
struct Value
{
    // The kind also decides how expected converts the oracle's value. Text is the default, so an
    // empty Value is an empty text.
    char kind = 's';
    std::string text;
    // Both kind and text must match. The comparison of two whole snapshots rests on this, and
    // there the sets of keys must be the same as well.
    bool operator==(const Value&) const = default;
};

using Snapshot = std::map<std::string, Value>;

// Gives the eight hex digits of the float's representation, so 1.0f becomes "3f800000". Comparing
// these leaves no tolerance: a difference in the last bit shows, and 0.0f and -0.0f count as
// different. The copy through memcpy avoids reading a float through an integer pointer, which the
// language does not allow.
std::string floatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08x", bits);
    return buffer;
}

// Every member that the show-state archive reaches, by the oracle's keys.
class Walk
{
public:
    // Filled by the methods below by assignment, so a key used twice silently keeps the later
    // value. Keys must therefore be unique over the whole model.
    Snapshot values;

    void i(const std::string& key, long long v) { values[key] = { 'i', std::to_string(v) }; }
    // Stored as text rather than as 'i', because expected casts integers to a signed 64-bit type,
    // which cannot hold a mask above 9223372036854775807. As text, the oracle's digits are
    // compared as they stand.
    void u(const std::string& key, unsigned long long v) { values[key] = { 's', std::to_string(v) }; }
    // The two words must stay the same as those expected writes for kind 'b', since the comparison
    // is between texts.
    void b(const std::string& key, bool v) { values[key] = { 'b', v ? "true" : "false" }; }
    void f(const std::string& key, float v) { values[key] = { 'f', floatBits(v) }; }
    void s(const std::string& key, const juce::String& v) { values[key] = { 's', v.toStdString() }; }
    void s(const std::string& key, const std::string& v) { values[key] = { 's', v }; }

    // Spreads one source over three keys, so that a mismatch names the part that differs. The key
    // comes without a trailing dot: "overlays.0.source" gives "overlays.0.source.kind" and so on.
    void source(const std::string& key, const MultiLayerSource& v)
    {
        i(key + ".kind", v.kind);
        i(key + ".id", v.id);
        s(key + ".text", v.text);
    }
};

// Shared by each audio source's compressor and the master level block, which offer the same six
// properties. Unlike in Walk::source, the prefix must already end with its dot: "masterLevelon."
// gives "masterLevelon.ratio".
template <typename Block>
void compressor(Walk& w, const std::string& p, const Block& c)
{
    w.b(p + "on", c.on.get());
    w.f(p + "threshold", c.threshold.get());
    w.f(p + "ratio", c.ratio.get());
    w.f(p + "attack", c.attack.get());
    w.f(p + "release", c.release.get());
    w.f(p + "gain", c.gain.get());
}

// Flattens the model into one map without changing it. List elements are keyed by their position
// from 0, so the number of elements shapes the set of keys, and two models with lists of different
// lengths never compare equal. A member left out here is not compared by any test that relies on
// snapshots; a new one needs a line here under the key the oracle uses.
Snapshot walk(const LumaraInfo& m)
{
    Walk w;
    w.i("version", m.version);
    w.i("developerVersion", m.developerVersion);
    for (std::size_t n = 0; n < m.videoSources.size(); ++n)
    {
        const auto& v = m.videoSources[n];
        const auto p = "videoSources." + std::to_string(n) + ".";
        w.i(p + "index", v.index.get());
        w.s(p + "name", v.name.get());
        w.i(p + "type", static_cast<int>(v.type.get()));
        w.s(p + "standard", v.standard.get());
        w.i(p + "key_mode", static_cast<int>(v.key_mode.get()));
        w.i(p + "key_colour", v.key_colour.get());
        w.source(p + "key_layer", v.key_layer.get());
        w.b(p + "key_advanced", v.key_advanced.get());
        w.b(p + "key_bypass", v.key_bypass.get());
        // Each name serves as the key's last part, so it must match the oracle's spelling. The
        // pointers lead into the current video source and are used up within this pass of the
        // loop.
        const std::pair<const char*, const Property_Base<float>*> floats[] = {
            { "chroma_hue", &v.chroma_hue },
            { "chroma_a", &v.chroma_a },
            { "chroma_b", &v.chroma_b },
            { "chroma_key_lift", &v.chroma_key_lift },
            { "chroma_key_gain", &v.chroma_key_gain },
            { "chroma_luma_sup", &v.chroma_luma_sup },
            { "chroma_luma_comp", &v.chroma_luma_comp },
            { "chroma_ycbcr_gain_x", &v.chroma_ycbcr_gain_x },
            { "chroma_ycbcr_gain_y", &v.chroma_ycbcr_gain_y },
            { "chroma_ycbcr_gain_z", &v.chroma_ycbcr_gain_z },
            { "chroma_lift", &v.chroma_lift },
            { "chroma_box_gain", &v.chroma_box_gain },
            { "chroma_box_softness", &v.chroma_box_softness },
            { "chroma_box_edge_x", &v.chroma_box_edge_x },
            { "chroma_box_edge_y", &v.chroma_box_edge_y },
            { "chroma_box_edge_width", &v.chroma_box_edge_width },
            { "chroma_box_edge_height", &v.chroma_box_edge_height },
            { "chroma_box_edge_corner_radius", &v.chroma_box_edge_corner_radius },
            { "luma_key_lift", &v.luma_key_lift },
            { "luma_key_gain", &v.luma_key_gain },
            { "luma_ycbcr_gain_x", &v.luma_ycbcr_gain_x },
            { "luma_ycbcr_gain_y", &v.luma_ycbcr_gain_y },
            { "luma_ycbcr_gain_z", &v.luma_ycbcr_gain_z },
            { "luma_lift", &v.luma_lift },
            { "luma_box_gain", &v.luma_box_gain },
            { "luma_box_softness", &v.luma_box_softness },
            { "luma_box_edge_x", &v.luma_box_edge_x },
            { "luma_box_edge_y", &v.luma_box_edge_y },
            { "luma_box_edge_width", &v.luma_box_edge_width },
            { "luma_box_edge_height", &v.luma_box_edge_height },
            { "luma_box_edge_corner_radius", &v.luma_box_edge_corner_radius },
        };
        for (const auto& [name, property] : floats)
            w.f(p + name, property->get());
        w.b(p + "chroma_box_invert", v.chroma_box_invert.get());
        w.b(p + "luma_key_invert", v.luma_key_invert.get());
        w.b(p + "luma_matte_mode", v.luma_matte_mode.get());
    }
    for (std::size_t n = 0; n < m.overlays.size(); ++n)
    {
        const auto& o = m.overlays[n];
        const auto p = "overlays." + std::to_string(n) + ".";
        w.s(p + "name", o.name.get());
        w.source(p + "source", o.source.get());
        const auto t = o.transform.get();
        // The three rectangles are all laid out as x, y, width, height, so index 2 is the width in
        // each. The crop holds floats and is compared by bits, the other two are whole numbers:
        // "overlays.0.transform.crop.2" is the bit pattern of the first overlay's crop width.
        const int frame[] = { t.frame.getX(), t.frame.getY(), t.frame.getWidth(), t.frame.getHeight() };
        const float crop[] = { t.crop.getX(), t.crop.getY(), t.crop.getWidth(), t.crop.getHeight() };
        const int placement[] = { t.placement.getX(), t.placement.getY(), t.placement.getWidth(),
                                  t.placement.getHeight() };
        for (int k = 0; k < 4; ++k)
        {
            w.i(p + "transform.frame." + std::to_string(k), frame[k]);
            w.f(p + "transform.crop." + std::to_string(k), crop[k]);
            w.i(p + "transform.placement." + std::to_string(k), placement[k]);
        }
        w.f(p + "transform.corners", t.corners);
        w.b(p + "fade_enable", o.fade_enable.get());
        w.i(p + "fade_ms", o.fade_ms.get());
    }
    for (std::size_t n = 0; n < m.ndiSources.size(); ++n)
    {
        const auto& d = m.ndiSources[n];
        const auto p = "ndiSources." + std::to_string(n) + ".";
        // The property holds both as a pair; two keys show which half of it differs.
        w.s(p + "name", d.nameAndAddress.get().first);
        w.s(p + "address", d.nameAndAddress.get().second);
        w.b(p + "ptz_enabled", d.ptz_enabled.get());
    }
    const auto& ns = m.ndiSender;
    w.i("ndiSender.version", ns.version);
    w.i("ndiSender.outputType", static_cast<int>(ns.outputType.get()));
    w.s("ndiSender.multicastIP", ns.multicastIP.get());
    w.s("ndiSender.multicastNetmask", ns.multicastNetmask.get());
    w.s("ndiSender.multicastTTL", ns.multicastTTL.get());
    w.i("ndiSender.connection", static_cast<int>(ns.connection.get()));
    w.i("ndiSender.hx", static_cast<int>(ns.hx.get()));
    w.i("ndiSender.videoCodec", static_cast<int>(ns.videoCodec.get()));
    w.i("ndiSender.bitrate", static_cast<int>(ns.bitrate.get()));
    w.i("ndiSender.audioCodec", static_cast<int>(ns.audioCodec.get()));
    w.s("ndiSender.groupNames", ns.groupNames.get());
    w.i("ndiReceiver.connection", static_cast<int>(m.ndiReceiver.connection.get()));
    w.s("ndiReceiver.groupNames", m.ndiReceiver.groupNames.get());
    const auto& g = m.ndiGeneral;
    w.i("ndiGeneral.version", g.version);
    w.s("ndiGeneral.discoveryIP", g.discoveryIP.get());
    w.b("ndiGeneral.discoveryEnable", g.discoveryEnable.get());
    w.s("ndiGeneral.bridgeName", g.bridgeName.get());
    w.s("ndiGeneral.bridgeIP", g.bridgeIP.get());
    w.s("ndiGeneral.bridgePort", g.bridgePort.get());
    // The spelling of this key matters beyond the comparison: isSecret recognises it by
    // "EncryptionKey" and so keeps the value out of failure messages.
    w.s("ndiGeneral.bridgeEncryptionKey", g.bridgeEncryptionKey.get());
    w.b("ndiGeneral.bridgeEnable", g.bridgeEnable.get());

    for (std::size_t n = 0; n < m.audioSources.size(); ++n)
    {
        const auto& a = m.audioSources[n];
        const auto p = "audioSources." + std::to_string(n) + ".";
        w.i(p + "version", a.version);
        w.i(p + "index", a.index.get());
        w.b(p + "enabled", a.enabled.get());
        w.i(p + "position", a.position.get());
        w.s(p + "name", a.name.get());
        w.i(p + "level", a.level.get());
        w.b(p + "listen", a.listen.get());
        w.i(p + "type", static_cast<int>(a.type.get()));
        w.b(p + "p48", a.p48.get());
        // The mixes are nested lists, so their keys carry two positions:
        // "audioSources.3.mixes.1.mute" is the mute of the second mix of the fourth source.
        for (std::size_t j = 0; j < a.mixes.size(); ++j)
        {
            const auto q = p + "mixes." + std::to_string(j) + ".";
            w.f(q + "level", a.mixes[j].level.get());
            w.b(q + "mute", a.mixes[j].mute.get());
            w.b(q + "disabled", a.mixes[j].disabled.get());
            w.b(q + "link", a.mixes[j].link.get());
        }
        const auto& c = a.channelProcessing;
        const auto q = p + "channelProcessing.";
        // Two keys of this block differ from the member names: "dsp.version" carries macroGroup,
        // and "dsp.enabled" carries processing.
        w.i(q + "dsp.version", c.dsp.macroGroup);
        w.i(q + "dsp.depth", c.dsp.depth.get());
        w.i(q + "dsp.sparkle", c.dsp.sparkle.get());
        w.i(q + "dsp.punch", c.dsp.punch.get());
        w.b(q + "dsp.advanced", c.dsp.advanced.get());
        w.b(q + "dsp.enabled", c.dsp.processing.get());
        const auto& e = c.eq;
        w.b(q + "eq.on", e.on.get());
        w.b(q + "eq.lowOn", e.lowOn.get());
        w.f(q + "eq.lowShelf", e.lowShelf.get());
        w.f(q + "eq.lowGain", e.lowGain.get());
        w.f(q + "eq.lowQ", e.lowQ.get());
        w.b(q + "eq.midOn", e.midOn.get());
        w.f(q + "eq.midBell", e.midBell.get());
        w.f(q + "eq.midGain", e.midGain.get());
        w.f(q + "eq.midQ", e.midQ.get());
        w.b(q + "eq.highOn", e.highOn.get());
        w.f(q + "eq.highBell", e.highBell.get());
        w.f(q + "eq.highGain", e.highGain.get());
        w.f(q + "eq.highQ", e.highQ.get());
        w.b(q + "hpf.on", c.hpf.on.get());
        w.f(q + "hpf.frequency", c.hpf.frequency.get());
        w.f(q + "hpf.slope", c.hpf.slope.get());
        const auto& ng = c.noiseGate;
        w.b(q + "noiseGate.on", ng.on.get());
        w.f(q + "noiseGate.threshold", ng.threshold.get());
        w.f(q + "noiseGate.attack", ng.attack.get());
        w.f(q + "noiseGate.hold", ng.hold.get());
        w.f(q + "noiseGate.release", ng.release.get());
        w.f(q + "noiseGate.range", ng.range.get());
        w.f(q + "noiseGate.hysteresis", ng.hysteresis.get());
        compressor(w, q + "compressor.", c.compressor);
        const auto& d = c.deesser;
        w.b(q + "deesser.on", d.on.get());
        w.f(q + "deesser.threshold", d.threshold.get());
        w.f(q + "deesser.ratio", d.ratio.get());
        w.f(q + "deesser.attack", d.attack.get());
        w.f(q + "deesser.release", d.release.get());
        w.f(q + "deesser.gain", d.gain.get());
        w.f(q + "deesser.frequency", d.frequency.get());
        const auto& x = c.exciter;
        w.b(q + "exciter.on", x.on.get());
        w.f(q + "exciter.aGTune", x.aGTune.get());
        w.f(q + "exciter.aGMix", x.aGMix.get());
        w.f(q + "exciter.dWDrive", x.dWDrive.get());
        w.f(q + "exciter.dWTune", x.dWTune.get());
        w.b(q + "panning.on", c.panning.on.get());
        w.f(q + "panning.pan", c.panning.pan.get());
        w.f(q + "panning.panL", c.panning.panL.get());
        w.f(q + "panning.panR", c.panning.panR.get());
        w.s(p + "txrfid", a.txrfid.get());
    }

    const auto& ms = m.mixerSettings;
    w.i("mixerSettings.version", ms.version);
    w.i("mixerSettings.phones1type", static_cast<int>(ms.phones1type.get()));
    w.i("mixerSettings.phones2type", static_cast<int>(ms.phones2type.get()));
    w.i("mixerSettings.rec_multi", static_cast<int>(ms.rec_multi.get()));
    w.i("mixerSettings.usb_multi", static_cast<int>(ms.usb_multi.get()));
    w.b("mixerSettings.fixed_level", ms.fixed_level.get());
    w.b("mixerSettings.rec_bypass_proc", ms.rec_bypass_proc.get());
    w.b("mixerSettings.hdmi_out_enabled", ms.hdmi_out_enabled.get());
    w.b("mixerSettings.usb_bypass_proc", ms.usb_bypass_proc.get());
    w.i("mixerSettings.pgm_record_mode", static_cast<int>(ms.pgm_record_mode.get()));
    for (std::size_t j = 0; j < ms.outputmix_selection.size(); ++j)
        w.i("mixerSettings.outputmix_selection." + std::to_string(j),
            static_cast<int>(ms.outputmix_selection[j].get()));
    // The size of the scene masks bounds all three lists, so the media and input masks must have
    // at least as many entries.
    for (std::size_t k = 0; k < ms.scene_audio_mask.size(); ++k)
    {
        // Masks go through u, not i, because every bit of an unsigned value may be in use.
        w.u("mixerSettings.scene_audio_mask." + std::to_string(k), ms.scene_audio_mask[k].get());
        w.u("mixerSettings.media_audio_mask." + std::to_string(k), ms.media_audio_mask[k].get());
        w.u("mixerSettings.input_audio_mask." + std::to_string(k), ms.input_audio_mask[k].get());
    }
    compressor(w, "masterLevelon.", m.masterLevelon);
    w.b("audioDelay.on", m.audioDelay.on.get());
    w.i("audioDelay.displayUnit", static_cast<int>(m.audioDelay.displayUnit.get()));
    w.i("audioDelay.valueMs", m.audioDelay.valueMs.get());
    w.i("autoSwitching.version", m.autoSwitching.version);
    w.i("autoSwitching.min_hold", static_cast<int>(m.autoSwitching.min_hold.get()));
    for (std::size_t k = 0; k < m.autoSwitching.items.size(); ++k)
    {
        const auto q = "autoSwitching.items." + std::to_string(k) + ".";
        w.b(q + "enabled", m.autoSwitching.items[k].enabled.get());
        w.i(q + "priority", static_cast<int>(m.autoSwitching.items[k].priority.get()));
        w.u(q + "links_mask", m.autoSwitching.items[k].links_mask.get());
    }
    return w.values;
}

// The oracle's JSON in the walk's forms; members it does not name keep what
// a fresh model holds (a copied record's members that the archive does not
// carry take a fresh record's values, which are a fresh model's).
Snapshot expected(const juce::var& json)
{
    // Starting from a fresh model's walk fixes both the set of keys and the kind of each value;
    // the oracle's JSON then only replaces texts.
    LumaraInfo fresh;
    auto out = walk(fresh);
    auto* object = json.getDynamicObject();
    // Output that is not a JSON object gives an empty snapshot. A walk is never empty, so callers
    // can tell this failure from a real expectation.
    if (object == nullptr)
        return {};
    for (const auto& property : object->getProperties())
    {
        const auto key = property.name.toString().toStdString();
        // A search from the end limited to position 0 is a test for a prefix. These entries have
        // no place in the walk and would otherwise be reported as unknown keys.
        if (key.rfind("_copied.", 0) == 0)
            continue;
        const auto place = out.find(key);
        if (place == out.end())
        {
            // A key that the walk does not have must fail the test, not be passed over. The added
            // entry has no counterpart in a loaded model's snapshot, so the comparison fails and
            // the message reads "unknown key x: got nothing, want" with nothing after it.
            out["unknown key " + key] = {};
            continue;
        }
        auto& value = place->second;
        const auto& v = property.value;
        // The kind recorded by the walk, not the JSON's own type, picks the conversion, so both
        // sides end up in the same text form. A JSON number is read as a double and then narrowed
        // to float before its bits are taken: 0.1 becomes "3dcccccd", the same as 0.1f in the
        // model.
        switch (value.kind)
        {
            case 'i': value.text = std::to_string(static_cast<juce::int64>(v)); break;
            case 'b': value.text = static_cast<bool>(v) ? "true" : "false"; break;
            case 'f': value.text = floatBits(static_cast<float>(static_cast<double>(v))); break;
            default: value.text = v.toString().toStdString();
        }
    }
    return out;
}

// Looks for the words anywhere in the key, with case mattering, so nested keys and those prefixed
// with "unknown key " are covered too. A new secret member needs its name added here, or its value
// may be printed by a failing test.
bool isSecret(const std::string& key)
{
    return key.find("EncryptionKey") != std::string::npos || key.find("stream_key") != std::string::npos;
}

// The keys whose values differ, with both values except for secrets.
std::string differences(const Snapshot& got, const Snapshot& want)
{
    // Goes through the wanted keys alone. A key that only the model has makes the snapshots
    // unequal without being listed, so an empty message beside a failed comparison points to extra
    // elements in the model.
    std::string out;
    int shown = 0;
    for (const auto& [key, value] : want)
    {
        const auto place = got.find(key);
        if (place != got.end() && place->second == value)
            continue;
        // Twenty differences are listed; the twenty-first ends the search, which keeps the message
        // readable when a whole section fails to load.
        if (++shown > 20)
            break;
        out += key;
        if (!isSecret(key))
            out += ": got " + (place == got.end() ? std::string("nothing") : place->second.text) + ", want "
                   + value.text;
        out += "\n";
    }
    return out;
}

// Counts the keys of the first snapshot that the second lacks or holds with another value. Keys
// found only in the second are not counted.
std::size_t differingKeys(const Snapshot& a, const Snapshot& b)
{
    std::size_t count = 0;
    for (const auto& [key, value] : a)
        if (const auto place = b.find(key); place == b.end() || !(place->second == value))
            ++count;
    return count;
}

// Counts the model's post-change notices.
struct ChangeCount
{
    // The handler holds a pointer to this object, so the object must stay where it was made. The
    // count is declared before the connections: it is set to 0 before any handler exists, and the
    // connections end before it goes away.
    explicit ChangeCount(LumaraInfo& model) : connections(watchEveryPropertyChange(model, [this] { ++count; })) {}
    int count = 0;
    // Scoped connections disconnect when destroyed, so counting stops with the end of this object.
    std::vector<sigslot::scoped_connection> connections;
};

// Holds the archives that all tests of the suite share. They are written once, and the tests treat
// them as input that does not change; what is derived from them is written to files of its own.
class ShowStatePeers : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The writer gets the folder as its one argument
    // and must leave its files there under the names that archive builds.
    static void SetUpTestSuite()
    {
        folder = new TempFolder();
        ASSERT_TRUE(run({ SHOW_STATE_WRITER, folder->path() }).succeeded);
    }

    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    // Only builds the path, for example "archive_v5.xml" in the shared folder; it does not check
    // that the file is there. The folder exists only between the suite's set-up and tear-down.
    static std::string archive(int version) { return folder->file("archive_v" + std::to_string(version) + ".xml"); }

    // What the oracle says a fresh model holds after loading the archive.
    static Snapshot oracleOf(const std::string& path)
    {
        // The script must print its whole answer on exactly one line. More lines, none, or a
        // failing exit give an empty snapshot, which the tests check for before they compare
        // anything.
        const auto result = run({ "/usr/bin/python3", oracle(), "expect", path });
        if (!result.succeeded || result.lines.size() != 1)
            return {};
        return expected(juce::JSON::parse(juce::String::fromUTF8(result.lines[0].c_str())));
    }

    // The archive's sections inside an ElementTree-written show document.
    static juce::String showTextOf(const std::string& path)
    {
        // Written beside its input, so "archive_v9.xml" gives "archive_v9.xml.show.xml". A second
        // call for the same archive writes the same file again.
        const auto out = path + ".show.xml";
        // After "-c" and the script, the two paths arrive as sys.argv[1] and sys.argv[2]. The
        // script looks for the cereal element's tags by their bytes and raises an error if they
        // are not found, which ends here as an empty text.
        if (!run({ "/usr/bin/python3", "-c", joinShow, path, out }).succeeded)
            return {};
        return readText(out);
    }

    // Reads the text and loads it into the model as the "/show" handler does.
    static void load(const juce::String& text, LumaraInfo& model)
    {
        // A fresh message for each load, so nothing is left over from an earlier one. The asserts
        // leave this function only, and the calling test goes on after a failure.
        ShowMessage message;
        const auto read = readShowMessage(text, message);
        ASSERT_TRUE(read.wasOk()) << read.getErrorMessage();
        // The two escaped bytes are the UTF-8 form of the u with umlaut. The name also holds an
        // ampersand, which the document carries as a reference, so this checks both the decoding
        // and the resolving of references.
        EXPECT_EQ(message.show.GetProperty("name", {}), juce::String::fromUTF8("B\xc3\xbchne & Halle"));
        // The counts are those of the joining script's loops, 7 scenes of 10 layers. The size is
        // asserted, not just expected, because the next line reads the element at index 6.
        ASSERT_EQ(message.show.scenes.size(), 7u);
        EXPECT_EQ(message.show.scenes[6].layers.size(), 10u);
        // Reading fills the message alone; the model is first touched here, after the whole text
        // has been accepted.
        const auto loaded = LoadShowMessage(message, model);
        ASSERT_TRUE(loaded.wasOk()) << loaded.getErrorMessage();
    }

    static inline TempFolder* folder = nullptr;
};

TEST_F(ShowStatePeers, EveryArchiveVersionLoadsWhatTheOracleReadsAndChangesNothingWhenSentAgain)
{
    for (int version = 5; version <= 12; ++version)
    {
        SCOPED_TRACE("archive version " + std::to_string(version));
        const auto want = oracleOf(archive(version));
        // Without this a failing oracle would show up further down as a confusing mismatch.
        ASSERT_FALSE(want.empty());
        // The archive must move the model well away from its defaults.
        EXPECT_GT(differingKeys(want, walk(LumaraInfo())), 1000u);
        const auto text = showTextOf(archive(version));
        ASSERT_TRUE(text.isNotEmpty());

        // A new model for each version, so that a value which one version fails to load cannot be
        // covered by the version before it.
        LumaraInfo model;
        load(text, model);
        const auto got = walk(model);
        EXPECT_TRUE(got == want) << differences(got, want);

        // Connected after the first load, whose many changes are not the subject here. From now on
        // a single notice means that sending the same text again set some property to another
        // value.
        ChangeCount changes(model);
        load(text, model);
        EXPECT_EQ(changes.count, 0);
        // The absence of notices does not prove that the values stayed, so they are compared once
        // more.
        EXPECT_TRUE(walk(model) == want);
    }
}

TEST_F(ShowStatePeers, ElementTreeVariantsOfAnArchiveLoadTheSame)
{
    for (const int version : { 9, 12 })
    {
        const auto want = oracleOf(archive(version));
        ASSERT_FALSE(want.empty());
        TempFolder variants;
        ASSERT_TRUE(run({ "/usr/bin/python3", oracle(), "variants", archive(version), variants.path() }).succeeded);
        // The names must match the files that the oracle's "variants" command writes into the
        // folder.
        for (const char* name : { "shuffled.xml", "crlf.xml", "entities.xml", "blanks.xml" })
        {
            SCOPED_TRACE(std::string(name) + " of archive version " + std::to_string(version));
            // The variant still says the same to the oracle.
            EXPECT_TRUE(oracleOf(variants.file(name)) == want);
            // The joining script copies the inner bytes untouched, so the variant's own line ends,
            // references and blanks are still there when the reader gets the text.
            const auto text = showTextOf(variants.file(name));
            ASSERT_TRUE(text.isNotEmpty());
            LumaraInfo model;
            load(text, model);
            const auto got = walk(model);
            // The wanted values come from the original archive, not from the variant, so a pass
            // means that both load alike.
            EXPECT_TRUE(got == want) << differences(got, want);
        }
    }
}

// Builds a well-formed text, so that its depth is the one unusual thing about it.
juce::String nested(int depth)
{
    juce::String text = "<LmrShow>";
    // Each level takes 7 bytes, 3 to open and 4 to close, and the root's tags take 19 together.
    // Reserving 8 for each level plus 32 is therefore enough: 800,032 bytes for a depth of
    // 100,000, where 700,019 are used.
    text.preallocateBytes(static_cast<size_t>(depth) * 8 + 32);
    for (int k = 0; k < depth; ++k)
        text << "<a>";
    for (int k = 0; k < depth; ++k)
        text << "</a>";
    return text + "</LmrShow>";
}

juce::String huge()
{
    // 20 MB of well-formed show text: over the size limit, not over any other.
    juce::String text = "<LmrShow><AudioMixer><version>4</version></AudioMixer><Pad>";
    // 1023 characters and a line end make 1024 bytes, and 20 * 1024 such lines make 20,971,520
    // bytes. The 21 MB reserved below leave room for the tags, so the appending loop does not have
    // to move the text.
    const juce::String line = juce::String::repeatedString("x", 1023) + "\n";
    text.preallocateBytes(21u << 20);
    for (int k = 0; k < 20 * 1024; ++k)
        text << line;
    return text + "</Pad></LmrShow>";
}

TEST_F(ShowStatePeers, RefusedTextsChangeNoValueOfTheModel)
{
    const auto valid = showTextOf(archive(12));
    ASSERT_TRUE(valid.isNotEmpty());
    // The description labels the trace of a failing case, and the text is what the reader gets.
    struct Case
    {
        const char* what;
        juce::String text;
    };
    // Covers excessive depth, entities, size, broken structure and missing content. In the
    // exponential case each entity repeats the one before it ten times: a has 10 characters, b
    // 100, c 1,000 and d 10,000. The malformed and the shortened texts are made from the valid
    // one, so they differ from an accepted text by that damage alone.
    const Case cases[] = {
        { "100,000 nested elements", nested(100000) },
        { "self-referencing entity",
          "<?xml version=\"1.0\"?><!DOCTYPE LmrShow [<!ENTITY a \"&a;\">]><LmrShow name=\"&a;\">"
          "<AudioMixer><version>1</version></AudioMixer></LmrShow>" },
        { "exponential entity",
          "<?xml version=\"1.0\"?><!DOCTYPE LmrShow [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;"
          "&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;"
          "&c;\">]><LmrShow name=\"&d;\"><AudioMixer><version>1</version></AudioMixer></LmrShow>" },
        { "20 MB", huge() },
        { "not well-formed", valid.replace("</Scenes>", "</Scene>") },
        { "cut short", valid.substring(0, valid.length() / 2) },
        { "no root", "<?xml version=\"1.0\"?><!-- nothing -->" },
        { "empty", juce::String() },
    };

    // The model is first given values other than the defaults. On a fresh model, a refusal that
    // reset everything would go unnoticed.
    LumaraInfo model;
    load(valid, model);
    const auto before = walk(model);
    ASSERT_FALSE(model.HasDefaultValues());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Log and counter are new for each case, so one line and no changes are what this text
        // alone caused.
        testing_support::RefusalLines log;
        ChangeCount changes(model);
        ShowMessage message;
        // A marker that shows whether the reader wrote to the message before it refused the text;
        // a refused text must leave the caller's message as it was.
        message.archiveText = "kept";
        const auto read = readShowMessage(c.text, message, log.notices);
        EXPECT_TRUE(read.failed());
        EXPECT_FALSE(read.getErrorMessage().isEmpty());
        EXPECT_EQ(message.archiveText, "kept");
        EXPECT_TRUE(message.show.scenes.empty());
        // Exactly one line for each refusal. It is asserted because the next line reads the first
        // entry.
        ASSERT_EQ(log.lines.size(), 1u);
        const juce::String line(log.lines[0]);
        EXPECT_TRUE(line.startsWith("refused the video console's show text (")) << line;
        // Takes the part of the error after "refused: ", so an error ending in "refused: too deep"
        // requires "too deep" in the log line. The log and the returned error thus have to give
        // the same reason.
        EXPECT_TRUE(line.contains(read.getErrorMessage().fromFirstOccurrenceOf("refused: ", false, false))) << line;
        // The log may name the reason but must not repeat the content of the text it was given.
        EXPECT_FALSE(line.contains("<LmrShow") || line.contains("&a;"));
        EXPECT_EQ(changes.count, 0);
        EXPECT_TRUE(walk(model) == before);
    }

    // Under another root the show part is empty and the settings part is
    // still read.
    ShowMessage other;
    ASSERT_TRUE(readShowMessage("<Show><AudioMixer><version>1</version></AudioMixer></Show>", other).wasOk());
    EXPECT_TRUE(other.show.scenes.empty());
    // Compared to the letter: the settings sections come out under a new cereal root with a plain
    // XML declaration, and the name of the root they were found under is gone.
    EXPECT_EQ(other.archiveText,
              "<?xml version=\"1.0\"?><cereal><AudioMixer><version>1</version></AudioMixer></cereal>");

    // And a fresh model stays fresh in every member, not only those above.
    LumaraInfo fresh;
    // This time a text that is accepted by mistake would go on to be loaded, so its effect would
    // reach the model and show in the check below.
    for (const auto& c : cases)
    {
        ShowMessage message;
        if (readShowMessage(c.text, message).wasOk())
            LoadShowMessage(message, fresh);
    }
    EXPECT_TRUE(fresh.HasDefaultValues());
}

} // namespace

} // namespace show_state_peer_tests
