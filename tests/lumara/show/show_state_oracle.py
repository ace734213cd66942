"""What a fresh device-side video-console model holds after loading a
show-state archive (root "cereal"), read with xml.etree.ElementTree.

  show_state_oracle.py expect ARCHIVE [UPDATE_MODE]
      prints one JSON object: flat keys such as "videoSources.2.chroma_hue"
      for every member the archive reaches, plus "_copied.<array>" (how many
      records of each array section were copied whole; their other members
      take a fresh record's values). Floats are the single-precision value,
      64-bit masks decimal strings. Exit status 3 when the archive lacks an
      element that a complete archive must hold (this oracle models
      complete archives only).
  show_state_oracle.py variants ARCHIVE FOLDER
      writes ElementTree variants of the archive that must load the same:
      shuffled.xml (named elements shuffled within each record), crlf.xml,
      entities.xml (&amp; &lt; &#x41; in values), blanks.xml (white space
      around every value).

Run with /usr/bin/python3; standard library only.
"""

import json
import random
import re
import struct
import sys
import xml.etree.ElementTree as ET

XML_BLANKS = " \t\r\n"


class Missing(Exception):
    pass


class BadNumber(Exception):
    pass


def child(element, name):
    for c in element:
        if c.tag == name:
            return c
    raise Missing(name)


def has(element, name):
    return any(c.tag == name for c in element)


def text(element, name):
    return (child(element, name).text or "").strip(XML_BLANKS)


def integer_text(t, low, high):
    m = re.match(r"[ \t\r\n\v\f]*([+-]?)([0-9]+)", t)
    if not m:
        raise BadNumber(t)
    value = int(m.group(2)) * (-1 if m.group(1) == "-" else 1)
    if value < low or value > high:
        raise BadNumber(t)
    return value


def int32(element, name):
    return integer_text(text(element, name), -(2**31), 2**31 - 1)


def uint32(element, name):
    return integer_text(text(element, name), 0, 2**32 - 1)


def byte(element, name):
    return uint32(element, name) & 0xFF


def uint64(element, name):
    return integer_text(text(element, name), 0, 2**64 - 1)


def single(value):
    try:
        return struct.unpack("<f", struct.pack("<f", value))[0]
    except OverflowError:
        raise BadNumber(value)


def real(element, name):
    t = text(element, name)
    try:
        value = float(t)
    except ValueError:
        raise BadNumber(t)
    if value != value or value in (float("inf"), float("-inf")):
        raise BadNumber(t)
    return single(value)


def boolean(element, name):
    return text(element, name).lstrip(XML_BLANKS) == "true"


def version(element):
    return int32(element, "version") if has(element, "version") else 0


KEY_MODES = {"none": 0, "chroma": 1, "luma": 2}
OUTPUTS = {n: i for i, n in enumerate(
    ["off", "program", "preview", "multi", "camera1", "camera2", "camera3", "camera4", "camera5", "camera6"])}
CONNECTIONS = {"tcp": 0, "multicast": 3}
HX = {"h2": 0, "h3": 1}
CODECS = {"h264": 0, "h265": 1}
BITRATES = {"low": 0, "med": 1, "high": 2}
AUDIO_CODECS = {"aac": 0, "pcm": 1}
# Kind texts in key order, entries of one key in their order.
SOURCE_KINDS = [("", 0), ("none", 0), ("videoInput", 1), ("hdmi", 1), ("mediaButton", 2), ("mediaFile", 3),
                ("media", 3), ("image", 3)]


def decimal_or_zero(t):
    m = re.match(r"[ \t\r\n]*([+-]?[0-9]+)", t)
    return int(m.group(1)) if m else 0


def video_input_type(t):
    parts = t.split(" ")
    kind = parts[0]
    n = decimal_or_zero(parts[1]) if len(parts) > 1 else 0
    if n < 1 or n > 4:
        return -1
    return {"hdmi": n - 1, "uvc": n + 3, "ndi": n + 7}.get(kind, -1)


def layer_source(t):
    parts = t.split("|")
    kind_text = parts[0]
    value = parts[1] if len(parts) > 1 else ""
    kind = next((k for name, k in SOURCE_KINDS if name == kind_text), 0)
    ident = 0
    if kind in (1, 2):
        ident = decimal_or_zero(value) - 1
        if ident < 0 or ident > (5 if kind == 1 else 6):
            kind, ident = 0, 0
    return kind, ident, value


def numbers(group, read):
    group = group.lstrip(" \t\r\n")
    parts = re.split(r"[,; \t\r\n]", group) if group else []
    out = []
    for k in range(4):
        p = parts[k].lstrip(" \t\r\n") if k < len(parts) else ""
        out.append(read(p))
    return out


def int_or_zero(p):
    m = re.match(r"[+-]?[0-9]+", p)
    return int(m.group(0)) if m else 0


def float_or_zero(p):
    m = re.match(r"[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?", p)
    return single(float(m.group(0))) if m else 0.0


def transform(t):
    groups = t.split("|")[:4] if t else []
    frame = numbers(groups[0], int_or_zero) if len(groups) > 0 else [0] * 4
    crop = numbers(groups[1], float_or_zero) if len(groups) > 1 else [0.0] * 4
    placement = numbers(groups[2], int_or_zero) if len(groups) > 2 else [0] * 4
    corners = 0.0
    if len(groups) > 3:
        corners = min(540.0, max(0.0, float_or_zero(groups[3].lstrip(" \t\r\n"))))
    return frame, crop, placement, corners


class Model:
    def __init__(self):
        self.values = {}

    def set(self, key, value):
        self.values[key] = value


def load_video_inputs(section, model):
    items = list(section)
    for i, item in enumerate(items[:6]):
        p = "videoSources.%d." % i
        version(item)
        model.set(p + "name", text(item, "name"))
        model.set(p + "type", video_input_type(text(item, "type")))
        key_mode = KEY_MODES.get(text(item, "key_mode"), 0)
        model.set(p + "key_mode", key_mode)
        if key_mode == 0:
            continue
        model.set(p + "key_colour", uint32(item, "key_colour"))
        kind, ident, value = layer_source(text(item, "key_layer"))
        model.set(p + "key_layer.kind", kind)
        model.set(p + "key_layer.id", ident)
        model.set(p + "key_layer.text", value)
        model.set(p + "key_advanced", boolean(item, "key_advanced"))
        model.set(p + "key_bypass", boolean(item, "key_bypass"))
        if key_mode == 1:
            for name in ["chroma_hue", "chroma_a", "chroma_b", "chroma_key_lift", "chroma_key_gain",
                         "chroma_luma_sup", "chroma_luma_comp", "chroma_ycbcr_gain_x", "chroma_ycbcr_gain_y",
                         "chroma_ycbcr_gain_z", "chroma_lift", "chroma_box_gain", "chroma_box_softness",
                         "chroma_box_edge_x", "chroma_box_edge_y", "chroma_box_edge_width",
                         "chroma_box_edge_height", "chroma_box_edge_corner_radius"]:
                model.set(p + name, real(item, name))
            if version(item) < 1:
                boolean(item, "chroma_box_enable")
            model.set(p + "chroma_box_invert", boolean(item, "chroma_box_invert"))
        else:
            for name in ["luma_key_lift", "luma_key_gain", "luma_ycbcr_gain_x", "luma_ycbcr_gain_y",
                         "luma_ycbcr_gain_z", "luma_lift", "luma_box_gain", "luma_box_softness",
                         "luma_box_edge_x", "luma_box_edge_y", "luma_box_edge_width", "luma_box_edge_height",
                         "luma_box_edge_corner_radius"]:
                model.set(p + name, real(item, name))
            model.set(p + "luma_key_invert", boolean(item, "luma_key_invert"))
            model.set(p + "luma_matte_mode", boolean(item, "luma_matte_mode"))
    model.set("_copied.videoSources", min(len(items), 6))


def load_overlays(section, model):
    items = list(section)
    for i, item in enumerate(items[:7]):
        p = "overlays.%d." % i
        model.set(p + "name", text(item, "name"))
        kind, ident, value = layer_source(text(item, "source"))
        model.set(p + "source.kind", kind)
        model.set(p + "source.id", ident)
        model.set(p + "source.text", value)
        frame, crop, placement, corners = transform(text(item, "transform"))
        for k in range(4):
            model.set(p + "transform.frame.%d" % k, frame[k])
            model.set(p + "transform.crop.%d" % k, crop[k])
            model.set(p + "transform.placement.%d" % k, placement[k])
        model.set(p + "transform.corners", corners)
        model.set(p + "fade_enable", boolean(item, "fade_enable"))
        model.set(p + "fade_ms", int32(item, "fade_ms"))
    model.set("_copied.overlays", min(len(items), 7))


def load_ndi_sources(section, model):
    items = list(section)
    for i, item in enumerate(items[:4]):
        p = "ndiSources.%d." % i
        v = version(item)
        if v >= 1:
            model.set(p + "ptz_enabled", boolean(item, "ptzEnabled"))
        if v <= 1:
            name, address = text(item, "name"), text(item, "address").split(":")[0]
        else:
            whole = text(item, "nameAndAddress")
            name, _, address = whole.partition("#|#")
        model.set(p + "name", name)
        model.set(p + "address", address)
    model.set("_copied.ndiSources", min(len(items), 4))


def load_ndi_sender(section, model):
    v = version(section)
    model.set("ndiSender.outputType", OUTPUTS.get(text(section, "outputType"), 0))
    if v >= 1:
        for name in ["multicastIP", "multicastNetmask", "multicastTTL"]:
            model.set("ndiSender." + name, text(section, name))
        model.set("ndiSender.connection", CONNECTIONS.get(text(section, "connection"), 0))
        model.set("ndiSender.hx", HX.get(text(section, "hx"), 0))
        model.set("ndiSender.videoCodec", CODECS.get(text(section, "videoCodec"), 0))
        model.set("ndiSender.bitrate", BITRATES.get(text(section, "bitrate"), 1))
        model.set("ndiSender.audioCodec", AUDIO_CODECS.get(text(section, "audioCodec"), 0))
        model.set("ndiSender.groupNames", text(section, "groupNames"))
    model.set("ndiSender.version", 1)


def load_ndi_receiver(section, model):
    model.set("ndiReceiver.connection", CONNECTIONS.get(text(section, "connection"), 0))
    model.set("ndiReceiver.groupNames", text(section, "groupNames"))


def load_ndi_general(section, model):
    v = version(section)
    model.set("ndiGeneral.discoveryIP", text(section, "discoveryIP"))
    model.set("ndiGeneral.discoveryEnable", boolean(section, "discoveryEnable"))
    for name in ["bridgeName", "bridgeIP", "bridgePort"]:
        model.set("ndiGeneral." + name, text(section, name))
    key_name = "bridgeEncryptionKey" if v >= 1 else "bridgeEncriptionKey"
    model.set("ndiGeneral.bridgeEncryptionKey", text(section, key_name))
    model.set("ndiGeneral.bridgeEnable", boolean(section, "bridgeEnable"))
    model.set("ndiGeneral.version", 1)


COMPRESSOR = [("on", boolean), ("threshold", real), ("ratio", real), ("attack", real), ("release", real),
              ("gain", real)]
BLOCKS = [
    ("eq", [("on", boolean), ("lowOn", boolean), ("lowShelf", real), ("lowGain", real), ("lowQ", real),
            ("midOn", boolean), ("midBell", real), ("midGain", real), ("midQ", real), ("highOn", boolean),
            ("highBell", real), ("highGain", real), ("highQ", real)]),
    ("hpf", [("on", boolean), ("frequency", real), ("slope", real)]),
    ("noiseGate", [("on", boolean), ("threshold", real), ("attack", real), ("hold", real), ("release", real),
                   ("range", real), ("hysteresis", real)]),
    ("compressor", COMPRESSOR),
    ("deesser", [("on", boolean), ("threshold", real), ("ratio", real), ("attack", real), ("release", real),
                 ("gain", real), ("frequency", real)]),
    ("exciter", [("on", boolean), ("aGTune", real), ("aGMix", real), ("dWDrive", real), ("dWTune", real)]),
    ("panning", [("on", boolean), ("pan", real), ("panL", real), ("panR", real)]),
]


def load_audio_sources(section, model):
    items = list(section)
    for i, item in enumerate(items[:33]):
        p = "audioSources.%d." % i
        v = version(item)
        enabled = boolean(item, "enabled")
        model.set(p + "enabled", enabled)
        model.set(p + "version", 2)
        if not enabled:
            continue
        if v >= 2:
            model.set(p + "position", int32(item, "position"))
        model.set(p + "name", text(item, "name"))
        model.set(p + "level", int32(item, "level"))
        model.set(p + "listen", boolean(item, "listen"))
        model.set(p + "type", int32(item, "type"))
        model.set(p + "p48", boolean(item, "p48"))
        if v >= 1:
            mixes = list(child(item, "mixes"))
            sends = [(real(m, "level"), boolean(m, "mute"), boolean(m, "disabled"), boolean(m, "link"))
                     for m in mixes]
            # Sends that the archive sets take its values. A send left out
            # stays linked, and a linked send takes the stream mix's (send
            # 0's) mute whenever that changes.
            for j in range(14):
                if j < len(sends):
                    level, mute, disabled, link = sends[j]
                else:
                    level, mute, disabled, link = 0.0, sends[0][1] if sends else False, False, True
                q = p + "mixes.%d." % j
                model.set(q + "level", level)
                model.set(q + "mute", mute)
                model.set(q + "disabled", disabled)
                model.set(q + "link", link)
        processing = child(item, "channelprocessing")
        dsp = child(processing, "dsp")
        dsp_version = version(dsp)
        q = p + "channelProcessing.dsp."
        for name in ["depth", "sparkle", "punch"]:
            model.set(q + name, byte(dsp, name))
        model.set(q + "advanced", boolean(dsp, "advanced"))
        if dsp_version >= 1:
            model.set(q + "enabled", boolean(dsp, "enabled"))
        model.set(q + "version", 1)
        for block, members in BLOCKS:
            element = child(processing, block)
            for name, read in members:
                model.set(p + "channelProcessing.%s.%s" % (block, name), read(element, name))
        if i in (3, 4):
            model.set(p + "txrfid", text(child(item, "nonvolatilewireless"), "txrfid"))
    model.set("_copied.audioSources", min(len(items), 33))


def load_audio_settings(section, model):
    p = "mixerSettings."
    v = version(section)
    for name in ["phones1type", "phones2type", "rec_multi", "usb_multi"]:
        model.set(p + name, int32(section, name))
    model.set(p + "fixed_level", boolean(section, "fixed_level"))
    if v >= 2:
        for j, item in enumerate(list(child(section, "outputmixselections"))[:13]):
            model.set(p + "outputmix_selection.%d" % j, integer_text((item.text or "").strip(XML_BLANKS),
                                                                    -(2**31), 2**31 - 1))
    if v >= 4:
        model.set(p + "rec_bypass_proc", boolean(section, "rec_bypass_proc"))
    if v >= 5:
        model.set(p + "hdmi_out_enabled", boolean(section, "hdmi_out_enabled"))
    if v >= 6:
        for archive_name, member in [("scenes_audio_masks", "scene_audio_mask"),
                                     ("media_audio_masks", "media_audio_mask"),
                                     ("inputs_audio_masks", "input_audio_mask")]:
            # The model holds 7 masks of each kind; further items are dropped.
            for k, item in enumerate(list(child(section, archive_name))[:7]):
                value = integer_text((item.text or "").strip(XML_BLANKS), 0, 2**64 - 1)
                model.set(p + "%s.%d" % (member, k), str(value))
    if v <= 6:
        boolean(section, "mics_disabled")
    if v >= 8:
        model.set(p + "usb_bypass_proc", boolean(section, "usb_bypass_proc"))
    if v >= 9:
        model.set(p + "pgm_record_mode", int32(section, "pgm_record_mode"))
    model.set(p + "version", 9)


def load_audio_mixer(section, model):
    v = version(section)
    if v < 2:
        for i in range(33):
            model.set("audioSources.%d.enabled" % i, False)
        model.set("_reset.mixerSettings", True)
        return
    load_audio_sources(child(section, "audiosources"), model)
    load_audio_settings(child(section, "audiosettings"), model)
    if v >= 3:
        levelon = child(section, "masterlevelon")
        for name, read in COMPRESSOR:
            model.set("masterLevelon." + name, read(levelon, name))
        delay = child(section, "masteraudiodelay")
        model.set("audioDelay.on", boolean(delay, "on"))
        model.set("audioDelay.displayUnit", int32(delay, "displayUnit"))
        model.set("audioDelay.valueMs", int32(delay, "valueMs"))
    if v >= 4:
        switching = child(section, "autoswitching")
        sv = version(switching)
        if sv >= 1:
            model.set("autoSwitching.min_hold", int32(switching, "min_hold"))
        for k, item in enumerate(list(child(switching, "autoswitch_items"))[:13]):
            q = "autoSwitching.items.%d." % k
            model.set(q + "enabled", boolean(item, "enabled"))
            model.set(q + "priority", int32(item, "priority"))
            model.set(q + "links_mask", str(uint64(item, "links_mask")))
        model.set("autoSwitching.version", 1)


def expect(root, update_mode):
    model = Model()
    v = version(root)
    if v >= 7:
        load_video_inputs(child(root, "VideoInputs"), model)
    if v >= 6:
        load_overlays(child(root, "Overlays"), model)
    if v >= 8:
        load_ndi_sources(child(root, "NDISources"), model)
    if v >= 10:
        load_ndi_sender(child(root, "NDISender"), model)
    if v >= 11:
        load_ndi_receiver(child(root, "NDIReceiver"), model)
        load_ndi_general(child(root, "NDIGeneral"), model)
    if v >= 9 and update_mode == 3:
        child(root, "Developer")
        model.set("developerVersion", 2)
    load_audio_mixer(child(root, "AudioMixer"), model)
    model.set("version", 11)
    return model.values


def is_array(element):
    items = list(element)
    return "size" in element.attrib or (bool(items) and all(re.fullmatch(r"value[0-9]+", c.tag) for c in items))


def shuffle_records(element, rng):
    items = list(element)
    if items and not is_array(element):
        rng.shuffle(items)
        for c in list(element):
            element.remove(c)
        element.extend(items)
    for c in items:
        shuffle_records(c, rng)


def leaves(element):
    for e in element.iter():
        if len(e) == 0 and e.text is not None and e.text.strip(XML_BLANKS):
            yield e


def variants(path, folder):
    def tree():
        return ET.parse(path)

    def save(name, data):
        with open(folder + "/" + name, "wb") as f:
            f.write(data)

    def text_of(t):
        ET.indent(t, space=" ")
        return ET.tostring(t.getroot(), encoding="utf-8", xml_declaration=True)

    shuffled = tree()
    shuffle_records(shuffled.getroot(), random.Random(1729))
    save("shuffled.xml", text_of(shuffled))

    save("crlf.xml", text_of(tree()).replace(b"\n", b"\r\n"))

    # ElementTree writes "&" and "<" as &amp; and &lt; by itself; an "A" in
    # a value becomes the character reference &#x41;.
    marked = tree()
    for e in leaves(marked.getroot()):
        e.text = e.text.replace("A", "\x01")
    save("entities.xml", text_of(marked).replace(b"\x01", b"&#x41;"))

    blank = tree()
    for e in leaves(blank.getroot()):
        e.text = " \t\r\n " + e.text + " \n\t "
    save("blanks.xml", ET.tostring(blank.getroot(), encoding="utf-8", xml_declaration=True))


def main(argv):
    if len(argv) >= 3 and argv[1] == "expect":
        root = ET.parse(argv[2]).getroot()
        if root.tag != "cereal":
            print("no cereal root", file=sys.stderr)
            return 2
        try:
            values = expect(root, int(argv[3]) if len(argv) > 3 else 0)
        except (Missing, BadNumber) as e:
            print("incomplete archive: %s" % type(e).__name__, file=sys.stderr)
            return 3
        sys.stdout.write(json.dumps(values, ensure_ascii=False, sort_keys=True) + "\n")
        return 0
    if len(argv) == 4 and argv[1] == "variants":
        variants(argv[2], argv[3])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
