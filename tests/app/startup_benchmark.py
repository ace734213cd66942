#!/usr/bin/python3
"""Start-up of the real program to its mapped main window.

startup_benchmark.py PROGRAM [RUNS]

Run inside the sandbox (it needs DISPLAY and loopback only):
    unshare -n -- scripts/sandbox tests/app/startup_benchmark.py build/release/app/mixara-app 7

Each run gets a fresh home and runtime folder (with links to the program's
installed font families), starts PROGRAM, polls xdotool until a visible
window named "Mixara App" of that process exists, records the time since the
start and ends the program with SIGINT. Cases: no update host, and an
update host on loopback where nobody listens (127.0.0.1:1). Prints the
median, the fastest and the slowest run of each case in milliseconds.
"""

import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

FONTS = ["KELMNotoSansHindi-R.ttf", "KELMNotoSansHindi-B.ttf", "KELMNotoSansCJKSC-R.otf", "KELMNotoSansCJKSC-B.otf"]


def installed_fonts():
    data = os.environ.get("XDG_DATA_HOME") or os.path.join(os.environ.get("HOME", "/root"), ".local/share")
    return os.path.join(data, "fonts/kelm")


def window_mapped(pid):
    r = subprocess.run(["/usr/bin/xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "^Mixara App$"],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return r.returncode == 0 and r.stdout.strip() != b""


def one_run(program, update_host):
    with tempfile.TemporaryDirectory(prefix="orvane-bench-") as home:
        runtime = os.path.join(home, "run")
        os.mkdir(runtime, 0o700)
        fonts = os.path.join(home, ".local/share/fonts/kelm")
        os.makedirs(fonts)
        for f in FONTS:
            os.symlink(os.path.join(installed_fonts(), f), os.path.join(fonts, f))
        if update_host:
            config = os.path.join(home, ".config/Kelm")
            os.makedirs(config)
            with open(os.path.join(config, "Mixara App.settings"), "w") as out:
                out.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                          f'  <VALUE name="UpdateHost" val="{update_host}"/>\n</PROPERTIES>\n')
        env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"))
        started = time.monotonic()
        proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            while not window_mapped(proc.pid):
                if proc.poll() is not None:
                    raise RuntimeError(f"the program ended with {proc.returncode} before its window appeared")
                if time.monotonic() - started > 120:
                    raise RuntimeError("no window within 120 s")
                time.sleep(0.005)
            elapsed = (time.monotonic() - started) * 1000.0
        finally:
            proc.send_signal(signal.SIGINT)
            try:
                proc.wait(20)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        return elapsed


def main():
    if len(sys.argv) < 2 or "DISPLAY" not in os.environ:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    one_run(program, "")  # warms the file cache
    for label, host in (("no update host", ""), ("unreachable host 127.0.0.1:1", "127.0.0.1:1")):
        times = [one_run(program, host) for _ in range(runs)]
        print(f"{label:30s} median {statistics.median(times):7.0f} ms   "
              f"min {min(times):7.0f}   max {max(times):7.0f}   ({runs} runs)", flush=True)


if __name__ == "__main__":
    main()
