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

    def test_each_wakeup_inside_the_window_counts_once_for_its_thread(self):
        wakeups = load()
        results = []
        counting = threading.Thread(target=lambda: results.append(wakeups.count(self.child.pid, 3.0)))
        counting.start()
        # The first reading is taken at once; the round trips come after it.
        time.sleep(0.5)
        for _ in range(7):
            self.child.stdin.write(b"y")
            self.child.stdin.flush()
            self.assertEqual(self.child.stdout.read(1), b"y")
        counting.join()
        result = results[0]
        self.assertEqual(result["voluntary"], 7)
        self.assertEqual([(t["tid"], t["wakeups"]) for t in result["threads"]], [(self.child.pid, 7)])
        self.assertAlmostEqual(result["wakeups_per_second"], 7 / result["seconds"])
        self.assertEqual(result["threads"][0]["name"], os.path.basename(sys.executable)[:15])

    def test_a_process_that_is_gone_is_an_error(self):
        gone = subprocess.Popen([sys.executable, "-c", "pass"])
        gone.wait()
        r = subprocess.run([WAKEUPS, "--seconds", "1", str(gone.pid)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"no process", r.stderr)


if __name__ == "__main__":
    unittest.main()
