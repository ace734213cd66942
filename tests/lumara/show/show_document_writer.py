"""Writes a "/show" document as the video console lays it out, made by
xml.etree.ElementTree, for tests and benchmarks of the show handling.

  show_document_writer.py OUT [SPEC]
      SPEC is a Python literal dict; every key is optional:
        root        the root's tag ("LmrShow")
        attrs       root attributes over the defaults below; None drops one
        scenes      scene entries (7); layers: layer entries per scene (10),
                    or a list of counts; label: their names' word ("Scene")
        nameless    positions in "Scenes" where a child without "name" goes
        media       media file entries (7); streams: stream entries (25)
        bit_rate    the first stream's "bit_rate" ("stream_high")
        archive     a cereal archive (root "cereal") whose sections are
                    spliced in as children of the root, bytes as written

Run with /usr/bin/python3; standard library only.
"""

import ast
import sys
import xml.etree.ElementTree as ET

DEFAULT_ATTRS = {
    "name": "B\u00fchne & Halle",
    "transition": "wipe",
    "transition_data": "leftright",
    "invert_wipe": "true",
    "transition_time": "250",
    "switching_mode": "preview",
    "frameRate": "50",
    "FtbEnable": "false",
    "hdmi1_out": "multi",
    "hdmi2_out": "preview",
    "usb1_uvc_out": "camera2",
    "monitor_level": "fixed",
    "logoFile": "logo <1>.png",
    "logoEnable": "true",
    "logoPosition": "bottomRight",
}


def scene(parent, k, layers, label):
    element = ET.SubElement(parent, "Scene", {
        "name": "%s %d" % (label, k),
        "layout": str(k % 5 + 1),
        "border_enable": "true",
        "border_size": str(k + 3),
        "border_colour": "#FF1020%02X" % (k * 16),
        "cornerRadius": "0.5",
    })
    group = ET.SubElement(element, "VideoLayers")
    for j in range(layers):
        ET.SubElement(group, "Layer", {
            "name": "%s layer %d.%d" % (label, k, j),
            "source": "videoInput",
            "source_file": str(j % 6 + 1),
            "ptzPreset": str(j % 4),
        })


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    spec = ast.literal_eval(argv[2]) if len(argv) == 3 else {}
    attrs = dict(DEFAULT_ATTRS)
    attrs.update(spec.get("attrs", {}))
    root = ET.Element(spec.get("root", "LmrShow"), {k: v for k, v in attrs.items() if v is not None})

    streams = ET.SubElement(root, "Streams")
    for k in range(spec.get("streams", 25)):
        ET.SubElement(streams, "Stream", {
            "name": "Stream %d" % k,
            "enabled": "true" if k % 2 == 0 else "false",
            "server": "rtmp://example.invalid/live/%d?a=b&c=d" % k,
            "stream_key": "key-%d" % k,
            "bit_rate": spec.get("bit_rate", "stream_high") if k == 0 else "stream_low",
        })
    files = ET.SubElement(root, "MediaFiles")
    for i in range(spec.get("media", 7)):
        ET.SubElement(files, "File", {"name": "clip %d" % i, "file_path": "clips/clip %d.mov" % i, "replay": "true"})

    scenes = ET.SubElement(root, "Scenes")
    count = spec.get("scenes", 7)
    layers = spec.get("layers", 10)
    nameless = set(spec.get("nameless", []))
    k = 0
    while k < count or len(scenes) in nameless:
        if len(scenes) in nameless:
            nameless.discard(len(scenes))
            ET.SubElement(scenes, "Scene", {"layout": "3"})
            continue
        scene(scenes, k, layers[k] if isinstance(layers, list) else layers, spec.get("label", "Scene"))
        k += 1

    text = ET.tostring(root, encoding="utf-8", xml_declaration=True)
    if "archive" in spec:
        archive = open(spec["archive"], "rb").read()
        inner = archive[archive.index(b">", archive.index(b"<cereal")) + 1:archive.rindex(b"</cereal>")]
        close = ("</%s>" % root.tag).encode()
        text = text[:text.rindex(close)] + inner + close
    with open(argv[1], "wb") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
