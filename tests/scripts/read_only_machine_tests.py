#!/usr/bin/env python3
"""What a test of scripts/test's run may write to: its own folders (its
temporary folder, its home, the build folder), and nothing else of the
machine. A file or folder made in /etc, /root, /home or the clone's sources,
straight or through a link a tool would follow, fails with EROFS or EACCES,
as root and as a normal user alike. And scripts/read-only-view, which makes
that view, mounts nothing in a mount namespace it did not make itself.

read_only_machine_tests.py BUILD_FOLDER"""
import errno
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
VIEW = os.path.join(ROOT, "scripts", "read-only-view")
BUILD = None  # from the command line


def probe_name():
    return ".orvane-write-probe-%d-%s" % (os.getpid(), os.urandom(4).hex())


def try_writes(folder):
    """Each way of writing into folder, with the errno it failed with, or
    None where it wrote; what a write made is removed at once."""
    results = {}
    path = os.path.join(folder, probe_name())
    try:
        os.close(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600))
        os.unlink(path)
        results["a new file"] = None
    except OSError as e:
        results["a new file"] = e.errno
    try:
        os.mkdir(path)
        os.rmdir(path)
        results["a new folder"] = None
    except OSError as e:
        results["a new folder"] = e.errno
    # A link in the test's own folder to a name there, as a copy of a
    # folder made of links leads its tools.
    with tempfile.TemporaryDirectory() as own:
        link = os.path.join(own, "link")
        os.symlink(path, link)
        try:
            with open(link, "w") as f:
                f.write("written through a link\n")
            os.unlink(path)
            results["a file through a link"] = None
        except OSError as e:
            results["a file through a link"] = e.errno
    return results


class MachineIsReadOnly(unittest.TestCase):
    def test_writes_into_the_machines_folders_fail_with_erofs_or_eacces(self):
        # The build folder's own folder too: only the build folder is the run's.
        for folder in ("/etc", "/root", "/home", ROOT, os.path.dirname(BUILD)):
            for way, error in try_writes(folder).items():
                with self.subTest(folder=folder, way=way):
                    self.assertIsNotNone(error, "%s was written into %s (and removed): the machine is writable to "
                                         "the tests" % (way, folder))
                    self.assertIn(error, (errno.EROFS, errno.EACCES), os.strerror(error))

    def test_the_tests_own_folders_stay_writable(self):
        for folder in (tempfile.gettempdir(), os.environ["HOME"], BUILD):
            with self.subTest(folder=folder):
                errors = try_writes(folder)
                self.assertEqual(errors, dict.fromkeys(errors), {w: os.strerror(e) for w, e in errors.items() if e})


@unittest.skipUnless(os.geteuid() == 0, "mount namespaces: run as root or under scripts/test")
class ReadOnlyView(unittest.TestCase):
    def test_it_mounts_nothing_in_a_namespace_it_did_not_make(self):
        # Told that the namespace it runs in is the one it came from; in a
        # throwaway namespace, so that a view made anyway changes nothing here.
        run = subprocess.run(
            ["unshare", "--mount", "--propagation", "private", "--", "bash", "-c",
             'exec "$0" --made-from "$(readlink /proc/self/ns/mnt)" "$1" -- echo ran; echo after', VIEW,
             tempfile.gettempdir()], capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 2, run.stdout + run.stderr)
        self.assertIn("read-only-view: not in a mount namespace of its own; nothing mounted", run.stderr)
        self.assertEqual(run.stdout, "")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
