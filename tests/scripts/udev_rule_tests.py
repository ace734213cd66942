#!/usr/bin/env python3
"""The udev rule made from engine/UsbVendorIds.h: the build's rule against the
header read here on its own, headers it must refuse, and scripts/setup
installing it (into a folder of the test's, with a stand-in udevadm).

udev_rule_tests.py BUILT_RULE
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
HEADER = os.path.join(ROOT, "engine", "UsbVendorIds.h")
SCRIPT = os.path.join(ROOT, "resources", "UdevRule.cmake")
SETUP = os.path.join(ROOT, "scripts", "setup")
BUILT_RULE = None  # from the command line


def header_vendor_ids(text):
    """Every vendor id the header declares, as integers, read with a pattern of our own."""
    return [int(v, 0) for v in re.findall(r"^\s*inline constexpr std::uint16_t \w+UsbVendorId = (\w+);", text, re.M)]


def rule_lines(text):
    return [line for line in text.splitlines() if line.strip() and not line.lstrip().startswith("#")]


def make_rule(header_text):
    """(exit status, stderr, {file name: text}) of the generator on a header."""
    with tempfile.TemporaryDirectory() as folder:
        header = os.path.join(folder, "UsbVendorIds.h")
        with open(header, "w") as f:
            f.write(header_text)
        out = os.path.join(folder, "out")
        run = subprocess.run(["cmake", "-DHEADER=" + header, "-DOUTPUT_DIR=" + out, "-P", SCRIPT],
                             capture_output=True, text=True)
        made = {}
        if os.path.isdir(out):
            for name in os.listdir(out):
                with open(os.path.join(out, name)) as f:
                    made[name] = f.read()
        return run.returncode, run.stderr, made


with open(HEADER) as f:
    REAL_HEADER = f.read()


class BuiltRule(unittest.TestCase):
    def setUp(self):
        with open(BUILT_RULE) as f:
            self.text = f.read()

    def test_its_name_sorts_before_the_seat_rules_that_grant_uaccess(self):
        name = os.path.basename(BUILT_RULE)
        self.assertRegex(name, r"^\d\d-[a-z0-9-]+\.rules$")
        self.assertLessEqual(int(name[:2]), 70)
        self.assertLess(name, "73-seat-late.rules")
        self.assertIn('"%s"' % name, REAL_HEADER)

    def test_every_vendor_id_of_the_header_is_tagged_uaccess_on_its_hidraw_line(self):
        ids = header_vendor_ids(REAL_HEADER)
        self.assertGreaterEqual(len(ids), 2)
        lines = rule_lines(self.text)
        self.assertEqual(len(lines), len(ids))
        for vendor in ids:
            match = 'ATTRS{idVendor}=="%04x"' % vendor
            holding = [line for line in lines if match in line]
            self.assertEqual(len(holding), 1, match)
            self.assertIn('SUBSYSTEM=="hidraw"', holding[0])
            self.assertIn('TAG+="uaccess"', holding[0])
        for line in lines:
            self.assertRegex(line, r'ATTRS\{idVendor\}=="[0-9a-f]{4}"')

    def test_it_grants_nothing_to_other_users(self):
        for key in ("MODE", "GROUP", "OWNER", "RUN", "PROGRAM"):
            self.assertNotRegex(self.text, r"(^|[\s,])%s(\{[^}]*\})?\s*[+:]?=" % key, key)

    def test_it_is_what_the_generator_makes_of_the_header_now(self):
        status, err, made = make_rule(REAL_HEADER)
        self.assertEqual(status, 0, err)
        self.assertEqual(made, {os.path.basename(BUILT_RULE): self.text})


class Generator(unittest.TestCase):
    def test_a_new_vendor_id_gets_its_line(self):
        header = REAL_HEADER + "\ninline constexpr std::uint16_t thirdUsbVendorId = 0x00AB;\n"
        status, err, made = make_rule(header)
        self.assertEqual(status, 0, err)
        (text,) = made.values()
        self.assertEqual(rule_lines(text)[-1], 'SUBSYSTEM=="hidraw", ATTRS{idVendor}=="00ab", TAG+="uaccess"')
        self.assertEqual(len(rule_lines(text)), len(header_vendor_ids(header)))

    def test_headers_it_cannot_make_a_rule_from_fail_with_the_line_and_why(self):
        maker = "inline constexpr std::uint16_t makerUsbVendorId = 0x3A5E;"
        cases = [
            (maker.replace("0x3A5E", "0x13A5E"), "makerUsbVendorId = 0x13A5E does not fit in 16 bits"),
            (maker.replace("0x3A5E", "0x0000000013A5E"), "does not fit in 16 bits"),
            (maker.replace("0x3A5E", "65536"), "makerUsbVendorId = 65536 does not fit in 16 bits"),
            (maker.replace("0x3A5E", "123456789012345678901234567890"), "does not fit in 16 bits"),
            (maker.replace("0x3A5E", "0x0"), "makerUsbVendorId is 0"),
            (maker + "\ninline constexpr std::uint16_t againUsbVendorId = 0x3a5e;", "repeats a vendor id"),
            ("inline constexpr auto otherUsbVendorId = 0x1234;", "not a vendor id of the form"),
            ("inline constexpr std::uint32_t otherUsbVendorId = 0x1234;", "not a vendor id of the form"),
            ("inline constexpr std::uint16_t otherUsbVendorId = kOther;", "not a vendor id of the form"),
        ]
        for line, why in cases:
            with self.subTest(line=line):
                lines = REAL_HEADER.splitlines()
                at = next(i for i, l in enumerate(lines) if l.startswith("inline constexpr std::uint16_t makerUsbVendorId"))
                lines[at:at + 1] = line.splitlines()
                status, err, made = make_rule("\n".join(lines) + "\n")
                self.assertNotEqual(status, 0)
                # The line at fault is the case's last one.
                self.assertIn("UsbVendorIds.h:%d:" % (lines.index(line.splitlines()[-1]) + 1), err)
                self.assertIn(why, " ".join(err.split()))
                self.assertEqual(made, {})

    def test_a_rule_name_past_seventy_or_none_fails(self):
        for name, why in (("73-mixara-app.rules", "NN at most 70"), (None, "no hidrawUdevRuleName")):
            with self.subTest(name=name):
                lines = [l for l in REAL_HEADER.splitlines() if "hidrawUdevRuleName" not in l or l.startswith("//")]
                if name:
                    lines.append('inline constexpr const char* hidrawUdevRuleName = "%s";' % name)
                status, err, made = make_rule("\n".join(lines) + "\n")
                self.assertNotEqual(status, 0)
                self.assertIn(why, " ".join(err.split()))


@unittest.skipUnless(os.geteuid() == 0, "scripts/setup would use sudo, which reaches the real udevadm")
class Setup(unittest.TestCase):
    """scripts/setup's rule step with the rules folder of the test and a
    stand-in udevadm that logs its arguments."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.rules = os.path.join(self.folder.name, "rules.d")
        self.bin = os.path.join(self.folder.name, "bin")
        self.log = os.path.join(self.folder.name, "udevadm.log")
        os.makedirs(self.bin)
        self.udev_runs(True)

    def tearDown(self):
        self.folder.cleanup()

    def udev_runs(self, runs):
        with open(os.path.join(self.bin, "udevadm"), "w") as f:
            f.write('#!/bin/sh\necho "$*" >> "%s"\n%s\n' % (self.log, "exit 0" if runs else
                    '[ "$*" = "control --ping" ] && exit 1\nexit 0'))
        os.chmod(os.path.join(self.bin, "udevadm"), 0o755)

    def setup(self):
        # The fonts setup installs go to a data folder of the test's own, not
        # the caller's; what it says of them is not the rule step's.
        env = dict(os.environ, ORVANE_UDEV_RULES_DIR=self.rules, PATH=self.bin + ":" + os.environ["PATH"],
                   XDG_DATA_HOME=os.path.join(self.folder.name, "data"))
        env.pop("CI", None)
        run = subprocess.run(["bash", SETUP], capture_output=True, text=True, env=env)
        self.assertEqual(run.returncode, 0, run.stderr)
        run.stdout = "".join(line for line in run.stdout.splitlines(True) if not line.startswith("install-fonts: "))
        calls = []
        if os.path.exists(self.log):
            with open(self.log) as f:
                calls = f.read().splitlines()
            os.remove(self.log)
        return run.stdout + run.stderr, calls

    def installed(self):
        with open(os.path.join(self.rules, os.path.basename(BUILT_RULE))) as f:
            return f.read()

    def test_installs_a_missing_or_changed_rule_once_then_udev_reloads_and_applies_it(self):
        target = os.path.join(self.rules, os.path.basename(BUILT_RULE))
        reload = ["control --ping", "control --reload", "trigger --action=change --subsystem-match=hidraw"]
        out, calls = self.setup()
        self.assertEqual(out, "setup: installing the udev rule %s\n" % target)
        self.assertEqual(calls, reload)
        with open(BUILT_RULE) as f:
            self.assertEqual(self.installed(), f.read())
        self.assertEqual(os.stat(target).st_mode & 0o777, 0o644)

        # Present and the same: nothing said, udev left alone.
        self.assertEqual(self.setup(), ("", []))

        with open(target, "a") as f:
            f.write('SUBSYSTEM=="hidraw", MODE="0666"\n')
        out, calls = self.setup()
        self.assertEqual(out, "setup: installing the udev rule %s\n" % target)
        self.assertEqual(calls, reload)
        self.assertNotIn("MODE", self.installed())

    def test_without_a_running_udev_it_says_so_in_one_line_and_goes_on(self):
        self.udev_runs(False)
        out, calls = self.setup()
        self.assertEqual(out.splitlines()[1:],
                         ["setup: udev does not run here (a container?); the rule takes effect where it does"])
        self.assertEqual(calls, ["control --ping"])
        self.assertIn('TAG+="uaccess"', self.installed())
        self.assertEqual(self.setup(), ("", []))


if __name__ == "__main__":
    BUILT_RULE = sys.argv.pop(1)
    unittest.main()
