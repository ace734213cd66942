#!/usr/bin/python3
"""Start-up of the real program to its mapped and first painted main window,
and its idle wake-ups and memory, beside a bare JUCE application.

startup_benchmark.py PROGRAM [RUNS] [--anchor BARE_APP] [--idle-rounds K] [--idle-seconds S]

Run inside the sandbox (it needs DISPLAY and loopback only), on a Release
build with the benchmarks (the anchor is tests/app/bare_juce_app):
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=ON -DORVANE_BENCHMARKS=ON
    cmake --build build/bench --target MixaraApp bare_juce_app
    unshare -n -- scripts/sandbox tests/app/startup_benchmark.py build/bench/app/mixara-app 20 \\
        --anchor build/bench/tests/app/bare_juce_app

Each run gets a fresh home and runtime folder (with links to the program's
installed font families) and starts the program; an X client of its own,
listening before the start, sees the program's window "Mixara App" created,
marks the time it becomes viewable (mapped, as the window manager shows it)
and the time of the first drawing into it after that (an X Damage report:
the first paint the user sees), both from just before the start. Then the
program ends with SIGINT. Cases: no update host, and an update host on
loopback where nobody listens (127.0.0.1:1). With --anchor the first case
alternates run by run between the program and the anchor, which opens the
same window with the same fonts, and the ratios of the medians follow.
Then, unless --idle-rounds is 0, K rounds (2 unless told) of S seconds (30
unless told) each: the program, and with --anchor the anchor after it,
started afresh, left 10 s to settle after their first paint and counted
with scripts/wakeups (voluntary context switches of every thread), with
their resident memory at the end. Prints medians, fastest and slowest runs
in milliseconds, wake-ups per second and MiB.
"""

import ctypes
import ctypes.util
import importlib.machinery
import importlib.util
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

FONTS = ["KELMNotoSansHindi-R.ttf", "KELMNotoSansHindi-B.ttf", "KELMNotoSansCJKSC-R.otf", "KELMNotoSansCJKSC-B.otf"]
WINDOW_NAME = b"Mixara App"
SETTLE_SECONDS = 10


def load_wakeups():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "wakeups")
    loader = importlib.machinery.SourceFileLoader("wakeups", path)
    spec = importlib.util.spec_from_loader("wakeups", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def installed_fonts():
    data = os.environ.get("XDG_DATA_HOME") or os.path.join(os.environ.get("HOME", "/root"), ".local/share")
    return os.path.join(data, "fonts/kelm")


# --- an X client watching for the program's window -------------------------------------------

CREATE_NOTIFY, MAP_NOTIFY = 16, 19
SUBSTRUCTURE_NOTIFY_MASK, STRUCTURE_NOTIFY_MASK = 1 << 19, 1 << 17
IS_UNMAPPED, IS_VIEWABLE = 0, 2
DAMAGE_REPORT_NON_EMPTY = 3


class XAnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong)]


class XCreateWindowEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class XDamageNotifyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("any", XAnyEvent), ("create", XCreateWindowEvent), ("map", XMapEvent),
                ("damage", XDamageNotifyEvent), ("pad", ctypes.c_long * 24)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormaps", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XTextProperty(ctypes.Structure):
    _fields_ = [("value", ctypes.c_void_p), ("encoding", ctypes.c_ulong), ("format", ctypes.c_int),
                ("nitems", ctypes.c_ulong)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def _ignore_x_error(display, event):
    return 0  # a window gone before it was looked at


_ignore_x_error_callback = ERROR_HANDLER(_ignore_x_error)


class WindowWatch:
    """Times, from started, at which a top-level window named WINDOW_NAME
    became viewable and was first drawn into afterwards."""

    def __init__(self):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xd = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XGetWMName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XTextProperty)]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
        self.xd.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                  ctypes.POINTER(ctypes.c_int)]
        self.xd.XDamageCreate.restype = ctypes.c_ulong
        self.xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.xd.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        self.x.XSetErrorHandler(_ignore_x_error_callback)
        self.dpy = self.x.XOpenDisplay(None)
        if not self.dpy:
            raise RuntimeError("cannot open the display")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not self.xd.XDamageQueryExtension(self.dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise RuntimeError("the display has no Damage extension")
        self.damage_notify = event_base.value  # XDamageNotify is the extension's event 0
        self.root = self.x.XDefaultRootWindow(self.dpy)
        self.x.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XSync(self.dpy, 0)

    def close(self):
        self.x.XCloseDisplay(self.dpy)

    def name_of(self, window):
        # WM_NAME in any encoding: JUCE writes it as UTF8_STRING.
        p = XTextProperty()
        if not self.x.XGetWMName(self.dpy, window, ctypes.byref(p)) or not p.value:
            return b""
        text = ctypes.string_at(p.value, p.nitems)
        self.x.XFree(p.value)
        return text

    def map_state(self, window):
        a = XWindowAttributes()
        return a.map_state if self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(a)) != 0 else IS_UNMAPPED

    def viewable(self, window):
        return self.map_state(window) == IS_VIEWABLE

    def watch(self, proc, started, limit_s=120):
        """(mapped ms, first paint ms) of proc's window."""
        damages = {}  # top-level window -> its damage
        shown = set()  # windows named WINDOW_NAME, mapped, their frame perhaps not yet
        mapped = {}  # window -> ms when it became viewable
        fd = self.x.XConnectionNumber(self.dpy)
        ev = XEvent()
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, ctypes.byref(ev))
                now = (time.monotonic() - started) * 1000.0
                t = ev.any.type
                if t == CREATE_NOTIFY and ev.create.parent == self.root:
                    w = ev.create.window
                    self.x.XSelectInput(self.dpy, w, STRUCTURE_NOTIFY_MASK)
                    damages[w] = self.xd.XDamageCreate(self.dpy, w, DAMAGE_REPORT_NON_EMPTY)
                    # Mapped before the selection took effect: its MapNotify went by.
                    if self.map_state(w) != IS_UNMAPPED and self.name_of(w) == WINDOW_NAME:
                        shown.add(w)
                    self.x.XFlush(self.dpy)
                elif t == MAP_NOTIFY and ev.map.window in damages and self.name_of(ev.map.window) == WINDOW_NAME:
                    shown.add(ev.map.window)
                elif t == self.damage_notify:
                    w = ev.damage.drawable
                    self.xd.XDamageSubtract(self.dpy, ev.damage.damage, 0, 0)
                    if w in shown and w not in mapped and self.viewable(w):
                        mapped[w] = now
                    # Drawing before the window is viewable never reaches the screen.
                    if w in mapped:
                        return mapped[w], now
            # Viewable once the window manager has mapped its frame too.
            for w in shown:
                if w not in mapped and self.viewable(w):
                    mapped[w] = (time.monotonic() - started) * 1000.0
            if proc.poll() is not None:
                raise RuntimeError(f"{proc.args[0]} ended with {proc.returncode} before its window was painted")
            if time.monotonic() - started > limit_s:
                raise RuntimeError(f"no painted window within {limit_s} s ({len(shown)} shown, {len(mapped)} viewable)")
            waiting = any(w not in mapped for w in shown)
            select.select([fd], [], [], 0.001 if waiting else 0.05)


# --- runs ------------------------------------------------------------------------------------------

class Launch:
    """The program in a fresh home of its own, ended with SIGINT on leaving."""

    def __init__(self, program, update_host=""):
        self.program = program
        self.update_host = update_host

    def __enter__(self):
        self.home = tempfile.TemporaryDirectory(prefix="orvane-bench-")
        home = self.home.name
        runtime = os.path.join(home, "run")
        os.mkdir(runtime, 0o700)
        fonts = os.path.join(home, ".local/share/fonts/kelm")
        os.makedirs(fonts)
        for f in FONTS:
            os.symlink(os.path.join(installed_fonts(), f), os.path.join(fonts, f))
        if self.update_host:
            config = os.path.join(home, ".config/Kelm")
            os.makedirs(config)
            with open(os.path.join(config, "Mixara App.settings"), "w") as out:
                out.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                          f'  <VALUE name="UpdateHost" val="{self.update_host}"/>\n</PROPERTIES>\n')
        self.env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=os.path.join(home, ".local/share"),
                        XDG_CONFIG_HOME=os.path.join(home, ".config"))
        return self

    def start(self):
        self.started = time.monotonic()
        self.proc = subprocess.Popen([self.program], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self.proc

    def __exit__(self, *exc):
        if hasattr(self, "proc"):
            self.proc.send_signal(signal.SIGINT)
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.home.cleanup()
        return False


def start_up(program, update_host):
    watch = WindowWatch()
    try:
        with Launch(program, update_host) as launch:
            proc = launch.start()
            return watch.watch(proc, launch.started)
    finally:
        watch.close()


def idle(program, seconds, wakeups):
    watch = WindowWatch()
    try:
        with Launch(program) as launch:
            proc = launch.start()
            watch.watch(proc, launch.started)
            time.sleep(SETTLE_SECONDS)
            result = wakeups.count(proc.pid, seconds)
            if result is None:
                raise RuntimeError(f"{program} ended while idle")
            return result["wakeups_per_second"], result["rss_kib"] / 1024.0
    finally:
        watch.close()


def line(label, values, unit="ms"):
    return (f"{label:44s} median {statistics.median(values):8.1f} {unit}   "
            f"min {min(values):8.1f}   max {max(values):8.1f}   ({len(values)} runs)")


def main():
    args = sys.argv[1:]
    options = {"--anchor": None, "--idle-rounds": "2", "--idle-seconds": "30"}
    positional = []
    i = 0
    while i < len(args):
        if args[i] in options and i + 1 < len(args):
            options[args[i]] = args[i + 1]
            i += 2
        else:
            positional.append(args[i])
            i += 1
    if not positional or "DISPLAY" not in os.environ:
        sys.exit(__doc__)
    program = os.path.abspath(positional[0])
    runs = int(positional[1]) if len(positional) > 1 else 5
    anchor = os.path.abspath(options["--anchor"]) if options["--anchor"] else None

    start_up(program, "")  # warms the file cache
    if anchor:
        start_up(anchor, "")
    times = {program: [], anchor: []}
    for _ in range(runs):
        for who in (program, anchor) if anchor else (program,):
            times[who].append(start_up(who, ""))
    for who, label in ((program, "program"), (anchor, "bare JUCE app")):
        if who:
            print(line(f"{label}, no update host: window mapped", [m for m, _ in times[who]]), flush=True)
            print(line(f"{label}, no update host: first paint", [p for _, p in times[who]]), flush=True)
    if anchor:
        for k, what in ((0, "window mapped"), (1, "first paint")):
            ratio = statistics.median([t[k] for t in times[program]]) / statistics.median([t[k] for t in times[anchor]])
            print(f"ratio program / bare JUCE app, {what}: {ratio:.2f}x", flush=True)
    unreachable = [start_up(program, "127.0.0.1:1") for _ in range(runs)]
    print(line("program, unreachable host 127.0.0.1:1: window mapped", [m for m, _ in unreachable]), flush=True)
    print(line("program, unreachable host 127.0.0.1:1: first paint", [p for _, p in unreachable]), flush=True)

    rounds = int(options["--idle-rounds"])
    if rounds <= 0:
        return
    wakeups = load_wakeups()
    seconds = float(options["--idle-seconds"])
    rates = {program: [], anchor: []}
    memory = {program: [], anchor: []}
    for _ in range(rounds):
        for who in (program, anchor) if anchor else (program,):
            rate, rss = idle(who, seconds, wakeups)
            rates[who].append(rate)
            memory[who].append(rss)
    for who, label in ((program, "program"), (anchor, "bare JUCE app")):
        if who:
            print(line(f"{label}: idle wake-ups per second", rates[who], "/s"), flush=True)
            print(line(f"{label}: resident memory idle", memory[who], "MiB"), flush=True)
    if anchor:
        print(f"ratio program / bare JUCE app, idle wake-ups: "
              f"{statistics.median(rates[program]) / statistics.median(rates[anchor]):.2f}x", flush=True)
        print(f"ratio program / bare JUCE app, resident memory: "
              f"{statistics.median(memory[program]) / statistics.median(memory[anchor]):.2f}x", flush=True)


if __name__ == "__main__":
    main()
