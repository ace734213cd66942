#!/usr/bin/env python3
"""Expected timecode texts, worked out with libavutil apart from the C++ code.

Usage: timecode_reference.py LIBAVUTIL OUTPUT

LIBAVUTIL is the path of the shared libavutil. OUTPUT receives one line per
case:

  RATE SAMPLES TEXT

RATE is the receiver's frame-rate value (0 23.976, 1 24, 2 25, 3 29.97
drop-frame, 4 29.97, 5 30; anything else is shown as 30 frames per second),
SAMPLES the position in samples at 48 kHz and TEXT what formatTimecode must
give: "hh:mm:ss:ff", with ';' before the frames at 29.97 drop-frame only.

The frame count is floor(samples * 5 / floor(base / nominal)), base 240240
for the 1000/1001 rates and 240000 otherwise; libavutil's
av_timecode_make_string turns it into hours (modulo 24), minutes, seconds
and frames. The separator is set here from the rate rather than taken from
libavutil, whose drop-frame separator is its own choice.

The cases are random positions (a fixed seed) and the positions on both sides
of every minute, ten-minute, hour and day boundary the drop-frame count has.
"""

import ctypes
import random
import sys

RANDOM_CASES = 100_000
RANDOM_CASES_UNNAMED_RATE = 2_000
SEED = 0x7E5BE2
U32_MAX = 0xFFFFFFFF

AV_TIMECODE_FLAG_DROPFRAME = 1
AV_TIMECODE_FLAG_24HOURSMAX = 2
AV_TIMECODE_STR_SIZE = 23
AV_LOG_QUIET = -8


class AVRational(ctypes.Structure):
    _fields_ = [("num", ctypes.c_int), ("den", ctypes.c_int)]


class AVTimecode(ctypes.Structure):
    _fields_ = [
        ("start", ctypes.c_int),
        ("flags", ctypes.c_uint32),
        ("rate", AVRational),
        ("fps", ctypes.c_uint),
    ]


# value: (nominal frames per second, 1000/1001 rate, drop-frame)
RATES = {
    0: (24, True, False),
    1: (24, False, False),
    2: (25, False, False),
    3: (30, True, True),
    4: (30, True, False),
    5: (30, False, False),
}
UNNAMED_RATES = [6, 7, 255]  # shown as 30 frames per second


def rate_of(value):
    return RATES.get(value, RATES[5])


def frames_of(value, samples):
    nominal, ntsc, _ = rate_of(value)
    base = 240240 if ntsc else 240000
    return samples * 5 // (base // nominal)


class Libavutil:
    def __init__(self, path):
        lib = ctypes.CDLL(path)
        lib.av_log_set_level.argtypes = [ctypes.c_int]
        lib.av_log_set_level.restype = None
        lib.av_log_set_level(AV_LOG_QUIET)
        lib.av_timecode_init.argtypes = [
            ctypes.POINTER(AVTimecode),
            AVRational,
            ctypes.c_int,
            ctypes.c_int,
            ctypes.c_void_p,
        ]
        lib.av_timecode_init.restype = ctypes.c_int
        lib.av_timecode_make_string.argtypes = [ctypes.POINTER(AVTimecode), ctypes.c_char_p, ctypes.c_int]
        lib.av_timecode_make_string.restype = ctypes.c_char_p
        self.lib = lib
        self.timecodes = {}
        self.buffer = ctypes.create_string_buffer(AV_TIMECODE_STR_SIZE)

    def timecode(self, value):
        key = rate_of(value)
        if key not in self.timecodes:
            nominal, ntsc, drop = key
            rate = AVRational(nominal * 1000, 1001) if ntsc else AVRational(nominal, 1)
            flags = AV_TIMECODE_FLAG_24HOURSMAX | (AV_TIMECODE_FLAG_DROPFRAME if drop else 0)
            tc = AVTimecode()
            if self.lib.av_timecode_init(ctypes.byref(tc), rate, flags, 0, None) != 0:
                sys.exit("av_timecode_init refused %d/%d" % (rate.num, rate.den))
            if tc.fps != nominal:
                sys.exit("libavutil counts %d frames per second for %d" % (tc.fps, nominal))
            self.timecodes[key] = tc
        return self.timecodes[key]

    def text(self, value, samples):
        frames = frames_of(value, samples)
        raw = self.lib.av_timecode_make_string(ctypes.byref(self.timecode(value)), self.buffer, frames).decode()
        # hh:mm:ss, one separator, two frame digits; nothing else.
        if len(raw) != 11 or raw[2] != ":" or raw[5] != ":" or raw[8] not in ":;":
            sys.exit("unexpected libavutil text %r for %d frames" % (raw, frames))
        digits = [raw[0:2], raw[3:5], raw[6:8], raw[9:11]]
        if not all(d.isdigit() for d in digits):
            sys.exit("unexpected libavutil text %r" % raw)
        separator = ";" if value == 3 else ":"
        return "%s:%s:%s%s%s" % (digits[0], digits[1], digits[2], separator, digits[3])


def first_sample_of(value, frames):
    """The smallest position whose frame count reaches frames."""
    nominal, ntsc, _ = rate_of(value)
    per_frame = (240240 if ntsc else 240000) // nominal
    return -(-frames * per_frame // 5)


def boundary_positions(value):
    nominal, _, drop = rate_of(value)
    per_minute = nominal * 60
    per_hour = 107892 if drop else nominal * 3600
    per_block = per_hour // 6
    frames = set()
    for hour in (0, 1, 23, 24):
        for block in range(6):
            start = hour * per_hour + block * per_block
            frames.update((start, start + 1, start + 2, start + 3))
            for minute in range(1, 10):
                # drop-frame minutes after the first of a block hold two frames fewer
                at = start + minute * per_minute - (2 * minute if drop else 0)
                frames.update((at - 1, at, at + 1, at + 2))
            frames.update((start + per_block - 1,))
    positions = {0, 1, U32_MAX, U32_MAX - 1}
    for f in frames:
        if f < 0:
            continue
        first = first_sample_of(value, f)
        for s in (first - 1, first, first + 1):
            if 0 <= s <= U32_MAX:
                positions.add(s)
    return sorted(positions)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    lib = Libavutil(sys.argv[1])
    rng = random.Random(SEED)
    lines = []
    for value in list(RATES) + UNNAMED_RATES:
        count = RANDOM_CASES if value in RATES else RANDOM_CASES_UNNAMED_RATE
        positions = boundary_positions(value) + [rng.randint(0, U32_MAX) for _ in range(count)]
        for samples in positions:
            lines.append("%d %d %s\n" % (value, samples, lib.text(value, samples)))
    with open(sys.argv[2], "w") as out:
        out.writelines(lines)


if __name__ == "__main__":
    main()
