#!/usr/bin/env python3
"""bin_extremes.py WAV FIRST COUNT BINS

The smallest and largest sample, over every channel, of each of BINS bins of
COUNT frames from frame FIRST of a PCM WAV file, as fractions of full scale,
one "min max" line a bin. The RIFF chunks are walked with struct, so the
reference shares nothing with the reader under test.
"""
import struct
import sys


def read_pcm(path):
    with open(path, "rb") as f:
        data = f.read()
    riff, _, wave = struct.unpack_from("<4sI4s", data, 0)
    if riff != b"RIFF" or wave != b"WAVE":
        sys.exit("not a RIFF WAVE file")
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        chunk, size = struct.unpack_from("<4sI", data, at)
        body = data[at + 8 : at + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body, 0)
        elif chunk == b"data":
            samples = body
        at += 8 + size + (size & 1)
    if fmt is None or samples is None:
        sys.exit("no fmt or data chunk")
    _, channels, _, _, _, bits = fmt
    return channels, bits // 8, samples


def main():
    path, first, count, bins = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    channels, width, samples = read_pcm(path)
    frames = len(samples) // (channels * width)
    scale = float(1 << (8 * width - 1))
    for b in range(bins):
        start = first + b * count
        end = min(start + count, frames)
        low, high = None, None
        for frame in range(start, end):
            for channel in range(channels):
                at = (frame * channels + channel) * width
                value = int.from_bytes(samples[at : at + width], "little", signed=True) / scale
                low = value if low is None or value < low else low
                high = value if high is None or value > high else high
        print(repr(low), repr(high))


if __name__ == "__main__":
    main()
