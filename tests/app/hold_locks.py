#!/usr/bin/python3
"""hold_locks.py FOLDER NAME...

Takes flock(2) locks on FOLDER/NAME.lock, as another program of the same
user holding those names would, prints "held" and keeps them until its
standard input closes."""

import fcntl
import os
import sys

folder, names = sys.argv[1], sys.argv[2:]
held = []
for name in names:
    fd = os.open(os.path.join(folder, name + ".lock"), os.O_RDWR | os.O_CREAT, 0o600)
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    held.append(fd)
print("held", flush=True)
sys.stdin.read()
