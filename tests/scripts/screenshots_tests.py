#!/usr/bin/env python3
"""Where the tests' screenshots go: CTest gives every test binary the folder
build/<kind>/screenshots/<test> (read back from ctest --show-only), and a
window test run as CTest runs it leaves its picture there, read by
ImageMagick's identify.

screenshots_tests.py BUILD_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = None  # from the command line
# A window test and one picture it keeps.
GUI_TEST = "ui_common_gui_tests"
GUI_CASE = "ProgressOverlayOnScreen.ClicksReachTheButtonOrThePanelNeverThroughTheVeil"
GUI_PICTURE = "progress-overlay.png"


def ctest_tests():
    # Listed from a copy of the build's test files: ctest, even when only
    # listing, writes its log of what ran (Testing/Temporary/LastTest.log)
    # into the folder it reads, where the run that runs this test keeps its own.
    with tempfile.TemporaryDirectory() as listing:
        for folder, _, files in os.walk(BUILD):
            if "CTestTestfile.cmake" in files:
                into = os.path.join(listing, os.path.relpath(folder, BUILD))
                os.makedirs(into, exist_ok=True)
                shutil.copy(os.path.join(folder, "CTestTestfile.cmake"), into)
        run = subprocess.run(["ctest", "--test-dir", listing, "--show-only=json-v1"], capture_output=True, text=True,
                             check=True)
        # Each test's folder as the build has it.
        return json.loads(run.stdout.replace(listing, BUILD))["tests"]


def prop(test, name, default):
    for p in test.get("properties", []):
        if p["name"] == name:
            return p["value"]
    return default


def environment(test):
    return dict(entry.split("=", 1) for entry in prop(test, "ENVIRONMENT", []))


class Screenshots(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tests = ctest_tests()

    def test_every_test_binary_is_given_a_folder_of_its_own_in_the_build_folder(self):
        # A binary not built yet has no command in the listing; the scripts run python3.
        binaries = [t for t in self.tests if not t.get("command") or t["command"][0].startswith(BUILD + os.sep)]
        self.assertGreater(len(binaries), 20)
        for test in binaries:
            with self.subTest(test=test["name"]):
                self.assertEqual(environment(test).get("ORVANE_SCREENSHOTS"),
                                 os.path.join(BUILD, "screenshots", test["name"]))

    def test_the_listing_leaves_the_log_of_the_run_alone(self):
        # The run this test is part of goes on adding to its log meanwhile:
        # what it held before stays, at its start.
        log = os.path.join(BUILD, "Testing", "Temporary", "LastTest.log")

        def held():
            if not os.path.exists(log):
                return None
            with open(log, "rb") as f:
                return f.read()

        before = held()
        ctest_tests()
        after = held()
        if before is None:
            self.assertIsNone(after)
        else:
            self.assertIsNotNone(after)
            self.assertEqual(after[:len(before)], before)

    def test_a_window_test_run_as_ctest_runs_it_keeps_its_picture_there(self):
        (test,) = [t for t in self.tests if t["name"] == GUI_TEST]
        picture = os.path.join(BUILD, "screenshots", GUI_TEST, GUI_PICTURE)
        if os.path.exists(picture):
            os.remove(picture)
        env = dict(os.environ)
        env.pop("ORVANE_SCREENSHOTS", None)
        env.update(environment(test))
        run = subprocess.run(test["command"] + ["--gtest_filter=" + GUI_CASE], capture_output=True, text=True,
                             env=env, cwd=prop(test, "WORKING_DIRECTORY", BUILD))
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        read = subprocess.run(["identify", "-format", "%m %w %h", picture], capture_output=True, text=True)
        self.assertEqual(read.returncode, 0, read.stderr)
        kind, width, height = read.stdout.split()
        self.assertEqual(kind, "PNG")
        self.assertGreater(int(width), 0)
        self.assertGreater(int(height), 0)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
