#!/usr/bin/python3
"""launch_desktop_entry.py ENTRY

Starts the program of the desktop entry ENTRY as a desktop's menu does,
through GLib's `gio launch` (its Exec line looked up on PATH, in the current
folder), and stands in for it: the program, which gio leaves behind as an
orphan, is adopted here, the signals this process gets are passed on to it,
and this process ends as it ends (its exit status, or the signal that ended
it). Its output is the program's own: gio and the program write to this
process's standard output and error."""

import ctypes
import os
import signal
import subprocess
import sys

PR_SET_CHILD_SUBREAPER = 36

entry = sys.argv[1]
libc = ctypes.CDLL(None, use_errno=True)
if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
    sys.exit("launch_desktop_entry: cannot adopt orphans: " + os.strerror(ctypes.get_errno()))

program = None
pending = []


def forward(number, _frame):
    if program is not None:
        os.kill(program, number)
    else:
        pending.append(number)


for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
    signal.signal(number, forward)


def children():
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == os.getpid():
            found.append(int(name))
    return found


launcher = subprocess.run(["/usr/bin/gio", "launch", entry])
if launcher.returncode != 0:
    sys.exit("launch_desktop_entry: gio launch %s ended with status %d" % (entry, launcher.returncode))
# gio has waited for the program's start: by now it is ours, or has ended.
started = children()
if len(started) != 1:
    # Ended already: its status is still to be had.
    try:
        pid, status = os.wait()
    except ChildProcessError:
        sys.exit("launch_desktop_entry: gio started no program")
else:
    program = started[0]
    for number in pending:
        os.kill(program, number)
    pid, status = os.waitpid(program, 0)
if os.WIFSIGNALED(status):
    signal.signal(os.WTERMSIG(status), signal.SIG_DFL)
    os.kill(os.getpid(), os.WTERMSIG(status))
sys.exit(os.WEXITSTATUS(status))
