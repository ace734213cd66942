// show_state_writer FOLDER: writes complete show-state archives as cereal's
// own XML writer makes them, one per archive version from 5 to 12
// (FOLDER/archive_vN.xml), for tests that check our reader against a writer
// we did not write. Values are varied but fixed (one seed), so every run
// writes the same files.
//
// Only the standard library and cereal: no Orvane code, so the element
// names, their order and the value texts are this writer's own reading of
// the archive format.
#include <cereal/archives/xml.hpp>
#include <cereal/types/vector.hpp>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Node keeps its children in a std::vector<Field> while Field holds a Node by value, so one of the
// two has to be declared before it is defined. The vector member accepts an incomplete type, but
// code that touches its elements must come after the full definition of Field.
struct Field;

// One element of the archive: a value, a record of named children, or an
// array whose items are records (item names are cereal's "value0"...).
struct Node
{
    enum class Kind
    {
        integer,
        unsignedInteger,
        u64,
        real,
        boolean,
        text,
        record,
        recordArray,
        intArray,
        u64Array
    };

    // Says which one of the members below holds the value; the rest keep their defaults and are
    // not written. A plain Node is a record, so it can take add() at once, and without fields it
    // is written as an empty element.
    Kind kind = Kind::record;
    int i = 0;
    std::uint32_t u = 0;
    std::uint64_t u64 = 0;
    float f = 0.0f;
    bool b = false;
    std::string s;
    std::vector<Field> fields;
    std::vector<Node> items;
    std::vector<int> ints;
    std::vector<std::uint64_t> u64s;

    // The returned reference points into fields, so the next add() on the same node can leave it
    // dangling when the vector grows. The functions below build a nested record as a Node of its
    // own and move it in.
    Node& add(std::string name, Node child);

    // cereal has already opened the element when it calls this for a nested record or an array
    // item, so save writes nothing but the children.
    template <class Archive>
    void save(Archive& archive) const;

    // Hands cereal the member that matches the kind, because cereal chooses the text by the C++
    // type: a bool, for one, becomes true or false. A new Kind needs a case here; the switch has
    // no default, so its fields would be missing from the file without any error.
    template <class Archive>
    static void saveField(Archive& archive, const std::string& name, const Node& child)
    {
        switch (child.kind)
        {
            case Kind::integer: archive(cereal::make_nvp(name, child.i)); break;
            case Kind::unsignedInteger: archive(cereal::make_nvp(name, child.u)); break;
            case Kind::u64: archive(cereal::make_nvp(name, child.u64)); break;
            case Kind::real: archive(cereal::make_nvp(name, child.f)); break;
            case Kind::boolean: archive(cereal::make_nvp(name, child.b)); break;
            case Kind::text: archive(cereal::make_nvp(name, child.s)); break;
            // cereal opens an element of this name and calls child.save inside it, which comes
            // back to saveField for the children. Records can nest this way without further code.
            case Kind::record: archive(cereal::make_nvp(name, child)); break;
            // For the items cereal calls Node::save directly and their kind is never looked at, so
            // an item has to be a record. An integer node in the list would come out as an empty
            // element.
            case Kind::recordArray: archive(cereal::make_nvp(name, child.items)); break;
            case Kind::intArray: archive(cereal::make_nvp(name, child.ints)); break;
            case Kind::u64Array: archive(cereal::make_nvp(name, child.u64s)); break;
        }
    }
};

// The pairs sit in a vector rather than a map, so elements are written in the order of the add()
// calls.
struct Field
{
    std::string name;
    Node node;
};

// Defined here because push_back needs the complete Field. Names are not checked: adding one twice
// writes two elements.
Node& Node::add(std::string name, Node child)
{
    fields.push_back({ std::move(name), std::move(child) });
    return fields.back().node;
}

template <class Archive>
void Node::save(Archive& archive) const
{
    for (const auto& [name, child] : fields)
        saveField(archive, name, child);
}

// This and the builders below set the kind together with the member it stands for. A node filled
// by hand with only one of the two would be written with a default value or as an empty record.
Node integer(int v)
{
    Node n;
    n.kind = Node::Kind::integer;
    n.i = v;
    return n;
}

// Kept apart from integer for values above 2147483647: 0xFF000000 is written as 4278190080 here,
// where an int would give -16777216.
Node unsignedInteger(std::uint32_t v)
{
    Node n;
    n.kind = Node::Kind::unsignedInteger;
    n.u = v;
    return n;
}

Node u64(std::uint64_t v)
{
    Node n;
    n.kind = Node::Kind::u64;
    n.u64 = v;
    return n;
}

Node real(float v)
{
    Node n;
    n.kind = Node::Kind::real;
    n.f = v;
    return n;
}

Node boolean(bool v)
{
    Node n;
    n.kind = Node::Kind::boolean;
    n.b = v;
    return n;
}

// Takes the plain text; cereal's XML writer turns characters such as & and < into entities itself,
// so escaping them here would do it twice.
Node text(std::string v)
{
    Node n;
    n.kind = Node::Kind::text;
    n.s = std::move(v);
    return n;
}

Node recordArray(std::vector<Node> items)
{
    Node n;
    n.kind = Node::Kind::recordArray;
    n.items = std::move(items);
    return n;
}

Node intArray(std::vector<int> v)
{
    Node n;
    n.kind = Node::Kind::intArray;
    n.ints = std::move(v);
    return n;
}

Node u64Array(std::vector<std::uint64_t> v)
{
    Node n;
    n.kind = Node::Kind::u64Array;
    n.u64s = std::move(v);
    return n;
}

// Deterministic values; the distributions are written out here so that the
// files do not depend on a standard library's distribution algorithms.
class Values
{
public:
    explicit Values(std::uint32_t seed) : engine(seed) {}

    // The standard fixes the output of std::mt19937 for a given seed, so the draws do not depend
    // on the library. They are 32-bit numbers already and the cast loses nothing.
    std::uint32_t any() { return static_cast<std::uint32_t>(engine()); }
    // Both ends are included, so high must not be below low. between(-90, 12) has 103 possible
    // values: a remainder of 0 gives -90 and one of 102 gives 12.
    int between(int low, int high)
    {
        return low + static_cast<int>(any() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool chance() { return (any() & 1u) != 0; }
    std::uint64_t any64() { return (std::uint64_t { any() } << 32) | any(); }
    // Hundredths from -100 to 100, with now and then a subnormal or a
    // number that single precision cannot hold exactly.
    float real()
    {
        // The first draw picks the case, and 13 of its 16 outcomes draw again for the value, so a
        // real uses up one or two numbers of the engine. A second draw that yields -1234 becomes
        // -12.34.
        switch (any() % 16)
        {
            case 0: return 1.0e-40f;
            case 1: return 0.1f;
            case 2: return 3.4e38f;
            default: return static_cast<float>(between(-10000, 10000)) / 100.0f;
        }
    }
    // The vector must not be empty, as the remainder is taken by its size. The result refers into
    // that vector and cannot be kept longer than it.
    template <typename T>
    const T& pick(const std::vector<T>& from)
    {
        return from[any() % from.size()];
    }

private:
    std::mt19937 engine;
};

// Letters outside ASCII stand beside &, <, > and both kinds of quote, so reading a name back takes
// the right encoding as well as unescaping.
const std::vector<std::string> names = { "Cam A", "Bühne & <Pult>", "Ëntrée \"1\"", "Guest's mic", "Stage", "€ Desk" };
const std::vector<std::string> layerSources = { "videoInput|3",
                                                "videoInput|7",
                                                "mediaButton|7",
                                                "mediaButton|2",
                                                "image|/media/a b.png",
                                                "none|",
                                                "mediaFile|/x/clip.mp4",
                                                "hdmi|1",
                                                "" };

// Item version 0 still carries "chroma_box_enable".
Node videoInput(Values& v, int itemVersion, int n)
{
    static const std::vector<std::string> types = { "hdmi 1", "hdmi 4", "uvc 1", "uvc 3",
                                                    "ndi 4",  "hdmi 5", "sdi 2", "ndi" };
    // Modes are compared exactly, so "Chroma" does not count as "chroma": an item with it ends
    // after key_mode, as one with "none" does.
    static const std::vector<std::string> keyModes = { "none", "chroma", "luma", "Chroma" };
    Node item;
    item.add("version", integer(itemVersion));
    // The list has six names, so input 7 takes the second one followed by 7. The number keeps the
    // names within one archive apart.
    item.add("name", text(names[static_cast<std::size_t>(n) % names.size()] + " " + std::to_string(n)));
    item.add("type", text(v.pick(types)));
    // Taken in turn rather than drawn: inputs 0 to 3 get none, chroma, luma and Chroma, and input
    // 5 is chroma again. Even the three inputs of archive 7 therefore include both keyed forms.
    const std::string keyMode = keyModes[static_cast<std::size_t>(n) % keyModes.size()];
    item.add("key_mode", text(keyMode));
    if (keyMode == "none" || keyMode == "Chroma")
        return item;
    item.add("key_colour", unsignedInteger(v.any()));
    item.add("key_layer", text(v.pick(layerSources)));
    item.add("key_advanced", boolean(v.chance()));
    item.add("key_bypass", boolean(v.chance()));
    if (keyMode == "chroma")
    {
        for (const char* name :
             { "chroma_hue", "chroma_a", "chroma_b", "chroma_key_lift", "chroma_key_gain", "chroma_luma_sup",
               "chroma_luma_comp", "chroma_ycbcr_gain_x", "chroma_ycbcr_gain_y", "chroma_ycbcr_gain_z", "chroma_lift" })
            item.add(name, real(v.real()));
        if (itemVersion < 1)
            item.add("chroma_box_enable", boolean(v.chance()));
        item.add("chroma_box_invert", boolean(v.chance()));
        for (const char* name : { "chroma_box_gain", "chroma_box_softness", "chroma_box_edge_x", "chroma_box_edge_y",
                                  "chroma_box_edge_width", "chroma_box_edge_height", "chroma_box_edge_corner_radius" })
            item.add(name, real(v.real()));
    }
    else
    {
        // Only "luma" gets here, since "none" and "Chroma" returned earlier. The order of this
        // list is both the order of the elements and that of the draws.
        for (const char* name :
             { "luma_key_lift", "luma_key_gain", "luma_ycbcr_gain_x", "luma_ycbcr_gain_y", "luma_ycbcr_gain_z",
               "luma_lift", "luma_box_gain", "luma_box_softness", "luma_box_edge_x", "luma_box_edge_y",
               "luma_box_edge_width", "luma_box_edge_height", "luma_box_edge_corner_radius" })
            item.add(name, real(v.real()));
        item.add("luma_key_invert", boolean(v.chance()));
        item.add("luma_matte_mode", boolean(v.chance()));
    }
    return item;
}

Node overlay(Values& v, int n)
{
    // The texts differ in the number of groups between bars, in their separators and in whole or
    // fractional numbers. Overlays 0 to 5 use each text once and overlay 6 starts over. One text
    // begins with spaces, which cereal marks with xml:space so that they are preserved.
    static const std::vector<std::string> transforms = {
        "0 0 1920 1080 | 0 0 1920 1080 | 0 0 1920 1080",
        "10 20 640 360",
        "1 2 3 4 | 0.5 0.25 100.75 50 | 5 6 7 8 | 600",
        "-5,6;7 8 | 1.5 2.5 3.5 4.5 | 9 10 11 12 | -3",
        "",
        "  4 3 2 1 | 0.001 2 3 4 | 1 1 1 1 | 12.5",
    };
    Node item;
    item.add("name", text("Overlay " + std::to_string(n) + " " + v.pick(names)));
    item.add("source", text(v.pick(layerSources)));
    item.add("transform", text(transforms[static_cast<std::size_t>(n) % transforms.size()]));
    item.add("fade_enable", boolean(v.chance()));
    item.add("fade_ms", integer(v.between(0, 5000)));
    return item;
}

// Version 0 writes name and address, version 1 puts ptzEnabled before them, and version 2 joins
// the two into one text. In version 2, item 2 has the name alone, while item 3 has name and
// address with "#|#" between them.
Node ndiSource(Values& v, int itemVersion, int n)
{
    Node item;
    item.add("version", integer(itemVersion));
    if (itemVersion >= 1)
        item.add("ptzEnabled", boolean(v.chance()));
    const std::string name = "CAM-" + std::to_string(n) + " (Studio " + std::to_string(v.between(1, 9)) + ")";
    // Drawn even where the item leaves the address out, so the omission changes none of the values
    // that follow.
    const std::string address = "192.168.1." + std::to_string(v.between(2, 250));
    if (itemVersion <= 1)
    {
        item.add("name", text(name));
        item.add("address", text(n % 2 == 0 ? address + ":5961" : address));
    }
    else
        item.add("nameAndAddress", text(n % 3 == 2 ? name : name + "#|#" + address + ":5961"));
    return item;
}

Node ndiSender(Values& v, int version)
{
    static const std::vector<std::string> outputs = { "off", "program", "preview", "multi", "camera6", "Program" };
    Node record;
    record.add("version", integer(version));
    record.add("outputType", text(v.pick(outputs)));
    // Version 0 ends here with just its version and outputType.
    if (version < 1)
        return record;
    record.add("multicastIP", text("239.255." + std::to_string(v.between(0, 255)) + ".1"));
    record.add("multicastNetmask", text("255.255.0.0"));
    record.add("multicastTTL", text(std::to_string(v.between(1, 255))));
    // The vector is a temporary and pick returns a reference into it. This works because text()
    // takes its argument by value, copying the string before the vector goes at the end of the
    // statement.
    record.add("connection", text(v.pick(std::vector<std::string> { "tcp", "multicast", "udp" })));
    record.add("hx", text(v.pick(std::vector<std::string> { "h2", "h3" })));
    record.add("videoCodec", text(v.pick(std::vector<std::string> { "h264", "h265" })));
    record.add("bitrate", text(v.pick(std::vector<std::string> { "low", "med", "high", "ultra" })));
    record.add("audioCodec", text(v.pick(std::vector<std::string> { "aac", "pcm" })));
    record.add("groupNames", text("public,studio " + std::to_string(v.between(1, 9))));
    return record;
}

// Has no version element, unlike the sender and general records, and so has a single form.
Node ndiReceiver(Values& v)
{
    Node record;
    record.add("connection", text(v.pick(std::vector<std::string> { "tcp", "multicast", "rudp" })));
    record.add("groupNames", text("receivers " + std::to_string(v.between(1, 99))));
    return record;
}

Node ndiGeneral(Values& v, int version)
{
    Node record;
    record.add("version", integer(version));
    record.add("discoveryIP", text("10.0.0." + std::to_string(v.between(1, 254))));
    record.add("discoveryEnable", boolean(v.chance()));
    record.add("bridgeName", text("Bridge <" + std::to_string(v.between(1, 9)) + ">"));
    record.add("bridgeIP", text("10.1.0." + std::to_string(v.between(1, 254))));
    record.add("bridgePort", text(std::to_string(v.between(1024, 65535))));
    const std::string key = "k3y&" + std::to_string(v.any());
    // Version 0 spells this element with "Encription". A reader finds elements by name, so neither
    // spelling can be tidied up.
    record.add(version >= 1 ? "bridgeEncryptionKey" : "bridgeEncriptionKey", text(key));
    record.add("bridgeEnable", boolean(v.chance()));
    return record;
}

// Version 0 writes everything, version 1 leaves out the two elements of the first test, and from
// version 2 on only the version number remains. Archives 9 and 10 use version 1, archive 11 uses 2
// and archive 12 uses 0.
Node developer(Values& v, int version)
{
    Node record;
    record.add("version", integer(version));
    if (version <= 0)
    {
        record.add("ndiSenderEnable", boolean(v.chance()));
        record.add("ndiSenderVideoSource", integer(v.between(0, 5)));
    }
    if (version > 1)
        return record;
    record.add("ndiDiscoveryEnable", boolean(v.chance()));
    record.add("ndiDiscoveryIP", text("10.2.0.1"));
    record.add("ndiBridgeEnable", boolean(v.chance()));
    for (const char* name :
         { "ndiBridgeName", "ndiBridgeIP", "ndiBridgePort", "ndiBridgeEncriptionKey", "ndiSenderGroupNames" })
        record.add(name, text("old " + std::string(name)));
    // These choices are plain integers here, while ndiSender writes its own as words such as
    // "h264".
    for (const char* name :
         { "ndiSenderHx", "ndiSenderVideoCodec", "ndiSenderAudioCodec", "ndiSenderBitrate", "ndiSenderConnection" })
        record.add(name, integer(v.between(0, 3)));
    for (const char* name : { "ndiSenderMulticastIP", "ndiSenderMulticastNetmask", "ndiSenderMulticastTTL",
                              "ndiReceiverGroupNames", "ndiReceiverConnection" })
        record.add(name, text("old " + std::string(name)));
    return record;
}

Node compressor(Values& v)
{
    Node record;
    record.add("on", boolean(v.chance()));
    for (const char* name : { "threshold", "ratio", "attack", "release", "gain" })
        record.add(name, real(v.real()));
    return record;
}

// The flag of a member picks its type: true writes a random bool, false a random real. The
// conditional evaluates just the chosen side, so the other one uses up no draw.
Node block(Values& v, std::vector<std::pair<const char*, bool>> members)
{
    Node record;
    for (const auto& [name, isBool] : members)
        record.add(name, isBool ? boolean(v.chance()) : real(v.real()));
    return record;
}

// The three byte values run up to 600, past what a byte holds: of 600 the low 8 bits are 88.
Node channelProcessing(Values& v, int dspVersion)
{
    Node record;
    Node dsp;
    dsp.add("version", integer(dspVersion));
    // Bytes travel as unsigned numbers; the reader keeps the low 8 bits.
    for (const char* name : { "depth", "sparkle", "punch" })
        dsp.add(name, unsignedInteger(static_cast<std::uint32_t>(v.between(0, 600))));
    dsp.add("advanced", boolean(v.chance()));
    if (dspVersion >= 1)
        dsp.add("enabled", boolean(v.chance()));
    record.add("dsp", std::move(dsp));
    record.add("eq", block(v, { { "on", true },
                                { "lowOn", true },
                                { "lowShelf", false },
                                { "lowGain", false },
                                { "lowQ", false },
                                { "midOn", true },
                                { "midBell", false },
                                { "midGain", false },
                                { "midQ", false },
                                { "highOn", true },
                                { "highBell", false },
                                { "highGain", false },
                                { "highQ", false } }));
    record.add("hpf", block(v, { { "on", true }, { "frequency", false }, { "slope", false } }));
    record.add("noiseGate", block(v, { { "on", true },
                                       { "threshold", false },
                                       { "attack", false },
                                       { "hold", false },
                                       { "release", false },
                                       { "range", false },
                                       { "hysteresis", false } }));
    record.add("compressor", compressor(v));
    record.add("deesser", block(v, { { "on", true },
                                     { "threshold", false },
                                     { "ratio", false },
                                     { "attack", false },
                                     { "release", false },
                                     { "gain", false },
                                     { "frequency", false } }));
    record.add(
        "exciter",
        block(v,
              { { "on", true }, { "aGTune", false }, { "aGMix", false }, { "dWDrive", false }, { "dWTune", false } }));
    record.add("panning", block(v, { { "on", true }, { "pan", false }, { "panL", false }, { "panR", false } }));
    return record;
}

Node audioSource(Values& v, int sourceVersion, int dspVersion, int slot)
{
    Node item;
    item.add("version", integer(sourceVersion));
    // Slots 4, 9, 14 and so on are disabled. They end after two elements and draw nothing.
    const bool enabled = slot % 5 != 4;
    item.add("enabled", boolean(enabled));
    if (!enabled)
        return item;
    if (sourceVersion >= 2)
        item.add("position", integer(v.between(0, 40)));
    item.add("name", text(slot % 7 == 0 ? "" : "Source " + std::to_string(slot) + " " + v.pick(names)));
    item.add("level", integer(v.between(-90, 12)));
    item.add("listen", boolean(v.chance()));
    item.add("type", integer(v.between(-1, 9)));
    item.add("p48", boolean(v.chance()));
    // Slots 0, 1, 2 and 3 get 3, 14, 16 and 0 sends, and slot 5 starts over with 3.
    if (sourceVersion >= 1)
    {
        // From none to more sends than the source holds.
        const int count = std::vector<int> { 3, 14, 16, 0, 1 }[static_cast<std::size_t>(slot) % 5];
        std::vector<Node> mixes;
        for (int j = 0; j < count; ++j)
        {
            Node mix;
            mix.add("level", real(v.real()));
            mix.add("mute", boolean(v.chance()));
            mix.add("disabled", boolean(v.chance()));
            mix.add("link", boolean(v.chance()));
            mixes.push_back(std::move(mix));
        }
        // Added even when the list is empty: slot 3 writes a "mixes" element without items, which
        // is not the same as having no such element.
        item.add("mixes", recordArray(std::move(mixes)));
    }
    item.add("channelprocessing", channelProcessing(v, dspVersion));
    if (slot == 3 || slot == 4)
    {
        Node wireless;
        wireless.add("txrfid", text("TX-" + std::to_string(v.any())));
        item.add("nonvolatilewireless", std::move(wireless));
    }
    return item;
}

Node audioSettings(Values& v, int version)
{
    Node record;
    record.add("version", integer(version));
    record.add("phones1type", integer(v.between(0, 3)));
    record.add("phones2type", integer(v.between(0, 3)));
    record.add("rec_multi", integer(v.between(0, 2)));
    record.add("usb_multi", integer(v.between(0, 2)));
    record.add("fixed_level", boolean(v.chance()));
    if (version >= 2)
    {
        std::vector<int> selections;
        // Version 9 lists 15 selections, the earlier ones 10.
        for (int j = 0; j < (version == 9 ? 15 : 10); ++j)
            selections.push_back(v.between(0, 13));
        record.add("outputmixselections", intArray(std::move(selections)));
    }
    if (version >= 4)
        record.add("rec_bypass_proc", boolean(v.chance()));
    if (version >= 5)
        record.add("hdmi_out_enabled", boolean(v.chance()));
    if (version >= 6)
        for (const char* name : { "scenes_audio_masks", "media_audio_masks", "inputs_audio_masks" })
        {
            // Fewer and more lists than the model holds.
            std::vector<std::uint64_t> masks;
            // The media list has 9 masks in any version; the other two have 3 in version 6 and 7
            // from version 7 on.
            const int count = std::string(name) == "media_audio_masks" ? 9 : version == 6 ? 3 : 7;
            for (int k = 0; k < count; ++k)
                masks.push_back(v.any64());
            record.add(name, u64Array(std::move(masks)));
        }
    // The one element here that ends with a version instead of starting with one: settings 4 and 6
    // write it, 7 to 9 do not.
    if (version <= 6)
        record.add("mics_disabled", boolean(v.chance()));
    if (version >= 8)
        record.add("usb_bypass_proc", boolean(v.chance()));
    if (version >= 9)
        record.add("pgm_record_mode", integer(v.between(0, 2)));
    return record;
}

// Version 0 has 5 items and no min_hold; from version 1 on there are 14 items after a min_hold.
Node autoSwitching(Values& v, int version)
{
    Node record;
    record.add("version", integer(version));
    if (version >= 1)
        record.add("min_hold", integer(v.between(0, 4)));
    std::vector<Node> items;
    for (int k = 0; k < (version >= 1 ? 14 : 5); ++k)
    {
        Node item;
        item.add("enabled", boolean(v.chance()));
        item.add("priority", integer(v.between(0, 2)));
        item.add("links_mask", u64(v.any64()));
        items.push_back(std::move(item));
    }
    record.add("autoswitch_items", recordArray(std::move(items)));
    return record;
}

// The record versions that an archive of this version carries.
struct Versions
{
    // versionsOf fills these by position, and all are ints, so a swapped or inserted member would
    // shift the rows without a compile error.
    int mixer, settings, source, dsp, videoItem, ndiItem, sender, general, developerRecord;
    int sourceCount, videoCount, overlayCount, ndiCount;
};

// The row of archive 9 reads: mixer 4, settings 7, source 2, DSP 1, video item 1, NDI item 1,
// sender 0, general 0, developer 1, then 33 sources, 8 video inputs, 7 overlays and 4 NDI sources.
// Numbers for sections that an archive lacks are never read.
Versions versionsOf(int archive)
{
    switch (archive)
    {
        case 5: return { 2, 4, 1, 0, 0, 0, 0, 0, 0, 33, 6, 7, 4 };
        case 6: return { 3, 6, 1, 0, 0, 0, 0, 0, 0, 20, 6, 9, 4 };
        case 7: return { 3, 6, 2, 0, 0, 0, 0, 0, 0, 33, 3, 7, 4 };
        case 8: return { 4, 7, 2, 0, 0, 0, 0, 0, 0, 33, 6, 7, 2 };
        case 9: return { 4, 7, 2, 1, 1, 1, 0, 0, 1, 33, 8, 7, 4 };
        case 10: return { 4, 8, 2, 1, 1, 1, 0, 0, 1, 35, 6, 7, 4 };
        case 11: return { 4, 9, 2, 1, 1, 2, 1, 0, 2, 33, 6, 7, 4 };
        // Serves archive 12, and would also serve any higher number, so a newer archive needs a
        // case of its own.
        default: return { 4, 9, 2, 1, 1, 2, 1, 1, 0, 33, 6, 7, 5 };
    }
}

Node showState(int archive)
{
    // Each archive has its own seed, so a change to one leaves the others alone. Within an archive
    // the values follow the order of the draws: one more draw changes those after it.
    Values v(0x5eedu + static_cast<std::uint32_t>(archive));
    const auto ver = versionsOf(archive);
    Node root;
    root.add("version", integer(archive));
    // The tests on archive name the first version that has the section. Archive 5 passes none of
    // them and holds only its version and the mixer.
    if (archive >= 7)
    {
        std::vector<Node> items;
        for (int n = 0; n < ver.videoCount; ++n)
            items.push_back(videoInput(v, ver.videoItem, n));
        root.add("VideoInputs", recordArray(std::move(items)));
    }
    if (archive >= 6)
    {
        std::vector<Node> items;
        for (int n = 0; n < ver.overlayCount; ++n)
            items.push_back(overlay(v, n));
        root.add("Overlays", recordArray(std::move(items)));
    }
    if (archive >= 8)
    {
        std::vector<Node> items;
        // The first source is always of item version 0, so from archive 9 on the array mixes item
        // versions.
        for (int n = 0; n < ver.ndiCount; ++n)
            items.push_back(ndiSource(v, n == 0 ? 0 : ver.ndiItem, n));
        root.add("NDISources", recordArray(std::move(items)));
    }
    if (archive >= 10)
        root.add("NDISender", ndiSender(v, archive == 10 ? 0 : ver.sender));
    if (archive >= 11)
    {
        root.add("NDIReceiver", ndiReceiver(v));
        root.add("NDIGeneral", ndiGeneral(v, ver.general));
    }
    if (archive >= 9)
        root.add("Developer", developer(v, ver.developerRecord));

    Node mixer;
    mixer.add("version", integer(ver.mixer));
    std::vector<Node> sources;
    // Every third slot, from 0 on, has DSP version 0, so where the table says 1 both forms occur
    // in one mixer.
    for (int slot = 0; slot < ver.sourceCount; ++slot)
        sources.push_back(audioSource(v, ver.source, slot % 3 == 0 ? 0 : ver.dsp, slot));
    mixer.add("audiosources", recordArray(std::move(sources)));
    mixer.add("audiosettings", audioSettings(v, ver.settings));
    if (ver.mixer >= 3)
    {
        mixer.add("masterlevelon", compressor(v));
        Node delay;
        delay.add("on", boolean(v.chance()));
        delay.add("displayUnit", integer(v.between(0, 2)));
        delay.add("valueMs", integer(v.between(0, 500)));
        mixer.add("masteraudiodelay", std::move(delay));
    }
    if (ver.mixer >= 4)
        mixer.add("autoswitching", autoSwitching(v, archive == 8 ? 0 : 1));
    root.add("AudioMixer", std::move(mixer));
    return root;
}

// Returns false if the file cannot be opened, if cereal throws or if the stream fails. A file
// already begun is left in place.
bool writeArchive(const std::string& path, int archive)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    try
    {
        // The archive writes its "cereal" root and closes it when it ends.
        cereal::XMLOutputArchive writer(out);
        const Node root = showState(archive);
        // Called directly rather than through writer(root), which would wrap everything in an
        // extra "value0" element. This way the sections sit right below the "cereal" root.
        root.save(writer);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "show_state_writer: %s\n", e.what());
        return false;
    }
    // cereal writes the document in the archive's destructor, so the stream can be judged only
    // after the try block has closed. The flush pushes buffered bytes out first, so that a full
    // disk shows in the result.
    out.flush();
    return static_cast<bool>(out);
}

} // namespace

// Exits with 2 for a wrong call and 1 for a failed write. The folder has to exist, as opening a
// file creates no directories.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: show_state_writer FOLDER\n");
        return 2;
    }
    for (int archive = 5; archive <= 12; ++archive)
    {
        const std::string path = std::string(argv[1]) + "/archive_v" + std::to_string(archive) + ".xml";
        if (!writeArchive(path, archive))
        {
            std::fprintf(stderr, "show_state_writer: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
