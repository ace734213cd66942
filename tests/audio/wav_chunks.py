#!/usr/bin/env python3
"""Adds chunks to a WAV file and reads them back, with Python's struct alone.

  wav_chunks.py add-cues IN OUT N [STEP]  "cue " with N points and LIST/adtl labels
  wav_chunks.py add-ixml IN OUT TEXT   an iXML chunk holding the bytes of file TEXT
  wav_chunks.py ixml IN                the iXML chunk's bytes, in hex

Point i: identifier i + 1, bit 31 set when i % 3 == 1 (a dropout, labelled
"Dropout"; the others "User"), order i, chunk "data", offset STEP * i (STEP 48 unless given).
"""
import struct
import sys


def chunks(data):
    at = 12
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        yield cid, data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)


def chunk(cid, body):
    return cid + struct.pack('<I', len(body)) + body + (b'\0' if len(body) & 1 else b'')


def append(path_in, path_out, extra):
    data = open(path_in, 'rb').read()
    assert data[:4] == b'RIFF' and data[8:12] == b'WAVE'
    if len(data) & 1:
        data += b'\0'
    data += extra
    data = data[:4] + struct.pack('<I', len(data) - 8) + data[8:]
    open(path_out, 'wb').write(data)


def identifier(i):
    return (i + 1) | (0x80000000 if i % 3 == 1 else 0)


def main(argv):
    if argv[1] == 'add-cues':
        n = int(argv[4])
        step = int(argv[5]) if len(argv) > 5 else 48
        cue = struct.pack('<I', n) + b''.join(
            struct.pack('<II4sIII', identifier(i), i, b'data', 0, 0, step * i) for i in range(n))
        adtl = b'adtl' + b''.join(
            chunk(b'labl', struct.pack('<I', identifier(i)) + (b'Dropout' if i % 3 == 1 else b'User') + b'\0')
            for i in range(n))
        append(argv[2], argv[3], chunk(b'cue ', cue) + chunk(b'LIST', adtl))
    elif argv[1] == 'add-ixml':
        append(argv[2], argv[3], chunk(b'iXML', open(argv[4], 'rb').read()))
    elif argv[1] == 'ixml':
        for cid, body in chunks(open(argv[2], 'rb').read()):
            if cid == b'iXML':
                print(body.hex())
                return 0
        return 1
    else:
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
