#!/usr/bin/env python3
"""scripts/wakeups on child processes whose wake-ups are known: one blocked
throughout, one woken a given number of times inside the window."""
import importlib.machinery
import importlib.util
import json
import os
import subprocess
import sys
import threading
import time
import unittest

WAKEUPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "wakeups")

# Reads one byte at a time and answers each: one wake-up a byte, none else.
ECHO = "import os\nwhile True:\n    b = os.read(0, 1)\n    if not b:\n        break\n    os.write(1, b)\n"


def load():
    loader = importlib.machinery.SourceFileLoader("wakeups", WAKEUPS)
    spec = importlib.util.spec_from_loader("wakeups", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def wait_blocked(pid, limit_s=10):
    """Until PID sleeps in its read: a byte written while it still runs would be
    read without blocking, and its wake-up would not be one."""
    end = time.monotonic() + limit_s
    while time.monotonic() < end:
        with open(f"/proc/{pid}/stat") as f:
            if f.read().rsplit(")", 1)[1].split()[0] == "S":
                return
        time.sleep(0.0005)
    raise AssertionError(f"process {pid} never blocked")


class Wakeups(unittest.TestCase):
    def setUp(self):
        self.child = subprocess.Popen([sys.executable, "-c", ECHO], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        # One round trip: the child has started and now blocks in its read.
        self.child.stdin.write(b"x")
        self.child.stdin.flush()
        self.assertEqual(self.child.stdout.read(1), b"x")

    def tearDown(self):
        self.child.stdin.close()
        self.child.wait(10)
        self.child.stdout.close()

    def test_a_blocked_process_has_no_wakeups_and_lists_no_thread(self):
        r = subprocess.run([WAKEUPS, "--seconds", "1", "--json", str(self.child.pid)], stdout=subprocess.PIPE,
                           check=True)
        result = json.loads(r.stdout)
        self.assertEqual(result["voluntary"], 0)
        self.assertEqual(result["wakeups_per_second"], 0.0)
        self.assertEqual(result["threads"], [])
        self.assertGreater(result["rss_kib"], 0)
        self.assertEqual(result["cpu_percent"], 0.0)
        # Its standard input, output and error; no timer.
        self.assertGreaterEqual(result["descriptors"], 3)
        self.assertEqual(result["timerfds"], 0)

    def test_cpu_time_is_what_every_thread_used_and_none_while_blocked(self):
        # Spins on a second thread for a second of CPU time, then blocks:
        # however the machine shares its cores, that second is counted.
        spinner = subprocess.Popen([sys.executable, "-c",
                                    "import os, threading, time\n"
                                    "def spin():\n"
                                    "    end = time.thread_time() + 1.0\n"
                                    "    while time.thread_time() < end: pass\n"
                                    "t = threading.Thread(target=spin); t.start(); t.join()\n"
                                    "os.write(1, b'x')\n"
                                    "os.read(0, 1)\n"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            self.assertEqual(spinner.stdout.read(1), b"x")
            wait_blocked(spinner.pid)
            wakeups = load()
            used = wakeups.cpu_seconds(spinner.pid)
            self.assertGreaterEqual(used, 0.99)
            self.assertLess(used, 3.0)
            quiet = wakeups.count(spinner.pid, 1.0)
            self.assertEqual(quiet["cpu_percent"], 0.0)
        finally:
            spinner.stdin.close()
            spinner.wait(10)
            spinner.stdout.close()

    def test_each_wakeup_inside_the_window_counts_once_for_its_thread(self):
        wakeups = load()
        results = []
        first_read = threading.Event()
        counting = threading.Thread(
            target=lambda: results.append(wakeups.count(self.child.pid, 3.0, first_read.set)))
        counting.start()
        # The round trips come after the first reading, however late the
        # counting thread runs on a loaded machine.
        self.assertTrue(first_read.wait(60))
        for _ in range(7):
            wait_blocked(self.child.pid)
            self.child.stdin.write(b"y")
            self.child.stdin.flush()
            self.assertEqual(self.child.stdout.read(1), b"y")
        wait_blocked(self.child.pid)
        counting.join()
        result = results[0]
        # Each round trip blocks the child once; the kernel may add a switch of
        # its own now and then on a loaded machine, never seven.
        woken = result["voluntary"]
        self.assertGreaterEqual(woken, 7)
        self.assertLessEqual(woken, 9)
        self.assertEqual([(t["tid"], t["wakeups"]) for t in result["threads"]], [(self.child.pid, woken)])
        self.assertAlmostEqual(result["wakeups_per_second"], woken / result["seconds"])
        self.assertEqual(result["threads"][0]["name"], os.path.basename(sys.executable)[:15])

    def test_a_process_that_is_gone_is_an_error(self):
        gone = subprocess.Popen([sys.executable, "-c", "pass"])
        gone.wait()
        r = subprocess.run([WAKEUPS, "--seconds", "1", str(gone.pid)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"no process", r.stderr)


if __name__ == "__main__":
    unittest.main()
