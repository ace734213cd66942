#!/usr/bin/python3
"""Start-up of the real program to its mapped and first painted main window,
its close to exit, and its CPU time, wake-ups, memory and descriptors at rest,
beside a bare JUCE application; and the program on the simulated units at rest.

startup_benchmark.py PROGRAM [RUNS] [--anchor BARE_APP] [--before OLD_PROGRAM]
                     [--idle-rounds K] [--idle-seconds S]
                     [--demo DEMO] [--demo-before OLD_DEMO] [--demo-units LIST]

Run inside the sandbox (it needs DISPLAY and loopback only), on a Release
build with the benchmarks (the anchor is tests/app/bare_juce_app):
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=ON -DORVANE_BENCHMARKS=ON
    cmake --build build/bench --target MixaraApp bare_juce_app orvane_demo
    unshare -n -- scripts/sandbox tests/app/startup_benchmark.py build/bench/app/mixara-app 20 \\
        --anchor build/bench/tests/app/bare_juce_app --demo build/bench/tools/demo/orvane-demo

Each run gets a fresh home and runtime folder (with links to the program's
installed font families) and starts the program; an X client of its own,
listening before the start, sees the program's window "Mixara App" created,
marks the time it becomes viewable (mapped, as the window manager shows it)
and the time of the first drawing into it after that (an X Damage report:
the first paint the user sees), both from just before the start. 3 s after
that first paint the window is asked to close, as the window manager's close
button asks (WM_DELETE_WINDOW), and the time until the process has ended is
its close to exit. Cases: no update host, and an update host on loopback
where nobody listens (127.0.0.1:1). With --anchor the first case alternates
run by run between the program and the anchor, which opens the same window
with the same fonts, and with --before a build of the program to compare
with (an older tree) runs in the same rotation; ratios are of the medians.
Then, unless --idle-rounds is 0, K rounds (3 unless told) of S seconds (30
unless told) each: the program and the others, each started afresh, left 10 s
to settle after their first paint and counted with scripts/wakeups (voluntary
context switches of every thread, the CPU time of all of them, and at the end
the resident memory and the open descriptors). The order turns round by round.
With --anchor, the anchor runs all through each round and is counted in the
same window as each of the others: a machine shared with other work moves an
idle program's CPU time by half and more within a minute, and both programs
of one window see the same load, so the ratios to the anchor are the medians
of the windows' own ratios (their lowest and highest printed too), the
figures the medians of all windows. With --demo the program on the simulated
units (orvane-demo with every unit it knows, or LIST; the simulators run in
its process and count with it, the SFTP service it starts does not) is
counted at rest the same way, after 20 s to settle, beside the anchor, with
--demo-before an older one in the same rounds. Prints medians, fastest and
slowest runs, then one table of the medians with the ratios to the anchor and
the goals.
"""

import contextlib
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
import threading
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


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("any", XAnyEvent), ("create", XCreateWindowEvent), ("map", XMapEvent),
                ("damage", XDamageNotifyEvent), ("client", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33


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
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                      ctypes.POINTER(XEvent)]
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

    def ask_to_close(self, window):
        """What a window manager's close button sends: WM_DELETE_WINDOW."""
        ev = XEvent()
        ev.client.type = CLIENT_MESSAGE
        ev.client.window = window
        ev.client.message_type = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        ev.client.format = 32
        ev.client.data[0] = self.x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        ev.client.data[1] = 0  # CurrentTime
        self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(ev))
        self.x.XFlush(self.dpy)

    def watch(self, proc, started, limit_s=120):
        """(mapped ms, first paint ms, window) of proc's window."""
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
                        return mapped[w], now, w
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

    def __init__(self, program, update_host="", args=()):
        self.program = program
        self.update_host = update_host
        self.args = list(args)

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
        self.proc = subprocess.Popen([self.program] + self.args, env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        return self.proc

    def __exit__(self, *exc):
        if hasattr(self, "proc") and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGINT)
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.home.cleanup()
        return False


def wait_for_exit(proc, limit_s):
    """ms until proc has ended, from now; it is reaped."""
    begun = time.monotonic()
    try:
        fd = os.pidfd_open(proc.pid)
    except (AttributeError, OSError):
        fd = None
    if fd is not None:
        try:
            select.select([fd], [], [], limit_s)
        finally:
            os.close(fd)
        ended = time.monotonic()
    else:
        while proc.poll() is None and time.monotonic() - begun < limit_s:
            time.sleep(0.0005)
        ended = time.monotonic()
    proc.wait(max(0.1, limit_s - (ended - begun)))
    return (ended - begun) * 1000.0


CLOSE_AFTER_SECONDS = 3


def start_up(program, update_host, close=False):
    """(mapped ms, first paint ms, close to exit ms or None)."""
    watch = WindowWatch()
    try:
        with Launch(program, update_host) as launch:
            proc = launch.start()
            mapped, painted, window = watch.watch(proc, launch.started)
            if not close:
                return mapped, painted, None
            time.sleep(CLOSE_AFTER_SECONDS)
            watch.ask_to_close(window)
            return mapped, painted, wait_for_exit(proc, 60)
    finally:
        watch.close()


class Resting:
    """A program started afresh, its window painted; ended on leaving."""

    def __init__(self, program, args=()):
        self.program = program
        self.args = args

    def __enter__(self):
        watch = WindowWatch()
        self.launch = Launch(self.program, args=self.args)
        self.launch.__enter__()
        try:
            self.proc = self.launch.start()
            watch.watch(self.proc, self.launch.started)
        except BaseException:
            self.launch.__exit__(*sys.exc_info())
            raise
        finally:
            watch.close()
        self.ready = time.monotonic()
        return self

    def settle(self, seconds):
        time.sleep(max(0.0, self.ready + seconds - time.monotonic()))

    def __exit__(self, *exc):
        return self.launch.__exit__(*exc)


def count_together(resting, seconds, wakeups):
    """scripts/wakeups' counts of each of resting, all in one window."""
    results = [None] * len(resting)
    errors = []

    def one(i):
        try:
            results[i] = wakeups.count(resting[i].proc.pid, seconds)
        except Exception as e:  # reported below, after the window
            errors.append(e)

    threads = [threading.Thread(target=one, args=(i,)) for i in range(len(resting))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if errors:
        raise errors[0]
    for r, result in zip(resting, results):
        if result is None or r.proc.poll() is not None:
            raise RuntimeError(f"{r.program} ended while at rest")
    return results


def rest_rounds(programs, anchor, rounds, seconds, wakeups, settle=SETTLE_SECONDS):
    """programs: (label, program, args); {label: [counts, one a round]} and, with an
    anchor, {label: [the anchor's counts of the same windows]}; the order turns round by round."""
    counts = {label: [] for label, *_ in programs}
    beside = {label: [] for label, *_ in programs}
    for r in range(rounds):
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        with contextlib.ExitStack() as stack:
            base = stack.enter_context(Resting(anchor)) if anchor else None
            for label, w, args in order:
                with Resting(w, args) as program:
                    program.settle(settle)
                    if base:
                        base.settle(SETTLE_SECONDS)
                    together = count_together([program] + ([base] if base else []), seconds, wakeups)
                    counts[label].append(together[0])
                    if base:
                        beside[label].append(together[1])
    return counts, beside


def paired_ratio(values, anchors):
    """(median, lowest, highest) of the windows' own ratios."""
    ratios = [v / a for v, a in zip(values, anchors) if a]
    return (statistics.median(ratios), min(ratios), max(ratios)) if ratios else None


def busiest_threads(counts):
    """The five threads that woke most in the busiest of counts, a line."""
    busiest = max(counts, key=lambda c: c["wakeups_per_second"])
    return "    busiest threads: " + ", ".join(
        f"{t['name']} {t['wakeups'] / busiest['seconds']:.1f}/s" for t in busiest["threads"][:5])


def line(label, values, unit="ms"):
    return (f"{label:52s} median {statistics.median(values):8.1f} {unit}   "
            f"min {min(values):8.1f}   max {max(values):8.1f}   ({len(values)} runs)")


FIGURES = [
    # key, label, unit, goal as a ratio to the anchor
    ("mapped", "exec to window mapped", "ms", 1.3),
    ("paint", "exec to first paint", "ms", 1.1),
    ("cpu", "CPU at rest", "% of a core", 1.5),
    ("wakeups", "voluntary wake-ups at rest", "/s", 1.03),
    ("rss", "resident memory at rest", "MiB", 2.0),
    ("close", "close to exit", "ms", 2.0),
    ("descriptors", "open descriptors at rest", "", None),
    ("timerfds", "timerfds at rest", "", None),
]


def table(rows, who, ratios):
    """Markdown: one row a figure, a column each of who (label, medians), the ratios to the anchor: of
    the windows shared with it where ratios has one, else of the medians."""
    labels = [label for label, _ in who]
    anchor = who[-1][1] if who[-1][0] == "bare JUCE app" else None
    head = "| figure | " + " | ".join(labels)
    rule = "|---|" + "---|" * len(labels)
    if anchor is not None:
        for label in labels[:-1]:
            head += f" | {label} / bare"
            rule += "---|"
    head += " | goal |"
    rule += "---|"
    out = [head, rule]
    for key, label, unit, goal in FIGURES:
        medians = [rows[key].get(w) for _, w in who]
        if all(m is None for m in medians):
            continue
        cells = ["-" if m is None else (f"{m:.1f}" if key not in ("descriptors", "timerfds") else f"{m:.0f}")
                 for m in medians]
        text = f"| {label}{' (' + unit + ')' if unit else ''} | " + " | ".join(cells)
        if anchor is not None:
            base = rows[key].get(anchor)
            for (_, w), m in zip(who[:-1], medians[:-1]):
                r = ratios.get((key, w), m / base if m is not None and base else None)
                text += " | " + (f"{r:.2f}x" if r is not None else "-")
        text += " | " + (f"<= {goal}x" if goal is not None else "-") + " |"
        out.append(text)
    if "demo" in rows:
        # The demo of this tree under the program, an older one under before,
        # the anchor's CPU in the same windows under it; the ratios are the
        # medians of those windows' own.
        demo = dict(rows["demo"])
        if anchor is not None and rows.get("demo_bare"):
            demo[labels[-1]] = statistics.median(rows["demo_bare"])
        cells = [demo.get(label) for label in labels]
        text = "| the demo with all its units: CPU at rest (% of a core) | " + " | ".join(
            "-" if c is None else f"{c:.1f}" for c in cells)
        if anchor is not None:
            demo_ratios = dict(rows.get("demo_ratio", []))
            for label in labels[:-1]:
                r = demo_ratios.get(label)
                text += " | " + (f"{r:.2f}x" if r is not None else "-")
        out.append(text + " | <= 2.0x |")
    return "\n".join(out)


def main():
    args = sys.argv[1:]
    options = {"--anchor": None, "--before": None, "--idle-rounds": "3", "--idle-seconds": "30", "--demo": None,
               "--demo-before": None, "--demo-units": None}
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
    before = os.path.abspath(options["--before"]) if options["--before"] else None
    who = [("program", program)] + ([("before", before)] if before else []) + (
        [("bare JUCE app", anchor)] if anchor else [])
    programs = [w for _, w in who]

    for w in programs:
        start_up(w, "")  # warms the file cache
    times = {w: [] for w in programs}
    for _ in range(runs):
        for w in programs:
            times[w].append(start_up(w, "", close=True))
    rows = {key: {} for key, *_ in FIGURES}
    for label, w in who:
        for k, key, what in ((0, "mapped", "window mapped"), (1, "paint", "first paint"), (2, "close", "close to exit")):
            values = [t[k] for t in times[w]]
            rows[key][w] = statistics.median(values)
            print(line(f"{label}, no update host: {what}", values), flush=True)
    if anchor:
        for key, what in (("mapped", "window mapped"), ("paint", "first paint"), ("close", "close to exit")):
            for label, w in who[:-1]:
                print(f"ratio {label} / bare JUCE app, {what}: {rows[key][w] / rows[key][anchor]:.2f}x", flush=True)
    for label, w in who:
        if w == anchor:
            continue
        unreachable = [start_up(w, "127.0.0.1:1") for _ in range(runs)]
        print(line(f"{label}, unreachable host 127.0.0.1:1: window mapped", [m for m, _, _ in unreachable]),
              flush=True)
        print(line(f"{label}, unreachable host 127.0.0.1:1: first paint", [p for _, p, _ in unreachable]),
              flush=True)

    rounds = int(options["--idle-rounds"])
    ratios = {}
    if rounds > 0:
        wakeups = load_wakeups()
        seconds = float(options["--idle-seconds"])
        others = [(label, w, ()) for label, w in who if w != anchor]
        by_label, beside_label = rest_rounds(others, anchor, rounds, seconds, wakeups)
        counts = {w: by_label[label] for label, w, _ in others}
        beside = {w: beside_label[label] for label, w, _ in others}
        if anchor:
            counts[anchor] = [c for _, w, _ in others for c in beside[w]]
        fields = (("wakeups", "wakeups_per_second", "wake-ups per second at rest", "/s", 1.0),
                  ("cpu", "cpu_percent", "CPU at rest", "%", 1.0),
                  ("rss", "rss_kib", "resident memory at rest", "MiB", 1 / 1024.0),
                  ("descriptors", "descriptors", "open descriptors at rest", "", 1.0),
                  ("timerfds", "timerfds", "timerfds at rest", "", 1.0))
        for label, w in who:
            for key, field, what, unit, scale in fields:
                values = [c[field] * scale for c in counts[w]]
                rows[key][w] = statistics.median(values)
                print(line(f"{label}: {what}", values, unit), flush=True)
            print(busiest_threads(counts[w]), flush=True)
        if anchor:
            for key, field, what, *_ in fields[:3]:
                for label, w in who[:-1]:
                    r = paired_ratio([c[field] for c in counts[w]], [c[field] for c in beside[w]])
                    ratios[(key, w)] = r[0]
                    print(f"ratio {label} / bare JUCE app, {what}, window by window: median {r[0]:.2f}x, "
                          f"lowest {r[1]:.2f}x, highest {r[2]:.2f}x", flush=True)

        demos = [(label, os.path.abspath(d)) for label, d in (("program", options["--demo"]),
                                                              ("before", options["--demo-before"])) if d]
        if demos:
            units = options["--demo-units"]
            if not units:
                # The names that open the lines of its list, or one line of names.
                listing = subprocess.run([demos[0][1], "--help"], stdout=subprocess.PIPE, text=True).stdout
                names = listing.split("the units:", 1)[1].strip().splitlines()
                units = (",".join(line.split()[0] for line in names if line.strip()) if len(names) > 1
                         else names[0].replace(" ", ""))
            demo_counts, demo_beside = rest_rounds([(label, d, ["--units", units]) for label, d in demos], anchor,
                                                   rounds, seconds, wakeups, settle=20)
            rows["demo"] = []
            for label, d in demos:
                values = demo_counts[label]
                cpu = [v["cpu_percent"] for v in values]
                print(f"demo of the {label} with {units}:", flush=True)
                print(line("  CPU at rest", cpu, "%"), flush=True)
                print(line("  wake-ups per second at rest", [v["wakeups_per_second"] for v in values], "/s"),
                      flush=True)
                print(line("  open descriptors at rest", [v["descriptors"] for v in values], ""), flush=True)
                print(line("  resident memory at rest", [v["rss_kib"] / 1024.0 for v in values], "MiB"), flush=True)
                print(busiest_threads(values), flush=True)
                if anchor:
                    beside_cpu = [v["cpu_percent"] for v in demo_beside[label]]
                    print(line("  the bare JUCE app beside it: CPU at rest", beside_cpu, "%"), flush=True)
                    r = paired_ratio(cpu, beside_cpu)
                    print(f"  CPU at rest / the bare JUCE app's, window by window: median {r[0]:.2f}x, "
                          f"lowest {r[1]:.2f}x, highest {r[2]:.2f}x", flush=True)
                    rows.setdefault("demo_ratio", []).append((label, r[0]))
                    rows.setdefault("demo_bare", []).extend(beside_cpu)
                rows["demo"].append((label, statistics.median(cpu)))
    print(flush=True)
    print(table(rows, who, ratios), flush=True)


if __name__ == "__main__":
    main()
