#!/usr/bin/env python3
"""The program as cmake --install lays it out, checked with the desktop's own
tools: desktop-file-validate on the menu entry, ImageMagick's identify and
xmllint on the icons, and the tree installed under a DESTDIR listed against
the paths a desktop looks in.

desktop_install_tests.py BUILD_DIR APP_ID
"""
import configparser
import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

BUILD = None
APP_ID = None
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def entry_path():
    return os.path.join(BUILD, "app", APP_ID + ".desktop")


def icon_path(size):
    return os.path.join(BUILD, "app", "icons", "%dx%d" % (size, size), APP_ID + ".png")


class DesktopEntry(unittest.TestCase):
    def test_desktop_file_validate_finds_no_error_or_warning(self):
        run = subprocess.run(["desktop-file-validate", entry_path()], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        for line in (run.stdout + run.stderr).splitlines():
            self.assertNotIn("error:", line)
            self.assertNotIn("warning:", line)

    def test_it_names_the_program_its_icon_and_its_window_class(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(entry_path())
        values = entry["Desktop Entry"]
        self.assertEqual(values["Type"], "Application")
        self.assertEqual(values["Name"], "Mixara App")
        self.assertEqual(values["Categories"], "AudioVideo;Audio;HardwareSettings;")
        self.assertEqual(values["Icon"], APP_ID)
        self.assertEqual(values["Exec"], "mixara-app")
        # JUCE names every window's class after the program.
        self.assertEqual(values["StartupWMClass"], "Mixara App")


class Icons(unittest.TestCase):
    def test_imagemagick_reads_each_png_at_its_size(self):
        for size in (48, 128, 256):
            with self.subTest(size=size):
                run = subprocess.run(["identify", "-format", "%m %w %h %[channels]", icon_path(size)],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stdout, "PNG %d %d srgba" % (size, size))

    def test_the_drawing_is_a_square_svg(self):
        svg = os.path.join(ROOT, "resources", "AppIcon.svg")
        for what, query in (("width", "string(/*/@width)"), ("height", "string(/*/@height)"),
                            ("view box", "string(/*/@viewBox)"), ("root", "local-name(/*)")):
            with self.subTest(what):
                run = subprocess.run(["xmllint", "--xpath", query, svg], capture_output=True, text=True)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stdout.strip(), {"width": "256", "height": "256", "view box": "0 0 256 256",
                                                      "root": "svg"}[what])


class InstalledTree(unittest.TestCase):
    def install(self, *args):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        env = dict(os.environ, DESTDIR=folder.name)
        run = subprocess.run(["cmake", "--install", BUILD, *args], capture_output=True, text=True, env=env)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        found = []
        for top, dirs, files in os.walk(folder.name):
            for name in files:
                found.append(os.path.relpath(os.path.join(top, name), folder.name))
        return folder.name, sorted(found)

    @staticmethod
    def expected(prefix):
        return sorted(prefix + "/" + p for p in [
            "bin/mixara-app",
            "share/applications/%s.desktop" % APP_ID,
            "share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
            "share/icons/hicolor/48x48/apps/%s.png" % APP_ID,
            "share/icons/hicolor/128x128/apps/%s.png" % APP_ID,
            "share/icons/hicolor/256x256/apps/%s.png" % APP_ID,
            "lib/udev/rules.d/70-mixara-app.rules",
            "share/doc/mixara-app/LumaraSansLicence.txt",
            "share/doc/mixara-app/FontsLicence.txt",
            "share/mixara-app/fonts/KELMNotoSansCJKSC-R.otf",
            "share/mixara-app/fonts/KELMNotoSansCJKSC-B.otf",
            "share/mixara-app/fonts/KELMNotoSansHindi-R.ttf",
            "share/mixara-app/fonts/KELMNotoSansHindi-B.ttf",
        ])

    def test_under_usr_local_by_default_exactly_the_expected_files_as_built(self):
        root, files = self.install()
        self.assertEqual(files, self.expected("usr/local"))
        at = lambda p: os.path.join(root, "usr/local", p)
        self.assertTrue(os.access(at("bin/mixara-app"), os.X_OK))
        for installed, built in (("share/applications/%s.desktop" % APP_ID, entry_path()),
                                 ("share/icons/hicolor/128x128/apps/%s.png" % APP_ID, icon_path(128)),
                                 ("share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
                                  os.path.join(ROOT, "resources", "AppIcon.svg")),
                                 ("lib/udev/rules.d/70-mixara-app.rules",
                                  os.path.join(BUILD, "udev", "70-mixara-app.rules"))):
            with self.subTest(installed):
                self.assertTrue(filecmp.cmp(at(installed), built, shallow=False))
                self.assertEqual(os.stat(at(installed)).st_mode & 0o777, 0o644)

    def test_another_prefix_moves_everything_under_it(self):
        _, files = self.install("--prefix", "/opt/mixara")
        self.assertEqual(files, self.expected("opt/mixara"))


if __name__ == "__main__":
    BUILD, APP_ID = sys.argv[1], sys.argv[2]
    del sys.argv[1:3]
    unittest.main()
