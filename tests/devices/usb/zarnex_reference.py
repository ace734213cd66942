#!/usr/bin/env python3
"""Expected Zarnex processing-chain messages, worked out apart from the C++ code.

Usage: zarnex_reference.py TABLES OUTPUT

TABLES is resources/ZarnexDeviceTables.txt, the device-value tables the
program builds in. OUTPUT receives one line per case:

  write PRODUCT RELEASE CHAIN PROCESSOR REPORT | BASE | RECORD | MESSAGE...

The unit (product id, USB release number as hex, chain index) holds BASE for
the processor (0 compressor, 1 noise gate, 2 Airglow, 3 Deepwell); the record
then becomes RECORD, and the unit takes exactly the MESSAGEs (28 bytes each as
hex) on report REPORT. Record fields are written in declaration order, floats
as the hex of their 32-bit pattern, everything else in decimal.

  read PRODUCT RELEASE CHAIN PROCESSOR | STORE | RECORD

STORE lists what the unit answers: "p:INDEX:HEX" for a parameter read of that
index, "b:HEX" for a block read (reply bytes from byte 2). Reading the
processor from such a unit gives RECORD.

Only the standard library is used.
"""

import math
import random
import struct
import sys

INF = math.inf
NAN = math.nan
SAMPLE_RATE = 48000.0
BLOCK_Q = 65536.0
Q31 = 2147483648.0


# --- numbers ----------------------------------------------------------------

def f32(x):
    """The value a C++ float holds for x."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits(x):
    return "%08x" % struct.unpack("<I", struct.pack("<f", x))[0]


def div(a, b):
    """a / b as IEEE doubles do it, without Python's exception."""
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return NAN
        return math.copysign(INF, a) * math.copysign(1.0, b)
    return a / b


def to_int32(v):
    """Truncation toward zero, saturating; NaN gives 0."""
    if math.isnan(v):
        return 0
    if v >= 2147483647.0:
        return 2147483647
    if v <= -2147483648.0:
        return -2147483648
    return int(v)


def held(v, low, high):
    """A field within its range; NaN is taken as the lower bound."""
    if math.isnan(v):
        return low
    return min(max(v, low), high)


def step(x):
    return min(max(to_int32(x), 0), 255)


def le32(v):
    return list(struct.pack("<i", v))


# --- the device-value tables ---------------------------------------------------

TABLE_NAMES = ["gain", "threshold", "attack", "release", "tuneA", "tuneB", "percent"]


def read_tables(path):
    tables = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            values = [int(w) for w in words[1:]]
            if words[0] not in TABLE_NAMES or words[0] in tables or len(values) != 256:
                raise SystemExit("bad table line: " + words[0])
            tables[words[0]] = values
    if sorted(tables) != sorted(TABLE_NAMES):
        raise SystemExit("tables missing")
    return tables


# --- product rules ------------------------------------------------------------------

def release_version(release):
    """The firmware version as the HID table reads a USB release number."""
    return (release >> 8) * 65536 + ((release >> 4) & 0xF) * 256 + (release & 0xF)


def generation(product, release):
    v = release_version(release)
    param_products = {51, 53, 58, 60, 62, 74, 76, 84}
    if product in param_products:
        parameter = True
    elif product == 21:
        parameter = v >= 0x020103
    elif product == 28:
        parameter = v >= 0x010004
    else:
        parameter = False
    if product in (26, 35):
        compact = True
    elif product == 21:
        compact = v < 0x020103
    elif product == 28:
        compact = v < 0x010005
    else:
        compact = False
    report = 6 if product == 35 else 4
    return {"parameter": parameter, "compact": compact, "report": report,
            "q": Q31 if parameter else BLOCK_Q}


# --- records --------------------------------------------------------------------------

# (name, kind) in declaration order; kind f = float, i = int, b = bool, u8 = byte.
FIELDS = {
    0: [("mode", "i"), ("blockThreshold", "f"), ("blockRatio", "f"), ("blockAttack", "f"),
        ("blockFourth", "f"), ("blockRelease", "f"), ("blockGain", "f"), ("blockFlag", "u8"),
        ("threshold", "f"), ("ratio", "f"), ("attack", "f"), ("release", "f"), ("gain", "f"),
        ("enabled", "b")],
    1: [("enabled", "b"), ("threshold", "f"), ("attack", "f"), ("hold", "f"), ("release", "f"),
        ("range", "f"), ("hysteresis", "f")],
    2: [("enabled", "b"), ("harmonics", "f"), ("tune", "f"), ("aux", "f")],
    3: [("enabled", "b"), ("drive", "f"), ("tune", "f"), ("aux", "f")],
}


def record(processor, **values):
    r = {}
    for name, kind in FIELDS[processor]:
        v = values.get(name, 0)
        r[name] = f32(v) if kind == "f" else int(v)
    return r


def with_field(r, processor, name, value):
    kind = dict(FIELDS[processor])[name]
    out = dict(r)
    out[name] = f32(value) if kind == "f" else int(value)
    return out


def text(r, processor):
    return " ".join(bits(r[n]) if k == "f" else str(r[n]) for n, k in FIELDS[processor])


def same(a, b):
    """Floats equal as numbers, NaN equal to NaN."""
    return a == b or (math.isnan(a) and math.isnan(b))


def fields_equal(a, b, names):
    return all(same(a[n], b[n]) if isinstance(a[n], float) else a[n] == b[n] for n in names)


BLOCK_NAMES = ["blockThreshold", "blockRatio", "blockAttack", "blockFourth", "blockRelease",
               "blockGain", "blockFlag"]
PARAM_NAMES = ["threshold", "ratio", "attack", "release", "gain"]


def records_equal(processor, a, b):
    if processor == 0:
        if a["mode"] != b["mode"] or a["enabled"] != b["enabled"]:
            return False
        if a["mode"] == 1:
            return fields_equal(a, b, BLOCK_NAMES)
        if a["mode"] == 2:
            return fields_equal(a, b, PARAM_NAMES)
        return True
    return fields_equal(a, b, [n for n, _ in FIELDS[processor]])


# --- the conversions ---------------------------------------------------------------------------

def first_at_least(table, value):
    for s in range(255):
        if table[s] >= value:
            return s
    return 255


def first_at_most(table, value):
    for s in range(255):
        if table[s] <= value:
            return s
    return 255


def threshold_step(t):
    return step((1.0 - (held(t, -60.0, 0.0) + 60.0) / 60.0) * 255.0)


def ratio_step(ratio):
    return step((held(ratio, 1.5, 4.5) - 1.5) / 3.0 * 255.0)


def attack_step(a):
    return step(math.log10(held(a, 0.1, 10.0) / 0.1) * 0.5 * 255.0)


def release_step(rel):
    return step(math.log10(held(rel, 5.0, 200.0) / 5.0) / 1.60206 * 255.0)


def gain_step(g):
    return step(held(g, 0.0, 9.0) / 9.0 * 255.0)


def compressor_steps(r):
    return {
        "threshold": threshold_step(r["threshold"]),
        "ratio": ratio_step(r["ratio"]),
        "attack": attack_step(r["attack"]),
        "release": release_step(r["release"]),
        "gain": gain_step(r["gain"]),
    }


def capped(c):
    return 65536 if not (c <= 1.0) else to_int32(c * BLOCK_Q)


def block_values(r):
    """The six 16.16 numbers of the block layout, in order."""
    def fixed(v):
        return to_int32(0.0 if math.isnan(v) else v * BLOCK_Q)
    ratio = held(r["blockRatio"], 1.0, INF)
    attack = held(r["blockAttack"], 0.0, INF)
    release = held(r["blockRelease"], 0.0, INF)
    return [
        fixed(r["blockThreshold"]),
        to_int32((1.0 - div(1.0, ratio)) * BLOCK_Q),
        capped(div(8.0, attack / 1000.0 * SAMPLE_RATE)),
        fixed(r["blockFourth"]),
        capped(div(7.0, release * SAMPLE_RATE)),
        fixed(r["blockGain"]),
    ]


def gate_level(db, q):
    return to_int32(10.0 ** (held(db, -100.0, 0.0) / 20.0) * q)


def gate_seconds(sec, q):
    return to_int32(1.0 / (held(sec, 0.05, 2.1) * SAMPLE_RATE) * q)


def gate_attack(attack, q):
    a = held(attack, 0.1, 1000.0)
    c = math.cos(1.0 / ((a / 1000.0) / 5.0) / SAMPLE_RATE)
    return to_int32(((c - 1.0) + math.sqrt(max(0.0, c * c - 4.0 * c + 3.0))) * q)


def gate_hysteresis(h, q):
    return to_int32(10.0 ** ((-7.0 * held(h, 0.0, 1.0) - 1.0) / 20.0) * q)


def gate_values(r, q):
    return [
        gate_level(r["threshold"], q),
        gate_attack(r["attack"], q),
        gate_seconds(r["hold"], q),
        gate_seconds(r["release"], q),
        gate_level(r["range"], q),
        gate_hysteresis(r["hysteresis"], q),
    ]


def amount_step(p):
    return step(held(p, 0.0, 100.0) / 100.0 * 255.0)


def airglow_tune_step(hz):
    return step((held(hz, 600.0, 5000.0) - 600.0) / 4400.0 * 255.0)


def deepwell_tune_step(hz):
    return step((held(hz, 60.0, 312.0) - 60.0) / 252.0 * 255.0)


def aux_byte(v):
    return step(held(v, 0.0, 255.0))


def message(command, sub, body):
    m = [command, sub] + body
    assert len(m) <= 28, m
    return bytes(m + [0] * (28 - len(m)))


def parameter_messages(processor, command, r, gen, tables):
    """(index, message) for every parameter the record's kind sends, in order."""
    out = []
    if processor == 0:
        if r["mode"] == 2:
            s = compressor_steps(r)
            out.append((0, [r["enabled"]]))
            out.append((1, le32(tables["threshold"][s["threshold"]])))
            out.append((2, [s["ratio"]]))
            out.append((3, le32(tables["attack"][s["attack"]])))
            out.append((4, le32(tables["release"][s["release"]])))
            out.append((5, le32(tables["gain"][s["gain"]])))
        elif r["mode"] == 1:
            v = block_values(r)
            out.append((0, [r["enabled"]]))
            for i in range(6):
                out.append((i + 1, le32(v[i])))
            out.append((7, [r["blockFlag"]]))
    elif processor == 1:
        v = gate_values(r, gen["q"])
        out.append((0, [r["enabled"]]))
        for i in range(6):
            out.append((i + 1, le32(v[i])))
    else:
        amount = r["harmonics"] if processor == 2 else r["drive"]
        s = amount_step(amount)
        out.append((0, [r["enabled"]]))
        out.append((1, [s] if gen["compact"] else le32(tables["percent"][s]) + [s]))
        if processor == 2:
            t = airglow_tune_step(r["tune"])
            out.append((2, [t] if gen["compact"] else
                        le32(tables["tuneA"][t]) + le32(tables["tuneB"][t]) + [t]))
        else:
            out.append((2, [deepwell_tune_step(r["tune"])]))
    return [(i, message(command, 2, [i] + body)) for i, body in out]


PARAMETER_FIELDS = {
    0: {2: [["enabled"], ["threshold"], ["ratio"], ["attack"], ["release"], ["gain"]],
        1: [["enabled"]] + [[n] for n in BLOCK_NAMES]},
    1: [["enabled"], ["threshold"], ["attack"], ["hold"], ["release"], ["range"], ["hysteresis"]],
    2: [["enabled"], ["harmonics"], ["tune"]],
    3: [["enabled"], ["drive"], ["tune"]],
}


def parameter_differs(processor, r, image, index):
    if processor == 0:
        if index > 0 and r["mode"] != image["mode"]:
            return True
        names = PARAMETER_FIELDS[0][r["mode"]][index]
    else:
        names = PARAMETER_FIELDS[processor][index]
    return not fields_equal(r, image, names)


def block_message(processor, command, r, gen):
    if processor == 0:
        if r["mode"] != 1:
            return None
        body = [r["enabled"]]
        for v in block_values(r):
            body += le32(v)
        return message(command, 0, body + [r["blockFlag"]])
    if processor == 1:
        body = [r["enabled"]]
        for v in gate_values(r, gen["q"]):
            body += le32(v)
        return message(command, 0, body)
    amount = r["harmonics"] if processor == 2 else r["drive"]
    tune = airglow_tune_step(r["tune"]) if processor == 2 else deepwell_tune_step(r["tune"])
    return message(command, 0, [r["enabled"], amount_step(amount), tune, aux_byte(r["aux"])])


def expected_writes(processor, command, image, r, gen, tables):
    if gen["parameter"]:
        return [m for i, m in parameter_messages(processor, command, r, gen, tables)
                if parameter_differs(processor, r, image, i)]
    if records_equal(processor, image, r):
        return []
    m = block_message(processor, command, r, gen)
    return [m] if m is not None else []


# --- reading back -------------------------------------------------------------------------

def simplest(mid, low, high, writes_back):
    """Of the floats in [low, high] that write back the unit's number, the
    shortest decimal: a multiple of the largest power of ten that has one
    there, the nearer to mid of two; mid itself when no float does."""
    def fits(c):
        return low <= c <= high and writes_back(f32(c))
    m = min(max(mid, low), high)
    if fits(0.0):
        return 0.0
    if m != 0.0 and math.isfinite(m):
        top = math.floor(math.log10(abs(m))) + 1
        for place in range(top, top - 10, -1):
            scale = 10.0 ** -place
            k = math.floor(m * scale)
            below, above = k / scale, (k + 1.0) / scale
            for c in ((below, above) if m - below <= above - m else (above, below)):
                if fits(c):
                    return f32(c)
    return f32(m)


def db_of(x):
    if x < 0.00001:
        return -100.0
    return min(0.0, 20.0 * math.log10(x))


def read_db(v, q):
    plain = db_of(v / q)
    if plain <= -100.0 or plain >= 0.0:
        return plain
    return simplest(db_of((v + 0.5) / q), -100.0, 0.0, lambda db: gate_level(db, q) == v)


def attack_of(x):
    a = min(max(x, 0.00010416124), 0.61639196)
    b = a + 1.0
    c = min(max((3.0 - b * b) / (4.0 - 2.0 * b), -1.0), 1.0)
    angle = math.acos(c)
    if not angle > 0.0:
        return 1000.0
    return min(max(1.0 / (angle * SAMPLE_RATE) * 5000.0, 0.1), 1000.0)


def read_gate_attack(v, q):
    x = v / q
    if x <= 0.00010416124 or x >= 0.61639196:
        return attack_of(x)
    return simplest(attack_of((v + 0.5) / q), 0.1, 1000.0, lambda a: gate_attack(a, q) == v)


def time_of(x):
    return 1.0 / (x * SAMPLE_RATE) if x > 0.0 else 0.0


def read_time(v, q):
    plain = time_of(v / q)
    if not 0.05 <= plain <= 2.1:
        return plain
    return simplest(time_of((v + 0.5) / q), 0.05, 2.1, lambda sec: gate_seconds(sec, q) == v)


def hysteresis_of(x):
    d = db_of(x)
    if d < -8.0:
        return 1.0
    if d > -1.0:
        return 0.0
    return (1.0 + d) / -7.0


def read_hysteresis(v, q):
    d = db_of(v / q)
    if d < -8.0 or d > -1.0:
        return hysteresis_of(v / q)
    return simplest(hysteresis_of((v + 0.5) / q), 0.0, 1.0, lambda h: gate_hysteresis(h, q) == v)


def read_block_ratio(v):
    slope = (min(max(v, 0), 65535) + 0.5) / BLOCK_Q
    return 1.0 / (1.0 - slope)


def coefficient(v):
    return (min(max(v, 0), 65536) + 0.5) / BLOCK_Q


def i32(data, at):
    return struct.unpack_from("<i", bytes(data), at)[0]


def decode(processor, gen, layout, params, block, tables):
    """The record read from a unit answering params[index] (bytes from reply
    byte 2) or block (likewise)."""
    q = gen["q"]
    if processor == 0:
        r = record(0, mode=layout)
        if gen["parameter"]:
            p = params
            r["enabled"] = int(p[0][0] != 0)
            if layout == 2:
                t = first_at_least(tables["threshold"], i32(p[1], 0))
                b = p[2][0]
                a = first_at_most(tables["attack"], i32(p[3], 0))
                rel = first_at_most(tables["release"], i32(p[4], 0))
                g = first_at_least(tables["gain"], i32(p[5], 0))
                r["threshold"] = simplest(-60.0 * (t + 0.5) / 255.0, -60.0, 0.0, lambda x: threshold_step(x) == t)
                r["ratio"] = simplest((b + 0.5) / 255.0 * 3.0 + 1.5, 1.5, 4.5, lambda x: ratio_step(x) == b)
                r["attack"] = simplest(0.1 * 10.0 ** (2.0 * (a + 0.5) / 255.0), 0.1, 10.0,
                                       lambda x: attack_step(x) == a)
                r["release"] = simplest(5.0 * 10.0 ** (1.60206 * (rel + 0.5) / 255.0), 5.0, 200.0,
                                        lambda x: release_step(x) == rel)
                r["gain"] = simplest(9.0 * (g + 0.5) / 255.0, 0.0, 9.0, lambda x: gain_step(x) == g)
            else:
                values = [i32(p[i], 0) for i in range(1, 7)]
                set_block(r, values, p[7][0])
        elif layout == 1:
            r["enabled"] = int(block[0] != 0)
            set_block(r, [i32(block, 1 + 4 * i) for i in range(6)], block[25])
        return r
    if processor == 1:
        if gen["parameter"]:
            values = [i32(params[i], 0) for i in range(1, 7)]
            enabled = params[0][0]
        else:
            values = [i32(block, 1 + 4 * i) for i in range(6)]
            enabled = block[0]
        hold = read_time(values[2], q)
        release = read_time(values[3], q)
        if gen["parameter"] and not all(0.05 <= t <= 2.1 for t in (hold, release)):
            return None  # the gate goes back to the product's settings
        return record(1, enabled=int(enabled != 0), threshold=read_db(values[0], q),
                      attack=read_gate_attack(values[1], q), hold=hold, release=release,
                      range=read_db(values[4], q), hysteresis=read_hysteresis(values[5], q))
    compact = gen["compact"]
    if gen["parameter"]:
        enabled = params[0][0]
        amount = params[1][0 if compact else 4]
        tune = params[2][0 if compact or processor == 3 else 8]
        aux = params[3][0] if processor == 2 else 0
    else:
        enabled, amount, tune = block[0], block[1], block[2]
        aux = block[3] if processor == 2 else 0
    share = simplest((amount + 0.5) / 255.0 * 100.0, 0.0, 100.0, lambda x: amount_step(x) == amount)
    if processor == 2:
        return record(2, enabled=int(enabled != 0), harmonics=share,
                      tune=simplest((tune + 0.5) / 255.0 * 4400.0 + 600.0, 600.0, 5000.0,
                                    lambda x: airglow_tune_step(x) == tune), aux=aux)
    return record(3, enabled=int(enabled != 0), drive=share,
                  tune=simplest((tune + 0.5) / 255.0 * 252.0 + 60.0, 60.0, 312.0,
                                lambda x: deepwell_tune_step(x) == tune), aux=0)


def set_block(r, values, flag):
    r["blockThreshold"] = f32(values[0] / BLOCK_Q)
    r["blockRatio"] = f32(read_block_ratio(values[1]))
    r["blockAttack"] = f32(8.0 / (coefficient(values[2]) * SAMPLE_RATE) * 1000.0)
    r["blockFourth"] = f32(values[3] / BLOCK_Q)
    r["blockRelease"] = f32(7.0 / (coefficient(values[4]) * SAMPLE_RATE))
    r["blockGain"] = f32(values[5] / BLOCK_Q)
    r["blockFlag"] = flag


# --- the cases ------------------------------------------------------------------------------

# (product, USB release number, chain index): every generation of the protocol.
UNITS = [
    (74, 0x0100, 0),  # parameter messages on report 4
    (21, 0x0213, 0),  # parameter messages, layout 2
    (28, 0x0104, 0),  # parameter messages with compact values
    (28, 0x0105, 0),  # parameter messages
    (21, 0x0119, 0),  # block messages, compact
    (26, 0x0204, 0),  # block messages
    (35, 0x0100, 1),  # block messages on report 6, the second chain
]

BAD = [NAN, INF, -INF, 3.0e38, -3.0e38, -0.0]


def grid(low, high, n=9):
    return [low + (high - low) * i / (n - 1) for i in range(n)]


def spread(low, high):
    """In-range steps, the ends, just beyond them, far beyond, and bad numbers."""
    span = high - low
    return grid(low, high) + [low - span * 0.01, high + span * 0.01, low - span * 10, high + span * 10] + BAD


COMPRESSOR2 = dict(mode=2, enabled=1, threshold=-20, ratio=3.0, attack=0.7, release=21, gain=2.0,
                   blockThreshold=-18, blockRatio=3.0, blockAttack=0.3, blockFourth=0.2,
                   blockRelease=0.2, blockGain=2.0)
COMPRESSOR1 = dict(COMPRESSOR2, mode=1)
BASES = {
    1: dict(enabled=1, threshold=-42, attack=0.8, hold=0.08, release=0.21, range=-9, hysteresis=0.5),
    2: dict(enabled=1, harmonics=49, tune=3516, aux=200),
    3: dict(enabled=1, drive=62, tune=131, aux=220),
}
SWEEPS = {
    "threshold": spread(-60.0, 0.0) + [-59.9, -0.1],
    "ratio": spread(1.5, 4.5) + [4.6, 1.4],
    "attack": spread(0.1, 10.0) + [0.0, -1.0],
    "release": spread(5.0, 200.0) + [0.0, 4.9],
    "gain": spread(0.0, 9.0) + [9.5, -0.5],
    "blockThreshold": spread(-60.0, 10.0),
    "blockRatio": spread(1.0, 20.0) + [0.0, 0.5],
    "blockAttack": spread(0.1, 100.0) + [0.0, 1.0 / 6.0],
    "blockFourth": spread(0.0, 1.0),
    "blockRelease": spread(0.01, 2.0) + [0.0, 7.0 / 48000.0],
    "blockGain": spread(-10.0, 20.0),
    "blockFlag": [0, 1, 255],
    "enabled": [0],
}
GATE_SWEEPS = {
    "threshold": spread(-100.0, 0.0) + [6.0],
    "attack": spread(0.1, 1000.0) + [0.0],
    "hold": spread(0.05, 2.1) + [0.0],
    "release": spread(0.05, 2.1) + [0.0],
    "range": spread(-100.0, 0.0),
    "hysteresis": spread(0.0, 1.0),
    "enabled": [0],
}
ENHANCER_SWEEPS = {
    2: {"harmonics": spread(0.0, 100.0), "tune": spread(600.0, 5000.0), "aux": spread(0.0, 255.0) + [17.9],
        "enabled": [0]},
    3: {"drive": spread(0.0, 100.0), "tune": spread(60.0, 312.0), "aux": spread(0.0, 255.0), "enabled": [0]},
}


def write_cases(tables, rng):
    lines = []
    for product, release, chain in UNITS:
        gen = generation(product, release)
        head = "write %d %04x %d" % (product, release, chain)
        for processor in range(4):
            command = chain * 4 + processor
            bases = []
            if processor == 0:
                bases = [(record(0, **COMPRESSOR2), {k: v for k, v in SWEEPS.items() if not k.startswith("block")}),
                         (record(0, **COMPRESSOR1), {k: v for k, v in SWEEPS.items()
                                                      if k.startswith("block") or k == "enabled"})]
            elif processor == 1:
                bases = [(record(1, **BASES[1]), GATE_SWEEPS)]
            else:
                bases = [(record(processor, **BASES[processor]), ENHANCER_SWEEPS[processor])]
            for base, sweeps in bases:
                cases = [with_field(base, processor, name, v) for name, values in sweeps.items() for v in values]
                # A few records with every field moved at once.
                for _ in range(6):
                    r = dict(base)
                    for name, values in sweeps.items():
                        r = with_field(r, processor, name, rng.choice(values))
                    cases.append(r)
                if processor == 0:
                    # A record of the other layout: blocks send only layout 1.
                    other = dict(base, mode=3 - base["mode"])
                    cases.append(other)
                for r in cases:
                    writes = expected_writes(processor, command, base, r, gen, tables)
                    lines.append("%s %d %d | %s | %s | %s" % (
                        head, processor, gen["report"], text(base, processor), text(r, processor),
                        " ".join(m.hex() for m in writes)))
    return lines


def random_bytes(rng, n):
    choice = rng.random()
    if choice < 0.15:
        return [0xFF] * n
    if choice < 0.25:
        return [0] * n
    return [rng.randrange(256) for _ in range(n)]


def read_cases(tables, rng):
    lines = []
    for product, release, chain in UNITS:
        gen = generation(product, release)
        layout = 2 if gen["parameter"] else 1
        head = "read %d %04x %d" % (product, release, chain)
        for processor in range(4):
            for n in range(40):
                params = {}
                block = None
                if gen["parameter"]:
                    counts = {0: 6, 1: 7, 2: 4, 3: 3}
                    for i in range(counts[processor]):
                        params[i] = random_bytes(rng, 25)
                        if n % 3 == 0 and i > 0 and processor in (0, 1):
                            # A value of a table, or near one, as a unit would hold.
                            pick = tables[rng.choice(TABLE_NAMES[:4])][rng.randrange(256)] + rng.choice([-1, 0, 1])
                            params[i][0:4] = le32(max(-2**31, min(2**31 - 1, pick)))
                        if processor == 1 and i in (3, 4) and n % 2 == 0:
                            # Hold and release the unit keeps, so most reads need no repair.
                            params[i][0:4] = le32(to_int32(1.0 / (rng.uniform(0.06, 2.0) * SAMPLE_RATE) * gen["q"]))
                    store = " ".join("p:%d:%s" % (i, bytes(b).hex()) for i, b in params.items())
                else:
                    block = random_bytes(rng, 26)
                    store = "b:" + bytes(block).hex()
                r = decode(processor, gen, layout, params, block, tables)
                if r is None:
                    continue
                lines.append("%s %d | %s | %s" % (head, processor, store, text(r, processor)))
    return lines


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    tables = read_tables(sys.argv[1])
    rng = random.Random(20240611)
    lines = write_cases(tables, rng) + read_cases(tables, rng)
    with open(sys.argv[2], "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
