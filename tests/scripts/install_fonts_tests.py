#!/usr/bin/env python3
"""scripts/install-fonts, from a copy of its folder of the test's own, into a
folder of the test's own: a second run makes the same bytes and leaves each
font it had installed as it was, even when the renaming script is newer (as
in a fresh clone), so that a run of the tests' set-up changes no user's
installed fonts."""
import hashlib
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
NAMES = ("KELMNotoSansCJKSC-R.otf", "KELMNotoSansCJKSC-B.otf", "KELMNotoSansHindi-R.ttf", "KELMNotoSansHindi-B.ttf")


class InstallFonts(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.scripts = os.path.join(self.folder.name, "scripts")
        os.makedirs(self.scripts)
        for name in ("install-fonts", "rename-font-family"):
            shutil.copy2(os.path.join(ROOT, "scripts", name), self.scripts)
        self.dest = os.path.join(self.folder.name, "fonts")

    def tearDown(self):
        self.folder.cleanup()

    def install(self):
        run = subprocess.run([os.path.join(self.scripts, "install-fonts"), "--dest", self.dest],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
        self.assertEqual(run.returncode, 0, run.stdout)
        return run.stdout

    def state(self):
        found = {}
        for name in NAMES:
            path = os.path.join(self.dest, name)
            with open(path, "rb") as f:
                found[name] = (os.stat(path).st_ino, os.stat(path).st_mtime_ns, hashlib.sha256(f.read()).hexdigest())
        return found

    def test_a_second_run_leaves_the_installed_fonts_as_they_were(self):
        self.assertIn("4 font families written", self.install())
        first = self.state()
        # A renaming script newer than every font, as a fresh clone has it.
        later = max(mtime for _, mtime, _ in first.values()) + 10**9
        os.utime(os.path.join(self.scripts, "rename-font-family"), ns=(later, later))
        self.assertEqual(self.install(), "")
        self.assertEqual(self.state(), first)

    def test_a_font_of_other_bytes_is_made_again(self):
        self.install()
        first = self.state()
        path = os.path.join(self.dest, NAMES[2])
        with open(path, "ab") as f:
            f.write(b"x")
        later = os.stat(path).st_mtime_ns + 10**9
        os.utime(os.path.join(self.scripts, "rename-font-family"), ns=(later, later))
        self.assertIn("1 font family written", self.install())
        self.assertEqual(self.state()[NAMES[2]][2], first[NAMES[2]][2])


if __name__ == "__main__":
    unittest.main()
